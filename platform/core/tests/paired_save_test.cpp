// A save of two files as one (the channel settings and the car record), ended at each of its
// steps and at random: the next open of either file finds both as they were or both as saved.

#include "platform/core/paired_save.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/file_io_internal.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "platform/core/write_journal.h"
#include "platform/core/tests/lock_holder.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/open_files.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/other_saver.h"
#include "tools/testsupport/reached_folder.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::internal::PairedSaveStep;

// The bytes of one file at a round of saves; the length changes with the round.
Bytes contents(char file, int round) {
    std::string text = std::string(1, file) + " round " + std::to_string(round) + " ";
    text.append(static_cast<std::size_t>(40 + round % 7 * 13), static_cast<char>('a' + round % 26));
    return Bytes(text.begin(), text.end());
}

// The round a file holds as the suite reads it (-1: neither a round nor readable).
int roundOf(const std::string& path) {
    const auto bytes = platform::readFile(path);
    if (!bytes || bytes->size() < 9) return -1;
    const std::string text(bytes->begin(), bytes->end());
    const int round = std::atoi(text.c_str() + 8);
    return *bytes == contents(text[0], round) ? round : -1;
}

bool pairedSave(const std::string& first, const std::string& second, int round) {
    platform::PairedSave pair(first, second);
    return platform::replaceFile(platform::FileState::picked(first), contents('A', round)).ok() &&
           platform::replaceFile(platform::FileState::picked(second), contents('B', round)).ok();
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A save in a child process that kills itself at the `occurrence`th time it reaches a step (or
// ends, when the step never comes). Whether it was killed.
bool killedAt(const std::function<bool()>& save, std::optional<PairedSaveStep> at, int occurrence = 1) {
    test_support::ForkedChild child(::fork());
    if (child.pid() == 0) {
        int reached = 0;
        platform::internal::setPairedSaveStepHook([at, occurrence, &reached](PairedSaveStep step) {
            if (step == at && ++reached == occurrence) ::kill(::getpid(), SIGKILL);
        });
        ::_exit(save() ? 0 : 1);
    }
    const auto ended = child.wait();
    EXPECT_TRUE(ended);
    const int status = ended.value_or(0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    return WIFSIGNALED(status);
}

bool saveKilledAt(const std::string& first, const std::string& second, int round,
                  std::optional<PairedSaveStep> at) {
    return killedAt([&] { return pairedSave(first, second, round); }, at);
}

// Polls `done` for up to five seconds: whether it came true.
bool within(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A paired save on a thread of its own, held at a step until let go.
class HeldSave {
public:
    HeldSave(std::string first, std::string second, PairedSaveStep at)
        : m_at(at), m_thread([this, first = std::move(first), second = std::move(second)] {
              platform::internal::setPairedSaveStepHook([this](PairedSaveStep step) {
                  if (step != m_at || std::this_thread::get_id() != m_id) return;
                  std::unique_lock lock(m_mutex);
                  m_held = true;
                  m_changed.notify_all();
                  m_changed.wait(lock, [this] { return m_go; });
              });
              {
                  std::lock_guard lock(m_mutex);
                  m_id = std::this_thread::get_id();
              }
              m_saved = pairedSave(first, second, 2);
          }) {}
    ~HeldSave() {
        letGo();
        if (m_thread.joinable()) m_thread.join();
        platform::internal::setPairedSaveStepHook({});
    }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    void waitHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void letGo() {
        std::lock_guard lock(m_mutex);
        m_go = true;
        m_changed.notify_all();
    }
    bool saved() {
        letGo();
        if (m_thread.joinable()) m_thread.join();
        return m_saved;
    }

private:
    PairedSaveStep m_at;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread::id m_id;
    bool m_held = false;
    bool m_go = false;
    bool m_saved = false;
    std::thread m_thread;
};

using test_support::Reach;

class PairedSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setPutBackHandler([this](const std::string& text) { said.push_back(text); });
        folders = std::make_unique<test_support::ReachedFolders>(root, reach(),
                                                                 std::vector<std::string>{"setup", "cars"});
        first = folders->saved("setup", "CHANNEL.DSC");
        second = folders->saved("cars", "@LCU1.cal");
        openFirst = first;
        openSecond = second;
        ASSERT_TRUE(platform::writeFileAtomically(first, contents('A', 1)));
        ASSERT_TRUE(platform::writeFileAtomically(second, contents('B', 1)));
    }
    void TearDown() override {
        platform::setPutBackHandler({});
        folders.reset();
    }
    virtual Reach reach() const { return Reach::OwnPath; }

    // After a kill: the folders moved elsewhere when the reach says so, to be opened there.
    void afterKill() {
        folders->afterKill();
        openFirst = folders->opened("setup", "CHANNEL.DSC");
        openSecond = folders->opened("cars", "@LCU1.cal");
    }
    // Back where the next case starts from.
    void beforeNextCase() {
        folders->beforeNextCase();
        openFirst = first;
        openSecond = second;
        ASSERT_TRUE(platform::writeFileAtomically(first, contents('A', 1)));
        ASSERT_TRUE(platform::writeFileAtomically(second, contents('B', 1)));
        said.clear();
    }

    std::string real(const std::string& path) const {
        return std::filesystem::weakly_canonical(path).string();
    }
    // A file as the put-back names it when `opened` was opened: that one as it was named, the
    // other (in another folder) where it is.
    std::string shown(const std::string& path, const std::string& opened) const {
        return path == opened ? opened : real(path);
    }
    std::string firstBack(const std::string& opened) const {
        return "The file " + shown(openFirst, opened) +
               " was put back as it stood before a save of it with " + shown(openSecond, opened) +
               " that did not reach the disk whole.";
    }
    std::string notBack(const std::string& path, const std::string& opened) const {
        return " The file " + shown(path, opened) +
               " was not put back: it was written after that save, and keeps what was written there since.";
    }
    // Nothing of the save is left beside either file.
    void expectNothingLeft() const {
        EXPECT_FALSE(exists(platform::pairedJournalPathOf(openFirst)));
        EXPECT_FALSE(exists(platform::pairedJournalPathOf(openSecond)));
    }

    // The two files lie in different folders: the journal beside the first, a pointer beside the
    // second.
    test_support::ScratchDir root;
    std::unique_ptr<test_support::ReachedFolders> folders;
    std::string first;
    std::string second;
    std::string openFirst;
    std::string openSecond;
    std::vector<std::string> said;
};

// Each table below runs with the folders reached each way.
class PairedSaveReached : public PairedSaveTest, public ::testing::WithParamInterface<Reach> {
protected:
    Reach reach() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(EveryPath, PairedSaveReached, test_support::everyReach(),
                         test_support::reachTestName);

// Ended after each step, the save leaves both files old or both new, whichever file is opened
// first, and exactly what was put back is said, once.
TEST_P(PairedSaveReached, EndedAfterAnyStepBothFilesAreOldOrBothNew) {
    struct Case {
        const char* name;
        std::optional<PairedSaveStep> at;
        int round;
        bool firstBack;
        bool bothBack;
    };
    const Case cases[] = {
        {"journal made, no file changed", PairedSaveStep::JournalMade, 1, false, false},
        {"the first file written", PairedSaveStep::FirstWritten, 1, true, false},
        {"the journal keeps the second file", PairedSaveStep::JournalUpdated, 1, true, false},
        {"both written, the journal still there", PairedSaveStep::BothWritten, 1, false, true},
        {"the journal gone, its pointer not", PairedSaveStep::JournalRemoved, 2, false, false},
        {"the save finished", std::nullopt, 2, false, false},
    };
    for (const Case& c : cases) {
        for (const bool secondFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (secondFirst ? ", the second file opened first" : ""));
            beforeNextCase();
            EXPECT_EQ(saveKilledAt(first, second, 2, c.at), c.at.has_value());
            afterKill();
            const std::string& opened = secondFirst ? openSecond : openFirst;
            const int inOpened = roundOf(opened);
            const int inOther = roundOf(secondFirst ? openFirst : openSecond);
            EXPECT_EQ(inOpened, c.round);
            EXPECT_EQ(inOther, c.round);
            std::vector<std::string> expected;
            if (c.firstBack) expected.push_back(firstBack(opened));
            if (c.bothBack)
                expected.push_back(
                    "The files " + shown(openFirst, opened) + " and " + shown(openSecond, opened) +
                    " were put back as they stood before a save of both that did not reach the "
                    "disk whole.");
            EXPECT_EQ(said, expected);
            expectNothingLeft();
        }
    }
}

// A journal left behind puts back only the bytes its save wrote: a file written by another
// program since (or removed) keeps what it holds, and that is said; so does a file whose folder
// holds no mark of the save (a journal made elsewhere writes into no file beside which it has none).
TEST_P(PairedSaveReached, AFileWrittenSinceTheSaveIsNotPutBack) {
    const Bytes others{'o', 't', 'h', 'e', 'r'};
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        Bytes firstHolds;
        std::optional<Bytes> secondHolds;
        std::function<std::string()> said;
    };
    const Case cases[] = {
        {"the second file written since",
         [&] { ASSERT_TRUE(platform::writeFileAtomically(openSecond, others)); }, contents('A', 1), others,
         [&] { return firstBack(openFirst) + notBack(openSecond, openFirst); }},
        {"the second file removed since", [&] { std::filesystem::remove(openSecond); }, contents('A', 1),
         std::nullopt, [&] { return firstBack(openFirst) + notBack(openSecond, openFirst); }},
        {"the second file's pointer to the journal removed",
         [&] { std::filesystem::remove(platform::pairedJournalPathOf(openSecond)); }, contents('A', 1),
         contents('B', 2),
         [&] {
             return firstBack(openFirst) + " The file " + shown(openSecond, openFirst) +
                    " was not put back: nothing beside it names that save's journal.";
         }},
        {"both written since",
         [&] {
             ASSERT_TRUE(platform::writeFileAtomically(openFirst, others));
             ASSERT_TRUE(platform::writeFileAtomically(openSecond, others));
         },
         others, others,
         [&] {
             return "A save of " + openFirst + " with " + shown(openSecond, openFirst) +
                    " did not reach the disk whole, and nothing was put back." +
                    notBack(openFirst, openFirst) + notBack(openSecond, openFirst);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beforeNextCase();
        EXPECT_TRUE(saveKilledAt(first, second, 2, PairedSaveStep::BothWritten));
        afterKill();
        c.meanwhile();
        const std::string expected = c.said();
        ASSERT_TRUE(platform::readFile(openFirst));
        EXPECT_EQ(platform::readFile(openFirst).value(), c.firstHolds);
        EXPECT_EQ(exists(openSecond), c.secondHolds.has_value());
        if (c.secondHolds) {
            EXPECT_EQ(platform::readFile(openSecond).value(), *c.secondHolds);
        }
        EXPECT_EQ(said, std::vector<std::string>{expected});
        expectNothingLeft();
    }
}

// A save still running is waited for, never taken for one left behind: a reader that opens the
// first file while the second is not yet written gets both files as saved.
TEST_F(PairedSaveTest, AReaderWaitsForASaveStillRunning) {
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    test_support::ForkedChild child(::fork());
    if (child.pid() == 0) {
        ::close(written[0]);
        platform::internal::setPairedSaveStepHook([&](PairedSaveStep step) {
            if (step != PairedSaveStep::FirstWritten) return;
            const char go = 1;
            if (::write(written[1], &go, 1) != 1) ::_exit(2);
            ::usleep(300000);
        });
        ::_exit(pairedSave(first, second, 2) ? 0 : 1);
    }
    ::close(written[1]);
    char go = 0;
    while (::read(written[0], &go, 1) < 0 && errno == EINTR) {}
    ::close(written[0]);
    EXPECT_EQ(roundOf(first), 2);
    EXPECT_EQ(roundOf(second), 2);
    const auto status = child.wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(test_support::exitCodeOf(*status), 0);
    EXPECT_TRUE(said.empty());
    expectNothingLeft();
}

// Killed at a random instant, round after round: the files read next are always of one round.
TEST_F(PairedSaveTest, KilledAtRandomBothFilesAreOfOneRound) {
    constexpr int kRounds = 150;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pairedSave(first, second, 1));
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) * 3 /
            2 +
        std::chrono::microseconds(200);
    std::mt19937 random(20261216);
    int held = 1;
    // On a busy machine the kills may all miss the moments the files change: the rounds go on
    // until one has fallen there, ten times as many at most.
    for (int n = 2; n <= kRounds + 1 || (said.empty() && n <= 10 * kRounds); ++n) {
        const auto pause = std::chrono::microseconds(random() % span.count());
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        test_support::ForkedChild child(::fork());
        ASSERT_GE(child.pid(), 0);
        if (child.pid() == 0) {
            ::close(started[0]);
            const char go = 1;
            if (::write(started[1], &go, 1) != 1) ::_exit(2);
            ::_exit(pairedSave(first, second, n) ? 0 : 1);
        }
        ::close(started[1]);
        char go = 0;
        while (::read(started[0], &go, 1) < 0 && errno == EINTR) {}
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(pause.count()));
        child.signal(SIGKILL);
        const auto ended = child.wait();
        ASSERT_TRUE(ended);
        const int status = *ended;
        const bool finished = WIFEXITED(status);
        if (finished) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << n;
        }
        // Either file may be the one opened first.
        const bool secondFirst = n % 2 == 0;
        const int opened = roundOf(secondFirst ? second : first);
        const int other = roundOf(secondFirst ? first : second);
        ASSERT_EQ(opened, other) << "round " << n << " left one file of round " << opened << ", the other of "
                                 << other;
        ASSERT_TRUE(opened == held || opened == n) << "round " << n << " left round " << opened;
        if (finished) {
            EXPECT_EQ(opened, n) << "round " << n << " saved";
        }
        held = opened;
        expectNothingLeft();
    }
    // Kills fell while the files were changing, not only before or after. On a machine too busy
    // for any to fall there, the kills after each step (above) are what shows the put-back.
    if (said.empty())
        test_support::saySkippedCase("a kill while the files change",
                                     "no kill fell there on this busy machine");
}

// Between its writes a save reads its own files through whatever path named them, at once: its
// journal, under another name for the same file, is never taken for another program's save.
TEST_P(PairedSaveReached, ASaveReadsItsOwnFilesBetweenItsWrites) {
    platform::PairedSave pair(first, second);
    ASSERT_TRUE(platform::replaceFile(platform::FileState::picked(first), contents('A', 2)));
    for (const std::string& path : {first, second}) {
        auto read = platform::readFile(path);
        ASSERT_TRUE(read) << read.message();
    }
    EXPECT_EQ(roundOf(first), 2);
    ASSERT_TRUE(platform::replaceFile(platform::FileState::picked(second), contents('B', 2)));
    EXPECT_EQ(roundOf(second), 2);
    EXPECT_TRUE(said.empty());
}

// A file written twice in one save (two channels appended one after the other): every version
// the save wrote counts as its own, so a kill after any step puts it back.
TEST_P(PairedSaveReached, AFileWrittenTwiceInOneSaveIsPutBackAfterEither) {
    const auto twice = [&] {
        platform::PairedSave pair(first, second);
        return platform::replaceFile(platform::FileState::picked(first), contents('A', 2)).ok() &&
               platform::replaceFile(platform::FileState::picked(first), contents('A', 3)).ok() &&
               platform::replaceFile(platform::FileState::picked(second), contents('B', 3)).ok();
    };
    struct Case {
        const char* name;
        PairedSaveStep at;
        int occurrence;
        bool secondBack;
    };
    const Case cases[] = {
        {"the first version written", PairedSaveStep::FirstWritten, 1, false},
        {"the journal knows the second version, not yet written", PairedSaveStep::JournalUpdated, 1, false},
        {"the second version written", PairedSaveStep::FirstWritten, 2, false},
        {"the journal keeps the other file", PairedSaveStep::JournalUpdated, 2, false},
        {"both files written", PairedSaveStep::BothWritten, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beforeNextCase();
        EXPECT_TRUE(killedAt(twice, c.at, c.occurrence));
        afterKill();
        EXPECT_EQ(roundOf(openFirst), 1);
        EXPECT_EQ(roundOf(openSecond), 1);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.secondBack ? "were put back" : "was put back"), std::string::npos)
            << said[0];
        expectNothingLeft();
    }
}

// One lock order: a save of one of a running pair's files waits for the pair without holding that
// file's folder lock, which the pair needs for its next write: both saves are made, the other
// program's after the pair, and neither waits out its time.
TEST_F(PairedSaveTest, ASaveOfAFileOfARunningPairWaitsForItWithoutHoldingTheFolder) {
    const std::string descriptors = root.str() + "/linked-setup/CHANNEL.DSC";
    const std::string car = root.str() + "/linked-cars/@LCU1.cal";
    HeldSave pair(descriptors, car, PairedSaveStep::JournalMade);
    pair.waitHeld();
    platform::Result<platform::FileState> other = platform::Error{platform::ErrorCode::Io, "not run"};
    std::thread another(
        [&] { other = platform::replaceFile(platform::FileState::picked(car), contents('B', 7)); });
    // The other save found the pair running and waits on its journal before the pair goes on.
    const std::string journal = platform::pairedJournalPathOf(descriptors);
    EXPECT_TRUE(within([&] { return test_support::descriptorsOpenOn(journal) >= 2; }));
    EXPECT_TRUE(pair.saved());
    another.join();
    ASSERT_TRUE(other) << other.message();
    EXPECT_EQ(roundOf(descriptors), 2);
    EXPECT_EQ(roundOf(car), 7);
    EXPECT_TRUE(said.empty());
    EXPECT_FALSE(exists(journal));
    EXPECT_FALSE(exists(platform::pairedJournalPathOf(car)));
}

// Two pairs sharing the car file: the second waits for the first to end before it takes the car
// file's pointer, never renaming its own over the first's, and both are made.
TEST_F(PairedSaveTest, TwoPairsSharingAFileWaitForEachOther) {
    const std::string channels = first;
    const std::string car = second;
    std::filesystem::create_directories(root.path() / "site" / "telem");
    const std::string packets = root.str() + "/site/telem/MTELEM.DSC";
    ASSERT_TRUE(platform::writeFileAtomically(packets, contents('A', 1)));
    HeldSave one(channels, car, PairedSaveStep::FirstWritten);
    one.waitHeld();
    const std::string pointer = platform::pairedJournalPathOf(car);
    const std::string journal = platform::pairedJournalPathOf(channels);
    const auto pointerNow = [&] {
        auto bytes = platform::readFile(pointer);
        return bytes ? *bytes : Bytes{};
    };
    const Bytes pointed = pointerNow();
    ASSERT_FALSE(pointed.empty());
    bool twoSaved = false;
    std::thread two([&] { twoSaved = pairedSave(packets, car, 3); });
    EXPECT_TRUE(
        within([&] { return test_support::descriptorsOpenOn(journal) >= 2 || pointerNow() != pointed; }));
    EXPECT_EQ(pointerNow(), pointed) << "the first pair's pointer stays while it runs";
    EXPECT_TRUE(one.saved());
    two.join();
    EXPECT_TRUE(twoSaved);
    EXPECT_EQ(roundOf(channels), 2);
    EXPECT_EQ(roundOf(packets), 3);
    EXPECT_EQ(roundOf(car), 3);
    EXPECT_TRUE(said.empty());
    for (const std::string& path : {channels, car, packets})
        EXPECT_FALSE(exists(platform::pairedJournalPathOf(path)));
}

// A journal of the earlier layout (its files named by absolute paths, one version each) left by a
// save ended between its files is still played back, from either file.
TEST_F(PairedSaveTest, AJournalOfTheEarlierLayoutIsPlayedBack) {
    const auto put = [](Bytes& out, std::uint64_t value, int size) {
        for (int k = 0; k < size; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    };
    const auto text = [&](Bytes& out, const std::string& value) {
        put(out, value.size(), 4);
        out.insert(out.end(), value.begin(), value.end());
    };
    const std::string journal = platform::pairedJournalPathOf(first);
    Bytes earlier;
    const std::string journalMagic = "QUORVANE-PAIRJNL";
    earlier.insert(earlier.end(), journalMagic.begin(), journalMagic.end());
    put(earlier, 2, 4);
    text(earlier, first);
    put(earlier, 1, 1);  // changing
    put(earlier, 1, 1);  // there before
    const Bytes old = contents('A', 1);
    const Bytes written = contents('A', 2);
    put(earlier, old.size(), 8);
    earlier.insert(earlier.end(), old.begin(), old.end());
    put(earlier, written.size(), 8);
    put(earlier, platform::contentHashOf(written), 8);
    text(earlier, second);
    put(earlier, 0, 1);
    put(earlier, platform::contentHashOf(earlier), 8);
    Bytes pointer;
    const std::string pointerMagic = "QUORVANE-PAIRPTR";
    pointer.insert(pointer.end(), pointerMagic.begin(), pointerMagic.end());
    text(pointer, journal);
    put(pointer, platform::contentHashOf(pointer), 8);
    for (const bool secondFirst : {false, true}) {
        SCOPED_TRACE(secondFirst ? "the second file opened first" : "the first file opened first");
        ASSERT_TRUE(platform::writeFileAtomically(first, written));
        ASSERT_TRUE(platform::writeFileAtomically(journal, earlier));
        ASSERT_TRUE(platform::writeFileAtomically(platform::pairedJournalPathOf(second), pointer));
        said.clear();
        EXPECT_EQ(roundOf(secondFirst ? second : first), 1);
        EXPECT_EQ(roundOf(first), 1);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(" was put back as it stood before a save of it with "), std::string::npos)
            << said[0];
        expectNothingLeft();
    }
}

// A write the save makes that leaves both files as they were (refused, so that its program can ask
// its user) gives the journal and its pointer back: while the program would ask, another program
// reads and saves each file at once. The save's next write takes them again, and a kill after it
// puts back what that write changed.
TEST_F(PairedSaveTest, AWriteThatLeavesBothFilesAsTheyWereHoldsNothing) {
    const auto refused = [&] {
        // Read before another program's round 1: the file changed since.
        return platform::replaceFile(platform::FileState::read(first, contents('A', 0)), contents('A', 2));
    };
    const struct {
        const char* name;
        std::function<void()> before;  // what the save wrote before its refused write
    } cases[] = {
        {"refused at its first write", [] {}},
        {"the first file written, then taken back as it was, then refused",
         [&] {
             ASSERT_TRUE(platform::replaceFile(platform::FileState::picked(second), contents('B', 2)));
             ASSERT_TRUE(platform::replaceFile(platform::FileState::picked(second), contents('B', 1)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        beforeNextCase();
        {
            platform::PairedSave pair(first, second);
            c.before();
            auto written = refused();
            ASSERT_FALSE(written);
            EXPECT_EQ(written.code(), platform::ErrorCode::Changed);
            EXPECT_TRUE(pair.journal().empty());
            expectNothingLeft();
            const auto other = test_support::otherProgramReadsAndSaves({first, second});
            EXPECT_TRUE(other.ended) << other.said;
            EXPECT_EQ(other.exitCode, 0) << other.said;
            // It waited for nothing: no sleep, no lock another held (counted, not timed).
            EXPECT_EQ(other.waited, 0) << other.said;
            // The save goes on: asked, the user wrote over the file as it now stands.
            ASSERT_TRUE(platform::replaceFile(platform::FileState::picked(first), contents('A', 3)));
            EXPECT_FALSE(pair.journal().empty()) << "taken again for the write that changes a file";
            ASSERT_TRUE(platform::replaceFile(platform::FileState::picked(second), contents('B', 3)));
            EXPECT_TRUE(pair.end());
        }
        EXPECT_EQ(roundOf(first), 3);
        EXPECT_EQ(roundOf(second), 3);
        expectNothingLeft();
    }
    // Taken again, the journal keeps what the file held then: a kill after the next write puts
    // back the file as the other program left it.
    beforeNextCase();
    const auto askedThenWritten = [&] {
        platform::PairedSave pair(first, second);
        if (refused()) return false;
        // Another program's save while the user is asked.
        bool theirs = false;
        std::thread([&] { theirs = platform::writeFileAtomically(first, contents('A', 5)).ok(); }).join();
        if (!theirs) return false;
        return platform::replaceFile(platform::FileState::picked(first), contents('A', 4)).ok() &&
               platform::replaceFile(platform::FileState::picked(second), contents('B', 4)).ok();
    };
    EXPECT_TRUE(killedAt(askedThenWritten, PairedSaveStep::FirstWritten));
    EXPECT_EQ(roundOf(first), 5);
    EXPECT_EQ(roundOf(second), 1);
    ASSERT_EQ(said.size(), 1u);
    expectNothingLeft();
}

// A process that holds a save at its first write (stopped there, as one stopped by a debugger or
// the system) and gives the parent a byte once it is held.
test_support::ForkedChild heldSave(const std::string& first, const std::string& second) {
    int held[2];
    if (::pipe(held) != 0) return test_support::ForkedChild();
    test_support::ForkedChild child(::fork());
    if (child.pid() == 0) {
        ::close(held[0]);
        platform::internal::setPairedSaveStepHook([&](PairedSaveStep step) {
            if (step != PairedSaveStep::JournalMade) return;
            const char go = 1;
            if (::write(held[1], &go, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        });
        ::_exit(pairedSave(first, second, 2) ? 0 : 1);
    }
    ::close(held[1]);
    char go = 0;
    while (::read(held[0], &go, 1) < 0 && errno == EINTR) {}
    ::close(held[0]);
    return go == 1 ? std::move(child) : test_support::ForkedChild();
}

std::sig_atomic_t volatile g_termRequested = 0;

// An open that meets a save held at its first write waits once, as long as a save may take, and
// then says it; the next reads of either file of that save, in the same program, look at it only a
// moment. A program asked to end (SIGTERM) in that wait ends within a second.
TEST_F(PairedSaveTest, AnOpenMeetingAHeldSaveWaitsOnceAndEndsOnRequest) {
    test_support::ForkedChild holder = heldSave(first, second);
    ASSERT_GT(holder.pid(), 0);
    struct Reads {
        long firstMs = 0, secondMs = 0, againMs = 0;
        char firstSaid[400] = {};
        bool allRefused = false;
    };
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    test_support::ForkedChild reader(::fork());
    if (reader.pid() == 0) {
        ::close(out[0]);
        Reads reads;
        const auto timed = [](const std::string& path, long& ms) {
            const auto start = std::chrono::steady_clock::now();
            auto read = platform::readFile(path);
            ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
            return read;
        };
        const auto one = timed(first, reads.firstMs);
        const auto two = timed(second, reads.secondMs);
        const auto again = timed(first, reads.againMs);
        reads.allRefused = !one && !two && !again;
        if (!one) std::snprintf(reads.firstSaid, sizeof reads.firstSaid, "%s", one.message().c_str());
        ::_exit(::write(out[1], &reads, sizeof reads) == sizeof reads ? 0 : 1);
    }
    ::close(out[1]);
    Reads reads;
    ASSERT_EQ(::read(out[0], &reads, sizeof reads), static_cast<ssize_t>(sizeof reads));
    ::close(out[0]);
    EXPECT_TRUE(reader.waitWithin(std::chrono::seconds(5)));
    EXPECT_TRUE(reads.allRefused);
    EXPECT_EQ(std::string(reads.firstSaid), "The file " + first +
                                                " cannot be read: another program of the suite has been "
                                                "saving it for 10 seconds");
    // It waits as long as a save may take (10 s) and then gives up: the upper bound leaves a busy
    // machine three times that, and still tells a wait that never ends.
    EXPECT_GE(reads.firstMs, 9000);
    EXPECT_LT(reads.firstMs, 30000);
    EXPECT_LT(reads.secondMs, 1000) << "the second file of the same save";
    EXPECT_LT(reads.againMs, 1000) << "the first file once more";

    // A program asked to end while it waits ends within a second, saying why it stopped.
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    test_support::ForkedChild ending(::fork());
    if (ending.pid() == 0) {
        ::close(said[0]);
        ::signal(SIGTERM, [](int) { g_termRequested = 1; });
        platform::stopFileWaitsWhen([] { return g_termRequested != 0; });
        const auto read = platform::readFile(second);
        const std::string text = read ? "read" : read.message();
        ::_exit(::write(said[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(said[1]);
    const std::string journal = platform::pairedJournalPathOf(first);
    EXPECT_TRUE(within([&] { return test_support::descriptorsOpenOn(journal, ending.pid()) > 0; }))
        << "the program waits on the save's journal";
    const auto asked = std::chrono::steady_clock::now();
    ending.signal(SIGTERM);
    const auto status = ending.waitWithin(std::chrono::seconds(5));
    const auto took = std::chrono::steady_clock::now() - asked;
    ASSERT_TRUE(status);
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    std::string text(400, '\0');
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(::read(said[0], text.data(), text.size()), 0)));
    ::close(said[0]);
    EXPECT_EQ(text, "The file " + second +
                        " was left as it is: the program is ending, and stopped waiting for another "
                        "program of the suite that is saving it");
}

// A save's end that cannot be made lasting (the folder of its journal cannot be flushed once the
// journal is removed) is not made, as a save in place is not: the file it wrote is put back, and
// the error names both files and the reason. As an ordinary user, whom a folder's permissions bind.
TEST(PairedSaveEnd, AnEndThatCannotBeMadeLastingIsNotMade) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    test_support::ScratchDir dir;
    const auto setup = dir.path() / "setup";
    const auto cars = dir.path() / "cars";
    std::filesystem::create_directories(setup);
    std::filesystem::create_directories(cars);
    const std::string descriptors = (setup / "CHANNEL.DSC").string();
    const std::string car = (cars / "@LCU1.cal").string();
    ASSERT_TRUE(platform::writeFileAtomically(descriptors, contents('A', 1)));
    ASSERT_TRUE(platform::writeFileAtomically(car, contents('B', 1)));
    test_support::giveToUser(dir.path(), *user);
    const auto said = test_support::runAsUser(*user, [&]() -> std::string {
        // Once both are written, the journal's folder may be written but no longer listed.
        platform::internal::setPairedSaveStepHook([&](PairedSaveStep step) {
            if (step == PairedSaveStep::BothWritten) ::chmod(setup.c_str(), 0300);
        });
        platform::PairedSave pair(descriptors, car);
        if (!platform::replaceFile(platform::FileState::picked(car), contents('B', 2))) return "not written";
        const auto ended = pair.end();
        return ended ? "ended" : ended.message();
    });
    ::chmod(setup.c_str(), 0755);
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "The files " + descriptors + " and " + car + " were not written: the folder " +
                         setup.string() +
                         " cannot be flushed to disk, so what is written there may not outlast a power cut "
                         "(it cannot be opened: Permission denied). Both are as they were before the save.");
    EXPECT_EQ(roundOf(car), 1) << "put back";
    EXPECT_EQ(roundOf(descriptors), 1);
    EXPECT_FALSE(exists(platform::pairedJournalPathOf(descriptors)));
    EXPECT_FALSE(exists(platform::pairedJournalPathOf(car)));
}

// A save left behind is put back under the folder's write lock, as every write is: while another
// program holds it, nothing is put back; once it lets go, the file is.
TEST_F(PairedSaveTest, APutBackWaitsForTheFolderLock) {
    EXPECT_TRUE(saveKilledAt(first, second, 2, PairedSaveStep::FirstWritten));
    const auto raw = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_EQ(raw(first), contents('A', 2)) << "the first file was written";
    lock_holder::LockHolder locker(first);
    ASSERT_TRUE(locker.held());
    int secondRound = -2;
    std::thread reader([&] { secondRound = roundOf(second); });
    // The reader put back the journal's other file as far as the folder lock of the first.
    const std::string folder = std::filesystem::path(first).parent_path().string();
    EXPECT_TRUE(within([&] { return test_support::descriptorsOpenOn(folder) >= 1; }));
    EXPECT_EQ(raw(first), contents('A', 2)) << "nothing is put back while the folder is locked";
    EXPECT_TRUE(locker.release());
    reader.join();
    EXPECT_EQ(secondRound, 1);
    EXPECT_EQ(roundOf(first), 1);
    ASSERT_EQ(said.size(), 1u);
    expectNothingLeft();
}

}  // namespace
