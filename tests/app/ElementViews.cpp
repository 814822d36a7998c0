/*
 * Lets tests look at the elements of a project as the program shows them: it finds them, works the
 * tree, the grids, the constructions browser and the reports, and returns what appears as plain
 * strings and numbers. The With... functions work earlier, on the bytes of a project file before
 * it is opened, and record a test failure when the passage to change is not found as expected.
 * Where a command opens a modal window, the code that answers it is queued on a zero timer first,
 * since the command returns only after the window has closed.
 */
#include "ElementViews.h"

#include "ComparedBuildings.h"
#include "ReportPrinting.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "results/BuildingsComparison.h"
#include "results/ui/BuildingsCompare.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"
#include "support/LoopbackServers.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/ConstructionsListModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TResultsPages &Results(TScriptedMainForm &form)
{
    // The cast is to a reference, so a results object of another type throws std::bad_cast rather
    // than giving null.
    return dynamic_cast<TResultsPages &>(form.Results());
}

TPirdElem *ElementNamed(TPirdProject &project, const QString &name)
{
    for (TPirdElem *e : project.ElementsList())
        if (e->caption() == name)
            return e;
    return nullptr;
}

TPirdItem *ItemNamed(TPirdProject &project, const QString &name)
{
    // Null both when no element has the caption and when the first one that has it is not a
    // TPirdItem.
    return dynamic_cast<TPirdItem *>(ElementNamed(project, name));
}

TPirdWindow *FirstWindow(TPirdProject &project)
{
    for (TPirdElem *e : project.ElementsList())
        if (auto *w = dynamic_cast<TPirdWindow *>(e))
            return w;
    return nullptr;
}

// The result points into building.elements, so it is valid only while the building lives and that
// list is unchanged.
const TLCAElement *RecordOf(const TLCABuilding &building, const QString &id)
{
    for (const TLCAElement &e : building.elements)
        if (e.id == id)
            return &e;
    return nullptr;
}

QStringList ComparisonRow(TScriptedMainForm &form, const QString &name)
{
    return FolderGridRow(form, *Results(form).ElementsFolderPage().elements.numModel, name);
}

QStringList FolderGridRow(TScriptedMainForm &form, const TSelectionGridModel &model, const QString &name,
                          int role)
{
    // The folder's node is selected first and the model is then polled, for up to five seconds,
    // until a row appears.
    form.SelectTreeNode(nullptr, pnkElementsFolder);
    QStringList row;
    const bool found = WaitUntil(
        [&] {
            // The name is compared as a prefix with the text of column 0, whatever role the cells
            // are read in. The first matching row fills the list, which ends the loop.
            for (int r = 0; r < model.rowCount() && row.isEmpty(); ++r)
                if (model.data(model.index(r, 0)).toString().startsWith(name))
                    for (int c = 0; c < model.columnCount(); ++c)
                        row << model.data(model.index(r, c), role).toString();
            return !row.isEmpty();
        },
        5000);
    return found ? row : QStringList();
}

void ChooseLifespanMode(TScriptedMainForm &form, TLCALifespanMode mode)
{
    TPirdProject *prj = dmTormeli->project();
    ASSERT_TRUE(form.SelectTreeNode(prj, pnkElement));
    TEditingPages &pages = EditingPages(form);
    pages.pcProject->setCurrentWidget(pages.LCATab);
    QComboBox *combo = pages.LCATab->cbLCALifespanMode;
    combo->setCurrentIndex(int(mode));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand. The mode's number serves as the index in the list, and the last check
    // confirms that the project took the mode.
    emit combo->activated(int(mode));
    ASSERT_EQ(prj->LCACalcOpts.lifespanMode, mode);
}

bool ReplaceThroughBrowser(TScriptedMainForm &form, TPirdItem *item,
                           const std::function<bool(const TMatDBRec &)> &pick)
{
    form.SelectTreeNode(item, pnkElement);
    return PickThroughBrowser([&form] { EditingPages(form).ElementPage->bbItemChange->click(); }, pick);
}

bool PickThroughBrowser(const std::function<void()> &command,
                        const std::function<bool(const TMatDBRec &)> &pick)
{
    bool chosen = false;
    // The queued code refers to chosen and pick, which live only until this function returns. The
    // command must therefore open the browser modally and come back after it has closed.
    QTimer::singleShot(0, [&chosen, &pick] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        if (!browser)
            return;
        TConstructionsListModel &model = browser->ListModel();
        for (int r = 0; r < model.RowCount() && !chosen; ++r) {
            if (pick(*model.RecAt(r))) {
                browser->FocusRow(r);
                chosen = true;
            }
        }
        if (chosen)
            browser->findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
        // Without an accepted row, or when OK left the window open, the browser is rejected so
        // that command can return. The result tells whether a row was accepted by pick, not
        // whether OK went through.
        if (browser->isVisible())
            browser->reject();
    });
    command();
    return chosen;
}

QByteArray UndeclaredVariationId()
{
    // The sample library's catalogue product: its variation 0 declares
    // nothing.
    const QString productId = QStringLiteral("7C3A1E52-5B0D-4F6A-9E21-3D8B6C4F1A01");
    int listId = -1;
    auto *product =
        dynamic_cast<TBTKMaterialDB *>(dmTormeli->MaterialList()->FindMaterialDB(productId, listId, false));
    // The three conditions are tested in this order because each needs the one before: a product,
    // at least one variation, and no LCIA data on the first. Otherwise the test fails and the id
    // is empty.
    if (!product || product->VariationCount() < 1 || product->GetVariation(0)->GetLCIAInfo()) {
        ADD_FAILURE() << "the sample product's variation 0 declares nothing";
        return QByteArray();
    }
    return (product->GetVariation(0)->id + QStringLiteral(".CH")).toLatin1();
}

QByteArray WithElementId(const QByteArray &own, const QByteArray &id, const QByteArray &project)
{
    const QString sample = QString::fromLatin1(project);
    // The value goes into the pattern unescaped, so it must hold no characters special to regular
    // expressions. The line end belongs to the match, which keeps a longer id that merely begins
    // with this one from matching.
    const QRegularExpression line(QStringLiteral("(BTKId *= )") + QString::fromLatin1(own) +
                                  QStringLiteral("\r\n"));
    EXPECT_EQ(sample.count(line), 1) << own.constData();
    QString bytes = sample;
    // An empty id removes the whole line with its line end. Otherwise group 1 keeps the key and
    // its padding: "BTKId   = A" with id B becomes "BTKId   = B".
    bytes.replace(line, id.isEmpty()
                            ? QString()
                            : QStringLiteral("\\1") + QString::fromLatin1(id) + QStringLiteral("\r\n"));
    return bytes.toLatin1();
}

QByteArray WithoutEntry(const QByteArray &own)
{
    const QString sample = QString::fromLatin1(SampleBytes());
    // The shortest match runs to the first END indented by exactly two spaces, so the END of a
    // deeper block does not stop it. The line end before BEGIN goes and the one after END stays,
    // which keeps the neighbouring entries on lines of their own.
    const QRegularExpression entry(QStringLiteral("\r\n  BEGIN ") + QString::fromLatin1(own) +
                                       QStringLiteral("\r\n.*?\r\n  END"),
                                   QRegularExpression::DotMatchesEverythingOption);
    EXPECT_EQ(sample.count(entry), 1) << own.constData();
    QString bytes = sample;
    bytes.remove(entry);
    return bytes.toLatin1();
}

QByteArray WithConstruction(const QByteArray &own, const std::function<QByteArray(const QByteArray &)> &edit,
                            const QByteArray &project)
{
    QByteArray bytes = project;
    // Each search starts where the one before ended, and a failure is passed down as -1. A missing
    // ">" makes text 0 (-1 + 1), hence the test for <= 0. The entry must have a construction of
    // its own, because the search does not stop at its END.
    const qsizetype entry = bytes.indexOf("\r\n  BEGIN " + own + "\r\n");
    const qsizetype head = entry < 0 ? -1 : bytes.indexOf("<construction ", entry);
    const qsizetype text = head < 0 ? -1 : bytes.indexOf('>', head) + 1;
    const qsizetype end = text <= 0 ? -1 : bytes.indexOf("</construction>", text);
    EXPECT_GE(end, 0) << "the construction of " << own.constData();
    if (end < 0)
        return bytes;
    // The format's digits stay: they say how to read the rest.
    const QByteArray format = bytes.mid(text, 3);
    // With text at 100 and end at 150, the three bytes at 100 to 102 are kept and edit receives
    // the 47 bytes from 103 on. Its result may have another length.
    bytes.replace(text, end - text, format + edit(bytes.mid(text + 3, end - text - 3)));
    return bytes;
}

QByteArray WithRoofMembraneUnlinked(const QByteArray &project)
{
    const QByteArray code = "{15C018CA-CC4A-F518-267C-6F4A5674EB3B}";
    QByteArray bytes = project;
    EXPECT_EQ(bytes.count(code), 1) << "the membrane's dataset";
    // The new code has the same length and form as the old one, so only the link changes and the
    // rest of the bytes stay where they are.
    bytes.replace(code, "{0BADC0DE-0000-4000-8000-00000000AAAA}");
    return bytes;
}

QByteArray WithWindowKeys(const QString &caption, const std::vector<std::pair<const char *, QString>> &keys,
                          const QByteArray &project)
{
    QString bytes = QString::fromLatin1(project);
    const qsizetype name =
        bytes.indexOf(QStringLiteral("name               = ") + caption + QStringLiteral("\r\n"));
    const qsizetype end = bytes.indexOf(QStringLiteral("\r\n  END\r\n"), name);
    EXPECT_TRUE(name >= 0 && end > name) << qPrintable(caption);
    // The keys are looked for only between the window's name and its END, so the same keys of
    // other elements are not touched. The block starts after the indentation of the name line, so
    // the name itself cannot be one of the keys.
    QString block = bytes.mid(name, end - name);
    for (const auto &[key, value] : keys) {
        // The line end and four spaces in front of the key tie the match to the window's own
        // level; a key nested deeper has more spaces. The value is taken up to the next carriage
        // return.
        const QRegularExpression line(QStringLiteral("(\r\n    ") + QString::fromLatin1(key) +
                                      QStringLiteral(" *= )[^\r]*"));
        EXPECT_EQ(block.count(line), 1) << key;
        block.replace(line, QStringLiteral("\\1") + value);
    }
    // The changes were made in the copy, so name and end still fit bytes here even if the block
    // has grown.
    bytes.replace(name, end - name, block);
    return bytes.toLatin1();
}

bool Hover(TScriptedMainForm &form, TPirdElem *elem)
{
    TProjectTree &tree = *form.vtProject;
    // An element that has no node in the tree gives false, and the mouse is not moved.
    const QModelIndex node = tree.FindTreeNode(elem, pnkElement);
    if (!node.isValid())
        return false;
    tree.scrollTo(node);
    QTest::mouseMove(tree.viewport(), tree.visualRect(node).center());
    return true;
}

void PickNode(TScriptedMainForm &form, TPirdElem *elem)
{
    TProjectTree &tree = *form.vtProject;
    const QModelIndex node = tree.FindTreeNode(elem, pnkElement);
    ASSERT_TRUE(node.isValid());
    // A click on the node selected already would start editing its name.
    if (tree.currentIndex() != node) {
        tree.scrollTo(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualRect(node).center());
    }
    ASSERT_EQ(form.GetFocusedElement(false), elem);
}

QList<TComparedRow> CompareWith(TProgramEnvironment &env, const QString &file)
{
    TComparedBuildings window(&env.Form());
    window.Files = {file};
    window.bb__Add->click();
    const QString csv = env.UserFile(QStringLiteral("comparaison.csv"));
    // An export left by an earlier call is removed, so that what is read below can only come from
    // this one.
    QFile::remove(csv);
    window.SaveChooser = [&csv](const QString &, QString &name, int &kind) {
        name = csv;
        kind = 1;
        return true;
    };
    window.bbItemMat__ExportTable->click();
    QFile exported(csv);
    EXPECT_TRUE(exported.open(QIODevice::ReadOnly));
    // The byte order mark is taken off, or it would stick to the first heading.
    const QStringList lines = QString::fromUtf8(exported.readAll())
                                  .remove(QChar(0xFEFF))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QList<TComparedRow> rows;
    TBuildingsComparison &data = window.Data();
    for (int r = 0; r < data.kbmBuildings.RecordCount(); ++r) {
        TComparedRow row{data.ShownName(r),
                         {},
                         lines.value(r + 1).section(QLatin1Char(';'), 0, 0),
                         data.NotComputedElements(r)};
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            row.impacts[p] =
                data.kbmBuildings.RecordAt(r).AsFloat(QStringLiteral("imp") + QString::number(p));
        rows << row;
    }
    return rows;
}

double Tolerance(double v)
{
    // Relative for large values and absolute below 1: 500 allows 5e-4, while 0.01 allows 1e-6, so
    // a value near zero does not ask for an exact match.
    return 1e-6 * std::max(1.0, std::abs(v));
}

TReportDocument PrintLCAReport(TProgramEnvironment &env)
{
    TRecordingPreview shown;
    // Declared after shown, so it is destroyed first and the recorder outlives its installation.
    const TScopedHost<IReportPreview> installed(shown);
    EXPECT_TRUE(PrintChoosing(env, kLCAReportType)) << "the selection dialog did not come";
    EXPECT_EQ(shown.Documents.size(), 1u) << qPrintable(env.Form().Messages.join(QLatin1Char('|')));
    return shown.Documents.empty() ? TReportDocument() : shown.Documents.back();
}

TReportDocument PrintElementReport(TElementPage &page, const std::function<void()> &whileChoosing)
{
    const TKeptReportOptions kept;
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    EXPECT_TRUE(PrintChoosing([&page] { page.bbItemPrint->click(); }, nullptr,
                              [&whileChoosing](QWidget &dialog) {
                                  // The box is ticked before whileChoosing runs, so that the
                                  // caller sees the dialog with it set and can still change it. An
                                  // empty whileChoosing is skipped.
                                  if (auto *lca =
                                          dialog.findChild<QCheckBox *>(QStringLiteral("ck__JustLCA")))
                                      lca->setChecked(true);
                                  if (whileChoosing)
                                      whileChoosing();
                              }))
        << "the selection dialog did not come";
    EXPECT_EQ(shown.Documents.size(), 1u);
    return shown.Documents.empty() ? TReportDocument() : shown.Documents.back();
}

std::map<QString, QStringList> PrintedTexts(const TReportDocument &doc)
{
    std::map<QString, QStringList> out;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items)
            out[item.ViewName] << PrimitiveText(item, 1, doc.PageCount()).trimmed();
    return out;
}

std::map<int, QStringList> TotalPagesNotes(const TReportDocument &doc)
{
    static const QRegularExpression total(
        QStringLiteral("^(meLimV_|piChart|meGlobTot|baGrandTotal_t|baGrandTotalZnh_t)"));
    static const QStringList notes{QStringLiteral("meLimitsNotComputed"), QStringLiteral("meGlobNotComputed"),
                                   QStringLiteral("meGrandTotalNotComputed"),
                                   QStringLiteral("meGrandTotalZnhNotComputed")};
    std::map<int, QStringList> pages;
    for (int p = 0; p < doc.PageCount(); ++p) {
        bool totals = false;
        QStringList said;
        for (const TReportPrimitive &item : doc.Pages[std::size_t(p)].Items) {
            totals = totals || total.match(item.ViewName).hasMatch();
            if (notes.contains(item.ViewName))
                said << PrimitiveText(item, p + 1, doc.PageCount()).simplified();
        }
        // A page with totals gets an entry even when it carries no note: an empty list means
        // totals without a note, a missing key means no totals. The keys count pages from 1, and a
        // note repeated on a page is kept once.
        if (totals) {
            said.removeDuplicates();
            pages[p + 1] = said;
        }
    }
    return pages;
}

TBrowserRowTexts BrowserRowOf(TScriptedMainForm &form, const QString &entryId)
{
    TBrowserRowTexts row;
    // The row is filled while the click below is still running, since that click returns only when
    // the browser has closed. The click acts on the element page as it stands, so the caller must
    // have selected the element first.
    QTimer::singleShot(0, [&] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        const TConstructionsListModel &model = browser->ListModel();
        for (int r = 0; r < model.RowCount() && row.texts.isEmpty(); ++r)
            if (model.RecAt(r)->mat && model.RecAt(r)->mat->id == entryId) {
                for (int column = 0; column < ccColumnCount; ++column) {
                    row.texts << model.data(model.index(r, column), Qt::DisplayRole).toString();
                    row.tips << model.data(model.index(r, column), Qt::ToolTipRole).toString();
                }
                row.lcaTick = model.data(model.index(r, ccLCA), Qt::DecorationRole).isValid();
            }
        // The browser is rejected whether or not the entry was found, so the element keeps its
        // construction. An entry that is not listed leaves the texts empty.
        browser->reject();
    });
    EditingPages(form).ElementPage->bbItemChange->click();
    return row;
}

std::map<QString, QStringList> PrintedLines(const TReportDocument &doc)
{
    std::map<QString, QStringList> texts = PrintedTexts(doc);
    for (auto &[view, lines] : texts)
        for (QString &line : lines)
            line = line.simplified();
    return texts;
}

TPirdItem *OpenAndPick(TProgramEnvironment &env, const QString &file, const QByteArray &bytes,
                       const QString &caption)
{
    env.OpenProject(file, bytes);
    EXPECT_TRUE(SwitchProgramLanguage(env.Form(), 0));
    TPirdItem *item = ItemNamed(*dmTormeli->project(), caption);
    EXPECT_NE(item, nullptr) << qPrintable(caption);
    // A caption that is not found is recorded as a failure and null is returned, so the caller has
    // to test the result. On success the item's node is the selected one, as BrowserRowOf needs
    // it.
    if (item) {
        EXPECT_TRUE(env.Form().SelectTreeNode(item, pnkElement));
    }
    return item;
}
