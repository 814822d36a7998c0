// Every check box, radio group and list box of the element, door, window
// (typed by hand, with frame dimensions stored, a product) and technical
// installation pages, switched and switched back as a user does,
// leaves the saved project as it was, byte for byte but for the date it was
// written. A control whose own rule makes its way back differ is named below
// with that rule.

#include "PageWalk.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"
#include "support/TestSupport.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/WindowPage.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{

// Controls whose rule changes the file on the way there that the way back
// does not undo.
struct TKnownChange {
    const char *Page, *Control, *Rule;
};
const TKnownChange KnownChanges[] = {
    {"element", "sbEnvRoofSlanted",
     "a roof button gives the element its slope, which the wall, floor and inner buttons leave as it is"},
    {"window product", "cbWinDBSpacebar",
     "another glazing resets the shape and frame chosen for the former one"},
    {"window product", "ckWinDBShape", "another shape resets the frame chosen for the former one"},
};

void Choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A way of switching a control there and back.
struct TSwitch {
    // The control, or the button a radio group is switched to.
    QString Name;
    QPointer<QWidget> Control;
    std::function<void()> There, Back;
    // The control, or the radio group, that the switch belongs to.
    const QObject *Owner;
};

// One page shown: each control switched there and back, the file saved and
// compared with the one saved before. Where the way there brings more
// controls into sight (a box that shows its values, a kind that has its own
// fields), these are switched and back there too.
class TPageRound
{
  public:
    TPageRound(TScriptedMainForm &form, QWidget *sheet, const QString &page, std::set<std::string> &known)
        : FForm(form), FSheet(sheet), FPage(page), FKnownMet(known)
    {
        FSaved = SavedProjectBytes(form);
        EXPECT_FALSE(FSaved.isEmpty()) << page.toStdString() << ": the project is saved";
    }

    void Run()
    {
        const QList<TSwitch> first = Switches();
        QSet<const QObject *> inSight;
        for (const TSwitch &s : first)
            inSight.insert(s.Owner);
        for (const TSwitch &s : first) {
            if (Known(s.Name) || !BringIntoSight(s.Control))
                continue;
            s.There();
            QList<TSwitch> brought;
            for (const TSwitch &next : Switches())
                if (!inSight.contains(next.Owner) && !Known(next.Name))
                    brought << next;
            if (!brought.isEmpty()) {
                QByteArray there = SavedProjectBytes(FForm);
                for (const TSwitch &next : brought)
                    if (BringIntoSight(next.Control)) {
                        next.There();
                        next.Back();
                        Compare(s.Name + QStringLiteral(" switched, then ") + next.Name, there);
                    }
            }
            s.Back();
            Compare(s.Name, FSaved);
        }
    }

  private:
    // The switches of every control of the sheet that a user can reach as
    // the page stands.
    QList<TSwitch> Switches() const
    {
        QList<TSwitch> list;
        for (QCheckBox *b : FSheet->findChildren<QCheckBox *>()) {
            const QPointer<QCheckBox> box(b);
            const auto click = [box] {
                if (box)
                    box->click();
            };
            if (BringIntoSight(box))
                list << TSwitch{box->objectName(), b, click, click, b};
        }
        for (QComboBox *c : FSheet->findChildren<QComboBox *>()) {
            const QPointer<QComboBox> combo(c);
            if (!BringIntoSight(combo) || combo->currentIndex() < 0)
                continue;
            const int shown = combo->currentIndex();
            for (int other = 0; other < combo->count(); ++other)
                if (other != shown)
                    list << TSwitch{combo->objectName(), c,
                                    [combo, other] {
                                        if (combo)
                                            Choose(combo, other);
                                    },
                                    [combo, shown] {
                                        if (combo)
                                            Choose(combo, shown);
                                    },
                                    c};
        }
        for (const auto &[owner, group] : RadioGroups()) {
            QPointer<QAbstractButton> shown;
            for (const QPointer<QAbstractButton> &b : group)
                if (b && b->isChecked() && BringIntoSight(b))
                    shown = b;
            if (!shown)
                continue;
            for (const QPointer<QAbstractButton> &other : group)
                if (other && other != shown && BringIntoSight(other))
                    list << TSwitch{other->objectName(), other.data(),
                                    [other] {
                                        if (other)
                                            other->click();
                                    },
                                    [shown] {
                                        if (shown)
                                            shown->click();
                                    },
                                    owner};
        }
        return list;
    }

    // The buttons of each radio group: those of one button group, or the
    // radio buttons of one parent that exclude each other.
    std::map<const QObject *, QList<QPointer<QAbstractButton>>> RadioGroups() const
    {
        std::map<const QObject *, QList<QPointer<QAbstractButton>>> groups;
        for (QAbstractButton *b : FSheet->findChildren<QAbstractButton *>()) {
            if (!b->isCheckable() || qobject_cast<QCheckBox *>(b))
                continue;
            if (b->group())
                groups[b->group()] << b;
            else if (qobject_cast<QRadioButton *>(b) && b->autoExclusive())
                groups[b->parent()] << b;
        }
        std::erase_if(groups, [](const auto &group) { return group.second.size() < 2; });
        return groups;
    }

    bool Known(const QString &control)
    {
        for (const TKnownChange &k : KnownChanges)
            if (FPage == QLatin1String(k.Page) && control.startsWith(QLatin1String(k.Control))) {
                FKnownMet.insert(std::string(k.Page) + " " + k.Control);
                return true;
            }
        return false;
    }

    // The file saved now against expected; a difference is reported, and the
    // next switch is compared with what this one left.
    void Compare(const QString &what, QByteArray &expected)
    {
        const QByteArray saved = SavedProjectBytes(FForm);
        if (saved != expected) {
            ADD_FAILURE() << FPage.toStdString() << ", " << what.toStdString()
                          << " and back: " << TestSupport::FirstDifference(expected, saved);
            expected = saved;
        }
    }

    TScriptedMainForm &FForm;
    QWidget *FSheet;
    QString FPage;
    std::set<std::string> &FKnownMet;
    QByteArray FSaved;
};

TPirdElem *ElementNamed(const QString &name)
{
    TPirdProject *p = dmTormeli->project();
    for (int i = 0; p && i < p->ElementsCount(); ++i)
        if (p->ElementsList().at(i)->caption() == name)
            return p->ElementsList().at(i);
    return nullptr;
}

} // namespace

TEST(SwitchAndBack, EveryChoiceOfTheElementWindowAndInstallationPagesLeavesTheFile)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    std::set<std::string> knownMet;
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "LCA" : "building physics and LCA");
        // The bedroom windows with frame dimensions given once, then set
        // back to the sizes typed.
        env.OpenProject(QStringLiteral("switch.pird"),
                        WithWindowDimensions(SampleWithDoor(mode),
                                             "name               = Fen\xeatres des chambres",
                                             WindowDimensions150x120));
        TPirdProject *p = dmTormeli->project();
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(int(p->Mode), mode);

        const struct {
            const char *page, *element;
        } items[] = {{"element", "Façades"}, {"door", "Porte d'entrée"}};
        for (const auto &item : items) {
            TPirdElem *elem = ElementNamed(QString::fromUtf8(item.element));
            ASSERT_NE(elem, nullptr) << item.element;
            ASSERT_TRUE(form.SelectTreeNode(elem, pnkElement));
            ASSERT_EQ(form.ActiveInfoSheet(), form.tsItem);
            TPageRound(form, form.tsItem, QString::fromLatin1(item.page), knownMet).Run();
        }

        auto *win = dynamic_cast<TPirdWindow *>(ElementNamed(QStringLiteral("Fenêtres du séjour")));
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(form.SelectTreeNode(win, pnkElement));
        ASSERT_EQ(form.ActiveInfoSheet(), form.tsWindow);
        TPageRound(form, form.tsWindow, QStringLiteral("window"), knownMet).Run();

        auto *sized = dynamic_cast<TPirdWindow *>(ElementNamed(QStringLiteral("Fenêtres des chambres")));
        ASSERT_NE(sized, nullptr);
        ASSERT_TRUE(TPirdWindow::DescribesWindow(sized->ExtractConstruction()));
        ASSERT_TRUE(form.SelectTreeNode(sized, pnkElement));
        ASSERT_EQ(form.ActiveInfoSheet(), form.tsWindow);
        TPageRound(form, form.tsWindow, QStringLiteral("window with dimensions"), knownMet).Run();

        // The same window as a product of the sample catalogue.
        TWindowPage &page = *EditingPages(form).WindowPage;
        ASSERT_TRUE(form.SelectTreeNode(win, pnkElement));
        page.ck__SwisswindowsProducts->click();
        ASSERT_TRUE(win->IsWinDBProduct);
        ASSERT_GT(page.cbWinDBSpacebar->count(), 0);
        Choose(page.cbWinDBSpacebar, 0);
        for (int tag = 1; tag <= 6 && win->WinDBShape == 0; ++tag)
            if (page.ckWinDBShape[std::size_t(tag)]->isVisibleTo(&page) &&
                page.ckWinDBShape[std::size_t(tag)]->isEnabled())
                page.ckWinDBShape[std::size_t(tag)]->click();
        ASSERT_GT(page.cbWinDBFrame->count(), 0);
        Choose(page.cbWinDBFrame, 0);
        page.enSHD_WinWidth->ImmediateSetValue(true, 1.2);
        page.enShd_WinHeight->ImmediateSetValue(true, 1.5);
        ASSERT_TRUE(win->WinDBProductChosen());
        TPageRound(form, form.tsWindow, QStringLiteral("window product"), knownMet).Run();

        for (TPirdTechnical *tec : {p->TecProd(), p->TecDistrib(), p->TecSanitary(), p->TecElectrical(),
                                    p->TecVentil(), p->TecPV(), p->TecSTC()}) {
            // The sample has no solar collectors: their node is not shown.
            if (!tec || !tec->isValid())
                continue;
            ASSERT_TRUE(form.SelectTreeNode(tec, pnkElement));
            ASSERT_EQ(form.ActiveInfoSheet(), form.tsTechnical);
            SCOPED_TRACE(tec->caption().toStdString());
            TPageRound(form, form.tsTechnical, QStringLiteral("installation"), knownMet).Run();
        }
    }
    // Each rule named above is met: a control that lost its rule comes back
    // under the test.
    for (const TKnownChange &k : KnownChanges)
        EXPECT_TRUE(knownMet.count(std::string(k.Page) + " " + k.Control)) << k.Control << " was not met";
    env.OpenSample();
}
