#pragma once

// The commands that add, duplicate, replace and delete the parts of the open
// project from the project tree, its popup menu and the page buttons: opaque
// elements and doors, windows and technical installations, plus the commands
// on one opaque element that reach outside the project (element-replacement
// library, print, catalogue pictures).
//
// They work on the tree's focused element and keep the tree in step with the
// model. The construction browser and editor belong to the materials
// interface: they are reached through IConstructionDialogs, the pages and
// results through IElementCommandsHost.

#include "materials/MatDBInformation.h"
#include "materials/MatSections.h"
#include "meImpacts/BaseDatatypes.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class QAction;
class QMenu;
class TConstructionMaterialDB;
class TMaterialList;
class TPirdElem;
class TPirdItem;
class TPirdWindow;
class TProjectTree;

// What the construction browser and editor show and give back.
struct TConstructionEditInfo {
    QString ConstructionName;
    // The name of the construction an edited copy is made from: what names
    // the construction (its IFC) while the copy has no name yet.
    QString SourceName;
    TMatSections Sections;
    bool IsDoor = false;
    // The kinds the construction may be used for.
    TMaterialsDBKindUsages KindUsages;
    bool DisplayKindsChoice = false;
};

// The construction browser and editor (materials and constructions
// interface). The defaults stand in until the real dialogs exist: the
// browser and the editor answer "cancelled".
class IConstructionDialogs
{
  public:
    virtual ~IConstructionDialogs() = default;
    // Modal browser starting on id; true when the user confirmed, with id,
    // info and metalCladding (the chosen catalogue variation's flag) those
    // of the choice. opts takes the browser's surface resistances in every
    // case, and its options unless they are marked read-only.
    virtual bool SearchConstruction(TPirdCalcOptions & /*opts*/, QString & /*id*/, bool & /*metalCladding*/,
                                    TConstructionEditInfo & /*info*/)
    {
        return false;
    }
    // Modal editor; true when accepted, with the edited info and options.
    virtual bool EditConstruction(const QString & /*title*/, TPirdCalcOptions & /*opts*/,
                                  TConstructionEditInfo & /*info*/, bool /*flag*/)
    {
        return false;
    }
    // The progress window that fetches pictures (urls[i] into folder +
    // fileNames[i]), modal; it closes itself at the end when nothing failed
    // and closeWhenNoError is set.
    virtual void DownloadImages(const QStringList & /*urls*/, const QStringList & /*fileNames*/,
                                const QString & /*folder*/, bool /*closeWhenNoError*/)
    {
    }
};

// What the commands ask of the window around the tree. The defaults do
// nothing and keep the fields in memory. Questions go through the program's
// user prompts (common/UserPrompts.h).
class IElementCommandsHost
{
  public:
    virtual ~IElementCommandsHost() = default;
    // Results of one node (computed and shown).
    virtual void RefreshElementLCA(TPirdElem * /*elem*/) {}
    virtual void RefreshWindowLCA(TPirdWindow * /*win*/) {}
    virtual void RefreshElementPage(TPirdItem * /*item*/) {}
    // The element page's name field (edItemName), written under the
    // window's "updating from data" guard, and the label with the linked
    // construction's name (laOriginalName).
    virtual QString ItemNameField() { return FItemName; }
    virtual void SetItemNameFieldFromData(const QString &text) { FItemName = text; }
    virtual QString OriginalNameLabel() { return FOriginalName; }
    virtual void SetOriginalNameLabel(const QString &text) { FOriginalName = text; }
    // The construction report of one element (results and reports).
    virtual void PrintElement(TPirdItem * /*item*/) {}
    // The element page's report preview, rebuilt a moment later.
    virtual void DelayReportUpdate(TPirdElem * /*elem*/) {}

  private:
    QString FItemName;
    QString FOriginalName;
};

class TElementCommands : public QObject
{
    Q_OBJECT

  public:
    // Nothing is owned; all three outlive the commands. The actions and the
    // popup menu are children of actionParent.
    TElementCommands(TProjectTree &tree, IElementCommandsHost &host, IConstructionDialogs &dialogs,
                     QWidget *actionParent);
    ~TElementCommands() override;
    // Replaces the construction browser and editor (not owned).
    void SetDialogs(IConstructionDialogs &dialogs) { FDialogs = &dialogs; }

    // The project commands of the window the popup also offers.
    void SetProjectActions(QAction *optionsPHB, QAction *optionsLCA, QAction *projectLCA);

    // ---- actions (object names are the translation idents) ---------------------
    QAction *acPird__ItemChange, *acPIRD__ItemAdd, *acPIRD__ItemCopy, *acPIRD__ItemDelete, *acPIRDItem__Print,
        *ac__PIRDTecDelete, *ac__PIRDWindowAdd, *ac__PIRDWindowDelete, *ac__PirdDoorAdd, *ac__PirdDoorDelete,
        *ac__PIRDaddTechnical, *ac__PIRDTecAdd, *acPird__ItemEdit, *ac__DownloadImage;
    // The popup menu of the tree and its items.
    QMenu *pmvtProject;
    QAction *mePIRDWindowAdd, *mePIRDItemAdd, *mePirdDoorAdd, *mePIRDItemCopy, *mePirdWindowDelete,
        *mePIRDItemDelete, *mePIRDItemPrint, *mePirdOptionsItemEditItem, *mePirdDoorDelete,
        *mePIRDTechnicalDelete, *mePirdOptionsPHB, *mePirdOptionsLCA, *mePirdProjectLCA;
    // me__AddTecProduction ... me__AddTecSTC, tagged 0 ... 6.
    std::array<QAction *, 7> meAddTec{};

    // ---- commands ---------------------------------------------------------------------
    // Prepares the popup for the focused node; false when it must not open.
    bool pmvtProjectPopup();
    // Adds an element chosen in the construction browser; false when
    // nothing was added.
    bool AddProjectElement(bool isDoor, bool isInternal, int parentZone);
    void acPIRD__ItemAddExecute() { AddProjectElement(false, false, -1); }
    void ac__PirdDoorAddExecute() { AddProjectElement(true, false, -1); }
    void bbAddThermalEnvelopeClick() { AddProjectElement(false, false, -1); }
    void bbDescAddInternalClick() { AddProjectElement(false, true, -1); }
    void bbDescAddZNHClick() { AddProjectElement(false, false, 0); }
    void ac__PIRDWindowAddExecute();
    void acPIRD__ItemCopyExecute();
    void acPIRD__ItemDeleteExecute();
    void ac__PirdDoorDeleteExecute() { acPIRD__ItemDeleteExecute(); }
    void ac__PIRDWindowDeleteExecute();
    // tag: the installation kind 0 ... 6.
    void ac__PIRDaddTechnicalExecute(int tag);
    void ac__PIRDTecDeleteExecute();
    void acPird__ItemChangeExecute();
    // Edits the linked construction; a read-only one is edited as a copy
    // (after asking), which goes to the user library only when the edit is
    // confirmed.
    void acPird__ItemEditExecute();
    void acPIRDItem__PrintExecute();
    // Fetches the pictures of the focused element's catalogue product into
    // the image cache, then rebuilds its report preview.
    void ac__DownloadImageExecute();
    void bbZelClick();
    void bbRibuildClick() {}
    void ac__PIRDTecAddExecute() {}

  private:
    void CreateActions(QWidget *parent);
    void CreatePopup(QWidget *parent);
    // Deletes the focused element (an opaque element or a window) after the
    // question; windows when isWindow.
    void DeleteFocused(bool isWindow);
    // The tree cleared and counted again, the elements folder's children
    // with it.
    void RecountTree();
    // A user copy of a read-only construction, added to the user library,
    // with the element bound to it; null when it cannot be made.
    static TConstructionMaterialDB *BindToUserCopy(TPirdItem &item, const TConstructionMaterialDB &source,
                                                   TMaterialList &list);

    TProjectTree &FTree;
    IElementCommandsHost &FHost;
    IConstructionDialogs *FDialogs;
    QAction *FOptionsPHB = nullptr;
    QAction *FOptionsLCA = nullptr;
    QAction *FProjectLCA = nullptr;
};
