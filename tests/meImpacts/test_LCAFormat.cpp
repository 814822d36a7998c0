/*
 * Pins how impacts, energies and units become text, and the rounding and unit conversion behind
 * them. The indicator tests run in a fixture whose source gives the number of digits for each
 * position, and they go through indicatorText, which checks the one-off formatter and the prepared
 * TIndicatorValueFormat against each other. The plain tests run without that source and cover the
 * pattern formatter, the rounding built to agree with it, the labels and the energy factors. Where
 * grouping or names depend on the language, a FakeTranslator supplies it for the length of its
 * scope.
 */
#include "meImpacts/LCAFormat.h"

#include "FakeLCAServices.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Fixed locales keep the results independent of the machine's settings. English writes a decimal
// dot, the other three a comma.
const QLocale fr(QLocale::French, QLocale::France);
const QLocale de(QLocale::German, QLocale::Germany);
const QLocale en(QLocale::English, QLocale::UnitedStates);
const QLocale it(QLocale::Italian, QLocale::Italy);

// Returns the text of FormatIndicatorValue after checking that the prepared form agrees, so a mere
// call to this helper is already a test. The starting "old" must be replaced, not appended to.
QString indicatorText(TIndPos pos, double value, const QLocale &locale, bool dot = false)
{
    QString text = QStringLiteral("old");
    FormatIndicatorValue(pos, dot, text, value, locale);
    // The form made once for a table's many values gives the same text.
    EXPECT_EQ(TIndicatorValueFormat(pos, dot, locale).Text(value), text) << pos << " " << value;
    return text;
}

// Positions count from 1, so the four arguments line up with the four indicators of the fixture's
// source.
TLCAImpacts impacts(double a, double b, double c, double d)
{
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

} // namespace

// Position 1 has 2 digits, position 2 none, position 3 three, position 4
// one.
class LCAFormatTest : public ::testing::Test
{
  protected:
    // GoogleTest builds a new fixture for each TEST_F, so the source exists only while such a test
    // runs.
    FakeIndicatorSource source{{{{"GWP", 2}, {"UBP", 0}, {"NRE", 3}, {"Ienv", 1}}}};
};

TEST_F(LCAFormatTest, IndicatorValuesInTheFourLanguages)
{
    struct Row {
        TIndPos pos;
        double value;
        const char *fr, *de, *en, *it;
    } rows[] = {
        // Thousands keep every integer digit, no group separator, at most the digits.
        {1, 1234.567, "1234,57", "1234,57", "1234.57", "1234,57"},
        {1, 987654.3, "987654,3", "987654,3", "987654.3", "987654,3"},
        {1, 1.5, "1,5", "1,5", "1.5", "1,5"},
        {1, 3.0, "3", "3", "3", "3"},
        {1, 0.0, "0", "0", "0", "0"},
        {1, 0.01, "0,01", "0,01", "0.01", "0,01"},
        // Above 999999 and below 10^-digits: scientific.
        {1, 2e6, "2E+06", "2E+06", "2E+06", "2E+06"},
        {1, 1234567.0, "1,23E+06", "1,23E+06", "1.23E+06", "1,23E+06"},
        {1, 999999.001, "1E+06", "1E+06", "1E+06", "1E+06"},
        {1, 0.004, "4E-03", "4E-03", "4E-03", "4E-03"},
        {1, 0.0045, "4,5E-03", "4,5E-03", "4.5E-03", "4,5E-03"},
        {1, 9.9999e7, "1E+08", "1E+08", "1E+08", "1E+08"},
        // Negatives are never scientific.
        {1, -2e6, "-2000000", "-2000000", "-2000000", "-2000000"},
        {1, -1234.567, "-1234,57", "-1234,57", "-1234.57", "-1234,57"},
        {1, -0.004, "0", "0", "0", "0"},
        {1, -0.006, "-0,01", "-0,01", "-0.01", "-0,01"},
        // No decimals at all: no decimal separator either, but the
        // scientific form keeps two decimals in its mantissa.
        {2, 12.5, "13", "13", "13", "13"},
        {2, 999999.0, "999999", "999999", "999999", "999999"},
        {2, 1653600.0, "1,65E+06", "1,65E+06", "1.65E+06", "1,65E+06"},
        {2, 6569920.0, "6,57E+06", "6,57E+06", "6.57E+06", "6,57E+06"},
        {2, 400713000.0, "4,01E+08", "4,01E+08", "4.01E+08", "4,01E+08"},
        {2, 2e6, "2E+06", "2E+06", "2E+06", "2E+06"},
        {2, 0.5, "5E-01", "5E-01", "5E-01", "5E-01"},
        {2, 0.123, "1,23E-01", "1,23E-01", "1.23E-01", "1,23E-01"},
        {2, -1653600.0, "-1653600", "-1653600", "-1653600", "-1653600"},
        // One digit: two in the mantissa all the same.
        {4, 1653600.0, "1,65E+06", "1,65E+06", "1.65E+06", "1,65E+06"},
        {4, 0.05, "5E-02", "5E-02", "5E-02", "5E-02"},
        {4, 0.0456, "4,56E-02", "4,56E-02", "4.56E-02", "4,56E-02"},
        {4, 1234.56, "1234,6", "1234,6", "1234.6", "1234,6"},
        // Three digits keep their three.
        {3, 0.0009996, "9,996E-04", "9,996E-04", "9.996E-04", "9,996E-04"},
        {3, 1.0005, "1,001", "1,001", "1.001", "1,001"},
        {3, 400713000.0, "4,007E+08", "4,007E+08", "4.007E+08", "4,007E+08"},
    };
    // The texts hold for the sign of zero too: -0.004 at two digits rounds to nothing and must
    // read "0", not "-0".
    for (const Row &r : rows) {
        EXPECT_EQ(indicatorText(r.pos, r.value, fr), QString::fromUtf8(r.fr)) << r.value;
        EXPECT_EQ(indicatorText(r.pos, r.value, de), QString::fromUtf8(r.de)) << r.value;
        EXPECT_EQ(indicatorText(r.pos, r.value, en), QString::fromUtf8(r.en)) << r.value;
        EXPECT_EQ(indicatorText(r.pos, r.value, it), QString::fromUtf8(r.it)) << r.value;
        // The dot form is the English one in every locale here.
        EXPECT_EQ(indicatorText(r.pos, r.value, fr, true), QString::fromUtf8(r.en)) << r.value;
        EXPECT_EQ(indicatorText(r.pos, r.value, de, true), QString::fromUtf8(r.en)) << r.value;
    }
}

// The form made once writes its fixed texts straight from the digits: the
// same texts as the pattern, over values of every size and sign, for
// indicators of 0, 1, 2 and 3 digits and a comma or a dot.
TEST_F(LCAFormatTest, TableFormWritesWhatThePatternWrites)
{
    // The fixed seed repeats the same values on each run with a given standard library, so a
    // failure can be reproduced. The distributions may give other values under another library.
    std::mt19937_64 random(1214);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 24);
    // Picked for the edges: both zeros, ties at the last decimal, values on either side of 999999,
    // and negatives too large for a plain fixed text.
    std::vector<double> values = {0.0,  -0.0,  0.005, -0.005, 0.0049, 999999, 999999.4, 999999.6,
                                  -0.5, 2.675, 1e-3,  -1e19,  -1e25,  1e6,    0.125,    -999999.995};
    for (int i = 0; i < 3000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    // The returned text is dropped because the comparison happens inside indicatorText. One comma
    // locale and one dot locale are enough, as the separator is what differs between them.
    for (const QLocale &locale : {fr, en})
        for (TIndPos pos = 1; pos <= 4; ++pos)
            for (const double v : values)
                indicatorText(pos, v, locale);
}

TEST_F(LCAFormatTest, ImpactIsDividedOrADash)
{
    // The number after the text is the divisor: 3 / 2 gives 1.5 at position 1. A divisor of 0
    // gives a dash, whatever the impact is.
    const TLCAImpacts imp = impacts(3, 10, 7, 0);
    QString text;
    FormatImpact(imp, 1, false, text, 2, fr);
    EXPECT_EQ(text, "1,5");
    FormatImpact(imp, 1, true, text, 2, fr);
    EXPECT_EQ(text, "1.5");
    FormatImpact(imp, 2, false, text, 4, de);
    EXPECT_EQ(text, "3"); // 2.5 with no decimals
    FormatImpact(imp, 1, false, text, 0, en);
    EXPECT_EQ(text, "-");
    FormatImpactDot(imp, 3, text, 0);
    EXPECT_EQ(text, "-");
    // 7 / 3 is cut to the three digits of position 3. This variant takes no locale and writes the
    // dot.
    FormatImpactDot(imp, 3, text, 3);
    EXPECT_EQ(text, "2.333");
}

TEST(LCAFormat, WithoutIndicatorSourceTwoDigitsApply)
{
    // Stops the test if another source is still installed, since the digits would then come from
    // that one and the next check would prove nothing.
    ASSERT_EQ(&LCAIndicatorSource(), &ILCAIndicatorSource::Slot().Neutral());
    EXPECT_EQ(indicatorText(1, 1.23456, en), "1.23");
}

TEST(LCAFormat, PatternFormatting)
{
    struct Row {
        const char *pattern;
        double value;
        const char *expected;
    } rows[] = {
        {"0.00", 1.005, "1.01"},
        {"0.00", 2.5, "2.50"},
        {"0.##", 2.5, "2.5"},
        {"0.##", 2.0, "2"},
        {"#,##0.00", 1234567.891, "1'234'567.89"},
        {"#,##0", 999.0, "999"},
        {"#,##0", -1000.0, "-1'000"},
        {"000", 5.0, "005"},
        {"#", 0.0, ""},
        {"0", 0.4, "0"},
        {"0", -0.4, "0"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00;(0.00)", -5.0, "(5.00)"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;;\"nil\"", -0.001, "nil"},
        {"\"EUR \"0.0", 5.0, "EUR 5.0"},
        {"0.00 'kg'", 1.0, "1.00 kg"},
        {"0.00E+00", 12345.0, "1.23E+04"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.##E+00", 0.0, "0E+00"},
        {"0E-0", 12345.0, "1E4"},
        {"0E-0", 0.012, "1E-2"},
        {"00.0E+00", 1234.0, "12.3E+02"},
        {"0.00", 1e20, "1E20"},
        {"0.00", -1e20, "-1E20"},
        {"", -1234.5, "-1234.5"},
        {"", 0.00001, "1E-5"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FormatFloatPattern(QString::fromUtf8(r.pattern), r.value, '.', '\''),
                  QString::fromUtf8(r.expected))
            << r.pattern << " " << r.value;
    // NaN and infinity have no digits to lay out, so the pattern is ignored and a fixed word is
    // written.
    EXPECT_EQ(FormatFloatPattern("0.0", std::numeric_limits<double>::quiet_NaN(), '.', '\''), "NAN");
    EXPECT_EQ(FormatFloatPattern("0.0", -std::numeric_limits<double>::infinity(), '.', '\''), "-INF");
    // The comma in the pattern only switches grouping on, wherever it stands before the decimal
    // point. The characters written are the two passed in, here a comma and a space.
    EXPECT_EQ(FormatFloatPattern("#,0.00", 1234.5, ',', ' '), "1 234,50");
}

TEST(LCAFormat, FormatFloatLCAGroupsByLanguage)
{
    QString text;
    {
        // The block ends the translator's life before the next one starts. Language 1 groups with
        // an apostrophe, language 2 with a comma.
        FakeTranslator german(1);
        FormatFloatLCA("#,##0.0", text, 1234567.25);
        EXPECT_EQ(text, "1'234'567.3");
    }
    {
        FakeTranslator english(2);
        FormatFloatLCA("#,##0.0", text, 1234567.25);
        EXPECT_EQ(text, "1,234,567.3");
    }
    // No translator is left here, and the grouping is the same apostrophe as for language 1. The
    // tie at .25 rounds up to .3 each time.
    FormatFloatLCA("#,##0.0", text, 1234567.25);
    EXPECT_EQ(text, "1'234'567.3");
}

TEST(LCAFormat, RoundToDigitsIsHalfAwayFromZero)
{
    // The digits come first, the value second. A tie moves away from zero on both sides, so 2.5
    // gives 3 and -2.5 gives -3, unlike the banker's rounding that would give 2 and -2.
    EXPECT_DOUBLE_EQ(RoundToDigits(2, 1.005), 1.01);
    EXPECT_DOUBLE_EQ(RoundToDigits(0, 2.5), 3);
    EXPECT_DOUBLE_EQ(RoundToDigits(0, -2.5), -3);
    EXPECT_DOUBLE_EQ(RoundToDigits(2, 1234.5678), 1234.57);
    EXPECT_DOUBLE_EQ(RoundToDigits(3, 1e20), 1e20);
    EXPECT_DOUBLE_EQ(RoundToDigits(1, 0.04), 0);
    // Digits below 0 and above the usual ones.
    EXPECT_DOUBLE_EQ(RoundToDigits(-1, 2.5), 3);
    // More digits than the value has must leave it unchanged. In the check above, -1 behaves like
    // 0 digits: 2.5 becomes 3 and is not rounded to tens.
    EXPECT_DOUBLE_EQ(RoundToDigits(17, 0.125), 0.125);
}

// The rounding is what the pattern "0.##…" writes, read back: the same
// double to the last bit (a negative rounded to zero gives +0) over values
// of every size, ties of decimal digits included.
TEST(LCAFormat, RoundToDigitsIsThePatternTextReadBack)
{
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 22);
    // Chosen where a purely arithmetic rounding tends to differ from the decimal text: ties that a
    // double cannot hold exactly, such as 2.675, values near 1e18 and above, and
    // 1.0049999999999999, which reads as the same double as 1.005.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.005,
                                  -0.005,
                                  0.015,
                                  2.675,
                                  1.0049999999999999,
                                  0.125,
                                  999.995,
                                  -999.995,
                                  1e-20,
                                  4.35e18,
                                  123456789012345678.9,
                                  1e19,
                                  -1e25,
                                  0.5,
                                  -0.4999};
    for (int i = 0; i < 4000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (int n = -1; n <= 17; ++n) {
        // Builds one # per digit: n = 2 gives "0.##", while -1 and 0 both give "0.", so these two
        // must round alike. Made once per n because the loop below uses it for thousands of
        // values.
        const TFloatPattern pattern(QStringLiteral("0.") + QString(std::max(0, n), QLatin1Char('#')));
        for (const double v : values) {
            const double expected = pattern.Format(v, QLatin1Char('.'), QChar(0)).toDouble();
            const double got = RoundToDigits(n, v);
            // Bits are compared because 0.0 == -0.0 is true and would hide a wrong sign on zero.
            // ASSERT ends the test at the first mismatch, which avoids a flood of messages from
            // the many remaining values.
            ASSERT_EQ(std::bit_cast<quint64>(got), std::bit_cast<quint64>(expected))
                << "n " << n << " value " << v << " got " << got << " expected " << expected;
        }
    }
}

// The value is rounded first and then written in the general form, so trailing zeros do not appear
// and very small or very large values turn scientific, with no plus sign or padding in the
// exponent.
TEST(LCAFormat, FloatToStrRoundedUsesTheGeneralForm)
{
    QString text;
    FloatToStrRounded(2, false, text, 1234.5678, fr);
    EXPECT_EQ(text, "1234,57");
    FloatToStrRounded(2, false, text, 1234.5678, en);
    EXPECT_EQ(text, "1234.57");
    FloatToStrRounded(2, true, text, 1234.5678, de);
    EXPECT_EQ(text, "1234.57");
    FloatToStrRounded(2, false, text, -2.5, it);
    EXPECT_EQ(text, "-2,5");
    // Seven digits are enough to keep 0.00001 through the rounding, so the exponent comes from the
    // general form alone.
    FloatToStrRounded(7, false, text, 0.00001, de);
    EXPECT_EQ(text, "1E-5");
    FloatToStrRounded(0, false, text, 1.5e20, fr);
    EXPECT_EQ(text, "1,5E20");
    FloatToStrRoundedDot(1, text, 0.04);
    EXPECT_EQ(text, "0");
}

TEST(LCAFormat, StripNulChars)
{
    // Joined from pieces because a literal "1\0234" would read \023 as one octal character. NULs
    // inside the text and at its end must both go.
    EXPECT_EQ(StripNulChars(QString("1") + QChar(0) + "234" + QChar(0)), "1234");
    EXPECT_EQ(StripNulChars(QString()), QString());
}

TEST(LCAFormat, UnitLabelsPerLanguage)
{
    // The columns follow the language numbers 0 to 3, which index the array built in the loop. The
    // texts are UTF-16 so that the superscripts do not depend on the compiler's narrow character
    // set.
    struct Row {
        TLCARef ref;
        const char16_t *fr, *de, *en, *it;
    } rows[] = {
        {TLCARef::kg, u"kg", u"kg", u"kg", u"kg"},
        {TLCARef::m2, u"m²", u"m²", u"m²", u"m²"},
        {TLCARef::m3, u"m³", u"m³", u"m³", u"m³"},
        {TLCARef::mj, u"MJ", u"MJ", u"MJ", u"MJ"},
        {TLCARef::kwh, u"kWh", u"kWh", u"kWh", u"kWh"},
        {TLCARef::tkm, u"tkm", u"tkm", u"tkm", u"tkm"},
        {TLCARef::pkm, u"pkm", u"pkm", u"pkm", u"pkm"},
        {TLCARef::m2sre, u"m²SRE", u"m²EBF", u"m²HFA", u"m²SRE"},
        {TLCARef::m2col, u"m²Capt", u"m²Kapt", u"m²Capt", u"m²Capt"},
        {TLCARef::kwp, u"kWp", u"kWp", u"kWp", u"kWp"},
        {TLCARef::m2y, u"m²an", u"m²jahr", u"m²y", u"m²a"},
        {TLCARef::kw, u"W/m²", u"W/m²", u"W/m²", u"W/m²"},
        {TLCARef::stk, u"pce", u"stk", u"pce", u"pce"},
        {TLCARef::m, u"m", u"m", u"m", u"m"},
    };
    for (const Row &r : rows) {
        const char16_t *expected[] = {r.fr, r.de, r.en, r.it};
        for (int lang = 0; lang < 4; ++lang) {
            QString text = "before";
            GetRefUnitLabel(r.ref, lang, text);
            EXPECT_EQ(text, QString::fromUtf16(expected[lang])) << Ord(r.ref) << " " << lang;
        }
    }
    // Units without a label leave the caller's text as it was, so a caller has to set it
    // beforehand.
    for (TLCARef ref : {TLCARef::kgkm, TLCARef::a, TLCARef::km}) {
        QString text = "before";
        GetRefUnitLabel(ref, 1, text);
        EXPECT_EQ(text, "before");
    }
    // Languages run from 0 to 3; a number past them also leaves the text untouched, even for a
    // unit that has a label.
    QString text = "before";
    GetRefUnitLabel(TLCARef::kg, 4, text);
    EXPECT_EQ(text, "before");
}

TEST(LCAFormat, EnergyInUnitConvertsEveryPair)
{
    const TLCAEnergyUnity units[] = {TLCAEnergyUnity::enMJ_y, TLCAEnergyUnity::enMJ_ym2,
                                     TLCAEnergyUnity::enKwh_y, TLCAEnergyUnity::enKwh_ym2};
    // The floor area links yearly totals to values per m², and 1 kWh is 3.6 MJ. So 36 MJ a year
    // over 10 m² is 36 / (3.6 * 10) = 1 kWh per m² and year.
    const double A = 10;
    // Row: from, columns: to; x = 36 delivered.
    const double expected[4][4] = {
        {36, 36 / A, 36 / 3.6, 36 / (3.6 * A)},
        {36 * A, 36, 36 * A / 3.6, 36 / 3.6},
        {36 * 3.6, 36 * 3.6 / A, 36, 36 / A},
        {36 * 3.6 * A, 36 * 3.6, 36 * A, 36},
    };
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to) {
            // A single vector with cover 1 and efficiency 1 leaves the consumption as it is, so
            // only the unit conversion shows in the result.
            TLCAEnergy e;
            e.consumption = 36;
            e.unity = units[from];
            TLCAEnergyVector v;
            v.input.cover = 1;
            v.input.efficiency = 1;
            e.vectors << v;
            EXPECT_NEAR(GetEnergyInUnit(e, units[to], A), expected[from][to], 1e-9) << from << "->" << to;
        }
}

// Each vector adds consumption * cover / efficiency: 90 * 1 / 0.9 is 100 kWh, or 360 MJ, and over
// 100 m² that makes 3.6.
TEST(LCAFormat, EnergyInUnitSumsVectorsWithEfficiency)
{
    TLCAEnergy e;
    e.consumption = 90;
    e.unity = TLCAEnergyUnity::enKwh_y;
    TLCAEnergyVector v;
    v.input.cover = 1;
    v.input.efficiency = 0.9;
    e.vectors << v;
    EXPECT_NEAR(GetEnergyInUnit(e, TLCAEnergyUnity::enMJ_ym2, 100), 3.6, 1e-12);
    // An efficiency of 0 cannot be divided by; such a vector adds nothing and the sum stays 3.6.
    TLCAEnergyVector off;
    off.input.cover = 1;
    off.input.efficiency = 0;
    e.vectors << off;
    EXPECT_NEAR(GetEnergyInUnit(e, TLCAEnergyUnity::enMJ_ym2, 100), 3.6, 1e-12);
    // An area of 0 gives 0 for a value per m², not infinity.
    EXPECT_EQ(GetEnergyInUnit(e, TLCAEnergyUnity::enMJ_ym2, 0), 0);
    EXPECT_EQ(GetEnergyInUnit(TLCAEnergy{}, TLCAEnergyUnity::enMJ_y, 100), 0);
}

// The numbers are, in order, the years, the area, the cover, the efficiency and the consumption.
// In the first check 3600 MJ is 1000 kWh, times 0.5 over 60 years makes 30000; the area plays no
// part, because the use is a yearly total.
TEST(LCAFormat, VectorEnergyFactor)
{
    using U = TLCAEnergyUnity;
    // kWh vector, use entered in MJ/year.
    EXPECT_NEAR(GetVectorEnergyFactor(U::enMJ_y, TLCARef::kwh, 60, 100, 0.5, 1, 3600), 30000, 1e-9);
    // Same kind of unit: no conversion.
    EXPECT_NEAR(GetVectorEnergyFactor(U::enMJ_y, TLCARef::mj, 60, 100, 0.5, 0.5, 10), 600, 1e-9);
    // Here the use is per m², so the area counts: 10 * 100 * 0.5 * 60 is 30000.
    EXPECT_NEAR(GetVectorEnergyFactor(U::enKwh_ym2, TLCARef::kwh, 60, 100, 0.5, 1, 10), 30000, 1e-9);
    // MJ vector, use in kWh per m² and year.
    EXPECT_NEAR(GetVectorEnergyFactor(U::enKwh_ym2, TLCARef::mj, 2, 10, 1, 1, 1), 72, 1e-9);
    // 3.6 MJ per m² over 10 m² is 36 MJ, or 10 kWh, and two years make 20.
    EXPECT_NEAR(GetVectorEnergyFactor(U::enMJ_ym2, TLCARef::kwh, 2, 10, 1, 1, 3.6), 20, 1e-9);
    // An efficiency of 0 yields 0 instead of a division by zero.
    EXPECT_EQ(GetVectorEnergyFactor(U::enMJ_y, TLCARef::mj, 60, 100, 1, 0, 10), 0);
}

TEST(LCAFormat, NormDisplayNameComesFromTheDictionary)
{
    // The stale text must be cleared when there is no dictionary to ask, so a caller never shows
    // the name of an earlier norm.
    QString text = "stale";
    GetNormDisplayName(TLCANorm::cnLux, text);
    EXPECT_EQ(text, QString()); // no reference data
    // The dictionary holds a single entry, whose key carries the number 5 for cnLux. cnDGNB has
    // none, so its lookup must empty the text again.
    FakeTranslator tr(0, {{"LCACalcNorm_5", "Luxembourg"}});
    GetNormDisplayName(TLCANorm::cnLux, text);
    EXPECT_EQ(text, "Luxembourg");
    GetNormDisplayName(TLCANorm::cnDGNB, text);
    EXPECT_EQ(text, QString()); // no default text
}

// The lower-case "nre" finds NRE at position 3 and changes only that value. An abbreviation the
// source does not list is ignored, which comparing the whole set of impacts confirms.
TEST_F(LCAFormatTest, SetImpactByAbrFindsThePositionIgnoringCase)
{
    TLCAImpacts imp = impacts(1, 2, 3, 4);
    SetImpactByAbr(imp, "nre", 30);
    EXPECT_EQ(imp, impacts(1, 2, 30, 4));
    SetImpactByAbr(imp, "Ieco12", 99);
    EXPECT_EQ(imp, impacts(1, 2, 30, 4));
}
