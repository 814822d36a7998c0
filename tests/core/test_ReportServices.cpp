// The report choices kept in the options, the footer texts, the customer
// logo and the print command of a project up to the report engine.

#include "support/TormeliTestModule.h"

#include "core/ReportServices.h"

#include "common/FileUtils.h"
#include "common/Translater.h"
#include "project/PirdProject.h"

#include <QImage>

#include <stdexcept>

namespace
{

// A report engine that answers the selection dialog from a script and
// records what it is asked to show.
class FakeReportEngine : public IReportEngine
{
  public:
    // False plays a user who cancels the dialog.
    bool Accept = true;
    TReportChecks Chosen;
    TReportOpts ChosenOpts;
    bool ThrowOnShow = false;

    int Dialogs = 0;
    TReportChecks DialogChecks; // what the dialog was opened on
    TReportOpts DialogOpts;
    QStringList Shown;
    TReportChecks MaterialChecks;
    // The -1 values mark "not called", since 0 is a valid unit type.
    int XmlIndicator = 0, XmlUnitType = -1, XmlFlag = -1;
    int ShowInd1 = 0, ShowInd2 = 0, ShowUnitType = -1;
    QString ShownXml;

    // Records what the dialog was opened on before it answers. The two expectations make any test
    // fail that reaches the dialog with other switches than a normal project print.
    bool SelectReportOptions(TReportChecks &checks, TReportOpts &opts, bool choices, bool LCArep) override
    {
        ++Dialogs;
        EXPECT_TRUE(choices);
        EXPECT_FALSE(LCArep);
        DialogChecks = checks;
        DialogOpts = opts;
        // On a cancel the caller's choices stay as they came in, as the results are written after
        // this point.
        if (!Accept)
            return false;
        checks = Chosen;
        opts = ChosenOpts;
        return true;
    }
    // Returns a fixed text, so a test can follow it from here into ShowLCAReport and see that the
    // XML is passed on unchanged.
    QString LCABuildingToReportXML(const TLCABuilding &, TLCANorm, const TLCACalcOptions &, int unitType,
                                   int flag, int, int indicator) override
    {
        XmlIndicator = indicator;
        XmlUnitType = unitType;
        XmlFlag = flag;
        return QStringLiteral("<LCAreport/>");
    }
    // The order of the names in Shown tells which reports were printed. The three switches are
    // checked here because a project print must set them all.
    void ShowLCAReport(const QString &xml, bool full, int indpos1, int indpos2, int unitType,
                       bool showAllTotals, bool showLimits, TLCANorm, const TLCACalcOptions &) override
    {
        EXPECT_TRUE(full && showAllTotals && showLimits);
        Shown << QStringLiteral("LCA");
        ShownXml = xml;
        ShowInd1 = indpos1;
        ShowInd2 = indpos2;
        ShowUnitType = unitType;
    }
    std::vector<TBitmapReportRow> Bitmaps;
    void ShowBitmapReport(const TBitmapReportRow &row) override { Bitmaps.push_back(row); }
    int ElementBls = 0;
    TLCAWorkType ElementWork = TLCAWorkType::wtNew;
    TLCANorm ElementNorm = TLCANorm::cnMinergieEco;
    int ElementLang = -1;
    QStringList ElementShown;
    // Keeps the arguments for the element test. The initial values of the fields differ from those
    // the test expects, so an argument that does not arrive is noticed.
    QString LCAElementToXML(const TLCAElement &, int bls, TLCAWorkType workType, TLCANorm norm,
                            const TLCACalcOptions &, int lang) override
    {
        ElementBls = bls;
        ElementWork = workType;
        ElementNorm = norm;
        ElementLang = lang;
        return QStringLiteral("<LCAreportElement/>");
    }
    void ShowLCAElementReport(const QString &xml) override { ElementShown << xml; }
    void ShowPirdMaterialReport(TReportChecks checks) override
    {
        // Throws before anything is recorded, so a failed print leaves Shown and MaterialChecks as
        // they were.
        if (ThrowOnShow)
            throw std::runtime_error("printer on fire");
        Shown << QStringLiteral("Material");
        MaterialChecks = checks;
    }
};

// These are globals because the calculation is installed as a plain function, which has no access
// to the fixture. They outlive a test, so SetUp resets them.
bool g_calcResult = true;
int g_calcCalls = 0;
QString g_calcError;
// Takes the place of the building calculation. The error text is written whatever the result is,
// so a test can combine a failure with a text or with none.
bool RecordingEngine(TLCABuilding &building, TLCANorm, TLCACalcOptions, QString &)
{
    ++g_calcCalls;
    building.output.lcaError = g_calcError;
    return g_calcResult;
}

class ReportServicesTest : public TormeliTestModule
{
  protected:
    // The module must be made first, since the report services are taken from it. The fake engine
    // and the fake main window are then installed for the length of the test, and the recording
    // calculation last.
    void SetUp() override
    {
        MakeModule(false);
        rs = &dm->ReportServices();
        installedEngine = std::make_unique<TScopedHost<IReportEngine>>(engine);
        installedWindow = std::make_unique<TScopedHost<IMainFormHost>>(host);
        g_calcCalls = 0;
        g_calcResult = true;
        g_calcError.clear();
        TPirdProject::SetBuildingLCAEngine(&RecordingEngine);
    }
    void TearDown() override
    {
        // The calculation and the window are taken out before the base class tears the module
        // down. The report engine stays installed until the fixture's members are destroyed.
        TPirdProject::SetBuildingLCAEngine(nullptr);
        installedWindow.reset();
        TormeliTestModule::TearDown();
    }

    FakeReportEngine engine;
    // Declared after the engine on purpose: members are destroyed in reverse order, so the
    // installation ends before the engine it refers to is gone.
    std::unique_ptr<TScopedHost<IReportEngine>> installedEngine;
    std::unique_ptr<TScopedHost<IMainFormHost>> installedWindow;
    TReportServices *rs = nullptr;
};

} // namespace

TEST(ReportChecksText, StoredNamesReadIgnoringCaseAndUnknownNames)
{
    using C = TReportCheck;
    // The text is split at commas, and each field is compared as a whole without regard to case.
    // Empty and unknown fields are skipped and do not spoil their neighbours: "Nonsense,E1,,C"
    // still gives two sections.
    const struct {
        const char *text;
        TReportChecks expected;
    } rows[] = {
        {"", {}},
        {"Base", {C::RepBase}},
        {"base,CONSTR,lca report", {C::RepBase, C::RepConstr, C::RepLCAReport}},
        {"Nonsense,E1,,C", {C::RepEn2b, C::RepEn1a}},
        {"LCA Lenoz report,RepModOri", {C::RepLCALenoz, C::RepModOri}},
        // A name is a whole field: "LCA" alone names nothing.
        {"LCA,report", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ReportChecksFromText(QString::fromUtf8(row.text)), row.expected) << row.text;
}

// These names are what the options hold, so changing one would make choices stored earlier
// unreadable. Several differ from the names in the code, which is why the whole list is spelled
// out.
TEST(ReportChecksText, AllSectionsAreWrittenInPositionOrderAndReadBack)
{
    const QString all = ReportChecksToText(TReportChecks::All());
    EXPECT_EQ(all, QStringLiteral(
                       "Base,Comment,Constr,Hum,ModUDyn,ModDeph,ModLCA,PIRDFirst,PIRDComments,E1,E2,AnnA,"
                       "C,G,Check,Eco,KWH,Label,UBat,RTInput,RepMinergieEcoQuest,EnfkTB,JustRes,"
                       "LCA report,LCA Lenoz report,RepLuxElemsGrouped,RepModOri"));
    EXPECT_EQ(ReportChecksFromText(all), TReportChecks::All());
    // Given out of order to show that the position decides: RepModOri comes first here and last in
    // the text.
    const TReportChecks some{TReportCheck::RepModOri, TReportCheck::RepBase, TReportCheck::RepG};
    EXPECT_EQ(ReportChecksToText(some), QStringLiteral("Base,G,RepModOri"));
}

TEST_F(ReportServicesTest, ChoicesLiveInTheOptionsWithTheirDefaults)
{
    EXPECT_TRUE(rs->GetReportChecks().isEmpty());
    const TReportOpts defaults = rs->GetReportOpts();
    EXPECT_EQ(defaults.indicator1, 1);
    EXPECT_EQ(defaults.indicator2, 3);
    EXPECT_EQ(defaults.unitType, 0);

    rs->SetReportChecks({TReportCheck::RepConstr, TReportCheck::RepLCAReport});
    TReportOpts opts;
    // All three values differ from the defaults 1, 3 and 0 and from each other, so a lost or
    // swapped value is noticed.
    opts.indicator1 = 4;
    opts.indicator2 = 2;
    opts.unitType = 1;
    rs->SetReportOpts(opts);

    // Looks at the stored text itself. A setter and getter that agreed on some other form would
    // pass the round trip below but fail here.
    EXPECT_EQ(dm->GetConfString(QStringLiteral("pird"), QString(), QStringLiteral("Reports")),
              QStringLiteral("Constr,LCA report"));
    EXPECT_EQ(rs->GetReportChecks(), TReportChecks({TReportCheck::RepConstr, TReportCheck::RepLCAReport}));
    EXPECT_EQ(rs->GetReportOpts(), opts);
}

TEST_F(ReportServicesTest, FooterTextsInTheFourLanguages)
{
    const QString app =
        TdmTormeli::ApplicationName() + QStringLiteral(" v.") + TdmTormeli::ApplicationVersion();
    dm->NewProject(0);
    // The path has a folder in front, and the footers must show the bare file name.
    dm->project()->Filename = TmpFile(QStringLiteral("projets/maison.pird"));
    // Languages 0 to 3 are French, German, English and Italian. Number 7 stands for an unknown
    // language, which falls back to French. The Italian row keeps the English words for the title
    // and the file.
    const struct {
        int lang;
        QString title, owner, file;
    } rows[] = {
        {0, QStringLiteral("Logiciel "), QStringLiteral("Logiciel appartenant à: Halvix"),
         QStringLiteral("Fichier: maison.pird")},
        {1, QStringLiteral("Computerprogramm "), QStringLiteral("Software gehört: Halvix"),
         QStringLiteral("Datei: maison.pird")},
        {2, QStringLiteral("Software "), QStringLiteral("Software belongs to: Halvix"),
         QStringLiteral("File: maison.pird")},
        {3, QStringLiteral("Software "), QStringLiteral("Software appartenente a: Halvix"),
         QStringLiteral("File: maison.pird")},
        {7, QStringLiteral("Logiciel "), QStringLiteral("Logiciel appartenant à: Halvix"),
         QStringLiteral("Fichier: maison.pird")},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(rs->FormatRPTApplicationTitle(row.lang), row.title + app) << row.lang;
        EXPECT_EQ(rs->FormatRPTApplicationOwner(row.lang), row.owner) << row.lang;
        // The argument is not the name shown.
        EXPECT_EQ(rs->FormatRPTProjectFilename(QStringLiteral("other.pird"), row.lang), row.file) << row.lang;
    }
    // Below 0: the active language.
    dm->dico()->SetActiveLang(1);
    EXPECT_EQ(rs->FormatRPTApplicationOwner(-1), QStringLiteral("Software gehört: Halvix"));
    dm->dico()->SetActiveLang(0);
}

TEST_F(ReportServicesTest, CancelledSelectionPrintsNothingAndKeepsTheChoices)
{
    rs->SetReportChecks({TReportCheck::RepBase});
    engine.Accept = false;
    // Differs from the stored section, so the last check can tell the old choice from the one
    // offered in the dialog.
    engine.Chosen = {TReportCheck::RepHum};
    EXPECT_FALSE(rs->ShowPirdReport());
    EXPECT_EQ(engine.Dialogs, 1);
    EXPECT_EQ(engine.DialogChecks, TReportChecks({TReportCheck::RepBase}));
    // Nothing was stored for the options, so the dialog opens on the default second indicator, 3.
    EXPECT_EQ(engine.DialogOpts.indicator2, 3);
    EXPECT_TRUE(engine.Shown.isEmpty());
    EXPECT_EQ(rs->GetReportChecks(), TReportChecks({TReportCheck::RepBase}));
}

// An accepted dialog has two effects: the chosen sections go to the engine, and sections and
// options are stored for the next time.
TEST_F(ReportServicesTest, ConstructionReportGetsTheChosenSectionsWhichAreStored)
{
    dm->NewProject(0);
    engine.Chosen = {TReportCheck::RepConstr, TReportCheck::RepHum};
    engine.ChosenOpts.indicator1 = 2;
    engine.ChosenOpts.indicator2 = 4;
    EXPECT_TRUE(rs->ShowPirdReport());
    EXPECT_EQ(engine.Shown, QStringList{QStringLiteral("Material")});
    EXPECT_EQ(engine.MaterialChecks, engine.Chosen);
    EXPECT_EQ(rs->GetReportChecks(), engine.Chosen);
    EXPECT_EQ(rs->GetReportOpts().indicator2, 4);

    // No section at all still prints the construction report.
    engine.Chosen = {};
    EXPECT_TRUE(rs->ShowPirdReport());
    EXPECT_EQ(engine.Shown.size(), 2);
    EXPECT_TRUE(engine.MaterialChecks.isEmpty());
    // Neither of the two prints asked for the LCA report, so the building must not have been
    // calculated.
    EXPECT_EQ(g_calcCalls, 0);
}

TEST_F(ReportServicesTest, LCAReportCalculatesTheBuildingAndShowsItsXml)
{
    dm->NewProject(0);
    // The construction section is chosen as well, yet the LCA report alone is shown: it takes the
    // place of the construction report and is not printed in addition to it.
    engine.Chosen = {TReportCheck::RepLCAReport, TReportCheck::RepConstr};
    engine.ChosenOpts.indicator1 = 2;
    engine.ChosenOpts.indicator2 = 4;
    engine.ChosenOpts.unitType = 1;
    EXPECT_TRUE(rs->ShowPirdReport());
    EXPECT_EQ(g_calcCalls, 1);
    EXPECT_EQ(engine.Shown, QStringList{QStringLiteral("LCA")});
    EXPECT_EQ(engine.ShownXml, QStringLiteral("<LCAreport/>"));
    // The XML is made for the first indicator alone, while the display gets both. The unit type
    // must reach both calls.
    EXPECT_EQ(engine.XmlIndicator, 2);
    EXPECT_EQ(engine.XmlUnitType, 1);
    EXPECT_EQ(engine.XmlFlag, 1);
    EXPECT_EQ(engine.ShowInd1, 2);
    EXPECT_EQ(engine.ShowInd2, 4);
    EXPECT_EQ(engine.ShowUnitType, 1);
}

TEST_F(ReportServicesTest, LCAReportEdgeCases)
{
    // A failed calculation is a failed print: one error message, no report.
    dm->NewProject(0);
    engine.Chosen = {TReportCheck::RepLCAReport};
    // The calculation reports failure and leaves its reason in the building's output, from where
    // the message has to fetch it.
    g_calcResult = false;
    g_calcError = QStringLiteral("Élément 'Mur' sans construction");
    EXPECT_FALSE(rs->ShowPirdReport());
    EXPECT_EQ(g_calcCalls, 1);
    EXPECT_TRUE(engine.Shown.isEmpty());
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtError);
    EXPECT_EQ(host.Dialogs[0].Buttons, TMsgDlgButtons(mbOK));
    // The sentence comes first, then a line break and the reason given by the calculation.
    EXPECT_EQ(host.Dialogs[0].Text,
              QStringLiteral("Le calcul de l'écobilan a échoué ; le rapport n'est pas produit.\r\n"
                             "Élément 'Mur' sans construction"));
    // Without an error text the message is the sentence alone.
    g_calcError.clear();
    // Empties the list so that the next message is counted alone. With no reason the sentence must
    // also end without a dangling line break.
    host.Dialogs.clear();
    EXPECT_FALSE(rs->ShowPirdReport());
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].Text,
              QStringLiteral("Le calcul de l'écobilan a échoué ; le rapport n'est pas produit."));
    // Set back so that the zero expected below speaks for the Lenoz case and not for the failures
    // before it.
    g_calcCalls = 0;
    host.Dialogs.clear();

    // The Lenoz report does not exist: nothing, not even the LCA report.
    engine.Chosen = {TReportCheck::RepLCALenoz, TReportCheck::RepLCAReport};
    // The calculation would succeed now, so it is the Lenoz choice that keeps the LCA report away.
    // The result is still true, because choosing a report that does not exist is not a failure.
    g_calcResult = true;
    EXPECT_TRUE(rs->ShowPirdReport());
    EXPECT_EQ(g_calcCalls, 0);
    EXPECT_TRUE(engine.Shown.isEmpty());

    // Without a project there is no LCA report.
    dm->CloseProject(false);
    ASSERT_EQ(dm->project(), nullptr);
    engine.Chosen = {TReportCheck::RepLCAReport};
    // The missing project gives false without a message, unlike a failed calculation, which tells
    // the user.
    EXPECT_FALSE(rs->ShowPirdReport());
    EXPECT_TRUE(engine.Shown.isEmpty());
    // Other failures show nothing.
    EXPECT_TRUE(host.Dialogs.isEmpty());
}

// An exception from the engine must not leave ShowPirdReport. It becomes one error message, made
// of a fixed sentence and the text of the exception, and the result false.
TEST_F(ReportServicesTest, AFailingEngineShowsItsErrorAndGivesFalse)
{
    dm->NewProject(0);
    engine.Chosen = {TReportCheck::RepBase};
    engine.ThrowOnShow = true;
    EXPECT_FALSE(rs->ShowPirdReport());
    // The user reads why the report did not come.
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtError);
    EXPECT_EQ(host.Dialogs[0].Text, QStringLiteral("Le rapport n'a pas pu être produit.\r\nprinter on fire"));
}

TEST_F(ReportServicesTest, WithoutEngineNothingIsSelectedOrShown)
{
    // Covers the fixture's engine with the neutral one. The object needs a name: an unnamed
    // temporary would end at once and bring the fake engine back before the calls below.
    const TScopedHost<IReportEngine> none(IReportEngine::Slot().Neutral());
    EXPECT_FALSE(rs->ShowPirdReport());
    EXPECT_FALSE(rs->SelectPirdReportOptions(true, false));
}

TEST_F(ReportServicesTest, CustomerLogoFallsBackToTheProgramPicture)
{
    // The two pictures differ in size, 8 by 4 here and 5 by 5 for the imported one, so the size
    // tells which file was loaded.
    QImage programLogo(8, 4, QImage::Format_RGB32);
    programLogo.fill(Qt::blue);
    const QString app = AppFolder();
    const QString userLogo = UserDataFolder() + QStringLiteral("customer.bmp");

    // Neither file: the loading error reaches the caller.
    EXPECT_THROW(rs->LoadCustBMP(), EFileError);
    EXPECT_THROW(rs->LoadCustomerBMP(), EFileError);

    ASSERT_TRUE(programLogo.save(app + QStringLiteral("custbmp.bmp"), "BMP"));
    // The result tells where the picture came from: false for the program's own, true for the
    // customer's file. Both are successful loads, and a failure is reported by an exception.
    EXPECT_FALSE(rs->LoadCustBMP());
    EXPECT_EQ(rs->LogoCust().size(), QSize(8, 4));
    EXPECT_EQ(rs->LoadCustomerBMP().size(), QSize(8, 4));

    // An imported picture (any format Qt reads) becomes the customer file.
    QImage own(5, 5, QImage::Format_RGB32);
    own.fill(Qt::red);
    const QString png = TmpFile(QStringLiteral("own.png"));
    ASSERT_TRUE(own.save(png, "PNG"));
    // Importing does two things: it holds the picture for LogoCust at once and writes it as
    // customer.bmp, so later loads find it.
    rs->ImportCustBMP(png);
    EXPECT_EQ(rs->LogoCust().size(), QSize(5, 5));
    EXPECT_EQ(CustomerBmpFile(), userLogo);
    EXPECT_TRUE(QFileInfo(userLogo).isFile());
    // Read back from the stored file, which shows that the colours survive the change from PNG to
    // BMP.
    EXPECT_EQ(rs->LoadCustomerBMP().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_TRUE(rs->LoadCustBMP());
    EXPECT_EQ(rs->LogoCust().size(), QSize(5, 5));

    // A file that is no picture raises, and the imported logo is dropped.
    WriteAll(TmpFile(QStringLiteral("bad.bmp")), "not a picture");
    EXPECT_THROW(rs->ImportCustBMP(TmpFile(QStringLiteral("bad.bmp"))), EFileError);
    EXPECT_TRUE(rs->LogoCust().isNull());
}

TEST_F(ReportServicesTest, BitmapReportRowNeedsAProjectAndCarriesTheProjectLines)
{
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(Qt::red);
    // No project is open yet, so the call must return without handing a row to the engine.
    rs->ShowBitmapReport(picture, QStringLiteral("Titre"), QStringLiteral("Sous-titre"));
    EXPECT_TRUE(engine.Bitmaps.empty());

    dm->NewProject(0);
    // The company appears as the project name of the row. The apostrophe and the ampersand must
    // arrive unescaped, since the row carries plain text.
    dm->project()->ProjectAddr.company = QStringLiteral("Bureau O'Brien & Cie");
    rs->ShowBitmapReport(picture, QStringLiteral("Titre"), QStringLiteral("Sous-titre"));
    ASSERT_EQ(engine.Bitmaps.size(), 1u);
    // A reference into the engine's vector, valid as long as no further row is added in this test.
    const TBitmapReportRow &row = engine.Bitmaps.front();
    EXPECT_EQ(row.Title, QStringLiteral("Titre"));
    EXPECT_EQ(row.subtitle, QStringLiteral("Sous-titre"));
    EXPECT_EQ(row.ProjectName, QStringLiteral("Bureau O'Brien & Cie"));
    // The footer lines use the active language, which is what -1 asks for. The empty file name is
    // no obstacle, because the formatter takes the name from the open project.
    EXPECT_EQ(row.ApplicationNameVersion, rs->FormatRPTApplicationTitle(-1));
    EXPECT_EQ(row.ApplicationOwner, rs->FormatRPTApplicationOwner(-1));
    EXPECT_EQ(row.projectfilename, rs->FormatRPTProjectFilename(QString(), -1));
    EXPECT_TRUE(row.GlobalJustification.isEmpty());
    EXPECT_EQ(row.imBitmap, picture);
    EXPECT_FALSE(row.imLogo.isNull());
    EXPECT_EQ(row.imLogo, TReportServices::GetLogo());
}

TEST_F(ReportServicesTest, ElementReportUsesTheStoredNormAndOptions)
{
    TLCAElement element;
    // Without a project there is no norm to calculate with, so nothing is shown.
    rs->GetLCAElementReportXML(element, 60, TLCAWorkType::wtNew);
    EXPECT_TRUE(engine.ElementShown.isEmpty());

    dm->NewProject(0);
    // The norm is a property of the project and not an argument of the call. It differs from the
    // fake's initial norm, so the check below proves that it was passed on.
    dm->project()->LCACalcNorm = TLCANorm::cnSNBS;
    // Despite its name the method does not return the XML: it has the engine make it and hands it
    // straight on to be shown.
    rs->GetLCAElementReportXML(element, 50, TLCAWorkType::wtRenov);
    EXPECT_EQ(engine.ElementShown, QStringList{QStringLiteral("<LCAreportElement/>")});
    EXPECT_EQ(engine.ElementBls, 50);
    EXPECT_EQ(engine.ElementWork, TLCAWorkType::wtRenov);
    EXPECT_EQ(engine.ElementNorm, TLCANorm::cnSNBS);
    EXPECT_EQ(engine.ElementLang, dm->ActiveLang());
}
