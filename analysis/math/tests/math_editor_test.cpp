/*
 * Exercises the editing of math channel definitions in two parts. The MathEditor tests add
 * definitions to a working list, save it to MATHCHL.DEF in a scratch directory and compare the
 * file's bytes, including saves that meet another program's changes or a file loaded only in part.
 * The ValidateString tests need no files: they pass typed text with lists of constant and channel
 * names and check the normalised text, the error and whether it is accepted.
 */
#include "analysis/math/math_editor.h"
#include "analysis/math/math_definitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <fstream>
#include <unistd.h>

#include "tools/testsupport/scratch_dir.h"

namespace analysis::math {
namespace {

class MathEditorTest : public ::testing::Test {
protected:
    // Binary mode keeps the \r\n line ends visible to the comparisons. A file that cannot be
    // opened reads as an empty string.
    std::string read() {
        std::ifstream in(dir / "MATHCHL.DEF", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Declared before dir, whose initialiser calls scratch.path(); members are initialised in
    // order of declaration. Each test gets its own fixture object and so its own ScratchDir.
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
};

TEST_F(MathEditorTest, SavingBuildsDefinitionLinesAndAnEmptyListDeletesTheFile) {
    MathEditor editor;
    MathDefinitionTable table;
    // AddDefinition returns a message when it refuses, so a false result means the definition was
    // added.
    ASSERT_FALSE(editor.AddDefinition("Rear_Diff", "Wheel_Speed_L - Wheel_Speed_R"));
    ASSERT_FALSE(editor.AddDefinition("Speed2", "RPM * 2"));
    // Set by hand so that the check after the save shows that saving clears it. The second save
    // below runs with the flag clear and still deletes the file.
    editor.Changes = true;
    ASSERT_TRUE(editor.SaveMathChanges(table, dir.string(), platform::WriteIntent::Own).Saved);
    EXPECT_FALSE(editor.Changes);
    // The number in brackets is the position in the list, from 000.
    EXPECT_EQ(read(),
              "[ZAQ Math Channels]\r\nRear_Diff[000] = Wheel_Speed_L - Wheel_Speed_R\r\n"
              "Speed2[001] = RPM * 2\r\n");
    // The save also brings the caller's table up to date; its lines carry no line end.
    EXPECT_EQ(table.Records[1].DefinitionLine, "Speed2[001] = RPM * 2");
    editor.Working.clear();
    ASSERT_TRUE(editor.SaveMathChanges(table, dir.string(), platform::WriteIntent::Own).Saved);
    EXPECT_FALSE(std::filesystem::exists(dir / "MATHCHL.DEF"));
    EXPECT_TRUE(table.Records.empty());
}

// Another program saves the file while the window stands: a definition the user has not changed
// takes the file's expression, one the user changed and the one being typed in keep the user's,
// and the save then writes only what the user changed over the file as it stands.
TEST_F(MathEditorTest, FollowsAnotherProgramsSaveInTheDefinitionsTheUserLeft) {
    MathEditor editor;
    MathDefinitionTable table;
    ASSERT_FALSE(editor.AddDefinition("Left", "RPM * 2"));
    ASSERT_FALSE(editor.AddDefinition("Changed", "RPM * 3"));
    ASSERT_FALSE(editor.AddDefinition("Typed", "RPM * 4"));
    ASSERT_TRUE(editor.SaveMathChanges(table, dir.string(), platform::WriteIntent::Own).Saved);
    // Changes the working copy only, so the file and the table still hold RPM * 3.
    editor.Working[1].Expression = "RPM * 30";

    // The other program changes Left and Typed and leaves Changed alone, so each definition meets
    // a different mix of edits.
    std::ofstream(dir / "MATHCHL.DEF", std::ios::binary)
        << "[ZAQ Math Channels]\r\nLeft[000] = RPM * 20\r\nChanged[001] = RPM * 3\r\n"
           "Typed[002] = RPM * 40\r\n";
    MathLoad now = LoadMathChannels(dir.string());
    ASSERT_FALSE(ParseMathChannels(now.Table));
    // The 2 is the index of the definition being typed in. The result lists the definitions that
    // took the file's expression: only Left, as Changed was edited by the user and Typed is in
    // use.
    EXPECT_EQ(editor.Follow(now.Table.Records, 2), std::vector<std::size_t>{0});
    EXPECT_EQ(editor.Working[0].Expression, "RPM * 20");
    EXPECT_EQ(editor.Working[1].Expression, "RPM * 30");
    EXPECT_EQ(editor.Working[2].Expression, "RPM * 4");
    // Typed still differs from the file here, but a difference already seen is not reported again.
    EXPECT_TRUE(editor.Follow(now.Table.Records, 2).empty()) << "nothing new to follow";

    // After Follow the value to compare with is RPM * 20, so returning to RPM * 2 counts as the
    // user's change and is written. Typed was not changed by the user, so the save keeps the
    // file's RPM * 40 although the working list says RPM * 4.
    editor.Working[0].Expression = "RPM * 2";  // the value first shown, set back
    ASSERT_TRUE(editor.SaveMathChanges(table, dir.string(), platform::WriteIntent::Own).Saved);
    EXPECT_EQ(read(),
              "[ZAQ Math Channels]\r\nLeft[000] = RPM * 2\r\nChanged[001] = RPM * 30\r\n"
              "Typed[002] = RPM * 40\r\n");
}

TEST_F(MathEditorTest, OneLimitForNewImportAndSave) {
    // A file that held more than was loaded is not saved over unasked.
    std::ofstream(dir / "MATHCHL.DEF") << "kept";
    MathDefinitionTable table;
    table.State = platform::fileStateNow((dir / "MATHCHL.DEF").string());
    // Marks the state taken from the existing file as a partial load; this is what makes the save
    // below refuse.
    table.State.keptOnlyPart("the last 1 of its 258 definitions");
    MathEditor editor;
    editor.Open(table);
    for (std::size_t k = 0; k < kMaxMathDefinitions; ++k)
        ASSERT_FALSE(editor.AddDefinition("M" + std::to_string(k)));
    // The third argument becomes the title of the refusal, so an import can report the limit under
    // its own name. The refused definition must not enter the working list.
    const auto refused = editor.AddDefinition("More", "1", "Import Math");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Title, "Import Math");
    EXPECT_EQ(editor.Working.size(), kMaxMathDefinitions);

    const auto outcome = editor.SaveMathChanges(table, dir.string(), platform::WriteIntent::Own);
    EXPECT_FALSE(outcome.Saved);
    ASSERT_TRUE(outcome.Message.has_value());
    EXPECT_EQ(outcome.Message->Title, "Save Math");
    // A refused save must leave the file's content untouched.
    EXPECT_EQ(read(), "kept");
}

}  // namespace
}  // namespace analysis::math

namespace analysis::math {
namespace {

TEST(ValidateString, NormalisesNamesOperatorsAndBlanks) {
    const std::vector<std::string> constants = {"Ratio"};
    const std::vector<std::string> channels = {"RPM", "RPM2", "X", "Speed"};
    // An empty error means the text is accepted. Names take the spelling of the list, operators
    // get a blank on each side, and text after the first line is dropped. A function gets its own
    // surrounding blanks, so " +  Sin (" has two before the word, the form MathInfixToPostfix
    // needs. A number may begin with its decimal point but not end with it.
    struct Case {
        const char* typed;
        const char* text;
        const char* error;
    } cases[] = {
        {"rpm*2+ sin(x)", "RPM * 2 +  Sin (X)", ""},
        {"  speed >= ratio  \r\nsecond line", "Speed >= Ratio", ""},
        {"RPM2", "RPM2", ""},
        {"A + Q", "A + Q", "Undefined channel or constant in math string !"},
        {"5.", "5.", "Illegal character in math string !"},
        {".5 + 2.5", ".5 + 2.5", ""},
        {"(X", "(X", "Parenthesis error in math string !"},
        {")X(", ")X(", ""},
        {"_1", "_1", "Unrecognized operator in math string !"},
        {"X<=1", "X <= 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const shared::math::Validation v = ValidateString(c.typed, constants, channels, false);
        EXPECT_EQ(v.Text, c.text);
        EXPECT_EQ(v.Error, c.error);
        EXPECT_EQ(v.Accepted, std::string(c.error).empty());
        // With the last argument true, even the texts that have an error above are accepted.
        EXPECT_TRUE(ValidateString(c.typed, constants, channels, true).Accepted);
    }
    // Candidates in list order: with RPM first, RPM2 is RPM followed by the digit 2.
    EXPECT_EQ(ValidateString("rpm2", {}, {"RPM", "RPM2"}, false).Text, "RPM2");
    // With rpm2 first the whole name matches and the list's lower-case spelling is returned.
    EXPECT_EQ(ValidateString("rpm2", {}, {"rpm2", "RPM"}, false).Text, "rpm2");
    const shared::math::Validation empty = ValidateString("   ", constants, channels, false);
    EXPECT_TRUE(empty.Accepted && empty.Empty);
}

// Typed names match channel and constant names upper-cased as Windows-1252 text: accented
// letters in either case, and no letter that has no capital turned into two.
TEST(ValidateString, NamesMatchWhateverTheCaseOfTheirAccentedLetters) {
    // The literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the f of "ff" would be read as part of \xAB. The same holds for the b and e after
    // the escapes below.
    const std::vector<std::string> constants = {
        "Co\xC3\xAB"
        "ff"};  // Coëff
    const std::vector<std::string> channels = {
        "D\xC3\xA9"
        "bit",
        "Stra\xC3\x9F"
        "e"};  // Débit, Straße
    // The result has the listed spelling whatever the typed case. The sharp s stands only for
    // itself, so STRASSE does not match Straße and is returned as typed with an error.
    struct Case {
        const char* typed;
        const char* text;
        const char* error;
    } cases[] = {
        {"D\xC3\x89"
         "BIT",
         "D\xC3\xA9"
         "bit",
         ""},  // DÉBIT
        {"d\xC3\xA9"
         "bit*2",
         "D\xC3\xA9"
         "bit * 2",
         ""},  // débit*2
        {"CO\xC3\x8B"
         "FF",
         "Co\xC3\xAB"
         "ff",
         ""},  // COËFF
        {"STRA\xC3\x9F"
         "E",
         "Stra\xC3\x9F"
         "e",
         ""},  // STRAßE
        {"STRASSE", "STRASSE", "Undefined channel or constant in math string !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const shared::math::Validation v = ValidateString(c.typed, constants, channels, false);
        EXPECT_EQ(v.Text, c.text);
        EXPECT_EQ(v.Error, c.error);
    }
}

}  // namespace
}  // namespace analysis::math
