/*
 * Pins the exact results of the string helpers: number text that ignores the locale, tolerant
 * comparison, rounding, trimming, cutting, list parsing, escaping and encoding. Most tests walk a
 * local table of rows and stream the row's input into the failure message, so a new case is one
 * more row. The cutting helpers change the string they are given, so those tests check both the
 * returned piece and what is left. Where a helper may leave its output alone, the variable is
 * preset to a value that no correct result would have. Tests that need a certain locale set it
 * through a guard object, since the default locale is shared by the whole process.
 */
#include "common/StrUtils.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// NaN compares unequal to itself, so tests that expect it back look at its text or use std::isnan
// instead of EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Switches the user's locale for one test.
class LocaleGuard
{
  public:
    // The saved copy is taken in the initialiser list, before the body replaces the default.
    // Swapping the two would save the new locale and leave it in force for later tests.
    explicit LocaleGuard(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    // Restoring in the destructor also covers tests left early through a failed ASSERT or an
    // exception.
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

  private:
    QLocale m_saved;
};

} // namespace

// ---------------------------------------------------------------------------
// Invariant numbers

TEST(StrUtilsInvariant, FloatToStrInvGeneralFormat)
{
    // The rows fix where the notation switches. Values are first rounded to 15 significant digits;
    // 0.0001 is still written plainly while 0.00001 becomes 1E-5, and 999999999999999 is plain
    // while 1e15 becomes 1E15. The sum 0.1 + 0.2 is stored as 0.30000000000000004, and the
    // rounding brings it back to 0.3. Negative zero loses its sign. The exponent has no plus sign
    // and no padding zeros.
    struct Row {
        double value;
        const char *text;
    } rows[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {123.45, "123.45"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-5"},
        {-0.000015, "-1.5E-5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {1e14, "100000000000000"},
        {1e15 - 1, "999999999999999"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {-1.5e20, "-1.5E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {9999999999999998.0, "1E16"}, // rounding to 15 digits carries into the exponent
        {0.9999999999999999, "1"},    // the same below 1
        {1.7976931348623157e308, "1.79769313486232E308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
        {1e-300, "1E-300"},
        {kNaN, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    // The expected text labels a failure, because a streamed double would show fewer digits than
    // these rows differ by.
    for (const Row &r : rows)
        EXPECT_EQ(FloatToStrInv(r.value), QString::fromLatin1(r.text)) << r.text;
}

TEST(StrUtilsInvariant, FloatToFixedStrInvWritesFifteenDigitsWithoutExponent)
{
    // Same 15 digits as the general format, but places beyond them are filled with zeros:
    // 123456789012345678 rounds to 123456789012346 followed by three zeros. The nextafter rows
    // take the double just above 73055.84, which must still print as 73055.84 and not show its
    // stray last bits.
    struct Row {
        double value;
        const char *text;
    } rows[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {std::nextafter(73055.84, 1e9), "73055.84"},
        {-std::nextafter(73055.84, 1e9), "-73055.84"},
        {0.1 + 0.2, "0.3"},
        {2.0 / 3.0, "0.666666666666667"},
        {1e-7, "0.0000001"},
        {-0.000015, "-0.000015"},
        {1.5e20, "150000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {9999999999999998.0, "10000000000000000"}, // rounding carries into a new digit
        {0.9999999999999999, "1"},
        {100, "100"},
        {1.25e-10, "0.000000000125"},
        {kNaN, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    // German writes a decimal comma, so a conversion that asked the locale would fail on the rows
    // with a fraction.
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    for (const Row &r : rows)
        EXPECT_EQ(FloatToFixedStrInv(r.value), QString::fromLatin1(r.text)) << r.text;
}

TEST(StrUtilsInvariant, FloatToStrInvIgnoresTheLocale)
{
    // The list separator is itself a comma. With a German decimal comma, 1.5 and -2.25 would be
    // written as 1,5,-2,25 and could not be split again.
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToStrInv(1234.5), QStringLiteral("1234.5"));
    std::array<double, 3> a{1.5, -2.25, 1e20};
    EXPECT_EQ(FloatArrayToStr(a), QStringLiteral("1.5,-2.25,1E20"));
}

TEST(StrUtilsInvariant, StrToFloatInvAcceptsTheInvariantSyntax)
{
    // Blanks around the number are dropped, a leading plus and leading zeros are allowed, and
    // digits may be missing on one side of the point but not on both. More digits than a double
    // holds are accepted and rounded.
    struct Row {
        const char16_t *text;
        double value;
    } rows[] = {
        {u"0", 0},
        {u" 12.5 ", 12.5},
        {u"+3", 3},
        {u"-3", -3},
        {u".5", 0.5},
        {u"5.", 5},
        {u"-.5", -0.5},
        {u"1e3", 1000},
        {u"1E-3", 0.001},
        {u"1.5E+2", 150},
        {u"007", 7},
        {u"   -1.25e-2   ", -0.0125},
        {u"1e-400", 0}, // underflow reads as zero
        {u"123456789012345678901234567890", 1.2345678901234568e29},
    };
    // The throwing, the reporting and the defaulting variant must agree on one input. They are
    // checked side by side so that their syntax cannot drift apart.
    for (const Row &r : rows) {
        const QString text = QString::fromUtf16(r.text);
        EXPECT_DOUBLE_EQ(StrToFloatInv(text), r.value) << text.toStdString();
        // No row expects -99, so a call that returned true without storing a result would show up
        // in the next comparison.
        double v = -99;
        EXPECT_TRUE(TryStrToFloatInv(text, v)) << text.toStdString();
        EXPECT_DOUBLE_EQ(v, r.value);
        EXPECT_DOUBLE_EQ(StrToFloatDefInv(text, -99), r.value);
    }
}

TEST(StrUtilsInvariant, StrToFloatInvRejectsEverythingElse)
{
    // The near misses matter most here: a tab is not trimmed although a blank is, and 1e400 is
    // refused although 1e-400 reads as 0. INF and NAN are refused too, so the texts that
    // FloatToStrInv writes for those values do not read back. Digits of other scripts and a
    // trailing no-break space also count as bad.
    const char16_t *bad[] = {u"",    u" ",   u".",   u"12,5", u"1'000", u"- 5", u"1e",  u"1e+",
                             u"\t1", u"1\t", u"INF", u"NAN",  u"-INF",  u"inf", u"abc", u"1.2.3",
                             u"1 2", u"+-1", u"e5",  u"0x10", u"1e400", u"1,0", u"١٢",  u"1\u00A0"};
    for (const char16_t *b : bad) {
        const QString text = QString::fromUtf16(b);
        // Starts at 42 to prove that a failed call leaves the variable untouched; callers may
        // therefore preset their fallback value.
        double v = 42;
        EXPECT_FALSE(TryStrToFloatInv(text, v)) << text.toStdString();
        EXPECT_EQ(v, 42) << "value must stay unchanged for " << text.toStdString();
        EXPECT_EQ(StrToFloatDefInv(text, 7.5), 7.5) << text.toStdString();
        EXPECT_THROW(StrToFloatInv(text), EConvertError) << text.toStdString();
    }
}

TEST(StrUtilsInvariant, ConversionErrorCarriesTheText)
{
    // Written as try and catch because EXPECT_THROW checks only the type, while the message with
    // the quoted input is the point here. FAIL covers the case that nothing is thrown.
    try {
        StrToFloatInv(QStringLiteral("12,5"));
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12,5' is not a valid floating point value"));
    }
}

TEST(StrUtilsInvariant, StrToFloatInvIgnoresTheLocale)
{
    // French uses the decimal comma, so 1,25 would be valid by the user's locale and must still be
    // refused, while 1.25 must be read.
    LocaleGuard guard(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(StrToFloatInv(QStringLiteral("1.25")), 1.25);
    EXPECT_THROW(StrToFloatInv(QStringLiteral("1,25")), EConvertError);
}

TEST(StrUtilsInvariant, WrittenNumbersReadBack)
{
    // A file written and read again keeps every value to 15 significant digits.
    const double values[] = {0.1, -273.15, 6.02214076e23, 1.380649e-23, 1e15, 0.00001, 12345.678901234, 1e-5};
    // Rounding to 15 significant digits moves a value by at most 5e-15 of its size, reached when
    // the leading digits are close to 1. The bound of 1e-14 relative leaves room for that, whereas
    // an exact comparison would be too strict for a value that needs 16 or 17 digits.
    for (double v : values) {
        const double back = StrToFloatInv(FloatToStrInv(v));
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
    }
}

TEST(StrUtilsInvariant, InvFormatSettings)
{
    // The apostrophe is the thousands separator of these settings, yet StrToFloatInv refuses
    // 1'000: the setting does not widen what the parser reads.
    const TFormatSettings fs = GetInvFormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.ListSeparator, QLatin1Char(','));
    EXPECT_EQ(fs.ThousandSeparator, QLatin1Char('\''));
}

// ---------------------------------------------------------------------------
// Comparisons

TEST(StrUtilsCompare, TolerantComparisons)
{
    // The offsets lie a factor of ten on either side of the tolerance: 1e-7 must count as equal
    // and 1e-5 as different. Strict comparisons therefore need a gap larger than eps, and
    // less-or-equal accepts a value slightly above the other one.
    const double eps = 1e-6;
    EXPECT_TRUE(FloatEqual(1.0, 1.0 + 1e-7, eps));
    EXPECT_FALSE(FloatEqual(1.0, 1.0 + 1e-5, eps));
    EXPECT_TRUE(FloatGreater(1.0 + 1e-5, 1.0, eps));
    EXPECT_FALSE(FloatGreater(1.0 + 1e-7, 1.0, eps));
    EXPECT_TRUE(FloatLess(1.0, 1.0 + 1e-5, eps));
    EXPECT_FALSE(FloatLess(1.0, 1.0 + 1e-7, eps));
    EXPECT_TRUE(FloatLessOrEqual(1.0 + 1e-7, 1.0, eps));
    EXPECT_TRUE(FloatLessOrEqual(1.0, 2.0, eps));
    EXPECT_FALSE(FloatLessOrEqual(1.0 + 1e-5, 1.0, eps));
    // The tolerance does not make NaN equal to itself, so a missing value marked by NaN cannot be
    // found with this comparison.
    EXPECT_FALSE(FloatEqual(kNaN, kNaN, eps));
    EXPECT_EQ(FloatSnapToZero(1e-9, eps), 0.0);
    EXPECT_EQ(FloatSnapToZero(-0.5, eps), -0.5);
    // The third argument is the result used when the divisor lies within eps of zero. Here 1e-9 is
    // below 1e-6, so -1 comes back instead of 1e9; with a divisor of 4 the quotient 0.25 is
    // returned.
    EXPECT_EQ(SafeDivide(1, 1e-9, -1, eps), -1);
    EXPECT_EQ(SafeDivide(1, 4, -1, eps), 0.25);
}

TEST(StrUtilsCompare, SameFloatArrayRanges)
{
    // Place 2 differs by only 1e-7, inside the tolerance of 1e-3, while place 3 differs by 5.
    // Ranges ending at 2 therefore match and ranges reaching 3 do not.
    const std::vector<double> a{1, 2, 3, 4};
    const std::vector<double> b{1, 2, 3.0000001, 9};
    const std::vector<double> shorter{1, 2, 3};
    const double eps = 1e-3;
    // A Last of -1 stands for the end of the first array, so the order of the arguments matters:
    // shorter against a compares places 0 to 2 and matches, while a against shorter would need
    // place 3 and fails. Given an explicit Last, arrays of unequal length fail even if the range
    // fits both. Only -1 has this meaning; -2 as First is refused.
    struct Row {
        const std::vector<double> *x;
        const std::vector<double> *y;
        int first, last;
        bool expected;
    } rows[] = {
        {&a, &b, 0, 2, true},          {&a, &b, -1, 2, true},       // -1 means from 0
        {&a, &b, 0, 3, false},                                      // place 3 differs
        {&a, &b, -1, -1, false},                                    // up to High(A)
        {&a, &a, -1, -1, true},        {&a, &shorter, 0, 1, false}, // explicit Last needs equal lengths
        {&a, &shorter, -1, -1, false},                              // Last beyond the shorter array
        {&shorter, &a, -1, -1, true},                               // up to High(shorter), within both
        {&a, &b, 2, 1, false},                                      // First > Last
        {&a, &b, -2, 1, false},                                     // First < 0
        {&a, &a, 0, 4, false},                                      // Last beyond both
    };
    for (const Row &r : rows)
        EXPECT_EQ(SameFloatArray(*r.x, *r.y, r.first, r.last, eps), r.expected) << r.first << ".." << r.last;
}

TEST(StrUtilsCompare, EqualFloatArraysIsExact)
{
    // Thirteen places let index 1 to 12 stand for the months, with place 0 left over. The range
    // arguments exist to leave that place out, which is why it is made different below.
    std::array<double, 13> a{}, b{};
    for (int m = 0; m < 13; ++m)
        a[m] = b[m] = m * 1.5;
    b[0] = 99; // place 0 is outside the compared months
    EXPECT_TRUE(EqualFloatArrays(a, b, 1, 12));
    // Place 12 holds 18, where neighbouring doubles are about 3.6e-15 apart, so adding 1e-12
    // really changes it. SameFloatArray with its tolerance would still call the arrays equal.
    b[12] += 1e-12;
    EXPECT_FALSE(EqualFloatArrays(a, b, 1, 12));
    // A First above Last is an empty range and counts as equal here, the opposite of
    // SameFloatArray, which returns false for it.
    EXPECT_TRUE(EqualFloatArrays(a, b, 5, 4)); // empty range
    // The same NaN is stored in both arrays, and they still differ: the comparison works on values
    // and not on bit patterns.
    a[3] = b[3] = kNaN;
    EXPECT_FALSE(EqualFloatArrays(a, b, 3, 3));
    EXPECT_FALSE(EqualFloatArrays(a, b, 0, 13)); // past the end is never equal
}

// ---------------------------------------------------------------------------
// Rounding and display

TEST(StrUtilsRounding, RoundDigitsHalfAwayFromZero)
{
    // Negative digits round to the left of the decimal point: 1250 with -2 is 12.5 hundreds, which
    // goes to 13 and gives 1300. Ties move away from zero on both sides, so 2.5 gives 3 and -2.5
    // gives -3. The 1e300 row has no fraction left to round and must come back unchanged.
    struct Row {
        double value, digits, expected;
    } rows[] = {
        {2.5, 0, 3},        {-2.5, 0, -3},   {1.5, 0, 2},       {0.5, 0, 1},       {2.4, 0, 2},
        {1.2345, 2, 1.23},  {1.235, 1, 1.2}, {-1.275, 1, -1.3}, {1234, -2, 1200},  {1250, -2, 1300},
        {-1250, -2, -1300}, {0, 3, 0},       {0.125, 2, 0.13},  {99.95, 1, 100.0}, {1e300, 2, 1e300},
    };
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(RoundDigits(r.value, r.digits), r.expected) << r.value << " @" << r.digits;
}

TEST(StrUtilsRounding, RoundToSignificantTiesToEven)
{
    // Ties go to the even digit here, unlike RoundDigits: 2.5 gives 2 and 3.5 gives 4. The double
    // nearest to 0.95 lies slightly below it, so that row is no tie and gives 0.9. Rounding 96 to
    // one digit carries into a new place and gives 100. The 1e-310 row is below the normal range
    // of a double and must survive unscaled.
    struct Row {
        int n;
        double x, expected;
    } rows[] = {
        {1, 2.5, 2},
        {1, 3.5, 4},
        {1, -2.5, -2},
        {2, 1234, 1200},
        {3, 0.00123456, 0.00123},
        {2, 0.0156, 0.016},
        {3, -98765, -98800},
        {1, 0.95, 0.9},
        {1, 96, 100},
        {0, 0, 0},
        {15, 1.0 / 3, 0.333333333333333},
        {4, 1e-310, 1e-310},
        {2, 1e300, 1e300},
    };
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(RoundToSignificant(r.n, r.x), r.expected) << r.n << " " << r.x;
    // Values without digits pass straight through; NaN has to be tested with isnan because it
    // would not equal the expected value.
    EXPECT_TRUE(std::isnan(RoundToSignificant(3, kNaN)));
    EXPECT_EQ(RoundToSignificant(3, kInf), kInf);
}

TEST(StrUtilsRounding, DisplayTextsFollowTheUserLocale)
{
    {
        // Each locale has its own block, so the first guard has put the old locale back before the
        // second one is created.
        LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(RoundDigitsToStr(1234.5678, 2), QStringLiteral("1234,57"));
        EXPECT_EQ(RoundDigitsToStr(-0.125, 2), QStringLiteral("-0,13"));
        // The zero text depends on the value before rounding: 1e-13 is taken as zero and shows the
        // dashes, while 0.004 is a real amount that merely rounds to 0 at two digits and shows 0.
        EXPECT_EQ(RoundDigitsToStrZeroText(QStringLiteral("---"), 1e-13, 2), QStringLiteral("---"));
        EXPECT_EQ(RoundDigitsToStrZeroText(QStringLiteral("---"), 0.004, 2), QStringLiteral("0"));
        // The first argument counts significant digits and not decimals, so 0.0123456 with 3 keeps
        // 1, 2 and 3. A very large value switches to an exponent but still uses the locale's
        // comma.
        EXPECT_EQ(FormatFloatG(3, QStringLiteral("---"), 0.0123456), QStringLiteral("0,0123"));
        EXPECT_EQ(FormatFloatG(2, QStringLiteral("---"), 1.5e20), QStringLiteral("1,5E20"));
        EXPECT_EQ(FormatFloatG(3, QStringLiteral("---"), 0), QStringLiteral("---"));
    }
    {
        LocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(RoundDigitsToStr(1234.5678, 1), QStringLiteral("1234.6")); // no thousands separator
        EXPECT_EQ(FormatFloatG(2, QStringLiteral("-"), -98765), QStringLiteral("-99000"));
    }
}

// ---------------------------------------------------------------------------
// Trimming

TEST(StrUtilsTrim, BlanksWhiteAndSets)
{
    // The sample has both kinds of space at each end and one blank inside. The blank family stops
    // at the first CR or LF because it removes only spaces and tabs; the white family removes CR
    // and LF as well. RemoveWhiteSpace also takes the inner blank, giving ab.
    const QString t = QStringLiteral(" \t\r\n a b\t\n \t ");
    EXPECT_EQ(TrimBlanks(t), QStringLiteral("\r\n a b\t\n"));
    EXPECT_EQ(TrimBlanksLeft(t), QStringLiteral("\r\n a b\t\n \t "));
    EXPECT_EQ(TrimBlanksRight(t), QStringLiteral(" \t\r\n a b\t\n"));
    EXPECT_EQ(TrimWhite(t), QStringLiteral("a b"));
    EXPECT_EQ(TrimWhiteLeft(t), QStringLiteral("a b\t\n \t "));
    EXPECT_EQ(TrimWhiteRight(t), QStringLiteral(" \t\r\n a b"));
    EXPECT_EQ(RemoveWhiteSpace(t), QStringLiteral("ab"));
    EXPECT_EQ(TrimWhite(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0")); // only the four
    EXPECT_EQ(TrimWhite(QString()), QString());
    EXPECT_EQ(TrimBlanks(QStringLiteral(" \t ")), QString());
    // The character U+0100 lies above the 8-bit range and must be kept rather than matched through
    // its low byte.
    EXPECT_EQ(RemoveChars(QStringLiteral("a-b_c\u0100-"), TCharSet("-_")), QStringLiteral("abc\u0100"));
}

// ---------------------------------------------------------------------------
// Cutting

TEST(StrUtilsCut, CutFieldByNumber)
{
    // A positive number beyond the last field uses up the whole string and returns nothing, so a
    // loop over the fields comes to an end. Zero and negative numbers leave the string untouched,
    // so a loop with such a number would not advance.
    struct Row {
        const char *s;
        char d;
        int n;
        const char *field;
        const char *rest;
    } rows[] = {
        {"a;b;c", ';', 1, "a", "b;c"},
        {"a;b;c", ';', 2, "b", "c"},
        {"a;b;c", ';', 3, "c", ""},
        {"a;b;c", ';', 4, "", ""}, // fewer fields than asked for
        {"a;b;c", ';', 9, "", ""},
        {"a;b;c", ';', 0, "", "a;b;c"},
        {"a;b;c", ';', -1, "", "a;b;c"},
        {"abc", ';', 1, "abc", ""},
        {";x", ';', 1, "", "x"},
        {"", '|', 1, "", ""},
        {"dir/sub/file", '/', 1, "dir", "sub/file"},
    };
    // CutField shortens its argument, hence a fresh string per row and a second check on the rest.
    // The delimiter after the cut field is removed from the rest as well.
    for (const Row &r : rows) {
        QString s = QString::fromLatin1(r.s);
        EXPECT_EQ(CutField(s, QLatin1Char(r.d), r.n), QString::fromLatin1(r.field)) << r.s << " #" << r.n;
        EXPECT_EQ(s, QString::fromLatin1(r.rest)) << r.s << " #" << r.n;
    }
}

TEST(StrUtilsCut, CutLastFieldAndUntilAny)
{
    // The delimiter before the last field goes away with it. If there is none, the whole text is
    // the last field and the string becomes empty.
    QString s = QStringLiteral("a.b.c");
    EXPECT_EQ(CutLastField(s, QLatin1Char('.')), QStringLiteral("c"));
    EXPECT_EQ(s, QStringLiteral("a.b"));
    s = QStringLiteral("abc");
    EXPECT_EQ(CutLastField(s, QLatin1Char('.')), QStringLiteral("abc"));
    EXPECT_EQ(s, QString());

    // The cut is made at whichever listed character comes first in the text, not first in the
    // list: the equals sign ends key although the semicolon is listed before it.
    s = QStringLiteral("key=val;rest");
    EXPECT_EQ(CutUntilAny(s, QStringLiteral(";=")), QStringLiteral("key"));
    EXPECT_EQ(s, QStringLiteral("val;rest"));
    EXPECT_EQ(CutUntilAny(s, QStringLiteral(";=")), QStringLiteral("val"));
    EXPECT_EQ(s, QStringLiteral("rest"));
    EXPECT_EQ(CutUntilAny(s, QStringLiteral(";=")), QStringLiteral("rest"));
    EXPECT_EQ(s, QString());
    // With no characters to look for, the whole text is returned, as when none of them occurs.
    s = QStringLiteral("a;b");
    EXPECT_EQ(CutUntilAny(s, QString()), QStringLiteral("a;b"));
    EXPECT_EQ(s, QString());
}

TEST(StrUtilsCut, CutLineNormalisesBreaks)
{
    // A lone CR, a lone LF and the pair CR LF each end one line, so the double pair before five
    // yields one empty line and not three. The last line needs no break after it.
    QString s = QStringLiteral("one\rtwo\nthree\r\n\r\nfive");
    QString line;
    QStringList lines;
    ASSERT_TRUE(CutLine(s, line));
    EXPECT_EQ(line, QStringLiteral("one"));
    EXPECT_EQ(s, QStringLiteral("two\r\nthree\r\n\r\nfive")); // the remainder is normalised
    lines << line;
    // The loop relies on CutLine returning false once the string is empty. That failing call also
    // clears line, which is checked after the loop.
    while (CutLine(s, line))
        lines << line;
    EXPECT_EQ(lines, (QStringList{"one", "two", "three", "", "five"}));
    EXPECT_TRUE(line.isEmpty());

    // A text of one break holds one empty line. The return value, and not an empty line, tells the
    // caller that the text is finished.
    s = QStringLiteral("\n");
    ASSERT_TRUE(CutLine(s, line));
    EXPECT_EQ(line, QString());
    EXPECT_EQ(s, QString());
    EXPECT_FALSE(CutLine(s, line));
}

TEST(StrUtilsCut, QuotedIdentifiersAndRuns)
{
    // The text is cut at the second quote, so the doubled quote ends the piece and leaves a new
    // quoted start behind. Without a closing quote, or with another character first, nothing is
    // cut and the string stays as it was.
    QString s = QStringLiteral("'it''s' tail");
    EXPECT_EQ(CutQuoted(s), QStringLiteral("it")); // no doubling rule
    EXPECT_EQ(s, QStringLiteral("'s' tail"));
    s = QStringLiteral("\"abc");
    EXPECT_EQ(CutQuoted(s), QString());
    EXPECT_EQ(s, QStringLiteral("\"abc"));
    s = QStringLiteral("x'a'");
    EXPECT_EQ(CutQuoted(s), QString());
    EXPECT_EQ(s, QStringLiteral("x'a'"));

    s = QStringLiteral("_name1(arg)");
    EXPECT_EQ(CutIdentifier(s), QStringLiteral("_name1"));
    EXPECT_EQ(s, QStringLiteral("arg)")); // the character after it goes too
    // Even when no identifier is found, one character is lost: the 9 disappears and abc remains. A
    // caller that still needs that character has to look at it before the call.
    s = QStringLiteral("9abc");
    EXPECT_EQ(CutIdentifier(s), QString());
    EXPECT_EQ(s, QStringLiteral("abc"));

    // The first set rules the first character and the second set those after it, so 0 may start
    // and x, 1 and F may follow. The z that stops the scan stays in the string, unlike with
    // CutIdentifier.
    s = QStringLiteral("0x1Fz");
    EXPECT_EQ(CutWhileInSet(s, TCharSet("0"), TCharSet("x") + csHexDigits(), false), QStringLiteral("0x1F"));
    EXPECT_EQ(s, QStringLiteral("z"));
}

TEST(StrUtilsCut, NameValueLastPosUnquote)
{
    QString name, value;
    // The split is at the first equals sign, so later ones belong to the value: a=b survives
    // whole. Blanks and tabs around both parts are trimmed.
    EXPECT_TRUE(SplitNameValue(QStringLiteral(" Key \t= a=b "), name, value));
    EXPECT_EQ(name, QStringLiteral("Key"));
    EXPECT_EQ(value, QStringLiteral("a=b"));
    // The variables still hold Key and a=b from the call before, so this shows that a failed split
    // clears them both.
    EXPECT_FALSE(SplitNameValue(QStringLiteral("novalue"), name, value));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(value.isEmpty());

    // Positions count from 1 and 0 means not found. Using the result as a QString index needs 1
    // subtracted.
    EXPECT_EQ(LastPos(QLatin1Char('/'), QStringLiteral("a/b/c")), 4);
    EXPECT_EQ(LastPos(QLatin1Char('/'), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QLatin1Char('a'), QStringLiteral("abc")), 1);

    EXPECT_EQ(UnquoteText(QString()), QString());
    // Here a doubled quote does stand for one quote, in contrast to CutQuoted. Text after the
    // closing quote is dropped, and a missing closing quote is accepted.
    EXPECT_EQ(UnquoteText(QStringLiteral("'it''s' rest")), QStringLiteral("it's"));
    EXPECT_EQ(UnquoteText(QStringLiteral("\"open")), QStringLiteral("open"));
    EXPECT_EQ(UnquoteText(QStringLiteral("\"\"")), QString());
}

// ---------------------------------------------------------------------------
// Lists and fields

TEST(StrUtilsLists, CommaTextVarArrays)
{
    // A blank separates items just as a comma does, but blanks next to a comma add no items of
    // their own. Two commas in a row, or one at either end, give an empty item. Inside double
    // quotes both separators are plain text, and a doubled quote stands for one.
    struct Row {
        const char *text;
        QStringList items;
    } rows[] = {
        {"1 2,3", {"1", "2", "3"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {" a , b ", {"a", "b"}},
        {"\"x, y\",\"say \"\"hi\"\"\"", {"x, y", "say \"hi\""}},
        {",a", {"", "a"}},
    };
    for (const Row &r : rows) {
        const QVariantList v = CommaTextToStrVarArray(QString::fromLatin1(r.text));
        QStringList got;
        for (const QVariant &x : v)
            got << x.toString();
        EXPECT_EQ(got, r.items) << r.text;
    }
    // A blank text still gives one element, an empty string, so callers can read element 0 without
    // checking the size.
    const QVariantList empty = CommaTextToStrVarArray(QStringLiteral("  "));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].toString(), QString());

    // The list mixes both separators, and the unreadable x keeps its place as 0 so that later
    // items do not move forward.
    const QVariantList nums = CommaTextToFloatVarArray(QStringLiteral("1.5 -2, x ,1e3"));
    ASSERT_EQ(nums.size(), 4);
    EXPECT_EQ(nums[0].typeId(), QMetaType::Double);
    EXPECT_EQ(nums[0].toDouble(), 1.5);
    EXPECT_EQ(nums[1].toDouble(), -2);
    EXPECT_EQ(nums[2].toDouble(), 0); // unreadable item reads as 0
    EXPECT_EQ(nums[3].toDouble(), 1000);
    // The element for an empty text is an integer zero and not a double, so code that looks at the
    // variant's type can tell it from a list holding 0.
    const QVariantList none = CommaTextToFloatVarArray(QString());
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].typeId(), QMetaType::Int);
    EXPECT_EQ(none[0].toInt(), 0);
    // A NUL ends the list rather than stalling it.
    EXPECT_EQ(CommaTextToStrVarArray(QString::fromUtf16(u"a,b\0c", 5)).size(), 2);
}

TEST(StrUtilsLists, StrToFloatArray)
{
    // Filling with -1 shows which places a call has written.
    std::array<double, 13> a;
    a.fill(-1);
    EXPECT_TRUE(StrToFloatArray(QStringLiteral(" 1, 2.5 ,3 "), 1, a, false, false));
    EXPECT_EQ(a[0], -1);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[2], 2.5);
    EXPECT_EQ(a[3], 3);
    EXPECT_EQ(a[4], -1); // places no item reaches keep their values

    a.fill(-1);
    // Items before the bad one have already been stored when the call returns false, so the array
    // is then partly filled.
    EXPECT_FALSE(StrToFloatArray(QStringLiteral("1,x,3"), 0, a, false, false));
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], -1);
    EXPECT_EQ(a[2], -1); // stops at the first bad item
    EXPECT_THROW(StrToFloatArray(QStringLiteral("1,x,3"), 0, a, true, false), EAbort);

    // The last flag makes an empty text an error, and the one before it turns errors into EAbort.
    // With only the raise flag set, a blank text just returns false; both flags are needed for it
    // to throw.
    EXPECT_FALSE(StrToFloatArray(QStringLiteral("  "), 0, a, true, false));
    EXPECT_FALSE(StrToFloatArray(QString(), 0, a, false, true));
    EXPECT_THROW(StrToFloatArray(QString(), 0, a, true, true), EAbort);

    // More items than places: refused, nothing written past the end.
    std::array<double, 2> small{0, 0};
    EXPECT_FALSE(StrToFloatArray(QStringLiteral("1,2,3"), 0, small, false, false));
    EXPECT_EQ(small[1], 2);
}

TEST(StrUtilsLists, StrToFloatArrayDefStrictMonthly)
{
    // Thirteen places with First at 1 leave twelve to fill. In strict mode two items are too few,
    // so the default replaces the whole array, including the two readable items.
    std::array<double, 13> a;
    a.fill(5);
    StrToFloatArrayDef(QStringLiteral("1, 2"), 1, a, -1, true);
    for (double v : a)
        EXPECT_EQ(v, -1);

    // Exactly twelve items fill places 1 to 12. Place 0 lies before First and gets the default
    // instead of keeping its old value.
    StrToFloatArrayDef(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"), 1, a, -1, true);
    EXPECT_EQ(a[0], -1);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(a[m], m);

    StrToFloatArrayDef(QStringLiteral("1 2 3 4 5 6 7 8 9 10 x 12"), 1, a, -1, true);
    for (double v : a)
        EXPECT_EQ(v, -1); // strict: one bad item resets everything

    // Without the strict flag, readable items before the bad one are kept. From the x onwards the
    // default is used, so the valid 4 after it is lost as well.
    StrToFloatArrayDef(QStringLiteral("1,2,x,4"), 1, a, 0, false);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[2], 2);
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 0);

    // Left uninitialised on purpose of the check: the call has to set the whole array, with an
    // item or the default.
    std::array<double, 3> b;
    StrToFloatArrayDef(QStringLiteral("1,2,3,4,5"), 0, b, 0, false); // extra items ignored
    EXPECT_EQ(b, (std::array<double, 3>{1, 2, 3}));
    StrToFloatArrayDef(QStringLiteral(" "), 0, b, 9, false);
    EXPECT_EQ(b, (std::array<double, 3>{9, 9, 9}));
}

TEST(StrUtilsLists, FloatArrayToStrRoundTrip)
{
    // Some products such as 3 * 0.1 are not the double nearest to their decimal text. Writing 15
    // digits turns 0.30000000000000004 into 0.3, so the values read back are compared with
    // EXPECT_DOUBLE_EQ and not exactly.
    std::array<double, 13> a{};
    for (int m = 0; m < 13; ++m)
        a[m] = m * 0.1;
    const QString text = FloatArrayToStr(a, 1);
    EXPECT_EQ(text, QStringLiteral("0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1,1.1,1.2"));
    std::array<double, 13> back{};
    StrToFloatArrayDef(text, 1, back, -1, true);
    EXPECT_EQ(back[0], -1);
    for (int m = 1; m < 13; ++m)
        EXPECT_DOUBLE_EQ(back[m], a[m]);
    // A First beyond the last place gives an empty text, while -1 below means from the first place
    // on.
    EXPECT_EQ(FloatArrayToStr(a, 13), QString());
    EXPECT_EQ(FloatArrayToStr(std::array<double, 2>{1, 2}, -1, QStringLiteral("; ")), QStringLiteral("1; 2"));
}

TEST(StrUtilsLists, FieldsAndSeparators)
{
    // Field numbers start at 0 and either separator ends a field. With the last argument true the
    // case must match, so b does not find B.
    EXPECT_EQ(FieldIndexOf(QStringLiteral("a;b|c"), QStringLiteral("c"), QStringLiteral(";|"), true), 2);
    EXPECT_EQ(FieldIndexOf(QStringLiteral("a;B|c"), QStringLiteral("b"), QStringLiteral(";|"), true), -1);
    // This variant ignores case beyond ASCII as well, and empty fields keep their number, which
    // makes b field 2 of a;;b.
    EXPECT_EQ(IndexOfFieldText(QStringLiteral("a;Éb|c"), QStringLiteral("éB"), QStringLiteral(";|")), 1);
    EXPECT_EQ(IndexOfFieldText(QStringLiteral("a;;b"), QStringLiteral("b"), QStringLiteral(";")), 2);
    // An empty search text or an empty separator list finds nothing, even though in the second
    // call the whole text equals the one searched for.
    EXPECT_EQ(FieldIndexOf(QStringLiteral("a"), QString(), QStringLiteral(";"), true), -1);
    EXPECT_EQ(FieldIndexOf(QStringLiteral("a"), QStringLiteral("a"), QString(), true), -1);

    // The first character of the list becomes the single separator. With false the empty fields
    // stay, so field numbers are kept; with true they are removed and later fields move forward.
    EXPECT_EQ(NormalizeSeparators(QStringLiteral(";a|b;;c|"), QStringLiteral(";|"), false),
              QStringLiteral(";a;b;;c;"));
    EXPECT_EQ(NormalizeSeparators(QStringLiteral(";a|b;;c|"), QStringLiteral(";|"), true),
              QStringLiteral("a;b;c"));

    // Blanks and tabs around both the search text and the entries are ignored, as is the case of
    // ASCII letters.
    const QStringList items{"Alpha", " beta ", "GAMMA"};
    EXPECT_EQ(IndexOfStrInArray(QStringLiteral("BETA\t"), items), 1);
    EXPECT_EQ(IndexOfStrInArray(QStringLiteral("gamma"), items), 2);
    EXPECT_EQ(IndexOfStrInArray(QStringLiteral("delta"), items), -1);
    EXPECT_EQ(IndexOfStrInArray(QStringLiteral("é"), QStringList{"É"}), -1); // ASCII letters only

    EXPECT_TRUE(ContainsAnyChar(QStringLiteral("a:b"), QStringLiteral(";:")));
    EXPECT_FALSE(ContainsAnyChar(QStringLiteral("ab"), QStringLiteral(";:")));
    EXPECT_FALSE(ContainsAnyChar(QStringLiteral("ab"), QString()));
    // Padding only lengthens: a text already wider than the field is returned whole and not cut to
    // fit.
    EXPECT_EQ(PadRight(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
    EXPECT_EQ(PadRight(QStringLiteral("abcde"), 4), QStringLiteral("abcde"));
    EXPECT_EQ(IfThenVar(true, 1, QStringLiteral("x")), QVariant(1));
    EXPECT_EQ(IfThenVar(false, 1, QStringLiteral("x")), QVariant(QStringLiteral("x")));
}

// ---------------------------------------------------------------------------
// Escaping, encoding and characters

TEST(StrUtilsEscape, EscapeStringRules)
{
    // With both sets empty the basic rules apply: the escape character is doubled, common control
    // characters get a letter, and separators, quotes and other control characters become x and
    // two hex digits. A semicolon has the code 3B and so becomes %x3B.
    const QChar pct(u'%');
    EXPECT_EQ(EscapeString(QStringLiteral("a;b,c\r\nd%e"), pct, TCharSet(), TCharSet()),
              QStringLiteral("a%x3Bb%x2Cc%r%nd%%e"));
    EXPECT_EQ(EscapeString(QStringLiteral("\b\t\f\x01\"'\x7F"), pct, TCharSet(), TCharSet()),
              QStringLiteral("%b%t%f%x01%x22%x27%x7F"));
    // HexSet for the reserved characters of a line format, KeepSet wins over everything.
    EXPECT_EQ(EscapeString(QStringLiteral("k:v w|é"), QLatin1Char('\\'), TCharSet(), TCharSet(": |")),
              QStringLiteral("k\\x3Av\\x20w\\x7Cé"));
    // The keep set lets the semicolon and the line feed through raw, so a caller using it gives up
    // the rule that escaped text holds no line breaks.
    EXPECT_EQ(EscapeString(QStringLiteral("a;b\n"), pct, TCharSet(";\n"), TCharSet()),
              QStringLiteral("a;b\n"));
}

TEST(StrUtilsEscape, UnescapeStringRules)
{
    // Malformed hex and Unicode sequences come back with a backslash in place of the escape
    // character, while a bad octal one such as %18 and a lone escape at the end are kept as
    // written. Three octal digits give a code: 101 is 64 + 1 = 65, the letter A. An unknown letter
    // after the escape stands for itself.
    struct Row {
        const char16_t *in;
        const char16_t *out;
    } rows[] = {
        {u"%%", u"%"},        {u"%x41", u"A"},
        {u"%x4a%x4A", u"JJ"}, {u"%q", u"q"},
        {u"%xZZ", u"\\xZZ"},  {u"%x4", u"\\x4"},
        {u"%u00e9", u"é"},    {u"%U20AC", u"€"},
        {u"%u12", u"\\u12"},  {u"%101", u"A"},
        {u"%18", u"%18"},     {u"%19x", u"%19x"},
        {u"end%", u"end%"},   {u"%b%t%n%f%r", u"\b\t\n\f\r"},
        {u"plain", u"plain"}, {u"", u""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(UnescapeString(QString::fromUtf16(r.in), QLatin1Char('%')), QString::fromUtf16(r.out))
            << QString::fromUtf16(r.in).toStdString();
    // Reading goes from left to right, so the first two ampersands form one literal character and
    // the third starts the hex sequence. Decoding the hex sequences in a separate earlier pass
    // could pair them wrongly.
    EXPECT_EQ(UnescapeString(QStringLiteral("&&&x41&n"), QLatin1Char('&')), QStringLiteral("&A\n"));
}

TEST(StrUtilsEscape, EscapeRoundTripsEveryCharacter)
{
    // Covers the codes 1 to 0x17F, which include the control characters, the separators and the
    // three escape characters themselves. NUL is appended last, followed by two characters from
    // further up.
    QString all;
    for (int c = 1; c < 0x180; ++c)
        all += QChar(char16_t(c));
    all += QChar(char16_t(0));
    all += QStringLiteral("€\u4E2D");
    // The escaped text must be free of the characters that a line format reserves, whichever
    // escape character is used, and must still decode to the same string.
    for (QChar esc : {QChar(u'%'), QChar(u'\\'), QChar(u'&')}) {
        const QString escaped = EscapeString(all, esc, TCharSet(), TCharSet(": |"));
        EXPECT_FALSE(escaped.contains(QLatin1Char(';')));
        EXPECT_FALSE(escaped.contains(QLatin1Char(',')));
        EXPECT_FALSE(escaped.contains(QLatin1Char('\n')));
        EXPECT_FALSE(escaped.contains(QLatin1Char('|')));
        EXPECT_EQ(UnescapeString(escaped, esc), all) << QString(esc).toStdString();
    }
}

TEST(StrUtilsEscape, HexDigitValue)
{
    // A character that is no hex digit gives 0, the same as the digit 0, so callers have to check
    // validity themselves. The full-width one is not accepted as a digit.
    EXPECT_EQ(HexDigitValue(QLatin1Char('0')), 0);
    EXPECT_EQ(HexDigitValue(QLatin1Char('9')), 9);
    EXPECT_EQ(HexDigitValue(QLatin1Char('a')), 10);
    EXPECT_EQ(HexDigitValue(QLatin1Char('F')), 15);
    EXPECT_EQ(HexDigitValue(QLatin1Char('g')), 0);
    EXPECT_EQ(HexDigitValue(QChar(u'\uFF11')), 0);
}

TEST(StrUtilsEncoding, UTF16ToUTF8)
{
    // A surrogate without its partner becomes U+FFFD, the bytes EF BF BD, and the character after
    // it is still converted. A proper pair gives one four-byte sequence. The NUL row builds its
    // array from a count, because the constructor taking a C string would stop at the NUL.
    struct Row {
        QString in;
        QByteArray out;
    } rows[] = {
        {QString(), QByteArray()},
        {QStringLiteral("abc"), QByteArray("abc")},
        {QStringLiteral("é€"), QByteArray("\xC3\xA9\xE2\x82\xAC")},
        {QString::fromUtf16(u"\U0001F600"), QByteArray("\xF0\x9F\x98\x80")},
        {QString(QChar(char16_t(0xD800))) + QLatin1Char('x'), QByteArray("\xEF\xBF\xBDx")}, // lone high
        {QString(QChar(char16_t(0xDC00))), QByteArray("\xEF\xBF\xBD")},                     // lone low
        {QString(QChar(char16_t(0xD83D))), QByteArray("\xEF\xBF\xBD")},                     // high at the end
        {QString(QChar(char16_t(0))), QByteArray(1, '\0')},
    };
    for (const Row &r : rows)
        EXPECT_EQ(UTF16ToUTF8(r.in), r.out) << r.in.toStdString();
}

TEST(StrUtilsEncoding, URLEncode)
{
    // This differs from common percent encoding: inner blanks stay as they are, and white space at
    // the ends is trimmed first. Other characters outside ASCII are encoded byte by byte from
    // their UTF-8 form, so é gives %C3%A9.
    EXPECT_EQ(URLEncode(QStringLiteral("a b/é")), QStringLiteral("a b%2F%C3%A9"));
    EXPECT_EQ(URLEncode(QStringLiteral(" \t100%\r\n")), QStringLiteral("100%25"));
    // The equals sign, semicolon, ampersand and hash pass through, so a value containing them is
    // not protected when placed into a query string; the question mark and tilde are encoded.
    EXPECT_EQ(URLEncode(QStringLiteral("k=v;x&y?z#~\"<>")), QStringLiteral("k=v;x&y%3Fz#%7E%22%3C%3E"));
    EXPECT_EQ(URLEncode(QStringLiteral("A-Z_a.z,[]^`{}")), QStringLiteral("A-Z_a.z,[]^%60%7B%7D"));
    EXPECT_EQ(URLEncode(QString::fromUtf16(u"\U0001F600")), QStringLiteral("%F0%9F%98%80"));
}

TEST(StrUtilsChars, CharacterTests)
{
    // Letters and digits are judged by Unicode and not by ASCII range. A character accepted by
    // IsDigitChar may therefore still be refused by StrToFloatInv.
    EXPECT_TRUE(IsLetterChar(QLatin1Char('a')));
    EXPECT_TRUE(IsLetterChar(QChar(u'é')));
    EXPECT_TRUE(IsLetterChar(QChar(u'\u4E2D')));
    EXPECT_FALSE(IsLetterChar(QLatin1Char('1')));
    EXPECT_FALSE(IsLetterChar(QLatin1Char('_')));
    EXPECT_TRUE(IsDigitChar(QLatin1Char('7')));
    EXPECT_TRUE(IsDigitChar(QChar(u'\u0663')));  // Arabic-Indic three
    EXPECT_FALSE(IsDigitChar(QChar(u'\u00B2'))); // superscript two is not a decimal digit
    EXPECT_FALSE(IsDigitChar(QLatin1Char('a')));

    EXPECT_TRUE(CharInSetW(QLatin1Char(':'), TCharSet(":;")));
    EXPECT_TRUE(CharInSetW(QChar(u'é'), TCharSet::fromString(QStringLiteral("é"))));
    // The code 0x13A has the low byte 0x3A, which is the colon. Cutting it down to eight bits,
    // either while building the set or while testing, would wrongly report a match.
    EXPECT_FALSE(CharInSetW(QChar(char16_t(0x13A)), TCharSet::fromString(QStringLiteral("\u013A:"))));
    EXPECT_FALSE(CharInSetW(QChar(char16_t(0x3A + 0x100)), TCharSet(":")));
}
