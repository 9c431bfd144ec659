// A save of one constant of a 100 MB outing's constants block (as Define Constants writes it):
// the block's constants merged by name with the file's and written in place, journaled
// (WriteOutingConstantsBlock), beside, in the same rounds, the same save merged by place, each
// entry's name and value a field at its offset, as the block was written before it was merged by
// name. Both check the file as the outing's own at the moment of writing. The block is all a save
// reads and writes: the path must not grow with the samples before it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "analysis/core/outing_constants_block.h"
#include "platform/core/byte_io.h"
#include "platform/core/field_merge.h"
#include "platform/core/number_rules.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis::core;

constexpr std::uint64_t kSamplesBeforeTheBlock = 100ull * 1024 * 1024;
constexpr int kConstants = 20;

// An outing's data file of a header, 100 MB of samples (a sparse stretch: no save reads it) and a
// block of 20 constants behind them, with the block as its window read it.
struct OutingWithConstants {
    std::string path;
    DataFileMark mark;
    std::int32_t position = 0;
    std::vector<OutingConstantEntry> entries;
    std::vector<std::uint8_t> asRead;

    explicit OutingWithConstants(const std::filesystem::path& file) : path(file.string()) {
        const auto bytes = testdata::LoggerDataWriter().bytes();
        if (!platform::writeFileAt(path, 0, bytes).ok()) std::abort();
        const auto samplesEnd = static_cast<std::uint64_t>(shared::CarConfig::kSize + kSamplesBeforeTheBlock);
        std::filesystem::resize_file(path, samplesEnd);
        for (int k = 0; k < kConstants; ++k)
            entries.push_back({"Constant_" + std::to_string(k), static_cast<float>(k)});
        asRead = EncodeOutingConstantsBlock(entries);
        if (!platform::writeFileAt(path, samplesEnd, asRead).ok()) std::abort();
        mark = MarkOf(*shared::CarConfig::fromBytes(bytes), samplesEnd);
        position = static_cast<std::int32_t>(samplesEnd + 1);
    }
};

// The block's fields by place, for `entries` entries: its title and count, then each entry's name
// and value.
std::shared_ptr<const platform::RecordLayout> byPlace(std::size_t entries) {
    platform::RecordLayout layout;
    layout.size = kConstantsHeaderSize + kConstantEntrySize * entries;
    layout.fields = {{"the title", 0, 32, {}}, {"the count", 32, 2, {}}};
    for (std::size_t k = 0; k < entries; ++k) {
        const std::size_t at = kConstantsHeaderSize + kConstantEntrySize * k;
        const std::string entry = "constant " + std::to_string(k + 1);
        layout.fields.push_back({entry + "'s name", at, 32, {}});
        layout.fields.push_back({entry + "'s value", at + 32, 4, [](std::span<const std::uint8_t> b) {
                                     return platform::cstr(platform::ByteReader(b).f32());
                                 }});
    }
    return std::make_shared<const platform::RecordLayout>(layout.covered());
}

void BM_SaveOneOutingConstant(benchmark::State& state) {
    state.SetLabel(
        "save of one constant of a 100 MB outing's constants block (20 constants), merged by name, "
        "written in place, journaled");
    test_support::ScratchDir dir;
    OutingWithConstants byName(dir.path() / "BYNAME.DAT");
    OutingWithConstants placed(dir.path() / "PLACED.DAT");
    benchsupport::PairedTiming timing;
    benchsupport::settleOpenFilesAfterEachTurn(timing);
    int round = 0;
    bool failed = false;
    for (auto _ : state) {
        const auto value = static_cast<float>(++round % 100) + 0.5f;
        timing.round({{"path",
                       [&] {
                           byName.entries[kConstants / 2].Value = value;
                           failed |= !WriteOutingConstantsBlock(byName.path, byName.mark, byName.position,
                                                                byName.asRead, byName.entries)
                                          .ok();
                           byName.asRead = EncodeOutingConstantsBlock(byName.entries);
                       }},
                      {"positional", [&] {
                           placed.entries[kConstants / 2].Value = value;
                           platform::RecordWrite block{
                               "the outing constants block", static_cast<std::uint64_t>(placed.position) - 1,
                               placed.asRead, EncodeOutingConstantsBlock(placed.entries)};
                           block.layout = byPlace(placed.entries.size());
                           failed |= !platform::writeRecords(placed.path, std::span(&block, 1),
                                                             platform::RecordWriteMode::InPlace,
                                                             platform::WriteIntent::Own,
                                                             OutingDataFileShape(placed.path, placed.mark))
                                          .ok();
                           placed.asRead = block.replacement;
                       }}});
        if (failed) return state.SkipWithError("a save failed");
    }
    timing.report(state);
    // The save's time is mostly the journal's flushes and the write's, which the save by place pays as well.
    benchsupport::markSystemCallBound(state);
    state.counters["file_MB"] = static_cast<double>(placed.position - 1) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveOneOutingConstant)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
