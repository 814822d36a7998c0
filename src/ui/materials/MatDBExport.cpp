/*
 * Lets the user pick materials and constructions from the loaded libraries and writes copies of
 * them as a new library file. ExportableRows makes the candidate rows, the dialog moves them
 * between a source and a destination list, and BuildExportLibrary turns the destination rows into
 * the library that bb__OkClick versions and saves. Loading an earlier library replaces the
 * selection by matching entry ids, and its name and version are remembered for the save. Rows hold
 * plain pointers into the material list and its libraries, so these must outlive the dialog.
 */
#include "ui/materials/MatDBExport.h"

#include "ui/materials/MatFileChooser.h"
#include "ui/materials/MaterialBrowserHost.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "core/ui/AppStorage.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/MatDBShared.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString StoragePath = QStringLiteral("forms\\TfmMatDBExport\\");
const QString NewCompanyId = QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");

// Takes an int because ExportableRows passes both a looked-up origin and a library's own. Any
// number other than these three counts as not open.
bool IsOpenOrigin(int origin)
{
    return origin == int(TMaterialsOrigin::matorgPIRDSaved) || origin == int(TMaterialsOrigin::matorgUser) ||
           origin == int(TMaterialsOrigin::matorgOther);
}

// Thousands grouped, two decimals, in the user's locale; the integer part
// padded to six digits when asked, so that keys sort by thickness.
QString ThicknessText(double mm, bool padded)
{
    const QLocale locale;
    if (!padded)
        return locale.toString(mm, 'f', 2);
    // Rounding to whole hundredths before the split lets a carry reach the integer part: 19.999 mm
    // becomes 2000 hundredths and so 20.00, never 19 with 100 hundredths.
    const qint64 hundredths = qRound64(mm * 100);
    const qint64 whole = hundredths / 100;
    // Six digits is a minimum width. As text "100.00" sorts before "20.00"; padded, 20 mm becomes
    // 000020 and comes before 000100.
    const QString digits = QStringLiteral("%1").arg(whole, 6, 10, QLatin1Char('0'));
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes in where the count of digits still to come is a multiple of three. For
        // 1234.5 mm the digits are 001234, so it falls at i = 3, giving 001,234.50 in an English
        // locale.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += digits[i];
    }
    return grouped + locale.decimalPoint() +
           QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString MaterialText(const TMaterial &material, bool padded)
{
    QString text = material.TranslatedName();
    // The thickness is multiplied by 1000 to give millimetres: 0.2 shows as 200.00 mm. Zero or
    // less adds nothing to the name.
    if (material.FixedThickness() > 0)
        text += QStringLiteral(" (") + ThicknessText(material.FixedThickness() * 1000, padded) +
                QStringLiteral(" mm)");
    return text;
}

// Items of the lists sort by the rows' rules.
class TExportItem : public QTreeWidgetItem
{
  public:
    TExportItem(const TExportRowRec &row, const QString &lang) : FRow(row), FLang(lang) {}
    const TExportRowRec &Row() const { return FRow; }
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // An item outside a tree, or a tree with no sort column (-1), compares as column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return CompareExportRows(FRow, static_cast<const TExportItem &>(other).FRow, std::max(column, 0),
                                 FLang) < 0;
    }

  private:
    TExportRowRec FRow;
    QString FLang;
};

QPixmap RowPicture(const TExportRowRec &row)
{
    QPixmap picture(24, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // A material row without its material gets the wall picture too, so the pointer is not
    // followed.
    if (row.kind == TExportRowRec::rkMaterial && row.material) {
        painter.setPen(Qt::black);
        DrawMaterialGroupSwatch(*row.material, painter, QRect(2, 4, 20, 8));
    } else {
        // A small wall: three layers side by side.
        painter.setPen(QColor(64, 64, 64));
        const QColor colours[] = {QColor(209, 91, 74), QColor(231, 169, 228), QColor(192, 192, 192)};
        for (int i = 0; i < 3; ++i) {
            // The layers start at x = 4, 9 and 14 and are 5 wide, so neighbours share one outline.
            painter.setBrush(colours[i]);
            painter.drawRect(4 + i * 5, 1, 5, 13);
        }
    }
    return picture;
}

} // namespace

// ---------------------------------------------------------------------------
// Rows

TExportRows ExportableRows(const TMaterialList &list)
{
    TExportRows rows;
    for (int i = 0; i < list.mctCount(); ++i) {
        TMaterial *m = list.GetMct(i);
        if (!m)
            continue;
        // Only locked materials are tested for their origin; an unlocked one is offered wherever
        // it comes from.
        if (m->Locked()) {
            // The library's origin is asked by the entry id: the material's
            // own id names its layer, which no library entry has.
            const QString id = m->ParentMaterial() ? m->ParentMaterial()->id : m->id();
            if (!IsOpenOrigin(list.FindMaterialDBOrigin(id, false)))
                continue;
        }
        rows.append({TExportRowRec::rkMaterial, m, nullptr});
    }
    for (int l = 0; l < list.MaterialsDBCount(); ++l) {
        TMaterialsDB *db = list.MaterialsDBFromIndex(l);
        if (!db)
            continue;
        const bool open = IsOpenOrigin(int(db->Origin()));
        if (!db->CanModify() && !open)
            continue;
        for (int k = 0; k < db->Count(); ++k) {
            TBasicMaterialDB *e = db->GetMaterials(k);
            // The type test is what makes the static_cast below valid.
            if (!e || e->MaterialType() != TMDBMaterialType::mdbmatTypeConstruction)
                continue;
            if (e->readonly && !open)
                continue;
            rows.append({TExportRowRec::rkConstruction, nullptr, static_cast<TConstructionMaterialDB *>(e)});
        }
    }
    return rows;
}

QString MaterialDisplayText(const TMaterial &material)
{
    return MaterialText(material, false);
}

// Same text as shown except for the padded thickness. It serves only as a key, so that two
// thicknesses of one material sort by size and not digit by digit.
QString MaterialSortText(const TMaterial &material)
{
    return MaterialText(material, true);
}

// A row whose pointer is null gives an empty text instead of failing; RowSortText and RowEntryId
// keep the same rule.
QString RowDisplayText(const TExportRowRec &row, const QString &lang)
{
    if (row.kind == TExportRowRec::rkMaterial)
        return row.material ? MaterialDisplayText(*row.material) : QString();
    return row.construction ? row.construction->GetDisplayName(QStringLiteral("*"), lang) : QString();
}

QString RowSortText(const TExportRowRec &row, const QString &lang)
{
    if (row.kind == TExportRowRec::rkMaterial)
        return row.material ? MaterialSortText(*row.material) : QString();
    // The shown name of a construction gets no thickness added here, so it can serve as its own
    // key.
    return RowDisplayText(row, lang);
}

// This id links a row to a saved library: BuildExportLibrary copies the parent entry of a
// material, not the material, so the parent's id is the one to look for on reloading. A material
// without a parent gives an empty id.
QString RowEntryId(const TExportRowRec &row)
{
    if (row.kind == TExportRowRec::rkMaterial)
        return row.material && row.material->ParentMaterial() ? row.material->ParentMaterial()->id
                                                              : QString();
    return row.construction ? row.construction->id : QString();
}

int CompareExportRows(const TExportRowRec &a, const TExportRowRec &b, int column, const QString &lang)
{
    // The kinds differ only in column 0, the picture column; sorting by name mixes materials and
    // constructions. The lower-cased keys are compared by the rules of the user's locale.
    if (column == 0 && a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    return QString::localeAwareCompare(RowSortText(a, lang).toLower(), RowSortText(b, lang).toLower());
}

QStringList LibraryEntryIds(const QString &fileName, int &version)
{
    // A temporary library of its own, so reading the file adds nothing to the loaded ones.
    TMaterialsDB db(nullptr, TMaterialsOrigin::matorgOther, false);
    QStringList ids;
    // Set before the load, so that both ways of failing, a non-zero result and an exception, leave
    // version 0 and no ids.
    version = 0;
    try {
        if (db.LoadFromFile(fileName) != 0)
            return ids;
    } catch (const std::exception &) {
        // An unreadable library selects nothing.
        return ids;
    }
    version = db.Version;
    for (int i = 0; i < db.Count(); ++i)
        if (const TBasicMaterialDB *e = db.GetMaterials(i))
            ids << e->id;
    return ids;
}

// A row already found is passed over, so a repeated id takes the next row that has it. With ids A,
// B, A and rows B, A, C, A the result is 1, 0, 3. An id that no row has is dropped, and letter
// case is ignored.
QList<int> RowsOfEntryIds(const TExportRows &rows, const QStringList &ids)
{
    QList<int> found;
    for (const QString &id : ids) {
        for (int r = 0; r < rows.size(); ++r) {
            if (found.contains(r) || RowEntryId(rows[r]).compare(id, Qt::CaseInsensitive) != 0)
                continue;
            found << r;
            break;
        }
    }
    return found;
}

// Works in two passes: it first gathers the entries to write, then copies them. Gathering first
// lets an entry used both by a chosen row and by a construction be entered once, and lets all
// materials go in before the first construction. The time comes in as a parameter, so the function
// reads no clock.
std::unique_ptr<TMaterialsDB> BuildExportLibrary(const TMaterialList &list, const TExportRows &chosen,
                                                 const QString &owner, const QDateTime &now)
{
    QList<QPair<QString, TBasicMaterialDB *>> materials;
    QList<TConstructionMaterialDB *> constructions;
    for (const TExportRowRec &row : chosen) {
        if (row.kind == TExportRowRec::rkMaterial) {
            // A library stores entries, so a material without a parent entry adds nothing here.
            if (row.material && row.material->ParentMaterial())
                AddUsedEntry(materials, row.material->ParentMaterial());
        } else if (row.construction) {
            if (!constructions.contains(row.construction))
                constructions << row.construction;
            // The materials a construction is made of are gathered as well, even if the user did
            // not choose them.
            if (row.construction->construction())
                list.FillUsedMaterialsDBConstruction(materials,
                                                     row.construction->construction()->Construction);
        }
    }
    auto db = std::make_unique<TMaterialsDB>(nullptr, TMaterialsOrigin::matorgOther, false);
    db->CompanyId = NewCompanyId;
    db->Company = owner;
    for (const auto &pair : std::as_const(materials)) {
        if (!pair.second)
            continue;
        // The entries belong to loaded libraries, so the read-only mark goes on a copy and the
        // original keeps its own state. release() gives the copy up to the new library.
        std::unique_ptr<TBasicMaterialDB> copy = CreateCopy(*pair.second);
        copy->readonly = true;
        const QString company = pair.second->company();
        db->add(copy.release(), company);
    }
    for (TConstructionMaterialDB *cons : std::as_const(constructions)) {
        std::unique_ptr<TBasicMaterialDB> copy = CreateCopy(*cons);
        copy->readonly = true;
        // An entry without an inner construction has no consref to set, but is still added.
        if (auto *c = dynamic_cast<TConstructionMaterialDB *>(copy.get()); c && c->construction())
            c->construction()->consref = db->Company;
        db->add(copy.release(), cons->company());
    }
    db->CreationDate = DateTimeToSerial(now);
    return db;
}

// Folder and case do not count: with Walls.cel loaded at version 4, saving as walls.CEL in another
// folder gives 5, while saving as Roofs.cel gives current. Without a loaded library the names are
// not compared at all.
int ExportLibraryVersion(const QString &fileName, const QString &loadedFileName, int loadedVersion,
                         bool loaded, int current)
{
    if (loaded && QFileInfo(fileName).fileName().compare(QFileInfo(loadedFileName).fileName(),
                                                         Qt::CaseInsensitive) == 0)
        return loadedVersion + 1;
    return current;
}

// ---------------------------------------------------------------------------
// The dialog

TfmMatDBExport::TfmMatDBExport(TMaterialList &list, const QString &owner, TAppStorage *storage,
                               QWidget *parent)
    : QDialog(parent), FList(list), FOwner(owner), FStorage(storage), FLang(ActiveMaterialLanguage())
{
    FLoading = true;
    setObjectName(QStringLiteral("fmMatDBExport"));
    setWindowTitle(QStringLiteral("Sauvegarde d'une librairie de constructions"));
    setMinimumSize(340, 410);
    resize(560, 480);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);

    la__SelectFromSourceLibrary =
        new QLabel(QStringLiteral("Recharger la sélection depuis une librairie:"), this);
    la__SelectFromSourceLibrary->setObjectName(QStringLiteral("la__SelectFromSourceLibrary"));
    main->addWidget(la__SelectFromSourceLibrary);
    auto *top = new QHBoxLayout;
    edSourceLibrary = new QLineEdit(this);
    edSourceLibrary->setObjectName(QStringLiteral("edSourceLibrary"));
    QAction *browse = edSourceLibrary->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                 QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("acSourceLibraryDialog"));
    top->addWidget(edSourceLibrary, 1);
    bb__Load = new QPushButton(QStringLiteral("&Charger"), this);
    bb__Load->setObjectName(QStringLiteral("bb__Load"));
    // Disabled until the text names an existing file; the textChanged handler below switches it.
    bb__Load->setEnabled(false);
    top->addWidget(bb__Load);
    main->addLayout(top);

    auto *middle = new QHBoxLayout;
    vtMaterialsSrc = NewList(QStringLiteral("vtMaterialsSrc"));
    vtMaterialsDst = NewList(QStringLiteral("vtMaterialsDst"));
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    bbAdd = new QToolButton(this);
    bbAdd->setObjectName(QStringLiteral("bbAdd"));
    bbAdd->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    bbAdd->setFixedWidth(58);
    bbRemove = new QToolButton(this);
    bbRemove->setObjectName(QStringLiteral("bbRemove"));
    bbRemove->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    bbRemove->setFixedWidth(58);
    buttons->addWidget(bbAdd);
    buttons->addWidget(bbRemove);
    buttons->addStretch(1);
    auto *buttonColumn = new QWidget(this);
    buttonColumn->setFixedWidth(74);
    buttonColumn->setLayout(buttons);
    middle->addWidget(vtMaterialsSrc, 1);
    middle->addWidget(buttonColumn);
    middle->addWidget(vtMaterialsDst, 1);
    main->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Ok->setEnabled(false);
    bottom->addWidget(bb__Cancel);
    bottom->addWidget(bb__Ok);
    main->addLayout(bottom);
    FStatus = new QStatusBar(this);
    FStatus->setObjectName(QStringLiteral("StatusBar1"));
    FStatus->setSizeGripEnabled(false);
    FLeftCount = new QLabel(FStatus);
    FRightCount = new QLabel(FStatus);
    for (QLabel *count : {FLeftCount, FRightCount}) {
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setMinimumWidth(60);
        FStatus->addPermanentWidget(count);
    }
    main->addWidget(FStatus);

    TranslateMaterialsForm(this);
    // The headings are set after the form has been translated and replace the fixed one given by
    // NewList.
    const QString nameCaption = TranslateNM(QStringLiteral("fld_Name"), QString());
    for (QTreeWidget *tree : {vtMaterialsSrc, vtMaterialsDst})
        tree->setHeaderLabels({QString(), nameCaption});

    connect(bbAdd, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { MoveSelected(vtMaterialsSrc); }); });
    connect(bbRemove, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { MoveSelected(vtMaterialsDst); }); });
    // A double click moves the whole selection of the list, not just the row under the mouse.
    connect(vtMaterialsSrc, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded(this, [this] { MoveSelected(vtMaterialsSrc); }); });
    connect(vtMaterialsDst, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded(this, [this] { MoveSelected(vtMaterialsDst); }); });
    connect(bb__Load, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__LoadClick(); }); });
    connect(bb__Ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__OkClick(); }); });
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QAction::triggered, this, [this] { Guarded(this, [this] { ChooseSourceLibrary(); }); });
    connect(edSourceLibrary, &QLineEdit::textChanged, this, [this](const QString &text) {
        // This also runs when ChooseSourceLibrary sets the text. While the file exists, Load is
        // made the default button in place of Ok.
        bb__Load->setEnabled(!text.isEmpty() && QFileInfo(text).isFile());
        bb__Load->setDefault(bb__Load->isEnabled());
    });

    if (FStorage) {
        const int w = FStorage->ReadInteger(StoragePath + QStringLiteral("Width"), 0);
        const int h = FStorage->ReadInteger(StoragePath + QStringLiteral("Height"), 0);
        // Both values must reach the minimum or neither is used: a stored 800 by 400 is ignored
        // because 400 is under 410. The default 0 of a missing value fails the test too and leaves
        // 560 by 480.
        if (w >= minimumWidth() && h >= minimumHeight())
            resize(w, h);
    }
    FillSourceList();
    FLoading = false;
}

// The size is kept however the dialog ends, whether saved or cancelled.
TfmMatDBExport::~TfmMatDBExport()
{
    if (FStorage) {
        FStorage->WriteInteger(StoragePath + QStringLiteral("Width"), width());
        FStorage->WriteInteger(StoragePath + QStringLiteral("Height"), height());
    }
}

// Builds pairs of a label and a pattern parted by '|'. The placeholder is replaced after the
// translation, so translated texts may carry it too; the built-in text becomes "Librairie de
// constructions (*.cel)|*.cel", followed by the pair for all files.
QString TfmMatDBExport::Filter() const
{
    QString filter = AppTexts().Translate(QStringLiteral("FilesFilter_MaterialsDB"),
                                          QStringLiteral("Librairie de constructions (%MatDB%)|%MatDB%"));
    filter.replace(QStringLiteral("%MatDB%"), QStringLiteral("*.cel"), Qt::CaseInsensitive);
    return filter + QLatin1Char('|') +
           AppTexts().Translate(QStringLiteral("FilesFilter_AllFiles"),
                                QStringLiteral("Tous les fichiers (*.*)|*.*"));
}

// Sets up either list the same way. Automatic sorting is not switched on, so whatever adds items
// must call sortItems afterwards. The direction is kept in the tree's "sortOrder" property, which
// HeaderClicked writes and FillSourceList and MoveRows read back.
QTreeWidget *TfmMatDBExport::NewList(const QString &name)
{
    auto *tree = new QTreeWidget(this);
    tree->setObjectName(name);
    tree->setColumnCount(2);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setHeaderLabels({QString(), QStringLiteral("Matériel")});
    tree->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    tree->header()->resizeSection(0, 30);
    tree->header()->setStretchLastSection(true);
    tree->header()->setSectionsClickable(true);
    tree->header()->setSortIndicatorShown(true);
    tree->setIconSize(QSize(24, 16));
    tree->setProperty("sortOrder", int(Qt::AscendingOrder));
    tree->sortItems(0, Qt::AscendingOrder);
    connect(tree->header(), &QHeaderView::sectionClicked, this,
            [this, tree](int column) { HeaderClicked(tree, column); });
    return tree;
}

void TfmMatDBExport::HeaderClicked(QTreeWidget *tree, int column)
{
    // The same heading again turns the order round; another one sorts up.
    const auto current = Qt::SortOrder(tree->property("sortOrder").toInt());
    // From the start state, column 0 ascending, a click on column 1 sorts it ascending, a second
    // click descending and a third ascending again.
    const Qt::SortOrder order = column == tree->sortColumn() && current == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    tree->setProperty("sortOrder", int(order));
    tree->sortItems(column, order);
    tree->header()->setSortIndicator(column, order);
    PaintSortColumn(tree);
}

// Tints the cells of the sort column and clears the other column with an empty brush. The tint
// belongs to the items, so it has to be redone after a change of column and for items that come
// from the other list.
void TfmMatDBExport::PaintSortColumn(QTreeWidget *tree)
{
    const int column = tree->sortColumn();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int c = 0; c < 2; ++c)
            tree->topLevelItem(i)->setBackground(c,
                                                 c == column ? QBrush(QColor(0xF7, 0xF7, 0xF7)) : QBrush());
}

// The item has no owner until the caller adds it to a tree. Column 0 gets only a picture; the name
// stands in column 1.
QTreeWidgetItem *TfmMatDBExport::NewItem(const TExportRowRec &row) const
{
    auto *item = new TExportItem(row, FLang);
    item->setIcon(0, QIcon(RowPicture(row)));
    item->setText(1, RowDisplayText(row, FLang));
    return item;
}

// Position i in the result is top-level item i of the tree, which bb__LoadClick relies on to get
// from a row back to its item. It holds until the tree is next sorted or changed.
TExportRows TfmMatDBExport::Rows(QTreeWidget *tree) const
{
    TExportRows rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << static_cast<TExportItem *>(tree->topLevelItem(i))->Row();
    return rows;
}

void TfmMatDBExport::FillSourceList()
{
    // clear() deletes the items of both lists, so calling this again drops the user's selection
    // and starts from the current content of FList.
    vtMaterialsSrc->clear();
    vtMaterialsDst->clear();
    QList<QTreeWidgetItem *> items;
    for (const TExportRowRec &row : ExportableRows(FList))
        items << NewItem(row);
    vtMaterialsSrc->addTopLevelItems(items);
    vtMaterialsSrc->sortItems(vtMaterialsSrc->sortColumn(),
                              Qt::SortOrder(vtMaterialsSrc->property("sortOrder").toInt()));
    PaintSortColumn(vtMaterialsSrc);
    UpdateButtonsAndCounts();
}

// Takes the items out of one tree and puts them into the other without making new ones. An item
// that is not a top-level item of from is skipped. Between takeTopLevelItem and addTopLevelItems
// no tree owns the items, so nothing may leave the method in between.
void TfmMatDBExport::MoveRows(const QList<QTreeWidgetItem *> &items, QTreeWidget *from, QTreeWidget *to)
{
    QList<QTreeWidgetItem *> moved;
    for (QTreeWidgetItem *item : items) {
        const int index = from->indexOfTopLevelItem(item);
        if (index >= 0)
            moved << from->takeTopLevelItem(index);
    }
    // The items arrive unselected, so the next move out of the new list does not take them back
    // along with it.
    for (QTreeWidgetItem *item : std::as_const(moved))
        item->setSelected(false);
    to->addTopLevelItems(moved);
    if (to->sortColumn() >= 0)
        to->sortItems(to->sortColumn(), Qt::SortOrder(to->property("sortOrder").toInt()));
    // Only the receiving list needs painting: its new items still carry the tint of the other
    // list's sort column.
    PaintSortColumn(to);
    UpdateButtonsAndCounts();
}

void TfmMatDBExport::MoveSelected(QTreeWidget *from)
{
    // The selection is gathered before anything moves, because taking an item out shifts the
    // positions of those after it.
    QList<QTreeWidgetItem *> selected;
    for (int i = 0; i < from->topLevelItemCount(); ++i)
        if (from->topLevelItem(i)->isSelected())
            selected << from->topLevelItem(i);
    // Any tree other than vtMaterialsSrc is treated as the destination list.
    MoveRows(selected, from, from == vtMaterialsSrc ? vtMaterialsDst : vtMaterialsSrc);
}

void TfmMatDBExport::MoveAllToSource()
{
    QList<QTreeWidgetItem *> all;
    for (int i = 0; i < vtMaterialsDst->topLevelItemCount(); ++i)
        all << vtMaterialsDst->topLevelItem(i);
    MoveRows(all, vtMaterialsDst, vtMaterialsSrc);
}

void TfmMatDBExport::UpdateButtonsAndCounts()
{
    const int left = vtMaterialsSrc->topLevelItemCount();
    const int right = vtMaterialsDst->topLevelItemCount();
    // The arrows depend on a list having rows, not on a selection; a click with nothing selected
    // moves nothing. Ok needs at least one chosen row.
    bbAdd->setEnabled(left > 0);
    bbRemove->setEnabled(right > 0);
    bb__Ok->setEnabled(right > 0);
    FLeftCount->setText(QString::number(left));
    FRightCount->setText(QString::number(right));
}

void TfmMatDBExport::ChooseSourceLibrary()
{
    QString fileName = edSourceLibrary->text();
    // Cancelling leaves the text and the lists as they were.
    if (!MatFileChooser().ChooseOpenFile(this, Filter(), fileName))
        return;
    // Picking a file in the dialog loads it at once.
    edSourceLibrary->setText(fileName);
    bb__LoadClick();
}

void TfmMatDBExport::bb__LoadClick()
{
    // Everything goes back first, so the loaded selection replaces the present one and every row
    // can be found in the source list.
    MoveAllToSource();
    const QString fileName = edSourceLibrary->text();
    int version = 0;
    const QStringList ids = LibraryEntryIds(fileName, version);
    const TExportRows rows = Rows(vtMaterialsSrc);
    QList<QTreeWidgetItem *> chosen;
    // The items are gathered while the positions in rows still match the tree; MoveRows changes
    // them.
    for (int r : RowsOfEntryIds(rows, ids))
        chosen << vtMaterialsSrc->topLevelItem(r);
    MoveRows(chosen, vtMaterialsSrc, vtMaterialsDst);
    // Noted even when the file could not be read. The destination list is then empty and the
    // version 0, so after the user picks rows by hand, saving under the same name gives version 1.
    FSourceLibraryLoaded = true;
    FSourceLibraryFN = fileName;
    FSourceLibraryVersion = version;
    // The loaded name becomes the one bb__OkClick starts from, and keeping it raises the version
    // by one.
    FSaveName = fileName;
}

void TfmMatDBExport::bb__OkClick()
{
    // A local copy, so cancelling the file dialog leaves FSaveName unchanged.
    QString fileName = FSaveName;
    if (!MatFileChooser().ChooseSaveFile(this, Filter(), QStringLiteral("cel"), fileName))
        return;
    std::unique_ptr<TMaterialsDB> db = BuildExportLibrary(FList, Rows(vtMaterialsDst), FOwner, Clock().Now());
    // The version the new library was created with is passed as current, so it stays unless the
    // file name matches the loaded one. This must come before SaveToFile for the number to be in
    // the file.
    db->Version = ExportLibraryVersion(fileName, FSourceLibraryFN, FSourceLibraryVersion,
                                       FSourceLibraryLoaded, db->Version);
    if (db->SaveToFile(fileName) != 0) {
        // The dialog stays open with its lists: the user may pick another place.
        ShowUserError(AppTexts().Translate(QStringLiteral("MatDBExportNotSaved"),
                                           QStringLiteral("La librairie n'a pas pu être enregistrée :")) +
                      QLatin1Char('\n') + db->LastError());
        return;
    }
    accept();
}
