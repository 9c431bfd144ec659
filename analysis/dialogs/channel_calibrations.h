#pragma once
// The linear calibrations (scale and offset) of the ECU channels (ids 128..191) and of the
// ECU expansion channels (ids 224..255) of an outing: listed for editing, and stored at once in
// the outing's logger data file (expansion records at 0x3A00 + 8 x (id - 224), ECU records at
// 0x3C00 + 16 x (id - 128), scale then offset) and in its channel records. The file's header is
// checked, then written in one step: a failure leaves the file as it was and the edits in the
// channel records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::dialogs {

enum class CalibrationRange { Expansion, Ecu };

inline constexpr const char* kCalibrationsTitle = "ECU calibrations";
inline constexpr const char* kUpdateCalibrationsFailedText = "Error updating calibrations";

/// One channel of the range: its record index, its name (all 32 characters) and calibration.
struct CalibrationEntry {
    std::int16_t Channel = 0;
    std::string Name;
    float Scale = 0.0f;
    float Offset = 0.0f;
    /// Whether the user edited the scale, and the offset: only those are written, also one set back
    /// to the value shown. None: each that differs from the channel record's.
    std::optional<bool> ScaleEdited = std::nullopt;
    std::optional<bool> OffsetEdited = std::nullopt;
};

/// The logged channels of the range in channel order.
std::vector<CalibrationEntry> calibrationEntries(const core::OutingRecord& outing, CalibrationRange range);

/// Stores the calibrations the user edited (CalibrationEntry::ScaleEdited, OffsetEdited) into the
/// outing's channel records, then into its
/// data file's header as the outing read it, and clears the outing's cached samples; nothing
/// changed writes nothing. Fails with kUpdateCalibrationsFailedText, leaving the file and the
/// cached samples as they were and the edits in the channel records; a calibration changed in
/// the file since the outing read it gives ErrorCode::Changed, naming it, and writes nothing,
/// unless `intent` is Confirmed; so does an edited value set back to the value the outing read that
/// the file changed since (naming both values), which a Yes writes.
platform::Status applyCalibrations(core::FolderRecord& folder, std::int16_t slot, CalibrationRange range,
                                   const std::vector<CalibrationEntry>& entries,
                                   platform::WriteIntent intent = platform::WriteIntent::Own);

}  // namespace analysis::dialogs
