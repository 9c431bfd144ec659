#pragma once
// Copying analog channel calibrations (the 98 calibration bytes of a channel's record, the
// same bytes a calibration library entry holds) between cars and calibration libraries, one
// to one by channel number or name, or one source into many destination channels or entries.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/mainwindow/library_files.h"
#include "config/mainwindow/setup_copy.h"
#include "platform/ui/draw_surface.h"
#include "shared/channel_descriptors.h"
#include "shared/palette.h"
#include "platform/core/result.h"

namespace config::mainwindow {

inline constexpr std::string_view kCopyCalibrationsTitle = "Copy Calibrations";

/// What a copy takes: the selected source lines (channels 0..63 of a car or entries of a
/// library) and, in the many-channels mode, the selected destination lines that all receive
/// the first selected source.
struct CalibrationSelection {
    std::vector<std::size_t> sourceLines;
    bool many = false;
    std::vector<std::size_t> targetLines;
};

/// The 64 analog channel names of a record, trailing blanks removed.
std::vector<std::string> analogChannelNames(const shared::CarConfig& record);

/// The calibrations a side offers, one per line: the 64 analog channels of a car (named, with
/// their channel numbers) or the entries of a calibration library in file order.
platform::Result<std::vector<CalLibraryEntry>> readCalibrationEntries(
    const std::filesystem::path& setupDirectory, const CopyEnd& side);

/// Prints one calibration page per entry, under the definition of its name when the
/// descriptor file holds one; `newPage` ends a page and starts the next.
void PrintCopyCals(platform::ui::DrawSurface& printer, const std::vector<CalLibraryEntry>& entries,
                   const shared::ChannelDescriptorTable& descriptors, const shared::Palette& palette,
                   const std::function<void()>& newPage);

/// Runs the copy. Refusals come back as Refused with the window's text; other failures name
/// the file and the reason, and the destination file is written only after every step
/// succeeded (through a temporary file and rename).
platform::Status CopyCalibration(const std::filesystem::path& setupDirectory, const CopyEnd& source,
                                 const CopyEnd& destination, const CalibrationSelection& selection);

}  // namespace config::mainwindow
