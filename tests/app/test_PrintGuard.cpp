// A print is made from the models it asked for. The user who picks an
// element and prints at once meets the element page's preview falling due
// while the print's selection dialog is open: the preview waits until the
// print has ended, and every print that fills the report models shows what
// it shows with the preview quiet.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/EditMaterials.h"

#include "common/Clock.h"
#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "materials/MatDBEntries.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// The element page's preview of the focused element falls due now, as its
// delay would run out; whether its timer fired.
bool PreviewFallsDue(TScriptedMainForm &form)
{
    auto *focused = dynamic_cast<TPirdItem *>(form.GetFocusedElement(false));
    if (!focused)
        return false;
    TElementReportPreviewer &previewer = Results(form).ElementReportPreviewer();
    previewer.DelayReportUpdate(focused);
    return QMetaObject::invokeMethod(&previewer.Timer(), "timeout");
}

// "Avec LCA" of the selection dialog ticked.
void WithLCA(QWidget &dialog)
{
    if (auto *lca = dialog.findChild<QCheckBox *>(QStringLiteral("ck__JustLCA")))
        lca->setChecked(true);
}

// The models a construction report printed, by the name it heads each
// with, in order.
QStringList PrintedModels(const TReportDocument &doc)
{
    return ViewTexts(doc, QStringLiteral("meDisplay"));
}
std::string Joined(const QStringList &texts)
{
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// A print that fills the report models: `choose` runs in its selection
// dialog before its OK; whether that dialog came.
using TPrint = std::function<bool(const std::function<void(QWidget &)> &choose)>;

// The same print made twice, once with the preview quiet and once with the
// preview falling due in its selection dialog: the documents it showed.
struct TTwoPrints {
    TReportDocument quiet, fallen;
};

// A clock that stands still: two prints made a moment apart, on either side
// of a minute, print the same time.
class TStoppedClock : public IClock
{
  public:
    QDateTime Now() const override { return FNow; }

  private:
    const QDateTime FNow = QDateTime::currentDateTime();
};

TTwoPrints PrintTwice(TScriptedMainForm &form, const TPrint &print)
{
    const TKeptReportOptions kept;
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    TStoppedClock stopped;
    const TScopedHost<IClock> clock(stopped);
    WaitUntilDrawn(form);
    EXPECT_TRUE(print({})) << "the selection dialog did not come";
    bool fell = false;
    EXPECT_TRUE(print([&](QWidget &) { fell = PreviewFallsDue(form); }))
        << "the selection dialog did not come";
    EXPECT_TRUE(fell) << "the preview did not fall due";
    EXPECT_EQ(shown.Documents.size(), 2u);
    if (shown.Documents.size() != 2)
        return {};
    // The preview put off by the print is made once it has ended.
    WaitUntilDrawn(form);
    EXPECT_GT(Results(form).ElementReportPage().frxPreviewItem->PageCount() +
                  Results(form).ElementReportPage().frxPrevItem->PageCount(),
              0)
        << "the preview put off by the print";
    return {shown.Documents[0], shown.Documents[1]};
}

// The sample with both reports offered (building physics and LCA), the
// façades picked in the tree.
TPirdItem *OpenWithFacadesPicked(TProgramEnvironment &env)
{
    env.OpenSample();
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    TPirdItem *facades = ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"));
    if (!facades)
        return nullptr;
    PickNode(env.Form(), facades);
    return facades;
}

} // namespace

// "Fichier › Imprimer" right after an element is picked: the construction
// report, with its LCA or without, prints every element of the project, and
// the LCA report is the building's, whenever the preview falls due.
TEST(PrintGuard, TheProjectsPrintKeepsEveryElementWhenThePreviewFallsDueInItsDialog)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    ASSERT_NE(OpenWithFacadesPicked(env), nullptr);
    // Every element the report shows, each once.
    QStringList elements;
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e); item && item->PresentInReport && !item->IsInternal)
            elements << item->caption();
    ASSERT_GT(elements.size(), 1);

    const struct {
        const char *name;
        const char *type;
        std::function<void(QWidget &)> choose;
    } reports[] = {
        {"the construction report with its LCA", kConstructionReportType, WithLCA},
        {"the construction report", kConstructionReportType, {}},
        {"the LCA report", kLCAReportType, {}},
    };
    for (const auto &report : reports) {
        SCOPED_TRACE(report.name);
        const TTwoPrints printed = PrintTwice(form, [&](const std::function<void(QWidget &)> &choose) {
            return PrintChoosing(env, report.type, [&](QWidget &dialog) {
                if (report.choose)
                    report.choose(dialog);
                if (choose)
                    choose(dialog);
            });
        });
        EXPECT_GT(printed.quiet.PageCount(), 0);
        EXPECT_EQ(printed.fallen.PageCount(), printed.quiet.PageCount());
        if (report.type == kConstructionReportType) {
            for (const QString &element : elements)
                EXPECT_EQ(PrintedModels(printed.fallen).count(element), 1)
                    << qPrintable(element) << " in " << Joined(PrintedModels(printed.fallen));
            EXPECT_EQ(Joined(PrintedModels(printed.fallen)), Joined(PrintedModels(printed.quiet)));
        } else {
            EXPECT_EQ(Joined(DocumentTexts(printed.fallen)), Joined(DocumentTexts(printed.quiet)));
        }
    }
    env.OpenSample();
}

// The construction editor's print and the constructions browser's print,
// opened over the element picked, print their own construction, not the
// element the preview would make.
TEST(PrintGuard, TheEditorsAndTheBrowsersPrintsKeepTheirOwnConstruction)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *facades = OpenWithFacadesPicked(env);
    ASSERT_NE(facades, nullptr);

    // The editor on a copy of the façades' construction, renamed so that
    // its print and the element's tell apart.
    const QString renamed = QStringLiteral("Mur imprimé depuis l'éditeur");
    TTwoPrints edited;
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &editor) {
        editor.edConstructionName->setText(renamed);
        edited = PrintTwice(form, [&](const std::function<void(QWidget &)> &choose) {
            return PrintChoosing([&] { editor.bb__Print->click(); }, nullptr, choose);
        });
    }));
    EXPECT_EQ(Joined(PrintedModels(edited.quiet)), renamed.toStdString());
    EXPECT_EQ(Joined(PrintedModels(edited.fallen)), renamed.toStdString());
    EXPECT_EQ(edited.fallen.PageCount(), edited.quiet.PageCount());

    // The browser on the element's change of construction, on a
    // construction that is not the façades'.
    const QString own = facades->ConsOrVariationId();
    TTwoPrints browsed;
    bool browsing = false;
    QTimer::singleShot(0, [&] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        if (!browser)
            return;
        TConstructionsListModel &model = browser->ListModel();
        for (int r = 0; r < model.RowCount() && !browsing; ++r) {
            const TMatDBRec &rec = *model.RecAt(r);
            if (!rec.IsCatalogue() && rec.mat && rec.mat->id.compare(own, Qt::CaseInsensitive) != 0) {
                browser->FocusRow(r);
                browsing = true;
            }
        }
        if (browsing)
            browsed = PrintTwice(form, [&](const std::function<void(QWidget &)> &choose) {
                return PrintChoosing(
                    [browser] {
                        browser->findChild<QPushButton *>(QStringLiteral("bbPrint__Print"))->click();
                    },
                    nullptr, choose);
            });
        browser->reject();
    });
    EditingPages(form).ElementPage->bbItemChange->click();
    ASSERT_TRUE(browsing) << "the browser offered no other construction";
    ASSERT_EQ(facades->ConsOrVariationId(), own) << "the browser changed the element";
    EXPECT_EQ(browsed.fallen.PageCount(), browsed.quiet.PageCount());
    EXPECT_GT(browsed.quiet.PageCount(), 0);
    EXPECT_EQ(Joined(PrintedModels(browsed.fallen)), Joined(PrintedModels(browsed.quiet)));
    EXPECT_FALSE(PrintedModels(browsed.fallen).contains(facades->caption()));
    env.OpenSample();
}
