#include "SmallScreenRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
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
    return ok && lang >= 0 && lang <= 3 ? lang : -1;
}

void RunOnScreenOfSize(const QSize &size, const char *filter, int startLanguage)
{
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
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QString::fromLatin1(ScreenRun), QStringLiteral("1"));
    if (startLanguage >= 0)
        environment.insert(QString::fromLatin1(StartLanguage), QString::number(startLanguage));
    else
        environment.remove(QString::fromLatin1(StartLanguage));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
    ASSERT_TRUE(run.waitForStarted(60000)) << run.errorString().toStdString();
    const bool finished = run.waitForFinished(20 * 60 * 1000);
    const QByteArray output = run.readAll();
    ASSERT_TRUE(finished) << "the run on the screen did not end:\n" << output.toStdString();
    EXPECT_TRUE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << "on a screen of " << size.width() << "x" << size.height() << ":\n"
        << output.toStdString();
}
