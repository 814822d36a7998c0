// The labels of a report's gauge take the decimal separator of the language
// the report prints in, given to them, never the machine's.

#include "meImpacts/LCAStatus.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(TargetLimitLabels, TakeTheGivenDecimalSeparatorWhateverTheMachine)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        TNumberSeparators separators;
        int digits;
        const char *value, *target, *limit;
    } cases[] = {
        {LanguageNumberSeparators(0), 2, "12.3", "9", "15.5"},
        {LanguageNumberSeparators(1), 3, "12.35", "9", "15.5"},
        {LanguageNumberSeparators(2), 2, "12.3", "9", "15.5"},
        {LanguageNumberSeparators(3), 1, "12", "9", "16"}, // no decimal: half away from zero
        {{QLatin1Char(','), QLatin1Char('.')}, 2, "12,3", "9", "15,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const TTargetLimitChartData d =
            BuildTargetLimitChartData(TLCAThreshold::limMinergieEco, c.digits, 15.5, 9, 12.346, c.separators);
        EXPECT_EQ(d.valueLabel, QLatin1String(c.value));
        EXPECT_EQ(d.targetLabel, QLatin1String(c.target));
        EXPECT_EQ(d.limitLabel, QLatin1String(c.limit));
    }
    QLocale::setDefault(saved);
}
