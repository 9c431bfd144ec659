#include "shared/car_files.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/install_paths.h"
#include "platform/core/versioned_write.h"
#include "shared/car_convert.h"
#include "shared/car_image_file.h"
#include "shared/car_record_rules.h"
#include "shared/file_failure.h"
#include "shared/folder_paths.h"
#include "shared/stored_span.h"

namespace shared {

namespace {

using platform::ErrorCode;
using platform::Status;

constexpr int kMaxCar = 10;
constexpr int kMaxChannelId = 1023;
constexpr std::size_t kTelemetryPackets = 256;
constexpr int kMaxSplits = 8;

Status badFormat(const std::string& what, long value) {
    return Status::fail(ErrorCode::BadFormat, "Invalid " + what + " " + std::to_string(value));
}

// Whether anything is at the path: a car file that is there in any form (a link to a share
// that is offline among them) is never taken for a missing one and made anew.
bool fileExists(const std::filesystem::path& path) { return platform::hasEntry(path.string()); }

// The text of a file's heading or version field as it stands, for a message.
std::string fieldShown(std::span<const char> field) {
    std::string text = platform::fetchText(field);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return text;
}

}  // namespace

std::string carFileName(int carNumber) { return "@LCU" + std::to_string(carNumber) + ".Cal"; }

std::filesystem::path carFilePath(const std::filesystem::path& setupDirectory, int carNumber) {
    return platform::resolveExisting((setupDirectory / carFileName(carNumber)).string());
}

Status checkCarConfig(const CarConfig& record) {
    auto count = record.checkedLoggingTableCount();
    if (!count) return Status(count.error());
    if (auto beacons = record.checkedBeaconCount(); !beacons) return Status(beacons.error());
    if (record.TelemetryChannelCount < 0 ||
        static_cast<std::size_t>(record.TelemetryChannelCount) > kTelemetryPackets) {
        return badFormat("telemetry channel count", record.TelemetryChannelCount);
    }
    if (record.SplitCount < 0 || record.SplitCount > kMaxSplits) {
        return badFormat("split count", record.SplitCount);
    }
    for (const auto& cal : record.AnalogCalibrations) {
        if (cal.PointCount < 0 || static_cast<std::size_t>(cal.PointCount) >= AnalogCalibration::kPoints) {
            return badFormat("calibration point count", cal.PointCount);
        }
    }
    for (const auto& code : record.OnboardMathCode) {
        if (code.TokenCount > OnboardMathEntry::kMaxTokens) {
            return badFormat("on-board math token count", code.TokenCount);
        }
    }
    for (std::size_t i = 0; i < count.value(); ++i) {
        const auto id = record.LoggingTable[i].ChannelId;
        if (id < 0 || id > kMaxChannelId) return badFormat("channel id", id);
    }
    return {};
}

std::optional<std::string> whyNoCarImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kOldCarImageSize)
        return "it holds " + std::to_string(bytes.size()) + " bytes, fewer than the " +
               std::to_string(CarConfig::kSize) + " of a car image";
    const auto probe = carHeadingOf(bytes);
    if (!hasLoggerMagic(probe))
        return "its heading is \"" + fieldShown(probe.FileMagic) +
               "\", not \"ZAQ LCU\", the heading of a car file";
    if (const auto major = fileMajorVersion(probe); major && *major > kNewestCarFileMajorVersion)
        return "it was written by version " + fieldShown(probe.FileVersion) + ", newer than this suite reads";
    return std::nullopt;
}

platform::Result<CarConfig> parseCarFile(std::span<const std::uint8_t> bytes) {
    if (auto why = whyNoCarImage(bytes)) return platform::Error{ErrorCode::BadFormat, *why};
    auto record = isOldLayout(carHeadingOf(bytes)) ? ConvertOldCarFile(bytes) : CarConfig::fromBytes(bytes);
    if (!record) return record;
    if (auto check = checkCarConfig(record.value()); !check) return check.error();
    return record;
}

CarFileRead readCarFile(const std::filesystem::path& path) {
    CarFileRead out;
    auto bytes = platform::readFile(path.string());
    if (!bytes) {
        out.state = readFailureState(path.string(), bytes.error());
        out.notReadNow = platform::couldNotReadNow(bytes.code());
        return out;
    }
    auto record = parseCarFile(*bytes);
    if (!record) {
        out.state = platform::FileState::unusable(path.string(), record.message());
        out.noImage = true;
        return out;
    }
    out.converted = isOldLayout(carHeadingOf(*bytes));
    out.record = std::move(record.value());
    const std::size_t imageSize = out.converted ? kOldCarImageSize : CarConfig::kSize;
    if (bytes->size() > imageSize) out.tail.assign(bytes->begin() + imageSize, bytes->end());
    out.state = platform::FileState::read(path.string(), *bytes);
    return out;
}

platform::ShapeCheck carFileShape() {
    return {std::max(CarConfig::kSize, kOldCarImageSize),
            [](std::span<const std::uint8_t> head, std::uint64_t) { return whyNoCarImage(head); }};
}

Status writeCarFile(platform::FileState& state, const CarConfig& record, std::span<const std::uint8_t> tail,
                    platform::WriteIntent intent) {
    std::vector<std::uint8_t> bytes = record.toBytes();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    auto written = platform::replaceFile(state, bytes, intent, carFileShape());
    if (!written) return written.error();
    state = std::move(*written);
    return {};
}

CarStore::CarStore(std::string programVersion) : m_programVersion(std::move(programVersion)) {}

Status CarStore::LoadCarFile(const std::filesystem::path& setupDirectory, int currentCar) {
    if (currentCar < 1 || currentCar > kMaxCar) {
        return Status::fail(ErrorCode::OutOfRange, "Invalid car number " + std::to_string(currentCar));
    }
    const auto path = carFilePath(setupDirectory, currentCar);
    // The path is the selected car's from here on, also when the load stops below: a following
    // import must go to this car's file, never to the file of the car loaded before. The record
    // in memory is no longer the current car's until the load succeeds, so nothing saves it there.
    m_setupDirectory = setupDirectory;
    m_currentCar = currentCar;
    m_carFilePath = path;
    m_carLoaded = false;
    m_fileState = platform::FileState::absent(path.string());
    m_followedUnusable.reset();
    m_tail.clear();
    m_conversionNotice.clear();
    const std::string cannotCreate = "Can't create file: " + path.string();
    if (!fileExists(path)) {
        const auto firstCar = carFilePath(setupDirectory, 1);
        if (!fileExists(firstCar)) return Status::fail(ErrorCode::NotFound, cannotCreate);
        if (auto copied = platform::copyFile(firstCar.string(), platform::FileState::absent(path.string()));
            !copied) {
            // Car 1's file is there but could not be copied: it is named with the reason.
            const auto source = readFailureState(firstCar.string(), copied.error());
            return Status::fail(
                copied.code(),
                cannotCreate + "\n\n" + (source.isUnusable() ? source.describe() : copied.message()));
        }
    }
    auto read = readCarFile(path);
    if (!read.state.isLoaded()) {
        m_fileState = read.state.isAbsent()
                          ? platform::FileState::unusable(path.string(), "it vanished while read")
                          : read.state;
        return Status::fail(ErrorCode::BadFormat, m_fileState.describe());
    }
    m_fileState = std::move(read.state);
    m_tail = std::move(read.tail);
    m_record = read.record;
    m_recordCar = currentCar;
    m_carLoaded = true;
    m_recordAsRead.reset();
    if (!read.converted) m_recordAsRead = m_record.toBytes();
    m_convertedRecord = m_record;
    // A converted file is written back at once in the current layout and version, once the file
    // as it was stands beside it, so a conversion the user did not expect can be undone.
    Status saved;
    if (read.converted) {
        const std::string oldVersion = fieldShown(m_record.FileVersion);
        const std::string kept = keepOlderLayout(m_fileState);
        if (kept.empty()) {
            saved = SaveCarFile();
            if (saved)
                m_conversionNotice =
                    "The car file " + path.string() + " was written in the older layout (version " +
                    oldVersion +
                    ") and is now converted to the current one.\nThe file as it was is kept as " +
                    olderLayoutCopyPath(path).string() + ".";
        } else {
            m_fileState.keptOnlyPart("its older layout, converted in memory only (" + kept + ")");
            m_conversionNotice =
                "The car file " + path.string() + " is written in the older layout (version " + oldVersion +
                "); the setup is converted in memory only and the file stays as it is: " + kept + ".";
        }
    }
    if (m_rebuild) m_rebuild(m_record);
    return saved;
}

std::filesystem::path olderLayoutCopyPath(const std::filesystem::path& carFile) {
    std::filesystem::path copy = carFile;
    copy += ".old";
    return copy;
}

std::string CarStore::keepOlderLayout(const platform::FileState& read) {
    const std::string copy = olderLayoutCopyPath(read.path).string();
    auto bytes = platform::readFile(read.path);
    if (!bytes) return "it could not be read again to keep a copy (" + bytes.message() + ")";
    if (auto changed = platform::changeSinceRead(read); !changed.empty()) return "the file " + changed;
    // One copy: a copy already there is the file as it was only when it holds these bytes.
    if (fileExists(copy)) {
        auto there = platform::readFile(copy);
        if (there.ok() && there.value() == bytes.value()) return {};
        return "the copy of the old file could not be kept, since " + copy + " is there already";
    }
    if (auto written = platform::replaceFile(platform::FileState::absent(copy), bytes.value()); !written)
        return "the copy of the old file could not be kept: " + written.message();
    return {};
}

std::function<CarFileNow()> CarStore::carFileNow() const {
    return [path = m_carFilePath, state = m_fileState] {
        CarFileNow now;
        now.asRead = platform::changeSinceRead(state).empty();
        if (!now.asRead) now.read = readCarFile(path);
        return now;
    };
}

std::optional<bool> CarStore::followCarFile(CarFileNow now) {
    if (now.asRead) return false;
    auto& read = now.read;
    if (read.notReadNow) return std::nullopt;
    if (read.noImage) m_followedUnusable = read.state;
    if (!read.state.isLoaded() || read.converted) return false;
    m_followedUnusable.reset();
    const auto mine = m_record.toBytes();
    auto record = read.record.toBytes();
    auto asRead = record;
    if (changedFrom(mine)) {
        // A record holding values not saved (a window's settings the car file is to take at its next
        // save) follows the file in every other field. Those fields keep the record's values, and
        // the values they were changed from as read: the save merges them over the file as it then
        // stands, and asks where another program changed one of them too.
        if (!mergesFields()) return false;
        const auto& base = *m_recordAsRead;
        for (const auto& field : changedCarFileFields(m_record, setupName(), base, mine)) {
            const auto at = static_cast<std::ptrdiff_t>(field.offset);
            const auto length = static_cast<std::ptrdiff_t>(field.length);
            if (field.offset + field.length > record.size() || field.offset + field.length > base.size())
                return false;
            std::copy(mine.begin() + at, mine.begin() + at + length, record.begin() + at);
            std::copy(base.begin() + at, base.begin() + at + length, asRead.begin() + at);
        }
    }
    auto followed = CarConfig::fromBytes(record);
    auto followedAsRead = CarConfig::fromBytes(asRead);
    if (!followed || !followedAsRead) return false;
    const bool changed = record != mine;
    m_record = std::move(followed.value());
    m_fileState = std::move(read.state);
    m_tail = std::move(read.tail);
    m_recordAsRead = std::move(asRead);
    m_convertedRecord = std::move(followedAsRead.value());
    return changed;
}

bool CarStore::changedSinceRead() const { return changedFrom(m_record.toBytes()); }

bool CarStore::changedFrom(std::span<const std::uint8_t> image) const {
    return !m_carLoaded || m_recordCar != m_currentCar || !m_recordAsRead ||
           !std::equal(m_recordAsRead->begin(), m_recordAsRead->end(), image.begin(), image.end());
}

void CarStore::revertToRead() {
    if (!m_carLoaded || m_recordCar != m_currentCar) return;
    if (!m_recordAsRead) {
        m_record = m_convertedRecord;
        return;
    }
    if (auto asRead = CarConfig::fromBytes(*m_recordAsRead)) m_record = asRead.value();
}

namespace {

// The stamp: the magic and the program's version stamped, the logger head and the logging state
// reset. Calls `set(field, value)` for each field of `record` it sets.
template <class Set>
void stampFields(const std::string& programVersion, CarConfig& record, Set&& set) {
    std::array<char, 16> magic{};
    platform::storeText(magic, "ZAQ LCU");
    std::array<char, 8> version{};
    platform::storeText(version, programVersion);
    set(record.FileMagic, magic);
    set(record.FileVersion, version);
    set(record.HeadWord00, std::uint16_t{0});
    set(record.MemorySizeCode, std::uint16_t{4});
    set(record.LoggerSerial, std::uint16_t{0});
    set(record.LoggerClock, std::uint16_t{0});
    set(record.HeadWord08, std::uint16_t{0});
    set(record.HeadWords0A, std::array<std::uint16_t, 3>{});
    set(record.LoggedTime, std::int32_t{0});
    set(record.StateLong44, std::int32_t{0});
    set(record.WrapCount, std::int16_t{0});
    set(record.BeaconCount, std::int16_t{0});
    set(record.SessionNumber, std::int16_t{0});
    set(record.OutingNumber, std::int16_t{0});
    set(record.LapNumber, std::int16_t{0});
    set(record.WrapTime, std::int32_t{0});
    set(record.StateWord78, std::int16_t{0});
}

}  // namespace

void CarStore::stamp(CarConfig& record) const {
    stampFields(m_programVersion, record, [](auto& field, const auto& value) { field = value; });
}

void CarStore::stampImage(std::vector<std::uint8_t>& image) const {
    // Each stamped field's bytes where the record's field list stores it.
    const auto blank = std::make_unique<CarConfig>();
    stampFields(m_programVersion, *blank, [&](const auto& field, const auto& value) {
        if (const auto span = storedSpanOf(*blank, field)) writeRecord(image, span->offset, value);
    });
}

bool CarStore::mergesFields() const {
    return m_carLoaded && m_recordCar == m_currentCar && m_recordAsRead.has_value() &&
           m_fileState.isLoaded() && !m_fileState.isPartial();
}

std::string CarStore::setupName() const { return "car " + std::to_string(m_currentCar); }

platform::RecordFamily CarStore::recordFamily(const std::vector<CarFileField>& fields,
                                              std::span<const platform::Record> window,
                                              std::vector<std::uint8_t>& composed) const {
    platform::RecordFamily family;
    family.parse =
        [fields](std::span<const std::uint8_t> bytes) -> platform::Result<std::vector<platform::Record>> {
        if (auto why = whyNoCarImage(bytes)) return platform::Error{ErrorCode::BadFormat, *why};
        if (isOldLayout(carHeadingOf(bytes)))
            return platform::Error{ErrorCode::Changed, "it is now written in the older layout"};
        return carFileRecords(bytes.first(CarConfig::kSize), fields);
    };
    // The merged fields over the file as it stands, stamped; the bytes after its image kept.
    family.compose =
        [this, fields, &composed](
            std::span<const std::uint8_t> now,
            std::span<const platform::Record> merged) -> platform::Result<std::vector<std::uint8_t>> {
        std::vector<std::uint8_t> bytes(now.begin(), now.end());
        layCarFileRecords(merged, fields, bytes);
        stampImage(bytes);
        composed = bytes;
        return bytes;
    };
    family.show = carFieldShow(fields, m_words);
    // What the merge makes keeps the record's rules, or nothing is written.
    family.rule = [this, window](const platform::MergeMade& made) -> std::optional<std::string> {
        if (auto why = carFileRuleBroken(made.merged, window))
            return "with the changes another program made since it was read, " + *why;
        return brokenRuleAfterMerge(made.now, made.bytes);
    };
    return family;
}

std::optional<std::string> CarStore::brokenRuleAfterMerge(std::span<const std::uint8_t> now,
                                                          std::span<const std::uint8_t> merged) const {
    auto file = CarConfig::fromBytes(now.first(std::min(now.size(), CarConfig::kSize)));
    auto result = CarConfig::fromBytes(merged.first(std::min(merged.size(), CarConfig::kSize)));
    if (!file || !result) return std::nullopt;
    return brokenRecordRule(m_record, file.value(), result.value());
}

std::vector<platform::FileChange> CarStore::fieldsChangedBothSides() const {
    if (!mergesFields()) return {};
    auto read = readCarFile(m_carFilePath);
    auto base = CarConfig::fromBytes(*m_recordAsRead);
    if (!read.state.isLoaded() || read.converted || !base) return {};
    CarConfig now = read.record;
    return takeChangedFields(m_fileState.path, setupName(), base.value(), m_record, now,
                             platform::WriteIntent::Own, m_words);
}

Status CarStore::saveMerged(std::span<const std::uint8_t> mine, const platform::WriteIntent& intent) {
    const auto& base = *m_recordAsRead;
    // Only the fields the window changed take part: every other one keeps the file's bytes.
    auto fields = changedCarFileFields(m_record, setupName(), base, mine);
    wordCarFileFields(fields, m_words);
    std::vector<std::uint8_t> composed;
    auto window = carFileRecords(mine, fields);
    nameLoggingTableRecords(window, m_words.channelName);
    const auto written =
        platform::writeMerged(m_fileState.path, carFileRecords(base, fields), window,
                              recordFamily(fields, window, composed), intent, carFileShape());
    if (!written) {
        stamp(m_record);
        return platform::prefixed(written.error(), "Error : ");
    }
    // The record follows the file as written, the other program's fields with it: the bytes the
    // merge made, which the file held when the lock was let go (whatever came after is another
    // program's change, which the next save keeps), or where the merge left the file as it was,
    // the file as it is now.
    if (auto record = CarConfig::fromBytes(composed); record && checkCarConfig(record.value())) {
        m_record = std::move(record.value());
        m_fileState = platform::FileState::read(m_carFilePath.string(), composed);
        const auto imageEnd = composed.begin() + static_cast<std::ptrdiff_t>(CarConfig::kSize);
        m_tail.assign(imageEnd, composed.end());
        m_recordAsRead.emplace(composed.begin(), imageEnd);
        // The file is whole again: this program wrote it.
        m_followedUnusable.reset();
        if (m_written) m_written();
        return {};
    }
    if (auto read = readCarFile(m_carFilePath); read.state.isLoaded() && !read.converted) {
        m_record = std::move(read.record);
        m_fileState = std::move(read.state);
        m_tail = std::move(read.tail);
        m_followedUnusable.reset();
    } else {
        stamp(m_record);
    }
    m_recordAsRead = m_record.toBytes();
    if (m_written) m_written();
    return {};
}

Status CarStore::SaveCarFile(platform::WriteIntent intent) {
    // Nothing changed since the file was read: nothing is written, whatever the file holds now.
    const auto mine = m_record.toBytes();
    if (!changedFrom(mine)) return {};
    if (m_carFilePath.empty()) {
        stamp(m_record);
        return Status::fail(ErrorCode::Refused, "Error : No car file loaded");
    }
    // After a failed load the record is not what the current car's file held: it is kept from it.
    if (!m_carLoaded || m_recordCar != m_currentCar) {
        stamp(m_record);
        return Status::fail(ErrorCode::Refused, "Error : The setup in memory is not written into " +
                                                    m_carFilePath.string() + ": the load of car " +
                                                    std::to_string(m_currentCar) + " failed");
    }
    // A setup folder gone from under the program is said as such, and nothing is made where it
    // was: a share unmounted leaves an empty mount point, which holds no car file to merge into.
    if (auto gone = setupFolderGone(m_setupDirectory.string(), m_carFilePath.string(), "the car file")) {
        stamp(m_record);
        return Status::fail(ErrorCode::NotFound, *gone);
    }
    if (mergesFields()) return saveMerged(mine, intent);
    stamp(m_record);
    if (auto written = writeCarFile(m_fileState, m_record, m_tail, intent); !written) {
        return platform::prefixed(written.error(), "Error : ");
    }
    m_recordAsRead = m_record.toBytes();
    // The file is whole again: this program wrote it.
    m_followedUnusable.reset();
    if (m_written) m_written();
    return {};
}

bool computeDashPrecision(CarConfig& record, const std::function<int(int channelId)>& precisionOf) {
    auto precision = [&](std::int16_t id) { return precisionOf(std::clamp<int>(id, 0, kMaxChannelId)); };
    // Two precisions share a byte, the second in the high nibble; a sum beyond a byte is cut to 255.
    bool fits = true;
    auto pair = [&](std::int16_t low, std::int16_t high) {
        const int packed = precision(low) + 16 * precision(high);
        fits = fits && packed >= 0 && packed <= 255;
        return static_cast<std::uint8_t>(std::clamp(packed, 0, 255));
    };
    for (std::size_t s = 0; s < record.DashPrecision.size(); ++s) {
        auto& bytes = record.DashPrecision[s];
        const auto& screen = record.DashScreens[s];
        const auto& satellites = record.SatelliteChannels[s];
        for (std::size_t k = 0; k < 3; ++k) bytes[k] = pair(screen[2 * k], screen[2 * k + 1]);
        bytes[3] = pair(satellites[0], satellites[1]);
        bytes[4] = pair(satellites[2], satellites[3]);
    }
    return fits;
}

Status CarStore::SaveDashPrecision(const std::function<int(int channelId)>& precisionOf) {
    if (m_carFilePath.empty() || !fileExists(m_carFilePath)) return {};
    // A file the load could not use is kept; one that changed since is read afresh below, and
    // the write goes over the version read there.
    if (m_fileState.isUnusable() || m_fileState.isPartial())
        return platform::mayWriteOver(m_fileState, platform::WriteIntent::Own);
    auto read = readCarFile(m_carFilePath);
    if (!read.state.isLoaded()) return Status::fail(ErrorCode::BadFormat, read.state.describe());
    m_record = read.record;
    m_recordCar = m_currentCar;
    m_fileState = std::move(read.state);
    m_tail = std::move(read.tail);
    computeDashPrecision(m_record, precisionOf);
    if (auto written = writeCarFile(m_fileState, m_record, m_tail, platform::WriteIntent::Own); !written)
        return written;
    m_recordAsRead = m_record.toBytes();
    // The file is whole again: this program wrote it.
    m_followedUnusable.reset();
    if (m_written) m_written();
    return {};
}

Status CarStore::importSetupFile(const std::filesystem::path& setupFile, platform::WriteIntent intent) {
    if (m_carFilePath.empty()) return Status::fail(ErrorCode::Refused, "No car file loaded");
    auto bytes = platform::readFile(setupFile.string());
    if (!bytes) return Status(bytes.error());
    // Refuse a file that is no car image before the car file is touched.
    if (auto parsed = parseCarFile(bytes.value()); !parsed) {
        return Status::fail(parsed.code(), parsed.message() + " in " + setupFile.string());
    }
    // Over the car file as it was read, whatever the setup file holds: a car file that is no car
    // image now is left as it is.
    if (auto written = platform::replaceFile(m_fileState, bytes.value(), intent, carFileShape()); !written)
        return written.error();
    return LoadCarFile(m_setupDirectory, m_currentCar);
}

void CarStore::takeZeroedFileAsRead() {
    if (!m_carLoaded || m_carFilePath.empty()) return;
    auto read = readCarFile(m_carFilePath);
    if (!read.state.isLoaded()) return;
    for (std::size_t id = 0; id < m_record.AnalogCalibrations.size(); ++id) {
        if (read.record.AnalogCalibrations[id].ZeroOffset != m_record.AnalogCalibrations[id].ZeroOffset)
            return;
    }
    m_fileState = std::move(read.state);
    m_tail = std::move(read.tail);
    // Of the file, only the offsets become the version read: any other field another program
    // changed before the notice stays changed there, so that no save, nor any window open on the
    // record as it was read, takes the program's older value for a change of its own.
    if (!m_recordAsRead) return;
    auto asRead = CarConfig::fromBytes(*m_recordAsRead);
    if (!asRead) return;
    for (std::size_t id = 0; id < asRead->AnalogCalibrations.size(); ++id)
        asRead->AnalogCalibrations[id].ZeroOffset = read.record.AnalogCalibrations[id].ZeroOffset;
    m_recordAsRead = asRead->toBytes();
}

void CarStore::takeFieldsAsRead(const CarConfig& now,
                                const std::function<void(const CarConfig& now, CarConfig& asRead)>& take) {
    if (!mergesFields()) return;
    auto asRead = CarConfig::fromBytes(*m_recordAsRead);
    if (!asRead) return;
    take(now, asRead.value());
    m_recordAsRead = asRead->toBytes();
}

Status CarStore::exportSetupFile(const platform::FileState& setupFile) const {
    if (m_carFilePath.empty()) return Status::fail(ErrorCode::Refused, "No car file loaded");
    if (auto copied = platform::copyFile(m_carFilePath.string(), setupFile); !copied) return copied.error();
    return {};
}

}  // namespace shared
