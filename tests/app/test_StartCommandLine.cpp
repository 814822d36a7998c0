// The program started on a project named on its command line (a file
// manager's "open with", a desktop link) that cannot be opened: the name
// is given back with the reason, then the start goes on as without it,
// with the last project or a new one. Each case is a start of the program,
// so each runs in a test program of its own.

#include "OwnProgramRun.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "core/dmTormeli.h"
#include "project/PirdProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

// The case a program of its own runs.
const char *const StartCase = "VARNOK_START_CASE";

struct TStartCase {
    const char *name;
    // Makes what the command line names in the home; gives the message
    // the start is to show for it.
    QString (*make)(const QString &file);
    // A project opened before, which the start reopens.
    bool lastProject;
};

QString Missing(const QString &file)
{
    return QStringLiteral("Le fichier \"%1\" n'existe pas (ou plus) : il n'a pas été ouvert.").arg(file);
}

QString Folder(const QString &file)
{
    EXPECT_TRUE(QDir().mkpath(file));
    return QStringLiteral("\"%1\" est un dossier et non un fichier de projet : il n'a pas été ouvert.")
        .arg(file);
}

QString Unreadable(const QString &file)
{
    WriteFile(file, SampleBytes());
    QFile::setPermissions(file, QFile::WriteOwner);
    if (!QFileInfo(file).isReadable())
        return QStringLiteral(
                   "Le fichier \"%1\" ne peut pas être lu : l'accès en lecture est refusé. Il n'a pas "
                   "été ouvert.")
            .arg(QFileInfo(file).canonicalFilePath());
    // Whom the permissions do not stop (the system's administrator): a
    // file that opens and gives an error at its first read.
    QFile::remove(file);
    EXPECT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));
    return QStringLiteral("Le fichier \"%1\" ne peut pas être lu (").arg(QFileInfo(file).canonicalFilePath());
}

const TStartCase Cases[] = {
    {"missing", Missing, true},
    {"folder", Folder, false},
    {"unreadable", Unreadable, true},
};

} // namespace

TEST(StartCommandLine, AProjectThatCannotBeOpenedIsNamedThenTheStartGoesOn)
{
    const QString which = qEnvironmentVariable(StartCase);
    if (which.isEmpty()) {
        for (const TStartCase &c : Cases) {
            SCOPED_TRACE(c.name);
            RunThisTestInProgramOfItsOwn({{QString::fromLatin1(StartCase), QString::fromLatin1(c.name)}});
        }
        return;
    }
    const TStartCase *c = nullptr;
    for (const TStartCase &known : Cases)
        if (which == QLatin1String(known.name))
            c = &known;
    ASSERT_NE(c, nullptr) << which.toStdString();
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    ASSERT_FALSE(env.Started());
    TScriptedMainForm &form = env.Form();

    QString last;
    if (c->lastProject) {
        last = env.UserFile(QStringLiteral("dernier projet.pird"));
        WriteFile(last, SampleBytes());
        form.AddToRecentLists(last);
    }
    const QString named = env.UserFile(QStringLiteral("projet demandé.pird"));
    const QString message = c->make(named);

    ASSERT_TRUE(env.StartWith({named}))
        << "the start-up never came to an end; said: " << form.Messages.join(u'\n').toStdString();
    ASSERT_EQ(form.Messages.size(), 1) << form.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(form.Messages[0].startsWith(message)) << form.Messages[0].toStdString();
    ASSERT_NE(dmTormeli->project(), nullptr);
    if (c->lastProject) {
        EXPECT_EQ(dmTormeli->GetCurrentFileName(), last);
        EXPECT_GT(dmTormeli->project()->ElementsCount(), 0);
    } else {
        EXPECT_TRUE(dmTormeli->GetCurrentFileName().isEmpty());
        EXPECT_EQ(dmTormeli->project()->ElementsCount(), 0);
    }
    EXPECT_TRUE(form.isEnabled());
    // What cannot be opened does not become a recent project.
    EXPECT_FALSE(form.MRU().Items().contains(named));
    QFile::setPermissions(named, QFile::ReadOwner | QFile::WriteOwner);
}
