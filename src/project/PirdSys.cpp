/*
 * Gives each kind of building installation its starting values, its project file block, its
 * readiness test and its input to the LCA calculation. The base class holds the shared state
 * (name, areas, lifespan) and the calculation for a single system. The derived classes add their
 * own fields and supply FillLCA, which CalcLCA and CalcLCAForAffect call to turn the system into
 * input rows for the engine. When a block is read, ReadCommon must run first: it consumes the
 * block and returns the list from which the derived class takes its remaining keys. Defaults and
 * norm rules come from the project that owns the system, so the same system can answer differently
 * under other project options.
 */
#include "common/StrUtils.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/ProjectHost.h"

namespace
{
const QString K_name = QStringLiteral("name");
const QString K_areas = QStringLiteral("areas");
const QString K_lifespan = QStringLiteral("lifespan");
const QString K_lifespanAuto = QStringLiteral("lifespanAuto");

// An ordinal read from a file that names no member falls back to the first.
template <typename E> E EnumFromInt(int v, int count)
{
    // The count is the number of members, not the highest ordinal: with a count of 3, a stored 2
    // is kept, while 3 or -1 gives E(0). The cast itself checks nothing, so the range test has to
    // come first.
    return (v >= 0 && v < count) ? E(v) : E(0);
}

// Reports a field that was read as 0 because it holds no number. The caller does the replacing;
// this only adds the warning.
void warnBadNumber(TPirdFileReader *file, const QString &key, const QString &field)
{
    // Without a reader there is nowhere to put a warning, so the bad field is passed over
    // silently. Both texts go in through one arg call, so a field that itself contains "%2" is not
    // expanded again.
    if (file)
        file->AddWarning(TranslateNM(QStringLiteral("msgTecBadNumber"),
                                     QStringLiteral("Valeur non numérique « %1 » dans « %2 » : lue comme 0."))
                             .arg(field, key));
}

// Of the system's own project.
bool userTecLifespans(const TPirdElem *system)
{
    // This norm flag decides whether a lifespan below 1 makes a system not ready; see
    // LifespanCheck and the production check.
    return LCANormFlags[TProjectSettings::Of(system).norm][11];
}

// Answers from the data version in the effective options of the system's project. It changes what
// production and distribution must have filled in before they are ready.
bool newData(const TPirdElem *system)
{
    return IsNewTecData(TProjectSettings::Of(system).options.dataVersion);
}
} // namespace

// ---------------------------------------------------------------------------
// TPirdSys

TPirdSys::TPirdSys(TPirdElem *aParent, TTecCateg categ) : TPirdElem(aParent)
{
    // The cast gives nullptr for a missing parent or one of another type; areas and lifespan then
    // keep their member initial values. The category comes in as an argument because a virtual
    // call made during base construction could not reach the derived class yet.
    if (auto *t = dynamic_cast<TPirdTechnical *>(aParent)) {
        FAreas = t->remAreas();
        FLifespanAuto = true;
        FLifespan = TecDefault(categ);
    }
}

// Looks the default up afresh on each call, using the ct2032version of the project's options. The
// result can therefore change when those options do, and should not be treated as a constant of
// the category.
int TPirdSys::TecDefault(TTecCateg categ) const
{
    TTecProjectInfo info;
    GetTecProjectInfo(this, info);
    return TecDefaultLifespan(categ, info.calcOpts.ct2032version);
}

double TPirdSys::areaTot() const
{
    double s = 0;
    for (double v : FAreas)
        s += v;
    return s;
}

int TPirdSys::DefaultLS() const
{
    return TecDefault(Category());
}

// Puts a space after each value, the last one included, so the text ends in a space. AreasFromText
// relies on the order of the values and skips the empty field that this last space produces.
QString TPirdSys::AreasToText() const
{
    QString s;
    for (double v : FAreas)
        s += FloatToStrInv(v) + QLatin1Char(' ');
    return s;
}

// The position in the text decides which area a field fills. "10 0 5 " splits into four fields:
// areas 0, 1 and 2 become 10, 0 and 5, and the empty fourth field is skipped. Areas without a
// field keep the value they had, and fields beyond the twelfth are ignored.
void TPirdSys::AreasFromText(const QString &text, TPirdFileReader *file)
{
    const QStringList fields = text.split(QLatin1Char(' '));
    for (int k = 0; k < 12 && k < fields.size(); ++k) {
        const QString &f = fields[k];
        if (f.isEmpty())
            continue;
        double v = 0;
        // A field that is no number overwrites its area with 0 and is reported, unlike an empty
        // field, which leaves the area alone.
        if (!TryStrToFloatInv(f, v)) {
            v = 0;
            warnBadNumber(file, K_areas, f);
        }
        FAreas[std::size_t(k)] = v;
    }
}

// Gathers what the row builders need to know about the project. The data and calculation versions
// come from the effective settings, the other values from the project info, with fixed fallbacks
// for the ct2032version and the PV weight when there is no such info.
TTecLCAContext TPirdSys::LCAContext() const
{
    const TProjectSettings settings = TProjectSettings::Of(this);
    TTecLCAContext ctx;
    ctx.dataVersion = settings.options.dataVersion;
    ctx.calcVersion = settings.options.calcVersion;
    TTecProjectInfo info;
    if (GetTecProjectInfo(this, info)) {
        ctx.ct2032version = info.calcOpts.ct2032version;
        // The weight is worked out from the norm, the self-consumption mode and value, and the
        // calculation version, so a change to one of these can change the PV rows.
        ctx.pvWeight = PVSelfConsumptionWeight(info.norm, info.pvAutoConsoMode, info.pvAutoConso,
                                               info.calcOpts.calcVersion);
        ctx.projectSre = info.sre;
        ctx.projectArea1 = info.floorAreas[1];
        ctx.projectArea2 = info.floorAreas[2];
    } else {
        ctx.ct2032version = TLCA2032Version::ct2032_Old;
        ctx.pvWeight = 1;
    }
    return ctx;
}

// Calculates this system alone, outside the building record: it builds a temporary TLCAEquip, lets
// the derived class fill its rows and runs the engine on it. Without project info the caller gets
// the freshly initialised output.
TLCAPhasesOutput TPirdSys::CalcLCA() const
{
    TLCAPhasesOutput result;
    InitLCAPhasesOutput(result);
    TTecProjectInfo info;
    if (!GetTecProjectInfo(this, info))
        return result;
    const TProjectSettings settings = TProjectSettings::Of(this);
    const TLCACalcOptions &opts = settings.options;
    const TLCANorm norm = settings.norm;
    const TLCACalcVersion cv = opts.calcVersion;
    // The areas start at zero and only categories that pass both tests are set. If the system has
    // 50 in category 2 but the project's floor area there is 0, that 50 does not enter, even with
    // useAllZones on.
    TTecAreas a{};
    for (int c = 1; c <= 12; ++c)
        if ((opts.useAllZones || IsZoneCounted(c, norm, cv, opts.threshold)) &&
            info.floorAreas[std::size_t(c)] > 0)
            SetTecArea(a, c, GetArea(c));
    TLCAEquip equip;
    InitLCAEquip(equip);
    // FillLCA is the derived class's own, so this one method serves the different kinds of system.
    FillLCA(equip.input, a);
    TLCAImpacts total;
    bool usesUserData = false;
    CalcEquipLCA(equip, info.bls, info.workType, total, usesUserData, info.calcOpts, info.norm);
    // The output has to be taken before the equip that holds it is released.
    result = equip.output;
    FreeLCAEquip(equip);
    return result;
}

// Runs the same calculation as CalcLCA for one building category. The project's floor area in that
// category is not tested here. If the category is not counted, the areas stay at zero and the
// engine still runs.
void TPirdSys::CalcLCAForAffect(int category, TLCAPhasesOutput &result) const
{
    // The result is reset before the early return, so the caller never sees values left over from
    // a previous category.
    InitLCAPhasesOutput(result);
    TTecProjectInfo info;
    if (!GetTecProjectInfo(this, info))
        return;
    const TProjectSettings settings = TProjectSettings::Of(this);
    const TLCACalcOptions &opts = settings.options;
    TTecAreas a{};
    if (opts.useAllZones || IsZoneCounted(category, settings.norm, opts.calcVersion, opts.threshold))
        SetTecArea(a, category, GetArea(category));
    TLCAEquip equip;
    InitLCAEquip(equip);
    FillLCA(equip.input, a);
    TLCAImpacts total;
    bool usesUserData = false;
    CalcEquipLCA(equip, info.bls, info.workType, total, usesUserData, info.calcOpts, info.norm);
    result = equip.output;
    FreeLCAEquip(equip);
}

// A lifespan below 1 is an error only under a norm whose flag asks for it: with LS() at 0 the
// check fails if the flag is set and passes if it is not.
bool TPirdSys::LifespanCheck(QString &message) const
{
    return AddCalcErrorText(LS() >= 1 || !userTecLifespans(this), QStringLiteral("Lifespan"), message);
}

// Reads the whole block from the file and takes the shared keys out of it. The lifespan is left to
// the derived class, because the fallback for a missing one depends on the kind of system.
QStringList TPirdSys::ReadCommon(TPirdFileReader &file)
{
    QStringList list;
    ReadProjectBlock(file, list);
    FName = ProjectListText(list, K_name);
    // A block without this key leaves the areas as they were set at creation.
    if (ProjectListHas(list, K_areas))
        AreasFromText(ProjectListValue(list, K_areas), &file);
    FLifespanAuto = ProjectListBool(list, K_lifespanAuto);
    return list;
}

// Kept apart from WriteCommonLifespan because a photovoltaic block stores a lifespan but no areas.
void TPirdSys::WriteCommonAreas(TPirdFileWriter &file, const QString &ind) const
{
    WriteProjectKey(file, K_areas, AreasToText(), ind);
}

// The stored number is written even when the automatic flag is on, so it is still there if the
// user turns the flag off later.
void TPirdSys::WriteCommonLifespan(TPirdFileWriter &file, const QString &ind) const
{
    WriteProjectKey(file, K_lifespan, FLifespan, ind);
    WriteProjectKey(file, K_lifespanAuto, FLifespanAuto, ind);
}

// ---------------------------------------------------------------------------
// Production

TPirdSysProd::TPirdSysProd(TPirdElem *aParent) : TPirdSys(aParent, TTecCateg::tecProd)
{
    // A production system has two lifespans. The base constructor has set the one for tecProd;
    // this one has a category of its own and its own automatic flag.
    LifespanBHE = TecDefault(TTecCateg::tecBHE);
    lifespanBHEAuto = true;
}

// In automatic mode the default is looked up at each call and the stored LifespanBHE is ignored,
// though not overwritten. With the flag off, a stored 40 is returned as it is.
int TPirdSysProd::EffectiveLifespanBHE() const
{
    return lifespanBHEAuto ? TecDefault(TTecCateg::tecBHE) : LifespanBHE;
}

void TPirdSysProd::FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const
{
    FillProdRows(*this, areas, LS(), EffectiveLifespanBHE(), LCAContext(), inputs);
}

// What must be filled in depends on the kind of production and on the data version: older data
// asks for a power in all three cases, newer data asks for it only with prodStd.
bool TPirdSysProd::IsReadyForCalculus(QString &message)
{
    message.clear();
    const bool nd = newData(this);
    const QString power = QStringLiteral("Power");
    // Either a mass or a count is enough, but the mass only matters when IsMass is set: a mass of
    // 120 with IsMass off and nb at 0 does not pass.
    const bool pacOk = (IsMass && mass > 0) || nb > 0;
    bool ok = true;
    switch (ProdType) {
    case TProdType::prodStd:
        ok = AddCalcErrorText(Power > 0, power, message);
        break;
    case TProdType::prodPAC:
        ok = nd ? AddCalcErrorText(pacOk, QStringLiteral("PAC"), message)
                : AddCalcErrorText(Power > 0, power, message);
        break;
    case TProdType::prodBHE:
        if (!nd) {
            ok = AddCalcErrorText(Power > 0, power, message);
        } else {
            ok = AddCalcErrorText(pacOk, QStringLiteral("PAC"), message);
            // The probe length is only asked for once the check before it has passed, so the user
            // gets one of the two messages at a time.
            if (ok)
                ok = AddCalcErrorText(LenProbe > 0, QStringLiteral("ProbeLen"), message);
        }
        break;
    }
    // Lifespans are looked at only when the sizes are complete, and only under a norm that asks
    // for them.
    if (ok && userTecLifespans(this)) {
        ok = AddCalcErrorText(LS() > 0, QStringLiteral("Lifespan"), message);
        // The check stands to the left of "&& ok" so that it runs, and can add its message, even
        // when the first lifespan has already failed. The other order would skip it.
        if (ProdType == TProdType::prodBHE && nd)
            ok = AddCalcErrorText(EffectiveLifespanBHE() > 0, QStringLiteral("Lifespan"), message) && ok;
    }
    return ok;
}

void TPirdSysProd::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDSYSPROD"), indent);
    WriteProjectKey(file, K_name, FName, ind, TPirdKeyRead::pkrUnescaped);
    // Enumerations are stored as ordinals, here and in the other blocks. The order of their
    // members is therefore part of the file format: inserting or moving one changes what existing
    // files mean.
    WriteProjectKey(file, QStringLiteral("prodType"), int(ProdType), ind);
    WriteProjectKey(file, QStringLiteral("power"), Power, ind);
    WriteProjectKey(file, QStringLiteral("isMass"), IsMass, ind);
    WriteProjectKey(file, QStringLiteral("mass"), mass, ind);
    WriteProjectKey(file, QStringLiteral("nb"), nb, ind);
    WriteCommonAreas(file, ind);
    WriteCommonLifespan(file, ind);
    WriteProjectKey(file, QStringLiteral("lifespanBHE"), LifespanBHE, ind);
    WriteProjectKey(file, QStringLiteral("lifespanBHEAuto"), lifespanBHEAuto, ind);
    WriteProjectKey(file, QStringLiteral("ProdLenProbe"), LenProbe, ind);
    WriteBlockEnd(file, indent);
}

void TPirdSysProd::ReadFromProjectFile(TPirdFileReader &file)
{
    const QStringList l = ReadCommon(file);
    // Has to follow ReadCommon, which supplies the list. A block without a lifespan gets the
    // current default of the category.
    FLifespan = ProjectListInt(l, K_lifespan, TecDefault(TTecCateg::tecProd));
    // The number of members is given by hand. If TProdType gains one, the 3 must grow with it, or
    // the new ordinal would be read back as the first member.
    ProdType = EnumFromInt<TProdType>(ProjectListInt(l, QStringLiteral("prodType"), 0), 3);
    Power = ProjectListFloat(l, QStringLiteral("power"), 0);
    IsMass = ProjectListBool(l, QStringLiteral("isMass"));
    mass = ProjectListFloat(l, QStringLiteral("mass"), 0);
    nb = ProjectListInt(l, QStringLiteral("nb"), 0);
    LifespanBHE = ProjectListInt(l, QStringLiteral("lifespanBHE"), TecDefault(TTecCateg::tecBHE));
    lifespanBHEAuto = ProjectListBool(l, QStringLiteral("lifespanBHEAuto"));
    LenProbe = ProjectListFloat(l, QStringLiteral("ProdLenProbe"), 0);
}

// ---------------------------------------------------------------------------
// Distribution

TPirdSysDistrib::TPirdSysDistrib(TPirdElem *aParent) : TPirdSys(aParent, TTecCateg::tecDistrib) {}

void TPirdSysDistrib::FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const
{
    FillDistribRows(*this, areas, LS(), LCAContext(), inputs);
}

// Power is required only for radiators with older data; another kind of distribution passes with a
// power of 0.
bool TPirdSysDistrib::IsReadyForCalculus(QString &message)
{
    message.clear();
    const bool okPower =
        AddCalcErrorText(Distrib != TDistribType::distribRadiator || Power > 0 || newData(this),
                         QStringLiteral("Power"), message);
    // Both checks run before their results are combined, so a missing power does not hide a bad
    // lifespan.
    const bool okLs = LifespanCheck(message);
    return okPower && okLs;
}

void TPirdSysDistrib::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDSYSDISTRIB"), indent);
    WriteProjectKey(file, K_name, FName, ind, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("power"), Power, ind);
    WriteProjectKey(file, QStringLiteral("distrib"), int(Distrib), ind);
    WriteCommonAreas(file, ind);
    WriteCommonLifespan(file, ind);
    WriteBlockEnd(file, indent);
}

void TPirdSysDistrib::ReadFromProjectFile(TPirdFileReader &file)
{
    const QStringList l = ReadCommon(file);
    FLifespan = ProjectListInt(l, K_lifespan, TecDefault(TTecCateg::tecDistrib));
    Power = ProjectListFloat(l, QStringLiteral("power"), 0);
    // A missing key and an ordinal outside 0 to 3 both give the first member.
    Distrib = EnumFromInt<TDistribType>(ProjectListInt(l, QStringLiteral("distrib"), 0), 4);
}

// ---------------------------------------------------------------------------
// Sanitary

TPirdSysSanitary::TPirdSysSanitary(TPirdElem *aParent) : TPirdSys(aParent, TTecCateg::tecSanitary)
{
    // These starting values also serve as fallbacks when a block is read without the matching
    // keys.
    sanitaryAuto = true;
    sanitaryTyp = TLCASanitary::lcaSanitaryDwelling;
}

// An index out of range answers 0, and SetNbBathroom ignores one, so neither touches memory
// outside the array.
int TPirdSysSanitary::GetNbBathroom(int kind) const
{
    return (kind >= 0 && kind < SanitaryBathroomKinds) ? nbBathroom[std::size_t(kind)] : 0;
}

void TPirdSysSanitary::SetNbBathroom(int kind, int count)
{
    if (kind >= 0 && kind < SanitaryBathroomKinds)
        nbBathroom[std::size_t(kind)] = count;
}

void TPirdSysSanitary::FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const
{
    FillSanitaryRows(*this, areas, LS(), LCAContext(), inputs);
}

bool TPirdSysSanitary::IsReadyForCalculus(QString &message)
{
    message.clear();
    return LifespanCheck(message);
}

void TPirdSysSanitary::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDSYSSANITARY"), indent);
    WriteProjectKey(file, K_name, FName, ind, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("degree"), int(Degree), ind);
    // The counts are stored by position, each followed by a space, in the same layout as the
    // areas.
    QString nbText;
    for (int n : nbBathroom)
        nbText += QString::number(n) + QLatin1Char(' ');
    WriteProjectKey(file, QStringLiteral("nbBathroom"), nbText, ind);
    WriteCommonAreas(file, ind);
    WriteCommonLifespan(file, ind);
    WriteProjectKey(file, QStringLiteral("isHomeAuto"), isHomeAuto, ind);
    // Older files lack these two keys; their systems keep the creation values.
    WriteProjectKey(file, QStringLiteral("sanitaryAuto"), sanitaryAuto, ind);
    WriteProjectKey(file, QStringLiteral("sanitaryTyp"), int(sanitaryTyp), ind);
    WriteBlockEnd(file, indent);
}

// Expects a newly created system: several keys that are missing from the block leave the present
// value in place instead of resetting it.
void TPirdSysSanitary::ReadFromProjectFile(TPirdFileReader &file)
{
    const QStringList l = ReadCommon(file);
    FLifespan = ProjectListInt(l, K_lifespan, TecDefault(TTecCateg::tecSanitary));
    Degree = EnumFromInt<TSanitaryDegree>(ProjectListInt(l, QStringLiteral("degree"), 0), 2);
    const QString nbKey = QStringLiteral("nbBathroom");
    // Without this key the counts stay as they are. With it, an empty field still keeps its count,
    // and so do the kinds for which the text has no field.
    if (ProjectListHas(l, nbKey)) {
        const QStringList fields = ProjectListValue(l, nbKey).split(QLatin1Char(' '));
        for (int k = 0; k < SanitaryBathroomKinds && k < fields.size(); ++k) {
            if (fields[k].isEmpty())
                continue;
            bool ok = false;
            int v = fields[k].toInt(&ok);
            // Only whole numbers are accepted: "2.5" fails the conversion, is stored as 0 and
            // gives a warning.
            if (!ok) {
                v = 0;
                warnBadNumber(&file, nbKey, fields[k]);
            }
            nbBathroom[std::size_t(k)] = v;
        }
    }
    // Read as a number, so a value other than 0 counts as on.
    isHomeAuto = ProjectListInt(l, QStringLiteral("isHomeAuto"), 0) != 0;
    sanitaryAuto = ProjectListBool(l, QStringLiteral("sanitaryAuto"), sanitaryAuto);
    // The present value stands in only for a missing key. An ordinal that is present but out of
    // range becomes the first member, whatever the creation value was.
    sanitaryTyp = EnumFromInt<TLCASanitary>(
        ProjectListInt(l, QStringLiteral("sanitaryTyp"), int(sanitaryTyp)), EnumCount<TLCASanitary>());
}

// ---------------------------------------------------------------------------
// Electrical

TPirdSysElectrical::TPirdSysElectrical(TPirdElem *aParent) : TPirdSys(aParent, TTecCateg::tecElec)
{
    // As with the sanitary system, these values remain in force when a block lacks the two keys.
    elecAuto = true;
    elecTyp = TLCAElectrical::lcaElecDwelling;
}

void TPirdSysElectrical::FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const
{
    FillElectricalRows(*this, areas, LS(), LCAContext(), inputs);
}

bool TPirdSysElectrical::IsReadyForCalculus(QString &message)
{
    message.clear();
    return LifespanCheck(message);
}

void TPirdSysElectrical::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDSYSELEC"), indent);
    WriteProjectKey(file, K_name, FName, ind, TPirdKeyRead::pkrUnescaped);
    WriteCommonAreas(file, ind);
    WriteCommonLifespan(file, ind);
    // Older files lack these two keys; their systems keep the creation values.
    WriteProjectKey(file, QStringLiteral("elecAuto"), elecAuto, ind);
    WriteProjectKey(file, QStringLiteral("elecTyp"), int(elecTyp), ind);
    WriteBlockEnd(file, indent);
}

void TPirdSysElectrical::ReadFromProjectFile(TPirdFileReader &file)
{
    const QStringList l = ReadCommon(file);
    FLifespan = ProjectListInt(l, K_lifespan, TecDefault(TTecCateg::tecElec));
    // Passing the present value as the fallback is what keeps the creation value for a block
    // without the key.
    elecAuto = ProjectListBool(l, QStringLiteral("elecAuto"), elecAuto);
    elecTyp = EnumFromInt<TLCAElectrical>(ProjectListInt(l, QStringLiteral("elecTyp"), int(elecTyp)),
                                          EnumCount<TLCAElectrical>());
}

// ---------------------------------------------------------------------------
// Ventilation

TPirdSysVentil::TPirdSysVentil(TPirdElem *aParent) : TPirdSys(aParent, TTecCateg::tecVMC) {}

void TPirdSysVentil::FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const
{
    FillVentilRows(*this, areas, LS(), LCAContext(), inputs);
}

// Only the lifespan can keep a ventilation system from being ready; its other options are not
// tested.
bool TPirdSysVentil::IsReadyForCalculus(QString &message)
{
    message.clear();
    return LifespanCheck(message);
}

void TPirdSysVentil::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDSYSVENTIL"), indent);
    WriteProjectKey(file, K_name, FName, ind, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("isEvac"), IsEvac, ind);
    WriteProjectKey(file, QStringLiteral("isVMC"), IsVMC, ind);
    WriteProjectKey(file, QStringLiteral("channels"), int(Channels), ind);
    WriteProjectKey(file, QStringLiteral("airNeeds"), int(AirNeeds), ind);
    WriteProjectKey(file, QStringLiteral("isCanadian"), IsCanadian, ind);
    WriteProjectKey(file, QStringLiteral("canadianLength"), int(CanadianLength), ind);
    WriteProjectKey(file, QStringLiteral("indivRoom"), IndivRoom, ind);
    WriteCommonAreas(file, ind);
    WriteCommonLifespan(file, ind);
    WriteBlockEnd(file, indent);
}

void TPirdSysVentil::ReadFromProjectFile(TPirdFileReader &file)
{
    const QStringList l = ReadCommon(file);
    FLifespan = ProjectListInt(l, K_lifespan, TecDefault(TTecCateg::tecVMC));
    IsEvac = ProjectListBool(l, QStringLiteral("isEvac"));
    IsVMC = ProjectListBool(l, QStringLiteral("isVMC"));
    // Here a missing key falls back to 0, the first member, and not to the value the system had
    // before reading.
    Channels = EnumFromInt<TVentilChannels>(ProjectListInt(l, QStringLiteral("channels"), 0), 2);
    AirNeeds = EnumFromInt<TVentilAirNeeds>(ProjectListInt(l, QStringLiteral("airNeeds"), 0), 5);
    IsCanadian = ProjectListBool(l, QStringLiteral("isCanadian"));
    CanadianLength =
        EnumFromInt<TVentilCanadianLength>(ProjectListInt(l, QStringLiteral("canadianLength"), 0), 2);
    IndivRoom = ProjectListInt(l, QStringLiteral("indivRoom"), 0);
}

// ---------------------------------------------------------------------------
// Photovoltaics

TPirdSysPV::TPirdSysPV(TPirdElem *aParent) : TPirdSys(aParent, TTecCateg::tecPV) {}

// The areas passed in are not used, so the category filter applied by CalcLCA and CalcLCAForAffect
// does not reach these rows.
void TPirdSysPV::FillLCA(TLCAEquipInputs &inputs, const TTecAreas &) const
{
    FillPVRows(*this, LS(), LCAContext(), inputs);
}

bool TPirdSysPV::IsReadyForCalculus(QString &message)
{
    message.clear();
    // Only the size the user enters is required: the area when the power is automatic, the power
    // itself otherwise. An area of 20 with powerAuto off and a power of 0 is not ready.
    const bool okSize = powerAuto ? AddCalcErrorText(area > 0, QStringLiteral("area"), message)
                                  : AddCalcErrorText(power > 0, QStringLiteral("power"), message);
    const bool okLs = LifespanCheck(message);
    return okSize && okLs;
}

void TPirdSysPV::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDSYSPV"), indent);
    WriteProjectKey(file, K_name, FName, ind, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("area"), area, ind);
    WriteProjectKey(file, QStringLiteral("montage"), int(montage), ind);
    WriteProjectKey(file, QStringLiteral("techno"), int(techno), ind);
    WriteCommonLifespan(file, ind);
    WriteProjectKey(file, QStringLiteral("powerAuto"), powerAuto, ind);
    WriteProjectKey(file, QStringLiteral("power"), power, ind);
    WriteProjectKey(file, QStringLiteral("dataType"), double(dataType), ind);
    WriteProjectKey(file, QStringLiteral("factorWpM2"), FactorWpM2, ind);
    WriteProjectKey(file, QStringLiteral("factorWpM2Auto"), FactorWpM2Auto, ind);
    WriteBlockEnd(file, indent);
}

void TPirdSysPV::ReadFromProjectFile(TPirdFileReader &file)
{
    const QStringList l = ReadCommon(file);
    // The fallback is a fixed 30, whereas the constructor takes its lifespan from TecDefault.
    FLifespan = ProjectListInt(l, K_lifespan, 30);
    area = ProjectListFloat(l, QStringLiteral("area"), 0);
    montage = EnumFromInt<TPVMontage>(ProjectListInt(l, QStringLiteral("montage"), 0), 4);
    techno = EnumFromInt<TPVTechno>(ProjectListInt(l, QStringLiteral("techno"), 0), 4);
    const QString pa = ProjectListText(l, QStringLiteral("powerAuto"));
    // An empty text counts as on, so only a text other than "1" that is not empty, such as "0",
    // turns the automatic power off.
    powerAuto = pa == QLatin1String("1") || pa.isEmpty();
    power = ProjectListFloat(l, QStringLiteral("power"), 0);
    dataType = ProjectListInt(l, QStringLiteral("dataType"), 0);
    FactorWpM2 = ProjectListFloat(l, QStringLiteral("factorWpM2"), 0);
    // Only the exact text "0" turns this off; another value, an empty one included, leaves it on.
    FactorWpM2Auto = ProjectListValue(l, QStringLiteral("factorWpM2Auto")) != QLatin1String("0");
}

// ---------------------------------------------------------------------------
// Solar thermal

TPirdSysSTC::TPirdSysSTC(TPirdElem *aParent) : TPirdSys(aParent, TTecCateg::tecSTC) {}

void TPirdSysSTC::FillLCA(TLCAEquipInputs &inputs, const TTecAreas &) const
{
    FillSTCRows(*this, FAreas, LS(), LCAContext(), inputs);
}

// The three checks all run before they are combined, so the user sees each thing to complete at
// once.
bool TPirdSysSTC::IsReadyForCalculus(QString &message)
{
    message.clear();
    const bool okArea = AddCalcErrorText(area > 0, QStringLiteral("area"), message);
    const bool okLs = LifespanCheck(message);
    // The tube collector is accepted only with the stcEcsHeat usage; with the other usage the
    // system is not ready until the technology is changed.
    const bool okType =
        AddCalcErrorText(usage == TSTCUsage::stcEcsHeat || techno != TSTCTechno::stcTechnoTube,
                         QStringLiteral("CaptorType"), message);
    return okArea && okLs && okType;
}

void TPirdSysSTC::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDSYSSTC"), indent);
    WriteProjectKey(file, K_name, FName, ind, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("area"), area, ind);
    WriteProjectKey(file, QStringLiteral("usage"), int(usage), ind);
    WriteProjectKey(file, QStringLiteral("techno"), int(techno), ind);
    WriteCommonLifespan(file, ind);
    WriteBlockEnd(file, indent);
}

void TPirdSysSTC::ReadFromProjectFile(TPirdFileReader &file)
{
    const QStringList l = ReadCommon(file);
    FLifespan = ProjectListInt(l, K_lifespan, 30);
    area = ProjectListFloat(l, QStringLiteral("area"), 0);
    // The counts 2 and 4 must follow the enumerations: an ordinal beyond them is read as the first
    // member without a warning.
    usage = EnumFromInt<TSTCUsage>(ProjectListInt(l, QStringLiteral("usage"), 0), 2);
    techno = EnumFromInt<TSTCTechno>(ProjectListInt(l, QStringLiteral("techno"), 0), 4);
}
