// The concrete recipe report (frConcrete) of the LCA report module: the
// recipe of one concrete per m³, its impacts per m³ and per kg and the
// inventory of the unit processes of 1 m³, as the concrete calculator
// computed them.

#include "results/dmReportLCA.h"

#include "results/ReportTemplate.h"

#include "common/LanguageLocale.h"
#include "common/StrUtils.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include <cmath>

namespace
{

// The page is 210 mm wide and BuildConcrete sets 15 mm margins left and right, which leaves 180.
// Full-width memos, both lines and the right edge of the inventory columns rest on this figure, so
// it has to change together with those margins.
constexpr double kWidth = 180; // A4 less the margins
// The data band and the expressions built by Field both use this name; the two must agree for the
// rows to find their values.
const QString kInventory = QStringLiteral("frxDBDataset1");

// Hands back the view it was given, so the call can wrap an Add call and further properties can
// still be set on the result.
TReportView &Right(TReportView &v)
{
    v.Alignment = Qt::AlignRight | Qt::AlignTop;
    return v;
}

// A figure: right-aligned and grouped in thousands, with its own decimals.
TReportView &Figure(TReportView &v)
{
    v.DisplayFormat = GroupedReportFormat();
    return Right(v);
}

// Field("gwp") gives [frxDBDataset1."gwp"], the expression for that column of the current
// inventory row.
QString Field(const char *field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(kInventory, QLatin1String(field));
}

// The mantissa and exponent of x in exponent form with `decimals` decimals,
// the mantissa rounded (9.999e-3 gives 1.00 and -2).
void Exponent(double x, int decimals, QString &mantissa, int &exponent)
{
    // Negative zero also compares equal to 0, so it is replaced by plain 0.0 here and no mantissa
    // of -0.00 comes out.
    const QString s = QString::number(x == 0 ? 0.0 : x, 'e', decimals);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    mantissa = s.left(e);
    exponent = s.mid(e + 1).toInt();
}

// The sign is written for positive exponents too and the digits are not padded: 3 gives E+3, 0
// gives E+0 and -2 gives E-2.
QString ExponentText(int exponent)
{
    return QStringLiteral("E") + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QString::number(std::abs(exponent));
}

// The decimal separator of the report's numbers: the interface language's.
QString LocalPoint(QString text)
{
    // QString::number writes a point whatever the locale, so the point is the character to
    // exchange.
    return text.replace(QLatin1Char('.'), ProgramNumberSeparators().Decimal);
}

} // namespace

QString TdmReportLCA::FormatInventoryValue(double x)
{
    // Infinite and undefined values leave first as words, because the logarithm and the rounding
    // below need a finite number.
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (std::isnan(x))
        return QStringLiteral("NAN");
    // A small impact keeps three significant digits, written out: a reader
    // of the table meets no power of ten.
    int decimals = 3;
    // The floor of the logarithm locates the first significant digit. For 0.001234 it is -3, so
    // decimals becomes 2 + 3 = 5 and the value reads 0.00123. Zero has no logarithm and keeps
    // three decimals, as does everything from 0.01 upwards.
    if (x != 0 && std::abs(x) < 0.01)
        decimals = 2 - int(std::floor(std::log10(std::abs(x))));
    QString s = NumberText(RoundDigits(x, decimals), 'f', decimals, ProgramNumberSeparators(), true);
    const QChar point = ProgramNumberSeparators().Decimal;
    // Zeros are cut only behind a decimal separator, and the loop halts at the separator itself:
    // 2.500 becomes 2.5, while 100.000 becomes 100 and keeps the zeros of its whole part.
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(point))
            s.chop(1);
    }
    // A negative zero can still carry its sign after the trimming; it is shown as 0.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Exponent form with two decimals, unlike the other impacts: 0.01234 is split into 1.23 and -2 and
// joined again as 1.23E-2, with the local separator in the mantissa.
QString TdmReportLCA::FormatCbioValue(double x)
{
    // The text of an infinite or undefined number has no exponent to split off, so these values
    // take the words of FormatInventoryValue.
    if (!std::isfinite(x))
        return FormatInventoryValue(x);
    QString mantissa;
    int exponent = 0;
    Exponent(x, 2, mantissa, exponent);
    return LocalPoint(mantissa) + ExponentText(exponent);
}

// Adds one row to the inventory table, which must be open already. The quantity comes as an
// argument because a transport row shows a converted amount instead of the entry's own. The
// impacts are written as the record holds them, not multiplied by the quantity, in keeping with
// the "per unit" column headings.
void TdmReportLCA::FillInventoryReportTable(const TLCAEntry &entry, double quantity)
{
    TMemTable &t = FReportInventory;
    t.Append();
    const auto put = [&t](const char *name, const QString &value) {
        t.FieldByName(QLatin1String(name))->SetAsString(value);
    };
    put("name", entry.name);
    // Stored as a number, so the quantity memo's own display format applies when printing; the
    // impacts go in as finished texts.
    t.FieldByName(QStringLiteral("quantity"))->SetAsFloat(quantity);
    put("unit", entry.kbob_unit);
    put("ubp", FormatInventoryValue(entry.kbob_data.UBP));
    put("ced", FormatInventoryValue(entry.kbob_data.CEDtot));
    put("nre", FormatInventoryValue(entry.kbob_data.CEDnre));
    put("gwp", FormatInventoryValue(entry.kbob_data.GWP));
    put("cbio", FormatCbioValue(entry.kbob_data.Cbio));
    t.Post();
}

// Fills the variables and the inventory rows that the layout from BuildConcrete refers to by name,
// then shows the report as a composite. inv holds the impacts of 1 m³, impElim those of
// eliminating 1 kg; sl may be null.
void TdmReportLCA::ShowConcreteReport(const TLCAInventory &inv, const TLCAImpact &impElim,
                                      const QList<QPair<QString, QString>> *sl)
{
    TReportVariables &vars = FConcrete->Variables;
    const auto set = [&vars](const char *name, const QString &value) {
        vars.SetText(QLatin1String(name), value);
    };
    const auto d = [](double value, int decimals) {
        return TdmTormeli::RoundedFloatToStr(value, decimals, ProgramNumberSeparators());
    };

    // 1
    if (dmTormeli) {
        TReportServices &services = dmTormeli->ReportServices();
        set("ApplicationNameVersion", services.FormatRPTApplicationTitle(-1));
        set("ApplicationOwner", services.FormatRPTApplicationOwner(-1));
    } else {
        set("ApplicationNameVersion", TdmTormeli::ApplicationName());
        set("ApplicationOwner", QString());
    }

    // 2
    if (!FReportInventory.Active())
        FReportInventory.Open();
    // Rows of a report shown earlier would otherwise stay in front of the new ones.
    FReportInventory.EmptyTable();
    // A transport sub-entry holds a distance; its unit, and the amount its
    // impacts count (the entry's tonnes over that distance), are
    // tonne-kilometres.
    for (const TLCAEntry &entry : inv.entries) {
        FillInventoryReportTable(entry, entry.quantity);
        // Each entry is followed directly by its transports. An entry of 300 kg carried over 50 km
        // gives 50 * 300 / 1000 = 15 tonne-kilometres.
        for (const TLCAEntry &sub : entry.subdata)
            FillInventoryReportTable(sub, sub.quantity * entry.quantity / 1000);
    }

    // 3
    set("concreteName", inv.name);
    set("density", d(inv.density, 2));

    // 4: numbers, rounded half away from zero; a density of 0 has no
    // figures per kg.
    const double D = inv.density;
    const TLCAImpact &I = inv.impact;
    const TLCAImpact &E = impElim;
    // The value is rounded here but stays a number, so that the memo's grouped format can still
    // act on it; set would store a text.
    const auto number = [&vars](const char *name, double value, int decimals) {
        vars.Set(QLatin1String(name), TReportValue::FromNumber(RoundDigits(value, decimals)));
    };
    // Prints a dash when there is no density. The callers still test D themselves, because the
    // argument, and with it the division, is evaluated before this lambda runs.
    const auto perKg = [&](const char *name, double value, int decimals) {
        if (D != 0)
            number(name, value, decimals);
        else
            set(name, QStringLiteral("-"));
    };
    number("UBP_manuf_M3", I.UBP, 0);
    number("CED_manuf_M3", I.CEDtot, 1);
    number("NRE_manuf_M3", I.CEDnre, 1);
    number("GWP_manuf_M3", I.GWP, 2);
    perKg("UBP_manuf_Kg", D != 0 ? I.UBP / D : 0, 1);
    perKg("CED_manuf_Kg", D != 0 ? I.CEDtot / D : 0, 3);
    perKg("NRE_manuf_Kg", D != 0 ? I.CEDnre / D : 0, 3);
    perKg("GWP_manuf_Kg", D != 0 ? I.GWP / D : 0, 4);
    // Elimination is given per kg already, so it is neither divided by the density nor replaced by
    // a dash when the density is 0.
    number("UBP_elim_Kg", E.UBP, 1);
    number("CED_elim_Kg", E.CEDtot, 3);
    number("NRE_elim_Kg", E.CEDnre, 3);
    number("GWP_elim_Kg", E.GWP, 4);
    // The sum is formed from unrounded parts and rounded once, so a printed total can differ in
    // its last digit from the printed parts: 0.10004 + 0.01304 gives 0.1131, although the parts
    // read 0.1000 and 0.0130.
    perKg("UBP_tot_Kg", D != 0 ? I.UBP / D + E.UBP : 0, 1);
    perKg("CED_tot_Kg", D != 0 ? I.CEDtot / D + E.CEDtot : 0, 3);
    perKg("NRE_tot_Kg", D != 0 ? I.CEDnre / D + E.CEDnre : 0, 3);
    perKg("GWP_tot_Kg", D != 0 ? I.GWP / D + E.GWP : 0, 4);

    // 5
    if (sl)
        for (const auto &line : *sl)
            vars.SetText(line.first, line.second);

    // 6
    FConcrete->ReportName = inv.name;
    // The composite is a member that outlives the call, so it is emptied before this report is
    // added.
    FComposite.Clear();
    AddToCompositeReport(FComposite, *FConcrete, true);
    FComposite.Name = FConcrete->ReportName;
    ::ShowReport(FComposite);
}

// Lays out the template in millimetres, without any values: the memos hold expressions that
// ShowConcreteReport's variables and the inventory rows fill later. Square brackets mark an
// expression in a memo; where the placeholder is in curly brackets, the memo has Braces set. Units
// whose square brackets are meant to be printed, such as [kg/m³], go in through AddCaption.
void TdmReportLCA::BuildConcrete()
{
    TReport &r = *FConcrete;
    r.Page.MarginsMm = QMarginsF(15, 10, 15, 10);

    TReportBand &h = r.AddBand(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 20);
    TReportView &logo = h.AddView(TReportViewKind::Picture, QStringLiteral("appLogo1"), QRectF(0, 0, 30, 15));
    logo.Center = false;
    h.AddMemo(QStringLiteral("me__LCArep_PrintedOn"), 35, 0, 80, 4,
              QStringLiteral("imprimé le: [DATE] [TIME]"), 7);
    h.AddMemo(QStringLiteral("meAppNameVersion"), 35, 4, 110, 4, QStringLiteral("[ApplicationNameVersion]"),
              7);
    h.AddMemo(QStringLiteral("meAppOwner"), 35, 8, 110, 4, QStringLiteral("[ApplicationOwner]"), 7);
    Right(h.AddMemo(QStringLiteral("me__LCArep_Page"), 130, 0, 50, 4,
                    QStringLiteral("page [PAGE#] de [TotalPages#]"), 7));
    h.AddView(TReportViewKind::Line, QStringLiteral("lnHeader"), QRectF(0, 17, kWidth, 0));

    // The height has to hold everything down to the inventory heading, which runs from 124 to 130.
    // One more recipe row moves that heading by 5 and needs a taller band.
    TReportBand &t = r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("ReportTitle1"), 132);
    t.AddMemo(QStringLiteral("meConcreteName"), 0, 0, kWidth, 8, QStringLiteral("[concreteName]"), 14, true);
    t.AddMemo(QStringLiteral("me__Conc_Density"), 0, 10, 45, 5, QStringLiteral("Masse volumique globale :"));
    Figure(t.AddMemo(QStringLiteral("meDensity"), 45, 10, 25, 5, QStringLiteral("{density}"))).Braces = true;
    t.AddCaption(QStringLiteral("meDensityUnit"), 72, 10, 20, 5, "[kg/m³]");
    t.AddMemo(QStringLiteral("me__Conc_Steel"), 0, 15, 45, 5, QStringLiteral("Acier d'armature :"));
    Figure(t.AddMemo(QStringLiteral("meSteel"), 45, 15, 25, 5, QStringLiteral("{reinforcingSteel}"))).Braces =
        true;
    t.AddCaption(QStringLiteral("meSteelUnit"), 72, 15, 20, 5, "[kg/m³]");
    t.AddCaption(QStringLiteral("meSteelPercent"), 92, 15, 40, 5, "({reinforcingSteelPercent}%)");

    // Impacts: manufacture per m³ and per kg, elimination and total per kg.
    const double col[] = {40, 62, 84, 106};
    // heads, keys and col share the index i, so a change of column order must be made in heads and
    // keys alike. The GWP heading contains its unit, hence the empty second line.
    const char *const heads[][2] = {
        {"GWP [kgCO2-eq]", ""}, {"NRE", "[kWh]"}, {"CED", "[kWh]"}, {"UBP", "[UBP]"}};
    const char *const keys[] = {"GWP", "NRE", "CED", "UBP"};
    for (int i = 0; i < 4; ++i) {
        Right(t.AddCaption(QStringLiteral("meImpHead%1").arg(i), col[i], 23, 22, 4, heads[i][0], 7, true));
        Right(t.AddCaption(QStringLiteral("meImpUnit%1").arg(i), col[i], 27, 22, 4, heads[i][1], 7));
    }
    // Key and suffix join into the memo's name and its expression: NRE with elim_kg gives the memo
    // meImp_NRE_elim_kg with the text [NRE_elim_kg].
    const struct {
        const char *ident;
        const char *text;
        const char *suffix;
    } impactRows[] = {{"Conc_ManufM3", "Fabrication, par m³", "manuf_m3"},
                      {"Conc_ManufKg", "Fabrication, par kg", "manuf_kg"},
                      {"Conc_ElimKg", "Elimination, par kg", "elim_kg"},
                      {"Conc_TotKg", "Total, par kg", "tot_KG"}};
    // Four rows of 5 starting at 32 end at 52, just above the recipe heading at 55.
    double y = 32;
    for (const auto &row : impactRows) {
        t.AddMemo(QStringLiteral("me__") + QLatin1String(row.ident), 0, y, 40, 5,
                  QString::fromUtf8(row.text));
        for (int i = 0; i < 4; ++i)
            Figure(t.AddMemo(
                QStringLiteral("meImp_%1_%2").arg(QLatin1String(keys[i]), QLatin1String(row.suffix)), col[i],
                y, 22, 5, QStringLiteral("[%1_%2]").arg(QLatin1String(keys[i]), QLatin1String(row.suffix))));
        y += 5;
    }
    t.AddMemo(QStringLiteral("me__Conc_Elimination"), 132, 32, 48, 5, QStringLiteral("Elimination :"), 8,
              true);
    t.AddMemo(QStringLiteral("me__Conc_ElimEntry"), 132, 37, 48, 5,
              QStringLiteral("KBOB #91.061 -  Élimination, béton "), 7);

    // The recipe.
    t.AddMemo(QStringLiteral("me__Conc_Recipe"), 0, 55, kWidth, 6, QStringLiteral("Recette de béton"), 10,
              true);
    Right(t.AddMemo(QStringLiteral("me__Conc_QuantityM3"), 70, 62, 30, 4, QStringLiteral("Quantité par m³"),
                    7, true));
    Right(
        t.AddCaption(QStringLiteral("me__Conc_Lorry"), 100, 62, 40, 4, "Transport en camion [km]", 7, true));
    Right(t.AddCaption(QStringLiteral("me__Conc_Train"), 140, 62, 40, 4, "Transport en train", 7, true));
    Right(t.AddCaption(QStringLiteral("meTrainUnit"), 140, 66, 40, 4, "[km]", 7));
    // var is the stem of three placeholders, for quantity, lorry and train: sand gives {sandQ},
    // {sandTL} and {sandTT}. The cement and water rows are recognised by this stem further down,
    // so renaming it there alone or here alone breaks their special layout.
    const struct {
        const char *ident;
        const char *text;
        const char *var;
    } recipeRows[] = {{"Conc_GravelRound", "Gravier naturel, rond", "gravelRound"},
                      {"Conc_GravelCrushed", "Gravier naturel, concassé", "gravelCrushed"},
                      {"Conc_Sand", "Sable", "sand"},
                      {"Conc_RecC", "Aggregats recyclés, béton", "rcc"},
                      {"Conc_RecM", "Aggregats recyclés, mixtes", "rcm"},
                      {"Conc_Cement", "Ciment", "cement"},
                      {"Conc_FlyAsh", "Cendres volantes", "flyAsh"},
                      {"Conc_Water", "Eau", "water"},
                      {"Conc_Reducer", "Adjuvants reducteurs d'eau, superplastifiants", "reducer"},
                      {"Conc_OtherAdj", "Autres adjuvants", "otherAdj"}};
    y = 71;
    for (const auto &row : recipeRows) {
        const QString var = QLatin1String(row.var);
        const bool cement = var == QLatin1String("cement");
        const bool water = var == QLatin1String("water");
        // The cement label is cut to 14 so that the cement type fits behind it: 14 + 56 = 70,
        // where the quantity column begins.
        t.AddMemo(QStringLiteral("me__") + QLatin1String(row.ident), 0, y, cement ? 14 : 70, 5,
                  QString::fromUtf8(row.text));
        if (cement)
            t.AddMemo(QStringLiteral("meCementType"), 14, y, 56, 5, QStringLiteral("({cementType})")).Braces =
                true;
        const QString p = QStringLiteral("meRecipe_") + var;
        Figure(t.AddMemo(p + QStringLiteral("Q"), 70, y, 30, 5, QStringLiteral("{%1Q}").arg(var))).Braces =
            true;
        // Water has no transport variables; both of its distance columns print a fixed 0.
        Figure(t.AddMemo(p + QStringLiteral("TL"), 100, y, 40, 5,
                         water ? QStringLiteral("0") : QStringLiteral("{%1TL}").arg(var)))
            .Braces = true;
        Figure(t.AddMemo(p + QStringLiteral("TT"), 140, y, 40, 5,
                         water ? QStringLiteral("0") : QStringLiteral("{%1TT}").arg(var)))
            .Braces = true;
        y += 5;
    }
    // After ten rows y stands at 71 + 50 = 121, which puts this heading at 124.
    t.AddMemo(QStringLiteral("me__Conc_Inventory"), 0, y + 3, kWidth, 6,
              QStringLiteral("Inventaire pour 1 m³"), 10, true);

    // The inventory, one row per entry and sub-entry.
    TReportBand &data = r.AddData(QStringLiteral("MasterInventory"), 4.5, kInventory);
    // The band and the name memo both stretch, so a long name can wrap and the row grows with it.
    data.Stretch = true;
    TReportBand &hd = data.AddHeader(QStringLiteral("HeaderInventory"), 10);
    hd.ReprintOnNewPage = true;
    hd.AddMemo(QStringLiteral("me__Conc_UVEKData"), 0, 0, 70, 4, QStringLiteral("Donnée UVEK"), 7, true);
    Right(hd.AddMemo(QStringLiteral("me__Conc_Quantity"), 70, 0, 20, 4, QStringLiteral("Quantité"), 7, true));
    hd.AddMemo(QStringLiteral("me__Conc_Unit"), 92, 0, 12, 4, QStringLiteral("Unité"), 7, true);
    // Heading and data loops both run over this list, which keeps each figure under its heading;
    // field must be a column name that FillInventoryReportTable fills. NRE and CED show the same
    // unit text but need distinct view names, hence the __2.
    const struct {
        const char *head;
        const char *unitName;
        const char *unit;
        const char *field;
    } columns[] = {{"GWP", "me__Conc_UnitGWP", "[kgCO2-eq / unité]", "gwp"},
                   {"NRE", "me__Conc_UnitKWh", "[kWh/unité]", "nre"},
                   {"CED", "me__Conc_UnitKWh__2", "[kWh/unité]", "ced"},
                   {"UBP", "me__Conc_UnitUBP", "[ubp/unité]", "ubp"}};
    // Four columns of 19 starting at 104 end at 180, the full width.
    double x = 104;
    for (const auto &c : columns) {
        Right(hd.AddCaption(QStringLiteral("meInvHead_") + QLatin1String(c.field), x, 0, 19, 4, c.head, 7,
                            true));
        Right(hd.AddCaption(QLatin1String(c.unitName), x, 4, 19, 6, c.unit, 6));
        x += 19;
    }
    hd.AddView(TReportViewKind::Line, QStringLiteral("lnInventory"), QRectF(0, 9.5, kWidth, 0));
    data.AddMemo(QStringLiteral("meInvName"), 0, 0, 70, 4.5, Field("name"), 7).Stretch = true;
    // At most four decimals, without trailing zeros: 15 prints as 15.
    Right(data.AddMemo(QStringLiteral("meInvQuantity"), 70, 0, 20, 4.5, Field("quantity"), 7)).DisplayFormat =
        QStringLiteral("#,##0.####");
    data.AddMemo(QStringLiteral("meInvUnit"), 92, 0, 12, 4.5, Field("unit"), 7);
    // The heading loop left x at 180, so it goes back to the first column.
    x = 104;
    for (const auto &c : columns) {
        Right(data.AddMemo(QStringLiteral("meInv_") + QLatin1String(c.field), x, 0, 19, 4.5, Field(c.field),
                           7));
        x += 19;
    }
}
