#pragma once
// Qualifying sections: one lap of an outing divided into at most eight sections, each with its
// time and the distance from the lap's start at which it ends. Three ways place the section
// ends: the split beacons the logger recorded (the split time channel's changes), the loaded
// track map's splits, and the user's own distances.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/core/track_state.h"

namespace analysis::laps {

inline constexpr int kMaxSections = 8;

struct SplitRecord {
    float SectionTime = 0.0f;  // seconds
    float EndDistance = 0.0f;  // from the lap's start, in the outing's distance units
};

/// The sections found last: entries 0 to SplitCount - 1 are valid; 0 sections after a failure.
struct SectionTable {
    std::int16_t SplitCount = 0;
    std::array<SplitRecord, kMaxSections> SplitData{};
};

/// Sections of lap `lap` of outing `slot` ending at the loaded track map's splits (entries 1 on
/// of its split table). A lap that passes every split ends with the sections reached, the last
/// one running to the lap's end.
void CalcSoftSplits(SectionTable& table, core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                    const core::TrackState& track);
/// Sections ending at the user distances; the first distance of 0 or less ends the list.
void CalcUserSplits(SectionTable& table, core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                    const std::array<float, kMaxSections>& userDistances);
/// Sections from the split time channel: each change of its value in the lap after the first
/// closes a section with the new value as its time; the change at the start of the next lap
/// closes the last one. A last section that nothing closes is left out.
void CalcSplitData(SectionTable& table, core::FolderRecord& folder, std::int16_t slot, std::int16_t lap);

/// One list line per section: the time as "00.000", a tab, the end distance as a whole number.
std::vector<std::string> sectionLines(const SectionTable& table);

}  // namespace analysis::laps
