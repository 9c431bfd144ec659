// Subset data files: the channels chosen, the header, the blocks, and the outing data core
// opening the subset and serving the same samples for the kept channels.

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/core/channel_data.h"
#include "analysis/dialogs/subset_file.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/car_image_file.h"
#include "tools/testdata/car_file_writer.h"

namespace analysis::dialogs {
namespace {

namespace fs = std::filesystem;

// Exports chosen channels of a written recording to a second file and checks that file's header,
// size and samples, or that a refused export changed nothing. SetUp writes the source into data,
// opens it as folder 0 and sets up the channel groups; exports go to drive, so a listing of that
// folder shows just what they left. chooseSubsetChannels turns groups into channel positions, and
// CreateSubset copies those channels' blocks behind an adapted header. The wrapped cases change
// the source header on disk and the open outing together, since the export draws on both.
class SubsetTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        fs::create_directories(dir.path() / "data");
        fs::create_directories(dir.path() / "drive");
        testdata::LoggerDataWriter w;
        // Channels 0, 1 and 3 hold 300 samples of two bytes, 600 bytes each, and channel 2 holds
        // 150. Later tests count on these sizes.
        std::vector<int> a(300), b(300), c(150);
        for (int i = 0; i < 300; ++i) {
            a[static_cast<std::size_t>(i)] = 100 + i;
            b[static_cast<std::size_t>(i)] = 1000 - 2 * i;
        }
        for (int i = 0; i < 150; ++i) c[static_cast<std::size_t>(i)] = i * 3;
        w.channel(3, 3, 2, testdata::samplesI16(a))
            .channel(4, 3, 2, testdata::samplesI16(b))
            .channel(130, 2, 2, testdata::samplesI16(c))
            .channel(5, 3, 2, testdata::samplesI16(b))
            .tagId(3, "Oil Temp")
            .tagId(4, "Water Temp")
            .tagId(5, "Oil Pressure")
            .loggedTime(3000)
            .beacons({1000, 2000})
            .edit([](shared::CarConfig& h) {
                // Values other than zero make it visible whether an export cleared the logbook or
                // kept it.
                h.EngineLogbookTotals[0] = 1234;
                h.EngineLogbookCounters[2][1] = 99;
            });
        source = (dir.path() / "data" / "RUN.DAT").string();
        ASSERT_TRUE(w.write(source).ok());
        ASSERT_TRUE(openInto(0, 0, source));
        // Channel 2 has no tag of its own in the file, so it is named here to match the entry in
        // the first group.
        platform::storeText(outing().Channels[2].ShortName, "ECU Boost");
        groups.Groups = {
            {"Engine              ", {"Oil Temp        ", "Oil Pressure    ", "ECU Boost       "}},
            {"Cooling             ", {"Oil Pressure    ", "Water temp      "}}};
    }
    std::string target() const { return (dir.path() / "drive" / "RUN.DAT").string(); }
    // The order of a directory listing is not defined; the tests compare an empty list or a single
    // name, so it does not matter.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path() / "drive"))
            names.push_back(e.path().filename().string());
        return names;
    }
    std::string source;
    mainwindow::ChannelGroupTable groups;
};

TEST_F(SubsetTest, TheSelectedGroupsChooseTheirChannelsOnceByExactName) {
    // Oil Pressure is in both groups but is chosen once. The result follows the outing's order,
    // not the group's: 0, 2, 3, although the group names channel 3 before channel 2. With the flag
    // off, channel 2 drops out.
    EXPECT_EQ(chooseSubsetChannels(outing(), groups, {0, 1}, true), (std::vector<std::int16_t>{0, 2, 3}));
    EXPECT_EQ(chooseSubsetChannels(outing(), groups, {0, 1}, false), (std::vector<std::int16_t>{0, 3}));
    // "Water temp" in small letters does not choose "Water Temp".
    EXPECT_EQ(chooseSubsetChannels(outing(), groups, {1}, true), (std::vector<std::int16_t>{3}));
    EXPECT_TRUE(chooseSubsetChannels(outing(), groups, {}, true).empty());
}

TEST_F(SubsetTest, TheOutingDataCoreServesTheSameSamplesFromTheSubset) {
    const auto channels = chooseSubsetChannels(outing(), groups, {0}, true);
    ASSERT_TRUE(CreateSubset(outing(), channels, false, (dir.path() / "drive").string()));
    EXPECT_EQ(leftovers(), std::vector<std::string>{"RUN.DAT"});
    ASSERT_TRUE(openInto(1, 0, target()));
    core::OutingRecord& subset = outing(1, 0);
    ASSERT_EQ(subset.LoggedChannelCount, 3);
    ASSERT_EQ(subset.Laps.size(), outing().Laps.size());
    // The channel at position k of the list becomes channel k of the subset, so source channels 0,
    // 2 and 3 are compared with 0, 1 and 2.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const auto from = channels[k];
        const auto to = static_cast<std::int16_t>(k);
        SCOPED_TRACE(platform::fetchText(outing().Channels[static_cast<std::size_t>(from)].ChannelName));
        EXPECT_EQ(subset.Channels[static_cast<std::size_t>(to)].ChannelId,
                  outing().Channels[static_cast<std::size_t>(from)].ChannelId);
        // Stops before the last entry of Laps, which is not compared.
        for (std::int16_t lap = 0; lap + 1 < static_cast<std::int16_t>(subset.Laps.size()); ++lap) {
            // Loads the samples into the lap's channel entry, so both calls must come before the
            // entries are read below.
            core::GetChannelData(host.m_session.Folders[0], 0, lap, from);
            core::GetChannelData(host.m_session.Folders[1], 0, lap, to);
            const auto& a =
                outing().Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(from)];
            const auto& b = subset.Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(to)];
            // Without this check two entries that failed to load could pass as equal because both
            // are empty.
            ASSERT_TRUE(a.SamplesValid && b.SamplesValid);
            ASSERT_EQ(a.Samples.size(), b.Samples.size());
            for (std::size_t i = 0; i < a.Samples.size(); ++i)
                ASSERT_EQ(a.Samples[i], b.Samples[i]) << lap << "/" << i;
        }
    }
}

TEST_F(SubsetTest, TheHeaderKeepsTheSourceButTheTableAndTheLogbook) {
    const auto src = shared::readCarImage(source);
    ASSERT_TRUE(CreateSubset(outing(), {3}, false, (dir.path() / "drive").string()));
    auto sub = shared::readCarImage(target());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->LoggingTableCount, 1);
    // The entry is taken over whole, with the memory position it had in the source, although its
    // block now follows the header directly.
    EXPECT_EQ(sub->LoggingTable[0], src->LoggingTable[3]);
    EXPECT_EQ(sub->LoggingTable[1], src->LoggingTable[1]);  // entries behind the count stay
    EXPECT_EQ(sub->EngineLogbookTotals[0], 0);
    EXPECT_EQ(sub->EngineLogbookCounters[2][1], 0);
    EXPECT_EQ(sub->LoggedTime, src->LoggedTime);
    EXPECT_EQ(sub->BeaconTimes, src->BeaconTimes);
    const auto bytes = platform::readFile(target());
    // The header takes 16384 bytes and the one block 300 samples of two bytes.
    EXPECT_EQ(bytes->size(), 16384u + 600u);

    // The third argument keeps the logbook. This export replaces the subset made above under the
    // same name.
    ASSERT_TRUE(CreateSubset(outing(), {3}, true, (dir.path() / "drive").string()));
    sub = shared::readCarImage(target());
    EXPECT_EQ(sub->EngineLogbookTotals[0], 1234);
    EXPECT_EQ(sub->EngineLogbookCounters[2][1], 99);
}

TEST_F(SubsetTest, NoChannelOrAnEmptyBlockStillGivesAFileTheCoreOpens) {
    ASSERT_TRUE(CreateSubset(outing(), {}, false, (dir.path() / "drive").string()));
    EXPECT_EQ(platform::readFile(target())->size(), 16384u);
    EXPECT_EQ(shared::readCarImage(target())->LoggingTableCount, 0);
    // A channel with an empty block adds no samples but keeps its table entry, so the count is
    // still 2.
    outing().Channels[1].SampleBlockLength = 0;
    EXPECT_TRUE(CreateSubset(outing(), {0, 1}, false, (dir.path() / "drive").string()));
    EXPECT_EQ(shared::readCarImage(target())->LoggingTableCount, 2);
}

TEST_F(SubsetTest, TheOutingsOwnFileIsNeverTheDestination) {
    const auto before = platform::readFile(source);
    // The subset takes the source's file name, so exporting into the source's folder would write
    // over the recording being read.
    const auto st = CreateSubset(outing(), {0}, false, (dir.path() / "data").string());
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), kSubsetOverSourceText);
    EXPECT_EQ(*platform::readFile(source), *before);
    // The same file under another name of its folder is refused as well.
    fs::create_directory_symlink(dir.path() / "data", dir.path() / "alias");
    EXPECT_FALSE(CreateSubset(outing(), {0}, false, (dir.path() / "alias").string()));
    EXPECT_EQ(*platform::readFile(source), *before);
}

TEST_F(SubsetTest, AFailedExportLeavesNoFileBehind) {
    const auto st = CreateSubset(outing(), {0}, false, (dir.path() / "no-such-drive").string());
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), kDriveNotReadyText);
    // A source that ends inside a chosen block.
    ASSERT_TRUE(fs::exists(source));
    // Leaves 700 bytes behind the header, while channels 0 and 3 need 600 each. The export must
    // notice this while copying or before, and leave neither a partial subset nor a temporary
    // file.
    fs::resize_file(source, 16384 + 700);
    EXPECT_FALSE(CreateSubset(outing(), {0, 3}, false, (dir.path() / "drive").string()));
    EXPECT_TRUE(leftovers().empty());
    // An older subset of that name stays as it was.
    ASSERT_TRUE(platform::writeFileAtomically(target(), std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(CreateSubset(outing(), {3}, false, (dir.path() / "drive").string()));
    EXPECT_EQ(*platform::readFile(target()), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{"RUN.DAT"});
}

TEST_F(SubsetTest, AWrappedRecordingIsUnwrapped) {
    auto h = shared::readCarImage(source);
    ASSERT_TRUE(h);
    // The wrap is set in the open outing as well as in the header, which is written back to disk
    // below.
    outing().WrapFlag = 2;
    h->WrapCount = 2;
    h->WrapTime = 5001;
    h->LoggedTime = 3000;
    h->BeaconCount = 2;
    h->BeaconTimes[0] = 1000;
    h->BeaconTimes[1] = 2000;
    ASSERT_TRUE(testdata::writeCarImage(source, *h));
    ASSERT_TRUE(CreateSubset(outing(), {0, 3}, false, (dir.path() / "drive").string()));
    const auto sub = shared::readCarImage(target());
    EXPECT_EQ(sub->WrapCount, 0);
    // The later part of the recording is kept: 3000 ms were logged and 2500 remain, so the beacons
    // move forward by the 500 that fall away.
    EXPECT_EQ(sub->LoggedTime, 2500);  // 5001 / 2 = 2500.5, halves to even
    EXPECT_EQ(sub->BeaconTimes[0], 1000 - 500);
    EXPECT_EQ(sub->BeaconTimes[1], 2000 - 500);
    // In a wrapped recording a block ends where the next entry of the source table starts. The
    // neighbour is the source's, not the subset's: entry 1 comes from source channel 3 and ends at
    // source entry 4, just behind the four logged channels.
    EXPECT_EQ(sub->LoggingTable[0].EndOffset, h->LoggingTable[1].StartOffset);
    EXPECT_EQ(sub->LoggingTable[0].EndPage, h->LoggingTable[1].StartPage);
    EXPECT_EQ(sub->LoggingTable[1].EndOffset, h->LoggingTable[4].StartOffset);
}

TEST_F(SubsetTest, TheLastEntryOfAFullWrappedTableEndsAtTheEndOfMemory) {
    auto h = shared::readCarImage(source);
    outing().WrapFlag = 1;
    h->WrapCount = 1;
    h->WrapTime = 3000;
    h->MemorySizeCode = 8;  // 4 MiB
    h->LoggingTableCount = 128;
    // Gives the last entry a usable block by repeating the first one.
    h->LoggingTable[127] = h->LoggingTable[0];
    ASSERT_TRUE(testdata::writeCarImage(source, *h));
    // The outing as it would have been opened from such a file.
    outing().FileMark = core::MarkOf(*h, outing().FileMark.HeldLength);
    outing().Channels.resize(129);
    outing().LoggedChannelCount = 128;
    outing().Channels[127] = outing().Channels[0];
    ASSERT_TRUE(CreateSubset(outing(), {127}, false, (dir.path() / "drive").string()));
    const auto sub = shared::readCarImage(target());
    // Entry 127 of 128 has no neighbour to end at, so its end is the size of the memory, 8 units,
    // encoded as an offset and a page.
    const auto end = shared::encodeMemoryPosition(8u * shared::kMemoryUnit, shared::memoryPageSize(*sub));
    EXPECT_EQ(sub->LoggingTable[0].EndOffset, end.Offset);
    EXPECT_EQ(sub->LoggingTable[0].EndPage, end.Page);
}

}  // namespace
}  // namespace analysis::dialogs
