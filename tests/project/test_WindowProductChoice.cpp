// A window takes the values of a producer's product only once the product
// is chosen completely, among the products of the catalogue; until then the
// values typed by hand stay, and they come back when the window is no
// product any more.

#include "project/PirdWindow.h"

#include "materials/WindowsDB.h"
#include "support/FakeProjectHost.h"
#include "support/TestSupport.h"
#include "support/WinDBUserFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

// The catalogue's product W1 (producer G2, group GR1, spacer S1, frame F1)
// chosen completely.
void ChooseProduct(TPirdWindow &w)
{
    w.IsWinDBProduct = true;
    w.WinDBProducer = QStringLiteral("G2");
    w.WinDBGroupProd = QStringLiteral("GR1");
    w.WinDBWinSpaceBar = QStringLiteral("S1");
    w.WinDBShape = 1;
    w.WinDBFrame = QStringLiteral("F1");
    w.Shd_WinWidth = 1.2;
    w.Shd_WinHeight = 1.5;
}

// What a windows-database product may overwrite, with the U value.
struct TCalcValues {
    double Area, UFrame, RatioFrame, InterLength, InterPSI, U;
    bool WinGlazingCheck, WinFrameCheck, RatioFrameCheck, InterLengthCheck;
    int DimType, Menuiserie;
    const TGlazing *WinGlazing;

    static TCalcValues Of(TPirdWindow &w)
    {
        return {w.Area,         w.UFrame,          w.RatioFrame,    w.InterLength,     w.InterPSI,
                w.uValueCalc(), w.WinGlazingCheck, w.WinFrameCheck, w.RatioFrameCheck, w.InterLengthCheck,
                w.DimType,      int(w.Menuiserie), w.WinGlazing};
    }
    bool operator==(const TCalcValues &) const = default;
};

void PrintTo(const TCalcValues &v, std::ostream *os)
{
    *os << "area " << v.Area << ", U " << v.U << ", frame U " << v.UFrame << ", frame check "
        << v.WinFrameCheck << ", glazing check " << v.WinGlazingCheck;
}

// The small catalogue of the tests as the program's windows database.
class WindowProductChoice : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(FUser.isValid());
        FUserFolder = std::make_unique<TScopedWinDBUserFolder>(FUser.path());
        FDB = std::make_unique<TWinDBList>(TestDataPath(QStringLiteral("windb")), FUser.path(), nullptr);
        ASSERT_TRUE(FDB->LoadFromWDBFile(TestDataPath(QStringLiteral("windb/testprod.WDB")), nullptr));
        SetAppWinDBList(FDB.get());
    }
    void TearDown() override
    {
        SetAppWinDBList(nullptr);
        FUserFolder.reset();
    }

    FakeProjectHost FHost;
    QTemporaryDir FUser;
    std::unique_ptr<TScopedWinDBUserFolder> FUserFolder;
    std::unique_ptr<TWinDBList> FDB;
};

} // namespace

TEST_F(WindowProductChoice, AWindowKeepsItsValuesUntilAProductOfTheCatalogueIsChosen)
{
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
        // Ids that name no product of the producer: left from another
        // producer, or from a catalogue that changed since.
        {"a producer the catalogue lacks", [](TPirdWindow &w) { w.WinDBProducer = QStringLiteral("G9"); }},
        {"a group of another producer", [](TPirdWindow &w) { w.WinDBGroupProd = QStringLiteral("GR9"); }},
        {"a spacer of another producer", [](TPirdWindow &w) { w.WinDBWinSpaceBar = QStringLiteral("S9"); }},
        {"a frame of another producer", [](TPirdWindow &w) { w.WinDBFrame = QStringLiteral("F9"); }},
        // F0 and GR2 are the producer's, but no product of GR2 has F0.
        {"a frame no product of the group has",
         [](TPirdWindow &w) {
             w.WinDBGroupProd = QStringLiteral("GR2");
             w.WinDBFrame = QStringLiteral("F0");
         }},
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

    // Chosen: the outer sizes give the area whatever it held, the product
    // the frame, share and glass edge.
    TPirdWindow w(nullptr);
    TypeByHand(w);
    ChooseProduct(w);
    w.DimType = 1;
    EXPECT_TRUE(w.WinDBProductChosen());
    w.UpdateFromWinDB();
    EXPECT_NEAR(w.Area, 1.8, 1e-12);
    EXPECT_EQ(w.DimType, 0);
    EXPECT_FALSE(w.WinGlazingCheck);
    EXPECT_TRUE(w.WinFrameCheck);
    EXPECT_TRUE(w.RatioFrameCheck);
    EXPECT_TRUE(w.InterLengthCheck);
}

TEST_F(WindowProductChoice, UntickingGivesBackTheWindowAsTyped)
{
    TPirdWindow w(nullptr);
    TypeByHand(w);
    const TCalcValues typed = TCalcValues::Of(w);

    // A product chosen and taken, then the switch undone.
    w.SetWinDBProduct(true);
    ASSERT_TRUE(w.IsWinDBProduct);
    ChooseProduct(w);
    w.UpdateFromWinDB();
    ASSERT_NEAR(w.Area, 1.8, 1e-12);
    w.SetWinDBProduct(false);
    EXPECT_FALSE(w.IsWinDBProduct);
    EXPECT_EQ(TCalcValues::Of(w), typed);

    // On and off again after that, and a copy made while it is a product.
    w.SetWinDBProduct(true);
    w.UpdateFromWinDB();
    ASSERT_NEAR(w.Area, 1.8, 1e-12);
    std::unique_ptr<TPirdWindow> copy(TPirdWindow::CreateCopyOf(w));
    w.SetWinDBProduct(false);
    EXPECT_EQ(TCalcValues::Of(w), typed);
    copy->SetWinDBProduct(false);
    EXPECT_EQ(TCalcValues::Of(*copy), typed);

    // A window read as a product has no values typed by hand: it keeps the
    // product's.
    TPirdWindow read(nullptr);
    TypeByHand(read);
    read.SetWinDBProduct(true);
    ChooseProduct(read);
    TPirdFileWriter out;
    read.WriteToProjectFile(out, QString());
    QStringList lines = out.Lines();
    TPirdFileReader in(lines);
    in.ReadLine(); // BEGIN
    read.ReadFromProjectFile(in);
    read.UpdateFromWinDB();
    const TCalcValues product = TCalcValues::Of(read);
    read.SetWinDBProduct(false);
    EXPECT_EQ(TCalcValues::Of(read), product);
}
