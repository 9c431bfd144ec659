// The writers of the definition and constant files: whole files through a temporary file, and
// a failure that names the file and leaves the old file and the editor's lists as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/obmath/convert_print.h"
#include "config/obmath/onboard_constants_editor.h"
#include "config/obmath/onboard_math_editor.h"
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
    ASSERT_TRUE(config::WriteMathFile(math, {}, {{"Boost[000] = Map * 1.5", "Rate[001] =  Sin (Speed)"}, {}},
                                      fresh, platform::WriteIntent::Own)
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

// A save writes the channels its window changed into the file as it stands: every line it did not
// change stays as the file holds it (a note, a line written by hand, what stands behind a Ctrl-Z),
// and a save that would leave more channels than a car reads is refused, writing nothing.
TEST(OnboardFileWriters, ASaveWritesOnlyTheChannelsItChanged) {
    std::string full = "[Onboard Math Definitions]\r\n";
    for (int j = 0; j < 32; ++j) full += config::definitionLine("M" + std::to_string(j), j, "1") + "\r\n";
    const struct {
        const char* name;
        std::string opened;  // the file the window opened on
        std::string now;     // the file as it stands when the window saves
        int channel;         // the channel the window changes, -1 for one it adds
        std::string file;    // the file in the end
        platform::ErrorCode code = platform::ErrorCode::None;
    } cases[] = {
        {"notes and lines it did not change",
         "[Onboard Math Definitions]\r\n; set at the test day\r\nBoost[000] =  Sin (Map)\r\nRate[001] = 4\r\n",
         "[Onboard Math Definitions]\r\n; set at the test day\r\nBoost[000] =  Sin (Map)\r\nRate[001] = 4\r\n",
         1,
         "[Onboard Math Definitions]\r\n; set at the test day\r\nBoost[000] =  Sin (Map)\r\nRate[001] = 2 * 9\r\n"},
        {"what stands behind a Ctrl-Z", "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n",
         "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\x1a"
         "kept",
         0,
         "[Onboard Math Definitions]\r\nBoost[000] = 2 * 9\r\n\x1a"
         "kept"},
        {"a channel added where another program filled the file", full.substr(0, full.rfind("M31")), full, -1,
         full, platform::ErrorCode::Refused},
        // A quoted item may run over line ends: its bare LF stays one, not CR LF.
        {"an item quoted over a bare LF",
         "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\"Rate[001] = 2\nx\"\n",
         "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\"Rate[001] = 2\nx\"\n", 0,
         "[Onboard Math Definitions]\r\nBoost[000] = 2 * 9\r\n\"Rate[001] = 2\nx\"\n"},
        // An item whose closing quote is missing runs to the file's end: nothing is put behind it,
        // and a channel added behind it gets the quote first.
        {"an item open to the file's end", "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\"Rate[001] = 2",
         "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\"Rate[001] = 2", 0,
         "[Onboard Math Definitions]\r\nBoost[000] = 2 * 9\r\n\"Rate[001] = 2"},
        {"a channel added behind an item open to the file's end",
         "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\"Rate[001] = 2",
         "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\"Rate[001] = 2", -1,
         "[Onboard Math Definitions]\r\nBoost[000] = 1\r\n\"Rate[001] = 2\"\r\nAdded[002] = \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const std::string math = dir.str();
        std::ofstream(math + "/OBMATH.DEF", std::ios::binary) << c.opened;
        const auto read = config::ReadMathFile(math);
        std::ofstream(math + "/OBMATH.DEF", std::ios::binary) << c.now;
        config::OnboardMathEditor editor(read.definitions);
        if (c.channel < 0) {
            editor.addChannel("Added");
        } else {
            editor.working[static_cast<std::size_t>(c.channel)].math = "2 * 9";
        }
        const auto write = [&](const platform::WriteIntent& intent) {
            platform::FileState state = read.state;
            return config::WriteMathFile(math, editor.read, editor.definitions(), state, intent);
        };
        auto st = write(platform::WriteIntent::Own);
        // A file read in part (the note is no channel) is written into once the user agreed.
        if (read.state.isPartial() && st.code() == platform::ErrorCode::Refused)
            st = write(platform::WriteIntent::Own.confirming(st.error()));
        EXPECT_EQ(st.code(), c.code) << st.message();
        EXPECT_EQ(fileText(math + "/OBMATH.DEF"), c.file);
    }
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
