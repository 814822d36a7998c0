/*
 * Builds and runs the dialog that lists the constructions database, filters it, and shows the
 * focused entry as a drawing with its layers or as catalogue pages. Control goes through the
 * model's rows: a list is built from the materials, the filter controls are gathered into one
 * state and applied to it, and the row that ends up focused decides the panel and the enabled
 * commands. Two loading flags shared by the methods silence the filter while lists or controls are
 * being filled. The dialog must be prepared before it is shown, because the first show reads the
 * mode and options and loads the list. The functions at the end wrap construct, prepare, run and
 * copy back for the callers.
 */
#include "ui/materials/ConstructionsBrowser.h"

#include "ui/materials/ConstructionSectionsOps.h"
#include "ui/materials/ConstructionsBrowserHost.h"
#include "ui/materials/MaterialBrowserHost.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "common/AppTexts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/WindowSize.h"
#include "materials/CalcOptions.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{

// The constructor reads the filter under this key and section and StoreFilter writes it under the
// same pair, which is how a filter survives from one dialog to the next. Both sides must keep
// using these constants.
const QString FilterOption = QStringLiteral("MaterialsDBSearch");
const QString ConfigSection = QStringLiteral("config");

QString Tr(const QString &ident, const QString &french)
{
    return AppTexts().Translate(ident, french);
}

QString TrNM(const QString &ident, const QString &french)
{
    return AppTexts().TranslateNM(ident, french);
}

// The first occurrence of a mark replaced, case ignored.
QString ReplaceFirst(QString text, const QString &mark, const QString &by)
{
    // A text without the mark comes back unchanged, so a translation that leaves its placeholder
    // out is still usable.
    const qsizetype p = text.indexOf(mark, 0, Qt::CaseInsensitive);
    if (p >= 0)
        text.replace(p, mark.size(), by);
    return text;
}

// Role of a section-tree item: the layer's material (nullptr for a section).
constexpr int MaterialRole = Qt::UserRole + 1;

// Paints a layer's group swatch in front of its name.
class TSwatchDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Rows without a material, which are the section rows, and columns other than the first are
    // painted in the standard way. For a layer the swatch is drawn first and the standard painting
    // is then given a narrower rectangle, so the name never runs over the swatch.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The role holds a plain void pointer, so the cast is right only because
        // FillConstructionTree stores a TMaterial pointer there. The item does not own the
        // material, which must live as long as the row can be painted.
        auto *mat = static_cast<TMaterial *>(index.data(MaterialRole).value<void *>());
        if (index.column() != 0 || !mat) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int indent = 20;
        // For a row at left 0, top 0 and 20 high, the swatch is at x 2, y 3, 40 wide and 14 high.
        // Its right() is 41, since QRect counts the last pixel, and the text then starts at 45.
        QRect r(option.rect.left() + 2, option.rect.top() + 3, 2 * indent, option.rect.height() - 6);
        DrawMaterialGroupSwatch(*mat, *painter, r);
        QStyleOptionViewItem shifted = option;
        shifted.rect.setLeft(r.right() + 4);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// The companies of references not in the filter list yet, added to it
// checked (new rows stay shown); whether any was.
bool AddMissingReferences(QListWidget &list, const QStringList &references)
{
    QStringList listed;
    for (int i = 0; i < list.count(); ++i)
        listed << ItemCompany(*list.item(i));
    bool added = false;
    for (const QString &r : references)
        if (!listed.contains(r)) {
            // Giving the list as parent inserts the item at once, so the calls that follow can
            // each make the list emit itemChanged. Callers therefore raise FLoadingFilter or block
            // the list's signals, otherwise the filter would run for each company added.
            auto *item = new QListWidgetItem(&list);
            SetCompanyItem(*item, r);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            added = true;
        }
    return added;
}

} // namespace

// The drawing of the focused construction.
class TConsDrawBox : public QWidget
{
  public:
    TConsDrawBox(TfmMaterialsDBSearch *form, QWidget *parent) : QWidget(parent), FForm(form)
    {
        setMinimumHeight(160);
    }

  protected:
    // Painting does more than draw: DrawConstruction also fills the section tree when the focus
    // has changed since the last paint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FForm->DrawConstruction(p, width(), height());
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        Guarded(FForm, [&] { FForm->ListDoubleClicked(); });
    }

  private:
    TfmMaterialsDBSearch *FForm;
};

// ---- the types box ----------------------------------------------------------------------------

void TCheckedCombo::SetCaption(const QString &caption)
{
    // An unchanged caption stops here, which spares a new layout and repaint on each change of a
    // check. A new one needs both calls below: the size hints depend on the caption's width, and
    // the painted text comes from it.
    if (caption == FCaption)
        return;
    FCaption = caption;
    updateGeometry();
    update();
}

// The style turns the caption's text size into a whole combo box size, with frame and arrow.
// expandedTo then takes the larger value of each dimension, so the box never gets smaller than the
// hint it was given.
QSize TCheckedCombo::FitCaption(QSize size) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(FCaption), fontMetrics().height());
    return size.expandedTo(style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this));
}

QSize TCheckedCombo::sizeHint() const
{
    return FitCaption(QComboBox::sizeHint());
}

QSize TCheckedCombo::minimumSizeHint() const
{
    return FitCaption(QComboBox::minimumSizeHint());
}

// Paints the box as the style would, but with the caption in place of the current item's text. The
// items are checked rather than chosen, so the current one says nothing about what is selected.
void TCheckedCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = FCaption;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---- the list view --------------------------------------------------------------------------

TConstructionsView::TConstructionsView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TConstructionsView::keyboardSearch(const QString &search)
{
    // The names from their start, case ignored, over the shorter length.
    if (search.isEmpty() || !model())
        return;
    for (int r = 0; r < model()->rowCount(); ++r) {
        const QString name = model()->index(r, 0).data().toString();
        // Comparing over the shorter length lets a short name match a longer search: "Mur" is
        // found by "Murs", since n is 3 and both begin with "Mur". An empty name gives n 0 and is
        // passed over, or it would match everything. The search starts at the top each time, so
        // the first match wins.
        const qsizetype n = std::min(name.size(), search.size());
        if (n > 0 && name.left(n).compare(search.left(n), Qt::CaseInsensitive) == 0) {
            setCurrentIndex(model()->index(r, 0));
            return;
        }
    }
}

// ---- creation ---------------------------------------------------------------------------------

TfmMaterialsDBSearch::TfmMaterialsDBSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmMaterialsDBSearch"));
    setWindowTitle(QStringLiteral("Recherche dans la base des constructions"));
    // Read before any control is connected: each applied filter is written back under the same
    // key, so a later read could already find it overwritten. FormShow applies this text once the
    // list is filled.
    FInitialFilterAsString = ConstructionsBrowserHost().GetConfString(FilterOption, QString(), ConfigSection);
    // A null meteo marks options that nobody has supplied yet. FormShow then replaces the whole
    // record by the host's defaults, the read-only mark set here included.
    FCalcOptions.meteo = nullptr;
    FCalcOptions.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
    FMatEditInfo.KindUsages = {true, true, true, true};
    FMatEditInfo.DisplayKindsChoice = true;
    // Must exist before BuildForm, which hands it to the list view; ConnectControls then needs the
    // selection model that the view creates for it.
    FModel = new TConstructionsListModel(this);
    BuildForm();
    FLastpcActivePage = ts__btkGlobalInfo;
    // The form is translated before its signals are connected, so changed texts cannot start the
    // filter. The types caption is composed afterwards because it is made from the translated item
    // names.
    MaterialBrowserHost().TranslateForm(this);
    ConnectControls();
    UpdateTypesCaption();
    AfterTranslate();
    ResizeWithinScreen(this, QSize(1180, 760));
    // Called last, so the hook receives a dialog that is fully built, connected and translated,
    // but not yet filled, since filling waits for the first show.
    if (OnCreated())
        OnCreated()(*this);
}

// The hook is a single function-local static shared by all dialogs of this class. It is returned
// by reference so that callers can both set it and clear it.
std::function<void(TfmMaterialsDBSearch &)> &TfmMaterialsDBSearch::OnCreated()
{
    static std::function<void(TfmMaterialsDBSearch &)> hook;
    return hook;
}

TfmMaterialsDBSearch::~TfmMaterialsDBSearch() = default;

TMaterialList *TfmMaterialsDBSearch::List() const
{
    return MaterialBrowserHost().MaterialList();
}

// Must come before the dialog is shown: FormShow runs once and reads the mode, the options and the
// id from here. Everything is copied, so the caller's records stay untouched until the caller
// takes the results back. Without editInfo the constructor's defaults stay, with all four kinds of
// use allowed.
void TfmMaterialsDBSearch::Prepare(TMatDBFormMode mode, const TPirdCalcOptions &options,
                                   const QString &consOrVariationId, bool metalCladding,
                                   const TConstructionEditInfo *editInfo)
{
    FFormMode = mode;
    FCalcOptions = options;
    FConsOrVariationId = consOrVariationId;
    FMetalCladding = metalCladding;
    if (editInfo)
        FMatEditInfo = *editInfo;
}

// Creates the widgets and gives them object names, without connecting the filter or the commands;
// ConnectControls does that later. The names matter beyond layout, since Action and Button find
// controls by them.
void TfmMaterialsDBSearch::BuildForm()
{
    auto *main = new QVBoxLayout(this);
    mmMain = new QMenuBar(this);
    mmMain->setObjectName(QStringLiteral("mmMain"));
    main->setMenuBar(mmMain);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("spMain"));
    main->addWidget(splitter, 1);

    auto label = [](const char *name, const QString &text, QWidget *parent) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    // ---- left: filter, list and options ----
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    gb__Filters = new QGroupBox(QStringLiteral("Filtres"), left);
    gb__Filters->setObjectName(QStringLiteral("gb__Filters"));
    auto *grid = new QGridLayout(gb__Filters);
    la__MatDBMaterialsTypes =
        label("la__MatDBMaterialsTypes", QStringLiteral("Type de constructions"), gb__Filters);
    cb__MatDBTypesList = new TCheckedCombo(gb__Filters);
    cb__MatDBTypesList->setObjectName(QStringLiteral("cb__MatDBTypesList"));
    {
        // The order of these two items is a contract: FilterState and SetControlsFromState address
        // constructions as item 0 and catalogues as item 1, and cast the combo box's model back to
        // QStandardItemModel. The items are enabled and checkable but not selectable.
        auto *types = new QStandardItemModel(cb__MatDBTypesList);
        for (const QString &t : {QStringLiteral("Constructions"), QStringLiteral("Catalogs")}) {
            auto *item = new QStandardItem(t);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setData(Qt::Checked, Qt::CheckStateRole);
            types->appendRow(item);
        }
        cb__MatDBTypesList->setModel(types);
    }
    grid->addWidget(la__MatDBMaterialsTypes, 0, 0);
    grid->addWidget(cb__MatDBTypesList, 0, 1, 1, 4);
    edFind = new QLineEdit(gb__Filters);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setClearButtonEnabled(true);
    grid->addWidget(label("la__findname", QStringLiteral("Recherche sur le nom"), gb__Filters), 1, 0);
    grid->addWidget(edFind, 1, 1, 1, 4);
    bb__thiknessMenu = new QPushButton(QStringLiteral("Epaisseur..."), gb__Filters);
    bb__thiknessMenu->setObjectName(QStringLiteral("bb__thiknessMenu"));
    pmThickness = new QMenu(bb__thiknessMenu);
    pmThickness->setObjectName(QStringLiteral("pmThickness"));
    // The actions are kept in the order of the presets, and AfterTranslate sets their texts by
    // position from 0 to 4. Reordering or adding presets therefore means changing the texts there
    // as well. The click passes the preset's tag, not its position.
    for (const TConsThicknessPreset &p : ConsThicknessPresets()) {
        QAction *a = pmThickness->addAction(QString());
        a->setObjectName(p.Tag == 0 ? QStringLiteral("meThickLimNone")
                                    : QStringLiteral("meThickLim%1").arg(p.Tag));
        meThickLim << a;
        connect(a, &QAction::triggered, this,
                [this, tag = p.Tag] { Guarded(this, [&] { ApplyThicknessPreset(tag); }); });
    }
    bb__thiknessMenu->setMenu(pmThickness);
    // The thickness limits are whole millimetres from 0 to 100000, stepped by 10. The spin box
    // itself keeps typed and stored values inside that range.
    auto spin = [&](const char *name) {
        auto *s = new QDoubleSpinBox(gb__Filters);
        s->setObjectName(QLatin1String(name));
        s->setDecimals(0);
        s->setSingleStep(10);
        s->setMinimum(0);
        s->setMaximum(100000);
        s->setSuffix(QStringLiteral(" [mm]"));
        return s;
    };
    seThickMin = spin("seThickMin");
    seThickMax = spin("seThickMax");
    grid->addWidget(bb__thiknessMenu, 2, 0);
    grid->addWidget(label("la__min", QStringLiteral("min"), gb__Filters), 2, 1);
    grid->addWidget(seThickMin, 2, 2);
    grid->addWidget(label("la__max", QStringLiteral("max"), gb__Filters), 2, 3);
    grid->addWidget(seThickMax, 2, 4);
    cb__MatDBKindsList = new QComboBox(gb__Filters);
    cb__MatDBKindsList->setObjectName(QStringLiteral("cb__MatDBKindsList"));
    // The filter takes the chosen use by its position in this list, with "Tous" at 0, so the
    // entries may be translated but not reordered.
    cb__MatDBKindsList->addItems({QStringLiteral("Tous"), QStringLiteral("Plafonds"), QStringLiteral("Murs"),
                                  QStringLiteral("Planchers"), QStringLiteral("Portes")});
    cbCountries = new QComboBox(gb__Filters);
    cbCountries->setObjectName(QStringLiteral("cbCountries"));
    grid->addWidget(label("la__MatDBKinds", QStringLiteral("Destinations"), gb__Filters), 3, 0);
    grid->addWidget(cb__MatDBKindsList, 3, 1, 1, 2);
    grid->addWidget(label("la__Country", QStringLiteral("Pays"), gb__Filters), 3, 3);
    grid->addWidget(cbCountries, 3, 4);
    cklReferences = new QListWidget(gb__Filters);
    cklReferences->setObjectName(QStringLiteral("cklReferences"));
    cklReferences->setMaximumHeight(90);
    cklReferences->setContextMenuPolicy(Qt::CustomContextMenu);
    pmReferencesFilter = new QMenu(cklReferences);
    pmReferencesFilter->setObjectName(QStringLiteral("pmReferencesFilter"));
    // The position in this table is the mode passed to SetReferenceChecks: 0 clears the checks, 1
    // inverts them, 2 sets them all.
    const std::pair<const char *, const char *> refItems[] = {
        {"me__ClearFilter", "Effacer filtre"},
        {"me__InvertSelection", "Inverser la selection"},
        {"me__SelectAll", "Tout Selectionner"}};
    for (int i = 0; i < 3; ++i) {
        QAction *a = pmReferencesFilter->addAction(QString::fromUtf8(refItems[i].second));
        a->setObjectName(QLatin1String(refItems[i].first));
        connect(a, &QAction::triggered, this, [this, i] { Guarded(this, [&] { SetReferenceChecks(i); }); });
    }
    grid->addWidget(label("la__references", QStringLiteral("Réferences"), gb__Filters), 4, 0, Qt::AlignTop);
    grid->addWidget(cklReferences, 4, 1, 1, 4);
    bb__ClearFilter = new QPushButton(QStringLiteral("Effacer filtre"), gb__Filters);
    bb__ClearFilter->setObjectName(QStringLiteral("bb__ClearFilter"));
    grid->addWidget(bb__ClearFilter, 5, 4);
    leftLayout->addWidget(gb__Filters);

    vtMaterials = new TConstructionsView(left);
    vtMaterials->setObjectName(QStringLiteral("vtMaterials"));
    vtMaterials->setModel(FModel);
    vtMaterials->header()->setSectionsClickable(true);
    vtMaterials->header()->setSortIndicatorShown(true);
    vtMaterials->setContextMenuPolicy(Qt::CustomContextMenu);
    vtMaterials->setColumnWidth(ccName, 300);
    for (int c = ccThick; c < ccColumnCount; ++c)
        vtMaterials->setColumnWidth(c, 72);
    leftLayout->addWidget(vtMaterials, 1);

    gb__OptionforPird = new QGroupBox(QStringLiteral("Options choisis pour le calcul"), left);
    gb__OptionforPird->setObjectName(QStringLiteral("gb__OptionforPird"));
    auto *optLayout = new QVBoxLayout(gb__OptionforPird);
    laOpts = new QLabel(gb__OptionforPird);
    laOpts->setObjectName(QStringLiteral("laOpts"));
    laOpts->setWordWrap(true);
    optLayout->addWidget(laOpts);
    // The group box has no double-click signal, so eventFilter catches the event and opens the
    // calculation options.
    gb__OptionforPird->installEventFilter(this);
    leftLayout->addWidget(gb__OptionforPird);

    // ---- right: the construction or the catalogue pages ----
    pcInfo = new QStackedWidget(splitter);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    tsConstruction = new QWidget(pcInfo);
    tsConstruction->setObjectName(QStringLiteral("tsConstruction"));
    auto *consLayout = new QVBoxLayout(tsConstruction);
    auto *paConsTop = new QWidget(tsConstruction);
    paConsTop->setObjectName(QStringLiteral("paConsTop"));
    auto *topLayout = new QHBoxLayout(paConsTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(label("la__Interior", QStringLiteral("Interieur"), paConsTop));
    topLayout->addStretch(1);
    topLayout->addWidget(label("la__Exterior", QStringLiteral("Exterieur"), paConsTop));
    consLayout->addWidget(paConsTop);
    pbDraw = new TConsDrawBox(this, tsConstruction);
    pbDraw->setObjectName(QStringLiteral("pbDraw"));
    consLayout->addWidget(pbDraw, 3);
    vtConstruction = new QTreeWidget(tsConstruction);
    vtConstruction->setObjectName(QStringLiteral("vtConstruction"));
    vtConstruction->setColumnCount(3);
    // The view does not take ownership of a delegate; making the tree its parent is what gets it
    // deleted.
    vtConstruction->setItemDelegate(new TSwatchDelegate(vtConstruction));
    vtConstruction->setColumnWidth(0, 300);
    consLayout->addWidget(vtConstruction, 2);
    pcInfo->addWidget(tsConstruction);
    // Must run before the next line, which adds the catalogue page to the stack.
    BuildCataloguePage();
    pcInfo->addWidget(tsBTK);
    // The panel stays hidden until FocusChanged finds a focused entry to show in it.
    pcInfo->setVisible(false);
    pcInfo->setMinimumWidth(400);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // ---- bottom ----
    auto *bottom = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, push buttons are auto-default unless told otherwise, and Return typed in
        // the name filter would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    bb__AddNewConstruction = button("bb__AddNewConstruction", QStringLiteral("Nouvelle construction"));
    bb__EditConstruction = button("bb__EditConstruction", QStringLiteral("&Modifier construction"));
    bb__DeleteConstruction = button("bb__DeleteConstruction", QStringLiteral("&Supprimer construction"));
    bbPrint = button("bbPrint__Print", QStringLiteral("Imprimer"));
    bb__Cancel = button("bb__Cancel", QStringLiteral("&Annuler"));
    bb__Ok = button("bb__Ok", QStringLiteral("&Ok"));
    bb__close = button("bb__close", QStringLiteral("&Fermer"));
    bottom->addWidget(bb__AddNewConstruction);
    bottom->addWidget(bb__EditConstruction);
    bottom->addWidget(bb__DeleteConstruction);
    bottom->addStretch(1);
    bottom->addWidget(bbPrint);
    bottom->addSpacing(8);
    bottom->addWidget(bb__Cancel);
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__close);
    main->addLayout(bottom);
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    main->addWidget(sbStatus);

    BuildMenus(mmMain);
}

// Each command is one QAction shared by the menu bar, the list's popup menu and, through
// ConnectControls, the bottom buttons. Enabling or disabling the action in FocusChanged is
// therefore enough to update all the places that offer it.
void TfmMaterialsDBSearch::BuildMenus(QMenuBar *bar)
{
    auto action = [this](const char *name, const QString &text, const QString &hint = QString()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        // Without a hint the tooltip is left unset, and QAction then derives it from its text.
        if (!hint.isEmpty())
            a->setToolTip(hint);
        return a;
    };
    ac__ConstructionAdd = action("ac__ConstructionAdd", QStringLiteral("&Ajouter"));
    ac__ConstructionEdit = action("ac__ConstructionEdit", QStringLiteral("&Modifier"));
    ac__ConstructionCopy = action("ac__ConstructionCopy", QStringLiteral("&Dupliquer"));
    ac__ConstructionDelete = action("ac__ConstructionDelete", QStringLiteral("&Supprimer"));
    ac__ConstructionImport = action("ac__ConstructionImport", QStringLiteral("Importer..."),
                                    QStringLiteral("Importer des constructions d'un fichier d'échange"));
    ac__ConstructionExport = action("ac__ConstructionExport", QStringLiteral("&Exporter..."),
                                    QStringLiteral("Exporter la construction dans un fichier d'échange"));
    me__ImportLignumConstruction =
        action("me__ImportLignumConstruction", QStringLiteral("Importer une construction Lignum"));
    ac__EditMaterials = action("ac__EditMaterials", QStringLiteral("&Edition des matériaux..."));
    ac__UpdateMaterials = action("ac__UpdateMaterials", QStringLiteral("Mise à jour des materiaux..."));
    ac__UpdateAllImages =
        action("ac__UpdateAllImages", QStringLiteral("Télécharger les images des catalogues..."));
    ac__CalcOptions = action("ac__CalcOptions", QStringLiteral("Options de calculs..."));
    ac__ProxyParams = action("ac__ProxyParams", QStringLiteral("Paramètres proxy..."));
    acFile__print = action("acFile__print", QStringLiteral("&Imprimer"));
    ac__BrowserClose = action("ac__BrowserClose", QStringLiteral("&Fermer"));
    // Nothing is focused yet; FocusChanged enables the export once a construction is.
    ac__ConstructionExport->setEnabled(false);

    mm__Constructions = bar->addMenu(QStringLiteral("&Constructions"));
    mm__Constructions->setObjectName(QStringLiteral("mm__Constructions"));
    mm__Constructions->addAction(ac__ConstructionAdd);
    mm__Constructions->addAction(ac__ConstructionEdit);
    mm__Constructions->addAction(ac__ConstructionDelete);
    QMenu *delCons = mm__Constructions->addMenu(QStringLiteral("Supprimer les constructions..."));
    delCons->setObjectName(QStringLiteral("me__DeleteConstructions"));
    // The libraries' names, in the user's language.
    meDelConsProject = delCons->addAction(QStringLiteral("Project"));
    meDelConsProject->setObjectName(QStringLiteral("meDelConsProject__LibraryProjects"));
    meDelConsCustom = delCons->addAction(QStringLiteral("Cutom"));
    meDelConsCustom->setObjectName(QStringLiteral("meDelConsCustom__LibraryCustom"));
    meDelConsgbXML = delCons->addAction(QStringLiteral("BIM/BEM"));
    meDelConsgbXML->setObjectName(QStringLiteral("meDelConsgbXML"));
    mm__Constructions->addSeparator();
    mm__Constructions->addAction(ac__ConstructionImport);
    mm__Constructions->addAction(ac__ConstructionExport);
    mm__Constructions->addAction(me__ImportLignumConstruction);
    mm__Constructions->addSeparator();
    mm__Constructions->addAction(acFile__print);
    mm__Constructions->addAction(ac__BrowserClose);

    mm__Materials = bar->addMenu(QStringLiteral("&Matériaux"));
    mm__Materials->setObjectName(QStringLiteral("mm__Materials"));
    mm__Materials->addAction(ac__EditMaterials);
    me__DeleteAllMatProject =
        mm__Materials->addAction(QStringLiteral("Supprimer tous les matériaux \"Project\""));
    me__DeleteAllMatProject->setObjectName(QStringLiteral("me__DeleteAllMatProject"));
    me__DeleteAllMatCustom =
        mm__Materials->addAction(QStringLiteral("Supprimer tous les matériaux \"Custom\""));
    me__DeleteAllMatCustom->setObjectName(QStringLiteral("me__DeleteAllMatCustom"));
    me__DeleteAllMatGbXML =
        mm__Materials->addAction(QStringLiteral("Supprimer tous les matériaux \"BIM/BEM\""));
    me__DeleteAllMatGbXML->setObjectName(QStringLiteral("me__DeleteAllMatGbXML"));

    mm__Options = bar->addMenu(QStringLiteral("&Options"));
    mm__Options->setObjectName(QStringLiteral("mm__Options"));
    mm__Options->addAction(ac__UpdateMaterials);
    mm__Options->addAction(ac__UpdateAllImages);
    mm__Options->addAction(ac__CalcOptions);
    mm__Options->addAction(ac__ProxyParams);

    // The BIM/BEM libraries are not emptied from here.
    me__DeleteAllMatGbXML->setVisible(false);
    meDelConsgbXML->setVisible(false);

    pmMaterials = new QMenu(this);
    pmMaterials->setObjectName(QStringLiteral("pmMaterials"));
    pmMaterials->addAction(ac__ConstructionEdit);
    pmMaterials->addAction(ac__ConstructionCopy);
    pmMaterials->addAction(ac__ConstructionDelete);
    pmMaterials->addAction(acFile__print);
    pmMaterials->addAction(ac__ConstructionExport);
}

// Links the controls to the methods once, after BuildForm has made them all and the form has been
// translated. Signals from the filter controls all end in ApplyFilter, which ignores them while
// either loading flag is set.
void TfmMaterialsDBSearch::ConnectControls()
{
    // Wraps a function into a slot that runs through Guarded. The slot takes no parameters, so it
    // fits signals with arguments too: Qt drops those the slot does not accept. The function is
    // copied into the slot and outlives this method.
    auto guarded = [this](auto fn) { return [this, fn] { Guarded(this, fn); }; };
    auto filter = [this] { Guarded(this, [&] { ApplyFilter(-1); }); };
    connect(edFind, &QLineEdit::textChanged, this, filter);
    connect(cbCountries, &QComboBox::currentIndexChanged, this, filter);
    connect(cb__MatDBKindsList, &QComboBox::currentIndexChanged, this, filter);
    // The caption follows every change of the checks or of their names,
    // those the stored filter sets when the browser opens included.
    connect(cb__MatDBTypesList->model(), &QAbstractItemModel::dataChanged, this,
            [this] { UpdateTypesCaption(); });
    connect(cb__MatDBTypesList->model(), &QAbstractItemModel::dataChanged, this, filter);
    connect(cklReferences, &QListWidget::itemChanged, this, filter);
    auto thick = [this] {
        if (!FLoadingFilter)
            Guarded(this, [&] { ApplyFilter(-1); });
    };
    connect(seThickMin, &QDoubleSpinBox::valueChanged, this, thick);
    connect(seThickMax, &QDoubleSpinBox::valueChanged, this, thick);
    connect(bb__ClearFilter, &QPushButton::clicked, this, guarded([this] { ClearFilter(); }));
    connect(cklReferences, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        pmReferencesFilter->popup(cklReferences->viewport()->mapToGlobal(pos));
    });

    connect(vtMaterials->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Guarded(this, [&] { FocusChanged(); }); });
    connect(vtMaterials, &QAbstractItemView::doubleClicked, this, guarded([this] { ListDoubleClicked(); }));
    // The model decides both the column and the direction of the sort, so the indicator is set
    // from its answer after the click. The view's own sorting is not used, and the repaint shows
    // the reordered rows.
    connect(vtMaterials->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        FModel->HeaderClicked(column);
        vtMaterials->header()->setSortIndicator(column, FModel->SortOrder());
        vtMaterials->viewport()->update();
    });
    // No popup menu in the mode that only picks a construction, in line with the menus FormShow
    // hides there, since its commands change the database.
    connect(vtMaterials, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FFormMode != TMatDBFormMode::fmSearchConstructionMode)
            pmMaterials->popup(vtMaterials->viewport()->mapToGlobal(pos));
    });
    connect(vtConstruction, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FFormMode == TMatDBFormMode::fmEditMode)
            Guarded(this, [&] { ConstructionEdit(); });
    });

    connect(bb__Ok, &QPushButton::clicked, this, guarded([this] { OkClick(); }));
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ac__BrowserClose, &QAction::triggered, this, &QDialog::accept);
    // The buttons trigger the actions rather than the methods, so a click does nothing while the
    // action is disabled and menu and button share one path.
    connect(bb__AddNewConstruction, &QPushButton::clicked, ac__ConstructionAdd, &QAction::trigger);
    connect(bb__EditConstruction, &QPushButton::clicked, ac__ConstructionEdit, &QAction::trigger);
    connect(bb__DeleteConstruction, &QPushButton::clicked, ac__ConstructionDelete, &QAction::trigger);
    connect(bbPrint, &QPushButton::clicked, acFile__print, &QAction::trigger);
    // Makes a button follow the enabled state of its action. The signal reports only later
    // changes, so the state is also copied once at the start.
    auto follow = [](QAction *a, QPushButton *b) {
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        b->setEnabled(a->isEnabled());
    };
    follow(ac__ConstructionEdit, bb__EditConstruction);
    follow(ac__ConstructionDelete, bb__DeleteConstruction);
    follow(acFile__print, bbPrint);

    connect(ac__ConstructionAdd, &QAction::triggered, this, guarded([this] { ConstructionAdd(); }));
    connect(ac__ConstructionEdit, &QAction::triggered, this, guarded([this] { ConstructionEdit(); }));
    connect(ac__ConstructionCopy, &QAction::triggered, this, guarded([this] { ConstructionCopy(); }));
    connect(ac__ConstructionDelete, &QAction::triggered, this, guarded([this] { ConstructionDelete(); }));
    connect(ac__ConstructionExport, &QAction::triggered, this, guarded([this] {
                if (OnConstructionExport)
                    OnConstructionExport(*this);
            }));
    connect(ac__ConstructionImport, &QAction::triggered, this, guarded([this] {
                if (OnConstructionImport)
                    OnConstructionImport(*this);
            }));
    connect(ac__EditMaterials, &QAction::triggered, this, guarded([this] { EditMaterials(); }));
    connect(ac__UpdateMaterials, &QAction::triggered, this, guarded([this] { UpdateMaterials(); }));
    connect(ac__UpdateAllImages, &QAction::triggered, this, guarded([this] { UpdateAllImages(); }));
    connect(ac__CalcOptions, &QAction::triggered, this, guarded([this] { CalcOptionsExecute(); }));
    connect(ac__ProxyParams, &QAction::triggered, this, guarded([this] { ProxyParamsExecute(); }));
    connect(acFile__print, &QAction::triggered, this, guarded([this] { Print(); }));
    // The tag tells DeleteAllMatOrCons what to empty: 0 to 2 are materials and 3 to 5
    // constructions, each time in the order BIM/BEM, project, custom. For example, "Custom"
    // materials are tag 2 and custom constructions tag 5.
    const std::pair<QAction *, int> deletes[] = {{me__DeleteAllMatGbXML, 0},  {me__DeleteAllMatProject, 1},
                                                 {me__DeleteAllMatCustom, 2}, {meDelConsgbXML, 3},
                                                 {meDelConsProject, 4},       {meDelConsCustom, 5}};
    for (const auto &[a, tag] : deletes)
        connect(a, &QAction::triggered, this,
                [this, t = tag] { Guarded(this, [&] { DeleteAllMatOrCons(t); }); });

    connect(pc__btk, &QTabWidget::currentChanged, this,
            [this] { FLastpcActivePage = pc__btk->currentWidget(); });
    connect(bb__DownloadImage, &QPushButton::clicked, this, guarded([this] { DownloadImage(); }));
    connect(lvBTKLinks, &QTreeWidget::itemSelectionChanged, this, guarded([this] { LinkSelected(); }));
    connect(lvBTKLinks, &QTreeWidget::itemDoubleClicked, this, guarded([this] { LinkDoubleClicked(); }));
    // The signal also comes with a null item, for instance when the tree is cleared, and the
    // detail text must then go too. A row without a caption shows its value alone, without a
    // leading colon.
    connect(vtBTKDetails, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item) {
            meBTKDetail->clear();
            return;
        }
        const QString caption = item->text(0);
        const QString value = item->text(1);
        meBTKDetail->setPlainText(caption.isEmpty() ? value : caption + QStringLiteral(": ") + value);
    });
}

// Reacts to double-clicks on two widgets that offer no signal for it: the options box and the
// catalogue image. The event is not consumed but passed on to QDialog, so the normal handling
// still takes place.
bool TfmMaterialsDBSearch::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (object == gb__OptionforPird)
            Guarded(this, [&] { CalcOptionsExecute(); });
        else if (object == imBTK)
            Guarded(this, [&] { ImageDoubleClicked(); });
    }
    return QDialog::eventFilter(object, event);
}

// Looks the action up by object name among the dialog's descendants; nullptr when there is none by
// that name. Renaming an action in BuildMenus breaks its callers without a compile error.
QAction *TfmMaterialsDBSearch::Action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QPushButton *TfmMaterialsDBSearch::Button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// ---- showing ----------------------------------------------------------------------------------

void TfmMaterialsDBSearch::showEvent(QShowEvent *event)
{
    // A dialog can be shown more than once, but it is placed and loaded only the first time;
    // FormShow sets FShown for that.
    QDialog::showEvent(event);
    if (FShown)
        return;
    // Within the screen's work area, its frame included.
    if (const QScreen *screen = this->screen()) {
        // The size is reduced first, because the frame's geometry used for the position depends on
        // it.
        resize(SizeWithinScreen(this, size()));
        const QRect area = screen->availableGeometry();
        const QRect g = frameGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. On a work area from 0 to 1919 a
        // frame 1200 wide may start at 720 at most, so one at 900 is moved to 720. A frame wider
        // than the area would give an upper bound below the lower one, which std::clamp does not
        // allow; std::max then puts it at the left edge.
        move(std::clamp(g.left(), area.left(), std::max(area.left(), area.right() + 1 - g.width())),
             std::clamp(g.top(), area.top(), std::max(area.top(), area.bottom() + 1 - g.height())));
    }
    Guarded(this, [&] { FormShow(); });
}

// Does the work of the first show in a fixed order: controls by mode, options, list, stored
// filter, then selection. The list must come before the filter, because the filter's countries and
// companies refer to entries the list puts into the controls.
void TfmMaterialsDBSearch::FormShow()
{
    if (FShown)
        return;
    FShown = true;
    // While this is set, ApplyFilter and FilterFromText return at once, so filling the controls
    // cannot filter a half-built list or overwrite the stored filter. The scope guard below clears
    // it even when FillList throws.
    FLoading = true;
    const bool edit = FFormMode == TMatDBFormMode::fmEditMode;
    const bool consOnly = FFormMode == TMatDBFormMode::fmSearchConstructionMode;
    me__ImportLignumConstruction->setVisible(MaterialBrowserHost().DevVersion());
    bb__Ok->setVisible(!edit);
    bb__Cancel->setVisible(!edit);
    bb__close->setVisible(edit);
    ac__BrowserClose->setVisible(edit);
    ac__UpdateMaterials->setVisible(edit);
    mm__Constructions->menuAction()->setVisible(!consOnly);
    mm__Materials->menuAction()->setVisible(!consOnly);
    mm__Options->menuAction()->setVisible(!consOnly);
    la__MatDBMaterialsTypes->setVisible(!consOnly);
    cb__MatDBTypesList->setVisible(!consOnly);
    me__DeleteAllMatGbXML->setVisible(false);
    meDelConsgbXML->setVisible(false);
    TranslateColumns();

    // Options without meteo are those of the constructor or of a caller who had none. They are
    // completed before FillList, which needs them to compute the rows.
    if (!FCalcOptions.meteo)
        FCalcOptions = ConstructionsBrowserHost().DefaultCalcOptions();
    int node = -1;
    {
        auto clear = qScopeGuard([this] { FLoading = false; });
        node = FillList(false);
        UpdateStatus();
    }
    // With no preselected entry the first row takes the focus, provided there is one.
    if (node < 0 && FModel->RowCount() > 0)
        node = 0;
    // From here on the filter is live. The stored text is first put into the controls, which by
    // itself filters nothing, and ApplyFilter then runs once for all of them.
    FLoadingFilter = false;
    FilterFromText(FInitialFilterAsString);
    // The record is copied because filtering can move or remove rows, after which neither the row
    // number nor the pointer can be relied on. The pointer is afterwards only tested for null, and
    // the entry is found again through the copy.
    const TMatDBRec *rec = FModel->RecAt(node);
    const TMatDBRec kept = rec ? *rec : TMatDBRec();
    if (ApplyFilter(node))
        node = FModel->RowCount() > 0 ? 0 : -1;
    else if (rec)
        node = FModel->IndexOf(kept);
    SelectRow(node);
    UpdateCalcOptionsLabel();
    vtMaterials->setFocus();
}

// Sets the texts that are composed at run time and so cannot be translated control by control. It
// also runs in the constructor, before any list exists; the focused entry is refreshed only once
// the dialog has been shown, so that its layer names follow the language.
void TfmMaterialsDBSearch::AfterTranslate(int)
{
    TranslateColumns();
    meThickLim[0]->setText(Tr(QStringLiteral("NoFilter"), QStringLiteral("Sans filtre")));
    const QString upTo = Tr(QStringLiteral("upToVal"), QStringLiteral("jusqu'à %n%"));
    const QString between = Tr(QStringLiteral("BetweenVal"), QStringLiteral("entre %n1% et %n2%"));
    const QString greater = Tr(QStringLiteral("GreaterThanVal"), QStringLiteral("Supérieur ou égale à %n%"));
    meThickLim[1]->setText(ReplaceFirst(upTo, QStringLiteral("%n%"), QStringLiteral("100 mm")));
    // The two marks are replaced one after the other, from the inside out: "entre %n1% et %n2%"
    // becomes "entre 100 mm et %n2%" and then "entre 100 mm et 200 mm". A translation may put the
    // marks in either order.
    meThickLim[2]->setText(
        ReplaceFirst(ReplaceFirst(between, QStringLiteral("%n1%"), QStringLiteral("100 mm")),
                     QStringLiteral("%n2%"), QStringLiteral("200 mm")));
    meThickLim[3]->setText(
        ReplaceFirst(ReplaceFirst(between, QStringLiteral("%n1%"), QStringLiteral("200 mm")),
                     QStringLiteral("%n2%"), QStringLiteral("300 mm")));
    meThickLim[4]->setText(ReplaceFirst(greater, QStringLiteral("%n%"), QStringLiteral("300 mm")));
    if (FShown)
        FocusChanged();
    UpdateCalcOptionsLabel();
}

void TfmMaterialsDBSearch::TranslateColumns()
{
    // The texts are given in the order of the model's columns, so a new column needs its text at
    // the same place here.
    FModel->SetHeaderTexts(
        {TrNM(QStringLiteral("fld_construction"), QStringLiteral("construction")),
         TrNM(QStringLiteral("fld_thick"), QStringLiteral("épaisseur")) + QStringLiteral(" [mm]"),
         TrNM(QStringLiteral("fld_U_value_with"), QStringLiteral("U avec pont thermique")),
         QStringLiteral("CM ") + QString::number(10) + QStringLiteral(" cm"),
         QStringLiteral("CM ") + QString::number(3) + QStringLiteral(" cm"),
         TrNM(QStringLiteral("fld_Country"), QStringLiteral("pays")),
         TrNM(QStringLiteral("fld_Reference"), QStringLiteral("Référence")),
         TrNM(QStringLiteral("fld_LCIAReady"), QStringLiteral("LCA ok"))});
    vtConstruction->setHeaderLabels(
        {TrNM(QStringLiteral("fld_matName"), QStringLiteral("section")),
         TrNM(QStringLiteral("fld_Thickness"), QStringLiteral("Epaisseur")),
         TrNM(QStringLiteral("fld_Conductivity"), QStringLiteral("Conductivité"))});
    lvBTKLinks->setHeaderLabels({TrNM(QStringLiteral("BTK_LinkTitle"), QStringLiteral("Titre")),
                                 TrNM(QStringLiteral("BTK_LinkSize"), QStringLiteral("Taille [kb]")),
                                 TrNM(QStringLiteral("BTK_LinkAddress"), QStringLiteral("Adresse"))});
    vtBTKDetails->setHeaderLabels({TrNM(QStringLiteral("BTK_DetailCaption"), QStringLiteral("Propriété")),
                                   TrNM(QStringLiteral("BTK_DetailValue"), QStringLiteral("Valeur"))});
    // The first entry stands for no country filter. Only its text is renewed, with signals
    // blocked, so a change of language does not look like a new choice; before the list is filled
    // there is no entry to rename.
    if (cbCountries->count() > 0) {
        const QSignalBlocker block(cbCountries);
        cbCountries->setItemText(0, Tr(QStringLiteral("noFilter"), QStringLiteral("(pas de filtre)")));
    }
}

void TfmMaterialsDBSearch::UpdateCalcOptionsLabel()
{
    laOpts->setText(CalcOptionsNormText(FCalcOptions));
    vtMaterials->viewport()->update();
}

void TfmMaterialsDBSearch::UpdateStatus()
{
    sbStatus->showMessage(QString::number(FModel->RowCount()) +
                          Tr(QStringLiteral("Elements"), QStringLiteral("Elements")));
}

QString TfmMaterialsDBSearch::StatusText() const
{
    return sbStatus->currentMessage();
}

// ---- the list ---------------------------------------------------------------------------------

int TfmMaterialsDBSearch::FillList(bool keepCountries)
{
    // Clearing and filling the controls below emits change signals, and with this flag up the
    // filter ignores them. The former value is restored rather than false, because during the
    // first show the caller may still want the filter quiet.
    const bool wasLoading = FLoadingFilter;
    FLoadingFilter = true;
    auto restore = qScopeGuard([&] { FLoadingFilter = wasLoading; });
    // Reset before the test for a list, so that no earlier entry stays behind when there is
    // nothing to show.
    FSelMatDB = nullptr;
    if (!keepCountries)
        cbCountries->clear();
    TMaterialList *list = List();
    if (!list) {
        FModel->Clear();
        return -1;
    }
    TConstructionRows rows =
        BuildConstructionRows(*list, FFormMode, FConsOrVariationId, FCalcOptions, ActiveMaterialLanguage());
    FSelMatDB = rows.SelMatDB;
    QStringList have;
    // Collects the countries already offered. With keepCountries the first entry is skipped, since
    // it is the "no filter" text and not a country; otherwise the box has just been cleared and
    // the loop does nothing.
    for (int i = keepCountries ? 1 : 0; i < cbCountries->count(); ++i)
        have << cbCountries->itemText(i);
    for (const QString &c : rows.Countries)
        if (!have.contains(c)) {
            have << c;
            if (keepCountries)
                cbCountries->addItem(c);
        }
    // A fresh box gets the "no filter" entry first and the sorted countries below it. With
    // keepCountries new countries were appended at the end instead, which leaves the positions and
    // the user's choice as they were.
    if (!keepCountries) {
        std::sort(have.begin(), have.end());
        cbCountries->addItem(Tr(QStringLiteral("noFilter"), QStringLiteral("(pas de filtre)")));
        cbCountries->addItems(have);
        cbCountries->setCurrentIndex(0);
    }
    // The companies are sorted only when the list is built anew, so a later addition does not move
    // rows the user already knows.
    if (AddMissingReferences(*cklReferences, rows.References) && !keepCountries)
        cklReferences->sortItems();
    // Copied before the rows are moved into the model, which leaves the vector unusable. The model
    // may order its rows differently, so the answer is looked up there and is not the index in the
    // built rows.
    const TMatDBRec presel = rows.Preselected >= 0 ? rows.Rows[size_t(rows.Preselected)] : TMatDBRec();
    FModel->SetRows(std::move(rows.Rows));
    return presel.mat ? FModel->IndexOf(presel) : -1;
}

// Rebuilds the rows from the material list after a change, while keeping the filter controls, the
// sort and, where it still exists, the focused entry. New countries and companies are only added;
// the existing choices stay.
void TfmMaterialsDBSearch::RefreshList()
{
    TMaterialList *list = List();
    if (!list)
        return;
    // The pointer refers to a row of the model and would not survive the replacement of the rows,
    // so the record is copied first.
    const TMatDBRec *focused = FocusedRec();
    const TMatDBRec keep = focused ? *focused : TMatDBRec();
    // The filter is undone before the rows are replaced and applied again at the end, so rows it
    // had set aside take part in the refresh.
    FModel->RestoreHiddenRows();
    TConstructionRows rows =
        BuildConstructionRows(*list, FFormMode, QString(), FCalcOptions, ActiveMaterialLanguage());
    // Rows of the same entry, library, country and variation are refilled in
    // place; rows of entries that are gone go.
    FModel->SetRows(std::move(rows.Rows));
    for (const QString &c : rows.Countries)
        if (cbCountries->findText(c) < 0)
            cbCountries->addItem(c);
    {
        // The new companies come in checked, which would emit itemChanged for each of them and
        // start the filter early; ApplyFilter below covers them all at once.
        const QSignalBlocker block(cklReferences);
        AddMissingReferences(*cklReferences, rows.References);
    }
    ApplyFilter(-1);
    SelectRow(keep.mat ? FModel->IndexOf(keep) : -1);
}

// Recomputes the values of the construction rows after a change of the calculation options,
// without rebuilding the list from the materials. Other rows do not take part and keep their
// values. The row's identity (entry, variation, country, library) is passed unchanged to FillRow,
// which is why the focused row can be found again.
void TfmMaterialsDBSearch::RecalcConstructionRows()
{
    TMaterialList *list = List();
    const QString lang = ActiveMaterialLanguage();
    for (int i = 0; i < FModel->RowCount(); ++i) {
        // A copy, since SetRow below overwrites the very row this reads from.
        const TMatDBRec rec = *FModel->RecAt(i);
        if (!rec.IsConstruction())
            continue;
        TMatDBRec fresh;
        FillRow(fresh, rec.mat, rec.varId, rec.country, rec.listId, FCalcOptions, list, lang);
        FModel->SetRow(i, fresh);
    }
    // The rows set aside are recomputed when they come back.
    const TMatDBRec *focused = FocusedRec();
    const TMatDBRec keep = focused ? *focused : TMatDBRec();
    // Shown and hidden rows are merged into one list, the hidden constructions recomputed on the
    // way, and the filter then divides them again. This also matters for correctness: a new
    // thickness or value can change on which side of the filter a row falls.
    std::vector<TMatDBRec> all(FModel->Rows());
    for (const TMatDBRec &h : FModel->HiddenNodes()) {
        TMatDBRec fresh = h;
        if (h.IsConstruction())
            FillRow(fresh, h.mat, h.varId, h.country, h.listId, FCalcOptions, list, lang);
        all.push_back(fresh);
    }
    FModel->SetRows(std::move(all));
    ApplyFilter(-1);
    SelectRow(keep.mat ? FModel->IndexOf(keep) : -1);
}

// ---- filter -----------------------------------------------------------------------------------

TConstructionFilterState TfmMaterialsDBSearch::FilterState() const
{
    // Takes a snapshot of all filter controls. Companies and countries are recorded with their
    // names and not just by position, so the state can be written as text and matched against
    // lists filled later.
    TConstructionFilterState s;
    s.Name = edFind->text();
    s.ThickMin = seThickMin->value();
    s.ThickMax = seThickMax->value();
    auto *types = static_cast<QStandardItemModel *>(cb__MatDBTypesList->model());
    s.TypeConstructions = types->item(0)->checkState() == Qt::Checked;
    s.TypeCatalogues = types->item(1)->checkState() == Qt::Checked;
    s.KindIndex = cb__MatDBKindsList->currentIndex();
    for (int i = 0; i < cklReferences->count(); ++i)
        s.References << TCheckEntry{ItemCompany(*cklReferences->item(i)),
                                    cklReferences->item(i)->checkState() == Qt::Checked};
    for (int i = 0; i < cbCountries->count(); ++i)
        s.Countries << cbCountries->itemText(i);
    // An empty combo box answers -1 as its current index; that counts as 0, the "no filter" entry.
    s.CountryIndex = std::max(0, cbCountries->currentIndex());
    return s;
}

// Writes a state into the controls without filtering. Each setter emits its change signal, and
// without the flag the filter would run, and be stored, with some controls new and others still
// old. The caller runs ApplyFilter when it is done. Companies are matched by position, so the
// state must come from FilterState of the same list.
void TfmMaterialsDBSearch::SetControlsFromState(const TConstructionFilterState &s)
{
    const bool was = FLoadingFilter;
    FLoadingFilter = true;
    auto restore = qScopeGuard([&] { FLoadingFilter = was; });
    edFind->setText(s.Name);
    seThickMin->setValue(s.ThickMin);
    seThickMax->setValue(s.ThickMax);
    auto *types = static_cast<QStandardItemModel *>(cb__MatDBTypesList->model());
    types->item(0)->setCheckState(s.TypeConstructions ? Qt::Checked : Qt::Unchecked);
    types->item(1)->setCheckState(s.TypeCatalogues ? Qt::Checked : Qt::Unchecked);
    cb__MatDBKindsList->setCurrentIndex(s.KindIndex);
    for (int i = 0; i < cklReferences->count() && i < s.References.size(); ++i)
        cklReferences->item(i)->setCheckState(s.References[i].Checked ? Qt::Checked : Qt::Unchecked);
    cbCountries->setCurrentIndex(s.CountryIndex);
}

// Hooked to each change of the types' model and not held back by the loading flags, so the caption
// stays right even while a stored filter is being set.
void TfmMaterialsDBSearch::UpdateTypesCaption()
{
    QStringList names;
    for (int i = 0; i < cb__MatDBTypesList->count(); ++i)
        names << cb__MatDBTypesList->itemText(i);
    cb__MatDBTypesList->SetCaption(::TypesCaption(FilterState(), names));
}

// Only sets the controls; the caller must follow with ApplyFilter for the rows to change. Does
// nothing while either loading flag is up.
void TfmMaterialsDBSearch::FilterFromText(const QString &text)
{
    if (FLoading || FLoadingFilter)
        return;
    // The text is read into a copy of the present state, which gives the parser the companies and
    // countries the controls now hold.
    TConstructionFilterState s = FilterState();
    ::FilterFromText(text, s);
    SetControlsFromState(s);
}

QString TfmMaterialsDBSearch::FilterToText() const
{
    return ::FilterToText(FilterState());
}

void TfmMaterialsDBSearch::StoreFilter()
{
    MaterialBrowserHost().SetConfString(FilterOption, FilterToText(), ConfigSection);
}

// Applies the controls to the rows, stores the filter, and keeps the focus on the same entry where
// that is possible. The row passed on is the one the model's answer refers to; callers with no
// such row pass -1. While something is loading it answers false and leaves rows and stored filter
// alone.
bool TfmMaterialsDBSearch::ApplyFilter(int row)
{
    if (FLoading || FLoadingFilter)
        return false;
    // The focused record is copied because the model rearranges its rows, and afterwards it is
    // looked up by content instead of by row number.
    const TMatDBRec *focused = FocusedRec();
    const TMatDBRec keep = focused ? *focused : TMatDBRec();
    const TConstructionFilter filter =
        ConstructionFilterOf(FilterState(), FSelMatDB, FFormMode != TMatDBFormMode::fmSearchConstructionMode);
    const bool hidden = FModel->ApplyFilter(filter, row);
    StoreFilter();
    UpdateStatus();
    // The focused row may have gone with the filter: the panel and the
    // commands then show that nothing is focused.
    const int again = keep.mat ? FModel->IndexOf(keep) : -1;
    // The second condition covers an entry that was filtered out when the view has already dropped
    // its current index: both numbers are then -1 and look equal, yet the panel and the commands
    // still belong to the vanished entry and must be reset.
    if (again != FocusedRow() || (keep.mat && again < 0))
        SelectRow(again);
    return hidden;
}

void TfmMaterialsDBSearch::ClearFilter()
{
    if (FLoadingFilter)
        return;
    FilterFromText(QString());
    ApplyFilter(-1);
}

// Puts the limits of the preset with this tag into both spin boxes and filters once. A tag that no
// preset has leaves the limits alone.
void TfmMaterialsDBSearch::ApplyThicknessPreset(int tag)
{
    if (FLoadingFilter)
        return;
    for (const TConsThicknessPreset &p : ConsThicknessPresets())
        if (p.Tag == tag) {
            // Without the flag the first setValue would already filter, with the new minimum and
            // the old maximum. The guard lives only in this block, so the flag is down again for
            // the ApplyFilter at the end. Resetting to false is right, since the method returns
            // early when the flag was up.
            FLoadingFilter = true;
            auto restore = qScopeGuard([this] { FLoadingFilter = false; });
            seThickMin->setValue(p.Min);
            seThickMax->setValue(p.Max);
        }
    ApplyFilter(-1);
}

void TfmMaterialsDBSearch::SetReferenceChecks(int mode)
{
    {
        // Signals are blocked so that changing many checks leads to one filter run, after the
        // block, and not to one per company.
        const QSignalBlocker block(cklReferences);
        for (int i = 0; i < cklReferences->count(); ++i) {
            QListWidgetItem *item = cklReferences->item(i);
            // Mode 0 unchecks, mode 2 checks, and mode 1 turns each check over: with A checked and
            // B not, inverting leaves only B checked.
            const bool checked = mode == 0 ? false : mode == 2 ? true : item->checkState() != Qt::Checked;
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    ApplyFilter(-1);
}

// ---- focus ------------------------------------------------------------------------------------

int TfmMaterialsDBSearch::FocusedRow() const
{
    const QModelIndex i = vtMaterials->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The record of the focused row, or nullptr when the view has no current row. The pointer leads
// into the model, so a caller that changes the rows must copy the record first.
const TMatDBRec *TfmMaterialsDBSearch::FocusedRec() const
{
    return FModel->RecAt(FocusedRow());
}

// The first row of an entry, -1 when it has none. An entry can have rows for several countries; an
// empty country accepts whichever comes first, and otherwise the names are compared with case
// ignored.
int TfmMaterialsDBSearch::RowOfEntry(const TBasicMaterialDB *entry, const QString &country) const
{
    for (int i = 0; i < FModel->RowCount(); ++i) {
        const TMatDBRec *r = FModel->RecAt(i);
        if (r->mat == entry && (country.isEmpty() || r->country.compare(country, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

// Makes a row current, or clears the focus for a row outside the list, which is how callers pass
// on an entry that was not found (-1).
void TfmMaterialsDBSearch::SelectRow(int row)
{
    if (row < 0 || row >= FModel->RowCount()) {
        vtMaterials->selectionModel()->clearSelection();
        vtMaterials->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        FocusChanged();
        return;
    }
    const QModelIndex index = FModel->index(row, 0);
    vtMaterials->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    vtMaterials->scrollTo(index);
    // The selection model reports a change only when the current index differs. The explicit call
    // also refreshes the panel when the same row is selected again with new contents; when both
    // happen, FocusChanged simply runs twice, which does no harm.
    FocusChanged();
}

void TfmMaterialsDBSearch::FocusRow(int row)
{
    SelectRow(row);
}

// Brings the info panel and the commands in line with the focused row. It starts by emptying the
// section tree, so nothing of the former entry remains, and sets every command for each case, so
// no state is carried over from the row before.
void TfmMaterialsDBSearch::FocusChanged()
{
    vtConstruction->clear();
    FNeedtoFillConstructionTree = false;
    const TMatDBRec *rec = FocusedRec();
    if (!rec || !rec->mat) {
        pcInfo->setVisible(false);
        for (QAction *a : {ac__ConstructionEdit, ac__ConstructionCopy, ac__ConstructionDelete,
                           ac__ConstructionExport, acFile__print})
            a->setEnabled(false);
        bb__Ok->setEnabled(false);
        return;
    }
    bb__Ok->setEnabled(true);
    acFile__print->setEnabled(true);
    if (rec->IsConstruction()) {
        const TMaterialList *list = List();
        const int origin = list ? list->FindMaterialDBOrigin(rec->mat->id, false) : -1;
        // Read-only entries can be edited only in a development version. Deleting follows another
        // rule: it depends on the library the entry comes from and is offered for the user's and
        // the project's libraries only.
        ac__ConstructionEdit->setEnabled(MaterialBrowserHost().DevVersion() || !rec->mat->readonly);
        ac__ConstructionCopy->setEnabled(true);
        ac__ConstructionExport->setEnabled(true);
        ac__ConstructionDelete->setEnabled(origin == int(TMaterialsOrigin::matorgUser) ||
                                           origin == int(TMaterialsOrigin::matorgProjects));
    } else {
        for (QAction *a :
             {ac__ConstructionEdit, ac__ConstructionCopy, ac__ConstructionDelete, ac__ConstructionExport})
            a->setEnabled(false);
    }
    if (rec->IsCatalogue()) {
        pcInfo->setCurrentWidget(tsBTK);
        ShowCatalogueInfo(*rec);
    } else {
        pcInfo->setCurrentWidget(tsConstruction);
        // The tree is not filled here but at the next paint of the drawing, which update()
        // requests. Moving quickly through the list thus costs no tree for rows that are never
        // painted.
        FNeedtoFillConstructionTree = true;
        pbDraw->update();
    }
    pcInfo->setVisible(true);
}

// ---- drawing and section tree -----------------------------------------------------------------

void TfmMaterialsDBSearch::DrawConstruction(QPainter &painter, int w, int h)
{
    // Cleared before anything else, so that a catalogue entry or no focus at all leaves a white
    // area and not the former drawing.
    TConstruction::ClearCanvas(painter, w, h, Qt::white);
    const TMatDBRec *rec = FocusedRec();
    if (!rec || !rec->IsConstruction())
        return;
    // The cast relies on IsConstruction having been checked just above. An entry without
    // construction data gives an empty text and not a null access.
    const TOMatdb_construction *c = static_cast<TConstructionMaterialDB *>(rec->mat)->construction();
    TConstruction construction(List(), c ? c->Construction : QString());
    construction.DrawTo(painter, w, h, true);
    // Done once per change of focus; later repaints, for example on resizing, find the flag down
    // and only draw.
    if (FNeedtoFillConstructionTree)
        FillConstructionTree();
}

void TfmMaterialsDBSearch::FillConstructionTree()
{
    // Lowered before the work and before the early return, so that a repaint in the meantime does
    // not fill the tree again.
    FNeedtoFillConstructionTree = false;
    vtConstruction->clear();
    const TMatDBRec *rec = FocusedRec();
    if (!rec || !rec->IsConstruction())
        return;
    const TOMatdb_construction *c = static_cast<TConstructionMaterialDB *>(rec->mat)->construction();
    TConstruction construction(List(), c ? c->Construction : QString());
    const TMatSections &sections = construction.MatSections();
    // The proportions are relative to each other and need not add up to 1, so each is divided by
    // their sum: proportions of 1 and 0.25 add up to 1.25 and are shown as 80.0 % and 20.0 %. A
    // sum of 0 shows every section as 0 instead of dividing by it.
    double sum = 0;
    for (const TMatSection &s : sections)
        sum += s.relativeProportion;
    for (int i = 0; i < sections.size(); ++i) {
        const double share = sum > 0 ? sections[i].relativeProportion / sum : 0;
        auto *node = new QTreeWidgetItem(vtConstruction);
        node->setText(0,
                      NumberedText(QStringLiteral("ConsTreeSection"), QStringLiteral("section %1"), i + 1) +
                          QStringLiteral(" (") + ConsPattern(QStringLiteral("#,##0.0"), share * 100) +
                          QStringLiteral(" %)"));
        node->setFirstColumnSpanned(true);
        for (const TMatLayer &layer : sections[i].layers) {
            auto *child = new QTreeWidgetItem(node);
            // TSwatchDelegate reads this pointer to draw the swatch. Section rows do not set it,
            // which is how the delegate tells them apart.
            child->setData(0, MaterialRole, QVariant::fromValue<void *>(layer.material));
            child->setText(0, layer.material ? layer.material->TranslatedName() : QString());
            // Thickness is held in metres and shown in centimetres here: 0.2 appears as 20.00. The
            // list's own thickness column is in millimetres.
            child->setText(1, ConsPattern(QStringLiteral("#,##0.00"), layer.Thickness * 100));
            child->setText(2, layer.material
                                  ? ConsPattern(QStringLiteral("#,##0.000"), layer.material->Conductivity())
                                  : QString());
        }
        node->setExpanded(true);
    }
}

// ---- OK and double-click ------------------------------------------------------------------

void TfmMaterialsDBSearch::OkClick()
{
    // Without a focused entry the dialog stays open and the earlier result is kept.
    const TMatDBRec *rec = FocusedRec();
    if (!rec || !rec->mat)
        return;
    FResultSelectedMat = rec->mat;
    bool metal = false;
    FConsOrVariationId = ConfirmedId(*rec, metal);
    // Only a catalogue entry says anything about metal cladding; for a construction the value
    // given to Prepare goes back unchanged.
    if (rec->IsCatalogue())
        FMetalCladding = metal;
    accept();
}

// A double-click means edit when managing the database and OK when choosing from it. Either way
// the state of the command or button is respected, so a read-only construction does not open by
// double-click. The drawing's double-click comes here as well.
void TfmMaterialsDBSearch::ListDoubleClicked()
{
    if (!FocusedRec())
        return;
    if (FFormMode == TMatDBFormMode::fmEditMode) {
        if (ac__ConstructionEdit->isEnabled())
            ConstructionEdit();
    } else if (bb__Ok->isEnabled()) {
        OkClick();
    }
}

// accept and reject both end here, so changes made to the database during the session are saved
// even when the choice itself is cancelled. The window is hidden first so that it does not stay on
// screen during the saving, and QDialog::done comes last because it ends exec.
void TfmMaterialsDBSearch::done(int r)
{
    hide();
    if (FAtLeastOneChange && List())
        Guarded(this, [&] { List()->SaveMaterialsDBList(); });
    QDialog::done(r);
}

// ---- entries ------------------------------------------------------------------------------

void ShowConstructionsDatabase(TPirdCalcOptions &options, QWidget *parent)
{
    TfmMaterialsDBSearch form(parent);
    form.Prepare(TMatDBFormMode::fmEditMode, options);
    form.exec();
    // The options changed in the dialog go back to the caller, unless they ended up marked
    // read-only. No accepted result is needed, since this mode offers only a close button.
    if (!form.CalcOptions().options.contains(TPirdcalcOptOpt::pirdOOpt_readonly))
        options = form.CalcOptions();
}

// Runs the full search and answers whether the user confirmed. The id, the edit info and the metal
// cladding are returned only on OK; the calculation options are returned on Cancel too, because
// they are settings and not part of the choice.
bool SearchConstruction(TPirdCalcOptions &options, QString &consOrVariationId, bool &metalCladding,
                        TConstructionEditInfo &editInfo, QWidget *parent)
{
    TfmMaterialsDBSearch form(parent);
    form.Prepare(TMatDBFormMode::fmFullSearchMode, options, consOrVariationId, metalCladding, &editInfo);
    const bool ok = form.exec() == QDialog::Accepted;
    if (ok) {
        consOrVariationId = form.ConsOrVariationId();
        editInfo = form.MatEditInfo();
        metalCladding = form.MetalCladding();
    }
    const TPirdCalcOptions &result = form.CalcOptions();
    // It is the caller's own mark that protects the caller's options. Whatever it says, the
    // surface resistances below are copied, since they belong to the construction at hand:
    // read-only options keep everything except these three values.
    if (!options.options.contains(TPirdcalcOptOpt::pirdOOpt_readonly))
        options = result;
    options.isUserResistances = result.isUserResistances;
    options.userRsi = result.userRsi;
    options.userRse = result.userRse;
    return ok;
}

bool SelectConstructionFromDB(const TPirdCalcOptions &options, TBasicMaterialDB *&entry, QString &id,
                              QWidget *parent)
{
    // Both outputs are emptied first, so after a cancel or an unsuitable choice the caller holds
    // no entry from an earlier call.
    entry = nullptr;
    id.clear();
    TPirdCalcOptions opts = options;
    // The mark is set on a copy: this selection must not change calculation options, and the
    // caller's record is const.
    opts.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
    TfmMaterialsDBSearch form(parent);
    form.Prepare(TMatDBFormMode::fmSearchConstructionMode, opts);
    if (form.exec() != QDialog::Accepted)
        return false;
    TBasicMaterialDB *chosen = form.ResultSelectedMat();
    // The result is checked once more for being a construction, so a caller that gets true can
    // rely on the entry's type.
    if (!chosen || chosen->getMaterialType() != int(TMDBMaterialType::mdbmatTypeConstruction))
        return false;
    entry = chosen;
    id = chosen->id;
    return true;
}
