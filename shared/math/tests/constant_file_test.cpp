// The constant file read line by line: every line is read (the last one also without its line
// end, up to a Ctrl-Z that ends the text), a file without its heading is no constant file,
// and a save puts back the lines that are no constants and writes unchanged constants as read.
#include "shared/math/constant_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/math/math_constants.h"
#include "shared/math/tests/setup_folder.h"

namespace shared::math {
namespace {

using ConstantFileLinesTest = SetupFolder;

TEST_F(ConstantFileLinesTest, EveryLineIsReadUpToACtrlZThatEndsTheText) {
    const std::vector<ConstantRecord> both = {{"Gain", "2"}, {"Ratio", "3"}};
    struct Case {
        const char* name;
        std::string tail;
        bool partial;
    } cases[] = {
        {"no line end after the last line", "", false},
        {"a Ctrl-Z behind the last line", "\x1a", false},
        {"a line end and Ctrl-Zs", "\r\n\x1a\x1a", false},
        {"bytes behind the Ctrl-Z",
         "\x1a"
         "Mass = 600\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("CONSTANT.DEF", "[ZAQ Global Constants]\r\nGain = 2\r\nRatio = 3" + c.tail);
        const ConstantsLoad load = LoadGlobalConstants(setup());
        EXPECT_EQ(load.Constants, both);
        EXPECT_TRUE(load.State.isLoaded());
        EXPECT_EQ(load.State.isPartial(), c.partial) << load.State.notKept;
        // Said once when the file holds more than was read, and only then.
        ASSERT_EQ(load.Messages.size(), c.partial ? 1u : 0u);
        if (c.partial) {
            EXPECT_NE(load.Messages[0].Text.find((dir / "CONSTANT.DEF").string()), std::string::npos);
            EXPECT_NE(load.Messages[0].Text.find("behind the Ctrl-Z"), std::string::npos);
        }
    }
}

TEST_F(ConstantFileLinesTest, AFileWithoutItsHeadingIsNoConstantFile) {
    write("CONSTANT.DEF", "Gain = 2\r\n; tuned\r\nRatio = 3\r\n");
    const ConstantsLoad load = LoadGlobalConstants(setup());
    EXPECT_TRUE(load.State.isUnusable());
    EXPECT_TRUE(load.Constants.empty());
    ASSERT_EQ(load.Messages.size(), 1u);
    EXPECT_NE(load.Messages[0].Text.find("ZAQ Global Constants"), std::string::npos) << load.Messages[0].Text;
}

// An edit keeps what the user wrote around the constants: notes and blank lines in their place,
// unchanged constants as written, and a long name that was not edited whole.
TEST_F(ConstantFileLinesTest, ASaveKeepsNoteLinesAndUnchangedLinesAsRead) {
    const std::string longName = "Front_Wing_Angle_At_Low_Downforce_Setting";
    write("CONSTANT.DEF", "[ZAQ Global Constants]\r\n; front\r\nC2=5\r\n" + longName +
                              " = 1.5\r\n\r\n; rear\r\nGain = 2\r\nOld = 1\r\n; end\r\n");
    ConstantsLoad load = LoadGlobalConstants(setup());
    ASSERT_EQ(load.Constants.size(), 4u);
    // The long name is said: the table holds 32 characters of it.
    EXPECT_TRUE(load.State.isPartial());

    // Nothing changed: the lines a save would write are the file's own.
    const std::vector<std::string> same = ConstantFileLines(load.Layout, kConstantHeading, load.Constants);
    std::string text;
    for (const auto& line : same) text += line + "\r\n";
    EXPECT_EQ(text, read("CONSTANT.DEF"));

    std::vector<ConstantRecord> edited = load.Constants;
    edited[2].Value = "2.5";           // Gain
    edited.erase(edited.begin() + 3);  // Old
    edited.push_back({"Mass", "600"});
    // Read in part: refused as the program's own write, written with Yes to the box that said so.
    const auto refused =
        SaveGlobalConstants(setup(), edited, load.Layout, load.State, platform::WriteIntent::Own);
    ASSERT_EQ(refused.code(), platform::ErrorCode::Refused) << refused.message();
    ASSERT_TRUE(SaveGlobalConstants(setup(), edited, load.Layout, load.State,
                                    platform::WriteIntent::Own.confirming(refused.error()))
                    .ok());
    EXPECT_EQ(read("CONSTANT.DEF"), "[ZAQ Global Constants]\r\n; front\r\nC2=5\r\n" + longName +
                                        " = 1.5\r\n\r\n; rear\r\nGain = 2.5\r\nMass = 600\r\n; end\r\n");
    // The state is now the version written: the next save of the program's own may go over it.
    EXPECT_TRUE(platform::mayWriteOver(load.State, platform::WriteIntent::Own).ok());
}

// What a save writes is read back as the same constants: a name or value holding a comma, which
// the reader takes only from a quoted item, stays one constant when its line is written anew.
TEST_F(ConstantFileLinesTest, ConstantsWrittenAnewAreReadBackAsTheyWere) {
    struct Case {
        const char* name;
        std::string lines;
    } cases[] = {
        {"a quoted name with a comma beside another item", "\"Wing, front = 2\", Gain = 3\r\n"},
        {"a quoted value with a comma", "\"Live = a, b\"\r\n"},
        {"plain items on one line", "A = 1,B = 2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConstantFileRead first =
            ReadConstantFileText("[ZAQ Global Constants]\r\n" + c.lines, kMaxConstants);
        ASSERT_FALSE(first.Constants.empty());
        // Every constant written anew, as after an edit of each.
        std::string written;
        for (const auto& line : ConstantFileLines({}, kConstantHeading, first.Constants))
            written += line + "\r\n";
        EXPECT_EQ(ReadConstantFileText(written, kMaxConstants).Constants, first.Constants) << written;
        // And beside the lines read, as a save after an edit elsewhere in the file writes them.
        written.clear();
        for (const auto& line : ConstantFileLines(first.Layout, kConstantHeading, first.Constants))
            written += line + "\r\n";
        EXPECT_EQ(ReadConstantFileText(written, kMaxConstants).Constants, first.Constants) << written;
    }
}

// A quoted item whose name is blanks alone was read as a constant of no name, which a save wrote
// as a line read as no constant: it went without a word. Now its line is no constant: the read is
// in part, said naming the line, and a save keeps the line as it stands.
TEST_F(ConstantFileLinesTest, ALineGivingAConstantNoNameIsSaidAndKept) {
    const std::string file = "[ZAQ Global Constants]\r\nGain = 2\r\n\"  = 5\"\r\nRatio = 3\r\n";
    write("CONSTANT.DEF", file);
    ConstantsLoad load = LoadGlobalConstants(setup());
    EXPECT_EQ(load.Constants, (std::vector<ConstantRecord>{{"Gain", "2"}, {"Ratio", "3"}}));
    ASSERT_TRUE(load.State.isPartial());
    ASSERT_EQ(load.Messages.size(), 1u);
    EXPECT_NE(load.Messages[0].Text.find("line 3 (\"\"  = 5\"\"), which gives a constant no name"),
              std::string::npos)
        << load.Messages[0].Text;

    std::vector<ConstantRecord> edited = load.Constants;
    edited[0].Value = "2.5";
    const auto refused =
        SaveGlobalConstants(setup(), edited, load.Layout, load.State, platform::WriteIntent::Own);
    ASSERT_EQ(refused.code(), platform::ErrorCode::Refused) << refused.message();
    ASSERT_TRUE(SaveGlobalConstants(setup(), edited, load.Layout, load.State,
                                    platform::WriteIntent::Own.confirming(refused.error()))
                    .ok());
    EXPECT_EQ(read("CONSTANT.DEF"), "[ZAQ Global Constants]\r\nGain = 2.5\r\n\"  = 5\"\r\nRatio = 3\r\n");
}

}  // namespace
}  // namespace shared::math
