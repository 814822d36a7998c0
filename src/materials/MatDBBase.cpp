/*
 * Gives records described by a property table a common way in and out of XML, a tagged binary
 * stream, CSV rows, dataset rows, normalized text and variants. The methods walk the table and
 * switch on the kind of each property, which decides the C++ type its address is read as. The
 * binary form carries no property names, so writing and reading must go through the same table in
 * the same order. Static helpers do the same for lists of sub-records and choose among them by
 * country and language, whose properties each record looks up once and remembers.
 */
#include "materials/MatDBBase.h"

#include "common/MemTable.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// CSV rows

QChar CSVListSeparator()
{
    // Where the decimal point is a comma, a comma between fields would split numbers, so the
    // semicolon takes its place.
    const QString dp = QLocale().decimalPoint();
    return dp == QLatin1String(",") ? QChar(u';') : QChar(u',');
}

// Escapes the text first and encloses it in quotes afterwards, when it holds the separator in use
// or a quote. The same text may thus be quoted under one separator and not under another.
QString CSVField(const QString &text, QChar listSeparator)
{
    static const TCharSet keep("\"',;");
    QString s = EscapeString(text, QChar(u'\\'), keep, TCharSet());
    if (s.contains(listSeparator) || s.contains(u'"')) {
        // Inner quotes are doubled before the outer ones are added, otherwise the enclosing pair
        // would be doubled as well.
        s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        s = u'"' + s + u'"';
    }
    return s;
}

QString CSVField(const QString &text)
{
    return CSVField(text, CSVListSeparator());
}

// Compares without regard to case and returns the first match, so of two columns with the same
// name the later one is never reached.
int IndexOfColumn(const QString &name, const TAStrings &columns)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Does nothing when the column is unknown or the row too short; the row is not lengthened.
void SetColumnValue(TAStrings &row, const TAStrings &columns, const QString &name, const QString &value)
{
    const int i = IndexOfColumn(name, columns);
    if (i >= 0 && i < row.size())
        row[i] = value;
}

// The result says whether the column exists, not whether a value was found. An empty cell or a
// short row returns true and leaves the value as it was, so the caller can put its default there
// beforehand.
bool GetColumnValue(const TAStrings &row, const TAStrings &columns, const QString &name, QString &value)
{
    const int i = IndexOfColumn(name, columns);
    if (i < 0)
        return false;
    if (i < row.size() && !row[i].isEmpty())
        value = row[i];
    return true;
}

// Names that differ only in case count as the same; the spelling that came first stays.
void AddUniqueString(TAStrings &array, const QString &text)
{
    if (IndexOfColumn(text, array) < 0)
        array.append(text);
}

// Searches up to and including high, limited to the end of the array. A negative high or an empty
// array gives -1.
int IndexOfInteger(const TAIntegers &array, int high, int value)
{
    const int last = std::min(high, int(array.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (array[i] == value)
            return i;
    return -1;
}

// Empties the cells but keeps their number, so the row still fits its header.
void ClearCSVRow(TAStrings &row)
{
    for (QString &c : row)
        c.clear();
}

// ---------------------------------------------------------------------------
// Binary values

namespace
{
// These numbers are written into the stream in front of each value. Changing one makes streams
// already written unreadable, because the reader compares them in expect.
enum : quint8 { tagInteger = 1, tagInt64 = 2, tagBoolean = 3, tagFloat = 4, tagDate = 5, tagString = 6 };
}

// As in the other write methods, one tag byte precedes the value, so a reader that has lost step
// notices it at the next value instead of taking wrong bytes for data.
void TMatDBWriter::WriteInteger(qint32 value)
{
    m_s << quint8(tagInteger) << value;
}
void TMatDBWriter::WriteInt64(qint64 value)
{
    m_s << quint8(tagInt64) << value;
}
void TMatDBWriter::WriteBoolean(bool value)
{
    // Written as one byte of 0 or 1 behind its tag, which is the width ReadBoolean takes.
    m_s << quint8(tagBoolean) << quint8(value ? 1 : 0);
}
// The memory form of the reader takes eight bytes for this value, so the stream must be set to
// write doubles in double precision.
void TMatDBWriter::WriteFloat(double value)
{
    m_s << quint8(tagFloat) << value;
}
// Stored just like a float but under its own tag, so a date read as a float, or the reverse, is
// refused.
void TMatDBWriter::WriteDate(double value)
{
    m_s << quint8(tagDate) << value;
}
void TMatDBWriter::WriteString(const QString &value)
{
    m_s << quint8(tagString) << value;
}

// Counts what is left in the memory block or on the stream's device; -1 means a stream without
// device, where the amount is unknown.
qint64 TMatDBReader::bytesAvailable() const
{
    if (!m_s)
        return m_data.size() - m_pos;
    return m_s->device() ? m_s->device()->bytesAvailable() : -1;
}

bool TMatDBReader::isBigEndian() const
{
    return m_s ? m_s->byteOrder() == QDataStream::BigEndian : m_bigEndian;
}

// Shows coming bytes without moving the position. Fewer than asked for come back near the end, and
// none from a stream without device, so the caller has to check the size.
QByteArray TMatDBReader::peek(qint64 count) const
{
    if (!m_s)
        return m_data.sliced(m_pos, std::min(count, m_data.size() - m_pos)).toByteArray();
    return m_s->device() ? m_s->device()->peek(count) : QByteArray();
}

// The next count bytes of the memory form; raises when fewer remain.
const char *TMatDBReader::take(qint64 count)
{
    // The count is compared with what remains instead of being added to the position, which avoids
    // an overflow with a huge count. The position moves only after the test.
    if (count < 0 || count > m_data.size() - m_pos)
        throw EMatDBStreamError("materials cache: stream ended early");
    const char *p = m_data.data() + m_pos;
    m_pos += count;
    return p;
}

// Reads one untagged value from either source, the stream or the memory block. Both report a short
// input with the same exception, so the read methods above it need not know which source is in
// use.
template <class T> T TMatDBReader::readRaw()
{
    if (m_s) {
        T v{};
        *m_s >> v;
        if (m_s->status() != QDataStream::Ok)
            throw EMatDBStreamError("materials cache: stream ended early");
        return v;
    }
    const char *p = take(sizeof(T));
    // The byte order is settled on the 64-bit pattern first and the result copied into the double,
    // since swapped bytes are not a meaningful floating-point value.
    if constexpr (std::is_same_v<T, double>) {
        const quint64 bits = m_bigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    } else {
        return m_bigEndian ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
    }
}

// The tag is consumed before it is compared. After a mismatch the position is already past it, so
// the same value cannot be tried again as another type.
void TMatDBReader::expect(quint8 tag)
{
    if (readRaw<quint8>() != tag)
        throw EMatDBStreamError("materials cache: unexpected value type");
}

// The read methods mirror the write methods one to one: the tag is checked first, then the value
// is taken in the width it was written with.
qint32 TMatDBReader::ReadInteger()
{
    expect(tagInteger);
    return readRaw<qint32>();
}
qint64 TMatDBReader::ReadInt64()
{
    expect(tagInt64);
    return readRaw<qint64>();
}
bool TMatDBReader::ReadBoolean()
{
    expect(tagBoolean);
    // Any byte other than 0 counts as true.
    return readRaw<quint8>() != 0;
}
double TMatDBReader::ReadFloat()
{
    expect(tagFloat);
    return readRaw<double>();
}
double TMatDBReader::ReadDate()
{
    expect(tagDate);
    return readRaw<double>();
}
// A stream source leaves the decoding to QDataStream; the memory source decodes the same layout by
// hand, so both must give the same string for the same bytes.
QString TMatDBReader::ReadString()
{
    expect(tagString);
    if (m_s) {
        QString v;
        *m_s >> v;
        if (m_s->status() != QDataStream::Ok)
            throw EMatDBStreamError("materials cache: stream ended early");
        return v;
    }
    // The QDataStream form: a byte count (all ones for a null string), then
    // UTF-16 code units; an odd count is a damaged stream.
    const quint32 bytes = readRaw<quint32>();
    if (bytes == 0xFFFFFFFFu)
        return QString();
    // An empty string is returned as empty and not as null, so the difference made when writing
    // survives.
    if (bytes == 0)
        return QString(QLatin1String(""));
    if (bytes & 1u)
        throw EMatDBStreamError("materials cache: odd string length");
    // The length is checked against the remaining bytes before the string is allocated, so a
    // damaged count raises an error instead of asking for a huge block.
    const char *p = take(qint64(bytes));
    const qsizetype len = qsizetype(bytes / 2);
    QString v(len, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(v.data());
    // Each unit is put together from two bytes in the order of the stream: 00 41 in big-endian
    // order gives "A". A byte count of 4 makes two units.
    for (qsizetype i = 0; i < len; ++i)
        out[i] = m_bigEndian ? qFromBigEndian<quint16>(p + 2 * i) : qFromLittleEndian<quint16>(p + 2 * i);
    return v;
}

// ---------------------------------------------------------------------------
// Value access by descriptor

namespace
{
constexpr QChar Nul = QChar(0);

// Gives the field itself, typed as T. Nothing checks the type here, so T must match the kind of
// the descriptor; callers switch on the kind or ask isString first. The constness of the record is
// cast away so that reading and writing can share this, and const methods must only read through
// it.
template <class T> T &ref(const TMatDBPropDesc &d, const TOMatDBBase *r)
{
    return *static_cast<T *>(d.addr(const_cast<TOMatDBBase *>(r)));
}

// Strings entering a record lose their NUL characters, codes keep two characters.
QString cleanStr(const TMatDBPropDesc &d, const QString &v)
{
    QString s = RemoveNulChars(v);
    // NUL characters are gone by now and do not count towards the two: F, NUL, R, A ends as "FR".
    if (d.kind == TMatDBPropKind::pkShortString && s.size() > 2)
        s.truncate(2);
    return s;
}

// Has to be asked before a property found by name is accessed as a QString, since both string
// kinds and no others have that type behind their address.
bool isString(const TMatDBPropDesc &d)
{
    return d.kind == TMatDBPropKind::pkString || d.kind == TMatDBPropKind::pkShortString;
}

// A 64-bit integer text; false when it is not one.
bool parseInt64(const QString &text, qint64 &v)
{
    bool ok = false;
    const qint64 x = TrimBlanks(text).toLongLong(&ok);
    // On failure the caller's value stays as it was.
    if (ok)
        v = x;
    return ok;
}

// Compares trimmed names without regard to case and returns the position, or -1 for an unknown
// one. The callers that read records turn -1 into 0, the first entry.
int enumOrdOfName(const TMatDBPropDesc &d, const QString &name)
{
    const QString n = TrimBlanks(RemoveNulChars(name));
    for (int i = 0; i < d.enumNames->size(); ++i)
        if (d.enumNames->at(i).compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An ordinal outside the list of names gives an empty text instead of reading past the list.
QString enumName(const TMatDBPropDesc &d, const TOMatDBBase *r)
{
    const int o = d.getOrd(r);
    return (o >= 0 && o < d.enumNames->size()) ? d.enumNames->at(o) : QString();
}

// A one-character string holding NUL, kept once and used as terminator in the normalized text.
const QString &normNul()
{
    static const QString s(1, QChar(0));
    return s;
}

int indexOfPropIn(const TMatDBPropTable &t, const QString &propname)
{
    // Case-insensitive equality folds one code unit at a time, so names of
    // another length never match: the cheap length test goes first.
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name.size() == propname.size() && t[i].name.compare(propname, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
} // namespace

// ---------------------------------------------------------------------------
// TOMatDBBase

TOMatDBBase::TOMatDBBase(const QString &tagName) : FTagName(tagName) {}

TOMatDBBase::~TOMatDBBase() = default;

int TOMatDBBase::IndexOfProp(const QString &propname) const
{
    return indexOfPropIn(props(), propname);
}

// The pointer leads into the property table, not into a copy; it is null for an unknown name.
const TMatDBPropDesc *TOMatDBBase::FindProp(const QString &propname) const
{
    const int i = IndexOfProp(propname);
    return i < 0 ? nullptr : &props()[size_t(i)];
}

// Tells whether the property is kept as the text of the XML element instead of an attribute. A
// class that names no such property has none.
bool TOMatDBBase::isTextProp(const TMatDBPropDesc &d) const
{
    const QString t = GetTextPropName();
    return !t.isEmpty() && d.name.compare(t, Qt::CaseInsensitive) == 0;
}

// Looks up the positions of the country and language properties once per record. -2 means not
// looked up yet and -1 means looked up and absent, so a class without them is not searched again.
// Methods that use either position call this first.
void TOMatDBBase::findSpecifiers() const
{
    if (FpropSpecCountry != -2)
        return;
    FpropSpecCountry = -1;
    FPropSpecLang = -1;
    const QString c = GetCountrySpeciferPropname();
    const QString l = GetLangSpeciferPropname();
    const TMatDBPropTable &t = props();
    for (size_t i = 0; i < t.size(); ++i) {
        // Ends the search as soon as each name is either found or not asked for.
        if ((c.isEmpty() || FpropSpecCountry >= 0) && (l.isEmpty() || FPropSpecLang >= 0))
            break;
        // Only string properties qualify, because the specifier values are later read as QString
        // without another check.
        if (!isString(t[i]))
            continue;
        if (!c.isEmpty() && FpropSpecCountry < 0 && t[i].name.compare(c, Qt::CaseInsensitive) == 0)
            FpropSpecCountry = int(i);
        else if (!l.isEmpty() && FPropSpecLang < 0 && t[i].name.compare(l, Qt::CaseInsensitive) == 0)
            FPropSpecLang = int(i);
    }
}

QString TOMatDBBase::CountrySpecifierValue() const
{
    findSpecifiers();
    return FpropSpecCountry < 0 ? QString() : ref<QString>(props()[size_t(FpropSpecCountry)], this);
}

QString TOMatDBBase::LangSpecifierValue() const
{
    findSpecifiers();
    return FPropSpecLang < 0 ? QString() : ref<QString>(props()[size_t(FPropSpecLang)], this);
}

// A record without a country property suits every country, and so does a request for "*".
// Otherwise the two must be equal apart from case; a blank country in the record matches only a
// blank request and is no wildcard.
bool TOMatDBBase::isForCountry(const QString &aCountry) const
{
    findSpecifiers();
    if (FpropSpecCountry < 0 || aCountry == QLatin1String("*"))
        return true;
    return aCountry.compare(CountrySpecifierValue(), Qt::CaseInsensitive) == 0;
}

// Follows the same rule as isForCountry, applied to the language property.
bool TOMatDBBase::isForLang(const QString &aLang) const
{
    findSpecifiers();
    if (FPropSpecLang < 0 || aLang == QLatin1String("*"))
        return true;
    return aLang.compare(LangSpecifierValue(), Qt::CaseInsensitive) == 0;
}

// The text used for CSV cells and normalized text. Enumerations give an empty text here: their CSV
// cells stay blank and GetNormalizedProps fills in a value of its own.
QString TOMatDBBase::PropText(const TMatDBPropDesc &d) const
{
    switch (d.kind) {
    case TMatDBPropKind::pkInteger:
        return QString::number(ref<int>(d, this));
    case TMatDBPropKind::pkBoolean:
        return ref<bool>(d, this) ? QStringLiteral("1") : QStringLiteral("0");
    case TMatDBPropKind::pkFloat:
        return FloatToStrInv(ref<double>(d, this));
    case TMatDBPropKind::pkShortString:
    case TMatDBPropKind::pkString:
        return RemoveNulChars(ref<QString>(d, this));
    case TMatDBPropKind::pkInt64:
        return QString::number(ref<qint64>(d, this));
    case TMatDBPropKind::pkEnum:
    case TMatDBPropKind::pkOther:
        break;
    }
    return QString();
}

// Refuses unknown names and properties that are not strings, leaving the record unchanged; a short
// string is cut to two characters like any other incoming one.
bool TOMatDBBase::SetStrProp(const QString &propname, const QString &value)
{
    const TMatDBPropDesc *d = FindProp(propname);
    if (!d || !isString(*d))
        return false;
    ref<QString>(*d, this) = cleanStr(*d, value);
    return true;
}

// ---- XML ----

void TOMatDBBase::ReadPropsFromXML(const XmlElement *elem, int XMLVersion)
{
    (void)XMLVersion;
    if (!elem)
        return;
    // A missing attribute sets its property back to 0, false or empty instead of keeping the old
    // value. This matches WritePropsToXML, which leaves such values out, so a record that is
    // loaded again ends up with what was saved.
    for (const TMatDBPropDesc &d : props()) {
        try {
            // The text property is taken from the element's content, and the attributes are not
            // searched for its name.
            if (isTextProp(d)) {
                if (isString(d))
                    ref<QString>(d, this) = cleanStr(d, elem->value());
                continue;
            }
            const XmlAttribute *a = elem->attribute(d.name);
            switch (d.kind) {
            case TMatDBPropKind::pkInteger: {
                qint64 v = 0;
                if (!a || !parseInt64(a->value, v))
                    v = 0;
                // Keeps the low 32 bits of the parsed number: 4294967295 becomes -1 and 4294967297
                // becomes 1. Text that is no integer has already become 0.
                ref<int>(d, this) = int(qint32(quint32(quint64(v))));
                break;
            }
            case TMatDBPropKind::pkInt64: {
                qint64 v = 0;
                if (!a || !parseInt64(a->value, v))
                    v = 0;
                ref<qint64>(d, this) = v;
                break;
            }
            case TMatDBPropKind::pkBoolean: {
                qint64 v = 0;
                // Only the number 1 is true; "2" or "true" give false. This is stricter than the
                // CSV reader.
                ref<bool>(d, this) = a && parseInt64(a->value, v) && v == 1;
                break;
            }
            case TMatDBPropKind::pkEnum: {
                // Both a missing attribute and an unknown name end at ordinal 0.
                const int o = a ? enumOrdOfName(d, a->value) : 0;
                d.setOrd(this, o < 0 ? 0 : o);
                break;
            }
            case TMatDBPropKind::pkFloat: {
                QString text = a ? a->value : QString();
                // Older files name two indicators differently.
                if (text.isEmpty() && d.name == QLatin1String("NRE"))
                    text = elem->attributeValue(u"GreyEnergy");
                else if (text.isEmpty() && d.name == QLatin1String("GWP"))
                    text = elem->attributeValue(u"CO2_Eq");
                ref<double>(d, this) = StrToFloatDefInv(text, 0);
                break;
            }
            case TMatDBPropKind::pkShortString:
            case TMatDBPropKind::pkString:
                ref<QString>(d, this) = a ? cleanStr(d, a->value) : QString();
                break;
            case TMatDBPropKind::pkOther:
                break;
            }
        } catch (const std::exception &) {
            // A property that does not convert is left as it is; the
            // others still go through.
        }
    }
}

void TOMatDBBase::WritePropsToXML(XmlElement *elem) const
{
    if (!elem)
        return;
    // Zero, false and empty values are left out to keep the elements short; the reader restores
    // them from the absence of the attribute.
    for (const TMatDBPropDesc &d : props()) {
        try {
            if (isTextProp(d)) {
                if (isString(d)) {
                    const QString s = RemoveNulChars(ref<QString>(d, this));
                    // An empty text leaves the element's content untouched.
                    if (!s.isEmpty())
                        elem->setValue(s);
                }
                continue;
            }
            switch (d.kind) {
            case TMatDBPropKind::pkInteger:
                if (ref<int>(d, this) != 0)
                    elem->addAttribute(d.name, QString::number(ref<int>(d, this)));
                break;
            case TMatDBPropKind::pkInt64:
                if (ref<qint64>(d, this) != 0)
                    elem->addAttribute(d.name, QString::number(ref<qint64>(d, this)));
                break;
            case TMatDBPropKind::pkBoolean:
                if (ref<bool>(d, this))
                    elem->addAttribute(d.name, QStringLiteral("1"));
                break;
            case TMatDBPropKind::pkEnum:
                // Written even for ordinal 0, unlike the numbers, so the name of the first entry
                // appears in the file as well.
                elem->addAttribute(d.name, enumName(d, this));
                break;
            case TMatDBPropKind::pkFloat:
                if (ref<double>(d, this) != 0)
                    elem->addAttribute(d.name, FloatToStrInv(ref<double>(d, this)));
                break;
            case TMatDBPropKind::pkShortString:
            case TMatDBPropKind::pkString: {
                const QString s = RemoveNulChars(ref<QString>(d, this));
                if (!s.isEmpty())
                    elem->addAttribute(d.name, s);
                break;
            }
            case TMatDBPropKind::pkOther:
                break;
            }
        } catch (const std::exception &) {
            // A property that does not convert is left as it is; the
            // others still go through.
        }
    }
}

void TOMatDBBase::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    ReadPropsFromXML(item, XMLVersion);
}

// The parent must not be null. The new element is returned so that the caller can go on adding to
// it.
XmlElement *TOMatDBBase::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = ParentItem->addChild(tagname());
    WritePropsToXML(e);
    return e;
}

// ---- binary ----

void TOMatDBBase::ReadPropsBinary(TMatDBReader &reader)
{
    // Takes one tagged value per property in table order, except for kind pkOther, which has none
    // in the stream. Exceptions are not caught here as they are for XML: after a failed read the
    // position no longer fits the next property, so going on would fill the record with misplaced
    // values.
    for (const TMatDBPropDesc &d : props()) {
        switch (d.kind) {
        case TMatDBPropKind::pkInteger:
            ref<int>(d, this) = reader.ReadInteger();
            break;
        case TMatDBPropKind::pkInt64:
            ref<qint64>(d, this) = reader.ReadInt64();
            break;
        case TMatDBPropKind::pkBoolean:
            ref<bool>(d, this) = reader.ReadBoolean();
            break;
        case TMatDBPropKind::pkEnum: {
            // Enumerations travel as names, so their order may change without altering stored
            // records; a name no longer known becomes ordinal 0.
            const int o = enumOrdOfName(d, reader.ReadString());
            d.setOrd(this, o < 0 ? 0 : o);
            break;
        }
        case TMatDBPropKind::pkFloat:
            ref<double>(d, this) = reader.ReadFloat();
            break;
        case TMatDBPropKind::pkShortString:
        case TMatDBPropKind::pkString:
            ref<QString>(d, this) = cleanStr(d, reader.ReadString());
            break;
        case TMatDBPropKind::pkOther:
            break;
        }
    }
}

// Must stay the exact counterpart of ReadPropsBinary. Adding, removing or moving a property in the
// table changes the layout of the stream.
void TOMatDBBase::WritePropsBinary(TMatDBWriter &writer) const
{
    for (const TMatDBPropDesc &d : props()) {
        switch (d.kind) {
        case TMatDBPropKind::pkInteger:
            writer.WriteInteger(ref<int>(d, this));
            break;
        case TMatDBPropKind::pkInt64:
            writer.WriteInt64(ref<qint64>(d, this));
            break;
        case TMatDBPropKind::pkBoolean:
            writer.WriteBoolean(ref<bool>(d, this));
            break;
        case TMatDBPropKind::pkEnum:
            writer.WriteString(enumName(d, this));
            break;
        case TMatDBPropKind::pkFloat:
            writer.WriteFloat(ref<double>(d, this));
            break;
        case TMatDBPropKind::pkShortString:
        case TMatDBPropKind::pkString:
            writer.WriteString(RemoveNulChars(ref<QString>(d, this)));
            break;
        case TMatDBPropKind::pkOther:
            break;
        }
    }
}

// ---- normalized text ----

QString TOMatDBBase::GetNormalizedProps() const
{
    QString out;
    QString prev; // an enumeration repeats the value before it: stored signatures rely on that
    for (const TMatDBPropDesc &d : props()) {
        QString v;
        // With properties A = 1, an enumeration B and C = x, the pieces are +A=1, +B=1 and +C=x,
        // each ended by NUL. An enumeration in first place gets an empty value, and several in a
        // row all repeat the same one.
        if (d.kind == TMatDBPropKind::pkEnum)
            v = prev;
        else
            v = PropText(d);
        out += u'+';
        out += d.name;
        out += u'=';
        out += v;
        // The terminator cannot occur inside a value, since PropText removes NUL characters from
        // strings; a value containing + or = therefore cannot be confused with the next property.
        out += Nul;
        prev = v;
    }
    return out;
}

// Encloses the properties between an opening and a closing mark that both carry the tag name, so
// records of different classes with equal properties still give different texts.
QString TOMatDBBase::GetNormalizedText() const
{
    return u'<' + tagname() + normNul() + GetNormalizedProps() + u'>' + tagname() + normNul();
}

// ---- CSV ----

void TOMatDBBase::AddCSVColumns(TAStrings &columns) const
{
    // Columns already present are not repeated, so several classes can add to one header and share
    // columns of the same name.
    for (const TMatDBPropDesc &d : props())
        AddUniqueString(columns, PropToColumnName(d.name));
}

void TOMatDBBase::GetCSVColumns(TAStrings &columns, TOMatDBBaseClass cls)
{
    // The temporary record serves only to reach the method of the class and is gone after this
    // statement.
    cls(nullptr)->AddCSVColumns(columns);
}

void TOMatDBBase::AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref_) const
{
    TAStrings row;
    row.reserve(header.size());
    // The row gets as many cells as the header from the start; columns that belong to other
    // classes stay blank.
    for (int i = 0; i < header.size(); ++i)
        row.append(QString());
    if (!ref_.isEmpty())
        SetColumnValue(row, header, QStringLiteral("reflayerorvar"), ref_);
    for (const TMatDBPropDesc &d : props()) {
        const int c = IndexOfColumn(PropToColumnName(d.name), header);
        // The index comes from the header, and the row was made equally long, so the access stays
        // within it.
        if (c >= 0)
            row[c] = PropText(d);
    }
    rows.append(row);
}

// Fills the properties whose cells hold something and returns whether such a cell lay outside the
// ignored columns. Ignored columns are still read; they just do not count as a sign that the row
// contains this record.
bool TOMatDBBase::ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored)
{
    bool used = false;
    for (const TMatDBPropDesc &d : props()) {
        const int c = IndexOfColumn(PropToColumnName(d.name), header);
        // A blank cell leaves the property as it is, so a record can be prepared with defaults
        // before the row is read.
        if (c < 0 || c >= row.size() || row[c].isEmpty())
            continue;
        const QString &cell = row[c];
        // Set before the conversion, so a cell that turns out not to be a number still counts as
        // used.
        if (!ignored.contains(c))
            used = true;
        bool ok = false;
        switch (d.kind) {
        case TMatDBPropKind::pkInteger: {
            const int v = TrimBlanks(cell).toInt(&ok);
            if (ok)
                ref<int>(d, this) = v;
            break;
        }
        case TMatDBPropKind::pkInt64: {
            const int v = TrimBlanks(cell).toInt(&ok);
            if (ok)
                ref<qint64>(d, this) = v;
            break;
        }
        case TMatDBPropKind::pkBoolean:
            // Any filled cell other than exactly "0" is true. Blank cells never get here.
            ref<bool>(d, this) = cell != QLatin1String("0");
            break;
        case TMatDBPropKind::pkFloat: {
            double v = 0;
            if (TryStrToFloatInv(cell, v))
                ref<double>(d, this) = v;
            break;
        }
        case TMatDBPropKind::pkShortString:
        case TMatDBPropKind::pkString:
            ref<QString>(d, this) = cleanStr(d, cell);
            break;
        // Enumerations are not read back, in line with PropText, which writes nothing for them.
        case TMatDBPropKind::pkEnum:
        case TMatDBPropKind::pkOther:
            break;
        }
    }
    return used;
}

void TOMatDBBase::AddArrayToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref_,
                                const TArrayOfOMatDB &list)
{
    // Each member gets its own row, and all of them carry the same reference so that they can be
    // related to their owner.
    for (const auto &m : list)
        m->AddToCSV(header, rows, ref_);
}

bool TOMatDBBase::AddSubInfoFromCSV(const TAStrings &header, const TAStrings &row, TArrayOfOMatDB &list,
                                    TOMatDBBaseClass cls, const TAIntegers &ignored)
{
    // The record is built before it is known whether the row concerns it. If the row holds nothing
    // for this class outside the ignored columns, the record is dropped and the list stays as it
    // was.
    std::unique_ptr<TOMatDBBase> rec = cls(nullptr);
    if (!rec->ReadFromCSV(header, row, ignored))
        return false;
    list.push_back(std::move(rec));
    return true;
}

// ---- datasets ----

void TOMatDBBase::CopyToDataset(TMemTable &ta) const
{
    for (const TMatDBPropDesc &d : props()) {
        try {
            // Fields are matched by name; a table that lacks some of the properties simply
            // receives the others.
            TMemField *f = ta.FindField(d.name);
            if (!f)
                continue;
            switch (d.kind) {
            case TMatDBPropKind::pkInteger:
                f->SetAsInteger(ref<int>(d, this));
                break;
            case TMatDBPropKind::pkInt64:
                f->SetAsInteger(int(ref<qint64>(d, this)));
                break;
            case TMatDBPropKind::pkBoolean:
                f->SetAsBoolean(ref<bool>(d, this));
                break;
            case TMatDBPropKind::pkFloat:
                f->SetAsFloat(ref<double>(d, this));
                break;
            case TMatDBPropKind::pkShortString:
            case TMatDBPropKind::pkString:
                f->SetAsString(RemoveNulChars(ref<QString>(d, this)));
                break;
            // Enumerations are passed over in both directions, so a dataset neither shows nor
            // changes them.
            case TMatDBPropKind::pkEnum:
            case TMatDBPropKind::pkOther:
                break;
            }
        } catch (const std::exception &) {
            // A property that does not convert is left as it is; the
            // others still go through.
        }
    }
}

void TOMatDBBase::CopyFromDataset(const TMemTable &ta)
{
    for (const TMatDBPropDesc &d : props()) {
        try {
            const TMemField *f = ta.FindField(d.name);
            // A property without a field keeps its present value, unlike in XML reading, where
            // absence means the default.
            if (!f)
                continue;
            switch (d.kind) {
            case TMatDBPropKind::pkInteger:
                ref<int>(d, this) = f->AsInteger();
                break;
            case TMatDBPropKind::pkInt64:
                ref<qint64>(d, this) = f->AsInteger();
                break;
            case TMatDBPropKind::pkBoolean:
                ref<bool>(d, this) = f->AsBoolean();
                break;
            case TMatDBPropKind::pkFloat:
                ref<double>(d, this) = f->AsFloat();
                break;
            case TMatDBPropKind::pkShortString:
            case TMatDBPropKind::pkString:
                ref<QString>(d, this) = cleanStr(d, f->AsString());
                break;
            case TMatDBPropKind::pkEnum:
            case TMatDBPropKind::pkOther:
                break;
            }
        } catch (const std::exception &) {
            // A property that does not convert is left as it is; the
            // others still go through.
        }
    }
}

// Appends one new record for the current row, or one for each row of the table, and keeps what the
// list already holds.
void TOMatDBBase::LoadSubListFromDataSet(const TMemTable &ta, TArrayOfOMatDB &list, bool currentRowOnly,
                                         TOMatDBBaseClass cls)
{
    // Walking through the rows moves the table's cursor, hence the cast. After a full pass the
    // cursor stands on the first row, not where it was before.
    TMemTable &t = const_cast<TMemTable &>(ta);
    if (currentRowOnly) {
        // Past the last row there is nothing to read, and no blank record is added.
        if (t.Eof())
            return;
        std::unique_ptr<TOMatDBBase> rec = cls(nullptr);
        rec->CopyFromDataset(t);
        list.push_back(std::move(rec));
        return;
    }
    t.First();
    while (!t.Eof()) {
        std::unique_ptr<TOMatDBBase> rec = cls(nullptr);
        rec->CopyFromDataset(t);
        list.push_back(std::move(rec));
        t.Next();
    }
    t.First();
}

// ---- values ----

QVariant TOMatDBBase::GetPropValue(const QString &propname) const
{
    const TMatDBPropDesc *d = FindProp(propname);
    // An unknown name gives an invalid variant, which a caller can tell from a property that is 0
    // or empty.
    if (!d)
        return QVariant();
    switch (d->kind) {
    case TMatDBPropKind::pkInteger:
        return QVariant(ref<int>(*d, this));
    case TMatDBPropKind::pkInt64:
        return QVariant(ref<qint64>(*d, this));
    case TMatDBPropKind::pkBoolean:
        return QVariant(ref<bool>(*d, this));
    case TMatDBPropKind::pkEnum:
        // Returned as its name, not as a number.
        return QVariant(enumName(*d, this));
    case TMatDBPropKind::pkFloat:
        return QVariant(ref<double>(*d, this));
    case TMatDBPropKind::pkShortString:
    case TMatDBPropKind::pkString:
        return QVariant(ref<QString>(*d, this));
    case TMatDBPropKind::pkOther:
        break;
    }
    return QVariant();
}

// For numbers, booleans and strings these are the values ResetProp restores as well, so a change
// to one belongs in the other.
static QVariant hardDefault(const TMatDBPropDesc &d)
{
    switch (d.kind) {
    case TMatDBPropKind::pkInteger:
    case TMatDBPropKind::pkEnum:
        return QVariant(int(0));
    case TMatDBPropKind::pkInt64:
        return QVariant(int(0));
    case TMatDBPropKind::pkBoolean:
        return QVariant(false);
    case TMatDBPropKind::pkFloat:
        return QVariant(0.0);
    case TMatDBPropKind::pkShortString:
    case TMatDBPropKind::pkString:
        return QVariant(QString(QLatin1String("")));
    case TMatDBPropKind::pkOther:
        break;
    }
    return QVariant();
}

// Works without a record at hand, which GetValueOfSubList needs when its list is empty. An unknown
// property gives an invalid variant.
QVariant TOMatDBBase::GetHardDefaultPropValue(TOMatDBBaseClass aClass, const QString &propname)
{
    // The property table of a class is static: it is taken once per class
    // from a temporary record instead of building one on every lookup.
    thread_local QHash<TOMatDBBaseClass, const TMatDBPropTable *> tables;
    auto it = tables.constFind(aClass);
    if (it == tables.constEnd())
        it = tables.insert(aClass, &aClass(nullptr)->props());
    // The table is used after the temporary record that supplied it is gone, so props() has to
    // return a table that lives as long as the program and not one held by the record.
    const int i = indexOfPropIn(*it.value(), propname);
    return i < 0 ? QVariant() : hardDefault((*it.value())[size_t(i)]);
}

// Sets numbers, booleans and strings to their zero value. Enumerations keep their ordinal, and
// unknown names are ignored.
void TOMatDBBase::ResetProp(const QString &propName)
{
    const TMatDBPropDesc *d = FindProp(propName);
    if (!d)
        return;
    switch (d->kind) {
    case TMatDBPropKind::pkInteger:
        ref<int>(*d, this) = 0;
        break;
    case TMatDBPropKind::pkInt64:
        ref<qint64>(*d, this) = 0;
        break;
    case TMatDBPropKind::pkBoolean:
        ref<bool>(*d, this) = false;
        break;
    case TMatDBPropKind::pkFloat:
        ref<double>(*d, this) = 0;
        break;
    case TMatDBPropKind::pkShortString:
    case TMatDBPropKind::pkString:
        ref<QString>(*d, this).clear();
        break;
    case TMatDBPropKind::pkEnum:
    case TMatDBPropKind::pkOther:
        break;
    }
}

QVariant TOMatDBBase::GetValueOf(const QString &CountrySpec, const QString &langSpec,
                                 const QString &fullpropname, bool ReturnDefaultIfNotFound) const
{
    (void)CountrySpec;
    (void)langSpec;
    (void)ReturnDefaultIfNotFound;
    // At this level country, language and the wish for a default play no part: the name is looked
    // up directly among the record's own properties.
    return GetPropValue(fullpropname);
}

// Compares the properties of the table only. Whatever a class holds besides, such as lists of
// sub-records, does not take part in it here.
bool TOMatDBBase::HasSameValues(const TOMatDBBase *aOther) const
{
    // Sharing the same table object is the test for comparable records; without it the addresses
    // in the descriptors would not fit the other record.
    if (!aOther || &aOther->props() != &props())
        return false;
    findSpecifiers();
    const TMatDBPropTable &t = props();
    for (size_t i = 0; i < t.size(); ++i) {
        // The country is left out, so two entries that differ in nothing but their country count
        // as the same. The language still takes part.
        if (int(i) == FpropSpecCountry)
            continue;
        const TMatDBPropDesc &d = t[i];
        switch (d.kind) {
        case TMatDBPropKind::pkInteger:
            if (ref<int>(d, this) != ref<int>(d, aOther))
                return false;
            break;
        case TMatDBPropKind::pkInt64:
            if (ref<qint64>(d, this) != ref<qint64>(d, aOther))
                return false;
            break;
        case TMatDBPropKind::pkBoolean:
            if (ref<bool>(d, this) != ref<bool>(d, aOther))
                return false;
            break;
        case TMatDBPropKind::pkFloat:
            // An exact comparison without tolerance; a NaN is unequal even to itself, so a record
            // holding one never equals its own copy.
            if (!(ref<double>(d, this) == ref<double>(d, aOther)))
                return false;
            break;
        case TMatDBPropKind::pkShortString:
        case TMatDBPropKind::pkString:
            if (ref<QString>(d, this) != ref<QString>(d, aOther))
                return false;
            break;
        case TMatDBPropKind::pkEnum:
            if (d.getOrd(this) != d.getOrd(aOther))
                return false;
            break;
        case TMatDBPropKind::pkOther:
            break;
        }
    }
    return true;
}

// Copies the properties of the table, the country and language among them, and nothing else. A
// source with another table is ignored without notice.
void TOMatDBBase::AssignProps(const TOMatDBBase *aSource)
{
    if (!aSource || &aSource->props() != &props())
        return;
    for (const TMatDBPropDesc &d : props()) {
        switch (d.kind) {
        case TMatDBPropKind::pkInteger:
            ref<int>(d, this) = ref<int>(d, aSource);
            break;
        case TMatDBPropKind::pkInt64:
            ref<qint64>(d, this) = ref<qint64>(d, aSource);
            break;
        case TMatDBPropKind::pkBoolean:
            ref<bool>(d, this) = ref<bool>(d, aSource);
            break;
        case TMatDBPropKind::pkFloat:
            ref<double>(d, this) = ref<double>(d, aSource);
            break;
        case TMatDBPropKind::pkShortString:
        case TMatDBPropKind::pkString:
            ref<QString>(d, this) = ref<QString>(d, aSource);
            break;
        case TMatDBPropKind::pkEnum:
            d.setOrd(this, d.getOrd(aSource));
            break;
        case TMatDBPropKind::pkOther:
            break;
        }
    }
}

// Copies by saving to XML and loading again, so the copy holds exactly what that round trip keeps.
// The element belongs to the local document and must be read before this method ends.
std::unique_ptr<TOMatDBBase> TOMatDBBase::duplicate() const
{
    XmlDocument doc;
    XmlElement *e = SaveToXML(doc.root());
    std::unique_ptr<TOMatDBBase> copy = newOfSameClass();
    copy->LoadFromXML(e, 4);
    return copy;
}

// ---- list helpers ----

void TOMatDBBase::LoadSubListFromXML(const XmlElement *elem, int XMLVersion, const QString &keyAttr,
                                     TOMatDBBaseClass cls, const QString &container, TArrayOfOMatDB &list)
{
    // The members found are appended. Unlike ReadSubListBinary this does not clear the list first,
    // so loading twice into the same list doubles it.
    if (!elem)
        return;
    if (!container.isEmpty()) {
        elem = elem->findChild(container);
        // A missing container means an empty list and no error, as SaveSubListToXML writes none in
        // that case.
        if (!elem)
            return;
    }
    // The element name of a class, from one temporary record per class.
    thread_local QHash<TOMatDBBaseClass, QString> tags;
    auto it = tags.constFind(cls);
    if (it == tags.constEnd())
        it = tags.insert(cls, cls(nullptr)->tagname());
    const QString tag = it.value();
    QList<XmlElement *> children;
    GetChildElements(elem, tag, children, keyAttr);
    for (const XmlElement *c : children) {
        // The new member is made with this record as argument; the CSV and dataset helpers pass
        // null instead.
        std::unique_ptr<TOMatDBBase> rec = cls(this);
        rec->LoadFromXML(c, XMLVersion);
        list.push_back(std::move(rec));
    }
}

void TOMatDBBase::SaveSubListToXML(XmlElement *elem, const TArrayOfOMatDB &list, const QString &container)
{
    // An empty list leaves no trace in the XML, not even its container.
    if (list.empty() || !elem)
        return;
    if (!container.isEmpty())
        elem = elem->addChild(container);
    for (const auto &m : list)
        m->SaveToXML(elem);
}

// Replaces the content of the list. The count comes first and each member then reads itself, so
// class and order must be the same as when writing.
void TOMatDBBase::ReadSubListBinary(TMatDBReader &reader, TArrayOfOMatDB &list, TOMatDBBaseClass cls)
{
    list.clear();
    const qint32 n = reader.ReadInteger();
    // A negative count can only come from a damaged stream; without this test it would pass for an
    // empty list and the error would show up later, at another value.
    if (n < 0)
        throw EMatDBStreamError("materials cache: negative list count");
    for (qint32 i = 0; i < n; ++i) {
        std::unique_ptr<TOMatDBBase> rec = cls(this);
        rec->BinaryRead(reader);
        // A member joins the list only once it is read completely, so after an exception the list
        // holds just the finished ones.
        list.push_back(std::move(rec));
    }
}

void TOMatDBBase::WriteSubListBinary(TMatDBWriter &writer, const TArrayOfOMatDB &list)
{
    // The count is written for an empty list as well, since the reader expects it in any case.
    writer.WriteInteger(qint32(list.size()));
    for (const auto &m : list)
        m->BinaryWrite(writer);
}

// The members follow in list order, so the same members in another order give another text. The
// container marks appear for an empty list too, unlike in XML.
QString TOMatDBBase::GetSubListNormalizedText(const TArrayOfOMatDB &list, const QString &container)
{
    QString out;
    if (!container.isEmpty())
        out += u'<' + container + normNul();
    for (const auto &m : list)
        out += m->GetNormalizedText();
    if (!container.isEmpty())
        out += u'>' + container + normNul();
    return out;
}

void TOMatDBBase::DeleteFromSubList(TArrayOfOMatDB &list, int index)
{
    // An index outside the list is ignored; otherwise the list owns its members, and erasing one
    // destroys it.
    if (index < 0 || index >= list.count())
        return;
    list.erase(list.begin() + index);
}

int TOMatDBBase::AddToSubList(TArrayOfOMatDB &list, TOMatDBBaseClass cls, std::unique_ptr<TOMatDBBase> member)
{
    // Without a member a new one is made and cleared. In either case the list takes ownership, and
    // the index of the new last entry is returned.
    if (!member) {
        member = cls(nullptr);
        member->clear();
    }
    list.push_back(std::move(member));
    return list.count() - 1;
}

// Chooses the value by how well a member fits: country and language first, then country alone,
// then language alone, then neither. Asked for CH and it in the list CH/fr, CH/de, FR/it, the
// result comes from CH/fr, the first with the right country.
void TOMatDBBase::GetValueOfSubList(const QString &CountrySpec, const QString &langSpec, QVariant &result,
                                    bool ReturnDefaultIfNotFound, TOMatDBBaseClass cls,
                                    const TArrayOfOMatDB &list, const QString &propname)
{
    result = QVariant();
    if (list.empty()) {
        if (ReturnDefaultIfNotFound)
            result = GetHardDefaultPropValue(cls, propname);
        return;
    }
    QVariant countryOnly, langOnly, neither;
    bool haveCountry = false, haveLang = false, haveNeither = false;
    for (const auto &m : list) {
        const bool fc = m->isForCountry(CountrySpec);
        const bool fl = m->isForLang(langSpec);
        // A full match ends the search at once, so the first one in the list wins over later ones.
        if (fc && fl) {
            result = m->GetPropValue(propname);
            return;
        }
        // The flags keep the first member of each rank. They are needed beside the values, because
        // a member lacking the property gives an invalid variant and yet has been found.
        if (fc && !haveCountry) {
            countryOnly = m->GetPropValue(propname);
            haveCountry = true;
        } else if (fl && !fc && !haveLang) {
            langOnly = m->GetPropValue(propname);
            haveLang = true;
        } else if (!fc && !fl && !haveNeither) {
            neither = m->GetPropValue(propname);
            haveNeither = true;
        }
    }
    // Without the wish for a default only a full match counts; the partial ones gathered above are
    // dropped and the result stays invalid.
    if (!ReturnDefaultIfNotFound)
        return;
    if (haveCountry)
        result = countryOnly;
    else if (haveLang)
        result = langOnly;
    else if (haveNeither)
        result = neither;
    else
        result = GetHardDefaultPropValue(cls, propname);
}

// Collects pairs of language and value for all members suiting the country. The pairs are cleared
// first, so an empty list or an unsuitable property gives none.
void TOMatDBBase::GetLangValuesOfSubList(const QString &CountrySpec, const QString &propname,
                                         TA2String &pairs, const TArrayOfOMatDB &list)
{
    pairs.clear();
    if (list.empty())
        return;
    // Checked on the first member only, which relies on all members being of one class.
    const TMatDBPropDesc *d = list.front()->FindProp(propname);
    if (!d || !isString(*d))
        return;
    for (const auto &m : list)
        if (m->isForCountry(CountrySpec))
            pairs.append({m->LangSpecifierValue(), m->GetPropValue(propname).toString()});
}

// Works in three steps: drop members with equal keys if asked, move those with blank keys to the
// front, then let each remaining member do the same for its own lists. Without keys only the last
// step runs.
void TOMatDBBase::RemoveDuplicatesFromSubList(TArrayOfOMatDB &list, const QStringList &keys,
                                              bool removeDuplicates)
{
    if (list.empty())
        return;
    if (!keys.isEmpty()) {
        auto keyValues = [&keys](const TOMatDBBase *m) {
            QStringList vals;
            for (const QString &k : keys) {
                const TMatDBPropDesc *d = m->FindProp(k);
                // A key that is unknown or not a string counts as empty, so it does not tell
                // members apart.
                vals.append(d && isString(*d) ? ref<QString>(*d, m) : QString());
            }
            return vals;
        };
        auto sameKeys = [](const QStringList &a, const QStringList &b) {
            for (int i = 0; i < a.size(); ++i)
                if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
                    return false;
            return true;
        };
        if (removeDuplicates && list.size() > 1) {
            // The earlier of two equal members stays. After an erase the next one has moved to
            // position j, so j advances only when nothing was removed.
            for (size_t i = 0; i + 1 < list.size(); ++i) {
                const QStringList ki = keyValues(list[i].get());
                for (size_t j = i + 1; j < list.size();) {
                    if (sameKeys(ki, keyValues(list[j].get())))
                        list.erase(list.begin() + qsizetype(j));
                    else
                        ++j;
                }
            }
        }
        // Marks where the next member with only blank keys goes. From fr, blank, de, blank the
        // swaps make blank, blank, de, fr: the blank ones come first, but the others may change
        // their order. This happens even when duplicates are not to be removed.
        size_t front = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const QStringList k = keyValues(list[i].get());
            const bool blank =
                std::all_of(k.begin(), k.end(), [](const QString &s) { return TrimBlanks(s).isEmpty(); });
            if (blank) {
                if (i != front)
                    std::swap(list[i], list[front]);
                ++front;
            }
        }
    }
    // Runs after the removal, so no work is spent on members that have been dropped.
    for (const auto &m : list)
        m->RemoveDuplicates();
}
