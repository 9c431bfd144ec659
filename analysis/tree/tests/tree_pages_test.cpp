// The details grid, the property grid and the available-channel list under the tree.

#include <gtest/gtest.h>

#include "analysis/tree/tree_pages.h"
#include "shared/tests/padded_filter_cases.h"
#include "tree_fixture.h"

namespace analysis::tree::test {
namespace {

using TreePages = TreeFixture;

// Gives the fields values whose formatted text differs from the raw number, then checks the rows
// by position.
TEST_F(TreePages, TheDetailsGridDescribesTheCurrentOutingLapAndChannel) {
    core::OutingRecord& o = makeOuting(0, {"RPM", "Speed"}, 12);
    o.MemorySizeCode = 8;
    o.FirmwareWord = 12;
    o.ChecksumWord = 0x0A3F;
    o.LoggerSerial = 4321;
    o.Channels[1].SampleRate = 0.1f;
    o.Channels[1].FilterType = 9;
    o.Laps[2].LapColourIndex = 4;
    show(0, 2, {1});
    // The grid takes the lap from the outing and the channel from the folder, so both have to be
    // set.
    o.CurrentLap = 2;
    folder().CurrentChannel = 1;
    lc(0, 2, 1).ColourIndex = 6;
    const DetailsPage page = UpdateDetails(tree, palette);
    EXPECT_EQ(page.Rows[0].Label, " +   Outing");
    EXPECT_TRUE(page.Rows[22].Heading);
    // Only lap 2 has colour 4, so the laps share no single colour and the outing shows none.
    EXPECT_EQ(page.Rows[3].Value, "      None");
    EXPECT_TRUE(page.Boxes[0].None);
    // Twelve laps counted from 1 end at 1 + 12 - 1 = 12.
    EXPECT_EQ(page.Rows[8].Value, "1-12");
    EXPECT_EQ(page.Rows[13].Value, "3");
    EXPECT_EQ(page.Rows[14].Value, "1:00.000");
    EXPECT_EQ(page.Rows[15].Value, "      " + shared::GetColorName(palette[4]));
    // The box follows the colour set for this channel on the current lap, 6, and not the channel's
    // own colour, 1.
    EXPECT_EQ(page.Boxes[2].Colour, palette[6]);
    // Filter type 9 has no name, which leaves the cell empty.
    EXPECT_EQ(page.Rows[20].Value, "");
    EXPECT_EQ(page.Rows[21].Value, "100 Hz");
    EXPECT_EQ(page.Rows[23].Value, "4321");
    // Size code 8 gives 8 * 512 / 1024 = 4.0.
    EXPECT_EQ(page.Rows[24].Value, "4.0 MB");
    EXPECT_EQ(page.Rows[27].Value, "12.0");
    EXPECT_EQ(page.Rows[28].Value, "0A3FH");

    // Once the laps agree on one colour, the outing takes it.
    for (auto& lap : o.Laps) lap.LapColourIndex = 2;
    EXPECT_EQ(UpdateDetails(tree, palette).Boxes[0].Colour, palette[2]);
    EXPECT_EQ(detailsSectionRows(22), (std::vector<int>{23, 24, 25, 26, 27, 28}));
    // Row 7 is an ordinary row, not a heading, so it has no section.
    EXPECT_TRUE(detailsSectionRows(7).empty());

    session.CurrentOuting = 5;  // an empty slot: captions stay, values are empty
    const DetailsPage empty = UpdateDetails(tree, palette);
    EXPECT_EQ(empty.Rows[28].Label, "Checksum");
    EXPECT_EQ(empty.Rows[28].Value, "");
}

TEST_F(TreePages, ThePropertyGridShowsTheCurrentChannelsSettings) {
    struct Case {
        std::int16_t condition;
        const char* minMax;
        const char* type;
    };
    // 258 is 256 + 2 and reads as a minimum. 768 has both the 256 and 512 bits, and 256 wins. 16
    // has neither, so there is no minimum or maximum.
    const Case cases[] = {
        {258, "Min", "Less Than"}, {512, "Max", ""}, {768, "Min", ""}, {16, "None", "True"}};
    core::OutingRecord& o = makeOuting(0, {"Oil Pressure"});
    o.Channels[0].AutoScale = 1;
    o.Channels[0].FilterWindow = 4;
    o.Channels[0].EventFlag = core::kTrue;
    session.Descriptors.GroupNames[0] = "Engine";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        o.Channels[0].EventCondition = c.condition;
        const PropertiesPage page = UpdateProperties(tree, palette);
        EXPECT_EQ(page.Rows[18].Value, c.minMax);
        EXPECT_EQ(page.Rows[19].Value, c.type);
    }
    const PropertiesPage page = UpdateProperties(tree, palette);
    EXPECT_EQ(page.Rows[1].Value, "Oil Pressure");
    EXPECT_EQ(page.Rows[2].Value, "Oil Pressure");
    EXPECT_EQ(page.Rows[5].Value, "Engine");
    EXPECT_EQ(page.Rows[8].Value, "False");  // 1 is not all bits set
    EXPECT_EQ(page.Rows[16].Value, "True");
    EXPECT_EQ(page.Rows[26].Value, "");
    EXPECT_EQ(page.Rows[32].Label, " +   System");
    // This row holds a fixed text and does not depend on the channel.
    EXPECT_EQ(page.Rows[33].Value, "True");
}

// The ids spread the channels over groups 0, 4, 1 and 7, while channel 2 is left out because it is
// shown on the current lap.
TEST_F(TreePages, TheAvailableChannelsAreTheUnshownOnesByGroupAndFilter) {
    core::OutingRecord& o = makeOuting(0, {"rpm", "Engine RPM", "RPM Limit", "Gear", "Math"});
    o.Channels[1].ChannelId = 230;
    o.Channels[3].ChannelId = 64;
    o.Channels[4].ChannelId = 1027;
    show(0, 0, {2});
    AvailableChannels all = DisplayChannels(tree, "");
    EXPECT_EQ(all.RootText, "Available Channels");
    // ASSERT ends the test here if the group is empty, before its first entry is read.
    ASSERT_EQ(all.Groups[0].size(), 1u);
    EXPECT_EQ(all.Groups[0][0].Tag, "000");
    EXPECT_EQ(all.Groups[4][0].Text, "Engine RPM");
    EXPECT_EQ(all.Groups[1][0].Index, 3);
    EXPECT_EQ(all.Groups[7][0].Index, 4);
    const AvailableChannels rpm = DisplayChannels(tree, "RPM");
    EXPECT_EQ(rpm.RootText, "Filtered Channels");
    // The lower-case "rpm" passes the filter "RPM", so the comparison ignores case.
    EXPECT_EQ(rpm.Groups[0].size(), 1u);  // "RPM Limit" is shown, "Engine RPM" does not begin so
    EXPECT_TRUE(rpm.Groups[4].empty());
    // 63 is the last id of the first group; 64, used above for "Gear", already falls in the next.
    EXPECT_EQ(availableGroupOf(63), 0);
    EXPECT_EQ(availableGroupOf(352), 7);

    // The argument is the channel's index, not its id, which is 64 here.
    tree.ShowAvailableChannel(3);
    EXPECT_EQ(shownChannels(0, 0), (std::vector<int>{2, 3}));
    EXPECT_EQ(folder().CurrentChannel, 3);
}

// Each case rebuilds slot 0 with one channel that is not shown, so whether group 0 is empty
// depends on the filter alone.
TEST_F(TreePages, TheAvailableChannelFilterComparesTheBlankPaddedName) {
    shared::test::expectPaddedFilter([this](const std::string& name, const std::string& filter) {
        makeOuting(0, {name});
        const AvailableChannels list = DisplayChannels(tree, filter);
        return !list.Groups[0].empty();
    });
}

}  // namespace
}  // namespace analysis::tree::test
