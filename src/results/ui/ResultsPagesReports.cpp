// The construction report as the window prints it: the models of the
// project's elements and windows, one element, one construction of the
// editor; and the element page's report preview.

#include "results/ui/ResultsPages.h"

#include "results/ReportModelsModule.h"
#include "results/dmReportLCA.h"
#include "results/ui/ElementReportPreview.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"
#include "materials/MatDBInformation.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

namespace
{

TMaterialsDBKindUsages KindUsagesOf(unsigned char flags)
{
    TMaterialsDBKindUsages u;
    u.wall = (flags & 1) != 0;
    u.roof = (flags & 2) != 0;
    u.floor = (flags & 4) != 0;
    u.door = (flags & 8) != 0;
    return u;
}

// Why the element's report cannot be printed: it has no construction or
// product to report on, for the reason given.
QString ElementReportRefusal(TPirdItem &item, const std::optional<TPirdNotComputed> &reason)
{
    QString text = AppTexts().Translate(QStringLiteral("ElemReportNotPrinted"),
                                        QStringLiteral("Le rapport de l'élément \"%1\" ne peut pas être "
                                                       "imprimé."));
    text.replace(QLatin1String("%1"), item.caption());
    return reason ? text + QLatin1Char('\n') + NotComputedReasonText(*reason) : text;
}

// The models of the project's report: its elements and windows that are
// in the report, the internal elements only in an LCA.
void AddProjectModels(TPirdProject &project, TdmReportModels &module)
{
    const bool lcaMode = dmTormeli && dmTormeli->IsLCA();
    for (TPirdElem *e : project.ElementsList()) {
        if (auto *item = dynamic_cast<TPirdItem *>(e)) {
            if (item->PresentInReport && (!item->IsInternal || lcaMode))
                module.AddElementModel(*item);
        } else if (auto *win = dynamic_cast<TPirdWindow *>(e)) {
            if (win->PresentInReport)
                module.AddWindowsModel(*win);
        }
    }
}

} // namespace

void TResultsPages::CreateReportPreview(IPageHost &host)
{
    FReportPreviewPage = new TElementReportPreview;
    PlaceInSheet(host, QStringLiteral("tsItem"), FReportPreviewPage);
    FReportPreviewer = new TElementReportPreviewer(host, *FReportPreviewPage, this);
}

TElementReportPreview &TResultsPages::ElementReportPage() const
{
    return *FReportPreviewPage;
}

TElementReportPreviewer &TResultsPages::ElementReportPreviewer() const
{
    return *FReportPreviewer;
}

void TResultsPages::PrepareReportModels(IPageHost &host)
{
    if (TPirdProject *project = host.CurrentProject())
        AddProjectModels(*project, ::PrepareReportModels(true));
}

void TResultsPages::PrintProject(IPageHost &host)
{
    TPirdProject *project = host.CurrentProject();
    if (!project || !dmTormeli)
        return;
    const TPrintReportModels print;
    AddProjectModels(*project, print.Module());
    dmTormeli->ReportServices().ShowPirdReport();
}

void TResultsPages::PrintConstructionReport(IPageHost &, const QString &name, const QString &construction,
                                            int, int month, const TPirdCalcOptions &options,
                                            unsigned char usageFlags)
{
    const TPrintReportModels print;
    TdmReportModels &module = print.Module();
    module.MatModels().AddConstruction(name, construction, KindUsagesOf(usageFlags), options, month,
                                       TGlaserDrawOption::gldwopt_AirThickAsX);
    module.ShowMaterialReport(TMatReportOption::matrptO_dialog, true);
}

void TResultsPages::PrintElement(IPageHost &, TPirdItem *item)
{
    if (!item)
        return;
    const TPrintReportModels print;
    TdmReportModels &module = print.Module();
    // Without a construction or a product there would be nothing to print:
    // the user who pressed the button is told why instead. A product
    // without LCA data has its report, which says so.
    std::optional<TPirdNotComputed> why = item->EntryNotComputed();
    if (why && why->kind == TLCANotComputed::lncNoData)
        why.reset();
    if (why || !module.AddElementModel(*item))
        throw EAppError(ElementReportRefusal(*item, why));
    module.ShowMaterialReport(TMatReportOption::matrptO_dialog, true);
}

void TResultsPages::PrintMaterialDBReport(IPageHost &, TBasicMaterialDB *entry, const QString &country,
                                          int variationIndex, const TPirdCalcOptions &options)
{
    if (!entry)
        return;
    const TPrintReportModels print;
    TdmReportModels &module = print.Module();
    module.MatModels().AddMatDB(entry, country, variationIndex, options, QString(), 0,
                                TGlaserDrawOption::gldwopt_AirThickAsX);
    module.ShowMaterialReport(TMatReportOption::matrptO_dialog, true);
}

void TResultsPages::DelayReportUpdate(IPageHost &, TPirdItem *item)
{
    if (FReportPreviewer)
        FReportPreviewer->DelayReportUpdate(item);
}

void TResultsPages::ElementReportTabChanged(IPageHost &)
{
    if (FReportPreviewer)
        FReportPreviewer->ItemTabChanged();
}

void TResultsPages::ProjectReplaced(IPageHost &)
{
    if (FReportPreviewer)
        FReportPreviewer->ProjectReplaced();
    if (TdmReportModels *module = ReportModelsModule())
        module->EmptyTables();
}

bool TResultsPages::ElementReportWheel(IPageHost &, int delta)
{
    return FReportPreviewer && FReportPreviewer->Wheel(delta);
}

void TResultsPages::ShowConcreteReport(const TLCAInventory &inv, const TLCAImpact &impElim,
                                       const QList<QPair<QString, QString>> &vars)
{
    // A module of its own: the concrete report leaves the project report's
    // document and tables alone.
    TdmReportLCA module;
    module.ShowConcreteReport(inv, impElim, &vars);
}
