#pragma once
// The analog calibrations (channel ids 0..63) of a loaded outing as the calibration editor
// edits them: the analog calibration table and the car channel table made afresh from the
// outing's channel records, and the edited table stored back into the channel records and into
// the data file header (record of id n at 0x2000 + 100 x n).

#include <array>
#include <cstdint>
#include <set>

#include "analysis/core/outing_records.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_features.h"
#include "shared/channel_descriptors.h"

namespace analysis::dialogs {

inline constexpr std::size_t kAnalogChannels = 64;
inline constexpr const char* kAnalogCalibrationsTitle = "Edit calibrations";

using AnalogCalibrationTable = std::array<shared::AnalogCalibration, kAnalogChannels>;

/// What the calibration editor works on for one outing.
struct AnalogCalibrationTables {
    /// Index = channel id; zero for the ids the outing did not log.
    AnalogCalibrationTable Calibrations{};
    /// Entries 0..63: the descriptor of each logged analog channel, marked available.
    shared::CarChannelTable Car;
    /// The logged channels with ids 0..63.
    std::int16_t Count = 0;
    /// The channel shown first: the id of the outing's first channel record, or the first
    /// logged analog id when that record is not an analog channel.
    std::int16_t FirstChannel = 0;
};

/// The tables of the outing's logged analog channels (raw points cut to their 16 bits).
AnalogCalibrationTables analogCalibrationTables(const core::OutingRecord& outing,
                                                const shared::ChannelDescriptorTable& descriptors);

/// Stores the calibrations the user changed of the outing's logged analog channels: into their
/// channel records (raw points sign-extended), then, in one write, into the data file's header
/// as the outing read it, checked to be the outing's before anything is written; then clears
/// the outing's cached samples. Nothing changed writes nothing. A calibration changed in the
/// file since the outing read it gives ErrorCode::Changed, naming it, and writes nothing, unless
/// `intent` is Confirmed; another program's change to any other stays. A failure ("Error
/// updating calibrations") leaves the file as it was and the edits in the channel records, so
/// opening the editor again shows them; the cache is then kept.
/// With `touched` (the channels the user edited, of a window that follows the file), those are
/// the ones written, whatever the channel records hold; one the user set back to the calibration the
/// file held when the outing read it, which the file changed since, is asked about too (ErrorCode::
/// Changed naming it and both calibrations as the window shows them), and written once confirmed.
platform::Status applyAnalogCalibrations(core::FolderRecord& folder, std::int16_t slot,
                                         const AnalogCalibrationTable& edited,
                                         platform::WriteIntent intent = platform::WriteIntent::Own,
                                         const std::set<std::int16_t>* touched = nullptr);

}  // namespace analysis::dialogs
