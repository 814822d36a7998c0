/*
 * Builds and keeps the models that a construction report prints, turning construction strings and
 * catalogue entries into finished texts, pictures, impact XML and condensation tables. AddMatDB
 * and AddConstruction fill a TMatModel through BuildConstructionModel or BuildProductInfo, then
 * BuildLCAXml, and hand it to Append. For a construction, BuildConstructionInfo makes the sections
 * before BuildGlaserResultText works on them. Captions are copied into the texts as these are
 * built, so TranslateModelCaptions has to run before the adds. Models point at catalogue objects
 * they do not own; FHeld records these, and the release of one empties the whole list.
 */
#include "results/MatModels.h"

#include "results/ElementResults.h"
#include "results/LCAElementXml.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "common/LanguageLocale.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "core/Folders.h"
#include "core/dmTormeli.h"
#include "materials/CalcOptions.h"
#include "materials/Construction.h"
#include "materials/MatDBLayers.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsRelease.h"
#include "materials/PirdClimate.h"
#include "meImpacts/dmLCA.h"

#include <QFile>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

const QString CRLF = QStringLiteral("\r\n");

// Unique over every list of models of the run.
quint64 NextGeneration()
{
    // Static, so the count goes on across all TMatModels objects: the first call returns 1, and
    // two lists do not share a number even when one is made after the other is gone.
    static quint64 last = 0;
    return ++last;
}

// The literals are passed as UTF-8 because the French texts hold accented letters, which a Latin-1
// reading would garble.
QString Tr(const char *ident, const char *french)
{
    return AppTexts().Translate(QString::fromUtf8(ident), QString::fromUtf8(french));
}

QString TrNM(const char *ident, const char *french)
{
    return AppTexts().TranslateNM(QString::fromUtf8(ident), QString::fromUtf8(french));
}

// The numbers of the report's texts take the forms of the language it is
// printed in, not the machine's.
QString G3(double v)
{
    return FormatFloatG(3, QStringLiteral("0"), v, ProgramNumberSeparators());
}

// A number with as many digits as it needs.
QString PrintedFloat(double v)
{
    // Up to 15 significant digits in the short form, so 10 prints as 10 and 0.25 keeps both
    // decimals, with the separators of the program's language.
    return NumberText(v, 'g', 15, ProgramNumberSeparators());
}

QString Esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString ActiveLangName()
{
    // The dictionary of the data module decides when there is one. The list below serves runs
    // without it, such as a report built with no dmTormeli.
    if (dmTormeli && dmTormeli->dico())
        return dmTormeli->dico()->ActiveLangName();
    static const QStringList names = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"),
                                      QStringLiteral("it")};
    // The active language is an index into the list above, so its order matters: 0 gives fr, 2
    // gives en. An index outside 0 to 3 gives an empty string instead of failing.
    return names.value(AppTexts().ActiveLang());
}

} // namespace

// Month names as the central data module gives them.
QString MatModelMonthText(int month)
{
    static const char *const names[12] = {"Janvier",   "Février", "Mars",     "Avril",
                                          "Mai",       "Juin",    "Juillet",  "Août",
                                          "Septembre", "Octobre", "Novembre", "Décembre"};
    // Months count from 1. Callers pass 0 for "no month", as BuildGlaserResultText does when there
    // is no first condensation month, and get an empty text.
    if (month < 1 || month > 12)
        return QString();
    return AppTexts().Translate(QStringLiteral("Month%1").arg(month), QString::fromUtf8(names[month - 1]));
}

// The eight sizes are width and height pairs for the pictures. No model is built here and no
// caption is loaded.
TMatModels::TMatModels(double wDisplay, double hDisplay, double wMat, double hMat, double wBTK, double hBTK,
                       double wGlaser, double hGlaser)
{
    FFields = QStringList{"id",
                          "name",
                          "UValue",
                          "basicmattype",
                          "Rsi",
                          "Rse",
                          "UValueWithout",
                          "BTKExplanationInfo",
                          "OtherInfos",
                          "NormUsed",
                          "Display",
                          "UDynAvg",
                          "dUDynAvg",
                          "dUDynAvg24",
                          "Meteo",
                          "showCondensationAnal",
                          "envType",
                          "LCA_nre_KBOB",
                          "LCA_ced_KBOB",
                          "LCA_gwp_KBOB",
                          "LCA_ubp_KBOB",
                          "LCA_nre_manuf",
                          "LCA_ced_manuf",
                          "LCA_gwp_manuf",
                          "LCA_ubp_manuf",
                          "LCA_renovation",
                          "LCA_bls",
                          "LCA_projectType",
                          "LCA_against",
                          "LCA_typ",
                          "LCA_norm",
                          "GlaserDrawOpt",
                          "isDoor",
                          "isInternal",
                          "ori16",
                          "LCA_notComputed",
                          "PhysicsNotComputed"};
    FSectionFields = QStringList{"SectionId",
                                 "SectionName",
                                 "sRT",
                                 "Rsi",
                                 "Rse",
                                 "sRTcor",
                                 "sdUmechFastner",
                                 "sdUAirVoids",
                                 "U",
                                 "UDyn",
                                 "Z11",
                                 "Z12",
                                 "Z21",
                                 "Z22",
                                 "dZ11",
                                 "dZ12",
                                 "dZ21",
                                 "dZ22",
                                 "k1",
                                 "k2",
                                 "f",
                                 "df",
                                 "Y11",
                                 "Y22",
                                 "dY11",
                                 "dY22",
                                 "dUDyn",
                                 "GlaserResultText",
                                 "ShowGlaserWarning",
                                 "GlaserGraphTitle",
                                 "GlaserHint",
                                 "AirThickEq",
                                 "ssFirstMonth",
                                 "LayersOptions",
                                 "frsiminMoist",
                                 "frsiminConde",
                                 "frsi",
                                 "frsiwarn",
                                 "frsiNAdeltaTis0",
                                 "dUDyn24",
                                 "GlaserImpossible"};
    FLayerFields = QStringList{
        "SectionId",     "LayerId",       "MatName",      "Thickness",     "sLambda",       "sLambda0",
        "MuMean13788",   "sSd",           "sR",           "Rho",           "capa",          "CompanyMatName",
        "LCA_nre_KBOB",  "LCA_ced_KBOB",  "LCA_gwp_KBOB", "LCA_ubp_KBOB",  "LCA_nre_manuf", "LCA_ced_manuf",
        "LCA_gwp_manuf", "LCA_ubp_manuf", "LCA_nameKBOB", "LCA_renovated", "Structure",     "Lifespan",
        "mLS",           "LCAonly",       "massLCA",      "ecccbat"};
    // Sizes are enlarged by 1.7 and cut, not rounded, to whole pixels: 101 gives 171.7 and so 171.
    // A size below 0.6 becomes 0, which BuildConstructionInfo raises to 1 before it draws.
    FWDisplayPicture = int(std::trunc(wDisplay * 1.7));
    FHDisplayPicture = int(std::trunc(hDisplay * 1.7));
    FWDisplayMat = int(std::trunc(wMat * 1.7));
    FHDisplayMat = int(std::trunc(hMat * 1.7));
    FWBTKPicture = int(std::trunc(wBTK * 1.7));
    FHBTKPicture = int(std::trunc(hBTK * 1.7));
    // The condensation graph keeps the size it is given, without the factor 1.7 of the other
    // pictures.
    FWDisplayGlaser = int(std::trunc(wGlaser));
    FHDisplayGlaser = int(std::trunc(hGlaser));
    FDevMode = dmTormeli && dmTormeli->devVersion();
    FGeneration = NextGeneration();
    // The callback captures this, so the object must stay at its address while the watch exists.
    // It compares bare addresses, which is why FHeld has to list every material a model points to.
    FReleaseWatch = std::make_unique<TMaterialsReleaseWatch>([this](const void *object) {
        // One held object is enough to drop all models, not just those that use it. Removing
        // single models would need a record of which model holds what.
        if (FHeld.contains(object))
            Clear();
    });
}

TMatModels::~TMatModels()
{
    Clear();
}

// Loads the captions into members once, so building many models needs no repeated lookups. After a
// language change it has to run again, and models already built keep their old texts.
void TMatModels::TranslateModelCaptions()
{
    FStAgainst[0] = Tr("against_0_Enveloppe", "");
    FStAgainst[1] = Tr("against_1_Enveloppe", "");
    FStAgainst[2] = Tr("against_3_Enveloppe", "");
    FstGlaserGraphTitle = Tr("GlaserGraphTitle", "Graphique en épaisseur d'air equivalent pour");
    FstGlaserGraphTitleRealThick = Tr("GlaserGraphTitleRealThickness", "Graphique en épaisseur réelle pour");
    FstFrsiWarnSupCondensation =
        Tr("FrsiWarnSupCondensation", "Il y a un risque de condensation superficielle.");
    FstFrsiWarnSupMoisture = Tr("FrsiWarnSupMoisture", "Il y a un risque de moisissure.");
    FstFrsiNADeltaTIs0 = Tr("FrsiNADeltaTIs0", "N/A (T° ext = T° Int).");
    FstSectionProportion = TrNM("SectionProportion", "");
    FstSection = TrNM("section", "section");
    FstOffset = TrNM("SectionOffset", "");
    Fstenvroof = TrNM("envroof", "");
    Fstenvfloor = TrNM("envfloor", "");
    Fstenvwall = TrNM("envwall", "");
    FstenvDoor = TrNM("envDoor", "Porte");
    FstBTK_usage = TrNM("BTK_usage", "");
    FstKindUsage = TrNM("KindUsage", "");
    FStBTK_thermal = TrNM("BTK_thermal", "Thermique");
    FStBTK_thermalNew = TrNM("BTK_thermalNew", "Capacités thermiques");
    FstBTK_reference = TrNM("BTK_reference", "");
    FStCountry = TrNM("fld_Country", "");
    FStBTK_Thick = TrNM("BTK_Thick", "");
    FstBTK_density = TrNM("BTK_density", "");
    FStBTK_geometry = TrNM("BTK_geometry", "Géometrie");
    FstBTK_U24 = TrNM("BTK_U24", "");
    FstBTK_ETA1 = TrNM("BTK_ETA1", "");
    FstBTK_ETA2 = TrNM("BTK_ETA2", "");
    FstBTK_MetalCaldding = TrNM("BTK_MetalCaldding", "");
    FStBTK_acoustic = TrNM("BTK_acoustic", "Acoustique");
    FstBTK_ExplainAcoustic = TrNM("BTK_ExplainAcoustic", "");
    FstBTK_RwCalc = TrNM("BTK_RwCalc", "");
    FstBTK_RwPrimeCalc = TrNM("BTK_RwPrimeCalc", "");
    FstBTK_RwMesured = TrNM("BTK_RwMesured", "");
    FstBTK_RwPrimeMesured = TrNM("BTK_RwPrimeMesured", "");
    FstBTK_ProductCode = TrNM("BTK_ProductCode", "");
    FstBTK_Rademissivity = TrNM("BTK_Rademissivity", "");
    FstBTK_Radabsorp = TrNM("BTK_Radabsorp", "");
    FstBTK_Other = TrNM("BTK_Other", "Autres");
}

void TMatModels::Clear()
{
    FGlaserwantedMonth = 0;
    // The condensation data is cleared section by section while the models still exist, then the
    // list itself goes.
    for (TMatModel &m : FItems)
        for (TMatModelSection &s : m.sections)
            ClearGlaserSection(s.GlaserSection);
    FItems.clear();
    // The addresses are dropped together with the models. A leftover address could be reused by a
    // new object and empty the list for no reason when that object is released.
    FHeld.clear();
    // A new number tells anyone who kept the old one that the content has changed, even if the
    // same models are added again.
    FGeneration = NextGeneration();
}

TMatModel TMatModels::GetItem(int index) const
{
    // A bad index throws instead of returning an empty model, which would print as a blank entry.
    if (index < 0 || index >= FItems.size())
        throw EAppError(QStringLiteral("Report model %1 does not exist.").arg(index));
    // The caller gets a copy, so changing it does not alter the list. Its material pointers still
    // refer to the same catalogue objects.
    return FItems.at(index);
}

// Reaches the models already in the list; one appended afterwards keeps its own setting until this
// is called again.
void TMatModels::SetShowUDyn(bool on)
{
    for (TMatModel &m : FItems)
        m.showUDyn = on;
}

void TMatModels::SetLCASettings(const TMatModelsLCASettings &settings)
{
    // Keeps its own copy, which from then on takes the place of the options of dmTormeli in
    // BuildLCAXml. The XML is made when a model is added, so models already in the list do not
    // change.
    FLCASettings = std::make_unique<TMatModelsLCASettings>(settings);
}

// ---------------------------------------------------------------------------
// Adds

void TMatModels::AddMatDB(TBasicMaterialDB *entry, const QString &country, int variationIndex,
                          const TPirdCalcOptions &options, const QString &newName, int glaserMonth,
                          TGlaserDrawOption drawOpt, const TLCAElement *element,
                          const std::optional<TPirdNotComputed> &notComputed)
{
    // A null entry, or one that is neither a BTK product nor a construction, is skipped without an
    // error and leaves the list as it was.
    if (!entry)
        return;
    // The type is tested first because the static casts below rely on it and check nothing
    // themselves.
    const TMDBMaterialType type = entry->MaterialType();
    if (type != TMDBMaterialType::mdbmatTypeBTK && type != TMDBMaterialType::mdbmatTypeConstruction)
        return;
    TMatModel m;
    m.basicmattype = type;
    m.country = country;
    m.BTKmat = entry;
    m.IsDoor = options.IsDoor;
    m.IsInternal = options.IsInternal;
    m.GlaserWantedMonth = glaserMonth;
    m.GlaserDrawOpt = drawOpt;
    // The options are copied into the model, so BuildConstructionInfo can adjust them without
    // touching the caller's.
    m.calcOpts = options;
    m.notComputed = notComputed;
    // A name given by the caller wins over the catalogue's display name for this country and
    // language.
    m.matname = newName.isEmpty() ? entry->GetDisplayName(country, ActiveLangName()) : newName;
    if (type == TMDBMaterialType::mdbmatTypeConstruction) {
        auto *consEntry = static_cast<TConstructionMaterialDB *>(entry);
        // An entry without a construction gives an empty string. The model is still built and
        // appended, with no sections to show.
        const QString text = consEntry->construction() ? consEntry->construction()->Construction : QString();
        BuildConstructionModel(m, text, TMaterialsDBKindUsages());
        BuildLCAXml(m, element);
    } else {
        auto *product = static_cast<TBTKMaterialDB *>(entry);
        // An index out of range gives no variation. The product is then appended with its name but
        // without values, information block or impacts.
        m.variation = (variationIndex >= 0 && variationIndex < product->VariationCount())
                          ? product->GetVariation(variationIndex)
                          : nullptr;
        if (m.variation) {
            // Identifies the product by variation and country: id V1 with country CH gives V1.CH,
            // and without a country just V1.
            m.info = m.variation->id;
            if (!country.isEmpty())
                m.info += QLatin1Char('.') + country;
            // Reads one property of the variation for this country. A value that is missing or not
            // a number becomes 0, which the later texts treat as not given.
            auto value = [&](const char *prop) {
                return m.variation->GetValueOf(country, QString(), QString::fromLatin1(prop), true)
                    .toDouble();
            };
            m.UValue = value("thermal.U_value_with");
            m.UValueWithoutThermal = value("thermal.U_value_without");
            m.cm1 = value("thermal.CM1");
            m.cm2 = value("thermal.CM2");
            BuildProductInfo(m);
            BuildLCAXml(m, element);
        }
    }
    Append(std::move(m));
}

// Every add ends here. It takes the model over, so the caller must not use it afterwards.
void TMatModels::Append(TMatModel &&m)
{
    // All pointers are collected before the move, because afterwards m no longer holds the model's
    // sections.
    FHeld.insert(m.BTKmat);
    FHeld.insert(m.variation);
    if (m.cons)
        for (const TMatSection &s : m.cons->MatSections())
            for (const TMatLayer &l : s.layers)
                FHeld.insert(l.material);
    // The printed layers and the condensation layers carry their own material pointers, so both
    // are recorded besides those of the construction. The set absorbs the duplicates.
    for (const TMatModelSection &s : m.sections) {
        for (const TMatModelLayer &l : s.layers)
            FHeld.insert(l.material);
        for (const TGlaserLayer &l : s.GlaserSection.layers)
            FHeld.insert(l.mat);
    }
    // Layers without a material and models without a catalogue entry put a null in the set. It
    // stands for no object and is taken out.
    FHeld.remove(nullptr);
    FItems.append(std::move(m));
    FGeneration = NextGeneration();
}

// Adds a construction that is described by its string alone, with no catalogue entry or country
// behind it. An empty string adds nothing.
void TMatModels::AddConstruction(const QString &constrName, const QString &constructionString,
                                 const TMaterialsDBKindUsages &kindUsages, const TPirdCalcOptions &options,
                                 int glaserMonth, TGlaserDrawOption drawOpt)
{
    if (constructionString.isEmpty())
        return;
    TMatModel m;
    m.basicmattype = TMDBMaterialType::mdbmatTypeConstruction;
    m.matname = constrName;
    m.IsDoor = options.IsDoor;
    m.IsInternal = options.IsInternal;
    m.GlaserWantedMonth = glaserMonth;
    m.GlaserDrawOpt = drawOpt;
    m.calcOpts = options;
    // The options must be in the model before this call, because the U value, the sections and the
    // condensation check read them from m.calcOpts.
    BuildConstructionModel(m, constructionString, kindUsages);
    BuildLCAXml(m);
    Append(std::move(m));
}

// Works in a fixed order: parse the string, settle whether the construction can be computed, take
// the figures, then build the texts that print them.
void TMatModels::BuildConstructionModel(TMatModel &m, const QString &consString,
                                        const TMaterialsDBKindUsages &kindUsages)
{
    m.basicmattype = TMDBMaterialType::mdbmatTypeConstruction;
    m.info = consString;
    // A list set on this object goes before the one of the data module. With neither, the
    // construction is built with a null list.
    const IMaterialList *list = FMaterialList;
    if (!list && dmTormeli)
        list = dmTormeli->MaterialList();
    m.cons = std::make_shared<TConstruction>(list, consString);
    // A reason handed in by the caller is kept. Otherwise it is worked out here, before any
    // figure, since each calculation below depends on it.
    if (!m.notComputed)
        m.notComputed = ConstructionNotComputed(*m.cons, m.calcOpts.isUserResistances);
    const TPirdCalcOptions &o = m.calcOpts;
    // Unrounded: the report rounds it once where it prints it, as the
    // element page does (0.20453 prints 0.205, not 0.2045 then 0.204).
    // The calculation gives 0 for a construction it does not compute: no
    // figure.
    m.UValue = m.notComputed
                   ? 0
                   : m.cons->CalcExactUValue(o.OwnerEnvAgainst, o.OwnerEnvType, m.IsDoor, o.NormForCalc,
                                             o.isUserResistances, o.userRsi, o.userRse);
    // A construction has one U value, so both fields are filled alike. They can differ for
    // catalogue products.
    m.UValueWithoutThermal = m.UValue;
    // The heat capacities are the building physics' too.
    TMaterial *invalid = nullptr;
    // The first argument is the depth in metres: 0.1 is the 10 cm value and 0.03 the 3 cm value
    // that the texts print. The material returned through invalid is not used.
    m.cm1 = m.notComputed ? 0 : m.cons->calcCM(0.1, invalid);
    m.cm2 = m.notComputed ? 0 : m.cons->calcCM(0.03, invalid);
    // The key is taken before BuildConstructionInfo, which may change OwnerEnvType in these same
    // options.
    m.calcOptsStr = CalcOptionsClimateKey(o);
    BuildConstructionInfo(m, kindUsages);
}

void TMatModels::BuildLCAXml(TMatModel &m, const TLCAElement *element) const
{
    // A construction's layers, or a catalogue variation's declared impacts.
    if ((!element && !m.cons && !m.variation) || !dmLCA)
        return;
    // Explicit settings come first, then those of the data module. With neither there is nothing
    // to calculate by, and the model keeps its LCAxml as it was.
    TMatModelsLCASettings s;
    if (FLCASettings)
        s = *FLCASettings;
    else if (dmTormeli) {
        dmTormeli->LCAGetOptions(s.bls, s.workType);
        s.norm = dmTormeli->LCAGetCalcNorm();
        s.calcVersion = dmTormeli->LCAGetCalcVersion();
        s.options = dmTormeli->LCAGetCalcOptions();
        s.lang = AppTexts().ActiveLang();
    } else
        return;
    // An element supplied by the caller is written as it stands and is not freed here. It stays
    // the caller's.
    if (element) {
        m.LCAxml = LCAElementToXML(*element, s.bls, s.workType, s.norm, s.options, s.lang);
        return;
    }
    const TPirdCalcOptions &o = m.calcOpts;
    TLCAElement el;
    // One piece of one square metre, so the impacts come out per square metre of element.
    el.input.nb = 1;
    el.input.area = 1.0;
    el.input.slope = o.Slope;
    el.input.typ = TdmTormeli::GetLCAElementType(o.OwnerEnvType, m.IsInternal, m.IsDoor);
    el.input.against = TdmTormeli::GetLCAElementAgainst(o.OwnerEnvAgainst, m.IsInternal);
    el.input.isRenoZone = o.isRenoZone;
    if (m.cons) {
        QString ignored;
        m.cons->FillLCA(el, o, s.calcVersion, ignored);
    } else {
        // Replaces the type worked out above: a catalogue variation counts as a BTK element
        // whatever its place in the envelope. Without declared impacts it is marked as having no
        // impact data.
        el.input.typ = TLCAElementType::LCABTK;
        el.input.noImpactData = !VariationDeclaredImpacts(*m.variation, el.input.impactsBTK);
    }
    m.LCAxml = LCAElementToXML(el, s.bls, s.workType, s.norm, s.options, s.lang);
    // Frees what was filled into the local element, and must come after the XML is written from
    // it.
    FreeLCAElement(el);
}

// ---------------------------------------------------------------------------
// Construction texts

void TMatModels::BuildConstructionInfo(TMatModel &m, const TMaterialsDBKindUsages &kindUsages)
{
    // Without a parsed construction or without sections there is nothing to draw or describe, and
    // the texts stay as they were.
    if (!m.cons)
        return;
    TConstruction &cons = *m.cons;
    const int n = cons.MatSections().size();
    if (n == 0)
        return;
    // A reference, so the change below stays in the model and also holds for the condensation
    // check and the later BuildLCAXml.
    TPirdCalcOptions &o = m.calcOpts;
    // Types ranked after wall are treated as wall. Roof, floor and wall are then the cases the
    // drawing and the caption have to tell apart.
    if (Ord(o.OwnerEnvType) > Ord(TParentEnveloppeType::evtp_wall))
        o.OwnerEnvType = TParentEnveloppeType::evtp_wall;

    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    m.bmp = QImage(std::max(FWDisplayPicture, 1), std::max(FHDisplayPicture, 1), QImage::Format_ARGB32);
    m.bmp.fill(Qt::white);
    {
        // The inner block ends the painter before the image is used further. A QPainter must
        // finish before its image is copied or goes away.
        QPainter p(&m.bmp);
        cons.Draw2(p, m.bmp.width(), m.bmp.height(), o.OwnerEnvType, false);
    }

    // A section without a layer for the U value leaves the others' layers,
    // their conductivities and the thickness to print.
    TLambdaConstruction LC;
    // Fills LC by reference. The section loop takes pointers into LC.ls, so LC must stay unchanged
    // until that loop is over.
    cons.GetLayerLambdaConstruction(o.OwnerEnvAgainst, o.OwnerEnvType, m.IsDoor, o.NormForCalc,
                                    o.isUserResistances, o.userRsi, o.userRse, LC);
    // Not computed, it has no figure of its own: no resistance, no U, no
    // dynamic value, no temperature factor and no condensation verdict.
    const bool computed = !m.notComputed;
    const TCplxNumberArrays D =
        computed ? cons.CalcUDynValue(o.OwnerEnvAgainst, o.OwnerEnvType, m.IsDoor, o.NormForCalc, true, true,
                                      o.isUserResistances, o.userRsi, o.userRse)
                 : TCplxNumberArrays();
    // Guards the division by TotalArea in the loop. The picture has been drawn by then, but the
    // model gets no sections and no information texts.
    if (LC.TotalArea == 0)
        return;

    // ISO is named without regard to the version; the version only separates the two SIA 180
    // editions.
    if (o.NormForCalc == TPirdNorm::pirdnorm_ISO)
        m.NormUsed = QStringLiteral("EN ISO 6946");
    else if (o.NormVersion == TPirdNormVersion::unVer2014)
        m.NormUsed = QStringLiteral("SIA 180 (2014)");
    else
        m.NormUsed = QStringLiteral("SIA 180 (1999)");
    m.Rsi = G3(LC.Rsi);
    m.Rse = G3(LC.Rse);

    // Running sums for the mean over all sections, each weighted by its share of the area. X1 and
    // X2 are the real and imaginary parts.
    double sumX1 = 0, sumX2 = 0, sumA = 0, sumK1 = 0;
    bool incomplete = false;
    double frsiMinConde = 0, frsiMinMoist = 0;
    // These limits depend on the options alone, so they are worked out once and copied into each
    // section.
    TConstruction::calcFRsiMin(o, frsiMinConde, frsiMinMoist);
    m.sections.clear();
    for (int s = 0; s < n; ++s) {
        const TMatSection &S = cons.MatSections().at(s);
        // A section that takes no part in the lambda construction (ref -1)
        // has no lambda section: its values stay 0.
        const TLambdaSection *L =
            (S.ref >= 0 && S.ref < int(LC.ls.size())) ? &LC.ls[std::size_t(S.ref)] : nullptr;
        TMatModelSection T;
        QString name = FstSection + QLatin1Char(' ') + QString::number(s + 1);
        const QString caption = TrimBlanks(S.caption);
        if (!caption.isEmpty())
            name += QStringLiteral(": ") + caption;
        if (n > 1) {
            // Share of the area: a proportion of 0.5 in a total of 2 gives 0.25, printed as 25 %.
            // With a single section the share is 1 and is left out of the name.
            T.SectionArea = S.relativeProportion / LC.TotalArea;
            name += QStringLiteral(" (") + FstSectionProportion + QLatin1Char(' ') +
                    RoundDigitsToStrZeroText(QStringLiteral("---"), T.SectionArea * 100, 1,
                                             ProgramNumberSeparators()) +
                    QLatin1Char('%');
            // Tiny rounding remainders do not count as an offset. A real one is stored in metres
            // and printed in centimetres, so 0.05 prints as 5cm.
            if (std::abs(S.offset) > 1e-12)
                name += QStringLiteral(", ") + FstOffset + QLatin1Char(' ') +
                        FormatFloatG(2, QStringLiteral("0"), S.offset * 100, ProgramNumberSeparators()) +
                        QStringLiteral("cm");
            name += QLatin1Char(')');
        } else
            T.SectionArea = 1;

        // Weight between the still and the ventilated resistance, used for each layer below. The
        // start value 0.5 means not ventilated.
        double a = 0.5;
        if (L) {
            if (computed) {
                T.RT = L->RT;
                // A resistance of 0 means no result, so U becomes 0 instead of a division by zero.
                // A resistance of 4 gives U = 0.25.
                T.U = L->RT > 0 ? 1 / L->RT : 0;
                T.dUmechFastner = L->dUmechFastner;
                T.dUAirVoids = L->dUAirVoids;
                T.RTCor = -L->RTCorr;
            }
            T.Rsi = L->RSi;
            T.Rse = L->RSe;
            a = AirLayerVentilationWeight(L->FirstAirLayerType);
        } else {
            T.RT = 0;
            T.Rsi = S.Rsi;
            T.Rse = S.Rse;
        }
        T.frsiminConde = frsiMinConde;
        T.frsiminMoist = frsiMinMoist;
        // Uses the U value of the whole construction with the corrections of this section, so the
        // factors of two sections differ only by their fasteners and air voids.
        if (computed)
            T.frsi = TConstruction::calcFRsi(o, m.IsDoor, m.UValue, T.dUmechFastner + T.dUAirVoids);

        // D is indexed by the position of the section, unlike LC.ls, which goes by S.ref. When the
        // construction is not computed D is empty, and the dynamic values keep their defaults.
        if (s < int(D.size())) {
            TDynamicThermalCharacteristics c;
            T.UDyn = DynamicThermalCharacteristics(D[std::size_t(s)], T.U, c);
            T.Z11 = c.Z11, T.Z12 = c.Z12, T.Z21 = c.Z21, T.Z22 = c.Z22;
            T.dZ11 = c.dZ11, T.dZ12 = c.dZ12, T.dZ21 = c.dZ21, T.dZ22 = c.dZ22;
            T.k1 = c.k1, T.k2 = c.k2, T.f = c.f, T.df = c.df;
            T.Y11 = c.Y11, T.Y22 = c.Y22, T.dY11 = c.dY11, T.dY22 = c.dY22;
            T.dUDyn = c.dUDyn, T.dUDynCor = c.dUDynCor;
            T.Z12x1 = c.Z12x1, T.Z12x2 = c.Z12x2;
        }
        const double A = T.SectionArea;
        // One section without a dynamic value spoils the mean for the whole construction, so the
        // averages below are then set to 0 instead of covering just a part of the area.
        if (T.UDyn == 0)
            incomplete = true;
        else {
            // Real and imaginary parts are added apart, since averaging amounts and phases would
            // give a wrong mean. With shares 0.8 and 0.2 and real parts 0.3 and 0.8 the sum is
            // 0.24 + 0.16 = 0.40.
            sumX1 += T.Z12x1 * A;
            sumX2 += T.Z12x2 * A;
        }
        sumA += A;
        if (T.k1 != 0)
            sumK1 += T.k1 * A;
        T.SectionName = name;
        T.sRT = RoundDigitsToStrZeroText(QStringLiteral("---"), T.RT, 3, ProgramNumberSeparators());

        // A fresh list for each section, so the note numbers start again at [1].
        QStringList notes;
        for (int j = 0; j < S.layers.size(); ++j) {
            const TMatLayer &layer = S.layers.at(j);
            TMatModelLayer Ly;
            // Ids shown in the report count from 1, while idxSection keeps the index from 0 for
            // lookups.
            Ly.SectionId = s + 1;
            Ly.idxSection = s;
            Ly.LayerId = j + 1;
            Ly.material = layer.material;
            // Metres to centimetres: 0.12 becomes 12.
            Ly.Thickness = layer.Thickness * 100;
            // Position of this layer in the lambda section. The two lists can differ in length, so
            // the index is checked, and a layer without a match keeps its default conductivity and
            // resistance.
            const int r = layer.LRef;
            if (L && r >= 0 && r < int(L->layers.size())) {
                const TLambdaLayer &ll = L->layers[std::size_t(r)];
                Ly.lambda = ll.lambda;
                Ly.lambda0 = ll.lambda0;
                // Blends the two resistances by the weight a: 0.5 gives RStat alone, 1.5 gives
                // RVent alone, and 1 gives half of each.
                Ly.R = (1.5 - a) * ll.RStat + (a - 0.5) * ll.RVent;
            }
            if (const TMaterial *mat = layer.material) {
                Ly.MatName = mat->GetTranslatedName(AppTexts().ActiveLang());
                Ly.MuMin = mat->Mu_Min();
                Ly.muMean13788 = mat->Mu_Mean();
                // Air gets a fixed 0.01 m whatever its thickness. Other materials take thickness
                // times the mean mu: 0.2 m with a mu of 50 gives 10 m.
                Ly.Sd = mat->IsAir() ? 0.01 : layer.Thickness * Ly.muMean13788;
                Ly.Rho = mat->Density();
                Ly.capa = mat->Therm_capa();
                Ly.CompanyMatName =
                    CompanyCaption(mat->displayReference()) + QStringLiteral(" : ") + Ly.MatName;
            } else
                Ly.CompanyMatName = QStringLiteral(" : ");
            // May add to notes, so the list is complete only after the last layer. This is why
            // LayersOptions is put together after the loop.
            Ly.LayerOptionRef = DescribeLayerOptions(notes, layer);
            Ly.LCAonly = layer.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue);
            Ly.massLCA = layer.massLCA;
            Ly.eBKPh = layer.eBKPh;
            T.layers.append(Ly);
        }
        QStringList lines;
        // The number printed here is the position plus one, the same number DescribeLayerOptions
        // gave to the layers.
        for (int k = 0; k < notes.size(); ++k)
            lines << QStringLiteral("[%1] : ").arg(k + 1) + notes.at(k);
        T.LayersOptions = lines.join(CRLF);
        m.sections.append(std::move(T));
    }

    if (!incomplete) {
        TCplxNumber mean;
        // With no area the mean stays at its default instead of dividing by zero.
        if (sumA != 0)
            mean = {sumX1 / sumA, sumX2 / sumA};
        m.UDynAvg = CplxAbs(mean);
        // One day is a full turn, so a radian is 24 / (2 * pi) = 3.8197 hours.
        constexpr double hoursPerRadian = 3.819718634205488;
        const TCplxNumber negated{-mean.ireal, -mean.iimag};
        double shift = CplxArg(negated) * hoursPerRadian;
        // Brings the shift into the range from -12 to 12 hours: 14 becomes -10, and -13 becomes
        // 11.
        if (shift > 12)
            shift -= 24;
        else if (shift < -12)
            shift += 24;
        m.dUDynAvg = shift;
        // The same shift counted forward. Inverting turns the sign of the angle, and the positive
        // argument keeps it from going below zero.
        m.dUDynAvg24 = CplxArgPositive(CplxInv(negated)) * hoursPerRadian;
        m.k1Avg = sumK1;
    } else {
        m.UDynAvg = 0;
        m.dUDynAvg = 0;
    }

    // Usage and situation.
    QString envCaption = o.OwnerEnvType == TParentEnveloppeType::evtp_roof    ? Fstenvroof
                         : o.OwnerEnvType == TParentEnveloppeType::evtp_floor ? Fstenvfloor
                                                                              : Fstenvwall;
    // A door still names the part it sits in, as in "Porte (wall caption)".
    if (m.IsDoor)
        envCaption = FstenvDoor + QStringLiteral(" (") + envCaption + QLatin1Char(')');
    // The enum's order is the index into FStAgainst, so the two must be kept in step.
    QString against = FStAgainst[std::size_t(Ord(o.OwnerEnvAgainst))];
    if (o.OwnerEnvAgainst == TPirdAgainst::pag_Earth)
        against += QStringLiteral(" (") + G3(o.DepthEnv) + QStringLiteral("m)");
    // The information block is markup: every text in it is escaped here.
    m.OtherInfos = Esc(FstBTK_usage) + QStringLiteral(": ") + Esc(envCaption) + CRLF + Esc(against);
    QStringList usages;
    if (kindUsages.wall)
        usages << Fstenvwall;
    if (kindUsages.roof)
        usages << Fstenvroof;
    if (kindUsages.floor)
        usages << Fstenvfloor;
    if (kindUsages.door)
        usages << FstenvDoor;
    if (!usages.isEmpty())
        m.OtherInfos +=
            CRLF + CRLF + Esc(FstKindUsage) + QStringLiteral(": ") + Esc(usages.join(QLatin1Char(',')));
    m.OtherInfos += CRLF;
    if (m.cm1 > 0)
        m.OtherInfos += CRLF + QStringLiteral("<b>") + Esc(FStBTK_thermalNew) + QStringLiteral("</b>") +
                        CRLF + QStringLiteral("[kJ/m²K]") + CRLF;

    // Kept apart from OtherInfos, as are the heat capacities below. No text is made when there is
    // no k1 value.
    m.otherInfoUDyn =
        m.k1Avg > 0 ? QStringLiteral("k1¹ :                     <b>") + G3(m.k1Avg) + QStringLiteral("</b>")
                    : QString();
    m.otherInfoCMs.clear();
    // The number and its unit are put together here, with the depth going through PrintedFloat
    // like any other number.
    if (m.cm1 > 0)
        m.otherInfoCMs = QStringLiteral("Cm ") + PrintedFloat(10) + QStringLiteral("cm (24h):  ") + G3(m.cm1);
    if (m.cm2 > 0) {
        if (!m.otherInfoCMs.isEmpty())
            m.otherInfoCMs += CRLF;
        m.otherInfoCMs +=
            QStringLiteral("Cm ") + PrintedFloat(3) + QStringLiteral("cm (2h):      ") + G3(m.cm2);
    }

    // Cleared and rebuilt in order: the company when there is a catalogue entry, the country when
    // one is given, then the geometry.
    m.otherInfos2.clear();
    if (m.BTKmat)
        m.otherInfos2 = CRLF + Esc(FstBTK_reference) + QStringLiteral(": ") +
                        Esc(CompanyCaption(m.BTKmat->company())) + CRLF;
    if (!m.country.isEmpty())
        m.otherInfos2 += CRLF + Esc(FStCountry) + QStringLiteral(": ") + Esc(m.country);
    // The thickness goes from metres to millimetres, so 0.245 prints as 245.
    m.otherInfos2 += CRLF + QStringLiteral("<b>") + Esc(FStBTK_geometry) + QStringLiteral("</b>") + CRLF +
                     Esc(FStBTK_Thick) + QStringLiteral(": ") + G3(LC.TotalThickness * 1000) + CRLF;

    // Runs after the loop above because the check looks up its section in m.sections, which has to
    // be filled by then.
    if (computed)
        for (int s = 0; s < n && s < m.sections.size(); ++s) {
            TMatModelSection &section = m.sections[s];
            section.GlaserImpossible.clear();
            // A false result has two causes. The check may not apply, for example without climate
            // data, and then nothing is reported. Or a layer lacks data, which shows in
            // NormalizeWarning and gives the message.
            if (!BuildGlaserResultText(m, s) &&
                GlaserSectionNotCheckable(section.GlaserSection.NormalizeWarning))
                section.GlaserImpossible = CondensationImpossibleText();
        }
}

// Adds the notes of one layer to the shared list and returns its references, such as " [1], [2]".
// A layer with no notes gives an empty string.
QString TMatModels::DescribeLayerOptions(QStringList &notes, const TMatLayer &layer) const
{
    QString result;
    // Looks for the same text first, so layers with equal options share a number. If layers 1 and
    // 3 have the same fasteners, both get [1] and the note is printed once.
    auto refer = [&](const QString &text) {
        int k = -1;
        for (int i = 0; i < notes.size(); ++i)
            if (notes.at(i).compare(text, Qt::CaseInsensitive) == 0) {
                k = i;
                break;
            }
        if (k < 0) {
            notes << text;
            k = notes.size() - 1;
        }
        result += QStringLiteral(", [%1]").arg(k + 1);
    };
    switch (layer.AirVoidsLevel) {
    case TMatLayerAirVoidsLevel::airVo_noCirculation:
        refer(Tr("airVoids_noCirculation", "Vides d'air reliant les côtés chaud et froid de l'isolation mais "
                                           "sans cirulation d'air."));
        break;
    case TMatLayerAirVoidsLevel::airVo_Circulation:
        refer(Tr("airVoids_Circulation",
                 "Vides d'air reliant les côtés chaud et froid de l'isolation avec circulation d'air."));
        break;
    case TMatLayerAirVoidsLevel::airVo_none:
        break;
    }
    const TMatLayerMechFastener &f = layer.MechFastener;
    // Fasteners with incomplete data get no note, since the text would show placeholder figures.
    if (IsMechFastenerComplete(f)) {
        QString text;
        switch (f.MeFaType) {
        case TMechFastType::mfChi:
            text = Tr("MechFastenerChi", "Fixations mécaniques de type \"%t%\" (nombre=%n%, chi=%c%)");
            break;
        case TMechFastType::mfPSI:
            text = Tr("MechFastenerPSI",
                      "Fixations mécaniques de type \"%t%\" (psi = %p%, %o% par m² d'élément)");
            break;
        case TMechFastType::mfCalc:
            text =
                f.MeFaTotalypenetrate
                    ? Tr("MechFastenerPenetrate",
                         "Fixations mécaniques (%n% par m²) de section d'aire %a%, de "
                         "conductivité %l%, pènètrant totalement la couche.")
                    : Tr("MechFastenerPartial",
                         "Fixations mécaniques (%n% par m²) de section d'aire %a%, de conductivité %l% et de "
                         "longueur de la fixation qui pènètre la couche %d%.");
            break;
        }
        const Qt::CaseSensitivity ci = Qt::CaseInsensitive;
        // The markers are matched without regard to case, because they come from translated texts.
        // One that the chosen text does not contain is simply not found.
        text.replace(QStringLiteral("%n%"), PrintedFloat(f.MeFaNumPerM2), ci);
        // Stored in square metres and printed in square millimetres: 0.00005 becomes 50 mm².
        text.replace(QStringLiteral("%a%"), PrintedFloat(f.MeFaArea * 1000000) + QStringLiteral(" mm²"), ci);
        text.replace(QStringLiteral("%l%"), PrintedFloat(f.MeFaLambda) + QStringLiteral(" W/(m·K)"), ci);
        text.replace(QStringLiteral("%d%"), PrintedFloat(f.MeFad1 * 100) + QStringLiteral(" cm"), ci);
        text.replace(QStringLiteral("%c%"), PrintedFloat(f.MeFaChi) + QStringLiteral(" W/K"), ci);
        text.replace(QStringLiteral("%p%"), PrintedFloat(f.MeFaPsi) + QStringLiteral(" W/m·K"), ci);
        text.replace(QStringLiteral("%o%"), PrintedFloat(f.meFaPsiLength) + QStringLiteral(" m"), ci);
        // The product name goes in last. It is free text, and a marker inside it would otherwise
        // be replaced by a figure.
        text.replace(QStringLiteral("%t%"), f.MeFaProduct, ci);
        refer(text);
    }
    // Drops the comma in front of the first reference; the space after it stays.
    return result.mid(1);
}

// ---------------------------------------------------------------------------
// Condensation

bool TMatModels::BuildGlaserResultText(TMatModel &m, int s) const
{
    const TPirdCalcOptions &o = m.calcOpts;
    // Returns before anything is changed when there is no climate, the calculation is switched
    // off, or the section is not in both lists. Both lists are checked because s indexes the
    // construction and the model.
    if (!m.cons || !o.meteo || !o.EnableCondensationCalc || s < 0 || s >= m.cons->MatSections().size() ||
        s >= m.sections.size())
        return false;
    TMatModelSection &T = m.sections[s];
    double Rsi = 0, Rse = 0;
    GetCalcOptionsSurfaceResistances(o, SurfResPurposeCondensation, Rsi, Rse);
    // Under SIA a ventilated construction uses an outer resistance of 0.1 instead of the one from
    // the options.
    if (o.NormForCalc == TPirdNorm::pirdnorm_SIA && m.cons->CheckIfVentilated())
        Rse = 0.1;
    // Emptied first, so layers, months and warnings of an earlier run do not mix with the new
    // ones.
    ClearGlaserSection(T.GlaserSection);
    TGlaserSection &gs = T.GlaserSection;
    BuildGlaserLayers(m.cons->MatSections().at(s), o.OwnerEnvType, gs, GlaserMaxSliceR, Rse, Rsi);
    // A layer without conductivity or mu cannot be calculated, so this stops before the months.
    // The warnings stay in the section, where BuildConstructionInfo reads them to explain why.
    if (gs.NormalizeWarning.contains(TNormalizeMatWarning::wnmatLayerWithNullLambda) ||
        gs.NormalizeWarning.contains(TNormalizeMatWarning::wnmatLayerWithNullMu))
        return false;
    const IPirdClimate &climate = PirdClimate();
    // All twelve months come first, because the search for the first month below needs the whole
    // year.
    for (int i = 1; i <= 12; ++i)
        CalcGlaserMonth(i, gs, climate.GetPirdTi(o.meteo, o, i), climate.GetPirdTe(o.meteo, o, i, false),
                        climate.GetPirdHri(o.meteo, o, i), climate.GetPirdHre(o.meteo, o, i));
    T.GlaserFirstMonth = FindGlaserFirstMonth(gs, GlaserStartMonth);
    T.AirThickEq = gs.TotalAirThickEq;
    // Taken before the 0 is replaced below. Without a first month the text stays empty, although
    // GlaserFirstMonth then becomes 1.
    T.ssFirstMonth = MatModelMonthText(T.GlaserFirstMonth);

    struct TRow {
        int layer;
        bool interface;
    };
    QList<TRow> rows;
    // No condensation starts in any month. The balance is skipped and no rows are collected, so
    // the table holds just the two climate entries.
    if (T.GlaserFirstMonth == 0)
        T.GlaserFirstMonth = 1;
    else {
        // Goes once around the year from the first month, since the balance follows the condensate
        // from month to month. A start in 11 gives 11, 12, 1 and so on up to 10.
        for (int i = 0; i < 12; ++i) {
            int month = T.GlaserFirstMonth + i;
            if (month > 12)
                month -= 12;
            CalcGlaserMonthBalance(month, gs);
        }
        // A layer can give two rows, one for its inside and one for the interface with the next
        // layer, in that order.
        for (int k = 0; k < gs.layers.size(); ++k) {
            const TGlaserLayer &gl = gs.layers.at(k);
            if (GlaserLayerHasCondensation(gl, TCondensationLocs::of(TCondensationLoc::condensationInLayer)))
                rows << TRow{k, false};
            if (GlaserLayerHasCondensation(gl,
                                           TCondensationLocs::of(TCondensationLoc::condensationInInterface)))
                rows << TRow{k, true};
        }
    }

    T.GlaserTable.clear();
    TMatModelGlaser interior, exterior;
    interior.display = TrNM("Interior", "Intérieur");
    exterior.display = TrNM("Exterior", "Extérieur");
    for (TMatModelGlaser *g : {&interior, &exterior}) {
        g->subInfo1.display = TrNM("Temperature", "Température");
        g->subInfo2.display = TrNM("RelativeHumidity", "Humidité relative");
    }
    for (int i = 1; i <= 12; ++i) {
        // The results count months from 1, the table's arrays from 0, hence i and i - 1. Relative
        // humidity is a fraction there and printed in percent: 0.5 gives 50.
        const TGlaserSectionResult &r = gs.months[std::size_t(i)];
        interior.subInfo1.Months[std::size_t(i - 1)] = G3(r.TInt);
        interior.subInfo2.Months[std::size_t(i - 1)] = G3(r.HRInt * 100);
        exterior.subInfo1.Months[std::size_t(i - 1)] = G3(r.TExt);
        exterior.subInfo2.Months[std::size_t(i - 1)] = G3(r.HRExt * 100);
    }
    // The two climate entries come first, before the rows of layers and interfaces.
    T.GlaserTable << interior << exterior;
    for (const TRow &row : rows) {
        TMatModelGlaser g;
        g.sFirstMonth = MatModelMonthText(T.GlaserFirstMonth);
        // Indexes from 0 become numbers from 1. An interface lies behind its layer, so index 2
        // gives "Interface 3 - 4", while the layer itself is "3".
        g.display = row.interface ? Tr("Interface", "Interface") +
                                        QStringLiteral(" %1 - %2").arg(row.layer + 1).arg(row.layer + 2)
                                  : Tr("Layer", "Couche") + QStringLiteral(" %1").arg(row.layer + 1);
        g.subInfo1.display = QStringLiteral("gc [g/m²]");
        g.subInfo2.display = QStringLiteral("Ma [g/m²]");
        const TGlaserLayer &gl = gs.layers.at(row.layer);
        for (int i = 1; i <= 12; ++i) {
            const TGlaserLayerResult &r = gl.months[std::size_t(i)];
            const double gc = row.interface ? r.InterGc : r.LayerGc;
            const double ma = row.interface ? r.InterMa : r.LayerMa;
            // Kilograms to whole grams: 0.0123 prints as 12. A value that rounds to zero prints as
            // an empty cell.
            g.subInfo1.Months[std::size_t(i - 1)] =
                RoundDigitsToStrZeroText(QString(), gc * 1000, 0, ProgramNumberSeparators());
            g.subInfo2.Months[std::size_t(i - 1)] =
                RoundDigitsToStrZeroText(QString(), ma * 1000, 0, ProgramNumberSeparators());
            // Gains and losses are summed apart, both as positive amounts: -0.02 adds 0.02 to
            // TotalGcN. NaN fails every comparison, so it is tested by name and goes into
            // TotalGcP. The totals are not scaled to grams.
            if (gc > 0 || std::isnan(gc))
                g.TotalGcP += gc;
            else
                g.TotalGcN -= gc;
        }
        T.GlaserTable << g;
    }

    T.GlaserInfo.clear();
    T.GlaserHint.clear();
    T.GlaserLayersTooMuchCondInWood.clear();
    T.GlaserLayersTooMuchCondInInsulation.clear();
    const QString never = Tr("glsrisk_never", "La section est exempt de condensation");
    const TCondensationLocs anywhere = [] {
        TCondensationLocs l;
        l.include(TCondensationLoc::condensationInLayer);
        l.include(TCondensationLoc::condensationInInterface);
        return l;
    }();
    // The verdict alone does not decide the text. The ko and ok cases fall back to the "never"
    // text when no layer or interface shows condensation.
    const bool hasCondensation = GlaserSectionHasCondensation(gs, anywhere);
    bool checkMaterials = false;
    switch (gs.risk) {
    case TGlaserRisk::glarisk_never:
        T.GlaserInfo = never;
        break;
    case TGlaserRisk::glarisk_ko:
        T.GlaserInfo =
            hasCondensation ? Tr("glsrisk_ko", "La section a de la condensation qui ne seche pas") : never;
        break;
    case TGlaserRisk::glarisk_ok:
        if (!hasCondensation)
            T.GlaserInfo = never;
        else {
            T.GlaserInfo = Tr("glsrisk_ok", "La section a de la condensation qui seche une fois par ans") +
                           QStringLiteral(" (") + MatModelMonthText(gs.FirstDryMonth) + QLatin1Char(')');
            // The amounts are compared with the materials only when condensate forms and dries
            // again. In the other cases the verdict says enough.
            checkMaterials = true;
        }
        T.GlaserHint =
            CRLF + Tr("glsrisk_hint",
                      "Vous devez verifier que la quantité d'eau condensée accumulée pendant la période de "
                      "condensation\r\n ne dépasse pas les 800 g/m² dans les couches voisines de la zone de "
                      "condensation pour les matériaux poreux avec capacité de transport capillaire.");
        break;
    }
    if (checkMaterials) {
        bool incomplete = false;
        const QString layerWord = Tr("Layer", "Couche");
        for (int k = 0; k < gs.layers.size(); ++k) {
            const TGlaserLayer &gl = gs.layers.at(k);
            // No thickness means no mass or volume to compare with. This test comes before the one
            // for the material, so such a layer does not count as missing data.
            if (gl.Thickness == 0)
                continue;
            // Without a material nobody can say whether it is wood or insulation, so the check as
            // a whole is incomplete.
            if (!gl.mat) {
                incomplete = true;
                continue;
            }
            const QString line =
                CRLF + QStringLiteral("    ") + layerWord + QLatin1Char(' ') + QString::number(k + 1) +
                QLatin1Char(' ') + gl.mat->GetTranslatedName(AppTexts().ActiveLang()) + QStringLiteral(" (") +
                AppTexts().Translate(QStringLiteral("Month%1").arg(gl.MaxMaMonth), QString()) +
                QLatin1Char(')');
            if (gl.mat->IsWood()) {
                // Mass per square metre. A board of 0.02 m at 500 kg/m³ weighs 10 kg, so more than
                // 0.3 kg of water exceeds the 3 %. A density of 0 gives no limit and counts as
                // missing data.
                const double mass = gl.Thickness * gl.mat->Density();
                if (mass == 0)
                    incomplete = true;
                else if (gl.MaxMa > 0.03 * mass && gl.MaxMaMonth > 0)
                    T.GlaserLayersTooMuchCondInWood += line;
            } else if (gl.mat->IsInsulation()) {
                // Insulation is judged by volume: a kilogram of water is 0.001 m³. At 0.1 m
                // thickness the limit is 0.001 m³ per square metre, that is 1 kg of water.
                if (gl.MaxMa * 0.001 > 0.01 * gl.Thickness && gl.MaxMaMonth > 0)
                    T.GlaserLayersTooMuchCondInInsulation += line;
            }
        }
        // One layer with missing data replaces both statements, since "does not exceed" could not
        // be claimed for all layers. The lists of layers found so far stay filled.
        if (incomplete)
            T.GlaserInfo +=
                CRLF + CRLF +
                Tr("MissingDataForCondInInsulationsAndWoods",
                   "Données incomplète pour la verification de la condensation dans les isolants et "
                   "les matériaux ligneux.");
        else {
            // Replaces the first marker only; 3 is the length of "<x>". A translation without the
            // marker comes back unchanged.
            auto withX = [](QString text, const char *x) {
                const int at = text.indexOf(QStringLiteral("<x>"), 0, Qt::CaseInsensitive);
                if (at >= 0)
                    text.replace(at, 3, QString::fromLatin1(x));
                return text;
            };
            const QString wood =
                T.GlaserLayersTooMuchCondInWood.isEmpty()
                    ? Tr("overflowCondensedWaterInWood0",
                         "ne dépasse pas les <x>% de la masse des couches de bois et matériaux ligneux.")
                    : Tr("overflowCondensedWaterInWood1",
                         "dépasse les <x>% de la masse de la ou les couches de "
                         "bois et matériaux ligneux suivantes") +
                          QStringLiteral(": ") + T.GlaserLayersTooMuchCondInWood;
            const QString insulation =
                T.GlaserLayersTooMuchCondInInsulation.isEmpty()
                    ? Tr("overflowCondensedWaterInInsul0",
                         "ne dépasse pas les <x>% du volume des couches de matériaux isolants.")
                    : Tr("overflowCondensedWaterInInsul1",
                         "dépasse les <x>% du volume de la ou les couches de matériaux isolants suivants") +
                          QStringLiteral(": ") + T.GlaserLayersTooMuchCondInInsulation;
            // The texts "3" and "1" repeat the limits 0.03 and 0.01 tested above. Changing a limit
            // means changing both places.
            T.GlaserInfo += CRLF + CRLF +
                            Tr("CondensedWaterQty",
                               "La quantité d'eau condensée accumulée pendant la période de condensation") +
                            CRLF + QStringLiteral("- ") + withX(wood, "3") + CRLF + QStringLiteral("- ") +
                            withX(insulation, "1");
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Catalogue products

void TMatModels::BuildProductInfo(TMatModel &m) const
{
    // A product that declares no separate value shows its normal U value here instead of 0.
    if (m.UValueWithoutThermal == 0)
        m.UValueWithoutThermal = m.UValue;
    m.bmp = QImage();
    if (m.BTKmat) {
        QString url, hash;
        if (m.BTKmat->FindFirstImageURLAndHash(ActiveLangName(), url, hash)) {
            // The hash is the file name in the cache folder. Nothing is fetched here, so a picture
            // not yet in the cache is left out.
            const QString file = GetLibraryFolder(libfolder_cacheMCT) + hash;
            // An unreadable file leaves the model without a picture.
            QImage picture;
            if (QFile::exists(file) && picture.load(file)) {
                // Painted onto a white image of the same size, so transparent parts of the picture
                // print white.
                m.bmp = QImage(picture.size(), QImage::Format_ARGB32);
                m.bmp.fill(Qt::white);
                QPainter p(&m.bmp);
                p.drawImage(0, 0, picture);
            }
        }
        m.BTKExplanationInfo = m.BTKmat
                                   ->GetValueOf(m.country, ActiveLangName(),
                                                QStringLiteral("information.explanation.text"), true)
                                   .toString();
    }
    // The picture and the explanation belong to the product, while everything below is read from
    // the variation.
    if (!m.variation)
        return;
    const QString lang = ActiveLangName();
    // A missing property reads as 0, and the rows below test for that, so a value that was not
    // declared leaves no row.
    auto number = [&](const char *prop) {
        return m.variation->GetValueOf(m.country, QString(), QString::fromLatin1(prop), true).toDouble();
    };
    // The information block is markup: captions are escaped here, values
    // where they are read.
    auto line = [](const QString &caption, const QString &value) {
        return CRLF + Esc(caption) + QStringLiteral(": ") + value;
    };
    // Adds a bold heading above the lines. A block without lines vanishes together with its
    // heading, so the callers need no check of their own.
    auto block = [](const QString &caption, const QString &lines) {
        return lines.isEmpty()
                   ? QString()
                   : CRLF + QStringLiteral("<b>") + Esc(caption) + QStringLiteral("</b>") + lines + CRLF;
    };

    m.OtherInfos = line(FstBTK_reference, Esc(m.BTKmat ? CompanyCaption(m.BTKmat->company()) : QString()));
    if (!m.country.isEmpty())
        m.OtherInfos += line(FStCountry, Esc(m.country));
    // The kinds of use come from the product's general information, and a product without it gets
    // no usage line.
    if (m.BTKmat && m.BTKmat->information()) {
        const TMaterialsDBKindUsages k = m.BTKmat->information()->kindUsages();
        QStringList usages;
        if (k.wall)
            usages << Fstenvwall;
        if (k.roof)
            usages << Fstenvroof;
        if (k.floor)
            usages << Fstenvfloor;
        if (k.door)
            usages << FstenvDoor;
        if (!usages.isEmpty())
            m.OtherInfos += CRLF + line(FstKindUsage, Esc(usages.join(QLatin1Char(','))));
    }
    // These two are for constructions. A product lists its heat capacities in the thermal block of
    // OtherInfos.
    m.otherInfoCMs.clear();
    m.otherInfoUDyn.clear();
    m.OtherInfos += CRLF;

    QString lines;
    if (const double v = number("geometry.Thick"); v > 0)
        lines += line(FStBTK_Thick, G3(v));
    if (const double v = number("geometry.density"); v > 0)
        lines += line(FstBTK_density, G3(v));
    m.OtherInfos += block(FStBTK_geometry, lines);

    // The same string is used for every block in turn, so it must be emptied before each one.
    lines.clear();
    if (m.cm1 > 0 || m.cm2 > 0)
        lines += CRLF + QStringLiteral("[kJ/m²K]");
    if (m.cm1 > 0)
        lines += CRLF + QStringLiteral("Cm ") + PrintedFloat(10) + QStringLiteral("cm: ") + G3(m.cm1);
    if (m.cm2 > 0)
        lines += CRLF + QStringLiteral("Cm ") + PrintedFloat(3) + QStringLiteral("cm: ") + G3(m.cm2);
    if (const double v = number("thermal.U24"); v > 0)
        lines += line(FstBTK_U24, G3(v));
    if (const double v = number("thermal.ETA1"); v > 0)
        lines += line(FstBTK_ETA1, G3(v));
    if (const double v = number("thermal.ETA2"); v > 0)
        lines += line(FstBTK_ETA2, G3(v));
    // A yes or no property: the caption stands alone on its line, and nothing is printed for no.
    if (m.variation->GetValueOf(m.country, QString(), QStringLiteral("thermal.MetalCaldding"), true).toBool())
        lines += CRLF + Esc(FstBTK_MetalCaldding);
    m.OtherInfos += block(FStBTK_thermal, lines);

    lines.clear();
    const QString explain =
        m.variation->GetValueOf(m.country, lang, QStringLiteral("acoustic.ExplainAcoustic"), true).toString();
    if (!explain.isEmpty())
        lines += line(FstBTK_ExplainAcoustic, Esc(explain));
    if (const double v = number("acoustic.RwCalc"); v > 0)
        lines += line(FstBTK_RwCalc, G3(v));
    if (const double v = number("acoustic.RwPrimeCalc"); v > 0)
        lines += line(FstBTK_RwPrimeCalc, G3(v));
    if (const double v = number("acoustic.RwMesured"); v > 0)
        lines += line(FstBTK_RwMesured, G3(v));
    if (const double v = number("acoustic.RwPrimeMesured"); v != 0)
        lines += line(FstBTK_RwPrimeMesured, G3(v));
    m.OtherInfos += block(FStBTK_acoustic, lines);

    lines.clear();
    const QString code =
        m.variation->GetValueOf(m.country, lang, QStringLiteral("other.ProductCode"), true).toString();
    if (!code.isEmpty())
        lines += line(FstBTK_ProductCode, Esc(code));
    if (const double v = number("other.Rademissivity"); v > 0)
        lines += line(FstBTK_Rademissivity, RoundDigitsToStr(v, 2, ProgramNumberSeparators()));
    if (const double v = number("other.Radabsorp"); v > 0)
        lines += line(FstBTK_Radabsorp, RoundDigitsToStr(v, 2, ProgramNumberSeparators()));
    m.OtherInfos += block(FstBTK_Other, lines);
    // Takes off the line break that line() put before the first entry. CRLF is two characters
    // long.
    m.OtherInfos.remove(0, 2);
}

// ---------------------------------------------------------------------------
// Lookup, order, debugging

bool TMatModels::Find(const QString &aReportName)
{
    // All four positions go back to the start, so the sections, layers and condensation rows of
    // the model found are read from their first record.
    FRecordPos = FSectionPos = FLayerPos = FGlaserPos = 0;
    for (; FRecordPos < FItems.size(); ++FRecordPos)
        if (FItems.at(FRecordPos).reportname.compare(aReportName, Qt::CaseInsensitive) == 0)
            return true;
    // After a failed search FRecordPos equals the number of models, which is past the last one.
    return false;
}

void TMatModels::Sort(const TOrderParamArray &order)
{
    // Only the first order parameter is looked at. Anything but the name leaves the models in the
    // order they were added.
    if (order[0] != TOrderParam::orName)
        return;
    // Stable, so models whose names differ at most in case keep the order in which they were
    // added.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TMatModel &a, const TMatModel &b) {
        return a.reportname.compare(b.reportname, Qt::CaseInsensitive) < 0;
    });
}

// Lists each model with its number of sections, and below it the number of layers in each section,
// such as "layers: 4,3". A model without sections has no such line.
QString TMatModels::getDebugInfo() const
{
    QString text = QStringLiteral("Items[%1]").arg(FItems.size());
    for (int i = 0; i < FItems.size(); ++i) {
        const TMatModel &m = FItems.at(i);
        text += CRLF + QStringLiteral("  %1- ").arg(i) + m.ConstrName +
                QStringLiteral(" sections:%1").arg(m.sections.size());
        if (!m.sections.isEmpty()) {
            QStringList counts;
            for (const TMatModelSection &s : m.sections)
                counts << QString::number(s.layers.size());
            text += CRLF + QStringLiteral("  layers: ") + counts.join(QLatin1Char(','));
        }
    }
    return text;
}
