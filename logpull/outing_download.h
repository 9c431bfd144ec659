#pragma once
// Copying the logger's outing into a new logger data file: the header with the download
// time, then one sample block per logging table entry in table order (oldest data first
// when the regions wrapped); then the download notice and the logger's reset.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logpull/car_files.h"
#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "platform/core/number_rules.h"
#include "platform/core/result.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "shared/folder_paths.h"

namespace logpull {

/// What a download needs of the progress window and the program around it.
class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;
    /// Opens the progress window over `count` steps; clears the stop flag.
    virtual void open(int count) = 0;
    virtual void step() = 0;
    virtual void close() = 0;
    /// Lets pending window messages run; false when the program is being closed.
    virtual bool pumpMessages() = 0;
    /// The stop flag (Stop Download, Ctrl+S in the progress window).
    virtual bool stopRequested() const = 0;
};

struct DownloadOptions {
    /// Pause between two regions.
    int regionPauseMs = 20;
};

/// "MDDSSSSS.DAT": month as one hex digit, day as two, seconds since midnight as five.
std::string dataFileName(int month, int day, std::uint32_t secondsOfDay);

/// Where a new data file goes, and why there when it is not where the settings say.
struct DownloadFolder {
    std::string folder;
    /// The setting that could not be read, and why; the folder is then the data folder's default.
    std::string unread;
    /// The download folder of the logger's registration, as registered, when it does not exist;
    /// the folder is then the data folder.
    std::string notFound;
    /// The car of that registration.
    int car = 0;
    /// The file system the registered folder stood on when the user chose it (empty when not known),
    /// when the folder is that registration's.
    std::string fileSystem;
    /// That registration's "Download" as stored, when the folder is that registration's.
    std::string registered;
};

/// Keeps the file system a registration's download folder stands on (`standsOn`, fileSystemOf the
/// folder) in the registration, where the download found none kept or found the folder on another
/// that is not the file system above (FileSystemWeighed::Moved): merged at the value against what
/// the download read, so a registration set anew meanwhile keeps its own. What the download says
/// of it; empty when nothing was to be kept.
std::string keepDownloadFileSystem(platform::SettingsStore& store, const DownloadFolder& target,
                                   const std::string& standsOn, const shared::FileSystemWeighed& weighed);

/// The folder a registered download folder (as registered) names on the disk when it exists
/// (shared::downloadFolderOf), nothing when it does not; existingDownloadFolder when none is given.
using FolderExists = std::function<std::optional<std::string>(const std::string& download)>;

/// The folder a registered download folder names on the disk when it exists.
std::optional<std::string> existingDownloadFolder(const std::string& download);

/// The folder of a new data file: the download folder of the logger's registration when it
/// exists, else the data folder (naming the registered folder not found); the default data
/// folder, saying why, when the data folder or a registration could not be read.
DownloadFolder dataFileFolder(const platform::SettingsStore& store, std::uint16_t serial,
                              const FolderExists& exists = {});

/// What the folders the outings of a logger may be in are found from, read from the settings alone
/// (no folder looked at): the download folder of its registration as registered (empty when it
/// names none), and the data folder a download goes to when that folder is not there.
struct OutingFolderSettings {
    std::string registered;
    std::string data;
};
OutingFolderSettings outingFolderSettings(const platform::SettingsStore& store, std::uint16_t serial);

/// Every folder the outings of a logger may be in: the registered download folder matched to the
/// names on the disk (when one is named), then the data folder.
std::vector<std::string> outingFolders(const OutingFolderSettings& named);
std::vector<std::string> outingFolders(const platform::SettingsStore& store, std::uint16_t serial);

/// Why a download of the logger `serial` goes nowhere now: a folder it may go into (its
/// registration's download folder, the data folder) stands on a share that does not answer a look
/// within the bound, asked off the calling thread ("The download folder <path> cannot be reached:
/// the share <source> mounted at <point> is not answering."); nothing when every one answers.
std::optional<std::string> silentDownloadFolder(const platform::SettingsStore& store, std::uint16_t serial);

/// Keeps what downloads cut short left in the data folder, in every registration's download folder
/// and where unfinished downloads were kept going (run at start, download_sweep.h): what is to be
/// said of it, empty when nothing was left.
std::string keepAbandonedDownloads(platform::SettingsStore& store);

/// The path of a new data file for a header at a local time.
std::string MakeDataFileName(const platform::SettingsStore& store, const shared::CarConfig& header,
                             const platform::LocalTime& now);

/// Checks that every region of the header's logging table lies where the memory has room:
/// start <= end <= next start <= memory size, in table order.
platform::Status CheckRegions(const shared::CarConfig& header);

/// The byte length of entry k's sample block (the whole region when the regions wrapped).
std::uint32_t sampleBlockLength(const shared::CarConfig& header, std::size_t k);

/// The Download command. `car` receives the logger's car file after the download (the reset
/// is not sent when it cannot be read); `dataFilePath` the path of the new file. The download is
/// announced and the logger reset only once the new file and its name are lasting. Every call into
/// the folder the outing goes to (its checks, the file's create, writes and name, the look for the
/// outing held already) is made off the calling thread and waited for up to the bound
/// (share_answer.h): a share that stops answering is said, naming it, and the logger kept.
bool DownloadOuting(CUsbDevice& device, UserPrompts& prompts, DownloadProgress& progress,
                    platform::SettingsStore& store, CarFile& car, std::string& dataFilePath,
                    const DownloadOptions& options = {});

}  // namespace logpull
