#pragma once
// The working copy of the on-board math editor: the math channels (position j is channel id
// 192 + j) as the window edits them, the current channel and the flags of the window. Only a
// save hands the copy back as definition lines.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shared/math/math_string.h"
#include "config/obmath/onboard_math_file.h"

namespace config {

struct OnboardMathChannel {
    std::string name;  // at most 32 characters
    std::string math;  // normal form
    bool operator==(const OnboardMathChannel&) const = default;
};

/// A message for the user: title and text.
struct EditorMessage {
    std::string title;
    std::string text;
};

class OnboardMathEditor {
public:
    explicit OnboardMathEditor(const OnboardMathDefinitions& definitions);

    /// The definitions as the window opened on them, or as another program's save left them
    /// since: the base its save merges against.
    OnboardMathDefinitions read;
    std::vector<OnboardMathChannel> working;
    /// The channels as the window opened with them, to tell whether anything changed.
    std::vector<OnboardMathChannel> opened;
    std::optional<std::size_t> current;
    bool changes = false;
    bool dontWarn = false;

    /// Checks and normalises the typed math string of the current channel against the
    /// on-board functions and operators and the names of the constants and channels; an
    /// accepted string becomes the channel's.
    shared::math::Validation validate(std::string_view typed, const std::vector<std::string>& constantNames,
                                      const std::vector<std::string>& channelNames);
    /// The name a new channel takes, or why the typed one is refused.
    std::variant<std::string, EditorMessage> newChannelName(std::string_view typed) const;
    /// Appends a channel and makes it current.
    void addChannel(const std::string& name);
    /// Removes the current channel; position 0 becomes current (none when empty).
    void deleteCurrent();
    /// Imported channels: a namesake's math string is replaced when `overwrite` agrees, any
    /// other channel is appended while there is room. With no channel current, the first one
    /// becomes current, so a save keeps them. The names refused for want of room.
    std::vector<std::string> importChannels(const std::vector<std::pair<std::string, std::string>>& items,
                                            const std::vector<int>& chosen,
                                            const std::function<bool(const std::string&)>& overwrite);
    /// Another program saved the definitions: `file` becomes the base and what the window opened
    /// with, and each channel takes the file's math string where `takes` (the channel's name, the
    /// file's math string, empty where the file no longer holds it) says the user did not touch
    /// it. Channels the user made stay, those the user deleted stay deleted; the current channel
    /// stays current.
    void follow(const OnboardMathDefinitions& file,
                const std::function<bool(const std::string& name, const std::string& math)>& takes);
    /// The definition lines and names of the working copy, as a save writes them.
    OnboardMathDefinitions definitions() const;
};

}  // namespace config
