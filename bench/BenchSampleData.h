#pragma once

// The shipped sample data as the benchmarks use it: the folder in the
// source tree, and a copy with the reference tables packed as installed.

#include "meImpacts/LCAPrefs.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QString SampleFolder()
{
    // From the build's own definition: __FILE__ may be relative to the build
    // folder (as a compiler cache rewrites it), whatever folder runs the program.
    return QStringLiteral(VARNOK_SOURCE_DIR "/data");
}

// The sample CSV tables packed into their enciphered form, as installed.
inline bool PackSampleFolder(const QString &source, const QString &dest)
{
    SetDatPassPhraseOptionsFile(QDir(source).filePath(QStringLiteral("Varnok.opt")));
    QString phrase;
    GetDatPassPhrase(phrase);
    if (phrase.isEmpty())
        return false;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(source).relativeFilePath(file);
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = in.readAll();
        const bool pack =
            (rel.startsWith(QLatin1String("LCA/")) || rel.startsWith(QLatin1String("predim/"))) &&
            rel.endsWith(QLatin1String(".csv"));
        const QString target = QDir(dest).filePath(pack ? rel.chopped(4) + QStringLiteral(".dat") : rel);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (pack) {
            if (!SaveCipheredFile(phrase, target, bytes))
                return false;
        } else {
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly))
                return false;
            out.write(bytes);
        }
    }
    return true;
}
