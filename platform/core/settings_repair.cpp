/*
 * Gets what can still be read out of a damaged SQLite settings table and moves the database file
 * out of the way, so that a new store can take its path. salvage works on an open connection and
 * changes nothing, while putAside works on the files by name alone. putAside takes no lock itself:
 * RepairLock lets processes that use it take turns, and its replaced method tells whether the path
 * still leads to the file that was locked.
 */
#include "platform/core/settings_repair.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace platform::settings_repair {
namespace {

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

std::string columnText(sqlite3_stmt* st, int col) {
    // The text is fetched before its length, since sqlite3_column_text may convert the value and
    // sqlite3_column_bytes then counts the converted form. A NULL gives an empty string.
    const auto* p = sqlite3_column_text(st, col);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
             : std::string();
}

// Reads rows in one direction until the table ends or a damaged page stops the scan.
void readRows(sqlite3* db, const char* sql, std::int64_t stopAtSeq,
              std::vector<std::pair<std::int64_t, SalvagedValue>>& out) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return;
    StatementPtr st(raw, sqlite3_finalize);
    sqlite3_bind_int64(st.get(), 1, stopAtSeq);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        SalvagedValue v;
        v.section = columnText(st.get(), 1);
        v.name = columnText(st.get(), 2);
        if (sqlite3_column_type(st.get(), 3) == SQLITE_INTEGER) {
            v.isNumber = true;
            v.number = sqlite3_column_int64(st.get(), 3);
        } else {
            v.text = columnText(st.get(), 3);
        }
        out.emplace_back(sqlite3_column_int64(st.get(), 0), std::move(v));
    }
}

// Uses lstat, so a link that leads nowhere still counts as a taken name.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// Reads from both ends towards the damage. With rows 1 to 10 and a bad page holding 5 and 6, the
// forward scan gives 1 to 4 and the backward one 10 to 7, which is turned round so the result runs
// 1 to 4, 7 to 10. In a whole table the second scan finds no row above the last seq.
std::vector<SalvagedValue> salvage(sqlite3* db) {
    std::vector<std::pair<std::int64_t, SalvagedValue>> rows;
    readRows(db, "SELECT seq, section, name, value FROM settings WHERE seq > ?1 ORDER BY seq", 0, rows);
    const std::int64_t lastForward = rows.empty() ? 0 : rows.back().first;
    const std::size_t forward = rows.size();
    readRows(db, "SELECT seq, section, name, value FROM settings WHERE seq > ?1 ORDER BY seq DESC",
             lastForward, rows);
    std::vector<SalvagedValue> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < forward; ++i) out.push_back(std::move(rows[i].second));
    for (std::size_t i = rows.size(); i > forward; --i) out.push_back(std::move(rows[i - 1].second));
    return out;
}

RepairLock::RepairLock(const std::string& path, int timeoutMs)
    : m_file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (!m_file) return;
    // A lock of its own kind: SQLite's record locks on the same file are not touched by it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The lock is tried before the clock is read, so a timeout of 0 still makes one attempt. An
    // error other than EWOULDBLOCK ends the wait at once with m_held false.
    while (!(m_held = ::flock(m_file.get(), LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool RepairLock::replaced(const std::string& path, std::uint64_t device, std::uint64_t inode) const {
    struct stat locked {
    }, named{};
    // While this process waited, another may have renamed the file and made a new one, leaving the
    // lock on the old inode. A file that cannot be examined counts as replaced.
    if (!m_file || ::fstat(m_file.get(), &locked) != 0 || ::stat(path.c_str(), &named) != 0) return true;
    return locked.st_dev != named.st_dev || locked.st_ino != named.st_ino || named.st_dev != device ||
           named.st_ino != inode;
}

Result<std::string> putAside(const std::string& path) {
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = path + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
        if (exists(candidate) || exists(candidate + "-wal") || exists(candidate + "-shm")) continue;
        const int err = renameNoReplace(path, candidate);
        if (err == 0) {
            aside = candidate;
            break;
        }
        // EEXIST means the name was taken after the check above, so the next number is tried.
        if (err != EEXIST) {
            return Result<std::string>::fail(
                ErrorCode::Io, "Unable to rename " + path + " to " + candidate + " : " + std::strerror(err));
        }
    }
    if (aside.empty()) return Result<std::string>::fail(ErrorCode::Io, "No free name beside " + path);
    // The log goes with its file, or a new store at the path would take it over: when it
    // cannot be moved, the file is put back and the store is not replaced.
    for (const char* ending : {"-wal", "-shm"}) {
        if (!exists(path + ending)) continue;
        if (const int err = renameNoReplace(path + ending, aside + ending); err != 0) {
            if (std::string(ending) == "-shm") continue;  // rebuilt from the log by whoever opens it
            (void)renameNoReplace(aside, path);
            return Result<std::string>::fail(ErrorCode::Io, "Unable to rename " + path + ending + " to " +
                                                                aside + ending + " : " + std::strerror(err));
        }
    }
    return aside;
}

}  // namespace platform::settings_repair
