#pragma once

// The catalogues of window manufacturers: one producer per ".WDB" file (an
// XML document with the root "windb"), each with its address, texts in
// several languages, resellers, window groups, frame profiles, spacers and
// the window types built from them. Producer and group logos are cached as
// PNG files named after their MD5 digest.

#include "materials/Glazings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class XmlElement;
class TGlazing;
class TGlazingList;

// An ordered list of identifier (or language) -> owned record; lookups ignore
// case and find the first entry.
template <class T> class TWinStringList
{
  public:
    TWinStringList() = default;
    TWinStringList(const TWinStringList &) = delete;
    TWinStringList &operator=(const TWinStringList &) = delete;

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    QString Strings(int index) const { return FItems.at(size_t(index)).first; }
    T *Objects(int index) const { return FItems.at(size_t(index)).second.get(); }
    // Takes ownership.
    T *AddObject(const QString &key, std::unique_ptr<T> object)
    {
        T *raw = object.get();
        FItems.emplace_back(key, std::move(object));
        return raw;
    }
    int IndexOf(const QString &key) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    T *getObjectByStr(const QString &key) const
    {
        const int i = IndexOf(key);
        return i < 0 ? nullptr : Objects(i);
    }
    void Delete(int index)
    {
        if (index >= 0 && index < Count())
            FItems.erase(FItems.begin() + index);
    }
    void Clear() { FItems.clear(); }

  private:
    std::vector<std::pair<QString, std::unique_ptr<T>>> FItems;
};

// Translation callback: (ident, French default) -> text.
using TTranslateWINDBFunc = std::function<QString(const QString &, const QString &)>;

enum TWinGroupesType {
    TWinGroupesTypeWin = 0,
    TWinGroupesTypeDoor,
    TWinGroupesTypeWinDoor,
};

// The identifiers of the group types, by member order.
const QStringList &WinGroupesTypeGuids();

class TWinAddress
{
  public:
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments);
    void WriteToXML(XmlElement *parent) const;

    QString Country, City, CP, EMail, Phone, Fax, AddressLines;
};

class TWinInfo
{
  public:
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments);
    void WriteToXML(XmlElement *parent) const;

    QString Lang, Title, Info;
};

class TWinWebInfo
{
  public:
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments);
    void WriteToXML(XmlElement *parent) const;

    QString Info, lang, title, mime, href;
    qint64 Size = 0;
};

using TWinInfoList = TWinStringList<TWinInfo>;
using TWinWebInfoList = TWinStringList<TWinWebInfo>;

class TWinResseller
{
  public:
    TWinResseller();
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments);
    void WriteToXML(XmlElement *parent) const;
    TWinInfo *getInfoByLng(const QString &lang) const;
    QString getInfoValue(const QString &lang) const;
    TWinWebInfo *getWebInfoByLng(const QString &lang) const;

    QString idWinResseller, name;
    TWinInfoList Infos;
    TWinWebInfoList Webinfos;
    TWinAddress Address;
};

class TWinGroup
{
  public:
    TWinGroup();
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments);
    void WriteToXML(XmlElement *parent) const;
    TWinInfo *getInfoByLng(const QString &lang) const;
    QString getInfoValue(const QString &lang) const;
    TWinWebInfo *getWebInfoByLng(const QString &lang) const;

    QString idGroup, Name;
    TWinInfoList Infos;
    TWinGroupesType WinGroupesType = TWinGroupesTypeWin;
    TTypeMenuiserie Menuiserie = typMen_wood;
    TWinWebInfoList Webinfos;
    QString imLogo;
};

class TWinFrame
{
  public:
    TWinFrame();
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments);
    void WriteToXML(XmlElement *parent) const;
    TWinInfo *getInfoByLng(const QString &lang) const;
    QString getInfoValue(const QString &lang) const;

    QString idFrame, name;
    TWinInfoList Infos;
    double Rfo = 0, Rfs = 0, Rfu = 0;
    double RfoV = 0, RfsV = 0, RfuV = 0;
    double Rfst = 0, Rfstpt = 0;
    double Rfsst0 = 0, Rfsst1 = 0, Rfsst2 = 0;
    double Rfkp0 = 0, Rfkp1 = 0, Rfkp2 = 0;
    double Uf = 0, Thick = 0, Density = 0;
};

class TWinSpacebar
{
  public:
    TWinSpacebar();
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments);
    void WriteToXML(XmlElement *parent) const;
    TWinInfo *getInfoByLng(const QString &lang) const;
    QString getInfoValue(const QString &lang) const;
    // The glazing idGlazing of the list, looked up the first time and then
    // kept; nullptr when no list is given and none is kept.
    TGlazing *getGlazing(const TGlazingList *list);

    QString idSpacebar, idGlazing;
    double PhiSpaceBar = 0;
    QString name;
    TWinInfoList infos;

  private:
    TGlazing *FGlazing = nullptr;
};

class TWinProducer;

// Shapes 1 to 6 of a window type; index 0 is unused.
using TWinshapeSelection = std::array<bool, 7>;

class TWinWindow
{
  public:
    void Clear();
    void LoadFromXML(const XmlElement *elem, QStringList *comments, const TWinProducer &producer);
    void WriteToXML(XmlElement *parent) const;
    TGlazing *getGlazing(const TGlazingList *list) const;

    QString idWindow, idGroup, idFrame, idSpacebar;
    TWinshapeSelection Winshape{};
    bool SelfCleaning = false;
    bool Secure = false;
    TWinGroup *winGroup = nullptr;
    TWinFrame *winFrame = nullptr;
    TWinSpacebar *WinSpacebar = nullptr;
};

// The text of a shape set ("1 3 6") and back (CR, LF and tabs count as
// spaces; a number that is not a whole word sets nothing).
QString WinshapeToText(const TWinshapeSelection &shapes);
TWinshapeSelection WinshapeFromText(const QString &text);

class TWinProducer
{
  public:
    TWinProducer();
    void Clear();

    // Reads a whole file; raises on any fault (the texts of the XML layer and
    // the fixed texts of this unit). Answers true otherwise.
    bool LoadFromWDBFile(const QString &fileName, QStringList *comments);
    // Writes the file as UTF-8, after moving an existing one to "<file>.old"
    // (three generations). The version grows by one. Raises on a failure.
    void WriteToWDBFile(const QString &fileName);
    void LoadFromXML(const XmlElement *root, QStringList *comments);
    void WriteToXML(XmlElement *root);

    TWinInfo *getInfoByLng(const QString &lang) const;
    QString getInfoValue(const QString &lang) const;
    TWinWebInfo *getWebInfoByLng(const QString &lang) const;

    QString idWinProducer, name, imLogo;
    TWinInfoList Infos;
    TWinWebInfoList Webinfos;
    TWinAddress Address;
    int FVersion = 0;
    double FCreateDate = 0; // days since 30 December 1899, UTC
    TWinStringList<TWinResseller> WinRessellers;
    TWinStringList<TWinGroup> WinGroups;
    TWinStringList<TWinFrame> WinFrames;
    TWinStringList<TWinSpacebar> WinSpacebars;
    TWinStringList<TWinWindow> WinWindows;
};

class TWinDBList
{
  public:
    TWinDBList(const QString &mainFolder, const QString &custFolder, TTranslateWINDBFunc translate);
    ~TWinDBList();
    TWinDBList(const TWinDBList &) = delete;
    TWinDBList &operator=(const TWinDBList &) = delete;

    // Reads one file into a new producer appended under its company
    // identifier. On an error: with a comment list the message is added to
    // it and the answer is false; without one the error goes on.
    bool LoadFromWDBFile(const QString &fileName, QStringList *comments);
    // Clears the list and loads every "*.WDB" file of the main folder in
    // name order, collecting the problems of each file and going on with the
    // next; then sorts. True when every file loaded.
    bool LoadWinDBs(QStringList &problems);

    TWinProducer *GetWinProducerById(const QString &id) const;
    TWinProducer *GetWinProducer(int index) const { return FItems.Objects(index); }
    void Delete(int index) { FItems.Delete(index); }
    void clear() { FItems.Clear(); }
    // Producers stay in load order.
    void sort() {}
    int count() const { return FItems.Count(); }
    const TWinStringList<TWinProducer> &Items() const { return FItems; }
    const QString &MainFolder() const { return FMainFolder; }
    const QString &CustFolder() const { return FCustFolder; }

    TTranslateWINDBFunc Translate;

  private:
    TWinStringList<TWinProducer> FItems;
    QString FMainFolder;
    QString FCustFolder;
};

// The index of the first element equal to text (case ignored), else def.
int IndexOfTextDef(const QStringList &texts, const QString &text, int def);

// The logo of an "imlogo" element cached as "<user folder>/WinDBPNG/<md5>.png"
// (an existing cache file is kept as it is); empty without element or data.
QString CacheWinDBLogo(const XmlElement *elem);
// Adds an "imlogo" child holding the picture file in wrapped Base64, when
// the parent and the path are given and the file exists.
void WriteWinDBLogo(XmlElement *parent, const QString &path);

// Where the application keeps its user data sub-folders: (sub-folder name,
// create) -> folder ending with "/", empty when unknown. Installed by the
// application core; the default is the application data location.
using TUserFolderFunc = std::function<QString(const QString &, bool)>;
void SetWinDBUserFolderFunc(TUserFolderFunc func);
QString WinDBUserFolder(const QString &subFolder, bool create);

// The application's windows-products database, installed by its owner.
void SetAppWinDBList(TWinDBList *list);
TWinDBList *AppWinDBList();
