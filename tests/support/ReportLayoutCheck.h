#pragma once

// The check of a laid-out report as a reader looks at it: on every page no
// two printed lines stand on each other nor on a picture (beyond a
// hairline) nor touch side by side, no line stands outside the view that
// printed it or off the paper, no text was cut to its box and no line
// breaks within a word. For test programs that link the report engine.

#include "results/ReportEngine.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

// The lines that end within a word going on on the next line, with no
// hyphen: a reader reads two words. One line per fault with the page, the
// view and the two parts.
inline QStringList BrokenWordFaults(const TReportDocument &document)
{
    QStringList faults;
    for (int page = 0; page < document.PageCount(); ++page)
        for (const TReportPrimitive &p : document.Pages[size_t(page)].Items)
            for (std::size_t l = 0; l < p.Lines.size(); ++l)
                if (p.Lines[l].CutInWord)
                    faults << QStringLiteral("page %1: %2 breaks a word: \"%3|%4\"")
                                  .arg(page + 1)
                                  .arg(p.ViewName, p.Lines[l].Text,
                                       l + 1 < p.Lines.size() ? p.Lines[l + 1].Text : QString());
    return faults;
}

// What a reader would not accept, one line per fault with the page, the
// views and the texts; empty when the layout is sound.
inline QStringList ReportLayoutFaults(const TReportDocument &document, double hairlineMm = 0.1)
{
    QStringList faults = BrokenWordFaults(document);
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
        // Where pictures and charts are painted.
        std::vector<std::pair<QString, QRectF>> pictures;
        for (const TReportPrimitive &p : document.Pages[size_t(page)].Items) {
            if (p.Kind == TReportPrimitive::TKind::Chart && p.Chart)
                pictures.push_back({p.ViewName, p.Rect});
            if (p.Kind == TReportPrimitive::TKind::Image && !p.Image.isNull())
                pictures.push_back({p.ViewName, PaintedImageRect(p)});
        }
        const QRectF paper(QPointF(0, 0), document.Pages[size_t(page)].SizeMm);
        const std::vector<TPrintedLine> lines = PrintedLines(document, page);
        for (const TPrintedLine &l : lines) {
            const QRectF view = l.View.adjusted(-hairlineMm, -hairlineMm, hairlineMm, hairlineMm);
            if (!view.contains(l.Box))
                faults << where + describe(l) + QStringLiteral(" outside its view");
            if (!paper.contains(l.Box))
                faults << where + describe(l) + QStringLiteral(" off the paper");
            for (const auto &[name, rect] : pictures) {
                const QRectF both = l.Box.intersected(rect);
                if (both.width() > hairlineMm && both.height() > hairlineMm)
                    faults << where + describe(l) + QStringLiteral(" over the picture ") + name;
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (lines[i].Item == lines[j].Item)
                    continue;
                const QRectF &a = lines[i].Box, &b = lines[j].Box;
                const QRectF both = a.intersected(b);
                if (both.width() > hairlineMm && both.height() > hairlineMm) {
                    faults << where + describe(lines[i]) + QStringLiteral(" over ") + describe(lines[j]);
                    continue;
                }
                // Two texts of one line that touch read as one word.
                const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
                const double gap = a.left() < b.left() ? b.left() - a.right() : a.left() - b.right();
                if (shared > 0.5 * std::min(a.height(), b.height()) && gap > -hairlineMm && gap < 0.4)
                    faults << where + describe(lines[i]) + QStringLiteral(" touches ") + describe(lines[j]);
            }
    }
    return faults;
}

// The numbers of a laid-out report as a reader of its language reads them:
// no whole part of five digits or more without the thousands separator
// ("18500"), none grouped with another language's separator, and no number
// in exponent form ("2.5E-3"). Digits within a word or a code ("C25/30", a
// GUID) are no number. One line per fault with the page, the view and the
// line.
inline QStringList PrintedNumberFaults(const TReportDocument &document, const TNumberSeparators &separators)
{
    // What stands before a number's first digit: the line's start, a
    // space, an opening bracket, or a minus sign after one of these.
    static const QRegularExpression ungrouped(
        QStringLiteral("(?:^|(?<=[\\s(\\[])|(?<=^-)|(?<=[\\s(\\[]-))\\d{5,}(?![\\p{L}\\d_}])"));
    static const QRegularExpression grouped(QStringLiteral(
        "(?:^|(?<=[\\s(\\[])|(?<=^-)|(?<=[\\s(\\[]-))\\d{1,3}(?:([,'\u2019\u202f])\\d{3})+(?!\\d)"));
    static const QRegularExpression exponent(
        QStringLiteral("(?<![\\p{L}\\d_.,])[-+]?\\d+(?:[.,]\\d+)?[eE][-+]?\\d+(?![\\p{L}\\d])"));
    QStringList faults;
    for (int page = 0; page < document.PageCount(); ++page)
        for (const TPrintedLine &l : PrintedLines(document, page)) {
            const QString where = QStringLiteral("page %1: %2 \"%3\"").arg(page + 1).arg(l.ViewName, l.Text);
            if (ungrouped.match(l.Text).hasMatch())
                faults << where + QStringLiteral(" prints a number without its thousands separator");
            for (auto it = grouped.globalMatch(l.Text); it.hasNext();) {
                const QString separator = it.next().captured(1);
                if (separator != QString(separators.Thousands)) {
                    faults << where + QStringLiteral(" groups a number with \"%1\"").arg(separator);
                    break;
                }
            }
            if (exponent.match(l.Text).hasMatch())
                faults << where + QStringLiteral(" prints a number in exponent form");
        }
    return faults;
}
