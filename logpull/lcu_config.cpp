/*
 * Gathers the texts of the LCU Configuration dialog from two control reads, the clock and the
 * state block the device keeps from its last poll. The caller must have polled first. A failed
 * control read shows a message and gives up the whole result.
 */
#include "logpull/lcu_config.h"

#include <array>
#include <cstdio>

#include "logpull/text_helpers.h"
#include "platform/core/byte_io.h"

namespace logpull {

namespace {

std::string format(const char* pattern, unsigned a, unsigned b = 0) {
    // snprintf cuts longer text to fit; a pattern with one conversion ignores b.
    char text[80];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

}  // namespace

std::optional<LcuConfigTexts> ReadLcuConfiguration(CUsbDevice& device, UserPrompts& prompts) {
    if (!device.onLine()) {
        prompts.message("LCU is off-line.");
        return std::nullopt;
    }
    LcuConfigTexts t;
    std::array<std::uint8_t, 64> block{};
    if (!device.ControlIn('A', 0x8100, 0, 64, block.data())) {
        prompts.message("Failed to read LCU");
        return std::nullopt;
    }
    t.configId = trimTrailingBlanks(fixedText(std::span(block).first(15)));
    t.version = trimTrailingBlanks(fixedText(std::span(block).subspan(16, 7)));
    const shared::CarConfig& state = device.state();
    t.serial = format("%hu", state.LoggerSerial);
    // This read reuses block, so the texts above must have been copied out already.
    if (!device.ControlIn('A', 0x7FFE, 0, 64, block.data())) {
        prompts.message("Failed to read LCU");
        return std::nullopt;
    }
    // Four digits with leading zeros: 0x1F gives "001FH".
    t.checksum = format("%4.4XH", platform::ByteReader(block).u16());
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;
    device.GetClock(minutes, seconds);
    t.clock = clockText(minutes, seconds);
    // One unit of the size code is 512 KB, so code 4 shows 2048.
    t.memory = format("%u", state.MemorySizeCode * 512u);
    t.gltn = format("%hu", state.HeadWord08);        // the word at 8
    t.firmware = format("%hu.0", state.HeadWord16);  // the word at 22
    return t;
}

}  // namespace logpull
