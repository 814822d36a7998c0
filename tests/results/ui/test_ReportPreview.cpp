// The preview dialog, printing to a printer that writes a PDF file, and the
// program's report engine handing the bitmap report to the preview.

#include "results/ui/ProgramReportEngine.h"
#include "results/ui/ReportPreview.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// Three one-page reports in a composite, named as the first.
TReportDocument ThreePages()
{
    // Builds the composite one report at a time. The title band's height of 10 is more than the
    // memo's 5, so the text fits inside it.
    TReportDocument doc;
    for (int i = 1; i <= 3; ++i) {
        TReport one;
        one.ReportName = QStringLiteral("Rapport d'essai");
        // Only %1 is filled in here. The bracketed marks stay in the text for the report to
        // replace, so page 2 must read "Texte 2 page 2 de 3". Numbering that restarted with each
        // report would show at once.
        one.AddBand(TReportBandKind::ReportTitle, QStringLiteral("t"), 10)
            .AddMemo(QStringLiteral("m"), QRectF(0, 0, 100, 5),
                     QStringLiteral("Texte %1 page [PAGE#] de [TotalPages#]").arg(i));
        // The last argument is true for the first report alone; the other two are added to the
        // pages already there.
        AddToCompositeReport(doc, one, i == 1);
    }
    return doc;
}

class RecordingPreview : public IReportPreview
{
  public:
    // Holds copies, so the documents can still be examined after the engine's call has returned.
    std::vector<TReportDocument> Shown;
    void ShowPreview(const TReportDocument &d) override { Shown.push_back(d); }
};

} // namespace

TEST(ReportPreview, ShowsThePagesUnderTheReportName)
{
    TfmReportPreview preview(ThreePages());
    preview.show();
    // Generates the pages at once, so the count read below does not depend on when the window gets
    // painted.
    preview.PreviewWidget()->updatePreview();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Rapport d'essai"));
    EXPECT_EQ(preview.PreviewWidget()->pageCount(), 3);
    // The buttons are found by object name, so renaming one in the dialog breaks this lookup.
    auto *next = preview.findChild<QToolButton *>(QStringLiteral("bbRptNextPage"));
    ASSERT_TRUE(next);
    next->click();
    EXPECT_EQ(preview.PreviewWidget()->currentPage(), 2);
    preview.findChild<QToolButton *>(QStringLiteral("bbRptLastPage"))->click();
    EXPECT_EQ(preview.findChild<QLabel *>(QStringLiteral("laPage"))->text(), QStringLiteral("3 / 3"));
}

TEST(ReportPreview, PrintingToAPdfPrinterAndExporting)
{
    QTemporaryDir dir;
    const TReportDocument doc = ThreePages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    PrintReport(doc, printer);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {printed});
    // The line break after the 3 is part of the pattern, so 30 pages would not match.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // A4 in points: 210 x 297 mm is about 595.28 x 841.89, and the pattern accepts a height of 841
    // or 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595[\\d.]* x 84[12][\\d.]*"))))
        << info.toStdString();
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Texte 2 page 2 de 3"))) << text.toStdString();

    TfmReportPreview preview(doc);
    const QString exported = dir.filePath(QStringLiteral("exported.pdf"));
    preview.ExportPdf(exported);
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {exported, QStringLiteral("-")})
                    .contains(QStringLiteral("Texte 3 page 3 de 3")));
    EXPECT_THROW(preview.ExportPdf(dir.filePath(QStringLiteral("no/such/dir/x.pdf"))), EReportError);
}

TEST(ReportPreview, TheProgramEngineShowsTheBitmapReport)
{
    RecordingPreview recorder;
    TProgramReportEngine engine;
    // Declared after the recorder, so it is destroyed first and does not outlive the object it
    // refers to.
    const TScopedHost<IReportPreview> installed(recorder);
    TBitmapReportRow row;
    row.Title = QStringLiteral("Graphique");
    row.imBitmap = QImage(50, 40, QImage::Format_RGB888);
    // A new QImage has undefined pixels, so it is filled before use.
    row.imBitmap.fill(Qt::blue);
    engine.ShowBitmapReport(row);
    ASSERT_EQ(recorder.Shown.size(), 1u);
    EXPECT_EQ(recorder.Shown[0].Name, QStringLiteral("Graphique"));
    EXPECT_EQ(recorder.Shown[0].PageCount(), 1);
}
