/*
 * Turns the key=value blocks of older project files into database entries and files them in a
 * library of the material list. A plain material passes through ConvertOldMaterial, which fills a
 * TOldMaterialRec, and then ImportOldMaterial, which builds the entry from it; a composite goes
 * through ImportOldComposite, which pairs layers with thicknesses and hands them to
 * ImportOldConstruction. Composite layers are looked up in the list, so their plain materials have
 * to be imported first. A new entry belongs to a unique_ptr here until the list has accepted it.
 */
#include "materials/OldProjectMaterials.h"

#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBShared.h"
#include "materials/MaterialList.h"

#include <array>
#include <memory>

// The value is everything after the first '=', blanks and further '=' included, so callers trim it
// themselves: "Density = 2400" gives " 2400".
bool OldBlockValue(const QStringList &values, const QString &key, QString &value)
{
    for (const QString &l : values) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // The test of eq comes first because a line without '=' would otherwise ask for left(-1).
        if (eq >= 0 && QStringView(l).left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            value = l.mid(eq + 1);
            return true;
        }
    }
    return false;
}

namespace
{

// A missing key and an empty value both come back as an empty string; callers cannot tell them
// apart.
QString valueOf(const QStringList &values, const QString &key)
{
    QString value;
    OldBlockValue(values, key, value);
    return value;
}

double floatOf(const QStringList &values, const QString &key)
{
    return StrToFloatDefInv(TrimBlanks(valueOf(values, key)), 0);
}

// Text that is empty, not an integer or out of range gives 0. For the codes read below, 0 means
// colour code 0, brush style 1 and the year 1998.
int intOf(const QStringList &values, const QString &key)
{
    bool ok = false;
    const int v = TrimBlanks(valueOf(values, key)).toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QDateTime OldCodeYearToDate(int year)
{
    // This test has to precede the range test, which would otherwise take 1111111 for a year above
    // 9999 and give 1998.
    if (year == 1111111)
        year = 2003;
    else if (year > 9999 || year < 999)
        year = 1998;
    return QDateTime(QDate(year, 1, 1), QTime(0, 0));
}

TMaterialsDBGroupKind OldGroupNameToGroupKind(const QString &name)
{
    using G = TMaterialsDBGroupKind;
    static const std::array<std::pair<const char *, G>, 19> table = {{
        {"_air", G::mdbGrpAir},
        {"_Vapour_B", G::mdbGrpVapour_Proof},
        {"_Concrete", G::mdbGrpConcrete},
        {"_Wood", G::mdbGrpWood_Timberproducts},
        {"_Misc", G::mdbGrpOthers},
        {"_WaterProof", G::mdbGrpWater_Proof},
        {"_Min_Ins", G::mdbGrpInsulation},
        {"_Nat_Ins", G::mdbGrpInsulation},
        {"_Org_Ins", G::mdbGrpInsulation},
        {"_Trans_Ins", G::mdbGrpGlas},
        {"_Masonry", G::mdbGrpMasonry},
        {"_Composite", G::mdbGrpOthers},
        {"_MyWalls", G::mdbGrpOthers},
        {"_Metal", G::mdbGrpMetal},
        {"_Mortar", G::mdbGrpMortar},
        {"_Gypsum", G::mdbGrpCovering},
        {"_Plastics", G::mdbGrpPlastics},
        {"_Covering", G::mdbGrpCovering},
        {"_Stone", G::mdbGrpStone},
    }};
    // The old name may carry blanks from the block, since OldBlockValue does not trim values.
    const QString n = name.trimmed();
    for (const auto &row : table)
        if (n.compare(QLatin1String(row.first), Qt::CaseInsensitive) == 0)
            return row.second;
    return G::mdbGrpOthers;
}

int OldColorCodeToColor(int code)
{
    // Red, green, blue of the sixteen old codes.
    static const std::array<unsigned, 16> rgb = {0x808080, 0x8080FF, 0x80FF80, 0x80FFFF, 0xFF8080, 0xFF80FF,
                                                 0xFFFF80, 0xD0D0D0, 0xC0C0C0, 0xA0A0FF, 0xA0FFA0, 0xA0FFFF,
                                                 0xFFA0A0, 0xFFA0FF, 0xFFFFA0, 0xFFFFFF};
    // Code 1 is 0x8080FF here: red 0x80 goes to the low byte, green 0x80 stays, blue 0xFF goes to
    // the third byte, and the result is 0xFF8080.
    const unsigned c = rgb[code >= 0 && code < 16 ? std::size_t(code) : 0];
    // Windows colour value: red in the low byte, blue in the third.
    return int(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16));
}

int OldFillCodeToBrushStyle(int code)
{
    return code >= 0 && code <= 6 ? code + 1 : 1;
}

// Whatever the identifier looks like, rec.id ends up as a GUID: the block's own, or a new one with
// the old identifier kept in OldName. Keys missing from the block leave empty texts and zeros.
void ConvertOldMaterial(const QString &aId, const QStringList &values, TOldMaterialRec &rec)
{
    // A caller may reuse one record for several blocks; the reset keeps values of the previous
    // block, such as Readonly, from leaking into this one.
    rec = TOldMaterialRec();
    const QString ident = aId.trimmed();
    // Longer identifiers are taken for GUIDs at first; the validity check below catches those that
    // are not.
    if (ident.size() > 5) {
        rec.id = ident;
    } else {
        rec.id = NewGUIDString();
        rec.OldName = ident;
        bool isNumber = false;
        // "1200" is read-only, "1600" and "Beton" are not. An empty identifier is no number either
        // and stays editable.
        const int number = ident.toInt(&isNumber);
        // A short identifier that is not a number is an old name: editable,
        // like any material the user named.
        rec.Readonly = isNumber && number <= 1550;
    }
    // Reached with a long identifier that is no GUID, for example "123456": it becomes the old
    // name, and Readonly stays false although it is a number.
    if (!IsValidGUIDString(rec.id, true)) {
        rec.OldName = rec.id;
        rec.id = NewGUIDString();
    }
    // Done after both branches so that a GUID from the file and a new one end in the same form.
    rec.id = RemoveGUIDBraces(rec.id);

    rec.NameFr = TrimBlanks(valueOf(values, QStringLiteral("display-fr")));
    rec.NameEn = TrimBlanks(valueOf(values, QStringLiteral("display-en")));
    rec.NameDe = TrimBlanks(valueOf(values, QStringLiteral("display-de")));
    rec.NameIt = TrimBlanks(valueOf(values, QStringLiteral("display-it")));
    // The first name found in the order French, English, German, Italian stands in for the missing
    // ones. A block with just display-de=Holz gets "Holz" in all four languages.
    QString first;
    for (const QString *n : {&rec.NameFr, &rec.NameEn, &rec.NameDe, &rec.NameIt})
        if (first.isEmpty() && !n->isEmpty())
            first = *n;
    for (QString *n : {&rec.NameFr, &rec.NameEn, &rec.NameDe, &rec.NameIt})
        if (n->isEmpty())
            *n = first;

    rec.GroupKind = OldGroupNameToGroupKind(valueOf(values, QStringLiteral("GroupName")));
    rec.Reference = TrimBlanks(valueOf(values, QStringLiteral("Reference")));
    rec.Density = floatOf(values, QStringLiteral("Density"));
    rec.Conductivity = floatOf(values, QStringLiteral("Conductivity"));
    rec.Mu_Min = floatOf(values, QStringLiteral("Mu_Min"));
    rec.Mu_Max = floatOf(values, QStringLiteral("Mu_Max"));
    rec.Emissivity = floatOf(values, QStringLiteral("Emissivity"));
    rec.En_Content = floatOf(values, QStringLiteral("En_Content"));
    rec.Porosity = floatOf(values, QStringLiteral("Porosity"));
    rec.Allwd_Moisture = floatOf(values, QStringLiteral("Allwd_Moisture"));
    rec.FixedThickness = floatOf(values, QStringLiteral("Thickness"));
    // The division turns J into Wh: 1000 J/(kg.K) / 3600 = 0.2778, rounded to 0.278.
    rec.Therm_capa = RoundDigits(floatOf(values, QStringLiteral("Spec_Heat")) / 3600, 3);
    rec.Color = OldColorCodeToColor(intOf(values, QStringLiteral("BackQBColor")));
    rec.BrushStyle = OldFillCodeToBrushStyle(intOf(values, QStringLiteral("FillCStyle")));
    rec.date = OldCodeYearToDate(intOf(values, QStringLiteral("Code2")));
    // ImportOldMaterial picks the target library from this origin; with this value it is the
    // project library. A caller wanting another library changes it between the two calls.
    rec.Origin = TMaterialsOrigin::matorgProjects;
    rec.LCACode.clear();
}

int ImportOldMaterial(TMaterialList &list, const TOldMaterialRec &rec)
{
    // A record with an old name got a freshly made GUID, which no list can know yet, so a repeated
    // import can be recognised by the old name alone.
    const QString key = rec.OldName.isEmpty() ? rec.id : rec.OldName;
    int listId = -1;
    TSimpleMaterialDB *holder = nullptr;
    if (list.FindLayerFromMatDB(key, listId, !rec.OldName.isEmpty(), holder))
        return -1;

    auto entry = std::make_unique<TSimpleMaterialDB>();
    entry->id = rec.id;
    TOMatdb_information *info = entry->information();
    info->addName(QString(), QString(), rec.NameFr);
    const std::array<std::pair<const char *, const QString *>, 3> others = {
        {{"de", &rec.NameDe}, {"it", &rec.NameIt}, {"en", &rec.NameEn}}};
    // Names equal to the French one are not stored again. ConvertOldMaterial filled missing
    // languages with a copy, and this keeps most such copies out of the entry.
    for (const auto &o : others)
        if (*o.second != rec.NameFr)
            info->addName(QLatin1String(o.first), QString(), *o.second);
    info->setGroupkind(int(rec.GroupKind));
    info->setKindUsages(TMaterialsDBKindUsages{true, true, true, true});
    info->color = rec.Color;
    info->BrushStyle = rec.BrushStyle;
    info->addcountry(QString(), DateTimeToSerial(rec.date), 0);
    entry->readonly = rec.Readonly;

    TOMatdb_layer *layer = entry->AddLayer();
    layer->id = rec.id;
    layer->aliases = rec.OldName;
    layer->displayorder = 10;
    // Metres become millimetres: 0.12 is stored as 120. A thickness of 0 means that the material
    // has no fixed one, and no geometry is written.
    if (rec.FixedThickness > 0)
        layer->addGeometry(QString(), rec.FixedThickness * 1000, QString(), QString(), QString());
    layer->addThermal(QString(), rec.Conductivity, 0, rec.Mu_Min, rec.Mu_Max, rec.Therm_capa, 0, 0, 0, 0,
                      rec.Allwd_Moisture);
    // The physical block is written when at least one of the two values is known, so its other
    // value may be 0.
    if (rec.Density > 0 || rec.Porosity > 0)
        layer->addPhysical(QString(), 0, 0, 0, 0, rec.Density, rec.Porosity, QString(), QString(), QString(),
                           QString());
    if (rec.Emissivity > 0)
        layer->addOther(QString(), rec.Emissivity, 0, 0, QString(), QString(), 0);
    if (!rec.LCACode.isEmpty() || rec.En_Content > 0)
        layer->AddLCA(rec.LCACodes, QString());

    QString reference = rec.Reference.isEmpty() ? QStringLiteral("Tormeli") : rec.Reference;
    TMaterialsDB *target = nullptr;
    switch (rec.Origin) {
    case TMaterialsOrigin::matorgApplication: {
        // References to different EN standards share one library instead of getting one each.
        if (reference.startsWith(QStringLiteral("EN ")))
            reference = QStringLiteral("CEN");
        target = list.MaterialsDBFromIndex(list.IndexOfMaterialsDBCompany(reference));
        if (!target) {
            auto db = std::make_unique<TMaterialsDB>(&list, TMaterialsOrigin::matorgApplication, true);
            db->Company = reference;
            // The plain pointer is taken before release(), which empties db while handing the
            // library to the list.
            target = db.get();
            list.RegisterMaterialsDB(db.release(),
                                     list.CustFolder() + LibraryFileBase(reference) + QStringLiteral(".cel"));
        }
        break;
    }
    case TMaterialsOrigin::matorgUser:
        target = list.GetCustMaterialsDB(true);
        break;
    default:
        break;
    }
    // Serves every origin without a target so far, and also a chosen library that may not be
    // changed. The index returned can therefore be that of the project library although the record
    // named another origin.
    if (!target || !target->CanModify())
        target = list.GetProjMaterialsDB(true);
    // A negative result and the exception both end in -1, and the unique_ptr then frees the entry.
    try {
        if (list.AddMaterialDBInDB(entry.get(), target) < 0)
            return -1;
    } catch (const EMaterialsDBError &) {
        return -1;
    }
    // The list holds the entry from here on; releasing it earlier would leak it on a failed add.
    entry.release();
    return list.IndexOfMaterialsDB(target);
}

// Builds a construction of a single section from layers given in order. The texts in names are
// split at their first '=' into language and name.
int ImportOldConstruction(TMaterialList &list, const QString &aId, const QString &aOldName, bool aUser,
                          bool aReadOnly, const TMatLayers &layers, const QStringList &names,
                          const QString &consref)
{
    TMatSection section;
    auto entry = std::make_unique<TConstructionMaterialDB>();
    TOMatdb_information *info = entry->information();

    const QString ident = RemoveGUIDBraces(aId.trimmed().toUpper());
    QString oldIdent;
    // An identifier that is no GUID is kept as an "oldname" company reference, and the entry gets
    // a new GUID.
    if (IsValidGUIDString(ident, true)) {
        entry->id = ident;
    } else {
        entry->id = NewGUIDString();
        oldIdent = ident;
        info->addCompanyRef(QStringLiteral("oldname"), ident);
    }
    const QString oldName = aOldName.trimmed().toUpper();
    // The comparison avoids writing the same "oldname" reference twice.
    if (!oldName.isEmpty() && oldName != ident)
        info->addCompanyRef(QStringLiteral("oldname"), oldName);
    for (const QString &line : names) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' or with nothing before it name no language and are skipped.
        if (eq > 0)
            info->addName(line.left(eq), QString(), line.mid(eq + 1));
    }
    entry->construction()->consref = consref;
    // Layers whose material is null are left out here, so callers may pass them on unchecked.
    for (const TMatLayer &l : layers)
        if (l.material)
            section.layers.append(l);
    entry->construction()->Construction = ConstructionToStr(TMatSections{section});
    entry->readonly = aReadOnly;

    int listId = -1;
    // A new GUID cannot be found in the list, so for an old number or name the second lookup is
    // the one that detects a repeated import.
    if (list.FindMaterialDB(entry->id, listId, true) ||
        (!oldIdent.isEmpty() && list.FindMaterialDB(oldIdent, listId, true)))
        return -1;
    int result = -1;
    try {
        result = list.AddMaterialDB(entry.get(), aUser ? TMaterialsOrigin::matorgUser
                                                       : TMaterialsOrigin::matorgApplication);
    } catch (const EMaterialsDBError &) {
        result = -1;
    }
    // Ownership passes to the list just on success; otherwise entry is freed on return.
    if (result >= 0)
        entry.release();
    return result;
}

int ImportOldComposite(TMaterialList &list, const QString &aId, const QStringList &values)
{
    const QStringList languages = list.LanguageKeys();
    QStringList texts;
    QString first;
    // The languages come from the list here, not from the four fixed names of ConvertOldMaterial;
    // the first text that is not empty fills the gaps.
    for (const QString &lang : languages) {
        texts.append(TrimBlanks(valueOf(values, QStringLiteral("display-") + lang)));
        if (first.isEmpty())
            first = texts.last();
    }
    QStringList names;
    for (int i = 0; i < languages.size(); ++i)
        names.append(languages[i] + QLatin1Char('=') + (texts[i].isEmpty() ? first : texts[i]));

    if (TrimBlanks(valueOf(values, QStringLiteral("isComposite"))) != QLatin1String("1"))
        return -1;
    // Identifiers and thicknesses are two comma lists paired by position. "Thickness" is thus a
    // list in a composite but a single number in a plain material.
    const QVariantList ids = CommaTextToStrVarArray(valueOf(values, QStringLiteral("UqNameList")));
    const QVariantList thicknesses = CommaTextToFloatVarArray(valueOf(values, QStringLiteral("Thickness")));
    TMatLayers layers;
    // The shorter list sets the count: three identifiers with two thicknesses give two layers.
    for (qsizetype i = 0; i < ids.size() && i < thicknesses.size(); ++i) {
        TMatLayer layer;
        layer.material = list.FindMaterial(ids[i].toString(), QString());
        layer.Thickness = thicknesses[i].toDouble();
        layers.append(layer);
    }
    // An imported composite goes to the user origin and stays editable.
    return ImportOldConstruction(list, aId.trimmed().toUpper(),
                                 TrimBlanks(valueOf(values, QStringLiteral("FOldName"))).toUpper(), true,
                                 false, layers, names, valueOf(values, QStringLiteral("Reference")));
}
