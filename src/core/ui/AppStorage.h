#pragma once

// The main window's settings store: one small XML file (root element
// "Configuration") in the user's options folder. Paths are written with
// backslashes, "forms\TfmMain\ck__AutoSort": every segment but the last is
// an element, the last one an element holding the value as text. A name
// character that XML does not allow becomes "_". Every write is flushed at
// once and the file is read again when it changed on disk, so two windows
// of the program share the settings.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class XmlDocument;
class XmlElement;

class TAppStorage
{
  public:
    // An empty file name keeps the settings in memory only.
    explicit TAppStorage(const QString &FileName);
    ~TAppStorage();
    TAppStorage(const TAppStorage &) = delete;
    TAppStorage &operator=(const TAppStorage &) = delete;

    QString FileName() const { return FFileName; }

    bool ValueExists(const QString &Path) const;
    QString ReadString(const QString &Path, const QString &Default = QString()) const;
    void WriteString(const QString &Path, const QString &Value);
    int ReadInteger(const QString &Path, int Default) const;
    void WriteInteger(const QString &Path, int Value);
    // "TRUE", "YES", "Y" read as true and "FALSE", "NO", "N" as false (case
    // ignored); anything else gives Default. Written as "TRUE" / "FALSE".
    bool ReadBoolean(const QString &Path, bool Default) const;
    void WriteBoolean(const QString &Path, bool Value);
    // A list below Path: "ItemCount" and "Item0", "Item1", ...
    QStringList ReadStringList(const QString &Path) const;
    void WriteStringList(const QString &Path, const QStringList &Items);
    void DeleteValue(const QString &Path);

    // A path segment as an XML name: characters XML does not allow become
    // "_" (also a leading digit, dot or hyphen).
    static QString XmlName(const QString &Segment);

  private:
    XmlElement *Find(const QString &Path) const;
    XmlElement *Force(const QString &Path);
    void Flush();
    void ReloadIfChanged() const;

    QString FFileName;
    std::unique_ptr<XmlDocument> FDoc;
    mutable QDateTime FLoadedStamp;
};
