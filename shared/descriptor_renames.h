#pragma once
// A channel another program renamed in the channel descriptor file while a program shows it: the
// program says so once, where it does not stop the user (a status bar), in the words of what it
// did: analysis keeps an open outing's channel name and settings (a save from it is refused naming
// both names), as config keeps an analog input's, found by its name; config's other channels are
// the file's descriptors by their place, and take the new name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/file_state.h"
#include "shared/channel_descriptors.h"

namespace shared {

struct RenamedChannel {
    std::int16_t Index = 0;   // the descriptor's record number
    std::string ChannelName;  // the name the program shows
    std::string FileName;     // the name the file gives the descriptor now
    /// Whether the program took the new name (its channel is the file's descriptor, found by its
    /// place) rather than keeping its own (a channel found by its name, an open outing's channel).
    bool Taken = false;

    bool operator==(const RenamedChannel&) const = default;
};

/// What a program says of a renamed channel, as it did: the name kept, "Another program renamed X
/// to Y in CHANNEL.DSC: X keeps its settings here and cannot store them there."; the name taken,
/// "Another program renamed X to Y in CHANNEL.DSC: it is Y here too."
std::string renamedChannelText(const RenamedChannel& renamed);

/// What a program says, where it says another program's change, of a file it follows that another
/// program left unusable: "The file F cannot be used: why. The windows show what was read before;
/// nothing is written into it unasked."
std::string followedUnusableText(const platform::FileState& state);

/// The same in words that fit a status bar, the whole of it given beside them (a tooltip): "NAME
/// cannot be used: the windows show what was read before." (NAME the file's name).
std::string followedUnusableShortText(const platform::FileState& state);

/// Whether a follow says a file it follows is unusable: once when it becomes so, and again only
/// after a follow found it usable and it became unusable again; and when the words said go: once a
/// follow finds it usable again (or the program itself wrote it whole).
class UnusableSaid {
public:
    enum class Words {
        Stand,  // nothing new to say
        Say,    // it became unusable: said now
        Go,     // usable again: the words said go
    };
    /// The follow found the file `unusable` (or read it whole, or this program wrote it).
    Words found(bool unusable) {
        const bool said = std::exchange(m_said, unusable);
        if (unusable && !said) return Words::Say;
        if (!unusable && said) return Words::Go;
        return Words::Stand;
    }

private:
    bool m_said = false;
};

/// The descriptors among `indices` (record numbers the program shows) whose name `now`, the file as
/// another program saved it, no longer gives as `before` did (names compared as the file compares
/// them), each once.
std::vector<RenamedChannel> renamedChannels(const ChannelDescriptorTable& before,
                                            const ChannelDescriptorTable& now,
                                            const std::vector<std::int16_t>& indices);

}  // namespace shared
