#pragma once

// A text that a list, a table, a tree or a list box cuts shows whole in its
// tooltip: a cell whose text does not show whole in its cell (on its line,
// or on the lines of a cell that wraps), a heading whose header section is
// too narrow for it, the choice of a list box narrower than it. A tooltip
// of their own (the model's for a cell, the box's) stays first. Names may
// give way to figures and long lists may scroll sideways: what they cut is
// never lost to the reader.

class QAbstractItemView;
class QComboBox;
class QHeaderView;
class QModelIndex;
class QStyleOptionViewItem;

// Installs the rule for every view of the application, those made before
// included; installing it again changes nothing.
void InstallCutTextTips();

// A cell as the view draws it, before its own data.
QStyleOptionViewItem ViewItemOption(const QAbstractItemView &view, const QModelIndex &index);

// Whether the cell's text shows whole in the view.
bool CellTextWhole(const QAbstractItemView &view, const QModelIndex &index);

// Whether the heading of a section shows whole in the header.
bool HeadingWhole(const QHeaderView &header, int section);

// Whether a list box shows its choice whole.
bool ChoiceWhole(const QComboBox &box);
