// The writers of the channel descriptor file write field by field: only what their caller
// changed, merged with the file as it stands. Rows per writer: another record changed meanwhile
// (kept), another field of the same record changed before the window opened or while it is open
// (kept, no box), the same field changed meanwhile (refused naming the field and both values;
// confirmed, only the writer's fields are written), the file replaced by other bytes (refused
// with the reason), nothing changed (nothing written, the file's stamp kept).
#include "shared/channel_descriptors.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/answered_boxes.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/held_folder.h"
#include "tools/testsupport/scratch_dir.h"

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::WriteIntent;
using testdata::DescriptorFileWriter;

namespace descriptor_writes {

constexpr std::size_t kNamesAt = 24;

// Another program's write of a few bytes at an offset, through the suite's record write, as
// that program would make it.
void otherProgramWrites(const std::string& path, std::uint64_t offset, std::vector<std::uint8_t> bytes) {
    auto now = platform::readFile(path);
    ASSERT_TRUE(now.ok());
    const platform::RecordWrite record{
        "its record", offset,
        std::vector<std::uint8_t>(now->begin() + static_cast<std::ptrdiff_t>(offset),
                                  now->begin() + static_cast<std::ptrdiff_t>(offset + bytes.size())),
        std::move(bytes)};
    ASSERT_TRUE(platform::writeRecords(path, std::span(&record, 1)).ok());
}

std::vector<std::uint8_t> text16(std::string_view text) {
    std::array<char, 16> field{};
    platform::storeText(field, text);
    return {field.begin(), field.end()};
}

class DescriptorWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DescriptorFileWriter().fillTo(1024).write(m_dsc).ok());
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), m_table).ok());
        for (std::size_t c = 0; c < 64; ++c) platform::storeText(m_tags[c], "Channel " + std::to_string(c));
        ASSERT_TRUE(shared::BuildCarChannelTable(setup(), m_table, m_car, m_tags, {}).ok());
    }
    std::string setup() const { return m_scratch.str(); }
    std::string dsc() const { return m_dsc.string(); }
    std::vector<std::uint8_t> bytes() const { return platform::readFile(dsc()).value(); }

    test_support::ScratchDir m_scratch;
    fs::path m_dsc = m_scratch.path() / "CHANNEL.DSC";
    shared::ChannelDescriptorTable m_table;
    shared::CarChannelTable m_car;
    std::array<std::array<char, 16>, 64> m_tags{};
};

// One writer of the family: what its window changes, where that lands in the file, and how it
// writes.
struct Writer {
    const char* what;
    std::uint64_t offset;                               // the record the change lands in
    std::size_t length;                                 // its length
    std::string recordName;                             // as the refusal names the field it changes
    std::function<void(DescriptorWritesTest&)> change;  // the user's change, in memory
    std::function<platform::Status(DescriptorWritesTest&, WriteIntent)> write;
    std::size_t fieldAt = 0;  // the field the change lands in, within the record
    std::size_t fieldLength = 0;
    // A second record the same window changes in the same write (none: its writes hold one).
    struct Second {
        std::uint64_t offset;
        std::size_t length;
        std::string recordName;
        std::function<void(DescriptorWritesTest&)> change;
        std::size_t fieldAt = 0;
        std::size_t fieldLength = 0;
    };
    std::optional<Second> second = std::nullopt;
    // Whether the window edits a copy kept apart from the table (the car's entries, an outing's
    // channel), which a read of the file does not replace; else it edits the table as last read.
    bool copyApart = true;
    // Whether the record has fields other than the one changed (a descriptor; a group name is one).
    bool otherFields = true;
};

class DescriptorWriterFamily : public DescriptorWritesTest {
protected:
    std::vector<Writer> writers() {
        const auto entry = [](DescriptorWritesTest& t, std::int16_t id) -> shared::ChannelDescriptor& {
            return static_cast<DescriptorWriterFamily&>(t).m_car.Entries[static_cast<std::size_t>(id)];
        };
        return {
            {"a channel's entry (Edit Channel, Digital Inputs, Tell-tales)", shared::descriptorOffset(300),
             128, "descriptor 300 (Channel 300), upper scale",
             [entry](DescriptorWritesTest& t) { entry(t, 300).UpperScale = 42.0f; },
             [](DescriptorWritesTest& t, WriteIntent intent) {
                 auto& f = static_cast<DescriptorWriterFamily&>(t);
                 return shared::WriteChannelDescriptor(f.setup(), f.m_table, f.m_car, 300, intent);
             },
             52, 4},
            // Named as the file holds the record, not by the window's new name.
            {"the analog entries (calibration window)", shared::descriptorOffset(12), 128,
             "descriptor 12 (Channel 12), upper scale",
             [entry](DescriptorWritesTest& t) {
                 platform::storeText(entry(t, 12).ChannelName, "Brake Press");
                 entry(t, 12).UpperScale = 120.0f;
             },
             [](DescriptorWritesTest& t, WriteIntent intent) {
                 auto& f = static_cast<DescriptorWriterFamily&>(t);
                 return shared::WriteAnalogDescriptors(f.setup(), f.m_table, f.m_car, intent);
             },
             52, 4,
             Writer::Second{shared::descriptorOffset(13), 128, "descriptor 13 (Channel 13), lower scale",
                            [entry](DescriptorWritesTest& t) {
                                platform::storeText(entry(t, 13).ChannelName, "Oil Press");
                                entry(t, 13).LowerScale = -1.0f;
                            },
                            48, 4}},
            // The outing's copy of the channel is taken when the window changes it, with the
            // bytes it was made from; the write goes over those.
            {"a channel's settings (analysis)", shared::descriptorOffset(500), 128,
             "descriptor 500 (Channel 500), lower scale",
             [](DescriptorWritesTest& t) {
                 auto& f = static_cast<DescriptorWriterFamily&>(t);
                 f.m_copy = f.m_table.Descriptors[500];
                 f.m_copyAsRead = shared::descriptorBytesAsRead(f.m_table, 500);
                 f.m_copy.LowerScale = -7.0f;
             },
             [](DescriptorWritesTest& t, WriteIntent intent) {
                 auto& f = static_cast<DescriptorWriterFamily&>(t);
                 if (!f.m_changed)
                     return shared::UpdateChannelDescriptor(f.setup(), f.m_table, f.m_table.Descriptors[500],
                                                            {}, intent);
                 return shared::UpdateChannelDescriptor(f.setup(), f.m_table, f.m_copy, {}, intent,
                                                        f.m_copyAsRead);
             },
             48, 4},
            {"a group name", kNamesAt + 16 * 3, 16, "group name 3 (Group 3)",
             [](DescriptorWritesTest& t) {
                 static_cast<DescriptorWriterFamily&>(t).m_table.GroupNames[3] = "Brakes";
             },
             [](DescriptorWritesTest& t, WriteIntent intent) {
                 auto& f = static_cast<DescriptorWriterFamily&>(t);
                 return shared::WriteChannelGroups(f.setup(), f.m_table, intent);
             },
             0, 16,
             Writer::Second{kNamesAt + 16 * 4, 16, "group name 4 (Group 4)",
                            [](DescriptorWritesTest& t) {
                                static_cast<DescriptorWriterFamily&>(t).m_table.GroupNames[4] = "Engine";
                            },
                            0, 16},
             false, false},
        };
    }
    void changeFor(const Writer& w) {
        m_changed = true;
        w.change(*this);
    }
    // A fresh file and table, read anew, with the writer's own change made.
    void freshWithChangeFor(const Writer& w) {
        SetUp();
        m_changed = false;
        changeFor(w);
    }
    // Another program's change of the field the writer changes (`text` cycled over its bytes), of
    // another field of the same record (the units), and in another record.
    static void sameFieldChanged(const std::string& path, const Writer& w, std::string_view text = "other!") {
        std::vector<std::uint8_t> bytes(w.fieldLength);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(text[i % text.size()]);
        otherProgramWrites(path, w.offset + w.fieldAt, bytes);
    }
    static void otherFieldChanged(const std::string& path, const Writer& w) {
        otherProgramWrites(path, w.offset + 32, text16("psi"));
    }
    static void otherRecordChanged(const std::string& path) {
        otherProgramWrites(path, shared::descriptorOffset(700) + 32, text16("psi"));
        otherProgramWrites(path, kNamesAt + 16 * 8, text16("Theirs"));
    }
    bool m_changed = false;
    shared::ChannelDescriptor m_copy;
    std::vector<std::uint8_t> m_copyAsRead;
};

TEST_F(DescriptorWriterFamily, OtherRecordsChangedMeanwhileAreKept) {
    const auto family = writers();
    for (const Writer& w : family) {
        SCOPED_TRACE(w.what);
        freshWithChangeFor(w);
        otherRecordChanged(dsc());
        const auto theirs = bytes();
        ASSERT_TRUE(w.write(*this, WriteIntent::Own).ok());
        const auto after = bytes();
        ASSERT_EQ(after.size(), theirs.size());
        bool mineWritten = false;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] == theirs[i]) continue;
            ASSERT_GE(i, w.offset) << "only the writer's record changes";
            ASSERT_LT(i, w.offset + w.length);
            mineWritten = true;
        }
        EXPECT_TRUE(mineWritten);
    }
}

// Another program's change to another field of the record the window changes stands, whether it
// came before the window opened (after the program's copy was read) or while it is open: no box,
// and the file holds both changes.
TEST_F(DescriptorWriterFamily, AnotherFieldOfTheSameRecordChangedStandsWithoutABox) {
    const auto family = writers();
    for (const Writer& w : family) {
        if (!w.otherFields) continue;
        for (const bool beforeOpened : {true, false}) {
            SCOPED_TRACE(std::string(w.what) +
                         (beforeOpened ? ", before the window opened" : ", while open"));
            SetUp();
            m_changed = false;
            if (beforeOpened) otherFieldChanged(dsc(), w);
            changeFor(w);
            if (!beforeOpened) otherFieldChanged(dsc(), w);
            const auto theirs = bytes();
            ASSERT_TRUE(w.write(*this, WriteIntent::Own).ok());
            const auto after = bytes();
            const auto field = [&](const std::vector<std::uint8_t>& b, std::size_t at, std::size_t length) {
                const auto from = b.begin() + static_cast<std::ptrdiff_t>(w.offset + at);
                return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(length));
            };
            EXPECT_EQ(field(after, 32, 16), text16("psi")) << "their units stand";
            EXPECT_NE(field(after, w.fieldAt, w.fieldLength), field(theirs, w.fieldAt, w.fieldLength))
                << "the window's field is written";
        }
    }
}

// A record another program renamed while the window changed another of its fields (and kept its
// name) is another channel's now: the write is refused, naming both names, and the file stays as
// the other program left it, whatever the answer.
TEST_F(DescriptorWriterFamily, ARecordAnotherProgramRenamedIsNeverWrittenOverByTheOldChannel) {
    const auto family = writers();
    for (const Writer& w : family) {
        if (!w.copyApart || !w.otherFields || w.second) continue;
        SCOPED_TRACE(w.what);
        freshWithChangeFor(w);
        std::array<char, 32> name{};
        platform::storeText(name, "Wheel Speed");
        otherProgramWrites(dsc(), w.offset, {name.begin(), name.end()});
        const auto theirs = bytes();
        const auto refused = w.write(*this, WriteIntent::Own);
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.message().find("holds Wheel Speed"), std::string::npos) << refused.message();
        EXPECT_EQ(bytes(), theirs) << "nothing written";
        // A Yes to whatever the refusal named still writes nothing over the other channel.
        EXPECT_FALSE(w.write(*this, WriteIntent::Own.confirming(refused.error())).ok());
        EXPECT_EQ(bytes(), theirs) << "nothing written after a Yes";
    }
}

// The box names the field and shows both values as text: the value in the file now and the
// window's.
TEST_F(DescriptorWriterFamily, TheBoxShowsTheFieldAndBothValues) {
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), m_table).ok());
    m_car.Entries[300].UpperScale = 42.5f;
    platform::storeText(m_car.Entries[300].ChannelUnits, "bar");
    otherProgramWrites(dsc(), shared::descriptorOffset(300) + 32, text16("psi"));
    const auto refused = shared::WriteChannelDescriptor(setup(), m_table, m_car, 300);
    ASSERT_EQ(refused.code(), ErrorCode::Changed) << refused.message();
    ASSERT_EQ(refused.error().changes.size(), 1u);
    const auto& change = refused.error().changes.front();
    EXPECT_EQ(change.kind, platform::FileChange::Kind::Field);
    EXPECT_EQ(change.name, "descriptor 300 (Channel 300)");
    EXPECT_EQ(change.field, "units");
    EXPECT_EQ(change.nowText, "psi");
    EXPECT_EQ(change.windowText, "bar");
    // Yes writes the window's units and upper scale, and nothing else of the record.
    const auto theirs = bytes();
    ASSERT_TRUE(shared::WriteChannelDescriptor(setup(), m_table, m_car, 300,
                                               WriteIntent::Own.confirming(refused.error())));
    EXPECT_EQ(platform::fetchText(m_table.Descriptors[300].ChannelUnits), "bar");
    EXPECT_EQ(m_table.Descriptors[300].UpperScale, 42.5f);
    const auto after = bytes();
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::size_t at = i - shared::descriptorOffset(300);
        if (i >= shared::descriptorOffset(300) && ((at >= 32 && at < 48) || (at >= 52 && at < 56))) continue;
        ASSERT_EQ(after[i], theirs[i]) << "only the units and upper scale are written, at " << i;
    }
}

TEST_F(DescriptorWriterFamily, TheSameFieldChangedMeanwhileIsRefusedNamedAndWrittenOnlyWhenConfirmed) {
    const auto family = writers();
    for (const Writer& w : family) {
        SCOPED_TRACE(w.what);
        freshWithChangeFor(w);
        sameFieldChanged(dsc(), w);
        otherRecordChanged(dsc());
        const auto theirs = bytes();
        const auto stamp = platform::fileStampOf(dsc());
        const auto refused = w.write(*this, WriteIntent::Own);
        ASSERT_EQ(refused.code(), ErrorCode::Changed) << refused.message();
        EXPECT_EQ(refused.message(), "The file " + dsc() + " was not written over: " + w.recordName +
                                         " changed since it was read.");
        EXPECT_EQ(bytes(), theirs) << "No writes nothing";
        EXPECT_EQ(platform::fileStampOf(dsc()), stamp);

        ASSERT_TRUE(w.write(*this, WriteIntent::Own.confirming(refused.error())).ok());
        const auto after = bytes();
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (i >= w.offset && i < w.offset + w.length) continue;
            ASSERT_EQ(after[i], theirs[i]) << "Yes writes only the user's record, at " << i;
        }
        EXPECT_NE(
            std::vector<std::uint8_t>(after.begin() + static_cast<std::ptrdiff_t>(w.offset),
                                      after.begin() + static_cast<std::ptrdiff_t>(w.offset + w.length)),
            std::vector<std::uint8_t>(theirs.begin() + static_cast<std::ptrdiff_t>(w.offset),
                                      theirs.begin() + static_cast<std::ptrdiff_t>(w.offset + w.length)));
    }
}

TEST_F(DescriptorWriterFamily, AFileReplacedByOtherBytesIsRefusedWithTheReason) {
    const auto family = writers();
    for (const Writer& w : family) {
        SCOPED_TRACE(w.what);
        freshWithChangeFor(w);
        std::vector<std::uint8_t> garbage(256 + 128 * 1024);
        std::mt19937 random(7);
        for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
        ASSERT_TRUE(platform::writeFileAtomically(dsc(), garbage).ok());
        // Refused as the program's own write, and again with Yes to what the refusal named.
        WriteIntent intent = WriteIntent::Own;
        for (int answer = 0; answer < 2; ++answer) {
            const auto refused = w.write(*this, intent);
            ASSERT_FALSE(refused.ok());
            EXPECT_NE(refused.message().find("was not written over: it does not begin with \"ZAQ V8.0 DEF\""),
                      std::string::npos)
                << refused.message();
            intent = intent.confirming(refused.error());
        }
        EXPECT_EQ(bytes(), garbage);
    }
}

TEST_F(DescriptorWriterFamily, NothingChangedWritesNothingEvenOverAChangeMadeMeanwhile) {
    const auto family = writers();
    for (const Writer& w : family) {
        SCOPED_TRACE(w.what);
        SetUp();
        m_changed = false;
        sameFieldChanged(dsc(), w);
        const auto theirs = bytes();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto stamp = platform::fileStampOf(dsc());
        ASSERT_TRUE(w.write(*this, WriteIntent::Own).ok());
        EXPECT_EQ(bytes(), theirs);
        EXPECT_EQ(platform::fileStampOf(dsc()), stamp) << "same inode and times";
    }
}

// What a box shows and what its answer covers, row by row for every writer: a record another
// program changed before the window opened, the file read again since (a window's copy goes over
// the bytes it was made from, so the change is asked about); two records of one write changed
// meanwhile (one box names both); the record changed again while the box is open (asked again,
// nothing written until then); a file read in part whose record changed meanwhile (a Yes to the
// part read still asks about the record). Every box leaves the file as the other program left it,
// and the last Yes writes only the writer's records.
TEST_F(DescriptorWriterFamily, EachAnswerCoversExactlyWhatItsBoxShowed) {
    using test_support::AnsweredBoxes;
    struct Case {
        const char* what;
        std::function<bool(const Writer&)> applies;
        std::function<void(const Writer&)> open;        // the read, the window's change, the other program's
        std::function<void(const Writer&)> whileAsked;  // another program's doing while the first box is open
        std::function<bool(const Writer&, const AnsweredBoxes&)> asked;  // what the boxes had to name
    };
    const Case cases[] = {
        {"the record changed before the window opened, the file read again since",
         [](const Writer& w) { return w.copyApart; },
         [this](const Writer& w) {
             freshWithChangeFor(w);
             sameFieldChanged(dsc(), w);
             ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), m_table).ok());
         },
         {},
         [](const Writer& w, const AnsweredBoxes& boxes) { return boxes.named(w.recordName, 0); }},
        {"two records of the write changed meanwhile",
         [](const Writer& w) { return w.second.has_value(); },
         [this](const Writer& w) {
             freshWithChangeFor(w);
             w.second->change(*this);
             sameFieldChanged(dsc(), w);
             otherProgramWrites(dsc(), w.second->offset + w.second->fieldAt,
                                std::vector<std::uint8_t>(w.second->fieldLength, 't'));
         },
         {},
         [](const Writer& w, const AnsweredBoxes& boxes) {
             return boxes.named(w.recordName, 0) && boxes.named(w.second->recordName, 0);
         }},
        {"the record changed again while the box is open", [](const Writer&) { return true; },
         [this](const Writer& w) {
             freshWithChangeFor(w);
             sameFieldChanged(dsc(), w);
         },
         [this](const Writer& w) { sameFieldChanged(dsc(), w, "again!"); },
         [](const Writer& w, const AnsweredBoxes& boxes) {
             return boxes.named(w.recordName, 0) && boxes.named(w.recordName, 1);
         }},
        {"read in part, the record changed meanwhile",
         [](const Writer&) { return true; },
         [this](const Writer& w) {
             SetUp();
             auto withByteAfter = bytes();
             withByteAfter.push_back(0x1A);
             ASSERT_TRUE(platform::writeFileAtomically(dsc(), withByteAfter).ok());
             ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), m_table).ok());
             ASSERT_TRUE(m_table.State.isPartial());
             ASSERT_TRUE(shared::BuildCarChannelTable(setup(), m_table, m_car, m_tags, {}).ok());
             m_changed = false;
             changeFor(w);
             sameFieldChanged(dsc(), w);
         },
         {},
         [](const Writer& w, const AnsweredBoxes& boxes) {
             return boxes.named("part read") && boxes.named(w.recordName);
         }},
    };
    const auto family = writers();
    for (const Case& c : cases) {
        for (const Writer& w : family) {
            if (!c.applies(w)) continue;
            SCOPED_TRACE(std::string(c.what) + ", " + w.what);
            c.open(w);
            const auto boxes = test_support::answerEveryBoxYes(
                dsc(), [&](const WriteIntent& intent) { return w.write(*this, intent); },
                c.whileAsked ? std::function<void()>([&] { c.whileAsked(w); }) : std::function<void()>());
            ASSERT_TRUE(boxes.last.ok()) << boxes.last.message();
            EXPECT_TRUE(c.asked(w, boxes)) << boxes.said();
            const auto after = bytes();
            const auto& theirs = boxes.beforeLast;
            ASSERT_EQ(after.size(), theirs.size());
            const auto mine = [&](std::size_t i) {
                const auto in = [i](std::uint64_t from, std::size_t length) {
                    return i >= from && i < from + length;
                };
                return in(w.offset, w.length) || (w.second && in(w.second->offset, w.second->length));
            };
            bool written = false;
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (!mine(i)) {
                    ASSERT_EQ(after[i], theirs[i]) << "Yes writes only the user's records, at " << i;
                } else {
                    written = written || after[i] != theirs[i];
                }
            }
            EXPECT_TRUE(written);
        }
    }
}

// The window lowers a channel's upper scale while another program raises its lower scale: each
// side's scale in order, merged field by field they would cross with no box. Now such a write is
// refused, naming both sides' values, and the file stays as the other program left it; where the
// two still stand in order both are written. The rule is judged on the file as it stands when the
// write takes the lock: a change that lands while the write waits for it is judged too.
TEST_F(DescriptorWritesTest, ScalesThatAMergeWouldCrossAreRefused) {
    const auto single = [](float v) {
        std::vector<std::uint8_t> out(4);
        platform::ByteWriter(out).f32(v);
        return out;
    };
    const struct {
        const char* name;
        float theirLower;
        bool whileWaiting;
        bool written;
    } cases[] = {
        {"their lower scale above the window's upper", 60.0f, false, false},
        {"their lower scale below the window's upper", 20.0f, false, true},
        {"their lower scale above the window's upper, saved while the write waits", 60.0f, true, false},
        {"their lower scale below the window's upper, saved while the write waits", 20.0f, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        otherProgramWrites(dsc(), shared::descriptorOffset(300) + 48, single(0.0f));
        otherProgramWrites(dsc(), shared::descriptorOffset(300) + 52, single(100.0f));
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), m_table).ok());
        ASSERT_TRUE(shared::BuildCarChannelTable(setup(), m_table, m_car, m_tags, {}).ok());
        m_car.Entries[300].UpperScale = 50.0f;
        const auto write = [&] {
            return shared::WriteChannelDescriptor(setup(), m_table, m_car, 300, WriteIntent::Own);
        };
        std::vector<std::uint8_t> theirs;
        std::optional<platform::Status> outcome;
        if (c.whileWaiting) {
            outcome = test_support::writeWhileFolderHeld(dsc(), write, [&] {
                theirs = bytes();
                const auto lower = single(c.theirLower);
                std::copy(lower.begin(), lower.end(),
                          theirs.begin() + static_cast<std::ptrdiff_t>(shared::descriptorOffset(300) + 48));
                test_support::saveMeanwhile(dsc(), theirs);
            });
            if (!outcome) GTEST_SKIP() << "a write waiting for the folder's lock cannot be seen here";
        } else {
            otherProgramWrites(dsc(), shared::descriptorOffset(300) + 48, single(c.theirLower));
            theirs = bytes();
            outcome = write();
        }
        const platform::Status& written = *outcome;
        ASSERT_EQ(written.ok(), c.written) << written.message();
        shared::ChannelDescriptorTable now;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), now).ok());
        EXPECT_EQ(now.Descriptors[300].LowerScale, c.theirLower) << "their lower scale stands";
        if (c.written) {
            EXPECT_EQ(now.Descriptors[300].UpperScale, 50.0f);
            continue;
        }
        EXPECT_EQ(bytes(), theirs) << "nothing written";
        EXPECT_NE(
            written.message().find("the graph scale would cross: this window sets lower scale 0.000 and "
                                   "upper scale 50.00, the file now holds lower scale 60.00 and upper "
                                   "scale 100.0"),
            std::string::npos)
            << written.message();
    }
}

// The availability and type the program sets on the loaded car's entries are its own settings:
// an entry is written only once a window changes it, and then only the fields the window changed.
TEST_F(DescriptorWritesTest, EntriesTheProgramSetAreWrittenOnlyWhenAWindowChangesThem) {
    for (auto& e : m_car.Entries) e.Available = -1;
    m_car.settle(m_table);
    const auto before = bytes();
    const std::vector<std::int16_t> all = [] {
        std::vector<std::int16_t> ids;
        for (std::int16_t id = 0; id < 1024; ++id) ids.push_back(id);
        return ids;
    }();
    ASSERT_TRUE(shared::WriteChannelDescriptors(setup(), m_table, m_car, all).ok());
    EXPECT_EQ(bytes(), before);
    m_car.Entries[80].UpperScale = 3.0f;
    ASSERT_TRUE(shared::WriteChannelDescriptors(setup(), m_table, m_car, all).ok());
    EXPECT_EQ(m_table.Descriptors[80].UpperScale, 3.0f);
    // Only the field the window changed: the program's own flag stays as the file holds it.
    EXPECT_EQ(m_table.Descriptors[80].Available, 0);
    EXPECT_EQ(m_table.Descriptors[81].Available, 0);
    // Written, the entry is settled again: a second OK writes nothing.
    const auto stamp = platform::fileStampOf(dsc());
    ASSERT_TRUE(shared::WriteChannelDescriptors(setup(), m_table, m_car, all).ok());
    EXPECT_EQ(platform::fileStampOf(dsc()), stamp);
}

// Another program saved a channel's units after the window opened; the window changes its upper
// scale alone. The file then holds both, and so does the program's entry, settled as written: a
// list reopened later shows the other program's units, not the ones the window opened on.
TEST_F(DescriptorWritesTest, AnEntryWrittenHoldsTheFileAsWrittenWithAnotherProgramsFields) {
    constexpr std::int16_t kId = 5;
    const auto index = m_car.Entries[kId].DescriptorIndex;
    ASSERT_GE(index, 0);
    otherProgramWrites(dsc(), shared::descriptorOffset(index) + 32, text16("psi"));
    m_car.Entries[kId].UpperScale = 130.0f;
    ASSERT_TRUE(shared::WriteChannelDescriptor(setup(), m_table, m_car, kId).ok());
    EXPECT_EQ(platform::fetchText(m_table.Descriptors[static_cast<std::size_t>(index)].ChannelUnits), "psi");
    EXPECT_EQ(m_table.Descriptors[static_cast<std::size_t>(index)].UpperScale, 130.0f);
    const auto& entry = m_car.Entries[kId];
    EXPECT_EQ(platform::fetchText(entry.ChannelUnits), "psi") << "the entry holds the file as written";
    EXPECT_EQ(entry.UpperScale, 130.0f);
    EXPECT_EQ(entry.DescriptorIndex, index);
    EXPECT_EQ(m_car.Settled[kId], entry) << "and is settled there: a second save writes nothing";
}

// Another program writes its own record at a random moment during each of 200 saves: every save
// either lands before the other write (which then finds its record as it read it) or is refused
// and said; no write is lost without a word.
TEST_F(DescriptorWritesTest, AnotherWriterLandingDuringASaveIsNeverLostWithoutAWord) {
    // A file of a few hundred descriptors keeps each save short.
    ASSERT_TRUE(DescriptorFileWriter().fillTo(310).write(m_dsc).ok());
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), m_table).ok());
    m_car.Entries[300] = m_table.Descriptors[300];
    m_car.settle(m_table);
    constexpr int kSaves = 200;
    std::mt19937 random(12345);
    int refusedSaves = 0;
    for (int n = 0; n < kSaves; ++n) {
        SCOPED_TRACE(n);
        const float mine = static_cast<float>(n + 1);
        const auto theirs = text16("t" + std::to_string(n));
        m_car.Entries[300].UpperScale = mine;
        const auto delayUs = std::uniform_int_distribution<int>(0, 400)(random);
        // The other program read record 300 before this save began: its write of that record's
        // units goes only over the bytes it read.
        const auto readByOther = bytes();
        const std::uint64_t unitsAt = shared::descriptorOffset(300) + 32;
        std::vector<std::uint8_t> otherRead(readByOther.begin() + static_cast<std::ptrdiff_t>(unitsAt),
                                            readByOther.begin() + static_cast<std::ptrdiff_t>(unitsAt + 16));
        const std::string path = dsc();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            const platform::RecordWrite record{"units", unitsAt, otherRead, theirs};
            const auto s = platform::writeRecords(path, std::span(&record, 1));
            ::_exit(s.ok() ? 0 : (s.code() == ErrorCode::Changed ? 3 : 1));
        }
        const auto saved = shared::WriteChannelDescriptor(setup(), m_table, m_car, 300);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int other = WEXITSTATUS(status);
        ASSERT_NE(other, 1);
        const auto now = bytes();
        const auto record = shared::descriptorOffset(300);
        shared::ChannelDescriptorTable onDisk;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), onDisk).ok());
        const bool mineThere = onDisk.Descriptors[300].UpperScale == mine;
        const bool theirsThere =
            std::equal(theirs.begin(), theirs.end(), now.begin() + static_cast<std::ptrdiff_t>(record + 32));
        // Each write that reported success holds; the one that did not was told.
        if (saved.ok()) {
            EXPECT_TRUE(mineThere) << "a save reported done is there";
        } else {
            EXPECT_EQ(saved.code(), ErrorCode::Changed) << saved.message();
            ++refusedSaves;
        }
        if (other == 0) {
            EXPECT_TRUE(theirsThere) << "the other program's write reported done is there";
        }
        // The next save starts from the file as it is.
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), m_table).ok());
        m_car.Entries[300] = m_table.Descriptors[300];
        m_car.Entries[300].DescriptorIndex = 300;
        m_car.settle(m_table);
    }
    RecordProperty("refusedSaves", refusedSaves);
}

}  // namespace descriptor_writes
