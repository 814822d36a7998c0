/*
 * Fills hygrothermal calculation options with defaults and turns them into text: short labels, an
 * HTML summary and a key of the monthly climate. Monthly values come from the PirdClimate service,
 * which takes the station in Options.meteo together with the options, so the summary and the key
 * first check that a station and climate data exist. The label functions overwrite their Text
 * argument and return plain text; escaping happens when LabelValue or Esc puts that text into
 * HTML. The HTML is nested from the inside out, each finished element becoming the content of the
 * next.
 */
#include "materials/CalcOptions.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "materials/PirdClimate.h"
#include "materials/UValue.h"

#include <QLocale>

namespace
{

const QString CRLF = QStringLiteral("\r\n");

// Idents used as given.
QString TrNM(const QString &Ident, const QString &Default)
{
    return AppTexts().TranslateNM(Ident, Default);
}

// Manual idents.
QString TrManual(const QString &Ident, const QString &Default)
{
    return AppTexts().Translate(Ident, Default);
}

// Applied once, where plain text enters the markup. Escaping a finished element again would show
// its tags as text.
QString Esc(const QString &Text)
{
    return Text.toHtmlEscaped();
}

// Returns the element as a value so that calls can be nested. Content goes in as markup, so plain
// text must pass through Esc first. With SkipIfEmpty an empty Content gives an empty string
// instead of an empty tag pair.
QString Elem(const QString &Tag, const QString &Content, const QString &Class = QString(),
             bool SkipIfEmpty = false)
{
    QString html;
    HtmlElement(Tag, Content, Class, html, SkipIfEmpty);
    return html;
}

// Label and value of one line of the summary, both escaped.
QString LabelValue(const QString &Label, const QString &Value)
{
    return Elem(QStringLiteral("h4"), Esc(Label)) + Elem(QStringLiteral("p"), Esc(Value));
}

// Builds one table of twelve rows, interior or exterior, from the values the climate service gives
// for these options. Options.meteo is passed on unchecked: the caller must have made sure of a
// station, as CalcOptionsToHtml does with hasStation. Id is written into the attribute unescaped,
// so it must be a plain identifier.
QString MonthTable(const TPirdCalcOptions &Options, const QString &Id, bool Interior)
{
    const IPirdClimate &climate = PirdClimate();
    QString t = QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" id=\"") + Id +
                QStringLiteral("\">") + CRLF;
    t += QStringLiteral("<tr>");
    for (const QString &h : {TrNM(QStringLiteral("fldMonth"), QStringLiteral("Mois")),
                             TrNM(QStringLiteral("fldTemp"), QStringLiteral("Température [°C]")),
                             TrNM(QStringLiteral("fldHRel"), QStringLiteral("Humidité relative [%]"))})
        t += QStringLiteral("<th>") + Esc(h) + QStringLiteral("</th>");
    t += QStringLiteral("</tr>") + CRLF;
    // Months count from 1 to 12, both for the climate calls and for the idents Month1 to Month12.
    for (int m = 1; m <= 12; ++m) {
        const double temp = Interior ? climate.GetPirdTi(Options.meteo, Options, m)
                                     : climate.GetPirdTe(Options.meteo, Options, m, false);
        const double hr = Interior ? climate.GetPirdHri(Options.meteo, Options, m)
                                   : climate.GetPirdHre(Options.meteo, Options, m);
        t += QStringLiteral("<tr>");
        // Relative humidity is held as a fraction and shown in percent: 0.5 is formatted as 50.
        // The temperature is already in °C.
        for (const QString &v :
             {TrManual(QStringLiteral("Month") + QString::number(m), QString()),
              FormatFloatG(2, QStringLiteral("0"), temp), FormatFloatG(2, QStringLiteral("0"), hr * 100)})
            t += QStringLiteral("<td>") + Esc(v) + QStringLiteral("</td>");
        t += QStringLiteral("</tr>") + CRLF;
    }
    t += QStringLiteral("</table>");
    return t;
}

// The general float text (15 significant digits) with the user's decimal
// separator.
QString UserFloatText(double Value)
{
    // The invariant text has a point as its decimal separator, which is swapped for that of the
    // default QLocale: 1.5 becomes "1,5" where the comma is used. The text therefore depends on
    // the locale as well as on the value.
    QString s = FloatToStrInv(Value);
    return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace

// Resets the options in three steps whose order matters: fixed defaults first, then the climate of
// the default station, then the custom monthly values, which copy what the station step left. The
// custom values are filled although the default modes are not custom, so a later switch to monthly
// values starts from usable numbers.
void DefaultCalcOptions(TPirdCalcOptions &Options)
{
    Options.options = TPirdcalcOptOpts();
    Options.NormForCalc = TPirdNorm::pirdnorm_ISO;
    Options.NormVersion = TPirdNormVersion::unVer2014;
    Options.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    Options.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    const IPirdClimate &climate = PirdClimate();
    Options.meteo = climate.GetDefaultMeteo();
    Options.DefaultAltitude = true;
    Options.CorrectMeteoWithAlt = true;
    Options.EnableCondensationCalc = true;
    Options.TeType = TPirdTempType::pirdTT_varDelta;
    Options.TiType = TPirdTempType::pirdTT_Constant;
    Options.TiConst = 20;
    Options.TiVarDelta = 10;
    Options.TeConst = 0;
    Options.TeVarDelta = 0;
    Options.DepthEnv = 0;
    // Humidities are fractions from 0 to 1, so 0.7 stands for 70 %.
    Options.HriConst = 0.7;
    Options.HreConst = 0.5;
    Options.HreType = TPirdHrType::pirdHT_Ext;
    Options.HriType = TPirdHrType::pirdHT_Ext;
    // FillPirdOptions receives the record with the defaults above already in place. The default
    // station may be null, and the climate fields then have to be cleared by hand, because the
    // record passed in may have been used before.
    if (Options.meteo) {
        climate.FillPirdOptions(Options.meteo, Options);
    } else {
        // No station at all: the record holds no station climate rather
        // than what an earlier station left in it.
        Options.TeMin = 0;
        Options.HReMin = 0;
        Options.TeAvr = 0;
        Options.StationAltitude = 0;
        Options.Humref.clear();
        Options.TeMetoMth.fill(0);
        Options.HreMth.fill(0);
    }
    // Thirteen slots, so that month m sits at index m; slot 0 is filled as well. This loop must
    // stay after the station step: run earlier, it would copy the monthly temperatures of the
    // record's former station into TeCustMth. Without a station those copies are 0.
    for (size_t i = 0; i <= 12; ++i) {
        Options.TeCustMth[i] = Options.TeMetoMth[i];
        Options.TiCustMth[i] = 20;
        Options.HreCust[i] = 0.5;
        Options.HriCust[i] = 0.7;
    }
}

// Depth counts only for the situation against earth and is ignored otherwise. A negative depth
// leaves the depth out, while 0 is still written. Situations other than exterior and earth share
// one general text.
void AgainstToText(TPirdAgainst Situation, QString &Text, double Depth)
{
    switch (Situation) {
    case TPirdAgainst::pag_ext:
        Text = TrNM(QStringLiteral("against_0_Enveloppe"), QStringLiteral("contre extérieur"));
        break;
    case TPirdAgainst::pag_Earth:
        Text = TrNM(QStringLiteral("against_1_Enveloppe"), QStringLiteral("contre terre"));
        if (Depth >= 0)
            Text += QStringLiteral(", ") + TrNM(QStringLiteral("DepthEnv"), QStringLiteral("Profondeur")) +
                    QStringLiteral(": ") + RoundDigitsToStr(Depth, 2) + QStringLiteral(" [m]");
        break;
    default:
        Text = TrNM(QStringLiteral("against_others"), QStringLiteral("autres situations"));
        break;
    }
}

void EnvTypeToText(TParentEnveloppeType EnvType, QString &Text)
{
    switch (EnvType) {
    case TParentEnveloppeType::evtp_roof:
        Text = TrManual(QStringLiteral("envroof"), QStringLiteral("Plafond"));
        break;
    case TParentEnveloppeType::evtp_floor:
        Text = TrManual(QStringLiteral("EnvFloor"), QStringLiteral("Plancher"));
        break;
    // Every type other than roof and floor reads as a wall, the same fallback as in
    // EnvTypeToDesignUsage; keep the two in step.
    default:
        Text = TrManual(QStringLiteral("EnvWall"), QStringLiteral("Façade"));
        break;
    }
}

// Offset is used only by the mode that follows the climate and Constant only by the constant mode,
// so a caller can pass both fields without looking at TempType. DefaultText is returned for the
// modes that have no text here.
void TempModeText(TPirdTempType TempType, const QString &DefaultText, QString &Text, double Offset,
                  double Constant)
{
    const QString placeholder = QStringLiteral("%t%");
    switch (TempType) {
    case TPirdTempType::pirdTT_Constant:
        Text = TrNM(QStringLiteral("ConstantTemp"), QStringLiteral("Température constante de %t%"));
        // The value goes in after translation, so a translator can place %t% anywhere in the
        // sentence, in either case. With the French default and a constant of 20, the text reads
        // "Température constante de 20 °C". A translation without the placeholder simply shows no
        // value.
        Text.replace(placeholder, FormatFloatG(2, QStringLiteral("0"), Constant) + QStringLiteral(" °C"),
                     Qt::CaseInsensitive);
        break;
    case TPirdTempType::pirdTT_varDelta:
        Text = TrNM(QStringLiteral("VarFromMeteoDelta"),
                    QStringLiteral("Variable avec le climat avec une différence de %t%"));
        Text.replace(placeholder, FormatFloatG(2, QStringLiteral("0"), Offset) + QStringLiteral(" °C"),
                     Qt::CaseInsensitive);
        break;
    case TPirdTempType::pirdTT_varCustom:
        Text = TrNM(QStringLiteral("VarUsingCustomValues"), QStringLiteral("Variable mensuellement"));
        break;
    default:
        Text = DefaultText;
        break;
    }
}

// Constant is a fraction and is multiplied by 100 for display, so 0.7 is formatted as 70 and
// followed by " %". As in TempModeText, the modes without a text of their own give DefaultText.
void HumModeText(TPirdHrType HrType, const QString &DefaultText, QString &Text, double Constant)
{
    switch (HrType) {
    case TPirdHrType::pirdHT_Ext:
        Text = TrNM(QStringLiteral("VarFromMeteo"), QStringLiteral("Variable avec le climat"));
        // Drops every colon in the translated text, since the result is used as a value beside a
        // label and not as a label itself.
        Text.remove(QLatin1Char(':'));
        break;
    case TPirdHrType::pirdHT_Constant:
        Text = TrNM(QStringLiteral("ConstantHumR"), QStringLiteral("Humidité relative constante de %hr%"));
        Text.replace(QStringLiteral("%hr%"),
                     FormatFloatG(2, QStringLiteral("0"), Constant * 100) + QStringLiteral(" %"),
                     Qt::CaseInsensitive);
        break;
    case TPirdHrType::pirdHT_varCustom:
        Text = TrNM(QStringLiteral("VarUsingCustomValues"), QStringLiteral("Variable mensuellement"));
        Text.remove(QLatin1Char(':'));
        break;
    default:
        Text = DefaultText;
        break;
    }
}

// One-line form of the norm, envelope type and situation. With the French default texts, an ISO
// wall against the exterior gives "norme: EN ISO 6946, Façade contre extérieur". The choice is
// two-way: any norm other than pirdnorm_ISO is written as SIA 180.
QString CalcOptionsNormText(const TPirdCalcOptions &Options)
{
    QString env;
    QString against;
    EnvTypeToText(Options.OwnerEnvType, env);
    AgainstToText(Options.OwnerEnvAgainst, against, Options.DepthEnv);
    return TrNM(QStringLiteral("fld_Norme"), QStringLiteral("norme")) + QStringLiteral(": ") +
           (Options.NormForCalc == TPirdNorm::pirdnorm_ISO ? QStringLiteral("EN ISO 6946")
                                                           : QStringLiteral("SIA 180")) +
           QStringLiteral(", ") + env + QStringLiteral(" ") + against;
}

// Replaces Html rather than appending to it; callers that collect several elements add the results
// themselves, as Elem lets them do. An empty Tag means div. Tag "p" with content "x" gives
// <p>x</p> and a line break. Neither Content nor Class is escaped here.
void HtmlElement(const QString &Tag, const QString &Content, const QString &Class, QString &Html,
                 bool SkipIfEmpty)
{
    if (SkipIfEmpty && Content.isEmpty()) {
        Html.clear();
        return;
    }
    const QString tag = Tag.isEmpty() ? QStringLiteral("div") : Tag;
    // Html is overwritten before Class and Content are read, so neither may be the same string
    // object as Html.
    Html = QLatin1Char('<') + tag;
    if (!Class.isEmpty())
        Html += QStringLiteral(" class=\"") + Class + QLatin1Char('"');
    Html += QLatin1Char('>') + Content + QStringLiteral("</") + tag + QLatin1Char('>') + CRLF;
}

// The rules depend on the markup made in CalcOptionsToHtml: h4 floats left at a fixed width so
// that each label stands beside its p value, and the class raw, at 48% width, sets the interior
// and exterior blocks side by side. A tag or class changed there must be changed here too.
QString CalcOptionsHtmlStyle()
{
    static const char *const rules[] = {
        "body { font-family: Verdana, Geneva, sans-serif; padding: 10px; margin: 0px; }",
        "h1 { font-size: 16px; font-weight: bold; letter-spacing: 1px; margin: 0px; padding: 0px;\r\n"
        "  margin-top: 0px; margin-right: 0px; margin-bottom: 5px; margin-left: 0px; }",
        "h2 { font-size: 14px; font-weight: bold; margin: 0px; padding: 0px;\r\n"
        "  margin-top: 2px; margin-right: 0px; margin-bottom: 5px; margin-left: 0px; }",
        "h3 { font-size: 13px; font-weight: bold; margin: 0px; padding: 0px;\r\n"
        "  margin-top: 2px; margin-right: 0px; margin-bottom: 2px; margin-left: 0px; }",
        "h4 { font-size: 11px; font-weight: bold; padding: 0px;\r\n"
        "  margin-top: 2px; margin-right: 0px; margin-bottom: 2px; margin-left: 0px;\r\n"
        "  display: block; float: left; width: 160px; color: #666; }",
        "p { font-size: 11px; font-weight: normal; padding: 0px;\r\n"
        "  margin-top: 2px; margin-right: 0px; margin-bottom: 2px; margin-left: 0px; color: #666; }",
        "table { font-size: 12px; font-weight: normal; border: 1px solid #999; padding: 0px;\r\n"
        "  margin-top: 5px; margin-right: 0px; margin-bottom: 5px; margin-left: 0px; }",
        "table tr { margin: 0px; padding: 0px; }",
        "table tr:hover { background-color: #ddd; }",
        "table tr th { font-size: 11px; font-weight: bold; text-align: left; margin: 0px; padding: 3px;\r\n"
        "  border-bottom-width: 1px; border-bottom-style: solid; border-bottom-color: #666; "
        "background-color: #CCC; }",
        "table tr td { font-size: 10px; font-weight: normal; margin: 0px;\r\n"
        "  padding-top: 1px; padding-right: 3px; padding-bottom: 1px; padding-left: 3px;\r\n"
        "  border-bottom-width: 1px; border-bottom-style: solid; border-bottom-color: #CCC;\r\n"
        "  text-align: center; width: 150px; color: #666; }",
        "table tr td.header { text-align: left; font-weight: bold; width: 100px; }",
        ".raw { float: left; width: 48%; }",
    };
    QString s = QStringLiteral("<style type=\"text/css\"><!--") + CRLF;
    for (const char *r : rules)
        s += QString::fromUtf8(r) + CRLF;
    s += QStringLiteral("--></style>");
    return s;
}

// Writes the style block and the summary as a fragment, without html or body tags. Purpose matters
// only when ShowResistances is true, as it serves the surface resistances alone. Title and
// SubTitle are plain text, escaped here, and leave no element behind when empty.
void CalcOptionsToHtml(const QString &Title, const QString &SubTitle, const TPirdCalcOptions &Options,
                       QString &Html, bool ShowResistances, int Purpose)
{
    const QString div = QStringLiteral("div");
    const IPirdClimate &climate = PirdClimate();

    // Starts Html afresh, so the former content is lost and Title and SubTitle must not be the
    // same string object as Html.
    Html = CalcOptionsHtmlStyle();
    Html += Elem(QStringLiteral("h1"), Esc(Title), QString(), true);
    Html += Elem(div, Esc(SubTitle), QString(), true);

    QString norm;
    switch (Options.NormForCalc) {
    case TPirdNorm::pirdnorm_ISO:
        norm = QStringLiteral("EN ISO (6946,13788)");
        break;
    case TPirdNorm::pirdnorm_SIA:
        norm = QStringLiteral("SIA 180");
        break;
    default:
        norm = QStringLiteral("?");
        break;
    }
    Html += Elem(div, LabelValue(TrNM(QStringLiteral("PirdNorm"), QStringLiteral("Calculs selon")), norm));

    // The flags in Options.options can hide the envelope type and the situation independently of
    // each other; the calculation values are not touched.
    if (!Options.options.contains(TPirdcalcOptOpt::pirdOOpt_hideEnvType)) {
        QString env;
        EnvTypeToText(Options.OwnerEnvType, env);
        Html +=
            Elem(div, LabelValue(TrNM(QStringLiteral("EnvType"), QStringLiteral("Type d'enveloppe")), env));
    }
    if (!Options.options.contains(TPirdcalcOptOpt::pirdOOpt_hideEnvAgainst)) {
        QString against;
        AgainstToText(Options.OwnerEnvAgainst, against, Options.DepthEnv);
        Html += Elem(div,
                     LabelValue(TrNM(QStringLiteral("PirdAgainst"), QStringLiteral("Situation de l'élement")),
                                against));
    }
    if (ShowResistances)
        Html += Elem(div, QStringLiteral("<br>") + CRLF);

    // H collects the humidity section and S the station lines within it. H joins Html only at the
    // end, as the content of a single div.
    QString H = Elem(QStringLiteral("h2"), Esc(TrNM(QStringLiteral("HumidityCalcOptions"),
                                                    QStringLiteral("Options pour le calcul de l'humidité"))));

    // Both conditions are needed before the station is handed to the climate service. The same
    // flag later guards the monthly tables.
    const bool hasStation = Options.meteo != nullptr && climate.HasClimateData();
    QString station = QStringLiteral("?");
    if (hasStation)
        station = climate.DisplayNameWithCountry(Options.meteo) + QStringLiteral(", ") +
                  climate.HumReferenceText(Options.meteo);
    QString S = LabelValue(TrNM(QStringLiteral("MeteoStation"), QStringLiteral("Station metéo:")), station);
    const QString bldAltitude =
        FormatFloatG(3, QStringLiteral("0"), Options.BldAltitude) + QStringLiteral(" m");
    // The altitude lines depend on the norm. SIA shows the station's altitude, adds the building's
    // only when it is not the default one, and mentions the correction only when both altitudes
    // are shown. Otherwise the building's altitude appears just for the RT2005 humidity reference,
    // whatever DefaultAltitude says. Each div holding only a line break separates one label and
    // value pair from the next.
    if (Options.NormForCalc == TPirdNorm::pirdnorm_SIA) {
        S += Elem(div, CRLF) +
             LabelValue(TrNM(QStringLiteral("CliAltitude"), QStringLiteral("Altitude")),
                        FormatFloatG(3, QStringLiteral("0"), Options.StationAltitude) + QStringLiteral(" m"));
        if (!Options.DefaultAltitude) {
            S += Elem(div, CRLF) +
                 LabelValue(TrNM(QStringLiteral("Altitude"), QStringLiteral(" Altitude de l'ouvrage")),
                            bldAltitude);
            if (Options.CorrectMeteoWithAlt)
                S += Elem(div, CRLF) +
                     Elem(QStringLiteral("p"),
                          Esc(TrNM(
                              QStringLiteral("ChangeMeteoFromAltitude"),
                              QStringLiteral("Corriger les données climatiques en fonction de la différence "
                                             "d'altitude entre la station et l'ouvrage"))));
        }
    } else if (Options.Humref.compare(QStringLiteral("RT2005"), Qt::CaseInsensitive) == 0) {
        S += Elem(div, CRLF) +
             LabelValue(TrNM(QStringLiteral("Altitude"), QStringLiteral(" Altitude de l'ouvrage")),
                        bldAltitude);
    }
    S += QStringLiteral("<br>") + CRLF;

    // S enters H inside this block, so without a station the section consists of its heading
    // alone.
    if (hasStation) {
        double Rsi = 0;
        double Rse = 0;
        // The resistances are computed under the same condition that shows them below; the zeros
        // are never displayed in their place.
        if (ShowResistances)
            GetCalcOptionsSurfaceResistances(Options, Purpose, Rsi, Rse);
        H += Elem(div, S);

        const QString temperature = TrNM(QStringLiteral("typeTemperature"), QStringLiteral("Température"));
        const QString humidity = TrNM(QStringLiteral("typeHumidity"), QStringLiteral("Humidité relative"));
        QString tempText;
        QString humText;

        // tempText and humText are used for the interior and again for the exterior. This works
        // because every branch of the two text functions assigns its output, so nothing of the
        // interior can remain.
        TempModeText(Options.TiType, QStringLiteral("?"), tempText, Options.TiVarDelta, Options.TiConst);
        HumModeText(Options.HriType, QStringLiteral("?"), humText, Options.HriConst);
        QString inner = LabelValue(temperature, tempText) + LabelValue(humidity, humText);
        if (ShowResistances)
            inner += LabelValue(TrNM(QStringLiteral("Rsi"), QStringLiteral("Rsi")), FloatToStrInv(Rsi));
        QString part =
            Elem(QStringLiteral("h3"), Esc(TrNM(QStringLiteral("Interior"), QStringLiteral("Interieur")))) +
            Elem(div, inner) + MonthTable(Options, QStringLiteral("tableint"), true) + CRLF;
        H += Elem(div, part, QStringLiteral("raw"));

        // Same layout as the interior block, with the exterior fields. The table needs its own id,
        // as both tables end up in one document.
        TempModeText(Options.TeType, QStringLiteral("?"), tempText, Options.TeVarDelta, Options.TeConst);
        HumModeText(Options.HreType, QStringLiteral("?"), humText, Options.HreConst);
        inner = LabelValue(temperature, tempText) + LabelValue(humidity, humText);
        if (ShowResistances)
            inner += LabelValue(TrNM(QStringLiteral("Rse"), QStringLiteral("Rse")), FloatToStrInv(Rse));
        part =
            Elem(QStringLiteral("h3"), Esc(TrNM(QStringLiteral("Exterior2"), QStringLiteral("Extérieur")))) +
            Elem(div, inner) + MonthTable(Options, QStringLiteral("tableext"), false) + CRLF;
        H += Elem(div, part, QStringLiteral("raw"));
    }
    Html += Elem(div, H);
}

// Joins what identifies the monthly climate: norm, situation and envelope type as ordinals, then
// for each month exterior temperature, interior temperature, exterior humidity and interior
// humidity. A month reads like "|-1,5;20;0,8;0,5" with a decimal comma, humidities staying
// fractions. Options that differ elsewhere but agree in all these values give the same key.
// Reordering the fields or the enumerators changes the keys.
QString CalcOptionsClimateKey(const TPirdCalcOptions &Options)
{
    const IPirdClimate &climate = PirdClimate();
    // Without a station or climate data the key is empty, so all such options share it; an empty
    // key says nothing about whether two records agree.
    if (!Options.meteo || !climate.HasClimateData())
        return QString();
    QString key = QString::number(int(Options.NormForCalc)) + QLatin1Char('|') +
                  QString::number(int(Options.OwnerEnvAgainst)) + QLatin1Char('|') +
                  QString::number(int(Options.OwnerEnvType));
    for (int m = 1; m <= 12; ++m) {
        key += QLatin1Char('|') + UserFloatText(climate.GetPirdTe(Options.meteo, Options, m, false)) +
               QLatin1Char(';') + UserFloatText(climate.GetPirdTi(Options.meteo, Options, m)) +
               QLatin1Char(';') + UserFloatText(climate.GetPirdHre(Options.meteo, Options, m)) +
               QLatin1Char(';') + UserFloatText(climate.GetPirdHri(Options.meteo, Options, m));
    }
    return key;
}

// Maps the envelope type to the design usage of the materials database. Anything that is neither
// roof nor floor counts as a wall, so a new envelope type falls there until it gets its own case.
TMaterialsDBConsDesignUsage EnvTypeToDesignUsage(TParentEnveloppeType EnvType)
{
    switch (EnvType) {
    case TParentEnveloppeType::evtp_roof:
        return TMaterialsDBConsDesignUsage::consDesignForRoof;
    case TParentEnveloppeType::evtp_floor:
        return TMaterialsDBConsDesignUsage::consDesignForFloor;
    default:
        return TMaterialsDBConsDesignUsage::consDesignForWall;
    }
}
