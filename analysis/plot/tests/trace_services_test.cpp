// Trace colours, tiles, value texts and channel lookup.
#include <gtest/gtest.h>

#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/value_text.h"
#include "plot_fixture.h"

namespace analysis::plot {
namespace {

using test::PlotFixture;

// Pins the colour precedence and the fallback to 0. LapColourIndex is unsigned, so 65535 is the
// bit pattern of -1 and leaves the choice to the channel. 65534 is not treated that way and gives
// 0, like an index beyond the palette.
TEST(TraceColours, LapColourWinsOverTheChannelsOwnAndBadIndicesGiveBlack) {
    PlotFixture f;
    auto& o = f.outing(0, {0, 1000, 2000}, 3);
    o.Laps[1].LapColourIndex = 7;
    o.Laps[0].Channels[2].ColourIndex = 20;
    const struct {
        std::int16_t lap, channel;
        std::uint16_t lapColour;
        shared::ColorValue expected;
    } cases[] = {
        {1, 0, 7, 0x107},     {1, 2, 7, 0x107},  // the lap's colour for all its channels
        {0, 1, 65535, 0x101},                    // each channel in its own colour
        {0, 2, 65535, 0},                        // colour index 20 is no palette colour
        {1, 1, 65534, 0},                        // a lap colour of -2
        {5, 0, 65535, 0},                        // no such lap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lap " << c.lap << " channel " << c.channel);
        // Only laps 0 and 1 are written. The row for lap 5 must reach GetTraceColor with its bad
        // index, not write past the laps first.
        if (c.lap < 2) o.Laps[static_cast<std::size_t>(c.lap)].LapColourIndex = c.lapColour;
        EXPECT_EQ(GetTraceColor(f.context, 0, c.lap, c.channel), c.expected);
    }
    // An outing index that names nothing also ends in 0, not in a failure.
    EXPECT_EQ(GetTraceColor(f.context, 16, 0, 0), 0);
    // The step wraps only after 19, the last palette index. A negative index is just raised by
    // one, so -5 becomes -4 and is not pulled into the palette.
    const std::pair<std::int16_t, std::int16_t> next[] = {{0, 1}, {18, 19}, {19, 0}, {-5, -4}};
    for (const auto& [from, to] : next) EXPECT_EQ(NextPaletteIndex(from), to) << from;
}

TEST(Tiles, TileOffsetsOfTheAutomaticAndTheChannelsOwnTiles) {
    PlotFixture f;
    auto& o = f.outing(0, {0, 1000}, 3);
    // Each channel gets a tile of its own, numbered from the top: tile 0 must come out highest.
    for (int t = 0; t < 3; ++t)
        o.Laps[0].Channels[static_cast<std::size_t>(t)].TileNumber = static_cast<std::int16_t>(t);
    // A tile count alone does not tile the folder. The next expectation stays 0 until StackedBands
    // is set.
    f.globals.TileCount = 3;
    EXPECT_EQ(GetTileOffset(f.context, 0, 0, 1, 6000), 0) << "untiled";
    f.folder().StackedBands = core::kTrue;
    // Two of the three tiles lie below tile 0, so its offset is 2 * 6000 / 3 = 4000. The last tile
    // rests on the plot bottom.
    EXPECT_EQ(GetTileOffset(f.context, 0, 0, 0, 6000), 4000);
    EXPECT_EQ(GetTileOffset(f.context, 0, 0, 1, 6000), 2000);
    EXPECT_EQ(GetTileOffset(f.context, 0, 0, 2, 6000), 0);
    f.globals.TileCount = 0;
    EXPECT_EQ(GetTileOffset(f.context, 0, 0, 0, 6000), std::nullopt) << "no tiles counted: no offset";
    // From here the channel's own percentages place the tile. TileCount is still 0, which shows
    // that this mode does not need it: 25 % of 6000 is 1500.
    f.options.AutoTileMode = core::kFalse;
    o.Channels[0].TileBottomPercent = 25;
    EXPECT_EQ(GetTileOffset(f.context, 0, 0, 0, 6000), 1500);
    o.Channels[0].TileBottomPercent = 5;
    EXPECT_EQ(GetTileOffset(f.context, 0, 0, 0, 4010), 200) << "200.5 rounds to even";
}

TEST(Tiles, ValuesMapOntoTheChannelsScaleAndTile) {
    PlotFixture f;
    auto& o = f.outing(0, {0, 1000}, 2);
    o.Channels[0].TimeScaleMinimum = 0;
    o.Channels[0].TimeScaleMaximum = 100;
    o.Channels[1].TimeScaleMinimum = 5;
    o.Channels[1].TimeScaleMaximum = 5;
    // A picture 5050 high has a plot of 5050 - 650 - 400 = 4000 twips with its bottom at 4400, so
    // the scale 0 to 100 gives 40 twips a unit. 150 lands at 4400 - 6000 = -1600: values off the
    // scale are not clamped here.
    const std::pair<float, std::int32_t> untiled[] = {{0, 4400}, {100, 400}, {50, 2400}, {150, -1600}};
    for (const auto& [value, y] : untiled) EXPECT_EQ(GetTimeGraphY(f.context, 5050, 0, value), y) << value;
    EXPECT_EQ(GetTimeGraphY(f.context, 5050, 1, 123), 4400)
        << "an empty scale puts every value on the bottom";
    EXPECT_EQ(GetTimeGraphY(f.context, 5050, 9, 1), 0) << "no such channel";

    f.folder().StackedBands = core::kTrue;
    // Two tiles halve the factor to 20 twips a unit, and tile 0 starts 2000 above the bottom. The
    // scale therefore runs from 2400 up to 400.
    f.globals.TileCount = 2;
    o.Laps[0].Channels[0].TileNumber = 0;
    EXPECT_EQ(GetTimeGraphY(f.context, 5050, 0, 0), 2400);
    EXPECT_EQ(GetTimeGraphY(f.context, 5050, 0, 100), 400);
    f.globals.TileCount = 0;
    EXPECT_EQ(GetTimeGraphY(f.context, 5050, 0, 100), 0) << "no tiles counted ends quietly";
}

TEST(ValueTexts, ChannelDecimalsAndLapTimesOrSpeeds) {
    PlotFixture f;
    auto& o = f.outing(0, {0, 1000}, 1);
    // A value that is not negative gets a blank where the minus sign would stand. Decimals of 7
    // and -1 both fall back to four places. The float nearest 1.0005 lies slightly below it, yet
    // 1.001 is expected, so the rounding must act as if the value were exactly 1.0005 and go up.
    const struct {
        std::int16_t decimals;
        float value;
        const char* text;
    } cases[] = {
        {2, 3.14159f, " 3.14"}, {2, -3.14159f, "-3.14"}, {0, 0, " 0"},
        {7, 2.5f, " 2.5000"},   {-1, 2.5f, " 2.5000"},   {3, 1.0005f, " 1.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        o.Channels[0].Decimals = c.decimals;
        // Both decimal settings get the same number, so one expected text serves both formatters.
        o.Channels[0].FftDecimals = c.decimals;
        EXPECT_EQ(FormatChannelValue(f.context, 0, 0, c.value), c.text);
        EXPECT_EQ(FormatFftValue(f.context, 0, 0, c.value), c.text);
    }
    EXPECT_EQ(FormatChannelValue(f.context, 0, 1, 1), " - ");
    EXPECT_EQ(FormatChannelValue(f.context, 3, 0, 1), " - ") << "an empty slot";

    // A length of 4.5 covered in 100000 ms is 4.5 * 3600 / 100 = 162.0 an hour. A time of 0 has no
    // speed and gives an empty text. Without a length, or with the flag off, the lap time is shown
    // instead.
    EXPECT_EQ(FormatLapTimeOrSpeed({4.5f, true}, 100000), "162.0");
    EXPECT_EQ(FormatLapTimeOrSpeed({4.5f, true}, 0), "");
    EXPECT_EQ(FormatLapTimeOrSpeed({0, true}, 83456), "1:23.456");
    EXPECT_EQ(FormatLapTimeOrSpeed({4.5f, false}, 60000), "1:00.000");
}

TEST(ChannelLookup, NamesCompareWithoutCaseAndTrailingBlanksOnSixteenCharacters) {
    PlotFixture f;
    auto& o = f.outing(0, {0, 1000}, 5);
    // Channels 1 and 3 share a name, so the lookups below also fix that the lowest index wins.
    platform::storeText(o.Channels[1].ShortName, "RPM");
    platform::storeText(o.Channels[2].ShortName, "Oil Temperature1");
    platform::storeText(o.Channels[3].ShortName, "RPM");
    platform::storeText(o.Channels[4].ShortName, "");
    // The literal is split after the escape because the d that follows is a hex digit and would be
    // read as part of it.
    platform::storeText(o.Channels[0].ShortName,
                        "\xC3\x96ldruck S\xC3\xBC"
                        "d vorn");  // Öldruck Süd vorn
    // Trailing blanks are ignored but a leading one counts, so " RPM" finds nothing. An empty name
    // is a legal search and finds the channel whose name is empty. Text after the sixteenth
    // character plays no part.
    const std::pair<const char*, std::int16_t> cases[] = {
        {"rpm", 1},
        {"RPM ", 1},
        {"Rpm", 1},
        {" RPM", -1},
        {"Oil Temperature1 and more", 2},
        {"", 4},
        {"Speed", -1},
        {"\xC3\xB6ldruck s\xC3\xBC"
         "d vorn",
         0},  // öldruck süd vorn: the 1252 capitals
        {"\xC3\x96LDRUCK S\xC3\x9C"
         "D VORNE links",
         0},  // sixteen characters, not sixteen UTF-8 bytes
    };
    for (const auto& [name, index] : cases) EXPECT_EQ(FindChannel(f.session, 0, 0, name), index) << name;
    EXPECT_EQ(FindChannel(f.session, 0, 7, "RPM"), -1) << "a slot without channels";
}

TEST(ChannelLookup, FastestShownChannelOfALap) {
    PlotFixture f;
    auto& o = f.outing(0, {0, 1000}, 8, 0.001f);
    // All flags are cleared first, so that the second search sees just the channels switched on
    // below.
    for (auto& lc : o.Laps[0].Channels) lc.Shown = core::kFalse;
    EXPECT_EQ(FindFastestChannel(o, 0), 0) << "none shown";
    // Channels 5 and 7 tie at 1.0 and the lower index must win. The order of this list is not the
    // channel order, so the result cannot depend on which was shown last.
    const std::pair<int, float> shown[] = {{2, 0.1f}, {5, 1.0f}, {7, 1.0f}, {1, 0.0005f}};
    for (const auto& [c, rate] : shown) {
        o.Laps[0].Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
        o.Channels[static_cast<std::size_t>(c)].SampleRate = rate;
    }
    o.Channels[6].SampleRate = 5.0f;  // faster, but not shown
    EXPECT_EQ(FindFastestChannel(o, 0), 5);
}

}  // namespace
}  // namespace analysis::plot
