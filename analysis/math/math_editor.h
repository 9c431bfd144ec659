#pragma once
// What the math channel editor does with its working copy of the definitions, apart from
// its window: adding within the table's limit, importing export text, and saving.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/channel_table.h"
#include "analysis/math/math_definitions.h"
#include "shared/math/math_string.h"

namespace analysis::math {

inline constexpr std::string_view kSaveMathTitle = "Save Math";

class MathEditor {
public:
    /// The definitions as the window opened on them and what reading the file found then: the
    /// base its save merges against, which nothing else refreshes.
    std::vector<MathDefinition> Opened;
    platform::FileState OpenedState;
    /// The window's definitions; one it opened on keeps the definition line it was read from.
    std::vector<MathDefinition> Working;
    bool Changes = false;

    void Open(const MathDefinitionTable& table) {
        Opened = table.Records;
        OpenedState = table.State;
        Working = table.Records;
        Changes = false;
    }
    /// Whether the working list still holds the definitions it opened on: the same names and
    /// expressions in the same order.
    bool Unchanged() const;
    /// The refusal of a further definition (title `title`) when the list is full.
    std::optional<core::UserMessage> Full(std::string_view title = "New Math") const;
    /// Appends a definition with an empty expression; refused with a message (title `title`)
    /// when the list is full.
    std::optional<core::UserMessage> AddDefinition(std::string_view name, std::string_view expression = {},
                                                   std::string_view title = "New Math");

    /// Merges the chosen pairs of an export file in the chosen order: the first definition of
    /// the same name (exact) takes the expression when `overwrite(name)` agrees, any other pair
    /// is appended. Once the list is full the rest is refused with a message ("Import Math").
    std::optional<core::UserMessage> ImportDefinitions(
        const std::vector<std::pair<std::string, std::string>>& pairs, const std::vector<int>& chosen,
        const std::function<bool(const std::string& name)>& overwrite);

    /// Another program's save of the file while the window stands (`now`, the definitions as the
    /// file holds them now): each definition the window opened on and has not changed (its name
    /// and expression as opened) that the file holds under its name with another expression takes
    /// the file's, in the window and as opened, so that a later change of the user's is weighed
    /// against it. The definition at `editing` (the one the user is typing in; -1: none) stays.
    /// Gives the positions of the window's definitions that took the file's.
    std::vector<std::size_t> Follow(const std::vector<MathDefinition>& now, int editing);

    struct SaveOutcome {
        bool Saved = false;
        std::optional<core::UserMessage> Message;
        /// The write's own status: a refusal a box can ask about carries what it found
        /// (Error::changes).
        platform::Status Written;
    };
    /// Writes what the window changed into the file as it stands (SaveMathChannels, against the
    /// definitions it opened on), and the table becomes the file as written; where the list and
    /// the file then hold no definition, the file is deleted. A failure is reported and nothing
    /// counts as saved. A file that could not be read when the window opened is replaced only with
    /// an intent confirming that (by a file of the heading alone where the list is empty, never
    /// deleted), and one read in part written into only so. Once saved, the window is open on the
    /// table.
    SaveOutcome SaveMathChanges(MathDefinitionTable& table, std::string_view setupDirectory,
                                platform::WriteIntent intent);
};

/// The name a typed math channel name gives (trailing blanks removed, blanks made "_"), or
/// the refusal to show: shorter than 2 characters ("New Math") or already a definition's
/// name ("Math Name"). Illegal characters are checked before this.
struct NewMathName {
    std::string Name;
    std::optional<core::UserMessage> Refusal;
};
NewMathName CheckNewMathName(std::string_view typed, const std::vector<MathDefinition>& working);

/// Checks the first line of a typed expression and normalises it: names take the case of
/// the function, constant or channel they match (tried in that order), functions and
/// operators get a blank on each side, typed blanks go. With warnings off any text passes.
shared::math::Validation ValidateString(std::string_view typed, const std::vector<std::string>& constantNames,
                                        const std::vector<std::string>& channelNames, bool warningsOff);

inline constexpr std::string_view kImportMathTitle = "Import Math";

/// The lines of a math export file of the definitions at the positions: the heading
/// "[Export Math Channels]", then "name = expression".
std::vector<std::string> ExportMathLines(const std::vector<MathDefinition>& definitions,
                                         const std::vector<int>& positions);

}  // namespace analysis::math
