#include "shared/math/math_text.h"

#include <array>
#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"

namespace shared::math {

platform::Result<std::string> ReadTextFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return platform::Result<std::string>::fail(platform::ErrorCode::NotFound, path);
    }
    auto bytes = platform::readFile(path);
    if (!bytes) return bytes.error();
    return platform::toUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

platform::Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += platform::fromUtf8(line);
        text += "\r\n";
    }
    return platform::writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return {text, {}};
    std::size_t rest = end + 1;
    if (text[end] == '\r' && rest < text.size() && text[rest] == '\n') ++rest;
    return {text.substr(0, end), text.substr(rest)};
}

std::string FieldName(std::string_view name) {
    std::array<char, 32> field{};
    platform::storeText(field, name);
    return platform::fetchText(field);
}

}  // namespace shared::math
