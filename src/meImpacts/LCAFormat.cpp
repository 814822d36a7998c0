/*
 * Turns numbers and calculation results into the texts users see. A double is first cut into sign,
 * decimal digits and exponent; rounding, pattern layout, the general number form and the direct
 * writer for indicator values then work on those digits, so they round alike. Patterns are parsed
 * into sections that formatting replays for a value. After the number texts come the unit labels,
 * the conversion between energy units, and the notes that name what a calculation left out or aged
 * by another method. The decimals of an indicator come from the shared indicator source.
 */
#include "meImpacts/LCAFormat.h"

#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCANorms.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

// ---------------------------------------------------------------------------
// Pattern formatting of numbers
//
// LCA values, grids and reports describe their number layout with digit
// patterns ("0.##E+00", "#,0.##"); this is that pattern language: sections
// "positive;negative;zero", '0' and '#' digit placeholders, the first '.' as
// decimal point, ',' for thousands grouping, "E+"/"E-"/"e+"/"e-" exponents
// and quoted literal text. The value is first
// taken to 15 significant decimal digits (as the invariant number text
// does), then rounded half away from zero at the last place the pattern
// shows, so 1.005 shows as "1.01" rather than the "1.00" its binary value
// would give.

namespace
{

// 1234.5 is held as digits "12345" with exponent 4, and 0.05 as "5" with exponent -1. The sign
// stands apart, so rounding works on the magnitude and is symmetric around zero. When digits is
// empty the value is zero and the exponent says nothing about its size.
struct TDecimal {
    bool negative = false;
    std::string digits; // significant digits, no leading or trailing zeros; empty for zero
    int exponent = 0;   // value = 0.d1d2d3... x 10^exponent
};

void stripTrailingZeros(std::string &s)
{
    while (!s.empty() && s.back() == '0')
        s.pop_back();
}

TDecimal toDecimal(double v)
{
    TDecimal d;
    d.negative = v < 0;
    const double a = std::fabs(v);
    if (a == 0)
        return d;
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it, hence 15 significant digits.
    // This step already removes binary noise: 0.1 + 0.2 becomes the single digit "3" with exponent
    // 0.
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    // "d.ddddddddddddddde+XX", read in place: every formatted value and
    // every rounded mass of a refill passes here.
    const char *e = std::find(static_cast<const char *>(buf), static_cast<const char *>(r.ptr), 'e');
    d.digits.assign(1, buf[0]);
    d.digits.append(buf + 2, std::size_t(e - (buf + 2)));
    int e10 = 0;
    // Starts after the 'e' and its sign, because from_chars accepts no plus; the sign is applied
    // just below.
    std::from_chars(e + 2, r.ptr, e10);
    if (e[1] == '-')
        e10 = -e10;
    stripTrailingZeros(d.digits);
    // The text has one digit before its point and TDecimal has none, hence the 1: 5e-02 becomes
    // exponent -1.
    d.exponent = e10 + 1;
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundToSignificant(TDecimal &d, int keep)
{
    const int n = int(d.digits.size());
    if (keep >= n)
        return;
    // For a fixed number of decimals callers pass exponent + decimals. A negative sum means the
    // value is below a tenth of the last place, so it becomes zero. A sum of 0 can still round up:
    // 0.006 at two decimals has exponent -2, and its 6 turns into a new leading 1 with exponent
    // -1, which is 0.01.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        // Carries through nines: 9.996 at two decimals keeps "999", which turns into "000", then
        // gets a 1 in front and exponent 2. Stripping the zeros leaves "1", that is 10.
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    stripTrailingZeros(d.digits);
}

QString zeros(int n)
{
    return n > 0 ? QString(n, QLatin1Char('0')) : QString();
}

// The general float form (15 significant digits, fixed between 1E-4 and
// 1E15, else "1.5E20"), without sign, with the given decimal separator.
QString generalDigits(const TDecimal &d, QChar decimalSep)
{
    if (d.digits.empty())
        return QStringLiteral("0");
    const QString digits = QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
    const int n = int(digits.size());
    const int e = d.exponent;
    // Exponent -3 is 0.0001, and exponent 15 is a number of 15 integer digits. Inside that range
    // zeros fill the gap: digits "123" give 0.00123 with exponent -2, 1.23 with 1 and 12300 with
    // 5.
    if (e >= -3 && e <= 15) {
        QString intPart, fracPart;
        if (e <= 0) {
            intPart = QStringLiteral("0");
            fracPart = zeros(-e) + digits;
        } else if (e >= n) {
            intPart = digits + zeros(e - n);
        } else {
            intPart = digits.left(e);
            fracPart = digits.mid(e);
        }
        return fracPart.isEmpty() ? intPart : intPart + decimalSep + fracPart;
    }
    // One digit goes before the separator, so the exponent shown is e - 1: digits "15" with
    // exponent 21 read 1.5E20.
    QString s = digits.left(1);
    if (n > 1)
        s += decimalSep + digits.mid(1);
    s += QLatin1Char('E');
    if (e - 1 < 0)
        s += QLatin1Char('-');
    s += QString::number(std::abs(e - 1));
    return s;
}

QString specialText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Splits a pattern into at most three sections at ';' outside quotes.
QStringList splitSections(const QString &pattern)
{
    // Quotes stay in the sections because parsing and output each interpret them again. After two
    // splits a further ';' is ordinary text. An empty pattern still yields one empty section, so
    // there is always a first section to read.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';') && out.size() < 2) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

bool isExponentAt(const QString &s, qsizetype i)
{
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size() &&
           (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

using TSectionLayout = TFloatPattern::TSection;

// For "#,##0.0#" this finds 4 integer places of which 1 is mandatory, 2 decimal places of which 1
// is mandatory, and grouping. Mandatory integer digits count from the first '0' on and mandatory
// decimals up to the last '0', so a '#' between zeros is mandatory too.
TSectionLayout analyse(const QString &s)
{
    TSectionLayout L;
    L.text = s;
    bool afterPoint = false;
    bool seenZeroInt = false;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            L.hasPlaceholders = true;
            if (afterPoint) {
                ++L.fracPlaces;
                if (c == QLatin1Char('0'))
                    L.minFrac = L.fracPlaces;
            } else {
                ++L.intPlaces;
                if (c == QLatin1Char('0'))
                    seenZeroInt = true;
                if (seenZeroInt)
                    ++L.minInt;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                L.grouping = true;
        } else if (isExponentAt(s, i)) {
            L.scientific = true;
            // After the letter and its sign, up to four zeros set the minimum width of the
            // exponent. formatSection skips zeros by the same rule; the two have to stay in step,
            // or the width would no longer match the zeros consumed.
            i += 2;
            while (i < s.size() && s[i] == QLatin1Char('0') && L.expDigits < 4) {
                ++L.expDigits;
                ++i;
            }
            break; // the rest is literal text
        }
    }
    return L;
}

// Formats the absolute value of `value` with one section. `isZero` tells
// whether the shown value rounded to zero.
QString formatSection(const TSectionLayout &L, double value, QChar decimalSep, QChar thousandSep,
                      bool &isZero)
{
    const QString &s = L.text;
    TDecimal d = toDecimal(value);
    d.negative = false;

    QString intStr, fracStr, expStr;
    if (!L.hasPlaceholders) {
        // Without placeholders the section is only literal text, so nothing is rounded and just an
        // exact zero counts as zero.
        isZero = d.digits.empty();
    } else if (L.scientific) {
        const int intDigits = std::max(1, L.intPlaces);
        roundToSignificant(d, intDigits + L.fracPlaces);
        isZero = d.digits.empty();
        const QString digits = QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
        int exp10 = 0;
        if (isZero) {
            intStr = zeros(std::max(1, L.minInt));
        } else {
            // Computed after rounding, since a carry may have raised the exponent. 12345 under
            // "0.##E+00" keeps "123", so exp10 is 5 - 1 = 4 and the text is 1.23E+04.
            exp10 = d.exponent - intDigits;
            intStr = digits.left(intDigits);
            intStr += zeros(intDigits - int(intStr.size()));
            fracStr = digits.mid(intDigits);
        }
        fracStr += zeros(L.minFrac - int(fracStr.size()));
        expStr = exp10 < 0 ? QStringLiteral("-") : QString();
        expStr += QString::number(std::abs(exp10)).rightJustified(L.expDigits, QLatin1Char('0'));
    } else {
        if (!d.digits.empty() && d.exponent > 18) {
            // Beyond 18 integer digits the fixed form stops meaning anything.
            isZero = false;
            return generalDigits(d, decimalSep);
        }
        // Exponent plus decimal places is the number of significant digits down to the last place
        // shown: 1234.567 with two places has 4 + 2 = 6 and becomes 1234.57.
        roundToSignificant(d, d.exponent + L.fracPlaces);
        isZero = d.digits.empty();
        const QString digits = QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
        const int n = int(digits.size());
        const int e = d.exponent;
        if (!isZero) {
            if (e <= 0) {
                fracStr = zeros(-e) + digits;
            } else if (e >= n) {
                intStr = digits + zeros(e - n);
            } else {
                intStr = digits.left(e);
                fracStr = digits.mid(e);
            }
        }
        fracStr += zeros(L.minFrac - int(fracStr.size()));
        // Below 1 there is no integer digit, so the mandatory places supply the zero: one half
        // shows as 0.5 under "0.##" but as .5 under "#.##".
        if (intStr.size() < L.minInt)
            intStr = zeros(L.minInt - int(intStr.size())) + intStr;
    }

    QString out;
    const int n = int(intStr.size());
    auto emitDigit = [&](int i) {
        out += intStr[i];
        const int rem = n - 1 - i;
        if (L.grouping && !L.scientific && rem > 0 && rem % 3 == 0)
            out += thousandSep;
    };
    int intK = 0, fracK = 0;
    bool afterPoint = false;
    bool afterExp = false;
    bool pointDone = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (afterExp) {
            out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = s.indexOf(c, i + 1);
            if (end < 0) {
                out += s.mid(i + 1);
                break;
            }
            out += s.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                // The first placeholder also writes the digits that exceed the pattern's places.
                // 1234567 under "#,##0" has 7 digits for 4 places, so j starts at 3 and four
                // digits go out at once; 42 starts at j = -2 and writes nothing until the third
                // placeholder.
                const int j = n - L.intPlaces + intK;
                if (intK == 0) {
                    for (int k = 0; k <= j; ++k)
                        emitDigit(k);
                } else if (j >= 0) {
                    emitDigit(j);
                }
                ++intK;
            } else {
                if (fracK < fracStr.size())
                    out += fracStr[fracK];
                ++fracK;
            }
        } else if (c == QLatin1Char('.')) {
            if (!pointDone) {
                pointDone = true;
                afterPoint = true;
                // A pattern such as ".##" has no integer placeholder to write the digits before
                // the separator, so they go out here.
                if (L.intPlaces == 0)
                    out += intStr;
                if (!fracStr.isEmpty())
                    out += decimalSep;
            }
        } else if (c == QLatin1Char(',')) {
            // grouping flag only
        } else if (L.scientific && isExponentAt(s, i)) {
            out += c;
            // A plus appears only when the pattern asks for it with "E+"; a minus is already part
            // of expStr and shows with "E-" too.
            if (s[i + 1] == QLatin1Char('+') && !expStr.startsWith(QLatin1Char('-')))
                out += QLatin1Char('+');
            out += expStr;
            i += 2;
            int skipped = 0;
            while (i < s.size() && s[i] == QLatin1Char('0') && skipped < 4) {
                ++i;
                ++skipped;
            }
            --i;
            afterExp = true;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Parsing happens once here and Format only reads the sections, so one object can serve many
// values, whereas FormatFloatPattern parses anew on each call.
TFloatPattern::TFloatPattern(const QString &pattern)
{
    for (const QString &section : splitSections(pattern))
        FSections.push_back(analyse(section));
}

QString FormatFloatPattern(const QString &pattern, double value, QChar decimalSeparator,
                           QChar thousandSeparator)
{
    return TFloatPattern(pattern).Format(value, decimalSeparator, thousandSeparator);
}

// The sign of the raw value picks the section, but the rounded value decides on the zero section:
// -0.001 under "0.##;(0.##);-" first goes through the second section, rounds to nothing and ends
// as the text of the third. The second section gets no automatic minus, since its own text has to
// mark the sign; when it is empty, the first is used with a minus in front.
QString TFloatPattern::Format(double value, QChar decimalSeparator, QChar thousandSeparator) const
{
    if (!std::isfinite(value))
        return specialText(value);
    const std::vector<TSection> &sections = FSections;
    const bool negative = value < 0;
    std::size_t index = 0;
    if (negative && sections.size() > 1 && !sections[1].text.isEmpty())
        index = 1;
    if (sections[index].text.isEmpty()) {
        // No pattern at all: the general float form.
        const TDecimal d = toDecimal(value);
        const QString text = generalDigits(d, decimalSeparator);
        return d.negative && !d.digits.empty() ? QLatin1Char('-') + text : text;
    }
    bool isZero = false;
    QString text = formatSection(sections[index], value, decimalSeparator, thousandSeparator, isZero);
    if (isZero && sections.size() > 2 && !sections[2].text.isEmpty())
        return formatSection(sections[2], 0.0, decimalSeparator, thousandSeparator, isZero);
    // A negative value that rounds to zero shows no sign.
    if (negative && index == 0 && !isZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

// ---------------------------------------------------------------------------
// Indicator values

namespace
{

// The clamp keeps the decimals between 0 and 15: they serve as repeat count for '#', and the fixed
// buffer in TIndicatorValueFormat::Text counts on that limit.
int indicatorDigits(TIndPos position)
{
    if (const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(position))
        return std::clamp(ind->digits, 0, 15);
    return LCADefaultIndicatorDigits;
}

} // namespace

int IndicatorDigits(TIndPos position)
{
    return indicatorDigits(position);
}

QString IndicatorReportFormat(TIndPos position)
{
    const int digits = indicatorDigits(position);
    return digits > 0 ? QStringLiteral("#,##0.") + QString(digits, QLatin1Char('#'))
                      : QStringLiteral("#,##0");
}

namespace
{

QChar localeDecimal(const QLocale &locale)
{
    const QString s = locale.decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.front();
}

} // namespace

namespace
{

// The decimals of the scientific form: an indicator shown without decimals
// still keeps two in its mantissa, so that a million is not read as two.
int ScientificDecimals(int digits)
{
    // With 0 decimals, 2340000 thus reads 2.34E+06, while an indicator with 4 decimals keeps its
    // 4.
    return std::max(digits, 2);
}

QString IndicatorHashes(TIndPos position)
{
    return QString(indicatorDigits(position), QLatin1Char('#'));
}

QString ScientificPattern(int digits)
{
    return QStringLiteral("0.") + QString(ScientificDecimals(digits), QLatin1Char('#')) +
           QStringLiteral("E+00");
}

} // namespace

// Digits, separator and patterns are looked up once, for use over many values, so an object does
// not follow a later change of the indicator or the locale. The power and the scientific pattern
// read FDigits, and members are initialised in the order the class declares them, so FDigits has
// to be declared ahead of FSmallest and FScientific.
TIndicatorValueFormat::TIndicatorValueFormat(TIndPos position, bool dot, const QLocale &locale)
    : FDecimal(dot ? QLatin1Char('.') : localeDecimal(locale)), FDigits(indicatorDigits(position)),
      FSmallest(std::pow(10.0, -FDigits)), FFixed(QStringLiteral("#,0.") + IndicatorHashes(position)),
      FScientific(ScientificPattern(FDigits))
{
}

QString TIndicatorValueFormat::Text(double value) const
{
    // The choice and the separators of FormatIndicatorValue.
    const bool scientific = (value > 0 && value < FSmallest) || !(value <= 999999);
    // The tables of the result pages format thousands of values on every
    // refill: finite values are written straight from their digits into
    // one buffer, as the patterns write them (at most 15 digits, 18 places
    // before the separator, an exponent of three).
    char16_t buf[64];
    int len = 0;
    auto put = [&buf, &len](char16_t c) { buf[len++] = c; };
    auto putDigits = [&put](const std::string &digits, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            put(char16_t(digits[i]));
    };
    if (scientific && std::isfinite(value)) {
        // "0.##…E+00": one integer digit, the others after the separator,
        // an exponent of at least two digits.
        TDecimal d = toDecimal(value);
        // 999999.5 with two decimals keeps three digits; the carry leaves "1" with exponent 7, so
        // the text is 1E+06 without a separator.
        roundToSignificant(d, 1 + ScientificDecimals(FDigits));
        if (!d.digits.empty()) {
            const int exp10 = d.exponent - 1;
            if (d.negative)
                put(u'-');
            putDigits(d.digits, 0, 1);
            if (d.digits.size() > 1) {
                put(FDecimal.unicode());
                putDigits(d.digits, 1, d.digits.size());
            }
            put(u'E');
            put(exp10 < 0 ? u'-' : u'+');
            char e[8];
            const char *end = std::to_chars(e, e + sizeof e, std::abs(exp10)).ptr;
            // to_chars writes no leading zero, so a one-digit exponent is padded to the two places
            // of the pattern.
            if (end - e < 2)
                put(u'0');
            for (const char *c = e; c < end; ++c)
                put(char16_t(*c));
            return QString(reinterpret_cast<const QChar *>(buf), len);
        }
    }
    if (!scientific && std::isfinite(value)) {
        // "#,0.##…" without its (NUL) separators.
        TDecimal d = toDecimal(value);
        if (d.digits.empty() || d.exponent <= 18) {
            roundToSignificant(d, d.exponent + FDigits);
            // A negative value that rounds away loses its sign here: -0.001 at two decimals reads
            // 0.
            if (d.digits.empty())
                return QStringLiteral("0");
            const int n = int(d.digits.size());
            const int e = d.exponent;
            if (d.negative)
                put(u'-');
            if (e <= 0) {
                put(u'0');
                put(FDecimal.unicode());
                for (int i = 0; i < -e; ++i)
                    put(u'0');
                putDigits(d.digits, 0, std::size_t(n));
            } else if (e >= n) {
                putDigits(d.digits, 0, std::size_t(n));
                for (int i = n; i < e; ++i)
                    put(u'0');
            } else {
                putDigits(d.digits, 0, std::size_t(e));
                put(FDecimal.unicode());
                putDigits(d.digits, std::size_t(e), std::size_t(n));
            }
            return QString(reinterpret_cast<const QChar *>(buf), len);
        }
    }
    // Left for the pattern path are infinities, NaN and numbers of more than 18 integer digits.
    const TFloatPattern &pattern = scientific ? FScientific : FFixed;
    return StripNulChars(pattern.Format(value, FDecimal, QChar(0)));
}

// Gives the same text as TIndicatorValueFormat but looks everything up for a single value. The
// limits and the choice of pattern are written out in both places, so a change to one belongs in
// the other as well.
void FormatIndicatorValue(TIndPos position, bool dot, QString &text, double value, const QLocale &locale)
{
    const QChar decimal = dot ? QLatin1Char('.') : localeDecimal(locale);
    const int d = indicatorDigits(position);
    const QString hashes(d, QLatin1Char('#'));
    const double smallest = std::pow(10.0, -d);
    QString pattern;
    if ((value > 0 && value < smallest) || !(value <= 999999))
        pattern = ScientificPattern(d);
    else
        pattern = QStringLiteral("#,0.") + hashes;
    // The groups are separated by NUL and the NULs removed, so no thousands
    // separator remains whatever the locale uses.
    text = StripNulChars(FormatFloatPattern(pattern, value, decimal, QChar(0)));
}

void FormatIndicatorValue(TIndPos position, bool dot, QString &text, double value)
{
    FormatIndicatorValue(position, dot, text, value, QLocale());
}

void FormatIndicatorValueDot(TIndPos position, QString &text, double value)
{
    FormatIndicatorValue(position, true, text, value);
}

void FormatImpact(const TLCAImpacts &impacts, TIndPos position, bool dot, QString &text, double divisor,
                  const QLocale &locale)
{
    // Dividing by zero would give an infinity or NaN; the dash says instead that there is no value
    // per unit.
    if (divisor == 0) {
        text = QStringLiteral("-");
        return;
    }
    FormatIndicatorValue(position, dot, text, impacts[position] / divisor, locale);
}

void FormatImpact(const TLCAImpacts &impacts, TIndPos position, bool dot, QString &text, double divisor)
{
    FormatImpact(impacts, position, dot, text, divisor, QLocale());
}

void FormatImpactDot(const TLCAImpacts &impacts, TIndPos position, QString &text, double divisor)
{
    FormatImpact(impacts, position, true, text, divisor);
}

QString StripNulChars(const QString &text)
{
    QString out = text;
    out.remove(QChar(0));
    return out;
}

void FormatFloatLCA(const QString &pattern, QString &text, double value)
{
    // 1234.5 under "#,##0.0" shows as 1,234.5 for language 2 and as 1'234.5 for the others; the
    // decimal point does not follow the locale.
    const QChar thousands = LCATranslator().language() == 2 ? QLatin1Char(',') : QLatin1Char('\'');
    text = FormatFloatPattern(pattern, value, QLatin1Char('.'), thousands);
}

double RoundToDigits(int n, double value)
{
    if (!std::isfinite(value))
        return value;
    // What the text of the pattern "0.##…" (n '#') shows, read back, taken
    // from its digits without writing the text: every layer's mass is
    // rounded here on every refill of the tables. Beyond 18 integer digits
    // that text is the general form, which does not round.
    TDecimal d = toDecimal(value);
    // A negative n counts as 0. For 2.675 and n = 2 the digits "2675" with exponent 1 are cut to
    // three and become "268".
    if (!d.digits.empty() && d.exponent <= 18)
        roundToSignificant(d, d.exponent + std::max(0, n));
    if (d.digits.empty())
        return 0; // the text "0", whatever the sign
    char buf[64];
    char *end = std::copy(d.digits.cbegin(), d.digits.cend(), buf);
    *end++ = 'e';
    // The digits are read back as a whole number, so the exponent drops by their count: "268" with
    // exponent 1 is parsed from 268e-2 and gives the double nearest to 2.68.
    end = std::to_chars(end, buf + sizeof buf, d.exponent - int(d.digits.size())).ptr;
    double rounded = 0;
    // Taking the very largest doubles to 15 digits can round them past the range; such a value is
    // returned as it came.
    if (std::from_chars(buf, end, rounded).ec != std::errc())
        return value;
    return d.negative ? -rounded : rounded;
}

void FloatToStrRounded(int n, bool dot, QString &text, double value, const QLocale &locale)
{
    const double v = RoundToDigits(n, value);
    if (!std::isfinite(v)) {
        text = specialText(v);
        return;
    }
    // The rounded digits are written in the general form, so decimals are not padded: 2.5 at two
    // decimals stays 2.5, and 0.00002 at five reads 2E-5.
    const TDecimal d = toDecimal(v);
    text = generalDigits(d, dot ? QLatin1Char('.') : localeDecimal(locale));
    if (d.negative && !d.digits.empty())
        text.prepend(QLatin1Char('-'));
}

void FloatToStrRounded(int n, bool dot, QString &text, double value)
{
    FloatToStrRounded(n, dot, text, value, QLocale());
}

void FloatToStrRoundedDot(int n, QString &text, double value)
{
    FloatToStrRounded(n, true, text, value);
}

// ---------------------------------------------------------------------------
// Unit labels

void GetRefUnitLabel(TLCARef ref, int language, QString &text)
{
    if (language < 0 || language > 3)
        return;
    // French, German, English, Italian.
    auto pick = [&](const char16_t *fr, const char16_t *de, const char16_t *en, const char16_t *it) {
        const char16_t *all[] = {fr, de, en, it};
        text = QString::fromUtf16(all[language]);
    };
    auto same = [&](const char16_t *t) { text = QString::fromUtf16(t); };
    switch (ref) {
    case TLCARef::kg:
        same(u"kg");
        break;
    case TLCARef::m2:
        same(u"m\u00B2");
        break;
    case TLCARef::m3:
        same(u"m\u00B3");
        break;
    case TLCARef::mj:
        same(u"MJ");
        break;
    case TLCARef::kwh:
        same(u"kWh");
        break;
    case TLCARef::tkm:
        same(u"tkm");
        break;
    case TLCARef::pkm:
        same(u"pkm");
        break;
    case TLCARef::m2sre:
        pick(u"m\u00B2SRE", u"m\u00B2EBF", u"m\u00B2HFA", u"m\u00B2SRE");
        break;
    case TLCARef::m2col:
        pick(u"m\u00B2Capt", u"m\u00B2Kapt", u"m\u00B2Capt", u"m\u00B2Capt");
        break;
    case TLCARef::kwp:
        same(u"kWp");
        break;
    case TLCARef::m2y:
        pick(u"m\u00B2an", u"m\u00B2jahr", u"m\u00B2y", u"m\u00B2a");
        break;
    case TLCARef::kw:
        same(u"W/m\u00B2");
        break;
    case TLCARef::stk:
        pick(u"pce", u"stk", u"pce", u"pce");
        break;
    case TLCARef::m:
        same(u"m");
        break;
    // These units set no label: text keeps what it held before the call, as it does for a language
    // outside 0 to 3.
    case TLCARef::kgkm:
    case TLCARef::a:
    case TLCARef::km:
        break;
    }
}

// ---------------------------------------------------------------------------
// Energy units

namespace
{

bool isPerM2(TLCAEnergyUnity u)
{
    return u == TLCAEnergyUnity::enMJ_ym2 || u == TLCAEnergyUnity::enKwh_ym2;
}

bool isKwh(TLCAEnergyUnity u)
{
    return u == TLCAEnergyUnity::enKwh_y || u == TLCAEnergyUnity::enKwh_ym2;
}

// x in `from` expressed in `to`; the caller guarantees a non-zero area.
double convertEnergy(double x, TLCAEnergyUnity from, TLCAEnergyUnity to, double area)
{
    // The energy unit and the relation to the area are converted one after the other: 100 kWh per
    // m² into MJ with an area of 150 is 100 x 3.6 x 150 = 54000.
    if (isKwh(from) && !isKwh(to))
        x *= 3.6;
    else if (!isKwh(from) && isKwh(to))
        x /= 3.6;
    if (isPerM2(from) && !isPerM2(to))
        x *= area;
    else if (!isPerM2(from) && isPerM2(to))
        x /= area;
    return x;
}

} // namespace

double GetEnergyInUnit(const TLCAEnergy &energy, TLCAEnergyUnity targetUnit, double area)
{
    // convertEnergy may divide by the area, so an area of 0 ends the sum before it starts, even
    // for units that need no area.
    if (area == 0)
        return 0;
    double sum = 0;
    for (const TLCAEnergyVector &v : energy.vectors) {
        // The vector's share of the consumption is divided by its efficiency: a cover of 0.6 on
        // 10000 at efficiency 0.8 gives 7500. An efficiency that is not above 0 contributes
        // nothing instead of being divided by.
        const double delivered =
            v.input.efficiency > 0 ? v.input.cover * energy.consumption / v.input.efficiency : 0.0;
        sum += convertEnergy(delivered, energy.unity, targetUnit, area);
    }
    return sum;
}

double GetVectorEnergyFactor(TLCAEnergyUnity unit, TLCARef vectorRef, int years, double area, double cover,
                             double efficiency, double consumption)
{
    // The product is the energy over all years: 20 kWh per m² with cover 0.5, 60 years and an area
    // of 100 is 60000 for a vector counted in kWh, or 216000 for one in MJ. Divided by an
    // efficiency of 0.8 these become 75000 and 270000.
    const double c = cover, q = consumption, n = years, a = area;
    double f = 0;
    const bool sameKind =
        (vectorRef == TLCARef::mj && !isKwh(unit)) || (vectorRef == TLCARef::kwh && isKwh(unit));
    if (sameKind) {
        f = isPerM2(unit) ? c * q * n * a : c * q * n;
    } else {
        switch (unit) {
        case TLCAEnergyUnity::enMJ_y:
            f = c * q / 3.6 * n;
            break;
        case TLCAEnergyUnity::enKwh_y:
            f = 3.6 * q * c * n;
            break;
        case TLCAEnergyUnity::enMJ_ym2:
            f = c * q / 3.6 * n * a;
            break;
        case TLCAEnergyUnity::enKwh_ym2:
            f = 3.6 * q * c * n * a;
            break;
        }
    }
    return efficiency > 0 ? f / efficiency : 0.0;
}

// ---------------------------------------------------------------------------
// Norm names and abbreviations

void GetNormDisplayName(TLCANorm norm, QString &text)
{
    // The text key ends in the norm's ordinal, so reordering TLCANorm would pair the norms with
    // each other's names.
    text = LCATranslator().translate(QStringLiteral("LCACalcNorm_") + QString::number(Ord(norm)), QString());
}

void SetImpactByAbr(TLCAImpacts &impacts, const QString &abbreviation, double value)
{
    const ILCAIndicatorSource &src = LCAIndicatorSource();
    // The first indicator with the abbreviation takes the value. A position may have no indicator,
    // hence the null test, and an unknown abbreviation changes nothing.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *ind = src.indicatorAtPos(p);
        if (ind && ind->abr.compare(abbreviation, Qt::CaseInsensitive) == 0) {
            impacts[p] = value;
            return;
        }
    }
}

// Reasons whose text names something break out of the switch and get notComputedDetail in place of
// %s at the end; the others return at once. Translations therefore have to keep the %s, or the
// name is lost.
QString LCANotComputedMark(const TLCAElementInput &in, const TLCATextLookup &translate)
{
    if (!in.noImpactData)
        return QString();
    QString text;
    switch (in.notComputed) {
    case TLCANotComputed::lncNoData:
        return translate(QStringLiteral("LCAElemNotComputed"),
                         QStringLiteral("non calculé (pas de données LCA)"));
    case TLCANotComputed::lncMissingEntry:
        text = translate(QStringLiteral("LCAElemEntryNotFound"),
                         QStringLiteral("non calculé (construction ou produit introuvable, entrée de "
                                        "bibliothèque %s)"));
        break;
    case TLCANotComputed::lncNoEntry:
        return translate(QStringLiteral("LCAElemNoConstruction"),
                         QStringLiteral("non calculé (aucune construction choisie)"));
    case TLCANotComputed::lncOtherKind:
        text = translate(QStringLiteral("LCAElemOtherKind"),
                         QStringLiteral("non calculé (ni construction ni produit : %s)"));
        break;
    case TLCANotComputed::lncProductUnfinished:
        return translate(QStringLiteral("LCAElemProductUnfinished"),
                         QStringLiteral("non calculé (produit du fabricant incomplet)"));
    case TLCANotComputed::lncNoArea:
        return translate(QStringLiteral("LCAElemNoArea"), QStringLiteral("non calculé (surface nulle)"));
    case TLCANotComputed::lncNoGlazing:
        return translate(QStringLiteral("LCAElemNoGlazing"),
                         QStringLiteral("non calculé (aucun vitrage choisi)"));
    case TLCANotComputed::lncUnknownDataset: {
        // Which part's dataset: its id alone says nothing to the user.
        static const std::array<std::pair<const char *, const char *>, EnumCount<TLCANotComputedPart>()>
            marks = {{{"LCAElemUnknownDataset", "non calculé (matériau à donnée LCA inconnue : %s)"},
                      {"LCAElemUnknownWindowFrame", "non calculé (cadre de la fenêtre inconnu : %s)"},
                      {"LCAElemUnknownWindowGlazing", "non calculé (vitrage LCA de la fenêtre inconnu : %s)"},
                      {"LCAElemUnknownWindowShutter", "non calculé (store de la fenêtre inconnu : %s)"}}};
        // The row is found by the ordinal of the part, so the rows have to follow the order of
        // TLCANotComputedPart; the array size is tied to the enum's count but does not ensure that
        // order.
        const auto &[ident, french] = marks[std::size_t(Ord(in.notComputedPart))];
        text = translate(QLatin1String(ident), QString::fromUtf8(french));
        break;
    }
    case TLCANotComputed::lncNoLCALink:
        text = translate(QStringLiteral("LCAElemNoLCALink"),
                         QStringLiteral("non calculé (matériau sans lien LCA : %s)"));
        break;
    case TLCANotComputed::lncNoLifespan:
        text = translate(QStringLiteral("LCAElemNoLifespan"),
                         QStringLiteral("non calculé (sans durée de vie : %s)"));
        break;
    case TLCANotComputed::lncZeroConductivity:
        text = translate(QStringLiteral("LCAElemZeroConductivity"),
                         QStringLiteral("non calculé (matériau de conductivité 0 : %s)"));
        break;
    case TLCANotComputed::lncMissingMaterial:
        text = translate(QStringLiteral("LCAElemMaterialNotFound"),
                         QStringLiteral("non calculé (matériau introuvable : %s)"));
        break;
    case TLCANotComputed::lncNoLayer:
        // A section is numbered beside others that have layers.
        if (in.notComputedDetail.isEmpty())
            return translate(QStringLiteral("LCAElemNoLayer"),
                             QStringLiteral("non calculé (construction sans couche)"));
        text = translate(QStringLiteral("LCAElemSectionNoLayer"),
                         QStringLiteral("non calculé (section %s de la construction sans couche)"));
        break;
    // These two reasons leave text empty, so LCAListedName shows the plain name although the
    // element is flagged.
    case TLCANotComputed::lncNoSituation:
    case TLCANotComputed::lncNoUValueLayer:
        break;
    }
    return text.replace(QLatin1String("%s"), in.notComputedDetail);
}

QString LCAListedName(const TLCAElementInput &in, const TLCATextLookup &translate)
{
    const QString mark = LCANotComputedMark(in, translate);
    return mark.isEmpty() ? in.name : in.name + QStringLiteral(" – ") + mark;
}

QString LCANotComputedNote(const TLCABuilding &building, const TLCATextLookup &translate)
{
    // Names come from two sources, the flagged elements and then the building's own list of parts.
    // Nothing is merged: two elements that share a name are both listed.
    QStringList names;
    for (const TLCAElement &element : building.elements)
        if (element.input.noImpactData)
            names << element.input.name;
    names << building.notComputedParts;
    if (names.isEmpty())
        return QString();
    return translate(QStringLiteral("TotalWithoutNotComputed"),
                     QStringLiteral("Sans les éléments non calculés : %s"))
        .replace(QLatin1String("%s"), names.join(QStringLiteral(", ")));
}

QString LCALayersLifespanNote(const TLCAElement &element, const TLCATextLookup &translate)
{
    QStringList names;
    // Only renovated layers whose info carries the flag are named, and a name found in several
    // sections appears once. The flag is read, not worked out here, so it has to be set before
    // this is called.
    for (const TLCASection &section : element.sections)
        for (const TLCAMaterial &layer : section.materials)
            if (layer.input.renovated && layer.info.otherMethodLifespan && !names.contains(layer.input.name))
                names << layer.input.name;
    if (names.isEmpty())
        return QString();
    return translate(QStringLiteral("LayersLifespanOldMethod"),
                     QStringLiteral("Sans code eCCC-Bât, ces couches ont la durée de vie de l'ancienne "
                                    "méthode : %s"))
        .replace(QLatin1String("%s"), names.join(QStringLiteral(", ")));
}

QString LCAWindowLifespanNote(TLCANorm norm, const TLCACalcOptions &options, const TLCATextLookup &translate)
{
    // Both conditions must hold: the eCCC mode is chosen, and the norm's phase bits include
    // replacement, the phase the window lifespans in this note matter for.
    if (options.lifespanMode != TLCALifespanMode::lcaLifespanModeEccc ||
        (LCANormPhases[norm] & LCAPhaseReplacement) == 0)
        return QString();
    return translate(QStringLiteral("WindowLifespansOldMethod"),
                     QStringLiteral("Fenêtres : leur cadre, leur vitrage et leur store n'ont pas de code "
                                    "eCCC-Bât, ils ont les durées de vie de l'ancienne méthode."));
}
