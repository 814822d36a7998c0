// The report preview in the walk of forms and in the screenshots: the
// bitmap report of the main window of the sample project.

#include "ProgramEnvironment.h"

#include "results/BitmapReport.h"
#include "results/ui/ReportPreview.h"

#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QPrintPreviewWidget>

namespace
{

// Both registrations below go through this: it grabs the main window as it looks at that moment,
// puts the picture, titles and logo into one row, fills the report from it and returns the
// prepared document by value, after which the local report can go.
TReportDocument MainWindowReport(TProgramEnvironment &env)
{
    TReportServices &rs = dmTormeli->ReportServices();
    TBitmapReportRow row;
    row.ApplicationNameVersion = rs.FormatRPTApplicationTitle(-1);
    row.ApplicationOwner = rs.FormatRPTApplicationOwner(-1);
    row.projectfilename = rs.FormatRPTProjectFilename(QString(), -1);
    // With no project open the name is left empty instead of reading through a null project.
    row.ProjectName = dmTormeli->project() ? dmTormeli->project()->ProjectAddr.company : QString();
    row.Title = QStringLiteral("Fenêtre principale");
    row.subtitle = QStringLiteral("Projet exemple");
    // RGB888 has no alpha channel, so the window goes in as opaque pixels.
    row.imBitmap = env.Form().grab().toImage().convertToFormat(QImage::Format_RGB888);
    row.imLogo = TReportServices::GetLogo();
    TBitmapReport report;
    report.Fill(row);
    return PrepareReport(report.frBitmapReport());
}

const TRegisterForm preview("fmReportPreview", [](TProgramEnvironment &env) {
    return std::unique_ptr<QWidget>(new TfmReportPreview(MainWindowReport(env)));
});

const TRegisterScreenshot previewShot("ReportPreview", [](TProgramEnvironment &env) {
    TfmReportPreview form(MainWindowReport(env));
    form.resize(800, 900);
    form.show();
    // Fitting depends on the viewport's size, so it follows the resize and show.
    form.PreviewWidget()->fitInView();
    form.PreviewWidget()->updatePreview();
    WaitUntilDrawn(form);
    return form.grab().toImage();
});

} // namespace
