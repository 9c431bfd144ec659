#include "logpull/download_sweep.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include <sys/stat.h>

#include "logpull/data_file_writer.h"
#include "logpull/download_record.h"
#include "logpull/held_outings.h"
#include "logpull/outing_download.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/lasting_create.h"
#include "platform/core/number_rules.h"
#include "shared/car_config.h"
#include "shared/data_file_layout.h"

namespace logpull {

namespace {

constexpr int kNameAttempts = 1000;

bool isDownloadName(std::string_view name) {
    const std::string_view prefix = kDownloadPrefix;
    return name.size() == prefix.size() + platform::kUniqueFileSuffixLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The name the download gives its outing, from the download time in the header, counted up a
// second for each name taken; none for a time that gives no date.
std::optional<platform::NameProposal> outingName(const shared::CarConfig& header) {
    const auto time = platform::fromWindowsFileTime(
        platform::joinFileTime({static_cast<std::uint32_t>(header.DownloadTime[0]),
                                static_cast<std::uint32_t>(header.DownloadTime[1])}));
    if (time.year <= 1601 || time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31) return {};
    const auto seconds = static_cast<std::uint32_t>(time.hour * 3600 + time.minute * 60 + time.second);
    return [time, seconds](int attempt) {
        return dataFileName(time.month, time.day, seconds + static_cast<std::uint32_t>(attempt));
    };
}

// Whether a header is one a download writes, for a file of `size` bytes holding the whole outing:
// the logger's magic and serial number, a logged time, regions that lie in its memory, a download
// time that gives a date, and exactly the sample blocks its logging table lays out. Bytes a cut
// left as zeros are none.
bool isWholeDownload(const shared::CarConfig& header, std::uint64_t size) {
    return header.LoggerSerial != 0 && CheckRegions(header).ok() && outingName(header).has_value() &&
           shared::holdsWholeDownload(header, size);
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// One folder, written alike or not: the same path once made plain, or the same folder on the disk.
bool sameFolder(const std::string& one, const std::string& other) {
    const auto plain = [](const std::string& path) {
        std::string text = std::filesystem::path(path).lexically_normal().string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        return text;
    };
    if (plain(one) == plain(other)) return true;
    struct stat a {};
    struct stat b {};
    return ::stat(one.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && S_ISDIR(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

LeftDownload keep(const std::string& path, const platform::UniqueFd& file, const OutingFoldersOf& elsewhere) {
    LeftDownload found;
    found.left = path;
    struct stat info {};
    const bool stated = ::fstat(file.get(), &info) == 0;
    const std::uint64_t size = stated ? static_cast<std::uint64_t>(info.st_size) : 0;
    found.empty = stated && size == 0;
    if (stated) {
        found.device = static_cast<std::uint64_t>(info.st_dev);
        found.inode = static_cast<std::uint64_t>(info.st_ino);
    }
    std::optional<shared::CarConfig> header;
    if (auto head = platform::readFileAt(file, path, 0, shared::CarConfig::kSize); head) {
        if (auto record = shared::CarConfig::fromBytes(*head)) header = *record;
    }
    std::optional<platform::NameProposal> named = header ? outingName(*header) : std::nullopt;
    if (header && shared::hasLoggerMagic(*header)) found.serial = header->LoggerSerial;
    std::optional<HeldOuting> held;
    if (header && isWholeDownload(*header, size)) {
        // The download's own check, over every folder the outing may be in: a download tried again
        // while this folder was away went to the data folder.
        std::vector<std::string> folders{folderOf(path)};
        if (elsewhere)
            for (const std::string& other : elsewhere(header->LoggerSerial)) folders.push_back(other);
        held = findHeldOuting(folders, *header, file, size);
    }
    if (held && held->same.empty()) {
        found.held = LeftDownload::Held::Whole;
        found.alsoHeld = otherDataText(*held, *header);
    } else {
        // An outing the folder holds already is set aside as a part: no second file of it.
        if (held) found.heldAs = held->same;
        // The part keeps the outing's name where the header gives one, else the temporary one.
        const std::string stem = named ? (*named)(0) : nameOf(path).substr(1);
        named = [stem](int attempt) {
            return stem + kPartialDownloadSuffix + (attempt == 0 ? "" : " " + std::to_string(attempt + 1));
        };
    }
    int systemError = 0;
    std::string renamed;
    auto moved = platform::nameLastingly(file, path, *named, kNameAttempts, systemError, renamed);
    if (moved) {
        found.now = *moved;
    } else {
        found.now = renamed;
        found.why = moved.message();
    }
    return found;
}

LeftDownload::Cause causeOf(const DownloadStep& step, const std::string& thisStart) {
    if (step.step == DownloadStep::Step::Failed) return LeftDownload::Cause::FolderFailed;
    if (step.boot.empty() || thisStart.empty()) return LeftDownload::Cause::Unknown;
    return step.boot == thisStart ? LeftDownload::Cause::Ended : LeftDownload::Cause::ComputerStopped;
}

// The data file of a folder that is the file a download made (it keeps its inode when it gets its
// name): where the step says it was named, else looked for among the folder's data files.
std::optional<std::string> namedOuting(const DownloadStep& step) {
    const auto isIt = [&step](const std::string& path) {
        const auto stamp = platform::fileStampOf(path);
        return stamp && stamp->Device == step.device && stamp->Inode == step.inode;
    };
    if (!step.named.empty() && isIt(step.named)) return step.named;
    std::error_code ec;
    std::filesystem::directory_iterator it(step.folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && name.ends_with(".DAT") && isIt(step.folder + "/" + name))
            return step.folder + "/" + name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> shareNotBack(const std::vector<DownloadStep>& steps, const std::string& folder) {
    for (const DownloadStep& step : steps) {
        if (!sameFolder(step.folder, folder) || folderReachable(step)) continue;
        // Its file there again says the share is back, whatever it is numbered now.
        if (platform::hasEntry(step.folder + "/" + step.name)) continue;
        return "a download there failed" +
               (step.mount.empty() || step.mount == "/"
                    ? std::string(", and it is not on the file system it was on then")
                    : ", and the share mounted at " + step.mount + " is not mounted again");
    }
    return std::nullopt;
}

std::vector<LeftDownload> keepLeftDownloads(const std::string& folder, const OutingFoldersOf& elsewhere) {
    std::vector<LeftDownload> found;
    platform::forEachAbandonedFile(
        folder, isDownloadName,
        [&found, &elsewhere](const std::string& path, const platform::UniqueFd& file) {
            found.push_back(keep(path, file, elsewhere));
        });
    return found;
}

std::vector<LeftDownload> keepUnfinishedDownloads(platform::SettingsStore& store,
                                                  const std::vector<std::string>& folders) {
    const std::vector<DownloadStep> steps = readDownloadSteps(store);
    const std::set<std::string> looked(folders.begin(), folders.end());
    std::vector<LeftDownload> found;
    const OutingFoldersOf elsewhere = [&store](std::uint16_t serial) { return outingFolders(store, serial); };
    for (const std::string& folder : looked) {
        auto kept = keepLeftDownloads(folder, elsewhere);
        found.insert(found.end(), kept.begin(), kept.end());
    }
    const std::string thisStart = computerStart();
    std::vector<LeftDownload> named;
    for (const DownloadStep& step : steps) {
        const bool ours = std::any_of(looked.begin(), looked.end(), [&step](const std::string& folder) {
            return sameFolder(folder, step.folder);
        });
        const bool inside = step.named.empty() || sameFolder(folderOf(step.named), step.folder);
        if (!ours || !inside) {
            LeftDownload refused;
            refused.serial = step.serial;
            refused.refused =
                "An unfinished download kept in the settings (" + std::string(kUnfinishedDownloads) +
                ") names " +
                (ours ? "the outing " + step.named + ", which is not in its folder " + step.folder
                      : "the folder " + step.folder + ", which is no download folder of Logpull") +
                ": nothing was looked into or renamed for it, and it was forgotten.";
            named.push_back(std::move(refused));
            forgetDownloadStep(store, step.name);
            continue;
        }
        // The hidden file by its name and inode: a share mounted again may have another device
        // number than the one the step kept.
        const auto left = std::find_if(found.begin(), found.end(), [&step](const LeftDownload& f) {
            return nameOf(f.left) == step.name && f.inode == step.inode;
        });
        if (left != found.end()) {
            left->cause = causeOf(step, thisStart);
            left->failure = step.failure;
            left->loggerReset = step.loggerReset;
        } else if (!folderReachable(step)) {
            continue;  // kept for a start that reaches the folder
        } else if (step.step != DownloadStep::Step::Failed) {
            // The program stopped after it had named the outing and before it reset the logger.
            if (auto path = namedOuting(step)) {
                LeftDownload outing;
                outing.held = LeftDownload::Held::Whole;
                outing.now = *path;
                outing.serial = step.serial;
                outing.cause = causeOf(step, thisStart);
                outing.device = step.device;
                outing.inode = step.inode;
                outing.loggerReset = step.loggerReset;
                named.push_back(std::move(outing));
            }
        }
        forgetDownloadStep(store, step.name);
    }
    found.insert(found.end(), named.begin(), named.end());
    return found;
}

namespace {

std::string causeWords(const LeftDownload& f) {
    switch (f.cause) {
    case LeftDownload::Cause::Ended: return "Logpull was ended during a download";
    case LeftDownload::Cause::ComputerStopped: return "The computer stopped during a download";
    case LeftDownload::Cause::FolderFailed:
        return "A download could not be finished because its folder failed (" + f.failure + ")";
    case LeftDownload::Cause::Unknown: break;
    }
    return "A download was not finished (Logpull or the computer stopped)";
}

// What became of the outing on the logger: cleared since, as kept, or not reset by the download
// that left the file, so that it may still be there.
std::string loggerWords(const LeftDownload& f, bool whole) {
    if (f.loggerReset.starts_with(kResetByDownload))
        return "\nThe logger was reset afterwards, by the download that saved " +
               f.loggerReset.substr(kResetByDownload.size()) + ".";
    if (f.loggerReset == kClearedBySending)
        return "\nThe logger's data was cleared afterwards, when a configuration was sent to it.";
    if (f.empty)
        return "\nThe logger was not reset, so it may still hold the outing: the next download brings it.";
    return whole ? "\nThe logger was not reset, so it may still hold this outing: the next download "
                   "brings it again, and says so when it is already saved."
                 : "\nThe logger was not reset, so it may still hold the outing: the next download "
                   "brings it again, whole.";
}

}  // namespace

std::string leftDownloadsText(const std::vector<LeftDownload>& found) {
    std::string text;
    for (const LeftDownload& f : found) {
        if (!text.empty()) text += "\n\n";
        if (!f.refused.empty()) {
            text += f.refused;
            continue;
        }
        const bool whole = f.held == LeftDownload::Held::Whole || !f.heldAs.empty();
        const std::string of = f.serial != 0 ? " of LCU# " + std::to_string(f.serial) : "";
        text += causeWords(f);
        if (f.left.empty()) {
            text += " after it had saved the outing" + of + " as " + f.now + ", before the logger was reset.";
        } else {
            text += "; it left " +
                    std::string(whole     ? "the whole outing" + of
                                : f.empty ? "an empty file (nothing of an outing was written into it)"
                                          : "part of an outing" + of) +
                    " under a temporary name.\n";
            if (!f.heldAs.empty()) {
                text += "The data folder already holds this outing as " + f.heldAs +
                        ": no second file of it was made";
                text += f.now.empty() ? ", and the file left could not be set aside and stays as " + f.left +
                                            " (" + f.why + ")."
                        : !f.why.empty() ? "; the file left was set aside as " + f.now +
                                               ", but could not be saved safely on the disk (" + f.why + ")."
                                         : "; the file left was set aside as " + f.now + ".";
            } else if (f.now.empty()) {
                text += "It could not be renamed and stays as " + f.left + " (" + f.why + ").";
            } else if (!f.why.empty()) {
                text += "It was kept as " + f.now + ", but could not be saved safely on the disk (" + f.why +
                        ").";
            } else if (whole) {
                text += "It now has its name: " + f.now + ".";
                if (!f.alsoHeld.empty()) text += "\n" + f.alsoHeld;
            } else {
                text += "It was kept as " + f.now + ".";
            }
        }
        text += loggerWords(f, whole);
    }
    return text;
}

}  // namespace logpull
