#include "shared/ui/car_list_follow.h"

#include <cstddef>

#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/result.h"
#include "shared/car_files.h"
#include "shared/share_answer.h"
#include "shared/ui/car_records.h"

namespace shared::ui {

namespace {

// Each car's file as named in the folder now, with its stamp.
using CarFilesFound = std::array<std::pair<std::string, std::optional<platform::FileStamp>>, kCarCount>;

}  // namespace

void CarListFollow::want(platform::StampLooks& looks, const std::string& setupDirectory) const {
    looks.want(setupDirectory, platform::StampLooks::Kind::Folder);
    if (setupDirectory != m_folder || !m_folderStamp) return;  // the names are found again
    for (const Car& c : m_cars) looks.want(c.path);
}

CarListFollow::Entries CarListFollow::tick(const std::string& setupDirectory) {
    platform::StampLooks looks;
    want(looks, setupDirectory);
    looks.look();
    return tick(looks, setupDirectory);
}

CarListFollow::Entries CarListFollow::tick(platform::StampLooks& looks, const std::string& setupDirectory) {
    const auto folder = looks.at(setupDirectory);
    if (!folder) return entries();  // its share does not answer: the list as last found
    const bool namesStand = setupDirectory == m_folder && *folder && *folder == m_folderStamp;
    CarFilesFound found;
    if (namesStand) {
        for (std::size_t i = 0; i < found.size(); ++i) {
            const auto stamp = looks.at(m_cars[i].path);
            if (!stamp) return entries();
            found[i] = {m_cars[i].path, *stamp};
        }
    } else {
        // A name made, removed or renamed: each car's file is found again by its name (matched
        // without regard to case) and looked at, off the window's thread.
        auto now = askWithin(setupDirectory, [setupDirectory] {
            CarFilesFound f;
            for (int car = 1; car <= kCarCount; ++car) {
                std::string path = carFilePath(setupDirectory, car).string();
                auto stamp = platform::fileStampOf(path);
                f[static_cast<std::size_t>(car - 1)] = {std::move(path), std::move(stamp)};
            }
            return f;
        });
        if (!now) return entries();
        found = std::move(*now);
        for (std::size_t i = 0; i < found.size(); ++i)
            if (found[i].first != m_cars[i].path) {
                m_cars[i] = Car{};
                m_cars[i].path = found[i].first;
            }
    }
    m_folder = setupDirectory;
    m_folderStamp =
        *folder && platform::isSettledBefore(**folder, looks.lookedAtNs()) ? *folder : std::nullopt;

    // The cars whose stamp changed are read again off the window's thread, in one bounded call: a
    // folder whose share answered the look but not the read keeps what was last read of them, and
    // they are read at a later tick.
    std::vector<std::string> toRead;
    for (std::size_t i = 0; i < m_cars.size(); ++i)
        if (const Car& c = m_cars[i]; found[i].second && (!c.known || found[i].second != c.stamp))
            toRead.push_back(c.path);
    const std::int64_t readStart = platform::fileClockNowNs();
    std::vector<platform::Result<CarConfig>> records;
    if (!toRead.empty()) {
        auto read = platform::readWithin(toRead.front(), [toRead] {
            std::vector<platform::Result<CarConfig>> r;
            for (const std::string& path : toRead) r.push_back(readCarRecordAt(path));
            return r;
        });
        if (!read) {
            looks.readNotAnswered(toRead.front());
            read.emplace();
        }
        records = std::move(*read);
    }
    std::size_t next = 0;
    for (int car = 1; car <= kCarCount; ++car) {
        Car& c = m_cars[static_cast<std::size_t>(car - 1)];
        const auto& stamp = found[static_cast<std::size_t>(car - 1)].second;
        if (!stamp) {
            // Nothing there, or nothing that can be read as a file (a link to a share gone away).
            c.known = true;
            c.stamp.reset();
            c.entry.reset();
        } else if (!c.known || stamp != c.stamp) {
            if (next >= records.size()) continue;  // its share did not answer the read
            const auto& record = records[next++];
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
    }
    return entries();
}

CarListFollow::Entries CarListFollow::entries() const {
    Entries listed;
    for (int car = 1; car <= kCarCount; ++car) {
        const Car& c = m_cars[static_cast<std::size_t>(car - 1)];
        if (c.entry) listed.emplace_back(car, *c.entry);
    }
    return listed;
}

}  // namespace shared::ui
