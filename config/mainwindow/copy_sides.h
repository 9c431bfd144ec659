#pragma once
// What the two copy windows list on each side: the cars of the setup folder or the libraries
// of a kind in the side's folder, and what a chosen car or library offers to copy (setup
// items, or calibrations by channel or entry name).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/mainwindow/library_files.h"
#include "config/mainwindow/setup_copy.h"
#include "platform/core/result.h"

namespace config::mainwindow {

/// One line of a side's choice box: a car ("Car nn - name - driver") or a listed library.
struct SideLine {
    std::string text;
    int car = 0;  // 1..10 for a car
    std::string fileName;
};

struct SideListing {
    std::vector<SideLine> lines;
    /// Empty when the whole side was listed; else why the listing stopped.
    std::string error;
};

/// The cars 1..10 whose car file exists, read through the shared car file loader.
SideListing listCarsForCopy(const std::filesystem::path& setupDirectory);
/// The libraries of a kind in a side's folder.
SideListing listLibrariesForCopy(std::string_view folder, LibraryKind kind);

/// The end of a copy a chosen line stands for.
CopyEnd copyEndOf(const SideLine& line, bool library, std::string_view folder);

/// The setup items a source offers, in item order.
platform::Result<std::vector<int>> offeredSetupItems(const CopyEnd& source, bool hideAnalogs);

/// The calibrations a side offers, one name per line: the 64 analog channel names of a car,
/// or the entry names of a calibration library in file order.
platform::Result<std::vector<std::string>> offeredCalibrations(const std::filesystem::path& setupDirectory,
                                                               const CopyEnd& side);

}  // namespace config::mainwindow
