/*
 * Reads, edits and queries the XML index of upgrade packages, one element per package with its
 * texts as child elements. Loading checks no entry: GetUpgrade converts one and throws on a bad
 * value, while EntryProblem describes the fault as text. The queries ask EntryProblem first, so
 * one malformed entry is skipped instead of stopping the search. Entries are addressed by their
 * position among the upgrade elements, and texts by their position within the entry, which doubles
 * as the language number.
 */
#include "core/Upgrades.h"

#include "core/NetworkSettings.h"

#include "common/Clock.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"

#include <QFile>
#include <QFileInfo>

namespace
{

const QString kRoot = QStringLiteral("upgrades");
const QString kEntry = QStringLiteral("upgrade");
const QString kInfo = QStringLiteral("info");

// Blanks around the number are accepted; empty text, other characters or a value beyond int fail,
// and value is then 0.
bool ParseInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// "-1"/"0" as written, "True"/"False" as older tools wrote; an absent or
// empty text counts as a beta.
bool ParseBeta(const QString &text, bool &beta)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        beta = true;
        return true;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        beta = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        beta = false;
        return true;
    }
    int n = 0;
    if (!ParseInt(t, n))
        return false;
    // Any non-zero number means beta, so "-1", "1" and "2" all do. Text such as "yes" fails above
    // and leaves beta unchanged.
    beta = n != 0;
    return true;
}

// The default stands in only for a missing attribute; one that is present but empty or malformed
// throws.
int IntAttribute(const XmlElement *e, const QString &name, int absent)
{
    const XmlAttribute *a = e->attribute(name);
    if (a == nullptr)
        return absent;
    int n = 0;
    if (!ParseInt(a->value, n))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(a->value));
    return n;
}

// Gives for example "2024.01.31 12:00: v. 2.3 build 45 (beta)", with the date the entry was made,
// not the package's file time.
QString DisplayOf(const TUpgradeInfo &info)
{
    QString s = info.date.toString(QStringLiteral("yyyy.MM.dd hh:mm")) + QStringLiteral(": v. ") +
                QString::number(info.V1) + QLatin1Char('.') + QString::number(info.V2) +
                QStringLiteral(" build ") + QString::number(info.Bld);
    if (info.beta)
        s += QStringLiteral(" (beta)");
    return s;
}

// Accepts lower-case hex only, so callers lower the text first.
bool IsSha256Text(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

} // namespace

// Packs the version into one number that sorts by V1, then V2, then build: 2.3 build 45 gives
// 20000000 + 30000 + 45 = 20030045. The order holds while V2 stays below 1000 and the build below
// 10000; a larger value would spill into the next field. Widening to qint64 before multiplying
// avoids int overflow.
qint64 UpgradeIntVersion(int V1, int V2, int Bld)
{
    return qint64(V1) * 10000000 + qint64(V2) * 10000 + Bld;
}

QDateTime ParseUpgradeTimestamp(const QString &text)
{
    const auto fail = [&text]() {
        return EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    };
    if (text.size() < 14)
        throw fail();
    int parts[6];
    // Offsets and lengths of year, month, day, hour, minute and second: "20240131120000" splits
    // into 2024, 1, 31, 12, 0 and 0.
    const int starts[6] = {0, 4, 6, 8, 10, 12};
    const int lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        const QString piece = text.mid(starts[i], lengths[i]);
        // toInt alone would also take a sign or blanks, so a piece like "+1" has to be refused
        // here.
        for (const QChar c : piece)
            if (!c.isDigit() || c.unicode() > 0x7f)
                throw fail();
        parts[i] = piece.toInt();
    }
    // Further digits after the seconds are accepted and ignored here; EntryProblem is stricter and
    // wants exactly 14 characters.
    for (qsizetype i = 14; i < text.size(); ++i)
        if (!text.at(i).isDigit())
            throw fail();
    // Digits alone do not make a date: "20240230120000" passes the checks above and fails here.
    const QDate d(parts[0], parts[1], parts[2]);
    const QTime t(parts[3], parts[4], parts[5]);
    if (!d.isValid() || !t.isValid())
        throw fail();
    return QDateTime(d, t);
}

// The inverse of ParseUpgradeTimestamp: 14 digits, hours from 00 to 23, anything below a second
// dropped.
QString UpgradeTimestamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString UpgradesIndexName(const QString &AppName)
{
    return AppName + QStringLiteral("-upgrades.xml");
}

// Gives a new index its empty root, so Count and addUpgrade work before anything is loaded.
TUpgradesXML::TUpgradesXML()
{
    resetRoot(kRoot);
    setIndent(2);
}

std::unique_ptr<TUpgradesXML> TUpgradesXML::createFromFile(const QString &fileName)
{
    // The bytes go to the XML reader, which follows a byte-order mark, else
    // the declared encoding, else UTF-8: the index is written in UTF-8
    // without a mark, which a plain text reading would take for Ansi.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return createFromBytes(file.readAll());
}

std::unique_ptr<TUpgradesXML> TUpgradesXML::createFromBytes(const QByteArray &bytes)
{
    auto doc = std::make_unique<TUpgradesXML>();
    // Empty or blank content is not an error but an index without entries; the XML reader is not
    // called for it.
    if (!bytes.trimmed().isEmpty())
        doc->loadFromBytes(bytes);
    return doc;
}

// Counts only the upgrade elements, so other children of the root do not shift the index. The
// bounds check here serves the methods that take an index.
XmlElement *TUpgradesXML::Entry(int index) const
{
    const QList<XmlElement *> entries = root()->children(kEntry);
    if (index < 0 || index >= entries.size())
        throw EAppError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return entries.at(index);
}

int TUpgradesXML::Count() const
{
    return int(root()->children(kEntry).size());
}

void TUpgradesXML::addUpgrade(const QString &packageFile, int V1, int V2, int Bld, int minBld,
                              const QDateTime &packageTime, bool beta, const QStringList &infos,
                              const QString &sha256)
{
    XmlElement *e = root()->addChild(kEntry);
    // Only the file name is stored, without its folder; DeleteItemAndFile joins it to a folder
    // again.
    e->addAttribute(QStringLiteral("name"), QFileInfo(packageFile).fileName());
    e->addAttribute(QStringLiteral("v1"), QString::number(V1));
    e->addAttribute(QStringLiteral("v2"), QString::number(V2));
    e->addAttribute(QStringLiteral("bld"), QString::number(Bld));
    e->addAttribute(QStringLiteral("minbld"), QString::number(minBld));
    e->addAttribute(QStringLiteral("lastWrite"), UpgradeTimestamp(packageTime));
    e->addAttribute(QStringLiteral("beta"), beta ? QStringLiteral("-1") : QStringLiteral("0"));
    // The time the entry is added, as opposed to lastWrite, which is the package's own time.
    e->addAttribute(QStringLiteral("date"), UpgradeTimestamp(Clock().Now()));
    e->addAttribute(QStringLiteral("sha256"), sha256.toLower());
    // The order matters: GetUpgradesInfo picks the text at the position of the language number.
    for (const QString &info : infos)
        e->addChild(kInfo)->setValue(info);
}

// Throws on the first value it cannot convert, so callers going through a whole index should ask
// EntryProblem first. The digest is only trimmed and lowered here; its form is checked there.
TUpgradeInfo TUpgradesXML::GetUpgrade(int index) const
{
    const XmlElement *e = Entry(index);
    TUpgradeInfo info;
    info.filename = e->attributeValue(QStringLiteral("name"));
    if (HasControlCharacters(info.filename))
        throw EAppError(QStringLiteral("name \"%1\" holds control characters").arg(ShownName(info.filename)));
    // Missing version numbers become -1, which packs to -10010001 and so sorts below any real
    // version. A missing minbld becomes 0 and sets no minimum.
    info.V1 = IntAttribute(e, QStringLiteral("v1"), -1);
    info.V2 = IntAttribute(e, QStringLiteral("v2"), -1);
    info.Bld = IntAttribute(e, QStringLiteral("bld"), -1);
    info.minBld = IntAttribute(e, QStringLiteral("minbld"), 0);
    info.lastwritefile = ParseUpgradeTimestamp(e->attributeValue(QStringLiteral("lastWrite")));
    info.date = ParseUpgradeTimestamp(e->attributeValue(QStringLiteral("date")));
    const QString betaText = e->attributeValue(QStringLiteral("beta"));
    if (!ParseBeta(betaText, info.beta))
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(betaText));
    info.sha256 = e->attributeValue(QStringLiteral("sha256")).trimmed().toLower();
    return info;
}

QString TUpgradesXML::EntryName(int index) const
{
    return Entry(index)->attributeValue(QStringLiteral("name"));
}

// Returns the first problem found, or an empty text for a usable entry. It covers the values on
// which GetUpgrade throws, and adds checks on the name's form, the digest and the exact timestamp
// length. A new conversion in GetUpgrade needs its check here too, or one bad entry would stop
// GetUpgradesInfo and IsThereNewUpgrades.
QString TUpgradesXML::EntryProblem(int index) const
{
    const XmlElement *e = Entry(index);
    for (const char *name : {"v1", "v2", "bld", "minbld"}) {
        const XmlAttribute *a = e->attribute(QString::fromLatin1(name));
        int n = 0;
        if (a != nullptr && !ParseInt(a->value, n))
            return QStringLiteral("%1 \"%2\" is not an integer").arg(QLatin1String(name), a->value);
    }
    for (const char *name : {"lastWrite", "date"}) {
        const QString v = e->attributeValue(QString::fromLatin1(name));
        try {
            ParseUpgradeTimestamp(v);
            // Refuses the extra digits that ParseUpgradeTimestamp lets through, such as
            // milliseconds after the seconds.
            if (v.size() != 14)
                return QStringLiteral("%1 \"%2\" is not a timestamp").arg(QLatin1String(name), v);
        } catch (const EConvertError &) {
            return QStringLiteral("%1 \"%2\" is not a timestamp").arg(QLatin1String(name), v);
        }
    }
    bool beta = false;
    const QString betaText = e->attributeValue(QStringLiteral("beta"));
    if (!ParseBeta(betaText, beta))
        return QStringLiteral("beta \"%1\" is not a Boolean").arg(betaText);
    const QString name = e->attributeValue(QStringLiteral("name"));
    // A line break in a name would become a second command on the upload
    // location, or a second line wherever the name is shown.
    if (HasControlCharacters(name))
        return QStringLiteral("name \"%1\" holds control characters").arg(ShownName(name));
    // Any folder does for the check: only the name's form matters.
    QString path;
    if (!ResolveNameInFolder(GetExeFolder(), name, path))
        return QStringLiteral("name \"%1\" is not a file name").arg(name);
    const QString sha = e->attributeValue(QStringLiteral("sha256")).trimmed().toLower();
    // A missing digest is no problem here, so such an entry is still listed; only a malformed one
    // is reported.
    if (!sha.isEmpty() && !IsSha256Text(sha))
        return QStringLiteral("sha256 \"%1\" is not a SHA-256 digest").arg(sha);
    return {};
}

QStringList TUpgradesXML::GetInfos(int index) const
{
    QStringList infos;
    for (const XmlElement *i : Entry(index)->children(kInfo))
        infos << i->value();
    return infos;
}

void TUpgradesXML::UpdateInfos(int index, const QStringList &infos)
{
    XmlElement *e = Entry(index);
    // Goes backwards because removing a child moves the later ones down, and a forward loop would
    // skip the one after each removal. Children with other names stay.
    for (qsizetype i = e->childCount() - 1; i >= 0; --i)
        if (e->child(i)->name().compare(kInfo, Qt::CaseInsensitive) == 0)
            e->removeChild(i);
    for (const QString &info : infos)
        e->addChild(kInfo)->setValue(info);
}

void TUpgradesXML::DeleteItemAndFile(const QString &folder, int index)
{
    XmlElement *e = Entry(index);
    QString path;
    // The file goes first: if it cannot be deleted, the exception leaves the entry in the index. A
    // name that does not resolve inside the folder deletes no file, and only the entry is removed.
    if (ResolveNameInFolder(folder, e->attributeValue(QStringLiteral("name")), path) &&
        !ForceDeleteFile(path))
        throw EFileError(QStringLiteral("Cannot delete \"%1\"").arg(path));
    // Later entries move down by one, so a caller deleting several should start with the highest
    // index.
    root()->removeChild(e);
}

TAUpgradeInfo2 TUpgradesXML::GetUpgradesInfo(bool showBeta, bool showAll, int V1, int V2, int Bld, int lang,
                                             QStringList *badEntries) const
{
    TAUpgradeInfo2 list;
    const qint64 program = UpgradeIntVersion(V1, V2, Bld);
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const XmlElement *e = Entry(i);
        // An entry without its timestamps spoils the whole index, as it
        // always did: the list stays empty.
        if (!e->hasAttribute(QStringLiteral("lastWrite")) || !e->hasAttribute(QStringLiteral("date")))
            GetUpgrade(i);
        const QString problem = EntryProblem(i);
        if (!problem.isEmpty()) {
            if (badEntries != nullptr)
                badEntries->append(ShownName(EntryName(i)) + QStringLiteral(" (") + problem +
                                   QLatin1Char(')'));
            continue;
        }
        TUpgradeInfo2 item;
        item.info = GetUpgrade(i);
        item.intVersion = UpgradeIntVersion(item.info.V1, item.info.V2, item.info.Bld);
        // Without showAll only strictly newer versions stay: for a program at 2.3 build 45
        // (20030045), build 45 is dropped and build 46 is kept. minBld does not filter here; it is
        // left in item.info for the caller.
        if ((!showAll && item.intVersion <= program) || (!showBeta && item.info.beta))
            continue;
        item.display = DisplayOf(item.info);
        const QStringList infos = GetInfos(i);
        // An entry with fewer texts than the language number, or a negative number, gives an empty
        // text instead of an error.
        item.textinfo = lang >= 0 && lang < infos.size() ? infos.at(lang) : QString();
        list.append(item);
    }
    return list;
}

// Stops at the first entry that meets every condition. Unlike GetUpgradesInfo it also applies the
// upper version limit and the entry's minimum build, so the two can differ on the same index.
bool TUpgradesXML::IsThereNewUpgrades(bool checkBeta, bool checkAll, int V1, int V2, int Bld, int maxV1,
                                      int maxV2) const
{
    // Versions compared as V1 * 1000 + V2 with the build as a fraction.
    const double p = (V1 * 1000.0 + V2) + Bld / 100000.0;
    const double m = maxV1 * 1000.0 + maxV2;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        if (!EntryProblem(i).isEmpty())
            continue;
        const TUpgradeInfo info = GetUpgrade(i);
        const double u = (info.V1 * 1000.0 + info.V2) + info.Bld / 100000.0;
        // checkAll lifts only the "newer than the program" test. A maximum of 0.0 means no limit,
        // and the program's own build must reach the entry's minBld: build 45 does not qualify for
        // an entry that asks for 50.
        if ((checkAll || u > p) && (checkBeta || !info.beta) && (m == 0 || u <= m) && Bld >= info.minBld)
            return true;
    }
    return false;
}
