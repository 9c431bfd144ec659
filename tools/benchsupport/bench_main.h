#pragma once
// The main of every benchmark program. It runs the benchmarks as Google Benchmark's own main
// does, but a benchmark that stops with an error (it could not set up, or its path failed) makes
// the program fail: it names each such benchmark on the error output and exits with 1, so that
// nothing reading the program's exit status takes a run that made no figures for one that did.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace benchsupport {

/// Google Benchmark's reporter `Base`, noting the benchmarks that stopped with an error.
template <class Base>
class ErrorNotingReporter : public Base {
public:
    using Base::Base;

    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) failed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        Base::ReportRuns(runs);
    }

    std::vector<std::string> failed;
};

/// Runs the benchmarks `argv` picks and returns the program's exit status: 1 when an argument is
/// not known or a benchmark stopped with an error, else 0.
inline int runBenchmarks(int argc, char** argv) {
    // The display the flags ask for: JSON, or else the console (coloured on a terminal).
    std::string_view format = "console";
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg.starts_with("--benchmark_format=")) format = arg.substr(arg.find('=') + 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::vector<std::string> failed;
    const auto runWith = [&](auto&& display) {
        benchmark::RunSpecifiedBenchmarks(&display);
        failed = display.failed;
    };
    if (format == "json") {
        runWith(ErrorNotingReporter<benchmark::JSONReporter>());
    } else {
        runWith(ErrorNotingReporter<benchmark::ConsoleReporter>(::isatty(STDOUT_FILENO)
                                                                    ? benchmark::ConsoleReporter::OO_Color
                                                                    : benchmark::ConsoleReporter::OO_None));
    }
    benchmark::Shutdown();
    for (const auto& name : failed) std::fprintf(stderr, "benchmark failed: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace benchsupport

/// The main of a benchmark program (in place of BENCHMARK_MAIN()).
#define QUORVANE_BENCHMARK_MAIN()                                                       \
    int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); } \
    int main(int, char**)
