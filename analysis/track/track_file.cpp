#include "analysis/track/track_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/byte_io.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"
#include "shared/folder_paths.h"

namespace analysis::track {
namespace {

// The most points a map may hold: a map keeps at most one point a metre (or foot) of its lap,
// or one a row of a lap's GPS data, so a million is already ten times the longest circuit in
// feet, and a lap of 16 minutes logged at 1,000 rows a second. Anything longer is no track map.
constexpr std::size_t kMostTrackPoints = 1'000'000;

platform::Error badFile(std::string text) { return {platform::ErrorCode::BadFormat, std::move(text)}; }

// The points a file of `length` bytes holds in its layout, counted before any of them is read.
std::size_t pointsHeld(std::uint64_t length, bool current) {
    const std::size_t header = current ? core::kTrackHeaderSize : kOldTrackHeaderSize;
    const std::size_t size = current ? kTrackPointSize : kOldTrackPointSize;
    return length < header ? 0 : static_cast<std::size_t>((length - header) / size);
}

platform::Status checkPointCount(std::uint64_t length, bool current) {
    const std::size_t held = pointsHeld(length, current);
    if (held <= kMostTrackPoints) return {};
    return badFile("The file holds " + platform::Format(static_cast<double>(held), "#,##0") +
                   " track points; a track map holds at most " +
                   platform::Format(static_cast<double>(kMostTrackPoints), "#,##0") + ".");
}

void writePoint(platform::ByteWriter& w, const core::TrackPoint& p) {
    w.f32(p.PointX);          // 0
    w.f32(p.PointY);          // 4
    w.i16(p.SensorValue);     // 8
    w.u16(p.InTurn);          // 10
    w.i32(p.PointDistance);   // 12
    w.i16(p.Reserved);        // 16
    w.f32(p.PointLatitude);   // 18
    w.f32(p.PointLongitude);  // 22
    w.f32(p.PointAltitude);   // 26
}

// The first 18 bytes of a point: all an older-layout point holds.
core::TrackPoint readPointStart(platform::ByteReader& r) {
    core::TrackPoint p;
    p.PointX = r.f32();
    p.PointY = r.f32();
    p.SensorValue = r.i16();
    p.InTurn = r.u16();
    p.PointDistance = r.i32();
    p.Reserved = r.i16();
    return p;
}

core::TrackState freshTrack(const core::TrackState& previous) {
    core::TrackState t;
    t.TrackScale = previous.TrackScale;
    t.TrackOffsetX = previous.TrackOffsetX;
    t.TrackOffsetY = previous.TrackOffsetY;
    return t;
}

// A map is drawn through its points: one whose place is no number would draw the whole track
// as a single line. `step` is the records of the file each point stands for.
platform::Status checkPoints(std::span<const core::TrackPoint> points, std::size_t step) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].PointX) || !std::isfinite(points[i].PointY)) {
            return badFile("Point " + std::to_string(i * step) + " of the track is not a number");
        }
    }
    return {};
}

template <std::size_t N>
bool copyTable(std::int16_t count, int entries, const std::array<std::int32_t, N>& from,
               std::vector<std::int32_t>& to) {
    if (count < 0 || count >= entries) return false;
    to.assign(from.begin(), from.begin() + count + 1);
    return true;
}

platform::Result<core::TrackState> parseCurrent(std::span<const std::uint8_t> bytes,
                                                const core::TrackState& previous) {
    if (bytes.size() < core::kTrackHeaderSize) return badFile("The file is shorter than a track header");
    const auto h = TrackHeaderRecord::fromBytes(bytes.first<core::kTrackHeaderSize>());
    core::TrackState t = freshTrack(previous);
    std::copy_n(bytes.begin(), core::kTrackHeaderSize, t.TrackHeader.begin());
    t.TrackLength = h.TrackLength;
    t.TrackRotation = h.TrackRotation;
    t.TrackLengthDisplay = h.TrackLengthDisplay;
    t.TrackLapTimeOption = h.TrackLapTimeOption;
    t.TrackComment = h.TrackComment;
    t.TrackName = h.TrackName;
    t.TrackMinX = h.TrackMinX;
    t.TrackMinY = h.TrackMinY;
    t.TrackMaxX = h.TrackMaxX;
    t.TrackMaxY = h.TrackMaxY;
    // A map is drawn to fit its extent: one that is no number draws nothing at all.
    for (float bound : {h.TrackMinX, h.TrackMinY, h.TrackMaxX, h.TrackMaxY}) {
        if (!std::isfinite(bound)) return badFile("The extent of the track is not a number");
    }
    t.TrackStartsInTurn = h.TrackStartsInTurn;
    t.TrackSegmentCount = h.TrackSegmentCount;
    if (!copyTable(h.TrackSegmentCount, kTrackTableEntries, h.TrackSegmentBounds, t.TrackSegmentBounds))
        return badFile("The segment count is out of range");
    t.TrackSplitCount = h.TrackSplitCount;
    if (!copyTable(h.TrackSplitCount, kTrackTableEntries, h.TrackSplits, t.TrackSplits))
        return badFile("The split count is out of range");
    // Whole point records only: a part record at the end is not read.
    const std::size_t count = (bytes.size() - core::kTrackHeaderSize) / kTrackPointSize;
    t.TrackPoints.resize(count + 1);
    platform::ByteReader r(bytes, core::kTrackHeaderSize);
    for (std::size_t i = 0; i < count; ++i) {
        core::TrackPoint& p = t.TrackPoints[i];
        p = readPointStart(r);
        p.PointLatitude = r.f32();
        p.PointLongitude = r.f32();
        p.PointAltitude = r.f32();
    }
    if (auto drawn = checkPoints(std::span(t.TrackPoints).first(count), 1); !drawn) return drawn.error();
    t.TrackPointCount = static_cast<std::int32_t>(count);
    t.Loaded = core::kTrue;
    return t;
}

platform::Result<core::TrackState> parseOld(std::span<const std::uint8_t> bytes,
                                            const core::TrackState& previous) {
    if (bytes.size() < kOldTrackHeaderSize) return badFile("The file is shorter than a track header");
    core::TrackState t = freshTrack(previous);
    t.TrackHeader = previous.TrackHeader;  // the older header is never held
    platform::ByteReader r(bytes);
    t.TrackLength = r.i32();        // 0
    t.TrackRotation = r.f32();      // 4
    t.TrackMinX = r.i16();          // 8 whole numbers
    t.TrackMinY = r.i16();          // 10
    t.TrackMaxX = r.i16();          // 12
    t.TrackMaxY = r.i16();          // 14
    t.TrackStartsInTurn = r.i16();  // 16
    t.TrackSegmentCount = r.i16();  // 18
    std::array<std::int32_t, kOldTrackTableEntries> table{};
    for (auto& v : table) v = r.i32();  // 20
    if (!copyTable(t.TrackSegmentCount, kOldTrackTableEntries, table, t.TrackSegmentBounds))
        return badFile("The segment count is out of range");
    t.TrackSplitCount = r.i16();        // 276
    for (auto& v : table) v = r.i32();  // 278
    if (!copyTable(t.TrackSplitCount, kOldTrackTableEntries, table, t.TrackSplits))
        return badFile("The split count is out of range");
    t.TrackLapTimeOption = r.i16();  // 534
    t.TrackLengthDisplay = r.f32();  // 536
    t.TrackComment = r.chars<32>();  // 540
    t.TrackName = r.chars<32>();     // 572
    // Every 20th of the whole point records is kept; the count rounds n / 20 half to even, so
    // the last point kept may sit in the spare element.
    const std::size_t n = (bytes.size() - kOldTrackHeaderSize) / kOldTrackPointSize;
    const std::size_t kept = n == 0 ? 0 : (n - 1) / 20 + 1;
    const auto count = static_cast<std::int32_t>(platform::roundHalfEven(static_cast<double>(n) / 20.0));
    t.TrackPoints.resize(std::max<std::size_t>(kept, static_cast<std::size_t>(count) + 1));
    for (std::size_t i = 0; i < kept; ++i) {
        platform::ByteReader p(bytes, kOldTrackHeaderSize + i * 20 * kOldTrackPointSize);
        t.TrackPoints[i] = readPointStart(p);
    }
    if (auto drawn = checkPoints(std::span(t.TrackPoints).first(kept), 20); !drawn) return drawn.error();
    t.TrackPointCount = count;
    t.Loaded = core::kTrue;
    return t;
}

}  // namespace

TrackHeaderRecord TrackHeaderRecord::fromBytes(std::span<const std::uint8_t, kSize> bytes) {
    TrackHeaderRecord h;
    platform::ByteReader r(bytes);
    h.TrackMagic = r.chars<32>();
    h.TrackVersion = r.chars<16>();
    h.CreateMode = r.i16();
    h.TrackLength = r.i32();
    h.TrackRotation = r.f32();
    h.TrackMinX = r.f32();
    h.TrackMinY = r.f32();
    h.TrackMaxX = r.f32();
    h.TrackMaxY = r.f32();
    h.TrackStartsInTurn = r.i16();
    h.TrackSegmentCount = r.i16();
    for (auto& v : h.TrackSegmentBounds) v = r.i32();
    h.TrackSplitCount = r.i16();
    for (auto& v : h.TrackSplits) v = r.i32();
    h.TrackLapTimeOption = r.i16();
    h.TrackLengthDisplay = r.f32();
    h.TrackComment = r.chars<32>();
    h.TrackName = r.chars<32>();
    h.TrackTexts = r.bytes<1024>();
    h.TrackSpare = r.bytes<1898>();
    return h;
}

std::array<std::uint8_t, TrackHeaderRecord::kSize> TrackHeaderRecord::toBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(kSize);
    platform::ByteWriter w(out);
    w.chars(TrackMagic);
    w.chars(TrackVersion);
    w.i16(CreateMode);
    w.i32(TrackLength);
    w.f32(TrackRotation);
    w.f32(TrackMinX);
    w.f32(TrackMinY);
    w.f32(TrackMaxX);
    w.f32(TrackMaxY);
    w.i16(TrackStartsInTurn);
    w.i16(TrackSegmentCount);
    for (auto v : TrackSegmentBounds) w.i32(v);
    w.i16(TrackSplitCount);
    for (auto v : TrackSplits) w.i32(v);
    w.i16(TrackLapTimeOption);
    w.f32(TrackLengthDisplay);
    w.chars(TrackComment);
    w.chars(TrackName);
    w.bytes(TrackTexts);
    w.bytes(TrackSpare);
    std::array<std::uint8_t, kSize> bytes{};
    std::copy_n(out.begin(), kSize, bytes.begin());
    return bytes;
}

bool hasTrackMagic(std::span<const std::uint8_t> bytes) {
    const std::string_view start(reinterpret_cast<const char*>(bytes.data()),
                                 std::min<std::size_t>(32, bytes.size()));
    return start.find(kTrackMagicText) != std::string_view::npos;
}

platform::Result<core::TrackState> ParseTrackFile(std::span<const std::uint8_t> bytes,
                                                  const core::TrackState& previous) {
    const bool current = hasTrackMagic(bytes);
    if (auto fits = checkPointCount(bytes.size(), current); !fits) return fits.error();
    return current ? parseCurrent(bytes, previous) : parseOld(bytes, previous);
}

namespace {

// ReadTrackFile, also saying what the file lacks (trackMapShortfall).
platform::Result<core::TrackState> readTrack(const std::string& path, const core::TrackState& previous,
                                             std::string& missing) {
    // The size is checked against the points it would hold before the file is read.
    auto file = platform::openForReading(path);
    if (!file) return file.error();
    auto start = platform::readFileAt(*file, path, 0, 32, platform::ShortRead::Keep);
    if (!start) return start.error();
    struct stat info {};
    if (::fstat(file->get(), &info) != 0)
        return platform::Error{platform::ErrorCode::Io, "Cannot read " + path};
    const auto length = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (auto fits = checkPointCount(length, hasTrackMagic(*start)); !fits) return fits.error();
    auto bytes =
        platform::readFileAt(*file, path, 0, static_cast<std::size_t>(length), platform::ShortRead::Keep);
    if (!bytes) return bytes.error();
    auto track = ParseTrackFile(*bytes, previous);
    if (track) missing = trackMapShortfall(*bytes);
    return track;
}

// How far short of the lap's end a whole lap's points may stop: one kept step of a thinned map,
// or a twentieth of the lap (a row of a GPS map at any logging rate).
constexpr std::int64_t kThinnedStep = 20;

}  // namespace

platform::Result<core::TrackState> ReadTrackFile(const std::string& path, const core::TrackState& previous) {
    std::string missing;
    return readTrack(path, previous, missing);
}

std::string trackMapShortfall(std::span<const std::uint8_t> file) {
    const bool current = hasTrackMagic(file);
    const std::size_t header = current ? core::kTrackHeaderSize : kOldTrackHeaderSize;
    const std::size_t size = current ? kTrackPointSize : kOldTrackPointSize;
    if (file.size() < header) return {};
    const auto whole = (file.size() - header) / size;
    if (const auto part = (file.size() - header) % size; part != 0)
        return "it ends " + std::to_string(part) + " bytes into track point " + std::to_string(whole + 1) +
               " of " + std::to_string(size) + " bytes, so the points of the lap after point " +
               std::to_string(whole) + " are missing";
    // The lap length: at 50 in the current header, at 0 in the older one.
    const std::int64_t lap = platform::ByteReader(file, current ? 50 : 0).i32();
    if (lap <= 0) return {};
    if (whole == 0) return "it ends after its header, so every point of the lap is missing";
    // The distance along the lap of the last point, at 12 in a point of either layout.
    const std::int64_t reached = platform::ByteReader(file, header + (whole - 1) * size + 12).i32();
    if (lap - reached <= std::max(kThinnedStep, lap / 20)) return {};
    return "its last whole track point, point " + std::to_string(whole) + ", lies " +
           std::to_string(reached) + " along a lap of " + std::to_string(lap) +
           ", so the points of the lap after it are missing";
}

std::vector<std::uint8_t> TrackFileBytes(const TrackHeaderRecord& header,
                                         std::span<const core::TrackPoint> points) {
    std::vector<std::uint8_t> out;
    out.reserve(core::kTrackHeaderSize + points.size() * kTrackPointSize);
    const auto head = header.toBytes();
    out.assign(head.begin(), head.end());
    platform::ByteWriter w(out, out.size());
    for (const auto& p : points) writePoint(w, p);
    return out;
}

platform::Status WriteTrackFile(const platform::FileState& over, const TrackHeaderRecord& header,
                                std::span<const core::TrackPoint> points, platform::WriteIntent intent) {
    auto written = platform::replaceFile(over, TrackFileBytes(header, points), intent);
    if (!written) return written.error();
    return {};
}

std::optional<core::UserMessage> LoadTrackFile(core::AnalysisSession& session, const std::string& path) {
    return LoadTrackFile(session, session.CurrentFolder, path);
}

std::optional<core::UserMessage> LoadTrackFile(core::AnalysisSession& session, int folder,
                                               const std::string& path) {
    return LoadTrackMap(session, folder, path).message;
}

TrackLoad LoadTrackMap(core::AnalysisSession& session, int folder, const std::string& path) {
    // Something other than a file at the path is refused below with its reason, not taken
    // for a missing file.
    // Only a path with nothing at all there (not even a link to a share that is offline) is
    // forgotten; a file that is there but cannot be read now is kept with its reason said.
    const std::string resolved = platform::resolveExisting(path);
    if (!platform::hasEntry(path)) {
        if (folder >= 0 && folder < core::kFolderCount)
            session.Folders[static_cast<std::size_t>(folder)].TrackFile.clear();
        session.Track.Loaded = core::kFalse;
        return {false, core::UserMessage{kLoadTrackTitle, "Can't open file: " + path}};
    }
    std::string missing;
    auto fresh = readTrack(resolved, session.Track, missing);
    if (!fresh) {
        std::string reason = fresh.message();
        if (reason.find(resolved) == std::string::npos && reason.find(path) == std::string::npos)
            reason = path + ": " + reason;
        return {false,
                core::UserMessage{kLoadTrackTitle, std::string(kLoadTrackErrorText) + "\n\n" + reason}};
    }
    session.Track = std::move(*fresh);
    // A map cut short is shown with the points it holds, and what it lacks is said.
    if (!missing.empty())
        return {true, core::UserMessage{kLoadTrackTitle,
                                        "The track map " + path + " is cut short: " + missing + "."}};
    return {true, std::nullopt};
}

}  // namespace analysis::track
