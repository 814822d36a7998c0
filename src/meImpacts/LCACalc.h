#pragma once

// The LCA engine: one call turns a filled building record into its impacts
// per indicator and life-cycle phase, element by element and layer by
// layer, with operating energy, preparatory works, technical systems, the
// quick estimates, totals, target limits and a status per indicator. The
// reference data module (dmLCA) must be connected for the same norm and
// options. The engine keeps no state between calls.

#include "meImpacts/LCATypes.h"

#include <memory>
#include <optional>

class TOuterCategoryMemo;

// Dictionary ident and French text of the line naming a failed layer.
inline constexpr const char *LCACalcErrorIdent = "LCACalcError";
inline constexpr const char *LCACalcErrorDefault =
    "Erreur de calcul dans \"#elem\", section \"#sec\", matériau \"#mat\"";

// Overwrites every output of the building and appends the excavation items
// to input.prepworks. True when every computed element ended with lca_ok;
// errorText holds one line (CR LF separated) per failed layer.
bool CalcBuildingLCA(TLCABuilding &building, TLCANorm norm, TLCACalcOptions options, QString &errorText);

// The elements of the building with the quick estimates of internal
// elements; one line return per failed layer.
bool CalcElementsLCA(TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                     TLCATabLineReturn &lineReturns);
// The result of an element whose impacts are declared as they stand (a
// catalogue product, LCABTK).
TLCAMatOutput DeclaredImpactsOutput(const TLCAPhasesOutput &declared);
// One element (or construction) alone.
void CalcElementLCA(TLCAElement &element, int lifeSpan, TLCAWorkType workType, TLCAMatOutput &result,
                    const TLCACalcOptions &options, TLCANorm norm);
void CalcElementCore(TLCAElement &element, int elementIndex, int lifeSpan, TLCAMatOutput &result,
                     TLCATabLineReturn &lineReturns, bool &usesDBImpacts, const TLCACalcOptions &options,
                     TLCANorm norm, TLCAWorkType workType);
// `layer` is a layer of `element` (section sectionIndex, index layerIndex);
// its input.guid may be rewritten with the entry actually looked up.
// outerMemo: the section's category answer kept over its layers (see
// GetFixedLayerLifespan), reset when the GUID is rewritten; nullptr asks
// afresh.
void CalcMaterialLayerLCA(TLCAMaterial &layer, const TLCAElement &element, int elementIndex,
                          TLCAMatOutput &result, TLCATabLineReturn &lineReturns,
                          const TLCACalcOptions &options, TLCANorm norm, bool renovationContext,
                          int minFixedLifespan, int lifeSpan, int layerIndex, int sectionIndex,
                          TOuterCategoryMemo *outerMemo = nullptr);
// While one lives, the layers' reference entries are looked up once: the
// data connected do not change meanwhile. A check of the layers before a
// calculation (FindLayerFault) and the calculation then share the lookups.
class TLCALayerEntryScope
{
  public:
    TLCALayerEntryScope();
    ~TLCALayerEntryScope();
    TLCALayerEntryScope(const TLCALayerEntryScope &) = delete;
    TLCALayerEntryScope &operator=(const TLCALayerEntryScope &) = delete;

  private:
    struct TMemo;
    std::unique_ptr<TMemo> FMemo;
};

// A layer of an element record that the engine cannot compute, and why.
struct TLCALayerFault {
    TLCANotComputed kind = TLCANotComputed::lncUnknownDataset; // a layer's kind of reason
    int section = -1;
    int layer = -1;
};
// The first layer of a filled element record that the engine, given these
// norm, options and work type, would refuse (a dataset the connected data do
// not know) or count as nothing without a word (a renewed layer bound to no
// dataset, a renewed layer without lifespan under the eCCC-Bât lifespans).
// Nothing when every layer computes, and nothing to say without connected
// reference data. The answer is the engine's own: it asks what the layer
// calculation asks, the same way.
std::optional<TLCALayerFault> FindLayerFault(const TLCAElement &element, TLCANorm norm,
                                             const TLCACalcOptions &options, TLCAWorkType workType);

// Σ over the legs of the leg's impacts per tonne-kilometre × distance ×
// mass / 1000.
TLCAImpacts CalcTransportImpacts(const TtabItr &legs);
// Luxembourg: Ieco12 (position ieco12Pos) of a layer as its Ieco (position
// iecoPos) referred to 0.12 m of an insulation of λ 0.035 W/(m·K).
void CalcIeco12FromIeco(double quantity, TLCAMaterial &layer, TIndPos ieco12Pos, TIndPos iecoPos,
                        TLuxIEco12Method method);
