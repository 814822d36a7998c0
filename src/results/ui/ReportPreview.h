#pragma once

// The report preview: the pages of a prepared report on a PDF-format
// printer (no printer needs to be installed), with print, PDF export, zoom
// and page buttons. The report name is the caption.

#include "results/ReportEngine.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

// Paints the document on a printer, each page at its own size.
void PrintReport(const TReportDocument &document, QPrinter &printer);

class TfmReportPreview : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmReportPreview(const TReportDocument &document, QWidget *parent = nullptr);
    ~TfmReportPreview() override;

    QPrintPreviewWidget *PreviewWidget() const { return FPreview; }
    // The PDF export to a file; a failure is shown to the user.
    void ExportPdf(const QString &fileName);
    void UpdatePageLabel();

  private:
    void Paint(QPrinter *printer);
    void Print();
    void AskExportPdf();

    TReportDocument FDocument;
    std::unique_ptr<QPrinter> FPrinter;
    QPrintPreviewWidget *FPreview = nullptr;
    QLabel *FPageLabel = nullptr;
};

// The preview the program installs: a modal TfmReportPreview.
class TReportPreviewDialogs : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override;
};
