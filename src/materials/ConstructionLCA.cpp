/*
 * Translates a construction into the element that the life-cycle assessment computes with, and
 * gets figures, lifespans and element codes back for its layers. FillLCA is the centre: both the
 * calculation and the search for a layer's lifespan build an element of one square metre, let it
 * be filled and then read from it. Whoever receives such an element has to free it. The project's
 * options come through a replaceable core, which has a neutral form for when no project is open.
 * Codes and lifespans can be written back into the layers, where later calls find them and prefer
 * them to computed ones.
 */
#include "materials/Construction.h"

#include "common/Digests.h"
#include "materials/ConsString.h"
#include "materials/ConstructionLCAServices.h"
#include "materials/Material.h"
#include "materials/MaterialServices.h"
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAFixedLifespans.h"

namespace
{

// Gives null for an index out of range, which lets the read-only methods answer with 0, false or
// an empty text. The pointer leads into the list itself and holds only as long as the list is not
// changed.
const TMatLayer *layerAt(const TMatSections &secs, int isec, int ilay)
{
    if (isec < 0 || isec >= secs.size() || ilay < 0 || ilay >= secs[isec].layers.size())
        return nullptr;
    return &secs[isec].layers[ilay];
}

// The air option counts only where the material is air; on another material it is ignored. The
// three weakly ventilated options, which differ by their limit, become one status.
TAirStatus airKindOf(const TMatLayer &lay)
{
    if (!lay.material || !lay.material->IsAir())
        return TAirStatus::asNoAir;
    switch (lay.AirOption) {
    case TMatLayerAirOption::airStatic:
        return TAirStatus::asAirVenNot;
    case TMatLayerAirOption::airLow750VentilExt:
    case TMatLayerAirOption::airLow1000VentilExt:
    case TMatLayerAirOption::airLow1250VentilExt:
        return TAirStatus::asAirVenLow;
    case TMatLayerAirOption::airStrongVentilExt:
        return TAirStatus::asAirVenHigh;
    }
    return TAirStatus::asNoAir;
}

TLCATypeStructure structureOf(const TMatLayer &lay)
{
    // A non-bearing mark wins over a bearing one.
    if (lay.OtherOptions.contains(TMatLayerOtherOption::layOptSupStructNonBearing))
        return TLCATypeStructure::structNotBearing;
    if (lay.OtherOptions.contains(TMatLayerOtherOption::layOptSupStruct))
        return TLCATypeStructure::structBearing;
    return TLCATypeStructure::structNone;
}

// The mode set for the whole application, which FillLCA follows. It is independent of the mode
// passed to GetLayerLifespan.
bool eccLifespanMode()
{
    return MaterialAppCore().LCAGetLifespanMode() == LCALifespanModeECCC;
}

// No project is open: a fresh element keeps its kind, and there are no
// project options.
class TNeutralLCAConstructionCore final : public ILCAConstructionCore
{
  public:
    // With this answer FillAndCalcLCA fills the element but leaves out the calculation.
    bool IsProjectOpen() const override { return false; }
    TLCAElementType GetLCAElementType(TParentEnveloppeType, bool, bool) const override
    {
        return TLCAElementType::LCAWall;
    }
    TLCAAgainst GetLCAElementAgainst(TPirdAgainst, bool) const override { return TLCAAgainst::LCAagExt; }
    void LCAGetOptions(int &lifespan, TLCAWorkType &workType) const override
    {
        // GetLayerLifespan reads these values without asking whether a project is open, so both
        // must be set here.
        lifespan = 0;
        workType = TLCAWorkType::wtNew;
    }
    TLCACalcOptions LCAGetCalcOptions() const override { return TLCACalcOptions(); }
};

} // namespace

THostSlot<ILCAConstructionCore> &ILCAConstructionCore::Slot()
{
    return StaticHostSlot<ILCAConstructionCore, TNeutralLCAConstructionCore>();
}

ILCAConstructionCore &LCAConstructionCore()
{
    return ILCAConstructionCore::Slot().Get();
}

// --- read-only view

int TConstruction::SectionCount() const
{
    return int(FMatSections.size());
}

double TConstruction::SectionProportion(int isec) const
{
    // The proportion as stored, not divided by the sum of all sections; FillLCA does that division
    // for itself.
    return isec >= 0 && isec < FMatSections.size() ? FMatSections[isec].relativeProportion : 0;
}

int TConstruction::LayerCount(int isec) const
{
    return isec >= 0 && isec < FMatSections.size() ? int(FMatSections[isec].layers.size()) : 0;
}

double TConstruction::LayerThickness(int isec, int ilay) const
{
    const TMatLayer *l = layerAt(FMatSections, isec, ilay);
    return l ? l->Thickness : 0;
}

QString TConstruction::LayerMaterialId(int isec, int ilay) const
{
    const TMatLayer *l = layerAt(FMatSections, isec, ilay);
    return l && l->material ? l->material->id() : QString();
}

double TConstruction::LayerMaterialDensity(int isec, int ilay) const
{
    const TMatLayer *l = layerAt(FMatSections, isec, ilay);
    return l && l->material ? l->material->Density() : 0;
}

TECCCGroupKind TConstruction::LayerGroupKind(int isec, int ilay) const
{
    const TMatLayer *l = layerAt(FMatSections, isec, ilay);
    if (!l || !l->material)
        return TECCCGroupKind::ecccGrpOther;
    // Six groups have a counterpart of their own. All the rest, including any group added to the
    // enumeration later, count as other until a case is written for them.
    switch (l->material->GroupKind()) {
    case TMaterialsDBGroupKind::mdbGrpMortar:
        return TECCCGroupKind::ecccGrpMortar;
    case TMaterialsDBGroupKind::mdbGrpRender:
        return TECCCGroupKind::ecccGrpRender;
    case TMaterialsDBGroupKind::mdbGrpPlaster:
        return TECCCGroupKind::ecccGrpPlaster;
    case TMaterialsDBGroupKind::mdbGrpInsulation:
        return TECCCGroupKind::ecccGrpInsulation;
    case TMaterialsDBGroupKind::mdbGrpWater_Proof:
        return TECCCGroupKind::ecccGrpWater_Proof;
    case TMaterialsDBGroupKind::mdbGrpVapour_Proof:
        return TECCCGroupKind::ecccGrpVapour_Proof;
    default:
        return TECCCGroupKind::ecccGrpOther;
    }
}

// Looks at the bearing mark alone. A layer that also has the non-bearing mark is still reported
// here, while structureOf calls it not bearing.
bool TConstruction::LayerIsSupportingStructure(int isec, int ilay) const
{
    const TMatLayer *l = layerAt(FMatSections, isec, ilay);
    return l && l->OtherOptions.contains(TMatLayerOtherOption::layOptSupStruct);
}

bool TConstruction::LayerIsStronglyVentilatedAir(int isec, int ilay) const
{
    const TMatLayer *l = layerAt(FMatSections, isec, ilay);
    return l && l->material && l->material->IsAir() && l->AirOption == TMatLayerAirOption::airStrongVentilExt;
}

// --- life-cycle assessment

QString TConstruction::LayerECCC(int isec, int ilay, const TPirdCalcOptions &opts) const
{
    const TMatLayer *l = layerAt(FMatSections, isec, ilay);
    if (!l)
        return QString();
    // A code stored in the layer wins over the rules, so it stays the same even if the options
    // change.
    if (!l->eBKPh.isEmpty())
        return l->eBKPh;
    return dmECCCbat ? dmECCCbat->GetConsLayerECCC(*this, opts, isec, ilay) : QString();
}

// Expects an element that has been initialised. Messages are appended to LCAError, so the caller
// clears it beforehand if it wants those of this call alone.
void TConstruction::FillLCA(TLCAElement &LCAelement, const TPirdCalcOptions &aOpts,
                            TLCACalcVersion aLCACalcVersion, QString &LCAError)
{
    const QString name =
        LCAelement.input.name.isEmpty() ? QStringLiteral("construction") : LCAelement.input.name;
    // Sized before the proportions are checked, so the sections exist even when the method returns
    // early.
    LCAelement.sections.resize(FMatSections.size());
    // Stores missing codes in the layers of this construction, which is why the method is not
    // const. Layers with a lifespan of their own are passed over.
    if (eccLifespanMode())
        FillECCCbat(aOpts, false);

    double total = 0;
    int layerCount = 0;
    for (const TMatSection &s : FMatSections) {
        total += s.relativeProportion;
        layerCount += int(s.layers.size());
    }
    // Written as a negation so that a total which is not a number is refused too; the division
    // below needs a positive one.
    if (!(total > 0) || layerCount == 0) {
        LCAError += QStringLiteral("invalid proportions or no layers: ") + name + QStringLiteral("; \r\n");
        return;
    }

    for (int s = 0; s < FMatSections.size(); ++s) {
        TLCASection &sec = LCAelement.sections[s];
        sec.materials.clear();
        sec.materials.reserve(FMatSections[s].layers.size());
        // A fraction in spite of the field's name: proportions of 3 and 1 give 0.75 and 0.25.
        const double share = FMatSections[s].relativeProportion / total;
        sec.input.areaPercent = share;
        for (int i = 0; i < FMatSections[s].layers.size(); ++i) {
            const TMatLayer &lay = FMatSections[s].layers[i];
            // A layer without material leaves no entry, so positions in the element can differ
            // from those in the section. The layer index i is therefore handed over with each
            // material.
            if (!lay.material)
                continue;
            const QString code = LayerECCC(s, i, aOpts);
            // Only a layer kept out of the U value can bring its own mass. For the others 0 is
            // passed, even if massLCA holds a number.
            const double mass =
                lay.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue) && lay.massLCA > 0
                    ? lay.massLCA
                    : 0;
            TAirInput air;
            air.status = airKindOf(lay);
            lay.material->FillLCAMaterial(
                LCAelement, s, LCAError, code, mass, i, aLCACalcVersion, aOpts.LCAManufData,
                aOpts.LCAUserData, lay.OtherOptions.contains(TMatLayerOtherOption::layOptIntegratedHeating),
                air, lay.material->Conductivity(), lay.Lifespan,
                lay.OtherOptions.contains(TMatLayerOtherOption::layOptNotRenewed), structureOf(lay),
                lay.Thickness);
        }
    }
}

namespace
{

// One square metre of the construction standing as the options say: the
// element its lifespans and figures are computed for.
TLCAElement SquareMetreElement(const TPirdCalcOptions &opts)
{
    TLCAElement el;
    InitLCAElement(el);
    // An area of 1, taken once, makes the figures hold per square metre.
    el.input.area = 1;
    el.input.slope = opts.Slope;
    const ILCAConstructionCore &core = LCAConstructionCore();
    el.input.typ = core.GetLCAElementType(opts.OwnerEnvType, opts.IsInternal, opts.IsDoor);
    el.input.against = core.GetLCAElementAgainst(opts.OwnerEnvAgainst, opts.IsInternal);
    el.input.parentZoneCateg = 1;
    el.input.nb = 1;
    return el;
}

} // namespace

// The caller owns the element returned and must release it with FreeLCAElement, as CalcLCA does.
// ErrMsg is emptied first and then holds what FillLCA reports; such a message does not stop the
// calculation.
TLCAElement TConstruction::FillAndCalcLCA(const TPirdCalcOptions &opts, TLCANorm calcNorm,
                                          TLCACalcVersion calcVersion, QString &ErrMsg)
{
    ErrMsg.clear();
    TLCAElement el = SquareMetreElement(opts);
    FillLCA(el, opts, calcVersion, ErrMsg);
    const ILCAConstructionCore &core = LCAConstructionCore();
    if (core.IsProjectOpen()) {
        int lifespan = 0;
        TLCAWorkType workType = TLCAWorkType::wtNew;
        core.LCAGetOptions(lifespan, workType);
        TLCAMatOutput ctx;
        CalcElementLCA(el, lifespan, workType, ctx, core.LCAGetCalcOptions(), calcNorm);
    }
    return el;
}

TLCAMatOutput TConstruction::CalcLCA(const TPirdCalcOptions &opts, TLCANorm calcNorm,
                                     TLCACalcVersion calcVersion, QString &ErrMsg)
{
    TLCAElement el = FillAndCalcLCA(opts, calcNorm, calcVersion, ErrMsg);
    // The output is copied out before the element is freed; reading it afterwards would use a
    // released element.
    const TLCAMatOutput out = el.output;
    FreeLCAElement(el);
    return out;
}

// Gives 0 when the layer does not exist or no entry is found for it. In the ECCC mode a lifespan
// known for the code ends the search, even one of 0, since only its presence is tested. Otherwise
// the whole construction is filled into an element for this one layer, which may also store codes
// in the layers.
int TConstruction::GetLayerLifespan(int isec, int ilay, TLCACalcVersion ver, TLCALifespanMode mode,
                                    const TPirdCalcOptions &opts)
{
    if (!layerAt(FMatSections, isec, ilay))
        return 0;
    // A layer the rules leave without a code takes the other method's.
    if (mode == TLCALifespanMode::lcaLifespanModeEccc)
        if (const std::optional<int> byCode = ECCCCodeLifespan(LayerECCC(isec, ilay, opts)))
            return *byCode;

    TLCAElement el = SquareMetreElement(opts);
    // Messages are dropped: with invalid proportions the section has no materials, the loop finds
    // nothing and the result stays 0.
    QString ignored;
    FillLCA(el, opts, ver, ignored);
    int result = 0;
    const ILCAConstructionCore &core = LCAConstructionCore();
    int bls = 0;
    TLCAWorkType workType = TLCAWorkType::wtNew;
    core.LCAGetOptions(bls, workType);
    const TLCACalcOptions calcOpts = core.LCAGetCalcOptions();
    if (isec < el.sections.size()) {
        // Done before the lifespan is asked for, because GetFixedLayerLifespan receives the
        // element together with this information.
        FillSectionStructureInfo(el.sections[isec].info, el, isec);
        const TLCAMaterials &mats = el.sections[isec].materials;
        // Searches by the original index, not by position. If layer 1 of three has no material,
        // layer 2 stands at k = 1, and k is what the lifespan function takes.
        for (int k = 0; k < mats.size(); ++k)
            if (mats[k].input.originalLayerID == ilay) {
                result = GetFixedLayerLifespan(el, isec, k, bls, calcOpts);
                break;
            }
    }
    FreeLCAElement(el);
    return result;
}

void TConstruction::FillLifespans(TLCACalcVersion ver, TLCALifespanMode mode, const TPirdCalcOptions &opts,
                                  bool bAllLayers)
{
    for (int s = 0; s < FMatSections.size(); ++s)
        for (int i = 0; i < FMatSections[s].layers.size(); ++i) {
            // A lifespan of 0 stands for not set. Without bAllLayers the others are kept as they
            // are.
            if (!bAllLayers && FMatSections[s].layers[i].Lifespan != 0)
                continue;
            const int v = GetLayerLifespan(s, i, ver, mode, opts);
            // Stored at once, so the element filled for the next layer already carries this value.
            // The result can thus depend on the order of the layers.
            FMatSections[s].layers[i].Lifespan = v;
        }
}

void TConstruction::FillECCCbat(const TPirdCalcOptions &opts, bool bAllLayers)
{
    for (int s = 0; s < FMatSections.size(); ++s)
        for (int i = 0; i < FMatSections[s].layers.size(); ++i) {
            TMatLayer &lay = FMatSections[s].layers[i];
            // A code already there is never replaced, even with bAllLayers; that flag only adds
            // the layers that have a lifespan.
            if (!lay.eBKPh.isEmpty() || (!bAllLayers && lay.Lifespan != 0))
                continue;
            if (dmECCCbat)
                lay.eBKPh = dmECCCbat->GetConsLayerECCC(*this, opts, s, i);
        }
}

// Counts section by section, so a layer running through two sections counts twice, and a section
// without a share counts as well.
int TConstruction::GetNbNonRenovatedLayers() const
{
    int n = 0;
    for (const TMatSection &s : FMatSections)
        for (const TMatLayer &l : s.layers)
            if (l.OtherOptions.contains(TMatLayerOtherOption::layOptNotRenewed))
                ++n;
    return n;
}

bool TConstruction::isLCAOk() const
{
    // Nothing to count is no complete LCA.
    if (LayersMissing())
        return false;
    for (const TMatSection &s : FMatSections) {
        if (!(s.relativeProportion > 0))
            continue;
        // Layers of no thickness, not renewed or without material cannot make the result false.
        // One remaining material without complete data is enough to do so.
        for (const TMatLayer &l : s.layers)
            if (l.Thickness > 0 && !l.OtherOptions.contains(TMatLayerOtherOption::layOptNotRenewed) &&
                l.material && !l.material->IsLCAOk())
                return false;
    }
    return true;
}

// The identifier is derived from the content and not drawn at random: sections with the same text
// form give the same one, and a change in that text gives another. The 32 hexadecimal digits of
// the MD5 are cut into groups of 8, 4, 4, 4 and 12.
QString TConstruction::GetHashGUID() const
{
    const QString hex = QString::fromLatin1(MD5OfString(ConstructionToStr(FMatSections), 3));
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}
