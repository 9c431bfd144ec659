/*
 * Keeps the channels of the on-board math window in memory and turns them back into definition
 * lines. Definitions are split into name and math pairs on the way in, and numbered afresh from
 * their order on the way out, so a channel's place in the list decides its id. Beside the edited
 * list stand the definitions last read and the channels they gave; merging another program's save
 * needs both to tell a deletion made here from a channel that is new in the file.
 */
#include "config/obmath/onboard_math_editor.h"

#include <algorithm>
#include <span>

#include "config/obmath/onboard_math_compiler.h"
#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"

namespace config {

namespace {

std::vector<OnboardMathChannel> channelsOf(const OnboardMathDefinitions& definitions) {
    std::vector<OnboardMathChannel> channels;
    for (std::size_t j = 0; j < definitions.lines.size(); ++j) {
        // The names may be fewer than the lines; a line without an entry gets its name from the
        // text before its "[".
        const std::string name =
            j < definitions.names.size() ? definitions.names[j] : definitionName(definitions.lines[j]);
        channels.push_back({name, mathStringOf(definitions.lines[j])});
    }
    return channels;
}

// Trailing blanks do not count, upper and lower case do. The pointer leads into `channels`, so it
// holds only until that vector changes.
const OnboardMathChannel* namesake(const std::vector<OnboardMathChannel>& channels, std::string_view name) {
    const std::string_view trimmed = platform::trimRight(name);
    const auto found = std::find_if(channels.begin(), channels.end(),
                                    [&](const auto& c) { return platform::trimRight(c.name) == trimmed; });
    return found == channels.end() ? nullptr : &*found;
}

}  // namespace

OnboardMathEditor::OnboardMathEditor(const OnboardMathDefinitions& definitions)
    : read(definitions), working(channelsOf(definitions)) {
    if (!working.empty()) current = 0;
    opened = working;
}

// A merge by name: the file's channels come first, in the file's order, then those kept from here.
// A channel whose place changes gets another id.
void OnboardMathEditor::follow(const OnboardMathDefinitions& file,
                               const std::function<bool(const std::string&, const std::string&)>& takes) {
    const std::vector<OnboardMathChannel> saved = channelsOf(file);
    const std::string currentName = current && *current < working.size() ? working[*current].name : "";
    std::vector<OnboardMathChannel> next;
    for (const auto& theirs : saved) {
        const OnboardMathChannel* mine = namesake(working, theirs.name);
        // Missing here but present at opening means the user deleted it; missing from both means
        // the other program added it, so it is taken below.
        if (!mine && namesake(opened, theirs.name)) continue;  // deleted here
        next.push_back(!mine || takes(theirs.name, theirs.math) ? theirs : *mine);
    }
    // A channel the file no longer holds: one made here stays, so does one the user touched.
    for (const auto& mine : working) {
        if (namesake(saved, mine.name)) continue;
        // A channel known at opening and now gone from the file is dropped, unless `takes` reports
        // that the user touched it.
        if (!namesake(opened, mine.name) || !takes(mine.name, {})) next.push_back(mine);
    }
    // The base moves on after both loops, because they still compare with the old `opened` and
    // `working`.
    read = file;
    opened = saved;
    working = std::move(next);
    current.reset();
    for (std::size_t j = 0; j < working.size(); ++j)
        if (!currentName.empty() && working[j].name == currentName) current = j;
    if (!current && !working.empty()) current = 0;
}

shared::math::Validation OnboardMathEditor::validate(std::string_view typed,
                                                     const std::vector<std::string>& constantNames,
                                                     const std::vector<std::string>& channelNames) {
    static constexpr std::span<const std::string_view> table(kOnboardMathFunctions);
    const shared::math::MathWords words{table.subspan(0, kFirstOnboardOperator),
                                        table.subspan(kFirstOnboardOperator), ""};
    auto v = shared::math::NormaliseMathString(typed, words, constantNames, channelNames, dontWarn);
    // An accepted but empty string leaves the channel's math as it was.
    if (v.Accepted && !v.Empty && current) working[*current].math = v.Text;
    return v;
}

std::variant<std::string, EditorMessage> OnboardMathEditor::newChannelName(std::string_view typed) const {
    if (shared::HasIllegalCharacters(typed))
        return EditorMessage{std::string(shared::kCheckStringTitle),
                             std::string(shared::kIllegalCharacterText)};
    // Trailing blanks do not help to reach the length: "A  " counts as 1 and is refused.
    if (platform::trimRight(typed).size() < 2)
        return EditorMessage{"New math", "Math channel names must be at least 2 characters"};
    const std::string name = shared::ReplaceSpaces(typed);
    for (const auto& c : working) {
        if (platform::trimRight(c.name) == name)
            return EditorMessage{"Math Name", "Math channel name already in use !"};
    }
    return name;
}

// With a full list nothing is added and the current channel stays, without a message.
void OnboardMathEditor::addChannel(const std::string& name) {
    if (working.size() >= kOnboardMathChannels) return;
    working.push_back({CutDefinitionName(name), {}});
    current = working.size() - 1;
}

// Later channels move down one place: deleting position 2 turns id 195 into 194.
void OnboardMathEditor::deleteCurrent() {
    if (!current || *current >= working.size()) return;
    working.erase(working.begin() + static_cast<std::ptrdiff_t>(*current));
    current = working.empty() ? std::nullopt : std::optional<std::size_t>(0);
    changes = true;
}

std::vector<std::string> OnboardMathEditor::importChannels(
    const std::vector<std::pair<std::string, std::string>>& items, const std::vector<int>& chosen,
    const std::function<bool(const std::string&)>& overwrite) {
    std::vector<std::string> refused;
    for (int k : chosen) {
        if (k < 0 || static_cast<std::size_t>(k) >= items.size()) continue;
        const auto& [name, math] = items[static_cast<std::size_t>(k)];
        const std::string_view trimmed = platform::trimRight(name);
        auto found = std::find_if(working.begin(), working.end(),
                                  [&](const auto& c) { return platform::trimRight(c.name) == trimmed; });
        if (found != working.end()) {
            // Only the math is replaced, so the channel keeps its position and id; this works in a
            // full list too.
            if (overwrite(std::string(trimmed))) found->math = math;
        } else if (working.size() < kOnboardMathChannels) {
            working.push_back({CutDefinitionName(trimmed), math});
        } else {
            refused.emplace_back(trimmed);
        }
    }
    if (!current && !working.empty()) current = 0;
    changes = true;
    return refused;
}

OnboardMathDefinitions OnboardMathEditor::definitions() const {
    OnboardMathDefinitions d;
    for (std::size_t j = 0; j < working.size(); ++j) {
        d.lines.push_back(definitionLine(working[j].name, j, working[j].math));
        d.names.push_back(working[j].name);
    }
    return d;
}

}  // namespace config
