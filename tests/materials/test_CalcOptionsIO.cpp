/*
 * Checks that a calculation-options record survives being written as text and read back, in two
 * forms: a BEGIN/END block of "key = value" lines and a flat store of "PirdCalcOptions/" keys. The
 * fixture supplies two stations from a fake climate and a fake options store; the tests send
 * records through writer and reader and compare them with SameCalcOptions and by single fields.
 * Both readers begin with the defaults and let the text override them, so much of the checking
 * concerns what missing, malformed or out-of-range entries leave behind. The forms treat zeros
 * differently: the block leaves several out, while the store writes them to replace older entries.
 */
#include "CalcOptionsFakes.h"

#include "materials/CalcOptions.h"
#include "materials/CalcOptionsIO.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace
{

class CalcOptionsIOTest : public ::testing::Test
{
  protected:
    // GoogleTest builds a new fixture for each test, so the stations are registered afresh here.
    // Lausanne is the station a record falls back on; Sion is the other one, which shows that a
    // station was really read and not just defaulted.
    void SetUp() override
    {
        lausanne = climate.addSimple(QStringLiteral("ID-LAU"), QStringLiteral("Lausanne"));
        sion = climate.addSimple(QStringLiteral("ID-SIO"), QStringLiteral("Sion"), 1.5, 482);
    }

    // The block's entry lines as the project reader hands them over.
    static QStringList body(const QStringList &lines) { return lines.mid(1, lines.size() - 2); }

    // Reads into a fresh record, so nothing of o can reach the result except through the text. The
    // missing pointer is optional and receives the reader's station flag.
    TPirdCalcOptions roundTrip(const TPirdCalcOptions &o, bool *missing = nullptr)
    {
        QStringList lines;
        WriteCalcOptionsBlock(lines, o, QString());
        // The reader takes the entries without their frame: the default record gives 19 lines, and
        // mid(1, 17) drops BEGIN and END.
        const QStringList list = body(lines);
        TPirdCalcOptions back;
        bool stationMissing = false;
        ReadCalcOptionsBlock(&list, stationMissing, back);
        if (missing)
            *missing = stationMissing;
        return back;
    }

    // A record far from the defaults in every persisted field.
    TPirdCalcOptions unusual()
    {
        TPirdCalcOptions o;
        DefaultCalcOptions(o);
        // The station is filled in before the single fields, so the values assigned below have the
        // last word.
        climate.FillPirdOptions(sion, o);
        o.NormForCalc = TPirdNorm::pirdnorm_SIA;
        o.NormVersion = TPirdNormVersion::unVerOld;
        o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
        o.OwnerEnvType = TParentEnveloppeType::evtp_floor;
        o.EnableCondensationCalc = false;
        // Must be off for BldAltitude to survive: with it on, the reader keeps the station's
        // altitude and 812.5 would be lost.
        o.DefaultAltitude = false;
        o.CorrectMeteoWithAlt = false;
        o.BldAltitude = 812.5;
        o.DepthEnv = 1.25;
        o.options = {
            TPirdcalcOptOpt::pirdOOpt_InternalOverridable, TPirdcalcOptOpt::pirdOOpt_InternalOverriden,
            TPirdcalcOptOpt::pirdOOpt_ExternalOverridable, TPirdcalcOptOpt::pirdOOpt_ExternalOverriden};
        o.TeType = TPirdTempType::pirdTT_varCustom;
        o.TiType = TPirdTempType::pirdTT_varDelta;
        o.HreType = TPirdHrType::pirdHT_Constant;
        o.HriType = TPirdHrType::pirdHT_varCustom;
        // The zeros here and for TiVarDelta, HriConst and HreConst differ from the defaults, so a
        // zero lost on the way would show.
        o.TiConst = 0;
        o.TeConst = -3.5;
        o.TiVarDelta = 0;
        o.TeVarDelta = 2.25;
        o.HriConst = 0;
        o.HreConst = 0;
        // Months use the indexes 1 to 12. Each list has its own start and slope, so swapped lists
        // or shifted months are noticed: December becomes -3.8 for Te, 25 for Ti, 0.72 for Hre and
        // 0.64 for Hri.
        for (size_t i = 1; i <= 12; ++i) {
            o.TeCustMth[i] = -5 + 0.1 * double(i);
            o.TiCustMth[i] = 19 + 0.5 * double(i);
            o.HreCust[i] = 0.6 + 0.01 * double(i);
            o.HriCust[i] = 0.4 + 0.02 * double(i);
        }
        // The text carries the twelve months without index 0, and a list that was read has 0
        // there, so the record starts out with the same value.
        o.TeCustMth[0] = o.TiCustMth[0] = o.HreCust[0] = o.HriCust[0] = 0;
        return o;
    }

    // The functions under test get neither fake as an argument and still see their contents, so
    // both have to live as long as the test does.
    FakePirdClimate climate;
    FakeAppOptions app;
    // Handed out by climate and set in SetUp; the tests compare these pointers and do not delete
    // them.
    TMeteo *lausanne = nullptr;
    TMeteo *sion = nullptr;
};

} // namespace

TEST_F(CalcOptionsIOTest, DefaultRecordBlockGolden)
{
    // Pins layout and key order. Keys are padded to 19 columns, so "version" is followed by 12
    // blanks, while the 22 letters of EnableCondensationCalc run straight into the "=".
    // Enumerations such as norm or TiType have no line here, because reading counts a missing one
    // as 0.
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    QStringList lines;
    WriteCalcOptionsBlock(lines, o, QString());
    const QStringList golden = {
        QStringLiteral("BEGIN PirdCalcOptions"),
        QStringLiteral("  version            = 1"),
        QStringLiteral("  envtype            = 3"),
        QStringLiteral("  meteo              = ID-LAU"),
        QStringLiteral("  Humref             = SIA 2028"),
        QStringLiteral("  defAlt             = 1"),
        QStringLiteral("  corAlt             = 1"),
        QStringLiteral("  EnableCondensationCalc= 1"),
        QStringLiteral("  alt                = 455"),
        QStringLiteral("  TeType             = 1"),
        QStringLiteral("  TiConst            = 20"),
        QStringLiteral("  TiVarDelta         = 10"),
        QStringLiteral("  HriConst           = 0.7"),
        QStringLiteral("  HreConst           = 0.5"),
        QStringLiteral("  TeCustMth          = 0,2,4,6,8,10,12,14,16,18,20,22"),
        QStringLiteral("  TiCustMth          = 20,20,20,20,20,20,20,20,20,20,20,20"),
        QStringLiteral("  HreCust            = 0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5"),
        QStringLiteral("  HriCust            = 0.7,0.7,0.7,0.7,0.7,0.7,0.7,0.7,0.7,0.7,0.7,0.7"),
        QStringLiteral("END"),
    };
    // Compared as one string, so an extra, missing or moved line fails just as a wrong value does.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), golden.join(QLatin1Char('\n')).toStdString());

    bool missing = true;
    const TPirdCalcOptions back = roundTrip(o, &missing);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(SameCalcOptions(back, o));
    // Checked by themselves, so that these two are covered whatever SameCalcOptions compares.
    EXPECT_EQ(back.NormVersion, o.NormVersion);
    EXPECT_EQ(back.Humref, o.Humref);
}

TEST_F(CalcOptionsIOTest, IndentedBlockPadsKeysFurther)
{
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    QStringList lines;
    // The writer appends, so a line already in the list stays in front. An indent of 2 moves BEGIN
    // and END by 2 and widens the key column from 19 to 21, which puts 14 blanks after "version"
    // instead of 12.
    lines << QStringLiteral("before");
    WriteCalcOptionsBlock(lines, o, QStringLiteral("  "));
    EXPECT_EQ(lines[0], QStringLiteral("before"));
    EXPECT_EQ(lines[1], QStringLiteral("  BEGIN PirdCalcOptions"));
    EXPECT_EQ(lines[2], QStringLiteral("    version              = 1"));
    EXPECT_EQ(lines.last(), QStringLiteral("  END"));
}

TEST_F(CalcOptionsIOTest, UnusualRecordRoundTrips)
{
    const TPirdCalcOptions o = unusual();
    const TPirdCalcOptions back = roundTrip(o);
    EXPECT_TRUE(SameCalcOptions(back, o));
    // The text holds just the identifier, so an equal pointer proves that the reader looked the
    // station up in the climate.
    EXPECT_EQ(back.meteo, sion);
    EXPECT_EQ(back.NormVersion, TPirdNormVersion::unVerOld);
    EXPECT_EQ(back.BldAltitude, 812.5);
    EXPECT_EQ(back.TeConst, -3.5);
    // EXPECT_EQ compares doubles exactly. The value was computed as 0.4 + 0.02 * 12, so the text
    // must carry enough digits to give back the same number.
    EXPECT_EQ(back.HriCust[12], o.HriCust[12]);
}

TEST_F(CalcOptionsIOTest, ZeroInteriorAndHumidityConstantsReadBackAsZero)
{
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    // An absent key means 20, 10, 0.7 or 0.5 for these four fields. Their zeros therefore have to
    // be written out, or reading would turn each 0 into the default.
    o.TiConst = 0;
    o.TiVarDelta = 0;
    o.HriConst = 0;
    o.HreConst = 0;
    QStringList lines;
    WriteCalcOptionsBlock(lines, o, QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("  TiConst            = 0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  HreConst           = 0")));
    const TPirdCalcOptions back = roundTrip(o);
    EXPECT_EQ(back.TiConst, 0);
    EXPECT_EQ(back.TiVarDelta, 0);
    EXPECT_EQ(back.HriConst, 0);
    EXPECT_EQ(back.HreConst, 0);

    // Older files without these keys still mean the defaults.
    const QStringList old = {QStringLiteral("meteo=ID-LAU")};
    // Starts as true, so the check below proves that the reader itself resets the flag when the
    // station is found.
    bool missing = true;
    TPirdCalcOptions fromOld;
    ReadCalcOptionsBlock(&old, missing, fromOld);
    EXPECT_FALSE(missing);
    EXPECT_EQ(fromOld.TiConst, 20);
    EXPECT_EQ(fromOld.TiVarDelta, 10);
    EXPECT_EQ(fromOld.HriConst, 0.7);
    EXPECT_EQ(fromOld.HreConst, 0.5);
}

TEST_F(CalcOptionsIOTest, EscapedTextsReadBackUnescaped)
{
    FakeStation s;
    // "%" introduces an escape and is doubled, so this identifier is written as 50%%;x with the
    // ";" unchanged. The quotes in humRef become %x22.
    s.id = QStringLiteral("50%;x");
    s.name = QStringLiteral("Odd");
    s.humRef = QStringLiteral("classe \"3\", 80%");
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    // The record takes over the station's humidity reference here, which is how the odd text gets
    // into the Humref line.
    climate.FillPirdOptions(climate.add(s), o);
    QStringList lines;
    WriteCalcOptionsBlock(lines, o, QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("  meteo              = 50%%;x")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Humref             = classe %x223%x22, 80%%")))
        << lines.join(QLatin1Char('\n')).toStdString();
    bool missing = true;
    const TPirdCalcOptions back = roundTrip(o, &missing);
    EXPECT_FALSE(missing);
    EXPECT_EQ(back.meteo, o.meteo);
    EXPECT_EQ(back.Humref, s.humRef);

    // Without a station the humidity reference comes from the block itself.
    const QStringList noStation = {QStringLiteral("Humref = RT%%2005%x3b")};
    ReadCalcOptionsBlock(&noStation, missing, o);
    // The flag tells that the block led to no station. It can be true while meteo is set, as the
    // default station has stepped in here.
    EXPECT_TRUE(missing);
    EXPECT_EQ(o.meteo, lausanne); // the default station stays, and its copy replaces Humref
    EXPECT_EQ(o.Humref, QStringLiteral("SIA 2028"));
    // With no default station either, nothing replaces the block's own text and its decoding
    // becomes visible: "%%" gives "%" and "%x3b", in lower-case hex, gives ";".
    climate.noDefault = true;
    ReadCalcOptionsBlock(&noStation, missing, o);
    EXPECT_EQ(o.meteo, nullptr);
    EXPECT_EQ(o.Humref, QStringLiteral("RT%2005;"));
}

TEST_F(CalcOptionsIOTest, ReadingBlocksCases)
{
    TPirdCalcOptions o;
    bool missing = false;

    // A null list yields the plain defaults, including the 2014 version. This differs from a list
    // that merely lacks the "version" key, which stands for the old one.
    ReadCalcOptionsBlock(nullptr, missing, o);
    EXPECT_TRUE(missing);
    EXPECT_EQ(o.NormVersion, TPirdNormVersion::unVer2014);
    EXPECT_EQ(o.meteo, lausanne);

    // Names without regard to case; no "version" means the old version;
    // out-of-range enumerations keep the default, missing ones count as 0.
    const QStringList a = {QStringLiteral("NORM=1"),    QStringLiteral("envtype=7"),
                           QStringLiteral("EnvAg = 9"), QStringLiteral("TIType=2"),
                           QStringLiteral("hretype=x"), QStringLiteral("meteo=ID-SIO")};
    ReadCalcOptionsBlock(&a, missing, o);
    EXPECT_FALSE(missing);
    EXPECT_EQ(o.meteo, sion);
    EXPECT_EQ(o.NormForCalc, TPirdNorm::pirdnorm_SIA);
    EXPECT_EQ(o.NormVersion, TPirdNormVersion::unVerOld);
    EXPECT_EQ(o.OwnerEnvType, TParentEnveloppeType::evtp_wall);
    EXPECT_EQ(o.OwnerEnvAgainst, TPirdAgainst::pag_ext);
    EXPECT_EQ(o.TiType, TPirdTempType::pirdTT_varCustom);
    // TeType is absent from the list and reads as 0, although the default record is written with
    // 1. Leaving out an enumeration is thus not the same as asking for its default.
    EXPECT_EQ(o.TeType, TPirdTempType::pirdTT_Constant);
    EXPECT_EQ(o.HreType, TPirdHrType::pirdHT_Ext);

    // Unknown station: the default stays and the flag is set.
    const QStringList b = {QStringLiteral("meteo=NOPE"),         QStringLiteral("defAlt=0"),
                           QStringLiteral("alt=1200"),           QStringLiteral("defalt2=1"),
                           QStringLiteral("DepthEnv=abc"),       QStringLiteral("InternalOverriden=1"),
                           QStringLiteral("ExternalOverriden=2")};
    // The record still holds Sion and the values of the first list. Finding Lausanne afterwards
    // shows that the reader starts again from the defaults instead of adding to what is there.
    ReadCalcOptionsBlock(&b, missing, o);
    EXPECT_TRUE(missing);
    EXPECT_EQ(o.meteo, lausanne);
    // Key names are compared in full: "defalt2=1" comes later in the list but does not undo
    // "defAlt=0".
    EXPECT_FALSE(o.DefaultAltitude);
    EXPECT_EQ(o.BldAltitude, 1200);
    EXPECT_EQ(o.DepthEnv, 0);
    EXPECT_TRUE(o.options.contains(TPirdcalcOptOpt::pirdOOpt_InternalOverridable));
    EXPECT_TRUE(o.options.contains(TPirdcalcOptOpt::pirdOOpt_InternalOverriden));
    // A value of 1 sets such a flag; 2 does not count as set.
    EXPECT_FALSE(o.options.contains(TPirdcalcOptOpt::pirdOOpt_ExternalOverriden));

    // "alt" counts only when the building is not at the station's altitude.
    const QStringList c = {QStringLiteral("alt=1200")};
    // Without "defAlt" the default stays on, so neither the 1200 in this list nor the one left
    // from the previous read remains, and the default station's 455 applies.
    ReadCalcOptionsBlock(&c, missing, o);
    EXPECT_EQ(o.BldAltitude, 455);
}

TEST_F(CalcOptionsIOTest, MonthListsNeedExactlyTwelveNumbers)
{
    // A month list counts as a whole. With 11 or 13 entries, or an "x" in the last place, the
    // numbers that do parse are dropped as well, and the months become 0 instead of keeping the
    // default 20.
    struct Row {
        const char *text;
        double january;
        double december;
    };
    const Row rows[] = {
        {"1,2,3,4,5,6,7,8,9,10,11,12", 1, 12},
        {"1,2,3,4,5,6,7,8,9,10,11", 0, 0},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13", 0, 0},
        {"1,2,3,4,5,6,7,8,9,10,11,x", 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        const QStringList list = {QStringLiteral("TiCustMth=") + QString::fromLatin1(r.text)};
        TPirdCalcOptions o;
        bool missing = false;
        ReadCalcOptionsBlock(&list, missing, o);
        EXPECT_EQ(o.TiCustMth[0], 0); // index 0 too, although the defaults set 20
        EXPECT_EQ(o.TiCustMth[1], r.january);
        EXPECT_EQ(o.TiCustMth[12], r.december);
        EXPECT_EQ(o.HriCust[1], 0.7); // lists not in the block keep the defaults

        // The store has to follow the same rule as the block. Clearing it first leaves this single
        // key for the pass.
        app.store.clear();
        app.store.insert(QStringLiteral("PirdCalcOptions/TiCustMth"), QString::fromLatin1(r.text));
        LoadCalcOptionsFromConfig(o);
        EXPECT_EQ(o.TiCustMth[0], 0);
        EXPECT_EQ(o.TiCustMth[1], r.january);
        EXPECT_EQ(o.TiCustMth[12], r.december);
    }
}

TEST_F(CalcOptionsIOTest, OptionsStoreRoundTrip)
{
    const TPirdCalcOptions o = unusual();
    SaveCalcOptionsToConfig(o);
    // The fake starts empty in each test, so writes holds the keys of this one save, in order and
    // without their group. Neither a version nor a humidity key is among them.
    const QStringList order = {QStringLiteral("norm"),
                               QStringLiteral("envag"),
                               QStringLiteral("envtype"),
                               QStringLiteral("meteo"),
                               QStringLiteral("EnableCondensationCalc"),
                               QStringLiteral("defAlt"),
                               QStringLiteral("corAlt"),
                               QStringLiteral("alt"),
                               QStringLiteral("DepthEnv"),
                               QStringLiteral("InternalOverriden"),
                               QStringLiteral("ExternalOverriden"),
                               QStringLiteral("TeType"),
                               QStringLiteral("TiType"),
                               QStringLiteral("HreType"),
                               QStringLiteral("HriType"),
                               QStringLiteral("TiConst"),
                               QStringLiteral("TeConst"),
                               QStringLiteral("TiVarDelta"),
                               QStringLiteral("TeVarDelta"),
                               QStringLiteral("HriConst"),
                               QStringLiteral("HreConst"),
                               QStringLiteral("TeCustMth"),
                               QStringLiteral("TiCustMth"),
                               QStringLiteral("HreCust"),
                               QStringLiteral("HriCust"),
                               QStringLiteral("isUserResistances"),
                               QStringLiteral("userRsi"),
                               QStringLiteral("userRse")};
    EXPECT_EQ(app.writes, order);
    EXPECT_EQ(app.store.value(QStringLiteral("PirdCalcOptions/meteo")), QStringLiteral("ID-SIO"));
    EXPECT_EQ(app.store.value(QStringLiteral("PirdCalcOptions/alt")), QStringLiteral("812.5"));
    EXPECT_EQ(app.store.value(QStringLiteral("PirdCalcOptions/EnableCondensationCalc")), QStringLiteral("0"));

    TPirdCalcOptions back;
    LoadCalcOptionsFromConfig(back);
    EXPECT_TRUE(SameCalcOptions(back, o));
    EXPECT_EQ(back.meteo, sion);
    // Humref was not saved for this record; it comes from the copy of the station's data made when
    // ID-SIO is found.
    EXPECT_EQ(back.Humref, QStringLiteral("SIA 2028"));

    // unusual() leaves the user resistances at their defaults, so a second save over the same
    // store turns them on and has to replace the earlier entries.
    TPirdCalcOptions user = o;
    user.isUserResistances = true;
    user.userRsi = 0.17;
    user.userRse = 0.0;
    SaveCalcOptionsToConfig(user);
    LoadCalcOptionsFromConfig(back);
    EXPECT_TRUE(back.isUserResistances);
    EXPECT_EQ(back.userRsi, 0.17);
}

TEST_F(CalcOptionsIOTest, OptionsStoreForgetsAClearedOverride)
{
    TPirdCalcOptions o = unusual();
    SaveCalcOptionsToConfig(o);
    // The second save goes over the entries of the first. If it skipped flags that are off, the
    // earlier entry would stay and the override would return at the next load, so "0" has to be
    // written.
    o.options = TPirdcalcOptOpts();
    SaveCalcOptionsToConfig(o);
    EXPECT_EQ(app.store.value(QStringLiteral("PirdCalcOptions/InternalOverriden")), QStringLiteral("0"));
    TPirdCalcOptions back;
    LoadCalcOptionsFromConfig(back);
    EXPECT_FALSE(back.options.contains(TPirdcalcOptOpt::pirdOOpt_InternalOverriden));
    EXPECT_FALSE(back.options.contains(TPirdcalcOptOpt::pirdOOpt_ExternalOverriden));
}

TEST_F(CalcOptionsIOTest, OptionsStoreLoadingCases)
{
    // Without any key: the defaults.
    TPirdCalcOptions o;
    LoadCalcOptionsFromConfig(o);
    TPirdCalcOptions d;
    DefaultCalcOptions(d);
    EXPECT_TRUE(SameCalcOptions(o, d));

    // Out of range keeps the default; an unknown station keeps the default
    // station; "alt" only away from the station's altitude.
    app.store.insert(QStringLiteral("PirdCalcOptions/envtype"), QStringLiteral("7"));
    app.store.insert(QStringLiteral("PirdCalcOptions/norm"), QStringLiteral("1"));
    app.store.insert(QStringLiteral("PirdCalcOptions/meteo"), QStringLiteral("NOPE"));
    app.store.insert(QStringLiteral("PirdCalcOptions/alt"), QStringLiteral("999"));
    app.store.insert(QStringLiteral("PirdCalcOptions/TiConst"), QStringLiteral("abc"));
    LoadCalcOptionsFromConfig(o);
    EXPECT_EQ(o.OwnerEnvType, TParentEnveloppeType::evtp_wall);
    EXPECT_EQ(o.NormForCalc, TPirdNorm::pirdnorm_SIA);
    EXPECT_EQ(o.meteo, lausanne);
    EXPECT_EQ(o.BldAltitude, 455);
    // A single number that does not parse keeps its default, unlike a month list, which falls to
    // zeros.
    EXPECT_EQ(o.TiConst, 20);
    // The 999 was in the store during the previous load too; it takes effect once defAlt is 0.
    app.store.insert(QStringLiteral("PirdCalcOptions/defAlt"), QStringLiteral("0"));
    LoadCalcOptionsFromConfig(o);
    EXPECT_EQ(o.BldAltitude, 999);

    // A store without a station reads the humidity reference of its own key,
    // which the station's copy then replaces.
    app.store.insert(QStringLiteral("PirdCalcOptions/meteo"), QString());
    app.store.insert(QStringLiteral("PirdCalcOptions/humref"), QStringLiteral("RT2005"));
    // Takes away the fallback as well. With a default station, its copy would replace the RT2005
    // read from the key.
    climate.noDefault = true;
    LoadCalcOptionsFromConfig(o);
    EXPECT_EQ(o.meteo, nullptr);
    EXPECT_EQ(o.Humref, QStringLiteral("RT2005"));
}

TEST_F(CalcOptionsIOTest, SavingWithoutStationDeletesTheKey)
{
    // Puts an older station in the store first. If saving left the key alone, the next load would
    // bring Sion back into a record that has none.
    app.store.insert(QStringLiteral("PirdCalcOptions/meteo"), QStringLiteral("ID-SIO"));
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    o.meteo = nullptr;
    SaveCalcOptionsToConfig(o);
    EXPECT_FALSE(app.store.contains(QStringLiteral("PirdCalcOptions/meteo")));
    QStringList lines;
    WriteCalcOptionsBlock(lines, o, QString());
    // The block leaves the line out altogether instead of writing an empty value. Entries are
    // indented, hence the trimming before the comparison.
    for (const QString &l : lines)
        EXPECT_FALSE(l.trimmed().startsWith(QStringLiteral("meteo")));
}
