#pragma once

// The details page of a material: an HTML page built from its library
// entry and layer (explanation, links, the property sections of the
// material's country, its LCA data), the escaping of the texts put into
// it, and what a click on one of its links may open.

#include "meImpacts/LCATypes.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class TMaterial;

struct TDetailsContext {
    // The language key of the active interface language ("fr", ...).
    QString Language;
    bool DevVersion = false;
    // The database the LCA reference data has loaded; none when none.
    std::optional<TLCADataBase> Database;
    // The open project's data version (valid for its database).
    TLCADataVersion DataVersion = TLCADataVersion::datKBOB2016;
    // The calculated inspector rows 1 to 6 (reference material, unit and
    // the four impacts) of the material's LCA code.
    std::function<QString(int row)> CalcValueText;
};

// The page of a material; false (and an empty page) when there is no
// material, entry or layer, or when the page would hold nothing.
bool BuildDetailsHtml(const TMaterial *mat, const TDetailsContext &ctx, QString &html);

// Text for the page: line breaks become "<BR>"; "&", "<" and ">" are
// escaped.
QString HtmlEscape(const QString &text);
// Text for an attribute value between double quotes.
QString HtmlAttributeEscape(const QString &text);

// The source names of the two document icons of the links: 0 any document,
// 1 PDF. The page asks for nothing else.
inline constexpr int DetailsIconCount = 2;

// What a click on a link of the page opens: http, https and mailto
// addresses only ("http://" goes in front of an address without "://"
// unless it begins with "mailto:"); an empty URL for anything else.
QUrl DetailsLinkTarget(const QString &href);
