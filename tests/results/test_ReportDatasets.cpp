// The report sources walking the models of an LCAreport and the sections of
// an LCAreportElement, as the report engine drives them.

#include "support/TestSupport.h"

#include "common/HostSlot.h"
#include "common/SimpleXml.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "results/ReportDatasets.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

// Failures show the values, not their bytes.
static void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << " " << value.toString().toStdString();
}

namespace
{

// The indicators of the sample data at positions 1..4.
class FakeIndicators : public ILCAIndicatorSource
{
  public:
    // The order fixes what the numbered fields mean: imp1 reads UBP, imp2 CED, imp3 NRE and imp4
    // GWP.
    FakeIndicators()
    {
        const char *abr[] = {"UBP", "CED", "NRE", "GWP"};
        for (int i = 0; i < 4; ++i)
            FIndicators[i].abr = QString::fromLatin1(abr[i]);
    }
    // Positions start at 1 and the array at 0; the position has to lie in 1..4.
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override { return &FIndicators[pos - 1]; }

  private:
    TLCAIndicator FIndicators[4];
};

// The gaps are deliberate. Attributes are left out here and there to show what each source answers
// for them, Env_0 and Env_1 have unequal numbers of sections, and Window_0 has no third section
// while Window_1 has one.
const char *const kModels = R"(<?xml version="1.0" encoding="UTF-8"?>
<LCAreport>
  <models>
    <mod_envelope>
      <model display="Env_0" id="Env_0" typ="Mur" against="Extérieur">
        <section name="section 1" areaPercent="80 %">
          <material nameGui="Crépi" name="Crépi KBOB" renovated="1" mLS="1" UBP="12" NRE="3.5"/>
          <material nameGui="Brique" renovated="0"/>
          <material nameGui="Plâtre"/>
        </section>
        <section name="section 2" areaPercent="20 %">
          <material nameGui="Bois"/>
        </section>
      </model>
      <model display="Env_1" id="Env_1">
        <section name="section 1" areaPercent="100 %">
          <material nameGui="Béton"/>
        </section>
      </model>
    </mod_envelope>
    <mod_internal>
      <model id="Int_0"><section name="section 1"><material nameGui="Cloison" mass="12.5"/></section></model>
    </mod_internal>
    <mod_Window>
      <model id="Window_0" renovated="1">
        <section name="section 1" areaPercent="30 %"><material nameGui="Cadre" lifespan="30" renovated="1" GWP="0.25"/></section>
        <section name="section 2" areaPercent="70 %"><material nameGui="Vitrage" lifespan="30"/></section>
      </model>
      <model id="Window_1">
        <section name="section 1" areaPercent="25 %"><material nameGui="Cadre"/></section>
        <section name="section 2" areaPercent="60 %"><material nameGui="Vitrage"/></section>
        <section name="section 3" areaPercent="15 %"><material nameGui="Volet"/></section>
      </model>
    </mod_Window>
    <mod_Door>
      <model id="Door_0"><section name="section 1"><material nameGui="Porte" mass="40" mLS="0"/></section></model>
    </mod_Door>
  </models>
</LCAreport>
)";

class ReportDatasetsTest : public ::testing::Test
{
  protected:
    void Load(const QString &xml) { sets.Load(xml); }
    IReportDataSource &Source(const char *name)
    {
        IReportDataSource *s = sets.Source(QString::fromLatin1(name));
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
    // Every record of a source from First on: the value of one field each.
    static QStringList Walk(IReportDataSource &source, const QString &field)
    {
        // The loop ends with the source past its last record, so a caller that wants to read a
        // value afterwards has to call First again.
        QStringList out;
        for (source.First(); !source.Eof(); source.Next())
            out << source.Value(field).toString();
        return out;
    }

    // The order of these three members matters: the fake exists before it is installed, and it is
    // installed before the datasets are built. Destruction runs the other way, so the datasets go
    // while the indicators are still there.
    FakeIndicators indicators;
    TScopedHost<ILCAIndicatorSource> installed{indicators};
    TLCAReportDatasets sets;
};

QString ReadData(const QString &rel)
{
    QFile f(TestDataPath(rel));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(rel);
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST_F(ReportDatasetsTest, FifteenSourcesByName)
{
    const QStringList names = {"dfLCAModEnv",           "dfLCAModEnvSections",  "dfLCAModEnvLayers",
                               "dfLCAModInt",           "dfLCAModIntSections",  "dfLCAModIntLayers",
                               "dfLCAModDoor",          "dfLCAModDoorSections", "dfLCAModDoorLayers",
                               "dfLCAModWindow",        "dfLCAModWindowFrame",  "dfLCAModWindowGlazing",
                               "dfLCAModWindowShutter", "dfLCAPirdSections",    "dfLCAPirdLayers"};
    QStringList got;
    for (const IReportDataSource *s : sets.Sources())
        got << s->Name();
    // Compares the order as well as the names, which the index 6 used below relies on.
    EXPECT_EQ(got, names);
    // Names are matched without regard to case, and an unknown name gives a null pointer and no
    // error.
    EXPECT_EQ(sets.Source("DFLCAMODDOOR"), sets.Sources().at(6));
    EXPECT_EQ(sets.Source("dfLCANone"), nullptr);
    // The field lists differ between families: the envelope layers offer "mass", the internal ones
    // do not, and the door layers offer a field spelled "mSL".
    EXPECT_TRUE(Source("dfLCAModEnvLayers").FieldNames().contains("mass"));
    EXPECT_FALSE(Source("dfLCAModIntLayers").FieldNames().contains("mass"));
    EXPECT_TRUE(Source("dfLCAModDoorLayers").FieldNames().contains("mSL"));
}

TEST_F(ReportDatasetsTest, ModelsSectionsAndLayers)
{
    Load(kModels);
    IReportDataSource &models = Source("dfLCAModEnv");
    IReportDataSource &sections = Source("dfLCAModEnvSections");
    IReportDataSource &layers = Source("dfLCAModEnvLayers");
    EXPECT_EQ(Walk(models, "id"), (QStringList{"Env_0", "Env_1"}));

    // Walk left the models at their end, so the cursor goes back to Env_0 before values are read.
    models.First();
    // The document writes the attribute as "typ"; field names are matched without regard to case.
    EXPECT_EQ(models.Value("TYP"), QVariant(QStringLiteral("Mur")));
    // An absent "renovated" reads as false, whereas an absent attribute without a rule of its own,
    // such as "slope", reads as the text "unknown".
    EXPECT_EQ(models.Value("renovated"), QVariant(false));
    EXPECT_EQ(models.Value("slope"), QVariant(QStringLiteral("unknown")));
    EXPECT_EQ(Walk(sections, "areaPercent"), (QStringList{"80 %", "20 %"}));
    sections.First();
    EXPECT_EQ(Walk(layers, "nameGui"), (QStringList{"Crépi", "Brique", "Plâtre"}));
    sections.Next();
    EXPECT_EQ(Walk(layers, "nameGui"), QStringList{"Bois"});
    // Past the last section there is no master record, so the layers have nothing to walk and
    // answer "unknown", without an error.
    sections.Next();
    EXPECT_TRUE(sections.Eof());
    EXPECT_TRUE(layers.Eof());
    EXPECT_EQ(layers.Value("nameGui"), QVariant(QStringLiteral("unknown")));

    sections.First();
    layers.First();
    EXPECT_EQ(layers.Value("renovated"), QVariant(true));
    EXPECT_EQ(layers.Value("mLs"), QVariant(QStringLiteral("1")));
    // The number picks the indicator: position 1 is UBP, whose attribute on this layer is 12.
    EXPECT_EQ(layers.Value("imp1"), QVariant(QStringLiteral("12")));
    EXPECT_EQ(layers.Value("IMP3"), QVariant(QStringLiteral("3.5")));
    // Position 2 is CED, which the layer does not carry. A missing impact reads as "0", unlike
    // other missing attributes.
    EXPECT_EQ(layers.Value("imp2"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(layers.Value("massCalc"), QVariant(QStringLiteral("unknown")));
    layers.Next();
    EXPECT_EQ(layers.Value("renovated"), QVariant(false));
    layers.Next();
    EXPECT_EQ(layers.Value("renovated"), QVariant(false)); // absent reads as 0
}

TEST_F(ReportDatasetsTest, CursorsMoveOnlyWhenAskedTo)
{
    Load(kModels);
    IReportDataSource &models = Source("dfLCAModEnv");
    IReportDataSource &sections = Source("dfLCAModEnvSections");
    IReportDataSource &intSections = Source("dfLCAModIntSections");
    models.First();
    sections.First();
    sections.Next();
    // Moves the internal family's sections only; the envelope's stay on their second record, as
    // the next line checks.
    intSections.First();
    EXPECT_EQ(sections.Value("name"), QVariant(QStringLiteral("section 2")));
    sections.Prior();
    EXPECT_EQ(sections.Value("name"), QVariant(QStringLiteral("section 1")));
    // Steps to before the first record. That is not the end, so Eof stays false, but there is no
    // record to read either.
    sections.Prior();
    EXPECT_FALSE(sections.Eof());
    EXPECT_EQ(sections.Value("name"), QVariant(QStringLiteral("unknown")));

    // The master's moves leave the detail where it was; the engine calls
    // First on it for each master record.
    sections.First();
    sections.Next();
    models.Next();
    // The section cursor still stands at its second position, which Env_1 does not have.
    EXPECT_TRUE(sections.Eof()); // Env_1 has one section
    // Back on Env_0 the same position is valid again, so the second section reappears without any
    // move of the sections themselves.
    models.Prior();
    EXPECT_EQ(sections.Value("name"), QVariant(QStringLiteral("section 2")));
    // Each family keeps its own cursors.
    EXPECT_EQ(intSections.Value("name"), QVariant(QStringLiteral("section 1")));
}

TEST_F(ReportDatasetsTest, EmptyAndMissingFamilies)
{
    Load(QStringLiteral(
        "<LCAreport><models><mod_envelope/><mod_internal/><mod_Window/><mod_Door/></models></LCAreport>"));
    for (const char *name :
         {"dfLCAModEnv", "dfLCAModInt", "dfLCAModDoor", "dfLCAModWindow", "dfLCAPirdSections"}) {
        IReportDataSource &s = Source(name);
        s.First();
        EXPECT_TRUE(s.Eof()) << name;
        EXPECT_EQ(s.Value("id"), QVariant(QStringLiteral("unknown"))) << name;
    }
    // A report without a models element behaves like one with empty families; only text that is
    // not well-formed XML, as in the unclosed root below, makes Load throw.
    Load(QStringLiteral("<LCAreport/>"));
    Source("dfLCAModEnv").First();
    EXPECT_TRUE(Source("dfLCAModEnv").Eof());
    EXPECT_THROW(Load(QStringLiteral("<LCAreport>")), EXmlError);
}

// The internal and door layers answer "mass" although they do not offer it.
TEST_F(ReportDatasetsTest, InternalAndDoorLayers)
{
    Load(kModels);
    for (const char *family : {"Int", "Door"}) {
        SCOPED_TRACE(family);
        // The cursors are placed from the outside in, since the layers are those of the current
        // section of the current model.
        Source(qPrintable(QStringLiteral("dfLCAMod%1").arg(family))).First();
        Source(qPrintable(QStringLiteral("dfLCAMod%1Sections").arg(family))).First();
        IReportDataSource &layers = Source(qPrintable(QStringLiteral("dfLCAMod%1Layers").arg(family)));
        layers.First();
        EXPECT_FALSE(layers.Eof());
        EXPECT_NE(layers.Value("mass"), QVariant(QStringLiteral("unknown")));
    }
    // The offered "mSL" has its letters in another order than the attribute "mLS", so ignoring
    // case does not make them match; asked for as "mLS" the door's value is found.
    EXPECT_EQ(Source("dfLCAModDoorLayers").Value("mSL"), QVariant(QStringLiteral("unknown")));
    EXPECT_EQ(Source("dfLCAModDoorLayers").Value("mLS"), QVariant(QStringLiteral("0")));
}

TEST_F(ReportDatasetsTest, WindowParts)
{
    Load(kModels);
    IReportDataSource &windows = Source("dfLCAModWindow");
    IReportDataSource &frame = Source("dfLCAModWindowFrame");
    IReportDataSource &glazing = Source("dfLCAModWindowGlazing");
    IReportDataSource &shutter = Source("dfLCAModWindowShutter");
    // A window part is chosen by the place of its section: the first is the frame, the second the
    // glazing, the third the shutter. Each part then yields the material of that section.
    const auto records = [&](IReportDataSource &part) { return Walk(part, "nameGui"); };

    windows.First();
    EXPECT_EQ(windows.Value("renovated"), QVariant(true));
    EXPECT_EQ(records(frame), QStringList{"Cadre"});
    frame.First();
    // The share comes from the section while the name and the impacts come from its material; a
    // part record joins the two.
    EXPECT_EQ(frame.Value("areaPercent"), QVariant(QStringLiteral("30 %")));
    // The window itself answers this field as a flag, its parts as the text of the attribute.
    EXPECT_EQ(frame.Value("renovated"), QVariant(QStringLiteral("1"))); // as text
    EXPECT_EQ(frame.Value("imp4"), QVariant(QStringLiteral("0.25")));
    EXPECT_EQ(frame.Value("imp1"), QVariant(QStringLiteral("0")));
    // The window parts have no "mLs" value in this sample, and it falls back to "unknown" where
    // the impacts fall back to "0".
    EXPECT_EQ(frame.Value("mLs"), QVariant(QStringLiteral("unknown")));
    EXPECT_EQ(records(glazing), QStringList{"Vitrage"});
    EXPECT_EQ(records(shutter), QStringList{}); // two sections
    shutter.First();
    EXPECT_EQ(shutter.Value("areaPercent"), QVariant(QStringLiteral("unknown")));

    // Window_1 has all three sections, so from here on a missing part can only come from the data
    // version.
    windows.Next();
    EXPECT_EQ(records(shutter), QStringList{"Volet"});
    shutter.First();
    EXPECT_EQ(shutter.Value("areaPercent"), QVariant(QStringLiteral("15 %")));

    const struct {
        TLCADataVersion version;
        bool glazing;
        bool shutter;
    } versions[] = {
        {TLCADataVersion::datKBOB2022, true, true}, {TLCADataVersion::datKBOB2022v62, true, true},
        {TLCADataVersion::datKBOB2016, true, true}, {TLCADataVersion::datKBOB2014, true, false},
        {TLCADataVersion::datOko2016, true, false}, {TLCADataVersion::datLux2016, false, false},
    };
    for (const auto &v : versions) {
        SCOPED_TRACE(Ord(v.version));
        // The version takes effect on the next walk, without loading the report again. The frame
        // shows with every version listed; the 2014 and Oko2016 data drop the shutter, the Lux2016
        // data the glazing too.
        sets.SetDataVersion(v.version);
        EXPECT_EQ(records(frame).size(), 1);
        EXPECT_EQ(records(glazing).size(), v.glazing ? 1 : 0);
        EXPECT_EQ(records(shutter).size(), v.shutter ? 1 : 0);
    }
}

TEST_F(ReportDatasetsTest, ARenovatedFlagThatIsNoNumberIsAnError)
{
    Load(QStringLiteral(
        R"(<LCAreport><models><mod_envelope><model id="Env_0" renovated="yes"/></mod_envelope></models></LCAreport>)"));
    // Loading accepted the document: the flag is converted only when it is read, so the other
    // fields of the same record stay usable.
    Source("dfLCAModEnv").First();
    EXPECT_EQ(Source("dfLCAModEnv").Value("id"), QVariant(QStringLiteral("Env_0")));
    EXPECT_THROW(Source("dfLCAModEnv").Value("renovated"), EXmlError);
}

// The stored sample report, walked as the models pages of the report do.
TEST_F(ReportDatasetsTest, SampleReportModels)
{
    Load(ReadData("results/lcareport_sample_full.xml"));
    QStringList walked;
    IReportDataSource &models = Source("dfLCAModEnv");
    IReportDataSource &sections = Source("dfLCAModEnvSections");
    IReportDataSource &layers = Source("dfLCAModEnvLayers");
    for (models.First(); !models.Eof(); models.Next()) {
        walked << models.Value("id").toString() + " " + models.Value("typ").toString();
        // First is called on the sections for each model and on the layers for each section;
        // without it the inner cursors would stay past their ends and only the first branch would
        // be walked.
        for (sections.First(); !sections.Eof(); sections.Next())
            for (layers.First(); !layers.Eof(); layers.Next())
                walked << "  " + layers.Value("nameGui").toString() + " " + layers.Value("imp3").toString();
    }
    EXPECT_FALSE(walked.isEmpty());
    EXPECT_TRUE(walked.first().startsWith("Env_0 ")) << qPrintable(walked.join('\n'));
    // "unknown" stands for a missing attribute, so none of the fields read in the walk may be
    // absent from the sample.
    EXPECT_FALSE(walked.join('\n').contains("unknown")) << qPrintable(walked.join('\n'));
    Source("dfLCAModDoor").First();
    EXPECT_TRUE(Source("dfLCAModDoor").Eof()); // the house has no door
    Source("dfLCAModWindow").First();
    EXPECT_FALSE(Source("dfLCAModWindow").Eof());

    // The house's window has a frame, a glazing and a shutter part (it has
    // no shutter): all three show with the KBOB 2022 data, the frame alone
    // with the Luxembourg data.
    const auto parts = [&] {
        QStringList out;
        // Reads the parts at the current window, which First placed above; SetDataVersion does not
        // require placing it again.
        for (const char *part : {"dfLCAModWindowFrame", "dfLCAModWindowGlazing", "dfLCAModWindowShutter"})
            out << Walk(Source(part), "nameGui");
        return out;
    };
    sets.SetDataVersion(TLCADataVersion::datKBOB2022v62);
    EXPECT_EQ(parts(), (QStringList{"Bois-métal", "Vitrage particulier", "Aucun store"}));
    Source("dfLCAModWindowShutter").First();
    EXPECT_EQ(Source("dfLCAModWindowShutter").Value("areaPercent"), QVariant(QStringLiteral("100 %")));
    sets.SetDataVersion(TLCADataVersion::datLux2016);
    // One name only, so both the glazing and the shutter are left out although the window has
    // their sections.
    EXPECT_EQ(parts(), QStringList{"Bois-métal"});
}

// The stored element report: its sections and layers; a layer's "name" is
// its reference-data name.
TEST_F(ReportDatasetsTest, ElementReport)
{
    Load(ReadData("results/lcareportelement_wall.xml"));
    IReportDataSource &sections = Source("dfLCAPirdSections");
    IReportDataSource &layers = Source("dfLCAPirdLayers");
    EXPECT_EQ(Walk(sections, "name"), QStringList{"section 1"});
    // Walk ended the sections, and without a current section the layers would be empty.
    sections.First();
    const QStringList names = Walk(layers, "name");
    EXPECT_EQ(names.size(), 4);
    layers.First();
    EXPECT_EQ(layers.Value("name"), layers.Value("nameKBOB"));
    EXPECT_NE(layers.Value("name"), QVariant(QStringLiteral("unknown")));
    // The model sources answer this field as a flag; the element's layers hand out the text.
    EXPECT_EQ(layers.Value("renovated"), QVariant(QStringLiteral("1"))); // text here
    // The numbered impact fields get no value here, and not the "0" of the model layers.
    EXPECT_EQ(layers.Value("imp1"), QVariant(QStringLiteral("unknown")));
    sections.Next();
    EXPECT_TRUE(sections.Eof());
    EXPECT_TRUE(layers.Eof());
}
