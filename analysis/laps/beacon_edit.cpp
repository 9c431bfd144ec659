#include "analysis/laps/beacon_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "analysis/core/data_file_header.h"
#include "analysis/core/laps.h"
#include "analysis/core/logger_data_file.h"
#include "analysis/laps/lap_lines.h"
#include "platform/core/file_change.h"
#include "platform/core/file_state.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::laps {

std::optional<std::string> beaconEditRefusal(const core::AnalysisSession& session) {
    const core::FolderRecord& folder = session.currentFolder();
    const std::int16_t slot = session.CurrentOuting;
    if (!core::IsOutingLoaded(folder) || slot < 0 || slot >= core::kOutingSlots ||
        !folder.Outings[static_cast<std::size_t>(slot)].Loaded)
        return kNoOutingLoadedText;
    if (!session.ProcessBeacon) return kBeaconsNotProcessedText;
    return std::nullopt;
}

BeaconEdit::BeaconEdit(const core::OutingRecord& outing) {
    const std::size_t records = std::min(
        static_cast<std::size_t>(std::max<std::int16_t>(outing.LapCount, 0)) + 1, outing.Laps.size());
    for (std::size_t k = 0; k < records; ++k) m_times.push_back(outing.Laps[k].BeaconTime);
    if (m_times.size() < 2) m_times.resize(2, m_times.empty() ? 0 : m_times.front());
    m_selected = outing.CurrentLap;
}

BeaconEdit BeaconEdit::asTheFileHolds(const core::OutingRecord& outing) {
    const auto read = shared::CarConfig::fromBytes(outing.HeaderRead);
    if (!outing.BeaconsFollowed || !read) return BeaconEdit(outing);
    // The closing time and the time base stay those of the samples the outing read.
    const core::BeaconsInFile& file = *outing.BeaconsFollowed;
    core::BeaconTable table{
        read->LoggedTime, read->WrapTime, std::clamp<std::int16_t>(file.Count, 0, 255), {}};
    std::copy_n(file.Times.begin(), std::min(file.Times.size(), table.BeaconTimes.size()),
                table.BeaconTimes.begin());
    auto starts = core::LapStartsFromBeacons(table, read->WrapCount, true);
    if (!starts || starts->size() < 2) return BeaconEdit(outing);
    BeaconEdit edit;
    edit.m_times = std::move(*starts);
    edit.m_selected =
        std::clamp<std::int16_t>(outing.CurrentLap, 0, static_cast<std::int16_t>(edit.lapCount() - 1));
    edit.m_followed = file;
    return edit;
}

std::vector<std::string> BeaconEdit::lapLines(std::int16_t firstLapNumber) const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i + 1 < m_times.size(); ++i) {
        const auto time = static_cast<std::int32_t>(static_cast<std::int64_t>(m_times[i + 1]) - m_times[i]);
        lines.push_back(lapLine(firstLapNumber + static_cast<int>(i), shared::FormatMinutesSeconds(time)));
    }
    return lines;
}

std::optional<std::int32_t> BeaconEdit::lapTime(std::int16_t line) const {
    if (line < 0 || line >= lapCount()) return std::nullopt;
    const auto s = static_cast<std::size_t>(line);
    return m_times[s + 1] - m_times[s];
}

bool BeaconEdit::deleteLap(std::int16_t line) {
    m_selected = line;
    const std::int16_t n = lapCount();
    // No selection names no lap: element 0, the start of the data, is never removed.
    if (n <= 1 || line < 0 || line >= n) return false;
    const auto s = static_cast<std::size_t>(line);
    // The last lap joins the one before it up to the closing time; any other lap the next.
    m_times.erase(m_times.begin() + static_cast<std::ptrdiff_t>(line == n - 1 ? s : s + 1));
    if (line > 0) m_selected = static_cast<std::int16_t>(line - 1);
    return true;
}

bool BeaconEdit::insertAt(std::int16_t line, float timeMs) {
    m_selected = line;
    const auto lap = lapTime(line);
    if (!lap || lapCount() >= kMaxLaps) return false;
    const double v = timeMs;
    if (!(v > 0 && v < *lap)) return false;
    const double at = platform::roundHalfEven(m_times[static_cast<std::size_t>(line)] + v);
    const auto t = static_cast<std::int32_t>(at);
    // Behind every boundary equal to it: a time that rounds onto the lap's end makes a lap of 0.
    m_times.insert(std::upper_bound(m_times.begin(), m_times.end(), t), t);
    return true;
}

std::int16_t BeaconEdit::lapRecordOf(const core::OutingRecord& outing, std::int16_t line) const {
    if (line < 0 || line >= lapCount()) return -1;
    const std::int32_t opens = m_times[static_cast<std::size_t>(line)];
    for (std::int16_t k = 0; k < outing.LapCount && static_cast<std::size_t>(k) < outing.Laps.size(); ++k)
        if (outing.Laps[static_cast<std::size_t>(k)].BeaconTime == opens) return k;
    return -1;
}

std::optional<float> timeAtTypedDistance(std::string_view text, const std::function<float(float)>& timeAt) {
    const double d = platform::roundHalfEven(platform::Val(text));
    if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    const float t = timeAt(static_cast<float>(d));
    if (t == 0.0f) return std::nullopt;
    return t;
}

namespace {

constexpr const char* kBeaconRecord = "the beacon table";
constexpr const char* kBeaconField = "lap starts";

// Lap starts as the window lists their times: "0:20.00, 0:40.00, 0:59.50" (the first lap's 0 left
// out).
std::string lapStartWords(const std::vector<std::int32_t>& starts) {
    std::string words;
    for (std::size_t i = 1; i < starts.size(); ++i)
        words += (i > 1 ? ", " : "") + shared::FormatMinutesSeconds(starts[i]);
    return words;
}

// The lap starts a header's beacon table gives.
std::string lapStartWords(const shared::CarConfig& h) {
    core::BeaconTable table{h.LoggedTime, h.WrapTime, h.BeaconCount, h.BeaconTimes};
    const auto starts = core::LapStartsFromBeacons(table, h.WrapCount, true);
    return starts ? lapStartWords(*starts) : std::string();
}

}  // namespace

platform::Status ApplyBeaconEdit(core::AnalysisSession& session, const BeaconEdit& edit,
                                 platform::WriteIntent intent, bool edited) {
    core::FolderRecord& folder = session.currentFolder();
    const std::int16_t slot = session.CurrentOuting;
    core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    const std::vector<std::int32_t>& starts = edit.boundaries();

    // Laps the user set back to those the outing read write nothing of their own: where another
    // program saved other beacons since, they are asked about, naming both, and go over the file's
    // on Yes.
    std::vector<std::uint8_t> base = o.HeaderRead;
    auto read = shared::CarConfig::fromBytes(base);
    // Working laps that started from the file's beacons as followed go over those.
    if (const auto& followed = edit.beaconsFollowed(); read && followed) {
        read->BeaconCount = followed->Count;
        std::copy_n(followed->Times.begin(), std::min(followed->Times.size(), read->BeaconTimes.size()),
                    read->BeaconTimes.begin());
        base = read->toBytes();
    }
    if (edited && read && lapStartWords(*read) == lapStartWords(starts)) {
        const core::HeaderRead now = core::ReadOutingHeader(o.DataFilePath, o.FileMark);
        const shared::CarConfig& file = now.Header;
        if (now.ok() && (file.BeaconCount != read->BeaconCount || file.BeaconTimes != read->BeaconTimes)) {
            platform::FileChange change;
            change.kind = platform::FileChange::Kind::Field;
            change.path = o.DataFilePath;
            change.name = kBeaconRecord;
            change.field = kBeaconField;
            change.nowText = lapStartWords(file);
            change.windowText = lapStartWords(starts);
            if (change.nowText != change.windowText) {
                if (!intent.confirmed(change.kind, change.path, change.name, 0, change.field))
                    return platform::changedError(o.DataFilePath, {change});
                read->BeaconCount = file.BeaconCount;
                read->BeaconTimes = file.BeaconTimes;
                base = read->toBytes();
            }
        }
    }
    // The file first: when it cannot take the new beacons, the laps in memory keep agreeing
    // with it.
    if (auto written =
            core::WriteBeaconTable(o.DataFilePath, o.FileMark, base, std::span(starts).subspan(1), intent);
        !written) {
        return written;
    }
    o.HeaderRead = std::move(base);
    o.BeaconsFollowed.reset();
    core::RebuildLaps(folder, slot, starts, session.Track, {});
    return {};
}

}  // namespace analysis::laps
