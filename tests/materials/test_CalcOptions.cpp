/*
 * Checks the defaults, short texts, HTML summary, climate key and design usage of the calculation
 * options against in-memory services. The fixture registers a climate with two stations, an
 * options store, a core and a dictionary, and pins the locale so that number formats do not depend
 * on the machine. Tests typically call DefaultCalcOptions, change the few fields under test and
 * compare the produced text. Inserting into app.texts or core.texts replaces the French default
 * texts for one test.
 */
#include "CalcOptionsFakes.h"
#include "support/TestSupport.h"

#include "common/StrUtils.h"
#include "materials/CalcOptions.h"
#include "materials/UValue.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace
{

// The member order matters: dictionary binds references to the maps in app and core, so it must be
// declared after both, which also makes it go first on destruction.
class CalcOptionsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The default locale is global to the process. It is kept here and restored in TearDown,
        // otherwise later tests would inherit the C locale.
        savedLocale = QLocale();
        QLocale::setDefault(QLocale::c());
        // Added first, so this is the station GetDefaultMeteo answers. Its altitude is the preset
        // 455.
        lausanne = climate.addSimple(QStringLiteral("ID-LAU"), QStringLiteral("Lausanne"));
        sion = climate.addSimple(QStringLiteral("ID-SIO"), QStringLiteral("Sion"), 1.5, 482);
    }
    void TearDown() override { QLocale::setDefault(savedLocale); }

    QLocale savedLocale;
    FakePirdClimate climate;
    FakeAppOptions app;
    FakeTranslatingCore core;
    // Idents used as given are looked up in app.texts, manual idents in core.texts. A text put
    // into the wrong map is not found, and the default appears.
    FakeDictionary dictionary{app.texts, core.texts};
    TMeteo *lausanne = nullptr;
    TMeteo *sion = nullptr;
};

QString readFixture(const QString &name)
{
    QFile f(TestDataPath("calcoptions/" + name));
    // A marker text instead of an empty one makes the comparison fail with the name of the absent
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture %1>").arg(name);
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST_F(CalcOptionsTest, DefaultsComeFromTheDefaultStation)
{
    TPirdCalcOptions o;
    // Fields the defaults leave alone, and leftovers the defaults replace.
    o.IsDoor = true;
    o.Slope = 30;
    o.userRsi = 0.2;
    o.isUserResistances = true;
    // From here on the values differ from the defaults on purpose, so the empty set, the zeros and
    // the ISO norm expected below can come only from the call.
    o.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
    o.TeConst = 7;
    o.DepthEnv = 3;
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;

    DefaultCalcOptions(o);

    EXPECT_TRUE(o.options.isEmpty());
    EXPECT_EQ(o.NormForCalc, TPirdNorm::pirdnorm_ISO);
    EXPECT_EQ(o.NormVersion, TPirdNormVersion::unVer2014);
    EXPECT_EQ(o.OwnerEnvAgainst, TPirdAgainst::pag_ext);
    EXPECT_EQ(o.OwnerEnvType, TParentEnveloppeType::evtp_wall);
    EXPECT_EQ(o.meteo, lausanne);
    EXPECT_TRUE(o.DefaultAltitude);
    EXPECT_TRUE(o.CorrectMeteoWithAlt);
    EXPECT_TRUE(o.EnableCondensationCalc);
    EXPECT_EQ(o.TeType, TPirdTempType::pirdTT_varDelta);
    EXPECT_EQ(o.TiType, TPirdTempType::pirdTT_Constant);
    EXPECT_EQ(o.HreType, TPirdHrType::pirdHT_Ext);
    EXPECT_EQ(o.HriType, TPirdHrType::pirdHT_Ext);
    EXPECT_EQ(o.TiConst, 20);
    EXPECT_EQ(o.TiVarDelta, 10);
    EXPECT_EQ(o.TeConst, 0);
    EXPECT_EQ(o.TeVarDelta, 0);
    EXPECT_EQ(o.DepthEnv, 0);
    EXPECT_EQ(o.HriConst, 0.7);
    EXPECT_EQ(o.HreConst, 0.5);
    // The station's data.
    EXPECT_EQ(o.Humref, QStringLiteral("SIA 2028"));
    EXPECT_EQ(o.StationAltitude, 455);
    // Equal to the station's altitude, which the fake copies to the building only while
    // DefaultAltitude is on.
    EXPECT_EQ(o.BldAltitude, 455);
    EXPECT_EQ(o.TeMin, -10);
    // Index 0 is included, since the arrays hold a slot before January.
    for (size_t i = 0; i <= 12; ++i) {
        SCOPED_TRACE(i);
        // The custom outdoor temperatures start as a copy of the station's; the other three custom
        // arrays start from the constants.
        EXPECT_EQ(o.TeCustMth[i], o.TeMetoMth[i]);
        EXPECT_EQ(o.TiCustMth[i], 20);
        EXPECT_EQ(o.HreCust[i], 0.5);
        EXPECT_EQ(o.HriCust[i], 0.7);
    }
    // The fake's formula gives -2 + 2*1 = 0 for January and -2 + 2*12 = 22 for December.
    EXPECT_EQ(o.TeCustMth[1], 0);
    EXPECT_EQ(o.TeCustMth[12], 22);
    // Left alone.
    EXPECT_TRUE(o.IsDoor);
    EXPECT_EQ(o.Slope, 30);
    EXPECT_TRUE(o.isUserResistances);
    EXPECT_EQ(o.userRsi, 0.2);
}

TEST_F(CalcOptionsTest, DefaultsWithoutAnyStationHoldNoStationClimate)
{
    TPirdCalcOptions o;
    // The first call puts non-zero station values into the options, so the zeros expected after
    // the second call prove that old climate data is cleared.
    DefaultCalcOptions(o); // filled from Lausanne
    climate.noDefault = true;
    DefaultCalcOptions(o);
    EXPECT_EQ(o.meteo, nullptr);
    EXPECT_TRUE(o.Humref.isEmpty());
    EXPECT_EQ(o.StationAltitude, 0);
    for (size_t i = 0; i <= 12; ++i) {
        EXPECT_EQ(o.TeMetoMth[i], 0);
        EXPECT_EQ(o.TeCustMth[i], 0);
        EXPECT_EQ(o.HreMth[i], 0);
    }
    // The indoor constant does not depend on a station and keeps its default.
    EXPECT_EQ(o.TiConst, 20);
}

TEST_F(CalcOptionsTest, ShortTextsUseTheFrenchDefaults)
{
    struct Row {
        const char *name;
        QString text;
        QString expected;
    };
    // The text functions answer through a reference parameter. These wrappers return the text
    // instead, so each table row can hold its call.
    const auto against = [](TPirdAgainst a, double depth) {
        QString t;
        AgainstToText(a, t, depth);
        return t;
    };
    const auto env = [](TParentEnveloppeType e) {
        QString t;
        EnvTypeToText(e, t);
        return t;
    };
    const auto temp = [](TPirdTempType t, double offset, double constant) {
        QString s;
        TempModeText(t, QStringLiteral("?"), s, offset, constant);
        return s;
    };
    const auto hum = [](TPirdHrType t, double constant) {
        QString s;
        HumModeText(t, QStringLiteral("?"), s, constant);
        return s;
    };
    // The depth appears only against earth, and -1 means that none is given while 0 is printed.
    // Rounding shows in 1.236 becoming 1.24 and 19.46 becoming 19; a humidity of 0.65 prints as 65
    // %. The casts to 9 and 5 produce values outside the enumerations, for which the fallback "?"
    // must come back. An envelope type of none reads like a wall.
    const Row rows[] = {
        {"ext", against(TPirdAgainst::pag_ext, 2), QStringLiteral("contre extérieur")},
        {"earth without depth", against(TPirdAgainst::pag_Earth, -1), QStringLiteral("contre terre")},
        {"earth at depth 0", against(TPirdAgainst::pag_Earth, 0),
         QStringLiteral("contre terre, Profondeur: 0 [m]")},
        {"earth rounded", against(TPirdAgainst::pag_Earth, 1.236),
         QStringLiteral("contre terre, Profondeur: 1.24 [m]")},
        {"others", against(TPirdAgainst::pag_others, 1), QStringLiteral("autres situations")},
        {"roof", env(TParentEnveloppeType::evtp_roof), QStringLiteral("Plafond")},
        {"floor", env(TParentEnveloppeType::evtp_floor), QStringLiteral("Plancher")},
        {"wall", env(TParentEnveloppeType::evtp_wall), QStringLiteral("Façade")},
        {"none", env(TParentEnveloppeType::evpt_none), QStringLiteral("Façade")},
        {"constant temp", temp(TPirdTempType::pirdTT_Constant, 10, 20),
         QStringLiteral("Température constante de 20 °C")},
        {"two digits", temp(TPirdTempType::pirdTT_Constant, 10, 19.46),
         QStringLiteral("Température constante de 19 °C")},
        {"delta", temp(TPirdTempType::pirdTT_varDelta, -1.5, 20),
         QStringLiteral("Variable avec le climat avec une différence de -1.5 °C")},
        {"zero delta", temp(TPirdTempType::pirdTT_varDelta, 0, 20),
         QStringLiteral("Variable avec le climat avec une différence de 0 °C")},
        {"custom temp", temp(TPirdTempType::pirdTT_varCustom, 1, 2),
         QStringLiteral("Variable mensuellement")},
        {"bad temp type", temp(static_cast<TPirdTempType>(9), 1, 2), QStringLiteral("?")},
        {"hum ext", hum(TPirdHrType::pirdHT_Ext, 0.5), QStringLiteral("Variable avec le climat")},
        {"hum constant", hum(TPirdHrType::pirdHT_Constant, 0.65),
         QStringLiteral("Humidité relative constante de 65 %")},
        {"hum custom", hum(TPirdHrType::pirdHT_varCustom, 0.65), QStringLiteral("Variable mensuellement")},
        {"bad hum type", hum(static_cast<TPirdHrType>(5), 0.65), QStringLiteral("?")},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.text, r.expected) << r.name;
}

TEST_F(CalcOptionsTest, ShortTextsFollowTheDictionary)
{
    // The placeholder occurs twice and in both cases of the letter; each occurrence must be
    // replaced by the value with its unit.
    app.texts.insert(QStringLiteral("ConstantTemp"), QStringLiteral("%T% constant, toujours %t%"));
    app.texts.insert(QStringLiteral("ConstantHumR"), QStringLiteral("HR %HR%"));
    // One colon inside and one at the end, to show that both are removed and not just a trailing
    // one.
    app.texts.insert(QStringLiteral("VarFromMeteo"), QStringLiteral("Selon: le climat:"));
    app.texts.insert(QStringLiteral("VarUsingCustomValues"), QStringLiteral("Mensuel: saisi"));
    app.texts.insert(QStringLiteral("DepthEnv"), QStringLiteral("Tiefe"));
    // The envelope names are manual idents, so this text goes into the core's map and not the
    // store's.
    core.texts.insert(QStringLiteral("EnvWall"), QStringLiteral("Wand"));

    QString t;
    TempModeText(TPirdTempType::pirdTT_Constant, QString(), t, 0, 18);
    EXPECT_EQ(t, QStringLiteral("18 °C constant, toujours 18 °C"));
    HumModeText(TPirdHrType::pirdHT_Constant, QString(), t, 0.5);
    EXPECT_EQ(t, QStringLiteral("HR 50 %"));
    HumModeText(TPirdHrType::pirdHT_Ext, QString(), t, 0);
    EXPECT_EQ(t, QStringLiteral("Selon le climat"));
    // The colons go for the humidity only.
    HumModeText(TPirdHrType::pirdHT_varCustom, QString(), t, 0);
    EXPECT_EQ(t, QStringLiteral("Mensuel saisi"));
    TempModeText(TPirdTempType::pirdTT_varCustom, QString(), t, 0, 0);
    EXPECT_EQ(t, QStringLiteral("Mensuel: saisi"));
    AgainstToText(TPirdAgainst::pag_Earth, t, 2);
    // Only the word for the depth has an entry in the map, so the rest of the sentence keeps its
    // French default.
    EXPECT_EQ(t, QStringLiteral("contre terre, Tiefe: 2 [m]"));
    EnvTypeToText(TParentEnveloppeType::evtp_wall, t);
    EXPECT_EQ(t, QStringLiteral("Wand"));
}

TEST_F(CalcOptionsTest, NormLine)
{
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    EXPECT_EQ(CalcOptionsNormText(o), QStringLiteral("norme: EN ISO 6946, Façade contre extérieur"));
    // Changes norm, envelope type and situation together; the depth of 1.5 must show up because
    // the situation is now earth.
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;
    o.OwnerEnvType = TParentEnveloppeType::evtp_floor;
    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    o.DepthEnv = 1.5;
    EXPECT_EQ(CalcOptionsNormText(o),
              QStringLiteral("norme: SIA 180, Plancher contre terre, Profondeur: 1.5 [m]"));
}

TEST_F(CalcOptionsTest, HtmlElementForms)
{
    struct Row {
        QString tag, content, cls;
        bool skip;
        QString expected;
    };
    // An empty tag falls back to div, and the class attribute appears only when a class is given.
    // Empty content gives no output with skip set and an empty element without it. The "<b>" row
    // shows that content is inserted unescaped, so callers must escape it themselves.
    const Row rows[] = {
        {QStringLiteral("p"), QStringLiteral("x"), QString(), false, QStringLiteral("<p>x</p>\r\n")},
        {QString(), QStringLiteral("x"), QString(), false, QStringLiteral("<div>x</div>\r\n")},
        {QStringLiteral("div"), QStringLiteral("x"), QStringLiteral("raw"), false,
         QStringLiteral("<div class=\"raw\">x</div>\r\n")},
        {QStringLiteral("h1"), QString(), QString(), true, QString()},
        {QStringLiteral("h1"), QString(), QString(), false, QStringLiteral("<h1></h1>\r\n")},
        {QStringLiteral("p"), QStringLiteral("<b>"), QString(), false, QStringLiteral("<p><b></p>\r\n")},
    };
    for (const Row &r : rows) {
        // The old content must vanish in every row, which proves that the function replaces the
        // text and does not append. In the skipped row the result is empty.
        QString html = QStringLiteral("previous");
        HtmlElement(r.tag, r.content, r.cls, html, r.skip);
        EXPECT_EQ(html, r.expected) << r.tag.toStdString() << " " << r.content.toStdString();
    }
}

TEST_F(CalcOptionsTest, HtmlSummaryGolden)
{
    // Months 2 to 11 get no entry, so the dictionary answers the default text when asked for them.
    core.texts.insert(QStringLiteral("Month1"), QStringLiteral("Janvier"));
    core.texts.insert(QStringLiteral("Month12"), QStringLiteral("Décembre"));
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    // A constant indoor humidity beside a climate-driven outdoor one puts both kinds of humidity
    // text into the summary.
    o.HriType = TPirdHrType::pirdHT_Constant;
    o.HriConst = 0.55;
    QString html;
    CalcOptionsToHtml(QStringLiteral("Options du projet"), QStringLiteral("Projet 1"), o, html, false, 0);
    const QString golden = readFixture(QStringLiteral("summary.html"));
    // A non-fatal check, so the test goes on and can save the differing output.
    EXPECT_EQ(html, golden);
    if (html != golden) {
        // Written to the working directory, where it can be compared with the golden file after a
        // failure.
        QFile out(QStringLiteral("calcoptions_summary.actual.html"));
        if (out.open(QIODevice::WriteOnly))
            out.write(html.toUtf8());
    }
}

TEST_F(CalcOptionsTest, HtmlSummaryEscapesEveryText)
{
    // Name, country and humidity reference each carry characters that HTML reserves.
    FakeStation evil;
    evil.id = QStringLiteral("EVIL");
    evil.name = QStringLiteral("<img src=x onerror=alert(1)>");
    evil.country = QStringLiteral("A&B");
    evil.humRef = QStringLiteral("\"ref\" <i>");
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    // The default station is still Lausanne, so the options have to be filled from this one
    // explicitly, after the defaults.
    climate.FillPirdOptions(climate.add(evil), o);
    // The markup enters through both dictionary maps, so texts of either kind are covered.
    app.texts.insert(QStringLiteral("PirdNorm"), QStringLiteral("<script>x()</script>"));
    app.texts.insert(QStringLiteral("ConstantTemp"), QStringLiteral("<b>%t%</b>"));
    app.texts.insert(QStringLiteral("fldMonth"), QStringLiteral("<u>Mois</u>"));
    core.texts.insert(QStringLiteral("Month3"), QStringLiteral("<em>Mars</em>"));
    QString html;
    CalcOptionsToHtml(QStringLiteral("<h1>T</h1>"), QStringLiteral("a & b"), o, html, false, 0);

    // Absence of the raw markup alone would also hold if a text were dropped. The second loop
    // therefore demands the escaped form; the "20 °C" inside it is the default indoor constant put
    // in for the placeholder.
    for (const char *raw : {"<img", "<script", "<b>", "<u>", "<em>", "<i>", "<h1>T", "a & b"})
        EXPECT_FALSE(html.contains(QString::fromLatin1(raw))) << raw;
    for (const char *escaped :
         {"&lt;img src=x onerror=alert(1)&gt; (A&amp;B), &quot;ref&quot; &lt;i&gt;",
          "&lt;script&gt;x()&lt;/script&gt;", "&lt;b&gt;20 °C&lt;/b&gt;", "<th>&lt;u&gt;Mois&lt;/u&gt;</th>",
          "<td>&lt;em&gt;Mars&lt;/em&gt;</td>", "<h1>&lt;h1&gt;T&lt;/h1&gt;</h1>", "<div>a &amp; b</div>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(escaped))) << escaped;
}

TEST_F(CalcOptionsTest, HtmlSummaryWithoutStationHasOnlyTheHeading)
{
    // Must be set before the defaults are taken, so that the options end up with a null station.
    climate.noDefault = true;
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    QString html;
    CalcOptionsToHtml(QString(), QString(), o, html, true, 0);
    // The apostrophe may appear as an entity or as a plain character; either form is accepted.
    EXPECT_TRUE(
        html.contains(
            QStringLiteral("<div><h2>Options pour le calcul de l&#39;humidité</h2>\r\n</div>\r\n")) ||
        html.contains(QStringLiteral("<div><h2>Options pour le calcul de l'humidité</h2>\r\n</div>\r\n")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("tableint")));
    EXPECT_FALSE(html.contains(QStringLiteral("tableext")));
    EXPECT_FALSE(html.contains(QStringLiteral("Station")));
    // An empty title produces no top heading at all, while the h2 heading falls back to its
    // default text.
    EXPECT_FALSE(html.contains(QStringLiteral("<h1>")));
    // The resistances' spacer still comes.
    EXPECT_TRUE(html.contains(QStringLiteral("<div><br>\r\n</div>\r\n")));
}

TEST_F(CalcOptionsTest, HtmlSummaryHidesAndAltitudes)
{
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    o.options.insert(TPirdcalcOptOpt::pirdOOpt_hideEnvType);
    QString html;
    CalcOptionsToHtml(QString(), QString(), o, html, false, 0);
    // These search texts contain no apostrophe, so they match whichever way the page writes one.
    EXPECT_FALSE(html.contains(QStringLiteral("Type d")));
    EXPECT_TRUE(html.contains(QStringLiteral("Situation de l")));
    // With the ISO norm and the station's humidity reference, neither altitude is shown.
    EXPECT_FALSE(html.contains(QStringLiteral("Altitude")));

    // The assignment replaces the whole set, so hiding the envelope type ends here and only the
    // situation is hidden.
    o.options = {TPirdcalcOptOpt::pirdOOpt_hideEnvAgainst};
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;
    o.DefaultAltitude = false;
    o.BldAltitude = 1234.5;
    // The same string is passed again without clearing it. The checks for absent texts work only
    // because each call replaces the content.
    CalcOptionsToHtml(QString(), QString(), o, html, false, 0);
    EXPECT_TRUE(html.contains(QStringLiteral("Type d")));
    EXPECT_FALSE(html.contains(QStringLiteral("Situation de l")));
    // The building's 1234.5 is shown as 1230 while the station's 455 stays as it is, which fits
    // three significant digits.
    EXPECT_TRUE(html.contains(QStringLiteral("<h4>Altitude</h4>\r\n<p>455 m</p>\r\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h4> Altitude de l&#39;ouvrage</h4>\r\n<p>1230 m</p>\r\n")) ||
                html.contains(QStringLiteral("<h4> Altitude de l'ouvrage</h4>\r\n<p>1230 m</p>\r\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("Corriger les données climatiques")));

    // The altitudes still differ, so this flag alone has to remove the line about the correction.
    o.CorrectMeteoWithAlt = false;
    CalcOptionsToHtml(QString(), QString(), o, html, false, 0);
    EXPECT_FALSE(html.contains(QStringLiteral("Corriger")));

    // ISO: the building's altitude only for the RT2005 humidity reference.
    o.NormForCalc = TPirdNorm::pirdnorm_ISO;
    // Written in lower case here, and still recognised. The building altitude set above remains in
    // force, and the station's own must not appear.
    o.Humref = QStringLiteral("rt2005");
    CalcOptionsToHtml(QString(), QString(), o, html, false, 0);
    EXPECT_TRUE(html.contains(QStringLiteral("1230 m")));
    EXPECT_FALSE(html.contains(QStringLiteral("455 m")));
}

TEST_F(CalcOptionsTest, ClimateKey)
{
    TPirdCalcOptions a;
    DefaultCalcOptions(a);
    TPirdCalcOptions b = a;
    const QString key = CalcOptionsClimateKey(a);
    // Three leading numbers are followed by one group a month holding Te, Ti, Hre and Hri. January
    // gives 0, the constant 20, 0.5 + 0.01 = 0.51 and 0.51 + 0.1 = 0.61; February gives 2, 20,
    // 0.52 and 0.62.
    EXPECT_TRUE(key.startsWith(QStringLiteral("0|0|3|0;20;0.51;0.61|2;20;0.52;0.62|"))) << key.toStdString();
    // Three leading fields and twelve months make 15 fields and so 14 separators, with none at the
    // end.
    EXPECT_EQ(key.count(QLatin1Char('|')), 14);
    // An unchanged copy must give the same key, since the key depends on the values and not on the
    // object.
    EXPECT_EQ(CalcOptionsClimateKey(b), key);
    b.TiConst = 21;
    EXPECT_NE(CalcOptionsClimateKey(b), key);
    // Starting again from a means that each difference is due to a single field.
    b = a;
    b.OwnerEnvType = TParentEnveloppeType::evtp_roof;
    EXPECT_NE(CalcOptionsClimateKey(b), key);
    b = a;
    b.meteo = nullptr;
    // Without a station the key is empty, so an empty key must not be taken as a match between two
    // sets of options.
    EXPECT_TRUE(CalcOptionsClimateKey(b).isEmpty());
}

// The mapping uses neither climate nor texts, so a plain test without the fixture is enough. An
// envelope type of none counts as a wall, as it does in the short texts.
TEST(CalcOptionsDesignUsage, FromEnvelopeType)
{
    EXPECT_EQ(EnvTypeToDesignUsage(TParentEnveloppeType::evtp_roof),
              TMaterialsDBConsDesignUsage::consDesignForRoof);
    EXPECT_EQ(EnvTypeToDesignUsage(TParentEnveloppeType::evtp_floor),
              TMaterialsDBConsDesignUsage::consDesignForFloor);
    EXPECT_EQ(EnvTypeToDesignUsage(TParentEnveloppeType::evtp_wall),
              TMaterialsDBConsDesignUsage::consDesignForWall);
    EXPECT_EQ(EnvTypeToDesignUsage(TParentEnveloppeType::evpt_none),
              TMaterialsDBConsDesignUsage::consDesignForWall);
}

TEST_F(CalcOptionsTest, HtmlSummaryShowsTheSurfaceResistancesOfThePurpose)
{
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    // Turns on the user's own resistances, with 0.25 inside and 0.08 outside.
    o.isUserResistances = true;
    o.userRsi = 0.25;
    o.userRse = 0.08;
    double rsi = 0;
    double rse = 0;
    // The expected numbers come from the function itself and are not written out, so the test
    // checks that the page shows the resistances for the same purpose. The purpose 1 here must
    // match the last argument of the HTML call.
    GetCalcOptionsSurfaceResistances(o, 1, rsi, rse);
    QString html;
    CalcOptionsToHtml(QString(), QString(), o, html, true, 1);
    EXPECT_TRUE(html.contains(QStringLiteral("<h4>Rsi</h4>\r\n<p>") + FloatToStrInv(rsi) +
                              QStringLiteral("</p>\r\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h4>Rse</h4>\r\n<p>") + FloatToStrInv(rse) +
                              QStringLiteral("</p>\r\n")));
    // The interior value sits before the interior table, the exterior one after it.
    EXPECT_LT(html.indexOf(QStringLiteral("<h4>Rsi</h4>")), html.indexOf(QStringLiteral("tableint")));
    // indexOf answers -1 for a missing text; the contains checks above rule that out for both
    // headings.
    EXPECT_GT(html.indexOf(QStringLiteral("<h4>Rse</h4>")), html.indexOf(QStringLiteral("tableint")));
    // With the flag off the resistances disappear, even though the options still hold the user's
    // values.
    CalcOptionsToHtml(QString(), QString(), o, html, false, 1);
    EXPECT_FALSE(html.contains(QStringLiteral("<h4>Rsi</h4>")));
}
