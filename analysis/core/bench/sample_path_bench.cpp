// Serving the traces a graph of a full folder shows: 16 outings, each of 40 laps of 90 s with 20
// calibrated channels at 1,000 samples a second (144 MB of blocks a file), one lap of every
// outing shown: 320 lap windows of 95,001 samples, 122 MB of values. Argument 1: the 16 slots
// hold 16 opens of one file; argument 16: sixteen files, one per slot. Beside the path, the
// floor: one positioned read of each window's bytes and a plain decode and calibration of its
// samples into a reused array (see tools/benchsupport/paired_timing.h for the counters).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "analysis/core/bench/bench_outing.h"
#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/outing_sample_store.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis::core;
using namespace analysis::core::bench;
using benchsupport::PairedTiming;

struct Files {
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    std::vector<std::string> paths = writeBenchOutings(dir, kFiles);
};

Files& files() {
    static Files f;
    return f;
}

std::int16_t shownLap(int slot) { return static_cast<std::int16_t>(slot + 2); }

// A folder whose slot s holds file `s % distinctFiles`, lap s + 2 of every slot shown.
struct Folder {
    std::unique_ptr<AnalysisSession> session = std::make_unique<AnalysisSession>();
    std::vector<std::string> paths;

    explicit Folder(int distinctFiles) {
        session->SetupDirectory = files().dir.string();
        OutingOpenServices services;
        for (int s = 0; s < kOutingSlots; ++s) {
            paths.push_back(files().paths[static_cast<std::size_t>(s % distinctFiles)]);
            session->CurrentOuting = static_cast<std::int16_t>(s);
            if (!OpenOutingFile(*session, paths.back(), services).Opened) std::abort();
        }
        session->Folders[0].LapsDisplayed = 1;
    }

    FolderRecord& folder() { return session->Folders[0]; }

    void fetch() {
        for (std::int16_t s = 0; s < kOutingSlots; ++s) {
            for (std::int16_t c = 0; c < kChannels; ++c) GetChannelData(folder(), s, shownLap(s), c);
        }
    }

    std::uint64_t bytesRead() {
        std::uint64_t n = 0;
        for (const auto& o : folder().Outings) n += o.SampleStore ? o.SampleStore->BytesRead() : 0;
        return n;
    }

    ReadDecodeFloor floor() {
        std::vector<std::vector<ShownWindow>> shown;
        for (int s = 0; s < kOutingSlots; ++s)
            shown.push_back(
                shownWindows(folder().Outings[static_cast<std::size_t>(s)], 1, shownLap(s), kChannels));
        return ReadDecodeFloor(paths, std::move(shown));
    }
};

// Memory the allocator has handed out and not had back, in bytes.
double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The first fetch of every shown window after the caches were cleared, beside the floor.
void BM_FirstFetchOfShownTraces(benchmark::State& state) {
    state.SetLabel(state.range(0) == 1 ? "first fetch of 320 shown lap windows: 16 opens of one 144 MB outing"
                                       : "first fetch of 320 shown lap windows: 16 files of 144 MB");
    Folder f(static_cast<int>(state.range(0)));
    ReadDecodeFloor floor = f.floor();
    PairedTiming timing;
    std::uint64_t read = 0;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           ClearAllChannelCaches(f.folder());
                           const std::uint64_t before = f.bytesRead();
                           f.fetch();
                           read = f.bytesRead() - before;
                       }},
                      {"floor_read_decode", [&] { floor.run(); }}});
    }
    timing.report(state);
    state.counters["shown_MB"] = floor.shownMegabytes();
    state.counters["read_MB"] = static_cast<double>(read) / 1e6;
}
BENCHMARK(BM_FirstFetchOfShownTraces)->Arg(1)->Arg(kFiles)->Unit(benchmark::kMillisecond)->Iterations(40);

// Sixteen outings opened from sixteen files and their shown windows served, from nothing: the
// memory the folder then holds beside the values it shows.
void BM_OpenSixteenFilesAndFetch(benchmark::State& state) {
    state.SetLabel("memory held after opening 16 files of 144 MB and fetching 320 lap windows");
    double held = 0;
    double shown = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = heapInUse();
        {
            Folder f(kFiles);
            f.fetch();
            held = heapInUse() - before;
            shown = f.floor().shownMegabytes() * 1e6;
        }
    }
    state.counters["held_MB"] = held / 1e6;
    state.counters["shown_MB"] = shown / 1e6;
    state.counters["held_per_shown"] = shown > 0 ? held / shown : 0;
    // Sixteen outings hold at most four times the values they show.
    benchsupport::reportGoal(state, "held_per_shown", 4.0);
    benchsupport::reportLoad(state);
}
BENCHMARK(BM_OpenSixteenFilesAndFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
