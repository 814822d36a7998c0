#pragma once

// The constructions database browser: a modal window over every
// construction of the loaded libraries and the variations of the
// building-element catalogues. The user filters the list, looks at a
// construction as a drawing with its sections and layers or at a catalogue
// variation with its picture, explanation, links and properties, and,
// depending on how it was opened, picks one entry or manages the own
// constructions.

#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsListModel.h"

#include "core/ui/ElementCommands.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <functional>

class QAction;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TBasicMaterialDB;
class TMaterialList;

// The list: type-ahead on the names from their start.
class TConstructionsView : public QTreeView
{
    Q_OBJECT
  public:
    explicit TConstructionsView(QWidget *parent = nullptr);
    void keyboardSearch(const QString &search) override;
};

// A box of checked entries: it shows the caption it is given instead of
// its current entry, so that what it says follows the checks.
class TCheckedCombo : public QComboBox
{
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    void SetCaption(const QString &caption);
    QString Caption() const { return FCaption; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QSize FitCaption(QSize size) const;
    QString FCaption;
};

class TfmMaterialsDBSearch : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmMaterialsDBSearch(QWidget *parent = nullptr);
    ~TfmMaterialsDBSearch() override;

    // What the entries set before showing the window.
    void Prepare(TMatDBFormMode mode, const TPirdCalcOptions &options,
                 const QString &consOrVariationId = QString(), bool metalCladding = false,
                 const TConstructionEditInfo *editInfo = nullptr);
    // The fill the first showing does (tests call it without showing).
    void FormShow();
    // Called by the translator after a language change.
    Q_INVOKABLE void AfterTranslate(int ActiveLang = 0);

    // ---- results ----
    const TPirdCalcOptions &CalcOptions() const { return FCalcOptions; }
    QString ConsOrVariationId() const { return FConsOrVariationId; }
    bool MetalCladding() const { return FMetalCladding; }
    TBasicMaterialDB *ResultSelectedMat() const { return FResultSelectedMat; }
    TConstructionEditInfo &MatEditInfo() { return FMatEditInfo; }

    // ---- state, for the program's own checks ----
    TMatDBFormMode FormMode() const { return FFormMode; }
    TConstructionsListModel &ListModel() { return *FModel; }
    TConstructionsView *ListView() const { return vtMaterials; }
    TBasicMaterialDB *SelMatDB() const { return FSelMatDB; }
    bool AtLeastOneChange() const { return FAtLeastOneChange; }
    QString StatusText() const;
    // What the types box says.
    QString TypesCaption() const { return cb__MatDBTypesList->Caption(); }
    TConstructionFilterState FilterState() const;
    // The focused row, nullptr when none.
    const TMatDBRec *FocusedRec() const;
    int FocusedRow() const;
    // Focuses a list row (-1: none) as a click would.
    void FocusRow(int row);
    // The row of an entry (its first one with that country), -1 when not
    // shown.
    int RowOfEntry(const TBasicMaterialDB *entry, const QString &country = QString()) const;

    // The actions of the construction exchange files: their handlers are
    // set by whoever offers the exchange (nothing happens while unset).
    QAction *ConstructionExportAction() const { return ac__ConstructionExport; }
    QAction *ConstructionImportAction() const { return ac__ConstructionImport; }
    std::function<void(TfmMaterialsDBSearch &)> OnConstructionExport;
    std::function<void(TfmMaterialsDBSearch &)> OnConstructionImport;
    // Runs on every browser the program creates, at the end of its
    // creation: where the program sets the two handlers above.
    static std::function<void(TfmMaterialsDBSearch &)> &OnCreated();

    // ---- list operations ----
    // Rebuilds every row; the preselected row, -1 when none.
    int FillList(bool keepCountries);
    // Refills the rows in place after a library change and filters again.
    void RefreshList();
    // U values, thicknesses and heat capacities of the construction rows
    // again with the current options.
    void RecalcConstructionRows();
    bool ApplyFilter(int row);
    void UpdateCalcOptionsLabel();

    // ---- filter controls ----
    void FilterFromText(const QString &text);
    QString FilterToText() const;
    void ClearFilter();
    void ApplyThicknessPreset(int tag);
    // 0 clear, 1 invert, 2 select every reference.
    void SetReferenceChecks(int mode);

    // ---- commands ----
    void OkClick();
    void ListDoubleClicked();
    void ConstructionAdd();
    void ConstructionEdit();
    void ConstructionCopy();
    void ConstructionDelete();
    // tag mod 3: 0 gbXML, 1 projects, 2 user library; tag div 3: 0
    // materials, 1 constructions.
    void DeleteAllMatOrCons(int tag);
    void EditMaterials();
    void UpdateMaterials();
    void CalcOptionsExecute();
    void ProxyParamsExecute();
    void Print();
    void UpdateAllImages();

    // ---- catalogue pages ----
    void ShowCatalogueInfo(const TMatDBRec &rec);
    void FillCatalogueDetails(TBasicMaterialDB *entry, const QString &country, int varId);
    void LoadCatalogueImage();
    void DownloadImage();
    void ImageDoubleClicked();
    void LinkSelected();
    void LinkDoubleClicked();
    QTreeWidget *DetailsTree() const { return vtBTKDetails; }
    QTreeWidget *LinksList() const { return lvBTKLinks; }
    QString ImageUrl() const { return FBTKImageUrl; }
    QString ImageFileName() const { return FBTKImageHashfilename; }
    bool ImageShown() const;
    QTreeWidget *SectionsTree() const { return vtConstruction; }
    // The section tree built from the focused construction (normally at the
    // next paint of the drawing).
    void FillConstructionTree();

    void done(int r) override;

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

  private:
    friend class TConsDrawBox;
    void BuildForm();
    void BuildMenus(QMenuBar *bar);
    void BuildCataloguePage();
    void ConnectControls();
    void TranslateColumns();
    void FocusChanged();
    void SetControlsFromState(const TConstructionFilterState &state);
    void UpdateTypesCaption();
    void UpdateStatus();
    void SelectRow(int row);
    void DrawConstruction(QPainter &painter, int w, int h);
    void AddConstructionEntry(std::unique_ptr<TBasicMaterialDB> entry);
    void StoreFilter();
    TMaterialList *List() const;

    // ---- fields ----
    TMatDBFormMode FFormMode = TMatDBFormMode::fmEditMode;
    TConstructionEditInfo FMatEditInfo;
    TBasicMaterialDB *FSelMatDB = nullptr;
    TBasicMaterialDB *FResultSelectedMat = nullptr;
    QString FInitialFilterAsString;
    TPirdCalcOptions FCalcOptions;
    bool FCalcOptionsSet = false;
    bool FMetalCladding = false;
    bool FLoading = true;
    bool FLoadingFilter = true;
    QString FConsOrVariationId;
    bool FNeedtoFillConstructionTree = false;
    QString FBTKImageUrl;
    QString FBTKImageHashfilename;
    QWidget *FLastpcActivePage = nullptr;
    bool FAtLeastOneChange = false;
    bool FShown = false;
    TConstructionsListModel *FModel = nullptr;

    // ---- controls (object names are the dictionary's) ----
    QMenuBar *mmMain = nullptr;
    QGroupBox *gb__Filters = nullptr;
    QLabel *la__MatDBMaterialsTypes = nullptr;
    TCheckedCombo *cb__MatDBTypesList = nullptr;
    QLineEdit *edFind = nullptr;
    QPushButton *bb__thiknessMenu = nullptr;
    QMenu *pmThickness = nullptr;
    QList<QAction *> meThickLim;
    QDoubleSpinBox *seThickMin = nullptr;
    QDoubleSpinBox *seThickMax = nullptr;
    QComboBox *cb__MatDBKindsList = nullptr;
    QComboBox *cbCountries = nullptr;
    QListWidget *cklReferences = nullptr;
    QMenu *pmReferencesFilter = nullptr;
    QPushButton *bb__ClearFilter = nullptr;
    TConstructionsView *vtMaterials = nullptr;
    QMenu *pmMaterials = nullptr;
    QGroupBox *gb__OptionforPird = nullptr;
    QLabel *laOpts = nullptr;
    QStackedWidget *pcInfo = nullptr;
    QWidget *tsConstruction = nullptr;
    QWidget *pbDraw = nullptr;
    QTreeWidget *vtConstruction = nullptr;
    QWidget *tsBTK = nullptr;
    QTabWidget *pc__btk = nullptr;
    QWidget *ts__btkGlobalInfo = nullptr;
    QWidget *ts__btkDetailsInfo = nullptr;
    QGroupBox *pa__BTKImage = nullptr;
    QLabel *imBTK = nullptr;
    QPushButton *bb__DownloadImage = nullptr;
    QGroupBox *pa__BTKExplanations = nullptr;
    QPlainTextEdit *meExplanations = nullptr;
    QGroupBox *pa__BTKLinks = nullptr;
    QTreeWidget *lvBTKLinks = nullptr;
    QPlainTextEdit *meLinkText = nullptr;
    QTreeWidget *vtBTKDetails = nullptr;
    QPlainTextEdit *meBTKDetail = nullptr;
    QPushButton *bb__AddNewConstruction = nullptr;
    QPushButton *bb__EditConstruction = nullptr;
    QPushButton *bb__DeleteConstruction = nullptr;
    QPushButton *bbPrint = nullptr;
    QPushButton *bb__Cancel = nullptr;
    QPushButton *bb__Ok = nullptr;
    QPushButton *bb__close = nullptr;
    QStatusBar *sbStatus = nullptr;

    // ---- actions and menu entries ----
    QMenu *mm__Constructions = nullptr;
    QMenu *mm__Materials = nullptr;
    QMenu *mm__Options = nullptr;
    QAction *ac__ConstructionAdd = nullptr;
    QAction *ac__ConstructionEdit = nullptr;
    QAction *ac__ConstructionCopy = nullptr;
    QAction *ac__ConstructionDelete = nullptr;
    QAction *ac__ConstructionExport = nullptr;
    QAction *ac__ConstructionImport = nullptr;
    QAction *me__ImportLignumConstruction = nullptr;
    QAction *ac__EditMaterials = nullptr;
    QAction *ac__UpdateMaterials = nullptr;
    QAction *ac__UpdateAllImages = nullptr;
    QAction *ac__CalcOptions = nullptr;
    QAction *ac__ProxyParams = nullptr;
    QAction *acFile__print = nullptr;
    QAction *ac__BrowserClose = nullptr;
    QAction *me__DeleteAllMatGbXML = nullptr;
    QAction *me__DeleteAllMatProject = nullptr;
    QAction *me__DeleteAllMatCustom = nullptr;
    QAction *meDelConsgbXML = nullptr;
    QAction *meDelConsProject = nullptr;
    QAction *meDelConsCustom = nullptr;

  public:
    // The controls the checks look at.
    QAction *Action(const QString &objectName) const;
    QPushButton *Button(const QString &objectName) const;
};

// The browser to manage the constructions; options take the browser's
// unless they are marked read-only.
void ShowConstructionsDatabase(TPirdCalcOptions &options, QWidget *parent = nullptr);
// The browser to choose an element's construction or catalogue variation;
// true on OK, with id, metalCladding and editInfo those of the choice.
// options take the browser's surface resistances in every case, the rest
// unless they are marked read-only.
bool SearchConstruction(TPirdCalcOptions &options, QString &consOrVariationId, bool &metalCladding,
                        TConstructionEditInfo &editInfo, QWidget *parent = nullptr);
// The browser to take a construction over into the editor; true with the
// entry and its id when a construction was confirmed.
bool SelectConstructionFromDB(const TPirdCalcOptions &options, TBasicMaterialDB *&entry, QString &id,
                              QWidget *parent = nullptr);
