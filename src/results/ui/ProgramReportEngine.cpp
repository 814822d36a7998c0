#include "results/ui/ProgramReportEngine.h"

#include "results/BitmapReport.h"
#include "results/LCAElementXml.h"
#include "results/LCAReportXml.h"
#include "results/ReportModelsModule.h"

QString TProgramReportEngine::LCABuildingToReportXML(const TLCABuilding &building, TLCANorm norm,
                                                     const TLCACalcOptions &options, int unitType, int flag,
                                                     int language, int indicator)
{
    return ::LCABuildingToReportXML(building, norm, options, indicator, language, flag != 0, unitType);
}

void TProgramReportEngine::ShowBitmapReport(const TBitmapReportRow &row)
{
    TBitmapReport report;
    if (!report.Fill(row))
        return;
    ShowReport(report.frBitmapReport());
}

QString TProgramReportEngine::LCAElementToXML(const TLCAElement &element, int bls, TLCAWorkType workType,
                                              TLCANorm norm, const TLCACalcOptions &options, int lang)
{
    return ::LCAElementToXML(element, bls, workType, norm, options, lang);
}

void TProgramReportEngine::ShowPirdMaterialReport(TReportChecks checks)
{
    TdmReportModels *module = ReportModelsModule();
    (module ? *module : PrepareReportModels(true)).ShowPirdMaterialReport(checks);
}

TReportUiServices::TReportUiServices() : FEngineHost(FEngine), FPreviewHost(FPreview) {}

// The construction report module lives until the program ends.
TReportUiServices::~TReportUiServices()
{
    ReleaseReportModels();
}
