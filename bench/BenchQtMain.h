#pragma once

// The body of main for the benchmarks that need a Qt application. User
// folders are Qt's test locations, so a run never touches the real ones.

#include <QCoreApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

inline int RunQtBenchmarks(int &argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
