// What the user types and takes back leaves no trace: a number refused in a
// grid cell or a field, or a dialog cancelled, changes neither the project
// nor its modified state nor its file; a value is applied once its typing
// is confirmed, never a step on the way; a stored value with more decimals
// than shown comes back whole.

#include "ProgramEnvironment.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/EnergyPage.h"
#include "ui/editing/EnergyVectorsDialog.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PredimForm.h"
#include "ui/editing/PremisesDialog.h"
#include "ui/editing/QuickLCAOptions.h"

#include "common/widgets/FieldRanges.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/ShownTooltip.h"
#include "support/TypedCell.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// The project as "Enregistrer" would write it, and whether it is marked
// modified.
struct TKept {
    QByteArray File;
    bool Modified = false;
    bool operator==(const TKept &) const = default;
};

TKept Kept()
{
    // Asked before the file is written: writing it clears the marks.
    const bool modified = dmTormeli->project()->GetModified();
    return {ProjectBytes(), modified};
}

// What the user is told when typed is refused where numbers of that kind
// are taken.
QString Refusal(const QString &typed, TFieldKind kind, bool whole = false)
{
    const TFieldRange range = FieldRange(kind);
    return TNumericEdit::RefusalMessage(typed, range.Lower, range.Upper, whole);
}

// The dialog the program shows modally, made the active window as opening
// it makes it; none when another is shown.
template <class T> T *ActiveModal()
{
    auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!dialog)
        return nullptr;
    QApplication::setActiveWindow(dialog);
    EXPECT_TRUE(WaitUntil([dialog] { return dialog->isActiveWindow(); }, 5000));
    return dialog;
}

// The main window is the one the user works in, whatever window an earlier
// test made active.
[[nodiscard]] bool MainWindowActive(TScriptedMainForm &form)
{
    QApplication::setActiveWindow(&form);
    return WaitUntil([&form] { return form.isActiveWindow(); }, 5000);
}

// The project node focused and the tab of its page shown, as its menu
// entry does.
void ShowLCAOptions(TScriptedMainForm &form)
{
    form.ac__PirdOptionsLCA->trigger();
}

} // namespace

// "Consommation d'énergie" › "Pré-dimensionnement" › the premises of
// "Habitat collectif": a room's area typed as "12x", "-5" or "abc" is refused
// with the range and the room keeps its area; the calculator's lighting is
// what it was once the dialog is confirmed.
TEST(RefusedTyping, ARoomsAreaTakesAnAreaOnly)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    TPirdEnergy *energy = dmTormeli->project()->energy();
    ASSERT_TRUE(form.SelectTreeNode(energy, pnkElement));
    const TKept before = Kept();
    bool seenPredim = false, seenPremises = false;
    double lightingBefore = 0, lightingAfter = 0;
    // Types into the premises dialog, then confirms it, whatever failed.
    const auto typeIntoRooms = [&form](TfrmPredimPremises &premises) {
        QTableView &rooms = *premises.gdLocaux;
        ASSERT_GT(rooms.model()->rowCount(), 0);
        const double held = CellNumber(rooms, rooms.model()->index(0, 1));
        for (const char *typed : {"12x", "-5", "abc", ""}) {
            SCOPED_TRACE(typed);
            form.Messages.clear();
            ASSERT_TRUE(TypeIntoNumberCell(rooms, rooms.model()->index(0, 1), QString::fromLatin1(typed)));
            EXPECT_EQ(form.Messages, QStringList{Refusal(QString::fromLatin1(typed), TFieldKind::Area)});
            EXPECT_DOUBLE_EQ(CellNumber(rooms, rooms.model()->index(0, 1)), held);
        }
    };
    const auto openPremises = [&](Tfm__Predim &predim) {
        const QModelIndex name = CellShowing(*predim.grdResults, QStringLiteral("Habitat collectif"));
        ASSERT_TRUE(name.isValid());
        lightingBefore = predim.Total(QStringLiteral("lighting_0"));
        QTimer::singleShot(0, [&] {
            auto *premises = ActiveModal<TfrmPredimPremises>();
            if (!premises)
                return;
            seenPremises = true;
            typeIntoRooms(*premises);
            premises->bb__ok->click();
            if (premises->isVisible())
                premises->reject();
        });
        QTest::mouseClick(predim.grdResults->viewport(), Qt::LeftButton, {},
                          predim.grdResults->visualRect(name).center());
        lightingAfter = predim.Total(QStringLiteral("lighting_0"));
    };
    QTimer::singleShot(0, [&] {
        auto *predim = ActiveModal<Tfm__Predim>();
        if (!predim)
            return;
        seenPredim = true;
        openPremises(*predim);
        predim->bb__Cancel->click();
    });
    EditingPages(form).EnergyPage->cd__Predim->click();
    ASSERT_TRUE(seenPredim);
    ASSERT_TRUE(seenPremises);
    EXPECT_DOUBLE_EQ(lightingAfter, lightingBefore);
    EXPECT_TRUE(Kept() == before) << "the project changed or is marked modified";
    QApplication::setActiveWindow(&form);
}

// On a new house, "Options LCA": the floor area of "Habitat individuel"
// typed as "1.8.0", "12,5,0" or nothing is refused; the area stays in force,
// the reference area and the totals do not move, the project is not marked
// modified. A number is taken.
TEST(RefusedTyping, AZonesFloorAreaTakesAnAreaOnly)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    form.ac__FileNew->trigger();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    ShowLCAOptions(form);
    QTableWidget &areas = *EditingPages(form).LCATab->gdAffectations;
    const QModelIndex name = CellShowing(areas, QStringLiteral("Habitat individuel"));
    ASSERT_TRUE(name.isValid());
    const QModelIndex area = name.siblingAtColumn(2);
    form.Messages.clear();
    ASSERT_TRUE(TypeIntoNumberCell(areas, area, QStringLiteral("180")));
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(u'\n').toStdString();
    ASSERT_DOUBLE_EQ(prj->sre(), 180);
    prj->CalcLCA(-1);
    const TLCAOutput totals = prj->LCABuilding.output;
    prj->ResetModified(false);
    const TKept before = Kept();
    for (const char *typed : {"1.8.0", "12,5,0", "", "-180"}) {
        SCOPED_TRACE(typed);
        form.Messages.clear();
        ASSERT_TRUE(TypeIntoNumberCell(areas, area, QString::fromLatin1(typed)));
        EXPECT_EQ(form.Messages, QStringList{Refusal(QString::fromLatin1(typed), TFieldKind::Area)});
        EXPECT_EQ(area.data().toString(), QStringLiteral("180"));
        EXPECT_DOUBLE_EQ(prj->sre(), 180);
        prj->CalcLCA(-1);
        EXPECT_TRUE(prj->LCABuilding.output == totals) << "the totals moved";
        EXPECT_TRUE(Kept() == before) << "the project changed or is marked modified";
    }
    form.Messages.clear();
    ASSERT_TRUE(TypeIntoNumberCell(areas, area, QStringLiteral("1,8")));
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(prj->sre(), 1.8);
    EXPECT_TRUE(prj->GetModified());
    env.OpenSample();
}

// A preparatory work's quantity: a typing error or a negative quantity is
// refused with the range and the work keeps its quantity; a number is
// taken into the project's list.
TEST(RefusedTyping, APreparatoryWorksQuantityTakesAQuantityOnly)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    TPirdProject *prj = dmTormeli->project();
    TLCAStdSheet &sheet = *EditingPages(form).LCATab->tsLCAStd;
    const struct {
        TPrepWorkGrid *grid;
        QString TPirdProject::*text;
        TFieldKind quantity;
    } works[] = {
        {sheet.grShoring, &TPirdProject::PrepWorkShoring, TFieldKind::Area},
        {sheet.grPiles, &TPirdProject::PrepWorkPiles, TFieldKind::Length},
        {sheet.grWaterPumping, &TPirdProject::PrepWorkWaterPumping, TFieldKind::Volume},
    };
    for (const auto &w : works) {
        SCOPED_TRACE(w.grid->objectName().toStdString());
        // A work, 12.5 of it, as read from a file (the shipped reference
        // data name no type of work: the id shows).
        const QString work = w.grid->Types().isEmpty() ? QStringLiteral("W1") : w.grid->Types().first().first;
        prj->*w.text = work + QStringLiteral("=12.5");
        form.UpdateFormData();
        ShowLCAOptions(form);
        QTableWidget &grid = *w.grid->Grid;
        ASSERT_TRUE(grid.isVisible());
        ASSERT_EQ(grid.rowCount(), 1);
        prj->ResetModified(false);
        const TKept before = Kept();
        for (const char *typed : {"12x", "-3", "abc"}) {
            SCOPED_TRACE(typed);
            form.Messages.clear();
            ASSERT_TRUE(TypeIntoNumberCell(grid, grid.model()->index(0, 1), QString::fromLatin1(typed)));
            EXPECT_EQ(form.Messages, QStringList{Refusal(QString::fromLatin1(typed), w.quantity)});
            EXPECT_EQ(prj->*w.text, work + QStringLiteral("=12.5"));
            EXPECT_TRUE(Kept() == before) << "the project changed or is marked modified";
        }
        form.Messages.clear();
        ASSERT_TRUE(TypeIntoNumberCell(grid, grid.model()->index(0, 1), QStringLiteral("20")));
        EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(u'\n').toStdString();
        EXPECT_EQ(prj->*w.text, work + QStringLiteral("=20"));
        EXPECT_TRUE(prj->GetModified());
    }
    env.OpenSample();
}

// The energy vectors dialog closed with "Annuler", after a share typed into
// its grid, leaves the energy, its page and the project as they were.
TEST(RefusedTyping, CancellingTheEnergyVectorsChangesNothing)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    TPirdEnergy *energy = dmTormeli->project()->energy();
    ASSERT_TRUE(form.SelectTreeNode(energy, pnkElement));
    TEnergyEditPage &page = *EditingPages(form).EnergyPage;
    const TLCAEnergies uses = energy->input;
    auto *label = form.findChild<QLabel *>(QStringLiteral("laCategHeating"));
    const QString shown = label ? label->text() : QString();
    const TKept before = Kept();
    ASSERT_FALSE(before.Modified);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = ActiveModal<TfmEnergyVectors>();
        ASSERT_NE(dialog, nullptr);
        seen = true;
        if (dialog->RowCount() == 0)
            dialog->bb__Add->click();
        form.Messages.clear();
        EXPECT_TRUE(TypeIntoNumberCell(*dialog->dgVectors, dialog->dgVectors->model()->index(0, 2),
                                       QStringLiteral("40")));
        EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(u'\n').toStdString();
        dialog->bb__Cancel->click();
    });
    page.cmdAddVector[0]->click();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(energy->input == uses);
    if (label) {
        EXPECT_EQ(label->text(), shown);
    }
    EXPECT_TRUE(Kept() == before) << "the project changed or is marked modified";
    QApplication::setActiveWindow(&form);
}

// "12x" typed key by key into "Période de référence" applies nothing on the
// way, neither 1 nor 12: the project stays as it was at every key, and after
// the refusal; 45 is applied once confirmed.
TEST(RefusedTyping, AReferencePeriodIsAppliedOnlyOnceConfirmed)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    TPirdProject *prj = dmTormeli->project();
    ShowLCAOptions(form);
    TNumericEdit *period = EditingPages(form).LCATab->edBLS;
    ASSERT_TRUE(period->isVisible() && period->isEnabled());
    const QString shown = period->text();
    const TKept before = Kept();
    ASSERT_FALSE(before.Modified);
    period->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([period] { return period->hasFocus(); }, 5000));
    period->selectAll();
    for (const QChar key : QStringLiteral("12x")) {
        QTest::keyClicks(period, QString(key));
        EXPECT_TRUE(Kept() == before) << "applied after typing " << QString(key).toStdString();
    }
    form.Messages.clear();
    QTest::keyClick(period, Qt::Key_Tab);
    EXPECT_EQ(form.Messages, QStringList{Refusal(QStringLiteral("12x"), TFieldKind::Lifespan, true)});
    EXPECT_EQ(period->text(), shown);
    EXPECT_TRUE(Kept() == before) << "the project changed or is marked modified";

    period->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([period] { return period->hasFocus(); }, 5000));
    TypeOver(period, QStringLiteral("45"));
    EXPECT_TRUE(Kept() == before);
    QTest::keyClick(period, Qt::Key_Return);
    EXPECT_EQ(prj->storedBls(), 45);
    EXPECT_TRUE(prj->GetModified());
}

// A number typed into a field and saved with "Enregistrer" before the field
// was left is in the saved file: the command confirms the typing first.
TEST(RefusedTyping, ANumberTypedIsSavedWithoutLeavingItsField)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    TPirdProject *prj = dmTormeli->project();
    ShowLCAOptions(form);
    TNumericEdit *period = EditingPages(form).LCATab->edBLS;
    ASSERT_NE(period->text(), QStringLiteral("45"));
    period->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([period] { return period->hasFocus(); }, 5000));
    TypeOver(period, QStringLiteral("45"));
    ASSERT_TRUE(period->hasFocus());
    const QByteArray saved = SavedProjectBytes(form);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(prj->storedBls(), 45);
    EXPECT_EQ(saved, ProjectBytes());
    EXPECT_FALSE(prj->GetModified());
}

// Options LCA › Excavations, the height: -5 typed and Tab, the refusal told
// in the program's message box and dismissed with Enter; the focus stays
// in the height, its former value selected, the page in sight of it, and a
// number typed at once is taken and saved.
TEST(RefusedTyping, AFieldKeepsTheFocusAfterARefusalAndTakesTheNumberTypedNext)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    const QString file = dmTormeli->GetCurrentFileName();
    ShowLCAOptions(form);
    TLCAStdSheet &works = *EditingPages(form).LCATab->tsLCAStd;
    works.rb__LCAExcavIntep->click();
    TNumericEdit *height = works.enLCAexcavHeight;
    ASSERT_TRUE(WaitUntil([height] { return height->isVisible(); }, 5000));
    const QString former = height->text();
    // The page's part that scrolls, around the field.
    QScrollArea *page = nullptr;
    for (QWidget *w = height->parentWidget(); w && !page; w = w->parentWidget())
        page = qobject_cast<QScrollArea *>(w);
    ASSERT_NE(page, nullptr);
    const auto inSight = [page, height] {
        const QRect field(height->mapTo(page->viewport(), QPoint(0, 0)), height->size());
        return page->viewport()->rect().contains(field);
    };
    // The page scrolled to the field once it is laid out.
    ASSERT_TRUE(WaitUntil(
        [&] {
            page->ensureWidgetVisible(height);
            return inSight();
        },
        5000));
    FakeUserPrompts told;
    DismissMessagesWithEnter(told);

    height->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitUntil([height] { return height->hasFocus(); }, 5000));
    TypeOver(height, QStringLiteral("-5"));
    QTest::keyClick(height, Qt::Key_Tab);
    ASSERT_TRUE(MainWindowActive(form));
    ASSERT_EQ(told.Prompts.size(), 1);
    EXPECT_EQ(told.Prompts[0].Text, Refusal(QStringLiteral("-5"), TFieldKind::Length));
    EXPECT_EQ(QApplication::focusWidget(), height) << "the focus left the refused field";
    EXPECT_EQ(height->text(), former);
    EXPECT_EQ(height->selectedText(), former) << "the former value is not selected";
    EXPECT_TRUE(inSight()) << "the page scrolled away from the field";

    ASSERT_TRUE(TypeKeysAtOnce(QStringLiteral("4")));
    ASSERT_TRUE(PressKey(Qt::Key_Tab));
    EXPECT_EQ(told.Prompts.size(), 1);
    EXPECT_DOUBLE_EQ(dmTormeli->project()->ExcavHeight, 4);
    ASSERT_FALSE(SavedProjectBytes(form).isEmpty());
    env.OpenFile(file);
    EXPECT_DOUBLE_EQ(dmTormeli->project()->ExcavHeight, 4);
    env.OpenSample();
}

// An element's area stored as 185.123 shows as 185.12; a refused typing,
// or none, leaves 185.123 in the project, unmarked.
TEST(RefusedTyping, AStoredValueWithMoreDecimalsThanShownStaysWhole)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    TPirdItem *item = nullptr;
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (!item)
            item = dynamic_cast<TPirdItem *>(e);
    ASSERT_NE(item, nullptr);
    item->area = 185.123;
    ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
    TNumericEdit *area = EditingPages(form).ElementPage->edItemArea;
    ASSERT_TRUE(WaitUntil([area] { return area->isVisible(); }, 5000));
    ASSERT_EQ(area->text(), QStringLiteral("185.12"));
    dmTormeli->project()->ResetModified(false);
    const TKept before = Kept();
    for (const char *typed : std::initializer_list<const char *>{"12x", "-1", nullptr}) {
        SCOPED_TRACE(typed ? typed : "(left untouched)");
        area->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitUntil([area] { return area->hasFocus(); }, 5000));
        if (typed)
            TypeOver(area, QString::fromLatin1(typed));
        form.Messages.clear();
        QTest::keyClick(area, Qt::Key_Return);
        EXPECT_EQ(form.Messages.size(), typed ? 1 : 0);
        EXPECT_EQ(area->text(), QStringLiteral("185.12"));
        EXPECT_DOUBLE_EQ(item->area, 185.123);
        EXPECT_TRUE(Kept() == before) << "the project changed or is marked modified";
    }
}

// A stored value outside its range, as an older file may hold it, is shown
// as it is and kept while nothing else is typed: the element's area and
// the zone's cell show -5, the cell in red with a tooltip that names it and
// gives the range; -5 stays in the project, unmarked.
TEST(RefusedTyping, AStoredValueOutsideItsRangeIsShownAsItIsAndKept)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    TPirdProject *prj = dmTormeli->project();
    TPirdItem *item = nullptr;
    for (TPirdElem *e : prj->ElementsList())
        if (!item)
            item = dynamic_cast<TPirdItem *>(e);
    ASSERT_NE(item, nullptr);
    item->area = -5;
    prj->setCatFloorArea(2, -5);
    // The pages show the project as read.
    form.UpdateFormData();
    prj->ResetModified(false);
    const TKept before = Kept();

    ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
    TNumericEdit *area = EditingPages(form).ElementPage->edItemArea;
    ASSERT_TRUE(WaitUntil([area] { return area->isVisible(); }, 5000));
    EXPECT_EQ(area->text(), QStringLiteral("-5.00"));
    area->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([area] { return area->hasFocus(); }, 5000));
    form.Messages.clear();
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(item->area, -5);

    ShowLCAOptions(form);
    QTableWidget &areas = *EditingPages(form).LCATab->gdAffectations;
    const QModelIndex cell = CellShowing(areas, QStringLiteral("Habitat individuel")).siblingAtColumn(2);
    ASSERT_TRUE(cell.isValid());
    EXPECT_EQ(cell.data().toString(), QStringLiteral("-5"));
    const QString note = TooltipShownAt(*areas.viewport(), areas.visualRect(cell).center());
    EXPECT_TRUE(note.startsWith(
        QString::fromUtf8("La valeur enregistrée « -5 m² » est hors de la plage de ce champ")))
        << note.toStdString();
    EXPECT_TRUE(note.endsWith(Refusal(QStringLiteral("-5"), TFieldKind::Area).section(u'\n', 1)))
        << note.toStdString();
    ASSERT_NE(qobject_cast<TNumericEdit *>(OpenCellEditor(areas, cell)), nullptr);
    ASSERT_TRUE(CloseCellEditor(areas, cell, Qt::Key_Return));
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(prj->getCatFloorArea(2), -5);
    EXPECT_TRUE(Kept() == before) << "the project changed or is marked modified";

    // A number of the range typed over it is taken, and the note goes.
    ASSERT_TRUE(TypeIntoNumberCell(areas, cell, QStringLiteral("50")));
    EXPECT_DOUBLE_EQ(prj->getCatFloorArea(2), 50);
    EXPECT_TRUE(TooltipShownAt(*areas.viewport(), areas.visualRect(cell).center()).isEmpty());
    env.OpenSample();
}

// The dialogs whose OK checks what their grids hold take on OK every number
// their cells take: the numbers at the edges of each cell's range typed
// into the cell, OK closes the dialog. A room's area is typed at its lower
// edge only: the rooms' sum has its own word on OK, above the area of
// their use. An efficiency of nothing is refused in its cell, with the
// words of every cell.
TEST(RefusedTyping, WhatACellTakesItsDialogsOkTakes)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_TRUE(MainWindowActive(form));
    ASSERT_TRUE(form.SelectTreeNode(dmTormeli->project()->energy(), pnkElement));
    TEnergyEditPage &page = *EditingPages(form).EnergyPage;
    // The heating's vectors as the energy page opens them: act in the
    // dialog, then OK when asked; whether OK closed it. Cancel closes what
    // is left open.
    const auto heating = [&page](const std::function<void(TfmEnergyVectors &)> &act, bool ok) {
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = ActiveModal<TfmEnergyVectors>();
            if (!dialog)
                return;
            if (dialog->RowCount() == 0)
                dialog->bb__Add->click();
            act(*dialog);
            if (ok)
                dialog->bb__Ok->click();
            closed = ok && !dialog->isVisible();
            if (dialog->isVisible())
                dialog->bb__Cancel->click();
        });
        page.cmdAddVector[0]->click();
        return closed;
    };
    // A cell of the first vector typed into, then OK.
    const auto vectorCell = [&heating](int column) {
        return [&heating, column](const QString &typed) {
            return heating(
                [&](TfmEnergyVectors &dialog) {
                    EXPECT_TRUE(TypeIntoNumberCell(*dialog.dgVectors,
                                                   dialog.dgVectors->model()->index(0, column), typed));
                },
                true);
        };
    };
    // The rooms of "Habitat collectif" in the calculator: the first room's
    // area typed, then OK.
    const auto roomArea = [&page](const QString &typed) {
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto *predim = ActiveModal<Tfm__Predim>();
            if (!predim)
                return;
            const QModelIndex name = CellShowing(*predim->grdResults, QStringLiteral("Habitat collectif"));
            QTimer::singleShot(0, [&] {
                auto *premises = ActiveModal<TfrmPredimPremises>();
                if (!premises)
                    return;
                QTableView &rooms = *premises->gdLocaux;
                EXPECT_TRUE(TypeIntoNumberCell(rooms, rooms.model()->index(0, 1), typed));
                premises->bb__ok->click();
                closed = !premises->isVisible();
                if (!closed)
                    premises->reject();
            });
            if (name.isValid())
                QTest::mouseClick(predim->grdResults->viewport(), Qt::LeftButton, {},
                                  predim->grdResults->visualRect(name).center());
            predim->bb__Cancel->click();
        });
        page.cd__Predim->click();
        return closed;
    };
    const struct {
        const char *cell;
        std::vector<double> edges;
        std::function<bool(const QString &)> typeAndOk;
    } cells[] = {
        {"Chauffage › Efficacité",
         {FieldRange(TFieldKind::Efficiency).Lower, FieldRange(TFieldKind::Efficiency).Upper},
         vectorCell(3)},
        {"Chauffage › Couverture", {0, 100}, vectorCell(2)},
        {"Habitat collectif › Locaux › Surface", {FieldRange(TFieldKind::Area).Lower}, roomArea},
    };
    for (const auto &cell : cells)
        for (const double edge : cell.edges) {
            const QString typed = QString::number(edge, 'g', QLocale::FloatingPointShortest);
            SCOPED_TRACE(std::string(cell.cell) + " = " + typed.toStdString());
            form.Messages.clear();
            // Yes to a share of the use that no vector covers.
            form.Answers = {mrYes};
            EXPECT_TRUE(cell.typeAndOk(typed)) << form.Messages.join(u'\n').toStdString();
            for (const QString &said : std::as_const(form.Messages))
                EXPECT_FALSE(said.startsWith(QStringLiteral("La valeur « "))) << said.toStdString();
        }
    form.Answers.clear();

    const TLCAEnergies uses = dmTormeli->project()->energy()->input;
    form.Messages.clear();
    heating(
        [&](TfmEnergyVectors &dialog) {
            const QModelIndex efficiency = dialog.dgVectors->model()->index(0, 3);
            const QString held = efficiency.data().toString();
            EXPECT_TRUE(TypeIntoNumberCell(*dialog.dgVectors, efficiency, QStringLiteral("0")));
            EXPECT_EQ(form.Messages,
                      QStringList{QString::fromUtf8(
                          "La valeur « 0 » est refusée.\nEntrez un nombre de 0.01 à 100000.")});
            EXPECT_EQ(efficiency.data().toString(), held);
        },
        false);
    EXPECT_TRUE(dmTormeli->project()->energy()->input == uses);
    env.OpenSample();
}
