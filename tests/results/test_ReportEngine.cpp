// The report engine: templates and their formats, the layout of bands into
// pages (checked on the display list), page numbers over a composite, the
// safety of inserted values, the customer picture and the PDF read back
// with the poppler tools.

#include "results/ReportEngine.h"
#include "results/ReportTableSource.h"
#include "results/ReportTemplate.h"

#include "common/Clock.h"
#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "support/ReportLayoutCheck.h"
#include "support/TestSupport.h"

#include <QFontInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{

// The source holds accented letters and special spaces as UTF-8, so they are decoded as such.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// -- templates ------------------------------------------------------------

struct TemplateCase {
    const char *Locale;
    const char *Template;
    TReportValue Value; // the variable "x"
    const char *Format; // the memo's display format
    // With this set, a value of zero prints as nothing, be it the number 0 or the text "0".
    bool HideZeros;
    const char *Expected;
};

TEST(ReportTemplate, ReferencesFormatsAndLocales)
{
    const auto num = [](double d) { return TReportValue::FromNumber(d); };
    const auto txt = [](const char *s) { return TReportValue::FromText(QString::fromUtf8(s)); };
    // "n" groups thousands with the locale's separator, a narrow space in fr_CH and an apostrophe
    // in de_CH; "f" does not group. A "#" after the point drops trailing zeros, so 1234.5 keeps
    // one digit. A format inside the reference, as in "[x #n%2.3n]", goes before the memo's. Text
    // that holds a number is formatted like one, and other text stays.
    const TemplateCase cases[] = {
        {"fr_CH", "Total: [x]", num(1234.5), "", false, "Total: 1234,5"},
        {"de_CH", "Total: [x]", num(1234.5), "", false, "Total: 1234.5"},
        {"fr_CH", "[x]", num(1234.5678), "%2.2n", false, "1\u202f234,57"},
        {"de_CH", "[x]", num(1234.5678), "%2.2n", false, "1\u2019234.57"},
        {"de_CH", "[x]", num(1234.5678), "%2.3f", false, "1234.568"},
        {"de_CH", "[x]", num(1234.5), "#,##0.###", false, "1\u2019234.5"},
        {"fr_CH", "[x]", num(0.126), "#,##0.##", false, "0,13"},
        {"de_CH", "[x]", num(2), "#,##0.#", false, "2"},
        {"de_CH", "[x #n%2.3n] kg", num(12.5), "%2.1n", false, "12.500 kg"},
        {"de_CH", "[x #n%2.1n]", num(12.25), "", false, "12.3"},
        {"de_CH", "[x]", num(0), "%2.2n", true, ""},
        {"de_CH", "[x]", txt("0"), "", true, ""},
        {"de_CH", "[x]", txt("12.75"), "%2.1n", false, "12.8"},
        {"de_CH", "<x>", txt("a"), "", false, "a"},
        {"de_CH", "[X]", TReportValue::FromFlag(true), "", false, "1"},
        {"de_CH", "[x]", txt("not a number"), "%2.2n", false, "not a number"},
        {"de_CH", "[unknown]", txt("a"), "", false, ""},
        {"de_CH", "[ds.\"f\"] / <ds.\"f\">", txt("a"), "", false, "field / field"},
        {"de_CH", "[ds.\"none\"]", txt("a"), "", false, ""},
        {"de_CH", "a [b", txt("a"), "", false, "a [b"},
        {"de_CH", "<b>[x]</b>", txt("1"), "", false, "<b>1</b>"},
        {"fr_CH", "[DATE] [TIME]", txt("a"), "", false, "04.03.26 05:06"},
    };
    for (const TemplateCase &c : cases) {
        TReportTemplateContext ctx;
        ctx.Locale = QLocale(QLatin1String(c.Locale));
        // A fixed moment makes [DATE] and [TIME] predictable: 04.03.26 05:06.
        ctx.Now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        // nullopt means that the name is not known, which is different from a known variable with
        // an empty value: it makes the filler report the reference.
        ctx.Variable = [&c](const QString &name) -> std::optional<TReportValue> {
            if (name.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
                return c.Value;
            return std::nullopt;
        };
        ctx.Field = [](const QString &ds, const QString &f) -> std::optional<QVariant> {
            if (ds == QLatin1String("ds") && f == QLatin1String("f"))
                return QVariant(QStringLiteral("field"));
            return std::nullopt;
        };
        QStringList unknown;
        ctx.Unknown = [&unknown](const QString &r) { unknown << r; };
        TReportTemplateOptions opt;
        opt.DisplayFormat = QLatin1String(c.Format);
        opt.HideZeros = c.HideZeros;
        EXPECT_EQ(FillReportTemplate(S(c.Template), opt, ctx), S(c.Expected))
            << c.Locale << " " << c.Template;
        // Only a well-formed bracket reference without a value counts as unknown. The unclosed "a
        // [b" and the tag "<b>" are ordinary text and must not be reported, nor may a value hidden
        // as zero.
        const bool shouldRecord =
            QByteArray(c.Template).contains("unknown") || QByteArray(c.Template).contains("none");
        EXPECT_EQ(!unknown.isEmpty(), shouldRecord) << c.Template;
    }
}

TEST(ReportTemplate, BracesLeaveBracketsAndHtmlEscapesValues)
{
    TReportTemplateContext ctx;
    ctx.Locale = QLocale(QStringLiteral("de_CH"));
    // <i> stays a tag: only a known variable is read between angle brackets.
    ctx.Variable = [](const QString &name) -> std::optional<TReportValue> {
        if (name != QLatin1String("x"))
            return std::nullopt;
        // Holds what needs escaping in HTML, plus a line break, so one value serves both the plain
        // and the HTML case.
        return TReportValue::FromText(QStringLiteral("a<b>&\"\nc"));
    };
    TReportTemplateOptions braces;
    // In this mode only curly braces mark a reference, so units such as "[m2]" can stand in the
    // text.
    braces.Braces = true;
    EXPECT_EQ(FillReportTemplate(QStringLiteral("[m2] {x}"), braces, ctx), S("[m2] a<b>&\"\nc"));
    TReportTemplateOptions html;
    html.Html = true;
    // The value is escaped and its line break becomes a br tag, while the tags of the template
    // itself are left as they are.
    EXPECT_EQ(FillReportTemplate(QStringLiteral("<i>[x]</i>"), html, ctx),
              S("<i>a&lt;b&gt;&amp;&quot;<br>c</i>"));
    // The same name now gives markup instead of text, and so enters the HTML unescaped.
    ctx.Variable = [](const QString &name) -> std::optional<TReportValue> {
        if (name != QLatin1String("x"))
            return std::nullopt;
        return TReportValue::FromMarkup(QStringLiteral("CO<sub>2</sub>"));
    };
    EXPECT_EQ(FillReportTemplate(QStringLiteral("[x]"), html, ctx), S("CO<sub>2</sub>"));
}

// A field that is markup is escaped once, by whoever wrote it: a rich memo
// shows its tags, a plain memo its text.
TEST(ReportTemplate, MarkupFieldsEnterHtmlAsTheyStand)
{
    TReportTemplateContext ctx;
    ctx.Field = [](const QString &, const QString &f) -> std::optional<QVariant> {
        // The TReportMarkup type inside the QVariant is what marks the field as already escaped; a
        // plain string, as returned below, is escaped by the filler.
        if (f == QLatin1String("info"))
            return QVariant::fromValue(TReportMarkup{S("<b>Dupont &amp; Fils</b>\r\nk1 : 49,5")});
        return QVariant(S("Dupont & Fils <SA>"));
    };
    TReportTemplateOptions html;
    html.Html = true;
    // The entity is not escaped a second time, and the two characters of the Windows line end give
    // a single br.
    EXPECT_EQ(FillReportTemplate(S("[ds.\"info\"]"), html, ctx), S("<b>Dupont &amp; Fils</b><br>k1 : 49,5"));
    EXPECT_EQ(FillReportTemplate(S("[ds.\"plain\"]"), html, ctx), S("Dupont &amp; Fils &lt;SA&gt;"));
    // In a plain memo the tags are dropped and the entity is turned back into its character.
    EXPECT_EQ(FillReportTemplate(S("[ds.\"info\"]"), TReportTemplateOptions(), ctx),
              S("Dupont & Fils\nk1 : 49,5"));
}

// -- layout ---------------------------------------------------------------

// Records in three levels: each detail reads the current record of its
// master, as the LCA report sources do.
class TreeSource : public IReportDataSource
{
  public:
    // The master is only borrowed and has to outlive the detail. The rows are filed under the key
    // of the master's current record, or under 0 if there is no master.
    TreeSource(const QString &name, const TreeSource *master, std::map<int, QStringList> rows)
        : FName(name), FMaster(master), FRows(std::move(rows))
    {
    }
    QString Name() const override { return FName; }
    void First() override
    {
        FPos = 0;
        ++FirstCalls;
    }
    // Moves are not held at either end; Eof covers both a position before the first record and one
    // after the last.
    void Next() override { ++FPos; }
    void Prior() override { --FPos; }
    bool Eof() const override { return FPos < 0 || FPos >= int(Current().size()); }
    QVariant Value(const QString &field) const override
    {
        if (field != QLatin1String("name"))
            return {};
        return Eof() ? QString() : Current().at(FPos);
    }
    // The key of the current record, for the details.
    int Key() const { return (FMaster ? FMaster->Key() * 100 : 0) + FPos; }
    // Counted to check that the engine restarts a detail for its master's records.
    int FirstCalls = 0;

  private:
    // The key is the master's key times 100 plus the position: S20 under M2 is 2 x 100 + 0 = 200,
    // where its layer L200 is filed. It stays unique as long as a detail level has fewer than 100
    // records. A key without rows, such as M1's, gives an empty list.
    QStringList Current() const
    {
        auto it = FRows.find(FMaster ? FMaster->Key() : 0);
        return it == FRows.end() ? QStringList() : it->second;
    }
    QString FName;
    const TreeSource *FMaster;
    std::map<int, QStringList> FRows;
    int FPos = 0;
};

struct FixedClock : IClock {
    QDateTime Now() const override { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); }
};

// Where a text stands: page index and rect.
struct Placed {
    // Stays at -1 when the text is nowhere in the document; the tests use that to check that
    // something was not printed.
    int Page = -1;
    QRectF Rect;
};

// Takes the first exact match in page order. Page marks are filled in for the page at hand, so
// "page 1 de 1" can be looked up like any other text.
Placed Find(const TReportDocument &doc, const QString &text)
{
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TReportPrimitive &item : doc.Pages[size_t(p)].Items)
            if (PrimitiveText(item, p + 1, doc.PageCount()) == text)
                return {p, item.Rect};
    return {};
}

int Count(const TReportDocument &doc, int page, const QString &text)
{
    return int(PageTexts(doc, page).count(text));
}

class ReportLayout : public ::testing::Test
{
  protected:
    // Sets up three models of which M1 has no sections, a header and a footer of 10 mm, and three
    // nested data bands. With a top margin of 20 mm the first data band starts at 30 mm.
    ReportLayout()
        : Models(QStringLiteral("dfModels"), nullptr,
                 {{0, {QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("M2")}}}),
          Sections(QStringLiteral("dfSections"), &Models,
                   {{0, {QStringLiteral("S00"), QStringLiteral("S01")}}, {2, {QStringLiteral("S20")}}}),
          Layers(QStringLiteral("dfLayers"), &Sections,
                 {{0, {QStringLiteral("L000"), QStringLiteral("L001")}},
                  {1, {QStringLiteral("L010")}},
                  {200, {QStringLiteral("L200")}}})
    {
        R.setObjectName(QStringLiteral("frFixture"));
        R.DateClock = &Clock;
        R.Locale = QLocale(QStringLiteral("fr_CH"));
        R.Page.MarginsMm = QMarginsF(20, 20, 20, 20);
        R.SetDataSource(QStringLiteral("dfModels"), &Models);
        R.SetDataSource(QStringLiteral("dfSections"), &Sections);
        R.SetDataSource(QStringLiteral("dfLayers"), &Layers);
        TReportBand &header = R.AddBand(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 10);
        header.AddMemo(QStringLiteral("Memo__Head"), QRectF(0, 0, 170, 5), QStringLiteral("En-tête"));
        TReportBand &footer = R.AddBand(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 10);
        // The two marks depend on the finished document and are resolved when a page is read or
        // painted, so they stay right when pages are added later.
        footer.AddMemo(QStringLiteral("mmPage"), QRectF(0, 2, 170, 5),
                       QStringLiteral("page [PAGE#] de [TotalPages#]"));
        Master = &R.AddData(QStringLiteral("MasterData1"), 10, QStringLiteral("dfModels"));
        Master->AddMemo(QStringLiteral("mmModel"), QRectF(0, 0, 170, 5),
                        QStringLiteral("[dfModels.\"name\"]"));
        Detail = &Master->AddDetail(QStringLiteral("DetailData1"), 8, QStringLiteral("dfSections"));
        Detail->AddMemo(QStringLiteral("mmSection"), QRectF(5, 0, 165, 5),
                        QStringLiteral("[dfSections.\"name\"]"));
        SubDetail = &Detail->AddDetail(QStringLiteral("SubDetailData1"), 6, QStringLiteral("dfLayers"));
        SubDetail->AddMemo(QStringLiteral("mmLayer"), QRectF(10, 0, 160, 5),
                           QStringLiteral("[dfLayers.\"name\"]"));
    }

    // Declared before the report, which holds pointers to the clock and to the sources, so they
    // are destroyed after it.
    FixedClock Clock;
    TreeSource Models, Sections, Layers;
    TReport R;
    TReportBand *Master = nullptr;
    TReportBand *Detail = nullptr;
    TReportBand *SubDetail = nullptr;
};

TEST_F(ReportLayout, ThreeLevelsInOrderAndAMasterOverAnEmptyDetailIsLeftOut)
{
    const TReportDocument doc = PrepareReport(R);
    ASSERT_EQ(doc.PageCount(), 1);
    // Each band is followed at once by its details, in depth. M1 has no sections and is missing,
    // while the header and footer frame the page.
    EXPECT_EQ(PageTexts(doc, 0), (QStringList{S("En-tête"), "M0", "S00", "L000", "L001", "S01", "L010", "M2",
                                              "S20", "L200", "page 1 de 1"}));
    // mm: header at the top margin, the first model under it, the footer
    // at the bottom margin.
    EXPECT_EQ(Find(doc, QStringLiteral("M0")).Rect, QRectF(20, 30, 170, 5));
    // The section follows the 10 mm model band at 30 + 10 = 40 and is set in by 5 mm; the layer
    // follows the 8 mm section band at 48 and is set in by 10 mm.
    EXPECT_EQ(Find(doc, QStringLiteral("S00")).Rect, QRectF(25, 40, 165, 5));
    EXPECT_EQ(Find(doc, QStringLiteral("L000")).Rect, QRectF(30, 48, 160, 5));
    EXPECT_EQ(Find(doc, QStringLiteral("page 1 de 1")).Rect, QRectF(20, 297 - 20 - 10 + 2, 170, 5));
    EXPECT_TRUE(R.UnknownReferences().isEmpty()) << R.UnknownReferences().join(", ").toStdString();
    // Each detail starts again for each record of its master.
    EXPECT_GE(Sections.FirstCalls, 3);

    // Now the model without sections is printed too, once.
    Master->PrintIfDetailEmpty = true;
    EXPECT_EQ(Count(PrepareReport(R), 0, QStringLiteral("M1")), 1);
}

TEST_F(ReportLayout, StretchingMemoPushesTheFollowingBands)
{
    TReportView &memo = *Detail->Views.front();
    // Some 480 characters cannot fit in one line of 165 mm, so the memo has to wrap and grow.
    memo.Text = QStringLiteral("[dfSections.\"name\"] ") + QString(QStringLiteral("mot ")).repeated(120);
    memo.Stretch = true;
    const TReportDocument doc = PrepareReport(R);
    const TReportPrimitive *stretched = nullptr;
    // The memo prints once per section; only the first one is wanted, as L000 belongs to it.
    for (const TReportPrimitive &p : doc.Pages[0].Items)
        if (p.ViewName == QLatin1String("mmSection") && !stretched)
            stretched = &p;
    ASSERT_TRUE(stretched);
    EXPECT_GT(stretched->Lines.size(), 2u);
    EXPECT_GT(stretched->Rect.height(), 10);
    // The first layer of that section starts under the whole memo.
    EXPECT_GE(Find(doc, QStringLiteral("L000")).Rect.top(), stretched->Rect.bottom() - 1e-9);
}

// A table row whose first cell wraps: the row grows to that cell, the
// other cells of the row stay at its top, what stands under the cell moves
// down as much and the next bands follow the grown row.
TEST_F(ReportLayout, AGrowingCellMovesWhatStandsUnderItAndTheRowFollowsIt)
{
    // Set on the band and not on the memo: that is enough for the cells of the row to grow.
    Detail->Stretch = true;
    // Narrowed to 20 mm so that the text has to wrap.
    Detail->Views.front()->Rect = QRectF(5, 0, 20, 5);
    Detail->Views.front()->Text = QStringLiteral("[dfSections.\"name\"] Zone non chauffée contre terrain");
    Detail->AddMemo(QStringLiteral("mmValue"), QRectF(26, 0, 19, 5), QStringLiteral("12,5"));
    Detail->AddMemo(QStringLiteral("mmUnder"), QRectF(5, 5, 40, 4), QStringLiteral("sous la cellule"));
    // A line of no height at the row's lower edge; it has to move down with the cell, or it would
    // cut through the wrapped text.
    Detail->AddView(TReportViewKind::Line, QStringLiteral("lnUnder"), QRectF(5, 9, 40, 0));
    // Beside the cell and under nothing that grows: it keeps its place.
    Detail->AddMemo(QStringLiteral("mmAside"), QRectF(50, 4, 40, 4), QStringLiteral("à côté"));
    Detail->Height = 9;
    const TReportDocument doc = PrepareReport(R);
    // Gives a copy of the first primitive printed for a view, thus the row of S00, or an empty one
    // if there is none.
    const auto first = [&doc](const char *view) {
        for (const TReportPrimitive &p : doc.Pages[0].Items)
            if (p.ViewName == QLatin1String(view))
                return p;
        return TReportPrimitive();
    };
    const TReportPrimitive cell = first("mmSection");
    ASSERT_GT(cell.Lines.size(), 1u);
    // What the cell gained over its designed 5 mm; the views under it and the next band must move
    // by just this amount.
    const double growth = cell.Rect.height() - 5;
    ASSERT_GT(growth, 1);
    EXPECT_DOUBLE_EQ(first("mmValue").Rect.top(), cell.Rect.top());
    EXPECT_DOUBLE_EQ(first("mmUnder").Rect.top(), cell.Rect.top() + 5 + growth);
    EXPECT_DOUBLE_EQ(first("lnUnder").Rect.top(), cell.Rect.top() + 9 + growth);
    // Its box starts at 50 mm while the cell ends at 25 mm, so they share no width and it stays 4
    // mm below the row's top.
    EXPECT_DOUBLE_EQ(first("mmAside").Rect.top(), cell.Rect.top() + 4);
    // The next band starts at the row's designed height of 9 mm plus the growth.
    EXPECT_DOUBLE_EQ(Find(doc, QStringLiteral("L000")).Rect.top(), cell.Rect.top() + 9 + growth);
    EXPECT_TRUE(ReportLayoutFaults(doc).isEmpty()) << ReportLayoutFaults(doc).join('\n').toStdString();
}

// A memo that does not grow keeps its box: the lines that fit print, the
// rest is cut, and the check says so.
TEST_F(ReportLayout, AMemoThatDoesNotGrowIsCutToItsBox)
{
    TReportView &memo = *Detail->Views.front();
    memo.Rect = QRectF(5, 0, 30, 5);
    memo.Text = QString(QStringLiteral("mot ")).repeated(30);
    // The reference to the first memo stays valid while views are added, because the band holds
    // its views through pointers.
    TReportView &bottom = Detail->AddMemo(QStringLiteral("mmBottom"), QRectF(40, 0, 30, 5), memo.Text);
    bottom.Alignment = Qt::AlignLeft | Qt::AlignBottom;
    TReportView &line = Detail->AddMemo(QStringLiteral("mmLine"), QRectF(75, 0, 10, 5), memo.Text);
    // Without wrapping there is a single line, cut by the width of the box and not by its height.
    line.WordWrap = false;
    const TReportDocument doc = PrepareReport(R);
    for (const char *view : {"mmSection", "mmBottom", "mmLine"}) {
        const TReportPrimitive &p =
            *std::find_if(doc.Pages[0].Items.begin(), doc.Pages[0].Items.end(),
                          [view](const TReportPrimitive &i) { return i.ViewName == QLatin1String(view); });
        // Clipped is what the check relies on to report the cut; the box keeps its 5 mm, which has
        // room for one line whichever way the text is aligned.
        EXPECT_TRUE(p.Clipped) << view;
        EXPECT_DOUBLE_EQ(p.Rect.height(), 5) << view;
        EXPECT_EQ(p.Lines.size(), 1u) << view;
    }
    // Nothing moved: the band kept its height.
    EXPECT_EQ(Find(doc, QStringLiteral("L000")).Rect, QRectF(30, 48, 160, 5));
    const QStringList faults = ReportLayoutFaults(doc);
    // Three memos in the rows of S00, S01 and S20 give nine faults.
    EXPECT_EQ(faults.filter(QStringLiteral("cut to its box")).size(), 9) << faults.join('\n').toStdString();
    // Cut texts never print past their box.
    for (const TPrintedLine &l : PrintedLines(doc, 0)) {
        // The unwrapped memo is left out, since its single line is longer than its 10 mm box.
        if (l.ViewName != QLatin1String("mmLine")) {
            EXPECT_TRUE(l.View.adjusted(-0.1, -0.1, 0.1, 0.1).contains(l.Box)) << l.ViewName.toStdString();
        }
    }
}

// A text longer than a page goes on over the next pages, line by line;
// what stood under it follows it.
TEST_F(ReportLayout, ATextLongerThanAPageGoesOnOverTheNextPages)
{
    // 150 lines are more than a page holds, and numbering them shows any line lost, repeated or
    // out of order.
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("ligne %1").arg(i);
    TReportView &memo = *Master->Views.front();
    memo.Text = lines.join(QLatin1Char('\n'));
    memo.Stretch = true;
    Master->AddMemo(QStringLiteral("mmAfter"), QRectF(0, 5, 170, 5), QStringLiteral("après"));
    // Without details there is no empty detail to suppress M1, so all three models print, 3 x 150
    // lines in all.
    Master->Details.clear();
    const TReportDocument doc = PrepareReport(R);
    ASSERT_GE(doc.PageCount(), 3);
    // The memo leaves one primitive on each page it reaches, all under the same view name; joining
    // their lines in page order gives the whole text back.
    QStringList printed;
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TReportPrimitive &item : doc.Pages[size_t(p)].Items)
            if (item.ViewName == QLatin1String("mmModel"))
                printed << PrimitiveText(item, p + 1, doc.PageCount()).split(QLatin1Char('\n'));
    // The three models, each line once and in order.
    EXPECT_EQ(printed.mid(0, 150), lines);
    EXPECT_EQ(printed.size(), 3 * 150);
    const Placed after = Find(doc, QStringLiteral("après"));
    // It stands under the memo in the same band, so it cannot print before the page where the text
    // ends.
    EXPECT_GT(after.Page, 0);
    const QStringList faults = ReportLayoutFaults(doc);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The check itself: lines printed on each other, on a picture, touching, a
// line outside its view.
TEST(ReportLayoutCheck, FindsTextsOnEachOtherAndOutsideTheirView)
{
    TReport r;
    TReportBand &b = r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 30);
    b.AddMemo(QStringLiteral("a"), QRectF(0, 0, 50, 5), QStringLiteral("Caractéristiques"));
    // Starts 10 mm into the first memo and 2 mm below its top, so the two words print on each
    // other.
    b.AddMemo(QStringLiteral("b"), QRectF(10, 2, 50, 5), QStringLiteral("thermiques"));
    b.AddMemo(QStringLiteral("c"), QRectF(0, 10, 50, 5), QStringLiteral("Bas"));
    // A drawing whose caption stands on it.
    QImage drawing(200, 100, QImage::Format_RGB32);
    drawing.fill(Qt::gray);
    b.AddView(TReportViewKind::Picture, QStringLiteral("DisplayPicture"), QRectF(0, 16, 60, 30)).Picture =
        drawing;
    // The picture covers 16 to 46 mm from the band's top, and this caption stands at 40.
    b.AddMemo(QStringLiteral("meBottom"), QRectF(0, 40, 30, 5), QStringLiteral("Intérieur"));
    // A number flush against the name beside it: "25 %Bois-métal".
    b.AddMemo(QStringLiteral("pct"), QRectF(0, 50, 15, 5), QStringLiteral("25 %")).Alignment =
        Qt::AlignRight | Qt::AlignTop;
    // Begins at 15 mm, exactly where the right-aligned number ends: no overlap, but no gap either,
    // which the check reports as touching.
    b.AddMemo(QStringLiteral("gui"), QRectF(15, 50, 40, 5), QStringLiteral("Bois-métal"));
    TReportDocument doc = PrepareReport(r);
    QStringList faults = ReportLayoutFaults(doc);
    // One fault each for the overlap, the caption on the picture and the touching pair. The memo
    // "c" stands alone and gives none.
    ASSERT_EQ(faults.size(), 3) << faults.join('\n').toStdString();
    EXPECT_EQ(faults.filter(S("pct \"25 %\"")).filter(S("touches gui \"Bois-métal\"")).size(), 1);
    EXPECT_EQ(faults.filter(S("a \"Caractéristiques\" at (10.0, 10.0) over b \"thermiques\"")).size(), 1);
    EXPECT_EQ(faults.filter(S("meBottom \"Intérieur\"")).filter(S("over the picture DisplayPicture")).size(),
              1);
    // A primitive whose lines stand past its box, as a layout that does not
    // move what stands under a grown text leaves it.
    doc.Pages[0].Items[2].Rect.setHeight(1);
    // The third item is the memo "Bas". Its box is now 1 mm high while its line kept its height,
    // so the line sticks out below.
    faults = ReportLayoutFaults(doc);
    ASSERT_EQ(faults.filter(QStringLiteral("outside its view")).size(), 1) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults.filter(QStringLiteral("outside its view"))[0].contains(QStringLiteral("\"Bas\" at")));
}

TEST_F(ReportLayout, PagesBreakKeepTogetherHeadersAndChildren)
{
    // Many models, each with a reprinted section header.
    QStringList models;
    for (int i = 0; i < 12; ++i)
        models << QStringLiteral("M%1").arg(i);
    TreeSource many(QStringLiteral("dfModels"), nullptr, {{0, models}});
    R.SetDataSource(QStringLiteral("dfModels"), &many);
    QStringList sec;
    for (int i = 0; i < 6; ++i)
        sec << QStringLiteral("S%1").arg(i);
    std::map<int, QStringList> rows;
    // The sections are filed under the model's position, 0 to 11, which is the key of a source
    // without a master.
    for (int i = 0; i < 12; ++i)
        rows[i] = sec;
    TreeSource sections(QStringLiteral("dfSections"), &many, rows);
    R.SetDataSource(QStringLiteral("dfSections"), &sections);
    // The layers go, so a model is its own band, one section header and six sections.
    Detail->Details.clear();
    Master->KeepTogether = true;
    TReportBand &head = Detail->AddHeader(QStringLiteral("Header1"), 6);
    head.AddMemo(QStringLiteral("mmSecHead"), QRectF(0, 0, 170, 5), QStringLiteral("Sections"));
    // A child band chosen per record: odd models get the note.
    TReportBand &odd = Master->AddChildBand(QStringLiteral("childOdd"), 5);
    odd.AddMemo(QStringLiteral("mmOdd"), QRectF(0, 0, 170, 5), QStringLiteral("impair [dfModels.\"name\"]"));
    // Detached after being added, so that it prints only for the records where BeforePrint puts it
    // back.
    Master->Child = nullptr;
    // RecordNo starts at 1, so M1 is record 2 and gets the note. The else branch has to detach the
    // band again, as the choice would otherwise last into the next record.
    Master->BeforePrint = [&odd, this](TReportBand &b) { b.Child = R.RecordNo() % 2 == 0 ? &odd : nullptr; };

    TReportDocument doc = PrepareReport(R);
    // 12 models of 10 + 6 + 6 x 8 mm (+ 5 for every other): 64 or 69 mm,
    // 227 mm of room a page: three models a page.
    ASSERT_EQ(doc.PageCount(), 4);
    // Three models take 197 or 202 mm, and a fourth would bring the page to 266 mm, so it moves to
    // the next one as a whole.
    for (int p = 0; p < 4; ++p) {
        const QStringList texts = PageTexts(doc, p);
        EXPECT_EQ(texts.count(QStringLiteral("Sections")), 3) << p;
        EXPECT_EQ(texts.last(), QStringLiteral("page %1 de 4").arg(p + 1));
    }
    // Kept together: a model and all its sections are on one page.
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(Find(doc, QStringLiteral("M%1").arg(m)).Page, m / 3) << m;
    EXPECT_EQ(Find(doc, QStringLiteral("impair M1")).Page, 0);
    EXPECT_EQ(Find(doc, QStringLiteral("impair M0")).Page, -1);
    EXPECT_EQ(Count(doc, 0, QStringLiteral("impair M1")), 1);

    // Without keeping together, the page is filled and the section header
    // is printed again at the top of the next page.
    Master->KeepTogether = false;
    // The header is made to repeat because a model may now be split, leaving its remaining
    // sections without a heading on the new page.
    head.ReprintOnNewPage = true;
    doc = PrepareReport(R);
    const QStringList second = PageTexts(doc, 1);
    // Guards the two lookups by index that follow.
    ASSERT_GE(second.size(), 3);
    EXPECT_EQ(second.at(0), S("En-tête"));
    EXPECT_EQ(second.at(1), QStringLiteral("Sections"));
    for (const TReportPrimitive &p : doc.Pages[1].Items)
        if (PrimitiveText(p, 2, doc.PageCount()) == QLatin1String("Sections")) {
            // The repeated header stands right under the page header: 20 mm margin plus 10 mm.
            EXPECT_DOUBLE_EQ(p.Rect.top(), 30);
            break;
        }

    // A new page per record.
    Master->StartNewPage = true;
    // Switched off so that only the page break per model is at work; a model of at most 69 mm fits
    // on its page, which makes 12 pages.
    head.ReprintOnNewPage = false;
    doc = PrepareReport(R);
    ASSERT_EQ(doc.PageCount(), 12);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(Find(doc, QStringLiteral("M%1").arg(m)).Page, m);
}

TEST_F(ReportLayout, EndlessPageGrowsWithItsContent)
{
    // The height of 200 mm is less than the 400 mm of the records, so a page of fixed height would
    // have to break.
    R.Page.SizeMm = QSizeF(250, 200);
    R.Page.EndlessHeight = true;
    QStringList models;
    for (int i = 0; i < 40; ++i)
        models << QStringLiteral("M%1").arg(i);
    TreeSource many(QStringLiteral("dfModels"), nullptr, {{0, models}});
    R.SetDataSource(QStringLiteral("dfModels"), &many);
    Master->Details.clear();
    const TReportDocument doc = PrepareReport(R);
    ASSERT_EQ(doc.PageCount(), 1);
    // 20 + 10 header + 40 x 10 + 10 footer + 20.
    EXPECT_DOUBLE_EQ(doc.Pages[0].SizeMm.height(), 460);
    EXPECT_DOUBLE_EQ(doc.Pages[0].SizeMm.width(), 250);
    // The footer follows the grown height and not the 200 mm: 460 - 20 - 10 + 2 = 432.
    EXPECT_EQ(Find(doc, QStringLiteral("page 1 de 1")).Rect.top(), 460 - 20 - 10 + 2);
}

TEST_F(ReportLayout, CompositeCountsItsEarlierPagesAndClearingEmptiesIt)
{
    TReportDocument composite;
    // M1 is left out for want of sections and makes no page, which leaves two pages, for M0 and
    // M2. The first break gives no blank page in front.
    Master->StartNewPage = true;
    AddToCompositeReport(composite, R, true);
    ASSERT_EQ(composite.PageCount(), 2);
    TReport second;
    second.AddBand(TReportBandKind::ReportTitle, QStringLiteral("Title"), 10)
        .AddMemo(QStringLiteral("mm"), QRectF(0, 0, 100, 5), QStringLiteral("page [PAGE#] de [TotalPages#]"));
    // With false the pages are appended to those already there.
    AddToCompositeReport(composite, second, false);
    ASSERT_EQ(composite.PageCount(), 3);
    // This page was prepared when the composite had two pages, yet it shows the new total, since
    // the marks are resolved against the document as it stands.
    EXPECT_EQ(Find(composite, QStringLiteral("page 2 de 3")).Page, 1);
    EXPECT_EQ(Find(composite, QStringLiteral("page 3 de 3")).Page, 2);
    // With true the composite is emptied first, so numbering starts again at 1.
    AddToCompositeReport(composite, second, true);
    EXPECT_EQ(composite.PageCount(), 1);
    EXPECT_EQ(PageTexts(composite, 0), QStringList{QStringLiteral("page 1 de 1")});
}

TEST_F(ReportLayout, RulesAndVariablesAndUnknownReferences)
{
    R.Variables.SetText(QStringLiteral("Title"), QStringLiteral("Mon projet"));
    TReportBand &title = R.AddBand(TReportBandKind::ReportTitle, QStringLiteral("ReportTitle1"), 10);
    // Variable names are matched without regard to case. The unknown reference prints as nothing,
    // which leaves the two spaces around it in the expected text.
    title.AddMemo(QStringLiteral("mmTitle"), QRectF(0, 0, 170, 5), QStringLiteral("[TITLE] [nope] [DATE]"));
    int started = 0;
    R.OnStartReport = [&started](TReport &) { ++started; };
    // Visible is assigned for each record in both directions, because the view keeps it: once
    // hidden for M0 it would stay hidden for M2.
    Master->Views.front()->BeforePrint = [this](TReportView &v) { v.Visible = R.RecordNo() != 1; };
    const TReportDocument doc = PrepareReport(R);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Find(doc, QStringLiteral("Mon projet  04.03.26")).Page, 0);
    EXPECT_EQ(Find(doc, QStringLiteral("M0")).Page, -1);
    EXPECT_EQ(Find(doc, QStringLiteral("M2")).Page, 0);
    // The known references do not appear in the list, which would otherwise be of no use for
    // finding a misspelt one.
    EXPECT_EQ(R.UnknownReferences(), QStringList{QStringLiteral("[nope]")});
    // Variables are kept between runs.
    EXPECT_EQ(R.Variables.Get(QStringLiteral("title")).Text, QStringLiteral("Mon projet"));
}

// -- safety ---------------------------------------------------------------

const QString kNasty = S("O'Brien [x] {y} <z> \"q\" & Cie\nligne 2");

TEST(ReportSafety, AValueWithSpecialCharactersPrintsAsItIs)
{
    TReport r;
    r.Variables.SetText(QStringLiteral("Name"), kNasty);
    // A trap: if the inserted name were scanned for references again, its "[x]" would turn into
    // this text.
    r.Variables.SetText(QStringLiteral("x"), QStringLiteral("NOT-INSERTED"));
    TReportBand &b = r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 30);
    b.AddMemo(QStringLiteral("plain"), QRectF(0, 0, 180, 10), QStringLiteral("[Name]"));
    b.AddMemo(QStringLiteral("rich"), QRectF(0, 12, 180, 10), QStringLiteral("<b>[Name]</b>")).Html = true;
    const TReportDocument doc = PrepareReport(r);
    const QStringList texts = PageTexts(doc, 0);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], kNasty);
    // The bold tags come from the memo and stay; the value's own special characters are escaped,
    // and its brackets and braces pass through.
    EXPECT_EQ(texts[1], S("<b>O'Brien [x] {y} &lt;z&gt; &quot;q&quot; &amp; Cie<br>ligne 2</b>"));
}

TEST(ReportSafety, MarkupInAValueIsShownAndLoadsNothing)
{
    // The counter is not reset between tests, so the check compares it with its value at the
    // start.
    const int before = ReportResourceRequests();
    TReport r;
    r.Variables.SetText(QStringLiteral("v"), QStringLiteral("<img src=\"file:logo.png\"><b>x</b>"));
    TReportBand &b = r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 30);
    TReportView &m = b.AddMemo(QStringLiteral("rich"), QRectF(0, 0, 180, 10), QStringLiteral("[v]"));
    m.Html = true;
    const TReportDocument doc = PrepareReport(r);
    // Laying out the text is not enough: a picture named in a rich text may be asked for only
    // while painting, so the page is really drawn before the counter is read.
    QImage page(800, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Primitives are placed in millimetres, and the painter has to be scaled to them before the
    // page is drawn.
    ScalePainterToMm(painter);
    PaintReportPage(painter, doc, 0);
    painter.end();
    EXPECT_EQ(ReportResourceRequests(), before);
    EXPECT_EQ(PageTexts(doc, 0).at(0),
              QStringLiteral("&lt;img src=&quot;file:logo.png&quot;&gt;&lt;b&gt;x&lt;/b&gt;"));
}

// -- customer picture -----------------------------------------------------

TEST(ReportCustomerPicture, ReadOnlyForAViewThatShowsItAndEmptyWhenMissing)
{
    int reads = 0;
    // The loader is shared by all reports of the process, so the former one is kept and put back
    // at the end. The replacement refers to the local counter and must not outlive this test.
    const TCustomerPictureLoader previous = CustomerPictureLoader();
    SetCustomerPictureLoader([&reads]() -> QImage {
        ++reads;
        throw EFileError(QStringLiteral("Cannot open file \"customer.bmp\"."));
    });
    TReport without;
    without.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 10)
        .AddMemo(QStringLiteral("m"), QRectF(0, 0, 10, 5), QStringLiteral("x"));
    // No view shows the customer picture, so the loader is not called at all.
    PrepareReport(without);
    EXPECT_EQ(reads, 0);

    TReport with;
    TReportBand &b = with.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 30);
    // No picture is assigned to the view; being a picture view with this name is what makes the
    // engine ask the loader for one.
    b.AddView(TReportViewKind::Picture, QStringLiteral("imCustomer1"), QRectF(0, 0, 30, 20));
    b.AddMemo(QStringLiteral("m"), QRectF(0, 22, 10, 5), QStringLiteral("suite"));
    const TReportDocument doc = PrepareReport(with);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(doc.PageCount(), 1);
    // The loader's error does not reach the caller: the view stays in the page with a null image
    // and the memo after it still prints.
    EXPECT_TRUE(doc.Pages[0].Items.at(0).Image.isNull());
    EXPECT_EQ(PageTexts(doc, 0), QStringList{QStringLiteral("suite")});
    SetCustomerPictureLoader(previous);
}

// -- fonts and PDF ----------------------------------------------------------

TEST(ReportFont, ResolvesToLiberationSans)
{
    const QFont font = ReportQFont(TReportFont{});
    // QFontInfo tells which font the system really uses after matching, while QFont would only
    // repeat the family asked for. The font has to be installed where the tests run.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    // Without hinting, glyph widths do not depend on the resolution, so a text wraps alike on
    // screen, in an image and in the PDF.
    EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
}

TEST(ReportPdf, MissingToolFailsWithAClearMessage)
{
    // The macro expects RunTool to record a failure with this text and keeps it from failing the
    // test itself.
    EXPECT_NONFATAL_FAILURE(RunTool(QStringLiteral("pdftotext-not-there"), {}),
                            "pdftotext-not-there is missing: install poppler-utils");
}

TEST_F(ReportLayout, PdfHasThePagesTextsAndA4Size)
{
    R.Variables.SetText(QStringLiteral("Name"), kNasty);
    R.AddBand(TReportBandKind::ReportTitle, QStringLiteral("ReportTitle1"), 12)
        .AddMemo(QStringLiteral("mmName"), QRectF(0, 0, 170, 10), QStringLiteral("[Name]"));
    // Each model starts a page, and here the title already stands on the first one, so the pages
    // are the title, M0 and M2.
    Master->StartNewPage = true;
    R.ReportName = S("Rapport d'essai");
    const TReportDocument doc = PrepareReport(R);
    ASSERT_EQ(doc.PageCount(), 3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    ExportReportPdf(doc, file);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // A4 is 210 x 297 mm, which is 595.28 x 841.89 points; the pattern accepts 841 as well as a
    // rounded 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595[\\d.]* x 84[12][\\d.]*"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(S("Rapport d'essai"))) << info.toStdString();
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(S("O'Brien [x] {y} <z> \"q\" & Cie"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("ligne 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("page 3 de 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("L200")));
}

TEST(ReportPdf, AFailedExportLeavesNoFileAndSaysSo)
{
    TReport r;
    r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 10)
        .AddMemo(QStringLiteral("m"), QRectF(0, 0, 10, 5), QStringLiteral("x"));
    const TReportDocument doc = PrepareReport(r);
    QTemporaryDir dir;
    // The folders do not exist, so the file cannot be opened for writing.
    const QString file = dir.filePath(QStringLiteral("missing/folder/r.pdf"));
    try {
        ExportReportPdf(doc, file);
        // Reached only if the export does not throw; without it a silent failure would pass.
        ADD_FAILURE() << "no error";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Message().contains(S("Le fichier PDF n'a pas pu être écrit : ")))
            << e.Message().toStdString();
        // The path belongs in the message, so that the user can see which place could not be
        // written.
        EXPECT_TRUE(e.Message().contains(file));
    }
    EXPECT_FALSE(QFile::exists(file));
}

// -- the table source -------------------------------------------------------

TEST(ReportTableSource, WalksTheRowsAndAnswersFieldsByName)
{
    TMemTable table;
    table.AddField(QStringLiteral("Title"), TFieldType::ftString, 50);
    table.Open();
    // The source reads the table itself and no copy: the records appended further down show up at
    // the next First.
    TMemTableSource source(QStringLiteral("dfT"), table);
    source.First();
    // On an empty table First goes straight to the end, so the usual loop runs zero times.
    EXPECT_TRUE(source.Eof());
    table.AppendRecord({QStringLiteral("a")});
    table.AppendRecord({QStringLiteral("b")});
    QStringList seen;
    for (source.First(); !source.Eof(); source.Next())
        seen << source.Value(QStringLiteral("title")).toString();
    EXPECT_EQ(seen, (QStringList{"a", "b"}));
    // An unknown field gives an invalid QVariant, not the "unknown" text of the LCA sources.
    EXPECT_FALSE(source.Value(QStringLiteral("other")).isValid());
}

} // namespace
