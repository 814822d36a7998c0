// Reading a project's file, for whatever the user reads it, changes nothing
// that the open project or a construction kept for another file computes
// with. Copies of the sample whose roof's wood fibre board is one material
// new to every library, at a conductivity and a density of each copy's own,
// under a roof construction of each copy's own: the open copy, compared with
// the others, shows, computes and saves what it did, and the projects
// library read at the next start keeps its version; the roof kept for one
// copy computes with that copy's board after another copy was opened,
// compared or imported, and that copy opened again writes its entries back
// under its own ids.

#include "ComparedBuildings.h"
#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ProjectsLibraryKept.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "results/ui/ElementReportPreview.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/ConstructionsListModel.h"
#include "ui/materials/MatFileChooser.h"

#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace
{

// The sample's wood fibre board (its entry) and its roof.
const QByteArray kSampleBoard = "5A1E0000-0000-4000-8000-000000000007";
const QByteArray kSampleRoof = "5A1EC000-0000-4000-8000-000000000002";

// A copy of the sample: its board under ids new to every library, at its
// own conductivity and density, its roof under an id of its own.
struct TCopy {
    const char *name;
    QByteArray lambda, density;
    QByteArray board, boardLayer, roof;
};

TCopy CopyOf(const char *name, const QByteArray &lambda, const QByteArray &density, int set, char roof)
{
    const QByteArray tail = QByteArray::number(set).rightJustified(11, '0');
    return {name,
            lambda,
            density,
            "7E5A0000-0000-4000-8000-" + tail + "0",
            "7E5A1000-0000-4000-8000-" + tail + "0",
            "7E5AC000-0000-4000-8000-" + tail + roof};
}

// The copy's bytes, with building physics so that its pages show U values.
QByteArray Bytes(const TCopy &c)
{
    QByteArray bytes = SampleWithWoodFibre("<thermal lambda_value=\"" + c.lambda +
                                           "\" mu_min=\"5\" mu_max=\"5\" therm_capa=\"0.58\"/><physical "
                                           "density=\"" +
                                           c.density + "\"/>");
    EXPECT_EQ(bytes.count(kSampleBoard), 2) << "the board's block and entry";
    EXPECT_EQ(bytes.count(SampleWoodFibreLayer), 2) << "the board's layer and the roof's";
    EXPECT_EQ(bytes.count(kSampleRoof), 3) << "the roof's block, entry and element";
    EXPECT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    return bytes.replace(kSampleBoard, c.board)
        .replace(SampleWoodFibreLayer, c.boardLayer)
        .replace(kSampleRoof, c.roof)
        .replace("  mode             = 1\r\n", "  mode             = 2\r\n");
}

QString Written(TProgramEnvironment &env, const TCopy &c)
{
    const QString file = env.UserFile(QStringLiteral("lecture-%1.pird").arg(QLatin1String(c.name)));
    WriteFile(file, Bytes(c));
    return file;
}

TMaterialList &Materials()
{
    return *dmTormeli->MaterialList();
}

TPirdItem *Roof()
{
    return ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
}

// The roof's U value in the project's tree.
QString RoofTreeU(TScriptedMainForm &form)
{
    return form.vtProject->Model()
        ->data(form.vtProject->FindTreeNode(Roof(), pnkElement).siblingAtColumn(1), Qt::DisplayRole)
        .toString();
}

// The line of the entry of that id in a project file's MATERIALS block.
QByteArray EntryLine(const QByteArray &file, const QByteArray &id)
{
    const qsizetype at = file.indexOf("  BEGIN " + id + "\r\n");
    if (at < 0)
        return QByteArray();
    const qsizetype line = file.indexOf('\n', at) + 1;
    return file.mid(line, file.indexOf('\n', line) - line).trimmed();
}

// The ids of a project file's MATERIALS block, sorted, one a line.
std::string EntryIds(const QByteArray &file)
{
    QList<QByteArray> ids;
    const qsizetype end = file.indexOf("\r\nEND\r\n", file.indexOf("BEGIN MATERIALS"));
    for (qsizetype at = file.indexOf("\r\n  BEGIN "); at >= 0 && at < end;
         at = file.indexOf("\r\n  BEGIN ", at + 1))
        ids << file.mid(at + 10, file.indexOf('\r', at + 10) - at - 10);
    std::sort(ids.begin(), ids.end());
    return ids.join('\n').toStdString();
}

// What the user sees of the open project: the roof's U in the tree, the
// roof's report on "Physique du bâtiment", the building's total row; what
// it computes (the building's total impacts), whether it is to be saved,
// and what a save writes.
struct TOpenProjectLook {
    QString treeU;
    std::map<QString, QStringList> roofReport;
    // The report as text, a view a line: what a failure shows.
    std::string roofReportText() const
    {
        QString text;
        for (const auto &[view, texts] : roofReport)
            text += view + QStringLiteral(": ") + texts.join(QLatin1Char('|')) + QLatin1Char('\n');
        return text.toStdString();
    }
    QStringList totalRow;
    TLCAImpacts total;
    bool modified = false, saveOffered = false;
    QByteArray file;
};

std::map<QString, QStringList> RoofReport(TScriptedMainForm &form)
{
    TPirdItem *roof = Roof();
    TPirdItem *other = SampleFacade();
    EXPECT_TRUE(roof && other);
    TElementReportPreview &preview = Results(form).ElementReportPage();
    // Another element first: the roof's report is drawn anew.
    EXPECT_TRUE(form.SelectTreeNode(other, pnkElement));
    const int shown = preview.frxPrevItem->ShownCount();
    EXPECT_TRUE(form.SelectTreeNode(roof, pnkElement));
    preview.pcItem->setCurrentWidget(preview.tsItem__PHB);
    TElementReportPreviewer &previewer = Results(form).ElementReportPreviewer();
    EXPECT_TRUE(WaitUntil(
        [&] { return preview.frxPrevItem->ShownCount() > shown && !previewer.Timer().isActive(); }, 5000))
        << "the roof's report never came";
    std::map<QString, QStringList> texts = PrintedTexts(preview.frxPrevItem->Document());
    // Its minute may pass between two looks.
    texts.erase(QStringLiteral("Me__Report_Printedthe__0"));
    return texts;
}

QStringList BuildingTotalRow(TScriptedMainForm &form)
{
    TProjectLCAPage &page = Results(form).ProjectLCAPage();
    form.ac__PirdProjectLCA->trigger();
    page.pcProjLifeCycle->setCurrentWidget(page.tsProjLCANum);
    const QStandardItemModel &grid = *page.gdProjLCANumModel;
    EXPECT_TRUE(WaitUntil([&] { return page.tsProjLCANum->isVisible() && grid.rowCount() > 1; }, 5000));
    QStringList texts;
    for (int c = 0; c < grid.columnCount(); ++c)
        texts << grid.index(grid.rowCount() - 1, c).data().toString();
    return texts;
}

TOpenProjectLook Look(TScriptedMainForm &form)
{
    TOpenProjectLook look;
    TPirdProject &project = *dmTormeli->project();
    look.modified = project.GetModified();
    look.saveOffered = form.ac__FileSave->isEnabled();
    look.file = ProjectBytes();
    TPirdItem *roof = Roof();
    EXPECT_NE(roof, nullptr);
    if (!roof)
        return look;
    look.treeU = RoofTreeU(form);
    look.roofReport = RoofReport(form);
    look.totalRow = BuildingTotalRow(form);
    EXPECT_TRUE(project.CalcLCA(-1)) << qPrintable(project.LCABuilding.output.lcaError);
    look.total = project.LCABuilding.output.impTotal;
    return look;
}

void ExpectSameLook(const TOpenProjectLook &after, const TOpenProjectLook &before)
{
    EXPECT_EQ(after.treeU.toStdString(), before.treeU.toStdString());
    EXPECT_EQ(after.roofReportText(), before.roofReportText());
    EXPECT_EQ(after.totalRow.join(QLatin1Char('|')).toStdString(),
              before.totalRow.join(QLatin1Char('|')).toStdString());
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_NEAR(after.total[p], before.total[p], Tolerance(before.total[p])) << p;
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.saveOffered, before.saveOffered);
    EXPECT_EQ(after.file.toStdString(), before.file.toStdString());
}

// The board's conductivity and density as a project file's entry gives them.
void ExpectBoardOf(const QByteArray &entryLine, const TCopy &c)
{
    EXPECT_TRUE(entryLine.contains("lambda_value=\"" + c.lambda + "\"")) << entryLine.toStdString();
    EXPECT_TRUE(entryLine.contains("density=\"" + c.density + "\"")) << entryLine.toStdString();
}

// The buildings' total impacts as the comparison lists them, in row order.
QList<TLCAImpacts> Compared(TScriptedMainForm &form, const QStringList &files)
{
    TComparedBuildings window(&form);
    window.Files = files;
    window.bb__Add->click();
    QList<TLCAImpacts> rows;
    for (int r = 0; r < window.Data().kbmBuildings.RecordCount(); ++r) {
        TLCAImpacts impacts;
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            impacts[p] =
                window.Data().kbmBuildings.RecordAt(r).AsFloat(QStringLiteral("imp") + QString::number(p));
        rows << impacts;
    }
    return rows;
}

void ExpectSameImpacts(const TLCAImpacts &shown, const TLCAImpacts &expected)
{
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_NEAR(shown[p], expected[p], Tolerance(expected[p])) << p;
}

// The material of the layer id and the roof of the id as the projects
// library file gives them at the next start: the file read by a material
// list of its own over the program's folders.
struct TNextStart {
    std::optional<double> boardLambda, roofBoardLambda;
};

TNextStart AtTheNextStart(const TCopy &c)
{
    TMaterialList &list = Materials();
    TMaterialList next(list.MainFolder(), {}, list.CustFolder(), list.LanguageKeys());
    next.SetDownloadFolder(list.DownloadFolder());
    next.LoadFromDirectories(nullptr);
    TNextStart found;
    if (const TMaterial *board = next.FindMaterial(QString::fromLatin1(c.boardLayer), QString()))
        found.boardLambda = board->Conductivity();
    int listId = -1;
    auto *roof = dynamic_cast<TConstructionMaterialDB *>(
        next.FindMaterialDB(QString::fromLatin1(c.roof), listId, false));
    TMatSections sections;
    if (roof && roof->construction() &&
        StrToConstruction(&next, roof->construction()->Construction, sections))
        for (const TMatSection &s : sections)
            for (const TMatLayer &l : s.layers)
                if (l.material &&
                    l.material->TranslatedName().startsWith(QStringLiteral("Panneau de fibres")))
                    found.roofBoardLambda = l.material->Conductivity();
    return found;
}

} // namespace

// The copies A (λ 0.02) and B (λ 0.09), each the other way round, and B
// with A, C (λ 0.05) and A again compared: the open copy's roof U, its
// report with the board's λ, the building's total row and impacts, whether
// it is to be saved and what a save writes are as before the comparison;
// each compared copy is listed with the figures it has when opened; the
// projects library read at the next start gives the open copy's board.
TEST(ReadingLeavesOtherProjects, ComparingFilesLeavesTheOpenProjectAsItWas)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TProjectsLibraryKept kept(env);
    const TCopy a = CopyOf("a", "0.02", "120", 1, 'A');
    const TCopy b = CopyOf("b", "0.09", "260", 1, 'B');
    const TCopy c = CopyOf("c", "0.05", "190", 1, 'C');
    // Each copy's building as it computes when opened.
    std::map<const TCopy *, TLCAImpacts> alone;
    for (const TCopy *copy : {&a, &b, &c}) {
        env.OpenFile(Written(env, *copy));
        alone[copy] = Look(form).total;
    }
    ASSERT_GT(std::abs(alone[&a][IndPosFirst] - alone[&b][IndPosFirst]), Tolerance(alone[&a][IndPosFirst]))
        << "the copies' boards weigh differently";

    const struct {
        const char *name;
        const TCopy &open;
        QList<const TCopy *> compared;
    } cases[] = {
        {"B open, A compared", b, {&a}},
        {"A open, B compared", a, {&b}},
        {"B open, A, C and A compared", b, {&a, &c, &a}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        env.OpenFile(Written(env, k.open));
        const TOpenProjectLook before = Look(form);
        ExpectBoardOf(EntryLine(before.file, k.open.board), k.open);
        ExpectSameImpacts(before.total, alone[&k.open]);
        EXPECT_FALSE(before.modified);
        // The board's layer, third from the outside.
        EXPECT_EQ(before.roofReport.at(QStringLiteral("meLambda0")).value(2),
                  QString::fromLatin1(k.open.lambda));
        EXPECT_EQ(before.roofReport.at(QStringLiteral("meRho")).value(2),
                  QString::fromLatin1(k.open.density));

        QStringList files;
        for (const TCopy *copy : k.compared)
            files << Written(env, *copy);
        const QList<TLCAImpacts> rows = Compared(form, files);
        ASSERT_EQ(rows.size(), 1 + k.compared.size());
        ExpectSameImpacts(rows[0], alone[&k.open]);
        for (qsizetype i = 0; i < k.compared.size(); ++i) {
            SCOPED_TRACE(k.compared[i]->name);
            ExpectSameImpacts(rows[i + 1], alone[k.compared[i]]);
        }

        ExpectSameLook(Look(form), before);
        const TNextStart next = AtTheNextStart(k.open);
        EXPECT_DOUBLE_EQ(next.boardLambda.value_or(-1), k.open.lambda.toDouble());
        EXPECT_DOUBLE_EQ(next.roofBoardLambda.value_or(-1), k.open.lambda.toDouble());
    }
}

namespace
{

// The file the constructions browser's "Importer..." reads.
class TChosenFile : public IMatFileChooser
{
  public:
    QString File;
    bool ChooseSaveFile(QWidget *, const QString &, const QString &, QString &) override { return false; }
    bool ChooseOpenFile(QWidget *, const QString &, QString &fileName) override
    {
        fileName = File;
        return !File.isEmpty();
    }
    bool OpenDocument(const QString &) override { return false; }
};

// Outils › Edition des constructions: `act` on the browser, then each row
// it lists: its entry's id and the U value it shows; the browser closed.
QList<QPair<QString, QString>> BrowserRows(TScriptedMainForm &form,
                                           const std::function<void(TfmMaterialsDBSearch &)> &act = {})
{
    QList<QPair<QString, QString>> rows;
    const bool opened = InModal<TfmMaterialsDBSearch>(
        [&] { form.ac__EditConstructions->trigger(); },
        [&](TfmMaterialsDBSearch &browser) {
            if (act)
                act(browser);
            const TConstructionsListModel &model = browser.ListModel();
            for (int r = 0; r < model.RowCount(); ++r)
                if (const TMatDBRec *rec = model.RecAt(r); rec->mat)
                    rows.append(
                        {rec->mat->id, model.data(model.index(r, ccUValue), Qt::DisplayRole).toString()});
            browser.Button(QStringLiteral("bb__close"))->click();
        });
    EXPECT_TRUE(opened) << "the constructions browser never came";
    return rows;
}

// The U values the browser's rows show for the entries of those ids, after
// `act` on it.
std::map<QString, QString> BrowserUs(TScriptedMainForm &form, const QList<QByteArray> &ids,
                                     const std::function<void(TfmMaterialsDBSearch &)> &act = {})
{
    std::map<QString, QString> shown;
    for (const auto &[id, u] : BrowserRows(form, act))
        if (ids.contains(id.toLatin1()))
            shown[id] = u;
    return shown;
}

QString BrowserU(TScriptedMainForm &form, const QByteArray &id)
{
    const std::map<QString, QString> shown = BrowserUs(form, {id});
    const auto it = shown.find(QString::fromLatin1(id));
    return it == shown.end() ? QString() : it->second;
}

// A project file's MATERIALS block alone: a construction exchange file.
QByteArray ExchangeBytes(const QByteArray &project)
{
    const qsizetype begin = project.indexOf("BEGIN MATERIALS\r\n");
    const qsizetype end = project.indexOf("\r\nEND\r\n", begin);
    EXPECT_TRUE(begin >= 0 && end > begin) << "the file's MATERIALS block";
    return project.mid(begin, end + 7 - begin);
}

enum class TReadBy { opening, comparison, projectImport, exchangeImport };

} // namespace

// The roof kept for copy A (λ 0.02), A closed, then copy B (λ 0.09) read in
// each way a file is read: opened, compared, its entries imported from the
// construction editor's menu, or as a construction exchange file through
// the constructions browser. In the browser A's roof keeps the U value A
// gave it and B's has the one B gives it; A opened again shows its roof's U
// as before and writes its entries back under its ids, its board at A's
// values.
TEST(ReadingLeavesOtherProjects, ARoofKeptForOneFileComputesWithItsBoardWhateverReadsAnother)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TProjectsLibraryKept kept(env);
    // The roof's U value in the browser at each board, from copies under
    // ids of their own, each opened. Another density: a board the same as
    // another in all would be taken for that one.
    std::map<QByteArray, QString> uAt;
    for (const TCopy &reference :
         {CopyOf("ref-a", "0.02", "110", 100, 'A'), CopyOf("ref-b", "0.09", "250", 101, 'B')}) {
        env.OpenFile(Written(env, reference));
        uAt[reference.lambda] = BrowserU(form, reference.roof);
        ASSERT_FALSE(uAt[reference.lambda].isEmpty());
    }
    ASSERT_NE(uAt["0.02"], uAt["0.09"]);

    const struct {
        const char *name;
        TReadBy by;
    } paths[] = {
        {"B opened", TReadBy::opening},
        {"B compared", TReadBy::comparison},
        {"B's entries imported", TReadBy::projectImport},
        {"B as a construction exchange file", TReadBy::exchangeImport},
    };
    int set = 10;
    for (const auto &path : paths) {
        SCOPED_TRACE(path.name);
        ++set;
        const TCopy a = CopyOf("a", "0.02", QByteArray::number(120 + set), set, 'A');
        const TCopy b = CopyOf("b", "0.09", QByteArray::number(260 + set), set, 'B');
        const QString fileA = Written(env, a);
        env.OpenFile(fileA);
        const QString treeU = RoofTreeU(form);
        ASSERT_EQ(BrowserU(form, a.roof).toStdString(), uAt[a.lambda].toStdString());
        env.OpenSample();

        const QString fileB = Written(env, b);
        form.Messages.clear();
        switch (path.by) {
        case TReadBy::opening:
            env.OpenFile(fileB);
            break;
        case TReadBy::comparison:
            ASSERT_EQ(Compared(form, {fileB}).size(), 2);
            break;
        case TReadBy::projectImport:
            dmTormeli->ImportPIRDproject(fileB);
            ASSERT_EQ(form.Messages.size(), 1);
            EXPECT_TRUE(form.Messages[0].startsWith(QStringLiteral("Trouvé ")))
                << qPrintable(form.Messages[0]);
            break;
        case TReadBy::exchangeImport: {
            const QString exchange = env.UserFile(QStringLiteral("echange-b.pird"));
            WriteFile(exchange, ExchangeBytes(Bytes(b)));
            TChosenFile chosen;
            chosen.File = exchange;
            const TScopedHost<IMatFileChooser> chooser(chosen);
            BrowserUs(form, {},
                      [](TfmMaterialsDBSearch &browser) { browser.ConstructionImportAction()->trigger(); });
            ASSERT_EQ(form.Messages.size(), 1);
            EXPECT_TRUE(form.Messages[0].startsWith(QStringLiteral("Nombre de constructions")))
                << qPrintable(form.Messages[0]);
            break;
        }
        }
        form.Messages.clear();

        std::map<QString, QString> shown = BrowserUs(form, {a.roof, b.roof});
        EXPECT_EQ(shown[QString::fromLatin1(a.roof)].toStdString(), uAt[a.lambda].toStdString())
            << "A's roof";
        EXPECT_EQ(shown[QString::fromLatin1(b.roof)].toStdString(), uAt[b.lambda].toStdString())
            << "B's roof";

        env.OpenFile(fileA);
        EXPECT_EQ(RoofTreeU(form).toStdString(), treeU.toStdString());
        const QByteArray saved = ProjectBytes();
        EXPECT_EQ(EntryIds(saved), EntryIds(Bytes(a)));
        ExpectBoardOf(EntryLine(saved, a.board), a);
        EXPECT_TRUE(EntryLine(saved, a.roof).contains(a.boardLayer))
            << EntryLine(saved, a.roof).toStdString();
    }
}

namespace
{

// A project file with the entry line of that id cut in its middle.
QByteArray WithEntryCut(QByteArray bytes, const QByteArray &id)
{
    const qsizetype block = bytes.indexOf("  BEGIN " + id + "\r\n");
    const qsizetype line = bytes.indexOf('\n', block) + 1;
    const qsizetype end = bytes.indexOf("\r\n", line);
    EXPECT_TRUE(block >= 0 && end > line) << "the entry's line";
    const qsizetype half = (end - line) / 2;
    return bytes.remove(line + half, end - line - half);
}

// What the user meets of a project opened: the messages, the roof's
// reason for not being computed (empty when it is computed), its U in the
// tree, the building's total impacts, whether "Sauver" is offered, and what
// a save writes.
struct TOpenedLook {
    QStringList messages;
    QString roofReason, treeU;
    TLCAImpacts total;
    bool saveOffered = true;
    QByteArray saved;
};

TOpenedLook Opened(TProgramEnvironment &env, const QString &file)
{
    TScriptedMainForm &form = env.Form();
    form.Messages.clear();
    env.OpenFile(file);
    TOpenedLook look;
    look.messages = form.Messages;
    form.Messages.clear();
    TPirdItem *roof = Roof();
    EXPECT_NE(roof, nullptr);
    if (!roof)
        return look;
    if (const std::optional<TPirdNotComputed> why = roof->NotComputed())
        look.roofReason = NotComputedReasonText(*why);
    look.treeU = RoofTreeU(form);
    TPirdProject &project = *dmTormeli->project();
    EXPECT_TRUE(project.CalcLCA(-1)) << qPrintable(project.LCABuilding.output.lcaError);
    look.total = project.LCABuilding.output.impTotal;
    look.saveOffered = form.ac__FileSave->isEnabled();
    look.saved = ProjectBytes();
    return look;
}

} // namespace

// Copies A (λ 0.02, ρ 120) and B (λ 0.09, ρ 250) of the sample sharing
// their board's ids, each with its board's entry line cut: opened in a home
// where nothing holds the board, the cut copy names the entry it could not
// read, its roof is not computed for the board's layer, and "Sauver" stays
// grey. The same after the whole B was opened, and the save holds none of
// B's values. Compared with the whole B open, the cut A is listed with the
// figures it has alone; compared with the whole A open, so is the cut B.
TEST(ReadingLeavesOtherProjects, AnEntryThatCannotBeReadIsNamedAndNeverFilledInFromAnotherFile)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TProjectsLibraryKept kept(env);
    const TCopy a = CopyOf("coupe-a", "0.02", "120", 40, 'A');
    const TCopy b = CopyOf("coupe-b", "0.09", "250", 40, 'B');
    const QString cutA = env.UserFile(QStringLiteral("lecture-coupe-a-abime.pird"));
    const QString cutB = env.UserFile(QStringLiteral("lecture-coupe-b-abime.pird"));
    WriteFile(cutA, WithEntryCut(Bytes(a), a.board));
    WriteFile(cutB, WithEntryCut(Bytes(b), b.board));

    const QString reason = QStringLiteral("Le matériau \"%1\" de la construction est introuvable")
                               .arg(QLatin1String(a.boardLayer));
    const QString message = QStringLiteral("Les entrées suivantes du fichier n'ont pas pu être lues. Ce qui "
                                           "les utilise n'est pas calculé :\n -Panneau de fibres de bois "
                                           "isolant (%1)")
                                .arg(QLatin1String(a.board));
    // Nothing holds the board yet: a fresh home for it.
    const TOpenedLook freshA = Opened(env, cutA);
    EXPECT_EQ(freshA.messages, QStringList{message});
    EXPECT_EQ(freshA.roofReason.toStdString(), reason.toStdString());
    EXPECT_FALSE(freshA.saveOffered);
    const TOpenedLook freshB = Opened(env, cutB);
    EXPECT_EQ(freshB.roofReason.toStdString(), reason.toStdString());
    const QString wholeA = Written(env, a), wholeB = Written(env, b);
    const TOpenedLook alone = Opened(env, wholeA);
    ASSERT_TRUE(alone.roofReason.isEmpty()) << alone.roofReason.toStdString();
    ASSERT_GT(std::abs(alone.total[IndPosFirst] - freshB.total[IndPosFirst]),
              Tolerance(alone.total[IndPosFirst]))
        << "the roof weighs in the building's total";

    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn == 0 ? "after B" : "after B again");
        Opened(env, wholeB);
        const TOpenedLook afterB = Opened(env, cutA);
        EXPECT_EQ(afterB.messages, QStringList{message});
        EXPECT_EQ(afterB.roofReason.toStdString(), reason.toStdString());
        EXPECT_EQ(afterB.treeU.toStdString(), freshA.treeU.toStdString());
        ExpectSameImpacts(afterB.total, freshA.total);
        EXPECT_FALSE(afterB.saveOffered);
        EXPECT_FALSE(afterB.saved.contains("lambda_value=\"0.09\""));
        EXPECT_FALSE(afterB.saved.contains("density=\"250\""));
        EXPECT_EQ(EntryIds(afterB.saved), EntryIds(freshA.saved));
    }

    const struct {
        const char *name;
        QString open, compared;
        const TOpenedLook &alone;
    } comparisons[] = {
        {"the whole B open, the cut A compared", wholeB, cutA, freshA},
        {"the whole A open, the cut B compared", wholeA, cutB, freshB},
    };
    for (const auto &c : comparisons) {
        SCOPED_TRACE(c.name);
        env.OpenFile(c.open);
        const QList<TLCAImpacts> rows = Compared(form, {c.compared});
        ASSERT_EQ(rows.size(), 2);
        ExpectSameImpacts(rows[1], c.alone.total);
    }
    form.Messages.clear();
}

// A construction exchange file of a copy's roof, imported through the
// constructions browser while the open project uses none of its entries,
// then again unchanged, then with the roof's board and one of its layers
// changed: one row for the roof, its U following the file, the count of
// what changed (0 unchanged). Once the open project's roof computes with
// it, an import of another version leaves the element as it was and lists
// the file's roof beside it, once.
TEST(ReadingLeavesOtherProjects, AnExchangeImportUpdatesWhatNothingComputesWithInPlace)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TProjectsLibraryKept kept(env);
    // The roof of one id, its board at two conductivities, its board's layer
    // at two thicknesses.
    const auto copyAt = [](const QByteArray &lambda, const QByteArray &density) {
        return CopyOf("echange", lambda, density, 50, 'E');
    };
    const auto exchangeOf = [&](const TCopy &c, const QByteArray &thickness) {
        QByteArray bytes = ExchangeBytes(Bytes(c));
        const QByteArray layer = "$0.06@" + c.boardLayer;
        EXPECT_EQ(bytes.count(layer), 1) << "the roof's board layer";
        return bytes.replace(layer, "$" + thickness + "@" + c.boardLayer);
    };
    const TCopy first = copyAt("0.02", "130"), second = copyAt("0.09", "240"), third = copyAt("0.05", "190");
    const QString exchange = env.UserFile(QStringLiteral("echange-toiture.pird"));
    TChosenFile chosen;
    chosen.File = exchange;
    const TScopedHost<IMatFileChooser> chooser(chosen);
    // The message of the import, and the browser's rows after it.
    const auto import = [&](const QByteArray &bytes, QList<QPair<QString, QString>> &rows) {
        WriteFile(exchange, bytes);
        form.Messages.clear();
        rows = BrowserRows(
            form, [](TfmMaterialsDBSearch &browser) { browser.ConstructionImportAction()->trigger(); });
        const QStringList messages = form.Messages;
        form.Messages.clear();
        return messages.join(QLatin1Char('\n'));
    };
    const auto count = [](int n) {
        return QStringLiteral("Nombre de constructions/matériaux ajoutés ou modifiés : %1").arg(n);
    };
    const auto rowsOf = [](const QList<QPair<QString, QString>> &rows, const QByteArray &id) {
        QStringList us;
        for (const auto &[rowId, u] : rows)
            if (rowId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0)
                us << u;
        return us;
    };

    env.OpenSample();
    QList<QPair<QString, QString>> rows, before;
    EXPECT_EQ(import(exchangeOf(first, "0.06"), before).toStdString(), count(2).toStdString())
        << "the board and the roof, new";
    const QStringList firstU = rowsOf(before, first.roof);
    ASSERT_EQ(firstU.size(), 1);
    EXPECT_EQ(import(exchangeOf(first, "0.06"), rows).toStdString(), count(0).toStdString());
    EXPECT_EQ(rows, before);
    EXPECT_EQ(import(exchangeOf(second, "0.08"), rows).toStdString(), count(2).toStdString());
    EXPECT_EQ(rows.size(), before.size());
    const QStringList secondU = rowsOf(rows, second.roof);
    ASSERT_EQ(secondU.size(), 1);
    EXPECT_NE(secondU, firstU);
    EXPECT_EQ(import(exchangeOf(second, "0.08"), before).toStdString(), count(0).toStdString());
    EXPECT_EQ(before, rows);

    // The open project's roof on the imported one.
    QByteArray project = Bytes(second);
    ASSERT_EQ(project.count("$0.06@" + second.boardLayer), 1);
    env.OpenProject(QStringLiteral("echange-projet.pird"),
                    project.replace("$0.06@" + second.boardLayer, "$0.08@" + second.boardLayer));
    const QString openU = RoofTreeU(form);
    const QByteArray openSaved = ProjectBytes();
    EXPECT_EQ(import(exchangeOf(third, "0.1"), rows).toStdString(), count(2).toStdString());
    EXPECT_EQ(rowsOf(rows, second.roof), secondU);
    EXPECT_EQ(rows.size(), before.size() + 1) << "the file's roof beside";
    EXPECT_EQ(import(exchangeOf(third, "0.1"), rows).toStdString(), count(0).toStdString());
    EXPECT_EQ(rows.size(), before.size() + 1);
    EXPECT_EQ(RoofTreeU(form).toStdString(), openU.toStdString());
    EXPECT_EQ(ProjectBytes().toStdString(), openSaved.toStdString());
    EXPECT_FALSE(form.ac__FileSave->isEnabled());
    env.OpenSample();
}
