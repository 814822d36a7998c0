#pragma once

#include <QChar>
#include <QString>

// Settings of the CSV stream of TMemTable. The program meets three
// dialects: the program dictionary (",", every value quoted, a definition
// section), the reference tables and the LCA dictionary (";", no quotes, a
// header of field names, read as ANSI) and the glazing tables (";", no
// quotes, with the definition section).
//
// Line syntax common to all of them:
// - every line ends with CR LF; readers also take LF or CR alone;
// - a record line holds the values in field order, each followed by the
//   field delimiter except the last, followed by the record delimiter;
// - text values are escaped with the escape character: NUL "%0", LF "%n",
//   CR "%c", the escape character itself doubled; where there is no quote
//   character a field delimiter inside a value is written "%d" so that it
//   cannot split the line;
// - with a quote character every value is quoted, an inner quote doubled;
//   a null value is written as nothing, unquoted; on reading, an empty
//   unquoted value is null and a quoted value may span lines;
// - Booleans are the two Boolean texts (only the exact true text reads
//   true); numbers use "." as decimal separator; date-times are
//   "dd/mm/yyyy HH:nn:ss", the time omitted at midnight.
struct TMemTableCsvFormat {
    QChar FieldDelimiter = QLatin1Char(',');
    QChar RecordDelimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');  // null QChar: no quoting
    QChar EscapeChar = QLatin1Char('%'); // null QChar: no escaping
    QString TrueText = QStringLiteral("True");
    QString FalseText = QStringLiteral("False");
    int DefaultStringSize = 255; // for fields made from a header alone

    bool SaveDefinitions = true; // "@@FILE VERSION@@" and the table definition
    bool LoadDefinitions = true; // the file's definition replaces the fields
    bool SaveIndexDefs = true;
    bool LoadIndexDefs = true;
    bool SaveHeader = true; // line of field (display) names
    bool LoadHeader = true; // columns matched by the header's names
    bool SaveData = true;
    bool LoadData = true;
    bool SaveInvisible = true; // fields that are not visible
    bool SaveBlobs = true;
    bool SaveFiltered = false;      // also rows hidden by the filter
    bool HeaderDisplayNames = true; // header shows display labels, not names
    bool Ansi = false;              // Windows-1252 instead of UTF-8

    // dico.kbm: ",", quoted, definition section, header of display names.
    static TMemTableCsvFormat DicoFormat();
    // The reference tables and meDico.dat: ";", no quotes, "%" escape,
    // header of field names, no definitions, read and written as ANSI.
    static TMemTableCsvFormat ReferenceFormat();
    // The glazing tables (GL4, GL5, customs.GL4): ";", no quotes, "%"
    // escape, definitions and data saved and loaded, invisible fields,
    // blobs and filtered rows saved, UTF-8.
    static TMemTableCsvFormat GlazingFormat();
};

// Escapes of the table stream (distinct from the text helpers' escaping,
// which writes CR as "%r").
QString MemTableEscape(const QString &text, QChar escapeChar, QChar protectedDelimiter = QChar());
QString MemTableUnescape(const QString &text, QChar escapeChar, QChar protectedDelimiter = QChar());

// Date-time text of the stream: "dd/MM/yyyy HH:mm:ss", the time omitted at
// midnight; the reader takes both forms.
class QDateTime;
QString MemTableDateTimeToText(const QDateTime &value);
bool MemTableTextToDateTime(const QString &text, QDateTime &value);
