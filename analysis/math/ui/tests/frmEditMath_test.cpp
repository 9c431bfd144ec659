// A math channel defined in the editor, offscreen, and shown by the time graph for two laps.
#include "analysis/math/ui/frmEditMath.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <fstream>
#include <stdexcept>

#include "analysis/core/reference_lap.h"
#include "analysis/math/ui/frmChlMath.h"
#include "analysis/math/ui/frmConstants.h"
#include "analysis/math/ui/frmMathScales.h"
#include "analysis/math/ui/frmNewMath.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/ui/message_box.h"
#include "shared/palette.h"
#include "shared/tests/padded_filter_cases.h"
#include "tools/sampledata/sample_install.h"
#include "sample_outing.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math {
namespace {

// Answers the next modal "New Math Channel" dialog with a name.
void nameNextChannel(const QString& name) {
    // The zero timer fires once an event loop runs, which here is the modal dialog's own. So this
    // has to be called before the action that opens the dialog, because trigger() does not return
    // while the dialog is up. The name is captured by value, as the lambda runs after this
    // function has returned.
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<ui::frmNewMath*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, not the test that called nameNextChannel.
        // Without the check, a missing or different modal window would be dereferenced as null
        // below.
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("txtDataIn")->setText(name);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
}

using test_support::child;

// Types a filter into a pick list as the user would: letters, blanks and Shift with minus.
void typeFilter(QWidget* list, const std::string& filter) {
    // Characters go one at a time, so the list narrows step by step. The receiving lists treat an
    // underscore as part of the filter, hence the separate branch that sends it with its Shift
    // modifier.
    for (char c : filter) {
        if (c == '_')
            QTest::keyClick(list, Qt::Key_Underscore, Qt::ShiftModifier);
        else
            QTest::keyClick(list, c);
    }
}

TEST(FrmEditMath, AChannelDefinedInTheEditorIsShownByTheTimeGraphForTwoLaps) {
    test_support::guiApp();
    test_support::ScratchDir scratch;
    // The install supplies the Setup and Data folders under the scratch directory that the session
    // and the outing path below refer to, so it has to be written first.
    ASSERT_TRUE(sampledata::writeSampleInstall(scratch.path()).ok());
    core::AnalysisSession session;
    session.SetupDirectory = (scratch.path() / "Setup").string();
    // The math channels are loaded before the outing opens, because OpenOutingFile reaches them
    // through services.Math. That is a plain pointer, so this object has to outlive the opening.
    MathChannels math;
    (void)math.Load(session);
    core::OutingOpenServices services;
    services.Math = &math;
    ASSERT_TRUE(
        core::OpenOutingFile(session, (scratch.path() / "Data" / "SAMPLE01.DAT").string(), services).Opened);

    // Message boxes raised from here on are collected in requests(), which lets the test assert
    // further down that defining and saving the channel raised none.
    platform::ui::ScopedMessageHandler messages;
    {
        // The inner block destroys the editor before the folder is recompiled, so what is checked
        // afterwards comes from math and the session and not from a live window.
        ui::frmEditMath editor(session, math);
        std::vector<std::string> scaled;
        // This hook takes the place of the scales dialog, which would otherwise wait for a user
        // after the new channel is named. It notes the name it is given, so the test can tell that
        // it was called once and with the final name.
        editor.defineScales = [&scaled](QWidget*, const std::string& name) { scaled.push_back(name); };
        editor.show();
        EXPECT_EQ(child<QLabel>(&editor, "stbMath_2")->text(), "Name : None Defined");
        // The answer is queued before the trigger, since "New" blocks in its name dialog. The
        // blank typed in "Double Speed" comes back as an underscore.
        nameNextChannel("Double Speed");
        child<QAction>(&editor, "mnuDefineNew")->trigger();
        EXPECT_EQ(child<QLineEdit>(&editor, "txtChannel")->text(), "Double_Speed");
        EXPECT_EQ(scaled, (std::vector<std::string>{"Double_Speed"}));
        // Typed in lower case and without blanks on purpose: the definition line checked after the
        // save reads "System Speed * 2", so the save stores the normal form and not the raw text.
        child<QPlainTextEdit>(&editor, "txtMath")->setPlainText("system speed*2");
        child<QAction>(&editor, "mnuSave")->trigger();
        EXPECT_TRUE(editor.Saved());
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_TRUE(messages.requests().empty());
    ASSERT_EQ(math.Definitions.Records.size(), 1u);
    EXPECT_EQ(math.Definitions.Records[0].DefinitionLine, "Double_Speed[000] = System Speed * 2");

    // What the main window does after the editor saved, then the folder shows the channel.
    EXPECT_TRUE(math.RecompileFolder(session).empty());
    // These references and the channel positions below are taken after RecompileFolder, which is
    // what puts the new channel into the outing.
    core::FolderRecord& folder = session.Folders[0];
    core::OutingRecord& outing = folder.Outings[0];
    const std::int16_t speed = plot::FindChannel(outing, "System Speed");
    ASSERT_GE(speed, 0);
    // Math channels lie behind the logged ones. The ASSERT on the name guards this computed
    // position: if the layout changes, the test stops here instead of comparing samples of some
    // other channel.
    const auto doubled = static_cast<std::int16_t>(outing.LoggedChannelCount + 3);
    ASSERT_EQ(platform::fetchText(outing.Channels[static_cast<std::size_t>(doubled)].ChannelName),
              "Double_Speed");
    // The bound is inclusive, so Laps holds at least LapCount + 1 entries. Flags are cleared as
    // well as set: laps 0 and 1 show just the doubled channel and the other laps show nothing,
    // which gives the two traces counted at the end.
    for (std::int16_t lap = 0; lap <= outing.LapCount; ++lap) {
        auto& record = outing.Laps[static_cast<std::size_t>(lap)];
        record.Shown = lap < 2 ? core::kTrue : core::kFalse;
        for (std::size_t c = 0; c < record.Channels.size(); ++c) {
            record.Channels[c].Shown =
                lap < 2 && static_cast<std::int16_t>(c) == doubled ? core::kTrue : core::kFalse;
        }
    }
    outing.CurrentLap = 1;
    folder.CurrentChannel = doubled;
    // The reference lap is chosen first because the zoom range on the next line ends at that lap's
    // time.
    core::ChooseReferenceLap(folder);
    folder.TimeZoomRange = {0, static_cast<std::int32_t>(core::GetReferenceLapTime(folder))};
    plot::PlotGlobals globals;
    const shared::Palette palette = shared::DefaultPalette();
    plot::PlotContext context{session, globals, palette};
    plot::GetTileCount(context);
    timegraph::frmGraph graph(context, timegraph::TimeGraphCalls{});
    graph.resize(900, 400);
    graph.show();
    // The window has to be exposed before DrawLineGraphs is called, so that the graph has its real
    // size and surface to draw on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.DrawLineGraphs();
    EXPECT_TRUE(graph.windowTitle().contains("Double_Speed")) << graph.windowTitle().toStdString();
    for (std::int16_t lap = 0; lap < 2; ++lap) {
        SCOPED_TRACE(lap);
        // Inside this loop the reference hides the MathChannels object of the same name declared
        // at the top of the test.
        const auto& math =
            outing.Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(doubled)];
        const auto& logged =
            outing.Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(speed)];
        ASSERT_EQ(math.SamplesValid, core::kTrue);
        // Both sizes are checked with ASSERT before the loop below indexes the first 100 samples
        // of each channel, so a short lap stops the test instead of being read past its end.
        ASSERT_GT(math.Samples.size(), 100u);
        ASSERT_GT(logged.Samples.size(), 100u);
        // Exact equality works without a tolerance because multiplying a binary floating-point
        // value by two loses no precision.
        for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(math.Samples[i], logged.Samples[i] * 2) << i;
    }
    // One value row a lap for the math channel's trace.
    EXPECT_EQ(graph.graph().numerics().Rows.size(), 2u);
}

}  // namespace
}  // namespace analysis::math

namespace analysis::math {
namespace {

// Plain fixture for tests that open the sample with definitions of their own and build their own
// windows, unlike EditMathCommands, whose SetUp does both.
class SampleEditors : public test::SampleOuting {};

// The editor over the sample outing with two saved definitions, its dialogs replaced.
class EditMathCommands : public test::SampleOuting {
protected:
    // The order matters: openSample fills the session and math that the editor is built on, and
    // the dialogs are replaced before any command can open a real one. The two definitions put
    // Ratio at position 0 and Gain at position 1.
    void SetUp() override {
        openSample(
            {{"MATHCHL.DEF", "[ZAQ Math Channels]\r\nRatio[000] = System Speed / 2\r\nGain[001] = 3\r\n"}});
        editor = std::make_unique<ui::frmEditMath>(session, math);
        replaceDialogs(editor->dialogs);
        // The lambda reads choice through this at each call, so a test can change the answer
        // between two commands without installing the hook again.
        editor->chooseMathChannel = [this](QWidget*, const std::vector<MathDefinition>& working) {
            chooserCount = working.size();
            return choice;
        };
        editor->show();
    }

    // Held by pointer because the editor can be built only after openSample has run in SetUp. As a
    // member of the derived fixture it is destroyed before the base members session and math that
    // it was given.
    std::unique_ptr<ui::frmEditMath> editor;
    // The position the replaced chooser returns; -1 means that nothing was chosen and leaves the
    // current definition as it is.
    int choice = -1;
    std::size_t chooserCount = 0;
};

TEST_F(EditMathCommands, SelectMovesToThePickedDefinition) {
    // Position 1 is Gain, so its expression "3" must appear in the math string. The second round
    // goes through the menu with -1 and must stay on Gain.
    choice = 1;
    QTest::mouseClick(child<QPushButton>(editor.get(), "cmdChannel"), Qt::LeftButton);
    EXPECT_EQ(chooserCount, 2u);
    EXPECT_EQ(editor->currentDefinition(), 1);
    EXPECT_EQ(child<QPlainTextEdit>(editor.get(), "txtMath")->toPlainText(), "3");
    choice = -1;
    child<QAction>(editor.get(), "mnuSelectChannel")->trigger();
    EXPECT_EQ(editor->currentDefinition(), 1);
}

TEST_F(EditMathCommands, ExportImportAndPrint) {
    chosenFile = QString::fromStdString((scratch.path() / "math.txt").string());
    // The picks are deliberately in reverse. The picker is offered Ratio, Gain in definition
    // order, but the file lists Gain first, so the export follows the order of picking.
    picked = std::vector<int>{1, 0};
    child<QAction>(editor.get(), "mnuExport")->trigger();
    EXPECT_EQ(pickerNames, (std::vector<std::string>{"Ratio", "Gain"}));
    EXPECT_EQ(readFile(scratch.path() / "math.txt"),
              "[Export Math Channels]\r\nGain = 3\r\nRatio = System Speed / 2\r\n");

    // Gain already exists and New_One does not, so importing both must ask exactly one overwrite
    // question. The temporary stream closes at the end of the statement, which completes the file
    // before the import reads it.
    std::ofstream(scratch.path() / "math.txt", std::ios::binary)
        << "[Export Math Channels]\r\nGain = 4\r\nNew_One = System Speed * 3\r\n";
    picked = std::vector<int>{0, 1};
    // Queued before the trigger, because the box is answered while the import is still running.
    messages.queueAnswer(platform::ui::Answer::Yes);
    child<QAction>(editor.get(), "mnuImport")->trigger();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "Channel  \"Gain\"  exists. Overwrite existing channel ?");
    EXPECT_EQ(messages.requests()[0].title, "Import Math");
    // The import changes the editor's working definitions, and the save brings them to the file.
    // Gain keeps its place [001] with the new value 4, and New_One is appended as [002].
    child<QAction>(editor.get(), "mnuSave")->trigger();
    EXPECT_TRUE(editor->Saved());
    EXPECT_EQ(
        readFile(scratch.path() / "Setup" / "MATHCHL.DEF"),
        "[ZAQ Math Channels]\r\nRatio[000] = System Speed / 2\r\nGain[001] = 4\r\nNew_One[002] = System Speed * 3\r\n");
    EXPECT_EQ(fileTitles, (std::vector<QString>{"Export Math", "Import Math"}));

    // The heading lacks the word "Channels" and must be refused. The overwrite question is still
    // in the list of requests, so the check below looks at the last one.
    std::ofstream(scratch.path() / "bad.txt") << "[Export Math]\r\nA = 1\r\n";
    chosenFile = QString::fromStdString((scratch.path() / "bad.txt").string());
    child<QAction>(editor.get(), "mnuImport")->trigger();
    EXPECT_EQ(messages.requests().back().text, "Invalid math definitions file");

    // Printing after the refused import also shows that its "A = 1" did not get in: the last
    // printed line is still New_One[002]. The size is asserted first because the texts are then
    // read by index.
    child<QAction>(editor.get(), "mnuPrint")->trigger();
    const auto texts = printer.texts();
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[1], "MATHCHL.DEF");
    EXPECT_EQ(texts[6], "New_One[002] = System Speed * 3");
}

// Titles are compared with their ampersands, so callers pass "&Edit" and not "Edit". A missing
// menu throws instead of returning null, which lets callers use the result unchecked while the
// test still fails with a readable message.
QMenu* menuOf(QWidget* window, const QString& title) {
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar) throw std::runtime_error("no menu bar");
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == title) return a->menu();
    throw std::runtime_error("no menu " + title.toStdString());
}

// Matches the caption as written, ampersand included, and throws when there is no such entry, for
// the same reason as menuOf.
QAction* entryOf(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    throw std::runtime_error("no entry " + caption.toStdString());
}

TEST_F(EditMathCommands, EditMenuPutsTheFocusInEachPickListWhichDeselectsWhenLeft) {
    // Keyboard focus and shortcuts depend on an active window; without one,
    // QApplication::focusWidget() returns null and the key sequences below would have no target.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QMenu* edit = menuOf(editor.get(), "&Edit");
    QStringList entries;
    // Each entry is its caption, a blank and its shortcut. Entries without a shortcut therefore
    // end in a blank, as "&Rename " does in the expected list.
    for (QAction* a : edit->actions())
        entries << (a->isSeparator() ? "-" : a->text() + " " + a->shortcut().toString());
    EXPECT_EQ(entries,
              QStringList({"&Math String Ctrl+M", "&Rename ", "-", "&Channels Ctrl+H", "&Functions Ctrl+F",
                           "&Operators Ctrl+O", "C&onstants ", "-", "&Validate Ctrl+V"}));

    auto* txtMath = child<QPlainTextEdit>(editor.get(), "txtMath");
    std::array<QListWidget*, 4> lists{};
    for (std::size_t k = 0; k < lists.size(); ++k) {
        // The byte array is a named variable because constData() points into it and has to stay
        // valid during the lookup. The four names run from lstFunction_0 to lstFunction_3, in the
        // order channels, functions, operators, constants.
        const QByteArray name = QStringLiteral("lstFunction_%1").arg(k).toLatin1();
        lists[k] = child<QListWidget>(editor.get(), name.constData());
    }
    const struct {
        const char* keys;
        std::size_t list;
    } shortcuts[] = {{"Ctrl+H", 0}, {"Ctrl+F", 1}, {"Ctrl+O", 2}};
    for (const auto& s : shortcuts) {
        SCOPED_TRACE(s.keys);
        // Focus goes back to the math string before each shortcut, so each one has to move it by
        // itself and does not pass on the position the previous one left.
        txtMath->setFocus();
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(s.keys));
        EXPECT_EQ(QApplication::focusWidget(), lists[s.list]);
    }
    txtMath->setFocus();
    // Constants has no shortcut in the menu, so its entry is triggered directly.
    entryOf(edit, "C&onstants")->trigger();
    EXPECT_EQ(QApplication::focusWidget(), lists[3]);

    // An item picked in the functions list is deselected when the math string takes the
    // focus; Enter back in the list then inserts nothing.
    QListWidgetItem* sine = lists[1]->findItems("Sin ( )", Qt::MatchExactly).value(0);
    ASSERT_NE(sine, nullptr);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+F"));
    // The click goes to the viewport because visualItemRect gives viewport coordinates; sent to
    // the list itself, it would be off by the frame.
    QTest::mouseClick(lists[1]->viewport(), Qt::LeftButton, {}, lists[1]->visualItemRect(sine).center());
    EXPECT_EQ(lists[1]->selectedItems(), QList<QListWidgetItem*>{sine});
    QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+M"));
    EXPECT_EQ(QApplication::focusWidget(), txtMath);
    EXPECT_TRUE(lists[1]->selectedItems().isEmpty());
    // The list has the focus again but no selection, so Enter must leave the expression as it was.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+F"));
    QTest::keyClick(lists[1], Qt::Key_Return);
    EXPECT_EQ(txtMath->toPlainText(), "System Speed / 2");
    // Picked again, Enter inserts it at the caret.
    QTest::mouseClick(lists[1]->viewport(), Qt::LeftButton, {}, lists[1]->visualItemRect(sine).center());
    // No key has moved the caret from the start of the text, so "Sin ( )" lands in front of
    // "System Speed / 2".
    QTest::keyClick(lists[1], Qt::Key_Return);
    EXPECT_EQ(txtMath->toPlainText(), "Sin ( )System Speed / 2");

    // Ctrl+V validates in the math string too, where the text box would paste.
    QApplication::clipboard()->setText("pasted");
    txtMath->setFocus();
    QTest::keySequence(txtMath, QKeySequence::SelectAll);
    QTest::keyClicks(txtMath, "system speed*3");
    // With "pasted" on the clipboard, a paste would show up in the text. What is expected instead
    // is the checked form, in which "system speed*3" becomes "System Speed * 3".
    QTest::keySequence(txtMath, QKeySequence("Ctrl+V"));
    EXPECT_EQ(txtMath->toPlainText(), "System Speed * 3");
}

// The channel list compares what is typed with the channels' blank-padded names.
TEST_F(EditMathCommands, TheChannelListFilterComparesTheBlankPaddedName) {
    auto* channels = child<QListWidget>(editor.get(), "lstFunction_0");
    core::OutingRecord& o = session.Folders[static_cast<std::size_t>(session.CurrentFolder)]
                                .Outings[static_cast<std::size_t>(session.CurrentOuting)];
    shared::test::expectPaddedFilter([&](const std::string& name, const std::string& filter) {
        // All channels of the current outing get the same name, so the list shows either all of
        // them or none, and a count above zero is enough to tell a match.
        for (auto& c : o.Channels) platform::storeText(c.ChannelName, name);
        typeFilter(channels, filter);
        const bool listed = channels->count() > 0;
        // One list serves all the cases, so the filter is taken back with one Backspace for each
        // character typed. Otherwise the next case would add its letters to this one's.
        for (std::size_t k = 0; k < filter.size(); ++k) QTest::keyClick(channels, Qt::Key_Backspace);
        return listed;
    });
}

// The typed text becomes the definition's expression only when it passes the check: a
// cleared math string leaves the definition as it was, and Export writes what was checked.
TEST_F(EditMathCommands, TypedTextIsStoredOnlyOnceChecked) {
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    auto* txtMath = child<QPlainTextEdit>(editor.get(), "txtMath");
    txtMath->setFocus();
    QTest::keySequence(txtMath, QKeySequence::SelectAll);
    QTest::keyClick(txtMath, Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_TRUE(txtMath->toPlainText().isEmpty());
    // Stepping on from the cleared text must reach Gain without a message, and stepping back with
    // Ctrl+B must show Ratio's old expression, which proves that the empty text was not stored.
    QTest::keySequence(txtMath, QKeySequence("Ctrl+N"));
    EXPECT_EQ(editor->currentDefinition(), 1);
    EXPECT_EQ(txtMath->toPlainText(), "3");
    QTest::keySequence(txtMath, QKeySequence("Ctrl+B"));
    EXPECT_EQ(editor->currentDefinition(), 0);
    EXPECT_EQ(txtMath->toPlainText(), "System Speed / 2");

    // Typed but not checked: the export holds the stored expression.
    chosenFile = QString::fromStdString((scratch.path() / "math.txt").string());
    picked = std::vector<int>{0};
    // Ctrl+End puts the caret behind the expression, giving "System Speed / 2 + (". The open
    // bracket keeps this from passing the check.
    QTest::keyClick(txtMath, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(txtMath, " + (");
    QApplication::processEvents();
    QAction* exportEntry = entryOf(menuOf(editor.get(), "&File"), "&Export");
    exportEntry->trigger();
    EXPECT_EQ(readFile(scratch.path() / "math.txt"),
              "[Export Math Channels]\r\nRatio = System Speed / 2\r\n");

    // Checked on stepping on, the new text is stored in its normal form and exported.
    QTest::keySequence(txtMath, QKeySequence::SelectAll);
    QTest::keyClicks(txtMath, "system speed*3");
    // Select-all has replaced the unfinished text, so this step can check and store it. The editor
    // is now on Gain while the picker still picks position 0, so the second export shows Ratio's
    // new expression.
    QTest::keySequence(txtMath, QKeySequence("Ctrl+N"));
    EXPECT_EQ(editor->currentDefinition(), 1);
    exportEntry->trigger();
    EXPECT_EQ(readFile(scratch.path() / "math.txt"),
              "[Export Math Channels]\r\nRatio = System Speed * 3\r\n");
    // Neither the cleared text nor the unfinished one raised a box on the way.
    EXPECT_TRUE(messages.requests().empty());
}

// A save merges the definitions at the field into the math definition file as it stands, a
// definition known by its name (its bracketed number is its place, which moves when one before it
// goes). Another program changes the file before the window opened or while it is open; the
// window changes another field of the same definition, or another definition: both stand and no
// box asks. Both change the same field: the box names it and both values, Yes writes only it, No
// writes nothing and leaves the window open with the user's value.
TEST_F(SampleEditors, EachSaveWritesOnlyWhatItsWindowChanged) {
    // The common starting point of all cases: it is written back to the file before each one, and
    // both sides' changes are measured against it.
    const std::string read =
        "[ZAQ Math Channels]\r\nRatio[000] = System Speed / 2\r\nGain[001] = 3\r\nTrim[002] = 1\r\n";
    openSample({{"MATHCHL.DEF", read}});
    const auto path = scratch.path() / "Setup" / "MATHCHL.DEF";
    const std::string heading = "[ZAQ Math Channels]\r\n";
    using platform::ui::Answer;
    const struct {
        const char* name;
        bool beforeOpen;     // the other program saved before the window opened, else while it is open
        const char* theirs;  // what it saved, behind the heading
        int channel;         // the definition the window edits
        const char* rename;  // the name the window gives it, or its new expression where none
        const char* expression;
        std::optional<Answer> answer;  // the box's answer where one asks
        const char* file;              // the file in the end, behind the heading
    } cases[] = {
        {"its expression there, its name here, before the window opened",
         true,
         "Ratio[000] = System Speed / 4\r\nGain[001] = 3\r\nTrim[002] = 1\r\n",
         0,
         "Speed_Ratio",
         nullptr,
         {},
         "Speed_Ratio[000] = System Speed / 4\r\nGain[001] = 3\r\nTrim[002] = 1\r\n"},
        {"its expression there, its name here, while the window is open",
         false,
         "Ratio[000] = System Speed / 4\r\nGain[001] = 3\r\nTrim[002] = 1\r\n",
         0,
         "Speed_Ratio",
         nullptr,
         {},
         "Speed_Ratio[000] = System Speed / 4\r\nGain[001] = 3\r\nTrim[002] = 1\r\n"},
        {"the definition before it deleted there, its expression here",
         false,
         "Gain[000] = 3\r\nTrim[001] = 1\r\n",
         1,
         nullptr,
         "7",
         {},
         "Gain[000] = 7\r\nTrim[001] = 1\r\n"},
        {"the same expression there and here, Yes", false,
         "Ratio[000] = System Speed / 4\r\nGain[001] = 3\r\nTrim[002] = 9\r\n", 0, nullptr,
         "System Speed / 3", Answer::Yes,
         "Ratio[000] = System Speed / 3\r\nGain[001] = 3\r\nTrim[002] = 9\r\n"},
        {"the same expression there and here, No", false,
         "Ratio[000] = System Speed / 4\r\nGain[001] = 3\r\nTrim[002] = 9\r\n", 0, nullptr,
         "System Speed / 3", Answer::No,
         "Ratio[000] = System Speed / 4\r\nGain[001] = 3\r\nTrim[002] = 9\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its own result in the file, so both the file and math are set
        // back. The stream is a temporary and is closed before Load reads the file.
        std::ofstream(path, std::ios::binary) << read;
        (void)math.Load(session);
        const std::string theirs = heading + c.theirs;
        // This falls between Load and the opening of the window, so math still holds the old
        // definitions while the file already holds the other program's.
        if (c.beforeOpen) test_support::saveMeanwhile(path, {theirs.begin(), theirs.end()});
        ui::frmEditMath editor(session, math);
        editor.defineScales = [](QWidget*, const std::string&) {};
        editor.show();
        auto* txtMath = child<QPlainTextEdit>(&editor, "txtMath");
        // The editor starts at position 0, so this many steps lead to the definition to be edited.
        for (int k = 0; k < c.channel; ++k) child<QAction>(&editor, "mnuNextChannel")->trigger();
        if (c.rename) {
            // As in the first test, the dialog's answer has to be waiting before Rename opens the
            // dialog.
            nameNextChannel(c.rename);
            child<QAction>(&editor, "mnuRename")->trigger();
        } else {
            txtMath->setFocus();
            QTest::keySequence(txtMath, QKeySequence::SelectAll);
            QTest::keyClicks(txtMath, c.expression);
        }
        // The other program's save comes after the window's edit and before its own save, which is
        // where the two sets of changes meet.
        if (!c.beforeOpen) test_support::saveMeanwhile(path, {theirs.begin(), theirs.end()});
        // The fixture's message list keeps growing over the cases, so each case compares with the
        // count it started from.
        const std::size_t seen = messages.requests().size();
        if (c.answer) messages.queueAnswer(*c.answer);
        child<QAction>(&editor, "mnuSave")->trigger();
        // The third case shows the match by name: the window edits Gain at position 1, the file
        // has meanwhile lost Ratio and holds Gain at [000], and the 7 must land there and not on
        // Trim, which is now [001].
        EXPECT_EQ(readFile(path), heading + c.file);
        if (!c.answer) {
            // The streamed text is evaluated only when the comparison fails. The list has then
            // grown and is not empty, so back() is valid there.
            EXPECT_EQ(messages.requests().size(), seen) << messages.requests().back().text.toStdString();
            EXPECT_FALSE(editor.isVisible());
            continue;
        }
        ASSERT_EQ(messages.requests().size(), seen + 1);
        const QString said = messages.requests()[seen].text;
        EXPECT_TRUE(
            said.contains("Ratio, expression: the file now holds System Speed / 4, this window "
                          "System Speed / 3"))
            << said.toStdString();
        // The other program also changed Trim from 1 to 9. The window did not touch Trim, so that
        // is no conflict: the box must not name it, and the 9 stands after Yes as well as after
        // No.
        EXPECT_FALSE(said.contains("Trim")) << said.toStdString();
        EXPECT_EQ(editor.isVisible(), c.answer == Answer::No);
        if (c.answer == Answer::No) {
            EXPECT_EQ(txtMath->toPlainText(), "System Speed / 3");
        }
    }
}

TEST_F(EditMathCommands, AboutShowsTheAnalysisProgramsAboutBox) {
    QString caption;
    // Set before the trigger, because the About box blocks until it is closed. The callback reads
    // the title and then clicks OK, which lets trigger() return. Were no dialog found, caption
    // would stay empty and the comparison would fail.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            caption = dialog->windowTitle();
            if (auto* ok = dialog->findChild<QPushButton*>("cmdOK")) ok->click();
        }
    });
    child<QAction>(editor.get(), "mnuAbout")->trigger();
    EXPECT_EQ(caption, "About Data Analysis");
}

TEST_F(SampleEditors, FullListsRefuseNewAndCreateBeforeTheirDialogs) {
    std::string definitions = "[ZAQ Math Channels]\r\n";
    // Both lists are filled exactly to their limits, and the ASSERTs after loading confirm that no
    // record was dropped. With one fewer, the commands below would be allowed and would open their
    // dialogs.
    for (std::size_t k = 0; k < kMaxMathDefinitions; ++k) definitions += "M" + std::to_string(k) + " = 1\r\n";
    std::string constants = "[ZAQ Global Constants]\r\n";
    for (std::size_t k = 0; k < shared::math::kMaxConstants; ++k)
        constants += "C" + std::to_string(k) + " = 1\r\n";
    openSample({{"MATHCHL.DEF", definitions}, {"CONSTANT.DEF", constants}});
    ASSERT_EQ(math.Definitions.Records.size(), kMaxMathDefinitions);
    ASSERT_EQ(session.GlobalConstants.size(), shared::math::kMaxConstants);
    // A dialog that opened all the same is closed, so the test ends either way.
    int dialogsOpened = 0;
    // Has to be called before the command under test. Counting the dialog as well as closing it
    // turns an unwanted one into a failed check and not a hanging test.
    const auto closeAnyDialog = [&dialogsOpened] {
        QTimer::singleShot(0, [&dialogsOpened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++dialogsOpened;
                modal->close();
            }
        });
    };

    ui::frmEditMath editor(session, math);
    std::vector<std::string> scaled;
    editor.defineScales = [&scaled](QWidget*, const std::string& name) { scaled.push_back(name); };
    editor.show();
    closeAnyDialog();
    child<QAction>(&editor, "mnuDefineNew")->trigger();
    ui::frmConstants constantsWindow(session, math);
    int entries = 0;
    // The hook would supply a valid constant if it were asked, so a count of zero shows that the
    // limit is tested before the entry is requested.
    constantsWindow.dialogs.enterConstant = [&entries](QWidget*, const std::string&, const std::string&) {
        ++entries;
        return std::optional<std::pair<std::string, std::string>>{{"More", "1"}};
    };
    constantsWindow.show();
    QTest::mouseClick(child<QPushButton>(&constantsWindow, "cmdAdd"), Qt::LeftButton);
    // When no dialog opens, no modal loop has run the timer set above. It is run here, while
    // dialogsOpened is still in scope and before it is checked.
    QApplication::processEvents();

    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_EQ(entries, 0);
    EXPECT_TRUE(scaled.empty());
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[0].text, "No more than 257 math channels can be defined");
    EXPECT_EQ(messages.requests()[1].text, "No more than 513 constants can be defined");
}

TEST(FrmChlMath, TypedStartNarrowsAndEnterPicksTheWorkingPosition) {
    test_support::guiApp();
    std::vector<MathDefinition> working(3);
    working[0].Name = "Throttle_Avg";
    working[1].Name = "Speed_Ratio";
    working[2].Name = "Thr_Delta";
    ui::frmChlMath chooser(working);
    chooser.show();
    auto* list = child<QListWidget>(&chooser, "lstChannels");
    // The 9 is ignored: "th9r" lists the same two names as "thr" would, Throttle_Avg and
    // Thr_Delta, and case does not matter. The underscore then leaves Thr_Delta, and Backspace
    // brings both back.
    QTest::keyClicks(list, "th9r");
    EXPECT_EQ(list->count(), 2);
    QTest::keyClick(list, Qt::Key_Underscore, Qt::ShiftModifier);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Thr_Delta");
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->count(), 2);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // The result is the index in the working list, not the row in the narrowed one: Thr_Delta is
    // one of two rows shown but has index 2 in working.
    EXPECT_EQ(chooser.Position(), 2);

    ui::frmChlMath cancelled(working);
    cancelled.show();
    QTest::keyClick(child<QListWidget>(&cancelled, "lstChannels"), Qt::Key_Escape);
    EXPECT_EQ(cancelled.Position(), -1);
}

TEST(FrmChlMath, TheFilterComparesTheBlankPaddedName) {
    test_support::guiApp();
    shared::test::expectPaddedFilter([](const std::string& name, const std::string& filter) {
        // A new chooser for each case starts with an empty filter, so nothing has to be typed
        // back. With a single definition the count is 1 for a match and 0 otherwise.
        std::vector<MathDefinition> working(1);
        working[0].Name = name;
        ui::frmChlMath chooser(working);
        chooser.show();
        auto* list = child<QListWidget>(&chooser, "lstChannels");
        typeFilter(list, filter);
        return list->count() == 1;
    });
}

TEST(FrmMathScales, OkAppendsTheDescriptorAndEveryOtherCloseStoresNothing) {
    test_support::guiApp();
    enum class Close { Ok, Cancel, Escape, CloseBox };
    for (Close how : {Close::Ok, Close::Cancel, Close::Escape, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Each way of closing gets its own directory and table, since OK changes both the file and
        // the table.
        test_support::ScratchDir scratch;
        const auto path = scratch.path() / "CHANNEL.DSC";
        ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(3).write(path));
        const auto before = platform::readFile(path.string());
        ASSERT_TRUE(before);
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), table));
        // The callback stands in for the colour choice and returns 7 whatever it is given, so the
        // ColourIndex checked at the end can come only from the cmdColor click.
        ui::frmMathScales dialog("Ratio", scratch.str(), table, shared::DefaultPalette(),
                                 [](std::int16_t) { return std::int16_t{7}; });
        dialog.show();
        EXPECT_EQ(child<QLineEdit>(&dialog, "txtChannel")->text(), "Ratio");
        EXPECT_FALSE(child<QLineEdit>(&dialog, "txtscale_1")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(&dialog, "txtscreen_1")->text(), " 100.0");
        // The scale field is disabled while automatic scaling is on. Clearing the box enables it
        // and is stored as AutoScale 0.
        child<QCheckBox>(&dialog, "chkAuto")->setChecked(false);
        EXPECT_TRUE(child<QLineEdit>(&dialog, "txtscale_1")->isEnabled());
        auto* screenMax = child<QLineEdit>(&dialog, "txtscreen_1");
        dialog.activateWindow();
        // The field reacts to losing the focus, so the dialog has to be active for the Tab below
        // to count as leaving it. The typed 150 is not kept: the field shows 100.0 again, and 100
        // is what gets stored.
        QApplication::setActiveWindow(&dialog);
        screenMax->setFocus();
        test_support::typeOver(screenMax, "150");
        QTest::keyClick(screenMax, Qt::Key_Tab);
        EXPECT_EQ(screenMax->text(), " 100.0");
        // Units and colour are changed before the dialog closes in any of the four ways, so the
        // three that must store nothing do have changes to discard.
        child<QLineEdit>(&dialog, "txtChlUnits")->setText("rpm");
        QTest::mouseClick(child<QPushButton>(&dialog, "cmdColor"), Qt::LeftButton);
        switch (how) {
        case Close::Ok: QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton); break;
        case Close::Cancel:
            QTest::mouseClick(child<QPushButton>(&dialog, "cmdCancel"), Qt::LeftButton);
            break;
        case Close::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        case Close::CloseBox: dialog.close(); break;
        }
        EXPECT_FALSE(dialog.isVisible());
        if (how != Close::Ok) {
            // Both copies have to be unchanged: the table in memory still has its three
            // descriptors, and the file is the same byte for byte.
            EXPECT_EQ(table.DescriptorCount(), 3);
            EXPECT_EQ(platform::readFile(path.string()).value(), *before);
            continue;
        }
        // The new descriptor goes behind the three existing ones, so it is found at index 3.
        ASSERT_EQ(table.DescriptorCount(), 4);
        const auto& d = table.Descriptors[3];
        EXPECT_EQ(platform::fetchText(d.ChannelName), "Ratio");
        EXPECT_EQ(platform::fetchText(d.ChannelUnits), "rpm");
        EXPECT_EQ(d.AutoScale, 0);
        EXPECT_EQ(d.ColourIndex, 7);
        EXPECT_EQ(d.GroupIndex, 9);
        EXPECT_EQ(d.GraphDecimals, 1);
        EXPECT_EQ(d.ScreenMax, 100);
    }
}

TEST(FrmMathScales, AFailedWriteIsReportedUnderTheDialogsTitleAndLeavesTheFile) {
    test_support::guiApp();
    platform::ui::ScopedMessageHandler messages;
    test_support::ScratchDir scratch;
    const auto path = scratch.path() / "CHANNEL.DSC";
    ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(3).write(path));
    const auto before = *platform::readFile(path.string());
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), table));
    ui::frmMathScales dialog("Ratio", scratch.str(), table, shared::DefaultPalette(),
                             [](std::int16_t c) { return c; });
    dialog.show();
    {
        // The limit leaves 64 bytes above the old size, too little for the file with a fourth
        // descriptor, so the write fails. The block ends before the checks, which then run without
        // the limit.
        test_support::FileSizeLimit full(before.size() + 64);
        QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
    }
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Math Scalings");
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Unable to write CHANNEL.DSC\n\n"))
        << messages.requests()[0].text.toStdString();
    EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromStdString(path.string())))
        << messages.requests()[0].text.toStdString();
    // A failed write must leave no trace: the file keeps its old bytes, and the table does not
    // keep a descriptor that the file lacks.
    EXPECT_EQ(*platform::readFile(path.string()), before);
    EXPECT_EQ(table.DescriptorCount(), 3);
    EXPECT_FALSE(dialog.isVisible()) << "the editor goes on with the channel all the same";
}

// Math Scalings left open while another program renames groups in the descriptor file: the
// group list shows the file's names at the follow, the group the user picked staying picked; OK
// stores the group's place without a box, and the file's names stand.
TEST(FrmMathScales, FollowsTheFilesGroupNamesKeepingThePickedGroup) {
    test_support::guiApp();
    // The two runs cover an untouched list, which stands at group 9, and a group picked by the
    // user. Both groups are among those renamed below, so in each run the selected entry itself
    // changes its name.
    for (const int picked : {-1, 2}) {  // -1: the list untouched
        SCOPED_TRACE(picked);
        test_support::ScratchDir scratch;
        const auto path = scratch.path() / "CHANNEL.DSC";
        ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(3).write(path));
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), table));
        platform::ui::ScopedMessageHandler messages;
        ui::frmMathScales dialog("Ratio", scratch.str(), table, shared::DefaultPalette(),
                                 [](std::int16_t k) { return k; });
        dialog.show();
        auto* groups = child<QComboBox>(&dialog, "cboGroup");
        if (picked >= 0) test_support::pick(groups, picked);
        // Another program renames groups 2 and 9; the session follows the file.
        auto bytes = *platform::readFile(path.string());
        // Both names decay to const char* in the pairs, which gives the two pairs one type and
        // lets strlen measure them.
        for (const auto& [group, name] : {std::pair{2, "Theirs"}, std::pair{9, "Late"}}) {
            // Each name is a 16-byte field: group 2 starts at 24 + 16 * 2 = 56 and group 9 at 168.
            // The field is blanked first, so a shorter new name leaves no end of the old one
            // behind.
            const auto at = bytes.begin() + 24 + 16 * group;
            std::fill(at, at + 16, ' ');
            std::copy(name, name + std::strlen(name), at);
        }
        test_support::saveMeanwhile(path, bytes);
        // The table is read again before the dialog is told, so the new names are already there
        // when filesFollowed refreshes the list.
        ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), table));
        mainwindow::FollowedFiles followed;
        followed.descriptors = true;
        dialog.filesFollowed(followed);
        EXPECT_EQ(groups->itemText(9), "Late");
        EXPECT_EQ(groups->itemText(2), "Theirs");
        // The selection is kept by position, not by text: the entry's name has just changed, but
        // its index must not.
        EXPECT_EQ(groups->currentIndex(), picked >= 0 ? picked : 9);

        QTest::mouseClick(child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
        EXPECT_TRUE(messages.requests().empty());
        // Read from the file into a fresh table, so the checks see what OK really wrote and not
        // what the session holds in memory.
        shared::ChannelDescriptorTable stored;
        ASSERT_TRUE(shared::ReadChannelDescriptors(scratch.str(), stored));
        ASSERT_EQ(stored.DescriptorCount(), 4);
        EXPECT_EQ(stored.Descriptors[3].GroupIndex, picked >= 0 ? picked : 9);
        // The dialog opened with the old names. Writing those back together with the new
        // descriptor would undo the other program's renaming.
        EXPECT_EQ(stored.GroupNames[2], "Theirs") << "the file's names stand";
    }
}

}  // namespace
}  // namespace analysis::math
