#pragma once

#include "ui/appearance.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

// Runs the registered benchmarks inside an offscreen application with the window's resources loaded.
inline int runQtBenchmarks(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ui::setResourceDirectory(QUILLARY_RESOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
