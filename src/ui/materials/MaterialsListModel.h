#pragma once

// The rows of the material browser's list: an entry with one layer gives a
// top-level material row, an entry with several layers a group row with one
// child per layer and country. Rows that fail the filter are taken out and
// set aside, so that a wider filter brings them back without rebuilding the
// list. Thirteen columns; the last five exist for the CSV export only.

#include "ui/materials/MaterialFilter.h"

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class TMaterial;
class TSimpleMaterialDB;

// What a row carries: a material row has mat (parent null), a group row
// the entry (mat null).
struct TMatRec {
    TMaterial *mat = nullptr;
    TSimpleMaterialDB *parent = nullptr;
};

class TMaterialsListModel : public QAbstractItemModel
{
    Q_OBJECT
  public:
    // The group kind of a material row's material (column 8 paints its
    // swatch); invalid on a group row.
    static constexpr int GroupKindRole = Qt::UserRole + 1;

    explicit TMaterialsListModel(QObject *parent = nullptr);
    ~TMaterialsListModel() override;

    // ---- content ----
    // Drops every row and the rows set aside.
    void Clear();
    // Adds the row of a material (nothing for a material without entry):
    // top level for an entry with one layer, else under the entry's group
    // row, made when missing. The index of the new material row.
    QModelIndex AddMaterialNode(TMaterial *mat);
    // The top-level group row of an entry (ids compared exactly).
    QModelIndex FindEntryNode(const TSimpleMaterialDB *entry) const;
    QModelIndex IndexOfMaterial(const TMaterial *mat) const;
    // The row of a record: its material's row, or its entry's group row.
    QModelIndex IndexOfRec(const TMatRec &rec) const;
    TMatRec RecOf(const QModelIndex &index) const;
    TMaterial *MaterialOf(const QModelIndex &index) const { return RecOf(index).mat; }
    int TopLevelCount() const { return int(FRows.size()); }
    // Removes one row (and a group row left without children).
    void RemoveNode(const QModelIndex &index);
    // Every material shown or set aside, in list order then set-aside order.
    QList<TMaterial *> AllMaterials() const;

    // ---- filter ----
    // Runs the filter over the list: failing material rows are set aside,
    // group rows left without children go; the rows set aside before come
    // back when they pass now. True when `keep` was shown and is now set
    // aside.
    bool ApplyFilter(const TMaterialFilter &filter, const TMaterial *keep);
    const QList<TMatRec> &HiddenNodes() const { return FHiddenNodes; }
    void ClearHiddenNodes() { FHiddenNodes.clear(); }

    // ---- sorting ----
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }
    // A click on a column heading: another column sorts ascending on it, the
    // sort column reverses its direction.
    void HeaderClicked(int column);
    // Sorts every level by the column (group rows through their first child).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void SetHeaderTexts(const QStringList &texts);

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell (also of the hidden columns).
    static QString CellText(const TMatRec &rec, int column);

  private:
    struct TRow;
    using TRows = std::vector<std::unique_ptr<TRow>>;

    TRow *RowOf(const QModelIndex &index) const;
    QModelIndex IndexOfRow(const TRow *row, int column = 0) const;
    // Adds the row without telling the views; the new material row.
    TRow *AddNode(TMaterial *mat);
    TRow *FindEntryRow(const TSimpleMaterialDB *entry) const;
    static void Renumber(TRows &rows, TRow *parent);
    void SortRows(TRows &rows, int column, Qt::SortOrder order);
    // Views keep their expanded rows, selection and current row across a
    // change of the list's shape: their indexes are moved to the rows' new
    // places, those of gone rows become invalid.
    void BeginShapeChange();
    void EndShapeChange(const std::vector<std::unique_ptr<TRow>> &gone);

    TRows FRows;
    QList<TMatRec> FHiddenNodes;
    QStringList FHeaders;
    int FSortColumn = mcName;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    QModelIndexList FShapeFrom;
    QList<std::pair<TRow *, int>> FShapeRows;
};
