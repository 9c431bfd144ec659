/*
 * Drives a real sender against a loopback server and checks the bytes that arrive, the boolean
 * results and the last error text. A test connects, accepts the peer on the server's side and then
 * reads from that peer what SendData wrote. The error text stays until the next refusal replaces
 * it, so the order of the calls in a test decides which text is expected.
 */
#include "pipewell/zaq_data_sender.h"

#include <gtest/gtest.h>

#include <chrono>

#include "pipewell/pipewell_module.h"
#include "pipewell/tests/loopback.h"
#include "platform/com/com_ptr.h"
#include "platform/net/socket_errors.h"

namespace pipewell {
namespace {

using namespace std::chrono_literals;

using platform::com::ComPtr;
using platform::com::S_OK;
using platform::com::VARIANT_FALSE;
using platform::com::VARIANT_TRUE;
using test_support::TcpServer;

class Sender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::com::createObject<CZaqDataSender>(pipewellModule(), IZaqDataSender::iid,
                                                              m_sender.putVoid()),
                  S_OK);
    }

    VARIANT_BOOL connect(std::string_view address, std::int32_t port) {
        return test::boolResult(m_sender.get(), &IZaqDataSender::Connect, address, port);
    }
    VARIANT_BOOL send(std::span<const std::uint8_t> data, std::string_view tag) {
        return test::boolResult(m_sender.get(), &IZaqDataSender::SendData, data, tag);
    }
    VARIANT_BOOL close() { return test::boolResult(m_sender.get(), &IZaqDataSender::CloseConnection); }
    VARIANT_BOOL isConnected() { return test::boolResult(m_sender.get(), &IZaqDataSender::get_IsConnected); }
    std::string lastError() {
        // Starts with a text that no call sets, so that an empty last error can be told from one
        // that was not written.
        std::string text = "unset";
        EXPECT_EQ(m_sender->get_LastError(&text), S_OK);
        return text;
    }

    ComPtr<IZaqDataSender> m_sender;
    test_support::TcpServer m_server;
};

TEST_F(Sender, PutsExactlyTheLinkMessageOnTheConnection) {
    ASSERT_EQ(connect("127.0.0.1", m_server.port()), VARIANT_TRUE);
    const auto peer = m_server.accept();
    ASSERT_TRUE(peer);
    const std::uint8_t data[] = {1, 2, 3};
    EXPECT_EQ(send(data, "abc"), VARIANT_TRUE);
    // The 15 bytes are two little-endian 32-bit lengths, then the tag with its NUL, then the data:
    // 8 + 4 + 3. The tag length is 4 because it counts the NUL.
    EXPECT_EQ(test_support::readUpTo(peer.get(), 15),
              (std::vector<std::uint8_t>{4, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63, 0, 1, 2, 3}));

    // An empty tag is the NUL alone; a tag ends at its first NUL; text goes out in 1252.
    const std::uint8_t one[] = {7};
    EXPECT_EQ(send(one, ""), VARIANT_TRUE);
    // The length 5 is given so that the view reaches past the inner NUL. Only "ab" and a NUL go
    // out, with a tag length of 3.
    EXPECT_EQ(send(one, std::string_view("ab\0cd", 5)), VARIANT_TRUE);
    EXPECT_EQ(send(one, "\xC3\xB6l"), VARIANT_TRUE);  // "öl"
    // The messages have 8 + 1 + 1, 8 + 3 + 1 and 8 + 3 + 1 bytes. The last tag is three bytes in
    // UTF-8 but two in 1252, so its length with the NUL is also 3.
    EXPECT_EQ(test_support::readUpTo(peer.get(), 10 + 12 + 12),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0,    7,          //
                                         3, 0, 0, 0, 1, 0, 0, 0, 'a',  'b', 0, 7,  //
                                         3, 0, 0, 0, 1, 0, 0, 0, 0xF6, 'l', 0, 7}));
}

// A client that sends a request of two messages and waits for the peer's answer before the
// next: were the second message held back until the peer acknowledged the first, it would wait
// for the peer's delayed acknowledgement (40 ms or more, the peer answering only once it has
// both), some eight seconds over these rounds. Sent at once, the rounds take milliseconds: the
// bound leaves a busy machine room to spare.
TEST_F(Sender, SendsEachMessageAtOnceWhileThePeerWaitsForTheNext) {
    ASSERT_EQ(connect("127.0.0.1", m_server.port()), VARIANT_TRUE);
    const auto peer = m_server.accept();
    ASSERT_TRUE(peer);
    const std::uint8_t head[] = {1, 2, 3};
    const std::vector<std::uint8_t> body(4096, 7);
    // Each tag takes four characters and a NUL, so a request has 16 + 4109 = 4125 bytes. The peer
    // reads all of them before it answers.
    const std::size_t requestSize = (8 + 5 + sizeof head) + (8 + 5 + body.size());
    const std::uint8_t answer[] = {1};
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 200; ++round) {
        ASSERT_EQ(send(head, "head"), VARIANT_TRUE);
        ASSERT_EQ(send(body, "body"), VARIANT_TRUE);
        ASSERT_EQ(test_support::readUpTo(peer.get(), requestSize).size(), requestSize) << "round " << round;
        ASSERT_TRUE(test_support::sendAll(peer.get(), answer));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(Sender, ReportsEachRefusalInItsLastErrorText) {
    EXPECT_EQ(lastError(), "");
    const std::uint8_t data[] = {1};
    EXPECT_EQ(send(data, "t"), VARIANT_FALSE);
    EXPECT_EQ(lastError(), "Connection is closed");
    EXPECT_EQ(close(), VARIANT_FALSE);
    EXPECT_EQ(lastError(), "Already disconnected");
    EXPECT_EQ(isConnected(), VARIANT_FALSE);

    ASSERT_EQ(connect("127.0.0.1", m_server.port()), VARIANT_TRUE);
    const auto peer = m_server.accept();
    // The refused call must leave the open connection as it was, which the send below then proves.
    EXPECT_EQ(connect("127.0.0.1", m_server.port()), VARIANT_FALSE);
    EXPECT_EQ(lastError(), "Already connected");
    EXPECT_EQ(isConnected(), VARIANT_TRUE);
    EXPECT_EQ(send(data, "t"), VARIANT_TRUE);  // the first connection still works
    // One message with the tag "t" and one data byte: 8 + 2 + 1 = 11 bytes.
    EXPECT_EQ(test_support::readUpTo(peer.get(), 11).size(), 11u);
    EXPECT_EQ(lastError(), "Already connected");  // a success leaves the text
    EXPECT_EQ(close(), VARIANT_TRUE);
    EXPECT_EQ(close(), VARIANT_FALSE);
    EXPECT_EQ(lastError(), "Already disconnected");
}

TEST_F(Sender, RefusesWhatAListenerMustRejectAndKeepsTheConnection) {
    ASSERT_EQ(connect("127.0.0.1", m_server.port()), VARIANT_TRUE);
    const auto peer = m_server.accept();
    // The table below holds only views of these vectors and strings, so they need names and must
    // outlive it.
    const std::vector<std::uint8_t> small(1, 5);
    const std::vector<std::uint8_t> tooLong(4097, 5);
    const std::vector<std::uint8_t> largest(4096, 5);
    // With its NUL this tag takes exactly the 80 bytes allowed; one character more gives 81 and is
    // refused.
    const std::string tag79(79, 'x');
    const std::string tag80(80, 'x');
    const struct {
        const char* name;
        std::span<const std::uint8_t> data;
        std::string_view tag;
        const char* error;
    } refused[] = {
        {"tag of 80 characters", small, tag80, kTagTooLong},
        {"data over 4096 bytes", tooLong, "t", kDataTooLong},
        {"empty data", {}, "t", kDataEmpty},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c.data, c.tag), VARIANT_FALSE);
        EXPECT_EQ(lastError(), c.error);
        EXPECT_EQ(isConnected(), VARIANT_TRUE);
    }
    EXPECT_EQ(send(largest, tag79), VARIANT_TRUE);
    // Asks for one byte more than the single permitted message of 8 + 80 + 4096 = 4184 bytes, so
    // that anything sent by a refused call would show in the size.
    const auto got = test_support::readUpTo(peer.get(), 8 + 80 + 4096 + 1, 2000ms);
    EXPECT_EQ(got.size(), 8u + 80 + 4096);  // only the message at the limits came through
}

TEST_F(Sender, RefusesAnAddressThatIsNotDottedDecimal) {
    // The cases are no text, a host name, three parts instead of four, a part above 255, a
    // trailing space and an IPv6 address. None of them may be looked up or trimmed into a usable
    // address.
    for (const char* address : {"", "localhost", "1.2.3", "256.1.1.1", "127.0.0.1 ", "::1"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(connect(address, m_server.port()), VARIANT_FALSE);
        EXPECT_EQ(lastError(), platform::net::socketErrorText(10049));
        EXPECT_EQ(isConnected(), VARIANT_FALSE);
    }
}

TEST_F(Sender, TakesThePortModulo65536AndReportsARefusedConnection) {
    // The sum is computed as an int and passed as 32 bits, so the sender itself has to reduce it
    // to the server's port.
    EXPECT_EQ(connect("127.0.0.1", m_server.port() + 65536), VARIANT_TRUE);
    EXPECT_TRUE(m_server.accept());
    EXPECT_EQ(close(), VARIANT_TRUE);

    // Nobody listens on a port that was just found free, so loopback refuses the connection at
    // once.
    const std::uint16_t closedPort = test_support::freeTcpPort();
    EXPECT_EQ(connect("127.0.0.1", closedPort), VARIANT_FALSE);
    // The system's text is kept with its line break, unlike the sender's own messages such as
    // "Already connected".
    EXPECT_EQ(lastError(), "No connection could be made because the target machine actively refused it.\r\n");
    EXPECT_EQ(isConnected(), VARIANT_FALSE);
}

TEST_F(Sender, APeerThatLeftFailsTheSendAndClosesTheSocket) {
    ASSERT_EQ(connect("127.0.0.1", m_server.port()), VARIANT_TRUE);
    {
        auto peer = m_server.accept();
        ASSERT_TRUE(peer);
    }  // the peer closes; its reset comes back on the next sends
    const std::uint8_t data[] = {1, 2, 3};
    VARIANT_BOOL ok = VARIANT_TRUE;
    // The first sends after the peer has closed can still succeed, because the system takes the
    // bytes before the reset comes back. The loop therefore sends until one fails, at most 100
    // times.
    for (int i = 0; i < 100 && ok == VARIANT_TRUE; ++i) ok = send(data, "t");
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(lastError(), platform::net::socketErrorText(10054));
    EXPECT_EQ(isConnected(), VARIANT_FALSE);
    // The failed send has already closed the socket, so there is nothing left to close.
    EXPECT_EQ(close(), VARIANT_FALSE);
    // A sender can connect again after any close.
    EXPECT_EQ(connect("127.0.0.1", m_server.port()), VARIANT_TRUE);
}

}  // namespace
}  // namespace pipewell
