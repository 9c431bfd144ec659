/*
 * Feeds encoded datagrams straight into a ChannelTable, without socket or thread, and checks the
 * outcome, the channel count and the lookups. Descriptions set the channels and a sequence number;
 * values are accepted when they carry that number and fit the count. The tests depend on the order
 * of the datagrams, since each builds on what the table already holds.
 */
#include "skyfeed/channel_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using shared::ChannelDescription;
using skyfeed::ChannelTable;
using Kind = skyfeed::DatagramOutcome::Kind;

ChannelDescription describe(std::int16_t id, const char* label) {
    ChannelDescription d;
    shared::StoreNulText(d.Label, std::span(label, std::strlen(label)));
    d.ChanId = id;
    return d;
}

std::vector<std::uint8_t> descriptions(std::int32_t sequence, const std::vector<ChannelDescription>& d) {
    std::vector<std::uint8_t> out;
    shared::WriteDescriptionsDatagram(sequence, d, out);
    return out;
}

// The extra bytes are filled with 0xEE after encoding, so they stand for trailing data that the
// encoder did not write.
std::vector<std::uint8_t> values(std::int32_t sequence, const std::vector<float>& v,
                                 std::size_t extraBytes = 0) {
    std::vector<std::uint8_t> out;
    shared::WriteValuesDatagram(sequence, v, out);
    out.resize(out.size() + extraBytes, 0xEE);
    return out;
}

// Encoded, these take an 8-byte head and 50 bytes per entry, 8 + 3 * 50 = 158; their values take 8
// + 3 * 4 = 20.
const std::vector<ChannelDescription> kThree = {describe(5, "Oil Press"), describe(70, "RPM"),
                                                describe(200, "Fuel")};

TEST(ChannelTable, AcceptsValuesOnlyForTheDescriptionsHeld) {
    struct Step {
        const char* name;
        std::vector<std::uint8_t> datagram;
        Kind kind;
        std::size_t countAfter;
    };
    // The steps run in order on one table. With three spare bytes, 15 bytes follow the head, which
    // is three whole floats and a rest that is ignored; a fourth whole float makes the datagram
    // Invalid instead. An empty description list is a valid change: it sets the count to 0, after
    // which even one value is too many.
    const Step steps[] = {
        {"values before any description", values(3, {1.0f}), Kind::Ignored, 0},
        {"three descriptions, 158 bytes", descriptions(7, kThree), Kind::Changed, 3},
        {"three values, 20 bytes", values(7, {1.0f, 2.0f, 3.0f}), Kind::Data, 3},
        {"the same descriptions again", descriptions(7, kThree), Kind::Ignored, 3},
        {"four values", values(7, {1.0f, 2.0f, 3.0f, 4.0f}), Kind::Invalid, 3},
        {"values of another sequence", values(6, {9.0f, 9.0f, 9.0f}), Kind::Ignored, 3},
        {"three bytes beyond the last value", values(7, {4.0f, 5.0f, 6.0f}, 3), Kind::Data, 3},
        {"another type",
         [] {
             auto d = values(7, {1.0f, 2.0f, 3.0f});
             // Overwrites the first byte of the head, leaving sequence and values valid, so the
             // type alone causes the rejection.
             d[0] = 3;
             return d;
         }(),
         Kind::Ignored, 3},
        {"shorter than the head", std::vector<std::uint8_t>{2, 0, 0, 0, 8, 0, 0}, Kind::Ignored, 3},
        {"no entries", descriptions(8, {}), Kind::Changed, 0},
        {"no values", values(8, {}), Kind::Data, 0},
        {"three spare bytes only", values(8, {}, 3), Kind::Data, 0},
        {"one value too many", values(8, {1.0f}), Kind::Invalid, 0},
    };
    ChannelTable table;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        auto outcome = table.HandleDatagram(s.datagram);
        EXPECT_EQ(outcome.kind, s.kind);
        // The count is checked after rejected datagrams too, which must leave the table as it was.
        EXPECT_EQ(table.count(), s.countAfter);
    }
}

TEST(ChannelTable, ReadsTheLatestValueByIdAndByName) {
    ChannelTable table;
    float v = -1.0f;
    EXPECT_FALSE(table.ReadChannelById(70, v)) << "nothing before the first descriptions";
    auto changed = table.HandleDatagram(descriptions(7, kThree));
    ASSERT_EQ(changed.descriptions.size(), 3u);
    EXPECT_STREQ(changed.descriptions[1].Label.data(), "RPM");
    auto data = table.HandleDatagram(values(7, {1.5f, 6500.0f, 12.25f}));
    EXPECT_EQ(data.values, (std::vector<float>{1.5f, 6500.0f, 12.25f}));
    ASSERT_TRUE(table.ReadChannelById(70, v));
    EXPECT_EQ(v, 6500.0f);
    // Case does not matter, but "Oil" below is not found: a shorter name is no match for "Oil
    // Press".
    ASSERT_TRUE(table.ReadChannelByName("oil PRESS", v));
    EXPECT_EQ(v, 1.5f);
    EXPECT_FALSE(table.ReadChannelByName("Oil", v));
    EXPECT_FALSE(table.ReadChannelById(71, v));

    // Labels that share their first 16 characters: the first in table order is found.
    table.HandleDatagram(
        descriptions(9, {describe(1, "Front Left Wheel Speed"), describe(2, "front left wheel spin")}));
    // "Front Left Wheel" is exactly 16 characters, so the name looked up below matches both
    // labels; 10 rather than 20 shows that the first entry wins.
    table.HandleDatagram(values(9, {10.0f, 20.0f}));
    ASSERT_TRUE(table.ReadChannelByName("FRONT LEFT WHEEL anything", v));
    EXPECT_EQ(v, 10.0f);
}

TEST(ChannelTable, DropsDescriptionsBeyondTheTableAndKeepsWhatItHeld) {
    ChannelTable table;
    table.HandleDatagram(descriptions(7, kThree));
    // One entry above the limit of 256. The datagram is refused whole rather than cut to 256, so
    // the three channels and sequence 7 remain in use.
    std::vector<ChannelDescription> tooMany(257, describe(1, "X"));
    auto outcome = table.HandleDatagram(descriptions(8, tooMany));
    EXPECT_EQ(outcome.kind, Kind::Invalid);
    EXPECT_EQ(table.count(), 3u);
    EXPECT_EQ(table.HandleDatagram(values(7, {1.0f, 2.0f, 3.0f})).kind, Kind::Data)
        << "the held sequence value stays";

    // Exactly 256 entries are accepted, although they all share one id and label: duplicates are
    // no reason to refuse.
    std::vector<ChannelDescription> full(256, describe(1, "X"));
    EXPECT_EQ(table.HandleDatagram(descriptions(9, full)).kind, Kind::Changed);
    EXPECT_EQ(table.count(), 256u);
    EXPECT_EQ(table.HandleDatagram(values(9, std::vector<float>(256, 1.0f))).kind, Kind::Data);
}

}  // namespace
