#pragma once

// Small pieces every data page uses: the guard of page fills, the radio
// group, numeric edits made the way the pages want them, combo lookups by
// item data, and the texts of the dictionary.

#include "common/widgets/FieldRanges.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class IPageHost;
class QButtonGroup;
class QAbstractButton;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QWidget;
class TNumericEdit;

// Sets the host's "updating from data" guard for a scope and gives back the
// value it found, also when the scope is left by an exception: the partial
// fills run inside page openings this way.
class TUpdatingScope
{
  public:
    explicit TUpdatingScope(IPageHost &host);
    ~TUpdatingScope();
    TUpdatingScope(const TUpdatingScope &) = delete;
    TUpdatingScope &operator=(const TUpdatingScope &) = delete;

  private:
    IPageHost &FHost;
    bool FSaved;
};

// A titled group of radio buttons of which one is chosen, by index. The
// buttons are named after the group with "_items_" and their index, so that
// the translator finds their texts under the group's ident.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
  public:
    TRadioGroup(const QString &name, const QString &title, const QStringList &items, QWidget *parent,
                bool horizontal = false);

    // -1 when none is checked.
    int ItemIndex() const;
    // -1 (or any index outside the items) checks none.
    void SetItemIndex(int index);
    int Count() const { return int(FButtons.size()); }
    QRadioButton *Button(int index) const;

  signals:
    // The user (or a click in code) chose the item.
    void Clicked(int index);

  private:
    QList<QRadioButton *> FButtons;
    QButtonGroup *FGroup;
};

// A numeric edit named name; float edits show decimals digits.
TNumericEdit *MakeNumEdit(QWidget *parent, const QString &name, bool isFloat, int decimals = 2);
// A label named name with text.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text);

// The index of the first item whose data equals value; -1 when none.
int ComboIndexOfData(const QComboBox *combo, const QVariant &value);
// Selects that item (none when absent); answers whether one was found.
bool SelectComboData(QComboBox *combo, const QVariant &value);

// The integer nearest to x, halves to the even neighbour.
int RoundHalfEven(double x);

// Texts of the dictionary: a manual ident (looked up with its prefix) and an
// ident as it stands.
QString Tr(const QString &ident, const QString &french);
QString TrNM(const QString &ident, const QString &french);

// Why nothing can be added to a list whose choices come from the LCA data
// when the data offer none: the list named by its title.
QString NoChoiceInLCAData(const QString &listTitle);
// The add command of such a list: on while there is a choice, else off
// with the reason as its tooltip.
void EnableAddWhileChoices(QAbstractButton *add, bool anyChoice, const QString &listTitle);

// A new tab page named name, its French caption kept for the translation.
inline constexpr const char *FrenchCaptionProperty = "frenchCaption";
QWidget *AddTab(QTabWidget *tabs, const QString &name, const QString &french);
// The caption of each tab made by AddTab from the ident in its page's
// object name (the text after "__").
void TranslateTabCaptions(QTabWidget *tabs);
// Shows or hides the tab of page in its tab widget (the page itself when it
// is no tab).
void SetTabVisible(QWidget *page, bool visible);
