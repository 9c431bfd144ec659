/*
 * Connects the feeder directly to a frame parser in memory and compares what the parser accepts
 * with what the feeder says it sent. Each test sets at most one fault, so a lost frame can be put
 * down to it.
 */
#include "tools/radiofeeder/radio_feeder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using radiofeeder::FeedOptions;
using radiofeeder::RadioFeeder;

// Feeds frames into a frame parser and counts what it takes.
struct Outcome {
    radiofeeder::FeedCounts counts;
    std::uint64_t parsed = 0;
    std::size_t writes = 0;
    std::vector<std::uint16_t> counters;
};

// The writer holds a reference to the local result and parser, and the parser lives through the
// whole run because a frame may arrive over two writes.
Outcome run(FeedOptions options, int frames) {
    Outcome out;
    shared::FrameParser parser;
    RadioFeeder feeder(options, [&](std::span<const std::uint8_t> bytes) {
        ++out.writes;
        for (auto b : bytes) {
            if (auto f = parser.feed(b)) {
                ++out.parsed;
                // Joins the counter low byte first, the reverse of PayloadOf: 44 and 1 give 300.
                out.counters.push_back(static_cast<std::uint16_t>(f->Payload[0] | (f->Payload[1] << 8)));
            }
        }
        return true;
    });
    for (int i = 0; i < frames; ++i) EXPECT_TRUE(feeder.feedOne());
    out.counts = feeder.counts();
    return out;
}

TEST(RadioFeeder, CleanFramesAllArriveInOrder) {
    auto out = run(FeedOptions{}, 50);
    EXPECT_EQ(out.parsed, 50u);
    EXPECT_EQ(out.writes, 50u);
    ASSERT_EQ(out.counters.size(), 50u);
    // Numbering starts at 0, so the 50th frame carries 49.
    EXPECT_EQ(out.counters[49], 49);
}

TEST(RadioFeeder, FaultsCostOnlyTheFramesTheyHit) {
    FeedOptions split;
    split.Split = true;
    auto s = run(split, 50);
    EXPECT_EQ(s.parsed, 50u) << "split frames are assembled";
    EXPECT_EQ(s.writes, 100u);

    FeedOptions drop;
    drop.DropPercent = 30;
    auto d = run(drop, 200);
    EXPECT_GT(d.counts.Dropped, 0u);
    // Dropped frames count in neither number, so the two must match exactly.
    EXPECT_EQ(d.parsed, d.counts.Sent);

    FeedOptions garble;
    garble.GarblePercent = 30;
    auto g = run(garble, 200);
    EXPECT_GT(g.counts.Garbled, 0u);
    EXPECT_EQ(g.parsed, g.counts.Sent) << "a garbled frame fails its check, its neighbours do not";
}

}  // namespace
