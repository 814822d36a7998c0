/*
 * Draws a prepared report either in an on-screen preview or on a real printer, with PrintReport
 * doing the page drawing for both. The dialog sets up a PDF-format printer first, then gives it to
 * the preview widget, which asks for the pages through paintRequested; Paint answers by running
 * PrintReport on its own copy of the document. Print repeats that on a separate printer chosen by
 * the user, while PDF export goes through ExportReportPdf. The toolbar's page buttons and the
 * preview's own changes both refresh the page label.
 */
#include "results/ui/ReportPreview.h"

#include "common/AppTexts.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/WindowSize.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QString Tr(const char *ident, const QString &french)
{
    return AppTexts().Translate(QLatin1String(ident), french);
}

// Portrait here means "leave width and height as given": a page of 297 x 210 mm stays 297 mm wide.
// ExactMatch keeps Qt from snapping a nearly standard size to the standard one.
QPageLayout LayoutOf(const TReportPage &page)
{
    return QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void PrintReport(const TReportDocument &document, QPrinter &printer)
{
    // An empty document prints nothing, and the front() below needs at least one page.
    if (document.PageCount() == 0)
        return;
    // Full page puts the origin at the paper's corner instead of inside the printer's margins.
    // This and the first page's layout must be set before the painter begins.
    printer.setFullPage(true);
    printer.setDocName(document.Name);
    printer.setPageLayout(LayoutOf(document.Pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(Tr("ReportPrintFailed", QStringLiteral("L'impression n'a pas pu commencer.")));
    for (int i = 0; i < document.PageCount(); ++i) {
        // A new layout applies from the next newPage(), so it is set just before it. Page 0
        // already has its layout from above, and a newPage() there would put a blank sheet in
        // front.
        if (i > 0) {
            printer.setPageLayout(LayoutOf(document.Pages[size_t(i)]));
            printer.newPage();
        }
        // Save and restore undo the scaling after each page; otherwise the second page would be
        // scaled on top of the first.
        painter.save();
        ScalePainterToMm(painter);
        PaintReportPage(painter, document, i);
        painter.restore();
    }
    painter.end();
}

TfmReportPreview::TfmReportPreview(const TReportDocument &document, QWidget *parent)
    : QDialog(parent), FDocument(document), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("fmReportPreview"));
    setWindowTitle(FDocument.Name.isEmpty() ? Tr("ReportPreview", QStringLiteral("Aperçu du rapport"))
                                            : FDocument.Name);
    // The printer has to be configured before the preview widget is created on it below, as the
    // widget lays out its pages from this printer's settings.
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPrinter->setFullPage(true);
    if (!FDocument.Pages.empty())
        FPrinter->setPageLayout(LayoutOf(FDocument.Pages.front()));

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    // Buttons join the bar in the order of the calls, so that order is the one seen from left to
    // right.
    const auto button = [this, bar](const char *name, const char *ident, const QString &french) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(Tr(ident, french));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    QToolButton *print = button("bbRptPrint", "RptPrint", QStringLiteral("Imprimer"));
    QToolButton *pdf = button("bbRptExportPdf", "RptExportPdf", QStringLiteral("Exporter en PDF"));
    bar->addSpacing(12);
    QToolButton *zoomIn = button("bbRptZoomIn", "RptZoomIn", QStringLiteral("Zoom +"));
    QToolButton *zoomOut = button("bbRptZoomOut", "RptZoomOut", QStringLiteral("Zoom -"));
    QToolButton *fit = button("bbRptFitWidth", "RptFitWidth", QStringLiteral("Pleine largeur"));
    bar->addSpacing(12);
    QToolButton *first = button("bbRptFirstPage", "RptFirstPage", QStringLiteral("|<"));
    QToolButton *prior = button("bbRptPriorPage", "RptPriorPage", QStringLiteral("<"));
    FPageLabel = new QLabel(this);
    FPageLabel->setObjectName(QStringLiteral("laPage"));
    bar->addWidget(FPageLabel);
    QToolButton *next = button("bbRptNextPage", "RptNextPage", QStringLiteral(">"));
    QToolButton *last = button("bbRptLastPage", "RptLastPage", QStringLiteral(">|"));
    bar->addStretch();
    QToolButton *close = button("bbRptClose", "RptClose", QStringLiteral("Fermer"));

    FPreview = new QPrintPreviewWidget(FPrinter.get(), this);
    FPreview->setObjectName(QStringLiteral("pvReport"));
    layout->addWidget(FPreview, 1);
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *p) { Guarded(this, [this, p] { Paint(p); }); });
    // Also keeps the label right when the user scrolls, which doesn't pass through the page
    // buttons.
    connect(FPreview, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageLabel(); });
    connect(print, &QToolButton::clicked, this, [this] { Guarded(this, [this] { Print(); }); });
    connect(pdf, &QToolButton::clicked, this, [this] { Guarded(this, [this] { AskExportPdf(); }); });
    connect(zoomIn, &QToolButton::clicked, FPreview, [this] { FPreview->zoomIn(); });
    connect(zoomOut, &QToolButton::clicked, FPreview, [this] { FPreview->zoomOut(); });
    connect(fit, &QToolButton::clicked, FPreview, [this] { FPreview->fitToWidth(); });
    // Pages count from 1. "Prior" on page 1 asks for 0 and stays on 1; "next" on page 5 of 5 asks
    // for 6 and stays on 5. The inner max keeps the clamp's bounds in order while the preview has
    // no page.
    const auto go = [this](int page) {
        FPreview->setCurrentPage(std::clamp(page, 1, std::max(1, FPreview->pageCount())));
        UpdatePageLabel();
    };
    connect(first, &QToolButton::clicked, this, [go] { go(1); });
    connect(prior, &QToolButton::clicked, this, [this, go] { go(FPreview->currentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this, go] { go(FPreview->currentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this, go] { go(FPreview->pageCount()); });
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    ResizeWithinScreen(this, QSize(900, 1000));
}

// Defined here because the unique_ptr needs the full QPrinter type, which the header only
// forward-declares.
TfmReportPreview::~TfmReportPreview() = default;

void TfmReportPreview::Paint(QPrinter *printer)
{
    PrintReport(FDocument, *printer);
}

void TfmReportPreview::UpdatePageLabel()
{
    FPageLabel->setText(QStringLiteral("%1 / %2").arg(FPreview->currentPage()).arg(FPreview->pageCount()));
}

// Uses its own printer so that the choices made in the dialog leave the preview's PDF printer
// untouched. PrintReport then sets each sheet to the report page's size, over the paper size
// picked there.
void TfmReportPreview::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FDocument.Name);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintReport(FDocument, printer);
}

void TfmReportPreview::AskExportPdf()
{
    QString name = FDocument.Name.isEmpty() ? QStringLiteral("report") : FDocument.Name;
    // Replaces characters that Windows refuses in file names: "Bilan 1/2" is proposed as "Bilan
    // 1_2.pdf".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString fileName =
        QFileDialog::getSaveFileName(this, Tr("RptExportPdf", QStringLiteral("Exporter en PDF")),
                                     name + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    // The name is empty when the user cancels.
    if (!fileName.isEmpty())
        ExportPdf(fileName);
}

void TfmReportPreview::ExportPdf(const QString &fileName)
{
    ExportReportPdf(FDocument, fileName);
}

void TReportPreviewDialogs::ShowPreview(const TReportDocument &document)
{
    TfmReportPreview preview(document);
    preview.exec();
}
