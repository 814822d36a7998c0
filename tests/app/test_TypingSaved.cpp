// What the user typed is saved by the first Save, without Enter or Tab: a
// number in a field, a number in a grid cell, a name in the tree, a choice
// in a cell's list. While it is typed, Save is offered; the shortcut, the
// side panel's button and the File menu save it, and so does closing the
// project with "Oui".

#include "ElementViews.h"
#include "ProgramEnvironment.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/QuickLCAOptions.h"

#include "common/UserPrompts.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TypedCell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// How the user gives the command.
enum class TWay { Shortcut, SidePanel, FileMenu, CloseWithYes };

const char *WayName(TWay way)
{
    switch (way) {
    case TWay::Shortcut:
        return "Ctrl+S";
    case TWay::SidePanel:
        return "the side panel's Save";
    case TWay::FileMenu:
        return "Fichier > Sauver";
    case TWay::CloseWithYes:
        return "Fichier > Fermer, Oui";
    }
    return "";
}

[[nodiscard]] bool MainWindowActive(TScriptedMainForm &form)
{
    QApplication::setActiveWindow(&form);
    return WaitUntil([&form] { return form.isActiveWindow(); }, 5000);
}

QToolButton *SidePanelButton(TScriptedMainForm &form, QAction *action)
{
    for (QToolButton *b : form.tbAll->findChildren<QToolButton *>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

// The File menu opened with the mouse and its entry clicked.
void ClickFileMenuEntry(TScriptedMainForm &form, QAction *entry)
{
    QMenuBar &bar = *form.menuBar();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                      bar.actionGeometry(form.meFile->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&form] { return form.meFile->isVisible(); }, 5000));
    if (!entry->isEnabled()) {
        form.meFile->close();
        FAIL() << "the entry is grey";
    }
    QTest::mouseClick(form.meFile, Qt::LeftButton, Qt::NoModifier,
                      form.meFile->actionGeometry(entry).center());
    ASSERT_TRUE(WaitUntil([&form] { return !form.meFile->isVisible(); }, 5000));
}

// Gives the command the way the user does, while the typing is still in
// the focused field; then waits until the project is saved (or closed).
void SaveBy(TScriptedMainForm &form, TWay way)
{
    QWidget *typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    switch (way) {
    case TWay::Shortcut:
        QTest::keyClick(typing, Qt::Key_S, Qt::ControlModifier);
        break;
    case TWay::SidePanel: {
        QToolButton *button = SidePanelButton(form, form.ac__FileSave);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << "the button is grey";
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    case TWay::FileMenu:
        ClickFileMenuEntry(form, form.ac__FileSave);
        break;
    case TWay::CloseWithYes:
        form.Messages.clear();
        form.Answers = {mrYes};
        ClickFileMenuEntry(form, form.ac__FileClose);
        EXPECT_EQ(form.Messages, QStringList{QStringLiteral("Voulez-vous sauver votre projet")});
        form.Answers.clear();
        EXPECT_TRUE(WaitUntil([] { return !dmTormeli->project(); }, 5000)) << "the project stayed open";
        return;
    }
    EXPECT_TRUE(WaitUntil([] { return !dmTormeli->project()->GetModified(); }, 5000))
        << "the project is still to be saved";
    EXPECT_FALSE(form.ac__FileSave->isEnabled()) << "nothing is left to save";
}

// The typing is there to save: the project has not taken it yet, and Save
// is offered.
void ExpectTypingToSave(TScriptedMainForm &form)
{
    EXPECT_FALSE(dmTormeli->project()->GetModified());
    EXPECT_TRUE(form.ac__FileSave->isEnabled()) << "Save is not offered while the user types";
    QToolButton *button = SidePanelButton(form, form.ac__FileSave);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
}

const TWay kEveryWay[] = {TWay::Shortcut, TWay::SidePanel, TWay::FileMenu, TWay::CloseWithYes};

} // namespace

// The sample just opened, "Façades" picked, 190 typed over 185.00 in
// "Surface" and no Enter: each way of saving writes 190 into the file.
TEST(TypingSaved, ANumberTypedInAFieldIsSavedByEachWay)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    for (const TWay way : kEveryWay) {
        SCOPED_TRACE(WayName(way));
        env.OpenSample();
        TScriptedMainForm &form = env.Form();
        ASSERT_TRUE(MainWindowActive(form));
        const QString file = dmTormeli->GetCurrentFileName();
        TPirdItem *facade = ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"));
        ASSERT_NE(facade, nullptr);
        PickNode(form, facade);
        TNumericEdit *surface = EditingPages(form).ElementPage->edItemArea;
        ASSERT_TRUE(WaitUntil([surface] { return surface->isVisible(); }, 5000));
        ASSERT_EQ(surface->text(), QStringLiteral("185.00"));
        EXPECT_FALSE(form.ac__FileSave->isEnabled());
        surface->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitUntil([surface] { return surface->hasFocus(); }, 5000));
        TypeOver(surface, QStringLiteral("190"));
        ExpectTypingToSave(form);

        SaveBy(form, way);
        if (HasFatalFailure())
            return;

        env.OpenFile(file);
        facade = ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"));
        ASSERT_NE(facade, nullptr);
        EXPECT_DOUBLE_EQ(facade->area, 190);
    }
    env.OpenSample();
}

// The same for what a grid cell's open editor holds, typed or chosen and not
// stored yet: a zone's floor area in "Options LCA", an element's name typed
// in the tree, a preparatory work's type chosen in the list of its cell.
TEST(TypingSaved, WhatACellsEditorHoldsIsSaved)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const struct {
        const char *what;
        // Opens the editor with the focus and types into it.
        std::function<void(TScriptedMainForm &)> type;
        // Whether the reopened project holds the typing.
        std::function<bool(TPirdProject &)> holds;
    } cells[] = {
        {"a zone's floor area",
         [](TScriptedMainForm &form) {
             form.ac__PirdOptionsLCA->trigger();
             QTableWidget &areas = *EditingPages(form).LCATab->gdAffectations;
             QModelIndex area;
             for (QTableWidgetItem *name :
                  areas.findItems(QStringLiteral("Habitat collectif"), Qt::MatchExactly))
                 area = areas.model()->index(name->row(), 2);
             ASSERT_TRUE(area.isValid());
             ASSERT_EQ(area.data().toString(), QStringLiteral("160"));
             auto *editor = qobject_cast<TNumericEdit *>(OpenCellEditor(areas, area));
             ASSERT_NE(editor, nullptr);
             ASSERT_TRUE(WaitUntil([editor] { return editor->hasFocus(); }, 5000));
             TypeOver(editor, QStringLiteral("175"));
         },
         [](TPirdProject &prj) { return prj.getCatFloorArea(1) == 175; }},
        {"an element's name in the tree",
         [](TScriptedMainForm &form) {
             PickNode(form, ItemNamed(*dmTormeli->project(), QStringLiteral("Façades")));
             form.vtProject->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(form.vtProject, Qt::Key_F2);
             auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
             ASSERT_NE(editor, nullptr);
             ASSERT_EQ(editor->text(), QStringLiteral("Façades"));
             TypeOver(editor, QStringLiteral("Murs sud"));
         },
         [](TPirdProject &prj) { return ItemNamed(prj, QStringLiteral("Murs sud")) != nullptr; }},
        {"a preparatory work's type chosen in its list",
         [](TScriptedMainForm &form) {
             TPirdProject &prj = *dmTormeli->project();
             prj.PrepWorkShoring = QStringLiteral("T1=12.5");
             form.UpdateFormData();
             // Two types of work, as LCA data that offer some give them (the
             // shipped data offer none).
             TPrepWorkGrid &works = *EditingPages(form).LCATab->tsLCAStd->grShoring;
             works.SetTypes({{QStringLiteral("T1"), QStringLiteral("Palplanches")},
                             {QStringLiteral("T2"), QStringLiteral("Paroi berlinoise")}});
             prj.ResetModified(false);
             form.ac__PirdOptionsLCA->trigger();
             ASSERT_EQ(works.Grid->rowCount(), 1);
             auto *list =
                 qobject_cast<QComboBox *>(OpenCellEditor(*works.Grid, works.Grid->model()->index(0, 0)));
             ASSERT_NE(list, nullptr);
             ASSERT_TRUE(WaitUntil([list] { return list->hasFocus(); }, 5000));
             ASSERT_EQ(list->currentText(), QStringLiteral("Palplanches"));
             QTest::keyClick(list, Qt::Key_Down);
             ASSERT_EQ(list->currentText(), QStringLiteral("Paroi berlinoise"));
         },
         [](TPirdProject &prj) { return prj.PrepWorkShoring == QStringLiteral("T2=12.5"); }},
    };
    // The lists of types as the LCA data fill them, whatever the cases gave.
    struct TTypesRefilled {
        TScriptedMainForm &Form;
        ~TTypesRefilled() { EditingPages(Form).FillPrepWorkTypeLists(); }
    } refilled{env.Form()};
    for (const auto &cell : cells)
        for (const TWay way : {TWay::Shortcut, TWay::FileMenu, TWay::CloseWithYes}) {
            SCOPED_TRACE(testing::Message() << cell.what << ", " << WayName(way));
            env.OpenSample();
            TScriptedMainForm &form = env.Form();
            ASSERT_TRUE(MainWindowActive(form));
            const QString file = dmTormeli->GetCurrentFileName();
            cell.type(form);
            if (testing::Test::HasFatalFailure())
                return;
            ExpectTypingToSave(form);

            SaveBy(form, way);
            if (testing::Test::HasFatalFailure())
                return;

            env.OpenFile(file);
            EXPECT_TRUE(cell.holds(*dmTormeli->project()));
        }
    env.OpenSample();
}
