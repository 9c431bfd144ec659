/*
 * Tests the frame check value and the parser that picks radio frames out of a byte stream. A frame
 * is 20 bytes: 0x3A, 0x11, an index from 0 to 31, 16 payload bytes and a check byte. The parser
 * takes one byte at a time, keeps its place between calls and hands out a frame once its check
 * byte fits; otherwise it goes back to hunting for a start.
 */
#include "shared/radio_frame.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "shared/crc8.h"

namespace {

using shared::ComputeCrc8;
using shared::FrameParser;
using shared::RadioFrame;

std::vector<std::uint8_t> frameBytes(std::uint8_t index, const std::array<std::uint8_t, 16>& payload) {
    auto f = shared::EncodeRadioFrame(index, payload);
    return {f.begin(), f.end()};
}

// The parser is passed by reference and keeps its state, so a test can feed one stream in several
// calls.
std::vector<RadioFrame> feedAll(FrameParser& parser, const std::vector<std::uint8_t>& bytes) {
    std::vector<RadioFrame> out;
    for (auto b : bytes) {
        if (auto f = parser.feed(b)) out.push_back(*f);
    }
    return out;
}

// The values 1 to 16 include neither 0x3A nor 0x11, so a parser hunting through this payload finds
// no false start in it.
constexpr std::array<std::uint8_t, 16> kPayload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(ComputeCrc8, GivesTheMaximCheckValues) {
    constexpr std::string_view check = "123456789";
    EXPECT_EQ(ComputeCrc8(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xA1);
    std::array<std::uint8_t, 16> zeros{};
    EXPECT_EQ(ComputeCrc8(zeros.data(), zeros.size()), 0);
    // One bit: 0x01 alone runs the reflected polynomial eight times.
    std::uint8_t one = 0x01;
    // Each step shifts right and, if a one falls out, applies 0x8C: 01, 8C, 46, 23, 9D, C2, 61,
    // BC, 5E.
    EXPECT_EQ(ComputeCrc8(&one, 1), 0x5E);
}

TEST(FrameParser, TakesAGoodFrameAndDropsOneWithAWrongCheckByte) {
    FrameParser parser;
    auto good = frameBytes(5, kPayload);
    auto frames = feedAll(parser, good);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].FrameIndex, 5);
    EXPECT_EQ(frames[0].Payload, kPayload);

    auto bad = good;
    // One flipped bit in the check byte is enough to have the whole frame dropped and counted.
    bad.back() ^= 0x01;
    EXPECT_TRUE(feedAll(parser, bad).empty());
    EXPECT_EQ(parser.badChecks(), 1u);
    // The parser is hunting again: the next good frame is taken.
    EXPECT_EQ(feedAll(parser, good).size(), 1u);
}

TEST(FrameParser, AllZeroPayloadHasCheckByteZero) {
    FrameParser parser;
    std::vector<std::uint8_t> f = {0x3A, 0x11, 0};
    f.resize(3 + 16, 0);
    f.push_back(0);
    EXPECT_EQ(feedAll(parser, f).size(), 1u);
}

TEST(FrameParser, AcceptsFrameIndex31AndDropsIndex32) {
    FrameParser parser;
    auto last = feedAll(parser, frameBytes(31, kPayload));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].FrameIndex, 31);
    EXPECT_TRUE(feedAll(parser, frameBytes(32, kPayload)).empty());
    EXPECT_EQ(parser.badChecks(), 0u) << "index 32 is dropped at its own byte, not by the check";
}

TEST(FrameParser, SkipsNoiseBetweenFramesAndLosesAFrameAfterADoubledStart) {
    FrameParser parser;
    // The 0x11 in the noise has no 0x3A before it, so it must not count as the second start byte.
    auto noise = std::vector<std::uint8_t>{0x00, 0x11, 0xFF, 0x05};
    auto stream = noise;
    auto f = frameBytes(7, kPayload);
    stream.insert(stream.end(), f.begin(), f.end());
    EXPECT_EQ(feedAll(parser, stream).size(), 1u);

    // ':' ':' 0x11 ...: the second ':' sends the parser back to hunting and 0x11 starts nothing.
    std::vector<std::uint8_t> doubled = {0x3A};
    doubled.insert(doubled.end(), f.begin(), f.end());
    EXPECT_TRUE(feedAll(parser, doubled).empty());
}

TEST(FrameParser, AssemblesAFrameSplitAcrossReads) {
    FrameParser parser;
    auto f = frameBytes(3, kPayload);
    // The cut falls inside the payload: three header bytes and six payload bytes come first, the
    // other ten and the check byte later.
    std::vector<std::uint8_t> firstRead(f.begin(), f.begin() + 9);
    std::vector<std::uint8_t> secondRead(f.begin() + 9, f.end());
    EXPECT_TRUE(feedAll(parser, firstRead).empty());
    auto frames = feedAll(parser, secondRead);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Payload, kPayload);
}

TEST(FrameParser, ALostByteCostsTheFrameAndItsFollower) {
    FrameParser parser;
    auto f = frameBytes(1, kPayload);
    std::vector<std::uint8_t> stream(f.begin(), f.end());
    // With 19 bytes left, the frame's own check byte fills the sixteenth payload place and the
    // next frame's 0x3A is read as the check. Hunting resumes at that frame's 0x11, too late to
    // catch it.
    stream.erase(stream.begin() + 10);  // a payload byte lost on the line
    stream.insert(stream.end(), f.begin(), f.end());
    stream.insert(stream.end(), f.begin(), f.end());
    // The short frame eats the next frame's start as payload, so only the third arrives.
    EXPECT_EQ(feedAll(parser, stream).size(), 1u);
}

}  // namespace
