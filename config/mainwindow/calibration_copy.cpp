/*
 * Turns either end of a copy, a car file or a calibration library, into one list of library
 * entries, so that copying and printing treat both alike. CopyCalibration rejects unsuitable pairs
 * first, then reads the source list and checks the selected lines against it. Only then does it
 * load the destination, change it in memory and write it once as its last step. One to one, two
 * cars are matched by channel number and every other pair by name; in the many mode the target
 * lines alone decide where the first source goes.
 */
#include "config/mainwindow/calibration_copy.h"

#include "shared/calibration_printout.h"
#include "config/mainwindow/library_files.h"
#include "platform/core/cp1252.h"

namespace config::mainwindow {

using platform::ErrorCode;
using platform::Status;

namespace {

// Bounds the loops below that index the name list and AnalogCalibrations without a check, so both
// must hold at least this many elements.
constexpr std::size_t kAnalogChannels = 64;

Status lineOutOfRange(std::size_t line, std::size_t count) {
    return Status::fail(ErrorCode::OutOfRange, "Line " + std::to_string(line) + " is outside the " +
                                                   std::to_string(count) + " listed");
}

/// The first of the first `searched` entries whose name equals `name` (trailing blanks
/// removed, letter case counts); `searched` when none does.
std::size_t findEntry(const CalLibrary& library, std::size_t searched, const std::string& name) {
    // With duplicate names the first entry wins and the later ones are never reached. `searched`
    // must not exceed the number of entries.
    for (std::size_t k = 0; k < searched; ++k) {
        if (library.Entries[k].name() == name) return k;
    }
    return searched;
}

/// Puts `entry` over the entry of its name among the first `searched` entries, or appends it.
void replaceOrAppend(CalLibrary& library, std::size_t searched, const CalLibraryEntry& entry) {
    // `searched` is the entry count from before the copy began, so entries appended by the same
    // copy are not seen here: two selected sources sharing a new name are both appended, and
    // neither overwrites the other.
    const std::size_t found = findEntry(library, searched, entry.name());
    if (found < searched) {
        library.Entries[found] = entry;
    } else {
        library.Entries.push_back(entry);
    }
}

}  // namespace

std::vector<std::string> analogChannelNames(const shared::CarConfig& record) {
    std::vector<std::string> names;
    names.reserve(kAnalogChannels);
    for (const auto& tag : record.TagIds) names.push_back(platform::fetchText(tag));
    return names;
}

platform::Result<std::vector<CalLibraryEntry>> readCalibrationEntries(
    const std::filesystem::path& setupDirectory, const CopyEnd& side) {
    if (side.type == CopyEnd::Type::Library) {
        auto library = readCalLibrary(side.library);
        if (!library) return library.error();
        return std::move(library->Entries);
    }
    auto car = readCarForCopy(setupDirectory, side.car);
    if (!car) return car.error();
    const auto names = analogChannelNames(car.value());
    std::vector<CalLibraryEntry> entries;
    for (std::size_t k = 0; k < kAnalogChannels; ++k) {
        CalLibraryEntry entry;
        platform::storeText(entry.Name, names[k]);
        entry.Calibration = calibrationBytesOf(car->AnalogCalibrations[k]);
        // Zero-based, equal to the entry's index in the returned list, which is also the line
        // number a selection uses.
        entry.ChannelNumber = static_cast<std::int16_t>(k);
        entry.Reserved.fill(' ');
        entries.push_back(entry);
    }
    return entries;
}

void PrintCopyCals(platform::ui::DrawSurface& printer, const std::vector<CalLibraryEntry>& entries,
                   const shared::ChannelDescriptorTable& descriptors, const shared::Palette& palette,
                   const std::function<void()>& newPage) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Called only between entries, so three entries call it twice and the last page is left
        // for the caller to end. An empty function is accepted.
        if (i > 0 && newPage) newPage();
        const auto& entry = entries[i];
        // The channel's own definition when the file holds one of its name.
        shared::ChannelDescriptor descriptor;
        const auto found = shared::FindAnalogDescriptor(descriptors, entry.Name);
        if (found >= 0) {
            descriptor = descriptors.Descriptors[static_cast<std::size_t>(found)];
        } else {
            // The defaults go in first and the name after them, so the page still carries the
            // entry's own name.
            shared::SetDefaultDescriptorSettings(descriptor);
            descriptor.ChannelName = entry.Name;
        }
        shared::AnalogCalibration calibration{};
        setCalibrationBytes(calibration, entry.Calibration);
        shared::PrintStoredCalibration(printer, descriptor, calibration, palette);
    }
}

Status CopyCalibration(const std::filesystem::path& setupDirectory, const CopyEnd& source,
                       const CopyEnd& destination, const CalibrationSelection& selection) {
    using Type = CopyEnd::Type;
    const bool fromCar = source.type == Type::Car;
    const bool toCar = destination.type == Type::Car;
    // Only the one-to-one copy refuses the same car or library at both ends; in the many mode one
    // channel may be spread over others of its own file.
    if (!selection.many) {
        if (fromCar && toCar && source.car == destination.car) return copyRefusal(kSameSourceText);
        if (!fromCar && !toCar && sameFile(source.library, destination.library))
            return copyRefusal(kSameSourceText);
    }
    if (!toCar && fromCar && libraryFileMissing(destination.library))
        return copyRefusal(kNoDestinationLibraryText);
    if (!fromCar && toCar && libraryFileMissing(source.library)) return copyRefusal(kNoSourceLibraryText);
    // Nothing selected counts as success, with no file read or written. It also guarantees that
    // front() below has an element.
    if (selection.sourceLines.empty()) return {};

    auto read = readCalibrationEntries(setupDirectory, source);
    if (!read) return Status(read.error());
    const auto& sourceEntries = read.value();
    // Every line is checked before any is used, because the loops below index without a check. For
    // a car source this also keeps the line below 64, so it is valid in a destination car.
    for (auto line : selection.sourceLines) {
        if (line >= sourceEntries.size()) return lineOutOfRange(line, sourceEntries.size());
    }
    // Refers into `read`, which must stay alive and unchanged until the copy ends. The one-to-one
    // branches do not use it.
    const CalLibraryEntry& single = sourceEntries[selection.sourceLines.front()];

    if (toCar) {
        // In the many mode on one car, the destination is read after the source: the same file.
        auto car = readCarForCopy(setupDirectory, destination.car);
        if (!car) return Status(car.error());
        auto& record = car.value();
        if (selection.many) {
            // A bad target may turn up after earlier ones were already set, but those changes
            // exist only in `record`, which is dropped on return.
            for (auto t : selection.targetLines) {
                if (t >= kAnalogChannels) return lineOutOfRange(t, kAnalogChannels);
                setCalibrationBytes(record.AnalogCalibrations[t], single.Calibration);
            }
        } else {
            const auto names = analogChannelNames(record);
            for (auto line : selection.sourceLines) {
                const auto& entry = sourceEntries[line];
                if (fromCar) {
                    // Between cars the names play no part: channel 5 goes to channel 5 even when
                    // the two are named differently.
                    setCalibrationBytes(record.AnalogCalibrations[line], entry.Calibration);
                    continue;
                }
                const auto name = entry.name();
                // The first channel of that name takes the calibration and the search stops. An
                // entry whose name no channel has is skipped without an error, and of two selected
                // entries with one name the later one stands.
                for (std::size_t k = 0; k < kAnalogChannels; ++k) {
                    if (names[k] == name) {
                        setCalibrationBytes(record.AnalogCalibrations[k], entry.Calibration);
                        break;
                    }
                }
            }
        }
        return writeCarForCopy(setupDirectory, destination.car, record);
    }

    auto library = readCalLibrary(destination.library);
    if (!library) return Status(library.error());
    // Taken before the loop, since appending makes Entries grow while the search must stay within
    // the entries read from the file.
    const std::size_t searched = library->Entries.size();
    if (selection.many) {
        for (auto t : selection.targetLines) {
            if (t >= searched) return lineOutOfRange(t, searched);
            library->Entries[t].Calibration = single.Calibration;
            if (!fromCar) {
                // A whole entry travels between libraries; the target keeps its name and number.
                library->Entries[t].Reserved = single.Reserved;
            }
        }
    } else {
        for (auto line : selection.sourceLines) {
            CalLibraryEntry entry = sourceEntries[line];
            if (fromCar) {
                const std::size_t found = findEntry(library.value(), searched, entry.name());
                // A replaced entry keeps its reserved text; an appended one carries blanks.
                if (found < searched) entry.Reserved = library->Entries[found].Reserved;
            }
            replaceOrAppend(library.value(), searched, entry);
        }
    }
    return writeCalLibrary(destination.library, library.value());
}

}  // namespace config::mainwindow
