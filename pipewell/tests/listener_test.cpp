/*
 * Runs a real listener on loopback TCP and compares the events it raises with the raw bytes a test
 * sends. The fixture joins a listener to a recording sink; a test connects a plain socket, sends
 * bytes built with message or header, waits for a number of events and checks them. Event counts
 * run on through a whole test, across its clients, so waits and indexes build on what came before.
 * The events arrive on the listener's own thread, which is why a test waits for a count before it
 * looks at the details.
 */
#include "pipewell/zaq_data_listener.h"

#include <gtest/gtest.h>

#include <thread>

#include "pipewell/link_message.h"
#include "pipewell/pipewell_module.h"
#include "pipewell/tests/loopback.h"
#include "platform/com/com_ptr.h"
#include "platform/core/byte_io.h"
#include "platform/net/socket_errors.h"

namespace pipewell {
namespace {

using namespace std::chrono_literals;

using platform::com::ComPtr;
using platform::com::S_OK;
using platform::com::VARIANT_FALSE;
using platform::com::VARIANT_TRUE;
using test::Event;
using Kind = Event::Kind;

// A client's ordinary close is reported with this text too, under code 10054. There is no line
// break at its end.
const std::string kReset = "An existing connection was forcibly closed by the remote host.";

std::vector<std::uint8_t> message(std::string_view tag, std::vector<std::uint8_t> data) {
    return encodeLinkMessage(tag, data);
}

// Writes the two lengths unchecked, so a test can announce bytes that it never sends or lengths
// that the limits forbid. The tag length counts the closing NUL: header(6, 1) announces five
// characters, their NUL and one data byte.
std::vector<std::uint8_t> header(std::int32_t tagLength, std::int32_t dataLength) {
    std::vector<std::uint8_t> out;
    platform::ByteWriter w(out);
    w.i32(tagLength);
    w.i32(dataLength);
    return out;
}

// For two vectors, argument-dependent lookup searches only std, so this has to stay in a namespace
// that encloses the tests. The left operand is a copy, so chained sums leave their operands
// unchanged.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Listener : public ::testing::Test {
protected:
    void SetUp() override { makeListener(); }
    // The listener goes first because its thread calls the sink, and the sink keeps an unowned
    // pointer to it. Releasing the listener ends that thread, so no event call can reach the sink
    // once it is gone.
    void TearDown() override {
        m_listener.reset();
        m_sink.reset();
    }

    // SetUp builds the default pair; a test that needs another sink class calls this again to
    // replace it. A failed ASSERT leaves only this function, so the body of such a test would run
    // on.
    template <class Sink = test::RecordingSink>
    void makeListener() {
        ASSERT_EQ(platform::com::createObject<CZaqDataListener>(pipewellModule(), IZaqDataListener::iid,
                                                                m_listener.putVoid()),
                  S_OK);
        m_sink = ComPtr<test::RecordingSink>(new Sink(m_sinkModule));
        // Set before Advise, because the sink reads this pointer without a lock during event calls
        // on the listener's thread.
        m_sink->watch(m_listener.get());
        auto container = m_listener.as<platform::com::IConnectionPointContainer>();
        ASSERT_TRUE(container);
        ComPtr<platform::com::IConnectionPoint> point;
        ASSERT_EQ(container->FindConnectionPoint(_IZaqDataListenerEvents::iid, point.put()), S_OK);
        std::uint32_t cookie = 0;
        ASSERT_EQ(point->Advise(m_sink.get(), &cookie), S_OK);
    }

    // The port stays 32 bits wide here so that a value above 65535 reaches Listen unchanged.
    VARIANT_BOOL listen(std::int32_t port) {
        return test::boolResult(m_listener.get(), &IZaqDataListener::Listen, port);
    }
    VARIANT_BOOL closeConnection() {
        return test::boolResult(m_listener.get(), &IZaqDataListener::CloseConnection);
    }
    VARIANT_BOOL isConnected() {
        return test::boolResult(m_listener.get(), &IZaqDataListener::get_IsConnected);
    }

    // Listens on a fresh port and connects a raw client to it.
    platform::UniqueFd listenAndConnect() {
        m_port = test_support::freeTcpPort();
        // GoogleTest's fatal assertions need a void function, so this one only records the failure
        // and the tests go on to check the descriptor or the events.
        EXPECT_EQ(listen(m_port), VARIANT_TRUE);
        return test_support::connectTcp(m_port);
    }

    // A well-formed client after a hostile one: it must be accepted and heard.
    void expectNextClientServed(std::size_t eventsSoFar) {
        // eventsSoFar must be the exact number of events already raised: with 4, this client's
        // events have to be events[4] and events[5]. The socket closes on return, so a caller that
        // goes on must reckon with one more event, this client's Closed.
        auto next = test_support::connectTcp(m_port);
        ASSERT_TRUE(next);
        ASSERT_TRUE(test_support::sendAll(next.get(), message("next", {42})));
        const auto events = m_sink->waitFor(eventsSoFar + 2);
        ASSERT_EQ(events.size(), eventsSoFar + 2);
        EXPECT_EQ(events[eventsSoFar].kind, Kind::Accepted);
        EXPECT_EQ(events[eventsSoFar + 1].kind, Kind::Data);
        EXPECT_EQ(events[eventsSoFar + 1].text, "next");
        EXPECT_EQ(events[eventsSoFar + 1].data, std::vector<std::uint8_t>{42});
    }

    // Declared before m_sink so that it is destroyed after it; the sinks are constructed with a
    // reference to this module.
    platform::com::Module m_sinkModule;
    ComPtr<IZaqDataListener> m_listener;
    ComPtr<test::RecordingSink> m_sink;
    std::uint16_t m_port = 0;
};

TEST_F(Listener, RaisesAcceptDataAndCloseInOrderAndServesTheNextClient) {
    auto client = listenAndConnect();
    ASSERT_TRUE(client);
    // Both messages go out in one send, so the listener may read the second together with the
    // first and must still raise two events.
    ASSERT_TRUE(test_support::sendAll(client.get(), message("abc", {1, 2, 3}) + message("\xF6l", {4})));
    auto events = m_sink->waitFor(3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Accepted);
    EXPECT_EQ(events[0].text, "127.0.0.1");
    // The state has to change before the event call is made: IsConnected is already true inside
    // Accepted, and already false inside Closed below.
    EXPECT_TRUE(events[0].connectedDuring);
    EXPECT_EQ(events[1].kind, Kind::Data);
    EXPECT_EQ(events[1].text, "abc");
    EXPECT_EQ(events[1].data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(events[2].text, "\xC3\xB6l");  // 1252 on the wire, UTF-8 to the sink
    EXPECT_EQ(events[2].data, std::vector<std::uint8_t>{4});
    EXPECT_EQ(isConnected(), VARIANT_TRUE);

    client.reset();
    events = m_sink->waitFor(4);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].kind, Kind::Closed);
    EXPECT_EQ(events[3].code, 10054);
    EXPECT_EQ(events[3].text, kReset);
    EXPECT_FALSE(events[3].connectedDuring);
    expectNextClientServed(4);
}

TEST_F(Listener, ClosesAClientThatBreaksTheLinkLimitsAndGoesOnListening) {
    // Both lengths must be at least 1, the tag length at most 80 with its NUL and the data length
    // at most 4096, so 81 and 4097 are the first values too large. The negative case sends its
    // header alone, which shows that a header is judged without waiting for a body. The last case
    // has permitted lengths and its whole body of 3 + 1 bytes; it is refused only for the 'c'
    // where the NUL belongs.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"zero tag length", header(0, 1) + std::vector<std::uint8_t>{7}},
        {"zero data length", header(4, 0) + std::vector<std::uint8_t>{'a', 'b', 'c', 0}},
        {"negative tag length", header(-1, 1)},
        {"tag length 81", header(81, 1) + std::vector<std::uint8_t>(82, 'x')},
        {"data length 4097", header(2, 4097) + std::vector<std::uint8_t>(4099, 0)},
        {"tag without its NUL", header(3, 1) + std::vector<std::uint8_t>{'a', 'b', 'c', 9}},
    };
    m_port = test_support::freeTcpPort();
    ASSERT_EQ(listen(m_port), VARIANT_TRUE);
    std::size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The client stays open until the end of the round, so it is the listener that ends the
        // connection. Had the client left first, the code would be 10054.
        auto client = test_support::connectTcp(m_port);
        ASSERT_TRUE(client);
        ASSERT_TRUE(test_support::sendAll(client.get(), c.bytes));
        const auto events = m_sink->waitFor(seen + 2);
        ASSERT_EQ(events.size(), seen + 2);
        EXPECT_EQ(events[seen].kind, Kind::Accepted);
        EXPECT_EQ(events[seen + 1].kind, Kind::Closed);
        EXPECT_EQ(events[seen + 1].code, 10022);
        EXPECT_EQ(events[seen + 1].text, "An invalid argument was supplied.");
        EXPECT_FALSE(events[seen + 1].connectedDuring);
        // A case adds Accepted and Closed but no Data, so after six cases the final check starts
        // from 12.
        seen += 2;
    }
    expectNextClientServed(seen);
}

TEST_F(Listener, CollectsAMessageThatArrivesInPieces) {
    auto client = listenAndConnect();
    // The encoded message has 8 + 6 + 5 = 19 bytes. The cut at 3 falls inside the first length
    // field, the one at 10 two characters into the tag.
    const auto whole = message("split", {1, 2, 3, 4, 5});
    const auto part = [&](std::size_t from, std::size_t to) {
        return std::span<const std::uint8_t>(whole).subspan(from, to - from);
    };
    // Less than a header raises nothing; the pieces then make one message.
    ASSERT_TRUE(test_support::sendAll(client.get(), part(0, 3)));
    ASSERT_EQ(m_sink->waitFor(1).size(), 1u);
    // The pauses let the listener read the pieces separately. Together they take 600 ms, well
    // below the time a started message is given, which the stall tests put at 1900 ms or more.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(test_support::sendAll(client.get(), part(3, 10)));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(test_support::sendAll(client.get(), part(10, whole.size())));
    const auto events = m_sink->waitFor(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, Kind::Data);
    EXPECT_EQ(events[1].text, "split");
    EXPECT_EQ(events[1].data, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

// Messages come as the connection delivers them: many in one read, the largest ones across
// the end of the listener's buffer, and one split at every awkward byte (inside the length
// fields, at the header's end, inside the tag, at its NUL, inside the data).
TEST_F(Listener, HandsOverEveryMessageOfABurstAndOfPiecesWholeAndInOrder) {
    auto client = listenAndConnect();
    ASSERT_TRUE(client);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> sent;
    std::vector<std::uint8_t> burst;
    for (int k = 0; k < 40; ++k) {
        // Even k gives the largest data, odd k gives 1 + k bytes, from 2 to 40. With the
        // 79-character tag of every fifth message, k = 0, 10, 20 and 30 reach both limits at once:
        // 8 + 80 + 4096 = 4184 bytes.
        std::vector<std::uint8_t> data(k % 2 == 0 ? 4096 : static_cast<std::size_t>(1 + k), 0);
        // The bytes count up from k modulo 256, so data that is shifted by a byte or taken from a
        // neighbouring message fails the comparison.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(k + i);
        sent.emplace_back((k % 5 == 0 ? std::string(79, 'T') : "m" + std::to_string(k)), data);
        burst = burst + message(sent.back().first, data);
    }
    ASSERT_TRUE(test_support::sendAll(client.get(), burst));
    const auto split = message("split", {1, 2, 3, 4, 5});
    std::size_t from = 0;
    // In these 19 bytes the cuts fall inside the tag length, at the header's end, after two tag
    // characters, just before the NUL at 13 and after the first data byte at 15. TCP may join the
    // pieces again, so the expected events are the same however they arrive.
    for (const std::size_t to :
         {std::size_t{3}, std::size_t{8}, std::size_t{10}, std::size_t{13}, std::size_t{15}, split.size()}) {
        ASSERT_TRUE(test_support::sendAll(client.get(), std::span(split).subspan(from, to - from)));
        from = to;
    }
    sent.emplace_back("split", std::vector<std::uint8_t>{1, 2, 3, 4, 5});

    const auto events = m_sink->waitFor(1 + sent.size());
    ASSERT_EQ(events.size(), 1 + sent.size());
    // The 40 burst messages and the split one make 41, behind the single Accepted at index 0.
    for (std::size_t k = 0; k < sent.size(); ++k) {
        SCOPED_TRACE("message " + std::to_string(k));
        EXPECT_EQ(events[1 + k].kind, Kind::Data);
        EXPECT_EQ(events[1 + k].text, sent[k].first);
        EXPECT_EQ(events[1 + k].data, sent[k].second);
    }
}

// A message whose header came in the same read as the message before it still has only the
// deadline to arrive whole.
TEST_F(Listener, DropsAClientWhoseMessageStallsBehindAWholeOne) {
    auto client = listenAndConnect();
    const auto stalled = message("stall", {1, 2, 3});
    // The stalled message has 8 + 6 + 3 = 17 bytes and lacks only the last one.
    ASSERT_TRUE(test_support::sendAll(
        client.get(), message("lead", {9}) + std::vector(stalled.begin(), stalled.end() - 1)));
    const auto start = std::chrono::steady_clock::now();
    const auto events = m_sink->waitFor(3, 5000ms);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, Kind::Data);
    EXPECT_EQ(events[1].text, "lead");
    // The clock starts after the send, when the listener may already be counting, so this bound
    // only shows that the client was not dropped early. The 5000 ms wait sets the upper limit.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
    EXPECT_EQ(events[2].kind, Kind::Closed);
    EXPECT_EQ(events[2].code, 10035);
    expectNextClientServed(3);
}

// Bytes a client left behind, whole or in part, never reach the next client's messages.
TEST_F(Listener, GivesTheNextClientNoneOfThePreviousClientsBytes) {
    // The first message is whole in each case; what follows it is the remainder that must not
    // leak. In the third case the well-formed "late" stands behind a refused header and must not
    // be raised either.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t code;
    } cases[] = {
        {"part of a header, then gone", message("a", {1}) + header(6, 1), 10054},
        {"part of a tag, then gone", message("a", {1}) + header(6, 1) + std::vector<std::uint8_t>{'n', 'e'},
         10054},
        {"a header out of limits, then a message",
         message("a", {1}) + header(81, 1) + std::vector<std::uint8_t>(82, 'x') + message("late", {2}),
         10022},
    };
    m_port = test_support::freeTcpPort();
    ASSERT_EQ(listen(m_port), VARIANT_TRUE);
    std::size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto client = test_support::connectTcp(m_port);
            ASSERT_TRUE(client);
            ASSERT_TRUE(test_support::sendAll(client.get(), c.bytes));
            // Waiting here keeps the client open until its first message has been raised. In the
            // third case the listener closes by itself, so Closed may already be in the list and
            // the count is only a minimum.
            ASSERT_GE(m_sink->waitFor(seen + 2).size(), seen + 2);
        }
        const auto events = m_sink->waitFor(seen + 3);
        ASSERT_EQ(events.size(), seen + 3);
        EXPECT_EQ(events[seen + 1].text, "a");
        EXPECT_EQ(events[seen + 2].kind, Kind::Closed);
        EXPECT_EQ(events[seen + 2].code, c.code);
        // In the first round the case gives events 0 to 2, this client events 3 and 4 and its
        // close event 5, so seen moves on by six.
        expectNextClientServed(seen + 3);
        // The well-formed client has gone too: its close is the only event behind its message.
        const auto after = m_sink->waitFor(seen + 6);
        ASSERT_EQ(after.size(), seen + 6);
        EXPECT_EQ(after[seen + 5].kind, Kind::Closed);
        EXPECT_EQ(after[seen + 5].code, 10054);
        seen += 6;
    }
}

TEST_F(Listener, DropsAClientWhoseMessageStallsAfterItsHeader) {
    auto client = listenAndConnect();
    const auto whole = message("stall", {1, 2, 3});
    // These 11 bytes are the header and "sta"; 6 of the 17 are still to come.
    ASSERT_TRUE(test_support::sendAll(client.get(), std::span<const std::uint8_t>(whole).first(11)));
    const auto start = std::chrono::steady_clock::now();
    const auto events = m_sink->waitFor(2, 5000ms);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
    EXPECT_EQ(events[1].kind, Kind::Closed);
    EXPECT_EQ(events[1].code, 10035);
    EXPECT_EQ(events[1].text, "A non-blocking socket operation could not be completed immediately.");
    expectNextClientServed(2);
}

TEST_F(Listener, StopsAtOnceWhileWaitingForTheRestOfAMessage) {
    auto client = listenAndConnect();
    const auto whole = message("rest", {1, 2, 3});
    // Ten bytes are the header and "re", so the listener still needs six when it is closed.
    ASSERT_TRUE(test_support::sendAll(client.get(), std::span<const std::uint8_t>(whole).first(10)));
    ASSERT_EQ(m_sink->waitFor(1).size(), 1u);
    EXPECT_EQ(closeConnection(), VARIANT_TRUE);
    EXPECT_EQ(isConnected(), VARIANT_FALSE);
    // The connection ends without an event, also once the message's deadline has passed.
    EXPECT_EQ(test_support::readUpTo(client.get(), 1, 2000ms).size(), 0u);
    // A wait that runs out is no failure in itself: waitFor returns what there is, and a count
    // still at 1 means that nothing more was raised.
    EXPECT_EQ(m_sink->waitFor(2, 2500ms).size(), 1u);
}

TEST_F(Listener, StopsDuringAPartialMessageAndListensAgainWithNothingLeftOver) {
    auto client = listenAndConnect();
    ASSERT_TRUE(test_support::sendAll(client.get(),
                                      message("a", {1}) + header(6, 1) + std::vector<std::uint8_t>{'x'}));
    ASSERT_EQ(m_sink->waitFor(2).size(), 2u);
    EXPECT_EQ(closeConnection(), VARIANT_TRUE);
    EXPECT_EQ(test_support::readUpTo(client.get(), 1, 2000ms).size(), 0u);
    EXPECT_EQ(m_sink->events().size(), 2u);

    ASSERT_EQ(listen(m_port), VARIANT_TRUE);
    // Were the old header and 'x' kept, the six-byte tag would take in 5, 0, 0, 0, 1 from the new
    // client's header and lack its NUL, so that client would be closed instead of heard.
    expectNextClientServed(2);
}

TEST_F(Listener, HoldsTheNextClientBackWhileASilentOneIsConnected) {
    auto silent = listenAndConnect();
    ASSERT_EQ(m_sink->waitFor(1).size(), 1u);
    auto waiting = test_support::connectTcp(m_port);  // lands in the backlog: neither accepted nor refused
    ASSERT_TRUE(waiting);
    // Sent before the listener accepts this client, so the bytes have to wait in the socket and
    // still come out as a message once the silent client has gone.
    ASSERT_TRUE(test_support::sendAll(waiting.get(), message("queued", {8})));
    EXPECT_EQ(m_sink->waitFor(2, 300ms).size(), 1u);

    silent.reset();
    const auto events = m_sink->waitFor(4);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].kind, Kind::Closed);
    EXPECT_EQ(events[1].code, 10054);
    EXPECT_EQ(events[2].kind, Kind::Accepted);
    EXPECT_EQ(events[3].kind, Kind::Data);
    EXPECT_EQ(events[3].text, "queued");
}

TEST_F(Listener, ListensOnceOnThePortModulo65536AndClosesWithoutAnEvent) {
    m_port = test_support::freeTcpPort();
    // m_port is promoted to int, so the sum does not wrap: port 50000 would be passed as 115536,
    // which is 50000 again modulo 65536.
    ASSERT_EQ(listen(m_port + 65536), VARIANT_TRUE);
    EXPECT_EQ(listen(m_port), VARIANT_FALSE);
    auto client = test_support::connectTcp(m_port);
    ASSERT_TRUE(client);
    ASSERT_EQ(m_sink->waitFor(1).size(), 1u);
    EXPECT_EQ(isConnected(), VARIANT_TRUE);

    EXPECT_EQ(closeConnection(), VARIANT_TRUE);
    EXPECT_EQ(isConnected(), VARIANT_FALSE);
    EXPECT_EQ(closeConnection(), VARIANT_FALSE);
    EXPECT_EQ(test_support::readUpTo(client.get(), 1, 2000ms).size(),
              0u);                           // the client sees its connection end
    EXPECT_EQ(m_sink->events().size(), 1u);  // and no OnConnectionClosed came

    // The same object listens again on the same port.
    ASSERT_EQ(listen(m_port), VARIANT_TRUE);
    expectNextClientServed(1);
}

TEST_F(Listener, TwoQuickListenCallsStartOneThread) {
    m_port = test_support::freeTcpPort();
    std::atomic<int> started{0};
    // Either thread may win, so only the sum is fixed. It is atomic because both threads may add
    // to it, and it is checked after the join.
    std::thread other([&] {
        VARIANT_BOOL ok = VARIANT_FALSE;
        m_listener->Listen(m_port, &ok);
        if (ok) ++started;
    });
    if (listen(m_port)) ++started;
    other.join();
    EXPECT_EQ(started, 1);
    expectNextClientServed(0);
}

TEST_F(Listener, ReleasingWhileAClientIsConnectedStopsTheThread) {
    auto client = listenAndConnect();
    ASSERT_EQ(m_sink->waitFor(1).size(), 1u);
    // Drops the test's reference while the sink keeps its raw pointer, so no event may be raised
    // from here on.
    m_listener.reset();
    EXPECT_EQ(test_support::readUpTo(client.get(), 1, 2000ms).size(), 0u);
    EXPECT_EQ(m_sink->events().size(), 1u);
    auto late = test_support::connectTcp(m_port);
    EXPECT_FALSE(late);  // nobody listens any more
}

// A sink that closes or releases the listener from inside its own event call.
class ClosingSink : public test::RecordingSink {
public:
    using RecordingSink::RecordingSink;
    // Runs on the listener's thread after the sink has released its mutex, so it may call the
    // listener. Set it before a client can send.
    std::function<void()> onData;

protected:
    void afterEvent(const Event& e) override {
        if (e.kind == Kind::Data && onData) onData();
    }
};

TEST_F(Listener, CanBeClosedAndReleasedFromInsideAnEventCall) {
    makeListener<ClosingSink>();
    auto* sink = static_cast<ClosingSink*>(m_sink.get());
    std::atomic<int> closedResult{0};
    // detach empties m_listener without releasing the object, so the fixture's helpers cannot be
    // used in this test and the calls go through raw.
    IZaqDataListener* raw = m_listener.detach();  // the sink holds the last reference
    sink->onData = [&] {
        VARIANT_BOOL ok = VARIANT_FALSE;
        raw->CloseConnection(&ok);
        closedResult = ok;
        // Gives back the reference taken over from detach, on the listener's own thread. The sink
        // asked for IsConnected before it called onData and does not touch the listener
        // afterwards.
        raw->Release();
    };
    m_port = test_support::freeTcpPort();
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(raw->Listen(m_port, &ok), S_OK);
    ASSERT_EQ(ok, VARIANT_TRUE);
    auto client = test_support::connectTcp(m_port);
    ASSERT_TRUE(test_support::sendAll(client.get(), message("bye", {1})));
    // The event is in the list before onData runs, so two events do not yet mean that the close
    // was made. The end of the connection does, and closedResult is read only after it.
    ASSERT_EQ(m_sink->waitFor(2).size(), 2u);
    EXPECT_EQ(test_support::readUpTo(client.get(), 1, 2000ms).size(), 0u);  // the thread ended after the call
    EXPECT_EQ(closedResult, VARIANT_TRUE);
    EXPECT_EQ(m_sink->events().size(), 2u);
}

TEST_F(Listener, HandsOverNoWaitingMessageOnceClosedFromAnEventCall) {
    makeListener<ClosingSink>();
    auto* sink = static_cast<ClosingSink*>(m_sink.get());
    std::atomic<int> firstClose{0};
    std::atomic<int> closes{0};
    sink->onData = [&] {
        VARIANT_BOOL ok = VARIANT_FALSE;
        m_listener->CloseConnection(&ok);
        // Keeps the result of the first call only. Were "b" handed over as well, a second call
        // would show in closes.
        if (closes++ == 0) firstClose = ok;
    };
    auto client = listenAndConnect();
    ASSERT_TRUE(client);
    // The later messages already wait on the connection when the first one's call closes.
    ASSERT_TRUE(
        test_support::sendAll(client.get(), message("a", {1}) + message("b", {2}) + message("c", {3})));
    ASSERT_EQ(m_sink->waitFor(2).size(), 2u);
    EXPECT_EQ(test_support::readUpTo(client.get(), 1, 2000ms).size(), 0u);  // the thread has ended
    EXPECT_EQ(firstClose, VARIANT_TRUE);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(m_sink->events().size(), 2u);
    EXPECT_EQ(isConnected(), VARIANT_FALSE);
}

}  // namespace
}  // namespace pipewell
