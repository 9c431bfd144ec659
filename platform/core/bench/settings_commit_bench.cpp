// A setting the user confirms (a download folder, Auto Download's tick), saved as the programs
// save it: the user's own setting through the settings store, its commit flushed before the save
// returns. Beside it, in the same rounds, the same row written by plain SQLite into a file of its
// own in the same write-ahead mode, its commit flushed (synchronous=FULL): the same work, done
// plainly.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/settings_store.h"
#include "tools/benchsupport/bench_main.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/benchsupport/plain_commit.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using benchsupport::PairedTiming;
using benchsupport::PlainCommit;

constexpr const char* kSection = "Logpull\\Download";
constexpr const char* kName = "Folder";

void BM_ConfirmedSettingSave(benchmark::State& state) {
    state.SetLabel(
        "a confirmed setting saved: the settings store's commit, beside plain SQLite's flushed commit of "
        "the same row");
    test_support::ScratchDir scratch;
    auto store = platform::SettingsStore::open(scratch.str() + "/settings.db");
    if (!store) return state.SkipWithError("no settings store");
    PlainCommit flushed(scratch.str() + "/flushed.db", "FULL");
    if (!flushed.ready()) return state.SkipWithError("no plain SQLite file");
    PairedTiming timing;
    bool failed = false;
    std::size_t round = 0;
    for (auto _ : state) {
        // Another folder each round, so every save writes.
        const std::string folder = "/data/outings-" + std::to_string(round++ % 2);
        timing.round({{"path",
                       [&] {
                           platform::SettingsStore::Deliberate userSet(
                               **store, platform::SettingsStore::Deliberate::Kind::UserSet);
                           failed |= !(*store)->saveString(kSection, kName, folder);
                       }},
                      {"plain_flushed", [&] { failed |= !flushed.write(kName, folder); }}});
        if (failed) return state.SkipWithError("a save failed");
    }
    timing.report(state);
    // The store's save is held to 1.3 times plain SQLite's flushed commit.
    benchsupport::reportGoal(state, "plain_flushed", 1.3);
    benchsupport::markSystemCallBound(state);
}
BENCHMARK(BM_ConfirmedSettingSave)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
