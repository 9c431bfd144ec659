#include "analysis/math/constant_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "analysis/core/outing_constants_block.h"
#include "math_fixture.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/math/math_exports.h"

namespace analysis::math {
namespace {

TEST(ConstantEditor, PasteOfBothFormsUpdatesNamesakesAndAppendsTheRest) {
    ConstantEditor editor;
    editor.Global = {{"a", "0"}, {"Keep", "3"}};
    auto outcome = editor.Paste("a,1, b,2,");
    EXPECT_TRUE(outcome.Rebuild);
    EXPECT_TRUE(editor.Changes);
    const std::vector<shared::math::ConstantRecord> expected = {{"a", "1"}, {"Keep", "3"}, {"b", "2"}};
    EXPECT_EQ(editor.Global, expected);

    // Copy and paste into the same list adds nothing.
    const std::string copied = editor.CopyText({0, 2});
    EXPECT_EQ(copied, "a\t1\r\nb\t2\r\n");
    editor.Paste(copied);
    EXPECT_EQ(editor.Global, expected);
}

TEST(ConstantEditor, APartialPasteShowsWhatItAddedAndCountsAsAChange) {
    // The last line has no CR: the pairs before it are added, shown and saved on OK.
    ConstantEditor editor;
    shared::math::ConstantLinks links;
    const auto outcome = editor.Paste("x\t1\r\ny\t2\r\nz\t3");
    EXPECT_TRUE(outcome.Rebuild);
    EXPECT_TRUE(editor.Changes);
    const std::vector<ConstantEditor::Row> rows = {{"x", "1", 0}, {"y", "2", 1}};
    EXPECT_EQ(editor.ShowConstants(links), rows);
    EXPECT_FALSE(editor.Paste("only\tvalue").Rebuild);
}

TEST(ConstantEditor, ListsHoldOneLimitAndRefuseBeyondIt) {
    ConstantEditor editor;
    for (std::size_t k = 0; k < shared::math::kMaxConstants; ++k)
        ASSERT_FALSE(editor.AddConstant("C" + std::to_string(k), "1"));
    const auto refused = editor.AddConstant("More", "1");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Title, "Constants");
    EXPECT_EQ(editor.Global.size(), shared::math::kMaxConstants);
    EXPECT_TRUE(editor.Paste("New\t1\r\n").Message.has_value());
    EXPECT_EQ(editor.Global.size(), shared::math::kMaxConstants);
}

TEST(ConstantEditor, RowsCopyingAndExport) {
    ConstantEditor editor;
    shared::math::ConstantLinks links;
    editor.Global = {{"Speed_Gain", "2"}, {"Spring", "App|T!I"}, {"Mass", "600"}};
    editor.TypeAhead = "SP";
    const std::vector<ConstantEditor::Row> rows = {{"Speed_Gain", "2", 0}, {"Spring", "App|T!I - (0)", 1}};
    EXPECT_EQ(editor.ShowConstants(links), rows);

    editor.Outing = {{"Other", "1"}};
    editor.CopyToOuting();
    const std::vector<shared::math::ConstantRecord> outing = {
        {"Speed_Gain", "2"}, {"Spring", "0"}, {"Mass", "600"}};
    EXPECT_EQ(editor.Outing, outing);
    editor.Outing[2].Value = "640";
    editor.CopyToGlobal();
    EXPECT_EQ(editor.Global[2].Value, "640");
    EXPECT_EQ(editor.Global[1].Value, "0");

    const std::string text = editor.ExportText({2, 0});
    EXPECT_EQ(text, "[Export Constants]\r\nMass = 640\r\nSpeed_Gain = 2\r\n");
    const auto back = shared::math::ParseConstantExport(text + "Dec = 1,5\r\n");
    ASSERT_TRUE(back.has_value());
    const std::vector<shared::math::ConstantRecord> pairs = {
        {"Mass", "640"}, {"Speed_Gain", "2"}, {"Dec", "1"}};
    EXPECT_EQ(*back, pairs);
    EXPECT_FALSE(shared::math::ParseConstantExport("[Export Math Channels]\r\n").has_value());
}

class ConstantSave : public ::testing::Test {
protected:
    void SetUp() override {
        session.SetupDirectory = dir.string();
        outing.build(session.Folders[0], 0, {{"A", 0.1f, {{1, 2, 3}}}}, {"Ratio * A"});
        auto& o = session.Folders[0].Outings[0];
        o.DataFilePath = (dir / "RUN.DAT").string();
        // The outing's own data file: a header with no samples behind it.
        const auto file = testdata::LoggerDataWriter().bytes();
        o.SampleDataEnd = static_cast<std::int32_t>(file.size() + 1);
        o.FileMark = core::MarkOf(*shared::CarConfig::fromBytes(file), file.size());
        ASSERT_TRUE(platform::writeFileAtomically(o.DataFilePath, file).ok());
        session.GlobalConstants = {{"Ratio", "2"}};
        o.Constants = session.GlobalConstants;
    }
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    core::AnalysisSession session;
    test::MemoryOuting outing;
};

TEST_F(ConstantSave, SavingWritesBothListsAndRecompilesTheFolder) {
    ConstantEditor editor;
    editor.Open(session, outing.math);
    editor.Global[0].Value = "3";
    editor.Outing = {{"Ratio", "4"}};
    editor.Changes = true;
    const auto outcome = editor.SaveChanges(session, outing.math);
    EXPECT_TRUE(outcome.Saved);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_FALSE(editor.Changes);
    const auto& saved = session.Folders[0].Outings[0];
    auto block = core::ReadOutingConstantsBlock(saved.DataFilePath, saved.SampleDataEnd);
    ASSERT_TRUE(block.ok() && block->has_value());
    EXPECT_EQ((**block)[0].Value, 4.0f);
    EXPECT_EQ(shared::math::LoadGlobalConstants(dir.string()).Constants,
              (std::vector<shared::math::ConstantRecord>{{"Ratio", "3"}}));
    EXPECT_EQ(session.Folders[0].Outings[0].CompiledMath[0].CompiledText, "4.000000 * $000");
}

TEST_F(ConstantSave, AFailedSaveIsReportedAndLeavesTheSavedFlagUnset) {
    ConstantEditor editor;
    editor.Open(session, outing.math);
    editor.Outing.push_back({"Gain", "2"});
    editor.Changes = true;
    std::filesystem::remove(session.Folders[0].Outings[0].DataFilePath);
    const auto outcome = editor.SaveChanges(session, outing.math);
    EXPECT_FALSE(outcome.Saved);
    ASSERT_EQ(outcome.Messages.size(), 1u);
    // The data file is not the one read: it was removed since.
    EXPECT_NE(outcome.Messages[0].Text.find("was not written over: it was removed since it was read"),
              std::string::npos)
        << outcome.Messages[0].Text;
    EXPECT_TRUE(editor.Changes);

    // A constant file that held more than was loaded is never saved over unasked.
    editor.Outing = editor.OutingRead;
    editor.Global.push_back({"Ratio", "2"});
    editor.GlobalState = platform::FileState::loaded((dir / "CONSTANT.DEF").string());
    editor.GlobalState.keptOnlyPart("the last 1 of its 514 constants");
    std::ofstream(dir / "CONSTANT.DEF") << "kept";
    EXPECT_FALSE(editor.SaveChanges(session, outing.math).Saved);
    std::ifstream in(dir / "CONSTANT.DEF");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

}  // namespace
}  // namespace analysis::math
