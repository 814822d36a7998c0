#pragma once

// The material browser: a modal window over every material of the loaded
// libraries. The user filters and sorts them, reads the focused one in the
// properties inspector and on its details page, and adds, copies, changes
// and deletes the materials of the own libraries. Three entries open it:
// choosing a layer's material (and thickness), looking at the materials
// database, and creating a material from computed LCA data.

#include "ui/materials/MaterialFilter.h"
#include "ui/materials/MaterialsListModel.h"

#include "materials/MaterialListUser.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QTextBrowser>
#include <QTreeView>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TMaterial;
class TMaterialInspector;
class TMaterialList;
class TNumericEdit;

// The details view answers only its own document icons.
class TDetailsBrowser : public QTextBrowser
{
    Q_OBJECT
  public:
    explicit TDetailsBrowser(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
    // The icon of a source name ("0" any document, "1" PDF); null otherwise.
    static QImage DocumentIcon(const QString &source);
};

// The materials list: type-ahead on the captions of the material rows.
class TMaterialsView : public QTreeView
{
    Q_OBJECT
  public:
    explicit TMaterialsView(QWidget *parent = nullptr);
    void keyboardSearch(const QString &search) override;

  private:
    QString FTyped;
    qint64 FLastKey = 0;
};

class TfmMaterialSearch : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmMaterialSearch(QWidget *parent = nullptr);
    ~TfmMaterialSearch() override;

    // What the entries set before showing the window.
    void PrepareSelectLayerMaterial(TMaterial *material, double thickness, bool noThickness,
                                    const QList<const TMaterial *> &held);
    void PrepareShowMaterialsDatabase();
    void PrepareEditMaterialLCAData(const TSimpleMatEditRec &rec);
    // After OK: the chosen material and thickness (m).
    TMaterial *ChosenMaterial() const { return FMaterial; }
    double ChosenThickness() const { return FThickness; }

    // Called by the translator after a language change.
    Q_INVOKABLE void AfterTranslate(int ActiveLang = 0);

    // ---- state, for the program's own checks ----
    TSimpleMatEditRec &EditData() { return FEditData; }
    bool Editing() const { return FEditing; }
    bool AtLeastOneMatModified() const { return FAtLeastOneMatModified; }
    TMaterialsListModel &ListModel() { return *FModel; }
    TMaterialsView *MaterialsView() const { return vtMaterials; }
    TMaterialInspector *Inspector() const { return InspGlobalParams; }
    TDetailsBrowser *DetailsView() const { return hvDetails; }
    QString DetailsHtml() const { return FDetailsHtml; }
    const QList<QPair<QString, int>> &GroupNames() const { return FGroupNames; }
    QString StatusCount() const;
    // The state of the filter controls.
    TMaterialFilterState FilterState() const;
    // Selects and loads the row of a material (else nothing).
    void FocusMaterial(const TMaterial *mat);

    // What opens a link of the details page and where the list is exported
    // (the program opens with the desktop and asks with a save dialog;
    // checks put their own).
    std::function<void(const QUrl &)> OpenLink;
    std::function<QString()> AskCsvFileName;

    // ---- commands (the buttons and menus run these) ----
    bool ApplyFilter(const TMaterial *keep);
    void ClearFilter();
    void ApplyThicknessPreset(int tag);
    void AddMaterial();
    void DuplicateMaterial();
    void ModifyMaterial();
    void CancelEdit();
    void ConfirmEdit();
    void EditLCACodes();
    void DeleteMaterial();
    // tag 1 the projects library, 2 the user library, 3 the gbXML library.
    void DeleteAllMaterials(int tag);
    void ExportToCsv();
    void LinkClicked(const QUrl &url);
    void MaterialDoubleClicked(const QModelIndex &index);

    // Closing is refused while a material is being edited; modified
    // libraries are saved when the window closes.
    void done(int r) override;

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

  private:
    void BuildForm();
    void FormShow();
    // The list built from the libraries (not sorted, not filtered); the
    // record of the row to select: the caller's material, else the first row.
    TMatRec FillMaterialsList();
    // The list built again, filtered and sorted, with the row of the record
    // FillMaterialsList gave selected (the first row when it is gone).
    void RefillMaterialsList();
    QModelIndex RowOrFirst(const TMatRec &rec) const;
    void FillFireLists();
    void BuildInspector();
    void LoadEditData(TMaterial *mat, const TMaterial *templ);
    void SetEditState(bool editing);
    bool EditDataIsValid() const;
    QString CalcValueText(int row) const;
    void RemoveMaterial(TMaterial *mat);
    void FocusChanged(const QModelIndex &current);
    void UpdateRowButtons(const QModelIndex &current);
    void UpdateBottomOk();
    void SelectRow(const QModelIndex &index);
    QModelIndex CurrentRow() const;
    TMaterial *SelectedMaterial() const;
    void UpdateStatusCount();
    void UpdateEditOk();
    bool IsHeld(const TMaterial *mat) const;
    TMaterialsDBGroupKind FilterGroupKind() const;
    double ThicknessFactor() const;
    void SetCheckStates(QListWidget *list, int mode);
    void ScaleToScreen();

    TMaterialList *List() const;

    // ---- fields ----
    TMaterial *FMaterial = nullptr;
    double FThickness = 0;
    double FOldThicknessValueCm = 0;
    bool FLoading = false;
    bool FLoadingFilter = false;
    bool FAtLeastOneMatModified = false;
    bool FEditing = false;
    bool FShown = false;
    bool FSelecting = false;
    QWidget *FLastpcActivePage = nullptr;
    QList<QPair<QString, int>> FGroupNames;
    QString FYes = QStringLiteral("Y");
    QString FNo = QStringLiteral("N");
    TSimpleMatEditRec FEditData;
    QList<const TMaterial *> FHeld;
    QString FDetailsHtml;
    TMaterialsListModel *FModel = nullptr;

    // ---- controls (object names are the dictionary's) ----
    QTabWidget *pcFilter = nullptr;
    QLineEdit *edSearch = nullptr;
    QComboBox *cbGroups = nullptr;
    QComboBox *cbKinds = nullptr;
    QComboBox *cbCountries = nullptr;
    QPushButton *bbThickLimits = nullptr;
    QMenu *pmThickness = nullptr;
    QList<QAction *> meThickLim;
    TNumericEdit *seThickMin = nullptr;
    TNumericEdit *seThickMax = nullptr;
    QLabel *laMu = nullptr;
    TNumericEdit *seMu = nullptr;
    QLabel *laLambda = nullptr;
    TNumericEdit *seLambda = nullptr;
    QCheckBox *ckShowNotForSale = nullptr;
    QCheckBox *ckLCA = nullptr;
    QListWidget *cklReferences = nullptr;
    QListWidget *cklFireRes = nullptr;
    QListWidget *cklFireReact = nullptr;
    QListWidget *cklFireSmoke = nullptr;
    QListWidget *cklFireComb = nullptr;
    QPushButton *bbClearFilter = nullptr;
    TMaterialsView *vtMaterials = nullptr;
    QAction *meExportCSV = nullptr;
    QTabWidget *pcRight = nullptr;
    QWidget *tsProperties = nullptr;
    QWidget *tsDetails = nullptr;
    TMaterialInspector *InspGlobalParams = nullptr;
    QLabel *laHint = nullptr;
    TDetailsBrowser *hvDetails = nullptr;
    QWidget *pnEditButtons = nullptr;
    QPushButton *bbMatAdd = nullptr;
    QPushButton *bbDuplicate = nullptr;
    QPushButton *bbMatEdit = nullptr;
    QPushButton *bbMatDelete = nullptr;
    QMenu *pmDelete = nullptr;
    QAction *meDeleteAllMatProject = nullptr;
    QAction *meDeleteAllMatCustom = nullptr;
    QAction *meDeleteAllMatGbXML = nullptr;
    QPushButton *bbMatEditCodeLCA = nullptr;
    QPushButton *bbMatCancel = nullptr;
    QPushButton *bbMatOk = nullptr;
    QLabel *laThickness = nullptr;
    TNumericEdit *seThickness = nullptr;
    QComboBox *cbThicknessUnit = nullptr;
    QPushButton *bbOk = nullptr;
    QPushButton *bbCancel = nullptr;
    QPushButton *bbClose = nullptr;
    QStatusBar *sbStatus = nullptr;
    QLabel *laStatusCount = nullptr;
    QLabel *laStatusLink = nullptr;
};

// Chooses a material (and a thickness in m, unless noThickness) for a
// construction layer. A null material starts with thickness 0. `held` are
// the materials the caller still points at: they cannot be deleted from
// the browser. True on OK, with Material and Thickness changed.
bool SelectLayerMaterial(TMaterial *&Material, double &Thickness, bool NoThickness,
                         const QList<const TMaterial *> &held = {}, QWidget *parent = nullptr);
// Looks at and edits the materials database.
void ShowMaterialsDatabase(QWidget *parent = nullptr);
// Creates a material from computed LCA data: the names, the density and
// the manufacturer lines of the record; true when the browser closed with
// OK.
bool EditMaterialLCAData(const TSimpleMatEditRec &rec, QWidget *parent = nullptr);
