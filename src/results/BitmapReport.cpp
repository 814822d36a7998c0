/*
 * Lays out an A4 report in the constructor and loads it with one record at a time in Fill. The
 * band's texts come from the single row of an in-memory table, the footer's from report variables
 * of the same names, and the two pictures are set straight on their views. A picture too wide for
 * its view first goes through a windowed-sinc resampler that works on columns only and is run
 * twice, with a transposition between the runs, to cover both directions.
 */
#include "results/BitmapReport.h"

#include "core/ReportServices.h"

#include <cmath>
#include <numbers>

namespace
{

// Fill hands its values to AppendRecord by position in this order, so a field added or moved here
// must be added or moved there too.
const QStringList kTextFields = {QStringLiteral("ApplicationNameVersion"),
                                 QStringLiteral("projectfilename"),
                                 QStringLiteral("ApplicationOwner"),
                                 QStringLiteral("GlobalJustification"),
                                 QStringLiteral("Title"),
                                 QStringLiteral("ProjectName"),
                                 QStringLiteral("subtitle")};

// Sinc weight tapered by a Hamming window, zero from `radius` outwards. For x = 0.5 and radius 3
// the sinc is 0.637 and the window 0.938, giving about 0.597.
double HammingSinc(double x, double radius)
{
    if (std::abs(x) >= radius)
        return 0;
    // The limit at the centre; the formula below would divide zero by zero.
    if (x == 0)
        return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px * (0.54 + 0.46 * std::cos(px / radius));
}

// One pass along x of an ARGB image (premultiplied), to `width` columns.
QImage ResampleRows(const QImage &src, int width)
{
    constexpr double kRadius = 3;
    QImage dst(width, src.height(), QImage::Format_ARGB32_Premultiplied);
    // When shrinking, the kernel is widened by the scale so that every source column contributes;
    // when enlarging it stays three source pixels wide. From 1200 to 400 columns the scale is 3
    // and the support 9.
    const double scale = double(src.width()) / width;
    const double support = kRadius * std::max(1.0, scale);
    const double filterScale = std::max(1.0, scale);
    for (int x = 0; x < width; ++x) {
        // Maps pixel centres rather than left edges: at scale 3, column 0 is centred on 1.0, the
        // middle of source columns 0 to 2.
        const double center = (x + 0.5) * scale - 0.5;
        const int left = int(std::floor(center - support));
        const int right = int(std::ceil(center + support));
        std::vector<std::pair<int, double>> weights;
        double sum = 0;
        for (int i = left; i <= right; ++i) {
            const double w = HammingSinc((i - center) / filterScale, kRadius);
            if (w == 0)
                continue;
            // Columns beyond the border reuse the border pixel. The same index may then occur
            // several times, and each occurrence counts in `sum`.
            weights.emplace_back(std::clamp(i, 0, src.width() - 1), w);
            sum += w;
        }
        for (int y = 0; y < src.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            double a = 0, r = 0, g = 0, b = 0;
            for (const auto &[i, w] : weights) {
                const QRgb c = in[i];
                a += qAlpha(c) * w;
                r += qRed(c) * w;
                g += qGreen(c) * w;
                b += qBlue(c) * w;
            }
            // Dividing by the sum of the weights keeps a flat colour unchanged. The kernel has
            // negative lobes, so results near sharp edges can leave 0..255 and are clamped.
            const auto clampByte = [sum](double v) {
                return int(std::clamp(std::lround(v / sum), 0L, 255L));
            };
            // In premultiplied format no colour may exceed its alpha, which separate rounding and
            // overshoot could cause; hence the cap at `ca`.
            const int ca = clampByte(a);
            reinterpret_cast<QRgb *>(dst.scanLine(y))[x] =
                qRgba(std::min(clampByte(r), ca), std::min(clampByte(g), ca), std::min(clampByte(b), ca), ca);
        }
    }
    return dst;
}

// Swaps x and y, so that ResampleRows can also treat the vertical direction; applying it twice
// restores the orientation.
QImage Transposed(const QImage &img)
{
    return img.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

} // namespace

// Gives a null image for a null source or a size that is not positive. Filtering is done on
// premultiplied colours, so that the colour of transparent pixels does not bleed into their
// neighbours.
QImage ResampleHamming(const QImage &image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage rows = ResampleRows(src, width);
    const QImage cols = ResampleRows(Transposed(rows), height);
    return Transposed(cols).convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                    : QImage::Format_RGB32);
}

// FSource is built on FTable, so FTable must stay declared before it in the class.
TBitmapReport::TBitmapReport(QObject *parent)
    : QObject(parent), FReport(new TReport(this)), FSource(QStringLiteral("dfBitmap"), FTable)
{
    setObjectName(QStringLiteral("dmBitmapReport"));
    FTable.setObjectName(QStringLiteral("kbmBitmap"));
    for (const QString &f : kTextFields)
        FTable.AddField(f, TFieldType::ftString, 255);
    FTable.Open();

    TReport &r = *FReport;
    r.setObjectName(QStringLiteral("frBitmapReport"));
    // The side margins leave 210 - 15 - 15 = 180 mm, the width that the lines, the subtitle and
    // the picture span.
    r.Page.SizeMm = QSizeF(210, 297);
    r.Page.MarginsMm = QMarginsF(15, 12, 15, 12);
    r.SetDataSource(QStringLiteral("dfBitmap"), &FSource);

    TReportBand &data = r.AddData(QStringLiteral("MasterData1"), 40, QStringLiteral("dfBitmap"));
    data.Stretch = true;
    TReportView &logo =
        data.AddView(TReportViewKind::Picture, QStringLiteral("imLogo"), QRectF(0, 0, 30, 15));
    logo.Center = false;
    TReportView &title = data.AddMemo(QStringLiteral("mmTitle"), QRectF(35, 0, 145, 8),
                                      QStringLiteral("[dfBitmap.\"Title\"]"));
    title.Font.SizePt = 14;
    title.Font.Bold = true;
    title.Stretch = true;
    data.AddMemo(QStringLiteral("mmProjectName"), QRectF(35, 9, 145, 6),
                 QStringLiteral("[dfBitmap.\"ProjectName\"]"));
    data.AddMemo(QStringLiteral("mmSubtitle"), QRectF(0, 17, 180, 6),
                 QStringLiteral("[dfBitmap.\"subtitle\"]"))
        .Stretch = true;
    data.AddView(TReportViewKind::Line, QStringLiteral("Line1"), QRectF(0, 24, 180, 0));
    // Fill finds this view by its name and takes its width as the limit for pictures. The height
    // of 10 is only a start value that Fill replaces.
    TReportView &picture =
        data.AddView(TReportViewKind::Picture, QStringLiteral("DisplayPicture"), QRectF(0, 26, 180, 10));
    picture.Center = true;
    picture.TransparentColors = {qRgb(0xF0, 0xF0, 0xF0)};

    TReportBand &footer = r.AddBand(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 14);
    footer.AddView(TReportViewKind::Line, QStringLiteral("Line2"), QRectF(0, 0, 180, 0));
    const TReportFont small{7, false, false, false, Qt::black};
    int row = 0;
    // These names have no dataset prefix, so they refer to the variables set in Fill and must
    // match them. The rows start at 1, 5 and 9 mm and end at 13, within the band's 14.
    for (const char *field : {"ApplicationNameVersion", "ApplicationOwner", "projectfilename"}) {
        TReportView &m =
            footer.AddMemo(QStringLiteral("mmFooter%1").arg(row + 1), QRectF(0, 1 + 4 * row, 140, 4),
                           QStringLiteral("[%1]").arg(QLatin1String(field)));
        m.Font = small;
        ++row;
    }
    TReportView &page = footer.AddMemo(QStringLiteral("mmPage"), QRectF(140, 1, 40, 4),
                                       QStringLiteral("[PAGE#] / [TotalPages#]"));
    page.Font = small;
    page.Alignment = Qt::AlignRight | Qt::AlignTop;
}

TBitmapReport::~TBitmapReport() = default;

// The table is emptied before the view is looked up, so after a false return it holds no row. The
// view's width is left alone, which keeps the limit the same from one call to the next.
bool TBitmapReport::Fill(const TBitmapReportRow &row)
{
    FTable.EmptyTable();
    TReportView *picture = FReport->FindView(QStringLiteral("DisplayPicture"));
    if (!picture)
        return false;
    const int maxWidth = int(picture->Rect.width() * kReportUnitsPerMm);
    FTable.AppendRecord({row.ApplicationNameVersion, row.projectfilename, row.ApplicationOwner,
                         row.GlobalJustification, row.Title, row.ProjectName, row.subtitle});
    // The footer is painted on each page, away from the record: it reads
    // the same texts as variables.
    FReport->Variables.SetText(QStringLiteral("ApplicationNameVersion"), row.ApplicationNameVersion);
    FReport->Variables.SetText(QStringLiteral("ApplicationOwner"), row.ApplicationOwner);
    FReport->Variables.SetText(QStringLiteral("projectfilename"), row.projectfilename);
    FReport->Variables.SetText(QStringLiteral("GlobalJustification"), row.GlobalJustification);

    // Unlike DisplayPicture, the logo view may be absent from the layout; the report is then
    // filled without it.
    if (TReportView *logo = FReport->FindView(QStringLiteral("imLogo")))
        logo->Picture = row.imLogo;
    QImage bitmap = row.imBitmap;
    // With a limit of 680, a picture of 1000 x 500 becomes 1156 x 578: the height is first fitted
    // to the limit (340), then multiplied by 1.7. One of 700 columns also becomes 1156 wide, while
    // one of 680 is left as it is.
    if (bitmap.width() > maxWidth) {
        const int w = int(std::lround(maxWidth * 1.7));
        const int h = int(std::lround(std::round(double(maxWidth) * bitmap.height() / bitmap.width()) * 1.7));
        bitmap = ResampleHamming(bitmap, w, h);
    }
    picture->Picture = bitmap;
    // Taken after any resampling and converted from pixels to the millimetres of the layout.
    picture->Rect.setHeight(bitmap.height() / kReportUnitsPerMm);
    FReport->ReportName = row.Title;
    return true;
}
