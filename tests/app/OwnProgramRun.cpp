/*
 * Starts the running test executable again as a child process, limited to the filtered tests, and
 * turns its exit into a gtest result of the parent. An environment variable marks the child, which
 * is how a test body knows which side it is on. A test that relaunches itself must ask
 * InProgramOfItsOwn first, or each child would start another.
 */
#include "OwnProgramRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace
{
// Set in the test program that runs on its own.
const char *const OwnRun = "VARNOK_OWN_PROGRAM_RUN";
} // namespace

bool InProgramOfItsOwn()
{
    return qEnvironmentVariableIsSet(OwnRun);
}

void RunInProgramOfItsOwn(const QString &filter, const TRunVariables &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The run's own order and repetitions are not the parent's.
    for (const QString &name : environment.keys())
        if (name.startsWith(QLatin1String("GTEST_")))
            environment.remove(name);
    environment.insert(QString::fromLatin1(OwnRun), QStringLiteral("1"));
    // Added last, so a caller's value wins over an inherited one, and a GTEST_ variable passed
    // here survives the removal above.
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(run.waitForStarted(60000)) << run.errorString().toStdString();
    const bool finished = run.waitForFinished(20 * 60 * 1000);
    const QByteArray output = run.readAll();
    // After a timeout this returns early, and the destructor of run kills the child.
    ASSERT_TRUE(finished) << "the run of " << filter.toStdString() << " did not end:\n"
                          << output.toStdString();
    const std::string named = [&] {
        std::string s;
        for (const auto &[name, value] : variables)
            s += " " + name.toStdString() + "=" + value.toStdString();
        return s;
    }();
    // The exit code means something only after a normal exit, so a crash is tested for first.
    EXPECT_TRUE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << filter.toStdString() << " in a program of its own" << named << ":\n"
        << output.toStdString();
}

void RunThisTestInProgramOfItsOwn(const TRunVariables &variables)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    RunInProgramOfItsOwn(QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') +
                             QString::fromUtf8(test->name()),
                         variables);
}
