// The project's database windows as a spreadsheet: the grouping of equal
// windows and the cells of the .xlsx file, read back from the archive.

#include "ui/materials/ReportWindowsDB.h"

#include "LibraryFixture.h"

#include "support/FakeProjectHost.h"

#include "common/Translater.h"
#include "materials/Glazings.h"
#include "materials/WindowsDB.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QDir>
#include <QXmlStreamReader>

#include <functional>

#include <zip.h>

namespace
{

// Returns the unpacked bytes of one entry, read in pieces of up to 4096. An archive that does not
// open and an entry that is not there both give an empty array, so the caller sees no cells and
// its comparison fails.
QByteArray ZipEntry(const QString &archive, const char *entry)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t *f = zip_fopen(z, entry, 0)) {
        char buf[4096];
        zip_int64_t n = 0;
        // zip_fread gives 0 at the end and -1 on an error; both end the loop.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// The cells of the first sheet by reference ("A1"): texts as they stand,
// numbers prefixed with "#".
QMap<QString, QString> SheetCells(const QString &archive)
{
    // An .xlsx file keeps its texts in a shared table and the cells hold only an index into it, so
    // the table has to be read before the sheet.
    QStringList shared;
    {
        QXmlStreamReader xml(ZipEntry(archive, "xl/sharedStrings.xml"));
        QString text;
        bool inSi = false;
        // atEnd() also turns true on a parse error, so an empty or broken entry cannot loop for
        // ever.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                inSi = true;
                text.clear();
            } else if (xml.isStartElement() && xml.name() == u"t" && inSi) {
                // One shared string may be split over several t elements when its parts are
                // formatted differently, so the pieces are joined until the si element ends.
                text += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"si") {
                shared << text;
                inSi = false;
            }
        }
    }
    QMap<QString, QString> cells;
    QXmlStreamReader xml(ZipEntry(archive, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"c") {
            // Reference and type stand on the c element but the value in the v element inside it,
            // so both are kept until the v comes. A cell without a v, such as one with a style
            // only, gets no entry in the map.
            ref = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (xml.isStartElement() && xml.name() == u"v") {
            const QString v = xml.readElementText();
            // Type "s" means an index: a v of 5 gives the sixth shared text. Without it a v of 3
            // becomes "#3", which keeps the number apart from a text "3".
            cells[ref] = type == u"s" ? shared.value(v.toInt()) : QStringLiteral("#") + v;
        }
    }
    return cells;
}

// Sets up a project next to the glazing and window catalogues that a report looks its ids up in.
// Tests add windows to the project, then ask for a sheet, either as a file or as bare cells.
class ReportWindowsDB : public LibraryFixture
{
  protected:
    // The base fixture is set up first. A catalogue that does not load is a fatal failure here,
    // and then googletest does not run the test body.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        dico.Langsdef() = MainLangsdef();
        ASSERT_TRUE(glazings.loadFromGL4(TestDataPath(QStringLiteral("glazings/glazings.GL4")), false));
        ASSERT_TRUE(winDB.LoadFromWDBFile(TestDataPath(QStringLiteral("windblist/ab.WDB")), nullptr));
        host.project = &project;
        project.ProjectAddr.company = QStringLiteral("Villa Test");
        project.OwnerAddr.company = QStringLiteral("Maître SA");
        project.AuthorAddr.company = QStringLiteral("Bureau Sàrl");
    }
    // Group, frame and shape are the same for each window, so two of them differ only by the
    // arguments and by what a test changes through the returned pointer. Such changes still count,
    // as the project is read when the report is made.
    TPirdWindow *AddWindow(const QString &producer, const QString &spacer, double w, double h, int nb,
                           double transom)
    {
        auto *win = new TPirdWindow(&project);
        project.AddElem(win, false);
        win->IsWinDBProduct = true;
        win->WinDBProducer = producer;
        win->WinDBGroupProd = QStringLiteral("GR1");
        win->WinDBFrame = QStringLiteral("F1");
        win->WinDBWinSpaceBar = spacer;
        win->Shd_WinWidth = w;
        win->Shd_WinHeight = h;
        win->NbObjects = nb;
        win->WinDBHautTraverse = transom;
        win->WinDBShape = 2;
        return win;
    }
    // Gives a new French report on each call, writing to a folder of the test's own. The project
    // may be null, which one test uses.
    TdmReportWindowsDB Report(const TPirdProject *p)
    {
        TdmReportWindowsDB r(p, &winDB, &glazings, QStringLiteral("fr"), 0);
        r.OutputFolder = Path(QStringLiteral("sheets"));
        return r;
    }

    FakeProjectHost host;
    // Has to stand before the glazing list, whose initialiser takes its address. Members are built
    // in the order of declaration and destroyed in reverse.
    TTranslater dico{nullptr, 0, false};
    TGlazingList glazings{TestDataPath(QStringLiteral("glazings")), QString(), &dico, nullptr, nullptr};
    TWinDBList winDB{Path(QStringLiteral("windb")), Path(QStringLiteral("windbcust")), nullptr};
    TPirdProject project;
};

} // namespace

// Each case adds a window model with a count of 2, then a changed copy with a count of 1. If the
// change does not matter the two share one line with 3 pieces; otherwise the first line keeps its
// 2.
TEST(WindowModels, EqualWindowsShareOneLine)
{
    struct Case {
        const char *name;
        std::function<void(TWindowsModelDB &)> change; // the second window differs so
        int lines;
    };
    // The transom height is left out of the comparison and ids match whatever their case. Sizes
    // are compared without tolerance: a width of 1.2 plus 1e-9 already makes a second line.
    const Case cases[] = {
        {"transom only", [](TWindowsModelDB &m) { m.WinDBHautTraverse = 0.9; }, 1},
        {"ids in another case",
         [](TWindowsModelDB &m) {
             m.idProducer = m.idProducer.toLower();
             m.idGroup = m.idGroup.toLower();
             m.idFrame = m.idFrame.toLower();
             m.idSpacebar = m.idSpacebar.toLower();
         },
         1},
        {"producer", [](TWindowsModelDB &m) { m.idProducer = QStringLiteral("P2"); }, 2},
        {"group", [](TWindowsModelDB &m) { m.idGroup = QStringLiteral("GR2"); }, 2},
        {"frame", [](TWindowsModelDB &m) { m.idFrame = QStringLiteral("F2"); }, 2},
        {"spacer", [](TWindowsModelDB &m) { m.idSpacebar = QStringLiteral("S2"); }, 2},
        {"width", [](TWindowsModelDB &m) { m.SHD_WinWidth += 1e-9; }, 2},
        {"height", [](TWindowsModelDB &m) { m.Shd_WinHeight = 2; }, 2},
        {"shape", [](TWindowsModelDB &m) { m.iWinshape = 3; }, 2},
        {"fixed leaves", [](TWindowsModelDB &m) { m.WinDBFixNumber = 1; }, 2},
        {"self-cleaning", [](TWindowsModelDB &m) { m.SelfCleaning = true; }, 2},
        {"security", [](TWindowsModelDB &m) { m.Secure = true; }, 2},
    };
    for (const Case &c : cases) {
        TWindowsModelDB a;
        a.idProducer = QStringLiteral("P1");
        a.idGroup = QStringLiteral("GR1");
        a.idFrame = QStringLiteral("F1");
        a.idSpacebar = QStringLiteral("S1");
        a.SHD_WinWidth = 1.2;
        a.Shd_WinHeight = 1.5;
        a.iWinshape = 2;
        a.WinDBHautTraverse = 0.3;
        // Copied from a, so the field changed by the case is the sole difference.
        TWindowsModelDB b = a;
        c.change(b);
        TWindowsModelDBs list;
        // The order matters: a comes first, and a shared line keeps the values of the window that
        // opened it. So the transom stays 0.3 and not 0.9, and the producer id stays "P1" and not
        // "p1".
        for (const auto &[m, count] : {std::pair{a, 2}, std::pair{b, 1}})
            AddWindowModel(list, m.idProducer, m.idGroup, m.SHD_WinWidth, m.Shd_WinHeight, m.idFrame,
                           m.idSpacebar, m.iWinshape, m.SelfCleaning, m.Secure, m.WinDBFixNumber, count,
                           m.WinDBHautTraverse);
        // Fatal on a wrong size, so that the first element is not read from an empty list.
        ASSERT_EQ(list.size(), c.lines) << c.name;
        EXPECT_EQ(list[0].number, c.lines == 1 ? 3 : 2) << c.name;
        EXPECT_EQ(list[0].WinDBHautTraverse, 0.3) << c.name;
        EXPECT_EQ(list[0].idProducer, QStringLiteral("P1")) << c.name;
    }
}

TEST_F(ReportWindowsDB, SheetOfAllProducers)
{
    // This window and the next differ by their transom alone, 0.3 and 0.5. They end up in row 8
    // with a quantity of 2 + 1 = 3 and the transom of the first.
    TPirdWindow *a = AddWindow(QStringLiteral("P1"), QStringLiteral("S1"), 1.2, 1.5, 2, 0.3);
    a->WinDBSecure = true;
    TPirdWindow *b = AddWindow(QStringLiteral("P1"), QStringLiteral("S1"), 1.2, 1.5, 1, 0.5);
    b->WinDBSecure = true;
    AddWindow(QStringLiteral("P1"), QString(), 1.2, 1.5, 1, 0); // empty row
    // The producer id in lower case still finds its catalogue, as A10 shows its name. The spacer
    // id finds no glazing, so H10 is not written while the rest of the row is.
    AddWindow(QStringLiteral("p1"), QStringLiteral("S9"), 0.8, 1, 4, 0)->WinDBSelfCleaning =
        true; // glazing lost
    // Not marked as a catalogue product, so it is not listed and there is no row 11.
    AddWindow(QStringLiteral("P1"), QStringLiteral("S1"), 3, 3, 1, 0)->IsWinDBProduct = false;

    // An empty producer id asks for all producers, which puts the producer column in front.
    const QString file = Report(&project).ExportExcelFile(QString());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(Path(QStringLiteral("sheets/windows-list-"))));
    // The fake chooser records what it is asked to open: the new file, once.
    EXPECT_EQ(chooser.opened, QStringList{file});
    EXPECT_TRUE(prompts.Prompts.isEmpty());

    const QMap<QString, QString> cells = SheetCells(file);
    // The maps are compared whole, so a cell too many fails as well as a missing one. That is how
    // the flags are checked: a set flag writes an X, and one not set writes no cell, as with L8
    // and K10.
    const QMap<QString, QString> expected{
        {QStringLiteral("A1"), QStringLiteral("Liste des fenêtres de tous les fabricants")},
        {QStringLiteral("A3"), QStringLiteral("Projet:")},
        {QStringLiteral("B3"), QStringLiteral("Villa Test")},
        {QStringLiteral("A4"), QStringLiteral("Maître de l'ouvrage:")},
        {QStringLiteral("B4"), QStringLiteral("Maître SA")},
        {QStringLiteral("A5"), QStringLiteral("Auteur du justificatif thermique:")},
        {QStringLiteral("B5"), QStringLiteral("Bureau Sàrl")},
        {QStringLiteral("A7"), QStringLiteral("Fabricant")},
        {QStringLiteral("B7"), QStringLiteral("Type de cadre")},
        {QStringLiteral("C7"), QStringLiteral("Quantité")},
        {QStringLiteral("D7"), QStringLiteral("Largeur")},
        {QStringLiteral("E7"), QStringLiteral("Hauteur")},
        {QStringLiteral("F7"), QStringLiteral("Forme")},
        {QStringLiteral("G7"), QStringLiteral("Cadre")},
        {QStringLiteral("H7"), QStringLiteral("Vitrage")},
        {QStringLiteral("I7"), QStringLiteral("Nb. vantail fix")},
        {QStringLiteral("J7"), QStringLiteral("Haut de la traverse")},
        {QStringLiteral("K7"), QStringLiteral("Secure")},
        {QStringLiteral("L7"), QStringLiteral("Auto-nettoyant")},
        // Two windows alike but for the transom: one line, the first transom.
        {QStringLiteral("A8"), QStringLiteral("Menuiserie A & B <Nord>")},
        {QStringLiteral("B8"), QStringLiteral("Ligne bois 78")},
        {QStringLiteral("C8"), QStringLiteral("#3")},
        {QStringLiteral("D8"), QStringLiteral("#1.2")},
        {QStringLiteral("E8"), QStringLiteral("#1.5")},
        {QStringLiteral("F8"), QStringLiteral("#2")},
        {QStringLiteral("G8"), QStringLiteral("Profil bois de 78 mm")},
        {QStringLiteral("H8"), QStringLiteral("Double isolant argon")},
        {QStringLiteral("I8"), QStringLiteral("#0")},
        {QStringLiteral("J8"), QStringLiteral("#0.3")},
        {QStringLiteral("K8"), QStringLiteral("X")},
        // Row 9: the window without spacer id stays empty.
        {QStringLiteral("A10"), QStringLiteral("Menuiserie A & B <Nord>")},
        {QStringLiteral("B10"), QStringLiteral("Ligne bois 78")},
        {QStringLiteral("C10"), QStringLiteral("#4")},
        {QStringLiteral("D10"), QStringLiteral("#0.8")},
        {QStringLiteral("E10"), QStringLiteral("#1")},
        {QStringLiteral("F10"), QStringLiteral("#2")},
        {QStringLiteral("G10"), QStringLiteral("Profil bois de 78 mm")},
        {QStringLiteral("I10"), QStringLiteral("#0")},
        {QStringLiteral("J10"), QStringLiteral("#0")},
        {QStringLiteral("L10"), QStringLiteral("X")},
    };
    EXPECT_EQ(cells, expected);
}

TEST_F(ReportWindowsDB, OneProducerEmptyProjectsAndFailures)
{
    AddWindow(QStringLiteral("P1"), QStringLiteral("S1"), 1.2, 1.5, 2, 0.3);
    // One producer: named in the title, no producer column.
    const TSheetCells one = Report(&project).WindowsSheetCells(QStringLiteral("P1"), WindowModelsOf(project),
                                                               QString(), QString(), QString());
    EXPECT_EQ(one.value({1, 1}).toString(), QStringLiteral("Liste des fenêtres  Menuiserie A & B <Nord>"));
    EXPECT_EQ(one.value({7, 1}).toString(), QStringLiteral("Type de cadre"));
    EXPECT_EQ(one.value({8, 1}).toString(), QStringLiteral("Ligne bois 78"));
    EXPECT_EQ(one.value({8, 2}).toInt(), 2);

    // A catalogue without texts in the language: its frame type and frame
    // by their names.
    const TSheetCells german = TdmReportWindowsDB(&project, &winDB, &glazings, QStringLiteral("de"), 1)
                                   .WindowsSheetCells(QString(), WindowModelsOf(project), {}, {}, {});
    EXPECT_EQ(german.value({8, 2}).toString(), QStringLiteral("Ligne bois"));
    EXPECT_EQ(german.value({8, 7}).toString(), QStringLiteral("Cadre 78"));

    // A project without database windows (only windows entered by hand): the
    // user is told and no sheet is made.
    TPirdProject none;
    auto *byHand = new TPirdWindow(&none);
    none.AddElem(byHand, false);
    EXPECT_TRUE(Report(&none).ExportExcelFile(QString()).isEmpty());
    EXPECT_TRUE(chooser.opened.isEmpty());
    // Fatal on a wrong count, because the next check reads the first text.
    ASSERT_EQ(prompts.Texts(mtInformation).size(), 1);
    EXPECT_TRUE(prompts.Texts(mtInformation)[0].startsWith(
        QStringLiteral("Le projet ne contient aucune fenêtre choisie dans le catalogue")));
    // A folder that does not exist lists no files either, so this holds whether or not the report
    // created it.
    EXPECT_TRUE(QDir(Path(QStringLiteral("sheets"))).entryList(QDir::Files).isEmpty());
    // Messages pile up in the fake from one export to the next, so they are cleared before a later
    // step compares the whole list.
    prompts.Prompts.clear();

    // No project: nothing at all.
    chooser.opened.clear();
    EXPECT_TRUE(Report(nullptr).ExportExcelFile(QString()).isEmpty());
    EXPECT_TRUE(chooser.opened.isEmpty());

    // Nothing opens the file: the message names it.
    const QString file = Report(&project).ExportExcelFile(QString());
    ASSERT_FALSE(file.isEmpty());
    // From here on the fake reports that nothing could open the file. The sheet has been written
    // by then, so the export still returns its path, unlike a failed write further down, which
    // returns an empty one.
    chooser.opens = false;
    const QString unopened = Report(&project).ExportExcelFile(QString());
    ASSERT_FALSE(unopened.isEmpty());
    EXPECT_NE(unopened, file); // a new file each time
    EXPECT_EQ(prompts.Texts(mtError),
              QStringList{QStringLiteral("Impossible de démarrer Excel.\n") + unopened});

    // A folder that cannot be written: the writer's error, nothing opened.
    prompts.Prompts.clear();
    chooser.opened.clear();
    // A plain file takes the place of the parent folder, so "blocker/sub" cannot be created. This
    // does not depend on access rights, which an administrator account could bypass.
    QFile blocker(Path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TdmReportWindowsDB r = Report(&project);
    // Replaces the folder that Report() has just set, and must come before the export.
    r.OutputFolder = Path(QStringLiteral("blocker/sub"));
    EXPECT_TRUE(r.ExportExcelFile(QString()).isEmpty());
    EXPECT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_TRUE(chooser.opened.isEmpty());
}
