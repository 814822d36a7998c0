#pragma once

// The program's construction dialogs as the main window's element commands
// reach them (IConstructionDialogs): the construction editor and the
// constructions browser. The
// editor's choices (IConstructionEditorChoices) go to the material browser,
// the replacement dialog and the layer options dialog.

#include "ui/materials/ConstructionEditorChoices.h"

#include "core/ui/ElementCommands.h"

class INetworkServices;

class IPageHost;
class QWidget;
class TAppStorage;

// The choices of the program's editor.
class TProgramEditorChoices : public IConstructionEditorChoices
{
  public:
    // The material browser; cancelled until the browser exists.
    bool SelectLayerMaterial(QWidget *parent, TMaterial *&material, double &thickness, bool noThickness,
                             const QList<TMaterial *> &held) override;
    // The replacement dialog, choosing through this object's browser.
    TMaterial *ReplaceMaterialDialog(QWidget *parent, TMaterial *replaced, bool &everywhere,
                                     const QList<TMaterial *> &held) override;
    bool EditLayerOptions(QWidget *parent, TMatLayer &layer, TParentEnveloppeType envType) override;
    // The constructions browser, constructions only.
    bool SelectConstructionFromDB(QWidget *parent, const TPirdCalcOptions &options,
                                  QString &construction) override;
};

struct TConstructionEditorServices;

// The services of the program's construction editor, as the editor of an
// element has them: the choices given, the main window's page services and
// storage, the network features, over parent. The stand-ins while there is
// no main window.
TConstructionEditorServices ProgramEditorServices(IConstructionEditorChoices &choices, QWidget *parent);

class TConstructionDialogs : public IConstructionDialogs
{
  public:
    // host: the window the dialogs open over (its page services); storage:
    // where the editor keeps its display choices (may be null). Neither is
    // owned; both outlive the dialogs.
    TConstructionDialogs(IPageHost &host, TAppStorage *storage, QWidget *parent);

    // The constructions browser to choose an element's construction or
    // catalogue variation.
    bool SearchConstruction(TPirdCalcOptions &opts, QString &id, bool &metalCladding,
                            TConstructionEditInfo &info) override;
    // The editor on info and opts; the fourth argument is not used.
    bool EditConstruction(const QString &title, TPirdCalcOptions &opts, TConstructionEditInfo &info,
                          bool flag) override;
    // The catalogue pictures, through the progress window.
    void DownloadImages(const QStringList &urls, const QStringList &fileNames, const QString &folder,
                        bool closeWhenNoError) override;

    // The choices the editor asks for; the program's by default (not owned
    // when replaced).
    IConstructionEditorChoices &Choices() { return *FChoices; }
    void SetChoices(IConstructionEditorChoices *choices) { FChoices = choices ? choices : &FProgramChoices; }
    // The network features the editor's hidden library update runs (not
    // owned; none by default).
    void SetNetwork(INetworkServices *network) { FNetwork = network; }

  private:
    IPageHost &FHost;
    TAppStorage *FStorage;
    QWidget *FParent;
    TProgramEditorChoices FProgramChoices;
    IConstructionEditorChoices *FChoices = &FProgramChoices;
    INetworkServices *FNetwork = nullptr;
};
