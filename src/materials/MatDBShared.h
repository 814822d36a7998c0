#pragma once

// Plain routines and code tables that every materials-database unit shares:
// group names, the lists of valid language and country codes, composite
// material identifiers, the head of a materials file and two small text and
// XML helpers of the record base.

#include <QList>
#include <QString>
#include <QStringList>

class QDateTime;
class XmlElement;
class XmlDocument;

// A language code (ISO 639-1, lower case by convention), at most 2 characters.
using TLangISO639_1 = QString;
// A country code (ISO 3166-1 alpha-2, upper case by convention), at most 2 characters.
using TCountry3166_1_alpha_2 = QString;

enum class TMaterialsDBGroupKind {
    mdbGrpOthers = 0,
    mdbGrpWater_Proof,
    mdbGrpVapour_Proof,
    mdbGrpConcrete,
    mdbGrpWood_Timberproducts,
    mdbGrpInsulation,
    mdbGrpMasonry,
    mdbGrpMetal,
    mdbGrpMortar,
    mdbGrpPlastics,
    mdbGrpStone,
    mdbGrpComposite,
    mdbGrpFilms,
    mdbGrpRender,
    mdbGrpCovering,
    mdbGrpGlas,
    mdbGrpSoil,
    mdbGrpAir,
    mdbGrpPlaster,
    mdbGrpDrywall,
};
inline constexpr int MaterialsDBGroupKindCount = 20;

// The group names stored in the files, by group ordinal.
const QStringList &MaterialsDBGroupNames();
// The group of a name (case ignored); mdbGrpOthers for any other text.
TMaterialsDBGroupKind GroupKindFromName(const QString &name);

// The literal code lists; the checks are plain case-sensitive substring
// searches (callers pass lower-case languages and upper-case countries).
extern const QString ISO639LanguageList;
extern const QString ISO3166CountryList;
bool IsISO639Language(const QString &code);
bool IsISO3166Country(const QString &code);

// An identifier "GUID" + separator + two characters naming a layer or a
// variation: anId becomes the GUID, suffix the two characters. Braces are
// removed in every case; other identifiers stay as they are.
void SplitMaterialIdSuffix(QString &anId, QString &suffix);

// The text without its U+0000 characters: the normalized text uses U+0000 as
// its separator, so no value may carry one.
QString RemoveNulChars(const QString &text);

// The date-time number of the library files: days since 30 December 1899,
// of the local date and time, 0 for an invalid one.
double DateTimeToSerial(const QDateTime &d);

// The child elements of elem named `name` (blanks trimmed, case ignored), in
// document order; with an attribute name, the children lacking it (or blank)
// are put at the front, the last of them first. Answers the count.
int GetChildElements(const XmlElement *elem, const QString &name, QList<XmlElement *> &list,
                     const QString &attrName = QString());

// The attributes of the root element of a materials file.
struct TMaterialsDBFileInfo {
    QString Company;
    QString CompanyId;
    double CreationDate = 0;
    int Version = 0;
    int verXML = 0;
};

// The root attributes of a parsed materials file; false when the root is not
// "materials".
bool ReadMaterialsDBRootInfo(const XmlDocument *xml, TMaterialsDBFileInfo &info);
// The head of a materials file, read from its first 1024 characters when the
// root start tag lies there, else by parsing the file. Never raises.
bool ReadMaterialsDBFileInfo(const QString &aFileName, TMaterialsDBFileInfo &info);

// The file name (without extension) of a library named after a text of the
// data: URL-encoded, so that no separator survives, and, beyond 64
// characters, cut and completed with a digest of the whole so that two long
// names stay apart.
QString LibraryFileBase(const QString &reference);
