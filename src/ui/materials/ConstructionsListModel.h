#pragma once

// The rows of the constructions browser's list. Rows that fail the filter
// are taken out and set aside, so that a wider filter brings them back
// without rebuilding the list. The list keeps itself sorted by its sort
// column.

#include "ui/materials/ConstructionRows.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class TConstructionsListModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    explicit TConstructionsListModel(QObject *parent = nullptr);

    // ---- content ----
    // Replaces every row; the rows set aside are dropped.
    void SetRows(std::vector<TMatDBRec> rows);
    void Clear() { SetRows({}); }
    // Adds a row at its sorted place; its index.
    int AddRow(const TMatDBRec &rec);
    void SetRow(int row, const TMatDBRec &rec);
    void RemoveRow(int row);
    // Drops every row (shown or set aside) of an entry.
    void RemoveEntry(const TBasicMaterialDB *entry);
    const TMatDBRec *RecAt(int row) const;
    int RowCount() const { return int(FRows.size()); }
    const std::vector<TMatDBRec> &Rows() const { return FRows; }
    const std::vector<TMatDBRec> &HiddenNodes() const { return FHiddenNodes; }
    // The shown row that is the same row as rec; -1 when set aside or gone.
    int IndexOf(const TMatDBRec &rec) const;
    // The rows set aside come back (unsorted until the next sort).
    void RestoreHiddenRows();

    // ---- filter ----
    // Runs the filter over the shown and the set-aside rows; true when the
    // shown row `row` (-1: none) was set aside by this run.
    bool ApplyFilter(const TConstructionFilter &filter, int row);

    // ---- sorting ----
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }
    void HeaderClicked(int column);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void SetHeaderTexts(const QStringList &texts);

    // ---- QAbstractItemModel ----
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    void SortRows();
    bool Less(const TMatDBRec &a, const TMatDBRec &b) const;

    std::vector<TMatDBRec> FRows;
    std::vector<TMatDBRec> FHiddenNodes;
    QStringList FHeaders;
    int FSortColumn = ccName;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
