#include "analysis/track/track_header.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/core/track_state.h"
#include "analysis/track/track_data_entry.h"
#include "analysis/track/track_file.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/field_merge.h"
#include "platform/core/file_change.h"
#include "platform/core/file_state.h"
#include "platform/core/in_place_file.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"

namespace analysis::track {
namespace {

// The track data fields, in the track header's order from kTrackDataFieldsOffset.
constexpr std::size_t kLapDisplayOffset = 0x450;  // int16
constexpr std::size_t kLengthOffset = 0x452;      // float
constexpr std::size_t kCommentOffset = 0x456;     // 32 characters
constexpr std::size_t kNameOffset = 0x476;        // 32 characters
constexpr std::size_t kTextSize = 32;
// The split count (int16) and the split table (128 int32 entries).
constexpr std::size_t kSplitFieldsSize = 2 + 4 * 128;

platform::Status refused(std::string text) {
    return platform::Status::fail(platform::ErrorCode::Refused, std::move(text));
}

std::vector<std::uint8_t> i16Bytes(std::int16_t v) {
    std::vector<std::uint8_t> out(2);
    platform::ByteWriter(out).i16(v);
    return out;
}

std::vector<std::uint8_t> f32Bytes(float v) {
    std::vector<std::uint8_t> out(4);
    platform::ByteWriter(out).f32(v);
    return out;
}

std::vector<std::uint8_t> textBytes(const std::string& utf8) {
    std::array<char, kTextSize> text{};
    platform::storeText(text, utf8);
    return {text.begin(), text.end()};
}

// One field of the track data: its key in TrackDataValues::Edited, its name in messages, where it
// lies, its bytes for values and its value as the window shows it.
struct TrackDataField {
    const char* key;
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> (*bytesOf)(const TrackDataValues&);
    std::string (*shown)(const TrackDataValues&);
};

const TrackDataField kTrackDataFields[] = {
    {"LapSpeedFlag", "the lap display", kLapDisplayOffset,
     [](const TrackDataValues& v) { return i16Bytes(v.LapSpeedFlag); },
     [](const TrackDataValues& v) {
         return std::string(v.LapSpeedFlag == core::kTrue ? "Avg Speed" : "Lap Time");
     }},
    {"TrackLength", "the official length", kLengthOffset,
     [](const TrackDataValues& v) { return f32Bytes(v.TrackLength); },
     [](const TrackDataValues& v) { return shownLength(v.TrackLength); }},
    {"Comment", "the comment", kCommentOffset, [](const TrackDataValues& v) { return textBytes(v.Comment); },
     [](const TrackDataValues& v) { return v.Comment; }},
    {"Name", "the track name", kNameOffset, [](const TrackDataValues& v) { return textBytes(v.Name); },
     [](const TrackDataValues& v) { return v.Name; }},
};

constexpr const char* kTrackDataRecord = "the track data";

std::string shownI16(std::span<const std::uint8_t> b) {
    return std::to_string(platform::ByteReader(b).i16());
}

// The track data and the split list as records of fields, which a write merges at the field: a
// field the window did not change keeps what the file holds now.
std::shared_ptr<const platform::RecordLayout> trackDataLayout() {
    static const auto layout = [] {
        platform::RecordLayout data;
        data.size = kNameOffset + kTextSize - kLapDisplayOffset;
        data.fields = {
            {"the lap display", 0, 2, shownI16},
            {"the official length", kLengthOffset - kLapDisplayOffset, 4,
             [](std::span<const std::uint8_t> b) { return platform::cstr(platform::ByteReader(b).f32()); }},
            {"the comment", kCommentOffset - kLapDisplayOffset, kTextSize, {}},
            {"the track name", kNameOffset - kLapDisplayOffset, kTextSize, {}}};
        return std::make_shared<const platform::RecordLayout>(data.covered());
    }();
    return layout;
}

std::shared_ptr<const platform::RecordLayout> splitListLayout() {
    static const auto layout = [] {
        platform::RecordLayout splits;
        splits.size = kSplitFieldsSize;
        splits.fields.push_back({"the split count", 0, 2, shownI16});
        for (std::size_t i = 0; i < 128; ++i)
            splits.fields.push_back(
                {"split " + std::to_string(i), 2 + 4 * i, 4, [](std::span<const std::uint8_t> b) {
                     return std::to_string(platform::ByteReader(b).i32());
                 }});
        return std::make_shared<const platform::RecordLayout>(splits.covered());
    }();
    return layout;
}

std::vector<std::uint8_t> heldBytes(const TrackHeaderBytes& held, std::size_t offset, std::size_t size) {
    return {held.begin() + static_cast<std::ptrdiff_t>(offset),
            held.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

// A file whose header fields may be rewritten: a whole track header with the magic.
const platform::ShapeCheck kTrackShape{
    kTrackHeaderSize,
    [](std::span<const std::uint8_t> head, std::uint64_t size) -> std::optional<std::string> {
        if (size < kTrackHeaderSize) return "it is shorter than a track header";
        if (!hasTrackMagic(head)) return "it has no track header";
        return std::nullopt;
    }};

// With nothing to write, the file is still found and told for what it is, as a write would,
// without writing or locking anything.
platform::Status checkShape(const std::string& path) {
    auto file = platform::InPlaceFile::open(path, platform::InPlaceFile::Access::Read);
    if (!file) return file.error();
    auto size = file->size();
    if (!size) return size.error();
    auto head = file->read(0, kTrackShape.headLength, platform::ShortRead::Keep);
    if (!head) return head.error();
    if (auto why = kTrackShape.why(*head, *size))
        return refused("The file " + path + " was not written over: " + *why + ".");
    return {};
}

// Writes the records over the header of an existing track map file in place, then lays them
// into the held header.
platform::Status writeHeaderRecords(const std::string& path, TrackHeaderBytes& held,
                                    std::vector<platform::RecordWrite> records,
                                    platform::WriteIntent intent) {
    // A field left as it was read is no write at all.
    std::erase_if(records, [](const platform::RecordWrite& r) { return r.replacement == r.asRead; });
    if (path.empty())
        return platform::Status::fail(platform::ErrorCode::NotFound, "The folder has no track map file");
    auto written = records.empty() ? checkShape(path)
                                   : platform::writeRecords(path, records, platform::RecordWriteMode::InPlace,
                                                            intent, kTrackShape);
    if (written.code() == platform::ErrorCode::NotFound)
        return platform::Status::fail(platform::ErrorCode::NotFound, "Unable to open file " + path);
    if (!written) return written;
    for (const auto& record : records)
        std::copy(record.replacement.begin(), record.replacement.end(),
                  held.begin() + static_cast<std::ptrdiff_t>(record.offset));
    return {};
}

}  // namespace

std::optional<TrackHeaderBytes> trackHeaderNow(const std::string& path) {
    auto file = platform::InPlaceFile::open(path, platform::InPlaceFile::Access::Read);
    if (!file) return std::nullopt;
    auto head = file->read(0, kTrackHeaderSize);
    if (!head) return std::nullopt;
    TrackHeaderBytes header{};
    std::copy(head->begin(), head->end(), header.begin());
    return header;
}

TrackDataValues trackDataOf(const TrackHeaderBytes& header) {
    platform::ByteReader r(header, kLapDisplayOffset);
    TrackDataValues v;
    v.LapSpeedFlag = r.i16();
    v.TrackLength = r.f32();
    v.Comment = std::string(platform::trimRight(platform::fetchText(r.chars<kTextSize>())));
    v.Name = std::string(platform::trimRight(platform::fetchText(r.chars<kTextSize>())));
    return v;
}

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

// An edited field holding the value read, that the file changed since: a write over the bytes as
// read would keep the file's, so it is asked about naming both values, and a Yes writes the
// user's (the bytes as read then take the file's there, so the merge writes the user's).
platform::Status setBackOverTheFile(const std::string& path, std::vector<std::uint8_t>& asRead,
                                    const std::vector<std::uint8_t>& replacement,
                                    const TrackDataValues& values, platform::WriteIntent intent) {
    const auto now = trackHeaderNow(path);
    if (!now || !hasTrackMagic(*now)) return {};  // the write says why it cannot be made
    const TrackDataValues theirs = trackDataOf(*now);
    std::vector<platform::FileChange> asked;
    for (const TrackDataField& field : kTrackDataFields) {
        if (!values.Edited->contains(field.key)) continue;
        const auto at = static_cast<std::ptrdiff_t>(field.offset - kLapDisplayOffset);
        const auto width = static_cast<std::ptrdiff_t>(field.bytesOf(values).size());
        const auto fileAt = now->begin() + static_cast<std::ptrdiff_t>(field.offset);
        const bool setBack =
            std::equal(replacement.begin() + at, replacement.begin() + at + width, asRead.begin() + at);
        if (!setBack || std::equal(fileAt, fileAt + width, asRead.begin() + at) ||
            field.shown(theirs) == field.shown(values))
            continue;
        if (intent.confirmed(platform::FileChange::Kind::Field, path, kTrackDataRecord, kLapDisplayOffset,
                             field.name)) {
            std::copy(fileAt, fileAt + width, asRead.begin() + at);
            continue;
        }
        platform::FileChange c;
        c.kind = platform::FileChange::Kind::Field;
        c.path = path;
        c.name = kTrackDataRecord;
        c.offset = kLapDisplayOffset;
        c.field = field.name;
        c.bytes.assign(fileAt, fileAt + width);
        c.nowText = field.shown(theirs);
        c.windowText = field.shown(values);
        c.why = "it changed since it was read";
        asked.push_back(std::move(c));
    }
    if (!asked.empty()) return platform::changedError(path, std::move(asked));
    return {};
}

}  // namespace

std::string changedTrackDataFields(const TrackDataValues& shown, const TrackDataValues& values) {
    std::vector<std::string> names;
    for (const TrackDataField& field : kTrackDataFields)
        if (field.bytesOf(shown) != field.bytesOf(values)) names.emplace_back(field.name);
    return joined(names);
}

platform::Status WriteTrackData(const std::string& path, TrackHeaderBytes& held, const TrackDataValues& shown,
                                const TrackDataValues& values, platform::WriteIntent intent) {
    // Only the fields the user changed are written, merged at the field over the header as it
    // stands: the held bytes with the user's changes laid over them, against the bytes held.
    const std::size_t size = trackDataLayout()->size;
    auto asRead = heldBytes(held, kLapDisplayOffset, size);
    auto replacement = asRead;
    for (const TrackDataField& field : kTrackDataFields) {
        const auto mine = field.bytesOf(values);
        if (values.Edited ? !values.Edited->contains(field.key) : mine == field.bytesOf(shown)) continue;
        std::copy(mine.begin(), mine.end(),
                  replacement.begin() + static_cast<std::ptrdiff_t>(field.offset - kLapDisplayOffset));
    }
    if (values.Edited) {
        if (auto setBack = setBackOverTheFile(path, asRead, replacement, values, intent); !setBack)
            return setBack;
    }
    std::vector<platform::RecordWrite> records;
    records.push_back(
        {kTrackDataRecord, kLapDisplayOffset, std::move(asRead), std::move(replacement), trackDataLayout()});
    return writeHeaderRecords(path, held, std::move(records), intent);
}

void putSplitList(TrackHeaderBytes& header, std::int16_t count, std::span<const std::int32_t> entries) {
    if (count < 0 || count > kMaxSplitCount || entries.size() < static_cast<std::size_t>(count) + 1) return;
    auto bytes = heldBytes(header, kTrackSplitFieldsOffset, kSplitFieldsSize);
    platform::ByteWriter w(bytes);
    w.i16(count);
    for (std::size_t i = 0; i <= static_cast<std::size_t>(count); ++i) w.i32(entries[i]);
    std::copy(bytes.begin(), bytes.end(),
              header.begin() + static_cast<std::ptrdiff_t>(kTrackSplitFieldsOffset));
}

void takeSplitFields(TrackHeaderBytes& into, const TrackHeaderBytes& from) {
    const auto first = from.begin() + static_cast<std::ptrdiff_t>(kTrackSplitFieldsOffset);
    std::copy(first, first + static_cast<std::ptrdiff_t>(kSplitFieldsSize),
              into.begin() + static_cast<std::ptrdiff_t>(kTrackSplitFieldsOffset));
}

namespace {

// The split list in split fields: the count, then entries 0 to it; none where the count is no list.
std::optional<std::vector<std::int32_t>> splitListOf(std::span<const std::uint8_t> fields) {
    platform::ByteReader in(fields);
    const std::int16_t count = in.i16();
    if (count < 0 || count > kMaxSplitCount) return std::nullopt;
    std::vector<std::int32_t> list;
    for (int k = 0; k <= count; ++k) list.push_back(in.i32());
    return list;
}

// The first split that stands before its predecessor, or none for a list in order.
std::optional<std::size_t> outOfOrder(const std::vector<std::int32_t>& list) {
    for (std::size_t k = 1; k < list.size(); ++k)
        if (list[k] < list[k - 1]) return k;
    return std::nullopt;
}

// A list in order on both sides stays in order when merged split by split: where the window's
// moved split and the file's would pass each other, the save is refused, naming both sides' values.
// Checked by the write layer on the file as it stands, under its lock.
platform::RecordRule splitsInOrder(std::vector<std::uint8_t> window) {
    return [window = std::move(window)](const platform::MergeMade& made) -> std::optional<std::string> {
        if (made.now.size() < kSplitFieldsSize || made.bytes.size() < kSplitFieldsSize) return std::nullopt;
        const auto merged = splitListOf(made.bytes);
        const auto mine = splitListOf(window);
        const auto theirs = splitListOf(made.now);
        if (!merged || !mine || !theirs || outOfOrder(*mine) || outOfOrder(*theirs)) return std::nullopt;
        const auto k = outOfOrder(*merged);
        if (!k) return std::nullopt;
        const auto at = [](const std::vector<std::int32_t>& list, std::size_t i) {
            return i < list.size() ? std::to_string(list[i]) : std::string("none");
        };
        return "splits " + std::to_string(*k - 1) + " and " + std::to_string(*k) +
               " would be out of order (" + at(*merged, *k - 1) + " before " + at(*merged, *k) +
               "): this window holds " + at(*mine, *k - 1) + " and " + at(*mine, *k) + ", the file now " +
               at(*theirs, *k - 1) + " and " + at(*theirs, *k);
    };
}

}  // namespace

platform::Status WriteTrackSplits(const std::string& path, TrackHeaderBytes& held, std::int16_t count,
                                  std::span<const std::int32_t> entries, platform::WriteIntent intent) {
    if (count < 1 || count > kMaxSplitCount || entries.size() < static_cast<std::size_t>(count) + 1)
        return refused("The split list does not fit the track header");
    // The split count, then entries 0 to the count; the entries past it stay as held.
    TrackHeaderBytes mine = held;
    putSplitList(mine, count, entries);
    // The list merged with the file's must stay in order.
    auto window = heldBytes(mine, kTrackSplitFieldsOffset, kSplitFieldsSize);
    std::vector<platform::RecordWrite> records;
    records.push_back({"the split list", kTrackSplitFieldsOffset,
                       heldBytes(held, kTrackSplitFieldsOffset, kSplitFieldsSize), window, splitListLayout(),
                       nullptr, splitsInOrder(window)});
    return writeHeaderRecords(path, held, std::move(records), intent);
}

std::optional<core::UserMessage> EditTrackData(const std::string& trackFile, TrackHeaderBytes& held,
                                               TrackDataValues& values, const TrackDataSteps& steps) {
    const TrackDataValues shown = values;
    // The window's own copy of the header: the fields go over it as it opened.
    TrackHeaderBytes opened = held;
    platform::Status written;
    // The write runs at OK, while the dialog stands: a replace the user declines keeps it open.
    const TrackDataAccept accept = [&](const TrackDataValues& edited) {
        platform::WriteIntent intent = platform::WriteIntent::Own;
        for (;;) {
            written = WriteTrackData(trackFile, opened, shown, edited, intent);
            if (written.code() != platform::ErrorCode::Changed || written.error().changes.empty())
                return true;
            // Yes writes the user's value of exactly the fields the box named; No nothing.
            auto next = steps.AskToReplace ? steps.AskToReplace(written.error(), intent) : std::nullopt;
            if (!next) return false;
            if (*next == intent) return true;
            intent = *next;
        }
    };
    if (!steps.ShowTrackData || !steps.ShowTrackData(values, accept)) return std::nullopt;
    if (!written)
        return core::UserMessage{kTrackDataTitle,
                                 std::string(kTrackDataErrorText) + "\n\n" + written.message()};
    // The program's copy follows the file: the user's fields with another program's beside them.
    held = trackHeaderNow(trackFile).value_or(opened);
    values = trackDataOf(held);
    if (steps.RefreshTrackCorrections) steps.RefreshTrackCorrections();
    if (steps.LoadTreeData) steps.LoadTreeData();
    return std::nullopt;
}

}  // namespace analysis::track
