/*
 * Turns numbers into text and back in a form that does not depend on the locale, compares and
 * rounds floating-point values, and trims, cuts, splits, escapes and encodes strings. Number
 * output runs from decompose, which yields decimal digits, into fixed or exponent layout; number
 * input goes through parseInvariant, which the throwing, testing and defaulting readers share. The
 * cutting functions consume the front or the end of the caller's string, so repeated calls walk
 * through it. Trimming, cutting and escaping rest on shared character sets. State kept between
 * calls is constant: those sets and a "C" locale, built on first use.
 */
#include "common/StrUtils.h"

#include "common/LanguageLocale.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

// ---------------------------------------------------------------------------
// Character sets

TCharSet::TCharSet(const char *latin1Members)
{
    // A null pointer gives an empty set. The list ends at its first NUL, so NUL itself cannot
    // become a member this way.
    if (!latin1Members)
        return;
    // The cast keeps bytes above 127 from becoming negative positions where char is signed.
    for (const char *p = latin1Members; *p; ++p)
        m_bits.set(static_cast<unsigned char>(*p));
}

// Characters from U+0100 up have no place in the set and are dropped silently.
TCharSet TCharSet::fromString(const QString &text)
{
    TCharSet set;
    for (QChar c : text)
        if (c.unicode() < 256)
            set.m_bits.set(c.unicode());
    return set;
}

TCharSet TCharSet::range(unsigned char from, unsigned char to)
{
    return TCharSet().addRange(from, to);
}

// Both ends belong to the range, and from > to adds nothing. The counter is wider than unsigned
// char, so a range ending at 255 still terminates. Returning *this lets ranges be chained.
TCharSet &TCharSet::addRange(unsigned char from, unsigned char to)
{
    for (unsigned c = from; c <= to; ++c)
        m_bits.set(c);
    return *this;
}

TCharSet TCharSet::operator+(const TCharSet &other) const
{
    TCharSet set(*this);
    set.m_bits |= other.m_bits;
    return set;
}

// Tab and space only. Line breaks belong to csWhite, so TrimBlanks leaves them in place while
// TrimWhite removes them.
const TCharSet &csBlanks()
{
    static const TCharSet s("\t ");
    return s;
}

const TCharSet &csWhite()
{
    static const TCharSet s("\t\n\r ");
    return s;
}

const TCharSet &csQuotes()
{
    static const TCharSet s("\"'");
    return s;
}

const TCharSet &csIdentStart()
{
    static const TCharSet s = TCharSet::range('A', 'Z').addRange('a', 'z').add('_');
    return s;
}

const TCharSet &csIdentRest()
{
    static const TCharSet s = csIdentStart() + TCharSet::range('0', '9');
    return s;
}

const TCharSet &csHexDigits()
{
    static const TCharSet s = TCharSet::range('0', '9').addRange('A', 'F').addRange('a', 'f');
    return s;
}

const TCharSet &csOctDigits()
{
    static const TCharSet s = TCharSet::range('0', '7');
    return s;
}

const TCharSet &csURLPlain()
{
    // '%' lies inside '#'..')' but must always be encoded, or an encoded text
    // could not be told from a plain one.
    static const TCharSet s = TCharSet(" !;=")
                                  .addRange('#', '$')
                                  .addRange('&', ')')
                                  .addRange('+', '.')
                                  .addRange('0', '9')
                                  .addRange('@', '[')
                                  .addRange(']', '_')
                                  .addRange('a', 'z');
    // Characters in the gaps between the ranges, such as '*', '/', ':' and '\', get encoded by
    // URLEncode: '/' becomes "%2F". A space is a member and stays a space.
    return s;
}

// ---------------------------------------------------------------------------
// Invariant numbers

namespace
{

// Digits d1..dn (no trailing zeros) and exponent e of a finite non-zero value
// rounded to 15 significant digits, so that the value is 0.d1..dn x 10^e.
struct DecimalDigits {
    // Example: 123.45 is held as digits "12345", count 5 and exponent 3, meaning 0.12345 x 10^3.
    bool negative = false;
    char digits[20] = {};
    int count = 0;
    int exponent = 0;
};

// Needs a finite non-zero value; both callers let specialFloatText take out the others first. For
// 123.45 the buffer holds "1.23450000000000e+02": the 15 digits are collected, the exponent 2 is
// read, the trailing zeros go, and the result is "12345" with exponent 3.
DecimalDigits decompose(double value)
{
    // The long double conversion is exact, and "%.14Le" rounds the exact
    // binary value to 15 significant digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", static_cast<long double>(value));
    DecimalDigits d;
    const char *p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    // The decimal point follows the C library's locale; only the digits and
    // the exponent matter here.
    while (*p && *p != 'e' && *p != 'E') {
        // The limit leaves the last element of the zero-filled array untouched, so the digits stay
        // NUL-terminated.
        if (*p >= '0' && *p <= '9' && d.count < 19)
            d.digits[d.count++] = *p;
        ++p;
    }
    const int exp10 = (*p) ? std::atoi(p + 1) : 0;
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    // printf puts one digit before the point, while this form has none there, so the exponent is
    // one higher.
    d.exponent = exp10 + 1;
    return d;
}

// The text of NaN, the infinities and zero, which have no digits; empty
// for any other value.
QString specialFloatText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero also compares equal to 0, so a value rounded to -0.0 is shown as "0" without a
    // sign.
    if (value == 0)
        return QStringLiteral("0");
    return QString();
}

// The digits in fixed notation with '.': 0.00d1..dn, d1..dn00 or d1..dk.dk+1..dn.
QByteArray fixedDigitsText(const DecimalDigits &d)
{
    // Three layouts by example: digits "5" with e = -2 give "0.005"; "12" with e = 5 gives
    // "12000"; "1234" with e = 2 gives "12.34". When n equals e, neither zeros nor a point are
    // added.
    const int n = d.count;
    const int e = d.exponent;
    QByteArray out;
    if (d.negative)
        out += '-';
    if (e <= 0) {
        out += "0.";
        out += QByteArray(-e, '0');
        out += QByteArray(d.digits, n);
    } else {
        out += QByteArray(d.digits, std::min(n, e));
        if (n < e)
            out += QByteArray(e - n, '0');
        if (n > e)
            out += '.' + QByteArray(d.digits + e, n - e);
    }
    return out;
}

// The general number format: fixed for -3 <= e <= 15, else d1[.d2..]E[-]k.
// Built with '.'; a locale's separator replaces the '.' afterwards.
QString generalFloatText(double value, QStringView decimalSeparator)
{
    // NaN, infinity and zero must leave here, since decompose finds no usable digits or exponent
    // for them.
    if (const QString special = specialFloatText(value); !special.isEmpty())
        return special;

    const DecimalDigits d = decompose(value);
    const int e = d.exponent;
    QByteArray text;
    // The limits by example: 0.0001 has e = -3 and stays fixed, 0.00001 has e = -4 and becomes
    // "1E-5"; 123456789012345 has e = 15 and stays fixed, 1e15 has e = 16 and becomes "1E15".
    if (e >= -3 && e <= 15) {
        text = fixedDigitsText(d);
    } else {
        if (d.negative)
            text += '-';
        text += d.digits[0];
        if (d.count > 1)
            text += '.' + QByteArray(d.digits + 1, d.count - 1);
        // Goes back to one digit before the point, undoing the shift made in decompose. Positive
        // exponents get no '+'.
        text += 'E' + QByteArray::number(e - 1);
    }
    QString out = QString::fromLatin1(text);
    if (decimalSeparator != u".")
        out.replace(QLatin1Char('.'), decimalSeparator.toString());
    return out;
}

// Created once and kept for the life of the program. It gives strtod_l a '.' as decimal point
// whatever locale the process has set.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Checks the invariant number syntax and converts. False on anything else,
// including a value beyond the range of double.
bool parseInvariant(const QString &text, double &result)
{
    // The syntax is scanned by hand first, because the library converters stop at the first odd
    // character and also accept words such as "inf". On failure result is left untouched, which
    // callers such as StrToFloatArray pass on to their own targets.
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only spaces are skipped around the number. A tab or a line break makes the text invalid
    // unless the caller has trimmed it.
    while (i < n && s[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // fail.
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isAsciiDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    const qsizetype end = i;
    while (i < n && s[i] == u' ')
        ++i;
    // Anything left over rejects the whole text, so "1 2" and "3mm" are not read as 1 and 3.
    if (i != n)
        return false;

    // Everything in start..end is ASCII now.
    const qsizetype len = end - start;
    char small[128];
    std::string large;
    char *buf = small;
    // The comparison is >= because the terminating NUL needs a place as well: up to 127 characters
    // fit in the small buffer, longer texts use the string.
    if (len >= qsizetype(sizeof small)) {
        large.resize(len + 1);
        buf = large.data();
    }
    for (qsizetype k = 0; k < len; ++k)
        buf[k] = char(s[start + k]);
    buf[len] = '\0';

    const char *first = buf;
    // std::from_chars does not accept a leading '+', though the syntax above does. strtod_l below
    // takes it, so it gets buf and not first.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, buf + len, value, std::chars_format::general);
    if (ec == std::errc() && ptr == buf + len) {
        result = value;
        return true;
    }
    // from_chars leaves value unset when out of range and does not tell overflow from underflow.
    // The second conversion does: "1e-400" is accepted as 0, "1e400" comes back infinite and is
    // refused.
    if (ec != std::errc::result_out_of_range)
        return false;
    // Out of range: an underflow reads as the nearest value (0 or a denormal);
    // an overflow is not a number we can hold.
    const double slow = strtod_l(buf, nullptr, cLocale());
    if (std::isinf(slow))
        return false;
    result = slow;
    return true;
}

} // namespace

TFormatSettings GetInvFormatSettings()
{
    TFormatSettings fs;
    fs.Locale = QLocale();
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ListSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QLatin1Char('\'');
    return fs;
}

// Rounds to 15 significant digits, so 0.1 + 0.2 is written "0.3"; the last bits of a double may
// not survive a round trip through this text.
QString FloatToStrInv(double value)
{
    return generalFloatText(value, u".");
}

// Never uses an exponent, so very large or small values give long texts: 1e20 is a 1 followed by
// 20 zeros.
QString FloatToFixedStrInv(double value)
{
    if (const QString special = specialFloatText(value); !special.isEmpty())
        return special;
    return QString::fromLatin1(fixedDigitsText(decompose(value)));
}

double StrToFloatInv(const QString &text)
{
    double value = 0;
    if (!parseInvariant(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// Value keeps its old content when the result is false.
bool TryStrToFloatInv(const QString &text, double &value)
{
    return parseInvariant(text, value);
}

double StrToFloatDefInv(const QString &text, double defaultValue)
{
    double value = defaultValue;
    return parseInvariant(text, value) ? value : defaultValue;
}

// ---------------------------------------------------------------------------
// Comparisons

bool FloatEqual(double A, double B, double Eps)
{
    // The comparison is strict, so with Eps = 0 even identical values are not equal. NaN equals
    // nothing, and two equal infinities differ too, because their difference is NaN.
    return std::fabs(A - B) < Eps;
}

bool FloatGreater(double A, double B, double Eps)
{
    return A - B > Eps;
}

bool FloatLess(double A, double B, double Eps)
{
    return B - A > Eps;
}

bool FloatLessOrEqual(double A, double B, double Eps)
{
    return B - A > Eps || std::fabs(A - B) < Eps;
}

double FloatSnapToZero(double X, double Eps)
{
    return std::fabs(X) < Eps ? 0.0 : X;
}

// The test is on the size of Den alone, so a small but valid denominator below Eps also gives
// Default.
double SafeDivide(double Num, double Den, double Default, double Eps)
{
    return std::fabs(Den) < Eps ? Default : Num / Den;
}

bool SameFloatArray(std::span<const double> A, std::span<const double> B, int First, int Last, double Eps)
{
    // -1 stands for a limit that was not given: First then starts at 0, and Last is taken from the
    // size of A.
    if (First == -1)
        First = 0;
    const bool explicitLast = Last != -1;
    if (!explicitLast)
        Last = int(A.size()) - 1;
    // Equal sizes are demanded only when the caller named Last. Without it the end comes from A,
    // and a longer B is compared over the length of A.
    if (explicitLast && A.size() != B.size())
        return false;
    // An empty range counts as different here, so two empty arrays give false. EqualFloatArrays
    // answers true for an empty range.
    if (First < 0 || First > Last)
        return false;
    if (Last >= qsizetype(A.size()) || Last >= qsizetype(B.size()))
        return false;
    for (int i = First; i <= Last; ++i)
        if (!FloatEqual(A[i], B[i], Eps))
            return false;
    return true;
}

bool EqualFloatArrays(std::span<const double> A, std::span<const double> B, int First, int Last)
{
    if (First > Last)
        return true;
    // Callers keep the range inside both arrays; a range outside is a
    // mismatch rather than a read past the end.
    if (First < 0 || Last >= qsizetype(A.size()) || Last >= qsizetype(B.size()))
        return false;
    // An exact comparison without tolerance. Written as a negated ==, it makes a NaN in either
    // array a mismatch.
    for (int i = First; i <= Last; ++i)
        if (!(A[i] == B[i]))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Rounding and display

double RoundDigits(double Value, double Digits)
{
    // Extended precision keeps the scaled value as close as the stored
    // numbers had it. For negative Digits, dividing by the exact power of ten
    // avoids the inexact 10^-k (1250 to hundreds must give 1300).
    const long double sign = Value > 0 ? 1.0L : (Value < 0 ? -1.0L : 0.0L);
    // Ties go away from zero: half a unit is added in the direction of the sign, then the fraction
    // is cut off. 1250 with Digits = -2 gives 12.5 + 0.5 = 13, so 1300; -2.5 with Digits = 0 gives
    // -3.
    const long double v = static_cast<long double>(Value);
    if (Digits < 0) {
        const long double scale = std::pow(10.0L, -static_cast<long double>(Digits));
        return static_cast<double>(std::trunc(v / scale + sign * 0.5L) * scale);
    }
    const long double scale = std::pow(10.0L, static_cast<long double>(Digits));
    return static_cast<double>(std::trunc(v * scale + sign * 0.5L) / scale);
}

QString RoundDigitsToStr(double Value, double Digits)
{
    // The text passes through 15 significant digits, which hides the binary remainder left by the
    // division in RoundDigits. The separator is read from the default locale on each call.
    return generalFloatText(RoundDigits(Value, Digits), QLocale().decimalPoint());
}

QString RoundDigitsToStrZeroText(const QString &ZeroText, double Value, double Digits)
{
    // The test looks at the value before rounding. 0.001 with two digits is therefore shown as "0"
    // and not as ZeroText.
    if (std::fabs(Value) < 1e-12)
        return ZeroText;
    return RoundDigitsToStr(Value, Digits);
}

QString RoundDigitsToStr(double Value, double Digits, const TNumberSeparators &Separators)
{
    // The view covers the single separator character inside the caller's structure; it is used
    // only during this call.
    return generalFloatText(RoundDigits(Value, Digits), QStringView(&Separators.Decimal, 1));
}

QString RoundDigitsToStrZeroText(const QString &ZeroText, double Value, double Digits,
                                 const TNumberSeparators &Separators)
{
    if (std::fabs(Value) < 1e-12)
        return ZeroText;
    return RoundDigitsToStr(Value, Digits, Separators);
}

double RoundToSignificant(int N, double X)
{
    // log10 has no finite result for zero or infinity, so these and NaN are handed back unchanged.
    if (X == 0 || !std::isfinite(X))
        return X;
    N = std::clamp(N, 0, 255);
    const long double a = std::fabs(static_cast<long double>(X));
    const long double e = std::floor(std::log10(a));
    // The number of decimal places that leaves N significant digits. For N = 3, 1234.5 has e = 3
    // and k = -1, so it is rounded to tens: 1230. 0.012345 has e = -2 and k = 4, giving 0.0123.
    const long double k = static_cast<long double>(N) - e - 1;
    // nearbyint in the default rounding mode takes ties to the even neighbour.
    // A negative k divides by the exact power of ten rather than multiplying
    // by an inexact one.
    long double r;
    if (k < 0) {
        const long double g = std::pow(10.0L, -k);
        r = std::nearbyint(a / g) * g;
    } else {
        const long double f = std::pow(10.0L, k);
        r = std::nearbyint(a * f) / f;
    }
    // The work was done on the magnitude, so the sign is put back last. A tie goes to even, unlike
    // in RoundDigits: 2.5 with N = 1 gives 2.
    return std::copysign(static_cast<double>(r), X);
}

QString FormatFloatG(int N, const QString &ZeroText, double X)
{
    const double v = RoundToSignificant(N, X);
    // Tests the rounded value, in contrast to RoundDigitsToStrZeroText. With N = 0 a non-zero
    // value can end here too: 3 is rounded to tens and becomes 0, while 7 becomes 10.
    if (v == 0)
        return ZeroText;
    return generalFloatText(v, QLocale().decimalPoint());
}

QString FormatFloatG(int N, const QString &ZeroText, double X, const TNumberSeparators &Separators)
{
    const double v = RoundToSignificant(N, X);
    if (v == 0)
        return ZeroText;
    return generalFloatText(v, QStringView(&Separators.Decimal, 1));
}

// ---------------------------------------------------------------------------
// Trimming

namespace
{

// Moves both ends inward and copies once at the end. If every character is in the set, the left
// end meets the right one and the result is empty. An untouched text is returned as it is, sharing
// its data.
QString trimSet(const QString &text, const TCharSet &set, bool left, bool right)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    if (left)
        while (b < e && set.contains(text[b]))
            ++b;
    if (right)
        while (e > b && set.contains(text[e - 1]))
            --e;
    if (b == 0 && e == text.size())
        return text;
    return text.mid(b, e - b);
}

} // namespace

QString TrimBlanks(const QString &Text)
{
    return trimSet(Text, csBlanks(), true, true);
}

QString TrimBlanksLeft(const QString &Text)
{
    return trimSet(Text, csBlanks(), true, false);
}

QString TrimBlanksRight(const QString &Text)
{
    return trimSet(Text, csBlanks(), false, true);
}

QString TrimWhite(const QString &Text)
{
    return trimSet(Text, csWhite(), true, true);
}

QString TrimWhiteLeft(const QString &Text)
{
    return trimSet(Text, csWhite(), true, false);
}

QString TrimWhiteRight(const QString &Text)
{
    return trimSet(Text, csWhite(), false, true);
}

QString RemoveWhiteSpace(const QString &Text)
{
    return RemoveChars(Text, csWhite());
}

QString RemoveChars(const QString &Text, const TCharSet &Set)
{
    QString out;
    out.reserve(Text.size());
    for (QChar c : Text)
        if (!Set.contains(c))
            out += c;
    return out;
}

// ---------------------------------------------------------------------------
// Cutting

QString CutField(QString &S, QChar D, int N)
{
    // N counts from 1. The field is returned, and it leaves S together with everything before it
    // and the delimiter after it: for "a;b;c" and N = 2 the result is "b" and S becomes "c". An N
    // below 1 leaves S alone.
    if (N <= 0)
        return {};
    qsizetype p = -1; // index of the (N-1)-th delimiter, -1 before the first field
    for (int k = 1; k < N; ++k) {
        p = S.indexOf(D, p + 1);
        if (p < 0) {
            // Fewer fields than asked for: nothing to give, nothing left.
            S.clear();
            return {};
        }
    }
    const qsizetype q = S.indexOf(D, p + 1);
    QString field;
    if (q >= 0) {
        field = S.mid(p + 1, q - p - 1);
        S.remove(0, q + 1);
    } else {
        // The last field empties S. Cutting the first field of "a" and of "a;" thus leaves the
        // same empty S, and a trailing empty field cannot be seen afterwards.
        field = S.mid(p + 1);
        S.clear();
    }
    return field;
}

// Cuts from the end: "a/b/c" with '/' returns "c" and leaves "a/b". Without the delimiter the
// whole text is returned and S is emptied, so a loop over S ends.
QString CutLastField(QString &S, QChar C)
{
    const qsizetype i = S.lastIndexOf(C);
    QString tail;
    if (i < 0) {
        tail = S;
        S.clear();
    } else {
        tail = S.mid(i + 1);
        S.truncate(i);
    }
    return tail;
}

QString CutUntilAny(QString &S, const QString &Delims)
{
    qsizetype i = 0;
    const qsizetype n = S.size();
    if (!Delims.isEmpty())
        while (i < n && !Delims.contains(S[i]))
            ++i;
    else
        i = n;
    // The delimiter found is dropped and not reported. With no delimiter in S, or an empty Delims,
    // the whole text is the head.
    QString head = S.left(i);
    if (i < n)
        S.remove(0, i + 1);
    else
        S.clear();
    return head;
}

bool CutLine(QString &S, QString &Line)
{
    // The return value tells an empty line from the end of the text: "\r\n" gives true with an
    // empty Line, an empty S gives false. A line break at the very end adds no further empty line.
    Line.clear();
    if (S.isEmpty())
        return false;

    // Normalise lone CR and lone LF to CR LF; the remainder keeps that form.
    bool normal = true;
    const qsizetype n = S.size();
    // A scan without copying. As the remainder stays normalised, the rebuild below is needed at
    // most on the first call of a loop over S.
    for (qsizetype i = 0; i < n && normal; ++i) {
        if (S[i] == u'\r') {
            if (i + 1 < n && S[i + 1] == u'\n')
                ++i;
            else
                normal = false;
        } else if (S[i] == u'\n') {
            normal = false;
        }
    }
    if (!normal) {
        QString t;
        t.reserve(n + n / 8 + 2);
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = S[i];
            if (c == u'\r') {
                t += QLatin1String("\r\n");
                // Skips the LF of an existing pair, which would otherwise become a second line
                // break.
                if (i + 1 < n && S[i + 1] == u'\n')
                    ++i;
            } else if (c == u'\n') {
                t += QLatin1String("\r\n");
            } else {
                t += c;
            }
        }
        S = t;
    }

    const qsizetype br = S.indexOf(QLatin1String("\r\n"));
    if (br < 0) {
        Line = S;
        S.clear();
    } else {
        Line = S.left(br);
        S.remove(0, br + 2);
    }
    return true;
}

QString CutQuoted(QString &S)
{
    // The opening character decides the closing one, so "'a\"b'" gives a"b. Doubled quotes are not
    // treated specially. Without a closing quote S stays unchanged; an empty quoted text also
    // returns an empty string but shortens S.
    if (S.isEmpty() || !csQuotes().contains(S[0]))
        return {};
    const qsizetype close = S.indexOf(S[0], 1);
    if (close < 0)
        return {};
    QString inner = S.mid(1, close - 1);
    S.remove(0, close + 1);
    return inner;
}

QString CutIdentifier(QString &S)
{
    // The character after the identifier is dropped as well: "abc=1" returns "abc" and leaves "1".
    // This also happens when no identifier is found, so a non-empty S gets shorter with each call.
    return CutWhileInSet(S, csIdentStart(), csIdentRest(), true);
}

QString CutWhileInSet(QString &S, const TCharSet &FirstSet, const TCharSet &RestSet, bool DropNext)
{
    qsizetype i = 0;
    const qsizetype n = S.size();
    if (i < n && FirstSet.contains(S[0])) {
        i = 1;
        while (i < n && RestSet.contains(S[i]))
            ++i;
    }
    QString run = S.left(i);
    // With DropNext the count may exceed the length by one at the end of the text; QString::remove
    // then stops at the end.
    S.remove(0, DropNext ? i + 1 : i);
    return run;
}

bool SplitNameValue(const QString &Text, QString &Name, QString &Value)
{
    // Splits at the first '=', so the value may contain more of them: "a = b=c" gives "a" and
    // "b=c". An empty name still counts as success.
    const qsizetype eq = Text.indexOf(u'=');
    if (eq < 0) {
        Name.clear();
        Value.clear();
        return false;
    }
    Name = TrimBlanks(Text.left(eq));
    Value = TrimBlanks(Text.mid(eq + 1));
    return true;
}

int LastPos(QChar C, const QString &Text)
{
    // Positions count from 1, and the -1 of a failed search becomes 0.
    return int(Text.lastIndexOf(C)) + 1;
}

QString UnquoteText(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    // Whatever character comes first is taken as the quote. Reading stops at its first single
    // occurrence and ignores the rest, while a doubled one stands for itself: 'a''b'c gives a'b. A
    // missing closing quote is accepted.
    const QChar q = Text[0];
    QString out;
    const qsizetype n = Text.size();
    for (qsizetype i = 1; i < n; ++i) {
        if (Text[i] == q) {
            if (i + 1 < n && Text[i + 1] == q) {
                out += q;
                ++i;
            } else {
                break;
            }
        } else {
            out += Text[i];
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Lists and fields

namespace
{

// The comma-list rule: items separated by ',' or by blanks, double quotes
// with doubling, a trailing ',' adds an empty item. A NUL ends the text.
QStringList splitCommaText(const QString &text)
{
    QStringList items;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype n = text.size();
    // Besides ending the text, this keeps the main loop moving: a NUL is neither skipped as blank
    // nor taken into an unquoted item, so the position would stop there.
    for (qsizetype k = 0; k < n; ++k)
        if (s[k] == 0) {
            n = k;
            break;
        }
    qsizetype i = 0;
    auto skipSpace = [&] {
        while (i < n && s[i] >= 1 && s[i] <= 0x20)
            ++i;
    };
    skipSpace();
    while (i < n) {
        QString item;
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        item += QLatin1Char('"');
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    item += QChar(s[i]);
                    ++i;
                }
            }
        } else {
            // The position is on a character above 0x20 here. If that is a comma, the item is
            // empty, which is how "a,,b" yields three items.
            const qsizetype b = i;
            while (i < n && s[i] > 0x20 && s[i] != u',')
                ++i;
            item = text.mid(b, i - b);
        }
        items << item;
        skipSpace();
        if (i < n && s[i] == u',') {
            // A comma in the last place has no text after it for the loop to read, so its empty
            // item is added here. Callers trim blanks first, so that such a comma really is last.
            if (i == n - 1)
                items << QString();
            ++i;
            skipSpace();
        }
    }
    return items;
}

} // namespace

QVariantList CommaTextToFloatVarArray(const QString &Text)
{
    const QStringList items = splitCommaText(TrimBlanks(Text));
    QVariantList out;
    // The result is never an empty list. An empty text gives a single integer 0, whereas parsed
    // items are doubles.
    if (items.isEmpty()) {
        out << QVariant(int(0));
        return out;
    }
    out.reserve(items.size());
    // An unreadable item becomes 0 and keeps its place, so the later items keep their index.
    for (const QString &item : items)
        out << QVariant(StrToFloatDefInv(TrimBlanks(item), 0.0));
    return out;
}

QVariantList CommaTextToStrVarArray(const QString &Text)
{
    const QStringList items = splitCommaText(TrimBlanks(Text));
    QVariantList out;
    if (items.isEmpty()) {
        out << QVariant(QString());
        return out;
    }
    out.reserve(items.size());
    for (const QString &item : items)
        out << QVariant(TrimBlanks(item));
    return out;
}

bool StrToFloatArray(const QString &S, int Start, std::span<double> A, bool AbortOnError, bool Required)
{
    // Splits at commas only, unlike splitCommaText: blanks do not separate, so "1 2" is one
    // unreadable item, and quotes are not understood. Values stored before a failing item stay in
    // A. A trailing comma is accepted, an empty item in the middle fails.
    QString rest = TrimBlanks(S);
    if (rest.isEmpty()) {
        // Required matters only for an empty text, and only together with AbortOnError; otherwise
        // an empty text just returns false.
        if (Required && AbortOnError)
            throw EAbort();
        return false;
    }
    bool result = false;
    for (qsizetype k = 0; !rest.isEmpty(); ++k) {
        QString item;
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0) {
            item = rest;
            rest.clear();
        } else {
            item = TrimBlanks(rest.left(comma));
            rest = TrimBlanks(rest.mid(comma + 1));
        }
        const qsizetype place = Start + k;
        // An item with no place to go fails like an unreadable one instead of
        // writing past the caller's array.
        result = place >= 0 && place < qsizetype(A.size()) && TryStrToFloatInv(item, A[place]);
        if (!result) {
            if (AbortOnError)
                throw EAbort();
            return false;
        }
    }
    return result;
}

void StrToFloatArrayDef(const QString &S, int Start, std::span<double> A, double Default, bool Strict)
{
    // The whole array is reset first, including the places before Start, so every exit below
    // leaves each element defined.
    std::fill(A.begin(), A.end(), Default);
    const QString s = TrimBlanks(S);
    if (s.isEmpty() || Start < 0)
        return;
    const QStringList items = splitCommaText(s);
    const qsizetype places = qsizetype(A.size()) - Start;
    // In strict mode the items must fill the array exactly from Start to its end.
    if (Strict && items.size() != places)
        return;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const qsizetype place = Start + k;
        if (place >= qsizetype(A.size()))
            break;
        double v = 0;
        // Strict takes all or nothing and restores the defaults. Otherwise the values before the
        // bad item remain: four places, Start = 1 and "5,x,7" give Default, 5, Default, Default.
        if (!TryStrToFloatInv(items[k], v)) {
            if (Strict)
                std::fill(A.begin(), A.end(), Default);
            return;
        }
        A[place] = v;
    }
}

QString FloatArrayToStr(std::span<const double> A, int Start, const QString &Sep)
{
    if (Start < 0)
        Start = 0;
    QString out;
    for (qsizetype i = Start; i < qsizetype(A.size()); ++i) {
        if (i > Start)
            out += Sep;
        out += FloatToStrInv(A[i]);
    }
    return out;
}

int IndexOfFieldText(const QString &Text, const QString &Value, const QString &Separators)
{
    return FieldIndexOf(Text, Value, Separators, false);
}

int FieldIndexOf(const QString &Text, const QString &Value, const QString &Separators, bool CaseSensitive)
{
    // An empty Value is never found, even where the text has empty fields.
    if (Value.isEmpty() || Separators.isEmpty())
        return -1;
    // Empty fields are kept so that the index counts real positions: in "a;;b" the field "b" has
    // index 2. Fields are compared untrimmed.
    const QStringList fields = NormalizeSeparators(Text, Separators, false).split(Separators[0]);
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (QString::compare(fields[i], Value, cs) == 0)
            return int(i);
    return -1;
}

QString NormalizeSeparators(const QString &Text, const QString &Separators, bool DropEmpty)
{
    if (Separators.isEmpty())
        return Text;
    // The first separator replaces all the others: "a,b;;c" with ";," becomes "a;b;;c". DropEmpty
    // then also removes doubled, leading and trailing separators, giving "a;b;c".
    const QChar first = Separators[0];
    QString t = Text;
    for (qsizetype i = 1; i < Separators.size(); ++i)
        t.replace(Separators[i], first);
    if (DropEmpty)
        t = t.split(first, Qt::SkipEmptyParts).join(first);
    return t;
}

namespace
{

// Folds only a to z, by subtracting 32. Letters outside ASCII must match exactly, so the result
// does not vary with locale or Unicode tables.
bool sameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

int IndexOfStrInArray(const QString &Text, const QStringList &Items)
{
    const QString t = TrimBlanks(Text);
    for (qsizetype i = 0; i < Items.size(); ++i)
        if (sameTextAscii(TrimBlanks(Items[i]), t))
            return int(i);
    return -1;
}

bool ContainsAnyChar(const QString &Text, const QString &Chars)
{
    for (QChar c : Chars)
        if (Text.contains(c))
            return true;
    return false;
}

QString PadRight(const QString &Text, int Len)
{
    // A text that is already long enough is returned whole; nothing is cut off.
    if (Text.size() >= Len)
        return Text;
    return Text.leftJustified(Len, QLatin1Char(' '));
}

QVariant IfThenVar(bool Flag, const QVariant &A, const QVariant &B)
{
    return Flag ? A : B;
}

// ---------------------------------------------------------------------------
// Escaping, encoding and characters

namespace
{

const char hexUpper[] = "0123456789ABCDEF";

// Writes the low eight bits as exactly two digits, the length UnescapeString expects after 'x'. A
// comma becomes the escape character followed by "x2C".
void appendHexEscape(QString &out, QChar esc, char16_t c)
{
    out += esc;
    out += QLatin1Char('x');
    out += QLatin1Char(hexUpper[(c >> 4) & 0xF]);
    out += QLatin1Char(hexUpper[c & 0xF]);
}

bool hexRun(const QString &t, qsizetype from, int count, int &value)
{
    if (from + count > t.size())
        return false;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const QChar c = t[from + k];
        // HexDigitValue returns 0 for other characters, so they must be refused here. The output
        // value is set only when the full run is valid.
        if (!csHexDigits().contains(c))
            return false;
        v = v * 16 + HexDigitValue(c);
    }
    value = v;
    return true;
}

// Expects a code point up to U+10FFFF that is not a surrogate, as nextCodePoint delivers. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

inline bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

inline bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at i (a surrogate pair or a single unit; a lone surrogate
// reads as U+FFFD); i moves past it.
char32_t nextCodePoint(const QString &t, qsizetype &i)
{
    const char16_t c = t[i].unicode();
    ++i;
    if (isHighSurrogate(c)) {
        if (i < t.size() && isLowSurrogate(t[i].unicode())) {
            const char16_t low = t[i].unicode();
            ++i;
            // Each half carries ten bits, and the sum is offset by 0x10000: D83D DE00 gives 0xF400
            // + 0x200 + 0x10000 = U+1F600.
            return (char32_t(c - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
        }
        // Only the lone high unit has been consumed, so the next unit is read on its own.
        return 0xFFFD;
    }
    if (isLowSurrogate(c))
        return 0xFFFD;
    return c;
}

} // namespace

QString EscapeString(const QString &Text, QChar Esc, const TCharSet &KeepSet, const TCharSet &HexSet)
{
    QString out;
    out.reserve(Text.size() + Text.size() / 4);
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        // KeepSet comes before all other rules, even for control characters and for Esc itself.
        // Keeping Esc unescaped makes the text ambiguous for UnescapeString.
        if (KeepSet.contains(c)) {
            out += c;
            continue;
        }
        switch (u) {
        case 8:
            out += Esc;
            out += QLatin1Char('b');
            continue;
        case 9:
            out += Esc;
            out += QLatin1Char('t');
            continue;
        case 10:
            out += Esc;
            out += QLatin1Char('n');
            continue;
        case 12:
            out += Esc;
            out += QLatin1Char('f');
            continue;
        case 13:
            out += Esc;
            out += QLatin1Char('r');
            continue;
        default:
            break;
        }
        // Quotes, commas and semicolons are written as hex, so the result contains none of them
        // unless KeepSet allows it and can stand inside a quoted or separated list.
        if (u < 32 || u == u'"' || u == u'\'' || u == u',' || u == u';' || u == 127)
            appendHexEscape(out, Esc, u);
        else if (c == Esc) {
            out += Esc;
            out += Esc;
        } else if (HexSet.contains(c))
            appendHexEscape(out, Esc, u);
        else
            out += c;
    }
    return out;
}

QString UnescapeString(const QString &Text, QChar Esc)
{
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = Text[i];
        // An escape character at the very end has nothing to introduce and is kept as text. This
        // test also makes the read of i + 1 below valid.
        if (ch != Esc || i == n - 1) {
            out += ch;
            ++i;
            continue;
        }
        const QChar c = Text[i + 1];
        int value = 0;
        switch (c.unicode()) {
        case u'b':
            out += QChar(8);
            i += 2;
            continue;
        case u'f':
            out += QChar(12);
            i += 2;
            continue;
        case u'n':
            out += QChar(10);
            i += 2;
            continue;
        case u'r':
            out += QChar(13);
            i += 2;
            continue;
        case u't':
            out += QChar(9);
            i += 2;
            continue;
        default:
            break;
        }
        if (c == Esc) {
            out += Esc;
            i += 2;
        } else if (c == u'x' || c == u'u' || c == u'U') {
            // 'u' and 'U' both read four digits and yield one UTF-16 unit, so a character beyond
            // U+FFFF needs two sequences, one for each surrogate.
            const int count = c == u'x' ? 2 : 4;
            if (hexRun(Text, i + 2, count, value)) {
                out += QChar(char16_t(value));
                i += 2 + count;
            } else {
                // Stored texts carry this form; keep reading it as written.
                out += QLatin1Char('\\');
                ++i;
            }
        } else if (csOctDigits().contains(c)) {
            // Octal needs exactly three digits: "101" gives 64 + 0 + 1 = 65, the letter A. With
            // fewer, the escape character stays as text and the digits follow as ordinary
            // characters.
            if (i + 3 < n && csOctDigits().contains(Text[i + 2]) && csOctDigits().contains(Text[i + 3])) {
                value = (c.unicode() - u'0') * 64 + (Text[i + 2].unicode() - u'0') * 8 +
                        (Text[i + 3].unicode() - u'0');
                out += QChar(char16_t(value));
                i += 4;
            } else {
                out += Esc;
                ++i;
            }
        } else {
            // Unknown sequence: the escape character is dropped.
            ++i;
        }
    }
    return out;
}

int HexDigitValue(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    // Zero is also the value of the digit '0', so callers must check the character beforehand, as
    // hexRun does.
    return 0;
}

QByteArray UTF16ToUTF8(const QString &Text)
{
    QByteArray out;
    // Three bytes per unit is the upper bound: a surrogate pair takes four bytes for two units. A
    // lone surrogate is written as U+FFFD.
    out.reserve(Text.size() * 3);
    qsizetype i = 0;
    while (i < Text.size())
        appendUtf8(out, nextCodePoint(Text, i));
    return out;
}

QString URLEncode(const QString &Text)
{
    // White space at both ends is removed, not encoded, while inner spaces stay as they are.
    const QString t = TrimWhite(Text);
    QString out;
    out.reserve(t.size() * 3);
    qsizetype i = 0;
    QByteArray bytes;
    while (i < t.size()) {
        const QChar c = t[i];
        if (csURLPlain().contains(c)) {
            out += c;
            ++i;
            continue;
        }
        bytes.clear();
        // Encodes the whole code point, so a surrogate pair is taken together and the position may
        // advance by two. U+00E4 becomes "%C3%A4".
        appendUtf8(bytes, nextCodePoint(t, i));
        for (char b : bytes) {
            // Without the unsigned type a byte above 127 could index hexUpper with a negative
            // number.
            const unsigned char u = static_cast<unsigned char>(b);
            out += QLatin1Char('%');
            out += QLatin1Char(hexUpper[u >> 4]);
            out += QLatin1Char(hexUpper[u & 0xF]);
        }
    }
    return out;
}

bool IsLetterChar(QChar C)
{
    const char16_t c = C.unicode();
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    // Judges one UTF-16 unit, so letters beyond U+FFFF, which arrive as two surrogates, are not
    // recognised.
    return c >= 128 && C.isLetter();
}

bool IsDigitChar(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return true;
    // Decimal digits of other scripts count here, although parseInvariant accepts only '0' to '9'.
    // A true result does not mean the character can be read as a number.
    return c >= 128 && C.category() == QChar::Number_DecimalDigit;
}

bool CharInSetW(QChar C, const TCharSet &Set)
{
    return Set.contains(C);
}
