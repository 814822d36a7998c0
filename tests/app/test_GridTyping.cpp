// A number typed into a grid's cell is taken however fast it follows the
// click on the cell, and after a typing the cell refused as at any other
// time, in every grid of numbers: a click on the selected cell and a number
// typed at once; a click on a cell of another row, the number typed at once,
// which goes into that cell, the row clicked staying the current one; a
// typing error, refused in the program's message box, the box dismissed
// with Enter, then the cell clicked again, or a cell of another row, and a
// number typed at once, or, where the grid opens its cell on any key, typed
// at once without a click. In a grid that takes no typing, digits never
// make another row the current one.
//
// Every grid the user types into opens, takes and lets go of a number one
// way: a click on a cell, a second click on it and a number typed replace
// what it held; Tab goes from a cell the user types into to the next, never
// onto a header, a caption or a read-only cell; Tab on the last of them
// (Shift+Tab on the first) takes what was typed and leaves the grid in one
// press, a refused number staying refused, the focus on its cell.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"
#include "TransportEditing.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/EnergyPage.h"
#include "ui/editing/EnergyVectorsDialog.h"
#include "ui/editing/GlazingsDialog.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PhysicsOptionsTab.h"
#include "ui/editing/PirdOptionsDialog.h"
#include "ui/editing/PredimForm.h"
#include "ui/editing/PremisesDialog.h"
#include "ui/editing/QuickLCAOptions.h"
#include "ui/editing/TechnicalPage.h"
#include "ui/editing/TransportEditor.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/TypedCell.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

namespace
{

// The window of the view made active again, as the desktop does when a
// message box over it closes; whether it came to that.
[[nodiscard]] bool BackInWindow(QAbstractItemView &view)
{
    QWidget *window = view.window();
    QApplication::setActiveWindow(window);
    return WaitUntil([window] { return window->isActiveWindow(); }, 5000);
}

// The editors the grid closed are gone, as they are by the time the user
// clicks again: a click that comes as an editor closes (the click closing
// it) opens none.
[[nodiscard]] bool ClosedEditorsGone(QAbstractItemView &view)
{
    QList<QPointer<QWidget>> closed;
    for (QWidget *w : view.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isVisible())
            closed << w;
    return WaitUntil(
        [&closed] {
            return std::all_of(closed.cbegin(), closed.cend(), [](const auto &w) { return w.isNull(); });
        },
        5000);
}

// The cell selected and its editor closed, the grid holding the focus: as
// after an earlier typing into it.
void CellSelected(QAbstractItemView &view, const QModelIndex &cell)
{
    ASSERT_TRUE(BackInWindow(view));
    view.setCurrentIndex(cell);
    // A grid that opens a cell's editor as the cell becomes the current one.
    if (view.indexWidget(cell)) {
        ASSERT_TRUE(CloseCellEditor(view, cell, Qt::Key_Escape));
    }
    view.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitUntil([&view] { return view.hasFocus(); }, 5000));
}

// Types text at once into the grid, after a click on the cell when clicked;
// then Enter, and waits until the cell's editor closed.
void TypeAtOnce(QAbstractItemView &view, const QModelIndex &cell, const QString &text, bool clicked)
{
    ASSERT_TRUE(ClosedEditorsGone(view));
    if (clicked)
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    ASSERT_TRUE(TypeKeysAtOnce(text)) << "no widget takes the keys";
    EXPECT_NE(view.indexWidget(cell), nullptr) << "no editor of the cell took the keys";
    ASSERT_TRUE(PressKey(Qt::Key_Return));
    ASSERT_TRUE(WaitUntil([&view, &cell] { return !view.indexWidget(cell); }, 5000)) << "the cell stays open";
}

// The row of a cell, its parent's row before it in a tree.
std::pair<int, int> RowOf(const QModelIndex &cell)
{
    return {cell.parent().row(), cell.row()};
}

// Clicks a cell that is not the current one, whose row is not, and types
// text at once, then Enter: the clicked cell takes it and its row stays the
// current one.
void TypeAtOnceIntoAnotherRow(QAbstractItemView &view, const QModelIndex &cell, const QString &text)
{
    ASSERT_NE(RowOf(view.currentIndex()), RowOf(cell)) << "the cell's row is the current one already";
    TypeAtOnce(view, cell, text, true);
    if (testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(RowOf(view.currentIndex()), RowOf(cell)) << "the current row moved";
    EXPECT_DOUBLE_EQ(CellNumber(view, cell), text.toDouble());
}

// The checks on one number cell of a grid, the cell's window active; other:
// a number cell of another row.
void NumbersTypedAreTaken(QAbstractItemView &view, const QModelIndex &cell, const QModelIndex &other)
{
    // The refusal in the program's own message box, which takes the focus
    // from the cell while it is up; the user dismisses it with Enter.
    FakeUserPrompts told;
    DismissMessagesWithEnter(told);
    const QString refused = QStringLiteral("1.8.0");
    const auto isRefusal = [&refused](const QString &said) {
        return said.startsWith(QString::fromUtf8("La valeur « %1 » est refusée.").arg(refused));
    };

    {
        SCOPED_TRACE("a click on the selected cell, 12 typed at once");
        CellSelected(view, cell);
        TypeAtOnce(view, cell, QStringLiteral("12"), true);
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_DOUBLE_EQ(CellNumber(view, cell), 12);
    }
    {
        SCOPED_TRACE("another row current, a click on the cell, 45 typed at once");
        CellSelected(view, other);
        TypeAtOnceIntoAnotherRow(view, cell, QStringLiteral("45"));
        if (testing::Test::HasFatalFailure())
            return;
    }
    {
        SCOPED_TRACE("1.8.0 refused, then a click on the cell, 23 typed at once");
        CellSelected(view, cell);
        TypeAtOnce(view, cell, refused, true);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(BackInWindow(view));
        ASSERT_EQ(told.Prompts.size(), 1);
        EXPECT_TRUE(isRefusal(told.Prompts[0].Text)) << told.Prompts[0].Text.toStdString();
        // The cell keeps its number and stays the selected one.
        EXPECT_EQ(view.currentIndex(), cell);
        EXPECT_DOUBLE_EQ(CellNumber(view, cell), 45);
        TypeAtOnce(view, cell, QStringLiteral("23"), true);
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_DOUBLE_EQ(CellNumber(view, cell), 23);
    }
    {
        SCOPED_TRACE("1.8.0 refused, then a click on a cell of another row, 56 typed at once");
        CellSelected(view, cell);
        TypeAtOnce(view, cell, refused, true);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(BackInWindow(view));
        ASSERT_EQ(told.Prompts.size(), 2);
        EXPECT_TRUE(isRefusal(told.Prompts[1].Text)) << told.Prompts[1].Text.toStdString();
        TypeAtOnceIntoAnotherRow(view, other, QStringLiteral("56"));
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_DOUBLE_EQ(CellNumber(view, cell), 23);
    }
    if (view.editTriggers() & QAbstractItemView::AnyKeyPressed) {
        SCOPED_TRACE("1.8.0 refused, then 34 typed at once");
        CellSelected(view, cell);
        TypeAtOnce(view, cell, refused, false);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(told.Prompts.size(), 3);
        EXPECT_TRUE(isRefusal(told.Prompts[2].Text)) << told.Prompts[2].Text.toStdString();
        ASSERT_TRUE(BackInWindow(view));
        EXPECT_TRUE(view.hasFocus());
        TypeAtOnce(view, cell, QStringLiteral("34"), false);
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_DOUBLE_EQ(CellNumber(view, cell), 34);
    }
    EXPECT_EQ(told.Prompts.size(), (view.editTriggers() & QAbstractItemView::AnyKeyPressed) ? 3 : 2);
}

// The check on a number cell of a grid and a number cell of another row.
using TCheck = std::function<void(QAbstractItemView &, const QModelIndex &, const QModelIndex &)>;

// The modal window of type T shown once its loop runs, made the active
// window; act runs on it.
template <class T> void WhenActive(const std::function<void(T &)> &act, bool &seen)
{
    QTimer::singleShot(0, [act, &seen] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window)
            return;
        seen = true;
        QApplication::setActiveWindow(window);
        if (WaitUntil([window] { return window->isActiveWindow(); }, 5000))
            act(*window);
    });
}

[[nodiscard]] bool MainWindowActive(TScriptedMainForm &form)
{
    QApplication::setActiveWindow(&form);
    return WaitUntil([&form] { return form.isActiveWindow(); }, 5000);
}

// Consommation d'énergie › Pré-dimensionnement: act runs on the window and
// the name of its row "Habitat collectif", then the window is cancelled.
void InPredimensioning(TProgramEnvironment &env,
                       const std::function<void(Tfm__Predim &, const QModelIndex &)> &act)
{
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(form.SelectTreeNode(dmTormeli->project()->energy(), pnkElement));
    bool seen = false;
    WhenActive<Tfm__Predim>(
        [&](Tfm__Predim &predim) {
            const QModelIndex name = CellShowing(*predim.grdResults, QStringLiteral("Habitat collectif"));
            EXPECT_TRUE(name.isValid());
            if (name.isValid())
                act(predim, name);
            predim.bb__Cancel->click();
        },
        seen);
    EditingPages(form).EnergyPage->cd__Predim->click();
    EXPECT_TRUE(seen);
}

// The sample's data version made the one in force, under a norm and a
// calculation version that allow it; whether one does.
[[nodiscard]] bool UseDataVersion(TLCADataVersion version)
{
    TPirdProject &project = *dmTormeli->project();
    for (int n = 0; n < EnumCount<TLCANorm>(); ++n)
        for (int c = EnumCount<TLCACalcVersion>() - 1; c >= 0; --c) {
            const TLCANorm norm = FromOrd<TLCANorm>(n);
            const TLCACalcVersion calc = FromOrd<TLCACalcVersion>(c);
            if (LCANormCalcVersions[norm].contains(calc) && IsDataVersionAllowed(version, norm, calc)) {
                project.LCACalcNorm = norm;
                project.LCACalcOpts.calcVersion = calc;
                project.LCACalcOpts.dataVersion = version;
                return dmTormeli->LCAGetDataVersion() == version;
            }
        }
    return false;
}

// The sample opened afresh, the program in French, its window the active
// one, as each grid's check starts.
void OpenSampleInFrench(TProgramEnvironment &env)
{
    env.OpenSample();
    ASSERT_TRUE(SwitchProgramLanguage(env.Form(), 0));
    ASSERT_TRUE(MainWindowActive(env.Form()));
}

// Each grid of numbers where the user finds it over the sample: opened,
// the check run on one of its number cells, then left as the user leaves
// it without keeping anything.
// numbers: whether the grid's cells refuse what is no number.
const struct {
    const char *name;
    const char *grid;
    std::function<void(TProgramEnvironment &, const TCheck &)> reach;
    bool numbers = true;
} kGrids[] = {
    {"ZoneAreas", "Options LCA › Surfaces par affectation",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         form.ac__PirdOptionsLCA->trigger();
         QTableWidget &areas = *EditingPages(form).LCATab->gdAffectations;
         check(areas, CellShowing(areas, QStringLiteral("Habitat individuel")).siblingAtColumn(2),
               CellShowing(areas, QStringLiteral("Habitat collectif")).siblingAtColumn(2));
     }},
    {"PreparatoryWorks", "Options LCA › Etayage, a work's quantity",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         dmTormeli->project()->PrepWorkShoring = QStringLiteral("W1=12.5|W2=3");
         form.UpdateFormData();
         form.ac__PirdOptionsLCA->trigger();
         QTableWidget &works = *EditingPages(form).LCATab->tsLCAStd->grShoring->Grid;
         ASSERT_EQ(works.rowCount(), 2);
         check(works, works.model()->index(0, 1), works.model()->index(1, 1));
     }},
    {"Rooms", "Pré-dimensionnement › Habitat collectif › a room's area",
     [](TProgramEnvironment &env, const TCheck &check) {
         bool seenPremises = false;
         InPredimensioning(env, [&](Tfm__Predim &predim, const QModelIndex &name) {
             WhenActive<TfrmPredimPremises>(
                 [&](TfrmPredimPremises &premises) {
                     check(*premises.gdLocaux, premises.gdLocaux->model()->index(0, 1),
                           premises.gdLocaux->model()->index(1, 1));
                     premises.reject();
                 },
                 seenPremises);
             QTest::mouseClick(predim.grdResults->viewport(), Qt::LeftButton, {},
                               predim.grdResults->visualRect(name).center());
         });
         EXPECT_TRUE(seenPremises);
     }},
    {"EnergyVectors", "Consommation d'énergie › Chauffage › a vector's share",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         ASSERT_TRUE(form.SelectTreeNode(dmTormeli->project()->energy(), pnkElement));
         bool seen = false;
         WhenActive<TfmEnergyVectors>(
             [&](TfmEnergyVectors &dialog) {
                 while (dialog.RowCount() < 2)
                     dialog.bb__Add->click();
                 check(*dialog.dgVectors, dialog.dgVectors->model()->index(0, 2),
                       dialog.dgVectors->model()->index(1, 2));
                 dialog.bb__Cancel->click();
             },
             seen);
         EditingPages(form).EnergyPage->cmdAddVector[0]->click();
         EXPECT_TRUE(seen);
     }},
    {"TransportLegs", "Editeur de transports › a leg's distance",
     [](TProgramEnvironment &env, const TCheck &check) {
         ASSERT_TRUE(OpenSampleForTransports(env));
         TScriptedMainForm &form = env.Form();
         bool seen = false;
         WhenActive<Tfm__TransportEditor>(
             [&](Tfm__TransportEditor &editor) {
                 const int row = AddLeg(editor);
                 const int other = AddLeg(editor);
                 check(*editor.gdTransports, editor.gdTransports->model()->index(row, 1),
                       editor.gdTransports->model()->index(other, 1));
                 // Yes, close without keeping the legs.
                 form.Answers = {mrYes};
                 editor.bb__Cancel->click();
                 if (editor.isVisible())
                     editor.done(QDialog::Rejected);
             },
             seen);
         form.ac__TransportEditor->trigger();
         form.Answers.clear();
         EXPECT_TRUE(seen);
     }},
    {"Layers", "Editeur de constructions › the insulation's thickness",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         TPirdItem *facade = SampleFacade();
         ASSERT_NE(facade, nullptr);
         form.vtProject->SelectElementNode(facade, true);
         EXPECT_TRUE(InConstructionEditor(env, [&check](TfmEditMaterials &f) {
             const TLayerPlace eps = LayerOf(f, QStringLiteral("Polystyr"));
             const TLayerPlace brick = LayerOf(f, QStringLiteral("Brique"));
             ASSERT_TRUE(eps.IsLayer() && brick.IsLayer());
             check(*f.vtSections, f.SectionsModel->IndexOf(eps, colThickness),
                   f.SectionsModel->IndexOf(brick, colThickness));
         }));
     }},
    {"SystemAreas", "Installations techniques › a system's served area",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         // A second category of the building's areas, each a row.
         dmTormeli->project()->setCatFloorArea(2, 150);
         form.UpdateFormData();
         TPirdTechnical *production = dmTormeli->project()->TecProd();
         ASSERT_TRUE(form.SelectTreeNode(production, pnkElement));
         TTechnicalEditPage &technical = *EditingPages(form).TechnicalPage;
         if (production->sysCount() == 0)
             technical.bbSys__Add->click();
         ASSERT_GE(technical.dgSysAreas->rowCount(), 2);
         ASSERT_TRUE(technical.dgSysAreas->isVisible());
         check(*technical.dgSysAreas, technical.dgSysAreas->model()->index(0, 3),
               technical.dgSysAreas->model()->index(1, 3));
     }},
    {"TechnicalComponents", "Installations sanitaires, détaillées › a component's quantity",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         ASSERT_TRUE(UseDataVersion(TLCADataVersion::datKBOB2012));
         const TMemTable *components = dmLCA->mtTechnical();
         ASSERT_TRUE(components && components->RecordCount() >= 2);
         TPirdTechnical *sanitary = dmTormeli->project()->TecSanitary();
         sanitary->setIsValid(true);
         sanitary->setIsDetails(true);
         for (int r : {0, 1})
             sanitary->AddTec(components->RecordAt(r).AsString(QStringLiteral("uqid")));
         form.UpdateFormData();
         ASSERT_TRUE(form.SelectTreeNode(sanitary, pnkElement));
         QTableWidget &grid = *EditingPages(form).TechnicalPage->gdTecs;
         ASSERT_TRUE(WaitUntil([&grid] { return grid.isVisible(); }, 5000));
         check(grid, grid.model()->index(0, 2), grid.model()->index(1, 2));
     }},
    {"MonthlyClimate", "Projet › Physique › Modifier › the indoor months, custom values",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         ASSERT_TRUE(form.SelectTreeNode(dmTormeli->project(), pnkElement));
         TPhysicsOptionsTab &tab = *EditingPages(form).PhysicsTab;
         EditingPages(form).pcProject->setCurrentWidget(&tab);
         tab.dgGroups->setCurrentCell(0, 0);
         bool seen = false;
         WhenActive<TfmPirdOptions>(
             [&](TfmPirdOptions &options) {
                 if (options.gbMInt->isCheckable() && !options.gbMInt->isChecked())
                     options.gbMInt->setChecked(true);
                 options.rgpirdOptTiCust__CustomValues->click();
                 options.rgpirdOptHriCust__CustomValues->click();
                 QTableWidget &months = *options.ta__Interior;
                 check(months, months.model()->index(0, TfmPirdOptions::colTemp),
                       months.model()->index(1, TfmPirdOptions::colTemp));
                 options.bbCancel->click();
             },
             seen);
         tab.bbSitu__Edit->click();
         EXPECT_TRUE(seen);
     }},
    {"SituationNames", "Projet › Physique › Situations, a situation's name",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         ASSERT_TRUE(form.SelectTreeNode(dmTormeli->project(), pnkElement));
         TPhysicsOptionsTab &tab = *EditingPages(form).PhysicsTab;
         EditingPages(form).pcProject->setCurrentWidget(&tab);
         QTableWidget &situations = *tab.dgGroups;
         ASSERT_TRUE(WaitUntil([&situations] { return situations.isVisible(); }, 5000));
         check(situations, situations.model()->index(0, 0), situations.model()->index(0, 1));
     },
     false},
    {"GlazingNames", "Outils › Vitrages › Ajouter, the names",
     [](TProgramEnvironment &env, const TCheck &check) {
         TScriptedMainForm &form = env.Form();
         bool seen = false;
         WhenActive<TfmGlazings>(
             [&](TfmGlazings &glazings) {
                 glazings.bb__Add->click();
                 QTableWidget &names = *glazings.sgNames;
                 check(names, names.model()->index(0, 1), names.model()->index(1, 1));
                 glazings.bb__Cancel->click();
                 glazings.reject();
             },
             seen);
         form.ac__EditGlazings->trigger();
         EXPECT_TRUE(seen);
     },
     false},
    {"MaterialProperties", "Matériaux › Ajouter, the new material's properties",
     [](TProgramEnvironment &env, const TCheck &check) {
         TfmMaterialSearch search(&env.Form());
         search.PrepareShowMaterialsDatabase();
         ASSERT_TRUE(ShowActive(search));
         auto *add = search.findChild<QPushButton *>(QStringLiteral("bbMat__Add"));
         ASSERT_NE(add, nullptr);
         add->click();
         ASSERT_TRUE(search.Editing());
         TMaterialInspector &properties = *search.Inspector();
         check(properties, properties.Model().IndexOfDataName(QStringLiteral("Conductivity")),
               properties.Model().IndexOfDataName(QStringLiteral("Density")));
         search.reject();
     },
     false},
};

// The grids whose cells refuse what is no number, by their place in the
// table.
std::vector<int> NumberGrids()
{
    std::vector<int> grids;
    for (int i = 0; i < int(std::size(kGrids)); ++i)
        if (kGrids[i].numbers)
            grids.push_back(i);
    return grids;
}

// The cells the user types into, row by row as the grid shows them: a
// table's in its headers' order, a tree's as its branches are open; a cell
// that keeps a list for good is chosen from, not typed into.
QList<QModelIndex> CellsTypedInto(const QAbstractItemView &view)
{
    const QAbstractItemModel &model = *view.model();
    QList<QModelIndex> rows;
    if (const auto *tree = qobject_cast<const QTreeView *>(&view)) {
        for (QModelIndex row = model.index(0, 0, view.rootIndex()); row.isValid();
             row = tree->indexBelow(row))
            rows << row;
    } else {
        const auto &table = static_cast<const QTableView &>(view);
        for (int i = 0; i < model.rowCount(); ++i)
            if (const int row = table.verticalHeader()->logicalIndex(i); !table.isRowHidden(row))
                rows << model.index(row, 0);
    }
    const QHeaderView &header = qobject_cast<const QTreeView *>(&view)
                                    ? *static_cast<const QTreeView &>(view).header()
                                    : *static_cast<const QTableView &>(view).horizontalHeader();
    QList<QModelIndex> cells;
    for (const QModelIndex &row : std::as_const(rows))
        for (int i = 0; i < header.count(); ++i)
            if (const int column = header.logicalIndex(i); !header.isSectionHidden(column))
                if (const QModelIndex cell = row.siblingAtColumn(column);
                    (cell.flags() & Qt::ItemIsEditable) && !view.indexWidget(cell))
                    cells << cell;
    return cells;
}

// Whether the focus is in the view or in an editor of its cells.
bool FocusIn(const QAbstractItemView &view)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == &view || view.isAncestorOf(focus));
}

// What a cell's editor holds: the number of a number editor, the text of a
// line, the entry chosen in a list.
QString EditorHolds(QWidget *editor)
{
    if (auto *number = qobject_cast<TNumericEdit *>(editor))
        return QString::number(number->Value());
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    if (const auto *list = qobject_cast<const QComboBox *>(editor))
        return list->currentText();
    return QStringLiteral("<no editor>");
}

// What the cell holds, as its editor shows it on opening.
QString CellHolds(QAbstractItemView &view, const QModelIndex &cell)
{
    QWidget *editor = OpenCellEditor(view, cell);
    const QString held = EditorHolds(editor);
    return !editor || CloseCellEditor(view, cell, Qt::Key_Escape) ? held : QStringLiteral("<left open>");
}

// A click on the cell as the window system gives it: to the window, then to
// the widget under the pointer, which is the cell's editor where one is
// open over it.
void ClickAsUser(QAbstractItemView &view, const QModelIndex &cell, bool twice = false)
{
    view.scrollTo(cell);
    // The page scrolled to the cell, as the user scrolls it before clicking.
    for (QWidget *w = view.parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget()) {
            const QPoint at = view.viewport()->mapTo(area->widget(), view.visualRect(cell).center());
            area->ensureVisible(at.x(), at.y());
        }
    QWidget *top = view.window();
    const QPoint at = view.viewport()->mapTo(top, view.visualRect(cell).center());
    if (twice)
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// The grid on a cell of another row than the cell's (another cell of its
// row where it has no other row), no editor open, the grid holding the
// focus: a click on the cell then selects it.
void AnotherCellSelected(QAbstractItemView &view, const QModelIndex &cell)
{
    const QAbstractItemModel &model = *view.model();
    QModelIndex other = model.index(cell.row() == 0 ? 1 : 0, cell.column(), cell.parent());
    if (!other.isValid())
        other = cell.siblingAtColumn(cell.column() == 0 ? 1 : 0);
    ASSERT_TRUE(other.isValid());
    CellSelected(view, other);
}

// Presses Tab in the widget holding the focus, Shift+Tab backwards.
void PressTab(bool forward)
{
    QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
}

// The user's path to a grid's ends: a click on the last cell they type
// into, a number typed, Tab: the number taken and the grid left for the
// field after it; the same with Shift+Tab on the first cell. A number the
// cell refuses, then Tab: refused, the focus on the grid, on the cell.
void TabTakesTheNumberAndLeavesTheGrid(QAbstractItemView &view)
{
    FakeUserPrompts told;
    DismissMessagesWithEnter(told);
    const QList<QModelIndex> cells = CellsTypedInto(view);
    ASSERT_GE(cells.size(), 2) << "the grid has no two cells to type into";
    const struct {
        const char *name;
        QModelIndex cell;
        bool forward;
        QString typed;
        bool refused;
    } cases[] = {
        {"37 in the last cell, Tab", cells.last(), true, QStringLiteral("37"), false},
        {"38 in the first cell, Shift+Tab", cells.first(), false, QStringLiteral("38"), false},
        {"1.8.0 in the last cell, Tab", cells.last(), true, QStringLiteral("1.8.0"), true},
        {"1.8.0 in the first cell, Shift+Tab", cells.first(), false, QStringLiteral("1.8.0"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPersistentModelIndex cell(c.cell);
        const QString before = CellHolds(view, cell);
        AnotherCellSelected(view, cell);
        if (testing::Test::HasFatalFailure())
            return;
        // The editor the look above closed would take the click until gone.
        ASSERT_TRUE(ClosedEditorsGone(view));
        ClickAsUser(view, cell);
        ASSERT_EQ(view.currentIndex(), cell) << "the click did not select the cell";
        ASSERT_TRUE(TypeKeysAtOnce(c.typed));
        // A list with nothing to choose opens on nothing.
        const bool opens = before != EditorHolds(nullptr);
        QWidget *editor = view.indexWidget(cell);
        if (opens) {
            ASSERT_NE(editor, nullptr) << "the number typed opened no editor";
        }
        // A cell that takes any text refuses nothing.
        if (c.refused && !qobject_cast<TNumericEdit *>(editor)) {
            if (editor) {
                ASSERT_TRUE(CloseCellEditor(view, cell, Qt::Key_Escape));
            }
            continue;
        }
        const QString typed = opens ? EditorHolds(editor) : before;
        const qsizetype toldBefore = told.Prompts.size();
        PressTab(c.forward);
        if (c.refused) {
            ASSERT_TRUE(BackInWindow(view));
            EXPECT_EQ(told.Prompts.size(), toldBefore + 1) << "no refusal, or more than one";
            EXPECT_TRUE(WaitUntil([&view] { return QApplication::focusWidget() == &view; }, 5000))
                << "the focus left the refused cell's grid";
        } else {
            EXPECT_TRUE(WaitUntil([&view] { return !FocusIn(view) && QApplication::focusWidget(); }, 5000))
                << "the focus stays in the grid";
            EXPECT_EQ(told.Prompts.size(), toldBefore);
        }
        EXPECT_EQ(view.currentIndex(), cell) << "the grid left the cell";
        EXPECT_TRUE(WaitUntil([&view, &cell] { return !view.indexWidget(cell); }, 5000))
            << "the cell stays open";
        EXPECT_EQ(CellHolds(view, cell), c.refused ? before : typed);
    }
}

// Tab from the first cell the user types into goes to each of the others in
// turn, row by row, and out of the grid after the last; Shift+Tab from the
// last the same way back: never onto a header kept in a row, a row's
// caption or a cell that takes no typing, and never round to the other end.
void TabGoesFromCellToCellTypedInto(QAbstractItemView &view)
{
    const QList<QModelIndex> cells = CellsTypedInto(view);
    ASSERT_GE(cells.size(), 2) << "the grid has no two cells to type into";
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        QList<QModelIndex> expected = cells;
        if (!forward)
            std::reverse(expected.begin(), expected.end());
        CellSelected(view, expected.first());
        if (testing::Test::HasFatalFailure())
            return;
        QList<QModelIndex> visited{view.currentIndex()};
        while (visited.size() <= expected.size() && FocusIn(view)) {
            PressTab(forward);
            if (FocusIn(view))
                visited << view.currentIndex();
        }
        EXPECT_FALSE(FocusIn(view)) << "Tab never left the grid";
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(view.indexWidget(view.currentIndex()), nullptr) << "Tab opened an editor";
    }
    // Tab from the field before the grid, the grid on no cell: it comes to
    // the first cell the user types into, not to a header or a caption.
    // (Where the window's order reaches a list kept in a cell first, the
    // list takes the focus.)
    SCOPED_TRACE("Tab into the grid");
    ASSERT_FALSE(FocusIn(view));
    view.setCurrentIndex({});
    PressTab(true);
    ASSERT_TRUE(WaitUntil([&view] { return FocusIn(view); }, 5000))
        << "Tab from the field before never came back";
    if (QApplication::focusWidget() == &view) {
        EXPECT_EQ(view.currentIndex(), cells.first());
    }
}

// A click on a cell, a second click on it, a number typed and Enter: the
// number replaces what the cell held, never goes after it.
void ASecondClickThenANumberReplaces(QAbstractItemView &view, const QModelIndex &cell)
{
    AnotherCellSelected(view, cell);
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(ClosedEditorsGone(view));
    ClickAsUser(view, cell);
    ASSERT_EQ(view.currentIndex(), cell) << "the click did not select the cell";
    EXPECT_EQ(view.indexWidget(cell), nullptr) << "selecting the cell opened its editor";
    ClickAsUser(view, cell);
    ASSERT_TRUE(TypeKeysAtOnce(QStringLiteral("35")));
    ASSERT_NE(view.indexWidget(cell), nullptr) << "no editor of the cell took the keys";
    ASSERT_TRUE(PressKey(Qt::Key_Return));
    ASSERT_TRUE(WaitUntil([&view, &cell] { return !view.indexWidget(cell); }, 5000)) << "the cell stays open";
    EXPECT_EQ(CellHolds(view, cell), QStringLiteral("35"));
}

// A double click on a cell another than the current one opens its editor
// with what it holds selected: the number typed replaces it.
void ADoubleClickThenANumberReplaces(QAbstractItemView &view, const QModelIndex &cell)
{
    const QString before = CellHolds(view, cell);
    AnotherCellSelected(view, cell);
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(ClosedEditorsGone(view));
    ClickAsUser(view, cell, true);
    ASSERT_TRUE(WaitUntil([&view, &cell] { return view.indexWidget(cell) != nullptr; }, 5000))
        << "the double click opened no editor";
    EXPECT_EQ(view.currentIndex(), cell);
    QWidget *editor = view.indexWidget(cell);
    EXPECT_EQ(EditorHolds(editor), before);
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) {
        EXPECT_EQ(line->selectedText(), line->text()) << "what the cell holds is not selected";
    }
    ASSERT_TRUE(TypeKeysAtOnce(QStringLiteral("35")));
    ASSERT_TRUE(PressKey(Qt::Key_Return));
    ASSERT_TRUE(WaitUntil([&view, &cell] { return !view.indexWidget(cell); }, 5000)) << "the cell stays open";
    EXPECT_EQ(CellHolds(view, cell), QStringLiteral("35"));
}

// A cell of the cell's row and the digits a cell of another row in its
// column starts with, which a search for them among the rows would go to;
// no cell when no other row's cell starts with a digit.
std::pair<QModelIndex, QString> CellAndDigitsOfAnotherRow(const QAbstractItemView &view,
                                                          const QModelIndex &cell)
{
    const QAbstractItemModel &model = *view.model();
    const auto leadingDigits = [](const QString &text) {
        qsizetype n = 0;
        while (n < text.size() && n < 2 && text[n].isDigit())
            ++n;
        return text.left(n);
    };
    for (int c = 0; c < model.columnCount(cell.parent()); ++c) {
        const QModelIndex here = cell.siblingAtColumn(c);
        for (int r = 0; r < model.rowCount(cell.parent()); ++r) {
            const QString digits = leadingDigits(model.index(r, c, cell.parent()).data().toString());
            if (r != cell.row() && !digits.isEmpty() && !here.data().toString().startsWith(digits) &&
                !view.visualRect(here).isEmpty())
                return {here, digits};
        }
    }
    return {};
}

// In a grid that takes no typing, the digits a cell of another row starts
// with typed at once after a click on a cell of the row in that column:
// the row stays the current one.
void DigitsKeepTheRow(QAbstractItemView &view, const QModelIndex &row)
{
    const auto [cell, digits] = CellAndDigitsOfAnotherRow(view, row);
    ASSERT_TRUE(cell.isValid()) << "no other row has a cell that starts with a digit";
    SCOPED_TRACE(QStringLiteral("%1 typed in column %2").arg(digits).arg(cell.column()).toStdString());
    ASSERT_TRUE(BackInWindow(view));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    ASSERT_EQ(view.currentIndex(), cell);
    ASSERT_TRUE(TypeKeysAtOnce(digits));
    EXPECT_EQ(RowOf(view.currentIndex()), RowOf(cell)) << "the current row moved";
    EXPECT_EQ(view.indexWidget(cell), nullptr) << "a cell that takes no typing opened an editor";
}

// Each grid of numbers that takes no typing where the user finds it over
// the sample, the check run on a row of it.
const struct {
    const char *name;
    const char *grid;
    std::function<void(TProgramEnvironment &,
                       const std::function<void(QAbstractItemView &, const QModelIndex &)> &)>
        reach;
} kReadOnlyGrids[] = {
    {"Predimensioning", "Pré-dimensionnement › the results",
     [](TProgramEnvironment &env, const auto &check) {
         InPredimensioning(
             env, [&](Tfm__Predim &predim, const QModelIndex &name) { check(*predim.grdResults, name); });
     }},
    {"Glazings", "Outils › Vitrages",
     [](TProgramEnvironment &env, const auto &check) {
         TScriptedMainForm &form = env.Form();
         bool seen = false;
         WhenActive<TfmGlazings>(
             [&](TfmGlazings &glazings) {
                 QAbstractItemView &grid = *glazings.grGlazings;
                 check(grid, grid.model()->index(0, 0));
                 glazings.reject();
             },
             seen);
         form.ac__EditGlazings->trigger();
         EXPECT_TRUE(seen);
     }},
};

// A grid's check over the sample opened afresh in French: check reaches
// the grid where the user finds it and tells whether it did; the main
// window is the active one again after, and the sample opened again.
void WhereTheUserFindsIt(const std::function<void(TProgramEnvironment &, bool &reached)> &check)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    OpenSampleInFrench(env);
    if (testing::Test::HasFatalFailure())
        return;
    bool reached = false;
    check(env, reached);
    EXPECT_TRUE(reached) << "the grid was never shown";
    EXPECT_TRUE(MainWindowActive(env.Form()));
    env.OpenSample();
}

} // namespace

class GridTyping : public testing::TestWithParam<int>
{
};

TEST_P(GridTyping, ANumberTypedAtOnceIsTaken)
{
    const auto &g = kGrids[GetParam()];
    SCOPED_TRACE(g.grid);
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    OpenSampleInFrench(env);
    if (HasFatalFailure())
        return;
    TScriptedMainForm &form = env.Form();
    form.Messages.clear();
    bool reached = false;
    g.reach(env, [&reached](QAbstractItemView &view, const QModelIndex &cell, const QModelIndex &other) {
        reached = true;
        ASSERT_TRUE(cell.isValid() && other.isValid());
        NumbersTypedAreTaken(view, cell, other);
    });
    EXPECT_TRUE(reached) << "the grid was never shown";
    // The grid and its window ask what they ask as they close; every
    // refusal was in the message box.
    for (const QString &said : std::as_const(form.Messages))
        EXPECT_FALSE(said.startsWith(QStringLiteral("La valeur « "))) << said.toStdString();
    form.Messages.clear();
    EXPECT_TRUE(MainWindowActive(form));
    env.OpenSample();
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridTyping, testing::ValuesIn(NumberGrids()),
                         [](const testing::TestParamInfo<int> &info) { return kGrids[info.param].name; });

class GridOpening : public testing::TestWithParam<int>
{
};

namespace
{

// The check run on the grid's cell where the user finds it, the grid then
// left without keeping anything.
void OnTheGridsCell(int grid, void (*check)(QAbstractItemView &, const QModelIndex &))
{
    const auto &g = kGrids[grid];
    SCOPED_TRACE(g.grid);
    WhereTheUserFindsIt([&g, check](TProgramEnvironment &env, bool &reached) {
        g.reach(env,
                [&reached, check](QAbstractItemView &view, const QModelIndex &cell, const QModelIndex &) {
                    reached = true;
                    ASSERT_TRUE(cell.isValid());
                    check(view, cell);
                });
        env.Form().Answers.clear();
    });
}

} // namespace

TEST_P(GridOpening, ASecondClickOnACellThenANumberReplacesWhatItHeld)
{
    OnTheGridsCell(GetParam(), ASecondClickThenANumberReplaces);
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridOpening, testing::Range(0, int(std::size(kGrids))),
                         [](const testing::TestParamInfo<int> &info) { return kGrids[info.param].name; });

class GridDoubleClick : public testing::TestWithParam<int>
{
};

TEST_P(GridDoubleClick, ADoubleClickOnACellThenANumberReplacesWhatItHeld)
{
    OnTheGridsCell(GetParam(), ADoubleClickThenANumberReplaces);
}

// Where a double click runs the grid's own command (the layer's material,
// the whole situation), it opens no cell.
std::vector<int> GridsADoubleClickOpens()
{
    std::vector<int> grids;
    for (int i = 0; i < int(std::size(kGrids)); ++i)
        if (std::string_view(kGrids[i].name) != "Layers" &&
            std::string_view(kGrids[i].name) != "SituationNames")
            grids.push_back(i);
    return grids;
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridDoubleClick, testing::ValuesIn(GridsADoubleClickOpens()),
                         [](const testing::TestParamInfo<int> &info) { return kGrids[info.param].name; });

class GridTabbing : public testing::TestWithParam<int>
{
};

TEST_P(GridTabbing, TabTakesTheNumberAndLeavesTheGridAtItsEnds)
{
    const auto &g = kGrids[GetParam()];
    SCOPED_TRACE(g.grid);
    WhereTheUserFindsIt([&g](TProgramEnvironment &env, bool &reached) {
        g.reach(env, [&reached](QAbstractItemView &view, const QModelIndex &, const QModelIndex &) {
            reached = true;
            TabTakesTheNumberAndLeavesTheGrid(view);
        });
        env.Form().Answers.clear();
    });
}

TEST_P(GridTabbing, TabGoesFromCellToCellTheUserTypesInto)
{
    const auto &g = kGrids[GetParam()];
    SCOPED_TRACE(g.grid);
    WhereTheUserFindsIt([&g](TProgramEnvironment &env, bool &reached) {
        g.reach(env, [&reached](QAbstractItemView &view, const QModelIndex &, const QModelIndex &) {
            reached = true;
            TabGoesFromCellToCellTypedInto(view);
        });
        // A window whose grid Tab left unchanged closes without asking.
        env.Form().Answers.clear();
    });
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridTabbing, testing::Range(0, int(std::size(kGrids))),
                         [](const testing::TestParamInfo<int> &info) { return kGrids[info.param].name; });

class ReadOnlyGridTyping : public testing::TestWithParam<int>
{
};

TEST_P(ReadOnlyGridTyping, DigitsKeepTheCurrentRow)
{
    const auto &g = kReadOnlyGrids[GetParam()];
    SCOPED_TRACE(g.grid);
    WhereTheUserFindsIt([&g](TProgramEnvironment &env, bool &reached) {
        g.reach(env, [&reached](QAbstractItemView &view, const QModelIndex &cell) {
            reached = true;
            ASSERT_TRUE(cell.isValid());
            DigitsKeepTheRow(view, cell);
        });
    });
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, ReadOnlyGridTyping, testing::Range(0, int(std::size(kReadOnlyGrids))),
                         [](const testing::TestParamInfo<int> &info) {
                             return kReadOnlyGrids[info.param].name;
                         });
