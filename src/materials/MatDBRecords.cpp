/*
 * Describes the fields of each record in a static property table and leaves the plain reading,
 * writing and lookup by name to the base class. Code is added only where a table is not enough:
 * old file forms, child lists, emptiness and comparison. On loading from XML the base fills the
 * fields first, then the record converts what older files spelled differently or hands a value to
 * its owner. An lca record owns a list of version records, whose ids have meaning only together
 * with the database of that lca record. The lcia record also exposes its figures by name, as lines
 * of the form name=value.
 */
#include "materials/MatDBRecords.h"

#include "common/DateUtils.h"
#include "common/GuidUtils.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "meImpacts/LCANorms.h"

#include <QDate>

#include <cmath>

namespace
{
// Collects countries in the order they are first met. A null list is accepted and ignored. The
// comparison is case-sensitive, so "CH" and "ch" would both be kept, and an empty country is added
// like any other.
void addCountry(QStringList *Countries, const QString &c)
{
    if (Countries && !Countries->contains(c))
        Countries->append(c);
}

QString renamed(const QString &p, std::initializer_list<std::pair<const char *, const char *>> map)
{
    // The first pair that matches decides, and its result is not looked up again. Matching ignores
    // case, but the result has the spelling given in the map: "TEXT" with the pair text/name
    // becomes "name". Names without a pair pass through unchanged.
    for (const auto &m : map)
        if (p.compare(QLatin1String(m.first), Qt::CaseInsensitive) == 0)
            return QLatin1String(m.second);
    return p;
}
} // namespace

// ---------------------------------------------------------------------------
// name

const TMatDBPropTable &TOMatdb_name::propTable()
{
    // Built on the first call and then shared by all records of the class. It must stay one object
    // per class, because records are recognized as being of the same kind by the address of their
    // table.
    static const TMatDBPropTable t = {MDB_CODE(TOMatdb_name, lang), MDB_CODE(TOMatdb_name, country),
                                      MDB_PROP(TOMatdb_name, text)};
    return t;
}
QString TOMatdb_name::PropToColumnName(const QString &p) const
{
    // Five record kinds here have a member called text. Each maps it to a column name of its own,
    // since equal names could not be told apart in one CSV header.
    return renamed(p, {{"text", "name"}});
}
void TOMatdb_name::FillAllCountries(QStringList *Countries) const
{
    addCountry(Countries, country);
}
bool TOMatdb_name::IsEmpty() const
{
    return lang.isEmpty() && country.isEmpty() && text.isEmpty();
}

// ---------------------------------------------------------------------------
// label

const TMatDBPropTable &TOMatdb_label::propTable()
{
    static const TMatDBPropTable t = {MDB_PROP(TOMatdb_label, name), MDB_PROP(TOMatdb_label, text)};
    return t;
}
QString TOMatdb_label::PropToColumnName(const QString &p) const
{
    // The member name also needs a new column name, because "name" is already the column for the
    // text of TOMatdb_name.
    return renamed(p, {{"text", "label"}, {"name", "label_name"}});
}
bool TOMatdb_label::IsEmpty() const
{
    return name.isEmpty() && text.isEmpty();
}
void TOMatdb_label::FillLabelRecord(TMatDBLabel &rec) const
{
    // Hands out pointers to the strings of this record, not copies. The filled structure is usable
    // only while this label exists, and later changes to the label show through it.
    rec.valid = true;
    rec.version = 1;
    rec.name = &name;
    rec.text = &text;
}

// ---------------------------------------------------------------------------
// country

const TMatDBPropTable &TOMatdb_country::propTable()
{
    static const TMatDBPropTable t = {MDB_CODE(TOMatdb_country, name), MDB_PROP(TOMatdb_country, sellingfrom),
                                      MDB_PROP(TOMatdb_country, sellinguntil)};
    return t;
}
QString TOMatdb_country::PropToColumnName(const QString &p) const
{
    return renamed(p, {{"name", "country"}});
}
void TOMatdb_country::FillAllCountries(QStringList *Countries) const
{
    addCountry(Countries, name);
}
bool TOMatdb_country::IsEmpty() const
{
    // A date of 0 means that no date is set.
    return name.isEmpty() && sellingfrom == 0 && sellinguntil == 0;
}

static int yearOfDateTime(double d)
{
    // The value counts days from a fixed epoch, with the time of day as its fraction. Rounding
    // down drops the time, so 45000.75 is treated as day 45000; floor, unlike a plain cast, also
    // does this for values below zero.
    return DayCountEpoch().addDays(qint64(std::floor(d))).year();
}

QString TOMatdb_country::GetCountrySellsToString(const QString &txtFrom, const QString &txtUntil) const
{
    QString s;
    // Either date may be missing, and a part is written only for a value above 0. With the words
    // "from" and "until" and the years 2010 and 2015 the result is "from 2010 until 2015". With
    // the end date alone the text starts with a blank, which the final trim removes. Without dates
    // it is empty.
    if (sellingfrom > 0)
        s = txtFrom + u' ' + QString::number(yearOfDateTime(sellingfrom));
    if (sellinguntil > 0)
        s += u' ' + txtUntil + u' ' + QString::number(yearOfDateTime(sellinguntil));
    return TrimBlanks(s);
}

// ---------------------------------------------------------------------------
// explanation, webinfo, companyref

const TMatDBPropTable &TOMatdb_explanation::propTable()
{
    static const TMatDBPropTable t = {MDB_CODE(TOMatdb_explanation, lang),
                                      MDB_PROP(TOMatdb_explanation, text)};
    return t;
}
QString TOMatdb_explanation::PropToColumnName(const QString &p) const
{
    return renamed(p, {{"text", "explanation"}});
}
bool TOMatdb_explanation::IsEmpty() const
{
    return lang.isEmpty() && text.isEmpty();
}

const TMatDBPropTable &TOMatdb_webinfo::propTable()
{
    static const TMatDBPropTable t = {MDB_CODE(TOMatdb_webinfo, country), MDB_CODE(TOMatdb_webinfo, lang),
                                      MDB_PROP(TOMatdb_webinfo, mime),    MDB_PROP(TOMatdb_webinfo, size),
                                      MDB_PROP(TOMatdb_webinfo, title),   MDB_PROP(TOMatdb_webinfo, href),
                                      MDB_PROP(TOMatdb_webinfo, text)};
    return t;
}
QString TOMatdb_webinfo::PropToColumnName(const QString &p) const
{
    return renamed(p, {{"text", "webinfo"}});
}
void TOMatdb_webinfo::FillAllCountries(QStringList *Countries) const
{
    addCountry(Countries, country);
}
bool TOMatdb_webinfo::IsEmpty() const
{
    // One filled field is enough to make the record count as present, even a size without any link
    // or text.
    return country.isEmpty() && lang.isEmpty() && mime.isEmpty() && title.isEmpty() && href.isEmpty() &&
           text.isEmpty() && size == 0;
}

// Returns 2 for a known image type, 1 for PDF and 0 for anything else, and sets defaultExt in each
// case. The MIME type alone decides the kind: a link to "sheet.pdf" without a MIME type gives
// ".pdf" but still returns 0.
int TOMatdb_webinfo::GetLinkInfo(QString &defaultExt) const
{
    static const struct {
        const char *mime;
        const char *ext;
        int kind;
    } table[] = {
        {"image/gif", "gif", 2},       {"image/jfif", "jpg", 2}, {"image/jpe", "jpg", 2},
        {"image/jpeg", "jpg", 2},      {"image/jpg", "jpg", 2},  {"image/png", "png", 2},
        {"application/pdf", "pdf", 1},
    };
    const QString m = TrimBlanks(mime);
    for (const auto &row : table)
        if (m.compare(QLatin1String(row.mime), Qt::CaseInsensitive) == 0) {
            // The extension comes from the table, not from the link, so the JPEG spellings all end
            // up as ".jpg".
            defaultExt = u'.' + QLatin1String(row.ext);
            return row.kind;
        }
    // The extension of the link's file name, with its dot.
    const QString h = TrimBlanks(href);
    const qsizetype dot = h.lastIndexOf(u'.');
    const qsizetype sep = std::max(h.lastIndexOf(u'/'), h.lastIndexOf(u'\\'));
    // The dot must stand after the last slash or backslash, otherwise it belongs to a folder. In
    // "docs/v1.2/sheet" the last dot is at 7 and the last slash at 9, so the extension is empty. A
    // missing separator gives -1, which any found dot exceeds.
    defaultExt = (dot >= 0 && dot > sep) ? h.mid(dot) : QString();
    return 0;
}

const TMatDBPropTable &TOMatdb_companyref::propTable()
{
    static const TMatDBPropTable t = {MDB_PROP(TOMatdb_companyref, reftype),
                                      MDB_PROP(TOMatdb_companyref, text)};
    return t;
}
QString TOMatdb_companyref::PropToColumnName(const QString &p) const
{
    return renamed(p, {{"text", "companyref"}});
}
bool TOMatdb_companyref::IsEmpty() const
{
    return reftype.isEmpty() && text.isEmpty();
}

// ---------------------------------------------------------------------------
// Per-country records

void TOMatdb_countryRecord::FillAllCountries(QStringList *Countries) const
{
    addCountry(Countries, CountrySpecifierValue());
}

bool TOMatdb_countryRecord::SameAs(const TOMatDBSubInfo *aSub) const
{
    // The order of the checks matters: null is ruled out first, then the table addresses prove
    // that both records are of the same kind, and only then are country and values compared.
    return aSub && &aSub->props() == &props() && CountrySpecifierValue() == aSub->CountrySpecifierValue() &&
           HasSameValues(aSub);
}

const TMatDBPropTable &TOMatdb_geometry::propTable()
{
    using C = TOMatdb_geometry;
    static const TMatDBPropTable t = {MDB_CODE(C, country), MDB_PROP(C, thick), MDB_PROP(C, length),
                                      MDB_PROP(C, width), MDB_PROP(C, design)};
    return t;
}
bool TOMatdb_geometry::IsEmpty() const
{
    // A thickness of 0 counts as not set; length and width are texts and must be empty.
    return country.isEmpty() && length.isEmpty() && width.isEmpty() && design.isEmpty() && thick == 0;
}

const TMatDBPropTable &TOMatdb_thermal::propTable()
{
    using C = TOMatdb_thermal;
    static const TMatDBPropTable t = {
        MDB_CODE(C, country), MDB_PROP(C, lambda_value), MDB_PROP(C, lambda_value_dry), MDB_PROP(C, mu_min),
        MDB_PROP(C, mu_max),  MDB_PROP(C, therm_capa),   MDB_PROP(C, W80_coef),         MDB_PROP(C, Wf_coef),
        MDB_PROP(C, A_coef),  MDB_PROP(C, B_coef),       MDB_PROP(C, Allwd_Moisture)};
    return t;
}

void TOMatdb_thermal::ReadPropsFromXML(const XmlElement *elem, int XMLVersion)
{
    // The base must run first, because the note built below contains the country that it reads.
    TOMatDBBase::ReadPropsFromXML(elem, XMLVersion);
    // Version 1 files kept the air-flow resistivity here; the layer moves it
    // into its acoustic data once all children are loaded.
    if (!elem || !owner() || XMLVersion >= 2)
        return;
    // For country "CH" and value "5" the note reads "air_flow_resistivity:CH:5" and ends with a
    // line break. Notes are appended, so the thermal records of several countries can each leave
    // one line with the same owner.
    if (const XmlAttribute *a = elem->attribute(u"air_flow_resistivity"))
        owner()->FPostLoadInfo +=
            QStringLiteral("air_flow_resistivity:") + country + u':' + a->value + QStringLiteral("\r\n");
}

const TMatDBPropTable &TOMatdb_physical::propTable()
{
    using C = TOMatdb_physical;
    // T, CP, WS and DS_TH hold text, the other properties apart from the country are numbers.
    static const TMatDBPropTable t = {MDB_CODE(C, country),    MDB_PROP(C, MinElas),     MDB_PROP(C, MaxElas),
                                      MDB_PROP(C, ResCompMin), MDB_PROP(C, ResTractMin), MDB_PROP(C, density),
                                      MDB_PROP(C, T),          MDB_PROP(C, CP),          MDB_PROP(C, WS),
                                      MDB_PROP(C, Porosity),   MDB_PROP(C, DS_TH)};
    return t;
}

const TMatDBPropTable &TOMatdb_security::propTable()
{
    using C = TOMatdb_security;
    static const TMatDBPropTable t = {
        MDB_CODE(C, country),  MDB_PROP(C, FireClass), MDB_PROP(C, FireResis), MDB_PROP(C, Baustoffklasse),
        MDB_PROP(C, FireComb), MDB_PROP(C, FireSmoke), MDB_PROP(C, FireReact)};
    return t;
}

namespace
{
// Compares whole strings without regard to case, so a text that merely contains an entry is not
// accepted.
bool inList(const QString &s, std::initializer_list<const char *> list)
{
    for (const char *x : list)
        if (s.compare(QLatin1String(x), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first code found in the text as a whole word replaces the text; a
// text equal to a code stays as written.
void matchClassCode(QString &text, std::initializer_list<const char *> codes)
{
    if (text.isEmpty())
        return;
    // The order of the list decides, not the position in the text: "class D or B" becomes "B"
    // because B is tried before D. A text without a match stays as it is.
    for (const char *c : codes) {
        const QString code = QLatin1String(c);
        if (text.compare(code, Qt::CaseInsensitive) == 0)
            return;
        const qsizetype at = text.indexOf(code, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // The neighbours of the match must be neither letters nor digits. In "Euroclass B-s1" the
        // B stands between a blank and a hyphen, so the text becomes "B", while "A21" does not
        // count as A2. The tests for the start and the end of the text come first to keep the
        // index in range.
        const bool beforeOk = at == 0 || !text[at - 1].isLetterOrNumber();
        const qsizetype after = at + code.size();
        const bool afterOk = after >= text.size() || !text[after].isLetterOrNumber();
        if (beforeOk && afterOk) {
            text = code;
            return;
        }
    }
}
} // namespace

// Brings fire data of older forms to the present codes. FireClass, the old combined text, is split
// into a combustibility grade and a smoke grade but is itself kept.
void TOMatdb_security::ConvertFireData()
{
    if (FireComb == QStringLiteral("5(200°C)"))
        FireComb = QStringLiteral("5_200C");
    // An existing FireComb takes precedence, so values entered separately are not overwritten by
    // what the old text says.
    if (!FireClass.isEmpty() && FireComb.isEmpty()) {
        QString grade, smoke;
        if (FireClass.size() == 1) {
            grade = FireClass;
        } else {
            // The separators are tried in the order dot, hyphen, blank. In "class 5.3" the split
            // must happen at the dot; at the blank the grade would be "class".
            qsizetype sep = FireClass.indexOf(u'.');
            if (sep < 0)
                sep = FireClass.indexOf(u'-');
            if (sep < 0)
                sep = FireClass.indexOf(u' ');
            if (sep >= 0) {
                grade = FireClass.left(sep);
                smoke = FireClass.mid(sep + 1, 1);
                // The test for 200 has to come before the one for a blank. "5 (200°C)" contains
                // both, and cutting at the blank would leave "(200°C)", which is no valid grade.
                // In "class 5" the blank rule drops the word and keeps "5".
                if (grade.contains(QLatin1String("200")))
                    grade = QStringLiteral("5_200C");
                else if (grade.contains(QLatin1String("6q")))
                    grade = QStringLiteral("6q");
                else if (grade.contains(u' '))
                    grade = grade.mid(grade.indexOf(u' ') + 1);
            } else {
                // Without a separator the last character is the smoke grade: "53" becomes grade 5
                // and smoke 3.
                smoke = FireClass.right(1);
                grade = FireClass.left(FireClass.size() - 1);
            }
        }
        // Only listed grades survive. Anything else is cleared, so an unreadable class text leads
        // to empty fields and not to made-up codes.
        if (!inList(grade, {"3", "4", "5", "5_200C", "6q", "6"}))
            grade.clear();
        if (!inList(smoke, {"1", "2", "3"}))
            smoke.clear();
        // Both fields are written together. A class of one character, such as "4", gives a grade
        // and an empty smoke value.
        FireComb = grade;
        FireSmoke = smoke;
    }
    // These two run whether or not a FireClass was given. They reduce longer texts to the bare
    // code.
    matchClassCode(FireResis, {"A1", "A2", "B", "C", "D", "E", "F"});
    matchClassCode(Baustoffklasse, {"A1", "A2", "B1", "B2", "B3"});
}

void TOMatdb_security::ReadPropsFromXML(const XmlElement *elem, int XMLVersion)
{
    TOMatDBBase::ReadPropsFromXML(elem, XMLVersion);
    // Runs for every XML version, because the conversion looks at the values themselves. It must
    // follow the base call, which fills the fields.
    ConvertFireData();
}

const TMatDBPropTable &TOMatdb_acoustic::propTable()
{
    using C = TOMatdb_acoustic;
    static const TMatDBPropTable t = {MDB_CODE(C, country), MDB_PROP(C, n125),
                                      MDB_PROP(C, n250),    MDB_PROP(C, n500),
                                      MDB_PROP(C, n1000),   MDB_PROP(C, n2000),
                                      MDB_PROP(C, n4000),   MDB_PROP(C, free_space),
                                      MDB_PROP(C, SD),      MDB_PROP(C, air_flow_resistivity)};
    return t;
}

const TMatDBPropTable &TOMatdb_other::propTable()
{
    using C = TOMatdb_other;
    static const TMatDBPropTable t = {MDB_CODE(C, country),     MDB_PROP(C, Rademissivity),
                                      MDB_PROP(C, Radabsorp),   MDB_PROP(C, usetemplimit),
                                      MDB_PROP(C, ProductCode), MDB_PROP(C, materialtype),
                                      MDB_PROP(C, TargetPrice)};
    return t;
}

const TMatDBPropTable &TOMatdb_emission::propTable()
{
    using C = TOMatdb_emission;
    static const TMatDBPropTable t = {MDB_CODE(C, country), MDB_PROP(C, TVOC), MDB_PROP(C, Formaldehide),
                                      MDB_PROP(C, Ammonia), MDB_PROP(C, Carginogenic)};
    return t;
}

// For TVOC and Formaldehide 0 is a possible entry, so a reset stores -1000 to keep "not given"
// apart from it. Other properties get the default of the base class.
void TOMatdb_emission::ResetProp(const QString &propName)
{
    if (propName.compare(QLatin1String("TVOC"), Qt::CaseInsensitive) == 0)
        TVOC = -1000;
    else if (propName.compare(QLatin1String("Formaldehide"), Qt::CaseInsensitive) == 0)
        Formaldehide = -1000;
    else
        TOMatDBBase::ResetProp(propName);
}

const TMatDBPropTable &TOMatdb_vgeometry::propTable()
{
    using C = TOMatdb_vgeometry;
    static const TMatDBPropTable t = {MDB_CODE(C, country), MDB_PROP(C, thick), MDB_PROP(C, density)};
    return t;
}

const TMatDBPropTable &TOMatdb_vthermal::propTable()
{
    using C = TOMatdb_vthermal;
    static const TMatDBPropTable t = {MDB_CODE(C, country),      MDB_PROP(C, U_value_without),
                                      MDB_PROP(C, U_value_with), MDB_PROP(C, ETA1),
                                      MDB_PROP(C, ETA2),         MDB_PROP(C, U24),
                                      MDB_PROP(C, CM1),          MDB_PROP(C, CM2),
                                      MDB_PROP(C, MetalCaldding)};
    return t;
}

const TMatDBPropTable &TOMatdb_vacoustic::propTable()
{
    using C = TOMatdb_vacoustic;
    // Country and language are both entered as codes, since the explanation text depends on the
    // language.
    static const TMatDBPropTable t = {
        MDB_CODE(C, country),     MDB_CODE(C, lang),      MDB_PROP(C, ExplainAcoustic), MDB_PROP(C, RwCalc),
        MDB_PROP(C, RwPrimeCalc), MDB_PROP(C, RwMesured), MDB_PROP(C, RwPrimeMesured)};
    return t;
}

const TMatDBPropTable &TOMatdb_vother::propTable()
{
    using C = TOMatdb_vother;
    static const TMatDBPropTable t = {MDB_CODE(C, country), MDB_PROP(C, ProductCode),
                                      MDB_PROP(C, Rademissivity), MDB_PROP(C, Radabsorp)};
    return t;
}

// ---------------------------------------------------------------------------
// LCA records

const QStringList &LCADataBaseMemberNames()
{
    // Passed to MDB_ENUM for the database property. A new TLCADataBase value needs its name here
    // as well.
    static const QStringList n = {QStringLiteral("dbKBOB"), QStringLiteral("dbOkobauDat"),
                                  QStringLiteral("dbLux")};
    return n;
}

const TMatDBPropTable &TOMatdb_lcaVersion::propTable()
{
    using C = TOMatdb_lcaVersion;
    static const TMatDBPropTable t = {MDB_PROP(C, id), MDB_PROP(C, code), MDB_PROP(C, disabled)};
    return t;
}

// Turns the id text into a data version by searching the versions of the owner's database. A
// record without an lca owner is treated as KBOB. An id that is not found gives datKBOB2011, so
// the result alone does not show whether the id was known.
TLCADataVersion TOMatdb_lcaVersion::dataversion() const
{
    const auto *lca = dynamic_cast<const TOMatdb_lca *>(owner());
    const TLCADataBase db = lca ? lca->database : TLCADataBase::dbKBOB;
    for (TLCADataVersion v : LCADataBaseDataVersions[db])
        if (LCADataVersionCodes[v].compare(id, Qt::CaseInsensitive) == 0)
            return v;
    return TLCADataVersion::datKBOB2011;
}

bool TOMatdb_lcaVersion::HasSameValues(TLCADataVersion aVer, const QString &aCode, bool aDisabled) const
{
    (void)aDisabled;
    // The id must match in its exact spelling, the code regardless of case. The disabled flag
    // takes no part.
    return id == LCADataVersionCodes[aVer] && code.compare(aCode, Qt::CaseInsensitive) == 0;
}

void TOMatdb_lcaVersion::ReadPropsFromXML(const XmlElement *elem, int XMLVersion)
{
    // Cleared before the base reads, so that a value in the file wins; done afterwards, it would
    // wipe out what was just read.
    disabled = false;
    TOMatDBBase::ReadPropsFromXML(elem, XMLVersion);
}

const TMatDBPropTable &TOMatdb_lca::propTable()
{
    using C = TOMatdb_lca;
    // "versions" is entered by name only, because it is a list of child records and not a single
    // value. The load, save and binary methods below handle it separately.
    static const TMatDBPropTable t = {
        MDB_ENUM(C, database, LCADataBaseMemberNames()),
        MDB_OTHER("versions"),
        MDB_PROP(C, luxInsulation),
        MDB_PROP(C, UBP),
        MDB_PROP(C, NRE),
        MDB_PROP(C, GWP),
        MDB_PROP(C, CED),
        MDB_PROP(C, Iprim),
        MDB_PROP(C, IEnv),
        MDB_PROP(C, IEco12),
        MDB_PROP(C, IEco),
    };
    return t;
}

void TOMatdb_lca::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    ReadPropsFromXML(item, XMLVersion);
    if (!item)
        return;
    // Adds the child records after the record's own properties. A missing element ends the method
    // before this point, as there are no children to look for.
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_lcaVersion>(), QString(), versions);
}

XmlElement *TOMatdb_lca::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = TOMatDBBase::SaveToXML(ParentItem);
    SaveSubListToXML(e, versions, QString());
    return e;
}

void TOMatdb_lca::BinaryRead(TMatDBReader &reader)
{
    // Properties first, then versions: the same order as in BinaryWrite. The two methods must be
    // changed together, or the data would be read from the wrong position.
    ReadPropsBinary(reader);
    ReadSubListBinary(reader, versions, MatDBClass<TOMatdb_lcaVersion>());
}

void TOMatdb_lca::BinaryWrite(TMatDBWriter &writer) const
{
    WritePropsBinary(writer);
    WriteSubListBinary(writer, versions);
}

int TOMatdb_lca::AddVersion(const QString &aId, const QString &aCode, bool aDisabled)
{
    // Passing this as owner is what later lets the version find its database. The list takes over
    // the record, and the return value is its index. Ids are not checked for duplicates.
    auto v = std::make_unique<TOMatdb_lcaVersion>(this);
    v->id = aId;
    v->code = aCode;
    v->disabled = aDisabled;
    versions.push_back(std::move(v));
    return versions.count() - 1;
}

TLCADataVersionLCACode TOMatdb_lca::LCACodes() const
{
    TLCADataVersionLCACode codes;
    for (int i = 0; i < versions.count(); ++i) {
        const TOMatdb_lcaVersion *v = version(i);
        // Only versions belonging to the current database are looked up, so an entry whose id
        // belongs to another database is left out. A disabled version is reported as "-" in place
        // of its code, and if an id occurs twice the later entry wins.
        for (TLCADataVersion dv : LCADataBaseDataVersions[database])
            if (LCADataVersionCodes[dv].compare(v->id, Qt::CaseInsensitive) == 0)
                codes[dv] = v->disabled ? QStringLiteral("-") : AddGUIDBraces(v->code, false);
    }
    return codes;
}

bool TOMatdb_lca::HasSameValues(double aUBP, double aCED, double aNRE, double aGWP, const QString &aKBOB_eq,
                                TLCADataBase aDatabase, const TLCADataVersionLCACode &aLCACodes) const
{
    (void)aUBP;
    (void)aCED;
    (void)aNRE;
    (void)aGWP;
    (void)aKBOB_eq;
    // The five impact arguments do not count; database and codes alone decide. Every data version
    // of the database must be present with the given code, so one missing version already makes
    // the result false.
    if (aDatabase != database)
        return false;
    for (TLCADataVersion dv : LCADataBaseDataVersions[database]) {
        bool found = false;
        for (int i = 0; i < versions.count() && !found; ++i) {
            const TOMatdb_lcaVersion *v = version(i);
            found = v->id.compare(LCADataVersionCodes[dv], Qt::CaseInsensitive) == 0 &&
                    v->code.compare(aLCACodes[dv], Qt::CaseInsensitive) == 0;
        }
        if (!found)
            return false;
    }
    return true;
}

TLCADataVersionLCACode TOMatdb_lca::NormalizedLCACodes() const
{
    const TLCADataVersionLCACode raw = LCACodes();
    TLCADataVersionLCACode out;
    for (TLCADataVersion dv : LCADataBaseDataVersions[database]) {
        // Codes that differ only in braces or case become equal here. Disabled, empty and absent
        // versions all end as "-", so a comparison does not tell them apart.
        const QString c = raw[dv] == QLatin1String("-") ? QString() : RemoveGUIDBraces(raw[dv]).toUpper();
        out[dv] = c.isEmpty() ? QStringLiteral("-") : c;
    }
    return out;
}

// Two records are the same if database and normalized codes agree. Insulation and impact figures
// are left out. The cast yields null for null or another record type, which gives false.
bool TOMatdb_lca::SameAs(const TOMatDBSubInfo *aSub) const
{
    const auto *o = dynamic_cast<const TOMatdb_lca *>(aSub);
    return o && o->database == database && o->NormalizedLCACodes() == NormalizedLCACodes();
}

const TMatDBPropTable &TOMatdb_lcia::propTable()
{
    using C = TOMatdb_lcia;
    static const TMatDBPropTable t = {
        MDB_PROP(C, KBOB_eq), MDB_PROP(C, UBP),   MDB_PROP(C, NRE),  MDB_PROP(C, GWP),    MDB_PROP(C, CED),
        MDB_PROP(C, CBIO),    MDB_PROP(C, Iprim), MDB_PROP(C, IEnv), MDB_PROP(C, IEco12), MDB_PROP(C, IEco)};
    return t;
}

void TOMatdb_lcia::clear()
{
    KBOB_eq.clear();
    UBP = NRE = GWP = CED = CBIO = Iprim = IEnv = IEco12 = IEco = 0;
}

// Only the floating-point properties can be read by name. An unknown name or the text KBOB_eq
// gives 0, which looks the same as a stored 0.
double TOMatdb_lcia::GetManufacturerData(const QString &indName) const
{
    const TMatDBPropDesc *d = FindProp(indName);
    if (!d || d->kind != TMatDBPropKind::pkFloat)
        return 0;
    return GetPropValue(indName).toDouble();
}

bool TOMatdb_lcia::SetManufacturerData(const QString &indName, double indVal)
{
    const TMatDBPropDesc *d = FindProp(indName);
    // This check protects the write below: the address is untyped, and the cast to double is valid
    // only for a float property. On false nothing has been changed.
    if (!d || d->kind != TMatDBPropKind::pkFloat)
        return false;
    *static_cast<double *>(d->addr(this)) = indVal;
    return true;
}

// Merges the nine figures into a list of name=value lines. A line that already exists for a figure
// is updated in place, and lines with other names are left alone.
void TOMatdb_lcia::FillListOfData(QStringList *sl) const
{
    if (!sl)
        return;
    static const char *const names[] = {"CBIO", "CED",   "GWP", "IEco", "IEco12",
                                        "IEnv", "Iprim", "NRE", "UBP"};
    for (const char *n : names) {
        const QString name = QLatin1String(n);
        const QString line = name + u'=' + FloatToStrInv(GetManufacturerData(name));
        int at = -1;
        for (int i = 0; i < sl->size() && at < 0; ++i) {
            // The name is what stands before the first equals sign; lines without one are passed
            // over. With GWP at 2.5, the line "gwp=1" becomes "gwp=2.5": case is ignored in the
            // search, and the spelling already in the list is kept.
            const qsizetype eq = sl->at(i).indexOf(u'=');
            if (eq >= 0 && sl->at(i).left(eq).compare(name, Qt::CaseInsensitive) == 0)
                at = i;
        }
        if (at < 0)
            sl->append(line);
        else
            (*sl)[at] =
                sl->at(at).left(sl->at(at).indexOf(u'=')) + u'=' + FloatToStrInv(GetManufacturerData(name));
    }
}

QStringList TOMatdb_lcia::CreateListOfData() const
{
    // Starting from an empty list, the result holds one line per figure in the order of the names
    // array above.
    QStringList sl;
    FillListOfData(&sl);
    return sl;
}

void TOMatdb_lcia::SetDataFromList(const QStringList *sl)
{
    if (!sl)
        return;
    // Counterpart of FillListOfData. Lines without an equals sign are skipped, and unknown names
    // are refused by SetManufacturerData. A value that is not a number is stored as 0, so
    // "GWP=abc" clears GWP. Figures not mentioned in the list keep their value.
    for (const QString &line : *sl) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        SetManufacturerData(line.left(eq), StrToFloatDefInv(line.mid(eq + 1), 0));
    }
}

bool TOMatdb_lcia::SameAs(const TOMatDBSubInfo *aSub) const
{
    const auto *o = dynamic_cast<const TOMatdb_lcia *>(aSub);
    // Compares the nine figures exactly, without a tolerance. KBOB_eq does not take part.
    return o && UBP == o->UBP && NRE == o->NRE && GWP == o->GWP && CED == o->CED && CBIO == o->CBIO &&
           Iprim == o->Iprim && IEnv == o->IEnv && IEco12 == o->IEco12 && IEco == o->IEco;
}

// ---------------------------------------------------------------------------
// construction

const QStringList &MaterialsDBConsDesignUsageNames()
{
    static const QStringList n = {QStringLiteral("consDesignForWall"), QStringLiteral("consDesignForRoof"),
                                  QStringLiteral("consDesignForFloor")};
    return n;
}

const TMatDBPropTable &TOMatdb_construction::propTable()
{
    using C = TOMatdb_construction;
    static const TMatDBPropTable t = {MDB_PROP(C, Construction), MDB_PROP(C, source), MDB_PROP(C, consref),
                                      MDB_ENUM(C, DesignUsage, MaterialsDBConsDesignUsageNames())};
    return t;
}

void TOMatdb_construction::clear()
{
    Construction.clear();
    source.clear();
    consref.clear();
    // The enumeration has no empty state, so a cleared record counts as a wall design.
    DesignUsage = TMaterialsDBConsDesignUsage::consDesignForWall;
}

// Normally the construction name alone decides, regardless of case. With AllProps the usage,
// source and reference must agree too. A null argument is never the same.
bool TOMatdb_construction::SameAs(const TOMatdb_construction *aCons, const TCheckOptions &chkOpts) const
{
    if (!aCons || Construction.compare(aCons->Construction, Qt::CaseInsensitive) != 0)
        return false;
    if (chkOpts.AllProps)
        return DesignUsage == aCons->DesignUsage && source.compare(aCons->source, Qt::CaseInsensitive) == 0 &&
               consref.compare(aCons->consref, Qt::CaseInsensitive) == 0;
    return true;
}
