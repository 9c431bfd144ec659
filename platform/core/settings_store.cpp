#include "platform/core/settings_store.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/cp1252.h"
#include "platform/core/install_paths.h"
#include "platform/core/sqlite_ofd_vfs.h"

namespace platform {
namespace {

constexpr int kBusyTimeoutMs = 2000;

std::string foldCase(std::string_view s) {
    std::string out(s);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Registry paths use "\"; a trailing or doubled separator means the same section.
std::string normaliseSection(std::string_view section) {
    std::string out;
    for (char c : section) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        while (true) {
            int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return m_stmt != nullptr; }
    void bind(int i, std::string_view text) {
        sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bindNull(int i) { sqlite3_bind_null(m_stmt, i); }

    // Steps once, retrying while another process holds the database.
    int step() {
        while (true) {
            int rc = sqlite3_step(m_stmt);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) return rc;
            sqlite3_reset(m_stmt);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string text(int col) const {
        const auto* p = sqlite3_column_text(m_stmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)))
                 : std::string();
    }
    int type(int col) const { return sqlite3_column_type(m_stmt, col); }
    std::int64_t integer(int col) const { return sqlite3_column_int64(m_stmt, col); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

Status exec(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    if (!st.valid()) return Status::fail(ErrorCode::Io, sqlite3_errmsg(db));
    int rc = st.step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return Status::fail(ErrorCode::Io, sqlite3_errmsg(db));
    return {};
}

std::int32_t scanInt(const std::string& text, std::int32_t def) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return def;
    if (v > 2147483647.0 || v < -2147483648.0) return def;
    return static_cast<std::int32_t>(v);
}

}  // namespace

std::string SettingsStore::nameKey(std::string_view name) { return foldCase(name); }

std::string SettingsStore::defaultPath() {
    if (const char* p = std::getenv("QUORVANE_SETTINGS"); p && *p) return p;
    return (std::filesystem::path(userConfigFolder()) / "settings.db").string();
}

Result<std::unique_ptr<SettingsStore>> SettingsStore::open(const std::string& pathIn) {
    std::string path = pathIn.empty() ? defaultPath() : pathIn;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Locks on the store's own descriptor: nothing else in the program that opens and closes
    // the file can release them (see sqlite_ofd_vfs.h).
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        ofdLockingVfsName());
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "cannot open settings store";
        sqlite3_close(db);
        return Result<std::unique_ptr<SettingsStore>>::fail(ErrorCode::Io,
                                                            "Unable to open settings " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::unique_ptr<SettingsStore> store(new SettingsStore(db, path));
    // WAL lets readers go on while another program writes; a reader sees only whole commits.
    if (auto s = exec(db, "PRAGMA journal_mode=WAL"); !s) return s.error();
    if (auto s = exec(db, "PRAGMA synchronous=NORMAL"); !s) return s.error();
    auto s = exec(db,
                  "CREATE TABLE IF NOT EXISTS settings ("
                  " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                  " section_key TEXT NOT NULL, name_key TEXT NOT NULL,"
                  " section TEXT NOT NULL, name TEXT NOT NULL,"
                  " value, UNIQUE(section_key, name_key))");
    if (!s) return s.error();
    return store;
}

SettingsStore::SettingsStore(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}

SettingsStore::~SettingsStore() { sqlite3_close_v2(m_db); }

std::optional<std::string> SettingsStore::find(std::string_view section, std::string_view name) const {
    Statement st(m_db, "SELECT value FROM settings WHERE section_key=?1 AND name_key=?2");
    if (!st.valid()) return std::nullopt;
    st.bind(1, foldCase(normaliseSection(section)));
    st.bind(2, foldCase(name));
    if (st.step() != SQLITE_ROW) return std::nullopt;
    if (st.type(0) == SQLITE_INTEGER) return std::to_string(st.integer(0));
    return st.text(0);
}

std::string SettingsStore::getString(std::string_view section, std::string_view name,
                                     std::string_view def) const {
    auto v = find(section, name);
    return v ? *v : std::string(def);
}

std::int32_t SettingsStore::getInt(std::string_view section, std::string_view name, std::int32_t def) const {
    auto v = find(section, name);
    return v ? scanInt(*v, def) : def;
}

std::string_view boolSettingText(bool value) { return value ? "True" : "False"; }

std::optional<double> parseNumberSetting(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    double v = 0;
    const char* begin = text.data();
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> parseBoolSetting(std::string_view text) {
    const std::string folded = foldCase(trimRight(text));
    if (folded == "true" || folded == "yes") return true;
    if (folded == "false" || folded == "no") return false;
    if (auto n = parseNumberSetting(text)) return *n != 0;
    return std::nullopt;
}

bool SettingsStore::getBool(std::string_view section, std::string_view name, bool def) const {
    auto v = find(section, name);
    if (!v) return def;
    return parseBoolSetting(*v).value_or(def);
}

namespace {
Status upsert(sqlite3* db, std::string_view section, std::string_view name, const std::string* text,
              std::int64_t number) {
    Statement st(db,
                 "INSERT INTO settings(section_key, name_key, section, name, value) VALUES(?1,?2,?3,?4,?5)"
                 " ON CONFLICT(section_key, name_key) DO UPDATE SET value=excluded.value");
    if (!st.valid()) return Status::fail(ErrorCode::Io, sqlite3_errmsg(db));
    std::string sec = normaliseSection(section);
    st.bind(1, foldCase(sec));
    st.bind(2, foldCase(name));
    st.bind(3, sec);
    st.bind(4, name);
    if (text) {
        st.bind(5, *text);
    } else {
        st.bind(5, number);
    }
    if (st.step() != SQLITE_DONE) return Status::fail(ErrorCode::Io, sqlite3_errmsg(db));
    return {};
}
}  // namespace

Status SettingsStore::saveString(std::string_view section, std::string_view name, std::string_view value) {
    std::string v(value);
    return upsert(m_db, section, name, &v, 0);
}

Status SettingsStore::saveInt(std::string_view section, std::string_view name, std::int32_t value) {
    return upsert(m_db, section, name, nullptr, value);
}

Status SettingsStore::saveBool(std::string_view section, std::string_view name, bool value) {
    return saveString(section, name, boolSettingText(value));
}

Status SettingsStore::deleteValue(std::string_view section, std::string_view name) {
    Statement st(m_db, "DELETE FROM settings WHERE section_key=?1 AND name_key=?2");
    if (!st.valid()) return Status::fail(ErrorCode::Io, sqlite3_errmsg(m_db));
    st.bind(1, foldCase(normaliseSection(section)));
    st.bind(2, foldCase(name));
    if (st.step() != SQLITE_DONE) return Status::fail(ErrorCode::Io, sqlite3_errmsg(m_db));
    return {};
}

Status SettingsStore::deleteSection(std::string_view section) {
    Statement st(m_db,
                 "DELETE FROM settings WHERE section_key=?1"
                 " OR substr(section_key, 1, length(?1) + 1) = ?1 || '\\'");
    if (!st.valid()) return Status::fail(ErrorCode::Io, sqlite3_errmsg(m_db));
    st.bind(1, foldCase(normaliseSection(section)));
    if (st.step() != SQLITE_DONE) return Status::fail(ErrorCode::Io, sqlite3_errmsg(m_db));
    return {};
}

std::vector<std::pair<std::string, std::string>> SettingsStore::getAllSettings(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    Statement st(m_db, "SELECT name, value FROM settings WHERE section_key=?1 ORDER BY seq");
    if (!st.valid()) return out;
    st.bind(1, foldCase(normaliseSection(section)));
    while (st.step() == SQLITE_ROW) {
        std::string v = st.type(1) == SQLITE_INTEGER ? std::to_string(st.integer(1)) : st.text(1);
        out.emplace_back(st.text(0), std::move(v));
    }
    return out;
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : m_store(store) {
    m_started = exec(m_store.m_db, "BEGIN IMMEDIATE");
    m_open = m_started.ok();
}

SettingsStore::Transaction::~Transaction() {
    if (m_open) (void)exec(m_store.m_db, "ROLLBACK");
}

Status SettingsStore::Transaction::commit() {
    if (!m_open) return m_started.ok() ? Status::fail(ErrorCode::Io, "change already ended") : m_started;
    auto st = exec(m_store.m_db, "COMMIT");
    if (st) m_open = false;
    return st;
}

}  // namespace platform
