/*
 * Turns fixture libraries into vectors of material entries and writes such vectors out as XML,
 * normalized text or binary data, so that tests can compare a round trip. LoadFixture reads the
 * file and its version and leaves the elements to LoadEntries. The binary writer and reader must
 * keep the same layout: the entry count, then for each entry its type number followed by its data.
 */
#pragma once

// Loading and writing whole fixture libraries for the record tests: the
// library file class comes later, so the tests walk the material elements
// themselves.

#include "materials/MatDBEntries.h"
#include "support/TestSupport.h"

#include "common/SimpleXml.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

#include <ostream>

// Readable failure messages for texts (NUL separators shown as "|").
inline void PrintTo(const QString &s, std::ostream *os)
{
    // A copy is needed because replace changes the string in place.
    QString v = s;
    *os << '"' << v.replace(QChar(0), QLatin1Char('|')).toStdString() << '"';
}

using TEntries = std::vector<std::unique_ptr<TBasicMaterialDB>>;

inline QString FixturePath(const QString &name)
{
    return TestDataPath("lib/main/" + name);
}

inline TEntries LoadEntries(const XmlElement *root, int verXML)
{
    TEntries out;
    for (const XmlElement *m : root->children(u"material")) {
        // The type name is trimmed and mapped to a number, which selects the class to create. File
        // order is kept, and children with other names are skipped.
        const int kind = MaterialTypeFromName(m->attributeValue(u"type").trimmed());
        std::unique_ptr<TBasicMaterialDB> e = MaterialsDBClassOfType(kind)();
        e->LoadFromXML(m, verXML);
        out.push_back(std::move(e));
    }
    return out;
}

inline TEntries LoadFixture(const QString &name, int *verXML = nullptr)
{
    XmlDocument doc;
    doc.loadFromFile(FixturePath(name));
    // A missing or non-numeric version reads as 0.
    const int ver = doc.root()->attributeValue(u"verXML").toInt();
    if (verXML)
        *verXML = ver;
    // The document is destroyed on return, so entries must not hold pointers into its elements.
    return LoadEntries(doc.root(), ver);
}

inline QString EntriesToXml(const TEntries &entries)
{
    XmlDocument doc;
    // No version is set on the new root here, so whoever loads the text again has to supply it to
    // LoadEntries.
    doc.resetRoot(QStringLiteral("materials"));
    for (const auto &e : entries)
        e->SaveToXML(doc.root());
    return doc.saveToString();
}

inline QString EntriesNormalized(const TEntries &entries)
{
    QString s;
    for (const auto &e : entries)
        s += e->GetNormalizedText();
    return s;
}

inline QByteArray EntriesToBinary(const TEntries &entries)
{
    QByteArray bytes;
    QDataStream ds(&bytes, QIODevice::WriteOnly);
    TMatDBWriter w(ds);
    w.WriteInteger(qint32(entries.size()));
    for (const auto &e : entries) {
        // The type comes before the data because the reader has to create the right class before
        // it can call BinaryRead.
        w.WriteInteger(e->getMaterialType());
        e->BinaryWrite(w);
    }
    return bytes;
}

inline TEntries EntriesFromBinary(const QByteArray &bytes)
{
    QDataStream ds(bytes);
    TMatDBReader r(ds);
    TEntries out;
    const int n = r.ReadInteger();
    // Reads exactly the stored number of entries; bytes after the last one are ignored, and a
    // count of 0 gives an empty vector.
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<TBasicMaterialDB> e = MaterialsDBClassOfType(r.ReadInteger())();
        e->BinaryRead(r);
        out.push_back(std::move(e));
    }
    return out;
}

// The normalized text with its NUL separators shown as "|" for readable failures.
inline QString Visible(QString s)
{
    return s.replace(QChar(0), QLatin1Char('|'));
}
