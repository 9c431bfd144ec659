#include "analysis/math/math_editor.h"

#include <filesystem>

#include "analysis/math/math_text.h"
#include "shared/format_helpers.h"
#include "shared/input_items.h"

namespace analysis::math {

std::optional<core::UserMessage> MathEditor::AddDefinition(std::string_view name, std::string_view expression,
                                                           std::string_view title) {
    if (Working.size() >= kMaxMathDefinitions) {
        return core::UserMessage{std::string(title), "No more than " + std::to_string(kMaxMathDefinitions) +
                                                         " math channels can be defined"};
    }
    MathDefinition d;
    d.Name = FieldName(name);
    d.Expression = std::string(expression);
    Working.push_back(std::move(d));
    return std::nullopt;
}

MathEditor::SaveOutcome MathEditor::SaveMathChanges(MathDefinitionTable& table,
                                                    std::string_view setupDirectory) {
    SaveOutcome outcome;
    if (CutShort) {
        outcome.Message = core::UserMessage{
            std::string(kSaveMathTitle),
            "The math definition file holds more definitions than were loaded. It is not saved over."};
        return outcome;
    }
    std::vector<MathDefinition> records = Working;
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].DefinitionLine = BuildDefinitionLine(records[i].Name, i, records[i].Expression);
    }
    if (records.empty()) {
        std::error_code ec;
        std::filesystem::remove(MathDefinitionPath(setupDirectory), ec);
        if (ec) {
            outcome.Message = core::UserMessage{std::string(kSaveMathTitle), "Error saving math definitions"};
            return outcome;
        }
    } else {
        MathDefinitionTable next{records, false};
        if (auto st = SaveMathChannels(next, setupDirectory); !st) {
            outcome.Message = core::UserMessage{std::string(kSaveMathTitle), "Error saving math definitions"};
            return outcome;
        }
    }
    table.Records = std::move(records);
    table.CutShort = false;
    Changes = false;
    outcome.Saved = true;
    return outcome;
}

NewMathName CheckNewMathName(std::string_view typed, const std::vector<MathDefinition>& working) {
    NewMathName result;
    if (TrimRight(typed).size() < 2) {
        result.Refusal = core::UserMessage{"New Math", "Math channel names must be at least 2 characters"};
        return result;
    }
    result.Name = shared::ReplaceSpaces(typed);
    for (const auto& d : working) {
        if (TrimRight(d.Name) == result.Name) {
            result.Refusal = core::UserMessage{"Math Name", "Math channel name already in use !"};
            return result;
        }
    }
    return result;
}

std::optional<std::vector<std::pair<std::string, std::string>>> ParseMathExport(std::string_view text) {
    const auto [first, rest] = SplitFirstLine(text);
    if (first.find("Math Channel Definitions") == std::string_view::npos &&
        first.find("Export Math Channels") == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& item : shared::SplitInputItems(rest)) {
        const std::size_t equals = item.find('=');
        if (item.empty() || equals == std::string::npos) continue;
        pairs.emplace_back(std::string(TrimRight(std::string_view(item).substr(0, equals))),
                           std::string(TrimLeft(std::string_view(item).substr(equals + 1))));
    }
    return pairs;
}

}  // namespace analysis::math
