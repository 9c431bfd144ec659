#pragma once
// A channel another program renamed in the channel descriptor file while a program shows it: the
// program keeps the channel's name and settings (a save from it is refused naming both names), and
// says so once, where it does not stop the user (a status bar).

#include <cstdint>
#include <string>
#include <vector>

#include "shared/channel_descriptors.h"

namespace shared {

struct RenamedChannel {
    std::int16_t Index = 0;   // the descriptor's record number
    std::string ChannelName;  // the name the program shows
    std::string FileName;     // the name the file gives the descriptor now

    bool operator==(const RenamedChannel&) const = default;
};

/// What a program says of a renamed channel: "Another program renamed X to Y in CHANNEL.DSC: X keeps
/// its settings here and cannot store them there."
std::string renamedChannelText(const RenamedChannel& renamed);

/// The descriptors among `indices` (record numbers the program shows) whose name `now`, the file as
/// another program saved it, no longer gives as `before` did (names compared as the file compares
/// them), each once.
std::vector<RenamedChannel> renamedChannels(const ChannelDescriptorTable& before,
                                            const ChannelDescriptorTable& now,
                                            const std::vector<std::int16_t>& indices);

}  // namespace shared
