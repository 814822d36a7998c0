// The construction report: the data module (variables, project and window
// sources, the report-part choices) and the layout of frModels and
// frMaterialsLegend, checked on the prepared pages.

#include "support/FakeProjectHost.h"
#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "common/AppTexts.h"
#include "common/HostSlot.h"
#include "materials/ConsString.h"
#include "materials/Glazings.h"
#include "materials/PirdClimate.h"
#include "project/PirdWindow.h"
#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"

#include "core/dmTormeli.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

class FakeClimate : public IPirdClimate
{
  public:
    TMeteo *GetDefaultMeteo() const override { return nullptr; }
    TMeteo *GetMeteoById(const QString &) const override { return nullptr; }
    QString MeteoId(const TMeteo *) const override { return QStringLiteral("GE"); }
    QString DisplayNameWithCountry(const TMeteo *) const override { return QStringLiteral("Genève (CH)"); }
    QString HumReferenceText(const TMeteo *) const override { return QString(); }
    void FillPirdOptions(TMeteo *, TPirdCalcOptions &) const override {}
    // The month indexes the table directly, so entry 0 is a filler and 1 to 12 are the months: m =
    // 1 gives -8, m = 7 gives 19 and m = 12 gives -5. Nothing checks the range, so m has to stay
    // within 0 to 12.
    double GetPirdTe(const TMeteo *, const TPirdCalcOptions &, int m, bool) const override
    {
        static const double te[13] = {0, -8, -6, 0, 6, 12, 16, 19, 18, 14, 8, 2, -5};
        return te[m];
    }
    double GetPirdTi(const TMeteo *, const TPirdCalcOptions &, int) const override { return 20; }
    double GetPirdHre(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0.8; }
    double GetPirdHri(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0.5; }
};

int stationHandle = 0;
// Gives a non-null station without building one. The pointer is really the address of an int, so
// it must not be dereferenced; it works here because FakeClimate ignores every station it
// receives.
TMeteo *Station()
{
    return reinterpret_cast<TMeteo *>(&stationHandle);
}

// Takes the place of the preview window: it counts the calls and keeps a copy of the document, so
// a test can examine the pages after the print call has returned.
class CountingPreview : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override
    {
        ++count;
        last = document;
    }
    int count = 0;
    TReportDocument last;
};

// Short form of a layer, so that a construction can be written as nested braces. The thickness is
// in metres (0.07 is 7 cm), and leaving out the third value gives a layer that counts everywhere.
struct LayerSpec {
    TMaterial *mat;
    double thickness;
    bool lcaOnly = false;
};

// Each test gets a prepared module without a project, three materials and options for an outside
// wall with condensation enabled. Tests add their own constructions, choose the parts through
// Fill, and then look at the prepared pages rather than at a drawn window.
class ReportModelsModuleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Text conversions that use the default locale then give the same result on every machine,
        // so expected strings such as 0.25 do not depend on the regional settings.
        QLocale::setDefault(QLocale::c());
        concrete = list.add(QStringLiteral("concrete"), 2.0, 2400, 1000.0 / 3600.0);
        wool =
            list.add(QStringLiteral("wool"), 0.035, 30, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 1);
        plaster = list.add(QStringLiteral("plaster"), 0.7, 1400, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0,
                           0.9, 10);
        // The pointer is kept for the whole test. Several tests call PrepareReportModels again and
        // go on using it, so the call has to return the same object until ReleaseReportModels.
        module = &PrepareReportModels(true);
        module->MatModels().SetMaterialList(&list);
        module->SetProject(nullptr);
        // Every report prints at a fixed clock.
        module->frModels().Locale = QLocale::c();
        options.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        options.OwnerEnvAgainst = TPirdAgainst::pag_ext;
        options.NormForCalc = TPirdNorm::pirdnorm_ISO;
        options.EnableCondensationCalc = true;
        options.meteo = Station();
    }
    // Runs before the fixture's members are destroyed, so the module is released while the hosts,
    // the material list and the materials still exist.
    void TearDown() override { ReleaseReportModels(); }

    // Builds one section with its layers in the order given. An lcaOnly layer gets the option that
    // takes it out of the U-value; the proportion is the section's share of the construction, so
    // two sections of 0.5 make up a whole.
    static TMatSection Section(const QList<LayerSpec> &layers, double proportion = 1)
    {
        TMatSection s;
        s.relativeProportion = proportion;
        for (const LayerSpec &l : layers) {
            TMatLayer layer;
            layer.material = l.mat;
            layer.Thickness = l.thickness;
            if (l.lcaOnly)
                layer.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
            s.layers << layer;
        }
        return s;
    }

    // The sections are handed over as the string from ConstructionToStr, so each test also goes
    // through that text form. The options are a parameter because some tests change the kind of
    // element first.
    void Add(const TMatSections &sections, const TPirdCalcOptions &o, const QString &name = "wall")
    {
        module->MatModels().AddConstruction(name, ConstructionToStr(sections), TMaterialsDBKindUsages(), o, 0,
                                            TGlaserDrawOption::gldwopt_AirThickAsX);
    }

    // The names of the views printed, in print order, on every page.
    QStringList PrintedViews(TReport &report)
    {
        // Lays the report out afresh on each call. A view printed for several rows appears once
        // per row in the result, so a count tells how many rows were printed and an index tells
        // the print order.
        const TReportDocument doc = PrepareReport(report);
        QStringList names;
        for (const TReportPage &p : doc.Pages)
            for (const TReportPrimitive &item : p.Items)
                names << item.ViewName;
        return names;
    }
    // Texts are joined with line breaks, so a phrase spread over two texts is not found by a plain
    // search unless the breaks are replaced first.
    QString PrintedText(TReport &report)
    {
        const TReportDocument doc = PrepareReport(report);
        QStringList texts;
        for (int i = 0; i < doc.PageCount(); ++i)
            texts << PageTexts(doc, i);
        return texts.join(QLatin1Char('\n'));
    }
    // Sets the variables for the chosen parts and returns the module's own report, not a copy. A
    // later Fill therefore changes the same report, and each result should be prepared before the
    // next call.
    TReport &Fill(TReportChecks checks)
    {
        module->FillReportVariables(checks);
        return module->frModels();
    }

    // Serves as both the material host and the text host. Each host object is declared before its
    // guard, so the guard is destroyed first and no guard outlives the object it was given.
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> coreGuard{core};
    TScopedHost<IAppTexts> textsGuard{core};
    FakeClimate climate;
    TScopedHost<IPirdClimate> climateGuard{climate};
    CountingPreview preview;
    TScopedHost<IReportPreview> previewGuard{preview};
    FakeMaterialList list;
    TMaterial *concrete = nullptr, *wool = nullptr, *plaster = nullptr;
    TdmReportModels *module = nullptr;
    TPirdCalcOptions options;
};

// The base choice for the layout tests: no life cycle part, cover or orientation table. Tests that
// need more copy it and insert the extra part.
const TReportChecks kPhysics = {TReportCheck::RepHum, TReportCheck::RepModUDyn, TReportCheck::RepModDeph};

} // namespace

// Parts are trimmed and empty ones bring no separator. Postal code and city are joined by a space,
// and a comma follows the street when something comes after it: without a postal code the result
// is "Rue du Lac 4, Genève", without a postal code and city just "Rue du Lac 4".
TEST(ReportModelsAddress, FullAddressJoinsTheTrimmedParts)
{
    struct Case {
        const char *address, *postal, *city, *expected;
    };
    const Case cases[] = {{" Rue du Lac 4 ", "1200", "Genève", "Rue du Lac 4, 1200 Genève"},
                          {"", " 1200 ", "Genève", "1200 Genève"},
                          {"Rue du Lac 4", "", "", "Rue du Lac 4"},
                          {"Rue du Lac 4", "", "Genève", "Rue du Lac 4, Genève"},
                          {"", "", "", ""}};
    for (const Case &c : cases) {
        TAdresseBlock a;
        a.anAdresse = QString::fromUtf8(c.address);
        a.PostalCode = QString::fromUtf8(c.postal);
        a.city = QString::fromUtf8(c.city);
        EXPECT_EQ(FormatFullAddress(a), QString::fromUtf8(c.expected)) << c.address << "|" << c.city;
    }
}

// Compares the two ways a window gets its glazing: values entered on the window itself, marked by
// WinGlazingCheck, and values read from a linked glazing. The first prints dashes for name,
// standard and producer; the second takes them from the catalogue.
TEST_F(ReportModelsModuleTest, WindowRecordsNameTheirGlazingAndAreNumberedInOrder)
{
    TPirdWindow byHand(nullptr);
    byHand.name = QStringLiteral("Fenêtre à la main");
    byHand.WinGlazingCheck = true;
    byHand.Gp = 0.55;
    byHand.Kie = 1.1;
    TGlazing glazing(nullptr);
    // The name is not found in any table, so the glazing's name and standard come out empty, while
    // Gg, Gp and Kie are still read from FData.
    glazing.FUqName = QStringLiteral("{not-in-any-table}");
    glazing.FData.Gg = 0.62;
    glazing.FData.Gp = 0.58;
    glazing.FData.Kie = 0.7;
    TPirdWindow catalogue(nullptr);
    catalogue.name = QStringLiteral("Fenêtre catalogue");
    catalogue.WinGlazing = &glazing;

    EXPECT_TRUE(module->AddWindowsModel(byHand).isEmpty());
    module->AddWindowsModel(catalogue);
    TModelsWindowSource source(module->E1Windows());
    source.First();
    EXPECT_EQ(source.Value("idModel").toString(), QStringLiteral("Fenêtre à la main - (F1)"));
    EXPECT_EQ(source.Value("F").toString(), QStringLiteral("(F1)"));
    EXPECT_EQ(source.Value("GlzName").toString(), QStringLiteral("-"));
    EXPECT_EQ(source.Value("norme").toString(), QStringLiteral("-"));
    EXPECT_EQ(source.Value("PRODUCTEUR").toString(), QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(source.Value("glzGg").toDouble(), 0);
    EXPECT_DOUBLE_EQ(source.Value("glzGp").toDouble(), 0.55);
    EXPECT_DOUBLE_EQ(source.Value("GlzU").toDouble(), 1.1);
    // The source rounds the U-value to two decimals, so 1.234 would become 1.23. The expected
    // value repeats the same rounding, which allows the exact comparison.
    const double u = source.Value("UGlobal").toDouble();
    EXPECT_DOUBLE_EQ(u, std::round(byHand.uValueCalc() * 100) / 100);
    // An unknown field gives an invalid value rather than an error. The same result comes back at
    // the end of the test for a known field once the cursor is past the last row.
    EXPECT_FALSE(source.Value("noSuchField").isValid());
    source.Next();
    EXPECT_EQ(source.Value("idModel").toString(), QStringLiteral("Fenêtre catalogue - (F2)"));
    EXPECT_TRUE(source.Value("GlzName").toString().isEmpty());
    EXPECT_TRUE(source.Value("norme").toString().isEmpty());
    EXPECT_DOUBLE_EQ(source.Value("glzGg").toDouble(), 0.62);
    EXPECT_DOUBLE_EQ(source.Value("glzGp").toDouble(), 0.58);
    EXPECT_DOUBLE_EQ(source.Value("GlzU").toDouble(), 0.7);
    source.Next();
    EXPECT_TRUE(source.Eof());
    EXPECT_FALSE(source.Value("idModel").isValid());
}

TEST_F(ReportModelsModuleTest, ProjectSourceHasOneRowOfTheProjectsAddresses)
{
    TModelsProjectSource source(*module);
    source.First();
    EXPECT_FALSE(source.Eof());
    EXPECT_EQ(source.Value("proj_company").toString(), QString()); // no project
    // The source behaves like a table with one row: Prior on that row stays there, Next moves past
    // the end, and Prior then comes back to the row.
    source.Prior();
    EXPECT_FALSE(source.Eof());
    source.Next();
    EXPECT_TRUE(source.Eof());
    source.Prior();
    EXPECT_FALSE(source.Eof());

    // Declared before the project, so it is destroyed after it.
    FakeProjectHost host;
    TPirdProject project;
    // Brackets, braces, angle brackets, the ampersand and quotes have to come through unchanged,
    // so that an address is not taken for an expression or for markup.
    project.ProjectAddr.company = QStringLiteral("Chalet [A] {B} <C> & 'D'");
    project.OwnerAddr.anAdresse = QStringLiteral("Rue 1");
    project.OwnerAddr.city = QStringLiteral("Sion");
    project.CommentTitle1 = QStringLiteral("Note");
    // The source was created while there was no project and still finds this one, because it asks
    // the module at each read instead of keeping the project it started with.
    module->SetProject(&project);
    EXPECT_EQ(source.Value("PROJ_COMPANY").toString(), project.ProjectAddr.company);
    EXPECT_EQ(source.Value("owner_FullAdresse").toString(), QStringLiteral("Rue 1, Sion"));
    EXPECT_EQ(source.Value("rem_title1").toString(), QStringLiteral("Note"));
    EXPECT_EQ(source.Value("unknown").toString(), QString());
    // The project is a local object, so it is detached before it goes out of scope; otherwise the
    // module would be left with a dangling pointer during TearDown.
    module->SetProject(nullptr);
}

TEST_F(ReportModelsModuleTest, VariablesFollowTheChosenParts)
{
    Add({Section({{plaster, 0.02}, {concrete, 0.2}})}, options);
    // All parts but the orientation table, which only the project print
    // keeps.
    TReport *report = module->getMaterialReport2(TMatReportOption::matrptO_All, false);
    ASSERT_NE(report, nullptr);
    // A reference to the report's own variables, so the values set by the later calls are visible
    // through it without fetching it again.
    const TReportVariables &v = report->Variables;
    EXPECT_EQ(v.Get("isOri").AsText(), QStringLiteral("0"));
    EXPECT_EQ(v.Get("showGlaser").AsText(), QStringLiteral("1"));
    EXPECT_EQ(v.Get("showFirstPage").AsText(), QStringLiteral("1"));
    EXPECT_EQ(v.Get("showElemOpts").Kind, TReportValue::TKind::Number);
    EXPECT_EQ(v.Get("showElemOpts").AsText(), QStringLiteral("1"));
    EXPECT_EQ(v.Get("isOri16").AsText(), QStringLiteral("0"));
    EXPECT_EQ(v.Get("showShadings").AsText(), QStringLiteral("0"));
    // Comments asked for, but the project has none (and here no project).
    EXPECT_EQ(v.Get("showRemPage").AsText(), QStringLiteral("0"));
    EXPECT_EQ(v.Get("ProjectName").AsText(), QString());
    EXPECT_TRUE(module->HasLCA());

    // Leaving out the life cycle part clears both the printed flag and HasLCA, which have to agree
    // because one steers the layout and the other is asked in code.
    module->getMaterialReport2(TMatReportOption::matrptO_AllExceptFirstAndCommentsAndLCA, false);
    EXPECT_EQ(v.Get("showLCA").AsText(), QStringLiteral("0"));
    EXPECT_EQ(v.Get("showFirstPage").AsText(), QStringLiteral("0"));
    EXPECT_FALSE(module->HasLCA());

    // Orientation is kept here because this is the project print; getMaterialReport2 turned it off
    // above even though all parts were requested.
    module->ShowPirdMaterialReport({TReportCheck::RepModOri, TReportCheck::RepHum});
    EXPECT_EQ(v.Get("isOri").AsText(), QStringLiteral("1"));
    EXPECT_EQ(preview.count, 1);
    // The project print empties the models.
    EXPECT_EQ(module->MatModels().RecordCount(), 0);
    // With no construction left there is nothing to print, and the result is null instead of an
    // empty report. Callers have to test it before use.
    EXPECT_EQ(module->getMaterialReport2(TMatReportOption::matrptO_All, false), nullptr);
}

TEST_F(ReportModelsModuleTest, DynamicValuesJoinTheInfosOnlyWhenAskedFor)
{
    Add({Section({{plaster, 0.02}, {concrete, 0.2}})}, options);
    IReportDataSource *walls = module->frModels().DataSource("dfModelsWall");
    // The infos are composed for the chosen parts, so the source is moved back to its first row
    // and read again after each change of the parts.
    module->FillReportVariables({TReportCheck::RepHum});
    walls->First();
    const QString without = walls->Value("OtherInfos").value<TReportMarkup>().Html;
    module->FillReportVariables({TReportCheck::RepModUDyn});
    walls->First();
    const QString with = walls->Value("OtherInfos").value<TReportMarkup>().Html;
    EXPECT_GT(with.size(), without.size());
    // The dynamic values are added behind the existing infos, so the start of the text stays the
    // same. Comparing the first 20 characters is enough to show that.
    EXPECT_TRUE(with.startsWith(without.left(20)));
}

// The index needs the first four tables: envelope, linear bridges, point bridges and windows.
// Without the windows it is off even though the other three have rows. The fifth entry is null in
// both halves of the test, so it is not required.
TEST_F(ReportModelsModuleTest, ThreeOfFourElementTablesLeaveTheIndexOut)
{
    TMemTable env, lin, pt;
    for (TMemTable *t : {&env, &lin, &pt}) {
        t->AddField(QStringLiteral("NameItem"), TFieldType::ftString, 40);
        t->Open();
        t->AppendRecord({QStringLiteral("row")});
    }
    TReportElementTables tables{&env, &lin, &pt, nullptr, nullptr};
    PrepareReportModels(true, &tables);
    EXPECT_FALSE(module->ElementIndexEnabled());
    EXPECT_FALSE(module->MatModels().ShowModelPrefix());
    Add({Section({{concrete, 0.2}})}, options, QStringLiteral("Mur"));
    IReportDataSource *walls = module->frModels().DataSource("dfModelsWall");
    walls->First();
    // Without the index the models carry no prefix, so the bare name is displayed.
    EXPECT_EQ(walls->Value("Display").toString(), QStringLiteral("Mur"));
    // Every element source stands by on an empty table.
    for (const char *name : {"dfEnveloppeElementsForMod", "dfThermaLinearbridge", "dfThermalPonctuelBridge",
                             "dfWindows", "dfWindowsFrameCalc"}) {
        IReportDataSource *ds = module->frModels().DataSource(QString::fromLatin1(name));
        ASSERT_NE(ds, nullptr) << name;
        ds->First();
        EXPECT_TRUE(ds->Eof()) << name;
    }
    const QStringList views = PrintedViews(Fill(kPhysics));
    EXPECT_FALSE(views.contains(QStringLiteral("baEnvElems_NameItem")));

    TMemTable win;
    win.AddField(QStringLiteral("NameItem"), TFieldType::ftString, 40);
    win.Open();
    win.AppendRecord({QStringLiteral("F1")});
    TReportElementTables all{&env, &lin, &pt, &win, nullptr};
    PrepareReportModels(false, &all);
    EXPECT_TRUE(module->ElementIndexEnabled());
    const QString text = PrintedText(Fill(kPhysics));
    EXPECT_TRUE(text.contains(QStringLiteral("F1")));
    const QStringList withIndex = PrintedViews(Fill(kPhysics));
    EXPECT_TRUE(withIndex.contains(QStringLiteral("baEnvElems_NameItem")));
    // No long header with the index.
    EXPECT_FALSE(withIndex.contains(QStringLiteral("meApplicationTitle")));
}

// The element index: a group row prints its name only, element rows and
// windows carry their colour (a Windows colour value), and the shading
// drawings stay out.
TEST_F(ReportModelsModuleTest, ElementIndexSwatchesAndGroupRows)
{
    TMemTable env, lin, pt, win;
    for (TMemTable *t : {&env, &win}) {
        t->AddField(QStringLiteral("NameItem"), TFieldType::ftString, 40);
        t->AddField(QStringLiteral("UValue"), TFieldType::ftFloat);
        t->AddField(QStringLiteral("Level"), TFieldType::ftInteger);
        t->AddField(QStringLiteral("iColor"), TFieldType::ftInteger);
        t->Open();
    }
    env.AppendRecord({QStringLiteral("Murs"), 0.0, 1, 0});             // black
    // A Windows colour stores red in the lowest byte while QRgb stores it in the third: 0x0000FF
    // here has to come out as 0xFF0000 in the picture, and the window's 0xFF0000 as 0x0000FF.
    // Swapped bytes would therefore show up in both checks.
    env.AppendRecord({QStringLiteral("Mur nord"), 0.25, 2, 0x0000FF}); // red
    win.AppendRecord({QStringLiteral("F1"), 1.1, 2, 0xFF0000});        // blue
    // The bridge tables are open but have no rows. They must still be passed, since a missing
    // table would turn the index off.
    for (TMemTable *t : {&lin, &pt}) {
        t->AddField(QStringLiteral("Designation"), TFieldType::ftString, 40);
        t->Open();
    }
    TReportElementTables tables{&env, &lin, &pt, &win, nullptr};
    PrepareReportModels(false, &tables);
    ASSERT_TRUE(module->ElementIndexEnabled());
    const TReportDocument doc = PrepareReport(Fill(kPhysics));
    QStringList uValues;
    std::vector<QRgb> envColours, winColours;
    QStringList views;
    for (const TReportPage &p : doc.Pages)
        for (const TReportPrimitive &item : p.Items) {
            views << item.ViewName;
            if (item.ViewName == QLatin1String("baEnvElems_UValue"))
                uValues << PrimitiveText(item, 1, 1);
            // The colour is taken from the middle of the swatch, away from any edge, and the mask
            // below drops the alpha byte so that only red, green and blue are compared.
            const QPoint mid(item.Image.width() / 2, item.Image.height() / 2);
            if (item.ViewName == QLatin1String("imColor"))
                envColours.push_back(item.Image.pixel(mid) & 0xFFFFFF);
            if (item.ViewName == QLatin1String("imColorWin"))
                winColours.push_back(item.Image.pixel(mid) & 0xFFFFFF);
        }
    // Two envelope rows but a single U-value: the group row, at level 1 with 0.0, prints none, and
    // the wall at level 2 prints 0.25.
    EXPECT_EQ(uValues, QStringList{QStringLiteral("0.25")});
    EXPECT_EQ(envColours, (std::vector<QRgb>{0x000000, 0xFF0000}));
    EXPECT_EQ(winColours, std::vector<QRgb>{0x0000FF});
    EXPECT_EQ(views.count(QStringLiteral("MasterData5_NameItem")), 1);
    EXPECT_FALSE(views.contains(QStringLiteral("piHorizon")));
    EXPECT_FALSE(views.contains(QStringLiteral("piObstacles")));
}

// The legend samples and the condensation icons are pictures, not blanks.
TEST_F(ReportModelsModuleTest, LegendAndStatusPicturesAreDrawn)
{
    Add({Section({{plaster, 0.02}, {wool, 0.12}, {concrete, 0.2}})}, options);
    TReportChecks checks = kPhysics;
    checks.insert(TReportCheck::RepHum);
    const TReportDocument doc = PrepareReport(Fill(checks));
    QStringList drawn;
    for (const TReportPage &p : doc.Pages)
        for (const TReportPrimitive &item : p.Items)
            if (item.Kind == TReportPrimitive::TKind::Image && !item.Image.isNull()) {
                // Not one flat colour.
                const QRgb first = item.Image.pixel(0, 0);
                bool varied = false;
                // Every second pixel in both directions is compared with the corner pixel, and
                // both loops stop at the first difference. A picture of one flat colour is left
                // out of the list.
                for (int y = 0; y < item.Image.height() && !varied; y += 2)
                    for (int x = 0; x < item.Image.width() && !varied; x += 2)
                        varied = item.Image.pixel(x, y) != first;
                if (varied)
                    drawn << item.ViewName;
            }
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(drawn.contains(QStringLiteral("imLegend%1").arg(i))) << i;
    // The equivalent air thickness of the section prints as a number.
    QStringList airThick;
    for (const TReportPage &p : doc.Pages)
        for (const TReportPrimitive &item : p.Items)
            if (item.ViewName == QLatin1String("meAirThickEq"))
                airThick << PrimitiveText(item, 1, 1);
    ASSERT_EQ(airThick.size(), 1);
    // Digits and points followed by the unit: "4.25 [m]" matches, while a dash or an empty value
    // before the unit does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9.]+ \\[m\\]$")).match(airThick[0]).hasMatch())
        << qPrintable(airThick[0]);
    // Either icon will do, because the test is about a picture being drawn and not about the
    // outcome of the condensation calculation.
    EXPECT_TRUE(drawn.contains(QStringLiteral("imGlaserOk")) ||
                drawn.contains(QStringLiteral("imGlaserWarn2")))
        << qPrintable(drawn.join(' '));
}

TEST_F(ReportModelsModuleTest, TranslatesOncePerLanguage)
{
    // SetUp has already prepared the module once, so the counter is compared with its present
    // value rather than with zero.
    const int before = module->TranslationCount();
    PrepareReportModels(true);
    EXPECT_EQ(module->TranslationCount(), before);
    // The module reads its language from this host. Going from 0 to 1 costs one translation, and
    // preparing again in language 1 costs none.
    core.lang = 1;
    PrepareReportModels(true);
    EXPECT_EQ(module->TranslationCount(), before + 1);
    EXPECT_EQ(module->TranslatedLanguage(), 1);
    PrepareReportModels(true);
    EXPECT_EQ(module->TranslationCount(), before + 1);
    core.lang = 0;
}

// ---------------------------------------------------------------------------
// The layout

TEST_F(ReportModelsModuleTest, TwoSectionConstructionPrintsPhysicsPerSectionThenTheLCA)
{
    // Two half sections, the second with a layer that counts for the life cycle only. That gives 3
    // + 1 = 4 layers in the physics table and 3 + 2 = 5 in the life cycle table, as checked below.
    Add({Section({{plaster, 0.02}, {wool, 0.12}, {concrete, 0.2}}, 0.5),
         Section({{plaster, 0.02}, {concrete, 0.2, true}}, 0.5)},
        options);
    TReportChecks checks = kPhysics;
    checks.insert(TReportCheck::RepModLCA);
    const QStringList views = PrintedViews(Fill(checks));
    // Returns every index at which a view was printed. Comparing indices of different views then
    // shows which came first on paper, across page breaks too.
    auto positions = [&views](const QString &name) {
        QList<int> at;
        for (int i = 0; i < views.size(); ++i)
            if (views[i] == name)
                at << i;
        return at;
    };
    const QList<int> sections = positions("meSectionName");
    const QList<int> rse = positions("meSecRse");
    const QList<int> udyn = positions("me__UDynTitle__0");
    const QList<int> glaser = positions("GlaserPicture");
    const QList<int> lcaHead = positions("me__LCA_Title__0");
    const QList<int> lcaSections = positions("meLCASectionName");
    // These sizes are asserted rather than expected, since the comparisons below index the lists
    // and would read past the end if a block were missing.
    ASSERT_EQ(sections.size(), 2);
    ASSERT_EQ(rse.size(), 2);
    ASSERT_EQ(udyn.size(), 2);
    ASSERT_EQ(glaser.size(), 2);
    ASSERT_EQ(lcaHead.size(), 1);
    ASSERT_EQ(lcaSections.size(), 2);
    for (int s = 0; s < 2; ++s) {
        EXPECT_LT(sections[s], rse[s]);
        EXPECT_LT(rse[s], udyn[s]);
        EXPECT_LT(udyn[s], glaser[s]);
    }
    EXPECT_LT(sections[1], glaser[1]);
    // The first section's condensation picture comes before the second section's name, so each
    // section is finished before the next begins instead of being grouped by kind of block.
    EXPECT_LT(glaser[0], sections[1]);
    EXPECT_LT(glaser[1], lcaHead[0]);
    EXPECT_LT(lcaHead[0], lcaSections[0]);
    // The LCA-only layer: out of the physics table, in the LCA table.
    EXPECT_EQ(positions("meCompanyMatName").size(), 4);
    EXPECT_EQ(positions("meLCAMatName").size(), 5);
    const QString text = PrintedText(module->frModels());
    EXPECT_TRUE(text.contains(QStringLiteral("LCA uniquement"))) << text.toStdString();
    EXPECT_TRUE(module->frModels().UnknownReferences().isEmpty())
        << module->frModels().UnknownReferences().join(", ").toStdString();
}

TEST_F(ReportModelsModuleTest, WithoutHumidityNoCondensationBlockNorClimateLine)
{
    Add({Section({{plaster, 0.02}, {concrete, 0.2}})}, options);
    const QStringList views = PrintedViews(Fill({TReportCheck::RepModUDyn}));
    for (const char *name : {"GlaserPicture", "me__GlaserTitle__0", "meGlDisplay", "meMeteo"})
        EXPECT_FALSE(views.contains(QString::fromLatin1(name))) << name;
    // Shows that the physics part was printed at all; without it, an empty report would also
    // satisfy the checks above.
    EXPECT_TRUE(views.contains(QStringLiteral("meSecRse")));
    const QStringList withHum = PrintedViews(Fill(kPhysics));
    EXPECT_TRUE(withHum.contains(QStringLiteral("GlaserPicture")));
}

TEST_F(ReportModelsModuleTest, SideCaptionsFollowTheKindOfElement)
{
    struct Case {
        TParentEnveloppeType type;
        const char *top, *bottom; // empty: hidden
        bool sides;
    };
    // Captions follow the drawing from top to bottom: a roof has the outside on top, a floor the
    // inside. A wall is drawn with its sides left and right, so it uses the two side captions and
    // hides both of these.
    const Case cases[] = {{TParentEnveloppeType::evtp_roof, "Extérieur", "Intérieur", false},
                          {TParentEnveloppeType::evtp_floor, "Intérieur", "Extérieur", false},
                          {TParentEnveloppeType::evtp_wall, "", "", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        // Starts each case without the previous construction. Otherwise the wall case would still
        // print meTop for the roof or floor added before it.
        PrepareReportModels(true);
        TPirdCalcOptions o = options;
        o.OwnerEnvType = c.type;
        Add({Section({{concrete, 0.2}})}, o);
        const TReportDocument doc = PrepareReport(Fill(kPhysics));
        QHash<QString, QString> printed;
        for (const TReportPage &p : doc.Pages)
            for (const TReportPrimitive &item : p.Items)
                printed.insert(item.ViewName, PrimitiveText(item, 1, 1));
        EXPECT_EQ(printed.contains("me__Interior"), c.sides);
        EXPECT_EQ(printed.contains("me__Exterior"), c.sides);
        if (!c.sides) {
            EXPECT_EQ(printed.value("meTop"), QString::fromUtf8(c.top));
            EXPECT_EQ(printed.value("meBottom"), QString::fromUtf8(c.bottom));
        } else {
            EXPECT_FALSE(printed.contains("meTop"));
        }
    }
}

TEST_F(ReportModelsModuleTest, LongHeaderOnceWithoutCoverAndLegendOnlyWithAConstruction)
{
    Add({Section({{concrete, 0.2}})}, options, QStringLiteral("Mur A"));
    Add({Section({{wool, 0.2}})}, options, QStringLiteral("Mur B"));
    QStringList views = PrintedViews(Fill(kPhysics));
    // Two constructions were added, yet the header and the legend title appear once each, so
    // neither is repeated per construction.
    EXPECT_EQ(views.count(QStringLiteral("meApplicationTitle")), 1);
    EXPECT_EQ(views.count(QStringLiteral("me__Legend_Title__0")), 1);
    // No window: no window list, and no page for it.
    EXPECT_EQ(views.count(QStringLiteral("me__WindowsList__0")), 0);
    const TReportDocument doc = PrepareReport(Fill(kPhysics));
    EXPECT_TRUE(PageTexts(doc, doc.PageCount() - 1).contains(QStringLiteral("Légende des constructions")));

    TReportChecks withCover = kPhysics;
    withCover.insert(TReportCheck::RepPIRDFirst);
    views = PrintedViews(Fill(withCover));
    // The cover takes the place of the long header: asking for it brings the count of the one from
    // 1 to 0 and of the other to 1.
    EXPECT_EQ(views.count(QStringLiteral("meApplicationTitle")), 0);
    EXPECT_EQ(views.count(QStringLiteral("Me__PIRDFirst")), 1);
}

TEST_F(ReportModelsModuleTest, TheLCAColumnNamesTheProgramOnceAfterTwoReports)
{
    Add({Section({{concrete, 0.2}})}, options);
    TReportChecks checks = {TReportCheck::RepModLCA};
    // This first print is discarded; it exists to show that filling the report a second time does
    // not append the program name to a title that already contains it.
    PrintedViews(Fill(checks));
    QString text = PrintedText(Fill(checks));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString name = TdmTormeli::ApplicationName();
    EXPECT_EQ(text.count(QStringLiteral("Matériau GUI ") + name), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(name + QLatin1Char(' ') + name));
}

TEST_F(ReportModelsModuleTest, MaterialsLegendPrintsLayersOnOneEndlessPage)
{
    // 7 cm of screed is 7.000000000000001 cm in binary.
    Add({Section({{plaster, 0.02}, {concrete, 0.2}, {plaster, 0.07}})}, options);
    // Called for its effect on the variables; the returned report is not used, and the legend, a
    // separate report, is prepared instead.
    module->getMaterialReport2(TMatReportOption::matrptO_AllExceptFirstAndCommentsAndLCA, false);
    const TReportDocument doc = PrepareReport(module->frMaterialsLegend());
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_DOUBLE_EQ(doc.Pages[0].SizeMm.width(), 250);
    const QStringList texts = PageTexts(doc, 0);
    // The layers' densities, grouped in thousands.
    EXPECT_TRUE(texts.contains(QStringLiteral("2'400"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("1'400")));
    // Thicknesses print rounded, as their neighbours do.
    EXPECT_TRUE(texts.contains(QStringLiteral("2")));
    // The list is searched for whole texts, so "2" is not satisfied by "20", and each thickness
    // must have been printed in centimetres as exactly this text.
    EXPECT_TRUE(texts.contains(QStringLiteral("20")));
    EXPECT_TRUE(texts.contains(QStringLiteral("7")));
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("7.000")));
    EXPECT_TRUE(module->frMaterialsLegend().UnknownReferences().isEmpty())
        << module->frMaterialsLegend().UnknownReferences().join(", ").toStdString();
}

TEST_F(ReportModelsModuleTest, AMissingCustomerPictureLeavesTheCoverWithoutIt)
{
    Add({Section({{concrete, 0.2}})}, options);
    const TCustomerPictureLoader saved = CustomerPictureLoader();
    // Simulates an unreadable picture. The print has to absorb the exception: if it escaped, the
    // line that restores the loader would be skipped.
    SetCustomerPictureLoader([]() -> QImage { throw EAppError(QStringLiteral("unreadable")); });
    TReportChecks checks = kPhysics;
    checks.insert(TReportCheck::RepPIRDFirst);
    module->ShowPirdMaterialReport(checks);
    // The loader is global, so it is put back before the first ASSERT, which leaves the test at
    // once on failure and would carry the throwing loader into later tests.
    SetCustomerPictureLoader(saved);
    ASSERT_EQ(preview.count, 1);
    bool found = false;
    // Uses the copy kept by the preview, because the project print empties the models and the same
    // pages could not be prepared again.
    for (const TReportPage &p : preview.last.Pages)
        for (const TReportPrimitive &item : p.Items)
            if (item.ViewName == QLatin1String("imCustomer1")) {
                found = true;
                EXPECT_TRUE(item.Image.isNull());
            }
    // The picture's place is still printed, with a null image. Without this check the loop would
    // also pass if the cover had been left out altogether.
    EXPECT_TRUE(found);
}
