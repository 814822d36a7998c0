// A window entered by hand keeps everything it holds while the switch to a
// producer's product is on and no product is chosen: ticking and unticking
// "Produits de fabricants" gives the window back as it was typed.

#include "ProgramEnvironment.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/WindowPage.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/WindowsDB.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
TEditingPages &Pages(TScriptedMainForm &form)
{
    return dynamic_cast<TEditingPages &>(form.Pages());
}

// Everything the window stores, as the project file holds it.
void Choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList Stored(TPirdWindow &win)
{
    TPirdFileWriter out;
    win.WriteToProjectFile(out, QString());
    return out.Lines();
}

struct TWindowValues {
    double Area, UFrame, RatioFrame, InterLength, InterPSI, Kie, U;
    bool WinGlazingCheck, WinFrameCheck, RatioFrameCheck, InterLengthCheck;
    int DimType;
    TGlazing *WinGlazing;
    bool Ready;

    static TWindowValues Of(TPirdWindow &w)
    {
        QString message;
        const bool ready = w.IsReadyForCalculus(message);
        return {w.Area,
                w.UFrame,
                w.RatioFrame,
                w.InterLength,
                w.InterPSI,
                w.Kie,
                w.uValueCalc(),
                w.WinGlazingCheck,
                w.WinFrameCheck,
                w.RatioFrameCheck,
                w.InterLengthCheck,
                w.DimType,
                w.WinGlazing,
                ready};
    }
    bool operator==(const TWindowValues &) const = default;
};

void PrintTo(const TWindowValues &v, std::ostream *os)
{
    *os << "area " << v.Area << ", U " << v.U << ", frame U " << v.UFrame << ", glazing check "
        << v.WinGlazingCheck << ", ready " << v.Ready;
}
} // namespace

TEST(WindowProducerSwitch, TickingAndUntickingKeepsAWindowEnteredByHand)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TWindowPage &page = *Pages(form).WindowPage;
    TPirdProject *p = dmTormeli->project();
    ASSERT_NE(p, nullptr);
    TPirdWindow *win = nullptr;
    for (int i = 0; i < p->ElementsCount() && !win; ++i)
        win = dynamic_cast<TPirdWindow *>(p->ElementsList().at(i));
    ASSERT_NE(win, nullptr);
    ASSERT_FALSE(win->IsWinDBProduct);
    form.SelectTreeNode(win, pnkElement);
    ASSERT_EQ(form.ActiveInfoSheet(), form.tsWindow);

    const TWindowValues typed = TWindowValues::Of(*win);
    ASSERT_TRUE(typed.Ready);
    ASSERT_GT(typed.Area, 0);
    const QStringList stored = Stored(*win);
    const double shownArea = page.enWinArea->Value();

    // On and off again: the window as it was typed, everything it stores,
    // and the page shows it so.
    page.ck__SwisswindowsProducts->click();
    ASSERT_TRUE(win->IsWinDBProduct);
    EXPECT_EQ(win->Area, typed.Area);
    page.ck__SwisswindowsProducts->click();
    ASSERT_FALSE(win->IsWinDBProduct);
    EXPECT_EQ(TWindowValues::Of(*win), typed);
    EXPECT_EQ(Stored(*win), stored);
    EXPECT_EQ(page.enWinArea->Value(), shownArea);
    EXPECT_TRUE(page.enWinArea->isVisibleTo(&page));

    // Each choice on the producer's sheet short of a whole product leaves
    // the window's own values; the last one gives it the product's.
    page.ck__SwisswindowsProducts->click();
    ASSERT_GT(page.cbWinDBSpacebar->count(), 0) << "the sample catalogue";
    const auto same = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(win->Area, typed.Area);
        EXPECT_EQ(win->WinGlazing, typed.WinGlazing);
        EXPECT_EQ(win->WinGlazingCheck, typed.WinGlazingCheck);
        EXPECT_EQ(win->WinFrameCheck, typed.WinFrameCheck);
        EXPECT_EQ(win->UFrame, typed.UFrame);
        EXPECT_EQ(win->InterPSI, typed.InterPSI);
    };
    Choose(page.cbWinDBSpacebar, 0);
    same("glazing and spacer");
    int shape = 0;
    for (int tag = 1; tag <= 6 && !shape; ++tag)
        if (page.ckWinDBShape[std::size_t(tag)]->isVisibleTo(&page) &&
            page.ckWinDBShape[std::size_t(tag)]->isEnabled())
            shape = tag;
    ASSERT_GT(shape, 0);
    page.ckWinDBShape[std::size_t(shape)]->click();
    same("shape");
    ASSERT_GT(page.cbWinDBFrame->count(), 0);
    Choose(page.cbWinDBFrame, 0);
    same("frame");
    page.enSHD_WinWidth->ImmediateSetValue(true, 1.2);
    same("width");
    page.enShd_WinHeight->ImmediateSetValue(true, 1.5);
    ASSERT_TRUE(win->WinDBProductChosen());
    EXPECT_NEAR(win->Area, 1.8, 1e-9);
    EXPECT_TRUE(win->WinFrameCheck);
    EXPECT_FALSE(win->WinGlazingCheck);
    QString message;
    EXPECT_TRUE(win->IsReadyForCalculus(message)) << message.toStdString();
    env.OpenSample();
}
