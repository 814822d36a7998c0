// The construction report models: what each model, section, layer and
// condensation row holds for the report, the fields the report reads, the
// walk of the four sources and the pictures.

#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "common/AppTexts.h"
#include "common/HostSlot.h"
#include "common/LanguageLocale.h"
#include "common/StrUtils.h"
#include "core/Folders.h"
#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBLayers.h"
#include "materials/MatDBRecords.h"
#include "materials/MaterialServices.h"
#include "materials/PirdClimate.h"
#include "results/MatModelSources.h"
#include "results/MatModels.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The multi-line texts of a model are joined with this separator, so the tests compare and split
// with it on every platform.
const QString CRLF = QStringLiteral("\r\n");

// One station: interior 20 °C and 50 %, a cold and humid winter.
class FakeClimate : public IPirdClimate
{
  public:
    TMeteo *GetDefaultMeteo() const override { return nullptr; }
    TMeteo *GetMeteoById(const QString &) const override { return nullptr; }
    QString MeteoId(const TMeteo *) const override { return QStringLiteral("GE"); }
    QString DisplayNameWithCountry(const TMeteo *) const override { return QStringLiteral("Genève (CH)"); }
    QString HumReferenceText(const TMeteo *) const override { return QString(); }
    void FillPirdOptions(TMeteo *, TPirdCalcOptions &) const override {}
    // The month runs from 1 to 12 and the entry at 0 only fills the gap, so January is -8 and
    // December -5. The rows of the condensation table count their months from 0 instead, where
    // January is Months[0].
    double GetPirdTe(const TMeteo *, const TPirdCalcOptions &, int m, bool) const override
    {
        static const double te[13] = {0, -8, -6, 0, 6, 12, 16, 19, 18, 14, 8, 2, -5};
        return te[m];
    }
    double GetPirdTi(const TMeteo *, const TPirdCalcOptions &, int) const override { return 20; }
    // Humidities are given as fractions; the table prints them as percentages, 0.8 as "80" and 0.5
    // as "50".
    double GetPirdHre(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0.8; }
    double GetPirdHri(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0.5; }
};

// Only the address of this variable is used, as a station pointer that is not null. There is no
// TMeteo behind it, so nothing may read through it; the fake climate ignores the pointer it
// receives.
int stationHandle = 0;
TMeteo *Station()
{
    return reinterpret_cast<TMeteo *>(&stationHandle);
}

// The thickness is in metres and the layers are listed from the inside to the outside.
struct LayerSpec {
    TMaterial *mat;
    double thickness;
};

class MatModelsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A German machine: the report's texts keep the forms of the
        // interface language (French: "." before the decimals).
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The last value is the heat capacity of 1000 J/(kg·K) in Wh, 1000 / 3600 = 0.2778. It is
        // kept exact, since the rounded 0.28 of the other materials would shift the dynamic
        // values, which are compared to several decimals.
        concrete = list.add(QStringLiteral("concrete"), 2.0, 2400, 1000.0 / 3600.0);
        plaster = list.add(QStringLiteral("plaster"), 0.7, 1400, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0,
                           0.9, 10);
        wool =
            list.add(QStringLiteral("wool"), 0.035, 30, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 1);
        // The last argument is the vapour resistance factor. At 100000 a foil of 0.002 m counts as
        // 200 m of still air, which makes it practically vapour-tight.
        foil = list.add(QStringLiteral("foil"), 0.2, 900, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9,
                        100000);
        // The list has to be known before the first construction is added, because the layers come
        // in as a string and their materials are looked up again by the models.
        models.SetMaterialList(&list);
        models.TranslateModelCaptions();
        // The common starting point of the tests: an outside wall under the ISO norm, with no
        // station set and so without condensation. Tests copy it and change the copy.
        wall.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        wall.OwnerEnvAgainst = TPirdAgainst::pag_ext;
        wall.NormForCalc = TPirdNorm::pirdnorm_ISO;
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // With the default proportion 1 the section takes the whole area. The offset is a length in
    // metres, printed in centimetres.
    static TMatSection Section(const QList<LayerSpec> &layers, double proportion = 1, double offset = 0)
    {
        TMatSection s;
        s.relativeProportion = proportion;
        s.offset = offset;
        for (const LayerSpec &l : layers) {
            TMatLayer layer;
            layer.material = l.mat;
            layer.Thickness = l.thickness;
            s.layers << layer;
        }
        return s;
    }

    // Takes the same way as a stored construction, through its string form, so only what the
    // string can hold reaches the model. The 0 is the month of the graph, for which another test
    // passes 2 to get February.
    void Add(const TMatSections &sections, const TPirdCalcOptions &options, const QString &name = "wall")
    {
        models.AddConstruction(name, ConstructionToStr(sections), TMaterialsDBKindUsages(), options, 0,
                               TGlaserDrawOption::gldwopt_AirThickAsX);
    }

    // Returns a copy, which stays readable after further adds or a Clear. There must be at least
    // one model.
    const TMatModel Last() const { return models.GetItem(models.RecordCount() - 1); }

    // The order of these members matters, since they are destroyed in reverse: the models go
    // first, while the materials they point to and the installed hosts still exist. Moving the
    // models above the list would turn that round.
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> coreGuard{core};
    TScopedHost<IAppTexts> textsGuard{core};
    FakeClimate climate;
    TScopedHost<IPirdClimate> climateGuard{climate};
    FakeMaterialList list;
    TMaterial *concrete = nullptr, *plaster = nullptr, *wool = nullptr, *foil = nullptr;
    TMatModels models{MatModelViews::DisplayPictureW, MatModelViews::DisplayPictureH,
                      MatModelViews::imMatW,          MatModelViews::imMatH,
                      MatModelViews::BTKPictureW,     MatModelViews::BTKPictureH,
                      MatModelViews::GlaserPictureW,  MatModelViews::GlaserPictureH};
    TPirdCalcOptions wall;
};

} // namespace

TEST_F(MatModelsTest, PictureSizesFollowTheReportViews)
{
    // These sizes follow from the view constants passed to the constructor. The drawing test
    // expects the swatch and the diagram in exactly these pixels.
    EXPECT_EQ(models.DisplayPictureSize(), QSize(661, 346));
    EXPECT_EQ(models.MatSwatchSize(), QSize(57, 19));
    EXPECT_EQ(models.BTKPictureSize(), QSize(468, 268));
    EXPECT_EQ(models.GlaserPictureSize(), QSize(615, 245));
}

TEST_F(MatModelsTest, OneSectionWallUnderEachNorm)
{
    struct Case {
        TPirdNorm norm;
        TPirdNormVersion version;
        const char *normUsed;
    };
    // The version decides the printed name only under SIA, where the old one stands for 1999.
    // Under ISO the name has no year.
    const Case cases[] = {{TPirdNorm::pirdnorm_ISO, TPirdNormVersion::unVerOld, "EN ISO 6946"},
                          {TPirdNorm::pirdnorm_SIA, TPirdNormVersion::unVer2014, "SIA 180 (2014)"},
                          {TPirdNorm::pirdnorm_SIA, TPirdNormVersion::unVerOld, "SIA 180 (1999)"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.normUsed);
        TPirdCalcOptions o = wall;
        o.NormForCalc = c.norm;
        o.NormVersion = c.version;
        Add({Section({{plaster, 0.02}, {concrete, 0.2}})}, o);
        const TMatModel m = Last();
        EXPECT_EQ(m.NormUsed, QString::fromUtf8(c.normUsed));
        double rsi = 0, rse = 0;
        // The expected resistances come from the same function the program uses, with the options
        // of this case. The check is therefore that the model hands on norm, version, element type
        // and outside condition correctly and formats the result, not that the norm's figures are
        // right.
        GetSurfaceResistances(o.OwnerEnvAgainst, o.OwnerEnvType, false, o.NormForCalc,
                              o.NormVersion == TPirdNormVersion::unVer2014, 0, rsi, rse, false, 0, 0);
        EXPECT_EQ(m.Rsi, FormatFloatG(3, "0", rsi, ProgramNumberSeparators()));
        EXPECT_EQ(m.Rse, FormatFloatG(3, "0", rse, ProgramNumberSeparators()));
        ASSERT_EQ(m.sections.size(), 1);
        // A single section with proportion 1 and no caption shows neither proportion nor offset.
        EXPECT_EQ(m.sections[0].SectionName, QStringLiteral("section 1"));
        EXPECT_EQ(m.sections[0].SectionArea, 1);
        EXPECT_GT(m.UValue, 0);
        EXPECT_FALSE(m.bmp.isNull());
    }
}

TEST_F(MatModelsTest, SectionNamesShowProportionAndOffsetInTheLocale)
{
    // The offset of 0.025 m is to appear as 2.5cm, with a point although the machine is German.
    // The blanks and the tab around the caption must be trimmed away.
    TMatSection second = Section({{wool, 0.1}, {concrete, 0.2}}, 0.6, 0.025);
    second.caption = QStringLiteral("  \tbeam ");
    Add({Section({{wool, 0.1}, {concrete, 0.2}}, 0.4), second}, wall);
    const TMatModel m = Last();
    ASSERT_EQ(m.sections.size(), 2);
    // No caption, no offset: the proportion only.
    // (The proportion and offset captions have no French default.)
    EXPECT_EQ(m.sections[0].SectionName, QStringLiteral("section 1 ( 40%)"));
    EXPECT_EQ(m.sections[1].SectionName, QStringLiteral("section 2: beam ( 60%,  2.5cm)"));
    // The area is the given fraction itself, 0.4, while the name shows it as a percentage.
    EXPECT_DOUBLE_EQ(m.sections[0].SectionArea, 0.4);
}

TEST_F(MatModelsTest, ASectionOutsideTheLambdaConstructionReadsNothingOfIt)
{
    // The second section has proportion 0 and takes no part in the
    // computation; its second layer has no material (which a construction
    // string cannot hold, so the model is built here).
    TMatSection empty = Section({{concrete, 0.1}, {nullptr, 0.1}}, 0);
    // Surface resistances are given by hand, so the section is not simply blank: its results must
    // still be zero although these two values are there.
    empty.Rsi = 0.17;
    empty.Rse = 0.05;
    TMatModel built;
    built.calcOpts = wall;
    built.cons = std::make_shared<TConstruction>(
        &list, TMatSections{Section({{plaster, 0.02}, {concrete, 0.2}}), empty});
    // Fills the given model in place and does not add it to the list, which is why the checks read
    // this object and not Last().
    models.BuildConstructionInfo(built, {});

    const TMatModel &m = built;
    ASSERT_EQ(m.sections.size(), 2);
    const TMatModelSection &s = m.sections[1];
    EXPECT_EQ(s.RT, 0);
    // The text form of a missing resistance is "---", so the report does not print a zero as if it
    // had been calculated.
    EXPECT_EQ(s.sRT, QStringLiteral("---"));
    EXPECT_EQ(s.U, 0);
    EXPECT_EQ(s.RTCor, 0);
    EXPECT_EQ(s.dUmechFastner, 0);
    ASSERT_EQ(s.layers.size(), 2);
    // This holds for both layers, also for the first one with a real material: the values come
    // from the computation the section has no part in, not from the material.
    for (const TMatModelLayer &l : s.layers) {
        EXPECT_EQ(l.lambda, 0);
        EXPECT_EQ(l.lambda0, 0);
        EXPECT_EQ(l.R, 0);
    }
    // The first section keeps its values.
    EXPECT_GT(m.sections[0].RT, 0);
    EXPECT_GT(m.sections[0].layers[1].lambda, 0);
    // A section without dynamic values makes the averages incomplete.
    EXPECT_EQ(m.UDynAvg, 0);
    EXPECT_EQ(m.dUDynAvg, 0);
}

TEST_F(MatModelsTest, LayerNotesAreNumberedPerSection)
{
    TMatSections sections{Section({{wool, 0.1}, {wool, 0.05}, {concrete, 0.2}}),
                          Section({{wool, 0.1}, {concrete, 0.2}})};
    TMatLayer &both = sections[0].layers[0];
    // The air voids are noted before the fastener, so this layer opens note 1 for the voids and
    // note 2 for the fastener.
    both.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_Circulation;
    both.MechFastener.MeFaType = TMechFastType::mfChi;
    both.MechFastener.MeFaChi = 0.002;
    both.MechFastener.MeFaNumPerM2 = 4;
    both.MechFastener.MeFaProduct = QStringLiteral("Dübel");
    // Same chi fastener again: the same note.
    sections[0].layers[1].MechFastener = both.MechFastener;
    // An incomplete fastener gives no note.
    sections[1].layers[0].MechFastener.MeFaType = TMechFastType::mfPSI;
    sections[1].layers[1].AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_noCirculation;
    Add(sections, wall);
    const TMatModel m = Last();
    const TMatModelSection &s0 = m.sections[0];
    // The first layer has both notes. The second one repeats the fastener and points back to 2
    // instead of opening a note 3, and the concrete has none.
    EXPECT_EQ(s0.layers[0].LayerOptionRef, QStringLiteral(" [1], [2]"));
    EXPECT_EQ(s0.layers[1].LayerOptionRef, QStringLiteral(" [2]"));
    EXPECT_EQ(s0.layers[2].LayerOptionRef, QString());
    // The notes are joined with a line break between them and none after the last.
    EXPECT_EQ(
        s0.LayersOptions,
        QStringLiteral("[1] : Vides d'air reliant les côtés chaud et froid de l'isolation avec circulation "
                       "d'air.") +
            CRLF + QStringLiteral("[2] : Fixations mécaniques de type \"Dübel\" (nombre=4, chi=0.002 W/K)"));
    // Numbering restarts with the next section.
    EXPECT_EQ(m.sections[1].layers[0].LayerOptionRef, QString());
    EXPECT_EQ(m.sections[1].layers[1].LayerOptionRef, QStringLiteral(" [1]"));
    EXPECT_TRUE(m.sections[1].LayersOptions.startsWith(QStringLiteral("[1] : Vides d'air")));
}

TEST_F(MatModelsTest, NotesThatDifferOnlyInCaseShareANumber)
{
    // The list is both input and result: each call looks for its text there, adds it if it is new
    // and returns the number. Calling with the same list is what keeps the numbering going.
    QStringList notes;
    TMatLayer a, b;
    a.MechFastener.MeFaType = b.MechFastener.MeFaType = TMechFastType::mfPSI;
    a.MechFastener.MeFaPsi = b.MechFastener.MeFaPsi = 0.01;
    a.MechFastener.meFaPsiLength = b.MechFastener.meFaPsiLength = 2;
    a.MechFastener.MeFaProduct = QStringLiteral("rail");
    b.MechFastener.MeFaProduct = QStringLiteral("RAIL");
    EXPECT_EQ(models.DescribeLayerOptions(notes, a), QStringLiteral(" [1]"));
    EXPECT_EQ(models.DescribeLayerOptions(notes, b), QStringLiteral(" [1]"));
    ASSERT_EQ(notes.size(), 1);
    // The spelling of the first layer stays in the list, so the second one refers to "rail"
    // although its own product is written "RAIL".
    EXPECT_EQ(notes[0], QStringLiteral("Fixations mécaniques de type \"rail\" (psi = 0.01 W/m·K, 2 m par m² "
                                       "d'élément)"));
    // A partial fastener writes its length in cm and its area in mm².
    TMatLayer c;
    // No kind and no product are set here, so the text is put together from the single values:
    // 0.00002 m² becomes 20 mm² and 0.08 m becomes 8 cm. With full penetration switched off, the
    // length inside the layer is given too.
    c.MechFastener.MeFaLambda = 50;
    c.MechFastener.MeFaNumPerM2 = 5;
    c.MechFastener.MeFaArea = 0.00002;
    c.MechFastener.MeFad1 = 0.08;
    c.MechFastener.MeFaTotalypenetrate = false;
    EXPECT_EQ(models.DescribeLayerOptions(notes, c), QStringLiteral(" [2]"));
    EXPECT_EQ(notes[1],
              QStringLiteral("Fixations mécaniques (5 par m²) de section d'aire 20 mm², de conductivité "
                             "50 W/(m·K) et de longueur de la fixation qui pènètre la couche 8 cm."));
}

TEST_F(MatModelsTest, DynamicValuesOfAConcreteWall)
{
    // With one section of proportion 1 the averages are simply the values of that section, so a
    // deviation points to the calculation and not to the weighting.
    Add({Section({{concrete, 0.2}})}, wall);
    const TMatModel m = Last();
    EXPECT_NEAR(m.UDynAvg, 1.95310, 5e-5);
    // The time shift is held twice with opposite signs, -5.475 here and 5.475 in the 24 field.
    EXPECT_NEAR(m.dUDynAvg, -5.475, 5e-3);
    EXPECT_NEAR(m.dUDynAvg24, 5.475, 5e-3);
    EXPECT_NEAR(m.k1Avg, 86.42, 5e-3);
    // The text rounds 86.42 to one decimal and marks the number as bold for the report's memo.
    EXPECT_EQ(m.otherInfoUDyn, QStringLiteral("k1¹ :                     <b>86.4</b>"));
}

TEST_F(MatModelsTest, CondensationTable)
{
    TPirdCalcOptions o = wall;
    // A station and the switch are both needed for a table; the loop at the end of this test
    // leaves out one at a time.
    o.meteo = Station();
    o.EnableCondensationCalc = true;
    // Vapour-tight outside: water condenses in winter at the foil.
    Add({Section({{plaster, 0.015}, {wool, 0.16}, {foil, 0.002}})}, o);
    TMatModel m = Last();
    const TMatModelSection &s = m.sections[0];
    // Two rows are always taken by the climate, so a third one is the least that condensation can
    // give. The checks below index into it.
    ASSERT_GE(s.GlaserTable.size(), 3);
    EXPECT_EQ(s.GlaserTable[0].display, QStringLiteral("Intérieur"));
    EXPECT_EQ(s.GlaserTable[0].subInfo1.display, QStringLiteral("Température"));
    // In the two climate rows the first line is the temperature and the second the relative
    // humidity in percent, both from the fake climate above. Months[0] is January and Months[11]
    // December.
    EXPECT_EQ(s.GlaserTable[0].subInfo1.Months[0], QStringLiteral("20"));
    EXPECT_EQ(s.GlaserTable[0].subInfo2.Months[0], QStringLiteral("50"));
    EXPECT_EQ(s.GlaserTable[1].display, QStringLiteral("Extérieur"));
    EXPECT_EQ(s.GlaserTable[1].subInfo1.Months[0], QStringLiteral("-8"));
    EXPECT_EQ(s.GlaserTable[1].subInfo2.Months[11], QStringLiteral("80"));
    // Layer and interface rows in construction order, zeros left blank.
    QStringList captions;
    // The condensation rows start at 2, after the interior and the exterior. Their first line
    // holds the amounts of water and no longer a temperature.
    for (int i = 2; i < s.GlaserTable.size(); ++i) {
        const TMatModelGlaser &g = s.GlaserTable[i];
        captions << g.display;
        EXPECT_EQ(g.subInfo1.display, QStringLiteral("gc [g/m²]"));
        EXPECT_EQ(g.sFirstMonth, s.ssFirstMonth);
        for (const QString &cell : g.subInfo1.Months)
            EXPECT_NE(cell, QStringLiteral("0"));
    }
    QStringList sorted = captions;
    EXPECT_FALSE(captions.isEmpty());
    EXPECT_FALSE(s.ssFirstMonth.isEmpty());
    EXPECT_FALSE(s.GlaserInfo.isEmpty());
    EXPECT_NE(s.GlaserInfo, QStringLiteral("La section est exempt de condensation"));

    // The safety factor of a condensation row: dried over condensed.
    models.First();
    models.Sections_First();
    models.Glaser_First();
    models.Glaser_Next();
    models.Glaser_Next();
    const TMatModelGlaser &row = s.GlaserTable[2];
    QVariant factor;
    models.Glaser_GetFieldValue(QStringLiteral("SecureFactor"), factor);
    // Both totals must differ from zero, otherwise the field shows "-". This also covers a row
    // without condensed water, where the quotient would have a zero divisor.
    if (row.TotalGcP != 0 && row.TotalGcN != 0)
        EXPECT_EQ(factor.toString(),
                  RoundDigitsToStrZeroText("-", row.TotalGcN / row.TotalGcP, 3, ProgramNumberSeparators()));
    else
        EXPECT_EQ(factor.toString(), QStringLiteral("-"));
    QVariant warning;
    models.Sections_GetFieldValue(QStringLiteral("ShowGlaserWarning"), warning);
    EXPECT_TRUE(warning.toBool());

    // Without condensation period: the two climate rows, first month 1.
    Add({Section({{concrete, 0.2}, {wool, 0.1}})}, o);
    // The assignment replaces the sections of the first model, so the references s and row taken
    // from it must not be used from here on.
    m = Last();
    const TMatModelSection &dry = m.sections[0];
    EXPECT_EQ(dry.GlaserTable.size(), 2);
    EXPECT_EQ(dry.GlaserFirstMonth, 1);
    EXPECT_TRUE(dry.ssFirstMonth.isEmpty());
    EXPECT_EQ(dry.GlaserInfo, QStringLiteral("La section est exempt de condensation"));

    // Without station or with the calculation off: no table.
    for (bool withStation : {false, true}) {
        TPirdCalcOptions off = o;
        off.meteo = withStation ? Station() : nullptr;
        off.EnableCondensationCalc = !withStation;
        Add({Section({{plaster, 0.015}, {wool, 0.16}, {foil, 0.002}})}, off);
        EXPECT_TRUE(Last().sections[0].GlaserTable.isEmpty());
        EXPECT_TRUE(Last().sections[0].GlaserInfo.isEmpty());
    }
}

TEST_F(MatModelsTest, FieldsByName)
{
    TPirdCalcOptions o = wall;
    o.meteo = Station();
    o.EnableCondensationCalc = true;
    o.StationAltitude = 420;
    Add({Section({{plaster, 0.015}, {wool, 0.16}, {foil, 0.002}})}, o, QStringLiteral("Façade"));
    // All four cursors are placed on their first record, because the field readers take no index
    // and answer for the current record only.
    models.First();
    models.Sections_First();
    models.Layers_First();
    models.Glaser_First();

    using Get = std::function<QVariant(const QString &)>;
    // The value starts as "untouched", which shows whether the reader assigned anything. An
    // unknown model, section or layer field is set to an empty text, while an unknown month column
    // leaves the value alone.
    const Get model = [&](const QString &n) {
        QVariant v = QStringLiteral("untouched");
        models.GetFieldValue(n, v);
        return v;
    };
    const Get section = [&](const QString &n) {
        QVariant v = QStringLiteral("untouched");
        models.Sections_GetFieldValue(n, v);
        return v;
    };
    const Get layer = [&](const QString &n) {
        QVariant v = QStringLiteral("untouched");
        models.Layers_GetFieldValue(n, v);
        return v;
    };
    const Get glaser = [&](const QString &n) {
        QVariant v = QStringLiteral("untouched");
        models.Glaser_GetFieldValue(n, v);
        return v;
    };
    struct Row {
        const Get *level;
        QString name;
        QVariant expected;
    };
    // Names are matched without regard to case and ids count from 1. In the condensation table a
    // and b choose the first or second line and the number the month, so B1 is the interior
    // humidity of January, 50. There is no month 13, no line c and no column without a number. The
    // layer's sSd is 0.015 * 10 = 0.15.
    const QList<Row> rows = {
        {&model, "display", "Façade"},
        {&model, "Display", "Façade"},
        {&model, "id", 1},
        {&model, "NoSuchField", ""},
        {&model, "Meteo", "Genève (CH), Altitude de la station: 420 m"},
        {&model, "ori16", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {&model, "showCondensationAnal", 1},
        {&model, "isDoor", 0},
        // A report never prints "invalid xml": a missing value is empty.
        {&model, "LCA_renovation", ""},
        {&section, "SectionId", 1},
        {&section, "GlaserGraphTitle", "Graphique en épaisseur d'air equivalent pour: "},
        {&section, "NoSuchField", ""},
        {&layer, "LayerId", 1},
        {&layer, "sSd", "0.15"},
        {&layer, "LCAonly", "0"},
        {&layer, "LCA_nameKBOB", ""},
        {&layer, "NoSuchField", ""},
        {&glaser, "display", "Intérieur"},
        {&glaser, "SecureFactor", "-"},
        {&glaser, "adisplay", "Température"},
        {&glaser, "B1", "50"},
        {&glaser, "a13", "untouched"},
        {&glaser, "c1", "untouched"},
        {&glaser, "a", "untouched"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        // Compared as text, so the number 1 and the string "1" count as equal. The type a field is
        // returned in is not checked here.
        const QVariant v = (*r.level)(r.name);
        if (r.name == QStringLiteral("GlaserGraphTitle"))
            EXPECT_TRUE(v.toString().startsWith(r.expected.toString())) << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), r.expected.toString());
    }

    // Unknown names are named in developer mode only.
    models.SetDeveloperMode(true);
    EXPECT_EQ(model("Foo").toString(), QStringLiteral("UNK: model.Foo"));
    EXPECT_EQ(section("Foo").toString(), QStringLiteral("UNK: section.Foo"));
    EXPECT_EQ(layer("Foo").toString(), QStringLiteral("UNK: layer.Foo"));

    // The prefix of the model number.
    models.SetShowModelPrefix(true);
    EXPECT_EQ(model("Display").toString(), QStringLiteral("M1 - Façade"));
}

TEST_F(MatModelsTest, GraphTitleFollowsTheDrawOption)
{
    TPirdCalcOptions o = wall;
    o.meteo = Station();
    o.EnableCondensationCalc = true;
    const TMatSections sections{Section({{plaster, 0.015}, {wool, 0.16}, {foil, 0.002}})};
    const TGlaserDrawOption options[] = {TGlaserDrawOption::gldwopt_AirThickAsX,
                                         TGlaserDrawOption::gldwopt_ThickAsX,
                                         TGlaserDrawOption::gldwopt_ResistAsX};
    // One model for each option, all with month 2, which the title spells out as Février.
    for (TGlaserDrawOption d : options)
        models.AddConstruction("w", ConstructionToStr(sections), {}, o, 2, d);
    // Only the air thickness has a title of its own; the option by resistance shares that of the
    // real thickness.
    const QString titles[] = {"Graphique en épaisseur d'air equivalent pour: Février",
                              "Graphique en épaisseur réelle pour: Février",
                              "Graphique en épaisseur réelle pour: Février"};
    int i = 0;
    // The title belongs to the model and not to the last option used, so each one is read back on
    // its own. The index works because the models keep the order in which they were added.
    for (models.First(); !models.eof(); models.Next(), ++i) {
        models.Sections_First();
        QVariant v;
        models.Sections_GetFieldValue("GlaserGraphTitle", v);
        EXPECT_EQ(v.toString(), titles[i]);
    }
}

TEST_F(MatModelsTest, MeteoAndSurfaceWarnings)
{
    struct Case {
        QString humRef;
        bool correct, defaultAltitude;
        QString expected;
    };
    // The building's altitude is printed only if the correction is on and the altitude is not the
    // default one; otherwise it is the station's 420 m. The difference 800 - 420 = 380 m is added
    // for SIA but not for RT2005.
    const Case cases[] = {
        // The label names the altitude printed: the building's or the station's.
        {"RT2005", true, false, "Genève (CH), Altitude de l'ouvrage: 800 m"},
        {"SIA", true, false, "Genève (CH), Altitude de l'ouvrage: 800 m (+380 m)"},
        {"SIA", true, true, "Genève (CH), Altitude de la station: 420 m"},
        {"SIA", false, false, "Genève (CH), Altitude de la station: 420 m"},
    };
    for (const Case &c : cases) {
        TPirdCalcOptions o = wall;
        o.meteo = Station();
        o.Humref = c.humRef;
        o.StationAltitude = 420;
        o.BldAltitude = 800;
        o.CorrectMeteoWithAlt = c.correct;
        o.DefaultAltitude = c.defaultAltitude;
        Add({Section({{concrete, 0.2}})}, o);
    }
    // A fifth model without a station, for which the climate line has to be empty and not a label
    // without a name.
    Add({Section({{concrete, 0.2}})}, wall);
    int i = 0;
    for (models.First(); !models.eof(); models.Next(), ++i) {
        QVariant v;
        models.GetFieldValue("Meteo", v);
        EXPECT_EQ(v.toString(), i < 4 ? cases[i].expected : QString()) << i;
    }
}

TEST_F(MatModelsTest, WalkOfThreeModelsThroughTheSources)
{
    // The three models have 1, 2 and 1 sections with 2, 2 + 1 and 3 layers. Only the last one has
    // a station, so only it brings condensation rows.
    Add({Section({{plaster, 0.02}, {concrete, 0.2}})}, wall);
    Add({Section({{wool, 0.1}, {concrete, 0.2}}, 0.5), Section({{concrete, 0.3}}, 0.5)}, wall);
    TPirdCalcOptions o = wall;
    o.meteo = Station();
    o.EnableCondensationCalc = true;
    Add({Section({{plaster, 0.015}, {wool, 0.16}, {foil, 0.002}})}, o);

    // The four sources work on the cursors of this one list and hold no position of their own, so
    // moving one of them also moves what the fields and pictures of the list refer to.
    TMatModelsSources src(models);
    int nModels = 0, nSections = 0, nLayers = 0, nGlaser = 0;
    QStringList names;
    // The inner loops call First for each outer record, as a report with nested bands does. Layers
    // and condensation rows lie side by side under the section, and walking one must not disturb
    // the other.
    for (src.dfModelsWall.First(); !src.dfModelsWall.Eof(); src.dfModelsWall.Next()) {
        ++nModels;
        names << src.dfModelsWall.Value("id").toString();
        for (src.dfModelsSections.First(); !src.dfModelsSections.Eof(); src.dfModelsSections.Next()) {
            ++nSections;
            for (src.dfModelsLayers.First(); !src.dfModelsLayers.Eof(); src.dfModelsLayers.Next())
                ++nLayers;
            for (src.dfModelsGlaser.First(); !src.dfModelsGlaser.Eof(); src.dfModelsGlaser.Next())
                ++nGlaser;
        }
    }
    EXPECT_EQ(nModels, 3);
    EXPECT_EQ(nSections, 4);
    EXPECT_EQ(nLayers, 2 + 3 + 3);
    // The first two models add nothing here, so the count must equal the table of the third alone.
    EXPECT_EQ(nGlaser, models.GetItem(2).sections[0].GlaserTable.size());
    EXPECT_EQ(names, QStringList({"1", "2", "3"}));
    EXPECT_EQ(src.dfModelsGlaser.Name(), QStringLiteral("dfModelsGlaser"));

    // Off a record: nothing assigned, the end reported, pictures cleared.
    EXPECT_FALSE(src.dfModelsWall.Value("name").isValid());
    EXPECT_TRUE(src.dfModelsSections.Eof());
    EXPECT_TRUE(src.dfModelsLayers.Eof());
    EXPECT_TRUE(models.GetCurrentBitmap().isNull());
    // Starts as a real picture, so that a null result shows it was cleared and not just left as it
    // came.
    QImage picture(5, 5, QImage::Format_ARGB32);
    models.Layers_AssignCurrentBitmap(&picture);
    EXPECT_TRUE(picture.isNull());
    picture = QImage(5, 5, QImage::Format_ARGB32);
    models.Glaser_AssignCurrentBitmap(&picture);
    EXPECT_TRUE(picture.isNull());
    // A null target must be accepted as well, even though there is no current layer.
    models.Layers_AssignCurrentBitmap(nullptr);

    // Prior on the first model stays there and resets the inner cursors.
    src.dfModelsWall.First();
    // The first model has a single section, so this step runs past its end. After Prior the
    // section and layer cursors must be back on their first record, although the model itself has
    // not changed.
    src.dfModelsSections.Next();
    src.dfModelsLayers.Next();
    src.dfModelsWall.Prior();
    EXPECT_EQ(src.dfModelsWall.Value("id").toInt(), 1);
    EXPECT_EQ(src.dfModelsSections.Value("SectionId").toInt(), 1);
    EXPECT_EQ(src.dfModelsLayers.Value("LayerId").toInt(), 1);
}

// The makers the program stores under fixed names ("Project", "Custom") are
// printed in the reader's words, as the materials list shows them: on the
// layer lines, in the header of a library construction and of a catalogue
// product.
TEST_F(MatModelsTest, MakersReadAsInTheMaterialsList)
{
    const struct {
        QString company, printed;
    } cases[] = {{"Project", "Projet"}, {"Custom", "Personnel"}, {"Acme", "Acme"}};
    // The materials are created with a pointer to their entry, so the vector owns the entries
    // until the end of the test. Held through unique_ptr, they keep their addresses when the
    // vector grows.
    std::vector<std::unique_ptr<TSimpleMaterialDB>> entries;
    QList<LayerSpec> layers;
    for (const auto &c : cases) {
        entries.push_back(std::make_unique<TSimpleMaterialDB>());
        entries.back()->setCompany(c.company);
        layers << LayerSpec{list.adopt(std::make_unique<TMaterial>(
                                &list, entries.back().get(), nullptr, QString(), QStringList(),
                                TMaterialsDBGroupKind::mdbGrpOthers, TMaterialsDBKindUsages(), 0, 0,
                                QDateTime(), TLCADataVersionLCACode(), QString(), 0, 0, false, 0, 0.5, 0.9,
                                10, 10, 1000, 0.28, QString(), "made by " + c.company)),
                            0.05};
    }
    Add({Section(layers)}, wall);
    const TMatModel model = Last();
    ASSERT_EQ(model.sections.size(), 1);
    ASSERT_EQ(model.sections[0].layers.size(), 3);
    // The layers keep the order of the cases, so the index links the two. "Acme" is not one of the
    // fixed names and must come through unchanged.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(model.sections[0].layers[i].CompanyMatName.startsWith(cases[i].printed + " : "))
            << model.sections[0].layers[i].CompanyMatName.toStdString();

    // The maker's line of a header: its caption (none here) and the maker.
    const auto makerLine = [](const QString &header, const QString &maker) {
        // Whole lines are compared, not parts of them, so the maker must stand alone behind the
        // colon. The line starts with the colon because its caption is empty here.
        return header.split(CRLF).contains(": " + maker);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.company.toStdString());
        TConstructionMaterialDB construction;
        construction.initNew(QStringLiteral("Mur"), c.company);
        construction.construction()->Construction = ConstructionToStr({Section({{concrete, 0.2}})});
        models.AddMatDB(&construction, QString(), 0, wall, QString(), 0,
                        TGlaserDrawOption::gldwopt_AirThickAsX);
        // The header of a library construction is in otherInfos2, that of a catalogue product in
        // OtherInfos. Both are read inside the loop, while the entry still exists, because freeing
        // an entry the models point to empties the whole list.
        EXPECT_TRUE(makerLine(Last().otherInfos2, c.printed)) << Last().otherInfos2.toStdString();

        TBTKMaterialDB product;
        product.initNew(QStringLiteral("Panneau"), c.company);
        models.AddMatDB(&product, QString(), 0, wall, QString(), 0, TGlaserDrawOption::gldwopt_AirThickAsX);
        EXPECT_TRUE(makerLine(Last().OtherInfos, c.printed)) << Last().OtherInfos.toStdString();
    }
}

TEST_F(MatModelsTest, SwatchAndDiagramAreDrawn)
{
    TPirdCalcOptions o = wall;
    o.meteo = Station();
    o.EnableCondensationCalc = true;
    Add({Section({{plaster, 0.015}, {wool, 0.16}, {foil, 0.002}})}, o);
    models.First();
    models.Sections_First();
    models.Layers_First();
    QImage swatch, diagram;
    models.Layers_AssignCurrentBitmap(&swatch);
    models.Glaser_AssignCurrentBitmap(&diagram);
    ASSERT_EQ(swatch.size(), QSize(57, 19));
    ASSERT_EQ(diagram.size(), QSize(615, 245));
    // Counts the different colours on every second pixel in both directions, which is enough to
    // tell a drawing from an evenly filled picture.
    auto colours = [](const QImage &img) {
        QSet<QRgb> set;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                set.insert(img.pixel(x, y));
        return set.size();
    };
    // A swatch needs more than one colour to show a pattern. For the diagram more than two are
    // asked, so a background with lines of a single colour would not pass.
    EXPECT_GT(colours(swatch), 1);
    EXPECT_GT(colours(diagram), 2);

    // A section without condensation analysis still gives a picture of the view's size.
    Add({Section({{concrete, 0.2}})}, wall);
    // Adding does not move the cursor, which still stands on the first model, so one step leads to
    // the model just added. The diagram variable still holds the earlier picture at this point.
    models.Next();
    models.Sections_First();
    models.Glaser_AssignCurrentBitmap(&diagram);
    EXPECT_EQ(diagram.size(), QSize(615, 245));
}

TEST_F(MatModelsTest, FindSortClearAndDebugInfo)
{
    Add({Section({{concrete, 0.2}})}, wall, "b");
    Add({Section({{concrete, 0.2}}), Section({{wool, 0.1}, {concrete, 0.2}})}, wall, "a");
    // Models are counted from 0 here, unlike the ids in the report. The last line gives the number
    // of layers for each section, so "1,2" belongs to the two sections of the second model.
    EXPECT_EQ(models.getDebugInfo(), QStringLiteral("Items[2]") + CRLF + "  0-  sections:1" + CRLF +
                                         "  layers: 1" + CRLF + "  1-  sections:2" + CRLF + "  layers: 1,2");
    // The models of the adds have no report name: the order stays.
    models.Sort({TOrderParam::orName, TOrderParam::orName, TOrderParam::orName, TOrderParam::orName});
    EXPECT_EQ(models.GetItem(0).matname, QStringLiteral("b"));
    // The search compares the report name, which is empty for these models, so the empty text
    // finds one. A search without a match leaves the cursor at the end.
    EXPECT_TRUE(models.Find(QString()));
    EXPECT_FALSE(models.Find(QStringLiteral("x")));
    EXPECT_TRUE(models.eof());
    models.Clear();
    EXPECT_EQ(models.RecordCount(), 0);
    // Nothing for an empty construction string or a missing entry.
    models.AddConstruction("x", QString(), {}, wall, 0, TGlaserDrawOption::gldwopt_AirThickAsX);
    models.AddMatDB(nullptr, QString(), 0, wall, "x", 0, TGlaserDrawOption::gldwopt_AirThickAsX);
    EXPECT_EQ(models.RecordCount(), 0);
}

// A model points to library objects it does not own. As soon as the
// libraries free one of them (a reload, an entry replaced or deleted) every
// model goes, before anything reads the freed object; frees of what no model
// points to leave them be.
TEST_F(MatModelsTest, TheModelsGoWhenALibraryObjectTheyPointToIsFreed)
{
    // Clears first, so exactly two models exist: one that points to a material through its layers
    // and one that points to the catalogue entry. The result is returned as a bool, because an
    // ASSERT cannot be used inside a function that returns a value.
    const auto addBoth = [this](TBTKMaterialDB &product, TMaterial *brick) {
        models.Clear();
        Add({Section({{plaster, 0.015}, {brick, 0.2}})}, wall);
        models.AddMatDB(&product, QString(), 0, wall, QStringLiteral("Panneau"), 0,
                        TGlaserDrawOption::gldwopt_AirThickAsX);
        return models.RecordCount() == 2;
    };
    const auto newProduct = [] {
        auto product = std::make_unique<TBTKMaterialDB>();
        product->initNew(QStringLiteral("Panneau"), QStringLiteral("Co"));
        return product;
    };

    {
        // The counter-check: the models use plaster, wool and the first product, so freeing
        // another product and the concrete must change neither the list nor its generation.
        auto product = newProduct();
        auto other = newProduct();
        ASSERT_TRUE(addBoth(*product, wool));
        const quint64 made = models.Generation();
        other.reset();
        // After this the fixture's concrete pointer refers to a freed material and must not be
        // used again in this test.
        list.remove(QStringLiteral("concrete"));
        EXPECT_EQ(models.RecordCount(), 2);
        EXPECT_EQ(models.Generation(), made);
    }

    using TFree = std::function<void(std::unique_ptr<TBTKMaterialDB> &, const QString &)>;
    // Each case frees one thing in its own way and ignores the argument it does not need. In the
    // last one the entry itself stays alive: losing its variations is enough, because a model may
    // point to one of them.
    const struct {
        const char *name;
        TFree free;
    } cases[] = {
        {"a layer's material", [this](auto &, const QString &brick) { list.remove(brick); }},
        {"a catalogue entry", [](auto &product, const QString &) { product.reset(); }},
        {"the variations of a catalogue entry",
         [](auto &product, const QString &) { product->ClearVariations(); }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every round gets a material with a new name, since it is removed by name and the bricks
        // of the rounds that free something else stay in the list.
        const QString brick = QStringLiteral("brick%1").arg(++n);
        auto product = newProduct();
        ASSERT_TRUE(addBoth(*product, list.add(brick, 0.44, 650)));
        // The generation is taken after the models are made, as adding may change it too.
        // Afterwards it must differ, so that a holder of the old number can tell that its models
        // are gone.
        const quint64 made = models.Generation();
        c.free(product, brick);
        EXPECT_EQ(models.RecordCount(), 0);
        EXPECT_NE(models.Generation(), made);
        // Going to the first record of the emptied list must be harmless and report the end at
        // once.
        models.First();
        EXPECT_TRUE(models.eof());
    }
}

TEST_F(MatModelsTest, CatalogueProductTexts)
{
    TBTKMaterialDB product;
    product.initNew(QStringLiteral("Panneau"), QStringLiteral("Dupont & Fils <Sàrl>"));
    TOMatdb_variation *v = product.GetVariation(0);
    ASSERT_NE(v, nullptr);
    v->addGeometry(QString(), 0.05, 600);
    // Of the two U-values the second, 0.35, becomes the model's U-value, and the first, 0.4, the
    // one without thermal bridges' treatment named UValueWithoutThermal. The 20 returns in the
    // text as the Cm value.
    v->addThermal(QString(), 0.4, 0.35, 0, 0, 0, 20, 8, false);
    // The variation owns its acoustic record after the push_back, so all values have to be set
    // before the pointer is moved.
    auto acoustic = std::make_unique<TOMatdb_vacoustic>(v);
    acoustic->RwCalc = 45;
    acoustic->RwMesured = -3;
    acoustic->RwPrimeMesured = -2;
    v->acoustic.push_back(std::move(acoustic));
    models.AddMatDB(&product, QString(), 0, wall, QStringLiteral("Panneau"), 0,
                    TGlaserDrawOption::gldwopt_AirThickAsX);
    ASSERT_EQ(models.RecordCount(), 1);
    const TMatModel m = Last();
    EXPECT_EQ(m.basicmattype, TMDBMaterialType::mdbmatTypeBTK);
    EXPECT_DOUBLE_EQ(m.UValue, 0.35);
    EXPECT_DOUBLE_EQ(m.UValueWithoutThermal, 0.4);
    // The company arrives escaped inside our own bold blocks.
    EXPECT_TRUE(m.OtherInfos.startsWith(QStringLiteral(": Dupont &amp; Fils &lt;Sàrl&gt;")))
        << m.OtherInfos.toStdString();
    EXPECT_TRUE(m.OtherInfos.contains(QStringLiteral("<b>Acoustique</b>")));
    EXPECT_TRUE(m.OtherInfos.contains(QStringLiteral(": 45")));
    // A negative measured R'w is shown, a negative measured Rw is not.
    EXPECT_TRUE(m.OtherInfos.contains(QStringLiteral(": -2")));
    EXPECT_FALSE(m.OtherInfos.contains(QStringLiteral(": -3")));
    EXPECT_TRUE(m.OtherInfos.contains(QStringLiteral("Cm 10cm: 20")));
    // No picture link: no picture.
    EXPECT_TRUE(m.bmp.isNull());

    // A variation that does not exist: name and type only.
    models.AddMatDB(&product, QString(), 5, wall, QString(), 0, TGlaserDrawOption::gldwopt_AirThickAsX);
    const TMatModel bare = Last();
    EXPECT_EQ(bare.basicmattype, TMDBMaterialType::mdbmatTypeBTK);
    EXPECT_FALSE(bare.matname.isEmpty());
    EXPECT_TRUE(bare.OtherInfos.isEmpty());
    EXPECT_EQ(bare.UValue, 0);
}

TEST_F(MatModelsTest, ProductPictureComesFromTheCache)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TFolderPaths paths;
    paths.ProgramFolder = tmp.filePath(QStringLiteral("app"));
    paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
    paths.UserName = QStringLiteral("tester");
    // The folder paths hold for the whole process, so they are set before the cache folder is
    // asked for and put back at the end, when the temporary folder is about to vanish.
    SetFolderPaths(paths);
    const QString cache = GetLibraryFolder(libfolder_cacheMCT);
    ASSERT_FALSE(cache.isEmpty());
    ASSERT_TRUE(QDir().mkpath(cache));

    // With an empty link the product gets no web information at all, which is the case of an entry
    // without a picture.
    auto product = [](const QString &href) {
        auto p = std::make_unique<TBTKMaterialDB>();
        p->initNew(QStringLiteral("Panneau"), QStringLiteral("Co"));
        if (!href.isEmpty()) {
            auto web = std::make_unique<TOMatdb_webinfo>(p->information());
            web->mime = QStringLiteral("image/png");
            web->href = href;
            p->information()->Webinfos.push_back(std::move(web));
        }
        return p;
    };
    // The file name is the hash the product itself derives from its link, so the test stores the
    // picture exactly where the models will look for it.
    auto cacheFile = [&](const TBTKMaterialDB &p) {
        QString url, hash;
        EXPECT_TRUE(p.FindFirstImageURLAndHash(QStringLiteral("fr"), url, hash));
        return cache + hash;
    };
    const auto withPicture = product(QStringLiteral("https://example.org/a.png"));
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The format is named, because the file name is a hash and saving must not depend on its
    // ending.
    ASSERT_TRUE(red.save(cacheFile(*withPicture), "PNG"));
    const auto unreadable = product(QStringLiteral("https://example.org/b.png"));
    QFile bad(cacheFile(*unreadable));
    // A file that exists but holds no picture: the link and the hash are right and only the
    // decoding fails.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    const auto missing = product(QStringLiteral("https://example.org/c.png"));
    const auto noLink = product(QString());

    // The good product comes twice, before and after the unreadable one. This shows that a failure
    // does not spoil later pictures, and that the picture of one model does not slip into the next
    // that has none.
    for (const auto *p :
         {withPicture.get(), unreadable.get(), withPicture.get(), missing.get(), noLink.get()})
        models.AddMatDB(const_cast<TBTKMaterialDB *>(p), QString(), 0, wall, QString(), 0,
                        TGlaserDrawOption::gldwopt_AirThickAsX);
    QList<bool> shown;
    for (models.First(); !models.eof(); models.Next())
        shown << !models.GetCurrentBitmap().isNull();
    EXPECT_EQ(shown, QList<bool>({true, false, true, false, false}));
    const QImage picture = models.GetItem(0).bmp;
    // The picture keeps its own 40 by 20 pixels and is not scaled to the report view. PNG is
    // lossless, so the red must come back exactly.
    EXPECT_EQ(picture.size(), QSize(40, 20));
    EXPECT_EQ(picture.pixel(5, 5), QColor(Qt::red).rgb());
    SetFolderPaths(TFolderPaths());
}
