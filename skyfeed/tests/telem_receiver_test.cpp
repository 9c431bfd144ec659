/*
 * Sends a live receiver good and bad datagrams over UDP and checks the exact order of the traces
 * they cause. Two builders make the datagrams, a callback gathers the traces under a mutex, and
 * the test waits for five before it ends the receiver, which adds the sixth.
 */
#include "skyfeed/telem_receiver.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "skyfeed/tests/telem_test_support.h"

namespace {

using namespace skyfeed::testing;

std::vector<std::uint8_t> descriptionsOf(std::int32_t sequence, std::size_t count) {
    std::vector<shared::ChannelDescription> d(count);
    for (std::size_t k = 0; k < count; ++k) d[k].ChanId = static_cast<std::int16_t>(k);
    std::vector<std::uint8_t> out;
    shared::WriteDescriptionsDatagram(sequence, d, out);
    return out;
}

std::vector<std::uint8_t> valuesOf(std::int32_t sequence, std::size_t count) {
    std::vector<std::uint8_t> out;
    shared::WriteValuesDatagram(sequence, std::vector<float>(count, 1.0f), out);
    return out;
}

TEST(TelemReceiver, TracesEveryDroppedDatagramAndItsEndWithFileAndLine) {
    // These outlive the receiver, even when an ASSERT returns early, because the trace callback
    // holds references to them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> traces;
    skyfeed::ReceiveEvents events;
    events.trace = [&](std::string_view text) {
        std::lock_guard lock(mutex);
        traces.emplace_back(text);
        changed.notify_all();
    };
    auto receiver = skyfeed::TelemReceiver::create(std::move(events));
    ASSERT_TRUE(receiver.ok()) << receiver.message();
    const auto port = test_support::freeUdpPort();
    ASSERT_TRUE((*receiver)->JoinMulticast("", port));

    test_support::UdpSender sender(port);
    sender.send({});                      // a datagram of no bytes
    sender.send(descriptionsOf(7, 3));    // taken
    // The values for sequence 7 below must still be taken, so this refused table may not replace
    // the three held channels.
    sender.send(descriptionsOf(8, 257));  // more than the table holds
    sender.send(valuesOf(7, 4));          // does not fit the three held channels
    sender.send(valuesOf(7, 3));          // taken
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return traces.size() >= 5; }));
    }
    // The wait's lock is released by now, as the closing trace needs the same mutex. That trace
    // must be in the list once this returns.
    receiver->reset();

    const std::vector<std::string> expected = {
        "Error when reading socket. Error 0\n",
        "Firing ChannelChange event",
        "Invalid channel count\n",
        "Invalid channel count\n",
        "Firing ChannelData event\n",
        "Exiting thread\n",
    };
    std::lock_guard lock(mutex);
    ASSERT_EQ(traces.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k]);
        const std::string& trace = traces[k];
        EXPECT_EQ(trace.rfind("telem_receiver.cpp(", 0), 0u) << trace;
        // The line number between the file name and this tail is left unchecked.
        const std::string tail = ") : " + expected[k];
        // A shorter trace would make the subtraction below wrap around and substr throw.
        ASSERT_GE(trace.size(), tail.size());
        EXPECT_EQ(trace.substr(trace.size() - tail.size()), tail);
    }
}

}  // namespace
