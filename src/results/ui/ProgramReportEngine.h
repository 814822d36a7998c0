#pragma once

// The report engine of the program as the core reaches it: the report
// documents of the results library, the bitmap report and the preview.
// TReportUiServices installs both the engine and the preview dialogs for
// its lifetime.

#include "results/ui/ReportPreview.h"

#include "core/ReportServices.h"

class TProgramReportEngine : public IReportEngine
{
  public:
    QString LCABuildingToReportXML(const TLCABuilding &building, TLCANorm norm,
                                   const TLCACalcOptions &options, int unitType, int flag, int language,
                                   int indicator) override;
    void ShowBitmapReport(const TBitmapReportRow &row) override;
    // The construction report of the models the print command made.
    void ShowPirdMaterialReport(TReportChecks checks) override;
    QString LCAElementToXML(const TLCAElement &element, int bls, TLCAWorkType workType, TLCANorm norm,
                            const TLCACalcOptions &options, int lang) override;
};

class TReportUiServices
{
  public:
    TReportUiServices();
    ~TReportUiServices();
    TReportUiServices(const TReportUiServices &) = delete;
    TReportUiServices &operator=(const TReportUiServices &) = delete;

  private:
    TProgramReportEngine FEngine;
    TReportPreviewDialogs FPreview;
    TScopedHost<IReportEngine> FEngineHost;
    TScopedHost<IReportPreview> FPreviewHost;
};
