#pragma once

// The main function of benchmarks that run under the library's start-up: the
// benchmarks run on the student thread, then the Qt event loop ends.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <vector>

#include "graphics/gthread.h"
#include "graphics/qtgui.h"

int studentMain() {
    QtGui* gui = QtGui::instance();
    std::vector<char*> args(gui->getArgv(), gui->getArgv() + gui->getArgc());
    args.push_back(nullptr);
    int argc = gui->getArgc();
    benchmark::Initialize(&argc, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GThread::runOnQtGuiThreadAsync([] { QCoreApplication::exit(0); });
    return 0;
}
