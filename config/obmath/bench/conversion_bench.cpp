// Converting a 100 MB ASCII data file (12 columns at 1 kHz) into a data file, beside its floor
// in the same rounds: reading the same file and splitting it into numbers with a plain loop,
// reusing its buffers from call to call as the path does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/benchsupport/bench_main.h"
#include "config/obmath/ascii_conversion.h"
#include "config/obmath/bench/ascii_bench_file.h"
#include "config/obmath/convert_map.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using config::bench::AsciiBenchFile;
constexpr int kColumns = config::bench::kAsciiColumns;

AsciiBenchFile& bigFile() {
    static AsciiBenchFile file(100u * 1024u * 1024u);
    return file;
}

// The floor: the file read in pieces of 1 MB into one buffer kept from call to call, as the path
// reads it, and split into numbers by a plain loop into an array also kept; neither is filled
// or made anew on a call. Every row's numbers must come out of it (checked at each turn).
class PlainReadAndSplit {
public:
    explicit PlainReadAndSplit(const AsciiBenchFile& file) : m_file(file) {
        m_values.reserve(file.rows * kColumns + kColumns);
    }

    std::size_t operator()() {
        auto fd = platform::openForReading(m_file.path);
        if (!fd) return 0;
        m_values.clear();
        std::size_t kept = 0;  // bytes of a line cut by the last read, moved to the front
        for (;;) {
            const ssize_t n = ::read(fd->get(), m_buffer.data() + kept, kReadSize);
            if (n < 0) return 0;
            const std::size_t end = kept + static_cast<std::size_t>(n);
            // The whole lines read so far; at the end of the file, all that is left.
            std::size_t whole = end;
            if (n > 0) {
                while (whole > 0 && m_buffer[whole - 1] != '\n') --whole;
            }
            split(m_buffer.data(), m_buffer.data() + whole);
            kept = end - whole;
            if (n == 0) break;
            if (kept > kLongestLine) return 0;
            std::memmove(m_buffer.data(), m_buffer.data() + whole, kept);
        }
        return m_values.size();
    }

private:
    static constexpr std::size_t kReadSize = std::size_t{1} << 20;
    static constexpr std::size_t kLongestLine = 65536;

    void split(const char* p, const char* end) {
        while (p < end) {
            double v = 0.0;
            const auto r = std::from_chars(p, end, v);
            if (r.ec == std::errc()) {
                m_values.push_back(static_cast<float>(v));
                p = r.ptr;
            } else {
                // A field that is no number (a name, a unit) is passed over to its end.
                while (p < end && *p != ',' && *p != '\n') ++p;
            }
            while (p < end && (*p == ',' || *p == '\r' || *p == '\n')) ++p;
        }
    }

    const AsciiBenchFile& m_file;
    std::vector<char> m_buffer = std::vector<char>(kLongestLine + kReadSize);
    std::vector<float> m_values;
};

// The conversion of the file into a data file beside the floor, in turns.
void BM_ConvertAsciiFile(benchmark::State& state) {
    state.SetLabel("conversion of a 100 MB ASCII file (12 columns at 1 kHz) into a data file");
    AsciiBenchFile& file = bigFile();
    if (!file.ok()) return state.SkipWithError("the ASCII file or its settings could not be written");
    auto& settings = *file.settings;
    auto& table = file.descriptors;
    int progressCalls = 0;
    bool failed = false;
    PlainReadAndSplit floor(file);
    benchsupport::PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           config::ConversionServices services{settings,
                                                               table,
                                                               file.dir.str(),
                                                               "8.1.0",
                                                               {},
                                                               [&](const std::string&, int) {
                                                                   ++progressCalls;
                                                                   return true;
                                                               },
                                                               {}};
                           failed |= !config::ConvertAsciiFile(file.path, services).written;
                       }},
                      {"floor_read_split", [&] { failed |= floor() < file.rows * kColumns; }}});
        if (failed) return state.SkipWithError("conversion failed");
    }
    timing.report(state);
    // The conversion is held to twice its floor: reading and splitting the file is half of it.
    benchsupport::reportGoal(state, "floor_read_split", 2.0);
    const double megabytes = static_cast<double>(std::filesystem::file_size(file.path)) / 1e6;
    state.counters["file_MB"] = megabytes;
    state.counters["path_MB_per_s"] = megabytes / (timing.medianUs("path") * 1e-6);
    state.counters["progress_calls_per_conversion"] =
        static_cast<double>(progressCalls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConvertAsciiFile)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
