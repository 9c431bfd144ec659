// Seeds of the data file target: outings written by the test-data writers (logged channels of
// every sample size, a Distance and a System Speed channel, beacons, outing constants, a
// converted file, a wrapped one, an older layout, one cut to half its size) and the headers
// that once took the core's memory: a logged time at its maximum or negative, and far past the
// samples held.
#include <limits>

#include "platform/core/cp1252.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/testdata/logger_data_writer.h"

namespace fuzzing {
namespace {

std::vector<int> ramp(int n, int step = 1) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i * step;
    return v;
}

// Two seconds of a Distance and a System Speed channel at 100 a second, beacons at 0.5 s and 1.2 s.
testdata::LoggerDataWriter laps() {
    testdata::LoggerDataWriter w;
    w.channel(3, 3, 2, testdata::samplesI16(ramp(200, 5)))
        .channel(4, 3, 2, testdata::samplesI16(ramp(200)))
        .tagId(3, "Distance")
        .tagId(4, "System Speed")
        .loggedTime(2000)
        .beacons({500, 1200});
    return w;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    using testdata::LoggerDataWriter;
    const auto add = [&](const char* name, const LoggerDataWriter& w) { corpus.add(name, w.bytes()); };
    add("laps.dat", laps());
    add("sample-sizes.dat", LoggerDataWriter()
                                .channel(300, 2, 1, testdata::samplesU8(ramp(100)))
                                .channel(301, 3, 2, testdata::samplesI16(ramp(50)))
                                .channel(20, 3, 4, testdata::samplesI32({1, 2, 3, 4, 5}))
                                .channel(200, 3, 4, testdata::samplesF32({1.5f, 2.5f}))
                                .channel(302, 3, 8, testdata::samplesF64({3.25}))
                                .loggedTime(500));
    add("constants.dat", laps().constants({{"Mass", 600.0f}, {"Wheel", 1.9f}}));
    add("converted.cnv",
        LoggerDataWriter().converted().channel(5, 3, 4, testdata::samplesF32({1.0f, 2.0f})).loggedTime(20));
    add("wrapped.dat", laps().edit([](shared::CarConfig& c) {
        c.WrapCount = 1;
        c.WrapTime = 1500;
    }));
    add("older-version.dat",
        laps().edit([](shared::CarConfig& c) { platform::storeText(c.FileVersion, "5.2.3"); }));
    add("no-channels.dat", LoggerDataWriter().loggedTime(1000));
    add("logged-time-maximum.dat", laps().loggedTime(std::numeric_limits<std::int32_t>::max()));
    add("logged-time-negative.dat", laps().loggedTime(std::numeric_limits<std::int32_t>::min()));
    add("logged-time-past-samples.dat", laps().loggedTime(100000000));
    add("beacons-past-the-end.dat", laps().beacons({2000000000, -5, 300}));
    auto headerOnly = laps().bytes();
    headerOnly.resize(16384);
    corpus.add("header-only.dat", headerOnly);
    // Cut to half its size: the first channel's block whole, the second's cut.
    auto half = laps().constants({{"Mass", 600.0f}}).bytes();
    half.resize(half.size() / 2 + 8192);
    corpus.add("cut-to-half.dat", half);
}

}  // namespace fuzzing
