#include "analysis/math/math_definitions.h"

#include <array>

#include "analysis/math/math_function_table.h"
#include "shared/math/definition_merge.h"
#include "shared/math/math_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/folder_paths.h"
#include "shared/input_items.h"

namespace analysis::math {
namespace {

constexpr std::string_view kHeadingMark = "ZAQ Math Channels";

bool isNameCharacter(char c) {
    const char u = platform::upperCp1252(c);
    return (u >= 'A' && u <= 'Z') || c == '_';
}

// One blank in front of an expression that begins with a function name standing alone, so
// the compiler reads the name as a word.
std::string withFunctionPrefix(std::string expression) {
    for (std::int16_t j = 0; j <= kLastFunctionName; ++j) {
        const std::string_view name = kMathFunctionTable[static_cast<std::size_t>(j)];
        if (expression.compare(0, name.size(), name) != 0) continue;
        if (expression.size() > name.size() && isNameCharacter(expression[name.size()])) continue;
        return " " + expression;
    }
    return expression;
}

// The name of a definition line: the text before its first "[" when that is not its first
// character, as a 32-character field holds it; "Undefined" otherwise.
std::string nameOf(std::string_view line) {
    const std::size_t open = line.find('[');
    return open != std::string_view::npos && open > 0 ? shared::math::FieldName(line.substr(0, open))
                                                      : "Undefined";
}

// The expression of a definition line: the text after its first "=" (all of it without one),
// left-trimmed, with the blank a function name in front takes.
std::string expressionOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    const std::string_view rest = equals == std::string_view::npos ? line : line.substr(equals + 1);
    return withFunctionPrefix(std::string(platform::trimLeft(rest)));
}

// The definition line an item of the file gives, or none for an empty item or a heading.
std::optional<std::string> definitionLineOf(std::string_view item) {
    if (item.empty() || item.find(kHeadingMark) != std::string_view::npos) return std::nullopt;
    return std::string(platform::trimRight(item));
}

// "MATHCHL.DEF" as a save merges it: the definitions LoadMathChannels takes, each by its name.
const shared::math::DefinitionFileKind& definitionFile() {
    static const shared::math::DefinitionFileKind kind{
        kMathHeading,
        kHeadingMark,
        true,
        kMaxMathDefinitions,
        [](std::string_view item) -> std::optional<shared::math::MathDefinitionRecord> {
            const auto line = definitionLineOf(item);
            if (!line) return std::nullopt;
            return shared::math::MathDefinitionRecord{nameOf(*line), expressionOf(*line)};
        },
        [](const shared::math::MathDefinitionRecord& definition, std::size_t position) {
            return BuildDefinitionLine(definition.Name, position, definition.Expression);
        },
        "expression"};
    return kind;
}

}  // namespace

std::string MathDefinitionPath(std::string_view setupDirectory) {
    return shared::FolderFile(setupDirectory, kMathDefinitionFile);
}

MathLoad LoadMathChannels(std::string_view setupDirectory) {
    MathLoad load;
    shared::math::DefinitionText read =
        shared::math::ReadDefinitionText(MathDefinitionPath(setupDirectory), kHeadingMark);
    load.Table.State = std::move(read.State);
    if (load.Table.State.isUnusable()) {
        load.Messages.push_back(
            {std::string(kLoadMathTitle),
             shared::math::UnusableFileMessage("Error loading math definitions", load.Table.State)});
        return load;
    }
    std::size_t found = 0;
    std::string longName;
    for (const std::string& item : shared::SplitInputItems(read.Text)) {
        auto line = definitionLineOf(item);
        if (!line) continue;
        ++found;
        if (load.Table.Records.size() == kMaxMathDefinitions) continue;
        MathDefinition d;
        d.DefinitionLine = std::move(*line);
        // A save writes each line anew from the name its field holds.
        const std::size_t open = d.DefinitionLine.find('[');
        if (open != std::string::npos && longName.empty() &&
            platform::fromUtf8(std::string_view(d.DefinitionLine).substr(0, open)).size() > 32)
            longName = d.DefinitionLine.substr(0, open);
        load.Table.Records.push_back(std::move(d));
    }
    if (found > kMaxMathDefinitions) {
        load.Table.State.keptOnlyPart("the last " + std::to_string(found - kMaxMathDefinitions) + " of its " +
                                      std::to_string(found) + " definitions (the table holds " +
                                      std::to_string(kMaxMathDefinitions) + ")");
    }
    if (!longName.empty())
        load.Table.State.keptOnlyPart("the whole names of definitions longer than 32 characters (" +
                                      longName + ")");
    if (load.Table.State.isPartial())
        load.Messages.push_back({std::string(kLoadMathTitle), load.Table.State.describePartial() + "."});
    return load;
}

std::optional<core::UserMessage> ParseMathChannels(MathDefinitionTable& table) {
    const std::size_t count = table.Records.size();
    for (std::size_t i = 0; i < count; ++i) {
        MathDefinition& d = table.Records[i];
        const std::string_view line = d.DefinitionLine;
        const std::size_t open = line.find('[');
        d.Name = nameOf(line);
        std::int16_t id = static_cast<std::int16_t>(i);
        if (const std::size_t close = line.find(']'); close != std::string_view::npos) {
            const std::size_t from = open == std::string_view::npos ? 0 : open + 1;
            auto whole = platform::cint(platform::Val(close >= from ? line.substr(from, close - from) : ""));
            if (close < from || !whole) {
                return core::UserMessage{"Process math channels", "Error processing math definitions"};
            }
            id = *whole;
        }
        d.Id = id;
        d.Expression = expressionOf(line);
    }
    return std::nullopt;
}

platform::Status SaveMathChannels(const std::vector<MathDefinition>& opened, MathDefinitionTable& table,
                                  std::string_view setupDirectory, platform::WriteIntent intent) {
    if (table.State.path.empty()) table.State.path = MathDefinitionPath(setupDirectory);
    if (table.State.isUnusable()) {
        // Nothing could be read of it: replaced whole once the user agreed.
        std::vector<std::string> lines{std::string(kMathHeading)};
        for (std::size_t i = 0; i < table.Records.size(); ++i) {
            const MathDefinition& d = table.Records[i];
            lines.push_back(BuildDefinitionLine(d.Name, i, d.Expression));
        }
        if (auto st = shared::math::WriteDefinitionLines(table.State, lines, intent); !st) return st;
    } else {
        std::vector<shared::math::MathDefinitionRecord> before;
        for (const MathDefinition& d : opened)
            before.push_back({std::string(platform::trimRight(d.Name)), d.Expression});
        // A definition the window opened on still holds the line it was read from, whatever
        // name it has now; one the window added holds none.
        std::vector<bool> taken(opened.size(), false);
        std::vector<shared::math::MathDefinitionRecord> after;
        for (const MathDefinition& d : table.Records) {
            shared::math::MathDefinitionRecord record{std::string(platform::trimRight(d.Name)), d.Expression};
            for (std::size_t k = 0; k < opened.size() && !d.DefinitionLine.empty(); ++k) {
                if (taken[k] || opened[k].DefinitionLine != d.DefinitionLine) continue;
                taken[k] = true;
                record.Opened = k;
                break;
            }
            after.push_back(std::move(record));
        }
        if (auto st = shared::math::MergeDefinitionFile(table.State.path, definitionFile(), before, after,
                                                        table.State, intent);
            !st)
            return st;
    }
    // The table is the file as it now stands.
    MathLoad now = LoadMathChannels(setupDirectory);
    table = std::move(now.Table);
    (void)ParseMathChannels(table);
    return platform::Status::success();
}

std::string BuildDefinitionLine(std::string_view name, std::size_t position, std::string_view expression) {
    std::string digits = std::to_string(position);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return std::string(platform::trimRight(name)) + "[" + digits + "] = " + std::string(expression);
}

}  // namespace analysis::math
