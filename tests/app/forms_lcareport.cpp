// The report selection dialog and the LCA report of the sample project in
// the walk of forms and in the screenshots; the sample report exported to
// PDF.

#include "ProgramEnvironment.h"

#include "results/LCAReportXml.h"
#include "results/dmReportLCA.h"
#include "results/ui/ReportPreview.h"
#include "results/ui/SelectReportPird.h"

#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QPrintPreviewWidget>

namespace
{

// The sample project's LCA report, prepared as the print command fills it.
TReportDocument SampleLCAReport()
{
    TPirdProject *project = dmTormeli ? dmTormeli->project() : nullptr;
    // The order matters: the project pointer is tested before CalcLCA is called on it. The
    // calculation also has to succeed before LCABuilding is read below. In all failing cases the
    // caller gets an empty document.
    if (!project || !dmReportLCA || !project->CalcLCA(-1))
        return {};
    const TReportOpts opts = dmTormeli->ReportServices().GetReportOpts();
    // Norm and options are read once and given both to the XML and to the report, so the two can't
    // differ.
    const TLCANorm norm = dmTormeli->LCAGetCalcNorm();
    const TLCACalcOptions options = dmTormeli->LCAGetCalcOptions();
    // The XML is made for the first indicator, while the report below takes both. The unit type
    // goes to both calls and has to be the same.
    const QString xml = LCABuildingToReportXML(project->LCABuilding, norm, options, opts.indicator1,
                                               dmTormeli->ActiveLang(), true, opts.unitType);
    dmReportLCA->PrepareReport(xml, true, opts.indicator1, opts.indicator2, opts.unitType, true, true, norm,
                               options);
    return dmReportLCA->Prepared();
}

std::unique_ptr<TfmSelectReportPird> OpenedDialog()
{
    auto form = std::make_unique<TfmSelectReportPird>();
    // Fixed options instead of the stored ones from GetReportOpts, so the dialog looks the same
    // whatever the user chose last.
    TReportOpts opts;
    opts.indicator1 = 1;
    opts.indicator2 = 3;
    form->Prepare({TReportCheck::RepLCAReport}, opts, true, 0);
    return form;
}

const TRegisterForm selectReport("fmSelectReportPird", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(OpenedDialog().release());
});

const TRegisterScreenshot selectReportShot("SelectReportPird", [](TProgramEnvironment &) {
    auto form = OpenedDialog();
    form->show();
    WaitUntilDrawn(*form);
    return form->grab().toImage();
});

const TRegisterScreenshot lcaReportShot("LCAReportPreview", [](TProgramEnvironment &) {
    TfmReportPreview form(SampleLCAReport());
    form.resize(800, 1000);
    form.show();
    // Fitting comes after the resize and the show, because the zoom depends on the size of the
    // viewport; the preview is then rebuilt before the wait.
    form.PreviewWidget()->fitInView();
    form.PreviewWidget()->updatePreview();
    WaitUntilDrawn(form);
    return form.grab().toImage();
});

} // namespace
