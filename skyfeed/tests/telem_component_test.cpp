/*
 * Drives the registered component as a client would: it creates the object, connects a sink, joins
 * a free local port and sends real UDP datagrams to it. Events arrive on the object's receive
 * thread, so the tests wait with a time limit before they look at what a sink recorded. The last
 * two tests cover the end of the object's life, once released from the test thread and once from
 * inside its own event.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "skyfeed/tests/telem_test_support.h"

namespace {

using namespace skyfeed::testing;
using platform::com::E_FAIL;
using platform::com::S_OK;
using skyfeed::HRESULT;
using skyfeed::ITelem;

// The same three channels each time; just the sequence number varies, and values have to carry the
// same number to be accepted.
std::vector<std::uint8_t> threeDescriptions(std::int32_t sequence) {
    std::vector<shared::ChannelDescription> d(3);
    // The space after \xE9 ends the hex escape; a letter from a to f in that place would be read
    // as part of it.
    const char* labels[] = {"Oil Press", "RPM", "Caf\xE9 Temp"};  // Windows-1252 e-acute
    const std::int16_t ids[] = {5, 70, 200};
    for (std::size_t k = 0; k < 3; ++k) {
        shared::StoreNulText(d[k].Label, std::span(labels[k], std::strlen(labels[k])));
        d[k].ChanId = ids[k];
        shared::StoreNulText(d[k].Units, std::span("bar", 3));
    }
    std::vector<std::uint8_t> out;
    shared::WriteDescriptionsDatagram(sequence, d, out);
    return out;
}

std::vector<std::uint8_t> valuesDatagram(std::int32_t sequence, const std::vector<float>& v) {
    std::vector<std::uint8_t> out;
    shared::WriteValuesDatagram(sequence, v, out);
    return out;
}

TEST(TelemComponent, IsCreatedByClassNameAndAnswersItsInterfaces) {
    RegisteredSkyfeed skyfeed;
    auto telem = skyfeed.create();
    ASSERT_TRUE(telem);
    float v = 0.0f;
    // The object exists and its calls work before any join; a read simply fails while the table is
    // empty.
    EXPECT_EQ(telem->ReadChannelById(70, &v), E_FAIL) << "nothing before the first descriptions";
    EXPECT_EQ(telem->ReadChannelByName("RPM", &v), E_FAIL);
    auto errorInfo = telem.object.as<skyfeed::ISupportErrorInfo>();
    ASSERT_TRUE(errorInfo);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(ITelem::iid), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(skyfeed::IReceiveMessage::iid), platform::com::S_FALSE);
    EXPECT_TRUE(telem.object.as<platform::com::IConnectionPointContainer>());
}

// The second join fails because the socket is already bound, and the thread started by the first
// one must go on receiving. The test therefore sends its second batch after that failure.
TEST(TelemComponent, RaisesChangeThenDataAndKeepsReceivingAfterASecondJoin) {
    RegisteredSkyfeed skyfeed;
    platform::com::Module sinkModule;
    auto telem = skyfeed.create();
    ASSERT_TRUE(telem);
    auto sink = connectSink(sinkModule, telem.object.get());
    const auto port = test_support::freeUdpPort();
    platform::com::VARIANT_BOOL joined = 0;
    ASSERT_EQ(telem->JoinMulticast("", port, &joined), S_OK);
    ASSERT_EQ(joined, platform::com::VARIANT_TRUE);

    test_support::UdpSender sender(port);
    sender.send(threeDescriptions(7));
    sender.send(valuesDatagram(7, {1.5f, 6500.0f, 21.0f}));
    ASSERT_TRUE(sink->waitFor(1, 1));
    ASSERT_EQ(sink->changes[0].labels.size(), 3u);
    EXPECT_EQ(sink->changes[0].labels[2], "Caf\xC3\xA9 Temp") << "texts reach the client as UTF-8";
    EXPECT_EQ(sink->changes[0].ids[1], 70);
    EXPECT_EQ(sink->changes[0].units[0], "bar");
    EXPECT_EQ(sink->data[0], (std::vector<float>{1.5f, 6500.0f, 21.0f}));
    float v = 0.0f;
    ASSERT_EQ(telem->ReadChannelById(70, &v), S_OK);
    EXPECT_EQ(v, 6500.0f);
    // The name is converted from UTF-8 to the table's code page before the lookup. The e-acute is
    // lower case on both sides, so just the ASCII letters differ in case.
    ASSERT_EQ(telem->ReadChannelByName("CAF\xC3\xA9 TEMP", &v), S_OK) << "UTF-8 name, other case";
    EXPECT_EQ(v, 21.0f);

    // Starts as -1, which is VARIANT_TRUE, so the VARIANT_FALSE expected below must have been
    // written by the call.
    platform::com::VARIANT_BOOL again = -1;
    ASSERT_EQ(telem->JoinMulticast("", port, &again), S_OK);
    EXPECT_EQ(again, platform::com::VARIANT_FALSE);
    // Garbage, a repeat of the descriptions and values that do not fit raise nothing.
    sender.send({});
    sender.send({1, 2, 3});
    sender.send(threeDescriptions(7));
    // Four values do not fit three channels, and the next datagram carries sequence 6 while 7 is
    // held; both must pass without an event.
    sender.send(valuesDatagram(7, {1.0f, 2.0f, 3.0f, 4.0f}));
    sender.send(valuesDatagram(6, {1.0f, 2.0f, 3.0f}));
    // This one fits and is sent last. One thread handles the datagrams in turn, so once its event
    // has arrived the earlier ones have been dealt with, and the counts below show that they
    // raised nothing.
    sender.send(valuesDatagram(7, {2.5f, 7000.0f, 22.0f}));
    ASSERT_TRUE(sink->waitFor(1, 2));
    EXPECT_EQ(sink->changes.size(), 1u);
    EXPECT_EQ(sink->data.size(), 2u);
    EXPECT_EQ(sink->data[1][1], 7000.0f);
}

TEST(TelemComponent, JoiningAGroupThatIsNoGroupFails) {
    RegisteredSkyfeed skyfeed;
    auto telem = skyfeed.create();
    ASSERT_TRUE(telem);
    platform::com::VARIANT_BOOL joined = -1;
    EXPECT_EQ(telem->JoinMulticast("127.0.0.1", test_support::freeUdpPort(), &joined), S_OK);
    EXPECT_EQ(joined, platform::com::VARIANT_FALSE);
}

TEST(TelemComponent, ReleaseStopsTheThreadAndNoEventFollows) {
    RegisteredSkyfeed skyfeed;
    platform::com::Module sinkModule;
    auto telem = skyfeed.create();
    ASSERT_TRUE(telem);
    auto sink = connectSink(sinkModule, telem.object.get());
    const auto port = test_support::freeUdpPort();
    platform::com::VARIANT_BOOL joined = 0;
    ASSERT_EQ(telem->JoinMulticast("", port, &joined), S_OK);
    test_support::UdpSender sender(port);
    sender.send(threeDescriptions(3));
    ASSERT_TRUE(sink->waitFor(1, 0));

    // A steady stream of values while the object goes away.
    std::atomic<bool> sending{true};
    std::thread stream([&] {
        test_support::UdpSender s(port);
        // The count bounds the stream, and the flag ends it early once the release has been
        // measured.
        for (int i = 0; i < 2000 && sending; ++i) s.send(valuesDatagram(3, {1.0f, 2.0f, 3.0f}));
    });
    ASSERT_TRUE(sink->waitFor(1, 1));
    // Dropping the last reference runs the destructor, which joins the receive thread before
    // reset() returns. The count read next is therefore final, although datagrams are still being
    // sent.
    telem.object.reset();
    const auto afterRelease = sink->dataCount();
    sending = false;
    // The sender is finished before the counts are compared, so a late event from its last
    // datagrams would show as a difference.
    stream.join();
    EXPECT_EQ(sink->dataCount(), afterRelease);
    EXPECT_EQ(sinkModule.lockCount(), 1) << "the object let go of the sink";
}

// A sink that releases the object it listens to from inside the event.
class ReleasingSink final : public platform::com::ObjectBase<skyfeed::IReceiveMessage> {
public:
    explicit ReleasingSink(platform::com::Module& module) : ObjectBase(module) {}
    HRESULT OnChannelData(const skyfeed::ChannelDataArray*) override { return S_OK; }
    HRESULT OnChannelChange(const skyfeed::ChannelDescArray*) override {
        // Runs on the receive thread and drops the last reference, so the object is destroyed
        // while its event is still on the stack. stop() then detaches the thread, as a thread
        // cannot join itself.
        telem.reset();
        // Set after the reset, so a true value also shows that the release returned.
        done = true;
        return S_OK;
    }
    // The object holds this sink through its connection and the sink holds the object, a cycle
    // that the reset in OnChannelChange breaks.
    platform::com::ComPtr<ITelem> telem;
    // Atomic because the receive thread sets it while the test thread polls it.
    std::atomic<bool> done{false};
};

TEST(TelemComponent, MayBeReleasedFromInsideItsOwnEvent) {
    RegisteredSkyfeed skyfeed;
    platform::com::Module sinkModule;
    auto created = skyfeed.create();
    ASSERT_TRUE(created);
    platform::com::ComPtr<ReleasingSink> sink(new ReleasingSink(sinkModule));
    {
        // The inner block drops the container and connection point references, which would
        // otherwise keep the object alive past the sink's release.
        auto container = created.object.as<platform::com::IConnectionPointContainer>();
        platform::com::ComPtr<platform::com::IConnectionPoint> point;
        ASSERT_EQ(container->FindConnectionPoint(skyfeed::IReceiveMessage::iid, point.put()), S_OK);
        std::uint32_t cookie = 0;
        ASSERT_EQ(point->Advise(sink.get(), &cookie), S_OK);
    }
    const auto port = test_support::freeUdpPort();
    platform::com::VARIANT_BOOL joined = 0;
    ASSERT_EQ(created->JoinMulticast("", port, &joined), S_OK);
    // The receive thread is already running, but no datagram is sent until the sink has its
    // reference, so the event cannot find it empty.
    sink->telem = created.object;
    created.object.reset();  // the sink holds the last reference
    test_support::UdpSender(port).send(threeDescriptions(1));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!sink->done && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(sink->done);
}

}  // namespace
