/*
 * Builds and runs the page on which a technical installation is edited, either as a list of
 * systems with a form and served areas or as a list of components. ShowTechnicalPage copies the
 * installation into memory tables, and the grids and the form are filled from these. An edit in
 * the form goes through WriteField and PostSys to dsSysDataChange, which writes the record to the
 * system with RowToSystem and calls Refresh. Record n of mtSys stands for system n - 1 of the
 * installation, so both must keep the same order. FFillingControls mutes the controls' signals
 * during a fill, and FUpdatingFromTec keeps dsSysDataChange from running while the tables are
 * written.
 */
#include "ui/editing/TechnicalPage.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/ResultDisplay.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/AdaptivePair.h"
#include "common/widgets/FigureColumns.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/TechSystemsLCA.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace
{

// Chart colours are stored as integers with blue in the high byte.
QColor ColourOf(int c)
{
    // The low byte is red, so 0xFF8000 gives red 0, green 128 and blue 255.
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

// Sets the guard for a scope, also when the scope is left by an exception.
class TFlagScope
{
  public:
    explicit TFlagScope(bool &flag) : FFlag(flag), FSaved(flag) { FFlag = true; }
    // Puts back the saved value instead of clearing the flag, because scopes nest:
    // ShowTechnicalPage holds FFillingControls while FillSystemsGrid takes it again, and the end
    // of the inner scope must not unmute the rest of the outer fill.
    ~TFlagScope() { FFlag = FSaved; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

  private:
    // Held by reference, so the flag has to outlive the scope.
    bool &FFlag;
    bool FSaved;
};

// What differs between the kinds of installation: the ident and French text of the title, and the
// object name of the kind's sheet in pcSys.
struct TKindInfo {
    const char *ident, *french, *sheet;
};
// Indexed by the number of the TPirdTecType, which BuildForms also casts from the loop index. The
// order here, in GridNames and in the enumeration must therefore stay the same, or a kind gets
// another kind's form and title.
const TKindInfo KindInfos[7] = {
    {"tecProduction", "Production de chaleur", "tsSysProd"},
    {"tecDistribDiff", "Distrib. et diff. de chaleur", "tsSysDistrib"},
    {"tecSanitary", "Install. sanitaires", "tsSysSanitary"},
    {"tecElectrical", "Install. électriques", "tsSysElec"},
    {"tecVentilation", "Ventilation", "tsSysVentil"},
    {"tecPV", "Photovoltaïque", "tsSysPV"},
    {"tecSTC", "Solaire thermique", "tsSysSTC"},
};
// Object names of the forms inside the sheets, in the order of KindInfos.
const char *const GridNames[7] = {"dgSysProd",   "dgSysDistrib", "dgSysSanitary", "dgSysElectrical",
                                  "dgSysVentil", "dgSysPV",      "dgSysSTC"};

QString Fr(const char *s)
{
    // The literals hold accented letters in UTF-8. Read as Latin-1, each such letter would turn
    // into two wrong characters.
    return QString::fromUtf8(s);
}

double TextToNumber(const QString &text)
{
    double v = 0;
    // Text that does not parse as a number counts as 0.
    return TNumericEdit::TryStrToFloatAnySep(text.trimmed(), v) ? v : 0.0;
}

QString NumberText(double v)
{
    // Twelve significant digits hide the binary rest of a sum such as 0.1 + 0.2, which shows as
    // 0.3. From 1e12 on the text changes to exponent form. The decimal separator is a point
    // whatever the locale.
    return QString::number(v, 'g', 12);
}

// The text a data edit shows for its field.
QString FieldText(const TMemField &f)
{
    // A null field shows as empty text, which keeps it apart from a stored 0.
    if (f.IsNull())
        return QString();
    return IsFloatFieldType(f.DataType()) ? NumberText(f.AsFloat()) : f.AsString();
}

// What a number field of the systems' forms holds.
TFieldRange SysFieldRange(const QString &field)
{
    // Built at the first call and kept. A number field that is not listed falls back to the plain
    // number range below, so a new field works without an entry but gets no range of its own.
    static const QHash<QString, TFieldKind> kinds = {
        {QStringLiteral("power"), TFieldKind::Power},
        {QStringLiteral("prodMass"), TFieldKind::Quantity},
        {QStringLiteral("prodNb"), TFieldKind::Pieces},
        {QStringLiteral("prodLenProbe"), TFieldKind::Length},
        {QStringLiteral("prodLifespanBHE"), TFieldKind::Lifespan},
        {QStringLiteral("lifespan"), TFieldKind::Lifespan},
        {QStringLiteral("indivRoom"), TFieldKind::Pieces},
        {QStringLiteral("captorArea"), TFieldKind::Area},
        {QStringLiteral("pvWpM2"), TFieldKind::Power},
        {QStringLiteral("pvPower"), TFieldKind::Power},
    };
    // Matches the name plus one more character, that is sanitary0 to sanitary5. The length keeps
    // longer names such as sanitaryTyp out.
    if (field.startsWith(QLatin1String("sanitary")) && field.size() == 9)
        return FieldRange(TFieldKind::Pieces);
    return FieldRange(kinds.value(field, TFieldKind::Number));
}

// A null widget is skipped, so that ApplyKindState can pass the result of a lookup by name
// straight on. A name that matches no control then has no effect and gives no message.
void SetVisible(QWidget *w, bool visible)
{
    if (w)
        w->setVisible(visible);
}
void SetEnabled(QWidget *w, bool enabled)
{
    if (w)
        w->setEnabled(enabled);
}

QTableWidget *MakeGrid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    // Makes a header item for each title, also for an empty one. AfterTranslate writes to such
    // items without testing them for null.
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QTableWidgetItem *Cell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    // A new table item is editable by default, so the flag has to be taken away for the cells that
    // just show something.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Writes a cell, keeping its item: an edit handler may refill the grid
// while the item it was called for is still in use.
QTableWidgetItem *SetCell(QTableWidget *grid, int row, int column, const QString &text, bool editable = false)
{
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = Cell(text, editable);
        grid->setItem(row, column, item);
        return item;
    }
    // Setting the text or the flags makes the table send itemChanged. The fill methods that call
    // this hold FFillingControls, otherwise a filled cell would be taken for one the user edited.
    item->setText(text);
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// ---- drawing ------------------------------------------------------------------------------

namespace
{
// The room before a name that its colour swatch takes.
constexpr int SwatchWidth = 20;

// The width a name needs behind its swatch, a margin after it; option as
// the cell is drawn with.
int SwatchedTextWidth(const QStyleOptionViewItem &option)
{
    const QWidget *view = option.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // With a name 100 pixels wide and a focus frame margin of 2 this gives 20 + 100 + 3 = 123.
    return SwatchWidth + QFontMetrics(option.font).horizontalAdvance(option.text) + margin;
}
} // namespace

void DrawAffectationCell(QPainter &painter, const QRect &cell, int row, int column, const QString &text,
                         const QString &colourText, const QFont &font, const QColor &buttonFace,
                         int textMargin)
{
    painter.save();
    painter.setFont(font);
    // The text starts three pixels below the cell's top edge; the fills still cover the whole
    // cell.
    const QRect textRect = cell.adjusted(0, 3, 0, 0);
    // The headings of this grid are row 0 of its data, so they are drawn here and not by a header
    // view.
    if (row == 0) {
        // A heading wider than its column goes onto more lines; the table
        // makes the row as high as they need.
        painter.fillRect(cell, buttonFace);
        painter.setPen(Qt::black);
        painter.drawText(textRect.adjusted(textMargin, 0, -textMargin, 0),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    } else if (column >= 1) {
        painter.fillRect(cell, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, text);
    } else {
        painter.fillRect(cell, Qt::white);
        bool ok = false;
        // The colour comes as text from another cell of the row. Text that is no whole number
        // gives colour 0, which ColourOf turns into black.
        const int colour = colourText.trimmed().toInt(&ok);
        // A rectangle made from two points includes both, so the swatch is 11 pixels wide, from 5
        // to 15. The name begins at SwatchWidth, 20, which leaves a gap of four pixels.
        const QRect swatch(QPoint(cell.left() + 5, cell.top() + 5),
                           QPoint(cell.left() + 15, cell.bottom() - 5));
        painter.fillRect(swatch, ColourOf(ok ? colour : 0));
        painter.setPen(Qt::black);
        // A name longer than its room ends in an ellipsis, whole in its
        // tooltip.
        const QRect room(cell.left() + SwatchWidth, cell.top() + 3, cell.width() - SwatchWidth,
                         cell.height() - 3);
        painter.drawText(room, Qt::AlignLeft | Qt::AlignTop,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, room.width()));
    }
    painter.restore();
}

QSize TAffectationCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The first column needs room for its swatch, which the base class does not know of. The
    // heading row is left out because its text wraps instead of widening the column.
    if (index.row() > 0 && index.column() == 0) {
        QStyleOptionViewItem drawn = option;
        // Copies the cell's text and font into the option. The option passed in holds the view's
        // settings but not yet the text that SwatchedTextWidth measures.
        initStyleOption(&drawn, index);
        size.setWidth(SwatchedTextWidth(drawn));
    }
    return size;
}

void TAffectationCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QAbstractItemModel *m = index.model();
    // The colour of the row's swatch stands in column 5 of the same row. The last argument is the
    // side margin of the cell, taken as the distance between the cell's left edge and the left
    // edge of CellTextRect.
    DrawAffectationCell(*painter, option.rect, index.row(), index.column(), index.data().toString(),
                        m->index(index.row(), 5).data().toString(), option.font,
                        option.palette.color(QPalette::Button),
                        CellTextRect(option).left() - option.rect.left());
}

void TComponentCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // Just the first column has a swatch; the others are drawn as usual, selection included.
    if (index.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->fillRect(option.rect, Qt::white);
    const QVariant colour = index.data(Qt::UserRole);
    // Without a colour no swatch is drawn, but the name still starts at the same distance, so the
    // names of the column stay aligned.
    if (colour.isValid())
        painter->fillRect(QRect(option.rect.left() + 5, option.rect.top() + 5, 10, 10),
                          ColourOf(colour.toInt()));
    const QRect room = option.rect.adjusted(SwatchWidth, 0, 0, 0);
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, room.width()));
}

QSize TComponentCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The headings of these grids are in a header view, so row 0 is data like the others and is
    // widened too, unlike in TAffectationCellDelegate.
    if (index.column() == 0) {
        QStyleOptionViewItem drawn = option;
        initStyleOption(&drawn, index);
        size.setWidth(SwatchedTextWidth(drawn));
    }
    return size;
}

// ---- building ----------------------------------------------------------------------------

TTechnicalEditPage::TTechnicalEditPage(TEditingPages &pages, QWidget *parent)
    : QWidget(parent), FPages(pages), FHost(pages.Host())
{
    setObjectName(QStringLiteral("paTechnicalInput"));
    // A record of mtSys holds the fields of the seven kinds side by side, and AppendSysRow fills
    // those of its own kind. Some fields serve two kinds: power for production and distribution,
    // captorArea for photovoltaic and solar thermal. The type also decides which editor BuildForms
    // makes: text gets a plain edit, an integer a whole-number edit, a float a decimal one. The
    // names are the keys used throughout this page, so renaming one means changing it in
    // BuildForms, AppendSysRow and RowToSystem as well.
    const std::pair<const char *, TFieldType> sysFields[] = {
        {"id", TFieldType::ftString},
        {"name", TFieldType::ftWideString},
        {"lifespan", TFieldType::ftInteger},
        {"lifespanAuto", TFieldType::ftBoolean},
        {"areas", TFieldType::ftString},
        {"power", TFieldType::ftFloat},
        {"prodType", TFieldType::ftInteger},
        {"prodMass", TFieldType::ftFloat},
        {"prodNb", TFieldType::ftInteger},
        {"prodIsMass", TFieldType::ftBoolean},
        {"prodLenProbe", TFieldType::ftFloat},
        {"prodLifespanBHE", TFieldType::ftInteger},
        {"prodLifespanBHEAuto", TFieldType::ftBoolean},
        {"distrib", TFieldType::ftInteger},
        {"sanitary0", TFieldType::ftInteger},
        {"sanitary1", TFieldType::ftInteger},
        {"sanitary2", TFieldType::ftInteger},
        {"sanitary3", TFieldType::ftInteger},
        {"sanitary4", TFieldType::ftInteger},
        {"sanitary5", TFieldType::ftInteger},
        {"sanitaryDegree", TFieldType::ftInteger},
        {"sanitaryIsHomeAuto", TFieldType::ftBoolean},
        {"sanitaryAuto", TFieldType::ftBoolean},
        {"sanitaryTyp", TFieldType::ftInteger},
        {"elecAuto", TFieldType::ftBoolean},
        {"elecTyp", TFieldType::ftInteger},
        {"isVMC", TFieldType::ftBoolean},
        {"airNeeds", TFieldType::ftInteger},
        {"channels", TFieldType::ftInteger},
        {"canadianLength", TFieldType::ftInteger},
        {"indivRoom", TFieldType::ftInteger},
        {"captorArea", TFieldType::ftFloat},
        {"PVmontage", TFieldType::ftInteger},
        {"PVtechno", TFieldType::ftInteger},
        {"pvPowerAuto", TFieldType::ftBoolean},
        {"pvPower", TFieldType::ftFloat},
        {"pvData", TFieldType::ftInteger},
        {"pvWpM2", TFieldType::ftFloat},
        {"pvWpM2Auto", TFieldType::ftBoolean},
        {"STCusage", TFieldType::ftInteger},
        {"STCtechno", TFieldType::ftInteger},
    };
    for (const auto &[name, type] : sysFields)
        mtSys.AddField(QString::fromLatin1(name), type, type == TFieldType::ftString ? 255 : 0);
    // One record for each use category that has floor area in the project: id is the category from
    // 1 to 12, stot its floor area, surf the part served by the current system.
    mt__SysAreas.AddField(QStringLiteral("id"), TFieldType::ftInteger);
    mt__SysAreas.AddField(QStringLiteral("name"), TFieldType::ftWideString, 255);
    mt__SysAreas.AddField(QStringLiteral("stot"), TFieldType::ftFloat);
    mt__SysAreas.AddField(QStringLiteral("surf"), TFieldType::ftFloat);
    // guid identifies the component within the installation, uqid its entry in the reference data.
    // The factor is kept as text, so the grid shows it again as it was typed while the component
    // holds the number.
    mt__Tec.AddField(QStringLiteral("guid"), TFieldType::ftString, 50);
    mt__Tec.AddField(QStringLiteral("uqid"), TFieldType::ftString, 50);
    mt__Tec.AddField(QStringLiteral("factor"), TFieldType::ftString, 50);
    mt__Tec.AddField(QStringLiteral("color"), TFieldType::ftInteger);
    mt__Tec.AddField(QStringLiteral("lifespan"), TFieldType::ftInteger);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    laTecName = MakeLabel(this, QStringLiteral("laTecName"), QString());
    QFont bold = laTecName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    laTecName->setFont(bold);
    ck__TecIsDetailed = new QCheckBox(QStringLiteral("Installations détaillées"), this);
    ck__TecIsDetailed->setObjectName(QStringLiteral("ck__TecIsDetailed"));
    top->addWidget(laTecName);
    top->addSpacing(20);
    top->addWidget(ck__TecIsDetailed);
    top->addStretch(1);
    layout->addLayout(top);

    // Holds the standard and the detailed page; UpdateTechnicalPageState chooses between them.
    pcTecInput = new QStackedWidget(this);
    pcTecInput->setObjectName(QStringLiteral("pcTecInput"));
    layout->addWidget(pcTecInput);

    // Standard: the systems, the current system's form and its served areas.
    tsTecStandard = new QWidget;
    tsTecStandard->setObjectName(QStringLiteral("tsTecStandard"));
    auto *sh = new QVBoxLayout(tsTecStandard);
    sh->setContentsMargins(0, 0, 0, 0);
    auto *systems = new QWidget(tsTecStandard);
    auto *left = new QVBoxLayout(systems);
    left->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    bbSys__Add = new QPushButton(QStringLiteral("Ajouter"), tsTecStandard);
    bbSys__Add->setObjectName(QStringLiteral("bbSys__Add"));
    bbSys__Delete = new QPushButton(QStringLiteral("&Supprimer"), tsTecStandard);
    bbSys__Delete->setObjectName(QStringLiteral("bbSys__Delete"));
    buttons->addWidget(bbSys__Add);
    buttons->addWidget(bbSys__Delete);
    buttons->addStretch(1);
    left->addLayout(buttons);
    // The columns with empty titles take the impact values that FillSystemsGrid writes.
    dgImpactsSysInstall = MakeGrid(
        tsTecStandard, "dgImpactsSysInstall",
        {QStringLiteral("#"), QStringLiteral("Installation"), QString(), QString(), QString(), QString()});
    dgImpactsSysInstall->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgImpactsSysInstall->setMaximumHeight(110);
    dgImpactsSysInstall->setColumnWidth(0, 30);
    dgImpactsSysInstall->setColumnWidth(1, 160);
    KeepFiguresWhole(dgImpactsSysInstall, 1);
    left->addWidget(dgImpactsSysInstall);
    // Has one sheet for each kind, added by BuildForms in the order of the enumeration, so that
    // the number of the kind is also the index of its sheet.
    pcSys = new QStackedWidget(tsTecStandard);
    pcSys->setObjectName(QStringLiteral("pcSys"));
    left->addWidget(pcSys);
    // The systems' forms are made before the served areas beside them: Tab
    // follows the order of making, and goes down the form first.
    BuildForms();

    paSysRight = new QWidget(tsTecStandard);
    paSysRight->setObjectName(QStringLiteral("paSysRight"));
    auto *rl = new QVBoxLayout(paSysRight);
    rl->setContentsMargins(0, 0, 0, 0);
    laAreasTitle = MakeLabel(paSysRight, QStringLiteral("laAreasTitle"), QString());
    rl->addWidget(laAreasTitle);
    dgSysAreas = MakeGrid(paSysRight, "dgSysAreas",
                          {QStringLiteral("Affectation"), QStringLiteral("Surf.totale [m²]"),
                           QStringLiteral("Surf.restante [m²]"), QStringLiteral("Surface [m²]")});
    EditAsGrid(*dgSysAreas);
    // The served area in column 3 is the one column FillAreasGrid makes editable, hence the number
    // editor there.
    dgSysAreas->setItemDelegateForColumn(3, new TNumberCellDelegate(TFieldKind::Area, false, dgSysAreas));
    KeepFiguresWhole(dgSysAreas, 0);
    rl->addWidget(dgSysAreas);
    // The served areas beside the systems where the page is wide enough,
    // below them on a small screen.
    sh->addWidget(new TAdaptivePair(systems, 3, paSysRight, 2, tsTecStandard));
    pcTecInput->addWidget(tsTecStandard);

    // Detailed: the components.
    tsTecDetailed = new QWidget;
    tsTecDetailed->setObjectName(QStringLiteral("tsTecDetailed"));
    auto *dl = new QVBoxLayout(tsTecDetailed);
    dl->setContentsMargins(0, 0, 0, 0);
    auto *addRow = new QHBoxLayout;
    dbListAllTecs = new QComboBox(tsTecDetailed);
    dbListAllTecs->setObjectName(QStringLiteral("dbListAllTecs"));
    dbListAllTecs->setMinimumWidth(300);
    bbTecAdd = new QPushButton(QStringLiteral("Ajouter"), tsTecDetailed);
    bbTecAdd->setObjectName(QStringLiteral("bbTecAdd"));
    bbTecDelete = new QPushButton(QStringLiteral("Supprimer"), tsTecDetailed);
    bbTecDelete->setObjectName(QStringLiteral("bbTecDelete"));
    addRow->addWidget(dbListAllTecs, 1);
    addRow->addWidget(bbTecAdd);
    addRow->addWidget(bbTecDelete);
    dl->addLayout(addRow);
    gdTecs = MakeGrid(tsTecDetailed, "gdTecs",
                      {QString(), QStringLiteral("Composant"), QStringLiteral("Quantité"),
                       QStringLiteral("Unité"), QStringLiteral("Durée de vie")});
    EditAsGrid(*gdTecs);
    gdTecs->setColumnWidth(0, 24);
    gdTecs->setColumnWidth(1, 300);
    // The first column of gdTecs holds no text, just the colour of the component, by which its row
    // is matched with the one in the impact grid below.
    gdTecs->setItemDelegateForColumn(0, new TComponentCellDelegate(gdTecs));
    gdTecs->setItemDelegateForColumn(2, new TNumberCellDelegate(TFieldKind::Quantity, false, gdTecs));
    gdTecs->setItemDelegateForColumn(4, new TNumberCellDelegate(TFieldKind::Lifespan, true, gdTecs));
    KeepFiguresWhole(gdTecs, 1);
    dl->addWidget(gdTecs);
    dgImpactsTecComponent =
        MakeGrid(tsTecDetailed, "dgImpactsTecComponent",
                 {QStringLiteral("Composant"), QString(), QString(), QString(), QString()});
    dgImpactsTecComponent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgImpactsTecComponent->setColumnWidth(0, 300);
    dgImpactsTecComponent->setItemDelegateForColumn(0, new TComponentCellDelegate(dgImpactsTecComponent));
    dgImpactsTecComponent->setMaximumHeight(120);
    KeepFiguresWhole(dgImpactsTecComponent, 0);
    dl->addWidget(dgImpactsTecComponent);
    pcTecInput->addWidget(tsTecDetailed);

    QWidget *window = this;
    // clicked comes from the user's action and not from setChecked, so filling the box in
    // ShowTechnicalPage does not run the handler.
    connect(ck__TecIsDetailed, &QCheckBox::clicked, this,
            [this, window] { Guarded(window, [this] { ck__TecIsDetailedClick(); }); });
    connect(bbSys__Add, &QPushButton::clicked, this,
            [this, window] { Guarded(window, [this] { bbSys__AddClick(); }); });
    connect(bbSys__Delete, &QPushButton::clicked, this,
            [this, window] { Guarded(window, [this] { bbSys__DeleteClick(); }); });
    connect(bbTecAdd, &QPushButton::clicked, this,
            [this, window] { Guarded(window, [this] { bbTecAddClick(); }); });
    connect(bbTecDelete, &QPushButton::clicked, this,
            [this, window] { Guarded(window, [this] { bbTecDeleteClick(); }); });
    connect(dgImpactsSysInstall, &QTableWidget::currentCellChanged, this,
            [this, window](int row, int, int old, int) {
                // Moving to another column of the same row changes nothing. FillSystemsGrid and
                // GoToSystem set the current cell themselves and hold the flag meanwhile, which
                // keeps this from calling GoToSystem again. Grid rows count from 0 and records
                // from 1, hence the + 1.
                if (row >= 0 && row != old && !FFillingControls)
                    Guarded(window, [this, row] { GoToSystem(row + 1); });
            });
    // The cells' editors let through numbers of the quantity's range only.
    connect(dgSysAreas, &QTableWidget::itemChanged, this, [this, window](QTableWidgetItem *item) {
        // FillAreasGrid writes its cells through the same signal, so a fill must be told apart
        // from typing. The other columns cannot be edited.
        if (FFillingControls || !item || item->column() != 3)
            return;
        Guarded(window, [this, item] {
            double surf = 0;
            // When the text is no number, the grid is filled again from the table and the stored
            // area comes back.
            if (TNumericEdit::TryStrToFloatAnySep(item->text(), surf))
                dsSysAreasDataChange(item->row(), surf);
            else
                FillAreasGrid();
        });
    });
    connect(gdTecs, &QTableWidget::itemChanged, this, [this, window](QTableWidgetItem *item) {
        if (FFillingControls || !item)
            return;
        // Column 2 is the quantity and column 4 the lifespan. A change in another column leaves
        // the name empty and is ignored.
        const QString field = item->column() == 2   ? QStringLiteral("factor")
                              : item->column() == 4 ? QStringLiteral("lifespan")
                                                    : QString();
        if (!field.isEmpty())
            Guarded(window, [this, item, field] { dsTecDataChange(item->row() + 1, field, item->text()); });
    });
}

// Builds one form for each kind with three helpers for edits, lists and boxes. These place the
// control in the next row of the grid layout and add it to FBindings, the list by which
// ShowRowInForm fills the controls and cb__SysVentilTypeChange finds the field of one. A field may
// be bound to several controls: name and lifespan appear in every form, and sanitaryTyp has two
// lists in one form.
void TTechnicalEditPage::BuildForms()
{
    QWidget *window = this;
    for (int k = 0; k < 7; ++k) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(KindInfos[k].sheet));
        auto *sl = new QVBoxLayout(sheet);
        sl->setContentsMargins(0, 0, 0, 0);
        auto *form = new QWidget(sheet);
        form->setObjectName(QString::fromLatin1(GridNames[k]));
        sl->addWidget(form);
        sl->addStretch(1);
        sysForms[std::size_t(k)] = form;
        pcSys->addWidget(sheet);
        auto *g = new QGridLayout(form);
        g->setContentsMargins(4, 4, 4, 4);
        int row = 0;
        // The forms repeat the name and lifespan controls, so the number of the kind is added to
        // keep their object names apart, as in ebSysName0 and ebSysName1.
        const QString suffix = QString::number(k);
        // The name is a text; every other edit a number field of its
        // quantity, whose value reaches the system once it is confirmed.
        auto newEdit = [this](QWidget *parent, const char *field) -> QLineEdit * {
            const QString name = QString::fromLatin1(field);
            // The field must already exist in mtSys, whose fields the constructor adds before it
            // calls this method. A text field, or a name that is not found, gets a plain edit.
            const TMemField *f = mtSys.FindField(name);
            if (!f || IsTextFieldType(f->DataType()))
                return new QLineEdit(parent);
            const TFieldRange range = SysFieldRange(name);
            // The second value asks for whole numbers, so that an integer field gets no decimals
            // to lose when it is stored.
            return NewNumberCellEditor(parent, {range, !IsFloatFieldType(f->DataType())});
        };
        auto bindEdit = [this, window](QLineEdit *e, const char *field) {
            // The change handlers of the edits read the field name back from this property, since
            // they are given just the control.
            e->setProperty("field", QString::fromLatin1(field));
            FBindings.append({QString::fromLatin1(field), e});
            // A number edit reports a confirmed value and returns here. If the text signals below
            // were connected to it too, a half-typed number would be stored at each key.
            if (auto *number = qobject_cast<TNumericEdit *>(e)) {
                number->setFrame(true);
                connect(number, &TNumericEdit::OnChange, this, [this, number, window] {
                    Guarded(window, [this, number] { ebSysNumberChange(number); });
                });
                return;
            }
            // textEdited is sent when the user types and not by setText, so ShowRowInForm does not
            // set off the handler.
            connect(e, &QLineEdit::textEdited, this,
                    [this, e, window] { Guarded(window, [this, e] { ebTecDistribPowerChange(e); }); });
            connect(e, &QLineEdit::editingFinished, this,
                    [this, e, window] { Guarded(window, [this, e] { ebSysFieldExit(e); }); });
        };
        auto edit = [&](const char *field, const QString &labelName, const QString &label,
                        const QString &editName, const QString &unitName, const QString &unit) {
            g->addWidget(MakeLabel(form, labelName, label), row, 0);
            QLineEdit *e = newEdit(form, field);
            e->setObjectName(editName);
            e->setMaximumWidth(120);
            bindEdit(e, field);
            g->addWidget(e, row, 1);
            if (!unitName.isEmpty())
                g->addWidget(MakeLabel(form, unitName, unit), row, 2);
            ++row;
            return e;
        };
        auto combo = [&](const char *field, const QString &labelName, const QString &label,
                         const QString &name, const QStringList &items) {
            if (!labelName.isEmpty())
                g->addWidget(MakeLabel(form, labelName, label), row, 0);
            auto *c = new QComboBox(form);
            c->setObjectName(name);
            c->addItems(items);
            FBindings.append({QString::fromLatin1(field), c});
            // activated is sent when the user chooses an item, not when ShowRowInForm sets the
            // index. It also comes when the same item is chosen again, which then posts the record
            // once more.
            connect(c, &QComboBox::activated, this,
                    [this, c, window] { Guarded(window, [this, c] { cb__SysVentilTypeChange(c); }); });
            g->addWidget(c, row, 1, 1, 2);
            ++row;
            return c;
        };
        auto check = [&](const char *field, const QString &name, const QString &caption) {
            auto *c = new QCheckBox(caption, form);
            c->setObjectName(name);
            FBindings.append({QString::fromLatin1(field), c});
            connect(c, &QCheckBox::clicked, this,
                    [this, c, window] { Guarded(window, [this, c] { cb__SysVentilTypeChange(c); }); });
            g->addWidget(c, row, 1, 1, 2);
            ++row;
            return c;
        };

        edit("name", QStringLiteral("laSysName") + suffix, QStringLiteral("Nom"),
             QStringLiteral("ebSysName") + suffix, QString(), QString())
            ->setMaximumWidth(280);
        // Relies on the loop index being the number of the kind, as KindInfos does.
        switch (TPirdTecType(k)) {
        case TPirdTecType::itProd:
            // The index in the list is the stored number: 0 boiler, 1 air-water and 2 brine-water
            // heat pump. ApplyKindState tests these numbers, so the items cannot be reordered on
            // their own.
            combo("prodType", QStringLiteral("la__ProdType"), QStringLiteral("Type"),
                  QStringLiteral("cb__SysProdType"),
                  {Fr("Chaudière à combustion"), Fr("PAC air-eau"), Fr("PAC saumure-eau")});
            edit("power", QStringLiteral("la__ProdPower"), QStringLiteral("Puissance"),
                 QStringLiteral("ebProdPower"), QStringLiteral("laProdPowerUnit"), QStringLiteral("[W/m²]"));
            check("prodIsMass", QStringLiteral("ck__ProdIsMass"), Fr("Masse de la PAC connue"));
            edit("prodMass", QStringLiteral("la__ProdMass"), QStringLiteral("Masse"),
                 QStringLiteral("ebProdMass"), QStringLiteral("laProdMassUnit"), QStringLiteral("[kg]"));
            edit("prodNb", QStringLiteral("la__ProdNb"), QStringLiteral("Nombre de PAC"),
                 QStringLiteral("ebProdNb"), QString(), QString());
            edit("prodLenProbe", QStringLiteral("la__ProdLenProbe"), QStringLiteral("Longueur des sondes"),
                 QStringLiteral("ebProdLenProbe"), QStringLiteral("laProdLenProbeUnit"),
                 QStringLiteral("[m]"));
            edit("prodLifespanBHE", QStringLiteral("la__ProdBHELifespan"),
                 QStringLiteral("Durée de vie des sondes"), QStringLiteral("ebSysBHELifespan"),
                 QStringLiteral("laProdBHELifespanUnit"), QStringLiteral("[ans]"));
            // Goes into the cell of the edit just made, hence row - 1. ApplyKindState shows either
            // the edit or this label with the default lifespan. The call has to follow its edit
            // directly, because the next helper moves row on.
            g->addWidget(MakeLabel(form, QStringLiteral("laProdBHEDefault"), QString()), row - 1, 1);
            check("prodLifespanBHEAuto", QStringLiteral("ckProdBHELifespan__ProdBHELifespanAuto"),
                  Fr("Durée de vie par défaut"));
            break;
        case TPirdTecType::itDistrib:
            // Here the index is not the number of the enumeration value. DistribListIndex and
            // DistribFromListIndex translate between the two when the record is read and written.
            combo("distrib", QStringLiteral("la__SysDistrib"), QStringLiteral("Type"),
                  QStringLiteral("cb__SysDistribType"),
                  {Fr("Radiateurs"), Fr("Planchers chauffants"), Fr("Plafond chauffant ou refroidissant"),
                   Fr("Chauffage à air chaud")});
            edit("power", QStringLiteral("la2__ProdPower"), QStringLiteral("Puissance"),
                 QStringLiteral("ebTecDistribPower"), QStringLiteral("laTecDistribPowerUnit"),
                 QStringLiteral("[W/m²]"));
            break;
        case TPirdTecType::itSanitary: {
            check("sanitaryIsHomeAuto", QStringLiteral("ckSysSanitaryHome__SanitaryHomeAuto"),
                  Fr("Evaluation automatique des logements"));
            g->addWidget(MakeLabel(form, QStringLiteral("la__SanitarySysNbBathroom"),
                                   Fr("Nombre de salles de bain par logement")),
                         row++, 0, 1, 3);
            auto *pa = new QWidget(form);
            pa->setObjectName(QStringLiteral("paSanitary"));
            auto *pg = new QGridLayout(pa);
            pg->setContentsMargins(0, 0, 0, 0);
            const char *rooms[] = {"1.5 - 2.5 p.", "3.5 p.", "4.5 p.", "5.5 p.", "6.5 p.", "> 6.5 p."};
            for (int i = 0; i < 6; ++i) {
                pg->addWidget(
                    MakeLabel(pa, QStringLiteral("laSanitary%1").arg(i), QString::fromLatin1(rooms[i])), 0,
                    i);
                // Kept in a variable because the raw pointer passed to the two helpers is valid
                // just as long as the byte array lives. They copy it into strings of their own.
                const QByteArray field = QStringLiteral("sanitary%1").arg(i).toLatin1();
                QLineEdit *e = newEdit(pa, field.constData());
                e->setObjectName(QStringLiteral("ebSanitary%1").arg(i));
                e->setMaximumWidth(60);
                bindEdit(e, field.constData());
                pg->addWidget(e, 1, i);
            }
            g->addWidget(pa, row++, 0, 1, 3);
            g->addWidget(MakeLabel(form, QStringLiteral("la__SanitarySysOtherAffectations"),
                                   Fr("Autres affectations")),
                         row++, 0, 1, 3);
            combo("sanitaryDegree", QStringLiteral("la__SanitaryDegree"),
                  QStringLiteral("Degré de complexité"), QStringLiteral("cb__SysSanitaryDegree"),
                  {Fr("Simple"), Fr("Complexe")});
            check("sanitaryAuto", QStringLiteral("ckSysSanitary__SanitaryAuto"),
                  Fr("Choix automatique des données KBOB"));
            const QStringList types = {Fr("Logement"), Fr("Administration simple"),
                                       Fr("Administration complexe"),
                                       Fr("Moyenne logement / administration complexe")};
            // The index of this list is the stored number, 0 to 3. The label in the same cell
            // takes its place while the choice is automatic.
            combo("sanitaryTyp", QStringLiteral("la__SanitaryTyp"), Fr("Données KBOB"),
                  QStringLiteral("cb__SysSanitaryTyp1"), types);
            g->addWidget(MakeLabel(form, QStringLiteral("laSanitary__SysKBOBDataAuto"), Fr("Automatique")),
                         row - 1, 1);
            // A second list for the same field, with the two administration items. They stand at 1
            // and 2 in the full list, so index 0 here means a stored 1. ShowRowInForm and
            // cb__SysVentilTypeChange make the shift and recognise the list by its object name.
            combo("sanitaryTyp", QString(), QString(), QStringLiteral("cb__SysSanitaryTyp2"),
                  {Fr("Administration simple"), Fr("Administration complexe")});
            break;
        }
        case TPirdTecType::itElectrical:
            check("elecAuto", QStringLiteral("ckSysElec__ElecAuto"),
                  Fr("Choix automatique des données KBOB"));
            combo("elecTyp", QStringLiteral("la__ElecTyp"), Fr("Données KBOB"),
                  QStringLiteral("cb__SysElecType"), {Fr("Logement"), Fr("Administration"), Fr("Moyenne")});
            g->addWidget(MakeLabel(form, QStringLiteral("laElec__SysKBOBDataAuto"), Fr("Automatique")),
                         row - 1, 1);
            break;
        case TPirdTecType::itVentil:
            check("isVMC", QStringLiteral("ckSys__VentilVMC"), Fr("Ventilation contrôlée (double flux)"));
            combo("airNeeds", QStringLiteral("la__SysVentilAirNeeds"), Fr("Besoins en air"),
                  QStringLiteral("cb__SysVentilAirNeeds"),
                  {Fr("1 m³/h m² SRE"), Fr("2 m³/h m² SRE"), Fr("4 m³/h m² SRE"), Fr("6 m³/h m² SRE"),
                   Fr("8 m³/h m² SRE")});
            combo("channels", QStringLiteral("la__SysVentilChannels"), Fr("Canaux"),
                  QStringLiteral("cb__SysVentilChannels"), {Fr("Tôle"), Fr("HDPE")});
            // Item 0 means no pipe and the two lengths follow it, so this index is one more than
            // the number of the length. AppendSysRow and RowToSystem convert it.
            combo("canadianLength", QStringLiteral("la__SysVentPuitsCanadien"), Fr("Puits canadien"),
                  QStringLiteral("cb__SysVentilCanadianLength"),
                  {Fr("Aucun"), Fr("court  (0.27 m/m² SRE)"), Fr("long  (0.67 m/m² SRE)")});
            edit("indivRoom", QStringLiteral("la__SysVentilIndivRoom"), Fr("Appareils individuels"),
                 QStringLiteral("ebSysVentilIndivRoom"), QString(), QString());
            break;
        case TPirdTecType::itPV:
            edit("captorArea", QStringLiteral("la__PVArea"), Fr("Surface des capteurs"),
                 QStringLiteral("ebPVArea"), QStringLiteral("laPVAreaUnit"), QStringLiteral("[m²]"));
            combo("PVmontage", QStringLiteral("la__PVMontage"), Fr("Montage"),
                  QStringLiteral("cb__PVMontage"),
                  {Fr("Toiture inclinée"), Fr("Toiture plate"), Fr("Façade"), Fr("Non défini")});
            combo("pvData", QStringLiteral("la__PVData"), Fr("Données"), QStringLiteral("cb__PVDataType"),
                  {Fr("Moyenne du marché"), Fr("Petite installation")});
            // Shares the cell of the list above it: a fixed text that ApplyKindState shows in
            // place of the list for mountings other than the first.
            g->addWidget(MakeLabel(form, QStringLiteral("la__PVDataType_items_0"), Fr("Moyenne du marché")),
                         row - 1, 1);
            combo("PVtechno", QStringLiteral("la__PVCaptor"), Fr("Technologie"),
                  QStringLiteral("cb__PVCaptor"),
                  {Fr("Monocristallin"), Fr("Polycristallin"), Fr("CdTe"), Fr("CIS")});
            check("pvWpM2Auto", QStringLiteral("ckPVWpM2__PVWpM2Auto"), Fr("Puissance par m² automatique"));
            edit("pvWpM2", QStringLiteral("la__PVWpM2"), Fr("Puissance par m²"),
                 QStringLiteral("edSysPVWpM2"), QStringLiteral("laPVWpM2Unit"), QStringLiteral("[Wc/m²]"));
            // The calculated power per m², in the cell of its edit. Like laPVKwp further down, it
            // is filled and shown by ApplyKindState while the automatic value is on.
            g->addWidget(MakeLabel(form, QStringLiteral("laWpM2Calc"), QString()), row - 1, 1);
            check("pvPowerAuto", QStringLiteral("ckPVPower__PVPowerAuto"), Fr("Puissance automatique"));
            edit("pvPower", QStringLiteral("la__PVPower"), Fr("Puissance"), QStringLiteral("edSysPvPower"),
                 QStringLiteral("laPVPowerUnit"), QStringLiteral("[kWc]"));
            g->addWidget(MakeLabel(form, QStringLiteral("laPVKwp"), QString()), row - 1, 1);
            break;
        case TPirdTecType::itSTC:
            edit("captorArea", QStringLiteral("la__STCArea"), Fr("Surface des capteurs"),
                 QStringLiteral("ebSTCArea"), QStringLiteral("laSTCAreaUnit"), QStringLiteral("[m²]"));
            combo("STCusage", QStringLiteral("la__STCUsage"), Fr("Utilisation"),
                  QStringLiteral("cb__STCUsage"), {Fr("ECS"), Fr("ECS + chauffage")});
            combo("STCtechno", QStringLiteral("la__STCTechno"), Fr("Capteurs"),
                  QStringLiteral("cb__STCTechno"),
                  {Fr("Capteurs plans"), Fr("Capteurs à tubes"), Fr("Hybrides PVT (régénération)"),
                   Fr("Hybrides PVT (stockage)")});
            break;
        }
        check("lifespanAuto", QStringLiteral("ckSysLifespan__Auto") + suffix, Fr("Durée de vie par défaut"));
        edit("lifespan", QStringLiteral("la__SysLifespan") + suffix, Fr("Durée de vie"),
             QStringLiteral("ebSysLifespan") + suffix, QStringLiteral("laSysLifespanUnit") + suffix,
             QStringLiteral("[ans]"));
        // The default lifespan, in the same cell as the edit of the lifespan; one of the two is
        // visible at a time.
        g->addWidget(MakeLabel(form, QStringLiteral("laSysDefaultLS") + suffix, QString()), row - 1, 1);
        // Column 3 is empty and takes the spare width, which keeps labels, fields and units
        // together on the left.
        g->setColumnStretch(3, 1);
    }
}

// Sets the texts whose ident differs from the object name of their control. The seven name labels,
// laSysName0 to laSysName6, share one ident, and so do the units of the lifespans.
void TTechnicalEditPage::AfterTranslate()
{
    const QString name = Tr(QStringLiteral("name"), QStringLiteral("Nom"));
    const QString years = TrNM(QStringLiteral("YearsUnit"), QStringLiteral("[ans]"));
    // A label that is not found is passed over, here and in the lookups below.
    for (std::size_t k = 0; k < sysForms.size(); ++k) {
        const QString suffix = QString::number(k);
        if (auto *l = sysForms[k]->findChild<QLabel *>(QStringLiteral("laSysName") + suffix))
            l->setText(name);
        if (auto *l = sysForms[k]->findChild<QLabel *>(QStringLiteral("laSysLifespanUnit") + suffix))
            l->setText(years);
    }
    if (auto *l = Find<QLabel>(TPirdTecType::itProd, "laProdBHELifespanUnit"))
        l->setText(years);
    if (auto *l = Find<QLabel>(TPirdTecType::itPV, "laPVPowerUnit"))
        l->setText(Tr(QStringLiteral("PowerPeakUnit"), QStringLiteral("[kWc]")));
    if (auto *l = Find<QLabel>(TPirdTecType::itPV, "laPVWpM2Unit"))
        l->setText(Tr(QStringLiteral("PowerPeakPerM2Unit"), QStringLiteral("[Wc/m²]")));
    dgImpactsSysInstall->horizontalHeaderItem(1)->setText(
        Tr(QStringLiteral("tecInstallation"), QStringLiteral("Installation")));
    // In the order of the columns of dgSysAreas, since the index of the pair is the index of the
    // header item.
    const std::pair<const char *, const char *> areas[] = {{"affectation", "Affectation"},
                                                           {"SysAreaTotal", "Surf.totale [m²]"},
                                                           {"SysAreaLeft", "Surf.restante [m²]"},
                                                           {"SysArea", "Surface [m²]"}};
    for (int c = 0; c < 4; ++c)
        dgSysAreas->horizontalHeaderItem(c)->setText(
            Tr(QString::fromLatin1(areas[c].first), QString::fromUtf8(areas[c].second)));
}

template <class W> W *TTechnicalEditPage::Find(TPirdTecType kind, const char *name) const
{
    // Searches the form of the one kind, not the whole page. The result is null when the name is
    // not there or the control has another class than W.
    return Form(kind)->findChild<W *>(QString::fromLatin1(name));
}

// ---- opening ------------------------------------------------------------------------------

TPirdTechnical *TTechnicalEditPage::FocusedTechnical() const
{
    // Asked of the host at each call, so that a handler works on the element that has the focus
    // now. The cast gives null when that element is no technical installation, which is why the
    // callers test the result.
    auto *tec = dynamic_cast<TPirdTechnical *>(FHost.GetFocusedElement(false));
    return tec;
}

// Expects tec to be the focused element, since the fill methods it calls ask FocusedTechnical for
// the installation. The tables and grids are filled under the guards. Once these have ended,
// dsSysDataChange adds the served areas and the title of the first system, and the state of the
// controls and the results follow.
void TTechnicalEditPage::ShowTechnicalPage(TPirdTechnical *tec)
{
    if (!tec)
        return;
    FTec = tec;
    const TPirdTecType kind = tec->tecType();
    // Without the reference data module the page behaves as with the KBOB 2016 data.
    const TLCADataVersion dv = dmTormeli ? dmTormeli->LCAGetDataVersion() : TLCADataVersion::datKBOB2016;
    const bool sanOrElec = kind == TPirdTecType::itSanitary || kind == TPirdTecType::itElectrical;
    // Chooses the tab of the results page that fits the way of input: index 2 for sanitary or
    // electrical installations stored as detailed under KBOB 2012 data, otherwise the first.
    if (auto *results = FHost.InfoSheet(QStringLiteral("tsTechnical")))
        if (auto *tabs = results->findChild<QTabWidget *>(QStringLiteral("pcTecLCA")))
            tabs->setCurrentIndex(
                dv == TLCADataVersion::datKBOB2012 && sanOrElec && tec->storedIsDetails() ? 2 : 0);
    const TKindInfo &info = KindInfos[Ord(kind)];
    laTecName->setText(Tr(QString::fromLatin1(info.ident), Fr(info.french)));
    pcSys->setCurrentIndex(Ord(kind));
    {
        TUpdatingScope fill(FHost);
        // Held for the whole fill, so that setting cells, rows and the current cell does not reach
        // the edit handlers with half-filled tables.
        TFlagScope filling(FFillingControls);
        ck__TecIsDetailed->setChecked(tec->storedIsDetails());
        mt__SysAreas.Open();
        mt__SysAreas.EmptyTable();
        dgSysAreas->setRowCount(0);
        mtSys.Open();
        mtSys.EmptyTable();
        // The records follow the order of the systems. dsSysDataChange, dsSysAreasDataChange and
        // bbSys__DeleteClick depend on this when they take system n - 1 for record n.
        for (int i = 0; i < tec->sysCount(); ++i)
            AppendSysRow(tec->GetPirdSys(i), kind);
        // Appending leaves the last record current; the form is to start with the first.
        mtSys.First();
        mt__Tec.Open();
        mt__Tec.EmptyTable();
        // Components are loaded for these two kinds. For the others mt__Tec stays empty, and
        // FillTecsGrid then removes the rows of the installation shown before.
        if (sanOrElec) {
            for (int i = 0; i < tec->tecCount(); ++i) {
                TPirdTec *t = tec->GetPirdTec(i);
                mt__Tec.Append();
                mt__Tec.FieldByName(QStringLiteral("guid"))->SetAsString(t->GUId());
                mt__Tec.FieldByName(QStringLiteral("uqid"))->SetAsString(t->id);
                mt__Tec.FieldByName(QStringLiteral("factor"))->SetAsString(NumberText(t->factor));
                // The colour goes by the position in the list, not by the component, so after a
                // deletion and a new opening of the page the later ones move up a colour.
                mt__Tec.FieldByName(QStringLiteral("color"))
                    ->SetAsInteger(dmTormeli ? dmTormeli->GetLCAColor(i) : 0);
                mt__Tec.FieldByName(QStringLiteral("lifespan"))->SetAsInteger(t->lifespan);
                mt__Tec.Post();
            }
            if (TMemTable *all = dmTormeli ? dmTormeli->mtAllTecs() : nullptr) {
                const int category = kind == TPirdTecType::itSanitary ? 1 : 2;
                // The category is captured by value because the filter stays with the table after
                // this method has returned. It must be in place before FillAllTecsList reads the
                // table.
                all->SetFilter([category](const TMemRecordRef &r) {
                    return r.AsInteger(QStringLiteral("category")) == category;
                });
                all->SetFiltered(true);
            }
            FillAllTecsList();
        }
        FillSystemsGrid();
        FillTecsGrid();
        ShowRowInForm();
    }
    // The areas and the title of the first system.
    dsSysDataChange(QString());
    UpdateTechnicalPageState(tec);
    FHost.Results().RefreshTechnicalLCA(FHost, tec);
    FHost.UpdateIndicatorLabels();
    // The forms of the other kinds may have grown while hidden, which their
    // stack is not told: the page makes room for the tallest again.
    pcSys->updateGeometry();
}

void TTechnicalEditPage::AppendSysRow(TPirdSys *sys, TPirdTecType kind)
{
    if (!sys)
        return;
    // While the record is written, dsSysDataChange would return at once, so that a record with
    // half of its fields cannot be written back over the system.
    TFlagScope guard(FUpdatingFromTec);
    mtSys.Open();
    // The new record stays current after Post. bbSys__AddClick depends on this to show the system
    // it has just added.
    mtSys.Append();
    auto set = [this](const char *field, const QVariant &v) {
        mtSys.FieldByName(QString::fromLatin1(field))->SetValue(v);
    };
    set("id", sys->GUId());
    set("name", sys->name());
    set("lifespan", sys->lifespan());
    set("lifespanAuto", sys->lifespanAuto());
    // The twelve served areas are joined into one text, with a semicolon after each. Part c - 1 is
    // category c, so an area of 50 in category 2 alone becomes 0;50;0; and so on. Because of the
    // last semicolon a split gives 13 parts, the last one empty.
    QString areas;
    for (int c = 1; c <= 12; ++c)
        areas += FloatToStrInv(sys->GetArea(c)) + QLatin1Char(';');
    set("areas", areas);
    switch (kind) {
    case TPirdTecType::itProd:
        if (auto *s = dynamic_cast<TPirdSysProd *>(sys)) {
            set("power", s->Power);
            set("prodType", Ord(s->ProdType));
            set("prodMass", s->mass);
            set("prodNb", s->nb);
            set("prodIsMass", s->IsMass);
            set("prodLenProbe", s->LenProbe);
            set("prodLifespanBHE", s->LifespanBHE);
            set("prodLifespanBHEAuto", s->lifespanBHEAuto);
        }
        break;
    case TPirdTecType::itDistrib:
        // The distribution is stored as the index in the list, which is not the number of the
        // enumeration value.
        if (auto *s = dynamic_cast<TPirdSysDistrib *>(sys)) {
            set("power", s->Power);
            set("distrib", DistribListIndex(s->Distrib));
        }
        break;
    case TPirdTecType::itSanitary:
        if (auto *s = dynamic_cast<TPirdSysSanitary *>(sys)) {
            for (int i = 0; i < 6; ++i)
                mtSys.FieldByName(QStringLiteral("sanitary%1").arg(i))->SetAsInteger(s->GetNbBathroom(i));
            set("sanitaryDegree", Ord(s->Degree));
            set("sanitaryIsHomeAuto", s->isHomeAuto);
            set("sanitaryAuto", s->sanitaryAuto);
            set("sanitaryTyp", Ord(s->sanitaryTyp));
        }
        break;
    case TPirdTecType::itElectrical:
        if (auto *s = dynamic_cast<TPirdSysElectrical *>(sys)) {
            set("elecAuto", s->elecAuto);
            set("elecTyp", Ord(s->elecTyp));
        }
        break;
    case TPirdTecType::itVentil:
        // The flag and the length of the ground pipe are folded into the one index the list needs:
        // 0 without a pipe, otherwise the number of the length plus 1. RowToSystem takes them
        // apart again.
        if (auto *s = dynamic_cast<TPirdSysVentil *>(sys)) {
            set("isVMC", s->IsVMC);
            set("airNeeds", Ord(s->AirNeeds));
            set("channels", Ord(s->Channels));
            set("canadianLength", s->IsCanadian ? Ord(s->CanadianLength) + 1 : 0);
            set("indivRoom", s->IndivRoom);
        }
        break;
    case TPirdTecType::itPV:
        if (auto *s = dynamic_cast<TPirdSysPV *>(sys)) {
            set("captorArea", s->area);
            set("PVmontage", Ord(s->montage));
            set("PVtechno", Ord(s->techno));
            set("pvPowerAuto", s->powerAuto);
            set("pvPower", s->power);
            set("pvData", s->dataType);
            set("pvWpM2", s->FactorWpM2);
            set("pvWpM2Auto", s->FactorWpM2Auto);
        }
        break;
    case TPirdTecType::itSTC:
        if (auto *s = dynamic_cast<TPirdSysSTC *>(sys)) {
            set("captorArea", s->area);
            set("STCusage", Ord(s->usage));
            set("STCtechno", Ord(s->techno));
        }
        break;
    }
    mtSys.Post();
}

// ---- the controls shown from the tables ---------------------------------------------------------

void TTechnicalEditPage::ShowRowInForm()
{
    // Fills the controls of all seven forms, not just the visible one. Without a record they are
    // cleared: numbers to 0, texts to empty, lists to no choice and boxes to unticked.
    TFlagScope filling(FFillingControls);
    const bool has = mtSys.Active() && !mtSys.IsEmpty();
    for (const TSysBinding &b : FBindings) {
        const TMemField *f = mtSys.FieldByName(b.Field);
        // Tested before QLineEdit because a TNumericEdit is one too. In the other order a number
        // edit would be handled as plain text.
        if (auto *number = qobject_cast<TNumericEdit *>(b.Control)) {
            // Shown as stored, even outside the field's range.
            number->ImmediateSetValue(false, has && !f->IsNull() ? f->AsFloat() : 0.0);
        } else if (auto *e = qobject_cast<QLineEdit *>(b.Control)) {
            e->setText(has ? FieldText(*f) : QString());
        } else if (auto *c = qobject_cast<QComboBox *>(b.Control)) {
            int index = has ? f->AsInteger() : -1;
            // The short list of the sanitary data starts at the stored number 1. A stored 2
            // selects its item 1, while a stored 0 or 3 falls outside it and leaves it without a
            // choice.
            if (c->objectName() == QLatin1String("cb__SysSanitaryTyp2"))
                index = has ? f->AsInteger() - 1 : -1;
            c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
        } else if (auto *box = qobject_cast<QCheckBox *>(b.Control)) {
            box->setChecked(has && f->AsBoolean());
        }
    }
}

// Rewrites the figures of the grids, which are divided by the divisor chosen in the results. While
// another kind of element has the focus nothing is done.
void TTechnicalEditPage::ImpactsDivisorChanged()
{
    if (!FocusedTechnical())
        return;
    FillSystemsGrid();
    FillTecsGrid();
}

void TTechnicalEditPage::FillSystemsGrid()
{
    TFlagScope filling(FFillingControls);
    // SysNo and SysImpact read the current record, so the loop has to move through the table. The
    // position is noted here and restored at the end; without that the form would go on editing
    // the last system.
    const int current = mtSys.Active() ? mtSys.RecNo() : 0;
    const int count = mtSys.Active() ? mtSys.RecordCount() : 0;
    dgImpactsSysInstall->setRowCount(count);
    for (int r = 1; r <= count; ++r) {
        mtSys.SetRecNo(r);
        SetCell(dgImpactsSysInstall, r - 1, 0, QString::number(SysNo()));
        SetCell(dgImpactsSysInstall, r - 1, 1, mtSys.FieldByName(QStringLiteral("name"))->AsString());
        // The impacts follow the number and the name, so position k goes to column 1 + k. In the
        // component grid just the name comes first and the column is k.
        for (int k = IndPosFirst; k <= IndPosLast; ++k)
            SetCell(dgImpactsSysInstall, r - 1, 1 + k, SysImpact(k));
    }
    // With current at 0 there was no record to return to, and the selection is left as it is.
    if (current >= 1 && current <= count) {
        mtSys.SetRecNo(current);
        dgImpactsSysInstall->setCurrentCell(current - 1, 0);
    }
}

void TTechnicalEditPage::FillAreasGrid()
{
    TFlagScope filling(FFillingControls);
    const int count = mt__SysAreas.Active() ? mt__SysAreas.RecordCount() : 0;
    dgSysAreas->setRowCount(count);
    TPirdTechnical *tec = FocusedTechnical();
    // Read from the installation at each fill and not kept in the table, so a changed area has to
    // be written to its system before this method is called.
    const TTecAreas rem = tec ? tec->remAreas() : TTecAreas{};
    for (int r = 0; r < count; ++r) {
        // RecordAt counts from 0, while RecNo and SetRecNo count from 1. The id is needed besides
        // the row because categories without floor area have no row.
        const TMemRecordRef rec = mt__SysAreas.RecordAt(r);
        const int id = int(rec.AsInteger(QStringLiteral("id")));
        SetCell(dgSysAreas, r, 0, rec.AsString(QStringLiteral("name")));
        SetCell(dgSysAreas, r, 1, NumberText(rec.AsFloat(QStringLiteral("stot"))));
        // The remaining area of the category, calculated.
        SetCell(dgSysAreas, r, 2, QString::number(TecArea(rem, id), 'f', 3));
        SetCell(dgSysAreas, r, 3, NumberText(rec.AsFloat(QStringLiteral("surf"))), true);
    }
}

void TTechnicalEditPage::FillTecsGrid()
{
    TFlagScope filling(FFillingControls);
    const int count = mt__Tec.Active() ? mt__Tec.RecordCount() : 0;
    gdTecs->setRowCount(count);
    dgImpactsTecComponent->setRowCount(count);
    for (int r = 1; r <= count; ++r) {
        const TMemRecordRef rec = mt__Tec.RecordAt(r - 1);
        const int colour = int(rec.AsInteger(QStringLiteral("color")));
        // The text is empty; TComponentCellDelegate takes the colour from the user data. The
        // impact grid gets the same colour next to the name.
        SetCell(gdTecs, r - 1, 0, QString())->setData(Qt::UserRole, colour);
        SetCell(gdTecs, r - 1, 1, TecComponent(r));
        SetCell(gdTecs, r - 1, 2, rec.AsString(QStringLiteral("factor")), true);
        SetCell(gdTecs, r - 1, 3, TecUnit(r));
        SetCell(gdTecs, r - 1, 4, rec.AsString(QStringLiteral("lifespan")), true);
        SetCell(dgImpactsTecComponent, r - 1, 0, TecComponent(r))->setData(Qt::UserRole, colour);
        for (int k = IndPosFirst; k <= IndPosLast; ++k)
            SetCell(dgImpactsTecComponent, r - 1, k, TecImpact(r, k));
    }
}

void TTechnicalEditPage::FillAllTecsList()
{
    // Cleared before the test, so that without reference data the list is empty.
    // UpdateTechnicalPageState passes that on to the add button.
    dbListAllTecs->clear();
    TMemTable *all = dmTormeli ? dmTormeli->mtAllTecs() : nullptr;
    if (!all || !all->Active())
        return;
    // The position in the list is the number of the active language. A number beyond it falls back
    // to French.
    const QString nameField = QStringList{QStringLiteral("name_fr"), QStringLiteral("name_de"),
                                          QStringLiteral("name_eng"), QStringLiteral("name_it")}
                                  .value(AppTexts().ActiveLang(), QStringLiteral("name_fr"));
    // Tables may lack the column of a language, in which case the French name is shown. The uqid
    // goes along as the item's data, which bbTecAddClick reads.
    const bool hasName = all->FindField(nameField);
    for (int r = 0; r < all->RecordCount(); ++r) {
        const TMemRecordRef rec = all->RecordAt(r);
        dbListAllTecs->addItem(hasName ? rec.AsString(nameField) : rec.AsString(QStringLiteral("name_fr")),
                               rec.AsString(QStringLiteral("uqid")));
    }
}

// ---- calculated fields ------------------------------------------------------------------------

TPirdSys *TTechnicalEditPage::CurrentSys() const
{
    TPirdTechnical *tec = FocusedTechnical();
    if (!tec || !mtSys.Active() || mtSys.IsEmpty())
        return nullptr;
    int index = -1;
    // Found by the id in the current record of mtSys, so the answer changes as soon as the table
    // is moved, for instance within FillSystemsGrid.
    return tec->GetSysByID(mtSys.FieldByName(QStringLiteral("id"))->AsString(), index);
}

int TTechnicalEditPage::SysNo() const
{
    TPirdTechnical *tec = FocusedTechnical();
    if (!tec || !mtSys.Active() || mtSys.IsEmpty())
        return 0;
    int index = -1;
    // Counts from 1 as the user sees it; 0 means that there is no system.
    return tec->GetSysByID(mtSys.FieldByName(QStringLiteral("id"))->AsString(), index) ? index + 1 : 0;
}

QString TTechnicalEditPage::SysImpact(int position) const
{
    TPirdSys *sys = CurrentSys();
    if (!sys)
        return {};
    QString text;
    // Divides by the divisor chosen in the results, so that this grid and the results show the
    // same unit.
    FormatImpact(sys->CalcLCA().impTotal, position, false, text, FHost.Results().GetTechnicalDivisor(FHost));
    return text;
}

double TTechnicalEditPage::AutoWpM2(int techno)
{
    const TLCACalcVersion v = dmTormeli ? dmTormeli->LCAGetCalcVersion() : TLCACalcVersion::verMECO2023;
    // Keeps the cast inside the four technologies: a missing choice of -1 counts as 0.
    const int t = std::clamp(techno, 0, 3);
    return PVDefaultWpM2(TPVTechno(t), v);
}

double TTechnicalEditPage::SysPvKwp() const
{
    if (!mtSys.Active() || mtSys.IsEmpty())
        return 0;
    const double wp = mtSys.FieldByName(QStringLiteral("pvWpM2Auto"))->AsBoolean()
                          ? AutoWpM2(mtSys.FieldByName(QStringLiteral("PVtechno"))->AsInteger())
                          : mtSys.FieldByName(QStringLiteral("pvWpM2"))->AsFloat();
    // Area times watts per m², divided by 1000 for kilowatts: 20 m² at 200 W/m² give 4 kWc. The
    // factor is the default of the technology or the typed value, as pvWpM2Auto says.
    return mtSys.FieldByName(QStringLiteral("captorArea"))->AsFloat() * wp / 1000.0;
}

QString TTechnicalEditPage::TecComponent(int recNo) const
{
    // recNo counts from 1, here and in the two methods below; a number out of range gives an empty
    // text.
    if (recNo < 1 || recNo > mt__Tec.RecordCount() || !dmLCA || !dmLCA->mtTechnical())
        return {};
    const QString uqid = mt__Tec.RecordAt(recNo - 1).AsString(QStringLiteral("uqid"));
    TMemTable *t = dmLCA->mtTechnical();
    const QString field = QStringList{QStringLiteral("name_fr"), QStringLiteral("name_de"),
                                      QStringLiteral("name_eng"), QStringLiteral("name_it")}
                              .value(AppTexts().ActiveLang(), QStringLiteral("name_fr"));
    const QVariant name = t->Lookup(QStringLiteral("uqid"), uqid, field);
    // A component whose uqid is not in the reference data still gets its row, with this text in
    // place of the name.
    return name.isValid() ? name.toString() : QStringLiteral("not found");
}

QString TTechnicalEditPage::TecUnit(int recNo) const
{
    if (recNo < 1 || recNo > mt__Tec.RecordCount() || !dmLCA || !dmLCA->mtTechnical())
        return {};
    const QString uqid = mt__Tec.RecordAt(recNo - 1).AsString(QStringLiteral("uqid"));
    const QVariant ref = dmLCA->mtTechnical()->Lookup(QStringLiteral("uqid"), uqid, QStringLiteral("ref"));
    if (!ref.isValid())
        return {};
    const int r = ref.toInt();
    // The number comes from a data table, so it is checked before the cast; an unknown one leaves
    // the unit empty.
    if (!IsValidOrd<TLCARef>(r))
        return {};
    QString text;
    GetRefUnitLabel(TLCARef(r), AppTexts().ActiveLang(), text);
    return text;
}

QString TTechnicalEditPage::TecImpact(int recNo, int position) const
{
    TPirdTechnical *tec = FocusedTechnical();
    if (!tec || recNo < 1 || recNo > mt__Tec.RecordCount())
        return {};
    // Goes by the guid of the component, since the same uqid may occur more than once in an
    // installation.
    TPirdTec *t = tec->GetTecByID(mt__Tec.RecordAt(recNo - 1).AsString(QStringLiteral("guid")));
    if (!t)
        return {};
    const TLCAImpacts imp = DivideImpacts(t->impacts().impTotal, FHost.Results().GetTechnicalDivisor(FHost));
    QString text;
    FormatIndicatorValue(position, false, text, imp[position]);
    return text;
}

// ---- editing the systems ------------------------------------------------------------------------

void TTechnicalEditPage::WriteField(const QString &field, const QVariant &value)
{
    // Starts an edit unless the record is already being edited or inserted. The record stays open
    // afterwards, and PostSys closes it.
    if (mtSys.State() != TDataSetState::dsEdit && mtSys.State() != TDataSetState::dsInsert)
        mtSys.Edit();
    mtSys.FieldByName(field)->SetValue(value);
}

// Handles the plain text edits at each key, so the system and the lists follow the typing. The
// number edits go through ebSysNumberChange instead.
void TTechnicalEditPage::ebTecDistribPowerChange(QLineEdit *edit)
{
    if (FFillingControls || FHost.UpdatingFromData() || !edit || !mtSys.Active() || mtSys.IsEmpty())
        return;
    const QString field = edit->property("field").toString();
    if (!mtSys.FindField(field))
        return;
    const QString text = edit->text();
    WriteField(field, text);
    // Posting refreshes the page while the user is still typing. The caret is noted before and set
    // again afterwards, and the selection is removed so that the next key does not replace the
    // text.
    const int caret = edit->cursorPosition();
    PostSys(field);
    edit->setCursorPosition(caret);
    edit->deselect();
}

void TTechnicalEditPage::ebSysNumberChange(TNumericEdit *edit)
{
    if (FFillingControls || FHost.UpdatingFromData() || !edit || !mtSys.Active() || mtSys.IsEmpty())
        return;
    const QString field = edit->property("field").toString();
    const TMemField *f = mtSys.FindField(field);
    if (!f)
        return;
    // An integer field gets the nearest whole number, with halves away from zero: 2.5 is stored as
    // 3.
    if (IsFloatFieldType(f->DataType()))
        WriteField(field, edit->Value());
    else
        WriteField(field, int(std::lround(edit->Value())));
    PostSys(field);
}

void TTechnicalEditPage::ebSysFieldExit(QLineEdit *edit)
{
    Q_UNUSED(edit);
    if (FFillingControls || FHost.UpdatingFromData() || !mtSys.Active() || mtSys.IsEmpty())
        return;
    // Each key has normally been posted already, so leaving the edit has something to do just when
    // the record is still open.
    if (mtSys.State() == TDataSetState::dsEdit)
        PostSys(QString());
}

// Handles the lists and check boxes of every form, not just those of the ventilation. The control
// is looked up in FBindings by its address, which gives the field to write.
void TTechnicalEditPage::cb__SysVentilTypeChange(QWidget *control)
{
    if (FFillingControls || FHost.UpdatingFromData() || !control || !mtSys.Active() || mtSys.IsEmpty())
        return;
    for (const TSysBinding &b : FBindings) {
        if (b.Control != control)
            continue;
        if (auto *c = qobject_cast<QComboBox *>(control)) {
            const int index = c->currentIndex();
            // The short sanitary list lacks the first item of the full one, so its index 1 is
            // stored as 2. ShowRowInForm makes the reverse shift.
            WriteField(b.Field, c->objectName() == QLatin1String("cb__SysSanitaryTyp2") ? index + 1 : index);
        } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
            WriteField(b.Field, box->isChecked());
        }
        PostSys(b.Field);
        return;
    }
}

void TTechnicalEditPage::PostSys(const QString &field)
{
    if (mtSys.State() == TDataSetState::dsEdit || mtSys.State() == TDataSetState::dsInsert)
        mtSys.Post();
    // An empty field name would tell dsSysDataChange that the record is merely being shown. A post
    // is a change, so a name is put in its place and the system is marked as modified.
    dsSysDataChange(field.isEmpty() ? QStringLiteral("name") : field);
}

// Writes the whole record and not just the edited field, so the record has to be complete. The
// class of the system decides which fields are read. The served areas are not among them;
// dsSysAreasDataChange sets those.
void TTechnicalEditPage::RowToSystem(TPirdSys &sys)
{
    auto f = [this](const char *name) { return mtSys.FieldByName(QString::fromLatin1(name)); };
    sys.setName(f("name")->AsString());
    sys.setLifespan(f("lifespan")->AsInteger());
    sys.setLifespanAuto(f("lifespanAuto")->AsBoolean());
    if (auto *s = dynamic_cast<TPirdSysProd *>(&sys)) {
        s->Power = f("power")->AsFloat();
        // Before a cast to an enumeration the number is limited to the items of its list: -1
        // becomes 0 and 7 becomes 2. The limits have to grow with the lists in BuildForms.
        s->ProdType = TProdType(std::clamp(f("prodType")->AsInteger(), 0, 2));
        s->IsMass = f("prodIsMass")->AsBoolean();
        s->mass = f("prodMass")->AsFloat();
        s->nb = f("prodNb")->AsInteger();
        // Kept as typed: the model and the project file hold reals.
        s->LenProbe = f("prodLenProbe")->AsFloat();
        s->LifespanBHE = f("prodLifespanBHE")->AsInteger();
        s->lifespanBHEAuto = f("prodLifespanBHEAuto")->AsBoolean();
    } else if (auto *s = dynamic_cast<TPirdSysDistrib *>(&sys)) {
        s->Power = f("power")->AsFloat();
        // Turns the list index back into the enumeration value, the reverse of what AppendSysRow
        // does.
        s->Distrib = DistribFromListIndex(f("distrib")->AsInteger());
    } else if (auto *s = dynamic_cast<TPirdSysSanitary *>(&sys)) {
        for (int i = 0; i < 6; ++i)
            s->SetNbBathroom(i, mtSys.FieldByName(QStringLiteral("sanitary%1").arg(i))->AsInteger());
        s->Degree = TSanitaryDegree(std::clamp(f("sanitaryDegree")->AsInteger(), 0, 1));
        s->isHomeAuto = f("sanitaryIsHomeAuto")->AsBoolean();
        s->sanitaryAuto = f("sanitaryAuto")->AsBoolean();
        s->sanitaryTyp = TLCASanitary(std::clamp(f("sanitaryTyp")->AsInteger(), 0, 3));
    } else if (auto *s = dynamic_cast<TPirdSysElectrical *>(&sys)) {
        s->elecAuto = f("elecAuto")->AsBoolean();
        s->elecTyp = TLCAElectrical(std::clamp(f("elecTyp")->AsInteger(), 0, 2));
    } else if (auto *s = dynamic_cast<TPirdSysVentil *>(&sys)) {
        s->IsVMC = f("isVMC")->AsBoolean();
        // One box decides both flags, so exactly one of the two is set.
        s->IsEvac = !s->IsVMC;
        s->AirNeeds = TVentilAirNeeds(std::clamp(f("airNeeds")->AsInteger(), 0, 4));
        s->Channels = TVentilChannels(std::clamp(f("channels")->AsInteger(), 0, 1));
        // Index 0 switches the pipe off and leaves the length at its first value; index 2 switches
        // it on with length number 1.
        const int canadian = f("canadianLength")->AsInteger();
        s->IsCanadian = canadian > 0;
        s->CanadianLength = TVentilCanadianLength(std::clamp(canadian - 1, 0, 1));
        s->IndivRoom = f("indivRoom")->AsInteger();
    } else if (auto *s = dynamic_cast<TPirdSysPV *>(&sys)) {
        s->area = f("captorArea")->AsFloat();
        s->montage = TPVMontage(std::clamp(f("PVmontage")->AsInteger(), 0, 3));
        s->techno = TPVTechno(std::clamp(f("PVtechno")->AsInteger(), 0, 3));
        s->powerAuto = f("pvPowerAuto")->AsBoolean();
        s->power = f("pvPower")->AsFloat();
        s->dataType = f("pvData")->AsInteger();
        s->FactorWpM2 = f("pvWpM2")->AsFloat();
        s->FactorWpM2Auto = f("pvWpM2Auto")->AsBoolean();
    } else if (auto *s = dynamic_cast<TPirdSysSTC *>(&sys)) {
        s->area = f("captorArea")->AsFloat();
        s->usage = TSTCUsage(std::clamp(f("STCusage")->AsInteger(), 0, 1));
        s->techno = TSTCTechno(std::clamp(f("STCtechno")->AsInteger(), 0, 3));
    }
}

// Brings the page in line with the current record: rebuilds the served areas, writes the record to
// its system and refreshes the figures. An empty field means that the record is merely shown, so
// the title is set; with a field name the system is marked as modified. It returns at once while
// FUpdatingFromTec is set, and also on an empty table, which is why bbSys__DeleteClick handles
// that case itself.
void TTechnicalEditPage::dsSysDataChange(const QString &field)
{
    TPirdProject *project = FHost.CurrentProject();
    if (!project || !mtSys.Active() || mtSys.IsEmpty() || FUpdatingFromTec)
        return;
    TPirdTechnical *tec = FocusedTechnical();
    {
        // Covers the writing of the tables and ends before Refresh, which runs with the guard
        // released.
        TFlagScope guard(FUpdatingFromTec);
        dgSysAreas->setEnabled(false);
        mt__SysAreas.Open();
        mt__SysAreas.EmptyTable();
        const QStringList areas =
            mtSys.FieldByName(QStringLiteral("areas"))->AsString().split(QLatin1Char(';'));
        for (int c = 1; c <= 12; ++c) {
            const double floor = project->getCatFloorArea(c);
            // A category without floor area in the project gets no row. With areas in categories 1
            // and 3, the grid has rows 0 and 1 with the ids 1 and 3, so the row number must not be
            // used as the category.
            if (floor <= 0)
                continue;
            const QString ident = QStringLiteral("Affectation") + QString::number(c);
            mt__SysAreas.Append();
            mt__SysAreas.FieldByName(QStringLiteral("id"))->SetAsInteger(c);
            mt__SysAreas.FieldByName(QStringLiteral("name"))->SetAsString(AppTexts().Translate(ident, ident));
            mt__SysAreas.FieldByName(QStringLiteral("stot"))->SetAsFloat(floor);
            // A missing or blank part leaves the field unset, and the grid then shows it as 0.
            if (c - 1 < areas.size() && !areas[c - 1].trimmed().isEmpty())
                mt__SysAreas.FieldByName(QStringLiteral("surf"))
                    ->SetAsFloat(StrToFloatInv(areas[c - 1].trimmed()));
            mt__SysAreas.Post();
        }
        mt__SysAreas.First();
        dgSysAreas->setEnabled(true);
        const int n = mtSys.RecNo();
        // The record number is checked against the installation before it is used as an index,
        // since the table and the systems are separate lists.
        if (tec && n >= 1 && n <= tec->sysCount()) {
            TPirdSys *sys = tec->GetPirdSys(n - 1);
            RowToSystem(*sys);
            if (!field.isEmpty())
                sys->SetModified();
            else
                laAreasTitle->setText(
                    Tr(QStringLiteral("areasTitle"), QStringLiteral("Surfaces pour installation # ")) +
                    QString::number(SysNo()));
        }
        FillAreasGrid();
        if (tec)
            FHost.UpdateInspectorNode(tec, false);
    }
    Refresh();
}

// Takes a typed area from the grid to the table of areas, from there into the joined text of
// mtSys, and then into the system. row counts from 0, as in the grid.
void TTechnicalEditPage::dsSysAreasDataChange(int row, double surf)
{
    if (FHost.UpdatingFromData() || FUpdatingFromTec || !mtSys.Active() || mtSys.IsEmpty() ||
        !mt__SysAreas.Active() || row < 0 || row >= mt__SysAreas.RecordCount())
        return;
    QString text;
    {
        TFlagScope guard(FUpdatingFromTec);
        dgSysAreas->setEnabled(false);
        mt__SysAreas.SetRecNo(row + 1);
        mt__SysAreas.Edit();
        mt__SysAreas.FieldByName(QStringLiteral("surf"))->SetAsFloat(surf);
        mt__SysAreas.Post();
        // Builds the text anew with twelve parts, looking each category up by its id. With 50 in
        // category 1 and 20 in category 3 it begins 50;0;20;0; and the categories without a row
        // get 0.
        for (int c = 1; c <= 12; ++c) {
            QString value = QStringLiteral("0");
            for (int r = 0; r < mt__SysAreas.RecordCount(); ++r) {
                const TMemRecordRef rec = mt__SysAreas.RecordAt(r);
                if (rec.AsInteger(QStringLiteral("id")) == c)
                    value = FloatToStrInv(rec.AsFloat(QStringLiteral("surf")));
            }
            text += value + QLatin1Char(';');
        }
        // Settles an edit that is still open, so that the areas are written in an edit of their
        // own.
        mtSys.CheckBrowseMode();
        mtSys.Edit();
        mtSys.FieldByName(QStringLiteral("areas"))->SetAsString(text);
        mtSys.Post();
        dgSysAreas->setEnabled(true);
    }
    TPirdTechnical *tec = FocusedTechnical();
    const int n = mtSys.RecNo();
    if (!tec || n < 1 || n > tec->sysCount())
        return;
    TPirdSys *sys = tec->GetPirdSys(n - 1);
    const QStringList values = text.split(QLatin1Char(';'));
    // Writes the areas to the system here because RowToSystem leaves them out. The numbers are
    // read back from the text, so the record and the system hold the same values.
    for (int c = 1; c <= 12; ++c)
        sys->SetArea(c, StrToFloatInv(values.value(c - 1, QStringLiteral("0"))));
    // Comes after SetArea, because the column of the remaining areas is calculated from the
    // systems.
    FillAreasGrid();
    Refresh();
    sys->SetModified();
}

void TTechnicalEditPage::GoToSystem(int recNo)
{
    if (!mtSys.Active() || recNo < 1 || recNo > mtSys.RecordCount())
        return;
    // An open edit belongs to the system being left. It is posted before the move, while the
    // record number still points to that system.
    if (mtSys.State() == TDataSetState::dsEdit)
        PostSys(QString());
    mtSys.SetRecNo(recNo);
    ShowRowInForm();
    {
        // Setting the current cell sends the signal that leads back to this method.
        TFlagScope filling(FFillingControls);
        dgImpactsSysInstall->setCurrentCell(recNo - 1, 0);
    }
    dsSysDataChange(QString());
}

void TTechnicalEditPage::bbSys__AddClick()
{
    TPirdTechnical *tec = FocusedTechnical();
    if (!FHost.CurrentProject() || !tec)
        return;
    // Posts what is still open before the append makes another record current.
    if (mtSys.State() == TDataSetState::dsEdit)
        PostSys(QString());
    // The new system has the kind of its installation. Its record goes to the end of mtSys, which
    // matches the systems as long as AddSys puts it last too.
    TPirdSys *sys = tec->AddSys(tec->tecType());
    AppendSysRow(sys, tec->tecType());
    ShowRowInForm();
    dsSysDataChange(QString());
}

void TTechnicalEditPage::bbSys__DeleteClick()
{
    TPirdTechnical *tec = FocusedTechnical();
    if (!tec)
        return;
    mtSys.Open();
    // Read before the deletion, which makes another record current. The same number then serves to
    // delete the system from the installation.
    const int n = mtSys.RecNo();
    if (n < 1)
        return;
    mtSys.CheckBrowseMode();
    mtSys.Delete();
    // After the last system dsSysDataChange returns without doing anything, so the areas have to
    // be emptied here.
    if (mtSys.IsEmpty()) {
        mt__SysAreas.EmptyTable();
        TFlagScope filling(FFillingControls);
        dgSysAreas->setRowCount(0);
    }
    if (n - 1 < tec->sysCount())
        tec->DeleteSys(n - 1);
    // Shows the record that has become current, or clears the controls when none is left.
    ShowRowInForm();
    if (!mtSys.IsEmpty())
        dsSysDataChange(QString());
    else
        Refresh();
}

// Common last step of the edits that change figures: fills both lists again, recalculates the
// results and sets the state of the controls. Callers write the installation first, since the
// impacts are read from it.
void TTechnicalEditPage::Refresh()
{
    TPirdTechnical *tec = FocusedTechnical();
    FillSystemsGrid();
    FillTecsGrid();
    if (!tec)
        return;
    FHost.Results().RefreshTechnicalLCA(FHost, tec);
    UpdateTechnicalPageState(tec);
}

// ---- editing the components -------------------------------------------------------------------

void TTechnicalEditPage::ck__TecIsDetailedClick()
{
    TPirdTechnical *tec = FocusedTechnical();
    if (FHost.UpdatingFromData() || FFillingControls || !tec)
        return;
    // Switches the flag alone. Systems and components both stay in the installation, so switching
    // back shows them again.
    tec->setIsDetails(ck__TecIsDetailed->isChecked());
    UpdateTechnicalPageState(tec);
    tec->SetModified();
}

// row counts from 1 and stands for the record in mt__Tec as well as for component row - 1, so it
// is checked against both lists.
void TTechnicalEditPage::dsTecDataChange(int row, const QString &field, const QString &value)
{
    TPirdTechnical *tec = FocusedTechnical();
    if (FHost.UpdatingFromData() || !tec || row < 1 || row > tec->tecCount() || row > mt__Tec.RecordCount())
        return;
    mt__Tec.SetRecNo(row);
    mt__Tec.Edit();
    TPirdTec *t = tec->GetPirdTec(row - 1);
    if (field == QLatin1String("factor")) {
        // The table keeps the typed text and the component gets the number, 0 when the text is
        // none.
        mt__Tec.FieldByName(field)->SetAsString(value);
        t->factor = TextToNumber(value);
    } else if (field == QLatin1String("lifespan")) {
        // Lifespans are whole years, so 30.6 becomes 31.
        const int years = int(std::lround(TextToNumber(value)));
        mt__Tec.FieldByName(field)->SetAsInteger(years);
        t->lifespan = years;
    } else {
        // Ends the edit begun above, so that an unknown field does not leave the record open.
        mt__Tec.Cancel();
        return;
    }
    mt__Tec.Post();
    t->SetModified();
    FHost.UpdateInspectorNode(tec, false);
    Refresh();
}

void TTechnicalEditPage::bbTecAddClick()
{
    TPirdTechnical *tec = FocusedTechnical();
    if (!tec)
        return;
    // The data of the chosen item is the uqid. With an empty list it is an empty text, and no
    // component is added.
    const QString id = dbListAllTecs->currentData().toString();
    TPirdTec *t = id.isEmpty() ? nullptr : tec->AddTec(id);
    if (t) {
        mt__Tec.Open();
        // Taken before the append, so it is the position of the new component counted from 0. The
        // colour is therefore the one ShowTechnicalPage gives this position at the next opening.
        const int count = mt__Tec.RecordCount();
        mt__Tec.Append();
        mt__Tec.FieldByName(QStringLiteral("guid"))->SetAsString(t->GUId());
        mt__Tec.FieldByName(QStringLiteral("uqid"))->SetAsString(id);
        mt__Tec.FieldByName(QStringLiteral("factor"))->SetAsString(NumberText(t->factor));
        mt__Tec.FieldByName(QStringLiteral("color"))
            ->SetAsInteger(dmTormeli ? dmTormeli->GetLCAColor(count) : 0);
        mt__Tec.FieldByName(QStringLiteral("lifespan"))->SetAsInteger(t->lifespan);
        mt__Tec.Post();
    }
    Refresh();
}

void TTechnicalEditPage::bbTecDeleteClick()
{
    TPirdTechnical *tec = FocusedTechnical();
    if (!tec)
        return;
    mt__Tec.Open();
    // The row selected in the grid decides, not the current record of mt__Tec. The number has to
    // exist in both the table and the installation, as the two are deleted from in step.
    const int n = gdTecs->currentRow() + 1;
    if (n < 1 || n > mt__Tec.RecordCount() || n > tec->tecCount())
        return;
    tec->DeleteTec(n - 1);
    mt__Tec.SetRecNo(n);
    mt__Tec.Delete();
    Refresh();
}

// ---- state ------------------------------------------------------------------------------------

void TTechnicalEditPage::UpdateTechnicalPageState(TPirdTechnical *tec)
{
    TPirdProject *project = FHost.CurrentProject();
    if (!tec || !project)
        return;
    const TLCADataVersion dv = dmTormeli ? dmTormeli->LCAGetDataVersion() : TLCADataVersion::datKBOB2016;
    const bool old12 = dv == TLCADataVersion::datKBOB2012;
    const TPirdTecType kind = tec->tecType();
    // Detailed input exists for sanitary and electrical installations under KBOB 2012 data.
    // Elsewhere a stored detailed flag is ignored here and the standard page is shown.
    const bool detailedKind =
        old12 && (kind == TPirdTecType::itSanitary || kind == TPirdTecType::itElectrical);
    const bool det = tec->storedIsDetails();
    // The norm indexes a table of flags, so a number outside the enumeration is replaced by
    // Minergie-Eco first.
    const TLCANorm norm =
        IsValidOrd<TLCANorm>(Ord(project->LCACalcNorm)) ? project->LCACalcNorm : TLCANorm::cnMinergieEco;
    // This flag of the norm decides whether lifespans can be edited, here for the components and
    // in ApplyKindState for the systems.
    const bool f11 = LCANormFlags[norm][11] != 0;
    TPirdSys *sys = CurrentSys();

    for (QWidget *form : sysForms)
        form->setVisible(tec->sysCount() > 0);
    bbSys__Add->setEnabled(true);
    EnableAddWhileChoices(bbTecAdd, dbListAllTecs->count() > 0, gdTecs->horizontalHeaderItem(1)->text());
    bbSys__Delete->setEnabled(tec->sysCount() > 0);
    bbTecDelete->setEnabled(tec->tecCount() > 0);

    bool byAffect = true;
    // Photovoltaic, solar thermal and detailed input have no split by use, so the results by
    // affectation and the served areas are hidden. Under KBOB 2014 data the same holds for heat
    // pumps, types 1 and 2, while a boiler, type 0, keeps both.
    if (kind == TPirdTecType::itPV || kind == TPirdTecType::itSTC || (detailedKind && det))
        byAffect = false;
    else if (kind == TPirdTecType::itProd && dv == TLCADataVersion::datKBOB2014 && sys) {
        const int type = mtSys.FieldByName(QStringLiteral("prodType"))->AsInteger();
        byAffect = !(type == 1 || type == 2);
    }
    if (QWidget *results = FHost.InfoSheet(QStringLiteral("tsTechnical"))) {
        SetTabVisible(results->findChild<QWidget *>(QStringLiteral("tsTec__BySystem")),
                      !(detailedKind && det));
        SetTabVisible(results->findChild<QWidget *>(QStringLiteral("tsTec__ByAffectation")), byAffect);
        SetTabVisible(results->findChild<QWidget *>(QStringLiteral("tsTec__ByComponent")),
                      detailedKind && det);
    }
    ck__TecIsDetailed->setVisible(detailedKind);
    pcTecInput->setCurrentWidget(detailedKind && det ? tsTecDetailed : tsTecStandard);
    // The areas belong to one system, so the pane is also hidden while there is none.
    paSysRight->setVisible(byAffect && sys);
    dgSysAreas->setEnabled(mt__SysAreas.Active() && !mt__SysAreas.IsEmpty());
    {
        // Changing the flags or the background of an item sends itemChanged, which must not be
        // taken for an edit.
        TFlagScope filling(FFillingControls);
        for (int r = 0; r < gdTecs->rowCount(); ++r)
            if (QTableWidgetItem *item = gdTecs->item(r, 4)) {
                item->setFlags(f11 ? item->flags() | Qt::ItemIsEditable
                                   : item->flags() & ~Qt::ItemIsEditable);
                item->setBackground(f11 ? palette().color(QPalette::Base)
                                        : palette().color(QPalette::Window));
            }
    }
    if (sys)
        ApplyKindState(*tec, *sys);
}

// Shows and enables the controls of one form according to the values of the current record. The
// caller has made sure that there is a project and a current system, and with it a record in
// mtSys; neither is tested here.
void TTechnicalEditPage::ApplyKindState(TPirdTechnical &tec, TPirdSys &sys)
{
    const TPirdTecType kind = tec.tecType();
    QWidget *form = Form(kind);
    auto w = [form](const QString &name) { return form->findChild<QWidget *>(name); };
    auto field = [this](const char *name) { return mtSys.FieldByName(QString::fromLatin1(name)); };
    TPirdProject *project = FHost.CurrentProject();
    const TLCADataVersion dv = dmTormeli ? dmTormeli->LCAGetDataVersion() : TLCADataVersion::datKBOB2016;
    // True for the versions after KBOB 2012, which use other inputs than the older data.
    const bool isNew = Ord(dv) > Ord(TLCADataVersion::datKBOB2012);
    const bool old12 = dv == TLCADataVersion::datKBOB2012;
    const TLCANorm norm =
        IsValidOrd<TLCANorm>(Ord(project->LCACalcNorm)) ? project->LCACalcNorm : TLCANorm::cnMinergieEco;
    const bool f11 = LCANormFlags[norm][11] != 0;
    const QString k = QString::number(Ord(kind));
    const bool lsAuto = field("lifespanAuto")->AsBoolean();
    for (const char *name : {"la__SysLifespan", "ebSysLifespan", "laSysLifespanUnit", "ckSysLifespan__Auto"})
        SetEnabled(w(QString::fromLatin1(name) + k), f11);
    // While the default lifespan applies, this label with the system's default stands in the cell
    // of the edit, which is hidden below.
    if (auto *def = qobject_cast<QLabel *>(w(QStringLiteral("laSysDefaultLS") + k))) {
        def->setText(QString::number(sys.DefaultLS()));
        def->setVisible(lsAuto);
    }
    SetVisible(w(QStringLiteral("ebSysLifespan") + k), !lsAuto);

    switch (kind) {
    case TPirdTecType::itProd: {
        const int type = field("prodType")->AsInteger();
        const bool boiler = type == 0;
        // A boiler is described by its power. A heat pump is described by its mass when that is
        // known, otherwise by the number of pumps: with type 1 and the box unticked, the number is
        // enabled while power and mass are not.
        const bool mass = field("prodIsMass")->AsBoolean();
        for (const char *n : {"la__ProdPower", "ebProdPower", "laProdPowerUnit"})
            SetEnabled(w(QString::fromLatin1(n)), boiler);
        SetEnabled(w(QStringLiteral("ck__ProdIsMass")), !boiler);
        for (const char *n : {"ebProdMass", "laProdMassUnit", "la__ProdMass"})
            SetEnabled(w(QString::fromLatin1(n)), !boiler && mass);
        for (const char *n : {"ebProdNb", "la__ProdNb"})
            SetEnabled(w(QString::fromLatin1(n)), !boiler && !mass);
        for (const char *n : {"la__ProdLenProbe", "ebProdLenProbe", "laProdLenProbeUnit"})
            SetEnabled(w(QString::fromLatin1(n)), type == 0 || type == 2);
        for (const char *n : {"la__ProdPower", "ebProdPower", "laProdPowerUnit", "ck__ProdIsMass",
                              "ebProdMass", "laProdMassUnit", "la__ProdMass", "ebProdNb", "la__ProdNb",
                              "la__ProdLenProbe", "ebProdLenProbe", "laProdLenProbeUnit"})
            SetVisible(w(QString::fromLatin1(n)), isNew);
        const bool bheAuto = field("prodLifespanBHEAuto")->AsBoolean();
        if (auto *def = qobject_cast<QLabel *>(w(QStringLiteral("laProdBHEDefault")))) {
            // The borehole default of both SIA 2032 versions.
            def->setText(QStringLiteral("40"));
            def->setVisible(bheAuto && isNew);
        }
        SetVisible(w(QStringLiteral("ebSysBHELifespan")), !bheAuto && isNew);
        for (const char *n : {"la__ProdBHELifespan", "ebSysBHELifespan", "laProdBHELifespanUnit",
                              "ckProdBHELifespan__ProdBHELifespanAuto", "laProdBHEDefault"})
            SetEnabled(w(QString::fromLatin1(n)), f11 && (type == 0 || type == 2));
        for (const char *n :
             {"la__ProdBHELifespan", "laProdBHELifespanUnit", "ckProdBHELifespan__ProdBHELifespanAuto"})
            SetVisible(w(QString::fromLatin1(n)), isNew);
        break;
    }
    case TPirdTecType::itDistrib: {
        // The power is an input for radiators alone, item 0 of the list, and is shown just with
        // the older data.
        const bool radiators = field("distrib")->AsInteger() == 0;
        for (const char *n : {"ebTecDistribPower", "la2__ProdPower", "laTecDistribPowerUnit"}) {
            SetVisible(w(QString::fromLatin1(n)), !isNew);
            SetEnabled(w(QString::fromLatin1(n)), radiators);
        }
        break;
    }
    case TPirdTecType::itSanitary: {
        // Served areas in categories 3 and 6 count as the other uses, to which the second sanitary
        // list applies.
        const bool other = sys.GetArea(3) > 0 || sys.GetArea(6) > 0;
        // The numbers of bathrooms can be typed under KBOB 2012 data when the dwellings are not
        // evaluated automatically.
        const bool locked = field("sanitaryIsHomeAuto")->AsBoolean() || !old12;
        const bool autoKBOB = field("sanitaryAuto")->AsBoolean();
        for (const char *n :
             {"ckSysSanitaryHome__SanitaryHomeAuto", "la__SanitarySysNbBathroom", "paSanitary"})
            SetVisible(w(QString::fromLatin1(n)), old12);
        for (int i = 0; i < 6; ++i) {
            SetEnabled(w(QStringLiteral("ebSanitary%1").arg(i)), !locked);
            SetEnabled(w(QStringLiteral("laSanitary%1").arg(i)), !locked);
        }
        SetEnabled(w(QStringLiteral("la__SanitarySysNbBathroom")), !locked);
        SetEnabled(w(QStringLiteral("la__SanitarySysOtherAffectations")), other);
        // With the automatic choice a label replaces the full list. The short list for the
        // administration part then appears, provided there are other uses.
        SetVisible(w(QStringLiteral("cb__SysSanitaryTyp1")), !autoKBOB);
        SetVisible(w(QStringLiteral("laSanitary__SysKBOBDataAuto")), autoKBOB);
        SetEnabled(w(QStringLiteral("cb__SysSanitaryTyp2")), autoKBOB);
        SetVisible(w(QStringLiteral("cb__SysSanitaryTyp2")), autoKBOB && other);
        break;
    }
    case TPirdTecType::itElectrical: {
        const bool autoKBOB = field("elecAuto")->AsBoolean();
        SetVisible(w(QStringLiteral("cb__SysElecType")), !autoKBOB);
        SetVisible(w(QStringLiteral("laElec__SysKBOBDataAuto")), autoKBOB);
        break;
    }
    case TPirdTecType::itVentil: {
        const bool vmc = field("isVMC")->AsBoolean();
        // Categories 1 and 2 are the dwellings here, and the rest of the served area is other use.
        // With 500 in total, 300 in category 1 and 200 in category 2, the rest is 0: the channels
        // can be chosen and the air needs cannot.
        const bool dwell = sys.GetArea(1) > 0 || sys.GetArea(2) > 0;
        const bool otherUse = sys.areaTot() - sys.GetArea(1) - sys.GetArea(2) > 0;
        for (const char *n : {"la__SysVentilChannels", "cb__SysVentilChannels"})
            SetEnabled(w(QString::fromLatin1(n)), vmc && dwell);
        for (const char *n : {"la__SysVentilAirNeeds", "cb__SysVentilAirNeeds"})
            SetEnabled(w(QString::fromLatin1(n)), vmc && otherUse);
        // The ground pipe goes with controlled ventilation and does not depend on the use.
        for (const char *n : {"cb__SysVentilCanadianLength", "la__SysVentPuitsCanadien"})
            SetEnabled(w(QString::fromLatin1(n)), vmc);
        for (const char *n : {"ebSysVentilIndivRoom", "la__SysVentilIndivRoom"})
            SetVisible(w(QString::fromLatin1(n)), isNew);
        break;
    }
    case TPirdTecType::itPV: {
        const bool powerAuto = field("pvPowerAuto")->AsBoolean();
        const int montage = field("PVmontage")->AsInteger();
        const int data = field("pvData")->AsInteger();
        const bool wpAuto = field("pvWpM2Auto")->AsBoolean();
        if (auto *kwp = qobject_cast<QLabel *>(w(QStringLiteral("laPVKwp")))) {
            // The calculated power replaces the edit while it is automatic; the stored value of
            // the edit is kept for switching back.
            kwp->setText(QString::number(SysPvKwp(), 'f', 2));
            kwp->setVisible(powerAuto);
        }
        SetVisible(w(QStringLiteral("edSysPvPower")), !powerAuto);
        // The source of the data can be chosen for the first mounting, the sloped roof. The others
        // show the market average as a fixed text in the same cell.
        SetVisible(w(QStringLiteral("cb__PVDataType")), montage == 0);
        SetVisible(w(QStringLiteral("la__PVDataType_items_0")), montage != 0);
        // The technology matters for a small installation on a sloped roof, and when the power per
        // m² is automatic, because AutoWpM2 derives that from it.
        for (const char *n : {"la__PVCaptor", "cb__PVCaptor"})
            SetVisible(w(QString::fromLatin1(n)), (data == 1 && montage == 0) || wpAuto);
        SetVisible(w(QStringLiteral("edSysPVWpM2")), !wpAuto);
        if (auto *calc = qobject_cast<QLabel *>(w(QStringLiteral("laWpM2Calc")))) {
            // Shown as a whole number, while SysPvKwp goes on calculating with the unrounded
            // value.
            calc->setText(QString::number(std::lround(AutoWpM2(field("PVtechno")->AsInteger()))));
            calc->setVisible(wpAuto);
        }
        break;
    }
    // The solar thermal form has no fields that depend on one another; the lifespan was handled
    // above.
    case TPirdTecType::itSTC:
        break;
    }
}
