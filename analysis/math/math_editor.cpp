#include "analysis/math/math_editor.h"

#include <algorithm>
#include <filesystem>

#include "analysis/math/math_function_table.h"
#include "analysis/math/math_text.h"
#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"
#include "shared/input_items.h"

namespace analysis::math {

std::optional<core::UserMessage> MathEditor::Full(std::string_view title) const {
    if (Working.size() < kMaxMathDefinitions) return std::nullopt;
    return core::UserMessage{std::string(title), "No more than " + std::to_string(kMaxMathDefinitions) +
                                                     " math channels can be defined"};
}

std::optional<core::UserMessage> MathEditor::AddDefinition(std::string_view name, std::string_view expression,
                                                           std::string_view title) {
    if (auto full = Full(title)) return full;
    MathDefinition d;
    d.Name = FieldName(name);
    d.Expression = std::string(expression);
    Working.push_back(std::move(d));
    return std::nullopt;
}

std::optional<core::UserMessage> MathEditor::ImportDefinitions(
    const std::vector<std::pair<std::string, std::string>>& pairs, const std::vector<int>& chosen,
    const std::function<bool(const std::string& name)>& overwrite) {
    std::optional<core::UserMessage> refused;
    for (int c : chosen) {
        if (c < 0 || static_cast<std::size_t>(c) >= pairs.size()) continue;
        const auto& [name, expression] = pairs[static_cast<std::size_t>(c)];
        auto same = std::find_if(Working.begin(), Working.end(), [&name = name](const MathDefinition& d) {
            return platform::trimRight(d.Name) == name;
        });
        if (same != Working.end()) {
            if (overwrite(name)) same->Expression = expression;
        } else if ((refused = AddDefinition(name, expression, kImportMathTitle))) {
            break;
        }
    }
    Changes = true;
    return refused;
}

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

namespace {

bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view name) {
    if (name.empty() || pos + name.size() > text.size()) return false;
    return platform::equalNoCase(text.substr(pos, name.size()), name);
}

}  // namespace

Validation NormaliseMathString(std::string_view typed, const MathWords& words,
                               const std::vector<std::string>& constantNames,
                               const std::vector<std::string>& channelNames, bool warningsOff) {
    Validation v;
    std::string t(platform::trim(typed));
    if (const std::size_t cr = t.find('\r'); cr != std::string::npos)
        t = std::string(platform::trimRight(t.substr(0, cr)));
    if (t.empty()) {
        v.Accepted = true;
        v.Empty = true;
        return v;
    }
    std::size_t pos = 0;
    while (pos < t.size()) {
        const char c = t[pos];
        const char u = platform::upperCp1252(c);
        if (c == ' ') {
            // A typed blank goes with the blanks after it; those put in front of it stay.
            std::size_t end = pos;
            while (end < t.size() && t[end] == ' ') ++end;
            t.erase(pos, end - pos);
        } else if (c == '(' || c == ')' || (c >= '0' && c <= '9')) {
            ++pos;
        } else if (c == '.') {
            ++pos;
            if (pos >= t.size() || t[pos] < '0' || t[pos] > '9') {
                v.Error = "Illegal character in math string" + std::string(words.ErrorEnd);
                break;
            }
        } else if (u >= 'A' && u <= 'Z') {
            const auto whole = [&](std::string_view name) {
                return startsWithNoCase(t, pos, name) &&
                       shared::IsWholeWord(t, static_cast<std::int16_t>(pos + 1), name);
            };
            bool matched = false;
            for (const std::string_view name : words.Functions) {
                if (matched) break;
                if (!whole(name)) continue;
                t.replace(pos, name.size(), " " + std::string(name) + " ");
                pos += name.size() + 2;
                matched = true;
            }
            for (const auto* names : {&constantNames, &channelNames}) {
                for (const std::string& full : *names) {
                    if (matched) break;
                    const std::string_view name = platform::trimRight(full);
                    if (!whole(name)) continue;
                    t.replace(pos, name.size(), name);
                    pos += name.size();
                    matched = true;
                }
            }
            if (!matched) {
                v.Error = "Undefined channel or constant in math string" + std::string(words.ErrorEnd);
                ++pos;
            }
        } else {
            bool matched = false;
            for (const std::string_view op : words.Operators) {
                if (matched) break;
                if (t.compare(pos, op.size(), op) != 0) continue;
                t.replace(pos, op.size(), " " + std::string(op) + " ");
                pos += op.size() + 2;
                matched = true;
            }
            if (!matched) {
                v.Error = "Unrecognized operator in math string" + std::string(words.ErrorEnd);
                ++pos;
            }
        }
    }
    int depth = 0;
    for (char c : t) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth != 0) v.Error = "Parenthesis error in math string" + std::string(words.ErrorEnd);
    v.Text = t;
    v.Accepted = v.Error.empty() || warningsOff;
    return v;
}

Validation ValidateString(std::string_view typed, const std::vector<std::string>& constantNames,
                          const std::vector<std::string>& channelNames, bool warningsOff) {
    static constexpr std::span<const std::string_view> table(kMathFunctionTable);
    const MathWords words{table.subspan(0, kLastFunctionName + 1), table.subspan(kFirstOperator), " !"};
    return NormaliseMathString(typed, words, constantNames, channelNames, warningsOff);
}

NewMathName CheckNewMathName(std::string_view typed, const std::vector<MathDefinition>& working) {
    NewMathName result;
    if (platform::trimRight(typed).size() < 2) {
        result.Refusal = core::UserMessage{"New Math", "Math channel names must be at least 2 characters"};
        return result;
    }
    result.Name = shared::ReplaceSpaces(typed);
    for (const auto& d : working) {
        if (platform::trimRight(d.Name) == result.Name) {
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
        pairs.emplace_back(std::string(platform::trimRight(std::string_view(item).substr(0, equals))),
                           std::string(platform::trimLeft(std::string_view(item).substr(equals + 1))));
    }
    return pairs;
}

}  // namespace analysis::math
