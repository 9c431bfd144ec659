// Zeroing analog channels at the cursor: the values, the file bytes, and all-or-nothing.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "analysis/core/channel_caches.h"
#include "analysis/dialogs/zero_offsets.h"
#include "dialog_fixture.h"
#include "platform/core/file_util.h"

namespace analysis::dialogs {
namespace {

// Each test starts from a real data file opened as outing 0 of folder 0, with lap 1 current,
// channels 0 to 2 shown and the cursor at 250. Tests then change the outing in memory, so a case
// can differ from what the file holds; the bytes on disk are compared separately.
class ZeroOffsetsTest : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(0, 0, path));
        outing().CurrentLap = 1;
        for (int c : {0, 1, 2}) outing().Laps[1].Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
        host.m_session.Folders[0].CursorTime = 250;
    }
    plot::PlotContext context() { return host.plotContext(); }
    // OK with the channels chosen: the offsets computed, then written.
    platform::Status apply(const std::vector<std::int16_t>& channels, float zero) {
        const auto offsets = zeroOffsetsAt(context(), channels, zero);
        if (!offsets) return offsets.error();
        return applyZeroOffsets(context(), *offsets);
    }
    // Reads four bytes lowest first: F6 21 00 00 gives 0x21F6. The last byte is widened to
    // unsigned before its shift, so that a value of 0x80 or more does not run into the sign bit of
    // an int.
    static std::uint32_t wordAt(const std::vector<std::uint8_t>& b, std::size_t at) {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    }
    std::string path;
};

TEST_F(ZeroOffsetsTest, TheListOffersShownAnalogChannelsWithTheirValueAndOffset) {
    outing().Laps[1].Channels[2].Shown = core::kFalse;
    const auto lines = zeroChannelLines(context());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Channel, 0);
    EXPECT_EQ(lines[1].Channel, 1);
    // The name is padded to 24 characters and a tab follows, which makes the 25 compared here.
    EXPECT_EQ(lines[0].Text.substr(0, 25), "Oil Temp                \t");
    const auto v = valueAtCursor(context(), 0, 0);
    ASSERT_TRUE(v);
    outing().Channels[0].ChannelId = 63;  // never offered
    EXPECT_EQ(zeroChannelLines(context()).size(), 1u);
}

TEST_F(ZeroOffsetsTest, AChosenChannelReadsTheZeroValueAndOnlyItsOffsetBytesChange) {
    const auto before = platform::readFile(path);
    ASSERT_TRUE(before);
    // An old offset other than zero shows that the new one builds on it. The cache is cleared so
    // that the values read next are worked out with 0.3.
    outing().Channels[2].ZeroOffset = 0.3f;
    core::ClearOutingCache(host.m_session.Folders[0], 0);
    const auto oil = valueAtCursor(context(), 0, 0);
    const auto pressure = valueAtCursor(context(), 0, 2);
    ASSERT_TRUE(oil);
    ASSERT_TRUE(pressure);
    ASSERT_TRUE(apply({0, 2}, 2.5f));
    // The new offset is the wanted value less the value read, plus the old offset: a reading of 10
    // with an old offset of 0.3 gives 2.5 - 10 + 0.3 = -7.2. The comparisons below are exact, so
    // the order of these float operations matters.
    const float oilOffset = 2.5f - *oil + 0.0f;
    const float pressureOffset = 2.5f - *pressure + 0.3f;
    EXPECT_EQ(outing().Channels[0].ZeroOffset, oilOffset);
    EXPECT_EQ(outing().Channels[2].ZeroOffset, pressureOffset);
    EXPECT_NEAR(*valueAtCursor(context(), 0, 0), 2.5f, 1e-3);
    EXPECT_NEAR(*valueAtCursor(context(), 0, 2), 2.5f, 1e-3);

    const auto after = platform::readFile(path);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->size(), before->size());
    // The records are 100 bytes apart, which puts the offset of channel 0 at 0x212E and that of
    // channel 2 at 0x21F6.
    const std::size_t oilAt = 0x2002 + 100 * 3, pressureAt = 0x2002 + 100 * 5;
    EXPECT_EQ(pressureAt, 0x21F6u);
    EXPECT_EQ(wordAt(*after, oilAt), std::bit_cast<std::uint32_t>(oilOffset));
    EXPECT_EQ(wordAt(*after, pressureAt), std::bit_cast<std::uint32_t>(pressureOffset));
    for (std::size_t i = 0; i < after->size(); ++i) {
        const bool offsetByte = (i >= oilAt && i < oilAt + 4) || (i >= pressureAt && i < pressureAt + 4);
        if (!offsetByte && (*after)[i] != (*before)[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
}

TEST_F(ZeroOffsetsTest, AChannelThatCannotBeZeroedStopsTheWholeChangeBeforeAnythingIsWritten) {
    const auto before = platform::readFile(path);
    // Channel 1 holds no sample at the cursor.
    outing().Laps[1].Channels[1].Samples = core::SampleArray(std::vector<float>(10, 1.0f));
    outing().Laps[1].Channels[1].SamplesValid = core::kTrue;
    const float oilOffset = outing().Channels[0].ZeroOffset;
    // Channel 0 comes first and could be zeroed by itself, so its unchanged offset and the
    // unchanged file show that one bad channel refuses the whole list.
    const auto st = apply({0, 1}, 0.0f);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), kUpdateOffsetsFailedText);
    EXPECT_EQ(*platform::readFile(path), *before);
    EXPECT_EQ(outing().Channels[0].ZeroOffset, oilOffset);

    // Now the chosen channel is fine but its file is missing: the message gains a detail after a
    // blank line, no new file appears, and the offset in memory stays as it was.
    std::filesystem::remove(path);
    const auto gone = apply({0}, 0.0f);
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.message().starts_with(std::string(kUpdateOffsetsFailedText) + "\n\n")) << gone.message();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(outing().Channels[0].ZeroOffset, oilOffset);
}

}  // namespace
}  // namespace analysis::dialogs
