// A window takes the values of a producer's product only once the product
// is chosen completely; until then the values typed by hand stay.

#include "project/PirdWindow.h"

#include "support/FakeProjectHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A window entered by hand: 2.4 m², its own glazing values and frame U.
void TypeByHand(TPirdWindow &w)
{
    w.Area = 2.4;
    w.WinGlazingCheck = true;
    w.Kie = 0.6;
    w.UFrame = 1.3;
    w.InterPSI = 0.04;
    w.RatioFrame = 0.3;
}

// A product chosen completely, with the producer's ids.
void ChooseProduct(TPirdWindow &w)
{
    w.IsWinDBProduct = true;
    w.WinDBProducer = QStringLiteral("producer");
    w.WinDBGroupProd = QStringLiteral("group");
    w.WinDBWinSpaceBar = QStringLiteral("spacer");
    w.WinDBShape = 1;
    w.WinDBFrame = QStringLiteral("frame");
    w.Shd_WinWidth = 1.2;
    w.Shd_WinHeight = 1.5;
}

} // namespace

TEST(WindowProductChoice, AWindowKeepsItsValuesUntilTheProductIsChosen)
{
    FakeProjectHost host;
    const struct {
        const char *missing;
        std::function<void(TPirdWindow &)> undo;
    } rows[] = {
        {"no choice at all",
         [](TPirdWindow &w) {
             w.WinDBProducer.clear();
             w.WinDBGroupProd.clear();
             w.WinDBWinSpaceBar.clear();
             w.WinDBShape = 0;
             w.WinDBFrame.clear();
             w.Shd_WinWidth = 0;
             w.Shd_WinHeight = 0;
         }},
        {"producer", [](TPirdWindow &w) { w.WinDBProducer.clear(); }},
        {"glazing and spacer", [](TPirdWindow &w) { w.WinDBWinSpaceBar.clear(); }},
        {"frame", [](TPirdWindow &w) { w.WinDBFrame.clear(); }},
        {"width", [](TPirdWindow &w) { w.Shd_WinWidth = 0; }},
        {"height", [](TPirdWindow &w) { w.Shd_WinHeight = 0; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.missing);
        TPirdWindow w(nullptr);
        TypeByHand(w);
        ChooseProduct(w);
        row.undo(w);
        EXPECT_FALSE(w.WinDBProductChosen());
        w.UpdateFromWinDB();
        EXPECT_DOUBLE_EQ(w.Area, 2.4);
        EXPECT_TRUE(w.WinGlazingCheck);
        EXPECT_FALSE(w.WinFrameCheck);
        EXPECT_FALSE(w.RatioFrameCheck);
        EXPECT_FALSE(w.InterLengthCheck);
        EXPECT_DOUBLE_EQ(w.UFrame, 1.3);
        EXPECT_DOUBLE_EQ(w.RatioFrame, 0.3);
        // Back to a window entered by hand, it is calculated as typed.
        w.IsWinDBProduct = false;
        QString message;
        EXPECT_TRUE(w.IsReadyForCalculus(message)) << message.toStdString();
    }

    // Chosen: the outer sizes give the area, the product the frame.
    TPirdWindow w(nullptr);
    TypeByHand(w);
    ChooseProduct(w);
    EXPECT_TRUE(w.WinDBProductChosen());
    w.UpdateFromWinDB();
    EXPECT_NEAR(w.Area, 1.8, 1e-12);
    EXPECT_FALSE(w.WinGlazingCheck);
    EXPECT_TRUE(w.WinFrameCheck);
}
