/*
 * Writes one entry as a single text of version, kind and XML, and reads it back. Writing goes
 * through elementText, reading through splitSerial, and a copy is simply a write followed by a
 * read. updateFromString uses the same text as its undo copy, taken before the entry is cleared.
 * The project file form is escaped, so it has to be read with unCEscapeSrc set.
 */
#include "materials/MatDBSerial.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"

#include <QTextStream>

namespace
{

QString trimSerial(const QString &s)
{
    qsizetype b = 0, e = s.size();
    auto ws = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; };
    while (b < e && ws(s.at(b)))
        ++b;
    while (e > b && ws(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// The entry's material element alone, written with the given indentation.
QString elementText(const TBasicMaterialDB &entry, int indent)
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot(QStringLiteral("root"));
    entry.SaveToXML(root);
    // takeChild detaches the material element before setRoot replaces the wrapper that held it, so
    // the element survives the swap.
    doc.setRoot(root->takeChild(0));
    doc.setIndent(indent);
    QString text = doc.saveToString();
    if (text.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = text.indexOf(QStringLiteral("?>"));
        text.remove(0, end + 2);
    }
    return trimSerial(text);
}

struct TSplit {
    int version = 1;
    QString kind;
    QString xml;
};

TSplit splitSerial(const QString &src, bool unCEscapeSrc)
{
    QString s = unCEscapeSrc ? UnescapeString(src, QChar(u'\\')) : src;
    TSplit out;
    qsizetype p = s.indexOf(u';');
    QString ver = TrimBlanks(p < 0 ? s : s.left(p));
    // Only the first two semicolons separate, so the XML may contain more: "V4;k;a;b" gives
    // version 4, kind "k" and xml "a;b".
    s = p < 0 ? QString() : s.mid(p + 1);
    bool ok = false;
    // Drops the first character, whatever it is: "V4" gives 4, while a lone "V" or an empty part
    // falls back to 1.
    const int v = ver.mid(1).toInt(&ok);
    out.version = ok ? v : 1;
    p = s.indexOf(u';');
    out.kind = TrimBlanks(p < 0 ? s : s.left(p));
    out.xml = p < 0 ? QString() : s.mid(p + 1);
    return out;
}

} // namespace

QString SaveToXMLString(const TBasicMaterialDB &entry)
{
    return QStringLiteral("V4;") + MaterialTypeNames().value(entry.getMaterialType()) + u';' +
           elementText(entry, 0);
}

std::unique_ptr<TBasicMaterialDB> createFromString(const QString &src, bool unCEscapeSrc)
{
    const TSplit parts = splitSerial(src, unCEscapeSrc);
    XmlDocument doc;
    // Runs outside the try block and before the kind is checked, so malformed XML raises even when
    // the kind is unknown.
    doc.loadFromString(parts.xml);
    const int kind = MaterialTypeFromName(parts.kind);
    if (kind < 0 || kind > 2)
        return nullptr;
    std::unique_ptr<TBasicMaterialDB> entry = MaterialsDBClassOfType(kind)();
    try {
        entry->LoadFromXML(doc.root(), parts.version);
    } catch (const std::exception &) {
        // a partly loaded entry is still worth more to the project than none
    }
    return entry;
}

std::unique_ptr<TBasicMaterialDB> CreateCopyFrom(const TBasicMaterialDB &aMat)
{
    return createFromString(SaveToXMLString(aMat), false);
}

bool updateFromString(TBasicMaterialDB &entry, const QString &src, bool unCEscapeSrc)
{
    const QString backup = SaveToXMLString(entry);
    const TSplit parts = splitSerial(src, unCEscapeSrc);
    XmlDocument doc;
    // Parsed before the entry is touched, so a parse error leaves it as it was.
    doc.loadFromString(parts.xml);
    if (MaterialTypeFromName(parts.kind) == entry.getMaterialType()) {
        try {
            entry.clear();
            entry.LoadFromXML(doc.root(), parts.version);
            return true;
        } catch (const std::exception &) {
        }
    }
    // Reached after a failed load and also on a kind mismatch; in both cases the entry is cleared
    // and rebuilt from the backup, so pointers to its former sub-records should not be kept.
    try {
        const TSplit old = splitSerial(backup, false);
        XmlDocument oldDoc;
        oldDoc.loadFromString(old.xml);
        entry.clear();
        entry.LoadFromXML(oldDoc.root(), old.version);
    } catch (const std::exception &) {
    }
    return false;
}

void SaveToProjectFile(const TBasicMaterialDB &entry, QTextStream &file)
{
    static const TCharSet keep("\"',;");
    file << QStringLiteral("  BEGIN ") << entry.id << Qt::endl;
    file << QStringLiteral("    MaterialDB=")
         << EscapeString(SaveToXMLString(entry), QChar(u'\\'), keep, TCharSet()) << Qt::endl;
    file << QStringLiteral("  END") << Qt::endl;
}

QString SaveToXMLFlixo(const TBasicMaterialDB &entry)
{
    const QStringList lines = elementText(entry, 1).split(u'\n');
    QStringList out;
    for (const QString &l : lines) {
        // With an indent of 1 the leading spaces count the levels, so three spaces become three
        // tabs.
        qsizetype n = 0;
        while (n < l.size() && l.at(n) == u' ')
            ++n;
        out.append(QString(n, u'\t') + l.mid(n));
    }
    return trimSerial(out.join(u'\n'));
}
