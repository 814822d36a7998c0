// The Luxembourg material rating report (frLuxEco) and the norm sheet
// (frLCAnorm) of the LCA report module: the fill from a Luxembourg result,
// the page with its three blocks and the rules that compute each row's
// index and rating dots.

#include "results/dmReportLCA.h"

#include "common/AppTexts.h"
#include "common/LanguageLocale.h"
#include "common/StrUtils.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "project/PirdProject.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <vector>

namespace
{

constexpr double kWidth = 180; // A4 less the margins
const QColor kDotColor(72, 102, 63);
const QString kDotFilled = QStringLiteral("\u25CF");
const QString kDotEmpty = QStringLiteral("\u25CB");
const QString kElems = QStringLiteral("dfLuxElems");

// Rows take these colours in turn through i % 6 in ShowLenozReport, so the seventh element gets
// the first colour again. The 6 there is written out, so it must change along with the size of
// this array.
constexpr std::array<int, 6> kElementColors = {0x376092, 0x4F81BD, 0x95B3D7, 0x1EF078, 0xE46C0A, 0xC00000};

// The rating factors: above U times the reference one dot, below L times
// it three.
struct TDotFactors {
    // Both limits are strict: a value exactly at U or L times the reference keeps the middle
    // rating of two dots.
    double U;
    double L;
};
// Windows are rated in a much narrower band than other elements: against a reference of 100, two
// dots cover 93 to 107 here but 75 to 125 with kElementRow.
constexpr TDotFactors kWindowRow{1.07, 0.93};
constexpr TDotFactors kElementRow{1.25, 0.75};
// The band is lopsided: with a reference of 100, a total above 115 drops to one dot, while three
// dots need a total below 65.
constexpr TDotFactors kBuildingTotal{1.15, 0.65};
// Same numbers as kElementRow but a separate rule, used for the materials and operation rows of
// the primary energy footer, so that either can change without the other.
constexpr TDotFactors kPrimaryParts{1.25, 0.75};

// The numbers print in the forms of the language the report prints in.
QString D(double value, int decimals)
{
    return RoundDigitsToStr(value, decimals, ProgramNumberSeparators());
}

QString Ratio(double value)
{
    return NumberText(value, 'f', 2, ProgramNumberSeparators(), true);
}

QString Flag(bool value)
{
    // The start callback set in BuildLuxEco compares isReno with exactly "1", so these two texts
    // and that test must stay in step.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

TReportView &Num(TReportBand &band, const QString &name, double x, double y, double w, double h,
                 const QString &text, bool bold = false)
{
    // The view is returned by reference so that callers can set its format or keep its address for
    // a BeforePrint callback.
    TReportView &v = band.AddMemo(name, x, y, w, h, text, 8, bold);
    v.Alignment = Qt::AlignRight | Qt::AlignTop;
    return v;
}

QString Field(const char *field)
{
    // Builds the bracketed expression that binds a memo to a column of the element table: for
    // "Ienv" the text is [dfLuxElems."Ienv"]. The column name must therefore match a field filled
    // in ShowLenozReport.
    return QStringLiteral("[%1.\"%2\"]").arg(kElems, QLatin1String(field));
}

// A rounded number of the element table, printed with two decimals.
TReportView &NumField(TReportBand &band, const QString &name, double x, double w, const char *field)
{
    TReportView &v = Num(band, name, x, 0, w, 5, Field(field));
    // The indicator columns already arrive rounded to two decimals, but "area" is stored as it
    // came, so for that column this format alone limits the decimals.
    v.DisplayFormat = QStringLiteral("0.00");
    return v;
}

// The index, the "-" of a missing reference and the three dots of one
// rating.
struct TRatingViews {
    // The pointers do not own anything: the views belong to the band that created them. The struct
    // is copied into the callbacks, so the views must live as long as the band's callback can run.
    TReportView *index = nullptr;
    TReportView *noRef = nullptr;
    std::array<TReportView *, 3> dots{};
};

TRatingViews RatingViews(TReportBand &band, const QString &prefix, double x, double y, bool bold = false)
{
    // The group takes 34.5 mm from x: the index first, the dash at x + 15 and the dots from x +
    // 21. Legend uses the same dot spacing, and columnHeads puts its "Evaluation" caption at the
    // matching place.
    TRatingViews r;
    r.index = &Num(band, prefix + QStringLiteral("Index"), x, y, 14, 5, QString(), bold);
    r.noRef = &band.AddMemo(prefix + QStringLiteral("NoRef"), x + 15, y, 5, 5, QStringLiteral("-"));
    for (int i = 0; i < 3; ++i) {
        TReportView &dot = band.AddMemo(prefix + QStringLiteral("Dot%1").arg(i + 1), x + 21 + 4.5 * i,
                                        y - 0.5, 4.5, 5.5, kDotFilled, 10);
        dot.Font.Color = kDotColor;
        // The address is kept while more views are still being added to the band, so the band must
        // not move its views when it grows.
        r.dots[size_t(i)] = &dot;
    }
    return r;
}

// Index v / r (0 and "-" without a reference) and the dots, shown only
// when there is a reference.
void Rate(const TRatingViews &views, double v, double r, TDotFactors f)
{
    // The views are a template shared by all rows, so text and visibility are set afresh on each
    // call. Example with v = 60 and r = 50: the index is 1.20; as an ordinary element 60 lies
    // between 37.5 and 62.5 and gets two dots, as a window it is above 53.5 and gets one.
    const bool hasRef = r > 0;
    // The test avoids a division by zero; the index then reads as zero and the dash beside it
    // tells the reader that there was nothing to compare with.
    views.index->Text = Ratio(r != 0 ? v / r : 0);
    views.noRef->Visible = r == 0;
    // Two dots is the result when neither limit is crossed. With a reference of 0 the count still
    // gets computed, but it has no effect because the dots are hidden below.
    int filled = 2;
    if (v > f.U * r)
        filled = 1;
    else if (v < f.L * r)
        filled = 3;
    // All three dots are written each time, the empty ones too; otherwise a row could keep the
    // filled dots of the row printed before it.
    for (int i = 0; i < 3; ++i) {
        views.dots[size_t(i)]->Visible = hasRef;
        views.dots[size_t(i)]->Text = i < filled ? kDotFilled : kDotEmpty;
    }
}

// "Evaluation:" and the three ratings with their dots.
void Legend(TReportBand &band, const QString &prefix, double y)
{
    // The prefix (meE, meI or meP) keeps the view names of the three blocks apart, since each
    // block footer carries its own legend.
    band.AddMemo(prefix + QStringLiteral("__Lux_Legend"), 0, y, 25, 5, QStringLiteral("Evaluation:"), 7,
                 true);
    // More dots mean a lower impact, which has to agree with Rate: three filled dots for a value
    // below the lower limit, one for a value above the upper limit.
    const struct {
        const char *ident;
        const char *text;
        int filled;
    } kRatings[] = {
        {"Lux_Low", "faible =", 3}, {"Lux_Medium", "moyenne =", 2}, {"Lux_High", "extensif =", 1}};
    // Each rating takes a column of 40 mm, so the three start at 25, 65 and 105; the text fills
    // the first 20 mm and the dots follow from 21 mm on.
    double x = 25;
    for (const auto &rating : kRatings) {
        band.AddMemo(prefix + QStringLiteral("__") + QLatin1String(rating.ident), x, y, 20, 5,
                     QString::fromUtf8(rating.text), 7)
            .Alignment = Qt::AlignRight | Qt::AlignTop;
        for (int i = 0; i < 3; ++i) {
            TReportView &dot = band.AddMemo(
                prefix + QStringLiteral("%1Dot%2").arg(QLatin1String(rating.ident)).arg(i + 1),
                x + 21 + 4.5 * i, y - 0.5, 4.5, 5.5, i < rating.filled ? kDotFilled : kDotEmpty, 10);
            dot.Font.Color = kDotColor;
        }
        x += 40;
    }
}

double FieldValue(TReport &report, const char *field)
{
    // Reads the current row of the element table, so it is meant for the BeforePrint of a data
    // band. Without the data source it gives 0, which Rate treats as a missing reference.
    IReportDataSource *ds = report.DataSource(kElems);
    return ds ? ds->Value(QLatin1String(field)).toDouble() : 0;
}

bool IsWindowRow(TReport &report)
{
    // Without the data source the answer is false, and the row is then rated with the wider
    // element limits.
    IReportDataSource *ds = report.DataSource(kElems);
    return ds && ds->Value(QStringLiteral("isWindow")).toBool();
}

void BlockVisible(TReport &r, const char *data, bool visible)
{
    // Header and footer are bands of their own and are switched together with the data band, so
    // that a block appears or disappears as a whole. A name that is not found is ignored.
    if (TReportBand *b = r.FindBand(QLatin1String(data))) {
        b->Visible = visible;
        if (b->HeaderBand)
            b->HeaderBand->Visible = visible;
        if (b->FooterBand)
            b->FooterBand->Visible = visible;
    }
}

} // namespace

void TdmReportLCA::BuildLuxEco()
{
    // Only the layout and the callbacks are set up here. Figures come in later, through bracketed
    // names that ShowLenozReport fills as variables and through BeforePrint callbacks that read
    // the element table and FLuxTotals while printing. FLuxEco must already exist.
    TReport &r = *FLuxEco;
    // The side margins and kWidth belong together: 210 mm of A4 less 15 mm on each side leaves the
    // 180 mm that the lines and headings span.
    r.Page.MarginsMm = QMarginsF(15, 12, 15, 12);

    TReportBand &h = r.AddBand(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 44);
    h.AddView(TReportViewKind::Picture, QStringLiteral("bmpLogo"), QRectF(0, 0, 40, 15));
    h.AddMemo(QStringLiteral("meLenoz"), 45, 0, 135, 8, QStringLiteral("LENOZ"), 16, true);
    h.AddMemo(QStringLiteral("meLenozTitle"), 45, 8, 135, 7, QStringLiteral("Baumaterialbewertung"), 12,
              true);
    h.AddView(TReportViewKind::Line, QStringLiteral("lnHeader"), QRectF(0, 17, kWidth, 0)).LineWidthMm = 0.5;
    h.AddMemo(
        QStringLiteral("meLenozSubtitle"), 0, 19, kWidth, 5,
        QStringLiteral("Bewertung der Umweltimpakte, des Primärenergiebedarfs Qp und der grauen Energie von "
                       "Baumaterialien"),
        9);
    h.AddMemo(QStringLiteral("me__Lux_DateFrom"), 0, 27, 40, 5, QStringLiteral("Date d'établissement:"));
    // Bracketed names in this header match the variable names set in ShowLenozReport; without a
    // project or rating date these two are set to empty text.
    h.AddMemo(QStringLiteral("meLenozDate"), 40, 27, 45, 5, QStringLiteral("[LenozDate]"));
    h.AddMemo(QStringLiteral("me__Lux_ValidUntil"), 95, 27, 40, 5, QStringLiteral("Valide jusqu'au:"));
    h.AddMemo(QStringLiteral("meLenozDateValid"), 135, 27, 45, 5, QStringLiteral("[LenozDateValid]"));
    h.AddMemo(QStringLiteral("me__Lux_Expert"), 0, 33, 40, 5, QStringLiteral("Etabli par | No. expert:"));
    h.AddMemo(QStringLiteral("meNoExpert"), 40, 33, 140, 5, QStringLiteral("[NoExpert]"));

    TReportBand &f = r.AddBand(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 12);
    f.AddView(TReportViewKind::Line, QStringLiteral("lnFooter"), QRectF(0, 0, kWidth, 0));
    f.AddMemo(QStringLiteral("meAppTitle"), 0, 1, 120, 4, QStringLiteral("[ApplicationNameVersion]"), 6);
    f.AddMemo(QStringLiteral("meAppOwner"), 0, 5, 120, 4, QStringLiteral("[ApplicationOwner]"), 6);
    f.AddMemo(QStringLiteral("meProjectFile"), 120, 1, 60, 8, QStringLiteral("[projectFileName]"), 6)
        .Alignment = Qt::AlignRight | Qt::AlignTop;

    // One column layout serves all three blocks. From x0 come the reference, the building value at
    // x0 + 20, the index at x0 + 40 and the dots at x0 + 61. Each caller must therefore place its
    // RatingViews at x0 + 40: 115 for an x0 of 75, 110 for an x0 of 70.
    const auto columnHeads = [](TReportBand &b, const QString &p, const char *unitIdent, const char *unit,
                                const char *certIdent, const char *cert, const char *indexIdent,
                                const char *index, double x0, double nameWidth) {
        b.AddCaption(p + QStringLiteral("__Lux_Elements"), 0, 9, nameWidth, 10, "Eléments de construction", 7,
                     true);
        TReportView &u =
            b.AddCaption(p + QStringLiteral("__") + QLatin1String(unitIdent), x0, 9, 40, 5, unit, 7, true);
        // The unit texts contain a sub tag for the small n, which needs HTML rendering to show as
        // a subscript.
        u.Html = true;
        u.Alignment = Qt::AlignHCenter | Qt::AlignTop;
        b.AddCaption(p + QStringLiteral("__Lux_RefBuilding"), x0, 14, 20, 5, "Bâtiment de référence", 6, true)
            .Alignment = Qt::AlignRight | Qt::AlignTop;
        b.AddCaption(p + QStringLiteral("__") + QLatin1String(certIdent), x0 + 20, 14, 20, 5, cert, 6, true)
            .Alignment = Qt::AlignRight | Qt::AlignTop;
        b.AddCaption(p + QStringLiteral("__") + QLatin1String(indexIdent), x0 + 40, 9, 20, 10, index, 7, true)
            .Alignment = Qt::AlignRight | Qt::AlignTop;
        b.AddCaption(p + QStringLiteral("__Lux_Evaluation"), x0 + 61, 9, 20, 10, "Evaluation", 7, true);
        b.AddView(TReportViewKind::Line, p + QStringLiteral("Rule"), QRectF(0, 20, kWidth, 0));
    };

    // Environmental block of new buildings.
    {
        // The three blocks walk through the same element table and differ only in the columns they
        // show, so one fill serves them all.
        TReportBand &d = r.AddData(QStringLiteral("MasterEnv"), 6, kElems);
        TReportBand &hd = d.AddHeader(QStringLiteral("HeaderEnv"), 21);
        hd.AddCaption(QStringLiteral("meE__Lux_EnvHeading"), 0, 2, kWidth, 6,
                      "Influence environnementale - évaluation des matériaux", 10, true);
        columnHeads(hd, QStringLiteral("meE"), "Lux_IenvUnit", "Ienv [UI5/m²A<sub>n</sub>]",
                    "Lux_CertBuilding", "Bâtiment certifié", "Lux_LenozIndex", "LENOZ Index", 75, 75);
        d.AddMemo(QStringLiteral("meEnvName"), 0, 0, 75, 5, Field("name"));
        NumField(d, QStringLiteral("meEnvRef"), 75, 20, "Ienv_ref");
        NumField(d, QStringLiteral("meEnv"), 95, 20, "Ienv");
        const TRatingViews row = RatingViews(d, QStringLiteral("meEnv"), 115, 0);
        // The view pointers are captured by value because the local struct is gone when the
        // callback runs; the report is captured by reference and must outlive its bands'
        // callbacks.
        d.BeforePrint = [&r, row](TReportBand &) {
            Rate(row, FieldValue(r, "Ienv"), FieldValue(r, "Ienv_ref"),
                 IsWindowRow(r) ? kWindowRow : kElementRow);
        };

        TReportBand &ft = d.AddFooter(QStringLiteral("FooterEnv"), 22);
        ft.AddView(TReportViewKind::Line, QStringLiteral("meEnvTotRule"), QRectF(0, 0.5, kWidth, 0));
        ft.AddMemo(QStringLiteral("meE__Lux_BuildingIndex"), 0, 1, 75, 5, QStringLiteral("Indice Bâtiment"),
                   8, true);
        Num(ft, QStringLiteral("meEnvRefTot"), 75, 1, 20, 5, QStringLiteral("[IenvRef_tot]"), true);
        Num(ft, QStringLiteral("meEnvTot"), 95, 1, 20, 5, QStringLiteral("[Ienv_tot]"), true);
        const TRatingViews tot = RatingViews(ft, QStringLiteral("meEnvTot"), 115, 1, true);
        ft.AddMemo(QStringLiteral("meE__Lux_Points"), 0, 8, 75, 5, QStringLiteral("Nombre de points LENOZ :"),
                   8, true);
        // The maximum is a fixed 40 here, unlike the renovation block, where it is summed from the
        // element areas.
        ft.AddMemo(QStringLiteral("meEnvPts"), 75, 8, 40, 5, QStringLiteral("[Ienv_pts] / 40"), 8, true);
        Legend(ft, QStringLiteral("meE"), 15);
        // The ratings take the numbers from FLuxTotals, since the variables of the same names hold
        // text formatted for the language. A name that was never filled yields 0, so the keys must
        // match those in ShowLenozReport.
        ft.BeforePrint = [this, tot](TReportBand &) {
            Rate(tot, FLuxTotals.value(QStringLiteral("Ienv_tot")),
                 FLuxTotals.value(QStringLiteral("IenvRef_tot")), kBuildingTotal);
        };
    }

    // The Ieco12 block of renovations.
    {
        TReportBand &d = r.AddData(QStringLiteral("MasterIeco"), 6, kElems);
        TReportBand &hd = d.AddHeader(QStringLiteral("HeaderIeco"), 21);
        hd.AddCaption(QStringLiteral("meI__Lux_EnvHeading"), 0, 2, kWidth, 6,
                      "Influence environnementale - évaluation des matériaux", 10, true);
        // The name column is only 45 mm wide here, to make room for the area and its share before
        // x0 = 70.
        columnHeads(hd, QStringLiteral("meI"), "Lux_IecoUnit", "Ieco [UI6/m²A<sub>n</sub>]",
                    "Lux_CertBuilding", "Bâtiment certifié", "Lux_LenozIndex", "LENOZ Index", 70, 45);
        hd.AddCaption(QStringLiteral("meI__Lux_Area"), 45, 9, 14, 10, "Surface [m²]", 7, true).Alignment =
            Qt::AlignRight | Qt::AlignTop;
        hd.AddCaption(QStringLiteral("meIfAS"), 59, 9, 11, 10, "fAS", 7, true).Alignment =
            Qt::AlignRight | Qt::AlignTop;
        hd.AddCaption(QStringLiteral("meI__Lux_PointsHead"), 156, 9, 24, 10, "Points Lenoz", 7, true)
            .Alignment = Qt::AlignRight | Qt::AlignTop;
        d.AddMemo(QStringLiteral("meIecoName"), 0, 0, 45, 5, Field("name"));
        NumField(d, QStringLiteral("meIecoArea"), 45, 14, "area");
        // This memo and the points memo start empty, because their texts are worked out from the
        // row in BeforePrint rather than bound to a column.
        TReportView *share = &Num(d, QStringLiteral("meIecoShare"), 59, 0, 11, 5, QString());
        NumField(d, QStringLiteral("meIecoRef"), 70, 20, "Ieco12_ref");
        NumField(d, QStringLiteral("meIeco"), 90, 20, "Ieco12");
        const TRatingViews row = RatingViews(d, QStringLiteral("meIeco"), 110, 0);
        TReportView *pts = &Num(d, QStringLiteral("meIecoPts"), 156, 0, 24, 5, QString());
        d.BeforePrint = [this, &r, row, share, pts](TReportBand &) {
            const double area = FieldValue(r, "area");
            // The envelope area is read when the row prints, not when the layout is built, so the
            // same layout serves every later call of ShowLenozReport.
            const double A = FLuxSurfEnv;
            // The share is the element's part of the envelope area: 50 m² of 200 m² prints as
            // 0.25. An envelope area of 0 gives 0 instead of a division by zero.
            share->Text = Ratio(A != 0 ? area / A : 0);
            // An element can earn at most its area share of 40 points. With 50 m² of 200 m² the
            // text ends in "/ 10.0", in the separators of the program language.
            pts->Text =
                D(FieldValue(r, "Ieco12_pts"), 1) + QStringLiteral(" / ") + D(A != 0 ? 40 * area / A : 0, 1);
            Rate(row, FieldValue(r, "Ieco12"), FieldValue(r, "Ieco12_ref"),
                 IsWindowRow(r) ? kWindowRow : kElementRow);
        };

        TReportBand &ft = d.AddFooter(QStringLiteral("FooterIeco"), 22);
        ft.AddView(TReportViewKind::Line, QStringLiteral("meIecoTotRule"), QRectF(0, 0.5, kWidth, 0));
        ft.AddMemo(QStringLiteral("meI__Lux_BuildingIndex"), 0, 1, 70, 5, QStringLiteral("Indice Bâtiment"),
                   8, true);
        Num(ft, QStringLiteral("meIecoRefTot"), 70, 1, 20, 5, QStringLiteral("[Ieco12Ref_tot]"), true);
        Num(ft, QStringLiteral("meIecoTot"), 90, 1, 20, 5, QStringLiteral("[Ieco12_tot]"), true);
        const TRatingViews tot = RatingViews(ft, QStringLiteral("meIecoTot"), 110, 1, true);
        ft.AddMemo(QStringLiteral("meI__Lux_Points"), 0, 8, 70, 5, QStringLiteral("Nombre de points LENOZ :"),
                   8, true);
        TReportView *totPts = &ft.AddMemo(QStringLiteral("meIecoPtsTot"), 70, 8, 60, 5, QString(), 8, true);
        Legend(ft, QStringLiteral("meI"), 15);
        ft.BeforePrint = [this, tot, totPts](TReportBand &) {
            Rate(tot, FLuxTotals.value(QStringLiteral("Ieco12_tot")),
                 FLuxTotals.value(QStringLiteral("Ieco12Ref_tot")), kBuildingTotal);
            // The text mixes a bracketed variable with a number already formatted, so it relies on
            // the brackets being resolved after this callback has run. The maximum is what the
            // areas allow: elements of 50 and 100 m² in an envelope of 200 m² give 10 + 20 = 30.
            totPts->Text = QStringLiteral("[Ieco12_pts] / ") + D(FLuxMaxIeco12Pts, 1);
        };
    }

    // Primary energy, always.
    {
        // The start callback does not touch this band, so it keeps its visibility for new
        // buildings and renovations alike.
        TReportBand &d = r.AddData(QStringLiteral("MasterPrim"), 6, kElems);
        TReportBand &hd = d.AddHeader(QStringLiteral("HeaderPrim"), 21);
        hd.AddCaption(QStringLiteral("meP__Lux_PrimHeading"), 0, 2, kWidth, 6,
                      "Besoin en énergie primaire - Chaleur, ventilation, ECS & matériaux", 10, true);
        columnHeads(hd, QStringLiteral("meP"), "Lux_IprimUnit", "Iprim [kWh/(m²A<sub>n</sub> * a)]",
                    "Lux_Building", "Bâtiment", "Lux_IndexLenoz", "Index LENOZ", 75, 75);
        d.AddMemo(QStringLiteral("mePrimName"), 0, 0, 75, 5, Field("name"));
        NumField(d, QStringLiteral("mePrimRef"), 75, 20, "Iprim_ref");
        NumField(d, QStringLiteral("mePrim"), 95, 20, "Iprim");
        const TRatingViews row = RatingViews(d, QStringLiteral("mePrim"), 115, 0);
        d.BeforePrint = [&r, row](TReportBand &) {
            Rate(row, FieldValue(r, "Iprim"), FieldValue(r, "Iprim_ref"),
                 IsWindowRow(r) ? kWindowRow : kElementRow);
        };

        TReportBand &ft = d.AddFooter(QStringLiteral("FooterPrim"), 34);
        ft.AddView(TReportViewKind::Line, QStringLiteral("mePrimTotRule"), QRectF(0, 0.5, kWidth, 0));
        const struct {
            const char *prefix;
            const char *ident;
            const char *text;
            // This name and the next serve twice: in brackets as the variable that prints the
            // figure, and as the key in FLuxTotals from which Rate takes the number.
            const char *ref;
            const char *value;
            TDotFactors factors;
        } kRows[] = {
            {"mePrimMat", "meP__Lux_Materials", "Total matériaux", "IprimRef_mat", "Iprim_mat",
             kPrimaryParts},
            {"mePrimQp", "meP__Lux_Operation", "Exploitation", "QpRef", "Qp", kPrimaryParts},
            {"mePrimTot", "meP__Lux_BuildingIndex", "Indice Bâtiment", "IprimRef_tot", "Iprim_tot",
             kBuildingTotal},
        };
        // Holds what the footer callback needs of each row, since the table above is local and
        // ends with this block.
        struct TRated {
            TRatingViews views;
            QString value, ref;
            TDotFactors factors;
        };
        std::vector<TRated> rated;
        double y = 1;
        for (const auto &row : kRows) {
            const QString p = QLatin1String(row.prefix);
            ft.AddMemo(QLatin1String(row.ident), 0, y, 75, 5, QString::fromUtf8(row.text), 8, true);
            Num(ft, p + QStringLiteral("Ref"), 75, y, 20, 5,
                QStringLiteral("[%1]").arg(QLatin1String(row.ref)), true);
            Num(ft, p + QStringLiteral("Value"), 95, y, 20, 5,
                QStringLiteral("[%1]").arg(QLatin1String(row.value)), true);
            rated.push_back({RatingViews(ft, p, 115, y, true), QLatin1String(row.value),
                             QLatin1String(row.ref), row.factors});
            y += 6;
        }
        // After three steps of 6 mm y is 19, so the points line sits at 20 and the legend at 27,
        // ending at 32 within the footer's 34 mm. A fourth row would push the legend to 33 and
        // needs a taller footer.
        ft.AddMemo(QStringLiteral("meP__Lux_PrimPoints"), 0, y + 1, 75, 5,
                   QStringLiteral("Nombre de points LENOZ : "), 8, true);
        ft.AddMemo(QStringLiteral("mePrimPts"), 75, y + 1, 40, 5, QStringLiteral("[Iprim_pts] / 20"), 8,
                   true);
        Legend(ft, QStringLiteral("meP"), y + 8);
        // The list is copied into the callback; one pass rates the three footer rows, each with
        // its own limits.
        ft.BeforePrint = [this, rated](TReportBand &) {
            for (const TRated &t : rated)
                Rate(t.views, FLuxTotals.value(t.value), FLuxTotals.value(t.ref), t.factors);
        };
    }

    // Visibility is decided anew at every start, and both blocks are set explicitly, because the
    // same report object may print a new building after a renovation. The isReno variable must be
    // set before the report starts.
    r.OnStartReport = [](TReport &report) {
        const bool reno = report.Variables.Get(QStringLiteral("isReno")).AsText() == QLatin1String("1");
        BlockVisible(report, "MasterEnv", !reno);
        BlockVisible(report, "MasterIeco", reno);
    };
}

void TdmReportLCA::BuildLCAnorm()
{
    TReport &r = *FLCAnorm;
    // Margins of 20 mm leave 170 mm, which the rows below fill with 55 mm for the caption and 115
    // mm for the text.
    r.Page.MarginsMm = QMarginsF(20, 20, 20, 20);
    TReportBand &t = r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("ReportTitle1"), 80);
    t.AddMemo(QStringLiteral("meInfoNorm"), 0, 0, 170, 10, QStringLiteral("[info_norm]"), 14, true);
    // Each row gives the caption's view name, its French text and the variable to print; the
    // variable name also forms the name of the view that shows it.
    const char *const rows[][3] = {{"me__Norm_Materials", "Matériaux", "info_materials"},
                                   {"me__Norm_Transport", "Transport usine-chantier", "info_transport"},
                                   {"me__Norm_Energy", "Exploitation", "info_energy"},
                                   {"me__Norm_Data", "Données", "info_data"},
                                   {"me__Norm_Indicator", "Indicateur", "info_indicator"},
                                   {"me__Norm_Lifespan", "Période d'évaluation", "info_lifespan"},
                                   {"me__Norm_Replacement", "Remplacement des matériaux", "info_replacement"},
                                   {"me__Norm_AreaRef", "Surface de reference", "info_arearef"},
                                   {"me__Norm_QuickCalc", "Calcul rapide", "info_quickcalc"}};
    // Nine rows of 7 mm from 14 bring y to 77, which fits the band height of 80; another row would
    // need a taller band.
    double y = 14;
    for (const auto &row : rows) {
        t.AddMemo(QLatin1String(row[0]), 0, y, 55, 6, QString::fromUtf8(row[1]), 9, true);
        t.AddMemo(QStringLiteral("me_%1").arg(QLatin1String(row[2])), 55, y, 115, 6,
                  QStringLiteral("[%1]").arg(QLatin1String(row[2])), 9)
            .Stretch = true;
        y += 7;
    }
}

void TdmReportLCA::SetReportNorm(TLCANorm aNorm)
{
    Q_UNUSED(aNorm);
    for (const char *name :
         {"info_norm", "info_materials", "info_transport", "info_energy", "info_data", "info_indicator",
          "info_lifespan", "info_replacement", "info_arearef", "info_quickcalc"})
        FLCAnorm->Variables.SetText(QLatin1String(name), QString());
}

// Fills the variables, the element table and the totals, and only then shows the report. The
// callbacks from BuildLuxEco read FLuxElems, FLuxSurfEnv, FLuxMaxIeco12Pts and FLuxTotals while
// printing, so all of them must be complete before the last step. Each call replaces the data of
// the one before.
void TdmReportLCA::ShowLenozReport(const TLuxEcoResult &res, double An, double surfEnv, bool isReno,
                                   const TLCALuxOpts &luxOpts)
{
    // 1
    FComposite.Clear();
    TReportVariables &vars = FLuxEco->Variables;
    const auto set = [&vars](const char *name, const QString &value) {
        vars.SetText(QLatin1String(name), value);
    };

    // 2
    if (dmTormeli) {
        // Both branches set the same three variables, so that a run without dmTormeli does not
        // keep texts from an earlier run.
        TReportServices &services = dmTormeli->ReportServices();
        set("ApplicationNameVersion", services.FormatRPTApplicationTitle(-1));
        set("ApplicationOwner", services.FormatRPTApplicationOwner(-1));
        set("projectFileName", services.FormatRPTProjectFilename(QString(), -1));
    } else {
        set("ApplicationNameVersion", TdmTormeli::ApplicationName());
        set("ApplicationOwner", QString());
        set("projectFileName", QString());
    }
    set("variantName", QString());
    set("isReno", Flag(isReno));
    set("isQuickIntWalls", Flag(luxOpts.autoIntWall));
    set("isQuickIntFloors", Flag(luxOpts.autoIntFloor));
    set("projectType",
        isReno ? AppTexts().TranslateNM(QStringLiteral("batTran"), QStringLiteral("Rénovation"))
               : AppTexts().TranslateNM(QStringLiteral("batNew"), QStringLiteral("Bâtiment Neuf")));
    set("An", D(An, 2));
    set("A", D(surfEnv, 2));
    set("nGe", QString::number(luxOpts.nbFloors));
    set("hr", D(luxOpts.avgFloorHeight, 2));
    // Without an open project, or without a rating date, the header lines
    // stay empty instead of reading a project that is not there.
    const TPirdProject *project = LenozProject ? LenozProject() : nullptr;
    QString date, dateValid;
    if (project && project->LenozDate.isValid()) {
        // Dates in the forms of the interface language, as the report's own.
        const QLocale locale = ProgramLocale();
        const QDate d = project->LenozDate.date();
        date = locale.toString(d, QLocale::ShortFormat);
        // The years are added first and the two days taken off afterwards: a rating dated the 15th
        // is valid until the 13th of the same month ten years later.
        dateValid = locale.toString(d.addYears(10).addDays(-2), QLocale::ShortFormat);
    }
    set("LenozDate", date);
    set("LenozDateValid", dateValid);
    set("NoExpert", project ? project->LenozExpertNr : QString());

    // 3
    if (!FLuxElems.Active())
        FLuxElems.Open();
    // The table stays open between calls, so the rows of the previous building are removed before
    // the new ones are appended.
    FLuxElems.EmptyTable();
    // The loop below adds to this sum, so it has to start from 0 on each call.
    FLuxMaxIeco12Pts = 0;
    FLuxSurfEnv = surfEnv;
    for (qsizetype i = 0; i < res.elems.size(); ++i) {
        const TLuxElemResult &e = res.elems[i];
        FLuxElems.Append();
        // Writes into the record opened by Append, so it may only be used before the Post of that
        // row. The field must exist, as the result of the lookup is used directly.
        const auto put = [this](const char *name, double value) {
            FLuxElems.FieldByName(QLatin1String(name))->SetAsFloat(value);
        };
        FLuxElems.FieldByName(QStringLiteral("id"))->SetAsString(e.Id);
        FLuxElems.FieldByName(QStringLiteral("name"))->SetAsString(e.Name);
        put("area", e.Area);
        // Rounding comes before storing so that the dots agree with the printed figures. An
        // ordinary element with 1.254 against a reference of 1.00 is stored as 1.25, which is not
        // above the limit of 1.25 and keeps two dots; the unrounded value would get one.
        put("Ienv", RoundDigits(e.IBat.Ienv, 2));
        put("Iprim", RoundDigits(e.IBat.Iprim, 2));
        put("Ienv_ref", RoundDigits(e.IRef.Ienv, 2));
        put("Iprim_ref", RoundDigits(e.IRef.Iprim, 2));
        put("Ieco12", RoundDigits(e.IBat.Ieco12, 2));
        put("Ieco12_ref", RoundDigits(e.IRef.Ieco12, 2));
        // One decimal, the same as the points text of the renovation block prints.
        put("Ieco12_pts", RoundDigits(e.Ieco12Pts, 1));
        FLuxElems.FieldByName(QStringLiteral("color"))->SetAsInteger(kElementColors[size_t(i % 6)]);
        FLuxElems.FieldByName(QStringLiteral("isWindow"))->SetAsBoolean(e.IsWindow);
        FLuxElems.Post();
        // The sum uses unrounded shares, so it can differ slightly from the printed row maxima:
        // three equal elements covering the whole envelope show 13.3 each, yet the total is 40.0.
        // With no envelope area the maximum stays 0.
        if (surfEnv != 0)
            FLuxMaxIeco12Pts += 40 * e.Area / surfEnv;
    }

    // 4
    FLuxTotals.clear();
    // Stores each total twice under one name: as a rounded number in FLuxTotals for the ratings
    // and as text in the report variables for printing. Using one helper keeps the two from
    // drifting apart.
    const auto total = [&](const char *name, double value, int decimals) {
        const double rounded = RoundDigits(value, decimals);
        FLuxTotals.insert(QLatin1String(name), rounded);
        set(name, D(value, decimals));
    };
    total("Ienv_tot", res.IBat_tot.Ienv, 2);
    total("IenvRef_tot", res.IRef_tot.Ienv, 2);
    total("Ienv_pts", res.IPts.Ienv, 1);
    // The materials row takes the totals over the elements, while the building index further down
    // takes the building totals; the two come from different members of the result and must not be
    // swapped.
    total("Iprim_mat", res.IElem_tot.Iprim, 2);
    total("IprimRef_mat", res.IElemRef_tot.Iprim, 2);
    total("Qp", res.Qp, 2);
    total("QpRef", res.QpRef, 2);
    total("Iprim_tot", res.IBat_tot.Iprim, 2);
    total("IprimRef_tot", res.IRef_tot.Iprim, 2);
    total("Iprim_pts", res.IPts.Iprim, 1);
    // The Ieco12 totals are filled for new buildings too. The start callback hides the block that
    // does not apply, so no case distinction is needed here.
    total("Ieco12_tot", res.IBat_tot.Ieco12, 2);
    total("Ieco12Ref_tot", res.IRef_tot.Ieco12, 2);
    total("Ieco12_pts", res.IPts.Ieco12, 1);

    // 5
    FLuxEco->ReportName = QStringLiteral("LENOZ");
    // The composite was emptied at the start of this method, so showing the report repeatedly does
    // not pile up earlier copies in it.
    AddToCompositeReport(FComposite, *FLuxEco, true);
    FComposite.Name = FLuxEco->ReportName;
    ::ShowReport(FComposite);
}
