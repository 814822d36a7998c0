/*
 * Presents the records of a TMemTable as a Qt table model without copying them. Cells are read
 * from the table on demand, while the table's signals are turned into the model's begin and end
 * notifications so that views stay in step. A tick travels the other way: setData edits and posts
 * the record, announces the changed row, then calls OnCheckedChanged. The table is held through a
 * QPointer, so a missing or destroyed table shows as zero rows.
 */
#include "results/ui/SelectionGrid.h"

#include "common/MemTable.h"
#include "common/StrUtils.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace
{

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255.
QColor WindowsColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The 14 x 14 swatch 2 pixels inside the cell; empty while unchecked.
QPixmap SwatchPixmap(bool checked, int colour)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    if (checked) {
        QPainter p(&pix);
        p.fillRect(QRect(2, 2, 14, 14), WindowsColor(colour));
    }
    return pix;
}

} // namespace

TSelectionGridModel::TSelectionGridModel(TMemTable *table, QList<TColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), FTable(table), FColumns(std::move(columns))
{
    if (!table)
        return;
    // Qt requires each begin call before the data changes and its end call after, so the table's
    // signals must arrive in pairs around the change. A missing half would leave views with wrong
    // row counts or stale indexes.
    connect(table, &TMemTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(table, &TMemTable::resetDone, this, [this] { endResetModel(); });
    connect(table, &TMemTable::aboutToInsertRow, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(table, &TMemTable::rowInserted, this, [this](int) { endInsertRows(); });
    connect(table, &TMemTable::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(table, &TMemTable::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(table, &TMemTable::rowChanged, this, [this](int row) {
        if (!FColumns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(FColumns.size()) - 1));
    });
}

QString TSelectionGridModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < FColumns.size() ? FColumns[column].field : QString();
}

int TSelectionGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !FTable || !FTable->Active() ? 0 : FTable->RecordCount();
}

int TSelectionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TSelectionGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !FTable || index.row() >= rowCount() || index.column() >= FColumns.size())
        return {};
    // Asked first and for every role, so a valid answer replaces the cell's own text, tick or
    // swatch.
    if (CellRole) {
        const QVariant extra = CellRole(index.row(), index.column(), role);
        if (extra.isValid())
            return extra;
    }
    const TColumn &c = FColumns[index.column()];
    const TMemRecordRef rec = FTable->RecordAt(index.row());
    const bool checked = rec.Value(QStringLiteral("checked")).toBool();
    switch (c.kind) {
    case TColumnKind::Check:
        if (role == Qt::CheckStateRole)
            return checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case TColumnKind::Swatch:
        if (role == Qt::DecorationRole)
            return SwatchPixmap(checked, rec.Value(QStringLiteral("color")).toInt());
        return {};
    case TColumnKind::Field:
        if (role == Qt::DisplayRole) {
            // A sum of rounded numbers carries noise in its last binary
            // digits: it shows (and exports) without it.
            const QVariant value = rec.Value(c.field);
            const TMemField *field = FTable->FindField(c.field);
            // A null skips the number format and falls through to toString, so it shows as empty
            // text and not as a zero.
            if (field && IsFloatFieldType(field->DataType()) && !value.isNull())
                return FloatToFixedStrInv(value.toDouble());
            return value.toString();
        }
        return {};
    }
    return {};
}

bool TSelectionGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !FTable || role != Qt::CheckStateRole ||
        FColumns[index.column()].kind != TColumnKind::Check)
        return false;
    // Model rows count from 0 and record numbers from 1. This moves the table's current record to
    // the ticked row.
    FTable->SetRecNo(index.row() + 1);
    FTable->Edit();
    // The value must be Qt::Checked, which is 2: a plain true converts to 1 and would store an
    // unticked row.
    FTable->FieldByName(QStringLiteral("checked"))->SetAsBoolean(value.toInt() == Qt::Checked);
    FTable->Post();
    // The whole row is announced because the swatch cell also depends on "checked". The callback
    // comes after, when the new value is already posted.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    if (OnCheckedChanged)
        OnCheckedChanged();
    return true;
}

QVariant TSelectionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < FColumns.size()) {
        if (role == Qt::DisplayRole)
            return FColumns[section].title;
        if (role == Qt::UserRole)
            return FColumns[section].field;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TSelectionGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && FColumns[index.column()].kind == TColumnKind::Check)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void TSelectionGridModel::SetTitle(int column, const QString &title)
{
    if (column < 0 || column >= FColumns.size())
        return;
    FColumns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
