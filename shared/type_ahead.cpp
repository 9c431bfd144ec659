/*
 * Edits the typed filter and decides which names it lets through. applyFilterKey keeps the filter
 * in upper case, and both matchers upper-case only the name, so a filter from elsewhere must
 * already be upper case. No state is kept here; the caller owns the filter string.
 */
#include "shared/type_ahead.h"

#include "platform/core/cp1252.h"

namespace shared {

bool applyFilterKey(std::string& filter, const ListKey& key) {
    if (key.code == kKeyBackspace) {
        if (filter.empty()) return false;
        filter.pop_back();
        return true;
    }
    if (key.code >= 'A' && key.code <= 'Z') {
        filter.push_back(static_cast<char>(key.code));
        return true;
    }
    if (key.code == kKeySpace) {
        filter.push_back(' ');
        return true;
    }
    if (key.code == kKeyMinus && key.shift && !key.ctrl && !key.alt) {
        filter.push_back('_');
        return true;
    }
    return false;
}

bool matchesFilter(std::string_view name, std::string_view filter) {
    return filter.empty() || platform::upperCase(name).starts_with(filter);
}

bool matchesPaddedName(std::string_view name, std::string_view filter) {
    if (filter.empty()) return true;
    // Without this, a longer filter ending in blanks would match, since the loop supplies blanks
    // without end.
    if (filter.size() > kPaddedNameLength) return false;
    // One byte a character, as the field holds it; past the name's end the field holds blanks.
    const std::string field = platform::fromUtf8(name);
    // For "RPM" and "RPM  ", positions 3 and 4 lie past the name and compare as blanks.
    for (std::size_t k = 0; k < filter.size(); ++k) {
        const char c = k < field.size() ? platform::upperCp1252(field[k]) : ' ';
        if (c != filter[k]) return false;
    }
    return true;
}

std::string filterStatusText(std::string_view filter) {
    return filter.empty() ? std::string("(None)") : std::string(filter);
}

}  // namespace shared
