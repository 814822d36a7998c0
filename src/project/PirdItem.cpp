/*
 * Binds an opaque element to a construction or a catalogue product of the material libraries and
 * derives its U-values, drawing and LCA record from that entry. The element stores an id;
 * LoadMatDB looks the entry up and caches it, GetConstruction parses a construction from it and
 * GetVariation gives the variation of a product. Thermal results use the options put together by
 * Getcalcoptions from the situation, the project or the host. The LCA goes through FillCheckedLCA,
 * which also collects and keeps the reasons why an element is not computed. Code that changes the
 * id must drop the cached entry, because the cache test does not compare ids.
 */
#include "project/PirdItem.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBShared.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsRelease.h"
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAResults.h"
#include "project/ElementXml.h"
#include "project/PirdGroup.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

#include <QHash>
#include <QPainter>

namespace
{

// Whether the building physics is on for the element: its project's mode,
// the program's without project.
bool PhysicsOn(const TPirdProject *project)
{
    return project ? project->IsPHB() : ProjectHost().IsPHB();
}

// A catalogue variation's "U value with" for the country (the record
// without country when the country has none).
double VariationUValue(const TOMatdb_variation &variation, const QString &country)
{
    // The value may come as a number or as text; text that is no number gives 0, the same as no
    // value.
    const QVariant v = variation.GetValueOf(country, QString(), QStringLiteral("Thermal.U_value_with"), true);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
        return v.toDouble();
    return StrToFloatDefInv(v.toString().trimmed(), 0);
}

// The parses of the outermost live TConstructionParseScope of this thread.
struct TParsedConstructions {
    const TMaterialList *list = nullptr;
    QHash<QString, TMatSections> byText;
};
// Null outside a scope, and GetConstruction then parses at each call. Being thread_local, it needs
// no lock, but a scope opened in one thread does nothing for another.
thread_local TParsedConstructions *t_parsed = nullptr;

} // namespace

TConstructionParseScope::TConstructionParseScope()
{
    // Only the scope that finds no cache creates one and remembers that it did. Nested scopes
    // share it and must not free it, or the outer scope would lose its parses early.
    if (!t_parsed) {
        t_parsed = new TParsedConstructions;
        FOutermost = true;
    }
}

TConstructionParseScope::~TConstructionParseScope()
{
    if (FOutermost) {
        delete t_parsed;
        t_parsed = nullptr;
    }
}

// The first usage in the order wall, roof, floor, door wins. An entry marked as both floor and
// door gives a floor with isDoor false; only a pure door entry gives a wall with isDoor true. Both
// outputs are written in any case.
void EnvTypeFromUsages(const TMaterialsDBKindUsages &u, TParentEnveloppeType &envType, bool &isDoor)
{
    envType = TParentEnveloppeType::evpt_none;
    isDoor = false;
    if (u.wall)
        envType = TParentEnveloppeType::evtp_wall;
    else if (u.roof)
        envType = TParentEnveloppeType::evtp_roof;
    else if (u.floor)
        envType = TParentEnveloppeType::evtp_floor;
    else if (u.door) {
        envType = TParentEnveloppeType::evtp_wall;
        isDoor = true;
    }
}

// A door stays a door whatever its envelope type or the internal flag says. The internal flag
// matters for floors and walls alone; a roof or an element without envelope type ignores it.
TLCAElementType PirdItemLCAElementType(bool isDoor, TParentEnveloppeType envType, bool isInternal)
{
    if (isDoor)
        return TLCAElementType::LCADoor;
    switch (envType) {
    case TParentEnveloppeType::evpt_none:
        return TLCAElementType::LCABTK;
    case TParentEnveloppeType::evtp_roof:
        return TLCAElementType::LCARoof;
    case TParentEnveloppeType::evtp_floor:
        return isInternal ? TLCAElementType::LCAIntFloor : TLCAElementType::LCAFloor;
    case TParentEnveloppeType::evtp_wall:
        break;
    }
    return isInternal ? TLCAElementType::LCAIntWall : TLCAElementType::LCAWall;
}

// Sections {10, 20} and {30} give "10 20 ;30 ;". A section without layers still writes its ";", so
// the sections after it keep their position.
QString LifespansToText(const TPirdLifespans &lifespans)
{
    QString s;
    for (const QList<int> &section : lifespans) {
        for (int v : section)
            s += QString::number(v) + QLatin1Char(' ');
        s += QLatin1Char(';');
    }
    return s;
}

// The shape of lifespans decides, not the text: surplus values are dropped and layers the text
// does not reach keep their value. With sizes 2 and 1, "10 x ;30 5 ;" gives {10, -1} and {30}, as
// an unreadable value becomes -1.
void ApplyLifespansText(const QString &text, TPirdLifespans &lifespans)
{
    const QStringList sections = text.split(QLatin1Char(';'));
    for (int s = 0; s < sections.size() && s < lifespans.size(); ++s) {
        const QStringList values = sections.at(s).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int l = 0; l < values.size() && l < lifespans[s].size(); ++l) {
            bool ok = false;
            const int v = values.at(l).trimmed().toInt(&ok);
            lifespans[s][l] = ok ? v : -1;
        }
    }
}

TPirdLifespans LifespansFromText(const QString &text)
{
    TPirdLifespans lifespans;
    QStringList sections = text.split(QLatin1Char(';'));
    // The text ends with ";", so splitting "10 20 ;30 ;" yields a third, empty piece that is no
    // section. An empty text ends with no section at all.
    if (!sections.isEmpty() && sections.last().trimmed().isEmpty())
        sections.removeLast();
    // Gives each section as many zeros as it has values; ApplyLifespansText then fills them in.
    for (const QString &section : std::as_const(sections))
        lifespans << QList<int>(section.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 0);
    ApplyLifespansText(text, lifespans);
    return lifespans;
}

TPirdItem::TPirdItem(TPirdElem *aParent) : TPirdElem(aParent)
{
    Clear();
}

// The new element starts with an empty entry cache from its constructor and looks the entry up
// itself at first use.
TPirdItem *TPirdItem::CreateCopyOf(const TPirdItem &s)
{
    auto *c = new TPirdItem(s.Parent());
    c->FConsOrVariationId = s.FConsOrVariationId;
    c->OwnerEnvType = s.OwnerEnvType;
    c->Name = s.Name;
    c->PresentInReport = s.PresentInReport;
    c->GlaserWantedMonth = s.GlaserWantedMonth;
    c->GlaserDrawOpt = s.GlaserDrawOpt;
    c->IsDoor = s.IsDoor;
    c->IsInternal = s.IsInternal;
    c->SetIdxList(s.IdxList());
    c->area = s.area;
    c->RoofType = s.RoofType;
    c->ParentZone = s.ParentZone;
    c->IsUserResistances = s.IsUserResistances;
    c->USerRsi = s.USerRsi;
    c->UserRse = s.UserRse;
    c->FSelectedGroup = s.FSelectedGroup;
    // Stores the answer of GetAgainst, so with building physics on the copy holds what the
    // situation says, not the source's stored value.
    c->FAgainst = s.GetAgainst();
    c->Lifespans = s.Lifespans; // QList copies are values
    // Gives the copy its own outer list at once instead of at the first change.
    c->Lifespans.detach();
    return c;
}

void TPirdItem::Clear()
{
    FConsOrVariationId.clear();
    Name.clear();
    PresentInReport = true;
    GlaserWantedMonth = 0;
    GlaserDrawOpt = TGlaserDrawOption::gldwopt_AirThickAsX;
    IsDoor = false;
    OwnerEnvType = TParentEnveloppeType::evtp_wall;
    IsInternal = false;
    area = 1;
    RoofType = TPirdRoofType::roofFlat;
    // The cached entry belongs to the id emptied above; if it stayed, GetMatDB would go on
    // answering with it.
    ClearMatDBCache();
    Lifespans.clear();
}

void TPirdItem::SetInfos(const QString &id, bool forceUpdateEnvType, bool forceUpdateName)
{
    FConsOrVariationId = id;
    // Looks the entry up anew: the cache may still hold the one of the former id.
    if (LoadMatDB(false)) {
        // A name already given survives a change of entry unless the caller forces the entry's
        // name.
        if (FConsOrVariationId.isEmpty() || Name.isEmpty() || forceUpdateName)
            Name = FEntryName;
        if (forceUpdateEnvType && FMatDB->information())
            EnvTypeFromUsages(FMatDB->information()->kindUsages(), OwnerEnvType, IsDoor);
        if (const std::unique_ptr<TConstruction> c = GetConstruction()) {
            // Lifespans start from those of the layers, replacing what was set for the former
            // construction. If no construction can be read, the old ones stay.
            Lifespans.clear();
            for (const TMatSection &section : c->MatSections()) {
                QList<int> layers;
                for (const TMatLayer &layer : section.layers)
                    layers << layer.Lifespan;
                Lifespans << layers;
            }
        }
    }
    // Runs whether or not the entry was found, so a bound element leaves here with an envelope
    // type. Callers that want none must set it afterwards.
    if (OwnerEnvType == TParentEnveloppeType::evpt_none)
        OwnerEnvType = TParentEnveloppeType::evtp_wall;
    SetModified();
}

void TPirdItem::ClearMatDBCache()
{
    // The entry belongs to the material lists; the pointer is only dropped here, not deleted.
    FMatDB = nullptr;
    FMatDBListId = 0;
    FVariationIndex = 0;
    FCountry.clear();
    FEntryName.clear();
}

// Looks the id up as an entry of its own first and then as a variation inside a catalogue product.
// The outputs are reset at the start, so they are empty when the result is null.
TBasicMaterialDB *TPirdItem::getBasicMaterialDB(QString &country, QString &entryName, int &variationIndex)
{
    country.clear();
    entryName.clear();
    variationIndex = 0;
    IProjectHost &host = ProjectHost();
    const TMaterialList *list = host.MaterialList();
    if (!list || FConsOrVariationId.trimmed().isEmpty())
        return nullptr;
    QString id = FConsOrVariationId.trimmed();
    // Splits the country off the id, since the library is searched by the bare id; the country
    // later chooses the name and the U-value record.
    SplitMaterialIdSuffix(id, country);
    int listId = -1;
    TBasicMaterialDB *entry = list->FindMaterialDB(id, listId, false);
    if (!entry) {
        TBTKMaterialDB *btk = nullptr;
        int varId = -1;
        if (list->FindVariationFromMatDB(id, listId, false, btk, varId) && btk) {
            entry = btk;
            variationIndex = varId;
        }
    }
    if (!entry)
        return nullptr;
    FMatDBListId = listId;
    // The name is in the language active at this moment and is cached that way; ShownEntryName
    // asks again for that reason.
    entryName = entry->GetDisplayName(country, list->LanguageKeys().value(AppTexts().ActiveLang()));
    return entry;
}

bool TPirdItem::LoadMatDB(bool useCacheIfPossible)
{
    // The cached pointer holds only while the release count is the one noted at lookup; once it
    // differs, the entry is looked up again before use. A failed lookup is not cached, so a
    // missing entry is searched for at each call.
    if (FMatDB && useCacheIfPossible && FMatDBReleases == MaterialsReleaseCount())
        return true;
    ClearMatDBCache();
    QString country, name;
    int variation = 0;
    if (TBasicMaterialDB *entry = getBasicMaterialDB(country, name, variation)) {
        FMatDB = entry;
        FMatDBReleases = MaterialsReleaseCount();
        FCountry = country;
        FEntryName = name;
        FVariationIndex = variation;
    }
    return FMatDB != nullptr;
}

TBasicMaterialDB *TPirdItem::GetMatDB()
{
    LoadMatDB(true);
    return FMatDB;
}

TBasicMaterialDB *TPirdItem::getMatDBInfos(QString &country, QString &entryName, int &variationIndex)
{
    // Must come before the fields are copied, since it may refresh them.
    TBasicMaterialDB *entry = GetMatDB();
    country = FCountry;
    entryName = FEntryName;
    variationIndex = FVariationIndex;
    return entry;
}

TOMatdb_variation *TPirdItem::GetVariation()
{
    // Null for a construction, for a missing entry and for a variation index outside the product's
    // range.
    auto *btk = dynamic_cast<TBTKMaterialDB *>(GetMatDB());
    if (!btk || FVariationIndex < 0 || FVariationIndex >= btk->VariationCount())
        return nullptr;
    return btk->GetVariation(FVariationIndex);
}

// The caller owns the result and may change it freely. Null means that the entry is missing, is a
// product or carries no construction.
std::unique_ptr<TConstruction> TPirdItem::GetConstruction()
{
    auto *cons = dynamic_cast<TConstructionMaterialDB *>(GetMatDB());
    if (!cons || !cons->construction())
        return nullptr;
    const TMaterialList *list = ProjectHost().MaterialList();
    const QString &text = cons->construction()->Construction;
    if (!t_parsed)
        return std::make_unique<TConstruction>(list, text);
    // The layers point into the list they were parsed against.
    if (t_parsed->list != list) {
        t_parsed->byText.clear();
        t_parsed->list = list;
    }
    // Keyed by the construction text, so elements whose entries have the same text share one
    // parse.
    auto it = t_parsed->byText.constFind(text);
    if (it == t_parsed->byText.constEnd()) {
        const TConstruction parsed(list, text);
        it = t_parsed->byText.insert(text, parsed.MatSections());
    }
    // The construction copies the layers: what its caller changes stays
    // in that copy.
    return std::make_unique<TConstruction>(list, *it);
}

int TPirdItem::GetNbRenovatedLayers()
{
    const std::unique_ptr<TConstruction> c = GetConstruction();
    return c ? GetNbRenovatedLayers(*c) : 0;
}

int TPirdItem::GetNbRenovatedLayers(const TConstruction &construction)
{
    // With 5 layers in total and 2 not renovated the result is 3. A result of 0 is what
    // FillCheckedLCA takes as nothing renewed.
    int layers = 0;
    for (const TMatSection &section : construction.MatSections())
        layers += int(section.layers.size());
    return layers - construction.GetNbNonRenovatedLayers();
}

void TPirdItem::FillUsedMaterialsDB(TUsedMatDBList &list)
{
    if (const TMaterialList *materials = ProjectHost().MaterialList())
        materials->FillUsedMaterialsDBBTK(list, FConsOrVariationId);
}

namespace
{

double ConstructionUValue(TConstruction &c, const TPirdCalcOptions &o)
{
    // Filled by the call below but not needed here.
    double thickness = 0;
    return c.CalcUValueAndThickness(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                    o.isUserResistances, o.userRsi, o.userRse, thickness);
}

void ConstructionDynamicValues(TConstruction &c, const TPirdCalcOptions &o, double &uDyn,
                               double &heatCapacity)
{
    TLambdaConstruction lc;
    QString norm;
    c.GetDynamicValues(lc, o, norm);
    // Hands back the averages over the construction for the dynamic U-value and the heat capacity.
    uDyn = lc.UDynAvg;
    heatCapacity = lc.k1Avg;
}

} // namespace

double TPirdItem::GetUValue()
{
    // A construction is calculated with the element's options, while a product answers with the
    // value its maker declares for the country. With neither the result is 0, which therefore
    // means no value.
    if (const std::unique_ptr<TConstruction> c = GetConstruction())
        return ConstructionUValue(*c, Getcalcoptions());
    if (TOMatdb_variation *v = GetVariation())
        return VariationUValue(*v, FCountry);
    return 0;
}

// For a product the declared U-value stands in for the dynamic one and the heat capacity stays 0,
// since nothing is calculated from layers.
void TPirdItem::CalcDynamicValues(double &uDyn, double &heatCapacity)
{
    uDyn = 0;
    heatCapacity = 0;
    if (const std::unique_ptr<TConstruction> c = GetConstruction()) {
        ConstructionDynamicValues(*c, Getcalcoptions(), uDyn, heatCapacity);
        return;
    }
    if (TOMatdb_variation *v = GetVariation())
        uDyn = VariationUValue(*v, FCountry);
}

// Gives the figures of GetUValue and CalcDynamicValues together, with the entry's construction
// built once and the options put together once. A change to either of those has to be made here
// too.
void TPirdItem::CalcThermalValues(double &u, double &uDyn, double &heatCapacity)
{
    u = 0;
    uDyn = 0;
    heatCapacity = 0;
    if (const std::unique_ptr<TConstruction> c = GetConstruction()) {
        // Each calculation sets the working state of the layers it reads
        // afresh, so one construction serves both.
        const TPirdCalcOptions o = Getcalcoptions();
        u = ConstructionUValue(*c, o);
        ConstructionDynamicValues(*c, o, uDyn, heatCapacity);
        return;
    }
    if (TOMatdb_variation *v = GetVariation()) {
        u = VariationUValue(*v, FCountry);
        uDyn = u;
    }
}

void TPirdItem::DrawTo(QPainter *canvas, int width, int height)
{
    // Drawing needs a painter that has been started on a device; without one, or without layers to
    // draw, nothing is painted.
    if (!canvas || !canvas->isActive())
        return;
    const std::unique_ptr<TConstruction> c = GetConstruction();
    if (!c)
        return;
    // The turn of a roof or floor stays inside this drawing.
    canvas->save();
    c->Draw2(*canvas, width, height, OwnerEnvType, false);
    canvas->restore();
}

double TPirdItem::GetUValueDyn()
{
    double uDyn = 0, capacity = 0;
    CalcDynamicValues(uDyn, capacity);
    return uDyn;
}

TPirdCalcOptions TPirdItem::Getcalcoptions() const
{
    TPirdProject *project = OwnerProject();
    TPirdCalcOptions o;
    // The situation comes before the project, and the host's defaults serve an element without
    // both. The situation's options already carry the project's station and norm, so the project
    // need not be merged in again.
    if (FSelectedGroup)
        o = FSelectedGroup->calcoptions();
    else if (project)
        o = project->calcoptions();
    else
        o = ProjectHost().DefaultCalcOptions();
    // From here on the element's own data overwrite what came with the options, in a local copy
    // that leaves the situation and the project unchanged.
    o.OwnerEnvType = OwnerEnvType;
    o.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
    // A slanted roof counts as 60 and a flat one as 0; FillLCAHead uses the same two figures, and
    // they should change together.
    o.Slope = RoofType == TPirdRoofType::roofSlanted ? 60 : 0;
    o.IsDoor = IsDoor;
    o.IsInternal = IsInternal;
    o.LCAUserData = project && project->LCACalcOpts.useDataUser;
    o.LCAManufData = project && project->LCACalcOpts.useDataManuf;
    // With building physics off the thermal side is taken as exterior, even if a situation is
    // still selected. The LCA side stays separate and comes from GetAgainst.
    if (!PhysicsOn(project))
        o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    o.isRenoZone = project && project->ProjectType == TPirdProjectType::prjRenov;
    o.isUserResistances = IsUserResistances;
    o.userRsi = USerRsi;
    o.userRse = UserRse;
    return o;
}

TLCAAgainst TPirdItem::GetAgainst() const
{
    // With building physics off the stored choice counts. With it on the situation decides: earth
    // becomes LCAagGrd, others becomes LCAagZnh, and anything else, or no situation, counts as
    // exterior.
    if (!PhysicsOn(OwnerProject()))
        return FAgainst;
    if (!FSelectedGroup)
        return TLCAAgainst::LCAagExt;
    switch (FSelectedGroup->calcoptions().OwnerEnvAgainst) {
    case TPirdAgainst::pag_Earth:
        return TLCAAgainst::LCAagGrd;
    case TPirdAgainst::pag_others:
        return TLCAAgainst::LCAagZnh;
    default:
        return TLCAAgainst::LCAagExt;
    }
}

// An index outside the lifespans gives -1, the same value an unreadable number in the file leaves
// behind, so the two cannot be told apart.
int TPirdItem::GetLifespan(int section, int layer) const
{
    if (section < 0 || section >= Lifespans.size() || layer < 0 || layer >= Lifespans.at(section).size())
        return -1;
    return Lifespans.at(section).at(layer);
}

void TPirdItem::SetLifespan(int section, int layer, int value)
{
    // An unknown section or layer is ignored; the lists must be sized before values are set.
    if (section < 0 || section >= Lifespans.size() || layer < 0 || layer >= Lifespans.at(section).size())
        return;
    Lifespans[section][layer] = value;
}

// Sections that remain keep their values and new ones start without layers; a negative count works
// as 0.
void TPirdItem::SetLifespansLength(int count)
{
    Lifespans.resize(qMax(0, count));
}

void TPirdItem::SetLifespansLength(int section, int count)
{
    // Layers that remain keep their lifespan and added ones start at 0.
    if (section >= 0 && section < Lifespans.size())
        Lifespans[section].resize(qMax(0, count));
}

bool TPirdItem::IsReadyForCalculus(QString &message)
{
    return ElementReadiness(message);
}

void TPirdItem::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString in = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDITEM"), indent);
    WriteProjectKey(file, QStringLiteral("name"), Name, in, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("idxList"), IdxList(), in);
    WriteProjectKey(file, QStringLiteral("BTKId"), FConsOrVariationId, in, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("OwnerEnvType"), int(OwnerEnvType), in);
    WriteProjectKey(file, QStringLiteral("PresentInReport"), PresentInReport, in);
    WriteProjectKey(file, QStringLiteral("isDoor"), IsDoor, in);
    WriteProjectKey(file, QStringLiteral("isInternal"), IsInternal, in);
    WriteProjectKey(file, QStringLiteral("area"), area, in);
    WriteProjectKey(file, QStringLiteral("roofType"), int(RoofType), in);
    WriteProjectKey(file, QStringLiteral("parentZone"), ParentZone, in);
    // Writes the stored side, not the answer of GetAgainst, so the choice survives a save made
    // while building physics is on.
    WriteProjectKey(file, QStringLiteral("against"), int(FAgainst), in);
    WriteProjectKey(file, QStringLiteral("isUserResistances"), IsUserResistances, in);
    WriteProjectKey(file, QStringLiteral("userRsi"), USerRsi, in);
    WriteProjectKey(file, QStringLiteral("userRse"), UserRse, in);
    // Left out when 0, because reading a missing key gives 0 as well.
    if (GlaserWantedMonth != 0)
        WriteProjectKey(file, QStringLiteral("GlaserWantedMonth"), GlaserWantedMonth, in);
    WriteProjectKey(file, QStringLiteral("GlaserDrawOpt"), int(GlaserDrawOpt), in);
    WriteProjectKey(file, QStringLiteral("lifespans"), LifespansToText(Lifespans), in);
    WriteBlockEnd(file, indent);
    FModified = false;
}

// Sets the element from "key=value" lines, with a default for each key that is missing. It can run
// twice for one block, so it must not add to what an earlier run left.
void TPirdItem::Apply(const QStringList &l)
{
    auto raw = [&](const char *key) { return ProjectListValue(l, QString::fromLatin1(key)).trimmed(); };
    auto integer = [&](const char *key, int def) { return ProjectListInt(l, QString::fromLatin1(key), def); };
    // A number outside 0 to count - 1 becomes 0: for an envelope type with 4 values, 7 reads as 0.
    // The counts passed below have to follow the enumerations when these grow.
    auto inRange = [](int v, int count) { return v >= 0 && v < count ? v : 0; };

    Name = ProjectListText(l, QStringLiteral("name"));
    SetIdxList(ProjectListText(l, QStringLiteral("idxList")).trimmed().toInt());
    FConsOrVariationId = ProjectListText(l, QStringLiteral("BTKId"));
    // The version of its construction that the file holds, where the
    // libraries hold another one.
    if (const TPirdProject *project = ParentProject())
        FConsOrVariationId = project->KeptEntryId(FConsOrVariationId);
    // The id has just changed, so the entry found for the former one must go before
    // LoadMatDB(true) below, which would otherwise reuse it.
    ClearMatDBCache();
    OwnerEnvType = TParentEnveloppeType(inRange(integer("OwnerEnvType", 0), 4));
    // A missing key means present in the report, whereas the flags below need an explicit "1".
    PresentInReport = raw("PresentInReport") != QLatin1String("0");
    IsDoor = raw("isDoor") == QLatin1String("1");
    IsInternal = raw("isInternal") == QLatin1String("1");
    area = ProjectListFloat(l, QStringLiteral("area"), 0);
    RoofType = TPirdRoofType(inRange(integer("roofType", 0), 2));
    FAgainst = TLCAAgainst(inRange(integer("against", 0), 4));
    IsUserResistances = raw("isUserResistances") == QLatin1String("1");
    USerRsi = ProjectListFloat(l, QStringLiteral("userRsi"), 0);
    UserRse = ProjectListFloat(l, QStringLiteral("userRse"), 0);
    GlaserWantedMonth = integer("GlaserWantedMonth", 0);
    // 0 stands for no chosen month, and a value outside 0 to 12 falls back to it.
    if (GlaserWantedMonth < 0 || GlaserWantedMonth > 12)
        GlaserWantedMonth = 0;
    GlaserDrawOpt = TGlaserDrawOption(inRange(integer("GlaserDrawOpt", 1), 3));
    const QString zone = raw("parentZone");
    // A file without parentZone may have isZoneNH instead: "1" becomes zone 0, anything else -1,
    // the value the import uses for the heated zone. A parentZone that is no number also gives -1.
    if (!zone.isEmpty()) {
        bool ok = false;
        const int z = zone.toInt(&ok);
        ParentZone = ok ? z : -1;
    } else {
        ParentZone = raw("isZoneNH") == QLatin1String("1") ? 0 : -1;
    }
    // The lifespans follow the construction of the entry as it is now.
    if (LoadMatDB(true)) {
        if (const std::unique_ptr<TConstruction> c = GetConstruction()) {
            // Built from the layers of today, then filled from the text. For a section of 3
            // layers, "30 40 ;" gives 30, 40 and 0; values for layers that no longer exist are
            // dropped.
            TPirdLifespans sized;
            for (const TMatSection &section : c->MatSections())
                sized << QList<int>(section.layers.size(), 0);
            ApplyLifespansText(ProjectListValue(l, QStringLiteral("lifespans")), sized);
            Lifespans = sized;
        } else {
            Lifespans.clear();
        }
    } else {
        // Without its entry (a library missing here) the element keeps the
        // lifespans as stored, so that saving the project does not lose them.
        const QString text = ProjectListValue(l, QStringLiteral("lifespans"));
        if (!text.trimmed().isEmpty())
            Lifespans = LifespansFromText(text);
    }
}

// Collects the key lines up to the end of the block and applies them together, since the lifespans
// can be sized only once the id is known. If the file stops before the end line, the lines
// gathered since the last nested block are not applied.
void TPirdItem::ReadFromProjectFile(TPirdFileReader &file)
{
    ClearMatDBCache();
    QStringList list;
    bool ended = false;
    while (!file.Eof()) {
        const QString line = file.ReadLine().trimmed();
        if (IsBlockEnd(line)) {
            ended = true;
            break;
        }
        if (IsBlockBegin(line)) {
            // Applies what has been read so far before passing over the nested block. Reading then
            // goes on with the same list, and the end line applies the whole of it again.
            Apply(list);
            SkipProjectBlock(file);
            continue;
        }
        // Splits at the first "=" only, so a value may itself contain that sign. Lines without one
        // are ignored.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        list << line.left(eq).trimmed() + QLatin1Char('=') + line.mid(eq + 1).trimmed();
    }
    if (ended)
        Apply(list);
}

// ---------------------------------------------------------------------------
// LCA

void TPirdItem::FillLCA(TLCAElement &element)
{
    // The flag and the reasons are of no use to this caller; the record itself is already marked
    // when the element is not computed.
    bool nothingRenewed = false;
    FillCheckedLCA(element, nothingRenewed);
}

// Entry and area are checked first, and the layers only when both pass. If any reason remains, the
// record is replaced by one that counts nothing and carries the first reason, while the whole list
// is returned and kept. nothingRenewed is written on each path.
QList<TPirdNotComputed> TPirdItem::FillCheckedLCA(TLCAElement &element, bool &nothingRenewed)
{
    // The answer kept since the last change fills the record without the
    // check of its layers: one answer for the views and the building.
    const TKeptAnswer *kept = KeptAnswer(TPirdCalc::pcLCA);
    TKeptAnswer answer;
    if (kept) {
        answer = *kept;
    } else {
        if (const std::optional<TPirdNotComputed> entry = EntryNotComputed())
            answer.reasons << *entry;
        // Written as a negation so that an area that is not a number is refused too. An element
        // that lacks both entry and area gets two reasons.
        if (!(area > 0))
            answer.reasons << TPirdNotComputed{TLCANotComputed::lncNoArea, QString()};
    }
    if (answer.reasons.isEmpty()) {
        if (const std::unique_ptr<TConstruction> construction = GetConstruction()) {
            // The record is filled also with a kept answer, because only the reasons are kept, not
            // the record.
            FillLCA(element, *construction);
            if (!kept) {
                if (const std::optional<TPirdNotComputed> none = ConstructionLayersMissing(*construction)) {
                    // Without a layer, or with a section without one, its
                    // figures would leave out what it stands for: it is not
                    // computed, renovated or not.
                    answer.reasons << *none;
                } else {
                    // A construction whose layers a renovation all keeps
                    // has nothing to compute, so no layer to fail.
                    answer.nothingRenewed = GetNbRenovatedLayers(*construction) == 0;
                }
                // A layer's conductivity takes no part in the LCA: only its
                // own data can fail it.
                if (!answer.nothingRenewed)
                    if (TPirdProject *project = OwnerProject())
                        if (const std::optional<TPirdNotComputed> layer = project->LayersNotComputed(element))
                            answer.reasons << *layer;
            }
        } else {
            // A catalogue product counts with the impacts its maker declares.
            FillProductLCA(element);
        }
    }
    // Comes last on purpose: it resets the record, so what the construction filled in does not
    // count.
    if (!answer.reasons.isEmpty())
        FillNotComputedLCA(element, answer.reasons.first());
    // Kept after the checks are complete, so that a later call finds the full list and not a part
    // of it.
    if (!kept)
        KeepAnswer(TPirdCalc::pcLCA, answer);
    nothingRenewed = answer.nothingRenewed;
    return answer.reasons;
}

// Sets the data that do not depend on the entry. It begins by resetting the record, so it must run
// before layers or declared impacts are filled in.
void TPirdItem::FillLCAHead(TLCAElement &element) const
{
    InitLCAElement(element);
    TPirdProject *project = OwnerProject();
    element.id = GUId();
    element.input.area = area;
    element.input.slope = RoofType == TPirdRoofType::roofSlanted ? 60 : 0;
    // The area already covers the whole element, so the number stays 1; a higher one would count
    // the area several times.
    element.input.nb = 1;
    element.input.name = Name;
    element.input.parentZoneCateg = ParentZone;
    element.input.isRenoZone = project && project->ProjectType == TPirdProjectType::prjRenov;
    element.input.typ = LCAElementType();
    // With building physics on, GetAgainst already answers from the situation.
    element.input.against = GetAgainst();
}

void TPirdItem::FillLCA(TLCAElement &element, TConstruction &construction)
{
    // The head goes first, since the construction adds to the record it has prepared.
    FillLCAHead(element);
    QString errors; // the building calculation reports missing materials itself
    construction.FillLCA(element, Getcalcoptions(), TProjectSettings::Of(this).options.calcVersion, errors);
}

// True only when the product's declared data were found and scaled. Without a product or a
// material list the record holds just the head; when the library has no data, it is also marked as
// not computed.
bool TPirdItem::FillProductLCA(TLCAElement &element)
{
    FillLCAHead(element);
    auto *product = dynamic_cast<TBTKMaterialDB *>(GetMatDB());
    const TMaterialList *list = ProjectHost().MaterialList();
    if (!product || !list)
        return false;
    QString errors; // the building fill names the elements not computed
    if (!list->FillLCAFromElem(element, 2, errors, TProjectSettings::Of(this).options.calcVersion,
                               Getcalcoptions(), product->id, FConsOrVariationId)) {
        MarkNotComputed(element, TPirdNotComputed{TLCANotComputed::lncNoData, ShownEntryName()});
        return false;
    }
    // The manufacturer declares per m² of element; the record carries the
    // whole element's, as the calculation and the pages read it.
    const double factor = element.input.nb * element.input.area;
    TLCAPhasesOutput &given = element.input.impactsBTK;
    for (TLCAImpacts *phase : {&given.impManufacturing, &given.impTransport, &given.impReplacement,
                               &given.impElimination, &given.impTotal})
        *phase = ScaleImpacts(*phase, factor);
    // The phases and the total are scaled by the same factor, so the total still matches its
    // parts.
    return true;
}

// For the LCA a scratch record is filled just to obtain the reasons, which keeps them the same as
// those of the real fill. The other calculations look at the entry, the layers and the situation,
// without the area.
QList<TPirdNotComputed> TPirdItem::ComputeNotComputedReasons(TPirdCalc calc)
{
    if (calc == TPirdCalc::pcLCA) {
        TLCAElement element;
        bool nothingRenewed = false;
        return FillCheckedLCA(element, nothingRenewed);
    }
    QList<TPirdNotComputed> reasons;
    // A product's LCA data matter to the LCA alone.
    const std::optional<TPirdNotComputed> entry = EntryNotComputed();
    // A product without impact data can still give a U-value, so this reason is left out here.
    if (entry && entry->kind != TLCANotComputed::lncNoData)
        reasons << *entry;
    // The layers are looked at only when the entry itself has nothing against it.
    if (!entry)
        if (const std::unique_ptr<TConstruction> construction = GetConstruction())
            if (const std::optional<TPirdNotComputed> zero =
                    ConstructionNotComputed(*construction, Getcalcoptions().isUserResistances))
                reasons << *zero;
    // A situation is required only with building physics on, and neither for internal elements nor
    // for doors.
    if (PhysicsOn(OwnerProject()) && !IsInternal && !IsDoor && !FSelectedGroup)
        reasons << TPirdNotComputed{TLCANotComputed::lncNoSituation, QString()};
    return reasons;
}

// Returns the first obstacle in the order no id, entry not found, product without data, entry of
// another kind, unknown material; no value means the entry can be used. The area and the layers
// are left to the callers.
std::optional<TPirdNotComputed> TPirdItem::EntryNotComputed()
{
    const QString id = FConsOrVariationId.trimmed();
    if (id.isEmpty())
        return TPirdNotComputed{TLCANotComputed::lncNoEntry, QString()};
    TBasicMaterialDB *entry = GetMatDB();
    auto *product = dynamic_cast<TBTKMaterialDB *>(entry);
    // A product whose variation cannot be reached counts as missing, just like an id found in no
    // library. The later use of GetVariation() relies on this test having passed.
    if (!entry || (product && !GetVariation())) {
        // Named as the project's file named it, also where that entry could
        // not be read and the element was left on an id of its own.
        const TMaterialList *list = ProjectHost().MaterialList();
        return TPirdNotComputed{TLCANotComputed::lncMissingEntry, list ? list->IdAsTheFileNamedIt(id) : id};
    }
    if (product) {
        if (!GetVariation()->GetLCIAInfo())
            return TPirdNotComputed{TLCANotComputed::lncNoData, ShownEntryName()};
        return std::nullopt;
    }
    auto *construction = dynamic_cast<TConstructionMaterialDB *>(entry);
    if (!construction || !construction->construction())
        return TPirdNotComputed{TLCANotComputed::lncOtherKind, ShownEntryName()};
    // A construction that a project's file carried with a material that no
    // library holds: it reads as nothing, and the layer is named.
    if (const std::unique_ptr<TConstruction> read = GetConstruction(); read && read->MatSections().isEmpty())
        if (const TMaterialList *list = ProjectHost().MaterialList()) {
            // Asked only when the construction reads as having no sections. If no material is
            // unknown, no reason is given here, and FillCheckedLCA reports the missing layers.
            const QStringList unknown = list->UnknownMaterialsOf(construction->construction()->Construction);
            if (!unknown.isEmpty())
                return TPirdNotComputed{TLCANotComputed::lncMissingMaterial, unknown.first()};
        }
    return std::nullopt;
}

QString TPirdItem::ShownEntryName() const
{
    // In the language of the moment: the name cached with the entry is that
    // of when it was looked up.
    QString name = FEntryName;
    if (const TMaterialList *list = ProjectHost().MaterialList(); FMatDB && list)
        name = FMatDB->GetDisplayName(FCountry, list->LanguageKeys().value(AppTexts().ActiveLang()));
    // Reads the cached entry without looking it up, so GetMatDB has to run first, as the callers
    // here do. Without a name the id is shown.
    return name.isEmpty() ? FConsOrVariationId.trimmed() : name;
}

void TPirdItem::FillNotComputedLCA(TLCAElement &element, const TPirdNotComputed &reason)
{
    // Starts from a fresh head, which removes layers or impacts an earlier fill put in the record.
    FillLCAHead(element);
    // It keeps its own type, as a window does: it is listed with its kind,
    // and the totals of that kind say that they leave it out.
    MarkNotComputed(element, reason);
}

// Fills the record and calculates it with the lifespan, options and norm of the host's current
// project. False means no current project or a calculation that threw an exception; the record may
// then be partly filled.
bool TPirdItem::CalcLCA(TLCAElement &element)
{
    try {
        FillLCA(element);
        TPirdProject *project = ProjectHost().CurrentProject();
        if (!project)
            return false;
        // Two kinds of record bypass the calculation: those flagged as having no impact data and
        // those of type LCABTK without sections, which have no layers to calculate from.
        if (element.input.noImpactData ||
            (element.input.typ == TLCAElementType::LCABTK && element.sections.isEmpty())) {
            // A product's declared impacts stand as they are, as in the
            // building's calculation; an element not computed counts nothing.
            element.output = DeclaredImpactsOutput(element.input.impactsBTK);
        } else {
            const TLCAWorkType work = project->ProjectType == TPirdProjectType::prjRenov
                                          ? TLCAWorkType::wtRenov
                                          : TLCAWorkType::wtNew;
            CalcElementLCA(element, project->bls(), work, element.output, project->LCACalcOpts,
                           project->LCACalcNorm);
        }
        // Stored only after success, so a failed run leaves the impacts of the last good one.
        Impacts = element.output;
        return true;
    } catch (const std::exception &) {
        // The caller reports an element whose calculation fails.
        return false;
    }
}

// Fills a temporary record by the path that fits the entry and returns its XML text. It does not
// go through FillCheckedLCA, whose area and layer checks would empty the description.
QString TPirdItem::GetZELstring()
{
    // The element as described, also where the LCA does not compute it for
    // its area or one of its layers: the library replaces constructions.
    TLCAElement element;
    if (const std::optional<TPirdNotComputed> why = EntryNotComputed())
        FillNotComputedLCA(element, *why);
    else if (const std::unique_ptr<TConstruction> construction = GetConstruction())
        FillLCA(element, *construction);
    else
        FillProductLCA(element);
    const QString text = LCAElementXmlText(element);
    // Freed after the text has been made from it, as the record lives only for this call.
    FreeLCAElement(element);
    return text;
}
