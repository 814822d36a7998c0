#pragma once

// The report engine of the program as the core reaches it: the report
// documents of the results library, the bitmap report and the preview.
// TReportUiServices installs both the engine and the preview dialogs for
// its lifetime.

#include "results/ui/ReportPreview.h"

#include "core/ReportServices.h"

#include <memory>

class TProgramReportEngine : public IReportEngine
{
  public:
    // The document as it is kept and exchanged (on the clipboard); the
    // report of that document is printed from the same document written
    // with the engine's figures at their indicator's digits.
    QString LCABuildingToReportXML(const TLCABuilding &building, TLCANorm norm,
                                   const TLCACalcOptions &options, int unitType, int flag, int language,
                                   int indicator) override;
    void ShowBitmapReport(const TBitmapReportRow &row) override;
    // The construction report of the models the print command made.
    void ShowPirdMaterialReport(TReportChecks checks) override;
    QString LCAElementToXML(const TLCAElement &element, int bls, TLCAWorkType workType, TLCANorm norm,
                            const TLCACalcOptions &options, int lang) override;
    bool SelectReportOptions(TReportChecks &checks, TReportOpts &opts, bool choices, bool LCArep) override;
    void ShowLCAReport(const QString &xml, bool full, int indpos1, int indpos2, int unitType,
                       bool showAllTotals, bool showLimits, TLCANorm norm,
                       const TLCACalcOptions &options) override;
    void ShowLCAElementReport(const QString &xml) override;

  private:
    // The last document written and its printed form.
    QString FDocument, FPrintedDocument;
};

// The program's LCA report module (dmReportLCA) for its lifetime, known to
// the translator's language switch. The program body makes it once the LCA
// reference data is up.
class TReportLCAModule
{
  public:
    TReportLCAModule();
    ~TReportLCAModule();
    TReportLCAModule(const TReportLCAModule &) = delete;
    TReportLCAModule &operator=(const TReportLCAModule &) = delete;

  private:
    std::unique_ptr<class TdmReportLCA> FModule;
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
