/*
 * Tests the constant editor from its in-memory lists up to the files it saves. The first tests
 * edit, paste, copy and export lists without a session, apart from one that runs on the
 * benchmark's outing. The fixtures then put a data file and a constant file in a scratch
 * directory, open the editor on them, change a value and save. Results are checked by reading the
 * files back, so what the editor holds cannot hide a missing write. The last tests let a second
 * writer change the constant file between the editor's read and its save.
 */
#include "analysis/math/constant_editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

#include "analysis/core/outing_constants_block.h"
#include "analysis/math/bench/big_outing.h"
#include "math_fixture.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/math/math_exports.h"

namespace analysis::math {
namespace {

// The outing the Define Constants benchmark saves into, made small: it opens with its block
// of constants, and the benchmark's open and save of one constant writes it where it was read.
TEST(ConstantEditor, TheBenchmarksOutingOpensAndTakesASavedConstant) {
    bench::BigOuting big(64 * 1024);
    ASSERT_TRUE(big.opened);
    ConstantEditor editor;
    (void)editor.Open(big.session, big.math);
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(editor.Outing.size(), static_cast<std::size_t>(bench::BigOuting::kConstants));
    editor.Outing[0].Value = "7";
    // The value was put straight into the list, so the test sets the mark that Paste would have
    // set by itself.
    editor.Changes = true;
    ASSERT_TRUE(editor.SaveChanges(big.session, big.math).Saved);
    const auto& outing = big.session.Folders[0].Outings[0];
    const auto block = core::ReadOutingConstantsBlock(outing.DataFilePath, outing.SampleDataEnd);
    // There are two layers to check: whether the read succeeded, and whether the file held a block
    // at that position. Hence the double dereference below.
    ASSERT_TRUE(block && *block);
    EXPECT_EQ((**block)[0].Value, 7.0f);
}

TEST(ConstantEditor, PasteOfBothFormsUpdatesNamesakesAndAppendsTheRest) {
    ConstantEditor editor;
    editor.Global = {{"a", "0"}, {"Keep", "3"}};
    // The comma form: names and values alternate, and the blank before "b" does not become part of
    // the name.
    auto outcome = editor.Paste("a,1, b,2,");
    EXPECT_TRUE(outcome.Rebuild);
    EXPECT_TRUE(editor.Changes);
    // "a" is updated where it stands, "Keep" is untouched and "b" goes to the end, so existing
    // positions do not shift.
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
    // The third member of a row is the constant's position in the list; z is absent because its
    // line was never ended.
    const std::vector<ConstantEditor::Row> rows = {{"x", "1", 0}, {"y", "2", 1}};
    EXPECT_EQ(editor.ShowConstants(links), rows);
    // A single line without an end adds no pair, so there is nothing to rebuild.
    EXPECT_FALSE(editor.Paste("only\tvalue").Rebuild);
}

TEST(ConstantEditor, ListsHoldOneLimitAndRefuseBeyondIt) {
    ConstantEditor editor;
    // AddConstant returns a message only when it refuses, so an empty result means that the
    // constant was taken.
    for (std::size_t k = 0; k < shared::math::kMaxConstants; ++k)
        ASSERT_FALSE(editor.AddConstant("C" + std::to_string(k), "1"));
    const auto refused = editor.AddConstant("More", "1");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Title, "Constants");
    EXPECT_EQ(editor.Global.size(), shared::math::kMaxConstants);
    // A paste meets the same limit as AddConstant: the new name is reported and the list keeps its
    // size.
    EXPECT_TRUE(editor.Paste("New\t1\r\n").Message.has_value());
    EXPECT_EQ(editor.Global.size(), shared::math::kMaxConstants);
}

TEST(ConstantEditor, RowsCopyingAndExport) {
    ConstantEditor editor;
    shared::math::ConstantLinks links;
    editor.Global = {{"Speed_Gain", "2"}, {"Spring", "App|T!I"}, {"Mass", "600"}};
    // Matches the start of the name in any case, so "SP" selects Speed_Gain and Spring but not
    // Mass.
    editor.TypeAhead = "SP";
    // A value that is a link is shown as its text followed by its current number in brackets, here
    // 0. The last member is still the position in the full list, not in the filtered one.
    const std::vector<ConstantEditor::Row> rows = {{"Speed_Gain", "2", 0}, {"Spring", "App|T!I - (0)", 1}};
    EXPECT_EQ(editor.ShowConstants(links), rows);

    editor.Outing = {{"Other", "1"}};
    editor.CopyToOuting();
    // The copy replaces the whole outing list, so "Other" is gone, and the link arrives as the
    // number 0 instead of its text.
    const std::vector<shared::math::ConstantRecord> outing = {
        {"Speed_Gain", "2"}, {"Spring", "0"}, {"Mass", "600"}};
    EXPECT_EQ(editor.Outing, outing);
    editor.Outing[2].Value = "640";
    editor.CopyToGlobal();
    EXPECT_EQ(editor.Global[2].Value, "640");
    // Copying back brings that number along, so the global constant has lost its link text.
    EXPECT_EQ(editor.Global[1].Value, "0");

    // The lines follow the order of the positions given, not that of the list: 2 and then 0 puts
    // Mass first.
    const std::string text = editor.ExportText({2, 0});
    EXPECT_EQ(text, "[Export Constants]\r\nMass = 640\r\nSpeed_Gain = 2\r\n");
    const auto back = shared::math::ParseConstantExport(text + "Dec = 1,5\r\n");
    ASSERT_TRUE(back.has_value());
    // "1,5" is read as 1, because the number ends at the comma.
    const std::vector<shared::math::ConstantRecord> pairs = {
        {"Mass", "640"}, {"Speed_Gain", "2"}, {"Dec", "1"}};
    EXPECT_EQ(*back, pairs);
    // The heading decides what a text is: an export of math channels is not taken as an empty list
    // of constants.
    EXPECT_FALSE(shared::math::ParseConstantExport("[Export Math Channels]\r\n").has_value());
}

// Gives each test a session with one outing, whose math channel "Ratio * A" depends on a constant,
// and a real data file to save into. No constant file is written here; the derived fixture adds
// it.
class ConstantSave : public ::testing::Test {
protected:
    void SetUp() override {
        session.SetupDirectory = dir.string();
        outing.build(session.Folders[0], 0, {{"A", 0.1f, {{1, 2, 3}}}}, {"Ratio * A"});
        auto& o = session.Folders[0].Outings[0];
        o.DataFilePath = (dir / "RUN.DAT").string();
        // The outing's own data file: a header with no samples behind it.
        const auto file = testdata::LoggerDataWriter().bytes();
        // One more than the file size, so 101 for a file of 100 bytes. The tests pass this same
        // position to ReadOutingConstantsBlock to find the saved block.
        o.SampleDataEnd = static_cast<std::int32_t>(file.size() + 1);
        // Made from the very bytes written on the next line, so the mark describes the file that
        // is on disk when the editor opens.
        o.FileMark = core::MarkOf(*shared::CarConfig::fromBytes(file), file.size());
        ASSERT_TRUE(platform::writeFileAtomically(o.DataFilePath, file).ok());
        session.GlobalConstants = {{"Ratio", "2"}};
        o.Constants = session.GlobalConstants;
    }
    // Must stay ahead of dir, which is initialised from it; members are initialised in the order
    // they are declared.
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    core::AnalysisSession session;
    test::MemoryOuting outing;
};

TEST_F(ConstantSave, SavingWritesBothListsAndRecompilesTheFolder) {
    ConstantEditor editor;
    editor.Open(session, outing.math);
    // The two lists get different values, 3 and 4, so the checks below can tell which one reached
    // which file.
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
    // The outing's 4 is compiled in, not the global 3, which shows both the recompilation and
    // which list wins when a name is in both.
    EXPECT_EQ(session.Folders[0].Outings[0].CompiledMath[0].CompiledText, "4.000000 * $000");
}

TEST_F(ConstantSave, AFailedSaveIsReportedAndLeavesTheSavedFlagUnset) {
    ConstantEditor editor;
    editor.Open(session, outing.math);
    editor.Outing.push_back({"Gain", "2"});
    editor.Changes = true;
    // Removed after Open, so the editor still expects the file it read.
    std::filesystem::remove(session.Folders[0].Outings[0].DataFilePath);
    const auto outcome = editor.SaveChanges(session, outing.math);
    EXPECT_FALSE(outcome.Saved);
    ASSERT_EQ(outcome.Messages.size(), 1u);
    // The data file is not the one read: it was removed since.
    EXPECT_NE(outcome.Messages[0].Text.find("was not written over: it was removed since it was read"),
              std::string::npos)
        << outcome.Messages[0].Text;
    // The mark stays set, so the unsaved edit still counts as a change.
    EXPECT_TRUE(editor.Changes);

    // A constant file that held more than was loaded is never saved over unasked.
    editor.Outing = editor.OutingRead;
    editor.Global.push_back({"Ratio", "2"});
    editor.GlobalState = platform::fileStateNow((dir / "CONSTANT.DEF").string());
    // Marks the state as covering only part of the file, the condition under which a save has to
    // be refused.
    editor.GlobalState.keptOnlyPart("the last 1 of its 514 constants");
    std::ofstream(dir / "CONSTANT.DEF") << "kept";
    EXPECT_FALSE(editor.SaveChanges(session, outing.math).Saved);
    std::ifstream in(dir / "CONSTANT.DEF");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

// The constant file is versioned whole: a save goes only over the version the window read.
class ConstantFileSave : public ConstantSave {
protected:
    void SetUp() override {
        ConstantSave::SetUp();
        writeOriginal();
    }
    // Writes the file and loads it again, so that the state, layout and constants an editor opens
    // with all describe the version on disk. Tests that loop call it each round to undo the round
    // before.
    void writeOriginal() {
        ASSERT_TRUE(
            platform::writeFileAtomically(path, std::vector<std::uint8_t>(original.begin(), original.end()))
                .ok());
        auto load = shared::math::LoadGlobalConstants(dir.string());
        outing.math.ConstantsState = load.State;
        outing.math.ConstantsLayout = load.Layout;
        session.GlobalConstants = load.Constants;
    }
    // Reads the disk afresh on each call, so a check sees what was really written.
    std::string now() const {
        const auto bytes = *platform::readFile(path);
        return {bytes.begin(), bytes.end()};
    }
    const std::string path = (dir / "CONSTANT.DEF").string();
    const std::string original = "[ZAQ Global Constants]\r\nRatio = 2\r\nMass = 600\r\n";
    const std::string theirs = "[ZAQ Global Constants]\r\nRatio = 7\r\n";
};

TEST_F(ConstantFileSave, ASaveGoesOnlyOverTheConstantFileItReadAndNothingChangedWritesNothing) {
    const struct {
        const char* what;
        std::string meanwhile;  // what another program saves while the window is open; empty: nothing
        platform::ErrorCode own;
    } cases[] = {
        {"nothing meanwhile", "", platform::ErrorCode::None},
        {"saved meanwhile", "[ZAQ Global Constants]\r\nRatio = 7\r\n", platform::ErrorCode::Changed},
        {"replaced by bytes of another kind: never written over", std::string("\x01\x02garbage\xff", 11),
         platform::ErrorCode::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeOriginal();
        ConstantEditor editor;
        editor.Open(session, outing.math);
        editor.Global[0].Value = "3";
        // Done after Open, so the version the editor read is already out of date when it saves.
        if (!c.meanwhile.empty()) test_support::saveMeanwhile(path, {c.meanwhile.begin(), c.meanwhile.end()});
        // Taken after the other program's save: a refused write must leave that program's bytes,
        // not the original ones.
        const std::string before = now();
        const auto st = editor.SaveGlobal(session, outing.math, platform::WriteIntent::Own);
        EXPECT_EQ(st.ok() ? platform::ErrorCode::None : st.code(), c.own) << st.message();
        if (!st.ok()) {
            EXPECT_EQ(now(), before) << "nothing is written";
            EXPECT_NE(st.message().find(path), std::string::npos) << st.message();
            // This refusal is not put to the user for confirmation, so the round ends here.
            if (st.code() == platform::ErrorCode::Refused) continue;
            ASSERT_TRUE(
                editor.SaveGlobal(session, outing.math, platform::WriteIntent::Own.confirming(st.error()))
                    .ok());
        }
        EXPECT_NE(now().find("Ratio = 3"), std::string::npos) << now();

        // Nothing changed since: an OK writes nothing, and the file keeps its time.
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) - std::chrono::hours(1));
        const auto stamp = platform::fileStampOf(path);
        EXPECT_TRUE(editor.SaveChanges(session, outing.math).Saved);
        EXPECT_TRUE(platform::fileStampOf(path) == stamp);
    }
}

// Another program saves the constant file while the window stands: a constant the user left takes
// the file's value, one the user changed keeps the user's and is still asked at the save, and the
// value first shown set back after the save is written.
TEST_F(ConstantFileSave, TheConstantsTheUserLeftFollowAnotherProgramsSave) {
    ConstantEditor editor;
    editor.Open(session, outing.math);
    editor.Global[1].Value = "650";
    const std::string meanwhile = "[ZAQ Global Constants]\r\nRatio = 7\r\nMass = 700\r\n";
    test_support::saveMeanwhile(path, {meanwhile.begin(), meanwhile.end()});
    const auto followed = [&] {
        return editor.FollowGlobal(shared::math::LoadGlobalConstants(dir.string()).Layout);
    };
    // Only Ratio, at position 0, is taken over, going from 2 to 7. Mass was edited to 650 here and
    // to 700 in the file, so it is left for the save to ask about.
    EXPECT_EQ(followed(), std::vector<std::size_t>{0});
    EXPECT_EQ(editor.Global[0].Value, "7");
    EXPECT_EQ(editor.Global[1].Value, "650");
    EXPECT_TRUE(followed().empty()) << "nothing new to follow";

    editor.Global[0].Value = "2";  // the value first shown, set back
    const auto st = editor.SaveGlobal(session, outing.math, platform::WriteIntent::Own);
    ASSERT_EQ(st.code(), platform::ErrorCode::Changed) << "a value changed on both sides is asked";
    // The question names the constant changed on both sides and not Ratio, whose new value was
    // followed before the user set it back.
    EXPECT_NE(st.message().find("Mass"), std::string::npos) << st.message();
    EXPECT_EQ(st.message().find("Ratio"), std::string::npos) << st.message();
    ASSERT_TRUE(
        editor.SaveGlobal(session, outing.math, platform::WriteIntent::Own.confirming(st.error())).ok());
    EXPECT_EQ(now(), "[ZAQ Global Constants]\r\nRatio = 2\r\nMass = 650\r\n");
}

// Another copy of the suite saves the constant file at a random moment during each of 200 saves:
// exactly one of the two lands, and the file holds it; the other is refused.
TEST_F(ConstantFileSave, AWriterAtARandomMomentNeverLosesASaveUnsaid) {
    // A fixed seed gives the same delays on each run; how the two threads interleave can still
    // differ.
    std::mt19937 random(20260518);
    int mine = 0;
    for (int i = 0; i < 200; ++i) {
        writeOriginal();
        ConstantEditor editor;
        editor.Open(session, outing.math);
        editor.Global[0].Value = "3";
        // Copied before the thread starts, so both writers hold the same version of the file and
        // the thread does not touch the state passed to SaveGlobal.
        const platform::FileState theirRead = outing.math.ConstantsState;
        const auto delay = std::chrono::microseconds(random() % 1500);
        // Set in the thread and read only after join, so it needs no lock.
        bool theirsWritten = false;
        std::thread other([&] {
            std::this_thread::sleep_for(delay);
            const std::span bytes(reinterpret_cast<const std::uint8_t*>(theirs.data()), theirs.size());
            theirsWritten = platform::replaceFile(theirRead, bytes).ok();
        });
        const bool saved = editor.SaveGlobal(session, outing.math, platform::WriteIntent::Own).ok();
        other.join();
        // Fails if both writes landed, which would mean one silently replaced the other, and also
        // if neither did.
        ASSERT_NE(saved, theirsWritten) << "save " << i;
        EXPECT_EQ(now().find(saved ? "Ratio = 3" : "Ratio = 7") != std::string::npos, true) << "save " << i;
        mine += saved ? 1 : 0;
    }
    // Without this the loop would also pass if the editor's save lost every round.
    EXPECT_GT(mine, 0);
}

}  // namespace
}  // namespace analysis::math
