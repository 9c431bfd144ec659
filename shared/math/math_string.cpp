/*
 * Rewrites a typed math string into its normal form and judges it. One pass from left to right
 * edits the text in place: pos stands at the next unread character, and each replacement moves it
 * past what was inserted, so no inserted blank is read again. A later error replaces an earlier
 * one, and the parentheses are counted last.
 */
#include "shared/math/math_string.h"

#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"

namespace shared::math {

namespace {

bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view name) {
    // The empty name must be refused: a blank list entry trims to nothing, and matching it would
    // move pos by 0 and could keep the scan from ending.
    if (name.empty() || pos + name.size() > text.size()) return false;
    return platform::equalNoCase(text.substr(pos, name.size()), name);
}

}  // namespace

Validation NormaliseMathString(std::string_view typed, const MathWords& words,
                               const std::vector<std::string>& constantNames,
                               const std::vector<std::string>& channelNames, bool warningsOff) {
    Validation v;
    std::string t(platform::trim(typed));
    // Only the first line of a text with several lines is kept.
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
            // pos stays put, as the next character has moved up to it. With "+" an operator, "A+B"
            // and "A  +  B" both end as "A + B".
            t.erase(pos, end - pos);
        } else if (c == '(' || c == ')' || (c >= '0' && c <= '9')) {
            ++pos;
        } else if (c == '.') {
            ++pos;
            // A digit must follow the point: ".5" passes, "1." does not. This error ends the scan,
            // leaving the rest as typed.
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
            // Functions are tried first, then constants, then channels, so a constant hides a
            // channel of the same name. The match ignores case and the list's spelling is written.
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
                // Moves on by one character so that the scan ends; the error stays set even if the
                // remainder matches a name.
                ++pos;
            }
        } else {
            bool matched = false;
            // The first operator that fits wins, so one that begins another must stand after it in
            // the list: "<" before "<=" would leave the "=" over.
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
    // "((A)" ends at depth 1 and fails.
    if (depth != 0) v.Error = "Parenthesis error in math string" + std::string(words.ErrorEnd);
    v.Text = t;
    // With warnings off a faulty string is accepted, but Error stays filled.
    v.Accepted = v.Error.empty() || warningsOff;
    return v;
}

}  // namespace shared::math
