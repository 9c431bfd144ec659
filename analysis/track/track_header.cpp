#include "analysis/track/track_header.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/track/track_file.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/in_place_file.h"

namespace analysis::track {
namespace {

// The lap speed flag, the track length, the comment and the name, in the track header's
// order from kTrackDataFieldsOffset (int16, float, 32 and 32 characters).
constexpr std::size_t kFieldsSize = 70;
constexpr std::size_t kTextSize = 32;

platform::Status refused(std::string text) {
    return platform::Status::fail(platform::ErrorCode::Refused, std::move(text));
}

std::vector<std::uint8_t> fieldBytes(const TrackDataValues& v) {
    std::vector<std::uint8_t> out(kFieldsSize);
    platform::ByteWriter w(out);
    w.i16(v.LapSpeedFlag);
    w.f32(v.TrackLength);
    std::array<char, kTextSize> text{};
    platform::storeText(text, v.Comment);
    w.chars(text);
    platform::storeText(text, v.Name);
    w.chars(text);
    return out;
}

// Rewrites `bytes` at `offset` of the header of an existing track map file of the current
// layout. One open file is checked and written: a track file that is gone is not made again,
// and another file put at the path meanwhile is never written.
platform::Status rewriteHeader(const std::string& path, std::size_t offset,
                               std::span<const std::uint8_t> bytes) {
    auto file = platform::InPlaceFile::open(path, platform::InPlaceFile::Access::ReadWrite);
    if (!file) {
        if (file.code() == platform::ErrorCode::NotFound)
            return platform::Status::fail(platform::ErrorCode::NotFound, "Unable to open file");
        return platform::Status::fail(file.code(), "Unable to write file");
    }
    auto header = file->read(0, kTrackHeaderSize);
    if (!header) {
        if (header.code() == platform::ErrorCode::BadFormat)
            return refused("The file is shorter than a track header");
        return platform::Status::fail(header.code(), "Unable to open file");
    }
    if (!hasTrackMagic(*header)) return refused("The file has no track header");
    // A header that holds these bytes already is left as it is.
    if (offset + bytes.size() <= header->size() &&
        std::equal(bytes.begin(), bytes.end(), header->begin() + static_cast<std::ptrdiff_t>(offset)))
        return {};
    if (!file->rewrite(offset, bytes))
        return platform::Status::fail(platform::ErrorCode::Io, "Unable to write file");
    return {};
}

}  // namespace

platform::Status WriteTrackData(const std::string& path, const TrackDataValues& values) {
    return rewriteHeader(path, kTrackDataFieldsOffset, fieldBytes(values));
}

platform::Status WriteTrackSplits(const std::string& path, std::int16_t count,
                                  std::span<const std::int32_t> entries) {
    if (count < 1 || count > kMaxSplitCount || entries.size() < static_cast<std::size_t>(count) + 1)
        return refused("The split list does not fit the track header");
    // The split count (int16), then the split table (int32 entries).
    std::vector<std::uint8_t> bytes(2 + 4 * (static_cast<std::size_t>(count) + 1));
    platform::ByteWriter w(bytes);
    w.i16(count);
    for (std::size_t i = 0; i <= static_cast<std::size_t>(count); ++i) w.i32(entries[i]);
    return rewriteHeader(path, kTrackSplitFieldsOffset, bytes);
}

std::optional<core::UserMessage> EditTrackData(const std::string& trackFile, TrackDataValues& values,
                                               const TrackDataSteps& steps) {
    if (!steps.ShowTrackData || !steps.ShowTrackData(values)) return std::nullopt;
    if (!WriteTrackData(trackFile, values)) return core::UserMessage{kTrackDataTitle, kTrackDataErrorText};
    if (steps.RefreshTrackCorrections) steps.RefreshTrackCorrections();
    if (steps.LoadTreeData) steps.LoadTreeData();
    return std::nullopt;
}

}  // namespace analysis::track
