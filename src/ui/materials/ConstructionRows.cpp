/*
 * Builds the rows of the constructions browser and supplies what the browser needs to filter, sort
 * and print them. BuildConstructionRows walks through the databases and has FillRow compute each
 * row, from the calculation for a construction or from stored properties for a catalogue
 * variation. The state of the filter controls becomes a TConstructionFilter through
 * ConstructionFilterOf, and RowPassesFilter then tests single rows against it. FilterToText and
 * FilterFromText carry the same state to and from a short text. A row that could not be computed
 * keeps the reason in notComputed, which the cell texts and the comparison look at before its
 * figures.
 */
#include "ui/materials/ConstructionRows.h"

#include "common/StrUtils.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBShared.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "meImpacts/LCAFormat.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace
{

const QString LCIACompleteId = QStringLiteral("00000000-0000-0000-0000-000000000001");

// Serves both as the kinds of an entry that states none and as the filter value meaning no
// restriction; ConstructionFilterOf compares with it to switch the kind test off.
TMaterialsDBKindUsages AllKinds()
{
    return {true, true, true, true};
}

// A variation's value for a country: only what is given for that country
// (or for every country), so that a country without it gives no row.
QVariant VariationValue(const TOMatdb_variation *var, const QString &country, const QString &prop)
{
    return var->GetValueOf(country, QString(), prop, false);
}

// A missing value gives 0, and so does a text that is not a number, so callers cannot tell these
// from a stored 0.
double VariationNumber(const TOMatdb_variation *var, const QString &country, const QString &prop)
{
    const QVariant v = VariationValue(var, country, prop);
    return v.isNull() ? 0.0 : v.toDouble();
}

void FillConstructionRow(TMatDBRec &rec, const TPirdCalcOptions &options, const TMaterialList *list)
{
    auto *cons = static_cast<TConstructionMaterialDB *>(rec.mat);
    const TOMatdb_construction *c = cons->construction();
    // The first that is given wins: the construction's own reference, then its source, then the
    // company of the entry.
    rec.reference = c && !c->consref.isEmpty()  ? c->consref
                    : c && !c->source.isEmpty() ? c->source
                                                : cons->company();
    // An entry without construction data is computed as an empty construction string, so it still
    // gets a row.
    TConstruction construction(list, c ? c->Construction : QString());
    rec.LCIAOk = construction.isLCAOk();
    rec.notComputed = ConstructionNotComputed(construction, options.isUserResistances);
    // Written by the calculation below through its last argument.
    double thickness = 0;
    const double u = construction.CalcUValueAndThickness(options.OwnerEnvAgainst, options.OwnerEnvType, false,
                                                         options.NormForCalc, options.isUserResistances,
                                                         options.userRsi, options.userRse, thickness);
    // The 0 the calculation gives for a construction it does not compute is
    // no U value.
    rec.UValueWThBridge = rec.notComputed ? 0 : u;
    rec.UValueWOThBridge = rec.UValueWThBridge;
    // From metres to millimetres, the unit of the thickness filter: 0.25 becomes 250. Unlike the U
    // value it is kept for a construction that is not computed.
    rec.thick = thickness * 1000;
    // Nor are the heat capacities of such a construction.
    TMaterial *invalid = nullptr;
    rec.cm1 = rec.notComputed ? 0 : construction.calcCM(0.1, invalid);
    rec.cm2 = rec.notComputed ? 0 : construction.calcCM(0.03, invalid);
    // One layer whose material is no longer sold in its country marks the whole construction.
    // Layers without a material or without a parent entry have no say.
    rec.notForSale = false;
    for (const auto &section : construction.MatSections())
        for (const TMatLayer &layer : section.layers)
            if (layer.material && layer.material->ParentMaterial() &&
                !layer.material->ParentMaterial()->IsStillForSale(layer.material->CountryCode()))
                rec.notForSale = true;
}

// Reads the figures of one variation from its stored properties. FillRow must have set mat, varId
// and country before, as the lookups depend on them.
void FillCatalogueRow(TMatDBRec &rec)
{
    rec.reference = rec.mat->company();
    // Checked at run time because FillRow sends every entry here that is not a construction,
    // whatever its type.
    auto *btk = dynamic_cast<TBTKMaterialDB *>(rec.mat);
    const TOMatdb_variation *var = btk ? btk->GetVariation(rec.varId) : nullptr;
    // Without a variation only the reference is filled and the figures keep their defaults.
    if (!var)
        return;
    rec.thick = VariationNumber(var, rec.country, QStringLiteral("Geometry.thick"));
    rec.UValueWThBridge = VariationNumber(var, rec.country, QStringLiteral("Thermal.U_value_with"));
    rec.UValueWOThBridge = VariationNumber(var, rec.country, QStringLiteral("Thermal.U_value_without"));
    rec.cm1 = VariationNumber(var, rec.country, QStringLiteral("Thermal.CM1"));
    rec.cm2 = VariationNumber(var, rec.country, QStringLiteral("Thermal.CM2"));
    QString code = VariationValue(var, rec.country, QStringLiteral("LCIA.KBOB_eq")).toString();
    // The id may be stored with or without braces, so they are removed before the comparison.
    code.remove(u'{').remove(u'}');
    rec.LCIAOk = code.compare(LCIACompleteId, Qt::CaseInsensitive) == 0;
}

// Keeps the order of first appearance. The test is case-sensitive, so "Abc" and "ABC" are both
// listed.
void AddOnce(QStringList &list, const QString &text)
{
    if (!text.isEmpty() && !list.contains(text))
        list << text;
}

// The collator is built once per thread and then reused, as setting one up for each comparison of
// a sort would be wasteful. A QCollator must not be shared between threads without locking, hence
// thread_local.
const QCollator &Collator()
{
    static thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Gives -1, 0 or 1, for example -1 for 0.2 against 0.3. A NaN compares as equal to everything.
template <class T> int Cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool TMatDBRec::IsConstruction() const
{
    return mat && mat->getMaterialType() == int(TMDBMaterialType::mdbmatTypeConstruction);
}

bool TMatDBRec::IsCatalogue() const
{
    return mat && mat->getMaterialType() == int(TMDBMaterialType::mdbmatTypeBTK);
}

// Fills rec from scratch. The shared fields come first because IsConstruction reads mat, and the
// name and the catalogue figures depend on the country.
void FillRow(TMatDBRec &rec, TBasicMaterialDB *entry, int varId, const QString &country, int listId,
             const TPirdCalcOptions &options, const TMaterialList *list, const QString &lang)
{
    // Clears what an earlier use of the same record left, notComputed included.
    rec = TMatDBRec();
    rec.mat = entry;
    rec.listId = listId;
    rec.varId = varId;
    rec.locked = entry->readonly;
    // The row keeps two characters of the country code at most, and the name is looked up with
    // this shortened form.
    rec.country = country.left(2);
    rec.kinds = entry->information() ? entry->information()->kindUsages() : AllKinds();
    rec.name = entry->GetDisplayName(rec.country, lang);
    if (rec.IsConstruction())
        FillConstructionRow(rec, options, list);
    else
        FillCatalogueRow(rec);
}

// Makes one row per construction, and for catalogue entries one per country and variation with a U
// value: two countries and three variations give up to six rows. The country and reference lists
// for the filter are gathered on the way, so they hold only what some row shows.
TConstructionRows BuildConstructionRows(const TMaterialList &list, TMatDBFormMode mode,
                                        const QString &preselId, const TPirdCalcOptions &options,
                                        const QString &lang)
{
    TConstructionRows result;
    QString id = preselId;
    QString selCountry;
    // Undoes what ConfirmedId puts together: "abc.CH" is split into the id "abc" and the country
    // "CH". Both strings are changed in place.
    SplitMaterialIdSuffix(id, selCountry);
    for (int i = 0; i < list.MaterialsDBCount(); ++i) {
        const TMaterialsDB *db = list.MaterialsDBFromIndex(i);
        if (!db)
            continue;
        for (int j = 0; j < db->Count(); ++j) {
            TBasicMaterialDB *entry = db->GetMaterials(j);
            if (!entry)
                continue;
            const int type = entry->getMaterialType();
            if (type == int(TMDBMaterialType::mdbmatTypeBTK)) {
                // A search for constructions alone leaves the catalogue entries out.
                if (mode == TMatDBFormMode::fmSearchConstructionMode)
                    continue;
                auto *btk = static_cast<TBTKMaterialDB *>(entry);
                for (int c = 0; c < entry->GetCountryCount(); ++c) {
                    const QString country = entry->GetCountry(c);
                    for (int v = 0; v < btk->VariationCount(); ++v) {
                        const TOMatdb_variation *var = btk->GetVariation(v);
                        const QVariant u =
                            VariationValue(var, country, QStringLiteral("Thermal.U_value_with"));
                        // A variation without a U value for this country, or with 0, is not
                        // offered there.
                        if (u.isNull() || u.toDouble() == 0)
                            continue;
                        TMatDBRec rec;
                        FillRow(rec, entry, v, country, i, options, &list, lang);
                        AddOnce(result.Countries, rec.country);
                        AddOnce(result.References, rec.reference);
                        if (!id.isEmpty() && country.compare(selCountry, Qt::CaseInsensitive) == 0 &&
                            var->id.compare(id, Qt::CaseInsensitive) == 0) {
                            if (!result.SelMatDB)
                                result.SelMatDB = entry;
                            // The index the row is about to get, so it must be read before the
                            // push_back below.
                            result.Preselected = int(result.Rows.size());
                        }
                        result.Rows.push_back(std::move(rec));
                    }
                }
            } else if (type == int(TMDBMaterialType::mdbmatTypeConstruction)) {
                // A construction belongs to no country: its row has an empty one, which the
                // country filter lets through.
                TMatDBRec rec;
                FillRow(rec, entry, 0, QString(), i, options, &list, lang);
                AddOnce(result.References, rec.reference);
                // Only the id counts here; a country suffix in the preselection is ignored for
                // constructions.
                if (!id.isEmpty() && entry->id.compare(id, Qt::CaseInsensitive) == 0) {
                    if (!result.SelMatDB)
                        result.SelMatDB = entry;
                    result.Preselected = int(result.Rows.size());
                }
                result.Rows.push_back(std::move(rec));
            }
        }
    }
    // Sorted at the end, without regard to case. The rows themselves stay in database order, which
    // keeps Preselected valid.
    std::sort(result.Countries.begin(), result.Countries.end(),
              [](const QString &a, const QString &b) { return Collator().compare(a, b) < 0; });
    std::sort(result.References.begin(), result.References.end(),
              [](const QString &a, const QString &b) { return Collator().compare(a, b) < 0; });
    return result;
}

QString ConfirmedId(const TMatDBRec &rec, bool &metalCladding)
{
    // Reset first, so that each early return leaves it false; only a catalogue variation can set
    // it.
    metalCladding = false;
    if (!rec.mat)
        return QString();
    if (!rec.IsCatalogue())
        return rec.mat->id;
    auto *btk = static_cast<TBTKMaterialDB *>(rec.mat);
    const TOMatdb_variation *var = btk->GetVariation(rec.varId);
    if (!var)
        return QString();
    metalCladding = VariationValue(var, rec.country, QStringLiteral("Thermal.MetalCaldding")).toBool();
    // The variation's id with the country as suffix, such as "abc.CH", the form
    // BuildConstructionRows takes as preselection.
    return rec.country.isEmpty() ? var->id : var->id + QLatin1Char('.') + rec.country;
}

// ---- the filter --------------------------------------------------------------------------

TConstructionFilter ConstructionFilterOf(const TConstructionFilterState &state, const TBasicMaterialDB *keep,
                                         bool testTypes)
{
    TConstructionFilter f;
    f.Keep = keep;
    // Index 0 stands for all countries. An index past the end gives an empty string, which filters
    // nothing either.
    if (state.CountryIndex >= 1)
        f.Country = state.Countries.value(state.CountryIndex);
    f.Min = state.ThickMin;
    f.Max = state.ThickMax;
    int checked = 0;
    for (const TCheckEntry &e : state.References)
        if (e.Checked) {
            ++checked;
            f.References << e.Text;
        }
    // Every reference checked filters nothing: rows without a reference,
    // which the list never offers, stay listed.
    if (checked == state.References.size())
        f.References.clear();
    // RowPassesFilter upper-cases the row's name as well, so the search ignores case. A name of
    // blanks only becomes empty and filters nothing.
    f.Name = TrimBlanks(state.Name).toUpper();
    // With neither type ticked the test is off and both are listed, rather than nothing;
    // TypesCaption follows the same rule.
    f.TestTypes = testTypes && (state.TypeConstructions || state.TypeCatalogues);
    f.AdmitConstructions = state.TypeConstructions;
    f.AdmitCatalogues = state.TypeCatalogues;
    switch (state.KindIndex) {
    case 1:
        f.Kinds.roof = true;
        break;
    case 2:
        f.Kinds.wall = true;
        break;
    case 3:
        f.Kinds.floor = true;
        break;
    case 4:
        f.Kinds.door = true;
        break;
    default:
        f.Kinds = AllKinds();
        break;
    }
    // With all kinds admitted the test is skipped altogether, so an entry that has none of the
    // four kinds set stays listed.
    f.TestKinds = !(f.Kinds == AllKinds());
    return f;
}

// A row has to pass every test that is switched on; an empty string or list, or a limit of 0,
// switches its test off.
bool RowPassesFilter(const TMatDBRec &rec, const TConstructionFilter &filter)
{
    // The entry to keep passes whatever the filter says, with all of its rows.
    if (rec.mat && rec.mat == filter.Keep)
        return true;
    // A row without a country fits every country.
    if (!filter.Country.isEmpty() && !rec.country.isEmpty() &&
        filter.Country.compare(rec.country, Qt::CaseInsensitive) != 0)
        return false;
    if (!filter.References.isEmpty() && !filter.References.contains(rec.reference))
        return false;
    // Both limits are inclusive: a row of 200 passes with 100 to 200 and also with 200 to 300. A
    // limit of 0 leaves that end open.
    if (filter.Min > 0 && filter.Min > rec.thick)
        return false;
    if (filter.Max > 0 && filter.Max < rec.thick)
        return false;
    if (!filter.Name.isEmpty() && !rec.name.toUpper().contains(filter.Name))
        return false;
    if (filter.TestTypes) {
        // A row that is neither construction nor catalogue is rejected as soon as the types are
        // tested.
        if (rec.IsConstruction() ? !filter.AdmitConstructions
                                 : (rec.IsCatalogue() ? !filter.AdmitCatalogues : true))
            return false;
    }
    if (filter.TestKinds) {
        const TMaterialsDBKindUsages &k = rec.kinds;
        const TMaterialsDBKindUsages &f = filter.Kinds;
        // One kind in common is enough: an entry for walls and roofs passes a filter on roofs.
        if (!((k.wall && f.wall) || (k.roof && f.roof) || (k.floor && f.floor) || (k.door && f.door)))
            return false;
    }
    return true;
}

// names holds the caption for constructions first and the one for catalogues second.
QString TypesCaption(const TConstructionFilterState &state, const QStringList &names)
{
    const bool none = !state.TypeConstructions && !state.TypeCatalogues;
    QStringList shown;
    if (state.TypeConstructions || none)
        shown << names.value(0);
    if (state.TypeCatalogues || none)
        shown << names.value(1);
    return shown.join(QStringLiteral(", "));
}

// Writes only what differs from the defaults FilterFromText falls back to, apart from the types.
QString FilterToText(const TConstructionFilterState &state)
{
    TFilterStateWriter w;
    if (!state.Name.isEmpty())
        w.Add(QStringLiteral("Na"), state.Name);
    if (state.ThickMin > 0)
        w.Add(QStringLiteral("Tmi"), FloatToStrInv(state.ThickMin));
    if (state.ThickMax > 0)
        w.Add(QStringLiteral("Tma"), FloatToStrInv(state.ThickMax));
    // Constructions count 1 and catalogues 2, so both give 3. It is written even when 0, because a
    // missing value is read back as 3.
    w.Add(QStringLiteral("Ty"),
          QString::number((state.TypeConstructions ? 1 : 0) + (state.TypeCatalogues ? 2 : 0)));
    if (state.KindIndex > 0)
        w.Add(QStringLiteral("Ki"), QString::number(state.KindIndex));
    const QString refs = CheckedItemsText(state.References);
    if (!refs.isEmpty())
        w.Add(QStringLiteral("ref"), refs);
    // The country is stored by its text and not its index, since the list depends on the rows of
    // the day.
    if (state.CountryIndex > 0 && state.CountryIndex < state.Countries.size())
        w.Add(QStringLiteral("cy"), state.Countries.at(state.CountryIndex));
    return w.Text();
}

// Replaces the whole state except the entries of the two lists. Countries and References must be
// filled beforehand, because the stored texts are looked up in them.
void FilterFromText(const QString &text, TConstructionFilterState &state)
{
    const TFilterStateReader r(text);
    state.Name = r.Value(QStringLiteral("Na"));
    state.ThickMin = StrToFloatDefInv(r.Value(QStringLiteral("Tmi")), 0);
    state.ThickMax = StrToFloatDefInv(r.Value(QStringLiteral("Tma")), 0);
    bool ok = false;
    int ty = r.Value(QStringLiteral("Ty")).trimmed().toInt(&ok);
    // A missing, unreadable or out-of-range value ticks both types. A stored 2 sets only the
    // second bit, so catalogues alone are ticked.
    if (!ok || ty < 0 || ty > 3)
        ty = 3;
    state.TypeConstructions = (ty & 1) != 0;
    state.TypeCatalogues = (ty & 2) != 0;
    int ki = r.Value(QStringLiteral("Ki")).trimmed().toInt(&ok);
    if (!ok || ki < 0 || ki >= 5)
        ki = 0;
    state.KindIndex = ki;
    const QStringList refs = CheckedItemsFromText(r.Value(QStringLiteral("ref")));
    // Without stored references all are checked, which filters nothing. Stored ones that the list
    // no longer offers are dropped.
    for (TCheckEntry &e : state.References)
        e.Checked = refs.isEmpty() || refs.contains(e.Text);
    const QString cy = r.Value(QStringLiteral("cy"));
    const int idx = cy.isEmpty() ? -1 : int(state.Countries.indexOf(cy));
    // A country that is not in the list falls back to index 0, all countries.
    state.CountryIndex = idx > 0 ? idx : 0;
}

const QList<TConsThicknessPreset> &ConsThicknessPresets()
{
    // Built once, at the first call, so the reference handed out stays valid for the run of the
    // program.
    static const QList<TConsThicknessPreset> presets = {
        {0, 0, 0}, {1, 0, 100}, {2, 100, 200}, {3, 200, 300}, {4, 300, 0}};
    return presets;
}

// ---- texts ---------------------------------------------------------------------------------

QString ConsPattern(const QString &pattern, double value)
{
    // The separators follow the default locale. Only the first character of each is used, with a
    // point and a comma standing in when the locale gives none.
    const QLocale locale;
    const QString group = locale.groupSeparator();
    const QString dec = locale.decimalPoint();
    return FormatFloatPattern(pattern, value, dec.isEmpty() ? QLatin1Char('.') : dec.front(),
                              group.isEmpty() ? QLatin1Char(',') : group.front());
}

QString ConstructionCellText(const TMatDBRec &rec, int column)
{
    switch (column) {
    case ccName:
        return rec.name;
    case ccThick:
        // A thickness of 0 leaves the cell empty instead of showing a figure.
        return rec.thick > 0 ? ConsPattern(QStringLiteral("#,##0"), rec.thick) : QString();
    case ccUValue:
        // The reason takes the place of the number, since the stored 0 would read as a real U
        // value.
        if (rec.notComputed)
            return PhysicsNotComputedText(*rec.notComputed);
        return ConsPattern(QStringLiteral("#,##0.000"), rec.UValueWThBridge);
    case ccCM1:
    case ccCM2:
        // The U column of the row says why.
        if (rec.notComputed)
            return QStringLiteral("---");
        return ConsPattern(QStringLiteral("#,##0.0"), column == ccCM1 ? rec.cm1 : rec.cm2);
    case ccCountry:
        return rec.country;
    case ccReference:
        return CompanyCaption(rec.reference);
    default:
        return QString();
    }
}

// Returns a negative, zero or positive number for ascending order. Text columns use the shared
// collator, and a column without a case of its own sorts by name.
int CompareConstructionRows(const TMatDBRec &a, const TMatDBRec &b, int column)
{
    switch (column) {
    case ccThick:
        return Cmp(a.thick, b.thick);
    // The three computed columns share the test on notComputed. Two rows that both lack figures
    // hold 0 and compare as equal.
    case ccUValue:
    case ccCM1:
    case ccCM2:
        // Those without physics after every figure.
        if (a.notComputed.has_value() != b.notComputed.has_value())
            return a.notComputed ? 1 : -1;
        return column == ccUValue ? Cmp(a.UValueWThBridge, b.UValueWThBridge)
               : column == ccCM1  ? Cmp(a.cm1, b.cm1)
                                  : Cmp(a.cm2, b.cm2);
    case ccCountry:
        return Collator().compare(a.country, b.country);
    case ccReference:
        return Collator().compare(a.reference, b.reference);
    case ccLCA:
        // Rows without the mark come first in ascending order, and within each group the name
        // decides.
        if (a.LCIAOk != b.LCIAOk)
            return a.LCIAOk ? 1 : -1;
        return Collator().compare(a.name, b.name);
    default:
        return Collator().compare(a.name, b.name);
    }
}
