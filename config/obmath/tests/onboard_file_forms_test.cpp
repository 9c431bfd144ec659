// The on-board math file, the car constant file and the constant file found in a form that
// cannot be used: said once with the file and why, never written over unasked (an OK with
// nothing changed writes nothing over them), and taken again once they are whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/obmath/onboard_constants_editor.h"
#include "config/obmath/onboard_math_file.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct OnboardFile {
    const char* file;
    std::string good;
    const char* partText;  // the message the reader has always given for a failed read
    // Reads the file: its state, its message (empty when none) and the names it yields.
    std::function<std::tuple<platform::FileState, std::string, std::vector<std::string>>(const std::string&)>
        read;
    // Writes it as the program's own doing.
    std::function<platform::Status(const std::string&, platform::FileState)> writeOwn;
};

TEST(OnboardFileForms, AFileThatCannotBeUsedIsSaidOnceAndNotWrittenOverUnasked) {
    const std::vector<OnboardFile> files = {
        {"OBMATH.DEF", "[Onboard Math Definitions]\r\nSpeed_kmh[000] = Speed * 3.6\r\nRear[001] = Speed\r\n",
         "Error loading math definitions",
         [](const std::string& math) {
             auto r = config::ReadMathFile(math);
             return std::tuple{r.state, r.status.message(), r.definitions.names};
         },
         [](const std::string& math, platform::FileState state) {
             return config::WriteMathFile(math, {}, {}, state, platform::WriteIntent::Own);
         }},
        {"OBCONST1.DEF", "[Onboard Constant Definitions]\r\nGain = 2\r\nOffset_Front_Axle = 0.25\r\n",
         "Error loading constant definitions",
         [](const std::string& math) {
             auto r = config::ReadCarConstants(math, 1);
             std::vector<std::string> names;
             for (const auto& c : r.constants) names.push_back(c.name + " = " + c.value);
             return std::tuple{r.state, r.status.message(), names};
         },
         [](const std::string& math, platform::FileState state) {
             return config::WriteCarConstants(math, 1, {}, {}, state, platform::WriteIntent::Own);
         }},
    };
    for (const OnboardFile& f : files) {
        for (const auto& form : test_support::unusableFileForms()) {
            // A text cut inside a line reads as lines, the last without its line end.
            if (form.form == test_support::FileForm::CutShort) continue;
            SCOPED_TRACE(std::string(f.file) + ": " + form.name);
            test_support::ScratchDir dir;
            const fs::path path = dir.path() / f.file;
            const test_support::MadeFileForm made(path, form, bytesOf(f.good));
            if (!made) continue;
            auto [state, message, names] = f.read(dir.path().string());
            EXPECT_TRUE(state.isUnusable());
            EXPECT_EQ(countOf(message, path.string()), 1u) << message;
            EXPECT_TRUE(message.rfind(f.partText, 0) == 0 || message.rfind("Invalid ", 0) == 0) << message;
            // Only whole lines are taken: a line cut off names no channel "Undefined".
            for (const auto& n : names) EXPECT_NE(f.good.find("\n" + n), std::string::npos) << n;

            const auto before = test_support::snapshotFolder(dir.path());
            EXPECT_EQ(f.writeOwn(dir.path().string(), state).code(), platform::ErrorCode::Refused);
            EXPECT_EQ(test_support::snapshotFolder(dir.path()), before)
                << test_support::snapshotDifference(before, test_support::snapshotFolder(dir.path()));

            // The way back.
            test_support::restoreFile(path, bytesOf(f.good));
            auto [again, quiet, all] = f.read(dir.path().string());
            EXPECT_TRUE(again.isLoaded());
            EXPECT_TRUE(quiet.empty()) << quiet;
            EXPECT_EQ(all.size(), 2u);
        }
    }
}

// Every line is read: the last one also without its line end, and a Ctrl-Z ends the text.
TEST(OnboardFileForms, TheLastLineWithoutItsLineEndAndATrailingCtrlZAreRead) {
    test_support::ScratchDir dir;
    const fs::path math = dir.path() / "OBMATH.DEF";
    const fs::path car = dir.path() / "OBCONST1.DEF";
    for (const char* end : {"", "\x1A", "\r\n\x1A\x1A"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        test_support::restoreFile(math,
                                  bytesOf(std::string("[Onboard Math Definitions]\r\nRear[000] = Speed\r\n"
                                                      "Front[001] = Speed * 2") +
                                          end));
        const auto read = config::ReadMathFile(dir.path().string());
        EXPECT_TRUE(read.state.isLoaded());
        EXPECT_FALSE(read.state.isPartial()) << read.state.notKept;
        EXPECT_TRUE(read.status.ok()) << read.status.message();
        EXPECT_EQ(read.definitions.names, (std::vector<std::string>{"Rear", "Front"}));

        test_support::restoreFile(
            car, bytesOf(std::string("[Onboard Constant Definitions]\r\nGain = 2\r\nRatio = 3") + end));
        const auto constants = config::ReadCarConstants(dir.path().string(), 1);
        EXPECT_TRUE(constants.state.isLoaded());
        EXPECT_FALSE(constants.state.isPartial());
        ASSERT_EQ(constants.constants.size(), 2u);
        EXPECT_EQ(constants.constants[1].value, "3");
    }
}

// The constants editor: OK with nothing changed writes nothing over a file that could not be
// read; a save the user confirmed replaces it; a constant file cut at the table's size is never
// saved over, as the message at loading promised.
TEST(OnboardFileForms, TheConstantsEditorKeepsWhatItCouldNotRead) {
    test_support::ScratchDir dir;
    const std::string folder = dir.path().string();
    const fs::path car = dir.path() / "OBCONST1.DEF";
    const fs::path global = dir.path() / "CONSTANT.DEF";
    ASSERT_FALSE(test_support::makeFileForm(car, test_support::FileForm::Garbage, bytesOf("x")));
    ASSERT_FALSE(test_support::makeFileForm(global, test_support::FileForm::LinkToNothing, {}));

    config::OnboardConstantsEditor editor(config::ReadGlobalConstants(folder).constants,
                                          config::ReadCarConstants(folder, 1).constants);
    editor.onboardState = config::ReadCarConstants(folder, 1).state;
    const auto globals = config::ReadGlobalConstants(folder);
    editor.globalState = globals.state;
    ASSERT_EQ(globals.messages.size(), 1u);
    EXPECT_EQ(globals.messages[0].text.rfind("Error loading constant definitions\n", 0), 0u);

    const auto before = test_support::snapshotFolder(dir.path());
    ASSERT_TRUE(editor.save(folder, folder, 1, platform::WriteIntent::Own, platform::WriteIntent::Own).ok());
    EXPECT_EQ(test_support::snapshotFolder(dir.path()), before)
        << test_support::snapshotDifference(before, test_support::snapshotFolder(dir.path()));

    // Confirmed: the regular file is replaced; the link to nothing is still refused by the writer.
    editor.onboard = {{"Gain", "2"}};
    editor.global = {{"Ratio", "1"}};
    editor.changes = true;
    const auto yes = [](const platform::FileState& state) {
        return platform::WriteIntent::Own.confirming(
            platform::mayWriteOver(state, platform::WriteIntent::Own).error());
    };
    const auto st = editor.save(folder, folder, 1, yes(editor.onboardState), yes(editor.globalState));
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(editor.onboardState.isLoaded());
    EXPECT_EQ(config::ReadCarConstants(folder, 1).constants.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(global)));

    // The way back: the share is back, the global file read whole and saved.
    test_support::restoreFile(global, bytesOf("[ZAQ Global Constants]\r\nRatio = 2.5\r\n"));
    const auto back = config::ReadGlobalConstants(folder);
    EXPECT_TRUE(back.state.isLoaded());
    editor.global = back.constants;
    editor.globalState = back.state;
    ASSERT_TRUE(editor.save(folder, folder, 1, platform::WriteIntent::Own, platform::WriteIntent::Own).ok());

    // 520 constants: 513 loaded, and the file is not saved over unasked, changed or not.
    std::string many = "[ZAQ Global Constants]\r\n";
    for (int i = 0; i < 520; ++i) many += "C" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    test_support::restoreFile(global, bytesOf(many));
    const auto cut = config::ReadGlobalConstants(folder);
    ASSERT_TRUE(cut.state.isPartial());
    config::OnboardConstantsEditor full(cut.constants, {});
    full.globalState = cut.state;
    const auto whole = test_support::snapshotFolder(dir.path());
    ASSERT_TRUE(full.save(folder, folder, 1, platform::WriteIntent::Own, platform::WriteIntent::Own).ok());
    EXPECT_EQ(test_support::snapshotFolder(dir.path()), whole);
    full.global.pop_back();
    const auto refused = full.save(folder, folder, 1, platform::WriteIntent::Own, platform::WriteIntent::Own);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find(global.string()), std::string::npos);
    EXPECT_EQ(test_support::snapshotFolder(dir.path())["CONSTANT.DEF"], whole.at("CONSTANT.DEF"));
}

}  // namespace
