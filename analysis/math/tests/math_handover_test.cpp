// What the main window does with the folder's outings after the math editor saved: every
// loaded outing of the current folder takes the new definitions as channel records, lap
// channel records and compiled math, and nothing else changes.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "analysis/core/channel_data.h"
#include "analysis/math/math_engine.h"
#include "platform/core/cp1252.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math {
namespace {

class MathHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        testdata::DescriptorSpec speed;
        speed.name = "Speed";
        descriptors.replace(300, speed);
        for (const auto& [name, colour] : {std::pair{"Fast", 7}, std::pair{"Slow", 9}}) {
            testdata::DescriptorSpec math;
            math.name = name;
            math.colourIndex = static_cast<std::int16_t>(colour);
            descriptors.descriptor(math);
        }
        ASSERT_TRUE(descriptors.write(dir.path() / "CHANNEL.DSC").ok());
        std::ofstream(dir.path() / "MATHCHL.DEF", std::ios::binary)
            << "[ZAQ Math Channels]\r\nFast[000] = Speed * 2\r\n";
        session.SetupDirectory = dir.str();
        EXPECT_TRUE(math.Load(session).empty());

        std::vector<int> raw(500);
        std::iota(raw.begin(), raw.end(), 0);
        testdata::LoggerDataWriter data;
        data.channel(300, 3, 2, testdata::samplesI16(raw)).loggedTime(5000).beacons({2000});
        ASSERT_TRUE(data.write(dir.path() / "RUN.DAT").ok());
        // Folder 0 holds the outing in slot 1 (slot 0 empty); folder 1 holds it too.
        open(1, 0);
        open(0, 1);
    }

    void open(std::int16_t folder, std::int16_t slot) {
        session.CurrentFolder = folder;
        session.CurrentOuting = slot;
        session.Folders[static_cast<std::size_t>(folder)].InUse = core::kTrue;
        core::OutingOpenServices services;
        services.Math = &math;
        ASSERT_TRUE(core::OpenOutingFile(session, dir.file("RUN.DAT"), services).Opened);
    }

    /// The math definitions as the editor leaves them after a save.
    void defineAndRecompile(const std::vector<std::string>& lines) {
        math.Definitions.Records.clear();
        for (const auto& line : lines) {
            MathDefinition d;
            d.DefinitionLine = line;
            math.Definitions.Records.push_back(d);
        }
        EXPECT_TRUE(math.RecompileFolder(session).empty());
    }

    core::OutingRecord& outing(int folder, int slot) {
        return session.Folders[static_cast<std::size_t>(folder)].Outings[static_cast<std::size_t>(slot)];
    }

    test_support::ScratchDir dir;
    core::AnalysisSession session;
    MathChannels math;
};

TEST_F(MathHandOver, AddedDefinitionsGrowEveryLapAndTakeTheirChannelsColours) {
    core::OutingRecord& o = outing(0, 1);
    const auto fast = static_cast<std::size_t>(o.LoggedChannelCount + 3);
    const std::int16_t laps = o.LapCount;
    ASSERT_GE(laps, 2);
    // Fast is shown and made in lap 0 before the edit.
    o.Laps[0].Channels[fast].Shown = core::kTrue;
    core::GetChannelData(session.Folders[0], 1, 0, static_cast<std::int16_t>(fast), &math);
    ASSERT_EQ(o.Laps[0].Channels[fast].SamplesValid, core::kTrue);
    session.Folders[0].ReportsOutOfDate = core::kFalse;

    defineAndRecompile({"Fast[000] = Speed * 2", "Slow[001] = Fast / 2"});

    const std::size_t spare = fast + 2;
    EXPECT_EQ(static_cast<std::size_t>(o.ChannelCount), spare);
    ASSERT_EQ(o.Channels.size(), spare + 1);
    ASSERT_EQ(o.CompiledMath.size(), 3u);
    EXPECT_EQ(o.Channels[fast + 1].ChannelId, 1028);
    EXPECT_EQ(platform::fetchText(o.Channels[fast + 1].ChannelName), "Slow");
    EXPECT_EQ(o.Channels[fast + 1].ColourIndex, 9);
    EXPECT_FALSE(o.CompiledMath[1].Tokens.empty());
    for (std::int16_t lap = 0; lap < laps; ++lap) {
        SCOPED_TRACE(lap);
        const auto& lapChannels = o.Laps[static_cast<std::size_t>(lap)].Channels;
        ASSERT_EQ(lapChannels.size(), spare + 1);
        for (std::size_t c = fast; c <= spare; ++c) {
            EXPECT_EQ(lapChannels[c].SamplesValid, core::kFalse);
            EXPECT_EQ(lapChannels[c].ColourIndex, o.Channels[c].ColourIndex);
        }
    }
    // The record closing the laps takes no colours.
    for (const auto& lc : o.Laps[static_cast<std::size_t>(laps)].Channels) EXPECT_EQ(lc.ColourIndex, 0);
    EXPECT_EQ(o.Laps[0].Channels[fast + 1].ColourIndex, 9);
    // A channel shown before the edit stays shown at its index.
    EXPECT_EQ(o.Laps[0].Channels[fast].Shown, core::kTrue);
    EXPECT_EQ(session.Folders[0].ReportsOutOfDate, core::kTrue);
}

TEST_F(MathHandOver, OnlyTheCurrentFoldersLoadedOutingsAreRebuilt) {
    const core::OutingRecord before = outing(1, 0);
    defineAndRecompile({});

    core::OutingRecord& o = outing(0, 1);
    EXPECT_EQ(o.ChannelCount, o.LoggedChannelCount + 3);
    EXPECT_EQ(o.CompiledMath.size(), 1u);
    EXPECT_EQ(o.Channels.size(), static_cast<std::size_t>(o.ChannelCount) + 1);
    // The empty slot before the loaded one is skipped.
    EXPECT_TRUE(outing(0, 0).Channels.empty());
    EXPECT_TRUE(outing(0, 0).CompiledMath.empty());
    // Another folder keeps its math channels until its outings are loaded again.
    const core::OutingRecord& other = outing(1, 0);
    EXPECT_EQ(other.ChannelCount, before.ChannelCount);
    EXPECT_EQ(other.CompiledMath.size(), before.CompiledMath.size());
    EXPECT_EQ(other.Channels.size(), before.Channels.size());
}

}  // namespace
}  // namespace analysis::math
