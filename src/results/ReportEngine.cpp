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
    static int n = 0;
    return n;
}

// Rich memos show their own markup only: nothing is fetched for them.
class TSafeTextDocument : public QTextDocument
{
  public:
    TSafeTextDocument(const QString &html, const QFont &font, double widthUnits)
    {
        documentLayout()->setPaintDevice(ReferenceDevice());
        setDocumentMargin(0);
        setDefaultFont(font);
        setTextWidth(widthUnits);
        setHtml(html);
    }

  protected:
    QVariant loadResource(int, const QUrl &) override
    {
        ++ResourceRequests();
        return {};
    }
};

QString ResolveRefs(QString text, int pageNo, int total)
{
    if (text.contains(kReportPageRef))
        text.replace(kReportPageRef, QString::number(pageNo));
    if (text.contains(kReportTotalPagesRef))
        text.replace(kReportTotalPagesRef, QString::number(total));
    return text;
}

// The lines of a plain memo, broken within the width (mm) when it wraps.
std::vector<TReportTextLine> BreakLines(const QString &text, const TReportFont &font, double widthMm,
                                        bool wrap, double &heightMm)
{
    const QFont qfont = ReportQFont(font);
    const QFontMetricsF fm(qfont, ReferenceDevice());
    const double width = widthMm * kReportFontUnitsPerMm;
    std::vector<TReportTextLine> lines;
    double y = 0;
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, qfont, ReferenceDevice());
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(wrap ? width : 1e9);
            lines.push_back({(y + line.ascent()) / kReportFontUnitsPerMm,
                             paragraph.mid(line.textStart(), line.textLength())});
            y += fm.lineSpacing();
        }
        layout.endLayout();
        if (paragraph.isEmpty() && layout.lineCount() == 0) {
            lines.push_back({(y + fm.ascent()) / kReportFontUnitsPerMm, QString()});
            y += fm.lineSpacing();
        }
    }
    // Trailing spaces of a broken line do not count for alignment.
    for (TReportTextLine &l : lines)
        while (l.Text.endsWith(QLatin1Char(' ')))
            l.Text.chop(1);
    heightMm = y / kReportFontUnitsPerMm + 0.5;
    return lines;
}

double HtmlHeightMm(const QString &html, const TReportFont &font, double widthMm)
{
    TSafeTextDocument doc(html, ReportQFont(font), widthMm * kReportFontUnitsPerMm);
    return doc.size().height() / kReportFontUnitsPerMm + 0.5;
}

QImage WithTransparent(const QImage &source, const QList<QRgb> &colors)
{
    if (colors.isEmpty() || source.isNull())
        return source;
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            for (QRgb c : colors)
                if ((line[x] & 0xFFFFFF) == (c & 0xFFFFFF)) {
                    line[x] = 0;
                    break;
                }
    }
    return img;
}

// One printed band: its height and its primitives, relative to its top
// left corner.
struct TBandInstance {
    double Height = 0;
    std::vector<TReportPrimitive> Items;
};

struct TEvent {
    enum class TKind { Band, BeginKeep, EndKeep, PushHeader, PopHeader, NewPage };
    TKind Kind;
    TBandInstance Band;
};

class TRunner
{
  public:
    TRunner(TReport &report, TReportDocument &document) : R(report), Doc(document)
    {
        Ctx.Locale = report.Locale;
        Ctx.Now = report.DateClock ? report.DateClock->Now() : Clock().Now();
        Ctx.Variable = [this](const QString &name) -> std::optional<TReportValue> {
            if (!R.Variables.Contains(name))
                return std::nullopt;
            return R.Variables.Get(name);
        };
        Ctx.Field = [this](const QString &source, const QString &field) -> std::optional<QVariant> {
            IReportDataSource *ds = R.DataSource(source);
            if (!ds)
                return std::nullopt;
            const QVariant v = ds->Value(field);
            if (!v.isValid())
                return std::nullopt;
            return v;
        };
        Ctx.Unknown = [this](const QString &ref) { R.RecordUnknown(ref); };
    }

    void Run()
    {
        R.ClearUnknown();
        FillCustomerPictures();
        if (R.OnStartReport)
            R.OnStartReport(R);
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

    bool HasRecords(IReportDataSource *ds) const
    {
        if (!ds)
            return false;
        ds->First();
        return !ds->Eof();
    }

    void WalkData(TReportBand &band)
    {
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
        if (band.HeaderBand)
            EmitBand(*band.HeaderBand,
                     band.HeaderBand->ReprintOnNewPage ? TEvent::TKind::PushHeader : TEvent::TKind::Band);
        int recNo = 0;
        for (;;) {
            if (ds && ds->Eof())
                break;
            R.SetRecordNo(++recNo);
            bool print = true;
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
                if (EmitBand(band)) {
                    int guard = 0;
                    for (TReportBand *c = band.Child; c && guard < 64; c = c->Child, ++guard)
                        EmitBand(*c);
                    for (TReportBand *d : band.Details)
                        WalkData(*d);
                }
                if (band.KeepTogether)
                    Events.push_back({TEvent::TKind::EndKeep, {}});
            }
            if (!ds)
                break;
            ds->Next();
        }
        if (band.HeaderBand && band.HeaderBand->ReprintOnNewPage)
            Events.push_back({TEvent::TKind::PopHeader, {}});
        if (band.FooterBand)
            EmitBand(*band.FooterBand);
    }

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
        if (!band.Visible)
            return std::nullopt;
        if (band.BeforePrint)
            band.BeforePrint(band);
        if (!band.Visible)
            return std::nullopt;
        TBandInstance inst;
        inst.Height = band.Height;
        for (const auto &vp : band.Views) {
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
            switch (v.Kind) {
            case TReportViewKind::Memo:
                RenderMemo(v, p);
                break;
            case TReportViewKind::Picture:
                p.KeepAspect = v.KeepAspect;
                p.Center = v.Center;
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
                break;
            }
            inst.Height = std::max(inst.Height, band.Stretch || v.Stretch ? p.Rect.bottom() : 0.0);
            inst.Items.push_back(std::move(p));
            if (v.AfterPrint)
                v.AfterPrint(v);
        }
        if (band.AfterPrint)
            band.AfterPrint(band);
        return inst;
    }

    void RenderMemo(const TReportView &v, TReportPrimitive &p)
    {
        TReportTemplateOptions opt;
        opt.Braces = v.Braces;
        opt.Html = v.Html;
        opt.DisplayFormat = v.DisplayFormat;
        opt.HideZeros = v.HideZeros;
        const QString text = FillReportTemplate(v.Text, opt, Ctx);
        double height = 0;
        if (v.Html) {
            p.Kind = TReportPrimitive::TKind::Html;
            p.Html = text;
            if (v.Stretch)
                height = HtmlHeightMm(text, v.Font, v.Rect.width());
        } else {
            p.Kind = TReportPrimitive::TKind::Text;
            p.Lines = BreakLines(text, v.Font, v.Rect.width(), v.WordWrap, height);
        }
        if (v.Stretch && height > p.Rect.height())
            p.Rect.setHeight(height);
    }

    // -- pages
    void StartPage()
    {
        TReportPage page;
        page.SizeMm = R.Page.SizeMm;
        Doc.Pages.push_back(std::move(page));
        Y = R.Page.MarginsMm.top();
        if (PageHeader)
            if (auto inst = Render(*PageHeader))
                Put(*inst);
        for (const TBandInstance &h : Reprinted)
            Put(h);
        ContentTop = Y;
    }

    double Limit() const
    {
        if (R.Page.EndlessHeight)
            return std::numeric_limits<double>::infinity();
        return R.Page.SizeMm.height() - R.Page.MarginsMm.bottom() - FooterHeight;
    }

    void FinishPage()
    {
        TReportPage &page = Doc.Pages.back();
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
        for (const TReportPrimitive &p : inst.Items) {
            page.Items.push_back(p);
            page.Items.back().Rect.translate(offset);
        }
        Y += inst.Height;
    }

    void Place(const TBandInstance &inst)
    {
        if (Y + inst.Height > Limit() + 1e-6 && Y > ContentTop + 1e-6) {
            FinishPage();
            StartPage();
        }
        Put(inst);
    }

    void Paginate()
    {
        FooterHeight = PageFooter && PageFooter->Visible ? PageFooter->Height : 0;
        StartPage();
        for (size_t i = 0; i < Events.size(); ++i) {
            TEvent &e = Events[i];
            switch (e.Kind) {
            case TEvent::TKind::Band:
                Place(e.Band);
                break;
            case TEvent::TKind::PushHeader:
                Place(e.Band);
                Reprinted.push_back(e.Band);
                break;
            case TEvent::TKind::PopHeader:
                if (!Reprinted.empty())
                    Reprinted.pop_back();
                break;
            case TEvent::TKind::NewPage:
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
                for (size_t j = i; j < Events.size(); ++j) {
                    const TEvent &g = Events[j];
                    if (g.Kind == TEvent::TKind::BeginKeep)
                        ++depth;
                    else if (g.Kind == TEvent::TKind::EndKeep && --depth == 0)
                        break;
                    else if (g.Kind == TEvent::TKind::Band || g.Kind == TEvent::TKind::PushHeader)
                        height += g.Band.Height;
                }
                if (Y + height > Limit() + 1e-6 && Y > ContentTop + 1e-6 &&
                    height <= Limit() - ContentTop + 1e-6) {
                    FinishPage();
                    StartPage();
                }
                break;
            }
            case TEvent::TKind::EndKeep:
                break;
            }
        }
        FinishPage();
    }

    TReport &R;
    TReportDocument &Doc;
    TReportTemplateContext Ctx;
    std::vector<TEvent> Events;
    TReportBand *PageHeader = nullptr;
    TReportBand *PageFooter = nullptr;
    std::vector<TBandInstance> Reprinted;
    double Y = 0;
    double ContentTop = 0;
    double FooterHeight = 0;
};

void PaintText(QPainter &painter, const TReportPrimitive &p, int pageNo, int total)
{
    const QFont font = ReportQFont(p.Font);
    const QFontMetricsF fm(font, ReferenceDevice());
    painter.save();
    painter.translate(p.Rect.topLeft());
    painter.scale(1 / kReportFontUnitsPerMm, 1 / kReportFontUnitsPerMm);
    painter.setFont(font);
    painter.setPen(p.Font.Color);
    const double width = p.Rect.width() * kReportFontUnitsPerMm;
    double shift = 0;
    if (!p.Lines.empty() && (p.Alignment & (Qt::AlignBottom | Qt::AlignVCenter))) {
        const double used = (p.Lines.back().Baseline * kReportFontUnitsPerMm + fm.descent());
        const double free = p.Rect.height() * kReportFontUnitsPerMm - used;
        shift = (p.Alignment & Qt::AlignBottom) ? free : free / 2;
    }
    for (const TReportTextLine &line : p.Lines) {
        const QString text = ResolveRefs(line.Text, pageNo, total);
        double x = 0;
        if (p.Alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double w = fm.horizontalAdvance(text);
            x = (p.Alignment & Qt::AlignRight) ? width - w : (width - w) / 2;
        }
        painter.drawText(QPointF(x, line.Baseline * kReportFontUnitsPerMm + shift), text);
    }
    painter.restore();
}

void PaintHtml(QPainter &painter, const TReportPrimitive &p, int pageNo, int total)
{
    TSafeTextDocument doc(ResolveRefs(p.Html, pageNo, total), ReportQFont(p.Font),
                          p.Rect.width() * kReportFontUnitsPerMm);
    painter.save();
    painter.translate(p.Rect.topLeft());
    painter.scale(1 / kReportFontUnitsPerMm, 1 / kReportFontUnitsPerMm);
    QAbstractTextDocumentLayout::PaintContext ctx;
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
    QRectF target = p.Rect;
    if (p.KeepAspect) {
        QSizeF size = p.Image.size();
        size.scale(p.Rect.size(), Qt::KeepAspectRatio);
        target.setSize(size);
        if (p.Center)
            target.moveCenter(p.Rect.center());
    }
    painter.drawImage(target, p.Image);
}

} // namespace

QFont ReportQFont(const TReportFont &font)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(std::max(1, int(std::lround(font.SizePt * 25.4 / 72 * kReportFontUnitsPerMm))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QString PrimitiveText(const TReportPrimitive &item, int pageNo, int totalPages)
{
    if (item.Kind == TReportPrimitive::TKind::Html)
        return ResolveRefs(item.Html, pageNo, totalPages);
    QStringList lines;
    for (const TReportTextLine &l : item.Lines)
        lines << ResolveRefs(l.Text, pageNo, totalPages);
    return lines.join(QLatin1Char('\n'));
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
    painter.scale(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
}

void PaintReportPage(QPainter &painter, const TReportDocument &document, int pageIndex)
{
    const TReportPage &page = document.Pages.at(size_t(pageIndex));
    const int pageNo = pageIndex + 1;
    const int total = document.PageCount();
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
        text.replace(QStringLiteral("%s"),
                     fileName + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + ')'));
        return EReportError(text);
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.Name);
        writer.setCreator(QStringLiteral("Varnok"));
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        for (int i = 0; i < document.PageCount(); ++i) {
            const QPageSize size(document.Pages[size_t(i)].SizeMm, QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch);
            writer.setPageSize(size);
            if (i == 0) {
                if (!painter.begin(&writer)) {
                    file.cancelWriting();
                    throw failed(QString());
                }
            } else
                writer.newPage();
            painter.save();
            ScalePainterToMm(painter);
            PaintReportPage(painter, document, i);
            painter.restore();
        }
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
    PrepareReport(report, composite, clearLastReport);
}

void AddFastReportVariables(TReport *report, const QList<TCommonReportVariable> &vars)
{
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
            report->Variables.SetText(QStringLiteral("GlobalJustification"), QString());
            break;
        }
    }
}
