// A setting the user confirms (a download folder, Auto Download's tick), saved as the programs
// save it: the user's own setting through the settings store, its commit flushed before the save
// returns. Beside it, in the same rounds, the same row written by plain SQLite into a file of its
// own in the same write-ahead mode, its commit flushed (synchronous=FULL): the same work, done
// plainly.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "platform/core/settings_store.h"
#include "tools/benchsupport/bench_main.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using benchsupport::PairedTiming;

constexpr const char* kSection = "Logpull\\Download";
constexpr const char* kName = "Folder";

// One plain SQLite connection on a file of its own, writing one row.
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
    }
    ~PlainCommit() {
        sqlite3_finalize(m_write);
        sqlite3_close(m_db);
    }
    PlainCommit(const PlainCommit&) = delete;
    PlainCommit& operator=(const PlainCommit&) = delete;

    bool ready() const { return m_write != nullptr; }
    bool write(const std::string& value) {
        sqlite3_bind_text(m_write, 1, kName, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_write, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(m_write) == SQLITE_DONE;
        sqlite3_reset(m_write);
        return done;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_write = nullptr;
};

void BM_ConfirmedSettingSave(benchmark::State& state) {
    state.SetLabel(
        "a confirmed setting saved: the settings store's commit, beside plain SQLite's flushed commit of "
        "the same row");
    test_support::ScratchDir scratch;
    auto store = platform::SettingsStore::open(scratch.str() + "/settings.db");
    if (!store) return state.SkipWithError("no settings store");
    PlainCommit flushed(scratch.str() + "/flushed.db", "FULL");
    if (!flushed.ready()) return state.SkipWithError("no plain SQLite file");
    PairedTiming timing;
    bool failed = false;
    std::size_t round = 0;
    for (auto _ : state) {
        // Another folder each round, so every save writes.
        const std::string folder = "/data/outings-" + std::to_string(round++ % 2);
        timing.round({{"path",
                       [&] {
                           platform::SettingsStore::Deliberate userSet(
                               **store, platform::SettingsStore::Deliberate::Kind::UserSet);
                           failed |= !(*store)->saveString(kSection, kName, folder);
                       }},
                      {"plain_flushed", [&] { failed |= !flushed.write(folder); }}});
        if (failed) return state.SkipWithError("a save failed");
    }
    timing.report(state);
    benchsupport::markSystemCallBound(state);
}
BENCHMARK(BM_ConfirmedSettingSave)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
