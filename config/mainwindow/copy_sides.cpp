/*
 * Fills the choice lists for a copy and turns a chosen line into an end of that copy. A listing
 * carries both its lines and an error text, so what was read before a failure can still be shown.
 * A chosen line goes through copyEndOf, and the resulting end is what the two offering functions
 * take to find the items or calibrations.
 */
#include "config/mainwindow/copy_sides.h"

#include "config/mainwindow/calibration_copy.h"
#include "platform/core/cp1252.h"
#include "shared/car_files.h"
#include "shared/car_tree_logic.h"

namespace config::mainwindow {

SideListing listCarsForCopy(const std::filesystem::path& setupDirectory) {
    SideListing listing;
    for (int car = 1; car <= 10; ++car) {
        std::error_code ec;
        // A car number without a file is skipped without an error, so the lines may have gaps and
        // a line's position is not its car number.
        if (!std::filesystem::is_regular_file(shared::carFilePath(setupDirectory, car), ec)) continue;
        auto record = readCarForCopy(setupDirectory, car);
        // The first unreadable car ends the listing. With files for cars 1, 3 and 4 and car 3
        // unreadable, the list holds car 1 and the reason for car 3, and car 4 is not tried.
        if (!record) {
            listing.error = record.message();
            break;
        }
        listing.lines.push_back({shared::carEntryText(car, platform::fetchText(record->CarName),
                                                      platform::fetchText(record->DriverName)),
                                 car,
                                 {}});
    }
    return listing;
}

SideListing listLibrariesForCopy(std::string_view folder, LibraryKind kind) {
    auto listed = listLibraries(std::filesystem::path(std::string(folder)), kind);
    SideListing listing;
    // Car 0 lies outside 1..10, so a library line cannot pass for a car.
    for (auto& library : listed.Libraries) listing.lines.push_back({library.Line, 0, library.FileName});
    listing.error = std::move(listed.Error);
    return listing;
}

// The flag, not the line, decides the kind, so it must match the listing the line came from: a car
// line has an empty file name, a library line has car 0.
CopyEnd copyEndOf(const SideLine& line, bool library, std::string_view folder) {
    CopyEnd end;
    if (library) {
        end.type = CopyEnd::Type::Library;
        end.library = libraryPath(folder, line.fileName);
    } else {
        end.car = line.car;
    }
    return end;
}

platform::Result<std::vector<int>> offeredSetupItems(const CopyEnd& source, bool hideAnalogs) {
    // For a car no held flags are passed, so only hideAnalogs narrows the list.
    if (source.type == CopyEnd::Type::Car) return listedSetupItems(hideAnalogs);
    auto library = readSetupLibrary(source.library);
    if (!library) return library.error();
    // Indexed by setup item number, one flag for each number below kSetupIndexFlags.
    std::vector<bool> held(kSetupIndexFlags);
    for (std::size_t k = 0; k < held.size(); ++k) held[k] = library->holdsItem(static_cast<int>(k));
    return listedSetupItems(hideAnalogs, held);
}

platform::Result<std::vector<std::string>> offeredCalibrations(const std::filesystem::path& setupDirectory,
                                                               const CopyEnd& side) {
    auto entries = readCalibrationEntries(setupDirectory, side);
    if (!entries) return entries.error();
    // One name per entry in entry order, repeats included, so position k in the result is entry k.
    std::vector<std::string> names;
    for (const auto& entry : entries.value()) names.push_back(entry.name());
    return names;
}

}  // namespace config::mainwindow
