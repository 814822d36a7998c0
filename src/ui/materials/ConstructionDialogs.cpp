/*
 * Connects the interfaces through which the program asks for construction dialogs to the free
 * functions that open them. TProgramEditorChoices answers the questions of the construction
 * editor, while TConstructionDialogs opens the browser, the editor and the picture download over
 * one fixed parent. Both ways into the editor fill a TConstructionEditorServices:
 * ProgramEditorServices takes the values from the main window, EditConstruction from the members
 * of TConstructionDialogs.
 */
#include "ui/materials/ConstructionDialogs.h"

#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/LayerOptionsDialog.h"
#include "ui/materials/LoadImages.h"
#include "ui/materials/MaterialReplace.h"
#include "ui/materials/MaterialSearch.h"

#include "core/ui/MainForm.h"
#include "core/ui/UpperServices.h"
#include "materials/MatDBEntries.h"

bool TProgramEditorChoices::SelectLayerMaterial(QWidget *parent, TMaterial *&material, double &thickness,
                                                bool noThickness, const QList<TMaterial *> &held)
{
    // The browser takes a list of pointers to const. QList does not convert between the two
    // element types, so the pointers are copied into a new list.
    const QList<const TMaterial *> kept(held.cbegin(), held.cend());
    // The leading :: is needed: inside the class the bare name finds this method, which hides the
    // free function.
    return ::SelectLayerMaterial(material, thickness, noThickness, kept, parent);
}

TMaterial *TProgramEditorChoices::ReplaceMaterialDialog(QWidget *parent, TMaterial *replaced,
                                                        bool &everywhere, const QList<TMaterial *> &held)
{
    return ::ReplaceMaterialDialog(parent, replaced, everywhere, held, *this);
}

bool TProgramEditorChoices::EditLayerOptions(QWidget *parent, TMatLayer &layer, TParentEnveloppeType envType)
{
    return ::EditLayerOptions(parent, layer, envType);
}

bool TProgramEditorChoices::SelectConstructionFromDB(QWidget *parent, const TPirdCalcOptions &options,
                                                     QString &construction)
{
    TBasicMaterialDB *entry = nullptr;
    QString id;
    if (!::SelectConstructionFromDB(options, entry, id, parent))
        return false;
    // The cast is unchecked and relies on the browser offering constructions only; another kind of
    // entry here would be undefined behaviour.
    const TOMatdb_construction *c = static_cast<TConstructionMaterialDB *>(entry)->construction();
    // An entry without construction data counts as a cancelled choice, and the caller's string
    // stays as it was.
    if (!c)
        return false;
    construction = c->Construction;
    return true;
}

TConstructionEditorServices ProgramEditorServices(IConstructionEditorChoices &choices, QWidget *parent)
{
    TConstructionEditorServices services;
    services.Choices = &choices;
    services.Parent = parent;
    // Without a main window Host, Storage and Network keep the defaults of the structure; only the
    // choices and the parent are set.
    if (fmMain) {
        services.Host = fmMain;
        services.Storage = &fmMain->AppStorage();
        services.Network = fmMain->UpperServices().Network;
    }
    return services;
}

TConstructionDialogs::TConstructionDialogs(IPageHost &host, TAppStorage *storage, QWidget *parent)
    : FHost(host), FStorage(storage), FParent(parent)
{
}

bool TConstructionDialogs::SearchConstruction(TPirdCalcOptions &opts, QString &id, bool &metalCladding,
                                              TConstructionEditInfo &info)
{
    return ::SearchConstruction(opts, id, metalCladding, info, FParent);
}

bool TConstructionDialogs::EditConstruction(const QString &title, TPirdCalcOptions &opts,
                                            TConstructionEditInfo &info, bool)
{
    // Filled anew for each call, so a later SetChoices or SetNetwork takes effect the next time
    // the editor opens.
    TConstructionEditorServices services;
    services.Choices = FChoices;
    services.Host = &FHost;
    services.Storage = FStorage;
    services.Parent = FParent;
    services.Network = FNetwork;
    return ::EditConstruction(title, opts, info, services);
}

void TConstructionDialogs::DownloadImages(const QStringList &urls, const QStringList &fileNames,
                                          const QString &folder, bool closeWhenNoError)
{
    ::DownloadImages(urls, fileNames, folder, closeWhenNoError, FParent);
}
