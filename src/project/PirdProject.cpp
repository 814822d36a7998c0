/*
 * Keeps the building model in memory and owns the nodes below the project: the situations, one
 * mixed list of opaque elements and windows, one technical installation per kind, and the
 * operating energy. Construction, destruction and reset pass through Clear, which frees both
 * lists, empties the installations in place and takes defaults from the project host. Option
 * changes are pushed down into the situations, while answers such as the modified state are
 * gathered from the children. A lookup that misses answers with nullptr, -1, zero or a flag
 * instead of raising.
 */
#include "project/PirdProject.h"

#include "common/Clock.h"
#include "meImpacts/LCAZones.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"
#include "project/ProjectHost.h"

#include <algorithm>

// A project is its own parent.
TPirdProject::TPirdProject() : TPirdElem(this)
{
    // The installations are created before Clear runs, because Clear only empties them in place
    // and creates none.
    for (int k = 0; k < EnumCount<TPirdTecType>(); ++k)
        FTechnical[std::size_t(k)] = new TPirdTechnical(this, FromOrd<TPirdTecType>(k));
    FEnergy = std::make_unique<TPirdEnergy>(this);
    Fbls = 60;
    ForceReplaceExistingMatDBinProjectsDB = false;
    Clear();

    // Clear leaves LCACalcOpts alone, so its starting values are set here, once per project, and
    // survive a later Clear. The year takes the 60 just stored in Fbls.
    TLCACalcOptions &o = LCACalcOpts;
    o = TLCACalcOptions();
    o.calcVersion = TLCACalcVersion::verMECO2023;
    o.dataVersion = TLCADataVersion::datKBOB2022v62;
    o.nbReplType = TLCANbReplType::nrFrac;
    o.threshold = TLCAThreshold::limNone;
    o.useQuickCalc = false;
    o.useLoss = false;
    o.useAllZones = false;
    o.useFixedLifespans = false;
    o.useDataManuf = false;
    o.useDataUser = false;
    o.useTransport = TLCATransportType::LCATransportNone;
    o.year = Fbls;
    o.coffrage = TLCACoffrage::cofNone;
    o.lifespanMode = TLCALifespanMode::lcaLifespanModeOld;
    o.smallBuilding = TLCASmallBuilding::small1000tot;
    o.isCorrLimitRenov = true;
    o.LuxOpts.autoIntWall = false;
    o.LuxOpts.autoIntFloor = false;
    o.LuxOpts.iEco12Method = TLuxIEco12Method::luxIEco12MethodCalcLambdaDensity;
}

TPirdProject::~TPirdProject()
{
    // Clear walks FTechnical, so it must run before the installations are freed below. It also
    // asks the project host and the clock, which therefore still have to answer when a project is
    // destroyed.
    Clear();
    FEnergy.reset();
    for (TPirdTechnical *&tec : FTechnical) {
        delete tec;
        tec = nullptr;
    }
}

// The order matters: the nodes are freed first, then the fields get their defaults, and the
// calculation options come last because the option rule works on the defaults just set.
void TPirdProject::Clear()
{
    AddedMatCount = 0;
    RedMatCount = 0;
    FcatFloorArea.fill(0);

    // Destructors never throw, so every node goes.
    const QList<TPirdElem *> elements = FElements;
    // The member list is emptied before the deletes, so anything that asks the project meanwhile
    // finds no freed pointer in it. Elements go before situations because an element can still
    // point to its selected one.
    FElements.clear();
    for (TPirdElem *e : elements)
        delete e;
    const QList<TPirdGroup *> groups = FGroups;
    FGroups.clear();
    for (TPirdGroup *g : groups)
        delete g;
    for (TPirdTechnical *tec : FTechnical)
        if (tec)
            tec->Clear();

    Mode = TPirdMode::modPHBECO;
    Content = TPirdContent::contBuilding;
    LCACalcNorm = TLCANorm::cnMinergieEco;
    LCABuilding = TLCABuilding();
    InitLCABuilding(LCABuilding);
    FModified = false;
    Filename.clear();
    LastWriteDate = QDateTime();
    FileHeader = TPirdProjectFileHeader();
    IProjectHost &host = ProjectHost();
    CreatedProgVersion = host.ApplicationVersion();
    // This date is for a new project only: LoadProjectFrom empties it and then takes the date the
    // file names, if there is one.
    CreatedDate = Clock().Now().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    CommentTitle0.clear();
    CommentContain0.clear();
    CommentTitle1.clear();
    CommentContain1.clear();
    OwnerAddr = TAdresseBlock();
    ProjectAddr = TAdresseBlock();
    PVAutoConso = 1.0;
    PVAutoConsoMode = 0;
    PVEfficiencyData = 1;
    setCalcOptionsDefaults();
    ApplyProjectOptionRule();
    LoadAuthorAddress();
}

void TPirdProject::setCalcOptionsDefaults()
{
    // Starts from the host's options, so a field not set below keeps the host's value; the option
    // set, however, is replaced as a whole.
    TPirdCalcOptions o = ProjectHost().DefaultCalcOptions();
    o.options = {TPirdcalcOptOpt::pirdOOpt_hideEnvType, TPirdcalcOptOpt::pirdOOpt_hideEnvAgainst};
    o.OwnerEnvAgainst = TPirdAgainst::pag_others;
    o.TiType = TPirdTempType::pirdTT_Constant;
    o.TiConst = 20.0;
    o.TeType = TPirdTempType::pirdTT_varDelta;
    o.TeConst = 0;
    o.TeVarDelta = 0;
    o.TiVarDelta = 0;
    Fcalcoptions = o;
}

void TPirdProject::ApplyProjectOptionRule()
{
    ApplyProjectOptionRule(Fcalcoptions);
}

// Works on the options passed in and can be repeated without further effect. Saving uses it on a
// copy, so the stored options stay as they are while the file gets the corrected ones.
void TPirdProject::ApplyProjectOptionRule(TPirdCalcOptions &o)
{
    // A station already chosen is kept; the default only fills a gap.
    if (!o.meteo)
        o.meteo = ProjectHost().GetDefaultMeteo();
    o.EnableCondensationCalc = true;
    o.OwnerEnvAgainst = TPirdAgainst::pag_others;
    o.options.remove(TPirdcalcOptOpt::pirdOOpt_lockNorm);
    o.options.remove(TPirdcalcOptOpt::pirdOOpt_lockMeteo);
    o.options.insert(TPirdcalcOptOpt::pirdOOpt_hideEnvType);
    o.options.insert(TPirdcalcOptOpt::pirdOOpt_hideEnvAgainst);
}

bool TPirdProject::UsesMeteo(const TMeteo *station) const
{
    // Without this test, nullptr would match any options that have no station set.
    if (!station)
        return false;
    if (Fcalcoptions.meteo == station)
        return true;
    return std::any_of(FGroups.begin(), FGroups.end(),
                       [station](const TPirdGroup *g) { return g->storedCalcoptions().meteo == station; });
}

void TPirdProject::setCalcoptions(const TPirdCalcOptions &value)
{
    // The project takes the whole value, but each situation receives only the norm, the station
    // and the three altitudes; its other options stay its own. The project option rule is not
    // applied here, so the loader calls it right afterwards.
    Fcalcoptions = value;
    for (TPirdGroup *g : FGroups) {
        TPirdCalcOptions o = g->storedCalcoptions();
        o.NormForCalc = value.NormForCalc;
        o.meteo = value.meteo;
        o.StationAltitude = value.StationAltitude;
        o.BldAltitude = value.BldAltitude;
        o.DefaultAltitude = value.DefaultAltitude;
        g->setCalcoptions(o);
    }
}

// ---------------------------------------------------------------------------
// Tree node

QString TPirdProject::Getcaption() const
{
    return TranslateNM(QStringLiteral("Project"), QStringLiteral("Projet"));
}

bool TPirdProject::GetModified() const
{
    if (FModified)
        return true;
    for (const TPirdElem *e : FElements)
        if (e->GetModified())
            return true;
    if (FEnergy && FEnergy->GetModified())
        return true;
    for (const TPirdTechnical *tec : FTechnical)
        if (tec && tec->GetModified())
            return true;
    return false;
}

void TPirdProject::ResetModified(bool doUpdateMenu)
{
    for (TPirdElem *e : FElements)
        e->ResetModified(false);
    if (FEnergy)
        FEnergy->ResetModified(true);
    for (TPirdTechnical *tec : FTechnical)
        if (tec)
            tec->ResetModified(true);
    // The base class comes last, for the project node itself, and only this call passes on the
    // caller's wish about the menu.
    TPirdElem::ResetModified(doUpdateMenu);
}

// IsReadyForCalculus is with the other LCA questions in PirdProjectLCA.cpp.

bool TPirdProject::hasComment0() const
{
    // Title and text are joined before trimming, so a title of blanks with an empty text counts as
    // no comment.
    return !(CommentTitle0 + CommentContain0).trimmed().isEmpty();
}

bool TPirdProject::hasComment1() const
{
    return !(CommentTitle1 + CommentContain1).trimmed().isEmpty();
}

// ---------------------------------------------------------------------------
// LCA settings

int TPirdProject::bls() const
{
    int value = Fbls;
    // The norm may replace the local copy only. Fbls keeps the user's lifespan, which is also what
    // the file stores, so it counts again under a norm that leaves it free.
    ApplyNormLifespan(value, LCACalcNorm);
    return value;
}

namespace
{

// Excavation machines and input modes came with calculation and data
// version 4; older settings ignore what is stored.
bool excavationKnown(const TLCACalcOptions &o)
{
    return Ord(o.calcVersion) >= 4 && Ord(o.dataVersion) >= 4;
}

} // namespace

int TPirdProject::ExcavMode() const
{
    // The stored mode is hidden, not lost: it shows again once both versions reach 4.
    return excavationKnown(LCACalcOpts) ? FExcavMode : 0;
}

TLCAExcavMachine TPirdProject::ExcavMachine() const
{
    return excavationKnown(LCACalcOpts) ? FExcavMachine : TLCAExcavMachine(0);
}

// ---------------------------------------------------------------------------
// Zones

double TPirdProject::getCatFloorArea(int i) const
{
    return (i >= 0 && i < catFloorAreaCount) ? FcatFloorArea[std::size_t(i)] : 0.0;
}

void TPirdProject::setCatFloorArea(int i, double value)
{
    if (i >= 0 && i < catFloorAreaCount)
        FcatFloorArea[std::size_t(i)] = value;
}

// Category 0 is left out here and only sRef can add it. With 100 in category 0, 200 in a counted
// category 1 and 50 in an uncounted category 2, sre is 200, or 250 with useAllZones; under cnDGNB,
// sRef adds 100 to either.
double TPirdProject::sre() const
{
    double sum = 0;
    for (int i = 1; i < catFloorAreaCount; ++i)
        if (LCACalcOpts.useAllZones ||
            IsZoneCounted(i, LCACalcNorm, LCACalcOpts.calcVersion, LCACalcOpts.threshold))
            sum += FcatFloorArea[std::size_t(i)];
    return sum;
}

double TPirdProject::sRef() const
{
    double s = sre();
    if (LCACalcNorm == TLCANorm::cnDGNB)
        s += FcatFloorArea[0];
    return s;
}

// ---------------------------------------------------------------------------
// Situations

TPirdGroup *TPirdProject::AddGroup(bool updModified)
{
    // The project owns the new situation until DeleteGroup or Clear frees it.
    auto *group = new TPirdGroup(this);
    FGroups.append(group);
    if (updModified) {
        group->SetModified();
        SetModified();
    }
    return group;
}

int TPirdProject::IndexOfGroup(const TPirdGroup *group) const
{
    for (int i = 0; i < FGroups.size(); ++i)
        if (FGroups[i] == group)
            return i;
    return -1;
}

TPirdGroup *TPirdProject::getPirdGroups(int i) const
{
    return (i >= 0 && i < FGroups.size()) ? FGroups[i] : nullptr;
}

TPirdGroup *TPirdProject::GetGroupById(const QString &id) const
{
    for (TPirdGroup *g : FGroups)
        if (g->GUId() == id)
            return g;
    return nullptr;
}

bool TPirdProject::DeleteGroup(TPirdGroup *group, bool updModified)
{
    const int i = IndexOfGroup(group);
    if (i < 0)
        return false;
    // Elements let go of the situation before it is freed; otherwise they would keep a dangling
    // pointer.
    for (TPirdElem *e : FElements)
        if (e->GetSelectedGroup() == group)
            e->SetSelectedGroup(nullptr);
    FGroups.removeAt(i);
    delete group;
    if (updModified)
        SetModified();
    return true;
}

// ---------------------------------------------------------------------------
// Elements

void TPirdProject::AddElem(TPirdElem *element, bool updModified)
{
    if (!element)
        return;
    // The project takes ownership here. An element must not be added twice, since Clear deletes
    // every entry of the list.
    FElements.append(element);
    // IdxList is the position in the list: the third element gets 2.
    element->SetIdxList(int(FElements.size()) - 1);
    if (updModified) {
        element->SetModified();
        SetModified();
    }
}

TPirdItem *TPirdProject::AddItem(bool updModified)
{
    auto *item = new TPirdItem(this);
    AddElem(item, updModified);
    return item;
}

TPirdWindow *TPirdProject::AddWindow(bool updModified)
{
    auto *window = new TPirdWindow(this);
    AddElem(window, updModified);
    return window;
}

namespace
{

int countOfType(const QList<TPirdElem *> &list, TPirdElemType type)
{
    int n = 0;
    for (const TPirdElem *e : list)
        if (e->elemtype() == type)
            ++n;
    return n;
}

TPirdElem *nthOfType(const QList<TPirdElem *> &list, TPirdElemType type, int n)
{
    if (n < 0 || n >= list.size())
        return nullptr;
    // n counts down on matches only, as the type test comes first. For item, window, item and n =
    // 1, the first item lowers n to 0, the window leaves it alone, and the second item is
    // returned.
    for (TPirdElem *e : list)
        if (e->elemtype() == type && n-- == 0)
            return e;
    return nullptr;
}

} // namespace

int TPirdProject::ItemsCount() const
{
    return countOfType(FElements, TPirdElemType::eltPirdItem);
}

int TPirdProject::WindowsCount() const
{
    return countOfType(FElements, TPirdElemType::eltPirdWindow);
}

int TPirdProject::IndexOf(const TPirdElem *element) const
{
    for (int i = 0; i < FElements.size(); ++i)
        if (FElements[i] == element)
            return i;
    return -1;
}

TPirdElem *TPirdProject::GetElementById(const QString &id) const
{
    for (TPirdElem *e : FElements)
        if (e->GUId() == id)
            return e;
    return nullptr;
}

TPirdElem *TPirdProject::GetPirdItems(int n) const
{
    return nthOfType(FElements, TPirdElemType::eltPirdItem, n);
}

TPirdElem *TPirdProject::GetPirdWindows(int n) const
{
    return nthOfType(FElements, TPirdElemType::eltPirdWindow, n);
}

bool TPirdProject::DeleteItem(TPirdElem *&element, bool updModified)
{
    const int p = element ? IndexOf(element) : -1;
    if (p < 0)
        return false;
    FElements.removeAt(p);
    // Positions stay dense so that the manual order survives a save.
    for (int i = p; i < FElements.size(); ++i)
        FElements[i]->SetIdxList(i);
    delete element;
    element = nullptr;
    if (updModified)
        SetModified();
    return true;
}

bool TPirdProject::DeleteWindow(TPirdElem *window, bool updModified)
{
    // DeleteItem sets only this function's copy of the pointer to nullptr, so the caller must drop
    // its own after a success.
    return DeleteItem(window, updModified);
}

void TPirdProject::AutoSort()
{
    // Only the list order changes; the elements keep their IdxList, and those that compare equal
    // keep their relative order.
    std::stable_sort(FElements.begin(), FElements.end(),
                     [](const TPirdElem *a, const TPirdElem *b) { return CompareProjectElements(a, b) < 0; });
}

void TPirdProject::ManualSort()
{
    // The file holds opaque elements and windows in separate runs, so ReadFromProjectFile ends
    // with this call to mix them again as the user had them.
    std::stable_sort(FElements.begin(), FElements.end(), [](const TPirdElem *a, const TPirdElem *b) {
        return CompareProjectElementsByIndex(a, b) < 0;
    });
}

// ---------------------------------------------------------------------------
// Technical installations

TPirdTechnical *TPirdProject::Technical(TPirdTecType kind) const
{
    const int k = Ord(kind);
    return IsValidOrd<TPirdTecType>(k) ? FTechnical[std::size_t(k)] : nullptr;
}

// Takes ownership of tec in every case. Pointers obtained earlier from Technical for the same kind
// are dangling once another installation takes the slot.
void TPirdProject::ReplaceTechnical(TPirdTechnical *tec)
{
    if (!tec)
        return;
    const int k = Ord(tec->tecType());
    if (!IsValidOrd<TPirdTecType>(k)) {
        delete tec;
        return;
    }
    TPirdTechnical *&slot = FTechnical[std::size_t(k)];
    // Passing the installation already in place must not free it.
    if (slot == tec)
        return;
    delete slot;
    slot = tec;
}

bool TPirdProject::GetIsTechnical(TPirdTecType kind) const
{
    const TPirdTechnical *tec = Technical(kind);
    return tec && tec->isValid();
}

int TPirdProject::NbTechnicalValid() const
{
    int n = 0;
    for (const TPirdTechnical *tec : FTechnical)
        if (tec && tec->isValid())
            ++n;
    return n;
}

// pos counts valid installations only, in the order of their kinds. If just kinds 0 and 3 are
// valid, pos 1 gives kind 3 and pos 2 finds nothing.
TPirdTecType TPirdProject::GetTecAtPos(int pos, bool &found) const
{
    int n = 0;
    for (int k = 0; k < EnumCount<TPirdTecType>(); ++k) {
        const TPirdTechnical *tec = FTechnical[std::size_t(k)];
        if (!tec || !tec->isValid())
            continue;
        if (n == pos) {
            found = true;
            return FromOrd<TPirdTecType>(k);
        }
        ++n;
    }
    // The kind returned with found = false is only a filler, so callers must test found first.
    found = false;
    return TPirdTecType::itProd;
}

// ---------------------------------------------------------------------------
// Author address

void TPirdProject::LoadAuthorAddress()
{
    // Emptied first, so that no field of a previous address remains when the host fills in
    // nothing.
    AuthorAddr = TAdresseBlock();
    ProjectHost().LoadAdresseBlock(QStringLiteral("defaultAuthor"), AuthorAddr);
}

void TPirdProject::SaveAuthorAddress()
{
    // Uses the same key as LoadAuthorAddress, so the address saved here is the one the next Clear
    // asks for.
    ProjectHost().SaveAdresseBlock(QStringLiteral("defaultAuthor"), AuthorAddr);
}
