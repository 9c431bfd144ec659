/*
 * Keeps the recent-file list in the settings and names event conditions and spectrum windows.
 * AddRecentFile loads the list, and SaveRecentFiles shifts the stored names and writes the path
 * only if it is new.
 */
#include "analysis/mainwindow/recent_files.h"

#include "analysis/mainwindow/settings_values.h"

namespace analysis::mainwindow {
namespace {

constexpr const char* kRecentFilesSection = "RecentFiles";

std::string recentName(std::size_t i) { return "RecentFile" + std::to_string(i); }

}  // namespace

void LoadRecentFiles(const platform::SettingsStore& store, RecentFileList& list) {
    SectionReader r(store, kRecentFilesSection);
    if (r.getText(recentName(1), "").empty()) return;
    const auto values = store.getAllSettings(r.section());
    // Three stored values give 2; sixteen or more give 15. The check above rules out an empty
    // list.
    list.LastIndex = static_cast<std::int16_t>(std::min(values.size(), kRecentFiles) - 1);
    for (std::size_t i = 0; i < values.size() && i < kRecentFiles; ++i) list.Files[i] = values[i].second;
}

platform::Status SaveRecentFiles(platform::SettingsStore& store, std::string_view path) {
    SectionValues v(store, kRecentFilesSection);
    // Runs from the oldest down, so a text is copied on before its slot is overwritten; the other
    // direction would spread the first path over the list. The text in slot 16 drops out.
    for (std::size_t i = kRecentFiles - 1; i >= 1; --i) {
        const std::string text = v.getText(recentName(i), "");
        if (text.empty()) continue;
        if (auto st = v.saveText(recentName(i + 1), text); !st) return st;
    }
    return v.saveText(recentName(1), path);
}

void AddRecentFile(platform::SettingsStore& store, std::string_view path) {
    RecentFileList list;
    LoadRecentFiles(store, list);
    for (const auto& f : list.Files) {
        // A path already listed keeps its place and is not moved to the front.
        if (f == path) return;
    }
    (void)SaveRecentFiles(store, path);
}

std::string EventConditionName(std::int16_t bits) {
    static constexpr const char* kNames[] = {"Greater Than", "Less Than", "Equal To",
                                             "Not Equal",    "True",      "False"};
    for (int b = 0; b < 6; ++b) {
        // Bits 6, for example, has bits 1 and 2 set and gives "Less Than".
        if (bits & (1 << b)) return kNames[b];
    }
    return {};
}

std::string FFTWindowName(std::int16_t index) {
    static constexpr const char* kNames[] = {"Hamming", "Blackman", "Raised Cosine", "Rectangular"};
    return index >= 0 && index < 4 ? kNames[index] : std::string();
}

}  // namespace analysis::mainwindow
