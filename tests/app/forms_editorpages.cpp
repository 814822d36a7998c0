// The construction editor's condensation and LCA pages on a wall of the
// sample library, and the developers' test form, in the program.

#include "ProgramEnvironment.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/TestForm.h"

#include "core/dmTormeli.h"

#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QApplication>
#include <QTabWidget>

namespace
{

// The first construction of the loaded libraries with exactly that many
// sections whose first section has at least layers layers.
TConstructionEditInfo SampleWall(int sections, int layers)
{
    // The section count is exact but the layer count is a minimum: for (1, 3), one section of 2
    // layers is skipped and one of 4 is taken. Nothing found gives an info without sections.
    TConstructionEditInfo info;
    TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
    for (int i = 0; list && i < list->MaterialsDBCount(); ++i) {
        TMaterialsDB *db = list->MaterialsDBFromIndex(i);
        for (int j = 0; db && j < db->Count(); ++j) {
            auto *c = dynamic_cast<TConstructionMaterialDB *>(db->GetMaterials(j));
            if (!c || !c->construction())
                continue;
            TMatSections s;
            // The order of the tests matters: s[0] is read only once the text has parsed and the
            // section count matches, so sections must be at least 1.
            if (!StrToConstruction(list, c->construction()->Construction, s) || s.size() != sections ||
                s[0].layers.size() < layers)
                continue;
            info.ConstructionName = c->GetDisplayName(QString(), QStringLiteral("fr"));
            info.Sections = s;
            return info;
        }
    }
    return info;
}

TProgramEditorChoices &Choices()
{
    // One object serves every editor made here and outlives them, as they are given its address.
    static TProgramEditorChoices choices;
    return choices;
}

std::unique_ptr<TfmEditMaterials> Editor(TProgramEnvironment &env)
{
    TConstructionEditorServices services;
    services.Choices = &Choices();
    services.Host = &env.Form();
    services.Parent = nullptr;
    auto editor = std::make_unique<TfmEditMaterials>(services);
    TPirdCalcOptions opts = dmTormeli->DefaultPIRDopts();
    opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    opts.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    // Condensation is switched on in this local set of options, for the condensation pages drawn
    // below.
    opts.EnableCondensationCalc = true;
    editor->Prepare(QStringLiteral("Edit construction"), opts, SampleWall(1, 3));
    return editor;
}

// Builds a fresh editor for each picture, brings the wanted page to the front, waits for it to be
// drawn and grabs the whole editor, tabs included. subPage counts only for the condensation page.
QImage EditorPage(TProgramEnvironment &env, bool condensation, int subPage)
{
    auto editor = Editor(env);
    editor->resize(1180, 820);
    editor->show();
    WaitUntilDrawn(*editor);
    QWidget *page = condensation ? editor->ts__CondensationAnalyse : editor->ts__Ecobilan;
    // The editor may keep this tab hidden, so it is made visible before it is selected.
    editor->pcInfo->setTabVisible(editor->pcInfo->indexOf(page), true);
    editor->pcInfo->setCurrentWidget(page);
    // The condensation page has tabs of its own to choose from, while the LCA page is refreshed
    // explicitly so that its results are there for the picture.
    if (condensation)
        editor->pcCondensation->setCurrentIndex(subPage);
    else
        editor->RefreshItemLCA();
    // Waits a second time because the page was changed after the first drawing.
    WaitUntilDrawn(*editor);
    const QImage image = editor->grab().toImage();
    editor->close();
    return image;
}

// dmTormeli is read inside the lambda, when the form is asked for, and not while the registration
// object is being constructed at program start.
const TRegisterForm testForm("fmTest", [](TProgramEnvironment &) -> std::unique_ptr<QWidget> {
    return std::make_unique<TfmTest>(dmTormeli->MaterialList(), dmTormeli->taLCA(),
                                     dmTormeli->DefaultPIRDopts());
});

const TRegisterScreenshot condensationTable("ConstructionEditorCondensation", [](TProgramEnvironment &env) {
    return EditorPage(env, true, 0);
});
// Same page as the shot above, with the second inner tab (index 1) in place of the first.
const TRegisterScreenshot condensationDiagram("ConstructionEditorCondensationDiagram",
                                              [](TProgramEnvironment &env) {
                                                  return EditorPage(env, true, 1);
                                              });
// The 0 has no effect here, as the LCA branch does not read subPage.
const TRegisterScreenshot lcaPage("ConstructionEditorLCA",
                                  [](TProgramEnvironment &env) { return EditorPage(env, false, 0); });

} // namespace
