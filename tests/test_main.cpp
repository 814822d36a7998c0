#include <QStandardPaths>
#include <gtest/gtest.h>

#if defined(VARNOK_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(VARNOK_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // Tests must never read or write the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // Widget tests never need a display, also when ctest lists them at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
