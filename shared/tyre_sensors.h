#pragma once
// The tyre-sensor registration file "TMSREG.DEF" of the setup folder: a 128-byte header and
// for each car 1..10 a block of 64 eight-byte sensor entries (5,248 bytes in all).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_field_io.h"

namespace shared {

inline constexpr std::string_view kTmsRegistrationFileName = "TMSREG.DEF";
inline constexpr std::string_view kTmsMagic = "ZAQ TMS Setup";
inline constexpr std::int16_t kTmsVersion = 5;
inline constexpr std::size_t kTyreSensorsPerCar = 64;
inline constexpr std::size_t kTmsCars = 10;
/// A sensor offset is stored plus 128; the editors offer -4..4.
inline constexpr int kSensorOffsetBias = 128;

/// One registered tyre sensor, 8 bytes.
struct TyreSensorEntry {
    std::array<std::uint8_t, 4> SensorId{};  // +0 shown from byte +3 down to +0
    std::uint8_t SensorLocation = 0;         // +4 0 L Front, 1 R Front, 2 L Rear, 3 R Rear
    std::uint8_t SensorOffset = 0;           // +5 offset + 128; 0 counts as offset 0
    std::array<std::uint8_t, 2> Spare{};     // +6 kept as read

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.SensorId, s.SensorLocation, s.SensorOffset, s.Spare);
    }
    bool operator==(const TyreSensorEntry&) const = default;
};
static_assert(storedSize<TyreSensorEntry>() == 8);

using TmsRegistrationBlock = std::array<TyreSensorEntry, kTyreSensorsPerCar>;

/// The header of the file.
struct TmsHeader {
    static constexpr std::size_t kSize = 128;
    std::array<char, 32> TmsMagic{};          // 0 "ZAQ TMS Setup", blank padded
    std::int16_t TmsVersion = 0;              // 32 5
    std::array<std::uint8_t, 94> Reserved{};  // 34 zeros

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.TmsMagic, s.TmsVersion, s.Reserved);
    }
};
static_assert(storedSize<TmsHeader>() == TmsHeader::kSize);

/// The registration blocks of cars 1..10 at indexes 0..9, byte for byte as in the file.
struct TmsRegistration {
    std::array<TmsRegistrationBlock, kTmsCars> Blocks{};
};

/// The setup folder as it stands, "/" and the file name.
std::string TmsRegistrationPath(std::string_view setupDirectory);

/// The length of the file: its header and the blocks of the ten cars.
inline constexpr std::size_t kTmsFileSize = TmsHeader::kSize + kTmsCars * 8 * kTyreSensorsPerCar;

/// Why bytes are no tyre-sensor registration file: shorter than its header and ten blocks, or
/// not beginning with the heading "ZAQ TMS Setup". Nothing when they are one.
std::optional<std::string> whyNoTmsRegistration(std::span<const std::uint8_t> bytes);

/// Loads the blocks of all cars and says what became of the file: Absent when nothing is at
/// its path (all zeros, a fresh install), Unusable with the reason when it is there and cannot
/// be read or is no registration file (all zeros; the file is kept), else Loaded with the
/// version read. Bytes after the ten blocks are kept by every write. `notReadNow`, where given, tells
/// whether the file could not be read now (another program's save running, platform::couldNotReadNow).
platform::FileState ReadTmsRegistration(std::string_view setupDirectory, TmsRegistration& registration,
                                        bool* notReadNow = nullptr);

/// Writes the header and all ten blocks over the file `state` names (creating it when missing;
/// bytes after the blocks of a longer file stay), only over the version read
/// (platform::mayWriteOver with `intent`); afterwards `state` is the version written. A failure
/// gives "Error : " and its description, title "Save File".
platform::Status WriteTmsRegistration(const TmsRegistration& registration, platform::FileState& state,
                                      platform::WriteIntent intent = platform::WriteIntent::Own);

/// Writes the sensors a window changed over the file as it stands: `asRead` the blocks the window
/// opened on, `registration` its blocks now. Over a file read as one (`state` Loaded), each car's
/// block the window changed is merged at the field (a sensor's id, wheel, offset): a field the
/// window did not change keeps what the file holds now, whoever changed it; one changed there and
/// here to another value fails the write with ErrorCode::Changed naming the car, the sensor's field
/// and both values, and nothing is written (an intent confirming it writes exactly that). Any other
/// file is written whole as above. Afterwards `state` is the file as it stands.
platform::Status WriteTmsRegistration(const TmsRegistration& asRead, const TmsRegistration& registration,
                                      platform::FileState& state,
                                      platform::WriteIntent intent = platform::WriteIntent::Own);

/// The sensor id as four groups of three digits joined by "-", byte +3 first.
std::string FormatSensorId(const TyreSensorEntry& entry);
/// "L Front", "R Front", "L Rear", "R Rear" for 0..3; empty for any other value.
std::string GetSensorLocationName(std::uint8_t location);
/// The offset a stored byte stands for: byte - 128, and 0 for the byte 0.
int SensorOffsetValue(std::uint8_t stored);
/// Gives every entry whose offset byte is 0 the byte of offset 0 (128), as listing does.
void NormaliseSensorOffsets(TmsRegistrationBlock& block);
/// The barometer entry in psi as stored in TmsBarometer: times 10, rounded half to even,
/// 0 when negative, at most 32767.
std::int16_t BarometerToStored(double psi);

}  // namespace shared
