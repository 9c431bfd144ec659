// Merging chosen definitions and constants of an export file into the editors' lists, the
// export lines, and the math printout on the recording surface.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "analysis/math/constant_editor.h"
#include "analysis/math/math_editor.h"
#include "analysis/math/math_print.h"
#include "platform/ui/recording_surface.h"
#include "shared/math/tests/printouts.h"

namespace analysis::math {
namespace {

using shared::math::Printouts;

// Traces four picks against a list that holds Speed = RPM * 2. With yes, Speed becomes RPM * 3 and
// the second New turns 2 into 3; with no, both keep their earlier expressions.
TEST(MathImport, MergesChosenPairsAskingOncePerNamesake) {
    MathEditor editor;
    ASSERT_FALSE(editor.AddDefinition("Speed", "RPM * 2"));
    const std::vector<std::pair<std::string, std::string>> file = {
        {"Speed", "RPM * 3"}, {"speed", "1"}, {"New", "2"}, {"New", "3"}};
    std::vector<std::string> asked;
    struct Case {
        bool answer;
        std::string speed;
        std::string newExpression;
    };
    for (const Case& c : {Case{true, "RPM * 3", "3"}, Case{false, "RPM * 2", "2"}}) {
        SCOPED_TRACE(c.answer);
        // Each case merges into a fresh copy, so the first answer's result cannot leak into the
        // second.
        MathEditor e = editor;
        asked.clear();
        const auto refused = e.ImportDefinitions(file, {0, 1, 2, 3}, [&](const std::string& name) {
            asked.push_back(name);
            return c.answer;
        });
        // Declining a replacement is not a refusal: the import returns nothing for either answer.
        EXPECT_FALSE(refused.has_value());
        // Set even when the answers are no, since speed and New are added regardless.
        EXPECT_TRUE(e.Changes);
        // A name differing only in letter case is a new definition; a name picked twice is
        // added first and then found.
        ASSERT_EQ(e.Working.size(), 3u);
        EXPECT_EQ(e.Working[0].Expression, c.speed);
        EXPECT_EQ(e.Working[1].Name, "speed");
        EXPECT_EQ(e.Working[2].Expression, c.newExpression);
        EXPECT_EQ(asked, (std::vector<std::string>{"Speed", "New"}));
    }
}

TEST(MathImport, RefusesPastTheLimitKeepingWhatWasMerged) {
    MathEditor editor;
    // Stops one short of the limit, leaving a single free place: A takes it and B finds the list
    // full.
    for (std::size_t k = 0; k + 1 < kMaxMathDefinitions; ++k)
        ASSERT_FALSE(editor.AddDefinition("M" + std::to_string(k)));
    const std::vector<std::pair<std::string, std::string>> file = {{"A", "1"}, {"B", "2"}, {"C", "3"}};
    const auto refused = editor.ImportDefinitions(file, {0, 1, 2}, [](const std::string&) { return true; });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Title, "Import Math");
    // The merge is not rolled back: A stays as the last entry, and neither B nor C gets in.
    EXPECT_EQ(editor.Working.size(), kMaxMathDefinitions);
    EXPECT_EQ(editor.Working.back().Name, "A");
}

TEST(MathExport, LinesNameTheChosenDefinitionsInTheChosenOrder) {
    std::vector<MathDefinition> defs(2);
    defs[0].Name = "Ratio";
    defs[0].Expression = "RPM / Speed";
    defs[1].Name = "Gain";
    defs[1].Expression = "2";
    // The positions {1, 0} set the order of the lines, so Gain comes before Ratio, below the
    // heading.
    EXPECT_EQ(ExportMathLines(defs, {1, 0}),
              (std::vector<std::string>{"[Export Math Channels]", "Gain = 2", "Ratio = RPM / Speed"}));
}

TEST(ConstantImport, MergesIntoTheShownListWithinItsLimit) {
    ConstantEditor editor;
    // Two constants share a name here, to show which of them an import replaces. With OutingMode
    // false, Global is the list that takes the import.
    editor.Global = {{"Mass", "600"}, {"Mass", "1"}};
    editor.Outing = {{"Mass", "5"}};
    editor.OutingMode = false;
    const std::vector<shared::math::ConstantRecord> file = {{"Mass", "700"}, {"Spring", "App|T!I"}};
    int asked = 0;
    // The callback counts its calls and, as the count is at least 1 by then, answers yes each
    // time.
    EXPECT_FALSE(editor.ImportConstants(file, {0, 1}, [&](const std::string&) { return ++asked > 0; }));
    // Only the first namesake is offered; a link value comes in as a link value.
    EXPECT_EQ(asked, 1);
    // The first Mass goes from 600 to 700, the second keeps 1, and Spring is appended.
    const std::vector<shared::math::ConstantRecord> expected = {
        {"Mass", "700"}, {"Mass", "1"}, {"Spring", "App|T!I"}};
    EXPECT_EQ(editor.Global, expected);
    EXPECT_EQ(editor.Outing, (std::vector<shared::math::ConstantRecord>{{"Mass", "5"}}));
    EXPECT_TRUE(editor.Changes);

    // Fills the list exactly to its limit, so the new name More has no room and the size stays
    // unchanged.
    editor.Global.resize(shared::math::kMaxConstants, {"Filler", "0"});
    const auto refused =
        editor.ImportConstants({{"More", "1"}}, {0}, [](const std::string&) { return true; });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Title, "Import Constant");
    EXPECT_EQ(editor.Global.size(), shared::math::kMaxConstants);
}

// The printed definitions come from the saved records, as the file itself holds only an x. The
// heading is on row 0 and the definitions are on rows 2 and 4, with an empty row between them; the
// two trailing blanks of the first are dropped.
TEST_F(Printouts, MathPrintsTheSavedLinesUnderTheFileHeading) {
    std::vector<MathDefinition> saved(3);
    saved[0].DefinitionLine = "Ratio[000] = RPM / Speed  ";
    saved[1].DefinitionLine = "Gain[001] = 2";
    saved[2].DefinitionLine = "Last[002] = 3";
    std::ofstream(scratch.path() / "MATHCHL.DEF") << "x";
    ASSERT_TRUE(PrintMath(printer, page, scratch.str(), saved));
    EXPECT_EQ(textAt(5, 0), "File :");
    EXPECT_EQ(textAt(25, 0), "MATHCHL.DEF");
    EXPECT_EQ(textAt(50, 0), "Date :");
    EXPECT_EQ(textAt(60, 0).size(), 19u);  // dd/MM/yyyy HH:mm:ss
    EXPECT_EQ(textAt(5, 2), "Ratio[000] = RPM / Speed");
    EXPECT_EQ(textAt(5, 4), "Gain[001] = 2");
    // A page holds five lines: the empty line after the second definition opens the next page.
    EXPECT_EQ(pages, 1);
    ASSERT_NE(printer.findText("Last[002] = 3"), nullptr);
    // The empty line takes up a row of the new page first, so the last definition lies one text
    // height below 500.
    EXPECT_NEAR(printer.findText("Last[002] = 3")->y1, 500 + printer.TextHeight("0"), 0.5);
}

}  // namespace
}  // namespace analysis::math
