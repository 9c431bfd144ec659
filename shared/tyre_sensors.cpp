/*
 * Reads and writes the tyre-sensor registration, a header followed by one block of sensors per
 * car, and converts its stored values for display. A read fills the registration and returns a
 * file state, which the caller must hand back when saving. One save replaces the whole file
 * against that state; the other compares the registration with the one read and writes only the
 * cars that differ, falling back to the first when no version was loaded. Reads and saves share
 * one test of what counts as a registration file.
 */
#include "shared/tyre_sensors.h"

#include <cmath>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/field_merge.h"
#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/install_paths.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"
#include "shared/file_failure.h"
#include "shared/folder_paths.h"

namespace shared {

std::string TmsRegistrationPath(std::string_view setupDirectory) {
    return platform::resolveExisting(std::string(setupDirectory) + "/" +
                                     std::string(kTmsRegistrationFileName));
}

std::optional<std::string> whyNoTmsRegistration(std::span<const std::uint8_t> bytes) {
    // The size is tested first, which also makes the 32-byte view of the heading below valid.
    if (bytes.size() < kTmsFileSize)
        return "it holds " + std::to_string(bytes.size()) + " bytes, fewer than the " +
               std::to_string(kTmsFileSize) + " of its header and the blocks of ten cars";
    std::string_view heading(reinterpret_cast<const char*>(bytes.data()), 32);
    while (!heading.empty() && (heading.back() == ' ' || heading.back() == '\0')) heading.remove_suffix(1);
    if (heading != kTmsMagic)
        return "it does not begin with \"" + std::string(kTmsMagic) +
               "\", the heading of a tyre-sensor registration file";
    return std::nullopt;
}

platform::FileState ReadTmsRegistration(std::string_view setupDirectory, TmsRegistration& registration,
                                        bool* notReadNow) {
    const std::string path = TmsRegistrationPath(setupDirectory);
    // Cleared before any return, so an absent, unreadable or rejected file leaves zeros and not
    // the caller's earlier entries.
    registration = TmsRegistration{};
    if (notReadNow) *notReadNow = false;
    // Only a path with no entry counts as absent. A link to nothing still has an entry, so it goes
    // on to the read and fails there.
    if (!platform::hasEntry(path)) return platform::FileState::absent(path);
    auto bytes = platform::readFile(path);
    if (!bytes) {
        if (notReadNow) *notReadNow = platform::couldNotReadNow(bytes.code());
        return readFailureState(path, bytes.error());
    }
    if (auto why = whyNoTmsRegistration(*bytes)) return platform::FileState::unusable(path, *why);
    registration.Blocks = readRecord<decltype(TmsRegistration::Blocks)>(
        std::span<const std::uint8_t>(*bytes).subspan(TmsHeader::kSize));
    auto state = platform::FileState::read(path, *bytes);
    return state;
}

platform::Status WriteTmsRegistration(const TmsRegistration& registration, platform::FileState& state,
                                      platform::WriteIntent intent) {
    TmsHeader header;
    platform::storeText(header.TmsMagic, kTmsMagic);
    header.TmsVersion = kTmsVersion;
    std::vector<std::uint8_t> bytes;
    writeRecord(bytes, 0, header);
    writeRecord(bytes, TmsHeader::kSize, registration.Blocks);
    // Bytes after the blocks of the file that was read stay; a file that could not be used is
    // replaced whole. The write goes only over the file as read, so those bytes are its own.
    if (state.isLoaded()) {
        // For a file of 6000 bytes, the 752 after the first 5248 are appended to the new ones.
        if (auto existing = platform::readFile(state.path); existing && existing->size() > bytes.size())
            bytes.insert(bytes.end(), existing->begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                         existing->end());
    }
    const platform::ShapeCheck shape{kTmsFileSize, [](std::span<const std::uint8_t> head, std::uint64_t) {
                                         return whyNoTmsRegistration(head);
                                     }};
    auto written = platform::replaceFile(state, bytes, intent, shape);
    if (!written) return platform::prefixed(written.error(), "Error : ");
    // The state moves on to the version just written, so the caller can save again without
    // reading. When the write fails, this line is not reached.
    state = std::move(*written);
    return {};
}

namespace {

// The fields of a car's block a write merges: each sensor's id, wheel, offset and spare bytes,
// shown as the registration window shows them.
std::shared_ptr<const platform::RecordLayout> sensorBlockLayout() {
    // Built on the first call and then shared by the records of all cars, since each block has the
    // same layout.
    static const auto layout = [] {
        platform::RecordLayout block;
        block.size = 8 * kTyreSensorsPerCar;
        for (std::size_t k = 0; k < kTyreSensorsPerCar; ++k) {
            const std::string sensor = "sensor " + platform::Format(static_cast<int>(k), "000") + "'s ";
            // Entries are 8 bytes apart. For sensor 2 the id is at 16 to 19, the wheel at 20, the
            // offset at 21 and the spare bytes at 22 and 23, counted from the start of the car's
            // block.
            const std::size_t at = 8 * k;
            block.fields.push_back({sensor + "id", at, 4, [](std::span<const std::uint8_t> b) {
                                        TyreSensorEntry e;
                                        std::copy(b.begin(), b.end(), e.SensorId.begin());
                                        return FormatSensorId(e);
                                    }});
            block.fields.push_back({sensor + "wheel", at + 4, 1, [](std::span<const std::uint8_t> b) {
                                        const std::string name = GetSensorLocationName(b[0]);
                                        // A wheel number above 3 has no name, so the number itself
                                        // is shown, such as "7".
                                        return name.empty() ? std::to_string(b[0]) : name;
                                    }});
            block.fields.push_back({sensor + "offset", at + 5, 1, [](std::span<const std::uint8_t> b) {
                                        return std::to_string(SensorOffsetValue(b[0]));
                                    }});
            block.fields.push_back({sensor + "spare bytes", at + 6, 2, {}});
        }
        return std::make_shared<const platform::RecordLayout>(block.covered());
    }();
    return layout;
}

std::vector<std::uint8_t> blockBytes(const TmsRegistrationBlock& block) {
    std::vector<std::uint8_t> bytes;
    writeRecord(bytes, 0, block);
    return bytes;
}

}  // namespace

// Saves only the cars whose blocks differ between asRead and registration. asRead must be the
// registration as it came from the file, because its bytes are passed on as the old content of
// each record.
platform::Status WriteTmsRegistration(const TmsRegistration& asRead, const TmsRegistration& registration,
                                      platform::FileState& state, platform::WriteIntent intent) {
    if (!state.isLoaded() || !state.version) return WriteTmsRegistration(registration, state, intent);
    std::vector<platform::RecordWrite> records;
    for (std::size_t car = 0; car < kTmsCars; ++car) {
        if (asRead.Blocks[car] == registration.Blocks[car]) continue;
        // The label counts cars from 1, the offset from 0: index 9 is "car 10" and starts at 128 +
        // 512 * 9 = 4736.
        records.push_back({"car " + std::to_string(car + 1) + "'s sensors",
                           TmsHeader::kSize + 8 * kTyreSensorsPerCar * car, blockBytes(asRead.Blocks[car]),
                           blockBytes(registration.Blocks[car]), sensorBlockLayout()});
    }
    // With no car changed the file is not touched, and the state stays as it was.
    if (records.empty()) return {};
    const platform::ShapeCheck shape{kTmsFileSize, [](std::span<const std::uint8_t> head, std::uint64_t) {
                                         return whyNoTmsRegistration(head);
                                     }};
    if (auto written =
            platform::writeRecords(state.path, records, platform::RecordWriteMode::Replace, intent, shape);
        !written)
        return platform::prefixed(written.error(), "Error : ");
    // writeRecords is given only the path, so the state is taken anew from the file for the next
    // save.
    state = platform::fileStateNow(state.path);
    return {};
}

std::string FormatSensorId(const TyreSensorEntry& entry) {
    std::string out;
    // The index is signed because the loop ends when it drops below zero.
    for (int i = 3; i >= 0; --i) {
        out += platform::Format(entry.SensorId[static_cast<std::size_t>(i)], "000");
        if (i > 0) out += '-';
    }
    return out;
}

std::string GetSensorLocationName(std::uint8_t location) {
    static constexpr const char* kNames[] = {"L Front", "R Front", "L Rear", "R Rear"};
    return location < 4 ? kNames[location] : "";
}

int SensorOffsetValue(std::uint8_t stored) { return stored == 0 ? 0 : stored - kSensorOffsetBias; }

// Turns a stored 0 into the explicit 128. SensorOffsetValue gives 0 for both, so the displayed
// offset does not change.
void NormaliseSensorOffsets(TmsRegistrationBlock& block) {
    for (auto& entry : block) {
        if (entry.SensorOffset == 0) entry.SensorOffset = kSensorOffsetBias;
    }
}

std::int16_t BarometerToStored(double psi) {
    const double tenths = platform::roundHalfEven(psi * 10.0);
    // Written as a negation so that NaN, for which every ordered comparison is false, also gives 0
    // instead of reaching the cast.
    if (!(tenths > 0.0)) return 0;
    // Capped before the cast, as converting a double outside the range of int16_t is undefined.
    return tenths > 32767.0 ? std::int16_t{32767} : static_cast<std::int16_t>(tenths);
}

}  // namespace shared
