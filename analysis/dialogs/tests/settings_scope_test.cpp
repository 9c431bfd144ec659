// What the scaling, FFT scaling and event dialogs write, and where; and removing scalings.

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/dialogs/scaling_restore.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"

namespace analysis::dialogs {
namespace {

// Applies channel edits and scaling removals to several open outings and checks which records and
// which descriptor file entries change. SetUp opens the same data file in folder 1 and in two
// slots of folder 0, so a change can be seen to reach the slots of its own folder and stop there.
// Edits go from fillChannelEdit through a changed form to applyChannelEdit, which takes the form
// as filled beside the form as edited; removals take their values from the session's descriptors.
class SettingsScopeTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        const std::string path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(1, 0, path));
        ASSERT_TRUE(openInto(0, 3, path));
        ASSERT_TRUE(openInto(0, 0, path));
    }
    // Reads the descriptors from disk on each call, so it shows what was really saved and not what
    // the session holds in memory.
    shared::ChannelDescriptor stored(std::size_t k) {
        shared::ChannelDescriptorTable t;
        EXPECT_TRUE(shared::ReadChannelDescriptors(dir.str(), t).ok());
        return t.Descriptors.at(k);
    }
};

TEST_F(SettingsScopeTest, EachDialogWritesItsOwnFieldsInTheCurrentFolderOnly) {
    const ChannelEditForm filled = fillChannelEdit(outing().Channels[0]);
    // Fields of all three dialogs are changed at once, and the units too. Each scope must then
    // pick out its own and ignore the rest.
    ChannelEditForm f = filled;
    f.ScaleUpper = "140";
    f.FftScaleUpper = "33";
    f.EventThreshold = "90";
    f.EventEnabled = true;
    f.Units = "K";
    struct Case {
        EditScope scope;
        bool scale, fft, event;
    };
    const Case cases[] = {
        {EditScope::GraphScale, true, false, false},
        {EditScope::FftScale, false, true, false},
        {EditScope::Events, false, false, true},
    };
    const core::ChannelRecord original = outing().Channels[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scope));
        // Puts both slots back to the copy taken before the loop, otherwise the previous scope's
        // changes would still be there and look like this one's.
        for (int slot : {0, 3}) outing(0, slot).Channels[0] = original;
        ASSERT_TRUE(applyChannelEdit(host.plotContext(), 0, filled, f, c.scope, false));
        for (int slot : {0, 3}) {
            const core::ChannelRecord& r = outing(0, slot).Channels[0];
            EXPECT_EQ(r.ScaleMaximum, c.scale ? 140.0f : original.ScaleMaximum);
            EXPECT_EQ(r.FftScaleMaximum, c.fft ? 33.0f : original.FftScaleMaximum);
            EXPECT_EQ(r.EventLimit, c.event ? 90.0f : original.EventLimit);
            EXPECT_EQ(r.EventFlag, c.event ? core::kTrue : original.EventFlag);
            // The units belong to none of the three scopes, so the K in the form never arrives.
            EXPECT_EQ(platform::fetchText(r.Units), "C");
        }
        EXPECT_EQ(outing(1, 0).Channels[0].ScaleMaximum, original.ScaleMaximum);
        EXPECT_EQ(outing(1, 0).Channels[0].EventLimit, original.EventLimit);
    }
    // Without "Make Global" the descriptor file stays as it was.
    EXPECT_EQ(stored(kOilTemp).UpperScale, original.ScaleMaximum);
}

TEST_F(SettingsScopeTest, OkWithoutEditsKeepsTheStoredScalesAndDecimals) {
    // A reference into slot 0, so the values below are set in that outing alone. Slot 3 has to
    // receive them through applyChannelEdit.
    core::ChannelRecord& c = outing().Channels[0];
    c.Decimals = 0;
    c.ScaleMinimum = 5.4f;
    c.FftDecimals = 7;
    c.FftScaleMaximum = 0.1234f;
    c.EventLimit = 1.23456f;
    ChannelEditForm filled = fillChannelEdit(c);
    filled.ScaleLower = "5";  // as the scaling dialog shows it with no decimals
    // The same form is passed as filled and as edited, so no field counts as changed. The stored
    // number is then used in place of the text: the lower scale stays 5.4, where reading the box
    // would give 5.
    for (EditScope scope : {EditScope::GraphScale, EditScope::FftScale, EditScope::Events})
        ASSERT_TRUE(applyChannelEdit(host.plotContext(), 0, filled, filled, scope, true));
    {
        for (int slot : {0, 3}) {
            const core::ChannelRecord& r = outing(0, slot).Channels[0];
            EXPECT_EQ(r.ScaleMinimum, 5.4f);
            EXPECT_EQ(r.FftDecimals, 7);
            EXPECT_EQ(r.FftScaleMaximum, 0.1234f);
            EXPECT_EQ(r.EventLimit, 1.23456f);
        }
    }
    // With the global flag set, the exact value also reaches the descriptor file, not the rounded
    // text.
    EXPECT_EQ(stored(kOilTemp).LowerScale, 5.4f);
    EXPECT_EQ(stored(kOilTemp).EventLimit, 1.23456f);
}

TEST_F(SettingsScopeTest, MakeGlobalThatCannotBeWrittenLeavesTheOutingsAsTheyWere) {
    // Without the descriptor file the global write cannot succeed. Both slots must still be
    // unchanged afterwards, so the file has to be written before the records are touched.
    std::filesystem::remove(dir.path() / "CHANNEL.DSC");
    const ChannelEditForm filled = fillChannelEdit(outing().Channels[0]);
    ChannelEditForm f = filled;
    f.EventEnabled = true;
    f.ConditionOption = 4;
    const auto st = applyChannelEdit(host.plotContext(), 0, filled, f, EditScope::Events, true);
    ASSERT_FALSE(st);
    // The reason follows the message.
    EXPECT_TRUE(st.message().starts_with("Unable to write CHANNEL.DSC\n\n")) << st.message();
    for (int slot : {0, 3}) {
        EXPECT_EQ(outing(0, slot).Channels[0].EventFlag, 0);
        EXPECT_EQ(outing(0, slot).Channels[0].EventCondition, 0);
    }
}

TEST_F(SettingsScopeTest, RemovingScalingsPutsBackWhatTheDescriptorsHold) {
    // Gives channels 0 and 1 in both slots values that differ from their descriptors, so that it
    // shows which of them a removal restores.
    for (int slot : {0, 3}) {
        for (int k : {0, 1}) {
            core::ChannelRecord& r = outing(0, slot).Channels[static_cast<std::size_t>(k)];
            r.ScaleMaximum = 999;
            r.ScaleMinimum = -999;
            r.AutoScale = core::kTrue;
            r.TileTopPercent = 40;
            r.Decimals = 4;
        }
    }
    outing(1, 0).Channels[0].ScaleMaximum = 999;
    // Names channel 1 alone. One call restores it in slots 0 and 3, while channel 0 keeps its 999.
    RemoveScalings(host.m_session.Folders[0], 0, 1, host.m_session.Descriptors);
    for (int slot : {0, 3}) {
        EXPECT_EQ(outing(0, slot).Channels[1].ScaleMaximum, 5.0f);
        EXPECT_EQ(outing(0, slot).Channels[1].ScaleMinimum, 0.0f);
        EXPECT_EQ(outing(0, slot).Channels[1].AutoScale, 0);
        EXPECT_EQ(outing(0, slot).Channels[1].TileTopPercent, 100);
        EXPECT_EQ(outing(0, slot).Channels[1].Decimals, 4);  // not a scaling
        EXPECT_EQ(outing(0, slot).Channels[0].ScaleMaximum, 999.0f);
    }
    // A channel of -1 stands for all the channels of the folder's outings.
    RemoveScalings(host.m_session.Folders[0], 0, -1, host.m_session.Descriptors);
    EXPECT_EQ(outing(0, 3).Channels[0].ScaleMaximum, 5.0f);
    EXPECT_EQ(outing(1, 0).Channels[0].ScaleMaximum, 999.0f);  // another folder
    // A record whose descriptor index names no descriptor keeps its scaling.
    outing(0, 0).Channels[2].DescriptorIndex = 5000;
    outing(0, 0).Channels[2].ScaleMaximum = 77;
    RemoveScalings(host.m_session.Folders[0], 0, 2, host.m_session.Descriptors);
    EXPECT_EQ(outing(0, 0).Channels[2].ScaleMaximum, 77.0f);
}

}  // namespace
}  // namespace analysis::dialogs
