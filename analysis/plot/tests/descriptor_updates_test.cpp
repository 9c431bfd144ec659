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

// The channel's settings are merged at the field with the descriptor as the file holds it,
// against the descriptor as the channel took it when the outing opened. Another program sets the
// units bar -> psi; the user changes only the upper scale: no box, and psi stays, even after the
// table was read again. A change of the same field on both sides is asked, naming the field and
// both values, and a Yes writes only that field.
TEST_F(DescriptorUpdateTest, AnotherProgramsFieldStandsAndOnlyTheSameFieldIsAsked) {
    const std::int16_t index = channel().DescriptorIndex;
    const auto k = static_cast<std::size_t>(index);
    const auto theirUnits = [&](const char* units) {
        shared::ChannelDescriptorTable theirs;
        ASSERT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, theirs).ok());
        shared::ChannelDescriptor changed = theirs.Descriptors[k];
        platform::storeText(changed.ChannelUnits, units);
        ASSERT_TRUE(shared::UpdateChannelDescriptor(session.SetupDirectory, theirs, changed).ok());
    };
    platform::storeText(channel().Units, "bar");
    channel().DescriptorAsRead = shared::descriptorBytesAsRead(session.Descriptors, index);
    {
        shared::ChannelDescriptor bar = session.Descriptors.Descriptors[k];
        platform::storeText(bar.ChannelUnits, "bar");
        ASSERT_TRUE(shared::UpdateChannelDescriptor(session.SetupDirectory, session.Descriptors, bar).ok());
        channel().DescriptorAsRead = shared::descriptorBytesAsRead(session.Descriptors, index);
    }
    theirUnits("psi");
    // The program reads the table again (as after storing another descriptor): it holds "psi".
    ASSERT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, session.Descriptors).ok());

    const core::ChannelRecord opened = channel();
    channel().ScaleMaximum = 200;  // the user changes only the upper scale
    ASSERT_TRUE(UpdateChannelDescriptor(context, 0, &opened).ok());
    EXPECT_EQ(platform::fetchText(session.Descriptors.Descriptors[k].ChannelUnits), "psi");
    EXPECT_EQ(session.Descriptors.Descriptors[k].UpperScale, 200);
    // The same with Make Global: the channel as it stands, over the bytes it took.
    channel().ScaleMinimum = -5;
    ASSERT_TRUE(UpdateChannelDescriptor(context, 0).ok());
    EXPECT_EQ(platform::fetchText(session.Descriptors.Descriptors[k].ChannelUnits), "psi");
    EXPECT_EQ(session.Descriptors.Descriptors[k].LowerScale, -5);

    // Both sides change the units.
    const core::ChannelRecord reopened = channel();
    theirUnits("kPa");
    const auto before = file();
    platform::storeText(channel().Units, "mbar");
    channel().ScaleMaximum = 300;
    const auto refused = UpdateChannelDescriptor(context, 0, &reopened);
    ASSERT_EQ(refused.code(), platform::ErrorCode::Changed) << refused.message();
    ASSERT_EQ(refused.error().changes.size(), 1u);
    const auto& change = refused.error().changes.front();
    EXPECT_NE(change.name.find("Oil Press"), std::string::npos) << change.name;
    EXPECT_EQ(change.field, "units");
    EXPECT_EQ(change.nowText, "kPa");
    EXPECT_EQ(change.windowText, "mbar");
    EXPECT_EQ(file(), before) << "No writes nothing";
    ASSERT_TRUE(UpdateChannelDescriptor(context, 0, &reopened,
                                        platform::WriteIntent::Own.confirming(refused.error())));
    EXPECT_EQ(platform::fetchText(session.Descriptors.Descriptors[k].ChannelUnits), "mbar");
    EXPECT_EQ(session.Descriptors.Descriptors[k].UpperScale, 300);
    EXPECT_EQ(session.Descriptors.Descriptors[k].LowerScale, -5);
}

// Two outings of one car hold copies of one descriptor. A store from the first refreshes the
// second's copy: a window opened on the second afterwards stores the same field with no box
// blaming another program. A window already open on the second keeps its own base: the field the
// first stored meanwhile is asked about.
TEST_F(DescriptorUpdateTest, AStoreRefreshesEveryOutingsCopyButNoWindowsBase) {
    core::OutingOpenServices services;
    session.CurrentOuting = 1;
    ASSERT_TRUE(core::OpenOutingFile(session, m_dir.file("RUN.DAT"), services).Opened);
    const auto k = static_cast<std::size_t>(channel().DescriptorIndex);
    core::ChannelRecord& first = session.Folders[0].Outings[0].Channels[0];
    core::ChannelRecord& second = session.Folders[0].Outings[1].Channels[0];
    const core::ChannelRecord secondOpenedEarly = second;

    session.CurrentOuting = 0;
    const core::ChannelRecord firstOpened = first;
    first.ScaleMaximum = 250;
    ASSERT_TRUE(UpdateChannelDescriptor(context, 0, &firstOpened).ok());
    EXPECT_EQ(second.DescriptorAsRead,
              shared::descriptorBytesAsRead(session.Descriptors, first.DescriptorIndex));

    session.CurrentOuting = 1;
    const core::ChannelRecord secondOpened = second;
    second.ScaleMaximum = 300;
    ASSERT_TRUE(UpdateChannelDescriptor(context, 0, &secondOpened).ok()) << "no box";
    EXPECT_EQ(session.Descriptors.Descriptors[k].UpperScale, 300);

    second.ScaleMaximum = 350;
    const auto asked = UpdateChannelDescriptor(context, 0, &secondOpenedEarly);
    ASSERT_EQ(asked.code(), platform::ErrorCode::Changed) << asked.message();
    EXPECT_EQ(asked.error().changes.front().field, "upper scale");
    EXPECT_EQ(asked.error().changes.front().nowText, "300");
    EXPECT_EQ(asked.error().changes.front().windowText, "350");
}

// Another program's save reaches every open outing's copy of the descriptor: the settings the
// channel holds as it took them follow the file, one the channel changed itself stays, and a
// descriptor given to another name is not followed. Following writes nothing.
TEST_F(DescriptorUpdateTest, AnotherProgramsSaveReachesTheOpenOutingsChannelsButNotARenamedOne) {
    const auto k = static_cast<std::size_t>(channel().DescriptorIndex);
    channel().ScaleMinimum = -7;  // changed here, not stored
    const auto save = [&](const char* name, const char* units, float upper) {
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, table).ok());
        shared::ChannelDescriptor d = table.Descriptors[k];
        const std::string known = platform::fetchText(d.ChannelName);
        platform::storeText(d.ChannelName, name);
        platform::storeText(d.ChannelUnits, units);
        d.UpperScale = upper;
        d.LowerScale = -1;
        ASSERT_TRUE(shared::UpdateChannelDescriptor(session.SetupDirectory, table, d, known).ok());
    };
    const auto follow = [&] {
        shared::ChannelDescriptorTable now;
        EXPECT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, now).ok());
        const auto before = file();
        const bool changed = FollowDescriptorFile(session, std::move(now));
        EXPECT_EQ(file(), before) << "following writes nothing";
        return changed;
    };
    const std::string name = platform::fetchText(channel().ChannelName);
    save(name.c_str(), "psi", 250);
    EXPECT_TRUE(follow());
    EXPECT_EQ(platform::fetchText(channel().Units), "psi");
    EXPECT_EQ(channel().ScaleMaximum, 250);
    EXPECT_EQ(channel().ScaleMinimum, -7) << "the channel's own change stays";
    EXPECT_EQ(channel().DescriptorAsRead,
              shared::descriptorBytesAsRead(session.Descriptors, channel().DescriptorIndex));
    EXPECT_FALSE(follow()) << "nothing new";

    save("Water Temp", "K", 400);
    EXPECT_FALSE(follow());
    EXPECT_EQ(platform::fetchText(session.Descriptors.Descriptors[k].ChannelName), "Water Temp");
    EXPECT_EQ(platform::fetchText(channel().Units), "psi") << "another channel's descriptor now";
    EXPECT_EQ(channel().ScaleMaximum, 250);
    // A scale set here for the channel is refused, naming both names.
    channel().ScaleMaximum = 99;
    const auto refused = UpdateChannelDescriptor(context, 0);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("holds Water Temp, not " + name), std::string::npos)
        << refused.message();
    EXPECT_EQ(session.Descriptors.Descriptors[k].UpperScale, 400);
}

// The follow tells a descriptor of a shown channel another program renamed, once, naming both
// names; a save that changed another field, or renamed it back, tells nothing.
TEST_F(DescriptorUpdateTest, TheFollowTellsADescriptorAnotherProgramRenamedOnce) {
    const auto k = static_cast<std::size_t>(channel().DescriptorIndex);
    const std::string name = platform::fetchText(channel().ChannelName);
    const auto save = [&](const char* newName, float upper) {
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, table).ok());
        shared::ChannelDescriptor d = table.Descriptors[k];
        const std::string known = platform::fetchText(d.ChannelName);
        platform::storeText(d.ChannelName, newName);
        d.UpperScale = upper;
        ASSERT_TRUE(shared::UpdateChannelDescriptor(session.SetupDirectory, table, d, known).ok());
    };
    const auto follow = [&] {
        shared::ChannelDescriptorTable now;
        EXPECT_TRUE(shared::ReadChannelDescriptors(session.SetupDirectory, now).ok());
        std::vector<RenamedDescriptor> renamed;
        (void)FollowDescriptorFile(session, std::move(now), renamed);
        return renamed;
    };
    struct Step {
        const char* what;
        const char* fileName;
        float upper;
        bool told;
    };
    const Step steps[] = {
        {"another field", name.c_str(), 210, false},
        {"renamed", "Wheel Speed", 220, true},
        {"the same file again", nullptr, 0, false},
        {"another field of the renamed one", "Wheel Speed", 230, false},
        {"renamed back", name.c_str(), 240, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.fileName) save(s.fileName, s.upper);
        const auto renamed = follow();
        if (!s.told) {
            EXPECT_TRUE(renamed.empty());
            continue;
        }
        ASSERT_EQ(renamed.size(), 1u);
        EXPECT_EQ(renamed[0].Index, channel().DescriptorIndex);
        EXPECT_EQ(renamed[0].ChannelName, name);
        EXPECT_EQ(renamed[0].FileName, "Wheel Speed");
        EXPECT_EQ(renamedDescriptorText(renamed[0]),
                  "Another program renamed " + name + " to Wheel Speed in CHANNEL.DSC: " + name +
                      " keeps its settings here and cannot store them there.");
        EXPECT_EQ(platform::fetchText(channel().ChannelName), name) << "the channel keeps its name";
    }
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
