#pragma once

// Every LCA number the user sees (grids, chart labels, reports, the LCA
// report XML) becomes text here, with the number of decimals the reference
// data gives each indicator. Also: the short unit texts of the reference
// units per interface language, energy-unit conversions, the display name of
// a norm and storing a value under an indicator abbreviation.
//
// The indicator digits and abbreviations come from the installed
// ILCAIndicatorSource, translations from the installed ILCATranslator
// (meImpacts/LCAIndicatorSource.h). The routines without a locale argument
// use the system's default locale (QLocale()); the overloads taking one
// exist so callers and tests can fix it.

#include "meImpacts/LCATypes.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

// Digits used when no indicator source is installed or the position holds
// no indicator.
inline constexpr int LCADefaultIndicatorDigits = 2;

// The pattern formatting of the run-time library the LCA data was designed
// for: sections "positive;negative;zero", '0' and '#' digit placeholders,
// the first '.' as the decimal point, ',' anywhere before it for thousands
// groups, "E+00"/"E-00" exponents and quoted literals. The value is taken to
// 15 significant digits, then rounded half away from zero at the last place
// shown. A negative value that rounds to zero shows no sign. NaN and
// infinities give "NAN", "INF" and "-INF".
QString FormatFloatPattern(const QString &pattern, double value, QChar decimalSeparator,
                           QChar thousandSeparator);

// A pattern of FormatFloatPattern read once, for the many values of a grid
// or a table: Format gives the texts FormatFloatPattern gives, without
// reading the pattern again for each value.
class TFloatPattern
{
  public:
    explicit TFloatPattern(const QString &pattern);
    QString Format(double value, QChar decimalSeparator, QChar thousandSeparator) const;

    // One section of the pattern as read.
    struct TSection {
        QString text;
        int intPlaces = 0;  // placeholders before the decimal point
        int minInt = 0;     // of them, from the first '0' on (always written)
        int fracPlaces = 0; // placeholders after the decimal point
        int minFrac = 0;    // up to the last '0' after the decimal point
        bool grouping = false;
        bool scientific = false;
        int expDigits = 0;
        bool hasPlaceholders = false;
    };

  private:
    std::vector<TSection> FSections; // one to three
};

// The decimals the indicator at `position` (1..4) is shown with.
int IndicatorDigits(TIndPos position);
// The picture of a printed report's figure of that indicator: grouped, with
// at most its digits ("#,##0.#"; "#,##0" without decimals).
QString IndicatorReportFormat(TIndPos position);

// The value of the indicator at `position` (1..4) with at most its digits of
// decimals and no trailing zeros, never with a thousands separator: positive
// values below 10^-digits and values above 999999 in scientific form, whose
// mantissa keeps at least two decimals ("1,65E+06", "4,5E-03", "2E+06"),
// everything else (negatives always) in fixed form.
// With `dot` the decimal separator is '.' whatever the locale.
void FormatIndicatorValue(TIndPos position, bool dot, QString &text, double value);
void FormatIndicatorValue(TIndPos position, bool dot, QString &text, double value, const QLocale &locale);
void FormatIndicatorValueDot(TIndPos position, QString &text, double value);

// FormatIndicatorValue for many values of one indicator: the digits, the
// decimal separator and the patterns are read once, when it is made.
class TIndicatorValueFormat
{
  public:
    TIndicatorValueFormat(TIndPos position, bool dot, const QLocale &locale);
    QString Text(double value) const;

  private:
    QChar FDecimal;
    int FDigits = 0;
    double FSmallest = 0;
    TFloatPattern FFixed;
    TFloatPattern FScientific;
};

// "-" when the divisor is 0; else the value at `position` divided by it.
void FormatImpact(const TLCAImpacts &impacts, TIndPos position, bool dot, QString &text, double divisor);
void FormatImpact(const TLCAImpacts &impacts, TIndPos position, bool dot, QString &text, double divisor,
                  const QLocale &locale);
void FormatImpactDot(const TLCAImpacts &impacts, TIndPos position, QString &text, double divisor);

QString StripNulChars(const QString &text);

// Pattern formatting with the LCA number settings: decimal '.', thousands
// '\'' (',' while the interface language is English).
void FormatFloatLCA(const QString &pattern, QString &text, double value);

// The value rounded to n decimals, half away from zero (through its text
// form, so 1.005 rounds to 1.01).
double RoundToDigits(int n, double value);

// RoundToDigits, then the general float form (15 significant digits) with
// the locale's decimal separator, or '.' with `dot`. Never a thousands
// separator.
void FloatToStrRounded(int n, bool dot, QString &text, double value);
void FloatToStrRounded(int n, bool dot, QString &text, double value, const QLocale &locale);
void FloatToStrRoundedDot(int n, QString &text, double value);

// The short text of a reference unit in an interface language (0 French,
// 1 German, 2 English, 3 Italian). For kgkm, a, km and for a language
// above 3 the text is left as it was.
void GetRefUnitLabel(TLCARef ref, int language, QString &text);

// The delivered energy of a use, summed over its vectors (cover x
// consumption / efficiency, nothing for a vector without efficiency),
// converted from the use's own unit into `targetUnit` (1 kWh = 3.6 MJ; the
// per-m² units use `area`). 0 when the area is 0.
double GetEnergyInUnit(const TLCAEnergy &energy, TLCAEnergyUnity targetUnit, double area);

// The quantity of a vector over `years`, in the vector's reference unit,
// for one use entered in `unit`: the engine multiplies the vector's impacts
// per reference unit by it. 0 when the efficiency is not above 0.
double GetVectorEnergyFactor(TLCAEnergyUnity unit, TLCARef vectorRef, int years, double area, double cover,
                             double efficiency, double consumption);

// The dictionary text of "LCACalcNorm_<ordinal>" (no default); empty when
// no translator is installed.
void GetNormDisplayName(TLCANorm norm, QString &text);

// Stores the value at the position of the indicator with that abbreviation
// (letter case ignored); nothing changes when no current indicator has it.
void SetImpactByAbr(TLCAImpacts &impacts, const QString &abbreviation, double value);

// What stands where the figures of an element that counts as nothing
// (`noImpactData`) would be: "non calculé" and why, in the words of
// `translate` (ident, French default): the program's dictionary or the LCA
// data's, both hold the texts. Empty for an element with figures.
using TLCATextLookup = std::function<QString(const QString &ident, const QString &french)>;
QString LCANotComputedMark(const TLCAElementInput &in, const TLCATextLookup &translate);
// The element's name as the results list it: followed by " – " and its
// mark when it is not computed.
QString LCAListedName(const TLCAElementInput &in, const TLCATextLookup &translate);
// The line under a total over the building's elements that leaves some
// out because they are not computed: "Sans les éléments non calculés : "
// and their names, then those of the installations and energy uses left
// out. Empty when everything counts.
QString LCANotComputedNote(const TLCABuilding &building, const TLCATextLookup &translate);
// Under the lifespans of the eCCC-Bât codes, what the results say of the
// windows: their frame, glazing and shutter have no code and take the
// lifespans of the other method. Empty with the other method, and with a
// norm that replaces nothing.
QString LCAWindowLifespanNote(TLCANorm norm, const TLCACalcOptions &options, const TLCATextLookup &translate);
// Under the lifespans of the eCCC-Bât codes, what the results say of an
// element's renewed layers that the rules leave without a code: they take
// the lifespan of the other method; the note names them (each once, in
// their order). Empty when the computed element has none.
QString LCALayersLifespanNote(const TLCAElement &element, const TLCATextLookup &translate);
