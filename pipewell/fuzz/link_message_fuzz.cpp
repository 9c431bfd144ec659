// The byte stream of one data sender as a data listener reads it: whatever waits taken into the
// listener's receive buffer in reads of sizes the input's first byte picks, and message after
// message cut from it, each header checked against the listener's limits before its tag and
// data are taken. The messages cut must be those of the stream cut in one piece.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pipewell/link_message.h"
#include "pipewell/link_receive_buffer.h"
#include "platform/core/cp1252.h"

namespace {

using Cut = std::vector<std::uint8_t>;  // tag field and data of one message

// The messages of the whole stream, read straight from it.
std::vector<Cut> cutInOnePiece(std::span<const std::uint8_t> stream) {
    std::vector<Cut> out;
    while (stream.size() >= pipewell::LinkHeader::kSize) {
        const auto header = pipewell::decodeLinkHeader(stream.first<pipewell::LinkHeader::kSize>());
        stream = stream.subspan(pipewell::LinkHeader::kSize);
        if (!pipewell::withinLinkLimits(header)) break;  // the listener closes the connection
        const auto tagSize = static_cast<std::size_t>(header.tagLength);
        const std::size_t bodySize = tagSize + static_cast<std::size_t>(header.dataLength);
        if (stream.size() < bodySize) break;  // the rest never comes
        const auto tag = pipewell::tagOfField(stream.first(tagSize));
        if (!tag) break;
        const std::string text = platform::toUtf8(*tag);
        if (text.size() > 4 * tagSize) __builtin_trap();  // a code page byte is at most 3 UTF-8 bytes
        out.emplace_back(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(bodySize));
        stream = stream.subspan(bodySize);
    }
    return out;
}

// The messages as the listener cuts them from its buffer, reading at most readSize at a time.
std::vector<Cut> cutFromBuffer(std::span<const std::uint8_t> stream, std::size_t readSize) {
    using State = pipewell::MessageCut::State;
    std::vector<Cut> out;
    pipewell::LinkReceiveBuffer buffer;
    for (;;) {
        const pipewell::MessageCut cut = buffer.next();
        if (cut.state == State::OutOfLimits) break;
        if (cut.state == State::Whole) {
            const auto bytes = buffer.take(cut).subspan(pipewell::LinkHeader::kSize);
            if (bytes.size() != cut.size - pipewell::LinkHeader::kSize) __builtin_trap();
            if (!pipewell::tagOfField(bytes.first(static_cast<std::size_t>(cut.header.tagLength)))) break;
            out.emplace_back(bytes.begin(), bytes.end());
            continue;
        }
        if (stream.empty()) break;
        const auto room = buffer.room();
        if (room.empty()) __builtin_trap();  // a message that is not whole always has room
        const std::size_t n = std::min({room.size(), readSize, stream.size()});
        std::copy_n(stream.begin(), n, room.begin());
        buffer.received(n);
        stream = stream.subspan(n);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t readSize = data[0] == 0 ? 65536 : std::size_t{data[0]} * 37;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    if (cutFromBuffer(stream, readSize) != cutInOnePiece(stream)) __builtin_trap();
    return 0;
}
