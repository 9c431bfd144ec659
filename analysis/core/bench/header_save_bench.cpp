// A save of one field of a 100 MB outing's header (the driver, as the outing's details window
// writes it): the header's fields merged with the file's at the field and written in place,
// journaled (WriteDataFileHeader), beside, in the same rounds, the same save with the header
// written whole over the bytes read, as it was written before the merge. Both check the file
// as the outing's own first and again at the moment of writing. The header is all a save reads
// and writes: the path must not grow with the samples behind it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis::core;

constexpr std::uint64_t kSampleBytes = 100ull * 1024 * 1024;

// An outing's data file of a header and 100 MB of samples (a sparse stretch: no save reads it),
// with the header as its window read it.
struct BigOuting {
    std::string path;
    DataFileMark mark;
    shared::CarConfig header;
    std::vector<std::uint8_t> asRead;

    explicit BigOuting(const std::filesystem::path& file) : path(file.string()) {
        const auto bytes = testdata::LoggerDataWriter().bytes();
        if (!platform::writeFileAt(path, 0, bytes).ok()) std::abort();
        const auto size = static_cast<std::uintmax_t>(shared::CarConfig::kSize + kSampleBytes);
        std::filesystem::resize_file(path, std::max<std::uintmax_t>(size, bytes.size()));
        header = *shared::CarConfig::fromBytes(bytes);
        mark = MarkOf(header, size);
        asRead = header.toBytes();
    }
};

void BM_SaveOneHeaderField(benchmark::State& state) {
    state.SetLabel(
        "save of one field of a 100 MB outing's header (the driver), merged at the field, "
        "written in place, journaled");
    test_support::ScratchDir dir;
    BigOuting merged(dir.path() / "MERGED.DAT");
    BigOuting whole(dir.path() / "WHOLE.DAT");
    benchsupport::PairedTiming timing;
    benchsupport::settleOpenFilesAfterEachTurn(timing);
    int round = 0;
    bool failed = false;
    for (auto _ : state) {
        const std::string driver = "Driver " + std::to_string(++round % 100);
        timing.round(
            {{"path",
              [&] {
                  platform::storeText(merged.header.DriverName, driver);
                  failed |= static_cast<bool>(
                      WriteDataFileHeader(merged.path, merged.mark, merged.asRead, merged.header));
                  merged.asRead = merged.header.toBytes();
              }},
             {"whole_record", [&] {
                  platform::storeText(whole.header.DriverName, driver);
                  const auto opened =
                      OpenOutingDataFile(whole.path, whole.mark, platform::InPlaceFile::Access::Read);
                  failed |= !opened.File.has_value();
                  const platform::RecordWrite record{"the header", 0, whole.asRead, whole.header.toBytes()};
                  failed |= !platform::writeRecords(
                                 whole.path, std::span(&record, 1), platform::RecordWriteMode::InPlace,
                                 platform::WriteIntent::Own, OutingDataFileShape(whole.path, whole.mark))
                                 .ok();
                  whole.asRead = record.replacement;
              }}});
        if (failed) return state.SkipWithError("a save failed");
    }
    timing.report(state);
    // The save's time is mostly the journal's flushes and the write's, which the plain write pays as well.
    benchsupport::markSystemCallBound(state);
    state.counters["file_MB"] =
        static_cast<double>(kSampleBytes + shared::CarConfig::kSize) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveOneHeaderField)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
