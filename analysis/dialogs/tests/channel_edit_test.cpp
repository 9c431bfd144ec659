// The channel editor's engine: filling, the access rule, the screen clamps and OK.

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/dialogs/filter_edit.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"

namespace analysis::dialogs {
namespace {

// Drives the channel editor from filled form to stored result, first on bare records and then on
// open outings with a descriptor file on disk. fillChannelEdit turns a record into texts and list
// positions, and editedRecord compares the filled form with the one handed back to decide which
// fields change. applyChannelEdit carries such an edit to the matching channels and to
// CHANNEL.DSC. The fixture opens one file in three slots over two folders, so the tests can see
// whether an edit reaches them all or, on failure, none.
class ChannelEditTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        const std::string path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(1, 0, path));
        ASSERT_TRUE(openInto(0, 1, path));
        ASSERT_TRUE(openInto(0, 0, path));
    }
    plot::PlotContext context() { return host.plotContext(); }
    // Reads the table from disk on each call, so it shows what was really written and not the
    // session's copy. A failed read is recorded but does not stop the test, and at() throws for an
    // index outside the table.
    shared::ChannelDescriptor storedDescriptor(std::size_t k) {
        shared::ChannelDescriptorTable t;
        EXPECT_TRUE(shared::ReadChannelDescriptors(dir.str(), t).ok());
        return t.Descriptors.at(k);
    }
};

TEST(ChannelEditForm, FillingShowsTheRecordAndValuesWithoutAListEntryChooseNothing) {
    core::ChannelRecord c;
    platform::storeText(c.ChannelName, "Oil Temp");
    c.GroupIndex = 10;
    c.Decimals = 5;
    c.DashPrecision = 3;
    c.FftDecimals = 4;
    c.ScaleMaximum = 1.23456f;
    c.TileTopPercent = 60;
    // The condition and the two statistics flags share one number. Here 2 and 32 are both
    // condition bits, of which the form can show one, and 256 is the Minimum flag; Maximum is 512,
    // which is not set.
    c.EventCondition = 2 + 32 + 256;
    ChannelEditForm f = fillChannelEdit(c);
    EXPECT_EQ(f.Name, "Oil Temp");
    // The form uses -1 for a stored value its list does not offer. The lists differ in length: 3
    // has no entry for the precision, while 4 has one for the FFT decimals.
    EXPECT_EQ(f.GroupItem, -1);
    EXPECT_EQ(f.DecimalsItem, -1);
    EXPECT_EQ(f.PrecisionItem, -1);
    EXPECT_EQ(f.FftDecimalsItem, 4);
    EXPECT_EQ(f.ScaleUpper, shared::FormatValue(1.23456f));
    EXPECT_EQ(f.ScreenMax, shared::FormatValue(60.0f));
    EXPECT_EQ(f.ConditionOption, 2);  // the lowest condition bit
    EXPECT_TRUE(f.Minimum);
    EXPECT_FALSE(f.Maximum);
}

TEST(ChannelEditForm, TheNameIsEditableByAccessLevelAndChannelId) {
    struct Case {
        std::int16_t level;
        std::int16_t id;
        bool editable;
    };
    // The cases sit on the edges of the ranges. Level 0 may rename ids 64 and 69 but not 63 or 70,
    // and again 83 and 84; level 1 starts at 128; levels 2 and 3 are shown with low ids. Levels
    // outside 0 to 3, here 4 and -1, get nothing, even for id 64, which level 0 may rename.
    const Case cases[] = {
        {0, 63, false}, {0, 64, true},   {0, 69, true},   {0, 70, false},  {0, 83, true},
        {0, 84, true},  {0, 128, false}, {1, 127, false}, {1, 128, true},  {1, 1100, true},
        {2, 0, true},   {3, 5, true},    {4, 5, false},   {-1, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.id));
        EXPECT_EQ(channelNameEditable(c.level, c.id), c.editable);
    }
}

TEST(ChannelEditForm, AScreenPercentageLeftIsPulledBackToTheNearerLimit) {
    EXPECT_EQ(clampScreenText("150"), shared::FormatValue(100.0f));
    EXPECT_EQ(clampScreenText("-5"), shared::FormatValue(0.0f));
    // An empty result means the text stays as typed. 100.4 is over the limit but is not pulled
    // back, as it becomes 100 when the record takes a whole number below.
    EXPECT_EQ(clampScreenText("100.4"), std::nullopt);
    EXPECT_EQ(clampScreenText("0"), std::nullopt);
    core::ChannelRecord c;
    const ChannelEditForm filled = fillChannelEdit(c);
    ChannelEditForm f = filled;
    f.ScreenMax = "100.4";
    f.ScreenMin = "2.5";
    const core::ChannelRecord r = editedRecord(c, filled, f);
    EXPECT_EQ(r.TileTopPercent, 100);
    EXPECT_EQ(r.TileBottomPercent, 2);  // halves to even
}

// The texts in the form are rounded and a list may show -1, so writing every field back would
// damage the record. Values with more digits than a box shows, and numbers beyond the lists, prove
// that an untouched field is taken from the record and not from the form.
TEST(ChannelEditForm, OkWithoutEditsKeepsEveryStoredValue) {
    core::ChannelRecord c;
    c.ScaleMinimum = -0.123456f;
    c.ScaleMaximum = 12345.678f;
    c.EventLimit = 3.14159f;
    c.FftScaleMinimum = 0.00042f;
    c.FftScaleMaximum = 99.999f;
    c.GroupIndex = 12;
    c.Decimals = 7;
    c.DashPrecision = 5;
    c.FftDecimals = 9;
    c.Security = core::kTrue;
    c.BytesPerSample = 8;
    c.TileTopPercent = 80;
    c.EventCondition = 4 + 512;
    const ChannelEditForm filled = fillChannelEdit(c);
    // The same form is passed as filled and as edited, so the comparison finds no difference in
    // any field.
    const core::ChannelRecord r = editedRecord(c, filled, filled);
    EXPECT_EQ(r.ScaleMinimum, c.ScaleMinimum);
    EXPECT_EQ(r.ScaleMaximum, c.ScaleMaximum);
    EXPECT_EQ(r.EventLimit, c.EventLimit);
    EXPECT_EQ(r.FftScaleMinimum, c.FftScaleMinimum);
    EXPECT_EQ(r.FftScaleMaximum, c.FftScaleMaximum);
    EXPECT_EQ(r.GroupIndex, 12);
    EXPECT_EQ(r.Decimals, 7);
    EXPECT_EQ(r.DashPrecision, 5);
    EXPECT_EQ(r.FftDecimals, 9);
    EXPECT_EQ(r.Security, core::kTrue);
    EXPECT_EQ(r.BytesPerSample, 8);
    EXPECT_EQ(r.TileTopPercent, 80);
    EXPECT_EQ(r.EventCondition, 4 + 512);

    // A changed box gives the number typed; a chosen entry its position.
    ChannelEditForm f = filled;
    f.ScaleUpper = "250.5";
    f.DecimalsItem = 2;
    // Unlike an untouched -1, this is a change to no condition: it drops the 4, and clearing
    // Maximum drops the 512, which leaves 0.
    f.ConditionOption = -1;
    f.Maximum = false;
    const core::ChannelRecord e = editedRecord(c, filled, f);
    EXPECT_EQ(e.ScaleMaximum, 250.5f);
    EXPECT_EQ(e.ScaleMinimum, c.ScaleMinimum);
    EXPECT_EQ(e.Decimals, 2);
    EXPECT_EQ(e.EventCondition, 0);
}

TEST_F(ChannelEditTest, OkWritesEveryFolderInUseAndTheDescriptorButNeverSecurityOrDataLength) {
    host.m_session.Folders[1].InUse = core::kTrue;
    // Only slot 0 of each folder gets these values; slot 1 of folder 0 keeps 0 and 2. If the edit
    // copied the whole record across, the checks further down would find them there.
    for (int folder : {0, 1}) {
        auto& c = outing(folder, 0).Channels[1];
        c.Security = core::kTrue;
        c.BytesPerSample = 8;
    }
    const ChannelEditForm filled = fillChannelEdit(outing().Channels[1]);
    ChannelEditForm f = filled;
    f.Name = "Water Temperature";
    f.Units = "degC";
    f.ScaleUpper = "120";
    f.ScaleLower = "-10";
    f.ColourIndex = 9;
    f.EventEnabled = true;
    f.ConditionOption = 1;
    f.EventThreshold = "105.5";
    f.Minimum = true;
    ASSERT_TRUE(applyChannelEdit(context(), 1, filled, f));
    for (auto [folder, slot] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
        SCOPED_TRACE(std::to_string(folder) + "/" + std::to_string(slot));
        const core::ChannelRecord& c = outing(folder, slot).Channels[1];
        EXPECT_EQ(platform::fetchText(c.ChannelName), "Water Temperature");
        EXPECT_EQ(platform::fetchText(c.ShortName), "Water Temp");  // still found by its old key
        EXPECT_EQ(platform::fetchText(c.Units), "degC");
        EXPECT_EQ(c.ScaleMaximum, 120.0f);
        EXPECT_EQ(c.ScaleMinimum, -10.0f);
        EXPECT_EQ(c.ColourIndex, 9);
        EXPECT_EQ(c.EventFlag, core::kTrue);
        // Condition 1 and the Minimum flag of 256 are stored together as 257.
        EXPECT_EQ(c.EventCondition, 1 + 256);
        EXPECT_EQ(c.EventLimit, 105.5f);
        EXPECT_EQ(c.Decimals, 1);  // unchanged: as stored
    }
    EXPECT_EQ(outing(0, 0).Channels[1].Security, core::kTrue);
    EXPECT_EQ(outing(0, 1).Channels[1].Security, 0);
    EXPECT_EQ(outing(0, 0).Channels[1].BytesPerSample, 8);
    EXPECT_EQ(outing(0, 1).Channels[1].BytesPerSample, 2);

    const shared::ChannelDescriptor d = storedDescriptor(kWaterTemp);
    EXPECT_EQ(platform::fetchText(d.ChannelName), "Water Temperature");
    EXPECT_EQ(d.UpperScale, 120.0f);
    EXPECT_EQ(d.ColourIndex, 9);
    EXPECT_EQ(d.EventCondition, 1 + 256);
    // The window changed neither the security flag nor the bytes per sample: the descriptor keeps
    // its own, whatever the channel holds.
    EXPECT_EQ(d.Security, 0);
    EXPECT_EQ(d.DataLength, 2);
}

// A filter set through Edit Channel > Digital Filters is part of the window's edit: its OK
// writes it to the descriptor, told from the channel as the window opened on it.
TEST_F(ChannelEditTest, AFilterSetThroughTheEditorIsWrittenToTheDescriptor) {
    // Copied before the filter is applied, because applyFilterForm changes the channel in the
    // outing directly. Taken later, the copy would already hold the filter and there would be no
    // difference to write.
    const core::ChannelRecord opened = outing().Channels[1];
    const ChannelEditForm filled = fillChannelEdit(opened);
    const FilterForm filter{
        .TypeItem = 2, .WindowItem = 1, .KernelItem = 3, .PointsItem = 0, .LowText = "12.5", .HighText = "0"};
    const FilterForm shown = fillFilterForm(opened);
    (void)applyFilterForm(host.m_session.currentFolder(), host.m_session.CurrentOuting, 1, filter, &shown);
    // The form is passed unchanged on both sides, so the filter can only be noticed by comparing
    // the channel with the opened copy.
    ASSERT_TRUE(applyChannelEdit(context(), 1, filled, filled, EditScope::Channel, true,
                                 platform::WriteIntent::Own, &opened));
    const shared::ChannelDescriptor d = storedDescriptor(kWaterTemp);
    EXPECT_EQ(d.FilterType, 2);
    EXPECT_EQ(d.FilterWindow, 1);
    // The kernel is stored as the value behind the chosen entry, here 60 for position 3, while
    // type and window keep their positions. The cutoff is stored in hundredths: 12.5 becomes 1250.
    EXPECT_EQ(d.FilterKernel, 60);
    EXPECT_EQ(d.LowCutoff, 1250);
}

// Each OK opens on the channel as the file holds it after the last: a channel renamed here is
// edited and renamed again in the same run, each written with nothing refused.
TEST_F(ChannelEditTest, AChannelRenamedHereIsEditedAndRenamedAgainInTheSameRun) {
    struct Step {
        const char* name;
        const char* units;
    };
    // The steps cover a rename, a change of units under the new name, and a rename to a third
    // state with other units.
    const Step steps[] = {{"Engine Water Temp", "C"}, {"Engine Water Temp", "degC"}, {"Water Temp", "K"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " " + step.units);
        // Record and form are taken again in each round. A copy from before the last rename would
        // no longer match what the file holds.
        const core::ChannelRecord opened = outing().Channels[1];
        const ChannelEditForm filled = fillChannelEdit(opened);
        ChannelEditForm f = filled;
        f.Name = step.name;
        f.Units = step.units;
        const auto st = applyChannelEdit(context(), 1, filled, f, EditScope::Channel, true,
                                         platform::WriteIntent::Own, &opened);
        ASSERT_TRUE(st) << st.message();
        // Looked up by the same position each time: a rename has to change the existing descriptor
        // in place.
        const shared::ChannelDescriptor d = storedDescriptor(kWaterTemp);
        EXPECT_EQ(platform::fetchText(d.ChannelName), step.name);
        EXPECT_EQ(platform::fetchText(d.ChannelUnits), step.units);
        EXPECT_EQ(platform::fetchText(outing().Channels[1].ChannelName), step.name);
    }
}

TEST_F(ChannelEditTest, AnEditWhoseDescriptorCannotBeWrittenLeavesEveryChannelAsItWas) {
    host.m_session.Folders[1].InUse = core::kTrue;
    const core::ChannelRecord before = outing(1, 0).Channels[0];
    // The outings are already open, so removing the file makes only the descriptor write fail.
    std::filesystem::remove(dir.path() / "CHANNEL.DSC");
    const ChannelEditForm filled = fillChannelEdit(outing().Channels[0]);
    ChannelEditForm f = filled;
    f.Units = "F";
    f.ScaleUpper = "300";
    const auto st = applyChannelEdit(context(), 0, filled, f);
    ASSERT_FALSE(st);
    // The reason follows the message.
    EXPECT_TRUE(st.message().starts_with("Unable to write CHANNEL.DSC\n\n")) << st.message();
    for (auto [folder, slot] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
        SCOPED_TRACE(std::to_string(folder) + "/" + std::to_string(slot));
        EXPECT_EQ(platform::fetchText(outing(folder, slot).Channels[0].Units), "C");
        // The copy came from folder 1, but it serves for all three slots because they were opened
        // from the same file.
        EXPECT_EQ(outing(folder, slot).Channels[0].ScaleMaximum, before.ScaleMaximum);
    }
    // The session's own descriptor table must also keep the old units, or it would disagree with
    // the channels after the refusal.
    EXPECT_EQ(platform::fetchText(host.m_session.Descriptors.Descriptors[kOilTemp].ChannelUnits), "C");
}

}  // namespace
}  // namespace analysis::dialogs
