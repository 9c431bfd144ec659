#pragma once
// The logger registration: for each car 1..10 the serial number of its logger and the folder
// into which the download program writes that logger's data files. Kept in the settings
// sections "Config\LCUs\Serial1" to "Config\LCUs\Serial10".

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/settings_merge.h"
#include "shared/car_tree_logic.h"

namespace platform {
class SettingsStore;
}

namespace shared {

/// "Config\LCUs\Serial" and the car number without leading zeros.
std::string lcuSection(int car);
/// The logger's serial number in a registration section.
inline constexpr std::string_view kSerialName = "Serial";
/// The folder the download program writes that logger's data files into.
inline constexpr std::string_view kDownloadName = "Download";
/// The file system the download folder stood on when the user chose it (shared::fileSystemOf), for
/// the download program to refuse the folder once it stands on the file system above (a share not
/// mounted, shared::weighFileSystem). Written with "Download" by the registration window, and where
/// none is kept by its OK and by the download program's first download there; the download program
/// writes it anew for a folder on a share mounted since it was chosen. Empty or absent where it is
/// not known.
inline constexpr std::string_view kDownloadFileSystemName = "Download File System";

/// One row of the registration as the dialog shows it.
struct LcuRow {
    std::string serial;  // as shown: "007"
    std::string path;    // the download folder
};
using LcuRows = std::array<LcuRow, kCarCount>;

/// The download program's default data folder, which has no folder setting of its own: the
/// GUI programs' default data folder ("Data") is never stored for it.
inline constexpr std::string_view kDownloadDataDirectoryDefault = "C:\\Quorvane\\Sample";
/// The folder the download program writes a logger's data files into when the logger's
/// registration names no folder (or one that does not exist): the stored "DataDirectory" of the
/// folder paths, else kDownloadDataDirectoryDefault, as a path of this system.
std::string downloadDataFolder(const platform::SettingsStore& settings);

/// The folder a registration's "Download" value names on this system (a Windows path mapped, the
/// names matched without regard to case): the folder the download program writes into.
std::string downloadFolderOf(std::string_view download);
/// Whether a registration's "Download" value names an existing folder. When it does not, the
/// download program writes that logger's data files into the data folder (downloadDataFolder).
bool downloadFolderExists(std::string_view download);

/// Reads the ten registrations; an absent serial shows as "000", an absent folder as the
/// data folder the download program uses (downloadDataFolder).
LcuRows loadLcuRows(const platform::SettingsStore& settings, std::string_view dataDirectory);

/// A serial box's text after it lost the focus: a number shown with at least three digits;
/// a text that is not a number stays as typed.
std::string formatSerialText(std::string_view text);

/// Whether two rows carry the same non-zero serial number. Serials are compared as whole
/// numbers, so 12 and 012 are the same and numbers above 32767 compare correctly too.
bool hasDuplicateSerial(const LcuRows& rows);

/// Writes "Serial" (the number in the box as decimal text, 0 when there is none) and
/// "Download" (the folder text as it stands) of every row, with the file system it stands on.
platform::Status saveLcuRows(platform::SettingsStore& settings, const LcuRows& rows);
/// The ten registrations as stored, each car's section with its "Serial" and "Download" (nothing
/// where absent): what the registration window weighs the user's changes against.
std::vector<platform::SettingsValues> readLcuSettings(const platform::SettingsStore& settings);

/// What a look at a registration's download folder found: whether it is an existing folder, and the
/// file system it stands on (fileSystemOf; empty when it could not be looked at).
struct FolderLook {
    bool exists = false;
    std::string fileSystem;
};
/// Looks at a registration's "Download" value (downloadFolderExists, fileSystemOf): a call about a
/// folder that may stand on a share, for a window to make through shared::askWithin.
FolderLook lookAtDownloadFolder(std::string_view download);
/// How a save looks at a download folder: nothing when the folder's file system did not answer.
using FolderLooker = std::function<std::optional<FolderLook>(const std::string& download)>;

/// OK of the registration window: writes "Serial" and "Download" of a row only where the user
/// changed it from what the window showed (`shown`), a changed "Download" with the file system
/// the folder stands on now ("Download File System"), and that file system for an unchanged
/// "Download" whose folder is there and that has none kept (a registration saved before it was
/// kept); merged at the value against `read`, the
/// registrations as stored when the window opened (saveSettingsMerged): every other value stays
/// as stored, also one another program wrote while the window was open; a value another program
/// changed too, unalike, fails the save with ErrorCode::Changed for the box, writing nothing.
platform::Status saveChangedLcuRows(platform::SettingsStore& settings,
                                    std::span<const platform::SettingsValues> read, const LcuRows& rows,
                                    const LcuRows& shown,
                                    const platform::WriteIntent& intent = platform::WriteIntent::Own);
/// The same, each folder looked at through `look`: a changed "Download" whose folder did not
/// answer fails the save with ErrorCode::Timeout (its message notAnsweringSentence's), writing
/// nothing; an unchanged one whose folder did not answer keeps no file system (none is written).
platform::Status saveChangedLcuRows(platform::SettingsStore& settings,
                                    std::span<const platform::SettingsValues> read, const LcuRows& rows,
                                    const LcuRows& shown, const FolderLooker& look,
                                    const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// Creates every missing folder along a path, outermost first, then the folder itself, each
/// flushed into its parent (makeFolderLastingly). A registration's "Download" value goes through
/// downloadFolderOf first.
platform::Status createFolderPath(std::string_view path);

}  // namespace shared
