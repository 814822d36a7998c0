#pragma once

// A traffic-light status per indicator (construction, operation and their
// sum) against the target and limit values of a building, a rating class
// from 1 (worst) to 6 (best), and what the result pages draw as a small
// horizontal bar of one value against its target and limit lines.

#include "meImpacts/LCATypes.h"

#include "common/LanguageLocale.h"

#include <QColor>
#include <QString>

// Sets output.status for positions 1..4 from the totals per year and m²
// (period x area; zero quadruples when that is not above 0).
void ComputeOutputStatus(TLCAOutput &output, double period, double area);

// 1 when value > 1.5 limit, 2 > 1.2 limit, 3 > limit, 4 above the middle of
// target and limit, 5 > target, else 6. A value that is not a number is 1.
int RatingClass(double value, double target, double limit);

// "RRGGBB": each pair read as hexadecimal. Raises EConvertError when a pair
// is not hexadecimal or the text is too short.
QColor ColorFromHex(const QString &text);

// One bar of `value` against vertical lines at `target` and `limit`.
struct TTargetLimitChartData {
    bool visible = false; // nothing is drawn when target and limit are both 0
    double axisMin = 0;
    double axisMax = 0;
    double barHeight = 50; // on a vertical axis fixed from 0 to 100
    double value = 0;
    QString valueLabel;
    bool hasTarget = false;
    double target = 0;
    QString targetLabel;
    bool hasLimit = false;
    double limit = 0;
    QString limitLabel;
    int lineWidth = 3;
    QColor targetColor = QColor(0, 128, 0);
    QColor limitColor = QColor(255, 128, 0);
};

// `digits` are the indicator's digits: labels show one fewer (at least 0),
// with the decimal separator of `separators` (the printing language's,
// common/LanguageLocale.h).
TTargetLimitChartData BuildTargetLimitChartData(TLCAThreshold threshold, int digits, double limit,
                                                double target, double value,
                                                const TNumberSeparators &separators);
// Arrow length of the value's mark on a chart `chartWidth` pixels wide.
int TargetLimitMarkArrowLength(const TTargetLimitChartData &data, int chartWidth);
