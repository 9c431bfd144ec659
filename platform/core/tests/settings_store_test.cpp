#include "platform/core/settings_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

#include "tools/testsupport/scratch_dir.h"

using platform::SettingsStore;

namespace {

struct PeerRun {
    int exitCode = -1;
    std::string output;
};

// Runs another program on the store (a fresh process, as a second program of the suite is).
PeerRun runPeer(std::vector<std::string> args) {
    args.insert(args.begin(), SETTINGS_PEER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    PeerRun run;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned != 0) return run;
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

}  // namespace
