/*
 * Edits a private list of math definitions and merges it back into the definition file on request.
 * Opening a table fills two lists: the working one takes the additions, imports and typed changes,
 * while the other stays as the base by which a change is recognised. A save by another program is
 * folded into both lists at once, so an untouched definition still counts as untouched. Saving
 * compares the two lists, then opens the editor again on the result. The free functions prepare
 * names, expression text and export lines and leave the editor's state alone.
 */
#include "analysis/math/math_editor.h"

#include <algorithm>
#include <filesystem>

#include "analysis/math/math_function_table.h"
#include "shared/math/math_text.h"
#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"
#include "shared/input_items.h"

namespace analysis::math {

// An empty result means there is room; the title only heads the message. The test is on the size
// before adding, so a list holding exactly kMaxMathDefinitions is already full.
std::optional<core::UserMessage> MathEditor::Full(std::string_view title) const {
    if (Working.size() < kMaxMathDefinitions) return std::nullopt;
    return core::UserMessage{std::string(title), "No more than " + std::to_string(kMaxMathDefinitions) +
                                                     " math channels can be defined"};
}

// The limit is tested before anything is built, so a refusal leaves Working as it was.
// DefinitionLine stays empty on the new entry, which is how Follow knows to pass over it.
std::optional<core::UserMessage> MathEditor::AddDefinition(std::string_view name, std::string_view expression,
                                                           std::string_view title) {
    if (auto full = Full(title)) return full;
    MathDefinition d;
    d.Name = shared::math::FieldName(name);
    d.Expression = std::string(expression);
    Working.push_back(std::move(d));
    return std::nullopt;
}

// Positions outside `pairs` are skipped. A refusal ends the loop but undoes nothing: with one
// place left and three new names chosen, the first is appended, the second is refused and the
// third is not looked at.
std::optional<core::UserMessage> MathEditor::ImportDefinitions(
    const std::vector<std::pair<std::string, std::string>>& pairs, const std::vector<int>& chosen,
    const std::function<bool(const std::string& name)>& overwrite) {
    std::optional<core::UserMessage> refused;
    for (int c : chosen) {
        if (c < 0 || static_cast<std::size_t>(c) >= pairs.size()) continue;
        const auto& [name, expression] = pairs[static_cast<std::size_t>(c)];
        // The search runs over Working afresh for each pair, so it also sees entries appended
        // earlier in the same import. Trailing blanks are dropped from the stored name only, not
        // from the imported one.
        auto same = std::find_if(Working.begin(), Working.end(), [&name = name](const MathDefinition& d) {
            return platform::trimRight(d.Name) == name;
        });
        if (same != Working.end()) {
            // The callback is asked only when the name is taken; declining keeps the old
            // expression and the import goes on. Name and DefinitionLine stay, so the entry can
            // still be paired with its opened one.
            if (overwrite(name)) same->Expression = expression;
        } else if ((refused = AddDefinition(name, expression, kImportMathTitle))) {
            break;
        }
    }
    Changes = true;
    return refused;
}

// Lines follow the order of `positions`, and a repeated position gives a repeated line. Positions
// out of range are skipped, so an empty or wholly invalid choice gives the heading alone.
std::vector<std::string> ExportMathLines(const std::vector<MathDefinition>& definitions,
                                         const std::vector<int>& positions) {
    std::vector<std::string> lines{"[Export Math Channels]"};
    for (int p : positions) {
        if (p < 0 || static_cast<std::size_t>(p) >= definitions.size()) continue;
        const auto& d = definitions[static_cast<std::size_t>(p)];
        lines.push_back(std::string(platform::trimRight(d.Name)) + " = " + d.Expression);
    }
    return lines;
}

// The four-iterator form of std::equal also compares the lengths, so an added or deleted
// definition counts as a change. DefinitionLine is not compared.
bool MathEditor::Unchanged() const {
    return std::equal(Working.begin(), Working.end(), Opened.begin(), Opened.end(),
                      [](const MathDefinition& a, const MathDefinition& b) {
                          return a.Name == b.Name && a.Expression == b.Expression;
                      });
}

// Example: A was opened as "x" and the file now says "y". If the window still shows "x", both
// lists take "y" and the position is returned; if the user made it "z", the base stays "x" and
// nothing is returned.
std::vector<std::size_t> MathEditor::Follow(const std::vector<MathDefinition>& now, int editing) {
    std::vector<std::size_t> followed;
    for (std::size_t k = 0; k < Working.size(); ++k) {
        MathDefinition& shown = Working[k];
        // One added here holds no line read from the file; one typed in is the user's.
        if (static_cast<int>(k) == editing || shown.DefinitionLine.empty()) continue;
        // Paired by the line read from the file, not by position, because entries added to or
        // removed from Working would shift the positions.
        const auto opened = std::find_if(Opened.begin(), Opened.end(), [&](const MathDefinition& d) {
            return d.DefinitionLine == shown.DefinitionLine;
        });
        if (opened == Opened.end() || opened->Name != shown.Name || opened->Expression != shown.Expression)
            continue;
        const auto there = std::find_if(now.begin(), now.end(),
                                        [&](const MathDefinition& d) { return d.Name == shown.Name; });
        // A definition gone from the file, or renamed there, stays in the window as it is.
        if (there == now.end() || there->Expression == shown.Expression) continue;
        *opened = *there;
        // The whole record is taken, DefinitionLine included, in both lists; otherwise the next
        // call could not pair the two again.
        shown = *there;
        followed.push_back(k);
    }
    return followed;
}

// Work is done on `next`, so an early return leaves the caller's table, the base and Working
// unreplaced and Saved false.
MathEditor::SaveOutcome MathEditor::SaveMathChanges(MathDefinitionTable& table,
                                                    std::string_view setupDirectory,
                                                    platform::WriteIntent intent) {
    SaveOutcome outcome;
    // Permission is settled before the write, so a refusal returns with the file untouched and its
    // status in Written for the caller to ask about.
    if (OpenedState.isUnusable()) {
        if (auto allowed = platform::mayWriteOver(OpenedState, intent); !allowed) {
            outcome.Written = allowed;
            outcome.Message = core::UserMessage{std::string(kSaveMathTitle), allowed.message()};
            return outcome;
        }
    }
    MathDefinitionTable next{Working, OpenedState};
    outcome.Written = SaveMathChannels(Opened, next, setupDirectory, intent);
    if (!outcome.Written) {
        outcome.Message = core::UserMessage{std::string(kSaveMathTitle),
                                            "Error saving math definitions\n" + outcome.Written.message()};
        return outcome;
    }
    // Nothing left to define: no file, as the list is empty.
    if (Working.empty() && next.Records.empty() && next.State.isLoaded() && !OpenedState.isUnusable()) {
        // With an error_code the removal reports failure instead of throwing, and a file already
        // gone is no error.
        std::error_code ec;
        std::filesystem::remove(next.State.path, ec);
        if (ec) {
            // Written still holds the successful write here; Saved is the member that tells the
            // failure.
            outcome.Message = core::UserMessage{std::string(kSaveMathTitle), "Error saving math definitions"};
            return outcome;
        }
        next.State = platform::FileState::absent(next.State.path);
    }
    table = std::move(next);
    // Has to come after the move, since it copies the new base and working list out of `table`; it
    // also resets Changes.
    Open(table);
    outcome.Saved = true;
    return outcome;
}

shared::math::Validation ValidateString(std::string_view typed, const std::vector<std::string>& constantNames,
                                        const std::vector<std::string>& channelNames, bool warningsOff) {
    static constexpr std::span<const std::string_view> table(kMathFunctionTable);
    // One table serves both word lists: the functions run from the start up to and including
    // kLastFunctionName, hence the + 1, and the operators from kFirstOperator to the end.
    const shared::math::MathWords words{table.subspan(0, kLastFunctionName + 1),
                                        table.subspan(kFirstOperator), " !"};
    return shared::math::NormaliseMathString(typed, words, constantNames, channelNames, warningsOff);
}

NewMathName CheckNewMathName(std::string_view typed, const std::vector<MathDefinition>& working) {
    NewMathName result;
    // Measured without trailing blanks, so "a " counts as one character and is refused.
    if (platform::trimRight(typed).size() < 2) {
        result.Refusal = core::UserMessage{"New Math", "Math channel names must be at least 2 characters"};
        return result;
    }
    // The comparison below uses the converted name, so typing "Oil Temp" collides with an existing
    // "Oil_Temp". Name is filled even when that refusal follows; callers have to look at Refusal.
    result.Name = shared::ReplaceSpaces(typed);
    for (const auto& d : working) {
        if (platform::trimRight(d.Name) == result.Name) {
            result.Refusal = core::UserMessage{"Math Name", "Math channel name already in use !"};
            return result;
        }
    }
    return result;
}

}  // namespace analysis::math
