// Files added to the comparison of buildings as a user meets them: a file
// that is no project, a folder named like a project and a file gone since
// it was chosen are refused by name with the reason, and a copy of the
// sample cut short is compared with a warning that names it, as Fichier ›
// Ouvrir does, in each of the program's languages; the cut building stays
// marked in the table and under its columns in the charts.

#include "ComparedBuildings.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "support/TestSupport.h"

#include "core/dmTormeli.h"
#include "results/ui/BuildingsCompare.h"
#include "results/ui/ChartRenderer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

using ScriptedCompare = TComparedBuildings;

// The names of the listed buildings, in row order.
QStringList Names(ScriptedCompare &window)
{
    QStringList names;
    for (int r = 0; r < window.Data().kbmBuildings.RecordCount(); ++r)
        names << window.Data().kbmBuildings.RecordAt(r).AsString(QStringLiteral("name"));
    return names;
}

// The sample open; the files are written among the user's.
class BuildingsCompareFiles : public ::testing::Test
{
  protected:
    void SetUp() override { env.OpenSample(); }

    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
};

} // namespace

TEST_F(BuildingsCompareFiles, ARandomFileIsRefusedAndACutProjectIsComparedWithAWarning)
{

    const QString random = env.UserFile(QStringLiteral("bruit.pird"));
    QByteArray noise(4096, '\0');
    QRandomGenerator gen(20261215);
    for (char &c : noise)
        c = char(gen.bounded(256));
    WriteFile(random, noise);
    const QByteArray whole = SampleBytes();
    const QString cut = env.UserFile(QStringLiteral("maison-coupee.pird"));
    const QString complete = env.UserFile(QStringLiteral("maison-entiere.pird"));
    WriteFile(cut, whole.left(whole.indexOf("  BEGIN PIRDTECHNICAL")));
    WriteFile(complete, whole);

    // The texts of the refusal and of the warning, by language.
    const struct {
        int lang;
        const char *refused, *incomplete;
    } languages[] = {
        {0, "\" n'est pas un fichier de projet", "\" est incomplet"},
        {1, "\" ist keine Projektdatei", "\" ist unvollständig"},
        {2, "\" is not a project file", "\" is incomplete"},
        {3, "\" non è un file di progetto", "\" è incompleto"},
    };
    const QString opening[] = {QStringLiteral("Le fichier \""), QStringLiteral("Die Datei \""),
                               QStringLiteral("The file \""), QStringLiteral("Il file \"")};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, l.lang));

        ScriptedCompare window(&form);
        ASSERT_EQ(window.Data().kbmBuildings.RecordCount(), 1) << "the open project";
        window.Files = {random, cut, complete};
        form.Messages.clear();
        window.bb__Add->click();

        ASSERT_EQ(form.Messages.size(), 2) << qPrintable(form.Messages.join(QLatin1Char('|')));
        EXPECT_TRUE(form.Messages[0].startsWith(opening[l.lang] + random + QString::fromUtf8(l.refused)))
            << qPrintable(form.Messages[0]);
        EXPECT_TRUE(form.Messages[1].startsWith(opening[l.lang] + cut + QString::fromUtf8(l.incomplete)))
            << qPrintable(form.Messages[1]);

        // The random file has no row; the cut one is listed, with less than
        // the whole sample, which it is a part of.
        ASSERT_EQ(window.Data().kbmBuildings.RecordCount(), 3);
        EXPECT_EQ(Names(window).mid(1), (QStringList{cut, complete}));
        const double cutNre = window.Data().kbmBuildings.RecordAt(1).AsFloat(QStringLiteral("imp1"));
        const double wholeNre = window.Data().kbmBuildings.RecordAt(2).AsFloat(QStringLiteral("imp1"));
        EXPECT_GT(cutNre, 0);
        EXPECT_LT(cutNre, wholeNre);
    }
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
}

TEST_F(BuildingsCompareFiles, AFolderAndAGoneFileAreNamedAndACutBuildingIsMarked)
{

    const QString folder = env.UserFile(QStringLiteral("dossier.pird"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString gone = env.UserFile(QStringLiteral("parti.pird"));
    QFile::remove(gone);
    const QString cut = env.UserFile(QStringLiteral("maison-14000.pird"));
    WriteFile(cut, SampleBytes().left(14000));

    const struct {
        int lang;
        const char *folder, *gone, *mark;
    } languages[] = {
        {0, "\" est un dossier et non un fichier de projet", "\" n'existe pas (ou plus)",
         "(fichier incomplet)"},
        {1, "\" ist ein Ordner und keine Projektdatei", "\" existiert nicht (mehr)",
         "(unvollständige Datei)"},
        {2, "\" is a folder, not a project file", "\" does not exist (any more)", "(incomplete file)"},
        {3, "\" è una cartella e non un file di progetto", "\" non esiste (più)", "(file incompleto)"},
    };
    const QString opening[] = {QStringLiteral("Le fichier \""), QStringLiteral("Die Datei \""),
                               QStringLiteral("The file \""), QStringLiteral("Il file \"")};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, l.lang));
        const QString mark = QString::fromUtf8(l.mark);

        ScriptedCompare window(&form);
        window.Files = {folder, gone, cut};
        form.Messages.clear();
        window.bb__Add->click();

        ASSERT_EQ(form.Messages.size(), 3) << qPrintable(form.Messages.join(QLatin1Char('|')));
        EXPECT_TRUE(form.Messages[0].startsWith(QLatin1Char('"') + folder + QString::fromUtf8(l.folder)))
            << qPrintable(form.Messages[0]);
        EXPECT_TRUE(form.Messages[1].startsWith(opening[l.lang] + gone + QString::fromUtf8(l.gone)))
            << qPrintable(form.Messages[1]);
        EXPECT_TRUE(form.Messages[2].startsWith(opening[l.lang] + cut)) << qPrintable(form.Messages[2]);

        // The open project and the cut file are listed; the cut one's row
        // carries the mark, in its name and its colour.
        ASSERT_EQ(window.Data().kbmBuildings.RecordCount(), 2);
        const QAbstractItemModel *table = window.gdBuildings->model();
        EXPECT_EQ(table->index(1, 0).data().toString(), cut + QLatin1Char(' ') + mark);
        EXPECT_FALSE(table->index(0, 0).data().toString().contains(mark));
        EXPECT_TRUE(table->index(1, 3).data(Qt::ForegroundRole).isValid());
        EXPECT_FALSE(table->index(0, 3).data(Qt::ForegroundRole).isValid());
        EXPECT_GT(table->index(1, 3).data().toDouble(), 0);

        // Under its column in both views, and in the list beside the charts.
        const QStringList captions{QStringLiteral("1"), QStringLiteral("2 ") + mark};
        for (QRadioButton *view : {window.rb__MaterialsAndEnergy, window.rb__Totals}) {
            SCOPED_TRACE(view->objectName().toStdString());
            view->click();
            for (TLCAChartWidget *chart : {window.Chart0, window.Chart1, window.Chart2, window.Chart3}) {
                QStringList shown;
                for (const TAxisItem &item : chart->Spec().bottom.items)
                    shown << item.text;
                EXPECT_EQ(shown, captions);
            }
            ASSERT_EQ(window.tv->topLevelItemCount(), 2);
            EXPECT_EQ(window.tv->topLevelItem(1)->text(0),
                      QStringLiteral("2) ") + cut + QLatin1Char(' ') + mark);
        }
    }
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
}

// Enter in the table of buildings presses no button of the window: the
// chosen row is neither moved nor deleted, and nothing is added.
TEST_F(BuildingsCompareFiles, EnterInTheTablePressesNoButton)
{
    const QString a = env.UserFile(QStringLiteral("maison-a.pird"));
    const QString b = env.UserFile(QStringLiteral("maison-b.pird"));
    WriteFile(a, SampleBytes());
    WriteFile(b, SampleBytes());

    ScriptedCompare window(&form);
    window.Files = {a, b};
    window.bb__Add->click();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto names = [&window] { return Names(window).join(QLatin1Char('|')).toStdString(); };
    const std::string before = names();
    ASSERT_EQ(window.Data().kbmBuildings.RecordCount(), 3);
    for (int row : {2, 1}) {
        SCOPED_TRACE(row);
        const QModelIndex cell = window.gdBuildings->model()->index(row, 0);
        QTest::mouseClick(window.gdBuildings->viewport(), Qt::LeftButton, {},
                          window.gdBuildings->visualRect(cell).center());
        ASSERT_EQ(window.Data().kbmBuildings.RecNo(), row + 1);
        window.gdBuildings->setFocus();
        QTest::keyClick(window.gdBuildings, Qt::Key_Return);
        EXPECT_EQ(names(), before);
        EXPECT_TRUE(window.isVisible());
    }
    window.hide();
}
