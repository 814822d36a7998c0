// A typing refused leaves the user where they typed, whatever asked for
// its confirmation (Tab, Enter, a click on another field, a dialog's Ok, a
// menu, the side panel's Save, Ctrl+S), in a number field, a grid's cell or
// a field that takes no empty name: the refusal is told once, the focus is
// back in the field with its former value selected (in a grid, on the cell,
// its editor closed), what asked for the confirmation is not done, and what
// is typed next is taken.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/EnergyPage.h"
#include "ui/editing/EnergyVectorsDialog.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialSearch.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/Material.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/TypedCell.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// The ways a typing is confirmed.
enum class TConfirm { Tab, Return, ClickElsewhere, Ok, FileMenu, SidePanelSave, CtrlS };

const char *ConfirmName(TConfirm way)
{
    switch (way) {
    case TConfirm::Tab:
        return "Tab";
    case TConfirm::Return:
        return "Enter";
    case TConfirm::ClickElsewhere:
        return "a click on another field";
    case TConfirm::Ok:
        return "a click on Ok";
    case TConfirm::FileMenu:
        return "a click on the File menu";
    case TConfirm::SidePanelSave:
        return "a click on the side panel's Save";
    case TConfirm::CtrlS:
        return "Ctrl+S";
    }
    return "";
}

// Where the user types: a field, or a grid's cell.
struct TTypingPlace {
    QWidget *Window = nullptr;
    QLineEdit *Field = nullptr;
    QAbstractItemView *Grid = nullptr;
    QModelIndex Cell = {};
    // Another field of the window, and its Ok (none in the main window).
    QWidget *Elsewhere = nullptr;
    QPushButton *Ok = nullptr;
    // What the program holds for what the user types there, as text.
    std::function<QString()> Held = {};
    // A text the place refuses, the start of what the user is told then,
    // and a text it takes.
    QString Refused = QStringLiteral("12x");
    QString Refusal = QString::fromUtf8("La valeur « 12x » est refusée.");
    QString Taken = QStringLiteral("20");
};

// A number the program holds, as the place compares it.
QString Number(double value)
{
    return QString::number(value);
}

// A click as the window system gives it: to the window first, then to the
// widget under the pointer, which takes the focus.
void ClickAsUser(QWidget *widget, QPoint pos = {})
{
    if (pos.isNull())
        pos = widget->rect().center();
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, pos));
}

QToolButton *SidePanelButton(TScriptedMainForm &form, QAction *action)
{
    for (QToolButton *b : form.tbAll->findChildren<QToolButton *>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

void Confirm(TConfirm way, const TTypingPlace &place)
{
    TScriptedMainForm &form = TProgramEnvironment::Instance().Form();
    switch (way) {
    case TConfirm::Tab:
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
        break;
    case TConfirm::Return:
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        break;
    case TConfirm::ClickElsewhere:
        ClickAsUser(place.Elsewhere);
        break;
    case TConfirm::Ok:
        ClickAsUser(place.Ok);
        break;
    case TConfirm::FileMenu: {
        QMenuBar &bar = *form.menuBar();
        ClickAsUser(&bar, bar.actionGeometry(form.meFile->menuAction()).center());
        break;
    }
    case TConfirm::SidePanelSave: {
        QToolButton *save = SidePanelButton(form, form.ac__FileSave);
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled()) << "Save is not offered while the user types";
        ClickAsUser(save);
        break;
    }
    case TConfirm::CtrlS:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        break;
    }
}

// The place's refused text typed, confirmed the given way: refused and
// taken back as a user expects; then the text it takes typed at once, and
// confirmed by Tab in a field, by Enter in a cell, is taken.
void RefusedThenRetyped(const TTypingPlace &place, TConfirm way)
{
    // The program's messages in its own box, each dismissed with Enter.
    FakeUserPrompts told;
    DismissMessagesWithEnter(told);
    QWidget &window = *place.Window;
    ASSERT_TRUE(ShowActive(window));
    const QString held = place.Held();
    QString former;
    if (place.Field) {
        former = place.Field->text();
        place.Field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitUntil([&] { return place.Field->hasFocus(); }, 5000));
        TypeOver(place.Field, place.Refused);
    } else {
        auto *editor = qobject_cast<QLineEdit *>(OpenCellEditor(*place.Grid, place.Cell));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitUntil([editor] { return editor->hasFocus(); }, 5000));
        TypeOver(editor, place.Refused);
    }

    Confirm(way, place);
    ASSERT_EQ(told.Prompts.size(), 1) << "no refusal, or more than one";
    EXPECT_TRUE(told.Prompts[0].Text.startsWith(place.Refusal)) << told.Prompts[0].Text.toStdString();
    // The window the box left.
    ASSERT_TRUE(ShowActive(window));
    if (place.Field) {
        EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == place.Field; }, 5000))
            << "the focus left the refused field";
        EXPECT_EQ(place.Field->text(), former);
        EXPECT_EQ(place.Field->selectedText(), former) << "the former value is not selected";
    } else {
        EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == place.Grid; }, 5000))
            << "the focus left the refused cell's grid";
        EXPECT_EQ(place.Grid->currentIndex(), place.Cell) << "another cell is the current one";
        EXPECT_TRUE(place.Grid->selectionModel()->isSelected(place.Cell));
        EXPECT_EQ(place.Grid->indexWidget(place.Cell), nullptr) << "the refused cell's editor stayed open";
    }
    EXPECT_EQ(place.Held(), held);
    // What asked for the confirmation went no further: no button is left
    // down, its release to run it.
    EXPECT_TRUE(window.isVisible()) << "the window closed";
    if (place.Ok) {
        EXPECT_FALSE(place.Ok->isDown()) << "Ok stays pressed";
    }
    TScriptedMainForm &form = TProgramEnvironment::Instance().Form();
    EXPECT_FALSE(form.meFile->isVisible()) << "the menu opened";

    ASSERT_TRUE(TypeKeysAtOnce(place.Taken));
    if (place.Field) {
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
    } else {
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        EXPECT_TRUE(WaitUntil([&] { return !place.Grid->indexWidget(place.Cell); }, 5000));
    }
    EXPECT_EQ(told.Prompts.size(), 1) << told.Prompts.last().Text.toStdString();
    EXPECT_EQ(place.Held(), place.Taken) << "what was typed next was not taken";
}

// The sample in French, its main window the active one.
TScriptedMainForm &SampleShown()
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
    EXPECT_TRUE(ShowActive(form));
    return form;
}

// The sample's "Façades" on its page, shown as it opens; nullptr when it
// never came.
TPirdItem *FacadeOnItsPage(TScriptedMainForm &form)
{
    TPirdItem *facade = SampleFacade();
    if (!facade || !form.SelectTreeNode(facade, pnkElement))
        return nullptr;
    TElementPage &page = *EditingPages(form).ElementPage;
    return WaitUntil([&] { return page.edItemName->isVisible(); }, 5000) ? facade : nullptr;
}

// "Façades" › "Surface".
void InFacadesArea(const std::function<void(const TTypingPlace &)> &check)
{
    TScriptedMainForm &form = SampleShown();
    TPirdItem *facade = FacadeOnItsPage(form);
    ASSERT_NE(facade, nullptr);
    TElementPage &page = *EditingPages(form).ElementPage;
    check({&form, page.edItemArea, nullptr, {}, page.edItemName, nullptr, [facade] {
               return Number(facade->area);
           }});
}

// "Façades" › "Nom": an element has a name.
void InFacadesName(const std::function<void(const TTypingPlace &)> &check)
{
    TScriptedMainForm &form = SampleShown();
    TPirdItem *facade = FacadeOnItsPage(form);
    ASSERT_NE(facade, nullptr);
    TElementPage &page = *EditingPages(form).ElementPage;
    check({&form,
           page.edItemName,
           nullptr,
           {},
           page.edItemArea,
           nullptr,
           [facade] { return facade->caption(); },
           QString(),
           QString::fromUtf8("Vous devez nommer l'élément."),
           QStringLiteral("Facade sud")});
}

// "Options LCA" › the floor area of "Habitat individuel".
void InAZonesFloorArea(const std::function<void(const TTypingPlace &)> &check)
{
    TScriptedMainForm &form = SampleShown();
    form.ac__PirdOptionsLCA->trigger();
    TLCAOptionsTab &tab = *EditingPages(form).LCATab;
    QTableWidget &areas = *tab.gdAffectations;
    ASSERT_TRUE(WaitUntil([&] { return areas.isVisible(); }, 5000));
    const QModelIndex cell = CellShowing(areas, QStringLiteral("Habitat individuel")).siblingAtColumn(2);
    ASSERT_TRUE(cell.isValid());
    check({&form, nullptr, &areas, cell, tab.edBLS, nullptr,
           [] { return Number(dmTormeli->project()->getCatFloorArea(2)); }});
}

// "Modifier la construction" of the façade › a layer added: "Recherche et
// édition d'une couche" › "Epaisseur", on the façade's EPS. The layer comes
// with the thickness taken once Ok is clicked.
void InALayersThickness(const std::function<void(const TTypingPlace &)> &check)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = SampleShown();
    TPirdItem *facade = SampleFacade();
    ASSERT_NE(facade, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(facade, pnkElement));
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        const TLayerPlace eps = LayerOf(f, QStringLiteral("Polystyr"));
        ASSERT_TRUE(eps.IsLayer());
        const TMaterial *material = f.Sections()[size_t(eps.Section)].layers[size_t(eps.Layer)].material;
        f.SelectPlace({eps.Section, -1});
        bool seen = false;
        WhenShown<TfmMaterialSearch>(
            [&](TfmMaterialSearch &search) {
                search.FocusMaterial(material);
                auto *thickness = search.findChild<TNumericEdit *>(QStringLiteral("seThickness"));
                auto *ok = search.findChild<QPushButton *>(QStringLiteral("bb__Ok"));
                ASSERT_TRUE(thickness && ok);
                check({&search,
                       thickness,
                       nullptr,
                       {},
                       search.findChild<QLineEdit *>(QStringLiteral("edSearch")),
                       ok,
                       [thickness] { return Number(thickness->Value()); }});
                ok->click();
                EXPECT_FALSE(search.isVisible()) << "Ok refused the number taken";
            },
            &seen);
        f.acLayer__AddLayer->trigger();
        ASSERT_TRUE(seen);
        int added = 0;
        for (const TMatLayer &layer : f.Sections()[size_t(eps.Section)].layers)
            added += layer.material == material && layer.Thickness == 0.2;
        EXPECT_EQ(added, 1) << "no layer of 20 cm";
    }));
}

// "Consommation d'énergie" › the heating's vectors › the first vector's
// efficiency.
void InAVectorsEfficiency(const std::function<void(const TTypingPlace &)> &check)
{
    TScriptedMainForm &form = SampleShown();
    ASSERT_TRUE(form.SelectTreeNode(dmTormeli->project()->energy(), pnkElement));
    bool seen = false;
    WhenShown<TfmEnergyVectors>(
        [&](TfmEnergyVectors &dialog) {
            if (dialog.RowCount() == 0)
                dialog.bb__Add->click();
            QTableWidget &vectors = *dialog.dgVectors;
            const QModelIndex efficiency = vectors.model()->index(0, 3);
            check({&dialog, nullptr, &vectors, efficiency, nullptr, dialog.bb__Ok,
                   [efficiency] { return Number(efficiency.data().toDouble()); }});
            dialog.bb__Cancel->click();
        },
        &seen);
    EditingPages(form).EnergyPage->cmdAddVector[0]->click();
    EXPECT_TRUE(seen);
}

// Each place the user types into that refuses what it cannot take, with
// the ways its window offers to confirm the typing.
const struct {
    const char *name;
    std::function<void(const std::function<void(const TTypingPlace &)> &)> reach;
    std::vector<TConfirm> ways;
} kPlaces[] = {
    {"LayerThickness",
     InALayersThickness,
     {TConfirm::Tab, TConfirm::Return, TConfirm::ClickElsewhere, TConfirm::Ok}},
    {"ElementArea",
     InFacadesArea,
     {TConfirm::Tab, TConfirm::ClickElsewhere, TConfirm::FileMenu, TConfirm::SidePanelSave, TConfirm::CtrlS}},
    {"ElementName",
     InFacadesName,
     {TConfirm::Tab, TConfirm::Return, TConfirm::ClickElsewhere, TConfirm::FileMenu, TConfirm::SidePanelSave,
      TConfirm::CtrlS}},
    {"ZoneFloorAreaCell",
     InAZonesFloorArea,
     {TConfirm::Tab, TConfirm::ClickElsewhere, TConfirm::FileMenu, TConfirm::CtrlS}},
    {"VectorEfficiencyCell", InAVectorsEfficiency, {TConfirm::Tab, TConfirm::Ok}},
};

} // namespace

class RefusalTakesTheFocusBack : public testing::TestWithParam<int>
{
};

TEST_P(RefusalTakesTheFocusBack, WhateverConfirmedTheTyping)
{
    const auto &p = kPlaces[GetParam()];
    for (const TConfirm way : p.ways) {
        SCOPED_TRACE(ConfirmName(way));
        p.reach([way](const TTypingPlace &place) { RefusedThenRetyped(place, way); });
    }
    TProgramEnvironment::Instance().OpenSample();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfField, RefusalTakesTheFocusBack,
                         testing::Range(0, int(std::size(kPlaces))),
                         [](const testing::TestParamInfo<int> &info) { return kPlaces[info.param].name; });
