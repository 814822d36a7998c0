/*
 * Computes the environmental impacts of a building from its layers upward: CalcBuildingLCA calls
 * CalcElementsLCA, which runs CalcElementCore per element, which runs CalcMaterialLayerLCA per
 * layer and sums the outputs. Energy, preparatory works, technical installations, total and limits
 * follow, as far as the norm's flags ask for them. Reference data comes through the global dmLCA,
 * and a thread-local memo avoids repeated lookups of the same entry. Problems travel upward as
 * return codes and line returns, which CalcBuildingLCA turns into its error text. FindLayerFault
 * repeats the lookups on copies of the layers, to name the first one that cannot be computed.
 */
#include "meImpacts/LCACalc.h"

#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAEnergy.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCALimits.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAPrepWorks.h"
#include "meImpacts/LCAQuick.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/LCAStatus.h"
#include "meImpacts/LCAZones.h"
#include "meImpacts/Luxembourg.h"
#include "meImpacts/dmLCA.h"

#include <QHash>
#include <QUuid>

#include <cmath>
#include <exception>

namespace
{
// These constants are column positions in a row of LCANormFlags, read as LCANormFlags[norm][...].
// They must stay in step with the layout of that table; a shifted column would silently switch the
// wrong part of the calculation on or off.
constexpr int FlagLosses = 1;
constexpr int FlagEnergy = 2;
constexpr int FlagTechnical = 3;
constexpr int FlagPrepWorks = 5;
constexpr int FlagLimits = 6;
constexpr int FlagQuick = 12;
constexpr int FlagNoZoneElements = 15;

// The entry FormworkOutput looks up; its impacts count per unit of the area that FormworkArea
// returns.
const QUuid FormworkGuid = QUuid::fromString(QLatin1String("{4F2E91D3-033E-4738-8882-EAF93B70E0ED}"));
// Concrete entries the old data versions mark as formwork-related although
// they never get formwork.
const QUuid NoFormworkGuid1 = QUuid::fromString(QLatin1String("{3A51918F-AB60-4CE7-A771-A10C3266684A}"));
const QUuid NoFormworkGuid2 = QUuid::fromString(QLatin1String("{F6DCDEFA-AFE6-44CB-8B68-3527ABFDC011}"));

// Luxembourg: an insulation layer in a renovation is only looked up as such
// below this conductivity.
constexpr double LuxInsulationLambdaMax = 0.1;

// The reference entries of the layers, remembered for the length of one
// building calculation: a building repeats few materials over many layers,
// and the connected tables do not change while it is computed.
// A memo made while another lives is none: the outer one serves.
class LayerEntryMemo
{
  public:
    LayerEntryMemo() : m_previous(s_active)
    {
        // Only the outermost memo on a thread becomes active. A nested one leaves s_active alone,
        // so its own m_entries stays empty and lookups keep filling the outer memo.
        if (!s_active)
            s_active = this;
    }
    ~LayerEntryMemo()
    {
        // For a nested memo the test fails and nothing happens, so the outer memo survives the end
        // of an inner calculation. The outermost one puts back m_previous, which is null, and
        // lookups go straight to dmLCA again.
        if (s_active == this)
            s_active = m_previous;
    }
    // s_active holds the address of one particular object, so a copy could neither register nor
    // unregister itself correctly.
    LayerEntryMemo(const LayerEntryMemo &) = delete;
    LayerEntryMemo &operator=(const LayerEntryMemo &) = delete;

    // GetInfos of a material entry, answered from the memo when this
    // calculation already asked for it.
    static bool GetMaterialInfos(const TGUID &guid, TIMat &info, TLCATransportType transport)
    {
        LayerEntryMemo *memo = s_active;
        if (!memo)
            return dmLCA->GetInfos(guid, TLCAObjectType::LCAmat, info, transport);
        // The transport type belongs to the key because it is an argument of the lookup: the same
        // GUID asked for with another transport type must not get the earlier answer.
        const Key key{guid, Ord(transport)};
        const auto it = memo->m_entries.constFind(key);
        if (it != memo->m_entries.constEnd()) {
            info = it->second;
            return it->first;
        }
        const bool found = dmLCA->GetInfos(guid, TLCAObjectType::LCAmat, info, transport);
        // Misses are stored too, so an unknown GUID is searched for once per calculation. The copy
        // is taken before the caller adds layer-specific data such as lifespan and mass to its own
        // info, which keeps the stored entry free of one layer's values.
        memo->m_entries.insert(key, {found, info});
        return found;
    }

  private:
    using Key = std::pair<TGUID, int>;
    // One pointer per thread, so calculations on different threads never share a memo and need no
    // lock for it.
    static thread_local LayerEntryMemo *s_active;
    LayerEntryMemo *m_previous;
    QHash<Key, std::pair<bool, TIMat>> m_entries;
};
thread_local LayerEntryMemo *LayerEntryMemo::s_active = nullptr;

} // namespace

// Wraps the file-local memo class so that TLCALayerEntryScope can own one without its users seeing
// that class.
struct TLCALayerEntryScope::TMemo {
    LayerEntryMemo memo;
};

// Holding a scope across several calls, for example FindLayerFault on many elements followed by a
// calculation, lets them share one memo. Create and destroy it on the same thread, and do not
// switch the connected database while it lives, or remembered entries of the old one would be
// served.
TLCALayerEntryScope::TLCALayerEntryScope() : FMemo(std::make_unique<TMemo>()) {}

// Defaulted here and not in the class because destroying the owned TMemo needs its complete type.
TLCALayerEntryScope::~TLCALayerEntryScope() = default;

namespace
{

bool ConnectedForLux()
{
    // The null test comes first because CalcElementCore asks this even when no database module
    // exists.
    return dmLCA && dmLCA->norm() == TLCANorm::cnLux;
}

bool AllZero(const TLCAImpacts &imp)
{
    return SameImpacts(imp, TLCAImpacts{});
}

// Area the formwork of a concrete layer covers, per element type.
double FormworkArea(const TLCAElement &el, double areaPercent)
{
    // A wall is formed on both faces, hence the factor 2; slabs and roofs count one face.
    // areaPercent is used directly as a factor, so it is a fraction: a wall of 50 with a section
    // share of 0.2 gives 2 * 50 * 0.2 = 20. A floor counts only against the three neighbours
    // listed below; for other neighbours and element types the 0 tells the caller to add nothing.
    switch (el.input.typ) {
    case TLCAElementType::LCAWall:
    case TLCAElementType::LCAIntWall:
        return 2 * el.input.area * areaPercent;
    case TLCAElementType::LCARoof:
    case TLCAElementType::LCAIntFloor:
        return el.input.area * areaPercent;
    case TLCAElementType::LCAFloor:
        if (el.input.against == TLCAAgainst::LCAagExt || el.input.against == TLCAAgainst::LCAagZnh ||
            el.input.against == TLCAAgainst::LCAagInt)
            return el.input.area * areaPercent;
        return 0;
    default:
        return 0;
    }
}

bool NeedsFormwork(const TLCAMaterial &layer, const TLCACalcOptions &options)
{
    const TIMat &info = layer.info;
    // Category 0 needs formwork under every option that reaches this function; the caller has
    // already ruled out cofNone. Other layers need both the coff mark and the cofAllConcrete
    // option, and then the data version decides whether the two excluded GUIDs have to be filtered
    // out by hand.
    if (info.category == QLatin1String("0"))
        return true;
    if (!info.coff || options.coffrage != TLCACoffrage::cofAllConcrete)
        return false;
    if (LCAFormworkDataVersions.contains(options.dataVersion))
        return true;
    return layer.input.guid != NoFormworkGuid1 && layer.input.guid != NoFormworkGuid2;
}

TLCAMatOutput FormworkOutput()
{
    TLCAMatOutput out;
    TIMat info;
    // If the entry is not found, the output stays empty and the concrete is counted without
    // formwork; the layer does not fail for it.
    if (dmLCA && LayerEntryMemo::GetMaterialInfos(FormworkGuid, info, TLCATransportType::LCATransportNone)) {
        out.impManufacturing = info.me_manuf;
        out.impElimination = info.me_elim;
        out.impTotal = AddImpacts(info.me_manuf, info.me_elim);
    }
    return out;
}

void ClearAt(TLCAMatOutput &out, TIndPos p)
{
    ClearPhasesIndicator(out, p);
}

// The reference data of a layer whose impacts come from the materials
// database.
void FillDBLayerInfo(TLCAMaterial &layer, const TLCAElement &element, int sectionIndex, int layerIndex,
                     int lifeSpan, int minFixedLifespan, bool renovationContext,
                     const TLCACalcOptions &options, TLCANorm norm, TOuterCategoryMemo *outerMemo)
{
    // Puts the impacts given with the layer into the same info fields a database lookup would
    // fill, so that CalcMaterialLayerLCA can scale both kinds alike. The unit in info.ref is set
    // before GetMoreInfos runs and later decides which quantity LayerQuantity takes.
    TIMat &info = layer.info;
    dmLCA->GetMatLifespan(layer, element, sectionIndex, layerIndex, lifeSpan, norm, options, outerMemo);
    info.me_manuf = layer.input.impMatDB.impManufacturing;
    info.me_elim = layer.input.impMatDB.impElimination;
    info.me_total = layer.input.impMatDB.impTotal;
    // Some entries carry only a total. Counting it as manufacturing keeps the phases consistent
    // with the total: with a total of 5, a quantity of 10 and one replacement, manufacturing and
    // replacement get 50 each and the total 100.
    if (AllZero(AddImpacts(info.me_manuf, info.me_elim)))
        info.me_manuf = info.me_total;
    // Windows count per area and other elements per mass; a door keeps the unit that info already
    // holds.
    if (element.input.typ == TLCAElementType::LCAWindow)
        info.ref = TLCARef::m2;
    else if (element.input.typ != TLCAElementType::LCADoor)
        info.ref = TLCARef::kg;
    dmLCA->GetMoreInfos(layer, element, sectionIndex, layerIndex, lifeSpan, minFixedLifespan,
                        renovationContext, norm, options, outerMemo);
    // With no category, the later tests for category 0 (formwork) and category 16 (left out under
    // MECO 2011) cannot match such a layer.
    info.category.clear();
}

// Rewrites the layer's GUID with the entry that is actually looked up.
void PrepareLayerGuid(TLCAMaterial &layer, const TLCAElement &element, bool renovationContext)
{
    // In a Luxembourg renovation only layers below the limit keep their GUID: a conductivity of
    // 0.035 keeps it, while 0.1 or 0.2 clears it. This must come before the mapping below, which
    // takes its key from the cleared GUID.
    if (ConnectedForLux() && renovationContext && !(layer.input.lambda < LuxInsulationLambdaMax))
        layer.input.guid = QUuid();
    const TLCADataBase db = dmLCA->database();
    if (db != TLCADataBase::dbOkobauDat && db != TLCADataBase::dbLux)
        return;
    QString mapped;
    const QString key = LCAGuidKeyText(layer.input.guid);
    if (db == TLCADataBase::dbOkobauDat)
        MapGenericMaterialGuidOko(key, element.input.typ, true, false, element.input.slope, mapped);
    else
        MapGenericMaterialGuidLux(key, element.input.typ, true, false, element.input.slope, mapped);
    // An empty answer means there is no mapping, and the GUID stays as it is.
    if (!mapped.isEmpty())
        layer.input.guid = StrToGUIDLoose(mapped);
}

double LayerQuantity(const TIMat &info)
{
    // A lifespan of 0 gives quantity 0, so the phases scaled by it come out as zero. Otherwise the
    // unit of the reference entry picks the measure: mass for kg, area times the loss factor for
    // m2, and mass over density for m3, so 4800 kg at a density of 2400 gives 2.
    if (info.lifeSpan == 0)
        return 0;
    switch (info.ref) {
    case TLCARef::kg:
        return info.massStart;
    case TLCARef::m2:
        return info.area * info.totalLoss;
    case TLCARef::m3:
        // A volume needs a density; without one the layer has no quantity
        // rather than an infinite one.
        return info.density != 0 ? info.massStart / info.density : 0;
    default:
        return 0;
    }
}

void ApplyLuxIeco12(TLCAMaterial &layer, double q, const TLCACalcOptions &options)
{
    // Replaces the Ieco12 indicator of a finished layer output. It has to run after the phases are
    // scaled, because CalcIeco12FromIeco derives the value from the Ieco already there. Both
    // indicators must exist in the connected database, otherwise the output is left unchanged.
    TIndPos p = 0, e = 0;
    if (!ConnectedForLux() || !dmLCA->GetPosOfInd(QStringLiteral("Ieco12"), p) ||
        !dmLCA->GetPosOfInd(QStringLiteral("Ieco"), e))
        return;
    TLCAMatOutput &out = layer.output;
    const TLuxIEco12Method method = options.LuxOpts.iEco12Method;
    // Only insulation carries Ieco12. The zero matters later: CalcElementCore adds up all layers
    // of a section but divides by the insulation thickness alone.
    if (!layer.input.isInsulation) {
        ClearAt(out, p);
        return;
    }
    if (method == TLuxIEco12Method::luxIEco12MethodCalcLambda ||
        method == TLuxIEco12Method::luxIEco12MethodCalcLambdaDensity) {
        CalcIeco12FromIeco(q, layer, p, e, method);
        return;
    }
    int k = -1;
    // The tabulated value is scaled by area and by the ratio of the layer's conductivity to the
    // tabulated one: 10 at 0.04, for an area of 20 and a conductivity of 0.03, gives 10 * 20 *
    // 0.75 = 150. All of it counts as manufacturing, so the other phases are zeroed and the total
    // equals it.
    if (!layer.input.luxInsul.isEmpty() && LuxFindInsulation(layer.input.luxInsul, k)) {
        out.impManufacturing[p] =
            LuxInsulIeco12[size_t(k)] * layer.info.area * (layer.input.lambda / LuxInsulLambda[size_t(k)]);
        out.impTransport[p] = 0;
        out.impReplacement[p] = 0;
        out.impElimination[p] = 0;
        out.impTotal[p] = out.impManufacturing[p];
        return;
    }
    // Reached when the layer names no known insulation: the table-only method then gives zero, and
    // the remaining ones fall back to the calculation.
    if (method == TLuxIEco12Method::luxIEco12MethodTab12Only)
        ClearAt(out, p);
    else
        CalcIeco12FromIeco(q, layer, p, e, method);
}
// Whether the layers of the element count as renewed work of a renovation.
bool RenovationContext(const TLCAElement &element, TLCAWorkType workType)
{
    // In a mixed building the element's own zone decides; in a pure renovation every element
    // counts, and in a new building none does.
    return workType == TLCAWorkType::wtRenov ||
           (workType == TLCAWorkType::wtMixed && element.input.isRenoZone);
}

// Whether the element's layers are left alone: the quick estimate of the
// 2011 calculation stands for the elements that no zone describes.
bool LayersLeftToQuickEstimate(const TLCAElement &element, TLCANorm norm, const TLCACalcOptions &options)
{
    const bool quickMeco2011 = norm == TLCANorm::cnMinergieEco &&
                               options.calcVersion == TLCACalcVersion::verMECO2011 && options.useQuickCalc;
    // Internal walls and floors never count as described, even with a zone, so under this version
    // their layers are always left to the estimate.
    const bool describedElement = element.input.parentZoneCateg != 0 &&
                                  element.input.typ != TLCAElementType::LCAIntWall &&
                                  element.input.typ != TLCAElementType::LCAIntFloor;
    return quickMeco2011 && !describedElement;
}

} // namespace

// ---------------------------------------------------------------------------
// Layers

TLCAImpacts CalcTransportImpacts(const TtabItr &legs)
{
    // Each leg's impacts are scaled by distance times mass / 1000: a mass of 2000 over a distance
    // of 50 gives the factor 100. Replacements are not included; the caller multiplies by them.
    TLCAImpacts sum;
    for (const TITr &leg : legs)
        sum = AddImpacts(sum, ScaleImpacts(leg.imp, leg.distance * leg.mass / 1000));
    return sum;
}

// Scales each phase's Ieco by one common factor to get its Ieco12. With a default density of 100,
// a quantity of 20 and an area of 2 the factor is 100 / 20 * 2 * 0.12 = 1.2; a method that weighs
// conductivity doubles it to 2.4 for a layer at 0.07. The Ieco values must already be final.
void CalcIeco12FromIeco(double quantity, TLCAMaterial &layer, TIndPos ieco12Pos, TIndPos iecoPos,
                        TLuxIEco12Method method)
{
    TLCAMatOutput &out = layer.output;
    // The quantity is a divisor below, and a layer without quantity has no Ieco12 anyway.
    if (quantity <= 0) {
        ClearAt(out, ieco12Pos);
        return;
    }
    const TIMat &info = layer.info;
    double v = info.densityDef > 0 ? info.densityDef / quantity : layer.input.density / quantity;
    v = v * info.area * 0.12;
    // This is a range test on the enum's order, so inserting or moving a method in
    // TLuxIEco12Method changes which ones weigh the conductivity.
    if (Ord(method) >= Ord(TLuxIEco12Method::luxIEco12MethodCalcLambda) &&
        Ord(method) <= Ord(TLuxIEco12Method::luxIEco12MethodTab12orCalc2))
        v = v * layer.input.lambda / 0.035;
    // Here the default density cancels out and the layer's own density takes its place. Without a
    // default density the own one was already used above, so no correction is needed and the
    // division by zero is avoided.
    if ((method == TLuxIEco12Method::luxIEco12MethodCalcLambdaDensity ||
         method == TLuxIEco12Method::luxIEco12MethodTab12orCalc2) &&
        !(info.densityDef <= 0))
        v = v * layer.input.density / info.densityDef;
    for (TLCAImpacts *phase :
         {&out.impManufacturing, &out.impTransport, &out.impReplacement, &out.impElimination, &out.impTotal})
        (*phase)[ieco12Pos] = (*phase)[iecoPos] * v;
}

// Fills layer.info and layer.output and copies the output to result. The GUID in layer.input is
// rewritten in place by PrepareLayerGuid, so afterwards the layer holds the entry that was looked
// up rather than the one it was given. A failure shows in lineReturns, not as an exception.
void CalcMaterialLayerLCA(TLCAMaterial &layer, const TLCAElement &element, int elementIndex,
                          TLCAMatOutput &result, TLCATabLineReturn &lineReturns,
                          const TLCACalcOptions &options, TLCANorm norm, bool renovationContext,
                          int minFixedLifespan, int lifeSpan, int layerIndex, int sectionIndex,
                          TOuterCategoryMemo *outerMemo)
{
    InitLCAMatOutput(result);
    // A layer that cannot be computed has no impacts and one line return,
    // which the building's error text names.
    auto fail = [&] {
        InitLCAMatOutput(layer.output);
        InitLCAMatOutput(result);
        lineReturns.append({elementIndex, sectionIndex, layerIndex, TLCAReturn::lca_undefinedError});
    };
    if (!dmLCA) {
        fail();
        return;
    }
    try {
        TIMat &info = layer.info;
        const bool usesDB = MaterialUsesDBImpacts(layer, options);
        if (usesDB) {
            FillDBLayerInfo(layer, element, sectionIndex, layerIndex, lifeSpan, minFixedLifespan,
                            renovationContext, options, norm, outerMemo);
        } else {
            const TGUID asGiven = layer.input.guid;
            PrepareLayerGuid(layer, element, renovationContext);
            // The section's category answer counts the GUIDs as they are now.
            if (outerMemo && layer.input.guid != asGiven)
                outerMemo->Reset();
            if (!LayerEntryMemo::GetMaterialInfos(layer.input.guid, info, options.useTransport)) {
                result.returnCode = TLCAReturn::lca_matNotExists;
                lineReturns.append({elementIndex, sectionIndex, layerIndex, TLCAReturn::lca_matNotExists});
                return;
            }
            dmLCA->GetMoreInfos(layer, element, sectionIndex, layerIndex, lifeSpan, minFixedLifespan,
                                renovationContext, norm, options, outerMemo);
        }
        // Losses of 100 % or more leave no mass to start from.
        if (LCANormFlags[norm][FlagLosses] && options.useLoss && !GetInitialMass(info)) {
            fail();
            return;
        }

        TLCAMatOutput &out = layer.output;
        InitLCAMatOutput(out);
        const double q = LayerQuantity(info);
        // Start-up plus replacements: with a quantity of 10 and one replacement, manufacturing
        // gets 10, replacement 10 and elimination 20, as each installed layer is also disposed of.
        // A layer not marked as renovated skips the whole block and keeps zero impacts.
        const double factor = (info.nbRepl + 1) * q;
        if (layer.input.renovated) {
            const std::uint8_t phases = LCANormPhases[norm];
            if (phases & LCAPhaseManufacturing)
                out.impManufacturing = ScaleImpacts(info.me_manuf, q);
            // The legs carry their own masses, so only the number of installations is applied here
            // and not the quantity.
            if ((phases & LCAPhaseTransport) && options.useTransport != TLCATransportType::LCATransportNone)
                out.impTransport = ScaleImpacts(CalcTransportImpacts(info.tr), info.nbRepl + 1);
            if (phases & LCAPhaseReplacement)
                out.impReplacement = ScaleImpacts(info.me_manuf, q * info.nbRepl);
            if (phases & LCAPhaseElimination)
                out.impElimination = ScaleImpacts(info.me_elim, factor);
            if (usesDB)
                out.impTotal = ScaleImpacts(info.me_total, factor);
            else
                ComputeMatOutputTotal(out, norm);

            // Formwork is added after the scaling by replacements, so it counts once per layer. A
            // layer whose total is all zero gets none.
            if (options.coffrage != TLCACoffrage::cofNone && NeedsFormwork(layer, options) &&
                !AllZero(out.impTotal)) {
                const double percent = (sectionIndex >= 0 && sectionIndex < element.sections.size())
                                           ? element.sections[sectionIndex].input.areaPercent
                                           : 0;
                const double area = FormworkArea(element, percent);
                if (area != 0)
                    out = AddMatOutputs(out, ScaleMatOutput(FormworkOutput(), area));
            }
            if (norm == TLCANorm::cnMinergieEco && options.calcVersion == TLCACalcVersion::verMECO2011 &&
                info.category == QLatin1String("16")) {
                // Category 16 counts nothing in this version. It is cleared after the formwork
                // step so that formwork goes too, while the return code survives the reset.
                const TLCAReturn code = out.returnCode;
                InitLCAMatOutput(out);
                out.returnCode = code;
            }
        }
        ApplyLuxIeco12(layer, q, options);
        result = layer.output;
    } catch (...) {
        // The engine's guard around one layer: whatever goes wrong in one
        // layer (a lookup, a table, the arithmetic) must neither stop the
        // building's calculation nor leave half a result; the layer counts
        // as failed and the others go on.
        fail();
    }
}

// ---------------------------------------------------------------------------
// Elements

void CalcElementCore(TLCAElement &element, int elementIndex, int lifeSpan, TLCAMatOutput &result,
                     TLCATabLineReturn &lineReturns, bool &usesDBImpacts, const TLCACalcOptions &options,
                     TLCANorm norm, TLCAWorkType workType)
{
    // Computes each section's layers and sums them into section and element. The minimum fixed
    // lifespan is taken once for the whole element and handed to each layer.
    const int minFixed = GetElementMinFixedLifespan(element, lifeSpan, options);
    InitLCAMatOutput(element.output);
    usesDBImpacts = false;
    const bool renovationContext = RenovationContext(element, workType);
    const bool layersComputed = !LayersLeftToQuickEstimate(element, norm, options);

    for (int i = 0; i < element.sections.size(); ++i) {
        TLCASection &section = element.sections[i];
        if (!FillSectionStructureInfo(section.info, element, i)) {
            InitLCAMatOutput(element.output);
            if (!section.materials.isEmpty())
                element.output.returnCode = TLCAReturn::lca_noStruct;
            continue;
        }
        InitLCAMatOutput(section.output);
        // One memo per section, shared by its layers; CalcMaterialLayerLCA resets it when it
        // changes a GUID.
        TOuterCategoryMemo outer;
        for (int j = 0; j < section.materials.size(); ++j) {
            TLCAMaterial &layer = section.materials[j];
            TLCAMatOutput r;
            if (layersComputed) {
                CalcMaterialLayerLCA(layer, element, elementIndex, r, lineReturns, options, norm,
                                     renovationContext, minFixed, lifeSpan, j, i, &outer);
                usesDBImpacts = usesDBImpacts || MaterialUsesDBImpacts(layer, options);
            }
            if (r.returnCode != TLCAReturn::lca_ok) {
                // After a failure nothing more is added to the sums, but the remaining layers are
                // still computed so that lineReturns names each one that fails. If several fail,
                // the element keeps the code of the last.
                element.output.returnCode = r.returnCode;
            } else if (element.output.returnCode == TLCAReturn::lca_ok) {
                element.output = AddMatOutputs(element.output, r);
                section.output = AddMatOutputs(section.output, r);
            }
        }
    }

    // Luxembourg: Ieco12 of an element is the sum over its sections of the
    // thickness-weighted mean of their insulation layers.
    TIndPos p = 0;
    if (ConnectedForLux() && dmLCA->GetPosOfInd(QStringLiteral("Ieco12"), p)) {
        // The layer loop has already added Ieco12 unweighted, so it is cleared and rebuilt.
        // Insulation of 0.10 with value 5 and of 0.05 with value 8 gives (0.5 + 0.4) / 0.15 = 6
        // for the section. Without insulation the section gets zero, which also avoids dividing by
        // no thickness.
        ClearAt(element.output, p);
        for (TLCASection &section : element.sections) {
            double thick = 0;
            ClearAt(section.output, p);
            for (const TLCAMaterial &layer : section.materials) {
                if (layer.input.isInsulation)
                    thick += layer.input.thickness;
                section.output.impManufacturing[p] +=
                    layer.output.impManufacturing[p] * layer.input.thickness;
                section.output.impTotal[p] += layer.output.impTotal[p] * layer.input.thickness;
            }
            if (thick > 0)
                section.output = DivideMatOutputAt(section.output, p, thick);
            else
                ClearAt(section.output, p);
            element.output.impManufacturing[p] += section.output.impManufacturing[p];
            element.output.impTotal[p] += section.output.impTotal[p];
        }
    }
    result = element.output;
}

// Returns the first fault in section and layer order, or nothing when the layers pass or are not
// computed at all. It follows the same lookup steps as CalcMaterialLayerLCA and must be kept in
// step with it.
std::optional<TLCALayerFault> FindLayerFault(const TLCAElement &element, TLCANorm norm,
                                             const TLCACalcOptions &options, TLCAWorkType workType)
{
    if (!dmLCA || element.input.typ == TLCAElementType::LCABTK ||
        LayersLeftToQuickEstimate(element, norm, options))
        return std::nullopt;
    const bool renovationContext = RenovationContext(element, workType);
    // A lifespan matters here only if it comes from the code and the norm counts replacements.
    const bool lifespanByCode = options.lifespanMode == TLCALifespanMode::lcaLifespanModeEccc &&
                                (LCANormPhases[norm] & LCAPhaseReplacement) != 0;
    for (int i = 0; i < element.sections.size(); ++i) {
        const TLCAMaterials &materials = element.sections.at(i).materials;
        for (int j = 0; j < materials.size(); ++j) {
            // A copy, because PrepareLayerGuid and the lookups write into the layer while the
            // element must stay unchanged.
            TLCAMaterial layer = materials.at(j);
            if (!MaterialUsesDBImpacts(layer, options)) {
                // The all-zero dataset is what a window names where it has
                // nothing to count (no shutter); a construction's layer
                // bound to it has no link at all.
                const bool linked = !layer.input.guid.isNull();
                PrepareLayerGuid(layer, element, renovationContext);
                if (!LayerEntryMemo::GetMaterialInfos(layer.input.guid, layer.info, options.useTransport))
                    return TLCALayerFault{
                        linked ? TLCANotComputed::lncUnknownDataset : TLCANotComputed::lncNoLCALink, i, j};
                if (!linked && layer.input.renovated && element.input.typ != TLCAElementType::LCAWindow)
                    return TLCALayerFault{TLCANotComputed::lncNoLCALink, i, j};
            }
            if (lifespanByCode && layer.input.renovated) {
                // No building is at hand here, so the norm's default period stands in for its
                // lifespan.
                dmLCA->GetMatLifespan(layer, element, i, j, LCANormDefaults[norm].period, norm, options,
                                      nullptr);
                if (layer.info.lifeSpan == 0)
                    return TLCALayerFault{TLCANotComputed::lncNoLifespan, i, j};
            }
        }
    }
    return std::nullopt;
}

TLCAMatOutput DeclaredImpactsOutput(const TLCAPhasesOutput &declared)
{
    TLCAMatOutput result;
    result.impManufacturing = declared.impManufacturing;
    result.impTransport = declared.impTransport;
    result.impReplacement = declared.impReplacement;
    result.impElimination = declared.impElimination;
    result.impTotal = declared.impTotal;
    // Given impacts need no lookup, so such an element never makes the building's calculation
    // fail.
    result.returnCode = TLCAReturn::lca_ok;
    return result;
}

// Computes one element outside a building. The line returns are dropped, so the caller learns of a
// failure only from result.returnCode.
void CalcElementLCA(TLCAElement &element, int lifeSpan, TLCAWorkType workType, TLCAMatOutput &result,
                    const TLCACalcOptions &options, TLCANorm norm)
{
    TLCATabLineReturn lines;
    bool usesDB = false;
    LayerEntryMemo memo;
    CalcElementCore(element, 0, lifeSpan, result, lines, usesDB, options, norm, workType);
}

// Resets the output and applies the norm's lifespan itself, so it can also be called without
// CalcBuildingLCA. Returns false as soon as one computed element has a return code other than
// lca_ok, but still goes through the rest.
bool CalcElementsLCA(TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                     TLCATabLineReturn &lineReturns)
{
    TLCAOutput &out = building.output;
    InitLCAOutput(out);
    ApplyNormLifespan(building.input.lifeSpan, norm);
    LayerEntryMemo memo;
    const int lifeSpan = building.input.lifeSpan;

    bool estWalls = false, estFloors = false, estZnh = false;
    // The three est flags record which parts are estimated; the loop below skips the matching
    // elements, which would otherwise count twice.
    if (LCANormFlags[norm][FlagQuick]) {
        if (norm != TLCANorm::cnLux && options.useQuickCalc) {
            estWalls = estFloors = estZnh = true;
            if (building.input.workType == TLCAWorkType::wtRenov) {
                out.impQuickInternalWalls = CalcQuickIntWallsRenov(building, options);
                out.impQuickInternalFloors = CalcQuickIntFloorsRenov(building, options);
            } else {
                out.impQuickInternalWalls = CalcQuickIntWallsNew(building, options);
                out.impQuickInternalFloors = CalcQuickIntFloorsNew(building, options);
            }
            // Needed only as output arguments; the values are not used further.
            double length = 0, area = 0;
            out.impQuickZnhElements = CalcQuickZnhElements(building, length, area, options);
        } else if (norm == TLCANorm::cnLux) {
            const double refArea = GetReferenceArea(building, norm);
            InitLCAPhasesOutput(out.impQuickZnhElements);
            InitLCAPhasesOutput(out.impQuickInternalWalls);
            InitLCAPhasesOutput(out.impQuickInternalFloors);
            estWalls = options.LuxOpts.autoIntWall;
            estFloors = options.LuxOpts.autoIntFloor;
            if (estWalls)
                CalcLuxIntWalls(options.LuxOpts, out.impQuickInternalWalls, refArea);
            if (estFloors)
                CalcLuxIntFloors(options.LuxOpts, out.impQuickInternalFloors, refArea);
        }
    }

    bool success = true;
    for (int i = 0; i < building.elements.size(); ++i) {
        TLCAElement &el = building.elements[i];
        if ((estWalls && el.input.typ == TLCAElementType::LCAIntWall) ||
            (estFloors && el.input.typ == TLCAElementType::LCAIntFloor))
            continue;
        const bool hasZone = el.input.parentZoneCateg != 0;
        // An element with a zone is always computed. One without a zone needs the norm's flag and
        // must not already be covered by the estimate for such elements.
        if (!((LCANormFlags[norm][FlagNoZoneElements] || hasZone) && (!estZnh || hasZone)))
            continue;
        TLCAMatOutput result;
        el.info.min_dv = lifeSpan;
        // An element not computed has nothing to count but its (cleared)
        // given impacts, whatever its type.
        if (el.input.typ == TLCAElementType::LCABTK || el.input.noImpactData) {
            result = DeclaredImpactsOutput(el.input.impactsBTK);
        } else {
            bool usesDB = false;
            CalcElementCore(el, i, lifeSpan, result, lineReturns, usesDB, options, norm,
                            building.input.workType);
            out.hasManufData = out.hasManufData || usesDB;
        }
        success = success && result.returnCode == TLCAReturn::lca_ok;
        el.output = result;
        TLCAPhasesOutput &ph = out.impPhases;
        ph.impManufacturing = AddImpacts(ph.impManufacturing, result.impManufacturing);
        ph.impTransport = AddImpacts(ph.impTransport, result.impTransport);
        ph.impReplacement = AddImpacts(ph.impReplacement, result.impReplacement);
        ph.impElimination = AddImpacts(ph.impElimination, result.impElimination);
        ph.impTotal = AddImpacts(ph.impTotal, result.impTotal);
    }
    ComputeElemsOutput(building, norm, options, out.impElements);
    return success;
}

// ---------------------------------------------------------------------------
// The building

bool CalcBuildingLCA(TLCABuilding &building, TLCANorm norm, TLCACalcOptions options, QString &errorText)
{
    // The parts run in a fixed order: elements first, then energy, preparatory works and technical
    // installations, then the total over them, and last the limits and the status.
    errorText.clear();
    const double refArea = GetReferenceArea(building, norm);
    InitLCAOutput(building.output);
    ApplyNormLifespan(building.input.lifeSpan, norm);

    TLCATabLineReturn lines;
    const bool success = CalcElementsLCA(building, norm, options, lines);

    const QString pattern =
        dmLCA ? dmLCA->Translate(QLatin1String(LCACalcErrorIdent), QString::fromUtf8(LCACalcErrorDefault))
              : QString::fromUtf8(LCACalcErrorDefault);
    for (const TLCALineReturn &l : lines) {
        QString elemName, matName;
        // Indexes are checked because a line return may point to no existing layer; its names then
        // stay empty in the message.
        if (l.element >= 0 && l.element < building.elements.size()) {
            const TLCAElement &el = building.elements[l.element];
            elemName = el.input.name;
            if (l.section >= 0 && l.section < el.sections.size() && l.material >= 0 &&
                l.material < el.sections[l.section].materials.size())
                matName = el.sections[l.section].materials[l.material].input.name;
        }
        QString line = pattern;
        auto replaceFirst = [&line](const QString &tag, const QString &value) {
            const qsizetype at = line.indexOf(tag);
            if (at >= 0)
                line.replace(at, tag.size(), value);
        };
        replaceFirst(QStringLiteral("#elem"), elemName);
        // Sections are stored from 0 but shown from 1.
        replaceFirst(QStringLiteral("#sec"), QString::number(l.section + 1));
        replaceFirst(QStringLiteral("#mat"), matName);
        errorText = errorText.isEmpty() ? line : errorText + QStringLiteral("\r\n") + line;
    }

    TLCAOutput &out = building.output;
    if (LCANormFlags[norm][FlagEnergy])
        CalcEnergyLCA(building.energies, building.input.lifeSpan, options.year, out.impEnergy, refArea);
    if (LCANormFlags[norm][FlagPrepWorks])
        CalcPrepWorksLCA(building, norm, options);
    if (LCANormFlags[norm][FlagTechnical])
        CalcTechnicalLCA(building, norm, options);
    // Has to follow the parts above, as their outputs must be in place before the total is formed.
    ComputeOutputTotal(out, norm, options);

    if (LCANormFlags[norm][FlagLimits]) {
        InitLCAStatusRec(out.status);
        const int lifeSpan = building.input.lifeSpan;
        // A zero lifespan or reference area leaves nothing to relate the impacts to, so limits and
        // status keep their initial values. Mixed works have no limits either.
        if (lifeSpan * refArea > 0) {
            switch (building.input.workType) {
            case TLCAWorkType::wtNew:
                CalcLimitsNew(building, norm, options, out.limitMinergie, out.limits);
                break;
            case TLCAWorkType::wtRenov:
                CalcLimitsRenov(building, norm, options, out.limits);
                break;
            case TLCAWorkType::wtMixed:
                break;
            }
            // Limits are worked out even after a failure, but a total with missing layers must not
            // be judged against them.
            if (success)
                ComputeOutputStatus(out, lifeSpan, refArea);
        }
    }
    return success;
}
