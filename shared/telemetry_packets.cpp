#include "shared/telemetry_packets.h"

#include <algorithm>

#include "platform/core/field_merge.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "shared/folder_paths.h"

namespace shared {

namespace {

using platform::ErrorCode;

constexpr std::size_t kElementSize = 4;
constexpr std::size_t kTableSize = kElementSize * kTelemetryPacketElements;
constexpr std::size_t kCars = 10;
constexpr std::uint8_t kHighestRateCode = 9;
// The header and the ten cars' tables: what the shape check of a write looks at.
constexpr std::size_t kFileSpan = TelemetryPacketHeader::kSize + kCars * kTableSize;

platform::Status checkCar(std::int16_t car) {
    if (car < 1 || car > 10)
        return platform::Status::fail(ErrorCode::OutOfRange,
                                      "Error : Car number " + std::to_string(car) + " outside 1 to 10");
    return {};
}

platform::Status packetWriteError(const platform::Status& s) {
    if (s) return s;
    return platform::prefixed(s.error(), "Error : ");
}

std::string carTableName(std::int16_t car) { return "car " + std::to_string(car) + "'s table"; }

// What one read of the file came to: its state (with the version read) and its bytes; the
// error of a file that is there but cannot be used.
struct PacketFileRead {
    platform::FileState state;
    std::vector<std::uint8_t> bytes;
    ErrorCode error = ErrorCode::None;
};

PacketFileRead readPacketFile(const std::string& path) {
    PacketFileRead out;
    auto read = platform::readFile(path);
    if (!read) {
        // Only a path with nothing at all there is a fresh install.
        out.state = platform::FileState::failedRead(path, read.error());
        if (!out.state.isAbsent()) out.error = read.code();
        return out;
    }
    if (auto problem = TelemetryPacketProblem(*read)) {
        out.state = platform::FileState::unusable(path, *problem);
        out.error = ErrorCode::BadFormat;
        return out;
    }
    out.state = platform::FileState::read(path, *read);
    out.bytes = std::move(*read);
    return out;
}

// The bytes of car n's table in a file's bytes; none when the file ends before it.
std::vector<std::uint8_t> carTableAsRead(std::span<const std::uint8_t> bytes, std::int16_t car) {
    const std::uint64_t start = telemetryTableOffset(car);
    if (bytes.size() < start + kTableSize) return {};
    const auto table = bytes.subspan(start, kTableSize);
    return {table.begin(), table.end()};
}

std::vector<std::uint8_t> packetHeaderAsRead(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < TelemetryPacketHeader::kSize) return {};
    return {bytes.begin(), bytes.begin() + TelemetryPacketHeader::kSize};
}

// A table the file holds for its car: one that is there and not the all-zero gap before a later
// car's table.
bool carTableHeld(std::span<const std::uint8_t> table) {
    return !table.empty() && std::any_of(table.begin(), table.end(), [](std::uint8_t b) { return b != 0; });
}

void layPacketBytes(std::vector<std::uint8_t>& bytes, std::uint64_t offset,
                    std::span<const std::uint8_t> piece) {
    const auto end = static_cast<std::size_t>(offset) + piece.size();
    if (bytes.size() < end) bytes.resize(end, 0);
    std::copy(piece.begin(), piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The elements of a table the file does not hold, as a read leaves them: every one off.
const std::vector<std::uint8_t>& clearedTable() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        writeRecord(out, 0, std::array<TelemetryPacketElement, kTelemetryPacketElements>{});
        return out;
    }();
    return bytes;
}

// A new file: the header, zeros up to car n's table, the table.
std::vector<std::uint8_t> newPacketFile(std::span<const std::uint8_t> header, std::int16_t car,
                                        std::span<const std::uint8_t> table) {
    std::vector<std::uint8_t> bytes;
    layPacketBytes(bytes, 0, header);
    layPacketBytes(bytes, telemetryTableOffset(car), table);
    return bytes;
}

// The fields a write merges: each element's channel, rate code and sample size, and the header's
// magic, version and reserved bytes. A box shows numbers as numbers.
std::string shownNumber(std::span<const std::uint8_t> bytes) {
    if (bytes.size() == 2) return std::to_string(static_cast<std::int16_t>(bytes[0] | bytes[1] << 8));
    return bytes.empty() ? std::string() : std::to_string(bytes[0]);
}

std::shared_ptr<const platform::RecordLayout> carTableLayout() {
    static const auto layout = [] {
        platform::RecordLayout table;
        table.size = kTableSize;
        for (std::size_t k = 0; k < kTelemetryPacketElements; ++k) {
            const std::string element = "element " + std::to_string(k) + "'s ";
            table.fields.push_back({element + "channel", kElementSize * k, 2, shownNumber});
            table.fields.push_back({element + "rate code", kElementSize * k + 2, 1, shownNumber});
            table.fields.push_back({element + "sample size", kElementSize * k + 3, 1, shownNumber});
        }
        return std::make_shared<const platform::RecordLayout>(table.covered());
    }();
    return layout;
}

std::shared_ptr<const platform::RecordLayout> packetHeaderLayout() {
    static const auto layout = [] {
        platform::RecordLayout header;
        header.size = TelemetryPacketHeader::kSize;
        header.fields = {{"the magic", 0, 16, {}}, {"the version", 16, 8, {}}};
        return std::make_shared<const platform::RecordLayout>(header.covered());
    }();
    return layout;
}

const platform::ShapeCheck& packetFileShape() {
    static const platform::ShapeCheck shape{kFileSpan,
                                            [](std::span<const std::uint8_t> head, std::uint64_t size) {
                                                return TelemetryPacketProblem(head, size);
                                            }};
    return shape;
}

// Lays the records over the file where its read (`read`, of the bytes `asRead`) found them.
// Where there was no file it is made, and where the file is gone since it was read that is a
// change; confirmed, the file is made again from the bytes read and the records.
platform::Status writeTableRecords(const std::string& path, const platform::FileState& read,
                                   std::span<const std::uint8_t> asRead,
                                   std::span<const platform::RecordWrite> records,
                                   platform::WriteIntent intent) {
    const bool there = platform::hasEntry(path);
    const platform::FileChange* shown = intent.confirmed(platform::FileChange::Kind::File, path);
    if (!there && (read.isAbsent() || (shown && !shown->there))) {
        std::vector<std::uint8_t> bytes(asRead.begin(), asRead.end());
        for (const auto& r : records) layPacketBytes(bytes, r.offset, r.replacement);
        auto made = platform::replaceFile(platform::FileState::absent(path), bytes, intent);
        if (!made) return made.error();
        return {};
    }
    if (!there)
        return platform::changedError(path, {{platform::FileChange::Kind::File,
                                              path,
                                              {},
                                              0,
                                              false,
                                              {},
                                              false,
                                              0,
                                              0,
                                              "it was removed since it was read"}});
    if (read.isAbsent() && !shown) {
        if (auto change = platform::fileChangeSinceRead(read, intent))
            return platform::changedError(path, {*change});
    }
    return platform::writeRecords(path, records, platform::RecordWriteMode::Replace, intent,
                                  packetFileShape());
}

}  // namespace

std::string TelemetryPacketPath(std::string_view setupDirectory) {
    return FolderFile(setupDirectory, kTelemetryPacketFileName);
}

std::optional<std::string> TelemetryPacketProblem(std::span<const std::uint8_t> bytes) {
    return TelemetryPacketProblem(bytes, bytes.size());
}

std::optional<std::string> TelemetryPacketProblem(std::span<const std::uint8_t> head, std::uint64_t size) {
    if (size == 0) return "it is empty";
    if (size < TelemetryPacketHeader::kSize)
        return "it is cut short: " + std::to_string(size) + " bytes, less than its " +
               std::to_string(TelemetryPacketHeader::kSize) + "-byte header";
    const std::size_t tables = static_cast<std::size_t>(
        std::min<std::uint64_t>((size - TelemetryPacketHeader::kSize) / kTableSize, kCars));
    if (tables < kCars && (size - TelemetryPacketHeader::kSize) % kTableSize != 0)
        return "it is cut short: it ends inside the table of car " + std::to_string(tables + 1) + " (" +
               std::to_string(size) + " bytes)";
    if (head.size() < std::min<std::uint64_t>(size, kFileSpan)) return "it could not be read whole";
    // The header holds the channel descriptor file's magic and version: text, or nothing yet.
    const std::size_t textBytes =
        sizeof(TelemetryPacketHeader::PacketFileMagic) + sizeof(TelemetryPacketHeader::PacketFileVersion);
    for (std::size_t i = 0; i < textBytes; ++i) {
        if ((head[i] != 0 && head[i] < 0x20) || head[i] == 0x7F)
            return std::string("its heading is not that of a telemetry packet file");
    }
    // Every element the suite writes names a channel id with a rate code or off, the used ones
    // and those left behind a shorter list alike.
    for (std::size_t car = 1; car <= tables; ++car) {
        const auto table = head.subspan(telemetryTableOffset(static_cast<std::int16_t>(car)), kTableSize);
        for (std::size_t k = 0; k < kTelemetryPacketElements; ++k) {
            const auto e = readRecord<TelemetryPacketElement>(table.subspan(kElementSize * k));
            if (e.ChannelId < 0 || e.ChannelId >= static_cast<std::int16_t>(kChannelIdCount) ||
                (e.RateCode > kHighestRateCode && e.RateCode != kTelemetryRateOff))
                return "element " + std::to_string(k) + " of the table of car " + std::to_string(car) +
                       " is no telemetry channel (channel id " + std::to_string(e.ChannelId) +
                       ", rate code " + std::to_string(e.RateCode) + ")";
        }
    }
    return std::nullopt;
}

platform::Result<std::size_t> ReadTelemetryPackets(std::string_view setupDirectory, std::int16_t car,
                                                   TelemetryPacketTable& table) {
    if (auto s = checkCar(car); !s) return s.error();
    auto read = readPacketFile(TelemetryPacketPath(setupDirectory));
    table.File = std::move(read.state);
    if (read.error != ErrorCode::None) return platform::Error{read.error, "Error : " + table.File.describe()};
    table.Read = std::move(read.bytes);
    if (!table.Read.empty()) table.Header = readRecord<TelemetryPacketHeader>(table.Read);
    const auto held = carTableAsRead(table.Read, car);
    const bool holds = carTableHeld(held);
    const std::span<const std::uint8_t> elements(held);
    for (std::size_t k = 0; k < kTelemetryPacketElements; ++k) {
        table.Elements[k] = holds ? readRecord<TelemetryPacketElement>(elements.subspan(kElementSize * k))
                                  : TelemetryPacketElement{};
    }
    return holds ? kTelemetryPacketElements : 0;
}

platform::Status WriteTelemetryPackets(std::string_view setupDirectory, std::int16_t car,
                                       TelemetryPacketTable& table, const ChannelDescriptorTable& descriptors,
                                       platform::WriteIntent intent) {
    if (auto s = checkCar(car); !s) return s;
    if (table.File.isUnusable()) {
        if (auto allowed = platform::mayWriteOver(table.File, intent); !allowed)
            return packetWriteError(allowed);
    }
    table.Header.PacketFileMagic = descriptors.DscMagic;
    table.Header.PacketFileVersion = descriptors.DscVersion;
    const std::string path = TelemetryPacketPath(setupDirectory);
    std::vector<std::uint8_t> header;
    writeRecord(header, 0, table.Header);
    std::vector<std::uint8_t> elements;
    writeRecord(elements, 0, table.Elements);

    std::vector<std::uint8_t> written;
    if (table.File.isUnusable()) {
        // Confirmed: nothing of the unusable file is kept.
        written = newPacketFile(header, car, elements);
        auto replaced = platform::replaceFile(table.File, written, intent);
        if (!replaced) return packetWriteError(replaced.error());
    } else {
        // A file read as absent has neither header nor tables; one read whole, its bytes.
        const auto& read = table.File.isAbsent() ? std::vector<std::uint8_t>{} : table.Read;
        std::vector<std::uint8_t> tableRead = carTableAsRead(read, car);
        // As read (a table the file did not hold was read as all off): nothing to write.
        if (carTableHeld(tableRead) ? tableRead == elements : elements == clearedTable()) return {};
        std::vector<platform::RecordWrite> records;
        std::vector<std::uint8_t> headerRead = packetHeaderAsRead(read);
        // Merged at the field: an element, or a field of the header, this window did not change
        // keeps what the file holds now.
        if (headerRead != header)
            records.push_back({"the header", 0, std::move(headerRead), header, packetHeaderLayout()});
        records.push_back(
            {carTableName(car), telemetryTableOffset(car), std::move(tableRead), elements, carTableLayout()});
        if (auto s = writeTableRecords(path, table.File, read, records, intent); !s)
            return packetWriteError(s);
        written = read;
        for (const auto& r : records) layPacketBytes(written, r.offset, r.replacement);
    }
    table.Read = std::move(written);
    table.File = platform::FileState::read(path, table.Read);
    return {};
}

platform::Status CopyTelemetryTable(std::string_view setupDirectory, std::optional<std::int16_t> from,
                                    std::int16_t to, TelemetryTableCopy* copied) {
    if (copied) *copied = {false, to, {}, {}, 0};
    if (auto s = checkCar(to); !s) return s;
    if (from) {
        if (auto s = checkCar(*from); !s) return s;
    }
    const std::string path = TelemetryPacketPath(setupDirectory);
    auto read = readPacketFile(path);
    if (read.error != ErrorCode::None)
        return platform::Status::fail(read.error, "Error : " + read.state.describe());
    if (read.state.isAbsent()) return {};  // no car holds a table
    std::vector<std::uint8_t> source = from ? carTableAsRead(read.bytes, *from) : std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> target = carTableAsRead(read.bytes, to);
    if (!carTableHeld(source)) {
        // Car `to` is left holding no table: nothing where it holds none, zeros over one it holds.
        if (!carTableHeld(target)) return {};
        source.assign(kTableSize, 0);
    }
    if (source == target) return {};
    const platform::RecordWrite record{carTableName(to), telemetryTableOffset(to), std::move(target),
                                       std::move(source)};
    auto s = packetWriteError(
        writeTableRecords(path, read.state, read.bytes, std::span(&record, 1), platform::WriteIntent::Own));
    if (s && copied) *copied = {true, to, record.asRead, record.replacement, read.bytes.size()};
    return s;
}

TelemetryTableCopy TelemetryTableWritten(const TelemetryPacketTable& read,
                                         const TelemetryPacketTable& written, std::int16_t car) {
    if (!checkCar(car)) return {};
    return {true, car, carTableAsRead(read.Read, car), carTableAsRead(written.Read, car), read.Read.size()};
}

platform::Status PutTelemetryTableBack(std::string_view setupDirectory, const TelemetryTableCopy& copied) {
    if (!copied.written) return {};
    if (auto s = checkCar(copied.car); !s) return s;
    const std::string path = TelemetryPacketPath(setupDirectory);
    auto read = readPacketFile(path);
    if (read.error != ErrorCode::None)
        return platform::Status::fail(read.error, "Error : " + read.state.describe());
    const std::string table = carTableName(copied.car);
    if (!copied.before.empty()) {
        // The fields the write changed go back, merged at the field: another program's change
        // since to any other field stands, and one to a field the write changed refuses it.
        const platform::RecordWrite back{table, telemetryTableOffset(copied.car), copied.after, copied.before,
                                         carTableLayout()};
        return packetWriteError(platform::writeRecords(path, std::span(&back, 1),
                                                       platform::RecordWriteMode::Replace,
                                                       platform::WriteIntent::Own, packetFileShape()));
    }
    if (carTableAsRead(read.bytes, copied.car) != copied.after)
        return platform::Status::fail(ErrorCode::Changed, "Error : The file " + path +
                                                              " was not written over: " + table +
                                                              " changed since it was written.");
    // Where the file did not reach the table, the file ends where it ended.
    std::vector<std::uint8_t> restored = read.bytes;
    if (copied.sizeBefore >= TelemetryPacketHeader::kSize)
        restored.resize(std::min<std::size_t>(restored.size(), copied.sizeBefore));
    else
        layPacketBytes(restored, telemetryTableOffset(copied.car), std::vector<std::uint8_t>(kTableSize, 0));
    auto written = platform::replaceFile(read.state, restored, platform::WriteIntent::Own, packetFileShape());
    if (!written) return packetWriteError(written.error());
    return {};
}

std::vector<std::uint8_t> TelemetryRatesFromPackets(const TelemetryPacketTable& table,
                                                    std::int16_t telemetryChannelCount,
                                                    const CarChannelTable& channels) {
    std::vector<std::uint8_t> rates(kChannelIdCount, kTelemetryRateOff);
    const std::size_t used = std::clamp<std::int32_t>(telemetryChannelCount, 0, kTelemetryPacketElements);
    for (std::size_t k = 0; k < used; ++k) {
        const auto& e = table.Elements[k];
        if (e.ChannelId < 0 || static_cast<std::size_t>(e.ChannelId) >= kChannelIdCount ||
            static_cast<std::size_t>(e.ChannelId) >= channels.Entries.size())
            continue;
        if (channels.Entries[static_cast<std::size_t>(e.ChannelId)].Available == 0) continue;
        rates[static_cast<std::size_t>(e.ChannelId)] = e.RateCode;
    }
    return rates;
}

std::int16_t BuildTelemetryPackets(std::span<const std::uint8_t> rates, const CarChannelTable& channels,
                                   TelemetryPacketTable& table) {
    std::size_t count = 0;
    const std::size_t ids = std::min({rates.size(), channels.Entries.size(), kChannelIdCount});
    for (std::size_t id = 0; id < ids && count < kTelemetryPacketElements; ++id) {
        if (rates[id] >= 10) continue;
        table.Elements[count++] = {static_cast<std::int16_t>(id), rates[id],
                                   static_cast<std::uint8_t>(channels.Entries[id].DataLength)};
    }
    return static_cast<std::int16_t>(count);
}

}  // namespace shared
