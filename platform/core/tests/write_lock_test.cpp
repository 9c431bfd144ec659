// The write lock every copy of the suite shares: a lock on the folder of the file written, which
// needs nothing writable and does not depend on where a copy keeps its settings.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_io_internal.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "platform/core/write_journal.h"
#include "platform/core/tests/lock_holder.h"
#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The round number a side keeps in its 8-byte record.
Bytes roundBytes(int n) {
    const std::string text = std::to_string(100000000 + n).substr(1);
    return Bytes(text.begin(), text.end());
}

int roundIn(const Bytes& file, std::size_t at) {
    if (file.size() < at + 8) return -1;
    return std::atoi(std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                                 file.begin() + static_cast<std::ptrdiff_t>(at + 8))
                         .c_str());
}

// One copy's saves: each round reads the file, checks that its own last save stands, and writes
// its record of the round through the layer. Gives what went wrong, or nothing.
std::string saveRounds(const std::string& path, std::size_t at, int rounds) {
    for (int n = 1; n <= rounds; ++n) {
        auto read = platform::readFile(path);
        if (!read) return "round " + std::to_string(n) + ": " + read.message();
        if (roundIn(*read, at) != n - 1) return "the save of round " + std::to_string(n - 1) + " was lost";
        const Bytes asRead(read->begin() + static_cast<std::ptrdiff_t>(at),
                           read->begin() + static_cast<std::ptrdiff_t>(at + 8));
        const platform::RecordWrite record{"record " + std::to_string(at), at, asRead, roundBytes(n)};
        if (auto written = platform::writeRecords(path, std::span(&record, 1)); !written)
            return "round " + std::to_string(n) + ": " + written.message();
    }
    return {};
}

// Two copies of the suite started with different settings files save the same file at once,
// each its own record: as every copy takes the one lock of the file's folder, no save is lost
// and none is refused. Each side keeps its settings in a folder of its own, as two users would.
TEST(WriteLock, CopiesWithOtherSettingsRaceSavesAndLoseNone) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("CAR01.CAR");
    Bytes start(64, ' ');
    for (std::size_t at : {8u, 32u}) {
        const Bytes zero = roundBytes(0);
        std::copy(zero.begin(), zero.end(), start.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ASSERT_TRUE(platform::writeFileAtomically(path, start));
    constexpr int kRounds = 200;
    std::filesystem::create_directories(dir.path() / "theirs");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QUORVANE_SETTINGS", (dir.path() / "theirs" / "settings.db").c_str(), 1);
        const std::string said = saveRounds(path, 32, kRounds);
        if (!said.empty()) std::fprintf(stderr, "the other copy: %s\n", said.c_str());
        ::_exit(said.empty() ? 0 : 1);
    }
    const std::string said = saveRounds(path, 8, kRounds);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(said, "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto last = platform::readFile(path);
    ASSERT_TRUE(last);
    EXPECT_EQ(roundIn(*last, 8), kRounds);
    EXPECT_EQ(roundIn(*last, 32), kRounds);
}

// As an ordinary user whose settings folder may not be written, every kind of save through the
// layer writes, and what it says names the user's file. A folder the user may write but not list
// can be neither locked nor flushed: a save there counted its names as lasting when they may not
// be, and went through. Now every save there is refused before anything changes, naming the folder
// and why.
TEST(WriteLock, ASaveNeedsNoWritableSettingsFolder) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    struct Case {
        const char* name;
        mode_t dataFolderMode;
        bool written;
    };
    const Case cases[] = {
        {"the folder can be locked and flushed", 0755, true},
        {"the folder can be neither locked nor flushed", 0300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const auto settings = dir.path() / "settings";
        const auto data = dir.path() / "data";
        std::filesystem::create_directories(settings);
        std::filesystem::create_directories(data);
        const std::string file = (data / "OUTING.DAT").string();
        ASSERT_TRUE(platform::writeFileAtomically(file, Bytes(32, 'a')));
        ASSERT_TRUE(platform::writeFileAtomically((settings / "settings.db").string(), Bytes{}));
        test_support::giveToUser(dir.path(), *user);
        ASSERT_EQ(::chmod(settings.c_str(), 0555), 0);
        ASSERT_EQ(::chmod(data.c_str(), c.dataFolderMode), 0);
        const auto said = test_support::runAsUser(*user, [&]() -> std::string {
            ::setenv("QUORVANE_SETTINGS", (settings / "settings.db").c_str(), 1);
            // Each save over the file as it stands then.
            const auto held = [&](std::size_t at) {
                const auto bytes = platform::readFile(file);
                return bytes ? Bytes(bytes->begin() + static_cast<long>(at),
                                     bytes->begin() + static_cast<long>(at) + 4)
                             : Bytes{};
            };
            std::string out;
            const auto read = platform::FileState::read(file, Bytes(32, 'a'));
            auto replaced = platform::replaceFile(read, Bytes(32, 'b'));
            out += replaced ? "replaced;" : replaced.message() + ";";
            const platform::RecordWrite inPlace{"the driver", 4, held(4), Bytes(4, 'c')};
            auto written =
                platform::writeRecords(file, std::span(&inPlace, 1), platform::RecordWriteMode::InPlace);
            out += written ? "in place;" : written.message() + ";";
            const platform::RecordWrite whole{"the track", 8, held(8), Bytes(4, 'd')};
            written = platform::writeRecords(file, std::span(&whole, 1));
            out += written ? "records;" : written.message() + ";";
            // Read "a", but the file holds more since: the stale save is refused, naming the file.
            auto stale = platform::replaceFile(read, Bytes(32, 'e'));
            out += stale ? "stale written" : stale.message();
            return out;
        });
        ASSERT_TRUE(said);
        const std::string notFlushed =
            "the folder " + data.string() +
            " cannot be flushed to disk, so what is written there may not outlast a "
            "power cut (it cannot be opened: Permission denied)";
        if (c.written) {
            EXPECT_EQ(*said, "replaced;in place;records;The file " + file +
                                 " was not written over: it changed since it was read.");
        } else {
            EXPECT_EQ(*said, "Cannot write " + file + ": " + notFlushed + ";The file " + file +
                                 " was not written: the folder of its journal cannot be flushed: " +
                                 notFlushed + ";Cannot write " + file + ": " + notFlushed + ";Cannot write " +
                                 file + ": " + notFlushed);
        }
        // What the folder cannot flush is said directly too.
        if (!c.written) {
            const auto flushed = test_support::runAsUser(
                *user, [&]() -> std::string { return platform::internal::syncFolder(file).message(); });
            ASSERT_TRUE(flushed);
            EXPECT_EQ(*flushed, notFlushed);
        }
        ::chmod(settings.c_str(), 0755);
        ::chmod(data.c_str(), 0755);
        const auto bytes = platform::readFile(file);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 12),
                  c.written ? "bbbbccccdddd" : "aaaaaaaaaaaa");
        EXPECT_FALSE(std::filesystem::exists(platform::journalPathOf(file))) << "no journal is left";
    }
}

// After one wait for a folder's lock that lasted its full time, the folder is only glanced at for a
// minute: a glance refused is no full wait and does not start the minute again, so once the minute
// from the full wait is over the next wait is a full one. A refusal says how long it waited.
TEST(WriteLock, AGlanceAtAHeldFolderIsNoFullWait) {
    using std::chrono::milliseconds;
    test_support::ScratchDir dir;
    const std::string file = dir.str() + "/OUTING.DAT";
    lock_holder::LockHolder holder(file);
    ASSERT_TRUE(holder.held());
    platform::UniqueFd folder(::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    const auto waitFor = [&] {
        milliseconds waited{-1};
        EXPECT_EQ(platform::internal::lockWithin(folder.get(), milliseconds(1000), &waited), EWOULDBLOCK);
        return waited;
    };
    EXPECT_EQ(waitFor(), milliseconds(1000)) << "the first wait is a full one";

    const auto start = std::chrono::steady_clock::now();
    const auto written = platform::replaceAsAsked(file, Bytes(8, 'a'));
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
    EXPECT_EQ(written.message(), "The file " + file +
                                     " was not written: another program of the suite has been writing in "
                                     "its folder for 0.25 seconds");

    platform::internal::ageLockWaits(std::chrono::seconds(59));
    EXPECT_EQ(waitFor(), milliseconds(250)) << "within the minute after the full wait";
    platform::internal::ageLockWaits(std::chrono::seconds(2));
    EXPECT_EQ(waitFor(), milliseconds(1000)) << "a minute after the full wait, the glances since "
                                                "notwithstanding";
    const auto ended = holder.release();
    ASSERT_TRUE(ended);
    EXPECT_EQ(test_support::exitCodeOf(*ended), 0);
    // Taken, the lock is no longer one waited out: the next wait is a full one again.
    EXPECT_EQ(platform::internal::lockWithin(folder.get(), milliseconds(1000)), 0);
    ::flock(folder.get(), LOCK_UN);
}

}  // namespace
