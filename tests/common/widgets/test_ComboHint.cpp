/*
 * Checks the hint window shown for a combo box item: how its rectangle follows from a position and
 * a text, and when a new activation replaces the hint. The item name decides this, not the text,
 * so state left by one activation affects the next.
 */
#include "common/widgets/ComboItemHint.h"

#include <QCursor>

#include <gtest/gtest.h>

namespace
{

TEST(ComboItemHint, RectangleGrowsOneLineEvery55Characters)
{
    const QPoint at(100, 200);
    struct Row {
        int chars;
        int height;
    };
    // The corner lies 16 pixels right of and below the point. The height is 16 plus 25 for each
    // full 55 characters: 54 give 16, 55 give 41, 110 give 66.
    const Row rows[] = {{1, 16}, {54, 16}, {55, 41}, {109, 41}, {110, 66}};
    for (const Row &r : rows) {
        const QRect rect = TComboItemHint::HintRect(at, QString(r.chars, QLatin1Char('x')));
        EXPECT_EQ(rect.left(), 116) << r.chars;
        EXPECT_EQ(rect.top(), 216) << r.chars;
        EXPECT_EQ(rect.width(), 284) << r.chars;
        EXPECT_EQ(rect.height(), r.height) << r.chars;
    }
    EXPECT_EQ(TComboItemHint::HintRect(at, QString()), QRect(0, 0, 0, 0));
}

TEST(ComboItemHint, ShownOncePerName)
{
    TComboItemHint hint;
    hint.DoActivateHint(QStringLiteral("Gaz"), QStringLiteral("Gaz naturel"));
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.Hint(), QStringLiteral("Gaz naturel"));
    // Read after the hint was placed, so the pointer must not move in between.
    const QPoint p = QCursor::pos();
    EXPECT_EQ(hint.geometry(), QRect(p.x() + 16, p.y() + 16, 284, 16));

    // The same item again shows nothing new, even after the hint was hidden.
    hint.hide();
    hint.DoActivateHint(QStringLiteral("Gaz"), QStringLiteral("autre"));
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(hint.Hint(), QStringLiteral("Gaz naturel"));

    // Another item replaces it.
    hint.DoActivateHint(QStringLiteral("Mazout"), QString(55, QLatin1Char('m')));
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.geometry().height(), 41);
    EXPECT_FALSE(hint.DoHint());
}

TEST(ComboItemHint, EmptyTextShowsNothingVisible)
{
    TComboItemHint hint;
    hint.DoActivateHint(QStringLiteral("Gaz"), QStringLiteral("Gaz naturel"));
    hint.DoActivateHint(QStringLiteral("Bois"), QString());
    EXPECT_TRUE(hint.geometry().isEmpty());
    // The name is taken over even though the empty text leaves an empty rectangle.
    EXPECT_EQ(hint.ControlName(), QStringLiteral("Bois"));
}

} // namespace
