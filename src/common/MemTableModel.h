#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class TMemTable;

// Shows the visible rows of a TMemTable (filter and sort applied) to Qt's
// item views: one row per visible table row, one column per visible field,
// headers from the display labels. Edits go through the table's own
// edit/post, so before-post handlers and the sort order apply.
class TMemTableModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    explicit TMemTableModel(TMemTable *table, QObject *parent = nullptr);

    TMemTable *Table() const { return FTable; }
    // Shows these fields, in this order, instead of the visible fields
    // (names not in the table are skipped); an empty list goes back to the
    // visible fields.
    void SetColumnFields(const QStringList &fieldNames);
    // Index of the table field shown in a column; -1 when out of range.
    int FieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  private:
    void RebuildColumns();

    QPointer<TMemTable> FTable;
    QList<int> FColumns;
    QStringList FColumnFields;
};
