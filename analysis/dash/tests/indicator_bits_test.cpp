// The bit indicator's rules: the lamps a window shows, the sample the cursor reads, the value as
// a whole number and the lamps it lights, and the reading of a folder's indicator channel.

#include "analysis/dash/indicator_bits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/plot/tests/plot_fixture.h"

namespace analysis::dash {
namespace {

using Bits = std::array<core::BitIndicatorEntry, core::kBitIndicatorEntries>;

Bits enabled(std::initializer_list<int> on) {
    Bits bits{};
    for (auto& b : bits) b.Active = core::kFalse;
    for (int b : on) bits[static_cast<std::size_t>(b)].Active = core::kTrue;
    return bits;
}

TEST(IndicatorLamps, BitZeroAlwaysThenEachEnabledBitInOrder) {
    EXPECT_EQ(indicatorLampBits(Bits{}),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(indicatorLampBits(enabled({})), std::vector<int>{0});
    EXPECT_EQ(indicatorLampBits(enabled({9, 2, 5})), (std::vector<int>{0, 2, 5, 9}));
    // Bit 0's own flag removes no lamp.
    EXPECT_EQ(indicatorLampBits(enabled({3})), (std::vector<int>{0, 3}));
}

std::vector<int> litBits(float sample) {
    std::vector<int> lit;
    const auto word = indicatorWord(sample);
    if (!word) return {-1};  // no change
    for (int b = 0; b < 16; ++b)
        if (indicatorBitOn(*word, b)) lit.push_back(b);
    return lit;
}

TEST(IndicatorValue, AValueRoundsHalfToEvenAndLightsItsSetBits) {
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    struct Case {
        float sample;
        std::vector<int> lit;
    } cases[] = {
        {5.0f, {0, 2}},
        {2.5f, {1}},                                                   // 2
        {3.5f, {2}},                                                   // 4
        {-2.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},  // -2: every bit but 0
        {-1.0f, all},
        {65535.0f, all},
        {65536.0f, {}},
        {2147483648.0f, {-1}},  // 2^31 does not fit: no lamp changes
        {-2147483648.0f, {}},   // -2^31 fits; its low 16 bits are clear
        {std::nanf(""), {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        EXPECT_EQ(litBits(c.sample), c.lit);
    }
}

TEST(IndicatorSample, TheCursorReadsTheSampleRoundedDownWithinTheLapsInnerSamples) {
    struct Case {
        float rate, cursor;
        std::size_t count;
        std::optional<std::int32_t> index;
    } cases[] = {
        {0.1f, 19.9f, 100, 1},            // 1.99
        {0.1f, 9.9f, 100, std::nullopt},  // 0: the lap's first sample is never shown
        {1.0f, 98.0f, 100, 98},
        {1.0f, 99.0f, 100, std::nullopt},  // the lap's last sample is never shown
        {1.0f, -5.0f, 100, std::nullopt},
        {1.0f, std::nanf(""), 100, std::nullopt},
        {1.0f, 3e38f, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        EXPECT_EQ(indicatorSampleIndex(c.rate, c.cursor, c.count), c.index);
    }
}

class ReadIndicatorTest : public ::testing::Test, protected plot::test::PlotFixture {
protected:
    void SetUp() override {
        core::OutingRecord& o = outing(1, {0, 1000, 2000}, 3, 0.1f);
        platform::storeText(o.Channels[2].ShortName, "Gear Flags");
        o.CurrentLap = 1;
        samples(1, 1, 2, {0, 1, 2, 3, 4, 5, 6, 7});
        session.CurrentOuting = 1;
        folder().Options.IndicatorChannel = "gear flags      ";
    }
};

TEST_F(ReadIndicatorTest, ReadsTheChannelInTheCurrentOutingsCurrentLapAtTheCursor) {
    folder().CursorTime = 50;  // sample 5
    const IndicatorReading reading = ReadIndicator(session);
    EXPECT_EQ(reading.Caption, "gear flags");
    EXPECT_EQ(reading.Word, 5);
}

TEST_F(ReadIndicatorTest, AMissingChannelOrACursorOutsideTheLapShowsOnlyTheName) {
    folder().CursorTime = 75;  // the last sample
    EXPECT_EQ(ReadIndicator(session).Word, std::nullopt);
    folder().CursorTime = 50;
    folder().Options.IndicatorChannel = "Oil Flags       ";
    const IndicatorReading missing = ReadIndicator(session);
    EXPECT_EQ(missing.Caption, "Oil Flags");
    EXPECT_EQ(missing.Word, std::nullopt);
    // An empty outing slot has no channel to read.
    session.CurrentOuting = 4;
    folder().Options.IndicatorChannel = "Gear Flags";
    EXPECT_EQ(ReadIndicator(session).Word, std::nullopt);
}

}  // namespace
}  // namespace analysis::dash
