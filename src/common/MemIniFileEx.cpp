/*
 * Parses INI text into an ordered list of sections and "name=value" lines, answers reads and
 * writes from that list, and writes it back on request. The constructor decodes the file's bytes
 * and passes the lines to SetStrings, which fills FSections; UpdateFile goes the other way through
 * GetStrings. Typed readers in the base class and the free checked readers reach a store through
 * ReadString and ReadSection, so they work with other stores too. Lookups are linear and stop at
 * the first match, which is what makes the first of two equal sections the one in use.
 */
#include "common/MemIniFileEx.h"

#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

namespace
{

// The INI dialect trims every control character and the space, not only
// the blanks that TrimBlanks knows.
QString trimControl(QStringView s)
{
    // Trims by code, up to and including 0x20, so a tab goes but a no-break space (0xA0) stays.
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from].unicode() <= 0x20)
        ++from;
    while (to > from && s[to - 1].unicode() <= 0x20)
        --to;
    return s.sliced(from, to - from).toString();
}

// Compares without case but does not trim, so "Lat " and "Lat" are different names here;
// SetStrings trims keys beforehand.
bool sameText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Returns a view into line, so line must outlive the result. A line without "=" counts as a key in
// whole.
QStringView keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView(line) : QStringView(line).left(eq);
}

// Returns -1 for a character that is no digit of this base; letters count only in base 16, so "1F"
// stops at "F" in decimal.
int digitValue(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The platform's integer syntax: leading spaces, an optional sign, then
// decimal digits, or hexadecimal digits after "$" or "0x". Value gets what
// was read up to the first bad character; the result tells whether the
// whole text read.
bool valInteger(const QString &text, int &value)
{
    // Only plain spaces are skipped in front; a trailing space counts as a bad character, so "12 "
    // gives 12 with a false result.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The base prefix comes after the sign, so "-$10" reads as -16.
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Hexadecimal texts span the whole 32 bits (as "$FFFFFFFF" for -1);
    // decimal ones stay within the signed range.
    const quint64 limit = base == 16 ? quint64(std::numeric_limits<quint32>::max())
                                     : quint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    // The accumulator stays at or below limit, which fits in 32 bits, so the next multiplication
    // by 16 plus a digit cannot wrap in 64 bits and the range test sees the true value.
    quint64 acc = 0;
    qsizetype digits = 0;
    bool ok = true;
    for (; i < n; ++i) {
        const int d = digitValue(text[i].unicode(), base);
        const quint64 next = acc * quint64(base) + quint64(d);
        // Stops before taking the offending digit: "12x" leaves 12, and "2147483648" leaves
        // 214748364, both with a false result.
        if (d < 0 || next > limit) {
            ok = false;
            break;
        }
        acc = next;
        ++digits;
    }
    // Texts such as "", "-" or "$" have no digit at all and would otherwise pass as 0.
    if (digits == 0)
        ok = false;
    // Hexadecimal digits are taken as a 32-bit pattern, so "$FFFFFFFF" becomes -1; decimal digits
    // keep their plain value until the sign is applied.
    qint64 result = base == 16 ? qint64(qint32(quint32(acc))) : qint64(acc);
    if (negative)
        result = -result;
    value = int(result);
    return ok;
}

[[noreturn]] void silentAbort()
{
    throw EAbort();
}

} // namespace

// ------------------------------------------------------------ TCustomIniFile

TCustomIniFile::TCustomIniFile(const QString &FileName) : FFileName(FileName) {}

TCustomIniFile::~TCustomIniFile() = default;

// A missing key reads as empty text, which has no digits and so leads to Default. The part read
// from a bad text is discarded: "12x" gives Default, not 12.
int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    int value = 0;
    return valInteger(ReadString(Section, Ident, QString()), value) ? value : Default;
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

// Works through ReadInteger, so "-1" or "2" is true, while a word such as "True" does not read as
// a number and gives Default.
bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// ReadSection gives an empty list both for a missing section and for one without keys, so the two
// cannot be told apart here.
bool TCustomIniFile::SectionExists(const QString &Section) const
{
    QStringList keys;
    ReadSection(Section, keys);
    return !keys.isEmpty();
}

// Lets the checked readers tell a missing key from one with an empty value, which ReadString with
// an empty default cannot do.
bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    QStringList keys;
    ReadSection(Section, keys);
    for (const QString &k : keys)
        if (sameText(k, Ident))
            return true;
    return false;
}

// ------------------------------------------------------------ checked readers

bool ReadFloatCheck(const TCustomIniFile &Ini, const QString &Section, const QString &Ident, double &Value,
                    bool AbortOnError)
{
    if (Ini.ValueExists(Section, Ident) && TryStrToFloatInv(Ini.ReadString(Section, Ident, QString()), Value))
        return true;
    if (AbortOnError)
        silentAbort();
    return false;
}

bool ReadIntegerCheck(const TCustomIniFile &Ini, const QString &Section, const QString &Ident, int &Value,
                      bool AbortOnError)
{
    if (Ini.ValueExists(Section, Ident) && valInteger(Ini.ReadString(Section, Ident, QString()), Value))
        return true;
    if (AbortOnError)
        silentAbort();
    return false;
}

void ReadFloatArrayCheck(const TCustomIniFile &Ini, int StartIdx, const QString &Section,
                         const QString &Ident, std::span<double> Value, bool AbortOnError)
{
    // Only a missing key or an unreadable item counts as a failure; a key whose value is blank
    // returns quietly below, even with AbortOnError.
    if (!Ini.ValueExists(Section, Ident)) {
        if (AbortOnError)
            silentAbort();
        return;
    }
    const QString text = trimControl(Ini.ReadString(Section, Ident, QString()));
    if (text.isEmpty())
        return;
    // Items go straight into their places as they are read, so those before a bad item stay
    // written. With StartIdx 1 and "2.5, 3,x,4", Value[1] becomes 2.5, Value[2] becomes 3, and
    // reading stops at "x".
    qsizetype place = StartIdx;
    for (QStringView item : QStringView(text).tokenize(u',')) {
        // More numbers than places: the rest has nowhere to go.
        if (place < 0 || size_t(place) >= Value.size())
            return;
        if (!TryStrToFloatInv(trimControl(item), Value[size_t(place)])) {
            if (AbortOnError)
                silentAbort();
            return;
        }
        ++place;
    }
}

void ReadFloatArray(const TCustomIniFile &Ini, int StartIdx, const QString &Section, const QString &Ident,
                    std::span<double> Value, double aDefault, bool DefaultAllIfError)
{
    StrToFloatArrayDef(Ini.ReadString(Section, Ident, QString()), StartIdx, Value, aDefault,
                       DefaultAllIfError);
}

// -------------------------------------------------------------- TMemIniFileEx

TMemIniFileEx::TMemIniFileEx(const QString &FileName) : TCustomIniFile(FileName)
{
    // A missing file is not an error: the store starts empty and UpdateFile can create the file
    // later.
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EIniFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    // readAll returns what it got without reporting a failure, so the error state is checked
    // before a partial text is taken for the whole file.
    if (f.error() != QFileDevice::NoError)
        throw EIniFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, f.errorString()));

    QString text;
    // A byte order mark decides the encoding and is cut off, as it would otherwise stick to the
    // first section header and hide it. Without a mark the bytes are read as Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = dec.decode(bytes.mid(2));
    } else {
        text = Win1252::toUnicode(bytes);
    }
    // CR LF is replaced first so that the pair counts as one line end; after that a lone CR ends a
    // line as well.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    SetStrings(text.split(u'\n'));
}

TMemIniFileEx::~TMemIniFileEx()
{
    Clear();
}

void TMemIniFileEx::Clear()
{
    FSections.clear();
}

// The first match wins, so later sections of the same name are not reached by reads, writes or
// deletes.
qsizetype TMemIniFileEx::IndexOfSection(const QString &Section) const
{
    for (qsizetype i = 0; i < FSections.size(); ++i)
        if (sameText(FSections[i].Name, Section))
            return i;
    return -1;
}

qsizetype TMemIniFileEx::IndexOfKey(const QStringList &Lines, const QString &Ident)
{
    for (qsizetype i = 0; i < Lines.size(); ++i)
        if (sameText(keyOf(Lines[i]), Ident))
            return i;
    return -1;
}

QString TMemIniFileEx::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    const qsizetype s = IndexOfSection(Section);
    if (s < 0)
        return Default;
    const QStringList &lines = FSections[s].Lines;
    const qsizetype k = IndexOfKey(lines, Ident);
    if (k < 0)
        return Default;
    // Skips the key and its "=": for "Lat=46.5" the key has 3 characters and the value starts at
    // position 4. Further "=" signs belong to the value.
    return lines[k].mid(keyOf(lines[k]).size() + 1);
}

void TMemIniFileEx::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    qsizetype s = IndexOfSection(Section);
    if (s < 0) {
        FSections.append({Section, {}});
        s = FSections.size() - 1;
    }
    // The reference is taken after a possible append, because growing FSections may move its
    // elements.
    QStringList &lines = FSections[s].Lines;
    // The whole line is replaced, so an existing key also takes the spelling of Ident, while its
    // place in the section stays.
    const QString line = Ident + u'=' + Value;
    const qsizetype k = IndexOfKey(lines, Ident);
    if (k < 0)
        lines.append(line);
    else
        lines[k] = line;
}

void TMemIniFileEx::ReadSection(const QString &Section, QStringList &Strings) const
{
    Strings.clear();
    const qsizetype s = IndexOfSection(Section);
    if (s < 0)
        return;
    for (const QString &line : FSections[s].Lines)
        Strings.append(trimControl(keyOf(line)));
}

void TMemIniFileEx::ReadSections(QStringList &Strings) const
{
    Strings = Sections();
}

void TMemIniFileEx::ReadSectionValues(const QString &Section, QStringList &Strings) const
{
    Strings.clear();
    const qsizetype s = IndexOfSection(Section);
    if (s >= 0)
        Strings = FSections[s].Lines;
}

// Removes one section; if a second one bears the same name, it becomes the one that later lookups
// find.
void TMemIniFileEx::EraseSection(const QString &Section)
{
    const qsizetype s = IndexOfSection(Section);
    if (s >= 0)
        FSections.removeAt(s);
}

void TMemIniFileEx::DeleteKey(const QString &Section, const QString &Ident)
{
    const qsizetype s = IndexOfSection(Section);
    if (s < 0)
        return;
    const qsizetype k = IndexOfKey(FSections[s].Lines, Ident);
    if (k >= 0)
        FSections[s].Lines.removeAt(k);
}

// Nothing of the original file's comments or layout comes back: the text is rebuilt from
// FSections, whatever encoding was read.
void TMemIniFileEx::UpdateFile()
{
    QStringList lines;
    GetStrings(lines);
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    const QByteArray bytes = Win1252::fromUnicode(text);

    // Written aside and moved into place, so a failed write never leaves a
    // truncated climate file behind.
    QString reason;
    if (!WriteFileAtomically(FileName(), bytes, &reason, true))
        throw EIniFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName(), reason));
}

void TMemIniFileEx::GetStrings(QStringList &List) const
{
    // Adds to List without clearing it, so the caller passes an empty list when it wants the store
    // alone.
    for (const TSection &s : FSections) {
        List.append(u'[' + s.Name + u']');
        List.append(s.Lines);
        List.append(QString());
    }
}

void TMemIniFileEx::SetStrings(const QStringList &List)
{
    Clear();
    // Points to the section being filled. An append to FSections may invalidate it, so it is set
    // anew right after each one; until the first header it is null and lines are dropped.
    TSection *current = nullptr;
    for (const QString &raw : List) {
        const QString line = trimControl(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            // The name is taken as it stands between the brackets, without trimming: "[ A ]" gives
            // " A ".
            FSections.append({line.mid(1, line.size() - 2), {}});
            current = &FSections.last();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || !current)
            continue;
        // Splits at the first "=" and trims both halves, so " Name = a=b " is stored as
        // "Name=a=b". ReadString relies on this form.
        current->Lines.append(trimControl(QStringView(line).left(eq)) + u'=' +
                              trimControl(QStringView(line).mid(eq + 1)));
    }
}

QString TMemIniFileEx::Dump() const
{
    QString text;
    for (const TSection &s : FSections) {
        text += u'[' + s.Name + u']' + QStringLiteral("\r\n");
        for (const QString &line : s.Lines)
            text += line + QStringLiteral("\r\n");
    }
    return text;
}

QStringList TMemIniFileEx::Sections() const
{
    QStringList names;
    names.reserve(FSections.size());
    for (const TSection &s : FSections)
        names.append(s.Name);
    return names;
}

bool TMemIniFileEx::ReadFloatCheck(const QString &Section, const QString &Ident, double &Value,
                                   bool AbortOnError) const
{
    // The leading "::" selects the free function; without it the member's own name would hide it.
    // The wrappers below do the same.
    return ::ReadFloatCheck(*this, Section, Ident, Value, AbortOnError);
}

bool TMemIniFileEx::ReadIntegerCheck(const QString &Section, const QString &Ident, int &Value,
                                     bool AbortOnError) const
{
    return ::ReadIntegerCheck(*this, Section, Ident, Value, AbortOnError);
}

void TMemIniFileEx::ReadFloatArrayCheck(int StartIdx, const QString &Section, const QString &Ident,
                                        std::span<double> Value, bool AbortOnError) const
{
    ::ReadFloatArrayCheck(*this, StartIdx, Section, Ident, Value, AbortOnError);
}

void TMemIniFileEx::ReadFloatArray(int StartIdx, const QString &Section, const QString &Ident,
                                   std::span<double> Value, double aDefault, bool DefaultAllIfError) const
{
    ::ReadFloatArray(*this, StartIdx, Section, Ident, Value, aDefault, DefaultAllIfError);
}
