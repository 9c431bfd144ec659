#include "logpull/outing_download.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "logpull/car_files.h"
#include "logpull/config_upload.h"
#include "logpull/data_file_writer.h"
#include "logpull/download_record.h"
#include "logpull/download_sweep.h"
#include "logpull/held_outings.h"
#include "logpull/logger_requests.h"
#include "logpull/logpull_settings.h"
#include "logpull/onboard_math_check.h"
#include "platform/core/file_stamp.h"
#include "platform/core/install_paths.h"
#include "platform/core/settings_merge.h"
#include "shared/car_registration.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace logpull {

using platform::ErrorCode;
using platform::Status;

std::string dataFileName(int month, int day, std::uint32_t secondsOfDay) {
    char name[32];
    std::snprintf(name, sizeof(name), "%1.1X%2.2X%5.5X.DAT", static_cast<unsigned>(month),
                  static_cast<unsigned>(day), secondsOfDay);
    return name;
}

std::optional<std::string> existingDownloadFolder(const std::string& download) {
    if (!shared::downloadFolderExists(download)) return std::nullopt;
    return shared::downloadFolderOf(download);
}

DownloadFolder dataFileFolder(const platform::SettingsStore& store, std::uint16_t serial,
                              const FolderExists& exists) {
    // A setting that could not be read sends the outing to the data folder's default, which the
    // download then names: never a folder another car's registration would have given.
    const auto fallback = [](const std::string& why) {
        return DownloadFolder{platform::mapWindowsPath(settings::kDataDirectoryDefault), why, {}, 0, {}, {}};
    };
    const auto data = settings::readDataFolder(store);
    if (!data) return fallback(data.message());
    const auto matches = settings::readRegistrationsOf(store, serial);
    if (!matches) return fallback(matches.message());
    if (matches->empty()) return {*data, {}, {}, 0, {}, {}};
    const std::string section = settings::registrationSection(matches->front());
    const auto download = settings::readString(store, section, "Download", "");
    if (!download) return fallback(download.message());
    if (const auto existing = exists ? exists(*download) : existingDownloadFolder(*download)) {
        const auto fileSystem = settings::readString(store, section, shared::kDownloadFileSystemName, "");
        if (!fileSystem) return fallback(fileSystem.message());
        return {*existing, {}, {}, matches->front(), *fileSystem, *download};
    }
    // No registered folder is said as none: the data folder is where the registration sends it.
    if (download->empty()) return {*data, {}, {}, 0, {}, {}};
    return {*data, {}, *download, matches->front(), {}, {}};
}

std::string keepDownloadFileSystem(platform::SettingsStore& store, const DownloadFolder& target,
                                   const std::string& standsOn, const shared::FileSystemWeighed& weighed) {
    using Verdict = shared::FileSystemWeighed::Verdict;
    if (target.car == 0 || target.registered.empty() || standsOn.empty() ||
        (weighed.verdict != Verdict::NotKept && weighed.verdict != Verdict::Moved))
        return {};
    const std::string section = settings::registrationSection(target.car);
    platform::SettingsValues read{section, {}};
    read.set(shared::kDownloadName, target.registered);
    // None kept is an empty value or none at all, as it stands: weighed so, a registration set anew
    // meanwhile (its folder and file system written together) keeps its own.
    read.set(shared::kDownloadFileSystemName, target.fileSystem.empty()
                                                  ? store.find(section, shared::kDownloadFileSystemName)
                                                  : std::optional<std::string>(target.fileSystem));
    if (read.find(shared::kDownloadFileSystemName).value_or("") != target.fileSystem ||
        store.find(section, shared::kDownloadName) != target.registered)
        return {};
    platform::SettingsValues kept = read;
    kept.set(shared::kDownloadFileSystemName, standsOn);
    const auto saved = platform::saveSettingsMerged(store, std::span(&read, 1), std::span(&kept, 1));
    const std::string folder =
        "The download folder " + target.folder + " registered for car " + std::to_string(target.car);
    // Said once: the next download finds it kept. A registration set anew meanwhile keeps its own.
    if (weighed.verdict == Verdict::NotKept)
        return saved ? folder + " stands on the file system mounted at " + weighed.nowMount +
                           ": the registration keeps it now."
                     : std::string();
    return folder + " now stands on the file system mounted at " + weighed.nowMount +
           ", not on the one mounted at " + weighed.keptMount +
           " that it was registered on: the outing was saved there" +
           (saved ? ", and the registration keeps the new one."
                  : ".\nThe registration could not be updated: " + saved.message());
}

OutingFolderSettings outingFolderSettings(const platform::SettingsStore& store, std::uint16_t serial) {
    OutingFolderSettings named;
    const auto registered = settings::registrationsOf(store, serial);
    if (!registered.empty())
        named.registered = store.getString(settings::registrationSection(registered.front()), "Download", "");
    named.data = settings::dataFolder(store);
    return named;
}

std::vector<std::string> outingFolders(const OutingFolderSettings& named) {
    std::vector<std::string> folders;
    if (!named.registered.empty()) folders.push_back(shared::downloadFolderOf(named.registered));
    folders.push_back(named.data);
    return folders;
}

std::vector<std::string> outingFolders(const platform::SettingsStore& store, std::uint16_t serial) {
    return outingFolders(outingFolderSettings(store, serial));
}

namespace {

// A folder as the settings name it, and its words ("The download folder").
struct NamedFolder {
    std::string folder;
    std::string words;
};

// The first of the folders whose share does not answer a look within the bound, asked off the
// window's thread: "The download folder /mnt/team/car1 cannot be reached: the share //srv/team
// mounted at /mnt/team is not answering."; nothing when every one answers.
std::optional<std::string> silentFolder(const std::vector<NamedFolder>& folders) {
    for (const NamedFolder& f : folders) {
        if (auto silent = shared::folderNotAnswering(f.folder))
            return shared::cannotBeReached(f.words, platform::mapWindowsPath(f.folder), *silent);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> silentDownloadFolder(const platform::SettingsStore& store, std::uint16_t serial) {
    std::vector<NamedFolder> folders;
    for (const int car : settings::registrationsOf(store, serial)) {
        folders.push_back(
            {store.getString(settings::registrationSection(car), "Download", ""), "The download folder"});
    }
    folders.push_back({settings::dataFolder(store), "The data folder"});
    folders.push_back({platform::mapWindowsPath(settings::kDataDirectoryDefault), "The data folder"});
    return silentFolder(folders);
}

std::string keepAbandonedDownloads(platform::SettingsStore& store) {
    // Every folder the look goes into is asked off the window's thread first: while a share does
    // not answer, the look waits for the next start and the window goes on.
    std::vector<NamedFolder> named{
        {settings::dataFolder(store), "The data folder"},
        {platform::mapWindowsPath(settings::kDataDirectoryDefault), "The data folder"}};
    for (int n = 1; n <= settings::kRegistrations; ++n)
        named.push_back(
            {store.getString(settings::registrationSection(n), "Download", ""), "The download folder"});
    for (const DownloadStep& step : readDownloadSteps(store))
        named.push_back({step.folder, "The download folder"});
    if (const auto silent = silentFolder(named)) {
        return "What unfinished downloads left in the download folders was not looked for.\n" + *silent +
               "\nLogpull looks for it again at its next start.";
    }
    // Every folder a download of this settings file may have gone to: the data folder, its default
    // (where a download went when the settings could not be read) and each registration's.
    std::set<std::string> folders{settings::dataFolder(store),
                                  platform::mapWindowsPath(settings::kDataDirectoryDefault)};
    for (int n = 1; n <= settings::kRegistrations; ++n) {
        const std::string download = store.getString(settings::registrationSection(n), "Download", "");
        if (!download.empty()) folders.insert(shared::downloadFolderOf(download));
    }
    return leftDownloadsText(keepUnfinishedDownloads(store, {folders.begin(), folders.end()}));
}

namespace {

std::uint32_t secondsOfDay(const platform::LocalTime& t) {
    return static_cast<std::uint32_t>(t.hour * 3600 + t.minute * 60 + t.second);
}

}  // namespace

std::string MakeDataFileName(const platform::SettingsStore& store, const shared::CarConfig& header,
                             const platform::LocalTime& now) {
    return dataFileFolder(store, header.LoggerSerial).folder + "/" +
           dataFileName(now.month, now.day, secondsOfDay(now));
}

namespace {

// An in-page offset as the table stores it: bit 15 set, inside the page.
bool validOffset(std::uint16_t offset) {
    return offset >= shared::kOffsetBit && offset < shared::kOffsetBit + kPageSize;
}

std::int64_t endOf(const shared::LoggingTableEntry& e) {
    return shared::decodeMemoryPosition({e.EndOffset, e.EndPage}, kPageSize);
}

// Entry k + 1, the closing entry after the last one.
shared::LoggingTableEntry nextEntry(const shared::CarConfig& header, std::size_t k) {
    return header.loggingEntry(k + 1).value();
}

}  // namespace

Status CheckRegions(const shared::CarConfig& header) {
    const auto counted = header.checkedLoggingTableCount();
    if (!counted) {
        return Status::fail(ErrorCode::BadFormat, "The logger header lists more than 128 channels.");
    }
    const std::int64_t memory = static_cast<std::int64_t>(header.MemorySizeCode) * kMemoryUnit;
    for (std::size_t k = 0; k < counted.value(); ++k) {
        const shared::LoggingTableEntry& e = header.LoggingTable[k];
        const shared::LoggingTableEntry next = nextEntry(header, k);
        const bool offsetsValid =
            validOffset(e.StartOffset) && validOffset(e.EndOffset) && validOffset(next.StartOffset);
        if (!offsetsValid || regionStart(e) < kPageSize || regionStart(e) > endOf(e) ||
            endOf(e) > regionStart(next) || regionStart(next) > memory) {
            return Status::fail(
                ErrorCode::BadFormat,
                "The logger header holds invalid memory positions (channel " + std::to_string(k + 1) + ").");
        }
    }
    return {};
}

std::uint32_t sampleBlockLength(const shared::CarConfig& header, std::size_t k) {
    const shared::LoggingTableEntry& e = header.LoggingTable[k];
    if (header.WrapCount != 0) {
        return static_cast<std::uint32_t>(regionStart(nextEntry(header, k)) - regionStart(e));
    }
    return static_cast<std::uint32_t>(shared::regionByteLength(e, kPageSize));
}

namespace {

// Where a region read from the logger is split when written: with wrap the older part (from the
// write position to the region's end) goes first; without, it is written as logged.
std::optional<std::size_t> wrapSplit(const shared::CarConfig& header, std::size_t k) {
    if (header.WrapCount == 0) return std::nullopt;
    return static_cast<std::size_t>(shared::regionByteLength(header.LoggingTable[k], kPageSize));
}

platform::Status writeSampleBlock(DataFileWriter& file, std::optional<std::size_t> split,
                                  std::span<const std::uint8_t> region) {
    if (!split) return file.write(region);
    if (auto older = file.write(region.subspan(*split)); !older) return older;
    return file.write(region.first(*split));
}

// What the data folder answered when the outing could not be written or made safe in it.
std::string folderFailure(const DataFileWriter& file) {
    return std::strerror(file.systemError() != 0 ? file.systemError() : EIO);
}

// The words for an outing that could not be saved, or not safely, in its folder (a share gone,
// a disk full or failing): the folder, the system's reason, and that the logger keeps the outing.
std::string notSaved(const DataFileWriter& file, const std::string& failed, const std::string& what) {
    return failed + "\n" + what + " in the data folder \"" + file.folder() + "\" (" + folderFailure(file) +
           ").\nThe logger was not reset and still holds the outing.";
}

constexpr const char* kNotSavedText = "Failed to save channel data";

// What a refusal says of the logger: it still holds the outing.
constexpr const char* kLoggerKept = "\nThe logger was not reset and still holds the outing.";

// "The data folder /mnt/team/car1 cannot be reached: the share //srv/team mounted at /mnt/team is
// not answering."
std::string notAnswering(const char* folderWords, const std::string& folder) {
    return shared::cannotBeReached(folderWords, folder, shared::notAnsweringWords(folder));
}

// What the download's folder answered before any file is made in it: the words of a refusal, or
// the file system a registered folder stands on. Made off the window's thread.
struct FolderAnswer {
    std::string refused;
    std::string standsOn;
};

FolderAnswer answerOf(const std::string& folder, bool registered, const std::vector<DownloadStep>& steps) {
    // The folder and the reason: missing, a link to a share that is offline, not writable.
    if (auto why = shared::whyFolderCannotBeUsed(folder, shared::FolderUse::Write)) {
        return {folder.empty()
                    ? "Failed to open output file\nNo data folder is set."
                    : "Failed to open output file\nThe data folder \"" + folder + "\" " + *why + ".",
                {}};
    }
    // A folder that is the mount point of a share not mounted takes nothing: the outing would land
    // on the computer's own disk, hidden once the share is mounted.
    if (auto gone = shared::folderUnreachable("The data folder", folder))
        return {"Failed to open output file\n" + *gone + kLoggerKept, {}};
    // A folder whose share dropped during a download there, and is not back: its mount point shows
    // the computer's own disk, where the outing would be hidden once the share is mounted again.
    if (const auto away = shareNotBack(steps, folder)) {
        return {"Failed to open output file\n" + shared::cannotBeReached("The data folder", folder, *away) +
                    kLoggerKept,
                {}};
    }
    return {{}, registered ? shared::fileSystemOf(folder) : std::string()};
}

// The download's file, shared with the workers its calls are made on: a call into a share that
// stopped answering is left to its worker, which keeps the file until the call ends.
using SharedFile = std::shared_ptr<DataFileWriter>;

// The file made in the folder, with what the download's step keeps of it; or why it was not made.
struct MadeFile {
    SharedFile file;
    std::string failure;
    std::optional<platform::FileStamp> stamp;
    std::string mount;
};

MadeFile makeFile(const std::string& folder) {
    auto created = DataFileWriter::create(folder);
    if (!created) return {nullptr, created.message(), std::nullopt, {}};
    auto file = std::make_shared<DataFileWriter>(std::move(created.value()));
    auto stamp = platform::fileStampOf(file->path());
    return {std::move(file), {}, stamp, shared::mountPointHolding(folder)};
}

// Lets the download's file go (closed; removed while it has no name) off the calling thread:
// waited for up to the bound, else left to a worker, which lets it go once the share answers.
void letGo(SharedFile& file) {
    if (!file) return;
    struct Held {
        std::mutex mutex;
        SharedFile file;
    };
    const std::string folder = file->folder();
    auto held = std::make_shared<Held>();
    held->file = std::move(file);
    const auto release = [held] {
        SharedFile last;
        {
            const std::lock_guard lock(held->mutex);
            last = std::move(held->file);
        }
        last.reset();
        return true;
    };
    if (shared::askWithin(folder, release)) return;
    // Not started (another call into the share still waits) or still running: a worker of its own
    // takes what is left.
    try {
        std::thread(release).detach();
    } catch (const std::system_error&) {}
}

// Lets the file go however the download ends.
struct LetGoAtEnd {
    SharedFile& file;
    ~LetGoAtEnd() { letGo(file); }
};

// The end of the download's file work: the look for the outing held already, then that file made
// lasting, or the new file given its name. Made off the window's thread.
struct Finished {
    HeldOuting held;
    platform::Status flushed;
    std::optional<platform::Result<std::string>> committed;
};

Finished finish(DataFileWriter& file, const std::vector<std::string>& lookIn, const shared::CarConfig& header,
                std::uint64_t size, const platform::LocalTime& now) {
    Finished done;
    done.held = findHeldOuting(lookIn, header, file.handle(), size);
    if (!done.held.same.empty()) {
        done.flushed = platform::flushLastingly(done.held.same);
        return done;
    }
    const std::uint32_t seconds = secondsOfDay(now);
    done.committed = file.commit([&now, seconds](int attempt) {
        return dataFileName(now.month, now.day, seconds + static_cast<std::uint32_t>(attempt));
    });
    return done;
}

}  // namespace

bool DownloadOuting(CUsbDevice& device, UserPrompts& prompts, DownloadProgress& progress,
                    platform::SettingsStore& store, CarFile& car, std::string& dataFilePath,
                    const DownloadOptions& options) {
    if (!device.onLine()) {
        prompts.message("LCU is off-line");
        return false;
    }
    if (device.IsLogging()) {
        prompts.message("Cannot download while logging is in progress !");
        return false;
    }
    shared::CarConfig header{};
    if (!ReadHeader(device, header)) {
        prompts.message(withSystemText("Failed to read header", device));
        return false;
    }
    if (header.LoggedTime == 0) {
        prompts.message("LCU has no data to download");
        return false;
    }
    if (auto st = CheckRegions(header); !st) {
        prompts.message(st.message());
        return false;
    }
    const platform::LocalTime now = platform::localTimeNow();
    header.DownloadTime = fileTimeWords(platform::windowsFileTime(now));

    // Every folder the download may go into is asked off the window's thread first: one on a share
    // that does not answer is said, and the logger is kept as it is.
    if (const auto silent = silentDownloadFolder(store, header.LoggerSerial)) {
        prompts.message("Failed to open output file\n" + *silent + kLoggerKept);
        return false;
    }
    // From here every call into the folder goes off the window's thread too, waited for up to the
    // bound: a share that stops answering after that look, or during the download, is said, and the
    // logger is kept.
    std::optional<std::string> silentRegistered;
    const DownloadFolder target =
        dataFileFolder(store, header.LoggerSerial, [&silentRegistered](const std::string& download) {
            const auto existing =
                shared::askWithin(download, [download] { return existingDownloadFolder(download); });
            if (!existing) silentRegistered = download;
            return existing.value_or(std::nullopt);
        });
    if (silentRegistered) {
        prompts.message("Failed to open output file\n" +
                        notAnswering("The download folder", platform::mapWindowsPath(*silentRegistered)) +
                        kLoggerKept);
        return false;
    }
    const std::string& folder = target.folder;
    const char* const folderWords = target.registered.empty() ? "The data folder" : "The download folder";
    const auto answered = shared::askWithin(
        folder, [folder, registered = !target.registered.empty(), steps = readDownloadSteps(store)] {
            return answerOf(folder, registered, steps);
        });
    if (!answered || !answered->refused.empty()) {
        prompts.message(answered ? answered->refused
                                 : "Failed to open output file\n" + notAnswering(folderWords, folder) +
                                       kLoggerKept);
        return false;
    }
    // A registered download folder on the file system above the one the user chose it on: the
    // share it was on is not mounted, by whatever means it was (a table, a login script, the
    // desktop), and its empty mount point would take the outing onto the computer's own disk. A
    // folder on another file system, not the one above (a share mounted where there was none), is
    // the user's: it is used, and kept with the registration once the outing is saved.
    const std::string standsOn = answered->standsOn;
    const shared::FileSystemWeighed weighed = shared::weighFileSystem(target.fileSystem, standsOn);
    if (weighed.verdict == shared::FileSystemWeighed::Verdict::Gone) {
        prompts.message(
            "Failed to open output file\n" +
            shared::cannotBeReached("The download folder", folder, shared::fileSystemGoneWords(weighed)) +
            "\nMount that file system there again, then download." + kLoggerKept);
        return false;
    }
    // Kept while the download runs (declared before the file, so it outlives it): a start after a
    // stop says how far it came.
    DownloadRecord record(store);
    auto made = shared::askWithin(folder, [folder] { return makeFile(folder); });
    if (!made || !made->file) {
        prompts.message("Failed to open output file\n" +
                        (made ? "The data folder \"" + folder + "\": " + made->failure
                              : notAnswering(folderWords, folder) + kLoggerKept));
        return false;
    }
    // The window's one hold on the file from here (let go off its thread).
    SharedFile file = std::move(made->file);
    // Let go off the window's thread however the download ends.
    const LetGoAtEnd letGoAtEnd{file};
    record.writing(*file, header.LoggerSerial, made->stamp, made->mount);
    // A failure of the folder (a share gone, a disk full), or a folder that stopped answering: said
    // once the hidden file is let go.
    const auto folderFailed = [&](const std::string& failed, const std::string& what) {
        const std::string text = notSaved(*file, failed, what);
        record.failed(folderFailure(*file));
        letGo(file);
        progress.close();
        prompts.message(text);
        return false;
    };
    const auto folderSilent = [&](const std::string& failed) {
        const std::string words = notAnswering(folderWords, folder);
        record.failed(shared::notAnsweringWords(folder));
        letGo(file);
        progress.close();
        prompts.message(failed + "\n" + words + kLoggerKept);
        return false;
    };
    const auto written = [&folder, &file](std::optional<std::size_t> split, std::vector<std::uint8_t> bytes) {
        return shared::askWithin(folder, [file, split, bytes = std::move(bytes)] {
            return writeSampleBlock(*file, split, bytes).ok();
        });
    };
    const auto headerBytes = header.toBytes();
    if (const auto wrote = written(std::nullopt, {headerBytes.begin(), headerBytes.end()});
        !wrote || !*wrote) {
        if (!wrote) return folderSilent("Failed to write header to output file.");
        return folderFailed("Failed to write header to output file.", "The outing could not be written");
    }

    const std::size_t count = header.checkedLoggingTableCount().value();
    progress.open(static_cast<int>(count));
    bool cancelled = false;
    std::uint64_t size = shared::CarConfig::kSize;
    for (std::size_t k = 0; k < count; ++k) {
        if (progress.stopRequested()) {
            cancelled = true;
            break;
        }
        const std::uint32_t n = sampleBlockLength(header, k);
        if (n == 0) {
            continue;
        }
        std::vector<std::uint8_t> buffer;
        try {
            buffer.resize(readMemoryTotal(n));
        } catch (const std::bad_alloc&) {
            letGo(file);
            prompts.message("Internal programm error.\nFailed to allocate memory.");
            progress.close();
            return false;
        }
        progress.step();
        const shared::LoggingTableEntry& e = header.LoggingTable[k];
        if (!ReadMemory(device, prompts, buffer, n, e.StartOffset, e.StartPage)) {
            letGo(file);
            prompts.message("Failed to read channel data");
            progress.close();
            return false;
        }
        if (options.regionPauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(options.regionPauseMs));
        }
        buffer.resize(n);
        if (const auto wrote = written(wrapSplit(header, k), std::move(buffer)); !wrote || !*wrote) {
            if (!wrote) return folderSilent(kNotSavedText);
            return folderFailed(kNotSavedText, "The outing could not be written");
        }
        size += n;
        if (!progress.pumpMessages()) {
            progress.close();
            return false;
        }
    }
    progress.close();
    if (cancelled) {
        return false;
    }
    // An outing held already, byte for byte, in this folder or another the logger's outings may be
    // in (a download a stop kept, fetched again from the logger that was not reset), is not saved a
    // second time: the file there is made safe on the disk and stands for this download. One
    // holding other data of the same outing stays beside the new file, and both are said. The
    // other folders are asked first, each on its own, so one that does not answer is named.
    const OutingFolderSettings named = outingFolderSettings(store, header.LoggerSerial);
    std::vector<NamedFolder> others{{named.data, "The data folder"}};
    if (!named.registered.empty()) others.insert(others.begin(), {named.registered, "The download folder"});
    if (const auto silent = silentFolder(others)) {
        const std::string text = std::string(kNotSavedText) + "\n" + *silent + kLoggerKept;
        record.failed(*silent);
        letGo(file);
        prompts.message(text);
        return false;
    }
    const auto finished = shared::askWithin(folder, [file, folder, named, header, size, now] {
        std::vector<std::string> lookIn{folder};
        for (const std::string& other : outingFolders(named)) lookIn.push_back(other);
        return finish(*file, lookIn, header, size, now);
    });
    if (!finished) return folderSilent(kNotSavedText);
    const HeldOuting& held = finished->held;
    const bool again = !held.same.empty();
    std::string heldText;
    if (again) {
        if (const auto& flushed = finished->flushed; !flushed) {
            letGo(file);
            prompts.message(std::string(kNotSavedText) + "\nThis outing (" + outingWords(header) +
                            ") is in the data folder as " + held.same +
                            ", but could not be saved safely on the disk (" + flushed.message() + ")." +
                            kLoggerKept);
            return false;
        }
        letGo(file);
        dataFilePath = held.same;
        record.named(dataFilePath);
        heldText = "This outing (" + outingWords(header) + ") was already saved as " + dataFilePath +
                   ": no second file was made.";
    } else {
        // Nothing acts on the outing (no notice, no reset) before it and its name would outlast a cut.
        const platform::Result<std::string>& committed = *finished->committed;
        if (!committed) {
            return folderFailed(kNotSavedText, file->named().empty()
                                                   ? "The outing could not be saved safely on the disk"
                                                   : "The outing was saved as " + file->named() +
                                                         ", but could not be saved safely on the disk");
        }
        dataFilePath = committed.value();
        record.named(dataFilePath);
        letGo(file);
        heldText = otherDataText(held, header);
    }
    // The notice to the analysis program, written also in a run that started on defaults, and
    // kept until the settings file is free when another program holds it.
    (void)store.sendNotice(
        "the download of " + dataFilePath,
        [dataFilePath](platform::SettingsStore& notices) -> platform::Status {
            if (auto st = notices.saveString(settings::kDownload, settings::kFile, dataFilePath); !st)
                return st;
            return notices.saveString(settings::kDownload, settings::kNew, "TRUE");
        });

    // Where the outing went when it is not where the settings say: they could not be read, or the
    // logger's registered download folder does not exist.
    std::string why = target.unread;
    if (why.empty() && !target.notFound.empty()) {
        why = "The download folder " + target.notFound + " registered for car " + std::to_string(target.car) +
              " (LCU# " + std::to_string(header.LoggerSerial) + ") does not exist.";
    }
    std::string saved = heldText;
    if (!why.empty()) {
        saved = why + "\n" + (again ? heldText : "The outing was saved as " + dataFilePath + ".") +
                (again || heldText.empty() ? "" : "\n" + heldText);
    }
    if (const std::string kept = keepDownloadFileSystem(store, target, standsOn, weighed); !kept.empty())
        saved += (saved.empty() ? "" : "\n") + kept;
    const auto say = [&prompts, &saved](const std::string& text) {
        prompts.message(saved.empty() ? text : saved + "\n\n" + text);
    };
    // The setup folder asked off the window's thread too: one on a share that does not answer is
    // said, and the logger is kept as it is.
    std::string setupSilent;
    const auto carRead = ReadCarFileWithin(store, header.LoggerSerial, car, setupSilent);
    if (!carRead) {
        say("Error while resetting LCU.\n" + setupSilent + kLoggerKept);
        return true;
    }
    if (!*carRead) {
        say(carFileFault("Error while resetting LCU.\nCould not read calibration file.", car.state));
        car.faultSaid = carFileFault({}, car.state);
        return true;
    }
    // The logger is reset (its data cleared) only when the user's "Preserve Data after
    // Download" is known to be off.
    const auto preserve = settings::readInt(store, settings::kSettings, settings::kPreserveBuffer, 0);
    if (!preserve) {
        say("Error while resetting LCU.\n" + preserve.message() +
            "\nThe logger was not reset and keeps its data.");
        return true;
    }
    // The outing is safe on the disk: the logger is reset before anything waits on the user, so
    // an unattended download does not leave the logger full until someone answers a box.
    if (*preserve == 0) {
        // The math files asked off the window's thread: a folder whose share does not answer
        // sends nothing, and the logger is kept as it is.
        std::string mathSilent;
        if (!remakeOnboardMathToSend(prompts, store, car, mathSilent)) {
            if (!mathSilent.empty()) {
                say("Error while resetting LCU.\n" + mathSilent + kLoggerKept);
                return true;
            }
            if (!saved.empty()) prompts.message(saved);
            return true;
        }
        if (!SendConfiguration(device, prompts, store, car.record, true)) {
            say(withSystemText("Error while resetting LCU", device));
            return true;
        }
        // What an earlier download left of this logger's outing is said at the next start as it is.
        noteLoggerReset(store, header.LoggerSerial, dataFilePath);
    }
    if (!saved.empty()) prompts.message(saved);
    return true;
}

}  // namespace logpull
