#include "platform/core/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#include "tools/testsupport/failing_flush.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/flush_log.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/read_only_file.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_holder.h"
#include "tools/testsupport/settings_rows.h"

using platform::SettingsStore;

namespace {

struct PeerRun {
    int exitCode = -1;
    std::string output;
    std::string said;  // its standard error
};

// Runs another program on the store (a fresh process, as a second program of the suite is),
// as the given user when one is given.
PeerRun runPeer(std::vector<std::string> args,
                const std::optional<test_support::OrdinaryUser>& user = std::nullopt,
                const std::vector<std::pair<std::string, std::string>>& variables = {}) {
    args.insert(args.begin(), SETTINGS_PEER);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string_view line(*e);
        const bool replaced = std::any_of(variables.begin(), variables.end(),
                                          [&](const auto& v) { return line.starts_with(v.first + "="); });
        if (!replaced) environment.emplace_back(line);
    }
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    if (::pipe(out) != 0) return {};
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (user && !test_support::becomeUser(*user)) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    PeerRun run;
    // The peer says little: its standard error fits the pipe while its output is read.
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        run.said.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::close(err[0]);
    if (pid < 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Files under a folder that this process still holds open after they were removed.
std::vector<std::string> deletedFilesHeldUnder(const std::filesystem::path& dir) {
    std::vector<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind(dir.string(), 0) == 0 && target.find(" (deleted)") != std::string::npos) {
            held.push_back(target);
        }
    }
    return held;
}

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// What a store says to the user.
struct Problems {
    void listen(SettingsStore& store) {
        store.setProblemHandler([this](const std::string& text) {
            std::lock_guard lock(mutex);
            said.push_back(text);
        });
    }
    std::vector<std::string> texts() {
        std::lock_guard lock(mutex);
        return said;
    }
    std::mutex mutex;
    std::vector<std::string> said;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder that does not exist yet: opening the store makes it.
        m_dir = m_scratch.path() / "settings";
        m_path = (m_dir / "settings.db").string();
        auto opened = SettingsStore::open(m_path);
        ASSERT_TRUE(opened.ok()) << opened.message();
        m_store = std::move(opened.value());
    }
    void TearDown() override { m_store.reset(); }

    test_support::ScratchDir m_scratch;
    std::filesystem::path m_dir;
    std::string m_path;
    std::unique_ptr<SettingsStore> m_store;
};

// A change of several values the user set that the disk refuses (full, or failing: SQLite then
// ends the change itself) is said once, by the write that met it; ending the change says nothing
// more ("cannot rollback - no transaction is active").
TEST_F(SettingsStoreTest, AChangeTheDiskRefusesIsSaidOnce) {
    enum Outcome { SaidOnce = 0, Committed = 1, SaidOther = 2, NoFilter = 77 };
    const std::string path = m_path;
    for (const int err : {ENOSPC, EIO}) {
        SCOPED_TRACE(std::strerror(err));
        const int outcome = test_support::runInChild([&] {
            auto opened = SettingsStore::open(path);
            if (!opened) return int(SaidOther);
            Problems problems;
            problems.listen(**opened);
            std::string unused;
            if (!test_support::failFlushes(err, std::nullopt, unused)) return int(NoFilter);
            {
                // What the user set, said each time it cannot be saved.
                SettingsStore::Deliberate userSet(**opened, SettingsStore::Deliberate::Kind::UserSet);
                SettingsStore::Transaction change(**opened);
                (void)(*opened)->saveString("Report\\Setup", "TopMargin", "700");
                (void)(*opened)->saveString("Report\\Setup", "EventMarkers", "True");
                if (change.commit()) return int(Committed);
            }
            const auto said = problems.texts();
            for (const std::string& text : said) std::fprintf(stderr, "said: %s\n", text.c_str());
            return said.size() == 1 && said[0].find("no transaction") == std::string::npos ? int(SaidOnce)
                                                                                           : int(SaidOther);
        });
        if (outcome == NoFilter) GTEST_SKIP() << "no system-call filter can be set here";
        EXPECT_EQ(outcome, SaidOnce);
    }
}

TEST_F(SettingsStoreTest, MissingValueGivesTheDefault) {
    EXPECT_EQ(m_store->getString("Paths", "SetupDirectory", "x"), "x");
    EXPECT_EQ(m_store->getInt("Config\\LCUs", "CurrentCar", 7), 7);
    EXPECT_FALSE(m_store->find("Paths", "SetupDirectory"));
}

TEST_F(SettingsStoreTest, SectionsAndNamesIgnoreCaseAndKeepTheFirstCase) {
    ASSERT_TRUE(m_store->saveString("Logpull\\ChannelData", "ChannelID", "12"));
    EXPECT_EQ(m_store->getString("LOGPULL\\channeldata", "channelid"), "12");
    EXPECT_EQ(m_store->getInt("logpull\\ChannelData", "CHANNELID", -1), 12);
    ASSERT_TRUE(m_store->saveString("LOGPULL\\CHANNELDATA", "CHANNELID", "13"));
    auto all = m_store->getAllSettings("Logpull\\ChannelData");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].first, "ChannelID");
    EXPECT_EQ(all[0].second, "13");
}

TEST_F(SettingsStoreTest, ValuesListInTheOrderFirstWritten) {
    ASSERT_TRUE(m_store->saveString("Analysis\\Recent", "File2", "b"));
    ASSERT_TRUE(m_store->saveString("Analysis\\Recent", "File1", "a"));
    ASSERT_TRUE(m_store->saveInt("Analysis\\Recent", "Count", 2));
    ASSERT_TRUE(m_store->saveString("Analysis\\Recent", "File2", "c"));  // rewrite keeps its place
    auto all = m_store->getAllSettings("analysis\\recent");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (std::pair<std::string, std::string>{"File2", "c"}));
    EXPECT_EQ(all[1], (std::pair<std::string, std::string>{"File1", "a"}));
    EXPECT_EQ(all[2], (std::pair<std::string, std::string>{"Count", "2"}));
}

TEST_F(SettingsStoreTest, IntegersAndTextReadEitherWay) {
    ASSERT_TRUE(m_store->saveInt("Logpull", "ConfigStamp", -5));
    EXPECT_EQ(m_store->getString("Logpull", "ConfigStamp"), "-5");
    ASSERT_TRUE(m_store->saveString("Logpull", "Rate", "  42abc"));
    EXPECT_EQ(m_store->getInt("Logpull", "Rate", 0), 42);
    ASSERT_TRUE(m_store->saveString("Logpull", "Bad", "abc"));
    EXPECT_EQ(m_store->getInt("Logpull", "Bad", 9), 9);
}

// One reading of a stored Boolean for every program: "True" or "False" in any case ("TRUE" as
// the download program writes it), "Yes" or "No" in any case, any number with non-zero true,
// any other text the default.
TEST_F(SettingsStoreTest, BooleansReadOneWayAndWriteTrueOrFalse) {
    struct Case {
        const char* text;
        std::optional<bool> read;
    };
    const Case cases[] = {
        {"True", true}, {"TRUE", true}, {"true  ", true}, {"False", false}, {"FALSE", false}, {"-1", true},
        {"1", true},    {" 2 ", true},  {"0", false},     {"0.0", false},   {"Yes", true},    {"yes", true},
        {"YES ", true}, {"No", false},  {"no", false},    {"maybe", {}},    {"", {}},         {"1x", {}},
        {" True", {}},  {"Y", {}},      {"Yess", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::parseBoolSetting(c.text), c.read);
        ASSERT_TRUE(m_store->saveString("Logpull\\Download", "New", c.text));
        EXPECT_EQ(m_store->getBool("Logpull\\Download", "New", true), c.read.value_or(true));
        EXPECT_EQ(m_store->getBool("Logpull\\Download", "New", false), c.read.value_or(false));
    }
    EXPECT_TRUE(m_store->getBool("Logpull\\Download", "Absent", true));
    ASSERT_TRUE(m_store->saveBool("Logpull\\Download", "New", true));
    EXPECT_EQ(m_store->getString("Logpull\\Download", "New"), "True");
    ASSERT_TRUE(m_store->saveBool("Logpull\\Download", "New", false));
    EXPECT_EQ(m_store->getString("Logpull\\Download", "New"), "False");
}

TEST_F(SettingsStoreTest, DeleteSectionRemovesEverythingUnderIt) {
    ASSERT_TRUE(m_store->saveString("Config\\LCUs", "CurrentCar", "2"));
    ASSERT_TRUE(m_store->saveString("Config\\LCUs\\1", "Serial", "100"));
    ASSERT_TRUE(m_store->saveString("Config\\LCUsX", "Keep", "1"));
    ASSERT_TRUE(m_store->deleteSection("config\\lcus"));
    EXPECT_FALSE(m_store->find("Config\\LCUs", "CurrentCar"));
    EXPECT_FALSE(m_store->find("Config\\LCUs\\1", "Serial"));
    EXPECT_EQ(m_store->getString("Config\\LCUsX", "Keep"), "1");
    ASSERT_TRUE(m_store->deleteValue("Config\\LCUsX", "KEEP"));
    EXPECT_FALSE(m_store->find("Config\\LCUsX", "Keep"));
    EXPECT_TRUE(m_store->deleteValue("Config\\LCUsX", "Keep"));  // already gone: fine
}

// Readings handed over (a live value answered several times a second) are committed without a
// flush each, yet never leave the store open to damage: every checkpoint they run flushes the log
// before copying it into the file and the file after it, and the log's head is flushed where the
// commit after a checkpoint writes the log again from its start. A setting saved after them is
// flushed at its commit. Counted in another program, whose flushes a preloaded library notes.
TEST_F(SettingsStoreTest, ReadingsFlushNoCommitButEveryCheckpoint) {
    m_store.reset();
    test_support::FlushLog log((m_scratch.path() / "flushes.log").string());
    const auto run =
        runPeer({m_path, "pass", "Calibration\\LiveValue", "Value", "3000"}, std::nullopt, log.environment());
    ASSERT_EQ(run.exitCode, 0) << run.said;
    const std::string file = std::filesystem::canonical(m_path).string();
    const std::string wal = file + "-wal";
    struct Commit {
        std::string what;
        std::vector<std::string> flushed;  // the files, in order
        bool checkpoint = false;
    };
    std::vector<Commit> commits;
    for (const std::string& line : log.flushes()) {
        if (line.starts_with("reading ") || line == "setting" || line == "end") {
            commits.push_back({line, {}, false});
        } else if (line == "checkpoint" && !commits.empty()) {
            commits.back().checkpoint = true;
        } else if (!commits.empty()) {
            commits.back().flushed.push_back(line.substr(line.find(' ') + 1));
        }
    }
    ASSERT_EQ(commits.size(), 3003u);  // a setting, the readings, a setting, the end
    std::size_t checkpoints = 0;
    bool restarts = false;  // the commit after a checkpoint writes the log again from its head
    for (std::size_t k = 1; k <= 3000; ++k) {
        const Commit& commit = commits[k];
        std::vector<std::string> expected;
        if (restarts) expected.push_back(wal);
        if (commit.checkpoint) {
            expected.push_back(wal);
            expected.push_back(file);
            ++checkpoints;
        }
        EXPECT_EQ(commit.flushed, expected) << commit.what << (commit.checkpoint ? ", a checkpoint" : "");
        restarts = commit.checkpoint;
    }
    EXPECT_GE(checkpoints, 2u) << "3,000 readings fill the log more than once";
    const Commit& setting = commits[3001];
    EXPECT_NE(std::find(setting.flushed.begin(), setting.flushed.end(), wal), setting.flushed.end())
        << "a setting's commit is flushed";
    EXPECT_EQ(runPeer({m_path, "get", "Calibration\\LiveValue", "Value"}).output, "set");
}

TEST_F(SettingsStoreTest, AnotherProcessSeesAWriteAtOnce) {
    ASSERT_EQ(m_store->getString("Logpull\\Download", "New", "FALSE"), "FALSE");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto other = SettingsStore::open(m_path);
        if (!other) ::_exit(2);
        bool ok = other.value()->saveString("Logpull\\Download", "File", "/data/A.DAT") &&
                  other.value()->saveString("Logpull\\Download", "New", "TRUE");
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(m_store->getString("Logpull\\Download", "New"), "TRUE");
    EXPECT_EQ(m_store->getString("Logpull\\Download", "File"), "/data/A.DAT");
}

TEST_F(SettingsStoreTest, ConcurrentWritersAreRetriedNotReported) {
    constexpr int kProcesses = 4;
    constexpr int kWrites = 50;
    pid_t kids[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
        kids[p] = ::fork();
        ASSERT_GE(kids[p], 0);
        if (kids[p] == 0) {
            auto other = SettingsStore::open(m_path);
            if (!other) ::_exit(2);
            for (int i = 0; i < kWrites; ++i) {
                if (!other.value()->saveInt("Stress", "P" + std::to_string(p), i)) ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        ASSERT_EQ(::waitpid(kids[p], &status, 0), kids[p]);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(m_store->getInt("Stress", "P" + std::to_string(p), -1), kWrites - 1);
    }
}

// A file browser in the same program opens and closes the store's files to look at them.
// Closing any descriptor of a file drops the process's POSIX record locks on it, so the store
// must not depend on them: another program that opens and closes the store afterwards would
// believe it was the last user and remove files under the live store.
TEST_F(SettingsStoreTest, StaysSharedWhenTheProgramOpensAndClosesItsFiles) {
    ASSERT_TRUE(m_store->saveString("Config\\LCUs\\1", "Serial", "1234"));
    auto probeFiles = [this] {
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0) << entry.path();
            char head[100];
            EXPECT_GE(::read(fd, head, sizeof head), 0);
            ::close(fd);
        }
    };
    ASSERT_TRUE(std::filesystem::exists(m_path + "-wal")) << "the store writes ahead";
    probeFiles();
    const PeerRun first = runPeer({m_path, "get", "Config\\LCUs\\1", "Serial"});
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.output, "1234");
    EXPECT_EQ(deletedFilesHeldUnder(m_dir), std::vector<std::string>{});

    // Every later write of either program is seen by the other at once.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        probeFiles();
        const std::string serial = std::to_string(5000 + round);
        ASSERT_TRUE(m_store->saveString("Config\\LCUs\\2", "Serial", serial));
        const PeerRun read = runPeer({m_path, "get", "Config\\LCUs\\2", "Serial"});
        ASSERT_EQ(read.exitCode, 0);
        EXPECT_EQ(read.output, serial);
        ASSERT_EQ(runPeer({m_path, "set", "Logpull\\Download", "File", "/data/" + serial}).exitCode, 0);
        EXPECT_EQ(m_store->getString("Logpull\\Download", "File"), "/data/" + serial);
        EXPECT_EQ(deletedFilesHeldUnder(m_dir), std::vector<std::string>{});
    }
}

// Another program holds the store in an exclusive transaction: a write fails within the wait,
// and the user hears of it once, with the file named; reads go on, and the writes after the
// first fail without waiting again. Once the store is free, writes get through.
TEST_F(SettingsStoreTest, AStoreHeldByAnotherProgramFailsWritesWithinTheWait) {
    ASSERT_TRUE(m_store->saveString("Paths", "DataDirectory", "/kept"));
    Problems problems;
    problems.listen(*m_store);
    test_support::SettingsHolder holder(m_path);
    ASSERT_TRUE(holder.held());
    const auto bound = std::chrono::milliseconds(SettingsStore::kBusyTimeoutMs + 2000);

    struct Outcome {
        platform::Status written, writtenAgain;
        std::string read;
        std::chrono::milliseconds took[3]{};
    };
    // In a thread of its own, so that a call that never returns fails the test.
    auto calls = std::async(std::launch::async, [this] {
        Outcome out;
        auto start = Clock::now();
        out.written = m_store->saveString("Paths", "DataDirectory", "/new");
        out.took[0] = since(start);
        start = Clock::now();
        out.read = m_store->getString("Paths", "DataDirectory", "default");
        out.took[1] = since(start);
        start = Clock::now();
        out.writtenAgain = m_store->saveString("Paths", "TrackDirectory", "/new");
        out.took[2] = since(start);
        return out;
    });
    const bool returned = calls.wait_for(2 * bound) == std::future_status::ready;
    holder.release();
    ASSERT_TRUE(returned) << "the calls waited for as long as the store was held";
    const Outcome out = calls.get();
    EXPECT_LE(out.took[0], bound);
    EXPECT_LT(out.took[1], std::chrono::milliseconds(SettingsStore::kBusyTimeoutMs));
    EXPECT_LT(out.took[2], std::chrono::milliseconds(SettingsStore::kBusyTimeoutMs));
    for (const platform::Status& written : {out.written, out.writtenAgain}) {
        EXPECT_FALSE(written.ok());
        EXPECT_NE(written.message().find(m_path), std::string::npos) << written.message();
    }
    EXPECT_EQ(out.read, "/kept");
    // Said as it is: the values are read, only saving waits.
    const std::vector<std::string> said{"The settings file " + m_path +
                                        " is held by another program: settings are read as usual, but none "
                                        "is saved while it is held."};
    EXPECT_EQ(problems.texts(), said);

    EXPECT_TRUE(m_store->saveString("Paths", "DataDirectory", "/new"));
    EXPECT_EQ(m_store->getString("Paths", "DataDirectory"), "/new");
}

// A notice to the other programs sent while another program holds the store was dropped for
// good (the analysis program never heard of a download). It is kept, and written once the store
// is free, in the order the notices were sent, each built on what the store holds then: in a run
// that opened on the defaults too, where its reads gave the defaults while the store was held.
TEST_F(SettingsStoreTest, ANoticeThatFindsTheStoreHeldIsKeptAndSavedInOrderOnceItIsFree) {
    using Hold = test_support::SettingsHolder::Hold;
    for (Hold hold : {Hold::Writes, Hold::Everything}) {
        SCOPED_TRACE(hold == Hold::Writes ? "writes held" : "held against readers from the start");
        m_store.reset();
        {
            auto fresh = SettingsStore::open(m_path);
            ASSERT_TRUE(fresh);
            ASSERT_TRUE(fresh.value()->deleteSection("Notices"));
            ASSERT_TRUE(fresh.value()->saveInt("Notices", "Stamp", 41));
        }
        test_support::SettingsHolder holder(m_path, hold);
        ASSERT_TRUE(holder.held());
        if (hold == Hold::Everything) {
            auto opened = SettingsStore::open(m_path);
            ASSERT_TRUE(opened);
            m_store = std::move(opened.value());
            ASSERT_TRUE(m_store->startedOnDefaults());
        } else {
            m_store = std::move(SettingsStore::open(m_path).value());
        }
        const auto download = [](SettingsStore& store) {
            if (auto st = store.saveString("Notices", "File", "/data/A.qmt"); !st) return st;
            return store.saveString("Notices", "New", "TRUE");
        };
        const auto stamp = [](SettingsStore& store) {
            return store.saveInt("Notices", "Stamp", store.getInt("Notices", "Stamp", 0) + 1);
        };
        auto sent = m_store->sendNotice("the download of /data/A.qmt", download);
        EXPECT_EQ(sent.code(), platform::ErrorCode::Busy);
        EXPECT_NE(sent.message().find("kept"), std::string::npos) << sent.message();
        EXPECT_EQ(m_store->sendNotice("the new stamp", stamp).code(), platform::ErrorCode::Busy);
        EXPECT_FALSE(m_store->deliverNotices());
        EXPECT_EQ(m_store->waitingNotices(),
                  (std::vector<std::string>{"the download of /data/A.qmt", "the new stamp"}));

        holder.release();
        EXPECT_TRUE(m_store->deliverNotices());
        EXPECT_TRUE(m_store->waitingNotices().empty());
        auto reader = SettingsStore::open(m_path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader.value()->getString("Notices", "File"), "/data/A.qmt");
        EXPECT_EQ(reader.value()->getString("Notices", "New"), "TRUE");
        EXPECT_EQ(reader.value()->getInt("Notices", "Stamp"), 42);
        // A notice sent while the store is free is written at once.
        EXPECT_TRUE(m_store->sendNotice("the next stamp", stamp));
        EXPECT_EQ(reader.value()->getInt("Notices", "Stamp"), 43);
    }
}

// A termination request ends the wait at once, with nothing said: the wait of a write while
// another program holds the store, and the wait of opening a store held against readers too.
TEST_F(SettingsStoreTest, AWaitForAHeldStoreEndsWhenTheProgramIsAskedToEnd) {
    using Hold = test_support::SettingsHolder::Hold;
    for (const Hold hold : {Hold::Writes, Hold::Everything}) {
        SCOPED_TRACE(hold == Hold::Writes ? "a write" : "opening");
        Problems problems;
        std::atomic<bool> terminating{false};
        auto stop = [&terminating] { return terminating.load(); };
        // Only a program alone with the store can hold it against readers.
        if (hold == Hold::Everything) m_store.reset();
        test_support::SettingsHolder holder(m_path, hold);
        ASSERT_TRUE(holder.held());
        std::thread request([&terminating] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            terminating = true;
        });
        const auto start = Clock::now();
        if (hold == Hold::Writes) {
            problems.listen(*m_store);
            m_store->stopWaitingWhen(stop);
            EXPECT_FALSE(m_store->saveString("Paths", "DataDirectory", "/new").ok());
        } else {
            auto opened = SettingsStore::open(m_path, stop);
            ASSERT_TRUE(opened.ok()) << opened.message();
            m_store = std::move(*opened);
            problems.listen(*m_store);
        }
        const auto took = since(start);
        request.join();
        EXPECT_LT(took, std::chrono::milliseconds(SettingsStore::kBusyTimeoutMs / 2));
        EXPECT_TRUE(problems.texts().empty());
        m_store->stopWaitingWhen({});
    }
}

// A store held against readers too (by a program alone with it): opening it waits for the
// bound, says once, naming the file, that it is held and that settings are not saved in this
// run, and goes on: reads give their defaults and writes fail, neither waiting again. Once the
// other program lets go, reads give what is stored; but what the program read as defaults is
// never written over what is stored, by a write, a delete, a change or the write-back at
// close. What the user sets, and the notices between programs, are saved once the file is
// free, and while it is held each that fails is said at that moment. A program started
// afterwards saves as ever.
TEST_F(SettingsStoreTest, OpeningAStoreHeldAgainstReadersStartsOnTheDefaultsAndNeverSavesThem) {
    ASSERT_TRUE(m_store->saveString("Paths", "DataDirectory", "/kept"));
    ASSERT_TRUE(m_store->saveInt("Logpull\\Settings", "Left", 77));
    ASSERT_TRUE(m_store->saveString("Analysis\\LastState\\F0\\Outing0", "FileName", "/data/RUN.DAT"));
    ASSERT_TRUE(m_store->saveString("Logpull\\ChannelData", "ConfigStamp", "41"));
    ASSERT_TRUE(m_store->saveString("Telemetry\\ComSettings", "Port", "COM2"));
    ASSERT_TRUE(m_store->saveString("Paths", "MathDirectory", "/math"));
    m_store.reset();
    const auto before = test_support::settingsRows(m_path);
    test_support::SettingsHolder holder(m_path, test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    const auto bound = std::chrono::milliseconds(SettingsStore::kBusyTimeoutMs + 2000);
    const auto start = Clock::now();
    auto opening = std::async(std::launch::async, [this] { return SettingsStore::open(m_path); });
    if (opening.wait_for(2 * bound) != std::future_status::ready) {
        holder.release();
        FAIL() << "opening waited for as long as the store was held";
    }
    EXPECT_LE(since(start), bound);
    auto opened = opening.get();
    ASSERT_TRUE(opened.ok()) << opened.message();
    SettingsStore& store = **opened;
    EXPECT_TRUE(store.startedOnDefaults());
    Problems problems;
    problems.listen(store);

    // What the program starts on: every read gives its default.
    const auto used = Clock::now();
    EXPECT_EQ(store.getString("Paths", "DataDirectory", "default"), "default");
    EXPECT_EQ(store.getInt("Logpull\\Settings", "Left", 300), 300);
    EXPECT_EQ(store.getString("Telemetry\\ComSettings", "Port", "COM1"), "COM1");
    EXPECT_EQ(store.getString("Paths", "MathDirectory", "default"), "default");
    EXPECT_TRUE(store.getAllSettings("Analysis\\LastState\\F0").empty());
    EXPECT_FALSE(store.saveString("Paths", "TrackDirectory", "/new").ok());
    EXPECT_LT(since(used), std::chrono::milliseconds(SettingsStore::kBusyTimeoutMs));
    std::vector<std::string> said{"The settings file " + m_path +
                                  " is held by another program: the program starts with the default "
                                  "settings, and settings are not saved in this run."};
    EXPECT_EQ(problems.texts(), said);
    // What the user sets while the file is held is said to have failed, each time.
    const std::string notSaved =
        "The settings file " + m_path + " is held by another program: what was set now could not be saved.";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SettingsStore::Deliberate userSet(store, SettingsStore::Deliberate::Kind::UserSet);
        EXPECT_FALSE(store.saveString("Telemetry\\ComSettings", "Port", "/dev/ttyUSB1").ok());
        said.push_back(notSaved);
    }
    {
        SettingsStore::Deliberate notice(store);  // a notice that fails at every tick is not said again
        EXPECT_FALSE(store.saveString("Logpull\\ChannelData", "ChannelValue", "-1").ok());
    }
    EXPECT_EQ(problems.texts(), said);

    holder.release();
    EXPECT_EQ(store.getString("Paths", "DataDirectory", "default"), "/kept");
    struct Write {
        const char* name;
        std::function<platform::Status()> call;
    };
    const Write refusedWrites[] = {
        {"a text read as a default", [&] { return store.saveString("Paths", "DataDirectory", "default"); }},
        {"a number read as a default", [&] { return store.saveInt("Logpull\\Settings", "Left", 300); }},
        {"a value of a section read as defaults",
         [&] { return store.saveString("Analysis\\LastState\\F0\\Outing0", "FileName", ""); }},
        {"a value deleted", [&] { return store.deleteValue("Paths", "DataDirectory"); }},
        {"a section deleted", [&] { return store.deleteSection("Analysis\\LastState"); }},
        {"a section above a value read as a default deleted", [&] { return store.deleteSection("Logpull"); }},
        {"a change",
         [&] {
             SettingsStore::Transaction change(store);
             const auto written = store.saveString("Paths", "DataDirectory", "default");
             return written.ok() ? change.commit() : written;
         }},
        {"a change written back at close",
         [&] {
             SettingsStore::ChangesOnly changesOnly(store);
             return store.saveString("Paths", "DataDirectory", "default");
         }},
    };
    for (const Write& w : refusedWrites) {
        SCOPED_TRACE(w.name);
        const platform::Status written = w.call();
        EXPECT_FALSE(written.ok());
        EXPECT_EQ(written.code(), platform::ErrorCode::Refused);
        EXPECT_NE(written.message().find(m_path), std::string::npos) << written.message();
    }
    EXPECT_EQ(test_support::settingsRows(m_path), before);

    // Saved as in a normal run: a notice read afresh, what the user sets, a value the program
    // never read as a default.
    const int stamp = store.getInt("Logpull\\ChannelData", "ConfigStamp", 0);
    EXPECT_EQ(stamp, 41);
    EXPECT_TRUE(store.saveInt("Logpull\\ChannelData", "ConfigStamp", stamp + 1).ok());
    {
        SettingsStore::Deliberate notice(store);
        EXPECT_TRUE(store.saveString("Logpull\\Download", "New", "TRUE").ok());
    }
    {
        // A window saving what the user set: the value still at its default is not written.
        EXPECT_EQ(store.getInt("Paths", "Level", 5), 5);  // read afresh: the user's own
        SettingsStore::Deliberate userSet(store, SettingsStore::Deliberate::Kind::UserSet);
        EXPECT_TRUE(store.saveInt("Logpull\\Settings", "Left", 500).ok());
        EXPECT_TRUE(store.saveString("Paths", "MathDirectory", "default").ok());
    }
    {
        // Read again once free, the stored port is the base: picking the default the held read
        // gave is a change the user made.
        EXPECT_EQ(store.getString("Telemetry\\ComSettings", "Port", "COM1"), "COM2");
        SettingsStore::Deliberate userSet(store, SettingsStore::Deliberate::Kind::UserSet);
        EXPECT_TRUE(store.saveString("Telemetry\\ComSettings", "Port", "COM1").ok());
    }
    EXPECT_EQ(problems.texts(), said);
    EXPECT_EQ(store.getInt("Logpull\\ChannelData", "ConfigStamp", 0), 42);
    EXPECT_EQ(store.getString("Logpull\\Download", "New"), "TRUE");
    EXPECT_EQ(store.getInt("Logpull\\Settings", "Left", 0), 500);
    EXPECT_EQ(store.getString("Paths", "DataDirectory"), "/kept");
    EXPECT_EQ(store.getString("Paths", "MathDirectory"), "/math");
    EXPECT_EQ(store.getString("Analysis\\LastState\\F0\\Outing0", "FileName"), "/data/RUN.DAT");
    EXPECT_EQ(runPeer({m_path, "get", "Telemetry\\ComSettings", "Port"}).output, "COM1");

    EXPECT_EQ(runPeer({m_path, "set", "Paths", "TrackDirectory", "/new"}).exitCode, 0);
    EXPECT_EQ(store.getString("Paths", "TrackDirectory"), "/new");
}

// A settings file that cannot be read is named for what it is, as the other files are: a link
// to a share that is not there, a file the user may not read.
TEST_F(SettingsStoreTest, ASettingsFileThatCannotBeOpenedIsSaidForWhatItIs) {
    m_store.reset();
    std::ifstream file(m_path, std::ios::binary);
    const std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
    const struct {
        test_support::FileFormCase form;
        std::string said;
    } cases[] = {
        {{"a link to an offline share", test_support::FileForm::LinkToNothing}, "it is a link to "},
        {{"a file the user may not read", test_support::FileForm::Unreadable}, ": Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form.name);
        const test_support::MadeFileForm made(m_path, c.form, good);
        if (!made) continue;
        auto opened = SettingsStore::open(m_path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.message().rfind("Unable to open settings " + m_path + ": ", 0), 0u)
            << opened.message();
        EXPECT_NE(opened.message().find(c.said), std::string::npos) << opened.message();
        EXPECT_EQ(opened.message().find("unable to open database file"), std::string::npos)
            << opened.message();
    }
}

// 8 KB overwritten in the middle of a store of 2,000 values: the store opening it says so with
// the file named, keeps the damaged file beside it under a new name, and goes on with every
// value still readable, each as it was. A second damage never replaces the first copy.
TEST_F(SettingsStoreTest, ADamagedFileIsPutAsideAndWhatCanBeReadIsKept) {
    constexpr int kValues = 2000;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        {
            SettingsStore::Transaction change(*m_store);
            for (int i = 0; i < kValues; ++i) {
                ASSERT_TRUE(m_store->saveString("Bulk\\S" + std::to_string(i % 20), "V" + std::to_string(i),
                                                "value " + std::to_string(i) + std::string(40, 'x')));
            }
            ASSERT_TRUE(change.commit());
        }
        m_store.reset();
        const auto size = std::filesystem::file_size(m_path);
        {
            std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(size / 2));
            const std::string garbage(8192, '\xA5');
            file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
        auto opened = SettingsStore::open(m_path);
        ASSERT_TRUE(opened.ok()) << opened.message();
        m_store = std::move(*opened);
        Problems problems;
        problems.listen(*m_store);
        const std::string aside = m_path + (round == 1 ? ".damaged" : ".damaged-2");
        const auto said = problems.texts();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(m_path), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(aside), std::string::npos) << said[0];
        EXPECT_EQ(std::filesystem::file_size(aside), size);
        int kept = 0;
        for (int i = 0; i < kValues; ++i) {
            auto v = m_store->find("Bulk\\S" + std::to_string(i % 20), "V" + std::to_string(i));
            if (!v) continue;
            ++kept;
            EXPECT_EQ(*v, "value " + std::to_string(i) + std::string(40, 'x'));
        }
        EXPECT_GT(kept, kValues * 9 / 10);
        // The second time, the value saved below was among them.
        EXPECT_NE(said[0].find("; " + std::to_string(kept + round - 1) + " values"), std::string::npos)
            << said[0];
        EXPECT_TRUE(m_store->saveString("Paths", "DataDirectory", "/saved"));
        EXPECT_EQ(m_store->getString("Paths", "DataDirectory"), "/saved");
    }
}

// A file that is no database at all: set aside whole, and the store starts empty.
TEST_F(SettingsStoreTest, AFileThatIsNoDatabaseIsNamedAndPutAside) {
    m_store.reset();
    std::filesystem::remove(m_path + "-wal");
    std::filesystem::remove(m_path + "-shm");
    const std::string text(5000, 'q');
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text;
    auto opened = SettingsStore::open(m_path);
    ASSERT_TRUE(opened.ok()) << opened.message();
    Problems problems;
    problems.listen(**opened);
    const auto said = problems.texts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(m_path + " was damaged (file is not a database)"), std::string::npos) << said[0];
    std::ifstream in(m_path + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
    EXPECT_FALSE((*opened)->find("Paths", "DataDirectory"));
    EXPECT_TRUE((*opened)->saveString("Paths", "DataDirectory", "/saved"));
}

// A settings file the program may not write: said once, with the file named, as the store
// opens and however many saves then fail; reads go on.
TEST_F(SettingsStoreTest, AReadOnlyFileIsSaidOnce) {
    ASSERT_TRUE(m_store->saveString("Paths", "DataDirectory", "/kept"));
    m_store.reset();
    test_support::ReadOnlyFile readOnly(m_path);
    if (!readOnly.refuses()) GTEST_SKIP() << "writing cannot be refused here";
    auto opened = SettingsStore::open(m_path);
    ASSERT_TRUE(opened.ok()) << opened.message();
    Problems problems;
    problems.listen(**opened);
    const std::vector<std::string> said{"Settings cannot be saved: the settings file " + m_path +
                                        " is read-only."};
    EXPECT_EQ(problems.texts(), said);
    EXPECT_EQ((*opened)->getString("Paths", "DataDirectory"), "/kept");
    EXPECT_FALSE((*opened)->saveString("Paths", "DataDirectory", "/new").ok());
    EXPECT_FALSE((*opened)->saveInt("Analysis", "Zoom", 5).ok());
    EXPECT_EQ(problems.texts(), said);
}

// Leaves a write-ahead log beside the store that holds the value written: the program that
// wrote it ended without closing the store.
void leaveLogWith(const std::string& path, const std::string& section, const std::string& name,
                  const std::string& value) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto store = SettingsStore::open(path);
        ::_exit(store && (*store)->saveString(section, name, value) ? 0 : 1);
    }
    int status = 0;
    ASSERT_GT(pid, 0);
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
}

// The same as an ordinary user, for whom a mode refuses writing: a read-only file in a folder
// where its write-ahead log can be made, a file in a read-only folder, where the log cannot be
// made, and a read-only file in a read-only folder, also with a log left beside it that holds a
// later value (the log and its index read-only too). Each time the values are read, with the
// log, and that settings cannot be saved is said once, naming why, as the store opens; a save
// then fails without a second word.
TEST_F(SettingsStoreTest, AReadOnlyFileIsReadWhateverItsFolderAllows) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    const std::string fileReadOnly =
        "said: Settings cannot be saved: the settings file " + m_path + " is read-only.\n";
    const std::string folderReadOnly =
        "said: Settings cannot be saved: the settings file " + m_path + " is in a read-only folder.\n";
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;
        bool logLeft;
        std::string said;
    };
    for (const Case& c : {Case{"read-only file", 0444, 0755, false, fileReadOnly},
                          Case{"read-only file, read-only folder", 0444, 0555, false, fileReadOnly},
                          Case{"read-only folder", 0644, 0555, false, folderReadOnly},
                          Case{"read-only file and log, read-only folder", 0444, 0555, true, fileReadOnly}}) {
        SCOPED_TRACE(c.name);
        m_store.reset();
        std::filesystem::remove(m_path + "-wal");
        std::filesystem::remove(m_path + "-shm");
        {
            auto store = SettingsStore::open(m_path);
            ASSERT_TRUE(store);
            ASSERT_TRUE((*store)->saveString("Paths", "DataDirectory", "/kept"));
        }
        // No write-ahead log is left from before: the store makes its own or does without.
        ASSERT_FALSE(std::filesystem::exists(m_path + "-wal"));
        std::string expected = "/kept";
        if (c.logLeft) {
            ASSERT_NO_FATAL_FAILURE(leaveLogWith(m_path, "Paths", "DataDirectory", "/later"));
            expected = "/later";
            for (const char* ending : {"-wal", "-shm"})
                ASSERT_EQ(::chmod((m_path + ending).c_str(), 0444), 0);
        }
        test_support::giveToUser(m_scratch.path(), *user);
        ASSERT_EQ(::chmod(m_path.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(m_dir.c_str(), c.folderMode), 0);
        const PeerRun read = runPeer({m_path, "get", "Paths", "DataDirectory"}, user);
        EXPECT_EQ(read.exitCode, 0) << read.said;
        EXPECT_EQ(read.output, expected);
        EXPECT_EQ(read.said, c.said);
        const PeerRun written = runPeer({m_path, "set", "Paths", "DataDirectory", "/new"}, user);
        EXPECT_EQ(written.exitCode, 1) << written.said;
        EXPECT_EQ(written.said, c.said);
        ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(m_path.c_str(), 0644), 0);
        EXPECT_EQ(runPeer({m_path, "get", "Paths", "DataDirectory"}).output, expected);
    }
}

// Leaves beside the store a rollback journal of a change to `value` that was never finished, the
// way a program that ended in the middle of a save in rollback mode leaves it: the file holds
// the change, the journal what the file held before it.
void leaveUnfinishedChange(const std::string& path, const std::string& section, const std::string& name,
                           const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const auto exec = [db](const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string said = error ? error : "";
        sqlite3_free(error);
        return rc == SQLITE_OK ? std::string() : said + " (" + sql + ")";
    };
    const std::string journal = path + "-journal";
    for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=OFF", "BEGIN IMMEDIATE"})
        ASSERT_EQ(exec(sql), "");
    ASSERT_EQ(exec("UPDATE settings SET value='" + value + "' WHERE section='" + section + "' AND name='" +
                   name + "'"),
              "");
    ASSERT_EQ(sqlite3_changes(db), 1);
    std::filesystem::copy_file(journal, journal + ".kept");
    ASSERT_EQ(exec("COMMIT"), "");
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    std::filesystem::rename(journal + ".kept", journal);
}

// A settings file the program may not write, with a change that was never finished left in a
// rollback journal beside it: read as it stands, the file gives that change (a radio server sent
// to a port nobody saved). The store gives the values as last saved, and says that nothing is
// saved and why, naming the journal; where even a private copy cannot be made, it gives the
// defaults and says so. Run as an ordinary user, for whom the modes count.
TEST_F(SettingsStoreTest, AnUnfinishedChangeInAJournalIsNeverReadAsSaved) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    const std::string journal = m_path + "-journal";
    const std::string said = "said: Settings cannot be saved: the settings file " + m_path +
                             " is read-only. A change to it that was never finished is left in its journal " +
                             journal;
    struct Case {
        const char* name;
        mode_t folderMode;
        const char* tmpdir;  // where the private copy goes
        std::string value;
        std::string saidAfter;
    };
    for (const Case& c :
         {Case{"read-only file", 0755, nullptr, "47321",
               "; the settings are read as they were last saved, without that change.\n"},
          Case{"read-only file, read-only folder", 0555, nullptr, "47321",
               "; the settings are read as they were last saved, without that change.\n"},
          Case{"no private copy", 0555, "/nonexistent-quorvane-tmp", "",
               ", and the settings as they were last saved cannot be read (no private copy can be made: No "
               "such file or directory): the program starts with the default settings.\n"}}) {
        SCOPED_TRACE(c.name);
        m_store.reset();
        for (const char* ending : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(m_path + ending);
        {
            auto store = SettingsStore::open(m_path);
            ASSERT_TRUE(store);
            ASSERT_TRUE((*store)->saveString("Telemetry\\Multicast", "Port", "47321"));
        }
        ASSERT_NO_FATAL_FAILURE(leaveUnfinishedChange(m_path, "Telemetry\\Multicast", "Port", "9999"));
        const auto before = test_support::snapshotFolder(m_dir);
        test_support::giveToUser(m_scratch.path(), *user);
        ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
        ASSERT_EQ(::chmod(m_dir.c_str(), c.folderMode), 0);
        if (c.tmpdir) ::setenv("TMPDIR", c.tmpdir, 1);
        const PeerRun read = runPeer({m_path, "get", "Telemetry\\Multicast", "Port"}, user);
        const PeerRun written = runPeer({m_path, "set", "Telemetry\\Multicast", "Port", "1"}, user);
        ::unsetenv("TMPDIR");
        ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(m_path.c_str(), 0644), 0);
        EXPECT_EQ(read.exitCode, 0) << read.said;
        EXPECT_EQ(read.output, c.value);
        EXPECT_EQ(read.said, said + c.saidAfter);
        EXPECT_EQ(written.exitCode, 1) << written.said;
        EXPECT_EQ(written.said, said + c.saidAfter);
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(m_dir)), "")
            << "the file and its journal are left for a program that may write them";
        // One that may write the file rolls the change back.
        EXPECT_EQ(runPeer({m_path, "get", "Telemetry\\Multicast", "Port"}).output, "47321");
    }
}

// Writing back at close: what this program did not change is left as stored, so another
// program's change made meanwhile stands; what it changed is written where what is stored is
// still what it read. A value another program changed (or removed) too was put back to this
// program's value, with no box to ask at a close: that change now stands.
TEST_F(SettingsStoreTest, WritingBackOnlyChangesKeepsAnotherProgramsChange) {
    ASSERT_TRUE(m_store->saveString("Paths", "PathDirectory", "/start"));
    ASSERT_TRUE(m_store->saveString("Paths", "DataDirectory", "/start"));
    ASSERT_TRUE(m_store->saveString("Paths", "TrackDirectory", "/start"));
    ASSERT_TRUE(m_store->saveString("Paths", "OutDirectory", "/start"));
    ASSERT_TRUE(m_store->saveInt("Logpull\\Settings", "Left", 10));
    ASSERT_TRUE(m_store->saveInt("Logpull\\Settings", "Top", 10));
    ASSERT_TRUE(m_store->saveString("Logpull", "New", "TRUE"));
    auto reopened = SettingsStore::open(m_path);  // this program, started on the store
    ASSERT_TRUE(reopened.ok());
    SettingsStore& program = **reopened;
    const std::string pathDirectory = program.getString("Paths", "PathDirectory");
    const std::string dataDirectory = program.getString("Paths", "DataDirectory");
    const std::string telemDirectory = program.getString("Paths", "TelemDirectory", "/default");
    const std::string mapDirectory = program.getString("Paths", "MapDirectory", "/default");
    const bool isNew = program.getBool("Logpull", "New", false);
    EXPECT_EQ(program.getString("Paths", "TrackDirectory"), "/start");
    EXPECT_EQ(program.getString("Paths", "OutDirectory"), "/start");
    EXPECT_EQ(program.getInt("Logpull\\Settings", "Left", 0), 10);
    EXPECT_EQ(program.getInt("Logpull\\Settings", "Top", 0), 10);
    // Another program changes values meanwhile.
    ASSERT_TRUE(m_store->saveString("Paths", "PathDirectory", "/other"));
    ASSERT_TRUE(m_store->saveString("Paths", "TrackDirectory", "/other"));
    ASSERT_TRUE(m_store->deleteValue("Paths", "OutDirectory"));
    ASSERT_TRUE(m_store->saveInt("Logpull\\Settings", "Left", 20));
    ASSERT_TRUE(m_store->saveString("Paths", "TelemDirectory", "/other"));
    ASSERT_TRUE(m_store->saveString("Logpull", "New", "FALSE"));
    {
        SettingsStore::ChangesOnly changesOnly(program);
        ASSERT_TRUE(program.saveString("Paths", "PathDirectory", pathDirectory));    // unchanged
        ASSERT_TRUE(program.saveString("Paths", "DataDirectory", "/mine"));          // changed here
        ASSERT_TRUE(program.saveString("Paths", "TrackDirectory", "/mine"));         // and there
        ASSERT_TRUE(program.saveString("Paths", "OutDirectory", "/mine"));           // removed there
        ASSERT_TRUE(program.saveInt("Logpull\\Settings", "Left", 30));               // a number
        ASSERT_TRUE(program.saveInt("Logpull\\Settings", "Top", 30));                // here only
        ASSERT_TRUE(program.saveString("Paths", "TelemDirectory", telemDirectory));  // was absent
        ASSERT_TRUE(program.saveString("Paths", "MapDirectory", mapDirectory));      // still absent
        ASSERT_TRUE(program.saveBool("Logpull", "New", isNew));                      // "True"
        ASSERT_TRUE(program.saveString("Analysis", "Never read", "written"));
        ASSERT_TRUE(program.saveString("Analysis", "Twice", "first"));
        ASSERT_TRUE(m_store->saveString("Analysis", "Twice", "other"));
        ASSERT_TRUE(program.saveString("Analysis", "Twice", "first"));  // as last written here
    }
    EXPECT_EQ(m_store->getString("Paths", "PathDirectory"), "/other");
    EXPECT_EQ(m_store->getString("Paths", "DataDirectory"), "/mine");
    EXPECT_EQ(m_store->getString("Paths", "TrackDirectory"), "/other");
    EXPECT_FALSE(m_store->find("Paths", "OutDirectory").has_value());
    EXPECT_EQ(m_store->getInt("Logpull\\Settings", "Left", 0), 20);
    EXPECT_EQ(m_store->getInt("Logpull\\Settings", "Top", 0), 30);
    EXPECT_EQ(m_store->getString("Paths", "TelemDirectory"), "/other");
    // A default the program found no row for makes none.
    EXPECT_FALSE(m_store->find("Paths", "MapDirectory").has_value());
    EXPECT_EQ(m_store->getString("Logpull", "New"), "FALSE");
    EXPECT_EQ(m_store->getString("Analysis", "Never read"), "written");
    EXPECT_EQ(m_store->getString("Analysis", "Twice"), "other");
    // Outside it, a save writes whatever is stored.
    ASSERT_TRUE(program.saveString("Paths", "PathDirectory", pathDirectory));
    EXPECT_EQ(m_store->getString("Paths", "PathDirectory"), "/start");
}

// A value the program could not read and used its default for stays stored through a close that
// writes back that default; a value the user set in its place replaces it.
TEST_F(SettingsStoreTest, AValueTakenInPlaceOfOneThatCouldNotBeReadStaysStored) {
    ASSERT_TRUE(m_store->saveString("Analysis\\Graph\\F0", "Width", "abc"));
    ASSERT_TRUE(m_store->saveString("Analysis\\UserOptions\\F0", "HistoBins", "xyz"));
    auto reopened = SettingsStore::open(m_path);
    ASSERT_TRUE(reopened.ok());
    SettingsStore& program = **reopened;
    EXPECT_EQ(program.getString("Analysis\\Graph\\F0", "Width"), "abc");
    program.tookInPlace("analysis\\graph\\f0", "WIDTH", "14700");
    EXPECT_EQ(program.getString("Analysis\\UserOptions\\F0", "HistoBins"), "xyz");
    program.tookInPlace("Analysis\\UserOptions\\F0", "HistoBins", "20");
    {
        SettingsStore::ChangesOnly changesOnly(program);
        ASSERT_TRUE(program.saveString("Analysis\\Graph\\F0", "Width", "14700"));
        ASSERT_TRUE(program.saveString("Analysis\\UserOptions\\F0", "HistoBins", "40"));  // the user's
    }
    EXPECT_EQ(m_store->getString("Analysis\\Graph\\F0", "Width"), "abc");
    EXPECT_EQ(m_store->getString("Analysis\\UserOptions\\F0", "HistoBins"), "40");
}

// A stored value that does not read as a number or a Boolean was replaced by the default the
// program used in its place at the next write back. It is used as that default for the run and
// stays stored unless the user sets a value.
TEST_F(SettingsStoreTest, AValueThatCouldNotBeReadIsKeptUnlessTheUserSetsOne) {
    ASSERT_TRUE(m_store->saveString("Config\\Hardware", "ECUChannelCount", "abc"));
    ASSERT_TRUE(m_store->saveString("Config\\Hardware", "HideAnalogs", "maybe"));
    ASSERT_TRUE(m_store->saveString("Config\\Hardware", "Level", "x"));
    auto reopened = SettingsStore::open(m_path);
    ASSERT_TRUE(reopened.ok());
    SettingsStore& program = **reopened;
    EXPECT_EQ(program.getInt("Config\\Hardware", "ECUChannelCount", 64), 64);
    EXPECT_FALSE(program.getBool("Config\\Hardware", "HideAnalogs", false));
    EXPECT_EQ(program.getInt("Config\\Hardware", "Level", 5), 5);
    {
        SettingsStore::ChangesOnly changesOnly(program);
        ASSERT_TRUE(program.saveInt("Config\\Hardware", "ECUChannelCount", 64));  // the default it used
        ASSERT_TRUE(program.saveBool("Config\\Hardware", "HideAnalogs", false));
        ASSERT_TRUE(program.saveInt("Config\\Hardware", "Level", 3));  // the user chose a level
    }
    EXPECT_EQ(m_store->getString("Config\\Hardware", "ECUChannelCount"), "abc");
    EXPECT_EQ(m_store->getString("Config\\Hardware", "HideAnalogs"), "maybe");
    EXPECT_EQ(m_store->getString("Config\\Hardware", "Level"), "3");
    // A save the user asks for outside it is written.
    ASSERT_TRUE(program.saveInt("Config\\Hardware", "ECUChannelCount", 64));
    EXPECT_EQ(m_store->getString("Config\\Hardware", "ECUChannelCount"), "64");
}

}  // namespace
