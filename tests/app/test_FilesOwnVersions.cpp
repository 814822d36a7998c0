// A project opens with the constructions and materials its file holds,
// whatever the libraries hold now under the same ids: an archived project
// shows the U values and LCA figures it was saved with, after the user
// changed the construction in the library, or when the file holds a
// version of a shipped construction or material other than the program's.
// The next save writes that version back; reading it again adds nothing.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/EditMaterials.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QLabel>
#include <QLineEdit>
#include <QModelIndex>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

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

} // namespace

// The façade on a construction of the user's own, saved; that construction's
// EPS then made thicker in the library through the construction editor. The
// saved project reopens with the façade's U value, the building's LCA total
// and the lifespans as saved, and saved again, its file holds the
// construction as it was.
TEST(FilesOwnVersions, AProjectReopensAsSavedAfterItsConstructionChangedInTheLibrary)
{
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
