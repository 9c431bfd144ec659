#pragma once
// The working lists of the constants editor: the global constants ("CONSTANT.DEF" of the
// setup folder, which the analysis math reads by the same rules) and the onboard constants of
// the current car ("OBCONST" + car + ".DEF" of the math folder). Every edit changes only the
// shown list; a save writes both files.

#include <cstddef>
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
        : global(std::move(globals)), onboard(std::move(onboard)) {}

    std::vector<OnboardConstant> global;
    std::vector<OnboardConstant> onboard;
    bool showGlobal = true;
    std::optional<std::size_t> current;
    bool changes = false;
    bool saved = false;
    /// What reading the two files found: an unusable one is written over only when the user
    /// confirmed it; the constant file that held more than was loaded is never saved over.
    platform::FileState globalState;
    bool globalCutShort = false;
    platform::FileState onboardState;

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
    /// Writes the car constant file, then the constant file; on failure nothing is marked saved
    /// and the changes stay, and the failure names the file. A file the intent may not write
    /// over (platform::mayWriteOver) is left as it is: with WriteIntent::Own (nothing changed)
    /// quietly. The constant file that held more than was loaded is not saved over: said when
    /// the lists were changed.
    platform::Status save(std::string_view mathDirectory, std::string_view setupDirectory, int car,
                          platform::WriteIntent onboardIntent, platform::WriteIntent globalIntent);
};

/// The global constants of the setup folder, read by the analysis math's reader.
struct GlobalConstantsRead {
    std::vector<OnboardConstant> constants;
    std::vector<EditorMessage> messages;
    platform::FileState state;
    bool cutShort = false;
};
GlobalConstantsRead ReadGlobalConstants(std::string_view setupDirectory);

/// The text of a value as the global list shows it: a link value followed by " - (", the
/// number its link delivers now, and ")"; any other value as it is.
std::string shownGlobalValue(std::string_view value,
                             const std::function<std::string(std::string_view)>& resolve);

}  // namespace config
