/*
 * Runs tests again in a second test program on an offscreen screen of a chosen size.
 * RunOnScreenOfSize describes the screen in a temporary file and passes environment variables; in
 * the second program the other functions read those variables back and compare the real screen
 * with the size wanted.
 */
#include "SmallScreenRun.h"
#include "OwnProgramRun.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Set in the test program that runs on the screen of a given size.
const char *const ScreenRun = "VARNOK_SCREEN_OF_SIZE_RUN";
// Set to the language the program of that run starts in.
const char *const StartLanguage = "VARNOK_START_LANGUAGE";
} // namespace

bool OnScreenOfSize(const QSize &size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().size() == size;
}

bool InScreenRun()
{
    return qEnvironmentVariableIsSet(ScreenRun);
}

int StartLanguageOfRun()
{
    bool ok = false;
    const int lang = qEnvironmentVariableIntValue(StartLanguage, &ok);
    // A variable that is missing, not a number or outside 0 to 3 gives -1: "3" gives 3, "4" gives
    // -1.
    return ok && lang >= 0 && lang <= 3 ? lang : -1;
}

void RunOnScreenOfSize(const QSize &size, const char *filter, int startLanguage)
{
    // Deleted with its file when this function returns, so it stays in scope across the run.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    // Closing flushes the buffered text, so the new program finds the whole file.
    file.close();
    TRunVariables variables{
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config},
        {QString::fromLatin1(ScreenRun), QStringLiteral("1")}};
    if (startLanguage >= 0)
        variables.emplace_back(QString::fromLatin1(StartLanguage), QString::number(startLanguage));
    RunInProgramOfItsOwn(QString::fromLatin1(filter), variables);
}
