/*
 * Turns a report definition into pages of drawing primitives, then paints those pages or reads
 * their texts back. A first pass walks the bands and their sources and renders each band instance
 * into a list of events; a second pass places the events on pages, moving or splitting bands where
 * they do not fit. Plain text is broken into lines once, against a fixed reference device, and
 * painting, PDF export and PrintedLines reuse those lines. Page references stay as placeholders
 * until a page is painted or read, because the total is known only at the end.
 */
#include "results/ReportEngine.h"

#include "results/ReportDataSource.h"
#include "results/ReportTemplate.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace
{

// Texts are measured on this device alone, so their lines are the same
// wherever they are painted.
QPaintDevice *ReferenceDevice()
{
    // Only the resolution of this tiny image matters, nothing is drawn on it: 3780 dots per metre
    // are 96 dpi (3780 * 0.0254 = 96.01).
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &device;
}

int &ResourceRequests()
{
    // Counts for the whole process and is not reset between reports; ReportResourceRequests reads
    // it.
    static int n = 0;
    return n;
}

// Rich memos show their own markup only: nothing is fetched for them.
class TSafeTextDocument : public QTextDocument
{
  public:
    TSafeTextDocument(const QString &html, const QFont &font, double widthUnits,
                      Qt::Alignment alignment = Qt::AlignLeft)
    {
        // The device is set before any text arrives, so the layout measures at the reference
        // resolution, and the font, alignment and width are in place when the markup is parsed.
        documentLayout()->setPaintDevice(ReferenceDevice());
        setDocumentMargin(0);
        setDefaultFont(font);
        setDefaultTextOption(QTextOption(alignment & Qt::AlignHorizontal_Mask));
        setTextWidth(widthUnits);
        setHtml(html);
    }

  protected:
    QVariant loadResource(int, const QUrl &) override
    {
        // An image or style sheet named in the markup ends here: the request is counted and an
        // invalid value returned, so no file or network is touched.
        ++ResourceRequests();
        return {};
    }
};

// How far a text may pass its box before it counts as not fitting (mm).
constexpr double kFitTolerance = 0.05;
// The room a growing memo keeps under its last line (mm).
constexpr double kTextPaddingMm = 0.5;
// In text units of 0.01 mm the tolerance is 5.
constexpr double kFitToleranceUnits = kFitTolerance * kReportFontUnitsPerMm;

// Runs when a page is painted or read, after the lines were broken. The breaks therefore rest on
// the width of the placeholders, while PlaceLines measures the resolved text again to align it.
QString ResolveRefs(QString text, int pageNo, int total)
{
    if (text.contains(kReportPageRef))
        text.replace(kReportPageRef, QString::number(pageNo));
    if (text.contains(kReportTotalPagesRef))
        text.replace(kReportTotalPagesRef, QString::number(total));
    return text;
}

// Where a word wider than its line may break: between two of its letters,
// two from either end at least, and not within "ch", "ck" or "sch". A soft
// hyphen prints as "-" where a line breaks at it, and as nothing elsewhere.
QString WithHyphenationPoints(const QString &paragraph, const QFontMetricsF &fm, double width)
{
    QString out;
    // At most one soft hyphen follows each character, so twice the length is enough.
    out.reserve(paragraph.size() * 2);
    const auto isLetter = [](QChar c) { return c.isLetter(); };
    // Reads up to w[k + 2]. The caller tests k + 3 <= size before calling, and that order keeps
    // the index inside the word.
    const auto oneSound = [](const QString &w, qsizetype k) {
        const QChar a = w[k].toLower(), b = w[k + 1].toLower();
        return (a == QLatin1Char('c') && (b == QLatin1Char('h') || b == QLatin1Char('k'))) ||
               (a == QLatin1Char('s') && b == QLatin1Char('c') && w[k + 2].toLower() == QLatin1Char('h'));
    };
    qsizetype i = 0;
    const qsizetype n = paragraph.size();
    // Each turn takes a word and the spaces after it. A leading space gives an empty word, and the
    // space loop below still moves on, so the loop ends.
    while (i < n) {
        qsizetype end = i;
        while (end < n && !paragraph[end].isSpace())
            ++end;
        const QString word = paragraph.mid(i, end - i);
        if (fm.horizontalAdvance(word) > width) {
            // A point goes after letter k when two letters stand on both sides of it. "Kuchen"
            // gets points after "Ku" and "Kuch"; the one after "Kuc" is refused because it would
            // part "ch".
            for (qsizetype k = 0; k < word.size(); ++k) {
                out += word[k];
                if (k >= 1 && k + 3 <= word.size() && isLetter(word[k - 1]) && isLetter(word[k]) &&
                    isLetter(word[k + 1]) && isLetter(word[k + 2]) && !oneSound(word, k))
                    out += QChar::SoftHyphen;
            }
        } else {
            out += word;
        }
        // Spaces are copied as they are, so soft hyphens are the one thing added to the paragraph.
        while (end < n && paragraph[end].isSpace())
            out += paragraph[end++];
        i = end;
    }
    return out;
}

// The lines of a plain memo at one font, broken within the width (0.01 mm)
// when it wraps, at the spaces and the other breaks a reader expects
// (never within a word, but at the hyphenation points given), and the
// widest line.
struct TBrokenText {
    std::vector<TReportTextLine> Lines;
    double Height = 0; // mm
    double Widest = 0; // 0.01 mm
};

TBrokenText LayOutLines(const QStringList &paragraphs, const TReportFont &font, double width, bool wrap,
                        bool hyphenate)
{
    const QFont qfont = ReportQFont(font);
    const QFontMetricsF fm(qfont, ReferenceDevice());
    TBrokenText out;
    // Runs in 0.01 mm across the paragraphs, so baselines count from the top of the memo and not
    // of their paragraph.
    double y = 0;
    for (const QString &given : paragraphs) {
        const QString paragraph = hyphenate ? WithHyphenationPoints(given, fm, width) : given;
        QTextLayout layout(paragraph, qfont, ReferenceDevice());
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Without wrapping the line is given a width no text reaches, so the paragraph stays
            // on one line.
            line.setLineWidth(wrap ? width : 1e9);
            // A break at a soft hyphen does not count as cut below, since the hyphen is neither
            // letter nor number.
            const qsizetype start = line.textStart(), end = start + line.textLength();
            QString text = paragraph.mid(start, line.textLength());
            // The text goes on on the next line within a word: a reader
            // reads two words.
            const bool cut = end < paragraph.size() && end > start && paragraph[end - 1].isLetterOrNumber() &&
                             paragraph[end].isLetterOrNumber();
            // The hyphen at the line's end must become "-" before the remaining ones are removed,
            // or it would vanish with them.
            if (text.endsWith(QChar::SoftHyphen))
                text.back() = QLatin1Char('-');
            text.remove(QChar::SoftHyphen);
            out.Widest = std::max(out.Widest, line.naturalTextWidth());
            out.Lines.push_back({(y + line.ascent()) / kReportFontUnitsPerMm, text, cut});
            y += fm.lineSpacing();
        }
        layout.endLayout();
        // Where the layout makes no line for an empty paragraph, an empty one is added so that a
        // blank row keeps its height.
        if (paragraph.isEmpty() && layout.lineCount() == 0) {
            out.Lines.push_back({(y + fm.ascent()) / kReportFontUnitsPerMm, QString(), false});
            y += fm.lineSpacing();
        }
    }
    // Trailing spaces of a broken line do not count for alignment.
    for (TReportTextLine &l : out.Lines)
        while (l.Text.endsWith(QLatin1Char(' ')))
            l.Text.chop(1);
    // The half millimetre is room under the last line. RenderMemo uses this height only for a memo
    // that grows.
    out.Height = y / kReportFontUnitsPerMm + 0.5;
    return out;
}

// How far a word too wide for its line shrinks its memo's text before it
// is hyphenated: to this share of the designed size, and never under this
// size, unless it was smaller.
constexpr double kShrinkShare = 0.7;
constexpr double kShrinkFloorPt = 5;
// What no text shrinks under.
constexpr double kLeastFontPt = 2;

// The lines of a plain memo, broken within the width (mm) when it wraps.
// A word wider than the width shrinks the text, then is hyphenated; what
// still does not fit (a long number) shrinks on until it fits. `font`
// takes the size printed.
std::vector<TReportTextLine> BreakLines(const QString &text, TReportFont &font, double widthMm, bool wrap,
                                        double &heightMm)
{
    const double width = widthMm * kReportFontUnitsPerMm;
    QString plain = text;
    // Windows line ends become plain ones first; otherwise a carriage return would stay at the end
    // of each paragraph.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    bool hyphenate = false;
    TBrokenText broken = LayOutLines(paragraphs, font, width, wrap, hyphenate);
    // Holds the layout by reference, so it judges the newest one after each shrink.
    const auto fits = [&broken, width] { return broken.Widest <= width + kFitToleranceUnits; };
    const auto shrinkTo = [&](double least) {
        // Scales the size by the overshoot, rounded down to a twentieth of a point: 9 pt with a
        // widest line of 2600 in a width of 2000 gives 6.9 pt. A new size may break the lines
        // elsewhere, hence the repeated tries; they stop when the text fits, the lower limit is
        // reached or eight are spent. Widest is above zero here because it exceeds a positive
        // width.
        for (int guard = 0; guard < 8 && !fits(); ++guard) {
            const double size = std::max(least, std::floor(font.SizePt * width / broken.Widest * 20) / 20);
            if (size >= font.SizePt)
                break;
            font.SizePt = size;
            broken = LayOutLines(paragraphs, font, width, wrap, hyphenate);
        }
    };
    // A memo that does not wrap keeps its size; RenderMemo marks it as clipped instead when a line
    // is too wide.
    if (wrap && width > 0 && !fits()) {
        // The first limit is 70 percent of the size but at least 5 pt: 9 pt may go down to 6.3, 6
        // pt to 5, and 4 pt stays at 4.
        shrinkTo(std::min(font.SizePt, std::max(kShrinkFloorPt, font.SizePt * kShrinkShare)));
        if (!fits()) {
            // Hyphenation starts from the size already shrunk. What is still too wide after it has
            // no usable break point, so it shrinks further, down to 2 pt.
            hyphenate = true;
            broken = LayOutLines(paragraphs, font, width, wrap, hyphenate);
            shrinkTo(kLeastFontPt);
        }
    }
    heightMm = broken.Height;
    return std::move(broken.Lines);
}

// Lays the markup out with the font and width PaintHtml uses later, so the height measured is that
// of the painted text, with page references still as placeholders.
double HtmlHeightMm(const QString &html, const TReportFont &font, double widthMm)
{
    TSafeTextDocument doc(html, ReportQFont(font), widthMm * kReportFontUnitsPerMm);
    return doc.size().height() / kReportFontUnitsPerMm + 0.5;
}

QImage WithTransparent(const QImage &source, const QList<QRgb> &colors)
{
    if (colors.isEmpty() || source.isNull())
        return source;
    // In this format each pixel is one QRgb with an alpha channel, which the direct access below
    // relies on.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // Colours are compared without their alpha. A match becomes 0, fully transparent, and the
        // search for that pixel stops.
        for (int x = 0; x < img.width(); ++x)
            for (QRgb c : colors)
                if ((line[x] & 0xFFFFFF) == (c & 0xFFFFFF)) {
                    line[x] = 0;
                    break;
                }
    }
    return img;
}

// The vertical measures of the report font at one size, in mm.
struct TTextMetrics {
    QFont Font;
    double Ascent = 0;
    double Descent = 0;
    double Width(const QString &text) const
    {
        return QFontMetricsF(Font, ReferenceDevice()).horizontalAdvance(text) / kReportFontUnitsPerMm;
    }
};

const TTextMetrics &Metrics(const TReportFont &font)
{
    // A report uses a handful of sizes: measured once each.
    static QHash<qint64, TTextMetrics> cache;
    // The size in hundredths of a point stands above three style bits: 9 pt bold gives 900 * 8 + 4
    // = 7204. The colour is left out because it does not change any measure.
    const qint64 key = (qint64(std::llround(font.SizePt * 100)) << 3) | (font.Bold ? 4 : 0) |
                       (font.Italic ? 2 : 0) | (font.Underline ? 1 : 0);
    auto it = cache.find(key);
    if (it == cache.end()) {
        TTextMetrics m;
        m.Font = ReportQFont(font);
        const QFontMetricsF fm(m.Font, ReferenceDevice());
        m.Ascent = fm.ascent() / kReportFontUnitsPerMm;
        m.Descent = fm.descent() / kReportFontUnitsPerMm;
        it = cache.insert(key, m);
    }
    // The reference points into the cache and may be lost when another font is inserted, so
    // callers finish with one before asking for the next.
    return *it;
}

// A view of a band as laid out: its designed box, how much it grew and how
// far it moved down.
struct TBandItem {
    QRectF Design;
    double Growth = 0;
    double Shift = 0;
    bool Frame = false;
};

bool Across(const QRectF &a, const QRectF &b)
{
    // Side by side columns that only touch do not count; a vertical line
    // counts as thin as a hairline.
    const double aRight = std::max(a.right(), a.left() + 2 * kFitTolerance);
    // With the minimum width of 0.1 mm a vertical line still finds the views above it. Columns
    // from 0 to 40 and from 40 to 80 are not across each other, since 40 < 40 - 0.05 fails.
    const double bRight = std::max(b.right(), b.left() + 2 * kFitTolerance);
    return a.left() < bRight - kFitTolerance && b.left() < aRight - kFitTolerance;
}

// Lays a band out as a printed document does: a view that grew moves down,
// by as much, every view that stands under it and across it, and views that
// start at one height keep starting at one height (a table row, a caption
// and its value). A frame grows with the views it holds. The result is the
// band's height: its own, or more when its views need it.
double LayOutBand(double height, std::vector<TBandItem> &items, std::vector<TReportPrimitive> &prims)
{
    // Expects prims to match items index by index, with the heights of grown memos already set in
    // their rectangles.
    const std::size_t n = items.size();
    bool grew = false;
    for (const TBandItem &it : items)
        grew = grew || it.Growth > 0;
    double designBottom = 0;
    for (const TBandItem &it : items)
        designBottom = std::max(designBottom, it.Design.bottom());
    // Without growth nothing moves; the band is merely made tall enough for its lowest view.
    if (!grew)
        return std::max(height, designBottom);

    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    // Going from top to bottom means that the shift of the views above is final when a group needs
    // it. The stable sort keeps views of equal height in the order they were added.
    std::stable_sort(order.begin(), order.end(), [&items](std::size_t a, std::size_t b) {
        return items[a].Design.top() < items[b].Design.top();
    });
    for (std::size_t g = 0; g < n;) {
        // The views that start at this height move together.
        std::size_t end = g;
        const double top = items[order[g]].Design.top();
        while (end < n && items[order[end]].Design.top() <= top + 1e-6)
            ++end;
        double shift = 0;
        // Shifts add up down the band: a view that grows by 4 pushes the next one down by 4, and
        // if that one grows by 3, a view under both moves by 7. Frames are left out here because
        // their growth is worked out only afterwards. The largest shift found in a group applies
        // to the whole group.
        for (std::size_t k = g; k < end; ++k) {
            const TBandItem &b = items[order[k]];
            for (std::size_t j = 0; j < g; ++j) {
                const TBandItem &a = items[order[j]];
                if (!a.Frame && a.Design.bottom() <= b.Design.top() + 1e-6 && Across(a.Design, b.Design))
                    shift = std::max(shift, a.Shift + a.Growth);
            }
        }
        for (std::size_t k = g; k < end; ++k)
            items[order[k]].Shift = shift;
        g = end;
    }
    // Frames reach as far down as what they hold.
    for (std::size_t f = 0; f < n; ++f) {
        TBandItem &frame = items[f];
        if (!frame.Frame)
            continue;
        // Whether a frame holds a view is judged on the designed boxes, with a little tolerance
        // for views that touch its edge.
        const QRectF box =
            frame.Design.adjusted(-kFitTolerance, -kFitTolerance, kFitTolerance, kFitTolerance);
        // Starting from the frame's own shift keeps its growth from becoming negative: a frame
        // never ends up smaller than designed.
        double reach = frame.Shift;
        for (std::size_t i = 0; i < n; ++i)
            if (i != f && !items[i].Frame && box.contains(items[i].Design))
                reach = std::max(reach, items[i].Shift + items[i].Growth);
        frame.Growth = reach - frame.Shift;
    }
    double bottom = 0;
    for (std::size_t i = 0; i < n; ++i) {
        TReportPrimitive &p = prims[i];
        // Moves the box and keeps its height, since RenderMemo has already stretched the memos;
        // frames alone get their height here.
        p.Rect.moveTop(items[i].Design.top() + items[i].Shift);
        if (items[i].Frame)
            p.Rect.setHeight(items[i].Design.height() + items[i].Growth);
        bottom = std::max(bottom, p.Rect.bottom());
    }
    // The room designed under the lowest view is kept: a band of 20 whose views ended at 18 and
    // now reach 25 becomes 27 high.
    return std::max(height, bottom + std::max(0.0, height - designBottom));
}

// One printed band: its height and its primitives, relative to its top
// left corner.
struct TBandInstance {
    double Height = 0;
    std::vector<TReportPrimitive> Items;
};

// Cuts a band at `room` (mm from its top): what ends above stays in `band`,
// the rest goes to `rest`, moved up. A text crossing the cut keeps the
// lines that end above it and gives the others to `rest`; anything else
// crossing it goes whole to `rest`, and what stood under it moves down as
// far. False when nothing would stay above the cut.
bool SplitBand(TBandInstance &band, double room, TBandInstance &rest)
{
    // The loop moves primitives out of the band, so a copy is kept to restore it when the split is
    // given up.
    const TBandInstance whole = band;
    rest = TBandInstance();
    std::vector<TReportPrimitive> keep;
    std::vector<std::pair<TReportPrimitive, bool>> moved; // with: crossed the cut
    double drop = 0;
    bool any = false;
    for (TReportPrimitive &p : band.Items) {
        if (p.Rect.bottom() <= room + 1e-6) {
            keep.push_back(std::move(p));
            any = true;
            continue;
        }
        if (p.Rect.top() >= room - 1e-6) {
            // Already moved up by the cut; the extra drop is added at the end, when it is known
            // for the whole band.
            p.Rect.translate(0, -room);
            moved.push_back({std::move(p), false});
            continue;
        }
        if (p.Kind == TReportPrimitive::TKind::Text && !p.Lines.empty()) {
            const TTextMetrics &m = Metrics(p.Font);
            const double limit = room - p.Rect.top();
            std::size_t fit = 0;
            // A line stays above the cut only with its descenders; the tolerance matches the one
            // RenderMemo uses to judge what fits its box.
            while (fit < p.Lines.size() && p.Lines[fit].Baseline + m.Descent <= limit + kFitTolerance)
                ++fit;
            if (fit > 0) {
                TReportPrimitive above = p;
                above.Lines.resize(fit);
                above.Rect.setHeight(limit);
                keep.push_back(std::move(above));
                any = true;
            }
            // When the box crosses the cut but its lines all end above it, nothing of the text
            // goes to the next part.
            if (fit < p.Lines.size()) {
                // The top of the first line left, from the top of the text. With the cut at 100, a
                // text at 90 and this line at 8, the line would stand at 98 but starts the next
                // part at 100, so what follows drops by 2.
                const double up = p.Lines[fit].Baseline - m.Ascent;
                // The first line left starts the next part: what stood
                // under the text moves down as far as that line did.
                drop = std::max(drop, room - (p.Rect.top() + up));
                p.Lines.erase(p.Lines.begin(), p.Lines.begin() + std::ptrdiff_t(fit));
                // Baselines count from the top of the text, so the lines left are renumbered to
                // start the new box.
                for (TReportTextLine &l : p.Lines)
                    l.Baseline -= up;
                p.Rect = QRectF(p.Rect.left(), 0, p.Rect.width(), p.Rect.height() - up);
                moved.push_back({std::move(p), true});
            }
            continue;
        }
        // A picture, frame, line or rich memo cannot be divided. The part of it that lay above the
        // cut is added to the rest: one that began 30 mm before the cut pushes what follows down
        // by 30.
        drop = std::max(drop, room - p.Rect.top());
        p.Rect.moveTop(0);
        moved.push_back({std::move(p), true});
    }
    // Nothing fits above the cut, or nothing would be left for the next
    // page than there was: the band stays whole.
    if (!any || whole.Height - room + drop >= whole.Height - 1e-6) {
        // Each successful split leaves a rest shorter than the band, which is what brings the loop
        // in Place to an end.
        band = whole;
        rest = TBandInstance();
        return false;
    }
    // What crossed the cut already stands at the top of the rest; what lay wholly below it still
    // has to make room.
    for (auto &[p, crossed] : moved) {
        if (!crossed)
            p.Rect.translate(0, drop);
        rest.Items.push_back(std::move(p));
    }
    // A band of 300 cut at 200 with a drop of 50 leaves a rest of 150.
    rest.Height = band.Height - room + drop;
    band.Items = std::move(keep);
    band.Height = room;
    return true;
}

// One step for the second pass. Band is filled for Band and PushHeader and stays empty for the
// other kinds. Having the steps in a list lets BeginKeep look ahead and add up its group before
// any of it is placed.
struct TEvent {
    enum class TKind { Band, BeginKeep, EndKeep, PushHeader, PopHeader, NewPage };
    TKind Kind;
    TBandInstance Band;
};

// Carries out one run: the constructor prepares the template context, Run fills Events from the
// sources and then paginates them. The context's callbacks capture this, so a runner must not be
// copied or moved, and since Events is not emptied, each run takes a new one.
class TRunner
{
  public:
    TRunner(TReport &report, TReportDocument &document) : R(report), Doc(document)
    {
        // Locale and time are read once, so the whole report prints one time and one set of
        // separators however long the run takes.
        Ctx.Locale = report.Locale.Dates();
        Ctx.Separators = report.Locale.Separators();
        Ctx.Now = report.DateClock ? report.DateClock->Now() : Clock().Now();
        // Get alone would turn a missing variable into an empty text, so Contains is asked first
        // and no value tells the template that the name is unknown.
        Ctx.Variable = [this](const QString &name) -> std::optional<TReportValue> {
            if (!R.Variables.Contains(name))
                return std::nullopt;
            return R.Variables.Get(name);
        };
        Ctx.Field = [this](const QString &source, const QString &field) -> std::optional<QVariant> {
            IReportDataSource *ds = R.DataSource(source);
            if (!ds)
                return std::nullopt;
            // An unbound source and an invalid value give the same answer: no value. The check
            // boxes rely on this as well as the templates.
            const QVariant v = ds->Value(field);
            if (!v.isValid())
                return std::nullopt;
            return v;
        };
        Ctx.Unknown = [this](const QString &ref) { R.RecordUnknown(ref); };
    }

    void Run()
    {
        // Emptied at the start and not at the end, so the caller can read the list after the run.
        R.ClearUnknown();
        // Comes before OnStartReport, so that callback can still replace the picture of a customer
        // view.
        FillCustomerPictures();
        if (R.OnStartReport)
            R.OnStartReport(R);
        // Page header and footer are only noted here, since they are rendered again for each page;
        // of several bands of one kind the last is used.
        for (const auto &b : R.Bands()) {
            switch (b->Kind) {
            case TReportBandKind::PageHeader:
                PageHeader = b.get();
                break;
            case TReportBandKind::PageFooter:
                PageFooter = b.get();
                break;
            default:
                break;
            }
        }
        // Separate loops for title, data and summary make the print order independent of the order
        // in which the kinds were added.
        for (const auto &b : R.Bands())
            if (b->Kind == TReportBandKind::ReportTitle)
                EmitBand(*b);
        for (const auto &b : R.Bands())
            if (b->Kind == TReportBandKind::Data)
                WalkData(*b);
        for (const auto &b : R.Bands())
            if (b->Kind == TReportBandKind::Summary)
                EmitBand(*b);
        Paginate();
    }

  private:
    void FillCustomerPictures()
    {
        std::vector<TReportView *> customer;
        for (const auto &b : R.Bands())
            CollectCustomer(*b, customer);
        // The loader is called once per run at most, and not at all when no view wants the logo.
        if (customer.empty())
            return;
        QImage picture;
        try {
            if (CustomerPictureLoader())
                picture = CustomerPictureLoader()();
        } catch (const EAppError &) {
            // No customer logo: the view stays empty and the report goes on.
            picture = QImage();
        }
        // After a failure this also clears the picture left by an earlier run.
        for (TReportView *v : customer)
            v->Picture = picture;
    }

    static void CollectCustomer(TReportBand &band, std::vector<TReportView *> &out)
    {
        for (const auto &v : band.Views)
            if (v->Kind == TReportViewKind::Picture && v->Name.startsWith(QLatin1String("imCustomer")))
                out.push_back(v.get());
        for (const auto &o : band.Owned)
            CollectCustomer(*o, out);
    }

    // Moves the source to its first record in order to look, so a caller in the middle of a walk
    // over the same source would lose its place.
    bool HasRecords(IReportDataSource *ds) const
    {
        if (!ds)
            return false;
        ds->First();
        return !ds->Eof();
    }

    void WalkData(TReportBand &band)
    {
        // A band without a source name prints once, as if it had a single record. A name that is
        // bound to nothing is recorded as unknown and prints nothing, header and footer included.
        IReportDataSource *ds = nullptr;
        if (!band.Source.isEmpty()) {
            ds = R.DataSource(band.Source);
            if (!ds) {
                R.RecordUnknown(band.Source);
                return;
            }
        }
        if (ds)
            ds->First();
        const bool any = ds ? !ds->Eof() : true;
        if (!any)
            return;
        if (band.HeaderBand) {
            // A header that opens a page: only when there are records.
            if (band.HeaderBand->StartNewPage)
                Events.push_back({TEvent::TKind::NewPage, {}});
            // The source stands on its first record at this point, so the header can show fields
            // of it.
            EmitBand(*band.HeaderBand,
                     band.HeaderBand->ReprintOnNewPage ? TEvent::TKind::PushHeader : TEvent::TKind::Band);
        }
        int recNo = 0;
        for (;;) {
            if (ds && ds->Eof())
                break;
            // Counts from 1 in each walk. Records that are skipped for want of details count too:
            // with the second of three masters skipped, rules see 1 and 3 for those printed. A
            // nested walk overwrites the number, and the next record here sets it again.
            R.SetRecordNo(++recNo);
            bool print = true;
            // One detail with records is enough to print the master, and so is a detail without a
            // source. The question is put anew for each master record, since the details depend on
            // it.
            if (!band.Details.empty() && !band.PrintIfDetailEmpty) {
                print = false;
                for (TReportBand *d : band.Details)
                    if (d->Source.isEmpty() || HasRecords(R.DataSource(d->Source)))
                        print = true;
            }
            if (print) {
                if (band.StartNewPage)
                    Events.push_back({TEvent::TKind::NewPage, {}});
                if (band.KeepTogether)
                    Events.push_back({TEvent::TKind::BeginKeep, {}});
                // A band that is hidden, or hides itself in its rule, takes its child bands and
                // details with it for this record.
                if (EmitBand(band)) {
                    // The guard ends a chain of children that leads back to itself.
                    int guard = 0;
                    for (TReportBand *c = band.Child; c && guard < 64; c = c->Child, ++guard)
                        EmitBand(*c);
                    for (TReportBand *d : band.Details)
                        WalkData(*d);
                }
                if (band.KeepTogether)
                    Events.push_back({TEvent::TKind::EndKeep, {}});
            }
            // Without a source there is nothing to advance, so the single turn is over.
            if (!ds)
                break;
            ds->Next();
        }
        if (band.HeaderBand && band.HeaderBand->ReprintOnNewPage)
            Events.push_back({TEvent::TKind::PopHeader, {}});
        if (band.FooterBand)
            EmitBand(*band.FooterBand);
    }

    // Renders at once, while the cursors still stand on the record; the second pass moves finished
    // primitives and reads no data for this band any more.
    bool EmitBand(TReportBand &band, TEvent::TKind kind = TEvent::TKind::Band)
    {
        std::optional<TBandInstance> inst = Render(band);
        if (!inst)
            return false;
        Events.push_back({kind, std::move(*inst)});
        return true;
    }

    std::optional<TBandInstance> Render(TReportBand &band)
    {
        // Tested before and after the rule: a hidden band does not run its rule, and the rule may
        // itself hide the band. A band hidden by its own rule therefore stays hidden until other
        // code shows it again.
        if (!band.Visible)
            return std::nullopt;
        if (band.BeforePrint)
            band.BeforePrint(band);
        if (!band.Visible)
            return std::nullopt;
        TBandInstance inst;
        inst.Height = band.Height;
        std::vector<TBandItem> placed;
        for (const auto &vp : band.Views) {
            // Unlike a band, a hidden view still runs its rule, so the rule can switch it on and
            // off from record to record. Its properties are copied after the rule has run, and
            // what the rule changed stays on the view for the next record.
            TReportView &v = *vp;
            if (v.BeforePrint)
                v.BeforePrint(v);
            if (!v.Visible)
                continue;
            TReportPrimitive p;
            p.ViewName = v.Name;
            p.Rect = v.Rect;
            p.Fill = v.Fill;
            p.Color = v.LineColor;
            p.LineWidthMm = v.LineWidthMm;
            p.Font = v.Font;
            p.Alignment = v.Alignment;
            TBandItem item;
            item.Design = v.Rect;
            switch (v.Kind) {
            case TReportViewKind::Memo:
                RenderMemo(v, p, band.Stretch || v.Stretch);
                // RenderMemo enlarges the primitive's box and leaves the view's alone, so the
                // difference is what LayOutBand has to push down.
                item.Growth = p.Rect.height() - v.Rect.height();
                break;
            case TReportViewKind::Picture:
                p.KeepAspect = v.KeepAspect;
                p.Center = v.Center;
                // A chart takes precedence over the callback, and the callback over the fixed
                // picture.
                if (v.Chart) {
                    p.Kind = TReportPrimitive::TKind::Chart;
                    p.Chart = v.Chart;
                } else {
                    p.Kind = TReportPrimitive::TKind::Image;
                    const QImage img = v.PictureCallback ? v.PictureCallback(v) : v.Picture;
                    p.Image = WithTransparent(img, v.TransparentColors);
                }
                break;
            case TReportViewKind::CheckBox: {
                p.Kind = TReportPrimitive::TKind::CheckBox;
                std::optional<QVariant> value = Ctx.Field(v.DataSource, v.DataField);
                if (!value)
                    R.RecordUnknown(v.DataSource + QStringLiteral(".\"") + v.DataField + QLatin1Char('"'));
                else if (value->typeId() == QMetaType::QString) {
                    // Texts are compared here because QVariant would read a text such as "no" as
                    // true; only "1" and "true", in any letter case, tick the box.
                    const QString s = value->toString().trimmed().toLower();
                    p.Checked = s == QLatin1String("1") || s == QLatin1String("true");
                } else
                    p.Checked = value->toBool();
                break;
            }
            case TReportViewKind::Line:
                p.Kind = TReportPrimitive::TKind::Line;
                break;
            case TReportViewKind::Frame:
                p.Kind = TReportPrimitive::TKind::Rect;
                item.Frame = true;
                break;
            }
            // Both lists grow together, and a hidden view enters neither, so LayOutBand can pair
            // them by index.
            inst.Items.push_back(std::move(p));
            placed.push_back(item);
            // The primitive is already stored, so the rule can restore what BeforePrint changed
            // without touching this print.
            if (v.AfterPrint)
                v.AfterPrint(v);
        }
        inst.Height = LayOutBand(band.Height, placed, inst.Items);
        if (band.AfterPrint)
            band.AfterPrint(band);
        return inst;
    }

    // Fills the memo's text; a growing memo takes the height of its text,
    // any other keeps its box and the lines that fit in it.
    void RenderMemo(const TReportView &v, TReportPrimitive &p, bool grows)
    {
        // Page references come out of the template as placeholders, and EmptyText steps in only
        // when the filled result is empty.
        TReportTemplateOptions opt;
        opt.Braces = v.Braces;
        opt.Html = v.Html;
        opt.DisplayFormat = v.DisplayFormat;
        opt.HideZeros = v.HideZeros;
        QString text = FillReportTemplate(v.Text, opt, Ctx);
        if (text.isEmpty())
            text = v.EmptyText;
        const double box = p.Rect.height();
        if (v.Html) {
            p.Kind = TReportPrimitive::TKind::Html;
            p.Html = text;
            const double height = HtmlHeightMm(text, v.Font, v.Rect.width());
            // The measured height includes 0.5 mm of padding, which the box need not have. In a
            // box of 5 a content of 4.9 measures 5.4 and stays under 5.55, so it fits; one of 5.2
            // measures 5.7 and makes the memo grow.
            if (height > box + kFitTolerance + kTextPaddingMm) {
                if (grows)
                    p.Rect.setHeight(height);
                else
                    p.Clipped = true;
            }
            return;
        }
        p.Kind = TReportPrimitive::TKind::Text;
        double height = 0;
        // May shrink the font of the primitive, while the view keeps its designed size. The
        // metrics have to be taken after this call to match the size printed.
        p.Lines = BreakLines(text, p.Font, v.Rect.width(), v.WordWrap, height);
        const TTextMetrics &m = Metrics(p.Font);
        const auto bottom = [&m](const TReportTextLine &l) { return l.Baseline + m.Descent; };
        // The lowest descender decides, not the padded height, so a text that just fills its box
        // does not make it grow.
        if (!p.Lines.empty() && bottom(p.Lines.back()) > box + kFitTolerance) {
            if (grows) {
                p.Rect.setHeight(height);
            } else {
                // The lines that fit; the first one stays, cut to the box.
                std::size_t keep = 1;
                while (keep < p.Lines.size() && bottom(p.Lines[keep]) <= box + kFitTolerance)
                    ++keep;
                p.Lines.resize(keep);
                p.Clipped = true;
            }
        }
        // A single line that is too wide is marked here; PaintText sets its clip only for
        // primitives marked in this way.
        if (!v.WordWrap && !p.Clipped)
            for (const TReportTextLine &l : p.Lines)
                if (m.Width(l.Text) > p.Rect.width() + kFitTolerance) {
                    p.Clipped = true;
                    break;
                }
    }

    // -- pages
    void StartPage()
    {
        // The header is rendered anew for each page, but in the second pass: fields and variables
        // read what the finished walk over the data left behind.
        TReportPage page;
        page.SizeMm = R.Page.SizeMm;
        Doc.Pages.push_back(std::move(page));
        Y = R.Page.MarginsMm.top();
        if (PageHeader)
            if (auto inst = Render(*PageHeader))
                Put(*inst);
        for (const TBandInstance &h : Reprinted)
            Put(h);
        // Marks where content begins. While Y still equals it the page counts as empty, and no
        // break is made on an empty page.
        ContentTop = Y;
    }

    double Limit() const
    {
        // With no limit each band fits, so an endless page does not break.
        if (R.Page.EndlessHeight)
            return std::numeric_limits<double>::infinity();
        // On a 297 mm page with a bottom margin of 10 and a footer of 8, bands may reach down to
        // 279.
        return R.Page.SizeMm.height() - R.Page.MarginsMm.bottom() - FooterHeight;
    }

    void FinishPage()
    {
        TReportPage &page = Doc.Pages.back();
        // The height has to be settled before the footer is placed, because the footer is measured
        // up from the bottom edge.
        if (R.Page.EndlessHeight)
            page.SizeMm.setHeight(Y + FooterHeight + R.Page.MarginsMm.bottom());
        if (PageFooter)
            if (auto inst = Render(*PageFooter)) {
                Y = page.SizeMm.height() - R.Page.MarginsMm.bottom() - inst->Height;
                Put(*inst);
            }
    }

    void Put(const TBandInstance &inst)
    {
        TReportPage &page = Doc.Pages.back();
        const QPointF offset(R.Page.MarginsMm.left(), Y);
        // The primitives are copied, not moved, because a reprinted header is put on several
        // pages.
        for (const TReportPrimitive &p : inst.Items) {
            page.Items.push_back(p);
            page.Items.back().Rect.translate(offset);
        }
        Y += inst.Height;
    }

    void Place(const TBandInstance &inst)
    {
        // Tries a fresh page before cutting: a band is split only when it does not fit on a page
        // of its own. On a page still empty another break would gain nothing.
        if (Y + inst.Height > Limit() + 1e-6 && Y > ContentTop + 1e-6) {
            FinishPage();
            StartPage();
        }
        if (Y + inst.Height <= Limit() + 1e-6) {
            Put(inst);
            return;
        }
        // A band taller than a page goes on over the next pages.
        TBandInstance rest = inst;
        while (Y + rest.Height > Limit() + 1e-6) {
            TBandInstance next;
            // When nothing can stay above the cut, the band comes back whole and is put below even
            // though it passes the limit, so no content is lost.
            if (!SplitBand(rest, Limit() - Y, next))
                break;
            Put(rest);
            FinishPage();
            StartPage();
            rest = std::move(next);
        }
        Put(rest);
    }

    void Paginate()
    {
        // Reserved before the footer is rendered, hence from its designed height and its
        // visibility at this moment.
        FooterHeight = PageFooter && PageFooter->Visible ? PageFooter->Height : 0;
        // Opened without looking at the events, so a report without data still has one page.
        StartPage();
        for (size_t i = 0; i < Events.size(); ++i) {
            TEvent &e = Events[i];
            switch (e.Kind) {
            case TEvent::TKind::Band:
                Place(e.Band);
                break;
            case TEvent::TKind::PushHeader:
                // Placed first and remembered second: were it already in the list, a page break
                // made by Place would print it twice on the new page.
                Place(e.Band);
                Reprinted.push_back(e.Band);
                break;
            case TEvent::TKind::PopHeader:
                if (!Reprinted.empty())
                    Reprinted.pop_back();
                break;
            case TEvent::TKind::NewPage:
                // Ignored on a page that is still empty, so a break before the first band leaves
                // no blank page.
                if (Y > ContentTop + 1e-6 && !R.Page.EndlessHeight) {
                    FinishPage();
                    StartPage();
                }
                break;
            case TEvent::TKind::BeginKeep: {
                // The height of the whole group: it goes to a new page when
                // it does not fit here but fits on a fresh page.
                double height = 0;
                int depth = 0;
                // Starts at this event itself, which brings the depth to 1; a group nested inside
                // raises it to 2, and its end does not stop the count.
                for (size_t j = i; j < Events.size(); ++j) {
                    const TEvent &g = Events[j];
                    if (g.Kind == TEvent::TKind::BeginKeep)
                        ++depth;
                    else if (g.Kind == TEvent::TKind::EndKeep && --depth == 0)
                        break;
                    else if (g.Kind == TEvent::TKind::Band || g.Kind == TEvent::TKind::PushHeader)
                        height += g.Band.Height;
                }
                // With 50 mm left and 259 on a fresh page, a group of 80 moves on, while one of
                // 300 starts here and breaks where it must.
                if (Y + height > Limit() + 1e-6 && Y > ContentTop + 1e-6 &&
                    height <= Limit() - ContentTop + 1e-6) {
                    FinishPage();
                    StartPage();
                }
                break;
            }
            // Serves only as the end mark for the look-ahead above.
            case TEvent::TKind::EndKeep:
                break;
            }
        }
        // The last page has not been closed by any break, so its footer is placed here.
        FinishPage();
    }

    TReport &R;
    TReportDocument &Doc;
    TReportTemplateContext Ctx;
    // Filled by the walk over the data, then read once by Paginate.
    std::vector<TEvent> Events;
    TReportBand *PageHeader = nullptr;
    TReportBand *PageFooter = nullptr;
    // A stack of the open headers, outermost first; StartPage prints them in that order under the
    // page header.
    std::vector<TBandInstance> Reprinted;
    // The top of the next band, in mm from the top edge of the page.
    double Y = 0;
    double ContentTop = 0;
    double FooterHeight = 0;
};

// Where the lines of a text primitive stand, in 0.01 mm from its top left
// corner: the left end of each line's baseline, and the line's box.
struct TLinePlace {
    QString Text;
    QPointF Origin;
    QRectF Box;
};

std::vector<TLinePlace> PlaceLines(const TReportPrimitive &p, int pageNo, int total)
{
    const QFontMetricsF fm(ReportQFont(p.Font), ReferenceDevice());
    const double width = p.Rect.width() * kReportFontUnitsPerMm;
    double shift = 0;
    // The height used runs from the top of the text to the last descender, so the padding under a
    // grown memo counts as free room.
    if (!p.Lines.empty() && (p.Alignment & (Qt::AlignBottom | Qt::AlignVCenter))) {
        const double used = (p.Lines.back().Baseline * kReportFontUnitsPerMm + fm.descent());
        // A text taller than its box starts at its top.
        const double free = std::max(0.0, p.Rect.height() * kReportFontUnitsPerMm - used);
        shift = (p.Alignment & Qt::AlignBottom) ? free : free / 2;
    }
    std::vector<TLinePlace> out;
    out.reserve(p.Lines.size());
    for (const TReportTextLine &line : p.Lines) {
        TLinePlace place;
        place.Text = ResolveRefs(line.Text, pageNo, total);
        // Measured after the page numbers are filled in, so a right-aligned or centred number
        // stands by its real width. A line wider than the box then starts left of it.
        const double w = fm.horizontalAdvance(place.Text);
        double x = 0;
        if (p.Alignment & (Qt::AlignRight | Qt::AlignHCenter))
            x = (p.Alignment & Qt::AlignRight) ? width - w : (width - w) / 2;
        const double baseline = line.Baseline * kReportFontUnitsPerMm + shift;
        place.Origin = QPointF(x, baseline);
        place.Box = QRectF(x, baseline - fm.ascent(), w, fm.ascent() + fm.descent());
        out.push_back(std::move(place));
    }
    return out;
}

void PaintText(QPainter &painter, const TReportPrimitive &p, int pageNo, int total)
{
    painter.save();
    painter.translate(p.Rect.topLeft());
    // The painter works in mm; this turns one unit into 0.01 mm, the unit in which lines were
    // measured and the font is sized.
    painter.scale(1 / kReportFontUnitsPerMm, 1 / kReportFontUnitsPerMm);
    if (p.Clipped)
        painter.setClipRect(
            QRectF(0, 0, p.Rect.width() * kReportFontUnitsPerMm, p.Rect.height() * kReportFontUnitsPerMm));
    painter.setFont(ReportQFont(p.Font));
    painter.setPen(p.Font.Color);
    for (const TLinePlace &line : PlaceLines(p, pageNo, total))
        painter.drawText(line.Origin, line.Text);
    painter.restore();
}

void PaintHtml(QPainter &painter, const TReportPrimitive &p, int pageNo, int total)
{
    // Laid out again with the page numbers filled in, at the same font and width as when its
    // height was measured.
    TSafeTextDocument doc(ResolveRefs(p.Html, pageNo, total), ReportQFont(p.Font),
                          p.Rect.width() * kReportFontUnitsPerMm, p.Alignment);
    painter.save();
    painter.translate(p.Rect.topLeft());
    painter.scale(1 / kReportFontUnitsPerMm, 1 / kReportFontUnitsPerMm);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Gives the memo's colour to text that the markup does not colour itself.
    ctx.palette.setColor(QPalette::Text, p.Font.Color);
    ctx.clip = QRectF(0, 0, p.Rect.width() * kReportFontUnitsPerMm, p.Rect.height() * kReportFontUnitsPerMm);
    painter.setClipRect(ctx.clip);
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
}

void PaintImage(QPainter &painter, const TReportPrimitive &p)
{
    if (p.Image.isNull() || p.Rect.isEmpty())
        return;
    painter.drawImage(PaintedImageRect(p), p.Image);
}

} // namespace

// A picture of 200 by 100 pixels in a box of 40 by 40 mm becomes 40 by 20 and, when centred,
// starts 10 mm below the top of the box; otherwise it stays in the top left corner.
QRectF PaintedImageRect(const TReportPrimitive &p)
{
    QRectF target = p.Rect;
    if (p.KeepAspect && !p.Image.isNull()) {
        QSizeF size = p.Image.size();
        size.scale(p.Rect.size(), Qt::KeepAspectRatio);
        target.setSize(size);
        if (p.Center)
            target.moveCenter(p.Rect.center());
    }
    return target;
}

// Measuring and painting both take their font from here; a font made in another way would no
// longer match the line breaks stored in the primitives.
QFont ReportQFont(const TReportFont &font)
{
    QFont f(QStringLiteral("Liberation Sans"));
    // The size is in 0.01 mm: 10 pt give 10 * 25.4 / 72 * 100 = 353 rounded, or 3.53 mm. Qt needs
    // a pixel size above zero, hence the lower bound.
    f.setPixelSize(std::max(1, int(std::lround(font.SizePt * 25.4 / 72 * kReportFontUnitsPerMm))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    // Hinting would fit glyph widths to the pixels of each device, and lines would no longer be as
    // wide as measured.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QString PrimitiveText(const TReportPrimitive &item, int pageNo, int totalPages)
{
    // Rich memos give their markup, not the text a reader sees; PrintedLines gives the latter.
    if (item.Kind == TReportPrimitive::TKind::Html)
        return ResolveRefs(item.Html, pageNo, totalPages);
    QStringList lines;
    for (const TReportTextLine &l : item.Lines)
        lines << ResolveRefs(l.Text, pageNo, totalPages);
    return lines.join(QLatin1Char('\n'));
}

std::vector<TPrintedLine> PrintedLines(const TReportDocument &document, int pageIndex)
{
    std::vector<TPrintedLine> out;
    // An index outside the document raises std::out_of_range.
    const TReportPage &page = document.Pages.at(size_t(pageIndex));
    const int pageNo = pageIndex + 1;
    const int total = document.PageCount();
    // Line boxes are in 0.01 mm from the corner of the primitive; this brings them to mm on the
    // page.
    const auto toPage = [](const TReportPrimitive &p, const QRectF &units) {
        return QRectF(p.Rect.left() + units.left() / kReportFontUnitsPerMm,
                      p.Rect.top() + units.top() / kReportFontUnitsPerMm,
                      units.width() / kReportFontUnitsPerMm, units.height() / kReportFontUnitsPerMm);
    };
    for (int i = 0; i < int(page.Items.size()); ++i) {
        const TReportPrimitive &p = page.Items[size_t(i)];
        if (p.Kind == TReportPrimitive::TKind::Text) {
            // Takes the places PaintText draws at, so the boxes agree with the page. Blank lines
            // are left out, and the index i tells which primitive a line came from.
            for (const TLinePlace &line : PlaceLines(p, pageNo, total))
                if (!line.Text.trimmed().isEmpty())
                    out.push_back({p.ViewName, line.Text, toPage(p, line.Box), p.Rect, i});
        } else if (p.Kind == TReportPrimitive::TKind::Html) {
            TSafeTextDocument doc(ResolveRefs(p.Html, pageNo, total), ReportQFont(p.Font),
                                  p.Rect.width() * kReportFontUnitsPerMm, p.Alignment);
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
                const QTextLayout *layout = block.layout();
                if (!layout)
                    continue;
                const QString text = block.text();
                for (int l = 0; l < layout->lineCount(); ++l) {
                    const QTextLine line = layout->lineAt(l);
                    const QString part = text.mid(line.textStart(), line.textLength());
                    if (part.trimmed().isEmpty())
                        continue;
                    // A line counts from its own block, so the position of the block is added to
                    // get its place in the memo.
                    const QRectF box = line.naturalTextRect().translated(layout->position());
                    out.push_back({p.ViewName, part, toPage(p, box), p.Rect, i});
                }
            }
        }
    }
    return out;
}

QStringList PageTexts(const TReportDocument &document, int pageIndex)
{
    QStringList texts;
    for (const TReportPrimitive &p : document.Pages.at(size_t(pageIndex)).Items)
        if (p.Kind == TReportPrimitive::TKind::Text || p.Kind == TReportPrimitive::TKind::Html)
            texts << PrimitiveText(p, pageIndex + 1, document.PageCount());
    return texts;
}

void PrepareReport(TReport &report, TReportDocument &document, bool clear)
{
    if (clear)
        document.Clear();
    document.Name = report.ReportName.isEmpty() ? report.objectName() : report.ReportName;
    // Pages are collected apart and handed over when the run is complete: a run that throws adds
    // none of its pages to the document.
    TReportDocument run;
    TRunner(report, run).Run();
    for (TReportPage &p : run.Pages)
        document.Pages.push_back(std::move(p));
}

TReportDocument PrepareReport(TReport &report)
{
    TReportDocument doc;
    PrepareReport(report, doc, true);
    return doc;
}

void ScalePainterToMm(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    // At 600 dpi one mm becomes 600 / 25.4 = 23.6 device units.
    painter.scale(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
}

void PaintReportPage(QPainter &painter, const TReportDocument &document, int pageIndex)
{
    const TReportPage &page = document.Pages.at(size_t(pageIndex));
    const int pageNo = pageIndex + 1;
    const int total = document.PageCount();
    // Expects a painter already scaled to mm. Items are painted in stored order, so a later view
    // covers an earlier one.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TReportPrimitive &p : page.Items) {
        if (p.Fill.isValid())
            painter.fillRect(p.Rect, p.Fill);
        switch (p.Kind) {
        case TReportPrimitive::TKind::Text:
            PaintText(painter, p, pageNo, total);
            break;
        case TReportPrimitive::TKind::Html:
            PaintHtml(painter, p, pageNo, total);
            break;
        case TReportPrimitive::TKind::Image:
            PaintImage(painter, p);
            break;
        case TReportPrimitive::TKind::Chart:
            if (p.Chart) {
                // Whatever the chart changes on the painter is undone before the next item.
                painter.save();
                p.Chart->PaintChart(painter, p.Rect, ReportQFont(p.Font));
                painter.restore();
            }
            break;
        case TReportPrimitive::TKind::Line:
            painter.setPen(QPen(p.Color, p.LineWidthMm));
            painter.drawLine(p.Rect.topLeft(), p.Rect.bottomRight());
            break;
        case TReportPrimitive::TKind::Rect:
            painter.setPen(QPen(p.Color, p.LineWidthMm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(p.Rect);
            break;
        case TReportPrimitive::TKind::CheckBox: {
            painter.setPen(QPen(p.Color, p.LineWidthMm));
            painter.setBrush(Qt::NoBrush);
            // The box is a square of the shorter side in the top left corner: a view of 6 by 4 mm
            // shows a box of 4 by 4.
            const double side = std::min(p.Rect.width(), p.Rect.height());
            const QRectF box(p.Rect.topLeft(), QSizeF(side, side));
            painter.drawRect(box);
            if (p.Checked) {
                painter.drawLine(box.topLeft(), box.bottomRight());
                painter.drawLine(box.topRight(), box.bottomLeft());
            }
            break;
        }
        }
    }
}

void ExportReportPdf(const TReportDocument &document, const QString &fileName)
{
    const auto failed = [&fileName](const QString &why) {
        QString text = AppTexts().Translate(QStringLiteral("ReportPdfNotWritten"),
                                            QStringLiteral("Le fichier PDF n'a pas pu être écrit : %s"));
        // The translated text has to keep its "%s", which takes the file name and, when known, the
        // reason in brackets.
        text.replace(QStringLiteral("%s"),
                     fileName + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + ')'));
        return EReportError(text);
    };
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed export
    // leaves an existing PDF as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    {
        // This inner block ends the painter and the writer before the commit, so the PDF is
        // complete when the file is put in place.
        QPdfWriter writer(&file);
        writer.setTitle(document.Name);
        writer.setCreator(QStringLiteral("Varnok"));
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        for (int i = 0; i < document.PageCount(); ++i) {
            const QPageSize size(document.Pages[size_t(i)].SizeMm, QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch);
            // The size has to be set before the page begins: before begin for the first page and
            // before newPage for the others. Pages may differ in size, as endless ones do.
            writer.setPageSize(size);
            if (i == 0) {
                if (!painter.begin(&writer)) {
                    file.cancelWriting();
                    throw failed(QString());
                }
            } else
                writer.newPage();
            // Without save and restore the scale to mm would multiply from page to page.
            painter.save();
            ScalePainterToMm(painter);
            PaintReportPage(painter, document, i);
            painter.restore();
        }
        // The painter was never started when the document has no pages.
        if (painter.isActive())
            painter.end();
    }
    if (!file.commit())
        throw failed(file.errorString());
}

int ReportResourceRequests()
{
    return ResourceRequests();
}

THostSlot<IReportPreview> &IReportPreview::Slot()
{
    return StaticHostSlot<IReportPreview, IReportPreview>();
}

void ShowReport(TReport &report)
{
    ShowReport(PrepareReport(report));
}

void ShowReport(const TReportDocument &document)
{
    IReportPreview::Slot().Get().ShowPreview(document);
}

void AddToCompositeReport(TReportDocument &composite, TReport &report, bool clearLastReport)
{
    // Page numbers are resolved when painted, so they run on through the reports appended, and the
    // total covers the whole composite.
    PrepareReport(report, composite, clearLastReport);
}

void AddFastReportVariables(TReport *report, const QList<TCommonReportVariable> &vars)
{
    // Without the data module the variables are left as they are.
    if (!report || !dmTormeli)
        return;
    TReportServices &services = dmTormeli->ReportServices();
    for (TCommonReportVariable v : vars) {
        switch (v) {
        case TCommonReportVariable::vfrAppTitle:
            report->Variables.SetText(QStringLiteral("ApplicationNameVersion"),
                                      services.FormatRPTApplicationTitle(-1));
            break;
        case TCommonReportVariable::vfrAppOwner:
            report->Variables.SetText(QStringLiteral("ApplicationOwner"),
                                      services.FormatRPTApplicationOwner(-1));
            break;
        case TCommonReportVariable::vfrProjfilename:
            report->Variables.SetText(QStringLiteral("projectfilename"),
                                      services.FormatRPTProjectFilename(QString(), -1));
            break;
        case TCommonReportVariable::vfrGlobalJust:
            // Set to an empty text so that the name exists: Contains finds it, and the engine
            // passes on an empty value instead of none.
            report->Variables.SetText(QStringLiteral("GlobalJustification"), QString());
            break;
        }
    }
}
