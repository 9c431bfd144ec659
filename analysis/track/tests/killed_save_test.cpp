// A save killed at any instant: the saves that write a file in place (an outing's header fields,
// its whole header as a conversion writes it, its constants block, a track map's header) run in a
// child process that is killed after each step of the save in turn, and at random moments; the
// file, as the suite reads it next, holds the old save or the new, never a mix.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "analysis/core/outing_constants_block.h"
#include "analysis/track/track_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/write_journal.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::track {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::internal::SaveStep;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

template <std::size_t N>
std::string textOf(const std::array<char, N>& field) {
    return trimmed(platform::fetchText(std::span(field.data(), N)));
}

struct KilledSaveCase {
    const char* name;
    Bytes file;
    /// The save of round n over the file as it stands (run in the child that is killed).
    std::function<bool(const std::string& path, int n)> save;
    /// The round every field of the save holds in the file as read, -1 when they differ.
    std::function<int(const std::string& path)> roundHeld;
};

Bytes outingFile() {
    testdata::LoggerDataWriter w;
    return w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(4000, 9))).loggedTime(4000).bytes();
}

// The header fields of round n, far apart in the header: the driver, the second comment, the
// zero offset of every analog channel and the last beacon time.
void setRound(shared::CarConfig& header, int n) {
    platform::storeText(header.DriverName, "Driver " + std::to_string(n));
    platform::storeText(header.Comment2, "Comment " + std::to_string(n));
    for (auto& analog : header.AnalogCalibrations) analog.ZeroOffset = static_cast<float>(n);
    header.BeaconTimes.back() = n;
}

int headerRoundHeld(const std::string& path) {
    const auto bytes = platform::readFileAt(path, 0, shared::CarConfig::kSize);
    if (!bytes) return -2;
    const auto header = *shared::CarConfig::fromBytes(*bytes);
    const std::string driver = textOf(header.DriverName);
    const int n = driver.starts_with("Driver ") ? std::stoi(driver.substr(7)) : 0;
    bool whole = textOf(header.Comment2) == (n ? "Comment " + std::to_string(n) : std::string{}) &&
                 header.BeaconTimes.back() == n;
    for (const auto& analog : header.AnalogCalibrations) whole = whole && analog.ZeroOffset == n;
    return whole ? n : -1;
}

// Several header fields at once, each its own record.
KilledSaveCase headerFields() {
    KilledSaveCase c{"several header fields", outingFile(), {}, headerRoundHeld};
    c.save = [](const std::string& path, int n) {
        const auto bytes = platform::readFileAt(path, 0, shared::CarConfig::kSize);
        if (!bytes) return false;
        auto header = *shared::CarConfig::fromBytes(*bytes);
        const auto size = platform::readFile(path)->size();
        const auto mark = core::MarkOf(header, size);
        setRound(header, n);
        return !core::WriteDataFileHeader(path, mark, *bytes, header);
    };
    return c;
}

// The whole header as one record, as the conversion of an older outing writes it.
KilledSaveCase wholeHeader() {
    KilledSaveCase c{"the whole header, as a conversion writes it", outingFile(), {}, headerRoundHeld};
    c.save = [](const std::string& path, int n) {
        const auto bytes = platform::readFileAt(path, 0, shared::CarConfig::kSize);
        if (!bytes) return false;
        const auto asRead = *shared::CarConfig::fromBytes(*bytes);
        auto converted = asRead;
        setRound(converted, n);
        return !core::ConvertDataFileHeader(path, asRead, converted);
    };
    return c;
}

// The outing constants block after the samples: written whole, it grows the file the first time.
KilledSaveCase constantsBlock() {
    KilledSaveCase c{"the outing constants block", outingFile(), {}, {}};
    const auto position = static_cast<std::int32_t>(c.file.size() + 1);
    const auto entries = [](int n) {
        std::vector<core::OutingConstantEntry> list;
        for (int k = 0; k < 40; ++k) list.push_back({"Constant " + std::to_string(k), static_cast<float>(n)});
        return list;
    };
    c.save = [position, entries](const std::string& path, int n) {
        Bytes asRead;
        if (!core::ReadOutingConstantsBlock(path, position, &asRead)) return false;
        const auto bytes = platform::readFileAt(path, 0, shared::CarConfig::kSize);
        const auto size = platform::readFile(path)->size();
        const auto mark = core::MarkOf(*shared::CarConfig::fromBytes(*bytes), size);
        return core::WriteOutingConstantsBlock(path, mark, position, asRead, entries(n)).ok();
    };
    c.roundHeld = [position](const std::string& path) {
        auto block = core::ReadOutingConstantsBlock(path, position);
        if (!block) return -2;
        if (!block->has_value()) return 0;
        const auto& list = **block;
        if (list.size() != 40) return -1;
        for (const auto& entry : list)
            if (entry.Value != list.front().Value) return -1;
        return static_cast<int>(list.front().Value);
    };
    return c;
}

// The track data fields of a map header: the lap speed flag, the length, the comment and the name.
KilledSaveCase mapHeader() {
    Bytes file(kTrackHeaderSize + 30 * 200);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i % 251 + 1);
    std::copy_n(kTrackMagic, std::strlen(kTrackMagic), file.begin());
    KilledSaveCase c{"the map header", file, {}, {}};
    c.save = [](const std::string& path, int n) {
        auto held = trackHeaderNow(path);
        if (!held) return false;
        const TrackDataValues shown = trackDataOf(*held);
        const TrackDataValues values{static_cast<std::int16_t>(n % 2 ? -1 : 0), static_cast<float>(n),
                                     "Comment " + std::to_string(n), "Track " + std::to_string(n)};
        return WriteTrackData(path, *held, shown, values).ok();
    };
    c.roundHeld = [](const std::string& path) {
        const auto held = trackHeaderNow(path);
        if (!held) return -2;
        const auto values = trackDataOf(*held);
        if (!values.Name.starts_with("Track ")) return values.Comment.starts_with("Comment ") ? -1 : 0;
        const int n = std::stoi(values.Name.substr(6));
        const bool whole = values.LapSpeedFlag == (n % 2 ? -1 : 0) && values.TrackLength == n &&
                           values.Comment == "Comment " + std::to_string(n);
        return whole ? n : -1;
    };
    return c;
}

std::vector<KilledSaveCase> everyInPlaceSave() {
    return {headerFields(), wholeHeader(), constantsBlock(), mapHeader()};
}

// Runs the save of round n in a child process, which `watch` (on the child's thread) may kill at
// a step of the save, or the parent after `pause` once the child has started; gives how the child
// ended.
int saveInChild(const KilledSaveCase& c, const std::string& path, int n,
                std::optional<std::chrono::microseconds> pause, std::function<void(SaveStep)> watch) {
    // The child says when it starts its save, so that the kill falls within the save however long
    // the start of a process takes on a busy machine.
    int started[2];
    if (::pipe(started) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::close(started[0]);
        const char go = 1;
        if (::write(started[1], &go, 1) != 1) ::_exit(2);
        const platform::internal::WatchedSaves watched({[&](SaveStep step, std::size_t) { watch(step); }, 0});
        ::_exit(c.save(path, n) ? 0 : 1);
    }
    ::close(started[1]);
    char go = 0;
    while (::read(started[0], &go, 1) < 0 && errno == EINTR) {}
    ::close(started[0]);
    if (pause) {
        ::usleep(static_cast<useconds_t>(pause->count()));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return status;
}

// Each save killed after each of its steps in turn: the journal written, flushed, its folder
// flushed, every piece, the file flushed, the journal removed and its folder flushed. Until the journal is
// removed the file is the old save as the next program reads it, and put back (said once) where any piece may
// have changed; once it is removed, the new.
TEST(KilledSave, AKillAfterEachStepOfASaveLeavesTheOldSaveOrTheNew) {
    std::vector<std::string> said;
    platform::setPutBackHandler([&said](const std::string& text) { said.push_back(text); });
    for (const KilledSaveCase& c : everyInPlaceSave()) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const std::string path = dir.file("KILLED.DAT");
        ASSERT_TRUE(platform::writeFileAtomically(path, c.file));
        std::vector<SaveStep> steps;
        {
            const platform::internal::WatchedSaves watched(
                {[&](SaveStep step, std::size_t) { steps.push_back(step); }, 0});
            ASSERT_TRUE(c.save(path, 1));
        }
        ASSERT_EQ(c.roundHeld(path), 1);
        ASSERT_GE(steps.size(), 6u);
        int held = 1;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const int n = held + 1;
            SCOPED_TRACE("killed after step " + std::to_string(k + 1) + " of " +
                         std::to_string(steps.size()));
            std::size_t seen = 0;
            const int status = saveInChild(c, path, n, std::nullopt, [&](SaveStep) {
                if (++seen == k + 1) ::raise(SIGKILL);
            });
            ASSERT_TRUE(WIFSIGNALED(status)) << "the save took fewer steps than the first";
            said.clear();
            const int now = c.roundHeld(path);
            const bool removed = steps[k] == SaveStep::JournalRemoved || steps[k] == SaveStep::RemovalFlushed;
            EXPECT_EQ(now, removed ? n : held);
            const bool changed = steps[k] == SaveStep::PieceWritten || steps[k] == SaveStep::FileFlushed;
            EXPECT_EQ(said.size(), changed ? 1u : 0u);
            EXPECT_FALSE(std::filesystem::exists(platform::journalPathOf(path)));
            held = now;
        }
    }
    platform::setPutBackHandler({});
}

// How long one save takes here, unkilled: the span the kills are spread over.
std::chrono::microseconds saveTime(const KilledSaveCase& c, const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.save(path, 1));
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

TEST(KilledSave, EveryFileIsTheOldSaveOrTheNewNeverAMix) {
    constexpr int kRounds = 200;
    int putBack = 0;
    platform::setPutBackHandler([&putBack](const std::string&) { ++putBack; });
    for (const KilledSaveCase& c : everyInPlaceSave()) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const std::string path = dir.file("KILLED.DAT");
        ASSERT_TRUE(platform::writeFileAtomically(path, c.file));
        // The kills fall over the whole save and a little past it.
        const auto span = saveTime(c, path) * 3 / 2 + std::chrono::microseconds(200);
        ASSERT_EQ(c.roundHeld(path), 1);
        std::mt19937 random(20261215);
        int held = 1;
        putBack = 0;
        // On a busy machine the kills may all miss the moments the file changes: the rounds go on
        // until one has fallen there, ten times as many at most.
        for (int n = 2; n <= kRounds + 1 || (putBack == 0 && n <= 10 * kRounds); ++n) {
            const auto pause = std::chrono::microseconds(random() % span.count());
            const int status = saveInChild(c, path, n, pause, [](SaveStep) {});
            ASSERT_NE(status, -1);
            const bool finished = WIFEXITED(status);
            if (finished) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << n;
            }
            const int now = c.roundHeld(path);
            ASSERT_TRUE(now == held || now == n) << "round " << n << " left the file holding " << now;
            if (finished) {
                EXPECT_EQ(now, n) << "round " << n << " saved";
            }
            held = now;
        }
        // Kills fell while bytes of the file were changing, not only before or after.
        EXPECT_GT(putBack, 0);
    }
    platform::setPutBackHandler({});
}

}  // namespace
}  // namespace analysis::track
