/*
 * Exercises the window model along its whole path: typed or calculated sizes give the areas, frame
 * share, spacer length and U value, a readiness check says why a window cannot be computed, and
 * FillLCA turns the window into a record of sections and materials. Fields are set directly, while
 * SetDimType and UpdSizesFromConstruction also manage the change between typed sizes and stored
 * dimensions. The record tests depend on shared state: a project whose mode, norm and data version
 * decide the layout, a fake host pointing to that project, and in the last test a global pointer
 * to the reference data. The French messages are compared literally, so rewording one breaks a
 * test.
 */
#include "project/PirdWindow.h"
#include "project/PirdWindowLCA.h"

#include "common/StrUtils.h"
#include "materials/Mathematique.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"
#include "support/FakeProjectHost.h"

#include "support/LCACalcFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Two windows of 1.5 m² with the glazing given by the user (1.1) on the
// default wood-metal frame and the automatic share and spacer of scale 5.
void MakeFixture(TPirdWindow &w)
{
    w.NbObjects = 2;
    w.Area = 1.5;
    // Without this flag the typed Kie would not count as a glazing, and the readiness check would
    // report that none is chosen.
    w.WinGlazingCheck = true;
    w.Kie = 1.1;
}

// Writes the window to text lines and reads them into a new window without a parent. The caller
// owns the returned pointer, so the tests wrap it in a unique_ptr.
TPirdWindow *RoundTrip(TPirdWindow &w)
{
    TPirdFileWriter out;
    w.WriteToProjectFile(out, QString());
    QStringList lines = out.Lines();
    TPirdFileReader in(lines);
    // ReadFromProjectFile expects the reader to stand after the opening line, as the hand-written
    // block without a BEGIN further down also shows. The header must therefore be consumed first.
    in.ReadLine(); // BEGIN
    auto *back = new TPirdWindow(nullptr);
    back->ReadFromProjectFile(in);
    return back;
}

} // namespace

TEST(PirdWindow, WorkedFixtureAreasShareSpacerAndU)
{
    TPirdWindow w(nullptr);
    MakeFixture(w);
    double r = 0, l = 0;
    // CalcUValue returns U and hands back the frame share and the spacer length through its two
    // reference arguments.
    const double u = w.CalcUValue(r, l);
    // The total area counts the windows, 2 × 1.5 = 3, while the spacer length below belongs to a
    // single window: 2.5 m per m² × 1.5 m² = 3.75 m.
    EXPECT_DOUBLE_EQ(w.areaCalc(), 3);
    EXPECT_DOUBLE_EQ(r, 0.25);
    EXPECT_DOUBLE_EQ(l, 3.75);
    // Frame and glazing weighted by area give 0.25 × 1.9 + 0.75 × 1.1 = 1.3. The remaining 0.175
    // comes from the spacer, 0.07 per metre on 2.5 m of edge per m².
    EXPECT_NEAR(u, 1.475, 1e-12);

    // U does not depend on the number of identical windows.
    w.NbObjects = 1;
    EXPECT_NEAR(w.uValueCalc(), 1.475, 1e-12);
}

TEST(PirdWindow, FrameShareScaleAndSpacerTable)
{
    // One position of the frame scale with the share it stands for and the spacer length per m² of
    // window.
    struct Case {
        int bar;
        double share;
        double perM2;
    };
    // The share grows by 0.05 per step, so 7 gives 0.35. The spacer length moves in jumps instead:
    // the rows on both sides of a jump (2 and 3, 5 and 6, 6 and 7) pin where it changes.
    const Case cases[] = {{0, 0, 1.5}, {2, 0.1, 1.5}, {3, 0.15, 2.5}, {5, 0.25, 2.5},
                          {6, 0.3, 4}, {7, 0.35, 6},  {10, 0.5, 6}};
    for (const Case &c : cases) {
        TPirdWindow w(nullptr);
        w.RatioFrameBar = c.bar;
        // An area other than 1 shows that the table value is multiplied by it: position 6 gives 4
        // × 2 = 8 m.
        w.Area = 2;
        EXPECT_DOUBLE_EQ(w.ratFrameCalc(), c.share) << c.bar;
        EXPECT_DOUBLE_EQ(w.interLengthCalc(), c.perM2 * 2) << c.bar;
    }
    // With both checks set the typed values replace the scale. The typed length is the whole
    // length of one window, so 7 stays 7 and is not multiplied by the area.
    TPirdWindow given(nullptr);
    given.RatioFrameCheck = true;
    given.RatioFrame = 0.4;
    given.InterLengthCheck = true;
    given.InterLength = 7;
    EXPECT_DOUBLE_EQ(given.ratFrameCalc(), 0.4);
    EXPECT_DOUBLE_EQ(given.interLengthCalc(), 7);
}

TEST(PirdWindow, FrameTable)
{
    EXPECT_DOUBLE_EQ(WinFrameTypeU(FrmWoodMetal), 1.9);
    EXPECT_DOUBLE_EQ(WinFrameTypeU(FrmWood4), 1.65);
    EXPECT_DOUBLE_EQ(WinFrameTypeU(FrmMetal6), 3.0);
    EXPECT_DOUBLE_EQ(WinFrameTypeDepth(FrmWood7), 0.16);
    EXPECT_EQ(WinFrameTypeMaterial(FrmWoodAluXL), typMen_Wood_alu);
    // A PVC frame with metal is filed under metal for the choice of its dataset, not under PVC.
    EXPECT_EQ(WinFrameTypeMaterial(FrmPVCMetal), typMen_MET);

    TPirdWindow w(nullptr);
    w.WinFrame = FrmPVC;
    EXPECT_DOUBLE_EQ(w.uFrmCalc(), 2.5);
    // Until this flag is set the table value of the frame type applies; afterwards UFrame does,
    // although WinFrame still names the PVC frame.
    w.WinFrameCheck = true;
    w.UFrame = 1.3;
    EXPECT_DOUBLE_EQ(w.uFrmCalc(), 1.3);
}

TEST(PirdWindow, ZeroAreaGivesZeroUAndIsNotReady)
{
    FakeProjectHost host;
    TPirdWindow w(nullptr);
    w.WinGlazingCheck = true;
    w.Area = 0;
    // A zero area must give a plain 0. Dividing by it would produce NaN or infinity, which would
    // spread into the totals of whoever adds the result up.
    EXPECT_DOUBLE_EQ(w.uValueCalc(), 0);
    QString msg;
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    // Only the end of the message is compared, which leaves room for text in front of the reason.
    EXPECT_TRUE(msg.endsWith(QStringLiteral("La surface doit être supérieure à 0")));

    // The same message variable is reused from here on, so each check relies on the call before it
    // having written its own result.
    w.Area = 1;
    EXPECT_TRUE(w.IsReadyForCalculus(msg));
    w.WinGlazingCheck = false; // no glazing library installed: no glazing
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    EXPECT_TRUE(msg.endsWith(QStringLiteral("Aucun vitrage n'est choisi")));
}

// A product from the window database is checked in a fixed order: producer, spacer, frame, height
// and width, then the glazing. The first gap ends the check, so the user sees one reason at a
// time.
TEST(PirdWindow, WinDBProductReadinessStopsAtFirstFailure)
{
    FakeProjectHost host;
    TPirdWindow w(nullptr);
    w.IsWinDBProduct = true;
    QString msg;
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    EXPECT_TRUE(msg.endsWith(QStringLiteral("Aucun fabricant n'est choisi")));
    // The frame is missing as well at this point, so its absence from the message proves that the
    // check stopped at the producer.
    EXPECT_FALSE(msg.contains(QStringLiteral("Aucun cadre n'est choisi")));
    w.WinDBProducer = QStringLiteral("p");
    w.WinDBWinSpaceBar = QStringLiteral("s");
    w.WinDBFrame = QStringLiteral("f");
    // The height is filled and the width left at its default, which moves the first failure on to
    // the width.
    w.Shd_WinHeight = 1.5;
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    EXPECT_TRUE(msg.endsWith(QStringLiteral("La largeur de la fenêtre doit être supérieure à 0")));
    w.Shd_WinWidth = 1.2;
    // The product chosen whole, it still needs its glazing.
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    // The whole message is compared here: once the product is complete, the glazing is the sole
    // reason left.
    EXPECT_EQ(msg, QStringLiteral("Aucun vitrage n'est choisi"));
    w.WinGlazingCheck = true;
    EXPECT_TRUE(w.IsReadyForCalculus(msg)) << qPrintable(msg);
}

TEST(PirdWindow, SizesFromFrameCalculator)
{
    // The frame calculator hands its dimensions over as a struct. The test runs the same geometry
    // function on the same eleven numbers and checks how the window converts, rounds and stores
    // the results.
    TPirdWindow w(nullptr);
    TPirdWindow::TFrameDims d;
    d.N1 = 1;
    d.N2 = 1;
    d.C1 = 150;
    d.D1 = 0;
    d.B1 = 120;
    d.B2 = 6;
    d.B3 = 6;
    d.B4 = 6;
    d.A1 = 6;
    d.A2 = 6;
    d.A3 = 6;
    w.UpdSizesFromConstruction(d);
    // The arguments are positional and all numeric, so a swapped pair would compile without a
    // word. Their order has to match the struct filled above.
    const TWindowFrameFraction f = CalcWindowFrameFraction(1, 1, 150, 0, 120, 6, 6, 6, 6, 6, 6);
    EXPECT_EQ(w.DimType, 1);
    // The geometry works in centimetres. Dividing by 10000 gives m² and by 100 gives metres; both
    // are kept with two decimals, the frame share with three.
    EXPECT_DOUBLE_EQ(w.Area, RoundDigits(f.Area / 10000, 2));
    EXPECT_DOUBLE_EQ(w.InterLength, RoundDigits(f.GlassEdgeLength / 100, 2));
    EXPECT_DOUBLE_EQ(w.RatioFrame, RoundDigits(f.FrameFraction, 3));
    // Ten semicolons separate the eleven dimensions in the stored text.
    EXPECT_EQ(w.Dims.count(QLatin1Char(';')), 10);

    // Stored dimensions win over an edited area.
    const double area = w.Area;
    w.Area = 99;
    // Called for its side effect: computing U in the detailed mode writes the sizes derived from
    // Dims back into the fields, which discards the 99.
    w.uValueCalc();
    EXPECT_DOUBLE_EQ(w.Area, area);
}

TEST(PirdWindow, DimensionsThatDescribeNoWindowLeaveTheSizesTyped)
{
    // The detailed mode chosen on a window typed by hand, before the frame
    // calculator gave it an outer size: the window computes as typed, its
    // frame share and glass edge as in the simplified mode (scale 5: a
    // quarter of frame, 2.5 m of edge per m²), never with an edge of 0.
    const char *const dims[] = {
        "",                            // never opened
        "0;0;0;0;0;0;0;0;0;0;0",       // closed without a value
        "0;0;120;0;0;10;0;10;10;0;10", // a width, no height
        "0;0;0;150;0;10;0;10;10;0;10", // a height, no width
    };
    for (const char *text : dims) {
        // Adds the dimension text to a failure report, since the checks below are the same for all
        // rows.
        SCOPED_TRACE(text);
        TPirdWindow w(nullptr);
        w.Area = 2.4;
        w.RatioFrame = 0.3;
        w.InterLength = 5.5;
        w.Dims = QString::fromLatin1(text);
        // The field is set directly rather than through SetDimType, which gives the state of a
        // window already in the detailed mode with unusable dimensions.
        w.DimType = 1;
        ASSERT_FALSE(TPirdWindow::DescribesWindow(w.ExtractConstruction()));
        double r = 0, l = 0;
        // This call must leave the sizes untouched. Had it applied the empty geometry, area and
        // glass edge would be overwritten and the typed values lost.
        w.CalcUValue(r, l);
        EXPECT_DOUBLE_EQ(w.Area, 2.4);
        EXPECT_DOUBLE_EQ(w.RatioFrame, 0.3);
        EXPECT_DOUBLE_EQ(w.InterLength, 5.5);
        EXPECT_EQ(w.Dims, QString::fromLatin1(text));
        EXPECT_FALSE(w.SizedByDimensions());
        // The typed 0.3 and 5.5 stay in their fields but are not used, because their checks are
        // off. The scale gives 0.25 and 2.5 × 2.4 = 6 m.
        EXPECT_DOUBLE_EQ(r, 0.25);
        EXPECT_DOUBLE_EQ(l, 6);
        // A window in the simplified mode with the same area serves as the reference, so the
        // comparison needs no fixed U value.
        TPirdWindow simplified(nullptr);
        simplified.Area = 2.4;
        simplified.WinGlazingCheck = w.WinGlazingCheck;
        EXPECT_DOUBLE_EQ(w.uValueCalc(), simplified.uValueCalc());
        // Values the user gave in the simplified mode are used as there.
        w.RatioFrameCheck = true;
        w.InterLengthCheck = true;
        w.CalcUValue(r, l);
        EXPECT_DOUBLE_EQ(r, 0.3);
        EXPECT_DOUBLE_EQ(l, 5.5);
        // Back to the automatic values, so that the readiness check below sees the fallback case
        // and not the typed one.
        w.RatioFrameCheck = false;
        w.InterLengthCheck = false;
        QString message;
        w.WinGlazingCheck = true;
        EXPECT_TRUE(w.IsReadyForCalculus(message)) << message.toStdString();

        // The calculator closed on such values keeps them, and the sizes.
        w.UpdSizesFromConstruction(w.ExtractConstruction());
        // The mode stays detailed even though the dimensions are refused, so the user's choice of
        // mode survives closing the calculator.
        EXPECT_EQ(w.DimType, 1);
        EXPECT_DOUBLE_EQ(w.Area, 2.4);
        EXPECT_DOUBLE_EQ(w.InterLength, 5.5);
    }
}

TEST(PirdWindow, DetailedAndBackGivesTheSizesTypedBackUnlessOtherDimensionsWereGiven)
{
    // 150 cm high, 120 cm wide, frames of 10 cm: 1.8 m², 4.6 m of glass edge.
    const QString dims = QStringLiteral("0;0;150;120;0;10;0;10;10;0;10");
    // Builds a fresh window with typed sizes and usable dimensions, still in the simplified mode.
    // The typed 2.4 m² differs from the 1.8 m² of the dimensions, so each check can tell which
    // source won.
    const auto typedWindow = [&] {
        auto w = std::make_unique<TPirdWindow>(nullptr);
        w->Area = 2.4;
        w->RatioFrame = 0.3;
        w->InterLength = 5.5;
        w->Dims = dims;
        return w;
    };

    // A look at the detailed mode: the dimensions give the sizes there, and
    // the way back gives the typed ones back, also on a copy.
    std::unique_ptr<TPirdWindow> w = typedWindow();
    // Going through SetDimType matters: this is where the typed sizes are put aside for the way
    // back.
    w->SetDimType(1);
    ASSERT_TRUE(w->SizedByDimensions());
    w->uValueCalc();
    EXPECT_DOUBLE_EQ(w->Area, 1.8);
    // The frame takes 10 cm on each side, leaving glass of 130 by 100 cm, whose perimeter is 460
    // cm or 4.6 m.
    EXPECT_DOUBLE_EQ(w->InterLength, 4.6);
    // The copy is taken after the calculation replaced the sizes, so it can return to 2.4 m² only
    // if the copy also carries the typed sizes put aside.
    std::unique_ptr<TPirdWindow> copy(TPirdWindow::CreateCopyOf(*w));
    for (TPirdWindow *back : {w.get(), copy.get()}) {
        back->SetDimType(0);
        EXPECT_EQ(back->DimType, 0);
        EXPECT_DOUBLE_EQ(back->Area, 2.4);
        EXPECT_DOUBLE_EQ(back->RatioFrame, 0.3);
        EXPECT_DOUBLE_EQ(back->InterLength, 5.5);
        EXPECT_EQ(back->Dims, dims);
    }

    // Dimensions given in the detailed mode are the user's latest sizes:
    // they stay on the way back.
    w = typedWindow();
    w->SetDimType(1);
    TPirdWindow::TFrameDims other = w->ExtractConstruction();
    other.D1 = 100;
    // New dimensions cancel the typed sizes put aside, so the way back keeps the calculated ones
    // instead of restoring 2.4 m².
    w->UpdSizesFromConstruction(other);
    w->SetDimType(0);
    // The area follows the new dimensions: 150 × 100 cm = 15000 cm² = 1.5 m².
    EXPECT_DOUBLE_EQ(w->Area, 1.5);

    // A window read in the detailed mode has nothing typed to give back.
    w = typedWindow();
    w->SetDimType(1);
    w->uValueCalc();
    // The project text does not carry the sizes put aside, so leaving the detailed mode afterwards
    // keeps the 1.8 m² that were read.
    std::unique_ptr<TPirdWindow> read(RoundTrip(*w));
    read->SetDimType(0);
    EXPECT_DOUBLE_EQ(read->Area, 1.8);
}

TEST(PirdWindow, ProjectBlockRoundTripAndReadingRules)
{
    TPirdWindow w(nullptr);
    MakeFixture(w);
    // An accent, blanks and a percent sign in the name check that the text form neither reformats
    // nor cuts it.
    w.name = QStringLiteral("Fenêtre 100% sud");
    w.WinFrame = FrmMetal3;
    w.LCAShutter = TLCAShutter::lcaShutterLamellenStorenMotor;
    w.Lifespan = 40;
    // Without this the lifespan would be the automatic one, and the 40 years would not show that a
    // value given by the user is kept.
    w.LifespanAuto = false;
    std::unique_ptr<TPirdWindow> back(RoundTrip(w));
    EXPECT_EQ(back->name, w.name);
    EXPECT_EQ(back->WinFrame, FrmMetal3);
    EXPECT_EQ(back->NbObjects, 2);
    EXPECT_DOUBLE_EQ(back->Area, 1.5);
    EXPECT_EQ(back->LCAShutter, TLCAShutter::lcaShutterLamellenStorenMotor);
    EXPECT_EQ(back->Lifespan, 40);
    EXPECT_FALSE(back->LifespanAuto);
    EXPECT_NEAR(back->uValueCalc(), w.uValueCalc(), 1e-12);

    // Defaults of missing keys, lower-case shutter ids, unknown frames.
    QStringList lines{QStringLiteral("winFrame = nope"),
                      QStringLiteral("LCAShutter = ") +
                          LCAShutterGUIDs[TLCAShutter::lcaShutterAustellStorenMotor].toLower(),
                      QStringLiteral("END")};
    TPirdFileReader in(lines);
    TPirdWindow r(nullptr);
    // No BEGIN line precedes these keys, so the block is read straight away up to its END.
    r.ReadFromProjectFile(in);
    EXPECT_EQ(r.WinFrame, FrmWoodMetal);
    EXPECT_EQ(r.LCAShutter, TLCAShutter::lcaShutterAustellStorenMotor);
    // A missing scale key reads as 0, not as the 5 a new window starts with. The share is then 0
    // and the spacer length 1.5 m per m², here on an area of 1.
    EXPECT_EQ(r.RatioFrameBar, 0);
    EXPECT_DOUBLE_EQ(r.ratFrameCalc(), 0);
    EXPECT_DOUBLE_EQ(r.interLengthCalc(), 1.5);
    EXPECT_EQ(r.ParentZone, -1);
    EXPECT_TRUE(r.LifespanAuto);
    EXPECT_EQ(r.Lifespan, 30);
}

TEST(PirdWindow, Copy)
{
    TPirdWindow w(nullptr);
    MakeFixture(w);
    w.SetIdxList(4);
    std::unique_ptr<TPirdWindow> c(TPirdWindow::CreateCopyOf(w));
    // A copy is a window of its own: it gets a new identifier and its list index starts at 0
    // instead of 4, while the entered values are carried over.
    EXPECT_NE(c->GUId(), w.GUId());
    EXPECT_EQ(c->IdxList(), 0);
    EXPECT_DOUBLE_EQ(c->Area, 1.5);
    EXPECT_TRUE(c->WinGlazingCheck);
}

TEST(PirdWindowLCA, LayoutByDataVersion)
{
    using V = TLCADataVersion;
    // Depending on the data, a window is recorded as one complete product, as two sections, or as
    // three. FillLCA is checked against these counts further down.
    EXPECT_EQ(WindowLCASectionCount(V::datLux2016), 1);
    for (V v : {V::datKBOB2016, V::datKBOB2022, V::datKBOB2022v5, V::datKBOB2022v62})
        EXPECT_EQ(WindowLCASectionCount(v), 3) << int(v);
    for (V v : {V::datKBOB2011, V::datKBOB2012, V::datKBOB2014, V::datOko2016})
        EXPECT_EQ(WindowLCASectionCount(v), 2) << int(v);
}

TEST(PirdWindowLCA, FrameDatasetsAndLuxembourgOverride)
{
    using V = TLCADataVersion;
    const QString metalOko = QStringLiteral("{32DB8432-578E-4055-858F-D2FD3F23A3BB}");
    // With the first argument false the frame type decides, so the wood material passed along has
    // no effect on a metal frame.
    EXPECT_EQ(WindowFrameDataset(false, typMen_wood, 0, FrmMetal3, V::datOko2016, TLCANorm::cnMinergieEco),
              metalOko);
    // With true the given material decides and leads to another dataset, although the frame type
    // is the same metal one.
    EXPECT_EQ(WindowFrameDataset(true, typMen_MET, 1.9, FrmMetal3, V::datOko2016, TLCANorm::cnMinergieEco),
              QStringLiteral("{9068273E-0099-4F30-B1F2-AC098B21D77F}"));
    // Luxembourg norm, user metal frame above 1.4 on two-section data.
    EXPECT_EQ(WindowFrameDataset(true, typMen_MET, 1.5, FrmWoodMetal, V::datKBOB2014, TLCANorm::cnLux),
              metalOko);
    // The limit is strict: 1.5 takes the other metal dataset, while exactly 1.4 keeps the usual
    // one.
    EXPECT_EQ(WindowFrameDataset(true, typMen_MET, 1.4, FrmWoodMetal, V::datKBOB2014, TLCANorm::cnLux),
              QStringLiteral("{9F6858EE-648D-43AA-A72E-46D8A0B25E11}"));
    // Not in the complete-window layout.
    EXPECT_EQ(WindowFrameDataset(true, typMen_MET, 1.5, FrmWoodMetal, V::datLux2016, TLCANorm::cnLux),
              QStringLiteral("{4C589A32-F5E1-4F9A-AB5F-D7B050691951}"));
    // Codes that start at a later version.
    EXPECT_EQ(WindowFrameDatasetByMaterial(typMen_wood_SaphirIntegral, V::datKBOB2016),
              QStringLiteral("{E65D5066-3C25-440A-A67B-44AACF067AD5}"));
    EXPECT_EQ(WindowFrameDatasetByMaterial(typMen_wood_SaphirIntegral, V::datKBOB2022v3),
              QStringLiteral("{7FC677AB-2FC6-41F9-A1A0-7524D56EA307}"));
    // Data older than the first version knowing this code fall back to the general metal dataset,
    // the one checked above for a U of 1.4.
    EXPECT_EQ(WindowFrameDatasetByMaterial(typMen_ALU_Wicline75Evo, V::datKBOB2014),
              QStringLiteral("{9F6858EE-648D-43AA-A72E-46D8A0B25E11}"));
    EXPECT_EQ(WindowFrameDatasetByMaterial(typMen_ALU_Wicline75Evo, V::datKBOB2016),
              QStringLiteral("{A4A06F21-D291-4225-99D1-EAEAAD11A2A3}"));
}

TEST(PirdWindowLCA, PanesAndUClasses)
{
    // Halves go to the even neighbour, so 2.5 gives 2 panes and 3.5 gives 4. Rounding halves up
    // would count three panes for 2.5 and pick another dataset.
    EXPECT_EQ(WindowPaneCount(2.5), 2);
    EXPECT_EQ(WindowPaneCount(3.5), 4);
    EXPECT_EQ(WindowPaneCount(1.4), 1);

    using V = TLCADataVersion;
    const TWindowGlazingDataset four = WindowGlazingByPanes(4, false, V::datKBOB2022);
    EXPECT_EQ(four.guid, QStringLiteral("{43101D99-1D7B-4082-B62D-BF509227B57E}"));
    EXPECT_DOUBLE_EQ(four.thickness, 0.012);
    // The second argument asks for safety glass; the normal glass of class 3 gets this same
    // dataset on older data, as checked below.
    EXPECT_EQ(WindowGlazingByPanes(2, true, V::datKBOB2011).guid,
              QStringLiteral("{7D185B01-5484-4A8B-A8F5-73CB990EE890}"));
    EXPECT_DOUBLE_EQ(WindowGlazingByPanes(1, false, V::datKBOB2011).thickness, 0.006);

    struct Case {
        double u;
        int cls;
    };
    // Lower U values mean higher classes. A U of exactly 3.5 still belongs to class 1, and 3.49 is
    // already class 2; likewise 0.7 is class 4 and 0.65 class 5.
    for (const Case &c :
         {Case{3.5, 1}, Case{3.49, 2}, Case{1.7, 2}, Case{1.2, 3}, Case{1.0, 3}, Case{0.7, 4}, Case{0.65, 5}})
        EXPECT_EQ(WindowUClass(c.u), c.cls) << c.u;

    // Class 3, normal glass: safety dataset before KBOB 2016, the double glazing after.
    EXPECT_EQ(WindowGlazingByUClass(3, false, V::datKBOB2014).guid,
              QStringLiteral("{7D185B01-5484-4A8B-A8F5-73CB990EE890}"));
    EXPECT_EQ(WindowGlazingByUClass(3, false, V::datKBOB2016).guid,
              QStringLiteral("{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}"));
    EXPECT_EQ(WindowGlazingByUClass(5, false, V::datOko2016).guid,
              QStringLiteral("{FA9F6670-3170-4597-92AB-A2FDEC7F1451}"));
}

TEST(PirdWindowLCA, RecordLayouts)
{
    FakeProjectHost host;
    TPirdProject project;
    // The window is attached to this project, and the host must name the same one, so that both
    // ways of reaching the calculation options agree.
    host.project = &project;
    project.Mode = TPirdMode::modECO;
    project.Content = TPirdContent::contElems;
    project.ProjectType = TPirdProjectType::prjRenov;

    TPirdWindow w(&project);
    MakeFixture(w);
    w.NbObjects = 10;
    w.Renovated = false;
    // Rounded half to even as in WindowPaneCount, which selects the two-pane glazing checked
    // below.
    w.GlzNb = 2.5; // two panes
    TLCAElement el;

    project.LCACalcOpts.dataVersion = TLCADataVersion::datLux2016;
    w.FillLCA(el);
    ASSERT_EQ(el.sections.size(), 1);
    EXPECT_DOUBLE_EQ(el.sections[0].input.areaPercent, 1);
    EXPECT_EQ(el.sections[0].materials[0].input.name, QStringLiteral("Fenêtre complète"));
    // The record describes one window although ten are entered, so whoever uses it has to apply
    // the number separately.
    EXPECT_EQ(el.input.nb, 1);
    EXPECT_EQ(el.input.typ, TLCAElementType::LCAWindow);
    EXPECT_FALSE(el.sections[0].materials[0].input.renovated);

    project.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    // The element is filled again without being emptied. The count goes from 1 to 3 and later to
    // 2, so FillLCA replaces the sections instead of adding to them.
    w.FillLCA(el);
    ASSERT_EQ(el.sections.size(), 3);
    EXPECT_TRUE(el.sections[2].materials[0].input.guid.isNull());
    // The shares are not meant to add up to 1 over the three sections: frame and glazing split the
    // window, 0.25 + 0.75, while the third one covers the full area again.
    EXPECT_DOUBLE_EQ(el.sections[2].input.areaPercent, 1);
    EXPECT_DOUBLE_EQ(el.sections[0].input.areaPercent, 0.25);
    EXPECT_DOUBLE_EQ(el.sections[1].input.areaPercent, 0.75);
    // The material ids derive from the window's identifier with a suffix per part, which lets a
    // result be traced back to its part.
    EXPECT_EQ(el.sections[0].materials[0].id, w.GUId() + QStringLiteral("_frm"));
    EXPECT_EQ(el.sections[1].materials[0].id, w.GUId() + QStringLiteral("_glz"));
    EXPECT_EQ(el.sections[1].materials[0].input.guid,
              TGUID(QStringLiteral("{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}")));
    EXPECT_DOUBLE_EQ(el.sections[1].materials[0].input.thickness, 0.01);

    project.ProjectType = TPirdProjectType::prjNew;
    project.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2014;
    w.FillLCA(el);
    EXPECT_EQ(el.sections.size(), 2);
    // In a new building the parts count as renewed even though the window's own flag is still
    // false; in the renovation above that flag decided.
    EXPECT_TRUE(el.sections[0].materials[0].input.renovated);
}

TEST(PirdWindowLCA, DirectLCAGlazingNeedsADatasetOfTheReferenceData)
{
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    project.Mode = TPirdMode::modECO;
    project.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    project.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;

    TPirdWindow w(&project);
    w.WinGlazingCheck = true;
    w.isLCAGlazing = true;
    // The identifier is written without braces here, yet it finds the dataset and appears with
    // braces in the message further down.
    w.LCAGlazing = QStringLiteral("11111111-0000-0000-0000-000000000003"); // EPS of the small data set
    QString msg;

    // The data set is written to a temporary folder that is deleted with this object, so the test
    // leaves nothing on disk.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString lca = tmp.filePath(QStringLiteral("LCA"));
    const QString user = tmp.filePath(QStringLiteral("user"));
    QDir().mkpath(user);
    // The window's frame, and the dataset a window without shutter names.
    LCACalcTest::WriteDataSet(lca, false, {},
                              {{QStringLiteral("{5D3F1239-2A50-4539-8DEF-341218D0F70A}"),
                                "1",
                                "12",
                                "0",
                                "Bois-métal",
                                {"12.001", "100", "10", "110", "0", "0", "0", "8", "1", "9"}},
                               {QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
                                "1",
                                "12",
                                "0",
                                "Aucun store",
                                {"", "0", "0", "0", "0", "0", "0", "0", "0", "0"}}});
    // The pass phrase is set first, then the paths, and only then is the connection opened on the
    // files just written.
    TdmLCA dm;
    dm.SetPassPhrase(LCATest::kPhrase);
    dm.Init(lca + QStringLiteral("/"), tmp.filePath(QStringLiteral("predim")) + QStringLiteral("/"));
    ASSERT_TRUE(dm.Connect(lca, TLCANorm::cnMinergieEco, project.LCACalcOpts, user, 0));
    host.lcaData = &dm;
    // The engine's reference data: the window's parts are asked of them.
    dmLCA = &dm;
    // Clears the global pointer on every way out, including an early return from a failed ASSERT.
    // Being declared after dm, it is destroyed first, so the pointer does not outlive the data.
    struct TUninstall {
        ~TUninstall() { dmLCA = nullptr; }
    } uninstall;

    EXPECT_TRUE(w.IsReadyForCalculus(msg)) << qPrintable(msg);
    TLCAElement el;
    w.FillLCA(el);
    ASSERT_EQ(el.sections.size(), 3);
    // The name was not entered in the window; it comes from the dataset found under the given
    // identifier.
    EXPECT_EQ(el.sections[1].materials[0].input.name, QStringLiteral("EPS"));
    EXPECT_EQ(el.sections[1].materials[0].input.guid, TGUID(LCACalcTest::kEPS));
    FreeLCAElement(el);

    // A dataset the data do not know: the window is not computed, its
    // record marked with the dataset named; the window's own reasons come
    // first. Each edit reports itself, as the window page does.
    w.LCAGlazing = QStringLiteral("11111111-0000-0000-0000-0000000000FF");
    // The window was found ready just before. Reporting the edit is what makes the next check look
    // at the new dataset instead of relying on the earlier answer.
    w.SetModified();
    const QString unknown = QStringLiteral("Les données LCA choisies ne connaissent pas le vitrage LCA de la "
                                           "fenêtre (\"{11111111-0000-0000-0000-0000000000FF}\")");
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    // Messages are HTML, so the quotation marks around the identifier arrive escaped.
    EXPECT_EQ(msg, unknown.toHtmlEscaped());
    w.FillLCA(el);
    EXPECT_TRUE(el.input.noImpactData);
    EXPECT_EQ(el.input.notComputed, TLCANotComputed::lncUnknownDataset);
    // A window that cannot be computed leaves a marked record without sections, so its impact is
    // reported as unknown and not as zero.
    EXPECT_TRUE(el.sections.isEmpty());
    FreeLCAElement(el);
    w.Area = 0;
    w.SetModified();
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    // The dataset is still unknown here, but the area is the one reason reported: the dataset is
    // asked for once the window itself is in order.
    EXPECT_EQ(msg, QStringLiteral("La surface doit être supérieure à 0"));

    // Without LCA the dataset is not asked for; with both calculations the
    // message says which one the dataset stops.
    w.Area = 1;
    project.Mode = TPirdMode::modPHB;
    w.SetModified();
    EXPECT_TRUE(w.IsReadyForCalculus(msg)) << qPrintable(msg);
    project.Mode = TPirdMode::modPHBECO;
    // Reporting the change on the project is enough for the window to be checked again; the window
    // itself is not told.
    project.SetModified();
    EXPECT_FALSE(w.IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral("Ecobilan : ") + unknown.toHtmlEscaped());
}
