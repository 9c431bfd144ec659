#include "analysis/math/math_definitions.h"

#include <array>

#include "analysis/math/math_function_table.h"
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
        if (item.empty() || item.find(kHeadingMark) != std::string::npos) continue;
        ++found;
        if (load.Table.Records.size() == kMaxMathDefinitions) continue;
        MathDefinition d;
        d.DefinitionLine = std::string(platform::trimRight(item));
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
        d.Name = open != std::string_view::npos && open > 0 ? shared::math::FieldName(line.substr(0, open))
                                                            : "Undefined";
        std::int16_t id = static_cast<std::int16_t>(i);
        if (const std::size_t close = line.find(']'); close != std::string_view::npos) {
            const std::size_t from = open == std::string_view::npos ? 0 : open + 1;
            auto whole = platform::cint(platform::Val(close >= from ? line.substr(from, close - from) : ""));
            if (close < from || !whole) {
                return core::UserMessage{"Process math channels", "Error processing math definitions"};
            }
            id = *whole;
        }
        const std::size_t equals = line.find('=');
        const std::string_view rest = equals == std::string_view::npos ? line : line.substr(equals + 1);
        d.Id = id;
        d.Expression = withFunctionPrefix(std::string(platform::trimLeft(rest)));
    }
    return std::nullopt;
}

platform::Status SaveMathChannels(MathDefinitionTable& table, std::string_view setupDirectory,
                                  platform::WriteIntent intent) {
    std::vector<std::string> lines{std::string(kMathHeading)};
    for (const auto& d : table.Records) lines.push_back(d.DefinitionLine);
    if (table.State.path.empty()) table.State.path = MathDefinitionPath(setupDirectory);
    return shared::math::WriteDefinitionLines(table.State, lines, intent);
}

std::string BuildDefinitionLine(std::string_view name, std::size_t position, std::string_view expression) {
    std::string digits = std::to_string(position);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return std::string(platform::trimRight(name)) + "[" + digits + "] = " + std::string(expression);
}

}  // namespace analysis::math
