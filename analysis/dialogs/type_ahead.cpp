/*
 * Builds a type-ahead filter from key presses and tests names against it as a prefix; the keys add
 * only capitals, spaces and underscores, so matching has to fold just the name.
 */
#include "analysis/dialogs/type_ahead.h"

namespace analysis::dialogs {

// True means the filter changed; Backspace on an empty filter and unhandled keys return false.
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

// "OIL" matches "Oil Temp" but not "Boiler", and an empty filter matches every name.
bool matchesFilter(std::string_view name, std::string_view filter) {
    if (filter.size() > name.size()) return false;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != filter[i]) return false;
    }
    return true;
}

std::string filterStatusText(std::string_view filter) {
    return filter.empty() ? std::string("(None)") : std::string(filter);
}

}  // namespace analysis::dialogs
