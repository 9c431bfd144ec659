// The byte stream of one data sender as a data listener reads it: message after message,
// each header checked against the listener's limits before its tag and data are taken.
#include <cstdint>
#include <span>
#include <string>

#include "pipewell/link_message.h"
#include "platform/core/cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> stream(data, size);
    while (stream.size() >= pipewell::LinkHeader::kSize) {
        const auto header = pipewell::decodeLinkHeader(stream.first<pipewell::LinkHeader::kSize>());
        stream = stream.subspan(pipewell::LinkHeader::kSize);
        if (!pipewell::withinLinkLimits(header)) return 0;  // the listener closes the connection
        const auto tagSize = static_cast<std::size_t>(header.tagLength);
        const std::size_t bodySize = tagSize + static_cast<std::size_t>(header.dataLength);
        if (stream.size() < bodySize) return 0;  // the rest never comes
        const auto tag = pipewell::tagOfField(stream.first(tagSize));
        if (!tag) return 0;
        const std::string text = platform::toUtf8(*tag);
        if (text.size() > 4 * tagSize) __builtin_trap();  // a code page byte is at most 3 UTF-8 bytes
        stream = stream.subspan(bodySize);
    }
    return 0;
}
