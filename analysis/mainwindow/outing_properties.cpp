/*
 * Builds the texts of the outing properties window in two steps. PropertiesOutingFor picks the
 * record to show: the session's current outing if it holds the file, else a record that
 * outingOfFile fills from the file's header. OutingPropertyTexts then turns that record and the
 * path into a list whose positions match the window's labels, so it stops at a value it cannot
 * make instead of skipping it. The files are touched in the first step, on a worker; the second
 * works from the record and the path alone.
 */
#include "analysis/mainwindow/outing_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "analysis/core/laps.h"
#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/outing_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"
#include "shared/share_answer.h"

namespace analysis::mainwindow {
namespace {

// The name is the path's last 12 characters (eight and ".DAT"); the folder lies before the
// separator in front of them.
constexpr std::size_t kNameLength = 12;
constexpr int kMaxLaps = 255;
// 100 hours in milliseconds, where the search starts: a lap must be shorter than this to become
// the fastest.
constexpr std::int64_t kNoFastLapMs = 360000000;
constexpr std::int64_t kShortestLapMs = 15000;

template <std::size_t N>
std::string asStored(const std::array<char, N>& field) {
    return platform::toUtf8(std::string_view(field.data(), N));
}

// CountedLaps 4 and LapCount 6 give the range "4-9". A lap lasts from record k to record k + 1;
// with LapCount 6 the search covers k = 1 to 3, so the stretch from record 0 and those after
// record 4 do not compete. Too few records for the search give no text.
std::optional<std::string> lapsText(const core::OutingRecord& o, const plot::LapDisplay& display) {
    const auto& laps = o.Laps;
    if (laps.size() < 2) return std::nullopt;
    const int n = std::min<int>(o.LapCount, kMaxLaps);
    std::int64_t fastest = kNoFastLapMs;
    std::size_t fast = 0;
    for (int i = 1; i <= n - 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (k + 1 >= laps.size()) return std::nullopt;
        // Widened to 64 bits before subtracting, so a large difference does not overflow.
        const std::int64_t t = static_cast<std::int64_t>(laps[k + 1].BeaconTime) - laps[k].BeaconTime;
        if (t < fastest && t > kShortestLapMs) {
            fastest = t;
            fast = k;
        }
    }
    // If no lap passed the test, fast is still 0 and the time from record 0 to record 1 is shown;
    // the size check at the top ensures that both exist.
    const std::int64_t time = static_cast<std::int64_t>(laps[fast + 1].BeaconTime) - laps[fast].BeaconTime;
    // The lap numbers as the outing tree labels the laps.
    const int first = o.CountedLaps;
    const int last = o.CountedLaps + o.LapCount - 1;
    return std::to_string(first) + "-" + std::to_string(last) + "  (" +
           plot::FormatLapTimeOrSpeed(display, static_cast<std::int32_t>(time)) + " fast lap)";
}

std::string loggerText(const core::OutingRecord& o) {
    char hex[8];
    // Going through 16 bits keeps the text at four digits: -1 prints as FFFF, not as FFFFFFFF,
    // which would not fit the buffer with its end mark.
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(static_cast<std::uint16_t>(o.ChecksumWord)));
    return platform::Format(shared::WordToUnsigned(o.LoggerSerial), "0000") + " : V" +
           platform::Format(static_cast<double>(o.FirmwareWord), "0.0") + " - " + hex + "H";
}

// The fields that opening the outing takes from its header, for a file that is not open.
core::OutingRecord outingOfFile(bool processBeacon, std::int32_t minimumLapTime, const std::string& path,
                                const shared::CarConfig& h) {
    core::OutingRecord o;
    o.DataFilePath = path;
    std::error_code ec;
    const auto length = std::filesystem::file_size(path, ec);
    core::CopyHeaderFields(o, h, ec ? 0 : length);
    o.DateText = core::DefaultOutingDateText(path, h.FileVersion, o.FileTimeLow, o.FileTimeHigh, false);
    // The count comes from the file, so it is bounded before it sizes the lap list: a negative
    // count becomes 0, and 300 becomes 255, which gives 257 records.
    const auto beacons = static_cast<std::int16_t>(std::clamp<int>(h.BeaconCount, 0, kMaxLaps));
    o.Laps.assign(static_cast<std::size_t>(beacons) + 2, core::LapRecord{});
    core::BeaconTable table{h.LoggedTime, h.WrapTime, beacons, h.BeaconTimes};
    // Without laps the window shows no lap range, as for an outing with no lap records.
    if (!core::BuildLapList(o, table, processBeacon, minimumLapTime)) o.Laps.clear();
    return o;
}

bool sameFile(const std::string& a, const std::string& b) {
    // An empty path means no current outing, which matches no file. Equal texts need no file
    // access; otherwise equivalent finds one file under two spellings, and a failed lookup counts
    // as different.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

}  // namespace

std::vector<std::string> OutingPropertyTexts(const std::string& path, const core::OutingRecord* outing,
                                             const plot::LapDisplay& display) {
    std::vector<std::string> texts;
    texts.push_back(path.size() < kNameLength ? path : path.substr(path.size() - kNameLength));
    if (path.size() < kNameLength + 1) return texts;
    // Drops the separator too: "C:\Data\ABCD1234.DAT" has 20 characters, so the first 7,
    // "C:\Data", are the folder.
    texts.push_back(path.substr(0, path.size() - kNameLength - 1));
    if (!outing) return texts;
    const core::OutingRecord& o = *outing;
    texts.push_back(o.DateText);
    texts.push_back(o.FileSizeText);
    texts.push_back(asStored(o.Driver));
    texts.push_back(asStored(o.Car));
    texts.push_back(asStored(o.Track));
    texts.push_back("[" + platform::Format(o.SessionNumber, "000") + "." +
                    platform::Format(o.OutingNumber, "000") + "." + platform::Format(o.LapNumber, "000") +
                    "]");
    auto laps = lapsText(o, display);
    // Ends the list here even though the comments and logger could be made, since adding them
    // would put them under the wrong labels.
    if (!laps) return texts;
    texts.push_back(std::move(*laps));
    texts.push_back(asStored(o.Comment1));
    texts.push_back(asStored(o.Comment2));
    texts.push_back(loggerText(o));
    return texts;
}

std::optional<const core::OutingRecord*> PropertiesOutingFor(const core::AnalysisSession& session,
                                                             const std::string& path,
                                                             core::OutingRecord& ofFile) {
    const core::FolderRecord& folder = session.currentFolder();
    const core::OutingRecord* current = nullptr;
    // An index outside the slots or a slot that is not loaded leaves current null; the worker then
    // gets an empty path and reads the file's header.
    if (session.CurrentOuting >= 0 && session.CurrentOuting < core::kOutingSlots) {
        const core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
        if (o.Loaded != core::kFalse) current = &o;
    }
    // The file calls, off the caller's thread: the worker owns copies of all it uses.
    struct Found {
        bool isCurrent = false;
        std::optional<core::OutingRecord> ofFile;
    };
    const auto found = shared::askWithin(
        path,
        [path, currentPath = current ? current->DataFilePath : std::string(),
         processBeacon = session.ProcessBeacon, minimumLapTime = folder.MinimumLapTime]() -> Found {
            if (sameFile(currentPath, path)) return {true, std::nullopt};
            const auto header = readOutingHeader(path);
            if (!header) return {};
            return {false, outingOfFile(processBeacon, minimumLapTime, path, *header)};
        });
    if (!found) return std::nullopt;
    // This pointer leads into the session's own record, so it holds only as long as that record
    // stays in place.
    if (found->isCurrent) return current;
    if (!found->ofFile) return nullptr;
    // Filled here, after the answer has arrived, so the worker never writes to the caller's
    // record. The pointer returned is to that record, which must outlive its use.
    ofFile = *found->ofFile;
    return &ofFile;
}

}  // namespace analysis::mainwindow
