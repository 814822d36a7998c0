#pragma once

// Services shared by the LCA grids: exports of a grid to CSV, HTML or XML and
// of a string grid to CSV, filling a grid row and the layer table of an
// element, writing four indicator values into table fields, checking the
// rows with the largest or smallest impact, sorting by a clicked column, and
// the colour replacement used before a captured grid is printed.
//
// Grids are item models (a data grid shows a table through its model; a
// string grid is a model whose cells are texts). The save dialogs are asked
// for through a chooser the caller gives, so that tests script the answer;
// the widget library supplies the real dialog.

#include "meImpacts/LCATypes.h"

#include <QSet>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QImage;
class TMemTable;
class ILCATranslator;
struct TLCAPrefs;

// Asks the user for a file to save. filter is "Name|mask|Name|mask..."; the
// chooser returns false when cancelled, else the chosen name and the 1-based
// index of the chosen filter.
using TSaveFileChooser = std::function<bool(const QString &filter, QString &fileName, int &filterIndex)>;

enum class TGridExportKind { gekCSV = 0, gekHTML = 1, gekXML = 2 };

inline constexpr const char *GridExportFilter = "CSV file|*.csv|HTML file|*.html|XML file|*.xml";

// The chosen name, or that name + "." + ext unless its file name holds
// "." + ext anywhere (letter case significant).
QString GridExportFileName(const QString &chosen, const QString &ext);

// The visible columns of a grid (header texts, display texts of the cells)
// written to a file. CSV: ";" between fields, a field quoted only when it
// holds ";", a double quote, CR or LF; UTF-8 with byte-order mark, CR LF.
// HTML: one table, the title as document title. XML: a "grid" element with
// one "row" per row and one "field" (attribute "name") per column. Raise
// EFileError when the file cannot be written.
void ExportModelToCSV(const QAbstractItemModel &model, const QString &fileName);
void ExportModelToHTML(const QAbstractItemModel &model, const QString &fileName, const QString &title);
void ExportModelToXML(const QAbstractItemModel &model, const QString &fileName, const QString &title);

// Asks for a file with GridExportFilter and writes the grid in the chosen
// form; false when cancelled (nothing written).
bool ExportDBGrid(const QAbstractItemModel &grid, const QString &title, const TSaveFileChooser &chooser);

// One CSV line of a string-grid row: cells joined by ";", a cell quoted
// (inner quotes doubled) only when it holds ";", a double quote, CR or LF,
// so decimal commas stay as they are.
QString StringGridCSVLine(const QStringList &cells);

// The chosen name with ".csv" appended unless the extension of its file
// name (from the first "." to the end) is exactly ".csv".
QString StringGridCSVFileName(const QString &chosen);

// Asks for a CSV file ("CSV files|*.csv") and writes the grid's rows (after
// its header texts when includeHeader) as StringGridCSVLine lines, CR LF, in
// Windows-1252. False when there is no grid or the dialog was cancelled.
// Raises EFileError when the file cannot be written.
bool ExportStringGridToCSV(const QAbstractItemModel *grid, const TSaveFileChooser &chooser,
                           bool includeHeader = true);

// Cells firstCol .. firstCol + 3 of the row get the impacts divided by the
// larger of 1 and area, formatted per position; with count >= 0 the cell at
// firstCol + 4 gets count.
void FillGridRowImpacts(QAbstractItemModel &grid, const TLCAImpacts &impacts, int row, int count,
                        int firstCol, double area);

// On the row being edited: "num_" + prefix + i gets impacts[i] / area as a
// float, prefix + i its formatted text; missing fields are skipped.
void FillImpactFields(TMemTable &table, const QString &prefix, const TLCAImpacts &impacts, double area);

// Refills the layer table of an element, one row per layer, keeping the
// user's checked state of rows with the same pird_id. translator may be
// nullptr (the name field is then left empty).
void FillLayersTable(TMemTable &table, const TLCAElement &element, const TLCAPrefs &prefs,
                     const ILCATranslator *translator, double area);

// Checks the N rows with the largest (descending) or smallest impact at
// indicator position k ("num_imp" + k) and unchecks the others.
void CheckTopRowsByImpact(TMemTable &table, bool descending, int N, TIndPos k);

void CheckAllRows(TMemTable &table);
void UncheckAllRows(TMemTable &table);

// Sorts by the clicked column (its index 0..31 and field name): a text
// column by itself, a number column by its "num_" twin or by the field
// without its "_str" suffix; each click toggles descending.
void SortMemTableByColumn(TMemTable &table, int columnIndex, const QString &columnField,
                          const QSet<int> &textColumns, const QSet<int> &numberColumns);

// Sorts on the fields, toggling between descending and ascending.
void SortMemTableByFields(TMemTable &table, const QString &fieldNames);

// Filtering off and cleared, no sort and index fields, first row.
void ResetMemTableView(TMemTable &table);

// Every pixel of a 24-bit image whose red, green and blue equal those of the
// Windows colour (0x00BBGGRR) takes the low byte of replacement in all three
// (a grey level). Raises std::invalid_argument, changing nothing, for an
// image of another pixel format.
void ReplaceBitmapColor(QImage &bitmap, int color, int replacement);
