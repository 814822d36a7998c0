/*
 * Composes indicator texts in layers: the name text contains the unit text, which in turn takes in
 * the divisor text. The indicator source and the translator are asked anew on each call, and no
 * text is kept here in between.
 */
#include "results/ChartUnits.h"

#include "meImpacts/LCAIndicatorSource.h"

QString UnitDivisorText(bool perM2, bool perYear, bool shortYear)
{
    const ILCATranslator &tr = LCATranslator();
    if (perM2 && perYear)
        return shortYear ? tr.translate(QStringLiteral("byM2y"), QStringLiteral("m²a"))
                         : tr.translate(QStringLiteral("byM2year"), QStringLiteral("m²an"));
    if (perM2)
        return tr.translate(QStringLiteral("byM2"), QStringLiteral("m²"));
    if (perYear)
        return shortYear ? tr.translate(QStringLiteral("byY"), QStringLiteral("an"))
                         : tr.translate(QStringLiteral("byYear"), QStringLiteral("a"));
    return QString();
}

QString IndicatorUnitText(TIndPos position, bool perM2, bool perYear, bool skipBrackets, bool shortYear)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(position);
    // Without an indicator the divisor and the brackets still come: both divisors in the long form
    // give "[/m²an]" where the translator returns the French text, and "[MJ/m²an]" for a unit
    // "MJ".
    QString text = ind ? ind->unity : QString();
    const QString divisor = UnitDivisorText(perM2, perYear, shortYear);
    if (!divisor.isEmpty())
        text += QLatin1Char('/') + divisor;
    if (!skipBrackets)
        text = QLatin1Char('[') + text + QLatin1Char(']');
    return text;
}

QString IndicatorNameAndUnit(TIndPos position, bool perM2, bool perYear, bool shortYear)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(position);
    return (ind ? ind->abr : QString()) + QLatin1Char(' ') +
           IndicatorUnitText(position, perM2, perYear, false, shortYear);
}

bool IndicatorPosOf(const QString &abbreviation, TIndPos &position)
{
    // The first match wins, and position is written only on a match: after false it holds what the
    // caller put in.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(p);
        if (ind && ind->abr.compare(abbreviation, Qt::CaseInsensitive) == 0) {
            position = p;
            return true;
        }
    }
    return false;
}
