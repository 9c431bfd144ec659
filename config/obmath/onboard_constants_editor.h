#pragma once
// The working lists of the constants editor: the global constants ("CONSTANT.DEF" of the
// setup folder, which the analysis math reads by the same rules) and the onboard constants of
// the current car ("OBCONST" + car + ".DEF" of the math folder). Every edit changes only the
// shown list; a save writes both files.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/obmath/onboard_math_editor.h"
#include "config/obmath/onboard_math_file.h"
#include "platform/core/result.h"

namespace config {

inline constexpr std::size_t kGlobalConstants = 513;

class OnboardConstantsEditor {
public:
    OnboardConstantsEditor(std::vector<OnboardConstant> globals, std::vector<OnboardConstant> onboard)
        : global(std::move(globals)), onboard(std::move(onboard)), globalRead(global),
          onboardRead(this->onboard) {}

    std::vector<OnboardConstant> global;
    std::vector<OnboardConstant> onboard;
    bool showGlobal = true;
    std::optional<std::size_t> current;
    bool changes = false;
    /// The car constant file was written: the car files take its values.
    bool saved = false;
    /// What reading the two files found, with the versions read: a save goes only over those
    /// versions unless the user confirmed it.
    platform::FileState globalState;
    platform::FileState onboardState;
    /// The lists as read (or last written), to tell what changed, and the files' other lines.
    std::vector<OnboardConstant> globalRead;
    std::vector<OnboardConstant> onboardRead;
    shared::math::ConstantFileLayout globalLayout;
    shared::math::ConstantFileLayout onboardLayout;

    bool globalChanged() const { return constantRecords(global) != constantRecords(globalRead); }
    bool onboardChanged() const { return constantRecords(onboard) != constantRecords(onboardRead); }

    std::vector<OnboardConstant>& shown() { return showGlobal ? global : onboard; }
    std::size_t capacity() const { return showGlobal ? kGlobalConstants : kCarConstants; }
    /// A current position that the shown list holds.
    std::optional<std::size_t> currentInShown();

    /// Appends a constant (name cut to 32 characters, both right-trimmed); refused when the
    /// shown list is full.
    std::optional<EditorMessage> add(std::string_view name, std::string_view value);
    void edit(std::string_view name, std::string_view value);
    void removeCurrent();
    /// Removes the constants at the positions.
    void removeAt(std::vector<std::size_t> positions);
    /// name TAB value CR LF for each position, in the given order.
    std::string copyText(const std::vector<std::size_t>& positions) const;
    /// Takes name TAB value CR LF pairs, or, from a text without a TAB, name "," value ","
    /// pairs, each next one two characters behind the last comma: every namesake takes the value, any other
    /// pair is appended while there is room.
    void paste(std::string_view text);
    /// The onboard list becomes a copy of the global one (a link value becomes "0"); refused
    /// when the global list holds more than the onboard list takes.
    std::optional<EditorMessage> copyToOnboard();
    /// Another program saved a list's file (`globalList`: the constant file, else the car constant
    /// file): what reading it found becomes the list as read, which a save merges against, and
    /// each constant of the list takes the file's value where `takes` (the name, the file's value,
    /// empty where the file no longer holds it) says the user did not touch it. Constants the
    /// user added stay, those the user deleted stay deleted; the current one stays current.
    void follow(bool globalList, std::vector<OnboardConstant> file, platform::FileState state,
                shared::math::ConstantFileLayout layout,
                const std::function<bool(const std::string& name, const std::string& value)>& takes);
    /// Writes the car constant file, then the constant file, each only when its list changed;
    /// on failure the changes stay, and the failure names the file. A file the intent may not
    /// write over (platform::mayWriteOver) is refused as a failure.
    platform::Status save(std::string_view mathDirectory, std::string_view setupDirectory, int car,
                          platform::WriteIntent onboardIntent, platform::WriteIntent globalIntent);
};

/// The global constants of the setup folder, read by the analysis math's reader.
struct GlobalConstantsRead {
    std::vector<OnboardConstant> constants;
    std::vector<EditorMessage> messages;
    platform::FileState state;
    shared::math::ConstantFileLayout layout;
    /// Not read now: another program's save was running (platform::couldNotReadNow).
    bool notReadNow = false;
};
GlobalConstantsRead ReadGlobalConstants(std::string_view setupDirectory);

/// The text of a value as the global list shows it: a link value followed by " - (", the
/// number its link delivers now, and ")"; any other value as it is.
std::string shownGlobalValue(std::string_view value,
                             const std::function<std::string(std::string_view)>& resolve);

}  // namespace config
