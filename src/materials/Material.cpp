/*
 * Builds a material from a library entry or from given values, answers questions about it,
 * computes its periodic heat transfer and writes it into a life-cycle (LCA) calculation. The
 * constructor fixes the identifier and the names by language; later methods read these together
 * with the parent database and layer, which are optional and tested before use. FillLCAMaterial
 * does the largest job: it appends one material to a section, resolves its LCA link, reads the
 * impacts of the library entry and reports what is lacking. A TMaterialLinkScope held around many
 * such calls keeps the resolved links in a hash of the current thread. Two functions at the end
 * convert the usage flags to and from the edit record.
 */
#include "materials/Material.h"

#include "common/AppTexts.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialServices.h"
#include "materials/MaterialsRelease.h"
#include "materials/UValue.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAIndicatorSource.h"

#include <QHash>
#include <QStringBuilder>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>

TMaterial::TMaterial(IMaterialList *aList, TSimpleMaterialDB *aMatDB, TOMatdb_layer *aMatLayer,
                     const QString &aCountrySpecifier, const QStringList &displayNames,
                     TMaterialsDBGroupKind aGroupKind, const TMaterialsDBKindUsages &akindUsages, int aColor,
                     int aBrushStyle, const QDateTime &aDate, const TLCADataVersionLCACode &aLCACodes,
                     const QString &aLuxInsulation, double aFormaldehide, double aTVOC, bool aLocked,
                     double aFixedThicknessM, double aConductivity, double aEmissivity, double aMu_Min,
                     double aMu_Max, double aDensity, double aTherm_capa, const QString &aGbId,
                     const QString &aForceID)
    : FParentMaterial(aMatDB), FParentMatLayer(aMatLayer), FParentcountry(aCountrySpecifier),
      FIsAir(aGroupKind == TMaterialsDBGroupKind::mdbGrpAir), FGroupKind(aGroupKind),
      FkindUsages(akindUsages), FgbId(aGbId), FParent(aList), FColor(aColor), FBrushStyle(aBrushStyle),
      FDate(aDate), FLocked(aLocked), FDensity(aDensity), FConductivity(aConductivity),
      FTherm_capa(aTherm_capa), FMu_Min(aMu_Min), FMu_Max(aMu_Max), FEmissivity(aEmissivity),
      FFixedThickness(aFixedThicknessM), FLCACodes(aLCACodes), FLuxInsulation(aLuxInsulation),
      FFormaldehide(aFormaldehide), FTVOC(aTVOC)
{
    // A library layer gives the identifier, with the country behind it when there is one: layer id
    // "G" and country "ch" make "G.CH". aForceID is used only when there is no layer.
    if (aMatLayer) {
        FId = aMatLayer->id;
        if (!aCountrySpecifier.isEmpty())
            FId += QLatin1Char('.') + aCountrySpecifier.toUpper();
    } else {
        FId = aForceID;
    }
    // At this point the identifier is set but FDisplayList is still empty, so the callee cannot
    // read a name from the material yet.
    if (aMatDB)
        aMatDB->setCutomReference(this);
    // FDisplayList gets one entry per language key, in key order, since GetTranslatedName indexes
    // it by language number. With keys "de" and "fr" and the single line "fr=Beton", the list is
    // "", "Beton": the empty entry keeps the positions aligned. Without a list there are no names
    // at all.
    if (aList) {
        const QStringList keys = aList->LanguageKeys();
        for (const QString &key : keys) {
            QString name;
            const QString prefix = key + QLatin1Char('=');
            for (const QString &line : displayNames)
                if (line.startsWith(prefix, Qt::CaseInsensitive)) {
                    name = line.mid(prefix.size());
                    break;
                }
            FDisplayList << name;
        }
    }
}

TMaterial::~TMaterial()
{
    // Only a material of an index can be pointed at from above: a stand-in
    // that a lookup makes for a material it lacks belongs to no list, and
    // announcing it would make every holder look its entries up again.
    if (FParent)
        AnnounceMaterialsRelease(this);
}

QString TMaterial::GetTranslatedName(int aLang) const
{
    return aLang >= 0 && aLang < FDisplayList.size() ? FDisplayList.at(aLang) : QString();
}

QString TMaterial::TranslatedName() const
{
    return GetTranslatedName(AppTexts().ActiveLang());
}

int TMaterial::yeardate() const
{
    return FDate.date().year();
}

QString TMaterial::displayReference() const
{
    return FParentMaterial ? FParentMaterial->company() : QString();
}

// The code depends on the data version connected at the moment of the call, so it must not be kept
// across a change of version. Without connected data it is empty.
QString TMaterial::LCACode() const
{
    const std::optional<TLCADataVersion> version = MaterialAppCore().LCAGetDataVersion();
    if (!version)
        return QString();
    QString code;
    GetLCACodeForDataVersion(FLCACodes, *version, false, code);
    return code;
}

bool TMaterial::IsHealthyOk() const
{
    // Both emissions must be known; one unknown value is enough for false.
    return FTVOC != MaterialEmissionUnknown && FFormaldehide != MaterialEmissionUnknown;
}

bool TMaterial::IsInsulation() const
{
    // Air is excluded because its low conductivity would otherwise pass the limit. FillLCAMaterial
    // uses a test of its own, by group or below 0.07, so a material of 0.08 outside the insulation
    // group is insulation here but not there.
    return FConductivity < 0.095 && !FIsAir;
}

bool TMaterial::IsWood() const
{
    return FGroupKind == TMaterialsDBGroupKind::mdbGrpWood_Timberproducts;
}

double TMaterial::ArealHeatCapacity(double thickness, double maximum) const
{
    // The factor 3600 turns Wh into J and the division by 1000 gives kJ. Density 2400, capacity
    // 0.3 and 0.1 m give 259.2 kJ/(m2.K). Thickness beyond maximum adds nothing.
    return FDensity * FTherm_capa * 3600 * std::min(thickness, maximum) / 1000;
}

// The depth at which a periodic temperature wave has faded to 1/e; four times the conductivity
// doubles it. Zero means that the data allow no result, and LayerHeatTransferMatrix relies on that
// to avoid dividing by it.
double TMaterial::PenetrationDepth() const
{
    // Heat capacities of 100 Wh/(kg.K) and more can only be J/(kg.K) typed
    // in the wrong unit.
    if (FDensity * FTherm_capa > 0 && FConductivity > 0 && FTherm_capa < 100)
        return std::sqrt(FConductivity * DynamicPeriodSeconds / (M_PI * FTherm_capa * 3600 * FDensity));
    return 0;
}

// The four elements stand in row order: 0 and 1 are the first row, 2 and 3 the second. The array
// is always rebuilt, so nothing of the caller's earlier content survives.
void TMaterial::LayerHeatTransferMatrix(TParentEnveloppeType envType, TCplxNumberArray &matrix,
                                        double thickness, double emissivity1, double emissivity2) const
{
    matrix = TCplxNumberArray();
    const double d = thickness;
    if (FIsAir) {
        const double lambda = AirLayerConductivity(this, envType, d, emissivity1, emissivity2);
        matrix[0].ireal = 1;
        matrix[3].ireal = 1;
        // Air is treated as a pure resistance without heat storage: 0.02 m at a conductivity of
        // 0.1 gives -0.2. A zero conductivity counts as no resistance.
        matrix[1].ireal = lambda != 0 ? -d / lambda : 0;
        return;
    }
    const double delta = PenetrationDepth();
    // Without usable data the array goes back as default-built, with no element computed.
    if (delta == 0)
        return;
    const double lambda = FConductivity;
    // The thickness in penetration depths, the one variable of the hyperbolic and circular
    // functions below.
    const double xi = d / delta;
    const double ch = std::cosh(xi), sh = std::sinh(xi), c = std::cos(xi), s = std::sin(xi);
    matrix[0] = {ch * c, sh * s};
    matrix[3] = matrix[0];
    if (lambda != 0) {
        // The signs and the factor 2 belong together: element 0 times element 3 less element 1
        // times element 2 must give 1, which is a good check after any change here.
        const double f12 = -delta / (2 * lambda);
        matrix[1] = {f12 * (sh * c + ch * s), f12 * (ch * s - sh * c)};
        const double f21 = -lambda / delta;
        matrix[2] = {f21 * (sh * c - ch * s), f21 * (sh * c + ch * s)};
    }
}

void TMaterial::AddParentEntryTo(QList<QPair<QString, TSimpleMaterialDB *>> &list) const
{
    if (!FParentMaterial)
        return;
    // Duplicates are recognised by database pointer, not by id, so two databases with the same id
    // are both listed. The order of first appearance is kept.
    for (const auto &p : list)
        if (p.second == FParentMaterial)
            return;
    list.append({FParentMaterial->id, FParentMaterial});
}

namespace
{

QString translate(const QString &ident, const QString &defaultText)
{
    return AppTexts().Translate(ident, defaultText);
}

// Each message ends with a line break, so several calls can add to the same text.
void addError(QString &errorText, const TLCAElement &element, const QString &message)
{
    errorText += element.input.name + QStringLiteral(": ") + message + QLatin1Char('\n');
}

// What a calculation reads of a material's LCA link.
struct TMaterialLink {
    std::optional<TLCADataVersion> version; // what the link was read for
    QUuid guid;                             // null: no code the connected data knows
    int origin = NoMaterialsOrigin;         // of the library entry
};

// The links of the outermost live TMaterialLinkScope of this thread.
thread_local QHash<const TMaterial *, TMaterialLink> *t_links = nullptr;

} // namespace

TMaterialLinkScope::TMaterialLinkScope()
{
    // Only the first scope on a thread creates the hash; nested ones use it and leave it alone.
    if (!t_links) {
        t_links = new QHash<const TMaterial *, TMaterialLink>;
        FOutermost = true;
    }
}

TMaterialLinkScope::~TMaterialLinkScope()
{
    // The outermost scope must end last and on the thread that created it. The hash is keyed by
    // address, so a material must not be destroyed and another made in its place while a scope
    // lives: the new one could find the old one's link.
    if (FOutermost) {
        delete t_links;
        t_links = nullptr;
    }
}

// With a section index out of range nothing is added. Otherwise the material is appended first and
// stays in the section even when errors are added to errorText.
void TMaterial::FillLCAMaterial(TLCAElement &element, int sectionIndex, QString &errorText,
                                const QString &ecccbat, double massLCA, int layerIndex,
                                TLCACalcVersion calcVersion, bool useManufData, bool useUserData,
                                bool isHeated, const TAirInput &air, double conductivity, int lifespan,
                                bool notRenewed, TLCATypeStructure structure, double thickness) const
{
    if (sectionIndex < 0 || sectionIndex >= element.sections.size())
        return;
    TLCASection &section = element.sections[sectionIndex];
    // The index the new material will have, taken before the append. It ends the id, which keeps
    // the same material used twice in a section apart: "G.CH_E1_0_2" is the third one in section 0
    // of element "E1".
    const int position = int(section.materials.size());
    section.materials.append(TLCAMaterial());
    TLCAMaterial &m = section.materials.last();
    // Written in one piece: a calculation names every layer of the building.
    m.id = QStringView(FId) % QLatin1Char('_') % QStringView(element.id) % QLatin1Char('_') %
           QString::number(sectionIndex) % QLatin1Char('_') % QString::number(position);

    const ILCAMaterialReference &ref = LCAMaterialReference();
    TLCAMaterialInput &in = m.input;
    in.name = TranslatedName();
    const std::optional<TLCADataVersion> version = MaterialAppCore().LCAGetDataVersion();
    // Without a live scope the link is worked out afresh into this local.
    TMaterialLink scratch;
    TMaterialLink *link = &scratch;
    bool known = false;
    if (t_links) {
        auto it = t_links->find(this);
        // Must come before operator[] below, which inserts an empty link for a material not yet
        // met; that link would match when no data version is connected. Comparing versions has a
        // link read again if the connected data changed within the scope.
        known = it != t_links->end() && it->version == version;
        // Points into the hash, whose entries can move when another is inserted, so nothing may be
        // added to it until this call is done with link.
        link = &(*t_links)[this];
    }
    if (!known) {
        *link = TMaterialLink();
        link->version = version;
        // The guid stays null when the code is empty, unknown to the connected data or not
        // readable as a GUID; the last check of this method builds on that.
        const QString code = LCACode();
        if (!code.isEmpty() && ref.IsMaterialEntry(code))
            link->guid = QUuid::fromString(code);
        if (FParentMaterial && FParent)
            link->origin = FParent->FindMaterialDBOrigin(FParentMaterial->id, false);
    }
    in.guid = link->guid;
    in.mass = massLCA;
    in.thickness = thickness;
    in.lambda = conductivity;
    in.structure = structure;
    in.lifespan = lifespan;
    in.isHeated = isHeated;
    in.air = air;
    in.originalLayerID = layerIndex;
    in.ecccbat = ecccbat;
    in.density = FDensity;
    in.position = position;
    in.isInsulation = FGroupKind == TMaterialsDBGroupKind::mdbGrpInsulation || FConductivity < 0.07;

    in.renovated = !notRenewed;
    // Under cnLux, only insulation can count as renovated in a renovation zone. A material not
    // renovated is also spared the missing-link error at the end.
    if (ref.Norm() == TLCANorm::cnLux && element.input.isRenoZone && !in.isInsulation)
        in.renovated = false;

    // A layer without a code takes the other method's lifespan: only a code
    // given is at fault.
    if (MaterialAppCore().LCAGetLifespanMode() == LCALifespanModeECCC && lifespan == 0 &&
        !ecccbat.isEmpty() && !ref.ECCCHasLifespan(ecccbat))
        addError(errorText, element,
                 translate(QStringLiteral("LCAerrorNoECCCLifespan"),
                           QStringLiteral("Le code ECCC-Bat attribué au matériau \"XXX\" ne permet pas de "
                                          "connaitre la durée de vie\""))
                     .replace(QStringLiteral("XXX"), in.name));

    in.isMatDBManuf = false;
    in.isMatDBUser = false;
    in.impMatDB = TLCAManufacturerImpacts();
    if (FParentMaterial && FParent) {
        // The origin of the library entry decides whether its own impacts count as manufacturer or
        // user data. Any other origin, including NoMaterialsOrigin, leaves both flags false.
        switch (link->origin) {
        case int(TMaterialsOrigin::matorgApplication):
        case int(TMaterialsOrigin::matorgProductor):
        case int(TMaterialsOrigin::matorgPIRDSaved):
            in.isMatDBManuf = true;
            break;
        case int(TMaterialsOrigin::matorgUser):
        case int(TMaterialsOrigin::matorgProjects):
        case int(TMaterialsOrigin::matorgOther):
        case int(TMaterialsOrigin::matorgGbXml):
            in.isMatDBUser = true;
            break;
        default:
            break;
        }
        if (FParentMatLayer) {
            if (const std::optional<TLCADataBase> database = ref.Database();
                database && FParentMatLayer->GetLCAInfo(*database)) {
                const TOMatdb_lca *lux = FParentMatLayer->GetLCAInfo(TLCADataBase::dbLux);
                in.luxInsul = lux ? lux->luxInsulation : QString();
            }
            if (const TOMatdb_lcia *lcia = FParentMatLayer->GetLCIAInfo()) {
                const ILCAIndicatorSource &src = LCAIndicatorSource();
                // For these two calculation versions the energy indicators NRE and CED are divided
                // by 3.6, the number of MJ in a kWh: a stored 36 becomes 10. Other indicators are
                // taken as they are.
                const bool perMJ = calcVersion == TLCACalcVersion::verMECO2021 ||
                                   calcVersion == TLCACalcVersion::verMECO2023;
                for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
                    const TLCAIndicator *ind = src.indicatorAtPos(p);
                    if (!ind)
                        continue;
                    double v = lcia->GetManufacturerData(ind->abr);
                    if (perMJ && (ind->abr.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
                                  ind->abr.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0))
                        v /= 3.6;
                    // The entry supplies a single figure per indicator, so manufacturing and total
                    // receive the same value.
                    in.impMatDB.impManufacturing[p] = v;
                    in.impMatDB.impTotal[p] = v;
                }
            }
        }
        const bool anyImpact =
            std::any_of(in.impMatDB.impTotal.items.cbegin(), in.impMatDB.impTotal.items.cend(),
                        [](double v) { return v != 0; });
        // The origin alone is not enough: an entry whose impacts are all zero loses its flag, and
        // without a guid it is then reported below as not linked.
        in.isMatDBManuf = in.isMatDBManuf && anyImpact;
        in.isMatDBUser = in.isMatDBUser && anyImpact;
    }

    // A missing guid is excused only by impacts of a kind the caller allows: manufacturer data
    // with useManufData off still leads to the error.
    if (in.guid.isNull() && in.renovated && !(useManufData && in.isMatDBManuf) &&
        !(useUserData && in.isMatDBUser))
        addError(errorText, element,
                 translate(QStringLiteral("LCAerrorNoLCALink"),
                           QStringLiteral("Le matériau \"XXX\" n'est pas lié à \"YYY\""))
                     .replace(QStringLiteral("XXX"), in.name)
                     .replace(QStringLiteral("YYY"), ref.DatabaseName()));
}

// Only the value 1 means a usage is set; any other number reads as not set.
TMaterialsDBKindUsages EditRecKindUsages(const TSimpleMatEditRecKindUsages &rec)
{
    TMaterialsDBKindUsages u;
    u.wall = rec.KindUsagewall == 1;
    u.roof = rec.KindUsageRoof == 1;
    u.floor = rec.KindUsageFloor == 1;
    u.door = rec.KindUsageDoor == 1;
    return u;
}

void SetEditRecKindUsages(TSimpleMatEditRecKindUsages &rec, const TMaterialsDBKindUsages &usages)
{
    // No usage at all is shown as all four. The round trip is therefore not neutral: a material
    // without usages, written here and read back by EditRecKindUsages, has every usage set.
    const bool none = !usages.wall && !usages.roof && !usages.floor && !usages.door;
    rec.KindUsagewall = none || usages.wall ? 1 : 0;
    rec.KindUsageRoof = none || usages.roof ? 1 : 0;
    rec.KindUsageFloor = none || usages.floor ? 1 : 0;
    rec.KindUsageDoor = none || usages.door ? 1 : 0;
}
