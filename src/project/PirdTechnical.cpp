/*
 * Holds the installations of one kind in a container, saves and loads them, and turns them into
 * rows for the LCA calculation. A container owns two lists, parametric systems and dataset items,
 * and the stored details flag decides which of them readiness and calculation use. CalcLCA fetches
 * the project data through GetTecProjectInfo, has FillLCA append the rows and passes them to
 * CalcEquipLCA. In a project file the container's own keys must precede its nested blocks, since
 * the kind read there decides which class of system is created.
 */
#include "project/PirdTechnical.h"

#include "common/GuidUtils.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

#include <stdexcept>
#include <string>

// With a null node the host's current project is used, whereas a node that has no project fails
// without falling back to it. Copying starts only after the project is found, so info is either
// filled or left alone. Project types other than prjRenov count as new work.
bool GetTecProjectInfo(const TPirdElem *node, TTecProjectInfo &info)
{
    const TPirdProject *p = node ? node->OwnerProject() : ProjectHost().CurrentProject();
    if (!p)
        return false;
    info.floorAreas = p->catFloorAreaTab();
    info.sre = p->sre();
    info.calcOpts = p->LCACalcOpts;
    info.norm = p->LCACalcNorm;
    info.bls = p->bls();
    info.workType =
        p->ProjectType == TPirdProjectType::prjRenov ? TLCAWorkType::wtRenov : TLCAWorkType::wtNew;
    info.pvAutoConsoMode = p->PVAutoConsoMode;
    info.pvAutoConso = p->PVAutoConso;
    return true;
}

// ---------------------------------------------------------------------------
// TPirdTechnical

namespace
{
// Guards the lists before an element is read, replaced or deleted. With 3 entries, indexes 0 to 2
// pass, while -1 and 3 throw.
template <typename T> void checkIndex(const QList<T> &list, int index)
{
    if (index < 0 || index >= list.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}
} // namespace

TPirdTechnical::TPirdTechnical(TPirdElem *aParent, TPirdTecType kind) : TPirdElem(aParent), FTecType(kind) {}

TPirdTechnical::~TPirdTechnical()
{
    Clear();
}

// Deletes the children before emptying the lists, because QList::clear() would drop only the
// pointers. The kind is kept, but the container ends up not valid, although a new one starts
// valid, so setIsValid(true) is needed before it counts again.
void TPirdTechnical::Clear()
{
    FModified = false;
    FIsValid = false;
    FIsDetails = false;
    qDeleteAll(FSystems);
    FSystems.clear();
    qDeleteAll(FTecs);
    FTecs.clear();
}

bool TPirdTechnical::isDetails() const
{
    return FIsDetails && (FTecType == TPirdTecType::itSanitary || FTecType == TPirdTecType::itElectrical);
}

TPirdSys *TPirdTechnical::GetPirdSys(int index) const
{
    checkIndex(FSystems, index);
    return FSystems[index];
}

TPirdTec *TPirdTechnical::GetPirdTec(int index) const
{
    checkIndex(FTecs, index);
    return FTecs[index];
}

// The list holds the pointer it is given, and DeleteSys or Clear will later delete it, so it must
// come from new and have no other owner.
void TPirdTechnical::SetPirdSys(int index, TPirdSys *sys)
{
    checkIndex(FSystems, index);
    FSystems[index] = sys;
    SetModified();
}

// The class follows the argument, not FTecType. A value outside the enumeration gives nullptr and
// adds nothing; this can happen on loading, where the kind is cast from a plain integer.
TPirdSys *TPirdTechnical::AddSys(TPirdTecType kind)
{
    TPirdSys *sys = nullptr;
    switch (kind) {
    case TPirdTecType::itProd:
        sys = new TPirdSysProd(this);
        break;
    case TPirdTecType::itDistrib:
        sys = new TPirdSysDistrib(this);
        break;
    case TPirdTecType::itSanitary:
        sys = new TPirdSysSanitary(this);
        break;
    case TPirdTecType::itElectrical:
        sys = new TPirdSysElectrical(this);
        break;
    case TPirdTecType::itVentil:
        sys = new TPirdSysVentil(this);
        break;
    case TPirdTecType::itPV:
        sys = new TPirdSysPV(this);
        break;
    case TPirdTecType::itSTC:
        sys = new TPirdSysSTC(this);
        break;
    }
    if (!sys)
        return nullptr;
    FSystems.append(sys);
    SetModified();
    return sys;
}

// Frees the system before its entry goes. Later systems move down one place, so indexes held by a
// caller must be renewed.
void TPirdTechnical::DeleteSys(int index)
{
    checkIndex(FSystems, index);
    delete FSystems.at(index);
    FSystems.removeAt(index);
    SetModified();
}

// Sets index only on a match; after a nullptr result it still has the caller's value.
TPirdSys *TPirdTechnical::GetSysByID(const QString &id, int &index) const
{
    for (int i = 0; i < FSystems.size(); ++i)
        if (FSystems[i]->GUId() == id) {
            index = i;
            return FSystems[i];
        }
    return nullptr;
}

void TPirdTechnical::SetPirdTec(int index, TPirdTec *tec)
{
    checkIndex(FTecs, index);
    FTecs[index] = tec;
    SetModified();
}

// Starts with factor 1.0, because the member default of 0 would fail the item's readiness check.
// The lifespan comes from the TPirdTec constructor, which looks at this container's kind.
TPirdTec *TPirdTechnical::AddTec(const QString &datasetId)
{
    auto *tec = new TPirdTec(this);
    tec->id = datasetId;
    tec->factor = 1.0;
    FTecs.append(tec);
    SetModified();
    return tec;
}

void TPirdTechnical::DeleteTec(int index)
{
    checkIndex(FTecs, index);
    delete FTecs.at(index);
    FTecs.removeAt(index);
    SetModified();
}

// Compares the element's GUId(), not the dataset id given to AddTec; two items may name the same
// dataset.
TPirdTec *TPirdTechnical::GetTecByID(const QString &id) const
{
    for (TPirdTec *t : FTecs)
        if (t->GUId() == id)
            return t;
    return nullptr;
}

// Sums the systems zone by zone over 1 to 12: areas of 100 and 50 in zone 1 give 150. Zone 0 is
// left out of the sum.
TTecAreas TPirdTechnical::areas() const
{
    TTecAreas a{};
    for (const TPirdSys *s : FSystems)
        for (int c = 1; c <= 12; ++c)
            SetTecArea(a, c, TecArea(a, c) + s->GetArea(c));
    return a;
}

// Floor area not yet served, per zone. A floor of 200 with 150 served leaves 50; with 230 served
// it leaves -30, which IsReadyForCalculus rejects. Zones without floor area stay 0 whatever the
// systems declare there, and so does everything when there is no project.
TTecAreas TPirdTechnical::remAreas() const
{
    TTecAreas r{};
    TTecProjectInfo info;
    if (!GetTecProjectInfo(this, info))
        return r;
    const TTecAreas served = areas();
    for (int c = 1; c <= 12; ++c) {
        const double floor = info.floorAreas[std::size_t(c)];
        if (floor > 0)
            SetTecArea(r, c, floor - TecArea(served, c));
    }
    return r;
}

// A container that is not valid reports staNOT before readiness is even asked for.
TPirdStatus TPirdTechnical::status()
{
    if (!FIsValid)
        return TPirdStatus::staNOT;
    return Ready() ? TPirdStatus::staOk : TPirdStatus::staKO;
}

QString TPirdTechnical::Getcaption() const
{
    switch (FTecType) {
    case TPirdTecType::itProd:
        return TranslateNM(QStringLiteral("tecProduction"), QStringLiteral("Production de chaleur"));
    case TPirdTecType::itDistrib:
        return TranslateNM(QStringLiteral("tecDistribDiff"),
                           QStringLiteral("Distrib. et diffusion de chaleur"));
    case TPirdTecType::itSanitary:
        return TranslateNM(QStringLiteral("tecSanitary"), QStringLiteral("Sanitaire"));
    case TPirdTecType::itElectrical:
        return TranslateNM(QStringLiteral("tecElectrical"), QStringLiteral("Install. électrique"));
    case TPirdTecType::itVentil:
        return TranslateNM(QStringLiteral("tecVentilation"), QStringLiteral("Ventilation"));
    case TPirdTecType::itPV:
        return TranslateNM(QStringLiteral("tecPV"), QStringLiteral("Photovoltaïque"));
    case TPirdTecType::itSTC:
        return TranslateNM(QStringLiteral("tecSTC"), QStringLiteral("Solaire thermique"));
    }
    return QString();
}

// A change in a child counts as a change here, so ResetModified has to go down to the children
// too, or this would go on returning true.
bool TPirdTechnical::GetModified() const
{
    if (FModified)
        return true;
    for (const TPirdSys *s : FSystems)
        if (s->GetModified())
            return true;
    for (const TPirdTec *t : FTecs)
        if (t->GetModified())
            return true;
    return false;
}

void TPirdTechnical::ResetModified(bool doUpdateMenu)
{
    TPirdElem::ResetModified(doUpdateMenu);
    for (TPirdSys *s : FSystems)
        s->ResetModified(doUpdateMenu);
    for (TPirdTec *t : FTecs)
        t->ResetModified(doUpdateMenu);
}

// A container that is not valid passes, as FillLCA takes no rows from it. Otherwise the list
// selected by the stored flag must have entries, and each of them must be ready.
bool TPirdTechnical::IsReadyForCalculus(QString &message)
{
    message.clear();
    if (!FIsValid)
        return true;
    if (FIsDetails) {
        if (FTecs.isEmpty())
            return false;
        for (TPirdTec *t : FTecs) {
            message.clear();
            if (!t->IsReadyForCalculus(message))
                return false;
        }
        return true;
    }
    if (FSystems.isEmpty())
        return AddCalcErrorText(false, QStringLiteral("SysNb"), message);
    for (TPirdSys *s : FSystems) {
        // Cleared for each system so that the text left on failure belongs to the one that failed.
        message.clear();
        if (!s->IsReadyForCalculus(message))
            return false;
    }
    // Systems may not serve more than the floor area of a zone. PV and STC are exempt from this
    // limit.
    if (FTecType != TPirdTecType::itPV && FTecType != TPirdTecType::itSTC) {
        const TTecAreas rem = remAreas();
        for (double v : rem)
            if (v < 0)
                return AddCalcErrorText(false, QStringLiteral("TecArea"), message);
    }
    return true;
}

// The three keys go before the child blocks because the reader stops collecting keys at the first
// nested block. The kind is stored as its number, so renumbering TPirdTecType would change the
// meaning of saved files.
void TPirdTechnical::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDTECHNICAL"), indent);
    WriteProjectKey(file, QStringLiteral("isValid"), FIsValid, ind);
    WriteProjectKey(file, QStringLiteral("isDetails"), FIsDetails, ind);
    WriteProjectKey(file, QStringLiteral("tecType"), int(FTecType), ind);
    for (TPirdTec *t : FTecs)
        t->WriteToProjectFile(file, ind);
    for (TPirdSys *s : FSystems)
        s->WriteToProjectFile(file, ind);
    WriteBlockEnd(file, indent);
}

void TPirdTechnical::ReadFromProjectFile(TPirdFileReader &file)
{
    QStringList keys;
    bool applied = false;
    // Runs once, at the first nested block, at the end of the block or at the end of the file,
    // whichever comes first. AddSys below needs FTecType to be set by then.
    auto apply = [&] {
        if (applied)
            return;
        applied = true;
        FIsValid = ProjectListBool(keys, QStringLiteral("isValid"));
        FIsDetails = ProjectListBool(keys, QStringLiteral("isDetails"));
        FTecType = TPirdTecType(ProjectListInt(keys, QStringLiteral("tecType"), 0));
    };
    while (!file.Eof()) {
        const QString line = file.ReadLine().trimmed();
        if (IsBlockEnd(line)) {
            apply();
            return;
        }
        if (IsBlockBegin(line)) {
            apply();
            const QString name = ProjectLineRest(line).trimmed();
            if (name.startsWith(QStringLiteral("PirdTec"), Qt::CaseInsensitive)) {
                AddTec(QString())->ReadFromProjectFile(file);
            } else if (name.startsWith(QStringLiteral("PirdSys"), Qt::CaseInsensitive)) {
                // The system class comes from the container's kind, not from the name of the
                // nested block. When no system can be made, the block is still consumed, or its
                // lines and end mark would be taken for the container's own.
                if (TPirdSys *s = AddSys(FTecType))
                    s->ReadFromProjectFile(file);
                else
                    SkipProjectBlock(file);
            } else {
                SkipProjectBlock(file);
            }
            continue;
        }
        if (!applied) {
            // Splits at the first equals sign only and trims both sides: "a = b=c" becomes
            // "a=b=c". Lines with nothing before the sign are dropped.
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                keys.append(line.left(eq).trimmed() + QLatin1Char('=') + line.mid(eq + 1).trimmed());
        }
    }
    apply();
}

// Appends to equip.input, so several containers can fill one equip if only the first call
// initialises it. A container that is not valid adds no rows.
void TPirdTechnical::FillLCA(TLCAEquip &equip, bool initialise)
{
    if (initialise)
        InitLCAEquip(equip);
    if (!FIsValid)
        return;
    if (FIsDetails) {
        for (const TPirdTec *t : FTecs)
            t->FillLCA(equip, false);
        return;
    }
    const TProjectSettings settings = TProjectSettings::Of(this);
    const TLCACalcOptions &opts = settings.options;
    const TLCANorm norm = settings.norm;
    const TLCACalcVersion cv = opts.calcVersion;
    for (const TPirdSys *s : FSystems) {
        // Works on a copy, so zeroing the zones that are not counted leaves the system's stored
        // areas as they were.
        TTecAreas a = s->areas();
        for (int c = 1; c <= 12; ++c)
            if (!opts.useAllZones && !IsZoneCounted(c, norm, cv, opts.threshold))
                SetTecArea(a, c, 0);
        s->FillLCA(equip.input, a);
    }
}

// The result is initialised first and stays so when there is no project. The output is taken over
// before FreeLCAEquip is called on the local equip.
void TPirdTechnical::CalcLCA(TLCAPhasesOutput &result)
{
    InitLCAPhasesOutput(result);
    TTecProjectInfo info;
    if (!GetTecProjectInfo(this, info))
        return;
    TLCAEquip equip;
    FillLCA(equip, true);
    TLCAImpacts total;
    bool usesUserData = false;
    CalcEquipLCA(equip, info.bls, info.workType, total, usesUserData, info.calcOpts, info.norm);
    result = equip.output;
    FreeLCAEquip(equip);
}

// ---------------------------------------------------------------------------
// TPirdTec

TPirdTec::TPirdTec(TPirdElem *aParent) : TPirdElem(aParent)
{
    if (auto *t = dynamic_cast<TPirdTechnical *>(aParent))
        lifespan = (t->tecType() == TPirdTecType::itProd || t->tecType() == TPirdTecType::itSTC) ? 20 : 30;
}

void TPirdTec::FillLCA(TLCAEquip &equip, bool initialise) const
{
    if (initialise)
        InitLCAEquip(equip);
    TLCAEquipInput in;
    in.guid = StrToGUIDLoose(id);
    in.factor = factor;
    in.renovated = true;
    in.lifespan = lifespan;
    equip.input.append(in);
}

// Calculates this item alone. FillLCA appends exactly one row, which is why input[0] can be used.
TLCAPhasesOutput TPirdTec::impacts() const
{
    TLCAPhasesOutput result;
    InitLCAPhasesOutput(result);
    TTecProjectInfo info;
    if (!GetTecProjectInfo(this, info))
        return result;
    TLCAEquip equip;
    FillLCA(equip, true);
    bool usesUserData = false;
    CalcEquipInputLCA(equip.input[0], info.bls, info.workType, result, usesUserData, info.calcOpts,
                      info.norm);
    return result;
}

// Both checks run before they are combined; putting the calls directly around && would skip the
// lifespan check after a bad factor. A lifespan of 0 is accepted when the norm's flag 11 is not
// set.
bool TPirdTec::IsReadyForCalculus(QString &message)
{
    message.clear();
    const bool okFactor = AddCalcErrorText(factor > 0, QStringLiteral("Factor"), message);
    const bool needsLs = LCANormFlags[TProjectSettings::Of(this).norm][11];
    const bool okLs = AddCalcErrorText(lifespan > 0 || !needsLs, QStringLiteral("Lifespan"), message);
    return okFactor && okLs;
}

void TPirdTec::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString ind = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDTEC"), indent);
    WriteProjectKey(file, QStringLiteral("id"), id, ind, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("factor"), factor, ind);
    WriteProjectKey(file, QStringLiteral("lifespan"), lifespan, ind);
    WriteBlockEnd(file, indent);
}

// Missing keys do not keep the constructor's values: the factor becomes 0, which is not ready, and
// the lifespan 60.
void TPirdTec::ReadFromProjectFile(TPirdFileReader &file)
{
    QStringList list;
    ReadProjectBlock(file, list);
    id = ProjectListText(list, QStringLiteral("id"));
    factor = ProjectListFloat(list, QStringLiteral("factor"), 0);
    lifespan = ProjectListInt(list, QStringLiteral("lifespan"), 60);
}
