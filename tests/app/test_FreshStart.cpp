// A user's first project, from the program's own start-up: a fresh home,
// no file on the command line, Fichier › Nouveau, then every command that
// adds to the project (the home tiles' "+", the tree's menu on the elements
// and technical folders and on an element, the technical folder's
// "Ajouter"), the project filled on its pages as the user fills it, saved,
// opened again: every value typed, tick and choice shows as it was, with
// the same U values and totals. Each case here starts the program itself:
// after another test of the same run did, in a test program of its own.

#include "OwnProgramRun.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/ServicesPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/EnergyPage.h"
#include "ui/editing/EnergyVectorsDialog.h"
#include "ui/editing/FrameCalculator.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/PirdOptionsDialog.h"
#include "ui/editing/QuickLCAOptions.h"
#include "ui/editing/TechnicalPage.h"
#include "ui/editing/WindowPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{

// The shipped library's constructions the user picks.
const QString kMasonryWall = QStringLiteral("6FB93341-99D3-452C-9A70-7B11D95AAF60");
const QString kTimberWall = QStringLiteral("B1D12C45-72AE-4AA7-BCE6-961BEA7E937E");
const QString kFlatRoof = QStringLiteral("E6F1C52B-4CD4-4622-BB42-C5D7027D1865");
const QString kSlabOnGround = QStringLiteral("E6E0767A-F8BA-49B9-9FC1-852BCDF269A7");
const QString kBrickPartition = QStringLiteral("5D60C908-E31E-4B08-9806-710F6B135A88");

// The construction browser the add command opens: the row of the shipped
// library's construction, then OK.
[[nodiscard]] bool PickConstruction(const std::function<void()> &command, const QString &id)
{
    bool picked = false;
    const bool came = InModal<TfmMaterialsDBSearch>(command, [&](TfmMaterialsDBSearch &browser) {
        TConstructionsListModel &rows = browser.ListModel();
        for (int r = 0; r < rows.RowCount() && !picked; ++r)
            if (const TMatDBRec *rec = rows.RecAt(r);
                !rec->IsCatalogue() && rec->mat->id.compare(id, Qt::CaseInsensitive) == 0) {
                browser.FocusRow(r);
                picked = true;
            }
        if (picked)
            browser.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
    });
    return came && picked;
}

// The entry of the tree's menu on node, as the user opens the menu there
// and chooses it.
[[nodiscard]] testing::AssertionResult ChooseInTreeMenu(TScriptedMainForm &form, const QModelIndex &node,
                                                        QAction *entry)
{
    TProjectTree &tree = *form.vtProject;
    QMenu &menu = *form.ElementCommands->pmvtProject;
    if (!node.isValid())
        return testing::AssertionFailure() << "no such node";
    tree.scrollTo(node);
    emit tree.customContextMenuRequested(tree.visualRect(node).center());
    if (!WaitUntil([&] { return menu.isVisible(); }, 5000))
        return testing::AssertionFailure() << "the menu did not open";
    const bool offered = entry->isVisible() && entry->isEnabled();
    menu.hide();
    if (!offered)
        return testing::AssertionFailure() << "the menu does not offer " << entry->text().toStdString();
    entry->trigger();
    return testing::AssertionSuccess();
}

// Waits until no report preview the focus asked for is still to come.
[[nodiscard]] bool Settled(TScriptedMainForm &form)
{
    const QTimer &timer = dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer().Timer();
    return WaitUntil([&] { return !timer.isActive(); }, 10000);
}

// Focuses the node of elem (a folder's without one) and waits until its
// page has settled.
void Focus(TScriptedMainForm &form, TPirdElem *elem, int kind = pnkElement)
{
    ASSERT_TRUE(form.SelectTreeNode(elem, kind));
    ASSERT_TRUE(Settled(form));
}

// Types text over what the field shows, a key for each character (accents
// and signs as a keyboard layout gives them), then presses key.
void TypeOver(QLineEdit *edit, const QString &text, Qt::Key key)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
    QTest::keyClick(edit, key);
}

void TypeAndEnter(QLineEdit *edit, const QString &text)
{
    TypeOver(edit, text, Qt::Key_Return);
}

// In a dialog, where Enter would press OK: the field is left.
void TypeAndLeave(QLineEdit *edit, const QString &text)
{
    TypeOver(edit, text, Qt::Key_Tab);
}

void Choose(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString() << " is not offered";
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// What one page shows: each named control in sight with what it holds.
void AddShown(QWidget &page, const QString &where, QStringList &out)
{
    for (QWidget *w : page.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !w->isVisibleTo(&page))
            continue;
        QString value;
        // A number as the field holds it: typed "20", shown "20.00" once
        // the page is filled again.
        if (auto *number = qobject_cast<TNumericEdit *>(w))
            value = QString::number(number->Value(), 'g', 12);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            value = edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            value = combo->currentText();
        else if (auto *group = qobject_cast<QGroupBox *>(w); group && group->isCheckable())
            value = group->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable())
            value = button->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            value = spin->text();
        else if (auto *label = qobject_cast<QLabel *>(w))
            value = label->text();
        else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem *cell = table->item(r, c))
                        value += QStringLiteral("|") + cell->text();
        } else
            continue;
        out << where + QStringLiteral(": ") + w->objectName() + QStringLiteral(" = ") + value;
    }
}

// Every page of the project as the user sees it: each node of the tree
// focused, each tab of its page looked at.
std::map<QString, QStringList> ProjectAsShown(TScriptedMainForm &form)
{
    std::map<QString, QStringList> shown;
    TProjectTree &tree = *form.vtProject;
    for (const QModelIndex &node : TreeNodes(tree)) {
        QString path;
        for (QModelIndex n = node; n.isValid(); n = n.parent())
            path = n.data().toString() + (path.isEmpty() ? QString() : QStringLiteral(" / ") + path);
        EXPECT_TRUE(tree.FocusNode(node)) << path.toStdString();
        EXPECT_TRUE(Settled(form)) << path.toStdString();
        QWidget *sheet = form.ActiveInfoSheet();
        if (!sheet)
            continue;
        QStringList &lines = shown[path];
        ForEachTab(*sheet, QString(),
                   [&](QWidget &page, const QString &where) { AddShown(page, where, lines); });
        lines.sort();
    }
    return shown;
}

// Each situation as its dialog shows it, opened with "..." on the page of
// the element in it, then cancelled.
std::map<QString, QStringList> SituationsAsShown(TScriptedMainForm &form, TPirdProject &project)
{
    std::map<QString, QStringList> shown;
    TElementPage &page = *EditingPages(form).ElementPage;
    for (TPirdElem *e : project.ElementsList()) {
        auto *item = dynamic_cast<TPirdItem *>(e);
        if (!item || !item->GetSelectedGroup())
            continue;
        Focus(form, item);
        QStringList &lines = shown[item->caption()];
        EXPECT_TRUE(InModal<TfmPirdOptions>([&] { page.bbEditGroup->click(); },
                                            [&](TfmPirdOptions &dialog) {
                                                AddShown(dialog, item->GetSelectedGroup()->name, lines);
                                                dialog.bbCancel->click();
                                            }))
            << item->caption().toStdString();
        lines.sort();
    }
    return shown;
}

// Every line shown before is shown again, on the same page.
void ExpectShownAgain(const std::map<QString, QStringList> &before,
                      const std::map<QString, QStringList> &after)
{
    for (const auto &[page, lines] : before) {
        const auto again = after.find(page);
        if (again == after.end()) {
            ADD_FAILURE() << page.toStdString() << " is gone";
            continue;
        }
        for (const QString &line : lines)
            EXPECT_TRUE(again->second.contains(line))
                << page.toStdString() << ": " << line.toStdString() << " is not shown again";
    }
    EXPECT_EQ(after.size(), before.size());
}

// The saved project's lines, each run of element blocks in the order of
// their text: with "Tri automatique" the elements are sorted by name when
// they are added and when the project is opened, not when one is renamed.
QByteArray Comparable(const QByteArray &bytes)
{
    QStringList out, run;
    QString block;
    int depth = 0;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        const bool begins = line.startsWith(QLatin1String("BEGIN "), Qt::CaseInsensitive);
        const bool element =
            begins && (line.compare(QLatin1String("BEGIN PIRDITEM"), Qt::CaseInsensitive) == 0 ||
                       line.compare(QLatin1String("BEGIN PIRDWindow"), Qt::CaseInsensitive) == 0);
        if (depth == 0 && !element) {
            run.sort();
            out << run;
            run.clear();
            out << line;
            continue;
        }
        block += line + QLatin1Char('\n');
        depth += begins ? 1 : line.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0 ? -1 : 0;
        if (depth == 0) {
            run << block;
            block.clear();
        }
    }
    run.sort();
    out << run;
    return out.join(QLatin1Char('\n')).toLatin1();
}

// What the calculation gives: the building's totals and each element's U.
struct TFigures {
    TLCAImpacts Total{};
    std::map<QString, double> U;
    bool operator==(const TFigures &) const = default;
};
TFigures Figures(TPirdProject &project)
{
    TFigures f;
    EXPECT_TRUE(project.CalcLCA(-1));
    f.Total = project.LCABuilding.output.impTotal;
    for (TPirdElem *e : project.ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            f.U[item->caption()] = item->GetUValue();
        else if (auto *win = dynamic_cast<TPirdWindow *>(e))
            f.U[win->caption()] = win->uValueCalc();
    return f;
}

} // namespace

TEST(FreshStart, ANewProjectTakesEveryAdditionAndReadsBackAsTyped)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    if (env.Started()) {
        // An earlier test of this run started the program: the fresh start
        // is made in a program of its own.
        ASSERT_FALSE(InProgramOfItsOwn()) << "the program of its own was started already";
        RunThisTestInProgramOfItsOwn();
        return;
    }
    ASSERT_TRUE(env.StartWithoutFile()) << "the start-up never came to an end";
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    TElementCommands &commands = *form.ElementCommands;
    ASSERT_NE(dmTormeli->project(), nullptr) << "the start-up makes a new project";

    // Fichier › Nouveau.
    form.ac__FileNew->trigger();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    EXPECT_EQ(prj->ElementsCount(), 0);
    ASSERT_TRUE(dmTormeli->IsLCA() && dmTormeli->IsBLD()) << "a new project is an LCA of the whole building";
    // The 2000-watt norm, which counts the operating energy, from the home
    // tab's norm menu.
    QAction *norm2000W = nullptr;
    for (QAction *a : form.popupNorms->actions())
        if (a->data().toInt() == int(TLCANorm::cn2000W))
            norm2000W = a;
    ASSERT_NE(norm2000W, nullptr);
    norm2000W->trigger();
    ASSERT_TRUE(dmTormeli->IsLCAEnergy() && dmTormeli->IsLCATechnical());
    // What was added last: the command focuses it (the list may be sorted).
    const auto newest = [&form] { return form.GetFocusedElement(false); };
    const auto said = [&form] { return form.Messages.join(u'\n').toStdString(); };

    // ---- every command that adds
    // The "+" of the home tab's tiles of the envelope, the internal elements
    // and the elements in an unheated zone.
    THomeTab &home = *pages.HomeTab;
    const struct {
        const char *tile;
        TTile *Tile;
        QString construction;
        bool internal;
        int zone;
    } tiles[] = {
        {"Enveloppe thermique", &home.ThermalEnvelope, kMasonryWall, false, -1},
        {"Eléments intérieurs", &home.InternalElements, kBrickPartition, true, -1},
        {"Eléments en zone non chauffée", &home.ElementsNH, kSlabOnGround, false, 0},
    };
    std::vector<TPirdItem *> items;
    for (const auto &t : tiles) {
        SCOPED_TRACE(t.tile);
        Focus(form, prj);
        pages.pcProject->setCurrentWidget(&home);
        ASSERT_TRUE(t.Tile->Add->isVisible());
        const int before = prj->ElementsCount();
        ASSERT_TRUE(PickConstruction([&] { t.Tile->Add->click(); }, t.construction))
            << "the browser did not come, or did not offer the construction";
        ASSERT_EQ(prj->ElementsCount(), before + 1) << "nothing added; said: " << said();
        auto *item = dynamic_cast<TPirdItem *>(newest());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ConsOrVariationId().compare(t.construction, Qt::CaseInsensitive), 0);
        EXPECT_EQ(item->IsInternal, t.internal);
        EXPECT_EQ(item->ParentZone, t.zone);
        EXPECT_FALSE(t.Tile->Add->isVisible()) << "the tile counts its element";
        items.push_back(item);
    }
    TPirdItem *wall = items[0], *partition = items[1], *slab = items[2];

    // The tree's menu on the elements folder: an element, a door, two windows.
    const auto elementsFolder = [&form] { return form.vtProject->FindTreeNode(nullptr, pnkElementsFolder); };
    ASSERT_TRUE(PickConstruction(
        [&] { EXPECT_TRUE(ChooseInTreeMenu(form, elementsFolder(), commands.mePIRDItemAdd)); }, kFlatRoof));
    auto *roof = dynamic_cast<TPirdItem *>(newest());
    ASSERT_NE(roof, nullptr) << said();
    EXPECT_EQ(roof->ParentZone, -1);
    ASSERT_TRUE(PickConstruction(
        [&] { EXPECT_TRUE(ChooseInTreeMenu(form, elementsFolder(), commands.mePirdDoorAdd)); }, kTimberWall));
    auto *door = dynamic_cast<TPirdItem *>(newest());
    ASSERT_TRUE(door && door->IsDoor) << said();
    EXPECT_EQ(door->ParentZone, -1);
    // The door's "Dupliquer cet élément".
    ASSERT_TRUE(
        ChooseInTreeMenu(form, form.vtProject->FindTreeNode(door, pnkElement), commands.mePIRDItemCopy));
    auto *doorCopy = dynamic_cast<TPirdItem *>(newest());
    ASSERT_TRUE(doorCopy && doorCopy != door && doorCopy->IsDoor) << said();
    EXPECT_EQ(doorCopy->caption(), door->caption() + QStringLiteral(" (1)"));
    std::vector<TPirdWindow *> windows;
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(ChooseInTreeMenu(form, elementsFolder(), commands.mePIRDWindowAdd));
        auto *win = dynamic_cast<TPirdWindow *>(newest());
        ASSERT_NE(win, nullptr) << said();
        ASSERT_TRUE(Settled(form));
        EXPECT_EQ(form.ActiveInfoSheet(), form.tsWindow);
        // Filed in the heated zone, as the walls, roofs, floors and doors.
        EXPECT_EQ(win->ParentZone, -1);
        EXPECT_EQ(pages.WindowPage->cbWinParentZoneCateg->currentText().toStdString(), "Zone chauffée");
        windows.push_back(win);
    }

    // Technical installations: the home tile's "+", the tree's menu on the
    // technical folder, the technical folder's "Ajouter".
    Focus(form, prj);
    pages.pcProject->setCurrentWidget(&home);
    ASSERT_TRUE(home.TecProduction.Add->isVisible());
    home.TecProduction.Add->click();
    ASSERT_TRUE(prj->TecProd()->isValid());
    ASSERT_TRUE(ChooseInTreeMenu(form, form.vtProject->FindTreeNode(nullptr, pnkTechnicalFolder),
                                 commands.meAddTec[4]));
    ASSERT_TRUE(prj->TecVentil()->isValid());
    Focus(form, nullptr, pnkTechnicalFolder);
    auto *technicalFolder = form.tsTechnicalFolder->findChild<TTechnicalFolderPage *>();
    ASSERT_NE(technicalFolder, nullptr);
    QAction *sanitary = technicalFolder->addEntries[2];
    ASSERT_TRUE(sanitary->isEnabled());
    sanitary->trigger();
    ASSERT_TRUE(prj->TecSanitary()->isValid());
    EXPECT_TRUE(form.Messages.isEmpty()) << said();

    // ---- the project filled
    // The floor area of the project's zone, the excavation.
    Focus(form, prj);
    TLCAOptionsTab &lca = *pages.LCATab;
    pages.pcProject->setCurrentWidget(&lca);
    lca.gdAffectations->item(2, 2)->setText(QStringLiteral("150"));
    ASSERT_DOUBLE_EQ(prj->getCatFloorArea(1), 150);
    TLCAStdSheet &works = *lca.tsLCAStd;
    TypeAndEnter(works.enLCAexcavLength, QStringLiteral("20"));
    TypeAndEnter(works.enLCAexcavWidth, QStringLiteral("12"));
    TypeAndEnter(works.enLCAexcavHeight, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(prj->ExcavHeight, 3);

    // The elements' areas; the wall and the roof each in a situation of their
    // own, added with the page's "+", with specific interior (21 °C) and
    // exterior (-5 °C) values.
    TElementPage &itemPage = *pages.ElementPage;
    const struct {
        TPirdItem *item;
        const char *area;
        const char *situation; // none: no situation of its own
        int specific;          // 1 interior, 2 exterior values of its own
    } opaque[] = {
        {wall, "120", "Séjour à 21 °C", 1}, {roof, "90", "Toit exposé", 2}, {partition, "80", nullptr, 0},
        {slab, "60", "Sur terre-plein", 0}, {door, "2.2", nullptr, 0},      {doorCopy, "1.8", nullptr, 0},
    };
    for (const auto &o : opaque) {
        SCOPED_TRACE(o.item->caption().toStdString());
        Focus(form, o.item);
        TypeAndEnter(itemPage.edItemArea, QString::fromLatin1(o.area));
        EXPECT_DOUBLE_EQ(o.item->area, QString::fromLatin1(o.area).toDouble());
        if (!o.situation)
            continue;
        ASSERT_TRUE(InModal<TfmPirdOptions>([&] { itemPage.bbAddGroup->click(); },
                                            [&](TfmPirdOptions &dialog) {
                                                TypeAndLeave(dialog.edName, QString::fromUtf8(o.situation));
                                                if (o.specific == 1) {
                                                    dialog.gbMInt->setChecked(true);
                                                    TypeAndLeave(dialog.enTIConst, QStringLiteral("21"));
                                                } else if (o.specific == 2) {
                                                    dialog.gbMExt->setChecked(true);
                                                    dialog.rgpirdOptTeConst->click();
                                                    TypeAndLeave(dialog.enTeConst, QStringLiteral("-5"));
                                                }
                                                dialog.bbOk->click();
                                            }));
        ASSERT_NE(o.item->GetSelectedGroup(), nullptr);
        EXPECT_EQ(o.item->GetSelectedGroup()->name, QString::fromUtf8(o.situation));
        const TPirdCalcOptions situation = o.item->GetSelectedGroup()->calcoptions();
        EXPECT_EQ(situation.options.contains(TPirdcalcOptOpt::pirdOOpt_InternalOverriden), o.specific == 1);
        EXPECT_EQ(situation.options.contains(TPirdcalcOptOpt::pirdOOpt_ExternalOverriden), o.specific == 2);
        if (o.specific == 1) {
            EXPECT_DOUBLE_EQ(situation.TiConst, 21);
        } else if (o.specific == 2) {
            EXPECT_DOUBLE_EQ(situation.TeConst, -5);
        }
    }

    // The windows: the living room's four as typed, the cellar's three with
    // their frame dimensions, in the unheated zone.
    TWindowPage &winPage = *pages.WindowPage;
    TPirdWindow *living = windows[0], *cellar = windows[1];
    Focus(form, living);
    TypeAndLeave(winPage.edWinName, QStringLiteral("Fenêtres du séjour"));
    TypeAndEnter(winPage.enNbObjects, QStringLiteral("4"));
    TypeAndEnter(winPage.enWinArea, QStringLiteral("2.4"));
    Choose(winPage.lcGlz_Type, QStringLiteral("Triple isolant 4-12-4-12-4 argon"));
    EXPECT_EQ(living->caption(), QStringLiteral("Fenêtres du séjour"));
    EXPECT_DOUBLE_EQ(living->Area, 2.4);
    Focus(form, cellar);
    TypeAndLeave(winPage.edWinName, QStringLiteral("Fenêtres de la cave"));
    TypeAndEnter(winPage.enNbObjects, QStringLiteral("3"));
    winPage.rg__DimWinNew->Button(1)->click();
    ASSERT_TRUE(InModal<TfmFrameCalculator>([&] { winPage.bbShowframeCalculator->click(); },
                                            [&](TfmFrameCalculator &calculator) {
                                                const std::pair<TNumericEdit *, const char *> sizes[] = {
                                                    {calculator.C1, "120"}, {calculator.D1, "150"},
                                                    {calculator.B2, "10"},  {calculator.B4, "10"},
                                                    {calculator.A1, "10"},  {calculator.A3, "10"}};
                                                for (const auto &[edit, cm] : sizes)
                                                    TypeAndLeave(edit, QString::fromLatin1(cm));
                                                calculator.bb__Ok->click();
                                            }));
    EXPECT_NEAR(cellar->Area, 1.8, 1e-9);
    Choose(winPage.lcGlz_Type, QStringLiteral("Double isolant 4-16-4 argon"));
    Choose(winPage.cbWinParentZoneCateg, QStringLiteral("Zone non chauffée"));
    EXPECT_EQ(cellar->ParentZone, 0);

    // The heating's energy and its vector.
    ASSERT_TRUE(form.vtProject->SelectEnergyNode(false).isValid());
    ASSERT_TRUE(Settled(form));
    TEnergyEditPage &energy = *pages.EnergyPage;
    ASSERT_TRUE(InModal<TfmEnergyVectors>([&] { energy.cmdAddVector[0]->click(); },
                                          [](TfmEnergyVectors &dialog) {
                                              dialog.bb__Add->click();
                                              int first = 0;
                                              while (first < dialog.Choices().size() &&
                                                     dialog.Choices()[first].isHeader)
                                                  ++first;
                                              dialog.ChooseVector(0, first);
                                              dialog.SetCover(0, 100);
                                              dialog.SetEfficiency(0, 90);
                                              dialog.bb__Ok->click();
                                          }));
    ASSERT_EQ(prj->energy()->input.heating.vectors.size(), 1);
    TypeAndEnter(energy.edConso[0], QStringLiteral("12000"));
    EXPECT_DOUBLE_EQ(prj->energy()->input.heating.consumption, 12000);

    // The heat production: one system serving the zone.
    Focus(form, prj->TecProd());
    TTechnicalEditPage &technical = *pages.TechnicalPage;
    technical.bbSys__Add->click();
    ASSERT_EQ(prj->TecProd()->sysCount(), 1);
    ASSERT_GE(technical.dgSysAreas->rowCount(), 1);
    technical.dgSysAreas->item(0, 3)->setText(QStringLiteral("150"));

    // Everything entered is computed.
    for (TPirdElem *e : prj->ElementsList()) {
        QString why;
        EXPECT_TRUE(e->IsReadyForCalculus(why)) << e->caption().toStdString() << ": " << why.toStdString();
    }
    EXPECT_TRUE(form.Messages.isEmpty()) << said();

    // ---- the LCA report: the windows of the living room with the door, the
    // cellar's three pieces against the unheated zone with the slab.
    const TKeptReportOptions kept;
    TRecordingPreview printed;
    {
        const TScopedHost<IReportPreview> installed(printed);
        ASSERT_TRUE(PrintChoosing(env, kLCAReportType));
    }
    ASSERT_EQ(printed.Documents.size(), 1u) << said();
    const QStringList names = ViewTexts(printed.Documents.back(), QStringLiteral("meGlobName"));
    const QStringList areas = ViewTexts(printed.Documents.back(), QStringLiteral("meGlobArea"));
    const auto printedArea = [&](const QString &row) {
        const qsizetype at = names.indexOf(row);
        return at >= 0 && at < areas.size() ? PlainNumber(areas[at], QLatin1Char('.')).toDouble() : -1.0;
    };
    EXPECT_DOUBLE_EQ(printedArea(QStringLiteral("Fenêtres et portes")), 4 * 2.4 + 2.2 + 1.8)
        << names.join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(printedArea(QStringLiteral("Éléments contre zone non chauffée")), 60 + 3 * 1.8)
        << names.join(u'|').toStdString() << " / " << areas.join(u'|').toStdString();

    // ---- saved, opened again: as it was
    const TFigures figures = Figures(*prj);
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_GT(figures.Total[p], 0) << "indicator " << p;
    const std::map<QString, QStringList> shown = ProjectAsShown(form);
    const std::map<QString, QStringList> situations = SituationsAsShown(form, *prj);
    ASSERT_EQ(situations.size(), 3u);
    for (const char *tick : {"gbMInt = [x]", "enTIConst = 21"})
        EXPECT_TRUE(
            situations.at(wall->caption()).contains(QStringLiteral("Séjour à 21 °C: ") + QLatin1String(tick)))
            << situations.at(wall->caption()).join(u'\n').toStdString();
    const QString file = env.UserFile(QStringLiteral("premier projet.pird"));
    const auto inFileDialog = [&file](QFileDialog &dialog) {
        if (auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(file);
        static_cast<QDialog &>(dialog).done(QDialog::Accepted);
    };
    ASSERT_TRUE(InModal<QFileDialog>([&] { form.ac__FileSave->trigger(); }, inFileDialog));
    ASSERT_EQ(dmTormeli->GetCurrentFileName(), file) << said();
    ASSERT_FALSE(prj->GetModified());
    const QByteArray saved = ProjectBytes();

    form.ac__FileNew->trigger();
    ASSERT_EQ(dmTormeli->project()->ElementsCount(), 0);
    ASSERT_TRUE(InModal<QFileDialog>([&] { form.ac__FileOpen->trigger(); }, inFileDialog));
    prj = dmTormeli->project();
    ASSERT_EQ(dmTormeli->GetCurrentFileName(), file) << said();
    ASSERT_EQ(prj->ElementsCount(), 8);
    EXPECT_TRUE(form.Messages.isEmpty()) << said();

    const std::map<QString, QStringList> reopened = ProjectAsShown(form);
    ExpectShownAgain(situations, SituationsAsShown(form, *prj));
    const QByteArray written = Comparable(saved), again = Comparable(ProjectBytes());
    EXPECT_TRUE(again == written) << TestSupport::FirstDifference(written, again);
    EXPECT_TRUE(Figures(*prj) == figures) << "the totals or a U value changed";
    ExpectShownAgain(shown, reopened);
}
