#include "logpull/logger_requests.h"

#include "logpull/logger_image.h"

namespace logpull {

bool ReadHeader(CUsbDevice& device, std::span<std::uint8_t> buffer) {
    if (buffer.size() < kHeaderSize || !device.ControlOut('E', 0x8000, 0)) {
        return false;
    }
    return device.BulkRead(buffer.first(kHeaderSize));
}

std::string withSystemText(const std::string& text, const CUsbDevice& device) {
    return text + "\n" + device.lastErrorText();
}

bool ReadMemory(CUsbDevice& device, UserPrompts& prompts, std::span<std::uint8_t> buffer, std::uint32_t count,
                std::uint16_t value, std::uint16_t index) {
    const std::uint32_t total = readMemoryTotal(count);
    if (buffer.size() < total || !device.ControlOut('E', value, index)) {
        return false;
    }
    std::size_t done = 0;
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

bool WriteConfiguration(CUsbDevice& device, std::span<const std::uint8_t> record) {
    if (record.size() < kHeaderSize || !device.ControlOut('F', 0x8040, 0)) {
        return false;
    }
    return device.BulkWrite(record.subspan(kStateBlockSize, kHeaderSize - kStateBlockSize));
}

}  // namespace logpull
