/*
 * Converts the stored text of a preparatory-work list to entries and back. ReadPrepWorkText splits
 * with SplitDelimited and cuts each item at its first "="; PrepWorkText joins the entries again.
 * Writing adds no quotes, so the round trip relies on ids free of blanks, quotes, "|" and "=".
 */
#include "project/PrepWorks.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"

QStringList SplitDelimited(const QString &text, QChar delimiter)
{
    QStringList list;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto blank = [&](qsizetype i) {
        return i < n && text.at(i).unicode() >= 1 && text.at(i).unicode() <= 32;
    };
    while (blank(p))
        ++p;
    // Each pass reads one item, then skips blanks and at most one delimiter, so "a||b" gives "a",
    // an empty item and "b".
    while (p < n) {
        QString s;
        if (text.at(p) == QLatin1Char('"')) {
            ++p;
            // An unclosed quote takes the rest of the text, delimiters and blanks included.
            while (p < n) {
                if (text.at(p) == QLatin1Char('"')) {
                    if (p + 1 < n && text.at(p + 1) == QLatin1Char('"')) {
                        s += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && text.at(p).unicode() > 32 && text.at(p) != delimiter)
                ++p;
            s = text.mid(start, p - start);
        }
        list.append(s);
        while (blank(p))
            ++p;
        if (p < n && text.at(p) == delimiter) {
            // The loop stops at the end of the text, so the empty item after a final delimiter is
            // added here: "a|" gives two items, but "a| " only one.
            if (p + 1 == n)
                list.append(QString());
            do
                ++p;
            while (blank(p));
        }
    }
    return list;
}

QList<TPrepWorkEntry> ReadPrepWorkText(const QString &text, QStringList *errors)
{
    QList<TPrepWorkEntry> entries;
    for (const QString &entry : SplitDelimited(text, QLatin1Char('|'))) {
        if (entry.trimmed().isEmpty())
            continue;
        // Unquoted "a b=2" arrives as two items: "a" is reported, "b=2" is read.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        double quantity = 0;
        if (eq < 0 || !TryStrToFloatInv(entry.mid(eq + 1), quantity)) {
            if (errors)
                *errors << TranslateNM(QStringLiteral("errMsgVarnok_PrepWorkFactor"),
                                       QStringLiteral(
                                           "Travaux préparatoires : quantité invalide, entrée ignorée : %1"))
                               .arg(entry);
            continue;
        }
        entries.append({entry.left(eq), quantity});
    }
    return entries;
}

QString PrepWorkText(const QList<TPrepWorkEntry> &entries)
{
    QString text;
    for (const TPrepWorkEntry &e : entries) {
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += e.id + QLatin1Char('=') + FloatToStrInv(e.quantity);
    }
    return text;
}
