/*
 * Turns the totals of a building into traffic-light colours and a rating class, and works out the
 * axis, labels and mark of a target and limit bar. ComputeOutputStatus reads the totals and limits
 * already stored in the output, so these must be set before it runs. The bar takes two steps:
 * BuildTargetLimitChartData fixes the axis, then TargetLimitMarkArrowLength scales the value on
 * it. Nothing is kept between calls.
 */
#include "meImpacts/LCAStatus.h"

#include "common/StrUtils.h"
#include "meImpacts/LCAResults.h"

#include <algorithm>
#include <cmath>

namespace
{
// A limit below its target (the SIA 2040 tables give none, 0) leaves the
// target as the one bound, as the thumbs of the target charts read it.
TLCAStatus StatusOf(double value, double target, double limit)
{
    // A target of 0 counts as no requirement: the result is green even when a limit is given.
    if (target == 0)
        return TLCAStatus::LCAgreen;
    // With target 100 and limit 150, a value of 120 is yellow; with limit 0 the larger bound is
    // 100, so 120 is red and yellow cannot occur.
    if (value > std::max(target, limit))
        return TLCAStatus::LCAred;
    if (value > target)
        return TLCAStatus::LCAyellow;
    return TLCAStatus::LCAgreen;
}

int HexPair(const QString &text, int first)
{
    bool ok = false;
    const int v = text.mid(first, 2).toInt(&ok, 16);
    // A lone last digit would still convert, so the length is tested too: "12345" fails on its
    // third pair.
    if (!ok || text.size() < first + 2)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.mid(first, 2)));
    return v;
}
} // namespace

void ComputeOutputStatus(TLCAOutput &output, double period, double area)
{
    const double D = period * area;
    const TLCAImpacts E = DivideImpacts(GetEmbodiedTotal(output), D);
    const TLCAImpacts O = DivideImpacts(output.impEnergy.impTotal, D);
    const TLCAImpacts T = DivideImpacts(output.impTotal, D);
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const TLCAIndLimit &lim = output.limits[k];
        TLCAIndStatus &st = output.status[k];
        st.mat = StatusOf(E[k], lim.mat.L1, lim.mat.L2);
        st.expl = StatusOf(O[k], lim.expl.L1, lim.expl.L2);
        // The sum is judged against the added targets, so a total of 90 against 60 + 40 is green
        // even if one part exceeds its own target.
        if (lim.mat.L1 == 0 && lim.expl.L1 == 0)
            st.global = TLCAStatus::LCAgreen;
        else
            st.global = StatusOf(T[k], lim.mat.L1 + lim.expl.L1, lim.mat.L2 + lim.expl.L2);
    }
}

int RatingClass(double value, double target, double limit)
{
    // NaN fails every comparison and would otherwise fall through to class 6.
    if (std::isnan(value) || value > 1.5 * limit)
        return 1;
    if (value > 1.2 * limit)
        return 2;
    if (value > limit)
        return 3;
    // For target 100 and limit 140 the middle is 120: 130 gives class 4, 110 gives class 5.
    if (value > limit - (limit - target) / 2)
        return 4;
    if (value > target)
        return 5;
    return 6;
}

QColor ColorFromHex(const QString &text)
{
    return QColor(HexPair(text, 0), HexPair(text, 2), HexPair(text, 4));
}

TTargetLimitChartData BuildTargetLimitChartData(TLCAThreshold threshold, int digits, double limit,
                                                double target, double value,
                                                const TNumberSeparators &separators)
{
    TTargetLimitChartData d;
    if (target == 0 && limit == 0)
        return d;
    d.visible = true;
    // Target 100 and limit 140 give an axis from 40 to 252 here; the other branch starts at 0 and
    // stretches to hold the value.
    if (threshold == TLCAThreshold::limSNBS) {
        d.axisMin = target - (limit - target) * 3 / 2;
        d.axisMax = 1.8 * limit;
    } else {
        d.axisMin = 0;
        d.axisMax = std::max(limit + target * 2 / 3, value);
    }
    const int labelDigits = std::max(digits - 1, 0);
    d.value = value;
    d.valueLabel = RoundDigitsToStr(value, labelDigits, separators);
    d.hasTarget = target > 0;
    d.target = target;
    if (d.hasTarget)
        d.targetLabel = RoundDigitsToStr(target, labelDigits, separators);
    d.hasLimit = limit > 0;
    d.limit = limit;
    if (d.hasLimit)
        d.limitLabel = RoundDigitsToStr(limit, labelDigits, separators);
    return d;
}

int TargetLimitMarkArrowLength(const TTargetLimitChartData &data, int chartWidth)
{
    if (data.axisMax == 0)
        return 0;
    // Value 150 on an axis to 200 and a chart of 400 pixels gives -300 + 100 = -200; the sign
    // turns at a quarter of the axis.
    return int(std::lround(-(data.value / data.axisMax) * chartWidth + chartWidth / 4.0));
}
