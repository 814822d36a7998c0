#include "ui/materials/MaterialSearch.h"

#include "ui/materials/ConstructionSectionsOps.h"
#include "ui/materials/LCACodesEditor.h"
#include "ui/materials/MaterialBrowserHost.h"
#include "ui/materials/MaterialDetails.h"
#include "ui/materials/MaterialEditData.h"
#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/FieldRanges.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/WindowSize.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "materials/MaterialList.h"
#include "materials/MaterialProjectHost.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCANorms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

// Runs the function when the scope ends, whichever way it ends.
class TOnExit
{
  public:
    explicit TOnExit(std::function<void()> fn) : FFn(std::move(fn)) {}
    ~TOnExit() { FFn(); }
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

  private:
    std::function<void()> FFn;
};

// Sets a flag for the lifetime of the object and restores its value.
class TFlagSetter
{
  public:
    explicit TFlagSetter(bool &flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TFlagSetter() { FFlag = FOld; }
    TFlagSetter(const TFlagSetter &) = delete;
    TFlagSetter &operator=(const TFlagSetter &) = delete;

  private:
    bool &FFlag;
    bool FOld;
};

QString Tr(const char *ident, const QString &def)
{
    return AppTexts().Translate(QLatin1String(ident), def);
}

QString TrNM(const QString &ident, const QString &def)
{
    return AppTexts().TranslateNM(ident, def);
}

// The project library's materials and those the browser's caller holds
// count as used while all materials of a library are deleted.
class THeldEntriesProjectHost final : public IMaterialProjectHost
{
  public:
    THeldEntriesProjectHost(IMaterialProjectHost &base, QStringList held)
        : FBase(base), FHeld(std::move(held))
    {
    }
    bool HasCurrentProject() const override { return FBase.HasCurrentProject() || !FHeld.isEmpty(); }
    QStringList UsedMaterialDBIds() const override
    {
        QStringList ids = FBase.HasCurrentProject() ? FBase.UsedMaterialDBIds() : QStringList();
        return ids + FHeld;
    }

  private:
    IMaterialProjectHost &FBase;
    QStringList FHeld;
};

// The list's delegate: column 8 shows the swatch of the material's group.
class TMaterialsDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != mcDisplay)
            return;
        const QVariant group = index.data(TMaterialsListModel::GroupKindRole);
        if (!group.isValid())
            return;
        painter->save();
        painter->setPen(Qt::black);
        DrawMaterialGroupSwatch(TMaterialsDBGroupKind(group.toInt()), *painter,
                                option.rect.adjusted(2, 3, -2, -3));
        painter->restore();
    }
};

QListWidgetItem *AddCheckItem(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

QList<TCheckEntry> CheckEntries(const QListWidget *list)
{
    QList<TCheckEntry> entries;
    for (int i = 0; i < list->count(); ++i)
        entries << TCheckEntry{ItemCompany(*list->item(i)), list->item(i)->checkState() == Qt::Checked};
    return entries;
}

// The role that carries a fire entry's code; the undefined entry has none.
constexpr int FireCodeRole = Qt::UserRole + 1;

QList<TFireCheckEntry> FireEntries(const QListWidget *list)
{
    QList<TFireCheckEntry> entries;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        const QVariant code = item->data(FireCodeRole);
        entries << TFireCheckEntry{item->text(), item->checkState() == Qt::Checked, !code.isValid(),
                                   code.toString()};
    }
    return entries;
}

QString LanguageDisplayName(const QString &key)
{
    static const QList<QPair<QString, QString>> names = {{QStringLiteral("fr"), QStringLiteral("Français")},
                                                         {QStringLiteral("de"), QStringLiteral("Deutsch")},
                                                         {QStringLiteral("en"), QStringLiteral("English")},
                                                         {QStringLiteral("it"), QStringLiteral("Italiano")}};
    for (const auto &n : names)
        if (n.first.compare(key, Qt::CaseInsensitive) == 0)
            return n.second;
    return key;
}

QString ReplaceFirstIgnoringCase(QString text, const QString &what, const QString &with)
{
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, what.size(), with);
    return text;
}

QImage PaintDocumentIcon(bool pdf)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    if (pdf) {
        p.fillRect(QRect(1, 8, 14, 6), QColor(0xCC, 0x00, 0x00));
    } else {
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(5, y, 11, y);
    }
    return img;
}

} // namespace

// ---- details view ----------------------------------------------------------------------------

TDetailsBrowser::TDetailsBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QImage TDetailsBrowser::DocumentIcon(const QString &source)
{
    if (source == QLatin1String("0"))
        return PaintDocumentIcon(false);
    if (source == QLatin1String("1"))
        return PaintDocumentIcon(true);
    return QImage();
}

QVariant TDetailsBrowser::loadResource(int type, const QUrl &name)
{
    // Nothing is fetched for the page: not its pictures, not a style sheet.
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const QImage icon = DocumentIcon(name.toString());
    return icon.isNull() ? QVariant() : QVariant(icon);
}

// ---- list view -------------------------------------------------------------------------------

TMaterialsView::TMaterialsView(QWidget *parent) : QTreeView(parent) {}

void TMaterialsView::keyboardSearch(const QString &search)
{
    const auto *list = qobject_cast<const TMaterialsListModel *>(model());
    if (!list || search.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - FLastKey > QApplication::keyboardInputInterval())
        FTyped.clear();
    FLastKey = now;
    FTyped += search;
    // The rows in display order from the current one on.
    QModelIndexList rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QModelIndex top = list->index(r, 0);
        rows << top;
        if (isExpanded(top))
            for (int c = 0; c < list->rowCount(top); ++c)
                rows << list->index(c, 0, top);
    }
    const qsizetype start = std::max<qsizetype>(0, rows.indexOf(currentIndex().siblingAtColumn(0)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QModelIndex idx = rows[(start + i) % rows.size()];
        const TMaterial *mat = list->MaterialOf(idx);
        if (!mat)
            continue;
        const QString caption = MaterialCaptionWithThickness(*mat);
        const qsizetype n = std::min(caption.size(), FTyped.size());
        if (caption.left(n).compare(FTyped.left(n), Qt::CaseInsensitive) == 0) {
            setCurrentIndex(idx);
            scrollTo(idx);
            return;
        }
    }
}

// ---- the window ------------------------------------------------------------------------------

TfmMaterialSearch::TfmMaterialSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmMaterialSearch"));
    setWindowTitle(QStringLiteral("Recherche et édition d'une couche"));
    OpenLink = [](const QUrl &url) { ShellOpen(url.toString()); };
    AskCsvFileName = [this] {
        return QFileDialog::getSaveFileName(this, meExportCSV->text(), QString(),
                                            QStringLiteral("CSV (*.csv)"));
    };
    FModel = new TMaterialsListModel(this);
    BuildForm();

    FLoading = true;
    FLoadingFilter = true;
    FEditData.display = QStringList(std::max<qsizetype>(
        1, MaterialBrowserHost().MaterialList() ? MaterialBrowserHost().MaterialList()->LanguageKeys().size()
                                                : 4));
    SetEditState(false);
    FLastpcActivePage = tsProperties;
    // No material loaded, no details.
    SetTabShown(pcRight, pcRight->indexOf(tsDetails), false);

    MaterialBrowserHost().TranslateForm(this);
    laMu->setText(TrNM(QStringLiteral("fld_Mu_Mean"), QStringLiteral("Mu moy.")) + QStringLiteral(" >"));
    laLambda->setText(TrNM(QStringLiteral("fld_Conductivity"), QStringLiteral("Conductivité")) +
                      QStringLiteral(" <"));
    // Tab captions are not part of the walk over the named controls.
    pcFilter->setTabText(0, TrNM(QStringLiteral("StandardParams"), QStringLiteral("Paramètres standards")));
    pcFilter->setTabText(
        1, TrNM(QStringLiteral("SecurityParams"), QStringLiteral("Caractéristiques de sécurité")));
    pcRight->setTabText(0, TrNM(QStringLiteral("MatProperties"), QStringLiteral("Propriétées")));
    pcRight->setTabText(1, TrNM(QStringLiteral("MatDetails"), QStringLiteral("Détails")));
    AfterTranslate();

    MaterialBrowserHost().LCALoadMaterialsList();
    FillFireLists();
}

TfmMaterialSearch::~TfmMaterialSearch()
{
    // Closing the dialog moves the focus, which commits an open inspector
    // editor; its change must not reach this form once it is being
    // destroyed, nor the material being edited, which goes first: the
    // editor is closed without storing anything.
    InspGlobalParams->reset();
    disconnect(&InspGlobalParams->Model(), nullptr, this, nullptr);
}

TMaterialList *TfmMaterialSearch::List() const
{
    return MaterialBrowserHost().MaterialList();
}

void TfmMaterialSearch::BuildForm()
{
    auto *main = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("spMain"));
    main->addWidget(splitter, 1);

    // ---- left: filter and list ----
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *gbFilter = new QGroupBox(QStringLiteral("Filtre"), left);
    gbFilter->setObjectName(QStringLiteral("gb__MatFilter"));
    auto *filterLayout = new QVBoxLayout(gbFilter);
    pcFilter = new QTabWidget(gbFilter);
    pcFilter->setObjectName(QStringLiteral("pcFilter"));
    filterLayout->addWidget(pcFilter);

    auto *tsStandard = new QWidget(pcFilter);
    tsStandard->setObjectName(QStringLiteral("tsStandardParams"));
    auto *grid = new QGridLayout(tsStandard);
    auto label = [](const char *name, const QString &text, QWidget *parent) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    edSearch = new QLineEdit(tsStandard);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setClearButtonEnabled(true);
    grid->addWidget(label("la__SearchText", QStringLiteral("Rechercher"), tsStandard), 0, 0);
    grid->addWidget(edSearch, 0, 1, 1, 3);
    cbGroups = new QComboBox(tsStandard);
    cbGroups->setObjectName(QStringLiteral("cbGroups"));
    grid->addWidget(label("la__MatGroup", QStringLiteral("Groupe"), tsStandard), 1, 0);
    grid->addWidget(cbGroups, 1, 1, 1, 3);
    cbKinds = new QComboBox(tsStandard);
    cbKinds->setObjectName(QStringLiteral("cb__MatKindsUsage"));
    cbKinds->addItems({QStringLiteral("Tous"), QStringLiteral("Murs"), QStringLiteral("Plafonds"),
                       QStringLiteral("Planchers"), QStringLiteral("Portes")});
    grid->addWidget(label("la__Destinations", QStringLiteral("Destinations"), tsStandard), 2, 0);
    grid->addWidget(cbKinds, 2, 1);
    cbCountries = new QComboBox(tsStandard);
    cbCountries->setObjectName(QStringLiteral("cbCountries"));
    grid->addWidget(label("la__MatCountry", QStringLiteral("Pays"), tsStandard), 2, 2);
    grid->addWidget(cbCountries, 2, 3);
    bbThickLimits = new QPushButton(QStringLiteral("Epaisseur..."), tsStandard);
    bbThickLimits->setObjectName(QStringLiteral("bb__ThickLimits"));
    pmThickness = new QMenu(bbThickLimits);
    pmThickness->setObjectName(QStringLiteral("pmThickness"));
    for (const TThicknessPreset &p : ThicknessPresets()) {
        QAction *a = pmThickness->addAction(QString());
        a->setObjectName(p.Tag == 0 ? QStringLiteral("meThickLimNone")
                                    : QStringLiteral("meThickLim%1").arg(p.Tag));
        a->setProperty(kTagProperty, p.Tag);
        meThickLim << a;
        connect(a, &QAction::triggered, this,
                [this, tag = p.Tag] { Guarded(this, [&] { ApplyThicknessPreset(tag); }); });
    }
    bbThickLimits->setMenu(pmThickness);
    seThickMin = new TNumericEdit(tsStandard);
    seThickMin->setObjectName(QStringLiteral("seThickMin"));
    seThickMax = new TNumericEdit(tsStandard);
    seThickMax->setObjectName(QStringLiteral("seThickMax"));
    auto *thickRow = new QHBoxLayout;
    thickRow->addWidget(seThickMin);
    thickRow->addWidget(label("la__ThickTo", QStringLiteral("à"), tsStandard));
    thickRow->addWidget(seThickMax);
    thickRow->addWidget(new QLabel(QStringLiteral("mm"), tsStandard));
    grid->addWidget(bbThickLimits, 3, 0);
    grid->addLayout(thickRow, 3, 1, 1, 3);
    laMu = new QLabel(tsStandard);
    laMu->setObjectName(QStringLiteral("laMu"));
    seMu = new TNumericEdit(tsStandard);
    seMu->setObjectName(QStringLiteral("seMu"));
    laLambda = new QLabel(tsStandard);
    laLambda->setObjectName(QStringLiteral("laLambda"));
    seLambda = new TNumericEdit(tsStandard);
    seLambda->setObjectName(QStringLiteral("seLambda"));
    grid->addWidget(laMu, 4, 0);
    grid->addWidget(seMu, 4, 1);
    grid->addWidget(laLambda, 4, 2);
    grid->addWidget(seLambda, 4, 3);
    for (TNumericEdit *e : {seThickMin, seThickMax, seMu, seLambda}) {
        e->SetValueType(TNumericEdit::vtFloat);
        e->SetValueRange(TNumericEdit::vrPositiveOrNull);
        e->SetDecimal(3);
        e->SetValue(0);
    }
    ckShowNotForSale =
        new QCheckBox(QStringLiteral("Montrer les matériaux qui ne sont plus en vente"), tsStandard);
    ckShowNotForSale->setObjectName(QStringLiteral("ck__ShowNotForSale"));
    ckLCA = new QCheckBox(QStringLiteral("LCA"), tsStandard);
    ckLCA->setObjectName(QStringLiteral("ck__LCAOnly"));
    grid->addWidget(ckShowNotForSale, 5, 0, 1, 3);
    grid->addWidget(ckLCA, 5, 3);
    cklReferences = new QListWidget(tsStandard);
    cklReferences->setObjectName(QStringLiteral("cklReferences"));
    cklReferences->setMaximumHeight(90);
    auto *laRefs = label("la__MatReferences", QStringLiteral("Références"), tsStandard);
    laRefs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(laRefs, 6, 0);
    grid->addWidget(cklReferences, 6, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);
    pcFilter->addTab(tsStandard, QStringLiteral("Paramètres standards"));

    auto *tsSecurity = new QWidget(pcFilter);
    tsSecurity->setObjectName(QStringLiteral("tsSecurityParams"));
    auto *sec = new QGridLayout(tsSecurity);
    auto fireList = [&](const char *name, const char *labelName, const QString &caption, int row, int col) {
        auto *list = new QListWidget(tsSecurity);
        list->setObjectName(QLatin1String(name));
        list->setMaximumHeight(110);
        sec->addWidget(label(labelName, caption, tsSecurity), row, col);
        sec->addWidget(list, row + 1, col);
        return list;
    };
    cklFireRes = fireList("cklFireRes", "la__FireResis", QStringLiteral("Résistance au feu"), 0, 0);
    cklFireReact = fireList("cklFireReact", "la__FireReact", QStringLiteral("Réaction au feu"), 0, 1);
    cklFireSmoke = fireList("cklFireSmoke", "la__FireSmoke", QStringLiteral("Densité de fumée"), 2, 0);
    cklFireComb = fireList("cklFireComb", "la__FireComb", QStringLiteral("Degré de combustibilité"), 2, 1);
    pcFilter->addTab(tsSecurity, QStringLiteral("Caractéristiques de sécurité"));

    bbClearFilter = new QPushButton(QStringLiteral("Effacer filtre"), gbFilter);
    bbClearFilter->setObjectName(QStringLiteral("bb__MatClearFilter"));
    auto *clearRow = new QHBoxLayout;
    clearRow->addStretch(1);
    clearRow->addWidget(bbClearFilter);
    filterLayout->addLayout(clearRow);
    leftLayout->addWidget(gbFilter);

    // The context menus of the reference list and of two fire lists.
    for (QListWidget *list : {cklReferences, cklFireComb, cklFireRes}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *menu = new QMenu(list);
        menu->setObjectName(QStringLiteral("pmChecks"));
        const std::pair<const char *, QString> entries[] = {
            {"me__ClearChecks", QStringLiteral("Effacer filtre")},
            {"me__InvertChecks", QStringLiteral("Inverser la selection")},
            {"me__CheckAll", QStringLiteral("Tout Selectionner")}};
        for (int mode = 0; mode < 3; ++mode) {
            QAction *a = menu->addAction(entries[mode].second);
            a->setObjectName(QLatin1String(entries[mode].first));
            connect(a, &QAction::triggered, this, [this, list, mode] {
                Guarded(this, [&] {
                    SetCheckStates(list, mode);
                    ApplyFilter(nullptr);
                });
            });
        }
        connect(list, &QWidget::customContextMenuRequested, menu,
                [menu, list](const QPoint &pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
    }

    vtMaterials = new TMaterialsView(left);
    vtMaterials->setObjectName(QStringLiteral("vtMaterials"));
    vtMaterials->setModel(FModel);
    vtMaterials->setItemDelegate(new TMaterialsDelegate(vtMaterials));
    vtMaterials->setSelectionMode(QAbstractItemView::SingleSelection);
    vtMaterials->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtMaterials->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtMaterials->setUniformRowHeights(true);
    vtMaterials->setAllColumnsShowFocus(true);
    vtMaterials->header()->setSectionsClickable(true);
    vtMaterials->header()->setSortIndicatorShown(true);
    vtMaterials->header()->setSortIndicator(mcName, Qt::AscendingOrder);
    for (int c = mcDisplay; c < mcColumnCount; ++c)
        vtMaterials->setColumnHidden(c, true);
    vtMaterials->setColumnWidth(mcName, 260);
    for (int c = mcThickness; c < mcDisplay; ++c)
        vtMaterials->setColumnWidth(
            c, std::max(c == mcReference ? 110 : 70, vtMaterials->header()->sectionSizeHint(c)));
    vtMaterials->setContextMenuPolicy(Qt::ActionsContextMenu);
    meExportCSV = new QAction(QStringLiteral("Export to CSV"), vtMaterials);
    meExportCSV->setObjectName(QStringLiteral("me__MatExportCSV"));
    vtMaterials->addAction(meExportCSV);
    leftLayout->addWidget(vtMaterials, 1);

    // ---- right: properties, details, editing buttons ----
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    pcRight = new QTabWidget(right);
    pcRight->setObjectName(QStringLiteral("pcRight"));
    tsProperties = new QWidget(pcRight);
    tsProperties->setObjectName(QStringLiteral("tsProperties"));
    auto *propLayout = new QVBoxLayout(tsProperties);
    InspGlobalParams = new TMaterialInspector(tsProperties);
    InspGlobalParams->setObjectName(QStringLiteral("InspGlobalParams"));
    laHint = new QLabel(tsProperties);
    laHint->setObjectName(QStringLiteral("laHint"));
    laHint->setWordWrap(true);
    laHint->setMinimumHeight(48);
    laHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    laHint->setFrameShape(QFrame::StyledPanel);
    propLayout->addWidget(InspGlobalParams, 1);
    propLayout->addWidget(laHint);
    pcRight->addTab(tsProperties, QStringLiteral("Propriétées"));
    tsDetails = new QWidget(pcRight);
    tsDetails->setObjectName(QStringLiteral("tsDetails"));
    auto *detLayout = new QVBoxLayout(tsDetails);
    hvDetails = new TDetailsBrowser(tsDetails);
    hvDetails->setObjectName(QStringLiteral("hvDetails"));
    detLayout->addWidget(hvDetails);
    pcRight->addTab(tsDetails, QStringLiteral("Détails"));
    rightLayout->addWidget(pcRight, 1);

    pnEditButtons = new QWidget(right);
    pnEditButtons->setObjectName(QStringLiteral("pnEditButtons"));
    auto *buttons = new QHBoxLayout(pnEditButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, pnEditButtons);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    bbMatAdd = button("bbMat__Add", QStringLiteral("Ajouter"));
    bbDuplicate = button("bb__Duplicate", QStringLiteral("Dupliquer"));
    bbMatEdit = button("bbMat__Edit", QStringLiteral("&Modifier"));
    bbMatDelete = button("bbMat__Delete", QStringLiteral("&Supprimer"));
    bbMatEditCodeLCA = button("bbMat__EditCodeLCA", QStringLiteral("Editer LCA"));
    bbMatCancel = button("bbmat__cancel", QStringLiteral("&Annuler"));
    bbMatOk = button("bbMat__Ok", QStringLiteral("&Ok"));
    pmDelete = new QMenu(bbMatDelete);
    pmDelete->setObjectName(QStringLiteral("pmDelete"));
    auto deleteAll = [this](const char *name, const QString &text, int tag) {
        QAction *a = pmDelete->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setProperty(kTagProperty, tag);
        connect(a, &QAction::triggered, this,
                [this, tag] { Guarded(this, [&] { DeleteAllMaterials(tag); }); });
        return a;
    };
    meDeleteAllMatProject =
        deleteAll("me__DeleteAllMatProject", QStringLiteral("Supprimer tous les matériaux des projets"), 1);
    meDeleteAllMatCustom =
        deleteAll("me__DeleteAllMatCustom", QStringLiteral("Supprimer tous les matériaux personnels"), 2);
    meDeleteAllMatGbXML =
        deleteAll("me__DeleteAllMatGbXML", QStringLiteral("Supprimer tous les matériaux gbXML"), 3);
    bbMatDelete->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bbMatDelete, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmDelete->popup(bbMatDelete->mapToGlobal(pos)); });
    for (QPushButton *b : {bbMatAdd, bbDuplicate, bbMatEdit, bbMatDelete, bbMatEditCodeLCA})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bbMatCancel);
    buttons->addWidget(bbMatOk);
    pnEditButtons->installEventFilter(this);
    rightLayout->addWidget(pnEditButtons);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // ---- bottom ----
    auto *bottom = new QHBoxLayout;
    laThickness = new QLabel(QStringLiteral("Epaisseur"), this);
    laThickness->setObjectName(QStringLiteral("la__LayerThickness"));
    seThickness = new TNumericEdit(this);
    seThickness->setObjectName(QStringLiteral("seThickness"));
    seThickness->SetValueType(TNumericEdit::vtFloat);
    seThickness->SetDecimal(2);
    seThickness->SetValue(0);
    cbThicknessUnit = new QComboBox(this);
    cbThicknessUnit->setObjectName(QStringLiteral("cbThicknessUnit"));
    cbThicknessUnit->addItems({QStringLiteral("[cm]"), QStringLiteral("[mm]")});
    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbOk->setObjectName(QStringLiteral("bb__Ok"));
    bbCancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
    bbClose = new QPushButton(QStringLiteral("&Fermer"), this);
    bbClose->setObjectName(QStringLiteral("bb__CloseBrowser"));
    for (QPushButton *b : {bbOk, bbCancel, bbClose})
        b->setAutoDefault(false);
    bottom->addWidget(laThickness);
    bottom->addWidget(seThickness);
    bottom->addWidget(cbThicknessUnit);
    bottom->addStretch(1);
    bottom->addWidget(bbOk);
    bottom->addWidget(bbCancel);
    bottom->addWidget(bbClose);
    main->addLayout(bottom);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    laStatusCount = new QLabel(sbStatus);
    laStatusCount->setObjectName(QStringLiteral("laStatusCount"));
    laStatusCount->setMinimumWidth(80);
    laStatusLink = new QLabel(sbStatus);
    laStatusLink->setObjectName(QStringLiteral("laStatusLink"));
    sbStatus->addWidget(laStatusCount);
    sbStatus->addWidget(laStatusLink, 1);
    main->addWidget(sbStatus);
    ResizeWithinScreen(this, QSize(1100, 720));
    // Return in the filter's fields or the list presses no button of the
    // window: no filter is cleared, no menu opened, no material added unseen.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // ---- events ----
    auto filterChanged = [this] {
        if (!FLoadingFilter)
            Guarded(this, [&] { ApplyFilter(nullptr); });
    };
    connect(edSearch, &QLineEdit::textChanged, this, filterChanged);
    connect(cbGroups, &QComboBox::currentIndexChanged, this, filterChanged);
    connect(cbKinds, &QComboBox::currentIndexChanged, this, filterChanged);
    connect(cbCountries, &QComboBox::currentIndexChanged, this, filterChanged);
    for (TNumericEdit *e : {seThickMin, seThickMax, seMu, seLambda})
        connect(e, &TNumericEdit::OnChange, this, filterChanged);
    connect(ckShowNotForSale, &QCheckBox::toggled, this, filterChanged);
    connect(ckLCA, &QCheckBox::toggled, this, filterChanged);
    for (QListWidget *list : {cklReferences, cklFireRes, cklFireReact, cklFireSmoke, cklFireComb})
        connect(list, &QListWidget::itemChanged, this, filterChanged);
    connect(bbClearFilter, &QPushButton::clicked, this, [this] { Guarded(this, [&] { ClearFilter(); }); });

    connect(vtMaterials->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!FSelecting)
                    Guarded(this, [&] { FocusChanged(current); });
            });
    // The header reports left clicks only.
    connect(vtMaterials->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        FModel->HeaderClicked(column);
        vtMaterials->header()->setSortIndicator(FModel->SortColumn(), FModel->SortOrder());
    });
    connect(vtMaterials, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { Guarded(this, [&] { MaterialDoubleClicked(index); }); });
    connect(meExportCSV, &QAction::triggered, this, [this] { Guarded(this, [&] { ExportToCsv(); }); });

    connect(&InspGlobalParams->Model(), &TInspectorModel::ItemValueChanged, this, [this] { UpdateEditOk(); });
    connect(InspGlobalParams->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                const TInspItem *item = InspGlobalParams->Model().ItemOf(current);
                laHint->setText(item ? TrNM(item->DataName + QStringLiteral("_hint"), QString()) : QString());
            });
    connect(pcRight, &QTabWidget::currentChanged, this, [this](int index) {
        if (!FLoading && index >= 0)
            FLastpcActivePage = pcRight->widget(index);
    });
    connect(hvDetails, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { Guarded(this, [&] { LinkClicked(url); }); });
    connect(hvDetails, qOverload<const QUrl &>(&QTextBrowser::highlighted), this,
            [this](const QUrl &url) { laStatusLink->setText(url.toString()); });

    connect(bbMatAdd, &QPushButton::clicked, this, [this] { Guarded(this, [&] { AddMaterial(); }); });
    connect(bbDuplicate, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { DuplicateMaterial(); }); });
    connect(bbMatEdit, &QPushButton::clicked, this, [this] { Guarded(this, [&] { ModifyMaterial(); }); });
    connect(bbMatCancel, &QPushButton::clicked, this, [this] { Guarded(this, [&] { CancelEdit(); }); });
    connect(bbMatOk, &QPushButton::clicked, this, [this] { Guarded(this, [&] { ConfirmEdit(); }); });
    connect(bbMatDelete, &QPushButton::clicked, this, [this] { Guarded(this, [&] { DeleteMaterial(); }); });
    connect(bbMatEditCodeLCA, &QPushButton::clicked, this,
            [this] { Guarded(this, [&] { EditLCACodes(); }); });

    connect(seThickness, &TNumericEdit::OnChange, this, [this] {
        if (!FLoading)
            FOldThicknessValueCm = seThickness->Value();
    });
    // The thickness typed takes the range of the unit shown.
    connect(cbThicknessUnit, &QComboBox::currentIndexChanged, this,
            [this] { SetFieldKind(seThickness, TFieldKind::Thickness, ThicknessFactor()); });
    connect(bbOk, &QPushButton::clicked, this, [this] {
        Guarded(this, [&] {
            TMaterial *mat = SelectedMaterial();
            if (!mat)
                return;
            const bool typed = !seThickness->isHidden() && !(mat->FixedThickness() > 0);
            // The thickness the layer came with, still shown as it came, is
            // no typing: it stays what it is, to its last digit, also
            // outside the range.
            const bool asItCame =
                FMaterial &&
                seThickness->text() == seThickness->ValueToText(FThickness * ThicknessFactor(), true);
            if (typed && !asItCame && !seThickness->IsAccepted(seThickness->text())) {
                // The layer would come back with a thickness its cell and
                // the editor refuse: said here, in the same words.
                ShowUserError(seThickness->RefusalMessage(seThickness->text()));
                seThickness->setFocus();
                return;
            }
            FMaterial = mat;
            if (!asItCame)
                FThickness = seThickness->Value() / ThicknessFactor();
            if (mat->FixedThickness() > 0)
                FThickness = mat->FixedThickness();
            done(QDialog::Accepted);
        });
    });
    connect(bbCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(bbClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TfmMaterialSearch::FillFireLists()
{
    const std::pair<TFireList, QListWidget *> lists[] = {{TFireList::Res, cklFireRes},
                                                         {TFireList::React, cklFireReact},
                                                         {TFireList::Smoke, cklFireSmoke},
                                                         {TFireList::Comb, cklFireComb}};
    TFlagSetter guard(FLoadingFilter);
    for (const auto &[which, list] : lists) {
        list->clear();
        AddCheckItem(list, AppTexts().Translate(QStringLiteral("undefined"), QStringLiteral("trad")));
        const TFireListDef &def = FireListDef(which);
        for (const QString &code : def.Codes) {
            QListWidgetItem *item =
                AddCheckItem(list, AppTexts().Translate(def.Prefix + code, QStringLiteral("trad")));
            item->setData(FireCodeRole, code);
        }
    }
}

void TfmMaterialSearch::AfterTranslate(int)
{
    const QString upTo = Tr("upToVal", QStringLiteral("jusqu'à %n%"));
    const QString between = Tr("BetweenVal", QStringLiteral("entre %n1% et %n2%"));
    meThickLim[0]->setText(Tr("NoFilter", QStringLiteral("Sans filtre")));
    meThickLim[1]->setText(ReplaceFirstIgnoringCase(upTo, QStringLiteral("%n%"), QStringLiteral("20 mm")));
    const std::pair<const char *, const char *> ranges[] = {
        {"20 mm", "100 mm"}, {"100 mm", "150 mm"}, {"150 mm", "250 mm"}, {"250 mm", "400 mm"}};
    for (int i = 0; i < 4; ++i)
        meThickLim[2 + i]->setText(ReplaceFirstIgnoringCase(
            ReplaceFirstIgnoringCase(between, QStringLiteral("%n1%"), QLatin1String(ranges[i].first)),
            QStringLiteral("%n2%"), QLatin1String(ranges[i].second)));
    meThickLim[6]->setText(
        ReplaceFirstIgnoringCase(Tr("GreaterThanVal", QStringLiteral("Supérieur ou égale à %n%")),
                                 QStringLiteral("%n%"), QStringLiteral("400 mm")));
    // The details follow the language.
    if (FShown && !FEditing)
        if (TMaterial *mat = SelectedMaterial())
            LoadEditData(mat, nullptr);
    FYes = TrNM(QStringLiteral("Yes"), QStringLiteral("oui"));
    FNo = TrNM(QStringLiteral("No"), QStringLiteral("non"));
    InspGlobalParams->Model().SetYesNo(FYes, FNo);
}

// ---- entries ---------------------------------------------------------------------------------

void TfmMaterialSearch::PrepareSelectLayerMaterial(TMaterial *material, double thickness, bool noThickness,
                                                   const QList<const TMaterial *> &held)
{
    bbOk->setVisible(true);
    bbCancel->setVisible(true);
    bbClose->setVisible(false);
    FMaterial = material;
    FThickness = material ? thickness : 0;
    FHeld = held;
    if (material && !FHeld.contains(material))
        FHeld << material;
    seThickness->setVisible(!noThickness);
    laThickness->setVisible(!noThickness);
    cbThicknessUnit->setVisible(!noThickness);
}

void TfmMaterialSearch::PrepareShowMaterialsDatabase()
{
    FMaterial = nullptr;
    FThickness = 0;
    bbOk->setVisible(false);
    bbCancel->setVisible(false);
    seThickness->setVisible(false);
    laThickness->setVisible(false);
    cbThicknessUnit->setVisible(false);
    bbClose->setVisible(true);
    meExportCSV->setVisible(MaterialBrowserHost().DevVersion());
    pcRight->setCurrentWidget(tsProperties);
    LoadEditData(nullptr, nullptr);
    UpdateEditOk();
    InspGlobalParams->Model().Refresh();
}

void TfmMaterialSearch::PrepareEditMaterialLCAData(const TSimpleMatEditRec &rec)
{
    bbOk->setVisible(true);
    bbCancel->setVisible(true);
    bbClose->setVisible(false);
    seThickness->setVisible(false);
    laThickness->setVisible(false);
    cbThicknessUnit->setVisible(false);
    CopyLCADataRecord(rec, FEditData, int(FEditData.display.size()));
    FEditData.mat = nullptr;
    pcRight->setCurrentWidget(tsProperties);
    SetEditState(true);
    UpdateEditOk();
    InspGlobalParams->Model().Refresh();
}

// ---- show and close --------------------------------------------------------------------------

void TfmMaterialSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    Guarded(this, [&] { FormShow(); });
    if (QWindow *w = windowHandle())
        connect(w, &QWindow::screenChanged, this, [this] { ScaleToScreen(); });
}

void TfmMaterialSearch::ScaleToScreen()
{
    const QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
    InspGlobalParams->ScaleInspector(screen ? int(std::lround(screen->logicalDotsPerInchY()))
                                            : logicalDpiY());
}

void TfmMaterialSearch::FormShow()
{
    FLoading = true;
    FLoadingFilter = true;
    TMatRec toSelect;
    {
        TOnExit clearGuards([this] {
            FLoading = false;
            FLoadingFilter = false;
        });
        ScaleToScreen();
        const std::pair<const char *, const char *> headers[] = {
            {"fld_Name", "Matériel"},   {"fld_Thickness", "Epaisseur"}, {"fld_Conductivity", "Conductivité"},
            {"fld_Mu_Mean", "Mu moy."}, {"fld_Date", "Date"},           {"fld_Reference", "Référence"},
            {"fld_Country", "Pays"},    {"fld_LCIAReady", "LCA ok"},    {"fld_Display", "Affichage"}};
        QStringList texts;
        for (const auto &[ident, def] : headers) {
            const QString text = TrNM(QLatin1String(ident), QString::fromUtf8(def));
            texts << (text.isEmpty() ? QString::fromUtf8(def) : text);
        }
        texts << QStringLiteral("KBOB ID") << QStringLiteral("KBOB Name") << QStringLiteral("MaterialID")
              << QStringLiteral("LayerID");
        FModel->SetHeaderTexts(texts);
        // The number columns at least as wide as their translated captions.
        for (int c = mcThickness; c < mcDisplay; ++c)
            vtMaterials->setColumnWidth(
                c, std::max(vtMaterials->columnWidth(c), vtMaterials->header()->sectionSizeHint(c)));

        toSelect = FillMaterialsList();
        UpdateStatusCount();
        FModel->ClearHiddenNodes();
        FModel->sort(FModel->SortColumn(), FModel->SortOrder());

        const bool mm = MaterialBrowserHost().ThicknessInMM();
        cbThicknessUnit->setCurrentIndex(mm ? 1 : 0);
        SetFieldKind(seThickness, TFieldKind::Thickness, ThicknessFactor());
        if (FMaterial) {
            seThickness->SetValue(FThickness * ThicknessFactor());
            FOldThicknessValueCm = FThickness * ThicknessFactor();
        } else {
            FOldThicknessValueCm = 0;
        }
        BuildInspector();
        meDeleteAllMatGbXML->setVisible(false);
        pcFilter->setCurrentIndex(0);
    }
    ApplyFilter(toSelect.mat);
    if (FEditData.display.isEmpty() || FEditData.display.first().isEmpty()) {
        SelectRow(RowOrFirst(toSelect));
        if (FMaterial)
            vtMaterials->setFocus();
        else
            edSearch->setFocus();
    }
    UpdateBottomOk();
}

QModelIndex TfmMaterialSearch::RowOrFirst(const TMatRec &rec) const
{
    // Looked up only now: sorting moves rows and filtering frees those it
    // hides, so an index taken before points at the wrong row or at none.
    const QModelIndex row = FModel->IndexOfRec(rec);
    return row.isValid() ? row : FModel->index(0, 0);
}

void TfmMaterialSearch::RefillMaterialsList()
{
    const TMatRec focus = FillMaterialsList();
    FModel->ClearHiddenNodes();
    ApplyFilter(FMaterial);
    FModel->sort(FModel->SortColumn(), FModel->SortOrder());
    UpdateStatusCount();
    SelectRow(RowOrFirst(focus));
}

void TfmMaterialSearch::done(int r)
{
    // No closing while a material is being edited.
    if (!bbCancel->isEnabled())
        return;
    hide();
    if (FAtLeastOneMatModified && List())
        Guarded(this, [&] { List()->SaveMaterialsDBList(); });
    QDialog::done(r);
}

bool TfmMaterialSearch::eventFilter(QObject *object, QEvent *event)
{
    if (object == pnEditButtons && event->type() == QEvent::MouseButtonDblClick &&
        MaterialBrowserHost().DevVersion())
        QGuiApplication::clipboard()->setText(FDetailsHtml);
    return QDialog::eventFilter(object, event);
}

// ---- the list --------------------------------------------------------------------------------

TMatRec TfmMaterialSearch::FillMaterialsList()
{
    TFlagSetter guard(FLoadingFilter);
    FModel->Clear();
    FGroupNames.clear();
    cklReferences->clear();
    cbCountries->clear();
    TMaterialList *list = List();
    if (list)
        list->FillTranslatedGroups(FGroupNames);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(FGroupNames.begin(), FGroupNames.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    FGroupNames.prepend({Tr("noFilter", QStringLiteral("(pas de filtre)")), -1});
    cbGroups->clear();
    for (const auto &g : std::as_const(FGroupNames))
        cbGroups->addItem(g.first);
    cbGroups->setCurrentIndex(0);
    InspGlobalParams->Model().SetGroupNames(FGroupNames);

    TMatRec found;
    QStringList references;
    QStringList countries;
    if (list) {
        for (int i = 0; i < list->mctCount(); ++i) {
            TMaterial *mat = list->GetMct(i);
            const QModelIndex idx = FModel->AddMaterialNode(mat);
            if (!idx.isValid())
                continue;
            const QString ref = mat->displayReference();
            if (!ref.isEmpty() && !references.contains(ref))
                references << ref;
            const QString country = mat->CountryCode();
            if (!country.isEmpty() && !countries.contains(country))
                countries << country;
            if (mat == FMaterial)
                found = FModel->RecOf(idx);
        }
    }
    std::stable_sort(references.begin(), references.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    std::stable_sort(countries.begin(), countries.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    for (const QString &ref : std::as_const(references))
        SetCompanyItem(*AddCheckItem(cklReferences, ref), ref);
    cbCountries->addItem(Tr("noFilter", QStringLiteral("(pas de filtre)")));
    cbCountries->addItems(countries);
    cbCountries->setCurrentIndex(0);
    cbKinds->setCurrentIndex(0);
    if (found.mat)
        return found;
    return FModel->RecOf(FModel->index(0, 0));
}

TMaterialFilterState TfmMaterialSearch::FilterState() const
{
    TMaterialFilterState s;
    s.SearchText = edSearch->text();
    s.ThickMinMM = seThickMin->Value();
    s.ThickMaxMM = seThickMax->Value();
    s.LambdaBelow = seLambda->Value();
    s.MuAbove = seMu->Value();
    s.UsageIndex = std::max(0, cbKinds->currentIndex());
    s.References = CheckEntries(cklReferences);
    s.FireRes = FireEntries(cklFireRes);
    s.FireReact = FireEntries(cklFireReact);
    s.FireSmoke = FireEntries(cklFireSmoke);
    s.FireComb = FireEntries(cklFireComb);
    const int g = cbGroups->currentIndex();
    s.GroupKind = g >= 1 && g < FGroupNames.size() ? FGroupNames[g].second : -1;
    s.Country = cbCountries->currentIndex() >= 1 ? cbCountries->currentText() : QString();
    s.ShowNotForSale = ckShowNotForSale->isChecked();
    s.LCAOnly = ckLCA->isChecked();
    return s;
}

bool TfmMaterialSearch::ApplyFilter(const TMaterial *keep)
{
    if (FLoadingFilter || FLoading)
        return false;
    const TMaterialFilterState state = FilterState();
    TMaterialFilter filter = MaterialFilterOf(state);
    filter.Keep = FMaterial;
    filter.LCAImpacts = [](const QString &code) { return MaterialBrowserHost().LCAMaterialImpacts(code); };
    const TMatRec before = FModel->RecOf(CurrentRow());
    bool removed = false;
    {
        TFlagSetter selecting(FSelecting);
        removed = FModel->ApplyFilter(filter, keep);
    }
    UpdateBottomOk();
    MaterialBrowserHost().SetConfString(QStringLiteral("MaterialSearch"), MaterialFilterStateText(state),
                                        QStringLiteral("config"));
    UpdateStatusCount();
    // The focused row may have gone with the filter.
    const TMatRec after = FModel->RecOf(CurrentRow());
    if (after.mat != before.mat || after.parent != before.parent)
        FocusChanged(CurrentRow());
    return removed;
}

void TfmMaterialSearch::SetCheckStates(QListWidget *list, int mode)
{
    TFlagSetter guard(FLoadingFilter);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (mode == 0)
            item->setCheckState(Qt::Unchecked);
        else if (mode == 1)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else
            item->setCheckState(Qt::Checked);
    }
}

void TfmMaterialSearch::ClearFilter()
{
    {
        TFlagSetter guard(FLoadingFilter);
        edSearch->clear();
        for (TNumericEdit *e : {seThickMin, seThickMax, seMu, seLambda})
            e->SetValue(0);
        cbKinds->setCurrentIndex(0);
        cbGroups->setCurrentIndex(0);
        cbCountries->setCurrentIndex(0);
        // No checked entry means no filter; the reaction list keeps its checks.
        for (QListWidget *list : {cklReferences, cklFireComb, cklFireSmoke, cklFireRes})
            SetCheckStates(list, 0);
        ckShowNotForSale->setChecked(false);
        ckLCA->setChecked(false);
    }
    ApplyFilter(nullptr);
}

void TfmMaterialSearch::ApplyThicknessPreset(int tag)
{
    for (const TThicknessPreset &p : ThicknessPresets())
        if (p.Tag == tag) {
            {
                TFlagSetter guard(FLoadingFilter);
                seThickMin->SetValue(p.MinMM);
                seThickMax->SetValue(p.MaxMM);
            }
            ApplyFilter(nullptr);
            return;
        }
}

QModelIndex TfmMaterialSearch::CurrentRow() const
{
    const QModelIndex current = vtMaterials->currentIndex();
    return current.isValid() ? current.siblingAtColumn(0) : QModelIndex();
}

TMaterial *TfmMaterialSearch::SelectedMaterial() const
{
    return FModel->MaterialOf(CurrentRow());
}

void TfmMaterialSearch::SelectRow(const QModelIndex &index)
{
    const QModelIndex row = index.isValid() ? index.siblingAtColumn(0) : QModelIndex();
    {
        TFlagSetter selecting(FSelecting);
        if (row.isValid()) {
            if (row.parent().isValid())
                vtMaterials->expand(row.parent());
            vtMaterials->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
            vtMaterials->scrollTo(row);
        } else {
            vtMaterials->selectionModel()->clearCurrentIndex();
        }
    }
    FocusChanged(row);
}

void TfmMaterialSearch::FocusMaterial(const TMaterial *mat)
{
    SelectRow(FModel->IndexOfMaterial(mat));
}

void TfmMaterialSearch::FocusChanged(const QModelIndex &current)
{
    // While a material is being edited the record is the edit's.
    if (FEditing)
        return;
    TFlagSetter loading(FLoading);
    TMaterial *mat = FModel->MaterialOf(current);
    if (mat)
        LoadEditData(mat, nullptr);
    UpdateRowButtons(current);
}

void TfmMaterialSearch::UpdateRowButtons(const QModelIndex &current)
{
    const TMaterial *mat = FModel->MaterialOf(current);
    const bool dev = MaterialBrowserHost().DevVersion();
    bbMatEdit->setVisible(mat && !FEditing);
    bbDuplicate->setVisible(mat && !FEditing);
    if (mat) {
        bbMatEdit->setEnabled(!mat->Locked() || dev);
        // Only the enabled looks take the red: a disabled button keeps the
        // style's grey, so that it does not look as if it could be pressed.
        QPalette pal = palette();
        if (dev && mat->Locked())
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                pal.setColor(g, QPalette::ButtonText, Qt::red);
        bbMatEdit->setPalette(pal);
        if (!seThickness->isHidden()) {
            TFlagSetter loading(FLoading);
            // A greyed thickness says why.
            seThickness->setToolTip(FixedThicknessReason(mat, ThicknessFactor() == 1000.0));
            if (mat->FixedThickness() > 0) {
                seThickness->SetValue(mat->FixedThickness() * ThicknessFactor());
                seThickness->setEnabled(false);
            } else {
                seThickness->setEnabled(!FEditing);
                if (seThickness->Value() != FOldThicknessValueCm)
                    seThickness->SetValue(FOldThicknessValueCm);
            }
        }
        int origin = NoMaterialsOrigin;
        if (List() && mat->ParentMaterial())
            origin = List()->FindMaterialDBOrigin(mat->ParentMaterial()->id, false);
        const bool own =
            origin == int(TMaterialsOrigin::matorgUser) || origin == int(TMaterialsOrigin::matorgProjects) ||
            origin == int(TMaterialsOrigin::matorgOther) || origin == int(TMaterialsOrigin::matorgGbXml);
        bbMatDelete->setVisible(own || FEditing);
    } else {
        bbMatDelete->setVisible(FEditing);
    }
    UpdateBottomOk();
}

void TfmMaterialSearch::UpdateBottomOk()
{
    if (!bbOk->isHidden())
        bbOk->setEnabled(!FEditing && SelectedMaterial() != nullptr);
}

void TfmMaterialSearch::UpdateStatusCount()
{
    laStatusCount->setText(QString::number(FModel->TopLevelCount()));
}

QString TfmMaterialSearch::StatusCount() const
{
    return laStatusCount->text();
}

double TfmMaterialSearch::ThicknessFactor() const
{
    return cbThicknessUnit->currentIndex() == 1 ? 1000.0 : 100.0;
}

void TfmMaterialSearch::MaterialDoubleClicked(const QModelIndex &index)
{
    if (!FModel->MaterialOf(index.siblingAtColumn(0)) || seThickness->isHidden())
        return;
    if (seThickness->isEnabled())
        seThickness->setFocus();
    else
        bbOk->click();
}

void TfmMaterialSearch::ExportToCsv()
{
    const QString file = AskCsvFileName ? AskCsvFileName() : QString();
    if (file.isEmpty())
        return;
    ExportTreeToCSV(FModel, file, true);
}

void TfmMaterialSearch::LinkClicked(const QUrl &url)
{
    const QUrl target = DetailsLinkTarget(url.toString());
    if (target.isValid() && OpenLink)
        OpenLink(target);
}

// ---- editing ---------------------------------------------------------------------------------

TMaterialsDBGroupKind TfmMaterialSearch::FilterGroupKind() const
{
    const int g = cbGroups->currentIndex();
    if (g >= 1 && g < FGroupNames.size() && FGroupNames[g].second >= 0)
        return TMaterialsDBGroupKind(FGroupNames[g].second);
    return TMaterialsDBGroupKind::mdbGrpOthers;
}

QString TfmMaterialSearch::CalcValueText(int row) const
{
    return ::CalcValueText(row, FEditData, MaterialBrowserHost().LCACalcDataVersion(),
                           MaterialBrowserHost().LCAMatList());
}

void TfmMaterialSearch::LoadEditData(TMaterial *mat, const TMaterial *templ)
{
    if (TMaterialList *list = List()) {
        list->FillSimpleMatEditRec(FEditData, mat, templ, FilterGroupKind());
    } else {
        const qsizetype languages = FEditData.display.size();
        FEditData = TSimpleMatEditRec();
        FEditData.display = QStringList(languages);
    }
    InspGlobalParams->Model().Refresh();

    TDetailsContext ctx;
    ctx.Language = ActiveMaterialLanguage();
    ctx.DevVersion = MaterialBrowserHost().DevVersion();
    ctx.Database = MaterialBrowserHost().LCADatabase();
    ctx.DataVersion = MaterialBrowserHost().LCAGetDataVersion();
    ctx.CalcValueText = [this](int row) { return CalcValueText(row); };
    const bool has = BuildDetailsHtml(FEditData.mat, ctx, FDetailsHtml);
    hvDetails->setHtml(FDetailsHtml);
    TFlagSetter loading(FLoading);
    SetTabShown(pcRight, pcRight->indexOf(tsDetails), has);
    const int last = pcRight->indexOf(FLastpcActivePage);
    if (last >= 0 && pcRight->isTabVisible(last))
        pcRight->setCurrentIndex(last);
}

bool TfmMaterialSearch::EditDataIsValid() const
{
    return ::EditDataIsValid(FEditData);
}

void TfmMaterialSearch::UpdateEditOk()
{
    const QList<TMatEditLack> missing = MissingToStore(FEditData);
    bbMatOk->setEnabled(missing.isEmpty());
    // A greyed Ok names what the material still lacks, and only that.
    bbMatOk->setToolTip(MissingToStoreText(missing));
}

void TfmMaterialSearch::SetEditState(bool editing)
{
    FEditing = editing;
    // While browsing, the buttons a material shows or hides keep their
    // place, so that the others stay where they are from one material to
    // the next.
    for (QPushButton *b : {bbDuplicate, bbMatEdit, bbMatDelete}) {
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(!editing);
        b->setSizePolicy(policy);
    }
    bbCancel->setEnabled(!editing);
    bbClose->setEnabled(!editing);
    bbMatAdd->setVisible(!editing);
    bbMatEditCodeLCA->setVisible(editing);
    bbMatCancel->setVisible(editing);
    bbMatOk->setVisible(editing);
    // Deleting stays out of reach during an edit: the record may point at
    // the material a delete would free.
    bbMatDelete->setEnabled(!editing);
    for (QAction *a : {meDeleteAllMatProject, meDeleteAllMatCustom, meDeleteAllMatGbXML})
        a->setEnabled(!editing);
    InspGlobalParams->Model().SetWritable(editing);
    for (QWidget *w :
         std::initializer_list<QWidget *>{vtMaterials, edSearch, cklReferences, bbThickLimits, seThickMin,
                                          seThickMax, bbClearFilter, cbGroups, seLambda, seMu})
        w->setEnabled(!editing);
    if (editing)
        seThickness->setEnabled(false);
    UpdateRowButtons(CurrentRow());
    if (editing)
        bbMatDelete->setVisible(true);
}

void TfmMaterialSearch::BuildInspector()
{
    TInspectorModel &m = InspGlobalParams->Model();
    m.Clear();
    m.SetGroupNames(FGroupNames);
    m.SetYesNo(FYes, FNo);
    m.SetCalcText([this](int row) { return CalcValueText(row); });
    auto item = [&m](const QString &ident, const QString &def, const QString &unit, const QString &dataName,
                     TInspItem it) {
        QString label = ident.startsWith(QLatin1Char('_')) ? def : TrNM(ident, def);
        if (!unit.isEmpty())
            label += QLatin1Char(' ') + unit;
        it.Label = label;
        // "[W/m K]" names W/m K; "[-]" no unit.
        it.Unit = unit.startsWith(QLatin1Char('[')) && unit.endsWith(QLatin1Char(']'))
                      ? unit.mid(1, unit.size() - 2)
                      : unit;
        if (it.Unit == QLatin1String("-"))
            it.Unit.clear();
        it.DataName = dataName;
        m.AddItem(it);
    };
    auto text = [](QString *field, bool readOnly = false) {
        TInspItem it;
        it.Kind = TInspItemKind::Text;
        it.Text = field;
        it.ReadOnly = readOnly;
        return it;
    };
    auto yesNo = [](int *field) {
        TInspItem it;
        it.Kind = TInspItemKind::YesNo;
        it.YesNo = field;
        return it;
    };
    // Each physical value takes its quantity's range; the manufacturer's
    // impacts may be credits.
    auto number = [](double *field, TFieldRange range) {
        TInspItem it;
        it.Kind = TInspItemKind::Number;
        it.Number = field;
        it.Lower = range.Lower;
        it.Upper = range.Upper;
        return it;
    };
    auto calc = [](int row) {
        TInspItem it;
        it.Kind = TInspItemKind::Calc;
        it.CalcRow = row;
        return it;
    };

    m.AddCategory(Tr("Translations", QStringLiteral("Traductions")));
    const QStringList languages = List() ? List()->LanguageKeys() : QStringList();
    for (int i = 0; i < FEditData.display.size(); ++i) {
        TInspItem it;
        it.Kind = TInspItemKind::Text;
        it.TextList = &FEditData.display;
        it.TextIndex = i;
        item(QStringLiteral("_display%1").arg(i), LanguageDisplayName(languages.value(i)), QString(),
             QStringLiteral("display"), it);
    }
    m.AddCategory(Tr("References", QStringLiteral("Références")));
    {
        TInspItem it;
        it.Kind = TInspItemKind::Group;
        it.Group = &FEditData.GroupKind;
        item(QStringLiteral("DescMctGroupe"), QStringLiteral("Groupe"), QString(),
             QStringLiteral("GroupKind"), it);
    }
    {
        TInspItem reference = text(&FEditData.Reference, true);
        reference.Shown = CompanyCaption;
        item(QStringLiteral("DescMctReferences"), QStringLiteral("Référence"), QString(),
             QStringLiteral("Reference"), reference);
    }
    m.AddCategory(Tr("KindUsage", QStringLiteral("Utilisations possibles")));
    item(QStringLiteral("KindUsageRoof"), QStringLiteral("Toiture/plafond"), QString(),
         QStringLiteral("KindUsageRoof"), yesNo(&FEditData.KindUsageRoof));
    item(QStringLiteral("KindUsageWall"), QStringLiteral("Mur"), QString(), QStringLiteral("KindUsagewall"),
         yesNo(&FEditData.KindUsagewall));
    item(QStringLiteral("KindUsageFloor"), QStringLiteral("Plancher"), QString(),
         QStringLiteral("KindUsageFloor"), yesNo(&FEditData.KindUsageFloor));
    item(QStringLiteral("KindUsageDoor"), QStringLiteral("Porte"), QString(), QStringLiteral("KindUsageDoor"),
         yesNo(&FEditData.KindUsageDoor));
    m.AddCategory(Tr("PhysicalProperties", QStringLiteral("Caractéristiques physiques")));
    item(QStringLiteral("DescMctConductivity"), QStringLiteral("Conductivité"), QStringLiteral("[W/m K]"),
         QStringLiteral("Conductivity"),
         number(&FEditData.Conductivity, FieldRange(TFieldKind::Conductivity)));
    item(QStringLiteral("DescMctWeightVolume"), QStringLiteral("Masse volumique"), QStringLiteral("[kg/m3]"),
         QStringLiteral("Density"), number(&FEditData.Density, FieldRange(TFieldKind::Density)));
    item(QStringLiteral("Therm_capa"), QStringLiteral("Capacité thermique massique"),
         QStringLiteral("[Wh/(kg.K)]"), QStringLiteral("Therm_capa"),
         number(&FEditData.Therm_capa, FieldRange(TFieldKind::HeatCapacity)));
    item(QStringLiteral("DescMctMu_Min"), QStringLiteral("Mu min"), QStringLiteral("[-]"),
         QStringLiteral("Mu_Min"), number(&FEditData.Mu_Min, FieldRange(TFieldKind::VapourResistance)));
    item(QStringLiteral("DescMctMu_Max"), QStringLiteral("Mu max"), QStringLiteral("[-]"),
         QStringLiteral("Mu_Max"), number(&FEditData.Mu_Max, FieldRange(TFieldKind::VapourResistance)));
    item(QStringLiteral("DescMctEmissivity"), QStringLiteral("Emissivité"), QStringLiteral("[-]"),
         QStringLiteral("Emissivity"), number(&FEditData.Emissivity, FieldRange(TFieldKind::Fraction)));
    item(QStringLiteral("DescMctFixedThickness"), QStringLiteral("Epaisseur fixe"), QStringLiteral("[mm]"),
         QStringLiteral("FixedThicknessMM"),
         number(&FEditData.FixedThicknessMM, FieldRange(TFieldKind::OptionalThickness, 1000)));

    QString lcia = TrNM(QStringLiteral("BTK_LCIA"), QStringLiteral("LCIA KBOB"));
    if (const std::optional<TLCADataBase> db = MaterialBrowserHost().LCADatabase())
        lcia += QStringLiteral(" - ") + LCADataBaseNames[*db] + QLatin1Char(' ') +
                DataVersionCode(MaterialBrowserHost().LCALoadedDataVersion());
    m.AddCategory(lcia);
    item(QStringLiteral("LCACode"), QStringLiteral("LCA code"), QString(), QStringLiteral("LCACode"),
         calc(1));
    item(QStringLiteral("LCAUnit"), QStringLiteral("LCAUnit"), QString(), QStringLiteral("LCAUnit"), calc(2));
    const QString unitWord = Tr("unit", QStringLiteral("/unité]"));
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
        QString unit = QLatin1Char('[') + (ind ? ind->unity : QString()) + QLatin1Char(']');
        unit.replace(QLatin1Char(']'), unitWord);
        item(QStringLiteral("_ind%1").arg(k), ind ? ind->abr : QString(), unit,
             QStringLiteral("ind%1").arg(k), calc(2 + k));
    }
    m.AddCategory(TrNM(QStringLiteral("BTK_LCIA_Prod"), QStringLiteral("LCIA Producteurs")));
    const TLCACalcVersion calcVersion = MaterialBrowserHost().LCAGetCalcVersion();
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
        item(QStringLiteral("_prod%1").arg(k), ind ? ind->abr : QString(),
             ManufacturerUnitText(k, calcVersion), QStringLiteral("LCAManufView"),
             number(&FEditData.LCAManufView[k], FieldRange(TFieldKind::Number)));
    }
    InspGlobalParams->ExpandAll();
}

void TfmMaterialSearch::AddMaterial()
{
    pcRight->setCurrentWidget(tsProperties);
    LoadEditData(nullptr, nullptr);
    SetEditState(true);
    UpdateEditOk();
    InspGlobalParams->Model().Refresh();
}

void TfmMaterialSearch::DuplicateMaterial()
{
    TMaterial *templ = SelectedMaterial();
    pcRight->setCurrentWidget(tsProperties);
    LoadEditData(nullptr, templ);
    SetEditState(true);
    UpdateEditOk();
    InspGlobalParams->Model().Refresh();
}

void TfmMaterialSearch::ModifyMaterial()
{
    if (!SelectedMaterial())
        return;
    if (SelectedMaterial()->Locked() && !MaterialBrowserHost().DevVersion())
        return;
    pcRight->setCurrentWidget(tsProperties);
    QModelIndex remembered = InspGlobalParams->currentIndex();
    InspGlobalParams->selectionModel()->clearCurrentIndex();
    SetEditState(true);
    UpdateEditOk();
    if (!remembered.isValid())
        remembered = InspGlobalParams->Model().index(0, 1, InspGlobalParams->Model().index(0, 0));
    if (remembered.isValid())
        InspGlobalParams->setCurrentIndex(remembered.siblingAtColumn(1));
    InspGlobalParams->setFocus();
}

void TfmMaterialSearch::CancelEdit()
{
    LoadEditData(SelectedMaterial(), nullptr);
    SetEditState(false);
}

void TfmMaterialSearch::ConfirmEdit()
{
    if (!EditDataIsValid() || !List())
        return;
    InspGlobalParams->CommitOpenEditor();
    ManufViewToData(FEditData);
    FAtLeastOneMatModified = true;
    TMaterial *mat = FEditData.mat;
    if (mat) {
        List()->UpdateMaterial(FEditData);
        SetEditState(false);
        LoadEditData(mat, nullptr);
    } else {
        List()->CreateNewMaterial(FEditData, TMaterialsOrigin::matorgUser);
        mat = FEditData.mat;
        SetEditState(false);
        if (mat)
            SelectRow(FModel->AddMaterialNode(mat));
    }
    {
        TFlagSetter selecting(FSelecting);
        FModel->sort(FModel->SortColumn(), FModel->SortOrder());
    }
    UpdateStatusCount();
    vtMaterials->scrollTo(CurrentRow());
}

void TfmMaterialSearch::EditLCACodes()
{
    ManufViewToData(FEditData);
    TOnExit refresh([this] {
        ManufDataToView(FEditData);
        InspGlobalParams->Model().Refresh();
        UpdateEditOk();
    });
    LCACodesEditor().EditLCACodes(FEditData.LCACodes, FEditData.LuxInsulation, FEditData.LCAManufData, this);
}

bool TfmMaterialSearch::IsHeld(const TMaterial *mat) const
{
    if (!mat || !mat->ParentMaterial())
        return false;
    const TSimpleMaterialDB *entry = mat->ParentMaterial();
    const bool wholeEntry = entry->LayerCount() <= 1;
    for (const TMaterial *h : FHeld)
        if (h && h->ParentMaterial() == entry && (wholeEntry || h->ParentMatLayer() == mat->ParentMatLayer()))
            return true;
    return false;
}

void TfmMaterialSearch::DeleteMaterial()
{
    if (FEditing)
        return;
    TMaterial *mat = SelectedMaterial();
    TMaterialList *list = List();
    if (!mat || !list || !mat->ParentMaterial())
        return;
    if (IsHeld(mat)) {
        AskUser(Tr("MaterialUsedInEditedConstruction",
                   QStringLiteral("Le matériau est utilisé par la construction en cours d'édition.")),
                mtError, mbCancel);
        return;
    }
    if (DidCurrentProjectUseMatDB(mat->ParentMaterial()->id)) {
        AskUser(
            Tr("MaterialUsedInProject",
               QStringLiteral("Le matériau est utilisé par un élément de votre projet. Veuillez fermer votre "
                              "projet pour pouvoir le supprimer.")),
            mtError, mbCancel);
        return;
    }
    if (mat->ParentMatLayer() && list->DidConstructionDBUseMatDBLayer(mat->ParentMatLayer()->id)) {
        AskUser(Tr("MaterialUsedInConstructionDB",
                   QStringLiteral(
                       "Le matériau est utilisé par une construction de la base de données. Vous devez "
                       "éditer cette construction avant de pouvoir supprimer le matériau.")),
                mtError, mbCancel);
        return;
    }
    switch (TMaterialsOrigin(list->FindMaterialDBOrigin(mat->ParentMaterial()->id, false))) {
    case TMaterialsOrigin::matorgUser:
        if (AskUser(Tr("WarnDeleteMaterialFromDB",
                       QStringLiteral(
                           "Voulez-vous vraiment supprimer ce matériau? Si vous ouvrez un projet contenant "
                           "ce matériau, il viendra s'ajouter dans la catégorie \"project\".")),
                    mtWarning, mbYesNo) == mrYes)
            RemoveMaterial(mat);
        break;
    case TMaterialsOrigin::matorgProjects:
    case TMaterialsOrigin::matorgOther:
    case TMaterialsOrigin::matorgGbXml:
        RemoveMaterial(mat);
        break;
    default:
        break;
    }
}

void TfmMaterialSearch::RemoveMaterial(TMaterial *mat)
{
    FAtLeastOneMatModified = true;
    TMaterialList *list = List();
    TSimpleMaterialDB *entry = mat ? mat->ParentMaterial() : nullptr;
    TOMatdb_layer *layer = mat ? mat->ParentMatLayer() : nullptr;
    if (!list || !entry || !layer)
        return;
    const QModelIndex row = FModel->IndexOfMaterial(mat);
    QModelIndex next = row.sibling(row.row() + 1, 0);
    if (!next.isValid())
        next = row.sibling(row.row() - 1, 0);
    if (!next.isValid() && row.parent().isValid())
        next = row.parent();
    const TMatRec nextRec = FModel->RecOf(next);

    // The record and the rows must not keep what is freed below.
    FEditData.mat = nullptr;
    int gone = 0;
    if (entry->LayerCount() == 1) {
        for (int i = 0; i < list->mctCount(); ++i)
            if (list->GetMct(i)->ParentMaterial() == entry)
                ++gone;
        if (gone <= 1)
            FModel->RemoveNode(row);
        list->RemoveMaterialDB(entry);
        list->RemoveMatDBLayerFromIndex(entry, QString());
        delete entry;
    } else {
        for (int i = 0; i < list->mctCount(); ++i)
            if (list->GetMct(i)->ParentMaterial() == entry && list->GetMct(i)->ParentMatLayer() == layer)
                ++gone;
        if (gone <= 1)
            FModel->RemoveNode(row);
        const QString layerId = layer->id;
        list->RemoveMatDBLayerFromIndex(entry, layerId);
        entry->DeleteLayer(layerId);
        int listId = -1;
        const TMaterialsOrigin origin = TMaterialsOrigin(list->FindMaterialDBOrigin(entry->id, false));
        if ((origin == TMaterialsOrigin::matorgUser || origin == TMaterialsOrigin::matorgProjects ||
             origin == TMaterialsOrigin::matorgGbXml) &&
            list->FindMaterialDB(entry->id, listId, false))
            if (TMaterialsDB *db = list->MaterialsDBFromIndex(listId))
                db->Modified = true;
    }
    if (gone <= 1) {
        UpdateStatusCount();
        SelectRow(FModel->IndexOfRec(nextRec));
    } else {
        // A layer sold in several countries had several rows: the list is
        // built again.
        RefillMaterialsList();
    }
}

void TfmMaterialSearch::DeleteAllMaterials(int tag)
{
    if (FEditing || !List())
        return;
    TMaterialList *list = List();
    TMaterialsDB *db = tag == 1   ? list->GetProjMaterialsDB(false)
                       : tag == 2 ? list->GetCustMaterialsDB(false)
                       : tag == 3 ? list->GetGbXmlMaterialsDB(false)
                                  : nullptr;
    if (!db)
        return;
    QString question =
        Tr("WarnDeleteAllMaterialsFromDB", QStringLiteral("Voulez-vous vraiment supprimer tous les "
                                                          "matériaux XXX ?"));
    question = ReplaceFirstIgnoringCase(question, QStringLiteral("XXX"), CompanyCaption(db->Company));
    if (AskUser(question, mtWarning, mbYesNo) != mrYes)
        return;
    QStringList held;
    for (const TMaterial *h : std::as_const(FHeld))
        if (h && h->ParentMaterial())
            held << h->ParentMaterial()->id;
    int unable = 0;
    int deleted = 0;
    TMaterial *loaded = FEditData.mat;
    {
        THeldEntriesProjectHost host(MaterialProjectHost(), held);
        TScopedHost<IMaterialProjectHost> install(host);
        // The rows point at materials that may go: none is read until the
        // list is built again.
        FEditData.mat = nullptr;
        deleted = list->DeleteMatOrCons(db, unable, false, true);
    }
    if (deleted > 0) {
        FAtLeastOneMatModified = true;
        RefillMaterialsList();
    } else {
        FEditData.mat = loaded;
    }
    if (unable == 0)
        InformUser(Tr("InfoDeleteMaterialFromDBok", QStringLiteral("XXX matériaux ont été supprimés"))
                       .replace(QLatin1String("XXX"), QString::number(deleted)));
    else
        InformUser(Tr("InfoDeleteMaterialFromDB",
                      QStringLiteral(
                          "XXX matériaux ont été supprimés. YYY matériaux n'ont pas pu être effacés car ils "
                          "sont utilisés dans le projet actuel ou dans la base de données de constructions"))
                       .replace(QLatin1String("XXX"), QString::number(deleted))
                       .replace(QLatin1String("YYY"), QString::number(unable)));
}

// ---- entries ---------------------------------------------------------------------------------

bool SelectLayerMaterial(TMaterial *&Material, double &Thickness, bool NoThickness,
                         const QList<const TMaterial *> &held, QWidget *parent)
{
    TfmMaterialSearch form(parent);
    form.PrepareSelectLayerMaterial(Material, Material ? Thickness : 0, NoThickness, held);
    if (form.exec() != QDialog::Accepted)
        return false;
    Material = form.ChosenMaterial();
    Thickness = form.ChosenThickness();
    return true;
}

void ShowMaterialsDatabase(QWidget *parent)
{
    TfmMaterialSearch form(parent);
    form.PrepareShowMaterialsDatabase();
    form.exec();
}

bool EditMaterialLCAData(const TSimpleMatEditRec &rec, QWidget *parent)
{
    TfmMaterialSearch form(parent);
    form.PrepareEditMaterialLCAData(rec);
    return form.exec() == QDialog::Accepted;
}
