/*
 * Runs a logger behind the real socket server and talks to it through the emulator link, to check
 * what the socket adds: data arriving whole, failures closing the link, and the logger vanishing
 * and coming back. The fixture starts a server for each test on a socket in a scratch directory.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/usb/emulator_link.h"
#include "tools/loggersim/logger.h"
#include "tools/loggersim/socket_server.h"
#include "tools/testsupport/scratch_dir.h"

namespace loggersim {
namespace {

// Long enough for an immediate open to fail after a disconnect, short enough to keep the test
// quick.
constexpr int kReplugMs = 200;

// Opens the link, retrying for a bounded time while the logger is unplugged.
bool openWithin(platform::usb::EmulatorLink& link, int ms) {
    // Counts the sleeps alone, so time spent inside open() comes on top of the limit.
    for (int waited = 0; waited <= ms; waited += 20) {
        if (link.open()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SocketLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto server = SocketServer::start(m_logger, (m_dir / "logger.sock").string(), kReplugMs);
        ASSERT_TRUE(server) << server.message();
        m_server = std::move(server.value());
    }
    // The server's thread uses m_logger, so it is stopped while the logger still exists.
    void TearDown() override { m_server.reset(); }

    test_support::ScratchDir m_scratch;
    // Initialised from m_scratch, which must therefore be declared first.
    std::filesystem::path m_dir = m_scratch.path();
    Logger m_logger{77, 2};
    std::unique_ptr<SocketServer> m_server;
};

TEST_F(SocketLinkTest, ReadsTheHeaderOverTheSocket) {
    platform::usb::EmulatorLink link(m_server->path());
    ASSERT_TRUE(link.open());
    std::vector<std::uint8_t> header(16384);
    ASSERT_TRUE(link.controlOut('E', 0x8000, 0, {}));
    ASSERT_TRUE(link.bulkRead(header));
    EXPECT_EQ(header[4], 77);
    EXPECT_EQ(header, m_logger.header());
}

TEST_F(SocketLinkTest, FailuresCloseTheLinkAndAReconnectFindsTheLoggerAgain) {
    const Outcome faults[] = {Outcome::ShortRead, Outcome::Refused, Outcome::Stall, Outcome::Disconnect};
    for (Outcome fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        platform::usb::EmulatorLink link(m_server->path());
        // A stall sends no answer, so this timeout is what ends that case.
        link.setTimeoutMs(300);
        ASSERT_TRUE(link.open());
        // The control request is the first counted and the bulk read the second, so the fault hits
        // the read.
        m_logger.injectFault(fault, 2);
        std::vector<std::uint8_t> header(16384);
        ASSERT_TRUE(link.controlOut('E', 0x8000, 0, {}));
        EXPECT_FALSE(link.bulkRead(header));
        EXPECT_FALSE(link.isOpen());
        if (fault == Outcome::Disconnect) {
            EXPECT_FALSE(link.open());  // unplugged for the replug delay
        }
        ASSERT_TRUE(openWithin(link, 5000));
        std::array<std::uint8_t, 64> block{};
        EXPECT_TRUE(link.controlIn('A', 0x8000, 0, block));
        link.close();
    }
}

TEST_F(SocketLinkTest, NoServerMeansNoLogger) {
    // The fixture's server is running, but on another path in the same directory.
    platform::usb::EmulatorLink link((m_dir / "absent.sock").string());
    EXPECT_FALSE(link.open());
    EXPECT_FALSE(link.isOpen());
}

}  // namespace
}  // namespace loggersim
