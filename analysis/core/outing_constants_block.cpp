#include "analysis/core/outing_constants_block.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"

namespace analysis::core {
namespace {
constexpr std::string_view kConstantsTitle = "V5.00 Outing Constants";
}

platform::Result<std::optional<std::vector<OutingConstantEntry>>> ReadOutingConstantsBlock(
    const std::string& fileName, std::int32_t position) {
    using R = platform::Result<std::optional<std::vector<OutingConstantEntry>>>;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return R::fail(platform::ErrorCode::NotFound, "cannot open " + fileName);
    if (position < 1) return R::fail(platform::ErrorCode::OutOfRange, "no block position");
    in.seekg(static_cast<std::streamoff>(position) - 1);
    std::vector<std::uint8_t> head(kConstantsHeaderSize);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) {
        return std::optional<std::vector<OutingConstantEntry>>{};
    }
    platform::ByteReader r(head);
    const auto title = r.chars<32>();
    if (std::string_view(title.data(), title.size()).find(kConstantsTitle) == std::string_view::npos) {
        return std::optional<std::vector<OutingConstantEntry>>{};
    }
    const std::int16_t count = r.i16();
    std::vector<OutingConstantEntry> entries;
    for (int i = 0; i < count; ++i) {
        std::array<std::uint8_t, kConstantEntrySize> entry{};
        if (!in.read(reinterpret_cast<char*>(entry.data()), static_cast<std::streamsize>(entry.size())))
            break;
        platform::ByteReader e(entry);
        OutingConstantEntry c;
        c.Name = platform::fetchText(e.chars<32>());
        c.Value = e.f32();
        entries.push_back(std::move(c));
    }
    return std::optional<std::vector<OutingConstantEntry>>(std::move(entries));
}

std::vector<std::uint8_t> EncodeOutingConstantsBlock(const std::vector<OutingConstantEntry>& entries) {
    std::vector<std::uint8_t> out;
    platform::ByteWriter w(out);
    std::array<char, 32> title{};
    platform::storeText(title, kConstantsTitle);
    w.chars(title);
    w.i16(static_cast<std::int16_t>(entries.size()));
    w.zeros(kConstantsHeaderSize - 34);
    for (const auto& c : entries) {
        std::array<char, 32> name{};
        platform::storeText(name, c.Name);
        w.chars(name);
        w.f32(c.Value);
    }
    return out;
}

platform::Status WriteOutingConstantsBlock(const std::string& fileName, std::int32_t position,
                                           const std::vector<OutingConstantEntry>& entries) {
    if (position < 1) return platform::Status::fail(platform::ErrorCode::OutOfRange, "no block position");
    if (entries.size() > 32767) return platform::Status::fail(platform::ErrorCode::OutOfRange, "too many");
    // The block sits right behind the sample data: a file that is missing or shorter than the
    // sample data is not this outing's file.
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    if (ec || size + 1 < static_cast<std::uint64_t>(position)) {
        return platform::Status::fail(platform::ErrorCode::NotFound,
                                      "cannot write the constants of " + fileName);
    }
    const auto bytes = EncodeOutingConstantsBlock(entries);
    return platform::writeFileAt(fileName, static_cast<std::uint64_t>(position) - 1, bytes);
}

}  // namespace analysis::core
