#pragma once
// The telemetry packet file "MTELEM.DSC" of the setup folder: a 128-byte header, then for
// each car 1..10 a table of 256 four-byte elements naming the channels the logger sends by
// radio, with their rate codes and sample sizes. The first TelemetryChannelCount elements
// of a car's table (a field of the car configuration record) are in use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/car_field_io.h"
#include "shared/channel_descriptors.h"

namespace shared {

inline constexpr std::string_view kTelemetryPacketFileName = "MTELEM.DSC";
inline constexpr std::size_t kTelemetryPacketElements = 256;
inline constexpr std::uint8_t kTelemetryRateOff = 255;

/// One channel of a car's telemetry list, 4 bytes.
struct TelemetryPacketElement {
    std::int16_t ChannelId = 0;                 // +0 0..1023
    std::uint8_t RateCode = kTelemetryRateOff;  // +2 0..9 (1000 down to 1 per second)
    std::uint8_t SampleBytes = 0;               // +3 the channel's DataLength

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.ChannelId, s.RateCode, s.SampleBytes);
    }
    bool operator==(const TelemetryPacketElement&) const = default;
};
static_assert(storedSize<TelemetryPacketElement>() == 4);

/// The file header: the descriptor file's magic and version as last read, 104 bytes kept.
struct TelemetryPacketHeader {
    static constexpr std::size_t kSize = 128;
    std::array<char, 16> PacketFileMagic{};    // 0
    std::array<char, 8> PacketFileVersion{};   // 16
    std::array<std::uint8_t, 104> Reserved{};  // 24 written back as last read

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.PacketFileMagic, s.PacketFileVersion, s.Reserved);
    }
    bool operator==(const TelemetryPacketHeader&) const = default;
};
static_assert(storedSize<TelemetryPacketHeader>() == TelemetryPacketHeader::kSize);

/// The one in-memory telemetry table of the configuration program, shared by all cars, with
/// the header last read or written and what the last read of the file came to.
struct TelemetryPacketTable {
    TelemetryPacketHeader Header;
    std::array<TelemetryPacketElement, kTelemetryPacketElements> Elements{};
    /// A file left Unusable by the last read is not written over by the program's own doing.
    platform::FileState File;
    /// The file's bytes as last read (none when there was no file): the version of each car's
    /// table and of the header, which a write goes only over.
    std::vector<std::uint8_t> Read;
};

/// Byte offset of car n's table (n = 1..10).
constexpr std::uint64_t telemetryTableOffset(std::int16_t car) {
    return TelemetryPacketHeader::kSize + 1024u * static_cast<std::uint64_t>(car - 1);
}

std::string TelemetryPacketPath(std::string_view setupDirectory);

/// Why these bytes are no telemetry packet file written by the suite, or nothing: a header cut
/// short, a car's table cut short, a header that is no text, or an element no table holds (a
/// channel id outside 0..1023, a rate code other than 0..9 and off).
std::optional<std::string> TelemetryPacketProblem(std::span<const std::uint8_t> bytes);
/// The same of a file of `size` bytes whose first bytes (at least its header and ten tables,
/// where it has them) are `head`.
std::optional<std::string> TelemetryPacketProblem(std::span<const std::uint8_t> head, std::uint64_t size);

/// Loads car n's table (1..10) into the in-memory table and returns how many of its
/// elements the file holds: 256, or 0 when it holds no table for the car (there is no file,
/// the file ends before the car's table, or the car's table is all zero bytes, the gap left
/// when a later car's table was written first: no list the suite writes is all zeros).
/// Elements of a table the file does not hold are cleared (rate off), so no other car's list
/// remains. A file that is there but cannot be used (TelemetryPacketProblem, a folder, a link
/// to nothing, no permission ...) keeps the table as it was and leaves `table.File` Unusable;
/// the error is given as "Error : " and the file's path and reason.
platform::Result<std::size_t> ReadTelemetryPackets(std::string_view setupDirectory, std::int16_t car,
                                                   TelemetryPacketTable& table);

/// Writes the in-memory table as car n's table, with the header (magic and version from the
/// descriptor file as last read, the reserved bytes as held) where that differs from the header
/// read. Each goes only over the bytes the last read found there: a table as read writes
/// nothing; another program's change to another car's table is kept; a change to this car's
/// table or to the header since the read writes nothing and fails with ErrorCode::Changed, naming
/// the file and the record ("car 2's table"), unless the write is Confirmed. A file that is no
/// telemetry packet file when it is written is never written over (Refused, with the reason).
/// Where there was no file, it is made, and one made meanwhile is a change. Over a file the last
/// read left Unusable, a write of the program's own doing is refused, and a confirmed one
/// replaces the file with a new one that holds only this car's table.
platform::Status WriteTelemetryPackets(std::string_view setupDirectory, std::int16_t car,
                                       TelemetryPacketTable& table, const ChannelDescriptorTable& descriptors,
                                       platform::WriteIntent intent = platform::WriteIntent::Own);

/// Gives car `to` the table the file holds for car `from` (its 256 elements as they stand), and
/// when it holds none for `from` (or no car is given: a car made from a setup file), leaves car
/// `to` with none either, so no list of another car is taken for its own. Nothing is written
/// where car `to` already holds that, or where there is no file. The write goes only over car
/// `to`'s table as read here, as WriteTelemetryPackets does.
/// `copied`, where given, is told what was written, so that it can be put back.
struct TelemetryTableCopy {
    bool written = false;
    std::int16_t car = 0;
    std::vector<std::uint8_t> before;  // car `car`'s table as the file held it (empty: none there)
    std::vector<std::uint8_t> after;   // the table written in its place
    std::size_t sizeBefore = 0;        // the file's length before
};
platform::Status CopyTelemetryTable(std::string_view setupDirectory, std::optional<std::int16_t> from,
                                    std::int16_t to, TelemetryTableCopy* copied = nullptr);
/// What a write of car `car`'s table made of the file, from the table as read and as written
/// (WriteTelemetryPackets), so that PutTelemetryTableBack can undo it.
TelemetryTableCopy TelemetryTableWritten(const TelemetryPacketTable& read,
                                         const TelemetryPacketTable& written, std::int16_t car);
/// Gives the car back the table a copy replaced: the fields the copy changed go back, merged at the
/// field over the file as it stands, so another program's change since to another field stays and
/// one to a field the copy changed refuses it (ErrorCode::Changed). A file that did not reach the
/// table ends where it ended, and one that was not there holds its header and no table for the
/// car, only while the file still holds the whole table the copy wrote. Nothing is written where
/// the copy wrote nothing.
platform::Status PutTelemetryTableBack(std::string_view setupDirectory, const TelemetryTableCopy& copied);

/// The telemetry rate code of each channel id 0..1023 as the telemetry set-up starts from
/// them: off, except for the channels of the first `telemetryChannelCount` elements (at most
/// 256) that are available on the car. Channels hidden from the user's access level keep
/// their rate, so a lower level never erases them. Elements with an id outside 0..1023 are
/// passed over.
std::vector<std::uint8_t> TelemetryRatesFromPackets(const TelemetryPacketTable& table,
                                                    std::int16_t telemetryChannelCount,
                                                    const CarChannelTable& channels);

/// Rebuilds the elements from the rate codes of the channel ids (walked in ascending order,
/// codes below 10 taken, at most 256) with each channel's DataLength as its sample size, and
/// returns the number of elements for TelemetryChannelCount. Later elements are kept.
std::int16_t BuildTelemetryPackets(std::span<const std::uint8_t> rates, const CarChannelTable& channels,
                                   TelemetryPacketTable& table);

}  // namespace shared
