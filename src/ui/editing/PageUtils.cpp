/*
 * Gives the data pages their shared helpers: named widgets, combo selection by item data,
 * dictionary texts, rounding, and a guard that holds the host's updating flag for a scope. Object
 * names and the French caption set when a widget is made are what later translation reads: AddTab
 * stores both on the page, and TranslateTabCaptions builds the caption again from them, so it can
 * run at every language change.
 */
#include "ui/editing/PageUtils.h"

#include "common/widgets/ControlUtils.h"
#include "core/ui/PageHost.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "common/widgets/NumericEdit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>

// The old value is saved before the body raises the flag. With nested scopes the inner one found
// true and restores true, so the flag drops only when the outermost scope ends.
TUpdatingScope::TUpdatingScope(IPageHost &host) : FHost(host), FSaved(host.UpdatingFromData())
{
    FHost.SetUpdatingFromData(true);
}

TUpdatingScope::~TUpdatingScope()
{
    FHost.SetUpdatingFromData(FSaved);
}

TRadioGroup::TRadioGroup(const QString &name, const QString &title, const QStringList &items, QWidget *parent,
                         bool horizontal)
    : QGroupBox(title, parent), FGroup(new QButtonGroup(this))
{
    setObjectName(name);
    QBoxLayout *layout = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                    : static_cast<QBoxLayout *>(new QVBoxLayout(this));
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(name + QStringLiteral("_items_") + QString::number(i));
        // The button's id is its position in items, which lets ItemIndex return checkedId()
        // directly and Clicked pass the id on as the index.
        FGroup->addButton(b, i);
        layout->addWidget(b);
        FButtons << b;
    }
    if (horizontal)
        layout->addStretch(1);
    // idClicked follows a click, not setChecked, so SetItemIndex can fill the group without
    // emitting Clicked.
    connect(FGroup, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

int TRadioGroup::ItemIndex() const
{
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < FButtons.size()) {
        FButtons[index]->setChecked(true);
        return;
    }
    // A group that keeps one button checked cannot uncheck it alone.
    FGroup->setExclusive(false);
    for (QRadioButton *b : FButtons)
        b->setChecked(false);
    FGroup->setExclusive(true);
}

QRadioButton *TRadioGroup::Button(int index) const
{
    return index >= 0 && index < FButtons.size() ? FButtons[index] : nullptr;
}

TNumericEdit *MakeNumEdit(QWidget *parent, const QString &name, bool isFloat, int decimals)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(name);
    // decimals counts only for a float edit; otherwise the edit keeps its default value type and
    // format.
    if (isFloat) {
        e->SetValueType(TNumericEdit::vtFloat);
        e->SetFloatFormat(TNumericEdit::ffFixed);
        e->SetDecimal(decimals);
    }
    e->setMaximumWidth(110);
    return e;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

int ComboIndexOfData(const QComboBox *combo, const QVariant &value)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i) == value)
            return i;
    return -1;
}

bool SelectComboData(QComboBox *combo, const QVariant &value)
{
    const int i = ComboIndexOfData(combo, value);
    combo->setCurrentIndex(i);
    return i >= 0;
}

int RoundHalfEven(double x)
{
    const double f = std::floor(x);
    const double diff = x - f;
    double r = f;
    // 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3, which is odd, and becomes 4. A
    // negative works too: -2.5 has floor -3, odd, and becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0))
        r = f + 1.0;
    return int(r);
}

QString Tr(const QString &ident, const QString &french)
{
    return AppTexts().Translate(ident, french);
}

QString TrNM(const QString &ident, const QString &french)
{
    return AppTexts().TranslateNM(ident, french);
}

QString NoChoiceInLCAData(const QString &listTitle)
{
    // The title goes in after the translation, so each language's text must keep the %type% mark
    // but may place it anywhere.
    return Tr(QStringLiteral("PrepWorkNoTypes"),
              QStringLiteral(
                  "Les données LCA choisies ne proposent aucun choix pour « %type% » : aucune ligne ne "
                  "peut être ajoutée."))
        .replace(QLatin1String("%type%"), listTitle);
}

void EnableAddWhileChoices(QAbstractButton *add, bool anyChoice, const QString &listTitle)
{
    add->setEnabled(anyChoice);
    add->setToolTip(anyChoice ? QString() : NoChoiceInLCAData(listTitle));
}

QWidget *AddTab(QTabWidget *tabs, const QString &name, const QString &french)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(name);
    // The tab's text is overwritten by the translated caption, so the French one has to be kept
    // apart.
    page->setProperty(FrenchCaptionProperty, french);
    tabs->addTab(page, french);
    return page;
}

void TranslateTabCaptions(QTabWidget *tabs)
{
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget *page = tabs->widget(i);
        const QString ident = ExtractTranslateIdent(page->objectName());
        const QString french = page->property(FrenchCaptionProperty).toString();
        // A page without an ident or a stored French caption keeps the text it has.
        if (!ident.isEmpty() && !french.isEmpty())
            tabs->setTabText(i, TrNM(ident, french));
    }
}

void SetTabVisible(QWidget *page, bool visible)
{
    if (!page)
        return;
    // A tab's page sits in the tab widget's own stack.
    QWidget *stack = page->parentWidget();
    // A page in any other container fails the cast, leaves index at -1 and is shown or hidden
    // itself.
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(page) : -1;
    if (index >= 0)
        SetTabShown(tabs, index, visible);
    else
        page->setVisible(visible);
}
