#include "analysis/core/outing_constants_block.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/field_merge.h"
#include "analysis/core/data_file_header.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"

namespace analysis::core {
namespace {
constexpr std::string_view kConstantsTitle = "V5.00 Outing Constants";
}

platform::Result<std::optional<std::vector<OutingConstantEntry>>> ReadOutingConstantsBlock(
    const std::string& fileName, std::int32_t position, std::vector<std::uint8_t>* bytesRead) {
    if (bytesRead) bytesRead->clear();
    auto file = platform::openForReading(fileName);
    if (!file) return file.error();
    return ReadOutingConstantsBlock(*file, fileName, position, bytesRead);
}

platform::Result<std::optional<std::vector<OutingConstantEntry>>> ReadOutingConstantsBlock(
    const platform::UniqueFd& file, const std::string& fileName, std::int32_t position,
    std::vector<std::uint8_t>* bytesRead) {
    using R = platform::Result<std::optional<std::vector<OutingConstantEntry>>>;
    using platform::ShortRead;
    if (position < 1) return R::fail(platform::ErrorCode::OutOfRange, "no block position");
    const auto start = static_cast<std::uint64_t>(position) - 1;
    if (bytesRead) bytesRead->clear();
    auto head = platform::readFileAt(file, fileName, start, kConstantsHeaderSize, ShortRead::Keep);
    if (!head) return head.error();
    if (bytesRead) *bytesRead = *head;
    // Nothing follows the block: a file that ends where it would start has none, while bytes
    // there that are no block are a damaged one.
    if (head->empty()) return std::optional<std::vector<OutingConstantEntry>>{};
    const std::string where = "the outing constants block at byte " + std::to_string(position);
    if (head->size() < kConstantsHeaderSize) {
        return R::fail(platform::ErrorCode::BadFormat, where + " is cut short");
    }
    platform::ByteReader r(*head);
    const auto title = r.chars<32>();
    if (std::string_view(title.data(), title.size()).find(kConstantsTitle) == std::string_view::npos) {
        return R::fail(platform::ErrorCode::BadFormat,
                       where + " is damaged: its title is not \"" + std::string(kConstantsTitle) + "\"");
    }
    const std::int16_t count = r.i16();
    // Entries cut short by the file's end are left out.
    auto held = platform::readFileAt(
        file, fileName, start + kConstantsHeaderSize,
        static_cast<std::size_t>(std::max<std::int16_t>(count, 0)) * kConstantEntrySize, ShortRead::Keep);
    if (!held) return held.error();
    const std::size_t whole = held->size() / kConstantEntrySize * kConstantEntrySize;
    if (bytesRead)
        bytesRead->insert(bytesRead->end(), held->begin(), held->begin() + static_cast<long>(whole));
    std::vector<OutingConstantEntry> entries;
    for (std::size_t at = 0; at + kConstantEntrySize <= held->size(); at += kConstantEntrySize) {
        platform::ByteReader e{std::span<const std::uint8_t>(*held).subspan(at, kConstantEntrySize)};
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

namespace {

// The block's fields for `entries` entries, which a write merges one by one: its title, count and
// zeros, then each entry's name and value, shown as the constants editor shows them. The title says
// what the bytes are: where another program changed it, they are no block of these entries any more,
// and nothing is merged into them.
std::shared_ptr<const platform::RecordLayout> blockLayout(std::size_t entries) {
    auto layout = std::make_shared<platform::RecordLayout>();
    layout->size = kConstantsHeaderSize + kConstantEntrySize * entries;
    layout->identity = 0;
    layout->fields = {{"the title", 0, 32, {}}, {"the count", 32, 2, [](std::span<const std::uint8_t> b) {
                                                     return std::to_string(platform::ByteReader(b).i16());
                                                 }}};
    for (std::size_t k = 0; k < entries; ++k) {
        const std::size_t at = kConstantsHeaderSize + kConstantEntrySize * k;
        const std::string entry = "constant " + std::to_string(k + 1);
        layout->fields.push_back({entry + "'s name", at, 32, {}});
        layout->fields.push_back({entry + "'s value", at + 32, 4, [](std::span<const std::uint8_t> b) {
                                      return b.size() < 4 ? platform::showBytes(b)
                                                          : platform::cstr(platform::ByteReader(b).f32());
                                  }});
    }
    return std::make_shared<const platform::RecordLayout>(layout->covered());
}

std::size_t entriesIn(std::size_t blockBytes) {
    return blockBytes <= kConstantsHeaderSize ? 0 : (blockBytes - kConstantsHeaderSize) / kConstantEntrySize;
}

}  // namespace

platform::Status WriteOutingConstantsBlock(const std::string& fileName, const DataFileMark& mark,
                                           std::int32_t position, std::span<const std::uint8_t> asRead,
                                           const std::vector<OutingConstantEntry>& entries,
                                           platform::WriteIntent intent) {
    using platform::ErrorCode;
    if (position < 1) return platform::Status::fail(ErrorCode::OutOfRange, "no block position");
    if (entries.size() > 32767) return platform::Status::fail(ErrorCode::OutOfRange, "too many");
    // Only the outing's own file: another file at its path may hold anything where this
    // outing's block would go. The block sits right behind the sample data: a file shorter
    // than the sample data would leave a gap before it.
    platform::ShapeCheck shape = OutingDataFileShape(fileName, mark);
    shape.why = [outing = shape.why, position](std::span<const std::uint8_t> head,
                                               std::uint64_t size) -> std::optional<std::string> {
        if (auto why = outing(head, size)) return why;
        if (size + 1 < static_cast<std::uint64_t>(position))
            return "it ends before its samples do: no room for its constants";
        return std::nullopt;
    };
    // Merged at the field over the block as the file holds it: an entry the window did not
    // change keeps what the file holds now. A block the file did not hold is written whole.
    platform::RecordWrite block{"the outing constants block",
                                static_cast<std::uint64_t>(position) - 1,
                                {asRead.begin(), asRead.end()},
                                EncodeOutingConstantsBlock(entries)};
    if (!asRead.empty()) block.layout = blockLayout(std::max(entriesIn(asRead.size()), entries.size()));
    return platform::writeRecords(fileName, std::span(&block, 1), platform::RecordWriteMode::InPlace, intent,
                                  shape);
}

}  // namespace analysis::core
