/*
 * Looks up the text of each memo view in a report and writes the translation back under the same
 * index.
 */
#include "common/TranslaterForFastReport.h"

#include "common/TranslatableReport.h"

#include <QObject>

TTranslaterForFastReport::TTranslaterForFastReport(TTranslater *aTranslater, const QString &anIdentPrefix)
    : TTranslaterExtension(aTranslater, anIdentPrefix)
{
    FLangBracket[0] = QLatin1Char('"');
    FLangBracket[1] = QLatin1Char('"');
}

bool TTranslaterForFastReport::TranslateThisObject(QObject *aComponent, const QString &anIdent)
{
    // A null pointer or an object without the report interface gives null here and is left
    // untouched.
    auto *report = dynamic_cast<ITranslatableReport *>(aComponent);
    if (!report)
        return false;
    const int count = report->TranslatableObjectCount();
    for (int i = 0; i < count; ++i) {
        const ITranslatableReport::TTranslatableObject obj = report->TranslatableObject(i);
        if (!obj.IsView || !obj.IsMemo)
            continue;
        const QString ident = GetIdent(obj.Name);
        if (ident.isEmpty())
            continue;
        QString result;
        bool rich = obj.IsRich;
        TranslateIdent(ident, obj.Text, result, rich, anIdent);
        // Both flags must hold: a plain memo stays plain even when the lookup reports RTF, and a
        // rich one turns plain when it does not.
        report->SetTranslatedText(i, result, obj.IsRich && rich);
    }
    return false;
}
