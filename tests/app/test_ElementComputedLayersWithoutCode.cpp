// Under the lifespans of the eCCC-Bât codes, a layer that the code rules
// leave without a code (the glass wool between the rafters of the shipped
// pitched roof) takes the lifespan of the other method: its element is
// computed, and its LCA tab, the LCA report and the construction editor
// opened from it say so, with the same lifespans and figures; a layer whose
// code is given but has no lifespan still names its element. Every
// construction of the shipped libraries makes a new element of the type its
// usage gives, computed under the codes' lifespans.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/dmECCCbat.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ResultsPages.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// The pitched roof of the shipped library.
const QString kPitchedRoof = QStringLiteral("BE41716C-6DCB-472F-AF74-E52CDA534EC3");
const QString kLayersNote =
    QStringLiteral("Sans code eCCC-Bât, ces couches ont la durée de vie de l'ancienne méthode : ");

// "Ajouter un élément" (or the command given) from the elements folder with
// the construction of that id picked in the browser: the new element.
TPirdItem *AddFromLibrary(TScriptedMainForm &form, const QString &id, QAction *command = nullptr)
{
    QAction *add = command ? command : form.ElementCommands->acPIRD__ItemAdd;
    EXPECT_TRUE(form.SelectTreeNode(nullptr, pnkElementsFolder));
    EXPECT_TRUE(PickThroughBrowser([add] { add->trigger(); },
                                   [&id](const TMatDBRec &rec) {
                                       return !rec.IsCatalogue() &&
                                              rec.mat->id.compare(id, Qt::CaseInsensitive) == 0;
                                   }))
        << "the browser did not offer " << qPrintable(id);
    auto *item = dynamic_cast<TPirdItem *>(form.GetFocusedElement(false));
    return item && item->ConsOrVariationId().compare(id, Qt::CaseInsensitive) == 0 ? item : nullptr;
}

// A new project under the lifespans of the eCCC-Bât codes.
void NewProjectUnderCodes(TProgramEnvironment &env)
{
    env.OpenSample();
    env.Form().ac__FileNew->trigger();
    ASSERT_NE(dmTormeli->project(), nullptr);
    ASSERT_EQ(dmTormeli->project()->ElementsCount(), 0);
    ChooseLifespanMode(env.Form(), TLCALifespanMode::lcaLifespanModeEccc);
}

// The building's record of the element, computed as the building is.
TLCAElement ComputedRecord(TPirdProject &prj, TPirdElem *e)
{
    EXPECT_TRUE(prj.CalcLCA(-1)) << qPrintable(prj.LCABuilding.output.lcaError);
    const TLCAElement *record = RecordOf(prj.LCABuilding, e->GUId());
    EXPECT_NE(record, nullptr);
    return record ? *record : TLCAElement();
}

// The names of the record's renewed layers that take the other method's
// lifespan, once each.
QStringList OtherMethodLayers(const TLCAElement &record)
{
    QStringList names;
    for (const TLCASection &section : record.sections)
        for (const TLCAMaterial &layer : section.materials)
            if (layer.input.renovated && layer.info.otherMethodLifespan && !names.contains(layer.input.name))
                names << layer.input.name;
    return names;
}

// The element's LCA tab, shown as the user opens it.
const QLabel &ElementLifespanNote(TScriptedMainForm &form, TPirdItem *item)
{
    EXPECT_TRUE(form.SelectTreeNode(item, pnkElement));
    TElementPage &page = *EditingPages(form).ElementPage;
    page.pcItem->setCurrentWidget(page.tsItem__Ecobilan);
    return *Results(form).ElementPage().laItemLifespanNote;
}

// "Modifier la construction associée à cet élément" on the element, a copy
// of the read-only construction accepted: act runs in the editor, which is
// cancelled afterwards, so that the project keeps its construction.
void InEditorOf(TScriptedMainForm &form, TPirdItem *item, const std::function<void(TfmEditMaterials &)> &act)
{
    ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        seen = true;
        act(*editor);
        editor->bb__Cancel->click();
        if (editor->isVisible())
            editor->reject();
    });
    form.Answers = {mrYes};
    EditingPages(form).ElementPage->bb__EditLinkedConstruction->click();
    form.Answers.clear();
    form.Messages.clear();
    ASSERT_TRUE(seen) << "no construction editor shown";
}

} // namespace

// A new house under the codes' lifespans gets the library's pitched roof:
// it is computed, its glass wool with the other method's lifespan, which
// its LCA tab, the LCA report and the construction editor say; the editor
// shows the lifespans and figures the element has. The type chosen on the
// element's page gives the other method's lifespan its slope.
TEST(ElementComputed, ALayerTheCodesLeaveWithoutCodeTakesTheOtherMethodsLifespanEverywhere)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    NewProjectUnderCodes(env);
    if (HasFatalFailure())
        return;
    TPirdProject &prj = *dmTormeli->project();
    TPirdItem *roof = AddFromLibrary(form, kPitchedRoof);
    ASSERT_NE(roof, nullptr);

    // Computed, nothing named; the glass wool alone takes the other
    // method's lifespan, every other renewed layer its code's.
    EXPECT_FALSE(roof->NotComputed().has_value());
    const TLCAElement record = ComputedRecord(prj, roof);
    ASSERT_FALSE(record.input.noImpactData);
    EXPECT_EQ(OtherMethodLayers(record), QStringList{QStringLiteral("Laine de verre")});
    for (const TLCASection &section : record.sections)
        for (const TLCAMaterial &layer : section.materials) {
            SCOPED_TRACE(qPrintable(layer.input.name));
            EXPECT_GT(layer.info.lifeSpan, 0);
            EXPECT_GT(layer.output.impManufacturing[IndPosFirst], 0);
            if (!layer.info.otherMethodLifespan) {
                EXPECT_EQ(layer.info.lifeSpan, dmECCCbat->GetLifespanECCC(layer.input.ecccbat));
            }
        }
    const QString note = kLayersNote + QStringLiteral("Laine de verre");

    // Its LCA tab says so.
    const QLabel &tabNote = ElementLifespanNote(form, roof);
    EXPECT_TRUE(
        WaitUntil([&] { return tabNote.isVisibleTo(tabNote.window()) && tabNote.text() == note; }, 5000))
        << qPrintable(tabNote.text());

    // The LCA report says it under the totals, naming the element.
    const std::map<QString, QStringList> texts = PrintedTexts(PrintLCAReport(env));
    const QStringList printed = texts.count(QStringLiteral("meGlobNotComputed"))
                                    ? texts.at(QStringLiteral("meGlobNotComputed"))
                                    : QStringList();
    EXPECT_TRUE(
        printed.join(QLatin1Char(' ')).simplified().contains(roof->caption() + QStringLiteral(": ") + note))
        << qPrintable(printed.join(QLatin1Char('|')));

    // The construction editor opened from the element: the same note, the
    // same lifespans and the same figures for its square metre.
    ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
    const TLCAElement shown = ComputedRecord(prj, roof);
    InEditorOf(form, roof, [&](TfmEditMaterials &editor) {
        editor.pcInfo->setCurrentWidget(editor.ts__Ecobilan);
        EXPECT_TRUE(WaitUntil(
            [&] {
                return editor.laLifespanNote->isVisibleTo(&editor) && editor.laLifespanNote->text() == note;
            },
            5000))
            << qPrintable(editor.laLifespanNote->text());
        const TLCAElement &edited = editor.LCAElement();
        ASSERT_EQ(edited.sections.size(), shown.sections.size());
        for (int s = 0; s < shown.sections.size(); ++s) {
            ASSERT_EQ(edited.sections[s].materials.size(), shown.sections[s].materials.size());
            for (int l = 0; l < shown.sections[s].materials.size(); ++l) {
                const TLCAMaterial &layer = shown.sections[s].materials[l];
                SCOPED_TRACE(qPrintable(layer.input.name));
                EXPECT_EQ(edited.sections[s].materials[l].info.lifeSpan, layer.info.lifeSpan);
                // The layers' column of the editor shows it.
                EXPECT_EQ(editor.SectionsModel->CellText({s, layer.input.originalLayerID}, colLifespan),
                          QString::number(layer.info.lifeSpan));
            }
        }
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            EXPECT_NEAR(edited.output.impTotal[p] * shown.input.area, shown.output.impTotal[p],
                        Tolerance(shown.output.impTotal[p]))
                << p;
    });
    if (HasFatalFailure())
        return;

    // "Toit incliné" on its page: the other method's lifespan of the glass
    // wool follows the slope (30 years on a flat roof, 40 on a pitched one).
    auto glassWool = [](const TLCAElement &e) {
        for (const TLCASection &section : e.sections)
            for (const TLCAMaterial &layer : section.materials)
                if (layer.info.otherMethodLifespan)
                    return layer.info.lifeSpan;
        return 0;
    };
    ASSERT_EQ(roof->RoofType, TPirdRoofType::roofFlat);
    EXPECT_EQ(glassWool(shown), 30);
    ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
    EditingPages(form).ElementPage->sbEnvRoofSlanted->click();
    ASSERT_EQ(roof->RoofType, TPirdRoofType::roofSlanted);
    EXPECT_EQ(glassWool(ComputedRecord(prj, roof)), 40);
    EXPECT_TRUE(WaitUntil([&] { return tabNote.text() == note; }, 5000)) << qPrintable(tabNote.text());

    // Under the other method nothing is said.
    ChooseLifespanMode(form, TLCALifespanMode::lcaLifespanModeOld);
    if (HasFatalFailure())
        return;
    ElementLifespanNote(form, roof);
    EXPECT_TRUE(WaitUntil([&] { return tabNote.isHidden(); }, 5000)) << qPrintable(tabNote.text());
    EXPECT_TRUE(OtherMethodLayers(ComputedRecord(prj, roof)).isEmpty());
    env.OpenSample();
}

// A layer whose code is given but has no lifespan (a code the table does
// not hold, from a project of another edition) names its element as not
// computed, with the layer.
TEST(ElementComputed, ALayerWhoseCodeHasNoLifespanStillNamesItsElement)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    // The sample's roof, its inner layer at the automatic lifespan with a
    // code of no lifespan.
    QByteArray bytes = SampleBytes();
    const QByteArray layer = "30$0.0125@5A1E1000-0000-4000-8000-000000000005(I0r0f0d0t0|M0);40$0.24@";
    ASSERT_EQ(bytes.count(layer), 1);
    bytes.replace(layer, "0$0.0125@5A1E1000-0000-4000-8000-000000000005(I0r0f0d0t0|M0)C99.99;40$0.24@");
    env.OpenProject(QStringLiteral("maison-code-inconnu.pird"), bytes);
    TPirdProject &prj = *dmTormeli->project();
    TPirdItem *roof = ItemNamed(prj, QStringLiteral("Toiture"));
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(roof->NotComputed().has_value()) << "the other method gives the layer its lifespan";

    ChooseLifespanMode(form, TLCALifespanMode::lcaLifespanModeEccc);
    if (HasFatalFailure())
        return;
    const std::optional<TPirdNotComputed> why = roof->NotComputed();
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncNoLifespan);
    const TLCAElement record = ComputedRecord(prj, roof);
    EXPECT_TRUE(record.input.noImpactData);
    EXPECT_TRUE(prj.LCABuilding.output.lcaError.contains(roof->caption() + QStringLiteral(": ") +
                                                         NotComputedReasonText(*why)))
        << qPrintable(prj.LCABuilding.output.lcaError);
    // Not computed, so no lifespan of either method to speak of.
    const QLabel &tabNote = ElementLifespanNote(form, roof);
    EXPECT_TRUE(WaitUntil([&] { return tabNote.isHidden(); }, 5000)) << qPrintable(tabNote.text());
    env.OpenSample();
}

// Every construction of the libraries the program ships makes, through
// "Ajouter un élément", a new element of the type its usage gives, computed
// under the codes' lifespans: each renewed layer with its code's lifespan,
// or the other method's where the rules give it none. "Ajouter une porte"
// makes a door of it, computed too.
TEST(ElementComputed, ANewElementOfEachShippedConstructionTakesItsTypeAndItsCodesLifespans)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    NewProjectUnderCodes(env);
    if (HasFatalFailure())
        return;
    TPirdProject &prj = *dmTormeli->project();
    TMaterialList &list = *dmTormeli->MaterialList();

    QList<TConstructionMaterialDB *> shipped;
    for (int i = 0; i < list.MaterialsDBCount(); ++i) {
        TMaterialsDB *library = list.MaterialsDBFromIndex(i);
        if (!list.GetMaterialsDBFileName(library).startsWith(list.MainFolder()))
            continue;
        for (int k = 0; k < library->Count(); ++k)
            if (auto *entry = dynamic_cast<TConstructionMaterialDB *>(library->GetMaterials(k)))
                shipped << entry;
    }
    ASSERT_FALSE(shipped.isEmpty());

    const auto expectComputedByCodes = [&](TPirdItem *item) {
        EXPECT_FALSE(item->NotComputed().has_value());
        const TLCAElement record = ComputedRecord(prj, item);
        ASSERT_FALSE(record.input.noImpactData);
        for (const TLCASection &section : record.sections)
            for (const TLCAMaterial &layer : section.materials) {
                if (!layer.input.renovated)
                    continue;
                SCOPED_TRACE(qPrintable(layer.input.name));
                EXPECT_GT(layer.info.lifeSpan, 0);
                EXPECT_EQ(layer.info.otherMethodLifespan, layer.input.ecccbat.isEmpty());
                if (!layer.input.ecccbat.isEmpty()) {
                    EXPECT_EQ(layer.info.lifeSpan, dmECCCbat->GetLifespanECCC(layer.input.ecccbat));
                }
            }
    };
    TElementPage &page = *EditingPages(form).ElementPage;
    for (TConstructionMaterialDB *entry : shipped) {
        SCOPED_TRACE(qPrintable(entry->id));
        TPirdItem *item = AddFromLibrary(form, entry->id);
        ASSERT_NE(item, nullptr);
        // The first usage of wall, roof and floor gives the type.
        const TMaterialsDBKindUsages usage = entry->information()->kindUsages();
        const TParentEnveloppeType designed = usage.wall    ? TParentEnveloppeType::evtp_wall
                                              : usage.roof  ? TParentEnveloppeType::evtp_roof
                                              : usage.floor ? TParentEnveloppeType::evtp_floor
                                                            : TParentEnveloppeType::evtp_wall;
        EXPECT_EQ(item->OwnerEnvType, designed);
        EXPECT_FALSE(item->IsDoor);
        EXPECT_FALSE(item->IsInternal);
        // Its page shows that type.
        QToolButton *button = designed == TParentEnveloppeType::evtp_wall    ? page.sbEnvWall
                              : designed == TParentEnveloppeType::evtp_floor ? page.sbEnvFloor
                              : item->RoofType == TPirdRoofType::roofSlanted ? page.sbEnvRoofSlanted
                                                                             : page.sbEnvRoofFlat;
        EXPECT_TRUE(WaitUntil([&] { return button->isChecked(); }, 5000));
        expectComputedByCodes(item);
        if (HasFatalFailure())
            return;
    }

    // A door of the first one.
    TPirdItem *door = AddFromLibrary(form, shipped.first()->id, form.ElementCommands->ac__PirdDoorAdd);
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->IsDoor);
    expectComputedByCodes(door);
    env.OpenSample();
}
