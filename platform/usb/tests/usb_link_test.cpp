/*
 * Checks the link layer without a logger or a running emulator: the request head through encoding
 * and decoding, the choice of back-end by environment variable, and the failures of an unopened
 * libusb link. The variable is process-wide, so the selection test sets and clears it itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/usb/emulator_link.h"
#include "platform/usb/emulator_wire.h"
#include "platform/usb/libusb_link.h"
#include "platform/usb/usb_link.h"

namespace platform::usb {
namespace {

TEST(EmulatorWire, RequestHeadRoundTripAndGarbledHeadsRefused) {
    const std::array<std::uint8_t, 3> payload{1, 2, 3};
    const wire::RequestHead head{wire::Operation::Control, kVendorOut, 'F', 0x8040, 7, 3};
    const auto frame = wire::encodeRequest(head, payload);
    ASSERT_EQ(frame.size(), wire::kRequestHeadSize + 3);
    EXPECT_EQ(frame[2], 'F');
    wire::RequestHead back;
    ASSERT_TRUE(wire::decodeRequestHead(
        std::span<const std::uint8_t, wire::kRequestHeadSize>(frame.data(), 12), back));
    EXPECT_EQ(back.value, 0x8040);
    EXPECT_EQ(back.index, 7);
    EXPECT_EQ(back.length, 3u);

    auto badOp = frame;
    // One past the valid range would be 5; 9 lies well outside it.
    badOp[0] = 9;
    EXPECT_FALSE(wire::decodeRequestHead(
        std::span<const std::uint8_t, wire::kRequestHeadSize>(badOp.data(), 12), back));
    auto huge = frame;
    // Byte 11 is the highest byte of the length, which turns 3 into 0x7F000003, far above
    // kMaxPayload.
    huge[11] = 0x7F;
    EXPECT_FALSE(wire::decodeRequestHead(
        std::span<const std::uint8_t, wire::kRequestHeadSize>(huge.data(), 12), back));
}

TEST(UsbLinkSelection, EmulatorVariableSelectsTheSocketBackEnd) {
    ::setenv(kEmulatorEnvVar, "/nonexistent/logger.sock", 1);
    auto link = makeLoggerLink();
    EXPECT_NE(dynamic_cast<EmulatorLink*>(link.get()), nullptr);
    // Nothing listens at that path, so the link is made but cannot be opened.
    EXPECT_FALSE(link->open());
    ::unsetenv(kEmulatorEnvVar);
    EXPECT_NE(dynamic_cast<LibusbLink*>(makeLoggerLink().get()), nullptr);
}

TEST(LibusbLink, WithoutALoggerEveryRequestFailsCleanly) {
    LibusbLink link;
    std::array<std::uint8_t, 64> block{};
    // With real hardware attached the failures below would not occur, so the test steps aside.
    if (link.open()) {
        GTEST_SKIP() << "a logger is attached to this machine";
    }
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.controlIn('A', 0x8000, 0, block));
    EXPECT_FALSE(link.bulkRead(block));
}

}  // namespace
}  // namespace platform::usb
