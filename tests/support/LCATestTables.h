#pragma once

// Builds LCA folders for the reference data tests in a temporary folder:
// plain CSV text is written, and the tables the program reads enciphered
// are packed with the test pass phrase, so the cipher runs on every test
// and no binary table lives in the repository.

#include "common/Win1252.h"
#include "meImpacts/LCAPrefs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace LCATest
{
inline const QString kPhrase = QStringLiteral("test tables phrase, only 16 bytes count");

// One table in the reference dialect: header and rows, each line ended by
// ";" and CR LF, in Windows-1252.
inline QByteArray Csv(const QStringList &columns, std::initializer_list<QStringList> rows)
{
    QString out = columns.join(QLatin1Char(';')) + QStringLiteral(";\r\n");
    for (const QStringList &r : rows)
        out += r.join(QLatin1Char(';')) + QStringLiteral(";\r\n");
    return Win1252::fromUnicode(out);
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline void WriteDat(const QString &path, const QByteArray &plain, const QString &phrase = kPhrase)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(SaveCipheredFile(phrase, path, plain));
}

// The shipped sample folder made runnable: every *.csv of LCA/ and predim/
// packed into its .dat form under the pass phrase of the folder's options
// file, every other file copied.
inline void PackAppFolder(const QString &source, const QString &dest)
{
    SetDatPassPhraseOptionsFile(QDir(source).filePath(QStringLiteral("Varnok.opt")));
    QString phrase;
    GetDatPassPhrase(phrase);
    ASSERT_FALSE(phrase.isEmpty());
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(source).relativeFilePath(file);
        const bool pack =
            (rel.startsWith(QLatin1String("LCA/")) || rel.startsWith(QLatin1String("predim/"))) &&
            rel.endsWith(QLatin1String(".csv"));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        if (pack)
            WriteDat(QDir(dest).filePath(rel.chopped(4) + QStringLiteral(".dat")), bytes, phrase);
        else
            WriteFile(QDir(dest).filePath(rel), bytes);
    }
}
} // namespace LCATest
