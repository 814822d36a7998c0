#include "common/MemTableCsv.h"

#include "common/MemTable.h"
#include "common/MemTableRecord.h"
#include "common/Win1252.h"

#include <QDateTime>
#include <QStringDecoder>

namespace
{

const QString kFileVersion = QStringLiteral("@@FILE VERSION@@");
const QString kTableDefStart = QStringLiteral("@@TABLEDEF START@@");
const QString kTableDefEnd = QStringLiteral("@@TABLEDEF END@@");
const QString kIndexDefStart = QStringLiteral("@@INDEXDEF START@@");
const QString kIndexDefEnd = QStringLiteral("@@INDEXDEF END@@");
const QString kStreamVersion = QStringLiteral("251");

int TwoDigits(const QString &t, int at)
{
    const QChar a = t[at], b = t[at + 1];
    if (!a.isDigit() || !b.isDigit())
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// A value of the stream as read: its text and whether it was quoted.
struct TCell {
    QString Text;
    bool Quoted = false;
};

// Reads logical lines of the stream: a quoted value may span lines.
class TLineReader
{
  public:
    TLineReader(const QString &text, const TMemTableCsvFormat &format) : FText(text), FFormat(format) {}

    bool AtEnd() const { return FPos >= FText.size(); }
    bool Failed() const { return FFailed; }

    // The cells of the next line that is not empty; false at the end.
    bool ReadRow(QList<TCell> &cells)
    {
        cells.clear();
        while (!AtEnd()) {
            // Blank lines carry no record.
            const QChar c = FText[FPos];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                SkipLineBreak();
                continue;
            }
            break;
        }
        if (AtEnd())
            return false;
        const QChar fd = FFormat.FieldDelimiter;
        const QChar rd = FFormat.RecordDelimiter;
        const QChar qc = FFormat.QuoteChar;
        for (;;) {
            TCell cell;
            if (!qc.isNull() && FPos < FText.size() && FText[FPos] == qc) {
                cell.Quoted = true;
                ++FPos;
                bool closed = false;
                while (FPos < FText.size()) {
                    const qsizetype q = FText.indexOf(qc, FPos);
                    if (q < 0) {
                        cell.Text += QStringView(FText).mid(FPos);
                        FPos = FText.size();
                        break;
                    }
                    cell.Text += QStringView(FText).mid(FPos, q - FPos);
                    FPos = q + 1;
                    if (FPos < FText.size() && FText[FPos] == qc) {
                        cell.Text += qc;
                        ++FPos;
                    } else {
                        closed = true;
                        break;
                    }
                }
                if (!closed) {
                    FFailed = true;
                    cells << cell;
                    return true;
                }
            }
            // Unquoted text, or anything after a closing quote.
            const qsizetype start = FPos;
            while (FPos < FText.size()) {
                const QChar c = FText[FPos];
                if (c == fd || c == rd || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    break;
                ++FPos;
            }
            cell.Text += QStringView(FText).mid(start, FPos - start);
            cells << cell;
            if (FPos >= FText.size())
                return true;
            const QChar c = FText[FPos];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                SkipLineBreak();
                return true;
            }
            // A delimiter: a record delimiter or a delimiter right before the
            // line end closes the record.
            ++FPos;
            const bool recordEnd = c == rd && c != fd;
            if (FPos >= FText.size() || FText[FPos] == QLatin1Char('\r') ||
                FText[FPos] == QLatin1Char('\n')) {
                SkipLineBreak();
                return true;
            }
            if (recordEnd)
                return true;
        }
    }

  private:
    void SkipLineBreak()
    {
        if (FPos < FText.size() && FText[FPos] == QLatin1Char('\r'))
            ++FPos;
        if (FPos < FText.size() && FText[FPos] == QLatin1Char('\n'))
            ++FPos;
    }

    const QString &FText;
    const TMemTableCsvFormat &FFormat;
    qsizetype FPos = 0;
    bool FFailed = false;
};

QString Quoted(const QString &text, QChar qc)
{
    if (qc.isNull())
        return text;
    QString out;
    out.reserve(text.size() + 2);
    out += qc;
    for (QChar c : text) {
        out += c;
        if (c == qc)
            out += qc;
    }
    out += qc;
    return out;
}

// Definition lines use "," between their parts and '"' around texts,
// whatever the stream's own delimiters.
QStringList SplitDefParts(const QString &text, QList<bool> &quoted)
{
    QStringList parts;
    quoted.clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        QString part;
        bool q = false;
        if (i < n && text[i] == QLatin1Char('"')) {
            q = true;
            ++i;
            while (i < n) {
                const QChar c = text[i++];
                if (c == QLatin1Char('"')) {
                    if (i < n && text[i] == QLatin1Char('"')) {
                        part += c;
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    part += c;
                }
            }
        }
        while (i < n && text[i] != QLatin1Char(','))
            part += text[i++];
        parts << part;
        quoted << q;
        if (i >= n)
            break;
        ++i; // ','
    }
    return parts;
}

QString DefQuote(const QString &text)
{
    return Quoted(text, QLatin1Char('"'));
}

bool ParseFieldDef(const QString &line, TMemFieldDef &def)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    def = TMemFieldDef();
    def.Name = line.left(eq);
    QList<bool> quoted;
    const QStringList p = SplitDefParts(line.mid(eq + 1), quoted);
    if (p.size() < 2)
        return false;
    def.DataType = FieldTypeFromName(p[0]);
    if (def.DataType == TFieldType::ftUnknown)
        return false;
    def.TypeName = p[0];
    bool ok = false;
    def.Size = p[1].toInt(&ok);
    if (!ok)
        return false;
    if (p.size() > 2)
        def.DisplayLabel = p[2];
    if (p.size() > 3)
        def.EditMask = p[3];
    if (p.size() > 4)
        def.DisplayWidth = p[4].toInt();
    qsizetype end = p.size();
    if (end > 5 && quoted[end - 1]) {
        def.DefaultExpression = p[end - 1];
        --end;
    }
    for (qsizetype i = 5; i < end; ++i) {
        const QString &flag = p[i];
        if (flag == QLatin1String("REQ"))
            def.Required = true;
        else if (flag == QLatin1String("RO"))
            def.ReadOnly = true;
        else if (flag == QLatin1String("INV"))
            def.Visible = false;
        else
            def.FieldKind = flag;
    }
    return true;
}

QString FieldDefLine(const TMemFieldDef &def)
{
    const QString typeName = !def.TypeName.isEmpty() && FieldTypeFromName(def.TypeName) == def.DataType
                                 ? def.TypeName
                                 : FieldTypeName(def.DataType);
    QString s = def.Name + QLatin1Char('=') + typeName + QLatin1Char(',') + QString::number(def.Size) +
                QLatin1Char(',') + DefQuote(def.DisplayLabel.isEmpty() ? def.Name : def.DisplayLabel) +
                QLatin1Char(',') + DefQuote(def.EditMask) + QLatin1Char(',') +
                QString::number(def.DisplayWidth);
    if (def.Required)
        s += QLatin1String(",REQ");
    if (def.ReadOnly)
        s += QLatin1String(",RO");
    if (!def.Visible)
        s += QLatin1String(",INV");
    s += QLatin1Char(',') + (def.FieldKind.isEmpty() ? QStringLiteral("Data") : def.FieldKind);
    s += QLatin1Char(',') + DefQuote(def.DefaultExpression);
    return s;
}

bool ParseIndexDef(const QString &line, TMemIndexDef &def)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    def = TMemIndexDef();
    def.Name = line.left(eq);
    QList<bool> quoted;
    const QStringList p = SplitDefParts(line.mid(eq + 1), quoted);
    def.Fields = p.value(0);
    def.DisplayName = p.value(1);
    for (qsizetype i = 2; i < p.size(); ++i) {
        if (p[i] == QLatin1String("DESC"))
            def.Descending = true;
        else if (p[i] == QLatin1String("CASE"))
            def.CaseInsensitive = true;
        else if (p[i] == QLatin1String("NONMT"))
            def.NonMaintained = true;
        else if (p[i] == QLatin1String("UNIQ"))
            def.Unique = true;
    }
    return true;
}

QString IndexDefLine(const TMemIndexDef &def)
{
    QString s =
        def.Name + QLatin1Char('=') + DefQuote(def.Fields) + QLatin1Char(',') + DefQuote(def.DisplayName);
    if (def.Descending)
        s += QLatin1String(",DESC");
    if (def.CaseInsensitive)
        s += QLatin1String(",CASE");
    if (def.NonMaintained)
        s += QLatin1String(",NONMT");
    if (def.Unique)
        s += QLatin1String(",UNIQ");
    return s;
}

// The whole line of a definition: one quoted value, or, without quotes,
// the cells joined back.
QString JoinCells(const QList<TCell> &cells, QChar fd)
{
    if (cells.size() == 1)
        return cells[0].Text;
    QStringList parts;
    for (const TCell &c : cells)
        parts << c.Text;
    return parts.join(fd);
}

} // namespace

// ---------------------------------------------------------------------------

TMemTableCsvFormat TMemTableCsvFormat::DicoFormat()
{
    return TMemTableCsvFormat();
}

TMemTableCsvFormat TMemTableCsvFormat::ReferenceFormat()
{
    TMemTableCsvFormat f;
    f.FieldDelimiter = QLatin1Char(';');
    f.RecordDelimiter = QLatin1Char(';');
    f.QuoteChar = QChar();
    f.SaveDefinitions = f.LoadDefinitions = false;
    f.SaveIndexDefs = f.LoadIndexDefs = false;
    f.HeaderDisplayNames = false;
    f.Ansi = true;
    return f;
}

TMemTableCsvFormat TMemTableCsvFormat::GlazingFormat()
{
    TMemTableCsvFormat f;
    f.FieldDelimiter = QLatin1Char(';');
    f.RecordDelimiter = QLatin1Char(';');
    f.QuoteChar = QChar();
    f.SaveFiltered = true;
    return f;
}

QString MemTableEscape(const QString &text, QChar escapeChar, QChar protectedDelimiter)
{
    if (escapeChar.isNull())
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == escapeChar) {
            out += escapeChar;
            out += escapeChar;
        } else if (c.unicode() == 0) {
            out += escapeChar;
            out += QLatin1Char('0');
        } else if (c == QLatin1Char('\n')) {
            out += escapeChar;
            out += QLatin1Char('n');
        } else if (c == QLatin1Char('\r')) {
            out += escapeChar;
            out += QLatin1Char('c');
        } else if (!protectedDelimiter.isNull() && c == protectedDelimiter) {
            out += escapeChar;
            out += QLatin1Char('d');
        } else {
            out += c;
        }
    }
    return out;
}

QString MemTableUnescape(const QString &text, QChar escapeChar, QChar protectedDelimiter)
{
    if (escapeChar.isNull() || !text.contains(escapeChar))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != escapeChar || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[i + 1];
        if (n == escapeChar)
            out += escapeChar;
        else if (n == QLatin1Char('0'))
            out += QChar(0);
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('c'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('d') && !protectedDelimiter.isNull())
            out += protectedDelimiter;
        else {
            // Not one of ours: kept as it stands.
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

QString MemTableDateTimeToText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QTime t = value.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

bool MemTableTextToDateTime(const QString &text, QDateTime &value)
{
    // Hand-parsed: dictionaries carry one date per row and the generic
    // parser dominates their load time.
    const QString t = text.trimmed();
    if (t.size() != 10 && t.size() != 19 && t.size() != 16)
        return false;
    if (t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/'))
        return false;
    const int d = TwoDigits(t, 0), m = TwoDigits(t, 3), y1 = TwoDigits(t, 6), y2 = TwoDigits(t, 8);
    if (d < 0 || m < 0 || y1 < 0 || y2 < 0)
        return false;
    const QDate date(y1 * 100 + y2, m, d);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (t.size() > 10) {
        if (t[10] != QLatin1Char(' ') || t[13] != QLatin1Char(':'))
            return false;
        const int h = TwoDigits(t, 11), mi = TwoDigits(t, 14);
        int s = 0;
        if (t.size() == 19) {
            if (t[16] != QLatin1Char(':'))
                return false;
            s = TwoDigits(t, 17);
        }
        if (h < 0 || mi < 0 || s < 0)
            return false;
        time = QTime(h, mi, s);
        if (!time.isValid())
            return false;
    }
    value = QDateTime(date, time, Qt::UTC);
    return true;
}

// ---------------------------------------------------------------------------
// Reading and writing whole tables.

class TMemTableCsvIO
{
  public:
    static bool Load(TMemTable &table, const QByteArray &bytes, const TMemTableCsvFormat &format,
                     bool append);
    static QByteArray Save(const TMemTable &table, const TMemTableCsvFormat &format);
};

bool TMemTableCsvIO::Load(TMemTable &table, const QByteArray &bytes, const TMemTableCsvFormat &format,
                          bool append)
{
    table.FLastError.clear();
    table.CheckBrowseMode();

    // A deciphered table keeps the zero padding of its last block: the text
    // ends at the first NUL byte (a NUL inside a value is always escaped).
    QByteArray data = bytes;
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    QString text;
    if (format.Ansi) {
        text = Win1252::toUnicode(data);
    } else {
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        text = QString::fromUtf8(data);
    }

    table.EmitAboutToReset();
    struct TEnd {
        TMemTable &T;
        ~TEnd()
        {
            T.DropIndexes();
            if (T.FState == TDataSetState::dsInactive)
                T.FState = TDataSetState::dsBrowse;
            T.RebuildView();
            T.EmitReset();
            T.SetCursor(0);
            T.FBof = true;
            T.FEof = T.FView.empty();
        }
    } end{table};

    if (!append)
        table.ClearRecords();

    const auto fail = [&table](const QString &why) {
        table.FLastError = why;
        return false;
    };

    TLineReader reader(text, format);
    QList<TCell> row;
    bool haveRow = reader.ReadRow(row);

    // Definition section.
    if (haveRow && (row[0].Text == kFileVersion || row[0].Text == kTableDefStart)) {
        if (row[0].Text == kFileVersion)
            haveRow = reader.ReadRow(row);
        if (!haveRow || row[0].Text != kTableDefStart)
            return fail(QStringLiteral("Table definition missing"));
        QList<TMemFieldDef> defs;
        QList<TMemIndexDef> indexDefs;
        bool inIndex = false, ended = false;
        while ((haveRow = reader.ReadRow(row))) {
            const QString line = JoinCells(row, format.FieldDelimiter);
            if (line == kTableDefEnd) {
                ended = true;
                break;
            }
            if (line == kIndexDefStart) {
                inIndex = true;
                continue;
            }
            if (line == kIndexDefEnd) {
                inIndex = false;
                continue;
            }
            if (inIndex) {
                TMemIndexDef idx;
                if (!ParseIndexDef(line, idx))
                    return fail(QStringLiteral("Bad index definition: %1").arg(line));
                indexDefs << idx;
            } else {
                TMemFieldDef def;
                if (!ParseFieldDef(line, def))
                    return fail(QStringLiteral("Bad field definition: %1").arg(line));
                defs << def;
            }
        }
        if (!ended || reader.Failed())
            return fail(QStringLiteral("Table definition not terminated"));
        if (format.LoadDefinitions && !append) {
            table.ReplaceStructure(defs);
            if (format.LoadIndexDefs)
                table.FIndexDefs = indexDefs;
        }
        haveRow = reader.ReadRow(row);
    }

    // Columns.
    QList<int> columns;
    if (format.LoadHeader) {
        if (!haveRow)
            return !reader.Failed();
        if (table.FFields.empty()) {
            QList<TMemFieldDef> defs;
            for (const TCell &c : row) {
                const QString name = MemTableUnescape(c.Text, format.EscapeChar);
                if (name.isEmpty() || table.FieldIndex(name) >= 0)
                    continue;
                TMemFieldDef def;
                def.Name = name;
                def.Size = format.DefaultStringSize;
                defs << def;
            }
            table.ReplaceStructure(defs);
        }
        for (const TCell &c : row) {
            const QString name = MemTableUnescape(c.Text, format.EscapeChar);
            int idx = -1;
            if (format.HeaderDisplayNames) {
                for (const auto &f : table.FFields) {
                    if (f->DisplayLabel().compare(name, Qt::CaseInsensitive) == 0) {
                        idx = f->Index();
                        break;
                    }
                }
            }
            if (idx < 0)
                idx = table.FieldIndex(name);
            columns << idx;
        }
        haveRow = reader.ReadRow(row);
    } else {
        for (int i = 0; i < int(table.FFields.size()); ++i)
            columns << i;
    }

    if (!format.LoadData)
        return !reader.Failed();

    const QChar protect = format.QuoteChar.isNull() ? format.FieldDelimiter : QChar();
    const size_t fieldCount = table.FFields.size();
    for (; haveRow; haveRow = reader.ReadRow(row)) {
        std::vector<QVariant> values(fieldCount);
        for (qsizetype c = 0; c < row.size() && c < columns.size(); ++c) {
            const int f = columns[c];
            if (f < 0)
                continue;
            const TCell &cell = row[c];
            if (!cell.Quoted && cell.Text.isEmpty())
                continue; // null
            const QString t = MemTableUnescape(cell.Text, format.EscapeChar, protect);
            const TFieldType type = table.FFields[size_t(f)]->DataType();
            if (IsTextFieldType(type)) {
                values[size_t(f)] = t;
            } else if (type == TFieldType::ftBoolean) {
                if (!t.isEmpty())
                    values[size_t(f)] = (t == format.TrueText);
            } else {
                bool ok = true;
                values[size_t(f)] = FieldValueFromText(type, t, ok);
            }
        }
        table.AddRecordRaw(std::move(values));
    }
    if (reader.Failed())
        return fail(QStringLiteral("Quoted value not terminated"));
    return true;
}

QByteArray TMemTableCsvIO::Save(const TMemTable &table, const TMemTableCsvFormat &format)
{
    const QString eol = QStringLiteral("\r\n");
    const QChar qc = format.QuoteChar;
    const QChar fd = format.FieldDelimiter;
    const QChar rd = format.RecordDelimiter;
    const QChar protect = qc.isNull() ? fd : QChar();

    std::vector<const TMemField *> fields;
    for (const auto &f : table.FFields) {
        if (!format.SaveInvisible && !f->Visible())
            continue;
        if (!format.SaveBlobs && IsBlobFieldType(f->DataType()))
            continue;
        fields.push_back(f.get());
    }

    QString out;
    if (format.SaveDefinitions) {
        out += Quoted(kFileVersion, qc) + fd + Quoted(kStreamVersion, qc) + eol;
        out += Quoted(kTableDefStart, qc) + eol;
        for (const TMemField *f : fields)
            out += Quoted(FieldDefLine(f->Def()), qc) + eol;
        if (format.SaveIndexDefs && !table.FIndexDefs.isEmpty()) {
            out += Quoted(kIndexDefStart, qc) + eol;
            for (const TMemIndexDef &d : table.FIndexDefs)
                out += Quoted(IndexDefLine(d), qc) + eol;
            out += Quoted(kIndexDefEnd, qc) + eol;
        }
        out += Quoted(kTableDefEnd, qc) + eol;
    }
    if (format.SaveHeader && !fields.empty()) {
        for (size_t i = 0; i < fields.size(); ++i) {
            const QString name =
                format.HeaderDisplayNames ? fields[i]->DisplayLabel() : fields[i]->FieldName();
            out += Quoted(MemTableEscape(name, format.EscapeChar, protect), qc);
            out += (i + 1 < fields.size()) ? fd : rd;
        }
        out += eol;
    }
    if (format.SaveData && !fields.empty()) {
        std::vector<const TMemRecord *> rows;
        if (format.SaveFiltered && table.FFiltered && table.FFilter) {
            // Every row, in the current order.
            TMemTable &t = const_cast<TMemTable &>(table);
            std::vector<TMemRecord *> all;
            for (const auto &r : table.FRecords)
                all.push_back(r.get());
            if (!table.FSortKeys.empty())
                std::stable_sort(all.begin(), all.end(), [&t](const TMemRecord *a, const TMemRecord *b) {
                    return t.CompareRecords(a, b) < 0;
                });
            rows.assign(all.begin(), all.end());
        } else {
            rows.assign(table.FView.begin(), table.FView.end());
        }
        for (const TMemRecord *r : rows) {
            for (size_t i = 0; i < fields.size(); ++i) {
                const TMemField *f = fields[i];
                const QVariant &v = r->Values[size_t(f->Index())];
                if (v.isValid()) {
                    QString t;
                    if (f->DataType() == TFieldType::ftBoolean)
                        t = v.toBool() ? format.TrueText : format.FalseText;
                    else
                        t = FieldValueToText(f->DataType(), v);
                    out += Quoted(MemTableEscape(t, format.EscapeChar, protect), qc);
                }
                out += (i + 1 < fields.size()) ? fd : rd;
            }
            out += eol;
        }
    }
    return format.Ansi ? Win1252::fromUnicode(out) : out.toUtf8();
}

bool TMemTable::LoadFromBytes(const QByteArray &bytes, const TMemTableCsvFormat &format, bool append)
{
    return TMemTableCsvIO::Load(*this, bytes, format, append);
}

QByteArray TMemTable::SaveToBytes(const TMemTableCsvFormat &format) const
{
    return TMemTableCsvIO::Save(*this, format);
}
