#pragma once
// The link message, the one record between a data sender and a data listener. Messages
// follow each other on the connection with nothing between them:
//   0x00 int32  tag length, the closing NUL included (1..80 for the listener)
//   0x04 int32  data length (1..4096 for the listener)
//   0x08 tag    Windows-1252 text ending in one NUL, the field's last byte
//   ...  data   the bytes as the client gave them

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pipewell {

struct LinkHeader {
    static constexpr std::size_t kSize = 8;
    std::int32_t tagLength = 0;
    std::int32_t dataLength = 0;
};

inline constexpr std::int32_t kMaxTagLength = 80;  // NUL included: at most 79 characters
inline constexpr std::int32_t kMaxDataLength = 4096;

LinkHeader decodeLinkHeader(std::span<const std::uint8_t, LinkHeader::kSize> bytes);

/// True when both lengths are within what a listener accepts.
bool withinLinkLimits(const LinkHeader& header);

/// A whole message for an 8-bit tag (no NUL inside) and its data.
std::vector<std::uint8_t> encodeLinkMessage(std::string_view tag8bit, std::span<const std::uint8_t> data);

/// The tag text of a received tag field, up to its first NUL; nullopt when it holds none.
std::optional<std::string_view> tagOfField(std::span<const std::uint8_t> field);

}  // namespace pipewell
