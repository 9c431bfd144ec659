/*
 * Asks the logger for current channel values. Both functions send a 64-byte block of channel ids
 * after an 'F' request and then fetch the values with a 'G' request, so the two steps must stay in
 * this order.
 */
#include "logpull/live_values.h"

#include <array>
#include <cstdlib>

#include "platform/core/byte_io.h"

namespace logpull {

namespace {

constexpr std::size_t kGroupSize = 16;

}  // namespace

std::string AnswerLiveValue(CUsbDevice& device, const std::string& channelIdText) {
    // Text without a leading number gives 0, which the range check turns away.
    const long channel = std::strtol(channelIdText.c_str(), nullptr, 10);
    if (channel < 3 || channel > 63) {
        return "-1";
    }
    if (device.ControlOut('F', 0xF710, 0)) {
        std::array<std::uint8_t, 64> request{};
        request[0] = static_cast<std::uint8_t>(channel);
        device.BulkWrite(request);
    }
    std::array<std::uint8_t, 64> answer{};
    if (!device.ControlIn('G', 0, 0, 64, answer.data())) {
        return "-1";
    }
    return std::to_string(platform::ByteReader(answer).u32());
}

bool RequestChannelSamples(CUsbDevice& device, std::span<const std::uint16_t> ids,
                           std::vector<std::uint32_t>& samples) {
    std::vector<std::uint32_t> out;
    out.reserve(ids.size());
    // 20 ids make 2 groups. 16 ids also make 2, the second empty; its subspan starts right at the
    // end, which is allowed.
    const std::size_t groups = ids.size() / kGroupSize + 1;
    for (std::size_t g = 0; g < groups; ++g) {
        const auto group = ids.subspan(g * kGroupSize, std::min(kGroupSize, ids.size() - g * kGroupSize));
        std::vector<std::uint8_t> block;
        platform::ByteWriter w(block);
        for (std::uint16_t id : group) w.u16(id);
        // A zero ends the id list. A full group takes 34 bytes, so the block always has room.
        w.u16(0);
        block.resize(64, 0);
        if (device.ControlOut('F', 0xF710, 0)) {
            device.BulkWrite(block);
        }
        std::array<std::uint8_t, 128> answer{};
        if (!device.ControlIn('G', 0, 0, 64, answer.data())) {
            return false;
        }
        platform::ByteReader r(answer);
        for (std::size_t i = 0; i < group.size(); ++i) out.push_back(r.u32());
    }
    // Assigned only after the last group, so a failure leaves the caller's samples as they were.
    samples = std::move(out);
    return true;
}

}  // namespace logpull
