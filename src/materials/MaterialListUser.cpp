/*
 * Carries material data between three forms: the flat record an editor works on, the entry stored
 * in a library, and the indexed material object built from that entry. A record is filled from a
 * material, a template or defaults; it then either becomes a new library entry or is written back
 * into the entry, layer and object it came from. Additions and removals change the library first
 * and the indexes after it, and both steps are needed to keep the two in agreement. Bulk deletion
 * passes over entries still used by the current project, and materials still used by a
 * construction of a loaded library.
 */
#include "materials/MaterialList.h"

#include "common/Clock.h"
#include "common/DateUtils.h"
#include "common/StrUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBShared.h"
#include "materials/MaterialGroupSwatch.h"
#include "materials/MaterialListUser.h"
#include "materials/MaterialProjectHost.h"
#include "meImpacts/LCAIndicatorSource.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

namespace
{

double nowSerial()
{
    return DateTimeToSerial(Clock().Now());
}

// Date-time numbers of the library files: days since 30 December 1899.
QDateTime serialToDateTime(double serial)
{
    // The cast to qint64 cuts toward zero, so half a millisecond is added with the sign of the
    // value to round to the nearest one. For example, 1.5 gives 129600000 ms, which is noon on 31
    // December 1899.
    return DayCountEpochStart().addMSecs(qint64(serial * MSecsPerDay + (serial >= 0 ? 0.5 : -0.5)));
}

// The manufacturer data of a layer: the name=value lines and the values of
// the indicators at the four display positions.
void fillManufacturerData(TSimpleMatEditRec &rec, const TOMatdb_layer *layer)
{
    // Cleared before the layer is examined, so a reused record cannot keep values of an earlier
    // material, neither when there is no LCIA data nor at a position without an indicator.
    rec.LCAManufView = TLCAImpacts{};
    const TOMatdb_lcia *lcia = layer ? layer->GetLCIAInfo() : nullptr;
    if (!lcia) {
        rec.LCAManufData.clear();
        return;
    }
    rec.LCAManufData = lcia->CreateListOfData();
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        if (const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(p))
            rec.LCAManufView[p] = lcia->GetManufacturerData(ind->abr);
}

// Any entry that is not of the simple type counts as a construction. With both flags set every
// entry qualifies, with neither set none does.
bool isKindBeingDeleted(const TBasicMaterialDB *entry, bool constructions, bool materials)
{
    const bool simple = entry->MaterialType() == TMDBMaterialType::mdbmatTypeSimple;
    return (materials && simple) || (constructions && !simple);
}

} // namespace

// The sources are tried in order: aMaterial, then aTemplate, then fixed defaults, and aGroupKind
// matters only for the last. Only the first sets rec.mat; UpdateMaterial returns at once when it
// is null, so the other two results are meant for CreateNewMaterial.
void TMaterialList::FillSimpleMatEditRec(TSimpleMatEditRec &rec, TMaterial *aMaterial,
                                         const TMaterial *aTemplate, TMaterialsDBGroupKind aGroupKind) const
{
    rec.display.clear();
    if (aMaterial) {
        rec.mat = aMaterial;
        // One name per language, in the order of FLanguageKeys. Saving pairs names and keys again
        // by position alone, so this order must be kept.
        for (int i = 0; i < FLanguageKeys.size(); ++i)
            rec.display.append(aMaterial->GetTranslatedName(i));
        rec.GroupKind = aMaterial->GroupKind();
        SetEditRecKindUsages(rec, aMaterial->kindUsages());
        rec.Reference = aMaterial->displayReference();
        rec.Density = aMaterial->Density();
        rec.Conductivity = aMaterial->Conductivity();
        rec.Mu_Min = aMaterial->Mu_Min();
        rec.Mu_Max = aMaterial->Mu_Max();
        rec.Emissivity = aMaterial->Emissivity();
        rec.Therm_capa = RoundDigits(aMaterial->Therm_capa(), 3);
        // The record holds millimetres and the material metres: 0.0125 becomes 12.5 here, and
        // UpdateMaterial divides by 1000 when it rebuilds the object.
        rec.FixedThicknessMM = aMaterial->FixedThickness() * 1000;
        rec.LCACodes = aMaterial->LCACodes();
        rec.LuxInsulation = aMaterial->LuxInsulation();
        fillManufacturerData(rec, aMaterial->ParentMatLayer());
        return;
    }
    rec.mat = nullptr;
    // A template passes on its properties but not its names; the empty strings still give each
    // language its slot.
    for (int i = 0; i < FLanguageKeys.size(); ++i)
        rec.display.append(QString());
    rec.Reference = QStringLiteral("Custom");
    if (aTemplate) {
        rec.GroupKind = aTemplate->GroupKind();
        SetEditRecKindUsages(rec, aTemplate->kindUsages());
        rec.Density = aTemplate->Density();
        rec.Conductivity = aTemplate->Conductivity();
        rec.Therm_capa = aTemplate->Therm_capa();
        rec.Mu_Min = aTemplate->Mu_Min();
        rec.Mu_Max = aTemplate->Mu_Max();
        rec.Emissivity = aTemplate->Emissivity();
        rec.FixedThicknessMM = aTemplate->FixedThickness() * 1000;
        rec.LCACodes = aTemplate->LCACodes();
        fillManufacturerData(rec, aTemplate->ParentMatLayer());
        return;
    }
    // With neither material nor template all four usages are on and the numbers are zero except
    // the emissivity. Saved unchanged, such a record yields a thermal and an "other" record, but
    // no physical or geometry one, because CreateNewMaterial writes those only for values above
    // zero.
    rec.GroupKind = aGroupKind;
    rec.KindUsageDoor = rec.KindUsagewall = rec.KindUsageRoof = rec.KindUsageFloor = 1;
    rec.Density = rec.Conductivity = rec.Therm_capa = rec.Mu_Min = rec.Mu_Max = 0;
    rec.Emissivity = 0.9;
    rec.FixedThicknessMM = 0;
    rec.LCACodes = TLCADataVersionLCACode{};
    rec.LCAManufData.clear();
    rec.LCAManufView = TLCAImpacts{};
}

void TMaterialList::CreateNewMaterial(TSimpleMatEditRec &EditData, TMaterialsOrigin origin)
{
    // Cleared first, so the caller finds null here if the origin is refused or adding the entry
    // throws.
    EditData.mat = nullptr;
    if (origin != TMaterialsOrigin::matorgUser && origin != TMaterialsOrigin::matorgProjects &&
        origin != TMaterialsOrigin::matorgGbXml)
        return;
    QString defaultName;
    // The first name that is not blank, in language order, becomes the default. With "", " Brick "
    // and "Brique" the default is "Brick", and the loop below stores a separate name only for the
    // third language.
    for (const QString &n : EditData.display)
        if (!n.trimmed().isEmpty()) {
            defaultName = n.trimmed();
            break;
        }
    auto entry = std::make_unique<TSimpleMaterialDB>();
    entry->initNew(defaultName, QString());
    TOMatdb_information *info = entry->information();
    // Both bounds are needed, as the record may hold fewer or more names than there are languages.
    for (int i = 0; i < EditData.display.size() && i < FLanguageKeys.size(); ++i) {
        const QString name = EditData.display[i].trimmed();
        if (!name.isEmpty() && name.compare(defaultName, Qt::CaseInsensitive) != 0)
            info->addName(FLanguageKeys[i], QString(), name);
    }
    // Entries made for a project or a gbXML import are read-only; only those of the user library
    // stay editable.
    entry->readonly = origin != TMaterialsOrigin::matorgUser;
    info->addcountry(QString(), nowSerial(), 0);
    // The group kind also serves as index into the colour and brush tables, so it must lie within
    // both.
    const int g = int(EditData.GroupKind);
    info->setGroupkind(g);
    info->setKindUsages(EditRecKindUsages(EditData));
    info->color = int(MaterialGroupColors[std::size_t(g)]);
    info->BrushStyle = int(MaterialGroupBrushStyles[std::size_t(g)]);

    TOMatdb_layer *layer = entry->GetLayer(0);
    // The thermal record is written unconditionally, while density, emissivity, thickness and
    // emissions get a record only when above zero.
    layer->addThermal(QString(), EditData.Conductivity, 0, EditData.Mu_Min, EditData.Mu_Max,
                      EditData.Therm_capa, 0, 0, 0, 0, 0);
    if (EditData.Density > 0)
        layer->addPhysical(QString(), 0, 0, 0, 0, EditData.Density, 0, QString(), QString(), QString(),
                           QString());
    if (EditData.Emissivity > 0)
        layer->addOther(QString(), EditData.Emissivity, 0, 0, QString(), QString(), 0);
    if (EditData.FixedThicknessMM > 0)
        layer->addGeometry(QString(), EditData.FixedThicknessMM, QString(), QString(), QString());
    layer->AddLCA(EditData.LCACodes, EditData.LuxInsulation);
    if (!EditData.LCAManufData.isEmpty())
        layer->AddLCIA(EditData.LCAManufData);
    if (EditData.Formaldehide > 0 || EditData.TVOC > 0)
        layer->addemission(QString(), EditData.TVOC, EditData.Formaldehide, 0, 0);
    entry->gbId = EditData.gbId;

    TSimpleMaterialDB *raw = entry.get();
    AddMaterialDB(raw, origin); // raises with the entry still ours
    // Given up only once the add has returned. If the library refuses the change, the exception
    // leaves the unique_ptr in charge and the entry is freed.
    entry.release();
    // The cast is unchecked: the entry's custom reference has to point to a TMaterial by now.
    EditData.mat = static_cast<TMaterial *>(raw->getCutomReference());
    EditData.Reference = raw->company();
}

// Needs a record whose material still has its parent entry and layer; otherwise nothing is
// changed. The stored entry is brought up to date first, because the rebuilt object takes its
// fallback names and selling date from it.
void TMaterialList::UpdateMaterial(TSimpleMatEditRec &EditData)
{
    TMaterial *mat = EditData.mat;
    TSimpleMaterialDB *entry = mat ? mat->ParentMaterial() : nullptr;
    TOMatdb_layer *layer = mat ? mat->ParentMatLayer() : nullptr;
    if (!entry || !layer)
        return;
    TOMatdb_information *info = entry->information();
    // Held by value because mat is destroyed below, while the country is still needed to build its
    // replacement.
    const QString country = mat->Parentcountry();

    // 1. Names that differ from the default one, for the material's country.
    const QString defaultName = entry->GetDisplayName(QString(), QString());
    for (int i = 0; i < EditData.display.size() && i < FLanguageKeys.size(); ++i) {
        const QString name = EditData.display[i].trimmed();
        if (name.isEmpty() || name == defaultName)
            continue;
        bool replaced = false;
        // A name record with the same language and country, compared without regard to case, is
        // overwritten; one is added only if none matches, which avoids duplicates.
        for (int k = 0; k < info->Names.count() && !replaced; ++k) {
            TOMatdb_name *rec = info->name(k);
            if (rec->lang.compare(FLanguageKeys[i], Qt::CaseInsensitive) == 0 &&
                rec->country.compare(country, Qt::CaseInsensitive) == 0) {
                rec->text = name;
                replaced = true;
            }
        }
        if (!replaced)
            info->addName(FLanguageKeys[i], country, name);
    }

    // 2. The selling-from date of the material's country.
    int ci = info->IndexOfCountry(country);
    if (ci < 0)
        ci = info->addcountry(country, nowSerial(), 0);
    // A country already listed keeps its date, a newly added one starts now, and now also serves
    // if no country record can be reached.
    const double sellingFrom = ci >= 0 && info->country(ci) ? info->country(ci)->sellingfrom : nowSerial();

    // 3. A new group brings its colour, hatch and the usages of the record.
    const int g = int(EditData.GroupKind);
    if (EditData.GroupKind != info->groupkind()) {
        info->setGroupkind(g);
        info->color = int(MaterialGroupColors[std::size_t(g)]);
        info->BrushStyle = int(MaterialGroupBrushStyles[std::size_t(g)]);
        info->setKindUsages(EditRecKindUsages(EditData));
    }

    // 4. The layer's records for the country; what the editor does not
    //    show is kept.
    const TOMatdb_thermal *th = layer->GetThermalInfo(country);
    // Fields missing from the editor are read from the record found for the country, or set to
    // zero when there is none. The same pattern serves the physical, other, geometry and emission
    // records, which are written here even for zero values, unlike in CreateNewMaterial.
    layer->addThermal(country, EditData.Conductivity, th ? th->lambda_value_dry : 0, EditData.Mu_Min,
                      EditData.Mu_Max, EditData.Therm_capa, th ? th->W80_coef : 0, th ? th->Wf_coef : 0,
                      th ? th->A_coef : 0, th ? th->B_coef : 0, th ? th->Allwd_Moisture : 0);
    const TOMatdb_physical *ph = layer->GetPhysicalInfo(country);
    layer->addPhysical(country, ph ? ph->MinElas : 0, ph ? ph->MaxElas : 0, ph ? ph->ResCompMin : 0,
                       ph ? ph->ResTractMin : 0, EditData.Density, ph ? ph->Porosity : 0,
                       ph ? ph->T : QString(), ph ? ph->CP : QString(), ph ? ph->WS : QString(),
                       ph ? ph->DS_TH : QString());
    const TOMatdb_other *ot = layer->GetOtherInfo(country);
    layer->addOther(country, EditData.Emissivity, ot ? ot->Radabsorp : 0, ot ? ot->usetemplimit : 0,
                    ot ? ot->ProductCode : QString(), ot ? ot->materialtype : QString(),
                    ot ? ot->TargetPrice : 0);
    const TOMatdb_geometry *ge = layer->GetGeometryInfo(country);
    layer->addGeometry(country, EditData.FixedThicknessMM, ge ? ge->length : QString(),
                       ge ? ge->width : QString(), ge ? ge->design : QString());
    layer->AddLCA(EditData.LCACodes, EditData.LuxInsulation);
    if (!EditData.LCAManufData.isEmpty())
        layer->AddLCIA(EditData.LCAManufData);
    const TOMatdb_emission *em = layer->GetEmissionInfo(country);
    layer->addemission(country, EditData.TVOC, EditData.Formaldehide, em ? em->Ammonia : 0,
                       em ? em->Carginogenic : 0);

    // 5. The material object, rebuilt in place so that every holder of the
    //    pointer sees the new values; its alias lines follow its names.
    QStringList names;
    for (int i = 0; i < FLanguageKeys.size(); ++i) {
        // value() gives an empty string past the end of the list, so a short list falls back to
        // the entry's own name for that language. The lines have the form key=name, such as
        // "en=Brick".
        QString n = EditData.display.value(i).trimmed();
        if (n.isEmpty())
            n = entry->GetDisplayName(country, FLanguageKeys[i]);
        names.append(FLanguageKeys[i] + QLatin1Char('=') + n);
    }
    const TMaterialsDBKindUsages usages = EditRecKindUsages(EditData);
    // Copied now because nothing may be read from mat between its destruction and its
    // reconstruction.
    const QString gbId = mat->gbId();
    void *customRef = entry->getCutomReference();
    // Only the object ends here, not its storage: the new one is built at the same address.
    // Replacing this with delete and new would leave the alias list and other holders with a
    // dangling pointer.
    std::destroy_at(mat);
    std::construct_at(mat, this, entry, layer, country, names, EditData.GroupKind, usages,
                      int(MaterialGroupColors[std::size_t(g)]), int(MaterialGroupBrushStyles[std::size_t(g)]),
                      serialToDateTime(sellingFrom), EditData.LCACodes, EditData.LuxInsulation,
                      EditData.Formaldehide, EditData.TVOC, entry->readonly, EditData.FixedThicknessMM / 1000,
                      EditData.Conductivity, EditData.Emissivity, EditData.Mu_Min, EditData.Mu_Max,
                      EditData.Density, EditData.Therm_capa, gbId, QString());
    // Puts back the reference saved before the rebuild, so the entry ends with the same one
    // whatever the destructor and constructor did to it.
    entry->setCutomReference(customRef);

    qsizetype at = -1;
    // Removes the old alias lines and remembers where the first one stood. The i-- makes the loop
    // look at the same index again, as the next line has moved into it. With old lines at 4 and 7,
    // the second is found at 6 and the new lines go in from 4 onwards; without old lines they go
    // to the end.
    for (qsizetype i = 0; i < FMaterialsAliases.size(); ++i)
        if (FMaterialsAliases[i].second == mat) {
            if (at < 0)
                at = i;
            FMaterialsAliases.removeAt(i--);
        }
    QList<QPair<QString, TMaterial *>> lines;
    appendAliasLines(lines, mat);
    if (at < 0)
        at = FMaterialsAliases.size();
    for (qsizetype i = 0; i < lines.size(); ++i)
        FMaterialsAliases.insert(at + i, lines[i]);

    // 6.
    int listId = -1;
    // The library is marked as modified only if it lists this very entry; another object with the
    // same id does not count.
    if (FindMaterialDB(entry->id, listId, false) == entry)
        MaterialsDBFromIndex(listId)->Modified = true;
}

int TMaterialList::AddMaterialDB(TBasicMaterialDB *aMatDB, TMaterialsOrigin origin)
{
    return AddMaterialDBInDB(aMatDB, MaterialsDBFromOrigin(origin));
}

// Returns the position in the library, or -1 when the entry or library is null. The right to
// modify is checked before anything changes, so an exception leaves library and indexes as they
// were.
int TMaterialList::AddMaterialDBInDB(TBasicMaterialDB *aMatDB, TMaterialsDB *aLibrary)
{
    if (!aMatDB || !aLibrary)
        return -1;
    if (!aLibrary->CanModify())
        throw EMaterialsDBError(QStringLiteral("You have not the right to modify library \"") +
                                GetMaterialsDBFileName(aLibrary) + QLatin1Char('"'));
    auto *simple = dynamic_cast<TSimpleMaterialDB *>(aMatDB);
    // The same entry added again keeps its place; its materials are built
    // anew rather than indexed twice.
    const int before = aLibrary->IndexOfMaterialId(aMatDB->id);
    // Must be worked out before add(), after which a new entry would be found as well. A different
    // object with the same id does not count as added again.
    const bool again = before >= 0 && aLibrary->GetMaterials(before) == aMatDB;
    const int pos = aLibrary->add(aMatDB);
    // Only simple materials are indexed; a construction is just stored in the library.
    if (simple) {
        if (again)
            RemoveMatDBLayerFromIndex(simple, QString());
        AddSimpleMaterialInIndex(simple, aLibrary->Origin());
    }
    return pos;
}

// Returns 0 in every case, so the result does not tell whether something was removed.
int TMaterialList::RemoveMaterialDB(TBasicMaterialDB *aMatDB)
{
    if (!aMatDB)
        return 0;
    int listId = -1;
    TBasicMaterialDB *found = FindMaterialDB(aMatDB->id, listId, false);
    // Only the listed object itself is taken out: a copy with the same id
    // (held by an editor) must not take the listed entry away with it.
    if (!found || found != aMatDB)
        return 0;
    MaterialsDBFromIndex(listId)->Delete(aMatDB, false);
    // Every material of the entry leaves the indexes, not only the last one
    // built: the caller frees the entry, and the others would point into it.
    if (auto *simple = dynamic_cast<TSimpleMaterialDB *>(aMatDB))
        RemoveMatDBLayerFromIndex(simple, QString());
    return 0;
}

// Returns the number of entries deleted. nUnable counts those of a requested kind that were kept
// because they are in use; used entries of the other kind are kept without being counted.
int TMaterialList::DeleteMatOrCons(TMaterialsDB *aLibrary, int &nUnable, bool aDeleteConstructions,
                                   bool aDeleteMaterials)
{
    nUnable = 0;
    if (!aLibrary)
        return 0;
    aLibrary->Modified = true;
    QStringList used;
    // The ids are fetched once and reused for each entry; without an open project the list stays
    // empty.
    if (const IMaterialProjectHost &host = MaterialProjectHost(); host.HasCurrentProject())
        used = host.UsedMaterialDBIds();

    int deleted = 0;
    // The index moves on only when an entry is kept, since after a deletion the next entry takes
    // the same position.
    for (int i = 0; i < aLibrary->Count();) {
        TBasicMaterialDB *entry = aLibrary->GetMaterials(i);
        const bool ofKind = isKindBeingDeleted(entry, aDeleteConstructions, aDeleteMaterials);
        if (DidCurrentProjectUseMatDB(entry->id, &used)) {
            if (ofKind)
                ++nUnable;
            ++i;
            continue;
        }
        if (!ofKind) {
            ++i;
            continue;
        }
        if (auto *simple = dynamic_cast<TSimpleMaterialDB *>(entry)) {
            bool usedByConstruction = false;
            // One layer in use is enough to keep the whole material.
            for (int l = 0; l < simple->LayerCount() && !usedByConstruction; ++l)
                usedByConstruction = DidConstructionDBUseMatDBLayer(simple->GetLayer(l)->id);
            if (usedByConstruction) {
                ++nUnable;
                ++i;
                continue;
            }
            // The order matters: the entry is taken out of the library without being freed, then
            // its materials leave the indexes, which still needs the object, and only then is it
            // deleted.
            aLibrary->Delete(simple, false);
            RemoveMatDBLayerFromIndex(simple, QString());
            delete simple;
        } else {
            aLibrary->Delete(entry, true);
        }
        ++deleted;
    }
    return deleted;
}

// Searches the constructions of all loaded libraries, not just the one being cleaned, because a
// construction may use a layer from another library.
bool TMaterialList::DidConstructionDBUseMatDBLayer(const QString &aLayerId) const
{
    // An empty id has to be refused here: contains() is true for an empty string, so every
    // construction would seem to use it.
    if (aLayerId.isEmpty())
        return false;
    for (const auto &p : FMaterialsDBList) {
        const TMaterialsDB *db = p.second;
        if (!db)
            continue;
        for (int i = 0; i < db->Count(); ++i) {
            const auto *cons = dynamic_cast<const TConstructionMaterialDB *>(db->GetMaterials(i));
            // The id is looked for as a piece of the construction's text, ignoring case, so a
            // match anywhere in it counts as use.
            if (cons && cons->construction() &&
                cons->construction()->Construction.contains(aLayerId, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}
