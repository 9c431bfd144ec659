#include "logpull/outing_download.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <new>
#include <optional>
#include <set>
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

DownloadFolder dataFileFolder(const platform::SettingsStore& store, std::uint16_t serial) {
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
    if (shared::downloadFolderExists(*download)) {
        const auto fileSystem = settings::readString(store, section, shared::kDownloadFileSystemName, "");
        if (!fileSystem) return fallback(fileSystem.message());
        return {shared::downloadFolderOf(*download), {}, {}, matches->front(), *fileSystem, *download};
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

std::vector<std::string> outingFolders(const platform::SettingsStore& store, std::uint16_t serial) {
    std::vector<std::string> folders;
    const auto registered = settings::registrationsOf(store, serial);
    if (!registered.empty()) {
        const std::string download =
            store.getString(settings::registrationSection(registered.front()), "Download", "");
        if (!download.empty()) folders.push_back(shared::downloadFolderOf(download));
    }
    folders.push_back(settings::dataFolder(store));
    return folders;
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

// Writes a region read into `buffer`: as logged, or with wrap the older part (from the
// write position to the region's end) first.
platform::Status writeSampleBlock(DataFileWriter& file, const shared::CarConfig& header, std::size_t k,
                                  std::span<const std::uint8_t> region) {
    if (header.WrapCount == 0) {
        return file.write(region);
    }
    const auto split = static_cast<std::size_t>(shared::regionByteLength(header.LoggingTable[k], kPageSize));
    if (auto older = file.write(region.subspan(split)); !older) return older;
    return file.write(region.first(split));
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
        prompts.message("Failed to open output file\n" + *silent +
                        "\nThe logger was not reset and still holds the outing.");
        return false;
    }
    const DownloadFolder target = dataFileFolder(store, header.LoggerSerial);
    const std::string& folder = target.folder;
    // The folder and the reason: missing, a link to a share that is offline, not writable.
    if (auto why = shared::whyFolderCannotBeUsed(folder, shared::FolderUse::Write)) {
        prompts.message(folder.empty()
                            ? "Failed to open output file\nNo data folder is set."
                            : "Failed to open output file\nThe data folder \"" + folder + "\" " + *why + ".");
        return false;
    }
    // A folder that is the mount point of a share not mounted takes nothing: the outing would land
    // on the computer's own disk, hidden once the share is mounted.
    if (auto gone = shared::folderUnreachable("The data folder", folder)) {
        prompts.message("Failed to open output file\n" + *gone +
                        "\nThe logger was not reset and still holds the outing.");
        return false;
    }
    // A folder whose share dropped during a download there, and is not back: its mount point shows
    // the computer's own disk, where the outing would be hidden once the share is mounted again.
    if (const auto away = shareNotBack(store, folder)) {
        prompts.message("Failed to open output file\n" +
                        shared::cannotBeReached("The data folder", folder, *away) +
                        "\nThe logger was not reset and still holds the outing.");
        return false;
    }
    // A registered download folder on the file system above the one the user chose it on: the
    // share it was on is not mounted, by whatever means it was (a table, a login script, the
    // desktop), and its empty mount point would take the outing onto the computer's own disk. A
    // folder on another file system, not the one above (a share mounted where there was none), is
    // the user's: it is used, and kept with the registration once the outing is saved.
    const std::string standsOn = target.registered.empty() ? std::string() : shared::fileSystemOf(folder);
    const shared::FileSystemWeighed weighed = shared::weighFileSystem(target.fileSystem, standsOn);
    if (weighed.verdict == shared::FileSystemWeighed::Verdict::Gone) {
        prompts.message(
            "Failed to open output file\n" +
            shared::cannotBeReached("The download folder", folder, shared::fileSystemGoneWords(weighed)) +
            "\nMount that file system there again, then download.\nThe logger was not reset and still holds the "
            "outing.");
        return false;
    }
    // Kept while the download runs (declared before the file, so it outlives it): a start after a
    // stop says how far it came.
    DownloadRecord record(store);
    auto created = DataFileWriter::create(folder);
    if (!created) {
        prompts.message("Failed to open output file\nThe data folder \"" + folder +
                        "\": " + created.message());
        return false;
    }
    std::optional<DataFileWriter> file(std::move(created.value()));
    record.writing(*file, header.LoggerSerial);
    // A failure of the folder (a share gone, a disk full): said once the hidden file is let go.
    const auto folderFailed = [&](const std::string& failed, const std::string& what) {
        const std::string text = notSaved(*file, failed, what);
        record.failed(folderFailure(*file));
        file.reset();
        progress.close();
        prompts.message(text);
        return false;
    };
    if (!file->write(header.toBytes())) {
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
            prompts.message("Internal programm error.\nFailed to allocate memory.");
            progress.close();
            return false;
        }
        progress.step();
        const shared::LoggingTableEntry& e = header.LoggingTable[k];
        if (!ReadMemory(device, prompts, buffer, n, e.StartOffset, e.StartPage)) {
            prompts.message("Failed to read channel data");
            progress.close();
            return false;
        }
        if (options.regionPauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(options.regionPauseMs));
        }
        if (!writeSampleBlock(*file, header, k, std::span(buffer).first(n))) {
            return folderFailed(kNotSavedText, "The outing could not be written");
        }
        size += n;
        buffer = {};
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
    // holding other data of the same outing stays beside the new file, and both are said.
    std::vector<std::string> lookIn{folder};
    for (const std::string& other : outingFolders(store, header.LoggerSerial)) lookIn.push_back(other);
    const HeldOuting held = findHeldOuting(lookIn, header, file->handle(), size);
    const bool again = !held.same.empty();
    std::string heldText;
    if (again) {
        if (auto flushed = platform::flushLastingly(held.same); !flushed) {
            file.reset();
            prompts.message(std::string(kNotSavedText) + "\nThis outing (" + outingWords(header) +
                            ") is in the data folder as " + held.same +
                            ", but could not be saved safely on the disk (" + flushed.message() +
                            ").\nThe logger was not reset and still holds the outing.");
            return false;
        }
        file.reset();
        dataFilePath = held.same;
        record.named(dataFilePath);
        heldText = "This outing (" + outingWords(header) + ") was already saved as " + dataFilePath +
                   ": no second file was made.";
    } else {
        const std::uint32_t seconds = secondsOfDay(now);
        auto committed = file->commit([&](int attempt) {
            return dataFileName(now.month, now.day, seconds + static_cast<std::uint32_t>(attempt));
        });
        // Nothing acts on the outing (no notice, no reset) before it and its name would outlast a cut.
        if (!committed) {
            return folderFailed(kNotSavedText, file->named().empty()
                                                   ? "The outing could not be saved safely on the disk"
                                                   : "The outing was saved as " + file->named() +
                                                         ", but could not be saved safely on the disk");
        }
        dataFilePath = committed.value();
        record.named(dataFilePath);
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
    if (!ReadCarFile(store, header.LoggerSerial, car)) {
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
    if (*preserve == 0 && remakeOnboardMathToSend(prompts, store, car)) {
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
