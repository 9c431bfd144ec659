/*
 * Keeps two lists of constants in memory, a car's own and the global one, and lets a window edit
 * whichever is shown before both are written back. Beside each list stand the copy last read or
 * written, the file's layout and its state; saving and merging go by these. Adding, changing,
 * removing and pasting touch the shown list and set a shared change flag. Saving writes the car's
 * list before the global one and reads each back, and following a file that changed on disk merges
 * it with the edits made here.
 */
#include "config/obmath/onboard_constants_editor.h"

#include <algorithm>

#include "shared/math/math_constants.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace config {

namespace {

// The cut is made in the single-byte code page, so 32 bytes are 32 characters; cutting the UTF-8
// text instead could split an accented letter or shorten the name too far.
std::string cutName(std::string_view name) {
    std::string cp = platform::fromUtf8(platform::trimRight(name));
    if (cp.size() > 32) cp.resize(32);
    return platform::toUtf8(cp);
}

}  // namespace

// The selection is a plain index that removals can leave past the end of the list, so the methods
// that act on it ask here first.
std::optional<std::size_t> OnboardConstantsEditor::currentInShown() {
    if (current && *current < shown().size()) return current;
    return std::nullopt;
}

// A full list is left as it was and the message is returned; no message means the constant was
// appended.
std::optional<EditorMessage> OnboardConstantsEditor::add(std::string_view name, std::string_view value) {
    if (shown().size() >= capacity())
        return EditorMessage{"Constants", "The list holds " + std::to_string(capacity()) +
                                              " constants; no more can be added."};
    shown().push_back({cutName(name), std::string(platform::trimRight(value))});
    changes = true;
    return std::nullopt;
}

void OnboardConstantsEditor::edit(std::string_view name, std::string_view value) {
    const auto at = currentInShown();
    if (!at) return;
    shown()[*at] = {cutName(name), std::string(platform::trimRight(value))};
    changes = true;
}

void OnboardConstantsEditor::removeCurrent() {
    const auto at = currentInShown();
    if (!at) return;
    removeAt({*at});
}

// Positions may come unsorted, repeated or out of range.
void OnboardConstantsEditor::removeAt(std::vector<std::size_t> positions) {
    // Erasing from the highest position down keeps the lower ones valid: {1, 3, 3} becomes 3, 1,
    // and removing 3 does not move 1. A repeat left in would erase a neighbour as well.
    std::sort(positions.rbegin(), positions.rend());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    auto& list = shown();
    for (std::size_t p : positions) {
        if (p >= list.size()) continue;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
        changes = true;
    }
    if (list.empty()) current.reset();
}

// Writes the tabbed form that paste reads back; positions past the end are skipped.
std::string OnboardConstantsEditor::copyText(const std::vector<std::size_t>& positions) const {
    const auto& list = showGlobal ? global : onboard;
    std::string text;
    for (std::size_t p : positions) {
        if (p >= list.size()) continue;
        text += std::string(platform::trimRight(list[p].name)) + "\t" + list[p].value + "\r\n";
    }
    return text;
}

void OnboardConstantsEditor::paste(std::string_view text) {
    // Pairs are name TAB value CR LF; a text without a TAB is read as name "," value "," pairs,
    // each next one two characters behind the last comma (after a blank or a line feed).
    const bool tabbed = text.find('\t') != std::string_view::npos;
    const char nameEnd = tabbed ? '\t' : ',';
    const char valueEnd = tabbed ? '\r' : ',';
    std::size_t at = 0;
    bool took = false;
    auto& list = shown();
    while (at < text.size()) {
        const std::size_t tab = text.find(nameEnd, at);
        if (tab == std::string_view::npos) break;
        const std::size_t cr = text.find(valueEnd, tab + 1);
        // A last pair without its closing character is dropped, while the pairs before it stay
        // taken.
        if (cr == std::string_view::npos) break;
        const std::string name(platform::trimRight(text.substr(at, tab - at)));
        const std::string value(platform::trimRight(text.substr(tab + 1, cr - tab - 1)));
        bool found = false;
        for (auto& c : list) {
            // A known name only gets the new value, so this works in a full list too; the first
            // new name beyond the capacity ends the paste.
            if (platform::trimRight(c.name) == name) {
                c.value = value;
                found = true;
            }
        }
        if (!found) {
            if (list.size() >= capacity()) break;
            list.push_back({cutName(name), value});
        }
        took = true;
        // Skips the closing character and the one behind it: in "A,1, B,2," the value ends at 3
        // and the next name starts at 5.
        at = cr + 2;
    }
    if (took) changes = true;
}

std::optional<EditorMessage> OnboardConstantsEditor::copyToOnboard() {
    // Checked before the car's list is cleared, so a refusal loses nothing.
    if (global.size() > kCarConstants)
        return EditorMessage{"Constants", "The global list holds " + std::to_string(global.size()) +
                                              " constants; a car takes at most " +
                                              std::to_string(kCarConstants) + ". Nothing was copied."};
    onboard.clear();
    // A link value is not carried over to the car's list; "0" takes its place.
    for (const auto& c : global)
        onboard.push_back({c.name, shared::math::IsLinkValue(c.value) ? std::string("0") : c.value});
    return std::nullopt;
}

platform::Status OnboardConstantsEditor::save(std::string_view mathDirectory, std::string_view setupDirectory,
                                              int car, platform::WriteIntent onboardIntent,
                                              platform::WriteIntent globalIntent) {
    // A list written was merged into the file as it stood: the window then holds the file as
    // written, another program's constants included, and that is what the next save goes over.
    if (onboardChanged()) {
        if (auto st =
                WriteCarConstants(mathDirectory, car, onboard, onboardLayout, onboardState, onboardIntent);
            !st)
            return st;
        if (auto again = ReadCarConstants(mathDirectory, car); again.status && again.state.isLoaded()) {
            onboard = std::move(again.constants);
            onboardLayout = std::move(again.layout);
            onboardState = std::move(again.state);
        }
        // The new baseline is set even when the reading back failed, and before the global list is
        // tried, so an error there does not undo what is recorded for the car's list.
        onboardRead = onboard;
        saved = true;
    }
    if (globalChanged()) {
        const std::string globalPath = shared::math::ConstantFilePath(setupDirectory);
        const auto records = constantRecords(global);
        if (auto st = shared::math::SaveGlobalConstants(setupDirectory, records, globalLayout, globalState,
                                                        globalIntent);
            !st) {
            // These two codes reach the caller with their own text; other failures get the path
            // put in front.
            if (st.code() == platform::ErrorCode::Refused || st.code() == platform::ErrorCode::Changed)
                return st;
            return platform::Status::fail(st.code(),
                                          "Unable to write file " + globalPath + "\n" + st.message());
        }
        // A file read back only in part is not taken over; the list in memory then stays and
        // becomes the baseline.
        if (auto again = ReadGlobalConstants(setupDirectory);
            again.state.isLoaded() && !again.state.isPartial()) {
            global = std::move(again.constants);
            globalLayout = std::move(again.layout);
            globalState = std::move(again.state);
        }
        globalRead = global;
    }
    changes = false;
    return {};
}

// A three-way merge of the list as edited, the list as last read and the file as it is now. Names
// are compared without trailing blanks. `takes` decides whether the file's version replaces the
// one here, and an empty value asks about a constant the file has lost.
void OnboardConstantsEditor::follow(
    bool globalList, std::vector<OnboardConstant> file, platform::FileState state,
    shared::math::ConstantFileLayout layout,
    const std::function<bool(const std::string&, const std::string&)>& takes) {
    auto& list = globalList ? global : onboard;
    auto& read = globalList ? globalRead : onboardRead;
    const auto namesake = [](const std::vector<OnboardConstant>& in, std::string_view name) {
        const std::string_view trimmed = platform::trimRight(name);
        const auto found = std::find_if(
            in.begin(), in.end(), [&](const auto& c) { return platform::trimRight(c.name) == trimmed; });
        return found == in.end() ? nullptr : &*found;
    };
    const bool shownList = globalList == showGlobal;
    // Copied before the lists are replaced, because the index may mean another constant
    // afterwards.
    const std::string currentName =
        shownList && current && *current < list.size() ? list[*current].name : std::string();
    std::vector<OnboardConstant> next;
    for (const auto& theirs : file) {
        const OnboardConstant* mine = namesake(list, theirs.name);
        if (!mine && namesake(read, theirs.name)) continue;  // deleted here
        // A constant new in the file is taken without asking; otherwise the file's order is kept
        // with the value `takes` chose.
        next.push_back(!mine || takes(theirs.name, theirs.value) ? theirs : *mine);
    }
    // A constant the file no longer holds: one added here stays, so does one the user touched.
    for (const auto& mine : list) {
        if (namesake(file, mine.name)) continue;
        if (!namesake(read, mine.name) || !takes(mine.name, {})) next.push_back(mine);
    }
    // Must follow both loops, which still need the old baseline to tell a deletion here from an
    // addition in the file.
    read = std::move(file);
    list = std::move(next);
    (globalList ? globalState : onboardState) = std::move(state);
    (globalList ? globalLayout : onboardLayout) = std::move(layout);
    // The selection belongs to the other list then and stays untouched.
    if (!shownList) return;
    current.reset();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (!currentName.empty() && list[k].name == currentName) current = k;
}

GlobalConstantsRead ReadGlobalConstants(std::string_view setupDirectory) {
    GlobalConstantsRead read;
    auto load = shared::math::LoadGlobalConstants(setupDirectory);
    read.constants = onboardConstants(load.Constants);
    for (auto& m : load.Messages) read.messages.push_back({m.Title, m.Text});
    read.state = std::move(load.State);
    read.layout = std::move(load.Layout);
    read.notReadNow = load.NotReadNow;
    return read;
}

// A plain value is returned unchanged without calling `resolve`; a link value keeps its text and
// gets the number it resolves to in brackets behind it.
std::string shownGlobalValue(std::string_view value,
                             const std::function<std::string(std::string_view)>& resolve) {
    if (!shared::math::IsLinkValue(value)) return std::string(value);
    return std::string(value) + " - (" + platform::cstr(platform::Val(resolve(value))) + ")";
}

}  // namespace config
