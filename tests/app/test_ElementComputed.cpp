// Whether an element of the building is computed has one answer. Each
// element of the sample made not computable in each way that applies to it
// (its library entry deleted, its id emptied, the id of a simple material,
// a catalogue product without LCA data, its construction stored without
// sections, the roof's membrane without LCA link; for a window, its maker's
// product not chosen whole, no glazing, no area, an LCA glazing the data do
// not know), under the lifespans of either method: the element's own answer,
// the project tree, the readiness panel, its page, the home tab's tiles, the
// building's records, its page's table and target tab, the elements
// comparison, the LCA report (on each page with a total) and the
// comparison of buildings all say so, with the same reason, and the
// building's total only loses what the element counted, never without a
// mark; no element counts a layer at nothing unmarked. And the windows that
// show the open project show it as it is now; a command that cannot act on
// such an element says why.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/WindowPage.h"
#include "ui/materials/ConstructionRows.h"

#include "common/AppTexts.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCAFormat.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "results/ElementResults.h"
#include "results/ui/BuildingsCompare.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace
{

// An element not computed as the views say it: the kind of reason, the
// mark beside its name in the lists, the reason on the panel and its page.
struct TShown {
    TLCANotComputed kind;
    QString mark;
    QString reason;
};
// By caption.
using TNotComputedSet = std::map<QString, TShown>;

// What the results say beside the name of an element not computed, in
// French, for the id the element named before.
using TMark = std::function<QString(const QByteArray &own)>;

struct TWay {
    const char *name;
    bool window; // the way applies to windows, else to the other elements
    TLCANotComputed kind;
    // Makes the element with that caption not computable; the open project
    // is the sample.
    std::function<void(TProgramEnvironment &, const QString &caption, const QByteArray &own)> make;
    TMark mark;
    // The U the tree shows: none ("---") where the building physics does
    // not compute the element either, else a figure; unchecked for a
    // catalogue product, whose U is its maker's.
    enum { noU, aU, unchecked } treeU;
    // The caption of the only element the way applies to; every element of
    // its kind when null.
    const char *only = nullptr;
};

const TWay kWays[] = {
    {"its library entry deleted", false, TLCANotComputed::lncMissingEntry,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         // The entry deleted from the project library, as the libraries'
         // window lets it be while no element of the open project uses it;
         // then the project that names it, which does not carry it.
         env.OpenProject(QStringLiteral("maison-autre.pird"), WithElementId(own, QByteArray()));
         ASSERT_TRUE(env.Form().SelectTreeNode(dmTormeli->project(), pnkElement));
         TMaterialList *list = dmTormeli->MaterialList();
         int listId = -1;
         TBasicMaterialDB *entry = list->FindMaterialDB(QString::fromLatin1(own), listId, false);
         ASSERT_NE(entry, nullptr);
         list->RemoveMaterialDB(entry);
         delete entry;
         env.OpenProject(QStringLiteral("maison-sans-entree.pird"), WithoutEntry(own));
     },
     [](const QByteArray &own) {
         return QStringLiteral("non calculé (construction ou produit introuvable, entrée de bibliothèque ") +
                QString::fromLatin1(own) + QLatin1Char(')');
     },
     TWay::noU},
    {"its id emptied", false, TLCANotComputed::lncNoEntry,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         env.OpenProject(QStringLiteral("maison-sans-construction.pird"), WithElementId(own, QByteArray()));
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (aucune construction choisie)"); },
     TWay::noU},
    {"the id of a simple material", false, TLCANotComputed::lncOtherKind,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         env.OpenProject(QStringLiteral("maison-materiau.pird"), WithElementId(own, kBrick));
     },
     [](const QByteArray &) {
         return QStringLiteral("non calculé (ni construction ni produit : Brique en terre cuite)");
     },
     TWay::noU},
    {"a product without LCA data", false, TLCANotComputed::lncNoData,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         env.OpenProject(QStringLiteral("maison-produit.pird"), WithElementId(own, UndeclaredVariationId()));
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (pas de données LCA)"); }, TWay::unchecked},
    {"its construction without sections", false, TLCANotComputed::lncNoLayer,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         env.OpenProject(QStringLiteral("maison-sans-section.pird"),
                         WithConstruction(own, [](const QByteArray &) { return QByteArray(); }));
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (construction sans couche)"); }, TWay::noU},
    {"a layer without LCA link", false, TLCANotComputed::lncNoLCALink,
     [](TProgramEnvironment &env, const QString &, const QByteArray &) {
         env.OpenProject(QStringLiteral("maison-sans-lien.pird"), WithRoofMembraneUnlinked());
     },
     [](const QByteArray &) {
         return QStringLiteral("non calculé (matériau sans lien LCA : Lé bitumineux)");
     },
     TWay::aU, "Toiture"},
    {"a maker's product not finished", true, TLCANotComputed::lncProductUnfinished,
     [](TProgramEnvironment &env, const QString &caption, const QByteArray &) {
         // As the user does it: "Produits de fabricants" ticked on the
         // window's page, no product chosen.
         TScriptedMainForm &form = env.Form();
         TPirdElem *window = ElementNamed(*dmTormeli->project(), caption);
         ASSERT_TRUE(form.SelectTreeNode(window, pnkElement));
         ASSERT_EQ(form.ActiveInfoSheet(), form.tsWindow);
         EditingPages(form).WindowPage->ck__SwisswindowsProducts->click();
         ASSERT_TRUE(static_cast<TPirdWindow *>(window)->IsWinDBProduct);
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (produit du fabricant incomplet)"); },
     TWay::noU},
    {"no glazing", true, TLCANotComputed::lncNoGlazing,
     [](TProgramEnvironment &env, const QString &caption, const QByteArray &) {
         // Its glazing values no longer given, no glazing of the library
         // chosen: the box of the window's page unticked.
         TScriptedMainForm &form = env.Form();
         auto *window = static_cast<TPirdWindow *>(ElementNamed(*dmTormeli->project(), caption));
         ASSERT_TRUE(form.SelectTreeNode(window, pnkElement));
         ASSERT_EQ(window->WinGlazing, nullptr);
         EditingPages(form).WindowPage->ckglz_check->click();
         ASSERT_FALSE(window->WinGlazingCheck);
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (aucun vitrage choisi)"); }, TWay::noU},
    {"no area", true, TLCANotComputed::lncNoArea,
     [](TProgramEnvironment &env, const QString &caption, const QByteArray &) {
         env.OpenProject(QStringLiteral("maison-sans-surface.pird"),
                         WithWindowKeys(caption, {{"area", "0"}}));
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (surface nulle)"); }, TWay::noU},
    {"an LCA glazing the data do not know", true, TLCANotComputed::lncUnknownDataset,
     [](TProgramEnvironment &env, const QString &caption, const QByteArray &) {
         env.OpenProject(QStringLiteral("maison-vitrage-inconnu.pird"),
                         WithWindowKeys(caption, {{"isLCAGlazing", "1"}, {"LCAGlazing", kUnknownGlazing}}));
     },
     [](const QByteArray &) {
         return QStringLiteral("non calculé (vitrage LCA de la fenêtre inconnu : {") +
                QString::fromLatin1(kUnknownGlazing) + QStringLiteral("})");
     },
     TWay::aU},
};

const QString kWindowLifespans =
    QStringLiteral("Fenêtres : leur cadre, leur vitrage et leur store n'ont pas de code eCCC-Bât, ils ont "
                   "les durées de vie de l'ancienne méthode.");

// What the building computed of the sample as it is, by element caption.
struct TBaseline {
    TLCAImpacts total;
    std::map<QString, TLCAImpacts> elements;
    std::map<QString, QByteArray> ids; // the library id each element names
};

TBaseline SampleBaseline(TPirdProject &prj)
{
    TBaseline b;
    EXPECT_TRUE(prj.CalcLCA(-1)) << qPrintable(prj.LCABuilding.output.lcaError);
    b.total = prj.LCABuilding.output.impTotal;
    for (TPirdElem *e : prj.ElementsList()) {
        const TLCAElement *record = RecordOf(prj.LCABuilding, e->GUId());
        EXPECT_NE(record, nullptr) << qPrintable(e->caption());
        if (record)
            b.elements[e->caption()] = record->output.impTotal;
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            b.ids[e->caption()] = item->ConsOrVariationId().toLatin1();
    }
    return b;
}

QString NoteNaming(const QString &caption)
{
    return QStringLiteral("Sans les éléments non calculés : ") + caption;
}

// The home tab's tiles of the element families, and whether an element is
// one of a family's: as the tiles count them, a window in the envelope or
// against an unheated zone as its zone says.
enum class TFamily { envelope, unheated, internal };
bool InFamily(TPirdElem *e, TFamily family)
{
    const auto *item = dynamic_cast<TPirdItem *>(e);
    const int zone = item ? item->ParentZone : static_cast<TPirdWindow *>(e)->ParentZone;
    const bool internal = item && item->IsInternal;
    switch (family) {
    case TFamily::envelope:
        return zone != 0 && !internal;
    case TFamily::unheated:
        return zone == 0;
    case TFamily::internal:
        return internal;
    }
    return false;
}

// Whether a layer of a computed record counts: renewed, with a dataset
// other than the all-zero one a window names where it has nothing to count
// (no shutter) or with the maker's data.
bool LayerCounts(const TLCAMaterial &layer)
{
    return layer.input.renovated &&
           (!layer.input.guid.isNull() || layer.input.isMatDBManuf || layer.input.isMatDBUser);
}

// Every view of the open project against the elements expected not
// computed, the others computed: each element's answer, the tree, the
// readiness panel, the page of each element not computed, the home tab's
// tiles, the building's records and totals (base: the sample as it is in
// the same lifespan mode), the building's page, the elements comparison,
// the LCA report and the comparison of buildings.
void ExpectOneAnswer(TProgramEnvironment &env, const TBaseline &base, const TNotComputedSet &expected)
{
    TScriptedMainForm &form = env.Form();
    TPirdProject &prj = *dmTormeli->project();
    const bool byCode = prj.LCACalcOpts.lifespanMode == TLCALifespanMode::lcaLifespanModeEccc;
    QStringList left; // the captions of the elements not computed, in list order
    for (TPirdElem *e : prj.ElementsList())
        if (expected.count(e->caption()))
            left << e->caption();
    ASSERT_EQ(left.size(), qsizetype(expected.size())) << "an element expected is not in the project";

    // Each element's answer, its node in the tree and the panel the mouse
    // brings up over it.
    TProjectTreeModel &tree = *form.vtProject->Model();
    for (TPirdElem *e : prj.ElementsList()) {
        SCOPED_TRACE(qPrintable(e->caption()));
        const auto shown = expected.find(e->caption());
        const bool computed = shown == expected.end();
        const std::optional<TPirdNotComputed> why = e->NotComputed();
        ASSERT_EQ(why.has_value(), !computed);
        EXPECT_EQ(
            tree.data(form.vtProject->FindTreeNode(e, pnkElement), TProjectTreeModel::StateImageIndexRole)
                .toInt(),
            computed ? -1 : 1);
        PickNode(form, e);
        EXPECT_EQ(form.htmlError->isHidden(), computed);
        if (computed)
            continue;
        EXPECT_EQ(why->kind, shown->second.kind);
        EXPECT_EQ(form.htmlError->toPlainText().toStdString(),
                  (e->caption() + QLatin1Char('\n') + shown->second.reason).toStdString());

        // Its own page: the reason in red, a dash where figures would be.
        ASSERT_TRUE(form.SelectTreeNode(e, pnkElement));
        const bool window = e->elemtype() == TPirdElemType::eltPirdWindow;
        const QLabel &message = window ? *EditingPages(form).WindowPage->laWinCalcMessage
                                       : *EditingPages(form).ElementPage->laItemCalcMessage;
        EXPECT_TRUE(WaitUntil([&] { return message.isVisible(); }, 5000));
        QTextDocument said;
        said.setHtml(message.text());
        EXPECT_EQ(said.toPlainText().toStdString(), shown->second.reason.toStdString());
        if (window) {
            const QStandardItemModel &phases = *Results(form).WindowPage().gdWinLCANumModel;
            EXPECT_TRUE(WaitUntil([&] { return phases.index(5, 1).data().toString() == "-"; }, 5000))
                << qPrintable(phases.index(5, 1).data().toString());
        } else {
            const QLabel &headline = *Results(form).ElementPage().laItem[0];
            EXPECT_TRUE(WaitUntil([&] { return headline.text().startsWith(QStringLiteral("- ")); }, 5000))
                << qPrintable(headline.text());
        }
    }

    // The tiles: a family with an element not computed is not complete.
    ASSERT_TRUE(form.SelectTreeNode(&prj, pnkElement));
    THomeTab &home = *EditingPages(form).HomeTab;
    const std::pair<TFamily, TTile *> tiles[] = {{TFamily::envelope, &home.ThermalEnvelope},
                                                 {TFamily::unheated, &home.ElementsNH},
                                                 {TFamily::internal, &home.InternalElements}};
    for (const auto &[family, tile] : tiles) {
        bool members = false, complete = true;
        for (TPirdElem *e : prj.ElementsList())
            if (InFamily(e, family)) {
                members = true;
                complete = complete && !expected.count(e->caption());
            }
        const TPirdStatus status = !members   ? TPirdStatus::staNOT
                                   : complete ? TPirdStatus::staOk
                                              : TPirdStatus::staKO;
        EXPECT_EQ(tile->Panel->palette().color(QPalette::Window), TileColor(status)) << int(family);
    }

    // The building's records: each element not computed with its reason and
    // nothing counted, every other one with its figures and no layer counted
    // at nothing; the total less what the elements left out counted in the
    // sample, and the calculation names them.
    ASSERT_TRUE(prj.CalcLCA(-1)) << qPrintable(prj.LCABuilding.output.lcaError);
    const TLCABuilding &building = prj.LCABuilding;
    ASSERT_EQ(building.elements.size(), prj.ElementsCount());
    TLCAImpacts total = base.total;
    for (const TLCAElement &record : building.elements) {
        SCOPED_TRACE(qPrintable(record.input.name));
        const auto shown = expected.find(record.input.name);
        ASSERT_EQ(record.input.noImpactData, shown != expected.end());
        if (shown != expected.end()) {
            EXPECT_EQ(record.input.notComputed, shown->second.kind);
            EXPECT_EQ(record.output.impTotal, TLCAImpacts());
            EXPECT_TRUE(building.output.lcaError.contains(record.input.name + QStringLiteral(": ") +
                                                          shown->second.reason))
                << qPrintable(building.output.lcaError);
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                total[p] -= base.elements.at(record.input.name)[p];
            continue;
        }
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            EXPECT_GT(record.output.impTotal[p], 0) << p;
        for (const TLCASection &section : record.sections)
            for (const TLCAMaterial &layer : section.materials)
                if (LayerCounts(layer)) {
                    EXPECT_GT(layer.info.lifeSpan, 0) << qPrintable(layer.input.name);
                    EXPECT_GT(layer.output.impManufacturing[IndPosFirst], 0) << qPrintable(layer.input.name);
                }
    }
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_NEAR(building.output.impTotal[p], total[p], Tolerance(base.total[p])) << p;
    const QString note = left.isEmpty() ? QString() : NoteNaming(left.join(QStringLiteral(", ")));

    // "Ecobilan du bâtiment": its table with the same note, and its target
    // tab above its gauges and thumbs (the note under the tabs then gives
    // way to it).
    form.ac__PirdProjectLCA->trigger();
    TProjectLCAPage &projectPage = Results(form).ProjectLCAPage();
    const QLabel &buildingNote = *projectPage.laProjLCANotComputed;
    const QLabel &targetsNote = *projectPage.laTargetsNotComputed;
    projectPage.pcProjLifeCycle->setCurrentWidget(projectPage.tsProjLCANum);
    EXPECT_TRUE(WaitUntil(
        [&] { return buildingNote.text() == note && buildingNote.isVisible() == !note.isEmpty(); }, 5000))
        << qPrintable(buildingNote.text());
    projectPage.pcProjLifeCycle->setCurrentWidget(projectPage.tsProjLCAHome);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return targetsNote.text() == note && targetsNote.isVisible() == !note.isEmpty() &&
                   !buildingNote.isVisible();
        },
        5000))
        << qPrintable(targetsNote.text());

    // The elements comparison: each one marked, no figure; its total says
    // which it leaves out.
    for (const QString &caption : left) {
        const QString listed = caption + QStringLiteral(" – ") + expected.at(caption).mark;
        const QStringList row = ComparisonRow(form, caption);
        ASSERT_EQ(row.size(), 7) << qPrintable(row.join(QLatin1Char('|')));
        EXPECT_EQ(row[0].toStdString(), listed.toStdString());
        EXPECT_EQ(row.mid(3), (QStringList{"-", "-", "-", "-"}));
    }
    ComparisonRow(form, QString());
    const QLabel &footer = *Results(form).ElementsFolderPage().grdFooterElemsCalculate;
    EXPECT_EQ(footer.text().section(QLatin1Char('\n'), 1).toStdString(), note.toStdString());

    // The LCA report: each one listed with its mark where it has an area,
    // all named under the totals, with the lifespans the windows take.
    const TReportDocument report = PrintLCAReport(env);
    const std::map<QString, QStringList> texts = PrintedTexts(report);
    const QStringList notes = texts.count(QStringLiteral("meGlobNotComputed"))
                                  ? texts.at(QStringLiteral("meGlobNotComputed"))
                                  : QStringList();
    const bool windowsCounted =
        std::any_of(building.elements.cbegin(), building.elements.cend(), [](const TLCAElement &record) {
            return record.input.typ == TLCAElementType::LCAWindow && !record.input.noImpactData;
        });
    QStringList printedNote{note};
    if (byCode && windowsCounted)
        printedNote << kWindowLifespans;
    printedNote.removeAll(QString());
    EXPECT_EQ(notes.join(QLatin1Char(' ')).simplified().toStdString(),
              printedNote.join(QLatin1Char(' ')).toStdString());
    // Every page with a total of the building says it, the grand total's too.
    const std::map<int, QStringList> totalPages = TotalPagesNotes(report);
    EXPECT_FALSE(totalPages.empty());
    for (const auto &[page, said] : totalPages)
        EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), printedNote.join(QLatin1Char(' ')).toStdString())
            << "page " << page;
    for (const QString &caption : left) {
        if (!(RecordOf(building, ElementNamed(prj, caption)->GUId())->input.area > 0))
            continue;
        const QString listed = caption + QStringLiteral(" – ") + expected.at(caption).mark;
        bool rowPrinted = false;
        for (const auto &[view, printed] : texts)
            for (const QString &text : printed)
                rowPrinted = rowPrinted || text.simplified() == listed;
        EXPECT_TRUE(rowPrinted) << "the report lists " << qPrintable(listed);
    }

    // The comparison of buildings: the open project and the project saved,
    // each marked with the elements, each with the totals of the records.
    ASSERT_FALSE(SavedProjectBytes(form).isEmpty());
    const QString file = dmTormeli->GetCurrentFileName();
    const QList<TComparedRow> rows = CompareWith(env, file);
    ASSERT_EQ(rows.size(), 2);
    const QString mark = left.isEmpty() ? QString()
                                        : QStringLiteral(" (sans les éléments non calculés : ") +
                                              left.join(QStringLiteral(", ")) + QLatin1Char(')');
    EXPECT_EQ(rows[0].name.toStdString(), (QStringLiteral("Projet courant") + mark).toStdString());
    EXPECT_EQ(rows[1].name.toStdString(), (file + mark).toStdString());
    for (const TComparedRow &compared : rows)
        EXPECT_EQ(compared.exported.toStdString(), compared.name.toStdString());
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        for (const TComparedRow &compared : rows)
            EXPECT_NEAR(compared.impacts[p], building.output.impTotal[p],
                        Tolerance(building.output.impTotal[p]))
                << p;
}

} // namespace

// The sample as shipped: every element computed, nothing marked.
TEST(ElementComputed, TheSampleIsWholeEverywhere)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject &prj = *dmTormeli->project();
    const TBaseline base = SampleBaseline(prj);
    ASSERT_EQ(prj.LCABuilding.elements.size(), prj.ElementsCount());
    for (TPirdElem *e : prj.ElementsList()) {
        SCOPED_TRACE(qPrintable(e->caption()));
        EXPECT_FALSE(e->NotComputed().has_value());
        EXPECT_EQ(
            form.vtProject->Model()
                ->data(form.vtProject->FindTreeNode(e, pnkElement), TProjectTreeModel::StateImageIndexRole)
                .toInt(),
            -1);
        EXPECT_FALSE(RecordOf(prj.LCABuilding, e->GUId())->input.noImpactData);
    }
    const QList<TComparedRow> rows = CompareWith(env, env.UserFile(QStringLiteral("maison.pird")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name.toStdString(), "Projet courant");
    EXPECT_EQ(rows[1].name, env.UserFile(QStringLiteral("maison.pird"))) << qPrintable(rows[1].name);
    for (const TComparedRow &row : rows)
        EXPECT_EQ(row.exported.toStdString(), row.name.toStdString());
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        for (const TComparedRow &row : rows)
            EXPECT_NEAR(row.impacts[p], base.total[p], Tolerance(base.total[p]));
}

// Each element of the sample, each way, under the lifespans of each
// method: one answer everywhere.
TEST(ElementComputed, EveryViewOfTheProjectAgreesWithTheElementsAnswer)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenSample();
    form.show();
    QStringList captions;
    QList<bool> windows;
    for (TPirdElem *e : dmTormeli->project()->ElementsList()) {
        captions << e->caption();
        windows << (e->elemtype() == TPirdElemType::eltPirdWindow);
    }
    ASSERT_EQ(captions.size(), 7) << "the sample's five elements and two windows";
    const TKeptReportOptions kept;
    int cases = 0;

    for (const TLCALifespanMode mode :
         {TLCALifespanMode::lcaLifespanModeOld, TLCALifespanMode::lcaLifespanModeEccc}) {
        const bool byCode = mode == TLCALifespanMode::lcaLifespanModeEccc;
        SCOPED_TRACE(byCode ? "lifespans of the eCCC-Bât codes" : "lifespans of the other method");
        env.OpenSample();
        ChooseLifespanMode(form, mode);
        if (HasFatalFailure())
            return;
        // The sample as it is: whole, its windows too under the codes'
        // lifespans.
        const TBaseline base = SampleBaseline(*dmTormeli->project());
        ExpectOneAnswer(env, base, {});
        if (HasFatalFailure())
            return;

        for (qsizetype i = 0; i < captions.size(); ++i) {
            const QString &caption = captions[i];
            for (const TWay &way : kWays) {
                if (way.window != windows[i] || (way.only && caption != QString::fromUtf8(way.only)))
                    continue;
                SCOPED_TRACE(qPrintable(caption + QStringLiteral(", ") + QString::fromLatin1(way.name)));
                ++cases;
                env.OpenSample();
                const QByteArray own = way.window ? QByteArray() : base.ids.at(caption);
                way.make(env, caption, own);
                if (HasFatalFailure())
                    return;
                ChooseLifespanMode(form, mode);
                if (HasFatalFailure())
                    return;
                TPirdProject &prj = *dmTormeli->project();
                TPirdElem *lost = ElementNamed(prj, caption);
                ASSERT_NE(lost, nullptr);
                const std::optional<TPirdNotComputed> why = lost->NotComputed();
                ASSERT_TRUE(why.has_value());
                if (way.treeU != TWay::unchecked) {
                    const QString u =
                        form.vtProject->Model()
                            ->data(form.vtProject->FindTreeNode(lost, pnkElement).siblingAtColumn(1),
                                   Qt::DisplayRole)
                            .toString();
                    EXPECT_EQ(u == QStringLiteral("---"), way.treeU == TWay::noU) << qPrintable(u);
                }
                ExpectOneAnswer(env, base,
                                {{caption, TShown{way.kind, way.mark(own), NotComputedReasonText(*why)}}});
                if (HasFatalFailure())
                    return;
            }
        }
    }
    EXPECT_EQ(cases, 2 * (5 * 5 + 1 + 2 * 4));
    env.OpenSample();
}

// "Outils › Comparaison de bâtiments" right after the façades' construction
// was replaced shows the project as it is now, not as it was last computed.
TEST(ElementComputed, TheComparisonOfBuildingsShowsTheProjectAsItIsNow)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject &prj = *dmTormeli->project();
    TPirdItem *facade = ItemNamed(prj, QStringLiteral("Façades"));
    ASSERT_NE(facade, nullptr);
    // The building's page computes the project as it is.
    form.ac__PirdProjectLCA->trigger();
    const TLCAImpacts before = prj.LCABuilding.output.impTotal;

    // The basement walls' construction for the façades, through the
    // element page and the constructions browser.
    const QString basement = ItemNamed(prj, QStringLiteral("Murs du sous-sol"))->ConsOrVariationId();
    ASSERT_TRUE(ReplaceThroughBrowser(form, facade, [&basement](const TMatDBRec &rec) {
        return !rec.IsCatalogue() && rec.mat->id.compare(basement, Qt::CaseInsensitive) == 0;
    })) << "the browser did not offer the basement walls' construction";
    ASSERT_EQ(facade->ConsOrVariationId(), basement);

    // Opened at once from the menu.
    QList<TLCAImpacts> shown;
    QStringList names;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<TfmBuildingsCompare *>(QApplication::activeModalWidget());
        if (!window || !shown.isEmpty())
            return;
        TBuildingsComparison &data = window->Data();
        for (int r = 0; r < data.kbmBuildings.RecordCount(); ++r) {
            TLCAImpacts impacts;
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                impacts[p] =
                    data.kbmBuildings.RecordAt(r).AsFloat(QStringLiteral("imp") + QString::number(p));
            shown << impacts;
            names << data.ShownName(r);
        }
        window->close();
    });
    poll.start();
    form.ac__BuildingsCompare->trigger();
    poll.stop();
    ASSERT_EQ(shown.size(), 1) << "the comparison did not come";
    EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), "Projet courant");

    ASSERT_TRUE(prj.CalcLCA(-1));
    const TLCAImpacts now = prj.LCABuilding.output.impTotal;
    EXPECT_GT(std::abs(now[IndPosFirst] - before[IndPosFirst]), Tolerance(before[IndPosFirst]))
        << "the replacement changes the building's figures";
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_NEAR(shown[0][p], now[p], Tolerance(now[p])) << p;
    env.OpenSample();
}

// "Modifier la construction associée à cet élément" on an element that has
// no construction of its own, and "Imprimer" on one that has nothing to
// report, say why instead of doing nothing.
TEST(ElementComputed, CommandsThatCannotActOnTheElementSayWhy)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const QByteArray own =
        ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"))->ConsOrVariationId().toLatin1();
    const QString noEdit =
        QStringLiteral("La construction de l'élément \"Façades\" ne peut pas être modifiée.\n");
    const QString noPrint = QStringLiteral("Le rapport de l'élément \"Façades\" ne peut pas être imprimé.\n");
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason;
        bool printed; // the element has a report of its own
    } cases[] = {
        {"no construction chosen", WithElementId(own, QByteArray()),
         QStringLiteral("Aucune construction n'est choisie"), false},
        {"an entry found nowhere", WithElementId(own, "0BADC0DE"),
         QStringLiteral("La construction ou le produit de l'élément est introuvable (entrée de bibliothèque "
                        "\"0BADC0DE\")"),
         false},
        {"a simple material", WithElementId(own, kBrick),
         QStringLiteral(
             "L'entrée de bibliothèque \"Brique en terre cuite\" n'est ni une construction ni un produit"),
         false},
        {"a catalogue product", WithElementId(own, UndeclaredVariationId()),
         QStringLiteral("Il contient un produit de fabricant, qui n'a pas de construction à modifier."),
         true},
    };
    TElementPage &page = *EditingPages(form).ElementPage;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        env.OpenProject(QStringLiteral("maison-facades.pird"), c.bytes);
        TPirdItem *facade = ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"));
        ASSERT_NE(facade, nullptr);
        ASSERT_TRUE(form.SelectTreeNode(facade, pnkElement));
        ASSERT_TRUE(WaitUntil([&] { return page.bb__EditLinkedConstruction->isVisible(); }, 5000));
        form.Messages.clear();
        page.bb__EditLinkedConstruction->click();
        EXPECT_EQ(form.Messages.join(QLatin1Char('|')).toStdString(), (noEdit + c.reason).toStdString());
        if (!c.printed) {
            form.Messages.clear();
            page.bbItemPrint->click();
            EXPECT_EQ(form.Messages.join(QLatin1Char('|')).toStdString(), (noPrint + c.reason).toStdString());
        }
    }
    env.OpenSample();
}

// A new project under the lifespans of the eCCC-Bât codes, filled from
// nothing: "Ajouter une fenêtre" gives a window that is computed as it
// comes, its parts with the lifespans of the other method, which its LCA
// tab says; "Ajouter un élément" with the shipped pitched roof gives a roof
// computed as it comes, the layer the codes leave out with the lifespan of
// the other method. Every layer with LCA data counts.
TEST(ElementComputed, ANewProjectUnderTheCodesLifespansCountsEveryLayerOrNamesIt)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenSample();
    form.ac__FileNew->trigger();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    ASSERT_EQ(prj->ElementsCount(), 0);
    ChooseLifespanMode(form, TLCALifespanMode::lcaLifespanModeEccc);
    if (HasFatalFailure())
        return;
    TElementCommands &commands = *form.ElementCommands;
    TProjectTreeModel &tree = *form.vtProject->Model();

    // The window: complete as it comes, the panel says nothing of it.
    ASSERT_TRUE(form.SelectTreeNode(nullptr, pnkElementsFolder));
    commands.ac__PIRDWindowAdd->trigger();
    auto *window = dynamic_cast<TPirdWindow *>(form.GetFocusedElement(false));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->WinGlazing, nullptr) << "the glazing a new window takes is in the shipped library";
    EXPECT_FALSE(window->NotComputed().has_value());
    const QModelIndex node = form.vtProject->FindTreeNode(window, pnkElement);
    EXPECT_EQ(tree.data(node, TProjectTreeModel::StateImageIndexRole).toInt(), -1);
    EXPECT_NE(tree.data(node.siblingAtColumn(1), Qt::DisplayRole).toString(), QStringLiteral("---"));
    EXPECT_TRUE(form.htmlError->isHidden()) << qPrintable(form.htmlError->toPlainText());

    // The pitched roof and the masonry wall of the shipped library.
    const QString pitchedRoof = QStringLiteral("BE41716C-6DCB-472F-AF74-E52CDA534EC3");
    const QString masonryWall = QStringLiteral("6FB93341-99D3-452C-9A70-7B11D95AAF60");
    const auto add = [&](const QString &id) -> TPirdItem * {
        EXPECT_TRUE(form.SelectTreeNode(nullptr, pnkElementsFolder));
        EXPECT_TRUE(PickThroughBrowser([&commands] { commands.acPIRD__ItemAdd->trigger(); },
                                       [&id](const TMatDBRec &rec) {
                                           return !rec.IsCatalogue() &&
                                                  rec.mat->id.compare(id, Qt::CaseInsensitive) == 0;
                                       }))
            << "the browser did not offer " << qPrintable(id);
        return dynamic_cast<TPirdItem *>(form.GetFocusedElement(false));
    };
    TPirdItem *roof = add(pitchedRoof);
    ASSERT_TRUE(roof && roof->ConsOrVariationId().compare(pitchedRoof, Qt::CaseInsensitive) == 0);
    // The roof just added: its layer between the rafters has no code and
    // takes the other method's lifespan, so the panel says nothing of its
    // LCA (only that it stands in no situation yet).
    EXPECT_FALSE(roof->NotComputed().has_value());
    EXPECT_FALSE(form.htmlError->toPlainText().contains(QStringLiteral("Ecobilan")))
        << qPrintable(form.htmlError->toPlainText());
    ASSERT_NE(add(masonryWall), nullptr);
    ASSERT_EQ(prj->ElementsCount(), 3);

    // Every layer with LCA data counts, or its element is named.
    ASSERT_TRUE(prj->CalcLCA(-1)) << qPrintable(prj->LCABuilding.output.lcaError);
    for (const TLCAElement &record : prj->LCABuilding.elements) {
        SCOPED_TRACE(qPrintable(record.input.name));
        EXPECT_FALSE(record.input.noImpactData);
        for (const TLCASection &section : record.sections)
            for (const TLCAMaterial &layer : section.materials)
                if (LayerCounts(layer)) {
                    EXPECT_GT(layer.output.impManufacturing[IndPosFirst], 0) << qPrintable(layer.input.name);
                    // The window's parts: the lifespan of the other method.
                    if (record.input.typ == TLCAElementType::LCAWindow) {
                        EXPECT_EQ(layer.info.lifeSpan, 30) << qPrintable(layer.input.name);
                    }
                }
    }
    EXPECT_EQ(NotComputedNote(prj->LCABuilding).toStdString(), "");

    // The window's LCA tab says where its lifespans come from, and no
    // more under the other method.
    form.show();
    ASSERT_TRUE(form.SelectTreeNode(window, pnkElement));
    TWindowPage &windowPage = *EditingPages(form).WindowPage;
    windowPage.pcWin->setCurrentWidget(windowPage.tsWin__Ecobilan);
    const QLabel &note = *Results(form).WindowPage().laWinLifespanNote;
    EXPECT_TRUE(
        WaitUntil([&] { return note.isVisibleTo(note.window()) && note.text() == kWindowLifespans; }, 5000))
        << qPrintable(note.text());
    ChooseLifespanMode(form, TLCALifespanMode::lcaLifespanModeOld);
    ASSERT_TRUE(form.SelectTreeNode(window, pnkElement));
    windowPage.pcWin->setCurrentWidget(windowPage.tsWin__Ecobilan);
    EXPECT_TRUE(WaitUntil([&] { return note.isHidden(); }, 5000));
    EXPECT_FALSE(roof->NotComputed().has_value()) << "the other method gives every layer a lifespan";
    env.OpenSample();
}

// The page of an element that is not computed keeps its area and zone to
// enter, and its U and figures read as the tree shows them; with both
// calculations on, a reason that stops one of them says which, and the
// other one counts the element.
TEST(ElementComputed, ThePageOfAnElementNotComputedKeepsItsInputsAndSaysWhichCalculationIsMissing)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    const QString basement = QStringLiteral("Murs du sous-sol");
    // Building physics and LCA; the basement walls without construction.
    env.OpenProject(QStringLiteral("maison-physique.pird"),
                    WithElementId("5A1EC000-0000-4000-8000-000000000004", QByteArray(), SampleWithDoor(2)));
    TPirdProject &prj = *dmTormeli->project();
    ASSERT_TRUE(dmTormeli->IsPHB() && dmTormeli->IsLCA());
    TProjectTreeModel &tree = *form.vtProject->Model();
    const auto uInTree = [&](TPirdElem *e) {
        return tree.data(form.vtProject->FindTreeNode(e, pnkElement).siblingAtColumn(1), Qt::DisplayRole)
            .toString();
    };
    TElementPage &page = *EditingPages(form).ElementPage;
    TElementLCAPage &results = Results(form).ElementPage();

    // Not computed by either: area and zone there to be entered, U and
    // figures as the tree shows them.
    TPirdItem *walls = ItemNamed(prj, basement);
    ASSERT_NE(walls, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(walls, pnkElement));
    ASSERT_TRUE(WaitUntil([&] { return page.laItemCalcMessage->isVisible(); }, 5000));
    EXPECT_EQ(page.laItemCalcMessage->text().toStdString(), "Aucune construction n'est choisie");
    EXPECT_TRUE(page.edItemArea->isVisible() && page.edItemArea->isEnabled());
    EXPECT_TRUE(page.cbParentZoneCateg->isVisible() && page.cbParentZoneCateg->isEnabled());
    EXPECT_EQ(uInTree(walls).toStdString(), "---");
    EXPECT_TRUE(results.laValUStatic->text().startsWith(QStringLiteral("---")))
        << qPrintable(results.laValUStatic->text());
    EXPECT_TRUE(results.laItem[0]->text().startsWith(QStringLiteral("- ")))
        << qPrintable(results.laItem[0]->text());
    page.edItemArea->setFocus();
    page.edItemArea->selectAll();
    QTest::keyClicks(page.edItemArea, QStringLiteral("42"));
    QTest::keyClick(page.edItemArea, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(walls->area, 42);
    const int zone = page.cbParentZoneCateg->currentIndex() == 1 ? 2 : 1;
    page.cbParentZoneCateg->setCurrentIndex(zone);
    emit page.cbParentZoneCateg->activated(zone);
    EXPECT_EQ(walls->ParentZone, page.cbParentZoneCateg->currentData().toInt());
    // The elements folder's physics table: no U either.
    ASSERT_TRUE(form.SelectTreeNode(nullptr, pnkElementsFolder));
    const TSelectionGridModel &physics = *Results(form).ElementsFolderPage().dgElementsFolderPHBModel;
    QString shownU;
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (int r = 0; r < physics.rowCount(); ++r)
                if (physics.data(physics.index(r, 0)).toString() == basement)
                    shownU = physics.data(physics.index(r, 4)).toString();
            return !shownU.isEmpty();
        },
        5000));
    EXPECT_EQ(shownU.toStdString(), "---");

    // A door of no area: not computed by the LCA, which the page says;
    // its U stands, its figures are dashes, not 0.
    TPirdItem *door = ItemNamed(prj, QStringLiteral("Porte d'entrée"));
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(door, pnkElement));
    page.edItemArea->setFocus();
    page.edItemArea->selectAll();
    QTest::keyClicks(page.edItemArea, QStringLiteral("0"));
    QTest::keyClick(page.edItemArea, Qt::Key_Return);
    ASSERT_EQ(door->area, 0);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return page.laItemCalcMessage->text() ==
                   QStringLiteral("Ecobilan : La surface doit être supérieure à 0");
        },
        5000))
        << qPrintable(page.laItemCalcMessage->text());
    EXPECT_TRUE(WaitUntil([&] { return results.laItem[0]->text().startsWith(QStringLiteral("- ")); }, 5000))
        << qPrintable(results.laItem[0]->text());
    EXPECT_NE(uInTree(door).toStdString(), "---");
    EXPECT_FALSE(results.laValUStatic->text().startsWith(QStringLiteral("---")));

    // The façades without situation: not computed by the building physics
    // alone. The tree marks them and has no U; the LCA counts them.
    TPirdItem *facades = ItemNamed(prj, QStringLiteral("Façades"));
    ASSERT_NE(facades, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(facades, pnkElement));
    page.cbItemGroup->setCurrentIndex(0);
    emit page.cbItemGroup->activated(0);
    ASSERT_EQ(facades->GetSelectedGroup(), nullptr);
    const QString physicsOnly = QStringLiteral("Physique du bâtiment : Aucune situation n'est choisie");
    EXPECT_TRUE(WaitUntil([&] { return page.laItemCalcMessage->text() == physicsOnly; }, 5000))
        << qPrintable(page.laItemCalcMessage->text());
    EXPECT_EQ(
        tree.data(form.vtProject->FindTreeNode(facades, pnkElement), TProjectTreeModel::StateImageIndexRole)
            .toInt(),
        1);
    EXPECT_EQ(uInTree(facades).toStdString(), "---");
    EXPECT_TRUE(results.laValUStatic->text().startsWith(QStringLiteral("---")));
    PickNode(form, facades);
    EXPECT_EQ(form.htmlError->toPlainText().toStdString(),
              (facades->caption() + QLatin1Char('\n') + physicsOnly).toStdString());
    EXPECT_FALSE(facades->NotComputed().has_value());
    ASSERT_TRUE(prj.CalcLCA(-1));
    const TLCAElement *record = RecordOf(prj.LCABuilding, facades->GUId());
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->input.noImpactData);
    EXPECT_GT(record->output.impTotal[IndPosFirst], 0);

    // A window without glazing has no U either, on its page as in the tree.
    auto *living = static_cast<TPirdWindow *>(ElementNamed(prj, QStringLiteral("Fenêtres du séjour")));
    ASSERT_NE(living, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(living, pnkElement));
    TWindowPage &windowPage = *EditingPages(form).WindowPage;
    windowPage.ckglz_check->click();
    ASSERT_FALSE(living->WinGlazingCheck);
    EXPECT_EQ(uInTree(living).toStdString(), "---");
    EXPECT_TRUE(WaitUntil([&] { return windowPage.encoeff_k_global->text() == QStringLiteral("---"); }, 5000))
        << qPrintable(windowPage.encoeff_k_global->text());
    EXPECT_EQ(windowPage.encoeffUg->text().toStdString(), "---");
    EXPECT_EQ(windowPage.laWinCalcMessage->text().toStdString(), "Aucun vitrage n'est choisi");
    env.OpenSample();
}
