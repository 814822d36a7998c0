// Fichier › Ouvrir and "Projet récent" given a name that no longer gives a
// project file: a file gone since it was listed, or a folder named like a
// project. The name is refused with the reason before anything is asked or
// closed: the open project stays open with its unsaved changes. A project
// opened with an element that cannot be computed says so below the tree.

#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"

#include "common/UserPrompts.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Fichier › Ouvrir, its dialog handing back name as a desktop's own file
// dialog does (it does not check the name again); whether the dialog came.
[[nodiscard]] bool OpenThroughDialog(TScriptedMainForm &form, const QString &name)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(name);
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    poll.start();
    form.ac__FileOpen->trigger();
    poll.stop();
    return shown;
}

// The entry of "Projet récent" that names file, or nullptr.
QAction *RecentEntry(TScriptedMainForm &form, const QString &file)
{
    for (QAction *a : form.me__FileOpenRecent->actions())
        if (a->text().endsWith(QLatin1Char(' ') + file))
            return a;
    return nullptr;
}

} // namespace

TEST(ProjectFileOpening, ANameWithoutAProjectFileIsRefusedBeforeTheOpenProjectIsClosed)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const QString other = env.UserFile(QStringLiteral("autre projet.pird"));
    const QString gone = QStringLiteral("Le fichier \"%1\" n'existe pas (ou plus) : il n'a pas été ouvert.");
    const QString folder =
        QStringLiteral("\"%1\" est un dossier et non un fichier de projet : il n'a pas été ouvert.");
    const struct {
        const char *name;
        bool recent;   // from "Projet récent", else Fichier › Ouvrir
        bool isFolder; // a folder in the file's place, else nothing
        const QString &message;
    } cases[] = {
        {"Ouvrir, the file gone", false, false, gone},
        {"Ouvrir, a folder", false, true, folder},
        {"a recent project gone", true, false, gone},
        {"a recent project become a folder", true, true, folder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(other).removeRecursively();
        QFile::remove(other);
        if (c.recent) {
            // Opened once, so that the list holds it.
            env.OpenSample();
            ASSERT_TRUE(QFile::copy(AppDataPath("exemples/maison.pird"), other));
            QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
            form.doFileOpen(other);
            ASSERT_EQ(dmTormeli->GetCurrentFileName(), other);
        }
        env.OpenSample();
        TPirdProject *project = dmTormeli->project();
        ASSERT_NE(project, nullptr);
        const QString current = dmTormeli->GetCurrentFileName();

        // An unsaved change, typed on an element's page.
        auto *item = dynamic_cast<TPirdItem *>(project->GetPirdItems(0));
        ASSERT_NE(item, nullptr);
        form.SelectTreeNode(item, pnkElement);
        TElementPage &page = *EditingPages(form).ElementPage;
        ASSERT_TRUE(WaitUntil([&] { return page.edItemArea->isVisible(); }, 5000));
        page.edItemArea->selectAll();
        QTest::keyClicks(page.edItemArea, QStringLiteral("123"));
        QTest::keyClick(page.edItemArea, Qt::Key_Return);
        ASSERT_DOUBLE_EQ(item->area, 123);
        ASSERT_TRUE(project->GetModified());

        if (c.recent)
            QFile::remove(other);
        if (c.isFolder) {
            ASSERT_TRUE(QDir().mkpath(other));
        }
        form.Messages.clear();
        // Were the project closed first, "No" to saving it would lose it.
        form.Answers = {int(mrNo)};
        if (c.recent) {
            QAction *entry = RecentEntry(form, other);
            ASSERT_NE(entry, nullptr);
            entry->trigger();
            // An entry that gives no file leaves the list.
            EXPECT_EQ(RecentEntry(form, other), nullptr);
        } else {
            ASSERT_TRUE(OpenThroughDialog(form, other)) << "the open dialog did not come";
        }
        form.Answers.clear();

        // Refused by name, nothing asked, the project as it was.
        EXPECT_EQ(form.Messages, QStringList{QString(c.message).arg(other)});
        EXPECT_EQ(dmTormeli->GetCurrentFileName(), current);
        EXPECT_EQ(dmTormeli->project(), project);
        if (dmTormeli->project() == project) {
            EXPECT_TRUE(project->GetModified());
            EXPECT_DOUBLE_EQ(item->area, 123);
        }
    }
    QDir(other).removeRecursively();
    env.OpenSample();
}

// Fichier › Ouvrir on a project with an element that cannot be computed (its
// library entry is missing): the panel below the tree says so at once,
// naming the element and the entry, before the mouse finds its node; a
// project whose elements are all computed leaves the panel hidden.
TEST(ProjectFileOpening, TheReadinessPanelNamesTheElementsNotComputedOnOpening)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const QByteArray facades = "      BTKId              = 5A1EC000-0000-4000-8000-000000000001\r\n";
    QByteArray bytes = SampleBytes();
    ASSERT_EQ(bytes.count(facades), 1);
    bytes.replace(facades, "      BTKId              = 5A1EC000-0000-4000-8000-0000000FFFFF\r\n");
    const QString missing = env.UserFile(QStringLiteral("missing entry.pird"));
    WriteFile(missing, bytes);
    const QString whole = env.UserFile(QStringLiteral("whole.pird"));
    WriteFile(whole, SampleBytes());

    for (const QString &file : {missing, whole, missing}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(OpenThroughDialog(form, file));
        ASSERT_TRUE(WaitUntil([&] {
            return dmTormeli->project() && dmTormeli->GetCurrentFileName() == file && form.ActiveInfoSheet();
        })) << "the project did not open";
        const QString shown = form.htmlError->toPlainText();
        if (file == whole) {
            EXPECT_FALSE(form.htmlError->isVisibleTo(&form)) << shown.toStdString();
            continue;
        }
        EXPECT_TRUE(form.htmlError->isVisibleTo(&form));
        EXPECT_TRUE(shown.contains(QString::fromUtf8("Façades"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("5A1EC000-0000-4000-8000-0000000FFFFF")))
            << shown.toStdString();
    }
    env.OpenSample();
}
