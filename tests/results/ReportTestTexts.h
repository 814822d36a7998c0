#pragma once

// What the report tests read back: how often a document was shown, the
// texts it printed and the French texts of the program's dictionary.

#include "support/TestSupport.h"

#include "results/ReportEngine.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

// Counts the documents shown and keeps the page count of the last.
class PreviewCounter : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override
    {
        ++Shown;
        Pages = document.PageCount();
    }
    int Shown = 0;
    int Pages = 0;
};

// The texts a view printed on every page of a document, in page order.
inline QStringList PrintedTexts(const TReportDocument &doc, const QString &view)
{
    QStringList out;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items)
            if (item.ViewName == view)
                out << PrimitiveText(item, 1, doc.PageCount());
    return out;
}

// The French text of every ident of the program's dictionary; empty when
// the dictionary does not open.
inline QHash<QString, QString> DictionaryFrenchTexts()
{
    QHash<QString, QString> french;
    QFile file(AppDataPath(QStringLiteral("dico.kbm")));
    if (!file.open(QIODevice::ReadOnly))
        return french;
    const QRegularExpression row(QStringLiteral(
        "^\"([^\"]*)\",\"[^\"]*\",\"[^\"]*\",\"[^\"]*\",\"([^\"]*)\",\"[^\"]+\",\"[^\"]+\",\"[^\"]+\","));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            french.insert(m.captured(1), m.captured(2));
    }
    return french;
}
