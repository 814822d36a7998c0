/*
 * Loads and saves a materials library as delimited Windows-1252 text. On loading, the header fixes
 * the delimiter and a map from file columns to the library's column order; each row is rearranged
 * into that order, and rows without a type join the typed row before them to build one entry.
 * Saving asks each entry for its rows in the same order, while a shorter export lists only id,
 * type and names. The library methods catch exceptions, leave the text in FLastError and return 0
 * only on success.
 */
#include "materials/MatDBCsv.h"
#include "materials/MaterialsDB.h"

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "materials/MatDBShared.h"

#include <QDateTime>
#include <QFile>

#include <memory>

// ---------------------------------------------------------------------------
// Row helpers

QChar DetectCSVDelimiter(const QString &line, const QString &candidates, QChar def)
{
    // The candidate that stands earliest in the line wins, not the first one listed: for a;b,c the
    // semicolon at 1 beats the comma at 3.
    qsizetype best = -1;
    QChar result = def;
    for (QChar c : candidates) {
        const qsizetype i = line.indexOf(c);
        if (i >= 0 && (best < 0 || i < best)) {
            best = i;
            result = c;
        }
    }
    return result;
}

namespace
{
// Blanks around fields are dropped, but never the delimiter itself: in a
// tab-separated file a tab ends an (empty) field.
QString trimLeftKeep(const QString &s, QChar delimiter)
{
    qsizetype i = 0;
    while (i < s.size() && (s.at(i) == u' ' || s.at(i) == u'\t') && s.at(i) != delimiter)
        ++i;
    return s.mid(i);
}

QString trimKeep(const QString &s, QChar delimiter)
{
    QString t = trimLeftKeep(s, delimiter);
    qsizetype e = t.size();
    while (e > 0 && (t.at(e - 1) == u' ' || t.at(e - 1) == u'\t') && t.at(e - 1) != delimiter)
        --e;
    return t.left(e);
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The quoted text at the start of line (the quote doubled inside); line
// keeps what follows the closing quote.
QString cutQuotedDoubled(QString &line)
{
    // The line must not be empty. Only the character that opened the text closes it, so an
    // apostrophe is plain text inside double quotes; "a""b";c yields a"b and leaves ;c.
    const QChar q = line.at(0);
    QString out;
    qsizetype i = 1;
    while (i < line.size()) {
        if (line.at(i) == q) {
            if (i + 1 < line.size() && line.at(i + 1) == q) {
                out += q;
                i += 2;
                continue;
            }
            ++i;
            line.remove(0, i);
            return out;
        }
        out += line.at(i++);
    }
    // Without a closing quote the rest of the line becomes the field; it does not run on into the
    // next line.
    line.clear();
    return out;
}
} // namespace

// Takes the first field off line together with its delimiter. A line that is not empty gets
// shorter with each call, and callers stop once it does not: a;b; gives a and b, with no empty
// field at the end.
void CutCSVField(QString &line, QChar delimiter, QString &field)
{
    field.clear();
    if (line.isEmpty())
        return;
    if (isQuote(line.at(0))) {
        field = trimKeep(cutQuotedDoubled(line), delimiter);
        const qsizetype d = line.indexOf(delimiter);
        if (d < 0)
            line.clear();
        else
            line.remove(0, d + 1);
    } else {
        const qsizetype d = line.indexOf(delimiter);
        if (d < 0) {
            field = trimKeep(line, delimiter);
            line.clear();
        } else {
            field = trimKeep(line.left(d), delimiter);
            line.remove(0, d + 1);
        }
    }
    // Unescaping comes after the cut, so a backslash does not keep a delimiter inside an unquoted
    // field.
    field = UnescapeString(field, QChar(u'\\'));
    // Blanks before the next field go now, because the next call recognises a quoted field only by
    // its very first character.
    line = trimLeftKeep(line, delimiter);
}

bool ReadCSVLine(QIODevice &file, QString &line)
{
    if (file.atEnd())
        return false;
    QByteArray raw = file.readLine();
    while (raw.endsWith('\n') || raw.endsWith('\r'))
        raw.chop(1);
    line = Win1252::toUnicode(raw);
    return true;
}

void ReadCSVHeader(QIODevice &file, TAStrings &columns, QChar &delimiter)
{
    columns.clear();
    // This default stands when the first line is absent or empty, or when nothing follows a quoted
    // first name.
    delimiter = CSVListSeparator();
    QString line;
    if (!ReadCSVLine(file, line) || line.isEmpty())
        return;
    QString first;
    if (isQuote(line.at(0))) {
        first = TrimBlanks(cutQuotedDoubled(line));
        line = TrimBlanksLeft(line);
        if (!line.isEmpty()) {
            // After a quoted first name the character that follows is taken as the delimiter,
            // whatever it is; the search among comma, semicolon and tab serves unquoted names
            // only.
            delimiter = line.at(0);
            line.remove(0, 1);
        }
    } else {
        delimiter = DetectCSVDelimiter(line, QStringLiteral(",;\t"), CSVListSeparator());
        const qsizetype d = line.indexOf(delimiter);
        if (d < 0) {
            first = trimKeep(line, delimiter);
            line.clear();
        } else {
            first = trimKeep(line.left(d), delimiter);
            line.remove(0, d + 1);
        }
    }
    AddUniqueString(columns, first);
    line = trimLeftKeep(line, delimiter);
    while (true) {
        const qsizetype before = line.size();
        QString field;
        CutCSVField(line, delimiter, field);
        if (line.size() >= before)
            break;
        AddUniqueString(columns, field);
    }
}

void MapCSVColumns(const TAStrings &known, const TAStrings &fileColumns, TAIntegers &map)
{
    // One entry per file column, giving its index in known, or a negative one when it is not
    // there: with id, reflayerorvar, type known, a file headed type;id maps to 2, 0.
    map.clear();
    for (const QString &c : fileColumns)
        map.append(IndexOfColumn(c, known));
}

// Skips blank lines and puts the fields of the next line into the order of the known columns. At
// the end of the file row stays empty, which LoadFromCSVFile takes as its signal to stop.
void ReadCSVRow(QIODevice &file, QChar delimiter, const TAIntegers &map, TAStrings &row, int knownCount)
{
    row.clear();
    QString line;
    bool found = false;
    while (ReadCSVLine(file, line)) {
        if (!TrimWhite(line).isEmpty()) {
            found = true;
            break;
        }
    }
    if (!found)
        return;
    line = trimLeftKeep(line, delimiter);
    for (int i = 0; i < map.size(); ++i) {
        const qsizetype before = line.size();
        QString field;
        CutCSVField(line, delimiter, field);
        if (line.size() >= before)
            break;
        const int k = map.at(i);
        // A field of an unknown column has been cut all the same, which keeps later fields in step
        // with the map.
        if (k >= 0 && k < knownCount) {
            // The first mapped field gives the row its full width, so a row is either empty or has
            // knownCount cells; cells of a short line stay blank.
            if (row.isEmpty())
                for (int j = 0; j < knownCount; ++j)
                    row.append(QString());
            row[k] = field;
        }
    }
}

void WriteCSVRow(QIODevice &file, const TAStrings &row, QChar listSeparator)
{
    QString line;
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0)
            line += listSeparator;
        line += CSVField(row.at(i), listSeparator);
    }
    line += QStringLiteral("\r\n");
    const QByteArray bytes = Win1252::fromUnicode(line);
    if (file.write(bytes) != bytes.size())
        throw EFileError(file.errorString());
}

void WriteCSVRows(QIODevice &file, const TAAStrings &rows, QChar listSeparator)
{
    for (const TAStrings &r : rows)
        WriteCSVRow(file, r, listSeparator);
}

// Joins the names as country-lang:text, with * for an empty code: Bois under FR and fr, then Wood
// without codes, give FR-fr:Bois¦*-*:Wood.
QString GetNamesText(const TBasicMaterialDB &entry)
{
    const TOMatdb_information *info = entry.information();
    const int n = info ? info->Names.count() : 0;
    QStringList parts;
    auto code = [](const QString &c) { return c.isEmpty() ? QStringLiteral("*") : c; };
    // At least one pass is made, so an entry without names or information still gives *-*: and not
    // an empty text.
    for (int i = 0; i < std::max(n, 1); ++i) {
        const TOMatdb_name *nm = i < n ? info->name(i) : nullptr;
        const QString country = nm ? nm->country : QString();
        const QString lang = nm ? nm->lang : QString();
        const QString text = nm ? nm->text : QString();
        parts.append(code(country) + u'-' + code(lang) + u':' + text);
    }
    return parts.join(QChar(0x00A6));
}

void AddToSimpleCSV(const TBasicMaterialDB &entry, const TAStrings &columns, TAAStrings &rows)
{
    TAStrings row;
    for (int i = 0; i < columns.size(); ++i)
        row.append(QString());
    SetColumnValue(row, columns, QStringLiteral("id"), entry.id);
    SetColumnValue(row, columns, QStringLiteral("type"), QString::number(entry.getMaterialType()));
    SetColumnValue(row, columns, QStringLiteral("names"), GetNamesText(entry));
    rows.append(row);
}

// ---------------------------------------------------------------------------
// Library level

void TMaterialsDB::GetCSVColumns(TAStrings &columns)
{
    // The order built here is the cell order of the rows saved and loaded with it. The six common
    // columns come first, so type has index 2.
    columns.clear();
    for (const char *c : {"id", "reflayerorvar", "type", "lang", "country", "name"})
        columns.append(QString::fromLatin1(c));
    for (TOMatDBBaseClass cls : {MatDBClass<TSimpleMaterialDB>(), MatDBClass<TBTKMaterialDB>(),
                                 MatDBClass<TConstructionMaterialDB>()}) {
        TAStrings more;
        TOMatDBBase::GetCSVColumns(more, cls);
        for (const QString &c : more)
            AddUniqueString(columns, c);
    }
}

int TMaterialsDB::SaveToCSVFile(const QString &aFilename)
{
    FLastError.clear();
    try {
        QFile f(aFilename);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EOSError(f.errorString());
        const QChar sep = CSVListSeparator();
        TAStrings known;
        GetCSVColumns(known);
        WriteCSVRow(f, known, sep);
        for (const TBasicMaterialDB *m : FMatList) {
            TAAStrings rows;
            m->AddToCSV(known, rows, QString());
            WriteCSVRows(f, rows, sep);
        }
        return 0;
    } catch (const std::exception &e) {
        FLastError = ExceptionText(e);
    }
    return 20;
}

// No header line is written, and the three columns lack some that LoadFromCSVFile requires, so
// that method does not read this form back.
int TMaterialsDB::SaveToSimpleCSVFile(const QString &aFilename)
{
    FLastError.clear();
    try {
        QFile f(aFilename);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EOSError(f.errorString());
        const QChar sep = CSVListSeparator();
        const TAStrings columns{QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("names")};
        for (const TBasicMaterialDB *m : FMatList) {
            TAAStrings rows;
            AddToSimpleCSV(*m, columns, rows);
            WriteCSVRows(f, rows, sep);
        }
        return 0;
    } catch (const std::exception &e) {
        FLastError = ExceptionText(e);
    }
    return 20;
}

int TMaterialsDB::LoadFromCSVFile(const QString &aFilename)
{
    FLastError.clear();
    try {
        QFile f(aFilename);
        if (!f.open(QIODevice::ReadOnly))
            throw EOSError(f.errorString());
        // Date and version are set before the header is checked, so they change even when the load
        // then fails.
        CreationDate = DateTimeToSerial(Clock().Now());
        Version = 1;
        TAStrings known, fileColumns;
        GetCSVColumns(known);
        QChar delimiter;
        ReadCSVHeader(f, fileColumns, delimiter);
        for (const char *c : {"id", "reflayerorvar", "type", "lang", "country", "name"})
            if (IndexOfColumn(QString::fromLatin1(c), fileColumns) < 0)
                throw EMaterialsDBError(QStringLiteral("missing required column: ") + QString::fromLatin1(c));
        TAIntegers map;
        MapCSVColumns(known, fileColumns, map);
        const int typeCol = IndexOfColumn(QStringLiteral("type"), known);
        const TAIntegers ignored;

        TAStrings row;
        ReadCSVRow(f, delimiter, map, row, int(known.size()));
        while (!row.isEmpty()) {
            const QString typeCell = row.at(typeCol).trimmed();
            bool ok = false;
            int kind = typeCell.toInt(&ok);
            if (!ok)
                kind = MaterialTypeFromName(typeCell);
            if (kind < 0 || kind > 2)
                throw EMaterialsDBError(
                    QStringLiteral("Invalid value in column \"type\" expected btk|simple"));
            TAAStrings group{row};
            TAStrings next;
            // Collects the following rows whose type cell is blank. With types 1, blank, blank, 0
            // the first three rows form one entry, and the fourth, already read, waits in next.
            while (true) {
                ReadCSVRow(f, delimiter, map, next, int(known.size()));
                if (next.isEmpty() || !next.at(typeCol).trimmed().isEmpty())
                    break;
                group.append(next);
            }
            std::unique_ptr<TBasicMaterialDB> entry = MaterialsDBClassOfType(kind)();
            entry->initNew(QString(), Company);
            for (const TAStrings &r : group)
                entry->ReadFromCSV(known, r, ignored);
            entry->RemoveDuplicates();
            // The unique_ptr lets go only after add has returned, so an exception up to then still
            // frees the entry. Entries added before a bad row stay in the library.
            add(entry.get(), Company);
            (void)entry.release();
            // The row read ahead starts the next entry, or ends the loop when it is empty; reading
            // a fresh row here would lose it.
            row = next;
        }
        return 0;
    } catch (const std::exception &e) {
        FLastError = ExceptionText(e);
    }
    return 11;
}
