/*
 * Checks how much of a window is frame and how long its glass edge is, first for a single field
 * and then for whole windows divided by shape number, fixed field count, post and top light
 * height. The fixture builds a small catalogue in memory, writes it to a file and loads it back,
 * so the window figures rest on data that has passed through the file format. Expected values come
 * from hand calculation or from CalcFrameRatio applied to each field, which is why the
 * single-field test underpins the others. The last test covers input for which results must stay
 * untouched.
 */
#include "materials/WinDBFrame.h"

#include "materials/WindowsDB.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace
{

TEST(WinDBFrame, CalcFrameRatioCases)
{
    struct Case {
        double w, h, a1, a2, t, u;
        double fraction, edge;
    };
    // The glass measures w - a1 - a2 by h - t - u; the fraction is 1 - glass / (w * h) and the
    // edge is the glass perimeter. Second row: 0.7 by 0.6 is 0.42 of 1, so 0.58 and 2.6. A zero
    // width or height gives 0 for both, and so does a field with no frame widths, whose edge is 0
    // and not 4. In the last row both glass sides are -0.1, so the area is +0.01 of 0.25, giving
    // 0.96, while the edge is -0.4.
    const Case cases[] = {
        {1, 1, 0.1, 0.1, 0.1, 0.1, 0.36, 3.2},      {1, 1, 0.2, 0.1, 0.2, 0.2, 0.58, 2.6},
        {1, 1, 0.1, 0.1, 0.2, 0.2, 0.52, 2.8},      {0, 1, 0.1, 0.1, 0.1, 0.1, 0, 0},
        {1, 0, 0.1, 0.1, 0.1, 0.1, 0, 0},           {1, 1, 0, 0, 0, 0, 0, 0}, // no frame at all
        {1, 0.2, 0.1, 0.1, 0.1, 0.1, 1, 1.6},                                 // no glass height: all frame
        {0.5, 0.5, 0.3, 0.3, 0.3, 0.3, 0.96, -0.4},                           // sizes are not clamped
    };
    for (const Case &c : cases) {
        const TFrameRatio r = CalcFrameRatio(c.w, c.h, c.a1, c.a2, c.t, c.u);
        EXPECT_NEAR(r.FrameFraction, c.fraction, 1e-12) << c.w << " " << c.a1;
        EXPECT_NEAR(r.GlassEdgeLength, c.edge, 1e-12) << c.w << " " << c.a1;
    }
}

// Tests read results through Calc, which starts each output at -1, a value that shows whether the
// calculation wrote to it.
class WinDBFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        const QString user = FDir.path();
        // The function is installed globally, so TearDown must take it out again. It captures a
        // copy of the path and doesn't refer to the fixture.
        SetWinDBUserFolderFunc(
            [user](const QString &sub, bool) { return user + QLatin1Char('/') + sub + QLatin1Char('/'); });
        // A catalogue with two frames: "even" (every width 0.2, P0 = 0.1)
        // and "mixed" (distinct widths, to tell the table rows apart).
        TWinProducer p;
        p.idWinProducer = QStringLiteral("P");
        p.name = QStringLiteral("Test");
        auto spacer = std::make_unique<TWinSpacebar>();
        spacer->idSpacebar = QStringLiteral("S");
        spacer->PhiSpaceBar = 0.04;
        spacer->idGlazing = QStringLiteral("none");
        p.WinSpacebars.AddObject(QStringLiteral("S"), std::move(spacer));
        auto even = std::make_unique<TWinFrame>();
        even->idFrame = QStringLiteral("even");
        even->Rfs = even->Rfo = even->Rfu = even->Rfsst0 = 0.2;
        even->Uf = 1.3;
        p.WinFrames.AddObject(QStringLiteral("even"), std::move(even));
        auto mixed = std::make_unique<TWinFrame>();
        mixed->idFrame = QStringLiteral("mixed");
        // Widths of parts shared by two fields count half for each: Rfst gives 0.08, Rfsst0 0.09,
        // Rfsst1 0.10 and Rfsst2 0.11. These halves are the numbers that appear in the expected
        // fields below.
        mixed->Rfs = 0.10;
        mixed->Rfo = 0.11;
        mixed->Rfu = 0.12;
        mixed->RfsV = 0.13;
        mixed->RfoV = 0.14;
        mixed->RfuV = 0.15;
        mixed->Rfst = 0.16;
        mixed->Rfsst0 = 0.18;
        mixed->Rfsst1 = 0.20;
        mixed->Rfsst2 = 0.22;
        mixed->Uf = 1.1;
        p.WinFrames.AddObject(QStringLiteral("mixed"), std::move(mixed));
        const QString file = FDir.path() + QStringLiteral("/p.WDB");
        p.WriteToWDBFile(file);
        FDB = std::make_unique<TWinDBList>(FDir.path(), QString(), nullptr);
        ASSERT_TRUE(FDB->LoadFromWDBFile(file, nullptr));
    }
    void TearDown() override { SetWinDBUserFolderFunc(nullptr); }

    struct Out {
        double U = -1, fraction = -1, edge = -1, psi = -1;
    };
    // The outputs are passed by reference into a fresh Out, so nothing is carried over from an
    // earlier call.
    Out Calc(double W, double H, int shape, const QString &frame, int n, bool post = false, double X3 = 0,
             const QString &producer = QStringLiteral("P"), const QString &spacer = QStringLiteral("S"))
    {
        Out o;
        CalcWinDBWindowFrame(FDB.get(), o.U, o.fraction, o.edge, o.psi, W, H, producer, spacer, shape, frame,
                             n, post, X3);
        return o;
    }

    QTemporaryDir FDir;
    std::unique_ptr<TWinDBList> FDB;
};

TEST_F(WinDBFrameTest, FiguresOfSingleAndMultipleFields)
{
    // Shape 4, four fixed fields 1 x 1 with every width 0.2.
    Out o = Calc(4, 1, 4, QStringLiteral("even"), 4);
    EXPECT_NEAR(o.fraction, 0.55, 1e-12);
    EXPECT_NEAR(o.edge, 10.8, 1e-12);
    EXPECT_DOUBLE_EQ(o.U, 1.3);
    EXPECT_DOUBLE_EQ(o.psi, 0.04);

    // Shape 1: fixed widths with n = 1, leaf widths otherwise.
    o = Calc(1, 1, 1, QStringLiteral("mixed"), 1);
    EXPECT_NEAR(o.fraction, 1 - 0.8 * 0.77, 1e-12);
    EXPECT_NEAR(o.edge, 2 * 0.8 + 2 * 0.77, 1e-12);
    o = Calc(1, 1, 1, QStringLiteral("mixed"), 0);
    EXPECT_NEAR(o.fraction, 1 - 0.74 * 0.71, 1e-12);

    // Shape 2, n = 0: two equal leaves meeting at half the stile (M), or at
    // half the post (Rfsst2) when there is one: the mean of the two fields.
    const auto field = [](double w, double h, double a1, double a2, double t, double u) {
        return CalcFrameRatio(w, h, a1, a2, t, u);
    };
    TFrameRatio f = field(0.6, 1.2, 0.08, 0.13, 0.14, 0.15);
    o = Calc(1.2, 1.2, 2, QStringLiteral("mixed"), 0);
    EXPECT_NEAR(o.fraction, f.FrameFraction, 1e-12);
    // Fractions are averaged but edge lengths are summed, so two equal leaves keep the fraction of
    // one and double its edge.
    EXPECT_NEAR(o.edge, 2 * f.GlassEdgeLength, 1e-12);
    f = field(0.6, 1.2, 0.11, 0.13, 0.14, 0.15);
    o = Calc(1.2, 1.2, 2, QStringLiteral("mixed"), 0, true);
    EXPECT_NEAR(o.fraction, f.FrameFraction, 1e-12);

    // Shape 2, n = 1: a leaf and a fixed field meeting at P1.
    const TFrameRatio a = field(0.6, 1.2, 0.10, 0.13, 0.14, 0.15),
                      b = field(0.6, 1.2, 0.10, 0.10, 0.11, 0.12);
    o = Calc(1.2, 1.2, 2, QStringLiteral("mixed"), 1);
    EXPECT_NEAR(o.fraction, (a.FrameFraction + b.FrameFraction) / 2, 1e-12);
    EXPECT_NEAR(o.edge, a.GlassEdgeLength + b.GlassEdgeLength, 1e-12);

    // Shape 3, n = 2: S/P0 fixed, P0/P1 fixed, P1/SV leaf.
    const TFrameRatio c1 = field(0.5, 1, 0.10, 0.09, 0.11, 0.12), c2 = field(0.5, 1, 0.09, 0.10, 0.11, 0.12),
                      c3 = field(0.5, 1, 0.10, 0.13, 0.14, 0.15);
    o = Calc(1.5, 1, 3, QStringLiteral("mixed"), 2);
    EXPECT_NEAR(o.fraction, (c1.FrameFraction + c2.FrameFraction + c3.FrameFraction) / 3, 1e-12);
    EXPECT_NEAR(o.edge, c1.GlassEdgeLength + c2.GlassEdgeLength + c3.GlassEdgeLength, 1e-12);
}

TEST_F(WinDBFrameTest, TopLights)
{
    // Shape 5: a top light W x X3 over two leaves.
    const TFrameRatio top = CalcFrameRatio(1.2, 0.4, 0.13, 0.13, 0.13, 0.08);
    const TFrameRatio l1 = CalcFrameRatio(0.6, 1.2, 0.08, 0.13, 0.08, 0.15);
    const TFrameRatio l2 = CalcFrameRatio(0.6, 1.2, 0.13, 0.13, 0.08, 0.15);
    Out o = Calc(1.2, 1.6, 5, QStringLiteral("mixed"), 0, false, 0.4);
    // Fields of different size are weighted by area: 0.48 for the top light plus 0.72 for each
    // leaf makes 1.92, the whole window.
    EXPECT_NEAR(o.fraction,
                (1.2 * 0.4 * top.FrameFraction + 0.72 * (l1.FrameFraction + l2.FrameFraction)) / (1.2 * 1.6),
                1e-12);
    EXPECT_NEAR(o.edge, top.GlassEdgeLength + l1.GlassEdgeLength + l2.GlassEdgeLength, 1e-12);

    // With X3 = 0 the top light is nothing and the lower fields fill the window.
    const TFrameRatio m1 = CalcFrameRatio(0.6, 1.6, 0.08, 0.13, 0.08, 0.15);
    const TFrameRatio m2 = CalcFrameRatio(0.6, 1.6, 0.13, 0.13, 0.08, 0.15);
    o = Calc(1.2, 1.6, 5, QStringLiteral("mixed"), 0, false, 0);
    // Each lower field now covers 0.6 * 1.6 = 0.96, half of the window, so the area weighting
    // becomes a plain mean.
    EXPECT_NEAR(o.fraction, (m1.FrameFraction + m2.FrameFraction) / 2, 1e-12);
    EXPECT_NEAR(o.edge, m1.GlassEdgeLength + m2.GlassEdgeLength, 1e-12);

    // Shape 6: two top lights side by side.
    const TFrameRatio t6 = CalcFrameRatio(0.6, 0.4, 0.13, 0.08, 0.13, 0.08);
    const TFrameRatio f1 = CalcFrameRatio(0.6, 1.2, 0.09, 0.10, 0.08, 0.12);
    const TFrameRatio f2 = CalcFrameRatio(0.6, 1.2, 0.10, 0.10, 0.08, 0.12);
    // Two fixed fields (n = 2) put the fixed bottom width 0.12 below, where the leaves of shape 5
    // had 0.15. The areas are 2 * 0.24 + 2 * 0.72 = 1.92.
    o = Calc(1.2, 1.6, 6, QStringLiteral("mixed"), 2, false, 0.4);
    EXPECT_NEAR(o.fraction,
                (2 * 0.24 * t6.FrameFraction + 0.72 * (f1.FrameFraction + f2.FrameFraction)) / (1.2 * 1.6),
                1e-12);
    EXPECT_NEAR(o.edge, 2 * t6.GlassEdgeLength + f1.GlassEdgeLength + f2.GlassEdgeLength, 1e-12);
}

TEST_F(WinDBFrameTest, NothingOrOnlyFrameValuesWritten)
{
    struct Case {
        const char *what;
        double W;
        int shape;
        const char *frame, *producer, *spacer;
    };
    // Each row spoils one input and keeps the rest valid, so a failure points to a single check.
    const Case untouched[] = {
        {"zero width", 0, 1, "even", "P", "S"},       {"shape 0", 1, 0, "even", "P", "S"},
        {"empty frame", 1, 1, "", "P", "S"},          {"empty spacer", 1, 1, "even", "P", ""},
        {"unknown producer", 1, 1, "even", "Q", "S"}, {"unknown spacer", 1, 1, "even", "P", "X"},
        {"unknown frame", 1, 1, "nope", "P", "S"},
    };
    for (const Case &c : untouched) {
        const Out o = Calc(c.W, 1, c.shape, QString::fromLatin1(c.frame), 1, false, 0,
                           QString::fromLatin1(c.producer), QString::fromLatin1(c.spacer));
        EXPECT_EQ(o.U, -1) << c.what;
        EXPECT_EQ(o.fraction, -1) << c.what;
        EXPECT_EQ(o.edge, -1) << c.what;
        EXPECT_EQ(o.psi, -1) << c.what;
    }
    // A shape number without a layout still gets the frame's U value and the spacer's psi, as both
    // depend only on the records found; the two geometric results stay at -1.
    const Out o = Calc(1, 1, 7, QStringLiteral("even"), 1);
    EXPECT_DOUBLE_EQ(o.U, 1.3);
    EXPECT_DOUBLE_EQ(o.psi, 0.04);
    EXPECT_EQ(o.fraction, -1);
    EXPECT_EQ(o.edge, -1);

    // The application's database: nothing while none is installed.
    Out app;
    CalcWinDBWindowFrame(app.U, app.fraction, app.edge, app.psi, 1, 1, QStringLiteral("P"),
                         QStringLiteral("S"), 1, QStringLiteral("even"), 1, false, 0);
    EXPECT_EQ(app.U, -1);
    SetAppWinDBList(FDB.get());
    CalcWinDBWindowFrame(app.U, app.fraction, app.edge, app.psi, 1, 1, QStringLiteral("P"),
                         QStringLiteral("S"), 1, QStringLiteral("even"), 1, false, 0);
    EXPECT_NEAR(app.fraction, 1 - 0.6 * 0.6, 1e-12);
    // The installed pointer is not owned and FDB goes away with the fixture, so it must be cleared
    // here. The checks above are non-fatal so that this line is reached even when one of them
    // fails.
    SetAppWinDBList(nullptr);
}

} // namespace
