// The number texts a report's fill writes before the report engine sees
// them: given the separators of the language the report prints in, they
// never take the machine's, here a German machine's ("," before the
// decimals, "." between the thousands).

#include "common/LanguageLocale.h"
#include "common/StrUtils.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace
{

class GermanMachine : public ::testing::Test
{
  protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(FSaved); }

  private:
    QLocale FSaved;
};

const TNumberSeparators French = LanguageNumberSeparators(0);
const TNumberSeparators English = LanguageNumberSeparators(2);
// Separators no language of the program has: they show the text takes the
// ones it is given.
const TNumberSeparators Other{QLatin1Char(','), QLatin1Char(' ')};

} // namespace

TEST_F(GermanMachine, RoundedAndSignificantNumbersTakeTheGivenDecimalSeparator)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *what;
        QString text;
        const char *expected;
    } cases[] = {
        {"rounded", RoundDigitsToStr(1234.5678, 2, French), "1234.57"}, // never grouped
        {"rounded", RoundDigitsToStr(-0.125, 2, English), "-0.13"},     // half away from zero
        {"rounded", RoundDigitsToStr(0.035, 3, Other), "0,035"},
        {"rounded", RoundDigitsToStr(12.0, 1, French), "12"},
        {"rounded", RoundDigitsToStr(nan, 1, French), "NAN"},
        {"zero text", RoundDigitsToStrZeroText(QStringLiteral("---"), 1e-13, 2, French), "---"},
        {"zero text", RoundDigitsToStrZeroText(QStringLiteral("---"), 0.004, 2, French), "0"},
        {"zero text", RoundDigitsToStrZeroText(QStringLiteral("-"), 2.5, 1, Other), "2,5"},
        {"significant", FormatFloatG(3, QStringLiteral("---"), 0.0123456, French), "0.0123"},
        {"significant", FormatFloatG(2, QStringLiteral("---"), 1.5e20, English), "1.5E20"},
        {"significant", FormatFloatG(2, QStringLiteral("-"), -98765, French), "-99000"},
        {"significant", FormatFloatG(3, QStringLiteral("---"), 0, French), "---"},
        {"significant", FormatFloatG(3, QStringLiteral("0"), 86.42, Other), "86,4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, QLatin1String(c.expected)) << c.what;
    // The same calls without separators still follow the machine.
    EXPECT_EQ(RoundDigitsToStr(0.035, 3), QStringLiteral("0,035"));
}

TEST_F(GermanMachine, CLocaleTextsTakeTheLanguagesSeparators)
{
    const struct {
        int lang;
        const char *c, *expected;
    } cases[] = {
        {0, "41,568.25", "41'568.25"}, {1, "1,234,567.5", "1'234'567.5"},
        {2, "41,568.25", "41,568.25"}, {3, "-0.5", "-0.5"},
        {0, "1e+20", "1e+20"},         {7, "1,000", "1'000"}, // French
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithNumberSeparators(QLatin1String(c.c), LanguageNumberSeparators(c.lang)),
                  QLatin1String(c.expected))
            << c.lang << " " << c.c;
    EXPECT_EQ(WithNumberSeparators(QStringLiteral("1,234.5"), Other), QStringLiteral("1 234,5"));
}
