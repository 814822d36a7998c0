/*
 * Table model behind the constructions browser, which sorts, filters and draws the rows it is
 * given. Records live in one of two lists: FRows, which views see, and FHiddenNodes, which holds
 * what the last filter turned away; ApplyFilter moves records between them. Less, built from the
 * current sort column and direction, orders the shown rows for sorting and for inserting new ones.
 * Changes to the shown rows are wrapped in the matching Qt begin/end or changed signals, so that
 * views stay in step, while changes to the hidden list alone are silent.
 */
#include "ui/materials/ConstructionsListModel.h"

#include "materials/MatDBEntries.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace
{

const QColor SortColumnColor(0xF7, 0xF7, 0xF7);

QIcon MakeIcon(const QColor &fill, bool locked, bool catalogue, bool notForSale = false)
{
    // Shapes sit on half pixels so that the one pixel wide outline fills whole pixels and stays
    // sharp under antialiasing. The wall's layers are 3, 5 and 3 wide and run from 2.5 to 13.5.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    if (catalogue) {
        // A small book.
        p.setBrush(fill);
        p.drawRect(QRectF(3.5, 2.5, 10, 11));
        p.drawLine(QPointF(5.5, 2.5), QPointF(5.5, 13.5));
    } else {
        // Three layers of a wall.
        p.setBrush(fill.lighter(130));
        p.drawRect(QRectF(2.5, 2.5, 3, 11));
        p.setBrush(fill);
        p.drawRect(QRectF(5.5, 2.5, 5, 11));
        p.setBrush(fill.darker(130));
        p.drawRect(QRectF(10.5, 2.5, 3, 11));
    }
    // The lock dot is centred at (12, 12) and the sign below at (12, 4), so a row that is both
    // locked and out of sale shows both marks without overlap.
    if (locked) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 0, 0));
        p.drawEllipse(QRectF(9, 9, 6, 6));
    }
    if (notForSale) {
        // A red "no entry" sign in the upper corner.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QRectF(8, 0, 8, 8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9.5, 3, 5, 2));
    }
    return QIcon(pm);
}

const QIcon &RowIcon(bool catalogue, bool locked, bool notForSale)
{
    // Built on the first call rather than at program start, because a QPixmap needs the running
    // GUI application. The order matters to the index arithmetic below: constructions at 0,
    // catalogue entries at 2, constructions out of sale at 4, with the locked variant one further.
    // A locked catalogue entry thus gets 2 + 1 = 3.
    static const QIcon icons[6] = {MakeIcon(QColor(200, 170, 120), false, false),
                                   MakeIcon(QColor(200, 170, 120), true, false),
                                   MakeIcon(QColor(110, 160, 210), false, true),
                                   MakeIcon(QColor(110, 160, 210), true, true),
                                   MakeIcon(QColor(200, 170, 120), false, false, true),
                                   MakeIcon(QColor(200, 170, 120), true, false, true)};
    // Only a construction's layers can be out of sale.
    if (notForSale && !catalogue)
        return icons[4 + (locked ? 1 : 0)];
    return icons[(catalogue ? 2 : 0) + (locked ? 1 : 0)];
}

const QIcon &TickIcon()
{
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

} // namespace

TConstructionsListModel::TConstructionsListModel(QObject *parent) : QAbstractTableModel(parent) {}

void TConstructionsListModel::SetRows(std::vector<TMatDBRec> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    // Rows hidden from the previous list must go too, or the next ApplyFilter or RestoreHiddenRows
    // would mix them into the new one. All new rows are shown until a filter is applied.
    FHiddenNodes.clear();
    SortRows();
    endResetModel();
}

int TConstructionsListModel::AddRow(const TMatDBRec &rec)
{
    // The binary search relies on FRows being ordered by Less. A new row goes behind its equals:
    // with rows A, B, B, C another B gets row 3. The filter is not consulted, so the row shows at
    // once.
    auto it = std::upper_bound(FRows.begin(), FRows.end(), rec,
                               [this](const TMatDBRec &a, const TMatDBRec &b) { return Less(a, b); });
    const int row = int(it - FRows.begin());
    beginInsertRows(QModelIndex(), row, row);
    FRows.insert(it, rec);
    endInsertRows();
    return row;
}

void TConstructionsListModel::SetRow(int row, const TMatDBRec &rec)
{
    // Rows out of range are ignored, which includes the -1 that IndexOf gives for an unknown
    // record.
    if (row < 0 || row >= RowCount())
        return;
    FRows[size_t(row)] = rec;
    emit dataChanged(index(row, 0), index(row, ccColumnCount - 1));
}

void TConstructionsListModel::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    FRows.erase(FRows.begin() + row);
    endRemoveRows();
}

void TConstructionsListModel::RemoveEntry(const TBasicMaterialDB *entry)
{
    // Several rows may belong to one entry. Going from the end keeps the indexes still to be
    // visited valid, since each removal shifts only the rows behind it.
    for (int i = RowCount() - 1; i >= 0; --i)
        if (FRows[size_t(i)].mat == entry)
            RemoveRow(i);
    // Hidden rows of the entry go as well, so that no record pointing to it can come back with a
    // later filter. Views never saw them, so no signal is needed.
    std::erase_if(FHiddenNodes, [entry](const TMatDBRec &r) { return r.mat == entry; });
}

// The pointer leads into FRows, so it must not be kept across a call that adds, removes, sorts or
// filters rows. Null means the row is out of range.
const TMatDBRec *TConstructionsListModel::RecAt(int row) const
{
    return row >= 0 && row < RowCount() ? &FRows[size_t(row)] : nullptr;
}

int TConstructionsListModel::IndexOf(const TMatDBRec &rec) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (FRows[size_t(i)].SameRow(rec))
            return i;
    return -1;
}

void TConstructionsListModel::RestoreHiddenRows()
{
    // Leaving before the reset spares the views their selection and scroll position when there is
    // nothing to bring back.
    if (FHiddenNodes.empty())
        return;
    beginResetModel();
    for (TMatDBRec &r : FHiddenNodes)
        FRows.push_back(std::move(r));
    FHiddenNodes.clear();
    endResetModel();
}

// Tests shown and hidden rows alike against the filter and splits them anew. The result is true
// only if the given row was shown and is now hidden, so the caller can react to losing its current
// row; a row of -1 matches nothing and gives false.
bool TConstructionsListModel::ApplyFilter(const TConstructionFilter &filter, int row)
{
    bool hidden = false;
    std::vector<TMatDBRec> shown;
    std::vector<TMatDBRec> newHidden;
    shown.reserve(FRows.size() + FHiddenNodes.size());
    for (int i = 0; i < RowCount(); ++i) {
        TMatDBRec &r = FRows[size_t(i)];
        if (RowPassesFilter(r, filter)) {
            shown.push_back(std::move(r));
        } else {
            if (i == row)
                hidden = true;
            newHidden.push_back(std::move(r));
        }
    }
    // Size alone cannot tell whether anything changed: with 5 rows shown, hiding one and
    // readmitting another leaves 5 again. This flag catches that case.
    bool cameBack = false;
    for (TMatDBRec &r : FHiddenNodes) {
        if (RowPassesFilter(r, filter)) {
            shown.push_back(std::move(r));
            cameBack = true;
        } else {
            newHidden.push_back(std::move(r));
        }
    }
    // A run that changes nothing keeps the views' state as it is.
    if (!cameBack && shown.size() == FRows.size()) {
        // The records were moved out above, so they have to be put back even though the same rows
        // remain in the same order. That is also why no signal is due.
        FRows = std::move(shown);
        FHiddenNodes = std::move(newHidden);
        return hidden;
    }
    beginResetModel();
    FRows = std::move(shown);
    FHiddenNodes = std::move(newHidden);
    // Readmitted rows were appended at the end and need sorting in. Hiding alone keeps the
    // remaining rows in order.
    if (cameBack)
        SortRows();
    endResetModel();
    return hidden;
}

void TConstructionsListModel::HeaderClicked(int column)
{
    // A second click on the sorted column turns the direction round; another column starts
    // ascending.
    if (column == FSortColumn)
        sort(column, FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        sort(column, Qt::AscendingOrder);
}

// Sorts under the layout-change protocol instead of a reset, so selections and current cells
// follow their records to the new rows.
void TConstructionsListModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList from = persistentIndexList();
    // Row numbers lose their meaning once SortRows has run, so each persistent index is remembered
    // by a copy of its record and looked up again afterwards.
    QList<TMatDBRec> keys;
    for (const QModelIndex &i : from)
        keys.append(FRows[size_t(i.row())]);
    FSortColumn = column;
    FSortOrder = order;
    SortRows();
    QModelIndexList to;
    for (int k = 0; k < from.size(); ++k) {
        // Finds the first row that SameRow accepts. If there is none, the persistent index becomes
        // invalid instead of pointing at a foreign row.
        const int r = IndexOf(keys[k]);
        to << (r < 0 ? QModelIndex() : index(r, from[k].column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

bool TConstructionsListModel::Less(const TMatDBRec &a, const TMatDBRec &b) const
{
    const int c = CompareConstructionRows(a, b, FSortColumn);
    // Descending tests c > 0 rather than negating the ascending result, so equal rows are never
    // less than each other, as the standard sort and search algorithms demand.
    return FSortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
}

void TConstructionsListModel::SortRows()
{
    // Being stable, the sort leaves rows that compare equal in their previous order, in both
    // directions.
    std::stable_sort(FRows.begin(), FRows.end(),
                     [this](const TMatDBRec &a, const TMatDBRec &b) { return Less(a, b); });
}

void TConstructionsListModel::SetHeaderTexts(const QStringList &texts)
{
    FHeaders = texts;
    emit headerDataChanged(Qt::Horizontal, 0, ccColumnCount - 1);
}

int TConstructionsListModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children in a table, so a valid parent must report zero rows; the plain
    // RowCount() is for the top level.
    return parent.isValid() ? 0 : RowCount();
}

int TConstructionsListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ccColumnCount;
}

QVariant TConstructionsListModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and rows out of range end here, so the cases below can use the record
    // freely.
    const TMatDBRec *rec = index.isValid() ? RecAt(index.row()) : nullptr;
    if (!rec)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return ConstructionCellText(*rec, index.column());
    case Qt::ToolTipRole:
        // The whole reason, which the column is too narrow for; the
        // capacities' dashes stand for it too.
        if (rec->notComputed &&
            (index.column() == ccUValue || index.column() == ccCM1 || index.column() == ccCM2))
            return ConstructionCellText(*rec, ccUValue);
        return QVariant();
    case Qt::DecorationRole:
        if (index.column() == ccName)
            return RowIcon(rec->IsCatalogue(), rec->locked, rec->notForSale);
        if (index.column() == ccLCA && rec->LCIAOk)
            return TickIcon();
        return QVariant();
    case Qt::TextAlignmentRole:
        // This is a range test, so it depends on the order of the column constants: a column
        // placed between ccThick and ccCM2 becomes right-aligned as well.
        if (index.column() >= ccThick && index.column() <= ccCM2)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case Qt::BackgroundRole:
        // The tint follows FSortColumn; views fetch it again after the layoutChanged that sort()
        // emits.
        if (index.column() == FSortColumn)
            return SortColumnColor;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TConstructionsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return FHeaders.value(section);
    return QVariant();
}
