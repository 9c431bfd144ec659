// Writing the track data fields into a track map file's header, and what editing the track
// data runs around it.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/track/track_header.h"
#include "tools/testsupport/path_swapper.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::track {
namespace {

std::vector<std::uint8_t> readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A track map file: every byte of the header and of two 30-byte points set, the magic at
// `magicAt` within the first 32 bytes.
std::vector<std::uint8_t> trackFile(const std::string& magic, std::size_t magicAt = 0,
                                    std::size_t size = 4096 + 60) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    for (std::size_t i = 0; i < magic.size() && magicAt + i < size; ++i)
        bytes[magicAt + i] = static_cast<std::uint8_t>(magic[i]);
    return bytes;
}

const TrackDataValues kValues{-1, 4.5f, "Dry", "Vantrel Park"};

TEST(TrackHeader, OnlyTheFourTrackDataFieldsChange) {
    test_support::ScratchDir dir;
    for (std::size_t magicAt : {0u, 10u}) {
        SCOPED_TRACE(magicAt);
        const auto before = trackFile(kTrackMagic, magicAt);
        writeAll(dir.path() / "T.MAP", before);
        ASSERT_TRUE(WriteTrackData(dir.file("T.MAP"), kValues).ok());
        const auto after = readAll(dir.path() / "T.MAP");
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (i < 1104 || i >= 1174) {
                ASSERT_EQ(after[i], before[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(after[1104], 0xFF);
        EXPECT_EQ(after[1105], 0xFF);
        const std::uint32_t length = after[1106] | after[1107] << 8 | after[1108] << 16 |
                                     static_cast<std::uint32_t>(after[1109]) << 24;
        EXPECT_EQ(std::bit_cast<float>(length), 4.5f);
        EXPECT_EQ(std::string(after.begin() + 1110, after.begin() + 1142), "Dry" + std::string(29, ' '));
        EXPECT_EQ(std::string(after.begin() + 1142, after.begin() + 1174),
                  "Vantrel Park" + std::string(20, ' '));
    }
}

TEST(TrackHeader, FilesWithoutATrackHeaderAreRefusedUnchanged) {
    test_support::ScratchDir dir;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"older layout, no magic", trackFile("", 0, 1024 + 18 * 40)},
        {"magic in other letter case", trackFile("ZAQ TRACK HEADER")},
        {"shorter than the header", trackFile(kTrackMagic, 0, 2000)},
        {"magic past the first 32 bytes", trackFile(kTrackMagic, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(dir.path() / "OLD.MAP", c.bytes);
        EXPECT_FALSE(WriteTrackData(dir.file("OLD.MAP"), kValues).ok());
        EXPECT_EQ(readAll(dir.path() / "OLD.MAP"), c.bytes);
    }
    // A track file that is gone is not made again.
    EXPECT_FALSE(WriteTrackData(dir.file("GONE.MAP"), kValues).ok());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "GONE.MAP"));
    EXPECT_FALSE(WriteTrackData("", kValues).ok());
}

// The header that was checked is the one written: with the path swapped, again and again, for
// a link to another track file, every write lands in the track file or nowhere.
TEST(TrackHeader, AFileSwappedInAfterTheCheckIsNeverWritten) {
    test_support::ScratchDir dir;
    const auto other = trackFile(kTrackMagic);
    writeAll(dir.path() / "OTHER.MAP", other);
    writeAll(dir.path() / "REAL.MAP", trackFile(kTrackMagic));
    const std::string path = dir.file("T.MAP");
    int written = 0;
    {
        test_support::PathSwapper swapper(dir.file("REAL.MAP"), path, dir.file("OTHER.MAP"));
        // Writes go on until the path has been swapped for the link many times over.
        for (int i = 0; i < 500 || swapper.swaps() < 500; ++i)
            written += WriteTrackData(path, kValues).ok() ? 1 : 0;
    }
    EXPECT_EQ(readAll(dir.path() / "OTHER.MAP"), other);
    const auto real = readAll(dir.path() / "REAL.MAP");
    if (written > 0) {
        EXPECT_EQ(std::string(real.begin() + 1110, real.begin() + 1113), "Dry");
    }
}

TEST(TrackHeader, EditingRunsTheFollowUpOnlyAfterAWrittenConfirmedEdit) {
    test_support::ScratchDir dir;
    writeAll(dir.path() / "T.MAP", trackFile(kTrackMagic));
    std::vector<std::string> calls;
    bool confirm = false;
    TrackDataSteps steps;
    steps.ShowTrackData = [&](TrackDataValues& v) {
        calls.push_back("dialog");
        v.Name = "Edited";
        return confirm;
    };
    steps.RefreshTrackCorrections = [&] { calls.push_back("corrections"); };
    steps.LoadTreeData = [&] { calls.push_back("tree"); };
    TrackDataValues values;

    const auto untouched = readAll(dir.path() / "T.MAP");
    EXPECT_EQ(EditTrackData(dir.file("T.MAP"), values, steps), std::nullopt);  // cancelled
    EXPECT_EQ(calls, std::vector<std::string>{"dialog"});
    EXPECT_EQ(readAll(dir.path() / "T.MAP"), untouched);

    confirm = true;
    calls.clear();
    const auto failed = EditTrackData(dir.file("NONE.MAP"), values, steps);
    EXPECT_EQ(failed, (core::UserMessage{"Track Data", "Error saving track data"}));
    EXPECT_EQ(calls, std::vector<std::string>{"dialog"});
    EXPECT_EQ(values.Name, "Edited");  // the dialog's values stay in memory

    calls.clear();
    EXPECT_EQ(EditTrackData(dir.file("T.MAP"), values, steps), std::nullopt);
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "corrections", "tree"}));
    const auto after = readAll(dir.path() / "T.MAP");
    EXPECT_EQ(std::string(after.begin() + 1142, after.begin() + 1148), "Edited");
}

}  // namespace
}  // namespace analysis::track
