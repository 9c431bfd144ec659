// The writers of the definition and constant files: whole files through a temporary file, and
// a failure that names the file and leaves the old file and the editor's lists as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/obmath/convert_print.h"
#include "config/obmath/onboard_constants_editor.h"
#include "config/obmath/onboard_math_file.h"
#include "platform/ui/recording_surface.h"
#include "tools/testsupport/read_only_file.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OnboardFileWriters, WriteWholeFilesAndReadBack) {
    test_support::ScratchDir dir;
    const std::string math = (dir.path() / "Math").string();  // created when missing
    platform::FileState fresh;
    ASSERT_TRUE(config::WriteMathFile(math, {"Boost[000] = Map * 1.5", "Rate[001] =  Sin (Speed)"}, fresh,
                                      platform::WriteIntent::Own)
                    .ok());
    EXPECT_EQ(fileText(math + "/OBMATH.DEF"),
              "[Onboard Math Definitions]\r\nBoost[000] = Map * 1.5\r\nRate[001] =  Sin (Speed)\r\n");
    const auto read = config::ReadMathFile(math);
    ASSERT_EQ(read.definitions.lines.size(), 2u);
    // The reader drops the blanks after "="; the math string gets its leading blank back.
    EXPECT_EQ(config::mathStringOf(read.definitions.lines[1]), " Sin (Speed)");
    EXPECT_EQ(config::mathStringOf("X[002] = Absolute (Speed)"), "Absolute (Speed)");

    platform::FileState none;
    ASSERT_TRUE(config::WriteCarConstants(math, 3, {}, {}, none, platform::WriteIntent::Own).ok());
    EXPECT_EQ(fileText(math + "/OBCONST3.DEF"), "[Onboard Constant Definitions]\r\n");
    EXPECT_TRUE(config::ReadCarConstants(math, 3).constants.empty());
}

TEST(OnboardFileWriters, AFailedSaveNamesTheFileAndKeepsListsAndFlags) {
    test_support::ScratchDir dir;
    const std::string math = dir.str();
    platform::FileState none;
    ASSERT_TRUE(
        config::WriteCarConstants(math, 1, {{"Old", "1"}}, {}, none, platform::WriteIntent::Own).ok());
    const std::string path = math + "/OBCONST1.DEF";
    test_support::ReadOnlyFile locked(path);
    if (!locked.refuses()) GTEST_SKIP() << "writing cannot be refused here";

    config::OnboardConstantsEditor editor({{"Global", "2"}}, {{"Old", "1"}});
    editor.showGlobal = false;
    ASSERT_FALSE(editor.add("Gain", "3"));
    const auto st = editor.save(math, math, 1, platform::WriteIntent::Own, platform::WriteIntent::Own);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.message().find(path), std::string::npos);
    EXPECT_TRUE(editor.changes);
    EXPECT_FALSE(editor.saved);
    EXPECT_EQ(editor.onboard.size(), 2u);
    EXPECT_EQ(fileText(path), "[Onboard Constant Definitions]\r\nOld = 1\r\n");
    EXPECT_FALSE(std::filesystem::exists(math + "/CONSTANT.DEF"));
}

TEST(OnboardFileWriters, ConvertMapPrintout) {
    platform::ui::RecordingSurface page(11000, 16000);
    config::PrintConverts(page, {config::kOnboardPrintTop, [] {}},
                          {{"Time", "Elapsed Time", " 0.01"}, {"Spd", "Speed", "0.05"}});
    EXPECT_EQ(page.texts(), (std::vector<std::string>{"Channel :", "ZAQ Name :", "Rate :", "Time",
                                                      "Elapsed Time", "0.01", "Spd", "Speed", "0.05"}));
    EXPECT_EQ(page.findText("Channel :")->y1, config::kOnboardPrintTop);
}

}  // namespace
