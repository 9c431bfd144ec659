// Writing the track data fields into a track map file's header, and what editing the track
// data runs around it.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/track/track_header.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "tools/testsupport/answered_boxes.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/held_folder.h"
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

// The header a load holds of a file's bytes: its first 4,096 bytes (zeros past a short file).
TrackHeaderBytes headerOf(const std::vector<std::uint8_t>& bytes) {
    TrackHeaderBytes held{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), held.size()), held.begin());
    return held;
}

TEST(TrackHeader, OnlyTheFourTrackDataFieldsChange) {
    test_support::ScratchDir dir;
    for (std::size_t magicAt : {0u, 10u}) {
        SCOPED_TRACE(magicAt);
        const auto before = trackFile(kTrackMagic, magicAt);
        writeAll(dir.path() / "T.MAP", before);
        TrackHeaderBytes held = headerOf(before);
        ASSERT_TRUE(WriteTrackData(dir.file("T.MAP"), held, trackDataOf(held), kValues).ok());
        const auto after = readAll(dir.path() / "T.MAP");
        // The held header is the one written.
        EXPECT_TRUE(std::equal(held.begin(), held.end(), after.begin()));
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
        TrackHeaderBytes held = headerOf(c.bytes);
        EXPECT_FALSE(WriteTrackData(dir.file("OLD.MAP"), held, trackDataOf(held), kValues).ok());
        EXPECT_EQ(readAll(dir.path() / "OLD.MAP"), c.bytes);
    }
    // A track file that is gone is not made again.
    TrackHeaderBytes none{};
    EXPECT_FALSE(WriteTrackData(dir.file("GONE.MAP"), none, {}, kValues).ok());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "GONE.MAP"));
    EXPECT_FALSE(WriteTrackData("", none, {}, kValues).ok());
}

// The header that was checked is the one written: with the path swapped, again and again, for
// a link to another track file, every write lands in the track file or nowhere.
TEST(TrackHeader, AFileSwappedInAfterTheCheckIsNeverWritten) {
    test_support::ScratchDir dir;
    const auto other = trackFile(kTrackMagic);
    writeAll(dir.path() / "OTHER.MAP", other);
    writeAll(dir.path() / "REAL.MAP", trackFile(kTrackMagic));
    const std::string path = dir.file("T.MAP");
    TrackHeaderBytes held = headerOf(trackFile(kTrackMagic));
    int written = 0;
    {
        test_support::PathSwapper swapper(dir.file("REAL.MAP"), path, dir.file("OTHER.MAP"));
        // Writes go on until the path has been swapped for the link many times over; each
        // changes the comment, so that each is a write.
        for (int i = 0; i < 500 || swapper.swaps() < 500; ++i) {
            TrackDataValues values = trackDataOf(held);
            values.Comment = i % 2 == 0 ? "Dry" : "Damp";
            written += WriteTrackData(path, held, trackDataOf(held), values).ok() ? 1 : 0;
        }
    }
    EXPECT_EQ(readAll(dir.path() / "OTHER.MAP"), other);
    const auto real = readAll(dir.path() / "REAL.MAP");
    if (written > 0) {
        EXPECT_EQ(std::string(real.begin() + 1110, real.begin() + 1142),
                  std::string(held.begin() + 1110, held.begin() + 1142));
    }
}

TEST(TrackHeader, EditingRunsTheFollowUpOnlyAfterAWrittenConfirmedEdit) {
    test_support::ScratchDir dir;
    writeAll(dir.path() / "T.MAP", trackFile(kTrackMagic));
    std::vector<std::string> calls;
    bool confirm = false;
    TrackDataSteps steps;
    steps.ShowTrackData = [&](TrackDataValues& v, const TrackDataAccept& accept) {
        calls.push_back("dialog");
        if (!confirm) return false;
        TrackDataValues edited = v;
        edited.Name = "Edited";
        if (!accept(edited)) return false;
        v = edited;
        return true;
    };
    steps.RefreshTrackCorrections = [&] { calls.push_back("corrections"); };
    steps.LoadTreeData = [&] { calls.push_back("tree"); };
    TrackHeaderBytes held = headerOf(trackFile(kTrackMagic));
    TrackDataValues values = trackDataOf(held);

    const auto untouched = readAll(dir.path() / "T.MAP");
    EXPECT_EQ(EditTrackData(dir.file("T.MAP"), held, values, steps), std::nullopt);  // cancelled
    EXPECT_EQ(calls, std::vector<std::string>{"dialog"});
    EXPECT_EQ(readAll(dir.path() / "T.MAP"), untouched);

    confirm = true;
    calls.clear();
    values = trackDataOf(held);
    const auto failed = EditTrackData(dir.file("NONE.MAP"), held, values, steps);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Title, "Track Data");
    EXPECT_TRUE(failed->Text.starts_with("Error saving track data\n\n")) << failed->Text;
    EXPECT_NE(failed->Text.find(dir.file("NONE.MAP")), std::string::npos) << failed->Text;
    EXPECT_EQ(calls, std::vector<std::string>{"dialog"});
    EXPECT_EQ(values.Name, "Edited");  // the dialog's values stay in memory

    calls.clear();
    values = trackDataOf(held);
    EXPECT_EQ(EditTrackData(dir.file("T.MAP"), held, values, steps), std::nullopt);
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "corrections", "tree"}));
    const auto after = readAll(dir.path() / "T.MAP");
    EXPECT_EQ(std::string(after.begin() + 1142, after.begin() + 1148), "Edited");
}

// The writers of a map's header: each writes only the fields its window changed, each only over
// the bytes it read there.
struct HeaderWriter {
    const char* name;
    const char* record;     // the field the test changes on both sides, as the refusal names it
    std::size_t from, to;   // the bytes the user's change writes
    std::size_t elsewhere;  // a byte of another writer's field
    // Saves the user's change to as many of the writer's fields (0: the window's OK with nothing
    // changed; 2: its field and the second one).
    std::function<platform::Status(const std::string& path, TrackHeaderBytes& held, int changes,
                                   platform::WriteIntent intent)>
        save;
    // A second field the same window writes, as the refusal names it, and its bytes; none: the
    // writer writes one field.
    const char* secondRecord = nullptr;
    std::size_t secondFrom = 0, secondTo = 0;
};

const HeaderWriter kHeaderWriters[] = {
    {"track data", "the track data, the comment", 1110, 1142, 1142,
     [](const std::string& path, TrackHeaderBytes& held, int changes, platform::WriteIntent intent) {
         const TrackDataValues shown = trackDataOf(held);
         TrackDataValues values = shown;
         if (changes >= 1) values.Comment = "Wet";
         if (changes >= 2) values.Name = "Vantrel North";
         return WriteTrackData(path, held, shown, values, intent);
     },
     "the track data, the track name", 1142, 1174},
    {"split list", "the split list, split 0", 590, 1104, 1110,
     [](const std::string& path, TrackHeaderBytes& held, int changes, platform::WriteIntent intent) {
         if (changes == 0) {
             // The list as held goes back: nothing to write.
             platform::ByteReader r(held, 590);
             const std::int16_t count = r.i16();
             std::vector<std::int32_t> entries(128);
             for (auto& e : entries) e = r.i32();
             return WriteTrackSplits(path, held, count, entries, intent);
         }
         const std::vector<std::int32_t> entries{0, 500, 3000};
         return WriteTrackSplits(path, held, 2, entries, intent);
     }},
};

// A map whose split count (at 590) is 2, so that the list as held can be written back.
std::vector<std::uint8_t> sampleMap() {
    auto bytes = trackFile(kTrackMagic);
    bytes[590] = 2;
    bytes[591] = 0;
    return bytes;
}

struct HeaderWriterTest : ::testing::Test {
    test_support::ScratchDir dir;
    const std::string path = dir.file("T.MAP");

    // The map as another program leaves it: its bytes put in place, with a time an hour back so
    // that a later write shows in the file's time.
    void place(const std::vector<std::uint8_t>& bytes) {
        writeAll(path, bytes);
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) - std::chrono::hours(1));
    }
};

TEST_F(HeaderWriterTest, EachWriterWritesOnlyItsOwnFieldOverTheBytesItRead) {
    for (const HeaderWriter& w : kHeaderWriters) {
        SCOPED_TRACE(w.name);
        const auto read = sampleMap();
        auto other = read;
        other[w.elsewhere] ^= 0x5A;  // another program's change to another field

        {
            SCOPED_TRACE("another field changed meanwhile: kept");
            place(read);
            TrackHeaderBytes held = headerOf(read);
            place(other);
            ASSERT_TRUE(w.save(path, held, 1, platform::WriteIntent::Own).ok());
            const auto after = readAll(path);
            EXPECT_EQ(after[w.elsewhere], other[w.elsewhere]);
            for (std::size_t i = 0; i < after.size(); ++i)
                if (i < w.from || i >= w.to) {
                    ASSERT_EQ(after[i], other[i]) << "byte " << i;
                }
            EXPECT_NE(std::vector<std::uint8_t>(after.begin() + w.from, after.begin() + w.to),
                      std::vector<std::uint8_t>(other.begin() + w.from, other.begin() + w.to));
        }
        {
            SCOPED_TRACE("the same field changed meanwhile: asked; No writes nothing, Yes only the user's");
            place(read);
            TrackHeaderBytes held = headerOf(read);
            auto same = other;
            same[w.from + 2] ^= 0x33;
            place(same);
            const auto refused = w.save(path, held, 1, platform::WriteIntent::Own);
            EXPECT_EQ(refused.code(), platform::ErrorCode::Changed);
            EXPECT_NE(refused.message().find(path), std::string::npos) << refused.message();
            EXPECT_NE(refused.message().find(w.record), std::string::npos) << refused.message();
            EXPECT_EQ(readAll(path), same);  // No: nothing written
            ASSERT_TRUE(w.save(path, held, 1, platform::WriteIntent::Own.confirming(refused.error())).ok());
            const auto after = readAll(path);
            for (std::size_t i = 0; i < after.size(); ++i)
                if (i < w.from || i >= w.to) {
                    ASSERT_EQ(after[i], same[i]) << "byte " << i;
                }
            EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + w.from, after.begin() + w.to),
                      std::vector<std::uint8_t>(held.begin() + w.from, held.begin() + w.to));
        }
        const struct {
            const char* name;
            std::vector<std::uint8_t> bytes;
            const char* reason;
        } shapes[] = {
            {"random bytes", std::vector<std::uint8_t>(read.size(), 0xA7), "it has no track header"},
            {"cut inside the header", std::vector<std::uint8_t>(read.begin(), read.begin() + 2000),
             "it is shorter than a track header"},
        };
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string("replaced by another shape: refused, ") + shape.name);
            place(read);
            TrackHeaderBytes held = headerOf(read);
            place(shape.bytes);
            for (const auto& intent : {platform::WriteIntent::Own, platform::confirmingFileNow(path)}) {
                const auto refused = w.save(path, held, 1, intent);
                EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
                EXPECT_NE(refused.message().find(shape.reason), std::string::npos) << refused.message();
                EXPECT_EQ(readAll(path), shape.bytes);
            }
        }
        {
            SCOPED_TRACE("nothing changed: nothing written, the file's time kept");
            place(read);
            TrackHeaderBytes held = headerOf(read);
            const auto time = std::filesystem::last_write_time(path);
            ASSERT_TRUE(w.save(path, held, 0, platform::WriteIntent::Own).ok());
            EXPECT_EQ(readAll(path), read);
            EXPECT_TRUE(std::filesystem::last_write_time(path) == time);
        }
    }
}

// What a box shows and what its answer covers, for every writer: the window opens on the map as
// it is now, so a field another program changed before it opened, the map read again since, is
// edited as that program left it; two fields of one write changed meanwhile are named in one
// box; a field changed again while the box is open is asked about again, nothing written until
// then. The header has no form read in part: a map without a whole header is refused.
TEST_F(HeaderWriterTest, EachAnswerCoversExactlyWhatItsBoxShowed) {
    using test_support::AnsweredBoxes;
    const struct {
        const char* name;
        bool (*applies)(const HeaderWriter&);
        int changes;     // of the writer's fields
        bool readAgain;  // the map read again before the window opens
        std::vector<std::uint8_t> (*theirs)(const HeaderWriter&, const std::vector<std::uint8_t>& read);
        std::vector<std::uint8_t> (*whileAsked)(const HeaderWriter&, const std::vector<std::uint8_t>& theirs);
        bool (*asked)(const HeaderWriter&, const AnsweredBoxes&);
    } cases[] = {
        {"the field changed before the window opened, the map read again since",
         [](const HeaderWriter&) { return true; }, 1, true,
         [](const HeaderWriter& w, const std::vector<std::uint8_t>& read) {
             auto bytes = read;
             bytes[w.from + 2] ^= 0x33;
             return bytes;
         },
         nullptr, [](const HeaderWriter&, const AnsweredBoxes& boxes) { return boxes.shown.empty(); }},
        {"two fields of the write changed meanwhile",
         [](const HeaderWriter& w) { return w.secondRecord != nullptr; }, 2, false,
         [](const HeaderWriter& w, const std::vector<std::uint8_t>& read) {
             auto bytes = read;
             bytes[w.from + 2] ^= 0x33;
             bytes[w.secondFrom + 2] ^= 0x33;
             return bytes;
         },
         nullptr,
         [](const HeaderWriter& w, const AnsweredBoxes& boxes) {
             return boxes.named(w.record, 0) && boxes.named(w.secondRecord, 0);
         }},
        {"the field changed again while the box is open", [](const HeaderWriter&) { return true; }, 1, false,
         [](const HeaderWriter& w, const std::vector<std::uint8_t>& read) {
             auto bytes = read;
             bytes[w.from + 2] ^= 0x33;
             return bytes;
         },
         [](const HeaderWriter& w, const std::vector<std::uint8_t>& theirs) {
             auto bytes = theirs;
             bytes[w.from + 3] ^= 0x44;
             return bytes;
         },
         [](const HeaderWriter& w, const AnsweredBoxes& boxes) {
             return boxes.shown.size() == 2 && boxes.named(w.record, 0) && boxes.named(w.record, 1);
         }},
    };
    for (const auto& c : cases) {
        for (const HeaderWriter& w : kHeaderWriters) {
            if (!c.applies(w)) continue;
            SCOPED_TRACE(std::string(c.name) + ", " + w.name);
            const auto read = sampleMap();
            place(read);
            TrackHeaderBytes held = headerOf(read);
            const auto theirs = c.theirs(w, read);
            place(theirs);
            if (c.readAgain) held = *trackHeaderNow(path);
            const auto boxes = test_support::answerEveryBoxYes(
                path,
                [&](const platform::WriteIntent& intent) { return w.save(path, held, c.changes, intent); },
                c.whileAsked ? std::function<void()>([&] { place(c.whileAsked(w, theirs)); })
                             : std::function<void()>());
            ASSERT_TRUE(boxes.last.ok()) << boxes.last.message();
            EXPECT_TRUE(c.asked(w, boxes)) << boxes.said();
            const auto after = readAll(path);
            const auto mine = [&](std::size_t i) {
                return (i >= w.from && i < w.to) || (c.changes == 2 && i >= w.secondFrom && i < w.secondTo);
            };
            bool written = false;
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (!mine(i)) {
                    ASSERT_EQ(after[i], boxes.beforeLast[i])
                        << "only the user's fields are written, byte " << i;
                } else {
                    written = written || after[i] != boxes.beforeLast[i];
                }
            }
            EXPECT_TRUE(written);
        }
    }
}

// Another writer lands at a random moment during each of 200 saves: every save is either
// written before the other one, or refused as changed meanwhile (and so asked); none is lost
// without a word.
// Only the fields the user edited are written: one set back to the value read after another
// program changed it is asked about naming both values, and Yes writes it; a field the user did
// not edit keeps the file's value, also where the values given differ from it.
TEST_F(HeaderWriterTest, AnEditedFieldSetBackOverAnotherProgramsChangeIsAskedAndWrittenOnYes) {
    constexpr std::size_t kComment = 1110, kName = 1142;
    const auto read = sampleMap();
    TrackHeaderBytes held = headerOf(read);
    const TrackDataValues shown = trackDataOf(held);
    TrackHeaderBytes theirHeader = held;
    std::array<char, 32> text{};
    platform::storeText(text, "Theirs");
    std::copy(text.begin(), text.end(), theirHeader.begin() + kComment);
    auto theirs = read;
    std::copy(theirHeader.begin(), theirHeader.end(), theirs.begin());
    place(theirs);

    TrackDataValues values = shown;
    values.Name = "Not edited";
    values.Edited = std::set<std::string>{"Comment"};
    const auto asked = WriteTrackData(path, held, shown, values);
    ASSERT_EQ(asked.code(), platform::ErrorCode::Changed) << asked.message();
    EXPECT_EQ(readAll(path), theirs) << "nothing written before the answer";
    ASSERT_EQ(asked.error().changes.size(), 1u);
    const platform::FileChange& change = asked.error().changes[0];
    EXPECT_EQ(change.field, "the comment");
    EXPECT_EQ(change.nowText, "Theirs");
    EXPECT_EQ(change.windowText, shown.Comment);

    ASSERT_TRUE(
        WriteTrackData(path, held, shown, values, platform::WriteIntent::Own.confirming(asked.error())).ok());
    const auto after = readAll(path);
    EXPECT_TRUE(std::equal(after.begin() + kComment, after.begin() + kComment + 32, read.begin() + kComment))
        << "Yes wrote the value the user set back";
    EXPECT_TRUE(std::equal(after.begin() + kName, after.begin() + kName + 32, read.begin() + kName))
        << "the name the user did not edit stays";
}

TEST_F(HeaderWriterTest, ASaveRacingAnotherWriterIsNeverLostWithoutAWord) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayUs(0, 1500);
    const auto base = sampleMap();
    int refusals = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        writeAll(path, base);
        const bool sameField = round % 2 == 0;
        TrackHeaderBytes mine = headerOf(base);
        TrackHeaderBytes theirs = headerOf(base);
        TrackDataValues myValues = trackDataOf(mine);
        myValues.Comment = "mine " + std::to_string(round);
        TrackDataValues theirValues = trackDataOf(theirs);
        (sameField ? theirValues.Comment : theirValues.Name) = "theirs " + std::to_string(round);
        const int delay = delayUs(random);
        platform::Status theirSave;
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            theirSave = WriteTrackData(path, theirs, trackDataOf(headerOf(base)), theirValues);
        });
        const auto mySave = WriteTrackData(path, mine, trackDataOf(headerOf(base)), myValues);
        other.join();
        const TrackDataValues now = trackDataOf(headerOf(readAll(path)));
        if (!sameField) {
            ASSERT_TRUE(mySave.ok()) << mySave.message();
            ASSERT_TRUE(theirSave.ok()) << theirSave.message();
            EXPECT_EQ(now.Comment, myValues.Comment);
            EXPECT_EQ(now.Name, theirValues.Name);
            continue;
        }
        // One save went first; the other was refused as changed, and the file holds the first.
        ASSERT_NE(mySave.ok(), theirSave.ok());
        const platform::Status& refused = mySave.ok() ? theirSave : mySave;
        EXPECT_EQ(refused.code(), platform::ErrorCode::Changed) << refused.message();
        EXPECT_EQ(now.Comment, mySave.ok() ? myValues.Comment : theirValues.Comment);
        ++refusals;
    }
    EXPECT_EQ(refusals, 100);
}

// The window moves split 1 and another program split 2, each list in order; merged split by split
// they would pass each other. The order is judged on the map as it stands when the write takes
// the lock, so another program's save landing while the write waits for it is judged too: refused,
// both sides named, the map as the other program left it. Lists that stay in order are written.
TEST_F(HeaderWriterTest, SplitsAMergeWouldPutOutOfOrderAreRefusedWhenTheyLand) {
    const auto withSplits = [](std::vector<std::int32_t> entries) {
        auto bytes = sampleMap();
        platform::ByteWriter w(bytes, 590);
        w.i16(static_cast<std::int16_t>(entries.size() - 1));
        for (std::int32_t e : entries) w.i32(e);
        return bytes;
    };
    const struct {
        const char* name;
        std::int32_t theirSplit2;
        bool written;
    } cases[] = {{"their split 2 before the window's split 1", 800, false},
                 {"their split 2 after the window's split 1", 1200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = withSplits({0, 500, 1000});
        place(read);
        TrackHeaderBytes held = headerOf(read);
        const std::vector<std::int32_t> mine{0, 900, 1000};
        const auto theirs = withSplits({0, 500, c.theirSplit2});
        const auto written = test_support::writeWhileFolderHeld(
            path, [&] { return WriteTrackSplits(path, held, 2, mine, platform::WriteIntent::Own); },
            [&] { test_support::saveMeanwhile(path, theirs); });
        if (!written) GTEST_SKIP() << "a write waiting for the folder's lock cannot be seen here";
        ASSERT_EQ(written->ok(), c.written) << written->message();
        if (c.written) {
            EXPECT_EQ(readAll(path), withSplits({0, 900, c.theirSplit2}));
            continue;
        }
        EXPECT_EQ(readAll(path), theirs) << "nothing written";
        EXPECT_EQ(written->code(), platform::ErrorCode::Refused);
        EXPECT_NE(
            written->message().find("splits 1 and 2 would be out of order (900 before 800): this window "
                                    "holds 900 and 1000, the file now 500 and 800"),
            std::string::npos)
            << written->message();
    }
}

}  // namespace
}  // namespace analysis::track
