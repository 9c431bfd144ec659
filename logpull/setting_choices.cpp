#include "logpull/setting_choices.h"

#include <algorithm>
#include <span>

#include "logpull/logpull_settings.h"
#include "platform/core/settings_store.h"

namespace logpull {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return platform::SettingsStore::nameKey(a) == platform::SettingsStore::nameKey(b);
}

}  // namespace

bool SettingChoices::unread(std::string_view name) const {
    return std::any_of(m_unread.begin(), m_unread.end(),
                       [&](const std::string& n) { return sameName(n, name); });
}

void SettingChoices::take(std::string_view name, std::optional<std::string> value) {
    m_read.section = settings::kSettings;
    m_read.set(name, std::move(value));
    std::erase_if(m_unread, [&](const std::string& n) { return sameName(n, name); });
}

std::optional<std::string> SettingChoices::read(const platform::SettingsStore& store, std::string_view name) {
    auto stored = store.lookUp(settings::kSettings, name);
    if (!stored) {
        take(name, std::nullopt);
        m_unread.emplace_back(name);
        return std::nullopt;
    }
    take(name, *stored);
    return *stored;
}

platform::Status SettingChoices::save(platform::SettingsStore& store, std::string_view name,
                                      const std::string& value, const platform::WriteIntent& intent) {
    platform::SettingsStore::Deliberate userSet(store, platform::SettingsStore::Deliberate::Kind::UserSet);
    // A value this run could not read has no base of its own: what is stored now is what the
    // pick replaces. Where it still cannot be read, the save below meets the same and says so.
    if (unread(name)) {
        if (auto stored = store.lookUp(settings::kSettings, name)) take(name, *stored);
    }
    const platform::SettingsValues base{settings::kSettings, {{std::string(name), m_read.find(name)}}};
    platform::SettingsValues picked = base;
    picked.set(name, value);
    const platform::Status saved =
        platform::saveSettingsMerged(store, std::span(&base, 1), std::span(&picked, 1), intent);
    if (saved) take(name, value);
    return saved;
}

}  // namespace logpull
