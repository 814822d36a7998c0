// Lookups of library entries, layers and variations, and the questions the
// project's elements ask about the construction or catalogue-product entry
// they are bound to.

#include "materials/MaterialList.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBShared.h"
#include "materials/Material.h"

namespace
{

// The id without braces and without its two-character country suffix.
QString bareId(const QString &anId, QString &suffix)
{
    QString id = anId.trimmed();
    // The split shortens id in place and hands the suffix to the caller. Trimming comes first
    // because trailing blanks would otherwise sit where the suffix is expected.
    SplitMaterialIdSuffix(id, suffix);
    return id;
}

// The active language number is used as an index into keys, so their order matters. An index
// outside the list gives an empty string.
QString activeLanguage(const QStringList &keys)
{
    const int lang = AppTexts().ActiveLang();
    return keys.value(lang);
}

// A variant holding a list (QVariantList, QStringList) as a list; false for
// anything else, a null variant included.
bool asArray(const QVariant &v, QVariantList &out)
{
    if (!v.isValid() || v.isNull())
        return false;
    // Tests the stored type and not whether a conversion exists, so a single string is refused. An
    // empty list is accepted and returns true with out empty.
    const int type = v.typeId();
    if (type != QMetaType::QVariantList && type != QMetaType::QStringList)
        return false;
    out = v.toList();
    return true;
}

} // namespace

// Libraries are searched in list order and the first match wins. ListId is the position in
// FMaterialsDBList, or -1 when nothing is found.
TBasicMaterialDB *TMaterialList::FindMaterialDBWithGbId(const QString &aGbId, int &ListId) const
{
    const QString gbId = RemoveGUIDBraces(aGbId.trimmed());
    ListId = -1;
    // An empty id ends the search here and is never handed to IndexOfMaterialGbId.
    if (gbId.isEmpty())
        return nullptr;
    for (int i = 0; i < FMaterialsDBList.size(); ++i) {
        const TMaterialsDB *db = FMaterialsDBList[i].second;
        if (!db)
            continue;
        const int k = db->IndexOfMaterialGbId(gbId);
        if (k >= 0) {
            ListId = i;
            return db->GetMaterials(k);
        }
    }
    return nullptr;
}

// Layers are reached only through their entries, so this walks the entries of each library until
// one knows the id. On a match ListId and aMatDB tell where the layer was found; otherwise they
// are -1 and null.
TOMatdb_layer *TMaterialList::FindLayerFromMatDB(const QString &aUniqName, int &ListId,
                                                 bool SearchAlsoAliases, TSimpleMaterialDB *&aMatDB) const
{
    QString suffix;
    const QString id = bareId(aUniqName, suffix);
    ListId = -1;
    aMatDB = nullptr;
    for (int i = 0; i < FMaterialsDBList.size(); ++i) {
        const TMaterialsDB *db = FMaterialsDBList[i].second;
        if (!db)
            continue;
        for (int k = 0; k < db->Count(); ++k) {
            // The cast gives null for entries of another kind and for a null entry alike, so one
            // test covers both.
            auto *simple = dynamic_cast<TSimpleMaterialDB *>(db->GetMaterials(k));
            if (!simple)
                continue;
            if (TOMatdb_layer *layer = simple->FindLayer(id, SearchAlsoAliases)) {
                ListId = i;
                aMatDB = simple;
                return layer;
            }
        }
    }
    return nullptr;
}

// Same walk as FindLayerFromMatDB, over products. varId is the position reported by the product's
// own FindVariation, so it has meaning only together with aMatDB.
TOMatdb_variation *TMaterialList::FindVariationFromMatDB(const QString &aUniqName, int &ListId,
                                                         bool SearchAlsoAliases, TBTKMaterialDB *&aMatDB,
                                                         int &varId) const
{
    QString suffix;
    const QString id = bareId(aUniqName, suffix);
    ListId = -1;
    aMatDB = nullptr;
    varId = -1;
    for (int i = 0; i < FMaterialsDBList.size(); ++i) {
        const TMaterialsDB *db = FMaterialsDBList[i].second;
        if (!db)
            continue;
        for (int k = 0; k < db->Count(); ++k) {
            auto *btk = dynamic_cast<TBTKMaterialDB *>(db->GetMaterials(k));
            if (!btk)
                continue;
            // A local position keeps varId at -1 until a variation is really found.
            int pos = -1;
            if (TOMatdb_variation *v = btk->FindVariation(id, SearchAlsoAliases, pos)) {
                ListId = i;
                aMatDB = btk;
                varId = pos;
                return v;
            }
        }
    }
    return nullptr;
}

// Resolves an id that may name a construction entry or a product variation, the construction
// taking precedence. The callers depend on the outcome: a non-null entry with a null variation is
// a construction entry, and they cast it statically on that ground. With a variation set, the
// entry is the product holding it.
TBasicMaterialDB *TMaterialList::GetBTKMaterialMatInfo(const QString &aConsOrVariationId, QString &country,
                                                       TOMatdb_variation *&variation) const
{
    country.clear();
    variation = nullptr;
    // The country is filled even if the search then fails. FindVariationFromMatDB strips the id
    // again into a suffix of its own, so this one is not overwritten.
    const QString id = bareId(aConsOrVariationId, country);
    int listId = -1;
    // An entry of any other type does not end the search; the id is then tried as a variation.
    if (TBasicMaterialDB *entry = FindMaterialDB(id, listId, false))
        if (entry->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction)
            return entry;
    TBTKMaterialDB *btk = nullptr;
    int varId = -1;
    variation = FindVariationFromMatDB(id, listId, false, btk, varId);
    return variation ? btk : nullptr;
}

QString TMaterialList::GetBTKName(const QString &aConsOrVariationId) const
{
    QString country;
    TOMatdb_variation *variation = nullptr;
    const TBasicMaterialDB *entry = GetBTKMaterialMatInfo(aConsOrVariationId, country, variation);
    // For a variation this is the display name of its product, not of the variation.
    return entry ? entry->GetDisplayName(country, activeLanguage(FLanguageKeys)) : QString();
}

// A product variation supplies its stored values, and the norm, door and resistance arguments then
// play no part. A construction entry is calculated from its layers with them. Zero is returned
// when the id is unknown or the entry has no construction, and name is empty only in the first
// case unless the display name itself is.
double TMaterialList::GetMaterialUValue(const QString &aConsOrVariationId, TAgainst_p ExternalType,
                                        TParentEnveloppeType anEnvType, double userRse, double userRsi,
                                        bool isUserResistances, TCalcNorm aNorm, bool isDoor, QString &name,
                                        double &CM1, double &CM2) const
{
    name.clear();
    CM1 = 0;
    CM2 = 0;
    QString country;
    TOMatdb_variation *variation = nullptr;
    const TBasicMaterialDB *entry = GetBTKMaterialMatInfo(aConsOrVariationId, country, variation);
    if (!entry)
        return 0;
    name = entry->GetDisplayName(country, activeLanguage(FLanguageKeys));
    if (variation) {
        auto value = [&](const char *path) {
            bool ok = false;
            const double d =
                variation->GetValueOf(country, QString(), QString::fromLatin1(path), true).toDouble(&ok);
            // A missing or unreadable number becomes 0, so callers cannot tell it from a stored
            // zero.
            return ok ? d : 0.0;
        };
        CM1 = value("thermal.CM1");
        CM2 = value("thermal.CM2");
        return value("thermal.U_value_with");
    }
    // Valid because GetBTKMaterialMatInfo leaves variation null only for entries of the
    // construction type.
    const auto *cons = static_cast<const TConstructionMaterialDB *>(entry);
    if (!cons->construction())
        return 0;
    TConstruction construction(this, cons->construction()->Construction);
    // The inner resistance goes before the outer one here, the reverse of this method's own
    // parameters. Both are doubles, so the compiler would not notice a swap.
    return construction.CalcUValueAndCM(ExternalType, anEnvType, isDoor, aNorm, isUserResistances, userRsi,
                                        userRse, 0.1, 0.03, CM1, CM2);
}

void TMaterialList::GetMaterialUDyn(const QString &aConsOrVariationId, TAgainst_p ExternalType,
                                    TCplxNumberArrays &values, double userRse, double userRsi,
                                    bool isUserResistances, TPirdNorm aNorm,
                                    TParentEnveloppeType anEnvType) const
{
    values.clear();
    QString country;
    TOMatdb_variation *variation = nullptr;
    const TBasicMaterialDB *entry = GetBTKMaterialMatInfo(aConsOrVariationId, country, variation);
    // Only a construction entry can be calculated; for a product variation or an unknown id the
    // arrays stay empty.
    if (!entry || variation)
        return;
    const auto *cons = static_cast<const TConstructionMaterialDB *>(entry);
    if (!cons->construction())
        return;
    const TConstruction construction(this, cons->construction()->Construction);
    // As in GetMaterialUValue, userRsi is passed before userRse.
    values = construction.CalcUDynValue(AgainstToPirdAgainst(ExternalType), anEnvType, false, aNorm, true,
                                        true, isUserResistances, userRsi, userRse);
}

// Pairs the two lists by index into a single section. The result is empty if either argument is
// not a list; otherwise it holds exactly one section, possibly without layers.
TMatSections TMaterialList::ElemTypeThicknessToMatSections(const QVariant &aMaterials,
                                                           const QVariant &aThicknesses) const
{
    TMatSections sections;
    QVariantList ids, thicknesses;
    if (!asArray(aMaterials, ids) || !asArray(aThicknesses, thicknesses))
        return sections;
    TMatSection section;
    ClearSection(section);
    // The shorter list decides: three materials with two thicknesses give at most two layers.
    const qsizetype n = std::min(ids.size(), thicknesses.size());
    for (qsizetype i = 0; i < n; ++i) {
        TMaterial *mat = FindMaterial(ids[i].toString(), QString());
        // An unknown material is dropped together with its thickness, because both lists share the
        // index, and the following pairs stay aligned.
        if (!mat)
            continue;
        TMatLayer layer;
        layer.material = mat;
        layer.FileThickness = thicknesses[i].toDouble();
        // A fixed thickness of the material overrides the given one, which remains in
        // FileThickness. Given 0.2 and a fixed 0.14, Thickness is 0.14 and FileThickness 0.2; with
        // a fixed value of 0, both are 0.2.
        layer.Thickness = mat->FixedThickness() > 0 ? mat->FixedThickness() : layer.FileThickness;
        section.layers.append(layer);
    }
    sections.append(section);
    return sections;
}

// The number beside each text is the group's index in FGroupList, so it still identifies the group
// if the caller sorts the list by translation.
void TMaterialList::FillTranslatedGroups(QList<QPair<QString, int>> &aList) const
{
    aList.clear();
    for (int i = 0; i < FGroupList.size(); ++i) {
        const QString &group = FGroupList[i];
        // A group "X" is looked up as "mdbGrpX"; without a translator the bare group name is
        // shown.
        const QString ident = QStringLiteral("mdbGrp") + group;
        aList.append({FTranslate ? FTranslate(ident, group) : group, i});
    }
}

// Adds to aList without clearing it, so the entries of several constructions can be gathered in
// one list.
void TMaterialList::FillUsedMaterialsDBConstruction(QList<QPair<QString, TBasicMaterialDB *>> &aList,
                                                    const QString &aConstruction) const
{
    if (aConstruction.isEmpty())
        return;
    TConstruction construction(this, aConstruction);
    // No sections means the strict reading gave nothing usable, and the tolerant one below is
    // tried.
    if (!construction.MatSections().isEmpty()) {
        construction.FillUsedMaterialsDB(aList);
        return;
    }
    // A material of it that no library holds: the others are still used.
    TMatSections sections;
    QStringList unknown;
    if (ReadConstructionKeepingUnknown(aConstruction, sections, unknown))
        TConstruction(this, sections).FillUsedMaterialsDB(aList);
}

void TMaterialList::FillUsedMaterialsDBBTK(QList<QPair<QString, TBasicMaterialDB *>> &aList,
                                           const QString &aConsOrVariationId) const
{
    QString country;
    TOMatdb_variation *variation = nullptr;
    TBasicMaterialDB *entry = GetBTKMaterialMatInfo(aConsOrVariationId, country, variation);
    if (!entry)
        return;
    // A construction entry also brings in the materials it is made of. A product variation has
    // none to follow, so only its product is added.
    if (!variation) {
        const auto *cons = static_cast<const TConstructionMaterialDB *>(entry);
        if (cons->construction())
            FillUsedMaterialsDBConstruction(aList, cons->construction()->Construction);
    }
    // The entry itself comes last, after the materials of its construction.
    AddUsedEntry(aList, entry);
}

bool TMaterialList::GetRoomEmissionInfo(int U_Element_calculated, const QString &U_Element_Construction,
                                        double &Formaldehide, double &TVOC, QString &LCACode, QString &name,
                                        const QString &aConsOrVarId, double anArea) const
{
    // The outputs are set before the first return, so callers never see values left from an
    // earlier call.
    Formaldehide = MaterialEmissionUnknown;
    TVOC = MaterialEmissionUnknown;
    LCACode.clear();
    name.clear();
    // A zero, negative or NaN area ends here with the name empty, and still counts as success.
    if (!(anArea > 0))
        return true;
    if (U_Element_calculated == 1) {
        name = U_Element_Construction;
    } else if (U_Element_calculated == 2) {
        int listId = -1;
        QString suffix;
        // The cast also covers an id that is not found and an entry that is a product; in both
        // cases the name stays empty.
        const auto *cons = dynamic_cast<const TConstructionMaterialDB *>(
            FindMaterialDB(bareId(aConsOrVarId, suffix), listId, false));
        if (cons && cons->construction())
            name = cons->construction()->Construction;
    }
    return true;
}
