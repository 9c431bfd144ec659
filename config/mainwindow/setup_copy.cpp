/*
 * Copies chosen groups of fields from one car configuration record to another by moving byte
 * ranges between their stored images. CopySetup first tests the two ends, then reads the source
 * record and the destination, applies the items in memory through copyItems and CopySelectedSetup,
 * and writes the destination once at the end. A failure before that write leaves the destination
 * file as it was. The offsets in itemSpans and in the logging constants must match the layout that
 * CarConfig's toBytes and fromBytes use.
 */
#include "config/mainwindow/setup_copy.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "config/mainwindow/library_files.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"

namespace config::mainwindow {

using platform::ErrorCode;
using platform::Result;
using platform::Status;

namespace {

// Offset and length are in bytes within the record image; source and destination share the same
// offset.
struct Span {
    std::size_t offset;
    std::size_t length;
};

// Adds the given parts for each of `count` entries that lie `stride` bytes apart. For item 5,
// entry 1 gives 20 bytes at 0x320 and 6 bytes at 0x338; bytes 20 to 23 and 30 to 31 of the entry
// are left out and keep the destination's values.
void addRepeated(std::vector<Span>& out, std::size_t base, std::size_t stride, std::size_t count,
                 std::initializer_list<Span> parts) {
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& part : parts) out.push_back({base + stride * i + part.offset, part.length});
    }
}

/// The byte ranges of an item's fields in the stored record (the logging table aside).
std::vector<Span> itemSpans(int item) {
    // The case numbers are positions in setupItemNames, so reordering one without the other would
    // copy the wrong fields. Item 0 is built in CopySelectedSetup because its length depends on
    // the source's count.
    std::vector<Span> spans;
    switch (item) {
    case 1: spans = {{0x1BE, 2}, {0x180, 10}}; break;
    case 2:
        spans = {{0x118, 16}, {0x128, 16}, {0x138, 8}, {0x140, 32}, {0x160, 32}, {0x1BA, 2}, {0x1BC, 2}};
        break;
    case 3: spans = {{0x200, 16}, {0x210, 2}, {0x212, 64}}; break;
    case 4: spans = {{0x930, 128}, {0x9B0, 8}}; break;
    case 5:
        addRepeated(spans, 0x300, 32, 16, {{0, 20}, {24, 6}});
        spans.push_back({0x2E0, 6});
        break;
    case 6:
        spans = {{0x254, 48}, {0x298, 2}, {0x2CA, 2}, {0x2CC, 2}, {0x1FC, 2}, {0x908, 10}, {0x912, 10}};
        break;
    case 7: spans = {{0x2A2, 32}}; break;
    case 8: spans = {{0x9B8, 70}}; break;
    case 9:
        spans = {{0x288, 2}, {0x28A, 2}, {0x28C, 2}, {0x28E, 4}, {0x292, 2}, {0x296, 2}, {0x1C0, 4}};
        break;
    case 10: addRepeated(spans, 0x2000, 100, 64, {{0, 98}}); break;
    case 11: addRepeated(spans, 0x3C00, 16, 64, {{0, 12}}); break;
    case 12: spans = {{0x18A, 48}}; break;
    case 14: spans = {{0x1CC, 32}, {0x1EC, 2}}; break;
    case 15: spans = {{0x1BCA, 16}, {0x1FDC, 16}, {0x76, 2}, {0x7A, 2}, {0x1FE, 2}, {0x2FE, 2}}; break;
    default: break;  // 13 "Telemetry Setup" and 16 "ADR2 Setup" carry no fields
    }
    return spans;
}

// Entry i starts at 0xA00 + 12 * i, so entry 2 lies at 0xA18.
constexpr std::size_t kLoggingCountOffset = 0x900;
constexpr std::size_t kLoggingTableOffset = 0xA00;
constexpr std::size_t kLoggingEntrySize = 12;

}  // namespace

platform::Error copyRefusal(std::string_view text) { return {ErrorCode::Refused, std::string(text)}; }

bool libraryFileMissing(const std::filesystem::path& path) {
    // With an error code passed in, a path that cannot be examined counts as missing instead of
    // throwing.
    std::error_code ec;
    return path.empty() || !std::filesystem::is_regular_file(path, ec);
}

// weakly_canonical resolves links and dot parts, so two spellings of one path match, and it
// accepts a path whose last parts do not exist. An empty first path never matches.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return !a.empty() && std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

const std::array<std::string_view, kSetupItemCount>& setupItemNames() {
    static const std::array<std::string_view, kSetupItemCount> names = {
        "Logging Table",   "Enable Conditions", "Outing Data",      "Engine Logbook",  "Tell Tales",
        "System Alarms",   "Dash Channels",     "Satellites",       "Shift Lamps",     "Fuel Calibration",
        "Analog Cals ..",  "ECU Calibrations",  "Digital Channels", "Telemetry Setup", "LCU TX Setup",
        "Qualifying Mode", "ADR2 Setup"};
    return names;
}

// Works on a byte image of the destination and assigns it back only once fromBytes has accepted
// the result, so an error leaves `destination` unchanged. An item without ranges copies no bytes.
Status CopySelectedSetup(int item, const shared::CarConfig& source, shared::CarConfig& destination) {
    const auto from = source.toBytes();
    auto to = destination.toBytes();
    std::vector<Span> spans;
    if (item == 0) {
        auto count = source.checkedLoggingTableCount();
        if (!count) {
            return Status::fail(
                ErrorCode::OutOfRange,
                "Logging table count " + std::to_string(source.LoggingTableCount) + " lies outside 0 to 128");
        }
        // A count of 2 gives 2 bytes at 0x900, then 4 at 0xA00 and 4 at 0xA0C. The other 8 bytes
        // of each entry, and the entries past the count, keep what the destination had.
        spans.push_back({kLoggingCountOffset, 2});
        for (std::size_t i = 0; i < count.value(); ++i)
            spans.push_back({kLoggingTableOffset + kLoggingEntrySize * i, 4});
    } else {
        spans = itemSpans(item);
    }
    for (const auto& span : spans) {
        std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(span.offset), span.length,
                    to.begin() + static_cast<std::ptrdiff_t>(span.offset));
    }
    auto changed = shared::CarConfig::fromBytes(to);
    if (!changed) return Status(changed.error());
    destination = changed.value();
    return {};
}

// An empty `held` means that no index is applied. When it is given, an item past its end counts as
// not held.
std::vector<int> listedSetupItems(bool hideAnalogs, const std::vector<bool>& held) {
    std::vector<int> items;
    for (int item = 0; item < kSetupItemCount; ++item) {
        if (item == kTelemetrySetupItem || (hideAnalogs && item == kAnalogCalsItem)) continue;
        if (!held.empty() &&
            (static_cast<std::size_t>(item) >= held.size() || !held[static_cast<std::size_t>(item)]))
            continue;
        items.push_back(item);
    }
    return items;
}

Result<shared::CarConfig> readCarForCopy(const std::filesystem::path& setupDirectory, int car) {
    const auto path = shared::carFilePath(setupDirectory, car);
    auto bytes = platform::readFile(path.string());
    if (!bytes) return platform::Error{bytes.code(), path.string() + ": " + bytes.message()};
    auto record = shared::parseCarFile(bytes.value());
    if (!record) return platform::Error{record.code(), path.string() + ": " + record.message()};
    return record;
}

// Reads the file again because readCarForCopy hands back the record alone, while the writer also
// needs the file's state and its tail bytes.
Status writeCarForCopy(const std::filesystem::path& setupDirectory, int car,
                       const shared::CarConfig& record) {
    const auto path = shared::carFilePath(setupDirectory, car);
    // Through the one car file writer: the bytes after the image stay, and a file that is there
    // and no car image (or a missing one) is not written by this copy.
    auto read = shared::readCarFile(path);
    if (read.state.isAbsent())
        return Status::fail(platform::ErrorCode::NotFound, path.string() + ": not there");
    auto written = shared::writeCarFile(read.state, record, read.tail, platform::WriteIntent::Own);
    if (!written) return platform::prefixed(written.error(), path.string() + ": ");
    return {};
}

namespace {

// Stops at the first item that fails, with the earlier ones already in `destination`; CopySetup
// then drops that record unwritten. `library` is null when the destination is a car, which has no
// index to mark.
Status copyItems(const std::vector<int>& items, const shared::CarConfig& source,
                 shared::CarConfig& destination, SetupLibrary* library) {
    for (int item : items) {
        if (auto copied = CopySelectedSetup(item, source, destination); !copied) return copied;
        // Items numbered kSetupIndexFlags or higher have no index entry, so the bound guards the
        // write below.
        if (library && item >= 0 && item < static_cast<int>(kSetupIndexFlags)) {
            library->ItemIndex[static_cast<std::size_t>(item)] = -1;
        }
    }
    return {};
}

}  // namespace

Status CopySetup(const std::filesystem::path& setupDirectory, const CopyEnd& source,
                 const CopyEnd& destination, const std::vector<int>& items) {
    using Type = CopyEnd::Type;
    const bool fromCar = source.type == Type::Car;
    const bool toCar = destination.type == Type::Car;
    if (fromCar && toCar && source.car == destination.car) return copyRefusal(kSameSourceText);
    if (!fromCar && !toCar && sameFile(source.library, destination.library))
        return copyRefusal(kSameSourceText);
    // The two missing-library tests cover copies between a car and a library; with two libraries,
    // the result of readSetupLibrary decides.
    if (fromCar && !toCar && libraryFileMissing(destination.library))
        return copyRefusal(kNoDestinationLibraryText);
    if (!fromCar && toCar && libraryFileMissing(source.library)) return copyRefusal(kNoSourceLibraryText);

    shared::CarConfig sourceRecord{};
    if (fromCar) {
        auto car = readCarForCopy(setupDirectory, source.car);
        if (!car) return Status(car.error());
        sourceRecord = car.value();
    } else {
        auto library = readSetupLibrary(source.library);
        if (!library) return Status(library.error());
        sourceRecord = library->Record;
    }
    if (toCar) {
        auto car = readCarForCopy(setupDirectory, destination.car);
        if (!car) return Status(car.error());
        if (auto copied = copyItems(items, sourceRecord, car.value(), nullptr); !copied) return copied;
        return writeCarForCopy(setupDirectory, destination.car, car.value());
    }
    auto library = readSetupLibrary(destination.library);
    if (!library) return Status(library.error());
    // The record and the index belong to the same library object, so the one write below stores
    // both.
    if (auto copied = copyItems(items, sourceRecord, library->Record, &library.value()); !copied)
        return copied;
    return writeSetupLibrary(destination.library, library.value());
}

}  // namespace config::mainwindow
