#include "project/PrepWorks.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"

QList<TPrepWorkEntry> ReadPrepWorkText(const QString &text, QStringList *errors)
{
    QList<TPrepWorkEntry> entries;
    for (const QString &entry : SplitDelimited(text, QLatin1Char('|'))) {
        if (entry.trimmed().isEmpty())
            continue;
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
