// A save of two files as one (the channel settings and the car record), ended at each of its
// steps and at random: the next open of either file finds both as they were or both as saved.

#include "platform/core/paired_save.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "platform/core/write_journal.h"
#include "tools/testsupport/case_table.h"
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

// A save in a child process that kills itself at a step (or ends, when the step never comes).
// Whether it was killed.
bool saveKilledAt(const std::string& first, const std::string& second, int round,
                  std::optional<PairedSaveStep> at) {
    const pid_t child = ::fork();
    if (child == 0) {
        platform::internal::setPairedSaveStepHook([at](PairedSaveStep step) {
            if (step == at) ::kill(::getpid(), SIGKILL);
        });
        ::_exit(pairedSave(first, second, round) ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    return WIFSIGNALED(status);
}

class PairedSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setPutBackHandler([this](const std::string& text) { said.push_back(text); });
        ASSERT_TRUE(platform::writeFileAtomically(first, contents('A', 1)));
        ASSERT_TRUE(platform::writeFileAtomically(second, contents('B', 1)));
    }
    void TearDown() override { platform::setPutBackHandler({}); }

    std::string real(const std::string& path) const {
        return std::filesystem::weakly_canonical(path).string();
    }
    std::string firstBack() const {
        return "The file " + real(first) + " was put back as it stood before a save of it with " +
               real(second) + " that did not reach the disk whole.";
    }
    std::string notBack(const std::string& path) const {
        return " The file " + real(path) +
               " was not put back: it was written after that save, and keeps what was written there since.";
    }
    // Nothing of the save is left beside either file.
    void expectNothingLeft() const {
        EXPECT_FALSE(exists(platform::pairedJournalPathOf(first)));
        EXPECT_FALSE(exists(platform::pairedJournalPathOf(second)));
    }

    // The two files lie in different folders: the journal beside the first, a pointer beside the
    // second.
    test_support::ScratchDir firstDir;
    test_support::ScratchDir secondDir;
    const std::string first = firstDir.file("CHANNEL.DSC");
    const std::string second = secondDir.file("@LCU1.cal");
    std::vector<std::string> said;
};

// Ended after each step, the save leaves both files old or both new, whichever file is opened
// first, and exactly what was put back is said, once.
TEST_F(PairedSaveTest, EndedAfterAnyStepBothFilesAreOldOrBothNew) {
    const std::string bothBack = "The files " + real(first) + " and " + real(second) +
                                 " were put back as they stood before a save of both that did not reach the "
                                 "disk whole.";
    struct Case {
        const char* name;
        std::optional<PairedSaveStep> at;
        int round;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"journal made, no file changed", PairedSaveStep::JournalMade, 1, {}},
        {"the first file written", PairedSaveStep::FirstWritten, 1, {firstBack()}},
        {"the journal keeps the second file", PairedSaveStep::JournalUpdated, 1, {firstBack()}},
        {"both written, the journal still there", PairedSaveStep::BothWritten, 1, {bothBack}},
        {"the journal gone, its pointer not", PairedSaveStep::JournalRemoved, 2, {}},
        {"the save finished", std::nullopt, 2, {}},
    };
    for (const Case& c : cases) {
        for (const bool secondFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (secondFirst ? ", the second file opened first" : ""));
            ASSERT_TRUE(platform::writeFileAtomically(first, contents('A', 1)));
            ASSERT_TRUE(platform::writeFileAtomically(second, contents('B', 1)));
            said.clear();
            EXPECT_EQ(saveKilledAt(first, second, 2, c.at), c.at.has_value());
            const int opened = roundOf(secondFirst ? second : first);
            const int other = roundOf(secondFirst ? first : second);
            EXPECT_EQ(opened, c.round);
            EXPECT_EQ(other, c.round);
            EXPECT_EQ(said, c.said);
            expectNothingLeft();
        }
    }
}

// A journal left behind puts back only the bytes its save wrote: a file written by another
// program since (or removed) keeps what it holds, and that is said; so does a file whose folder
// holds no mark of the save (a journal made elsewhere writes into no file beside which it has none).
TEST_F(PairedSaveTest, AFileWrittenSinceTheSaveIsNotPutBack) {
    const Bytes others{'o', 't', 'h', 'e', 'r'};
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        Bytes firstHolds;
        std::optional<Bytes> secondHolds;
        std::function<std::string()> said;
    };
    const Case cases[] = {
        {"the second file written since", [&] { ASSERT_TRUE(platform::writeFileAtomically(second, others)); },
         contents('A', 1), others, [&] { return firstBack() + notBack(second); }},
        {"the second file removed since", [&] { std::filesystem::remove(second); }, contents('A', 1),
         std::nullopt, [&] { return firstBack() + notBack(second); }},
        {"the second file's pointer to the journal removed",
         [&] { std::filesystem::remove(platform::pairedJournalPathOf(second)); }, contents('A', 1),
         contents('B', 2),
         [&] {
             return firstBack() + " The file " + real(second) +
                    " was not put back: nothing beside it names that save's journal.";
         }},
        {"both written since",
         [&] {
             ASSERT_TRUE(platform::writeFileAtomically(first, others));
             ASSERT_TRUE(platform::writeFileAtomically(second, others));
         },
         others, others,
         [&] {
             return "A save of " + real(first) + " with " + real(second) +
                    " did not reach the disk whole, and nothing was put back." + notBack(first) +
                    notBack(second);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(first, contents('A', 1)));
        ASSERT_TRUE(platform::writeFileAtomically(second, contents('B', 1)));
        said.clear();
        EXPECT_TRUE(saveKilledAt(first, second, 2, PairedSaveStep::BothWritten));
        c.meanwhile();
        const std::string expected = c.said();
        ASSERT_TRUE(platform::readFile(first));
        EXPECT_EQ(platform::readFile(first).value(), c.firstHolds);
        EXPECT_EQ(exists(second), c.secondHolds.has_value());
        if (c.secondHolds) {
            EXPECT_EQ(platform::readFile(second).value(), *c.secondHolds);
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
    const pid_t child = ::fork();
    if (child == 0) {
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
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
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
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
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

}  // namespace
