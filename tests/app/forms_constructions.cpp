// The construction editor and its two dialogs in the program: they open
// offscreen over the sample project, the editor is drawn on a two-section
// wall of the sample library, and the element page's "edit construction"
// command goes through the real editor.

#include "ProgramEnvironment.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/LayerOptionsDialog.h"
#include "ui/materials/MaterialReplace.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"

#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// The first construction of the loaded libraries with that many sections.
TConstructionEditInfo SampleConstruction(int sections)
{
    // The loaded libraries are walked in list order and the first match wins. With no data module,
    // no material list or no match, info goes back without sections, so a caller must look at
    // Sections before indexing it.
    TConstructionEditInfo info;
    TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
    for (int i = 0; list && i < list->MaterialsDBCount(); ++i) {
        TMaterialsDB *db = list->MaterialsDBFromIndex(i);
        for (int j = 0; db && j < db->Count(); ++j) {
            // Library entries of other kinds, and constructions without a record, are passed over
            // before their text is read.
            auto *c = dynamic_cast<TConstructionMaterialDB *>(db->GetMaterials(j));
            if (!c || !c->construction())
                continue;
            TMatSections s;
            // The count must match exactly: asked for 2, a construction of 3 sections is skipped,
            // as is one whose text does not parse against the list.
            if (!StrToConstruction(list, c->construction()->Construction, s) || s.size() != sections)
                continue;
            info.ConstructionName = c->GetDisplayName(QString(), QStringLiteral("fr"));
            info.Sections = s;
            return info;
        }
    }
    return info;
}

TPirdCalcOptions WallOptions()
{
    // The program's defaults are taken into a local and only the two owner fields are changed.
    // Unlike the search above, this needs dmTormeli to exist.
    TPirdCalcOptions opts = dmTormeli->DefaultPIRDopts();
    opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    opts.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    return opts;
}

std::unique_ptr<TfmEditMaterials> MakeEditor(TProgramEnvironment &env, IConstructionEditorChoices *choices)
{
    // The services carry addresses, not copies, so the choices and the main window have to outlive
    // the editor built on them.
    TConstructionEditorServices services;
    services.Choices = choices;
    services.Host = &env.Form();
    services.Storage = &env.Form().AppStorage();
    services.Parent = nullptr;
    auto editor = std::make_unique<TfmEditMaterials>(services);
    // The editor is filled before it is handed out, so the form walk and the screenshot start from
    // the same two-section construction.
    editor->Prepare(QStringLiteral("Edit construction"), WallOptions(), SampleConstruction(2));
    return editor;
}

TProgramEditorChoices &ProgramChoices()
{
    // Built on the first call rather than during static initialisation, and kept until the program
    // ends, so editors can hold its address.
    static TProgramEditorChoices choices;
    return choices;
}

const TRegisterForm editor("fmEditMaterials", [](TProgramEnvironment &env) -> std::unique_ptr<QWidget> {
    return MakeEditor(env, &ProgramChoices());
});
const TRegisterForm replace("fmMaterialReplace", [](TProgramEnvironment &) -> std::unique_ptr<QWidget> {
    auto d = std::make_unique<TfmMaterialReplace>(ProgramChoices());
    TConstructionEditInfo info = SampleConstruction(2);
    // Indexing an empty list is not allowed in Qt, so the dialog stays unfilled when the libraries
    // gave no construction or its first section has no layer.
    if (!info.Sections.isEmpty() && !info.Sections[0].layers.isEmpty())
        d->SetMaterials(info.Sections[0].layers[0].material, {});
    return d;
});
const TRegisterForm options("fmEditConstructionLayerOptions",
                            [](TProgramEnvironment &) -> std::unique_ptr<QWidget> {
                                auto d = std::make_unique<TfmEditConstructionLayerOptions>();
                                TConstructionEditInfo info = SampleConstruction(2);
                                if (!info.Sections.isEmpty() && !info.Sections[0].layers.isEmpty())
                                    d->Fill(info.Sections[0].layers[0], TParentEnveloppeType::evtp_wall);
                                return d;
                            });

const TRegisterScreenshot editorShot("ConstructionEditor", [](TProgramEnvironment &env) {
    auto editor = MakeEditor(env, &ProgramChoices());
    editor->resize(1180, 780);
    editor->show();
    WaitUntilDrawn(*editor);
    // Places are section then layer, counted from zero: {1, 2} is the third layer of the second
    // section, hence the two-section sample.
    editor->SelectPlace({1, 2});
    editor->pcInfo->setCurrentWidget(editor->ts__ConstructionGraph);
    // The selection and the tab change come after the first drawing, so the editor is waited for
    // again before it is grabbed.
    WaitUntilDrawn(*editor);
    const QImage image = editor->grab().toImage();
    editor->close();
    return image;
});

TEST(ConstructionEditorInProgram, TheSampleHasATwoSectionWall)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    const TConstructionEditInfo info = SampleConstruction(2);
    // A search that found nothing gives 0 sections and stops here, where the registered dialogs
    // above would just open unfilled.
    ASSERT_EQ(info.Sections.size(), 2);
    EXPECT_FALSE(info.ConstructionName.isEmpty());
}

// An element is chosen and focused, a timer is queued to play the user, then the edit command
// opens the editor and returns once it is closed. The results are read back from the element and
// from its construction's text.
TEST(ConstructionEditorInProgram, EditConstructionOfAnElementReachesTheProject)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    TPirdItem *item = nullptr;
    // The element must suit the edits below: its first layer has no fixed thickness, so 3.5 can be
    // set on it, and a second layer is there to take the lifespan.
    for (TPirdElem *e : prj->ElementsList())
        if (auto *i = dynamic_cast<TPirdItem *>(e); i && i->LoadMatDB(true)) {
            auto *c = dynamic_cast<TConstructionMaterialDB *>(i->GetMatDB());
            TMatSections s;
            if (c && c->construction() &&
                StrToConstruction(dmTormeli->MaterialList(), c->construction()->Construction, s) &&
                !s.isEmpty() && s[0].layers.size() >= 2 && s[0].layers[0].material->FixedThickness() == 0) {
                item = i;
                break;
            }
        }
    ASSERT_NE(item, nullptr) << "an element of the sample with two layers";
    // The edit command takes no argument, so the element is focused in the tree first, and the
    // focus is checked before going on.
    env.Form().vtProject->SelectElementNode(item, true);
    ASSERT_EQ(env.Form().vtProject->GetFocusedElement(false), item);
    // A read-only construction is first copied into the user library.
    env.Form().Answers = {mrYes};

    bool scripted = false;
    // Queued before the command because the modal editor holds up the test until it closes; the
    // timer fires inside the editor's own event loop. A failed ASSERT in the lambda leaves only
    // the lambda, so scripted tells the test whether the editor was found.
    QTimer::singleShot(0, [&scripted] {
        auto *f = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        scripted = true;
        if (f->edConstructionName->text().trimmed().isEmpty())
            f->edConstructionName->setText(QStringLiteral("Mur édité"));
        f->SetLayerThicknessFromEditor({0, 0}, 3.5);
        f->SetLayerLifespanFromEditor({0, 1}, 77);
        f->DrawConstruction(false);
        // Accepting the editor ends its modal loop and lets the command below return.
        f->bb__Ok->click();
    });
    env.Form().ElementCommands->acPird__ItemEditExecute();
    ASSERT_TRUE(scripted);

    EXPECT_EQ(item->GetLifespan(0, 1), 77);
    // The entry is loaded and looked up again, since the edit may have moved the element to a copy
    // in the user library; the pointer from the search could still show the old construction.
    ASSERT_TRUE(item->LoadMatDB(false));
    auto *entry = dynamic_cast<TConstructionMaterialDB *>(item->GetMatDB());
    ASSERT_NE(entry, nullptr);
    TMatSections s;
    ASSERT_TRUE(StrToConstruction(dmTormeli->MaterialList(), entry->construction()->Construction, s));
    // The editor's figure is a hundred times the stored one: 3.5 entered gives 0.035.
    EXPECT_DOUBLE_EQ(s[0].layers[0].Thickness, 0.035);
    // The lifespan is expected in two places, on the element itself and in the construction's
    // text.
    EXPECT_EQ(s[0].layers[1].Lifespan, 77);
    EXPECT_TRUE(item->GetModified());
}

} // namespace
