#pragma once

// The columns of a table of figures (impacts, masses, areas): a figure is
// never elided. Each column is at least as wide as the widest text of its
// cells, every row counted (scrolled out of sight or not). Its headings (the
// header's, or the first rows of a table that shows them as cells) stay on
// one line where the table has room, else wrap where a line may break
// (between words, after a slash or a hyphen), the column as wide as their
// widest piece that cannot break, and the table grows by their lines so
// that its rows stay in sight. One column of names may give way: it takes
// the width the other columns leave, down to the width of a name of a few
// words (what it cuts shows whole in its tooltip, as every cut heading
// does: CutTextTips.h). The table asks its layout for the width of
// its figures, its wrapped headings and that much of its names, so that no
// figure hides beyond its right edge. The table keeps this by itself as
// its texts, font or width change (a change of language rewrites its
// texts).

#include <QList>

#include <functional>

class QTableView;

// The widths a table's own layout gives its columns at a viewport width,
// one per column (a width of 0 keeps a column hidden); a column never gets
// less than its texts need.
using TWishedColumnWidths = std::function<QList<int>(int width)>;

// What a table keeps in sight whatever room its layout gives it: its
// headings, its first rows and every column, or more or less.
enum class TInSight {
    Default,
    // Every row: a short table whose last rows are its totals.
    EveryRow,
    // Not every column: a long list, which scrolls anyway, or a table of
    // texts may scroll sideways rather than widen its page.
    ScrollSideways,
};

// Lays out the view's columns now and whenever its model, font or width
// changes. giveWay: the column that takes the width the others leave (-1:
// none); when the table is too narrow for all (its layout could not give
// it the width it asks for), it keeps what its texts need up to the width
// of a few words and the table scrolls sideways for the rest. headingRows: the first rows
// hold the columns' headings (a table without header). wished: the
// table's own layout; none: each column as wide as its texts.
void KeepFiguresWhole(QTableView *view, int giveWay, int headingRows = 0, TWishedColumnWidths wished = {},
                      TInSight inSight = TInSight::Default);
