#pragma once

// What a reader finds cut in a table, a tree or a chart of a page or a
// form. A figure shows whole on its line, and a table that could hold its
// columns with its names cut to a few words shows its figures without
// scrolling sideways (a longer table, and a list, scroll to them); a name
// or a heading shows whole (on the lines its cell or header section holds
// where it wraps), or else whole in its tooltip; a row of totals lies
// wholly in sight; a list box shows its choice whole, or else whole in its
// tooltip; a chart draws its title and its labels whole; a gauge draws its
// title whole, or else gives it whole in its tooltip.

#include <QStringList>

class QWidget;

// The texts w cuts, each described with its place and the room it had;
// none when w is no table, tree, list box, chart or gauge.
QStringList CutTexts(QWidget &w);
