// Serving the traces a graph of a full folder shows: 16 outings, each of 40 laps of 90 s with 20
// calibrated channels at 1,000 samples a second (144 MB of blocks a file), one lap of every
// outing shown: 320 lap windows of 95,001 samples, 122 MB of values. Argument 1: the 16 slots
// hold 16 opens of one file; argument 16: sixteen files, one per slot. Beside the path, the
// floor: one positioned read of each window's bytes and a plain decode and calibration of its
// samples into a reused array (see tools/benchsupport/paired_timing.h for the counters).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/outing_sample_store.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/core/vector_clones.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis::core;
using benchsupport::PairedTiming;

constexpr int kFiles = 16;
constexpr int kLaps = 40;
constexpr std::int32_t kLapMs = 90000;
constexpr std::int32_t kLoggedMs = kLapMs * kLaps;
constexpr int kChannels = 20;

std::string fileName(int k) { return "SLOT" + std::to_string(k) + ".DAT"; }

// One shown window as the floor reads it.
struct ShownWindow {
    std::uint64_t offset = 0;  // bytes into the file
    std::size_t count = 0;     // samples
    float b = 0.0f;
    float c = 0.0f;
};

struct Files {
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();

    Files() {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        (void)descriptors.write(dir / "CHANNEL.DSC");
        testdata::LoggerDataWriter w;
        std::vector<std::int32_t> beacons;
        for (int k = 1; k < kLaps; ++k) beacons.push_back(k * kLapMs);
        w.loggedTime(kLoggedMs).beacons(beacons);
        std::vector<int> v(static_cast<std::size_t>(kLoggedMs));
        for (int c = 0; c < kChannels; ++c) {
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = static_cast<int>((i / 7 + static_cast<std::size_t>(c) * 97) % 4000);
            w.channel(static_cast<std::int16_t>(c), 0, 2, testdata::samplesI16(v));
            w.tagId(static_cast<std::size_t>(c), "Sensor " + std::to_string(c));
        }
        w.edit([](shared::CarConfig& h) {
            for (std::size_t c = 0; c < kChannels; ++c) {
                h.AnalogCalibrations[c].CalMethod = 1;
                h.AnalogCalibrations[c].CoeffB = 0.01f * static_cast<float>(c + 1);
                h.AnalogCalibrations[c].CoeffC = -3.0f;
            }
        });
        (void)w.write(dir / fileName(0));
        // Copies, so sixteen files stand in the page cache apart.
        for (int k = 1; k < kFiles; ++k) std::filesystem::copy_file(dir / fileName(0), dir / fileName(k));
    }
};

Files& files() {
    static Files f;
    return f;
}

std::int16_t shownLap(int slot) { return static_cast<std::int16_t>(slot + 2); }

// A folder whose slot s holds file `file(s)`, lap s + 2 of every slot shown.
struct Folder {
    std::unique_ptr<AnalysisSession> session = std::make_unique<AnalysisSession>();
    std::vector<std::string> paths;

    explicit Folder(int distinctFiles) {
        session->SetupDirectory = files().dir.string();
        OutingOpenServices services;
        for (int s = 0; s < kOutingSlots; ++s) {
            paths.push_back((files().dir / fileName(s % distinctFiles)).string());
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

    std::vector<ShownWindow> windows(int slot) {
        std::vector<ShownWindow> shown;
        const OutingRecord& o = folder().Outings[static_cast<std::size_t>(slot)];
        for (std::int16_t c = 0; c < kChannels; ++c) {
            const ChannelRecord& rec = o.Channels[static_cast<std::size_t>(c)];
            auto w = LapSampleWindow(o, 1, shownLap(slot), rec.SampleRate);
            const auto s0 =
                static_cast<std::uint64_t>(std::floor(w->Start * static_cast<double>(rec.SampleRate)));
            shown.push_back({static_cast<std::uint64_t>(rec.SampleBlockPosition - 1) + 2 * s0,
                             static_cast<std::size_t>(w->Count) + 1, rec.CoefficientB, rec.CoefficientC});
        }
        return shown;
    }
};

double shownMegabytes(Folder& f) {
    double bytes = 0;
    for (int s = 0; s < kOutingSlots; ++s)
        for (const auto& w : f.windows(s)) bytes += static_cast<double>(w.count) * sizeof(float);
    return bytes / 1e6;
}

// 16-bit little-endian samples to float(b x + c), built for the same machines as the path's
// conversion loops.
QUORVANE_VECTOR_CLONES
void plainDecode(const std::uint8_t* bytes, double b, double c, std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(b * platform::loadLittle<std::int16_t>(bytes + 2 * i) + c);
    }
}

// Memory the allocator has handed out and not had back, in bytes.
double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The first fetch of every shown window after the caches were cleared, beside the floor.
void BM_FirstFetchOfShownTraces(benchmark::State& state) {
    Folder f(static_cast<int>(state.range(0)));
    std::vector<std::vector<ShownWindow>> shown;
    for (int s = 0; s < kOutingSlots; ++s) shown.push_back(f.windows(s));
    std::vector<std::uint8_t> bytes;
    std::vector<float> values;
    const auto floor = [&] {
        for (int s = 0; s < kOutingSlots; ++s) {
            auto file = platform::openForReading(f.paths[static_cast<std::size_t>(s)]);
            for (const ShownWindow& w : shown[static_cast<std::size_t>(s)]) {
                bytes.resize(w.count * 2);
                values.resize(w.count);
                (void)platform::readFileInto(*file, f.paths[static_cast<std::size_t>(s)], w.offset, bytes);
                plainDecode(bytes.data(), w.b, w.c, values);
                benchmark::DoNotOptimize(values.data());
            }
        }
    };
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
                      {"floor_read_decode", floor}});
    }
    timing.report(state);
    state.counters["shown_MB"] = shownMegabytes(f);
    state.counters["read_MB"] = static_cast<double>(read) / 1e6;
}
BENCHMARK(BM_FirstFetchOfShownTraces)->Arg(1)->Arg(kFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

// Sixteen outings opened from sixteen files and their shown windows served, from nothing: the
// memory the folder then holds beside the values it shows.
void BM_OpenSixteenFilesAndFetch(benchmark::State& state) {
    double held = 0;
    double shown = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = heapInUse();
        {
            Folder f(kFiles);
            f.fetch();
            held = heapInUse() - before;
            shown = shownMegabytes(f) * 1e6;
        }
    }
    state.counters["held_MB"] = held / 1e6;
    state.counters["shown_MB"] = shown / 1e6;
    state.counters["held_per_shown"] = shown > 0 ? held / shown : 0;
}
BENCHMARK(BM_OpenSixteenFilesAndFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
