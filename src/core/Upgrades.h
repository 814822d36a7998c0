#pragma once

// The upgrades index: one XML document per application, AppName +
// "-upgrades.xml", listing the published packages.
//
//   <upgrades>
//     <upgrade name="Varnok.4.1.120.20240301.140509.zip" v1="4" v2="1"
//              bld="120" minbld="0" lastWrite="20240301140509" beta="0"
//              date="20240301141000" sha256="<64 lower-case hex digits>">
//       <info>description in French</info> <info>German</info> ...
//     </upgrade>
//   </upgrades>
//
// Timestamps are "yyyymmddhhnnss"; beta is "-1"/"0" (also "True"/"False").
// The "info" children follow the language order (0 French, 1 German,
// 2 English, 3 Italian). "sha256" is the digest of the package: the wizard
// installs nothing that lacks it or does not match it. Readers ignore
// attributes they do not know.

#include "common/SimpleXml.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TUpgradeInfo {
    QString filename;
    int V1 = -1;
    int V2 = -1;
    int Bld = -1;
    int minBld = 0;
    QDateTime lastwritefile;
    QDateTime date;
    bool beta = true;
    // Empty when the entry carries none.
    QString sha256;
};

struct TUpgradeInfo2 {
    QString display;
    QString textinfo;
    qint64 intVersion = 0;
    TUpgradeInfo info;
};
using TAUpgradeInfo2 = QList<TUpgradeInfo2>;

// V1 * 10,000,000 + V2 * 10,000 + Bld.
qint64 UpgradeIntVersion(int V1, int V2, int Bld);

// "yyyymmddhhnnss" as a date and time; raises EConvertError on anything
// else (too short, not digits, no such date).
QDateTime ParseUpgradeTimestamp(const QString &text);
QString UpgradeTimestamp(const QDateTime &time);

// The file name of an index.
QString UpgradesIndexName(const QString &AppName);

class TUpgradesXML : public XmlDocument
{
  public:
    // An empty index (root "upgrades").
    TUpgradesXML();
    // Reads the file (a byte-order mark, else the declared encoding, else
    // UTF-8); an empty file gives an empty index. Raises EFileError when it is missing, EXmlError
    // when it is not XML.
    static std::unique_ptr<TUpgradesXML> createFromFile(const QString &fileName);
    // Parses downloaded bytes.
    static std::unique_ptr<TUpgradesXML> createFromBytes(const QByteArray &bytes);

    int Count() const;
    // Appends an entry: the package's name without folder, "date" now.
    void addUpgrade(const QString &packageFile, int V1, int V2, int Bld, int minBld,
                    const QDateTime &packageTime, bool beta, const QStringList &infos, const QString &sha256);
    // Raises EConvertError when "lastWrite" or "date" is missing or not a
    // timestamp, EAppError when the name holds control characters.
    TUpgradeInfo GetUpgrade(int index) const;
    // Why the entry cannot be used (a bad timestamp, number, beta text or
    // package name), empty when it can.
    QString EntryProblem(int index) const;
    // The "name" of an entry as it stands.
    QString EntryName(int index) const;
    QStringList GetInfos(int index) const;
    void UpdateInfos(int index, const QStringList &infos);
    // Deletes the entry's package in folder, then the entry; the caller
    // saves. A name that is not a plain file name of folder deletes no file.
    void DeleteItemAndFile(const QString &folder, int index);

    // The entries for the wizard, in file order: newer than the program's
    // version unless showAll, no beta unless showBeta. An entry without
    // "lastWrite" or "date" raises (EConvertError); any other unusable entry
    // is left out and its name (with the reason) added to badEntries.
    TAUpgradeInfo2 GetUpgradesInfo(bool showBeta, bool showAll, int V1, int V2, int Bld, int lang,
                                   QStringList *badEntries = nullptr) const;
    // Whether some usable entry qualifies (see the implementation); the
    // highest allowed version 0.0 means no limit.
    bool IsThereNewUpgrades(bool checkBeta, bool checkAll, int V1, int V2, int Bld, int maxV1,
                            int maxV2) const;

  private:
    XmlElement *Entry(int index) const;
};
