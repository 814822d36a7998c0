/*
 * Checks the climate calculations of a single station: reference texts, temperatures, humidities,
 * radiation and air change. Most tests fill an options record from a station, change a few fields
 * and call the monthly getters, so the expected value follows from the options as well as from the
 * station. Months run from 1 to 12; for exterior values month 0 stands for the design case, and
 * month 13 gives 0. The options record is often reused within a test, so a setting stays in force
 * for the later checks until it is changed.
 */
#include "MeteoTestUtils.h"

#include "materials/Mathematique.h"
#include "project/Meteos.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// U+00A6, the broken bar that separates the four parts of a reference text. It is built from its
// code so that the source encoding does not matter.
const QChar bar(0x00A6);

// Starts from default options and lets the station fill in its own series, altitude and humidity
// reference. The options point back to the station, so it must outlive them.
TPirdCalcOptions optionsOf(TMeteo &m)
{
    TPirdCalcOptions o;
    m.FillPirdOptions(o);
    return o;
}

} // namespace

TEST(Meteo, FreshStation)
{
    TMeteo m;
    // 1e6 marks a coordinate or altitude that is not known; 0 could not do so, being a valid
    // value.
    EXPECT_EQ(m.Latitude(), 1e6);
    EXPECT_EQ(m.Longitude(), 1e6);
    EXPECT_EQ(m.Altitude(), 1e6);
    EXPECT_EQ(m.MeteoClass(), TMeteoClass::metClass_other);
    EXPECT_EQ(m.Tem(), 0);
    // The layout is "name (country)", so two empty texts leave the blank and the brackets.
    EXPECT_EQ(m.DisplayNameWithCountry(), QStringLiteral(" ()"));
    EXPECT_TRUE(m.CanSaveInProject());
    EXPECT_EQ(m.Level(), 0);
    EXPECT_TRUE(m.Filename().isEmpty());
}

TEST(Meteo, MeteoClassOfReference)
{
    struct Row {
        const char *ref;
        const char *subref;
        TMeteoClass expected;
    };
    // RT2005 is recognised whatever its subreference, SIA 2028 only together with 2009. Case does
    // not count in either name.
    const Row rows[] = {
        {"RT2005", "", TMeteoClass::metClass_RT2005},
        {"rt2005", "x", TMeteoClass::metClass_RT2005},
        {"SIA 2028", "2009", TMeteoClass::metClass_SIA2028},
        {"sia 2028", "2009", TMeteoClass::metClass_SIA2028},
        {"SIA 2028", "2010", TMeteoClass::metClass_other},
        {"MeteoNorm", "2009", TMeteoClass::metClass_other},
    };
    for (const Row &r : rows) {
        TMeteo m;
        m.SetMReference(MakeMetReference(QString::fromLatin1(r.ref), QString::fromLatin1(r.subref), 0, 0));
        EXPECT_EQ(m.MeteoClass(), r.expected) << r.ref << " " << r.subref;
    }
}

TEST(Meteo, ReferenceText)
{
    // With an empty subreference and both numbers 0, the text is the bare reference without bars.
    EXPECT_EQ(MetReferenceToText(MakeMetReference(QStringLiteral("SIA 2028"), QString(), 0, 0)),
              QStringLiteral("SIA 2028"));
    // One number other than 0 brings in all four parts. The empty subreference keeps its place,
    // hence the two bars in a row.
    EXPECT_EQ(MetReferenceToText(MakeMetReference(QStringLiteral("SIA 2028"), QString(), 3, 0)),
              QStringLiteral("SIA 2028") + bar + bar + QStringLiteral("3") + bar + QStringLiteral("0"));
    EXPECT_EQ(MetReferenceToText(MakeMetReference(QStringLiteral("A"), QStringLiteral("b"), 0, 2)),
              QStringLiteral("A") + bar + QStringLiteral("b") + bar + QStringLiteral("0") + bar +
                  QStringLiteral("2"));

    // Blanks around each part are dropped, and a part that is not a number reads as 0 instead of
    // failing.
    const TMETReferences r =
        TextToMetReference(QStringLiteral(" MeteoNorm ") + bar + QStringLiteral(" 202412 ") + bar +
                           QStringLiteral(" 730 ") + bar + QStringLiteral("x"));
    EXPECT_EQ(r.reference, QStringLiteral("MeteoNorm"));
    EXPECT_EQ(r.subref, QStringLiteral("202412"));
    EXPECT_EQ(r.Version, 730);
    EXPECT_EQ(r.subver, 0); // not a number
    EXPECT_EQ(TextToMetReference(MetReferenceToText(r)), r);

    // Overlong parts are cut without an error: 100 characters to 80 for the reference, 50 to 40
    // for the subreference.
    const TMETReferences longRef = TextToMetReference(QString(100, u'r') + bar + QString(50, u's'));
    EXPECT_EQ(longRef.reference.size(), 80);
    EXPECT_EQ(longRef.subref.size(), 40);

    TMETReferences c = r;
    ClearMetReference(c);
    EXPECT_EQ(c, TMETReferences{});
}

TEST(Meteo, SetInfosTrimsAndKeepsOrResetsId)
{
    TMeteo m;
    m.SetMeteoId(QStringLiteral("keep"));
    // The last argument decides about the id: false keeps the one set before, true replaces it.
    m.SetInfos(QStringLiteral("\t Sion "), QStringLiteral(" CH"), QStringLiteral("VS "), QStringLiteral(" B"),
               QStringLiteral("vallée"), 1, false);
    EXPECT_EQ(m.station(), QStringLiteral("Sion"));
    EXPECT_EQ(m.Country(), QStringLiteral("CH"));
    EXPECT_EQ(m.State(), QStringLiteral("VS"));
    EXPECT_EQ(m.ClimRegion(), QStringLiteral("B"));
    EXPECT_EQ(m.Level(), 1);
    EXPECT_EQ(m.MeteoId(), QStringLiteral("keep"));
    EXPECT_EQ(m.DisplayNameWithCountry(), QStringLiteral("Sion (CH)"));
    m.SetInfos(QStringLiteral("Sion"), {}, {}, {}, {}, 1, true);
    // A new id is a GUID without braces: 32 digits and 4 hyphens make 36 characters.
    EXPECT_EQ(m.MeteoId().size(), 36);
}

TEST(Meteo, FillPirdOptionsCopiesTheHumiditySeries)
{
    std::unique_ptr<TMeteo> m(makeStation(QStringLiteral("id"), QStringLiteral("Lausanne")));
    TPirdCalcOptions o;
    // With DefaultAltitude set, the building takes over the station's 455 m and the 12 below is
    // overwritten. HReMin is reset to 0 as well.
    o.DefaultAltitude = true;
    o.BldAltitude = 12;
    o.HReMin = 0.7;
    m->FillPirdOptions(o);
    EXPECT_EQ(o.meteo, m.get());
    EXPECT_EQ(o.TeMin, -9.5);
    EXPECT_EQ(o.StationAltitude, 455);
    EXPECT_EQ(o.BldAltitude, 455);
    EXPECT_EQ(o.Humref, QStringLiteral("Test"));
    EXPECT_EQ(o.HReMin, 0);
    EXPECT_EQ(o.TeMetoMth[3], m->Data().HumTeMth[3]);
    EXPECT_EQ(o.HreMth[12], m->Data().HumRelHum[12]);
    // Day-weighted mean of -0.5 + 1.5 m.
    const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // January gives 31 x 1, February 28 x 2.5 and so on, divided by 365 days. A plain mean of the
    // twelve months would miss the tolerance.
    double sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += days[i] * (-0.5 + 1.5 * (i + 1));
    EXPECT_NEAR(o.TeAvr, sum / 365, 1e-12);

    // DefaultAltitude is left at its initial value here, and the building's own altitude survives
    // the call.
    TPirdCalcOptions keep;
    keep.BldAltitude = 12;
    m->FillPirdOptions(keep);
    EXPECT_EQ(keep.BldAltitude, 12);
}

TEST(Meteo, TemperatureCorrection)
{
    // An empty station is enough, since the correction is worked out from the options alone.
    TMeteo m;
    using N = TPirdNorm;
    using V = TPirdNormVersion;
    struct Row {
        N norm;
        V version;
        bool correct;
        const char *humref;
        double bld;
        TParentEnveloppeType type;
        TPirdAgainst against;
        double expected;
    };
    const auto wall = TParentEnveloppeType::evtp_wall;
    const auto roof = TParentEnveloppeType::evtp_roof;
    const auto ext = TPirdAgainst::pag_ext;
    const Row rows[] = {
        {N::pirdnorm_SIA, V::unVerOld, true, "", 600, wall, ext, 2},    // 400 m lower: +2 K
        {N::pirdnorm_ISO, V::unVer2014, true, "", 1200, wall, ext, -1}, // 200 m higher
        {N::pirdnorm_SIA, V::unVer2014, true, "", 600, wall, ext, 0},   // no correction in this version
        {N::pirdnorm_ISO, V::unVerOld, true, "", 600, wall, ext, 0},
        {N::pirdnorm_SIA, V::unVerOld, false, "RT2005", 900, wall, ext, -4},
        {N::pirdnorm_ISO, V::unVerOld, false, "rt2005", 500, wall, ext, -2},
        {N::pirdnorm_ISO, V::unVerOld, false, "RT2005", 400, wall, ext, 0},
        {N::pirdnorm_ISO, V::unVer2014, false, "", 600, roof, ext, -2},
        {N::pirdnorm_ISO, V::unVer2014, true, "", 600, roof, ext, 0}, // +2 altitude, -2 roof
        {N::pirdnorm_ISO, V::unVer2014, false, "", 600, roof, TPirdAgainst::pag_others, 0},
    };
    // The station lies at 1000 m. With the altitude correction, 1 K goes with 200 m: a building at
    // 600 m gets (1000 - 600) / 200 = +2. The RT2005 rows go by the building's altitude in steps
    // instead: 0 at 400 m, -2 at 500 m and -4 at 900 m. The roof deduction of 2 K needs exterior
    // air on the other side.
    for (const Row &r : rows) {
        TPirdCalcOptions o;
        o.NormForCalc = r.norm;
        o.NormVersion = r.version;
        o.CorrectMeteoWithAlt = r.correct;
        o.Humref = QString::fromLatin1(r.humref);
        o.StationAltitude = 1000;
        o.BldAltitude = r.bld;
        o.OwnerEnvType = r.type;
        o.OwnerEnvAgainst = r.against;
        EXPECT_DOUBLE_EQ(m.GetPirdTCorrection(o), r.expected) << int(r.norm) << int(r.version) << r.bld;
    }
}

TEST(Meteo, ExteriorTemperatureOfGroundAndOtherSpaces)
{
    std::unique_ptr<TMeteo> m(makeStation(QStringLiteral("id"), QStringLiteral("Lausanne")));
    TPirdCalcOptions o = optionsOf(*m);
    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;
    // At 1.5 m under SIA the ground lies halfway between the air of the month and the yearly mean.
    // Month 0 takes the design minimum in place of the monthly value.
    o.DepthEnv = 1.5;
    const double jan = o.TeMetoMth[1];
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 1, false), (jan + o.TeAvr) / 2);
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 0, false), (o.TeMin + o.TeAvr) / 2);
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 1, true), jan); // forced to the air
    // At 3 m the month no longer counts and the yearly mean remains. The RT2005 step for 500 m is
    // still added to it.
    o.DepthEnv = 3;
    o.Humref = QStringLiteral("RT2005");
    o.BldAltitude = 500; // -2 K
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 1, false), o.TeAvr - 2);
    // Without this the 2 K deduction would carry over into the ISO checks below.
    o.Humref.clear();

    o.NormForCalc = TPirdNorm::pirdnorm_ISO;
    o.NormVersion = TPirdNormVersion::unVer2014;
    // This version averages the yearly mean with the month before, so January wraps round to
    // December.
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 1, false), (o.TeAvr + o.TeMetoMth[12]) / 2);
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 7, false), (o.TeAvr + o.TeMetoMth[6]) / 2);
    o.NormVersion = TPirdNormVersion::unVerOld;
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 7, false), o.TeAvr);
    o.DepthEnv = 0; // at ground level: the air
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 7, false), o.TeMetoMth[7]);
    // A month out of range gives 0 and does not read past the series.
    EXPECT_EQ(m->GetPirdTe(o, 13, false), 0);

    o.OwnerEnvAgainst = TPirdAgainst::pag_others;
    o.TeType = TPirdTempType::pirdTT_Constant;
    o.TeConst = 15;
    EXPECT_EQ(m->GetPirdTe(o, 4, false), 15);
    o.TeType = TPirdTempType::pirdTT_varDelta;
    o.TeVarDelta = 3;
    EXPECT_DOUBLE_EQ(m->GetPirdTe(o, 4, false), o.TeMetoMth[4] + 3);
    o.TeType = TPirdTempType::pirdTT_varCustom;
    // The values run 19, 18, 17, 16, 20 and repeat. Month 2 is therefore 18, and the smallest, 16,
    // falls in April and September.
    for (int i = 1; i <= 12; ++i)
        o.TeCustMth[size_t(i)] = 20 - i % 5;
    EXPECT_EQ(m->GetPirdTe(o, 2, false), 18);
    EXPECT_EQ(m->GetPirdTe(o, 0, false), 16); // smallest month
}

TEST(Meteo, InteriorValuesOnlyForMonths)
{
    std::unique_ptr<TMeteo> m(makeStation(QStringLiteral("id"), QStringLiteral("Lausanne")));
    TPirdCalcOptions o = optionsOf(*m);
    o.TiType = TPirdTempType::pirdTT_Constant;
    o.TiConst = 20;
    o.HriType = TPirdHrType::pirdHT_Constant;
    o.HriConst = 1.4;
    // Interior values have no design case: month 0 gives 0 like the months out of range, unlike
    // the exterior temperature.
    for (int month : {0, 13, -1}) {
        EXPECT_EQ(m->GetPirdTi(o, month), 0);
        EXPECT_EQ(m->GetPirdHri(o, month), 0);
    }
    EXPECT_EQ(m->GetPirdTi(o, 1), 20);
    EXPECT_EQ(m->GetPirdHri(o, 1), 1); // capped
    o.TiType = TPirdTempType::pirdTT_varDelta;
    o.TiVarDelta = 18;
    // The difference is added to the exterior temperature of the same month, here 2.5 + 18 = 20.5.
    EXPECT_DOUBLE_EQ(m->GetPirdTi(o, 2), o.TeMetoMth[2] + 18);

    // Back to the constant 20 set above, which the expected value uses as a literal.
    o.TiType = TPirdTempType::pirdTT_Constant;
    o.HriType = TPirdHrType::pirdHT_Ext;
    o.NormVersion = TPirdNormVersion::unVer2014;
    // InteriorRelativeHumidity works in percent while the getters return fractions, hence the
    // division by 100.
    const double expected =
        InteriorRelativeHumidity(true, m->GetPirdTe(o, 1, true), 20, m->GetPirdHre(o, 1)) / 100;
    EXPECT_DOUBLE_EQ(m->GetPirdHri(o, 1), std::min(expected, 1.0));
}

TEST(Meteo, ExteriorHumidityRules)
{
    std::unique_ptr<TMeteo> m(makeStation(QStringLiteral("id"), QStringLiteral("Lausanne")));
    TPirdCalcOptions o = optionsOf(*m);
    o.NormForCalc = TPirdNorm::pirdnorm_ISO;
    o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    EXPECT_DOUBLE_EQ(m->GetPirdHre(o, 5), o.HreMth[5]);
    EXPECT_EQ(m->GetPirdHre(o, 13), 0);

    o.HreMth[5] = 1.3;
    EXPECT_EQ(m->GetPirdHre(o, 5), 1); // never above 1

    // Under SIA the altitude rule; the building's altitude with correction.
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;
    o.CorrectMeteoWithAlt = true;
    o.BldAltitude = 1500;
    EXPECT_DOUBLE_EQ(m->GetPirdHre(o, 5), std::min(1.0, ExteriorHumidityOfMonth(5, 1500)));
    o.CorrectMeteoWithAlt = false;
    // Without the correction the rule uses the station's 455 m, although the building is still set
    // to 1500 m.
    EXPECT_DOUBLE_EQ(m->GetPirdHre(o, 5), std::min(1.0, ExteriorHumidityOfMonth(5, 455)));

    // A custom humidity of 0 falls back to the altitude rule.
    o.NormForCalc = TPirdNorm::pirdnorm_ISO;
    o.OwnerEnvAgainst = TPirdAgainst::pag_others;
    o.HreType = TPirdHrType::pirdHT_varCustom;
    o.HreCust.fill(0.5);
    o.HreCust[8] = 0.25;
    // Month 0 has no value of its own in a custom series, so the smallest of the twelve is taken.
    EXPECT_DOUBLE_EQ(m->GetPirdHre(o, 0), 0.25); // the smallest month
    o.HreCust[3] = 0;
    EXPECT_DOUBLE_EQ(m->GetPirdHre(o, 3), ExteriorHumidityOfMonth(3, 455));
    o.HreType = TPirdHrType::pirdHT_Constant;
    o.HreConst = 0.55;
    EXPECT_DOUBLE_EQ(m->GetPirdHre(o, 3), 0.55);

    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    o.DepthEnv = 2;
    // Below ground the humidity counts as saturated, and the constant 0.55 set before is ignored.
    EXPECT_EQ(m->GetPirdHre(o, 3), 1);

    // RT2005 above 400 m takes the vapour difference off the station's value.
    o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    o.Humref = QStringLiteral("RT2005");
    o.BldAltitude = 600;
    o.HreMth[2] = 0.9;
    // Taken once, before the version changes. The same te and ps serve both formulas, which differ
    // only in their constant.
    const double te = m->GetPirdTe(o, 2, false);
    const double ps = SaturationPressureWaterIce(te);
    EXPECT_NEAR(m->GetPirdHre(o, 2), 0.9 - 0.59690052 * (te + 273.15) / ps, 1e-12);
    o.NormVersion = TPirdNormVersion::unVer2014;
    EXPECT_NEAR(m->GetPirdHre(o, 2), 0.9 - 0.597366 * (te + 273.15) / ps, 1e-12);
    // A result at or below 0 falls back to the altitude rule.
    o.HreMth[2] = 0.01;
    // 0.01 less the vapour term falls below 0, so the rule is applied with the building's 600 m.
    EXPECT_DOUBLE_EQ(m->GetPirdHre(o, 2), ExteriorHumidityOfMonth(2, 600));
}

TEST(Meteo, RadiationWithRatioFallback)
{
    // Directions left at 0 are derived from the horizontal value by monthly ratios. In January, GH
    // = 100 gives 61 east, 71 west and 35 north, while the south has a value of its own.
    TMeteo m;
    TMonthlyCli d;
    d.GH_Mth[1] = 100;
    d.GS_Mth[1] = 170.4;
    d.GH_Mth[6] = 50;
    d.GH_Mth[7] = 201;
    m.SetData(d);
    double h, e, s, w, n;
    m.GetAllG_Mth(1, h, e, s, w, n);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(e, 61);
    EXPECT_EQ(s, 170); // own value, rounded
    EXPECT_EQ(w, 71);
    EXPECT_EQ(n, 35);
    m.GetAllG_Mth(6, h, e, s, w, n);
    EXPECT_EQ(e, 26); // 0.52 x 50
    EXPECT_EQ(s, 24); // 0.47 x 50 = 23.5, half away from zero
    EXPECT_EQ(w, 25);
    EXPECT_EQ(n, 14);
    m.GetAllG_Mth(13, h, e, s, w, n);
    EXPECT_EQ(h + e + s + w + n, 0);

    // The yearly total adds up the horizontal values: 100 + 50 + 201.
    EXPECT_EQ(m.GetGTot(), 351);
    // Vertical south face in January: the south value; horizontal: GH.
    EXPECT_DOUBLE_EQ(m.GetRay_mth(1, 180, 90), 170);
    // The arguments are month, orientation and tilt: 180 is south, 90 vertical, 0 horizontal.
    EXPECT_DOUBLE_EQ(m.GetRay_mth(1, 180, 0), 100);
}

TEST(Meteo, MeanTemperatureAndAirChange)
{
    std::unique_ptr<TMeteo> m(makeStation(QStringLiteral("id"), QStringLiteral("X")));
    const double tem = m->Tem();
    // The monthly temperatures are -1 + 1.75 m, weighted by days as above, which gives about
    // 10.42.
    EXPECT_NEAR(tem,
                (31 * 0.75 + 28 * 2.5 + 31 * 4.25 + 30 * 6 + 31 * 7.75 + 30 * 9.5 + 31 * 11.25 + 31 * 13 +
                 30 * 14.75 + 31 * 16.5 + 30 * 18.25 + 31 * 20) /
                    365,
                1e-12);
    // A base rate this close to 0 counts as no air change, and the minimum of 0.3 is not applied.
    EXPECT_EQ(m->GetMonthAirChange(3, 0.3, 0.00005), 0);
    // March: 0.7 - (10.42 - 4.25) / 31 is about 0.50, well above the minimum of 0.1.
    EXPECT_DOUBLE_EQ(m->GetMonthAirChange(3, 0.1, 0.7), std::max(0.1, 0.7 - (tem - 4.25) / 31));
    // The minimum wins when the month is much colder than the year.
    EXPECT_EQ(m->GetMonthAirChange(1, 0.69, 0.7), 0.69);
}

TEST(Meteo, ItalianRegion)
{
    struct Row {
        const char *region;
        int expected;
        const char *text;
    };
    // The letters A to F give 0 to 5. Anything else returns the second argument, here 9, yet the
    // trimmed text is still handed back.
    const Row rows[] = {{"A", 0, "A"}, {" F ", 5, "F"}, {"C", 2, "C"},
                        {"G", 9, "G"}, {"AB", 9, "AB"}, {"", 9, ""}};
    for (const Row &r : rows) {
        TMeteo m;
        m.SetInfos(QStringLiteral("x"), {}, {}, QString::fromLatin1(r.region), {}, 0, false);
        QString text;
        EXPECT_EQ(m.GetItalianRegion(text, 9), r.expected) << r.region;
        EXPECT_EQ(text, QString::fromLatin1(r.text));
    }
}
