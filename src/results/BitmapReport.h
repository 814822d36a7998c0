#pragma once

// The bitmap report: a picture of a page of the program printed on one
// page with the logo, the title and subtitle, the project name and the
// footer lines. Its data are one row of the table kbmBitmap, walked by the
// band on dfBitmap.

#include "results/ReportDefinition.h"
#include "results/ReportTableSource.h"

#include "common/MemTable.h"

struct TBitmapReportRow;

class TBitmapReport : public QObject
{
    Q_OBJECT
  public:
    explicit TBitmapReport(QObject *parent = nullptr);
    ~TBitmapReport() override;

    TReport &frBitmapReport() { return *FReport; }
    TMemTable &kbmBitmap() { return FTable; }

    // Fills the row and the picture views. False (nothing filled) when the
    // report has no view DisplayPicture. A picture wider than that view
    // (in pixels) is resampled to 1.7 times its width, keeping its
    // proportions; the view takes the picture's height.
    bool Fill(const TBitmapReportRow &row);

  private:
    TReport *FReport;
    TMemTable FTable;
    TMemTableSource FSource;
};

// Resamples with a windowed sinc (Hamming window, three lobes).
QImage ResampleHamming(const QImage &image, int width, int height);
