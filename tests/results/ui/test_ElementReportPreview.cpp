// The element page's report preview: requests gathered by the timer, the
// picture and side labels of the focused element, and the two previews.

#include "results/ui/ElementReportPreview.h"

#include "support/FakePageHost.h"
#include "support/FakeProjectHost.h"
#include "support/MaterialFakes.h"

#include "materials/ConsString.h"
#include "project/PirdItem.h"
#include "results/ReportModelsModule.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Holds a previewer together with the page it fills and the hosts it asks. The tests either send
// requests through its timer or call the preview steps directly, and read the result from the
// page.
class ElementReportPreviewTest : public ::testing::Test
{
  protected:
    // The report models are shared beyond a single fixture. Releasing them here keeps one test's
    // constructions out of the next, and it happens before the previewer and the page are
    // destroyed.
    ~ElementReportPreviewTest() override { ReleaseReportModels(); }

    // Adds up both previews, so the count does not depend on which tab is in front.
    int Previews() const { return page.frxPreviewItem->ShownCount() + page.frxPrevItem->ShownCount(); }
    // Waits until the timer has run out and its tick is handled.
    void WaitForTick()
    {
        // qWaitFor() runs the event loop, without which the timer could not fire. It returns as
        // soon as the timer is idle and fails after 5 seconds.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !previewer.Timer().isActive(); }, 5000));
    }

    FakeProjectHost projectHost;
    FakePageHost host;
    TElementReportPreview page;
    // Declared last because it is built from the host and the page; it is therefore also the first
    // to be destroyed.
    TElementReportPreviewer previewer{host, page};
};

// Looks at every seventh pixel in both directions, which is enough to meet a drawing and quicker
// than a full scan. A missing picture counts as not white, so an empty label cannot pass for a
// white one.
bool AllWhite(const QLabel &label)
{
    const QImage image = label.pixmap().toImage();
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return false;
    return true;
}

} // namespace

TEST_F(ElementReportPreviewTest, RequestsWithinTheDelayGiveOnePreviewOfTheFocusedElement)
{
    TPirdItem item(nullptr), other(nullptr);
    host.Updating = false;
    host.Focused = &item;
    // Each request within the delay starts it again.
    for (int i = 0; i < 5; ++i)
        previewer.DelayReportUpdate(&item);
    // No event loop has run since the requests, so nothing can have been shown yet. The five
    // requests then end in a single preview.
    EXPECT_EQ(Previews(), 0);
    WaitForTick();
    EXPECT_EQ(Previews(), 1);

    // The focus moved before the tick: nothing.
    previewer.DelayReportUpdate(&item);
    // The request was made for the first item, but the focus is compared when the tick comes, not
    // when the request is made.
    host.Focused = &other;
    WaitForTick();
    EXPECT_EQ(Previews(), 1);

    // Pages being filled: nothing either.
    host.Focused = &item;
    host.Updating = true;
    previewer.DelayReportUpdate(&item);
    WaitForTick();
    EXPECT_EQ(Previews(), 1);
    // The request is dropped and not put off: the timer does not start again while the pages are
    // being filled.
    EXPECT_FALSE(previewer.Timer().isActive());
}

// A print holds the models from their preparing until it ends (prints
// nest): the preview falling due meanwhile, however often, leaves them as
// the print made them, and is made once the print has let them go.
TEST_F(ElementReportPreviewTest, APreviewFallingDueWhileAPrintHoldsTheModelsWaitsForItsEnd)
{
    TPirdItem item(nullptr);
    host.Updating = false;
    host.Focused = &item;
    {
        // The inner print ends while the outer one still holds the models, so they have to stay
        // marked as in use until the outer one goes.
        const TPrintReportModels print;
        {
            const TPrintReportModels nested;
        }
        ASSERT_TRUE(print.Module().ShowingModels());
        const quint64 printed = print.Module().MatModels().Generation();
        previewer.DelayReportUpdate(&item);
        for (int i = 0; i < 3; ++i) {
            // Fires the tick at once instead of waiting for the delay. The signal is private to
            // QTimer, hence the call by name. The timer still runs afterwards, which keeps the
            // request alive.
            ASSERT_TRUE(QMetaObject::invokeMethod(&previewer.Timer(), "timeout"));
            EXPECT_TRUE(previewer.Timer().isActive());
        }
        EXPECT_EQ(Previews(), 0);
        // An unchanged generation shows that the models were not rebuilt under the print.
        EXPECT_EQ(print.Module().MatModels().Generation(), printed);
    }
    // The module outlives the print, and just the hold on it has ended. The timer still running
    // then makes one preview, although three ticks came too early.
    ASSERT_NE(ReportModelsModule(), nullptr);
    EXPECT_FALSE(ReportModelsModule()->ShowingModels());
    WaitForTick();
    EXPECT_EQ(Previews(), 1);
}

TEST_F(ElementReportPreviewTest, AnElementWithoutEntryShowsAWhitePicture)
{
    TPirdItem item(nullptr);
    // The old text is there to prove that the update clears it. The update is called directly,
    // without the timer.
    page.laOriginalName->setText(QStringLiteral("stale"));
    previewer.UpdateElementReportPreview(&item);
    EXPECT_TRUE(AllWhite(*page.imConstruction));
    EXPECT_TRUE(page.laOriginalName->text().isEmpty());
    EXPECT_EQ(page.frxPreviewItem->PageCount(), 0);
}

TEST_F(ElementReportPreviewTest, SideLabelsNameTheSidesOfTheDrawing)
{
    struct Case {
        bool internal;
        TParentEnveloppeType type;
        const char *topLeft, *topRight, *bottom; // nullptr: hidden
    };
    // An internal element has the same text on both sides. For an outer one the text depends on
    // the type: roof and floor carry both labels at the top, in opposite order, while a wall has
    // one at the top and one at the bottom.
    const Case cases[] = {
        {true, TParentEnveloppeType::evtp_roof, "Intérieur", "Intérieur", nullptr},
        {true, TParentEnveloppeType::evtp_wall, "Intérieur", nullptr, "Intérieur"},
        {false, TParentEnveloppeType::evtp_roof, "Extérieur", "Intérieur", nullptr},
        {false, TParentEnveloppeType::evtp_floor, "Intérieur", "Extérieur", nullptr},
        {false, TParentEnveloppeType::evtp_wall, "Intérieur", nullptr, "Extérieur"},
    };
    // isVisible() is true only if the parents are shown as well, so without this the checks on
    // visible labels would fail.
    page.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + int(c.internal));
        TPirdItem item(nullptr);
        item.IsInternal = c.internal;
        item.OwnerEnvType = c.type;
        previewer.UpdateElementReportPreview(&item);
        EXPECT_EQ(page.laConsTopLeft->text(), QString::fromUtf8(c.topLeft));
        EXPECT_EQ(page.laConsTopRight->isVisible(), c.topRight != nullptr);
        // The text of a hidden label is not compared, as it has no meaning for the user.
        if (c.topRight) {
            EXPECT_EQ(page.laConsTopRight->text(), QString::fromUtf8(c.topRight));
        }
        EXPECT_EQ(page.laConsBottom->isVisible(), c.bottom != nullptr);
        if (c.bottom) {
            EXPECT_EQ(page.laConsBottom->text(), QString::fromUtf8(c.bottom));
        }
    }
}

TEST_F(ElementReportPreviewTest, SwitchingTabsShowsTheReportOnce)
{
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> coreGuard{core};
    FakeMaterialList list;
    TMaterial *concrete = list.add(QStringLiteral("concrete"), 2.0, 2400, 1000.0 / 3600.0);
    TdmReportModels &module = PrepareReportModels(true);
    // The list is set before the construction is added, because the construction is passed on as a
    // string and not as the layers themselves.
    module.MatModels().SetMaterialList(&list);
    TMatSection s;
    TMatLayer layer;
    layer.material = concrete;
    layer.Thickness = 0.2;
    s.layers << layer;
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    module.MatModels().AddConstruction(QStringLiteral("Mur"), ConstructionToStr({s}),
                                       TMaterialsDBKindUsages(), o, 0,
                                       TGlaserDrawOption::gldwopt_AirThickAsX);
    page.pcItem->setCurrentWidget(page.tsItem__PHB);
    previewer.PreviewPreparedModels();
    // The page count of the first showing is the measure for the rest: showing the same models
    // again must not append their pages a second time.
    const int once = page.frxPrevItem->PageCount();
    ASSERT_GT(once, 0);
    page.pcItem->setCurrentWidget(page.tsItem__Summary);
    EXPECT_GT(page.frxPreviewItem->PageCount(), 0);
    page.pcItem->setCurrentWidget(page.tsItem__PHB);
    page.pcItem->setCurrentWidget(page.tsItem__Summary);
    page.pcItem->setCurrentWidget(page.tsItem__PHB);
    EXPECT_EQ(page.frxPrevItem->PageCount(), once);
    EXPECT_EQ(previewer.Composite().PageCount(), once);
}

// The preview shows only the models it made. Once they went (a print
// empties them, a library object they pointed to was freed) or others took
// their place, a switch of tabs shows nothing of them and asks for the
// focused element's preview again; a replaced project leaves nothing shown
// nor asked for.
TEST_F(ElementReportPreviewTest, ThePreviewShowsOnlyTheModelsItMade)
{
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> coreGuard{core};
    FakeMaterialList list;
    TMatSection s;
    TMatLayer layer;
    layer.material = list.add(QStringLiteral("concrete"), 2.0, 2400, 1000.0 / 3600.0);
    layer.Thickness = 0.2;
    s.layers << layer;
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    TdmReportModels &module = PrepareReportModels(true);
    module.MatModels().SetMaterialList(&list);
    // Adds the same wall under a given name, so the two sets of models in this test differ in the
    // name alone.
    const auto add = [&](const QString &name) {
        module.MatModels().AddConstruction(name, ConstructionToStr({s}), TMaterialsDBKindUsages(), o, 0,
                                           TGlaserDrawOption::gldwopt_AirThickAsX);
    };
    TPirdItem item(nullptr);
    host.Focused = &item;
    // Visits both tabs and ends on the summary, so each preview gets its chance to show something.
    const auto switchTabs = [this] {
        page.pcItem->setCurrentWidget(page.tsItem__PHB);
        page.pcItem->setCurrentWidget(page.tsItem__Summary);
    };

    add(QStringLiteral("Mur"));
    previewer.PreviewPreparedModels();
    ASSERT_GT(page.frxPreviewItem->PageCount(), 0);
    // The module is filled again, but not through the previewer. Being non-empty is therefore not
    // enough for the models to be shown.
    module.EmptyTables();
    add(QStringLiteral("Autre"));
    switchTabs();
    EXPECT_EQ(page.frxPrevItem->PageCount(), 0);
    EXPECT_EQ(page.frxPreviewItem->PageCount(), 0);
    EXPECT_TRUE(previewer.Timer().isActive());

    // Makes a preview of the present models, so that there are pages for the replaced project to
    // clear. The label and the grey picture below serve the same purpose.
    previewer.PreviewPreparedModels();
    ASSERT_GT(page.frxPreviewItem->PageCount(), 0);
    page.laOriginalName->setText(QStringLiteral("Mur"));
    QPixmap drawing(8, 8);
    drawing.fill(Qt::gray);
    page.imConstruction->setPixmap(drawing);
    previewer.ProjectReplaced();
    EXPECT_FALSE(previewer.Timer().isActive());
    EXPECT_EQ(page.frxPreviewItem->PageCount(), 0);
    EXPECT_TRUE(page.imConstruction->pixmap().isNull());
    EXPECT_TRUE(page.laOriginalName->text().isEmpty());
    // The item still has the focus, yet the switch asks for no new preview, unlike the one after
    // the models were exchanged.
    switchTabs();
    EXPECT_EQ(page.frxPrevItem->PageCount(), 0);
    EXPECT_EQ(page.frxPreviewItem->PageCount(), 0);
    EXPECT_EQ(previewer.Composite().PageCount(), 0);
    EXPECT_FALSE(previewer.Timer().isActive());
}
