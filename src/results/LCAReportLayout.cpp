// The layout of the project LCA report and of the element report, and the
// rules that adapt the project report to its variables before the first
// page: which blocks print, which indicator columns show and how wide, the
// renovation columns, and the colours of the material and installation rows.

#include "results/dmReportLCA.h"

#include "results/ReportChart.h"
#include "results/ReportTemplate.h"

#include "meImpacts/LCAFormat.h"

#include <algorithm>
#include <array>
#include <memory>

namespace
{

// In mm, like the coordinates below: 210 less the two side margins of 10 set on both reports.
// Tables are laid out to end at this x, so a wider column has to take its room from a neighbour.
constexpr double kWidth = 190; // A4 less the margins

QString Var(const TReport &r, const char *name)
{
    return r.Variables.Get(QLatin1String(name)).AsText();
}

// Only the exact text "1" counts as set. A switch that arrives as "true" or is empty reads as off.
bool Is1(const TReport &r, const char *name)
{
    return Var(r, name) == QLatin1String("1");
}

// The base of the text views in both layouts. It sets size, weight and word wrap, and returns the
// view so that the caller can change alignment, colour or stretching. The reference is also what
// the layout state keeps pointers to.
TReportView &Memo(TReportBand &band, const QString &name, double x, double y, double w, double h,
                  const QString &text, double size = 8, bool bold = false)
{
    TReportView &v = band.AddMemo(name, QRectF(x, y, w, h), text);
    v.Font.SizePt = size;
    v.Font.Bold = bold;
    v.WordWrap = true;
    return v;
}

// A static text that shows brackets: references would be written in
// braces there.
struct TStaticText {
    QString text;
};
// Wraps the text in its own type so that the call picks the Memo overload below. A unit such as
// [cm] then prints as written instead of being taken for a reference to a variable.
TStaticText Static(const char *text)
{
    return {QString::fromUtf8(text)};
}

// Switches the view to braces after the plain overload has built it. From then on square brackets
// are ordinary characters, and a reference in such a text would have to be written as {name}.
TReportView &Memo(TReportBand &band, const QString &name, double x, double y, double w, double h,
                  const TStaticText &text, double size = 8, bool bold = false)
{
    TReportView &v = Memo(band, name, x, y, w, h, text.text, size, bold);
    v.Braces = true;
    return v;
}

// The format of the areas, as the detailed lists print them.
const char *const kAreaFormat = "#,##0.#";

// A Memo for a figure: right-aligned, with a display format. The default format groups thousands
// and shows up to two decimals; for views that are also entered in the state's figures, the start
// rule replaces it by the format of the indicator.
TReportView &Num(TReportBand &band, const QString &name, double x, double y, double w, double h,
                 const QString &text, const QString &format = QStringLiteral("#,##0.##"))
{
    TReportView &v = Memo(band, name, x, y, w, h, text);
    v.DisplayFormat = format;
    v.Alignment = Qt::AlignRight | Qt::AlignTop;
    return v;
}

// What the rules change and need to know the design state of.
struct TLayoutState {
    // A pair of columns for the first and second indicator. When only one indicator shows, the
    // second view is hidden and the first takes its room: in the detailed lists 24 wide plus a
    // column of 25 gives 49, from x = 141 to the right edge at 190.
    struct TIndColumns {
        TReportView *first = nullptr;
        TReportView *second = nullptr;
        double firstWidth = 0;
        double column = 0;   // what the first one takes more when alone
        bool models = false; // on the models page: only in full mode
    };
    // A row figure whose table field depends on the indicator chosen. Its text stays empty while
    // the layout is built, and the start rule writes the reference from source and INDfield1 or
    // INDfield2.
    struct TFieldColumn {
        TReportView *view = nullptr;
        QString source;
        int which = 1; // INDfield1 or INDfield2
    };
    // The renovation column R, as a heading or as the tick of a row. Widths and positions are kept
    // as designed, so the rule can compute from them each time instead of adding to what an
    // earlier run left.
    struct TRenoColumn {
        TReportView *r = nullptr;
        TReportView *name = nullptr; // widens when R is hidden
        double nameWidth = 0;
        double rWidth = 6;
        // Columns between the name and R: they move right as much.
        std::vector<std::pair<TReportView *, double>> between;
    };
    // Lines of a block that close up when some of them are hidden.
    struct TLines {
        TReportBand *band = nullptr;
        std::vector<std::vector<TReportView *>> rows;
        // The first row stands at top, the next ones step apart, and bottom is added below the
        // last row shown when the band height is set.
        double top = 0, step = 5, bottom = 0;
    };
    std::vector<TIndColumns> indColumns;
    std::vector<TFieldColumn> fieldColumns;
    std::vector<TReportView *> unitHeadings1, unitHeadings2;
    // The indicator figures: of the first or second indicator shown
    // (`which` 1 or 2), or of the indicator at `position` (`which` 0).
    struct TFigure {
        // The view whose number format follows an indicator. position counts only while which is
        // 0; otherwise the position is read from the report variables when the report starts.
        TReportView *view = nullptr;
        int which = 0;
        TIndPos position = 0;
    };
    std::vector<TFigure> figures;
    std::vector<TRenoColumn> renoColumns;
    std::vector<TReportView *> matGuiHeadings;
    std::vector<TReportView *> manufWarnings;
    TLines renovLines;
};

// The two indicator columns at x, each w wide, right-aligned: each keeps a
// gutter on its left so that two of them never read as one.
constexpr double kGutter = 1;

// Two indicator value columns at x, each w wide.
void IndValues(TLayoutState &st, TReportBand &band, const QString &prefix, const QString &source, double x,
               double y, double w, double h, bool models = false)
{
    // The gutter is taken from the left of the column, so the right edge stays put: for x = 140
    // and w = 25 the two views cover 141 to 165 and 166 to 190.
    TReportView &a = Num(band, prefix + QStringLiteral("_v1"), x + kGutter, y, w - kGutter, h, QString(),
                         QStringLiteral("#,##0.###"));
    TReportView &b = Num(band, prefix + QStringLiteral("_v2"), x + w + kGutter, y, w - kGutter, h, QString(),
                         QStringLiteral("#,##0.###"));
    // A row without figures (an element not computed) shows a dash, as the
    // pages do, not 0.
    a.EmptyText = b.EmptyText = QStringLiteral("-");
    // Each view is entered in three lists, as the start rule handles them apart: figures gives the
    // number format, fieldColumns the field to read, indColumns the visibility and the width. A
    // view left out of one of them keeps what it was built with for that point.
    st.figures.push_back({&a, 1, 0});
    st.figures.push_back({&b, 2, 0});
    st.fieldColumns.push_back({&a, source, 1});
    st.fieldColumns.push_back({&b, source, 2});
    st.indColumns.push_back({&a, &b, w - kGutter, w, models});
}

// Two indicator variable values (totals) at x.
void IndTotals(TLayoutState &st, TReportBand &band, const QString &prefix, const QString &var1,
               const QString &var2, double x, double y, double w, double h)
{
    // Totals come from report variables with fixed names, so unlike the row figures they need no
    // entry in fieldColumns. They still follow the indicator's number format and the one or two
    // column layout.
    TReportView &a = Num(band, prefix + QStringLiteral("_t1"), x + kGutter, y, w - kGutter, h,
                         QStringLiteral("[%1]").arg(var1));
    TReportView &b = Num(band, prefix + QStringLiteral("_t2"), x + w + kGutter, y, w - kGutter, h,
                         QStringLiteral("[%1]").arg(var2));
    a.Font.Bold = b.Font.Bold = true;
    st.figures.push_back({&a, 1, 0});
    st.figures.push_back({&b, 2, 0});
    st.indColumns.push_back({&a, &b, w - kGutter, w, false});
}

// The unit headings of the two indicator columns.
void IndHeadings(TLayoutState &st, TReportBand &band, const QString &prefix, double x, double y, double w,
                 double h, bool models = false)
{
    TReportView &a = Memo(band, prefix + QStringLiteral("_u1"), x + kGutter, y, w - kGutter, h,
                          QStringLiteral("[INDunit1]"), 7, true);
    TReportView &b = Memo(band, prefix + QStringLiteral("_u2"), x + w + kGutter, y, w - kGutter, h,
                          QStringLiteral("[INDunit2]"), 7, true);
    // The unit text is rendered as HTML, so markup in the INDunit variables takes effect. The
    // right alignment puts the heading over the figures, which are right-aligned too.
    a.Html = b.Html = true;
    a.Alignment = b.Alignment = Qt::AlignRight | Qt::AlignTop;
    st.unitHeadings1.push_back(&a);
    st.unitHeadings2.push_back(&b);
    // Entered with the same widths as the value columns, so the heading widens or disappears
    // together with the figures below it.
    st.indColumns.push_back({&a, &b, w - kGutter, w, models});
}

// Builds a reference to a table field: source dfLCAEnvs and field area give [dfLCAEnvs."area"]. It
// suits views that read square brackets, not those switched to braces.
QString Field(const QString &source, const char *field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(source, QLatin1String(field));
}

// A name that matches no band is ignored. A renamed band therefore raises no error here; its rule
// just stops working, so names in the layout and in the rules have to change together.
void SetBand(TReport &r, const char *name, bool visible)
{
    if (TReportBand *b = r.FindBand(QLatin1String(name)))
        b->Visible = visible;
}

// The same for a single view, with the same silence about an unknown name.
void SetView(TReport &r, const char *name, bool visible)
{
    if (TReportView *v = r.FindView(QLatin1String(name)))
        v->Visible = visible;
}

// Row colours of the material rows of a model list. The views are found
// once here: the rule runs for every row.
void MaterialRowRule(TReport &report, TReportBand &band, const QString &source, const QString &prefix,
                     bool envelope, bool withMass)
{
    // Looked up by prefix, so the rule has to be set after the row's views were added. Without
    // withMass the last three stay null, and the block on mass, thickness and density is skipped.
    TReportView *life = report.FindView(prefix + QStringLiteral("_life"));
    TReportView *db = report.FindView(prefix + QStringLiteral("_db"));
    TReportView *th = withMass ? report.FindView(prefix + QStringLiteral("_th")) : nullptr;
    TReportView *de = withMass ? report.FindView(prefix + QStringLiteral("_de")) : nullptr;
    TReportView *ma = withMass ? report.FindView(prefix + QStringLiteral("_mass")) : nullptr;
    // The lambda keeps the report by reference and the views as pointers, so it is only valid
    // while the report and its bands exist. The data source is looked up again at each row.
    band.BeforePrint = [&report, source, envelope, life, db, th, de, ma](TReportBand &b) {
        IReportDataSource *ds = report.DataSource(source);
        if (!ds)
            return;
        const auto val = [ds](const char *f) { return ds->Value(QLatin1String(f)).toString(); };
        QColor color = Qt::black;
        bool bold = false;
        // The order sets the priority. A value of 1 gives plain red even if the id is null as
        // well; only after it do a null id and, for envelope models, a lifespan of 0 give bold
        // red.
        const QString manuf = val("manufDataWarning");
        if (manuf == QLatin1String("1")) {
            color = Qt::red;
        } else if (val("id") == QLatin1String("{00000000-0000-0000-0000-000000000000}")) {
            color = Qt::red;
            bold = true;
        } else if (envelope && val("lifespan") == QLatin1String("0")) {
            color = Qt::red;
            bold = true;
        }
        // Colour and weight are written for the whole row each time, also when they are black and
        // normal. The same views print row after row, so without this a red row would colour the
        // ones that follow.
        for (const auto &v : b.Views) {
            v->Font.Color = color;
            v->Font.Bold = bold;
        }
        const QString mls = val("mLS");
        // Comes after the loop, since the loop would wipe it out. The lifespan of a row marked red
        // then shows in blue if mLS is set, while the rest of the row stays red.
        if (life && !mls.isEmpty() && mls != QLatin1String("0") && mls != QLatin1String("false") &&
            mls != QLatin1String("unknown")) {
            life->Font.Color = Qt::blue;
            life->Font.Bold = true;
        }
        if (db && manuf == QLatin1String("2")) {
            db->Font.Color = Qt::blue;
            db->Font.Bold = true;
        }
        if (th && de) {
            // A layer with a mass of its own has no meaningful thickness and density, so both show
            // a dash. Otherwise the field references are written back, because the dash set for an
            // earlier row would still stand in the views.
            const QString mass = val("mass");
            const bool own =
                !mass.isEmpty() && mass != QLatin1String("0") && mass != QLatin1String("unknown");
            th->Text = own ? QStringLiteral("-") : Field(source, "thickness");
            de->Text = own ? QStringLiteral("-") : Field(source, "density");
            if (ma && own) {
                ma->Font.Color = Qt::blue;
                ma->Font.Bold = true;
            }
        }
    };
}

} // namespace

// Builds the fixed layout of the project report, with all blocks for all cases, and at the end
// installs the rule that picks among them before the first page. The order in which bands are
// added follows the reading order of the report. Views and bands that a rule has to find again are
// reached by name or by a pointer kept in the layout state.
void TdmReportLCA::BuildLCAMinergieECO()
{
    TReport &r = *FLCAMinergieECO;
    r.Page.MarginsMm = QMarginsF(10, 10, 10, 10);
    // Shared with the start rule, which holds a copy of this pointer: the state has to outlive
    // this function, as the rule runs when the report starts. The pointers inside belong to views
    // of the report.
    auto st = std::make_shared<TLayoutState>();

    // -- page header
    TReportBand &ph = r.AddBand(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 30);
    ph.AddView(TReportViewKind::Frame, QStringLiteral("frHeader"), QRectF(0, 0, kWidth, 20));
    // The four logos lie on the same rectangle, so they cover one another unless at most one of
    // them has a picture to show.
    for (int i = 1; i <= 4; ++i) {
        TReportView &logo =
            ph.AddView(TReportViewKind::Picture, QStringLiteral("appLogo%1").arg(i), QRectF(1, 1, 30, 18));
        logo.Center = false;
    }
    Memo(ph, QStringLiteral("me__LCArep_PrintedOn"), 35, 1, 60, 4,
         QStringLiteral("imprimé le: [DATE] [TIME]"), 7);
    Memo(ph, QStringLiteral("meAppNameVersion"), 35, 5, 110, 4, QStringLiteral("[ApplicationNameVersion]"),
         7);
    Memo(ph, QStringLiteral("meAppOwner"), 35, 9, 110, 4, QStringLiteral("[ApplicationOwner]"), 7);
    Memo(ph, QStringLiteral("meProjectFileName"), 35, 13, 150, 4, QStringLiteral("[projectfilename]"), 7);
    Memo(ph, QStringLiteral("me__LCArep_Page"), 145, 1, 44, 4,
         QStringLiteral("page [PAGE#] de [TotalPages#]"), 7)
        .Alignment = Qt::AlignRight | Qt::AlignTop;
    TReportView &variant =
        Memo(ph, QStringLiteral("meVariantName"), 145, 5, 44, 4, QStringLiteral("[variantName]"), 7);
    variant.Alignment = Qt::AlignRight | Qt::AlignTop;
    // Decided when the view prints, not while the layout is built, so it uses the variables of the
    // current run.
    variant.BeforePrint = [&r](TReportView &v) { v.Visible = !Var(r, "variantName").isEmpty(); };
    TReportView &warn =
        Memo(ph, QStringLiteral("me__LCAWarnManufData"), 0, 21, kWidth, 8,
             QStringLiteral("ATTENTION: certains matériaux utilisent des données environnementales "
                            "provenant de fabricants ou défnies par l'utilisateur. Ce rapport n'est "
                            "pas valide pour une certification Minergie ECO"),
             7, true);
    warn.Font.Color = Qt::red;
    // Collected in the state, where the start rule shows or hides it by hasManufDataWarning.
    st->manufWarnings.push_back(&warn);

    // -- PageParams
    TReportBand &title = r.AddData(QStringLiteral("baTitle"), 58, QString());
    Memo(title, QStringLiteral("me__LCArep_Title"), 0, 0, kWidth, 8, QStringLiteral("Rapport écobilan"), 14,
         true);
    // View name, caption and value. An empty value leaves the right side free: the type of
    // calculation is shown by one of two fixed texts added after the loop.
    const char *const labels[][3] = {
        {"me__LCArep_Project", "Projet :", "[projectname]"},
        {"me__LCArep_Author", "Auteur du projet :", "[author]"},
        {"me__LCArep_Collab", "Collaborateur en charge du dossier:", "[collab]"},
        {"me__LCArep_Norm", "Norme :", "[norm]"},
        {"me__LCArep_Version", "Version LCA", "[version]"},
        {"me__LCArep_CalcType", "Type de calcul", ""},
        {"me__LCArep_Indicator", "Indicateur :", "[indName]"},
        {"me__LCArep_ProjectType", "Type de projet :", "[projectType]"},
    };
    double y = 10;
    for (const auto &l : labels) {
        Memo(title, QLatin1String(l[0]), 0, y, 60, 5, QString::fromUtf8(l[1]), 9, true);
        // The view name carries its y, so that names stay distinct: the project name at y = 10
        // becomes meTitle_10. Moving a line renames the view.
        if (*l[2])
            Memo(title, QStringLiteral("meTitle_%1").arg(int(y)), 62, y, 128, 5, QString::fromUtf8(l[2]), 9)
                .Stretch = true;
        // One line takes 5, but the indicator gets 10 as room for a longer name: it stands at 40
        // and the project type follows at 50.
        y += QLatin1String(l[0]) == QLatin1String("me__LCArep_Indicator") ? 10 : 5;
    }
    // Both texts share the place beside the calculation type, which the loop puts at y = 35. The
    // start rule shows one of them by quickCalc, so a line inserted above has to move them too.
    Memo(title, QStringLiteral("me__LCArep_Detailed"), 62, 35, 128, 5, QStringLiteral("Calcul détaillé"), 9);
    Memo(title, QStringLiteral("me__LCArep_Quick"), 62, 35, 128, 5, QStringLiteral("Calcul rapide"), 9);
    title.Stretch = true;

    // evaluation table
    const auto limitsTable = [&](TReportBand &b, const QString &suffix, const QString &headVar) {
        // The captions of the second table keep their dictionary idents.
        const QString captionSuffix = suffix.isEmpty() ? QString() : QStringLiteral("__") + suffix.mid(1);
        // The suffix separates the two tables in view names and variable names alike. It is empty
        // for the first and _ind2 for the second, whose captions turn it into __ind2.
        Memo(b, QStringLiteral("meLimHead") + suffix, 0, 0, 80, 5, QStringLiteral("[%1]").arg(headVar), 9,
             true);
        Memo(b, QStringLiteral("me__LCArep_Result") + captionSuffix, 80, 0, 30, 5, QStringLiteral("Résultat"),
             8, true);
        Memo(b, QStringLiteral("me__LCArep_Target") + captionSuffix, 110, 0, 30, 5,
             QStringLiteral("Valeur cible"), 8, true);
        Memo(b, QStringLiteral("me__LCArep_Limit") + captionSuffix, 140, 0, 30, 5,
             QStringLiteral("Valeur limite"), 8, true);
        Memo(b, QStringLiteral("meUnitLimit") + suffix, 170, 0, 20, 5,
             QStringLiteral("[unitLimit%1]").arg(suffix), 7);
        const char *const rows[][4] = {{"me__LCArep_Materials", "Matériaux", "imp_mat", "limitMat"},
                                       {"me__LCArep_Expl", "Exploitation", "imp_expl", "limitExpl"},
                                       {"me__LCArep_Total", "Total", "imp_total", "limit"}};
        double ry = 6;
        for (const auto &row : rows) {
            Memo(b, QLatin1String(row[0]) + captionSuffix, 0, ry, 80, 5, QString::fromUtf8(row[1]));
            // The result takes the number format of the first or second indicator, told by the
            // suffix. The target and limit values below are not entered in figures and keep the
            // grouped format.
            st->figures.push_back(
                {&Num(b, QStringLiteral("meLimV_%1%2").arg(QLatin1String(row[2]), suffix), 80, ry, 30, 5,
                      QStringLiteral("[%1%2]").arg(QLatin1String(row[2]), suffix), GroupedReportFormat()),
                 suffix.isEmpty() ? 1 : 2, 0});
            // k = 1 is the target and k = 2 the limit: they stand at x = 110 and 140, under their
            // headings. For the materials row of the second table the variables are limitMat1_ind2
            // and limitMat2_ind2.
            for (int k = 1; k <= 2; ++k)
                Num(b, QStringLiteral("meLim_%1%2%3").arg(QLatin1String(row[3])).arg(k).arg(suffix),
                    80 + 30 * k, ry, 30, 5,
                    QStringLiteral("[%1%2%3]").arg(QLatin1String(row[3])).arg(k).arg(suffix),
                    GroupedReportFormat());
            ry += 5;
        }
    };
    TReportBand &lim = r.AddData(QStringLiteral("baLimits"), 28, QString());
    Memo(lim, QStringLiteral("me__LCArep_Evaluation"), 0, 0, kWidth, 6, QStringLiteral("Evaluation"), 11,
         true);
    // The two tables are child bands and not part of the heading band, so that each can be
    // switched by itself: baLimits1 by showLimits1, baLimits2 by showLimits2 and the number of
    // indicators.
    TReportBand &limA = lim.AddChildBand(QStringLiteral("baLimits1"), 24);
    lim.Child = &limA;
    limitsTable(limA, QString(), QStringLiteral("indName1"));
    TReportBand &limB = limA.AddChildBand(QStringLiteral("baLimits2"), 24);
    limA.Child = &limB;
    limitsTable(limB, QStringLiteral("_ind2"), QStringLiteral("indName2"));
    // The tables stand in bands of their own, so the heading band needs only its text and a small
    // gap instead of the height it was added with.
    lim.Height = 8;

    TReportBand &meco = r.AddData(QStringLiteral("baLimitsMECO"), 76, QString());
    Memo(meco, QStringLiteral("meEvalMECO"), 0, 0, kWidth, 6, QStringLiteral("Evaluation"), 11, true);
    meco.AddView(TReportViewKind::Picture, QStringLiteral("piChart1"), QRectF(0, 8, 180, 30));
    meco.AddView(TReportViewKind::Picture, QStringLiteral("piChart2"), QRectF(0, 40, 180, 30));
    // Starts at the same y as the first gauge. The start rule hides the gauges when the limits are
    // unknown and shows this text in their place.
    TReportView &w1 =
        Memo(meco, QStringLiteral("me__LCArep_LimitsUnknown"), 8, 8, 180, 6,
             QStringLiteral("Les valeurs limites pour l'utilisation de KBOB2022 ne sont pas encore connues"),
             9, true);
    w1.Font.Color = QColor(200, 100, 0);
    TReportBand &minergie = r.AddData(QStringLiteral("baLimitsMinergie"), 42, QString());
    Memo(minergie, QStringLiteral("me__LCArep_EvalMinergie"), 0, 0, kWidth, 6,
         QStringLiteral("Evaluation Minergie"), 11, true);
    minergie.AddView(TReportViewKind::Picture, QStringLiteral("piChartMinergie"), QRectF(0, 8, 180, 30));
    TReportView &w2 =
        Memo(minergie, QStringLiteral("me__LCArep_LimitsUnknown__2"), 8, 8, 180, 6,
             QStringLiteral("Les valeurs limites pour l'utilisation de KBOB2022 ne sont pas encore connues"),
             9, true);
    w2.Font.Color = QColor(200, 100, 0);
    for (const char *chartName : {"piChart1", "piChart2", "piChartMinergie"}) {
        TReportView *v = r.FindView(QLatin1String(chartName));
        // One handler serves the three gauges and tells them apart by view name. It reads the
        // chart members of this object when the view prints, so the object must still exist then
        // and the charts must be filled before.
        v->BeforePrint = [this](TReportView &view) {
            // The gauges are painted at the view's size when they print.
            if (view.Name == QLatin1String("piChart1"))
                view.Chart = MakeGaugeReportChart(FChart1);
            else if (view.Name == QLatin1String("piChart2"))
                view.Chart = MakeGaugeReportChart(FChart2);
            else if (view.Name == QLatin1String("piChartMinergie"))
                view.Chart = MakeGaugeReportChart(FChartMinergie);
        };
    }

    // Under the evaluation, when the totals it judges leave elements out:
    // which, as under the results.
    TReportBand &limitsNote = r.AddData(QStringLiteral("baLimitsNotComputed"), 6, QString());
    Memo(limitsNote, QStringLiteral("meLimitsNotComputed"), 0, 1, kWidth, 5,
         QStringLiteral("[notComputedNote]"))
        .Stretch = true;

    TReportBand &building = r.AddData(QStringLiteral("baBuilding"), 32, QString());
    Memo(building, QStringLiteral("me__LCArep_Building"), 0, 2, kWidth, 6, QStringLiteral("Bâtiment"), 11,
         true);
    Memo(building, QStringLiteral("me__LCArep_Lifespan"), 0, 9, 80, 5, QStringLiteral("Durée de vie"));
    TReportView &lifespan =
        Memo(building, QStringLiteral("meLifespan"), 80, 9, 20, 5, QStringLiteral("{buildingLifespan}"));
    lifespan.Braces = true;
    lifespan.Alignment = Qt::AlignRight | Qt::AlignTop;
    // The unit has to go through Static: in an ordinary memo [ans] would be read as a variable.
    Memo(building, QStringLiteral("me__LCArep_YearsUnit"), 101, 9, 30, 5, Static("[ans]"));
    Memo(building, QStringLiteral("me__LCArep_RefArea"), 0, 14, 80, 5,
         QStringLiteral("Surface de référence pour calcul LCA"));
    TReportView &refArea =
        Memo(building, QStringLiteral("meRefArea"), 80, 14, 20, 5, QStringLiteral("{refFloorArea}"));
    refArea.Braces = true;
    refArea.DisplayFormat = QLatin1String(kAreaFormat);
    refArea.Alignment = Qt::AlignRight | Qt::AlignTop;
    Memo(building, QStringLiteral("meRefAreaUnit"), 101, 14, 30, 5, Static("[m²]"));
    Memo(building, QStringLiteral("me__LCArep_Params"), 0, 20, kWidth, 5, QStringLiteral("Paramètres"), 9,
         true);
    Memo(building, QStringLiteral("me__LCArep_Shuttering"), 0, 26, 80, 5,
         QStringLiteral("Prise en compte du coffrage du béton"));
    Memo(building, QStringLiteral("meShuttering"), 80, 26, 110, 5, QStringLiteral("[shuttering]"));

    // Adds one of the four parameter blocks, for new or renovated buildings and quick or detailed
    // calculation. All four are built, and the start rule shows one at most.
    const auto paramBlock = [&](const char *name, bool quick, bool reno) {
        TReportBand &b = r.AddData(QLatin1String(name), quick ? (reno ? 16 : 31) : 6, QString());
        double py = 0;
        // Adds a caption and its value and moves py down by one line. The band name goes into the
        // view names because the same captions occur in several blocks.
        const auto line = [&](const char *ident, const char *label, const QString &value) {
            Memo(b, QLatin1String(ident) + QStringLiteral("__") + QLatin1String(name), 0, py, 100, 5,
                 QString::fromUtf8(label));
            TReportView &v = Memo(b, QStringLiteral("meP_%1_%2").arg(QLatin1String(name)).arg(int(py)), 100,
                                  py, 90, 5, value);
            // The values mix references with units in square brackets, so the references are in
            // braces and [m²] prints as text.
            v.Braces = true;
            v.DisplayFormat = GroupedReportFormat();
            py += 5;
        };
        if (quick) {
            line("me__LCArep_AvgHeight", "Hauteur moyenne des pièces",
                 reno ? QStringLiteral("{quickIntWallAvgHeight} [m]")
                      : QStringLiteral("{quickIntWallAvgHeight}"));
            if (!reno) {
                line("me__LCArep_NhFloorNb", "Nombre d'étages non chauffés",
                     QStringLiteral("{quickNhFloorNb}"));
                line("me__LCArep_UgFloorNb", "Nombre d'étages sous terre",
                     QStringLiteral("{quickUgFloorNb}"));
                line("me__LCArep_UgFloorArea", "Surface des étages sous terre",
                     QStringLiteral("{quickUgFloorArea} [m²]"));
            }
            line("me__LCArep_FloorAgainstNH", "Surface de plancher contre non chauffé ou extérieur",
                 QStringLiteral("{quickFloorAreaAgainstNH} [m²]"));
        }
        Memo(b, QStringLiteral("me__LCArep_AreasByUse__") + QLatin1String(name), 0, py, kWidth, 5,
             QStringLiteral("Répartition des surfaces par affectation"), 9, true);
        // Sets the height from the lines really added, plus 6 for the heading of the areas: five
        // lines in the quick block for new buildings give 31, two for renovation 16, none in the
        // detailed blocks 6.
        b.Height = py + 6;
    };
    paramBlock("baParamsNewDetailed", false, false);
    paramBlock("baParamsNewQuick", true, false);
    paramBlock("baParamsRenoDetailed", false, true);
    paramBlock("baParamsRenoQuick", true, true);

    TReportBand &aff = r.AddData(QStringLiteral("baAffectations"), 5, QStringLiteral("dfLCAAffectations"));
    Memo(aff, QStringLiteral("meAffId"), 4, 0, 10, 5, Field(QStringLiteral("dfLCAAffectations"), "id"));
    Memo(aff, QStringLiteral("meAffName"), 14, 0, 120, 5, Field(QStringLiteral("dfLCAAffectations"), "name"));
    Num(aff, QStringLiteral("meAffArea"), 134, 0, 30, 5, Field(QStringLiteral("dfLCAAffectations"), "area"),
        QStringLiteral("#,##0.#"));
    // Braces are switched on for the unit only, to print [m²] as it stands. The other views of
    // this row keep square brackets for their field references.
    Memo(aff, QStringLiteral("meAffUnit"), 165, 0, 20, 5, QStringLiteral("[m²]")).Braces = true;

    // Adds a titled block with one line for each entry, given as view name, caption and text.
    // Lines start at y = 6 below the heading and follow at steps of 5, so the y in a view name
    // tells the line: the third is at 16.
    const auto quickBlock = [&](const char *name, const std::vector<std::array<const char *, 3>> &lines,
                                const char *heading, const char *headingText) {
        TReportBand &b = r.AddData(QLatin1String(name), 6 + 5 * double(lines.size()), QString());
        Memo(b, QLatin1String(heading), 0, 0, kWidth, 5, QString::fromUtf8(headingText), 9, true);
        double qy = 6;
        TLayoutState::TLines block{&b, {}, qy, 5, 0};
        for (const auto &l : lines) {
            std::vector<TReportView *> row;
            // An entry with an empty name has no caption of its own: its text holds both the name
            // and the figure, as in the two Lux lines on walls and floors.
            if (*l[0])
                row.push_back(&Memo(b, QLatin1String(l[0]), 0, qy, 110, 5, QString::fromUtf8(l[1])));
            TReportView &v = Memo(b, QStringLiteral("meQ_%1_%2").arg(QLatin1String(name)).arg(int(qy)), 110,
                                  qy, 80, 5, QString::fromUtf8(l[2]));
            v.Braces = true;
            // Names and figures: the figures grouped.
            v.DisplayFormat = GroupedReportFormat();
            row.push_back(&v);
            // Caption and value are kept together as one row, so that closing up the block moves
            // both to the same height.
            block.rows.push_back(row);
            qy += 5;
        }
        // Only this block loses single lines, so only its rows are kept. The copy is taken after
        // the loop, when all rows have been recorded.
        if (QLatin1String(name) == QLatin1String("baQuickRenovInst"))
            st->renovLines = block;
        return &b;
    };
    TReportBand *lux =
        quickBlock("baLuxQuick",
                   {{"me__LCArep_LuxNbFloors", "Nombre d'étages :", "{LuxNbFloors} [-]"},
                    {"me__LCArep_LuxAvgHeight", "Hauteur sous plafond moyenne :", "{LuxAvgFloorHeight} [m]"},
                    {"", "", "{LuxQuickIntWall} {quickIntWallArea} [m²]"},
                    {"", "", "{LuxQuickIntFloor} {quickIntFloorArea} [m²]"}},
                   "me__LCArep_LuxQuick", "Paramètres");
    // The two ticks follow variables, not a table: memos with a frame.
    for (const auto &[name, yy] : {std::pair{"ckLuxWall", 16.5}, std::pair{"ckLuxFloor", 21.5}}) {
        // The two frames stand in the lines at y = 16 and 21, half a unit lower so that their
        // height of 4 is centred in 5. The start rule writes an X or nothing into them.
        TReportView &ck = Memo(*lux, QLatin1String(name), 104, yy, 4, 4, QString(), 7, true);
        ck.Border = true;
        ck.Alignment = Qt::AlignCenter;
    }
    quickBlock("baQuickIntNew",
               {{"me__LCArep_IntWallType", "Type", "{quickIntWallType}"},
                {"me__LCArep_IntWallDegree", "Disposition", "{quickIntWallDegree}"},
                {"me__LCArep_IntWallNoise", "Protection sonore", "{quickIntWallNoiseProtect}"},
                {"me__LCArep_IntFloorType", "Type de dalles internes", "{quickIntFloorType}"},
                {"me__LCArep_IntFloorThick", "Epaisseur", "{quickIntFloorThickness} [cm]"}},
               "me__LCArep_IntWalls", "Murs intérieurs");
    quickBlock("baQuickIntReno",
               {{"me__LCArep_IntWallType__2", "Type", "{quickIntWallType}"},
                {"me__LCArep_IntWallDegree__2", "Disposition", "{quickIntWallDegree}"},
                {"me__LCArep_RenoType", "Type de rénovation", "{quickRenovationType}"}},
               "me__LCArep_IntWalls__2", "Murs intérieurs");
    quickBlock("baQuickTechnical",
               {{"me__LCArep_QNorm", "Norme", "{norm}"},
                {"me__LCArep_UseBHE", "Utilisation de sondes géothermiques", "{quickUseBHE}"},
                {"me__LCArep_PvPower", "Puissance installation PV", "{quickPvPower} [kWp]"},
                {"me__LCArep_StcArea", "Surface de capteurs solaires thermiques", "{quickStcArea} [m²]"}},
               "me__LCArep_Technical", "Installations techniques");
    // The order of these lines is tied to the start rule, which finds the values by their y: 26 is
    // the air extraction, 36 the Canadian well and 41 the heat emitters. Inserting or moving a
    // line here means changing those names there.
    quickBlock(
        "baQuickRenovInst",
        {{"me__LCArep_RenElec", "Installation électrique nouvelle ou rénovée", "{quickRenovElectrical}"},
         {"me__LCArep_RenHeat", "Installation de chauffage nouvelle ou rénovée", "{quickRenovHeatProd}"},
         {"me__LCArep_RenDist", "Distribution de chaleur nouvelle ou rénovée", "{quickRenovHeatDist}"},
         {"me__LCArep_RenSan", "Installation sanitaire nouvelle ou rénovée", "{quickRenovSanitary}"},
         {"me__LCArep_RenEvac", "Evac. d'air pour cuisine/salle de bain nouvelle ou rénovée",
          "{quickRenovVentilEvac}"},
         {"me__LCArep_RenVent", "Ventilation nouvelle ou rénovée", "{quickRenovVentilStd}"},
         {"me__LCArep_RenCanad", "Puit canadien nouveau ou rénové", "{quickRenovVentilCanadian}"},
         {"me__LCArep_RenDiff", "Diffuseurs de chaleur remplacés", "{quickRenovHeatDiff}"}},
        "me__LCArep_RenInst", "Rénovation");

    // -- PageMaterials
    TReportBand &pm = r.AddData(QStringLiteral("baPageMaterials"), 1, QString());
    // A band almost without height whose task is the page break: what is added after it begins on
    // a new page.
    pm.StartNewPage = true;
    // Two columns of 25 from x = 140 end at 190, the full width. The detailed lists therefore have
    // to keep their own columns left of 140.
    const double ind = 140, iw = 25; // the two indicator columns
    {
        TReportBand &g = r.AddData(QStringLiteral("baGlobalResults"), 5, QStringLiteral("dfLCAElemRes"));
        TReportBand &gh = g.AddHeader(QStringLiteral("baGlobalResultsHeader"), 16);
        Memo(gh, QStringLiteral("me__LCArep_GlobalRes"), 0, 0, kWidth, 6, QStringLiteral("Resultats globaux"),
             11, true);
        Memo(gh, QStringLiteral("me__LCArep_ElemType"), 0, 7, 60, 8, QStringLiteral("Type d'élément"), 7,
             true);
        Memo(gh, QStringLiteral("me__LCArep_Area"), 60, 7, 20, 8, Static("Area\n[m²]"), 7, true);
        // Four columns of 27.5 from x = 80 fill the rest of the width: they start at 80, 107.5,
        // 135 and 162.5. This table shows four indicators whatever the report has chosen.
        for (int i = 1; i <= 4; ++i) {
            TReportView &h = Memo(gh, QStringLiteral("meGlobUnit%1").arg(i), 80 + 27.5 * (i - 1), 7, 27.5, 8,
                                  QStringLiteral("{ind%1} {INDunit_%1}").arg(i), 7, true);
            h.Braces = true;
            h.Html = true;
            h.Alignment = Qt::AlignRight | Qt::AlignTop;
        }
        const QString src = QStringLiteral("dfLCAElemRes");
        Memo(g, QStringLiteral("meGlobName"), 0, 0, 60, 5, Field(src, "name"));
        Num(g, QStringLiteral("meGlobArea"), 60, 0, 20, 5, Field(src, "area"), kAreaFormat);
        // which is 0 here, so the number format comes from the fixed position i and not from the
        // chosen indicators. Column 3 reads field imp3 and is formatted for position 3.
        for (int i = 1; i <= 4; ++i)
            st->figures.push_back({&Num(g, QStringLiteral("meGlobImp%1").arg(i), 80 + 27.5 * (i - 1), 0, 27.5,
                                        5, QStringLiteral("[%1.\"imp%2\"]").arg(src).arg(i)),
                                   0, TIndPos(i)});
        TReportBand &gf = g.AddFooter(QStringLiteral("baGlobalResultsFooter"), 6);
        Memo(gf, QStringLiteral("me__LCArep_Total__G"), 0, 0, 60, 5, QStringLiteral("Total"), 8, true);
        for (int i = 1; i <= 4; ++i) {
            // Grouped as the rows above it are.
            TReportView &total = Num(gf, QStringLiteral("meGlobTot%1").arg(i), 80 + 27.5 * (i - 1), 0, 27.5,
                                     5, QStringLiteral("[imptotal_%1]").arg(i));
            total.Font.Bold = true;
            st->figures.push_back({&total, 0, TIndPos(i)});
        }
    }
    // Under the global results, when their totals leave elements out: which.
    TReportBand &notComputed = r.AddData(QStringLiteral("baGlobalNotComputed"), 6, QString());
    Memo(notComputed, QStringLiteral("meGlobNotComputed"), 0, 1, kWidth, 5,
         QStringLiteral("[notComputedNote]"))
        .Stretch = true;
    TReportBand &detHead = r.AddData(QStringLiteral("baDetailedHeading"), 8, QString());
    Memo(detHead, QStringLiteral("me__LCArep_DetailedRes"), 0, 1, kWidth, 6,
         QStringLiteral("Resultats détaillés"), 11, true);

    // A list on a table: header with its headings, rows, footer with the totals.
    struct TCol {
        // An empty ident means no heading over the column, used where the title of the list
        // already stands there. An empty format makes the column left-aligned text, any other one
        // a right-aligned figure.
        const char *ident;
        const char *text;
        const char *field;
        double x, w;
        const char *format;
    };
    // Builds one table of the detailed results, with heading, rows and totals. It returns the row
    // band, so that a caller can add to it or give it a rule of its own.
    const auto list = [&](const char *band, const char *source, const char *headIdent, const char *headText,
                          const std::vector<TCol> &cols, const char *totVar) -> TReportBand & {
        const QString src = QLatin1String(source);
        TReportBand &b = r.AddData(QLatin1String(band), 5, src);
        TReportBand &h = b.AddHeader(QLatin1String(band) + QStringLiteral("Header"), 12);
        // A list that runs over a page repeats its column headings, without which the figures on
        // the next page could not be read.
        h.ReprintOnNewPage = true;
        Memo(h, QLatin1String(headIdent), 0, 0, 60, 11, QString::fromUtf8(headText), 8, true);
        for (const TCol &c : cols) {
            if (*c.ident)
                Memo(h, QLatin1String(c.ident) + QStringLiteral("__") + QLatin1String(band), c.x, 3, c.w, 9,
                     Static(c.text), 7, true);
            // The view name is made of band and field, for example baTechnical_name. The code
            // below finds views by these names, so a field used twice in one list would give two
            // views of the same name.
            TReportView &v =
                *c.format ? Num(b, QStringLiteral("%1_%2").arg(QLatin1String(band), QLatin1String(c.field)),
                                c.x, 0, c.w, 5, Field(src, c.field), QLatin1String(c.format))
                          : Memo(b, QStringLiteral("%1_%2").arg(QLatin1String(band), QLatin1String(c.field)),
                                 c.x, 0, c.w, 5, Field(src, c.field));
            Q_UNUSED(v);
        }
        IndHeadings(*st, h, QLatin1String(band), ind, 3, iw, 9);
        IndValues(*st, b, QLatin1String(band), src, ind, 0, iw, 5);
        TReportBand &f = b.AddFooter(QLatin1String(band) + QStringLiteral("Footer"), 7);
        Memo(f, QStringLiteral("me__LCArep_Total__") + QLatin1String(band), 0, 1, 60, 5,
             QStringLiteral("Total"), 8, true);
        // The second total is found by the name of the first plus _ind2: tot_env goes with
        // tot_env_ind2. Both variables have to be supplied under these names.
        IndTotals(*st, f, QLatin1String(band), QLatin1String(totVar),
                  QLatin1String(totVar) + QStringLiteral("_ind2"), ind, 1, iw, 5);
        return b;
    };
    list("baPrepWork", "dfLCAPrepWork", "me__LCArep_PrepWork", "Calcul détaillé\nTravaux préparatoires",
         {{"", "", "name", 0, 80, ""},
          {"me__LCArep_Quantity", "Quantité", "factor", 80, 30, "#,##0.#"},
          {"me__LCArep_Unit", "Unité", "unity", 112, 26, ""}},
         "tot_prepwork");
    list("baEnvs", "dfLCAEnvs", "me__LCArep_Envelope", "Calcul détaillé\nEnveloppe thermique",
         {{"", "", "name", 0, 50, ""},
          {"me__LCArep_Typ", "Type", "typ", 50, 25, ""},
          {"me__LCArep_Against", "Contre", "against", 75, 20, ""},
          {"me__LCArep_ModelNo", " Numéro de modèle", "idModel", 95, 20, ""},
          {"me__LCArep_Surface", "Surface\n[m²]", "area", 115, 23, "#,##0.#"}},
         "tot_env");
    // One block of the quick calculation: a heading, one line with its area and the two indicator
    // totals. The values are report variables, as there is no table of elements behind it, and
    // their names are passed one by one because they follow no common suffix.
    const auto quickRes = [&](const char *band, const char *headIdent, const char *head, const char *subIdent,
                              const char *sub, const char *area, const char *v1,
                              const char *v2) -> TReportBand & {
        TReportBand &b = r.AddData(QLatin1String(band), 12, QString());
        Memo(b, QLatin1String(headIdent), 0, 0, kWidth, 5, QString::fromUtf8(head), 8, true);
        Memo(b, QLatin1String(subIdent), 0, 6, 100, 5, QString::fromUtf8(sub));
        Num(b, QLatin1String(band) + QStringLiteral("_area"), 100, 6, 38, 5,
            QStringLiteral("[%1]").arg(QLatin1String(area)), kAreaFormat);
        IndTotals(*st, b, QLatin1String(band), QLatin1String(v1), QLatin1String(v2), ind, 6, iw, 5);
        return b;
    };
    quickRes("baQuickIntWalls", "me__LCArep_QIntWalls", "Murs internes - zone chauffée",
             "me__LCArep_QIntWallsCalc", "Calcul rapide des murs internes", "quickIntWallArea",
             "quickIntWall1", "quickIntWall2");
    quickRes("baQuickIntFloors", "me__LCArep_QIntFloors", "Planchers internes - zone chauffée",
             "me__LCArep_QIntFloorsCalc", "Calcul rapide des dalles internes", "quickIntFloorArea",
             "quickIntFloor1", "quickIntFloor2");
    // Kept by reference, since it gets a second area below and later carries a grand total as its
    // child band.
    TReportBand &qz =
        quickRes("baQuickZNh", "me__LCArep_QZNh", "Eléments de zone non chauffée", "me__LCArep_QZNhCalc",
                 "Calcul rapide des éléments de construction en zone non chauffée", "quickZNhAreaFloor",
                 "quickZNH1", "quickZNH2");
    Num(qz, QStringLiteral("baQuickZNh_areaWall"), 100, 11, 38, 5, QStringLiteral("[quickZNhAreaWall]"),
        kAreaFormat);
    // The wall area stands at y = 11 and is 5 high, so the usual height of 12 would not hold it.
    qz.Height = 17;
    list("baInternal", "dfLCAInternalWalls", "me__LCArep_Internal", "Eléments internes - zone chauffée",
         {{"", "", "name", 0, 70, ""},
          {"me__LCArep_ModelNo", " Numéro de modèle", "idModel", 75, 30, ""},
          {"me__LCArep_Surf", "Surface", "area", 105, 33, "#,##0.#"}},
         "tot_internal");
    list("baNhElements", "dfLCANhElements", "me__LCArep_NhElements", "Eléments de zone non chauffée",
         {{"", "", "name", 0, 50, ""},
          {"me__LCArep_ModelNo", " Numéro de modèle", "idModel", 50, 25, ""},
          {"me__LCArep_Surf", "Surface", "area", 75, 30, "#,##0.#"},
          {"me__LCArep_Typ", "Type", "typ", 107, 31, ""}},
         "tot_nhelems");
    TReportBand &tech =
        list("baTechnical", "dfLCATechnical", "me__LCArep_TechInst", "Installations techniques",
             {{"", "", "name", 0, 62, ""},
              {"me__LCArep_Factor", "Facteur", "factor", 62, 23, "#,##0.#"},
              {"me__LCArep_Unity", "Unity", "unity", 87, 18, ""},
              {"me__LCArep_LifeYears", "Durée vie\n[années]", "lifespan", 119, 19, ""}},
             "tot_technical");
    {
        TReportBand *th = tech.HeaderBand;
        // The column R stands in the gap the list leaves between the unit, which ends at 105, and
        // the lifespan at 119.
        TReportView &rh =
            Memo(*th, QStringLiteral("me__LCArep_R__Tech"), 106, 3, 12, 9, QStringLiteral("R"), 7, true);
        TReportView &ck = tech.AddView(TReportViewKind::CheckBox, QStringLiteral("ckTechRenovated"),
                                       QRectF(110, 0.5, 4, 4));
        ck.DataSource = QStringLiteral("dfLCATechnical");
        ck.DataField = QStringLiteral("renovated");
        // Without renovation the name takes the room of R: the factor and
        // the unit move right.
        TReportView *name = r.FindView(QStringLiteral("baTechnical_name"));
        // The room gained without renovation, 14: the name grows from 62 to 76, the factor moves
        // from 62 to 76 and the unit from 87 to 101, so that the unit ends at 119, right before
        // the lifespan.
        const double rWidth = 119 - 105;
        std::vector<std::pair<TReportView *, double>> rowBetween, headBetween;
        // Takes the positions as designed. The start rule places the views from these numbers, so
        // a second run does not push them further to the right.
        for (const char *n : {"baTechnical_factor", "baTechnical_unity"})
            if (TReportView *v = r.FindView(QLatin1String(n)))
                rowBetween.push_back({v, v->Rect.left()});
        for (const char *n : {"me__LCArep_Factor__baTechnical", "me__LCArep_Unity__baTechnical"})
            if (TReportView *v = r.FindView(QLatin1String(n)))
                headBetween.push_back({v, v->Rect.left()});
        // The heading has no name view to widen, because the name column has no heading of its
        // own; only the headings between are moved. The row entry below widens the name and moves
        // its columns by the same amount, which keeps headings and rows in line.
        st->renoColumns.push_back({&rh, nullptr, 0, rWidth, headBetween});
        st->renoColumns.push_back({&ck, name, name->Rect.width(), rWidth, rowBetween});
        TReportView *techLife = r.FindView(QStringLiteral("baTechnical_lifespan"));
        tech.BeforePrint = [&r, techLife, name](TReportBand &b) {
            IReportDataSource *ds = r.DataSource(QStringLiteral("dfLCATechnical"));
            const int warn = ds->Value(QStringLiteral("hasManufDataWarning")).toInt();
            const bool nullId = ds->Value(QStringLiteral("id")).toString() ==
                                QLatin1String("{00000000-0000-0000-0000-000000000000}");
            // As in the material rows, all views are set at each row so that no colour is left
            // over from the one before. Red stands for a warning of 1 or a null id, and only the
            // null id without that warning is bold.
            for (const auto &v : b.Views) {
                v->Font.Color = (warn == 1 || nullId) ? QColor(Qt::red) : QColor(Qt::black);
                v->Font.Bold = warn != 1 && nullId;
            }
            if (techLife && ds->Value(QStringLiteral("mLs")).toBool()) {
                techLife->Font.Color = Qt::blue;
                techLife->Font.Bold = true;
            }
            // Runs last, so the name turns blue even if the row has just been made red for its
            // null id.
            if (warn == 2) {
                name->Font.Color = Qt::blue;
                name->Font.Bold = true;
            }
        };
    }
    // The grand total can stand in two places, so its views are built twice, with the prefix
    // keeping their names apart. Both show the same two variables.
    const auto grandTotal = [&](TReportBand &b, const QString &prefix) {
        Memo(b, QStringLiteral("me__LCArep_GrandTotal__") + prefix, 0, 1, 60, 5, QStringLiteral("Total"), 9,
             true);
        IndTotals(*st, b, prefix, QStringLiteral("imp_total"), QStringLiteral("imp_total_ind2"), ind, 1, iw,
                  5);
    };
    TReportBand &gt = r.AddData(QStringLiteral("baGrandTotal"), 8, QString());
    grandTotal(gt, QStringLiteral("baGrandTotal"));
    // Used when there are no technical installations: the total then follows the block on the
    // unheated zone instead of the technical list. The start rule shows one of the two by
    // showTechnical.
    TReportBand &gtz = qz.AddChildBand(QStringLiteral("baGrandTotalZnh"), 8);
    qz.Child = &gtz;
    grandTotal(gtz, QStringLiteral("baGrandTotalZnh"));
    // The grand total may print on a page of its own: it names what it
    // leaves out too.
    for (TReportBand *total : {&gt, &gtz}) {
        // The band name is the one the start rule asks for: baGrandTotal gives
        // baGrandTotalNotComputed, and the other total follows the same pattern.
        TReportBand &note = total->AddChildBand(total->Name + QStringLiteral("NotComputed"), 6);
        total->Child = &note;
        // mid(2) drops the leading ba so that the view can begin with me: meGrandTotalNotComputed.
        Memo(note, QStringLiteral("me") + total->Name.mid(2) + QStringLiteral("NotComputed"), 0, 1, kWidth, 5,
             QStringLiteral("[notComputedNote]"))
            .Stretch = true;
    }

    // -- PageModels
    TReportBand &pmod = r.AddData(QStringLiteral("baPageModels"), 1, QString());
    pmod.StartNewPage = true;
    const double mInd = 150, mw = 20;
    // Three model lists of the same build, nested as model, section and layer. The family name
    // goes into the bands, the views and the data sources: Env reads dfLCAModEnv,
    // dfLCAModEnvSections and dfLCAModEnvLayers.
    for (const char *family : {"Env", "Int", "Door"}) {
        const QString f = QLatin1String(family);
        const QString src = QStringLiteral("dfLCAMod") + f;
        TReportBand &m = r.AddData(QStringLiteral("baMod") + f, 10, src);
        // A model without sections still prints its own line, and below the same setting does so
        // for a section without layers.
        m.PrintIfDetailEmpty = true;
        TReportBand &mh = m.AddHeader(QStringLiteral("baMod%1Header").arg(f), 8);
        const char *heading = f == QLatin1String("Env")   ? "Liste des modèles d'enveloppes"
                              : f == QLatin1String("Int") ? "Liste des modèles d'éléments intérieurs"
                                                          : "Liste des modèles de portes";
        Memo(mh, QStringLiteral("me__LCArep_ModList%1").arg(f), 0, 1, kWidth, 6, QString::fromUtf8(heading),
             11, true);
        Memo(m, QStringLiteral("meMod%1Display").arg(f), 0, 1, 90, 5, Field(src, "display"), 9, true);
        Memo(m, QStringLiteral("me__LCArep_ModTyp__%1").arg(f), 92, 1, 12, 5, QStringLiteral("Type:"), 8);
        Memo(m, QStringLiteral("meMod%1Typ").arg(f), 104, 1, 35, 5, Field(src, "typ"));
        Memo(m, QStringLiteral("me__LCArep_ModAgainst__%1").arg(f), 140, 1, 14, 5, QStringLiteral("Contre:"),
             8);
        Memo(m, QStringLiteral("meMod%1Against").arg(f), 154, 1, 36, 5, Field(src, "against"));
        const QString ssrc = src + QStringLiteral("Sections");
        // The headings of the layer columns belong to the section band, so they appear again for
        // each section. They have to line up with the layer band built further down, whose views
        // repeat the same x values.
        TReportBand &s = m.AddDetail(QStringLiteral("baMod%1Sections").arg(f), 16, ssrc);
        s.PrintIfDetailEmpty = true;
        Memo(s, QStringLiteral("meMod%1SecName").arg(f), 2, 0, 120, 5, Field(ssrc, "name"), 8, true);
        Memo(s, QStringLiteral("me__LCArep_AreaPercent__%1").arg(f), 122, 0, 40, 5,
             QStringLiteral("Pourcentage de surface:"), 7);
        Memo(s, QStringLiteral("meMod%1SecPercent").arg(f), 162, 0, 28, 5, Field(ssrc, "areaPercent"));
        Memo(s, QStringLiteral("me__LCArep_Thickness__%1").arg(f), 2, 6, 14, 9, Static("Epaisseur\n[cm]"), 6,
             true);
        Memo(s, QStringLiteral("me__LCArep_Density__%1").arg(f), 16, 6, 14, 9, Static("Masse vol.\n[kg/m3]"),
             6, true);
        TReportView &mg = Memo(s, QStringLiteral("me__LCArep_MatGUI__%1").arg(f), 30, 6, 45, 9,
                               QStringLiteral("Matériau GUI"), 6, true);
        // Kept for the start rule, which adds the application name to this heading.
        st->matGuiHeadings.push_back(&mg);
        TReportView &dbh = Memo(s, QStringLiteral("meMod%1DbHead").arg(f), 75, 6, 38, 9,
                                QStringLiteral("[MaterialFromLCADB]"), 6, true);
        TReportView &rh =
            Memo(s, QStringLiteral("me__LCArep_R__%1").arg(f), 113, 6, 6, 9, QStringLiteral("R"), 6, true);
        Memo(s, QStringLiteral("me__LCArep_LifeYears__%1").arg(f), 119, 6, 14, 9,
             Static("Durée vie\n[années]"), 6, true);
        Memo(s, QStringLiteral("me__LCArep_Mass__%1").arg(f), 133, 6, 17, 9, Static("Masse [kg]"), 6, true);
        IndHeadings(*st, s, QStringLiteral("baMod%1Sec").arg(f), mInd, 6, mw, 9, true);
        // R is 6 wide and stands right after this heading. Without renovation the heading grows
        // from 38 to 44 and ends at 119, where the lifespan begins; the layer rows are entered
        // with the same 6.
        st->renoColumns.push_back({&rh, &dbh, dbh.Rect.width(), 6, {}});
        const QString lsrc = src + QStringLiteral("Layers");
        TReportBand &l = s.AddDetail(QStringLiteral("baMod%1Layers").arg(f), 5, lsrc);
        const QString p = QStringLiteral("baMod%1L").arg(f);
        Num(l, p + QStringLiteral("_th"), 2, 0, 14, 5, Field(lsrc, "thickness"), GroupedReportFormat());
        Num(l, p + QStringLiteral("_de"), 16, 0, 14, 5, Field(lsrc, "density"), GroupedReportFormat());
        Memo(l, p + QStringLiteral("_gui"), 31, 0, 44, 5, Field(lsrc, "nameGui"), 7);
        TReportView &dbv = Memo(l, p + QStringLiteral("_db"), 75, 0, 38, 5, Field(lsrc, "name"), 7);
        TReportView &ck =
            l.AddView(TReportViewKind::CheckBox, p + QStringLiteral("_ren"), QRectF(114, 0.5, 4, 4));
        ck.DataSource = lsrc;
        ck.DataField = QStringLiteral("renovated");
        st->renoColumns.push_back({&ck, &dbv, dbv.Rect.width(), 6, {}});
        Num(l, p + QStringLiteral("_life"), 119, 0, 14, 5, Field(lsrc, "lifespan"), GroupedReportFormat());
        // Prints massCalc, while the row rule looks at the field mass to tell whether the layer
        // has a mass of its own. The two fields are not interchangeable.
        Num(l, p + QStringLiteral("_mass"), 133, 0, 17, 5, Field(lsrc, "massCalc"), GroupedReportFormat());
        // The last argument marks the columns as belonging to the model pages: they show only in a
        // full report.
        IndValues(*st, l, p, lsrc, mInd, 0, mw, 5, true);
        // Called after the views of the row exist, since the rule looks them up by prefix. Only
        // for the envelope family does a lifespan of 0 count as an error worth bold red.
        MaterialRowRule(r, l, lsrc, p, f == QLatin1String("Env"), true);
    }
    {
        const QString src = QStringLiteral("dfLCAModWindow");
        TReportBand &m = r.AddData(QStringLiteral("baModWindow"), 15, src);
        m.PrintIfDetailEmpty = true;
        TReportBand &mh = m.AddHeader(QStringLiteral("baModWindowHeader"), 8);
        Memo(mh, QStringLiteral("me__LCArep_ModListWindow"), 0, 1, kWidth, 6,
             QStringLiteral("Liste des modèles de fenêtres"), 11, true);
        Memo(m, QStringLiteral("meModWindowId"), 0, 0, 60, 5, Field(src, "id"), 9, true);
        Memo(m, QStringLiteral("me__LCArep_Typ__W"), 2, 5, 25, 9, QStringLiteral("Type"), 6, true);
        Memo(m, QStringLiteral("me__LCArep_Fraction"), 27, 5, 15, 9, Static("Fraction\n[%]"), 6, true);
        TReportView &mg = Memo(m, QStringLiteral("me__LCArep_MatGUI__W"), 42, 5, 40, 9,
                               QStringLiteral("Matériau GUI"), 6, true);
        st->matGuiHeadings.push_back(&mg);
        TReportView &dbh = Memo(m, QStringLiteral("meModWindowDbHead"), 82, 5, 45, 9,
                                QStringLiteral("[MaterialFromLCADB]"), 6, true);
        TReportView &rh =
            Memo(m, QStringLiteral("me__LCArep_R__W"), 127, 5, 6, 9, QStringLiteral("R"), 6, true);
        Memo(m, QStringLiteral("me__LCArep_LifeYears__W"), 133, 5, 17, 9, Static("Durée vie\n[années]"), 6,
             true);
        IndHeadings(*st, m, QStringLiteral("baModWindowH"), mInd, 5, mw, 9, true);
        st->renoColumns.push_back({&rh, &dbh, dbh.Rect.width(), 6, {}});
        // A window has three fixed parts instead of sections and layers. Each is a detail band of
        // its own with its own source, such as dfLCAModWindowFrame, directly below the window.
        for (const auto &[part, label] :
             {std::pair{"Frame", "Cadre"}, std::pair{"Glazing", "Vitrage"}, std::pair{"Shutter", "Store"}}) {
            const QString psrc = src + QLatin1String(part);
            const QString p = QStringLiteral("baModWindow%1").arg(QLatin1String(part));
            TReportBand &b = m.AddDetail(p, 5, psrc);
            Memo(b, QStringLiteral("me__LCArep_Win%1").arg(QLatin1String(part)), 2, 0, 25, 5,
                 QString::fromUtf8(label), 7);
            Num(b, p + QStringLiteral("_pct"), 27, 0, 13, 5, Field(psrc, "areaPercent"),
                GroupedReportFormat());
            Memo(b, p + QStringLiteral("_gui"), 42, 0, 40, 5, Field(psrc, "nameGui"), 7);
            TReportView &dbv = Memo(b, p + QStringLiteral("_db"), 82, 0, 45, 5, Field(psrc, "name"), 7);
            TReportView &ck =
                b.AddView(TReportViewKind::CheckBox, p + QStringLiteral("_ren"), QRectF(128, 0.5, 4, 4));
            ck.DataSource = psrc;
            ck.DataField = QStringLiteral("renovated");
            // Same principle as in the layers: the name is 45 wide and grows to 51, ending at 133
            // where the lifespan starts.
            st->renoColumns.push_back({&ck, &dbv, dbv.Rect.width(), 6, {}});
            Num(b, p + QStringLiteral("_life"), 133, 0, 17, 5, Field(psrc, "lifespan"),
                GroupedReportFormat());
            IndValues(*st, b, p, psrc, mInd, 0, mw, 5, true);
            // Window parts have no columns for thickness, density or mass, so that part of the
            // rule is switched off, as is the check on a lifespan of 0.
            MaterialRowRule(r, b, psrc, p, false, false);
        }
    }

    // -- PageEnergy
    TReportBand &pe = r.AddData(QStringLiteral("baPageEnergy"), 1, QString());
    pe.StartNewPage = true;
    // Reuses the list for the energy consumption. No total variable is given, as this list has no
    // total to show.
    list("baEnergy", "dfLCAEnergy", "me__LCArep_Energy", "Expoitation",
         {{"", "", "name", 0, 90, ""},
          {"me__LCArep_Conso", "Consommation\n[kWh/m²/an]", "conso", 90, 40, "#,##0.#"}},
         "");
    // With an empty total variable the footer would have nothing meaningful to print. No rule
    // touches this band later, so it stays hidden.
    if (TReportBand *ef = r.FindBand(QStringLiteral("baEnergyFooter")))
        ef->Visible = false;
    // The unit headings end at y = 12, the height of the header; the added line goes from 12 to 16
    // and needs the header raised to 17.
    if (TReportBand *eh = r.FindBand(QStringLiteral("baEnergyHeader"))) {
        // "Résultat" under each indicator.
        TReportView &a = Memo(*eh, QStringLiteral("me__LCArep_Result__E1"), ind + kGutter, 12, iw - kGutter,
                              4, QStringLiteral("Résultat"), 7, true);
        TReportView &b = Memo(*eh, QStringLiteral("me__LCArep_Result__E2"), ind + iw + kGutter, 12,
                              iw - kGutter, 4, QStringLiteral("Résultat"), 7, true);
        a.Alignment = b.Alignment = Qt::AlignRight | Qt::AlignTop;
        // Entered like the other pairs, so that with a single indicator the second caption
        // disappears and the first spreads over both columns.
        st->indColumns.push_back({&a, &b, iw - kGutter, iw, false});
        eh->Height = 17;
    }

    // -- the rules, once before the first page
    r.OnStartReport = [st](TReport &rep) {
        // The switches are read once from the variables of this run. All rules below set
        // visibility, widths and positions outright, both ways, so that the same report can run
        // again with other variables.
        const bool isRenov = Is1(rep, "renovation");
        const bool isQuick = Is1(rep, "quickCalc");
        const bool isLux = Is1(rep, "isLux");
        const bool isFull = Is1(rep, "isFull");
        const bool isMECOSNBS = Is1(rep, "isMECOSNBS");
        // Anything other than the text 2 counts as one indicator.
        const bool two = Var(rep, "nbIndicators") == QLatin1String("2");
        const bool lim1 = Is1(rep, "showLimits1"), lim2 = Is1(rep, "showLimits2");
        const bool limMin = Is1(rep, "showLimitsMinergie");
        const bool unknown = Is1(rep, "limitsUnknown");

        // 1
        for (const auto &c : st->renoColumns) {
            c.r->Visible = isRenov;
            // Starts from the designed width and position: with renovation the views return to
            // them, without it they take the room of R.
            const double widen = isRenov ? 0 : c.rWidth;
            if (c.name)
                c.name->Rect.setWidth(c.nameWidth + widen);
            for (const auto &[view, x] : c.between)
                view->Rect.moveLeft(x + widen);
        }
        // 2, 3
        const bool luxQuick =
            isLux && isQuick && (Is1(rep, "LuxQuickIntWallAuto") || Is1(rep, "LuxQuickIntFloorAuto"));
        // If LuxQuick applies, its block replaces the parameter and quick blocks below. A Lux
        // project in quick mode with neither walls nor floors set to automatic is not such a case
        // and gets the usual blocks.
        SetBand(rep, "baLuxQuick", luxQuick);
        SetBand(rep, "baParamsNewDetailed", !luxQuick && !isRenov && !isQuick);
        SetBand(rep, "baParamsNewQuick", !luxQuick && !isRenov && isQuick);
        SetBand(rep, "baParamsRenoDetailed", !luxQuick && isRenov && !isQuick);
        SetBand(rep, "baParamsRenoQuick", !luxQuick && isRenov && isQuick);
        SetBand(rep, "baQuickIntNew", !luxQuick && isQuick && !isRenov);
        SetBand(rep, "baQuickIntReno", !luxQuick && isQuick && isRenov);
        SetBand(rep, "baQuickTechnical", !luxQuick && isQuick);
        SetBand(rep, "baQuickRenovInst", !luxQuick && isQuick && isRenov);
        // Here walls and floors are independent: if only the walls are automatic, only their
        // result prints. Otherwise all three quick results follow quickCalc.
        if (luxQuick) {
            SetBand(rep, "baQuickIntWalls", Is1(rep, "LuxQuickIntWallAuto"));
            SetBand(rep, "baQuickIntFloors", Is1(rep, "LuxQuickIntFloorAuto"));
            SetBand(rep, "baQuickZNh", false);
        } else {
            SetBand(rep, "baQuickIntWalls", isQuick);
            SetBand(rep, "baQuickIntFloors", isQuick);
            SetBand(rep, "baQuickZNh", isQuick);
        }
        if (TReportView *ck = rep.FindView(QStringLiteral("ckLuxWall")))
            ck->Text = Is1(rep, "LuxQuickIntWallAuto") ? QStringLiteral("X") : QString();
        if (TReportView *ck = rep.FindView(QStringLiteral("ckLuxFloor")))
            ck->Text = Is1(rep, "LuxQuickIntFloorAuto") ? QStringLiteral("X") : QString();
        // The note text itself is the switch: when it is empty no element is left out, and none of
        // the bands for this note is shown.
        const bool leftOut = !Var(rep, "notComputedNote").isEmpty();
        // 4
        for (TReportView *w : st->manufWarnings)
            w->Visible = Is1(rep, "hasManufDataWarning");
        // 5
        for (const auto &c : st->fieldColumns)
            c.view->Text = QStringLiteral("[%1.\"%2\"]")
                               .arg(c.source, Var(rep, c.which == 1 ? "INDfield1" : "INDfield2"));
        // Every figure at the digits of its indicator, so that the rows of
        // a table add up to its total as far as they are printed.
        for (const auto &f : st->figures) {
            // The position is the number after the first three characters of the field name: imp2
            // gives 2. The field variables must keep this form, as toInt returns 0 for anything
            // else.
            const TIndPos pos =
                f.which == 0 ? f.position : Var(rep, f.which == 1 ? "INDfield1" : "INDfield2").mid(3).toInt();
            f.view->DisplayFormat = IndicatorReportFormat(pos);
        }
        // 6
        SetBand(rep, "baLimits", (lim1 || lim2) && !isMECOSNBS);
        // Each table follows its own switch, the second also the number of indicators. The plain
        // tables and the gauges of the MECO band exclude each other by isMECOSNBS.
        SetBand(rep, "baLimits1", lim1);
        SetBand(rep, "baLimits2", lim2 && two);
        SetBand(rep, "baLimitsMECO", (lim1 || lim2) && isMECOSNBS);
        SetBand(rep, "baLimitsMinergie", limMin && !unknown);
        // Shown under the same conditions as the evaluations it explains: either indicator's
        // limits, or those of Minergie if they are known.
        SetBand(rep, "baLimitsNotComputed", leftOut && (lim1 || lim2 || (limMin && !unknown)));
        // Without known limits there is nothing to draw a gauge against, so the gauges give way to
        // the text that says so.
        SetView(rep, "piChart1", lim1 && !unknown);
        SetView(rep, "piChart2", lim2 && two && !unknown);
        SetView(rep, "piChartMinergie", limMin && !unknown);
        if (TReportView *cap = rep.FindView(QStringLiteral("meEvalMECO")))
            cap->Text =
                limMin && !unknown ? QStringLiteral("Evaluation Minergie ECO") : QStringLiteral("Evaluation");
        SetView(rep, "me__LCArep_LimitsUnknown", unknown);
        SetView(rep, "me__LCArep_LimitsUnknown__2", unknown);
        // 7
        SetView(rep, "me__LCArep_Quick", isQuick);
        SetView(rep, "me__LCArep_Detailed", !isQuick);
        // 8
        bool okVersion = false;
        // If the version is not a number, okVersion is false and the data count as not older than
        // 2016: 2014 makes before2016 true, 2016 itself does not.
        const double kbob = Var(rep, "kbobVersion").toDouble(&okVersion);
        const bool before2016 = okVersion && kbob < 2016;
        // Never for Lux. Otherwise these lines belong to data before 2016 or to a detailed
        // calculation; as the block itself prints only in quick mode, a quick renovation shows
        // them with 2014 data but not with 2022 data.
        const bool evac = !isLux && (before2016 || !isQuick);
        for (const char *n : {"me__LCArep_RenEvac", "me__LCArep_RenCanad"})
            SetView(rep, n, evac);
        // The numbers are the y values at which the block was built, which also remain the names
        // after the lines have moved. Captions and values are separate views and have to be
        // switched in pairs.
        for (const char *n : {"meQ_baQuickRenovInst_26", "meQ_baQuickRenovInst_36"})
            SetView(rep, n, evac);
        SetView(rep, "me__LCArep_RenDiff", !before2016);
        SetView(rep, "meQ_baQuickRenovInst_41", !before2016);
        // The lines left close up: no blank row where one is hidden.
        if (const TLayoutState::TLines &block = st->renovLines; block.band) {
            // Uses the visibility just set, so it has to come after those calls. With 2022 data in
            // quick mode the lines at 26, 36 and 41 are hidden, the ventilation moves from 31 to
            // 26 and the block ends at 31.
            double y = block.top;
            for (const auto &row : block.rows) {
                const bool shown =
                    std::any_of(row.begin(), row.end(), [](const TReportView *v) { return v->Visible; });
                // Hidden rows are placed as well but do not advance y, so the next row shown takes
                // the same place. As positions are counted from top, lines that come back in a
                // later run are put right again.
                for (TReportView *v : row)
                    v->Rect.moveTop(y);
                if (shown)
                    y += block.step;
            }
            block.band->Height = y + block.bottom;
        }
        // 9
        const bool technical = Is1(rep, "showTechnical");
        // The totals over all elements and their note share one switch, so the note cannot stand
        // without its table.
        SetBand(rep, "baGlobalResults", Is1(rep, "showAllTotals"));
        SetBand(rep, "baGlobalNotComputed", leftOut && Is1(rep, "showAllTotals"));
        SetBand(rep, "baPrepWork", Is1(rep, "showExcav"));
        SetBand(rep, "baTechnical", technical);
        SetBand(rep, "baInternal", !isQuick);
        SetBand(rep, "baGrandTotal", technical);
        SetBand(rep, "baGrandTotalZnh", !technical);
        SetBand(rep, "baGrandTotalNotComputed", leftOut && technical);
        SetBand(rep, "baGrandTotalZnhNotComputed", leftOut && !technical);
        // 10, 12
        for (const auto &c : st->indColumns) {
            // Three conditions meet here: on the model pages both columns need a full report, and
            // the second one everywhere needs two indicators.
            const bool secondShows = two && (!c.models || isFull);
            c.second->Visible = secondShows;
            c.first->Visible = !c.models || isFull;
            // With one indicator the width grows by a whole column, on the model pages from 19 to
            // 39. With two it goes back to the designed width.
            c.first->Rect.setWidth(c.firstWidth + (two ? 0 : c.column));
        }
        // 11
        const bool energy = Is1(rep, "showEnergy") && isFull;
        // The page break and the list are switched together; the break alone would leave an empty
        // page.
        SetBand(rep, "baPageEnergy", energy);
        SetBand(rep, "baEnergy", energy);
        // 13
        const QString app = Var(rep, "ApplicationName");
        for (TReportView *h : st->matGuiHeadings) {
            QString t = h->Text;
            // On a second run the heading already ends with the application name and is left
            // alone, otherwise the name would be added again each time.
            if (t.endsWith(QLatin1Char(' ') + app))
                continue;
            const int br = int(t.indexOf(QLatin1Char('\n')));
            if (br >= 0) {
                // The heading may contain a line break, and the application name is to follow on
                // the same text. For a Windows line end both characters go, else only the one;
                // only the first break is removed.
                const bool crlf = br > 0 && t.at(br - 1) == QLatin1Char('\r');
                t.remove(crlf ? br - 1 : br, crlf ? 2 : 1);
            }
            h->Text = t + QLatin1Char(' ') + app;
        }
    };
}

// Builds the report of one element: its properties and totals in the title band, then one block
// per section with a row per layer. The figures come in pairs, reference data and manufacturer
// data, under the suffixes _kbob and _manuf that LCAElementToXML writes. No start rule is needed;
// the few views that depend on the data decide when they print.
void TdmReportLCA::BuildLCAPird()
{
    TReport &r = *FLCAPird;
    r.Page.MarginsMm = QMarginsF(10, 10, 10, 10);
    TReportBand &t = r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("ReportTitle1"), 58);
    Memo(t, QStringLiteral("meName"), 0, 0, kWidth, 8, QStringLiteral("[name]"), 13, true);
    Memo(t, QStringLiteral("me__LCArep_dProps"), 0, 10, 90, 5, QStringLiteral("Propriétés"), 10, true);
    Memo(t, QStringLiteral("me__LCArep_dCalcOpts"), 100, 10, 90, 5, QStringLiteral("Options de calcul"), 10,
         true);
    Memo(t, QStringLiteral("me__LCArep_dTyp"), 0, 16, 30, 5, QStringLiteral("Type:"));
    Memo(t, QStringLiteral("meTyp"), 30, 16, 60, 5, QStringLiteral("[typ]"));
    Memo(t, QStringLiteral("me__LCArep_dAgainst"), 0, 21, 30, 5, QStringLiteral("Contre:"));
    Memo(t, QStringLiteral("meAgainst"), 30, 21, 60, 5, QStringLiteral("[against]"));
    Memo(t, QStringLiteral("me__LCArep_dLifespan"), 100, 16, 35, 5, QStringLiteral("Durée de vie:"));
    // The lifespan carries its unit ("60 ans").
    Memo(t, QStringLiteral("meBls"), 135, 16, 55, 5, QStringLiteral("[bls]"));
    Memo(t, QStringLiteral("me__LCArep_dProjectType"), 100, 21, 35, 5, QStringLiteral("Type de projet:"));
    Memo(t, QStringLiteral("meProjectType"), 135, 21, 55, 5, QStringLiteral("[projectType]"));
    Memo(t, QStringLiteral("me__LCArep_dKBOB"), 90, 28, 45, 5, QStringLiteral("données KBOB"), 8, true);
    Memo(t, QStringLiteral("me__LCArep_dManuf"), 140, 28, 45, 5, QStringLiteral("données fabricants"), 8,
         true);
    // The values are per m² of element and per year: their units say so,
    // in the units of the connected data.
    const char *const rows[][3] = {{"me__LCArep_dNRE", "Energie non renouvelable:", "nre"},
                                   {"me__LCArep_dCED", "Energie grise totale:", "ced"},
                                   {"me__LCArep_dGWP", "CO2 équivalent:", "gwp"},
                                   {"me__LCArep_dUBP", "Ecopoints :", "ubp"}};
    // Four lines at steps of 5, from 34 to 49, so the last ends at 54 inside the band of 58.
    double y = 34;
    for (const auto &row : rows) {
        Memo(t, QLatin1String(row[0]), 0, y, 60, 5, QString::fromUtf8(row[1]));
        // The unit is a variable written in braces, so that it can follow the data in use and any
        // brackets around it are not taken for references.
        Memo(t, QStringLiteral("meUnit_%1").arg(QLatin1String(row[2])), 60, y, 28, 5,
             QStringLiteral("{unit_%1}").arg(QLatin1String(row[2])))
            .Braces = true;
        Num(t, QStringLiteral("me_%1_kbob").arg(QLatin1String(row[2])), 90, y, 45, 5,
            QStringLiteral("[%1_kbob]").arg(QLatin1String(row[2])), GroupedReportFormat());
        // Text and name are both made from the indicator key: gwp gives the view me_gwp_manuf and
        // the variable gwp_manuf.
        Num(t, QStringLiteral("me_%1_manuf").arg(QLatin1String(row[2])), 140, y, 45, 5,
            QStringLiteral("[%1_manuf]").arg(QLatin1String(row[2])), GroupedReportFormat());
        y += 5;
    }

    const QString ssrc = QStringLiteral("dfLCAPirdSections");
    TReportBand &s = r.AddData(QStringLiteral("MasterData1"), 18, ssrc);
    // A section without layers still prints its name, its percentage and the headings.
    s.PrintIfDetailEmpty = true;
    Memo(s, QStringLiteral("meSecName"), 0, 1, 120, 5, Field(ssrc, "name"), 9, true);
    Memo(s, QStringLiteral("me__LCArep_dAreaPercent"), 120, 1, 40, 5,
         QStringLiteral("Pourcentage de surface:"), 7);
    Memo(s, QStringLiteral("meSecPercent"), 160, 1, 30, 5, Field(ssrc, "areaPercent"));
    // x and width are held as text beside the captions and converted below. QByteArray reads them
    // with a decimal point whatever the system language.
    const char *const heads[][4] = {{"me__LCArep_dStructure", "Structure", "0", "18"},
                                    {"me__LCArep_dThick", "Epaiss.\n[cm]", "18", "12"},
                                    {"me__LCArep_dMass", "Masse\n[kg/m3]", "30", "12"},
                                    {"me__LCArep_dMatGui", "Matériau GUI\nMatériau KBOB", "43", "49"},
                                    {"me__LCArep_dLife", "Durée vie\n[années]", "92", "14"}};
    for (const auto &h : heads)
        Memo(s, QLatin1String(h[0]), QByteArray(h[2]).toDouble(), 7, QByteArray(h[3]).toDouble(), 10,
             QString::fromUtf8(h[1]), 6, true)
            .Braces = true;
    // The indicator columns: their abbreviation and the unit of the data.
    const char *const indHeads[][3] = {
        {"nre", "113", "17"}, {"ced", "131", "17"}, {"gwp", "149", "19"}, {"ubp", "169", "15"}};
    // The positions have to match the figures of the layer rows, which are computed separately
    // further down: 113, 131, 149 and 169.
    for (const auto &h : indHeads) {
        TReportView &v = Memo(s, QStringLiteral("meIndHead_%1").arg(QLatin1String(h[0])),
                              QByteArray(h[1]).toDouble(), 7, QByteArray(h[2]).toDouble(), 10,
                              QStringLiteral("{abr_%1}\n{unit_%1}").arg(QLatin1String(h[0])), 6, true);
        v.Braces = true;
        v.Alignment = Qt::AlignRight | Qt::AlignTop;
    }
    TReportView &rh = Memo(s, QStringLiteral("me__LCArep_dR"), 184, 7, 6, 10, QStringLiteral("R"), 6, true);
    // Heading and tick both look at the variable renovation, which LCAElementToXML sets for any
    // work type but wtNew. Nothing takes over the room here, since R is the last column.
    rh.BeforePrint = [&r](TReportView &v) { v.Visible = Var(r, "renovation") == QLatin1String("1"); };

    const QString lsrc = QStringLiteral("dfLCAPirdLayers");
    // A layer takes two lines of 4 in a band of 9: the reference figures above, the manufacturer's
    // below, with the name of the layer and of its reference material beside them.
    TReportBand &l = s.AddDetail(QStringLiteral("DetailData1"), 9, lsrc);
    Memo(l, QStringLiteral("meStructure"), 0, 0, 18, 5, Field(lsrc, "structure"), 7);
    Num(l, QStringLiteral("meThickness"), 18, 0, 12, 5, Field(lsrc, "thickness"), GroupedReportFormat());
    // Numbers keep a gutter to the texts beside them.
    Num(l, QStringLiteral("meDensity"), 30, 0, 12, 5, Field(lsrc, "density"), GroupedReportFormat());
    Memo(l, QStringLiteral("meNameGui"), 43, 0, 49, 4, Field(lsrc, "nameGui"), 7);
    Memo(l, QStringLiteral("meNameKBOB"), 43, 4, 49, 4, Field(lsrc, "name"), 7);
    Num(l, QStringLiteral("meLifespan"), 92, 0, 13, 5, Field(lsrc, "lifespan"), GroupedReportFormat());
    Memo(l, QStringLiteral("me__LCArep_dRowKBOB"), 106, 0, 6, 4, QStringLiteral("KBOB"), 5);
    Memo(l, QStringLiteral("me__LCArep_dRowManuf"), 106, 4, 6, 4, QStringLiteral("Fabr."), 5);
    // Each column starts one unit after x and is one unit narrower, which leaves the gutter: nre
    // covers 113 to 130, ced 131 to 148, gwp 149 to 168 and ubp 169 to 184, as in the headings.
    double x = 112;
    for (const auto &[ind, w] :
         {std::pair{"nre", 18.0}, std::pair{"ced", 18.0}, std::pair{"gwp", 20.0}, std::pair{"ubp", 16.0}}) {
        Num(l, QStringLiteral("me_%1_k").arg(QLatin1String(ind)), x + 1, 0, w - 1, 4,
            QStringLiteral("[%1.\"%2_kbob\"]").arg(lsrc, QLatin1String(ind)), GroupedReportFormat());
        // Layers without manufacturer data bring a dash in this field instead of a number.
        Num(l, QStringLiteral("me_%1_m").arg(QLatin1String(ind)), x + 1, 4, w - 1, 4,
            QStringLiteral("[%1.\"%2_manuf\"]").arg(lsrc, QLatin1String(ind)), GroupedReportFormat());
        x += w;
    }
    TReportView &ck =
        l.AddView(TReportViewKind::CheckBox, QStringLiteral("ckRenovated"), QRectF(185, 0.5, 4, 4));
    ck.DataSource = lsrc;
    ck.DataField = QStringLiteral("renovated");
    ck.BeforePrint = [&r](TReportView &v) { v.Visible = Var(r, "renovation") == QLatin1String("1"); };
    TReportView *life = r.FindView(QStringLiteral("meLifespan"));
    // Colours only the lifespan. Both cases are written for each row, because the view is used
    // again for the next layer and would otherwise stay blue and bold.
    l.BeforePrint = [&r, lsrc, life](TReportBand &) {
        IReportDataSource *ds = r.DataSource(lsrc);
        if (!ds || !life)
            return;
        const QString mls = ds->Value(QStringLiteral("mLS")).toString();
        const bool marked = !mls.isEmpty() && mls != QLatin1String("0") && mls != QLatin1String("unknown");
        life->Font.Color = marked ? QColor(Qt::blue) : QColor(Qt::black);
        life->Font.Bold = marked;
    };
}
