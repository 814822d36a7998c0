#pragma once

// Row helpers of the CSV exchange of materials libraries: 8-bit text in the
// Windows-1252 code page, one row per line, fields escaped with backslash
// sequences so that a value never spans lines.

#include "materials/MatDBBase.h"

#include <QChar>
#include <QString>

class QIODevice;

// The first of the candidate characters that occurs in the line; def when
// none does.
QChar DetectCSVDelimiter(const QString &line, const QString &candidates, QChar def);
// Cuts the first field (quoted with " or ', quotes doubled inside, or plain
// up to the delimiter) off the line, trimmed and unescaped once.
void CutCSVField(QString &line, QChar delimiter, QString &field);
// One line without its line break; false at the end of the device.
bool ReadCSVLine(QIODevice &file, QString &line);
// The column names of the header line and the delimiter the file uses.
void ReadCSVHeader(QIODevice &file, TAStrings &columns, QChar &delimiter);
// For every file column its index among the known ones, -1 when unknown.
void MapCSVColumns(const TAStrings &known, const TAStrings &fileColumns, TAIntegers &map);
// The next non-blank line as a row of knownCount cells; empty at the end of
// the file or when no field of the line maps to a known column.
void ReadCSVRow(QIODevice &file, QChar delimiter, const TAIntegers &map, TAStrings &row, int knownCount);
void WriteCSVRow(QIODevice &file, const TAStrings &row, QChar listSeparator);
void WriteCSVRows(QIODevice &file, const TAAStrings &rows, QChar listSeparator);
inline void ClearCSVRows(TAAStrings &rows)
{
    rows.clear();
}

class TBasicMaterialDB;
// "country-lang:text" of every name ("*" for an empty code), joined by "¦".
QString GetNamesText(const TBasicMaterialDB &entry);
// The short-list row of an entry: id, kind number, names text.
void AddToSimpleCSV(const TBasicMaterialDB &entry, const TAStrings &columns, TAAStrings &rows);
