#pragma once
// Plain SQLite beside a settings save or read: one connection on a file of its own in
// write-ahead mode, writing one row a commit, each commit flushed as `synchronous` says (FULL:
// before it returns), and reading one row a statement. Programs that link it link SQLite.

#include <sqlite3.h>

#include <optional>
#include <string>

namespace benchsupport {

class PlainCommit {
public:
    PlainCommit(const std::string& path, const char* synchronous) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) return;
        const std::string setUp = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + synchronous +
                                  "; CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value)";
        if (sqlite3_exec(m_db, setUp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO settings(name, value) VALUES(?1, ?2)"
                           " ON CONFLICT(name) DO UPDATE SET value=excluded.value",
                           -1, &m_write, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT value FROM settings WHERE name=?1", -1, &m_read, nullptr);
    }
    ~PlainCommit() {
        sqlite3_finalize(m_read);
        sqlite3_finalize(m_write);
        sqlite3_close(m_db);
    }
    PlainCommit(const PlainCommit&) = delete;
    PlainCommit& operator=(const PlainCommit&) = delete;

    bool ready() const { return m_write != nullptr && m_read != nullptr; }
    /// Writes `value` under `name` in a commit of its own.
    bool write(const std::string& name, const std::string& value) {
        sqlite3_bind_text(m_write, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_write, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(m_write) == SQLITE_DONE;
        sqlite3_reset(m_write);
        return done;
    }
    /// The value under `name`, read in a statement of its own; none when it is missing or the
    /// read fails.
    std::optional<std::string> read(const std::string& name) {
        sqlite3_bind_text(m_read, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        std::optional<std::string> value;
        if (sqlite3_step(m_read) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(m_read, 0);
            value.emplace(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_reset(m_read);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_write = nullptr;
    sqlite3_stmt* m_read = nullptr;
};

}  // namespace benchsupport
