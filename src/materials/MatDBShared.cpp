/*
 * Collects helpers for materials files: name and code tables with their lookups, conversions of
 * ids, text and dates, and reading of the data in a file's root element. ReadMaterialsDBFileInfo
 * scans the start of a file by hand and falls back to a full parse through
 * ReadMaterialsDBRootInfo; both fill the same info structure. The name table also defines the
 * mapping to the group enum, so its order matters.
 */
#include "materials/MatDBShared.h"

#include "common/DateUtils.h"
#include "common/Digests.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"

#include <QDateTime>

// The position in this list is the value of TMaterialsDBGroupKind, because GroupKindFromName casts
// the index: "Insulation" is at index 5. Do not reorder or remove entries without changing the
// enum to match.
const QStringList &MaterialsDBGroupNames()
{
    static const QStringList names = {
        QStringLiteral("Others"),
        QStringLiteral("Water_Proof"),
        QStringLiteral("Vapour_Proof"),
        QStringLiteral("Concrete"),
        QStringLiteral("Wood_Timberproducts"),
        QStringLiteral("Insulation"),
        QStringLiteral("Masonry"),
        QStringLiteral("Metal"),
        QStringLiteral("Mortar"),
        QStringLiteral("Plastics"),
        QStringLiteral("Stone"),
        QStringLiteral("Composite"),
        QStringLiteral("Films"),
        QStringLiteral("Render"),
        QStringLiteral("Covering"),
        QStringLiteral("Glas"),
        QStringLiteral("Soil"),
        QStringLiteral("Air"),
        QStringLiteral("Plaster"),
        QStringLiteral("Drywall"),
    };
    return names;
}

// Ignores case but needs the whole name. An unknown name gives mdbGrpOthers, so the result does
// not tell it apart from a genuine "Others".
TMaterialsDBGroupKind GroupKindFromName(const QString &name)
{
    const QStringList &names = MaterialsDBGroupNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<TMaterialsDBGroupKind>(i);
    return TMaterialsDBGroupKind::mdbGrpOthers;
}

const QString ISO639LanguageList =
    QStringLiteral("|aa|ab|af|am|ar|as|ay|az|ba|be|bg|bh|bi|bn|bo|br|ca|co|cs|cy|da|de|dz|el|en|eo|es|et|eu|"
                   "fa|fi|fj|fo|fr|fy|ga|"
                   "gd|gl|gn|gu|ha|he|hi|hr|hu|hy|ia|ie|ik|id|is|it|iu|ja|jv|ka|kk|kl|km|kn|ko|ks|ku|ky|la|"
                   "ln|lo|lt|lv|mg|mi|mk|ml|"
                   "mn|mo|mr|ms|mt|my|na|ne|nl|no|oc|om|or|pa|pl|ps|pt|qu|rm|rn|ro|ru|rw|sa|sd|sg|sh|si|sk|"
                   "sl|sm|sn|so|sq|sr|ss|st|"
                   "su|sv|sw|ta|te|tg|th|ti|tk|tl|tn|to|tr|ts|tt|tw|ug|uk|ur|uz|vi|vo|wo|xh|yi|yo|za|zh|zu|");

const QString ISO3166CountryList = QStringLiteral("AD|AE|AF|AG|AI|AL|AM|AN|AO|AQ|AR|AS|AT|AU|AW|AZ|BA|BB|BD|"
                                                  "BE|BF|BG|BH|BI|BJ|BM|BN|BO|BR|BS|BT|BV|BW|BY|BZ|CA|CC|"
                                                  "CD|CF|CG|CH|CI|CK|CL|CM|CN|CO|CR|CS|CU|CV|CX|CY|CZ|DE|DJ|"
                                                  "DK|DM|DO|DZ|EC|EE|EG|EH|ER|ES|ET|FI|FJ|FK|FM|FO|FR|GA|"
                                                  "GB|GD|GE|GF|GH|GI|GL|GM|GN|GP|GQ|GR|GS|GT|GU|GW|GY|HK|HM|"
                                                  "HN|HR|HT|HU|ID|IE|IL|IN|IO|IQ|IR|IS|IT|JM|JO|JP|KE|KG|"
                                                  "KH|KI|KM|KN|KP|KR|KW|KY|KZ|LA|LB|LC|LI|LK|LR|LS|LT|LU|LV|"
                                                  "LY|MA|MC|MD|MG|MH|MK|ML|MM|MN|MO|MP|MQ|MR|MS|MT|MU|MV|"
                                                  "MW|MX|MY|MZ|NA|NC|NE|NF|NG|NI|NL|NO|NP|NR|NU|NZ|OM|PA|PE|"
                                                  "PF|PG|PH|PK|PL|PM|PN|PR|PS|PT|PW|PY|QA|RE|RO|RU|RW|SA|"
                                                  "SB|SC|SD|SE|SG|SH|SI|SJ|SK|SL|SM|SN|SO|SR|ST|SV|SY|SZ|TC|"
                                                  "TD|TF|TG|TH|TJ|TK|TL|TM|TN|TO|TR|TT|TV|TW|TZ|UA|UG|UM|"
                                                  "US|UY|UZ|VA|VC|VE|VG|VI|VN|VU|WF|WS|YE|YT|ZA|ZM|ZW|");

// A plain substring search in the list, so the caller has to pass one complete two-letter code in
// lower case.
bool IsISO639Language(const QString &code)
{
    return ISO639LanguageList.contains(code, Qt::CaseSensitive);
}

// Works like IsISO639Language, but the codes in this list are upper case: "CH" is found, "ch" is
// not.
bool IsISO3166Country(const QString &code)
{
    return ISO3166CountryList.contains(code, Qt::CaseSensitive);
}

void SplitMaterialIdSuffix(QString &anId, QString &suffix)
{
    anId = RemoveGUIDBraces(anId);
    // 39 characters are the 36 of a GUID without braces, one separator and a two-character suffix.
    // The separator at index 36 is dropped without being checked. For other input suffix keeps its
    // old value, so the caller should initialise it.
    if (anId.size() == 39 && IsValidGUIDString(anId.left(36), true)) {
        suffix = anId.mid(37, 2);
        anId.truncate(36);
    }
}

QString RemoveNulChars(const QString &text)
{
    // The common case returns the string itself, which Qt shares without copying the characters.
    if (!text.contains(QChar(0)))
        return text;
    QString out = text;
    out.remove(QChar(0));
    return out;
}

double DateTimeToSerial(const QDateTime &d)
{
    // An invalid date gives 0, which is also the result for midnight on the epoch day; a caller
    // that must distinguish them has to check validity first.
    if (!d.isValid())
        return 0;
    return double(DayCountEpoch().daysTo(d.date())) + d.time().msecsSinceStartOfDay() / MSecsPerDay;
}

// Collects the direct children with the given name and returns their number; the list is emptied
// first, also when elem is null. The pointers refer to elements of the tree, so they are usable
// only as long as it exists.
int GetChildElements(const XmlElement *elem, const QString &name, QList<XmlElement *> &list,
                     const QString &attrName)
{
    list.clear();
    if (!elem)
        return 0;
    const QString wanted = TrimBlanks(name);
    const QString attr = TrimBlanks(attrName);
    for (qsizetype i = 0; i < elem->childCount(); ++i) {
        XmlElement *c = elem->child(i);
        // XML names hold no blanks, so only the wanted name needs trimming.
        if (c->name().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (attr.isEmpty()) {
            list.append(c);
            continue;
        }
        const XmlAttribute *a = c->attribute(attr);
        if (!a || TrimBlanks(a->value).isEmpty()) {
            // Elements whose attribute is missing or blank go to the front, ahead of the specific
            // ones, and each new one goes before the last. Children A (blank), B (set), C (blank)
            // give C, A, B.
            list.insert(0, c);
        } else {
            list.append(c);
        }
    }
    return int(list.size());
}

bool ReadMaterialsDBRootInfo(const XmlDocument *xml, TMaterialsDBFileInfo &info)
{
    // With the wrong root element nothing in info is changed. The root name is compared without
    // regard to case.
    if (!xml || xml->root()->name().compare(QLatin1String("materials"), Qt::CaseInsensitive) != 0)
        return false;
    const XmlElement *r = xml->root();
    info.Company = TrimBlanks(r->attributeValue(u"company"));
    info.CompanyId = TrimBlanks(r->attributeValue(u"companyid"));
    if (info.CompanyId.isEmpty())
        info.CompanyId = QStringLiteral("~");
    info.CreationDate = StrToFloatDefInv(r->attributeValue(u"crd"), 0);
    bool ok = false;
    const int v = TrimBlanks(r->attributeValue(u"ver")).toInt(&ok);
    // A version that is not a number becomes 0 and does not make the call fail.
    info.Version = ok ? v : 0;
    return true;
}

namespace
{
// Removes leading spaces and tabs in place; line breaks are left standing.
void skipBlanks(QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    s.remove(0, i);
}
} // namespace

bool ReadMaterialsDBFileInfo(const QString &aFileName, TMaterialsDBFileInfo &info)
{
    info = TMaterialsDBFileInfo();
    bool result = false;
    try {
        QString head = ReadTextFile(aFileName, 1024);
        // The search text ends with a space, so a root element without attributes, or one followed
        // by a line break, is not found here and takes the full parse below.
        const qsizetype at = head.toLower().indexOf(QLatin1String("<materials "));
        if (at < 0) {
            XmlDocument doc;
            doc.loadFromFile(aFileName);
            return ReadMaterialsDBRootInfo(&doc, info);
        }
        // Set before the attributes are read: once the root element is found the call succeeds,
        // even if an exception cuts the scan short and info holds just the attributes read so far.
        result = true;
        // Cuts up to the end of the element name, so the loop starts at the first attribute. Each
        // pass then takes one name and its value off the front of head.
        head.remove(0, at + qsizetype(QStringLiteral("<materials").size()));
        for (;;) {
            skipBlanks(head);
            const QString ident = CutIdentifier(head);
            if (ident.isEmpty())
                break;
            skipBlanks(head);
            if (head.startsWith(u'='))
                head.remove(0, 1);
            skipBlanks(head);
            if (head.isEmpty())
                break;
            // Quoted values may contain blanks; an unquoted one ends at the next space or tab.
            QString value;
            if (head[0] == u'"' || head[0] == u'\'')
                value = CutQuoted(head);
            else
                value = CutUntilAny(head, QStringLiteral("\t "));
            bool ok = false;
            if (ident.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0) {
                info.Company = TrimBlanks(value);
            } else if (ident.compare(QLatin1String("crd"), Qt::CaseInsensitive) == 0) {
                info.CreationDate = StrToFloatDefInv(value, 0);
            } else if (ident.compare(QLatin1String("ver"), Qt::CaseInsensitive) == 0) {
                const int v = TrimBlanks(value).toInt(&ok);
                info.Version = ok ? v : 0;
            } else if (ident.compare(QLatin1String("verXML"), Qt::CaseInsensitive) == 0) {
                const int v = TrimBlanks(value).toInt(&ok);
                info.verXML = ok ? v : 0;
            } else if (ident.compare(QLatin1String("companyid"), Qt::CaseInsensitive) == 0) {
                info.CompanyId = TrimBlanks(value);
                if (info.CompanyId.isEmpty())
                    info.CompanyId = QStringLiteral("~");
            }
            skipBlanks(head);
            // The end of the root tag stops the scan, so attributes of later elements are not
            // picked up.
            if (head.startsWith(u'>'))
                break;
        }
    } catch (const std::exception &) {
        // A head that does not read leaves what was found before it.
    }
    return result;
}

// Turns a reference into a file name of at most 64 characters. Short references stay readable;
// changing the limit or the digest would give long references different names, so files stored
// under the former names would no longer match.
QString LibraryFileBase(const QString &reference)
{
    constexpr int MaxLen = 64;
    const QString encoded = URLEncode(reference);
    if (encoded.size() <= MaxLen)
        return encoded;
    // 31 leading characters, an underscore and up to 32 of the digest make 64. The digest covers
    // the whole encoded text, so long references with the same beginning still get different
    // names.
    return encoded.left(MaxLen - 33) + QLatin1Char('_') +
           QString::fromLatin1(MD5OfString(encoded.toUtf8(), 1)).left(32);
}
