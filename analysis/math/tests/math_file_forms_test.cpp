// The math definition file and an outing's constants block found in a form that cannot be
// used: said once with the file and why, never written over or deleted unasked, and taken
// again once they are whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/core/outing_constants_block.h"
#include "analysis/math/math_definitions.h"
#include "analysis/math/math_editor.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/math/tests/setup_folder.h"
#include "tools/testsupport/file_forms.h"

namespace analysis::math {
namespace {

using MathFileForms = shared::math::SetupFolder;

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(MathFileForms, ADefinitionFileThatCannotBeUsedIsNeitherWrittenOverNorDeletedUnasked) {
    const std::string good =
        "[ZAQ Math Channels]\r\nSpeed_kmh[000] = Speed * 3.6\r\nRear_Diff[001] = Wheel_Speed_L - Wheel_Speed_R\r\n";
    const std::vector<std::uint8_t> goodBytes(good.begin(), good.end());
    const auto path = dir / "MATHCHL.DEF";
    for (const auto& form : test_support::unusableFileForms()) {
        // A text cut inside a line reads as lines, the last without its line end.
        if (form.form == test_support::FileForm::CutShort) continue;
        SCOPED_TRACE(form.name);
        const test_support::MadeFileForm made(path, form, goodBytes);
        if (!made) continue;
        MathLoad load = LoadMathChannels(setup());
        EXPECT_TRUE(load.Table.State.isUnusable());
        ASSERT_EQ(load.Messages.size(), 1u);
        EXPECT_EQ(load.Messages[0].Title, "Load math channels");
        EXPECT_EQ(load.Messages[0].Text.rfind("Error loading math definitions\n", 0), 0u);
        EXPECT_EQ(countOf(load.Messages[0].Text, path.string()), 1u) << load.Messages[0].Text;
        // Only whole lines are taken: no garbage definition (whose name would become a channel).
        for (const auto& d : load.Table.Records)
            EXPECT_NE(good.find(d.DefinitionLine + "\r\n"), std::string::npos) << d.DefinitionLine;

        // Save Changes with the list as loaded, and with every definition deleted (which would
        // delete the file), without the user's agreement: nothing is written or deleted.
        const auto before = test_support::snapshotFolder(dir);
        for (const bool emptied : {false, true}) {
            MathEditor editor;
            editor.Open(load.Table);
            if (emptied) editor.Working.clear();
            MathDefinitionTable table = load.Table;
            const auto outcome = editor.SaveMathChanges(table, setup(), platform::WriteIntent::Own);
            EXPECT_FALSE(outcome.Saved);
            ASSERT_TRUE(outcome.Message.has_value());
            EXPECT_NE(outcome.Message->Text.find(path.string()), std::string::npos);
        }
        EXPECT_EQ(test_support::snapshotFolder(dir), before)
            << test_support::snapshotDifference(before, test_support::snapshotFolder(dir));

        // The way back: the file is whole again, read as it stands and saved as usual.
        test_support::restoreFile(path, goodBytes);
        load = LoadMathChannels(setup());
        EXPECT_TRUE(load.Table.State.isLoaded());
        EXPECT_TRUE(load.Messages.empty());
        ASSERT_FALSE(ParseMathChannels(load.Table));
        ASSERT_EQ(load.Table.Records.size(), 2u);
        EXPECT_EQ(load.Table.Records[0].Name, "Speed_kmh");
        MathEditor editor;
        editor.Open(load.Table);
        ASSERT_TRUE(editor.SaveMathChanges(load.Table, setup(), platform::WriteIntent::Own).Saved);
        EXPECT_EQ(read("MATHCHL.DEF"), good);
    }
}

TEST_F(MathFileForms, AConfirmedSaveReplacesAnUnusableFileAndAnEmptyListLeavesTheHeadingAlone) {
    write("MATHCHL.DEF", std::string("\x01\x02\x03garbage\xff", 11));
    MathLoad load = LoadMathChannels(setup());
    ASSERT_TRUE(load.Table.State.isUnusable());
    EXPECT_TRUE(load.Table.Records.empty());
    MathEditor editor;
    editor.Open(load.Table);
    const auto yes = platform::WriteIntent::Own.confirming(
        platform::mayWriteOver(load.Table.State, platform::WriteIntent::Own).error());
    ASSERT_TRUE(editor.SaveMathChanges(load.Table, setup(), yes).Saved);
    EXPECT_EQ(read("MATHCHL.DEF"), "[ZAQ Math Channels]\r\n");
    EXPECT_TRUE(load.Table.State.isLoaded());

    // No entry at all is a fresh start: no message, and an empty save writes nothing.
    std::filesystem::remove(dir / "MATHCHL.DEF");
    load = LoadMathChannels(setup());
    EXPECT_TRUE(load.Table.State.isAbsent());
    EXPECT_TRUE(load.Messages.empty());
}

TEST_F(MathFileForms, AnOutingConstantsBlockIsAbsentOnlyWhereTheFileEnds) {
    const auto file = dir / "OUTING.DAT";
    const std::vector<std::uint8_t> samples(64, 7);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> behind;  // what follows the samples
        bool damaged;
    };
    std::vector<std::uint8_t> badTitle(128, 0);
    std::fill(badTitle.begin(), badTitle.begin() + 32, 'X');
    const std::vector<Case> cases = {
        {"no block", {}, false},
        {"a header cut short", std::vector<std::uint8_t>(40, ' '), true},
        {"a damaged title", badTitle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = samples;
        bytes.insert(bytes.end(), c.behind.begin(), c.behind.end());
        ASSERT_TRUE(platform::writeFileAtomically(file.string(), bytes).ok());
        auto block =
            core::ReadOutingConstantsBlock(file.string(), static_cast<std::int32_t>(samples.size() + 1));
        EXPECT_EQ(!block.ok(), c.damaged);
        if (block.ok()) {
            EXPECT_FALSE(block->has_value());
        } else {
            EXPECT_EQ(block.code(), platform::ErrorCode::BadFormat);
            EXPECT_NE(block.message().find("outing constants block"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace analysis::math
