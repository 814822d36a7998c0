// The mouse wheel over the project's pages: a wheel notch over a list box,
// number box or slider that the user has not focused scrolls the page behind
// it and changes nothing the project stores, on every tab of the project
// page and on the element, window, installation and energy pages; a focused
// list box still takes the notch.

#include "ProgramEnvironment.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/LCAOptionsTab.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdElem.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"
#include "support/WheelNotch.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The controls whose value a wheel could change: the program's own number
// box among them, although it has no use for the wheel.
bool IsValueControl(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QSlider *>(w) || qobject_cast<const TNumericEdit *>(w);
}

// What the control shows, to see whether a notch changed it.
QString Shown(const QWidget *w)
{
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return QString::number(c->currentIndex()) + QLatin1Char(' ') + c->currentText();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->text();
    if (auto *s = qobject_cast<const QSlider *>(w))
        return QString::number(s->value());
    return static_cast<const QLineEdit *>(w)->text();
}

QString Name(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The scroll area behind w that has somewhere to scroll, if any.
QAbstractScrollArea *ScrollingBehind(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p);
            area && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
            return area;
    return nullptr;
}

// The focus where the user left it: in the project tree, in the active
// window.
bool FocusOnTree(TScriptedMainForm &form)
{
    form.activateWindow();
    form.vtProject->setFocus(Qt::OtherFocusReason);
    return WaitUntil([&] { return QApplication::focusWidget() == form.vtProject; }, 5000);
}

// Notches over every value control shown under root, then over those of
// each tab of its tab controls in turn, unfocused. Each notch leaves the
// control as it was and the project as it was stored; where the page
// behind can scroll, it scrolls.
struct TWheelWalk {
    TScriptedMainForm &Form;
    QSet<QWidget *> Done;
    QStringList Met;
    bool Scrolled = false;

    void Notch(QWidget *control, const QString &where)
    {
        SCOPED_TRACE((where + QStringLiteral(" > ") + Name(control)).toStdString());
        ASSERT_TRUE(FocusOnTree(Form));
        // The pointer can only be over what the page shows.
        for (QWidget *p = control->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p))
                area->ensureWidgetVisible(control, 0, 0);
        QAbstractScrollArea *behind = ScrollingBehind(control);
        QScrollBar *bar = behind ? behind->verticalScrollBar() : nullptr;
        const int scrolledTo = bar ? bar->value() : 0;
        // Down where the page has room below, else up.
        const int delta = bar && bar->value() == bar->maximum() ? 120 : -120;
        const QString shown = Shown(control);
        const QByteArray stored = ProjectBytes();

        WheelNotch(*control, delta);

        Met << control->objectName();
        EXPECT_EQ(Shown(control).toStdString(), shown.toStdString());
        const QByteArray now = ProjectBytes();
        EXPECT_TRUE(now == stored) << "the stored project changed: "
                                   << TestSupport::FirstDifference(stored, now);
        EXPECT_EQ(QApplication::focusWidget(), Form.vtProject) << "the wheel moved the focus";
        if (bar) {
            EXPECT_NE(bar->value(), scrolledTo) << "the page behind did not scroll";
            Scrolled = Scrolled || bar->value() != scrolledTo;
        }
    }

    void Walk(QWidget *root, const QString &where)
    {
        WaitUntilDrawn(*root);
        for (QWidget *w : root->findChildren<QWidget *>())
            if (IsValueControl(w) && w->isVisible() && !Done.contains(w)) {
                Done.insert(w);
                Notch(w, where);
            }
        for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible())
                continue;
            const int keep = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i)
                if (i != keep && tabs->isTabVisible(i) && tabs->isTabEnabled(i)) {
                    tabs->setCurrentIndex(i);
                    Walk(tabs->widget(i), where + QStringLiteral(" > ") + tabs->tabText(i));
                }
            tabs->setCurrentIndex(keep);
        }
    }
};

template <class T> T *FirstElement()
{
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *t = dynamic_cast<T *>(e))
            return t;
    return nullptr;
}

} // namespace

TEST(WheelOverControls, AnUnfocusedControlLeavesTheProjectAndScrollsThePage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    // A window smaller than the pages, so that they have somewhere to
    // scroll.
    struct TSizeBack {
        QWidget &Window;
        const QSize Size;
        ~TSizeBack() { Window.resize(Size); }
    } sizeBack{form, form.size()};
    form.resize(1024, 560);
    ASSERT_TRUE(WaitUntil([&] { return form.size() == QSize(1024, 560); }));
    TPirdProject *p = dmTormeli->project();
    // Every installation has a system on its page.
    for (int kind = 0; kind < LCAEnumInfo<TPirdTecType>::count; ++kind) {
        TPirdTechnical *tec = p->Technical(TPirdTecType(kind));
        tec->setIsValid(true);
        if (tec->sysCount() == 0)
            tec->AddSys(TPirdTecType(kind));
    }
    form.updateInspector();

    struct TPage {
        const char *Name;
        std::function<TPirdElem *()> Elem;
    };
    const TPage pages[] = {
        {"project", [&]() -> TPirdElem * { return p; }},
        {"element", [] { return FirstElement<TPirdItem>(); }},
        {"window", [] { return FirstElement<TPirdWindow>(); }},
        {"production", [&]() -> TPirdElem * { return p->TecProd(); }},
        {"distribution", [&]() -> TPirdElem * { return p->TecDistrib(); }},
        {"sanitary", [&]() -> TPirdElem * { return p->TecSanitary(); }},
        {"electrical", [&]() -> TPirdElem * { return p->TecElectrical(); }},
        {"ventilation", [&]() -> TPirdElem * { return p->TecVentil(); }},
        {"photovoltaics", [&]() -> TPirdElem * { return p->TecPV(); }},
        {"solar thermal", [&]() -> TPirdElem * { return p->TecSTC(); }},
        {"energy", [&]() -> TPirdElem * { return p->energy(); }},
    };
    TWheelWalk walk{form, {}, {}, false};
    // The LCA of the whole building as the sample stands, then with
    // building physics, whose controls only that mode shows.
    for (const TPirdMode mode : {p->Mode, TPirdMode::modPHBECO}) {
        p->Mode = mode;
        form.UpdateFormData();
        for (const TPage &page : pages) {
            SCOPED_TRACE(page.Name);
            TPirdElem *elem = page.Elem();
            ASSERT_NE(elem, nullptr);
            ASSERT_TRUE(form.SelectTreeNode(elem, pnkElement));
            walk.Walk(form.ActiveInfoSheet(), QString::fromLatin1(page.Name));
        }
    }
    // The list the user met it with, and a page that had somewhere to
    // scroll.
    EXPECT_TRUE(walk.Met.contains(QStringLiteral("cb__PVEfficiencyData")));
    EXPECT_TRUE(walk.Scrolled);
    env.OpenSample();
}

TEST(WheelOverControls, AFocusedListTakesTheNotch)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    TPirdProject *p = dmTormeli->project();
    ASSERT_TRUE(form.SelectTreeNode(p, pnkElement));
    pages.pcProject->setCurrentWidget(pages.LCATab);
    QComboBox *efficiency = pages.LCATab->cb__PVEfficiencyData;
    WaitUntilDrawn(*efficiency);
    ASSERT_TRUE(efficiency->isVisible());
    ASSERT_EQ(efficiency->count(), 2);
    const int before = p->PVEfficiencyData;

    form.activateWindow();
    efficiency->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return efficiency->hasFocus(); }, 5000));
    WheelNotch(*efficiency, before == 0 ? -120 : 120);

    EXPECT_EQ(efficiency->currentIndex(), 1 - before);
    EXPECT_EQ(p->PVEfficiencyData, 1 - before);
    env.OpenSample();
}
