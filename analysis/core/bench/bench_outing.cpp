/*
 * Generates synthetic outings on disk and gives benchmarks a minimal read-and-decode pass over
 * them to compare with. The calls build on each other: writeBenchOutings makes the files,
 * shownWindows turns an opened outing's records into byte offsets, sample counts and coefficients,
 * and ReadDecodeFloor reads those stretches and puts them through plainDecode. Failed set-up steps
 * abort or throw, so no timing starts on a half-made outing.
 */
#include "analysis/core/bench/bench_outing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "analysis/core/channel_data.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/core/vector_clones.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"

namespace analysis::core::bench {

namespace {

std::string fileName(int k) { return "SLOT" + std::to_string(k) + ".DAT"; }

// Channel c's raw value at sample i: a swing of its own period (a lap's corners) over a
// slower drift, with a little noise, across most of the 12-bit range.
int rawValue(std::size_t i, int c) {
    const double t = static_cast<double>(i);
    const double swing = std::sin(2.0 * std::numbers::pi * t / (6000.0 + 350.0 * c));
    const double drift = std::sin(2.0 * std::numbers::pi * t / 41000.0 + c);
    // The remainder, 0 to 30, becomes an int before 15 is taken off, since an unsigned subtraction
    // would wrap below 15. Sample 1 of channel 0 gives 37 % 31 = 6, so -9.
    const int noise = static_cast<int>((i * 37 + static_cast<std::size_t>(c) * 11) % 31) - 15;
    // The terms move at most 1400 + 400 + 15 = 1815 from the middle, so values stay within 233 to
    // 3863.
    return 2048 + static_cast<int>(std::lround(1400.0 * swing + 400.0 * drift)) + noise;
}

// 16-bit little-endian samples to float(b x + c), built for the same machines as the path's
// conversion loops.
QUORVANE_VECTOR_CLONES
void plainDecode(const std::uint8_t* bytes, double b, double c, std::vector<float>& values) {
    // The size of values sets how many samples are decoded; bytes must hold twice that many bytes.
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(b * platform::loadLittle<std::int16_t>(bytes + 2 * i) + c);
    }
}

}  // namespace

std::vector<std::string> writeBenchOutings(const std::filesystem::path& dir, int count) {
    testdata::DescriptorFileWriter descriptors;
    descriptors.fillTo(1027);
    if (!descriptors.write(dir / "CHANNEL.DSC")) std::abort();
    testdata::LoggerDataWriter w;
    std::vector<std::int32_t> beacons;
    // The 39 beacons, at 90,000 to 3,510,000 ms, divide the logged time into 40 laps.
    for (int k = 1; k < kLaps; ++k) beacons.push_back(k * kLapMs);
    w.loggedTime(kLoggedMs).beacons(beacons);
    // At 1,000 samples a second there is one sample per millisecond, so the logged time doubles as
    // the sample count.
    std::vector<int> v(static_cast<std::size_t>(kLoggedMs));
    for (int c = 0; c < kChannels; ++c) {
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = rawValue(i, c);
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
    std::vector<std::string> paths;
    // The first file is written whatever count is, so a count of 0 still returns one path.
    paths.push_back((dir / fileName(0)).string());
    if (!w.write(paths.back())) std::abort();
    for (int k = 1; k < count; ++k) {
        paths.push_back((dir / fileName(k)).string());
        std::filesystem::copy_file(paths.front(), paths.back(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return paths;
}

std::vector<ShownWindow> shownWindows(const OutingRecord& outing, std::int16_t lapsDisplayed,
                                      std::int16_t lap, int channels) {
    std::vector<ShownWindow> shown;
    for (int c = 0; c < channels; ++c) {
        const ChannelRecord& rec = outing.Channels[static_cast<std::size_t>(c)];
        auto w = LapSampleWindow(outing, lapsDisplayed, lap, rec.SampleRate);
        if (!w) std::abort();
        const auto s0 =
            static_cast<std::uint64_t>(std::floor(w->Start * static_cast<double>(rec.SampleRate)));
        // SampleBlockPosition counts from 1, hence the - 1, and each sample takes two bytes: a
        // window starting at 90 s and 1,000 samples a second begins 180,000 bytes into the block.
        // One sample beyond Count is included.
        shown.push_back({static_cast<std::uint64_t>(rec.SampleBlockPosition - 1) + 2 * s0,
                         static_cast<std::size_t>(w->Count) + 1, rec.CoefficientB, rec.CoefficientC});
    }
    return shown;
}

double shownMegabytes(const std::vector<ShownWindow>& windows) {
    double bytes = 0;
    // Counts decoded floats, four bytes a sample, which is twice what is read from the file.
    for (const auto& w : windows) bytes += static_cast<double>(w.count) * sizeof(float);
    return bytes / 1e6;
}

ReadDecodeFloor::ReadDecodeFloor(std::vector<std::string> paths,
                                 std::vector<std::vector<ShownWindow>> windows)
    : m_paths(std::move(paths)), m_windows(std::move(windows)) {
    // m_files follows the order of m_paths, and run uses one index for both and for m_windows, so
    // windows needs an entry for each path.
    for (const std::string& path : m_paths) {
        auto file = platform::openForReading(path);
        if (!file) std::abort();
        m_files.push_back(std::move(*file));
    }
}

void ReadDecodeFloor::run() {
    for (std::size_t k = 0; k < m_paths.size(); ++k) {
        for (const ShownWindow& w : m_windows[k]) {
            // Resizing keeps the capacity, so once the largest window has been read, later runs
            // allocate nothing here.
            m_bytes.resize(w.count * 2);
            m_values.resize(w.count);
            (void)platform::readFileInto(m_files[k], m_paths[k], w.offset, m_bytes);
            plainDecode(m_bytes.data(), w.b, w.c, m_values);
            // Nothing else reads the decoded values, so this keeps the compiler from dropping the
            // work being timed.
            benchmark::DoNotOptimize(m_values.data());
        }
    }
}

double ReadDecodeFloor::shownMegabytes() const {
    double megabytes = 0;
    // The bench:: prefix is needed because the member function hides the free one of the same
    // name.
    for (const auto& windows : m_windows) megabytes += bench::shownMegabytes(windows);
    return megabytes;
}

}  // namespace analysis::core::bench
