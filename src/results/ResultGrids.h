#pragma once

// The numeric grids of the result pages (a title row 0, then one row per
// phase, group or component): their cells show the impacts as formatted
// for reading and keep the numbers themselves, so that an export hands an
// engineer the numbers rather than the rounded texts.

#include "meImpacts/LCATableViews.h"
#include "meImpacts/LCATypes.h"

#include <QVariant>

class QAbstractItemModel;

// The role under which a cell keeps its number, as divided.
inline constexpr int ResultValueRole = Qt::UserRole + 1;

// Cells firstCol .. firstCol + 3 of the row: the impacts divided by the
// larger of 1 and divisor, formatted per position (FillGridRowImpacts),
// the divided numbers kept under ResultValueRole.
void FillResultGridRow(QAbstractItemModel &grid, const TLCAImpacts &impacts, int row, int firstCol,
                       double divisor);
// A cell's number kept beside its text.
void SetResultGridValue(QAbstractItemModel &grid, int row, int column, const QString &text, double value);

// The grid's rows 1 and below under the titles of its row 0, the cells
// that keep a number written as FloatToFixedStrInv (the invariant format
// of files, without the noise of the last binary digits), the others as
// shown.
QList<QStringList> ResultGridExportRows(const QAbstractItemModel &grid);

// Asks for a CSV file and writes ResultGridExportRows, the titles as the
// header line (ExportStringGridToCSV), then each note in the first cell of
// a line of its own (what the grid's page says under it). False when there
// is no grid or the dialog was cancelled.
bool ExportResultGridToCSV(const QAbstractItemModel *grid, const TSaveFileChooser &chooser,
                           const QStringList &notes = {});
