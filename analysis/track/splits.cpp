/*
 * Edits the loaded track's split list and saves it to the track map file. Each edit copies the
 * list out, makes sure it has a start and an end, changes the copy, then orders it and puts it
 * back, so a refused edit leaves the track as it was. Saving orders the list once more, writes it,
 * and then reloads the split fields from the file so that the track and the file agree.
 */
#include "analysis/track/splits.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/track/track_file.h"
#include "analysis/track/track_header.h"
#include "platform/core/number_rules.h"

namespace analysis::track {

namespace {

// Guarantees at least two entries, so the callers' size() - 2 cannot wrap below zero. An empty
// list becomes 0 and the track length; in a longer one the last entry is overwritten, whatever it
// held.
void keepEnd(std::vector<std::int32_t>& entries, const core::TrackState& track) {
    if (entries.empty()) entries.push_back(0);
    if (entries.size() == 1) entries.push_back(track.TrackLength);
    entries.back() = track.TrackLength;
}

bool inRange(const core::TrackState& track, double value) {
    // The finite test comes ahead of the rounding and the cast to a 32-bit integer. A value equal
    // to the track length is accepted.
    return std::isfinite(value) && value > 0 && value <= track.TrackLength;
}

// The list with the split points ordered and the end holding the track length.
void putOrdered(core::TrackState& track, std::vector<std::int32_t> entries) {
    keepEnd(entries, track);
    // Only the entries between start and end are sorted; with two entries there is nothing to
    // order.
    if (entries.size() > 2) ShuffleSplits(entries, 1, entries.size() - 2);
    setSplitEntries(track, entries);
}

}  // namespace

void ShuffleSplits(std::vector<std::int32_t>& entries, std::size_t first, std::size_t last) {
    if (last >= entries.size() || first >= last) return;
    std::size_t lastSwap = 0;
    do {
        lastSwap = 0;
        for (std::size_t i = first; i < last; ++i) {
            // Strictly greater, so equal values are never exchanged; that keeps their order and
            // lets the passes come to an end.
            if (entries[i] > entries[i + 1]) {
                std::swap(entries[i], entries[i + 1]);
                lastSwap = i;
            }
        }
    } while (lastSwap > first);
}

std::vector<std::int32_t> splitEntries(const core::TrackState& track) {
    // The count leaves out entry 0, so a count of 3 means four entries. A negative count is read
    // as 0, and the copy never runs past the stored list.
    const auto count = static_cast<std::size_t>(std::max<std::int16_t>(track.TrackSplitCount, 0));
    std::vector<std::int32_t> entries(track.TrackSplits.begin(),
                                      track.TrackSplits.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                      count + 1, track.TrackSplits.size())));
    return entries;
}

void setSplitEntries(core::TrackState& track, std::span<const std::int32_t> entries) {
    // The span must not view TrackSplits itself, because assign overwrites the list while reading
    // from the span.
    track.TrackSplits.assign(entries.begin(), entries.end());
    track.TrackSplitCount = static_cast<std::int16_t>(entries.empty() ? 0 : entries.size() - 1);
}

SplitEdit AddSplit(core::TrackState& track, double value) {
    if (!inRange(track, value)) return SplitEdit::OutOfRange;
    auto entries = splitEntries(track);
    keepEnd(entries, track);
    if (entries.size() - 2 >= static_cast<std::size_t>(kMaxSplitPoints)) return SplitEdit::Full;
    // Inserted just before the end, then sorted into place: adding 200 to 0, 300, 1000 gives 0,
    // 300, 200, 1000 and then 0, 200, 300, 1000. A value already in the list is added again.
    entries.insert(entries.end() - 1, static_cast<std::int32_t>(platform::roundHalfEven(value)));
    putOrdered(track, std::move(entries));
    return SplitEdit::Done;
}

SplitEdit EditSplit(core::TrackState& track, std::int16_t selected, double value) {
    if (!inRange(track, value)) return SplitEdit::OutOfRange;
    auto entries = splitEntries(track);
    keepEnd(entries, track);
    if (selected <= 0 || static_cast<std::size_t>(selected) >= entries.size() - 1)
        return AddSplit(track, value);
    entries[static_cast<std::size_t>(selected)] = static_cast<std::int32_t>(platform::roundHalfEven(value));
    // Sorting can move the edited split: changing entry 1 of 0, 200, 300, 1000 to 500 gives 0,
    // 300, 500, 1000, where it is entry 2. The caller's selected index may then point at another
    // split.
    putOrdered(track, std::move(entries));
    return SplitEdit::Done;
}

SplitEdit DeleteSplit(core::TrackState& track, std::int16_t selected) {
    if (selected < 1 || selected > track.TrackSplitCount) return SplitEdit::Refused;
    auto entries = splitEntries(track);
    keepEnd(entries, track);
    if (entries.size() <= 2) return SplitEdit::Refused;
    // Picking the end, entry 3 of 0, 200, 300, 1000, is lowered to 2 and removes 300.
    const std::size_t gone = std::min(static_cast<std::size_t>(selected), entries.size() - 2);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(gone));
    putOrdered(track, std::move(entries));
    return SplitEdit::Done;
}

void ClearSplits(core::TrackState& track) {
    const std::int32_t entries[] = {0, track.TrackLength};
    setSplitEntries(track, entries);
}

void ReloadTrackSegments(core::TrackState& track) {
    const auto count = static_cast<std::size_t>(std::max<std::int16_t>(track.TrackSegmentCount, 0));
    std::vector<std::int32_t> entries(
        track.TrackSegmentBounds.begin(),
        track.TrackSegmentBounds.begin() +
            static_cast<std::ptrdiff_t>(std::min(count + 1, track.TrackSegmentBounds.size())));
    // The last bound is replaced by the track length, and the bounds between the first and the
    // last are sorted.
    putOrdered(track, std::move(entries));
}

std::optional<std::int16_t> splitNear(const core::TrackState& track, std::int32_t distance) {
    for (std::int16_t k = 0;
         k <= track.TrackSplitCount && static_cast<std::size_t>(k) < track.TrackSplits.size(); ++k) {
        // The first entry in range wins, not the closest: with splits at 0, 300 and 450, distance
        // 400 gives entry 1. Subtracting in double avoids integer overflow.
        if (std::abs(static_cast<double>(track.TrackSplits[static_cast<std::size_t>(k)]) - distance) < 200)
            return k;
    }
    return std::nullopt;
}

TrackHeaderBytes splitBaseOf(const core::TrackState& track) {
    TrackHeaderBytes base = track.TrackHeader;
    putSplitList(base, track.TrackSplitCount, splitEntries(track));
    return base;
}

platform::Status SaveNewSplits(core::TrackState& track, TrackHeaderBytes& opened,
                               const std::string& trackFile, platform::WriteIntent intent) {
    if (track.TrackSplitCount < 1)
        return platform::Status::fail(platform::ErrorCode::Refused, "The split list holds no split");
    if (trackFile.empty())
        return platform::Status::fail(platform::ErrorCode::NotFound, "The folder has no track map file");
    // Runs before the write so that the file receives the ordered list. The loaded track keeps
    // this ordering even when the write fails.
    putOrdered(track, splitEntries(track));
    if (auto written = WriteTrackSplits(trackFile, opened, track.TrackSplitCount, track.TrackSplits, intent);
        !written)
        return written;
    // The loaded track follows the file: the user's splits with another program's beside them.
    takeSplitFields(track.TrackHeader, trackHeaderNow(trackFile).value_or(opened));
    const auto header = TrackHeaderRecord::fromBytes(track.TrackHeader);
    // The count is checked before count + 1 entries are taken from the header's array; outside the
    // range, the list ordered above stays.
    if (header.TrackSplitCount >= 1 && header.TrackSplitCount <= kMaxSplitCount)
        setSplitEntries(
            track, std::span(header.TrackSplits).first(static_cast<std::size_t>(header.TrackSplitCount) + 1));
    return {};
}

}  // namespace analysis::track
