/*
 * Builds the HTML details page of one material layer and turns the links clicked in it into
 * addresses that may be opened. BuildDetailsHtml collects the explanation, the web links, the
 * property sections and the developer ids, then wraps them in a fixed head and foot. SectionsHtml
 * works group by group: property helpers return an empty string for a missing value, and
 * HtmlSection drops a heading without lines, so empty data vanishes at every level. Text from the
 * material is escaped where it enters the markup, and finished fragments must not be escaped
 * again.
 */
#include "ui/materials/MaterialDetails.h"

#include "ui/materials/MaterialFilter.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAIndicatorSource.h"

#include <QLocale>

#include <cmath>

namespace
{

// The head leaves a table cell open that HtmlFoot closes, so the two must be changed together. The
// prophead and proptext classes are the ones HtmlSection and HtmlProperty write, and %title% is
// filled in by BuildDetailsHtml.
const QString HtmlHead = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
    "<html>\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
    "<style type=\"text/css\">\n"
    ".texte { font-family: Arial; font-size: 11px; }\n"
    ".titre { font-family: Arial; font-size: 18px; color: #FFFFFF; }\n"
    ".prophead { font-family: Arial; font-size: 11px; font-weight: bold; color: #003366; "
    "background-color: #e5eaef; border: 1px solid #003366; padding: 2px; display: block; "
    "margin-top: 6px; }\n"
    ".proptext { font-family: Arial; font-size: 11px; color: #003366; display: block; "
    "border-left: 1px solid #003366; border-right: 1px solid #003366; border-bottom: 1px solid #003366; "
    "padding: 2px; }\n"
    "b.proptext { font-weight: bold; color: #FF9900; }\n"
    "a { color: #003366; }\n"
    "a:hover, a:active { color: #CC0000; text-decoration: none; }\n"
    "</style>\n</head>\n<body>\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"6\">\n"
    "<tr><td height=\"60\" bgcolor=\"#003366\"><span class=\"titre\">%title%</span></td></tr>\n"
    "<tr><td class=\"texte\">\n");
const QString HtmlFoot = QStringLiteral("</td></tr>\n</table>\n</body>\n</html>\n");

// A line of a section; nothing without a value.
QString HtmlProperty(const QString &ident, const QString &def, QString value)
{
    // A lone "." stands for no value and is dropped like an empty one.
    if (value == QLatin1String("."))
        value.clear();
    if (value.isEmpty())
        return QString();
    // With "." or "no_translation" as default text, ident itself is the label, as for country and
    // indicator names. Otherwise ident is a translation key and def its default text.
    const QString label = (def == QLatin1String("no_translation") || def == QLatin1String("."))
                              ? ident
                              : AppTexts().TranslateNM(ident, def);
    QString line = QStringLiteral("<div class=\"proptext\">");
    if (!label.isEmpty())
        line += QStringLiteral("<b class=\"proptext\">") + HtmlEscape(label) + QStringLiteral("</b>");
    // The colon only separates a label from its value; without a label the value stands alone in
    // the line.
    if (!label.isEmpty() && !value.isEmpty())
        line += QStringLiteral(": ");
    line += HtmlEscape(value) + QStringLiteral("</div>\n");
    return line;
}

// A number line: nothing at zero, else 4 significant digits.
QString HtmlFloatProperty(const QString &ident, const QString &def, double value)
{
    // Zero counts as not filled in, so a property whose real value is 0 is not shown either.
    if (value == 0)
        return QString();
    return HtmlProperty(ident, def, FormatFloatG(4, QString(), value));
}

// Puts a translated heading above lines, which must already be finished HTML because they are
// added unescaped. Without lines the heading is left out too, so callers need not check whether a
// group held anything.
QString HtmlSection(const QString &ident, const QString &def, const QString &lines)
{
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("<div class=\"prophead\">") + HtmlEscape(AppTexts().TranslateNM(ident, def)) +
           QStringLiteral("</div>\n") + lines;
}

// An empty result for a position without an indicator makes HtmlProperty print the line without a
// label.
QString IndicatorName(TIndPos k)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
    return ind ? ind->abr : QString();
}

// The closing bracket is part of the result on purpose: SectionsHtml replaces it to append a "per"
// unit. A position without an indicator gives "[]".
QString IndicatorUnit(TIndPos k)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
    return QLatin1Char('[') + (ind ? ind->unity : QString()) + QLatin1Char(']');
}

// Builds the table of web links in the order of the entry's records. The flag any is only ever set
// here, never cleared, so what the caller found earlier is kept.
QString LinksHtml(const TSimpleMaterialDB &entry, const QString &lang, bool &any)
{
    QString html;
    for (int i = 0;; ++i) {
        // The index runs until the entry returns null; skipped records use continue so that later
        // ones are still reached.
        const TOMatdb_webinfo *web = entry.GetWebinfoInfo(i);
        if (!web)
            break;
        // A link without a language is shown in all of them; otherwise the match ignores case, so
        // "FR" fits "fr".
        if (!web->lang.isEmpty() && web->lang.compare(lang, Qt::CaseInsensitive) != 0)
            continue;
        QString ext;
        const int kind = web->GetLinkInfo(ext);
        // Links of this kind are left out before the table is opened, so an entry holding nothing
        // else yields no table.
        if (kind == 2)
            continue;
        // The table opens with the first link that is kept; html being empty doubles as the sign
        // that none has been written yet.
        if (html.isEmpty())
            html = QStringLiteral("<table width=100% border=0>\n");
        const QString href = HtmlAttributeEscape(web->href);
        html += QStringLiteral("<tr><td width=25><a href=\"%1\"><img src=\"%2\" border=0></a></td><td>")
                    .arg(href)
                    .arg(kind);
        html += QStringLiteral("<a href=\"") + href + QStringLiteral("\">") +
                HtmlEscape(web->title.isEmpty() ? web->href : web->title) + QStringLiteral("</a>");
        // The size is rounded to whole kilobytes and left out at 0: 2048 shows 2 kb, while 300
        // shows no size.
        const double kb = std::nearbyint(web->size / 1024);
        if (kb != 0)
            html += QStringLiteral("&nbsp;") + QString::number(kb, 'f', 0) + QStringLiteral("&nbsp;kb");
        if (!web->text.isEmpty())
            html += QStringLiteral("<br>") + HtmlEscape(web->text);
        html += QStringLiteral("</td></tr>\n");
    }
    if (!html.isEmpty()) {
        html += QStringLiteral("</table>\n");
        any = true;
    }
    return html;
}

// Appends one section per data group, in fixed order. The string lines is shared by all groups, so
// each must clear it after its HtmlSection call, or its lines would appear again under the next
// heading. Both parent pointers are dereferenced unchecked; BuildDetailsHtml tests them before
// calling.
QString SectionsHtml(const TMaterial &mat, const TDetailsContext &ctx)
{
    const TSimpleMaterialDB &entry = *mat.ParentMaterial();
    const TOMatdb_layer &layer = *mat.ParentMatLayer();
    // Passed to most layer lookups to select the record for the material's country. The countries,
    // labels and both LCA groups do not use it.
    const QString country = mat.CountryCode();
    QString html;
    QString lines;

    // countries and selling periods
    if (const TOMatdb_information *info = entry.information()) {
        const QString from = AppTexts().Translate(QStringLiteral("startfrom"), QStringLiteral("depuis"));
        const QString until = AppTexts().Translate(QStringLiteral("until"), QStringLiteral("jusqu'à"));
        for (int i = 0; i < info->Countries.count(); ++i) {
            const TOMatdb_country *c = info->country(i);
            // The name serves as the untranslated label, so a nameless country is skipped. A
            // country whose selling period gives an empty text is dropped by HtmlProperty.
            if (!c->name.isEmpty())
                lines += HtmlProperty(c->name, QStringLiteral("."), c->GetCountrySellsToString(from, until));
        }
        html += HtmlSection(QStringLiteral("BTK_countries"), QStringLiteral("Pays et dates de vente"), lines);
        lines.clear();
        for (int i = 0;; ++i) {
            // The first record that is not valid ends the list. Name and text are separate
            // pointers that may be null, and a label without text produces no line.
            const TMatDBLabel label = info->GetLabelRecord(i);
            if (!label.valid)
                break;
            lines += HtmlProperty(label.name ? *label.name : QString(), QStringLiteral("."),
                                  label.text ? *label.text : QString());
        }
        html += HtmlSection(QStringLiteral("BTK_Labels"), QStringLiteral("Labels"), lines);
        lines.clear();
    }

    // A null record skips the whole group, here and in the groups below. Thickness is a number and
    // disappears at 0, while length and width are texts and disappear when empty or ".".
    if (const TOMatdb_geometry *g = layer.GetGeometryInfo(country)) {
        lines += HtmlFloatProperty(QStringLiteral("BTK_Thick"), QStringLiteral("Epaisseur [mm]"), g->thick);
        lines += HtmlProperty(QStringLiteral("BTK_length"), QStringLiteral("Longueur [mm]"), g->length);
        lines += HtmlProperty(QStringLiteral("BTK_width"), QStringLiteral("Largeur [mm]"), g->width);
        lines += HtmlProperty(QStringLiteral("BTK_design"), QStringLiteral("Détail"), g->design);
        html += HtmlSection(QStringLiteral("BTK_Geometry"), QStringLiteral("Géometrie"), lines);
        lines.clear();
    }
    if (const TOMatdb_thermal *t = layer.GetThermalInfo(country)) {
        lines += HtmlFloatProperty(QStringLiteral("BTK_lambda_value"),
                                   QStringLiteral("Conductivité [W/(m K)]"), t->lambda_value);
        lines += HtmlFloatProperty(QStringLiteral("BTK_lambda_value_dry"),
                                   QStringLiteral("Conductivité mesuré dans un ambiant sec [W/(m K)]"),
                                   t->lambda_value_dry);
        lines += HtmlFloatProperty(QStringLiteral("BTK_mu_min"),
                                   QStringLiteral("Minimum du facteur de résistance à la diffusion [-]"),
                                   t->mu_min);
        lines += HtmlFloatProperty(QStringLiteral("BTK_mu_max"),
                                   QStringLiteral("Maximum du facteur de résistance à la diffusion [-]"),
                                   t->mu_max);
        lines += HtmlFloatProperty(QStringLiteral("BTK_therm_capa"),
                                   QStringLiteral("Capacité thermique massique [Wh/(kg.K)]"), t->therm_capa);
        lines += HtmlFloatProperty(QStringLiteral("BTK_W80_coef"),
                                   QStringLiteral("Quantité d'eau stocké si atmosphère à 23°/80% [kg/m3]"),
                                   t->W80_coef);
        lines += HtmlFloatProperty(QStringLiteral("BTK_Wf_coef"),
                                   QStringLiteral("Quantité d'eau stockée à saturation [kg/m3]"), t->Wf_coef);
        lines += HtmlFloatProperty(QStringLiteral("BTK_A_coef"),
                                   QStringLiteral("Capacité d'absorption du liquide [kg/m2s0.5]"), t->A_coef);
        lines += HtmlFloatProperty(
            QStringLiteral("BTK_B_coef"),
            QStringLiteral("Augmentation de la conductivité thermique lié à l'humidité [%/M.-%]"), t->B_coef);
        html += HtmlSection(QStringLiteral("BTK_Thermal"), QStringLiteral("Thermique"), lines);
        lines.clear();
    }
    if (const TOMatdb_physical *p = layer.GetPhysicalInfo(country)) {
        lines += HtmlFloatProperty(QStringLiteral("BTK_MinElas"),
                                   QStringLiteral("Minimum du module d'élasticité [N/mm2]"), p->MinElas);
        lines += HtmlFloatProperty(QStringLiteral("BTK_MaxElas"),
                                   QStringLiteral("Maximum du module d'élasticité [N/mm2]"), p->MaxElas);
        lines += HtmlFloatProperty(
            QStringLiteral("BTK_ResCompMin"),
            QStringLiteral("Résistance à la compression pour 10% de déformation élastique [kPa]"),
            p->ResCompMin);
        lines += HtmlFloatProperty(QStringLiteral("BTK_ResTractMin"),
                                   QStringLiteral("Résistance à la traction [kPa]"), p->ResTractMin);
        lines += HtmlFloatProperty(QStringLiteral("BTK_density"),
                                   QStringLiteral("densité du matériel en [kg/m3]"), p->density);
        lines += HtmlFloatProperty(QStringLiteral("BTK_Porosity"), QStringLiteral("Porosité [m3/m3]"),
                                   p->Porosity);
        lines += HtmlProperty(QStringLiteral("BTK_T"), QStringLiteral("Tolérance d'épaisseur"), p->T);
        lines += HtmlProperty(QStringLiteral("BTK_CP"), QStringLiteral("Niveau de compressibilité"), p->CP);
        lines +=
            HtmlProperty(QStringLiteral("BTK_WS"), QStringLiteral("Absorption d'eau à court terme"), p->WS);
        lines +=
            HtmlProperty(QStringLiteral("BTK_DS_TH"), QStringLiteral("Stabilité dimensionnel"), p->DS_TH);
        html +=
            HtmlSection(QStringLiteral("BTK_Physical"), QStringLiteral("Caractéristiques physiques"), lines);
        lines.clear();
    }
    if (const TOMatdb_security *s = layer.GetSecurityInfo(country)) {
        lines += HtmlProperty(QStringLiteral("BTK_FireClass"),
                              QStringLiteral("Indice d'incendie selon la AEAI"), s->FireClass);
        lines += HtmlProperty(QStringLiteral("BTK_FireResis"),
                              QStringLiteral("Résistance au feu, classe selon EN 13501-1"), s->FireResis);
        lines += HtmlProperty(QStringLiteral("BTK_Baustoffklasse"),
                              QStringLiteral("Résistance au feu, classe selon DIN 4102"), s->Baustoffklasse);
        lines += HtmlProperty(QStringLiteral("BTK_FireReact"), QStringLiteral("Classe de réaction au feu"),
                              s->FireReact);
        html +=
            HtmlSection(QStringLiteral("BTK_Security"), QStringLiteral("Caractéristiques sécurité"), lines);
        lines.clear();
    }
    if (const TOMatdb_acoustic *a = layer.GetAcousticInfo(country)) {
        const std::pair<const char *, double> bands[] = {{"125", a->n125},   {"250", a->n250},
                                                         {"500", a->n500},   {"1000", a->n1000},
                                                         {"2000", a->n2000}, {"4000", a->n4000}};
        // The band forms both the translation key and the start of the default text: "125" gives
        // BTK_n125 and "n125 coefficient...". A new band therefore needs its own key in the
        // dictionary.
        for (const auto &[band, value] : bands)
            lines += HtmlFloatProperty(QStringLiteral("BTK_n") + QLatin1String(band),
                                       QStringLiteral("n") + QLatin1String(band) +
                                           QStringLiteral(" coefficient d'absorption acoustique [-]"),
                                       value);
        lines += HtmlFloatProperty(QStringLiteral("BTK_free_space"),
                                   QStringLiteral("Freespace coefficient d'absorption acoustique [mm]"),
                                   a->free_space);
        lines += HtmlFloatProperty(QStringLiteral("BTK_air_flow_resistivity"),
                                   QStringLiteral("Résistivité à l'écoulement de l'air [kPa·s/m³]"),
                                   a->air_flow_resistivity);
        html += HtmlSection(QStringLiteral("BTK_Acoustic"), QStringLiteral("Acoustique"), lines);
        lines.clear();
    }
    if (const TOMatdb_other *o = layer.GetOtherInfo(country)) {
        lines +=
            HtmlFloatProperty(QStringLiteral("BTK_Rademissivity"),
                              QStringLiteral("Coefficient d'émissivité radiative en [-]"), o->Rademissivity);
        lines += HtmlFloatProperty(QStringLiteral("BTK_Radabsorp"),
                                   QStringLiteral("Coefficient d'absorption radiative en [-]"), o->Radabsorp);
        lines += HtmlFloatProperty(QStringLiteral("BTK_usetemplimit"),
                                   QStringLiteral("Température limite d'emploi en [°C]"), o->usetemplimit);
        lines += HtmlProperty(QStringLiteral("BTK_ProductCode"),
                              QStringLiteral("Code du produit utilisé pour commander un matériel"),
                              o->ProductCode);
        lines += HtmlProperty(QStringLiteral("BTK_materialtype"),
                              QStringLiteral("Type de matériaux selon EN"), o->materialtype);
        html += HtmlSection(QStringLiteral("BTK_Other"), QStringLiteral("Autre"), lines);
        lines.clear();
    }
    // LCA reference data of the loaded database for the project's version
    if (ctx.Database) {
        if (const TOMatdb_lca *lca = layer.GetLCAInfo(*ctx.Database)) {
            QString code;
            // The code for the project's data version decides whether the section appears at all.
            // The values themselves come from the context's callback, not from this record.
            GetLCACodeForDataVersion(lca->LCACodes(), ctx.DataVersion, false, code);
            if (!code.isEmpty()) {
                // The callback may be unset, so it is tested on every call. An empty text makes
                // the lines of rows 1 and 2 disappear.
                auto calc = [&ctx](int row) {
                    return ctx.CalcValueText ? ctx.CalcValueText(row) : QString();
                };
                // Replaces the closing bracket of the unit, so the default text must keep its own
                // "]": "[MJ]" becomes "[MJ/unité]".
                const QString unitWord =
                    AppTexts().Translate(QStringLiteral("unit"), QStringLiteral("/unité]"));
                lines += HtmlProperty(QStringLiteral("BTK_KBOB_eq"), QString(), calc(1));
                lines += HtmlProperty(QStringLiteral("BTK_unit"), QString(), calc(2));
                // Rows 1 and 2 are taken by the two lines above, so the indicator at position k
                // reads row 2 + k; position 3 reads row 5. The unit is always appended, so these
                // values are never empty and HtmlProperty keeps each line.
                for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
                    lines += HtmlProperty(IndicatorName(k), QStringLiteral("."),
                                          calc(2 + k) + QLatin1Char(' ') +
                                              QString(IndicatorUnit(k)).replace(QLatin1Char(']'), unitWord));
                html += HtmlSection(QStringLiteral("BTK_LCIA"), QStringLiteral("LCIA"), lines);
                lines.clear();
            }
        }
    }
    if (const TOMatdb_lcia *lcia = layer.GetLCIAInfo()) {
        // Manufacturer values are looked up by the indicator's short name, and their unit is per
        // kg: "[MJ]" becomes "[MJ/kg]". They do not pass through HtmlFloatProperty, so a value of
        // 0 is printed here.
        for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
            const QString name = IndicatorName(k);
            lines +=
                HtmlProperty(name, QStringLiteral("."),
                             FloatToStrLocale(lcia->GetManufacturerData(name)) + QLatin1Char(' ') +
                                 QString(IndicatorUnit(k)).replace(QLatin1Char(']'), QStringLiteral("/kg]")));
        }
        html += HtmlSection(QStringLiteral("BTK_LCIA_Prod"), QStringLiteral("LCIA: Producteur"), lines);
        lines.clear();
    }
    if (const TOMatdb_emission *e = layer.GetEmissionInfo(country)) {
        lines += HtmlFloatProperty(QStringLiteral("BTK_TVOC"),
                                   QStringLiteral("TVOC (quantité après 4 semaines) [mg/m2h]"), e->TVOC);
        lines += HtmlFloatProperty(QStringLiteral("BTK_Formaldehide"),
                                   QStringLiteral("Formaldehide (quantité après 4 semaines) [mg/m2h]"),
                                   e->Formaldehide);
        lines +=
            HtmlFloatProperty(QStringLiteral("BTK_Ammonia"),
                              QStringLiteral("Ammonia (quantité après 4 semaines) [mg/m2h]"), e->Ammonia);
        lines += HtmlFloatProperty(QStringLiteral("BTK_Carginogenic"),
                                   QStringLiteral("Carginogenic (quantité après 4 semaines) [mg/m2h]"),
                                   e->Carginogenic);
        html += HtmlSection(QStringLiteral("BTK_Emission"), QStringLiteral("Emission"), lines);
        lines.clear();
    }
    return html;
}

} // namespace

// The order of the replacements matters. CR LF is reduced to one LF first, or it would give two
// breaks. The ampersand comes before the angle brackets, or their entities would be escaped again,
// and the break tag comes last so that its own brackets survive.
QString HtmlEscape(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    return s;
}

// Meant for text between quotes in a tag, so both kinds of quote are replaced and line breaks stay
// as they are. The ampersand must again go first, because every other replacement introduces one.
QString HtmlAttributeEscape(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return s;
}

// Returns true only when there is something to show. The output is cleared first, so html is empty
// whenever the result is false, whether the material or a parent is missing or no part had
// content.
bool BuildDetailsHtml(const TMaterial *mat, const TDetailsContext &ctx, QString &html)
{
    html.clear();
    if (!mat || !mat->ParentMaterial() || !mat->ParentMatLayer())
        return false;
    const TSimpleMaterialDB &entry = *mat->ParentMaterial();
    bool any = false;
    QString body;
    // Only the explanation in the context's language is used, and a record with empty text does
    // not count as content.
    if (const TOMatdb_explanation *ex = entry.GetExplanationInfo(ctx.Language)) {
        if (!ex->text.isEmpty()) {
            body += HtmlEscape(ex->text) + QStringLiteral("<br><br>\n");
            any = true;
        }
    }
    body += LinksHtml(entry, ctx.Language, any);
    const QString sections = SectionsHtml(*mat, ctx);
    if (!sections.isEmpty()) {
        body += sections;
        any = true;
    }
    // In developer mode the ids count as content, so a page is built even for a material with no
    // other details.
    if (ctx.DevVersion) {
        body += QStringLiteral("<p><b>Material-Id:</b> ") + HtmlEscape(entry.id) +
                QStringLiteral("<br><b>Layer-Id:</b> ") + HtmlEscape(mat->ParentMatLayer()->id) +
                QStringLiteral("</p>\n");
        any = true;
    }
    if (!any)
        return false;
    QString head = HtmlHead;
    // The title goes into a copy of the head before the body is added, so the same placeholder in
    // a material's own text stays untouched. The 7 is the length of "%title%", and the head must
    // contain it, since the position found is used directly.
    const qsizetype at = head.indexOf(QLatin1String("%title%"), 0, Qt::CaseInsensitive);
    head.replace(at, 7, HtmlEscape(mat->TranslatedName()));
    html = head + body + HtmlFoot;
    return true;
}

// Returns an empty QUrl for a blank, invalid or refused address, so callers have to test the
// result before opening it.
QUrl DetailsLinkTarget(const QString &href)
{
    QString address = href.trimmed();
    if (address.isEmpty())
        return QUrl();
    // An address without "://" is taken as a web address and gets the http prefix. The mailto form
    // has no slashes, so it needs its own exception.
    if (!address.contains(QLatin1String("://")) &&
        !address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = QStringLiteral("http://") + address;
    const QUrl url(address);
    // Only http, https and mailto pass. An address that names another scheme, such as file,
    // contains "://", gets no prefix and is refused here.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return QUrl();
    // The completed text is handed on rather than the parsed url, which served only for the
    // checks.
    return ShellOpenTarget(address);
}
