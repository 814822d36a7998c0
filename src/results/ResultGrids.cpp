/*
 * Stores impacts in grid cells as a readable text plus the number behind it, and reads them back
 * for a CSV export. The export prefers the number under ResultValueRole and falls back to the
 * shown text. The collected rows and the notes then go into TExportModel, because the CSV writer
 * is handed an item model.
 */
#include "results/ResultGrids.h"

#include "common/StrUtils.h"
#include "meImpacts/LCAResults.h"

#include <QAbstractTableModel>

#include <algorithm>

namespace
{

// The export rows seen as a grid: the titles as its header.
class TExportModel : public QAbstractTableModel
{
  public:
    explicit TExportModel(QList<QStringList> rows) : FRows(std::move(rows)) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // The title row is not counted, since headerData serves it. An empty list gives 0 rather
        // than -1.
        return parent.isValid() || FRows.isEmpty() ? 0 : int(FRows.size()) - 1;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || FRows.isEmpty() ? 0 : int(FRows.first().size());
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Skips the title row. value() gives an empty string past the end of a short row, such as
        // a note line with its single cell.
        return FRows.at(index.row() + 1).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || FRows.isEmpty())
            return {};
        return FRows.first().value(section);
    }

  private:
    QList<QStringList> FRows;
};

} // namespace

void FillResultGridRow(QAbstractItemModel &grid, const TLCAImpacts &impacts, int row, int firstCol,
                       double divisor)
{
    FillGridRowImpacts(grid, impacts, row, -1, firstCol, divisor);
    const TLCAImpacts divided = DivideImpacts(impacts, std::max(1.0, divisor));
    // Position 1 lands in firstCol. The number is divided again here because the text written
    // above is already rounded.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        grid.setData(grid.index(row, firstCol + p - 1), divided[p], ResultValueRole);
}

void SetResultGridValue(QAbstractItemModel &grid, int row, int column, const QString &text, double value)
{
    const QModelIndex index = grid.index(row, column);
    // Without a role, setData writes Qt::EditRole, while the export reads Qt::DisplayRole; the
    // model must serve both from one value, as QStandardItemModel does.
    grid.setData(index, text);
    grid.setData(index, value, ResultValueRole);
}

QList<QStringList> ResultGridExportRows(const QAbstractItemModel &grid)
{
    QList<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QModelIndex index = grid.index(r, c);
            // Row 0 is taken as text even if a cell there keeps a number, because it becomes the
            // header line.
            const QVariant value = r > 0 ? grid.data(index, ResultValueRole) : QVariant();
            cells << (value.isValid() ? FloatToFixedStrInv(value.toDouble())
                                      : grid.data(index, Qt::DisplayRole).toString());
        }
        rows << cells;
    }
    return rows;
}

bool ExportResultGridToCSV(const QAbstractItemModel *grid, const TSaveFileChooser &chooser,
                           const QStringList &notes)
{
    if (!grid)
        return false;
    QList<QStringList> lines = ResultGridExportRows(*grid);
    for (const QString &note : notes)
        lines << QStringList{note};
    const TExportModel rows(std::move(lines));
    return ExportStringGridToCSV(&rows, chooser, true);
}
