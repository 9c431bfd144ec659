/*
 * Gathers wanted paths in a map, stamps them in one bounded call per file system, and keeps the
 * answers for later queries. Paths are registered first, then look() clears the earlier answers
 * and fills in new ones, and at() and found() read the results. Entries stay registered between
 * looks, so each look() asks for them all again.
 */
#include "platform/core/stamp_looks.h"

#include <algorithm>
#include <utility>

#include "platform/core/install_paths.h"
#include "platform/core/mount_table.h"

namespace platform {

void StampLooks::want(const std::string& path, Kind kind) {
    // Wanting a path again replaces its entry, so its last answer is gone until the next look, and
    // the later call decides the kind and case matching.
    if (path.empty()) return;
    m_looks[path] = Look{kind, false, false, std::nullopt, path};
}

void StampLooks::wantAnyCase(const std::string& path) {
    if (path.empty()) return;
    m_looks[path] = Look{Kind::File, true, false, std::nullopt, path};
}

void StampLooks::look(std::chrono::milliseconds bound) {
    m_silent.clear();
    // Taken before any stamp, so a change made during the look cannot seem older than it.
    m_lookedAtNs = fileClockNowNs();
    struct Wanted {
        std::string path;
        Kind kind;
        bool anyCase;
    };
    // The mount table is read once, as text, for every path.
    const auto mounted = mountedFileSystems();
    std::map<std::string, std::vector<Wanted>> byFileSystem;
    for (auto& [path, look] : m_looks) {
        look.answered = false;
        look.stamp.reset();
        look.found = path;
        byFileSystem[fileSystemHoldingText(path, mounted).point].push_back({path, look.kind, look.anyCase});
    }
    // The calls run one after another, so waits add up: three silent file systems at a 200 ms
    // bound can take about 600 ms.
    for (const auto& entry : byFileSystem) {
        const std::string& fileSystem = entry.first;
        const std::vector<Wanted>& wanted = entry.second;
        // The worker owns its list: it may outlive this look.
        auto stamps = callWithin(
            fileSystem,
            [wanted] {
                std::vector<std::pair<std::string, std::optional<FileStamp>>> found;
                found.reserve(wanted.size());
                for (const Wanted& w : wanted) {
                    const auto stampAt = [&w](const std::string& path) {
                        return w.kind == Kind::Folder ? folderStampOf(path) : fileStampOf(path);
                    };
                    // Only a name not there as written is looked up.
                    auto stamp = stampAt(w.path);
                    std::string name = w.path;
                    if (!stamp && w.anyCase) {
                        name = resolveExisting(w.path);
                        if (name != w.path) stamp = stampAt(name);
                    }
                    found.emplace_back(std::move(name), std::move(stamp));
                }
                return found;
            },
            bound);
        if (!stamps) {
            // A group is created with its first path, so front() exists; its entries keep answered
            // false.
            m_silent.push_back(wanted.front().path);
            continue;
        }
        // Results come back in the order of `wanted`, so the index pairs them.
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            Look& look = m_looks[wanted[i].path];
            look.answered = true;
            look.found = std::move((*stamps)[i].first);
            look.stamp = std::move((*stamps)[i].second);
        }
    }
}

void StampLooks::readNotAnswered(const std::string& path) {
    const std::string& name = found(path);
    if (std::find(m_silent.begin(), m_silent.end(), name) == m_silent.end()) m_silent.push_back(name);
}

std::optional<std::optional<FileStamp>> StampLooks::at(const std::string& path) const {
    const auto found = m_looks.find(path);
    if (found == m_looks.end() || !found->second.answered) return std::nullopt;
    return found->second.stamp;
}

const std::string& StampLooks::found(const std::string& path) const {
    const auto at = m_looks.find(path);
    // The result may refer to the argument itself, so a temporary must not be passed if the
    // reference is kept.
    return at == m_looks.end() ? path : at->second.found;
}

}  // namespace platform
