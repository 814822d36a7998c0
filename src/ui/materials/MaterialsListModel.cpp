/*
 * Holds the materials as a tree of two levels for an item view: a material whose entry has one
 * layer is a top row, the materials of other entries are children of a group row. FRows owns the
 * rows and the indexes carry raw TRow pointers, so a change must leave row numbers and parents
 * right (Renumber) and tell the view, through insert and remove signals or the pair
 * BeginShapeChange and EndShapeChange. Materials that ApplyFilter rejects lose their row and wait
 * in FHiddenNodes as bare records until a later filter lets them back.
 */
#include "ui/materials/MaterialsListModel.h"

#include "ui/materials/MaterialBrowserHost.h"

#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCAFormat.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <unordered_set>

// A row is either a material (rec.mat set, no children) or a group (rec.mat null, rec.parent the
// entry). row is the position among the siblings and parent is null for a top row; both only
// mirror the owning lists and go stale when those change.
struct TMaterialsListModel::TRow {
    TMatRec rec;
    TRow *parent = nullptr;
    int row = 0;
    TRows children;
};

namespace
{

// The sort column is painted light grey.
const QColor SortColumnColor(0xF7, 0xF7, 0xF7);
const QColor LockedColor(0x80, 0x00, 0x00);
const QColor NotForSaleColor(0x80, 0x80, 0x80);
const QColor GroupColor(160, 82, 45);
const QColor GroupNotForSaleColor(77, 77, 77);

QString Pattern(const QString &pattern, double value)
{
    const QLocale locale;
    // QLocale gives the separators as strings while the formatter takes single characters, so the
    // first one is used, or '.' and ',' when the locale gives none.
    const QString group = locale.groupSeparator();
    const QString dec = locale.decimalPoint();
    return FormatFloatPattern(pattern, value, dec.isEmpty() ? QLatin1Char('.') : dec.front(),
                              group.isEmpty() ? QLatin1Char(',') : group.front());
}

// The tick of the LCA column.
const QIcon &TickIcon()
{
    // Built on first use, because a QPixmap needs the running QGuiApplication; a namespace
    // constant would be made before it.
    static const QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 140, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        return QIcon(pm);
    }();
    return icon;
}

// A material asks its entry with its own country, a group has none to give; without an entry both
// count as for sale.
bool StillForSale(const TMatRec &rec)
{
    if (rec.mat)
        return !rec.mat->ParentMaterial() ||
               rec.mat->ParentMaterial()->IsStillForSale(rec.mat->CountryCode());
    return !rec.parent || rec.parent->IsStillForSale(QString());
}

} // namespace

TMaterialsListModel::TMaterialsListModel(QObject *parent) : QAbstractItemModel(parent) {}

TMaterialsListModel::~TMaterialsListModel() = default;

// ---- content -----------------------------------------------------------------------------

void TMaterialsListModel::Clear()
{
    beginResetModel();
    FRows.clear();
    FHiddenNodes.clear();
    endResetModel();
}

TMaterialsListModel::TRow *TMaterialsListModel::FindEntryRow(const TSimpleMaterialDB *entry) const
{
    if (!entry)
        return nullptr;
    // Only group rows match, by id and not by address; a material of a one-layer entry has rec.mat
    // set and is passed over.
    for (const auto &r : FRows)
        if (!r->rec.mat && r->rec.parent && r->rec.parent->id == entry->id)
            return r.get();
    return nullptr;
}

// Appends without telling the view: the caller must wrap it in beginInsertRows and endInsertRows
// or in a shape change. The first material of a group creates the group row too. Returns the
// material's row, or null without an entry.
TMaterialsListModel::TRow *TMaterialsListModel::AddNode(TMaterial *mat)
{
    if (!mat || !mat->ParentMaterial())
        return nullptr;
    TSimpleMaterialDB *entry = mat->ParentMaterial();
    auto node = std::make_unique<TRow>();
    node->rec.mat = mat;
    TRow *added = node.get();
    if (entry->LayerCount() == 1) {
        node->row = int(FRows.size());
        FRows.push_back(std::move(node));
        return added;
    }
    TRow *group = FindEntryRow(entry);
    if (!group) {
        auto g = std::make_unique<TRow>();
        g->rec.parent = entry;
        g->row = int(FRows.size());
        group = g.get();
        FRows.push_back(std::move(g));
    }
    node->parent = group;
    node->row = int(group->children.size());
    group->children.push_back(std::move(node));
    return added;
}

QModelIndex TMaterialsListModel::AddMaterialNode(TMaterial *mat)
{
    if (!mat || !mat->ParentMaterial())
        return QModelIndex();
    TSimpleMaterialDB *entry = mat->ParentMaterial();
    // This must foresee where AddNode will append, as beginInsertRows wants the place beforehand.
    // A missing group arrives as one new top row with its first child already inside, so a single
    // top insert covers both.
    if (entry->LayerCount() == 1 || !FindEntryRow(entry)) {
        const int at = int(FRows.size());
        beginInsertRows(QModelIndex(), at, at);
        TRow *row = AddNode(mat);
        endInsertRows();
        return IndexOfRow(row);
    }
    TRow *group = FindEntryRow(entry);
    const int at = int(group->children.size());
    beginInsertRows(IndexOfRow(group), at, at);
    TRow *row = AddNode(mat);
    endInsertRows();
    return IndexOfRow(row);
}

QModelIndex TMaterialsListModel::FindEntryNode(const TSimpleMaterialDB *entry) const
{
    return IndexOfRow(FindEntryRow(entry));
}

QModelIndex TMaterialsListModel::IndexOfMaterial(const TMaterial *mat) const
{
    if (!mat)
        return QModelIndex();
    for (const auto &r : FRows) {
        if (r->rec.mat == mat)
            return IndexOfRow(r.get());
        for (const auto &c : r->children)
            if (c->rec.mat == mat)
                return IndexOfRow(c.get());
    }
    return QModelIndex();
}

// A record with a material is looked up by address, one without by the entry's id; an empty record
// gives an invalid index.
QModelIndex TMaterialsListModel::IndexOfRec(const TMatRec &rec) const
{
    return rec.mat ? IndexOfMaterial(rec.mat) : FindEntryNode(rec.parent);
}

TMatRec TMaterialsListModel::RecOf(const QModelIndex &index) const
{
    const TRow *row = RowOf(index);
    return row ? row->rec : TMatRec();
}

void TMaterialsListModel::RemoveNode(const QModelIndex &index)
{
    TRow *row = RowOf(index);
    if (!row)
        return;
    TRow *group = row->parent;
    // The last child takes its group along, so no empty group stays: removing the only child of
    // the group at top row 5 removes top row 5.
    if (group && group->children.size() == 1)
        row = group, group = nullptr;
    TRows &siblings = group ? group->children : FRows;
    beginRemoveRows(group ? IndexOfRow(group) : QModelIndex(), row->row, row->row);
    siblings.erase(siblings.begin() + row->row);
    Renumber(siblings, group);
    endRemoveRows();
}

QList<TMaterial *> TMaterialsListModel::AllMaterials() const
{
    QList<TMaterial *> out;
    for (const auto &r : FRows) {
        if (r->rec.mat)
            out << r->rec.mat;
        for (const auto &c : r->children)
            out << c->rec.mat;
    }
    for (const TMatRec &h : FHiddenNodes)
        out << h.mat;
    return out;
}

// ---- filter ------------------------------------------------------------------------------

bool TMaterialsListModel::ApplyFilter(const TMaterialFilter &filter, const TMaterial *keep)
{
    BeginShapeChange();
    // The rows taken out stay alive in gone until EndShapeChange has compared addresses; freed
    // earlier, one could lend its address to a row AddNode makes below.
    std::vector<std::unique_ptr<TRow>> gone;
    QList<TMatRec> hidden;
    // Becomes true only when this call hides keep; a null keep matches nothing, as setAside gets
    // material rows only.
    bool keepHidden = false;
    auto setAside = [&](std::unique_ptr<TRow> &row) {
        if (row->rec.mat == keep)
            keepHidden = true;
        hidden << row->rec;
        gone.push_back(std::move(row));
    };
    TRows kept;
    kept.reserve(FRows.size());
    for (auto &top : FRows) {
        if (top->rec.mat) {
            if (MaterialPassesFilter(*top->rec.mat, filter))
                kept.push_back(std::move(top));
            else
                setAside(top);
            continue;
        }
        TRows children;
        for (auto &child : top->children) {
            if (MaterialPassesFilter(*child->rec.mat, filter))
                children.push_back(std::move(child));
            else
                setAside(child);
        }
        top->children = std::move(children);
        Renumber(top->children, top.get());
        // A group left without children goes too, though not into hidden: AddNode makes it anew
        // when one of its materials returns.
        if (top->children.empty())
            gone.push_back(std::move(top));
        else
            kept.push_back(std::move(top));
    }
    FRows = std::move(kept);
    Renumber(FRows, nullptr);

    bool cameBack = false;
    // Only the materials hidden before this call are tested again. With A and B waiting and a
    // filter that A passes, A is appended and B moves over to hidden, behind the ones set aside
    // above.
    for (const TMatRec &rec : std::as_const(FHiddenNodes)) {
        if (MaterialPassesFilter(*rec.mat, filter)) {
            AddNode(rec.mat);
            cameBack = true;
        } else {
            hidden << rec;
        }
    }
    FHiddenNodes = hidden;
    // The rows that came back take their places in the sorted list.
    if (cameBack)
        SortRows(FRows, FSortColumn, FSortOrder);
    EndShapeChange(gone);
    return keepHidden;
}

// ---- sorting -----------------------------------------------------------------------------

void TMaterialsListModel::HeaderClicked(int column)
{
    if (column < 0 || column >= mcColumnCount)
        return;
    const Qt::SortOrder order =
        column == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, order);
}

void TMaterialsListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= mcColumnCount)
        return;
    // The new sort column's background comes with the relayout.
    FSortColumn = column;
    // Kept for ApplyFilter, which sorts returning rows the same way.
    FSortOrder = order;
    BeginShapeChange();
    SortRows(FRows, column, order);
    EndShapeChange({});
}

void TMaterialsListModel::SortRows(TRows &rows, int column, Qt::SortOrder order)
{
    auto materialOf = [](const std::unique_ptr<TRow> &r) -> const TMaterial * {
        if (r->rec.mat)
            return r->rec.mat;
        return r->children.empty() ? nullptr : r->children.front()->rec.mat;
    };
    // Children first, since a group is placed by its front child: with children comparing as 0.04
    // and 0.12, it sorts by 0.04 ascending and by 0.12 descending.
    for (auto &r : rows)
        if (!r->children.empty())
            SortRows(r->children, column, order);
    // Equal rows keep the order they had, in both directions: descending asks c > 0 and does not
    // negate the ascending result, which would also break the strict order the sort needs.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        const int c = CompareMaterials(materialOf(a), materialOf(b), column);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // Siblings share one parent, so the front row tells which; an empty list has nothing to
    // number.
    Renumber(rows, rows.empty() ? nullptr : rows.front()->parent);
}

void TMaterialsListModel::SetHeaderTexts(const QStringList &texts)
{
    FHeaders = texts;
    emit headerDataChanged(Qt::Horizontal, 0, mcColumnCount - 1);
}

// ---- shape changes ---------------------------------------------------------------------

void TMaterialsListModel::Renumber(TRows &rows, TRow *parent)
{
    for (int i = 0; i < int(rows.size()); ++i) {
        rows[std::size_t(i)]->row = i;
        rows[std::size_t(i)]->parent = parent;
    }
}

void TMaterialsListModel::BeginShapeChange()
{
    emit layoutAboutToBeChanged();
    // Taken after the signal, because views may store further persistent indexes while they answer
    // it.
    FShapeFrom = persistentIndexList();
    FShapeRows.clear();
    // The row number in an index goes stale with the change, but the TRow address holds, since
    // moving a unique_ptr does not move the row it owns.
    for (const QModelIndex &i : std::as_const(FShapeFrom))
        FShapeRows << std::make_pair(static_cast<TRow *>(i.internalPointer()), i.column());
}

// Needs the rows renumbered and gone still alive. Selection and current row follow their TRow to
// its new place: one moved from row 7 to row 2 gets an index with row 2 and the same column. An
// index of a row in gone turns invalid.
void TMaterialsListModel::EndShapeChange(const std::vector<std::unique_ptr<TRow>> &gone)
{
    std::unordered_set<const TRow *> dead;
    for (const auto &g : gone) {
        dead.insert(g.get());
        for (const auto &c : g->children)
            dead.insert(c.get());
    }
    QModelIndexList to;
    to.reserve(FShapeFrom.size());
    for (const auto &[row, column] : std::as_const(FShapeRows))
        to << (dead.count(row) ? QModelIndex() : IndexOfRow(row, column));
    changePersistentIndexList(FShapeFrom, to);
    FShapeFrom.clear();
    FShapeRows.clear();
    emit layoutChanged();
}

// ---- QAbstractItemModel ------------------------------------------------------------------

TMaterialsListModel::TRow *TMaterialsListModel::RowOf(const QModelIndex &index) const
{
    // An index of another model carries a pointer that is no TRow, hence the check before the
    // cast.
    return index.isValid() && index.model() == this ? static_cast<TRow *>(index.internalPointer()) : nullptr;
}

QModelIndex TMaterialsListModel::IndexOfRow(const TRow *row, int column) const
{
    return row ? createIndex(row->row, column, const_cast<TRow *>(row)) : QModelIndex();
}

QModelIndex TMaterialsListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= mcColumnCount || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < int(FRows.size()) ? createIndex(row, column, FRows[std::size_t(row)].get())
                                       : QModelIndex();
    const TRow *p = RowOf(parent);
    if (!p || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, column, p->children[std::size_t(row)].get());
}

QModelIndex TMaterialsListModel::parent(const QModelIndex &child) const
{
    const TRow *row = RowOf(child);
    return row ? IndexOfRow(row->parent) : QModelIndex();
}

int TMaterialsListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FRows.size());
    if (parent.column() != 0)
        return 0;
    const TRow *p = RowOf(parent);
    return p ? int(p->children.size()) : 0;
}

int TMaterialsListModel::columnCount(const QModelIndex &) const
{
    return mcColumnCount;
}

QString TMaterialsListModel::CellText(const TMatRec &rec, int column)
{
    const TMaterial *mat = rec.mat;
    if (!mat) {
        // A group row shows the entry's name, its company and the
        // conductivity of its first layer's material.
        switch (column) {
        case mcName:
            return rec.parent ? rec.parent->GetDisplayName(QString(), ActiveMaterialLanguage()) : QString();
        case mcReference:
            return rec.parent ? CompanyCaption(rec.parent->company()) : QString();
        default:
            return QString();
        }
    }
    switch (column) {
    case mcName:
        return mat->TranslatedName();
    case mcThickness:
        // A fixed thickness of 0.18 shows as 18; 0 leaves the cell empty.
        return mat->FixedThickness() != 0 ? FloatToStrLocale(mat->FixedThickness() * 100) : QString();
    case mcConductivity:
        return Pattern(QStringLiteral("#,##0.000"), mat->Conductivity());
    case mcMuMean:
        return Pattern(QStringLiteral("#,##0.00"), mat->Mu_Mean());
    case mcDate:
        return mat->yeardate() >= 1900 ? QString::number(mat->yeardate()) : QString();
    case mcReference:
        return CompanyCaption(mat->displayReference());
    case mcCountry:
        return mat->CountryCode();
    case mcDisplay:
        return QStringLiteral("    ");
    case mcKBOBID:
        return mat->IsLCAOk() ? MaterialBrowserHost().LCAMaterialID(mat->LCACode()) : QString();
    case mcKBOBName:
        return mat->IsLCAOk() ? MaterialBrowserHost().LCAMaterialName(mat->LCACode()) : QString();
    case mcMaterialID:
        return mat->ParentMaterial() ? mat->ParentMaterial()->id : QString();
    case mcLayerID:
        return mat->ParentMatLayer() ? mat->ParentMatLayer()->id : QString();
    default:
        return QString();
    }
}

QVariant TMaterialsListModel::data(const QModelIndex &index, int role) const
{
    const TRow *row = RowOf(index);
    if (!row)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // A record does not know its children, so the group's conductivity is fetched here, from
        // the front child; after a sort that is the child the group was placed by.
        if (column == mcConductivity && !row->rec.mat && !row->children.empty())
            return CellText(row->children.front()->rec, column);
        return CellText(row->rec, column);
    case Qt::DecorationRole:
        if (column == mcLCA && row->rec.mat && row->rec.mat->IsLCAOk())
            return TickIcon();
        return QVariant();
    case Qt::TextAlignmentRole:
        // This range, like the one in headerData, rests on the order of the column values.
        if (column >= mcThickness && column <= mcDisplay)
            return int(Qt::AlignCenter);
        return QVariant();
    case Qt::BackgroundRole:
        if (column == FSortColumn)
            return QBrush(SortColumnColor);
        return QVariant();
    case Qt::ForegroundRole:
        if (column != mcName)
            return QVariant();
        if (!row->rec.mat)
            return QBrush(StillForSale(row->rec) ? GroupColor : GroupNotForSaleColor);
        // Not for sale wins over locked: a locked material that is no longer sold is grey.
        if (!StillForSale(row->rec))
            return QBrush(NotForSaleColor);
        return QBrush(row->rec.mat->Locked() ? LockedColor : QColor(Qt::black));
    case Qt::FontRole:
        if (column == mcName && !StillForSale(row->rec)) {
            QFont f;
            f.setItalic(true);
            return f;
        }
        return QVariant();
    case GroupKindRole:
        if (row->rec.mat)
            return int(row->rec.mat->GroupKind());
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TMaterialsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= mcColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return FHeaders.value(section);
    if (role == Qt::TextAlignmentRole && section >= mcThickness && section <= mcDisplay)
        return int(Qt::AlignCenter);
    return QVariant();
}
