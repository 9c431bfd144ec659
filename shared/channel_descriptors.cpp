#include "shared/channel_descriptors.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/followed_file.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"
#include "shared/descriptor_rules.h"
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

// How a box shows a field of a descriptor.
std::string showText(std::span<const std::uint8_t> bytes) {
    return platform::fetchText(
        std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string showWord(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return platform::showBytes(bytes);
    return std::to_string(static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)));
}

std::string showSingle(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return platform::showBytes(bytes);
    const std::uint32_t word =
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    const auto value = std::bit_cast<float>(word);
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The descriptor's fields; `byName`: the name says which channel the record is, and a record
// another program gave to another channel is not written.
platform::RecordLayout makeDescriptorLayout(bool byName) {
    const auto text = [](const char* name, std::size_t at, std::size_t length) {
        return platform::FieldSpec{name, at, length, showText};
    };
    const auto word = [](const char* name, std::size_t at) {
        return platform::FieldSpec{name, at, 2, showWord};
    };
    const auto single = [](const char* name, std::size_t at) {
        return platform::FieldSpec{name, at, 4, showSingle};
    };
    platform::RecordLayout layout{ChannelDescriptor::kSize,
                                  {text("name", 0, 32),
                                   text("units", 32, 16),
                                   single("lower scale", 48),
                                   single("upper scale", 52),
                                   word("group", 56),
                                   word("smooth points", 58),
                                   word("security", 60),
                                   word("auto scale", 62),
                                   word("channel type", 64),
                                   word("decimals", 66),
                                   word("colour", 68),
                                   word("spectrum decimals", 70),
                                   word("data length", 72),
                                   word("spare word", 74),
                                   word("available", 76),
                                   word("descriptor index", 78),
                                   single("event threshold", 80),
                                   single("spare value", 84),
                                   word("events", 88),
                                   word("event condition", 90),
                                   word("spectrum auto scale", 92),
                                   word("filter type", 94),
                                   word("filter window", 96),
                                   word("kernel length", 98),
                                   word("low cut-off", 100),
                                   word("high cut-off", 102),
                                   word("dash decimals", 104),
                                   word("tile bottom", 106),
                                   word("tile top", 108),
                                   single("spectrum lower scale", 110),
                                   single("spectrum upper scale", 114),
                                   text("spare text", 118, 10)},
                                  byName ? std::optional<std::size_t>(0) : std::nullopt};
    return layout.covered();
}

Status saveError(const Status& cause) { return platform::prefixed(cause.error(), "Error : "); }

// The 12 characters of the heading every descriptor file begins with; the field pads them
// with blanks (a file of another program may pad with zero bytes).
constexpr std::string_view kDscHeading = "ZAQ V8.0 DEF";

// Why a file is no channel descriptor file, told from its head (its first 256 bytes, or all of
// a shorter file) and its size; nothing when it is one. The heading and the header's length are
// all the layout offers to tell one from any other bytes.
std::optional<std::string> whyNoDescriptorFile(std::span<const std::uint8_t> head, std::uint64_t size) {
    if (size == 0) return std::string("the file is empty");
    if (size < ChannelDescriptorHeader::kSize || head.size() < 16)
        return "it holds " + std::to_string(size) + " bytes, fewer than the 256 of its header";
    std::string_view heading(reinterpret_cast<const char*>(head.data()), 16);
    while (!heading.empty() && (heading.back() == ' ' || heading.back() == '\0')) heading.remove_suffix(1);
    if (heading != kDscHeading)
        return "it does not begin with \"" + std::string(kDscHeading) +
               "\", the heading of a channel descriptor file";
    if (descriptorCountOfLength(size) > kMaxDescriptors)
        return "it holds more than " + std::to_string(kMaxDescriptors) + " descriptors";
    return std::nullopt;
}

std::optional<std::string> whyNoDescriptorFile(std::span<const std::uint8_t> all) {
    return whyNoDescriptorFile(all.first(std::min(all.size(), ChannelDescriptorHeader::kSize)), all.size());
}

// The whole descriptors a file of this size holds.
std::int64_t wholeDescriptorCount(std::uint64_t size) {
    return static_cast<std::int64_t>((size - ChannelDescriptorHeader::kSize) / ChannelDescriptor::kSize);
}

// What follows the last whole descriptor of a file of this size (an editor's Ctrl-Z, a copy
// that stopped inside a descriptor); empty when nothing does.
std::string extraBytesText(std::uint64_t size) {
    const std::uint64_t extra = (size - ChannelDescriptorHeader::kSize) % ChannelDescriptor::kSize;
    if (extra == 0) return {};
    return std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " after its last whole descriptor (" +
           std::to_string(wholeDescriptorCount(size)) + " descriptors)";
}

// The shape every writer checks, at the moment of writing, before it compares any record.
platform::ShapeCheck descriptorShape() {
    return {ChannelDescriptorHeader::kSize, [](std::span<const std::uint8_t> head, std::uint64_t size) {
                return whyNoDescriptorFile(head, size);
            }};
}

// The text shown for a descriptor file that is there but cannot be used.
std::string unusableText(const platform::FileState& state) {
    return std::string(kDescriptorFileUnusableText) + "\n\n" + state.describe();
}

// The index a descriptor appended now gets: behind the last one of the file as it is. A file
// that is no descriptor file, or holds bytes after its last whole descriptor, is not appended to.
platform::Result<std::int64_t> appendIndex(const std::string& path) {
    using R = platform::Result<std::int64_t>;
    auto bytes = platform::readFile(path);
    if (!bytes) return bytes.error();
    const auto notWritten = [&](const std::string& why) {
        return R::fail(ErrorCode::Refused, "The file " + path + " was not written over: " + why + ".");
    };
    if (auto why = whyNoDescriptorFile(*bytes)) return notWritten(*why);
    if (auto extra = extraBytesText(bytes->size()); !extra.empty()) return notWritten("it holds " + extra);
    const std::int64_t n = wholeDescriptorCount(bytes->size());
    if (n >= kMaxDescriptors) return R::fail(ErrorCode::OutOfRange, "Channel descriptor file is full");
    return n;
}

}  // namespace

std::vector<std::uint8_t> descriptorBytesOf(const ChannelDescriptor& d) {
    std::vector<std::uint8_t> out;
    writeRecord(out, 0, d);
    return out;
}

std::shared_ptr<const platform::RecordLayout> descriptorLayout() {
    static const auto layout = std::make_shared<const platform::RecordLayout>(makeDescriptorLayout(false));
    return layout;
}

namespace {

std::shared_ptr<const platform::RecordLayout> namedDescriptorLayout() {
    static const auto layout = std::make_shared<const platform::RecordLayout>(makeDescriptorLayout(true));
    return layout;
}

}  // namespace

std::vector<std::uint8_t> changedDescriptorFields(std::span<const std::uint8_t> asRead,
                                                  const ChannelDescriptor& before,
                                                  const ChannelDescriptor& after) {
    const auto was = descriptorBytesOf(before);
    const auto now = descriptorBytesOf(after);
    std::vector<std::uint8_t> bytes(asRead.begin(), asRead.end());
    if (bytes.size() != ChannelDescriptor::kSize) return now;
    for (const platform::FieldSpec& field : descriptorLayout()->fields) {
        const auto from = static_cast<std::ptrdiff_t>(field.offset);
        const auto to = from + static_cast<std::ptrdiff_t>(field.length);
        if (!std::equal(was.begin() + from, was.begin() + to, now.begin() + from))
            std::copy(now.begin() + from, now.begin() + to, bytes.begin() + from);
    }
    return bytes;
}

namespace {

// A write of the program's own doing over a file read only in part, or found unusable since, is
// refused: the reader did not take what follows its last whole descriptor, and nobody has seen it.
// The user's answer to that refusal waives it, and only it: the records are still compared.
Status refusedOverPart(const ChannelDescriptorTable& table, const platform::WriteIntent& intent) {
    const platform::FileState& state = table.State;
    // A file another program left unusable (cut short) since it was read: the records shown are
    // what was read before, and the box asks before any of them goes into it.
    if (state.isUnusable()) return platform::mayWriteOver(state, intent);
    if (!state.isPartial() || intent.confirmed(platform::FileChange::Kind::PartRead, state.path)) return {};
    return platform::changedError(
        state.path,
        {{platform::FileChange::Kind::PartRead, state.path, {}, 0, true, {}, false, 0, 0, state.notKept}},
        ErrorCode::Refused);
}

// The file a descriptor file's path stands for: a link at its path (the file kept on a share) is
// followed, so that the file it leads to is written and the link stays.
std::string fileBehind(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const auto target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

Status writeDescriptorRecords(const std::string& path, std::span<const platform::RecordWrite> records,
                              platform::WriteIntent intent) {
    // A descriptor's own rules hold after the merge with the file as it stands, or nothing is written.
    std::vector<platform::RecordWrite> ruled(records.begin(), records.end());
    for (platform::RecordWrite& r : ruled) {
        if (r.layout && r.replacement.size() == ChannelDescriptor::kSize)
            r.rule = descriptorRule(r.name, r.replacement);
    }
    return platform::writeRecords(fileBehind(path), ruled, platform::RecordWriteMode::Replace, intent,
                                  descriptorShape());
}

// A failed write as the writers report it: a record changed meanwhile as the write layer says
// it (the caller may ask the user), anything else after "Error : ".
Status writeFailure(const Status& cause) {
    if (cause.code() == ErrorCode::Changed) return cause;
    return saveError(cause);
}

// Writes the car channel table entries of the ids that differ from their settled state, at their
// descriptor indexes, each only where the file still holds what was read there; then reads the
// file again.
Status writeEntries(std::string_view setupDirectory, ChannelDescriptorTable& table, CarChannelTable& car,
                    std::span<const std::int16_t> ids, platform::WriteIntent intent) {
    if (car.Entries.size() != kChannelIdCount)
        return Status::fail(ErrorCode::OutOfRange, "Error : Channel id out of range");
    for (const std::int16_t id : ids) {
        if (id < 0 || id >= static_cast<std::int16_t>(kChannelIdCount))
            return Status::fail(ErrorCode::OutOfRange, "Error : Channel id out of range");
    }
    const bool settled = car.Settled.size() == kChannelIdCount && car.SettledAsRead.size() == kChannelIdCount;
    std::vector<platform::RecordWrite> records;
    std::vector<std::int16_t> written;
    for (const std::int16_t id : ids) {
        const auto& entry = car.Entries[static_cast<std::size_t>(id)];
        if (entry.DescriptorIndex < 0 || entry.DescriptorIndex > table.DescriptorCount())
            return Status::fail(ErrorCode::OutOfRange, "Error : Bad descriptor index " +
                                                           std::to_string(entry.DescriptorIndex) +
                                                           " of channel " + std::to_string(id));
        const auto* before = settled ? &car.Settled[static_cast<std::size_t>(id)] : nullptr;
        if (before && *before == entry) continue;
        const std::int64_t index = entry.DescriptorIndex;
        const bool sameRecord = before && before->DescriptorIndex == entry.DescriptorIndex;
        auto asRead = sameRecord ? car.SettledAsRead[static_cast<std::size_t>(id)]
                                 : descriptorBytesAsRead(table, index);
        // Named as the file holds it, not by the window's new name.
        const auto stored =
            asRead.size() == ChannelDescriptor::kSize ? readRecord<ChannelDescriptor>(asRead) : entry;
        // The entry's changes since it was settled, over the bytes it was settled with: a field
        // the window did not change is the field as read, whatever the entry holds of it.
        auto replacement =
            sameRecord ? changedDescriptorFields(asRead, *before, entry) : descriptorBytesOf(entry);
        // Where the window keeps the name, the name says which channel the record is: one another
        // program renamed meanwhile is another channel's now, refused rather than written over. A
        // name the window changed too is asked about like any field changed on both sides.
        const bool renamedHere = !sameRecord || before->ChannelName != entry.ChannelName;
        records.push_back({descriptorRecordName(index, stored), descriptorOffset(index), std::move(asRead),
                           std::move(replacement),
                           renamedHere ? descriptorLayout() : namedDescriptorLayout()});
        written.push_back(id);
    }
    if (records.empty()) return {};
    if (auto refused = refusedOverPart(table, intent); !refused) return saveError(refused);
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (auto s = writeDescriptorRecords(path, records, intent); !s) return writeFailure(s);
    auto reread = ReadChannelDescriptors(setupDirectory, table);
    // The entries are settled with the descriptors as the file now holds them: another program's
    // fields the write kept are taken into the entries too, so the program's copy is the file as
    // written (the follow sees no change after this read, and would not bring them later).
    for (std::size_t r = 0; r < written.size(); ++r) {
        const auto k = static_cast<std::size_t>(written[r]);
        auto& entry = car.Entries[k];
        const auto now =
            reread ? descriptorBytesAsRead(table, entry.DescriptorIndex) : descriptorBytesOf(entry);
        const auto& was = records[r].asRead;
        if (was.size() == ChannelDescriptor::kSize && now.size() == ChannelDescriptor::kSize) {
            const auto index = entry.DescriptorIndex;
            entry = readRecord<ChannelDescriptor>(
                changedDescriptorFields(descriptorBytesOf(entry), readRecord<ChannelDescriptor>(was),
                                        readRecord<ChannelDescriptor>(now)));
            entry.DescriptorIndex = index;
        }
        if (!settled) continue;
        car.Settled[k] = entry;
        car.SettledAsRead[k] = now;
    }
    return reread;
}

// Marks one entry settled as just written to the file.
void settleWritten(CarChannelTable& car, std::int16_t id) {
    if (car.Settled.size() != kChannelIdCount || car.SettledAsRead.size() != kChannelIdCount) return;
    const auto k = static_cast<std::size_t>(id);
    car.Settled[k] = car.Entries[k];
    car.SettledAsRead[k] = descriptorBytesOf(car.Entries[k]);
}

// Whether the 16 bytes begin a channel definition file of any version: "ZAQ V", the version,
// " DEF", padded with blanks (or zero bytes).
bool isDefinitionHeading(std::span<const std::uint8_t> field) {
    std::string_view heading(reinterpret_cast<const char*>(field.data()), field.size());
    while (!heading.empty() && (heading.back() == ' ' || heading.back() == '\0')) heading.remove_suffix(1);
    constexpr std::string_view kStart = "ZAQ V";
    constexpr std::string_view kEnd = " DEF";
    return heading.size() > kStart.size() + kEnd.size() && heading.starts_with(kStart) &&
           heading.ends_with(kEnd);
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

std::vector<std::uint8_t> descriptorBytesAsRead(const ChannelDescriptorTable& table, std::int64_t index) {
    if (index < 0 || index >= table.DescriptorCount()) return {};
    const auto offset = static_cast<std::size_t>(descriptorOffset(index));
    if (table.AsRead.size() >= offset + ChannelDescriptor::kSize) {
        const auto first = table.AsRead.begin() + static_cast<std::ptrdiff_t>(offset);
        return {first, first + static_cast<std::ptrdiff_t>(ChannelDescriptor::kSize)};
    }
    // A table filled without a read: its descriptors stand for what was read.
    return descriptorBytesOf(table.Descriptors[static_cast<std::size_t>(index)]);
}

std::string descriptorRecordName(std::int64_t index, const ChannelDescriptor& descriptor) {
    std::string text = "descriptor " + std::to_string(index);
    const std::string name = platform::fetchText(descriptor.ChannelName);
    if (!name.empty()) text += " (" + name + ")";
    return text;
}

std::string partlyReadText(const ChannelDescriptorTable& table) {
    return table.State.isPartial() ? table.State.describePartial() : std::string();
}

void CarChannelTable::settle(const ChannelDescriptorTable& table) {
    Settled = Entries;
    SettledAsRead.assign(Entries.size(), {});
    for (std::size_t id = 0; id < Entries.size(); ++id)
        SettledAsRead[id] = descriptorBytesAsRead(table, Entries[id].DescriptorIndex);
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

// The bytes of the descriptor file with the version read. Only a file that is not there at all
// is NotFound, with the text alone; one that is there and cannot be used (a link to nothing, a
// folder, a FIFO, no permission, bytes that are no descriptor file) is named with the reason.
platform::Result<platform::VersionedRead> readDescriptorFile(const std::string& path) {
    using R = platform::Result<platform::VersionedRead>;
    if (!platform::hasEntry(path))
        return R::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
    auto read = platform::readVersioned(path);
    if (!read) {
        const auto state = readFailureState(path, read.error());
        if (state.isAbsent()) return R::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
        return R::fail(read.code(), unusableText(state));
    }
    if (auto why = whyNoDescriptorFile(read->bytes))
        return R::fail(ErrorCode::BadFormat, unusableText(platform::FileState::unusable(path, *why)));
    return read;
}

// Fills the table from the bytes of the file as read: its header and whole descriptors, with the
// bytes as read and the state of the read (in part when bytes follow the last descriptor).
Status parseDescriptors(platform::VersionedRead read, ChannelDescriptorTable& table) {
    std::vector<std::uint8_t>& all = read.bytes;
    if (auto why = whyNoDescriptorFile(all)) return Status::fail(ErrorCode::BadFormat, "Error: " + *why);
    const std::int64_t count = wholeDescriptorCount(all.size());

    const auto header = readRecord<ChannelDescriptorHeader>(all);
    ChannelDescriptorTable fresh;
    fresh.DscMagic = header.DscMagic;
    fresh.DscVersion = header.DscVersion;
    for (std::size_t i = 0; i < kChannelGroupCount; ++i) {
        std::string name = platform::fetchText(header.GroupNames[i]);
        fresh.GroupNames[i] = name == "Serial" ? "Telltale" : std::move(name);
    }
    fresh.Descriptors.resize(static_cast<std::size_t>(count));
    const std::span<const std::uint8_t> bytes(all);
    for (std::int64_t k = 0; k < count; ++k) {
        platform::ByteReader in(bytes.subspan(static_cast<std::size_t>(descriptorOffset(k))));
        FieldReader reader(in);
        reader(fresh.Descriptors[static_cast<std::size_t>(k)]);
    }
    fresh.State = std::move(read.state);
    fresh.State.keptOnlyPart(extraBytesText(all.size()));
    fresh.AsRead = std::move(all);
    table = std::move(fresh);
    return {};
}

}  // namespace

platform::FileState ReadChannelDescriptorFile(std::string_view setupDirectory,
                                              ChannelDescriptorTable& table) {
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path)) return platform::FileState::absent(path);
    auto read = platform::readVersioned(path);
    if (!read) return readFailureState(path, read.error());
    if (auto why = whyNoDescriptorFile(read->bytes)) return platform::FileState::unusable(path, *why);
    if (auto parsed = parseDescriptors(std::move(*read), table); !parsed)
        return platform::FileState::unusable(path, parsed.message());
    return table.State;
}

Status ReadChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table) {
    const std::string path = ChannelDescriptorPath(setupDirectory);
    auto read = readDescriptorFile(path);
    if (!read) return read.error();
    return parseDescriptors(std::move(*read), table);
}

Status ReadChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                              ChannelDescriptorCache& cache) {
    // The name is looked up in any case only when the file is not there as named.
    auto stamp = platform::fileStampOf(FolderFileAsNamed(setupDirectory, kChannelDescriptorFileName));
    if (!stamp) stamp = platform::fileStampOf(ChannelDescriptorPath(setupDirectory));
    if (stamp && cache.Stamp && *stamp == *cache.Stamp && !cache.Table.AsRead.empty()) {
        table = cache.Table;
        return {};
    }
    cache.Stamp.reset();
    auto read = readDescriptorFile(ChannelDescriptorPath(setupDirectory));
    if (!read) return read.error();
    // The stamp of the very file the bytes came through, where it had settled before the read.
    const auto readStamp = read->state.version ? read->state.version->stamp : std::nullopt;
    if (cache.Table.AsRead.empty() || !(cache.Table.AsRead == read->bytes)) {
        cache.Table.AsRead = {};
        if (auto st = parseDescriptors(std::move(*read), cache.Table); !st) return st;
        ++cache.Parses;
    }
    cache.Stamp = readStamp;
    table = cache.Table;
    return {};
}

namespace {

// 0x18 the ten group names, 16 bytes each, in the header.
constexpr std::size_t kGroupNamesAt = 24;
constexpr std::size_t kGroupNameSize = 16;

}  // namespace

Status WriteChannelGroups(std::string_view setupDirectory, ChannelDescriptorTable& table,
                          platform::WriteIntent intent) {
    ChannelDescriptorHeader header;
    header.DscMagic = table.DscMagic;
    header.DscVersion = table.DscVersion;
    for (std::size_t i = 0; i < kChannelGroupCount; ++i)
        platform::storeText(header.GroupNames[i], table.GroupNames[i]);
    std::vector<std::uint8_t> bytes;
    writeRecord(bytes, 0, header);

    const std::string path = ChannelDescriptorPath(setupDirectory);
    // A missing file is made with the header alone; one made meanwhile is not written over, and
    // one removed since it was read is not made again without its descriptors.
    if (!platform::hasEntry(path)) {
        if (!table.AsRead.empty())
            return saveError(
                Status::fail(ErrorCode::NotFound, "The file " + path + " was removed since it was read"));
        if (auto made = platform::replaceFile(platform::FileState::absent(path), bytes, intent); !made)
            return writeFailure(Status(made.error()));
        return ReadChannelDescriptors(setupDirectory, table);
    }
    if (table.AsRead.size() < ChannelDescriptorHeader::kSize) {
        return saveError(
            Status::fail(ErrorCode::Refused, "The file " + path + " was not written over: it was not read"));
    }
    // Only the names that differ from those read are written; a group read as "Serial" is written
    // as "Telltale" along with them.
    constexpr std::size_t kNamesAt = kGroupNamesAt;
    constexpr std::size_t kNameSize = kGroupNameSize;
    std::vector<platform::RecordWrite> records;
    bool userChanged = false;
    for (std::size_t i = 0; i < kChannelGroupCount; ++i) {
        const auto offset = static_cast<std::ptrdiff_t>(kNamesAt + kNameSize * i);
        const auto size = static_cast<std::ptrdiff_t>(kNameSize);
        std::vector<std::uint8_t> asRead(table.AsRead.begin() + offset, table.AsRead.begin() + offset + size);
        const std::string readName = platform::fetchText(
            std::span<const char>(reinterpret_cast<const char*>(asRead.data()), asRead.size()));
        const bool changed = (readName == "Serial" ? "Telltale" : readName) != table.GroupNames[i];
        if (!changed && readName != "Serial") continue;
        userChanged = userChanged || changed;
        // Named as the windows list the groups: numbered from 0, with the name as read.
        std::string field = "group name " + std::to_string(i);
        if (!readName.empty()) field += " (" + readName + ")";
        records.push_back({std::move(field), static_cast<std::uint64_t>(offset), std::move(asRead),
                           std::vector<std::uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size)});
    }
    if (!userChanged) return {};
    if (auto refused = refusedOverPart(table, intent); !refused) return saveError(refused);
    if (auto s = writeDescriptorRecords(path, records, intent); !s) return writeFailure(s);
    return ReadChannelDescriptors(setupDirectory, table);
}

std::optional<std::size_t> GroupOfChange(const platform::FileChange& change) {
    if (change.kind != platform::FileChange::Kind::Record || change.offset < kGroupNamesAt)
        return std::nullopt;
    const std::uint64_t at = change.offset - kGroupNamesAt;
    const std::size_t group = static_cast<std::size_t>(at / kGroupNameSize);
    if (at % kGroupNameSize != 0 || group >= kChannelGroupCount) return std::nullopt;
    return group;
}

std::vector<std::size_t> LeaveOutGroupNames(ChannelDescriptorTable& table,
                                            std::span<const platform::FileChange> changes) {
    std::vector<std::size_t> leftOut;
    for (const platform::FileChange& change : changes) {
        const auto named = GroupOfChange(change);
        if (!named) continue;
        const std::size_t group = *named;
        if (table.AsRead.size() < kGroupNamesAt + kGroupNameSize * (group + 1)) continue;
        const auto first = table.AsRead.begin() + static_cast<std::ptrdiff_t>(change.offset);
        const std::string readName = platform::fetchText(
            std::span<const char>(reinterpret_cast<const char*>(&*first), kGroupNameSize));
        table.GroupNames[group] = readName == "Serial" ? "Telltale" : readName;
        if (std::find(leftOut.begin(), leftOut.end(), group) == leftOut.end()) leftOut.push_back(group);
    }
    return leftOut;
}

Status WriteChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                              CarChannelTable& car, std::int16_t id, platform::WriteIntent intent) {
    return writeEntries(setupDirectory, table, car, std::span(&id, 1), intent);
}

Status WriteChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                               CarChannelTable& car, std::span<const std::int16_t> ids,
                               platform::WriteIntent intent) {
    return writeEntries(setupDirectory, table, car, ids, intent);
}

Status NameMathChannel(std::string_view setupDirectory, ChannelDescriptorTable& table, CarChannelTable& car,
                       std::int16_t id, std::string_view name, platform::WriteIntent intent) {
    if (id < 0 || static_cast<std::size_t>(id) >= car.Entries.size())
        return Status::fail(ErrorCode::OutOfRange, "Error : Channel id out of range");
    auto& entry = car.Entries[static_cast<std::size_t>(id)];
    platform::storeText(entry.ChannelName, name);
    entry.DataLength = 4;
    return WriteChannelDescriptor(setupDirectory, table, car, id, intent);
}

Status WriteAnalogDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                              CarChannelTable& car, platform::WriteIntent intent) {
    std::array<std::int16_t, 64> ids{};
    for (std::size_t c = 0; c < ids.size(); ++c) ids[c] = static_cast<std::int16_t>(c);
    return writeEntries(setupDirectory, table, car, ids, intent);
}

namespace {

// Appends a descriptor behind the file's last whole one: the index is taken from the file as it
// is, and the write goes only where the file still ends there. Another program that appended
// meanwhile took that index: the descriptor then goes behind the other's. `place` stores the
// index in the record before its bytes are taken.
platform::Result<std::int64_t> appendDescriptor(const std::string& path, ChannelDescriptor& record,
                                                const std::function<void(std::int64_t)>& place) {
    constexpr int kTries = 100;
    for (int tries = 1;; ++tries) {
        auto index = appendIndex(path);
        if (!index) return index.error();
        record.DescriptorIndex = static_cast<std::int16_t>(*index);
        if (place) place(*index);
        const platform::RecordWrite appended{
            descriptorRecordName(*index, record), descriptorOffset(*index), {}, descriptorBytesOf(record)};
        auto s = writeDescriptorRecords(path, std::span(&appended, 1), platform::WriteIntent::Own);
        if (s) return index;
        if (s.code() != ErrorCode::Changed || tries == kTries) return s.error();
    }
}

}  // namespace

Status AppendChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                               CarChannelTable& car, std::int16_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= car.Entries.size())
        return Status::fail(ErrorCode::OutOfRange, "Error : Channel id out of range");
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path))
        return Status::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
    if (auto refused = refusedOverPart(table, platform::WriteIntent::Own); !refused)
        return saveError(refused);
    auto& entry = car.Entries[static_cast<std::size_t>(id)];
    if (auto index = appendDescriptor(path, entry, {}); !index) return saveError(Status(index.error()));
    settleWritten(car, id);
    return ReadChannelDescriptors(setupDirectory, table);
}

namespace {

// How a new channel went into the file, and the read of the file after it.
struct Placed {
    PendingWrite how;
    Status reread;
};

// The write of WriteNewChannelDescriptor; the table read again after it is said apart.
platform::Result<Placed> placeNewDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                            ChannelDescriptor& entry, ChannelDescriptor before) {
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path))
        return platform::Error{ErrorCode::NotFound, std::string(kDescriptorFileMissingText)};
    if (auto refused = refusedOverPart(table, platform::WriteIntent::Own); !refused) return refused.error();
    const DescriptorKey key = descriptorKeyOf(entry.ChannelName);
    constexpr int kTries = 100;
    for (int tries = 1;; ++tries) {
        auto bytes = platform::readFile(path);
        if (!bytes) return bytes.error();
        if (auto why = whyNoDescriptorFile(*bytes))
            return platform::Error{ErrorCode::Refused,
                                   "The file " + path + " was not written over: " + *why + "."};
        if (auto extra = extraBytesText(bytes->size()); !extra.empty())
            return platform::Error{ErrorCode::Refused,
                                   "The file " + path + " was not written over: it holds " + extra + "."};
        const std::int64_t count = wholeDescriptorCount(bytes->size());
        // The first descriptor of the channel's name, as a car load links a tag id.
        std::int64_t found = -1;
        ChannelDescriptor there;
        for (std::int64_t i = 0; i < count && found < 0; ++i) {
            there = readRecord<ChannelDescriptor>(std::span(*bytes).subspan(
                static_cast<std::size_t>(descriptorOffset(i)), ChannelDescriptor::kSize));
            if (descriptorKeyOf(there.ChannelName) == key) found = i;
        }
        platform::RecordWrite record;
        if (found < 0) {
            if (count >= kMaxDescriptors)
                return platform::Error{ErrorCode::OutOfRange, "Channel descriptor file is full"};
            entry.DescriptorIndex = static_cast<std::int16_t>(count);
            // Only where the file still ends there: a descriptor appended meanwhile is matched again.
            record = {
                descriptorRecordName(count, entry), descriptorOffset(count), {}, descriptorBytesOf(entry)};
        } else {
            const auto offset = static_cast<std::size_t>(descriptorOffset(found));
            const std::vector<std::uint8_t> asRead(
                bytes->begin() + static_cast<std::ptrdiff_t>(offset),
                bytes->begin() + static_cast<std::ptrdiff_t>(offset + ChannelDescriptor::kSize));
            // The descriptor keeps its own name and number; the fields the window changed go over it.
            entry.ChannelName = there.ChannelName;
            entry.DescriptorIndex = static_cast<std::int16_t>(found);
            before.ChannelName = there.ChannelName;
            before.DescriptorIndex = entry.DescriptorIndex;
            auto replacement = changedDescriptorFields(asRead, before, entry);
            if (replacement != asRead)
                record = {descriptorRecordName(found, there), offset, asRead, std::move(replacement),
                          namedDescriptorLayout()};
        }
        if (!record.replacement.empty()) {
            auto s = writeDescriptorRecords(path, std::span(&record, 1), platform::WriteIntent::Own);
            if (!s && s.code() == ErrorCode::Changed && tries < kTries) continue;
            if (!s) return s.error();
        }
        return Placed{found < 0 ? PendingWrite::Appended : PendingWrite::Linked,
                      ReadChannelDescriptors(setupDirectory, table)};
    }
}

}  // namespace

platform::Result<PendingWrite> WriteNewChannelDescriptor(std::string_view setupDirectory,
                                                         ChannelDescriptorTable& table,
                                                         ChannelDescriptor& entry,
                                                         const ChannelDescriptor& before) {
    auto placed = placeNewDescriptor(setupDirectory, table, entry, before);
    if (!placed) return placed.error();
    if (!placed->reread) return placed->reread.error();
    return placed->how;
}

platform::Result<PendingWrite> WritePendingChannelDescriptor(std::string_view setupDirectory,
                                                             ChannelDescriptorTable& table,
                                                             CarChannelTable& car, std::int16_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= car.Entries.size())
        return platform::Error{ErrorCode::OutOfRange, "Error : Channel id out of range"};
    const auto k = static_cast<std::size_t>(id);
    auto& entry = car.Entries[k];
    const bool settled = car.Settled.size() == kChannelIdCount && car.SettledAsRead.size() == kChannelIdCount;
    // What the window changed: the entry against itself as it was settled.
    auto placed = placeNewDescriptor(setupDirectory, table, entry, settled ? car.Settled[k] : entry);
    if (!placed) return saveError(Status(placed.error())).error();
    if (placed->how == PendingWrite::Appended) {
        settleWritten(car, id);
    } else if (settled) {
        // Linked as a car load links it: the entry is the descriptor as the file now holds it.
        const auto available = entry.Available;
        const auto index = entry.DescriptorIndex;
        const auto now = placed->reread ? descriptorBytesAsRead(table, index) : std::vector<std::uint8_t>{};
        if (now.size() == ChannelDescriptor::kSize) entry = readRecord<ChannelDescriptor>(now);
        entry.DescriptorIndex = index;
        entry.Available = available;
        car.Settled[k] = entry;
        car.SettledAsRead[k] = now;
    }
    if (!placed->reread) return placed->reread.error();
    return placed->how;
}

Status CutAppendedDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                              std::int64_t keep, std::span<const std::uint8_t> appended) {
    const std::string path = ChannelDescriptorPath(setupDirectory);
    auto read = platform::readVersioned(path);
    if (!read) return saveError(Status(read.error()));
    const auto& bytes = read->bytes;
    const auto cut = static_cast<std::size_t>(descriptorOffset(keep));
    if (bytes.size() != cut + appended.size() ||
        !std::equal(appended.begin(), appended.end(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))) {
        return saveError(
            Status::fail(ErrorCode::Changed, "The file " + path + " was not cut back to its first " +
                                                 std::to_string(keep) +
                                                 " descriptors: what follows them changed since it "
                                                 "was written."));
    }
    const std::span<const std::uint8_t> kept(bytes.data(), cut);
    if (auto written =
            platform::replaceFile(read->state, kept, platform::WriteIntent::Own, descriptorShape());
        !written)
        return saveError(Status(written.error()));
    return ReadChannelDescriptors(setupDirectory, table);
}

Status AddDefaultChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                   ChannelDescriptor& buffer,
                                   const std::function<void(ChannelDescriptor&)>& settings) {
    // The message names the record being added, "000" when the failure came before it was taken,
    // then the file and the reason.
    int record = 0;
    const auto failure = [&record](ErrorCode code, const std::string& why) {
        return Status::fail(code,
                            "Error adding configuration - " + platform::Format(record, "000") + "\n\n" + why);
    };
    SetDefaultDescriptorSettings(buffer);
    if (settings) settings(buffer);
    const std::string path = ChannelDescriptorPath(setupDirectory);
    if (!platform::hasEntry(path))
        return failure(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
    // Bytes after the last whole descriptor that nobody has seen: the new descriptor would go
    // among them, so the append is refused, saying why.
    if (auto refused = refusedOverPart(table, platform::WriteIntent::Own); !refused)
        return failure(refused.code(), refused.message());
    auto index = appendDescriptor(path, buffer, [&record](std::int64_t k) { record = static_cast<int>(k); });
    if (!index) return failure(index.code(), index.message());
    if (auto s = ReadChannelDescriptors(setupDirectory, table); !s) return failure(s.code(), s.message());
    return {};
}

Status UpdateChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                               const ChannelDescriptor& descriptor, std::string_view knownName,
                               platform::WriteIntent intent, std::span<const std::uint8_t> copyAsRead) {
    const std::string path = ChannelDescriptorPath(setupDirectory);
    const std::int16_t index = descriptor.DescriptorIndex;
    const std::string record = "Error updating configuration - " + platform::Format(index, "000");
    if (!platform::hasEntry(path))
        return Status::fail(ErrorCode::NotFound, std::string(kDescriptorFileMissingText));
    if (index < 0 || index >= table.DescriptorCount())
        return Status::fail(ErrorCode::OutOfRange, record + ": the file holds no such record");
    const std::string expected = knownName.empty() ? DescriptorNameKey(descriptor.ChannelName)
                                                   : DescriptorNameKey(platform::fromUtf8(knownName));
    const auto asRead = copyAsRead.size() == ChannelDescriptor::kSize
                            ? std::vector<std::uint8_t>(copyAsRead.begin(), copyAsRead.end())
                            : descriptorBytesAsRead(table, index);
    const auto stored = readRecord<ChannelDescriptor>(asRead);
    const auto holdsOther = [&](const ChannelDescriptor& there) -> std::optional<Status> {
        if (DescriptorNameKey(there.ChannelName) == expected) return std::nullopt;
        return Status::fail(ErrorCode::Refused, record + " holds " + platform::fetchText(there.ChannelName) +
                                                    ", not " + platform::fetchText(descriptor.ChannelName));
    };
    if (auto refused = holdsOther(stored)) return *refused;
    ChannelDescriptor written = descriptor;
    written.Available = stored.Available;
    written.SpareText = stored.SpareText;
    // Settings that are those read leave the file as it is.
    const auto replacement = descriptorBytesOf(written);
    if (replacement == asRead) return ReadChannelDescriptors(setupDirectory, table);
    if (auto refused = refusedOverPart(table, intent); !refused)
        return platform::prefixed(refused.error(), record + ": ");
    // A record that another program gave to another channel meanwhile is that channel's: said so,
    // and never written over, not even where the user lets a change made meanwhile go.
    const auto givenToOther = [&]() -> std::optional<Status> {
        auto now = platform::readFile(path);
        if (!now) return Status::fail(now.code(), record + ": " + now.message());
        if (auto why = whyNoDescriptorFile(*now))
            return Status::fail(ErrorCode::Refused,
                                "The file " + path + " was not written over: " + *why + ".");
        const auto offset = static_cast<std::size_t>(descriptorOffset(index));
        if (now->size() < offset + ChannelDescriptor::kSize)
            return Status::fail(ErrorCode::OutOfRange, record + ": the file holds no such record");
        return holdsOther(readRecord<ChannelDescriptor>(std::span(*now).subspan(offset)));
    };
    if (!intent.isOwn()) {
        if (auto refused = givenToOther()) return *refused;
    }
    // Merged at the field, the name saying which channel the record is: one another program gave to
    // another channel meanwhile is refused at the moment of writing, and said as above.
    const platform::RecordWrite rewritten{descriptorRecordName(index, stored), descriptorOffset(index),
                                          asRead, replacement, namedDescriptorLayout()};
    if (auto s = writeDescriptorRecords(path, std::span(&rewritten, 1), intent); !s) {
        if (auto refused = givenToOther()) return *refused;
        if (s.code() != ErrorCode::Changed) return platform::prefixed(s.error(), record + ": ");
        return s;
    }
    return ReadChannelDescriptors(setupDirectory, table);
}

std::optional<platform::FileState> tooFewForCar(std::string_view setupDirectory,
                                                const ChannelDescriptorTable& table) {
    if (table.Descriptors.size() >= kChannelIdCount) return std::nullopt;
    return platform::FileState::unusable(ChannelDescriptorPath(setupDirectory),
                                         "it holds " + std::to_string(table.Descriptors.size()) +
                                             " descriptors, fewer than the " +
                                             std::to_string(kChannelIdCount) + " channel ids");
}

FollowedDescriptorRead followedDescriptorRead(std::string_view setupDirectory, const Status& read,
                                              const ChannelDescriptorTable& now) {
    if (!read && platform::couldNotReadNow(read.code())) return {true, {}};
    if (!read)
        return {false, platform::FileState::failedRead(ChannelDescriptorPath(setupDirectory), read.error())};
    return {false, tooFewForCar(setupDirectory, now)};
}

FollowedDescriptors readFollowedDescriptors(std::string_view setupDirectory) {
    FollowedDescriptors now;
    const auto st = ReadChannelDescriptors(setupDirectory, now.table);
    now.read = followedDescriptorRead(setupDirectory, st, now.table);
    return now;
}

Status CheckCarChannelCount(std::string_view setupDirectory, const ChannelDescriptorTable& table) {
    const auto tooFew = tooFewForCar(setupDirectory, table);
    if (!tooFew) return {};
    return Status::fail(ErrorCode::BadFormat, unusableText(*tooFew));
}

Status BuildCarChannelTable(std::string_view setupDirectory, ChannelDescriptorTable& table,
                            CarChannelTable& car, std::span<const std::array<char, 16>, 64> tagIds,
                            std::span<const std::string> onboardMathNames, CarTableWrites writes) {
    const bool write = writes == CarTableWrites::Write;
    if (auto enough = CheckCarChannelCount(setupDirectory, table); !enough) return enough;
    car.Entries.assign(kChannelIdCount, ChannelDescriptor{});
    car.Settled.clear();
    car.SettledAsRead.clear();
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
        if (write)
            keep(AppendChannelDescriptor(setupDirectory, table, car, c));
        else
            entry.DescriptorIndex = kDescriptorNotInFile;
    }
    for (std::size_t id = 64; id < kChannelIdCount; ++id) {
        auto& entry = car.Entries[id];
        entry = table.Descriptors[id];
        entry.DescriptorIndex = static_cast<std::int16_t>(id);
        limitDisplay(entry);
    }
    // What was taken from the file is settled: the math names below are written where they differ.
    car.settle(table);
    // On-board math channels are 192..223.
    const std::size_t mathCount = std::min<std::size_t>(onboardMathNames.size(), 32);
    std::vector<std::int16_t> renamed;
    for (std::size_t j = 0; j < mathCount; ++j) {
        const auto id = static_cast<std::int16_t>(192 + j);
        auto& entry = car.Entries[static_cast<std::size_t>(id)];
        const std::string wanted(platform::trimRight(onboardMathNames[j]));
        if (platform::fetchText(entry.ChannelName) == wanted) continue;
        if (write) {
            keep(NameMathChannel(setupDirectory, table, car, id, wanted));
        } else {
            platform::storeText(entry.ChannelName, wanted);
            entry.DataLength = 4;
            renamed.push_back(id);
        }
    }
    platform::storeText(car.Entries[kChannelIdCount - 1].ChannelName, "Not Selected");
    // A name not written stays a change of the entry's, for its next save to write.
    std::vector<ChannelDescriptor> asInFile;
    for (const std::int16_t id : renamed) asInFile.push_back(car.Settled[static_cast<std::size_t>(id)]);
    car.settle(table);
    for (std::size_t k = 0; k < renamed.size(); ++k)
        car.Settled[static_cast<std::size_t>(renamed[k])] = asInFile[k];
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
    if (!isDefinitionHeading(std::span(*old).first(16)))
        return refuse(
            ErrorCode::BadFormat,
            oldFile("it does not begin with a heading \"ZAQ V... DEF\" of a channel definition file"));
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
    if (auto made = platform::replaceFile(platform::FileState::absent(dscPath), out); !made)
        return Status::fail(made.code(), cannotCreate + "\n\n" + made.message());
    return {};
}

}  // namespace shared
