#include "pipewell/link_receive_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pipewell {
namespace {

using Bytes = std::vector<std::uint8_t>;
using State = MessageCut::State;

struct Message {
    std::string tag;
    Bytes data;
    bool operator==(const Message&) const = default;
};

// Copies as much of `bytes` as the buffer has room for, as one read from the connection would;
// gives how many it took.
std::size_t receive(LinkReceiveBuffer& buffer, std::span<const std::uint8_t> bytes) {
    const auto room = buffer.room();
    const std::size_t n = std::min(room.size(), bytes.size());
    std::copy_n(bytes.begin(), n, room.begin());
    buffer.received(n);
    return n;
}

// Takes the whole message waiting and splits it into its tag and data.
Message takeMessage(LinkReceiveBuffer& buffer) {
    const MessageCut cut = buffer.next();
    EXPECT_EQ(cut.state, State::Whole);
    if (cut.state != State::Whole) return {};
    const auto bytes = buffer.take(cut);
    const auto tagSize = static_cast<std::size_t>(cut.header.tagLength);
    const auto tag = tagOfField(bytes.subspan(LinkHeader::kSize, tagSize));
    EXPECT_TRUE(tag.has_value());
    const auto data = bytes.subspan(LinkHeader::kSize + tagSize);
    return {std::string(tag.value_or("")), Bytes(data.begin(), data.end())};
}

Bytes encode(const Message& m) { return encodeLinkMessage(m.tag, m.data); }

Bytes dataOf(std::size_t size, std::uint8_t seed) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(seed + i * 7);
    return data;
}

// Every split of a message into two reads, after a whole message that is still waiting: inside
// the length fields, at the header's end, inside the tag, at the tag's NUL and inside the data.
TEST(LinkReceiveBuffer, CutsAMessageSplitAtEveryByteOnlyOnceItIsWhole) {
    const Message first{"lead", {9}};
    for (const Message& m : {Message{"Oil", dataOf(5, 1)}, Message{std::string(79, 'T'), dataOf(4096, 3)}}) {
        const Bytes bytes = encode(m);
        for (std::size_t split = 1; split < bytes.size(); ++split) {
            SCOPED_TRACE("split after byte " + std::to_string(split) + " of " + std::to_string(bytes.size()));
            LinkReceiveBuffer buffer;
            Bytes lead = encode(first);
            lead.insert(lead.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(split));
            ASSERT_EQ(receive(buffer, lead), lead.size());
            EXPECT_EQ(takeMessage(buffer), first);
            const MessageCut partial = buffer.next();
            EXPECT_EQ(partial.state, split < LinkHeader::kSize ? State::NeedHeader : State::NeedBody);
            if (partial.state == State::NeedBody) {
                EXPECT_EQ(partial.size, bytes.size());
            }
            const auto rest = std::span<const std::uint8_t>(bytes).subspan(split);
            ASSERT_EQ(receive(buffer, rest), rest.size());
            EXPECT_EQ(takeMessage(buffer), m);
            EXPECT_EQ(buffer.waiting(), 0u);
            EXPECT_EQ(buffer.next().state, State::NeedHeader);
        }
    }
}

// A burst of messages far larger than the buffer, read in pieces of every length that leave
// messages straddling the buffer's end: each comes out once, whole and in order.
TEST(LinkReceiveBuffer, CutsEveryMessageOfALongBurstInOrder) {
    std::vector<Message> sent;
    Bytes stream;
    for (std::size_t k = 0; k < 120; ++k) {
        const std::size_t size = k % 3 == 0 ? 4096 : 1 + (k * 37) % 700;
        sent.push_back({"ch" + std::to_string(k), dataOf(size, static_cast<std::uint8_t>(k))});
        const Bytes one = encode(sent.back());
        stream.insert(stream.end(), one.begin(), one.end());
    }
    ASSERT_GT(stream.size(), 2 * LinkReceiveBuffer::kCapacity);
    for (const std::size_t readSize :
         {std::size_t{1}, std::size_t{7}, std::size_t{4103}, std::size_t{65536}}) {
        SCOPED_TRACE("reads of up to " + std::to_string(readSize) + " bytes");
        LinkReceiveBuffer buffer;
        std::vector<Message> got;
        std::size_t at = 0;
        while (at < stream.size() || buffer.next().state == State::Whole) {
            if (buffer.next().state == State::Whole) {
                got.push_back(takeMessage(buffer));
                continue;
            }
            const auto piece = std::span<const std::uint8_t>(stream).subspan(at).first(
                std::min(readSize, stream.size() - at));
            const std::size_t taken = receive(buffer, piece);
            ASSERT_GT(taken, 0u) << "no room while a message is not whole";
            at += taken;
        }
        EXPECT_EQ(got, sent);
        EXPECT_EQ(buffer.waiting(), 0u);
    }
}

TEST(LinkReceiveBuffer, RefusesAHeaderOutOfLimitsAsSoonAsItIsInAndForgetsWhatWaitsWhenCleared) {
    LinkReceiveBuffer buffer;
    const Bytes bad{81, 0, 0, 0, 1, 0, 0};
    ASSERT_EQ(receive(buffer, bad), bad.size());
    EXPECT_EQ(buffer.next().state, State::NeedHeader);
    const Bytes last{0};
    ASSERT_EQ(receive(buffer, last), 1u);
    EXPECT_EQ(buffer.next().state, State::OutOfLimits);

    // What a gone client left behind never starts the next client's stream.
    buffer.clear();
    const Message next{"next", {42}};
    const Bytes bytes = encode(next);
    ASSERT_EQ(receive(buffer, bytes), bytes.size());
    EXPECT_EQ(takeMessage(buffer), next);
}

}  // namespace
}  // namespace pipewell
