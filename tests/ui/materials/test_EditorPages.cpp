// The construction editor's condensation page, LCA page and cost-element
// popups, its clipboard, the import from and save to the constructions
// database, and the IFC page.

#include "ui/materials/EditMaterials.h"

#include "ui/materials/EditMaterialsWidgets.h"

#include "EditorTestSupport.h"

#include "support/FakeMainFormHost.h"
#include "support/FakePageHost.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/ui/AppStorage.h"
#include "core/ui/UpperServices.h"

#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "materials/CalcOptions.h"
#include "materials/ConsString.h"
#include "materials/IfcUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBInformation.h"
#include "materials/MatDBRecords.h"
#include "materials/PirdClimate.h"
#include "meImpacts/dmECCCbat.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Env = TParentEnveloppeType;

// Monthly climate arrays, months 1..12.
class MonthlyClimate : public IPirdClimate
{
  public:
    // Thirteen slots let the month number index the array directly, so slot 0 stays unused. The
    // braces zero everything, and a month a test leaves unset reads as 0 degrees and 0 humidity.
    std::array<double, 13> te{}, ti{}, hre{}, hri{};
    int calls = 0;
    // No weather station is needed: the getters below ignore the TMeteo and options arguments and
    // look at the month alone, so a null station is enough here.
    TMeteo *GetDefaultMeteo() const override { return nullptr; }
    TMeteo *GetMeteoById(const QString &) const override { return nullptr; }
    QString MeteoId(const TMeteo *) const override { return {}; }
    QString DisplayNameWithCountry(const TMeteo *) const override { return {}; }
    QString HumReferenceText(const TMeteo *) const override { return {}; }
    void FillPirdOptions(TMeteo *, TPirdCalcOptions &) const override {}
    double GetPirdTe(const TMeteo *, const TPirdCalcOptions &, int m, bool) const override
    {
        return te[size_t(m)];
    }
    double GetPirdTi(const TMeteo *, const TPirdCalcOptions &, int m) const override { return ti[size_t(m)]; }
    double GetPirdHre(const TMeteo *, const TPirdCalcOptions &, int m) const override
    {
        return hre[size_t(m)];
    }
    double GetPirdHri(const TMeteo *, const TPirdCalcOptions &, int m) const override
    {
        return hri[size_t(m)];
    }

    // A cold winter from October to March, a warm summer.
    static MonthlyClimate Seasons(double winterTe)
    {
        MonthlyClimate c;
        for (int m = 1; m <= 12; ++m) {
            // The winter half-year is months 1 to 3 and 10 to 12, so October is the first cold
            // month after the summer. The tests that expect the monthly table to open with month
            // 10 depend on this split.
            const bool winter = m <= 3 || m >= 10;
            c.ti[size_t(m)] = 20;
            c.te[size_t(m)] = winter ? winterTe : 22;
            // Humidities are fractions between 0 and 1. The monthly table shows them as
            // percentages, so 0.6 here is read back as 60 there.
            c.hri[size_t(m)] = winter ? 0.6 : 0.5;
            c.hre[size_t(m)] = winter ? 0.85 : 0.6;
        }
        return c;
    }
    // Only January cold: what condenses then dries in the following months.
    static MonthlyClimate OneColdMonth()
    {
        // Passing 22 as the winter temperature makes the outside 22 degrees all year, while the
        // winter humidities from October to March stay. January is then overwritten with -10
        // degrees and 0.9 outside.
        MonthlyClimate c = Seasons(22);
        c.te[1] = -10;
        c.hri[1] = 0.6;
        c.hre[1] = 0.9;
        return c;
    }
    // Every month cold and damp.
    static MonthlyClimate AlwaysCold()
    {
        // No month offers a warm spell in which water could dry out, which is why the verdict test
        // expects glarisk_ko from this climate.
        MonthlyClimate c;
        for (int m = 1; m <= 12; ++m) {
            c.ti[size_t(m)] = 22;
            c.te[size_t(m)] = -10;
            c.hri[size_t(m)] = 0.7;
            c.hre[size_t(m)] = 0.9;
        }
        return c;
    }
};

// Stands in for the results pages and appends what the editor sends, in call order. Tests read the
// newest drawings from the end of the list, so drawings made while the editor opens do no harm.
class RecordingResults : public IResultsPages
{
  public:
    QList<TLCAMaterial> Shown;
    QList<QList<TChartEntry>> Drawn;
    void ShowLayerLCA(const TLCAMaterial &material) override { Shown << material; }
    void DrawChartEntries(const QList<QWidget *> &, const QList<TChartEntry> &entries,
                          const TChartEntriesParams &) override
    {
        // Just the series are kept. The target widgets and chart parameters are dropped, so a
        // drawing can be recognised by its position in the list alone.
        Drawn << entries;
    }
};

// Answers the editor's dialogs from queues that are used up front to back. A test has to refill
// the queue before each action that should get an answer, because an empty queue counts as
// cancelling.
class ScriptedChoices : public FakeEditorChoices
{
  public:
    QList<QString> Constructions; // empty text: cancelled
    int SelectCalls = 0;
    QList<QString> Inputs; // empty list: cancelled
    QStringList InputPrompts;
    std::vector<std::unique_ptr<TConstructionMaterialDB>> Added;
    QString SaveError;
    QString SaveFile;
    QString ProposedFile;

    bool SelectConstructionFromDB(QWidget *, const TPirdCalcOptions &, QString &construction) override
    {
        ++SelectCalls;
        // With nothing queued the caller's string stays untouched. A queued empty text is assigned
        // but still reported as cancelled by the return value below.
        if (Constructions.isEmpty())
            return false;
        construction = Constructions.takeFirst();
        return !construction.isEmpty();
    }
    void AddUserConstruction(std::unique_ptr<TConstructionMaterialDB> entry) override
    {
        // The entry is stored before the error is thrown, so a failed save still raises the size
        // of Added. The save test relies on this when it expects 2 entries after the failure.
        Added.push_back(std::move(entry));
        if (!SaveError.isEmpty())
            throw EAppError(SaveError);
    }
    bool InputText(QWidget *, const QString &, const QString &prompt, QString &value) override
    {
        // Records the prompt and the proposed value before the value is overwritten, also when the
        // dialog is then cancelled. A prompt "Nom de la construction" with the proposal "Mur nord"
        // gives "Nom de la construction|Mur nord".
        InputPrompts << prompt + QLatin1Char('|') + value;
        if (Inputs.isEmpty())
            return false;
        value = Inputs.takeFirst();
        return true;
    }
    bool ChooseSaveFile(QWidget *, const QString &, const QString &, QString &fileName) override
    {
        // fileName works in both directions: it arrives with the editor's proposal, which is kept
        // for checking, and leaves with the scripted path.
        ProposedFile = fileName;
        if (SaveFile.isEmpty())
            return false;
        fileName = SaveFile;
        return true;
    }
};

TPirdCalcOptions WallOptions()
{
    TPirdCalcOptions o;
    o.OwnerEnvType = Env::evtp_wall;
    o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    o.NormForCalc = TPirdNorm::pirdnorm_ISO;
    o.EnableCondensationCalc = true;
    return o;
}

// Shared fixture: materials, scripted dialogs, recorded drawings and the hosts an editor needs.
// The editor returned by Open keeps pointers to these members, so it must be destroyed before the
// fixture, which a local unique_ptr in the test body ensures.
class EditorPagesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.ResultsService = &results;
        // Plaster, insulation and a vapour-tight outer skin: water condenses
        // in front of the skin in winter.
        foil = m.list.add(QStringLiteral("FOIL-1"), 0.2, 1000, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0,
                          0.9, 2000);
        // A layer's thermal resistance is its thickness divided by its conductivity, so a material
        // with conductivity 0 has no finite resistance and makes its section impossible to
        // analyse.
        zeroLambda = m.list.add(QStringLiteral("ZERO-1"), 0, 1000);
    }

    std::unique_ptr<TfmEditMaterials> Open(const TMatSections &sections,
                                           const TPirdCalcOptions &opts = WallOptions(),
                                           const QString &name = QStringLiteral("Mur"))
    {
        TConstructionEditorServices s;
        s.Choices = &choices;
        s.Host = &host;
        s.Storage = &storage;
        s.Materials = &m.list;
        auto f = std::make_unique<TfmEditMaterials>(s);
        TConstructionEditInfo info;
        info.ConstructionName = name;
        // The editor gets a copy, so the caller's sections can be reused and compared after the
        // edit. The copy is cleared once Prepare has returned; from then on the tests read the
        // editor's own list through Sections().
        info.Sections = CopySections(sections);
        f->Prepare(QStringLiteral("Edit construction"), opts, info);
        ClearSections(info.Sections);
        f->resize(1000, 720);
        f->show();
        // The window has to be really on screen, because ShowCondensation waits for the page to
        // report isVisible(), which stays false as long as a parent window is hidden.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    TMatSection CondensingSection() const
    {
        // Layers run from inside to outside. Index 1 is therefore the wool, the layer most tests
        // select, and the skin at index 2 is where vapour is held back.
        return EditorMaterials::Section({EditorMaterials::Layer(m.plaster, 0.0125),
                                         EditorMaterials::Layer(m.wool, 0.2),
                                         EditorMaterials::Layer(foil, 0.01)});
    }
    // Brings the condensation page to the front, which is also what starts the analysis: the
    // calculation count goes from 0 to 1 on this step. A climate must be installed before the
    // call, since the analysis reads its monthly values.
    static void ShowCondensation(TfmEditMaterials &f)
    {
        // The tab is made visible first, so that the page can be brought to the front even if the
        // editor had hidden it.
        f.pcInfo->setTabVisible(f.pcInfo->indexOf(f.ts__CondensationAnalyse), true);
        f.pcInfo->setCurrentWidget(f.ts__CondensationAnalyse);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.ts__CondensationAnalyse->isVisible(); }, 5000));
    }
    // Returns the names in column order. The condensation tests compare that order as well as the
    // names, so the order of the fields is part of what is checked.
    static QStringList FieldNames(const TMemTable &t)
    {
        QStringList names;
        for (int i = 0; i < t.FieldCount(); ++i)
            names << t.Field(i)->FieldName();
        return names;
    }

    ScopedLocale locale;
    FakeMaterialAppCore core;
    // Members are built in the order they are declared and destroyed in reverse. The scoped host
    // refers to core, so core has to stay above it.
    TScopedHost<IAppTexts> texts{core};
    FakeMainFormHost window;
    FakeUserPrompts prompts;
    EditorMaterials m;
    TMaterial *foil = nullptr, *zeroLambda = nullptr;
    ScriptedChoices choices;
    RecordingResults results;
    FakePageHost host;
    TAppStorage storage{QString()};
};

// ---------------------------------------------------------------------------
// Condensation

TEST_F(EditorPagesTest, ACondensingSectionFillsTheMonthlyTableFromItsFirstMonth)
{
    MonthlyClimate climate = MonthlyClimate::Seasons(-5);
    // Installs the climate for the length of this scope. It is declared before the editor, so the
    // editor is destroyed first and never outlives the climate it reads.
    TScopedHost<IPirdClimate> installed(climate);
    auto f = Open({CondensingSection()});
    f->SelectPlace({0, 1});
    ShowCondensation(*f);

    // The same analysis by hand.
    TGlaserSection gs;
    // The expected values come from the same calculation functions that are called one by one
    // below, so the test checks how the editor orders, scales and labels the results, not the
    // physics behind them.
    double Rsi = 0, Rse = 0;
    GetCalcOptionsSurfaceResistances(WallOptions(), SurfResPurposeCondensation, Rsi, Rse);
    // Mind the argument order: GetCalcOptionsSurfaceResistances fills inside then outside, while
    // this call takes outside then inside. Both are plain doubles, so a swap would compile without
    // a word.
    BuildGlaserLayers(f->Sections()[0], Env::evtp_wall, gs, GlaserMaxSliceR, Rse, Rsi);
    for (int mo = 1; mo <= 12; ++mo)
        CalcGlaserMonth(mo, gs, climate.ti[size_t(mo)], climate.te[size_t(mo)], climate.hri[size_t(mo)],
                        climate.hre[size_t(mo)]);
    // The search for the starting month needs the results of all twelve months, so the loop above
    // must be finished before this call. With this climate the year starts in October, when the
    // cold begins.
    const int first = FindGlaserFirstMonth(gs, 10);
    ASSERT_EQ(first, 10);
    for (int i = 0; i < 12; ++i)
        CalcGlaserMonthBalance((first - 1 + i) % 12 + 1, gs);

    const TMemTable &t = *f->taCond;
    ASSERT_TRUE(t.Active());
    ASSERT_EQ(t.RecordCount(), 12);
    const QStringList names = FieldNames(t);
    // Six columns are fixed. More than six means that at least one condensation place was found;
    // without this check the loop below could pass without comparing anything.
    ASSERT_GT(names.size(), 6);
    EXPECT_EQ(names.mid(0, 6), (QStringList{"idMonth", "Month", "TInt", "HRInt", "TExt", "HRExt"}));
    // The month number is kept in the table for lookups but hidden from the user, who sees the
    // month's name in the next column.
    EXPECT_FALSE(t.Field(0)->Visible());
    // Every condensation place gives a gc and an Ma column named after it.
    for (int i = 6; i < names.size(); i += 2) {
        // Columns after the sixth come in pairs, gc at i and Ma at i + 1, which is why the loop
        // advances by two.
        const QString gc = names[i], ma = names[i + 1];
        const bool layer = gc.startsWith(QLatin1String("L_"));
        ASSERT_TRUE(layer || gc.startsWith(QLatin1String("I_"))) << gc.toStdString();
        // The middle part of the name is a zero-based index: "I_1_Gc" gives 1. Labels count from
        // one, so this becomes "Interface 2 - 3", and "L_1_Gc" becomes "Couche 2".
        const int id = gc.section(QLatin1Char('_'), 1, 1).toInt();
        EXPECT_EQ(gc, gc.left(2) + QString::number(id) + QStringLiteral("_Gc"));
        EXPECT_EQ(ma, gc.left(2) + QString::number(id) + QStringLiteral("_Ma"));
        const QString place = layer ? QStringLiteral("Couche %1").arg(id + 1)
                                    : QStringLiteral("Interface %1 - %2").arg(id + 1).arg(id + 2);
        EXPECT_EQ(t.Field(i)->DisplayLabel(), place + QString::fromUtf8(" gc [g/m²]"));
        EXPECT_EQ(t.Field(i + 1)->DisplayLabel(), place + QString::fromUtf8(" Ma [g/m²]"));
        for (int r = 0; r < 12; ++r) {
            const int month = (first - 1 + r) % 12 + 1;
            // One layer record holds both kinds of result. For an interface, id is the index of
            // the layer on its inner side, and the Inter fields are read instead of the Layer
            // fields.
            const TGlaserLayerResult &lr = gs.layers.at(id).months[size_t(month)];
            // The analysis works in kg/m² and the table shows whole grams, hence the factor 1000
            // and the rounding. A result of 0.0234 kg/m² is shown as 23.
            EXPECT_EQ(t.RecordAt(r).AsFloat(gc), std::nearbyint(1000 * (layer ? lr.LayerGc : lr.InterGc)));
            EXPECT_EQ(t.RecordAt(r).AsFloat(ma), std::nearbyint(1000 * (layer ? lr.LayerMa : lr.InterMa)));
        }
    }
    // October first, wrapping past December.
    EXPECT_EQ(t.RecordAt(0).AsInteger(QStringLiteral("idMonth")), 10);
    // Records follow the balance order and not the calendar: 10, 11, 12, then 1, so January is the
    // record at index 3.
    EXPECT_EQ(t.RecordAt(3).AsInteger(QStringLiteral("idMonth")), 1);
    EXPECT_EQ(t.RecordAt(0).AsString(QStringLiteral("Month")), QStringLiteral("Octobre"));
    EXPECT_DOUBLE_EQ(t.RecordAt(0).AsFloat(QStringLiteral("HRInt")), 60);
    EXPECT_DOUBLE_EQ(t.RecordAt(0).AsFloat(QStringLiteral("TExt")), -5);
    // The displayed month follows the first record of the table, October here, and not January.
    EXPECT_EQ(f->CondensationMonth(), 10);
    EXPECT_FALSE(f->GlaserSectionNeedCalc());
    EXPECT_FALSE(f->meCondDetail->toPlainText().isEmpty());
    EXPECT_FALSE(f->CondensationDrawing().isNull());
    // The editor has a Glaser section of its own; this one was built by the test, which therefore
    // clears it.
    ClearGlaserSection(gs);
}

TEST_F(EditorPagesTest, ADrySectionStartsInJanuaryWithTheClimateOnly)
{
    // At 12 degrees outside in winter a plain brick wall stays dry. There is then no condensation
    // place, hence no column beyond the fixed six, and no cold start month, so the table begins in
    // January.
    MonthlyClimate climate = MonthlyClimate::Seasons(12);
    TScopedHost<IPirdClimate> installed(climate);
    auto f = Open({EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.3)})});
    ShowCondensation(*f);
    EXPECT_EQ(FieldNames(*f->taCond), (QStringList{"idMonth", "Month", "TInt", "HRInt", "TExt", "HRExt"}));
    EXPECT_EQ(f->taCond->RecordAt(0).AsInteger(QStringLiteral("idMonth")), 1);
    EXPECT_EQ(f->laCondInfo->text(), QStringLiteral("La section est exempt de condensation"));
    EXPECT_TRUE(f->laCondInfo->toolTip().isEmpty());
    // isVisibleTo asks whether the icon itself is hidden relative to the form. Exactly one of the
    // two icons should be shown for a dry section.
    EXPECT_FALSE(f->imGlaserWarning->isVisibleTo(f.get()));
    EXPECT_TRUE(f->imGlaserOK->isVisibleTo(f.get()));
}

TEST_F(EditorPagesTest, TheVerdictNamesTheDryingMonthOrWarnsOfWaterThatStays)
{
    struct Case {
        MonthlyClimate climate;
        TGlaserRisk risk;
    };
    for (const Case &c : {Case{MonthlyClimate::OneColdMonth(), TGlaserRisk::glarisk_ok},
                          Case{MonthlyClimate::AlwaysCold(), TGlaserRisk::glarisk_ko}}) {
        MonthlyClimate climate = c.climate;
        TScopedHost<IPirdClimate> installed(climate);
        auto f = Open({CondensingSection()});
        ShowCondensation(*f);
        ASSERT_EQ(f->GlaserSection().risk, c.risk);
        if (c.risk == TGlaserRisk::glarisk_ok) {
            // The month is taken from the editor's own result. The test therefore does not fix
            // which month dries the wall, just that the label names the same month as the
            // analysis.
            const int dry = f->GlaserSection().FirstDryMonth;
            static const char *const names[12] = {"Janvier",   "Février", "Mars",     "Avril",
                                                  "Mai",       "Juin",    "Juillet",  "Août",
                                                  "Septembre", "Octobre", "Novembre", "Décembre"};
            // The result is checked before it is used as an index. Months count from 1 and the
            // names from 0, so month 3 reads names[2], "Mars".
            ASSERT_TRUE(dry >= 1 && dry <= 12);
            EXPECT_EQ(f->laCondInfo->text(),
                      QStringLiteral("La section a de la condensation qui seche une fois par ans (") +
                          QString::fromUtf8(names[dry - 1]) + QLatin1Char(')'));
            // The drying verdict comes with an explanation in the tooltip, broken into lines with
            // CR LF. The dry verdict and the one for water that stays leave the tooltip empty.
            EXPECT_TRUE(f->laCondInfo->toolTip().contains(QString::fromUtf8("800 g/m²")));
            EXPECT_TRUE(f->laCondInfo->toolTip().contains(QStringLiteral("\r\n")));
            EXPECT_FALSE(f->imGlaserWarning->isVisibleTo(f.get()));
        } else {
            EXPECT_EQ(f->laCondInfo->text(),
                      QStringLiteral("La section a de la condensation qui ne seche pas"));
            EXPECT_TRUE(f->laCondInfo->toolTip().isEmpty());
            // Water that stays swaps the icons: the warning is shown and the OK sign hidden, the
            // reverse of the dry case.
            EXPECT_TRUE(f->imGlaserWarning->isVisibleTo(f.get()));
            EXPECT_FALSE(f->imGlaserOK->isVisibleTo(f.get()));
        }
    }
}

TEST_F(EditorPagesTest, AMonthChosenInTheNavigatorRedrawsWithoutANewAnalysis)
{
    MonthlyClimate climate = MonthlyClimate::Seasons(-5);
    TScopedHost<IPirdClimate> installed(climate);
    auto f = Open({CondensingSection()});
    ShowCondensation(*f);
    // The counters are read after the page is shown and compared as differences, so it does not
    // matter how often the editor drew while it opened.
    const int calcs = f->GlaserCalcCount();
    const int draws = f->GlaserDrawCount();
    f->SelectCondensationMonth(2);
    EXPECT_EQ(f->CondensationMonth(), 2);
    EXPECT_EQ(f->GlaserCalcCount(), calcs);
    // The twelve months were calculated together, so choosing another one costs one drawing and no
    // analysis.
    EXPECT_EQ(f->GlaserDrawCount(), draws + 1);
    EXPECT_EQ(f->dlMonth1->text(), QString::fromUtf8("Février"));
    // The navigator moves to the next record of the table. Records are in year order starting in
    // October, so February is followed by March.
    f->navCondNext->click();
    EXPECT_EQ(f->CondensationMonth(), 3);
    EXPECT_EQ(f->GlaserCalcCount(), calcs);

    // The print takes the month of the table.
    f->pcInfo->setCurrentWidget(f->ts__ConstructionGraph);
    EXPECT_EQ(f->CondensationMonth(), 3);
}

// The analysis is put off until its page is shown. Opening the editor just marks the result as out
// of date; the flag and the count of 0 show that no work was done yet.
TEST_F(EditorPagesTest, NothingIsAnalysedWhileAnotherPageIsShown)
{
    MonthlyClimate climate = MonthlyClimate::Seasons(-5);
    TScopedHost<IPirdClimate> installed(climate);
    auto f = Open({CondensingSection()});
    EXPECT_EQ(f->GlaserCalcCount(), 0);
    EXPECT_TRUE(f->GlaserSectionNeedCalc());
    ShowCondensation(*f);
    EXPECT_EQ(f->GlaserCalcCount(), 1);
}

TEST_F(EditorPagesTest, UnderSia180AStronglyVentilatedAirLayerSetsRse01)
{
    MonthlyClimate climate = MonthlyClimate::Seasons(-5);
    TScopedHost<IPirdClimate> installed(climate);
    TMatSection s = CondensingSection();
    TMatLayer air = EditorMaterials::Layer(m.air, 0.03);
    // The option marks the air gap as strongly ventilated towards the outside. The board added
    // behind it is what makes the gap a cavity inside the construction instead of its outer face.
    SetLayerAirOption(air, TMatLayerAirOption::airStrongVentilExt);
    s.layers << air << EditorMaterials::Layer(m.board, 0.02);
    TPirdCalcOptions opts = WallOptions();
    // The same section is opened under both norms. ISO is the control case: it keeps the usual
    // outside resistance, which shows that the value 0.1 comes from the SIA rule and not from the
    // air layer alone.
    for (const TPirdNorm norm : {TPirdNorm::pirdnorm_SIA, TPirdNorm::pirdnorm_ISO}) {
        opts.NormForCalc = norm;
        auto f = Open({s}, opts);
        ShowCondensation(*f);
        double Rsi = 0, Rse = 0;
        GetCalcOptionsSurfaceResistances(opts, SurfResPurposeCondensation, Rsi, Rse);
        EXPECT_DOUBLE_EQ(f->GlaserSection().RSe, norm == TPirdNorm::pirdnorm_SIA ? 0.1 : Rse);
        // The ventilated gap changes the outside resistance alone; the inside one stays at the
        // value from the options under both norms.
        EXPECT_DOUBLE_EQ(f->GlaserSection().RSi, Rsi);
    }
}

TEST_F(EditorPagesTest, ASectionThatCannotBeAnalysedEmptiesTheViewAndSaysSo)
{
    MonthlyClimate climate = MonthlyClimate::Seasons(-5);
    TScopedHost<IPirdClimate> installed(climate);
    TMatSection empty;
    // Resets the section to its defaults without layers, the second way in which a section cannot
    // be analysed. The first is the material with conductivity 0.
    ClearSection(empty);
    auto f = Open(
        {CondensingSection(), EditorMaterials::Section({EditorMaterials::Layer(zeroLambda, 0.1)}), empty});
    ShowCondensation(*f);
    ASSERT_TRUE(f->taCond->Active());
    // Starts from a view with content, so the checks for emptiness further down prove that
    // something was really cleared.
    ASSERT_FALSE(f->laCondInfo->text().isEmpty());
    const auto impossibleShown = [&f] {
        return f->pcCondensation->isTabVisible(f->pcCondensation->indexOf(f->ts__CondImpossible)) &&
               !f->pcCondensation->isTabVisible(f->pcCondensation->indexOf(f->ts__CondGlobal));
    };
    EXPECT_FALSE(impossibleShown());

    for (int section : {1, 2}) {
        f->SelectPlace({section, -1});
        // Runs the focus handler directly after the selection, so the page is up to date before
        // the next checks.
        f->vtSectionsFocusChanged();
        EXPECT_FALSE(f->taCond->Active()) << section;
        EXPECT_TRUE(f->laCondInfo->text().isEmpty());
        EXPECT_FALSE(f->imGlaserOK->isVisibleTo(f.get()));
        EXPECT_FALSE(f->imGlaserWarning->isVisibleTo(f.get()));
        EXPECT_TRUE(f->meCondDetail->toPlainText().isEmpty());
        EXPECT_TRUE(f->CondensationDrawing().isNull());
        // Month 0 means that no month is shown, as valid months run from 1 to 12.
        EXPECT_EQ(f->CondensationMonth(), 0);
        EXPECT_TRUE(impossibleShown());
    }
    // Going back to the good section has to undo everything: the table opens again, the message
    // page disappears and the overview is the current page once more.
    f->SelectPlace({0, -1});
    f->vtSectionsFocusChanged();
    EXPECT_TRUE(f->taCond->Active());
    EXPECT_FALSE(impossibleShown());
    EXPECT_EQ(f->pcCondensation->currentWidget(), f->ts__CondGlobal);
}

// ---------------------------------------------------------------------------
// LCA page and cost-element popups

TEST(EditorLCADivisor, ImpactsPerYearDivideByTheLifeSpanOfAtLeastOneYear)
{
    struct Row {
        bool byYear;
        int lifespan;
        double divisor;
    };
    // A life span of 0 or below is raised to 1, which avoids a division by zero or a change of
    // sign. Without the yearly view the divisor is 1 and the total stays as it is: a total of 120
    // over 60 years shows as 2 or as 120.
    for (const Row &r : {Row{true, 60, 60}, Row{true, 0, 1}, Row{true, -5, 1}, Row{false, 60, 1}})
        EXPECT_DOUBLE_EQ(LCAYearDivisor(r.byYear, r.lifespan), r.divisor) << r.byYear << " " << r.lifespan;
}

// Replaces the global cost-element table with a small one for the duration of a test. Derived
// tests must open their editor after SetUp, so that the menus are built from these rows.
class EditorEcccTest : public EditorPagesTest
{
  protected:
    void SetUp() override
    {
        EditorPagesTest::SetUp();
        TMemTable &t = *eccc.kbmECCCbat();
        // Adds one record. The code is stored twice, in the general field and in the field of its
        // level, so "E1.1" with level 2 goes into code and code_2.
        const auto row = [&t](const char *type, const char *code, int level, const char *name) {
            t.Append();
            t.FieldByName(QStringLiteral("type"))->SetAsString(QString::fromLatin1(type));
            t.FieldByName(QStringLiteral("code"))->SetAsString(QString::fromLatin1(code));
            t.FieldByName(QStringLiteral("code_%1").arg(level))->SetAsString(QString::fromLatin1(code));
            t.FieldByName(QStringLiteral("name_fr"))->SetAsString(QString::fromLatin1(name));
            t.Post();
        };
        // A first-level row before any level 0 row has no parent to hang under. The menu test
        // expects it to be left out, as it does for the "tec" row further down.
        row("mat", "C", 1, "orphan of level 1");
        row("mat", "E", 0, "Enveloppe");
        row("mat", "E1", 1, "Murs");
        row("mat", "E1.1", 2, "Crepi");
        row("mat", "E1.2", 2, "Isolation");
        row("tec", "T9", 2, "not a material");
        row("mat", "F", 0, "Toiture");
        // The previous pointer is kept for TearDown. eccc dies with the fixture, so leaving the
        // global pointed at it would give later tests a dangling pointer.
        old = dmECCCbat;
        dmECCCbat = &eccc;
    }
    void TearDown() override { dmECCCbat = old; }

    TdmECCCbat eccc;
    TdmECCCbat *old = nullptr;
};

TEST_F(EditorEcccTest, TheCostElementMenuHasThreeLevelsAndOnlyLeavesSetACode)
{
    auto f = Open({CondensingSection()});
    const QList<QAction *> top = f->pmECCCbat->actions();
    // Of the seven rows two become top entries, E and F, next to the fixed entry for the default
    // code. The row without a parent and the one of another type do not appear.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0], f->me__EcccBatDefault);
    EXPECT_EQ(top[1]->text(), QStringLiteral("E - Enveloppe"));
    ASSERT_TRUE(top[1]->menu());
    EXPECT_EQ(top[2]->text(), QStringLiteral("F - Toiture"));
    // F has no sub-entries, so it is a leaf although it stands on the top level, and choosing it
    // sets a code.
    EXPECT_FALSE(top[2]->menu());
    const QList<QAction *> level1 = top[1]->menu()->actions();
    ASSERT_EQ(level1.size(), 1);
    ASSERT_TRUE(level1[0]->menu());
    const QList<QAction *> level2 = level1[0]->menu()->actions();
    ASSERT_EQ(level2.size(), 2);
    EXPECT_EQ(level2[1]->text(), QStringLiteral("E1.2 - Isolation"));
    EXPECT_EQ(f->vtSectionsGetPopupMenu(colEcccBat), f->pmECCCbat);
    EXPECT_EQ(f->vtSectionsGetPopupMenu(colLifespan), f->pmLifespan);
    EXPECT_EQ(f->vtSectionsGetPopupMenu(colName), f->pmMaterials);

    // A section row, or an entry with sub-entries: nothing.
    f->SelectPlace({0, -1});
    // With a section row selected there is no layer to receive the code. Layer 1 is checked
    // further down and must still be without one.
    level2[1]->trigger();
    f->SelectPlace({0, 1});
    // The handler is called directly, because an entry that opens a submenu is not one a user
    // normally triggers by clicking.
    f->EcccBatClick(top[1]);
    EXPECT_TRUE(f->Sections()[0].layers[1].eBKPh.isEmpty());
    level2[1]->trigger();
    // The layer stores the bare code, not the menu text "E1.2 - Isolation".
    EXPECT_EQ(f->Sections()[0].layers[1].eBKPh, QStringLiteral("E1.2"));
    top[2]->trigger();
    EXPECT_EQ(f->Sections()[0].layers[1].eBKPh, QStringLiteral("F"));
}

TEST_F(EditorEcccTest, DefaultCodeAndDefaultLifeSpanRecalculate)
{
    MonthlyClimate climate = MonthlyClimate::Seasons(-5);
    TScopedHost<IPirdClimate> installed(climate);
    TMatSection s = CondensingSection();
    // The layer starts with a code and a life span of its own, so that going back to the defaults
    // is a visible change.
    s.layers[1].eBKPh = QStringLiteral("E1.2");
    s.layers[1].Lifespan = 40;
    auto f = Open({s});
    f->SelectPlace({0, 1});
    ShowCondensation(*f);
    // Leaving the page after the analysis is essential. With the page still in front, a
    // recalculation could refresh the result at once and the out-of-date flag could not be
    // observed.
    f->pcInfo->setCurrentWidget(f->ts__ConstructionGraph);
    // A full recalculation leaves the condensation result out of date.
    ASSERT_FALSE(f->GlaserSectionNeedCalc());
    f->me__EcccBatDefault->trigger();
    EXPECT_TRUE(f->Sections()[0].layers[1].eBKPh.isEmpty());
    EXPECT_TRUE(f->GlaserSectionNeedCalc());

    // Visiting the page brings the result up to date again, so the second action is seen to set
    // the flag by itself.
    ShowCondensation(*f);
    f->pcInfo->setCurrentWidget(f->ts__ConstructionGraph);
    ASSERT_FALSE(f->GlaserSectionNeedCalc());
    f->me__LifespanDefault->trigger();
    // A life span of 0 is how a layer says that it has none of its own and uses the default.
    EXPECT_EQ(f->Sections()[0].layers[1].Lifespan, 0);
    EXPECT_TRUE(f->GlaserSectionNeedCalc());
}

TEST_F(EditorPagesTest, TheLayerViewGetsTheCalculatedRecordOfTheLayer)
{
    auto f = Open({CondensingSection()});
    f->SelectPlace({0, -1});
    // On a section row the action has no layer to show, so nothing may reach the results page.
    f->acLayer__MaterialLCA->trigger();
    EXPECT_TRUE(results.Shown.isEmpty());
    for (const TLCASection &s : f->LCAElement().sections)
        for (const TLCAMaterial &mat : s.materials)
            if (mat.input.originalLayerID == 1) {
                f->SelectPlace({0, 1});
                f->acLayer__MaterialLCA->trigger();
                ASSERT_EQ(results.Shown.size(), 1);
                EXPECT_EQ(results.Shown[0], mat);
                return;
            }
    GTEST_SKIP() << "no LCA record for the layer";
}

TEST_F(EditorPagesTest, ThePhaseSeriesFollowTheBoxesAndTheChartType)
{
    auto f = Open({CondensingSection()});
    const auto names = [this] {
        QStringList n;
        // One refresh draws several charts: the last one holds the materials and the one before it
        // the phases. At least two drawings must exist, so a refresh has to come before the first
        // call of this helper.
        for (const TChartEntry &e : results.Drawn.at(results.Drawn.size() - 2))
            n << e.Name + QLatin1Char('/') + QString::number(e.Id);
        return n;
    };
    auto *total = f->findChild<QCheckBox *>(QStringLiteral("ckItem__Total"));
    auto *transport = f->findChild<QCheckBox *>(QStringLiteral("ckItem__Transport"));
    auto *pie = f->findChild<QRadioButton *>(QStringLiteral("rbItemPhases__Pie"));
    auto *stacked = f->findChild<QRadioButton *>(QStringLiteral("rbItemPhases__Stacked"));
    auto *values = f->findChild<QRadioButton *>(QStringLiteral("rbItemPhases__ShowValues"));
    ASSERT_TRUE(total && transport && pie && stacked && values);
    f->RefreshItemLCA();
    // At the start the four phases are ticked and the total is not. The number after the slash is
    // the entry's Id, 1 for the phases and 2 for the total.
    EXPECT_EQ(names(), (QStringList{"Fabrication/1", "Transport/1", "Remplacement/1", "Elimination/1"}));
    total->click();
    transport->click();
    EXPECT_EQ(names(), (QStringList{"Fabrication/1", "Remplacement/1", "Elimination/1", "Total/2"}));
    EXPECT_FALSE(f->findChild<QLabel *>(QStringLiteral("imItemTransport"))->isVisibleTo(f.get()));
    pie->click();
    // The total is left out of the pie although its box is still ticked, since the slices already
    // add up to it.
    EXPECT_EQ(names(), (QStringList{"Fabrication/1", "Remplacement/1", "Elimination/1"}));
    EXPECT_TRUE(values->isEnabled());
    stacked->click();
    EXPECT_FALSE(values->isEnabled());
}

TEST_F(EditorPagesTest, TheLifeCycleNumbersKeepTheirSharesOfTheWidth)
{
    auto f = Open({CondensingSection()});
    auto *grid = f->findChild<QTableWidget *>(QStringLiteral("gdItemLCANum"));
    ASSERT_TRUE(grid);
    // The grid in sight: the pages and tabs that hold it shown.
    for (QWidget *w = grid; w->parentWidget(); w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
    // The walk above also reaches pages inside tab widgets, because a QTabWidget keeps its pages
    // in a QStackedWidget. Without it the grid could lie on a hidden page and not be laid out.
    f->show();
    for (int width : {900, 1300}) {
        f->resize(width, 700);
        // Each indicator a sixth of the width inside its frame (their texts
        // fit), the phase names the rest.
        const auto shared = [&] {
            // The viewport is measured and not the grid, so the frame does not count towards the
            // width to be shared.
            const int w = grid->viewport()->width();
            for (int c = 1; c < 5; ++c)
                if (grid->columnWidth(c) != qRound(w * 0.17))
                    return false;
            // The name column takes what is left, so rounding never opens a gap. A width of 605
            // gives four columns of 103 and 193 for the names, 605 in total.
            return grid->isVisible() && grid->columnWidth(0) == w - 4 * qRound(w * 0.17);
        };
        // Resizing is handled through the event loop, so the widths are polled until they fit
        // instead of being read at once.
        EXPECT_TRUE(WaitUntil(shared)) << width << ": " << grid->columnWidth(0) << " " << grid->columnWidth(3)
                                       << " of " << grid->viewport()->width();
    }
    f->close();
}

TEST_F(EditorPagesTest, UntickedLayersLeaveTheChartsButNotTheTable)
{
    auto f = Open({CondensingSection()});
    f->RefreshItemLCA();
    const int rows = f->gdItemMaterials->rowCount();
    if (rows < 2)
        GTEST_SKIP() << "no LCA rows without reference data";
    // The last drawing of a refresh is the materials chart. Its size is taken as the starting
    // point, so the check below is about the difference of one entry.
    const int drawn = int(results.Drawn.last().size());
    const QString footer = f->gdItemMaterialsFooter->text();
    f->gdItemMaterials->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(int(results.Drawn.last().size()), drawn - 1);
    // The footer sums the table, and an unticked layer is still part of the construction, so its
    // text must not change.
    EXPECT_EQ(f->gdItemMaterialsFooter->text(), footer);
    // The tick stays with its layer across a refill.
    f->RefreshItemLCA();
    EXPECT_EQ(f->gdItemMaterials->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->gdItemMaterials->rowCount(), rows);
}

// ---------------------------------------------------------------------------
// Clipboard

TEST_F(EditorPagesTest, ClipboardTextsAreReadBackOnlyWhenTheyAreOurs)
{
    auto f = Open({CondensingSection()});
    TMatSection s = CondensingSection();
    s.relativeProportion = 0.5;
    s.offset = 0.02;
    // The caption contains characters that the text format uses as separators. It comes back whole
    // only if they are escaped when written and restored when read.
    s.caption = QStringLiteral("Iso;la:[x]");
    f->Sections()[0] = s;
    const QString section = f->BuildClipboardText(0, -1);
    const QString layer = f->BuildClipboardText(0, 1);
    EXPECT_TRUE(section.startsWith(QStringLiteral("PIRD-clipboard-Section:001:002[")));
    // A clipboard text is a header with its own number, followed by what LayerToStr writes for the
    // layer.
    EXPECT_EQ(layer, QStringLiteral("PIRD-clipboard-Layer:001:") + LayerToStr(s.layers[1]));
    EXPECT_TRUE(f->BuildClipboardText(-1, 0).isEmpty());
    TMatSection none;
    ClearSection(none);
    f->Sections() << none;
    // A section without layers has no bracketed part, so the text ends right after its header.
    EXPECT_EQ(f->BuildClipboardText(1, -1), QStringLiteral("PIRD-clipboard-Section:001:002"));

    // Cuts off the header, so that the rows below can put a damaged one in front of a body that is
    // valid in itself.
    const QString body = layer.mid(QStringLiteral("PIRD-clipboard-Layer:001:").size());
    struct Row {
        QString text;
        int kind;
    };
    // Kind 0 is a section, 1 a layer and 255 a text to ignore. Blanks around the text are
    // accepted. A wrong, non-numeric or empty number is refused, as are other letter case, foreign
    // text and a material code that the list does not know.
    const Row rows[] = {
        {section, 0},
        {layer, 1},
        {QStringLiteral(" \t\r\n") + layer + QStringLiteral("\r\n "), 1},
        {QStringLiteral("PIRD-clipboard-Layer:000:") + body, 255},
        {QStringLiteral("PIRD-clipboard-Layer:x:") + body, 255},
        {QStringLiteral("PIRD-clipboard-Layer::") + body, 255},
        {QStringLiteral("pird-clipboard-layer:001:") + body, 255},
        {QStringLiteral("Some other program"), 255},
        {QStringLiteral("PIRD-clipboard-Layer:001:") +
             QString(body).replace(QStringLiteral("WOOL-1"), QStringLiteral("UNKNOWN-9")),
         255},
    };
    for (const Row &r : rows) {
        QGuiApplication::clipboard()->setText(r.text);
        // New outputs for each row, so a value read from one text cannot make the check of the
        // next one pass.
        TMatSection readSection;
        TMatLayer readLayer;
        EXPECT_EQ(f->ReadClipboardItem(readSection, readLayer), r.kind) << r.text.toStdString();
        if (r.kind == 0) {
            EXPECT_EQ(readSection.caption, s.caption);
            EXPECT_DOUBLE_EQ(readSection.relativeProportion, 0.5);
            EXPECT_DOUBLE_EQ(readSection.offset, 0.02);
            EXPECT_EQ(readSection.layers.size(), 3);
        }
        if (r.kind == 1) {
            // Compares pointers: reading resolves the material code to the entry in the shared
            // list and does not create a second material.
            EXPECT_EQ(readLayer.material, m.wool);
            EXPECT_DOUBLE_EQ(readLayer.Thickness, 0.2);
        }
    }
}

TEST_F(EditorPagesTest, PastingALayerOrASectionAndCuttingASection)
{
    auto f = Open({CondensingSection(), EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.3)}, 0.5,
                                                                 QStringLiteral("Brique"))});
    const auto key = [&f](int k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        // The keys go straight to the sections tree, so the shortcuts are tested where the user
        // presses them and do not depend on which widget has the focus.
        QTest::keyClick(f->vtSections, Qt::Key(k), mods);
    };
    // Copy the wool layer, paste it before the brick, then at the end of section 0.
    f->SelectPlace({0, 1});
    key(Qt::Key_C);
    f->SelectPlace({1, 0});
    key(Qt::Key_V);
    // On a layer row the pasted layer goes in front of the selected one and becomes the selection.
    // On a section row it is added after the last layer, as the next paste shows.
    ASSERT_EQ(f->Sections()[1].layers.size(), 2);
    EXPECT_EQ(f->Sections()[1].layers[0].material, m.wool);
    EXPECT_EQ(f->SelectedPlace().Layer, 0);
    f->SelectPlace({0, -1});
    key(Qt::Key_V);
    ASSERT_EQ(f->Sections()[0].layers.size(), 4);
    EXPECT_EQ(f->Sections()[0].layers[3].material, m.wool);
    // Only exactly Ctrl: Ctrl+Shift+V does nothing.
    key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f->Sections()[0].layers.size(), 4);

    // Copy section 1 and paste it as a new last section.
    f->SelectPlace({1, -1});
    key(Qt::Key_C);
    key(Qt::Key_V);
    ASSERT_EQ(f->Sections().size(), 3);
    EXPECT_EQ(f->Sections()[2].caption, QStringLiteral("Brique"));
    // The copy has two layers, because section 1 already received the wool in front of its brick
    // in the first paste.
    EXPECT_EQ(f->Sections()[2].layers.size(), 2);
    EXPECT_DOUBLE_EQ(f->Sections()[2].relativeProportion, f->Sections()[1].relativeProportion);

    // Cutting a section asks nothing.
    f->SelectPlace({2, -1});
    key(Qt::Key_X);
    EXPECT_EQ(f->Sections().size(), 2);
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    EXPECT_TRUE(
        QGuiApplication::clipboard()->text().startsWith(QStringLiteral("PIRD-clipboard-Section:001:002")));
}

// ---------------------------------------------------------------------------
// Import and save

TEST_F(EditorPagesTest, ImportAsksOnceAndNoLeavesTheEditorAsItWas)
{
    // Three sections are replaced by two, so the test also covers the removal of the surplus
    // section and not just the overwriting of existing ones.
    const TMatSections three{CondensingSection(),
                             EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.3)}, 0.5),
                             EditorMaterials::Section({EditorMaterials::Layer(m.timber, 0.1)}, 0.2)};
    const QString chosen =
        ConstructionToStr({EditorMaterials::Section({EditorMaterials::Layer(m.board, 0.05)}, 1),
                           EditorMaterials::Section({EditorMaterials::Layer(m.tile, 0.012)}, 0.25)});
    auto f = Open(three);
    const QString before = ConstructionToStr(f->Sections());

    // An empty text means that the selection was cancelled. The question comes after the choice,
    // so in this case it must not appear.
    choices.Constructions = {QString()};
    f->ac__ImportConstruction->trigger();
    EXPECT_TRUE(prompts.Prompts.isEmpty());

    choices.Constructions = {chosen};
    prompts.Answers = {mrNo};
    f->ac__ImportConstruction->trigger();
    EXPECT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(prompts.Prompts[0].Text,
              QString::fromUtf8("Voulez-vous vraiment remplacer toute la construction (toutes ses sections) "
                                "par la construction importée ?"));
    // Both lists are compared as text, which covers the sections, layers and values in one step.
    EXPECT_EQ(ConstructionToStr(f->Sections()), before);

    choices.Constructions = {chosen};
    prompts.Answers = {mrYes};
    f->ac__ImportConstruction->trigger();
    // The list of prompts grows over the whole test, so 2 means one question for this import after
    // the one answered with no.
    EXPECT_EQ(prompts.Prompts.size(), 2);
    ASSERT_EQ(f->Sections().size(), 2);
    EXPECT_EQ(f->Sections()[0].layers[0].material, m.board);
    EXPECT_EQ(f->Sections()[1].layers[0].material, m.tile);
    EXPECT_DOUBLE_EQ(f->Sections()[1].relativeProportion, 0.25);
    EXPECT_EQ(f->SelectedPlace().Section, 0);

    // A string that does not parse changes nothing and asks nothing.
    choices.Constructions = {QStringLiteral("001[1;0:0.1@NOPE;]")};
    f->ac__ImportConstruction->trigger();
    EXPECT_EQ(prompts.Prompts.size(), 2);
    EXPECT_EQ(f->Sections().size(), 2);
}

TEST_F(EditorPagesTest, ImportFillsAnEmptyFirstSection)
{
    auto f = Open({});
    // An editor opened without sections creates an empty one. The import must fill that one, so
    // the count is still 1 afterwards and not 2.
    ASSERT_EQ(f->Sections().size(), 1);
    choices.Constructions = {
        ConstructionToStr({EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.3)})})};
    prompts.Answers = {mrYes};
    f->ac__ImportConstruction->trigger();
    ASSERT_EQ(f->Sections().size(), 1);
    EXPECT_EQ(f->Sections()[0].layers.size(), 1);
}

TEST_F(EditorPagesTest, SavingToANewUserConstruction)
{
    auto f = Open({CondensingSection()}, WallOptions(), QStringLiteral("Mur nord"));
    // A name of blanks counts as no name and nothing is saved. The dialog is still shown, with the
    // editor's own name as the proposal.
    choices.Inputs = {QStringLiteral("   ")};
    f->ac__SaveToConstruction->trigger();
    EXPECT_TRUE(choices.Added.empty());
    EXPECT_EQ(choices.InputPrompts.value(0), QStringLiteral("Nom de la construction|Mur nord"));

    choices.Inputs = {QStringLiteral("  Mur sud ")};
    f->ac__SaveToConstruction->trigger();
    ASSERT_EQ(choices.Added.size(), 1u);
    const TConstructionMaterialDB &e = *choices.Added[0];
    EXPECT_TRUE(IsValidGUIDString(e.id, true));
    // The identifier is stored without the braces that usually surround the text form of a GUID.
    EXPECT_FALSE(e.id.startsWith(QLatin1Char('{')));
    ASSERT_EQ(e.information()->Names.count(), 1);
    EXPECT_EQ(e.information()->name(0)->text, QStringLiteral("Mur sud"));
    EXPECT_EQ(e.construction()->consref, QStringLiteral("Custom"));
    EXPECT_EQ(e.construction()->Construction, ConstructionToStr(f->Sections()));
    EXPECT_EQ(e.construction()->DesignUsage, EnvTypeToDesignUsage(Env::evtp_wall));
    EXPECT_FALSE(e.readonly);
    // The editor keeps its own name.
    EXPECT_EQ(f->edConstructionName->text(), QStringLiteral("Mur nord"));

    // A library that cannot be written shows its error.
    choices.SaveError = QStringLiteral("Unable to save library to file \"user.mdb\"");
    choices.Inputs = {QStringLiteral("Mur est")};
    f->ac__SaveToConstruction->trigger();
    // The fake keeps the entry before it throws, so the count rises to 2 although the save failed.
    // What matters to the user is the message checked next.
    EXPECT_EQ(choices.Added.size(), 2u);
    EXPECT_TRUE(prompts.Texts(mtError).join(QString()).contains(choices.SaveError));

    // No layer in the first section: nothing.
    f->Sections()[0].layers.clear();
    choices.Inputs = {QStringLiteral("Mur ouest")};
    f->ac__SaveToConstruction->trigger();
    EXPECT_EQ(choices.Added.size(), 2u);
}

// ---------------------------------------------------------------------------
// IFC

TEST_F(EditorPagesTest, TheIfcTextIsGeneratedForOneOrTwoSectionsAndWrittenWithCrLf)
{
    const TMatSection s = CondensingSection();
    for (int count : {1, 2, 3}) {
        TMatSections list;
        for (int i = 0; i < count; ++i)
            list << s;
        auto f = Open(list);
        // Generation is offered for one or two sections and disabled from three on.
        EXPECT_EQ(f->bb__IFCgen->isEnabled(), count <= 2) << count;
    }
    // The name contains a path step and a colon on purpose. The proposed file name further down
    // must be the cleaned form, so that a construction's name cannot lead to another folder.
    auto f = Open({s}, WallOptions(), QStringLiteral("../Mur: nord"));
    // There is nothing to export before a text has been generated, so the button becomes available
    // with the first generation.
    EXPECT_FALSE(f->bb__IFCexport->isEnabled());
    f->bb__IFCgen->click();
    ASSERT_FALSE(f->meIFC->toPlainText().isEmpty());
    EXPECT_TRUE(f->bb__IFCexport->isEnabled());
    EXPECT_EQ(f->pcInfo->currentWidget(), f->tsIFC);

    QTemporaryDir dir;
    choices.SaveFile = dir.filePath(QStringLiteral("out.ifc"));
    f->bb__IFCexport->click();
    EXPECT_EQ(choices.ProposedFile, IfcSafeFileName(QStringLiteral("../Mur: nord")));
    QFile file(choices.SaveFile);
    // Opened without the text flag, so the bytes arrive unconverted and the line endings can be
    // counted.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const int lines = int(f->meIFC->document()->blockCount());
    EXPECT_EQ(bytes.count("\r\n"), lines);
    // Equal counts of CR LF and of LF mean that no line ends in a bare LF. Both equal the number
    // of lines, so the last line is terminated too: three lines give three of each.
    EXPECT_EQ(bytes.count('\n'), lines);
    EXPECT_TRUE(bytes.startsWith("ISO-10303-21;"));

    // A file that cannot be written: the error is shown, nothing else.
    choices.SaveFile = dir.filePath(QStringLiteral("missing/out.ifc"));
    f->bb__IFCexport->click();
    EXPECT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_TRUE(prompts.Texts(mtError).value(0).contains(QStringLiteral("missing/out.ifc")));
}

} // namespace
