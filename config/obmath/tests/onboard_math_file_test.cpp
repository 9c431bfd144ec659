#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/obmath/onboard_math_file.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

void writeMathFile(const test_support::ScratchDir& dir, const std::string& text) {
    std::ofstream(dir.file("OBMATH.DEF"), std::ios::binary) << text;
}

TEST(OnboardMathFile, ReadsAtMostThirtyTwoDefinitionsAndSkipsEmptyLines) {
    test_support::ScratchDir dir;
    std::string text = "[Onboard Math Definitions]\r\nFirst[000] = Map * 1.5\r\n\r\n";
    for (int j = 1; j < 40; ++j) text += "Chan" + std::to_string(j) + "[" + std::to_string(j) + "] = 1\r\n";
    writeMathFile(dir, text);
    const auto read = config::ReadMathFile(dir.str());
    ASSERT_TRUE(read.status.ok());
    ASSERT_EQ(read.definitions.lines.size(), 32u);
    EXPECT_EQ(read.definitions.lines[0], "First[000] = Map * 1.5");
    EXPECT_EQ(read.definitions.names[1], "Chan1");
    EXPECT_EQ(read.definitions.names[31], "Chan31");
}

// Only lines of the form name[nnn] = math are definitions; any other is named with the line it
// stands on (counted over CR LF, LF and CR line ends, commas splitting items within a line) and
// the file counts as read in part.
TEST(OnboardMathFile, LinesThatAreNoDefinitionsAreNamedByTheirLine) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> names;
        std::string said;  // empty: the whole file was read
    } cases[] = {
        {"whole definitions", "A[000] = 1\r\nB[001] = 2\r\n", {"A", "B"}, ""},
        {"cut inside a name", "A[000] = 1\r\nB[0", {"A"}, "line 3 (\"B[0\")"},
        {"cut before the equals sign", "A[000] = 1\r\nB[001]", {"A"}, "line 3 (\"B[001]\")"},
        {"an item behind a comma", "A[000] = 1, junk\r\n\r\nB[001] = 2\r\n", {"A", "B"}, "line 2 (\"junk\")"},
        {"after LF and CR line ends",
         "\nA[000] = 1\rNoName = 2\nX\n",
         {"A"},
         "line 4 (\"NoName = 2\") and 1 more lines, which are no definitions"},
        {"a name in front of its bracket only", "[003] = 2\r\n", {}, "line 2 (\"[003] = 2\")"},
        // The math string follows the first "=": one in the name or the number would take them
        // into it, and a save would write a line read as another.
        {"an equals sign in the name",
         "A[000] = 1\r\nK = 3[001] = 2\r\n",
         {"A"},
         "line 3 (\"K = 3[001] = 2\")"},
        {"a name of blanks alone", "\"  [000] = 1\"\r\nB[001] = 2\r\n", {"B"}, "line 2 (\"  [000] = 1\")"},
        {"an equals sign in the number", "A[0=0] = 1\r\nB[001] = 2\r\n", {"B"}, "line 2 (\"A[0=0] = 1\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        writeMathFile(dir, "[Onboard Math Definitions]\r\n" + c.body);
        const auto read = config::ReadMathFile(dir.str());
        EXPECT_TRUE(read.status.ok());
        EXPECT_EQ(read.definitions.names, c.names);
        EXPECT_EQ(read.definitions.lines.size(), c.names.size());
        EXPECT_EQ(read.state.isPartial(), !c.said.empty());
        if (!c.said.empty()) {
            EXPECT_NE(read.state.describePartial().find(dir.file("OBMATH.DEF")), std::string::npos);
            EXPECT_NE(read.state.notKept.find(c.said), std::string::npos) << read.state.notKept;
        }
    }
}

TEST(OnboardMathFile, MissingAndForeignFiles) {
    test_support::ScratchDir dir;
    auto read = config::ReadMathFile(dir.str());
    EXPECT_TRUE(read.status.ok());
    EXPECT_TRUE(read.definitions.lines.empty());

    writeMathFile(dir, "[Onboard Constant Definitions]\r\nGain = 2\r\n");
    read = config::ReadMathFile(dir.str());
    // The message names the file and why, behind the text it has always begun with.
    EXPECT_EQ(read.status.message(), "Invalid Math definitions file\nThe file " + dir.file("OBMATH.DEF") +
                                         " cannot be used: its first line does not hold \"Onboard Math\".");
    EXPECT_TRUE(read.state.isUnusable());
    EXPECT_TRUE(read.definitions.lines.empty());
}

TEST(OnboardMathFile, NamesOfDefinitionLines) {
    struct Case {
        const char* line;
        const char* name;
    } cases[] = {
        {"Boost[002] = Map * 1.5", "Boost"},
        {"NoBracket = 2", "Undefined"},
        {"[003] = 2", "Undefined"},
        {"A name that is longer than thirty-two characters[004] = 1", "A name that is longer than thirt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(config::definitionName(c.line), c.name);
    }
}

TEST(OnboardMathFile, ItemsSplitAtLineEndsAndCommasAndRunThroughQuotes) {
    const auto items = config::splitDefinitionItems("  a = 1, b\r\n\"c, d\" tail,e\n\nf");
    const std::vector<std::string> expected = {"a = 1", "b", "c, d", "e", "", "f"};
    EXPECT_EQ(items, expected);
}

}  // namespace

namespace {

TEST(CarConstantsFile, ReadsNamedValuesAndSkipsTheRest) {
    test_support::ScratchDir dir;
    std::ofstream(dir.file("OBCONST3.DEF"), std::ios::binary)
        << "[Onboard Constant Definitions]\r\nGain=2\r\n  = 5\r\nOffset =   -1.5\r\nno value line\r\n";
    const auto read = config::ReadCarConstants(dir.str(), 3);
    ASSERT_TRUE(read.status.ok());
    ASSERT_EQ(read.constants.size(), 2u);
    EXPECT_EQ(read.constants[0].name, "Gain");
    EXPECT_EQ(read.constants[0].value, "2");
    EXPECT_EQ(read.constants[1].name, "Offset");
    EXPECT_EQ(read.constants[1].value, "-1.5");
    EXPECT_TRUE(config::ReadCarConstants(dir.str(), 4).constants.empty());
}

// A car holds 64 constants, all of which a save writes: the reader takes as many back, whatever
// empty or note lines stand between them, and says what it leaves.
TEST(CarConstantsFile, TheSixtyFourConstantsOfACarAreReadAndTheRestIsSaid) {
    test_support::ScratchDir dir;
    std::string text = "[Onboard Constant Definitions]\r\n\r\n; set at the test day\r\n";
    for (int k = 0; k < 70; ++k) text += "K" + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
    std::ofstream(dir.file("OBCONST1.DEF"), std::ios::binary) << text;
    auto read = config::ReadCarConstants(dir.str(), 1);
    ASSERT_EQ(read.constants.size(), 64u);
    EXPECT_EQ(read.constants.back().name, "K63");
    EXPECT_TRUE(read.state.isPartial());
    EXPECT_NE(read.state.describePartial().find("the last 6 of its 70 constants"), std::string::npos)
        << read.state.describePartial();

    std::ofstream(dir.file("OBCONST2.DEF"), std::ios::binary) << "[ZAQ Global Constants]\r\nK = 1\r\n";
    read = config::ReadCarConstants(dir.str(), 2);
    EXPECT_EQ(read.status.message().rfind(
                  "Invalid Constant definitions file\nThe file " + dir.file("OBCONST2.DEF"), 0),
              0u);
    EXPECT_TRUE(read.constants.empty());
}

}  // namespace
