#include "shared/car_registration.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/core/install_paths.h"
#include "platform/core/lasting_create.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace shared {

std::string lcuSection(int car) { return "Config\\LCUs\\Serial" + std::to_string(car); }

std::string downloadDataFolder(const platform::SettingsStore& settings) {
    // Read without taking the default for the value's own: the GUI programs keep another default
    // for it, and a close of theirs writes back only a folder changed from what it read.
    return platform::mapWindowsPath(settings.find(kPathsSection, kDataDirectoryName)
                                        .value_or(std::string(kDownloadDataDirectoryDefault)));
}

std::string downloadFolderOf(std::string_view download) {
    return platform::resolveExisting(platform::mapWindowsPath(download));
}

bool downloadFolderExists(std::string_view download) {
    if (download.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_directory(downloadFolderOf(download), ec);
}

LcuRows loadLcuRows(const platform::SettingsStore& settings, std::string_view dataDirectory) {
    LcuRows rows;
    for (int r = 0; r < kCarCount; ++r) {
        const std::string section = lcuSection(r + 1);
        auto& row = rows[static_cast<std::size_t>(r)];
        row.serial = platform::Format(platform::Val(settings.getString(section, kSerialName, "0")), "000");
        row.path = settings.getString(section, kDownloadName, dataDirectory);
    }
    return rows;
}

namespace {

// Whether the whole text reads as one number (blanks around it allowed).
bool isNumber(std::string_view text) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    }
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        bool expDigits = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, expDigits = true;
        if (!expDigits) return false;
    }
    skipBlanks();
    return i == text.size();
}

}  // namespace

std::string formatSerialText(std::string_view text) {
    if (!isNumber(text)) return std::string(text);
    return platform::Format(platform::Val(text), "000");
}

bool hasDuplicateSerial(const LcuRows& rows) {
    std::array<double, kCarCount> serials{};
    for (std::size_t r = 0; r < rows.size(); ++r)
        serials[r] = platform::roundHalfEven(platform::Val(rows[r].serial));
    for (std::size_t r = 0; r < serials.size(); ++r) {
        if (serials[r] == 0) continue;
        for (std::size_t later = r + 1; later < serials.size(); ++later) {
            if (serials[later] == serials[r]) return true;
        }
    }
    return false;
}

platform::Status saveLcuRows(platform::SettingsStore& settings, const LcuRows& rows) {
    for (int r = 0; r < kCarCount; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        const std::string section = lcuSection(r + 1);
        auto st = settings.saveString(section, kSerialName, platform::cstr(platform::Val(row.serial)));
        if (!st) return st;
        st = settings.saveString(section, kDownloadName, row.path);
        if (!st) return st;
        st = settings.saveString(section, kDownloadFileSystemName, fileSystemOf(downloadFolderOf(row.path)));
        if (!st) return st;
    }
    return platform::Status::success();
}

std::vector<platform::SettingsValues> readLcuSettings(const platform::SettingsStore& settings) {
    const std::string_view names[] = {kSerialName, kDownloadName, kDownloadFileSystemName};
    std::vector<platform::SettingsValues> read;
    for (int car = 1; car <= kCarCount; ++car)
        read.push_back(platform::findSettingsValues(settings, lcuSection(car), names));
    return read;
}

FolderLook lookAtDownloadFolder(std::string_view download) {
    FolderLook look;
    look.exists = downloadFolderExists(download);
    if (!download.empty()) look.fileSystem = fileSystemOf(downloadFolderOf(download));
    return look;
}

platform::Status saveChangedLcuRows(platform::SettingsStore& settings,
                                    std::span<const platform::SettingsValues> read, const LcuRows& rows,
                                    const LcuRows& shown, const platform::WriteIntent& intent) {
    return saveChangedLcuRows(
        settings, read, rows, shown,
        [](const std::string& download) { return lookAtDownloadFolder(download); }, intent);
}

platform::Status saveChangedLcuRows(platform::SettingsStore& settings,
                                    std::span<const platform::SettingsValues> read, const LcuRows& rows,
                                    const LcuRows& shown, const FolderLooker& look,
                                    const platform::WriteIntent& intent) {
    std::vector<platform::SettingsValues> window(read.begin(), read.end());
    for (std::size_t r = 0; r < rows.size() && r < window.size(); ++r) {
        const auto& row = rows[r];
        const auto& was = shown[r];
        // "7" typed over a shown "007" is the same number: nothing to write.
        const std::string serial = platform::cstr(platform::Val(row.serial));
        if (serial != platform::cstr(platform::Val(was.serial))) window[r].set(kSerialName, serial);
        if (row.path == was.path) {
            // A registration saved before the file system was kept gets it at the next OK, its
            // folder there and none kept, nor kept meanwhile by another program (a download).
            const auto download = read[r].find(kDownloadName);
            const auto kept = read[r].find(kDownloadFileSystemName);
            if (!download || download->empty() || *download != row.path || (kept && !kept->empty()) ||
                !settings.find(read[r].section, kDownloadFileSystemName).value_or("").empty())
                continue;
            // A folder whose share does not answer keeps none: the next OK or download keeps it.
            const auto now = look(row.path);
            if (now && now->exists && !now->fileSystem.empty())
                window[r].set(kDownloadFileSystemName, now->fileSystem);
            continue;
        }
        window[r].set(kDownloadName, row.path);
        // The file system is known as the user chooses the folder: a download refuses it once the
        // folder stands on the file system above, as a share's empty mount point does. One that
        // cannot be looked at now is not stored without it.
        std::string fileSystem;
        if (!row.path.empty()) {
            const auto now = look(row.path);
            if (!now) return platform::Error{platform::ErrorCode::Timeout, notAnsweringSentence(row.path)};
            fileSystem = now->fileSystem;
        }
        window[r].set(kDownloadFileSystemName, std::move(fileSystem));
    }
    return platform::saveSettingsMerged(settings, read, window, intent);
}

platform::Status createFolderPath(std::string_view path) {
    return platform::makeFolderLastingly(std::string(path));
}

}  // namespace shared
