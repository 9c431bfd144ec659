#pragma once
// Per-user settings in place of the registry branch of the suite. One SQLite database per
// user (WAL mode) that every program of the suite opens; programs hand values to each
// other through it by polling, so every read goes to the database and sees the latest write.
// Its locks stay held whatever else the program opens and closes (sqlite_ofd_vfs.h). A write (or a
// Transaction) that returned is on the disk: its commit is flushed before it returns.
//
// Section paths ("Logpull\Download") and value names compare without regard to case and keep
// the case they were first written with. A section's values list in the order they were
// first written.
//
// A database another program holds is waited for at most kBusyTimeoutMs (a write of another
// program takes milliseconds); then that read gives its default and that write fails, and the
// calls after it do not wait again until one gets through, so the program stays usable. A file
// that is damaged when the store opens it is put aside beside it and the store goes on with
// what could still be read from it. What goes wrong is said through the problem handler, once
// for each kind of problem, naming the file.
//
// Thread safety: one store may be used from several threads; calls are serialised on the
// store's own mutex. The problem handler is called on the thread whose call met the problem,
// holding no lock of the store.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/result.h"

struct sqlite3;

namespace platform {

struct SettingsWait;

/// The text a Boolean is stored as: "True" or "False".
std::string_view boolSettingText(bool value);
/// A stored Boolean: "True" or "False", or "Yes" or "No" (the telemetry settings' words), in
/// any case (trailing blanks allowed), or a number (non-zero is true); nothing for any other text.
std::optional<bool> parseBoolSetting(std::string_view text);
/// A stored number: the whole text, surrounding blanks allowed; nothing when any other
/// character stands in it, so "12abc" is not taken for 12.
std::optional<double> parseNumberSetting(std::string_view text);
/// A stored number as getInt reads it: the number the text starts with (after blanks), cut to a
/// whole one; nothing where none starts it or it does not fit 32 bits.
std::optional<std::int32_t> parseIntSetting(std::string_view text);

class SettingsStore {
public:
    /// The longest a call waits for a database that another program holds.
    static constexpr int kBusyTimeoutMs = 3000;

    /// Says one problem of the store to the user; the text names the settings file.
    using ProblemHandler = std::function<void(const std::string& text)>;

    /// The database path: $QUORVANE_SETTINGS, else $XDG_CONFIG_HOME/Quorvane/settings.db,
    /// else ~/.config/Quorvane/settings.db.
    static std::string defaultPath();
    /// The key a value name is stored and found by: two names with the same key are one value
    /// (the letters A to Z compare without regard to case).
    static std::string nameKey(std::string_view name);

    /// Opens (creating when missing) the store at a path, or at defaultPath() when empty. A
    /// damaged file (its quick check fails, or it is no database) is renamed aside and replaced
    /// by a new store holding the values that could still be read; the problem handler hears of
    /// it. A file held by another program even against readers is waited for kBusyTimeoutMs
    /// (or until `stopWaiting` answers true, see stopWaitingWhen); the store then opens all the
    /// same, says that it is held and that what the program starts with is not saved in this run,
    /// and gives defaults until the other program lets go. For the rest of that run a write or
    /// delete of a value (or a section) whose read gave a default is refused, so the defaults the
    /// program started on are never written over what the user saved; what the user sets and
    /// the notices to other programs (Deliberate) are saved once the file is free. A file
    /// whose write-ahead log cannot be made or written (a read-only file or folder) is read
    /// without writing, with a log left beside it (as it stands only where even that cannot be
    /// done), and that saving is impossible is said, naming why. Such a file with a rollback
    /// journal beside it that holds a change never finished gives the values as last saved (or,
    /// where they cannot be told, the defaults), never that change, and the journal is named.
    /// Fails, naming the file, when
    /// the file cannot be opened at all.
    static Result<std::unique_ptr<SettingsStore>> open(const std::string& path = {},
                                                       std::function<bool()> stopWaiting = {});

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& path() const { return m_path; }

    /// Where problems are said from now on; the problems met while opening (a damaged file put
    /// aside, a read-only file) are said to it at once. Without a handler they wait for one.
    void setProblemHandler(ProblemHandler handler);
    /// A wait for a database held by another program ends at once while `stop` answers true
    /// (a termination request arrived); `stop` is asked from any thread that uses the store.
    void stopWaitingWhen(std::function<bool()> stop);

    /// The value as text (a number is given as its decimal text), or the default.
    std::string getString(std::string_view section, std::string_view name, std::string_view def = {}) const;
    /// The value as a 32-bit number (text is scanned for a leading number), or the default. A
    /// stored text without one is kept by a save of that default under ChangesOnly.
    std::int32_t getInt(std::string_view section, std::string_view name, std::int32_t def = 0) const;
    /// The value as text when present.
    std::optional<std::string> find(std::string_view section, std::string_view name) const;
    /// The value as text, nothing when it is absent, or an error saying why it could not be
    /// read (Busy: another program holds the file): for what must not act on a default in
    /// place of a value it could not read.
    Result<std::optional<std::string>> lookUp(std::string_view section, std::string_view name) const;
    /// The value read as a Boolean (parseBoolSetting), or the default when it is absent or
    /// reads as no Boolean; such a stored text is kept by a save of the default under ChangesOnly.
    bool getBool(std::string_view section, std::string_view name, bool def) const;

    /// Saves a value; one the file holds already as that very text is not written again (no
    /// commit, no flush), and counts as written.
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

    /// Says that the stored value could not be read as what the program keeps there, and that
    /// it took `standIn` (the text it saves for what it uses instead) in its place for this run:
    /// under ChangesOnly a save of `standIn` leaves the stored value as it is, so only a value
    /// the user sets replaces it.
    void tookInPlace(std::string_view section, std::string_view name, std::string standIn) const;

    /// Says that the read of the value found none and the program took `def` (the text it saves
    /// for what it uses) instead: a save of `def` under ChangesOnly makes no row for it, and in a
    /// run that started on the defaults, a save of what the user set (Deliberate::Kind::UserSet)
    /// that is still `def` leaves what is stored as it is while it cannot be read.
    /// getString, getInt and getBool say it themselves; a reader that scans find() on its own
    /// says it for the default it gives.
    void gaveDefault(std::string_view section, std::string_view name, std::string def) const;

    /// Says that the program's copy of the value is `held` (in its stored text) and that the store
    /// held `stored` when the program last read it: where the two are the same value, the program
    /// took that value as the store held it, and under ChangesOnly the value is weighed against
    /// `stored` from now on, as if it had been read first, so a close writes it only where the
    /// program changes it again and never over what another program stored since. Where they
    /// differ (the program kept a value of its own), or nothing was read, nothing changes.
    void adopted(std::string_view section, std::string_view name, std::string_view held,
                 const std::optional<std::string>& stored) const;

    /// While it lives, the saves made on the thread that made it write only what this program
    /// changed: a value equal to what the program first read of it (or last wrote) is left as
    /// stored, so that a change another program made meanwhile stands; a value it changed is
    /// written only where what is stored is still what it read (or last wrote), so that where
    /// another program changed (or removed) that very value too, that change stands (no box asks
    /// at a close); a value that the
    /// program found absent (or could not read) is written only when it is still absent, and
    /// not while it is the default its read gave: a default makes no row. A program writes back
    /// its settings at close under one. One at a time per store.
    class ChangesOnly {
    public:
        explicit ChangesOnly(SettingsStore& store);
        ~ChangesOnly();
        ChangesOnly(const ChangesOnly&) = delete;
        ChangesOnly& operator=(const ChangesOnly&) = delete;

    private:
        SettingsStore& m_store;
    };

    /// While it lives, the writes and deletes made on the thread that made it are a notice to
    /// another program, or the user's own setting of a value: not a copy of what was read. In a
    /// run that started on the defaults they are saved once the file can be written, where the
    /// program's other writes of values it read as defaults stay refused. Of the user's, a
    /// value that the file holds already is not written again, one still at the default its read
    /// gave is not written while the file cannot be read (the user did not set it), and
    /// each that fails because the file cannot be written is said at that moment, not only the
    /// first. Nested ones take the innermost's kind.
    class Deliberate {
    public:
        enum class Kind { Notice, UserSet };
        explicit Deliberate(SettingsStore& store, Kind kind = Kind::Notice);
        ~Deliberate();
        Deliberate(const Deliberate&) = delete;
        Deliberate& operator=(const Deliberate&) = delete;

    private:
        SettingsStore& m_store;
        std::thread::id m_previousThread;
        Kind m_previousKind;
    };

    /// While it lives, the values this thread saves are readings handed to another program (a live
    /// value answered several times a second), not settings: each is committed, so other programs
    /// read it at once, but its commit is not flushed to disk; a power cut may take back the last of
    /// them, and the next lasting commit flushes them with it. Every checkpoint they run is still
    /// flushed, so the store stays whole. Nested ones are one.
    class Passing {
    public:
        explicit Passing(SettingsStore& store);
        ~Passing();
        Passing(const Passing&) = delete;
        Passing& operator=(const Passing&) = delete;

    private:
        SettingsStore& m_store;
        std::thread::id m_previousThread;
    };

    /// A notice to the other programs of the suite (Deliberate::Kind::Notice): `write` makes its
    /// reads and writes as one change, now when the file takes it, else the notice is kept and
    /// written, in the order notices were sent, by the first deliverNotices() that finds the file
    /// free (and by the next sendNotice). `what` names the notice to the user. Only a file held by
    /// another program keeps a notice; any other failure is returned. Fails (Busy) when kept.
    Status sendNotice(std::string what, std::function<Status(SettingsStore&)> write);
    /// Writes the kept notices while the file takes them; true when none is left. With
    /// `waitForFile` the first waits kBusyTimeoutMs for a file another program holds (a program
    /// about to end gives the notices their last chance).
    bool deliverNotices(bool waitForFile = false);
    /// What the kept notices are of, in the order they were sent.
    std::vector<std::string> waitingNotices() const;

    /// Whether the store was held by another program when it opened, so the program started on
    /// the defaults and nothing it read then is saved in this run. A program makes no fresh
    /// install in such a run: the folders it read are defaults too.
    bool startedOnDefaults() const;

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
    class Call;
    // Whether a change begun on the connection is still open (SQLite ends one itself on some
    // failures).
    bool inTransaction() const;
    enum class Problem { Busy, ReadOnly, Damaged, ReadFailed, WriteFailed, Count };

    SettingsStore(sqlite3* db, std::string path);
    // How a connection opens the file: to read and write it; to read it only, with a log left
    // beside it; or as it stands, without locks and without its log.
    enum class Access { ReadWrite, ReadOnly, AsItStands };
    static Result<std::unique_ptr<SettingsStore>> connect(const std::string& path,
                                                          const std::function<bool()>& stopWaiting,
                                                          Access access = Access::ReadWrite);
    // A file it may not write with an unfinished change in a rollback journal beside it: the
    // values as last saved, read into memory from a private copy rolled back; the defaults where
    // that cannot be done.
    static Result<std::unique_ptr<SettingsStore>> openAsLastSaved(const std::string& path,
                                                                  const std::function<bool()>& stopWaiting);
    static int onBusy(void* store, int count);
    // Makes the connection ready and checks the file; `failure` is the SQLite result of the
    // step that failed.
    Status setUp(bool& damaged, int& failure);
    // find(), with why the read failed in `failure` when it did.
    std::optional<std::string> findValue(std::string_view section, std::string_view name,
                                         Status* failure) const;
    Status exec(const char* sql);
    Status upsert(std::string_view section, std::string_view name, const std::string* text,
                  std::int64_t number);
    // Notes that the file holds `written` for the value `key` as this program wrote it.
    void tookAsWritten(const std::string& key, const std::string& written);
    void tell(const std::string& text) const;

    sqlite3* m_db;
    std::string m_path;

    // Guarded by m_callMutex, which every call holds while it uses the database.
    mutable std::mutex m_callMutex;
    mutable SettingsWait* m_wait = nullptr;  // the running call's, which the busy handler reads
    std::function<bool()> m_stopWaiting;
    // Held by another program when it opened: made ready by the first call that gets through.
    mutable bool m_setUpPending = false;
    // Held by another program when it opened, so the program started on the defaults: a write
    // or delete of what a read gave as a default is refused for the rest of the run.
    bool m_startedOnDefaults = false;
    // In such a run, the value keys whose read gave a default, each with the default the get
    // gave where it named one (gaveDefault), and the section keys of whole sections read so.
    mutable std::unordered_map<std::string, std::optional<std::string>> m_defaulted;
    mutable std::unordered_set<std::string> m_defaultedSections;
    std::thread::id m_deliberateThread;
    Deliberate::Kind m_deliberateKind = Deliberate::Kind::Notice;
    bool isDeliberate() const { return m_deliberateThread == std::this_thread::get_id(); }
    std::thread::id m_passingThread;
    bool isUserSet() const { return isDeliberate() && m_deliberateKind == Deliberate::Kind::UserSet; }
    // The refusal, in a run that started on the defaults, of a write or delete of the value
    // `key` in `sectionKey` (with no key, of the section whole), or nothing when it may be made.
    std::optional<Status> refusalInThisRun(const std::string& sectionKey, const std::string* key) const;
    // A wait of a read, or of a write, ran out, and no such call has got through since.
    mutable bool m_readsUnavailable = false;
    mutable bool m_writesUnavailable = false;
    mutable bool m_reported[static_cast<int>(Problem::Count)] = {};
    // What this program first read of each value (nothing: absent or unreadable) or last wrote,
    // by section and name key.
    void rememberRead(const std::string& key, const std::optional<std::string>& value) const;
    mutable std::unordered_map<std::string, std::optional<std::string>> m_seen;
    /// The values of m_seen recorded by a read that failed, not by one that got through.
    mutable std::unordered_set<std::string> m_unread;
    std::thread::id m_changesOnlyThread;
    /// The text saved for a value the program could not read and used in its place (tookInPlace;
    /// getInt and getBool take it themselves for a stored text that reads as no number or Boolean).
    mutable std::unordered_map<std::string, std::string> m_standIns;
    /// The default a get gave for a value it found absent (or could not read), by value key: a
    /// save of that default under ChangesOnly makes no row (gaveDefault).
    mutable std::unordered_map<std::string, std::string> m_absentDefaults;
    /// The values the user set in this run (a save under Deliberate::Kind::UserSet that was not
    /// the default a held read gave), saved or not: set back to a default, they are the user's.
    std::unordered_set<std::string> m_setByUser;
    // What the database holds for a value now, read within the running call: false when it
    // could not be read.
    bool readStored(const std::string& sectionKey, const std::string& nameKey, SettingsWait& wait,
                    std::optional<std::string>& stored) const;

    // The notices kept while another program held the file, oldest first; used only by the
    // thread that sends and delivers them (sendNotice, deliverNotices), guarded by m_noticeMutex.
    struct KeptNotice {
        std::string what;
        std::function<Status(SettingsStore&)> write;
    };
    Status writeNotice(const KeptNotice& notice);
    mutable std::mutex m_noticeMutex;
    std::vector<KeptNotice> m_keptNotices;

    // Guarded by m_handlerMutex.
    mutable std::mutex m_handlerMutex;
    ProblemHandler m_handler;
    mutable std::vector<std::string> m_untold;  // said before a handler was set
};

}  // namespace platform
