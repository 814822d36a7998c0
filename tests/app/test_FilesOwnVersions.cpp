// A project opens with the constructions and materials its file holds,
// whatever the libraries hold now under the same ids: an archived project
// shows the U values and LCA figures it was saved with, after the user
// changed the construction in the library, or when the file holds a
// version of a shipped construction or material other than the program's.
// The next save writes that version back; reading it again adds nothing.
// Opening a project changes nothing that another entry computes with, and
// an edit of a library entry that the open project uses reaches it whole.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/ConstructionsListModel.h"
#include "ui/materials/EditMaterials.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QModelIndex>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// The shipped construction "Mur extérieur en maçonnerie, isolation
// extérieure crépie (EPS)" and the layer of its EPS, 16 cm thick.
const QString kShippedWall = QStringLiteral("6FB93341-99D3-452C-9A70-7B11D95AAF60");
const QByteArray kEPSLayer = "CDC63BBC-6CD6-41B7-94B3-D604E7B1EB14";

// The sample with building physics, so that its pages show U values.
QByteArray SampleWithPhysics()
{
    QByteArray bytes = SampleBytes();
    EXPECT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    return bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
}

// The U value the element page shows for the element, once the report
// preview it asked for is drawn.
QString ShownU(TScriptedMainForm &form, TPirdItem *item)
{
    EXPECT_TRUE(form.SelectTreeNode(item, pnkElement));
    TElementPage &page = *EditingPages(form).ElementPage;
    page.pcItem->setCurrentWidget(page.tsItem__PHB);
    TElementReportPreviewer &previewer = Results(form).ElementReportPreviewer();
    EXPECT_TRUE(WaitUntil([&] { return !previewer.Timer().isActive(); }, 5000)) << "the preview never came";
    return Results(form).ElementPage().laValUStatic->text();
}

// The building's LCA total as the results compute it.
TLCAImpacts BuildingTotal()
{
    TPirdProject &project = *dmTormeli->project();
    EXPECT_TRUE(project.CalcLCA(-1)) << qPrintable(project.LCABuilding.output.lcaError);
    return project.LCABuilding.output.impTotal;
}

int ProjectLibraryCount()
{
    const TMaterialsDB *db = dmTormeli->MaterialList()->GetProjMaterialsDB(false);
    return db ? db->Count() : 0;
}

QString ConstructionOf(TPirdItem *item)
{
    auto *entry = dynamic_cast<TConstructionMaterialDB *>(item->GetMatDB());
    return entry && entry->construction() ? entry->construction()->Construction : QString();
}

// The file's line of the library entry that holds the layer, with `from`
// replaced by `to` in it.
QByteArray WithEntryValue(const QByteArray &file, const QByteArray &layer, const QByteArray &from,
                          const QByteArray &to)
{
    QList<QByteArray> lines = file.split('\n');
    int changed = 0;
    for (QByteArray &line : lines)
        if (line.contains("MaterialDB=V4;simple;") && line.contains("<layer id=\"" + layer + "\"")) {
            EXPECT_EQ(line.count(from), 1) << line.constData();
            line.replace(from, to);
            ++changed;
        }
    EXPECT_EQ(changed, 1) << "the entry of layer " << layer.constData();
    return lines.join('\n');
}

// The U value the constructions browser shows for the entry, opened by
// the element page's "change" over the element; empty when it has no row.
QString BrowserU(TScriptedMainForm &form, TPirdItem *item, const QString &id)
{
    EXPECT_TRUE(form.SelectTreeNode(item, pnkElement));
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        const TConstructionsListModel &model = browser->ListModel();
        for (int r = 0; r < model.RowCount(); ++r)
            if (model.RecAt(r)->mat && model.RecAt(r)->mat->id == id)
                shown = model.data(model.index(r, ccUValue), Qt::DisplayRole).toString();
        browser->reject();
    });
    EditingPages(form).ElementPage->bbItemChange->click();
    return shown;
}

// Outils › Edition des constructions: the entry's row, "Modifier", its EPS
// made so thick (cm) in the editor, Ok, then "Fermer". Whether the editor
// stored it.
bool EditThroughTools(TScriptedMainForm &form, const QString &id, const QString &thickness)
{
    bool stored = false;
    QTimer::singleShot(0, [&] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        const auto close = qScopeGuard([browser] {
            if (browser->isVisible())
                browser->Button(QStringLiteral("bb__close"))->click();
        });
        int row = -1;
        for (int r = 0; r < browser->ListModel().RowCount(); ++r)
            if (browser->ListModel().RecAt(r)->mat && browser->ListModel().RecAt(r)->mat->id == id)
                row = r;
        ASSERT_GE(row, 0) << "no row of the construction";
        browser->FocusRow(row);
        bool seen = false;
        WhenShown<TfmEditMaterials>(
            [&](TfmEditMaterials &f) {
                f.resize(1100, 760);
                WaitUntilDrawn(f);
                const TLayerPlace eps = LayerOf(f, QStringLiteral("Polystyr"));
                ASSERT_GE(eps.Layer, 0);
                ASSERT_TRUE(TypeIntoCell(f, ClickThickness(f, eps), thickness));
                f.bb__Ok->click();
                stored = !f.isVisible();
            },
            &seen);
        browser->Button(QStringLiteral("bb__EditConstruction"))->click();
        EXPECT_TRUE(seen) << "no editor";
    });
    form.ac__EditConstructions->trigger();
    return stored;
}

// The texts of the building table's total row, the building's LCA page
// shown.
QStringList BuildingTotalRow(TScriptedMainForm &form)
{
    const QStandardItemModel &grid = *Results(form).ProjectLCAPage().gdProjLCANumModel;
    QStringList texts;
    const int total = grid.rowCount() - 1;
    for (int c = 0; total >= 0 && c < grid.columnCount(); ++c)
        texts << grid.index(total, c).data().toString();
    return texts;
}

// The sample with building physics, its wood fibre board (the roof's
// alone) stored at that conductivity.
QByteArray SampleWithBoardOf(const QByteArray &lambda)
{
    QByteArray bytes = SampleWithWoodFibre("<thermal lambda_value=\"" + lambda +
                                           "\" mu_min=\"5\" mu_max=\"5\" therm_capa=\"0.58\"/><physical "
                                           "density=\"160\"/>");
    EXPECT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    return bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
}

} // namespace

// The roof's construction, on the file's own wood fibre board, saved into
// the user's library from the construction editor; then other projects
// opened: one holding the board at another conductivity, the sample, and
// the first file again. The user's construction keeps its entry byte for
// byte (and the user's library file is not written), and its U value in
// the constructions browser and in an element bound to it anew. The
// unchanged sample opened again writes no library either.
TEST(FilesOwnVersions, AUsersConstructionComputesAsSavedWhateverProjectsOpenAfter)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const QByteArray ownBoard = SampleWithBoardOf("0.03");
    env.OpenProject(QStringLiteral("own-board.pird"), ownBoard);
    TPirdItem *roof = ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
    ASSERT_TRUE(InConstructionEditor(env, [](TfmEditMaterials &f) {
        f.edConstructionName->setText(QStringLiteral("Toiture de l'essai"));
        f.bb__Ok->click();
    }));
    form.Answers.clear();
    auto *own = dynamic_cast<TConstructionMaterialDB *>(roof->GetMatDB());
    ASSERT_NE(own, nullptr);
    ASSERT_FALSE(own->readonly) << "the user's own construction";
    const QString ownId = own->id;
    const QString entry = SaveToXMLString(*own);
    TMaterialList &list = *dmTormeli->MaterialList();
    const QString userFile = list.GetMaterialsDBFileName(list.GetCustMaterialsDB(false));
    const auto userBytes = [&userFile] {
        QFile f(userFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray savedLibrary = userBytes();
    ASSERT_FALSE(savedLibrary.isEmpty());
    const QString ownU = ShownU(form, roof);
    const QString browserU = BrowserU(form, roof, ownId);
    ASSERT_FALSE(browserU.isEmpty());

    const struct {
        const char *name;
        QByteArray file;
    } openings[] = {{"the board at another conductivity", SampleWithBoardOf("0.06")},
                    {"the sample", SampleWithPhysics()},
                    {"the first file again", ownBoard}};
    for (const auto &opening : openings) {
        SCOPED_TRACE(opening.name);
        env.OpenProject(QStringLiteral("other-board.pird"), opening.file);
        int listId = -1;
        const TBasicMaterialDB *kept = list.FindMaterialDB(ownId, listId, false);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(SaveToXMLString(*kept).toStdString(), entry.toStdString());
        EXPECT_EQ(userBytes(), savedLibrary);
        TPirdItem *other = ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(BrowserU(form, other, ownId).toStdString(), browserU.toStdString());
        ASSERT_TRUE(ReplaceThroughBrowser(
            form, other, [&ownId](const TMatDBRec &row) { return row.mat && row.mat->id == ownId; }));
        EXPECT_EQ(ShownU(form, other).toStdString(), ownU.toStdString());
    }

    // The unchanged sample, opened again, writes no library.
    env.OpenProject(QStringLiteral("other-board.pird"), SampleWithPhysics());
    QFile projects(list.MatDBProjFileName());
    ASSERT_TRUE(projects.open(QIODevice::ReadWrite));
    const QByteArray projectBytes = projects.readAll();
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    ASSERT_TRUE(projects.setFileTime(old, QFileDevice::FileModificationTime));
    projects.close();
    env.OpenProject(QStringLiteral("other-board.pird"), SampleWithPhysics());
    ASSERT_TRUE(projects.open(QIODevice::ReadOnly));
    EXPECT_EQ(projects.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch(),
              old.toSecsSinceEpoch());
    EXPECT_EQ(projects.readAll(), projectBytes);
    EXPECT_EQ(userBytes(), savedLibrary);
    env.OpenSample();
}

// A construction of the user's library that the open project computes
// with, edited through Outils › Edition des constructions: the element page
// shown, then the building's table shown, follow each edit without a click
// elsewhere; the project is to be saved, closing asks, and the project
// saved so reopens with the figures the screen showed.
TEST(FilesOwnVersions, ALibraryEditReachesTheOpenProjectWhole)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenProject(QStringLiteral("library-edit.pird"), SampleWithPhysics());
    TPirdItem *facade = SampleFacade();
    ASSERT_NE(facade, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(facade, pnkElement));
    ASSERT_TRUE(InConstructionEditor(env, [](TfmEditMaterials &f) {
        f.edConstructionName->setText(QStringLiteral("Mur de la bibliothèque"));
        f.bb__Ok->click();
    }));
    form.Answers.clear();
    auto *own = dynamic_cast<TConstructionMaterialDB *>(facade->GetMatDB());
    ASSERT_NE(own, nullptr);
    const QString ownId = own->id;
    const QString caption = facade->caption();
    ASSERT_FALSE(SavedProjectBytes(form).isEmpty());
    const QString file = dmTormeli->GetCurrentFileName();

    // The element page shown.
    const QString u10 = ShownU(form, facade);
    QLabel &shownU = *Results(form).ElementPage().laValUStatic;
    ASSERT_TRUE(EditThroughTools(form, ownId, QStringLiteral("24")));
    EXPECT_TRUE(WaitUntil([&] { return shownU.text() != u10; }, 5000)) << qPrintable(shownU.text());
    EXPECT_TRUE(dmTormeli->project()->GetModified());
    EXPECT_TRUE(form.ac__FileSave->isEnabled());

    // The building's table shown.
    form.ac__PirdProjectLCA->trigger();
    TProjectLCAPage &page = Results(form).ProjectLCAPage();
    page.pcProjLifeCycle->setCurrentWidget(page.tsProjLCANum);
    ASSERT_TRUE(
        WaitUntil([&] { return page.tsProjLCANum->isVisible() && BuildingTotalRow(form).size() > 1; }, 5000));
    const QStringList total24 = BuildingTotalRow(form);
    ASSERT_TRUE(EditThroughTools(form, ownId, QStringLiteral("30")));
    EXPECT_TRUE(WaitUntil([&] { return BuildingTotalRow(form) != total24; }, 5000))
        << qPrintable(BuildingTotalRow(form).join(QLatin1Char(' ')));
    const QStringList total30 = BuildingTotalRow(form);
    const QString u30 = ShownU(form, facade);
    EXPECT_NE(u30, u10);

    // Closing asks; yes saves.
    form.Messages.clear();
    form.Answers = {mrYes};
    form.ac__FileClose->trigger();
    EXPECT_EQ(form.Messages, QStringList{QStringLiteral("Voulez-vous sauver votre projet")});
    form.Answers.clear();
    ASSERT_TRUE(WaitUntil([] { return !dmTormeli->project(); }, 5000)) << "the project stayed open";

    env.OpenFile(file);
    TPirdItem *reopened = ItemNamed(*dmTormeli->project(), caption);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(ShownU(form, reopened).toStdString(), u30.toStdString());
    form.ac__PirdProjectLCA->trigger();
    page.pcProjLifeCycle->setCurrentWidget(page.tsProjLCANum);
    EXPECT_TRUE(WaitUntil([&] { return BuildingTotalRow(form) == total30; }, 5000))
        << qPrintable(BuildingTotalRow(form).join(QLatin1Char(' ')));
    env.OpenSample();
}

// The façade on a construction of the user's own, saved; that construction's
// EPS then made thicker in the library through the construction editor. The
// saved project reopens with the façade's U value, the building's LCA total
// and the lifespans as saved, and saved again, its file holds the
// construction as it was.
TEST(FilesOwnVersions, AProjectReopensAsSavedAfterItsConstructionChangedInTheLibrary)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenProject(QStringLiteral("own-construction.pird"), SampleWithPhysics());
    TPirdItem *facade = SampleFacade();
    ASSERT_NE(facade, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(facade, pnkElement));
    ASSERT_TRUE(InConstructionEditor(env, [](TfmEditMaterials &f) {
        f.edConstructionName->setText(QStringLiteral("Mur de l'essai"));
        f.bb__Ok->click();
    }));
    form.Answers.clear();
    auto *own = dynamic_cast<TConstructionMaterialDB *>(facade->GetMatDB());
    ASSERT_NE(own, nullptr);
    ASSERT_FALSE(own->readonly) << "the user's own construction";
    const QString ownId = own->id;
    const QString caption = facade->caption();
    const QString savedConstruction = ConstructionOf(facade);
    const QString savedU = ShownU(form, facade);
    const TLCAImpacts savedTotal = BuildingTotal();
    const TPirdLifespans savedLifespans = facade->Lifespans;
    const QByteArray saved = SavedProjectBytes(form);
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(saved.contains(savedConstruction.toLatin1()));

    // The user's construction made thicker, through the editor.
    ASSERT_TRUE(form.SelectTreeNode(facade, pnkElement));
    ASSERT_TRUE(InConstructionEditor(env, [](TfmEditMaterials &f) {
        const TLayerPlace eps = LayerOf(f, QStringLiteral("Polystyr"));
        ASSERT_GE(eps.Layer, 0);
        ASSERT_TRUE(TypeIntoCell(f, ClickThickness(f, eps), QStringLiteral("24")));
        f.bb__Ok->click();
    }));
    form.Answers.clear();
    const QString libraryConstruction = ConstructionOf(facade);
    ASSERT_NE(libraryConstruction, savedConstruction);
    ASSERT_NE(ShownU(form, facade), savedU) << "the thicker construction has another U value";

    const int kept = ProjectLibraryCount();
    env.OpenProject(QStringLiteral("own-construction-archived.pird"), saved);
    TPirdItem *reopened = ItemNamed(*dmTormeli->project(), caption);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->ConsOrVariationId(), ownId);
    EXPECT_EQ(ConstructionOf(reopened), savedConstruction);
    EXPECT_EQ(ShownU(form, reopened).toStdString(), savedU.toStdString());
    EXPECT_EQ(BuildingTotal().items, savedTotal.items);
    EXPECT_EQ(reopened->Lifespans, savedLifespans);
    EXPECT_FALSE(dmTormeli->project()->GetModified());
    EXPECT_EQ(ProjectLibraryCount(), kept + 1) << "the saved version, kept once";

    // Saved again, the file holds the version it was made with; read again,
    // nothing more is added.
    const QByteArray again = SavedProjectBytes(form);
    EXPECT_TRUE(again.contains(savedConstruction.toLatin1()));
    EXPECT_FALSE(again.contains(libraryConstruction.toLatin1()));
    env.OpenProject(QStringLiteral("own-construction-archived.pird"), again);
    EXPECT_EQ(ProjectLibraryCount(), kept + 1);
    reopened = ItemNamed(*dmTormeli->project(), caption);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(ShownU(form, reopened).toStdString(), savedU.toStdString());
    // The user's library keeps the user's change.
    int listId = -1;
    auto *library = dynamic_cast<TConstructionMaterialDB *>(
        dmTormeli->MaterialList()->FindMaterialDB(ownId, listId, false));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->construction()->Construction, libraryConstruction);
    env.OpenSample();
}

// The façade on a shipped construction, saved; copies of the file whose
// construction or whose EPS differ from the program's. Each opens with the
// file's version (the thinner EPS, its other conductivity, its conductivity
// of 0 that leaves the façade not computed and says why), and its save
// writes that version back; read again, nothing is added. The file as
// saved, identical to the libraries, adds nothing.
TEST(FilesOwnVersions, AFileHoldingAnotherVersionOfAShippedEntryOpensWithItsOwn)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenProject(QStringLiteral("shipped-wall.pird"), SampleWithPhysics());
    TPirdItem *facade = SampleFacade();
    ASSERT_NE(facade, nullptr);
    ASSERT_TRUE(ReplaceThroughBrowser(
        form, facade, [](const TMatDBRec &row) { return row.mat && row.mat->id == kShippedWall; }));
    ASSERT_EQ(facade->ConsOrVariationId(), kShippedWall);
    const QString caption = facade->caption();
    const QString libraryU = ShownU(form, facade);
    const QByteArray saved = SavedProjectBytes(form);
    ASSERT_TRUE(saved.contains("0$0.16@" + kEPSLayer));

    struct Case {
        const char *name;
        QByteArray file;
        QByteArray written; // what the file's version writes back, where it is written as typed
        double lambda;      // of the façade's EPS, as opened
        double thickness;   // of that layer
        int added;          // entries the first reading keeps: the construction's version, its material's
    };
    const Case cases[] = {
        {"the file as saved", saved, "0$0.16@" + kEPSLayer, 0.035, 0.16, 0},
        {"a thinner EPS in the construction",
         QByteArray(saved).replace("0$0.16@" + kEPSLayer, "0$0.08@" + kEPSLayer), "0$0.08@" + kEPSLayer,
         0.035, 0.08, 1},
        {"an EPS of another conductivity",
         WithEntryValue(saved, kEPSLayer, "lambda_value=\"0.035\"", "lambda_value=\"0.02\""),
         "lambda_value=\"0.02\"", 0.02, 0.16, 2},
        {"an EPS of a conductivity of 0",
         WithEntryValue(saved, kEPSLayer, "lambda_value=\"0.035\"", "lambda_value=\"0\""), QByteArray(), 0,
         0.16, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool asSaved = c.file == saved;
        // The file; what its save writes; the file again: each reading finds
        // the version the first one kept, and its save writes it back.
        QByteArray file = c.file;
        // The project library keeps what the session read before.
        const int before = ProjectLibraryCount();
        int kept = -1;
        for (int reading = 0; reading < 3; ++reading) {
            SCOPED_TRACE(reading == 0 ? "the file" : reading == 1 ? "its save" : "the file again");
            env.OpenProject(QStringLiteral("shipped-wall-copy.pird"), reading == 2 ? c.file : file);
            // The first reading keeps the file's version once; each reading
            // after it finds that version and adds nothing.
            if (reading == 0) {
                kept = ProjectLibraryCount();
                EXPECT_EQ(kept, before + c.added);
            }
            EXPECT_EQ(ProjectLibraryCount(), kept);
            if (asSaved || reading > 0) {
                EXPECT_EQ(dmTormeli->project()->AddedMatCount, 0);
            }
            TPirdItem *item = ItemNamed(*dmTormeli->project(), caption);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->ConsOrVariationId() == kShippedWall, asSaved)
                << qPrintable(item->ConsOrVariationId());
            const TMatSections sections = SectionsOf(*item);
            const TMatLayer *eps = nullptr;
            for (const TMatSection &s : sections)
                for (const TMatLayer &l : s.layers)
                    if (l.material && l.material->TranslatedName().startsWith(QStringLiteral("Polystyrène")))
                        eps = &l;
            ASSERT_NE(eps, nullptr);
            EXPECT_DOUBLE_EQ(eps->material->Conductivity(), c.lambda);
            EXPECT_DOUBLE_EQ(eps->Thickness, c.thickness);
            const QString shown = ShownU(form, item);
            const std::optional<TPirdNotComputed> why = item->NotComputedFor(TPirdCalc::pcPhysics);
            if (c.lambda == 0) {
                ASSERT_TRUE(why.has_value());
                EXPECT_EQ(why->kind, TLCANotComputed::lncZeroConductivity);
                EXPECT_TRUE(shown.startsWith(QStringLiteral("---"))) << qPrintable(shown);
            } else {
                EXPECT_FALSE(why.has_value());
                EXPECT_EQ(shown == libraryU, asSaved) << qPrintable(shown);
            }
            const QByteArray written = SavedProjectBytes(form);
            if (!c.written.isEmpty()) {
                EXPECT_TRUE(written.contains(c.written));
            }
            if (reading == 0)
                file = written;
        }
    }
    env.OpenSample();
}
