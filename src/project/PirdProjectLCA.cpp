// The bridge from the project model to the LCA engine: the building record
// filled from the model, the building and installation calculations, and the
// readiness and status questions asked around them.

#include "project/PirdProject.h"

#include "common/StrUtils.h"
#include "materials/Construction.h"
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"
#include "project/PirdWindowLCA.h"
#include "project/PrepWorks.h"
#include "project/ProjectHost.h"
#include "project/ProjectLCAUtils.h"

#include <array>
#include <memory>

namespace
{

TPirdProject::TBuildingLCAEngine g_engine = nullptr;

// Norm flags read here (see LCANormFlags).
constexpr int FlagEnergy = 2;
constexpr int FlagTechnical = 3;

constexpr TPirdTecType TecOrder[] = {
    TPirdTecType::itProd,   TPirdTecType::itDistrib, TPirdTecType::itSanitary, TPirdTecType::itElectrical,
    TPirdTecType::itVentil, TPirdTecType::itPV,      TPirdTecType::itSTC,
};

// The building's installation groups, in the order of TecOrder.
std::array<TLCAEquip *, 7> EquipGroups(TLCAEquipments &e)
{
    return {&e.production, &e.distribution, &e.sanitary, &e.electrical, &e.ventilation, &e.pv, &e.stc};
}

// Appends the entries of one list; an entry whose factor is no number is
// left out and named in errors, so that one bad entry does not stop every
// calculation of the project.
void AddPrepWorks(const QString &text, TLCAPrepWorks &works, QStringList &errors)
{
    for (const TPrepWorkEntry &entry : ReadPrepWorkText(text, &errors)) {
        TLCAPrepWork work;
        work.input.guid = entry.id;
        work.input.factor = entry.quantity;
        works.append(work);
    }
}

TLCAWorkType WorkTypeOf(const TPirdProject &p)
{
    return p.ProjectType == TPirdProjectType::prjRenov ? TLCAWorkType::wtRenov : TLCAWorkType::wtNew;
}

} // namespace

void TPirdProject::SetBuildingLCAEngine(TBuildingLCAEngine engine)
{
    g_engine = engine;
}

// ---------------------------------------------------------------------------
// Modes and effective settings

bool TPirdProject::IsPHB() const
{
    return Mode == TPirdMode::modPHB || Mode == TPirdMode::modPHBECO;
}

bool TPirdProject::IsLCA() const
{
    return Mode == TPirdMode::modECO || Mode == TPirdMode::modPHBECO;
}

bool TPirdProject::IsBLD() const
{
    return IsLCA() && Content == TPirdContent::contBuilding;
}

TLCANorm TPirdProject::EffectiveCalcNorm() const
{
    // A file may carry a norm this program does not know.
    return IsValidOrd<TLCANorm>(Ord(LCACalcNorm)) ? LCACalcNorm : TLCANorm::cnMinergieEco;
}

TLCACalcVersion TPirdProject::EffectiveCalcVersion() const
{
    const TLCANorm norm = EffectiveCalcNorm();
    if (LCANormCalcVersions[norm].contains(LCACalcOpts.calcVersion))
        return LCACalcOpts.calcVersion;
    return LCANormDefaultCalcVersion[norm];
}

TLCADataVersion TPirdProject::EffectiveDataVersion() const
{
    const TLCANorm norm = EffectiveCalcNorm();
    const TLCACalcVersion cv = EffectiveCalcVersion();
    const TLCADataVersion dv = LCACalcOpts.dataVersion;
    if (IsValidOrd<TLCADataVersion>(Ord(dv)) && IsDataVersionAllowed(dv, norm, cv))
        return dv;
    for (int i = EnumCount<TLCADataVersion>() - 1; i >= 0; --i)
        if (IsDataVersionAllowed(FromOrd<TLCADataVersion>(i), norm, cv))
            return FromOrd<TLCADataVersion>(i);
    return LCANormDefaultDataVersion[norm];
}

TLCACalcOptions TPirdProject::EffectiveCalcOptions() const
{
    TLCACalcOptions o = LCACalcOpts;
    o.calcVersion = EffectiveCalcVersion();
    o.dataVersion = EffectiveDataVersion();
    return o;
}

TProjectSettings TProjectSettings::Of(const TPirdElem *node)
{
    IProjectHost &host = ProjectHost();
    TProjectSettings s;
    s.project = node ? node->OwnerProject() : host.CurrentProject();
    if (!s.project || s.project == host.CurrentProject()) {
        s.lca = host.IsLCA();
        s.phb = host.IsPHB();
        s.bld = host.IsBLD();
        s.norm = host.LCAGetCalcNorm();
        s.options = host.LCAGetCalcOptions();
        s.options.calcVersion = host.LCAGetCalcVersion();
        s.options.dataVersion = host.LCAGetDataVersion();
        s.lifespan = host.LCAGetLifespan();
        return s;
    }
    const TPirdProject &p = *s.project;
    s.lca = p.IsLCA();
    s.phb = p.IsPHB();
    s.bld = p.IsBLD();
    s.norm = p.EffectiveCalcNorm();
    s.options = p.EffectiveCalcOptions();
    s.lifespan = p.bls();
    return s;
}

// ---------------------------------------------------------------------------
// The building record

void TPirdProject::FillLCAElems(TLCAElements &elements, bool renovationMode)
{
    (void)renovationMode;
    elements.clear();
    // Every element the building does not compute stays in its record,
    // marked with the reason (its NotComputed answer, given by the same
    // fill), so that whatever shows the totals says which elements they
    // leave out and why.
    for (TPirdElem *e : FElements) {
        TLCAElement element;
        if (auto *window =
                e->elemtype() == TPirdElemType::eltPirdWindow ? dynamic_cast<TPirdWindow *>(e) : nullptr) {
            window->FillLCA(element);
        } else if (auto *item =
                       e->elemtype() == TPirdElemType::eltPirdItem ? dynamic_cast<TPirdItem *>(e) : nullptr) {
            // A construction whose layers a renovation all keeps has
            // nothing to renew: it is left out by design, and no fault (the
            // element is ready and counts as nothing).
            bool nothingRenewed = false;
            item->FillCheckedLCA(element, nothingRenewed);
            if (nothingRenewed)
                continue;
        } else {
            continue;
        }
        elements.append(element);
    }
}

std::optional<TPirdNotComputed> TPirdProject::LayersNotComputed(const TLCAElement &element) const
{
    const std::optional<TLCALayerFault> fault =
        FindLayerFault(element, LCACalcNorm, LCACalcOpts, WorkTypeOf(*this));
    if (!fault)
        return std::nullopt;
    const TLCAMaterialInput &layer = element.sections.at(fault->section).materials.at(fault->layer).input;
    return TPirdNotComputed{fault->kind, layer.name.isEmpty() ? LCAGuidKeyText(layer.guid) : layer.name,
                            element.input.typ == TLCAElementType::LCAWindow
                                ? WindowSectionPart(fault->section)
                                : TLCANotComputedPart::lnpLayer};
}

void TPirdProject::KeepElementAnswers()
{
    if (FKeepingAnswers)
        return;
    FKeepingAnswers = true;
    struct TReset {
        bool &flag;
        ~TReset() { flag = false; }
    } reset{FKeepingAnswers};
    const TConstructionParseScope parses;
    const TLCALayerEntryScope entries;
    for (TPirdElem *e : std::as_const(FElements))
        for (TPirdCalc calc : {TPirdCalc::pcLCA, TPirdCalc::pcPhysics})
            e->NotComputedReasons(calc);
}

void TPirdProject::FillLCATec(TLCAEquipments &equipments, bool full)
{
    (void)full;
    InitLCAEquipments(equipments);
    const std::array<TLCAEquip *, 7> groups = EquipGroups(equipments);
    for (std::size_t k = 0; k < groups.size(); ++k)
        if (TPirdTechnical *tec = Technical(TecOrder[k]))
            tec->FillLCA(*groups[k], true);
}

void TPirdProject::FillLCA(TLCABuilding &building)
{
    // The check of each element's layers looks each entry up once.
    const TLCALayerEntryScope entries;
    const TProjectSettings settings = TProjectSettings::Of(this);
    InitLCABuilding(building);
    TLCABuildingInput &in = building.input;

    in.meta.project = ProjectAddr.company;
    in.meta.author = AuthorAddr.company;
    in.meta.collab = AuthorAddr.firstlastname;
    in.meta.softwareName = QStringLiteral("Varnok");
    in.meta.softwareVersion = QStringLiteral("1.0");
    in.lifeSpan = bls();

    const TLCACalcOptions &o = LCACalcOpts;
    const bool renov = ProjectType == TPirdProjectType::prjRenov;
    for (int i = 0; i < catFloorAreaCount; ++i) {
        const double area = FcatFloorArea[std::size_t(i)];
        const bool counts =
            i == 0 || o.useAllZones || IsZoneCounted(i, LCACalcNorm, o.calcVersion, o.threshold);
        in.catFloorArea[std::size_t(i)] = counts ? area : 0.0;
        in.catFloorAreaE[std::size_t(i)][0] = renov ? 0.0 : area;
        in.catFloorAreaE[std::size_t(i)][1] = renov ? area : 0.0;
    }
    in.workType = WorkTypeOf(*this);
    in.lengthExc = ExcavLength;
    in.widthExc = ExcavWidth;
    in.heightExc = ExcavHeight;
    in.excavMode = ExcavMode();
    in.excavMachine = guidOf(LCAExcavMachineGUIDs, ExcavMachine());
    in.excavdistance = Excavdistance;
    in.excavDensity = ExcavDensity;
    in.excavVehicle = guidOf(LCAExcavVehicleGUIDs, ExcavVehicle);
    in.excavVolume = ExcavVolume;
    in.excavBackfill = ExcavBackfill;

    in.prepworks.clear();
    QStringList errors;
    AddPrepWorks(PrepWorkShoring, in.prepworks, errors);
    AddPrepWorks(PrepWorkPiles, in.prepworks, errors);
    AddPrepWorks(PrepWorkWaterPumping, in.prepworks, errors);

    FillLCAElems(building.elements, renov);
    for (const TLCAElement &element : std::as_const(building.elements))
        if (element.input.noImpactData)
            errors << (element.input.name.isEmpty() ? QStringLiteral("construction") : element.input.name) +
                          QStringLiteral(": ") + NotComputedReasonText(NotComputedOf(element.input));
    LCAFillErrors = errors.join(QStringLiteral("\r\n"));

    if (settings.bld) {
        const TLCANorm norm = settings.norm;
        // What is not ready counts nothing, as an element not computed, and
        // is named with them.
        QStringList leftOut;
        if (LCANormFlags[norm][FlagEnergy])
            building.energies = FEnergy->ComputedInput(building.notComputedParts, leftOut);
        if (LCANormFlags[norm][FlagTechnical]) {
            FillLCATec(building.equipment, true);
            const std::array<TLCAEquip *, 7> groups = EquipGroups(building.equipment);
            for (std::size_t k = 0; k < groups.size(); ++k) {
                TPirdTechnical *tec = Technical(TecOrder[k]);
                QString message;
                if (!tec || tec->IsReadyForCalculus(message))
                    continue;
                InitLCAEquip(*groups[k]);
                building.notComputedParts << tec->caption();
                const QString why = PlainReadinessText(message);
                leftOut << (why.isEmpty() ? tec->caption() : tec->caption() + QStringLiteral(": ") + why);
            }
        }
        if (!leftOut.isEmpty())
            LCAFillErrors += (LCAFillErrors.isEmpty() ? QString() : QStringLiteral("\r\n")) +
                             leftOut.join(QStringLiteral("\r\n"));
    }
}

// ---------------------------------------------------------------------------
// Calculations

bool TPirdProject::CalcLCA(int year)
{
    // Elements sharing a construction have it parsed once; the check of
    // the layers in the fill and the engine look each entry up once.
    const TConstructionParseScope parses;
    const TLCALayerEntryScope entries;
    FillLCA(LCABuilding);
    LCACalcOpts.year = year == -1 ? TProjectSettings::Of(this).lifespan : year;
    LCACalcOpts.ct2032version = Ct2032VersionOf(LCACalcOpts.calcVersion);
    QString errorText;
    const bool ok = g_engine ? g_engine(LCABuilding, LCACalcNorm, LCACalcOpts, errorText)
                             : CalcBuildingLCA(LCABuilding, LCACalcNorm, LCACalcOpts, errorText);
    if (!LCAFillErrors.isEmpty()) {
        QString &e = LCABuilding.output.lcaError;
        e = e.isEmpty() ? LCAFillErrors : e + QStringLiteral("\r\n") + LCAFillErrors;
    }
    return ok;
}

void TPirdProject::CalcLCATec(TLCAEquipments &equipments, int year, TLCAEquipmentOutput &result)
{
    FillLCATec(equipments, true);
    const int lifespan = bls();
    LCACalcOpts.year = year == -1 ? lifespan : year;
    bool usesUserData = false;
    CalcEquipmentsLCA(equipments, lifespan, WorkTypeOf(*this), result, usesUserData, LCACalcOpts,
                      LCACalcNorm);
}

// ---------------------------------------------------------------------------
// Zones, readiness and status

bool TPirdProject::HasZoneNotValidForLCA() const
{
    return LCACalcOpts.useAllZones &&
           HasUncountedZoneArea(FcatFloorArea, LCACalcNorm, LCACalcOpts.calcVersion, LCACalcOpts.threshold);
}

bool TPirdProject::DoesNotIncludeAllZonesForLCA() const
{
    return !LCACalcOpts.useAllZones &&
           HasUncountedZoneArea(FcatFloorArea, LCACalcNorm, LCACalcOpts.calcVersion, LCACalcOpts.threshold);
}

bool TPirdProject::IsReadyForCalculus(QString &message)
{
    // Every node is asked; each one that is not ready gives one line, so
    // that the user sees all there is to complete at once.
    bool ready = true;
    QStringList lines;
    auto ask = [&](TPirdElem *node) {
        if (!node)
            return;
        QString m;
        if (node->IsReadyForCalculus(m))
            return;
        ready = false;
        // The lines are markup for the readiness panel; a caption is the
        // user's text.
        const QString caption = node->caption().toHtmlEscaped();
        lines << (m.isEmpty() ? caption : caption + QStringLiteral(": ") + m);
    };
    for (TPirdElem *e : FElements)
        ask(e);
    ask(FEnergy.get());
    for (TPirdTecType k : TecOrder)
        ask(Technical(k));
    message = lines.join(QStringLiteral("<br>"));
    return ready;
}

namespace
{

enum class TElemFamily { envelope, unheated, internal };

// The windows are in the envelope or against an unheated zone as their zone
// says: a window that is not ready is an element of its family not ready.
TPirdStatus FamilyStatus(const QList<TPirdElem *> &elements, TElemFamily family)
{
    bool any = false;
    for (TPirdElem *e : elements) {
        bool member = false;
        if (auto *item =
                e->elemtype() == TPirdElemType::eltPirdItem ? dynamic_cast<TPirdItem *>(e) : nullptr) {
            switch (family) {
            case TElemFamily::envelope:
                member = item->ParentZone != 0 && !item->IsInternal;
                break;
            case TElemFamily::unheated:
                member = item->ParentZone == 0;
                break;
            case TElemFamily::internal:
                member = item->IsInternal;
                break;
            }
        } else if (auto *window = e->elemtype() == TPirdElemType::eltPirdWindow
                                      ? dynamic_cast<TPirdWindow *>(e)
                                      : nullptr) {
            member = family == TElemFamily::envelope   ? window->ParentZone != 0
                     : family == TElemFamily::unheated ? window->ParentZone == 0
                                                       : false;
        }
        if (!member)
            continue;
        if (!e->Ready())
            return TPirdStatus::staKO;
        any = true;
    }
    return any ? TPirdStatus::staOk : TPirdStatus::staNOT;
}

} // namespace

TPirdStatus TPirdProject::StatusElemsEnv() const
{
    if (!TProjectSettings::Of(this).bld) {
        // Element by element, every element is one of the envelope's tile.
        if (ItemsCount() == 0)
            return TPirdStatus::staNOT;
        for (TPirdElem *e : FElements)
            if (!e->Ready())
                return TPirdStatus::staKO;
        return TPirdStatus::staOk;
    }
    return FamilyStatus(FElements, TElemFamily::envelope);
}

TPirdStatus TPirdProject::StatusElemsZNH() const
{
    if (!TProjectSettings::Of(this).bld)
        return TPirdStatus::staNOT;
    return FamilyStatus(FElements, TElemFamily::unheated);
}

TPirdStatus TPirdProject::StatusElemsInt() const
{
    if (!TProjectSettings::Of(this).bld)
        return TPirdStatus::staNOT;
    return FamilyStatus(FElements, TElemFamily::internal);
}
