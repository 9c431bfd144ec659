#include "shared/telemetry_packets.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/answered_boxes.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class TelemetryPacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::storeText(m_descriptors.DscMagic, "ZAQ V8.0 DEF");
        platform::storeText(m_descriptors.DscVersion, "8.1.0");
    }

    std::string setup() const { return m_setup.string(); }
    std::vector<std::uint8_t> fileBytes() const {
        return *platform::readFile((m_setup / "MTELEM.DSC").string());
    }
    // Saves car n's list as the programs do: the file read first, then the list written over it.
    platform::Status save(std::int16_t car, const shared::TelemetryPacketTable& list,
                          const shared::ChannelDescriptorTable* descriptors = nullptr) const {
        shared::TelemetryPacketTable table;
        (void)shared::ReadTelemetryPackets(setup(), car, table);
        table.Elements = list.Elements;
        return shared::WriteTelemetryPackets(setup(), car, table, descriptors ? *descriptors : m_descriptors);
    }
    static shared::TelemetryPacketTable tableOf(std::int16_t firstId, std::size_t count) {
        shared::TelemetryPacketTable t;
        for (std::size_t k = 0; k < count; ++k)
            t.Elements[k] = {static_cast<std::int16_t>(firstId + k), static_cast<std::uint8_t>(k % 10), 2};
        return t;
    }

    test_support::ScratchDir m_scratch;
    fs::path m_setup = m_scratch.path();
    shared::ChannelDescriptorTable m_descriptors;
};

TEST_F(TelemetryPacketsTest, WritingACarIntoANewFilePlacesItsTable) {
    auto table = tableOf(100, 3);
    table.Elements[0] = {-2, 0x12, 0x34};  // bytes laid out little-endian: FE FF 12 34
    ASSERT_TRUE(shared::WriteTelemetryPackets(setup(), 3, table, m_descriptors).ok());
    const auto bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 3200u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 24), "ZAQ V8.0 DEF    8.1.0   ");
    for (std::size_t i = 24; i < 2176; ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[2176], 0xFE);
    EXPECT_EQ(bytes[2177], 0xFF);
    EXPECT_EQ(bytes[2178], 0x12);
    EXPECT_EQ(bytes[2179], 0x34);
    EXPECT_EQ(bytes[2180], 101);
    EXPECT_EQ(bytes[2182], 1);
    EXPECT_EQ(bytes[2183], 2);
}

TEST_F(TelemetryPacketsTest, EachCarKeepsItsOwnTable) {
    auto car2 = tableOf(10, 5);
    auto car7 = tableOf(500, 9);
    ASSERT_TRUE(save(7, car7).ok());
    ASSERT_TRUE(save(2, car2).ok());
    EXPECT_EQ(fileBytes().size(), 128u + 7u * 1024u);

    shared::TelemetryPacketTable read;
    auto held = shared::ReadTelemetryPackets(setup(), 7, read);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, 256u);
    EXPECT_EQ(read.Elements, car7.Elements);
    ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 2, read).ok());
    EXPECT_EQ(read.Elements, car2.Elements);
}

TEST_F(TelemetryPacketsTest, ShorterListLeavesTheOldElementsBehindIt) {
    auto longList = tableOf(10, 8);
    ASSERT_TRUE(save(1, longList).ok());
    auto shortList = tableOf(20, 3);
    for (std::size_t k = 3; k < 8; ++k) shortList.Elements[k] = longList.Elements[k];
    ASSERT_TRUE(save(1, shortList).ok());
    shared::TelemetryPacketTable read;
    ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, read).ok());
    EXPECT_EQ(read.Elements[2].ChannelId, 22);
    EXPECT_EQ(read.Elements[5].ChannelId, 15);
}

TEST_F(TelemetryPacketsTest, MissingFileOrTableClearsThePreviousCarsList) {
    shared::TelemetryPacketTable table = tableOf(100, 20);
    auto held = shared::ReadTelemetryPackets(setup(), 4, table);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, 0u);
    for (const auto& e : table.Elements) ASSERT_EQ(e.RateCode, shared::kTelemetryRateOff);
    EXPECT_FALSE(fs::exists(m_setup / "MTELEM.DSC"));

    // The file ends behind car 2's table: car 2's elements are read, a later car's cleared.
    auto car2 = tableOf(40, 256);
    ASSERT_TRUE(shared::WriteTelemetryPackets(setup(), 2, car2, m_descriptors).ok());
    EXPECT_EQ(fileBytes().size(), 128u + 2u * 1024u);
    table = tableOf(900, 50);
    held = shared::ReadTelemetryPackets(setup(), 2, table);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, 256u);
    EXPECT_EQ(table.Elements[9].ChannelId, 49);
    EXPECT_TRUE(table.File.isLoaded());

    ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 9, table).ok());
    EXPECT_EQ(table.Elements[0].RateCode, shared::kTelemetryRateOff);

    // Car 1's table lies in the zeros written before car 2's: no list of car 1's, so it is held
    // as none (it was read as 256 elements of channel 0 at 1000 a second).
    table = tableOf(900, 50);
    held = shared::ReadTelemetryPackets(setup(), 1, table);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, 0u);
    for (const auto& e : table.Elements) ASSERT_EQ(e.RateCode, shared::kTelemetryRateOff);
}

TEST_F(TelemetryPacketsTest, ReservedHeaderBytesAreWrittenBackAsRead) {
    std::vector<std::uint8_t> file(128 + 1024, 0);
    file[0] = 'X';
    file[60] = 0xAB;
    file[127] = 0xCD;
    ASSERT_TRUE(platform::writeFileAtomically((m_setup / "mtelem.dsc").string(), file).ok());
    shared::TelemetryPacketTable table;
    ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, table).ok());
    table.Elements[0] = {5, 3, 2};
    const auto written = shared::WriteTelemetryPackets(setup(), 1, table, m_descriptors);
    ASSERT_TRUE(written.ok()) << written.message();
    const auto bytes = *platform::readFile((m_setup / "mtelem.dsc").string());
    EXPECT_EQ(bytes[0], 'Z');
    EXPECT_EQ(bytes[60], 0xAB);
    EXPECT_EQ(bytes[127], 0xCD);
}

// A disk that fills up part way through a save used to leave a part-written header and table,
// or a new file holding only its header: now the file stays as it was, or absent.
TEST_F(TelemetryPacketsTest, AFullDiskLeavesTheFileAsItWas) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "existing file" : "no file");
        fs::remove(m_setup / "MTELEM.DSC");
        std::vector<std::uint8_t> before;
        if (existed) {
            auto car9 = tableOf(10, 256);
            ASSERT_TRUE(save(9, car9).ok());
            before = fileBytes();
        }
        shared::ChannelDescriptorTable newer = m_descriptors;
        platform::storeText(newer.DscVersion, "9.0.0");
        auto car10 = tableOf(300, 256);
        {
            test_support::FileSizeLimit full(4096);
            const auto saved = save(10, car10, &newer);
            EXPECT_FALSE(saved.ok());
            EXPECT_EQ(saved.message().rfind("Error : ", 0), 0u) << saved.message();
        }
        EXPECT_EQ(fs::exists(m_setup / "MTELEM.DSC"), existed);
        if (existed) {
            EXPECT_EQ(fileBytes(), before);
        }
        // No temporary file or lock file is left behind.
        const auto left = std::distance(fs::directory_iterator(m_setup), fs::directory_iterator());
        EXPECT_EQ(left, existed ? 1 : 0);
    }
}

// A packet file that is there but cannot be used was read as a fresh install: every channel
// off without a word, and the next write put that empty list over it. Now it is said, naming the
// file and why, the table stays as it was, and only a confirmed write replaces the file.
TEST_F(TelemetryPacketsTest, AnUnusableFileIsSaidAndNotWrittenOverUnlessConfirmed) {
    const fs::path file = m_setup / "MTELEM.DSC";
    auto car1 = tableOf(10, 256);
    auto car3 = tableOf(30, 12);
    ASSERT_TRUE(save(1, car1).ok());
    ASSERT_TRUE(save(3, car3).ok());
    const auto good = fileBytes();
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        const test_support::MadeFileForm made(file, c, good);
        if (!made) continue;
        const auto before = test_support::snapshotFolder(m_setup);
        auto table = tableOf(500, 4);
        const auto held = shared::ReadTelemetryPackets(setup(), 3, table);
        ASSERT_FALSE(held.ok());
        EXPECT_EQ(held.message().rfind("Error : The file " + file.string() + " cannot be used: ", 0), 0u)
            << held.message();
        EXPECT_TRUE(table.File.isUnusable());
        EXPECT_EQ(table.Elements[0].ChannelId, 500) << "the table is kept";

        // Nothing of the program's own doing goes over it.
        const auto own = shared::WriteTelemetryPackets(setup(), 3, table, m_descriptors);
        EXPECT_EQ(own.code(), platform::ErrorCode::Refused) << own.message();
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(m_setup)), "");

        // The user confirmed: a regular file is replaced by one holding this car's table; a
        // folder, a FIFO or a link to nothing is never replaced.
        const auto confirmed = shared::WriteTelemetryPackets(
            setup(), 3, table, m_descriptors, platform::WriteIntent::Own.confirming(own.error()));
        const bool regular = fs::is_regular_file(fs::symlink_status(file));
        EXPECT_EQ(confirmed.ok(), regular) << confirmed.message();
        if (regular) {
            shared::TelemetryPacketTable back;
            ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 3, back).ok());
            EXPECT_EQ(back.Elements, table.Elements);
            EXPECT_EQ(fileBytes().size(), 128u + 3u * 1024u);
        } else {
            EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(m_setup)), "");
        }

        // The way back: the file is mended while the program runs; it reads and is written again.
        test_support::restoreFile(file, good);
        ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 3, table).ok());
        EXPECT_TRUE(table.File.isLoaded());
        EXPECT_EQ(table.Elements, car3.Elements);
        ASSERT_TRUE(shared::WriteTelemetryPackets(setup(), 3, table, m_descriptors).ok());
        EXPECT_EQ(fileBytes(), good);
    }
}

// A save laid the header and the whole in-memory list over the file as it was at the moment of
// writing: a list another program saved for the same car meanwhile was lost without a word, and a
// file replaced meanwhile by bytes of another kind got a header and a table written into it.
// Now a save merges car's table at the field: only the fields of the elements the user changed
// are written; other tables, the header, bytes after the last table and other elements of the
// same table stay as the other program left them; a field changed on both sides is asked; a
// table as read writes nothing at all.
TEST_F(TelemetryPacketsTest, ASaveGoesOnlyOverTheTableItRead) {
    const fs::path file = m_setup / "MTELEM.DSC";
    enum class Outcome { Written, Asked, Refused };
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> meanwhile;  // what the other program saves
        Outcome outcome;
        const char* said = "";  // in the message of a write not made
        bool noFileRead = false;
    };
    const auto at = [](std::int16_t car, std::size_t element) {
        return shared::telemetryTableOffset(car) + 4 * element;
    };
    const Case cases[] = {
        {"another car's table", [&](auto& b) { b[at(3, 2) + 2] = 7; }, Outcome::Written},
        {"the header's reserved bytes", [](auto& b) { b[100] = 0x55; }, Outcome::Written},
        {"a car's table after the end", [](auto& b) { b.resize(b.size() + 1024, 0x01); }, Outcome::Written},
        {"another element's rate code of the same car's table", [&](auto& b) { b[at(1, 3) + 2] = 9; },
         Outcome::Written},
        {"the same element's channel", [&](auto& b) { b[at(1, 0)] = 5; }, Outcome::Asked,
         "car 1's table, element 0's channel changed since it was read"},
        {"removed", [](auto& b) { b.clear(); }, Outcome::Asked, "it was removed since it was read"},
        {"made where there was none", [](auto&) {}, Outcome::Asked, "it was made since it was read", true},
        {"replaced by random bytes",
         [](auto& b) {
             std::mt19937 random(7);
             for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
         },
         Outcome::Refused, "its heading is not that of a telemetry packet file"},
        {"cut inside a table", [](auto& b) { b.resize(b.size() - 10); }, Outcome::Refused,
         "it ends inside the table of car 3"},
    };
    auto car1 = tableOf(10, 6);
    auto car3 = tableOf(30, 12);
    ASSERT_TRUE(save(1, car1).ok());
    ASSERT_TRUE(save(3, car3).ok());
    const auto good = fileBytes();
    const auto stamp = [&] {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return std::pair(info.st_ino, info.st_mtim.tv_nsec + 1'000'000'000LL * info.st_mtim.tv_sec);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        if (!c.noFileRead) {
            ASSERT_TRUE(platform::writeFileAtomically(file.string(), good).ok());
        }
        shared::TelemetryPacketTable mine;
        ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, mine).ok());
        auto asRead = mine;

        auto theirs = good;
        c.meanwhile(theirs);
        if (theirs.empty()) {
            fs::remove(file);
        } else {
            ASSERT_TRUE(platform::writeFileAtomically(file.string(), theirs).ok());
        }
        const auto before = stamp();

        // Nothing changed: nothing written, whatever the other program saved.
        ASSERT_TRUE(shared::WriteTelemetryPackets(setup(), 1, asRead, m_descriptors).ok());
        EXPECT_EQ(fs::exists(file), !theirs.empty());
        if (!theirs.empty()) {
            EXPECT_EQ(fileBytes(), theirs);
            EXPECT_EQ(stamp(), before) << "the file was written again";
        }

        mine.Elements[0] = {777, 4, 2};
        std::vector<std::uint8_t> elements;
        shared::writeRecord(elements, 0, mine.Elements);
        // The user's element 0 over the file; a table read where there was none goes in whole.
        auto withMine = theirs.empty() ? good : theirs;
        std::copy(elements.begin(), elements.begin() + (c.noFileRead ? elements.size() : 4),
                  withMine.begin() + shared::telemetryTableOffset(1));

        const auto own = shared::WriteTelemetryPackets(setup(), 1, mine, m_descriptors);
        if (c.outcome == Outcome::Written) {
            ASSERT_TRUE(own.ok()) << own.message();
            EXPECT_EQ(fileBytes(), withMine);
            continue;
        }
        ASSERT_FALSE(own.ok());
        EXPECT_EQ(own.code(),
                  c.outcome == Outcome::Asked ? platform::ErrorCode::Changed : platform::ErrorCode::Refused);
        EXPECT_NE(own.message().find(file.string()), std::string::npos) << own.message();
        EXPECT_NE(own.message().find(c.said), std::string::npos) << own.message();
        EXPECT_EQ(fs::exists(file), !theirs.empty());
        if (!theirs.empty()) {
            EXPECT_EQ(fileBytes(), theirs);
        }

        // The user said Yes: only the user's fields of this car's table go over the file; a file
        // of another kind is never written over.
        const auto confirmed = shared::WriteTelemetryPackets(
            setup(), 1, mine, m_descriptors, platform::WriteIntent::Own.confirming(own.error()));
        if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(confirmed.code(), platform::ErrorCode::Refused) << confirmed.message();
            EXPECT_EQ(fileBytes(), theirs);
            continue;
        }
        ASSERT_TRUE(confirmed.ok()) << confirmed.message();
        EXPECT_EQ(fileBytes(), withMine);
    }
}

// What a box shows and what its answer covers. A save merges one car's table at the field (each
// element's channel, rate code and sample size): another program's change to another element
// stands without a box, whether made before Telemetry Setup opened (the file read again since, or
// not) or while it is open; the same field changed on both sides is asked, the box naming the
// table and the field, and asked again when changed again while the box is open. Yes writes
// only that field.
TEST_F(TelemetryPacketsTest, EachAnswerCoversExactlyWhatItsBoxShowed) {
    const fs::path file = m_setup / "MTELEM.DSC";
    const std::size_t element0 = shared::telemetryTableOffset(1);
    const std::size_t rateOfElement3 = element0 + 4 * 3 + 2;
    const auto with = [&](std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    ASSERT_TRUE(save(1, tableOf(10, 6)).ok());
    ASSERT_TRUE(save(3, tableOf(30, 12)).ok());
    const auto good = fileBytes();
    const struct {
        const char* name;
        bool readAgain;                        // the program reads the file again before the window opens
        std::vector<std::uint8_t> meanwhile;   // another program's save after the read
        std::vector<std::uint8_t> whileAsked;  // another program's save while the first box is open
        std::vector<std::vector<std::string>> boxes;
        std::uint8_t rate;  // element 3's rate in the end
    } cases[] = {
        {"another element, changed before the window opened, the file read again since",
         true,
         with(good, rateOfElement3, 9),
         {},
         {},
         9},
        {"another element, changed since the window read the file",
         false,
         with(good, rateOfElement3, 9),
         {},
         {},
         9},
        {"the same field, changed again while the box is open",
         false,
         with(good, element0, 0x2B),
         with(good, element0, 0x2C),
         {{"car 1's table, element 0's channel"}, {"car 1's table, element 0's channel"}},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(file.string(), good).ok());
        shared::TelemetryPacketTable mine;
        ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, mine).ok());
        test_support::saveMeanwhile(file, c.meanwhile);
        if (c.readAgain) {
            ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, mine).ok());
        }
        mine.Elements[0].ChannelId = 0x309;  // 777
        const auto boxes = test_support::answerEveryBoxYes(
            file.string(),
            [&](const platform::WriteIntent& intent) {
                return shared::WriteTelemetryPackets(setup(), 1, mine, m_descriptors, intent);
            },
            c.whileAsked.empty() ? std::function<void()>() : std::function<void()>([&] {
                test_support::saveMeanwhile(file, c.whileAsked);
            }));
        ASSERT_TRUE(boxes.last.ok()) << boxes.last.message();
        EXPECT_EQ(boxes.shown, c.boxes) << boxes.said();
        const auto after = fileBytes();
        EXPECT_EQ(after[rateOfElement3], c.rate);
        shared::TelemetryPacketTable back;
        ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, back).ok());
        EXPECT_EQ(back.Elements[0].ChannelId, 777);
        for (std::size_t i = 0; i < after.size(); ++i)
            if (i != element0 && i != element0 + 1) {
                ASSERT_EQ(after[i], boxes.beforeLast[i]) << "only element 0's channel is written, byte " << i;
            }
    }
}

// The write used to be checked (if at all) before it was made: another program's save landing
// while a save was under way was lost without a word. Another writer now lands at a random moment
// of each save, changing another element of the same table, the same element, or another car's
// table: every save is in the file afterwards, or was refused and said, or was read by the save
// that went over it; saves of different fields both stand.
TEST_F(TelemetryPacketsTest, AnotherWriterAtAnyMomentOfASaveIsNeverLostUnsaid) {
    ASSERT_TRUE(save(1, tableOf(10, 6)).ok());
    ASSERT_TRUE(save(3, tableOf(30, 12)).ok());
    std::mt19937 random(11);
    for (std::int16_t round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Each round's lists are its own: mine names channel 100 + round, theirs 400 + round.
        const auto myChannel = static_cast<std::int16_t>(100 + round);
        const auto theirChannel = static_cast<std::int16_t>(400 + round);
        const std::int16_t theirCar = round % 3 == 2 ? 3 : 1;
        const std::size_t theirElement = round % 3 == 1 ? 0 : 1;  // element 0 is mine
        const bool sameField = theirCar == 1 && theirElement == 0;
        const auto delay = std::chrono::microseconds(random() % 3000);
        shared::TelemetryPacketTable mine;
        ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, mine).ok());
        mine.Elements[0] = {myChannel, 4, 2};

        platform::Status theirResult;
        bool theySawMine = false;
        std::thread other([&] {
            std::this_thread::sleep_for(delay);
            shared::TelemetryPacketTable theirs;
            if (!shared::ReadTelemetryPackets(setup(), theirCar, theirs).ok()) return;
            theySawMine = theirCar == 1 && theirs.Elements[0].ChannelId == myChannel;
            theirs.Elements[theirElement] = {theirChannel, 5, 2};
            theirResult = shared::WriteTelemetryPackets(setup(), theirCar, theirs, m_descriptors);
        });
        const auto myResult = shared::WriteTelemetryPackets(setup(), 1, mine, m_descriptors);
        other.join();

        shared::TelemetryPacketTable now;
        ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, now).ok());
        const bool mineThere = now.Elements[0].ChannelId == myChannel;
        const bool theirsThere = theirCar == 1 ? now.Elements[theirElement].ChannelId == theirChannel : [&] {
            shared::TelemetryPacketTable three;
            return shared::ReadTelemetryPackets(setup(), 3, three).ok() &&
                   three.Elements[1].ChannelId == theirChannel;
        }();
        for (const platform::Status* result :
             {&myResult, static_cast<const platform::Status*>(&theirResult)}) {
            if (!result->ok()) {
                EXPECT_EQ(result->code(), platform::ErrorCode::Changed) << result->message();
            }
        }
        if (!sameField) {
            EXPECT_TRUE(myResult.ok() && theirResult.ok()) << myResult.message() << theirResult.message();
            EXPECT_TRUE(mineThere && theirsThere);
            continue;
        }
        EXPECT_TRUE(myResult.ok() || theirResult.ok()) << "one of two saves goes through";
        if (myResult.ok() && theirResult.ok()) {
            EXPECT_TRUE(theySawMine) << "a save went over one it had not read";
        }
        // A save that went through is in the file, unless a save that read it went over it.
        if (theirResult.ok()) {
            EXPECT_TRUE(theirsThere);
        } else {
            EXPECT_TRUE(mineThere);
        }
    }
}

// A table copied into a car, or saved, is put back byte for byte: over a table the car held, over a
// file too short to hold one, and over a file that was not there (which then holds no list for the
// car). A table changed since the copy is not written over, and the reason names it.
TEST_F(TelemetryPacketsTest, ATableWrittenIsPutBackAsTheFileHeldIt) {
    const fs::path file = m_setup / "MTELEM.DSC";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"car 2 holds a table",
         [&] { ASSERT_TRUE(save(1, tableOf(5, 2)).ok() && save(2, tableOf(40, 3)).ok()); }},
        {"the file ends before car 2's table", [&] { ASSERT_TRUE(save(1, tableOf(5, 2)).ok()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        c.make();
        const auto before = fileBytes();
        shared::TelemetryTableCopy copied;
        ASSERT_TRUE(shared::CopyTelemetryTable(setup(), 1, 2, &copied).ok());
        ASSERT_NE(fileBytes(), before);
        ASSERT_TRUE(shared::PutTelemetryTableBack(setup(), copied).ok());
        EXPECT_EQ(fileBytes(), before);
    }

    // A save into a file that was not there.
    fs::remove(file);
    shared::TelemetryPacketTable read;
    (void)shared::ReadTelemetryPackets(setup(), 3, read);
    auto written = read;
    written.Elements = tableOf(7, 4).Elements;
    ASSERT_TRUE(shared::WriteTelemetryPackets(setup(), 3, written, m_descriptors).ok());
    ASSERT_TRUE(shared::PutTelemetryTableBack(setup(), shared::TelemetryTableWritten(read, written, 3)).ok());
    shared::TelemetryPacketTable back;
    auto held = shared::ReadTelemetryPackets(setup(), 3, back);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, 0u);

    // Car 2's table changed after the copy: not written over.
    ASSERT_TRUE(save(1, tableOf(5, 2)).ok());
    shared::TelemetryTableCopy copied;
    ASSERT_TRUE(shared::CopyTelemetryTable(setup(), 1, 2, &copied).ok());
    ASSERT_TRUE(save(2, tableOf(60, 1)).ok());
    const auto theirs = fileBytes();
    const auto refused = shared::PutTelemetryTableBack(setup(), copied);
    EXPECT_EQ(refused.code(), platform::ErrorCode::Changed);
    EXPECT_NE(refused.message().find("car 2's table"), std::string::npos) << refused.message();
    EXPECT_EQ(fileBytes(), theirs);

    // A save put back after another program changed another element of the table: the save's
    // fields go back, the other program's element stays.
    shared::TelemetryPacketTable read1;
    ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, read1).ok());
    auto written1 = read1;
    written1.Elements[0] = {777, 4, 2};
    ASSERT_TRUE(shared::WriteTelemetryPackets(setup(), 1, written1, m_descriptors).ok());
    auto changedThere = fileBytes();
    changedThere[shared::telemetryTableOffset(1) + 4 * 3 + 2] = 9;
    ASSERT_TRUE(platform::writeFileAtomically(file.string(), changedThere).ok());
    const auto back1 =
        shared::PutTelemetryTableBack(setup(), shared::TelemetryTableWritten(read1, written1, 1));
    ASSERT_TRUE(back1.ok()) << back1.message();
    shared::TelemetryPacketTable after1;
    ASSERT_TRUE(shared::ReadTelemetryPackets(setup(), 1, after1).ok());
    EXPECT_EQ(after1.Elements[0], read1.Elements[0]);
    EXPECT_EQ(after1.Elements[3].RateCode, 9);
}

TEST(TelemetryPacketProblem, TellsAFileOfTheSuiteFromOneThatIsNot) {
    std::vector<std::uint8_t> twoCars(128 + 2 * 1024, 0);
    std::copy_n("ZAQ V8.0 DEF    8.1.0   ", 24, twoCars.begin());
    for (std::size_t k = 0; k < 256; ++k) twoCars[128 + 1024 + 4 * k + 2] = 255;  // car 2: all off
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* problem;  // the start of the reason, nothing for a good file
    };
    const Case cases[] = {
        {"two whole tables", [](auto&) {}, nullptr},
        {"longer than ten tables", [](auto& b) { b.resize(128 + 10 * 1024 + 7, 0); }, nullptr},
        {"a header without text yet", [](auto& b) { std::fill_n(b.begin(), 24, 0); }, nullptr},
        {"empty", [](auto& b) { b.clear(); }, "it is empty"},
        {"header cut short", [](auto& b) { b.resize(100); }, "it is cut short: 100 bytes"},
        {"a table cut short", [](auto& b) { b.resize(128 + 1024 + 42); },
         "it is cut short: it ends inside the table of car 2 (1194 bytes)"},
        {"a control byte in the heading", [](auto& b) { b[3] = 0x07; }, "its heading is not"},
        {"a channel id beyond 1023", [](auto& b) { b[128 + 1024 + 4 * 9 + 1] = 0x04; },
         "element 9 of the table of car 2 is no telemetry channel (channel id 1024, rate code 255)"},
        {"a rate code of 10", [](auto& b) { b[128 + 2] = 10; }, "element 0 of the table of car 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = twoCars;
        c.spoil(bytes);
        const auto problem = shared::TelemetryPacketProblem(bytes);
        if (!c.problem) {
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->rfind(c.problem, 0), 0u) << *problem;
    }
}

TEST_F(TelemetryPacketsTest, CarNumberOutsideTheTenIsRefused) {
    shared::TelemetryPacketTable table;
    EXPECT_EQ(shared::ReadTelemetryPackets(setup(), 0, table).code(), platform::ErrorCode::OutOfRange);
    EXPECT_EQ(shared::WriteTelemetryPackets(setup(), 11, table, m_descriptors).code(),
              platform::ErrorCode::OutOfRange);
    EXPECT_FALSE(fs::exists(m_setup / "MTELEM.DSC"));
}

TEST(TelemetryRates, OnlyAvailableChannelsOfTheUsedElementsGetARate) {
    shared::CarChannelTable channels;
    for (int id : {5, 6, 128, 129}) channels.Entries[static_cast<std::size_t>(id)].Available = -1;
    shared::TelemetryPacketTable table;
    table.Elements[0] = {5, 3, 2};
    table.Elements[1] = {7, 4, 2};  // not available
    // An ECU channel whose logging is off is hidden below Supervisor: its telemetry rate is
    // carried all the same, so a lower level does not erase it on OK.
    table.Elements[2] = {128, 5, 2};
    table.Elements[3] = {129, 6, 2};
    table.Elements[4] = {2000, 1, 2};  // damaged id
    table.Elements[5] = {-1, 1, 2};
    table.Elements[6] = {6, 2, 2};  // beyond the count

    auto rates = shared::TelemetryRatesFromPackets(table, 6, channels);
    ASSERT_EQ(rates.size(), 1024u);
    EXPECT_EQ(rates[5], 3);
    EXPECT_EQ(rates[7], 255);
    EXPECT_EQ(rates[128], 5);
    EXPECT_EQ(rates[129], 6);
    EXPECT_EQ(rates[6], 255);
    EXPECT_EQ(shared::TelemetryRatesFromPackets(table, 30000, channels)[6], 2);
    EXPECT_EQ(shared::TelemetryRatesFromPackets(table, -4, channels)[5], 255);
}

TEST(TelemetryRates, RebuiltListHoldsTheLowest256ChannelIds) {
    shared::CarChannelTable channels;
    for (auto& e : channels.Entries) e.DataLength = 2;
    channels.Entries[3].DataLength = 4;
    std::vector<std::uint8_t> rates(1024, 255);
    for (int id = 3; id < 303; ++id) rates[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(id % 10);
    rates[1000] = 10;  // not a telemetry rate
    shared::TelemetryPacketTable table;
    EXPECT_EQ(shared::BuildTelemetryPackets(rates, channels, table), 256);
    EXPECT_EQ(table.Elements[0], (shared::TelemetryPacketElement{3, 3, 4}));
    EXPECT_EQ(table.Elements[255].ChannelId, 258);

    table.Elements[5] = {777, 1, 1};
    std::vector<std::uint8_t> few(1024, 255);
    few[900] = 9;
    few[12] = 0;
    EXPECT_EQ(shared::BuildTelemetryPackets(few, channels, table), 2);
    EXPECT_EQ(table.Elements[0].ChannelId, 12);
    EXPECT_EQ(table.Elements[1], (shared::TelemetryPacketElement{900, 9, 2}));
    EXPECT_EQ(table.Elements[5].ChannelId, 777);
}

}  // namespace
