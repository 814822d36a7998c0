// The bitmap report: the picture fitted to its view, the row's texts and
// the logo on the page, the report named after its title.

#include "results/BitmapReport.h"
#include "results/ReportEngine.h"

#include "core/ReportServices.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Checks a bitmap report at three points: its view after Fill, the page PrepareReport makes of it,
// and a Fill that cannot find its view. Row and Picture supply known texts and a picture whose
// centre and border differ, so single pixels tell what is shown. The last test leaves the bitmap
// report, paints a chart view through PaintReportPage and counts the pixels that are no longer
// white.
TBitmapReportRow Row(const QImage &picture)
{
    TBitmapReportRow row;
    row.ApplicationNameVersion = QStringLiteral("Logiciel Varnok v.1");
    row.ApplicationOwner = QStringLiteral("Logiciel appartenant à: Halvix");
    row.projectfilename = QStringLiteral("Fichier: maison.pird");
    row.Title = QStringLiteral("Bilan énergétique");
    row.ProjectName = QStringLiteral("Bureau Dupont");
    row.subtitle = QStringLiteral("Variante 2");
    row.imBitmap = picture;
    row.imLogo = TReportServices::GetLogo();
    return row;
}

// The green block starts a quarter in from the left and top and takes half of each dimension: in a
// 400 x 300 picture it covers x 100 to 299 and y 75 to 224. The centre is thus green and pixel (1,
// 1) stays light grey.
QImage Picture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&img);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), Qt::darkGreen);
    return img;
}

} // namespace

TEST(BitmapReport, AWiderPictureIsResampledToItsViewAndANarrowerOneIsKept)
{
    TBitmapReport report;
    const TReportView *view = report.frBitmapReport().FindView(QStringLiteral("DisplayPicture"));
    ASSERT_TRUE(view);
    const int maxWidth = int(view->Rect.width() * kReportUnitsPerMm);
    // Up to maxWidth the size is kept. One pixel more and the height is scaled to the view's width
    // and rounded, then both sides are multiplied by 1.7 and rounded again. If maxWidth were 700,
    // 1000 x 500 would become 700 x 350 and then 1190 x 595.
    const struct {
        QSize In, Out;
    } cases[] = {
        {{1000, 500}, {int(std::lround(maxWidth * 1.7)), int(std::lround(std::round(maxWidth * 0.5) * 1.7))}},
        {{maxWidth + 1, 300},
         {int(std::lround(maxWidth * 1.7)),
          int(std::lround(std::round(maxWidth * 300.0 / (maxWidth + 1)) * 1.7))}},
        {{maxWidth, 300}, {maxWidth, 300}},
        {{300, 200}, {300, 200}},
    };
    // The same report is filled again for each case, so a height left over from the picture before
    // would show here.
    for (const auto &c : cases) {
        ASSERT_TRUE(report.Fill(Row(Picture(c.In.width(), c.In.height()))));
        const QImage &shown = view->Picture;
        EXPECT_EQ(shown.size(), c.Out) << c.In.width();
        EXPECT_NEAR(view->Rect.height(), c.Out.height() / kReportUnitsPerMm, 1e-9);
        // The picture keeps what it shows: the green middle stays green.
        EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::darkGreen));
    }
}

TEST(BitmapReport, OnePageWithTheRowTheLogoAndTheTitleAsName)
{
    TBitmapReport report;
    ASSERT_TRUE(report.Fill(Row(Picture(400, 300))));
    const TReportDocument doc = PrepareReport(report.frBitmapReport());
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.Name, QStringLiteral("Bilan énergétique"));
    EXPECT_EQ(PageTexts(doc, 0),
              (QStringList{QStringLiteral("Bilan énergétique"), QStringLiteral("Bureau Dupont"),
                           QStringLiteral("Variante 2"), QStringLiteral("Logiciel Varnok v.1"),
                           QStringLiteral("Logiciel appartenant à: Halvix"),
                           QStringLiteral("Fichier: maison.pird"), QStringLiteral("1 / 1")}));
    int pictures = 0;
    for (const TReportPrimitive &p : doc.Pages[0].Items)
        if (p.Kind == TReportPrimitive::TKind::Image && !p.Image.isNull()) {
            ++pictures;
            // The window colour is transparent.
            if (p.ViewName == QLatin1String("DisplayPicture")) {
                EXPECT_EQ(qAlpha(p.Image.pixel(1, 1)), 0);
            }
        }
    // The view's picture and the logo; a null logo image would leave the count at 1.
    EXPECT_EQ(pictures, 2);
    EXPECT_TRUE(report.frBitmapReport().UnknownReferences().isEmpty())
        << report.frBitmapReport().UnknownReferences().join(QLatin1Char(',')).toStdString();
}

TEST(BitmapReport, WithoutItsPictureViewNothingIsFilled)
{
    TBitmapReport report;
    // Fill needs the view under this name, so renaming it makes the call fail, and no record may
    // have been added by then.
    report.frBitmapReport().FindView(QStringLiteral("DisplayPicture"))->Name = QStringLiteral("Other");
    EXPECT_FALSE(report.Fill(Row(Picture(10, 10))));
    EXPECT_EQ(report.kbmBitmap().RecordCount(), 0);
}

#include "results/ReportChart.h"

TEST(ReportChart, AGaugeIsPaintedAtTheViewsSize)
{
    TChartSpec spec = ResultChartSpec();
    spec.title = QStringLiteral("Jauge");
    TChartSeries bar;
    bar.points.append(TChartPoint{});
    bar.points.last().y = 60;
    spec.series << bar;
    TReport r;
    TReportView &v =
        r.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 40)
            .AddView(TReportViewKind::Picture, QStringLiteral("piChart1"), QRectF(10, 0, 100, 30));
    v.Chart = MakeGaugeReportChart(spec);
    const TReportDocument doc = PrepareReport(r);
    QImage page(794, 1123, QImage::Format_RGB32); // A4 at 96 per inch
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(kReportUnitsPerMm, kReportUnitsPerMm);
    PaintReportPage(painter, doc, 0);
    painter.end();
    // Something is painted inside the view (10 + 10 mm, 0 + 30 mm) and
    // nothing outside it.
    int inside = 0, outside = 0;
    // At 96 per inch a millimetre is about 3.78 pixels, so the view ends near x = 454 and y = 151.
    // The scanned 600 x 200 pixels leave a strip to the right and below where stray painting is
    // counted.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 600; ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                const bool in = x >= 10 * kReportUnitsPerMm + 10 * kReportUnitsPerMm - 2 &&
                                x <= 120 * kReportUnitsPerMm + 2 && y <= 40 * kReportUnitsPerMm + 2;
                (in ? inside : outside)++;
            }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}
