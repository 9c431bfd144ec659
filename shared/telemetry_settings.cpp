/*
 * Looks up multicast settings in the store within a buffer limit and derives the choice between
 * group and broadcast from one of them.
 */
#include "shared/telemetry_settings.h"

#include "platform/core/settings_store.h"

namespace shared {

std::optional<std::string> readMulticastValue(const platform::SettingsStore& store, std::string_view name,
                                              std::size_t bufferBytes) {
    auto value = store.find(kMulticastSection, name);
    // The + 1 is the closing NUL: in 4 bytes "Yes" fits and "Yeah" does not.
    if (!value || value->size() + 1 > bufferBytes) return std::nullopt;
    return value;
}

bool readMulticastGroupMode(const platform::SettingsStore& store) {
    const auto value = readMulticastValue(store, kMulticastDefaultName, kMulticastDefaultBytes);
    return value && !value->empty() && ((*value)[0] == 'Y' || (*value)[0] == 'y');
}

}  // namespace shared
