/*
 * Loads window producers' catalogues from WDB files into records held in memory and writes single
 * catalogues back as XML. TWinDBList reads a folder of files into TWinProducer objects, and each
 * producer fills lists of groups, frames, spacers and windows keyed by their identifiers. A window
 * holds links into its producer's other lists, so those lists must be filled before the windows
 * are read. Logos take a detour through a cache folder: a record keeps only the path of a PNG
 * file, which is encoded again on writing. Reading and writing share the same defaults, so an
 * attribute left out on writing comes back as its default value.
 */
#include "materials/WindowsDB.h"

#include "common/DateUtils.h"
#include "common/Digests.h"
#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/XmlUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

const QString kSchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kSchemaLocation = QStringLiteral("https://www.materialsdb.org/schemas/windb-schema.xsd");
const QString kLogoFolder = QStringLiteral("WinDBPNG");

// When set, it replaces the standard application data folder in WinDBUserFolder.
TUserFolderFunc gUserFolderFunc;
// Not owned: the destructor of the registered list resets it, so it does not outlive that list.
TWinDBList *gAppWinDBList = nullptr;

QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// Days since 30 December 1899, the date-time numbers of the files.
double DateTimeToNumber(const QDateTime &dt)
{
    static const QDateTime epoch = DayCountEpochStart(Qt::UTC);
    // The conversion to double comes before the division so that the time of day survives as a
    // fraction: noon UTC on 1 January 1900 lies two and a half days after the epoch and gives 2.5.
    return double(epoch.msecsTo(dt.toUTC())) / MSecsPerDay;
}

void WriteTextUnlessEmpty(XmlElement *elem, const char *name, const QString &value)
{
    // The empty default means that an empty value leaves no attribute behind; the readers turn a
    // missing one into an empty string again.
    XmlSetAttrUnlessDefault(elem, S(name), value, QString());
}

// ---- lists of language texts ----

template <class T> void WriteLangList(XmlElement *parent, const char *listName, const TWinStringList<T> &list)
{
    // An empty list produces no element at all, which the readers accept as an empty list.
    if (!parent || list.IsEmpty())
        return;
    XmlElement *listElem = parent->addChild(S(listName));
    for (int i = 0; i < list.Count(); ++i)
        list.Objects(i)->WriteToXML(listElem);
}

// ---- lists of identified records ----

template <class T, class Loader>
void ReadRecordList(const XmlElement *parent, const char *listName, const char *itemName,
                    TWinStringList<T> &list, Loader load)
{
    // Clearing comes before the search for the element, so a file without this list leaves an
    // empty one and not the records of an earlier load.
    list.Clear();
    const XmlElement *listElem = parent ? parent->findChild(S(listName)) : nullptr;
    if (!listElem)
        return;
    for (qsizetype i = 0; i < listElem->childCount(); ++i) {
        const XmlElement *c = listElem->child(i);
        XmlCheckTag(c, S(itemName));
        auto item = std::make_unique<T>();
        // The loader fills the record and returns its identifier, which becomes the key for later
        // lookups. Loading must therefore finish before the record is added.
        const QString key = load(*item, c);
        list.AddObject(key, std::move(item));
    }
}

// Needs only a WriteToXML(XmlElement *) in T; each record creates its own child element below the
// list element, in list order.
template <class T>
void WriteRecordList(XmlElement *parent, const char *listName, const TWinStringList<T> &list)
{
    if (!parent || list.IsEmpty())
        return;
    XmlElement *listElem = parent->addChild(S(listName));
    for (int i = 0; i < list.Count(); ++i)
        list.Objects(i)->WriteToXML(listElem);
}

// Names are written only when not empty, so a record without a name must
// read back: a missing name is an empty one.
QString NameAttr(const XmlElement *elem)
{
    return XmlAttrStrDef(elem, S("name"), QString());
}

} // namespace

// ---------------------------------------------------------------------------

const QStringList &WinGroupesTypeGuids()
{
    // The position in this list is the number of the TWinGroupesType value: TWinGroup casts the
    // index to the type on reading and uses the type as index on writing. Reordering the entries
    // would change the meaning of existing files.
    static const QStringList guids{QStringLiteral("67105D86-A61B-45D2-BCE7-8014D12D7D85"),
                                   QStringLiteral("5C2D0512-EB84-4974-88F0-C2388620C463"),
                                   QStringLiteral("751047A8-F331-46F5-839A-A3E7600B5327")};
    return guids;
}

// Compares without regard to case and returns the first match. Callers that must tell a missing
// text from the first entry pass a negative def, since 0 is a valid index.
int IndexOfTextDef(const QStringList &texts, const QString &text, int def)
{
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return def;
}

// ---------------------------------------------------------------------------
// Logos

void SetWinDBUserFolderFunc(TUserFolderFunc func)
{
    // Passing an empty function brings back the standard folder.
    gUserFolderFunc = std::move(func);
}

// Returns an empty string when no folder can be determined or created. The standard path ends in a
// slash, and CacheWinDBLogo appends the file name directly, so an installed function has to return
// its folder with a trailing separator as well.
QString WinDBUserFolder(const QString &subFolder, bool create)
{
    if (gUserFolderFunc)
        return gUserFolderFunc(subFolder, create);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = base + QLatin1Char('/') + subFolder + QLatin1Char('/');
    if (create && !QDir().mkpath(folder))
        return QString();
    return folder;
}

// Turns the base64 text of a logo element into a PNG file and returns its path. A missing element,
// text that decodes to nothing or an unavailable folder gives an empty path, so the record simply
// has no logo; only a failing write throws.
QString CacheWinDBLogo(const XmlElement *elem)
{
    if (!elem)
        return QString();
    // White space has to go first, because WriteWinDBLogo breaks the text into lines.
    const QByteArray bytes = DecodeBase64(RemoveWhiteSpace(elem->value()));
    if (bytes.isEmpty())
        return QString();
    const QString folder = WinDBUserFolder(kLogoFolder, true);
    if (folder.isEmpty())
        return QString();
    // The name is derived from the content, so the same picture in several records or catalogues
    // shares one file, and a changed picture gets a new name and does not overwrite the old one.
    const QString path = folder + QString::fromLatin1(MD5OfString(bytes, 1)) + QStringLiteral(".png");
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw EFileError(QStringLiteral("Cannot write file \"%1\"").arg(path));
    }
    return path;
}

// A path whose file has disappeared is skipped without an error, and the record is then written
// without a logo. A file that exists but cannot be opened throws.
void WriteWinDBLogo(XmlElement *parent, const QString &path)
{
    if (!parent || path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\"").arg(path));
    const QString text = QStringLiteral("\r\n") + SplitLines(EncodeBase64(f.readAll()), 76);
    parent->addChild(QStringLiteral("imlogo"))->setValue(text);
}

// ---------------------------------------------------------------------------
// Address and language texts

void TWinAddress::Clear()
{
    Country.clear();
    City.clear();
    CP.clear();
    EMail.clear();
    Phone.clear();
    Fax.clear();
    AddressLines.clear();
}

// Starts from a cleared address, so a null element gives an empty one and no value of an earlier
// load remains. The street lines are the text of the element, not an attribute, and lose white
// space at both ends.
void TWinAddress::LoadFromXML(const XmlElement *elem, QStringList *)
{
    Clear();
    if (!elem)
        return;
    Country = XmlAttrStrDef(elem, S("country"), QString());
    City = XmlAttrStrDef(elem, S("city"), QString());
    CP = XmlAttrStrDef(elem, S("cp"), QString());
    EMail = XmlAttrStrDef(elem, S("email"), QString());
    Phone = XmlAttrStrDef(elem, S("phone"), QString());
    Fax = XmlAttrStrDef(elem, S("fax"), QString());
    AddressLines = TrimWhite(elem->value());
}

void TWinAddress::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("address"));
    WriteTextUnlessEmpty(e, "country", Country);
    WriteTextUnlessEmpty(e, "city", City);
    WriteTextUnlessEmpty(e, "cp", CP);
    WriteTextUnlessEmpty(e, "email", EMail);
    WriteTextUnlessEmpty(e, "phone", Phone);
    WriteTextUnlessEmpty(e, "fax", Fax);
    e->setValue(AddressLines);
}

void TWinInfo::Clear()
{
    Lang.clear();
    Title.clear();
    Info.clear();
}

// Lang matters beyond the text itself: ReadInfos uses it as the key under which getInfoByLng finds
// this entry.
void TWinInfo::LoadFromXML(const XmlElement *elem, QStringList *)
{
    Clear();
    if (!elem)
        return;
    Lang = XmlAttrStrDef(elem, S("lang"), QString());
    Title = XmlAttrStrDef(elem, S("title"), QString());
    Info = TrimWhite(elem->value());
}

void TWinInfo::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("info"));
    WriteTextUnlessEmpty(e, "lang", Lang);
    WriteTextUnlessEmpty(e, "title", Title);
    e->setValue(Info);
}

void TWinWebInfo::Clear()
{
    Info.clear();
    lang.clear();
    title.clear();
    mime.clear();
    href.clear();
    Size = 0;
}

void TWinWebInfo::LoadFromXML(const XmlElement *elem, QStringList *)
{
    Clear();
    if (!elem)
        return;
    lang = XmlAttrStrDef(elem, S("lang"), QString());
    href = XmlAttrStrDef(elem, S("href"), QString());
    mime = XmlAttrStrDef(elem, S("mime"), QString());
    title = XmlAttrStrDef(elem, S("title"), QString());
    // A 64-bit size: large files must not fall back to 0.
    bool ok = false;
    // A missing attribute arrives here as an empty string, fails the conversion and ends as 0,
    // just like text that is not a number.
    Size = XmlAttrStrDef(elem, S("size"), QString()).trimmed().toLongLong(&ok);
    if (!ok)
        Size = 0;
    Info = TrimWhite(elem->value());
}

void TWinWebInfo::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("webinfo"));
    WriteTextUnlessEmpty(e, "lang", lang);
    // The address and the MIME type are written even when empty, unlike the language and the
    // title.
    XmlSetAttr(e, S("href"), href);
    XmlSetAttr(e, S("mime"), mime);
    WriteTextUnlessEmpty(e, "title", title);
    XmlSetAttrIntUnlessDefault(e, S("size"), Size, 0);
    e->setValue(Info);
}

namespace
{

// Language texts are keyed by their language attribute.
void ReadInfos(const XmlElement *parent, TWinInfoList &list, QStringList *comments)
{
    list.Clear();
    const XmlElement *listElem = parent ? parent->findChild(S("infos")) : nullptr;
    if (!listElem)
        return;
    for (qsizetype i = 0; i < listElem->childCount(); ++i) {
        const XmlElement *c = listElem->child(i);
        XmlCheckTag(c, S("info"));
        auto item = std::make_unique<TWinInfo>();
        item->LoadFromXML(c, comments);
        // The key is copied out before the item is moved: the order in which call arguments are
        // evaluated is not fixed, so reading it inside the call could touch an item already given
        // away.
        const QString key = item->Lang;
        list.AddObject(key, std::move(item));
    }
}

void ReadWebInfos(const XmlElement *parent, TWinWebInfoList &list, QStringList *comments)
{
    list.Clear();
    const XmlElement *listElem = parent ? parent->findChild(S("webinfos")) : nullptr;
    if (!listElem)
        return;
    for (qsizetype i = 0; i < listElem->childCount(); ++i) {
        const XmlElement *c = listElem->child(i);
        XmlCheckTag(c, S("webinfo"));
        auto item = std::make_unique<TWinWebInfo>();
        item->LoadFromXML(c, comments);
        const QString key = item->lang;
        list.AddObject(key, std::move(item));
    }
}

// Gives an empty string both for a language without an entry and for an entry without text;
// callers that must tell these apart use getInfoByLng and test for null.
QString InfoValue(const TWinInfoList &list, const QString &lang)
{
    const TWinInfo *info = list.getObjectByStr(lang);
    return info ? info->Info : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Reseller

TWinResseller::TWinResseller()
{
    // Goes through Clear so that a reseller created in the program has an identifier from the
    // start.
    Clear();
}

void TWinResseller::Clear()
{
    // Every call draws a new identifier, so a cleared record counts as a new one. LoadFromXML
    // replaces it with the one from the file.
    idWinResseller = NewGUIDString();
    name.clear();
    Infos.Clear();
    Webinfos.Clear();
    Address.Clear();
}

void TWinResseller::LoadFromXML(const XmlElement *elem, QStringList *comments)
{
    Clear();
    if (!elem)
        return;
    name = NameAttr(elem);
    idWinResseller = XmlRequiredAttrStr(elem, S("idwinresseller"));
    Address.LoadFromXML(elem->findChild(S("address")), comments);
    ReadInfos(elem, Infos, comments);
    ReadWebInfos(elem, Webinfos, comments);
}

void TWinResseller::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("winresseller"));
    WriteTextUnlessEmpty(e, "name", name);
    XmlSetAttr(e, S("idwinresseller"), idWinResseller);
    Address.WriteToXML(e);
    WriteLangList(e, "infos", Infos);
    WriteLangList(e, "webinfos", Webinfos);
}

TWinInfo *TWinResseller::getInfoByLng(const QString &lang) const
{
    return Infos.getObjectByStr(lang);
}

QString TWinResseller::getInfoValue(const QString &lang) const
{
    return InfoValue(Infos, lang);
}

TWinWebInfo *TWinResseller::getWebInfoByLng(const QString &lang) const
{
    return Webinfos.getObjectByStr(lang);
}

// ---------------------------------------------------------------------------
// Group

TWinGroup::TWinGroup()
{
    Clear();
}

void TWinGroup::Clear()
{
    idGroup = NewGUIDString();
    Name.clear();
    Infos.Clear();
    Webinfos.Clear();
    // These two defaults hold only for groups made in the program, because a group read from a
    // file must state both values.
    WinGroupesType = TWinGroupesTypeWin;
    Menuiserie = typMen_wood;
    imLogo.clear();
}

void TWinGroup::LoadFromXML(const XmlElement *elem, QStringList *comments)
{
    Clear();
    if (!elem)
        return;
    Name = NameAttr(elem);
    idGroup = XmlRequiredAttrStr(elem, S("idgroup"));
    // The material is checked before the type.
    const QString material = XmlRequiredAttrStr(elem, S("lcaframetype"));
    // An unknown material or type throws and does not fall back to the default; the exception ends
    // the loading of the whole catalogue.
    if (!TypeMenuiserieFromGuid(material, Menuiserie))
        throw EXmlError(QStringLiteral("invalid lcaframetype of value \"") + material + QLatin1Char('"'));
    const QString type = XmlRequiredAttrStr(elem, S("WinGroupesType"));
    // The -1 marks an unknown identifier, as 0 would be taken for the first type.
    const int t = IndexOfTextDef(WinGroupesTypeGuids(), type, -1);
    if (t < 0)
        throw EXmlError(QStringLiteral("invalid WinGroupesType of value \"") + type + QLatin1Char('"'));
    WinGroupesType = TWinGroupesType(t);
    ReadInfos(elem, Infos, comments);
    ReadWebInfos(elem, Webinfos, comments);
    // Reading a group can therefore create a file in the logo folder, not just fill the record.
    imLogo = CacheWinDBLogo(elem->findChild(S("imlogo")));
}

void TWinGroup::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("wingroup"));
    XmlSetAttr(e, S("idgroup"), idGroup);
    WriteTextUnlessEmpty(e, "name", Name);
    // QStringList::value returns an empty string for an index out of range, and the attribute is
    // then left out.
    WriteTextUnlessEmpty(e, "wingroupestype", WinGroupesTypeGuids().value(int(WinGroupesType)));
    WriteTextUnlessEmpty(e, "lcaframetype", TypeMenuiserieGuids().value(int(Menuiserie)));
    WriteLangList(e, "infos", Infos);
    WriteLangList(e, "webinfos", Webinfos);
    WriteWinDBLogo(e, imLogo);
}

TWinInfo *TWinGroup::getInfoByLng(const QString &lang) const
{
    return Infos.getObjectByStr(lang);
}

QString TWinGroup::getInfoValue(const QString &lang) const
{
    return InfoValue(Infos, lang);
}

TWinWebInfo *TWinGroup::getWebInfoByLng(const QString &lang) const
{
    return Webinfos.getObjectByStr(lang);
}

// ---------------------------------------------------------------------------
// Frame

namespace
{

// Ties an attribute name to a member of TWinFrame. Clear, LoadFromXML and WriteToXML all run over
// the table of these pairs, so a new number needs one row there to be reset, read and written.
struct TFrameNumber {
    const char *Name;
    double TWinFrame::*Field;
};

// In the order the file carries them.
const TFrameNumber kFrameNumbers[] = {
    {"Uf", &TWinFrame::Uf},         {"Rfo", &TWinFrame::Rfo},         {"Rfs", &TWinFrame::Rfs},
    {"Rfu", &TWinFrame::Rfu},       {"RfoV", &TWinFrame::RfoV},       {"RfsV", &TWinFrame::RfsV},
    {"RfuV", &TWinFrame::RfuV},     {"Rfst", &TWinFrame::Rfst},       {"Rfstpt", &TWinFrame::Rfstpt},
    {"Rfsst0", &TWinFrame::Rfsst0}, {"Rfsst1", &TWinFrame::Rfsst1},   {"Rfsst2", &TWinFrame::Rfsst2},
    {"Rfkp0", &TWinFrame::Rfkp0},   {"Rfkp1", &TWinFrame::Rfkp1},     {"Rfkp2", &TWinFrame::Rfkp2},
    {"Thick", &TWinFrame::Thick},   {"Density", &TWinFrame::Density},
};

} // namespace

TWinFrame::TWinFrame()
{
    Clear();
}

void TWinFrame::Clear()
{
    idFrame = NewGUIDString();
    name.clear();
    Infos.Clear();
    for (const TFrameNumber &n : kFrameNumbers)
        this->*n.Field = 0;
}

void TWinFrame::LoadFromXML(const XmlElement *elem, QStringList *comments)
{
    Clear();
    if (!elem)
        return;
    name = NameAttr(elem);
    idFrame = XmlRequiredAttrStr(elem, S("idframe"));
    // A number absent from the file becomes 0, which matches WriteToXML leaving out numbers equal
    // to 0. A frame therefore cannot tell "not given" from a real 0.
    for (const TFrameNumber &n : kFrameNumbers)
        this->*n.Field = XmlAttrFloatDef(elem, S(n.Name), 0);
    ReadInfos(elem, Infos, comments);
}

void TWinFrame::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("winframe"));
    WriteTextUnlessEmpty(e, "name", name);
    XmlSetAttr(e, S("idframe"), idFrame);
    WriteLangList(e, "infos", Infos);
    for (const TFrameNumber &n : kFrameNumbers)
        XmlSetAttrFloatUnlessDefault(e, S(n.Name), this->*n.Field, 0);
}

TWinInfo *TWinFrame::getInfoByLng(const QString &lang) const
{
    return Infos.getObjectByStr(lang);
}

QString TWinFrame::getInfoValue(const QString &lang) const
{
    return InfoValue(Infos, lang);
}

// ---------------------------------------------------------------------------
// Spacer

TWinSpacebar::TWinSpacebar()
{
    Clear();
}

void TWinSpacebar::Clear()
{
    idSpacebar = NewGUIDString();
    idGlazing.clear();
    PhiSpaceBar = 0;
    name.clear();
    infos.Clear();
    // Drops the glazing found for the previous idGlazing; otherwise getGlazing would go on
    // returning it after a reload.
    FGlazing = nullptr;
}

void TWinSpacebar::LoadFromXML(const XmlElement *elem, QStringList *comments)
{
    Clear();
    if (!elem)
        return;
    name = NameAttr(elem);
    idSpacebar = XmlRequiredAttrStr(elem, S("idspacebar"));
    PhiSpaceBar = XmlAttrFloatDef(elem, S("phispacebar"), 0);
    // Only the identifier is stored here. The glazing is not looked up until getGlazing is called,
    // so an unknown identifier does not stop the catalogue from loading.
    idGlazing = XmlRequiredAttrStr(elem, S("idglazing"));
    ReadInfos(elem, infos, comments);
}

void TWinSpacebar::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("winspacebar"));
    WriteTextUnlessEmpty(e, "name", name);
    XmlSetAttr(e, S("idspacebar"), idSpacebar);
    XmlSetAttrFloatUnlessDefault(e, S("phispacebar"), PhiSpaceBar, 0);
    XmlSetAttr(e, S("idglazing"), idGlazing);
    WriteLangList(e, "infos", infos);
}

TWinInfo *TWinSpacebar::getInfoByLng(const QString &lang) const
{
    return infos.getObjectByStr(lang);
}

QString TWinSpacebar::getInfoValue(const QString &lang) const
{
    return InfoValue(infos, lang);
}

// The first successful search is remembered, and later calls return that glazing whatever list
// they pass, even a null one. A failed search is not remembered, so a later call with another list
// can still succeed. The glazing must stay alive as long as the spacer may hand it out.
TGlazing *TWinSpacebar::getGlazing(const TGlazingList *list)
{
    if (!FGlazing && list)
        FGlazing = list->FindByName(idGlazing, false);
    return FGlazing;
}

// ---------------------------------------------------------------------------
// Window

QString WinshapeToText(const TWinshapeSelection &shapes)
{
    // Shape numbers serve directly as indexes, so entry 0 is not used. Shapes 1, 3 and 6 give "1 3
    // 6", which WinshapeFromText reads back.
    QStringList parts;
    for (int i = 1; i <= 6; ++i)
        if (shapes[size_t(i)])
            parts << QString::number(i);
    return parts.join(QLatin1Char(' '));
}

TWinshapeSelection WinshapeFromText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The blanks at both ends let the first and last numbers be matched like the others, as whole
    // words. The text "1 12 3" becomes " 1 12 3 " and selects shapes 1 and 3; the 12 selects
    // neither 1 nor 2, since neither digit has a blank on both sides.
    t = QLatin1Char(' ') + t + QLatin1Char(' ');
    TWinshapeSelection shapes{};
    for (int i = 1; i <= 6; ++i)
        shapes[size_t(i)] = t.contains(QLatin1Char(' ') + QString::number(i) + QLatin1Char(' '));
    return shapes;
}

// Unlike the other records, a cleared window gets no new identifier, and its links become null
// until it is loaded again.
void TWinWindow::Clear()
{
    idWindow.clear();
    idGroup.clear();
    idFrame.clear();
    idSpacebar.clear();
    Winshape = {};
    SelfCleaning = false;
    Secure = false;
    winGroup = nullptr;
    winFrame = nullptr;
    WinSpacebar = nullptr;
}

// The producer must already hold its spacers, groups and frames, as the identifiers are resolved
// at once. The links point into the producer's lists and are not owned by the window, so they are
// valid only while those records exist. An identifier without a record throws, so a window that
// loads completely has all three links set.
void TWinWindow::LoadFromXML(const XmlElement *elem, QStringList *, const TWinProducer &producer)
{
    Clear();
    if (!elem)
        return;
    idWindow = XmlRequiredAttrStr(elem, S("idWindow"));
    idGroup = XmlRequiredAttrStr(elem, S("idGroup"));
    idFrame = XmlRequiredAttrStr(elem, S("idFrame"));
    idSpacebar = XmlRequiredAttrStr(elem, S("idSpacebar"));
    SelfCleaning = XmlAttrBoolDef(elem, S("SelfCleaning"), false);
    Secure = XmlAttrBoolDef(elem, S("Secure"), false);
    Winshape = WinshapeFromText(XmlAttrStrDef(elem, S("winshapeIds"), QString()));

    WinSpacebar = producer.WinSpacebars.getObjectByStr(idSpacebar);
    if (!WinSpacebar)
        throw EXmlError(QStringLiteral("unable to find spacebar with id of value \"") + idSpacebar +
                        QLatin1Char('"'));
    winGroup = producer.WinGroups.getObjectByStr(idGroup);
    if (!winGroup)
        throw EXmlError(QStringLiteral("unable to find group with id of value \"") + idGroup +
                        QLatin1Char('"'));
    winFrame = producer.WinFrames.getObjectByStr(idFrame);
    if (!winFrame)
        throw EXmlError(QStringLiteral("unable to find Frame with id of value \"") + idFrame +
                        QLatin1Char('"'));
}

void TWinWindow::WriteToXML(XmlElement *parent) const
{
    if (!parent)
        return;
    XmlElement *e = parent->addChild(S("winwindow"));
    XmlSetAttr(e, S("idwindow"), idWindow);
    XmlSetAttr(e, S("idgroup"), idGroup);
    XmlSetAttr(e, S("idframe"), idFrame);
    XmlSetAttr(e, S("idspacebar"), idSpacebar);
    XmlSetAttr(e, S("winshapeids"), WinshapeToText(Winshape));
    // The flags are written only when set; a missing attribute reads back as false.
    if (SelfCleaning)
        XmlSetAttr(e, S("selfcleaning"), S("1"));
    if (Secure)
        XmlSetAttr(e, S("secure"), S("1"));
}

// Goes through the spacer, because the window itself stores no glazing. Windows with the same
// spacer therefore share the glazing that spacer has remembered.
TGlazing *TWinWindow::getGlazing(const TGlazingList *list) const
{
    return WinSpacebar ? WinSpacebar->getGlazing(list) : nullptr;
}

// ---------------------------------------------------------------------------
// Producer

TWinProducer::TWinProducer()
{
    Clear();
}

void TWinProducer::Clear()
{
    // A producer created in the program gets its own identifier; one read from a file takes the
    // companyid of the root element.
    idWinProducer = NewGUIDString();
    name.clear();
    imLogo.clear();
    Infos.Clear();
    Webinfos.Clear();
    Address.Clear();
    FVersion = 0;
    FCreateDate = 0;
    // Windows refer to the other records: they go first.
    WinWindows.Clear();
    WinRessellers.Clear();
    WinGroups.Clear();
    WinFrames.Clear();
    WinSpacebars.Clear();
}

// Returns true whenever it returns at all; a failure leaves as an exception, after which the
// producer may be partly filled. TWinDBList::LoadFromWDBFile therefore loads into a fresh object.
bool TWinProducer::LoadFromWDBFile(const QString &fileName, QStringList *comments)
{
    XmlDocument doc;
    doc.loadFromFile(fileName);
    XmlCheckTag(doc.root(), S("windb"));
    LoadFromXML(doc.root(), comments);
    return true;
}

void TWinProducer::WriteToWDBFile(const QString &fileName)
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot(S("windb"));
    XmlSetAttr(root, S("xmlns:xsi"), kSchemaInstance);
    XmlSetAttr(root, S("xsi:noNamespaceSchemaLocation"), kSchemaLocation);
    // The document is built completely before the existing file is touched. If this step throws,
    // for example over an unreadable logo, the file on disk is still in place.
    WriteToXML(root);
    // The previous file is moved aside first, as saving uses the same name.
    if (QFileInfo::exists(fileName))
        MoveFileToBackup(fileName, QStringLiteral(".old"), 0, 3);
    doc.setEncoding(S("UTF-8"));
    doc.saveToFile(fileName);
}

void TWinProducer::LoadFromXML(const XmlElement *root, QStringList *comments)
{
    Clear();
    if (!root)
        return;
    name = XmlRequiredAttrStr(root, S("company"));
    idWinProducer = XmlRequiredAttrStr(root, S("companyid"));
    FVersion = XmlRequiredAttrInt(root, S("ver"));
    FCreateDate = XmlRequiredAttrFloat(root, S("crd"));

    // Address, texts, resellers and logo sit below this element, while groups, frames, spacers and
    // windows are lists directly below the root.
    XmlElement *producer = XmlRequiredChild(const_cast<XmlElement *>(root), S("winproducer"), false, true);
    Address.LoadFromXML(XmlRequiredChild(producer, S("address"), false, true), comments);
    ReadInfos(producer, Infos, comments);
    ReadWebInfos(producer, Webinfos, comments);
    ReadRecordList(producer, "winressellers", "winresseller", WinRessellers,
                   [comments](TWinResseller &r, const XmlElement *e) {
                       r.LoadFromXML(e, comments);
                       return r.idWinResseller;
                   });
    imLogo = CacheWinDBLogo(producer->findChild(S("imlogo")));

    ReadRecordList(root, "wingroups", "wingroup", WinGroups, [comments](TWinGroup &r, const XmlElement *e) {
        r.LoadFromXML(e, comments);
        return r.idGroup;
    });
    ReadRecordList(root, "winframes", "winframe", WinFrames, [comments](TWinFrame &r, const XmlElement *e) {
        r.LoadFromXML(e, comments);
        return r.idFrame;
    });
    ReadRecordList(root, "winspacebars", "winspacebar", WinSpacebars,
                   [comments](TWinSpacebar &r, const XmlElement *e) {
                       r.LoadFromXML(e, comments);
                       return r.idSpacebar;
                   });
    // Has to stay the last list: each window searches the groups, frames and spacers of this
    // producer while it loads and throws if one is not there yet. That is also why this loader
    // alone captures the producer.
    ReadRecordList(root, "winwindows", "winwindow", WinWindows,
                   [comments, this](TWinWindow &r, const XmlElement *e) {
                       r.LoadFromXML(e, comments, *this);
                       return r.idWindow;
                   });
}

void TWinProducer::WriteToXML(XmlElement *root)
{
    if (!root)
        return;
    // Writing changes the producer itself, which is why the method is not const: a catalogue
    // loaded with version 7 and written twice carries version 9, and the creation date becomes the
    // time of the last write. A null root returns before this and counts nothing.
    ++FVersion;
    const QDateTime now = NowUTC();
    FCreateDate = DateTimeToNumber(now);
    XmlSetAttr(root, S("company"), name);
    XmlSetAttr(root, S("companyid"), idWinProducer);
    XmlSetAttrInt(root, S("ver"), FVersion);
    XmlSetAttr(root, S("verXML"), S("1"));
    XmlSetAttrFloat(root, S("crd"), FCreateDate);

    XmlElement *producer = root->addChild(S("winproducer"));
    Address.WriteToXML(producer);
    WriteLangList(producer, "infos", Infos);
    WriteLangList(producer, "webinfos", Webinfos);
    WriteRecordList(producer, "winressellers", WinRessellers);
    WriteWinDBLogo(producer, imLogo);

    WriteRecordList(root, "wingroups", WinGroups);
    WriteRecordList(root, "winframes", WinFrames);
    WriteRecordList(root, "winspacebars", WinSpacebars);
    WriteRecordList(root, "winwindows", WinWindows);
}

TWinInfo *TWinProducer::getInfoByLng(const QString &lang) const
{
    return Infos.getObjectByStr(lang);
}

QString TWinProducer::getInfoValue(const QString &lang) const
{
    return InfoValue(Infos, lang);
}

TWinWebInfo *TWinProducer::getWebInfoByLng(const QString &lang) const
{
    return Webinfos.getObjectByStr(lang);
}

// ---------------------------------------------------------------------------
// The database

namespace
{

} // namespace

// Only stores the folders and the translation function; no catalogue is read until LoadWinDBs or
// LoadFromWDBFile is called.
TWinDBList::TWinDBList(const QString &mainFolder, const QString &custFolder, TTranslateWINDBFunc translate)
    : Translate(std::move(translate)), FMainFolder(IncludeTrailingPathDelimiter(mainFolder)),
      FCustFolder(IncludeTrailingPathDelimiter(custFolder))
{
}

TWinDBList::~TWinDBList()
{
    // Only the registered list withdraws itself, so destroying a second, temporary list leaves the
    // application's one in place.
    if (gAppWinDBList == this)
        gAppWinDBList = nullptr;
}

// The comments argument decides how errors arrive: with a list, the message is appended and the
// result is false; without one, the exception goes on to the caller.
bool TWinDBList::LoadFromWDBFile(const QString &fileName, QStringList *comments)
{
    auto producer = std::make_unique<TWinProducer>();
    try {
        producer->LoadFromWDBFile(fileName, comments);
    } catch (const std::exception &e) {
        if (!comments)
            throw;
        comments->append(ExceptionText(e));
        return false;
    }
    const QString id = producer->idWinProducer;
    // Reached only after a complete load, so a catalogue that fails halfway adds no producer to
    // the list.
    FItems.AddObject(id, std::move(producer));
    return true;
}

// Replaces the current contents with the catalogues of the main folder. A file that fails does not
// stop the others: it makes the result false and adds its messages to problems, each preceded by
// the file name and a colon. The caller's problems list is appended to, not emptied. An empty
// folder name or a folder without catalogues still gives true.
bool TWinDBList::LoadWinDBs(QStringList &problems)
{
    clear();
    bool result = true;
    if (!FMainFolder.isEmpty()) {
        const QDir dir(FMainFolder);
        // QDir matches name filters without regard to case unless told otherwise, so files ending
        // in .wdb are found too. The fixed name order makes the loading order repeatable.
        const QStringList files = dir.entryList({QStringLiteral("*.WDB")}, QDir::Files | QDir::Readable,
                                                QDir::Name | QDir::IgnoreCase);
        for (const QString &file : files) {
            // A new list for each file keeps the messages of one file from being reported under
            // the name of the next. Messages of a file that loads are not passed on.
            QStringList messages;
            if (!LoadFromWDBFile(dir.filePath(file), &messages)) {
                result = false;
                for (const QString &m : messages)
                    problems << file + QStringLiteral(": ") + m;
            }
        }
    }
    sort();
    return result;
}

// The producer stays owned by the list, and callers must expect null for an unknown identifier.
TWinProducer *TWinDBList::GetWinProducerById(const QString &id) const
{
    return FItems.getObjectByStr(id);
}

// Does not take ownership: the caller keeps the list alive and destroys it. Passing null withdraws
// the current one.
void SetAppWinDBList(TWinDBList *list)
{
    gAppWinDBList = list;
}

// Null until a list has been set and again after that list is destroyed, so callers have to test
// the result.
TWinDBList *AppWinDBList()
{
    return gAppWinDBList;
}
