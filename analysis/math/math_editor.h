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
    std::vector<MathDefinition> Working;
    bool Changes = false;

    void Open(const MathDefinitionTable& table) {
        Working = table.Records;
        Changes = false;
    }
    /// Whether the working list still holds the table's definitions: the same names and
    /// expressions in the same order.
    bool SameAs(const MathDefinitionTable& table) const;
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

    struct SaveOutcome {
        bool Saved = false;
        std::optional<core::UserMessage> Message;
    };
    /// Copies the working list into the table with fresh definition lines and writes the
    /// file; an empty list deletes it. A failure is reported and nothing counts as saved. A file
    /// that could not be read, was read in part or changed since it was read (the table's State)
    /// is replaced only with an intent confirming that, and one that could not be read then by a
    /// file of the heading alone where the list is empty, never deleted.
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
