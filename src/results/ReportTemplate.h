#pragma once

// Report templates: literal text with references to variables and fields
// and their display formats. A template is parsed first and the values are
// inserted afterwards, so no value can change what the template does.
//
// References: [name], {name} in memos that show brackets, [ds."field"],
// <ds."field">, <name> (only a known variable; anything else between angle
// brackets is markup or text), [DATE], [TIME], [PAGE#], [TotalPages#], each
// with an optional inline format after " #n" ("[x #n%2.3n]").
// Formats: "%w.pn" (grouped, p decimals), "%w.pf" (p decimals),
// "#,##0.###" and the like (grouped, up to three decimals).

#include "results/ReportDefinition.h"

#include "common/LanguageLocale.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Page references stay in the text as these characters until the page is
// painted.
constexpr QChar kReportPageRef(0xE000);
constexpr QChar kReportTotalPagesRef(0xE001);

struct TReportTemplateContext {
    std::function<std::optional<TReportValue>(const QString &name)> Variable;
    // The value of a field; nullopt when the source or the field is unknown.
    std::function<std::optional<QVariant>(const QString &source, const QString &field)> Field;
    std::function<void(const QString &reference)> Unknown;
    QDateTime Now;
    // [DATE] and [TIME] in the short forms of this locale, numbers with its
    // separators unless Separators are given.
    QLocale Locale = QLocale::c();
    std::optional<TNumberSeparators> Separators;
};

struct TReportTemplateOptions {
    bool Braces = false;
    bool Html = false;
    QString DisplayFormat;
    bool HideZeros = false;
};

QString FillReportTemplate(const QString &text, const TReportTemplateOptions &options,
                           const TReportTemplateContext &context);

// The display format of a figure whose decimals the data decides: grouped
// in thousands, with the decimals the value has.
QString GroupedReportFormat();

// A number in a display format, in the locale; empty format: the shortest
// form without grouping. A picture never shows more decimals than the
// value's shortest form has.
QString FormatReportNumber(double value, const QString &format, const QLocale &locale);
// The same with these separators, whatever a locale's.
QString FormatReportNumber(double value, const QString &format, const TNumberSeparators &separators);
