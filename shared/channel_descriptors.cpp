#include "shared/channel_descriptors.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/raw_write.h"
#include "shared/file_failure.h"
#include "shared/folder_paths.h"
#include "shared/format_helpers.h"

namespace shared {

namespace {

using platform::ErrorCode;
using platform::Status;

constexpr std::int64_t kMaxDescriptors = 32767;  // the programs count descriptors in 16 bits

std::span<const char> trimmedField(std::span<const char> field) {
    return field.first(platform::fieldTextLength(field));
}

// upperCp1252 of every byte, for making many name keys.
constexpr std::array<char, 256> kUpperCp1252 = [] {
    std::array<char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) table[b] = platform::upperCp1252(static_cast<char>(b));
    return table;
}();

Status saveError(const Status& cause) { return Status::fail(cause.code(), "Error : " + cause.message()); }

// The 12 characters of the heading every descriptor file begins with; the field pads them
// with blanks (a file of another program may pad with zero bytes).
constexpr std::string_view kDscHeading = "ZAQ V8.0 DEF";

// Why bytes are no channel descriptor file; nothing when they are one. The heading and the
// header's length are all the layout offers to tell one from any other bytes.
std::optional<std::string> whyNoDescriptorFile(std::span<const std::uint8_t> all) {
    if (all.empty()) return std::string("the file is empty");
    if (all.size() < ChannelDescriptorHeader::kSize)
        return "it holds " + std::to_string(all.size()) + " bytes, fewer than the 256 of its header";
    std::string_view heading(reinterpret_cast<const char*>(all.data()), 16);
    while (!heading.empty() && (heading.back() == ' ' || heading.back() == '\0')) heading.remove_suffix(1);
    if (heading != kDscHeading)
        return "it does not begin with \"" + std::string(kDscHeading) +
               "\", the heading of a channel descriptor file";
    if (descriptorCountOfLength(all.size()) > kMaxDescriptors)
        return "it holds more than " + std::to_string(kMaxDescriptors) + " descriptors";
    // Every descriptor is whole: a file cut inside one (a copy that stopped, a full disk) has lost
    // what followed, and reading zeros for the rest would hide it.
    if (const std::size_t piece = (all.size() - ChannelDescriptorHeader::kSize) % ChannelDescriptor::kSize)
        return "it holds " + std::to_string(all.size()) + " bytes, not its " +
               std::to_string(ChannelDescriptorHeader::kSize) + "-byte header and whole " +
               std::to_string(ChannelDescriptor::kSize) + "-byte descriptors: descriptor " +
               std::to_string((all.size() - ChannelDescriptorHeader::kSize) / ChannelDescriptor::kSize) +
               " is cut after " + std::to_string(piece) + " bytes";
    return std::nullopt;
}

// The text shown for a descriptor file that is there but cannot be used.
std::string unusableText(const platform::FileState& state) {
    return std::string(kDescriptorFileMissingText) + "\n\n" + state.describe();
}

// The bytes of the descriptor file for a writer: a file that is no descriptor file (or cannot
// be read) is refused with the file and the reason, never written into.
platform::Result<std::vector<std::uint8_t>> bytesToWriteInto(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return bytes.error();
    if (auto why = whyNoDescriptorFile(*bytes))
        return platform::mayWriteOver(platform::FileState::unusable(path, *why), platform::WriteIntent::Own)
            .error();
    return bytes;
}

// Holds the lock that serialises writers of the descriptor file, across programs. The file
// itself is replaced by every write, so the lock is kept on a file of its own beside it.
platform::Result<platform::FileLock> lockDescriptorFile(const std::string& path) {
    return platform::FileLock::acquire(path + ".lock", std::chrono::milliseconds(10000));
}

// The index a descriptor appended now gets: behind the last one of the file as it is.
platform::Result<std::int64_t> appendIndex(const std::string& path) {
    auto bytes = bytesToWriteInto(path);
    if (!bytes) return bytes.error();
    const std::int64_t n = descriptorCountOfLength(bytes->size());
    if (n >= kMaxDescriptors)
        return platform::Result<std::int64_t>::fail(ErrorCode::OutOfRange, "Channel descriptor file is full");
    return n;
}

// Lays descriptors over the file's bytes at their indexes (extending it behind its end) and
// replaces the file whole: a failure at any point leaves it exactly as it was, and a link put
// at its path is replaced, never written through.
Status writeDescriptorsAt(const std::string& path, std::vector<std::uint8_t> bytes,
                          std::span<const std::pair<ChannelDescriptor, std::int64_t>> records) {
    for (const auto& [d, index] : records) writeRecord(bytes, descriptorOffset(index), d);
    return platform::writeFileAtomically(path, bytes);
}

Status writeDescriptorAt(const std::string& path, const ChannelDescriptor& d, std::int64_t index) {
    auto bytes = bytesToWriteInto(path);
    if (!bytes) return bytes.error();
    const std::pair<ChannelDescriptor, std::int64_t> record{d, index};
    return writeDescriptorsAt(path, std::move(*bytes), std::span(&record, 1));
}

// Writes car channel table entries at their descriptor indexes under the lock, then reads
// the file again.
Status writeEntries(std::string_view setupDirectory, ChannelDescriptorTable& table,
                    const CarChannelTable& car, std::int16_t firstId, std::int16_t lastId) {
    if (firstId < 0 || lastId >= static_cast<std::int16_t>(kChannelIdCount) ||
        car.Entries.size() != kChannelIdCount) {
        return Status::fail(ErrorCode::OutOfRange, "Error : Channel id out of range");
    }
    const std::string path = ChannelDescriptorPath(setupDirectory);
    auto lock = lockDescriptorFile(path);
    if (!lock) return saveError(lock.error());
    std::vector<std::pair<ChannelDescriptor, std::int64_t>> records;
    for (std::int16_t id = firstId; id <= lastId; ++id) {
        const auto& entry = car.Entries[static_cast<std::size_t>(id)];
        if (entry.DescriptorIndex < 0 || entry.DescriptorIndex > table.DescriptorCount())
            return Status::fail(ErrorCode::OutOfRange, "Error : Bad descriptor index " +
                                                           std::to_string(entry.DescriptorIndex) +
                                                           " of channel " + std::to_string(id));
        records.emplace_back(entry, entry.DescriptorIndex);
    }
    auto bytes = bytesToWriteInto(path);
    if (!bytes) return saveError(bytes.error());
    if (auto s = writeDescriptorsAt(path, std::move(*bytes), records); !s) return saveError(s);
    if (auto s = ReadChannelDescriptors(setupDirectory, table); !s) return s;
    return {};
}

// Settings of the converted GPS and PCU channels: name and bytes per sample by id.
std::pair<std::string, std::int16_t> convertedChannel(int id) {
    static constexpr const char* kGpsNames[] = {
        "GPS_Speed",     "GPS_Long_Accel", "GPS_Lat_Accel", "GPS_Status", "GPS_Version", "GPS_Satellites",
        "GPS_Source",    "GPS_millisec",   "GPS_Long",      "GPS_Lat",    "GPS_Alt",     "GPS_Heading",
        "GPS_XVelocity", "GPS_YVelocity",  "GPS_ZVelocity", "GPS_VAcc",   "GPS_XPos",    "GPS_YPos",
        "GPS_ZPos",      "GPS_PosAcc",     "GPS_Yaw",       "GPS_Pitch",  "GPS_Slip",    "GPS_Reserved",
    };
    if (id >= 256 && id <= 279) {
        const int k = id - 256;
        const std::int16_t bytes = k == 0 ? 4 : (k <= 2 || k == 4) ? 2 : (k <= 6 ? 1 : 4);
        return {kGpsNames[k], bytes};
    }
    if (id >= 280 && id <= 287) return {"GPS" + std::to_string(id - 256), 2};
    if (id == 288) return {"PCU_PreLogic", 4};
    if (id == 289) return {"PCU_PostLogic", 4};
    if (id >= 290 && id <= 313) return {"PCU_ST" + std::to_string(id - 289), 1};
    if (id >= 314 && id <= 337) return {"PCU_CUR" + std::to_string(id - 313), 1};
    if (id == 338) return {"PCU_BT", 2};
    if (id == 339) return {"PCU_VBAT", 2};
    if (id >= 340 && id <= 351) return {"PCU" + std::to_string(id - 288), 2};
    return {"Undefined", 2};
}

}  // namespace

std::int64_t descriptorCountOfLength(std::uint64_t fileLength) {
    const double exact = (static_cast<double>(fileLength) - 256.0) / 128.0;
    return static_cast<std::int64_t>(platform::roundHalfEven(exact));
}

std::string ChannelDescriptorPath(std::string_view setupDirectory) {
    return FolderFile(setupDirectory, kChannelDescriptorFileName);
}

DescriptorKey descriptorKeyOf(std::span<const char> name) {
    const auto trimmed = trimmedField(name);
    DescriptorKey key;
    key.length = static_cast<std::uint8_t>(std::min(trimmed.size(), key.bytes.size()));
    for (std::size_t i = 0; i < key.length; ++i)
        key.bytes[i] = kUpperCp1252[static_cast<unsigned char>(trimmed[i])];
    return key;
}

std::string DescriptorNameKey(std::span<const char> name) {
    return std::string(descriptorKeyOf(name).view());
}

std::int32_t FindAnalogDescriptor(const ChannelDescriptorTable& table, std::span<const char> tagId) {
    const std::string key = DescriptorNameKey(tagId);
    for (std::size_t i = 0; i < table.Descriptors.size(); ++i) {
        if (DescriptorNameKey(table.Descriptors[i].ChannelName) == key) return static_cast<std::int32_t>(i);
    }
    return -1;
}

void SetDefaultDescriptorSettings(ChannelDescriptor& d) {
    d.ChannelUnits.fill(' ');
    d.LowerScale = 0.0f;
    d.UpperScale = 5.0f;
    d.SmoothPoints = 0;
    d.Security = 0;
    d.AutoScale = 0;
    d.ChannelType = 0;
    d.GraphDecimals = 1;
    d.ColourIndex = 0;
    d.FftDecimals = 1;
    d.DataLength = 2;
    d.EventLimit = 0.0f;
    d.SpareValue = 5.0f;
    d.EventFlag = 0;
    d.EventCondition = 0;
    d.FftAutoScale = -1;
    d.FilterType = 0;
    d.FilterWindow = 0;
    d.FilterKernel = 0;
    d.LowCutoff = 500;
    d.HighCutoff = 1000;
    d.DashPrecisionDigits = 0;
    d.ScreenMin = 0;
    d.ScreenMax = 100;
    d.FftScaleMin = 0.0f;
    d.FftScaleMax = 100.0f;
}

namespace {

// The bytes of the descriptor file. Only a file that is not there at all is NotFound, with the
// text alone; one that is there and cannot be used (a link to nothing, a folder, a FIFO, no
// permission, bytes that are no descriptor file) is named with the reason.
platform::Result<std::vector<std::uint8_t>> readDescriptorFile(std::string_view setupDirectory) {
    using R = platform::Result<std::vector<std::uint8_t>>;
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path))
        return R::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
    auto bytes = platform::readFile(path);
    if (!bytes) {
        const auto state = readFailureState(path, bytes.error());
        if (state.isAbsent()) return R::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
        return R::fail(bytes.code(), unusableText(state));
    }
    if (auto why = whyNoDescriptorFile(*bytes))
        return R::fail(ErrorCode::BadFormat, unusableText(platform::FileState::unusable(path, *why)));
    return bytes;
}

Status parseDescriptors(std::span<const std::uint8_t> all, ChannelDescriptorTable& table) {
    if (auto why = whyNoDescriptorFile(all)) return Status::fail(ErrorCode::BadFormat, "Error: " + *why);
    const std::int64_t count = descriptorCountOfLength(all.size());

    const auto header = readRecord<ChannelDescriptorHeader>(all);
    ChannelDescriptorTable fresh;
    fresh.DscMagic = header.DscMagic;
    fresh.DscVersion = header.DscVersion;
    for (std::size_t i = 0; i < kChannelGroupCount; ++i) {
        std::string name = platform::fetchText(header.GroupNames[i]);
        fresh.GroupNames[i] = name == "Serial" ? "Telltale" : std::move(name);
    }
    fresh.Descriptors.resize(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        const auto offset = static_cast<std::size_t>(descriptorOffset(k));
        platform::ByteReader in(offset < all.size() ? all.subspan(offset) : all.subspan(0, 0));
        FieldReader reader(in);
        reader(fresh.Descriptors[static_cast<std::size_t>(k)]);
    }
    table = std::move(fresh);
    return {};
}

}  // namespace

platform::FileState ReadChannelDescriptorFile(std::string_view setupDirectory,
                                              ChannelDescriptorTable& table) {
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path)) return platform::FileState::absent(path);
    auto bytes = platform::readFile(path);
    if (!bytes) return readFailureState(path, bytes.error());
    if (auto why = whyNoDescriptorFile(*bytes)) return platform::FileState::unusable(path, *why);
    if (auto parsed = parseDescriptors(*bytes, table); !parsed)
        return platform::FileState::unusable(path, parsed.message());
    return platform::FileState::read(path, *bytes);
}

Status ReadChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table) {
    auto bytes = readDescriptorFile(setupDirectory);
    if (!bytes) return bytes.error();
    return parseDescriptors(*bytes, table);
}

Status ReadChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                              ChannelDescriptorCache& cache) {
    // The name is looked up in any case only when the file is not there as named.
    auto stamp = platform::fileStampOf(FolderFileAsNamed(setupDirectory, kChannelDescriptorFileName));
    if (!stamp) stamp = platform::fileStampOf(ChannelDescriptorPath(setupDirectory));
    if (stamp && cache.Stamp && *stamp == *cache.Stamp && !cache.Bytes.empty()) {
        table = cache.Table;
        return {};
    }
    cache.Stamp.reset();
    const std::int64_t readStart = platform::fileClockNowNs();
    auto bytes = readDescriptorFile(setupDirectory);
    if (!bytes) return bytes.error();
    if (cache.Bytes.empty() || *bytes != cache.Bytes) {
        cache.Bytes.clear();
        if (auto st = parseDescriptors(*bytes, cache.Table); !st) return st;
        cache.Bytes = std::move(*bytes);
        ++cache.Parses;
    }
    if (stamp && platform::isSettledBefore(*stamp, readStart)) cache.Stamp = stamp;
    table = cache.Table;
    return {};
}

Status WriteChannelGroups(std::string_view setupDirectory, const ChannelDescriptorTable& table) {
    ChannelDescriptorHeader header;
    header.DscMagic = table.DscMagic;
    header.DscVersion = table.DscVersion;
    for (std::size_t i = 0; i < kChannelGroupCount; ++i)
        platform::storeText(header.GroupNames[i], table.GroupNames[i]);
    std::vector<std::uint8_t> bytes;
    writeRecord(bytes, 0, header);

    const std::string path = ChannelDescriptorPath(setupDirectory);
    auto lock = lockDescriptorFile(path);
    if (!lock) return saveError(lock.error());
    // A file that is there is written only when it is a descriptor file; a missing one is made.
    if (platform::hasEntry(path)) {
        if (auto existing = bytesToWriteInto(path); !existing) return saveError(existing.error());
    }
    if (auto s = platform::updateFileAtomically(path, {{0, bytes}}); !s) return saveError(s);
    return {};
}

Status WriteChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                              const CarChannelTable& car, std::int16_t id) {
    return writeEntries(setupDirectory, table, car, id, id);
}

Status NameMathChannel(std::string_view setupDirectory, ChannelDescriptorTable& table, CarChannelTable& car,
                       std::int16_t id, std::string_view name) {
    if (id < 0 || static_cast<std::size_t>(id) >= car.Entries.size())
        return Status::fail(ErrorCode::OutOfRange, "Error : Channel id out of range");
    auto& entry = car.Entries[static_cast<std::size_t>(id)];
    platform::storeText(entry.ChannelName, name);
    entry.DataLength = 4;
    return WriteChannelDescriptor(setupDirectory, table, car, id);
}

Status WriteAnalogDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                              const CarChannelTable& car) {
    return writeEntries(setupDirectory, table, car, 0, 63);
}

Status AppendChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                               CarChannelTable& car, std::int16_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= car.Entries.size())
        return Status::fail(ErrorCode::OutOfRange, "Error : Channel id out of range");
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path))
        return Status::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
    auto lock = lockDescriptorFile(path);
    if (!lock) return saveError(lock.error());
    auto index = appendIndex(path);
    if (!index) return saveError(index.error());
    auto& entry = car.Entries[static_cast<std::size_t>(id)];
    entry.DescriptorIndex = static_cast<std::int16_t>(*index);
    if (auto s = writeDescriptorAt(path, entry, *index); !s) return saveError(s);
    return ReadChannelDescriptors(setupDirectory, table);
}

Status AddDefaultChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                   ChannelDescriptor& buffer,
                                   const std::function<void(ChannelDescriptor&)>& settings) {
    // The message names the record being added, "000" when the failure came before it was taken.
    int record = 0;
    const auto failure = [&record](ErrorCode code) {
        return Status::fail(code, "Error adding configuration - " + platform::Format(record, "000"));
    };
    SetDefaultDescriptorSettings(buffer);
    if (settings) settings(buffer);
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path)) return failure(ErrorCode::NotFound);
    auto lock = lockDescriptorFile(path);
    if (!lock) return failure(lock.code());
    auto index = appendIndex(path);
    if (!index) return failure(index.code());
    record = static_cast<int>(*index);
    buffer.DescriptorIndex = static_cast<std::int16_t>(*index);
    if (auto s = writeDescriptorAt(path, buffer, *index); !s) return failure(s.code());
    if (auto s = ReadChannelDescriptors(setupDirectory, table); !s) return failure(s.code());
    return {};
}

Status UpdateChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                               const ChannelDescriptor& descriptor, std::string_view knownName) {
    const std::string path = ChannelDescriptorPath(setupDirectory);
    const std::int16_t index = descriptor.DescriptorIndex;
    const std::string record = "Error updating configuration - " + platform::Format(index, "000");
    if (!platform::hasEntry(path))
        return Status::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
    auto lock = lockDescriptorFile(path);
    if (!lock) return Status::fail(lock.code(), record);
    auto bytes = bytesToWriteInto(path);
    if (!bytes) return Status::fail(bytes.code(), record + ": " + bytes.message());
    if (index < 0 || descriptorOffset(index) + ChannelDescriptor::kSize > bytes->size()) {
        return Status::fail(ErrorCode::OutOfRange, record + ": the file holds no such record");
    }
    const auto stored = readRecord<ChannelDescriptor>(
        std::span<const std::uint8_t>(*bytes).subspan(static_cast<std::size_t>(descriptorOffset(index))));
    const std::string expected = knownName.empty() ? DescriptorNameKey(descriptor.ChannelName)
                                                   : DescriptorNameKey(platform::fromUtf8(knownName));
    if (DescriptorNameKey(stored.ChannelName) != expected) {
        return Status::fail(ErrorCode::Refused, record + " holds " + platform::fetchText(stored.ChannelName) +
                                                    ", not " + platform::fetchText(descriptor.ChannelName));
    }
    ChannelDescriptor written = descriptor;
    written.Available = stored.Available;
    written.SpareText = stored.SpareText;
    // A record that holds these settings already leaves the file as it is.
    std::vector<std::uint8_t> updated = *bytes;
    writeRecord(updated, static_cast<std::size_t>(descriptorOffset(index)), written);
    if (updated == *bytes) return ReadChannelDescriptors(setupDirectory, table);
    const std::pair<ChannelDescriptor, std::int64_t> rewritten{written, index};
    if (auto s = writeDescriptorsAt(path, std::move(*bytes), std::span(&rewritten, 1)); !s)
        return Status::fail(s.code(), record);
    return ReadChannelDescriptors(setupDirectory, table);
}

Status CheckCarChannelCount(std::string_view setupDirectory, const ChannelDescriptorTable& table) {
    if (table.Descriptors.size() >= kChannelIdCount) return {};
    const auto state = platform::FileState::unusable(ChannelDescriptorPath(setupDirectory),
                                                     "it holds " + std::to_string(table.Descriptors.size()) +
                                                         " descriptors, fewer than the " +
                                                         std::to_string(kChannelIdCount) + " channel ids");
    return Status::fail(ErrorCode::BadFormat, unusableText(state));
}

Status BuildCarChannelTable(std::string_view setupDirectory, ChannelDescriptorTable& table,
                            CarChannelTable& car, std::span<const std::array<char, 16>, 64> tagIds,
                            std::span<const std::string> onboardMathNames) {
    if (auto enough = CheckCarChannelCount(setupDirectory, table); !enough) return enough;
    car.Entries.assign(kChannelIdCount, ChannelDescriptor{});
    Status firstError;
    const auto keep = [&](Status s) {
        if (!s && firstError) firstError = std::move(s);
    };
    const auto limitDisplay = [](ChannelDescriptor& e) {
        e.ColourIndex = static_cast<std::int16_t>(ClampColorIndex(e.ColourIndex));
        e.ScreenMax = ClampPercent(e.ScreenMax);
    };

    for (std::int16_t c = 0; c < 64; ++c) {
        auto& entry = car.Entries[static_cast<std::size_t>(c)];
        const auto& tagId = tagIds[static_cast<std::size_t>(c)];
        const std::int32_t found = FindAnalogDescriptor(table, tagId);
        if (found >= 0) {
            entry = table.Descriptors[static_cast<std::size_t>(found)];
            entry.DescriptorIndex = static_cast<std::int16_t>(found);
            limitDisplay(entry);
            continue;
        }
        entry = table.Descriptors[static_cast<std::size_t>(c)];
        const auto name = trimmedField(tagId);
        entry.ChannelName.fill(' ');
        std::copy(name.begin(), name.end(), entry.ChannelName.begin());
        limitDisplay(entry);
        entry.DataLength = 2;
        keep(AppendChannelDescriptor(setupDirectory, table, car, c));
    }
    for (std::size_t id = 64; id < kChannelIdCount; ++id) {
        auto& entry = car.Entries[id];
        entry = table.Descriptors[id];
        entry.DescriptorIndex = static_cast<std::int16_t>(id);
        limitDisplay(entry);
    }
    // On-board math channels are 192..223.
    const std::size_t mathCount = std::min<std::size_t>(onboardMathNames.size(), 32);
    for (std::size_t j = 0; j < mathCount; ++j) {
        const auto id = static_cast<std::int16_t>(192 + j);
        auto& entry = car.Entries[static_cast<std::size_t>(id)];
        const std::string wanted(platform::trimRight(onboardMathNames[j]));
        if (platform::fetchText(entry.ChannelName) == wanted) continue;
        keep(NameMathChannel(setupDirectory, table, car, id, wanted));
    }
    platform::storeText(car.Entries[kChannelIdCount - 1].ChannelName, "Not Selected");
    return firstError;
}

Status ConvertChannelDef(std::string_view setupDirectory) {
    const std::string cannotCreate = "Can't create file : " + std::string(kChannelDescriptorFileName);
    // The new file is made only where none is: a descriptor file that is there and could not be
    // read (a link to a share that is offline, a file of other bytes) is kept as it is.
    const std::string dscPath = ChannelDescriptorPath(setupDirectory);
    if (platform::hasEntry(dscPath)) {
        return Status::fail(ErrorCode::Refused, cannotCreate + "\n\nThe file " + dscPath +
                                                    " is there already and was not written over.");
    }
    const std::string defPath = FolderFile(setupDirectory, kChannelDefinitionFileName);
    if (!platform::hasEntry(defPath)) return Status::fail(ErrorCode::NotFound, cannotCreate);
    const auto refuse = [&](ErrorCode code, const platform::FileState& state) {
        return Status::fail(code, cannotCreate + "\n\n" + state.describe());
    };
    auto old = platform::readFile(defPath);
    if (!old) return refuse(old.code(), readFailureState(defPath, old.error()));
    const auto oldFile = [&](const std::string& why) { return platform::FileState::unusable(defPath, why); };
    if (old->size() < ChannelDescriptorHeader::kSize)
        return refuse(ErrorCode::BadFormat, oldFile("it is shorter than its 256-byte header"));
    const std::int64_t oldCount = descriptorCountOfLength(old->size());
    if (oldCount < 256) return refuse(ErrorCode::BadFormat, oldFile("it holds fewer than 256 descriptors"));
    if (oldCount + 768 > kMaxDescriptors)
        return refuse(ErrorCode::BadFormat, oldFile("it holds too many descriptors"));

    const std::span<const std::uint8_t> all(*old);
    auto header = readRecord<ChannelDescriptorHeader>(all);
    std::copy(kDscMagic.begin(), kDscMagic.end(), header.DscMagic.begin());
    std::vector<std::uint8_t> out;
    writeRecord(out, 0, header);
    const auto oldDescriptor = [&](std::int64_t k) {
        const auto offset = static_cast<std::size_t>(descriptorOffset(k));
        return readRecord<ChannelDescriptor>(offset < all.size() ? all.subspan(offset) : all.subspan(0, 0));
    };
    for (std::int64_t k = 0; k < 256; ++k) writeRecord(out, descriptorOffset(k), oldDescriptor(k));
    for (int id = 256; id < static_cast<int>(kChannelIdCount); ++id) {
        ChannelDescriptor d;
        SetDefaultDescriptorSettings(d);
        d.SpareText.fill(' ');
        const auto [name, bytes] = convertedChannel(id);
        platform::storeText(d.ChannelName, name);
        d.DataLength = bytes;
        d.DescriptorIndex = static_cast<std::int16_t>(id);
        writeRecord(out, descriptorOffset(id), d);
    }
    for (std::int64_t k = 256; k < oldCount; ++k)
        writeRecord(out, descriptorOffset(k + 768), oldDescriptor(k));
    return platform::writeFileAtomically(dscPath, out);
}

}  // namespace shared
