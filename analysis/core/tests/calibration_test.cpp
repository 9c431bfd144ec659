/*
 * Checks ApplyCalibration, which turns raw samples into engineering values, for each family of
 * channel ids: analog, system, ECU, tell-tale and distance. Each test builds a small outing with
 * outingWith, sets the calibration fields it needs and compares the converted samples with values
 * worked out by hand. The edges covered are values beyond the float range, signed zeros, point
 * indices out of range and too few samples.
 */
#include "analysis/core/calibration.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace analysis::core {
namespace {

// One outing with a single logged channel of the given id and one lap.
OutingRecord outingWith(std::int16_t id) {
    OutingRecord o;
    // A negative index means that no channel plays that special role; FuelUsed is assigned later
    // by the one test that needs it.
    o.SpecialChannels.fill(-1);
    o.LoggedChannelCount = 1;
    o.Channels.resize(2);
    o.Channels[0].ChannelId = id;
    o.Laps.resize(2);
    return o;
}

void setPoints(ChannelRecord& c, std::int16_t method) {
    c.CalibrationMethod = method;
    // This is the highest index in use, not a count: three points are set. The two segments have
    // different slopes, 0.05 and 0.1, so using the wrong one changes the result.
    c.LastPointIndex = 2;
    c.RawPoints[0] = 0;
    c.RawPoints[1] = 1000;
    c.RawPoints[2] = 2000;
    c.EngineeringPoints[0] = 0.0f;
    c.EngineeringPoints[1] = 50.0f;
    c.EngineeringPoints[2] = 150.0f;
    c.ZeroOffset = 1.5f;
}

std::vector<float> convert(const OutingRecord& o, std::vector<double> raw) {
    auto r = ApplyCalibration(o, 0, 0, raw);
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? *r : std::vector<float>{};
}

TEST(AnalogCalibration, InterpolationAndTableWithHold) {
    // Method 0 interpolates and holds the end values outside the points: 1500 lies halfway between
    // 50 and 150, so 100 + 1.5 = 101.5. Method 4 takes the value of the last point strictly below
    // the raw value, so 1000 still gives 0 + 1.5 while 1001 gives 50 + 1.5.
    struct Case {
        std::int16_t method;
        double raw;
        float expected;
    } cases[] = {
        {0, 500, 26.5f}, {0, 1500, 101.5f}, {0, -10, 1.5f},   {0, 2500, 151.5f}, {0, 1000, 51.5f},
        {4, 500, 1.5f},  {4, 1000, 1.5f},   {4, 1001, 51.5f}, {4, 2000, 51.5f},  {4, 2001, 151.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " raw " << c.raw);
        auto o = outingWith(7);
        setPoints(o.Channels[0], c.method);
        EXPECT_FLOAT_EQ(convert(o, {c.raw})[0], c.expected);
    }
}

TEST(AnalogCalibration, SinglePointHoldsItsValue) {
    auto o = outingWith(7);
    setPoints(o.Channels[0], 4);
    // Only the first point remains in use, so any raw value gives its 0 plus the zero offset of
    // 1.5.
    o.Channels[0].LastPointIndex = 0;
    for (float v : convert(o, {-5, 0, 99999})) EXPECT_FLOAT_EQ(v, 1.5f);
}

TEST(AnalogCalibration, LinearMethodsAndMethodsWithoutConversion) {
    auto o = outingWith(3);
    auto& c = o.Channels[0];
    c.CoefficientA = 0.5f;
    c.CoefficientB = 2.0f;
    c.CoefficientC = -1.0f;
    c.ZeroOffset = 0.25f;
    c.CalibrationMethod = 1;
    // Methods 1 and 8 compute x B + C plus the zero offset: 10 x 2 - 1 + 0.25 = 19.25 and -3 x 2 -
    // 1 + 0.25 = -6.75.
    const auto linear = convert(o, {10, -3});
    EXPECT_EQ(linear, (std::vector<float>{19.25f, -6.75f}));
    c.CalibrationMethod = 8;
    EXPECT_EQ(convert(o, {10, -3}), linear);
    // Method 2 adds a square term: 0.5 x 100 + 2 x 10 - 1 + 0.25 = 69.25.
    c.CalibrationMethod = 2;
    EXPECT_EQ(convert(o, {10}), (std::vector<float>{69.25f}));
    // These methods yield plain zeros; not even the zero offset of 0.25 is added.
    for (std::int16_t method : {3, 5, 6, 7, 11}) {
        SCOPED_TRACE(method);
        c.CalibrationMethod = method;
        EXPECT_EQ(convert(o, {10, 20}), (std::vector<float>{0.0f, 0.0f}));
    }
}

TEST(AnalogCalibration, OverflowZeroesOnlyThatSampleAndStillAddsTheOffset) {
    auto o = outingWith(3);
    auto& c = o.Channels[0];
    c.CalibrationMethod = 2;
    // For a raw value of 10 the square term is 3e38 x 100 = 3e40, beyond the float range. That
    // sample becomes 0 and then receives the offset like its neighbours.
    c.CoefficientA = 3.0e38f;
    c.ZeroOffset = 2.0f;
    const auto out = convert(o, {0, 10, 0});
    EXPECT_EQ(out, (std::vector<float>{2.0f, 2.0f, 2.0f}));
}

// The linear conversions over long runs of samples, one sum at or beyond the edge of the float
// range among ordinary ones, at the start, the middle or the end of a run: only that sample
// becomes 0 (plus the zero offset), every other keeps float(x b + c) + offset, and the signs of
// zeros are kept.
TEST(AnalogCalibration, LinearRangeEdgesAmongLongRuns) {
    const double fltMax = FLT_MAX;
    // A range test made after the cast to float would let this value through, so it shows that the
    // comparison is made in double.
    const double justAbove = std::nextafter(fltMax, INFINITY);  // rounds to FLT_MAX as a float
    struct Case {
        const char* what;
        double raw;
    } cases[] = {
        {"exactly FLT_MAX", fltMax},
        {"just above FLT_MAX", justAbove},
        {"just below -FLT_MAX", -justAbove},
        {"far beyond", 1e300},
        {"infinite", INFINITY},
        {"not a number", NAN},
        {"negative zero", -0.0},
        {"tiny negative", -1e-300},
    };
    struct Calibration {
        std::int16_t id;
        std::int16_t method;
        // The offset of -0.0 matters: adding it leaves a negative zero negative, while adding +0.0
        // would make it positive. Channel 130 is converted without a zero offset, which the
        // expected value also expresses as -0.0.
        float zeroOffset;
    } calibrations[] = {{3, 1, 0.25f}, {3, 8, 0.0f}, {3, 1, -0.0f}, {130, 0, 0.0f}};
    for (const auto& cal : calibrations) {
        auto o = outingWith(cal.id);
        auto& c = o.Channels[0];
        c.CalibrationMethod = cal.method;
        c.CoefficientB = 1.0f;
        c.CoefficientC = 0.0f;
        c.ZeroOffset = cal.zeroOffset;
        // Scale and offset of an ECU channel: x b + c with no zero offset.
        const float offset = cal.id == 130 ? -0.0f : cal.zeroOffset;
        for (const auto& k : cases) {
            // The first, a middle and the last sample of the run, so that a conversion working in
            // blocks is tested at both ends as well as inside.
            for (std::size_t at : {std::size_t{0}, std::size_t{1500}, std::size_t{4095}}) {
                SCOPED_TRACE(testing::Message() << k.what << " at " << at << ", id " << cal.id << ", method "
                                                << cal.method << ", offset " << cal.zeroOffset);
                std::vector<double> raw(4096);
                // An ordinary ramp from -700 to 1347.5 in steps of one half, which floats hold
                // exactly; it passes through 0 at index 1400.
                for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<double>(i) * 0.5 - 700.0;
                raw[at] = k.raw;
                const auto out = convert(o, raw);
                ASSERT_EQ(out.size(), raw.size());
                for (std::size_t i = 0; i < raw.size(); ++i) {
                    const double v = raw[i] * 1.0 + 0.0;
                    // NaN fails the comparison and so is expected as 0, like the values out of
                    // range. The tiny negative value becomes -0.0 in the cast, and its sign then
                    // depends on the offset.
                    const float expected = (std::fabs(v) <= fltMax ? static_cast<float>(v) : 0.0f) + offset;
                    // Compares bit patterns because == treats 0.0 and -0.0 as equal.
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]), std::bit_cast<std::uint32_t>(expected))
                        << "sample " << i << ": " << out[i] << " for " << expected;
                }
            }
        }
    }
}

TEST(AnalogCalibration, PointIndexAbove12FailsTheConversion) {
    auto o = outingWith(3);
    setPoints(o.Channels[0], 0);
    // One past the highest index accepted, 12; the conversion has to report an error instead of
    // returning values.
    o.Channels[0].LastPointIndex = 13;
    EXPECT_FALSE(ApplyCalibration(o, 0, 0, std::vector<double>{1.0}).ok());
}

TEST(SystemCalibration, DivisionsByChannelId) {
    struct Case {
        std::int16_t id;
        std::int16_t digitalType;
        std::int16_t oldVersion;
        float expected;
    } cases[] = {
        {64, 8, kFalse, 12.3f},  {64, 8, kTrue, 123.0f},   {64, 2, kFalse, 12.3f},   {64, 4, kFalse, 123.0f},
        {83, 8, kTrue, 12.3f},   {84, 2, kFalse, 12.3f},   {73, 0, kFalse, 12.3f},   {73, 0, kTrue, 123.0f},
        {80, 0, kFalse, 1.23f},  {100, 0, kFalse, 1.23f},  {82, 0, kFalse, 12.3f},   {90, 0, kFalse, 12.3f},
        {71, 0, kFalse, 123.0f}, {200, 0, kFalse, 123.0f}, {300, 0, kFalse, 123.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        auto o = outingWith(c.id);
        o.OldVersion = c.oldVersion;
        // Every digital channel gets the same type, so the case does not depend on which of them
        // the id refers to.
        for (auto& d : o.DigitalChannels) d.DigitalType = c.digitalType;
        EXPECT_FLOAT_EQ(convert(o, {123})[0], c.expected);
    }
}

TEST(SystemCalibration, RawValuesBeyondTheFloatRangeBecomeZero) {
    // 8-byte samples: 1e300 fits no float, even divided by 10 or 100; 5e39 / 10 = 5e38 does
    // not fit either. The samples beside them convert as usual.
    struct Case {
        std::int16_t id;
        double raw;
        float neighbour;
    } cases[] = {
        {300, 1.0e300, 123.0f},
        {80, 1.0e300, 1.23f},
        {82, 5.0e39, 12.3f},
        {300, -1.0e300, 123.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " raw " << c.raw);
        // The value out of range stands between two ordinary ones, which shows that its zero does
        // not spread either way.
        const auto out = convert(outingWith(c.id), {123, c.raw, 123});
        ASSERT_EQ(out.size(), 3u);
        EXPECT_FLOAT_EQ(out[0], c.neighbour);
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_FLOAT_EQ(out[2], c.neighbour);
    }
}

TEST(SystemCalibration, DivisionIsRoundedOnceFromDoublePrecision) {
    auto o = outingWith(80);
    // Exact equality is intended: EXPECT_FLOAT_EQ would accept a result a few float steps away,
    // such as one from multiplying by a rounded 0.01.
    EXPECT_EQ(convert(o, {7})[0], static_cast<float>(7.0 / 100.0));
}

TEST(EcuCalibration, FuelUsedChannelReadsAnUnsignedWord) {
    auto o = outingWith(130);
    o.Channels[0].CoefficientB = 0.5f;
    o.Channels[0].CoefficientC = 10.0f;
    // While the channel has no special role, -1 stays signed: -1 x 0.5 + 10 = 9.5. As the FuelUsed
    // channel the same 16 bits are read as 65535, giving 32777.5.
    EXPECT_FLOAT_EQ(convert(o, {-1})[0], 9.5f);
    o.setSpecialChannel(ChannelType::FuelUsed, 0);
    EXPECT_FLOAT_EQ(convert(o, {-1})[0], 65535 * 0.5f + 10.0f);
}

TEST(TellTaleCalibration, ConvertedAsTheWatchedChannel) {
    auto o = outingWith(112);
    // The watched channel's id selects the conversion: 250 / 100 = 2.5. With analog id 5, the
    // points stored in the tell-tale's own channel record are used instead.
    o.TellTales[0].ChannelId = 80;  // watches system channel 80
    EXPECT_FLOAT_EQ(convert(o, {250})[0], 2.5f);
    o.TellTales[0].ChannelId = 5;  // watches analog channel 5, whose points were copied
    setPoints(o.Channels[0], 0);
    EXPECT_FLOAT_EQ(convert(o, {500})[0], 26.5f);
}

TEST(DistanceCalibration, CorrectedFromTheWindowStart) {
    auto o = outingWith(70);
    o.Channels[0].SampleRate = 0.5f;
    // The beacon falls between two samples, 1235 x 0.5 = 617.5, and its fraction sets the share of
    // the first step that is added to every result.
    o.Laps[0].BeaconTime = 1235;  // 617.5 samples: fraction 0.5
    o.Laps[0].DistanceCorrection = 2.0f;
    // x0 = 100, x1 = 110: g = 10 x 0.5 = 5; result = 100 + (x - 100) x 2 + 5.
    EXPECT_EQ(convert(o, {100, 110, 130}), (std::vector<float>{105.0f, 125.0f, 165.0f}));
    // With one sample there is no first step x1 - x0 to take a share of, so the conversion fails.
    EXPECT_FALSE(ApplyCalibration(o, 0, 0, std::vector<double>{100}).ok());
}

}  // namespace
}  // namespace analysis::core
