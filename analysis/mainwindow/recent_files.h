#pragma once
// The recent-file list ("RecentFiles": "RecentFile1" newest .. "RecentFile16" oldest) and the
// display names of event conditions and spectrum windows. (An outing's date text is made by
// the outing data core when it opens the outing.)

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

inline constexpr std::size_t kRecentFiles = 16;

struct RecentFileList {
    std::array<std::string, kRecentFiles> Files;
    std::int16_t LastIndex = -1;
};

/// Fills the list from the settings when "RecentFile1" holds a path; else leaves it.
void LoadRecentFiles(const platform::SettingsStore& store, RecentFileList& list);
/// Moves RecentFile1..15 one place down (an empty one is not moved) and writes the path first.
platform::Status SaveRecentFiles(platform::SettingsStore& store, std::string_view path);
/// Adds a path that is not in the list yet (exact comparison).
void AddRecentFile(platform::SettingsStore& store, std::string_view path);

/// "Greater Than", "Less Than", "Equal To", "Not Equal", "True", "False" by the lowest of
/// the bits 1..32 set; empty when none is.
std::string EventConditionName(std::int16_t bits);
/// "Hamming", "Blackman", "Raised Cosine", "Rectangular" for 0..3; else empty.
std::string FFTWindowName(std::int16_t index);

}  // namespace analysis::mainwindow
