/*
 * Encodes one link message and reads back its header and tag. decodeLinkHeader takes the lengths
 * as they come, negative ones too; withinLinkLimits then tells whether sizes may be reckoned from
 * them.
 */
#include "pipewell/link_message.h"

#include <algorithm>

#include "platform/core/byte_io.h"

namespace pipewell {

LinkHeader decodeLinkHeader(std::span<const std::uint8_t, LinkHeader::kSize> bytes) {
    platform::ByteReader in(bytes);
    LinkHeader h;
    h.tagLength = in.i32();
    h.dataLength = in.i32();
    return h;
}

bool withinLinkLimits(const LinkHeader& header) {
    return header.tagLength >= 1 && header.tagLength <= kMaxTagLength && header.dataLength >= 1 &&
           header.dataLength <= kMaxDataLength;
}

std::vector<std::uint8_t> encodeLinkMessage(std::string_view tag8bit, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    out.reserve(LinkHeader::kSize + tag8bit.size() + 1 + data.size());
    platform::ByteWriter w(out);
    // The length counts the closing NUL: tag Lap with 5 data bytes gives lengths 4 and 5, and 8 +
    // 4 + 5 = 17 bytes in all.
    w.i32(static_cast<std::int32_t>(tag8bit.size() + 1));
    w.i32(static_cast<std::int32_t>(data.size()));
    // Tag and data are plain bytes: appended whole.
    out.insert(out.end(), tag8bit.begin(), tag8bit.end());
    out.push_back(0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::optional<std::string_view> tagOfField(std::span<const std::uint8_t> field) {
    const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
    if (nul == field.end()) return std::nullopt;
    // The view points into the field's own bytes and lasts no longer than they do.
    return std::string_view(reinterpret_cast<const char*>(field.data()),
                            static_cast<std::size_t>(nul - field.begin()));
}

}  // namespace pipewell
