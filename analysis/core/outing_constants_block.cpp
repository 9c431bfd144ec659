#include "analysis/core/outing_constants_block.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/field_merge.h"
#include "analysis/core/data_file_header.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "shared/math/math_constants.h"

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

constexpr std::string_view kBlockName = "the outing constants block";

std::string shownValue(std::span<const std::uint8_t> b) {
    return b.size() < 4 ? platform::showBytes(b) : platform::cstr(platform::ByteReader(b).f32());
}

std::string shownText(std::span<const std::uint8_t> b) {
    return platform::fetchText(std::span(reinterpret_cast<const char*>(b.data()), b.size()));
}

// A block of more constants than a constants list holds would be read only in part, by every
// program that reads it: it is never written.
platform::Error tooMany(const std::string& fileName, std::size_t count, std::string_view because = {}) {
    return platform::Error{platform::ErrorCode::Refused,
                           "The file " + fileName + " was not written over: " + std::string(kBlockName) +
                               " would hold " + std::to_string(count) + " constants" + std::string(because) +
                               ", and no more than " + std::to_string(shared::math::kMaxConstants) +
                               " constants can be defined."};
}

// The block as a list of constants told by name, as the constant files are: each entry a record
// keyed by its name (a name held twice by its place among those of that name), with its name's
// bytes and its value as fields. The title says what the bytes are: bytes behind the samples under
// another title are no block of these entries, and nothing is merged into them.
platform::RecordFamily blockEntries(const std::string& fileName) {
    platform::RecordFamily family;
    family.parse =
        [fileName](std::span<const std::uint8_t> bytes) -> platform::Result<std::vector<platform::Record>> {
        std::vector<platform::Record> records;
        if (bytes.empty()) return records;
        const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 32));
        if (bytes.size() < kConstantsHeaderSize || shownText(head).find(kConstantsTitle) == std::string::npos)
            return platform::Error{
                platform::ErrorCode::Refused,
                "The file " + fileName + " was not written over: " + std::string(kBlockName) + " holds " +
                    platform::showBytes(head) + ", not " + std::string(kConstantsTitle) + "."};
        const auto count =
            static_cast<std::size_t>(std::max<std::int16_t>(platform::ByteReader(bytes, 32).i16(), 0));
        std::map<std::string, std::size_t> namesakes;
        // Entries the count promises but the bytes lack are none, as the reader has it.
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = kConstantsHeaderSize + kConstantEntrySize * k;
            if (at + kConstantEntrySize > bytes.size()) break;
            const auto entry = bytes.subspan(at, kConstantEntrySize);
            const std::string name = shownText(entry.first(32));
            const std::size_t before = namesakes[name]++;
            records.push_back({before == 0 ? name : name + "#" + std::to_string(before + 1),
                               std::string(kBlockName) + ", " + name,
                               {{"name", {entry.begin(), entry.begin() + 32}},
                                {"value", {entry.begin() + 32, entry.end()}}}});
        }
        return records;
    };
    // The block as the file holds it (its title and reserved bytes as they are), or a new one,
    // with the merged entries in order and their count.
    family.compose =
        [fileName](std::span<const std::uint8_t> now,
                   std::span<const platform::Record> merged) -> platform::Result<std::vector<std::uint8_t>> {
        if (merged.size() > shared::math::kMaxConstants)
            return tooMany(fileName, merged.size(), ", with those saved there since it was read");
        std::vector<std::uint8_t> out =
            now.size() >= kConstantsHeaderSize
                ? std::vector<std::uint8_t>(now.begin(), now.begin() + kConstantsHeaderSize)
                : EncodeOutingConstantsBlock({});
        const auto count = static_cast<std::uint16_t>(merged.size());
        out[32] = static_cast<std::uint8_t>(count & 0xFF);
        out[33] = static_cast<std::uint8_t>(count >> 8);
        for (const platform::Record& r : merged)
            for (const char* field : {"name", "value"})
                if (const platform::Field* f = r.field(field))
                    out.insert(out.end(), f->bytes.begin(), f->bytes.end());
        return out;
    };
    family.show = [](const platform::Record&, const platform::Field& field) {
        return field.name == "value" ? shownValue(field.bytes) : shownText(field.bytes);
    };
    return family;
}

// The window's block: a constant it holds under a name the block read holds too keeps the name's
// bytes as read (their padding among them), so that only what the user changed differs from them.
std::vector<std::uint8_t> windowBlock(const platform::RecordFamily& family,
                                      std::span<const std::uint8_t> asRead,
                                      const std::vector<OutingConstantEntry>& entries) {
    std::vector<std::uint8_t> block = EncodeOutingConstantsBlock(entries);
    const auto read = family.parse(asRead);
    const auto mine = family.parse(block);
    if (!read || !mine) return block;
    std::map<std::string, const platform::Field*> names;
    for (const platform::Record& r : *read) names.emplace(r.key, r.field("name"));
    for (std::size_t k = 0; k < mine->size(); ++k) {
        const auto same = names.find((*mine)[k].key);
        if (same == names.end() || !same->second) continue;
        std::copy(same->second->bytes.begin(), same->second->bytes.end(),
                  block.begin() + static_cast<std::ptrdiff_t>(kConstantsHeaderSize + kConstantEntrySize * k));
    }
    return block;
}

}  // namespace

platform::Status WriteOutingConstantsBlock(const std::string& fileName, const DataFileMark& mark,
                                           std::int32_t position, std::span<const std::uint8_t> asRead,
                                           const std::vector<OutingConstantEntry>& entries,
                                           platform::WriteIntent intent) {
    using platform::ErrorCode;
    if (position < 1) return platform::Status::fail(ErrorCode::OutOfRange, "no block position");
    if (entries.size() > shared::math::kMaxConstants) return tooMany(fileName, entries.size());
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
    // Merged by name over the block as the file holds it: a constant the window did not change
    // keeps what the file holds now, and one added there stands beside the window's own.
    auto family = std::make_shared<const platform::RecordFamily>(blockEntries(fileName));
    platform::RecordWrite block{std::string(kBlockName),
                                static_cast<std::uint64_t>(position) - 1,
                                {asRead.begin(), asRead.end()},
                                windowBlock(*family, asRead, entries)};
    block.entries = std::move(family);
    return platform::writeRecords(fileName, std::span(&block, 1), platform::RecordWriteMode::InPlace, intent,
                                  shape);
}

}  // namespace analysis::core
