#pragma once

// The record base of every materials-database record (materialsdb schema
// 1.03). Each record class declares one ordered table of its published
// properties (name, kind, storage); that single table drives the XML
// attributes, the binary values of the library cache, the dataset fields,
// the CSV cells and the normalized text over which file signatures are
// computed. The order of a table is binding for every one of those forms:
// inherited properties come first, names are spelled exactly as stored.

#include "common/Errors.h"
#include "materials/MatDBShared.h"

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

class QDataStream;
class TMemTable;
class XmlElement;

// ---------------------------------------------------------------------------
// CSV rows: the cells a record contributes to a library's CSV exchange.

using TAStrings = QStringList;                    // one row, or a list of column names
using TAAStrings = QList<QStringList>;            // rows
using TAIntegers = QList<int>;                    // column indexes
using TA2String = QList<QPair<QString, QString>>; // (language, value) pairs

// The list separator of the user's regional settings: ";" where the decimal
// separator is a comma, "," elsewhere.
QChar CSVListSeparator();
// One encoded cell: C-style escapes (backslash), then double quotes around
// it when it holds the separator or a double quote.
QString CSVField(const QString &text, QChar listSeparator);
QString CSVField(const QString &text);
// The index of a column (case ignored); -1 when absent.
int IndexOfColumn(const QString &name, const TAStrings &columns);
// Sets the cell of that column when the column exists.
void SetColumnValue(TAStrings &row, const TAStrings &columns, const QString &name, const QString &value);
// True when the column exists; value is replaced only by a non-empty cell.
bool GetColumnValue(const TAStrings &row, const TAStrings &columns, const QString &name, QString &value);
// Appends text unless an equal text (case ignored) is there already.
void AddUniqueString(TAStrings &array, const QString &text);
// The index of value among array[0..high]; -1 when absent.
int IndexOfInteger(const TAIntegers &array, int high, int value);
void ClearCSVRow(TAStrings &row);

// ---------------------------------------------------------------------------
// Binary values of the library cache. Every value carries a one-byte type
// tag, so a cache written by another build or cut short is detected instead
// of being misread; any mismatch raises EMatDBStreamError and the cache is
// rebuilt by its owner.

class EMatDBStreamError : public EAppError
{
  public:
    explicit EMatDBStreamError(const char *what) : EAppError(QString::fromUtf8(what)) {}
};

class TMatDBWriter
{
  public:
    explicit TMatDBWriter(QDataStream &stream) : m_s(stream) {}
    void WriteInteger(qint32 value);
    void WriteInt64(qint64 value);
    void WriteBoolean(bool value);
    void WriteFloat(double value);
    void WriteDate(double value);
    void WriteString(const QString &value);
    QDataStream &stream() { return m_s; }

  private:
    QDataStream &m_s;
};

class TMatDBReader
{
  public:
    explicit TMatDBReader(QDataStream &stream) : m_s(&stream) {}
    // Reads the same values straight from bytes held in memory (the data
    // must outlive the reader): the library cache is read whole, and going
    // through a device for every small value dominated the warm start.
    explicit TMatDBReader(QByteArrayView data, bool bigEndian = true) : m_data(data), m_bigEndian(bigEndian)
    {
    }
    qint32 ReadInteger();
    qint64 ReadInt64();
    bool ReadBoolean();
    double ReadFloat();
    double ReadDate();
    QString ReadString();
    // Bytes left to read; -1 when the stream cannot tell.
    qint64 bytesAvailable() const;
    bool isBigEndian() const;
    // The next bytes without consuming them (fewer at the end).
    QByteArray peek(qint64 count) const;

  private:
    void expect(quint8 tag);
    const char *take(qint64 count);
    template <class T> T readRaw();
    QDataStream *m_s = nullptr;
    QByteArrayView m_data;
    qint64 m_pos = 0;
    bool m_bigEndian = true;
};

// ---------------------------------------------------------------------------
// Property descriptors

enum class TMatDBPropKind {
    pkInteger,
    pkBoolean,
    pkEnum,        // an enumeration other than Boolean: its member name is its text
    pkFloat,       // Extended and TDateTime
    pkShortString, // two-character codes: a longer value keeps its first two characters
    pkString,
    pkInt64,
    pkOther, // lists: named in the normalized text, skipped by every conversion
};

class TOMatDBBase;

struct TMatDBPropDesc {
    QString name;
    TMatDBPropKind kind;
    void *(*addr)(TOMatDBBase *) = nullptr;
    const QStringList *enumNames = nullptr;
    int (*getOrd)(const TOMatDBBase *) = nullptr;
    void (*setOrd)(TOMatDBBase *, int) = nullptr;
};
using TMatDBPropTable = std::vector<TMatDBPropDesc>;

namespace MatDBPropDetail
{
template <class C, auto M> void *addr(TOMatDBBase *r)
{
    return &(static_cast<C *>(r)->*M);
}
template <class C, auto M> int getOrd(const TOMatDBBase *r)
{
    return int(static_cast<const C *>(r)->*M);
}
template <class C, auto M> void setOrd(TOMatDBBase *r, int v)
{
    auto &m = static_cast<C *>(r)->*M;
    m = static_cast<std::remove_reference_t<decltype(m)>>(v);
}
template <class T> constexpr TMatDBPropKind kindOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return TMatDBPropKind::pkBoolean;
    else if constexpr (std::is_same_v<T, int>)
        return TMatDBPropKind::pkInteger;
    else if constexpr (std::is_same_v<T, qint64>)
        return TMatDBPropKind::pkInt64;
    else if constexpr (std::is_same_v<T, double>)
        return TMatDBPropKind::pkFloat;
    else if constexpr (std::is_same_v<T, QString>)
        return TMatDBPropKind::pkString;
    else
        static_assert(sizeof(T) == 0, "no property kind for this type");
}
} // namespace MatDBPropDetail

// A property stored in member m of class C; its kind follows the member type.
#define MDB_PROP(C, m)                                                                                       \
    TMatDBPropDesc                                                                                           \
    {                                                                                                        \
        QStringLiteral(#m), MatDBPropDetail::kindOf<decltype(C::m)>(), &MatDBPropDetail::addr<C, &C::m>      \
    }
// A two-character code stored in the QString member m.
#define MDB_CODE(C, m)                                                                                       \
    TMatDBPropDesc                                                                                           \
    {                                                                                                        \
        QStringLiteral(#m), TMatDBPropKind::pkShortString, &MatDBPropDetail::addr<C, &C::m>                  \
    }
// An enumeration member m whose member names are in the QStringList names.
#define MDB_ENUM(C, m, names)                                                                                \
    TMatDBPropDesc                                                                                           \
    {                                                                                                        \
        QStringLiteral(#m), TMatDBPropKind::pkEnum, &MatDBPropDetail::addr<C, &C::m>, &(names),              \
            &MatDBPropDetail::getOrd<C, &C::m>, &MatDBPropDetail::setOrd<C, &C::m>                           \
    }
// A published property that takes part in no conversion (a list).
#define MDB_OTHER(name)                                                                                      \
    TMatDBPropDesc                                                                                           \
    {                                                                                                        \
        QStringLiteral(name), TMatDBPropKind::pkOther                                                        \
    }

// ---------------------------------------------------------------------------
// Lists and classes

// An owned child list.
class TArrayOfOMatDB : public std::vector<std::unique_ptr<TOMatDBBase>>
{
  public:
    int count() const { return int(size()); }
    template <class T> T *item(int i) const
    {
        return (i >= 0 && i < count()) ? static_cast<T *>((*this)[size_t(i)].get()) : nullptr;
    }
};

// The class of the members of a list: makes a record with the given owner
// (ignored by records that have none).
using TOMatDBBaseClass = std::unique_ptr<TOMatDBBase> (*)(TOMatDBBase *owner);
template <class C> std::unique_ptr<TOMatDBBase> MatDBNew(TOMatDBBase *owner)
{
    return std::make_unique<C>(owner);
}
template <class C> constexpr TOMatDBBaseClass MatDBClass()
{
    return &MatDBNew<C>;
}

enum class TCheckOption { chkOptID, chkOptAllProps, chkOptLCA };
struct TCheckOptions {
    bool ID = false;
    bool AllProps = false;
    bool LCA = false;
    static TCheckOptions of(std::initializer_list<TCheckOption> opts)
    {
        TCheckOptions o;
        for (TCheckOption c : opts) {
            if (c == TCheckOption::chkOptID)
                o.ID = true;
            else if (c == TCheckOption::chkOptAllProps)
                o.AllProps = true;
            else
                o.LCA = true;
        }
        return o;
    }
};

// ---------------------------------------------------------------------------
// The record base

class TOMatDBBase
{
  public:
    virtual ~TOMatDBBase();
    TOMatDBBase(const TOMatDBBase &) = delete;
    TOMatDBBase &operator=(const TOMatDBBase &) = delete;

    // The element name of the class.
    const QString &tagname() const { return FTagName; }
    // The published properties in their binding order.
    virtual const TMatDBPropTable &props() const = 0;
    // The record that holds this one in a list; none for top-level records.
    virtual TOMatDBBase *owner() const { return nullptr; }

    // ---- class-specific behaviour ----
    virtual QString GetTextPropName() const { return QString(); }
    virtual QString PropToColumnName(const QString &propName) const { return propName; }
    virtual QString GetCountrySpeciferPropname() const { return QString(); }
    virtual QString GetLangSpeciferPropname() const { return QString(); }

    // ---- XML ----
    virtual void ReadPropsFromXML(const XmlElement *elem, int XMLVersion);
    virtual void WritePropsToXML(XmlElement *elem) const;
    virtual void LoadFromXML(const XmlElement *item, int XMLVersion);
    // A new child element `tagname` under ParentItem, holding the record.
    virtual XmlElement *SaveToXML(XmlElement *ParentItem) const;

    // ---- binary ----
    virtual void ReadPropsBinary(TMatDBReader &reader);
    virtual void WritePropsBinary(TMatDBWriter &writer) const;
    virtual void BinaryRead(TMatDBReader &reader) { ReadPropsBinary(reader); }
    virtual void BinaryWrite(TMatDBWriter &writer) const { WritePropsBinary(writer); }

    // ---- normalized text (signature input) ----
    virtual QString GetNormalizedProps() const;
    virtual QString GetNormalizedText() const;

    // ---- CSV ----
    // The columns of a class (a temporary record of it answers them).
    static void GetCSVColumns(TAStrings &columns, TOMatDBBaseClass cls);
    virtual void AddCSVColumns(TAStrings &columns) const;
    virtual void AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const;
    virtual bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored);
    static void AddArrayToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref,
                              const TArrayOfOMatDB &list);
    static bool AddSubInfoFromCSV(const TAStrings &header, const TAStrings &row, TArrayOfOMatDB &list,
                                  TOMatDBBaseClass cls, const TAIntegers &ignored);

    // ---- datasets ----
    virtual void CopyToDataset(TMemTable &ta) const;
    virtual void CopyFromDataset(const TMemTable &ta);
    static void LoadSubListFromDataSet(const TMemTable &ta, TArrayOfOMatDB &list, bool currentRowOnly,
                                       TOMatDBBaseClass cls);

    // ---- values ----
    virtual void ResetProp(const QString &propName);
    virtual void RemoveDuplicates() {}
    virtual void clear() {}
    virtual QVariant GetValueOf(const QString &CountrySpec, const QString &langSpec,
                                const QString &fullpropname, bool ReturnDefaultIfNotFound) const;
    virtual bool SimplifyPropertiesArray() { return false; }
    virtual void FillAllCountries(QStringList *Countries) const { (void)Countries; }

    bool isForCountry(const QString &aCountry) const;
    bool isForLang(const QString &aLang) const;
    QString CountrySpecifierValue() const;
    QString LangSpecifierValue() const;
    // Null when the class has no such property (case ignored).
    QVariant GetPropValue(const QString &propname) const;
    static QVariant GetHardDefaultPropValue(TOMatDBBaseClass aClass, const QString &propname);
    // A copy through XML at version 4, without owner.
    std::unique_ptr<TOMatDBBase> duplicate() const;

    // The index of a published property (case ignored), -1 when none.
    int IndexOfProp(const QString &propname) const;
    const TMatDBPropDesc *FindProp(const QString &propname) const;
    // The value of one property as the normalized/CSV text form would show it.
    QString PropText(const TMatDBPropDesc &d) const;
    // Sets a string property (cut for codes, NUL removed); false for another kind.
    bool SetStrProp(const QString &propname, const QString &value);
    // Whether every property other than the country specifier equals the
    // other record's (same class required): floats and Booleans exactly,
    // texts case-sensitively.
    bool HasSameValues(const TOMatDBBase *aOther) const;
    // Copies every property value of a record of the same class.
    void AssignProps(const TOMatDBBase *aSource);

    // Lines "key:country:value\r\n" noted while children load.
    QString FPostLoadInfo;

    // ---- list helpers ----
    void LoadSubListFromXML(const XmlElement *elem, int XMLVersion, const QString &keyAttr,
                            TOMatDBBaseClass cls, const QString &container, TArrayOfOMatDB &list);
    static void SaveSubListToXML(XmlElement *elem, const TArrayOfOMatDB &list, const QString &container);
    void ReadSubListBinary(TMatDBReader &reader, TArrayOfOMatDB &list, TOMatDBBaseClass cls);
    static void WriteSubListBinary(TMatDBWriter &writer, const TArrayOfOMatDB &list);
    static QString GetSubListNormalizedText(const TArrayOfOMatDB &list, const QString &container);
    static void DeleteFromSubList(TArrayOfOMatDB &list, int index);
    static void FreeSubList(TArrayOfOMatDB &list) { list.clear(); }
    static int AddToSubList(TArrayOfOMatDB &list, TOMatDBBaseClass cls,
                            std::unique_ptr<TOMatDBBase> member = {});
    static void GetValueOfSubList(const QString &CountrySpec, const QString &langSpec, QVariant &result,
                                  bool ReturnDefaultIfNotFound, TOMatDBBaseClass cls,
                                  const TArrayOfOMatDB &list, const QString &propname);
    static void GetLangValuesOfSubList(const QString &CountrySpec, const QString &propname, TA2String &pairs,
                                       const TArrayOfOMatDB &list);
    static void RemoveDuplicatesFromSubList(TArrayOfOMatDB &list, const QStringList &keys,
                                            bool removeDuplicates);
    static bool SimplifySubList(TArrayOfOMatDB &list)
    {
        (void)list;
        return false;
    }

  protected:
    explicit TOMatDBBase(const QString &tagName);
    // A new record of the same class, without owner.
    virtual std::unique_ptr<TOMatDBBase> newOfSameClass() const = 0;
    bool isTextProp(const TMatDBPropDesc &d) const;

  private:
    void findSpecifiers() const;
    QString FTagName;
    mutable int FpropSpecCountry = -2; // -2: not looked up yet; -1: none
    mutable int FPropSpecLang = -2;
};

// A record held in a list of another record.
class TOMatDBSubInfo : public TOMatDBBase
{
  public:
    TOMatDBBase *owner() const override { return FOwner; }
    void setOwner(TOMatDBBase *aOwner) { FOwner = aOwner; }
    virtual bool SameAs(const TOMatDBSubInfo *aSub) const
    {
        (void)aSub;
        return false;
    }
    virtual bool IsEmpty() const { return false; }

  protected:
    TOMatDBSubInfo(const QString &tagName, TOMatDBBase *aOwner) : TOMatDBBase(tagName), FOwner(aOwner) {}

  private:
    TOMatDBBase *FOwner;
};

// Boilerplate of a concrete record class: its table and its copy factory.
#define MDB_RECORD_CLASS(C)                                                                                  \
  public:                                                                                                    \
    static const TMatDBPropTable &propTable();                                                               \
    const TMatDBPropTable &props() const override                                                            \
    {                                                                                                        \
        return propTable();                                                                                  \
    }                                                                                                        \
                                                                                                             \
  protected:                                                                                                 \
    std::unique_ptr<TOMatDBBase> newOfSameClass() const override                                             \
    {                                                                                                        \
        return std::make_unique<C>(nullptr);                                                                 \
    }                                                                                                        \
                                                                                                             \
  public:
