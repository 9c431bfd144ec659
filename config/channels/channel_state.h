#pragma once
// The channel descriptors the configuration program holds for its whole run: the table of
// "CHANNEL.DSC", the car channel table of the loaded car and the telemetry packet table.

#include <array>
#include <memory>
#include <span>
#include <string>

#include "platform/core/result.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_ids.h"

namespace config {

class ChannelState {
public:
    ChannelState();
    ~ChannelState();
    ChannelState(const ChannelState&) = delete;
    ChannelState& operator=(const ChannelState&) = delete;

    /// Reads "CHANNEL.DSC" of the setup folder.
    platform::Status read(const std::string& setupDirectory);
    /// Converts an old "CHANNEL.DEF" into "CHANNEL.DSC".
    static platform::Status convert(const std::string& setupDirectory);
    /// The 8-character version text of the file as last read.
    std::string dscVersion() const;
    /// Builds the car channel table of a car from its analog tag ids and the names of the
    /// on-board math definitions, then which ids the car offers and their channel types.
    /// With CarTableWrites::Defer (following another program's save) nothing is written: what
    /// the build would add waits for the next save of that channel.
    platform::Status buildCarChannels(const std::string& setupDirectory,
                                      const std::array<std::array<char, 16>, 64>& tagIds,
                                      std::span<const std::string> onboardMathNames,
                                      const shared::AvailabilityOptions& availability,
                                      shared::CarTableWrites writes = shared::CarTableWrites::Write);
    /// Recomputes which ids the loaded car offers.
    void setAvailableChannels(const shared::AvailabilityOptions& availability);
    /// Whether an id of the loaded car is offered.
    bool available(int id) const;
    /// The descriptor file's table as last read, and the loaded car's channel table; the
    /// channel windows read and edit them in place.
    shared::ChannelDescriptorTable& descriptors();
    const shared::ChannelDescriptorTable& descriptors() const;
    shared::CarChannelTable& carChannels();
    const shared::CarChannelTable& carChannels() const;

private:
    struct Tables;
    std::unique_ptr<Tables> m;
};

}  // namespace config
