/*
 * Narrows and orders the list of materials. MaterialFilterOf turns the raw control state into a
 * TMaterialFilter: millimetres become metres, the search text upper case, and choices that are not
 * set stay empty. MaterialPassesFilter then tests one material at a time against it, and
 * CompareMaterials orders two of them by a column. MaterialFilterStateText writes the same control
 * state as text for storage. The control state holds neither Keep nor LCAImpacts, so the caller
 * sets these on the filter before using it.
 */
#include "ui/materials/MaterialFilter.h"

#include "common/StrUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "meImpacts/LCAFormat.h"

#include <QCollator>
#include <QLocale>

namespace
{

// Splits the checked entries into the "no value" flag and the list of codes. With nothing checked
// both stay empty and the filter is inactive.
TFireFilter FireFilterOf(const QList<TFireCheckEntry> &entries)
{
    TFireFilter f;
    for (const TFireCheckEntry &e : entries) {
        if (!e.Checked)
            continue;
        if (e.Undefined)
            f.Undefined = true;
        else
            f.Codes << e.Code;
    }
    return f;
}

bool PassesFire(const TFireFilter &f, const QString &value)
{
    if (!f.Active())
        return true;
    // A material without a value passes only when the "no value" entry is checked, even if codes
    // are checked as well.
    if (value.isEmpty())
        return f.Undefined;
    // Whole codes are compared, so a checked "RF2" does not let "RF2cr" through.
    return f.Codes.contains(value, Qt::CaseInsensitive);
}

// A missing layer, a missing safety record for the material's country and an empty property all
// give an empty string, which PassesFire treats as "no value".
QString FireValue(const TMaterial &mat, const QString &property)
{
    const TOMatdb_layer *layer = mat.ParentMatLayer();
    const TOMatdb_security *security = layer ? layer->GetSecurityInfo(mat.CountryCode()) : nullptr;
    return security ? security->GetPropValue(property).toString() : QString();
}

bool HasUsage(const TMaterialsDBKindUsages &u, TUsageChoice choice)
{
    switch (choice) {
    case TUsageChoice::Wall:
        return u.wall;
    case TUsageChoice::Roof:
        return u.roof;
    case TUsageChoice::Floor:
        return u.floor;
    case TUsageChoice::Door:
        return u.door;
    case TUsageChoice::All:
        break;
    }
    return true;
}

// An exact comparison with zero: the smallest non-zero impact at one position is enough to count
// as data.
bool AllZero(const TLCAImpacts &imp)
{
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        if (imp[p] != 0)
            return false;
    return true;
}

QString ThicknessText(const QString &pattern, double metres)
{
    const QLocale locale;
    const QString group = locale.groupSeparator();
    const QString dec = locale.decimalPoint();
    // The pattern works on millimetres, so 0.18 m is formatted as 180. The locale may give an
    // empty separator, and front() on an empty string is not allowed, hence the fallbacks to "."
    // and ",".
    return FormatFloatPattern(pattern, metres * 1000, dec.isEmpty() ? QLatin1Char('.') : dec.front(),
                              group.isEmpty() ? QLatin1Char(',') : group.front());
}

// Shared by the visible caption and the sort key, which differ only in the number pattern. A
// thickness of 0 adds nothing to the name.
QString CaptionWith(const TMaterial &mat, const QString &pattern)
{
    QString caption = mat.TranslatedName();
    if (mat.FixedThickness() > 0)
        caption +=
            QStringLiteral(" (") + ThicknessText(pattern, mat.FixedThickness()) + QStringLiteral(" mm)");
    return caption;
}

int Sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

const QCollator &Collator()
{
    // Built on first use and kept for each thread, because a sort calls the comparison many times
    // and setting up a collator is costly.
    static thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The tie-breaker for columns where many materials share a value. It compares the visible
// captions, not the padded sort keys.
int CompareCaptions(const TMaterial &a, const TMaterial &b)
{
    return Collator().compare(MaterialCaptionWithThickness(a), MaterialCaptionWithThickness(b));
}

// The hatch ordinals in the order the stored styles use (solid, clear,
// horizontal, vertical, forward and backward diagonal, cross, diagonal
// cross), so the display column sorts the same everywhere.
int HatchOrdinal(Qt::BrushStyle style)
{
    switch (style) {
    case Qt::SolidPattern:
        return 0;
    case Qt::HorPattern:
        return 2;
    case Qt::VerPattern:
        return 3;
    case Qt::FDiagPattern:
        return 4;
    case Qt::BDiagPattern:
        return 5;
    case Qt::CrossPattern:
        return 6;
    case Qt::DiagCrossPattern:
        return 7;
    default:
        return 1;
    }
}

// The group colour as the stored colour value (blue byte first).
int GroupColorValue(TMaterialsDBGroupKind group)
{
    // QRgb holds red in the high colour byte; the result holds blue there. Pure red gives 255 and
    // pure blue 16711680, so blue weighs most when the display column is sorted.
    const QRgb c = MaterialGroupColors[std::size_t(group)];
    return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
}

} // namespace

const TFireListDef &FireListDef(TFireList list)
{
    // The rows stand in the order of TFireList (Res, React, Smoke, Comb), because the enum value
    // is used as the index below.
    static const std::array<TFireListDef, 4> defs = {{
        {QStringLiteral("cklFireRes"),
         QStringLiteral("fireResis"),
         QStringLiteral("FireResis"),
         {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B"), QStringLiteral("C"),
          QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")}},
        {QStringLiteral("cklFireReact"),
         QStringLiteral("fireReact"),
         QStringLiteral("FireReact"),
         {QStringLiteral("RF1"), QStringLiteral("RF2"), QStringLiteral("RF2cr"), QStringLiteral("RF3"),
          QStringLiteral("RF3cr"), QStringLiteral("RF4cr")}},
        {QStringLiteral("cklFireSmoke"),
         QStringLiteral("fireSmoke"),
         QStringLiteral("FireSmoke"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("cklFireComb"),
         QStringLiteral("fireComb"),
         QStringLiteral("FireComb"),
         {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("5_200C"),
          QStringLiteral("6q"), QStringLiteral("6")}},
    }};
    return defs[std::size_t(list)];
}

QList<TFireCheckEntry> &TMaterialFilterState::Fire(TFireList list)
{
    switch (list) {
    case TFireList::Res:
        return FireRes;
    case TFireList::React:
        return FireReact;
    case TFireList::Smoke:
        return FireSmoke;
    // Leaves the switch for the final return, so that the function returns a list on every path.
    case TFireList::Comb:
        break;
    }
    return FireComb;
}

const QList<TFireCheckEntry> &TMaterialFilterState::Fire(TFireList list) const
{
    // Reuses the switch of the other overload. The cast changes nothing in the object, and the
    // result goes out as a const reference.
    return const_cast<TMaterialFilterState *>(this)->Fire(list);
}

TMaterialFilter MaterialFilterOf(const TMaterialFilterState &state)
{
    TMaterialFilter f;
    for (const TCheckEntry &e : state.References)
        if (e.Checked)
            f.References << e.Text;
    f.FireRes = FireFilterOf(state.FireRes);
    f.FireComb = FireFilterOf(state.FireComb);
    f.FireSmoke = FireFilterOf(state.FireSmoke);
    f.FireReact = FireFilterOf(state.FireReact);
    // Limits go from millimetres to metres, so 180 becomes 0.18; 0 stays 0 and still means no
    // limit.
    f.MinThickness = state.ThickMinMM / 1000;
    f.MaxThickness = state.ThickMaxMM / 1000;
    // Ordinals outside the enum, -1 among them, leave Group empty, which means no group filter.
    if (state.GroupKind >= 0 && state.GroupKind < MaterialsDBGroupKindCount)
        f.Group = TMaterialsDBGroupKind(state.GroupKind);
    f.Country = state.Country;
    // Index 0 ("Tous") leaves Usage empty; 1 to 4 map straight onto Wall to Door.
    if (state.UsageIndex > 0 && state.UsageIndex <= int(TUsageChoice::Door))
        f.Usage = TUsageChoice(state.UsageIndex);
    // The test of a material converts its texts to upper case as well, which makes the search
    // ignore case. Text of blanks only becomes empty and filters nothing.
    f.Text = TrimBlanks(state.SearchText).toUpper();
    f.MuAbove = state.MuAbove;
    f.LambdaBelow = state.LambdaBelow;
    f.ShowNotForSale = state.ShowNotForSale;
    f.LCAOnly = state.LCAOnly;
    return f;
}

// A material that lacks a country, a fixed thickness or usages passes the test for that property,
// while a missing fire value has to be allowed by the "no value" entry.
bool MaterialPassesFilter(const TMaterial &mat, const TMaterialFilter &f)
{
    // 1. the caller's material
    if (&mat == f.Keep)
        return true;
    // 2. references
    if (!f.References.isEmpty() && !f.References.contains(mat.displayReference()))
        return false;
    // 3. fire resistance, combustibility, smoke, reaction
    if (!PassesFire(f.FireRes, f.FireRes.Active() ? FireValue(mat, QStringLiteral("FireResis")) : QString()))
        return false;
    // The value is looked up only for an active list; for an inactive one PassesFire returns
    // before it looks at the value.
    if (!PassesFire(f.FireComb, f.FireComb.Active() ? FireValue(mat, QStringLiteral("FireComb")) : QString()))
        return false;
    if (!PassesFire(f.FireSmoke,
                    f.FireSmoke.Active() ? FireValue(mat, QStringLiteral("FireSmoke")) : QString()))
        return false;
    if (!PassesFire(f.FireReact,
                    f.FireReact.Active() ? FireValue(mat, QStringLiteral("FireReact")) : QString()))
        return false;
    // 4. thickness: a material without fixed thickness fits any layer
    const double thick = mat.FixedThickness();
    if (thick != 0) {
        // Both limits are inclusive: with 0.1 as minimum, a material of exactly 0.1 m passes.
        if (f.MinThickness > 0 && thick < f.MinThickness)
            return false;
        if (f.MaxThickness > 0 && thick > f.MaxThickness)
            return false;
    }
    // 5. group
    if (f.Group && mat.GroupKind() != *f.Group)
        return false;
    // 6. country
    if (!f.Country.isEmpty() && !mat.CountryCode().isEmpty() &&
        mat.CountryCode().compare(f.Country, Qt::CaseInsensitive) != 0)
        return false;
    // 7. text: name, else entry id, else layer id
    if (!f.Text.isEmpty()) {
        // The ids are tried only when the name does not match, and the parents are checked for
        // null before their ids are read.
        bool found = mat.TranslatedName().toUpper().contains(f.Text);
        if (!found && mat.ParentMaterial())
            found = mat.ParentMaterial()->id.toUpper().contains(f.Text);
        if (!found && mat.ParentMatLayer())
            found = mat.ParentMatLayer()->id.toUpper().contains(f.Text);
        if (!found)
            return false;
    }
    // 8. mu, 9. conductivity
    if (f.MuAbove > 0 && !(mat.Mu_Mean() > f.MuAbove))
        return false;
    // The limit itself fails here, as it does for mu: with LambdaBelow 0.04 a conductivity of 0.04
    // is dropped and 0.036 stays.
    if (f.LambdaBelow > 0 && !(mat.Conductivity() < f.LambdaBelow))
        return false;
    // 10. usage: a material without usages fits any
    if (f.Usage && *f.Usage != TUsageChoice::All) {
        const TMaterialsDBKindUsages &u = mat.kindUsages();
        const bool none = !u.wall && !u.roof && !u.floor && !u.door;
        if (!none && !HasUsage(u, *f.Usage))
            return false;
    }
    // 11. still for sale in the material's country
    if (!f.ShowNotForSale && mat.ParentMaterial() && !mat.ParentMaterial()->IsStillForSale(mat.CountryCode()))
        return false;
    // 12. LCA data that is not all zero
    if (f.LCAOnly) {
        // The order matters: an empty code is refused before any lookup, and a filter without the
        // LCAImpacts callback lets no material past this point instead of calling an empty
        // function.
        const QString code = mat.LCACode();
        if (code.isEmpty() || !f.LCAImpacts || AllZero(f.LCAImpacts(code)))
            return false;
    }
    return true;
}

// Conditions at their default are left out, whereas the two flags "nfs" and "lca" are written
// every time.
QString MaterialFilterStateText(const TMaterialFilterState &s)
{
    TFilterStateWriter w;
    if (!s.SearchText.isEmpty())
        w.Add(QStringLiteral("Na"), s.SearchText);
    // Numbers are written in invariant form, so the stored text does not depend on the user's
    // decimal separator.
    if (s.ThickMinMM > 0)
        w.Add(QStringLiteral("Tmi"), FloatToStrInv(s.ThickMinMM));
    if (s.ThickMaxMM > 0)
        w.Add(QStringLiteral("Tma"), FloatToStrInv(s.ThickMaxMM));
    if (s.LambdaBelow > 0)
        w.Add(QStringLiteral("la"), FloatToStrInv(s.LambdaBelow));
    if (s.MuAbove > 0)
        w.Add(QStringLiteral("mu"), FloatToStrInv(s.MuAbove));
    if (s.UsageIndex > 0)
        w.Add(QStringLiteral("Ki"), QString::number(s.UsageIndex));
    auto addChecks = [&w](const QString &key, const QList<TCheckEntry> &entries) {
        const QString value = CheckedItemsText(entries);
        if (!value.isEmpty())
            w.Add(key, value);
    };
    // Brings fire entries into the form CheckedItemsText takes. Only Text and Checked go along;
    // Code and Undefined do not.
    auto fireEntries = [](const QList<TFireCheckEntry> &fire) {
        QList<TCheckEntry> entries;
        for (const TFireCheckEntry &e : fire)
            entries << TCheckEntry{e.Text, e.Checked};
        return entries;
    };
    addChecks(QStringLiteral("ref"), s.References);
    addChecks(QStringLiteral("fireComb"), fireEntries(s.FireComb));
    addChecks(QStringLiteral("fireSmoke"), fireEntries(s.FireSmoke));
    addChecks(QStringLiteral("fireRes"), fireEntries(s.FireRes));
    // Tested with >= 0, unlike the limits above, because ordinal 0 is a real group and -1 means
    // none.
    if (s.GroupKind >= 0)
        w.Add(QStringLiteral("grp"), QString::number(s.GroupKind));
    if (!s.Country.isEmpty())
        w.Add(QStringLiteral("cy"), s.Country);
    w.Add(QStringLiteral("nfs"), s.ShowNotForSale ? QStringLiteral("1") : QStringLiteral("0"));
    w.Add(QStringLiteral("lca"), s.LCAOnly ? QStringLiteral("1") : QStringLiteral("0"));
    return w.Text();
}

const std::array<TThicknessPreset, 7> &ThicknessPresets()
{
    // A 0 means the side is open: the last entry starts at 400 mm and has no maximum, the first
    // sets no limit at all. Neighbours share their border, and since the filter's limits are
    // inclusive, a 100 mm material appears under both 20 to 100 and 100 to 150.
    static const std::array<TThicknessPreset, 7> presets = {{
        {0, 0, 0},
        {1, 0, 20},
        {2, 20, 100},
        {3, 100, 150},
        {4, 150, 250},
        {5, 250, 400},
        {6, 400, 0},
    }};
    return presets;
}

QString FloatToStrLocale(double value)
{
    QLocale locale;
    // Without this option 1234.5 would carry a thousands separator in many locales.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString MaterialCaptionWithThickness(const TMaterial &mat)
{
    return CaptionWith(mat, QStringLiteral("#,##0.00"));
}

QString MaterialSortKey(const TMaterial &mat)
{
    // Leading zeros give the numbers equal width: 80 mm becomes "000,080.00" and 120 mm
    // "000,120.00", so a text comparison puts 80 first. Without them "120.00" would sort before
    // "80.00".
    return CaptionWith(mat, QStringLiteral("000,000.00"));
}

int CompareMaterials(const TMaterial *a, const TMaterial *b, int column)
{
    if (!a || !b)
        return 0;
    switch (column) {
    case mcName:
        // Sorts by name first and, among equal names, by thickness, as the padded number follows
        // the name in the key.
        return Collator().compare(MaterialSortKey(*a), MaterialSortKey(*b));
    case mcThickness:
        return CompareNumbers(a->FixedThickness(), b->FixedThickness());
    case mcConductivity:
        return CompareNumbers(a->Conductivity(), b->Conductivity());
    case mcMuMean:
        return Sign(a->Mu_Mean() - b->Mu_Mean());
    case mcDate:
        // Only the sign of the difference is used, so the size of the gap between two dates has no
        // effect.
        return Sign(double(a->yeardate() - b->yeardate()));
    case mcReference:
        return a->displayReference().compare(b->displayReference(), Qt::CaseInsensitive);
    case mcCountry:
        return a->CountryCode().compare(b->CountryCode(), Qt::CaseInsensitive);
    case mcLCA: {
        // The lower value comes first, so with a yes/no answer materials without valid LCA data
        // precede the others; equal ones go by caption.
        const int r = int(a->IsLCAOk()) - int(b->IsLCAOk());
        return r != 0 ? r : CompareCaptions(*a, *b);
    }
    case mcDisplay: {
        // Three stages: the group's colour, then its hatch, then the caption. The hatch separates
        // groups drawn in the same colour.
        int r = CompareNumbers(GroupColorValue(a->GroupKind()), GroupColorValue(b->GroupKind()));
        if (r == 0)
            r = HatchOrdinal(MaterialGroupBrushStyles[std::size_t(a->GroupKind())]) -
                HatchOrdinal(MaterialGroupBrushStyles[std::size_t(b->GroupKind())]);
        return r != 0 ? r : CompareCaptions(*a, *b);
    }
    // The columns from mcKBOBID on have no comparison here, so their rows count as equal.
    default:
        return 0;
    }
}
