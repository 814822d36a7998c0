#pragma once

// A table view over a TMemTableModel that behaves as a data-aware grid: the
// view's current row and the table's cursor follow each other, and a click
// on a column title sorts the table on that column (a second click on the
// same column reverses the order).

class QTableView;
class TMemTableModel;

// The view's current row moves the table's cursor (posting a pending edit,
// as moving the cursor does) and the cursor moves the view's current row.
void LinkMemTableCursor(QTableView *view, TMemTableModel *model);

// Title clicks sort the table and show the sort indicator.
void EnableMemTableUserSort(QTableView *view, TMemTableModel *model);
