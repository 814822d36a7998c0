/*
 * Turns a list of strings into one line of comma text and back, and builds on that a small store
 * of name=value items and a joined form for check lists. The writer keeps its items as plain
 * strings and quotes them only when the whole text is asked for. The reader splits the text once,
 * in its constructor, and each query then searches the items from the front.
 */
#include "ui/materials/FilterStateText.h"

#include "common/StrUtils.h"

namespace
{

// An empty item gets no quotes: nothing between two commas already reads back as an empty item.
bool NeedsQuotes(const QString &item)
{
    for (QChar c : item)
        if (c.unicode() <= u' ' || c == u'"' || c == u',')
            return true;
    return false;
}

bool IsSeparatorBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

} // namespace

QString CommaTextOf(const QStringList &items)
{
    // A lone empty item would join to an empty text, which reads back as no items at all, so it is
    // written as a pair of quotes.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    out.reserve(items.size());
    for (const QString &item : items) {
        if (NeedsQuotes(item)) {
            QString quoted = item;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            out << item;
        }
    }
    return out.join(QLatin1Char(','));
}

QStringList CommaTextItems(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && IsSeparatorBlank(text[p]))
        ++p;
    while (p < n) {
        QString item;
        if (text[p] == u'"') {
            ++p;
            while (p < n) {
                if (text[p] == u'"') {
                    // Two quotes in a row stand for one literal quote, a single one ends the item.
                    // Without a closing quote the item runs to the end of the text.
                    if (p + 1 < n && text[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > u' ' && text[p] != u',')
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        // Blanks, at most one comma and more blanks make up one separator, so "a b" and "a , b"
        // both give two items.
        while (p < n && IsSeparatorBlank(text[p]))
            ++p;
        if (p < n && text[p] == u',') {
            if (p + 1 == n)
                items << QString();
            do
                ++p;
            while (p < n && IsSeparatorBlank(text[p]));
        }
    }
    return items;
}

// The name must not hold "=", because the reader cuts at the first one; the value may.
void TFilterStateWriter::Add(const QString &name, const QString &value)
{
    FItems << name + QLatin1Char('=') + value;
}

TFilterStateReader::TFilterStateReader(const QString &text) : FItems(CommaTextItems(text)) {}

int TFilterStateReader::IndexOf(const QString &name) const
{
    for (int i = 0; i < FItems.size(); ++i) {
        const qsizetype eq = FItems[i].indexOf(QLatin1Char('='));
        // Items without "=" are passed over.
        if (eq >= 0 && FItems[i].left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TFilterStateReader::Has(const QString &name) const
{
    return IndexOf(name) >= 0;
}

QString TFilterStateReader::Value(const QString &name) const
{
    const int i = IndexOf(name);
    if (i < 0)
        return QString();
    return FItems[i].mid(FItems[i].indexOf(QLatin1Char('=')) + 1);
}

QString CheckedItemsText(const QList<TCheckEntry> &entries)
{
    QStringList checked;
    for (const TCheckEntry &e : entries)
        if (e.Checked)
            checked << EscapeString(e.Text, QLatin1Char('%'), TCharSet(), TCharSet(" ,|"));
    if (checked.isEmpty() || checked.size() == entries.size())
        return QString();
    return checked.join(QLatin1Char('|'));
}

QStringList CheckedItemsFromText(const QString &value)
{
    QStringList texts;
    if (value.isEmpty())
        return texts;
    // Splitting comes before unescaping: a bar inside an entry's text is still escaped here and
    // does not split it.
    for (const QString &piece : value.split(QLatin1Char('|')))
        texts << UnescapeString(piece, QLatin1Char('%'));
    return texts;
}
