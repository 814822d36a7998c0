#pragma once

// The project editing pages: the pages of the main window's tree nodes that
// edit the open project in place, and their dialogs. One object holds them
// all and answers the window through IEditingPages; each page is a class of
// its own file, built into the window's sheet of its node kind (given by the
// page host) when this object is made.
//
// Every edit handler of the pages follows one convention: it does nothing
// while the host's "updating from data" guard is set (the page is being
// filled) or without an open project; otherwise it writes one model field,
// marks the node modified and refreshes what the field changes. Fills set
// the guard; partial fills save and restore it.

#include "core/ui/UpperServices.h"

#include "meImpacts/LCANorms.h"
#include "meImpacts/LCATypes.h"

#include <QObject>
#include <QString>

class IPageHost;
class QTabWidget;
class QWidget;
class TPirdProject;
class THomeTab;
class TAddressTab;
class TCommentTab;
class TPhysicsOptionsTab;
class TLCAOptionsTab;
class TElementPage;
class TWindowPage;
class TTechnicalEditPage;
class TEnergyEditPage;

// What the rules of the project page read, taken once per state update.
struct TProjectState {
    TPirdProject *Project = nullptr;
    bool lca = false;
    bool phb = false;
    bool bld = false;
    bool renov = false;
    TLCANorm norm = TLCANorm::cnMinergieEco;
    TLCANormFlags F{};
    // The project's own versions, as stored.
    TLCACalcVersion calcV = TLCACalcVersion::verMECO2011;
    TLCADataVersion dataV = TLCADataVersion::datKBOB2011;
    // The data version in force (corrected for the norm).
    TLCADataVersion effDataV = TLCADataVersion::datKBOB2011;
    bool quickCalc = false;

    static TProjectState Of(TPirdProject &project);
};

class TEditingPages : public QObject, public IEditingPages
{
    Q_OBJECT

  public:
    // Builds the pages into the host's sheets. The host outlives the pages;
    // the pages always answer through it (the host given with each call is
    // the same window).
    explicit TEditingPages(IPageHost &host, QObject *parent = nullptr);
    ~TEditingPages() override;

    IPageHost &Host() const { return FHost; }

    // ---- IEditingPages ---------------------------------------------------------------
    void UpdateFormData(IPageHost &host) override;
    void UpdateModeDescription(IPageHost &host) override;
    void ShowProjectTab(IPageHost &host, const QString &TabName) override;
    void EditLCADisplayOptions() override;
    void UpdateProjectPage(IPageHost &host) override;
    void UpdateFolderPagesState(IPageHost &host) override;
    void UpdateLCAOptionsPage(IPageHost &host) override;
    void FillGroupsTable(IPageHost &host) override;
    void cbDataVersionChange(IPageHost &host) override;
    void AfterTranslate(IPageHost &host) override;
    bool EditPirdCalcOptions(TPirdCalcOptions &options, const QString &title, QString &name) override;
    bool EditPirdCalcOptionsNoName(TPirdCalcOptions &options) override;
    // -- the element and window pages
    void ShowElementPage(IPageHost &host) override;
    void ShowElementPage(IPageHost &host, TPirdItem *item) override;
    void UpdateElementPageState(IPageHost &host, TPirdItem *item) override;
    void FillItemGroupCombo(IPageHost &host, TPirdItem *item) override;
    void ShowWindowPage(IPageHost &host, TPirdWindow *win) override;
    void UpdateWindowPageState(IPageHost &host, TPirdWindow *win) override;
    void RefreshWindowFromWinDB(IPageHost &host, TPirdWindow *win) override;
    bool EditFrameDimensions(std::array<double, 11> &dims, bool allowCancel, const QString &nameWin) override;
    void ShowTechnicalPage(IPageHost &host, TPirdTechnical *tec) override;
    void UpdateTechnicalPageState(IPageHost &host, TPirdTechnical *tec) override;
    void ShowEnergyPage(IPageHost &host) override;

    // ---- what the pages share ----------------------------------------------------------
    // The project an edit handler writes: nullptr while a page is filled or
    // without an open project.
    TPirdProject *EditTarget() const;
    // After a project option changed: the project marked, then the focused
    // node's results refreshed.
    void ProjectOptionChanged(TPirdProject &project);
    // Shows the preparatory-work types of the active data version in the
    // three tables' type lists.
    void FillPrepWorkTypeLists();
    // The transport editor; then the results follow the edited transports.
    void ac__TransportEditorExecute();
    virtual void ShowTransportEditor();
    // The redraw of the focused node's results after the display options
    // changed.
    void RedrawFocusedResults();
    // The building LCA page's limits choice and numeric grid, which the
    // pages drive, found by their object names; those already connected
    // are left alone.
    void ConnectResultControls();

    // ---- the project page ----------------------------------------------------------------
    QTabWidget *pcProject = nullptr;
    THomeTab *HomeTab = nullptr;
    TPhysicsOptionsTab *PhysicsTab = nullptr;
    TLCAOptionsTab *LCATab = nullptr;
    TAddressTab *AddressTab = nullptr;
    TCommentTab *CommentTab = nullptr;
    // ---- the element and window pages
    TElementPage *ElementPage = nullptr;
    TWindowPage *WindowPage = nullptr;

    // ---- the technical installation and energy pages ----------------------------------------
    TTechnicalEditPage *TechnicalPage = nullptr;
    TEnergyEditPage *EnergyPage = nullptr;

  private:
    void BuildProjectPage();
    void BuildServicesPages();
    void ConnectWindowActions();
    void BuildElementPages();

    IPageHost &FHost;
};
