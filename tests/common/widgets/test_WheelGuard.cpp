/*
 * Checks that a wheel notch changes a value control only while that control has the keyboard
 * focus, and otherwise moves the scroll area around it. The one test stacks five controls in a
 * scroll area, with a line edit outside it to hold the focus, shows the window and then installs
 * the guard. Each control gets one notch without the focus and one with it. Its value and the
 * scroll bar's position, read before and after each notch, tell who took it.
 */
#include "common/widgets/WheelGuard.h"

#include "support/WheelNotch.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Gives the control's value as text, so that one comparison serves all kinds of control. The last
// cast is unchecked: whatever is neither a combo box nor a spin box must be a QSlider, and a new
// kind of control in the table needs its own branch here.
QString Shown(const QWidget *w)
{
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return QString::number(c->currentIndex());
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->text();
    return QString::number(static_cast<const QSlider *>(w)->value());
}

QComboBox *Combo(bool editable)
{
    auto *c = new QComboBox;
    c->setEditable(editable);
    c->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The middle one of indexes 0 to 2 leaves an entry on both sides, so a notch either way could
    // change it.
    c->setCurrentIndex(1);
    return c;
}

// Without the keyboard focus a notch scrolls the page behind the control and
// leaves the control as it was, also where the pointer is over the line edit
// inside it; with the focus the control takes the notch. Controls polished
// before the rule was installed follow it too.
TEST(WheelGuard, OnlyAFocusedControlTakesTheWheel)
{
    struct TCase {
        const char *Name;
        std::function<QWidget *()> Make;
    };
    const TCase cases[] = {
        {"list", [] { return Combo(false); }},
        {"editable list", [] { return Combo(true); }},
        {"spin box",
         [] {
             auto *s = new QSpinBox;
             s->setValue(5);
             return s;
         }},
        {"float spin box",
         [] {
             auto *s = new QDoubleSpinBox;
             s->setValue(5);
             return s;
         }},
        {"slider",
         [] {
             auto *s = new QSlider(Qt::Horizontal);
             s->setRange(0, 10);
             s->setValue(5);
             return s;
         }},
    };

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *elsewhere = new QLineEdit;
    layout->addWidget(elsewhere);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    std::vector<QWidget *> controls;
    for (const TCase &c : cases) {
        controls.push_back(c.Make());
        column->addWidget(controls.back());
        // Five gaps of 300 make the column at least 1500 high in a window of 400, so the bar has a
        // range to move in.
        column->addSpacing(300);
    }
    scroll->setWidget(content);
    window.resize(300, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    InstallWheelGuard();
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        QWidget &control = *controls[i];
        scroll->ensureWidgetVisible(&control, 0, 0);

        elsewhere->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere->hasFocus(); }, 5000));
        const QString shown = Shown(&control);
        int scrolledTo = bar->value();
        // A notch of -120 scrolls down. A bar already at its maximum could not go further, so
        // there the notch goes up and the position still has to change.
        WheelNotch(control, bar->value() == bar->maximum() ? 120 : -120);
        EXPECT_EQ(Shown(&control).toStdString(), shown.toStdString());
        EXPECT_NE(bar->value(), scrolledTo);
        EXPECT_TRUE(elsewhere->hasFocus());

        scroll->ensureWidgetVisible(&control, 0, 0);
        control.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return control.hasFocus(); }, 5000));
        // Read again, since the first notch has moved the bar and bringing the control back into
        // view may have moved it once more.
        scrolledTo = bar->value();
        WheelNotch(control, -120);
        EXPECT_NE(Shown(&control).toStdString(), shown.toStdString());
        EXPECT_EQ(bar->value(), scrolledTo);
    }
}

} // namespace
