#pragma once

// Where the program-level tests look at an element of the open project as
// the user does: its record in the building's calculation, its row of the
// elements comparison, the readiness panel about its node once picked, the
// LCA report printed through the menu, and the comparison of buildings.

#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "meImpacts/LCATypes.h"
#include "results/ReportEngine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class TElementPage;
class TPirdElem;
class TPirdItem;
class TPirdProject;
class TPirdWindow;
class TResultsPages;
class TSelectionGridModel;
struct TMatDBRec;
struct TLCABuilding;
struct TLCAElement;

TResultsPages &Results(TScriptedMainForm &form);

// The element of the project with that caption; nullptr when none.
TPirdElem *ElementNamed(TPirdProject &project, const QString &name);
TPirdItem *ItemNamed(TPirdProject &project, const QString &name);
// The first window of the project; nullptr when it has none.
TPirdWindow *FirstWindow(TPirdProject &project);

// The building record's element with that id; nullptr when none.
const TLCAElement *RecordOf(const TLCABuilding &building, const QString &id);

// The elements comparison as the user opens it: the folder node, the
// numeric table of "Comparaison des éléments". The texts of the row whose
// element column starts with name (empty when there is none).
QStringList ComparisonRow(TScriptedMainForm &form, const QString &name);
// The same in another grid of the elements folder (its physics tab), the
// texts of the role given.
QStringList FolderGridRow(TScriptedMainForm &form, const TSelectionGridModel &model, const QString &name,
                          int role = Qt::DisplayRole);

// A command that opens the constructions browser (a replacement, an
// addition): the browser gets the first row that `pick` takes and its OK.
// Whether the browser offered such a row.
[[nodiscard]] bool PickThroughBrowser(const std::function<void()> &command,
                                      const std::function<bool(const TMatDBRec &)> &pick);
// The row of the library entry of that id in the constructions browser
// that the element page's "change" opens, the browser then cancelled: the
// texts and tips of its cells by column; both empty when it has no such
// row.
struct TBrowserRowTexts {
    QStringList texts, tips;
    bool lcaTick = false; // the LCA column's tick: the LCA data are complete
};
TBrowserRowTexts BrowserRowOf(TScriptedMainForm &form, const QString &entryId);
// The element's construction replaced as the user does it: the element
// page's command opens the constructions browser, as above.
[[nodiscard]] bool ReplaceThroughBrowser(TScriptedMainForm &form, TPirdItem *item,
                                         const std::function<bool(const TMatDBRec &)> &pick);

// The mouse over the element's node, as a user points at it; whether the
// node was there to point at.
[[nodiscard]] bool Hover(TScriptedMainForm &form, TPirdElem *elem);
// The element's node picked with the mouse, as a user clicks it: the tree
// selects it, its page and the readiness panel are about it.
void PickNode(TScriptedMainForm &form, TPirdElem *elem);

// The lifespans chosen as the user does on the project's LCA options.
void ChooseLifespanMode(TScriptedMainForm &form, TLCALifespanMode mode);

// The comparison of buildings opened on the open project, with the file
// added: the rows as the table shows them and as its export writes them.
struct TComparedRow {
    QString name;
    TLCAImpacts impacts;
    QString exported; // the name's cell of the exported table
    QStringList left; // the elements its totals leave out, as its tooltip names them
};
QList<TComparedRow> CompareWith(TProgramEnvironment &env, const QString &file);

// How near two totals must be to be one.
double Tolerance(double v);

// Ways of making an element of the sample not computable, on the bytes of
// the sample's project file.
//
// A simple material of the sample's own library.
inline const QByteArray kBrick = "5A1E0000-0000-4000-8000-000000000002";
// A dataset no data version has.
inline constexpr char kUnknownGlazing[] = "0BADC0DE-0000-4000-8000-000000000001";
// The id of the sample product's variation without LCA data, as an element
// bound to its Swiss row names it.
QByteArray UndeclaredVariationId();
// The sample's bytes (or the project's given) with the id the element
// names replaced by `id` (the key line gone for an empty one).
QByteArray WithElementId(const QByteArray &own, const QByteArray &id,
                         const QByteArray &project = SampleBytes());
// The sample's bytes without the project library's entry `own`.
QByteArray WithoutEntry(const QByteArray &own);
// The sample's bytes (or the project's given) with the construction text
// of the project library's entry `own` (after its format's digits: its
// sections) replaced by what `edit` makes of it.
QByteArray WithConstruction(const QByteArray &own, const std::function<QByteArray(const QByteArray &)> &edit,
                            const QByteArray &project = SampleBytes());
// The roof's waterproofing, "Lé bitumineux", bound to a dataset the LCA
// data do not have: its layer has no LCA link, whatever the lifespans.
QByteArray WithRoofMembraneUnlinked(const QByteArray &project = SampleBytes());
// The sample's bytes (or the project's given) with keys of the window
// named caption set to values.
QByteArray WithWindowKeys(const QString &caption, const std::vector<std::pair<const char *, QString>> &keys,
                          const QByteArray &project = SampleBytes());

// The LCA report through the print command: the selection dialog, its OK.
TReportDocument PrintLCAReport(TProgramEnvironment &env);

// The element report of the element the page shows, with its LCA: the
// page's print button, "Avec LCA" ticked in the selection dialog;
// whileChoosing runs while that dialog is open.
TReportDocument PrintElementReport(TElementPage &page, const std::function<void()> &whileChoosing = {});

// The texts a view printed, in order over the pages, by view.
std::map<QString, QStringList> PrintedTexts(const TReportDocument &doc);
// The pages of the LCA report that print a total of the building (the
// global results, the grand total) or its evaluation (the table of
// targets, the gauges), by number from 1, each with what it prints beside
// them of the elements they leave out (the texts on one line; none when
// it prints nothing).
std::map<int, QStringList> TotalPagesNotes(const TReportDocument &doc);
// The same with each text on one line: a long text breaks where its box
// ends.
std::map<QString, QStringList> PrintedLines(const TReportDocument &doc);

// Opens the bytes as the project file of that name, in French, and picks
// the element of that caption, its page shown; the element, nullptr when
// there is none.
TPirdItem *OpenAndPick(TProgramEnvironment &env, const QString &file, const QByteArray &bytes,
                       const QString &caption);
