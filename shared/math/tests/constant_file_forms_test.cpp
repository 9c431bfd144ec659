// The constant file found in a form that cannot be used: said once with the file and why,
// never written over unasked, and taken again once it is whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/math/math_constants.h"
#include "shared/math/tests/setup_folder.h"
#include "tools/testsupport/file_forms.h"

namespace shared::math {
namespace {

using ConstantFileForms = SetupFolder;

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(ConstantFileForms, AFileThatCannotBeUsedIsSaidOnceAndKeptUntilItIsWholeAgain) {
    const std::string good = "[ZAQ Global Constants]\r\nWheel_Circumference = 1.95\r\nTop_Gear = 0.82\r\n";
    const std::vector<std::uint8_t> goodBytes(good.begin(), good.end());
    const auto path = dir / "CONSTANT.DEF";
    for (const auto& form : test_support::unusableFileForms()) {
        // A text cut inside a line reads as lines, the last without its line end.
        if (form.form == test_support::FileForm::CutShort) continue;
        SCOPED_TRACE(form.name);
        const test_support::MadeFileForm made(path, form, goodBytes);
        if (!made) continue;
        ConstantsLoad load = LoadGlobalConstants(setup());
        EXPECT_TRUE(load.State.isUnusable());
        ASSERT_EQ(load.Messages.size(), 1u);
        const std::string& text = load.Messages[0].Text;
        EXPECT_EQ(text.rfind("Error loading constant definitions\n", 0), 0u) << text;
        EXPECT_EQ(countOf(text, path.string()), 1u) << text;
        // Only whole lines of the file are taken: garbage never becomes a constant.
        for (const auto& c : load.Constants)
            EXPECT_NE(good.find(c.Name + " = " + c.Value), std::string::npos);

        // The program's own write (an OK with nothing changed) leaves it as it is.
        const auto before = test_support::snapshotFolder(dir);
        const auto own =
            SaveGlobalConstants(setup(), load.Constants, load.Layout, load.State, platform::WriteIntent::Own);
        EXPECT_EQ(own.code(), platform::ErrorCode::Refused) << own.message();
        EXPECT_EQ(test_support::snapshotFolder(dir), before)
            << test_support::snapshotDifference(before, test_support::snapshotFolder(dir));

        // The way back: the file is whole again, read as it stands and saved as usual.
        test_support::restoreFile(path, goodBytes);
        load = LoadGlobalConstants(setup());
        EXPECT_TRUE(load.State.isLoaded());
        EXPECT_TRUE(load.Messages.empty());
        EXPECT_EQ(load.Constants.size(), 2u);
        ASSERT_TRUE(
            SaveGlobalConstants(setup(), load.Constants, load.Layout, load.State, platform::WriteIntent::Own)
                .ok());
        EXPECT_EQ(read("CONSTANT.DEF"), good);
    }
}

TEST_F(ConstantFileForms, OnlyNoEntryAtAllIsAFreshStartAndAConfirmedSaveReplacesARegularFile) {
    ConstantsLoad none = LoadGlobalConstants(setup());
    EXPECT_TRUE(none.State.isAbsent());
    EXPECT_TRUE(none.Messages.empty());
    ASSERT_TRUE(
        SaveGlobalConstants(setup(), {{"Gain", "2"}}, {}, none.State, platform::WriteIntent::Own).ok());

    write("CONSTANT.DEF", std::string("\x01\x02garbage\x7f", 10));
    ConstantsLoad garbage = LoadGlobalConstants(setup());
    ASSERT_TRUE(garbage.State.isUnusable());
    EXPECT_TRUE(garbage.Constants.empty());
    ASSERT_TRUE(
        SaveGlobalConstants(setup(), {{"Gain", "2"}}, {}, garbage.State,
                            platform::WriteIntent::Own.confirming(
                                platform::mayWriteOver(garbage.State, platform::WriteIntent::Own).error()))
            .ok());
    EXPECT_EQ(read("CONSTANT.DEF"), "[ZAQ Global Constants]\r\nGain = 2\r\n");
}

}  // namespace
}  // namespace shared::math
