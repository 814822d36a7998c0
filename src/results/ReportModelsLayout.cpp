// The construction report (frModels) and the layer legend of the element
// page (frMaterialsLegend) as definitions of our report engine. The
// report's rules are the band and view callbacks below; they read the
// report variables and the fields of the current records.
//
// Pages follow each other as top-level bands that start a new page: the
// cover, the comments, the element index, the models, the legend and the
// window list. One page header serves every page; it carries the long
// header (title, owner, file name) on the first page when neither cover
// nor element index is printed.

#include "results/ReportModelsModule.h"

#include "results/ReportEngine.h"
#include "results/ReportIcons.h"
#include "results/ReportTemplate.h"

#include "common/AppTexts.h"
#include "meImpacts/LCAFormat.h"

#include <memory>

namespace
{

constexpr double W = 170; // printable width of an A4 page with 20 mm margins

// The names the LCA fields of the models give the indicators at positions
// 1 to 4, whatever the indicators are.
const char *const LCAFieldIndicators[4] = {"nre", "ced", "gwp", "ubp"};

// Builds the reference that a view with Braces off resolves: Field("dfModelsWall", "Display")
// gives [dfModelsWall."Display"]. A view with Braces on prints square brackets as they stand, so
// its fields have to be written with curly brackets instead.
QString Field(const char *source, const char *field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(QLatin1String(source), QLatin1String(field));
}

// Reads the record the source stands on at this moment, so the answer changes as the bands walk
// the source. A source the report does not know gives an invalid variant, which the helpers below
// turn into an empty text or 0.
QVariant FieldValue(const TReport &report, const char *source, const char *field)
{
    IReportDataSource *ds = report.DataSource(QString::fromLatin1(source));
    return ds ? ds->Value(QString::fromLatin1(field)) : QVariant();
}

// An absent value and an empty one look the same here. Rules that test for an empty text, such as
// PhysicsComputed, therefore treat an unknown source as one with nothing to report.
QString FieldText(const TReport &report, const char *source, const char *field)
{
    return FieldValue(report, source, field).toString();
}

// Text that is not a whole number converts to 0, like a missing value, so a rule that compares
// with 0 cannot tell the two apart.
int FieldInt(const TReport &report, const char *source, const char *field)
{
    return FieldValue(report, source, field).toInt();
}

// Only the exact text 1 switches something on. An empty value, "true" or "01" counts as off, so
// whatever fills the report variables has to write 1.
bool VarIs1(const TReport &report, const char *name)
{
    return report.Variables.Get(QString::fromLatin1(name)).AsText() == QLatin1String("1");
}

// Whether the building physics computes the current model: else its U
// value, temperature factor and condensation verdict say why in their place.
bool PhysicsComputed(const TReport &report)
{
    // The field holds the reason why the physics was left out, so an empty text means that there
    // are values.
    return FieldText(report, "dfModelsWall", "PhysicsNotComputed").isEmpty();
}

// A U value of the current model with its unit, or the words that stand in
// its place.
QString UValueText(const TReport &report, const char *field)
{
    // Returns a template, not a number: for UValue it is {dfModelsWall."UValue"} [W/m²K] when
    // computed, and the same without the unit when words take its place. The view that receives it
    // needs Braces on, else [W/m²K] would be taken for a reference.
    const QString value = QStringLiteral("{dfModelsWall.\"%1\"}").arg(QLatin1String(field));
    return PhysicsComputed(report) ? value + QStringLiteral(" [W/m²K]") : value;
}

// The temperature factors of the current section: frsi, or the words that
// stand in its place, then its bounds (one of 1e9 or more cannot be given),
// then the risks frsi shows.
QString FrsiLine(const TReport &report)
{
    // A bound of 0.7 gives the number template with its unit, one of 1e9 the words held in
    // frsiNAdeltaTIs0. Because the test is "less than", a NaN bound ends up with the words too,
    // while a missing bound reads as 0 and takes the number.
    auto bound = [&report](const char *field) {
        return FieldValue(report, "dfModelsSections", field).toDouble() < 1e9
                   ? QStringLiteral("{dfModelsSections.\"%1\" #n%2.3n} [-]").arg(QLatin1String(field))
                   : QStringLiteral("{dfModelsSections.\"frsiNAdeltaTIs0\"}");
    };
    // The choice between number and words is made now, from the current model and section; the
    // template only names the fields. Without physics the first part drops both the number format
    // and the unit, because the field then holds words.
    return (PhysicsComputed(report) ? QStringLiteral("frsi = {dfModelsSections.\"frsi\" #n%2.3n} [-]")
                                    : QStringLiteral("frsi = {dfModelsSections.\"frsi\"}")) +
           QStringLiteral(", frsi,min,cond = ") + bound("frsiminConde") +
           QStringLiteral(", frsi,min,moist = ") + bound("frsiminMoist") +
           QStringLiteral(" {dfModelsSections.\"frsiwarn\"}");
}

// Sets the texts of the views of that name to the U value of the field.
void SetUValueViews(const TReport &report, TReportBand &band,
                    std::initializer_list<std::pair<const char *, const char *>> views)
{
    // Writes a new template for each model, so a unit that the previous model had to leave out
    // comes back. Names not found on the band are passed over without a message, so a renamed view
    // would keep the text of the layout.
    for (const auto &v : band.Views)
        for (const auto &[name, field] : views)
            if (v->Name == QLatin1String(name))
                v->Text = UValueText(report, field);
}

// Builds the views of one definition; captions get unique names that carry
// their dictionary ident.
class TLayoutBuilder
{
  public:
    // The builder is needed only while the bands are set up. The callbacks made along the way
    // refer to the report itself, not to the builder, which is gone by the time they run.
    explicit TLayoutBuilder(TReport &report) : R(report) {}

    // A fixed caption, translated through "RPT_" + ident. Brackets print.
    TReportView &Cap(TReportBand &band, const QString &ident, const QRectF &rect, const QString &french)
    {
        // The counter gives each use of an ident its own name: the two First_Address captions of
        // the cover become me__First_Address__0 and me__First_Address__1. A callback that looks
        // for such a caption must allow for the suffix, and a caption added earlier with the same
        // ident shifts the later numbers.
        const int n = FCounts[ident]++;
        TReportView &v = band.AddMemo(QStringLiteral("me__%1__%2").arg(ident).arg(n), rect, french);
        v.Braces = true;
        v.Font.SizePt = 8;
        return v;
    }
    // A caption that keeps a given view name.
    TReportView &Named(TReportBand &band, const QString &name, const QRectF &rect, const QString &french)
    {
        // No number is added, so the name is exactly the one the callbacks compare with, capitals
        // included. Square brackets print as text until the caller turns Braces off again.
        TReportView &v = band.AddMemo(name, rect, french);
        v.Braces = true;
        v.Font.SizePt = 8;
        return v;
    }
    // A value memo.
    TReportView &Val(TReportBand &band, const QString &name, const QRectF &rect, const QString &text,
                     const QString &format = QString(), bool hideZeros = false)
    {
        // Braces is not touched here. A caller that mixes a value with a bracketed unit switches
        // it on through the returned reference.
        TReportView &v = band.AddMemo(name, rect, text);
        v.DisplayFormat = format;
        v.HideZeros = hideZeros;
        v.Font.SizePt = 8;
        return v;
    }
    // The view starts without an image. The caller sets Picture for one that stays the same
    // throughout, or PictureCallback for one that depends on the current record.
    TReportView &Pic(TReportBand &band, const QString &name, const QRectF &rect)
    {
        return band.AddView(TReportViewKind::Picture, name, rect);
    }

    TReport &R;

  private:
    // Uses per ident so far. The counts live with the builder, so one builder has to serve a whole
    // definition; a second one would start again at 0 and repeat names.
    QHash<QString, int> FCounts;
};

// Hides a band's content for this print without hiding the band itself:
// a hidden band is never asked again.
struct TBandContent {
    // The height to come back to: once the band has been set to 0, its own Height no longer tells
    // it.
    double Height = 0;
    void Show(TReportBand &band, bool on) const
    {
        // At height 0 and with invisible views the band takes no room but still gets its turn at
        // the next record. All views are set alike, so a band whose views have rules of their own
        // would need them applied afterwards.
        band.Height = on ? Height : 0;
        for (const auto &v : band.Views)
            v->Visible = on;
    }
};

// The page header carries the logo of every page: the cover, the legend and
// the window list have none of their own.
void AddPageHeader(TLayoutBuilder &b, TdmReportModels &module)
{
    TReport &r = b.R;
    // The 16 mm are only a starting value: BeforePrint below sets 28 or 13 whenever the header
    // prints.
    TReportBand &h = r.AddBand(TReportBandKind::PageHeader, QStringLiteral("baMatPageH"), 16);
    // Named makes square brackets print as text, so Braces goes off again here: [DATE] and [TIME]
    // have to be resolved.
    b.Named(h, QStringLiteral("Me__Report_Printedthe__0"), QRectF(0, 0, 60, 4),
            QStringLiteral("imprimé le: [DATE] [TIME]"))
        .Braces = false;
    b.Named(h, QStringLiteral("Me__Report_sheet__0"), QRectF(0, 4, 60, 4),
            QStringLiteral("page [PAGE#] de [TotalPages#]"))
        .Braces = false;
    b.Cap(h, QStringLiteral("Report_Project"), QRectF(0, 8, 15, 4), QStringLiteral("Projet:"));
    b.Val(h, QStringLiteral("meProjectName"), QRectF(15, 8, 110, 4), QStringLiteral("[projectname]"));
    // Shares its box with imLogo5 below, so the header's BeforePrint must leave exactly one of the
    // two visible.
    b.Pic(h, QStringLiteral("imLogo4"), QRectF(W - 30, 0, 30, 8));
    // The long header.
    TReportView &title = b.Val(h, QStringLiteral("meApplicationTitle"), QRectF(0, 14, W, 5),
                               QStringLiteral("[ApplicationNameVersion]"));
    title.Font.Bold = true;
    title.Font.SizePt = 10;
    b.Val(h, QStringLiteral("MeReportfrom"), QRectF(0, 19, W, 4), QStringLiteral("[ApplicationOwner]"));
    b.Val(h, QStringLiteral("meFilenameIs"), QRectF(0, 23, W, 4), QStringLiteral("[projectfilename]"));
    // The long header's logo takes the place of the short one's.
    b.Pic(h, QStringLiteral("imLogo5"), QRectF(W - 30, 0, 30, 8));
    // Static, so that the callback can still read the names after this function has returned.
    static const char *const longViews[4] = {"meApplicationTitle", "MeReportfrom", "meFilenameIs", "imLogo5"};

    // One flag shared by three callbacks: OnStartReport sets it, the header's BeforePrint reads it
    // and its AfterPrint clears it. It lives on the heap because the callbacks run after this
    // function has ended; the copies of the pointer they hold keep it alive.
    auto longPending = std::make_shared<bool>(false);
    // Runs at the start of a preparation, so variables changed since the last run take effect and
    // the bands named here get their starting state back. It holds `module` by reference, so the
    // module has to live for as long as the report may be run.
    r.OnStartReport = [longPending, &module](TReport &rep) {
        // The main block: which pages print, whether the long header opens
        // the report, and the bands' visibility before the first model.
        const bool index = module.ElementIndexEnabled();
        *longPending = !index && !VarIs1(rep, "showFirstPage");
        // A name that no band carries is ignored, so a band renamed in the layout but not here
        // would keep its visibility without any message.
        auto show = [&rep](const char *name, bool on) {
            if (TReportBand *band = rep.FindBand(QString::fromLatin1(name)))
                band->Visible = on;
        };
        // With the cover off but the element index on, neither the cover nor the long header
        // appears: the long header needs both to be off.
        show("baProject", VarIs1(rep, "showFirstPage"));
        show("baComments", VarIs1(rep, "showRemPage"));
        for (const char *name : {"baEnvElems", "MasterData2", "MasterData3", "MasterData1", "MasterData6"})
            show(name, index);
        // The heading of the model list shares the switch of the index tables; without it the
        // models start with their own titles.
        show("BaMatH", index);
        // Off until a construction is printed: the BeforePrint of childConstruction turns it on,
        // so a report without any construction has no legend page.
        show("baHeadLegend", false);
        // Opens the condensation bands in general. Each construction then narrows this down by its
        // own showCondensationAnal and by whether its physics is computed.
        const bool glaser = VarIs1(rep, "showGlaser");
        for (const char *name : {"baHeadGlaser", "baGlaserRows", "baFootGlaser"})
            show(name, glaser);
        // Either flag opens the band; which of its lines belong to which flag is settled for each
        // construction further down.
        show("baSectionUDyn", VarIs1(rep, "showUDyn") || VarIs1(rep, "showUDeph"));
        // For ChildBTKLCA this is the only switch. The other three bands are set again for every
        // construction.
        const bool lca = VarIs1(rep, "showLCA");
        for (const char *name : {"baHeaderLCA", "baSectionLCA", "baLayerLCA", "ChildBTKLCA"})
            show(name, lca);
        // The LCA figures at the digits of their indicator.
        for (int k = 1; k <= 4; ++k)
            for (const char *view :
                 {"meLCAkbob", "meLCAmanuf", "meLCAlayManuf", "meLCAlayKBOB", "meBTKLCAmanuf"})
                if (TReportView *v = rep.FindView(QLatin1String(view) + QString::number(k)))
                    v->DisplayFormat = IndicatorReportFormat(k);
        // The LCA material column names the program, once whatever the
        // number of reports.
        if (TReportView *v = rep.FindView(QStringLiteral("me__LCArep_MaterialGUIKBob"))) {
            QString caption = module.LCAGuiCaption();
            // Only the first line break is taken out, with nothing put in its place; a later one
            // would stay.
            const int crlf = caption.indexOf(QStringLiteral("\r\n"));
            if (crlf >= 0)
                caption.remove(crlf, 2);
            v->Text = caption + QStringLiteral(" [ApplicationName]");
            // Named had switched Braces on. It has to go off here, or [ApplicationName] would
            // print as it stands.
            v->Braces = false;
        }
    };
    h.BeforePrint = [longPending](TReportBand &band) {
        // Each switched view is written both ways, since the same views serve all pages: the
        // second page has to undo what the first one showed.
        const bool showLong = *longPending;
        for (const auto &v : band.Views) {
            for (const char *name : longViews)
                if (v->Name == QLatin1String(name))
                    v->Visible = showLong;
            if (v->Name == QLatin1String("imLogo4"))
                v->Visible = !showLong;
        }
        // The long views end at 23 + 4 = 27 mm and the project line at 8 + 4 = 12 mm, so either
        // height leaves 1 mm below the last line.
        band.Height = showLong ? 28 : 13;
    };
    // Cleared after printing and not in BeforePrint, so the whole first header works with one
    // value. From the second page on the short form is used.
    h.AfterPrint = [longPending](TReportBand &) { *longPending = false; };
}

void AddCoverAndComments(TLayoutBuilder &b)
{
    TReport &r = b.R;
    // The cover has to fit one page: 297 - 40 = 257 mm between the margins, less 13 mm for the
    // short header, leaves 244 mm for these 230.
    TReportBand &p = r.AddData(QStringLiteral("baProject"), 230, QStringLiteral("dfModelsProject"));
    TReportView &head = b.Val(p, QStringLiteral("meFirstAppTitle"), QRectF(0, 0, 120, 5),
                              QStringLiteral("[ApplicationNameVersion]"));
    head.Font.Bold = true;
    head.Font.SizePt = 10;
    b.Val(p, QStringLiteral("meFirstOwner"), QRectF(0, 5, 120, 5), QStringLiteral("[ApplicationOwner]"))
        .Font.Bold = true;
    TReportView &t = b.Named(p, QStringLiteral("Me__PIRDFirst"), QRectF(0, 14, W, 24),
                             QStringLiteral("Pird\r\n\r\nRapport des constructions"));
    t.Font.SizePt = 16;
    t.Font.Bold = true;
    t.Alignment = Qt::AlignHCenter | Qt::AlignTop;
    struct Line {
        const char *ident;
        const char *caption;
        const char *field;
    };
    // Idents such as First_Tel stand in both halves, so the two captions share a translation while
    // the builder's counter keeps their view names apart. The value views are named by field
    // alone, so a field must not be listed twice.
    static const Line lines[] = {
        {"First_Owner", "Maître de l'ouvrage:", "owner_company"},
        {"First_Project", "Projet:", "proj_company"},
        {"First_Location", "Emplacement du projet:", "proj_FullAdresse"},
        {"First_OwnerRep", "Représentant du maître de l'ouvrage:", "owner_firstlastname"},
        {"First_Address", "Adresse:", "owner_FullAdresse"},
        {"First_Tel", "Tél.:", "owner_tel"},
        {"First_Fax", "Fax:", "owner_fax"},
        {"First_EMail", "E-Mail:", "owner_EMail"},
        {"First_Author", "Auteur du projet:", "auth_company"},
        {"First_AuthorRep", "Collaborateur en charge du dossier:", "auth_firstlastname"},
        {"First_Address", "Adresse:", "auth_FullAdresse"},
        {"First_Tel", "Tél.:", "auth_tel"},
        {"First_Fax", "Fax:", "auth_fax"},
        {"First_EMail", "E-Mail:", "auth_EMail"},
    };
    // Fourteen rows of 5.5 mm take y from 42 to 119, and everything below is placed from there. A
    // row added to the table moves the rest of the cover down and uses up room in the 230 mm of
    // the band.
    double y = 42;
    for (const Line &l : lines) {
        b.Cap(p, QString::fromLatin1(l.ident), QRectF(0, y, 60, 5), QString::fromUtf8(l.caption));
        b.Val(p, QStringLiteral("meFirst_%1").arg(QLatin1String(l.field)), QRectF(62, y, W - 62, 5),
              Field("dfModelsProject", l.field));
        y += 5.5;
    }
    b.Val(p, QStringLiteral("meFirstFilename"), QRectF(0, y + 2, W, 5), QStringLiteral("[projectfilename]"));
    TReportView &cust =
        b.Pic(p, QStringLiteral("imCustomer1"), QRectF(0, y + 8, W, 117.17 / kReportUnitsPerMm));
    cust.Center = true;
    // Steps over the picture: 8 mm down to its top, then its height, then 6 mm of space before the
    // signature captions.
    y += 8 + 117.17 / kReportUnitsPerMm + 6;
    b.Cap(p, QStringLiteral("First_SignAuthor"), QRectF(0, y, 80, 5), QStringLiteral("L'auteur du projet:"));
    b.Cap(p, QStringLiteral("First_SignJust"), QRectF(90, y, 80, 5),
          QStringLiteral("L'auteur du justificatif:"));
    b.Cap(p, QStringLiteral("First_Date"), QRectF(0, y + 6, 80, 5), QStringLiteral("Date:"));
    b.Cap(p, QStringLiteral("First_Date"), QRectF(90, y + 6, 80, 5), QStringLiteral("Date:"));
    b.Pic(p, QStringLiteral("imCompatible"), QRectF(0, y + 14, 5, 5)).Picture = ReportCompatiblePicture();
    b.Cap(p, QStringLiteral("First_Compatible"), QRectF(6, y + 14, 40, 5), QStringLiteral("Compatible"));

    TReportBand &c = r.AddData(QStringLiteral("baComments"), 30, QStringLiteral("dfModelsProject"));
    c.StartNewPage = true;
    c.Stretch = true;
    b.Cap(c, QStringLiteral("Comments"), QRectF(0, 0, W, 6), QStringLiteral("Commentaires")).Font.Bold = true;
    // The views start at 8, 14, 20 and 26 mm and may all stretch, since titles and comments have
    // no fixed length. Bold goes to those whose field starts with rem_title.
    double cy = 8;
    for (const char *f : {"rem_title0", "rem_comment0", "rem_title1", "rem_comment1"}) {
        TReportView &v = b.Val(c, QStringLiteral("me_%1").arg(QLatin1String(f)), QRectF(0, cy, W, 5),
                               Field("dfModelsProject", f));
        v.Stretch = true;
        v.Font.Bold = QLatin1String(f).startsWith(QLatin1String("rem_title"));
        cy += 6;
    }
}

// Element colours come as Windows colour values (0x00BBGGRR) or as
// colours; anything else gives no colour.
QColor ElementIndexColor(const QVariant &value)
{
    // A QColor is returned as it is; other types go through the number path.
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    // Whatever is not a number, or lies outside 0 to 0xFFFFFF, gives an invalid colour, which
    // ReportColorSwatch paints white.
    if (!ok || v < 0 || v > 0xFFFFFF)
        return {};
    // The lowest byte is red: 0x0000FF (255) gives pure red and 0xFF0000 (16711680) pure blue.
    // Reading the value as 0xRRGGBB would swap the two.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The element index: only with element tables.
void AddElementIndex(TLayoutBuilder &b)
{
    TReport &r = b.R;
    struct Table {
        const char *band;
        const char *source;
        std::vector<const char *> fields;
    };
    // Each entry becomes one data band, in this order, and its fields become the columns from left
    // to right. The same field name also ends the name of the value view, so a field may stand
    // only once per band. The two entries on dfWindows walk the same windows twice with different
    // columns.
    const Table tables[] = {
        {"baEnvElems",
         "dfEnveloppeElementsForMod",
         {"NameItem", "UValue", "Area", "ModelsPartA", "ModelsPartB", "B", "NbElem", "Code", "Adjacient"}},
        {"MasterData2",
         "dfThermaLinearbridge",
         {"Designation", "Code", "Value", "length", "mphi", "b", "ParentName"}},
        {"MasterData3",
         "dfThermalPonctuelBridge",
         {"Designation", "Code", "Value", "Numbers", "mchi", "b", "ParentName"}},
        {"MasterData1",
         "dfWindows",
         {"NameItem", "NbElem", "Inclinaison", "Orientation", "UValue", "Area", "ModelsPartA", "ModelsPartB",
          "FrmFraction", "LenghtInterc"}},
        {"MasterData5",
         "dfWindows",
         {"NameItem", "Fs", "Fs1", "Fs2", "Fs3", "FsVoil", "A1", "B1", "A2", "B2", "A3", "B3", "Alpha"}},
        {"MasterData6",
         "dfWindowsFrameCalc",
         {"NameItem", "B31", "B41", "N1", "N2", "GlzFract", "A11", "A21", "B11", "B21", "D1", "C1", "A31"}},
    };
    bool first = true;
    for (const Table &t : tables) {
        TReportBand &band = r.AddData(QString::fromLatin1(t.band), 5, QString::fromLatin1(t.source));
        if (first)
            band.StartNewPage = true;
        first = false;
        TReportView &line =
            b.Val(band, QStringLiteral("%1_Line").arg(QLatin1String(t.band)), QRectF(0, 0, 6, 5), QString());
        line.Braces = true;
        // The number is known only while the row prints, so it is written then. Braces is on
        // because the text is a finished one and not a template.
        line.BeforePrint = [&r](TReportView &v) { v.Text = QString::number(r.RecordNo()); };
        const QString bandName = QString::fromLatin1(t.band);
        const QString source = QString::fromLatin1(t.source);
        // The element rows and the windows carry their element's colour.
        const bool swatch =
            bandName == QLatin1String("baEnvElems") || bandName == QLatin1String("MasterData1");
        // With a swatch the columns start at 13 mm, after the line number (0 to 6) and the swatch
        // (7 to 12); without one they start at 8.
        const double x0 = swatch ? 13 : 8;
        if (swatch) {
            TReportView &pic = b.Pic(band,
                                     bandName == QLatin1String("MasterData1") ? QStringLiteral("imColorWin")
                                                                              : QStringLiteral("imColor"),
                                     QRectF(7, 1, 5, 3));
            // The swatch image is 24 by 16 pixels, its box 5 by 3 mm. Without keeping the
            // proportions it fills the box to the edges, frame included.
            pic.KeepAspect = false;
            // `source` is copied into the callback because it is a local of this loop. The colour
            // is read when the row prints, from the row's own record; an unknown source gives an
            // invalid colour and so a white swatch.
            pic.PictureCallback = [&r, source](TReportView &) {
                IReportDataSource *ds = r.DataSource(source);
                return ReportColorSwatch(ds ? ElementIndexColor(ds->Value(QStringLiteral("iColor")))
                                            : QColor());
            };
        }
        // The columns share the remaining width evenly: nine fields beside a swatch get (170 - 13)
        // / 9 = 17.4 mm each, thirteen without one (170 - 8) / 13 = 12.5 mm.
        const double cw = (W - x0) / double(t.fields.size());
        double x = x0;
        std::vector<TReportView *> values;
        for (const char *f : t.fields) {
            TReportView &v = b.Val(band, QStringLiteral("%1_%2").arg(bandName, QLatin1String(f)),
                                   QRectF(x, 0, cw, 5), Field(t.source, f), QString(), true);
            // Collects the views a group row must hide. NameItem stays out, since both kinds of
            // row print it.
            if (qstrcmp(f, "NameItem") != 0)
                values.push_back(&v);
            x += cw;
        }
        // Group rows of the element list print their name only.
        if (bandName == QLatin1String("baEnvElems"))
            band.BeforePrint = [&r, source, values](TReportBand &) {
                IReportDataSource *ds = r.DataSource(source);
                // Level 2 and above is an element; anything lower, a missing level included, is a
                // group. The line number and the swatch are not among `values` and so print on
                // both kinds of row. The flag is written both ways because the same views serve
                // all rows.
                const bool element = ds && ds->Value(QStringLiteral("Level")).toInt() > 1;
                for (TReportView *v : values)
                    v->Visible = element;
            };
        if (bandName == QLatin1String("MasterData5")) {
            // The footer has no height of its own; it is there to carry the child band after the
            // last window row.
            TReportBand &footer = band.AddFooter(QStringLiteral("baWinFooter"), 0);
            // The horizon and obstacle drawings are not printed: "showShadings"
            // is always 0 and their pictures would stay empty.
            TReportBand &shading = footer.AddChildBand(QStringLiteral("baShading"), 60);
            footer.Child = &shading;
            b.Pic(shading, QStringLiteral("piHorizon"), QRectF(0, 0, W / 2 - 2, 58));
            b.Pic(shading, QStringLiteral("piObstacles"), QRectF(W / 2 + 2, 0, W / 2 - 2, 58));
            // The footer decides for its child, because a hidden band is never asked again and
            // could not bring itself back.
            footer.BeforePrint = [&r, &shading](TReportBand &) {
                shading.Visible =
                    r.Variables.Get(QStringLiteral("showShadings")).AsText() == QLatin1String("1");
            };
        }
    }
}

// Each record of dfModelsWall is one model. Its title is followed by an optional orientation
// table, then by the drawing and values of a construction or a product, then by the sections with
// their layers, and last by the LCA. The callbacks hold references to the bands built here, so
// these have to stay in place for as long as the report can run.
void AddModels(TLayoutBuilder &b, TdmReportModels &module)
{
    TReport &r = b.R;
    TReportBand &mat = r.AddData(QStringLiteral("baMat"), 8, QStringLiteral("dfModelsWall"));
    mat.StartNewPage = true;
    mat.KeepTogether = true;
    // A model without section records must still print its title and its drawing.
    mat.PrintIfDetailEmpty = true;
    TReportBand &matHeader = mat.AddHeader(QStringLiteral("BaMatH"), 7);
    matHeader.ReprintOnNewPage = true;
    b.Cap(matHeader, QStringLiteral("ModelsList"), QRectF(0, 0, W, 6),
          QStringLiteral("Liste des modèles parois, toiture, planchers, plafonds"))
        .Font.Bold = true;
    TReportView &title =
        b.Val(mat, QStringLiteral("meDisplay"), QRectF(0, 0, W, 7), Field("dfModelsWall", "Display"));
    title.Font.Bold = true;
    title.Font.SizePt = 11;

    // -- orientation table
    TReportBand &ori = mat.AddChildBand(QStringLiteral("childOri"), 50 / kReportUnitsPerMm);
    // No child is fixed at this point: mat.BeforePrint links the bands anew for each model.
    mat.Child = nullptr;
    // The main directions stand at the even positions and those between them at the odd ones. The
    // visibility and the lookup of the values below both count on this order.
    static const char *const dirs16[16] = {"N", "NNE", "NE", "NEE", "E", "SEE", "SE", "SSE",
                                           "S", "SSO", "SO", "SOO", "O", "NOO", "NO", "NNO"};
    for (int i = 0; i < 16; ++i) {
        // Two rows of eight cells, each 170 / 8 = 21.25 mm wide: SSO, i = 9, goes to x = 21.25 and
        // y = 6.6. The view names end in the direction, which is how BeforePrint finds a cell.
        const double x = (i % 8) * (W / 8);
        const double y = (i / 8) * 6.6;
        b.Val(ori, QStringLiteral("meOriCap%1").arg(QLatin1String(dirs16[i])), QRectF(x, y, 8, 3.3),
              QString::fromLatin1(dirs16[i]));
        b.Val(ori, QStringLiteral("meOri%1").arg(QLatin1String(dirs16[i])), QRectF(x, y + 3.3, W / 8, 3.3),
              QString());
    }
    ori.BeforePrint = [&r](TReportBand &band) {
        const bool ori16 = VarIs1(r, "isOri16");
        // One text holds all the values, separated by commas, in the order of dirs16: sixteen of
        // them when isOri16 is on, else those of the main directions only.
        const QStringList items = FieldText(r, "dfModelsWall", "ori16").split(QLatin1Char(','));
        const bool extWall = FieldInt(r, "dfModelsWall", "isInternal") == 0 &&
                             FieldInt(r, "dfModelsWall", "envType") == int(TParentEnveloppeType::evtp_wall);
        for (int i = 0; i < 16; ++i) {
            const bool main = i % 2 == 0;
            const bool visible = main || ori16;
            // With eight values the odd directions do not count: SO is i = 10 and takes item 5.
            // With sixteen it takes item 10.
            const int pos = ori16 ? i : i / 2;
            const QString name = QString::fromLatin1(dirs16[i]);
            for (const auto &v : band.Views) {
                if (v->Name == QStringLiteral("meOriCap") + name)
                    v->Visible = visible;
                else if (v->Name == QStringLiteral("meOri") + name) {
                    v->Visible = visible;
                    // A position past the end of the list, an empty item and the exact text 0 all
                    // end in a dash, as does every cell of an element that is no outer wall. The
                    // length is tested first, so a short list is never read beyond its end.
                    const bool has = extWall && pos < items.size() && !items[pos].isEmpty() &&
                                     items[pos] != QLatin1String("0");
                    // The value is inserted as text, never read as a template.
                    v->Text = has ? items[pos] + QStringLiteral(" m²") : QStringLiteral("-");
                    v->Braces = true;
                }
            }
        }
    };

    // -- constructions
    TReportBand &cons = mat.AddChildBand(QStringLiteral("childConstruction"), 62);
    TReportView &drawing = b.Pic(cons, QStringLiteral("DisplayPicture"),
                                 QRectF(0, 6, MatModelViews::DisplayPictureW / kReportUnitsPerMm,
                                        MatModelViews::DisplayPictureH / kReportUnitsPerMm));
    // Asked while the band prints, when the source stands on the model to be drawn.
    drawing.PictureCallback = [&module](TReportView &) { return module.ModelUpdateConstructionPict(); };
    const double dx = MatModelViews::DisplayPictureW / kReportUnitsPerMm + 2;
    b.Named(cons, QStringLiteral("me__Interior"), QRectF(0, 0, 30, 4), QStringLiteral("Intérieur"));
    b.Named(cons, QStringLiteral("me__Exterior"), QRectF(dx - 32, 0, 30, 4), QStringLiteral("Extérieur"))
        .Alignment = Qt::AlignRight | Qt::AlignTop;
    // Takes the same box as me__Interior. Upright elements use the captions left and right, roofs
    // and floors those above and below, and BeforePrint shows one pair only. When this pair shows,
    // its texts have been replaced by those of the other.
    b.Named(cons, QStringLiteral("meTop"), QRectF(0, 0, 30, 4), QStringLiteral("Haut"));
    const double drawingBottom = 6 + MatModelViews::DisplayPictureH / kReportUnitsPerMm;
    b.Named(cons, QStringLiteral("meBottom"), QRectF(0, drawingBottom + 0.5, 30, 4), QStringLiteral("Bas"));
    b.Cap(cons, QStringLiteral("UValue"), QRectF(dx, 6, 30, 4), QStringLiteral("Valeur U"));
    // The text is a starting value that SetUValueViews replaces for each model; the name, the
    // number format and Braces are what has to stay right here.
    b.Val(cons, QStringLiteral("meUValue"), QRectF(dx + 30, 6, 40, 4),
          QStringLiteral("{dfModelsWall.\"UValue\"} [W/m²K]"), QStringLiteral("%2.3n"))
        .Braces = true;
    b.Val(cons, QStringLiteral("meRsi"), QRectF(dx, 11, 70, 4),
          QStringLiteral("Rsi: {dfModelsWall.\"Rsi\"} [m²K/W]"), QStringLiteral("%2.2n"))
        .Braces = true;
    b.Val(cons, QStringLiteral("meRse"), QRectF(dx, 15, 70, 4),
          QStringLiteral("Rse: {dfModelsWall.\"Rse\"} [m²K/W]"), QStringLiteral("%2.2n"))
        .Braces = true;
    b.Named(cons, QStringLiteral("Me1__UDynDyn"), QRectF(dx, 19, 30, 4), QStringLiteral("Dynamique"));
    b.Val(cons, QStringLiteral("MeUDynDyn"), QRectF(dx + 30, 19, 20, 4), Field("dfModelsWall", "UDynAvg"), {},
          true);
    b.Named(cons, QStringLiteral("MeUDynDyn2"), QRectF(dx + 50, 19, 20, 4), QStringLiteral("[W/m²K]"));
    b.Named(cons, QStringLiteral("me1212"), QRectF(dx, 23, 20, 4), QStringLiteral("-12h\r\n+12h"));
    b.Val(cons, QStringLiteral("meUDynDephasage24"), QRectF(dx + 30, 23, 20, 4),
          Field("dfModelsWall", "dUDynAvg"));
    b.Named(cons, QStringLiteral("meUDynDephasageU24"), QRectF(dx + 50, 23, 20, 4), QStringLiteral("[h]"));
    TReportView &other = b.Val(cons, QStringLiteral("meOtherInfos"), QRectF(dx, 28, W - dx, 20),
                               Field("dfModelsWall", "OtherInfos"));
    // The text is read as markup, so its height is known only once it is laid out; Stretch lets
    // the view grow with it.
    other.Html = true;
    other.Stretch = true;
    // Under the drawing and its bottom caption.
    b.Val(cons, QStringLiteral("meNormUsed"), QRectF(0, drawingBottom + 5, W, 4),
          Field("dfModelsWall", "NormUsed"));
    // Replaces the 62 mm given above with what the drawing asks for: 5 mm from its bottom to the
    // norm line and 4 mm for the line itself.
    cons.Height = drawingBottom + 9;
    cons.Stretch = true;

    // A child of the construction, so it follows the drawing. mat.BeforePrint decides for each
    // model whether it shows.
    TReportBand &meteo = cons.AddChildBand(QStringLiteral("ChildConsMeteo"), 5);
    b.Cap(meteo, QStringLiteral("Meteo"), QRectF(0, 0, 20, 4), QStringLiteral("Météo: "));
    b.Val(meteo, QStringLiteral("meMeteo"), QRectF(20, 0, W - 20, 4), Field("dfModelsWall", "Meteo"));

    // -- catalogue products
    TReportBand &btk = mat.AddChildBand(QStringLiteral("ChildBTK"), 50);
    btk.Stretch = true;
    TReportView &btkPic = b.Pic(btk, QStringLiteral("BTKPicture"),
                                QRectF(0, 0, MatModelViews::BTKPictureW / kReportUnitsPerMm,
                                       MatModelViews::BTKPictureH / kReportUnitsPerMm));
    btkPic.PictureCallback = [&module](TReportView &) { return module.ModelUpdateConstructionPict(); };
    const double bx = MatModelViews::BTKPictureW / kReportUnitsPerMm + 2;
    b.Cap(btk, QStringLiteral("UValueWThermal"), QRectF(bx, 0, 50, 4),
          QStringLiteral("Valeur U sans ponts thermiques"));
    b.Val(btk, QStringLiteral("meUValueWithout"), QRectF(bx + 50, 0, 40, 4),
          QStringLiteral("{dfModelsWall.\"UValueWithout\"} [W/m²K]"))
        .Braces = true;
    b.Cap(btk, QStringLiteral("UValue"), QRectF(bx, 5, 50, 4), QStringLiteral("Valeur U"));
    b.Val(btk, QStringLiteral("meBTKUValue"), QRectF(bx + 50, 5, 40, 4),
          QStringLiteral("{dfModelsWall.\"UValue\"} [W/m²K]"))
        .Braces = true;
    TReportView &expl = b.Val(btk, QStringLiteral("meBTKExplanationInfo"), QRectF(0, 44, W, 4),
                              Field("dfModelsWall", "BTKExplanationInfo"));
    expl.Stretch = true;
    TReportView &btkOther = b.Val(btk, QStringLiteral("meBTKOtherInfos"), QRectF(bx, 10, W - bx, 30),
                                  Field("dfModelsWall", "OtherInfos"));
    btkOther.Html = true;
    btkOther.Stretch = true;

    // A product's LCA: the figures its manufacturer declares per m² and
    // year, or why there are none. Its captions are named apart, so that
    // the construction's LCA head keeps the names of its own.
    TReportBand &btkLCA = btk.AddChildBand(QStringLiteral("ChildBTKLCA"), 30);
    // Linked for good, unlike the children of baMat: a product brings its LCA band along, and
    // OnStartReport hides that band when the LCA is off.
    btk.Child = &btkLCA;
    b.Named(btkLCA, QStringLiteral("me__LCA_Title__BTK"), QRectF(0, 2, W, 5), QStringLiteral("Ecobilan"))
        .Font.Bold = true;
    for (int k = 1; k <= 4; ++k) {
        // The columns start at 40, 70, 100 and 130 mm. View names count from 1 and
        // LCAFieldIndicators from 0, so k = 3 reads LCA_gwp_manuf.
        const double ix = 40 + (k - 1) * 30;
        b.Val(btkLCA, QStringLiteral("meBTKLCAname%1").arg(k), QRectF(ix, 8, 29, 7),
              QStringLiteral("[LCAname%1]").arg(k));
        b.Val(btkLCA, QStringLiteral("meBTKLCAunit%1").arg(k), QRectF(ix, 15, 30, 4),
              QStringLiteral("{LCAunit%1}").arg(k))
            .Braces = true;
        b.Val(
            btkLCA, QStringLiteral("meBTKLCAmanuf%1").arg(k), QRectF(ix, 19, 30, 4),
            QStringLiteral("[dfModelsWall.\"LCA_%1_manuf\"]").arg(QLatin1String(LCAFieldIndicators[k - 1])));
    }
    b.Named(btkLCA, QStringLiteral("me__LCA_DataManuf__BTK"), QRectF(0, 19, 40, 4),
            QStringLiteral("données fabricants"));
    // Shares the line of the figures at y = 19, so BeforePrint has to show either this text or the
    // figures.
    b.Val(btkLCA, QStringLiteral("meBTKLCANotComputed"), QRectF(40, 19, W - 40, 4),
          Field("dfModelsWall", "LCA_notComputed"))
        .Font.Bold = true;
    b.Named(btkLCA, QStringLiteral("me__LCA_Lifespan__BTK"), QRectF(0, 24, 25, 4),
            QStringLiteral("Durée de vie:"));
    b.Val(btkLCA, QStringLiteral("meBTKLCAbls"), QRectF(25, 24, 15, 4), Field("dfModelsWall", "LCA_bls"));
    b.Named(btkLCA, QStringLiteral("me__LCA_Norm__BTK"), QRectF(85, 24, 12, 4), QStringLiteral("Norme:"));
    b.Val(btkLCA, QStringLiteral("meBTKLCAnorm"), QRectF(97, 24, 73, 4), Field("dfModelsWall", "LCA_Norm"));
    btkLCA.BeforePrint = [&r](TReportBand &band) {
        // Either the declared figures or the mark in their place.
        const bool computed = FieldText(r, "dfModelsWall", "LCA_notComputed").isEmpty();
        // The prefix covers the numbered figure views at once. The caption me__LCA_DataManuf__BTK
        // matches neither test and stays in both cases.
        for (const auto &v : band.Views) {
            if (v->Name.startsWith(QLatin1String("meBTKLCAmanuf")))
                v->Visible = computed;
            else if (v->Name == QLatin1String("meBTKLCANotComputed"))
                v->Visible = !computed;
        }
    };

    // Settles the model before the rest of it prints: the U value texts, the chain of child bands
    // and the weather line. This has to happen in the title band, because the children are reached
    // only through the links set here.
    mat.BeforePrint = [&r, &ori, &cons, &btk, &meteo](TReportBand &band) {
        SetUValueViews(r, cons, {{"meUValue", "UValue"}});
        SetUValueViews(r, btk, {{"meBTKUValue", "UValue"}, {"meUValueWithout", "UValueWithout"}});
        // The same test for outer walls as in childOri, plus the variable that asks for the table.
        const bool bOri = FieldInt(r, "dfModelsWall", "isInternal") == 0 &&
                          FieldInt(r, "dfModelsWall", "envType") == int(TParentEnveloppeType::evtp_wall) &&
                          VarIs1(r, "isOri");
        ori.Height = (VarIs1(r, "isOri16") ? 100 : 50) / kReportUnitsPerMm;
        TReportBand *typeChild = &btk;
        // Whatever is not a construction falls to the product band. The weather line needs both a
        // text of its own and the condensation study switched on.
        if (FieldInt(r, "dfModelsWall", "basicmattype") == int(TMDBMaterialType::mdbmatTypeConstruction)) {
            typeChild = &cons;
            meteo.Visible = !FieldText(r, "dfModelsWall", "Meteo").isEmpty() && VarIs1(r, "showGlaser");
        }
        // With the table the chain is title, table, drawing; without it, title, drawing. The link
        // is written in both cases, or the chain of the previous model would stay in force.
        if (bOri) {
            band.Child = &ori;
            ori.Child = typeChild;
        } else
            band.Child = typeChild;
    };

    // -- sections: layers, dynamic values, condensation
    TReportBand &sec = mat.AddDetail(QStringLiteral("baSections"), 10, QStringLiteral("dfModelsSections"));
    // A section without layers still prints its name and its Rsi.
    sec.PrintIfDetailEmpty = true;
    b.Val(sec, QStringLiteral("meSectionName"), QRectF(0, 0, W, 4), Field("dfModelsSections", "SectionName"))
        .Font.Bold = true;
    struct Col {
        const char *name;
        const char *caption;
        double w;
    };
    // The widths add up to 163 of the 170 mm. The views below pick their column by index, 2 for
    // the name and 6 for R, so a column inserted here shifts them all.
    static const Col cols[] = {{"LayerId", "", 6},
                               {"imMat", "", 10},
                               {"MatName", "Nom matériel", 49},
                               {"Thick", "Epaiss.\r\n[cm]", 14},
                               {"Lambda", "λ\r\n[W/mK]", 14},
                               {"Mu", "μ\r\n[-]", 14},
                               {"R", "R\r\n[m²K/W]", 14},
                               {"Rho", "ρ\r\n[kg/m³]", 14},
                               {"Capa", "c\r\n[wh/kgK]", 14},
                               {"Sd", "Sd\r\n[m]", 14}};
    double x = 0;
    std::vector<double> colX;
    // The left edges come out as 0, 6, 16, 65, 79 and then on in steps of 14. Columns without a
    // caption, the number and the swatch, still have to record theirs.
    for (const Col &c : cols) {
        colX.push_back(x);
        if (*c.caption)
            b.Cap(sec, QStringLiteral("Layers_") + QLatin1String(c.name), QRectF(x, 4, c.w, 6),
                  QString::fromUtf8(c.caption));
        x += c.w;
    }
    sec.Height = 14; // the Rsi row closes the header
    // Uses the columns of a layer, the name at index 2 and the resistance at 6, so Rsi reads as
    // the first line of the table, as Rse does below the layers.
    b.Cap(sec, QStringLiteral("Rsi"), QRectF(colX[2], 10, 49, 4), QStringLiteral("Rsi"));
    b.Val(sec, QStringLiteral("meSecRsi"), QRectF(colX[6], 10, 14, 4), Field("dfModelsSections", "Rsi"),
          QStringLiteral("%2.3n"));

    TReportBand &layers = sec.AddDetail(QStringLiteral("baLayers"), 4, QStringLiteral("dfModelsLayers"));
    layers.Stretch = true;
    b.Val(layers, QStringLiteral("meLayerId"), QRectF(colX[0], 0, 6, 4), Field("dfModelsLayers", "LayerId"));
    TReportView &swatch = b.Pic(layers, QStringLiteral("imMat"),
                                QRectF(colX[1], 0.5, MatModelViews::imMatW / kReportUnitsPerMm,
                                       MatModelViews::imMatH / kReportUnitsPerMm));
    swatch.PictureCallback = [&module](TReportView &) { return module.ModelUpdateLayerPict(); };
    b.Val(layers, QStringLiteral("meCompanyMatName"), QRectF(colX[2], 0, 49, 4),
          Field("dfModelsLayers", "CompanyMatName"))
        .Stretch = true;
    // The last argument hides a zero here and in the figures after it, so a layer without the
    // value leaves the cell blank.
    b.Val(layers, QStringLiteral("meThickness"), QRectF(colX[3], 0, 14, 4),
          Field("dfModelsLayers", "Thickness"), GroupedReportFormat(), true);
    b.Val(layers, QStringLiteral("meLambda0"), QRectF(colX[4], 0, 14, 4), Field("dfModelsLayers", "sLambda0"),
          {}, true);
    b.Val(layers, QStringLiteral("meMu"), QRectF(colX[5], 0, 14, 4), Field("dfModelsLayers", "MuMean13788"),
          GroupedReportFormat(), true);
    b.Val(layers, QStringLiteral("meR"), QRectF(colX[6], 0, 14, 4), Field("dfModelsLayers", "sR"), {}, true);
    b.Val(layers, QStringLiteral("meRho"), QRectF(colX[7], 0, 14, 4), Field("dfModelsLayers", "Rho"),
          GroupedReportFormat(), true);
    b.Val(layers, QStringLiteral("meCapa"), QRectF(colX[8], 0, 14, 4), Field("dfModelsLayers", "capa"),
          QStringLiteral("#,##0.###"), true);
    b.Val(layers, QStringLiteral("meSd"), QRectF(colX[9], 0, 14, 4), Field("dfModelsLayers", "sSd"), {},
          true);
    // Remembers the 4 mm of the band now, before a hidden row sets them to 0. The pointer is
    // shared because the callback outlives this function.
    auto layersContent = std::make_shared<TBandContent>(TBandContent{layers.Height});
    // LCAonly has to be exactly 0 for the row to print; a layer where it is empty stays out as
    // well. The row shrinks instead of being hidden, so that the next layer is asked again.
    layers.BeforePrint = [&r, layersContent](TReportBand &band) {
        // Layers that count for the LCA only stay out of this table.
        layersContent->Show(band, FieldText(r, "dfModelsLayers", "LCAonly") == QLatin1String("0"));
    };

    TReportBand &secFoot = layers.AddFooter(QStringLiteral("baSectionsFooter"), 22);
    secFoot.Stretch = true;
    b.Cap(secFoot, QStringLiteral("Rse"), QRectF(colX[2], 0, 49, 4), QStringLiteral("Rse"));
    b.Val(secFoot, QStringLiteral("meSecRse"), QRectF(colX[6], 0, 14, 4), Field("dfModelsSections", "Rse"),
          QStringLiteral("%2.3f"));
    b.Cap(secFoot, QStringLiteral("dR"), QRectF(colX[2], 4, 49, 4), QStringLiteral("dR"));
    b.Val(secFoot, QStringLiteral("meSecRTcor"), QRectF(colX[6], 4, 30, 4),
          Field("dfModelsSections", "sRTcor"));
    b.Cap(secFoot, QStringLiteral("RT"), QRectF(colX[2], 8, 49, 4), QStringLiteral("RT"));
    b.Val(secFoot, QStringLiteral("meSecRT"), QRectF(colX[6], 8, 30, 4), Field("dfModelsSections", "sRT"));
    b.Val(secFoot, QStringLiteral("meDUg"), QRectF(0, 12, W, 4),
          QStringLiteral("dUg= <dfModelsSections.\"sdUAirVoids\"> [W/m²K], dUf= "
                         "<dfModelsSections.\"sdUmechFastner\"> [W/m²K]"))
        .Braces = true;
    b.Val(secFoot, QStringLiteral("meLayersOptions"), QRectF(0, 16, W, 3),
          Field("dfModelsSections", "LayersOptions"))
        .Stretch = true;
    // Empty until the construction's BeforePrint writes the text of FrsiLine into it. Braces has
    // to be on for the curly references and the [-] units of that text.
    TReportView &frsi = b.Val(secFoot, QStringLiteral("meFrsi"), QRectF(0, 19, W, 3), QString());
    frsi.Braces = true;
    // Where the condensation check cannot run on the section, its study
    // below prints nothing: a line says why instead of a verdict.
    b.Val(secFoot, QStringLiteral("meGlaserImpossible"), QRectF(0, 22, W, 4),
          Field("dfModelsSections", "GlaserImpossible"));
    // Copied before the callback ever changes the height; adding to band.Height itself would make
    // the footer 4 mm taller each time. The line it makes room for begins at 22 mm, just where the
    // usual footer ends.
    const double secFootHeight = secFoot.Height;
    secFoot.BeforePrint = [&r, secFootHeight](TReportBand &band) {
        // Three things must hold: the report asks for the study, the model wants it, and the
        // section gives a reason why it cannot run.
        const bool impossible = VarIs1(r, "showGlaser") &&
                                FieldInt(r, "dfModelsWall", "showCondensationAnal") != 0 &&
                                !FieldText(r, "dfModelsSections", "GlaserImpossible").isEmpty();
        // 22 mm in general and 26 with the extra line. It is written both ways because one footer
        // serves all sections.
        band.Height = impossible ? secFootHeight + 4 : secFootHeight;
        for (const auto &v : band.Views)
            if (v->Name == QLatin1String("meGlaserImpossible"))
                v->Visible = impossible;
    };

    // -- dynamic values (the child of the layers footer, per section)
    TReportBand &udyn = sec.AddDetail(QStringLiteral("baSectionUDyn"), 58, QString());
    b.Cap(udyn, QStringLiteral("UDynTitle"), QRectF(0, 0, 110, 4),
          QStringLiteral("Caractéristiques thermiques dynamiques"))
        .Font.Bold = true;
    b.Cap(udyn, QStringLiteral("UDynPeriod"), QRectF(110, 0, 60, 4), QStringLiteral("Période T= 24 [h]"));
    b.Cap(udyn, QStringLiteral("UDynTrans"), QRectF(0, 5, 70, 4),
          QStringLiteral("Coefficients de transmission thermique"));
    b.Cap(udyn, QStringLiteral("UDynStat"), QRectF(70, 5, 25, 4), QStringLiteral("Statique"));
    // The figures of this band hide a zero by themselves. The captions and units beside them
    // cannot, so the ones that depend on a flag are switched by name in the construction's
    // BeforePrint.
    b.Val(udyn, QStringLiteral("me2U"), QRectF(95, 5, 25, 4), Field("dfModelsSections", "U"),
          QStringLiteral("#,##0.###"), true);
    b.Named(udyn, QStringLiteral("Me__UDynDyn"), QRectF(70, 9, 25, 4), QStringLiteral("Dynamique"));
    b.Val(udyn, QStringLiteral("me2UDynDyn"), QRectF(95, 9, 25, 4), Field("dfModelsSections", "UDyn"),
          QStringLiteral("#,##0.###"), true);
    b.Named(udyn, QStringLiteral("me2UDynDynUnit"), QRectF(120, 9, 25, 4), QStringLiteral("[W/m²K]"));
    b.Named(udyn, QStringLiteral("Me__UDynFact"), QRectF(0, 13, 70, 4),
            QStringLiteral("Facteur d'amortissement"));
    b.Val(udyn, QStringLiteral("meUDynFact"), QRectF(95, 13, 25, 4), Field("dfModelsSections", "f"),
          QStringLiteral("#,##0.###"), true);
    b.Named(udyn, QStringLiteral("meUDynFactUnit"), QRectF(120, 13, 25, 4), QStringLiteral("[-]"));
    b.Named(udyn, QStringLiteral("Me3__UDynDephasage"), QRectF(0, 17, 70, 4), QStringLiteral("Déphasage"));
    b.Named(udyn, QStringLiteral("medUDyn12"), QRectF(70, 17, 25, 4), QStringLiteral("-12h/+12h:"));
    b.Val(udyn, QStringLiteral("medUDyn"), QRectF(95, 17, 25, 4), Field("dfModelsSections", "dUDyn"),
          QStringLiteral("#,##0.##"), true);
    b.Named(udyn, QStringLiteral("medUDynUnit"), QRectF(120, 17, 25, 4), QStringLiteral("[h]"));
    b.Named(udyn, QStringLiteral("medUDynB"), QRectF(70, 21, 25, 4), QStringLiteral("0h/24h:"));
    b.Val(udyn, QStringLiteral("medUDyn24"), QRectF(95, 21, 25, 4), Field("dfModelsSections", "dUDyn24"),
          QStringLiteral("#,##0.##"), true);
    b.Named(udyn, QStringLiteral("medUDynUnit24"), QRectF(120, 21, 25, 4), QStringLiteral("[h]"));
    b.Cap(udyn, QStringLiteral("UDynMatrix"), QRectF(0, 26, 40, 4), QStringLiteral("Matrice de transfert"));
    b.Cap(udyn, QStringLiteral("UDynModule"), QRectF(40, 26, 30, 4), QStringLiteral("Module"));
    b.Cap(udyn, QStringLiteral("UDynPhase"), QRectF(100, 26, 30, 4), QStringLiteral("Déphasage"));
    static const char *const z[4][3] = {{"Z11", "dZ11", "[-]"},
                                        {"Z21", "dZ21", "[W/m²K]"},
                                        {"Z12", "dZ12", "[m²K/W]"},
                                        {"Z22", "dZ22", "[W/m²K]"}};
    // Modules go to x = 40 and 70, phases to x = 100 and 130, two entries to a row. For i = 2 the
    // remainder is 0 and the quotient 1, so Z12 stands at x = 40 and dZ12 at x = 100, both at y =
    // 34.
    for (int i = 0; i < 4; ++i) {
        b.Val(udyn, QStringLiteral("me%1").arg(QLatin1String(z[i][0])),
              QRectF(40 + (i % 2) * 30, 30 + (i / 2) * 4, 28, 4), Field("dfModelsSections", z[i][0]),
              QStringLiteral("#,##0.##"), true);
        b.Val(udyn, QStringLiteral("me%1").arg(QLatin1String(z[i][1])),
              QRectF(100 + (i % 2) * 30, 30 + (i / 2) * 4, 28, 4), Field("dfModelsSections", z[i][1]),
              QStringLiteral("#,##0.##"), true);
    }
    b.Cap(udyn, QStringLiteral("UDynAdmit"), QRectF(0, 39, 40, 4), QStringLiteral("Admittances thermiques"));
    b.Named(udyn, QStringLiteral("Me__UDyninterne"), QRectF(40, 39, 30, 4), QStringLiteral("Face interne"));
    b.Val(udyn, QStringLiteral("meY11"), QRectF(70, 39, 25, 4), Field("dfModelsSections", "Y11"),
          QStringLiteral("#,##0.##"), true);
    b.Val(udyn, QStringLiteral("medY11"), QRectF(120, 39, 25, 4), Field("dfModelsSections", "dY11"),
          QStringLiteral("#,##0.##"), true);
    b.Named(udyn, QStringLiteral("Me__UDynExterne"), QRectF(40, 43, 30, 4), QStringLiteral("Face externe"));
    b.Val(udyn, QStringLiteral("meY22"), QRectF(70, 43, 25, 4), Field("dfModelsSections", "Y22"),
          QStringLiteral("#,##0.##"), true);
    b.Val(udyn, QStringLiteral("medY22"), QRectF(120, 43, 25, 4), Field("dfModelsSections", "dY22"),
          QStringLiteral("#,##0.##"), true);
    b.Named(udyn, QStringLiteral("Me__UDynSurf"), QRectF(0, 47, 40, 4),
            QStringLiteral("Capacité thermique surfacique"));
    b.Named(udyn, QStringLiteral("meK11caption"), QRectF(40, 47, 10, 4), QStringLiteral("k1¹"));
    b.Val(udyn, QStringLiteral("meK11"), QRectF(50, 47, 20, 4), Field("dfModelsSections", "k1"),
          QStringLiteral("#,##0.##"), true);
    b.Named(udyn, QStringLiteral("meK11Unit"), QRectF(70, 47, 20, 4), QStringLiteral("[kJ/m²K]"));
    b.Named(udyn, QStringLiteral("meK21Caption"), QRectF(90, 47, 10, 4), QStringLiteral("k2¹"));
    b.Val(udyn, QStringLiteral("meK21"), QRectF(100, 47, 20, 4), Field("dfModelsSections", "k2"),
          QStringLiteral("#,##0.##"), true);
    b.Named(udyn, QStringLiteral("meK21Unit"), QRectF(120, 47, 20, 4), QStringLiteral("[kJ/m²K]"));
    b.Cap(udyn, QStringLiteral("UDynNote"), QRectF(0, 51, 80, 4),
          QStringLiteral("¹ calculé avec Rsi et Rse"));
    b.Cap(udyn, QStringLiteral("UDynAmpl"), QRectF(80, 51, 50, 4),
          QStringLiteral("Amplitude des temp. ext.-int."));
    // The same field as meZ11 above, shown again with at most one decimal where the matrix allows
    // two.
    b.Val(udyn, QStringLiteral("meZ11Ampl"), QRectF(130, 51, 20, 4), Field("dfModelsSections", "Z11"),
          QStringLiteral("#,##0.#"), true);
    // Shown with its text only when the first section has no dynamic U value above 0.
    b.Pic(udyn, QStringLiteral("imdyn"), QRectF(0, 55, 3, 3)).Picture = ReportIncompleteIcon();
    b.Named(udyn, QStringLiteral("Me__UDynNotComplete"), QRectF(4, 55, 60, 3),
            QStringLiteral("Données incomplètes"));

    // -- condensation
    TReportBand &gl = sec.AddDetail(QStringLiteral("baGlaserRows"), 8, QStringLiteral("dfModelsGlaser"));
    TReportBand &glHead = gl.AddHeader(QStringLiteral("baHeadGlaser"), 14);
    glHead.Stretch = true;
    b.Cap(glHead, QStringLiteral("GlaserTitle"), QRectF(6, 0, 120, 4),
          QStringLiteral("Etude de la condensation dans la masse"))
        .Font.Bold = true;
    b.Pic(glHead, QStringLiteral("imGlaserWarn"), QRectF(0, 0, 4, 4)).Picture = ReportWarningIcon();
    static const char *const months[12] = {"Jan.",  "Fév.",  "Mars",  "Avr.", "Mai",  "Juin",
                                           "Juil.", "Août.", "Sept.", "Oct.", "Nov.", "Déc."};
    // Thirteen columns share what 40 mm of labels and 4 extra mm for the last column leave: (170 -
    // 44) / 13 = 9.7 mm. The safety factor starts after twelve of them and takes the extra 4 mm,
    // so the table ends exactly at 170.
    const double mw = (W - 44) / 13;
    // m counts from 0 here and from 1 in the loop over the values below, which is why only that
    // one subtracts 1 for the position. Both have to land on the same x for the month to stand
    // over its figures.
    for (int m = 0; m < 12; ++m)
        b.Cap(glHead, QStringLiteral("Month%1").arg(m + 1), QRectF(40 + m * mw, 9, mw, 4),
              QString::fromUtf8(months[m]));
    b.Cap(glHead, QStringLiteral("GlaserSecure"), QRectF(40 + 12 * mw, 5, mw + 4, 8),
          QStringLiteral("Facteur de sécurité"));
    b.Cap(glHead, QStringLiteral("GlaserFirstMonth"), QRectF(0, 5, 25, 4), QStringLiteral("Premier mois:"));
    b.Val(glHead, QStringLiteral("meFirstMonth"), QRectF(25, 5, 15, 4),
          Field("dfModelsSections", "ssFirstMonth"));
    b.Val(gl, QStringLiteral("meGlDisplay"), QRectF(0, 0, 20, 8), Field("dfModelsGlaser", "display"));
    b.Val(gl, QStringLiteral("meGlA"), QRectF(20, 0, 20, 4), Field("dfModelsGlaser", "adisplay"));
    b.Val(gl, QStringLiteral("meGlB"), QRectF(20, 4, 20, 4), Field("dfModelsGlaser", "bdisplay"));
    // a1 to a12 fill the upper line of the 8 mm row, b1 to b12 the lower one.
    for (int m = 1; m <= 12; ++m) {
        b.Val(gl, QStringLiteral("meGla%1").arg(m), QRectF(40 + (m - 1) * mw, 0, mw, 4),
              QStringLiteral("[dfModelsGlaser.\"a%1\"]").arg(m));
        b.Val(gl, QStringLiteral("meGlb%1").arg(m), QRectF(40 + (m - 1) * mw, 4, mw, 4),
              QStringLiteral("[dfModelsGlaser.\"b%1\"]").arg(m));
    }
    b.Val(gl, QStringLiteral("meSecureFactor"), QRectF(40 + 12 * mw, 0, mw + 4, 4),
          Field("dfModelsGlaser", "SecureFactor"));
    // Changes the views that exist by now, so it has to follow the last one added to the band. The
    // captions of the header belong to glHead and keep their 8 points.
    for (const auto &v : gl.Views)
        v->Font.SizePt = 6.5;

    TReportBand &glFoot = gl.AddFooter(QStringLiteral("baFootGlaser"), 90);
    glFoot.Stretch = true;
    // The picture size is kept in report units and turned into mm here. The width is limited to
    // the printable 170 mm below; the height is taken as it is.
    const double gw = MatModelViews::GlaserPictureW / kReportUnitsPerMm;
    const double gh = MatModelViews::GlaserPictureH / kReportUnitsPerMm;
    b.Val(glFoot, QStringLiteral("meGlaserGraphTitle"), QRectF(0, 0, W, 4),
          Field("dfModelsSections", "GlaserGraphTitle"));
    TReportView &glPic = b.Pic(glFoot, QStringLiteral("GlaserPicture"), QRectF(0, 5, std::min(gw, W), gh));
    glPic.PictureCallback = [&module](TReportView &) { return module.ModelUpdateGlaserPict(); };
    // Starts 1 mm below the graph, which runs from 5 to 5 + gh. All that follows is placed from
    // here, so another picture height moves it along.
    const double gy = 6 + gh;
    b.Cap(glFoot, QStringLiteral("GlaserAxisP"), QRectF(0, gy, 55, 4),
          QStringLiteral("Pression de vapeur d'eau [Pa]"));
    b.Cap(glFoot, QStringLiteral("GlaserAxisPs"), QRectF(57, gy, 55, 4),
          QStringLiteral("Press. de saturation [Pa]"));
    b.Cap(glFoot, QStringLiteral("GlaserAxisT"), QRectF(114, gy, 55, 4), QStringLiteral("Temperature [°C]"));
    b.Val(glFoot, QStringLiteral("meGlaserResultText"), QRectF(5, gy + 5, W - 5, 4),
          Field("dfModelsSections", "GlaserResultText"))
        .Stretch = true;
    // Uses the same box as imGlaserOk, so the construction's BeforePrint must show only one of
    // them.
    b.Pic(glFoot, QStringLiteral("imGlaserWarn2"), QRectF(0, gy + 5, 4, 4)).Picture = ReportWarningIcon();
    b.Pic(glFoot, QStringLiteral("imGlaserOk"), QRectF(0, gy + 5, 4, 4)).Picture = ReportOkIcon();
    b.Cap(glFoot, QStringLiteral("GlaserNote"), QRectF(0, gy + 10, W, 7),
          QStringLiteral("Ma: teneur en eau accumulée par unité de surface dans une interface\r\n"
                         "Gc: taux de production d'humidité intérieure"));
    b.Val(glFoot, QStringLiteral("meGlaserHint"), QRectF(0, gy + 17, W, 4),
          Field("dfModelsSections", "GlaserHint"))
        .Stretch = true;
    b.Named(glFoot, QStringLiteral("me__AirThickEq"), QRectF(0, gy + 21, 100, 4),
            QStringLiteral("Epaisseur d'air equivalent total de cette section:"));
    b.Val(glFoot, QStringLiteral("meAirThickEq"), QRectF(100, gy + 21, 40, 4),
          QStringLiteral("{dfModelsSections.\"AirThickEq\" #n%2.1n} [m]"))
        .Braces = true;

    // -- LCA: one header, then every section again
    TReportBand &lcaSec =
        mat.AddDetail(QStringLiteral("baSectionLCA"), 12, QStringLiteral("dfModelsSections"));
    // This detail of baMat reads the same source as baSections, so the sections are walked a
    // second time, now with the LCA columns.
    lcaSec.KeepTogether = true;
    lcaSec.Stretch = true;
    TReportBand &lcaHead = lcaSec.AddHeader(QStringLiteral("baHeaderLCA"), 40);
    b.Cap(lcaHead, QStringLiteral("LCA_Title"), QRectF(0, 0, W, 5), QStringLiteral("Ecobilan")).Font.Bold =
        true;
    const double iw = 30;
    for (int k = 1; k <= 4; ++k) {
        const double ix = 40 + (k - 1) * iw;
        // A gutter between the columns: long names never run into each other.
        b.Val(lcaHead, QStringLiteral("meLCAname%1").arg(k), QRectF(ix, 6, iw - 1, 7),
              QStringLiteral("[LCAname%1]").arg(k));
        b.Val(lcaHead, QStringLiteral("meLCAunit%1").arg(k), QRectF(ix, 13, iw, 4),
              QStringLiteral("{LCAunit%1}").arg(k))
            .Braces = true;
        b.Val(lcaHead, QStringLiteral("meLCAabr%1").arg(k), QRectF(ix, 17, iw, 4),
              QStringLiteral("[LCAabr%1]").arg(k));
    }
    b.Cap(lcaHead, QStringLiteral("LCA_DataKBOB"), QRectF(0, 21, 40, 4), QStringLiteral("données KBOB"));
    b.Cap(lcaHead, QStringLiteral("LCA_DataManuf"), QRectF(0, 25, 40, 4),
          QStringLiteral("données fabricants"));
    // The loops with `ind` count from 0 while the view names go on counting from 1. OnStartReport
    // depends on those names when it sets the number format of each indicator.
    const char *const *ind = LCAFieldIndicators;
    for (int k = 0; k < 4; ++k) {
        // k = 1 is the column at 70 mm: the view meLCAkbob2 with the field LCA_ced_KBOB.
        const double ix = 40 + k * iw;
        b.Val(lcaHead, QStringLiteral("meLCAkbob%1").arg(k + 1), QRectF(ix, 21, iw, 4),
              QStringLiteral("[dfModelsWall.\"LCA_%1_KBOB\"]").arg(QLatin1String(ind[k])));
        b.Val(lcaHead, QStringLiteral("meLCAmanuf%1").arg(k + 1), QRectF(ix, 25, iw, 4),
              QStringLiteral("[dfModelsWall.\"LCA_%1_manuf\"]").arg(QLatin1String(ind[k])));
    }
    b.Cap(lcaHead, QStringLiteral("LCA_Options"), QRectF(0, 30, 40, 4), QStringLiteral("Options de calcul"));
    b.Cap(lcaHead, QStringLiteral("LCA_Props"), QRectF(85, 30, 40, 4), QStringLiteral("Propriétés"));
    b.Cap(lcaHead, QStringLiteral("LCA_Lifespan"), QRectF(0, 34, 25, 4), QStringLiteral("Durée de vie:"));
    b.Val(lcaHead, QStringLiteral("meLCAbls"), QRectF(25, 34, 15, 4), Field("dfModelsWall", "LCA_bls"));
    b.Named(lcaHead, QStringLiteral("me__LCArep_Kind"), QRectF(40, 34, 25, 4),
            QStringLiteral("Type de projet:"));
    b.Val(lcaHead, QStringLiteral("meProjectType"), QRectF(65, 34, 20, 4),
          Field("dfModelsWall", "LCA_projectType"));
    b.Cap(lcaHead, QStringLiteral("LCA_Type"), QRectF(85, 34, 12, 4), QStringLiteral("Type:"));
    b.Val(lcaHead, QStringLiteral("meLCAtyp"), QRectF(97, 34, 25, 4), Field("dfModelsWall", "LCA_typ"));
    b.Cap(lcaHead, QStringLiteral("LCA_Against"), QRectF(122, 34, 12, 4), QStringLiteral("Contre:"));
    b.Val(lcaHead, QStringLiteral("meLCAagainst"), QRectF(134, 34, 36, 4),
          Field("dfModelsWall", "LCA_against"));
    b.Cap(lcaHead, QStringLiteral("LCA_Norm"), QRectF(85, 30 + 8, 12, 4), QStringLiteral("Norme:"));
    b.Val(lcaHead, QStringLiteral("meLCAnorm"), QRectF(97, 38, 73, 2), Field("dfModelsWall", "LCA_Norm"));
    // An element that is not computed: its figures are dashes, and the line
    // of the manufacturer's figures says why instead.
    b.Val(lcaHead, QStringLiteral("meLCANotComputed"), QRectF(0, 25, W, 4),
          Field("dfModelsWall", "LCA_notComputed"))
        .Font.Bold = true;
    lcaHead.BeforePrint = [&r](TReportBand &band) {
        // Governs the project type and its caption only; the other options print whatever its
        // value.
        const bool on = r.Variables.Get(QStringLiteral("showElemOpts")).AsText() == QLatin1String("1");
        const bool computed = FieldText(r, "dfModelsWall", "LCA_notComputed").isEmpty();
        // The caption comes from Cap and ends in a number, and the figures are numbered too, hence
        // the prefix tests. The KBOB line matches none of them and stays when the element is not
        // computed.
        for (const auto &v : band.Views) {
            if (v->Name == QLatin1String("me__LCArep_Kind") || v->Name == QLatin1String("meProjectType"))
                v->Visible = on;
            else if (v->Name.startsWith(QLatin1String("meLCAmanuf")) ||
                     v->Name.startsWith(QLatin1String("me__LCA_DataManuf")))
                v->Visible = computed;
            else if (v->Name == QLatin1String("meLCANotComputed"))
                v->Visible = !computed;
        }
    };

    b.Val(lcaSec, QStringLiteral("meLCASectionName"), QRectF(0, 0, W, 4),
          Field("dfModelsSections", "SectionName"))
        .Font.Bold = true;
    // Has a fixed name without a counter because OnStartReport looks it up to write the caption of
    // the program into it.
    b.Named(lcaSec, QStringLiteral("me__LCArep_MaterialGUIKBob"), QRectF(0, 4, 40, 8),
            QStringLiteral("Matériau GUI"));
    b.Cap(lcaSec, QStringLiteral("LCA_MatKBOB"), QRectF(0, 8, 40, 4), QStringLiteral("Matériau KBOB"));
    b.Cap(lcaSec, QStringLiteral("LCA_Thick"), QRectF(40, 4, 12, 8), QStringLiteral("Epaiss.\r\n[cm]"));
    b.Cap(lcaSec, QStringLiteral("LCA_Density"), QRectF(52, 4, 14, 8), QStringLiteral("MasseVol\r\n[kg/m3]"));
    // The columns fill the width without a gap: 66 + 4 * 18 = 138, then 6 mm for R, 12 for the
    // source and 14 for the life span, which ends at 170. The layer rows repeat these edges, so
    // both have to change together.
    for (int k = 1; k <= 4; ++k)
        b.Val(lcaSec, QStringLiteral("meLCAind%1").arg(k), QRectF(66 + (k - 1) * 18, 4, 18, 8),
              QStringLiteral("{LCAind%1}").arg(k))
            .Braces = true;
    b.Named(lcaSec, QStringLiteral("me__LCArep_layerRenovated"), QRectF(138, 4, 6, 8), QStringLiteral("R"));
    b.Cap(lcaSec, QStringLiteral("LCA_Source"), QRectF(144, 4, 12, 8), QStringLiteral("Source"));
    b.Cap(lcaSec, QStringLiteral("LCA_LifeCol"), QRectF(156, 4, 14, 8),
          QStringLiteral("Durée vie\r\n[années]"));
    // Sets all texts of this band at once and therefore has to come after the last of them has
    // been added.
    for (const auto &v : lcaSec.Views)
        v->Font.SizePt = 6.5;
    lcaSec.BeforePrint = [&r](TReportBand &band) {
        // Not computed, it has no layer counted to show: no layer at 0.
        if (!FieldText(r, "dfModelsWall", "LCA_notComputed").isEmpty()) {
            // The band can hide itself here only because the construction's BeforePrint sets its
            // visibility again for the next construction.
            band.Visible = false;
            return;
        }
        const bool renovated = FieldText(r, "dfModelsWall", "LCA_renovation") == QLatin1String("1");
        for (const auto &v : band.Views)
            if (v->Name == QLatin1String("me__LCArep_layerRenovated"))
                v->Visible = renovated;
    };

    TReportBand &lcaLayer =
        lcaSec.AddDetail(QStringLiteral("baLayerLCA"), 8, QStringLiteral("dfModelsLayers"));
    lcaLayer.Stretch = true;
    // Two lines in one view: the layer's own name, then its KBOB name. As long as the first fits
    // on one line, they stand level with the manufacturer and KBOB figures to the right.
    b.Val(lcaLayer, QStringLiteral("meLCAMatName"), QRectF(0, 0, 40, 4),
          QStringLiteral("[dfModelsLayers.\"CompanyMatName\"]\r\n[dfModelsLayers.\"LCA_nameKBOB\"]"))
        .Stretch = true;
    b.Val(lcaLayer, QStringLiteral("meLCAThick"), QRectF(40, 0, 12, 4), Field("dfModelsLayers", "thickness"),
          GroupedReportFormat(), true);
    b.Val(lcaLayer, QStringLiteral("meLCARho"), QRectF(52, 0, 14, 4), Field("dfModelsLayers", "Rho"),
          GroupedReportFormat(), true);
    // Lies over both cells before it, 12 + 14 = 26 mm. A layer given by mass shows this view, any
    // other its thickness and density.
    b.Val(lcaLayer, QStringLiteral("meLCAMass"), QRectF(40, 0, 26, 4),
          QStringLiteral("[dfModelsLayers.\"massLCA\"] kg"), GroupedReportFormat());
    for (int k = 0; k < 4; ++k) {
        b.Val(lcaLayer, QStringLiteral("meLCAlayManuf%1").arg(k + 1), QRectF(66 + k * 18, 0, 18, 4),
              QStringLiteral("[dfModelsLayers.\"LCA_%1_manuf\"]").arg(QLatin1String(ind[k])));
        b.Val(lcaLayer, QStringLiteral("meLCAlayKBOB%1").arg(k + 1), QRectF(66 + k * 18, 4, 18, 4),
              QStringLiteral("[dfModelsLayers.\"LCA_%1_KBOB\"]").arg(QLatin1String(ind[k])));
    }
    TReportView &ck = lcaLayer.AddView(TReportViewKind::CheckBox, QStringLiteral("ckLayerRenovated"),
                                       QRectF(139, 0.5, 3, 3));
    // The check box takes its state from a field named here, not from a template text as the memos
    // do.
    ck.DataSource = QStringLiteral("dfModelsLayers");
    ck.DataField = QStringLiteral("LCA_renovated");
    b.Cap(lcaLayer, QStringLiteral("LCA_SrcManuf"), QRectF(144, 0, 12, 4), QStringLiteral("Fabr."));
    b.Val(lcaLayer, QStringLiteral("meLCADB"), QRectF(144, 4, 12, 4), QStringLiteral("[LCADB]"));
    b.Val(lcaLayer, QStringLiteral("meLifespan"), QRectF(156, 0, 14, 4), Field("dfModelsLayers", "Lifespan"));
    for (const auto &v : lcaLayer.Views)
        v->Font.SizePt = 6.5;
    lcaLayer.BeforePrint = [&r](TReportBand &band) {
        // A flag or mass the layer's LCA text does not give counts as none.
        const auto set = [&r](const char *field) {
            // An empty text and the exact text 0 count as not set. Any other text, 0.0 included,
            // counts as set.
            const QString text = FieldText(r, "dfModelsLayers", field);
            return !text.isEmpty() && text != QLatin1String("0");
        };
        const bool mLS = set("mLS");
        const bool mass = set("massLCA");
        const bool renovated = FieldText(r, "dfModelsWall", "LCA_renovation") == QLatin1String("1");
        for (const auto &v : band.Views) {
            if (v->Name == QLatin1String("meLifespan")) {
                // The same view serves all layers, so colour and weight are written in both cases.
                // Otherwise one blue life span would leave the following ones blue too.
                v->Font.Color = mLS ? QColor(Qt::blue) : QColor(Qt::black);
                v->Font.Bold = mLS;
            } else if (v->Name == QLatin1String("meLCAMass"))
                v->Visible = mass;
            else if (v->Name == QLatin1String("meLCAThick") || v->Name == QLatin1String("meLCARho"))
                v->Visible = !mass;
            else if (v->Name == QLatin1String("ckLayerRenovated"))
                v->Visible = renovated;
        }
    };

    // -- the construction child's rule
    cons.BeforePrint = [&r, &udyn, &gl, &glHead, &glFoot, &lcaHead, &lcaSec, &lcaLayer,
                        &secFoot](TReportBand &band) {
        // Decides for the whole model and not only for its own band: the dynamic values,
        // condensation, LCA, legend and captions are all switched from here. The section bands
        // depend on this having run first, since they find their visibility and the frsi text
        // already set.
        const bool shUDyn = VarIs1(r, "showUDyn");
        const bool shUDeph = VarIs1(r, "showUDeph");
        // The report has to ask for the study, the model has to want it, and its physics has to be
        // computed.
        const bool glaVis = VarIs1(r, "showGlaser") &&
                            FieldInt(r, "dfModelsWall", "showCondensationAnal") != 0 && PhysicsComputed(r);
        const bool shLCA = VarIs1(r, "showLCA");
        // OnStartReport had hidden it. The legend is a top-level band added after the models, so
        // turning it on now still counts in the same run.
        if (TReportBand *legend = r.FindBand(QStringLiteral("baHeadLegend")))
            legend->Visible = true;
        // The section fields read here are the first section's.
        IReportDataSource *sections = r.DataSource(QStringLiteral("dfModelsSections"));
        // The source may stand on some other section, so it is moved before the first read. The
        // reads in FrsiLine further down depend on this as well.
        if (sections)
            sections->First();
        // A missing value reads as 0 and so brings up the mark for incomplete data below.
        const double firstUDyn = FieldValue(r, "dfModelsSections", "UDyn").toDouble();
        const bool glaserWarning = FieldValue(r, "dfModelsSections", "ShowGlaserWarning").toBool();
        // Not computed, it has no dynamic values and no condensation study:
        // its U value and temperature factor say why.
        const bool computed = PhysicsComputed(r);

        udyn.Visible = (shUDyn || shUDeph) && computed;
        // Touches the named views only; the others keep their state. As the views are reused from
        // model to model, a rule has to be able to switch them off as well as on.
        auto setVisible = [](TReportBand &bd, const QStringList &names, bool on) {
            for (const auto &v : bd.Views)
                if (names.contains(v->Name))
                    v->Visible = on;
        };
        setVisible(udyn, {QStringLiteral("imdyn"), QStringLiteral("Me__UDynNotComplete")}, firstUDyn <= 0);
        // The rows, their header and their footer each have a flag of their own, so all three are
        // set; the title or the graph could otherwise print without rows.
        gl.Visible = glaVis;
        glHead.Visible = glaVis;
        glFoot.Visible = glaVis;
        // One flag drives all three icons, so the triangle in the title agrees with the one beside
        // the result, and the all-clear is their opposite.
        setVisible(glHead, {QStringLiteral("imGlaserWarn")}, glaserWarning);
        setVisible(glFoot, {QStringLiteral("imGlaserWarn2")}, glaserWarning);
        setVisible(glFoot, {QStringLiteral("imGlaserOk")}, !glaserWarning);
        setVisible(
            band, {QStringLiteral("Me1__UDynDyn"), QStringLiteral("MeUDynDyn"), QStringLiteral("MeUDynDyn2")},
            shUDyn && computed);
        // This list follows showUDyn, the next one, with the phase shift, showUDeph. A view in
        // neither list prints whenever the band does.
        setVisible(udyn,
                   {QStringLiteral("Me__UDynDyn"), QStringLiteral("me2UDynDyn"),
                    QStringLiteral("me2UDynDynUnit"), QStringLiteral("Me__UDynFact"),
                    QStringLiteral("meUDynFact"), QStringLiteral("meUDynFactUnit"),
                    QStringLiteral("Me__UDynSurf"), QStringLiteral("meK11caption"), QStringLiteral("meK11"),
                    QStringLiteral("meK11Unit"), QStringLiteral("meK21Caption"), QStringLiteral("meK21"),
                    QStringLiteral("meK21Unit"), QStringLiteral("Me__UDyninterne"),
                    QStringLiteral("Me__UDynExterne")},
                   shUDyn);
        setVisible(udyn,
                   {QStringLiteral("Me3__UDynDephasage"), QStringLiteral("medUDyn"),
                    QStringLiteral("medUDynUnit"), QStringLiteral("medUDyn24"), QStringLiteral("medUDyn12"),
                    QStringLiteral("medUDynB"), QStringLiteral("medUDynUnit24")},
                   shUDeph);
        setVisible(band,
                   {QStringLiteral("me1212"), QStringLiteral("meUDynDephasage24"),
                    QStringLiteral("meUDynDephasageU24")},
                   false);

        // Written here once per construction, before the section footers print; the fields the
        // template names are filled in with each footer.
        for (const auto &v : secFoot.Views)
            if (v->Name == QLatin1String("meFrsi"))
                v->Text = FrsiLine(r);

        // Also brings lcaSec back after a model that was not computed, for which the band had
        // hidden itself.
        lcaHead.Visible = shLCA;
        lcaSec.Visible = shLCA;
        lcaLayer.Visible = shLCA;

        const bool airThick =
            FieldInt(r, "dfModelsWall", "GlaserDrawOpt") == int(TGlaserDrawOption::gldwopt_AirThickAsX);
        setVisible(glFoot, {QStringLiteral("me__AirThickEq"), QStringLiteral("meAirThickEq")}, airThick);

        // Roofs and floors count as horizontal, every other type as upright.
        const int envType = FieldInt(r, "dfModelsWall", "envType");
        const bool isRoof = envType == int(TParentEnveloppeType::evtp_roof);
        const bool isHoriz = isRoof || envType == int(TParentEnveloppeType::evtp_floor);
        TReportView *top = nullptr, *bottom = nullptr, *interior = nullptr, *exterior = nullptr;
        for (const auto &v : band.Views) {
            if (v->Name == QLatin1String("meTop"))
                top = v.get();
            else if (v->Name == QLatin1String("meBottom"))
                bottom = v.get();
            else if (v->Name == QLatin1String("me__Interior"))
                interior = v.get();
            else if (v->Name == QLatin1String("me__Exterior"))
                exterior = v.get();
        }
        // The captions are gathered first because the texts of one pair go into the other. Should
        // one of them be missing, all are left as they are.
        if (top && bottom && interior && exterior) {
            top->Visible = bottom->Visible = isHoriz;
            interior->Visible = exterior->Visible = !isHoriz;
            if (isHoriz) {
                // The words come from the side captions, in whatever language these hold by now. A
                // roof gets the exterior on top and the interior below, a floor the other way
                // round.
                top->Text = isRoof ? exterior->Text : interior->Text;
                bottom->Text = isRoof ? interior->Text : exterior->Text;
            }
        }
    };
}

void AddLegendAndWindows(TLayoutBuilder &b)
{
    TReport &r = b.R;
    TReportBand &legend = r.AddData(QStringLiteral("baHeadLegend"), 80, QString());
    legend.StartNewPage = true;
    b.Cap(legend, QStringLiteral("Legend_Title"), QRectF(0, 0, 120, 6),
          QStringLiteral("Légende des constructions"))
        .Font.Bold = true;
    // Each text has to stay at the position of its sample, since the loop below fetches the
    // caption and the picture with the same index.
    static const char *const lines[5] = {
        "Un ou plusieurs cercle rouge indique un élement chauffant integré.",
        "Une couche grisée et plus claire indique une couche hors rénovation.",
        "Une couche avec des triangles blancs indique des vides d'aire.",
        ("Une couche blanche avec des vagues bleu indique un couche d'aire ventilée avec l'exterieur.\r\n"
         "De une à trois vagues, la couche est légerement ventilée, avec quatre vagues, la couches est "
         "fortement ventilée."),
        ("Une couche avec des triangles gris horizontaux partant de l'exterieur indique des fixations "
         "mécanique.")};
    // Rows of 14 mm from y = 10; the last runs from 66 to 78, inside the 80 mm of the band. A box
    // of 20 by 12 mm has the proportions of the 120 by 72 pixel samples. ReportLegendPicture
    // counts from 1, hence i + 1.
    for (int i = 0; i < 5; ++i) {
        b.Pic(legend, QStringLiteral("imLegend%1").arg(i + 1), QRectF(0, 10 + i * 14, 20, 12)).Picture =
            ReportLegendPicture(i + 1);
        b.Cap(legend, QStringLiteral("Legend_%1").arg(i + 1), QRectF(24, 10 + i * 14, W - 24, 12),
              QString::fromUtf8(lines[i]));
    }

    // The window list opens its page only when there are windows: a report
    // without any ends with its last model or the legend.
    TReportBand &win = r.AddData(QStringLiteral("baWindows"), 6, QStringLiteral("dfModelsWindow"));
    win.KeepTogether = true;
    TReportBand &band4 = win.AddHeader(QStringLiteral("Band4"), 8);
    band4.StartNewPage = true;
    band4.ReprintOnNewPage = true;
    b.Cap(band4, QStringLiteral("WindowsList"), QRectF(0, 0, W, 6),
          QStringLiteral("Liste des modèles de fenêtres"))
        .Font.Bold = true;
    b.Val(win, QStringLiteral("meIdModel"), QRectF(0, 0, 95, 5), Field("dfModelsWindow", "idModel"))
        .Font.Bold = true;
    b.Named(win, QStringLiteral("me__Uglobal"), QRectF(95, 0, 35, 5), QStringLiteral("Valeur U globale :"));
    b.Val(win, QStringLiteral("meGlobalUVal"), QRectF(130, 0, 15, 5), Field("dfModelsWindow", "UGlobal"));
    b.Named(win, QStringLiteral("meGlobalUValUnit"), QRectF(145, 0, 25, 5), QStringLiteral("[W/(m²K)]"));
    TReportBand &std = win.AddChildBand(QStringLiteral("baWinStd"), 26);
    struct Row {
        const char *ident;
        const char *caption;
        const char *field;
        double y;
    };
    b.Cap(std, QStringLiteral("Win_GlzType"), QRectF(0, 0, 40, 4), QStringLiteral("Type de vitrage:"));
    // Lines of 4 mm under the glazing caption at y = 0, the last ending at 24 of the 26 mm. The
    // field also names the value view, as in meWin_GlzU.
    static const Row rows[] = {{"Win_GlzName", "Nom vitrage", "GlzName", 4},
                               {"Win_Producer", "Fabricant", "producteur", 8},
                               {"Win_Norm", "Norme", "norme", 12},
                               {"Win_Gp", "Gp [-]", "glzGp", 16},
                               {"Win_Ug", "Ug vitrage W/m²K", "GlzU", 20}};
    for (const Row &row : rows) {
        b.Cap(std, QString::fromLatin1(row.ident), QRectF(5, row.y, 40, 4), QString::fromUtf8(row.caption));
        b.Val(std, QStringLiteral("meWin_%1").arg(QLatin1String(row.field)), QRectF(45, row.y, 40, 4),
              Field("dfModelsWindow", row.field));
    }
    // The right half uses the same 4 mm lines as the left, with captions from 90 and values from
    // 135 to 170 mm.
    b.Cap(std, QStringLiteral("Win_Uf"), QRectF(90, 0, 45, 4), QStringLiteral("Coeff. Uf cadre  W/m²K"));
    b.Val(std, QStringLiteral("meWin_Frm_U_Value1"), QRectF(135, 0, 35, 4),
          Field("dfModelsWindow", "Frm_U_Value1"));
    b.Cap(std, QStringLiteral("Win_Spacer"), QRectF(90, 4, 45, 4), QStringLiteral("Intercalaire du vitrage"));
    b.Cap(std, QStringLiteral("Win_PsiCaption"), QRectF(90, 8, 25, 4), QStringLiteral("Coeff. linéique"));
    b.Cap(std, QStringLiteral("Win_PsiUnit"), QRectF(115, 8, 20, 4), QStringLiteral("W/mK"));
    b.Val(std, QStringLiteral("meWin_UValueLin1"), QRectF(135, 8, 35, 4),
          Field("dfModelsWindow", "UValueLin1"));
    b.Cap(std, QStringLiteral("Win_FrameType"), QRectF(90, 12, 45, 4), QStringLiteral("Type de cadre"));
    b.Cap(std, QStringLiteral("Win_FrameMat"), QRectF(90, 16, 45, 4), QStringLiteral("Matériel"));
    b.Val(std, QStringLiteral("meWin_TypeFrame"), QRectF(135, 16, 35, 4),
          Field("dfModelsWindow", "TypeFrame"));
    win.BeforePrint = [&r, &std](TReportBand &band) {
        // The global U value goes together with its caption and its unit; the id of the window
        // model prints in any case.
        const bool on = VarIs1(r, "showWindowGlobalUVal");
        for (const auto &v : band.Views)
            if (v->Name == QLatin1String("me__Uglobal") || v->Name == QLatin1String("meGlobalUVal") ||
                v->Name == QLatin1String("meGlobalUValUnit"))
                v->Visible = on;
        // Linked and shown afresh for every window, so the details follow each title line.
        band.Child = &std;
        std.Visible = true;
    };
}

} // namespace

// Only sets up bands and callbacks; the records are read and the model pictures drawn when the
// report is prepared. The order of the calls is the order of the pages. The callbacks refer to
// `report` and `module`, so both have to outlive every run. It expects an empty report, since the
// bands are added to whatever is there.
void BuildModelsReport(TReport &report, TdmReportModels &module)
{
    report.Page.SizeMm = QSizeF(210, 297);
    // 210 - 2 * 20 gives the 170 mm of W, so the paper width and the side margins cannot change
    // without it.
    report.Page.MarginsMm = QMarginsF(20, 20, 20, 20);
    // One builder serves all parts, so the caption numbers run on: the UValue caption is
    // me__UValue__0 in the construction and me__UValue__1 in the product.
    TLayoutBuilder b(report);
    AddPageHeader(b, module);
    AddCoverAndComments(b);
    AddElementIndex(b);
    AddModels(b, module);
    AddLegendAndWindows(b);
    // Names, database texts and translations of any length: every band
    // grows with them.
    report.StretchAllBands();
}

// Prints the layer table alone: the model band, its heading and its type children have no height
// here. As in the larger report, the callbacks refer to `report` and `module`, which have to
// outlive every run.
void BuildMaterialsLegendReport(TReport &report, TdmReportModels &module)
{
    report.Page.SizeMm = QSizeF(250, 200);
    report.Page.MarginsMm = QMarginsF(20, 10, 20, 20);
    report.Page.EndlessHeight = true;
    TLayoutBuilder b(report);
    // 250 - 2 * 20 mm between the margins; W belongs to the A4 report and would be too narrow
    // here.
    const double w = 210;
    TReportBand &mat = report.AddData(QStringLiteral("baMat"), 0, QStringLiteral("dfModelsWall"));
    mat.StartNewPage = true;
    mat.KeepTogether = true;
    mat.AddHeader(QStringLiteral("BaMatH"), 0);
    // The type children print nothing here.
    TReportBand &cons = mat.AddChildBand(QStringLiteral("childConstruction"), 0);
    cons.Visible = false;
    TReportBand &btk = mat.AddChildBand(QStringLiteral("ChildBTK"), 0);
    btk.Visible = false;
    cons.AddChildBand(QStringLiteral("ChildConsMeteo"), 0).Visible = false;
    mat.BeforePrint = [&report, &cons, &btk](TReportBand &band) {
        band.Child =
            FieldInt(report, "dfModelsWall", "basicmattype") == int(TMDBMaterialType::mdbmatTypeConstruction)
                ? &cons
                : &btk;
    };

    // The captions stand at 16, 126, 154 and 182 mm, and the last ends at 210; number and swatch
    // take the first 16. The layer rows repeat these edges as plain numbers, so both have to be
    // changed together.
    TReportBand &sec = mat.AddDetail(QStringLiteral("baSections"), 14, QStringLiteral("dfModelsSections"));
    b.Val(sec, QStringLiteral("meSectionName"), QRectF(0, 0, w, 4), Field("dfModelsSections", "SectionName"))
        .Font.Bold = true;
    b.Cap(sec, QStringLiteral("Layers_MatName"), QRectF(16, 4, 110, 6), QStringLiteral("Nom matériel"));
    b.Cap(sec, QStringLiteral("Layers_Thick"), QRectF(126, 4, 28, 6), QStringLiteral("Epaiss.\r\n[cm]"));
    b.Cap(sec, QStringLiteral("Layers_Lambda"), QRectF(154, 4, 28, 6), QStringLiteral("λ\r\n[W/mK]"));
    b.Cap(sec, QStringLiteral("Layers_Rho"), QRectF(182, 4, 28, 6), QStringLiteral("ρ\r\n[kg/m³]"));
    b.Cap(sec, QStringLiteral("Rsi"), QRectF(16, 10, 110, 4), QStringLiteral("Rsi"));
    b.Val(sec, QStringLiteral("meSecRsi"), QRectF(154, 10, 28, 4), Field("dfModelsSections", "Rsi"),
          QStringLiteral("%2.3n"));

    TReportBand &layers = sec.AddDetail(QStringLiteral("baLayers"), 4, QStringLiteral("dfModelsLayers"));
    b.Val(layers, QStringLiteral("meLayerId"), QRectF(0, 0, 6, 4), Field("dfModelsLayers", "LayerId"));
    TReportView &swatch = b.Pic(
        layers, QStringLiteral("imMat"),
        QRectF(6, 0.5, MatModelViews::imMatW / kReportUnitsPerMm, MatModelViews::imMatH / kReportUnitsPerMm));
    swatch.PictureCallback = [&module](TReportView &) { return module.ModelUpdateLayerPict(); };
    b.Val(layers, QStringLiteral("meCompanyMatName"), QRectF(16, 0, 110, 4),
          Field("dfModelsLayers", "CompanyMatName"))
        .Stretch = true;
    layers.Stretch = true;
    b.Val(layers, QStringLiteral("meThickness"), QRectF(126, 0, 28, 4), Field("dfModelsLayers", "Thickness"),
          GroupedReportFormat(), true);
    b.Val(layers, QStringLiteral("meLambda0"), QRectF(154, 0, 28, 4), Field("dfModelsLayers", "sLambda0"), {},
          true);
    b.Val(layers, QStringLiteral("meRho"), QRectF(182, 0, 28, 4), Field("dfModelsLayers", "Rho"),
          GroupedReportFormat(), true);

    TReportBand &foot = layers.AddFooter(QStringLiteral("baSectionsFooter"), 9);
    b.Cap(foot, QStringLiteral("Rse"), QRectF(16, 0, 110, 4), QStringLiteral("Rse"));
    b.Val(foot, QStringLiteral("meSecRse"), QRectF(154, 0, 28, 4), Field("dfModelsSections", "Rse"),
          QStringLiteral("%2.3f"));
    // Filled by the footer's BeforePrint. Braces is on for the curly references and the [-] units
    // of that text.
    b.Val(foot, QStringLiteral("meFrsi"), QRectF(0, 4, w, 4), QString()).Braces = true;
    // childConstruction stays hidden in this report and prepares nothing, so the footer writes the
    // line itself, each time from the section the source stands on.
    foot.BeforePrint = [&report](TReportBand &band) {
        for (const auto &v : band.Views)
            if (v->Name == QLatin1String("meFrsi"))
                v->Text = FrsiLine(report);
    };
    report.StretchAllBands();
}
