/*
 * Saves and restores the display choices for LCA results as XML, and opens enciphered reference
 * tables in memory. Saving and loading of preferences walk the same field table and name patterns,
 * so what one writes the other finds. For tables, control runs from the options file to the pass
 * phrase, then to the deciphered bytes, then to the CSV reader that fills the table. Both the
 * options file and the table files go through a name lookup that ignores letter case. The only
 * state kept between calls is the options file name and the constant default record.
 */
#include "meImpacts/LCAPrefs.h"

#include "common/Ciphers.h"
#include "common/MemIniFileEx.h"
#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/SimpleXml.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace
{

// The colour elements in the order the file holds them (it differs from the
// record's order for the DHW and cooling colours).
struct TColourField {
    const char *name;
    // Pointer to member, so one loop can reach the same field in whichever record is being written
    // or read.
    int TLCAPrefs::*field;
};

// Drives both saving and loading: a new colour in the record is stored only once it has a row
// here. Renaming a string makes files already written fall back to the record's current value for
// that colour.
const TColourField kColourFields[] = {
    {"colManufacturing", &TLCAPrefs::colManufacturing},
    {"colReplacement", &TLCAPrefs::colReplacement},
    {"colElimination", &TLCAPrefs::colElimination},
    {"colTransport", &TLCAPrefs::colTransport},
    {"colTecProd", &TLCAPrefs::colTecProd},
    {"colTecDistrib", &TLCAPrefs::colTecDistrib},
    {"colTecSanitary", &TLCAPrefs::colTecSanitary},
    {"colTecElectrical", &TLCAPrefs::colTecElectrical},
    {"colTecVentilation", &TLCAPrefs::colTecVentilation},
    {"colTecSTC", &TLCAPrefs::colTecSTC},
    {"colTecPV", &TLCAPrefs::colTecPV},
    {"colEnergyHeating", &TLCAPrefs::colEnergyHeating},
    {"colEnergyDHW", &TLCAPrefs::colEnergyDHW},
    {"colEnergyCooling", &TLCAPrefs::colEnergyCooling},
    {"colEnergyLighting", &TLCAPrefs::colEnergyLighting},
    {"colEnergyVentilation", &TLCAPrefs::colEnergyVentilation},
    {"colEnergyEquipment", &TLCAPrefs::colEnergyEquipment},
    {"colTotalMaterials", &TLCAPrefs::colTotalMaterials},
    {"colTotalTechnical", &TLCAPrefs::colTotalTechnical},
    {"colTotalEnergy", &TLCAPrefs::colTotalEnergy},
    {"colExcavations", &TLCAPrefs::colExcavations},
    {"colTotal", &TLCAPrefs::colTotal},
};

// Surrounding blanks are accepted, but the rest must be a whole decimal number within int range: "
// 255 " gives 255, while "12a", "1.5" and an empty text give 0.
int IntOrZero(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

// Reads the integer text of `child` under `parent` into value; a missing
// element keeps the value.
void ReadIntChild(const XmlElement *parent, const QString &child, int &value)
{
    // Null when a whole group such as "colors" is missing from the file; its values then stay as
    // they were.
    if (parent == nullptr)
        return;
    if (const XmlElement *e = parent->findChild(child))
        value = IntOrZero(e->value());
}

void AddIntChild(XmlElement *parent, const QString &name, int value)
{
    parent->addChild(name)->setValue(QString::number(value));
}

// One shared string behind the setter and the getter; empty means that no name has been set.
QString &PassPhraseOptionsFile()
{
    static QString fileName;
    return fileName;
}

} // namespace

// Built once from the member initialisers of the record and shared by reference; copy it to start
// from the defaults.
const TLCAPrefs &LCAPrefsDefault()
{
    static const TLCAPrefs defaults;
    return defaults;
}

void SaveLCAPrefs(const TLCAPrefs &prefs, const QString &fileName)
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot(QStringLiteral("LCAprefs"));
    for (const TColourField &c : kColourFields)
        AddIntChild(root, QString::fromLatin1(c.name), prefs.*(c.field));
    XmlElement *colors = root->addChild(QStringLiteral("colors"));
    for (int i = 0; i < LCAPrefsPaletteSize; ++i)
        AddIntChild(colors, QStringLiteral("color%1").arg(i), prefs.colors[size_t(i)]);
    AddIntChild(root, QStringLiteral("slope"), prefs.slope);
    // Groups are named by the ordinal of the database, so reordering that enumeration would attach
    // stored positions to the wrong database.
    for (TLCADataBase db : EnumRange<TLCADataBase>()) {
        XmlElement *ind = root->addChild(QStringLiteral("indPos%1").arg(Ord(db)));
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            AddIntChild(ind, QStringLiteral("pos%1").arg(p), prefs.IndPos[db][p]);
    }
    doc.saveToFile(fileName);
}

bool LoadLCAPrefs(TLCAPrefs &prefs, const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    XmlDocument doc;
    doc.loadFromFile(fileName);
    // Work on a copy so that an error raised half-way leaves the record whole.
    TLCAPrefs read = prefs;
    const XmlElement *root = doc.root();
    for (const TColourField &c : kColourFields)
        ReadIntChild(root, QString::fromLatin1(c.name), read.*(c.field));
    const XmlElement *colors = root->findChild(u"colors");
    for (int i = 0; i < LCAPrefsPaletteSize; ++i)
        ReadIntChild(colors, QStringLiteral("color%1").arg(i), read.colors[size_t(i)]);
    ReadIntChild(root, QStringLiteral("slope"), read.slope);
    for (TLCADataBase db : EnumRange<TLCADataBase>()) {
        const XmlElement *ind = root->findChild(QStringLiteral("indPos%1").arg(Ord(db)));
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            ReadIntChild(ind, QStringLiteral("pos%1").arg(p), read.IndPos[db][p]);
    }
    // Reached only when nothing was raised. Members that are not in the file keep the caller's
    // values, since the copy started from prefs.
    prefs = read;
    return true;
}

// ---------------------------------------------------------------------------

void SetDatPassPhraseOptionsFile(const QString &fileName)
{
    PassPhraseOptionsFile() = fileName;
}

// Setting an empty name brings back the default beside the executable. That default needs the
// QCoreApplication object to exist.
QString DatPassPhraseOptionsFile()
{
    const QString &set = PassPhraseOptionsFile();
    if (!set.isEmpty())
        return set;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Varnok.opt"));
}

// The options file is read anew at each call, so a changed phrase counts from the next table load.
// An unreadable file ends like a missing key, with an empty phrase, which LoadCipheredFile
// refuses.
void GetDatPassPhrase(QString &passPhrase)
{
    passPhrase.clear();
    const QString fileName = ResolveLCAFileName(DatPassPhraseOptionsFile());
    if (!QFileInfo(fileName).isFile())
        return;
    try {
        const TMemIniFileEx ini(fileName);
        passPhrase = ini.ReadString(QStringLiteral("LCA"), QStringLiteral("TablesPassPhrase"), QString());
    } catch (const std::exception &) {
        passPhrase.clear();
    }
}

bool LoadCipheredFile(const QString &passPhrase, const QString &fileName, QByteArray &plain)
{
    plain.clear();
    if (passPhrase.isEmpty())
        return false;
    QFile file(ResolveLCAFileName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray cipher = file.readAll();
    file.close();
    if (cipher.size() < 4)
        return false;
    // Lowest byte first: bytes 5, 1, 0, 0 give 5 + 256 = 261. The cast to quint8 matters because a
    // plain char may be signed, and a byte of 128 or more would then spread ones into the higher
    // bits.
    const quint32 plainSize = quint32(quint8(cipher[0])) | (quint32(quint8(cipher[1])) << 8) |
                              (quint32(quint8(cipher[2])) << 16) | (quint32(quint8(cipher[3])) << 24);
    try {
        QBuffer source(&cipher);
        source.open(QIODevice::ReadOnly);
        QByteArray out;
        QBuffer dest(&out);
        dest.open(QIODevice::WriteOnly);
        // The source still stands at its start, so the cipher stream receives the four count bytes
        // too.
        AESDecryptStreamSized(source, dest, passPhrase);
        dest.close();
        // The last block is zero-padded: keep only the counted plain bytes.
        if (qint64(plainSize) < out.size())
            out.truncate(qsizetype(plainSize));
        plain = out;
        return true;
    } catch (const std::exception &) {
        plain.clear();
        return false;
    }
}

bool SaveCipheredFile(const QString &passPhrase, const QString &fileName, const QByteArray &plain)
{
    if (passPhrase.isEmpty())
        return false;
    try {
        QByteArray data = plain;
        QBuffer source(&data);
        source.open(QIODevice::ReadOnly);
        // Unbuffered, so that a short write raises in the cipher stream
        // rather than passing at commit.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        AESEncryptStreamSized(source, file, passPhrase);
        return file.commit();
    } catch (const std::exception &) {
        return false;
    }
}

bool LoadDatTable(const QString &fileName, TMemTable &table, bool empty, bool resetColumns)
{
    QString passPhrase;
    GetDatPassPhrase(passPhrase);
    QByteArray plain;
    // Deciphering comes before any change to the table, so a failure here costs no rows or fields.
    if (!LoadCipheredFile(passPhrase, fileName, plain))
        return false;
    if (resetColumns)
        table.ResetFields();
    if (!table.Active())
        table.Open();
    if (empty)
        table.EmptyTable();
    // The last argument asks for appending, hence the negation. A false result from here comes
    // after the table may have been reset or emptied, so callers cannot take false to mean an
    // unchanged table.
    const bool loaded = table.LoadFromBytes(plain, TMemTableCsvFormat::ReferenceFormat(), !empty);
    table.First();
    return loaded;
}

QString ResolveLCAFileName(const QString &fileName)
{
    if (fileName.isEmpty() || QFileInfo::exists(fileName))
        return fileName;
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(fileName));
    // Climb to the deepest part of the path that exists, then walk down
    // again matching each missing part without case.
    QStringList missing;
    // For "/data/KBOB/Tab.csv" where only "/data/kbob/tab.csv" exists, the climb stops at "/data"
    // with "KBOB" and "Tab.csv" missing; the walk down then finds "kbob" and "tab.csv".
    QString existing = clean;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            // A relative name with no folder left is looked up from the working directory.
            missing.prepend(existing);
            existing = QStringLiteral(".");
            break;
        }
        missing.prepend(existing.mid(slash + 1));
        // A slash at position 0 is the root itself; cutting before it would leave an empty path.
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QDir dir(existing.isEmpty() ? QStringLiteral(".") : existing);
    QString path;
    for (int i = 0; i < missing.size(); ++i) {
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString &entry : entries) {
            if (entry.compare(missing[i], Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return fileName;
        path = dir.filePath(found);
        // Only the parts before the last must be folders that can be entered; the last may be a
        // file.
        if (i + 1 < missing.size() && !dir.cd(found))
            return fileName;
    }
    return path.isEmpty() ? fileName : path;
}
