#include "shared/telemetry_packets.h"

#include <algorithm>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/folder_paths.h"

namespace shared {

namespace {

using platform::ErrorCode;

constexpr std::size_t kElementSize = 4;
constexpr std::size_t kTableSize = kElementSize * kTelemetryPacketElements;
constexpr std::size_t kCars = 10;
constexpr std::uint8_t kHighestRateCode = 9;

platform::Status checkCar(std::int16_t car) {
    if (car < 1 || car > 10)
        return platform::Status::fail(ErrorCode::OutOfRange,
                                      "Error : Car number " + std::to_string(car) + " outside 1 to 10");
    return {};
}

}  // namespace

std::string TelemetryPacketPath(std::string_view setupDirectory) {
    return FolderFile(setupDirectory, kTelemetryPacketFileName);
}

std::optional<std::string> TelemetryPacketProblem(std::span<const std::uint8_t> bytes) {
    const std::size_t length = bytes.size();
    if (length == 0) return "it is empty";
    if (length < TelemetryPacketHeader::kSize)
        return "it is cut short: " + std::to_string(length) + " bytes, less than its " +
               std::to_string(TelemetryPacketHeader::kSize) + "-byte header";
    const std::size_t tables =
        std::min<std::size_t>((length - TelemetryPacketHeader::kSize) / kTableSize, kCars);
    if (tables < kCars && (length - TelemetryPacketHeader::kSize) % kTableSize != 0)
        return "it is cut short: it ends inside the table of car " + std::to_string(tables + 1) + " (" +
               std::to_string(length) + " bytes)";
    // The header holds the channel descriptor file's magic and version: text, or nothing yet.
    const std::size_t textBytes =
        sizeof(TelemetryPacketHeader::PacketFileMagic) + sizeof(TelemetryPacketHeader::PacketFileVersion);
    for (std::size_t i = 0; i < textBytes; ++i) {
        if ((bytes[i] != 0 && bytes[i] < 0x20) || bytes[i] == 0x7F)
            return std::string("its heading is not that of a telemetry packet file");
    }
    // Every element the suite writes names a channel id with a rate code or off, the used ones
    // and those left behind a shorter list alike.
    for (std::size_t car = 1; car <= tables; ++car) {
        const auto table = bytes.subspan(telemetryTableOffset(static_cast<std::int16_t>(car)), kTableSize);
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
    const std::string path = TelemetryPacketPath(setupDirectory);
    std::vector<std::uint8_t> bytes;
    auto read = platform::readFile(path);
    if (read) {
        if (auto problem = TelemetryPacketProblem(*read)) {
            table.File = platform::FileState::unusable(path, *problem);
            return platform::Error{ErrorCode::BadFormat, "Error : " + table.File.describe()};
        }
        bytes = std::move(read.value());
        table.File = platform::FileState::loaded(path);
    } else {
        // Only a path with nothing at all there is a fresh install.
        auto state = platform::FileState::failedRead(path, read.error());
        if (!state.isAbsent()) {
            table.File = std::move(state);
            return platform::Error{read.code(), "Error : " + table.File.describe()};
        }
        table.File = std::move(state);
    }
    if (!bytes.empty()) table.Header = readRecord<TelemetryPacketHeader>(bytes);
    const std::uint64_t start = telemetryTableOffset(car);
    const std::size_t held =
        bytes.size() <= start
            ? 0
            : std::min<std::size_t>((bytes.size() - start) / kElementSize, kTelemetryPacketElements);
    const std::span<const std::uint8_t> all(bytes);
    for (std::size_t k = 0; k < kTelemetryPacketElements; ++k) {
        table.Elements[k] = k < held
                                ? readRecord<TelemetryPacketElement>(all.subspan(start + kElementSize * k))
                                : TelemetryPacketElement{};
    }
    return held;
}

platform::Status WriteTelemetryPackets(std::string_view setupDirectory, std::int16_t car,
                                       TelemetryPacketTable& table, const ChannelDescriptorTable& descriptors,
                                       platform::WriteIntent intent) {
    if (auto s = checkCar(car); !s) return s;
    if (auto s = platform::mayWriteOver(table.File, intent); !s)
        return platform::Status::fail(s.code(), "Error : " + s.message());
    table.Header.PacketFileMagic = descriptors.DscMagic;
    table.Header.PacketFileVersion = descriptors.DscVersion;
    const std::string path = TelemetryPacketPath(setupDirectory);
    std::vector<std::uint8_t> header;
    writeRecord(header, 0, table.Header);
    std::vector<std::uint8_t> elements;
    writeRecord(elements, 0, table.Elements);
    platform::Status written;
    if (table.File.isUnusable()) {
        // Confirmed: nothing of the unusable file is kept.
        std::vector<std::uint8_t> fresh(telemetryTableOffset(car) + elements.size(), 0);
        std::copy(header.begin(), header.end(), fresh.begin());
        std::copy(elements.begin(), elements.end(),
                  fresh.begin() + static_cast<long>(telemetryTableOffset(car)));
        written = platform::writeFileAtomically(path, fresh);
    } else {
        // The whole file is replaced, so a full disk leaves the old one; the other cars' tables stay.
        written = platform::updateFileAtomically(path, {{0, header}, {telemetryTableOffset(car), elements}});
    }
    if (!written) return platform::Status::fail(written.code(), "Error : " + written.message());
    table.File = platform::FileState::loaded(path);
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
