// Telemetry datagrams as a telemetry receiver takes them: each applied to the channel table,
// whose values the clients then read by channel id and by name.
#include <cstdint>
#include <span>

#include "skyfeed/channel_table.h"
#include "skyfeed/fuzz/datagram_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyfeed::ChannelTable table;
    skyfeed::fuzz::forEachDatagram(std::span(data, size), [&](std::span<const std::uint8_t> datagram) {
        const auto outcome = table.HandleDatagram(datagram);
        // The table holds 256 channels at most.
        using skyfeed::kMaxChannels;
        const bool tooMany =
            outcome.descriptions.size() > kMaxChannels || outcome.values.size() > kMaxChannels;
        if (tooMany) __builtin_trap();
        float value = 0.0f;
        (void)table.ReadChannelById(3, value);
        (void)table.ReadChannelByName("oil temp", value);
    });
    return 0;
}
