/*
 * Connects the program's report calls to the results library. A building's document is written
 * twice, once to be handed out and once with the figures for printing, and ShowLCAReport pairs the
 * two again when the first comes back. The remaining calls mostly pass straight on, and two small
 * owner classes tie the report modules and the installed services to their own lifetime.
 */
#include "results/ui/ProgramReportEngine.h"

#include "results/BitmapReport.h"
#include "results/LCAElementXml.h"
#include "results/LCAReportXml.h"
#include "results/dmReportLCA.h"
#include "results/ui/SelectReportPird.h"

#include "results/ReportModelsModule.h"

#include "common/widgets/TranslaterWidgetHooks.h"

QString TProgramReportEngine::LCABuildingToReportXML(const TLCABuilding &building, TLCANorm norm,
                                                     const TLCACalcOptions &options, int unitType, int flag,
                                                     int language, int indicator)
{
    // The leading :: calls the library function of the same name and not this method.
    FDocument = ::LCABuildingToReportXML(building, norm, options, indicator, language, flag != 0, unitType);
    // Above 999999 the kept document has three significant digits: a
    // report printed from it shows totals its rows do not add up to.
    TLCAReportXmlContext printed;
    printed.printedFigures = true;
    printed.showMessage = [](const QString &) {}; // told once, by the first writing
    FPrintedDocument =
        ::LCABuildingToReportXML(building, norm, options, indicator, language, flag != 0, unitType, printed);
    return FDocument;
}

void TProgramReportEngine::ShowBitmapReport(const TBitmapReportRow &row)
{
    TBitmapReport report;
    // A row that cannot be turned into a report shows nothing.
    if (!report.Fill(row))
        return;
    ShowReport(report.frBitmapReport());
}

QString TProgramReportEngine::LCAElementToXML(const TLCAElement &element, int bls, TLCAWorkType workType,
                                              TLCANorm norm, const TLCACalcOptions &options, int lang)
{
    return ::LCAElementToXML(element, bls, workType, norm, options, lang);
}

bool TProgramReportEngine::SelectReportOptions(TReportChecks &checks, TReportOpts &opts, bool choices,
                                               bool LCArep)
{
    return TfmSelectReportPird::SelectReportOptions(checks, opts, choices, LCArep ? 1 : 0);
}

void TProgramReportEngine::ShowLCAReport(const QString &xml, bool full, int indpos1, int indpos2,
                                         int unitType, bool showAllTotals, bool showLimits, TLCANorm norm,
                                         const TLCACalcOptions &options)
{
    if (!dmReportLCA)
        throw EReportError(QStringLiteral("The LCA report module is not there."));
    // The printed form is found by comparing texts. A document that differs from the last one
    // written is shown without it.
    const QString printed = xml == FDocument ? FPrintedDocument : QString();
    // Both are dropped before the report opens, so the pair serves one report; showing the same
    // text again passes an empty printed form.
    FDocument.clear();
    FPrintedDocument.clear();
    dmReportLCA->ShowReport(xml, full, indpos1, indpos2, unitType, showAllTotals, showLimits, norm, options,
                            printed);
}

void TProgramReportEngine::ShowLCAElementReport(const QString &xml)
{
    // A module of its own: the element report leaves the project report's
    // document and tables alone.
    TdmReportLCA module;
    module.ShowPirdReport(xml);
}

TReportLCAModule::TReportLCAModule() : FModule(std::make_unique<TdmReportLCA>())
{
    dmReportLCA = FModule.get();
    InstallTranslaterWidgetHooks().RegisterDataModule(FModule.get());
}

TReportLCAModule::~TReportLCAModule()
{
    // The global is cleared just when it still points to this module, so a module installed since
    // then stays in place.
    if (dmReportLCA == FModule.get())
        dmReportLCA = nullptr;
}

void TProgramReportEngine::ShowPirdMaterialReport(TReportChecks checks)
{
    // Uses the models already prepared, and prepares them here when there are none.
    TdmReportModels *module = ReportModelsModule();
    (module ? *module : PrepareReportModels(true)).ShowPirdMaterialReport(checks);
}

// The hosts are declared after the engine and the preview they refer to, so they are destroyed
// first. Keep that order in the class.
TReportUiServices::TReportUiServices() : FEngineHost(FEngine), FPreviewHost(FPreview) {}

// The construction report module lives until the program ends.
TReportUiServices::~TReportUiServices()
{
    ReleaseReportModels();
}
