#pragma once
// Per-user settings in place of the registry branch of the suite. One SQLite database per
// user (WAL mode) that every program of the suite opens; programs hand values to each
// other through it by polling, so every read goes to the database and sees the latest write.
// Its locks stay held whatever else the program opens and closes (sqlite_ofd_vfs.h).
//
// Section paths ("Logpull\Download") and value names compare without regard to case and keep
// the case they were first written with. A section's values list in the order they were
// first written. A busy database is retried, never reported.
//
// Thread safety: one store may be used from several threads; calls are serialised on the
// connection's own mutex.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/result.h"

struct sqlite3;

namespace platform {

/// The text a Boolean is stored as: "True" or "False".
std::string_view boolSettingText(bool value);
/// A stored Boolean: "True" or "False", or "Yes" or "No" (the telemetry settings' words), in
/// any case (trailing blanks allowed), or a number (non-zero is true); nothing for any other text.
std::optional<bool> parseBoolSetting(std::string_view text);
/// A stored number: the whole text, surrounding blanks allowed; nothing when any other
/// character stands in it, so "12abc" is not taken for 12.
std::optional<double> parseNumberSetting(std::string_view text);

class SettingsStore {
public:
    /// The database path: $QUORVANE_SETTINGS, else $XDG_CONFIG_HOME/Quorvane/settings.db,
    /// else ~/.config/Quorvane/settings.db.
    static std::string defaultPath();
    /// The key a value name is stored and found by: two names with the same key are one value
    /// (the letters A to Z compare without regard to case).
    static std::string nameKey(std::string_view name);

    /// Opens (creating when missing) the store at a path, or at defaultPath() when empty.
    static Result<std::unique_ptr<SettingsStore>> open(const std::string& path = {});

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& path() const { return m_path; }

    /// The value as text (a number is given as its decimal text), or the default.
    std::string getString(std::string_view section, std::string_view name, std::string_view def = {}) const;
    /// The value as a 32-bit number (text is scanned for a leading number), or the default.
    std::int32_t getInt(std::string_view section, std::string_view name, std::int32_t def = 0) const;
    /// The value as text when present.
    std::optional<std::string> find(std::string_view section, std::string_view name) const;
    /// The value read as a Boolean (parseBoolSetting), or the default when it is absent or
    /// reads as no Boolean.
    bool getBool(std::string_view section, std::string_view name, bool def) const;

    Status saveString(std::string_view section, std::string_view name, std::string_view value);
    Status saveInt(std::string_view section, std::string_view name, std::int32_t value);
    /// Writes "True" or "False".
    Status saveBool(std::string_view section, std::string_view name, bool value);

    /// Removes one value; a missing value is not an error.
    Status deleteValue(std::string_view section, std::string_view name);
    /// Removes a section with every value and sub-section under it.
    Status deleteSection(std::string_view section);

    /// The section's values (name, text) in the order they were first written.
    std::vector<std::pair<std::string, std::string>> getAllSettings(std::string_view section) const;

    /// Writes made while it lives form one change: other programs see all of it once
    /// committed, or none of it when it is dropped without a commit (or the program dies).
    /// One at a time per store.
    class Transaction {
    public:
        explicit Transaction(SettingsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// Whether the change could be begun; writes without it go through one by one.
        const Status& started() const { return m_started; }
        Status commit();

    private:
        SettingsStore& m_store;
        Status m_started;
        bool m_open = false;
    };

private:
    SettingsStore(sqlite3* db, std::string path);

    sqlite3* m_db;
    std::string m_path;
};

}  // namespace platform
