// The lap window path (a positioned read of the samples a window covers, converted in chunks)
// against the channel's whole block decoded and calibrated at once, the window cut from it and
// filtered: the values must be the same bits, for every encoding and calibration, with and
// without filters, for windows that start and end on either side of the chunk edges and run
// past the samples the block holds.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "analysis/core/calibration.h"
#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/filters.h"
#include "analysis/core/logger_data_file.h"
#include "analysis/core/outing_sample_store.h"
#include "outing_fixture.h"
#include "platform/core/file_util.h"

namespace analysis::core {
namespace {

using test::OutingFixture;
using testdata::LoggerDataWriter;

// The window as the whole-block path made it: every sample of the block the file holds
// decoded, the window's positions clamped to them, calibrated in one run, then filtered.
std::vector<float> wholeBlockWindow(const std::vector<std::uint8_t>& file, const OutingRecord& o,
                                    const FolderRecord& folder, std::int16_t lap, std::int16_t channel) {
    const ChannelRecord& rec = o.Channels[static_cast<std::size_t>(channel)];
    const bool converted = o.LoggerSerial == kConvertedSerial;
    const SampleEncoding enc = EncodingOf(rec.BytesPerSample, rec.ChannelId, converted);
    const std::int64_t held = HeldBlockLength(rec.SampleBlockPosition, rec.SampleBlockLength, file.size());
    const auto count = static_cast<std::size_t>(held) / EncodingSize(enc);
    std::vector<double> all(count);
    DecodeSamples(enc, std::span(file).subspan(static_cast<std::size_t>(rec.SampleBlockPosition - 1)), all);
    auto window = LapSampleWindow(o, folder.LapsDisplayed, lap, rec.SampleRate);
    EXPECT_TRUE(window.ok());
    const auto s0 =
        static_cast<std::int64_t>(std::floor(window->Start * static_cast<double>(rec.SampleRate)));
    std::vector<double> raw(static_cast<std::size_t>(window->Count) + 1);
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const std::int64_t i = std::clamp<std::int64_t>(s0 + static_cast<std::int64_t>(k), 0,
                                                        static_cast<std::int64_t>(count) - 1);
        raw[k] = all[static_cast<std::size_t>(i)];
    }
    std::vector<float> values(raw.size());
    if (converted) {
        for (std::size_t k = 0; k < raw.size(); ++k) values[k] = static_cast<float>(raw[k]);
    } else {
        auto plan = PlanCalibration(o, lap, channel);
        EXPECT_TRUE(plan.ok());
        EXPECT_TRUE(CalibrateInto(*plan, raw, values).ok());
    }
    if (!SelectsFilter(rec.FilterType)) return values;
    auto filtered = ApplyChannelFilter(FilterSettings::of(rec), values);
    EXPECT_TRUE(filtered.ok());
    return *filtered;
}

std::vector<std::uint32_t> bitsOf(std::span<const float> values) {
    std::vector<std::uint32_t> bits(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) bits[i] = std::bit_cast<std::uint32_t>(values[i]);
    return bits;
}

// A wave with steps, so every calibration interval and the float range edges are met.
std::vector<int> wave(int n, int amplitude, int shift) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] =
            static_cast<int>(std::lround(amplitude * std::sin(i / 37.0 + shift))) + (i % 97 == 0 ? 3 : 0);
    return v;
}

struct FilterCase {
    const char* name;
    std::int16_t type;
    std::int16_t smoothPoints;
    std::int16_t kernelLength;
};

class SampleWindowTest : public OutingFixture {};

TEST_F(SampleWindowTest, LapWindowsAreTheWholeBlockPathBitForBit) {
    // 12 s at 1,000 samples a second (the 200-a-second distance and the short channel aside);
    // the beacons put windows on both sides of the 2,048-sample chunk edges.
    constexpr int kSamples = 12000;
    LoggerDataWriter w;
    w.channel(5, 0, 2, testdata::samplesI16(wave(kSamples, 2500, 0)))     // linear
        .channel(6, 0, 2, testdata::samplesI16(wave(kSamples, 3000, 1)))  // quadratic
        .channel(7, 0, 2, testdata::samplesI16(wave(kSamples, 2600, 2)))  // interpolation
        .channel(8, 0, 2, testdata::samplesI16(wave(kSamples, 2600, 3)))  // table with hold
        .channel(70, 2, 4, testdata::samplesI32([] {                      // lap-corrected distance
                     std::vector<std::int32_t> d(kSamples / 5);
                     for (std::size_t i = 0; i < d.size(); ++i)
                         d[i] = static_cast<std::int32_t>(i * 13 + i % 7);
                     return d;
                 }()))
        .channel(130, 0, 4, testdata::samplesF32([] {  // ECU float, scale and offset
                     std::vector<float> f(kSamples);
                     for (std::size_t i = 0; i < f.size(); ++i)
                         f[i] = static_cast<float>(std::cos(i / 11.0) * 1e3);
                     return f;
                 }()))
        .channel(82, 0, 2, testdata::samplesI16(wave(kSamples, 9000, 4)))  // divided by 10
        .channel(20, 0, 8, testdata::samplesF64([] {                       // 8-byte, linear
                     std::vector<double> f(kSamples);
                     for (std::size_t i = 0; i < f.size(); ++i)
                         f[i] = std::sin(i / 5.0) * 1e5 + 1e-7 * static_cast<double>(i);
                     return f;
                 }()))
        .channel(9, 0, 1, testdata::samplesU8(wave(kSamples, 120, 5)));  // cut short below
    w.loggedTime(kSamples).beacons({2047, 4096, 6145, 8191, 10240});
    w.edit([](shared::CarConfig& c) {
        auto& cal = c.AnalogCalibrations;
        cal[5].CalMethod = 1;
        cal[5].CoeffB = 0.01f;
        cal[5].CoeffC = -3.0f;
        cal[5].ZeroOffset = 0.25f;
        cal[6].CalMethod = 2;
        cal[6].CoeffA = 1e-6f;
        cal[6].CoeffB = 0.02f;
        cal[6].CoeffC = 1.0f;
        for (const int k : {7, 8}) {
            cal[static_cast<std::size_t>(k)].CalMethod = k == 7 ? 0 : 4;
            cal[static_cast<std::size_t>(k)].PointCount = 2;
            cal[static_cast<std::size_t>(k)].RawPoints = {-1000, 1000, 2000};
            cal[static_cast<std::size_t>(k)].EngPoints = {0.0f, 50.0f, 150.0f};
            cal[static_cast<std::size_t>(k)].ZeroOffset = 1.5f;
        }
        cal[9].CalMethod = 8;
        cal[9].CoeffB = 0.3f;
        cal[9].CoeffC = 7.0f;
        cal[20].CalMethod = 1;
        cal[20].CoeffB = 3.7f;
        cal[20].CoeffC = 0.1f;
        c.EcuCalibrations[2].Scale = 0.37f;
        c.EcuCalibrations[2].Offset = -12.5f;
    });
    // The file ends 3,000 samples into the last channel's block: its windows past 3 s repeat the
    // last sample held.
    ASSERT_TRUE(descriptors.write(path("CHANNEL.DSC")).ok());
    ASSERT_TRUE(w.write(path("RUN.DAT")).ok());
    std::filesystem::resize_file(path("RUN.DAT"), std::filesystem::file_size(path("RUN.DAT")) - 9000);
    ASSERT_TRUE(OpenOutingFile(*session, path("RUN.DAT"), services).Opened);
    for (std::size_t k = 0; k < outing().Laps.size(); ++k)
        outing().Laps[k].DistanceCorrection = 1.0f + 0.0131f * static_cast<float>(k);
    auto file = platform::readFile(path("RUN.DAT"));
    ASSERT_TRUE(file.ok());

    const FilterCase filters[] = {
        {"none", 0, 0, 0}, {"smooth", 1, 7, 0}, {"low-pass", 2, 0, 20}, {"band-pass", 4, 0, 10}};
    for (const auto& filter : filters) {
        for (std::int16_t c = 0; c < outing().LoggedChannelCount; ++c) {
            ChannelRecord& rec = outing().Channels[static_cast<std::size_t>(c)];
            rec.FilterType = filter.type;
            rec.SmoothPoints = filter.smoothPoints;
            rec.KernelLength = filter.kernelLength;
            rec.LowCutoff = 2000;
            rec.HighCutoff = 9000;
        }
        for (const std::int16_t shown : {std::int16_t{1}, std::int16_t{2}, kEntireOuting}) {
            folder().LapsDisplayed = shown;
            ClearAllChannelCaches(folder());
            for (std::int16_t lap = 0; lap < outing().LapCount; ++lap) {
                for (std::int16_t c = 0; c < outing().LoggedChannelCount; ++c) {
                    SCOPED_TRACE(testing::Message()
                                 << filter.name << ", laps shown " << shown << ", lap " << lap
                                 << ", channel id "
                                 << outing().Channels[static_cast<std::size_t>(c)].ChannelId);
                    GetChannelData(folder(), 0, lap, c);
                    const LapChannelRecord& got = lapChannel(lap, c);
                    ASSERT_EQ(got.SamplesValid, kTrue);
                    const auto expected = wholeBlockWindow(*file, outing(), folder(), lap, c);
                    ASSERT_EQ(bitsOf(got.Samples.view()), bitsOf(expected));
                }
            }
        }
    }
}

TEST_F(SampleWindowTest, ConvertedFileWindowsAreTheStoredFloatsBitForBit) {
    std::vector<float> f(9000);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = std::nextafter(static_cast<float>(i) * 0.1f, 1e9f);
    LoggerDataWriter w;
    w.converted().channel(5, 0, 4, testdata::samplesF32(f)).loggedTime(9000).beacons({2048, 4097});
    ASSERT_TRUE(open(w).Opened);
    auto file = platform::readFile(path("RUN.DAT"));
    ASSERT_TRUE(file.ok());
    for (const std::int16_t shown : {std::int16_t{1}, kEntireOuting}) {
        folder().LapsDisplayed = shown;
        ClearAllChannelCaches(folder());
        for (std::int16_t lap = 0; lap < outing().LapCount; ++lap) {
            SCOPED_TRACE(testing::Message() << "laps shown " << shown << ", lap " << lap);
            GetChannelData(folder(), 0, lap, 0);
            ASSERT_EQ(lapChannel(lap, 0).SamplesValid, kTrue);
            EXPECT_EQ(bitsOf(lapChannel(lap, 0).Samples.view()),
                      bitsOf(wholeBlockWindow(*file, outing(), folder(), lap, 0)));
        }
    }
}

}  // namespace
}  // namespace analysis::core
