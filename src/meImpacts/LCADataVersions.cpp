/*
 * Ties data versions to databases and norms, settles which version to connect, and translates
 * material identifiers. AdjustDataVersion builds on AdjustDataVersionOrd, which judges a version
 * by the norm tables and GetDataBaseOfVersion. GetLCACodeForDataVersion picks a material's code
 * and passes it through ConvertOldMaterialId. The conversions share the cursor of dmLCA's
 * mtConvert table: LocateConvertRow moves it, and the row must be read before another lookup moves
 * it again. The generic material mappings at the end use constant tables and need no connected
 * data.
 */
#include "meImpacts/LCADataVersions.h"

#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"

#include <cmath>

// The first database in enumeration order that lists the version wins. A version listed by none
// counts as dbKBOB, so callers get no sign that it was unknown.
TLCADataBase GetDataBaseOfVersion(TLCADataVersion version)
{
    for (TLCADataBase db : EnumRange<TLCADataBase>())
        if (LCADataBaseDataVersions[db].contains(version))
            return db;
    return TLCADataBase::dbKBOB;
}

TLCANorm GetDefaultNormOfVersion(TLCADataVersion version)
{
    return LCADataBaseDefaultNorm[GetDataBaseOfVersion(version)];
}

bool IsDataVersionAllowed(TLCADataVersion version, TLCANorm norm, TLCACalcVersion calcVersion)
{
    if (!LCANormDataVersions[norm].contains(version))
        return false;
    // An empty set for the calculation version means no further restriction, not that nothing is
    // allowed; the norm's own set has already been checked.
    const TLCADataVersions &s = LCACalcVersionDataVersions[norm][calcVersion];
    return s.isEmpty() || s.contains(version);
}

int AdjustDataVersionOrd(TLCANorm norm, const TLCACalcOptions &options)
{
    const TLCADataVersions &s = LCACalcVersionDataVersions[norm][options.calcVersion];
    // Without a set for the calculation version, the norm's databases decide. With one, that set
    // decides alone and the databases are not consulted.
    if (s.isEmpty()) {
        if (LCANormDataBases[norm].contains(GetDataBaseOfVersion(options.dataVersion)))
            return Ord(options.dataVersion);
        // Ordinals are tried downwards from datKBOB2022v62, so the first hit is the highest
        // qualifying ordinal up to that version.
        for (int i = Ord(TLCADataVersion::datKBOB2022v62); i >= 0; --i)
            if (LCANormDataBases[norm].contains(GetDataBaseOfVersion(FromOrd<TLCADataVersion>(i))))
                return i;
        return LCANoDataVersion;
    }
    if (s.contains(options.dataVersion))
        return Ord(options.dataVersion);
    for (int i = Ord(TLCADataVersion::datKBOB2022v62); i >= 0; --i)
        if (s.containsOrd(i))
            return i;
    return LCANoDataVersion;
}

TLCADataVersion AdjustDataVersion(TLCANorm norm, const TLCACalcOptions &options)
{
    const int v = AdjustDataVersionOrd(norm, options);
    // LCANoDataVersion is 255 and names no member, so it fails the range check and the norm's
    // default version is returned instead.
    return IsValidOrd<TLCADataVersion>(v) ? FromOrd<TLCADataVersion>(v) : LCANormDefaultDataVersion[norm];
}

QString DataVersionCode(TLCADataVersion version)
{
    return LCADataVersionCodes[version];
}

QString JoinLCACodes(const TLCADataVersionLCACode &codes)
{
    QStringList parts;
    // Empty codes are kept, so a code's position still tells its version: the codes A, empty, B
    // become "A;;B".
    for (const QString &c : codes)
        parts << c;
    return parts.join(QLatin1Char(';'));
}

void GetLCACodeForDataVersion(const TLCADataVersionLCACode &codes, TLCADataVersion version,
                              bool checkExistence, QString &code)
{
    code.clear();
    // A dash under the requested version ends the search with an empty code, without falling back
    // to older versions. Only the requested version is tested this way.
    if (codes[version] == QLatin1String("-"))
        return;
    const TLCADataBase db = GetDataBaseOfVersion(version);
    // Starts at the requested version and goes back to older ones until a code parses as a
    // non-null GUID. If versions 5 and 4 hold nothing usable and 3 does, version 5 gets the code
    // of 3.
    for (int w = Ord(version); w >= 0; --w) {
        const TLCADataVersion wv = FromOrd<TLCADataVersion>(w);
        // Skips rather than stops, because an older version of the same database may come after
        // one of another database.
        if (GetDataBaseOfVersion(wv) != db)
            continue;
        TGUID g;
        if (TryStrToGUIDLoose(codes[wv], g) && !g.isNull()) {
            // The conversion is asked for the requested version, not for the older one the code
            // was found under, so the code fits the data it will be looked up in.
            ConvertOldMaterialId(codes[wv], version, code);
            break;
        }
    }
    // With checkExistence, a code that cannot be verified is dropped too: having no reference data
    // gives the same empty result as an unknown entry.
    if (checkExistence && (!dmLCA || !dmLCA->Exists(code, TLCAObjectType::LCAmat)))
        code.clear();
}

namespace
{
// The first conversion row whose `field` equals `id`, cursor on it.
bool LocateConvertRow(const QString &field, const QString &id)
{
    // Without an active conversion table nothing is found, and identifiers then pass through
    // unconverted.
    if (!dmLCA || !dmLCA->mtConvert() || !dmLCA->mtConvert()->Active())
        return false;
    TMemTable *t = dmLCA->mtConvert();
    if (t->FindField(field) == nullptr)
        return false;
    return t->Locate(field, id);
}

bool RowCoversVersion(TMemTable *t, TLCADataVersion version)
{
    const TMemField *from = t->FindField(QStringLiteral("fromDataVersion"));
    const TMemField *to = t->FindField(QStringLiteral("toDataVersion"));
    if (!from || !to)
        return false;
    // Both ends belong to the range: a row from 3 to 5 covers the ordinals 3, 4 and 5. A missing
    // column counts as not covered.
    return from->AsInteger() <= Ord(version) && Ord(version) <= to->AsInteger();
}

QString RowText(TMemTable *t, const QString &name)
{
    const TMemField *f = t->FindField(name);
    return f ? f->AsString() : QString();
}
} // namespace

void ConvertOldMaterialId(const QString &id, TLCADataVersion version, QString &result)
{
    // The identifier is its own result unless a row replaces it. Only the first row with this
    // oldId is consulted, and it must cover the version.
    result = id;
    if (!LocateConvertRow(QStringLiteral("oldId"), id))
        return;
    TMemTable *t = dmLCA->mtConvert();
    if (RowCoversVersion(t, version))
        result = RowText(t, QStringLiteral("newId"));
}

bool GetConvertedMaterialNames(const QString &id, TLCADataVersion version, TIMat &info)
{
    // Searches by newId, the opposite direction to ConvertOldMaterialId, since the caller already
    // holds a converted identifier. On false, info is left untouched.
    if (!LocateConvertRow(QStringLiteral("newId"), id))
        return false;
    TMemTable *t = dmLCA->mtConvert();
    const TMemField *doTranslate = t->FindField(QStringLiteral("doTranslate"));
    if (!doTranslate || doTranslate->AsInteger() != 1 || !RowCoversVersion(t, version))
        return false;
    info.name_fr = RowText(t, QStringLiteral("name_fr"));
    info.name_de = RowText(t, QStringLiteral("name_de"));
    info.name_en = RowText(t, QStringLiteral("name_eng"));
    info.name_it = RowText(t, QStringLiteral("name_it"));
    return true;
}

void GetConvertedMaterialName(const QString &id, TLCADataVersion version, int lang, QString &text)
{
    TIMat info;
    if (!GetConvertedMaterialNames(id, version, info)) {
        text.clear();
        return;
    }
    // Languages are 0 French, 1 German, 2 English and 3 Italian. Another number leaves text as it
    // was, whereas a failed lookup clears it.
    switch (lang) {
    case 0:
        text = info.name_fr;
        break;
    case 1:
        text = info.name_de;
        break;
    case 2:
        text = info.name_en;
        break;
    case 3:
        text = info.name_it;
        break;
    default:
        break;
    }
}

namespace
{
bool IsGuid(const QString &guid, const char *generic)
{
    const TGUID g = StrToGUIDLoose(guid);
    // Compares parsed values, so the generic identifiers may be written without braces. The null
    // test keeps an unreadable guid from matching.
    return !g.isNull() && g == StrToGUIDLoose(QString::fromLatin1(generic));
}

bool SlopeFlat(double slope)
{
    // A slope of exactly 10 is still flat. An unknown slope (NaN) is not flat, so the roof takes
    // the steep entry.
    return !std::isnan(slope) && slope <= 10;
}

// The tables below fill this struct by position, so the order of the fields must not change
// without reordering every table.
struct TGenericMap {
    const char *generic;
    // First table form: wall (second switch / else), roof (flat / steep),
    // floor, internal, other.
    const char *wallSecond;
    const char *wallElse;
    const char *roofFlat;
    const char *roofSteep;
    const char *floor;
    const char *internal;
    const char *other;
};

// Also filled by position. This form has no entry of its own for roofs or internal walls; they
// take `other`.
struct TGenericMap2 {
    const char *generic;
    // Second form: wall (first switch / else), floors, other.
    const char *wallFirst;
    const char *wallElse;
    const char *floors;
    const char *other;
};

// Returns true as soon as the generic matches, whatever the element type, which tells the caller
// to stop. On false, result keeps its value.
bool MapFirstForm(const TGenericMap &m, const QString &guid, TLCAElementType typ, bool second, double slope,
                  QString &result)
{
    if (!IsGuid(guid, m.generic))
        return false;
    switch (typ) {
    case TLCAElementType::LCAWall:
        result = QString::fromLatin1(second ? m.wallSecond : m.wallElse);
        break;
    case TLCAElementType::LCARoof:
        result = QString::fromLatin1(SlopeFlat(slope) ? m.roofFlat : m.roofSteep);
        break;
    case TLCAElementType::LCAFloor:
        result = QString::fromLatin1(m.floor);
        break;
    case TLCAElementType::LCAIntWall:
    case TLCAElementType::LCAIntFloor:
        result = QString::fromLatin1(m.internal);
        break;
    default:
        result = QString::fromLatin1(m.other);
        break;
    }
    return true;
}

bool MapSecondForm(const TGenericMap2 &m, const QString &guid, TLCAElementType typ, bool first,
                   QString &result)
{
    if (!IsGuid(guid, m.generic))
        return false;
    switch (typ) {
    case TLCAElementType::LCAWall:
        result = QString::fromLatin1(first ? m.wallFirst : m.wallElse);
        break;
    case TLCAElementType::LCAFloor:
    case TLCAElementType::LCAIntFloor:
        result = QString::fromLatin1(m.floors);
        break;
    default:
        result = QString::fromLatin1(m.other);
        break;
    }
    return true;
}

// Some entries repeat on purpose of the layout: an internal element gets the same target as a wall
// with `second` set, and other types that of a wall without it.
const TGenericMap OkoMap1 = {
    "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45",   "{FAFD5743-0B42-4614-8E3D-5C4EACDFBA98}",
    "{F8AFEF87-5DE3-4996-838C-1F2AF9EF81DF}", "{4477C6CA-B728-41FB-A231-366E159A73DF}",
    "{86380DB6-3062-4D40-826D-732C24ED3CAD}", "{2691D6E4-A41E-40D7-92CA-680F8785FC1D}",
    "{FAFD5743-0B42-4614-8E3D-5C4EACDFBA98}", "{F8AFEF87-5DE3-4996-838C-1F2AF9EF81DF}"};
const TGenericMap2 OkoMap2 = {
    "3B8A9C0B-7915-489A-833F-2CED0EBEA828", "{EE10B277-07B5-4C0A-8A48-E0412A9630FF}",
    "{C5EDEC42-1921-46C6-A3AA-5CBD27685A74}", "{EE10B277-07B5-4C0A-8A48-E0412A9630FF}",
    "{C5EDEC42-1921-46C6-A3AA-5CBD27685A74}"};
const TGenericMap2 OkoMap3 = {
    "4AE1025E-53B9-40C1-8BB9-D2CCF6BEC79E", "{D63926EA-8473-4EA7-B965-A7BAE6E5E022}",
    "{64564161-A587-47DE-B195-B6B13B3BFB07}", "{D63926EA-8473-4EA7-B965-A7BAE6E5E022}",
    "{64564161-A587-47DE-B195-B6B13B3BFB07}"};
const TGenericMap LuxMap1 = {
    "FE4D0F26-A1EC-46E8-8095-869111B1F09F",   "{93EF56B9-A1FD-498B-83B1-1917BFC6A28E}",
    "{37952004-C9C5-41F2-8000-6396B7228FF5}", "{8D8C6F19-D99F-4D53-8920-B3236A0D0A18}",
    "{825C897D-5402-44F8-AAAF-CE6DA4352CD4}", "{60067582-49A7-4741-B144-6609FCBD2552}",
    "{93EF56B9-A1FD-498B-83B1-1917BFC6A28E}", "{37952004-C9C5-41F2-8000-6396B7228FF5}"};
const TGenericMap2 LuxMap2 = {
    "42548CEE-85BD-4425-A9DE-F48562E224E0", "{766574DD-5D75-4DB0-ABBF-3E2D6112CDCC}",
    "{BF5D59B5-1A4B-48F2-A978-CB648ACD45DB}", "{766574DD-5D75-4DB0-ABBF-3E2D6112CDCC}",
    "{BF5D59B5-1A4B-48F2-A978-CB648ACD45DB}"};
const TGenericMap2 LuxMap3 = {
    "E702F562-C32C-4C91-97B0-75F956C631F4", "{04DABF6E-1733-4F64-A7D9-2529AACBE3CD}",
    "{9187840A-3C3E-48A7-AD29-C30249CFCFD4}", "{04DABF6E-1733-4F64-A7D9-2529AACBE3CD}",
    "{9187840A-3C3E-48A7-AD29-C30249CFCFD4}"};
} // namespace

void MapGenericMaterialGuidOko(const QString &guid, TLCAElementType typ, bool first, bool second,
                               double slope, QString &result)
{
    // Preset to the input, so a material that is none of the three generics comes back unchanged.
    // A replacement is not mapped a second time.
    result = guid;
    if (MapFirstForm(OkoMap1, guid, typ, second, slope, result))
        return;
    if (MapSecondForm(OkoMap2, guid, typ, first, result))
        return;
    MapSecondForm(OkoMap3, guid, typ, first, result);
}

void MapGenericMaterialGuidLux(const QString &guid, TLCAElementType typ, bool first, bool second,
                               double slope, QString &result)
{
    // Same order and fallback as MapGenericMaterialGuidOko, with the Luxembourg targets.
    result = guid;
    if (MapFirstForm(LuxMap1, guid, typ, second, slope, result))
        return;
    if (MapSecondForm(LuxMap2, guid, typ, first, result))
        return;
    MapSecondForm(LuxMap3, guid, typ, first, result);
}
