#include "platform/core/settings_store.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/core/cp1252.h"
#include "platform/core/file_io_internal.h"
#include "platform/core/lasting_create.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_repair.h"
#include "platform/core/sqlite_ofd_vfs.h"

namespace platform {

// The wait of one call: until when it may wait for a database another program holds, and
// whether a termination request cut it short.
struct SettingsWait {
    std::chrono::steady_clock::time_point until;
    const std::function<bool()>* stop = nullptr;
    bool stopped = false;

    // Waits a little and answers whether to try again.
    bool again() {
        if (stop && *stop && (*stop)()) {
            stopped = true;
            return false;
        }
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }
};

namespace {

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

// The key a value is known by: section key, a separator no section holds, name key.
std::string valueKey(std::string_view sectionKey, std::string_view nameKey) {
    std::string key(sectionKey);
    key += '\0';
    key += nameKey;
    return key;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// One prepared statement, finalised when it goes out of scope. A database held by another
// program is retried for as long as the call's wait allows.
class Statement {
public:
    Statement(sqlite3* db, const char* sql, SettingsWait& wait) : m_wait(wait) {
        while (isBusy(m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) && m_wait.again()) {}
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return m_stmt != nullptr; }
    // The outcome of preparing it, when that failed.
    int prepared() const { return m_rc; }
    void bind(int i, std::string_view text) {
        sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bindNull(int i) { sqlite3_bind_null(m_stmt, i); }

    // Steps once; SQLite's busy handler waits within the step, and a busy answer it gives
    // without waiting (a reader that cannot become a writer) is retried here.
    int step() {
        int rc;
        while (isBusy(rc = sqlite3_step(m_stmt)) && m_wait.again()) sqlite3_reset(m_stmt);
        return rc;
    }
    std::string text(int col) const {
        const auto* p = sqlite3_column_text(m_stmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)))
                 : std::string();
    }
    int type(int col) const { return sqlite3_column_type(m_stmt, col); }
    std::int64_t integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string value(int col) const {
        return type(col) == SQLITE_INTEGER ? std::to_string(integer(col)) : text(col);
    }

private:
    SettingsWait& m_wait;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

// A Boolean stored as a word: "True" or "False", or "Yes" or "No" (the telemetry settings'
// words), in any case, trailing blanks allowed.
std::optional<bool> boolWord(std::string_view text) {
    const std::string folded = foldCase(trimRight(text));
    if (folded == "true" || folded == "yes") return true;
    if (folded == "false" || folded == "no") return false;
    return std::nullopt;
}

// Two stored texts that mean the same value: the same text, the same number, or the same
// Boolean word ("TRUE" as the download program writes it, "True" as the others do).
bool sameValue(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const auto na = parseNumberSetting(a), nb = parseNumberSetting(b);
    if (na && nb) return *na == *nb;
    const auto wa = boolWord(a), wb = boolWord(b);
    return wa && wb && *wa == *wb;
}

// The first finding of a quick check, without the heading it puts above its findings.
std::string oneLine(std::string text) {
    constexpr std::string_view kHeading = "*** in database main ***\n";
    if (text.compare(0, kHeading.size(), kHeading) == 0) text.erase(0, kHeading.size());
    return text.substr(0, text.find('\n'));
}

// The steps that make a connection ready for use, each safe to repeat: the result of the
// first that fails, or SQLITE_OK.
int prepareConnection(sqlite3* db, SettingsWait& wait) {
    // WAL lets readers go on while another program writes; a reader sees only whole commits. Each
    // commit flushes the log before it returns, so a setting the user confirmed outlasts a power cut.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS settings ("
                            " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                            " section_key TEXT NOT NULL, name_key TEXT NOT NULL,"
                            " section TEXT NOT NULL, name TEXT NOT NULL,"
                            " value, UNIQUE(section_key, name_key))"}) {
        Statement st(db, sql, wait);
        const int rc = st.valid() ? st.step() : st.prepared();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) return rc;
    }
    return SQLITE_OK;
}

// A file name as a SQLite URI ("file:..."), its query still to be added.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || byte < 0x20 || byte >= 0x7f) {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0f];
        } else {
            uri += c;
        }
    }
    return uri;
}

// Whether a rollback journal beside the file holds a change never finished (a program ended in
// the middle of a save): SQLite takes a journal whose first byte is not zero for one to roll back.
bool hasUnfinishedChange(const std::string& journal) {
    const int fd = ::open(journal.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    unsigned char first = 0;
    const bool unfinished =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::read(fd, &first, 1) == 1 && first != 0;
    ::close(fd);
    return unfinished;
}

// Copies the settings file and its journal into a private folder, where SQLite may roll the
// unfinished change back, and copies what they then hold into `into`. Empty when done, else why not.
std::string readRolledBack(const std::string& path, sqlite3* into) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvane-settings-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return "no private copy can be made: " + std::string(std::strerror(errno));
    const std::string copy = folder + "/settings.db";
    std::string why;
    if (auto copied = copyFileAtomically(path, copy); !copied) {
        why = copied.message();
    } else if (auto journal = copyFileAtomically(path + "-journal", copy + "-journal"); !journal) {
        why = journal.message();
    } else {
        sqlite3* source = nullptr;
        int rc = sqlite3_open_v2(copy.c_str(), &source, SQLITE_OPEN_READWRITE, ofdLockingVfsName());
        if (rc == SQLITE_OK) {
            // Reading the copy rolls the change back first.
            sqlite3_backup* backup = sqlite3_backup_init(into, "main", source, "main");
            rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(into);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            const int finished = backup ? sqlite3_backup_finish(backup) : rc;
            if (rc == SQLITE_OK) rc = finished;
        }
        if (rc != SQLITE_OK) why = source ? sqlite3_errmsg(source) : sqlite3_errstr(rc);
        if (rc == SQLITE_OK && hasUnfinishedChange(copy + "-journal"))
            why = "the change could not be rolled back";
        sqlite3_close(source);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return why;
}

// Why a settings file could not be opened: what the system says of the file itself where it
// cannot be read (a link to what cannot be reached, a file the user may not read), else what
// SQLite says.
std::string openFailure(const std::string& path, const std::string& detail) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return "Unable to open settings " + path + ": " + detail;
    }
    const int err = errno;
    struct stat entry {};
    const bool link = ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    // Missing and no link: the file is made, and what went wrong is SQLite's to say.
    if (err == ENOENT && !link) return "Unable to open settings " + path + ": " + detail;
    return internal::ioError("Unable to open settings", path, err).message;
}

std::optional<std::int32_t> scanInt(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return std::nullopt;
    if (v > 2147483647.0 || v < -2147483648.0) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

}  // namespace

std::string SettingsStore::nameKey(std::string_view name) { return foldCase(name); }

std::string SettingsStore::defaultPath() {
    if (const char* p = std::getenv("QUORVANE_SETTINGS"); p && *p) return p;
    return (std::filesystem::path(userConfigFolder()) / "settings.db").string();
}

// One call on the database: it holds the store's mutex, sets the wait the busy handler reads,
// judges the outcome, and says a new problem once it has let go of the mutex.
class SettingsStore::Call {
public:
    Call(const SettingsStore& store, bool writing)
        : m_store(store), m_lock(store.m_callMutex), m_writing(writing) {
        // Once a wait has run out, the calls after it try once and do not wait again until one
        // gets through: a program that reads or writes many values is not held up by each.
        const bool unavailable = writing ? store.m_writesUnavailable : store.m_readsUnavailable;
        m_wait.until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(unavailable ? 0 : kBusyTimeoutMs);
        m_wait.stop = &store.m_stopWaiting;
        store.m_wait = &m_wait;
        // A store that another program held when it opened is made ready by the first call that
        // gets to it; until then the call's own statement finds it held too.
        if (store.m_setUpPending && prepareConnection(store.m_db, m_wait) == SQLITE_OK) {
            store.m_setUpPending = false;
        }
    }
    ~Call() {
        m_store.m_wait = nullptr;
        m_lock.unlock();
        if (!m_problem.empty()) m_store.tell(m_problem);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    SettingsWait& wait() { return m_wait; }

    void succeeded() {
        // A writer of another program keeps out writes only: a read getting through says
        // nothing of writes.
        m_store.m_readsUnavailable = false;
        if (m_writing) m_store.m_writesUnavailable = false;
        // A run that saves nothing has said so once: that stands for the rest of the run.
        if (!m_store.m_writesUnavailable && !m_store.m_startedOnDefaults)
            m_store.m_reported[static_cast<int>(Problem::Busy)] = false;
    }

    // The failure of the call, named by the last SQLite result; a new kind of problem is said
    // to the user.
    Status failed(int rc) {
        const bool writing = m_writing;
        const std::string detail = sqlite3_errmsg(m_store.m_db);
        const std::string& path = m_store.m_path;
        Problem kind;
        std::string text;
        if (isBusy(rc)) {
            kind = Problem::Busy;
            // What the hold means for this run: another program in a change of its own keeps
            // out writes only, one alone with the file reads too.
            text =
                "The settings file " + path + " is held by another program: " +
                (writing && m_store.isUserSet() ? "what was set now could not be saved."
                 : m_store.m_startedOnDefaults
                     ? "the program starts with the default settings, and settings are not saved in this run."
                 : writing ? "settings are read as usual, but none is saved while it is held."
                           : "settings are neither read nor saved while it is held: the program uses "
                             "the defaults until it is free.");
            if (!m_wait.stopped) {
                m_store.m_writesUnavailable = true;
                if (!writing) m_store.m_readsUnavailable = true;
            }
        } else if ((rc & 0xff) == SQLITE_READONLY) {
            kind = Problem::ReadOnly;
            text = readOnlyText(path);
        } else if (isDamage(rc)) {
            kind = Problem::Damaged;
            text = "The settings file " + path + " is damaged (" + detail +
                   "). It is put aside when a program of the suite next opens it.";
        } else {
            kind = writing ? Problem::WriteFailed : Problem::ReadFailed;
            text = (writing ? "Unable to save settings to " : "Unable to read settings from ") + path + ": " +
                   detail;
        }
        // A wait cut short by a termination request is no news to the user.
        // What the user set and could not be saved is said each time, at that moment.
        bool& reported = m_store.m_reported[static_cast<int>(kind)];
        if ((!reported || (writing && m_store.isUserSet())) && !m_wait.stopped) {
            reported = true;
            m_problem = text;
        }
        return Status::fail(kind == Problem::Busy ? ErrorCode::Busy : ErrorCode::Io, text);
    }

    // Names what the program may not write: the file, a file of its log beside it, or its
    // folder, where the log cannot be made.
    static std::string readOnlyText(const std::string& path) {
        const auto writable = [](const std::string& name) {
            return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
        };
        std::string what = "the settings file " + path + " is read-only.";
        if (writable(path)) {
            const auto folder = std::filesystem::path(path).parent_path();
            if (!writable(path + "-wal")) {
                what = "the file " + path + "-wal beside the settings file is read-only.";
            } else if (!writable(path + "-shm")) {
                what = "the file " + path + "-shm beside the settings file is read-only.";
            } else if (!writable(folder.empty() ? "." : folder.string())) {
                what = "the settings file " + path + " is in a read-only folder.";
            }
        }
        return "Settings cannot be saved: " + what;
    }

private:
    const SettingsStore& m_store;
    std::unique_lock<std::mutex> m_lock;
    bool m_writing;
    SettingsWait m_wait;
    std::string m_problem;
};

int SettingsStore::onBusy(void* store, int /*count*/) {
    SettingsWait* wait = static_cast<const SettingsStore*>(store)->m_wait;
    return wait != nullptr && wait->again() ? 1 : 0;
}

Result<std::unique_ptr<SettingsStore>> SettingsStore::connect(const std::string& path,
                                                              const std::function<bool()>& stopWaiting,
                                                              Access access) {
    // Locks on the store's own descriptor: nothing else in the program that opens and closes
    // the file can release them (see sqlite_ofd_vfs.h). A store read as it stands takes no
    // locks and reads no write-ahead log.
    sqlite3* db = nullptr;
    const std::string name = access == Access::AsItStands ? fileUri(path) + "?immutable=1" : path;
    const int flags = access == Access::ReadWrite  ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                      : access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                   : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, ofdLockingVfsName());
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "cannot open settings store";
        sqlite3_close(db);
        return Result<std::unique_ptr<SettingsStore>>::fail(ErrorCode::Io, openFailure(path, msg));
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(db, path));
    store->m_stopWaiting = stopWaiting;
    sqlite3_busy_handler(db, &SettingsStore::onBusy, store.get());
    return store;
}

Status SettingsStore::setUp(bool& damaged, int& failure) {
    damaged = false;
    failure = SQLITE_OK;
    {
        Call call(*this, false);
        failure = prepareConnection(m_db, call.wait());
        if (failure != SQLITE_OK) {
            damaged = isDamage(failure);
            // Held by another program: the run starts on the defaults and saves nothing.
            if (isBusy(failure)) {
                m_startedOnDefaults = true;
                return call.failed(failure);
            }
            return Status::fail(ErrorCode::Io, openFailure(m_path, sqlite3_errmsg(m_db)));
        }
    }
    {
        Call call(*this, false);
        Statement st(m_db, "PRAGMA quick_check", call.wait());
        const int rc = st.valid() ? st.step() : st.prepared();
        if (rc != SQLITE_ROW || st.text(0) != "ok") {
            failure = rc == SQLITE_ROW ? SQLITE_CORRUPT : rc;
            damaged = rc == SQLITE_ROW || isDamage(rc);
            if (isBusy(rc)) {
                m_startedOnDefaults = true;
                return call.failed(rc);
            }
            const std::string detail =
                rc == SQLITE_ROW ? oneLine(st.text(0)) : std::string(sqlite3_errmsg(m_db));
            return Status::fail(ErrorCode::Io, "Unable to open settings " + m_path + ": " + detail);
        }
    }
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        m_reported[static_cast<int>(Problem::ReadOnly)] = true;
        m_untold.push_back(Call::readOnlyText(m_path));
    }
    return {};
}

Result<std::unique_ptr<SettingsStore>> SettingsStore::open(const std::string& pathIn,
                                                           std::function<bool()> stopWaiting) {
    using Opened = Result<std::unique_ptr<SettingsStore>>;
    const std::string path = pathIn.empty() ? defaultPath() : pathIn;
    auto parent = std::filesystem::path(path).parent_path();
    // A missing folder is made lastingly, so a setting saved there outlasts a power cut with its
    // folder; one that cannot be made is said by the open below.
    if (!parent.empty()) (void)makeFolderLastingly(parent.string());
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return Opened::fail(ErrorCode::Io, "Unable to open settings " + path + ": not a regular file");
    }
    for (int attempt = 0;; ++attempt) {
        auto store = connect(path, stopWaiting);
        if (!store) return store;
        bool damaged = false;
        int failure = SQLITE_OK;
        auto ready = (*store)->setUp(damaged, failure);
        if (isBusy(failure)) {
            // Held by another program for longer than the wait (or a termination request cut
            // the wait short): the program goes on with the defaults, and the store becomes
            // ready once the other program lets go.
            (*store)->m_setUpPending = true;
            return store;
        }
        if ((failure & 0xff) == SQLITE_READONLY && hasUnfinishedChange(path + "-journal")) {
            store->reset();
            return openAsLastSaved(path, stopWaiting);
        }
        if ((failure & 0xff) == SQLITE_READONLY) {
            // The write-ahead log cannot be made or written (a read-only file or folder), so
            // the file cannot be written: it is read without writing, which reads a log left
            // beside it, and as it stands only when even that cannot be done.
            if (auto readOnly = connect(path, stopWaiting, Access::ReadOnly);
                readOnly && (*readOnly)->setUp(damaged, failure)) {
                return readOnly;
            }
            store = connect(path, stopWaiting, Access::AsItStands);
            if (!store) return store;
            if (auto asItStands = (*store)->setUp(damaged, failure); !asItStands) return asItStands.error();
            return store;
        }
        if (!damaged || attempt > 0) {
            if (!ready) return ready.error();
            return store;
        }
        // Damaged: one program at a time puts it aside; another one that found it damaged too
        // then opens the file that took its place.
        struct stat checked {};
        if (::stat(path.c_str(), &checked) != 0) continue;
        const settings_repair::RepairLock lock(path, kBusyTimeoutMs);
        if (!lock.held()) return ready.error();
        if (lock.replaced(path, checked.st_dev, checked.st_ino)) continue;
        const std::string detail = ready.message().substr(("Unable to open settings " + path + ": ").size());
        const auto values = settings_repair::salvage((*store)->m_db);
        store->reset();
        auto aside = settings_repair::putAside(path);
        auto fresh = connect(path, stopWaiting);
        if (!fresh) return fresh;
        bool stillDamaged = false;
        if (auto st = (*fresh)->setUp(stillDamaged, failure); !st && (aside || !stillDamaged))
            return st.error();
        if (!aside) {
            // Left where it is: the program goes on with what can be read of it.
            (*fresh)->m_untold.push_back("The settings file " + path + " is damaged (" + detail +
                                         ") and could not be put aside: " + aside.message());
            return fresh;
        }
        bool kept = values.empty();
        if (!kept) {
            Transaction change(**fresh);
            for (const auto& v : values) {
                (void)(*fresh)->upsert(v.section, v.name, v.isNumber ? nullptr : &v.text, v.number);
            }
            kept = change.commit().ok();
            // Nothing of a change that was rolled back counts as written.
            if (!kept) (*fresh)->m_seen.clear();
        }
        (*fresh)->m_untold.insert(
            (*fresh)->m_untold.begin(),
            "The settings file " + path + " was damaged (" + detail + "). It was put aside as " + *aside +
                (values.empty()
                     ? "; nothing could be read from it, so the settings start from their defaults."
                 : kept ? "; " + std::to_string(values.size()) +
                              " values could still be read from it, the others start from their defaults."
                        : "; the " + std::to_string(values.size()) +
                              " values that could still be read could not be written to the new file, so the "
                              "settings start from their defaults."));
        return fresh;
    }
}

Result<std::unique_ptr<SettingsStore>> SettingsStore::openAsLastSaved(
    const std::string& path, const std::function<bool()>& stopWaiting) {
    // Read as it stands, the file would give the values of the unfinished change; SQLite rolls it
    // back only where it may write the file. The values go to memory, where nothing is saved.
    auto store = connect(":memory:", stopWaiting);
    if (!store) return store;
    SettingsStore& memory = **store;
    memory.m_path = path;
    const std::string why = readRolledBack(path, memory.m_db);
    if (!why.empty()) {
        // Nothing of what was copied is kept: the defaults stand.
        (void)memory.exec("DROP TABLE IF EXISTS settings");
    }
    bool damaged = false;
    int failure = SQLITE_OK;
    if (auto ready = memory.setUp(damaged, failure); !ready) return ready.error();
    (void)memory.exec("PRAGMA query_only=1");
    const std::string journal = path + "-journal";
    std::string text = Call::readOnlyText(path) +
                       " A change to it that was never finished is left in its journal " + journal;
    text += why.empty() ? "; the settings are read as they were last saved, without that change."
                        : ", and the settings as they were last saved cannot be read (" + why +
                              "): the program starts with the default settings.";
    memory.m_reported[static_cast<int>(Problem::ReadOnly)] = true;
    memory.m_untold.push_back(text);
    return store;
}

SettingsStore::SettingsStore(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}

SettingsStore::~SettingsStore() { sqlite3_close_v2(m_db); }

void SettingsStore::tell(const std::string& text) const {
    ProblemHandler handler;
    {
        std::lock_guard lock(m_handlerMutex);
        if (!m_handler) {
            m_untold.push_back(text);
            return;
        }
        handler = m_handler;
    }
    handler(text);
}

void SettingsStore::setProblemHandler(ProblemHandler handler) {
    std::vector<std::string> untold;
    {
        std::lock_guard lock(m_handlerMutex);
        m_handler = handler;
        if (m_handler) untold.swap(m_untold);
    }
    for (const auto& text : untold) handler(text);
}

void SettingsStore::stopWaitingWhen(std::function<bool()> stop) {
    std::lock_guard lock(m_callMutex);
    m_stopWaiting = std::move(stop);
}

std::optional<std::string> SettingsStore::find(std::string_view section, std::string_view name) const {
    return findValue(section, name, nullptr);
}

Result<std::optional<std::string>> SettingsStore::lookUp(std::string_view section,
                                                         std::string_view name) const {
    Status failure;
    auto value = findValue(section, name, &failure);
    if (!failure) return failure.error();
    return value;
}

std::optional<std::string> SettingsStore::findValue(std::string_view section, std::string_view name,
                                                    Status* failure) const {
    Call call(*this, false);
    const std::string sectionKey = foldCase(normaliseSection(section));
    const std::string key = foldCase(name);
    Statement st(m_db, "SELECT value FROM settings WHERE section_key=?1 AND name_key=?2", call.wait());
    int rc = st.prepared();
    if (st.valid()) {
        st.bind(1, sectionKey);
        st.bind(2, key);
        rc = st.step();
    }
    std::optional<std::string> value;
    if (rc == SQLITE_ROW) {
        value = st.value(0);
    } else if (rc != SQLITE_DONE) {
        const Status failed = call.failed(rc);
        if (failure) {
            // Why, in a few words: the whole text of the problem says what it means for the run.
            *failure = failed.code() == ErrorCode::Busy
                           ? Status::fail(ErrorCode::Busy,
                                          "the settings file " + m_path + " is held by another program")
                           : failed;
        }
        // Unread: counted as absent until a read gets through, which then says what was there.
        const std::string seenKey = valueKey(sectionKey, key);
        if (m_seen.try_emplace(seenKey, std::nullopt).second) m_unread.insert(seenKey);
        if (m_startedOnDefaults) m_defaulted.try_emplace(seenKey);
        return std::nullopt;
    }
    call.succeeded();
    // A read that got through is the base of what the user sets now, not a default read before.
    if (auto read = m_defaulted.find(valueKey(sectionKey, key)); read != m_defaulted.end())
        read->second.reset();
    rememberRead(valueKey(sectionKey, key), value);
    return value;
}

void SettingsStore::rememberRead(const std::string& key, const std::optional<std::string>& value) const {
    // The first read that got through stands; one recorded by a failed read is replaced.
    if (m_unread.erase(key) > 0) {
        m_seen[key] = value;
    } else {
        m_seen.try_emplace(key, value);
    }
}

void SettingsStore::gaveDefault(std::string_view section, std::string_view name, std::string def) const {
    std::lock_guard lock(m_callMutex);
    const std::string key = valueKey(foldCase(normaliseSection(section)), foldCase(name));
    // Only for a value this program found absent: one it wrote or read since has its row.
    if (auto seen = m_seen.find(key); seen != m_seen.end() && !seen->second) m_absentDefaults[key] = def;
    if (!m_startedOnDefaults) return;
    if (auto read = m_defaulted.find(key); read != m_defaulted.end() && !read->second)
        read->second = std::move(def);
}

void SettingsStore::tookInPlace(std::string_view section, std::string_view name, std::string standIn) const {
    std::lock_guard lock(m_callMutex);
    m_standIns[valueKey(foldCase(normaliseSection(section)), foldCase(name))] = std::move(standIn);
}

void SettingsStore::adopted(std::string_view section, std::string_view name, std::string_view held,
                            const std::optional<std::string>& stored) const {
    if (!stored || !sameValue(*stored, held)) return;
    std::lock_guard lock(m_callMutex);
    const std::string key = valueKey(foldCase(normaliseSection(section)), foldCase(name));
    m_seen[key] = *stored;
    m_unread.erase(key);
}

std::string SettingsStore::getString(std::string_view section, std::string_view name,
                                     std::string_view def) const {
    auto v = find(section, name);
    if (!v) gaveDefault(section, name, std::string(def));
    return v ? *v : std::string(def);
}

std::int32_t SettingsStore::getInt(std::string_view section, std::string_view name, std::int32_t def) const {
    auto v = find(section, name);
    if (!v) gaveDefault(section, name, std::to_string(def));
    if (!v) return def;
    if (auto n = scanInt(*v)) return *n;
    tookInPlace(section, name, std::to_string(def));
    return def;
}

std::optional<std::int32_t> parseIntSetting(std::string_view text) { return scanInt(std::string(text)); }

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
    if (auto word = boolWord(text)) return word;
    if (auto n = parseNumberSetting(text)) return *n != 0;
    return std::nullopt;
}

bool SettingsStore::getBool(std::string_view section, std::string_view name, bool def) const {
    auto v = find(section, name);
    if (!v) gaveDefault(section, name, std::string(boolSettingText(def)));
    if (!v) return def;
    if (auto b = parseBoolSetting(*v)) return *b;
    tookInPlace(section, name, std::string(boolSettingText(def)));
    return def;
}

Status SettingsStore::upsert(std::string_view section, std::string_view name, const std::string* text,
                             std::int64_t number) {
    Call call(*this, true);
    const std::string sec = normaliseSection(section);
    const std::string key = valueKey(foldCase(sec), foldCase(name));
    const std::string written = text ? *text : std::to_string(number);
    if (isUserSet()) {
        // What the user set is compared with what the file holds now: a value it holds already
        // needs no write (and no word that it could not be saved), and a default without a row
        // makes none.
        std::optional<std::string> stored;
        const bool readable = readStored(foldCase(sec), foldCase(name), call.wait(), stored);
        if (readable && stored && sameValue(*stored, written)) return {};
        if (auto d = m_absentDefaults.find(key);
            readable && !stored && d != m_absentDefaults.end() && sameValue(d->second, written))
            return {};
        // In a run that started on the defaults, a value still at the default its latest read
        // gave is none the user set, unless the user set it in this run and set it back: what
        // is stored stands.
        if (auto read = m_defaulted.find(key); !m_setByUser.count(key) && read != m_defaulted.end() &&
                                               read->second && sameValue(*read->second, written))
            return {};
        m_setByUser.insert(key);
    }
    if (auto refused = refusalInThisRun(foldCase(sec), &key)) return *refused;
    const char* sql =
        "INSERT INTO settings(section_key, name_key, section, name, value) VALUES(?1,?2,?3,?4,?5)"
        " ON CONFLICT(section_key, name_key) DO UPDATE SET value=excluded.value";
    const std::string* asRead = nullptr;
    if (m_changesOnlyThread == std::this_thread::get_id()) {
        // What the program used in place of a value it could not read: the value stays stored.
        if (auto standIn = m_standIns.find(key);
            standIn != m_standIns.end() && sameValue(standIn->second, written))
            return {};
        if (auto seen = m_seen.find(key); seen != m_seen.end()) {
            // Not changed by this program: what is stored stands, also another program's change.
            if (seen->second && sameValue(*seen->second, written)) return {};
            // Changed by this program: written only where what is stored is still what it read
            // (or last wrote). A value another program changed (or removed) since stands: no box
            // asks at a close, and nothing is written over a change this program never saw.
            if (seen->second) {
                asRead = &*seen->second;
                sql =
                    "UPDATE settings SET value=?5 WHERE section_key=?1 AND name_key=?2"
                    " AND CAST(value AS TEXT) IS ?6";
            }
            // Found absent (or unreadable): no row for the default its read gave, and any other
            // value written only where no other program wrote it since.
            if (!seen->second) {
                if (auto d = m_absentDefaults.find(key);
                    d != m_absentDefaults.end() && sameValue(d->second, written))
                    return {};
                sql =
                    "INSERT INTO settings(section_key, name_key, section, name, value) VALUES(?1,?2,?3,?4,?5)"
                    " ON CONFLICT(section_key, name_key) DO NOTHING";
            }
        }
    }
    // A value the file holds already is not written again: each commit is flushed, and a timer
    // saving the same value would flush at every tick. The program takes it as written.
    if (std::optional<std::string> stored;
        readStored(foldCase(sec), foldCase(name), call.wait(), stored) && stored == written) {
        // Only read: whether writes get through now is left as the last write found it.
        tookAsWritten(key, written);
        return {};
    }
    // A reading handed over is committed without a flush of its own; the connection flushes every
    // commit again after it. In write-ahead mode (synchronous=NORMAL) the log is still flushed
    // before each checkpoint copies it into the file, the file after it, and the log's head when
    // it is written again from the start: a power cut may take back the last readings, never
    // leave the store damaged. Outside write-ahead mode every commit stays flushed.
    struct Unflushed {
        Unflushed(sqlite3* db, bool passing, SettingsWait& wait)
            : m_db(passing && inWriteAheadMode(db, wait) ? db : nullptr), m_wait(wait) {
            if (m_db) set("PRAGMA synchronous=NORMAL");
        }
        ~Unflushed() {
            if (m_db) set("PRAGMA synchronous=FULL");
        }
        static bool inWriteAheadMode(sqlite3* db, SettingsWait& wait) {
            Statement mode(db, "PRAGMA journal_mode", wait);
            return mode.valid() && mode.step() == SQLITE_ROW && mode.value(0) == "wal";
        }
        void set(const char* sql) {
            Statement pragma(m_db, sql, m_wait);
            if (pragma.valid()) (void)pragma.step();
        }
        sqlite3* m_db;
        SettingsWait& m_wait;
    } unflushed(m_db, m_passingThread == std::this_thread::get_id(), call.wait());
    Statement st(m_db, sql, call.wait());
    int rc = st.prepared();
    if (st.valid()) {
        st.bind(1, foldCase(sec));
        st.bind(2, foldCase(name));
        st.bind(3, sec);
        st.bind(4, name);
        if (text) {
            st.bind(5, *text);
        } else {
            st.bind(5, number);
        }
        if (asRead) st.bind(6, *asRead);
        rc = st.step();
    }
    if (rc != SQLITE_DONE) return call.failed(rc);
    call.succeeded();
    if (sqlite3_changes(m_db) > 0) {
        tookAsWritten(key, written);
    } else if (isDeliberate()) {
        m_defaulted.erase(key);
    }
    return {};
}

void SettingsStore::tookAsWritten(const std::string& key, const std::string& written) {
    m_seen[key] = written;
    m_unread.erase(key);
    m_standIns.erase(key);
    m_absentDefaults.erase(key);
    if (isDeliberate()) m_defaulted.erase(key);
}

bool SettingsStore::readStored(const std::string& sectionKey, const std::string& nameKey, SettingsWait& wait,
                               std::optional<std::string>& stored) const {
    Statement st(m_db, "SELECT value FROM settings WHERE section_key=?1 AND name_key=?2", wait);
    if (!st.valid()) return false;
    st.bind(1, sectionKey);
    st.bind(2, nameKey);
    const int rc = st.step();
    if (rc == SQLITE_ROW) stored = st.value(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

Status SettingsStore::saveString(std::string_view section, std::string_view name, std::string_view value) {
    std::string v(value);
    return upsert(section, name, &v, 0);
}

Status SettingsStore::saveInt(std::string_view section, std::string_view name, std::int32_t value) {
    return upsert(section, name, nullptr, value);
}

Status SettingsStore::saveBool(std::string_view section, std::string_view name, bool value) {
    return saveString(section, name, boolSettingText(value));
}

Status SettingsStore::deleteValue(std::string_view section, std::string_view name) {
    Call call(*this, true);
    const std::string sectionKey = foldCase(normaliseSection(section));
    const std::string key = valueKey(sectionKey, foldCase(name));
    if (auto refused = refusalInThisRun(sectionKey, &key)) return *refused;
    Statement st(m_db, "DELETE FROM settings WHERE section_key=?1 AND name_key=?2", call.wait());
    int rc = st.prepared();
    if (st.valid()) {
        st.bind(1, sectionKey);
        st.bind(2, foldCase(name));
        rc = st.step();
    }
    if (rc != SQLITE_DONE) return call.failed(rc);
    call.succeeded();
    m_seen[key] = std::nullopt;
    m_unread.erase(key);
    if (isDeliberate()) m_defaulted.erase(key);
    return {};
}

Status SettingsStore::deleteSection(std::string_view section) {
    Call call(*this, true);
    const std::string sectionKey = foldCase(normaliseSection(section));
    if (auto refused = refusalInThisRun(sectionKey, nullptr)) return *refused;
    Statement st(m_db,
                 "DELETE FROM settings WHERE section_key=?1"
                 " OR substr(section_key, 1, length(?1) + 1) = ?1 || '\\'",
                 call.wait());
    int rc = st.prepared();
    if (st.valid()) {
        st.bind(1, sectionKey);
        rc = st.step();
    }
    if (rc != SQLITE_DONE) return call.failed(rc);
    call.succeeded();
    const std::string own = valueKey(sectionKey, "");
    const std::string under = sectionKey + "\\";
    for (auto& [key, value] : m_seen) {
        if (key.compare(0, own.size(), own) == 0 || key.compare(0, under.size(), under) == 0) {
            value.reset();
            m_unread.erase(key);
        }
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> SettingsStore::getAllSettings(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    Call call(*this, false);
    const std::string sectionKey = foldCase(normaliseSection(section));
    Statement st(m_db, "SELECT name, value FROM settings WHERE section_key=?1 ORDER BY seq", call.wait());
    int rc = st.prepared();
    if (st.valid()) {
        st.bind(1, sectionKey);
        while ((rc = st.step()) == SQLITE_ROW) out.emplace_back(st.text(0), st.value(1));
    }
    if (rc != SQLITE_DONE) {
        (void)call.failed(rc);
        if (m_startedOnDefaults) m_defaultedSections.insert(sectionKey);
        return {};
    }
    call.succeeded();
    for (const auto& [name, value] : out) rememberRead(valueKey(sectionKey, foldCase(name)), value);
    return out;
}

Status SettingsStore::exec(const char* sql) {
    Call call(*this, true);
    Statement st(m_db, sql, call.wait());
    const int rc = st.valid() ? st.step() : st.prepared();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return call.failed(rc);
    call.succeeded();
    return {};
}

bool SettingsStore::startedOnDefaults() const {
    std::lock_guard lock(m_callMutex);
    return m_startedOnDefaults;
}

std::optional<Status> SettingsStore::refusalInThisRun(const std::string& sectionKey,
                                                      const std::string* key) const {
    if (!m_startedOnDefaults || isDeliberate()) return std::nullopt;
    const auto within = [](const std::string& inner, const std::string& outer) {
        return inner == outer || inner.compare(0, outer.size() + 1, outer + "\\") == 0;
    };
    bool defaulted = key && m_defaulted.count(*key) > 0;
    for (const std::string& read : m_defaultedSections) {
        // A section read whole as defaults covers every value under it; deleting a section
        // takes every section under it too.
        if (within(sectionKey, read) || (!key && within(read, sectionKey))) defaulted = true;
    }
    if (!key) {
        for (const auto& read : m_defaulted) {
            const std::string valueSection = read.first.substr(0, read.first.find('\0'));
            if (within(valueSection, sectionKey)) defaulted = true;
        }
    }
    if (!defaulted) return std::nullopt;
    return Status::fail(ErrorCode::Refused,
                        "Settings read as defaults are not saved in this run: the settings file " + m_path +
                            " was held by another program when the program started.");
}

Status SettingsStore::writeNotice(const KeptNotice& notice) {
    Deliberate deliberate(*this);
    Transaction change(*this);
    if (!change.started()) return change.started();
    if (auto written = notice.write(*this); !written) return written;
    return change.commit();
}

Status SettingsStore::sendNotice(std::string what, std::function<Status(SettingsStore&)> write) {
    std::lock_guard lock(m_noticeMutex);
    m_keptNotices.push_back({std::move(what), std::move(write)});
    // Notices land in the order they were sent: one kept earlier goes first.
    while (!m_keptNotices.empty()) {
        auto written = writeNotice(m_keptNotices.front());
        if (!written && written.code() == ErrorCode::Busy) {
            return Status::fail(ErrorCode::Busy, "The settings file " + m_path +
                                                     " is held by another program: the notice of " +
                                                     m_keptNotices.back().what +
                                                     " is kept and saved once the file is free.");
        }
        // Another failure (a read-only file, a damaged one) would not pass with time: said by
        // the problem handler, and returned for the notice that met it.
        const bool sentNow = m_keptNotices.size() == 1;
        m_keptNotices.erase(m_keptNotices.begin());
        if (!written && sentNow) return written;
    }
    return {};
}

bool SettingsStore::deliverNotices(bool waitForFile) {
    std::lock_guard lock(m_noticeMutex);
    if (m_keptNotices.empty()) return true;
    if (waitForFile) {
        std::lock_guard call(m_callMutex);
        m_writesUnavailable = false;
    }
    while (!m_keptNotices.empty()) {
        auto written = writeNotice(m_keptNotices.front());
        if (!written && written.code() == ErrorCode::Busy) return false;
        m_keptNotices.erase(m_keptNotices.begin());
    }
    return true;
}

std::vector<std::string> SettingsStore::waitingNotices() const {
    std::lock_guard lock(m_noticeMutex);
    std::vector<std::string> out;
    for (const auto& notice : m_keptNotices) out.push_back(notice.what);
    return out;
}

SettingsStore::Passing::Passing(SettingsStore& store) : m_store(store) {
    std::lock_guard lock(m_store.m_callMutex);
    m_previousThread = m_store.m_passingThread;
    m_store.m_passingThread = std::this_thread::get_id();
}

SettingsStore::Passing::~Passing() {
    std::lock_guard lock(m_store.m_callMutex);
    m_store.m_passingThread = m_previousThread;
}

SettingsStore::Deliberate::Deliberate(SettingsStore& store, Kind kind) : m_store(store) {
    std::lock_guard lock(m_store.m_callMutex);
    m_previousThread = m_store.m_deliberateThread;
    m_previousKind = m_store.m_deliberateKind;
    m_store.m_deliberateThread = std::this_thread::get_id();
    m_store.m_deliberateKind = kind;
}

SettingsStore::Deliberate::~Deliberate() {
    std::lock_guard lock(m_store.m_callMutex);
    m_store.m_deliberateThread = m_previousThread;
    m_store.m_deliberateKind = m_previousKind;
}

SettingsStore::ChangesOnly::ChangesOnly(SettingsStore& store) : m_store(store) {
    std::lock_guard lock(m_store.m_callMutex);
    m_store.m_changesOnlyThread = std::this_thread::get_id();
}

SettingsStore::ChangesOnly::~ChangesOnly() {
    std::lock_guard lock(m_store.m_callMutex);
    m_store.m_changesOnlyThread = std::thread::id();
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : m_store(store) {
    m_started = m_store.exec("BEGIN IMMEDIATE");
    m_open = m_started.ok();
}

SettingsStore::Transaction::~Transaction() {
    // A change SQLite already ended (a full disk or an I/O error rolls it back at once) was said
    // by the write that met it: rolling back nothing would say a second failure.
    if (m_open && !m_store.inTransaction()) m_open = false;
    if (m_open) (void)m_store.exec("ROLLBACK");
}

Status SettingsStore::Transaction::commit() {
    if (!m_open) return m_started.ok() ? Status::fail(ErrorCode::Io, "change already ended") : m_started;
    auto st = m_store.exec("COMMIT");
    if (st || !m_store.inTransaction()) m_open = false;
    return st;
}

bool SettingsStore::inTransaction() const {
    std::lock_guard lock(m_callMutex);
    return m_db && ::sqlite3_get_autocommit(m_db) == 0;
}

}  // namespace platform
