// The LCA codes editor over the packed sample folder: the link shown per
// version, the codes it returns, the Ieco12 type, the calculator button, the
// link picker's tree and the heights of its groups.

#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "common/widgets/NumericEdit.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "ui/materials/LCACodesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

using V = TLCADataVersion;

const QString kLean = QStringLiteral("{67100E1C-51FF-7763-42D3-59E2B42E6537}"); // in 2016 and 2022 v6.2
const QString kGone = QStringLiteral("{ABCDEF01-2345-6789-ABCD-EF0123456789}"); // in no version

// Gives each test its own packed sample folder, a data module connected to it and the environment
// handed to the forms. Members are destroyed in reverse order, so dm is gone before tmp removes
// the folder it was connected to.
class LCACodesFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that could not be created or a module that did not connect.
        ASSERT_TRUE(tmp.isValid());
        LCATest::PackAppFolder(AppDataPath(), tmp.path());
        env.lcaFolder = tmp.filePath("LCA") + "/";
        env.predimFolder = tmp.filePath("predim") + "/";
        env.isLCA = true;
        env.projectVersion = V::datKBOB2022v62;
        dm.Init(env.lcaFolder, env.predimFolder);
        TLCACalcOptions o;
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = V::datKBOB2022v62;
        env.calcOptions = o;
        ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), TLCANorm::cnMinergieEco, o, QString(), 0));
        // Set only once the connection has succeeded. The global points into the fixture, so
        // TearDown has to clear it before the fixture is destroyed. Forms held by a test body are
        // already gone by then.
        dmLCA = &dm;
    }
    void TearDown() override { dmLCA = nullptr; }
    // Builds the form on env as it stands at the time of the call, so a test that changes env must
    // do so before calling Open. The form has no parent and belongs to the returned pointer.
    std::unique_ptr<TfmLCACodes> Open(const TLCADataVersionLCACode &codes, const QString &ieco12 = {},
                                      const QStringList &manuf = {})
    {
        auto form = std::make_unique<TfmLCACodes>(nullptr, env);
        form->Prepare(codes, ieco12, manuf);
        return form;
    }

    QTemporaryDir tmp;
    TdmLCA dm;
    TLCACodesEnvironment env;
};

} // namespace

TEST_F(LCACodesFormTest, LinkDisplayTable)
{
    // Three versions get a code of their own and the others stay empty. An empty code means "same
    // as the previous version" where a previous one exists, whereas "-" states that there is no
    // link.
    TLCADataVersionLCACode codes;
    codes[V::datKBOB2014] = kGone;
    codes[V::datKBOB2016] = kLean;
    codes[V::datKBOB2022v4] = "-";
    auto form = Open(codes);
    const QString lean = QString::fromUtf8("Béton maigre");
    const QString gone = QString::fromUtf8("Matériau n'existant plus!");
    // The rows run from the newest version to the oldest. A checked box shows a link found further
    // down: 2022v62 has no code, passes over the "-" of v4 and ends at the link of 2016. For 2012
    // the search finds nothing and the text says so.
    const struct {
        V version;
        bool boxShown;
        bool checked;
        QString text;
    } rows[] = {
        {V::datKBOB2022v62, true, true, lean}, // 2016's link, past the unlinked v4
        {V::datKBOB2022v5, true, true, gone},  // a version the sample set lacks
        {V::datKBOB2022v4, true, false, "Aucun lien!"},
        {V::datKBOB2022, true, true, lean},
        {V::datKBOB2016, true, false, lean},
        {V::datKBOB2014, true, false, ""}, // its own link, which no list holds
        {V::datKBOB2012, true, true, QString::fromUtf8("Lien précédent non défini!")},
        {V::datKBOB2011, false, false, "Aucun lien!"},
        {V::datOko2016, false, false, "Aucun lien!"},
        {V::datLux2016, false, false, "Aucun lien!"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(Ord(r.version));
        EXPECT_EQ(TfmLCACodes::HasPreviousVersion(r.version), r.boxShown);
        EXPECT_EQ(form->IdenticalBox(r.version)->isChecked(), r.checked);
        EXPECT_EQ(form->LinkText(r.version), r.text);
        // Editing is open exactly where the version does not follow its predecessor, which
        // includes the versions that have no box.
        EXPECT_EQ(form->EditButton(r.version)->isEnabled(), !r.checked);
    }
    // The sample set holds five versions; the others have empty lists.
    EXPECT_GT(form->EntryCount(V::datKBOB2022v62), 10);
    EXPECT_GT(form->EntryCount(V::datOko2016), 0);
    EXPECT_GT(form->EntryCount(V::datLux2016), 0);
    EXPECT_EQ(form->EntryCount(V::datKBOB2011), 0);
    EXPECT_EQ(form->EntryCount(V::datKBOB2022v5), 0);
}

TEST_F(LCACodesFormTest, OkNormalisesCancelChangesNothing)
{
    TLCADataVersionLCACode codes;
    codes[V::datKBOB2016] = kLean;
    const TLCADataVersionLCACode original = codes;
    QString ieco12 = "nonsense";
    QStringList manuf = {"GWP=0.5"};
    {
        // This form is changed but never confirmed, so Return must leave its three arguments as
        // they were, even the unknown Ieco12 text. Copies are passed so that the originals stay
        // usable for the second form.
        auto form = Open(codes, ieco12, manuf);
        EXPECT_FALSE(form->Ieco12Box()->isChecked());
        form->SetIdentical(V::datKBOB2022v62, false); // unchecked, no code
        form->Unlink(V::datKBOB2014);
        // Cancel: nothing returned.
        TLCADataVersionLCACode c = codes;
        QString i = ieco12;
        QStringList m = manuf;
        form->Return(c, i, m);
        EXPECT_EQ(c, original);
        EXPECT_EQ(i, "nonsense");
    }
    auto form = Open(codes, ieco12, manuf);
    form->SetIdentical(V::datKBOB2022v62, false);
    // The box is cleared before the link is removed, so 2014 stands on its own and comes back as
    // "-" rather than as an empty code.
    form->SetIdentical(V::datKBOB2014, false);
    form->Unlink(V::datKBOB2014);
    form->Confirm();
    // Return writes into its arguments, and does so here because Confirm came first. Called the
    // other way round, it would behave like the cancelled form above.
    form->Return(codes, ieco12, manuf);
    // Clearing the box without choosing an entry is stored as an explicit "-". An empty code would
    // read as "same as before" the next time the form is opened.
    EXPECT_EQ(codes[V::datKBOB2022v62], "-"); // unchecked without a code
    EXPECT_EQ(codes[V::datKBOB2022v6], "");   // still the same as before
    EXPECT_EQ(codes[V::datKBOB2016], kLean);
    EXPECT_EQ(codes[V::datKBOB2014], "-");
    EXPECT_EQ(codes[V::datKBOB2011], ""); // no box: kept
    EXPECT_EQ(codes[V::datOko2016], "");
    EXPECT_EQ(codes[V::datLux2016], "");
    EXPECT_EQ(ieco12, ""); // unknown type: empty
    EXPECT_EQ(manuf, QStringList{"GWP=0.5"});
}

TEST_F(LCACodesFormTest, Ieco12Choice)
{
    // The position in the GUID table is also the row in the list: GUID 8 selects "PSE 040", and
    // choosing row 9 returns GUID 9. Inserting an entry in one without the other would shift the
    // stored types.
    const QString guid = TfmLCACodes::Ieco12Guids()[8];
    auto form = Open({}, guid);
    EXPECT_TRUE(form->Ieco12Box()->isChecked());
    EXPECT_EQ(form->Ieco12List()->currentText(), "PSE 040");
    form->Ieco12List()->setCurrentIndex(9);
    form->Confirm();
    TLCADataVersionLCACode c;
    QString i;
    QStringList m;
    form->Return(c, i, m);
    EXPECT_EQ(i, TfmLCACodes::Ieco12Guids()[9]);
}

TEST_F(LCACodesFormTest, CalculatorButtonEnabling)
{
    // Two conditions must hold together: LCA is on and the project version is 2022 v6 or v6.2. The
    // last row has a fitting version but fails on the first condition.
    const struct {
        bool isLCA;
        V version;
        bool enabled;
    } rows[] = {
        {true, V::datKBOB2022v62, true}, {true, V::datKBOB2022v6, true},    {true, V::datKBOB2016, false},
        {true, V::datKBOB2022v5, false}, {false, V::datKBOB2022v62, false},
    };
    for (const auto &r : rows) {
        env.isLCA = r.isLCA;
        env.projectVersion = r.version;
        EXPECT_EQ(Open({})->CalculatorButton()->isEnabled(), r.enabled) << Ord(r.version);
    }
}

TEST_F(LCACodesFormTest, CalculatorFillsSwissRowsPerKgInMJ)
{
    const QStringList manuf = {"nre=1", "GWP=2", "UBP=3", "Ienv=4"};
    auto form = Open({}, {}, manuf);
    // The argument picks the group: false names the three Swiss rows, true the single Luxembourg
    // one. The calculator fills the first group only, so Ienv serves as the row that must keep its
    // value.
    EXPECT_EQ(form->ValueRowNames(false).size(), 3);
    EXPECT_EQ(form->ValueRowNames(true), QStringList{"Ienv"});
    EXPECT_FALSE(form->LuxValues()->isHidden());
    EXPECT_FALSE(form->SwissValues()->isHidden());

    TLCAEntry e;
    e.id = "none";
    // The quantity is the density here. The results are expected per kg, so 2000 must not show in
    // them: GWP stays 0.1 and UBP stays 100, while CEDnre goes from kWh to MJ, 0.5 * 3.6 = 1.8.
    e.quantity = 2000;
    e.forDensity = true;
    e.kbob_data.CEDnre = 0.5; // kWh per kg
    e.kbob_data.GWP = 0.1;
    e.kbob_data.UBP = 100;
    // Stands in for the user's choice in the calculator: it fills the inventory, and true means
    // accepted. The entry is captured by reference, so e has to live until the calculator has run.
    form->SelectConcrete = [&](TLCAInventory &inv) {
        inv.Init();
        inv.AddEntry(e);
        return true;
    };
    form->RunConcreteCalculator();
    EXPECT_DOUBLE_EQ(form->ValueOf("nre"), 0.5 * 3.6);
    EXPECT_DOUBLE_EQ(form->ValueOf("GWP"), 0.1);
    EXPECT_DOUBLE_EQ(form->ValueOf("UBP"), 100);
    EXPECT_DOUBLE_EQ(form->ValueOf("Ienv"), 4); // Luxembourg rows untouched

    // Density 0: nothing written, never inf or NaN.
    e.quantity = 0;
    form->SelectConcrete = [&](TLCAInventory &inv) {
        inv.Init();
        inv.AddEntry(e);
        return true;
    };
    form->RunConcreteCalculator();
    // Still the value from the first run, which shows that a density of 0 leaves the row alone
    // instead of clearing it.
    EXPECT_DOUBLE_EQ(form->ValueOf("GWP"), 0.1);
    // Cancelled: nothing either.
    form->SelectConcrete = [](TLCAInventory &) { return false; };
    form->RunConcreteCalculator();
    EXPECT_DOUBLE_EQ(form->ValueOf("UBP"), 100);
}

TEST_F(LCACodesFormTest, PickerTree)
{
    TLCADataVersionLCACode codes;
    codes[V::datKBOB2022v62] = kLean;
    auto form = Open(codes);
    form->OpenPicker(V::datKBOB2022v62);
    QTreeWidget *tree = form->Tree();
    // Fatal because the next check reads item 0 directly.
    ASSERT_GT(tree->topLevelItemCount(), 3);
    // One-character KBOB ids take three blanks.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("0   Béton"));
    int entries = 0;
    bool obsoleteNode = false;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        // A top node carries its group id under UserRole + 1. The flag is raised if the node "99"
        // is present without children.
        obsoleteNode |= top->data(0, Qt::UserRole + 1).toString() == "99" && top->childCount() == 0;
        // A std::function, because the lambda has to call itself by name. It counts the children
        // that hold a code under UserRole + 2, so group nodes are walked through but not counted.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *it) {
            for (int c = 0; c < it->childCount(); ++c) {
                if (it->child(c)->data(0, Qt::UserRole + 2).isValid())
                    ++entries;
                walk(it->child(c));
            }
        };
        walk(top);
    }
    EXPECT_FALSE(obsoleteNode); // never an empty obsolete node
    EXPECT_GT(entries, 10);
    // The tree may show fewer entries than the version's list holds, but never more.
    EXPECT_LE(entries, form->EntryCount(V::datKBOB2022v62));
    // The current link is selected; taking another entry changes the code.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("Béton maigre (00.001)"));
    // itemBelow gives the next visible item, which may be null at the end of the tree. PickerOk is
    // then expected to store the code kept under that item's UserRole + 2.
    QTreeWidgetItem *next = tree->itemBelow(tree->currentItem());
    ASSERT_NE(next, nullptr);
    tree->setCurrentItem(next);
    form->PickerOk();
    EXPECT_EQ(form->Codes()[V::datKBOB2022v62], next->data(0, Qt::UserRole + 2).toString());
}

// A row is 29 pixels at 96 dpi; at 144 dpi 29 * 1.5 = 43.5 becomes 44. The cap works on the scaled
// row: 7 * 29 + 20 = 223, and 7 * 44 + 30 = 338.
TEST(LCACodesLayout, GroupHeightsAt96And144Dpi)
{
    EXPECT_EQ(TfmLCACodes::RowHeight(96), 29);
    EXPECT_EQ(TfmLCACodes::RowHeight(144), 44);
    EXPECT_EQ(TfmLCACodes::DatabaseGroupHeight(10, 96, false), 223); // capped at 7 rows + 20
    EXPECT_EQ(TfmLCACodes::DatabaseGroupHeight(1, 96, false), 59);
    // The flag adds 20 pixels to the 59 of the same group without it.
    EXPECT_EQ(TfmLCACodes::DatabaseGroupHeight(1, 96, true), 79);
    EXPECT_EQ(TfmLCACodes::DatabaseGroupHeight(10, 144, false), 338);
    EXPECT_EQ(TfmLCACodes::DatabaseGroupHeight(1, 144, true), 119);
    // Four rows plus a margin: 4 * 29 + 15 = 131 at 96 dpi, and 4 * 44 + 22 = 198 at 144.
    EXPECT_EQ(TfmLCACodes::ValueGroupHeight(4, 96), 131);
    EXPECT_EQ(TfmLCACodes::ValueGroupHeight(4, 144), 198);
}

TEST_F(LCACodesFormTest, ValueRowsShowWhatTheMaterialKeeps)
{
    // More decimals than the indicators show: the rows show them all, and OK
    // gives the lines back as they came.
    const QStringList manuf = {"NRE=1.36", "GWP=0.137", "UBP=1200"};
    auto form = Open({}, {}, manuf);
    // The decimals are those in the material's own line. The row shows the larger of this number
    // and the indicator's digits, so 0.137 keeps its third decimal even if the indicator uses
    // fewer.
    const struct {
        const char *abr;
        double value;
        int decimals;
    } rows[] = {{"NRE", 1.36, 2}, {"GWP", 0.137, 3}, {"UBP", 1200, 0}};
    QLocale locale;
    // Without this, 1200 could be formatted with a group separator and would not match the text of
    // the edit field.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (const auto &r : rows) {
        // The rows are found by object name, built from the prefix and the abbreviation in the
        // spelling of the material's line.
        auto *edit = form->findChild<TNumericEdit *>(QStringLiteral("enManufValue_") + QLatin1String(r.abr));
        ASSERT_NE(edit, nullptr) << r.abr;
        const int indicator = dm.GetIndicatorDigitsFromAbr(QLatin1String(r.abr));
        EXPECT_EQ(edit->text(), locale.toString(r.value, 'f', std::max(indicator, r.decimals))) << r.abr;
        EXPECT_DOUBLE_EQ(form->ValueOf(QLatin1String(r.abr)), r.value) << r.abr;
    }
    form->Confirm();
    TLCADataVersionLCACode codes;
    QString ieco12;
    QStringList back;
    form->Return(codes, ieco12, back);
    // Compares the lines as text, so the spelling of the names, their order and the number format
    // must all survive the trip through the edit fields.
    EXPECT_EQ(back, manuf);
}
