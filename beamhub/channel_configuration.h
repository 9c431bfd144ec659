#pragma once
// Which channels the radio server sends, in which order, under which names, and how the
// payload of a radio frame becomes their engineering values. Loaded from the current car's
// car file and the channel descriptor file at start-up and after each configuration change.
// Used by one thread at a time; not thread-safe.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/radio_frame.h"
#include "shared/telemetry_datagram.h"
#include "platform/core/result.h"
#include "shared/car_config.h"

namespace beamhub {

inline constexpr std::string_view kLoadCarFileFailed = "Application failed to load calibration file.";
inline constexpr std::string_view kOpenDescriptorsFailed =
    "Application failed to open channel descriptor file.";

/// Name and units of one channel id, NUL-terminated, without trailing blanks.
struct ChannelNaming {
    std::array<char, 32> Name{};
    std::array<char, 16> Units{};
};

class ChannelConfiguration {
public:
    static constexpr std::size_t kChannelIds = 1024;

    ChannelConfiguration();

    /// The car file of a car in the setup folder: "@LCU<car>.cal" (source flag set) or
    /// "ECU.cal", and "@LCU1.cal" when that file does not exist.
    static std::string GetCarFilePath(const std::string& setupFolder, int car, bool sourceFlag);

    /// Reads a car file through the suite's car file reader; a file that is missing or no car
    /// image of this suite keeps the record held before, and the text says which file and why.
    platform::Status ReadCarFile(const std::string& path);

    /// Loads the car file and the channel descriptor file and rebuilds names and slots. A
    /// failure's message is the text of the message box to show, empty when none is shown;
    /// the slots and the channel count change only when the whole load succeeds.
    platform::Status LoadChannelConfiguration(const std::string& setupFolder, int car, bool sourceFlag);

    /// Writes the engineering values of the channels of layout `frameIndex` into their slots
    /// and takes the channel count of the car record.
    void UnpackFrame(std::uint8_t frameIndex, std::span<const std::uint8_t, shared::kPayloadSize> payload,
                     std::span<float, shared::kMaxTelemetryChannels> values);

    /// Entries of each datagram, at most 256.
    std::size_t channelCount() const { return m_channelCount; }
    /// The slot of a channel id, -1 when it is not sent.
    int slotOf(std::size_t id) const { return id < kChannelIds ? m_slots[id] : -1; }
    const ChannelNaming& naming(std::size_t id) const { return m_naming[id]; }
    const shared::CarConfig& car() const { return m_car; }

    /// The description of every slot, in slot order.
    std::vector<shared::ChannelDescription> DescriptionsBySlot() const;

    /// What the last load could not keep of the descriptor file (bytes after its last whole
    /// descriptor, which it left out), as the text that says so; empty when it read it whole.
    const std::string& descriptorsNotKept() const { return m_descriptorsNotKept; }

private:
    platform::Status readDescriptors(const std::string& setupFolder);
    void resetNames();

    shared::CarConfig m_car;
    std::array<ChannelNaming, kChannelIds> m_naming{};
    std::array<int, kChannelIds> m_slots{};
    std::size_t m_channelCount = 0;
    std::string m_descriptorsNotKept;
};

}  // namespace beamhub
