// The math channels joined to the analysis main window, as the program runs them: loaded at
// start-up, compiled as outings open, and both editors opened from the main window's rows.
#include "analysis/math/ui/math_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/frmConstants.h"
#include "analysis/math/ui/frmEditMath.h"
#include "analysis/math/ui/frmNewMath.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"

namespace analysis::math {
namespace {

using mainwindow::ui::frmMDIForm;

// Sets up a main window with one math definition, Ratio[000], and one constant, Gain = 2, joined
// to the math channels and loaded. Each test supplies what happens inside an editor by assigning
// editMath or constants, and then triggers the main window's action that opens it.
class MathWindowsTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        // The macro stops this set-up when the base set-up fails. Without it, a fatal failure
        // there would return only from the base method, and the lines below would run on without
        // its folder.
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        // Both files must be on disk before MDIForm_Load below, as the first test expects one
        // definition and the Gain constant straight after set-up.
        std::ofstream(home + "/Setup/MATHCHL.DEF", std::ios::binary)
            << "[ZAQ Math Channels]\r\nRatio[000] = System Speed * Gain\r\n";
        std::ofstream(home + "/Setup/CONSTANT.DEF", std::ios::binary)
            << "[ZAQ Global Constants]\r\nGain = 2\r\n";
        ASSERT_NO_FATAL_FAILURE(makeMain());
        // Read between building the window and joining the math channels, the one moment when the
        // unjoined state can be seen.
        usableBeforeJoining = main->actions().isEnabled("mnuDefineMath");
        ui::registerMathChannels(*main, math, show);
        ASSERT_TRUE(main->MDIForm_Load());
    }
    MathChannels math;
    // These handlers look up editMath and constants when they are called, not when they are built,
    // so a test may assign a new function after the joining and the next trigger runs it.
    ui::MathWindowShow show{[this](ui::frmEditMath& editor) { editMath(editor); },
                            [this](ui::frmConstants& editor) { constants(editor); }};
    std::function<void(ui::frmEditMath&)> editMath = [](ui::frmEditMath&) {};
    std::function<void(ui::frmConstants&)> constants = [](ui::frmConstants&) {};
    // Starts as true, the value the first test rejects, so only the reading taken in SetUp can
    // make that test pass.
    bool usableBeforeJoining = true;
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(MathWindowsTest, StartUpLoadsTheFilesAndTheEditorsNeedALoadedOuting) {
    EXPECT_FALSE(usableBeforeJoining);
    ASSERT_EQ(math.Definitions.Records.size(), 1u);
    EXPECT_EQ(main->session().GlobalConstants, (std::vector<shared::math::ConstantRecord>{{"Gain", "2"}}));
    // Each editor has two entries, a menu item and a toolbar button. All four stay enabled with no
    // outing loaded and still report that they ran, but each answers with a message.
    for (const char* name : {"mnuDefineMath", "Toolbar1(24)", "mnuDefineConst", "Toolbar1(25)"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(main->actions().isEnabled(name));
        EXPECT_TRUE(main->actions().trigger(name));
    }
    // One message for each trigger, in the order of the loop: 0 and 1 come from the math entries,
    // 2 and 3 from the constants entries.
    ASSERT_EQ(messages.requests().size(), 4u);
    EXPECT_EQ(messages.requests()[0].text, "No Outing Loaded");
    EXPECT_EQ(messages.requests()[1].title, "Edit Math");
    EXPECT_EQ(messages.requests()[3].title, "Edit Constants");
}

TEST_F(MathWindowsTest, OpeningAnOutingShowsWhatItsCompilationLeft) {
    // The message is queued by hand in place of a real compile failure. Opening the outing must
    // show it once and leave the queue empty, or it would appear again at the next opening.
    math.PendingMessages.push_back({"Postfix Math", "Math Stack Overflow"});
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Postfix Math");
    EXPECT_EQ(messages.requests()[0].text, "Math Stack Overflow");
    EXPECT_TRUE(math.PendingMessages.empty());
}

TEST_F(MathWindowsTest, EditorsSavedFromTheMainWindowRecompileTheFolder) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    // Counted after the opening, so that the last check proves that neither editor raised a
    // further message.
    const std::size_t shownBefore = messages.requests().size();
    editMath = [](ui::frmEditMath& editor) {
        editor.defineScales = [](QWidget*, const std::string&) {};
        // Queued before the trigger below, because the new-channel dialog is modal and holds up
        // the trigger until it closes. The timer fires inside the dialog's own event loop, fills
        // in the name and presses OK.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<ui::frmNewMath*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("txtDataIn")->setText("Double Speed");
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        editor.findChild<QAction*>("mnuDefineNew")->trigger();
        editor.findChild<QPlainTextEdit*>("txtMath")->setPlainText("System Speed * Gain");
        editor.findChild<QAction*>("mnuSave")->trigger();
    };
    ASSERT_TRUE(main->actions().trigger("mnuDefineMath"));
    // Held by reference through the rest of the test, so the checks after the second save read the
    // recompiled outing.
    const core::OutingRecord& outing = main->session().currentFolder().Outings[0];
    ASSERT_EQ(math.Definitions.Records.size(), 2u);
    // The new definition is the second one, and its channel is expected in the last place: with 10
    // logged channels the index is 14 and the channel count 15.
    const auto doubled = static_cast<std::size_t>(outing.LoggedChannelCount + 3 + 1);
    ASSERT_EQ(static_cast<std::size_t>(outing.ChannelCount), doubled + 1);
    // The name was typed with a space and is expected back with an underscore.
    EXPECT_EQ(platform::fetchText(outing.Channels[doubled].ChannelName), "Double_Speed");
    // Gain's value is expected in the compiled text as a number with six decimals, so 2 is looked
    // for as 2.000000. Index 1 is the definition just saved.
    EXPECT_NE(outing.CompiledMath[1].CompiledText.find("2.000000"), std::string::npos);

    // A constant changed in its editor reaches the compiled text.
    constants = [](ui::frmConstants& editor) {
        // Answers for the entry dialog, which would otherwise wait for a user.
        editor.dialogs.enterConstant = [](QWidget*, const std::string&, const std::string&) {
            return std::optional<std::pair<std::string, std::string>>{{"Gain", "3"}};
        };
        QTest::mouseClick(editor.findChild<QPushButton*>("cmdAdd"), Qt::LeftButton);
        // The new Gain = 3 is added while the old one is still listed. Removing entry 0 must take
        // away the old value, or the compiled text would not show 3.000000.
        editor.DeleteConstant(0);
        QTest::mouseClick(editor.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    };
    // The saved constants mark the folder's reports out of date: the redraw reruns them.
    int reruns = 0;
    main->refreshOpenReports = [&reruns] { ++reruns; };
    // Cleared first, so that the one rerun counted below can only come from this save.
    main->session().currentFolder().ReportsOutOfDate = core::kFalse;
    main->session().currentFolder().TimeZoomRange = {0, 1000};
    ASSERT_TRUE(main->actions().trigger("Toolbar1(25)"));
    EXPECT_NE(outing.CompiledMath[1].CompiledText.find("3.000000"), std::string::npos);
    EXPECT_EQ(reruns, 1);
    EXPECT_EQ(messages.requests().size(), shownBefore);
}

// A constant linked to a workbook cell in the setup folder takes the cell's value at every
// compile: when the outing opens, and again when the constants editor saves.
TEST_F(MathWindowsTest, ALinkedConstantReadsItsWorkbookCellAtEveryCompile) {
    // Puts the value in row 1, column 2, the cell that R1C2 names. The temporary stream closes at
    // the end of the statement, so the file is complete before anything reads it.
    const auto writeGain = [this](const char* value) {
        std::ofstream(home + "/Setup/Gains.csv", std::ios::binary) << "Gain," << value << "\r\n";
    };
    writeGain("3");
    // Replaces the plain Gain = 2 from SetUp. The link spells the file gains.CSV while the disk
    // holds Gains.csv, so the match must not depend on case.
    std::ofstream(home + "/Setup/CONSTANT.DEF", std::ios::binary)
        << "[ZAQ Global Constants]\r\nGain = Excel|gains.CSV!R1C2\r\n";
    // SetUp has already loaded the earlier constants, so they are loaded again before the outing
    // opens and compiles.
    main->loadMathChannels();
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    const core::OutingRecord& outing = main->session().currentFolder().Outings[0];
    EXPECT_NE(outing.CompiledMath[0].CompiledText.find("3.000000"), std::string::npos)
        << outing.CompiledMath[0].CompiledText;

    // Only the workbook changes here and nothing is reloaded, so the new value can reach the list
    // and the compiled text only by a fresh reading of the cell.
    writeGain("-4.5");
    QString shown;
    constants = [&shown](ui::frmConstants& editor) {
        const auto* list = editor.findChild<QTreeWidget*>("lvwConst");
        // A failed assertion leaves this function only, not the test. The text then stays empty
        // and the comparison after the trigger fails as well.
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        shown = list->topLevelItem(0)->text(1);
        QTest::mouseClick(editor.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    };
    ASSERT_TRUE(main->actions().trigger("mnuDefineConst"));
    EXPECT_EQ(shown, "Excel|gains.CSV!R1C2 - (-4.5)");
    EXPECT_NE(outing.CompiledMath[0].CompiledText.find("-4.500000"), std::string::npos)
        << outing.CompiledMath[0].CompiledText;
}

TEST_F(MathWindowsTest, AnEditorClosedWithoutSavingChangesNoOutingAndKeepsTheTree) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    int treeLoads = 0;
    // Replaced after the outing is open, so the loading done by the opening is not counted.
    main->loadTreeData = [&treeLoads] { ++treeLoads; };
    const core::OutingRecord& outing = main->session().currentFolder().Outings[0];
    // A copy, because the outing is a reference and its own count would change along with any
    // rebuild.
    const std::int16_t channels = outing.ChannelCount;
    main->session().currentFolder().ReportsOutOfDate = core::kFalse;
    editMath = [](ui::frmEditMath& editor) {
        editor.defineScales = [](QWidget*, const std::string&) {};
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<ui::frmNewMath*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("txtDataIn")->setText("Unsaved");
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        // Defines a channel and returns without triggering mnuSave, which is the case under test.
        editor.findChild<QAction*>("mnuDefineNew")->trigger();
    };
    ASSERT_TRUE(main->actions().trigger("Toolbar1(24)"));
    EXPECT_EQ(treeLoads, 0);
    EXPECT_EQ(outing.ChannelCount, channels);
    EXPECT_EQ(main->session().currentFolder().ReportsOutOfDate, core::kFalse);

    // Saved, the folder is rebuilt, its reports marked and its tree refreshed once.
    editMath = [](ui::frmEditMath& editor) { editor.findChild<QAction*>("mnuSave")->trigger(); };
    ASSERT_TRUE(main->actions().trigger("mnuDefineMath"));
    EXPECT_EQ(treeLoads, 1);
    EXPECT_EQ(main->session().currentFolder().ReportsOutOfDate, core::kTrue);
}

}  // namespace
}  // namespace analysis::math
