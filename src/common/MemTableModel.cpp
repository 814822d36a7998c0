/*
 * Maps item-view coordinates onto a live table: a view row is a visible table row, and FColumns
 * turns a view column into a field index. Values are read from the table on demand; only that
 * column list is kept here. The table's before and after signals become Qt's begin and end calls,
 * which keeps views in step, and edits run through the table's edit and post.
 */
#include "common/MemTableModel.h"

#include "common/MemTable.h"

TMemTableModel::TMemTableModel(TMemTable *table, QObject *parent) : QAbstractTableModel(parent), FTable(table)
{
    RebuildColumns();
    if (!table)
        return;
    // Qt needs each begin call before the rows change and its end call after, so the halves hang
    // on separate table signals. The columns are rebuilt inside the reset because the fields may
    // have changed too.
    connect(table, &TMemTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(table, &TMemTable::resetDone, this, [this] {
        RebuildColumns();
        endResetModel();
    });
    connect(table, &TMemTable::aboutToInsertRow, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(table, &TMemTable::rowInserted, this, [this](int) { endInsertRows(); });
    connect(table, &TMemTable::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(table, &TMemTable::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(table, &TMemTable::rowChanged, this, [this](int row) {
        // Without columns the last index would be column -1, which is no cell.
        if (!FColumns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(FColumns.size()) - 1));
    });
    // FTable already reads null when destroyed is emitted, so only the column list is left to
    // empty.
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        FColumns.clear();
        endResetModel();
    });
}

void TMemTableModel::RebuildColumns()
{
    FColumns.clear();
    if (!FTable)
        return;
    // A non-empty list whose names all miss gives no columns, not the visible fields.
    if (!FColumnFields.isEmpty()) {
        for (const QString &name : FColumnFields) {
            const int i = FTable->FieldIndex(name);
            if (i >= 0)
                FColumns << i;
        }
        return;
    }
    for (int i = 0; i < FTable->FieldCount(); ++i)
        if (FTable->Field(i)->Visible())
            FColumns << i;
}

void TMemTableModel::SetColumnFields(const QStringList &fieldNames)
{
    beginResetModel();
    FColumnFields = fieldNames;
    RebuildColumns();
    endResetModel();
}

int TMemTableModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < FColumns.size() ? FColumns[column] : -1;
}

int TMemTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !FTable)
        return 0;
    return FTable->RecordCount();
}

int TMemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TMemTableModel::data(const QModelIndex &index, int role) const
{
    if (!FTable || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int f = FieldOfColumn(index.column());
    if (f < 0)
        return QVariant();
    const QVariant v = FTable->RecordAt(index.row()).Value(f);
    // EditRole gets the raw value; only display turns these types into text.
    if (role == Qt::DisplayRole) {
        const TFieldType t = FTable->Field(f)->DataType();
        if (IsFloatFieldType(t) || IsDateTimeFieldType(t) || IsBlobFieldType(t) || t == TFieldType::ftBoolean)
            return FieldValueToText(t, v);
    }
    return v;
}

bool TMemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!FTable || !index.isValid() || role != Qt::EditRole)
        return false;
    const int f = FieldOfColumn(index.column());
    if (f < 0 || FTable->Field(f)->ReadOnly())
        return false;
    try {
        // Record numbers start at 1, so view row 0 is record 1. This moves the table's current
        // record.
        FTable->SetRecNo(index.row() + 1);
        FTable->Edit();
        FTable->Field(f)->SetValue(value);
        FTable->Post();
    } catch (const EMemTableError &) {
        // A refusal at any step above ends here, and the half-made edit is dropped.
        FTable->Cancel();
        return false;
    }
    return true;
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const int f = FieldOfColumn(section);
    return f < 0 ? QVariant() : QVariant(FTable->Field(f)->DisplayLabel());
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = FieldOfColumn(index.column());
    if (FTable && f >= 0 && !FTable->Field(f)->ReadOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}
