/*
 * Checks how telemetry destination settings are read from a settings store and what bytes a sender
 * built from them puts on the wire. The settings cases write text values under one section and
 * compare the parsed result, or the refusal's message, with a table row. The sending cases point
 * the store at a loopback receiver, set up a sender, rebuild its descriptions and then inspect
 * each datagram that arrives. The order matters: the receiver's port must be stored before the
 * set-up, and a rebuild must come before descriptions are sent, since the send call takes only a
 * count. Descriptions and values are tied together by a sequence value in their shared 8-byte
 * header.
 */
#include "beamhub/datagram_sender.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>

#include <cstring>

#include "beamhub/tests/test_support.h"
#include "platform/core/byte_io.h"

namespace {

using beamhub::TelemetrySender;
using shared::ChannelDescription;
using namespace beamhub::testing;

// The spans end before the terminating NUL, so empty units arrive as a span of length zero.
shared::ChannelDescription describe(std::int16_t id, const char* label, const char* units) {
    shared::ChannelDescription d;
    shared::StoreNulText(d.Label, std::span(label, std::strlen(label)));
    d.ChanId = id;
    shared::StoreNulText(d.Units, std::span(units, std::strlen(units)));
    return d;
}

// "Default" and "Source" are read by their first letters, each value within its buffer.
TEST(MulticastSettings, ReadsTheDestinationAndSource) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> values;
        // When this is false, the row's group, source, address and port are placeholders that are
        // not compared; only the refusal text is.
        bool ok;
        bool group;
        bool source;
        std::uint32_t address;
        std::uint16_t port;
        const char* said = "";  // what a refusal's text names
    };
    const Case cases[] = {
        {"group",
         {{"Default", "Yes"}, {"Address", "235.0.0.1"}, {"Port", "9090"}},
         true,
         true,
         true,
         0xEB000001u,
         9090},
        {"yes in three letters",
         {{"Default", "yes"}, {"Address", "127.0.0.1"}, {"Port", "9090"}},
         true,
         true,
         true,
         0x7F000001u,
         9090},
        {"Y alone is the group",
         {{"Default", "Y"}, {"Address", "235.0.0.1"}, {"Port", "9090"}},
         true,
         true,
         true,
         0xEB000001u,
         9090},
        {"1 is broadcast",
         {{"Default", "1"}, {"Address", "235.0.0.1"}, {"Port", "9090"}},
         true,
         false,
         true,
         0xFFFFFFFFu,
         9090},
        {"four letters do not fit",
         {{"Default", "Yess"}, {"Address", "235.0.0.1"}, {"Port", "9090"}},
         true,
         false,
         true,
         0xFFFFFFFFu,
         9090},
        {"broadcast", {{"Default", "No"}, {"Port", "9091"}}, true, false, true, 0xFFFFFFFFu, 9091},
        {"no Default is broadcast", {{"Port", "9092"}}, true, false, true, 0xFFFFFFFFu, 9092},
        {"source ECU",
         {{"Default", "N"}, {"Source", "ECU"}, {"Port", "1"}},
         true,
         false,
         false,
         0xFFFFFFFFu,
         1},
        {"source too long", {{"Source", "ECUfile"}, {"Port", "1"}}, true, false, true, 0xFFFFFFFFu, 1},
        {"bad address",
         {{"Default", "yes"}, {"Address", "no.where"}, {"Port", "5"}},
         true,
         true,
         true,
         0xFFFFFFFFu,
         5},
        {"port after blanks", {{"Default", "N"}, {"Port", " 47321"}}, true, false, true, 0xFFFFFFFFu, 47321},
        {"last port", {{"Default", "N"}, {"Port", "65535"}}, true, false, true, 0xFFFFFFFFu, 65535},
        // A port that names none would send every datagram to nobody without a word.
        {"port no number",
         {{"Default", "N"}, {"Port", "abc"}},
         false,
         false,
         false,
         0,
         0,
         "\"Port\" of Telemetry\\Multicast holds \"abc\""},
        {"port 0", {{"Default", "N"}, {"Port", "0"}}, false, false, false, 0, 0, "holds \"0\""},
        {"port past the last",
         {{"Default", "N"}, {"Port", "70000"}},
         false,
         false,
         false,
         0,
         0,
         "holds \"70000\""},
        {"no port",
         {{"Default", "Yes"}, {"Address", "235.0.0.1"}},
         false,
         false,
         false,
         0,
         0,
         "\"Port\" of Telemetry\\Multicast is missing"},
        {"group without address",
         {{"Default", "Yes"}, {"Port", "9090"}},
         false,
         false,
         false,
         0,
         0,
         "\"Address\" of Telemetry\\Multicast is missing"},
        {"no key", {}, false, false, false, 0, 0, "no settings in Telemetry\\Multicast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and store for each row keep values from leaking into the next one; rows
        // that omit "Default" or "Port" depend on the value being absent.
        test_support::ScratchDir dir;
        auto store = openStore(dir);
        // The "no key" row has an empty list, so nothing is written and the section itself does
        // not exist when it is read.
        for (auto [name, value] : c.values)
            ASSERT_TRUE(store->saveString("Telemetry\\Multicast", name, value).ok());
        auto s = beamhub::ReadMulticastSettings(*store);
        ASSERT_EQ(s.ok(), c.ok);
        if (!c.ok) {
            EXPECT_NE(s.message().find(c.said), std::string::npos) << s.message();
            // A refused result holds no settings, so the field checks below must not run on it.
            continue;
        }
        EXPECT_EQ(s->GroupMode, c.group);
        EXPECT_EQ(s->SourceFlag, c.source);
        // In the "bad address" row group mode stays on while the address becomes broadcast, so
        // mode and address have to be checked separately.
        EXPECT_EQ(s->Address, c.address);
        EXPECT_EQ(s->Port, c.port);
    }
}

TEST(TelemetrySender, SetsUpGroupAndBroadcastDestinations) {
    test_support::ScratchDir dir;
    auto store = openStore(dir);
    sendToLoopback(*store, 9090);
    auto group = TelemetrySender::SetupMulticast(*store);
    ASSERT_TRUE(group.ok()) << group.message();
    EXPECT_TRUE(group->settings().GroupMode);

    // Only "Default" changes; the address and port stay stored. The second set-up therefore shows
    // that this one value moves the destination from the group to broadcast.
    ASSERT_TRUE(store->saveString("Telemetry\\Multicast", "Default", "No").ok());
    auto broadcast = TelemetrySender::SetupMulticast(*store);
    ASSERT_TRUE(broadcast.ok()) << broadcast.message();
    EXPECT_FALSE(broadcast->settings().GroupMode);
    EXPECT_EQ(broadcast->destination().Address, 0xFFFFFFFFu);
}

TEST(TelemetrySender, SendsThreeChannelsWithSequenceValuesThatFollowRebuilds) {
    test_support::ScratchDir dir;
    auto store = openStore(dir);
    test_support::UdpReceiver listener;
    sendToLoopback(*store, listener.port());
    auto sender = TelemetrySender::SetupMulticast(*store);
    ASSERT_TRUE(sender.ok()) << sender.message();

    std::vector<shared::ChannelDescription> three = {describe(5, "Oil Press", "bar"), describe(70, "RPM", ""),
                                                     describe(200, "Math 9", "kg")};
    // The run's first value is its own; each rebuild moves it on by one.
    const std::int32_t first = sender->sequence() + 1;
    // Supplies the descriptions that later sends use and steps the sequence value, so it has to
    // run before the first send.
    sender->RebuildDescriptions(three);
    ASSERT_TRUE(sender->SendChannelDescriptions(3).ok());
    auto d = listener.next();
    ASSERT_TRUE(d);
    // 8 header bytes and three descriptions of 50 bytes: 8 + 3 * 50 = 158.
    ASSERT_EQ(d->size(), 158u);
    // Hand-built bytes of the head and the second description.
    std::vector<std::uint8_t> expectHead = {2, 0, 0, 0};
    // The sequence value goes out low byte first: the shifts are 0, 8, 16 and 24 bits.
    for (int k = 0; k < 4; ++k) expectHead.push_back(static_cast<std::uint8_t>(first >> (8 * k)));
    EXPECT_TRUE(std::equal(expectHead.begin(), expectHead.end(), d->begin()));
    // Skips the header and the first description. Within a description the label starts at 0, the
    // two-byte channel id at 32 and the units at 34.
    const std::uint8_t* second = d->data() + 8 + 50;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second)), "RPM");
    // Id 70 fits in the low byte, which comes first, so the next byte is 0.
    EXPECT_EQ(second[32], 70);
    EXPECT_EQ(second[33], 0);
    EXPECT_EQ(second[34], 0) << "empty units are a lone NUL";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->data() + 8 + 100 + 34)), "kg");

    std::array<float, 256> values{};
    values[0] = 1.5f;
    values[1] = 6500.0f;
    values[2] = -0.25f;
    // Only the first three of the 256 floats are passed; the datagram is 8 + 3 * 4 = 20 bytes.
    ASSERT_TRUE(sender->SendChannelValues(std::span(values).first(3)).ok());
    auto v = listener.next();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), 20u);
    platform::ByteReader r(*v);
    // Type 1 marks values, where the descriptions above carried type 2; the same sequence value
    // follows in both.
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.i32(), first);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_EQ(r.f32(), 6500.0f);
    EXPECT_EQ(r.f32(), -0.25f);

    // A repeat without rebuild keeps the sequence value; a rebuild moves it on.
    ASSERT_TRUE(sender->SendChannelDescriptions(3).ok());
    EXPECT_EQ(shared::ReadDatagramHeader(*listener.next())->Sequence, first);
    // No descriptions are sent between this rebuild and the values, so first + 1 below shows that
    // the rebuild itself steps the sequence, not the sending of descriptions.
    sender->RebuildDescriptions(three);
    ASSERT_TRUE(sender->SendChannelValues(std::span(values).first(3)).ok());
    EXPECT_EQ(shared::ReadDatagramHeader(*listener.next())->Sequence, first + 1);

    // Another run starts somewhere else: a receiver left running takes that run's descriptions.
    auto again = TelemetrySender::SetupMulticast(*store);
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_NE(again->sequence(), sender->sequence());
    // This sender has not been rebuilt yet, so the first value it would send is sequence() + 1.
    EXPECT_GT(again->sequence() + 1, 0) << "no run sends 0, which a receiver that took nothing holds";
}

TEST(TelemetrySender, SendsAtMost256Channels) {
    test_support::ScratchDir dir;
    auto store = openStore(dir);
    test_support::UdpReceiver listener;
    sendToLoopback(*store, listener.port());
    auto sender = TelemetrySender::SetupMulticast(*store);
    ASSERT_TRUE(sender.ok()) << sender.message();
    std::vector<shared::ChannelDescription> many;
    // Each id equals its index, so finding id 255 at index 255 proves that the first 256 channels
    // are sent in order.
    for (int id = 0; id < 300; ++id) many.push_back(describe(static_cast<std::int16_t>(id), "C", "u"));
    sender->RebuildDescriptions(many);
    std::vector<float> values(300, 2.0f);

    // 256 is exactly the limit and 300 is past it; both must give datagrams of the same size.
    for (std::size_t count : {std::size_t{256}, std::size_t{300}}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(sender->SendChannelDescriptions(count).ok());
        auto d = listener.next();
        ASSERT_TRUE(d);
        // 8 + 256 * 50 = 12808; all 300 descriptions would have taken 15008.
        EXPECT_EQ(d->size(), 12808u);
        EXPECT_EQ(shared::ReadChannelDescription(*d, 255).ChanId, 255);
        ASSERT_TRUE(sender->SendChannelValues(std::span(values).first(count)).ok());
        auto v = listener.next();
        ASSERT_TRUE(v);
        // Values are cut at the same limit: 8 + 256 * 4 = 1032 bytes, even when the span holds 300
        // floats.
        EXPECT_EQ(v->size(), 1032u);
    }
}

}  // namespace
