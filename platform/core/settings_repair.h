#pragma once
// Putting a damaged settings file aside (internal to the settings store): what can still be
// read from it, and the renaming that keeps it beside the new file without deleting anything.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

struct sqlite3;

namespace platform::settings_repair {

/// One value read back from a damaged store, with its stored type.
struct SalvagedValue {
    std::string section;
    std::string name;
    bool isNumber = false;
    std::int64_t number = 0;
    std::string text;
};

/// The values that can still be read, in the order they were first written: the table is read
/// from its start up to the first damaged page, then from its end back to the last damaged one.
std::vector<SalvagedValue> salvage(sqlite3* db);

/// Holds the repair of one settings file for this program: another program that finds the
/// same file damaged waits, and then finds the new file in its place (see replaced()).
class RepairLock {
public:
    /// Waits at most `timeoutMs` for another program's repair of the file at `path`.
    RepairLock(const std::string& path, int timeoutMs);
    bool held() const { return m_held; }
    /// True when the file at the path is no longer the one locked (another program put it
    /// aside meanwhile) or not the one the store found damaged (device and inode).
    bool replaced(const std::string& path, std::uint64_t device, std::uint64_t inode) const;

private:
    UniqueFd m_file;
    bool m_held = false;
};

/// Renames the file, its write-ahead log and its index to the first free name of the form
/// "<file>.damaged", "<file>.damaged-2", ... (the log and index keep their "-wal" and "-shm"
/// endings, so the copy opens as it was); never replaces a file. The name it went to.
Result<std::string> putAside(const std::string& path);

}  // namespace platform::settings_repair
