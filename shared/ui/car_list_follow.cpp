#include "shared/ui/car_list_follow.h"

#include <sys/stat.h>

#include <cstddef>

#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/result.h"
#include "shared/car_files.h"
#include "shared/ui/car_records.h"

namespace shared::ui {

namespace {

std::optional<platform::FileStamp> folderStampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    constexpr std::int64_t kNs = 1000000000;
    return platform::FileStamp{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::int64_t>(info.st_size), info.st_mtim.tv_sec * kNs + info.st_mtim.tv_nsec,
        info.st_ctim.tv_sec * kNs + info.st_ctim.tv_nsec};
}

}  // namespace

std::vector<std::pair<int, std::string>> CarListFollow::tick(const std::string& setupDirectory) {
    const std::int64_t lookStart = platform::fileClockNowNs();
    const auto folder = folderStampOf(setupDirectory);
    if (setupDirectory != m_folder || !folder || folder != m_folderStamp) {
        for (int car = 1; car <= kCarCount; ++car) {
            Car& c = m_cars[static_cast<std::size_t>(car - 1)];
            std::string path = carFilePath(setupDirectory, car).string();
            if (path == c.path) continue;
            c = Car{};
            c.path = std::move(path);
        }
    }
    m_folder = setupDirectory;
    m_folderStamp = folder && platform::isSettledBefore(*folder, lookStart) ? folder : std::nullopt;

    const platform::NoWaitForOthers noWait;
    std::vector<std::pair<int, std::string>> entries;
    for (int car = 1; car <= kCarCount; ++car) {
        Car& c = m_cars[static_cast<std::size_t>(car - 1)];
        const auto stamp = platform::fileStampOf(c.path);
        if (!stamp) {
            // Nothing there, or nothing that can be read as a file (a link to a share gone away).
            c.known = true;
            c.stamp.reset();
            c.entry.reset();
        } else if (!c.known || stamp != c.stamp) {
            const std::int64_t readStart = platform::fileClockNowNs();
            auto record = readCarRecordAt(c.path);
            if (!record && platform::couldNotReadNow(record.code())) {
                // Another program is saving it: what was read of it stands until its save ends.
                c.known = false;
            } else {
                // A file that cannot be used is named by the next load of the list, not at each tick.
                c.entry = record ? std::optional(carEntryOf(car, *record)) : std::nullopt;
                c.known = platform::stampToKeep(*stamp, readStart, c.stamp, c.readAtNs).has_value();
                c.stamp = stamp;
                c.readAtNs = readStart;
            }
        }
        if (c.entry) entries.emplace_back(car, *c.entry);
    }
    return entries;
}

}  // namespace shared::ui
