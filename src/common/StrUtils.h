#pragma once

// Plain, stateless text and number helpers used everywhere.
//
// Two rules bind every file format of the program:
//  - numbers are written with FloatToStrInv and read with StrToFloatInv,
//    TryStrToFloatInv or StrToFloatDefInv (decimal point '.', no thousands
//    separator, whatever the user's locale);
//  - lists of numbers inside one value are written by FloatArrayToStr with ','
//    and read by StrToFloatArrayDef / StrToFloatArray.
// Numbers shown to the user (RoundDigitsToStr, RoundDigitsToStrZeroText,
// FormatFloatG) follow the user's locale instead.
//
// Positions are 1-based (0 = not found); array indices are 0-based.

#include "common/Errors.h"

#include <QByteArray>
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <bitset>
#include <span>
#include <stdexcept>

struct TNumberSeparators;

// ---------------------------------------------------------------------------
// Exceptions

// A text that is not a number where one was required. message() holds the
// user-facing text ("'abc' is not a valid floating point value").
class EConvertError : public EAppError
{
  public:
    explicit EConvertError(const QString &message) : EAppError(message) {}
    QString message() const { return Message(); }
};

// EAbort, the silent abort, is declared with the error root.

// ---------------------------------------------------------------------------
// Character sets: sets of characters below U+0100. A character at or above
// U+0100 is never a member.

class TCharSet
{
  public:
    constexpr TCharSet() = default;
    // Every byte of a Latin-1 string becomes a member.
    TCharSet(const char *latin1Members);
    // Every character of text below U+0100 becomes a member.
    static TCharSet fromString(const QString &text);
    // Members from..to inclusive (both below U+0100).
    static TCharSet range(unsigned char from, unsigned char to);

    TCharSet &add(unsigned char c)
    {
        m_bits.set(c);
        return *this;
    }
    TCharSet &addRange(unsigned char from, unsigned char to);
    TCharSet operator+(const TCharSet &other) const;

    bool contains(QChar c) const { return c.unicode() < 256 && m_bits.test(c.unicode()); }
    bool contains(char16_t c) const { return c < 256 && m_bits.test(c); }
    bool isEmpty() const { return m_bits.none(); }

  private:
    std::bitset<256> m_bits;
};

// The character classes of the helpers.
const TCharSet &csBlanks();     // TAB, space
const TCharSet &csWhite();      // TAB, LF, CR, space
const TCharSet &csQuotes();     // " and '
const TCharSet &csIdentStart(); // A-Z, _, a-z
const TCharSet &csIdentRest();  // 0-9, A-Z, _, a-z
const TCharSet &csHexDigits();  // 0-9, A-F, a-f
const TCharSet &csOctDigits();  // 0-7
const TCharSet &csURLPlain();   // characters URLEncode keeps as they are

// ---------------------------------------------------------------------------
// Invariant numbers

// The user locale's settings with the invariant separators.
struct TFormatSettings {
    QLocale Locale;
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar ListSeparator;
};

// Decimal '.', list ',', thousands '\'' on top of the user's locale. Built anew
// on each call; nothing global changes.
TFormatSettings GetInvFormatSettings();

// 15 significant digits, "0.0001", "1E-5", "1E15", "NAN", "INF", "-INF".
QString FloatToStrInv(double value);
// 15 significant digits in fixed notation, with '.' and no group separator:
// "73055.84" for 73055.84000000001, "0.3" for 0.1 + 0.2, "0.0000001",
// "100000000000000000000"; "NAN", "INF", "-INF". The shortest text that
// reads back to the value as far as a double's decimal digits go, for
// numbers handed to other programs.
QString FloatToFixedStrInv(double value);
// Raises EConvertError on any text that is not an invariant number.
double StrToFloatInv(const QString &text);
// False on any text that is not an invariant number; value then unchanged.
bool TryStrToFloatInv(const QString &text, double &value);
double StrToFloatDefInv(const QString &text, double defaultValue);

// ---------------------------------------------------------------------------
// Comparisons with a tolerance (callers pass a small positive Eps)

bool FloatEqual(double A, double B, double Eps);
bool FloatGreater(double A, double B, double Eps);
bool FloatLess(double A, double B, double Eps);
bool FloatLessOrEqual(double A, double B, double Eps);
double FloatSnapToZero(double X, double Eps);
double SafeDivide(double Num, double Den, double Default, double Eps);
// First -1 means 0; Last -1 means the last index of A.
bool SameFloatArray(std::span<const double> A, std::span<const double> B, int First, int Last, double Eps);
// Exact comparison on First..Last; the caller keeps both within the arrays.
bool EqualFloatArrays(std::span<const double> A, std::span<const double> B, int First, int Last);

// ---------------------------------------------------------------------------
// Rounding and display

// Half away from zero; Digits may be 0 or negative.
double RoundDigits(double Value, double Digits);
// RoundDigits, then the general float text in the user's locale.
QString RoundDigitsToStr(double Value, double Digits);
// ZeroText when |Value| < 1e-12.
QString RoundDigitsToStrZeroText(const QString &ZeroText, double Value, double Digits);
// N significant digits (0..255), ties to the even neighbour.
double RoundToSignificant(int N, double X);
// RoundToSignificant, then the general float text in the user's locale;
// ZeroText when the rounded value is 0.
QString FormatFloatG(int N, const QString &ZeroText, double X);
// The same three with the decimal separator of `Separators` instead of the
// user's locale: what a report prints takes its language's forms
// (common/LanguageLocale.h). None of them groups the thousands.
QString RoundDigitsToStr(double Value, double Digits, const TNumberSeparators &Separators);
QString RoundDigitsToStrZeroText(const QString &ZeroText, double Value, double Digits,
                                 const TNumberSeparators &Separators);
QString FormatFloatG(int N, const QString &ZeroText, double X, const TNumberSeparators &Separators);

// ---------------------------------------------------------------------------
// Trimming

QString TrimBlanks(const QString &Text);
QString TrimBlanksLeft(const QString &Text);
QString TrimBlanksRight(const QString &Text);
QString TrimWhite(const QString &Text);
QString TrimWhiteLeft(const QString &Text);
QString TrimWhiteRight(const QString &Text);
QString RemoveWhiteSpace(const QString &Text);
QString RemoveChars(const QString &Text, const TCharSet &Set);

// ---------------------------------------------------------------------------
// Cutting: S loses what is cut; the cut part is returned.

// The N-th field (N from 1) of S delimited by D; S keeps what follows it.
// N <= 0 cuts nothing; when S has fewer than N fields, the field is empty
// and S becomes empty.
QString CutField(QString &S, QChar D, int N = 1);
// The text after the last C; S keeps the text before it.
QString CutLastField(QString &S, QChar C);
// The text before the earliest character of Delims; S loses it and that character.
QString CutUntilAny(QString &S, const QString &Delims);
// Normalises S's line breaks to CR LF and cuts the first line; false when S is empty.
bool CutLine(QString &S, QString &Line);
// The text between a leading quote and the same quote again; empty otherwise.
QString CutQuoted(QString &S);
QString CutIdentifier(QString &S);
QString CutWhileInSet(QString &S, const TCharSet &FirstSet, const TCharSet &RestSet, bool DropNext);
// At the first '=': blank-trimmed name and value; false with both empty without '='.
bool SplitNameValue(const QString &Text, QString &Name, QString &Value);
// 1-based position of the last C, 0 when absent.
int LastPos(QChar C, const QString &Text);
QString UnquoteText(const QString &Text);

// ---------------------------------------------------------------------------
// Lists and fields

// Comma list read as numbers (double variants); empty list gives [int 0].
QVariantList CommaTextToFloatVarArray(const QString &Text);
// Comma list kept as trimmed texts; empty list gives [""].
QVariantList CommaTextToStrVarArray(const QString &Text);
// Reads ','-separated numbers into A[Start], A[Start + 1], ...
// Raises EAbort instead of returning false when AbortOnError is set. An item
// with no place left in A fails like an unreadable one.
bool StrToFloatArray(const QString &S, int Start, std::span<double> A, bool AbortOnError, bool Required);
// Sets A to Default, then reads a comma list into A[Start..]. With Strict the
// count must be exactly the number of places from Start and every item must read.
void StrToFloatArrayDef(const QString &S, int Start, std::span<double> A, double Default, bool Strict);
// A[Start..] each by FloatToStrInv, joined with Sep; Start -1 means 0.
QString FloatArrayToStr(std::span<const double> A, int Start = 0, const QString &Sep = QStringLiteral(","));
// 0-based index of the field equal to Value ignoring case; -1 when none.
int IndexOfFieldText(const QString &Text, const QString &Value, const QString &Separators);
int FieldIndexOf(const QString &Text, const QString &Value, const QString &Separators, bool CaseSensitive);
QString NormalizeSeparators(const QString &Text, const QString &Separators, bool DropEmpty);
// Blank-trimmed, ASCII-case-insensitive search; -1 when none.
int IndexOfStrInArray(const QString &Text, const QStringList &Items);
bool ContainsAnyChar(const QString &Text, const QString &Chars);
QString PadRight(const QString &Text, int Len);
QVariant IfThenVar(bool Flag, const QVariant &A, const QVariant &B);

// ---------------------------------------------------------------------------
// Escaping, encoding and characters

QString EscapeString(const QString &Text, QChar Esc, const TCharSet &KeepSet, const TCharSet &HexSet);
QString UnescapeString(const QString &Text, QChar Esc);
int HexDigitValue(QChar C);
QByteArray UTF16ToUTF8(const QString &Text);
QString URLEncode(const QString &Text);
bool IsLetterChar(QChar C);
bool IsDigitChar(QChar C);
bool CharInSetW(QChar C, const TCharSet &Set);
