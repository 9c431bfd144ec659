// The channel table's rows and the rename of an analog input in the data file header.

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "analysis/dialogs/channel_table_rows.h"
#include "analysis/dialogs/data_file_header.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/format_helpers.h"
#include "shared/tests/padded_filter_cases.h"

namespace analysis::dialogs {
namespace {

// Checks the rows of the channel table and the edit that gives an analog input another
// descriptor's definition. Row tests change channel records in the open outing and compare the
// cells, icons and channel numbers built from them. Edit tests go through EditTagId, which has to
// keep two places in step: the name in the data file's header and the channel record in the
// session. The fixture therefore keeps the file's path, so that its bytes can be compared before
// and after. No widget is built here, so no application object is started.
class ChannelTableTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(0, 0, path));
    }
    // Read from the session at the time of the call and returned as a copy, so a row is built with
    // the names the descriptors hold at that moment.
    std::array<std::string, 10> groups() const { return host.m_session.Descriptors.GroupNames; }
    std::string path;
};

TEST_F(ChannelTableTest, ARowShowsEveryColumnAndTechniciansSeeLengthAndType) {
    core::ChannelRecord& c = outing().Channels[0];
    c.GroupIndex = 2;
    c.ScaleMinimum = -5;
    c.ScaleMaximum = 150;
    c.FilterType = 2;
    c.AutoScale = core::kTrue;
    c.TileBottomPercent = 10;
    c.TileTopPercent = 90;
    c.ColourIndex = 1;
    // The last argument is the user's level: 0 gives the 13 common columns, and 2 adds the length
    // and the type at the end.
    auto row = channelTableRow(outing(), 0, groups(), host.m_palette, 0);
    ASSERT_TRUE(row);
    // The cells mix values set above with those from the descriptor and the data file: name and
    // unit come from the descriptor, and the last cell is tag id 3 padded to four digits.
    const std::vector<std::string> expected{"Oil Temp",
                                            "C",
                                            "Group 2",
                                            shared::FormatValue(-5.0f),
                                            shared::FormatValue(150.0f),
                                            "Low-pass",
                                            "2",
                                            "On",
                                            "--",
                                            shared::FormatValue(10.0f),
                                            shared::FormatValue(90.0f),
                                            shared::GetColorName(host.m_palette[1]),
                                            "0003"};
    EXPECT_EQ(row->Cells, expected);
    EXPECT_EQ(row->Icon, 4);
    EXPECT_EQ(channelTableColumns(1).size(), 13u);
    // Fatal on purpose: the next line indexes column 14, which exists only when there are 15.
    ASSERT_EQ(channelTableColumns(2).size(), 15u);
    EXPECT_STREQ(channelTableColumns(2)[14].Header, "Type");
    row = channelTableRow(outing(), 0, groups(), host.m_palette, 2);
    ASSERT_EQ(row->Cells.size(), 15u);
    // The data file logs this channel as 16-bit samples, hence a length of 2 bytes.
    EXPECT_EQ(row->Cells[13], "2");
    EXPECT_EQ(row->Cells[14], "Standard");
}

TEST_F(ChannelTableTest, TheListHoldsEveryChannelOrThoseOfTheFilterAndStopsAtABadRecord) {
    auto rows = channelTableRows(outing(), "", groups(), host.m_palette, 0);
    // Three analog channels from the data file and three calculated ones.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3].Icon, 8);  // the calculated channels
    // The filter is in capitals while the names are not. It keeps Oil Temp and Oil Pressure, and
    // the second row still carries 2, its index in the outing, rather than its place in the
    // filtered list.
    rows = channelTableRows(outing(), "OIL", groups(), host.m_palette, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Channel, 2);
    // A colour index of 25 makes record 1 unusable. The list ends there instead of skipping it, so
    // only channel 0 is left although the later records are unchanged.
    outing().Channels[1].ColourIndex = 25;
    EXPECT_EQ(channelTableRows(outing(), "", groups(), host.m_palette, 0).size(), 1u);
}

TEST_F(ChannelTableTest, TheFilterComparesTheBlankPaddedName) {
    shared::test::expectPaddedFilter([this](const std::string& name, const std::string& filter) {
        platform::storeText(outing().Channels[0].ChannelName, name);
        const auto rows = channelTableRows(outing(), filter, groups(), host.m_palette, 0);
        // The channel number is compared as well, because another channel passing the filter would
        // also leave the list non-empty.
        return !rows.empty() && rows[0].Channel == 0;
    });
}

TEST(ChannelTableIcons, EachIdClassHasItsIcon) {
    // Both edges of each range are covered. Icon 8 serves two separate ranges, 192-255 and
    // everything tested from 352 up, with 9 and 10 in between.
    const std::pair<std::int16_t, int> cases[] = {
        {0, 4},   {63, 4},  {64, 5},  {111, 5}, {112, 6},  {127, 6},  {128, 7}, {191, 7},
        {192, 8}, {255, 8}, {256, 9}, {287, 9}, {288, 10}, {351, 10}, {352, 8}, {1024, 8}};
    for (auto [id, icon] : cases) EXPECT_EQ(channelIconOf(id), icon) << id;
    // Both conditions are needed: a level of 2 and an analog id, of which 63 is the last.
    EXPECT_TRUE(tagIdEditable(2, 63));
    EXPECT_FALSE(tagIdEditable(2, 64));
    EXPECT_FALSE(tagIdEditable(1, 3));
}

TEST_F(ChannelTableTest, EditTagIdRenamesTheAnalogInputInTheFileAndTakesThatDefinition) {
    const auto before = platform::readFile(path);
    ASSERT_TRUE(before);
    // Water Temp (analog input 4) becomes Oil Pressure's definition.
    ASSERT_TRUE(EditTagId(host.m_session, 1, static_cast<std::int16_t>(kOilPressure)));
    const auto after = platform::readFile(path);
    ASSERT_TRUE(after);
    // The name is overwritten in place, so the file may not grow or shrink. Equal sizes also keep
    // the byte loop below within both buffers.
    ASSERT_EQ(after->size(), before->size());
    const std::string expected = "Oil Pressure    ";
    for (std::size_t i = 0; i < before->size(); ++i) {
        // Names lie in 16-byte slots from 0x1780, so input 4 owns bytes 0x17C0 to 0x17CF. Inside
        // them the new name must stand padded with blanks to 16 characters; outside them no byte
        // may differ.
        if (i >= 0x1780 + 16 * 4 && i < 0x1780 + 16 * 5) {
            EXPECT_EQ(static_cast<char>((*after)[i]), expected[i - (0x1780 + 16 * 4)]) << i;
        } else if ((*after)[i] != (*before)[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            // One stray byte is enough to fail; stopping here keeps a shifted file from reporting
            // thousands of them.
            break;
        }
    }
    EXPECT_EQ(platform::fetchText(outing().Channels[1].ChannelName), "Oil Pressure");
    // Unit and decimals prove that the whole definition was taken over, not just the name: Water
    // Temp had "C" and 1.
    EXPECT_EQ(platform::fetchText(outing().Channels[1].Units), "bar");
    EXPECT_EQ(outing().Channels[1].Decimals, 3);
}

TEST_F(ChannelTableTest, EditTagIdRefusesWhatItCannotDoAndChangesNothing) {
    const auto before = platform::readFile(path);
    // A copy, not a reference, so the final comparison is against the state before the refused
    // edits.
    const core::ChannelRecord channel = outing().Channels[1];
    EXPECT_FALSE(EditTagId(host.m_session, 3, 5));  // a calculated channel
    EXPECT_FALSE(EditTagId(host.m_session, 1, 5000));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    if (::access(path.c_str(), W_OK) != 0) {  // root may write anyway
        const auto st = EditTagId(host.m_session, 1, static_cast<std::int16_t>(kOilPressure));
        ASSERT_FALSE(st);
        EXPECT_EQ(st.message(), kEditIdsFailedText);
    }
    // Write access is given back before the file is removed, so the last refusal is due to the
    // missing file alone.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    std::filesystem::remove(path);
    EXPECT_FALSE(EditTagId(host.m_session, 1, static_cast<std::int16_t>(kOilPressure)));
    EXPECT_FALSE(std::filesystem::exists(path));  // a missing file is not made
    EXPECT_EQ(platform::fetchText(outing().Channels[1].ChannelName), "Water Temp");
    EXPECT_EQ(outing().Channels[1].DescriptorIndex, channel.DescriptorIndex);
    (void)before;
}

}  // namespace
}  // namespace analysis::dialogs
