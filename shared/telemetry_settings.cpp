#include "shared/telemetry_settings.h"

#include "platform/core/settings_store.h"

namespace shared {

std::optional<bool> readMulticastGroupMode(const platform::SettingsStore& store) {
    // The radio server reads the value into four bytes with its closing NUL.
    constexpr std::size_t kLongestDefault = 3;
    const auto stored = store.find(kMulticastSection, kMulticastDefaultName);
    if (!stored) return std::nullopt;
    if (stored->size() > kLongestDefault) return false;
    return platform::parseBoolSetting(*stored).value_or(false);
}

}  // namespace shared
