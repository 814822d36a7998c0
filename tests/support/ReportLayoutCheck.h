#pragma once

// The check of a laid-out report as a reader looks at it: on every page no
// two printed lines stand on each other (beyond a hairline), no line stands
// outside the view that printed it, and no text was cut to its box. For
// test programs that link the report engine.

#include "results/ReportEngine.h"

#include <QString>
#include <QStringList>

// What a reader would not accept, one line per fault with the page, the
// views and the texts; empty when the layout is sound.
inline QStringList ReportLayoutFaults(const TReportDocument &document, double hairlineMm = 0.1)
{
    QStringList faults;
    const auto describe = [](const TPrintedLine &l) {
        return QStringLiteral("%1 \"%2\" at (%3, %4)")
            .arg(l.ViewName, l.Text)
            .arg(l.Box.left(), 0, 'f', 1)
            .arg(l.Box.top(), 0, 'f', 1);
    };
    for (int page = 0; page < document.PageCount(); ++page) {
        const QString where = QStringLiteral("page %1: ").arg(page + 1);
        for (const TReportPrimitive &p : document.Pages[size_t(page)].Items)
            if (p.Clipped)
                faults << where + QStringLiteral("%1 cut to its box: \"%2\"")
                                      .arg(p.ViewName, PrimitiveText(p, page + 1, document.PageCount()));
        const std::vector<TPrintedLine> lines = PrintedLines(document, page);
        for (const TPrintedLine &l : lines) {
            const QRectF view = l.View.adjusted(-hairlineMm, -hairlineMm, hairlineMm, hairlineMm);
            if (!view.contains(l.Box))
                faults << where + describe(l) + QStringLiteral(" outside its view");
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (lines[i].Item == lines[j].Item)
                    continue;
                const QRectF both = lines[i].Box.intersected(lines[j].Box);
                if (both.width() > hairlineMm && both.height() > hairlineMm)
                    faults << where + describe(lines[i]) + QStringLiteral(" over ") + describe(lines[j]);
            }
    }
    return faults;
}
