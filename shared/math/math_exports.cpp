/*
 * Turns the text of a math or constant export into pairs in file order. Both parsers split off the
 * first line, give nothing when it lacks their heading, then cut the rest into items and split
 * each at its first "=". A heading with no usable items gives an empty list, which callers must
 * tell apart from nothing.
 */
#include "shared/math/math_exports.h"

#include "platform/core/cp1252.h"
#include "shared/input_items.h"
#include "shared/math/math_text.h"

namespace shared::math {

namespace {

bool acceptsHeading(std::string_view first, MathExportReader reader) {
    // A case-sensitive search anywhere in the line. "Export Math Channels" contains "Export Math",
    // so both readers take it; "Math Channel Definitions" alone suits only Analysis.
    const auto holds = [first](std::string_view text) { return first.find(text) != std::string_view::npos; };
    if (reader == MathExportReader::Onboard) return holds("Export Math");
    return holds("Math Channel Definitions") || holds("Export Math Channels");
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> ParseMathExport(std::string_view text,
                                                                                MathExportReader reader) {
    const auto [first, rest] = SplitFirstLine(text);
    if (!acceptsHeading(first, reader)) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& item : shared::SplitInputItems(rest)) {
        const std::size_t equals = item.find('=');
        if (item.empty() || equals == std::string::npos) continue;
        // A later "=" stays in the expression: "A = B=C" gives "A" and "B=C".
        pairs.emplace_back(std::string(platform::trimRight(std::string_view(item).substr(0, equals))),
                           std::string(platform::trimLeft(std::string_view(item).substr(equals + 1))));
    }
    return pairs;
}

std::optional<std::vector<ConstantRecord>> ParseConstantExport(std::string_view text) {
    const auto [first, rest] = SplitFirstLine(text);
    if (first.find("Export Constants") == std::string_view::npos) return std::nullopt;
    std::vector<ConstantRecord> pairs;
    for (const std::string& item : shared::SplitInputItems(rest)) {
        const std::size_t equals = item.find('=');
        if (item.empty() || equals == std::string::npos) continue;
        // Neither side has to hold text: "X=" is kept with an empty value, and repeated names are
        // all kept.
        pairs.push_back({std::string(platform::trimRight(std::string_view(item).substr(0, equals))),
                         std::string(platform::trimLeft(std::string_view(item).substr(equals + 1)))});
    }
    return pairs;
}

}  // namespace shared::math
