// The reference lap file: 64 points spread over the lap's distance samples, read back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/exports/reference_lap_export.h"
#include "export_fixture.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/raw_write.h"

namespace analysis::exports {
namespace {

class ReferenceLapTest : public test::DataExportTest {
protected:
    // Channel 2 (0.2 samples a ms) is the distance channel; in lap 1 its sample j reads
    // 10 j + 5 and the lap's beacon lies at distance 3, so point k prints 10 k + 2.
    void SetUp() override {
        DataExportTest::SetUp();
        target = path("LAP.RFL");
        outing().setSpecialChannel(core::ChannelType::Distance, 2);
        std::vector<float> distance(300);
        for (std::size_t j = 0; j < distance.size(); ++j) distance[j] = 10.0f * static_cast<float>(j) + 5.0f;
        lapChannel(1, 2).Samples = core::SampleArray(distance);
        lapChannel(1, 2).SamplesValid = core::kTrue;
        outing().Laps[1].BeaconDistance = 3.0f;
    }
    std::string line(std::int64_t k) {
        return platform::Format(static_cast<std::int32_t>(10 * k + 2), "0.0") + ", " +
               platform::Format(static_cast<float>(static_cast<double>(k) / 200.0), "0.00");
    }
};

// From 96 samples on the points lie one step apart, the step being the lap's n samples over
// 64 rounded to the nearest whole number, halves to even. A shorter lap, whose step would
// cover only part of it (or be 0), has point i at sample i x n / 64 rounded down.
TEST_F(ReferenceLapTest, PointsSpanAShortLapAndLieOneRoundedStepApartOnLongerOnes) {
    ASSERT_EQ(outing().Laps[1].BeaconTime, 1000);
    struct Case {
        std::int32_t lapMs;  // n = lapMs x 0.2 - 1 samples
        std::int64_t n;
        std::int64_t step;  // 0: spread over the lap
    };
    for (const Case c : {Case{1000, 199, 3}, Case{485, 96, 2}, Case{805, 160, 2}, Case{480, 95, 0},
                         Case{320, 63, 0}, Case{165, 32, 0}, Case{15, 2, 0}}) {
        SCOPED_TRACE(c.n);
        outing().Laps[2].BeaconTime = 1000 + c.lapMs;
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>(5000, 'x')));
        ASSERT_TRUE(ExportReferenceLap(folder(), 0, target));
        const auto lines = test::readLines(target);
        ASSERT_EQ(lines.size(), 65u);
        EXPECT_EQ(lines[0], "[Export Reference Lap]");
        for (std::int64_t i = 0; i < 64; ++i)
            ASSERT_EQ(lines[static_cast<std::size_t>(1 + i)], line(c.step > 0 ? i * c.step : i * c.n / 64))
                << i;
    }
    EXPECT_EQ(line(195), "1952.0, 0.98");
}

// A lap from 60,000 to 150,000 ms of a distance channel at 100 samples a second has
// n = 8,999 samples and a step of 141: the last point is sample 8,883, 88.83 s into the lap.
// A lap of n = 33,313 steps by 521, so its last point, sample 32,823, lies past what a
// 16-bit position holds and is written all the same.
TEST_F(ReferenceLapTest, PointsOfLongLapsFollowTheStep) {
    outing().Channels[2].SampleRate = 0.1f;
    outing().Laps[1].BeaconTime = 60000;
    outing().Laps[1].BeaconDistance = 0.0f;
    std::vector<float> distance(40000);
    for (std::size_t j = 0; j < distance.size(); ++j) distance[j] = static_cast<float>(j);
    lapChannel(1, 2).Samples = core::SampleArray(distance);
    const struct {
        std::int32_t endMs;
        const char* second;
        const char* last;
    } cases[] = {
        {150000, "141.0, 1.41", "8883.0, 88.83"},
        {393140, "521.0, 5.21", "32823.0, 328.23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endMs);
        outing().Laps[2].BeaconTime = c.endMs;
        ASSERT_TRUE(ExportReferenceLap(folder(), 0, target));
        const auto lines = test::readLines(target);
        ASSERT_EQ(lines.size(), 65u);
        EXPECT_EQ(lines[1], "0.0, 0.00");
        EXPECT_EQ(lines[2], c.second);
        EXPECT_EQ(lines[64], c.last);
    }
}

// A distance is the single-precision difference rounded to a whole number, halves to even:
// 10 k + 5 less 0.49999997 is 10 k + 4.5 in single precision, which rounds to 10 k + 4 (in
// double precision it would lie above the half and round to 10 k + 5).
TEST_F(ReferenceLapTest, DistancesAreSinglePrecisionDifferencesRoundedToEven) {
    outing().Laps[1].BeaconDistance = 0.49999997f;
    ASSERT_TRUE(ExportReferenceLap(folder(), 0, target));
    const auto lines = test::readLines(target);
    ASSERT_EQ(lines.size(), 65u);
    for (std::int64_t i = 0; i < 64; ++i) {
        const std::int64_t k = i * 3;  // 199 samples over 64 is 3.1
        ASSERT_EQ(lines[static_cast<std::size_t>(1 + i)],
                  platform::Format(static_cast<std::int32_t>(10 * k + 4), "0.0") + ", " +
                      platform::Format(static_cast<float>(static_cast<double>(k) / 200.0), "0.00"))
            << i;
    }
}

TEST_F(ReferenceLapTest, NoFileWithoutDistanceChannelLapAfterOrSamples) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"no distance channel", [&] { outing().setSpecialChannel(core::ChannelType::Distance, -1); }},
        {"last lap record", [&] { outing().CurrentLap = outing().LapCount; }},
        {"samples run short", [&] { outing().Laps[2].BeaconTime = 1000 + 2000; }},
        {"no outing", [&] { outing().Loaded = core::kFalse; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.change();
        EXPECT_FALSE(ExportReferenceLap(folder(), 0, target));
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

}  // namespace
}  // namespace analysis::exports
