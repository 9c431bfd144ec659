/*
 * Reads the settings table through a read-only connection and turns each row into one line of
 * text, in seq order.
 */
#include "tools/testsupport/settings_rows.h"

#include <sqlite3.h>

#include <memory>

namespace test_support {

std::vector<std::string> settingsRows(const std::string& path) {
    sqlite3* opened = nullptr;
    if (sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it must be closed too.
        sqlite3_close(opened);
        return {"cannot open " + path};
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, sqlite3_close);
    sqlite3_busy_timeout(db.get(), 5000);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT section, name, value FROM settings ORDER BY seq", -1, &raw,
                           nullptr) != SQLITE_OK) {
        return {sqlite3_errmsg(db.get())};
    }
    // Declared after db so that it is destroyed first: sqlite3_close refuses to close while a
    // statement is open.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> rows(raw, sqlite3_finalize);
    const auto text = [&rows](int col) {
        const auto* p = sqlite3_column_text(rows.get(), col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), col)))
                 : std::string();
    };
    std::vector<std::string> out;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        // The type is asked before text(2) may convert the value. An integer 7 gives
        // "ui|width|#7", the text 7 gives "ui|width|7".
        const bool number = sqlite3_column_type(rows.get(), 2) == SQLITE_INTEGER;
        out.push_back(text(0) + "|" + text(1) + "|" + (number ? "#" : "") + text(2));
    }
    // An error midway is added after the rows already read.
    if (rc != SQLITE_DONE) out.push_back(sqlite3_errmsg(db.get()));
    return out;
}

}  // namespace test_support
