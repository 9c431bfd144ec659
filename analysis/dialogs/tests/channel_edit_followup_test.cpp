// What follows a confirmed edit in the channel table, over every folder in use.

#include <gtest/gtest.h>

#include "analysis/dialogs/channel_edit_followup.h"
#include "dialog_fixture.h"

namespace analysis::dialogs {
namespace {

class ChannelEditFollowup : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        const std::string path = writeOuting("RUN.DAT");
        for (auto [folder, slot] : {std::pair{0, 0}, {0, 1}, {1, 0}, {2, 3}})
            ASSERT_TRUE(openInto(folder, slot, path));
        host.m_session.Folders[1].InUse = core::kFalse;
        host.m_session.Folders[0].CurrentOuting = 1;
        host.m_session.Folders[2].CurrentOuting = 3;
        // Every trace's samples made, every trace in the channel's colour 2; the channels now 7.
        for (auto [folder, slot] : {std::pair{0, 0}, {0, 1}, {1, 0}, {2, 3}}) {
            core::OutingRecord& o = outing(folder, slot);
            o.CurrentLap = 1;
            for (auto& lap : o.Laps) {
                for (auto& trace : lap.Channels) {
                    trace.SamplesValid = core::kTrue;
                    trace.TimeStatistics.Valid = core::kTrue;
                    trace.ColourIndex = 2;
                }
            }
            for (auto& channel : o.Channels) channel.ColourIndex = 7;
        }
        host.m_session.CurrentFolder = 0;
        host.m_session.CurrentOuting = 1;
    }
};

TEST_F(ChannelEditFollowup, EveryFolderInUseIsMadeAgainAndTheCurrentSlotStays) {
    FollowChannelEdits(host.plotContext());

    // The user goes on in the folder and outing slot he was in, not the last folder's slot.
    EXPECT_EQ(host.m_session.CurrentFolder, 0);
    EXPECT_EQ(host.m_session.CurrentOuting, 1);
    for (auto [folder, slot] : {std::pair{0, 0}, {0, 1}, {2, 3}}) {
        SCOPED_TRACE(std::to_string(folder) + ":" + std::to_string(slot));
        const core::OutingRecord& o = outing(folder, slot);
        for (std::size_t l = 0; l < static_cast<std::size_t>(o.LapCount); ++l) {
            for (std::size_t c = 0; c < static_cast<std::size_t>(o.ChannelCount); ++c) {
                const core::LapChannelRecord& trace = o.Laps[l].Channels[c];
                EXPECT_EQ(trace.SamplesValid, core::kFalse);
                EXPECT_EQ(trace.TimeStatistics.Valid, core::kFalse);
                // Only the current lap's traces take the channel's colour.
                EXPECT_EQ(trace.ColourIndex, l == 1 ? 7 : 2);
            }
        }
    }
    // A folder not in use is left alone.
    EXPECT_EQ(outing(1, 0).Laps[0].Channels[0].SamplesValid, core::kTrue);
    EXPECT_EQ(outing(1, 0).Laps[1].Channels[0].ColourIndex, 2);
}

TEST_F(ChannelEditFollowup, TheCurrentFoldersEventLanesAreNumberedAgain) {
    core::OutingRecord& o = outing(0, 0);
    for (std::size_t c : {0u, 2u}) o.Channels[c].EventFlag = 1;
    for (std::size_t c = 0; c < 3; ++c) {
        o.Laps[0].Channels[c].Shown = core::kTrue;
        o.Laps[0].Channels[c].EventIndex = 9;
    }
    o.Laps[0].Shown = core::kTrue;
    FollowChannelEdits(host.plotContext());
    EXPECT_EQ(o.Laps[0].Channels[0].EventIndex, 0);
    EXPECT_EQ(o.Laps[0].Channels[2].EventIndex, 1);
    EXPECT_EQ(o.Laps[0].Channels[1].EventIndex, 9);  // no event marker
}

}  // namespace
}  // namespace analysis::dialogs
