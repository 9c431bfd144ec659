#include "analysis/plot/descriptor_updates.h"

#include <gtest/gtest.h>

#include "analysis/core/outing_open.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/channel_descriptors.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::plot {
namespace {

class DescriptorUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        ASSERT_TRUE(descriptors.write(m_dir.path() / "CHANNEL.DSC").ok());
        session.SetupDirectory = m_dir.str();
        testdata::LoggerDataWriter w;
        w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(3000, 1)))
            .loggedTime(30000)
            .tagId(0, "Oil Press");
        ASSERT_TRUE(w.write(m_dir.file("RUN.DAT")).ok());
        core::OutingOpenServices services;
        ASSERT_TRUE(core::OpenOutingFile(session, m_dir.file("RUN.DAT"), services).Opened);
    }
    std::vector<std::uint8_t> file() const { return *platform::readFile(m_dir.file("CHANNEL.DSC")); }
    core::ChannelRecord& channel() { return session.Folders[0].Outings[0].Channels[0]; }

    test_support::ScratchDir m_dir;
    core::AnalysisSession session;
    PlotGlobals globals;
    shared::Palette palette{};
    PlotContext context{session, globals, palette};
};

TEST_F(DescriptorUpdateTest, RewritesOnlyTheChannelsRecordAndOutingsOpenedLaterStartWithIt) {
    const std::int16_t index = channel().DescriptorIndex;
    ASSERT_GE(index, 0);
    const auto before = file();
    channel().ScaleMaximum = 250;
    channel().GroupIndex = 3;
    ASSERT_TRUE(UpdateChannelDescriptor(context, 0).ok());
    const auto after = file();
    ASSERT_EQ(after.size(), before.size());
    const std::size_t from = static_cast<std::size_t>(shared::descriptorOffset(index));
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < from || i >= from + 128) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(session.Descriptors.Descriptors[static_cast<std::size_t>(index)].UpperScale, 250);
    EXPECT_EQ(session.Descriptors.Descriptors[static_cast<std::size_t>(index)].GroupIndex, 3);

    core::OutingOpenServices services;
    session.CurrentOuting = 1;
    ASSERT_TRUE(core::OpenOutingFile(session, m_dir.file("RUN.DAT"), services).Opened);
    EXPECT_EQ(session.Folders[0].Outings[1].Channels[0].ScaleMaximum, 250);
}

// The channel's settings go only over the descriptor as the channel took it when the outing
// opened: another program's change made since is asked about even after the table was read
// again (another descriptor stored), and never undone unseen; once stored, the channel's copy is
// the descriptor as written, so its next store asks nothing.
TEST_F(DescriptorUpdateTest, AChangeMadeAfterTheOutingOpenedIsAskedAboutEvenAfterTheTableIsReadAgain) {
    const std::int16_t index = channel().DescriptorIndex;
    shared::ChannelDescriptorTable theirs;
    ASSERT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, theirs).ok());
    shared::ChannelDescriptor changed = theirs.Descriptors[static_cast<std::size_t>(index)];
    platform::storeText(changed.ChannelUnits, "psi");
    ASSERT_TRUE(shared::UpdateChannelDescriptor(session.SetupDirectory, theirs, changed).ok());
    // The program reads the table again (as after storing another descriptor): it holds "psi".
    ASSERT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, session.Descriptors).ok());
    const auto before = file();

    channel().ScaleMaximum = 200;  // the user changes only the upper scale
    const auto refused = UpdateChannelDescriptor(context, 0);
    ASSERT_EQ(refused.code(), platform::ErrorCode::Changed) << refused.message();
    ASSERT_EQ(refused.error().changes.size(), 1u);
    EXPECT_NE(refused.message().find("Oil Press"), std::string::npos) << refused.message();
    EXPECT_EQ(file(), before) << "the other program's units stay";

    ASSERT_TRUE(
        UpdateChannelDescriptor(context, 0, nullptr, platform::WriteIntent::Own.confirming(refused.error())));
    EXPECT_EQ(session.Descriptors.Descriptors[static_cast<std::size_t>(index)].UpperScale, 200);
    channel().ScaleMaximum = 210;
    EXPECT_TRUE(UpdateChannelDescriptor(context, 0).ok()) << "the copy is now the descriptor as written";
}

TEST_F(DescriptorUpdateTest, ARecordRewrittenByAnotherProgramIsNotOverwritten) {
    const std::int16_t index = channel().DescriptorIndex;
    // The configuration program put another channel at that index meanwhile.
    shared::ChannelDescriptor other = session.Descriptors.Descriptors[static_cast<std::size_t>(index)];
    platform::storeText(other.ChannelName, "Water Temp");
    shared::CarChannelTable car;
    car.Entries[5] = other;
    car.Entries[5].DescriptorIndex = index;
    shared::ChannelDescriptorTable table = session.Descriptors;
    ASSERT_TRUE(shared::WriteChannelDescriptor(session.SetupDirectory, table, car, 5).ok());
    const auto before = file();

    channel().ScaleMaximum = 99;
    const auto refused = UpdateChannelDescriptor(context, 0);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("Water Temp"), std::string::npos) << refused.message();
    EXPECT_EQ(file(), before) << "nothing written";

    channel().DescriptorIndex = 5000;
    EXPECT_FALSE(UpdateChannelDescriptor(context, 0).ok()) << "beyond the file";
    EXPECT_EQ(file(), before);
}

}  // namespace
}  // namespace analysis::plot
