#pragma once

// The construction editor: a modal dialog over a private working copy of one
// construction. The tree of sections and layers builds it (EditMaterialsTree.cpp),
// the drawing page shows it to scale with its U value and thickness after
// every change (EditMaterialsDraw.cpp); OK hands the edit back once the
// construction is valid (here). The condensation, LCA and IFC pages are
// filled by their own units through the hooks UpdateGlaserView,
// RefreshItemLCA and BuildEcccMenu.

#include "ui/materials/ConstructionSectionsOps.h"

#include "core/ui/ElementCommands.h"

#include "materials/Glaser.h"
#include "materials/MatSections.h"
#include "materials/UValue.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

class IConstructionEditorChoices;
class IEditingPages;
class IMaterialList;
class INetworkServices;
class IPageHost;
class IResultsPages;
class QAction;
class QActionGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class TMemTable;
class TMemTableModel;
class QToolButton;
class QTreeView;
class TAppStorage;
class TBalloonHint;
class TConstruction;
class TConstructionPaintBox;
class TNumericEdit;
class TSectionsTreeModel;
class TSectionsTreeView;

// Sets a flag for a scope; when the scope is left, also by an exception, the
// flag takes atEnd.
class TFlagScope
{
  public:
    TFlagScope(bool &flag, bool value, bool atEnd) : FFlag(flag), FAtEnd(atEnd) { flag = value; }
    // The flag goes back to what it was.
    TFlagScope(bool &flag, bool value) : TFlagScope(flag, value, flag) {}
    ~TFlagScope() { FFlag = FAtEnd; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

  private:
    bool &FFlag;
    bool FAtEnd;
};

// What the editor reaches outside itself; every member may be null.
struct TConstructionEditorServices {
    // The material browser, replacement and layer options; null: every
    // choice is cancelled.
    IConstructionEditorChoices *Choices = nullptr;
    // The window's page services (calculation options dialog, construction
    // report); null: the do-nothing stand-ins.
    IPageHost *Host = nullptr;
    // Where the ticks of the "Affichage" menu are kept; null: not kept.
    TAppStorage *Storage = nullptr;
    // The materials the construction string is read back through; null: the
    // program's list.
    const IMaterialList *Materials = nullptr;
    // The update of the materials libraries (a hidden entry); null: none.
    INetworkServices *Network = nullptr;
    QWidget *Parent = nullptr;
};

// Tree columns.
enum TSectionsColumn : int {
    colMaterial = 0,
    colHeating = 1,
    colVentilatedAir = 2,
    colAirVoids = 3,
    colFastener = 4,
    colStructure = 5,
    colNotRenewed = 6,
    colLCAOnly = 7,
    colThickness = 8,
    colName = 9,
    colLifespan = 10,
    colEcccBat = 11,
    colLCAOk = 12,
    colConductivity = 13,
    colDensity = 14,
    colEmissivity = 15,
    colMuMin = 16,
    colMuMax = 17,
    colThermalCapacity = 18,
    colResistance = 19,
    SectionsColumnCount = 20,
};

class TfmEditMaterials : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmEditMaterials(const TConstructionEditorServices &services);
    ~TfmEditMaterials() override;

    // ---- entry (steps of EditConstruction before the dialog shows) -------
    void Prepare(const QString &title, const TPirdCalcOptions &options,
                 const TConstructionEditInfo &editInfo);
    // Compares the working state with the records, writing the differences
    // with write (the surface resistances always); true when anything differs.
    bool UpdateEditInfo(TPirdCalcOptions &options, TConstructionEditInfo &editInfo, bool write);
    bool ValidateConstruction(QString &warnings) const;
    std::uint8_t KindUsageFlags() const;
    void ShowCalcOptionsInfo();

    // ---- working state (read by the tree model and tests) -----------------
    const TMatSections &Sections() const { return FSections; }
    TMatSections &Sections() { return FSections; }
    const TPirdCalcOptions &PirdCalcOpts() const { return FPirdCalcOpts; }
    const TLambdaConstruction &LambdaConstruction() const { return FLambdaConstruction; }
    const TNormalizeMatWarnings &ConstructionWarnings() const { return FConstructionWarnings; }
    // Whether the building physics computes the working construction
    // (ConstructionNotComputed): without it, no figure of the whole or of
    // a section's resistance stands, though its layers' do.
    bool UValueComputed() const { return FUValueComputed; }
    const TLCAElement &LCAElement() const { return FLCAElement; }
    const TGraphicPositions &GraphicPositions() const { return FGraphicPositions; }
    const QImage &Drawing() const { return FDrawing; }
    QString Title() const { return FTitle; }
    bool Loading() const { return FLoading; }
    int BlinkedCount() const { return FBlinkedCount; }
    int BlinkColor() const { return FBlinkColor; }
    bool ThicknessInMM() const;
    // Column 10 may be typed in: an LCA mode under a norm that lets users
    // set life spans.
    bool CanEditLifespan() const;
    // The layer's cost-element code: its own, else the default.
    QString LayerEcccCode(int section, int layer);
    // The options the construction's LCA is computed under, its default
    // cost-element codes with it: the caller's, the envelope type given by
    // the usage boxes when they are shown (an entry of a constructions
    // database, which stands in no element).
    TPirdCalcOptions LCAContextOptions() const;
    // The default cost-element code of a layer.
    QString DefaultLayerEcccCode(int section, int layer) const;
    // The life spans of the last LCA of the layer (used and computed).
    bool LayerLifespans(int section, int layer, int &used, int &computed) const;
    // The typed values of the tree's editor (thickness in the shown unit,
    // life span in years); false when nothing was stored.
    bool SetLayerThicknessFromEditor(TLayerPlace place, double shown);
    bool SetLayerLifespanFromEditor(TLayerPlace place, double years);
    // The materials the working copy points at.
    QList<TMaterial *> HeldMaterials() const;

    // ---- tree (EditMaterialsTree.cpp) -----------------------------------------
    // Rebuilds the tree; the row to select: the first layer row, else the
    // first section row, else none.
    TLayerPlace FillSectionsTree();
    // The row of the selection (the first selected row).
    TLayerPlace SelectedPlace() const;
    void SelectPlace(TLayerPlace place);
    // SelectLayerNode of the drawing: selects and scrolls to the row.
    void SelectLayerNode(int section, int layer);
    void vtSectionsFocusChanged();
    // The section of the selection (the first section when nothing is
    // selected); with add, or without sections, a new empty section.
    int GetSectionNode(bool add);
    void DeleteSectionNode(int section, bool select, bool skipConfirmation, bool recalculate);
    void DeleteLayerNode(TLayerPlace place, bool selectNeighbour, bool recalculate);
    void MoveSection(int section, int step);
    void MoveLayer(TLayerPlace place, int step);
    // A drop of the dragged layer on target (Drag and drop of the tree).
    void DropLayer(TLayerPlace source, TLayerPlace target, TLayerDropMode mode, bool copy);
    // The popup of a cell; the materials popup for every column here.
    QMenu *vtSectionsGetPopupMenu(int column);
    // Ticks, visibility and enabling of the option actions for the
    // selection (run when pmOptions or pmMaterials opens).
    void pmPopup();
    // "Ecobilan du matériau" is offered in an LCA mode for a layer that is
    // not air.
    void UpdateLayerLCAAction();
    void UpdateColumnVisibility();
    // The materials' column takes the width the other columns leave.
    void FitNameColumn();
    void vtSectionsKeyDelete();

    void acSection__AddSectionExecute();
    void acSection__DuplicateSectionExecute();
    void acSection__DeleteSectionExecute();
    void acSection__InvertLayersExecute();
    void acLayer__AddLayerExecute();
    void acLayer__InsertLayerBeforeExecute();
    void acLayer__ModifyLayerExecute();
    void acLayer__DeleteLayerExecute();
    void acLayer__MoveExecute(int step);
    void acLayer__ReplaceMaterialExecute();
    void ac__AllLayersNotInLCAExecute();
    void AirOptionExecute(TMatLayerAirOption option);
    void LayerOptionExecute(TMatLayerOtherOption option, bool on);
    void LayerStructureExecute(bool bearing, bool on);
    void ac__LayerAllOptionsExecute();

    // ---- drawing page (EditMaterialsDraw.cpp) ----------------------------------
    // false: full recalculation (U value, LCA element) and drawing; true:
    // the drawing only.
    void DrawConstruction(bool repaintOnly);
    void pbDrawMouseDown(int x, int y);
    void FillSectionEdits(int section);
    void enProportionChange();
    void enSectAreaChange();
    void enOffsetChange();
    void edSectionCaptionChange();
    void ckAutoResistancesClick();
    void enUserRseChange();
    void enUSerRsiChange();
    void meDisplayGraphicsDetailsClick();
    void meDisplayCalcDetailsClick();
    // The texts of the percentage labels, in section order.
    QStringList PercentLabelTexts() const;

    // ---- general commands (here) ------------------------------------------------
    void bb__OkClick();
    void tmBlinkColorTimer();
    void bb__CalculusOptionsClick();
    void ck__ElemIsDoorClick();
    void bb__PrintClick();

    // ---- hooks of the condensation, LCA and IFC pages -----------------------------
    // Refreshes the condensation view; needCalc after a full recalculation.
    void UpdateGlaserView(bool needCalc);
    void RefreshItemLCA();
    void BuildEcccMenu();

    // ---- condensation page (EditMaterialsCond.cpp) ----------------------------------
    // The Glaser analysis of the selected section into the table, the verdict
    // and the calculation text.
    void CalcCondensation();
    void ShowGlaserRisk();
    const TGlaserSection &GlaserSection() const { return FGlaserSection; }
    bool GlaserSectionNeedCalc() const { return FGlaserSectionNeedCalc; }
    // How many analyses and diagrams were made (a redraw is not an analysis).
    int GlaserCalcCount() const { return FGlaserCalcCount; }
    int GlaserDrawCount() const { return FGlaserDrawCount; }
    // The month of the current table row ("idMonth"); 0 without rows.
    int CondensationMonth() const;
    // Moves the table to the row of that month (the navigator's choice).
    void SelectCondensationMonth(int month);
    const QImage &CondensationDrawing() const { return FCondDrawing; }
    // Chooses the pages of the condensation view: the three result pages, or
    // the page that says no analysis is possible.
    void ShowCondensationPages(bool possible);

    // ---- LCA page and cost-element popups (EditMaterialsLCA.cpp) --------------------
    void EcccBatClick(QAction *item);
    void me__EcccBatDefaultClick();
    void me__LifespanDefaultClick();
    void acLayer__MaterialLCAExecute();
    void ShowLayerLCA(int section, int layer);
    void AfterTranslate();
    // The divisor of the shown impacts: the life span when "Impacts/an" is
    // ticked (at least 1), else 1.
    double LCADivisor(bool forLayers) const;

    // ---- clipboard, import, save and IFC (EditMaterialsExchange.cpp) ----------------
    // The clipboard text of a section (layer < 0) or a layer; empty for no section.
    QString BuildClipboardText(int section, int layer) const;
    // 0 a section was read, 1 a layer, 255 nothing usable.
    int ReadClipboardItem(TMatSection &section, TMatLayer &layer) const;
    void CopySelection(bool cut);
    void PasteClipboard();
    // What this editor last put on the clipboard, and the stored layers'
    // marks of its layers: pasted back, they are those layers again.
    QString FCopiedText;
    QList<int> FCopiedMarks;
    // Ctrl+C, Ctrl+X and Ctrl+V on the tree; true when the key was one of them.
    bool vtSectionsClipboardKey(int key, Qt::KeyboardModifiers modifiers);
    void ac__ImportConstructionExecute();
    void ac__SaveToConstructionExecute();
    // The name of the IFC: the typed name, else the name of the construction
    // an unnamed copy is made from.
    QString IfcConstructionName() const;
    void bb__IFCgenClick();
    void bb__IFCexportClick();
    void me__FileImportClick();
    void me__UpdateConstructionsClick();

    // ---- components (object names are the translation idents) ---------------------
    QMenuBar *MainMenu;
    QMenu *me__Constructions, *me__Layers, *me__Sections, *meTests, *me__Display;
    QMenu *pmMaterials, *pmOptions;
    QAction *acSection__AddSection, *acSection__DuplicateSection, *acSection__DeleteSection,
        *acSection__InvertLayers, *acLayer__AddLayer, *acLayer__InsertLayerBefore, *acLayer__ModifyLayer,
        *acLayer__DeleteLayer, *acLayer__MoveInter, *acLayer__MoveExter, *acLayer__ReplaceMaterial,
        *ac__AllLayersNotInLCA;
    QAction *ac__AirOptStatic, *ac__AirOptLowVentilExt750, *ac__AirOptLowVentilExt1000,
        *ac__AirOptLowVentilExt1250, *ac__AirOptStrongVentilExt, *ac__LayerWithIntegratedHeating,
        *ac__LayerNotrenewed, *ac__LayerNotInUValue, *ac__LayerSuppStruct, *ac__LayerSuppStructNonP,
        *ac__LayerAllOptions;
    QActionGroup *agAirOptions;
    QAction *meOptSep, *meOptSep2, *meOptSep3;
    QAction *me__LifespanLayer, *me__CodeECCCbat, *meLCAOK, *me__Density, *me__Emissivity, *me__MuMin,
        *me__MuMax, *me__ThermalCapacity, *me__Resistance;
    QAction *meDisplayGraphicsDetails, *meDisplayCalcDetails;

    // The strip and the sheets, scrolling where the dialog is smaller.
    QWidget *paEditBody = nullptr;
    QWidget *paToolTop;
    QToolButton *tb__SectionAdd, *tb__SectionDelete, *tb__LayerAdd, *tb__LayerInsert, *tb__LayerEdit,
        *tb__LayerDelete, *tb__LayerProperties, *tb__LayerMoveInter, *tb__LayerMoveExter;
    QLineEdit *edConstructionName;
    QWidget *paGreyEnergy;
    QLabel *laGreyEnergy;

    QWidget *paTop, *paCliTopLeft;
    TSectionsTreeView *vtSections;
    TSectionsTreeModel *SectionsModel;
    QLabel *laCalcOpts;
    QGroupBox *gb__KindUsage;
    QCheckBox *ck__KindUsageWall, *ck__KindUsageRoof, *ck__KindUsageFloor, *ck__KindUsageDoor;
    QPushButton *bb__CalculusOptions;
    QCheckBox *ck__ElemIsDoor;
    QWidget *paRsiRse;
    QCheckBox *ckAutoResistances;
    TNumericEdit *enUSerRsi, *enUserRse;
    QLabel *laRsiValue, *laRseValue;

    QTabWidget *pcInfo;
    QWidget *ts__ConstructionGraph, *ts__CondensationAnalyse, *ts__Ecobilan, *tsIFC;
    QTabWidget *pcCondensation;
    QWidget *ts__CondGlobal, *ts__CondDraw, *ts__CondDetails, *ts__CondImpossible;
    QPushButton *bb__IFCgen;
    // Condensation pages
    TMemTable *taCond;
    TMemTableModel *taCondModel;
    QLabel *laCondInfo, *imGlaserOK, *imGlaserWarning, *la__CondImpossibleText;
    // Why the condensation is not studied, when the construction is not
    // computed; empty otherwise.
    QLabel *laCondNotComputed;
    QTableView *grCondensation;
    QLabel *dlMonth1, *dlTInt, *dlHRInt, *dlTExt, *dlHRext;
    QToolButton *navCondPrior, *navCondNext;
    QRadioButton *rb__AbscisseThick, *rb__AbscisseAir, *rb__AbscisseResist;
    QCheckBox *ck__MinThick, *ck__DottedLines;
    QWidget *pbDrawCond;
    QLabel *laLegendVapour, *laLegendSaturation, *laLegendTemperature;
    QPlainTextEdit *meCondDetail;
    // LCA page
    QMenu *pmECCCbat, *pmLifespan;
    QAction *me__EcccBatDefault = nullptr, *me__LifespanDefault = nullptr, *acLayer__MaterialLCA = nullptr;
    QCheckBox *ckItem__ImpactsByYear;
    // The layers that take the lifespan of the other method for want of a
    // cost-element code.
    QLabel *laLifespanNote;
    QTableWidget *gdItemLCANum, *gdItemMaterials;
    QLabel *gdItemMaterialsFooter;
    // Clipboard, import, save and IFC
    QAction *ac__ImportConstruction, *ac__SaveToConstruction, *me__UpdateConstructions, *me__FileImport;
    QPlainTextEdit *meIFC;
    QPushButton *bb__IFCexport;
    // Construction page
    QWidget *paConstructionLeft;
    TNumericEdit *enOffset, *enSectArea, *enProportion;
    QLineEdit *edSectionCaption;
    QTabWidget *pcSectionShare;
    QWidget *ts__SectionAbsolute, *ts__SectionRelative;
    QWidget *paConstructionTop, *paConstructionBottom, *paPercentsRight, *paPercentsBottom;
    QLabel *la__Interior__1, *la__exterior__1, *la__Exterior__2, *la__Interior__2, *la__Exterior__3;
    TConstructionPaintBox *pbDraw;

    QWidget *paButtonBottom;
    TNumericEdit *enUValue, *enTotalThickness;
    // In the place of the U value and its unit, hidden with them, when the
    // construction is not computed: that it is not, and why.
    QLabel *laUUnit, *laUValueNotComputed;
    QPushButton *bb__Print, *bb__Cancel, *bb__Ok;

    QTimer *tmBlinkColor;
    TBalloonHint *balInvalidSectionProportion, *balInvalidConstruction;

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    friend class TSectionsTreeModel;
    void CreateComponents();
    void OpenAtNeededSize();
    void KeepTopPanelHeight();
    // The commands and the construction's name side by side where the
    // dialog is wide enough for both, else the name below the commands.
    void ArrangeToolStrip();
    void CreateActions();
    void CreateMenus();
    QWidget *CreateToolStrip();
    QWidget *CreateTopPanel();
    QWidget *CreatePages();
    QWidget *CreateConstructionPage();
    QWidget *CreateBottomPanel();
    void ConnectHandlers();
    void FormCreate();
    void FormShow();
    void SetColumnHeaders();
    void ReadDisplayTicks();
    void StoreDisplayTick(QAction *entry);
    void ApplyOptionColumns();
    void UpdateOrientation();
    void LayoutPercentLabels();
    void RenderDrawing(const TConstruction &cons);
    // Runs fn on the layer of the first selected row, then repaints and
    // recalculates; nothing without a layer row.
    template <class F> void WithSelectedLayer(F &&fn);
    // The tree rebuilt, expanded as before, place selected, recalculated.
    void AfterStructureChange(TLayerPlace select, bool recalculate);
    bool ChooseMaterial(TMaterial *&material, double &thickness);
    IEditingPages &Pages() const;
    IResultsPages &Results() const;
    const IMaterialList *Materials() const;

    TConstructionEditorServices FServices;
    bool FLoading = true;
    bool FOkClosing = false;
    bool FShownOnce = false;
    TPirdCalcOptions FPirdCalcOpts;
    TMatSections FSections;
    TLCAElement FLCAElement;
    QString FTitle;
    TGraphicPositions FGraphicPositions;
    TLambdaConstruction FLambdaConstruction;
    TNormalizeMatWarnings FConstructionWarnings;
    bool FUValueComputed = true;
    TLayerPlace FDragLayerSrc;
    int FBlinkedCount = 0;
    int FBlinkColor = 0;
    TConstructionEditInfo FOrginfo;
    // Columns 1 to 7 shown by the options the layers use.
    bool FOptionColumns[8] = {};
    // The drawing as last rendered, and the size it was rendered for.
    QImage FDrawing;
    // Default cost-element codes by (section, layer), until the next full
    // recalculation or change of the usage boxes.
    QHash<quint64, QString> FDefaultEccc;
    // The collapsed sections, kept over a rebuild of the tree.
    QList<bool> FCollapsed;
    TGlaserSection FGlaserSection;
    bool FGlaserSectionNeedCalc = true;
    bool FUpdatingGlaser = false;
    int FGlaserCalcCount = 0;
    int FGlaserDrawCount = 0;
    QImage FCondDrawing;
    bool FisItemUpdating = false;
    bool FEcccMenuBuilt = false;
    struct TEditorLCAWidgets;
    TEditorLCAWidgets *FLCAWidgets = nullptr;

    void CreateCondensationPages();
    void CreateLCAPage();
    void CreateIFCPage();
    void ConnectExchangeHandlers();
    void DrawGlaserDiagram();
    void ClearCondensationView();
};

// The divisor of the LCA page's figures: with impacts per year, the life
// span, at least 1; else 1.
double LCAYearDivisor(bool byYear, int lifespan);

// The construction editor on a working copy of editInfo: true only when the
// user closed it with OK and something differs from what was passed in;
// editInfo and options then hold the edit. Cancelled, the records are left
// as they were.
bool EditConstruction(const QString &title, TPirdCalcOptions &options, TConstructionEditInfo &editInfo,
                      const TConstructionEditorServices &services);
