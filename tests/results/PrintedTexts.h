#pragma once

#include "results/ReportEngine.h"

#include <QStringList>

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
