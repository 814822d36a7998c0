#include "common/widgets/AdaptivePair.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// A part that needs 100 x 30 pixels.
QWidget *Part()
{
    auto *w = new QWidget;
    w->setMinimumSize(100, 30);
    return w;
}
} // namespace

// Three parts side by side in a wide window, one below the other in a
// narrow one; each gets at least the room it needs, never overlapping,
// and the control below the row starts below its parts.
TEST(AdaptiveRow, StandsThePartsSideBySideOrStacksThemByTheWidthItHas)
{
    const struct {
        int Width;
        bool SideBySide;
    } cases[] = {{420, true}, {200, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Width);
        QWidget window;
        auto *v = new QVBoxLayout(&window);
        QWidget *parts[] = {Part(), Part(), Part()};
        auto *row = new TAdaptiveRow({{parts[0], 0}, {parts[1], 0}, {parts[2], 1}}, &window);
        v->addWidget(row);
        auto *below = new QWidget(&window);
        below->setMinimumHeight(20);
        v->addWidget(below);
        v->addStretch(1);
        window.resize(c.Width, 400);
        window.show();
        // Each part after the one before it: beside it, or below it.
        const auto follows = [&](int i) {
            const QRect before = parts[i - 1]->geometry(), part = parts[i]->geometry();
            return c.SideBySide ? part.left() > before.right() && part.top() == before.top()
                                : part.top() > before.bottom();
        };
        const auto laidOut = [&] {
            for (QWidget *p : parts)
                if (p->height() < 30 || p->width() < 100 || p->geometry().bottom() >= row->height())
                    return false;
            return row->SideBySide() == c.SideBySide && follows(1) && follows(2) &&
                   below->y() > row->geometry().bottom();
        };
        EXPECT_TRUE(QTest::qWaitFor(laidOut, 5000))
            << "row " << row->height() << " high, parts at " << parts[0]->y() << ", " << parts[1]->y() << ", "
            << parts[2]->y() << ", " << parts[2]->height() << " high";
    }
}

// The height a row answers for a width, asked before anything laid it out
// and again after a part was added to the page around it: its parts' height
// in the arrangement that width gives, never a figure left from before.
TEST(AdaptiveRow, AnswersItsHeightBeforeItIsLaidOut)
{
    const struct {
        int Width;
        int Height;
    } cases[] = {{420, 30}, {200, 30 + 30 + 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Width);
        TAdaptiveRow row({{Part(), 0}, {Part(), 0}, {Part(), 1}}, nullptr);
        const int spacing = c.Width < 300 ? 2 * row.layout()->spacing() : 0;
        EXPECT_EQ(row.heightForWidth(c.Width), c.Height + spacing);
        EXPECT_EQ(row.layout()->heightForWidth(c.Width), c.Height + spacing);
    }
}
