/*
 * Tests copying one setup item from a car record and pasting it into another. CopyThisSetup
 * remembers the item and its source car, and PasteThisSetup writes it to a target only if the same
 * item is asked for. Source and target are filled with different bytes, 0x11 and 0x22, so each
 * byte of the result shows which record it came from. The clipboard holds one item at a time, so a
 * copy replaces the one before.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shared/car_tree_logic.h"
#include "shared/setup_clipboard.h"

namespace {

using shared::CarConfig;
using shared::SetupItem;

// The clipboard takes item numbers as 16-bit integers, and a scoped enum does not convert to one
// by itself.
constexpr auto item(SetupItem i) { return static_cast<std::int16_t>(i); }

// Two records that differ in every byte, so a field that is (not) copied shows.
std::unique_ptr<CarConfig> filledRecord(std::uint8_t fill) {
    // The record is built from a full-size byte image, so reserved and unnamed bytes carry the
    // fill value too.
    std::vector<std::uint8_t> bytes(CarConfig::kSize, fill);
    auto r = CarConfig::fromBytes(bytes);
    EXPECT_TRUE(r.ok());
    return std::make_unique<CarConfig>(std::move(r.value()));
}

TEST(SetupClipboard, LoggingTableCarriesEntriesButNotMemoryPositions) {
    auto source = filledRecord(0x11);
    auto target = filledRecord(0x22);
    source->LoggingTableCount = 128;
    for (std::size_t i = 0; i < 128; ++i) {
        source->LoggingTable[i].ChannelId = static_cast<std::int16_t>(i);
        source->LoggingTable[i].RateCode = 3;
        source->LoggingTable[i].SampleBytes = 2;
    }
    source->LoggingFlags = 0x81;
    source->StartRPM = 1500;
    source->StopSpeed = 20;
    // A copy of the whole target taken before the paste, needed to show that the fields below were
    // left alone.
    const auto targetBefore = *target;

    shared::SetupClipboard clip;
    clip.CopyThisSetup(item(SetupItem::LoggingTable), *source, 2);
    ASSERT_TRUE(clip.PasteThisSetup(item(SetupItem::LoggingTable), *target));

    EXPECT_EQ(target->LoggingTableCount, 128);
    EXPECT_EQ(target->LoggingFlags, 0x81);
    EXPECT_EQ(target->StartRPM, 1500);
    EXPECT_EQ(target->StopSpeed, 20);
    for (std::size_t i = 0; i < 128; ++i) {
        SCOPED_TRACE(i);
        const auto& e = target->LoggingTable[i];
        EXPECT_EQ(e.ChannelId, static_cast<std::int16_t>(i));
        EXPECT_EQ(e.RateCode, 3);
        EXPECT_EQ(e.SampleBytes, 2);
        // Start and end positions belong to the target car's own memory layout. The source holds
        // 0x11 bytes here, so copying them by mistake would show.
        EXPECT_EQ(e.StartOffset, targetBefore.LoggingTable[i].StartOffset);
        EXPECT_EQ(e.StartPage, targetBefore.LoggingTable[i].StartPage);
        EXPECT_EQ(e.EndOffset, targetBefore.LoggingTable[i].EndOffset);
        EXPECT_EQ(e.EndPage, targetBefore.LoggingTable[i].EndPage);
    }
    EXPECT_EQ(target->DriverName, targetBefore.DriverName);
}

TEST(SetupClipboard, EachItemChangesOnlyItsOwnBytes) {
    // Bytes of the target that each paste may change, as offset ranges of the image.
    struct Range {
        // Offsets count from the start of the record image and the end is exclusive: 0x118 to
        // 0x180 is 104 bytes.
        std::size_t from, to;  // [from, to)
    };
    struct Case {
        SetupItem item;
        std::vector<Range> ranges;
    } cases[] = {
        {SetupItem::OutingData, {{0x118, 0x180}, {0x1BA, 0x1BE}}},
        {SetupItem::SystemAlarms, {{0x2E0, 0x2E6}}},  // the alarm entries are checked below
        {SetupItem::DashSetup,
         {{0x254, 0x284},
          {0x2A2, 0x2C2},
          {0x9B8, 0x9FE},
          {0x298, 0x29A},
          {0x2CA, 0x2CE},
          {0x1FC, 0x1FE},
          {0x908, 0x91C}}},
        {SetupItem::TellTales, {{0x930, 0x9B8}}},
        {SetupItem::QualifyingMode,
         {{0x1BCA, 0x1BDA}, {0x76, 0x78}, {0x7A, 0x7C}, {0x1FE, 0x200}, {0x2FE, 0x300}}},
        {SetupItem::EngineLogbook, {{0x200, 0x252}}},
        {SetupItem::FuelCalibration, {{0x1C0, 0x1C4}, {0x288, 0x294}, {0x296, 0x298}}},
        {SetupItem::DigitalChannels, {{0x18A, 0x1BA}}},
        {SetupItem::Communications, {{0x1CC, 0x1EE}}},
        {SetupItem::Power, {{0x2D4, 0x2E0}}},
        {SetupItem::Tms, {}},
    };
    for (const auto& c : cases) {
        // The item's number names the failing case, as the table has no texts.
        SCOPED_TRACE(static_cast<int>(c.item));
        auto source = filledRecord(0x11);
        auto target = filledRecord(0x22);
        shared::SetupClipboard clip;
        clip.CopyThisSetup(item(c.item), *source, 1);
        ASSERT_EQ(clip.ClipboardItemType, item(c.item));
        // An item with no ranges still has to paste successfully, and then leaves the target byte
        // for byte as it was.
        ASSERT_TRUE(clip.PasteThisSetup(item(c.item), *target));
        const auto bytes = target->toBytes();
        for (std::size_t off = 0; off < bytes.size(); ++off) {
            bool inside = std::any_of(c.ranges.begin(), c.ranges.end(),
                                      [&](const Range& r) { return off >= r.from && off < r.to; });
            // Sixteen alarm entries of 32 bytes fill 0x300 to 0x500. In each, bytes 0 to 19 and 24
            // to 29 are copied and the rest stay the target's: offset 0x315 is byte 21 of the
            // first entry, so it must still be 0x22.
            if (c.item == SetupItem::SystemAlarms && off >= 0x300 && off < 0x500) {
                const std::size_t rel = (off - 0x300) % 32;
                inside = rel < 20 || (rel >= 24 && rel < 30);
            }
            if (bytes[off] != (inside ? 0x11 : 0x22)) {
                ADD_FAILURE() << "byte 0x" << std::hex << off;
                // One report per item is enough, since a misplaced range would otherwise fail for
                // every byte in it; the next item is still tested.
                break;
            }
        }
    }
}

TEST(SetupClipboard, CalibrationsKeepTheirReservedText) {
    auto source = filledRecord(0x11);
    auto target = filledRecord(0x22);
    shared::SetupClipboard clip;
    // Each item is pasted before the next is copied, because the second copy replaces the first on
    // the clipboard.
    for (auto i : {SetupItem::AnalogCals, SetupItem::EcuCalibrations}) {
        clip.CopyThisSetup(item(i), *source, 1);
        ASSERT_TRUE(clip.PasteThisSetup(item(i), *target));
    }
    EXPECT_EQ(target->AnalogCalibrations[63].CoeffC, source->AnalogCalibrations[63].CoeffC);
    // The reserved bytes inside a calibration entry stay the target's, so entries cannot simply be
    // copied whole.
    EXPECT_EQ(target->AnalogCalibrations[63].Reserved[0], 0x22);
    EXPECT_EQ(target->EcuCalibrations[5].EcuRate, source->EcuCalibrations[5].EcuRate);
    EXPECT_EQ(target->EcuCalibrations[5].Reserved[3], 0x22);
}

TEST(SetupClipboard, TelemetryFramesComeWithAMatchingCheckValue) {
    auto source = filledRecord(0x11);
    auto target = filledRecord(0x22);
    // Filling every slot with the empty marker makes the frames known, so the check value expected
    // below is fixed.
    for (auto& frame : source->TelemetryFrames) frame.fill(shared::kEmptyTelemetrySlot);
    shared::SetupClipboard clip;
    clip.CopyThisSetup(item(SetupItem::Telemetry), *source, 2);
    EXPECT_EQ(clip.ClipboardSourceCar, 2);
    ASSERT_TRUE(clip.PasteThisSetup(item(SetupItem::Telemetry), *target));
    EXPECT_EQ(target->TelemetryFrames, source->TelemetryFrames);
    // The source's own check field holds 0x1111 from the fill, so this value must have been worked
    // out from the frames. The cast is needed because 0xFE00 does not fit a signed 16-bit field as
    // a positive number; it is stored as -512.
    EXPECT_EQ(target->TelemetryCheck, static_cast<std::int16_t>(0xFE00));
}

TEST(SetupClipboard, ConstantsCannotBeCopiedAndPasteNeedsTheSameItem) {
    auto source = filledRecord(0x11);
    auto target = filledRecord(0x22);
    shared::SetupClipboard clip;
    clip.CopyThisSetup(item(SetupItem::OutingData), *source, 1);
    // A paste for another item is refused although the clipboard is not empty.
    EXPECT_FALSE(clip.PasteThisSetup(item(SetupItem::LoggingTable), *target));
    // Trying to copy the constants also clears the outing data copied before, so a later paste
    // cannot bring in an item the user no longer expects.
    clip.CopyThisSetup(item(SetupItem::Constants), *source, 1);
    EXPECT_EQ(clip.ClipboardItemType, -1);
    EXPECT_FALSE(clip.PasteThisSetup(item(SetupItem::Constants), *target));
    // Item number 16 cannot be copied either and leaves the clipboard empty.
    clip.CopyThisSetup(16, *source, 1);
    EXPECT_EQ(clip.ClipboardItemType, -1);
    // The refused pastes must not have touched a single byte, so the target is compared with a
    // freshly filled record.
    EXPECT_EQ(target->toBytes(), filledRecord(0x22)->toBytes());
}

}  // namespace
