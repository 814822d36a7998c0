#pragma once

// The body of main for the benchmarks that draw widgets: a QApplication on
// the offscreen platform, Qt's test locations for the user folders.

#include <QApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

inline int RunWidgetBenchmarks(int &argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
