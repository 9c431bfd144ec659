#pragma once
// The setup file export: the 16,384-byte header of the current outing's logger data file,
// copied byte for byte into a setup file (".STP") that the configuration program imports as a
// car's whole configuration.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "platform/core/result.h"

namespace analysis::exports {

inline constexpr std::string_view kExportSetupTitle = "Export Setup";
inline constexpr std::string_view kSetupFilter = "Setup Files (*.STP)|*.STP";
inline constexpr std::string_view kConvertedSetupText = "Cannot export setup for a converted file";

/// The completion message of the export commands: the path and " has been created".
std::string CreatedMessage(std::string_view path);

/// The save dialog's initial name: the first 8 characters of the data file's name.
std::string SetupFileInitialName(std::string_view dataFilePath);

/// Everything before the save dialog: refuses ("No Outing Loaded" when the current outing slot
/// of the current folder holds none; kConvertedSetupText for a converted data file), creates
/// the configured libraries folder when it is missing, and reads the data file's header,
/// which the session's loaded header then holds. A data file shorter than its header, or a
/// folder that cannot be created, fails with its reason. The header is read off the caller's
/// thread within the bound of a file call on a share: past it, the export fails naming the share
/// that is not answering (ErrorCode::Timeout), and the session is left as it was.
platform::Result<std::vector<std::uint8_t>> ReadSetupForExport(core::AnalysisSession& session,
                                                               const std::string& libsDirectory);

/// Writes the header as the setup file: exactly its 16,384 bytes, replacing any file of that
/// name whole, or nothing at all.
platform::Status WriteSetupFile(std::span<const std::uint8_t> header, const std::string& path);

}  // namespace analysis::exports
