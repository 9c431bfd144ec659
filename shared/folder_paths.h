#pragma once
// The ten folder paths of the GUI programs, kept in the "Paths" section of the settings, and
// the file-system tests beside them. A folder path has no trailing separator; users append
// "/" and a file name (see FolderFile). Folders written the Windows way in older settings
// ("C:\Quorvane\Setup") are read as paths of this system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mount_table.h"
#include "platform/core/result.h"
#include "platform/core/settings_store.h"

namespace shared {

inline constexpr std::string_view kPathsSection = "Paths";
/// The setup folder's value in "Paths", which every program reads.
inline constexpr std::string_view kSetupDirectoryName = "SetupDirectory";
inline constexpr std::string_view kSetupDirectoryDefault = "C:\\Quorvane\\Setup";
/// The data folder's value in "Paths", which the download program reads too.
inline constexpr std::string_view kDataDirectoryName = "DataDirectory";

/// The folder in "Paths" that stands for the floppy drive the outing open dialog sends files
/// to; empty (the default) when there is none.
inline constexpr std::string_view kFloppyDirectoryName = "FloppyDirectory";

/// The folder values, named after the settings that hold them.
struct FolderPaths {
    std::string HexDirectory;     // the install folder
    std::string DataDirectory;    // logger data files
    std::string SetupDirectory;   // car files and the suite's definition files
    std::string TrackDirectory;   // track files
    std::string ReportDirectory;  // report definitions
    std::string MapDirectory;
    std::string LibsDirectory;   // setup and calibration libraries
    std::string PathDirectory;   // where the folder chooser opens
    std::string MathDirectory;   // on-board math files
    std::string TelemDirectory;  // telemetry data inside the data folder

    bool operator==(const FolderPaths&) const = default;
};

/// The folder values every setting defaults to, under the install folder.
FolderPaths DefaultFolderPaths();

/// The suite's default folders in the order they are created, parents first.
std::vector<std::string> DefaultFolders();
/// The same folders in another install folder than this run's.
std::vector<std::string> DefaultFolders(std::string_view installFolder);

/// Reads the ten settings (an absent one gives its default, a present one its text, even
/// empty), then creates each default folder that DirectoryExists does not find. A folder
/// that cannot be created is reported after the others were tried; the values are read.
platform::Status LoadDirectorySettings(const platform::SettingsStore& store, FolderPaths& paths);
/// Reads the ten folder values as LoadDirectorySettings does and makes no folder: for a run
/// whose values may be defaults that are not the user's (a store held at start).
void ReadDirectorySettings(const platform::SettingsStore& store, FolderPaths& paths);

/// Writes the ten folder values as they stand.
platform::Status SaveDirectorySettings(platform::SettingsStore& store, const FolderPaths& paths);

/// True when the path names at least one ordinary, non-hidden file; wildcards ("*", "?") in
/// the file name match any such file. Names match without regard to case. A failing test
/// answers false.
bool FileExists(std::string_view path);

/// True when the path names an existing folder or ordinary file (hidden entries do not
/// count); false when nothing of that name exists; an error when the test itself fails.
platform::Result<bool> DirectoryExists(std::string_view path);

/// True when a folder value names an existing folder. An empty value or one naming nothing, or
/// a file, is never used as a place to write.
bool IsFolderToWriteTo(std::string_view folder);

/// What a program needs of a folder: to read the files in it, or to write files into it too.
enum class FolderUse { Read, Write };

/// Why a folder value cannot serve `use`, as the end of a sentence naming the folder ("does not
/// exist", "is a link to /share/Data, which cannot be reached (No such file or directory)", "is
/// not a folder", "may not be written: Permission denied"); nothing when it can, and "is not set"
/// for an empty value.
std::optional<std::string> whyFolderCannotBeUsed(std::string_view folder, FolderUse use);

/// Where the system lists the shares it mounts: the mount table, the service manager's folder of
/// mount and automount units, and the automounter's master map (with the direct maps it names).
/// Empty names none.
struct MountSources {
    std::string mountTable;
    std::string unitFolder;
    std::string automounterMaster;
};

/// The system's: /etc/fstab, /etc/systemd/system and /etc/auto.master. QUORVANE_FSTAB names
/// another mount table, for tests; the units and master map are then only those
/// QUORVANE_MOUNT_UNITS and QUORVANE_AUTO_MASTER name.
MountSources systemMountSources();

/// Why a folder is not the share the user chose although it can be used: it is, or lies under, a
/// mount point the system lists (`systemMountSources`) and has not mounted now, so what is written
/// there lands on the computer's own disk and is hidden once the share is mounted. "it is the
/// mount point of //srv/data, which is not mounted", "it lies under ..."; nothing otherwise. The
/// deepest listed mount point holding the folder decides. Decided from the folder alone: its own
/// path resolved, the tables read as text, and the deciding mount point (an ancestor of the folder)
/// against its parent's file system; no other mount point is looked up, so a share that is away
/// elsewhere keeps nothing waiting.
std::optional<std::string> unmountedShare(std::string_view folder);
std::optional<std::string> unmountedShare(std::string_view folder, const MountSources& sources);

/// The mount point the folder lies on now: the deepest one mounted that holds it ("/" at least);
/// empty for an empty value.
std::string mountPointHolding(std::string_view folder);

/// The file systems mounted now, read as text (platform/core/mount_table.h).
using platform::fileSystemHoldingText;
using platform::MountedFileSystem;
using platform::mountedFileSystems;

/// The file system a folder stands on, kept when the user chooses the folder: its device number
/// and the mount point holding it ("2049 /mnt/share"); empty when the folder cannot be looked at.
std::string fileSystemOf(std::string_view folder);

/// How the file system a download folder stands on now weighs against the one kept for it.
struct FileSystemWeighed {
    enum class Verdict {
        /// It stands on the one kept: the same device, or the same mount point (a share mounted
        /// again may be numbered anew); or it could not be looked at now, which decides nothing.
        Kept,
        /// None is kept (an empty value, or no such text): the one it stands on now is to be kept.
        NotKept,
        /// Its share has gone: it stands on the file system of a mount point above the one it was
        /// chosen on, as the empty mount point of a share not mounted does.
        Gone,
        /// It stands on another file system, not one above (a share mounted where there was none
        /// when it was chosen): it is used, and the one it stands on now is to be kept.
        Moved,
    };
    Verdict verdict = Verdict::Kept;
    /// The mount points of the texts weighed (the one kept, the one now); empty where not known.
    std::string keptMount;
    std::string nowMount;
};

/// Weighs `now` (fileSystemOf the folder now; empty when it could not be looked at) against `kept`
/// (as fileSystemOf gave it when the folder was chosen): the one rule that refuses a download
/// folder, decided from the two texts alone (no file is looked at).
FileSystemWeighed weighFileSystem(std::string_view kept, std::string_view now);

/// The words of a Gone verdict, the end of a sentence naming the folder (cannotBeReached): "it
/// was registered on the file system mounted at /mnt/share, and nothing is mounted there now".
std::string fileSystemGoneWords(const FileSystemWeighed& weighed);

/// The words of `setupFolderUnreachable` for any folder: "<folderWords> <path> cannot be reached:
/// <reason>." (folderWords "The setup folder", "The data folder"), or nothing when it can.
std::optional<std::string> folderUnreachable(std::string_view folderWords, std::string_view folder,
                                             std::string_view fileRead = {}, std::string_view fileWords = {});

/// The same sentence for a reason found elsewhere: "<folderWords> <path> cannot be reached: <reason>."
std::string cannotBeReached(std::string_view folderWords, std::string_view folder, std::string_view reason);

/// What a save says, having written nothing, when the setup folder went away while the program
/// ran (a share unmounted or renamed, a stick pulled): "The setup folder <path> cannot be reached:
/// it does not exist." and that nothing was saved. A share unmounted leaves its mount point, an
/// empty folder: one the mount table names and that is not mounted (`unmountedShare`) is said so,
/// and `fileRead`, a file the program read there and the save goes over (its words `fileWords`,
/// "the car file"), no longer there is said the same way ("cannot be reached: the car file
/// @LCU1.Cal is not there."). Nothing when the folder can be read and holds that file.
std::optional<std::string> setupFolderGone(std::string_view setupDirectory, std::string_view fileRead = {},
                                           std::string_view fileWords = {});
/// The same rule, said as a window opens on the folder or a save finds it gone after writing a
/// file elsewhere: the sentence alone ("The setup folder <path> cannot be reached: ... ."), for
/// the window to say what it does not show or write.
std::optional<std::string> setupFolderUnreachable(std::string_view setupDirectory,
                                                  std::string_view fileRead = {},
                                                  std::string_view fileWords = {});

/// The part of a path after its last separator ("/" or "\"); empty when there is none or
/// the path ends with one.
std::string StripPath(std::string_view path);

/// A file in a folder: the folder without trailing blanks, "/" and the name, matched
/// without regard to case when such a file exists.
std::string FolderFile(std::string_view folder, std::string_view fileName);
/// The same path with the name as given, not looked up.
std::string FolderFileAsNamed(std::string_view folder, std::string_view fileName);

/// Title and text of the warning shown when the help file is missing.
inline constexpr std::string_view kLoadHelpTitle = "Load Help";
inline constexpr std::string_view kNoHelpFileText = "Warning : No HTML Help file found";

/// The help file a program looks for, by its title: "System Editor" the editor's help, any
/// other title (the programs are "Configuration" and "Data Analysis") the suite's help.
/// Always in the install folder.
std::string HelpFileCandidate(std::string_view programTitle);

/// The help file of the program when it exists; nothing when it is missing.
std::optional<std::string> FindHelpFile(std::string_view programTitle);

/// The mail link that opens a new support message: "mailto:", the address and the query
/// "subject=support files&Body=" (blanks escaped for a URL).
std::string SupportEmailLink(std::string_view address);

}  // namespace shared
