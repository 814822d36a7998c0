/*
 * Fills three memory tables from a calculated building: its listed elements, the material layers
 * of these elements, and the same layers summed per material GUID. A refill first notes which rows
 * are unticked, then empties the table, looks up the field indices and writes row by row, so that
 * the ticks survive by record id. Impacts are divided by the context's divisor before they are
 * stored, and the texts shown beside them are made from the divided figures. One text cache serves
 * a whole refill. Each refill ends with its callback, which still runs under the updating flag.
 */
#include "results/ComparisonTables.h"

#include "common/AppTexts.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAResults.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{

const QString Checked = QStringLiteral("checked");
const QString PirdId = QStringLiteral("pird_id");

// The fields a fill writes, looked up once per table layout.
struct TElementFields {
    int pird_id, name, lcaName, notComputed, factor, nb, color, type, checked, valU, udyn, capatherm,
        typeName, udyn_str, capatherm_str, physicsNotComputed;
    // Slot 0 belongs to indicator position 1, so position p is found at slot p - 1.
    int num_imp[4], imp[4], manuf[4], trans[4], rempl[4], elim[4];
};

struct TMaterialFields {
    int pird_id, name, mass, checked, color, uqid, element, sectionID;
    int num_imp[4], imp[4];
};

// Every index of the struct has to be set here. One left out would stay 0 from the f{} below,
// which is a valid index, and its values would land in the table's first field instead of being
// skipped.
TElementFields ElementFieldsOf(const TMemTable &t)
{
    TElementFields f{};
    f.pird_id = t.FieldIndex(PirdId);
    f.name = t.FieldIndex(QStringLiteral("name"));
    f.lcaName = t.FieldIndex(QStringLiteral("lcaName"));
    f.notComputed = t.FieldIndex(QStringLiteral("notComputed"));
    f.factor = t.FieldIndex(QStringLiteral("factor"));
    f.nb = t.FieldIndex(QStringLiteral("nb"));
    f.color = t.FieldIndex(QStringLiteral("color"));
    f.type = t.FieldIndex(QStringLiteral("type"));
    f.checked = t.FieldIndex(Checked);
    f.valU = t.FieldIndex(QStringLiteral("valU"));
    f.udyn = t.FieldIndex(QStringLiteral("udyn"));
    f.capatherm = t.FieldIndex(QStringLiteral("capatherm"));
    f.typeName = t.FieldIndex(QStringLiteral("typeName"));
    f.udyn_str = t.FieldIndex(QStringLiteral("udyn_str"));
    f.capatherm_str = t.FieldIndex(QStringLiteral("capatherm_str"));
    f.physicsNotComputed = t.FieldIndex(QStringLiteral("physicsNotComputed"));
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        f.num_imp[i] = t.FieldIndex(QStringLiteral("num_imp") + n);
        f.imp[i] = t.FieldIndex(QStringLiteral("imp") + n);
        f.manuf[i] = t.FieldIndex(QStringLiteral("manuf") + n);
        f.trans[i] = t.FieldIndex(QStringLiteral("trans") + n);
        f.rempl[i] = t.FieldIndex(QStringLiteral("rempl") + n);
        f.elim[i] = t.FieldIndex(QStringLiteral("elim") + n);
    }
    return f;
}

// The two materials tables are looked up separately, since an index is only good for the table it
// came from. As with the elements, an index not set here would point to the first field.
TMaterialFields MaterialFieldsOf(const TMemTable &t)
{
    TMaterialFields f{};
    f.pird_id = t.FieldIndex(PirdId);
    f.name = t.FieldIndex(QStringLiteral("name"));
    f.mass = t.FieldIndex(QStringLiteral("mass"));
    f.checked = t.FieldIndex(Checked);
    f.color = t.FieldIndex(QStringLiteral("color"));
    f.uqid = t.FieldIndex(QStringLiteral("uqid"));
    f.element = t.FieldIndex(QStringLiteral("element"));
    f.sectionID = t.FieldIndex(QStringLiteral("sectionID"));
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        f.num_imp[i] = t.FieldIndex(QStringLiteral("num_imp") + n);
        f.imp[i] = t.FieldIndex(QStringLiteral("imp") + n);
    }
    return f;
}

// A negative index stands for a field that the table lacks. It gives null, which lets Set skip the
// write and FloatOf return 0, so the same code can fill a table with fewer columns.
TMemField *F(TMemTable &t, int index)
{
    return index >= 0 ? t.Field(index) : nullptr;
}

void Set(TMemTable &t, int index, const QVariant &value)
{
    if (TMemField *f = F(t, index))
        f->SetValue(value);
}

// A null or absent field counts as 0, so that a sum can start on a row with nothing in it yet.
double FloatOf(TMemTable &t, int index)
{
    const TMemField *f = F(t, index);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

void SetImpacts(TMemTable &t, const int (&fields)[4], const TLCAImpacts &impacts)
{
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        Set(t, fields[p - 1], impacts[p]);
}

// Both arrays are indexed by int(element.input.typ), so their order has to follow TLCAElementType.
// They also have to grow together, as ElementTypeCount is taken from the identifiers alone.
const char *const ElementTypeIdents[] = {"Wall",     "Roof",     "Floor",    "ItemWindow",
                                         "ItemDoor", "Wall_Int", "Floor_int"};
const char *const ElementTypeFrench[] = {"Mur",   "Toiture",       "Plancher",          "Fenêtre",
                                         "Porte", "Mur intérieur", "Plancher intérieur"};
constexpr int ElementTypeCount = int(std::size(ElementTypeIdents));
// The index of "ItemWindow" above, by which FillElementRow tells windows from the rest; moving
// that entry means changing this number.
constexpr int WindowType = 3;

QString ElementTypeName(int type)
{
    if (type < 0 || type >= ElementTypeCount)
        return {};
    return AppTexts().Translate(QString::fromLatin1(ElementTypeIdents[type]),
                                QString::fromUtf8(ElementTypeFrench[type]));
}

// Rounds to three decimals, then drops trailing zeros and a separator left bare: with a point as
// separator, 0.25 goes from "0.250" to "0.25" and 2 from "2.000" to "2". A small negative such as
// -0.0001 rounds to minus zero; the last line turns a "-0" into "0".
QString ThreeDecimalsIn(const QLocale &locale, double v)
{
    QString text = locale.toString(std::round(v * 1000.0) / 1000.0, 'f', 3);
    const QString sep = locale.decimalPoint();
    // Zeros are cut only behind a separator; in a text without one, 100 would shrink to 1.
    if (text.contains(sep)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(sep))
            text.chop(sep.size());
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The texts of the values over one refill: the rows of a building repeat
// the same values often (an element type used many times, a material in
// many elements), and neither the locale, the digits nor the language
// change meanwhile, so each indicator's format and each type's name are
// read once. Keyed by the value's bits, so each text is the one the value
// itself gives.
class TImpactTexts
{
  public:
    // A type outside the table shares one empty text. The optional tells a name not yet read from
    // one that was read and is empty, so each type is translated at most once per object.
    const QString &TypeName(int type)
    {
        if (type < 0 || type >= ElementTypeCount)
            return FNoType;
        std::optional<QString> &name = FTypeNames[std::size_t(type)];
        if (!name)
            name = ElementTypeName(type);
        return *name;
    }
    const QLocale &Locale() const { return FLocale; }

    // The reference points into the hash, and a later call may insert and move its entries, so the
    // caller has to use or copy it before asking for another text.
    const QString &Text(TIndPos p, double value)
    {
        // Comparing bits instead of doubles keeps 0.0 and -0.0 apart and finds a NaN again, which
        // as a double does not equal itself.
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const std::size_t i = std::size_t(p - IndPosFirst);
        QHash<quint64, QString> &texts = FTexts[i];
        auto it = texts.find(bits);
        if (it == texts.end()) {
            // Built at the first value of its position with the locale taken at construction. An
            // object kept beyond one refill would go on using that locale after a change.
            if (!FFormats[i])
                FFormats[i].emplace(p, false, FLocale);
            it = texts.insert(bits, FFormats[i]->Text(value));
        }
        return *it;
    }

  private:
    QLocale FLocale;
    QString FNoType;
    std::array<std::optional<QString>, ElementTypeCount> FTypeNames;
    std::array<QHash<quint64, QString>, IndPosCount> FTexts;
    std::array<std::optional<TIndicatorValueFormat>, IndPosCount> FFormats;
};

void SetImpactTexts(TMemTable &t, const int (&fields)[4], const TLCAImpacts &impacts, TImpactTexts &texts)
{
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        // Skipped before the text is asked for, so a table without the column costs no formatting.
        if (fields[p - 1] < 0)
            continue;
        Set(t, fields[p - 1], texts.Text(p, impacts[p]));
    }
}

QString GuidText(const TGUID &guid)
{
    // The braced upper-case form, written without the two texts of
    // toString().toUpper(): one per layer on every refill.
    return LCAGuidKeyText(guid);
}

// The fills with the fields looked up once per refill.
void FillElementRow(TMemTable &t, const TElementFields &f, const TLCAElement &element, int index,
                    bool checked, const TComparisonTables::TContext &context, TPirdElem *model,
                    TImpactTexts &texts)
{
    // Divisors below 1 count as 1, so a divisor of 0 is harmless and a small one does not enlarge
    // the figures: a total of 500 stays 500 with 0 or 0.5 and becomes 5 with 100.
    const double D = std::max(context.divisor, 1.0);
    Set(t, f.pird_id, element.id);
    Set(t, f.name, element.input.name);
    Set(t, f.lcaName, LCAListedName(element.input, [](const QString &ident, const QString &french) {
            return AppTexts().Translate(ident, french);
        }));
    // Windows are often smaller than 2 m²: the area keeps two decimals.
    Set(t, f.factor, RoundToDigits(2, element.input.area));
    Set(t, f.nb, element.input.nb);
    // In a refill, index is the element's place in building.elements and not its row, so the
    // colours do not shift when elements before it are left out.
    Set(t, f.color, context.color ? context.color(index) : 0);
    Set(t, f.type, int(element.input.typ));
    const TLCAImpacts total = DivideImpacts(element.output.impTotal, D);
    SetImpacts(t, f.num_imp, total);
    // The numeric impacts are written for such an element too, so a reader of num_imp has to look
    // at this flag and not at the number.
    Set(t, f.notComputed, element.input.noImpactData);
    if (element.input.noImpactData) {
        // Not computed: no figure to show, its name says why.
        for (const int field : f.imp)
            Set(t, field, QStringLiteral("-"));
    } else {
        SetImpactTexts(t, f.imp, total, texts);
    }
    SetImpacts(t, f.manuf, DivideImpacts(element.output.impManufacturing, D));
    SetImpacts(t, f.trans, DivideImpacts(element.output.impTransport, D));
    SetImpacts(t, f.rempl, DivideImpacts(element.output.impReplacement, D));
    SetImpacts(t, f.elim, DivideImpacts(element.output.impElimination, D));
    Set(t, f.checked, checked);
    double u = 0, udyn = 0, capatherm = 0;
    // No thermal values for an element that the building physics does not
    // compute, as the tree shows it.
    const std::optional<TPirdNotComputed> why =
        model ? model->NotComputedFor(TPirdCalc::pcPhysics) : std::nullopt;
    // A null model gives no reason against computing, but both casts below then fail as well: the
    // thermal values stay 0 and the dynamic texts become dashes.
    const bool physics = !why;
    Set(t, f.physicsNotComputed, why ? PhysicsNotComputedText(*why) : QString());
    // The empty branch keeps all three values at 0 when the physics is not computed. A window sets
    // the U value alone.
    if (!physics) {
    } else if (auto *item = dynamic_cast<TPirdItem *>(model)) {
        item->CalcThermalValues(u, udyn, capatherm);
    } else if (auto *window = dynamic_cast<TPirdWindow *>(model)) {
        u = window->uValueCalc();
    }
    Set(t, f.valU, u);
    Set(t, f.udyn, udyn);
    Set(t, f.capatherm, capatherm);
    const int type = int(element.input.typ);
    Set(t, f.typeName, texts.TypeName(type));
    const bool none = type == WindowType || !physics;
    // The dynamic values of a construction whose U value computes stay
    // none where a layer they take has no conductivity (below a heating).
    const bool noDynamic = none || (type != WindowType && !(udyn > 0));
    // Both texts hang on udyn: when it is 0, capatherm shows a dash too, even if its numeric field
    // holds a value. The test !(udyn > 0) also catches a NaN.
    Set(t, f.udyn_str, noDynamic ? QStringLiteral("-") : ThreeDecimalsIn(texts.Locale(), udyn));
    Set(t, f.capatherm_str, noDynamic ? QStringLiteral("-") : ThreeDecimalsIn(texts.Locale(), capatherm));
}

// What a materials row holds once its layers are summed; the other fields
// come from the last of them.
struct TMaterialRowValues {
    // Borrowed from the building, which has to stay alive and unchanged until the row is written.
    const TLCAMaterial *material = nullptr;
    int row = 0;
    int sectionIndex = 0;
    QString elementName; // cut to the field's 20 characters
    bool checked = true;
    double mass = 0;
    TLCAImpacts impacts;
};

// The mass and the impacts one layer adds to a row.
void AddLayer(TMaterialRowValues &v, const TLCAMaterial &material, double D)
{
    // The mass is rounded per layer, before adding: two layers of 1.004 give 1.00 + 1.00 = 2.00,
    // not 2.01. A sum thus agrees with the rounded masses of its layers. The impacts are added
    // unrounded.
    v.mass += RoundToDigits(2, material.info.massStart);
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        v.impacts[p] += material.output.impTotal[p] / D;
}

// Writes the values as they stand: the impacts in v are already divided. Appending and posting the
// record is left to the caller.
void WriteMaterialRow(TMemTable &t, const TMaterialFields &f, const TMaterialRowValues &v,
                      const TComparisonTables::TContext &context, const QString &guid, TImpactTexts &texts)
{
    Set(t, f.pird_id, v.material->id);
    Set(t, f.name, v.material->input.name);
    Set(t, f.mass, v.mass);
    Set(t, f.checked, v.checked);
    SetImpacts(t, f.num_imp, v.impacts);
    SetImpactTexts(t, f.imp, v.impacts, texts);
    Set(t, f.color, context.color ? context.color(v.row) : 0);
    Set(t, f.uqid, guid);
    Set(t, f.element, v.elementName);
    // Sections count from 0 in the code and from 1 in the table.
    Set(t, f.sectionID, v.sectionIndex + 1);
}

// Adds one layer to the current row: mass and impacts are read back, increased and written again,
// while id, name, colour, tick, element and section are replaced by this layer's. Calling it twice
// for the same layer counts that layer twice.
void FillMaterialRow(TMemTable &t, const TMaterialFields &f, const TLCAMaterial &material, int row,
                     bool checked, int sectionIndex, const QString &elementName,
                     const TComparisonTables::TContext &context, const QString &guid)
{
    TMaterialRowValues v;
    v.material = &material;
    v.row = row;
    v.sectionIndex = sectionIndex;
    v.elementName = elementName.left(20);
    v.checked = checked;
    // Added to what the row holds.
    v.mass = FloatOf(t, f.mass);
    // What the row holds was divided when it was written, so only the new layer is divided, and
    // all calls for one row need the same divisor.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        v.impacts[p] = FloatOf(t, f.num_imp[p - 1]);
    AddLayer(v, material, std::max(context.divisor, 1.0));
    TImpactTexts texts;
    WriteMaterialRow(t, f, v, context, guid, texts);
}

} // namespace

// Takes the default locale at each call, whereas a refill keeps the one its TImpactTexts was built
// with.
QString ThreeDecimalsText(double value)
{
    return ThreeDecimalsIn(QLocale(), value);
}

// The fields are defined before the tables are opened. Both materials tables get the same
// definition, so that WriteMaterialRow can serve either.
TComparisonTables::TComparisonTables()
{
    kbmElements.setObjectName(QStringLiteral("kbmElements"));
    kbmMaterials.setObjectName(QStringLiteral("kbmMaterials"));
    kbmMaterialsG.setObjectName(QStringLiteral("kbmMaterialsG"));
    DefineElementsTable(kbmElements);
    DefineMaterialsTable(kbmMaterials);
    DefineMaterialsTable(kbmMaterialsG);
    kbmElements.Open();
    kbmMaterials.Open();
    kbmMaterialsG.Open();
}

void TComparisonTables::DefineElementsTable(TMemTable &t)
{
    using FT = TFieldType;
    t.AddField(PirdId, FT::ftWideString, 100);
    t.AddField(QStringLiteral("name"), FT::ftWideString, 255);
    // The name as the LCA lists show it: with the mark of an element that
    // is not computed.
    t.AddField(QStringLiteral("lcaName"), FT::ftWideString, 255);
    // Such an element has no figure to chart.
    t.AddField(QStringLiteral("notComputed"), FT::ftBoolean);
    t.AddField(QStringLiteral("factor"), FT::ftFloat);
    t.AddField(QStringLiteral("nb"), FT::ftInteger);
    t.AddField(QStringLiteral("color"), FT::ftInteger);
    t.AddField(QStringLiteral("type"), FT::ftInteger);
    for (const char *prefix : {"num_imp", "imp", "manuf", "trans", "rempl", "elim"})
        for (int i = 1; i <= 4; ++i) {
            const QString name = QLatin1String(prefix) + QString::number(i);
            // Only the imp fields hold formatted text; the numbers behind them are in num_imp. The
            // whole prefix is compared, so "num_imp" is not taken for "imp".
            if (qstrcmp(prefix, "imp") == 0)
                t.AddField(name, FT::ftWideString, 20);
            else
                t.AddField(name, FT::ftFloat);
        }
    t.AddField(Checked, FT::ftBoolean);
    t.AddField(QStringLiteral("valU"), FT::ftFloat);
    t.AddField(QStringLiteral("udyn"), FT::ftFloat);
    t.AddField(QStringLiteral("capatherm"), FT::ftFloat);
    // Not filled here: the element's place and names, and the values per
    // m² and year of the summary grids.
    t.AddField(QStringLiteral("position"), FT::ftInteger);
    for (const char *n : {"name_fr", "name_eng", "name_it", "name_de"})
        t.AddField(QLatin1String(n), FT::ftWideString, 255);
    t.AddField(QStringLiteral("ID"), FT::ftWideString, 100);
    t.AddField(QStringLiteral("Category"), FT::ftWideString, 100);
    t.AddField(QStringLiteral("group"), FT::ftWideString, 255);
    t.AddField(QStringLiteral("pointer"), FT::ftLargeint);
    for (const char *n : {"nre_by_m2an", "gwp_by_m2an"})
        t.AddField(QLatin1String(n), FT::ftWideString, 40);
    // The texts the grids show beside the numbers.
    for (const char *n : {"udyn_str", "capatherm_str"})
        t.AddField(QLatin1String(n), FT::ftWideString, 40);
    t.AddField(QStringLiteral("typeName"), FT::ftWideString, 100);
    // Why the building physics gives the element no thermal value; empty
    // when it does.
    t.AddField(QStringLiteral("physicsNotComputed"), FT::ftWideString, 1000);
}

void TComparisonTables::DefineMaterialsTable(TMemTable &t)
{
    using FT = TFieldType;
    t.AddField(PirdId, FT::ftWideString, 100);
    t.AddField(QStringLiteral("name"), FT::ftWideString, 255);
    t.AddField(QStringLiteral("mass"), FT::ftFloat);
    t.AddField(Checked, FT::ftBoolean);
    for (int i = 1; i <= 4; ++i)
        t.AddField(QStringLiteral("num_imp") + QString::number(i), FT::ftFloat);
    for (int i = 1; i <= 4; ++i)
        t.AddField(QStringLiteral("imp") + QString::number(i), FT::ftWideString, 20);
    t.AddField(QStringLiteral("color"), FT::ftInteger);
    t.AddField(QStringLiteral("uqid"), FT::ftWideString, 255);
    // The left(20) cuts of the element name follow this size; change them together.
    t.AddField(QStringLiteral("element"), FT::ftWideString, 20);
    t.AddField(QStringLiteral("sectionID"), FT::ftInteger);
}

// Interior walls and floors are listed only with isLCA on and quickCalc off; quickCalc also drops
// the elements whose parentZoneCateg is 0. Both refills apply this test, so under the same context
// the materials are those of the listed elements.
bool TComparisonTables::IsListedElement(const TLCAElement &element, bool isLCA, bool quickCalc)
{
    const bool internal =
        element.input.typ == TLCAElementType::LCAIntWall || element.input.typ == TLCAElementType::LCAIntFloor;
    if (!isLCA && internal)
        return false;
    if (quickCalc && (internal || element.input.parentZoneCateg == 0))
        return false;
    return true;
}

// Reads the ticks from the rows themselves, so it has to run before EmptyTable. A row without a
// Checked value counts as ticked, and a table lacking either field gives an empty set, which means
// that every row comes back ticked.
QSet<QString> TComparisonTables::UncheckedOf(TMemTable &table)
{
    QSet<QString> unchecked;
    const int id = table.FieldIndex(PirdId);
    const int checked = table.FieldIndex(Checked);
    if (id < 0 || checked < 0)
        return unchecked;
    // Most rows are ticked: only the others are keyed, the last row of an
    // id deciding.
    for (int r = 0; r < table.TotalRecordCount(); ++r) {
        const TMemRecordRef row = table.PhysicalRecord(r);
        const QVariant c = row.Value(checked);
        if (!c.isValid() || c.toBool()) {
            // A ticked row takes back an earlier unticked one of the same id. While the set is
            // empty there is nothing to take back, and the id's text is not even made.
            if (!unchecked.isEmpty())
                unchecked.remove(row.Value(id).toString());
        } else {
            unchecked.insert(row.Value(id).toString());
        }
    }
    return unchecked;
}

// Writes into the current row and leaves appending and posting to the caller; without a project it
// does nothing. Fields and texts are looked up anew on each call, which is why the refill calls
// FillElementRow directly.
void TComparisonTables::FillElementsTable(TMemTable &t, const TLCAElement &element, int index, bool checked,
                                          const TContext &context, TPirdElem *model)
{
    if (context.project) {
        TImpactTexts texts;
        FillElementRow(t, ElementFieldsOf(t), element, index, checked, context, model, texts);
    }
}

// Accumulates into the current row, as FillMaterialRow does, so a row meant for a single layer has
// to start without mass and impacts.
void TComparisonTables::FillMaterialsTable(TMemTable &t, const TLCAMaterial &material, int row, bool checked,
                                           int sectionIndex, const QString &elementName,
                                           const TContext &context)
{
    FillMaterialRow(t, MaterialFieldsOf(t), material, row, checked, sectionIndex, elementName, context,
                    GuidText(material.input.guid));
}

void TComparisonTables::RefreshElementsTable(const TLCABuilding &building, const TContext &context)
{
    // Cleared only after the callback has returned, so code that the callback sets off still runs
    // with the flag on.
    FUpdating = true;
    TMemTable &t = kbmElements;
    if (!t.Active())
        t.Open();
    t.DisableControls();
    const QSet<QString> unchecked = UncheckedOf(t);
    t.EmptyTable();
    // Without a project the table stays empty, but the callback still runs.
    if (context.project) {
        // Elements are matched to the project's objects by id against GUId; one without a match
        // gets a null model. The pointers are borrowed from the project for this call only.
        QHash<QString, TPirdElem *> models;
        for (TPirdElem *e : context.project->ElementsList())
            models.insert(e->GUId(), e);
        const TElementFields f = ElementFieldsOf(t);
        TImpactTexts texts;
        for (int i = 0; i < building.elements.size(); ++i) {
            const TLCAElement &el = building.elements.at(i);
            if (!IsListedElement(el, context.isLCA, context.quickCalc))
                continue;
            t.Append();
            FillElementRow(t, f, el, i, !unchecked.contains(el.id), context, models.value(el.id), texts);
            t.Post();
        }
    }
    t.First();
    t.EnableControls();
    if (OnElementsRefilled)
        OnElementsRefilled();
    FUpdating = false;
}

// With rebuild off, both tables still go back to their first row and the callback still runs.
void TComparisonTables::RefreshMaterialsTables(const TLCABuilding &building, bool rebuild,
                                               const TContext &context)
{
    FUpdating = true;
    TMemTable &mats = kbmMaterials;
    TMemTable &grouped = kbmMaterialsG;
    for (TMemTable *t : {&mats, &grouped}) {
        if (!t->Active())
            t->Open();
        t->DisableControls();
    }
    // Without a new calculation the rows stay as they are, checks included.
    if (rebuild) {
        // Both sets are read before the tables are emptied. They are kept apart because a material
        // can be ticked in one table and unticked in the other.
        const QSet<QString> unchecked = UncheckedOf(mats);
        const QSet<QString> groupedUnchecked = UncheckedOf(grouped);
        mats.EmptyTable();
        grouped.EmptyTable();
        const TMaterialFields matFields = MaterialFieldsOf(mats);
        const TMaterialFields groupedFields = MaterialFieldsOf(grouped);
        const double D = std::max(context.divisor, 1.0);
        TImpactTexts texts;
        // A table without the key column gets a row per layer.
        const bool byGuid = grouped.FieldIndex(QStringLiteral("uqid")) >= 0;
        // The grouped rows are summed here, one per material GUID in the
        // order of their first layer, and written once at the end.
        QList<QString> groupOrder;
        // The hash has no order of its own, hence the list of keys beside it.
        QHash<QString, TMaterialRowValues> groups;
        // Counts the listed layers over the whole building. It is the layer's colour index, and
        // its group key when the uqid column is absent.
        int s = 0;
        for (const TLCAElement &el : building.elements) {
            if (!IsListedElement(el, context.isLCA, context.quickCalc))
                continue;
            const QString elementName = el.input.name.left(20);
            for (int sec = 0; sec < el.sections.size(); ++sec) {
                for (const TLCAMaterial &m : el.sections.at(sec).materials) {
                    const QString guid = GuidText(m.input.guid);
                    TMaterialRowValues layer;
                    layer.material = &m;
                    layer.row = s;
                    layer.sectionIndex = sec;
                    layer.elementName = elementName;
                    layer.checked = !unchecked.contains(m.id);
                    AddLayer(layer, m, D);
                    mats.Append();
                    WriteMaterialRow(mats, matFields, layer, context, guid, texts);
                    mats.Post();
                    const QString key = byGuid ? guid : QString::number(s);
                    auto g = groups.find(key);
                    if (g == groups.end()) {
                        g = groups.insert(key, TMaterialRowValues());
                        groupOrder.append(key);
                    }
                    // Each layer overwrites these, so a grouped row ends with the data of its last
                    // layer, while its place comes from the first. Layers 0 and 2 of one GUID with
                    // masses 100.123 and 50.456 give one row with mass 100.12 + 50.46 = 150.58 and
                    // colour index 2.
                    g->material = &m;
                    g->row = s;
                    g->sectionIndex = sec;
                    g->elementName = elementName;
                    // The row stores the id of its last layer, so the tick has to be looked up
                    // with that id as well. With layers a, b and c the row holds c; once unticked,
                    // the next refill finds a and b ticked, then c unticked, and c decides.
                    g->checked = !groupedUnchecked.contains(m.id);
                    // The layer's figures are already rounded and divided, so they are added as
                    // they are; another AddLayer would only repeat that work.
                    g->mass += layer.mass;
                    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                        g->impacts[p] += layer.impacts[p];
                    ++s;
                }
            }
        }
        for (const QString &key : groupOrder) {
            const TMaterialRowValues &g = groups[key];
            grouped.Append();
            // The key may be a layer number, so the GUID's text is taken from the material again.
            WriteMaterialRow(grouped, groupedFields, g, context, GuidText(g.material->input.guid), texts);
            grouped.Post();
        }
    }
    for (TMemTable *t : {&mats, &grouped}) {
        t->First();
        t->EnableControls();
    }
    if (OnMaterialsRefilled)
        OnMaterialsRefilled();
    FUpdating = false;
}
