// Converting a 100 MB ASCII data file, beside the floor: reading the same file and splitting it
// into numbers with a plain loop.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/obmath/ascii_conversion.h"
#include "config/obmath/convert_map.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

constexpr int kColumns = 12;

struct BigFile {
    test_support::ScratchDir dir;
    std::string path = (dir.path() / "BIG.ASC").string();
    std::size_t rows = 0;

    BigFile() {
        std::ofstream out(path, std::ios::binary);
        std::string names = "Time";
        for (int c = 1; c < kColumns; ++c) names += ",Ch" + std::to_string(c);
        // 100 MB of rows at 1 kHz, laps of 90 s.
        std::string body;
        char field[32];
        while (body.size() < 100u * 1024u * 1024u) {
            std::snprintf(field, sizeof field, "%.3f", static_cast<double>(rows % 90000) / 1000.0);
            body += field;
            for (int c = 1; c < kColumns; ++c) {
                std::snprintf(field, sizeof field, ",%.4f",
                              static_cast<double>((rows * 7 + c * 13) % 10000) / 7.0);
                body += field;
            }
            body += "\r\n";
            ++rows;
        }
        out << "1,\r\n1,\r\nx\r\n0.000,\r\n"
            << static_cast<double>(rows) / 1000.0 << ",\r\nBench,\r\nCar,\r\nTrack,\r\n"
            << names << ",\r\nunits\r\n"
            << body;
    }
};

BigFile& bigFile() {
    static BigFile file;
    return file;
}

void BM_PlainReadAndSplit(benchmark::State& state) {
    BigFile& file = bigFile();
    for (auto _ : state) {
        auto bytes = platform::readFile(file.path);
        const char* p = reinterpret_cast<const char*>(bytes->data());
        const char* end = p + bytes->size();
        std::vector<float> values;
        values.reserve(file.rows * kColumns);
        while (p < end) {
            double v = 0.0;
            const auto r = std::from_chars(p, end, v);
            if (r.ec == std::errc()) values.push_back(static_cast<float>(v));
            p = r.ptr;
            while (p < end && (*p == ',' || *p == '\r' || *p == '\n')) ++p;
            if (r.ec != std::errc()) {
                while (p < end && *p != ',' && *p != '\n') ++p;
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file.path)));
}
BENCHMARK(BM_PlainReadAndSplit)->Unit(benchmark::kMillisecond);

void BM_ConvertAsciiFile(benchmark::State& state) {
    BigFile& file = bigFile();
    auto store = platform::SettingsStore::open((file.dir.path() / "settings.db").string());
    auto& settings = *store.value();
    (void)config::WriteConvertEntry(settings, "Time", "Elapsed Time", 0.001f);
    shared::ChannelDescriptorTable table;
    for (int c = 0; c < kColumns; ++c) {
        shared::ChannelDescriptor d{};
        platform::storeText(d.ChannelName, c == 0 ? std::string("Elapsed Time") : "Ch" + std::to_string(c));
        table.Descriptors.push_back(d);
        if (c > 0)
            (void)config::WriteConvertEntry(settings, "Ch" + std::to_string(c), "Ch" + std::to_string(c),
                                            0.01f);
    }
    int progressCalls = 0;
    for (auto _ : state) {
        config::ConversionServices services{
            settings, table, file.dir.str(), "8.1.0", {}, [&](const std::string&, int) {
                ++progressCalls;
                return true;
            }};
        const auto outcome = config::ConvertAsciiFile(file.path, services);
        if (!outcome.written) state.SkipWithError("conversion failed");
    }
    state.counters["progress_calls"] = progressCalls;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(file.path)));
}
BENCHMARK(BM_ConvertAsciiFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
