#include "analysis/track/track_header.h"

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"

namespace analysis::track {
namespace {

// 1104 int16 lap speed flag, 1106 float track length, 1110 text 32 comment, 1142 text 32 name.
constexpr std::size_t kFieldsOffset = 1104;
constexpr std::size_t kFieldsSize = 70;
constexpr std::size_t kTextSize = 32;
constexpr std::size_t kMagicArea = 32;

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

}  // namespace

platform::Status WriteTrackData(const std::string& path, const TrackDataValues& values) {
    // A track file that is gone is not made again here: only bytes it holds are rewritten.
    auto header = platform::readFileAt(path, 0, kTrackHeaderSize);
    if (!header) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return platform::Status::fail(platform::ErrorCode::NotFound, "Unable to open file");
        return refused("The file is shorter than a track header");
    }
    const std::string_view start(reinterpret_cast<const char*>(header->data()), kMagicArea);
    if (start.find(kTrackMagic) == std::string_view::npos) return refused("The file has no track header");

    const std::span<const std::uint8_t> before(header->data() + kFieldsOffset, kFieldsSize);
    if (platform::rewriteFileAt(path, kFieldsOffset, fieldBytes(values))) return {};
    (void)platform::rewriteFileAt(path, kFieldsOffset, before);
    return platform::Status::fail(platform::ErrorCode::Io, "Unable to write file");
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
