// The main of the benchmarks that draw: the benchmark run inside an offscreen GUI application
// (a display named in QT_QPA_PLATFORM is kept).
#include <QGuiApplication>

#include <cstdlib>

#include "tools/benchsupport/bench_main.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv);
}
