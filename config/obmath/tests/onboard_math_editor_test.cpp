/*
 * Exercises the math channel editor in memory: typed math is checked and normalised, channels are
 * named, added, deleted and imported, and a file changed by another program is merged in. The
 * tests share no editor, and each builds its own from definition lines and names. Edits land in
 * the working list, which definitions() turns back into numbered lines for a save. Questions to
 * the user are passed in as callbacks, so a test answers them with a lambda.
 */
#include <gtest/gtest.h>

#include "config/obmath/onboard_math_editor.h"

namespace {

using config::OnboardMathEditor;

const std::vector<std::string> kChannels = {"Speed", "RPM", "Oil_Temp"};

TEST(OnboardMathEditor, ValidationNormalisesForTheCompiler) {
    struct Case {
        const char* typed;
        // A function name carries its own leading blank, so after an operator two blanks stand
        // before Sin. The compiler needs this: with a single blank it stops at the "S" as an
        // illegal character.
        const char* normal;
        const char* error;
    } cases[] = {
        {"speed*2+rpm", "Speed * 2 + RPM", ""},
        {"sin(rpm)*2", " Sin (RPM) * 2", ""},
        {"Speed+sin(RPM)", "Speed +  Sin (RPM)", ""},
        {"Gain * 3.5", "Gain * 3.5", ""},
        {"3.+1", "3.+1", "Illegal character in math string"},
        {"speed ^ 2", "Speed ^ 2", "Unrecognized operator in math string"},
        {"(speed", "(Speed", "Parenthesis error in math string"},
        {"nothing", "nothing", "Undefined channel or constant in math string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The starting math "1" shows whether validate() stored anything: accepted text replaces
        // it, rejected text leaves it.
        OnboardMathEditor editor({{"A[000] = 1"}, {"A"}});
        const auto v = editor.validate(c.typed, {"Gain"}, kChannels);
        EXPECT_EQ(v.Error, c.error);
        if (*c.error == 0) {
            EXPECT_EQ(v.Text, c.normal);
            EXPECT_EQ(editor.working[0].math, c.normal);
        } else {
            EXPECT_EQ(editor.working[0].math, "1");
        }
    }
}

TEST(OnboardMathEditor, NewNamesAndDeletion) {
    OnboardMathEditor editor({});
    EXPECT_FALSE(editor.current);
    auto name = editor.newChannelName("Oil Temp");
    ASSERT_TRUE(std::holds_alternative<std::string>(name));
    editor.addChannel(std::get<std::string>(name));
    EXPECT_EQ(editor.working[0].name, "Oil_Temp");
    const auto refused = editor.newChannelName("Oil_Temp");
    ASSERT_TRUE(std::holds_alternative<config::EditorMessage>(refused));
    EXPECT_EQ(std::get<config::EditorMessage>(refused).text, "Math channel name already in use !");
    // The trailing blank does not count towards the length, so "A " is too short.
    EXPECT_EQ(std::get<config::EditorMessage>(editor.newChannelName("A ")).text,
              "Math channel names must be at least 2 characters");
    EXPECT_EQ(std::get<config::EditorMessage>(editor.newChannelName("A;B")).title, "Check String");

    editor.addChannel("Second");
    editor.addChannel("Third");
    editor.current = 0;
    editor.deleteCurrent();
    // Numbers come from the position in the list: with the first channel gone, Second moves from
    // 001 to 000.
    EXPECT_EQ(editor.definitions().lines, (std::vector<std::string>{"Second[000] = ", "Third[001] = "}));
    EXPECT_EQ(editor.current, 0u);
}

// Imports into an editor that showed no channel are kept by the save.
TEST(OnboardMathEditor, ImportIntoAnEmptyEditorIsSaved) {
    OnboardMathEditor editor({});
    const std::vector<std::pair<std::string, std::string>> items = {{"Boost", "Map * 1.5"},
                                                                    {"Ratio", "Speed / 2"}};
    // The numbers in braces pick entries of items by index.
    editor.importChannels(items, {0, 1}, [](const std::string&) { return true; });
    EXPECT_EQ(editor.current, 0u);
    EXPECT_TRUE(editor.changes);
    EXPECT_EQ(editor.definitions().lines,
              (std::vector<std::string>{"Boost[000] = Map * 1.5", "Ratio[001] = Speed / 2"}));
    // A namesake is overwritten only when the user agrees.
    editor.importChannels({{"Boost", "Map"}}, {0}, [](const std::string&) { return false; });
    EXPECT_EQ(editor.working[0].math, "Map * 1.5");
}

}  // namespace

TEST(OnboardMathEditor, AnotherProgramsSaveReachesTheChannelsTheUserDidNotTouch) {
    OnboardMathEditor editor({{"A[000] = 1", "B[001] = 2", "C[002] = 3"}, {"A", "B", "C"}});
    editor.working[0].math = "5";  // touched
    editor.current = 1;
    editor.deleteCurrent();  // B
    editor.addChannel("D");
    const config::OnboardMathDefinitions file{{"A[000] = 7", "B[001] = 8", "E[002] = 4"}, {"A", "B", "E"}};
    std::vector<std::string> asked;
    // Answering true takes the file's side, false keeps the editor's. B raises no question,
    // although the file changed it from 2 to 8.
    editor.follow(file, [&](const std::string& name, const std::string&) {
        asked.push_back(name);
        return name != "A";
    });
    // A keeps the user's string; B stays deleted; C, deleted there and not touched here, goes; E comes;
    // D, made here, stays.
    const std::vector<config::OnboardMathChannel> expected = {{"A", "5"}, {"E", "4"}, {"D", ""}};
    EXPECT_EQ(editor.working, expected);
    EXPECT_EQ(asked, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(editor.read.lines, file.lines) << "the save merges against the file as it stands";
    EXPECT_EQ(editor.opened.size(), 3u);
    // The selection is optional, so it must be checked before it is dereferenced.
    ASSERT_TRUE(editor.current);
    EXPECT_EQ(editor.working[*editor.current].name, "D");
}
