// A save of one descriptor of a CHANNEL.DSC of 1,024 descriptors (Edit Channel's OK in config:
// the entry's changed fields merged with the file at the field, then the file read again), beside
// the same save with the descriptor written whole over the bytes read, as it was written before
// the merge, in the same rounds.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "tools/benchsupport/bench_main.h"
#include "platform/core/cp1252.h"
#include "platform/core/versioned_write.h"
#include "shared/channel_descriptors.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Both ways of saving write this same entry, so their times can be compared.
constexpr std::int16_t kId = 300;

// Both ways share one file, one table and one car, so each must leave all three in step for
// whichever save comes next.
void BM_SaveOneDescriptor(benchmark::State& state) {
    state.SetLabel("save of one descriptor of a CHANNEL.DSC of 1,024 descriptors, merged at the field");
    test_support::ScratchDir dir;
    const std::string setup = dir.str();
    if (!testdata::DescriptorFileWriter().fillTo(1024).write(dir.path() / "CHANNEL.DSC").ok())
        return state.SkipWithError("no descriptor file");
    shared::ChannelDescriptorTable table;
    shared::CarChannelTable car;
    std::array<std::array<char, 16>, 64> tags{};
    // The longest tag, "Channel 63", has 10 characters and fits the 16 of its field.
    for (std::size_t c = 0; c < tags.size(); ++c)
        platform::storeText(tags[c], "Channel " + std::to_string(c));
    if (!shared::ReadChannelDescriptors(setup, table).ok() ||
        !shared::BuildCarChannelTable(setup, table, car, tags, {}).ok())
        return state.SkipWithError("no car channel table");
    const std::string path = shared::ChannelDescriptorPath(setup);
    // Raised before each save, first to 2, then to 3 and so on, so that the field really differs
    // from what the file holds.
    float upper = 1.0f;
    bool failed = false;
    benchsupport::PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           car.Entries[kId].UpperScale = (upper += 1.0f);
                           // Unlike ||, the |= still runs the save after an earlier failure, and
                           // it keeps that failure for the check after the round.
                           failed |= !shared::WriteChannelDescriptor(setup, table, car, kId).ok();
                       }},
                      {"whole_record", [&] {
                           auto& entry = car.Entries[kId];
                           // The descriptor's place in the file, from which both its offset and
                           // its bytes as read are found.
                           const std::int64_t index = entry.DescriptorIndex;
                           entry.UpperScale = (upper += 1.0f);
                           // Pairs the bytes last read with the new ones, so the table must still
                           // match the file at this point.
                           const platform::RecordWrite record{"descriptor", shared::descriptorOffset(index),
                                                              shared::descriptorBytesAsRead(table, index),
                                                              shared::descriptorBytesOf(entry)};
                           failed |= !platform::writeRecords(path, std::span(&record, 1)).ok();
                           // Refreshes the table after the write; otherwise the next record would
                           // carry outdated bytes as the ones read.
                           failed |= !shared::ReadChannelDescriptors(setup, table).ok();
                           // Has to follow the reread, because the bytes stored with the entry are
                           // taken from the fresh table.
                           car.Settled[kId] = entry;
                           car.SettledAsRead[kId] = shared::descriptorBytesAsRead(table, index);
                       }}});
        // Checked outside the two timed saves.
        if (failed) return state.SkipWithError("the save failed");
    }
    timing.report(state);
    benchsupport::markSystemCallBound(state);
}
// The count is fixed at 200 rounds instead of being left to the library.
BENCHMARK(BM_SaveOneDescriptor)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
