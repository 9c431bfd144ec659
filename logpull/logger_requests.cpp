/*
 * Carries out the larger transfers with the logger: the header page, logged memory and the
 * configuration sent back. Each transfer is announced by a control request and then moved in bulk,
 * so the request must succeed first. The remaining helpers convert between raw bytes and car
 * configuration records.
 */
#include "logpull/logger_requests.h"

#include <algorithm>

#include "platform/core/number_rules.h"

namespace logpull {

std::int64_t regionStart(const shared::LoggingTableEntry& entry) {
    return shared::decodeMemoryPosition({entry.StartOffset, entry.StartPage}, kPageSize);
}

std::array<std::int32_t, 2> fileTimeWords(std::uint64_t fileTime) {
    const auto halves = platform::splitFileTime(fileTime);
    // The low half comes first. The casts keep the bits, so a half of 0x80000000 or more shows as
    // a negative number.
    return {static_cast<std::int32_t>(halves.low), static_cast<std::int32_t>(halves.high)};
}

shared::CarConfig recordWithPart(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::vector<std::uint8_t> image(kHeaderSize, 0);
    // Bytes past the end of the image are cut off, and an offset beyond it leaves the record all
    // zero.
    if (offset < image.size()) {
        std::copy_n(bytes.begin(), std::min(bytes.size(), image.size() - offset),
                    image.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    // A full-size image always parses.
    return shared::CarConfig::fromBytes(image).value();
}

std::vector<std::uint8_t> partOfRecord(const shared::CarConfig& record, std::size_t offset,
                                       std::size_t length) {
    const std::vector<std::uint8_t> image = record.toBytes();
    // The offset is limited first; otherwise the unsigned subtraction for the length could wrap to
    // a huge number.
    offset = std::min(offset, image.size());
    length = std::min(length, image.size() - offset);
    return {image.begin() + static_cast<std::ptrdiff_t>(offset),
            image.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

bool ReadHeader(CUsbDevice& device, shared::CarConfig& header) {
    std::vector<std::uint8_t> page(kHeaderSize, 0);
    // The header is assigned only after both steps succeed, so a failure leaves the caller's
    // record unchanged.
    if (!device.ControlOut('E', 0x8000, 0) || !device.BulkRead(page)) {
        return false;
    }
    header = shared::CarConfig::fromBytes(page).value();
    return true;
}

std::string withSystemText(const std::string& text, const CUsbDevice& device) {
    return text + "\n" + device.lastErrorText();
}

bool ReadMemory(CUsbDevice& device, UserPrompts& prompts, std::span<std::uint8_t> buffer, std::uint32_t count,
                std::uint16_t value, std::uint16_t index) {
    const std::uint32_t total = readMemoryTotal(count);
    // The buffer must hold the total from readMemoryTotal, not just count. Failures here return
    // without a message, unlike the read failures below.
    if (buffer.size() < total || !device.ControlOut('E', value, index)) {
        return false;
    }
    std::size_t done = 0;
    // A total of 40000 is read as two pages of 16384 and a rest of 7232.
    for (std::uint32_t i = 0; i < total / kPageSize; ++i, done += kPageSize) {
        if (!device.BulkRead(buffer.subspan(done, kPageSize))) {
            prompts.message(withSystemText("ReadFile failed.", device));
            return false;
        }
    }
    const std::uint32_t rest = total % kPageSize;
    if (rest != 0 && !device.BulkRead(buffer.subspan(done, rest))) {
        prompts.message(device.lastErrorText());
        prompts.message("ReadFile failed");
        return false;
    }
    return true;
}

bool WriteConfiguration(CUsbDevice& device, const shared::CarConfig& record) {
    if (!device.ControlOut('F', 0x8040, 0)) {
        return false;
    }
    const std::vector<std::uint8_t> image = record.toBytes();
    // The first 64 bytes are the logger's own state and are not sent. The request value 0x8040
    // names the same start: offset 0x40 with bit 15 set.
    return device.BulkWrite(std::span(image).subspan(kStateBlockSize));
}

}  // namespace logpull
