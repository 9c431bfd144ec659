// Where the dash instruments put a value: pointer angles on the virtual dash's gauges, the
// section a value falls in, scale ticks, LED bar segments, odometer and seven-segment figures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/gauge_geometry.h"

namespace shared {
namespace {

// NaN compares false with everything, so range checks alone can let it through; the tests below
// feed it in on purpose.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The virtual dash's scales: an arc of 270 degrees from 225 (lower left) clockwise to -45.
const GaugeScale kSpeed{0, 250};
// Engine speed is in thousands: 12,500 rpm is position 12.5.
const GaugeScale kEngine{0, 15};
const GaugeScale kFuel{0, 5};
// Symmetric about zero, so that no acceleration falls at the middle of the arc, 90 degrees.
const GaugeScale kLateral{-5, 5};

// The angle is 225 less 270 times the share of the range covered. For 3,000 rpm that is 3/15 =
// 0.2, so 225 - 54 = 171; for half a litre it is 0.1, so 225 - 27 = 198.
TEST(GaugeAngle, ThePointerSweepsTheArcClockwiseAndStopsAtItsEnds) {
    struct Case {
        const char* name;
        GaugeScale scale;
        double position;
        double degrees;
    } cases[] = {
        {"speed at rest, lower left", kSpeed, 0, 225},
        {"half the speed range, straight up", kSpeed, 125, 90},
        {"full speed, lower right", kSpeed, 250, -45},
        {"12,500 rpm shown as 12.5, at 3 o'clock", kEngine, 12.5, 0},
        {"3,000 rpm", kEngine, 3, 171},
        {"no lateral acceleration, straight up", kLateral, 0, 90},
        {"-5 g, lower left", kLateral, -5, 225},
        {"below the range, held at the start", kSpeed, -20, 225},
        {"past the range, held at the end", kEngine, 18.2, -45},
        {"half a litre of fuel", kFuel, 0.5, 198},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto angle = gaugeAngle(c.scale, c.position);
        // Ends the test when there is no angle, since reading an empty optional below would be
        // undefined.
        ASSERT_TRUE(angle.has_value());
        EXPECT_NEAR(*angle, c.degrees, 1e-9);
    }
}

TEST(GaugeAngle, ARangeOfNoWidthPointsAtTheStartAndNoNumberHasNoAngle) {
    // No division by the range's width: the pointer rests at the start of the arc.
    EXPECT_EQ(gaugeAngle(GaugeScale{3, 3}, 7), 225.0);
    // Infinity is refused like NaN, not held at the end of the arc as a finite value past the
    // range is.
    EXPECT_EQ(gaugeAngle(kSpeed, kNaN), std::nullopt);
    EXPECT_EQ(gaugeAngle(kSpeed, std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(GaugeSections, AValueFallsInTheBandThatEndsAtOrAboveIt) {
    // The engine-speed gauge: white to 12, then to 13.5, then to 15.
    const std::vector<GaugeSection> engine{{12, 0xFFFFFF}, {13.5, 0x00FFFF}, {15, 0x0000FF}};
    // The lateral gauge: red to -4, white to 4, and a last band that ends where the white does.
    const std::vector<GaugeSection> lateral{{-4, 0x0000FF}, {4, 0xFFFFFF}, {4, 0}};
    struct Case {
        // Scale and sections are held by reference, so the vectors above must outlive the table.
        const GaugeScale& scale;
        const std::vector<GaugeSection>& sections;
        double value;
        std::optional<std::size_t> section;
    } cases[] = {
        {kEngine, engine, 12.5, 1},
        {kEngine, engine, 0, 0},
        {kEngine, engine, 12, 0},
        {kEngine, engine, 14, 2},
        {kEngine, engine, 15.5, std::nullopt},
        {kEngine, engine, -1, std::nullopt},
        {kLateral, lateral, -4.5, 0},
        {kLateral, lateral, 4, 1},
        {kLateral, lateral, 4.5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(gaugeSectionAt(c.scale, c.sections, c.value), c.section);
    }
}

// Both ends count as ticks, so 11 ticks make 10 steps: 15/10 = 1.5, and tick 9 stands at 13.5. Six
// ticks over -5 to 5 step by 2.
TEST(GaugeTicks, MajorTicksSpanTheRangeEvenlyWithShortLabels) {
    const auto engine = gaugeMajorTicks(kEngine, 11);
    ASSERT_EQ(engine.size(), 11u);
    EXPECT_EQ(engine.front(), 0);
    EXPECT_EQ(engine.back(), 15);
    EXPECT_EQ(gaugeTickText(engine[9]), "13.5");
    const auto lateral = gaugeMajorTicks(kLateral, 6);
    const std::vector<std::string> texts{"-5", "-3", "-1", "1", "3", "5"};
    for (std::size_t i = 0; i < lateral.size(); ++i) EXPECT_EQ(gaugeTickText(lateral[i]), texts[i]);
    // Eleven ticks over -5..5 put one exactly on zero, not a rounding error away from it.
    EXPECT_EQ(gaugeTickText(gaugeMajorTicks(kLateral, 11)[5]), "0");
    // A range of no width gives a single tick, whatever the count asked for.
    EXPECT_EQ(gaugeMajorTicks(GaugeScale{2, 2}, 11), std::vector<double>{2});
}

// The share is rounded down, so a segment lights only once fully reached: 9.9 of 100 over ten
// segments is 0.99 and lights none, 55 lights five. Values outside the range light none or all; an
// empty range and NaN light none.
TEST(LedBar, SegmentsLightToTheShareOfTheRangeReached) {
    struct Case {
        double minimum, maximum, value;
        int segments, lit;
    } cases[] = {
        {0, 100, 0, 10, 0},    {0, 100, 9.9, 10, 0},  {0, 100, 10, 10, 1}, {0, 100, 55, 10, 5},
        {0, 100, 100, 10, 10}, {0, 100, 250, 10, 10}, {0, 100, -5, 10, 0}, {-1, 1, 0, 8, 4},
        {5, 5, 5, 10, 0},      {0, 100, kNaN, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ledBarLitSegments(c.minimum, c.maximum, c.value, c.segments), c.lit);
    }
}

// The higher figures drop off, so 12345.6 on four digits shows 2345, and shorter numbers are
// filled with zeros. Tenths are cut, not rounded: 0.05 shows 0. Negative values and NaN show as
// zero.
TEST(Odometer, ShowsWholeFiguresAndTenthsTurningOverPastItsWidth) {
    struct Case {
        double value;
        int digits;
        const char* whole;
        char tenths;
    } cases[] = {
        {9999, 4, "9999", '0'}, {12.34, 4, "0012", '3'}, {12345.6, 4, "2345", '6'},
        {0.05, 4, "0000", '0'}, {-3, 4, "0000", '0'},    {kNaN, 3, "000", '0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const OdometerFigures f = odometerFigures(c.value, c.digits);
        EXPECT_EQ(f.Whole, c.whole);
        EXPECT_EQ(f.Tenths, c.tenths);
    }
}

// Writes cells as plain text. A point shares the cell of its figure, so the text can be longer
// than the row of cells; the test below therefore checks the cell count separately.
std::string shown(const std::vector<SevenSegmentCell>& cells) {
    std::string s;
    for (const auto& c : cells) {
        s += c.Figure;
        if (c.Point) s += '.';
    }
    return s;
}

// Whether a number fits is judged after rounding: 99.99 with one decimal becomes 100.0, which
// needs four cells and fills three with dashes. A value that rounds to zero loses its minus, as
// -0.0001 does.
TEST(SevenSegment, NumbersAreRightAlignedWithThePointOnTheFigureBeforeIt) {
    struct Case {
        double value;
        int digits, precision;
        const char* cells;
    } cases[] = {
        {12.5, 5, 1, "  12.5"}, {-3.25, 5, 2, " -3.25"}, {7, 1, 0, "7"},           {123456, 5, 0, "-----"},
        {99.99, 3, 1, "---"},   {kNaN, 2, 0, "--"},      {-0.0001, 4, 2, " 0.00"}, {0, 8, 0, "       0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto cells = sevenSegmentCells(c.value, c.digits, c.precision);
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(c.digits));
        EXPECT_EQ(shown(cells), c.cells);
    }
    // Text too long for the cells keeps its right end.
    EXPECT_EQ(shown(sevenSegmentCells(std::string("GEAR-N"), 3)), "R-N");
}

// The lowest bit is segment a and bit 6 is g, so '8' lights all seven. A character without a
// figure stays dark, like a blank.
TEST(SevenSegment, FiguresLightTheirOwnSegments) {
    EXPECT_EQ(sevenSegmentBits('8'), 0x7F);
    EXPECT_EQ(sevenSegmentBits('1'), 0x06);  // b and c
    EXPECT_EQ(sevenSegmentBits('-'), 0x40);  // g alone
    EXPECT_EQ(sevenSegmentBits(' '), 0);
    EXPECT_EQ(sevenSegmentBits('?'), 0);
}

}  // namespace
}  // namespace shared
