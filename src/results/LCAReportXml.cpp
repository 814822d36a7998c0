/*
 * Turns a calculated building into the XML text that the report definitions read.
 * LCABuildingToReportXML makes one writer and runs Write(), which first fills a shared TState
 * (indicator names, listed elements, model ids, divisor and limit factor) and then lets each
 * section method append its part to one root element. The order matters: the element rows note the
 * ids of the models they name, and the models section reads those notes afterwards. A quick
 * calculation swaps the described technical items and preparatory works for estimates, and a
 * report that is not full keeps to the first indicator for its impacts. Impact figures pass
 * through FigureText, so the unit and number format chosen by the caller are applied in one place.
 */
#include "results/LCAReportXml.h"

#include "results/ReportModels.h"
#include "results/ReportXmlFormats.h"

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAQuick.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/LCAZones.h"
#include "meImpacts/Luxembourg.h"
#include "meImpacts/dmLCA.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

using namespace ReportXml;

namespace
{

// A technical item of this entry is not listed: what it brings goes to the
// next item listed from its category.
const TGUID kCarriedEquipment = TGUID(QStringLiteral("{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}"));

XmlElement *AddText(XmlElement &parent, const QString &name, const QString &text)
{
    XmlElement *e = parent.addChild(name);
    e->setValue(text);
    return e;
}

QString Num(qint64 value)
{
    return QString::number(value);
}

// A catalogue product has no layers: the work brings it whole. An element
// not computed has none either, and is listed to say so.
bool InRenovationZoneWithoutWork(const TLCAElement &element, bool renovation)
{
    // In a new building the first test fails, so nothing is held back. In a renovation, an
    // ordinary element of a renovation zone with no renovated layer is held back. WriteElements
    // and WriteModels both ask this question, so that rows and models follow the same rule.
    return renovation && element.input.isRenoZone && element.input.typ != TLCAElementType::LCABTK &&
           !element.input.noImpactData && !ElementHasRenovatedLayer(element);
}

} // namespace

// Working data of one document. Write() fills it before the first section runs; the sections then
// read it, and only rowModelIds grows while they write.
struct TLCAReportXmlWriter::TState {
    std::array<QString, IndPosCount> ind; // the abbreviations at positions 1..4
    bool quick = false;                   // quick estimates replace the described internal elements
    bool renovation = false;              // not a new building
    // When true, the norm accepts manufacturer data and the warnings about such data are switched
    // off for the building, the equipment and the layers.
    bool noManufWarning = false;          // norm flag 14
    // The reference area under the norm in use. It feeds the divisor and the limit factor, and
    // also the quick areas, the powers per m² and the energy per m².
    double refArea = 0;
    // What ImpactText divides a whole-building impact by. ReportDivisor keeps it at 1 or more.
    double divisor = 1;
    // What a stored limit is multiplied by, so that it can be compared with impacts divided by the
    // divisor above.
    double limitFactor = 1;
    // An element's position in this list is its key in ids, so the list must not be reordered or
    // filtered once the models are built.
    TReportElementList list;
    TTabModelIDs ids;
    // One set for each family, at the same index as the family has in ReportModelFamilies.
    std::array<TReportModels, ReportModelFamilyCount> models;
    QSet<QString> rowModelIds; // model ids named by the rows written

    // Turns a position counted from IndPosFirst into an array index counted from 0. There is no
    // range check, so the position must lie between IndPosFirst and IndPosLast.
    const QString &Ind(TIndPos pos) const { return ind[std::size_t(pos - IndPosFirst)]; }
};

QString LCABuildingToReportXML(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                               TIndPos indicator1, int lang, bool full, int unitType,
                               const TLCAReportXmlContext &context)
{
    (void)indicator1; // the document is the same whatever the report shows first
    TLCAReportXmlWriter writer(building, norm, options, lang, full, unitType, context);
    return writer.Write();
}

// Only keeps the inputs and makes an empty state. The divisor, names and lists hold nothing useful
// until Write() has set them, so no section can be written on its own.
TLCAReportXmlWriter::TLCAReportXmlWriter(const TLCABuilding &building, TLCANorm norm,
                                         const TLCACalcOptions &options, int lang, bool full, int unitType,
                                         const TLCAReportXmlContext &context)
    : FBuilding(building), FNorm(norm), FOptions(options), FLang(lang), FFull(full), FUnitType(unitType),
      FContext(context), FState(std::make_unique<TState>())
{
}

// Defined here and not in the header because the unique_ptr can only delete TState where the
// struct is complete.
TLCAReportXmlWriter::~TLCAReportXmlWriter() = default;

// Chooses the unit of the impacts: 0 is per m² and year, 1 per year, 2 per m², and other values
// leave the whole total. With a lifespan of 60 years and 200 m², the divisors are 12000, 60, 200
// and 1.
double TLCAReportXmlWriter::ReportDivisor(int unitType, int lifeSpan, double refArea)
{
    double divisor = 1;
    switch (unitType) {
    case 0:
        divisor = lifeSpan * refArea;
        break;
    case 1:
        divisor = lifeSpan;
        break;
    case 2:
        divisor = refArea;
        break;
    default:
        break;
    }
    // A building with no area or no lifespan would otherwise cause a division by zero. The floor
    // applies to the product: 60 years and 0.01 m² give 0.6, which becomes 1.
    return std::max(divisor, 1.0);
}

// Limits are stored per m² and year, so they are scaled up where impacts are scaled down. For 60
// years and 200 m², a stored limit of 10 becomes 10 for unit 0, 2000 per year for unit 1, 600 per
// m² for unit 2 and 120000 otherwise. A change to the unit types must be made here and in
// ReportDivisor together.
double TLCAReportXmlWriter::LimitFactor(int unitType, int lifeSpan, double refArea)
{
    switch (unitType) {
    case 0:
        return 1;
    case 1:
        return refArea;
    case 2:
        return lifeSpan;
    default:
        return lifeSpan * refArea;
    }
}

// Prepares the state, then writes the sections in document order. The state has to be complete
// first, because the sections take names, ids and divisors from it without checking that they are
// set.
QString TLCAReportXmlWriter::Write()
{
    TdmLCA &lca = RequireLCAData();
    TState &s = *FState;
    // The lookups of indicator names and of translated texts take no language argument, so the
    // language is set before the first of them runs.
    lca.SetDicoLang(FLang);
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        s.ind[std::size_t(p - IndPosFirst)] = lca.GetIndicatorName(p);

    // Under cnLux, either automatic option is enough to switch to the quick layout. The other
    // norms depend on the general quick option alone.
    s.quick = FNorm == TLCANorm::cnLux ? (FOptions.LuxOpts.autoIntWall || FOptions.LuxOpts.autoIntFloor)
                                       : FOptions.useQuickCalc;
    // The list comes first: the models are built from it, and the ids handed out refer to
    // positions in it.
    ListReportElements(FBuilding, s.list, FOptions);
    // The families built below add to this one map, so a row can look up its model by list
    // position without knowing which family it belongs to.
    s.ids.clear();
    for (int f = 0; f < ReportModelFamilyCount; ++f)
        BuildReportModels(s.list, s.ids, ReportModelFamilies[std::size_t(f)].types, true, false,
                          s.models[std::size_t(f)]);

    XmlDocument doc;
    XmlElement &root = *doc.resetRoot(QStringLiteral("LCAreport"));
    // The area is read before the divisor and the limit factor, which are both computed from it.
    s.refArea = GetReferenceArea(FBuilding, FNorm);
    s.renovation = FBuilding.input.workType != TLCAWorkType::wtNew;
    s.noManufWarning = LCANormFlags[FNorm][NormFlagManufDataAccepted];
    s.divisor = ReportDivisor(FUnitType, FBuilding.input.lifeSpan, s.refArea);
    s.limitFactor = LimitFactor(FUnitType, FBuilding.input.lifeSpan, s.refArea);

    try {
        // Nothing is put inside this element: the parameter sections below are added to the root
        // beside it.
        root.addChild(QStringLiteral("building"));
        WriteBuildingParams(root);
    } catch (const std::exception &) {
        // What was written stays; the rest of the document does not depend on it.
        ShowMessage(QStringLiteral("problem in bld parameters"));
    }
    // From here on the guard above no longer applies. An exception leaves Write() and no text is
    // returned, except for one raised in an element row, which WriteElements catches itself.
    WriteResults(root);
    WriteElements(root);
    // Exactly one of three layouts is written: the described equipment and preparatory works, the
    // general quick estimates, or the shorter estimates of cnLux.
    if (!s.quick) {
        XmlElement *technical = root.addChild(QStringLiteral("technical"));
        WriteEquipments(*technical, FBuilding.equipment);
        WritePrepWork(root);
    } else if (FNorm != TLCANorm::cnLux) {
        WriteQuickResults(root);
    } else {
        WriteLuxQuickResults(root);
    }
    // Must follow WriteElements, which fills rowModelIds. Written earlier, the section would find
    // the set empty and drop models that rows refer to.
    WriteModels(root);
    if (FFull)
        WriteEnergy(root);
    WriteTotals(root);
    return doc.saveToString();
}

// A handler given in the context replaces the standard error display, so a caller can collect the
// messages itself. Writing goes on once the message has been passed on.
void TLCAReportXmlWriter::ShowMessage(const QString &text) const
{
    if (FContext.showMessage)
        FContext.showMessage(text);
    else
        ShowUserError(text);
}

QString TLCAReportXmlWriter::Tr(const QString &ident, const QString &french) const
{
    return dmLCA->Translate(ident, french);
}

QString TLCAReportXmlWriter::TrNM(const QString &ident, const QString &french) const
{
    return dmLCA->TranslateNM(ident, french);
}

// Divides first and formats afterwards, so rounding is done on the figure in its final unit.
// Screen-style figures use the indicator's own format. Printed ones use a pattern with as many
// optional digits as the indicator has: 2 digits give "0.##". Both forms use a point as decimal
// sign, whatever the report language.
QString TLCAReportXmlWriter::FigureText(TIndPos pos, double value, double divisor) const
{
    // ReportDivisor never returns 0, but WriteModel passes the lifespan as it stands, and a
    // lifespan of 0 ends here as a dash.
    if (divisor == 0)
        return Dash();
    if (!FContext.printedFigures) {
        QString text;
        FormatIndicatorValueDot(pos, text, value / divisor);
        return text;
    }
    return FormatFloatPattern(QStringLiteral("0.") + QString(IndicatorDigits(pos), QLatin1Char('#')),
                              value / divisor, QLatin1Char('.'), QChar(0));
}

// For whole-building impacts only. Figures already brought to one m² of element, as in WriteModel,
// need a divisor of their own and call FigureText directly.
QString TLCAReportXmlWriter::ImpactText(const TLCAImpacts &impacts, TIndPos pos) const
{
    return FigureText(pos, impacts[pos], FState->divisor);
}

// Each attribute is named after the indicator's abbreviation, so the names in the document follow
// the calculation data and not a fixed list. With all false, only the first indicator is written.
void TLCAReportXmlWriter::SetImpactAttrs(XmlElement &e, const TLCAImpacts &impacts, bool all) const
{
    const TIndPos last = all ? IndPosLast : IndPosFirst;
    for (TIndPos p = IndPosFirst; p <= last; ++p)
        e.addAttribute(FState->Ind(p), ImpactText(impacts, p));
}

// ---------------------------------------------------------------------------
// meta, params, quickParams

void TLCAReportXmlWriter::WriteBuildingParams(XmlElement &root)
{
    // These run in turn under one guard in Write(): if one throws, the ones after it are skipped,
    // while the entries already added stay in the document.
    WriteMeta(root);
    WriteParams(root);
    if (FState->quick)
        WriteQuickParams(root);
}

void TLCAReportXmlWriter::WriteMeta(XmlElement &root)
{
    const TMeta &m = FBuilding.input.meta;
    XmlElement &meta = *root.addChild(QStringLiteral("meta"));
    AddText(meta, QStringLiteral("project"), m.project);
    AddText(meta, QStringLiteral("software"), m.softwareName + QLatin1Char(' ') + m.softwareVersion);
    AddText(meta, QStringLiteral("author"), m.author);
    AddText(meta, QStringLiteral("collab"), m.collab);
    // A clock from the context takes precedence over the common one, which lets a caller fix the
    // date. The date's form follows the context's locale, not the report language.
    const IClock &clock = FContext.clock ? *FContext.clock : Clock();
    AddText(meta, QStringLiteral("date"), FContext.locale.toString(clock.Now().date(), QLocale::ShortFormat));
}

// Describes how the building was calculated. Later sections do not read these entries back, which
// is why Write() can go on when this method fails partway.
void TLCAReportXmlWriter::WriteParams(XmlElement &root)
{
    const TState &s = *FState;
    const TLCABuildingInput &in = FBuilding.input;
    XmlElement &params = *root.addChild(QStringLiteral("params"));
    AddText(params, QStringLiteral("calcVersion"), LCACalcVersionNames[FOptions.calcVersion]);
    AddText(params, QStringLiteral("calcVersionYear"), LCACalcVersionTexts[FOptions.calcVersion]);
    AddText(params, QStringLiteral("dataVersion"), LCADataVersionNames[FOptions.dataVersion]);
    AddText(params, QStringLiteral("ct2032Version"), LCA2032VersionTexts[FOptions.ct2032version]);
    // Raised only when manufacturer data was used and the norm does not accept it: one condition
    // without the other gives no warning.
    AddText(params, QStringLiteral("hasManufDataWarning"),
            Flag(FBuilding.output.hasManufData && !s.noManufWarning));
    AddText(params, QStringLiteral("shuttering"), LCACoffrageTexts[FOptions.coffrage]);
    AddText(params, QStringLiteral("refFloorArea"), Rounded(1, s.refArea));

    QString norm;
    // The label names are written as they are in each language. A threshold with no case of its
    // own takes the translated word for "other", so the entry is never missing.
    switch (FOptions.threshold) {
    case TLCAThreshold::limMinergieEco:
        norm = QStringLiteral("Minergie ECO");
        break;
    case TLCAThreshold::limMinergiePEco:
        norm = QStringLiteral("Minergie-P ECO");
        break;
    case TLCAThreshold::limMinergieA:
        norm = QStringLiteral("Minergie-A");
        break;
    case TLCAThreshold::limMinergieAEco:
        norm = QStringLiteral("Minergie-A ECO");
        break;
    case TLCAThreshold::limSIA2040_2011:
        norm = QStringLiteral("SIA2040:2011");
        break;
    case TLCAThreshold::limSIA2040_2017:
        norm = QStringLiteral("SIA2040:2017");
        break;
    default:
        norm = Tr(QStringLiteral("other"), QStringLiteral("Autre"));
        break;
    }
    AddText(params, QStringLiteral("norm"), norm);
    // The entry above names the threshold aimed at. This one gives the norm used in the
    // calculation, as its ordinal.
    if (FFull)
        AddText(params, QStringLiteral("calcNorm"), Num(Ord(FNorm)));

    // The text is for readers; the full report repeats the type as an ordinal further down. There
    // is no default case, so a value outside these three would leave the entry out.
    switch (in.workType) {
    case TLCAWorkType::wtNew:
        AddText(params, QStringLiteral("projectType"),
                Tr(QStringLiteral("newBuilding"), QStringLiteral("Nouveau bâtiment")));
        break;
    case TLCAWorkType::wtRenov:
        AddText(params, QStringLiteral("projectType"),
                Tr(QStringLiteral("renovation"), QStringLiteral("Rénovation")));
        break;
    case TLCAWorkType::wtMixed:
        // The French text is the program's own, spelling included.
        AddText(params, QStringLiteral("projectType"),
                Tr(QStringLiteral("mixed"), QStringLiteral("Nouverau / Rénovation")));
        break;
    }
    // Tests the option itself and not s.quick. Under cnLux the automatic walls or floors can make
    // s.quick true while the described excavation is still reported.
    if (!FOptions.useQuickCalc) {
        AddText(params, QStringLiteral("excArea"), Rounded(1, in.lengthExc * in.widthExc));
        AddText(params, QStringLiteral("excHeight"), Rounded(1, in.heightExc));
    }
    if (FFull) {
        AddText(params, QStringLiteral("buildingLifeSpan"), Num(in.lifeSpan));
        AddText(params, QStringLiteral("workType"), Num(Ord(in.workType)));
        // Written from s.quick, so it is also set when one of the cnLux automatic options chose
        // the quick layout.
        AddText(params, QStringLiteral("quickCalc"), Flag(s.quick));
        AddText(params, QStringLiteral("unheatedFloorArea"), Rounded(1, in.catFloorArea[0]));
        WriteCatFloorAreas(params);
    }
}

// Writes a named area for each zone category, the numbered ones first and category 0, the unheated
// area, last. The element name carries the number, so a reader can find a category without relying
// on that order.
void TLCAReportXmlWriter::WriteCatFloorAreas(XmlElement &params)
{
    const TCatFloorArea &areas = FBuilding.input.catFloorArea;
    XmlElement &cats = *params.addChild(QStringLiteral("catFloorArea"));
    // Compares ordinals, so it relies on later calculation versions being declared after earlier
    // ones. A version inserted out of order would get the wrong names.
    const bool smallCategories = Ord(FOptions.calcVersion) >= Ord(TLCACalcVersion::verMECO2023);
    for (int i = 1; i <= LCAZoneLast; ++i) {
        const double area = areas[std::size_t(i)];
        QString name;
        // From that version on, the first three categories have two names each, one for small and
        // one for normal buildings, with the tested limit shown in brackets.
        if (smallCategories && i <= 3) {
            double value = area;
            int limit = 1000;
            QString word = Tr(QStringLiteral("SRE"), QStringLiteral("SRE"));
            // Chooses what is compared with what. Take a category of 600 m² in a building of 1400
            // m²: small1000 compares 600 with 1000 and gives the small name, small500 compares 600
            // with 500 and gives the normal one, and the default compares 1400 with 1000 and also
            // gives the normal one.
            switch (FOptions.smallBuilding) {
            case TLCASmallBuilding::small1000:
                break;
            case TLCASmallBuilding::small500:
                limit = 500;
                break;
            default:
                value = FState->refArea;
                word = Tr(QStringLiteral("SREtot"), QStringLiteral("SRE tot"));
                break;
            }
            // The limit itself counts as small: 1000 m² against a limit of 1000 takes the small
            // name, in line with the "<=" printed in it.
            const QString n = QString::number(i);
            if (value <= limit)
                name = Tr(QStringLiteral("catAffectationSmall_") + n) + QStringLiteral(" (") + word +
                       QStringLiteral(" <= ") + Num(limit) + QStringLiteral("m²)");
            else
                name = Tr(QStringLiteral("catAffectationNormal_") + n) + QStringLiteral(" (") + word +
                       QStringLiteral(" > ") + Num(limit) + QStringLiteral("m²)");
        } else {
            name = Tr(QStringLiteral("catAffectation_") + QString::number(i));
        }
        XmlElement &cat = *cats.addChild(QStringLiteral("cat_") + QString::number(i));
        cat.addAttribute(QStringLiteral("name"), name);
        cat.addAttribute(QStringLiteral("area"), FloatToStrInv(area));
    }
    XmlElement &cat0 = *cats.addChild(QStringLiteral("cat_0"));
    cat0.addAttribute(QStringLiteral("name"), Tr(QStringLiteral("catAffectation_0")));
    cat0.addAttribute(QStringLiteral("area"), Rounded(1, areas[0]));
}

// The cnLux norm has its own short set of options and returns early. The other norms write the
// general quick parameters, with choices as translated text and quantities as plain numbers.
void TLCAReportXmlWriter::WriteQuickParams(XmlElement &root)
{
    XmlElement &quick = *root.addChild(QStringLiteral("quickParams"));
    if (FNorm == TLCANorm::cnLux) {
        const TLCALuxOpts &lux = FOptions.LuxOpts;
        AddText(quick, QStringLiteral("intWallAuto"), Flag(lux.autoIntWall));
        AddText(quick, QStringLiteral("intFloorAuto"), Flag(lux.autoIntFloor));
        AddText(quick, QStringLiteral("intWallType"), LuxIntWallNames[lux.intWall]);
        AddText(quick, QStringLiteral("intFloorType"), LuxIntFloorNames[lux.intFloor]);
        AddText(quick, QStringLiteral("avgFloorHeight"), FloatToStrInv(lux.avgFloorHeight));
        AddText(quick, QStringLiteral("nbFloors"), Num(lux.nbFloors));
        return;
    }
    const TQuickParams &q = FOptions.quickParams;
    // Builds the dictionary key from a prefix and the ordinal: the choice with ordinal 2 under
    // "intWallType" is looked up as "intWallType2". Reordering one of these enumerations would
    // therefore change the texts without any error.
    const auto choice = [&](const char *prefix, int ordinal) {
        return Tr(QLatin1String(prefix) + QString::number(ordinal));
    };
    const auto yesNo = [&](bool value) {
        return value ? Tr(QStringLiteral("yes"), QStringLiteral("oui"))
                     : Tr(QStringLiteral("no"), QStringLiteral("non"));
    };
    AddText(quick, QStringLiteral("intWallType"), choice("intWallType", Ord(q.intWallType)));
    AddText(quick, QStringLiteral("intWallDegree"), choice("intWallDegree", Ord(q.intWallDegree)));
    // The dictionary prefix is not the same as the element name here, so neither can be derived
    // from the other.
    AddText(quick, QStringLiteral("intWallNoiseProtect"),
            choice("intNoiseProtect", Ord(q.intWallNoiseProtect)));
    AddText(quick, QStringLiteral("intWallAvgHeight"), FloatToStrInv(q.intWallAvgHeight));
    AddText(quick, QStringLiteral("intFloorType"), choice("intFloorType", Ord(q.intFloorType)));
    AddText(quick, QStringLiteral("intFloorThickness"),
            choice("intFloorThickness", Ord(q.intFloorThickness)));
    AddText(quick, QStringLiteral("floorAreaAgainstNH"), FloatToStrInv(q.floorAreaAgainstNH));
    AddText(quick, QStringLiteral("nhFloorNb"), Num(q.nhFloorNb));
    AddText(quick, QStringLiteral("ugFloorNb"), Num(q.ugFloorNb));
    AddText(quick, QStringLiteral("ugFloorArea"), FloatToStrInv(q.ugFloorArea));
    AddText(quick, QStringLiteral("useBHE"), yesNo(q.useBHE));
    const TLCAQuickRenovTechnical &r = q.renovTechnical;
    AddText(quick, QStringLiteral("renovHeatProd"), yesNo(r.renovHeatProd));
    AddText(quick, QStringLiteral("renovHeatDist"), yesNo(r.renovHeatDist));
    AddText(quick, QStringLiteral("renovHeatDiff"), yesNo(r.renovHeatDiff));
    AddText(quick, QStringLiteral("renovVentilEvac"), yesNo(r.renovVentilEvac));
    AddText(quick, QStringLiteral("renovVentilStd"), yesNo(r.renovVentilStd));
    AddText(quick, QStringLiteral("renovVentilCanadian"), yesNo(r.renovVentilCanadian));
    AddText(quick, QStringLiteral("renovSanitary"), yesNo(r.renovSanitary));
    AddText(quick, QStringLiteral("renovElectrical"), yesNo(r.renovElectrical));
    AddText(quick, QStringLiteral("pvPower"), FloatToStrInv(q.pvPower));
    AddText(quick, QStringLiteral("pvArea"), FloatToStrInv(q.pvArea));
    AddText(quick, QStringLiteral("stcArea"), FloatToStrInv(q.stcArea));
    AddText(quick, QStringLiteral("renovationType"), choice("renovationType", Ord(q.renovationType)));
}

// ---------------------------------------------------------------------------
// results

void TLCAReportXmlWriter::WriteResults(XmlElement &root)
{
    const TState &s = *FState;
    const TLCAOutput &out = FBuilding.output;
    XmlElement &results = *root.addChild(QStringLiteral("results"));
    // Applies to the overall totals only. The limits further down are written for each indicator,
    // even in a short report.
    const TIndPos last = FFull ? IndPosLast : IndPosFirst;
    for (TIndPos p = IndPosFirst; p <= last; ++p)
        AddText(results, s.Ind(p), ImpactText(out.impTotal, p));
    if (FFull) {
        // The full report splits each total into an embodied part and an operating part. For an
        // abbreviation X, the entries are X, X_mat and X_expl.
        const TLCAImpacts embodied = GetEmbodiedTotal(out);
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
            AddText(results, s.Ind(p) + QStringLiteral("_mat"), ImpactText(embodied, p));
            // An operating impact of exactly 0 is shown as a dash and not as a figure. The
            // embodied part has no such rule and prints its zero.
            AddText(results, s.Ind(p) + QStringLiteral("_expl"),
                    out.impEnergy.impTotal[p] == 0 ? Dash() : ImpactText(out.impEnergy.impTotal, p));
        }
    }
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndLimit &l = out.limits[p];
        // A stored limit of 0 is shown as a dash and not as a limit of zero. Other limits are
        // multiplied by the limit factor and not divided by the report divisor, since they are
        // already per m² and year.
        const auto limit = [&](double stored) {
            if (stored == 0)
                return Dash();
            return FigureText(p, stored * s.limitFactor);
        };
        const QString &ind = s.Ind(p);
        // The overall limit is the sum of both parts before scaling, so it appears when only one
        // of them is set. With 9 for materials and 3 for operation it is 12. With 9 and 0 it is 9,
        // and limitExpl1 shows a dash.
        AddText(results, QStringLiteral("limit1_") + ind, limit(l.mat.L1 + l.expl.L1));
        AddText(results, QStringLiteral("limit2_") + ind, limit(l.mat.L2 + l.expl.L2));
        AddText(results, QStringLiteral("limitMat1_") + ind, limit(l.mat.L1));
        AddText(results, QStringLiteral("limitMat2_") + ind, limit(l.mat.L2));
        AddText(results, QStringLiteral("limitExpl1_") + ind, limit(l.expl.L1));
        AddText(results, QStringLiteral("limitExpl2_") + ind, limit(l.expl.L2));
    }
    AddText(results, QStringLiteral("limitMinergie"),
            out.limitMinergie == 0 ? Dash() : FloatToStrInv(out.limitMinergie * s.limitFactor));
    // The totals leave out the elements that are not computed: which, when
    // there are any.
    const TLCATextLookup tr = [this](const QString &ident, const QString &french) {
        return Tr(ident, french);
    };
    // Collects up to three kinds of remark, which end up in one entry with one remark per line.
    QStringList notes{LCANotComputedNote(FBuilding, tr)};
    // And the lifespans the windows take, when there are windows.
    if (std::any_of(FBuilding.elements.cbegin(), FBuilding.elements.cend(), [](const TLCAElement &element) {
            return element.input.typ == TLCAElementType::LCAWindow && !element.input.noImpactData;
        }))
        notes << LCAWindowLifespanNote(FNorm, FOptions, tr);
    // And the layers that take them for want of a code, by element.
    for (const TLCAElement &element : FBuilding.elements)
        if (!element.input.noImpactData)
            if (const QString layers = LCALayersLifespanNote(element, tr); !layers.isEmpty())
                notes << element.input.name + QStringLiteral(": ") + layers;
    // A note may come back empty when it has nothing to say. Removing these avoids blank lines,
    // and the entry is left out when no note remains.
    notes.removeAll(QString());
    if (!notes.isEmpty())
        AddText(results, QStringLiteral("notComputed"), notes.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------
// element rows

void TLCAReportXmlWriter::WriteElements(XmlElement &root)
{
    using T = TLCAElementType;
    // Not const, unlike in the other sections: the model ids named by the rows are added to it for
    // WriteModels.
    TState &s = *FState;
    XmlElement &elements = *root.addChild(QStringLiteral("elements"));

    // One heading of the elements section, with the tests an element must pass to be listed under
    // it. The tests are arranged so that an element matches at most one heading.
    struct TGroup {
        const char *name;
        TLCAElementTypes types;
        int internal;  // windows and doors: 0 not internal, 1 internal, -1 either
        bool zoneless; // zone category 0 instead of any other
    };
    // A catalogue product is listed where the totals count it: with the
    // walls of the envelope, or outside any zone.
    static const TGroup groups[] = {
        {"envelopes", {T::LCAWall, T::LCARoof, T::LCAFloor, T::LCAWindow, T::LCADoor, T::LCABTK}, 0, false},
        {"internalWalls", {T::LCAWindow, T::LCADoor, T::LCAIntWall}, 1, false},
        {"internalFloors", {T::LCAIntFloor}, -1, false},
        {"nhElements", TLCAElementTypes::All(), -1, true},
    };
    // The quick layout lists the envelope alone, because the internal and unheated parts are
    // reported as estimates. The envelope therefore has to stay first in the table.
    const int groupCount = s.quick ? 1 : 4;
    for (int g = 0; g < groupCount; ++g) {
        const TGroup &group = groups[g];
        XmlElement &node = *elements.addChild(QLatin1String(group.name));
        for (int i = 0; i < int(s.list.size()); ++i) {
            const TLCAElement &el = *s.list.at(i);
            const TLCAElementInput &in = el.input;
            // Written as "not greater than 0" so that a product that is not a number is skipped
            // too, along with zero and negative areas.
            if (!(in.nb * in.area > 0) || InRenovationZoneWithoutWork(el, s.renovation))
                continue;
            // The zone decides before the type does. An internal wall with zone category 0 goes
            // under nhElements and not under internalWalls.
            if (!group.types.contains(in.typ) || (in.parentZoneCateg == 0) != group.zoneless)
                continue;
            // Windows and doors are in the type lists of two headings, and their internal flag
            // picks one. An internal door in zone category 2 is listed with the internal walls and
            // an external one with the envelope. In category 0 both go under nhElements, where the
            // flag is ignored.
            const bool opening = in.typ == T::LCAWindow || in.typ == T::LCADoor;
            if (opening && group.internal >= 0 && in.internal != (group.internal == 1))
                continue;
            // The row is attached before it is filled, so after a failure it remains with the
            // attributes it had received so far.
            XmlElement &row = *node.addChild(QStringLiteral("element"));
            // Guarded row by row: one faulty element is reported by its position in the list, and
            // the rows after it are still written.
            try {
                WriteElementRow(row, i, el);
            } catch (const std::exception &) {
                ShowMessage(QStringLiteral("problem in element ") + QString::number(i));
            }
            // Even an incomplete row may name its model, which must then be there.
            if (const XmlAttribute *model = row.attribute(u"idModel"); model && !model->value.isEmpty())
                s.rowModelIds.insert(model->value);
        }
    }
}

void TLCAReportXmlWriter::WriteElementRow(XmlElement &row, int index, const TLCAElement &element)
{
    // An element whose figures are missing says so and why beside its
    // name, so that its zeros are not read as its impacts.
    row.addAttribute(QStringLiteral("name"),
                     LCAListedName(element.input, [this](const QString &ident, const QString &french) {
                         return Tr(ident, french);
                     }));
    row.addAttribute(QStringLiteral("area"), FloatToStrInv(element.input.nb * element.input.area));
    // The index must be the position in s.list, since the ids were filed under it. The id is
    // written before the figures, so a row that fails on those still names its model.
    row.addAttribute(QStringLiteral("idModel"), FState->ids.value(index));
    // The two branches write the same attribute names, so a reader finds the same columns whether
    // or not the element was computed.
    if (!element.input.noImpactData) {
        SetImpactAttrs(row, element.output.impTotal, FFull);
        return;
    }
    // Its figures are missing, not 0: a dash, as every view shows them.
    const TIndPos last = FFull ? IndPosLast : IndPosFirst;
    for (TIndPos p = IndPosFirst; p <= last; ++p)
        row.addAttribute(FState->Ind(p), Dash());
}

// ---------------------------------------------------------------------------
// technical systems and preparatory works

void TLCAReportXmlWriter::WriteEquipments(XmlElement &parent, const TLCAEquipments &equipments)
{
    // Serves both the described equipment and the quick estimate, which WriteQuickResults passes
    // in with its own parent element.
    const TState &s = *FState;
    TdmLCA &lca = *dmLCA;
    const std::pair<const char *, const TLCAEquip *> categories[] = {
        {"production", &equipments.production},
        {"distribution", &equipments.distribution},
        {"sanitary", &equipments.sanitary},
        {"electrical", &equipments.electrical},
        {"ventilation", &equipments.ventilation},
        {"stc", &equipments.stc},
        {"pv", &equipments.pv},
    };
    for (const auto &[name, equip] : categories) {
        // Starts again for each category, so an amount carried over never reaches an item of
        // another category.
        TLCAImpacts carried;
        for (const TLCAEquipInput &source : equip->input) {
            // In a renovation only renovated items are listed. The test comes before the
            // calculation, so a skipped item adds nothing to the carried amount either.
            if (s.renovation && !source.renovated)
                continue;
            // Worked on as a copy, because the calculation takes the item itself and the building
            // must stay as it is. The lifespans written below are read from this copy.
            TLCAEquipInput item = source;
            TLCAPhasesOutput phases;
            bool usesUserData = false;
            CalcEquipInputLCA(item, FBuilding.input.lifeSpan, FBuilding.input.workType, phases, usesUserData,
                              FOptions, FNorm);
            if (SameGUID(item.guid, kCarriedEquipment)) {
                carried = AddImpacts(carried, phases.impTotal);
                continue;
            }
            // The carried amount is added once and then cleared. If carried items bring 5 and 3
            // and the next item has 10, that item shows 18 and the one after it shows its own
            // impact alone.
            const TLCAImpacts impacts = AddImpacts(phases.impTotal, carried);
            InitLCAImpacts(carried);

            XmlElement &e = *parent.addChild(QLatin1String(name));
            const QString guid = LCAGuidKeyText(item.guid);
            e.addAttribute(QStringLiteral("id"), guid);
            // Figures supplied by the user have no catalogue entry to take a name or unit from.
            // The name is built from the item's category, and unit and factor show a dash.
            if (item.bUserData) {
                const QString tec = QStringLiteral("tec") + QString::number(Ord(item.categ));
                e.addAttribute(QStringLiteral("name"),
                               Tr(tec, tec) + QStringLiteral(" - ") +
                                   TrNM(QStringLiteral("LCAManufOrUserData"),
                                        QStringLiteral("valeur fabricant ou utilisateur")));
                e.addAttribute(QStringLiteral("unity"), Dash());
                e.addAttribute(QStringLiteral("factor"), Dash());
                e.addAttribute(QStringLiteral("hasManufDataWarning"), ManufWarning(s.noManufWarning));
            } else {
                e.addAttribute(QStringLiteral("name"),
                               lca.GetName(guid, TLCAObjectType::LCAequip, FLang, false, false));
                const TLCARef ref = lca.GetRef(guid, TLCAObjectType::LCAequip);
                // Starts with the fixed text of the reference. GetRefUnitLabel then receives it by
                // reference and can put a label for the report language in its place.
                QString unity = LCARefTexts[ref];
                GetRefUnitLabel(ref, FLang, unity);
                e.addAttribute(QStringLiteral("unity"), unity);
                // Powers are shown in watts per m² of reference area.
                const double factor =
                    ref == TLCARef::kw ? item.factor * 1000 / std::max(s.refArea, 1.0) : item.factor;
                // For 12 kW on a reference area of 200 m² the value is 12 * 1000 / 200 = 60. An
                // area below 1 m² counts as 1, which avoids a division by zero. Other references
                // keep the factor as entered.
                e.addAttribute(QStringLiteral("factor"), Rounded(1, factor));
                e.addAttribute(QStringLiteral("hasManufDataWarning"), QStringLiteral("0"));
            }
            e.addAttribute(QStringLiteral("renovated"), Flag(item.renovated));
            e.addAttribute(QStringLiteral("lifespan"), Num(item.iEq.lifeSpan));
            // Set when the lifespan in use differs from the automatic one. The layers in
            // WriteModel carry the same mark.
            e.addAttribute(QStringLiteral("mLS"), Flag(item.iEq.lifeSpan != item.iEq.autoLifespan));
            SetImpactAttrs(e, impacts, FFull);
        }
    }
}

void TLCAReportXmlWriter::WritePrepWork(XmlElement &root)
{
    const TLCAPrepWorkOutput &out = FBuilding.output.impPrepWork;
    XmlElement &prep = *root.addChild(QStringLiteral("prepwork"));
    SetImpactAttrs(prep, out.impTotal, FFull);
    // A short report stops at the total; the breakdown and the single works belong to the full
    // one.
    if (!FFull)
        return;
    // The four headings are created before the works are sorted into them, so each exists even
    // when no work falls under it, and their order does not depend on the input.
    XmlElement *excavation = prep.addChild(QStringLiteral("excavation"));
    SetImpactAttrs(*excavation, out.impExcavation, true);
    XmlElement *shoring = prep.addChild(QStringLiteral("shoring"));
    SetImpactAttrs(*shoring, out.impShoring, true);
    XmlElement *piles = prep.addChild(QStringLiteral("piles"));
    SetImpactAttrs(*piles, out.impPiles, true);
    XmlElement *pumping = prep.addChild(QStringLiteral("waterpumping"));
    SetImpactAttrs(*pumping, out.impWaterPumping, true);

    TdmLCA &lca = *dmLCA;
    for (const TLCAPrepWork &work : FBuilding.input.prepworks) {
        const QString &category = work.info.category;
        // Excavation is the default: category "38" goes to the piles, while an empty or unlisted
        // category stays here.
        XmlElement *target = excavation;
        if (category == QLatin1String("37"))
            target = shoring;
        else if (category == QLatin1String("38"))
            target = piles;
        else if (category == QLatin1String("39"))
            target = pumping;
        XmlElement &item = *target->addChild(QStringLiteral("item"));
        item.addAttribute(QStringLiteral("id"), work.input.guid);
        // A work without a name of its own is looked up as a material. A named one shows its name
        // first, and its identifier is looked up as a transport.
        item.addAttribute(
            QStringLiteral("name"),
            work.input.name.isEmpty()
                ? lca.GetName(work.input.guid, TLCAObjectType::LCAmat, FLang, false, false)
                : work.input.name + QStringLiteral(" - ") +
                      lca.GetName(work.input.guid, TLCAObjectType::LCATransport, FLang, false, false));
        item.addAttribute(QStringLiteral("factor"), FloatToStrInv(work.input.factor));
        item.addAttribute(QStringLiteral("ref"), Num(Ord(work.info.ref)));
        SetImpactAttrs(item, work.output, true);
    }
}

// ---------------------------------------------------------------------------
// quick estimates

void TLCAReportXmlWriter::WriteQuickResults(XmlElement &root)
{
    const TState &s = *FState;
    const TLCAOutput &out = FBuilding.output;
    XmlElement &quick = *root.addChild(QStringLiteral("quickCalcResults"));
    // The two helpers let the excavation write its first indicator in any report and the remaining
    // ones only in a full report, after its other attributes.
    const auto indicator = [&](XmlElement &e, const TLCAImpacts &impacts, TIndPos p) {
        e.addAttribute(s.Ind(p), ImpactText(impacts, p));
    };
    const auto others = [&](XmlElement &e, const TLCAImpacts &impacts) {
        for (TIndPos p = IndPosFirst + 1; p <= IndPosLast; ++p)
            indicator(e, impacts, p);
    };

    XmlElement &excavation = *quick.addChild(QStringLiteral("quickExcavation"));
    indicator(excavation, out.impPrepWork.impExcavation, IndPosFirst);
    if (FFull) {
        excavation.addAttribute(QStringLiteral("va"), Rounded(1, FBuilding.info.va));
        excavation.addAttribute(QStringLiteral("vf"), Rounded(1, FBuilding.info.vf));
        others(excavation, out.impPrepWork.impExcavation);
    }

    // Floor area left once the part given as floorAreaAgainstNH is taken off: 200 m² less 50 m²
    // gives 150 m². It is reported for the internal floors and again for the quickZNhElements
    // entry.
    const double floorArea = s.refArea - FOptions.quickParams.floorAreaAgainstNH;
    XmlElement &walls = *quick.addChild(QStringLiteral("quickInternalWalls"));
    SetImpactAttrs(walls, out.impQuickInternalWalls.impTotal, FFull);
    if (FFull)
        walls.addAttribute(QStringLiteral("area"),
                           FloatToStrInv(GetInternalWallsArea(FBuilding, FNorm, FOptions)));

    XmlElement &floors = *quick.addChild(QStringLiteral("quickInternalFloors"));
    SetImpactAttrs(floors, out.impQuickInternalFloors.impTotal, FFull);
    if (FFull)
        floors.addAttribute(QStringLiteral("area"), FloatToStrInv(floorArea));

    XmlElement &znh = *quick.addChild(QStringLiteral("quickZNhElements"));
    SetImpactAttrs(znh, out.impQuickZnhElements.impTotal, FFull);
    if (FFull) {
        double wallArea = 0, groundArea = 0;
        // Called for the two areas it returns through its arguments. The impacts written above
        // come from the stored results.
        CalcQuickZnhElements(FBuilding, wallArea, groundArea, FOptions);
        znh.addAttribute(QStringLiteral("area"), FloatToStrInv(floorArea));
        znh.addAttribute(QStringLiteral("areaWall"), Rounded(1, wallArea));
        znh.addAttribute(QStringLiteral("areaFloor"), Rounded(1, groundArea));
    }

    XmlElement &technical = *quick.addChild(QStringLiteral("quickTechnical"));
    SetImpactAttrs(technical, out.impEquipment.impTotal, FFull);
    if (FFull) {
        // The estimate is made only for this listing, to give the single items behind the stored
        // total. A short report shows that total alone.
        TLCAEquipments estimate;
        EstimateQuickEquipments(FBuilding, FOptions, estimate);
        WriteEquipments(technical, estimate);
    }
}

// Covers internal walls and floors only, with no technical or preparatory entry. The areas are
// written in a short report too, unlike in WriteQuickResults.
void TLCAReportXmlWriter::WriteLuxQuickResults(XmlElement &root)
{
    const TState &s = *FState;
    const TLCAOutput &out = FBuilding.output;
    const TLCALuxOpts &lux = FOptions.LuxOpts;
    XmlElement &quick = *root.addChild(QStringLiteral("quickCalcResults"));
    XmlElement &walls = *quick.addChild(QStringLiteral("quickInternalWalls"));
    SetImpactAttrs(walls, out.impQuickInternalWalls.impTotal, FFull);
    walls.addAttribute(QStringLiteral("area"),
                       FloatToStrInv(LuxAutoIntWallsArea(lux.avgFloorHeight, s.refArea)));
    XmlElement &floors = *quick.addChild(QStringLiteral("quickInternalFloors"));
    SetImpactAttrs(floors, out.impQuickInternalFloors.impTotal, FFull);
    floors.addAttribute(QStringLiteral("area"), FloatToStrInv(LuxAutoIntFloorsArea(lux.nbFloors, s.refArea)));
}

// ---------------------------------------------------------------------------
// models

void TLCAReportXmlWriter::WriteModels(XmlElement &root)
{
    // Reads the models built at the start of Write() and the ids noted by the rows. Neither
    // changes here.
    const TState &s = *FState;
    XmlElement &models = *root.addChild(QStringLiteral("models"));
    // Written in this order, which is not the order the families are built in.
    static const int order[] = {ReportFamilyEnvelope, ReportFamilyInternal, ReportFamilyWindows,
                                ReportFamilyDoors};
    for (int f : order) {
        // The index picks both the heading and its models, so the two tables must keep the same
        // family order. The heading is written even when no model follows.
        XmlElement &group = *models.addChild(QLatin1String(ReportModelFamilies[std::size_t(f)].groupName));
        for (const TReportModel &model : s.models[std::size_t(f)]) {
            // A renovation-zone element without renovated layers has no row of
            // its own, but other rows may still name its model.
            if (InRenovationZoneWithoutWork(*model.el, s.renovation) && !s.rowModelIds.contains(model.id))
                continue;
            WriteModel(group, model.id, *model.el);
        }
    }
}

void TLCAReportXmlWriter::WriteModel(XmlElement &group, const QString &id, const TLCAElement &element)
{
    const TState &s = *FState;
    TdmLCA &lca = *dmLCA;
    const TLCAElementInput &in = element.input;
    XmlElement &model = *group.addChild(QStringLiteral("model"));
    model.addAttribute(QStringLiteral("display"), id);
    model.addAttribute(QStringLiteral("id"), id);
    model.addAttribute(QStringLiteral("typ"), ReportElementTypeCaption(in.typ));
    model.addAttribute(QStringLiteral("slope"), FloatToStrInv(in.slope));
    // Internal walls and floors are given as facing the interior whatever their input says. For
    // other types the text comes from the element.
    const bool internalType = in.typ == TLCAElementType::LCAIntWall || in.typ == TLCAElementType::LCAIntFloor;
    model.addAttribute(QStringLiteral("against"),
                       internalType ? Tr(QStringLiteral("interior"), QStringLiteral("Intérieur"))
                                    : AgainstText(in.against));

    const int bls = FBuilding.input.lifeSpan;
    // Layer figures are brought to one m² of element below, so only the years are left to divide
    // by. A layer total of 6000 in 2 elements of 50 m² makes 60 per m². With a lifespan of 60
    // years, units 0 and 1 show 1, and the others show 60.
    const double layerDivisor = FUnitType == 0 || FUnitType == 1 ? bls : 1;
    const QString sectionWord = Tr(QStringLiteral("section"), QStringLiteral("section"));
    for (int i = 0; i < int(element.sections.size()); ++i) {
        const TLCASection &section = element.sections.at(i);
        XmlElement &sec = *model.addChild(QStringLiteral("section"));
        sec.addAttribute(QStringLiteral("name"), sectionWord + QLatin1Char(' ') + QString::number(i + 1));
        // The share is stored as a fraction, so 0.25 is written as 25 %.
        sec.addAttribute(QStringLiteral("areaPercent"),
                         Rounded(3, section.input.areaPercent * 100) + QStringLiteral(" %"));
        for (const TLCAMaterial &layer : section.materials) {
            const TLCAMaterialInput &li = layer.input;
            XmlElement &mat = *sec.addChild(QStringLiteral("material"));
            mat.addAttribute(QStringLiteral("nameGui"), li.name);
            // A layer using its own impact data gets a general caption in place of a catalogue
            // name, and may carry a warning. A catalogue layer never does.
            if (MaterialUsesDBImpacts(layer, FOptions)) {
                mat.addAttribute(QStringLiteral("manufDataWarning"), ManufWarning(s.noManufWarning));
                mat.addAttribute(QStringLiteral("name"),
                                 Tr(QStringLiteral("ManufOrUserLCAData"),
                                    QStringLiteral("Donnée fabricant ou utilisateur")));
            } else {
                mat.addAttribute(QStringLiteral("manufDataWarning"), QStringLiteral("0"));
                mat.addAttribute(
                    QStringLiteral("name"),
                    lca.GetName(LCAGuidKeyText(li.guid), TLCAObjectType::LCAmat, FLang, false, false));
            }
            mat.addAttribute(QStringLiteral("id"), LCAGuidKeyText(li.guid));
            mat.addAttribute(QStringLiteral("mass"), FloatToStrInv(li.mass));
            // Multiplied by 100 for display: a stored thickness of 0.18 is written as 18.
            mat.addAttribute(QStringLiteral("thickness"), FloatToStrInv(li.thickness * 100));
            mat.addAttribute(QStringLiteral("density"), FloatToStrInv(li.density));
            mat.addAttribute(QStringLiteral("structure"), StructureText(li.structure, false));
            mat.addAttribute(QStringLiteral("lifespan"), Num(layer.info.lifeSpan));
            mat.addAttribute(QStringLiteral("nbRepl"), Num(ReplacementCount(bls, layer.info.lifeSpan)));
            mat.addAttribute(QStringLiteral("mLS"), Flag(layer.info.lifeSpan != layer.info.autoLifespan));
            // Models are not filtered on area: an element of area 0 can stand
            // for one.
            mat.addAttribute(QStringLiteral("massCalc"),
                             in.area == 0 ? Dash() : Rounded(1, layer.info.massStart / in.area));
            mat.addAttribute(QStringLiteral("position"), Num(li.position));
            mat.addAttribute(QStringLiteral("renovated"), Flag(li.renovated));
            mat.addAttribute(QStringLiteral("isMaterialsDB"), Flag(li.isMatDBManuf || li.isMatDBUser));
            if (FFull) {
                // Divided by number times area, because the layer's impacts cover the whole of the
                // element. Indicators are written per layer only in the full report.
                const TLCAImpacts perElement = DivideImpacts(layer.output.impTotal, in.nb * in.area);
                for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                    mat.addAttribute(s.Ind(p), FigureText(p, perElement[p], layerDivisor));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// energy and totals

void TLCAReportXmlWriter::WriteEnergy(XmlElement &root)
{
    const TLCAEnergies &en = FBuilding.energies;
    const TLCAEnergyOutput &out = FBuilding.output.impEnergy;
    // Ties each use to its consumption and its impacts in one line, so the two cannot be
    // mismatched in the loop. The order here is the order in the document.
    const struct {
        const char *ident;
        const TLCAEnergy *use;
        const TLCAImpacts *impacts;
    } uses[] = {
        {"heating", &en.heating, &out.impHeating},    {"dhw", &en.dhw, &out.impDHW},
        {"cooling", &en.cooling, &out.impCooling},    {"ventilation", &en.ventilation, &out.impVentilation},
        {"lighting", &en.lighting, &out.impLighting}, {"equipment", &en.equipment, &out.impEquipment},
    };
    // "enegyItem" is the name the report definitions read.
    XmlElement &energy = *root.addChild(QStringLiteral("energy"));
    for (const auto &u : uses) {
        XmlElement &item = *energy.addChild(QStringLiteral("enegyItem"));
        item.addAttribute(QStringLiteral("name"), Tr(QLatin1String(u.ident)));
        // The consumption is given in this one unit whatever unit the report uses. The impacts
        // beside it do follow the report's unit.
        item.addAttribute(QStringLiteral("conso"),
                          Rounded(1, GetEnergyInUnit(*u.use, TLCAEnergyUnity::enKwh_ym2, FState->refArea)));
        // Writes the full set of indicators without asking, since Write() calls this section for a
        // full report only.
        SetImpactAttrs(item, *u.impacts, true);
    }
}

void TLCAReportXmlWriter::WriteTotals(XmlElement &root)
{
    const TLCAOutput &out = FBuilding.output;
    const TLCAElemsOutput &el = out.impElements;

    // The totals are written twice: here as captioned rows with their areas, and below as a few
    // sums without captions.
    XmlElement &res = *root.addChild(QStringLiteral("elemTotalRes"));
    // An empty caption means that the dictionary key is made from the child's name: "envRoofs" is
    // looked up as "ElemenvRoofs".
    const auto total = [&](const char *child, const QString &caption, const QString &area,
                           const TLCAImpacts &impacts) {
        XmlElement &e = *res.addChild(QLatin1String(child));
        e.addAttribute(QStringLiteral("name"),
                       caption.isEmpty() ? Tr(QStringLiteral("Elem") + QLatin1String(child)) : caption);
        e.addAttribute(QStringLiteral("area"), area);
        SetImpactAttrs(e, impacts, FFull);
    };
    // The order must match the indexes of the area and impact arrays in the stored output. The
    // sums below use the same numbers: 0 to 3 for the envelope, 4 and 5 for the internal parts, 6
    // for the last group.
    static const char *const categories[LCAElemGroupCount] = {
        "envWalls", "envRoofs", "envFloors", "envWinDoors", "intWalls", "intFloors", "elZnh"};
    // The last group has a key that does not follow the pattern, so its caption is passed in. The
    // others leave it empty for total() to find.
    for (int g = 0; g < LCAElemGroupCount; ++g)
        total(categories[g], g == 6 ? Tr(QStringLiteral("ElemZNH")) : QString(),
              Rounded(1, el.area[std::size_t(g)]), el.imp[std::size_t(g)]);
    // These three have no area of their own and show a dash in its place.
    total("technical", Tr(QStringLiteral("equipEquipment")), Dash(), out.impEquipment.impTotal);
    total("energy", TrNM(QStringLiteral("Operation")), Dash(), out.impEnergy.impTotal);
    total("prepwork", TrNM(QStringLiteral("PrepWork"), QStringLiteral("Preparatory work")), Dash(),
          out.impPrepWork.impTotal);

    // Operating energy appears among the rows above but not among these sums, which hold the
    // embodied parts only.
    XmlElement &imp = *root.addChild(QStringLiteral("elemTotalImp"));
    const auto sum = [&](const char *child, const TLCAImpacts &impacts) {
        SetImpactAttrs(*imp.addChild(QLatin1String(child)), impacts, FFull);
    };
    sum("prepwork", out.impPrepWork.impTotal);
    // Adds walls, roofs, floors, and windows with doors into one envelope figure. The sums are
    // made on undivided impacts, and the divisor is applied once when they are written.
    sum("envelope", AddImpacts4(el.imp[0], el.imp[1], el.imp[2], el.imp[3]));
    sum("internal", AddImpacts(el.imp[4], el.imp[5]));
    sum("nhelems", el.imp[6]);
    sum("technical", out.impEquipment.impTotal);
}
