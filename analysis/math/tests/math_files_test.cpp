#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/core/outing_constants_block.h"
#include "analysis/math/math_constants.h"
#include "analysis/math/math_definitions.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/raw_write.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testdata/stand_in_files.h"
#include "tools/testsupport/file_size_limit.h"
#include "shared/math/tests/setup_folder.h"

namespace analysis::math {
namespace {

using MathFiles = shared::math::SetupFolder;

TEST_F(MathFiles, DefinitionLinesSplitIntoNameIdAndExpression) {
    write("MATHCHL.DEF",
          "[ZAQ Math Channels]\r\nRear_Diff[003] = Wheel_Speed_L - Wheel_Speed_R\r\nSpeed,Diff[001] = 2\r\n"
          "\"Q[1] = a, b\"\r\n[005] = 2\r\nOil = 2\r\nGear[2.5] = 1\r\nGear[3.5] = 1\r\nGear[x] = 1\r\n"
          "Lat[001] = ABS (Speed)\r\nLat[001] = ABSOLUTE\r\n[ZAQ Math Channels]\r\n"
          "A_name_that_is_longer_than_thirty_two[1] = 1\r\n");
    MathLoad load = LoadMathChannels(setup());
    // The long name cannot be kept: said once, as a save would write the line anew.
    ASSERT_EQ(load.Messages.size(), 1u);
    EXPECT_NE(load.Messages[0].Text.find("longer than 32 characters (A_name_that_is_longer_than_thirty_two)"),
              std::string::npos)
        << load.Messages[0].Text;
    EXPECT_FALSE(ParseMathChannels(load.Table).has_value());
    struct Row {
        const char* name;
        std::int16_t id;
        const char* expression;
    } rows[] = {
        {"Rear_Diff", 3, "Wheel_Speed_L - Wheel_Speed_R"},
        {"Undefined", 1, "Speed"},
        {"Diff", 1, "2"},
        {"Q", 1, "a, b"},
        {"Undefined", 5, "2"},
        {"Undefined", 5, "2"},
        {"Gear", 2, "1"},
        {"Gear", 4, "1"},
        {"Gear", 0, "1"},
        {"Lat", 1, " ABS (Speed)"},
        {"Lat", 1, "ABSOLUTE"},
        {"A_name_that_is_longer_than_thirt", 1, "1"},
    };
    ASSERT_EQ(load.Table.Records.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(load.Table.Records[i].Name, rows[i].name);
        EXPECT_EQ(load.Table.Records[i].Id, i == 1 ? 1 : rows[i].id);
        EXPECT_EQ(load.Table.Records[i].Expression, rows[i].expression);
    }
    // "Oil = 2" has no brackets: its id is its own position.
    EXPECT_EQ(load.Table.Records[5].Id, 5);

    load.Table.Records.push_back({
        "",
        0,
        "Bad]x[ = 1",
        "",
    });
    const auto failed = ParseMathChannels(load.Table);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->Text, "Error processing math definitions");
    EXPECT_EQ(load.Table.Records.back().Name, "Bad]x");
}

TEST_F(MathFiles, OneLimitForLoadingAndSavingDefinitions) {
    // 257 definitions fit the table and load whole; a 258th cuts the load short with a warning.
    std::string text = "[ZAQ Math Channels]\r\n";
    for (int k = 0; k < 257; ++k)
        text += BuildDefinitionLine("M" + std::to_string(k), static_cast<std::size_t>(k), "1") + "\r\n";
    write("MATHCHL.DEF", text);
    MathLoad whole = LoadMathChannels(setup());
    EXPECT_EQ(whole.Table.Records.size(), 257u);
    EXPECT_FALSE(whole.Table.State.isPartial());
    EXPECT_TRUE(whole.Messages.empty());

    write("MATHCHL.DEF", text + "Extra[257] = 1\r\n");
    MathLoad cut = LoadMathChannels(setup());
    EXPECT_EQ(cut.Table.Records.size(), 257u);
    EXPECT_TRUE(cut.Table.State.isPartial());
    ASSERT_EQ(cut.Messages.size(), 1u);
    EXPECT_EQ(cut.Messages[0].Title, "Load math channels");
    EXPECT_NE(cut.Messages[0].Text.find("the last 1 of its 258 definitions"), std::string::npos)
        << cut.Messages[0].Text;
    // Read in part: not saved over of the program's own doing.
    EXPECT_EQ(SaveMathChannels(cut.Table.Records, cut.Table, setup(), platform::WriteIntent::Own).code(),
              platform::ErrorCode::Refused);

    // The table read before the file got its 258th definition: its one change is merged into the
    // file as it stands, asking nothing, and the other program's definition stays.
    ASSERT_FALSE(ParseMathChannels(whole.Table));
    const std::vector<MathDefinition> opened = whole.Table.Records;
    whole.Table.Records[0].Expression = "2";
    const auto saved = SaveMathChannels(opened, whole.Table, setup(), platform::WriteIntent::Own);
    ASSERT_TRUE(saved.ok()) << saved.message();
    std::string merged = text + "Extra[257] = 1\r\n";
    merged.replace(merged.find("M0[000] = 1"), 11, "M0[000] = 2");
    EXPECT_EQ(read("MATHCHL.DEF"), merged);
}

// A definition is known by its name: one the window renamed is still the one it read, and a
// rename to the name another program gave a definition meanwhile is refused, writing nothing.
TEST_F(MathFiles, ARenamedDefinitionStaysTheOneRead) {
    write("MATHCHL.DEF", "[ZAQ Math Channels]\r\nRatio[000] = RPM / 2\r\nGain[001] = 3\r\n");
    MathLoad load = LoadMathChannels(setup());
    ASSERT_FALSE(ParseMathChannels(load.Table));
    const std::vector<MathDefinition> opened = load.Table.Records;
    MathDefinitionTable window = load.Table;
    window.Records[0].Name = "Speed_Ratio";
    write("MATHCHL.DEF", "[ZAQ Math Channels]\r\nRatio[000] = RPM / 4\r\nGain[001] = 3\r\n");
    ASSERT_TRUE(SaveMathChannels(opened, window, setup(), platform::WriteIntent::Own).ok());
    EXPECT_EQ(read("MATHCHL.DEF"), "[ZAQ Math Channels]\r\nSpeed_Ratio[000] = RPM / 4\r\nGain[001] = 3\r\n");

    const std::string theirs =
        "[ZAQ Math Channels]\r\nRatio[000] = RPM / 2\r\nGain[001] = 3\r\nSpeed_Ratio[002] = 1\r\n";
    write("MATHCHL.DEF", theirs);
    window = load.Table;
    window.Records[0].Name = "Speed_Ratio";
    EXPECT_EQ(SaveMathChannels(opened, window, setup(), platform::WriteIntent::Own).code(),
              platform::ErrorCode::Refused);
    EXPECT_EQ(read("MATHCHL.DEF"), theirs);
}

// A save of the first definition writes it over the file as it stands and keeps every other line
// byte for byte: a quoted item over a bare LF, one open to the file's end, and the heading line
// with a definition behind it, which stays the first line.
TEST_F(MathFiles, ASaveKeepsTheLinesItDoesNotChangeByteForByte) {
    const struct {
        const char* name;
        std::string file;
        std::string saved;
    } cases[] = {
        {"a bare LF in a quoted item", "[ZAQ Math Channels]\r\nA[000] = 1\r\n\"B[001] = 2\nx\"\n",
         "[ZAQ Math Channels]\r\nA[000] = 1 + 2\r\n\"B[001] = 2\nx\"\n"},
        {"an item open to the file's end", "[ZAQ Math Channels]\r\nA[000] = 1\r\n\"B[001] = 2\r\nx",
         "[ZAQ Math Channels]\r\nA[000] = 1 + 2\r\n\"B[001] = 2\r\nx"},
        {"a definition on the heading line", "[ZAQ Math Channels],A[000] = 1\r\nB[001] = 2\r\n",
         "[ZAQ Math Channels],A[000] = 1 + 2\r\nB[001] = 2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("MATHCHL.DEF", c.file);
        MathLoad load = LoadMathChannels(setup());
        ASSERT_FALSE(ParseMathChannels(load.Table));
        MathDefinitionTable window = load.Table;
        window.Records[0].Expression = "1 + 2";
        ASSERT_TRUE(SaveMathChannels(load.Table.Records, window, setup(), platform::WriteIntent::Own).ok());
        EXPECT_EQ(read("MATHCHL.DEF"), c.saved);
    }
}

TEST_F(MathFiles, FailedSavesAreReportedAndLeaveTheOldFile) {
    MathDefinitionTable table;
    table.Records.push_back({"B", 0, "B[000] = 2", "2"});
    // A setup folder that is a file: nothing can be written there.
    write("NOTAFOLDER", "x");
    EXPECT_FALSE(SaveMathChannels({}, table, (dir / "NOTAFOLDER").string(), platform::WriteIntent::Own).ok());

    write("MATHCHL.DEF", "[ZAQ Math Channels]\r\nA[000] = 1\r\n");
    // A folder that refuses writing (unless the tests run with rights that ignore it).
    ::chmod(dir.c_str(), 0500);
    if (::access(dir.c_str(), W_OK) != 0) {
        table.State = {};
        EXPECT_FALSE(SaveMathChannels({}, table, setup(), platform::WriteIntent::Own).ok());
    }
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(read("MATHCHL.DEF"), "[ZAQ Math Channels]\r\nA[000] = 1\r\n");
}

// An outing's data file whose samples end at `samplesEnd` (a 1-based position), as opened.
core::OutingRecord outingOf(const std::filesystem::path& path, const std::vector<std::uint8_t>& file,
                            std::size_t samples) {
    core::OutingRecord outing;
    outing.DataFilePath = path.string();
    outing.SampleDataEnd = static_cast<std::int32_t>(samples + 1);
    outing.FileMark = core::MarkOf(*shared::CarConfig::fromBytes(file), samples);
    return outing;
}

TEST_F(MathFiles, OutingConstantsAreWrittenInPlaceBehindTheSamples) {
    // A header and 100 bytes of samples, then an older block of five constants.
    testdata::LoggerDataWriter w;
    std::vector<std::uint8_t> file =
        w.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(50, 7))).bytes();
    const std::size_t samples = file.size();
    const auto old = core::EncodeOutingConstantsBlock({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}});
    file.insert(file.end(), old.begin(), old.end());
    ASSERT_TRUE(platform::writeFileAtomically((dir / "RUN.DAT").string(), file).ok());
    core::OutingRecord outing = outingOf(dir / "RUN.DAT", file, samples);
    ASSERT_TRUE(
        SaveOutingConstants(outing, {{"Ratio", "1.5E2"}, {"Link", "App|T!I"}, {"Gain", "-1"}}, {}, old).ok());
    const auto bytes = *platform::readFile(outing.DataFilePath);
    ASSERT_EQ(bytes.size(), file.size());  // never shortened
    EXPECT_EQ(bytes[samples - 1], file[samples - 1]);
    EXPECT_TRUE(std::equal(old.end() - 72, old.end(), bytes.end() - 72));  // the old block's tail stays
    auto block = core::ReadOutingConstantsBlock(outing.DataFilePath, outing.SampleDataEnd);
    ASSERT_TRUE(block.ok() && block->has_value());
    ASSERT_EQ((*block)->size(), 3u);
    EXPECT_EQ((**block)[0].Value, 150.0f);
    EXPECT_EQ((**block)[1].Value, 0.0f);
    EXPECT_EQ((**block)[2].Name, "Gain");

    // A data file that is gone is reported, not taken for success.
    outing.DataFilePath = (dir / "GONE.DAT").string();
    EXPECT_FALSE(SaveOutingConstants(outing, {{"Ratio", "1"}}).ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "GONE.DAT"));
}

// The block is rewritten in place: a save that cannot complete leaves the file as it was, the
// constants saved before among it, and a file that is not the outing's own is never written.
TEST_F(MathFiles, AnOutingConstantsSaveThatCannotCompleteLeavesTheFileAsItWas) {
    testdata::LoggerDataWriter w;
    const auto outingFile = w.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(50, 7))).bytes();
    const auto path = dir / "RUN.DAT";
    const core::OutingRecord outing = outingOf(path, outingFile, outingFile.size());
    std::vector<shared::math::ConstantRecord> many;
    for (int i = 0; i < 500; ++i) many.push_back({"C" + std::to_string(i), std::to_string(i)});

    auto withOld = outingFile;
    const auto old = core::EncodeOutingConstantsBlock({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    withOld.insert(withOld.end(), old.begin(), old.end());
    ASSERT_TRUE(platform::writeFileAtomically(path.string(), withOld).ok());
    {
        test_support::FileSizeLimit fullDisk(withOld.size() + 4096);
        EXPECT_FALSE(SaveOutingConstants(outing, many, {}, old).ok());
    }
    EXPECT_EQ(*platform::readFile(path.string()), withOld);

    for (const auto& standIn : testdata::standInsFor(outingFile)) {
        SCOPED_TRACE(standIn.what);
        ASSERT_TRUE(platform::writeFileAtomically(path.string(), standIn.bytes).ok());
        EXPECT_FALSE(SaveOutingConstants(outing, {{"Ratio", "1"}}).ok());
        EXPECT_EQ(*platform::readFile(path.string()), standIn.bytes);
    }
}

// A constant the user did not edit is written back with every bit of the value read, though the
// list shows it to seven digits and an earlier constant was deleted before it: under another
// program's change to it, that change stands, and nothing is asked.
TEST_F(MathFiles, AnOutingConstantNotEditedKeepsEveryBitRead) {
    testdata::LoggerDataWriter w;
    std::vector<std::uint8_t> file =
        w.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(50, 7))).bytes();
    const std::size_t samples = file.size();
    const float fine = std::nextafter(1.0f, 2.0f);  // shown "1"
    const std::vector<core::OutingConstantEntry> read{{"Gain", 2.0f}, {"Trim", fine}, {"Wing", 3.0f}};
    const auto block = core::EncodeOutingConstantsBlock(read);
    file.insert(file.end(), block.begin(), block.end());
    const auto path = dir / "RUN.DAT";
    const core::OutingRecord outing = outingOf(path, file, samples);
    // Gain deleted, Wing set to 4; Trim as the list shows it.
    const std::vector<shared::math::ConstantRecord> shown{{"Trim", platform::cstr(fine)}, {"Wing", "4"}};
    ASSERT_EQ(shown[0].Value, "1");
    for (const float theirTrim : {fine, 5.0f}) {
        SCOPED_TRACE(theirTrim == fine ? "as read" : "Trim changed by another program");
        ASSERT_TRUE(platform::writeFileAtomically(path.string(), file).ok());
        auto theirs = read;
        theirs[1].Value = theirTrim;
        ASSERT_TRUE(
            platform::writeFileAt(path.string(), samples, core::EncodeOutingConstantsBlock(theirs)).ok());
        const auto written = SaveOutingConstants(outing, shown, read, block);
        ASSERT_TRUE(written.ok()) << written.error().message;
        const auto now = core::ReadOutingConstantsBlock(path.string(), outing.SampleDataEnd);
        ASSERT_TRUE(now.ok() && now->has_value());
        ASSERT_EQ((**now).size(), 2u);
        EXPECT_EQ((**now)[0].Name, "Trim");
        EXPECT_EQ(std::bit_cast<std::uint32_t>((**now)[0].Value), std::bit_cast<std::uint32_t>(theirTrim));
        EXPECT_EQ((**now)[1].Value, 4.0f);
    }
}

}  // namespace
}  // namespace analysis::math

namespace analysis::math {
namespace {

using MathFilesLines = shared::math::SetupFolder;

// Every line is read, the last one also without its line end and up to a Ctrl-Z that ends the
// text; a file without its heading is no math definition file: said once, and no definition
// (no "Undefined" channel) comes of it.
TEST_F(MathFilesLines, EveryLineIsReadAndAFileWithoutItsHeadingGivesNothing) {
    for (const char* tail : {"", "\x1a", "\r\n\x1a"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(tail)));
        write("MATHCHL.DEF",
              std::string("[ZAQ Math Channels]\r\nRatio[000] = RPM / 2\r\nGain[001] = 3") + tail);
        MathLoad load = LoadMathChannels(setup());
        EXPECT_TRUE(load.Messages.empty());
        ASSERT_EQ(load.Table.Records.size(), 2u);
        EXPECT_EQ(load.Table.Records[1].DefinitionLine, "Gain[001] = 3");
    }
    write("MATHCHL.DEF", "Ratio[000] = RPM / 2\r\nOil = 2\r\n");
    MathLoad none = LoadMathChannels(setup());
    EXPECT_TRUE(none.Table.State.isUnusable());
    EXPECT_TRUE(none.Table.Records.empty());
    ASSERT_EQ(none.Messages.size(), 1u);
    EXPECT_NE(none.Messages[0].Text.find("ZAQ Math Channels"), std::string::npos) << none.Messages[0].Text;
}

}  // namespace
}  // namespace analysis::math
