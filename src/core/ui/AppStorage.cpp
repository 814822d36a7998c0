/*
 * Keeps settings as a tree of XML elements in memory, mirrored in one file. Every read and write
 * walks the path through Find or Force, and both first load the file again if its date differs
 * from FLoadedStamp. Writes change the tree and then call Flush, which saves the whole document
 * and takes over the new date. XML errors never reach the caller: reading falls back to an empty
 * tree, and a failed save is dropped.
 */
#include "core/ui/AppStorage.h"

#include "common/SimpleXml.h"

#include <QDir>
#include <QFileInfo>

namespace
{
const QString RootName = QStringLiteral("Configuration");

QStringList Segments(const QString &Path)
{
    // Works on a copy, since replace changes the string in place. "forms/TfmMain\ck 1" gives
    // "forms", "TfmMain", "ck_1"; doubled or trailing separators add no segment.
    QStringList parts = QString(Path)
                            .replace(QLatin1Char('/'), QLatin1Char('\\'))
                            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString &p : parts)
        p = TAppStorage::XmlName(p);
    return parts;
}

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}
} // namespace

TAppStorage::TAppStorage(const QString &FileName) : FFileName(FileName), FDoc(std::make_unique<XmlDocument>())
{
    // The root exists before any file is read, so Find and Force have a starting point even when
    // there is no file.
    FDoc->resetRoot(RootName);
    ReloadIfChanged();
}

TAppStorage::~TAppStorage() = default;

QString TAppStorage::XmlName(const QString &Segment)
{
    QString out = Segment;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // A bad first character is replaced, not prefixed: "1st item" becomes "_st_item". Names
        // that differ only in such characters lead to the same element.
        const bool ok = i == 0 ? IsNameStart(out[i]) : IsNameChar(out[i]);
        if (!ok)
            out[i] = QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("_") : out;
}

void TAppStorage::ReloadIfChanged() const
{
    if (FFileName.isEmpty())
        return;
    const QFileInfo fi(FFileName);
    if (!fi.exists())
        return;
    const QDateTime stamp = fi.lastModified();
    if (stamp == FLoadedStamp)
        return;
    // Noted before parsing, so a damaged file is tried once and not again at each access until it
    // changes.
    FLoadedStamp = stamp;
    XmlDocument fresh;
    try {
        fresh.loadFromFile(FFileName);
    } catch (const EXmlError &) {
        // A damaged store starts afresh: the settings are only conveniences.
        FDoc->resetRoot(RootName);
        return;
    }
    if (fresh.root()->name().compare(RootName, Qt::CaseInsensitive) != 0) {
        FDoc->resetRoot(RootName);
        return;
    }
    // The new tree belongs to the local document, which ends with this method, so a copy is handed
    // over.
    FDoc->setRoot(fresh.root()->clone());
}

void TAppStorage::Flush()
{
    if (FFileName.isEmpty())
        return;
    try {
        QDir().mkpath(QFileInfo(FFileName).absolutePath());
        FDoc->saveToFile(FFileName);
        // Taking the date of our own write spares the next access from reading the same file
        // again.
        FLoadedStamp = QFileInfo(FFileName).lastModified();
    } catch (const EXmlError &) {
        // Settings that cannot be written are lost; the program goes on.
    }
}

// The element returned must be used at once: a later call may reload the file and replace the
// whole tree. An empty path gives the root.
XmlElement *TAppStorage::Find(const QString &Path) const
{
    ReloadIfChanged();
    XmlElement *e = FDoc->root();
    for (const QString &s : Segments(Path)) {
        e = e->findChild(s);
        if (!e)
            return nullptr;
    }
    return e;
}

XmlElement *TAppStorage::Force(const QString &Path)
{
    ReloadIfChanged();
    XmlElement *e = FDoc->root();
    for (const QString &s : Segments(Path)) {
        XmlElement *c = e->findChild(s);
        // Missing elements are created in memory only; the caller has to Flush.
        e = c ? c : e->addChild(s);
    }
    return e;
}

bool TAppStorage::ValueExists(const QString &Path) const
{
    return Find(Path) != nullptr;
}

QString TAppStorage::ReadString(const QString &Path, const QString &Default) const
{
    const XmlElement *e = Find(Path);
    return e ? e->value() : Default;
}

void TAppStorage::WriteString(const QString &Path, const QString &Value)
{
    Force(Path)->setValue(Value);
    Flush();
}

int TAppStorage::ReadInteger(const QString &Path, int Default) const
{
    bool ok = false;
    // A missing value reads as empty text, which is no number, so it gives Default just as "12a"
    // does.
    const int v = ReadString(Path).trimmed().toInt(&ok);
    return ok ? v : Default;
}

void TAppStorage::WriteInteger(const QString &Path, int Value)
{
    WriteString(Path, QString::number(Value));
}

bool TAppStorage::ReadBoolean(const QString &Path, bool Default) const
{
    const QString v = ReadString(Path).trimmed().toUpper();
    if (v == QLatin1String("TRUE") || v == QLatin1String("YES") || v == QLatin1String("Y"))
        return true;
    if (v == QLatin1String("FALSE") || v == QLatin1String("NO") || v == QLatin1String("N"))
        return false;
    return Default;
}

void TAppStorage::WriteBoolean(const QString &Path, bool Value)
{
    WriteString(Path, Value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QStringList TAppStorage::ReadStringList(const QString &Path) const
{
    QStringList out;
    const QString base = Path.endsWith(QLatin1Char('\\')) ? Path : Path + QLatin1Char('\\');
    const int n = ReadInteger(base + QStringLiteral("ItemCount"), 0);
    for (int i = 0; i < n; ++i) {
        const QString item = ReadString(base + QStringLiteral("Item") + QString::number(i));
        // Empty items are left out, so the list can be shorter than ItemCount.
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

void TAppStorage::WriteStringList(const QString &Path, const QStringList &Items)
{
    XmlElement *e = Force(Path);
    // Clearing first removes the surplus items of a longer former list. The file is then written
    // once, after the last item.
    e->clearChildren();
    e->addChild(QStringLiteral("ItemCount"))->setValue(QString::number(Items.size()));
    for (int i = 0; i < Items.size(); ++i)
        e->addChild(QStringLiteral("Item") + QString::number(i))->setValue(Items[i]);
    Flush();
}

void TAppStorage::DeleteValue(const QString &Path)
{
    XmlElement *e = Find(Path);
    // The root has no parent, so an empty path deletes nothing.
    if (!e || !e->parent())
        return;
    e->parent()->removeChild(e);
    Flush();
}
