/*
 * Keeps a table of concrete recipes in step with its file and turns the current row into an
 * inventory of entries identified by GUID. Rows come in through LoadRecipes, which sets up the
 * fields if the table is closed, and GiveRecipesOwnIds settles id clashes between two tables.
 * BuildConcreteInventory reads the current row; the per-kg and pie functions expect that inventory
 * with density and impacts already calculated, which is left to the caller. ReportVariables and
 * FirstRefusedField work straight from the table. Field names tie these steps together, so a
 * renamed field must change in each list that holds it.
 */
#include "ui/materials/ConcreteRecipe.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <cmath>
#include <qnamespace.h>

namespace Concrete
{

namespace
{

// flyash is a float as well but is not listed here: RecipeFieldDefs adds it by hand after
// cementType.
const char *const kFloatFields[] = {"gravelRound", "gravelCrushed", "sand", "cement", "water",
                                    "reduce",      "otheradd",      "recC", "recM"};
// InputFields walks this list too, so its order is both the field order in the table and the order
// in which distances are checked.
const char *const kLorryFields[] = {"lorry_sand",          "lorry_cement",   "lorry_gravelRound",
                                    "lorry_gravelCrushed", "lorry_RecC",     "lorry_RecM",
                                    "lorry_reduce",        "lorry_OtherAdd", "lorry_flyAsh"};
const char *const kTrainFields[] = {"train_sand",          "train_cement",   "train_gravelRound",
                                    "train_gravelCrushed", "train_RecC",     "train_RecM",
                                    "train_Reduce",        "train_OtherAdd", "train_FlyAsh"};

// InventoryPosition compares against these same four GUIDs. A base added to BaseGuidOfUse must be
// added there too, or its entry would be taken for the cement.
const QString kBaseBuilding = QStringLiteral("{D12E74A0-9DDD-4E06-B091-4F52B94869D5}");
const QString kBaseCivil = QStringLiteral("{31E126A4-D09C-4763-9D02-594F02884D51}");
const QString kBasePiles = QStringLiteral("{AD47AA7F-BA98-4FBC-9D78-880B61B3A139}");
const QString kBaseLean = QStringLiteral("{C0979536-1165-45EC-938D-ECA463F67A5C}");

TMemFieldDef Def(const QString &name, TFieldType type, int size = 0)
{
    TMemFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    return d;
}

// Reads a figure of the table's current row. A missing field and a null one both give 0, so
// callers cannot tell an unset quantity from a zero one.
double FloatOf(const TMemTable &t, const QString &field)
{
    const TMemField *f = t.FindField(field);
    if (f == nullptr || f->IsNull())
        return 0;
    return f->AsFloat();
}

QString TextOf(const TMemTable &t, const QString &field)
{
    const TMemField *f = t.FindField(field);
    return f == nullptr ? QString() : f->AsString();
}

TLCAEntry Entry(const QString &guid, const QString &name, double quantity, bool forDensity)
{
    TLCAEntry e;
    e.id = guid;
    e.isKBOB = false;
    e.name = name;
    e.quantity = quantity;
    e.forDensity = forDensity;
    return e;
}

// The quantity of a transport is a distance in km, so it is flagged as not counting for density.
// It hangs below its component's entry as subdata.
TLCAEntry Transport(const QString &guid, const QString &name, double km)
{
    TLCAEntry e = Entry(guid, name, km, false);
    e.kind = TLCAObjectType::LCATransport;
    return e;
}

QString InvariantRounded(double value, int digits)
{
    return FloatToStrInv(RoundDigits(value, digits));
}

} // namespace

// An empty or unknown use falls back to the building base, so the inventory gets a base entry
// whatever the recipe says. The comparison is case-sensitive.
QString BaseGuidOfUse(const QString &use)
{
    if (use == QLatin1String("piles"))
        return kBasePiles;
    if (use == QLatin1String("civil"))
        return kBaseCivil;
    if (use == QLatin1String("lean"))
        return kBaseLean;
    return kBaseBuilding;
}

QList<TMemFieldDef> RecipeFieldDefs()
{
    QList<TMemFieldDef> d;
    d << Def(QStringLiteral("id"), TFieldType::ftString, 20)
      << Def(QStringLiteral("readonly"), TFieldType::ftBoolean);
    // The order here is fr, de, it, en, while NameFieldOfLang numbers the languages fr 0, de 1, en
    // 2, it 3. The place of a name field is therefore not a language index.
    for (const char *n : {"name_fr", "name_de", "name_it", "name_en"})
        d << Def(QString::fromLatin1(n), TFieldType::ftString, 255);
    d << Def(QStringLiteral("use"), TFieldType::ftString, 20)
      << Def(QStringLiteral("npk"), TFieldType::ftString, 20);
    for (const char *n : kFloatFields)
        d << Def(QString::fromLatin1(n), TFieldType::ftFloat);
    d << Def(QStringLiteral("cementType"), TFieldType::ftString, 20)
      << Def(QStringLiteral("flyash"), TFieldType::ftFloat);
    for (const char *n : kLorryFields)
        d << Def(QString::fromLatin1(n), TFieldType::ftFloat);
    for (const char *n : kTrainFields)
        d << Def(QString::fromLatin1(n), TFieldType::ftFloat);
    d << Def(QStringLiteral("steelunit"), TFieldType::ftInteger)
      << Def(QStringLiteral("steelKgM3"), TFieldType::ftFloat)
      << Def(QStringLiteral("steelPercentVol"), TFieldType::ftFloat);
    return d;
}

// Loading and saving share this one format, so the Boolean texts SaveRecipes writes are the ones
// LoadRecipes expects.
TMemTableCsvFormat RecipeFileFormat()
{
    TMemTableCsvFormat f = TMemTableCsvFormat::ReferenceFormat();
    f.TrueText = QStringLiteral("1");
    f.FalseText = QStringLiteral("0");
    // SaveRecipes replaces the whole file, so a filter set on the table must not shrink what is
    // written.
    f.SaveFiltered = true;
    return f;
}

void SetupRecipeTable(TMemTable &table)
{
    table.Close();
    table.SetFieldDefs(RecipeFieldDefs());
    table.Open();
}

bool LoadRecipes(TMemTable &table, const QString &fileName)
{
    if (!table.Active())
        SetupRecipeTable(table);
    // Emptied before the file is looked for, so that a missing file cannot leave the rows of an
    // earlier load behind.
    table.EmptyTable();
    if (!QFileInfo::exists(fileName))
        return false;
    if (!table.LoadFromFile(fileName, RecipeFileFormat())) {
        // Drops whatever a failed load may have put in, so false goes with an empty table.
        table.EmptyTable();
        return false;
    }
    table.First();
    return true;
}

void SaveRecipes(const TMemTable &table, const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    QString error;
    // The write is attempted only once the folder exists. The two-argument arg() replaces %1 and
    // %2 in one pass, so a percent sign in the file name is not taken for a place marker.
    if (!QDir().mkpath(folder) ||
        !WriteFileAtomically(fileName, table.SaveToBytes(RecipeFileFormat()), &error))
        throw EAppError(AppTexts()
                            .Translate(QStringLiteral("msgConcreteSaveFailed"),
                                       QStringLiteral("Impossible d'enregistrer vos bétons dans %1: %2"))
                            .arg(fileName, error));
}

QString GenericRecipesFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("LCA/concrete/concreteDefault.dat"));
}

QString UserRecipesFile(const QString &userOptionsFolder)
{
    return QDir(userOptionsFolder).filePath(QStringLiteral("customdata/concrete.dat"));
}

QString NameFieldOfLang(int lang)
{
    switch (lang) {
    case 1:
        return QStringLiteral("name_de");
    case 2:
        return QStringLiteral("name_en");
    case 3:
        return QStringLiteral("name_it");
    default:
        return QStringLiteral("name_fr");
    }
}

namespace
{

// A closed table counts as holding no ids. An empty id enters the set like any other, and
// GiveRecipesOwnIds tests for it separately.
QSet<QString> RecipeIds(const TMemTable &table)
{
    QSet<QString> ids;
    if (table.Active())
        for (int r = 0; r < table.RecordCount(); ++r)
            ids.insert(table.RecordAt(r).AsString(QStringLiteral("id")));
    return ids;
}

// Counts up from 1 and takes the first gap: with user_1 and user_3 held, the answer is user_2. The
// loop ends because held is finite.
QString FreeRecipeId(const QSet<QString> &held)
{
    for (int n = 1;; ++n) {
        const QString id = QStringLiteral("user_") + QString::number(n);
        if (!held.contains(id))
            return id;
    }
}

} // namespace

QString NewRecipeId(const QList<const TMemTable *> &tables)
{
    QSet<QString> held;
    for (const TMemTable *t : tables)
        held.unite(RecipeIds(*t));
    return FreeRecipeId(held);
}

// Two sets do the work. held has the settled ids: those of taken and of the own rows already
// passed. all also has the ids of own rows still to come, so a fresh id cannot take one that a
// later row may keep. Example: taken holds user_1, own holds user_1 and user_2; the first own row
// becomes user_3 and user_2 stays.
bool GiveRecipesOwnIds(TMemTable &own, const TMemTable &taken)
{
    if (!own.Active())
        return false;
    const QString field = QStringLiteral("id");
    QSet<QString> held = RecipeIds(taken);
    QSet<QString> all = held;
    all.unite(RecipeIds(own));
    const int current = own.RecNo();
    bool changed = false;
    for (int r = 0; r < own.RecordCount(); ++r) {
        const QString id = own.RecordAt(r).AsString(field);
        // The first own row with a free id keeps it; a repeat further down finds it in held and
        // gets a new one.
        if (!id.isEmpty() && !held.contains(id)) {
            held.insert(id);
            continue;
        }
        const QString fresh = FreeRecipeId(all);
        all.insert(fresh);
        held.insert(fresh);
        // RecordAt counts from 0 and SetRecNo from 1, hence the + 1. Edit and Post act on the
        // current row, so the move must come first.
        own.SetRecNo(r + 1);
        own.Edit();
        own.FieldByName(field)->SetAsString(fresh);
        own.Post();
        changed = true;
    }
    // The loop may have moved the current row, so it is put back. Rows count from 1, so a number
    // not above 0 names no row to return to.
    if (current > 0)
        own.SetRecNo(current);
    return changed;
}

// Adds the ten components, the base, the two corrections and then the steel, in that order.
// Components and steel count for density; the base, the corrections and the transports do not. The
// recipe is the table's current row, so the caller must have moved to it.
TLCAInventory BuildConcreteInventory(const TMemTable &recipes, TMemTable *uvek, int lang)
{
    TLCAInventory inv;
    inv.Init();
    // Without a row every figure is 0: only the base entry and the two
    // (empty) corrections remain.
    const bool hasRow = recipes.Active() && !recipes.IsEmpty();
    const auto value = [&](const QString &field) { return hasRow ? FloatOf(recipes, field) : 0.0; };
    inv.name = hasRow ? TextOf(recipes, NameFieldOfLang(lang)) : QString();

    QString cementGuid;
    const QString cementType = hasRow ? TextOf(recipes, QStringLiteral("cementType")) : QString();
    // Without an open uvek table or a cement type the GUID stays empty, yet the cement entry is
    // still added with its name and quantity.
    if (uvek != nullptr && uvek->Active() && !cementType.isEmpty())
        cementGuid = uvek->Lookup(QStringLiteral("cementID"), cementType, QStringLiteral("guid")).toString();

    if (hasRow) {
        for (const TComponent &c : kComponents) {
            const QString name = QString::fromLatin1(c.field);
            const QString guid = name == QLatin1String("cement") ? cementGuid : QString::fromLatin1(c.guid);
            TLCAEntry e = Entry(guid, name, value(name), true);
            if (c.hasTransport) {
                const double lorry = value(QStringLiteral("lorry_") + name);
                // A distance of 0 means this leg is not used, so no transport entry is made for
                // it.
                if (lorry > 0)
                    e.subdata.append(
                        Transport(kTransportLorry, name + QStringLiteral(" - transport by lorry"), lorry));
                const double train = value(QStringLiteral("train_") + name);
                if (train > 0)
                    e.subdata.append(
                        Transport(kTransportTrain, name + QStringLiteral(" - transport by train"), train));
            }
            inv.AddEntry(e);
        }
    }
    // Both gravels share one correction: 700 kg round and 300 kg crushed give -0.9 * 1000 = -900.
    const double gravel = value(QStringLiteral("gravelRound")) + value(QStringLiteral("gravelCrushed"));
    const double sand = value(QStringLiteral("sand"));
    const QString use = hasRow ? TextOf(recipes, QStringLiteral("use")) : QString();
    inv.AddEntry(Entry(BaseGuidOfUse(use), QStringLiteral("base"), 1, false));
    inv.AddEntry(
        Entry(kCorrectionGravel, QStringLiteral("Resource correction, gravel"), -0.9 * gravel, false));
    inv.AddEntry(Entry(kCorrectionSand, QStringLiteral("Resource correction, sand"), -0.9 * sand, false));

    // f is the share of the volume the steel takes. steelunit tells which figure counts, 0 for
    // kg/m³ and 1 for percent; the other figure is ignored, and a different unit gives no steel.
    // 78.5 kg/m³ and 1 % both give f = 0.01 and m = 78.5 kg.
    double f = 0;
    const int unit = int(std::lround(value(QStringLiteral("steelunit"))));
    const double kg = value(QStringLiteral("steelKgM3"));
    const double percent = value(QStringLiteral("steelPercentVol"));
    if (unit == 0 && kg > 0)
        f = kg / kSteelDensity;
    else if (unit == 1 && percent > 0)
        f = percent / 100;
    const double m = f * kSteelDensity;
    // The steel takes the place of concrete, so the quantities so far are scaled to the remaining
    // volume, by 0.99 at f = 0.01. The steel is added afterwards because the scaling must not
    // touch its own mass.
    if (m > 0) {
        inv.MultQuantity(1 - f);
        inv.AddEntry(Entry(kSteel, QStringLiteral("steel"), m, true));
    }
    return inv;
}

// Called with 1 kg, it yields the impact that ManufValuesForMaterial expects as its second
// argument.
TLCAEntry CalcEliminationEntry(double quantityKg)
{
    TLCAEntry e = Entry(kElimination, QStringLiteral("elim"), quantityKg, false);
    e.Calc();
    return e;
}

std::optional<TLCAImpact> PerKgForCodesEditor(const TLCAInventory &calculated)
{
    const double d = calculated.density;
    // Written as !(d > 0) so that a NaN density is refused too; d <= 0 would let it through.
    if (!(d > 0) || !std::isfinite(d))
        return std::nullopt;
    TLCAImpact r = calculated.impact.Mult(1 / d);
    // 1 kWh is 3.6 MJ, and only the two energy figures are converted. 480 kWh/m³ at 2400 kg/m³
    // become 0.2 kWh/kg, then 0.72 MJ/kg.
    r.CEDnre *= 3.6;
    r.CEDtot *= 3.6;
    return r;
}

// e is already per kg, so it is added after the division by the density and before the conversion
// to MJ. With CEDnre 480 at density 2400 and e.CEDnre 0.05, the NRE line gets (0.2 + 0.05) * 3.6 =
// 0.9.
QStringList ManufValuesForMaterial(const TLCAInventory &calculated, const TLCAImpact &e)
{
    const double d = calculated.density;
    if (!(d > 0) || !std::isfinite(d))
        return {};
    const TLCAImpact &i = calculated.impact;
    const struct {
        const char *abr;
        double value;
        int digits;
    } values[] = {
        {"NRE=", (i.CEDnre / d + e.CEDnre) * 3.6, 2},
        {"CED=", (i.CEDtot / d + e.CEDtot) * 3.6, 2},
        {"GWP=", i.GWP / d + e.GWP, 3},
        {"UBP=", i.UBP / d + e.UBP, 0},
        {"CBIO=", i.Cbio / d + e.Cbio, 3},
    };
    // The caller gets all five lines or none: one value that is not finite discards those already
    // gathered.
    QStringList lines;
    for (const auto &v : values) {
        // A material never carries an infinite or undefined value.
        if (!std::isfinite(v.value))
            return {};
        lines << QString::fromLatin1(v.abr) + InvariantRounded(v.value, v.digits);
    }
    return lines;
}

int InventoryPosition(const TLCAEntry &entry)
{
    // Names are those BuildConcreteInventory gives; Calc may replace them by
    // the reference row's name, so the GUID decides first.
    for (int i = 0; i < 10; ++i) {
        const TComponent &c = kComponents[size_t(i)];
        // The cement's GUID is empty in kComponents, so it is passed over here and its entry is
        // reached by elimination at the last return.
        if (*c.guid != 0 && entry.id.compare(QLatin1String(c.guid), Qt::CaseInsensitive) == 0)
            return i;
    }
    const QString &id = entry.id;
    for (const QString &b : {kBaseBuilding, kBaseCivil, kBasePiles, kBaseLean})
        if (id.compare(b, Qt::CaseInsensitive) == 0)
            return 10;
    if (id.compare(kCorrectionGravel, Qt::CaseInsensitive) == 0)
        return 11;
    if (id.compare(kCorrectionSand, Qt::CaseInsensitive) == 0)
        return 12;
    if (id.compare(kSteel, Qt::CaseInsensitive) == 0)
        return 13;
    return 5; // the cement: its row depends on the recipe's cement type
}

// An unknown indicator gives GWP. PieTitle falls back the same way, so title and values stay in
// agreement; change both together.
double IndicatorValue(const TLCAImpact &impact, const QString &indicator)
{
    if (indicator == QLatin1String("NRE"))
        return impact.CEDnre;
    if (indicator == QLatin1String("CED"))
        return impact.CEDtot;
    if (indicator == QLatin1String("UBP"))
        return impact.UBP;
    return impact.GWP;
}

QString PieTitle(const QString &indicator)
{
    // The pie shows energy in kWh, as the inventory holds it; the conversion to MJ belongs to the
    // per-kg functions.
    if (indicator == QLatin1String("NRE") || indicator == QLatin1String("CED"))
        return indicator + QStringLiteral(" [kWh/m³]");
    if (indicator == QLatin1String("UBP"))
        return QStringLiteral("UBP [UBP/m³]");
    return QStringLiteral("GWP [kg CO2-eq/m³]");
}

QList<TPieSlice> PieSlices(const TLCAInventory &calculated, const QString &indicator,
                           const std::function<QColor(int)> &colourOf)
{
    QList<TPieSlice> out;
    for (const TLCAEntry &e : calculated.entries) {
        const int pos = InventoryPosition(e);
        // The form !(quantity > 0) also drops a NaN quantity. The corrections are tested by
        // position too, so their exclusion does not hang on their sign.
        if (!(e.quantity > 0) || pos == 11 || pos == 12)
            continue;
        out.append(TPieSlice{e.name, IndicatorValue(e.impact, indicator), colourOf(pos), pos});
    }
    return out;
}

// The steel figure in the recipe's own unit is passed on as stored text, and the other one is
// derived from it and rounded. In percent mode 1 % gives 1 / 100 * 7850 = 78.5 kg/m³; in kg mode
// 78.5 kg/m³ gives 1 %.
QList<QPair<QString, QString>> ReportVariables(const TMemTable &t, const QString &cementText,
                                               const std::function<QString(double, int)> &round)
{
    QList<QPair<QString, QString>> v;
    const bool percentUnit = int(std::lround(FloatOf(t, QStringLiteral("steelunit")))) == 1;
    const double kg = FloatOf(t, QStringLiteral("steelKgM3"));
    const double percent = FloatOf(t, QStringLiteral("steelPercentVol"));
    v.append({QStringLiteral("cementType"), cementText});
    v.append({QStringLiteral("reinforcingSteel"), percentUnit ? round(percent / 100 * kSteelDensity, 1)
                                                              : TextOf(t, QStringLiteral("steelKgM3"))});
    v.append({QStringLiteral("reinforcingSteelPercent"), percentUnit
                                                             ? TextOf(t, QStringLiteral("steelPercentVol"))
                                                             : round(kg / kSteelDensity * 100, 2)});
    // Some report names differ from the table's fields, such as rcc for recC, so each row pairs
    // them. Water has no transport fields; its null pointers keep it out of the distance
    // variables.
    struct Names {
        const char *var;
        const char *field;
        const char *lorry;
        const char *train;
    };
    static const Names names[] = {
        {"gravelRound", "gravelRound", "lorry_gravelRound", "train_gravelRound"},
        {"gravelCrushed", "gravelCrushed", "lorry_gravelCrushed", "train_gravelCrushed"},
        {"sand", "sand", "lorry_sand", "train_sand"},
        {"rcc", "recC", "lorry_RecC", "train_RecC"},
        {"rcm", "recM", "lorry_RecM", "train_RecM"},
        {"cement", "cement", "lorry_cement", "train_cement"},
        {"flyAsh", "flyash", "lorry_flyAsh", "train_FlyAsh"},
        {"water", "water", nullptr, nullptr},
        {"reducer", "reduce", "lorry_reduce", "train_Reduce"},
        {"otherAdj", "otheradd", "lorry_OtherAdd", "train_OtherAdd"},
    };
    // Three passes keep the variables grouped: ten quantities (Q), then nine lorry distances (TL),
    // then nine train distances (TT).
    for (const Names &n : names)
        v.append({QString::fromLatin1(n.var) + QStringLiteral("Q"), TextOf(t, QString::fromLatin1(n.field))});
    for (const Names &n : names)
        if (n.lorry != nullptr)
            v.append(
                {QString::fromLatin1(n.var) + QStringLiteral("TL"), TextOf(t, QString::fromLatin1(n.lorry))});
    for (const Names &n : names)
        if (n.train != nullptr)
            v.append(
                {QString::fromLatin1(n.var) + QStringLiteral("TT"), TextOf(t, QString::fromLatin1(n.train))});
    return v;
}

std::optional<double> ReadInput(const QString &text, double maximum)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // A comma is read as a decimal sign, not as a thousands separator: "1,234" gives 1.234, and
    // "1,234.5" becomes "1.234.5" and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // NaN passes both range comparisons, so it needs the test for a finite number.
    if (!ok || !std::isfinite(v) || v < 0 || v > maximum)
        return std::nullopt;
    return v;
}

namespace
{

bool IsDistance(const QString &field)
{
    return field.startsWith(QLatin1String("lorry_"), Qt::CaseInsensitive) ||
           field.startsWith(QLatin1String("train_"), Qt::CaseInsensitive);
}

} // namespace

// A field that is neither steel nor a distance is treated as a component mass, so an unknown name
// gets kMaxQuantity.
double InputMaximum(const QString &field)
{
    if (field.compare(QLatin1String("steelKgM3"), Qt::CaseInsensitive) == 0)
        return kSteelDensity;
    if (field.compare(QLatin1String("steelPercentVol"), Qt::CaseInsensitive) == 0)
        return 100;
    return IsDistance(field) ? kMaxDistance : kMaxQuantity;
}

QString InputUnit(const QString &field)
{
    if (field.compare(QLatin1String("steelPercentVol"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("%");
    return IsDistance(field) ? QStringLiteral("km") : QStringLiteral("kg/m³");
}

// FirstRefusedField checks exactly this list, so a new numeric field escapes the check until it is
// added here. steelunit and cementType are not part of it.
QStringList InputFields()
{
    QStringList fields;
    for (const TComponent &c : kComponents)
        fields << QString::fromLatin1(c.field);
    for (const char *f : kLorryFields)
        fields << QString::fromLatin1(f);
    for (const char *f : kTrainFields)
        fields << QString::fromLatin1(f);
    fields << QStringLiteral("steelKgM3") << QStringLiteral("steelPercentVol");
    return fields;
}

// Looks at the current row alone. When several values are bad, the order of InputFields decides
// which one is named. A null field reads as 0 and passes.
QString FirstRefusedField(const TMemTable &recipes)
{
    if (!recipes.Active() || recipes.IsEmpty())
        return {};
    for (const QString &field : InputFields()) {
        const double v = FloatOf(recipes, field);
        if (!std::isfinite(v) || v < 0 || v > InputMaximum(field))
            return field;
    }
    return {};
}

} // namespace Concrete
