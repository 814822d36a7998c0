#pragma once

// Helpers shared by the forms: the tab-aware hint window, drop-down widths,
// enabling groups of controls, cloning controls, and the CSV export of a
// tree view.

#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QComboBox;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTreeView;

// A tool-tip window that lays its text out with tab stops, so hints can show
// aligned columns. Text is word-wrapped and '&' is shown as it is.
class TTabableHintWindow : public QWidget
{
  public:
    explicit TTabableHintWindow(QWidget *owner = nullptr);

    // The size the hint needs within MaxWidth pixels, with the margins the
    // window paints around the text.
    QRect CalcHintRect(int MaxWidth, const QString &AHint) const;

    // Shows the hint text in the given screen rectangle.
    void ActivateHint(const QRect &rect, const QString &AHint);

    QString Hint() const { return FHint; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    int TextFlags() const;

    QString FHint;
};

// A caption that shows data (a category or chart name) as it stands: a
// button, tab or menu would take its "&" for a mnemonic.
QString DataCaption(QString Text);

// Widens the drop-down list of a combo box to its widest item text plus 30
// pixels, never narrower than the box itself.
void FitComboDropDownWidth(QComboBox *Combo);

// The stack asks for the room of the page it shows, not for that of its
// largest page: a page shown only in some cases never widens the others.
// Each page keeps its own size policy while it is shown.
void FitStackToCurrentPage(QStackedWidget *Stack);

// Shows or hides the tab at Index. A tab bar hidden while its captions
// change lays its tabs out again when it shows, but Qt forgets that when it
// is asked for the visibility a tab already has: the tabs would keep the
// widths of the former captions and cut the new ones. No key and no turn of
// the wheel over the tabs reaches a hidden tab.
void SetTabShown(QTabWidget *Tabs, int Index, bool Visible);

// The table is never lower than its header, that many rows and a
// horizontal scroll bar: where the page is short, the page scrolls to the
// rows instead of squeezing them.
void ShowRowsAtLeast(QTableView *Table, int Rows);

// Enables or disables the child widgets of Control, recursively, and Control
// itself when IncludeSelf is set. The children of a checkable group box are
// enabled only while its box is ticked.
void SetControlsEnabled(QWidget *Control, bool Enabled, bool IncludeSelf);

// Tab goes through Root's controls in the order its layouts show them,
// group by group: in a grid, the rows no cell spans across are read top to
// bottom, the columns within them left to right; a tab widget's bar comes
// before its pages; a button that runs a command comes after the fields
// laid out beside it, so that values typed down a form land in the fields;
// a grid the user cannot type into is one stop, not one per cell.
// Qt's own order is the order the controls were made or
// taken in from another page, which a page may lay out elsewhere; a page
// calls this once it holds all its controls, and again whenever controls
// may have moved into it.
void TabInShownOrder(QWidget *Root);
// The first field, box or row of tabs of Root that Tab can stop at now, in
// that order (buttons that run a command are no fields); nullptr when none.
// Where a form leads Tab into Root from outside it, Root is entered there.
QWidget *FirstFieldInShownOrder(QWidget *Root);
// From now on, each dialog of the application is given that order as it is
// shown.
void TabInShownOrderInEveryDialog();

// The dynamic property that holds a control's integer tag.
inline constexpr const char *kTagProperty = "Tag";

// Copies every stored, writable property of Source that Target also has
// (dynamic properties included), in the order the classes declare them, and
// names Target NewName (also when a property does not take its value). Only
// values that differ are written, so an inherited font or palette stays
// inherited. Visibility is not copied: it follows the parent the
// copy is given. Item lists and other state that is not a property (the items
// of a combo box, the rows of a view) are not copied.
void CloneComponent(const QObject *Source, QObject *Target, const QString &NewName);

// A new control of class T that copies Template, named after it with
// NameSuffix, placed in Parent (which owns it), shown, and tagged with Tag.
template <class T>
T *CloneControl(const QWidget *Template, const QString &NameSuffix, int Tag, QWidget *Parent)
{
    auto *control = new T(Parent);
    CloneComponent(Template, control, Template->objectName() + NameSuffix);
    control->setVisible(true);
    control->setProperty(kTagProperty, Tag);
    return control;
}

// Writes the header texts and the top-level rows of Model to FileName as CSV
// (UTF-8 with BOM, CR LF, ';' between fields, every field in double quotes),
// each top-level row followed by its first child row, or by all its direct
// child rows when AllChildren is set; then tells the user
// "CSV Export Completed: " + FileName. Returns whether the file was written:
// an absent model, one without columns, and a file that cannot be written
// give false and no message.
bool ExportTreeToCSV(const QAbstractItemModel *Model, const QString &FileName, bool AllChildren);
bool ExportTreeToCSV(const QTreeView *Tree, const QString &FileName, bool AllChildren);
