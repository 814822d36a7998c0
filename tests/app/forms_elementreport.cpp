// The element page's report preview in the walk of forms, its two tabs on
// the sample's façade as screenshots, and a catalogue product whose picture
// is not in the cache yet; the construction report of the sample project
// printed to PDF.

#include "ProgramEnvironment.h"

#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"

#include "common/HostSlot.h"
#include "core/Folders.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsOrigin.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The first external wall of the sample: its façade.
TPirdItem *Facade(TPirdProject &project)
{
    // Holds the fallback: the first TPirdItem met, whatever its kind, is returned when no external
    // wall turns up. The result is null when the list holds no TPirdItem at all, so callers that
    // need an element have to check it.
    TPirdItem *first = nullptr;
    for (TPirdElem *e : project.ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e)) {
            if (!first)
                first = item;
            // Both conditions must hold. With an internal wall, a non-wall item and then an
            // external wall in the list, the third is returned; without the third, the internal
            // wall is, being the first one met.
            if (!item->IsInternal && item->OwnerEnvType == TParentEnveloppeType::evtp_wall)
                return item;
        }
    return first;
}

TElementReportPreview *ReportPage(TProgramEnvironment &env)
{
    // Looked up by object name at every call instead of being kept, so a page that comes into
    // being later is found. The result is null as long as the main window has no child of that
    // name and type.
    return env.Form().findChild<TElementReportPreview *>(QStringLiteral("pnItemReport"));
}

// How many documents the page's two previews have shown.
int Shown(TElementReportPreview *page)
{
    // The two counters are added up so that a new document in either preview raises the total. A
    // missing page counts as 0, which lets PreviewOf compare a count taken before the page exists
    // with one taken after.
    return page ? page->frxPreviewItem->ShownCount() + page->frxPrevItem->ShownCount() : 0;
}

// Focuses the element and waits until the preview, which follows the focus
// after a delay, shows it.
TElementReportPreview *PreviewOf(TProgramEnvironment &env, TPirdElem *elem, int tab)
{
    TScriptedMainForm &form = env.Form();
    // The tab is chosen before the count is taken. A document shown directly by the tab change
    // then belongs to the starting count and can't be mistaken for the answer to the focus change
    // below.
    if (TElementReportPreview *page = ReportPage(env))
        page->pcItem->setCurrentIndex(tab);
    // The starting count for the wait: if the previews have shown 3 documents so far, the wait
    // needs a total of at least 4.
    const int shown = Shown(ReportPage(env));
    // A null element leaves the focus where it is. The wait below still asks for a new document,
    // so without one it runs into its limit and records a failure.
    if (elem)
        form.SelectTreeNode(elem, pnkElement);
    // The cast is to a reference, so a results host of another type throws std::bad_cast here
    // instead of giving a null pointer.
    TElementReportPreviewer &previewer =
        dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer();
    // A higher count alone is not enough: while the timer is active another refresh is pending and
    // could replace what was just shown. The check is an EXPECT because the ASSERT macros can't be
    // used in a function that returns a value; after a timeout the page is still returned.
    EXPECT_TRUE(
        WaitUntil([&] { return Shown(ReportPage(env)) > shown && !previewer.Timer().isActive(); }, 5000))
        << "the report preview never showed the focused element";
    // Asked for again, since the page may have been absent when the function began. The result can
    // still be null, and the test that uses it asserts on that.
    return ReportPage(env);
}

// A separate instance without an element, not the page inside the main window that ReportPage
// finds.
const TRegisterForm reportPage("pnItemReport", [](TProgramEnvironment &) {
    return std::make_unique<TElementReportPreview>();
});

// The page returned by PreviewOf isn't needed here: the call serves to focus the façade and wait,
// and the picture is of the whole main window.
const TRegisterScreenshot summary("ElementReportSummary", [](TProgramEnvironment &env) {
    PreviewOf(env, Facade(*dmTormeli->project()), 0);
    return env.Form().grab().toImage();
});

// The first tab is set again after the grab, because the main window is shared and whatever runs
// next would otherwise find the second tab in front.
const TRegisterScreenshot physics("ElementReportPhysics", [](TProgramEnvironment &env) {
    PreviewOf(env, Facade(*dmTormeli->project()), 1);
    QImage shot = env.Form().grab().toImage();
    if (TElementReportPreview *page = ReportPage(env))
        page->pcItem->setCurrentIndex(0);
    return shot;
});

// Looks at every fifth pixel in both directions, which is enough to notice a drawing: an image of
// 12 by 8 is judged by x = 0, 5, 10 and y = 0, 5, six pixels in all. A label without a pixmap
// counts as not white, so the test that expects white needs a pixmap to be there.
bool AllWhite(const QLabel &label)
{
    const QImage image = label.pixmap().toImage();
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return false;
    return true;
}

} // namespace

TEST(ElementReportPreview, TheFacadeShowsItsDrawingAndBothReports)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    // The environment is one instance shared with other tests, so the sample is opened afresh
    // instead of relying on what they left behind.
    env.OpenSample();
    TPirdItem *facade = Facade(*dmTormeli->project());
    ASSERT_NE(facade, nullptr);
    TElementReportPreview *page = PreviewOf(env, facade, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(AllWhite(*page->imConstruction));
    EXPECT_GT(page->frxPreviewItem->PageCount(), 0);
    EXPECT_FALSE(page->laOriginalName->text().isEmpty());
    // The physics report belongs to the second tab, and PreviewOf waited with the first one in
    // front. Its pages may therefore come a little later and get a wait of their own.
    page->pcItem->setCurrentIndex(1);
    EXPECT_TRUE(WaitUntil([&] { return page->frxPrevItem->PageCount() > 0; }, 5000));
    EXPECT_GT(page->frxPrevItem->PageCount(), 0);
    page->pcItem->setCurrentIndex(0);
    // The counterpart of the next test: for the façade the download must not be offered.
    EXPECT_FALSE(env.Form().ElementCommands->ac__DownloadImage->isVisible());
}

// A catalogue product with a picture link whose file is not cached: the
// download is offered and the picture stays white.
TEST(ElementReportPreview, AProductWithoutCachedPictureOffersTheDownload)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TMaterialList *list = dmTormeli->MaterialList();
    ASSERT_NE(list, nullptr);
    auto entry = std::make_unique<TBTKMaterialDB>();
    entry->initNew(QStringLiteral("Panneau catalogue"), QStringLiteral("Vendor"));
    // The link is built with the entry's information as its owner argument and then moved into
    // that same object's list. The entry must have been set up by initNew before.
    auto link = std::make_unique<TOMatdb_webinfo>(entry->information());
    link->href = QStringLiteral("https://example.invalid/never-fetched.png");
    link->mime = QStringLiteral("image/png");
    entry->information()->Webinfos.push_back(std::move(link));
    QString url, hash;
    // The hash is the file name under which the picture would lie in the cache folder. That the
    // file is absent is a precondition: with it in place, the checks at the end would say nothing
    // about a missing picture.
    ASSERT_TRUE(entry->FindFirstImageURLAndHash(QStringLiteral("fr"), url, hash));
    ASSERT_FALSE(QFileInfo::exists(GetLibraryFolder(libfolder_cacheMCT) + hash));
    // The id is copied before release() hands the entry over, because the unique_ptr is empty from
    // then on. SetInfos below ties the new item to the product through this id.
    const QString variation = entry->GetVariation(0)->id;
    ASSERT_GE(list->AddMaterialDB(entry.release(), TMaterialsOrigin::matorgUser), 0);

    auto *item = static_cast<TPirdItem *>(dmTormeli->project()->AddItem(false));
    item->SetInfos(variation, false, false);
    env.Form().updateInspector();
    TElementReportPreview *page = PreviewOf(env, item, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(env.Form().ElementCommands->ac__DownloadImage->isVisible());
    EXPECT_TRUE(AllWhite(*page->imConstruction));
}

namespace
{

// Stands in for the preview window and keeps a copy of the document, so the test can examine it
// after the call that showed it has returned.
class DocumentRecorder : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override
    {
        ++Shown;
        Last = document;
    }
    int Shown = 0;
    TReportDocument Last;
};

} // namespace

// The project print of the sample with every part of the construction
// report, as PDF: every element marked for the report has its model, the
// window list follows, and names holding the report's syntax characters
// print as they stand.
TEST(ConstructionReport, TheSampleProjectAsPdf)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TPirdProject *project = dmTormeli->project();
    ASSERT_NE(project, nullptr);
    // Both names carry quotes, brackets, braces, angle brackets and an ampersand. They are changed
    // in the open project alone, and opening the sample again at the end drops them.
    const QString projectName = QStringLiteral("Maison 'A' [1] {2} <3> & fils");
    const QString company = QStringLiteral("L'atelier [B] {C} <D> & Cie");
    project->ProjectAddr.company = projectName;
    project->AuthorAddr.company = company;
    QStringList captions;
    bool anyWindow = false;
    for (TPirdElem *e : project->ElementsList()) {
        if (auto *item = dynamic_cast<TPirdItem *>(e)) {
            if (item->PresentInReport && !item->IsInternal)
                captions << item->caption();
        } else if (dynamic_cast<TPirdWindow *>(e)) {
            anyWindow = true;
        }
    }
    // With no captions the loop over the expected texts would pass without having checked a single
    // element.
    ASSERT_FALSE(captions.isEmpty());

    DocumentRecorder preview;
    // Declared after the recorder and so destroyed before it: the recorder outlives its
    // installation as preview host. It has to be in place before the report is shown.
    const TScopedHost<IReportPreview> installed(preview);
    env.Form().Results().PrepareReportModels(env.Form());
    TdmReportModels *module = ReportModelsModule();
    ASSERT_NE(module, nullptr);
    TReportChecks all;
    for (TReportCheck c : {TReportCheck::RepConstr, TReportCheck::RepHum, TReportCheck::RepModUDyn,
                           TReportCheck::RepModDeph, TReportCheck::RepModLCA, TReportCheck::RepPIRDFirst,
                           TReportCheck::RepPIRDComments, TReportCheck::RepModOri})
        all.insert(c);
    module->ShowPirdMaterialReport(all);
    ASSERT_EQ(preview.Shown, 1);
    const TReportDocument &doc = preview.Last;
    // Strictly more pages than captions: with 5 marked elements the document needs at least 6.
    ASSERT_GT(doc.PageCount(), captions.size());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("constructions.pdf"));
    ExportReportPdf(doc, pdf);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // The line end in the pattern makes the number match as a whole; without it, an expected 12
    // would also be found in a count of 120.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc.PageCount()))))
        << info.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QStringList expected = captions;
    expected << projectName << company << QStringLiteral("page 1 de %1").arg(doc.PageCount())
             << QStringLiteral("Rapport des constructions") << QStringLiteral("Légende des constructions");
    if (anyWindow)
        expected << QStringLiteral("Liste des modèles de fenêtres");
    // EXPECT lets the loop go on after a miss, so one run names all the texts that are absent from
    // the PDF.
    for (const QString &e : expected)
        EXPECT_TRUE(text.contains(e)) << e.toStdString();
    // Keeps the PDF for a look by eye, since the temporary directory goes when the test ends.
    // QFile::copy doesn't overwrite, so a file already at that path stays as it is.
    if (qEnvironmentVariableIsSet("VARNOK_REPORT_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VARNOK_REPORT_PDF"));
    env.OpenSample();
}
