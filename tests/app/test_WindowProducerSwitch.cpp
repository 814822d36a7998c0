// A window entered by hand stays as it was typed while the user looks at
// another way of describing it: the switch to a producer's product (ticked
// and unticked, also after a product gave the window its values, also when
// another producer was picked on the way) and the detailed dimensions
// chosen and left, before any dimension was given or with dimensions stored.
// While no dimension gives the window its size, the detailed mode computes
// it as typed and says so.

#include "PageWalk.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/WindowPage.h"

#include "common/StrUtils.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/WindowsDB.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
void Choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Everything the window stores, as the project file holds it.
QStringList Stored(TPirdWindow &win)
{
    TPirdFileWriter out;
    win.WriteToProjectFile(out, QString());
    return out.Lines();
}

TPirdWindow *WindowNamed(const QString &name)
{
    TPirdProject *p = dmTormeli->project();
    for (int i = 0; p && i < p->ElementsCount(); ++i)
        if (auto *win = dynamic_cast<TPirdWindow *>(p->ElementsList().at(i)); win && win->caption() == name)
            return win;
    return nullptr;
}

// The sample's living-room window, typed by hand (2.4 m²), on its page;
// nullptr when the page does not show it.
TPirdWindow *ShowLivingRoomWindow(TScriptedMainForm &form)
{
    TPirdWindow *win = WindowNamed(QStringLiteral("Fenêtres du séjour"));
    if (!win || !form.SelectTreeNode(win, pnkElement) || form.ActiveInfoSheet() != form.tsWindow)
        return nullptr;
    return win;
}

// The U value the project tree shows beside the window.
QString TreeU(TScriptedMainForm &form, TPirdWindow *win)
{
    return form.vtProject->FindTreeNode(win, pnkElement).siblingAtColumn(1).data().toString();
}

// The window as the calculation sees it.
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

// The first shape the sheet offers for the glazing chosen; 0 when none.
int OfferedShape(TWindowPage &page)
{
    for (int tag = 1; tag <= 6; ++tag)
        if (page.ckWinDBShape[std::size_t(tag)]->isVisibleTo(&page) &&
            page.ckWinDBShape[std::size_t(tag)]->isEnabled())
            return tag;
    return 0;
}

// A second producer in the program's catalogue for the time of a test; the
// window page's lists are built again without it afterwards.
class TSecondProducer
{
  public:
    static inline const QString Id = QStringLiteral("B0C1D2E3-0000-4000-8000-000000000001");
    TSecondProducer()
    {
        Loaded = dmTormeli->WinDBList()->LoadFromWDBFile(
            TestDataPath(QStringLiteral("windbswitch/SecondProducer.WDB")), nullptr);
    }
    ~TSecondProducer()
    {
        // The sample again first: no window of the producer is left on the
        // page. Then a window shown fills the producer lists without it.
        TProgramEnvironment &env = TProgramEnvironment::Instance();
        env.OpenSample();
        TWinDBList *db = dmTormeli->WinDBList();
        for (int i = db->count() - 1; i >= 0; --i)
            if (db->GetWinProducer(i)->idWinProducer == Id)
                db->Delete(i);
        ShowLivingRoomWindow(env.Form());
    }
    TSecondProducer(const TSecondProducer &) = delete;
    TSecondProducer &operator=(const TSecondProducer &) = delete;
    bool Loaded = false;
};

// A product of the producer shown chosen on the sheet: glazing, the first
// shape offered and frame.
void ChooseProductOnSheet(TWindowPage &page)
{
    ASSERT_GT(page.cbWinDBSpacebar->count(), 0);
    Choose(page.cbWinDBSpacebar, 0);
    const int shape = OfferedShape(page);
    ASSERT_GT(shape, 0);
    page.ckWinDBShape[std::size_t(shape)]->click();
    ASSERT_GT(page.cbWinDBFrame->count(), 0);
    Choose(page.cbWinDBFrame, 0);
}
} // namespace

TEST(WindowProducerSwitch, TickingAndUntickingKeepsAWindowEnteredByHand)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TWindowPage &page = *EditingPages(form).WindowPage;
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
    const int shape = OfferedShape(page);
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

    // Unticked after the product gave it its values: the window as typed,
    // and the page shows it so.
    page.ck__SwisswindowsProducts->click();
    ASSERT_FALSE(win->IsWinDBProduct);
    EXPECT_EQ(TWindowValues::Of(*win), typed);
    EXPECT_EQ(page.enWinArea->Value(), shownArea);
    EXPECT_EQ(page.ckglz_check->isChecked(), typed.WinGlazingCheck);
    EXPECT_EQ(page.ckWinFrameTypeCheck->isChecked(), typed.WinFrameCheck);
    env.OpenSample();
}

TEST(WindowProducerSwitch, AnotherProducerStartsTheChoiceAgain)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TSecondProducer second;
    ASSERT_TRUE(second.Loaded);
    TScriptedMainForm &form = env.Form();
    TWindowPage &page = *EditingPages(form).WindowPage;
    TPirdWindow *win = ShowLivingRoomWindow(form);
    ASSERT_NE(win, nullptr);
    const TWindowValues typed = TWindowValues::Of(*win);
    ASSERT_TRUE(typed.Ready);
    ASSERT_DOUBLE_EQ(typed.Area, 2.4);

    // Producer A's glazing, shape and frame, then producer B.
    page.ck__SwisswindowsProducts->click();
    ASSERT_TRUE(win->IsWinDBProduct);
    const int producerB = page.cbWinDBProducer->findText(QStringLiteral("Fenêtres Deuxième SA"));
    ASSERT_GE(producerB, 0);
    ASSERT_NE(page.cbWinDBProducer->currentIndex(), producerB) << "the sample's producer comes first";
    ChooseProductOnSheet(page);
    ASSERT_FALSE(win->WinDBFrame.isEmpty());
    Choose(page.cbWinDBProducer, producerB);
    ASSERT_EQ(win->WinDBProducer.toStdString(), TSecondProducer::Id.toStdString());

    // Nothing of A's choice is left, on the sheet nor in the window; B's
    // first group is the one shown.
    EXPECT_EQ(page.cbWinDBSpacebar->currentIndex(), -1);
    EXPECT_EQ(page.cbWinDBFrame->currentIndex(), -1);
    EXPECT_TRUE(win->WinDBWinSpaceBar.isEmpty());
    EXPECT_EQ(win->WinDBShape, 0);
    EXPECT_TRUE(win->WinDBFrame.isEmpty());
    EXPECT_EQ(win->WinDBGroupProd.toStdString(), "B0C1D2E3-0001-4000-8000-000000000001");
    EXPECT_EQ(page.cbWinDBSpacebar->count(), 1) << "B's glazings are offered";

    // The sizes typed make no product: the window keeps what it holds.
    page.enSHD_WinWidth->ImmediateSetValue(true, 1.2);
    page.enShd_WinHeight->ImmediateSetValue(true, 1.5);
    EXPECT_FALSE(win->WinDBProductChosen());
    EXPECT_DOUBLE_EQ(win->Area, 2.4);
    EXPECT_EQ(win->WinGlazingCheck, typed.WinGlazingCheck);
    QString message;
    EXPECT_FALSE(win->IsReadyForCalculus(message)) << "no glazing of B is chosen yet";

    // Unticked: the window as typed, calculated again.
    page.ck__SwisswindowsProducts->click();
    ASSERT_FALSE(win->IsWinDBProduct);
    EXPECT_EQ(TWindowValues::Of(*win), typed);

    // B's own product, chosen whole, is a product; unticked once more, the
    // window is as typed again.
    page.ck__SwisswindowsProducts->click();
    ASSERT_EQ(page.cbWinDBProducer->currentIndex(), producerB);
    ChooseProductOnSheet(page);
    ASSERT_TRUE(win->WinDBProductChosen());
    EXPECT_NEAR(win->Area, 1.8, 1e-9);
    EXPECT_TRUE(win->IsReadyForCalculus(message)) << message.toStdString();
    page.ck__SwisswindowsProducts->click();
    EXPECT_EQ(TWindowValues::Of(*win), typed);
}

// Producer B's products come in shapes 1 and 2 only. A shape of its window
// group whose products offer no frame leaves the frame list empty and says
// why, in the list and its tip; a shape with frames lists them and says
// nothing more, and another glazing chosen closes the list without a word.
TEST(WindowProducerSwitch, AShapeWithoutFramesSaysWhyItsFrameListIsEmpty)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TSecondProducer second;
    ASSERT_TRUE(second.Loaded);
    TScriptedMainForm &form = env.Form();
    TWindowPage &page = *EditingPages(form).WindowPage;
    TPirdWindow *win = ShowLivingRoomWindow(form);
    ASSERT_NE(win, nullptr);
    page.ck__SwisswindowsProducts->click();
    ASSERT_TRUE(win->IsWinDBProduct);
    Choose(page.cbWinDBProducer, page.cbWinDBProducer->findText(QStringLiteral("Fenêtres Deuxième SA")));
    ASSERT_EQ(win->WinDBProducer.toStdString(), TSecondProducer::Id.toStdString());
    ASSERT_EQ(page.cbWinDBSpacebar->count(), 1);
    Choose(page.cbWinDBSpacebar, 0);
    const std::string why = "Aucun produit de ce groupe avec ce vitrage n'offre de cadre pour cette forme";

    QRadioButton *withoutFrames = page.ckWinDBShape[3];
    ASSERT_TRUE(withoutFrames->isVisibleTo(&page) && withoutFrames->isEnabled());
    withoutFrames->click();
    ASSERT_EQ(win->WinDBShape, 3);
    EXPECT_EQ(page.cbWinDBFrame->count(), 0);
    EXPECT_TRUE(page.cbWinDBFrame->isEnabled());
    EXPECT_EQ(page.cbWinDBFrame->placeholderText().toStdString(), why);
    EXPECT_EQ(page.cbWinDBFrame->toolTip().toStdString(), why);

    page.ckWinDBShape[1]->click();
    ASSERT_EQ(win->WinDBShape, 1);
    EXPECT_EQ(page.cbWinDBFrame->count(), 1);
    EXPECT_TRUE(page.cbWinDBFrame->placeholderText().isEmpty());
    EXPECT_TRUE(page.cbWinDBFrame->toolTip().isEmpty());

    withoutFrames->click();
    ASSERT_EQ(page.cbWinDBFrame->placeholderText().toStdString(), why);
    Choose(page.cbWinDBSpacebar, 0);
    EXPECT_EQ(win->WinDBShape, 0);
    EXPECT_FALSE(page.cbWinDBFrame->isEnabled());
    EXPECT_TRUE(page.cbWinDBFrame->placeholderText().isEmpty());
    env.OpenSample();
}

TEST(WindowDimensions, DetailedAndBackKeepsAWindowTypedByHand)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TWindowPage &page = *EditingPages(form).WindowPage;
    TPirdWindow *win = ShowLivingRoomWindow(form);
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->Dims.isEmpty()) << "no frame dimension given";
    const TWindowValues typed = TWindowValues::Of(*win);
    ASSERT_TRUE(typed.Ready);
    ASSERT_DOUBLE_EQ(typed.Area, 2.4);
    ASSERT_NEAR(typed.U, 1.025, 1e-9) << "a quarter of frame, 6 m of glass edge";
    EXPECT_EQ(page.encoeff_k_global->text(), QStringLiteral("1.025"));
    EXPECT_EQ(page.laInterLength->text(), QStringLiteral("6.00"));
    const QString treeU = TreeU(form, win);
    const QByteArray saved = SavedProjectBytes(form);
    ASSERT_FALSE(saved.isEmpty());

    // "Détaillées": the window keeps its sizes and stays in the totals; the
    // page shows its area. Its frame share, glass edge and U value are
    // those of "Simplifiées", on the page and in the tree, and the page
    // says why.
    page.rg__DimWinNew->Button(1)->click();
    ASSERT_EQ(win->DimType, 1);
    EXPECT_DOUBLE_EQ(win->Area, 2.4);
    EXPECT_DOUBLE_EQ(win->InterLength, typed.InterLength);
    EXPECT_DOUBLE_EQ(win->RatioFrame, typed.RatioFrame);
    QString message;
    EXPECT_TRUE(win->IsReadyForCalculus(message)) << message.toStdString();
    EXPECT_EQ(StrToFloatDefInv(page.laArea_BItem->text(), 0), 2.4);
    EXPECT_NEAR(win->uValueCalc(), typed.U, 1e-12);
    EXPECT_EQ(page.encoeff_k_global->text(), QStringLiteral("1.025"));
    EXPECT_EQ(page.laInterLength->text(), QStringLiteral("6.00"));
    EXPECT_EQ(page.laFrm_Fraction->text(), QStringLiteral("25.0"));
    EXPECT_EQ(TreeU(form, win), treeU);
    EXPECT_TRUE(page.laWinDimsNotGiven->isVisibleTo(&page));
    EXPECT_FALSE(page.laWinDimsNotGiven->text().isEmpty());

    // "Simplifiées": the window as typed, the saved file as before.
    page.rg__DimWinNew->Button(0)->click();
    ASSERT_EQ(win->DimType, 0);
    EXPECT_EQ(TWindowValues::Of(*win), typed);
    EXPECT_EQ(SavedProjectBytes(form), saved);

    // Saved in "Détaillées", the file holds the window as typed, the mode
    // chosen; reopened, the window computes as before.
    page.rg__DimWinNew->Button(1)->click();
    QByteArray detailed = saved;
    const qsizetype block = detailed.indexOf("Fen\xeatres du s\xe9jour\r\n");
    const qsizetype dimType = block < 0 ? -1 : detailed.indexOf("dimType", block);
    const qsizetype end = dimType < 0 ? -1 : detailed.indexOf("\r\n", dimType);
    ASSERT_GE(end, 1);
    ASSERT_EQ(detailed.at(end - 1), '0');
    detailed[end - 1] = '1';
    const QByteArray savedDetailed = SavedProjectBytes(form);
    EXPECT_TRUE(savedDetailed == detailed) << TestSupport::FirstDifference(detailed, savedDetailed);
    env.OpenProject(QStringLiteral("detailed.pird"), savedDetailed);
    win = ShowLivingRoomWindow(form);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->DimType, 1);
    EXPECT_NEAR(win->uValueCalc(), typed.U, 1e-12);
    EXPECT_EQ(page.encoeff_k_global->text(), QStringLiteral("1.025"));
    EXPECT_EQ(TreeU(form, win), treeU);
    env.OpenSample();
}

TEST(WindowDimensions, ALookAtTheDetailedModeLeavesTheSizesTyped)
{
    // Dimensions of 150 x 120 cm given once, then the window set back to
    // "Simplifiées" with 2.40 m² typed; the dimensions as the program
    // writes them, and as another writer or an older program may have.
    const struct {
        const char *form;
        QByteArray dims;
    } stored[] = {
        {"the program's own", WindowDimensions150x120},
        {"with decimals", "0.0;0.0;150.0;120.0;0.0;10.0;0.0;10.0;10.0;0.0;10.0"},
        {"blanks after the separators", "0; 0; 150; 120; 0; 10; 0; 10; 10; 0; 10"},
        {"a trailing separator", WindowDimensions150x120 + ";"},
        {"ten fields", "0;0;150;120;0;10;0;10;10;0"},
    };
    // The value of the window's dimensions line in a saved file.
    const auto storedDims = [](const QByteArray &file) {
        const QRegularExpression line(QStringLiteral("\\n *dims *= ([^\\r]*)\\r\\n"));
        return line.match(QString::fromLatin1(file)).captured(1).toLatin1();
    };
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    for (const auto &c : stored) {
        SCOPED_TRACE(c.form);
        env.OpenProject(
            QStringLiteral("dimensions.pird"),
            WithWindowDimensions(SampleBytes(), "name               = Fen\xeatres du s\xe9jour", c.dims));
        TScriptedMainForm &form = env.Form();
        TWindowPage &page = *EditingPages(form).WindowPage;
        TPirdWindow *win = ShowLivingRoomWindow(form);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(TPirdWindow::DescribesWindow(win->ExtractConstruction()));
        ASSERT_EQ(win->DimType, 0);
        const TWindowValues typed = TWindowValues::Of(*win);
        ASSERT_DOUBLE_EQ(typed.Area, 2.4);
        const QByteArray saved = SavedProjectBytes(form);
        ASSERT_FALSE(saved.isEmpty());
        ASSERT_EQ(storedDims(saved), c.dims);

        // "Détaillées": the dimensions give the sizes, in the page's fields
        // too (the frame share in per cent).
        page.rg__DimWinNew->Button(1)->click();
        ASSERT_EQ(win->DimType, 1);
        EXPECT_DOUBLE_EQ(win->Area, 1.8);
        EXPECT_EQ(page.laArea_BItem->text(), QStringLiteral("1.80"));
        EXPECT_DOUBLE_EQ(page.enWinArea->Value(), 1.8);
        EXPECT_NEAR(page.enFrm_Fraction->Value(), win->RatioFrame, 1e-9);
        EXPECT_FALSE(page.laWinDimsNotGiven->isVisibleTo(&page));
        // The U values with three decimals, as every U of the program.
        EXPECT_EQ(page.encoeff_k_global->text(), QString::number(win->uValueCalc(), 'f', 3));
        EXPECT_EQ(page.encoeffUf->text(), QStringLiteral("1.900"));
        EXPECT_EQ(page.encoeffUg->text(), QStringLiteral("0.600"));
        if (c.dims == WindowDimensions150x120) {
            EXPECT_DOUBLE_EQ(win->InterLength, 4.6);
            EXPECT_EQ(page.laInterLength->text(), QStringLiteral("4.60"));
        }
        // Saved so, the file holds the sizes in force and the dimensions as
        // they were stored.
        const QByteArray detailed = SavedProjectBytes(form);
        EXPECT_TRUE(QString::fromLatin1(detailed).contains(
            QRegularExpression(QStringLiteral("\\barea *= 1\\.8\r\n"))));
        EXPECT_EQ(storedDims(detailed), c.dims);

        // "Simplifiées": the window as typed, on the page and in the file,
        // byte for byte.
        page.rg__DimWinNew->Button(0)->click();
        ASSERT_EQ(win->DimType, 0);
        EXPECT_EQ(TWindowValues::Of(*win), typed);
        EXPECT_DOUBLE_EQ(page.enWinArea->Value(), 2.4);
        EXPECT_EQ(page.encoeff_k_global->text(), QStringLiteral("1.025"));
        const QByteArray back = SavedProjectBytes(form);
        EXPECT_TRUE(back == saved) << TestSupport::FirstDifference(saved, back);
    }
    env.OpenSample();
}

// Ticking "Fraction de cadre [%]" (or, with the building physics, the
// glass edge's own length) gives the window a value of its own: the field
// opens at the value in use, whatever the window held before, so that the
// U value stays until another is typed; a value typed there comes back
// after an untick and a tick.
TEST(WindowOwnValues, ATickedFrameShareOrGlassEdgeStartsAtTheValueInUse)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TWindowPage &page = *EditingPages(form).WindowPage;
    const struct {
        const char *name;
        int mode; // 1 LCA, 2 building physics and LCA
        QCheckBox *TWindowPage::*box;
        TNumericEdit *TWindowPage::*field;
        QLabel *TWindowPage::*inUse;
        const char *typed;
        int bar; // where the frame slider is moved first; -1: left
    } cases[] = {
        {"frame share", 1, &TWindowPage::ckFrm_FractionCheck, &TWindowPage::enFrm_Fraction,
         &TWindowPage::laFrm_Fraction, "30", 3},
        {"glass edge", 2, &TWindowPage::ckInterLengthCheck, &TWindowPage::enInterLength,
         &TWindowPage::laInterLength, "9", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The window holds its own values, not those in use: a frame share
        // of 25 % (the slider moved to 15 %) and 30 m of glass edge.
        QByteArray bytes = SampleWithDoor(c.mode);
        const QByteArray check = "    interLengthCheck   = 0\r\n";
        const qsizetype at = bytes.indexOf(check, bytes.indexOf("BEGIN PIRDWindow"));
        ASSERT_GE(at, 0);
        bytes.insert(at + check.size(), "    interLength        = 30\r\n");
        env.OpenProject(QStringLiteral("own values.pird"), bytes);
        TPirdWindow *win = ShowLivingRoomWindow(form);
        ASSERT_NE(win, nullptr);
        QCheckBox *box = page.*c.box;
        TNumericEdit *field = page.*c.field;
        ASSERT_TRUE(BringIntoSight(box));
        ASSERT_FALSE(box->isChecked());
        if (c.bar >= 0) {
            const QString share = (page.*c.inUse)->text();
            page.TBFrmBar->setValue(c.bar);
            ASSERT_TRUE(WaitUntil([&] { return (page.*c.inUse)->text() != share; }, 5000));
        }
        const QString shown = (page.*c.inUse)->text();
        const QString u = page.encoeff_k_global->text();
        const double before = win->uValueCalc();
        ASSERT_GT(shown.toDouble(), 0);
        ASSERT_NE(field->text().toDouble(), shown.toDouble()) << "the window's own value is the one in use";

        box->click();
        ASSERT_TRUE(field->isVisibleTo(&page));
        EXPECT_DOUBLE_EQ(field->text().toDouble(), shown.toDouble()) << field->text().toStdString();
        EXPECT_NEAR(win->uValueCalc(), before, 1e-12);
        EXPECT_EQ(page.encoeff_k_global->text(), u);

        // A value typed, then unticked and ticked again.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return win->uValueCalc() != before; }, 5000))
            << "the typed value is not taken";
        const double typed = win->uValueCalc();
        box->click();
        EXPECT_NEAR(win->uValueCalc(), before, 1e-12);
        box->click();
        EXPECT_EQ(field->text().toDouble(), QString::fromLatin1(c.typed).toDouble());
        EXPECT_NEAR(win->uValueCalc(), typed, 1e-12);
    }
    env.OpenSample();
}
