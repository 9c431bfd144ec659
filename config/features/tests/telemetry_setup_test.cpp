/*
 * Checks how a table of rate codes, one per channel id, becomes the telemetry set-up a car file
 * stores. A rate change is tested against the car record and channel lengths, packing places the
 * channels into 32 frames, and storing turns the slots into layout words, a checksum, a count and
 * a packet list. Packing also writes back to the rate table, switching off a channel it could not
 * place, so the order of calls matters: figures and stored data are taken from the table after
 * packing. The merge tests start one step earlier, combining two edited tables against a common
 * base before the same derivation runs.
 */
#include "config/features/telemetry_setup.h"

#include "config/features/telemetry_merge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/cp1252.h"
#include "shared/tests/padded_filter_cases.h"

namespace config::features {
namespace {

// Ids 0 to 1023 all exist, are available and share one length, so a test states just the
// exceptions it needs. The names are "CH" plus the id, which is what the message, filter and merge
// checks look for.
shared::CarChannelTable telemetryCar(std::int16_t bytes) {
    shared::CarChannelTable car;
    for (std::int16_t id = 0; id <= 1023; ++id) {
        auto& e = car.Entries[static_cast<std::size_t>(id)];
        platform::storeText(e.ChannelName, "CH" + std::to_string(id));
        e.DataLength = bytes;
        e.Available = -1;
    }
    return car;
}

// Ids that are not listed stay at kRateOff. The table is indexed by channel id, hence 1024
// entries.
RateTable ratesOf(std::initializer_list<std::pair<int, std::uint8_t>> on) {
    RateTable rates(1024, kRateOff);
    for (auto [id, code] : on) rates[static_cast<std::size_t>(id)] = code;
    return rates;
}

// Counts frames, not slots: an id found twice in one frame still adds one. The result therefore
// reads as a rate: 32 at 100 a second, 16 at 50, 1 at one a second.
int framesHolding(const TelemetrySlots& slots, std::int16_t id) {
    int n = 0;
    for (const auto& frame : slots) n += std::count(frame.begin(), frame.end(), id) > 0 ? 1 : 0;
    return n;
}

TEST(TelemetryPacking, FramesFillByRateAndSizeAndAChannelWithoutRoomIsSwitchedOff) {
    {
        SCOPED_TRACE("sixteen 1-byte channels at 100 a second fill every frame");
        auto car = telemetryCar(1);
        RateTable rates(1024, kRateOff);
        // A frame carries 16 bytes, so 16 channels of 1 byte at code 3 take all of them in all 32
        // frames, and channel 500 has nowhere to go even at one a second.
        for (int id = 10; id < 26; ++id) rates[static_cast<std::size_t>(id)] = 3;
        rates[500] = 9;
        const Packing p = packTelemetry(rates, car);
        EXPECT_FALSE(p.AllPlaced);
        // The refusal shows in the caller's own table, because packTelemetry changes the rates it
        // is given.
        EXPECT_EQ(rates[500], kRateOff);
        EXPECT_EQ(framesHolding(p.Slots, 25), 32);
    }
    {
        SCOPED_TRACE("four 4-byte channels at 100 a second leave no room for one byte a second");
        auto car = telemetryCar(4);
        car.Entries[600].DataLength = 1;
        // 4 x 4 bytes is again the full 16, this time with just four slots used: room is measured
        // in bytes, not in slots.
        RateTable rates = ratesOf({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {600, 9}});
        const Packing p = packTelemetry(rates, car);
        EXPECT_FALSE(p.AllPlaced);
        EXPECT_EQ(rates[600], kRateOff);
        EXPECT_EQ(rates[4], 3);
    }
    {
        SCOPED_TRACE("eight 2-byte channels at 50 fill the even frames; a ninth takes the odd ones");
        auto car = telemetryCar(2);
        RateTable rates(1024, kRateOff);
        for (int id = 30; id < 39; ++id) rates[static_cast<std::size_t>(id)] = 4;
        const Packing p = packTelemetry(rates, car);
        EXPECT_TRUE(p.AllPlaced);
        // Ids 30 to 37 take slots 0 to 7 of the even frames, 8 x 2 = 16 bytes, so 37 is the last
        // one in.
        for (std::size_t f = 0; f < 32; f += 2) EXPECT_EQ(p.Slots[f][7], 37) << f;
        EXPECT_EQ(p.Slots[1][0], 38);
        // -1 marks an unused slot. Slots 8 and up stay unused here because the bytes ran out
        // first.
        EXPECT_EQ(p.Slots[0][8], -1);
        EXPECT_EQ(framesHolding(p.Slots, 38), 16);
    }
    {
        SCOPED_TRACE("one a second takes one slot of one frame");
        auto car = telemetryCar(2);
        RateTable rates = ratesOf({{7, 9}, {8, 8}});
        const Packing p = packTelemetry(rates, car);
        EXPECT_EQ(framesHolding(p.Slots, 7), 1);
        // Two a second is placed before one a second.
        EXPECT_EQ(p.Slots[0][0], 8);
        // Channel 7 has the lower id but the slower rate, so it follows channel 8: rate decides
        // the order before id does.
        EXPECT_EQ(p.Slots[0][1], 7);
    }
}

TEST(TelemetryPacking, EightByteChannelsAreRefusedNotWrittenWithTheOneByteCode) {
    auto car = telemetryCar(2);
    car.Entries[40].DataLength = 8;
    RateTable rates(1024, kRateOff);
    TelemetrySlots slots{};
    // One selection mixes a refused length with an accepted one, to show that the refusal of 40
    // does not hold back 41.
    const std::int16_t selected[] = {40, 41};
    const RateChange change = applyTelemetryRate(rates, selected, 3, shared::CarConfig{}, car, slots);
    ASSERT_TRUE(change.Message);
    EXPECT_EQ(change.Message->Title, "Telemetry");
    EXPECT_NE(change.Message->Text.find("CH40"), std::string::npos);
    EXPECT_EQ(rates[40], kRateOff);
    EXPECT_EQ(rates[41], 3);

    // One already stored is not packed either.
    RateTable stored = ratesOf({{40, 3}});
    // Packing has its own check on the length, since a stored rate reaches it without passing
    // through applyTelemetryRate.
    const Packing p = packTelemetry(stored, car);
    EXPECT_EQ(framesHolding(p.Slots, 40), 0);
    EXPECT_EQ(stored[40], kRateOff);
}

TEST(TelemetryRates, EachSelectedChannelIsCheckedOnItsOwn) {
    shared::CarConfig record;
    record.EcuCalibrations[2].EcuRate = 4;  // up to "10Hz"
    auto car = telemetryCar(1);
    RateTable rates = ratesOf({{70, 9}});
    TelemetrySlots slots{};
    // With this record channel 5 may go to code 3 while 130 may not; 130 keeps the rate it had and
    // is reported in Refused.
    const std::int16_t faster[] = {5, 130};
    RateChange change = applyTelemetryRate(rates, faster, 3, record, car, slots);
    EXPECT_EQ(rates[5], 3);
    EXPECT_EQ(rates[130], kRateOff);
    EXPECT_EQ(change.Refused, std::vector<std::int16_t>{130});

    // Switching off a selection that holds an always-sent channel leaves that one at 1 a second.
    const std::int16_t off[] = {5, 70};
    // Works on the table left by the call above, where channel 5 stands at code 3, so its return
    // to off is a real change.
    change = applyTelemetryRate(rates, off, kRateOff, record, car, slots);
    EXPECT_EQ(rates[5], kRateOff);
    EXPECT_EQ(rates[70], 9);
    EXPECT_FALSE(change.Message);
}

TEST(TelemetryLayouts, OkWritesLayoutsChecksumAndPacketListByteForByte) {
    auto car = telemetryCar(2);
    car.Entries[3].DataLength = 4;
    car.Entries[9].DataLength = 1;
    RateTable rates = ratesOf({{3, 3}, {9, 4}, {12, 9}});
    const Packing p = packTelemetry(rates, car);
    shared::CarConfig record;
    shared::TelemetryPacketTable packets;
    storeTelemetry(rates, p.Slots, car, record, packets);
    const auto bytes = record.toBytes();
    // Reads a 16-bit value with the low byte first, at a byte offset into the car file's record.
    auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)); };
    // A layout word is the length in bytes times 0x400 plus the channel id: 4 bytes give 0x1000, 1
    // gives 0x400, 2 give 0x800. Ids end at 1023, so they never reach into the length part. An
    // unused slot is 0xFFFF.
    EXPECT_EQ(word(0x1BDA), 0x1000 + 3);
    EXPECT_EQ(word(0x1BDA + 2), 0x400 + 9);
    EXPECT_EQ(word(0x1BDA + 4), 0x800 + 12);
    EXPECT_EQ(word(0x1BDA + 6), 0xFFFF);
    // Each frame takes 16 words, 32 bytes, so frame 1 starts 32 bytes after frame 0.
    EXPECT_EQ(word(0x1BDA + 32), 0x1000 + 3);  // frame 1
    EXPECT_EQ(word(0x1BDA + 34), 0xFFFF);      // 50 a second: every second frame
    std::uint32_t sum = 0;
    // 32 frames of 16 words make 512 words, or 0x400 bytes, which puts the checksum right behind
    // them at 0x1FDA. It is their sum cut to 16 bits.
    for (std::size_t k = 0; k < 512; ++k) sum += word(0x1BDA + 2 * k);
    EXPECT_EQ(word(0x1FDA), sum & 0xFFFF);
    EXPECT_EQ(word(0x904), 3);
    // The element holds channel id, rate code and length in bytes.
    EXPECT_EQ(packets.Elements[0], (shared::TelemetryPacketElement{3, 3, 4}));
    EXPECT_EQ(packets.Elements[2], (shared::TelemetryPacketElement{12, 9, 2}));

    TelemetrySlots empty{};
    // Zero would name channel 0, so an empty layout has to be filled with -1.
    for (auto& f : empty) f.fill(-1);
    // 512 words of 0xFFFF sum to 512 x 65536 - 512, which leaves -512, or 0xFE00, in 16 bits.
    EXPECT_EQ(static_cast<std::uint16_t>(GetTelemCRC(telemetryLayouts(empty, car))), 0xFE00);
}

TEST(TelemetryRates, FiguresAndListFollowTheBaudRate) {
    auto car = telemetryCar(1);
    car.Entries[1023].Available = -1;
    RateTable rates = ratesOf({{2, 6}});
    for (int id = 20; id < 36; ++id) rates[static_cast<std::size_t>(id)] = 3;
    const Packing p = packTelemetry(rates, car);
    const auto figures = telemetryFigures(rates, p.Slots, car);
    EXPECT_EQ(figures.ChannelsText, "16");  // channel 2 found no room
    EXPECT_EQ(figures.UsageText, "100.0%");

    const auto rows = telemetryRows(car, ratesOf({{2, 6}}), kDoubledRateBaud, "");
    ASSERT_EQ(rows.size(), 1023u);  // 1023 is never listed
    // Code 6 is 10 a second at the ordinary baud setting and reads as 20 at the doubled one; the
    // stored code is the same. Rows start at id 0 without gaps here, so the index equals the id.
    EXPECT_EQ(rows[2].Rate, "20");
    EXPECT_EQ(telemetryRows(car, ratesOf({{2, 6}}), 72, "")[2].Rate, "10");
    EXPECT_EQ(telemetryRows(car, rates, 72, "CH3").size(), 111u);  // CH3, CH30..CH39, CH300..CH399
}

TEST(TelemetryRates, TheListFilterComparesTheBlankPaddedName) {
    auto car = telemetryCar(1);
    shared::test::expectPaddedFilter([&](const std::string& name, const std::string& filter) {
        platform::storeText(car.Entries[5].ChannelName, name);
        const auto rows = telemetryRows(car, ratesOf({}), 72, filter);
        // Looks for id 5 alone, as other channels may pass the same filter under their own names.
        return std::any_of(rows.begin(), rows.end(), [](const RateRow& r) { return r.Id == 5; });
    });
}

// A save merges the rates channel by channel against the rates the window opened on, over the
// rates the files hold now: a channel changed on one side takes that side's rate, one changed on
// both to other rates is asked, named with both rates as the list shows them (doubled at 38,400
// baud), and Yes takes the window's rate of that channel alone. What is derived (frames, count,
// list) comes from the merged rates; rates that find no room together store nothing.
TEST(TelemetryMerge, RatesMergeChannelByChannelAndTheSetUpIsMadeFromTheMergedRates) {
    const auto car = telemetryCar(2);
    // The common starting point: a side counts as having changed a channel when its rate differs
    // from this one.
    const RateTable base = ratesOf({{3, 6}, {4, 6}, {64, 6}});
    const struct {
        const char* name;
        RateTable mine, now;
        std::int16_t baud;
        std::vector<std::string> asked;  // "<channel>: <file now> / <window>"
        RateTable merged;                // after Yes where something is asked
    } cases[] = {
        {"each side another channel",
         ratesOf({{3, 5}, {4, 6}, {64, 6}}),
         ratesOf({{3, 6}, {4, 5}, {64, 6}}),
         0,
         {},
         ratesOf({{3, 5}, {4, 5}, {64, 6}})},
        {"one added there, one switched off here",
         ratesOf({{3, 6}, {4, 6}}),
         ratesOf({{3, 6}, {4, 6}, {64, 6}, {65, 7}}),
         0,
         {},
         ratesOf({{3, 6}, {4, 6}, {65, 7}})},
        {"both sides alike",
         ratesOf({{3, 5}, {4, 6}, {64, 6}}),
         ratesOf({{3, 5}, {4, 6}, {64, 6}}),
         0,
         {},
         ratesOf({{3, 5}, {4, 6}, {64, 6}})},
        {"the same channel to other rates",
         ratesOf({{3, 7}, {4, 6}, {64, 5}}),
         ratesOf({{3, 5}, {4, 5}, {64, 6}}),
         0,
         {"CH3: 20 Hz / 5 Hz"},
         ratesOf({{3, 7}, {4, 5}, {64, 5}})},
        {"switched off there, another rate here, at 38,400 baud",
         ratesOf({{3, 7}, {4, 6}, {64, 6}}),
         ratesOf({{4, 6}, {64, 6}}),
         kDoubledRateBaud,
         {"CH3: Off / 10 Hz"},
         ratesOf({{3, 7}, {4, 6}, {64, 6}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto merge = mergeTelemetryRates("/setup/MTELEM.DSC", base, c.mine, c.now, car, c.baud,
                                         platform::WriteIntent::Own);
        std::vector<std::string> asked;
        for (const auto& change : merge.asked) {
            EXPECT_EQ(change.field, kTelemetryRateField);
            asked.push_back(change.name + ": " + change.nowText + " / " + change.windowText);
        }
        EXPECT_EQ(asked, c.asked);
        if (!merge.asked.empty()) {
            // The confirmation is built from the very changes that were asked, and the merge is
            // then run again on the same inputs, now with nothing left to ask.
            const auto yes = platform::WriteIntent::Own.confirming(merge.asked);
            merge = mergeTelemetryRates("/setup/MTELEM.DSC", base, c.mine, c.now, car, c.baud, yes);
            ASSERT_TRUE(merge.asked.empty());
        }
        EXPECT_EQ(merge.rates, c.merged);
        shared::CarConfig record;
        shared::TelemetryPacketTable packets;
        ASSERT_TRUE(deriveTelemetrySetup(merge.rates, car, record, packets).empty());
        // A copy, because packTelemetry needs a table it can write to and the case is const.
        RateTable expected = c.merged;
        const Packing packing = packTelemetry(expected, car);
        EXPECT_EQ(record.TelemetryFrames, telemetryLayouts(packing.Slots, car));
        EXPECT_EQ(record.TelemetryCheck, GetTelemCRC(record.TelemetryFrames));
        // Codes below 10 are rates at which a channel is sent; kRateOff is not among them.
        EXPECT_EQ(record.TelemetryChannelCount,
                  std::count_if(c.merged.begin(), c.merged.end(), [](std::uint8_t r) { return r < 10; }));
        // The round trip: the packet list and its count alone must give back the merged rates.
        EXPECT_EQ(shared::TelemetryRatesFromPackets(packets, record.TelemetryChannelCount, car), c.merged);
    }
    {
        SCOPED_TRACE("rates that find no room together store nothing and name the channels without room");
        const auto wide = telemetryCar(4);
        shared::CarConfig record;
        // A marker value: finding 7 afterwards shows that the failed derivation did not write its
        // own count.
        record.TelemetryChannelCount = 7;
        shared::TelemetryPacketTable packets;
        const auto without =
            deriveTelemetrySetup(ratesOf({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {600, 9}}), wide, record, packets);
        EXPECT_EQ(without, std::vector<std::string>{"CH600"});
        EXPECT_EQ(record.TelemetryChannelCount, 7);
    }
}

}  // namespace
}  // namespace config::features
