/*
 * Supplies the fixed texts of three LCA enumerations and the routines that reset, release and copy
 * the LCA records. Resets are nested: a building's reset calls those of its output, energies and
 * equipment, and impact values end up zeroed by one shared routine. Some inputs survive a reset,
 * so a reset record may differ from a newly constructed one. Releasing walks down to the layers
 * first and then resets each level on the way back up, while copying rebuilds the nested lists
 * entry by entry so that ids can be dropped. The routines work only on the records passed to them
 * and keep no state between calls.
 */
#include "meImpacts/LCATypes.h"

// Entries follow the enumeration's ordinals, and the text need not resemble the member name:
// LCAequip is 1 and so takes the second entry, "technical".
const TEnumArray<TLCAObjectType, QString> LCAObjectTypeTexts = {{
    QStringLiteral("material"),
    QStringLiteral("technical"),
    QStringLiteral("energy"),
    QStringLiteral("transport"),
    QStringLiteral("component"),
    QStringLiteral("undefined"),
}};

// The 17 texts line up with TLCARef by position, so inserting or moving one shifts every unit
// after it. For example, m2sre is 7 and gives "m²(SRE)", m2col is 8 and gives "m²(capteur)", and
// m2y is 10 and gives "m²a".
const TEnumArray<TLCARef, QString> LCARefTexts = {{
    QStringLiteral("kg"),
    QStringLiteral("m²"),
    QStringLiteral("m³"),
    QStringLiteral("MJ"),
    QStringLiteral("kWh"),
    QStringLiteral("tkm"),
    QStringLiteral("pkm"),
    QStringLiteral("m²(SRE)"),
    QStringLiteral("m²(capteur)"),
    QStringLiteral("kWp"),
    QStringLiteral("m²a"),
    QStringLiteral("kW"),
    QStringLiteral("stk"),
    QStringLiteral("m"),
    QStringLiteral("kgkm"),
    QStringLiteral("a"),
    QStringLiteral("km"),
}};

const TEnumArray<TLCACoffrage, QString> LCACoffrageTexts = {{
    QStringLiteral("none"),
    QStringLiteral("armed"),
    QStringLiteral("all"),
}};

void InitLCAImpacts(TLCAImpacts &imp)
{
    // Fills the raw storage directly, which covers all four indicators without going through the
    // 1-based positions.
    imp.items.fill(0.0);
}

void InitLCAPhasesOutput(TLCAPhasesOutput &out)
{
    InitLCAImpacts(out.impManufacturing);
    InitLCAImpacts(out.impTransport);
    InitLCAImpacts(out.impReplacement);
    InitLCAImpacts(out.impElimination);
    InitLCAImpacts(out.impTotal);
}

void InitLCAMatOutput(TLCAMatOutput &out)
{
    // A reset result reads as lca_ok with zero impacts, so the return code alone does not tell
    // whether a calculation has run.
    out.returnCode = TLCAReturn::lca_ok;
    InitLCAImpacts(out.impManufacturing);
    InitLCAImpacts(out.impTransport);
    InitLCAImpacts(out.impReplacement);
    InitLCAImpacts(out.impElimination);
    InitLCAImpacts(out.impTotal);
}

void InitLCAPrepWorkOutput(TLCAPrepWorkOutput &out)
{
    InitLCAImpacts(out.impExcavation);
    InitLCAImpacts(out.impShoring);
    InitLCAImpacts(out.impPiles);
    InitLCAImpacts(out.impWaterPumping);
    InitLCAImpacts(out.impTotal);
}

void InitLCAElemsOutput(TLCAElemsOutput &out)
{
    // The element groups sit in plain arrays indexed from 0 to 6, unlike the indicator values
    // inside each of them, which are indexed from 1 to 4.
    for (TLCAImpacts &imp : out.imp)
        InitLCAImpacts(imp);
    out.area.fill(0.0);
}

void InitLCAManufacturerImpacts(TLCAManufacturerImpacts &imp)
{
    InitLCAImpacts(imp.impManufacturing);
    InitLCAImpacts(imp.impElimination);
    InitLCAImpacts(imp.impTotal);
}

void InitLCAEnergyOutput(TLCAEnergyOutput &out)
{
    InitLCAImpacts(out.impHeating);
    InitLCAImpacts(out.impDHW);
    InitLCAImpacts(out.impCooling);
    InitLCAImpacts(out.impLighting);
    InitLCAImpacts(out.impVentilation);
    InitLCAImpacts(out.impEquipment);
    InitLCAImpacts(out.impTotal);
}

void InitLCAEquipmentOutput(TLCAEquipmentOutput &out)
{
    InitLCAImpacts(out.impProduction);
    InitLCAImpacts(out.impSTC);
    InitLCAImpacts(out.impPV);
    InitLCAImpacts(out.impDistribution);
    InitLCAImpacts(out.impVentilation);
    InitLCAImpacts(out.impSanitary);
    InitLCAImpacts(out.impElectrical);
    InitLCAImpacts(out.impTotal);
}

void InitLCAIndStatus(TLCAIndStatus &status)
{
    // Red has to be set explicitly: it is ordinal 2, and zeroing the record would give 0, which is
    // LCAgreen.
    status.mat = TLCAStatus::LCAred;
    status.expl = TLCAStatus::LCAred;
    status.global = TLCAStatus::LCAred;
}

void InitLCAStatusRec(TLCAStatusRec &status)
{
    // Both bounds are included because positions run from 1 to 4: position 1 reaches items[0] and
    // position 4 reaches items[3]. Starting at 0 would trip the assertion in operator[].
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        InitLCAIndStatus(status[p]);
}

void InitLCAIndLimit(TLCAIndLimit &limit)
{
    limit.mat = TLCALimit{};
    limit.expl = TLCALimit{};
    limit.mob = TLCALimit{};
}

void InitLCALimits(TLCALimits &limits)
{
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        InitLCAIndLimit(limits[p]);
}

// Covers every member of TLCAOutput by hand. A member added to the record needs a line here too,
// otherwise its value from an earlier calculation stays in the result.
void InitLCAOutput(TLCAOutput &out)
{
    InitLCAElemsOutput(out.impElements);
    InitLCAPhasesOutput(out.impPhases);
    InitLCAPhasesOutput(out.impQuickInternalWalls);
    InitLCAPhasesOutput(out.impQuickInternalFloors);
    InitLCAPhasesOutput(out.impQuickZnhElements);
    InitLCAEnergyOutput(out.impEnergy);
    InitLCAEquipmentOutput(out.impEquipment);
    InitLCAPrepWorkOutput(out.impPrepWork);
    InitLCAImpacts(out.impTotal);
    InitLCALimits(out.limits);
    out.limitMinergie = 0;
    InitLCAStatusRec(out.status);
    out.hasManufData = false;
    out.lcaError.clear();
}

// Resets field by field because assigning a fresh TIMat would also wipe the five fields that have
// to survive.
void InitIMat(TIMat &mat)
{
    mat.category.clear();
    mat.name_fr.clear();
    mat.name_en.clear();
    mat.name_de.clear();
    mat.name_it.clear();
    mat.desc_fr.clear();
    mat.desc_en.clear();
    mat.desc_de.clear();
    mat.desc_it.clear();
    mat.area = 0;
    mat.areaDensity = 0;
    mat.lifeSpan = 0;
    mat.otherMethodLifespan = false;
    mat.assLoss = 0;
    mat.density = 0;
    mat.nbRepl = 0;
    mat.massStart = 0;
    mat.massFinish = 0;
    mat.trLoss = 0;
    mat.totalLoss = 0;
    InitLCAImpacts(mat.me_manuf);
    InitLCAImpacts(mat.me_elim);
    InitLCAImpacts(mat.me_total);
    InitLCAImpacts(mat.me_infra);
    InitLCAImpacts(mat.me_vehicle);
    InitLCAImpacts(mat.me_exploit);
    mat.ref = TLCARef::kg;
    mat.coff = false;
    // Drops the transport legs, so legs must be added after this reset, not before it.
    mat.tr.clear();
    // densityDef, autoLifespan, isManufData, massElim and index are kept:
    // the reference lookups fill them before the reset of a recalculation.
}

void InitISec(TISec &sec)
{
    // -1 stands for "none" because 0 is a valid position, that of the first layer.
    sec.index = -1;
    sec.min_struct = -1;
    sec.max_Struct = -1;
    sec.min_bearing_struct = -1;
    sec.max_bearing_struct = -1;
}

void InitIEl(TIEl &el)
{
    el.index = -1;
    el.min_dv = 0;
}

void InitLCAMaterial(TLCAMaterial &mat)
{
    mat.id.clear();
    // A reference, so the assignments below change the material itself.
    TLCAMaterialInput &in = mat.input;
    in.name.clear();
    in.guid = TGUID();
    in.mass = 0;
    in.thickness = 0;
    in.density = 0;
    in.lambda = 0;
    in.structure = TLCATypeStructure::structNone;
    in.position = -1;
    in.renovated = false;
    in.isMatDBManuf = false;
    in.isMatDBUser = false;
    in.isHeated = false;
    in.lifespan = 0;
    InitLCAManufacturerImpacts(in.impMatDB);
    in.replRef.clear();
    in.luxInsul.clear();
    in.air.status = TAirStatus::asNoAir;
    // isInsulation, originalLayerID and ecccbat are kept.
    InitIMat(mat.info);
    InitLCAMatOutput(mat.output);
}

void InitLCASection(TLCASection &sec)
{
    sec.input.areaPercent = 0; // dec is kept
    // Removes the layers altogether, so they need no reset of their own here.
    sec.materials.clear();
    InitISec(sec.info);
    InitLCAMatOutput(sec.output);
}

void InitLCAElement(TLCAElement &el)
{
    el.id.clear();
    TLCAElementInput &in = el.input;
    in.name.clear();
    in.category.clear();
    // The count starts at 1, not 0, so a reset element stands for one piece.
    in.nb = 1;
    in.typ = TLCAElementType::LCAWall;
    in.area = 0;
    in.slope = 0;
    in.against = TLCAAgainst::LCAagExt;
    InitLCAPhasesOutput(in.impactsBTK);
    in.noImpactData = false;
    // The reason has no "none" member; it only carries meaning while noImpactData is true, which
    // the line above has just switched off.
    in.notComputed = TLCANotComputed::lncNoData;
    in.notComputedDetail.clear();
    in.notComputedPart = TLCANotComputedPart::lnpLayer;
    in.parentZoneCateg = 0;
    // isRenoZone and internal are kept.
    InitIEl(el.info);
    el.sections.clear();
    InitLCAMatOutput(el.output);
    el.Uvalue = 0;
}

void InitLCAEquip(TLCAEquip &eq)
{
    eq.input.clear();
    InitLCAPhasesOutput(eq.output);
}

void InitLCAEquipments(TLCAEquipments &eqs)
{
    InitLCAEquip(eqs.production);
    InitLCAEquip(eqs.stc);
    InitLCAEquip(eqs.pv);
    InitLCAEquip(eqs.distribution);
    InitLCAEquip(eqs.ventilation);
    InitLCAEquip(eqs.sanitary);
    InitLCAEquip(eqs.electrical);
}

void InitLCAEnergy(TLCAEnergy &en)
{
    en.vectors.clear();
    en.consumption = 0;
    en.unity = TLCAEnergyUnity::enMJ_y;
    InitLCAImpacts(en.output);
}

void InitLCAEnergies(TLCAEnergies &ens)
{
    InitLCAEnergy(ens.heating);
    InitLCAEnergy(ens.dhw);
    InitLCAEnergy(ens.cooling);
    InitLCAEnergy(ens.lighting);
    InitLCAEnergy(ens.ventilation);
    InitLCAEnergy(ens.equipment);
}

void InitLCABuilding(TLCABuilding &bld)
{
    TLCABuildingInput &in = bld.input;
    in.meta = TMeta{};
    in.lifeSpan = 0;
    in.catFloorArea.fill(0.0);
    // Each zone holds a pair of values, so the outer array cannot be filled with a single number
    // and each pair is filled in turn.
    for (auto &zone : in.catFloorAreaE)
        zone.fill(0.0);
    in.lengthExc = 0;
    in.widthExc = 0;
    in.heightExc = 0;
    // museumArea, excavMode, excavMachine, excavdistance, excavDensity,
    // excavVehicle, excavVolume, excavBackfill, workType and prepworks are kept.
    bld.info = TLCABuildingInfo{};
    bld.notComputedParts.clear();
    InitLCAEquipments(bld.equipment);
    InitLCAEnergies(bld.energies);
    // Takes the sections and layers with it, since each element owns its lists.
    bld.elements.clear();
    InitLCAOutput(bld.output);
}

void FreeLCAMaterial(TLCAMaterial &mat)
{
    InitLCAMaterial(mat);
}

void FreeLCASection(TLCASection &sec)
{
    // Must run before the section's reset, which empties the list and would leave nothing to
    // visit. An empty list simply skips the loop.
    for (TLCAMaterial &mat : sec.materials)
        FreeLCAMaterial(mat);
    InitLCASection(sec);
}

void FreeLCAElement(TLCAElement &el)
{
    for (TLCASection &sec : el.sections)
        FreeLCASection(sec);
    InitLCAElement(el);
}

void FreeLCABuilding(TLCABuilding &bld)
{
    // Each call goes on down through sections and layers: a building with 2 elements of 3 sections
    // each leads to 6 section releases before its own reset.
    for (TLCAElement &el : bld.elements)
        FreeLCAElement(el);
    InitLCABuilding(bld);
}

void FreeLCAEquip(TLCAEquip &eq)
{
    InitLCAEquip(eq);
}

void FreeLCAEquipments(TLCAEquipments &eqs)
{
    InitLCAEquipments(eqs);
}

void FreeLCAEnergy(TLCAEnergy &en)
{
    InitLCAEnergy(en);
}

void CopyLCAMaterial(const TLCAMaterial &source, TLCAMaterial &destination)
{
    // Only the id is dropped. Input, results and reference data are taken over whole, including
    // the fields a reset would keep.
    destination.id.clear();
    destination.input = source.input;
    destination.output = source.output;
    destination.info = source.info;
}

void CopyLCASection(const TLCASection &source, TLCASection &destination)
{
    // Copying a section onto itself needs a temporary, because clearing the destination's list
    // below would empty the source's list as well. The temporary has another address, so the inner
    // call takes the normal path and does not recurse again.
    if (&source == &destination) {
        const TLCASection copy = source;
        CopyLCASection(copy, destination);
        return;
    }
    destination.input = source.input;
    destination.output = source.output;
    destination.info = source.info;
    destination.materials.clear();
    destination.materials.resize(source.materials.size());
    // Copies layer by layer instead of assigning the list, because a plain assignment would carry
    // the layer ids along.
    for (qsizetype i = 0; i < source.materials.size(); ++i)
        CopyLCAMaterial(source.materials[i], destination.materials[i]);
}

// The copy has an empty id, as do all its layers, but it keeps the source's results and U value.
// Copying an element onto itself therefore keeps its content and loses those ids.
void CopyLCAElement(const TLCAElement &source, TLCAElement &destination)
{
    if (&source == &destination) {
        const TLCAElement copy = source;
        CopyLCAElement(copy, destination);
        return;
    }
    destination.id.clear();
    destination.input = source.input;
    destination.output = source.output;
    destination.info = source.info;
    destination.Uvalue = source.Uvalue;
    destination.sections.clear();
    // After the clear, this creates default entries, one per source section, so that the indexed
    // writes below have a place to go.
    destination.sections.resize(source.sections.size());
    for (qsizetype i = 0; i < source.sections.size(); ++i)
        CopyLCASection(source.sections[i], destination.sections[i]);
}
