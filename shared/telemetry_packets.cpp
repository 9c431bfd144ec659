#include "shared/telemetry_packets.h"

#include <algorithm>

#include "platform/core/file_util.h"
#include "shared/folder_paths.h"

namespace shared {

namespace {

using platform::ErrorCode;

constexpr std::size_t kElementSize = 4;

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

platform::Result<std::size_t> ReadTelemetryPackets(std::string_view setupDirectory, std::int16_t car,
                                                   TelemetryPacketTable& table) {
    if (auto s = checkCar(car); !s) return s.error();
    const std::string path = TelemetryPacketPath(setupDirectory);
    std::vector<std::uint8_t> bytes;
    if (FileExists(path)) {
        auto read = platform::readFile(path);
        if (!read) return platform::Error{read.code(), "Error : " + read.message()};
        bytes = std::move(read.value());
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
                                       TelemetryPacketTable& table,
                                       const ChannelDescriptorTable& descriptors) {
    if (auto s = checkCar(car); !s) return s;
    table.Header.PacketFileMagic = descriptors.DscMagic;
    table.Header.PacketFileVersion = descriptors.DscVersion;
    const std::string path = TelemetryPacketPath(setupDirectory);
    std::vector<std::uint8_t> header;
    writeRecord(header, 0, table.Header);
    std::vector<std::uint8_t> elements;
    writeRecord(elements, 0, table.Elements);
    // The whole file is replaced, so a full disk leaves the old one; the other cars' tables stay.
    if (auto s = platform::updateFileAtomically(path, {{0, header}, {telemetryTableOffset(car), elements}});
        !s)
        return platform::Status::fail(s.code(), "Error : " + s.message());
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
