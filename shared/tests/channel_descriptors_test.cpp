/*
 * Checks the channel descriptor file CHANNEL.DSC from its byte layout up to the car channel table
 * built from it. Test files are made by DescriptorFileWriter, read into a table, changed through
 * the shared functions and then compared as table, as raw bytes or as a snapshot of the folder.
 * The tables in memory may be older than the file, so many tests check that a write takes the
 * file's present state into account and that a refused one leaves both file and table alone.
 * Further tests cover conversion from CHANNEL.DEF and the cache that spares a second read.
 */
#include "shared/channel_descriptors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace fs = std::filesystem;
using testdata::DescriptorFileWriter;
using testdata::DescriptorSpec;

namespace {

// Names are stored in fixed fields filled up with blanks; fetchText drops the filling, so tests
// can compare with plain literals.
std::string name(const shared::ChannelDescriptor& d) { return platform::fetchText(d.ChannelName); }

DescriptorSpec named(std::string text, std::int16_t colourIndex = 0, std::int16_t screenMax = 100) {
    DescriptorSpec settings;
    settings.name = std::move(text);
    settings.colourIndex = colourIndex;
    settings.screenMax = screenMax;
    return settings;
}

// Makes a fixed field of 16 characters as the analog tags have it. "Oil Pressure Eng" fills it
// exactly, which the name matching tests depend on.
std::array<char, 16> tag(std::string_view text) {
    std::array<char, 16> t{};
    platform::storeText(t, text);
    return t;
}

// GoogleTest makes a new fixture for each test, so each one starts with an empty setup folder. The
// helpers do not create the descriptor file by themselves: a test writes it first, or leaves it
// out to see how a missing file is handled.
class ChannelDescriptorsTest : public ::testing::Test {
protected:
    std::string setup() const { return m_setup.string(); }
    fs::path dsc() const { return m_setup / "CHANNEL.DSC"; }
    // The result is dereferenced without a check, so the file must exist and be readable when this
    // is called.
    std::vector<std::uint8_t> fileBytes() const { return *platform::readFile(dsc().string()); }
    void write(const DescriptorFileWriter& w) const { ASSERT_TRUE(w.write(dsc()).ok()); }
    // EXPECT is used here because the ASSERT macros return without a value and so do not compile
    // in a function that returns a table. After a failed read the test goes on with whatever the
    // table holds, hence the count checks in the callers.
    shared::ChannelDescriptorTable read() const {
        shared::ChannelDescriptorTable table;
        auto s = shared::ReadChannelDescriptors(setup(), table);
        EXPECT_TRUE(s.ok()) << s.message();
        return table;
    }

    test_support::ScratchDir m_scratch;
    // Declared after m_scratch because its initializer uses it: members are initialized in the
    // order of their declaration.
    fs::path m_setup = m_scratch.path();
};

TEST_F(ChannelDescriptorsTest, FieldsSitAtTheirOffsetsAndWriteBackUnchanged) {
    // Nearly every field gets a value of its own, so that two fields read from each other's
    // offsets would show. The event condition 1 | 256 = 257 has a bit in each of its two bytes, so
    // a field read as a single byte would show too.
    DescriptorSpec settings;
    settings.name = "Oil Temp";
    settings.units = "degC";
    settings.lowerScale = -10.5f;
    settings.upperScale = 150.0f;
    settings.groupIndex = 4;
    settings.smoothPoints = 7;
    settings.channelType = 10;
    settings.decimals = 2;
    settings.colourIndex = 13;
    settings.dataLength = 4;
    settings.descriptorIndex = 1;
    settings.eventLimit = 120.25f;
    settings.eventFlag = -1;
    settings.eventCondition = 1 | 256;
    settings.filterType = 3;
    settings.lowCutoff = 250;
    settings.highCutoff = 4000;
    settings.dashPrecision = 2;
    settings.screenMin = 20;
    settings.screenMax = 80;
    DescriptorFileWriter writer;
    // fillTo(1) makes descriptor 0, so the one described above becomes number 1, as its own index
    // field says.
    writer.fillTo(1).descriptor(settings);
    write(writer);

    auto table = read();
    ASSERT_EQ(table.DescriptorCount(), 2);
    const auto& d = table.Descriptors[1];
    EXPECT_EQ(name(d), "Oil Temp");
    EXPECT_EQ(platform::fetchText(d.ChannelUnits), "degC");
    EXPECT_EQ(d.LowerScale, -10.5f);
    EXPECT_EQ(d.UpperScale, 150.0f);
    EXPECT_EQ(d.GroupIndex, 4);
    EXPECT_EQ(d.SmoothPoints, 7);
    EXPECT_EQ(d.ChannelType, 10);
    EXPECT_EQ(d.GraphDecimals, 2);
    EXPECT_EQ(d.ColourIndex, 13);
    EXPECT_EQ(d.FftDecimals, 1);
    EXPECT_EQ(d.DataLength, 4);
    EXPECT_EQ(d.DescriptorIndex, 1);
    EXPECT_EQ(d.EventLimit, 120.25f);
    EXPECT_EQ(d.SpareValue, 5.0f);
    EXPECT_EQ(d.EventFlag, -1);
    EXPECT_EQ(d.EventCondition, 257);
    EXPECT_EQ(d.FftAutoScale, -1);
    EXPECT_EQ(d.FilterType, 3);
    EXPECT_EQ(d.LowCutoff, 250);
    EXPECT_EQ(d.HighCutoff, 4000);
    EXPECT_EQ(d.DashPrecisionDigits, 2);
    EXPECT_EQ(d.ScreenMin, 20);
    EXPECT_EQ(d.ScreenMax, 80);
    EXPECT_EQ(d.FftScaleMin, 0.0f);
    EXPECT_EQ(d.FftScaleMax, 100.0f);
    EXPECT_EQ(table.GroupNames[9], "Group 9");
    EXPECT_EQ(platform::fetchText(table.DscMagic), "ZAQ V8.0 DEF");

    std::vector<std::uint8_t> again;
    // Writing the record read must give back the same 128 bytes. Descriptor 1 starts after the 256
    // bytes of the header and the 128 of descriptor 0, at byte 384, and ends before byte 512.
    shared::writeRecord(again, 0, d);
    const auto original = writer.bytes();
    EXPECT_EQ(again, std::vector<std::uint8_t>(original.begin() + 384, original.begin() + 512));
}

// A file is its header and whole descriptors. Bytes after the last whole one (an editor's
// Ctrl-Z, a copy that stopped inside a descriptor) do not keep the file from being read: its
// whole descriptors are read, the extra bytes are said as a part not read, and no write of the
// program's own goes over the file; one confirmed by the user writes its record and keeps them.
// Only a file shorter than its header cannot be used, said under a headline that says so.
TEST_F(ChannelDescriptorsTest, BytesAfterTheLastWholeDescriptorAreKeptAndSaid) {
    const struct {
        std::size_t length;
        std::int16_t count;  // -1: unusable
        const char* notKept;
    } cases[] = {
        {256, 0, ""},
        {256 + 128 * 1024, 1024, ""},
        {256 + 128 * 512 + 64, 512, "64 bytes after its last whole descriptor (512 descriptors)"},
        {256 + 128 * 2 + 1, 2, "1 byte after its last whole descriptor (2 descriptors)"},
        {256 + 128 * 1024 - 1, 1023, "127 bytes after its last whole descriptor (1023 descriptors)"},
        {200, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The full file of 256 + 128 * 1024 = 131328 bytes is cut to the length of the case. One
        // byte less leaves 1023 whole descriptors and 127 bytes of the last one.
        auto bytes = DescriptorFileWriter().fillTo(1024).bytes();
        bytes.resize(c.length);
        ASSERT_TRUE(platform::writeFileAtomically(dsc().string(), bytes).ok());
        shared::ChannelDescriptorTable table;
        // Seven empty descriptors mark the table, so a failed read that cleared or partly filled
        // it would show in the count.
        table.Descriptors.resize(7);
        auto s = shared::ReadChannelDescriptors(setup(), table);
        if (c.count < 0) {
            EXPECT_EQ(s.code(), platform::ErrorCode::BadFormat);
            EXPECT_TRUE(s.message().starts_with(testdata::unusableDescriptorFileText(dsc()))) << s.message();
            EXPECT_EQ(table.DescriptorCount(), 7);
            shared::ChannelDescriptorTable again;
            EXPECT_TRUE(shared::ReadChannelDescriptorFile(setup(), again).isUnusable());
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(table.DescriptorCount(), c.count);
        EXPECT_EQ(table.State.notKept, c.notKept);
        EXPECT_EQ(shared::partlyReadText(table).empty(), std::string(c.notKept).empty());
        // ReadChannelDescriptors returns success for a file read in part and puts the remark into
        // the table's state. ReadChannelDescriptorFile tells the same case apart in its result, so
        // both ways must agree.
        shared::ChannelDescriptorTable again;
        EXPECT_EQ(shared::ReadChannelDescriptorFile(setup(), again).isPartial(),
                  !std::string(c.notKept).empty());
    }
    // One Ctrl-Z behind descriptor 39: every writer of the program's own leaves the file as it is.
    auto bytes = DescriptorFileWriter().fillTo(40).bytes();
    bytes.push_back(0x1A);
    ASSERT_TRUE(platform::writeFileAtomically(dsc().string(), bytes).ok());
    auto table = read();
    ASSERT_EQ(table.DescriptorCount(), 40);
    EXPECT_EQ(shared::partlyReadText(table),
              "The file " + dsc().string() +
                  " holds more than was read: 1 byte after its last whole descriptor (40 descriptors)");
    shared::ChannelDescriptor buffer{};
    platform::storeText(buffer.ChannelName, "Added");
    EXPECT_FALSE(shared::AddDefaultChannelDescriptor(setup(), table, buffer).ok());
    table.GroupNames[1] = "Brakes";
    EXPECT_FALSE(shared::WriteChannelGroups(setup(), table).ok());
    // A copy is changed, not the table, so the last check of this test can show that the table
    // takes the new value only with the write that succeeded.
    auto d = table.Descriptors[5];
    d.UpperScale = 99.0f;
    const auto partRead = shared::UpdateChannelDescriptor(setup(), table, d);
    EXPECT_EQ(partRead.code(), platform::ErrorCode::Refused);
    EXPECT_EQ(platform::readFile(dsc().string()).value(), bytes);
    // Confirmed, the record is written and the extra byte stays.
    ASSERT_TRUE(shared::UpdateChannelDescriptor(setup(), table, d, {},
                                                platform::WriteIntent::Own.confirming(partRead.error()))
                    .ok());
    const auto after = fileBytes();
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.back(), 0x1A);
    EXPECT_EQ(table.Descriptors[5].UpperScale, 99.0f);
}

TEST_F(ChannelDescriptorsTest, MissingFileIsReportedAndTheTableKept) {
    shared::ChannelDescriptorTable table;
    // Three descriptors stand for an earlier read; a missing file must not empty the table that is
    // in use.
    table.Descriptors.resize(3);
    auto s = shared::ReadChannelDescriptors(setup(), table);
    EXPECT_EQ(s.code(), platform::ErrorCode::NotFound);
    EXPECT_EQ(s.message(), "Error: Channel descriptor file not found");
    EXPECT_EQ(table.DescriptorCount(), 3);
}

TEST_F(ChannelDescriptorsTest, FileNameMatchesWithoutRegardToCase) {
    ASSERT_TRUE(DescriptorFileWriter().fillTo(2).write(m_setup / "channel.dsc").ok());
    EXPECT_EQ(read().DescriptorCount(), 2);
    // Through the cache too, which sees that file change.
    shared::ChannelDescriptorCache cache;
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
    EXPECT_EQ(table.DescriptorCount(), 2);
    // The cache was filled from a file of two descriptors, so a count of three proves that the
    // file was read again although its name is found only without regard to case.
    ASSERT_TRUE(DescriptorFileWriter().fillTo(3).write(m_setup / "channel.dsc").ok());
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
    EXPECT_EQ(table.DescriptorCount(), 3);
}

TEST_F(ChannelDescriptorsTest, SerialGroupIsHeldAndWrittenAsTelltale) {
    write(DescriptorFileWriter().version("8.0.3").group(2, "Serial").group(3, "Engine").fillTo(5));
    auto table = read();
    EXPECT_EQ(table.GroupNames[2], "Telltale");
    EXPECT_EQ(table.GroupNames[3], "Engine");
    table.GroupNames[3] = "Gearbox";
    const auto before = fileBytes();
    ASSERT_TRUE(shared::WriteChannelGroups(setup(), table).ok());
    const auto after = fileBytes();
    ASSERT_EQ(after.size(), before.size());
    // The version takes bytes 16 to 23 and the group names follow from byte 24, 16 characters
    // each: group 2 starts at 24 + 32 = 56 and group 3 at 24 + 48 = 72. Names are filled up with
    // blanks to their full width, or the rest of an older, longer name would remain.
    EXPECT_EQ(std::string(after.begin() + 16, after.begin() + 24), "8.0.3   ");
    EXPECT_EQ(std::string(after.begin() + 24 + 32, after.begin() + 24 + 48), "Telltale        ");
    EXPECT_EQ(std::string(after.begin() + 24 + 48, after.begin() + 24 + 64), "Gearbox         ");
    // Storing group names touches only the header, so everything from byte 256 on must be the same
    // as before.
    EXPECT_TRUE(std::equal(before.begin() + 256, before.end(), after.begin() + 256));
}

// A group name stored after the file was removed (a share gone, another program's cleanup) does
// not make the file again as a header without the descriptors the table was read from.
TEST_F(ChannelDescriptorsTest, AGroupNameIsNotWrittenIntoAFileRemovedSinceItWasRead) {
    write(DescriptorFileWriter().fillTo(5));
    auto table = read();
    fs::remove(dsc());
    table.GroupNames[3] = "Gearbox";
    const auto s = shared::WriteChannelGroups(setup(), table);
    EXPECT_EQ(s.code(), platform::ErrorCode::NotFound);
    EXPECT_EQ(s.message(), "Error : The file " + dsc().string() + " was removed since it was read");
    EXPECT_FALSE(fs::exists(dsc()));
}

TEST_F(ChannelDescriptorsTest, AnalogTagIdFindsTheFirstDescriptorByItsFirstSixteenCharacters) {
    DescriptorFileWriter writer;
    // The three names become descriptors 3, 4 and 5. Number 4 is longer than a tag, but its first
    // 16 characters equal "Oil Pressure Eng" apart from case, so it is found before the exact
    // length match in 5. Number 3 does not match that tag, since a shorter name is no match for a
    // longer one.
    writer.fillTo(3).descriptor(named("Oil Pressure")).descriptor(named("Oil pressure engine"));
    writer.descriptor(named("OIL PRESSURE ENG"));
    write(writer);
    auto table = read();
    EXPECT_EQ(shared::FindAnalogDescriptor(table, tag("Oil Pressure Eng")), 4);
    EXPECT_EQ(shared::FindAnalogDescriptor(table, tag("Oil Pressure")), 3);
    EXPECT_EQ(shared::FindAnalogDescriptor(table, tag("Fuel Pressure")), -1);
}

TEST_F(ChannelDescriptorsTest, AddedDescriptorHasTheDefaultsAndBecomesTheLast) {
    write(DescriptorFileWriter().fillTo(40));
    auto table = read();
    shared::ChannelDescriptor buffer;
    // The buffer holds values from before the call to show which of them the defaults replace.
    // Colour 9 becomes 0, while group 3 and the spare text go into the new record as they are.
    buffer.ColourIndex = 9;      // set again by the defaults
    buffer.GroupIndex = 3;       // kept as the buffer holds it
    buffer.SpareText.fill('x');  // kept
    platform::storeText(buffer.ChannelName, "Brake Temp FL");
    ASSERT_TRUE(shared::AddDefaultChannelDescriptor(setup(), table, buffer).ok());

    // 40 descriptors make a file of 256 + 40 * 128 = 5376 bytes, and the new one adds exactly one
    // record of 128.
    EXPECT_EQ(fileBytes().size(), 5376u + 128u);
    ASSERT_EQ(table.DescriptorCount(), 41);
    const auto& d = table.Descriptors[40];
    // The buffer is also an output: after the call it equals the appended record, including the
    // descriptor number, which the caller could not know before.
    EXPECT_EQ(d, buffer);
    EXPECT_EQ(name(d), "Brake Temp FL");
    EXPECT_EQ(std::string(d.ChannelUnits.begin(), d.ChannelUnits.end()), std::string(16, ' '));
    EXPECT_EQ(d.LowerScale, 0.0f);
    EXPECT_EQ(d.UpperScale, 5.0f);
    EXPECT_EQ(d.GraphDecimals, 1);
    EXPECT_EQ(d.FftDecimals, 1);
    EXPECT_EQ(d.DataLength, 2);
    EXPECT_EQ(d.SpareValue, 5.0f);
    EXPECT_EQ(d.FftAutoScale, -1);
    EXPECT_EQ(d.LowCutoff, 500);
    EXPECT_EQ(d.HighCutoff, 1000);
    EXPECT_EQ(d.ScreenMin, 0);
    EXPECT_EQ(d.ScreenMax, 100);
    EXPECT_EQ(d.FftScaleMax, 100.0f);
    EXPECT_EQ(d.DescriptorIndex, 40);
    EXPECT_EQ(d.ColourIndex, 0);
    EXPECT_EQ(d.GroupIndex, 3);
    EXPECT_EQ(d.SpareText[0], 'x');
}

TEST_F(ChannelDescriptorsTest, SettingsGivenUpFrontGoOverTheDefaultsInTheOneRecordAppended) {
    write(DescriptorFileWriter().fillTo(40));
    auto table = read();
    shared::ChannelDescriptor buffer;
    platform::storeText(buffer.ChannelName, "Ratio");
    float upperSeen = 0;
    // The callback runs after the defaults are set and before the record is written, so its
    // changes need no second write. The descriptor number is set after the callback: the 3 given
    // here becomes 40, the place the record really takes.
    ASSERT_TRUE(
        shared::AddDefaultChannelDescriptor(setup(), table, buffer, [&](shared::ChannelDescriptor& d) {
            upperSeen = d.UpperScale;
            d.UpperScale = 12.5f;
            d.ScreenMax = 60;
            d.DescriptorIndex = 3;  // the appended record's own number still wins
        }).ok());
    EXPECT_EQ(upperSeen, 5.0f) << "the settings see the defaults";
    EXPECT_EQ(fileBytes().size(), 5376u + 128u);
    ASSERT_EQ(table.DescriptorCount(), 41);
    const auto& d = table.Descriptors[40];
    EXPECT_EQ(d, buffer);
    EXPECT_EQ(d.UpperScale, 12.5f);
    EXPECT_EQ(d.ScreenMax, 60);
    EXPECT_EQ(d.LowCutoff, 500);
    EXPECT_EQ(d.DescriptorIndex, 40);
}

TEST_F(ChannelDescriptorsTest, AnAppendCutShortLeavesTheFileAsItWas) {
    // Both ways of appending run through the same check. They differ in the text they put before
    // the reason: a new descriptor of defaults names the record it tried to add, 040 after 40
    // existing ones.
    struct Case {
        const char* what;
        std::function<platform::Status(shared::ChannelDescriptorTable&)> append;
        std::string textStart;
    };
    shared::CarChannelTable car;
    platform::storeText(car.Entries[300].ChannelName, "Math One");
    const Case cases[] = {
        {"a new descriptor of defaults",
         [&](shared::ChannelDescriptorTable& table) {
             shared::ChannelDescriptor buffer;
             platform::storeText(buffer.ChannelName, "Brake Temp FL");
             return shared::AddDefaultChannelDescriptor(setup(), table, buffer);
         },
         "Error adding configuration - 040"},
        {"a car channel table entry",
         [&](shared::ChannelDescriptorTable& table) {
             return shared::AppendChannelDescriptor(setup(), table, car, 300);
         },
         "Error : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(DescriptorFileWriter().fillTo(40));
        auto table = read();
        const auto before = fileBytes();
        platform::Status st;
        {
            // The disk fills half way through the record.
            test_support::FileSizeLimit full(before.size() + 64);
            st = c.append(table);
        }
        EXPECT_FALSE(st.ok());
        EXPECT_EQ(st.message().substr(0, c.textStart.size()), c.textStart);
        EXPECT_EQ(fileBytes(), before) << "no record written in part stays behind";
        EXPECT_EQ(table.DescriptorCount(), 40);
    }
}

TEST_F(ChannelDescriptorsTest, AddingAfterAnotherProgramAppendedKeepsItsDescriptor) {
    write(DescriptorFileWriter().fillTo(40));
    // Both tables are read before either append, so this one misses the record the other adds. The
    // append has to go by the file and not by the table's count; otherwise the new record would
    // take number 40 a second time.
    auto stale = read();  // this program's table still holds 40 descriptors

    auto other = read();
    shared::ChannelDescriptor otherBuffer;
    platform::storeText(otherBuffer.ChannelName, "From Config");
    ASSERT_TRUE(shared::AddDefaultChannelDescriptor(setup(), other, otherBuffer).ok());

    shared::ChannelDescriptor buffer;
    platform::storeText(buffer.ChannelName, "From Analysis");
    ASSERT_TRUE(shared::AddDefaultChannelDescriptor(setup(), stale, buffer).ok());
    // The stale table grows by two: the append also takes in the descriptor the other program
    // wrote at 40, and its own follows at 41.
    ASSERT_EQ(stale.DescriptorCount(), 42);
    EXPECT_EQ(name(stale.Descriptors[40]), "From Config");
    EXPECT_EQ(name(stale.Descriptors[41]), "From Analysis");
    EXPECT_EQ(stale.Descriptors[41].DescriptorIndex, 41);
}

TEST_F(ChannelDescriptorsTest, FailedAddShowsTheRecordNumberAndKeepsTheTable) {
    shared::ChannelDescriptorTable table;
    // No descriptor file is written in this test, so the add fails while reading. The table must
    // keep its seven descriptors, and the message shows 000 because no record number was reached.
    table.Descriptors.resize(7);
    shared::ChannelDescriptor buffer;
    auto s = shared::AddDefaultChannelDescriptor(setup(), table, buffer);
    EXPECT_FALSE(s.ok());
    // Failed before a record was taken, and says why.
    EXPECT_EQ(s.message(), "Error adding configuration - 000\n\nError: Channel descriptor file not found");
    EXPECT_EQ(table.DescriptorCount(), 7);
    EXPECT_FALSE(fs::exists(dsc()));
}

TEST_F(ChannelDescriptorsTest, TwoProgramsAppendingAtOnceNeverShareAnIndex) {
    write(DescriptorFileWriter().fillTo(10));
    constexpr int kEach = 60;
    // Runs in both processes, each with a table of its own that falls behind whenever the other
    // one appends. The prefixes keep the names of the two apart.
    const auto appendMany = [&](const std::string& prefix) {
        auto table = read();
        for (int i = 0; i < kEach; ++i) {
            shared::ChannelDescriptor buffer;
            platform::storeText(buffer.ChannelName, prefix + std::to_string(i));
            if (!shared::AddDefaultChannelDescriptor(setup(), table, buffer).ok()) return false;
        }
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running destructors, which would remove the scratch folder the
    // parent is still using. Its exit code is the only thing the parent learns from it, as checks
    // that fail in the child are not counted in the parent.
    if (child == 0) ::_exit(appendMany("child ") ? 0 : 1);
    const bool parentOk = appendMany("parent ");
    int status = 0;
    // The child is waited for before the parent's own result is asserted. An ASSERT that returned
    // earlier would leave the child running while the folder is removed.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(parentOk);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto table = read();
    // 10 descriptors to start with and 60 from each process make 130. The count alone would not
    // show a record written over another, so each index must equal its place and all 130 names
    // must be different.
    ASSERT_EQ(table.DescriptorCount(), 10 + 2 * kEach);
    std::set<std::string> names;
    for (std::int16_t k = 0; k < table.DescriptorCount(); ++k) {
        EXPECT_EQ(table.Descriptors[static_cast<std::size_t>(k)].DescriptorIndex, k);
        names.insert(name(table.Descriptors[static_cast<std::size_t>(k)]));
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(10 + 2 * kEach));
    // The appenders leave nothing of their own among the user's files.
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(m_setup)) entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"CHANNEL.DSC"});
}

// A descriptor file that is there and cannot be used (a link to a share that is offline, a
// folder, a FIFO, bytes that are no descriptor file, no permission) is never taken for a
// missing one: the read names the file and why after the text of a missing file, no writer
// writes into it, and the conversion of the old definition file, which is beside it, leaves
// it as it is. Once the file is back, it reads and takes writes as ever.
TEST_F(ChannelDescriptorsTest, AFileThereThatCannotBeUsedIsNamedAndNeverWrittenInto) {
    // The old definition file is valid, so the conversion below can only be stopped by what stands
    // at the path of the new one.
    ASSERT_TRUE(DescriptorFileWriter().magic("ZAQ V7.0 DEF").fillTo(256).write(m_setup / "CHANNEL.DEF").ok());
    const auto good = DescriptorFileWriter().fillTo(1024).bytes();
    // Writes have made the writers' lock files beside it, as any write does once.
    test_support::restoreFile(dsc(), good);
    {
        // One write of each kind runs before the first snapshot, so that files which a first write
        // leaves behind are already there and do not count as a difference. The file is restored
        // afterwards because the append made it 1025 descriptors long.
        auto table = read();
        table.GroupNames[0] = "Made";
        ASSERT_TRUE(shared::WriteChannelGroups(setup(), table).ok());
        shared::ChannelDescriptor buffer;
        platform::storeText(buffer.ChannelName, "Appended");
        ASSERT_TRUE(shared::AddDefaultChannelDescriptor(setup(), table, buffer).ok());
    }
    test_support::restoreFile(dsc(), good);
    shared::CarChannelTable car;
    const std::array<std::array<char, 16>, 64> tags{};
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        const test_support::MadeFileForm made(dsc(), c, good);
        // Some forms cannot be made on every system or by every user; those are passed over.
        if (!made) continue;
        const auto before = test_support::snapshotFolder(m_setup);
        shared::ChannelDescriptorTable table;
        table.Descriptors.resize(3);
        const auto s = shared::ReadChannelDescriptors(setup(), table);
        // This form keeps a whole header, so the plain read succeeds. The car channel table is
        // what refuses it, since it needs a descriptor for each of its 1024 entries and only 511
        // whole ones are left.
        if (c.form == test_support::FileForm::CutShort) {
            // Its heading is whole: it reads, but holds too few descriptors for a car.
            ASSERT_TRUE(s.ok()) << s.message();
            const auto enough = shared::CheckCarChannelCount(setup(), table);
            EXPECT_EQ(enough.code(), platform::ErrorCode::BadFormat);
            EXPECT_TRUE(enough.message().starts_with(testdata::unusableDescriptorFileText(dsc()) +
                                                     "it holds 511 descriptors"))
                << enough.message();
            EXPECT_FALSE(shared::BuildCarChannelTable(setup(), table, car, tags, {}).ok());
        } else {
            EXPECT_FALSE(s.ok());
            EXPECT_NE(s.code(), platform::ErrorCode::NotFound) << s.message();
            EXPECT_TRUE(s.message().starts_with(testdata::unusableDescriptorFileText(dsc()))) << s.message();
            EXPECT_EQ(table.DescriptorCount(), 3) << "the table is kept";
            // The table gets 1024 descriptors with matching numbers, so the writers below have a
            // complete table to work from. With the three empty ones they could fail for a missing
            // descriptor, without the state of the file being tested.
            table.Descriptors.resize(1024);
            for (std::size_t k = 0; k < table.Descriptors.size(); ++k)
                table.Descriptors[k].DescriptorIndex = static_cast<std::int16_t>(k);

            shared::ChannelDescriptorCache cache;
            EXPECT_FALSE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
            EXPECT_FALSE(shared::WriteChannelGroups(setup(), table).ok());
            EXPECT_FALSE(shared::WriteChannelDescriptor(setup(), table, car, 300).ok());
            EXPECT_FALSE(shared::WriteAnalogDescriptors(setup(), table, car).ok());
            EXPECT_FALSE(shared::AppendChannelDescriptor(setup(), table, car, 3).ok());
            shared::ChannelDescriptor buffer;
            platform::storeText(buffer.ChannelName, "Brake Temp FL");
            EXPECT_FALSE(shared::AddDefaultChannelDescriptor(setup(), table, buffer).ok());
            EXPECT_FALSE(shared::UpdateChannelDescriptor(setup(), table, table.Descriptors[5]).ok());
        }
        // The conversion must refuse each form, including the file cut short that could still be
        // read: whatever stands at the path is left for the user to deal with.
        const auto converted = shared::ConvertChannelDef(setup());
        EXPECT_EQ(converted.code(), platform::ErrorCode::Refused) << converted.message();
        EXPECT_EQ(converted.message().rfind("Can't create file : CHANNEL.DSC\n\n", 0), 0u)
            << converted.message();
        // The snapshot covers the whole folder, so a temporary file left behind by a refused write
        // would show as well as a change to the file itself.
        const auto after = test_support::snapshotFolder(m_setup);
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);

        test_support::restoreFile(dsc(), good);  // the share is back, the file mended
        EXPECT_EQ(read().DescriptorCount(), 1024);
        auto table2 = read();
        table2.GroupNames[2] = "Brakes";
        ASSERT_TRUE(shared::WriteChannelGroups(setup(), table2).ok());
        EXPECT_EQ(read().GroupNames[2], "Brakes");
    }
}

// A descriptor file its user may not read, with the old definition file beside it, is named with
// the system's reason and is not converted over (which a write would call "read-only"). Run as an
// ordinary user, for whom the permission counts.
TEST_F(ChannelDescriptorsTest, AFileThatMayNotBeReadIsNamedAndNotConvertedOver) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "no ordinary user to run as";
    ASSERT_TRUE(DescriptorFileWriter().magic("ZAQ V7.0 DEF").fillTo(256).write(m_setup / "CHANNEL.DEF").ok());
    write(DescriptorFileWriter().fillTo(1024));
    test_support::giveToUser(m_setup, *user);
    // Mode 0200 lets the owner write but not read. The read has to fail for the permission, while
    // a conversion that only tried to write could still succeed and destroy the file.
    ASSERT_EQ(::chmod(dsc().c_str(), 0200), 0);
    const auto before = test_support::snapshotFolder(m_setup);
    const pid_t pid = ::fork();
    // The change of user is made in a child so that the test process keeps its own rights for the
    // snapshot and the cleanup. The child answers by exit code: 0 when both calls behaved, 1 when
    // one did not, and 126 when it could not become the user, which skips the test.
    if (pid == 0) {
        if (!test_support::becomeUser(*user)) ::_exit(126);
        shared::ChannelDescriptorTable table;
        const auto s = shared::ReadChannelDescriptors(setup(), table);
        const bool named = !s.ok() && s.code() != platform::ErrorCode::NotFound &&
                           s.message().starts_with(testdata::unusableDescriptorFileText(dsc())) &&
                           s.message().find("Permission denied") != std::string::npos;
        const auto converted = shared::ConvertChannelDef(setup());
        ::_exit(named && converted.code() == platform::ErrorCode::Refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 126) GTEST_SKIP() << "could not become the ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto after = test_support::snapshotFolder(m_setup);
    EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);
}

// The old definition file, when it is there and cannot be used, is named with the reason after
// the conversion's own text; only a missing one gives that text alone. No descriptor file is made.
TEST_F(ChannelDescriptorsTest, AnOldDefinitionFileThatCannotBeUsedIsNamedByTheConversion) {
    const fs::path def = m_setup / "CHANNEL.DEF";
    const auto good = DescriptorFileWriter().magic("ZAQ V7.0 DEF").fillTo(256).bytes();
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        const test_support::MadeFileForm made(def, c, good);
        if (!made) continue;
        const auto before = test_support::snapshotFolder(m_setup);
        const auto converted = shared::ConvertChannelDef(setup());
        EXPECT_NE(converted.code(), platform::ErrorCode::NotFound);
        // Random bytes too: without the heading of a definition file they are no definitions.
        EXPECT_EQ(converted.message().rfind(
                      "Can't create file : CHANNEL.DSC\n\nThe file " + def.string() + " cannot be used: ", 0),
                  0u)
            << converted.message();
        if (c.form == test_support::FileForm::Garbage) {
            EXPECT_NE(converted.message().find("heading"), std::string::npos) << converted.message();
        }
        const auto after = test_support::snapshotFolder(m_setup);
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);
        // Clears the path for the next form, so a descriptor file made by one case could not
        // change the outcome of the next. Removing a file that is not there is no error.
        fs::remove(dsc());
    }
}

// Adds the 64 analog tags of a car. They are named "Channel 0" to "Channel 63", like the
// descriptors of the filled test files, so every analog entry finds its descriptor and nothing is
// appended unless a test changes a tag.
class CarChannelTableTest : public ChannelDescriptorsTest {
protected:
    std::array<std::array<char, 16>, 64> m_tags{};
    void SetUp() override {
        ChannelDescriptorsTest::SetUp();
        for (std::size_t c = 0; c < 64; ++c) m_tags[c] = tag("Channel " + std::to_string(c));
    }
};

TEST_F(CarChannelTableTest, BuildLinksAnalogChannelsByNameAndOthersById) {
    DescriptorFileWriter writer;
    writer.fillTo(1024);
    // Descriptor 500 is the only match for tag 0, which shows that analog channels are linked by
    // name and not by number. Descriptor 1 serves as the model for appended ones, and descriptor
    // 70 carries a colour and a screen maximum that the entry does not take over as stored.
    writer.replace(500, named("Oil pressure engine", 4));
    DescriptorSpec templ = named("Template");
    templ.units = "bar";
    templ.dataLength = 4;
    writer.replace(1, templ);
    writer.replace(70, named("Gear", 25, 0));
    write(writer);
    m_tags[0] = tag("Oil Pressure Eng");
    m_tags[1] = tag("Brand New");
    // The names go to the entries from 192 on, in order. The second differs from its descriptor
    // only by blanks at the end, which does not count as a rename.
    const std::vector<std::string> math = {"Slip Ratio", "Channel 193   "};

    auto table = read();
    shared::CarChannelTable car;
    auto s = shared::BuildCarChannelTable(setup(), table, car, m_tags, math);
    ASSERT_TRUE(s.ok()) << s.message();

    EXPECT_EQ(car.Entries[0].DescriptorIndex, 500);
    EXPECT_EQ(car.Entries[0].ColourIndex, 4);
    // No descriptor matches "Brand New": one is appended, made from descriptor 1.
    ASSERT_EQ(table.DescriptorCount(), 1025);
    EXPECT_EQ(car.Entries[1].DescriptorIndex, 1024);
    EXPECT_EQ(name(car.Entries[1]), "Brand New");
    EXPECT_EQ(platform::fetchText(car.Entries[1].ChannelUnits), "bar");
    // The units come from the model, but not its data length of 4: the appended analog channel has
    // 2 bytes.
    EXPECT_EQ(car.Entries[1].DataLength, 2);
    EXPECT_EQ(name(table.Descriptors[1024]), "Brand New");
    EXPECT_EQ(car.Entries[2].DescriptorIndex, 2);

    EXPECT_EQ(car.Entries[70].DescriptorIndex, 70);
    // The entry holds corrected values: colour 25 becomes 19 and a screen maximum of 0 becomes
    // 100.
    EXPECT_EQ(car.Entries[70].ColourIndex, 19);
    EXPECT_EQ(car.Entries[70].ScreenMax, 100);
    EXPECT_EQ(name(car.Entries[300]), "Channel 300");
    EXPECT_EQ(car.Entries[300].DescriptorIndex, 300);

    // A renamed on-board math channel is written back; an unchanged one is not.
    EXPECT_EQ(name(car.Entries[192]), "Slip Ratio");
    EXPECT_EQ(car.Entries[192].DataLength, 4);
    EXPECT_EQ(name(table.Descriptors[192]), "Slip Ratio");
    EXPECT_EQ(car.Entries[193].DataLength, 2);
    // The last entry is renamed in the car's table only; its descriptor keeps the name it has in
    // the file.
    EXPECT_EQ(name(car.Entries[1023]), "Not Selected");
    EXPECT_EQ(name(table.Descriptors[1023]), "Channel 1023");

    // Loading the car again finds the appended descriptor by name.
    shared::CarChannelTable again;
    ASSERT_TRUE(shared::BuildCarChannelTable(setup(), table, again, m_tags, math).ok());
    // The count stays at 1025. Without the match by name, each load of a car would append "Brand
    // New" once more.
    EXPECT_EQ(table.DescriptorCount(), 1025);
    EXPECT_EQ(again.Entries[1].DescriptorIndex, 1024);
}

TEST_F(CarChannelTableTest, FileWithoutADescriptorForEveryIdIsRefused) {
    // The 1000 descriptors would be enough for the 64 analog channels, but entries from 64 on are
    // linked by number up to 1023, so the table cannot be completed.
    write(DescriptorFileWriter().fillTo(1000));
    auto table = read();
    shared::CarChannelTable car;
    auto s = shared::BuildCarChannelTable(setup(), table, car, m_tags, {});
    EXPECT_EQ(s.code(), platform::ErrorCode::BadFormat);
    EXPECT_EQ(fileBytes().size(), 256u + 128u * 1000u);
}

TEST_F(CarChannelTableTest, WriteReplacesOnlyTheEntrysRecord) {
    write(DescriptorFileWriter().fillTo(1024));
    auto table = read();
    shared::CarChannelTable car;
    ASSERT_TRUE(shared::BuildCarChannelTable(setup(), table, car, m_tags, {}).ok());
    const auto before = fileBytes();

    car.Entries[300].UpperScale = 42.0f;
    car.Entries[300].Available = -1;
    ASSERT_TRUE(shared::WriteChannelDescriptor(setup(), table, car, 300).ok());
    const auto after = fileBytes();
    ASSERT_EQ(after.size(), before.size());
    // Record 300 takes bytes 256 + 128 * 300 = 38656 to 38783. A byte changed outside this range
    // would mean that the write had touched the header or another channel's descriptor.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            ASSERT_GE(i, 256u + 128u * 300u) << i;
            ASSERT_LT(i, 256u + 128u * 301u) << i;
        }
    }
    EXPECT_EQ(table.Descriptors[300].UpperScale, 42.0f);
    EXPECT_EQ(table.Descriptors[300].Available, -1);

    // Entries run from 0 to 1023, so 1024 is the first number past the end.
    EXPECT_EQ(shared::WriteChannelDescriptor(setup(), table, car, 1024).code(),
              platform::ErrorCode::OutOfRange);
    // The entry itself exists here, but the descriptor number it holds lies outside the table.
    // Such a number must be refused before it is turned into a file position: -3 would point into
    // the header. Entry 5 is an analog one, so the write of all analog descriptors meets the bad
    // number too.
    car.Entries[5].DescriptorIndex = -3;
    EXPECT_EQ(shared::WriteChannelDescriptor(setup(), table, car, 5).code(), platform::ErrorCode::OutOfRange);
    car.Entries[5].DescriptorIndex = 5000;
    EXPECT_EQ(shared::WriteAnalogDescriptors(setup(), table, car).code(), platform::ErrorCode::OutOfRange);
    EXPECT_EQ(fileBytes(), after);
}

TEST_F(CarChannelTableTest, AnalogDescriptorsAreWrittenInOnePass) {
    write(DescriptorFileWriter().fillTo(1024));
    auto table = read();
    shared::CarChannelTable car;
    ASSERT_TRUE(shared::BuildCarChannelTable(setup(), table, car, m_tags, {}).ok());
    // Each entry gets a different value, so a record written to the wrong place would show. The
    // check reads the table, which the write has to bring up to date along with the file.
    for (std::size_t c = 0; c < 64; ++c) car.Entries[c].LowerScale = static_cast<float>(c);
    ASSERT_TRUE(shared::WriteAnalogDescriptors(setup(), table, car).ok());
    for (std::size_t c = 0; c < 64; ++c) EXPECT_EQ(table.Descriptors[c].LowerScale, static_cast<float>(c));
}

TEST_F(ChannelDescriptorsTest, ConvertingTheOldFileAddsTheGpsAndPcuChannels) {
    DescriptorFileWriter old;
    // With 300 descriptors the old file has 44 past number 255. The new channels take the numbers
    // from 256 to 1023, so those 44 move behind them, from 1024 to 1067, and the new file holds
    // 1024 + 44 = 1068.
    old.magic("ZAQ V7.0 DEF").version("7.2.1").group(0, "Engine").fillTo(300);
    ASSERT_TRUE(old.write(m_setup / "CHANNEL.DEF").ok());
    ASSERT_TRUE(shared::ConvertChannelDef(setup()).ok());
    EXPECT_TRUE(fs::exists(m_setup / "CHANNEL.DEF"));

    auto table = read();
    ASSERT_EQ(table.DescriptorCount(), 1068);
    // The heading becomes that of the new format, while the version text and the group names are
    // carried over from the old file.
    EXPECT_EQ(std::string(table.DscMagic.begin(), table.DscMagic.end()), "ZAQ V8.0 DEF    ");
    EXPECT_EQ(platform::fetchText(table.DscVersion), "7.2.1");
    EXPECT_EQ(table.GroupNames[0], "Engine");
    EXPECT_EQ(name(table.Descriptors[255]), "Channel 255");
    EXPECT_EQ(name(table.Descriptors[1024]), "Channel 256");
    EXPECT_EQ(name(table.Descriptors[1067]), "Channel 299");

    // The ids are the first and last of each run of names, where a count off by one would show.
    // Numbered names follow from the id: GPS24 is 256 + 24 = 280, PCU52 is 288 + 52 = 340, and
    // PCU_ST1 to PCU_ST24 take 290 to 313. The byte counts differ within the GPS and PCU channels,
    // so they are checked one by one.
    const struct {
        int id;
        const char* name;
        std::int16_t bytes;
    } cases[] = {
        {256, "GPS_Speed", 4},     {257, "GPS_Long_Accel", 2}, {258, "GPS_Lat_Accel", 2},
        {259, "GPS_Status", 1},    {260, "GPS_Version", 2},    {261, "GPS_Satellites", 1},
        {262, "GPS_Source", 1},    {263, "GPS_millisec", 4},   {279, "GPS_Reserved", 4},
        {280, "GPS24", 2},         {287, "GPS31", 2},          {288, "PCU_PreLogic", 4},
        {289, "PCU_PostLogic", 4}, {290, "PCU_ST1", 1},        {313, "PCU_ST24", 1},
        {314, "PCU_CUR1", 1},      {337, "PCU_CUR24", 1},      {338, "PCU_BT", 2},
        {339, "PCU_VBAT", 2},      {340, "PCU52", 2},          {351, "PCU63", 2},
        {352, "Undefined", 2},     {1023, "Undefined", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& d = table.Descriptors[static_cast<std::size_t>(c.id)];
        EXPECT_EQ(name(d), c.name);
        EXPECT_EQ(d.DataLength, c.bytes);
        EXPECT_EQ(d.UpperScale, 5.0f);
        EXPECT_EQ(d.FftDecimals, 1);
        EXPECT_EQ(d.ScreenMax, 100);
        EXPECT_EQ(d.DescriptorIndex, c.id);
    }
}

TEST_F(ChannelDescriptorsTest, ConvertingWithoutTheOldFileSaysSo) {
    auto s = shared::ConvertChannelDef(setup());
    EXPECT_EQ(s.code(), platform::ErrorCode::NotFound);
    EXPECT_EQ(s.message(), "Can't create file : CHANNEL.DSC");
    EXPECT_FALSE(fs::exists(dsc()));

    // An old file of exactly 256 descriptors has none to move, so the result is 1024. It carries
    // the writer's standard heading, which the conversion accepts as well as the older one used
    // above.
    ASSERT_TRUE(DescriptorFileWriter().fillTo(256).write(m_setup / "CHANNEL.DEF").ok());
    ASSERT_TRUE(shared::ConvertChannelDef(setup()).ok());
    EXPECT_EQ(read().DescriptorCount(), 1024);
}

}  // namespace

namespace {

// The cache stands for the file only while the file keeps the stamp it had settled with: a
// rewrite of the same length, in place, a moment after the read is read again.
TEST_F(ChannelDescriptorsTest, TheCacheReadsAFileRewrittenInPlaceAgain) {
    write(DescriptorFileWriter().descriptor(named("Speed")).descriptor(named("Rpm")));
    shared::ChannelDescriptorCache cache;
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
    EXPECT_FALSE(cache.Stamp) << "a file written just now has not settled";

    // Once settled, the stamp is kept and a rewrite of the same length changes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
    ASSERT_TRUE(cache.Stamp);
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
    EXPECT_EQ(name(table.Descriptors[0]), "Speed");

    // The first rewrite meets a settled stamp. The second follows at once, when the stamp of the
    // first rewrite has not settled, so the cache must not rely on it either.
    for (const char* renamed : {"Brake", "Clutch"}) {
        const auto bytes = DescriptorFileWriter().descriptor(named(renamed)).descriptor(named("Rpm")).bytes();
        ASSERT_EQ(bytes.size(), fileBytes().size());
        // Writing at position 0 keeps the file's identity, and the assertion before it makes sure
        // of the same length, so only the file's times can give the change away.
        ASSERT_TRUE(platform::writeFileAt(dsc().string(), 0, bytes).ok());
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
        EXPECT_EQ(name(table.Descriptors[0]), renamed);
        EXPECT_EQ(name(table.Descriptors[1]), "Rpm");
    }
}

// Every write replaces the file whole through a temporary file. A link at its path (the file
// kept on a share) stays a link: the file it leads to is replaced, and the cache, whose stamp
// holds the file's identity, reads the new file at once.
TEST_F(ChannelDescriptorsTest, WritesReplaceTheFileWholeAndKeepALinkAtItsPath) {
    shared::CarChannelTable car;
    // One case for each kind of write. Every case changes something the file does not hold yet,
    // because the comparison with the old bytes would otherwise fail without saying anything about
    // the link.
    const struct {
        const char* what;
        std::function<platform::Status(shared::ChannelDescriptorTable&)> write;
    } cases[] = {
        {"group names",
         [this](shared::ChannelDescriptorTable& table) {
             table.GroupNames[2] = "Brakes";
             return shared::WriteChannelGroups(setup(), table);
         }},
        {"a car channel entry",
         [this, &car](shared::ChannelDescriptorTable& table) {
             // The entry is copied from the descriptor, so it carries the right descriptor number;
             // the write goes by that number and not by the place in the car's table.
             car.Entries[3] = table.Descriptors[3];
             car.Entries[3].UpperScale = 42.0f;
             return shared::WriteChannelDescriptor(setup(), table, car, 3);
         }},
        {"a new descriptor",
         [this](shared::ChannelDescriptorTable& table) {
             shared::ChannelDescriptor buffer;
             platform::storeText(buffer.ChannelName, "Brake Temp FL");
             return shared::AddDefaultChannelDescriptor(setup(), table, buffer);
         }},
        {"an update",
         [this](shared::ChannelDescriptorTable& table) {
             auto d = table.Descriptors[5];
             d.LowerScale = -7.0f;
             return shared::UpdateChannelDescriptor(setup(), table, d);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = m_setup / "ELSEWHERE.DSC";
        ASSERT_TRUE(DescriptorFileWriter().fillTo(40).write(target).ok());
        const auto targetBytes = *platform::readFile(target.string());
        // The case before ended with a plain file at this path, and a link cannot be created where
        // a file already exists.
        fs::remove(dsc());
        fs::create_symlink(target, dsc());

        // The cache is filled before the write and used again after it, so it holds the old
        // content at the moment when it has to notice the new file.
        shared::ChannelDescriptorCache cache;
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table, cache).ok());
        const auto written = c.write(table);
        ASSERT_TRUE(written.ok()) << written.message();
        EXPECT_TRUE(fs::is_symlink(dsc()));
        EXPECT_NE(*platform::readFile(target.string()), targetBytes)
            << "the file the link leads to is written";
        EXPECT_EQ(fileBytes(), *platform::readFile(target.string()));
        // The written file takes the place of the link, so the path now leads to it directly. The
        // cache has to give its content and not what it read through the link before the write.
        fs::remove(dsc());
        fs::rename(target, dsc());

        shared::ChannelDescriptorTable cached;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), cached, cache).ok());
        EXPECT_EQ(cached.GroupNames, read().GroupNames);
        EXPECT_EQ(cached.Descriptors, read().Descriptors);
        EXPECT_EQ(cached.Descriptors, table.Descriptors);
    }
    // The file left over is that of the last case, which started from 40 descriptors again and
    // updated number 5 without appending.
    EXPECT_EQ(read().DescriptorCount(), 40);
    EXPECT_EQ(read().Descriptors[5].LowerScale, -7.0f);
}

}  // namespace
