// The constants editor offscreen over a sample outing: creating, editing, filtering,
// deleting, the clipboard, copying between the lists, export, import, printing and saving.
#include "analysis/math/ui/frmConstants.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <fstream>

#include "analysis/core/outing_constants_block.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "platform/ui/recording_surface.h"
#include "shared/math/math_constants.h"
#include "sample_outing.h"
#include "tools/testdata/stand_in_files.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math {
namespace {

using test_support::child;

class ConstantsWindow : public test::SampleOuting {
protected:
    void SetUp() override {
        openSample(
            {{"CONSTANT.DEF", "[ZAQ Global Constants]\r\nMass = 600\r\nSpring = 2\r\nSpeed_Gain = 3\r\n"}});
    }

    std::unique_ptr<ui::frmConstants> open() {
        auto form = std::make_unique<ui::frmConstants>(session, math);
        form->dialogs.enterConstant = [this](QWidget*, const std::string& name, const std::string& value) {
            offered.emplace_back(name, value);
            return entered;
        };
        replaceDialogs(form->dialogs);
        form->show();
        return form;
    }

    QStringList rows(ui::frmConstants& form, int column = 0) {
        auto* list = child<QTreeWidget>(&form, "lvwConst");
        QStringList texts;
        for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(column);
        return texts;
    }

    void select(ui::frmConstants& form, std::initializer_list<int> rowsToSelect) {
        auto* list = child<QTreeWidget>(&form, "lvwConst");
        list->clearSelection();
        for (int r : rowsToSelect) list->topLevelItem(r)->setSelected(true);
        const QRect first = list->visualItemRect(list->topLevelItem(*rowsToSelect.begin()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first.center());
        list->topLevelItem(*rowsToSelect.begin())->setSelected(true);
    }

    std::optional<std::pair<std::string, std::string>> entered;  // the entry dialog's answer
    std::vector<std::pair<std::string, std::string>> offered;    // what it was shown
};

TEST_F(ConstantsWindow, CreateEditFilterDeleteAndSaveBothLists) {
    auto form = open();
    EXPECT_EQ(child<QLabel>(form.get(), "lblType")->text(), "Global Constants :");
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Spring", "Speed_Gain"}));
    EXPECT_FALSE(child<QAction>(form.get(), "mnuCopyToGlobal")->isEnabled());

    entered = std::pair{std::string("Ratio  "), std::string("2.5  ")};
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(offered.back(), (std::pair<std::string, std::string>{"New", ""}));
    EXPECT_EQ(rows(*form, 1).back(), "2.5");

    // Typing S and P keeps the names beginning with them; digits are ignored; Backspace widens.
    auto* list = child<QTreeWidget>(form.get(), "lvwConst");
    QTest::keyClicks(list, "sp1");
    EXPECT_EQ(rows(*form), (QStringList{"Spring", "Speed_Gain"}));
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(rows(*form).size(), 4);

    // Edit the selected constant, then delete it with the Delete key.
    select(*form, {1});
    entered = std::pair{std::string("Spring_Rate"), std::string("7")};
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(offered.back(), (std::pair<std::string, std::string>{"Spring", "2"}));
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Spring_Rate", "Speed_Gain", "Ratio"}));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Speed_Gain", "Ratio"}));

    // Copy to Outing, then the outing list shows the global constants.
    child<QAction>(form.get(), "mnuCopyToOuting")->trigger();
    QTest::mouseClick(child<QRadioButton>(form.get(), "optOuting"), Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>(form.get(), "lblType")->text().startsWith("Outing : "));
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Speed_Gain", "Ratio"}));
    EXPECT_TRUE(child<QAction>(form.get(), "mnuCopyToGlobal")->isEnabled());

    QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(form->Saved());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(readFile(scratch.path() / "Setup" / "CONSTANT.DEF"),
              "[ZAQ Global Constants]\r\nMass = 600\r\nSpeed_Gain = 3\r\nRatio = 2.5\r\n");
    const auto& outing = session.Folders[0].Outings[0];
    auto block = core::ReadOutingConstantsBlock(outing.DataFilePath, outing.SampleDataEnd);
    ASSERT_TRUE(block.ok() && block->has_value());
    ASSERT_EQ((**block).size(), 3u);
    EXPECT_EQ((**block)[2].Value, 2.5f);
}

// A click on one constant, Down to the next: Enter edits and Delete deletes the one highlighted.
TEST_F(ConstantsWindow, EnterAndDeleteActOnTheConstantTheKeyboardMovedTo) {
    auto form = open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* list = child<QTreeWidget>(form.get(), "lvwConst");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    QTest::keyClick(list, Qt::Key_Down);
    entered = std::pair{std::string("Spring_Rate"), std::string("7")};
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(offered.back(), (std::pair<std::string, std::string>{"Spring", "2"}));
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Spring_Rate", "Speed_Gain"}));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Spring_Rate"}));
}

// The save merges the global list by name into the constant file as it stands. The configuration
// program saves the wheel circumference (2 -> 2.1) through the writer both programs share, before
// the window opened (the program's copy of the file then older than the file) or while it is open.
// The window changes another constant: both stand, and no box asks. The window changes the wheel
// circumference too: the box names it and both values; Yes writes only it, the configuration
// program's other change (Mass) standing; No writes nothing and the window stays open with the
// user's value.
TEST_F(ConstantsWindow, EachAnswerCoversExactlyWhatItsBoxShowed) {
    const auto path = scratch.path() / "Setup" / "CONSTANT.DEF";
    const std::string asRead =
        "[ZAQ Global Constants]\r\nMass = 600\r\nWheel Circumference = 2\r\nSpeed_Gain = 3\r\n";
    const auto configSaves = [&] {
        auto load = shared::math::LoadGlobalConstants(session.SetupDirectory);
        ASSERT_TRUE(load.State.isLoaded());
        for (auto& constant : load.Constants) {
            if (constant.Name == "Wheel Circumference") constant.Value = "2.1";
            if (constant.Name == "Mass") constant.Value = "610";
        }
        ASSERT_TRUE(shared::math::SaveGlobalConstants(session.SetupDirectory, load.Constants, load.Layout,
                                                      load.State, platform::WriteIntent::Own)
                        .ok());
    };
    using platform::ui::Answer;
    const struct {
        const char* name;
        bool beforeOpen;  // config saved before the window opened, else while it is open
        int row;          // the constant the window edits
        const char* value;
        std::optional<Answer> asked;  // the answer to the box, none where no box may ask
        const char* file;             // the constant file in the end
    } cases[] = {
        {"another constant, config saved before the window opened", true, 2, "4", std::nullopt,
         "[ZAQ Global Constants]\r\nMass = 610\r\nWheel Circumference = 2.1\r\nSpeed_Gain = 4\r\n"},
        {"another constant, config saved while the window is open", false, 2, "4", std::nullopt,
         "[ZAQ Global Constants]\r\nMass = 610\r\nWheel Circumference = 2.1\r\nSpeed_Gain = 4\r\n"},
        {"the same constant, config saved before the window opened, Yes", true, 1, "2.5", Answer::Yes,
         "[ZAQ Global Constants]\r\nMass = 610\r\nWheel Circumference = 2.5\r\nSpeed_Gain = 3\r\n"},
        {"the same constant, config saved while the window is open, Yes", false, 1, "2.5", Answer::Yes,
         "[ZAQ Global Constants]\r\nMass = 610\r\nWheel Circumference = 2.5\r\nSpeed_Gain = 3\r\n"},
        {"the same constant, config saved while the window is open, No", false, 1, "2.5", Answer::No,
         "[ZAQ Global Constants]\r\nMass = 610\r\nWheel Circumference = 2.1\r\nSpeed_Gain = 3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << asRead;
        (void)math.Load(session);
        if (c.beforeOpen) configSaves();
        auto form = open();
        if (!c.beforeOpen) configSaves();
        select(*form, {c.row});
        const std::string name = rows(*form)[c.row].toStdString();
        entered = std::pair{name, std::string(c.value)};
        QTest::keyClick(child<QTreeWidget>(form.get(), "lvwConst"), Qt::Key_Return);
        const std::size_t seen = messages.requests().size();
        if (c.asked) messages.queueAnswer(*c.asked);
        if (c.asked == Answer::No) messages.queueAnswer(Answer::No);  // do not read the file again
        QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
        EXPECT_EQ(readFile(path), c.file);
        if (!c.asked) {
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(messages.requests().size(), seen) << messages.requests().back().text.toStdString();
            continue;
        }
        ASSERT_GT(messages.requests().size(), seen);
        EXPECT_EQ(
            messages.requests()[seen].text.toStdString(),
            "In the file " + path.string() +
                ", another program changed what this window changed too:\n\nWheel Circumference, value: "
                "the file now holds 2.1, this window 2.5\n\nWrite this window's value?");
        EXPECT_EQ(form->isVisible(), c.asked == Answer::No);
        if (c.asked == Answer::No) {
            EXPECT_EQ(rows(*form, 1)[1], "2.5") << "the window keeps the user's value";
            messages.queueAnswer(Answer::No);  // do not save on the way out
            form->reject();
        }
    }
}

// The outing's list is merged by constant name into the outing's block as the data file holds it.
// Another program sets Trim (1 -> 4) in place, before the window opened or while it is open; the
// window sets Gain: both stand, and no box asks. The window sets Trim too: the box names it and
// both values; Yes writes only it; No writes nothing and the window stays open with the user's
// value. Another program's constant added beside the window's own, and the constants it moved or
// renamed, stand with their values; one it removed that the window changed is asked about, naming it.
TEST_F(ConstantsWindow, TheOutingsConstantsEachAnswerCoversExactlyWhatItsBoxShowed) {
    using platform::ui::Answer;
    const auto& outing = session.Folders[0].Outings[0];
    const std::string data = outing.DataFilePath;
    const auto blockAt = static_cast<std::size_t>(outing.SampleDataEnd - 1);
    std::vector<std::uint8_t> held;
    ASSERT_TRUE(core::ReadOutingConstantsBlock(data, outing.SampleDataEnd, &held).ok());
    ASSERT_TRUE(core::WriteOutingConstantsBlock(data, outing.FileMark, outing.SampleDataEnd, held,
                                                {{"Gain", 2}, {"Trim", 1}})
                    .ok());
    const auto asRead = *platform::readFile(data);
    using Entries = std::vector<core::OutingConstantEntry>;
    const Entries trimSet{{"Gain", 2}, {"Trim", 4}};
    const std::string asked =
        "In the file " + data + ", another program changed what this window changed too:\n\n";
    const std::string removed =
        "In the file " + data +
        ", another program removed the outing constants block, Trim, which this window "
        "changed: the file no longer holds it.\n\nWrite it back as this window holds it?";
    const struct {
        const char* name;
        bool beforeOpen;       // the other program wrote before the window opened, else while it is open
        Entries theirs;        // the block it writes
        bool add;              // the window adds its constant, else sets it
        const char* constant;  // the one the window adds or sets
        const char* value;
        std::optional<Answer> answer;  // the answer to the box, none where no box may ask
        std::string box;               // what the box says
        Entries block;                 // in the block in the end
        bool damaged = false;          // its block's title damaged (the window cannot read it)
    } cases[] = {
        {"another constant, written before the window opened",
         true,
         trimSet,
         false,
         "Gain",
         "3",
         std::nullopt,
         "",
         {{"Gain", 3}, {"Trim", 4}}},
        {"another constant, written while the window is open",
         false,
         trimSet,
         false,
         "Gain",
         "3",
         std::nullopt,
         "",
         {{"Gain", 3}, {"Trim", 4}}},
        {"the same constant, written while the window is open, Yes",
         false,
         trimSet,
         false,
         "Trim",
         "5",
         Answer::Yes,
         asked + "the outing constants block, Trim, value: the file now holds 4, this window 5\n\nWrite this "
                 "window's value?",
         {{"Gain", 2}, {"Trim", 5}}},
        {"the same constant, written while the window is open, No",
         false,
         trimSet,
         false,
         "Trim",
         "5",
         Answer::No,
         asked + "the outing constants block, Trim, value: the file now holds 4, this window 5\n\nWrite this "
                 "window's value?",
         {{"Gain", 2}, {"Trim", 4}}},
        {"a constant added there, another added here",
         false,
         {{"Gain", 2}, {"Trim", 1}, {"Wing", 6}},
         true,
         "Aero",
         "7",
         std::nullopt,
         "",
         {{"Gain", 2}, {"Trim", 1}, {"Wing", 6}, {"Aero", 7}}},
        {"the constants moved there",
         false,
         {{"Trim", 1}, {"Gain", 2}},
         false,
         "Gain",
         "3",
         std::nullopt,
         "",
         {{"Trim", 1}, {"Gain", 3}}},
        {"a constant renamed there",
         false,
         {{"Gain", 2}, {"Trim_Front", 1}},
         false,
         "Gain",
         "3",
         std::nullopt,
         "",
         {{"Gain", 3}, {"Trim_Front", 1}}},
        {"the constant set here removed there, Yes",
         false,
         {{"Gain", 2}},
         false,
         "Trim",
         "5",
         Answer::Yes,
         removed,
         {{"Gain", 2}, {"Trim", 5}}},
        {"the constant set here removed there, No",
         false,
         {{"Gain", 2}},
         false,
         "Trim",
         "5",
         Answer::No,
         removed,
         {{"Gain", 2}}},
        {"the block damaged before the window opened, Yes",
         true,
         trimSet,
         true,
         "Aero",
         "7",
         Answer::Yes,
         "The file " + data + " could not be read when it was opened (the outing constants block at byte " +
             std::to_string(outing.SampleDataEnd) +
             " is damaged: its title is not \"V5.00 Outing Constants\"), and it may now hold what was saved "
             "since.\n\nReplace it with the outing constants of this window?",
         {{"Aero", 7}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(data, asRead).ok());
        const auto theirs = core::EncodeOutingConstantsBlock(c.theirs);
        if (c.beforeOpen) {
            ASSERT_TRUE(platform::writeFileAt(data, blockAt, theirs).ok());
        }
        if (c.damaged) {
            ASSERT_TRUE(platform::writeFileAt(data, blockAt + 6, std::vector<std::uint8_t>{'X'}).ok());
        }
        auto form = open();
        QTest::mouseClick(child<QRadioButton>(form.get(), "optOuting"), Qt::LeftButton);
        if (!c.beforeOpen) {
            ASSERT_TRUE(platform::writeFileAt(data, blockAt, theirs).ok());
        }
        entered = std::pair{std::string(c.constant), std::string(c.value)};
        int row = -1;
        if (c.add) {
            QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);
        } else {
            row = static_cast<int>(rows(*form).indexOf(c.constant));
            ASSERT_GE(row, 0);
            select(*form, {row});
            QTest::keyClick(child<QTreeWidget>(form.get(), "lvwConst"), Qt::Key_Return);
        }
        const std::size_t seen = messages.requests().size();
        if (c.answer) messages.queueAnswer(*c.answer);
        QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
        const auto block = core::ReadOutingConstantsBlock(data, outing.SampleDataEnd);
        ASSERT_TRUE(block.ok() && block->has_value());
        ASSERT_EQ((**block).size(), c.block.size());
        for (std::size_t k = 0; k < c.block.size(); ++k) {
            EXPECT_EQ((**block)[k].Name, c.block[k].Name) << k;
            EXPECT_EQ((**block)[k].Value, c.block[k].Value) << k;
        }
        const auto after = *platform::readFile(data);
        EXPECT_TRUE(
            std::equal(asRead.begin(), asRead.begin() + static_cast<std::ptrdiff_t>(blockAt), after.begin()))
            << "only the block is written";
        if (!c.answer) {
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(messages.requests().size(), seen) << messages.requests().back().text.toStdString();
            continue;
        }
        ASSERT_EQ(messages.requests().size(), seen + 1);
        EXPECT_EQ(messages.requests()[seen].text.toStdString(), c.box);
        EXPECT_EQ(form->isVisible(), c.answer == Answer::No);
        if (c.answer == Answer::No) {
            EXPECT_EQ(rows(*form, 1)[row], "5") << "the window keeps the user's value";
            messages.queueAnswer(Answer::No);  // do not save on the way out
            form->reject();
        }
    }
}

// A constant changed there and here is asked about; No writes nothing and keeps the window open
// with the user's edits, and the window offers to read the file again in place of them.
TEST_F(ConstantsWindow, ADeclinedBoxWritesNothingAndMayReadTheFileAgain) {
    auto form = open();
    const auto path = scratch.path() / "Setup" / "CONSTANT.DEF";
    const std::string theirs = "[ZAQ Global Constants]\r\nMass = 610\r\nWing = 4\r\n";
    test_support::saveMeanwhile(path, {theirs.begin(), theirs.end()});
    select(*form, {0});
    entered = std::pair{std::string("Mass"), std::string("620")};
    QTest::keyClick(child<QTreeWidget>(form.get(), "lvwConst"), Qt::Key_Return);
    messages.queueAnswer(platform::ui::Answer::No);   // do not replace it
    messages.queueAnswer(platform::ui::Answer::Yes);  // read it again
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromStdString(path.string())))
        << messages.requests()[0].text.toStdString();
    EXPECT_TRUE(messages.requests()[1].text.startsWith("Read the constant file again?"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(readFile(path), theirs);
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Wing"}));
    // What was read again is the version a save now goes over, without a question.
    entered = std::pair{std::string("Ratio"), std::string("2.5")};
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(messages.requests().size(), 2u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(readFile(path), theirs + "Ratio = 2.5\r\n");
}

// No constant file at start-up, one made by the configuration program while the analysis program
// runs: an OK with nothing changed leaves it as it is, and an edit asks before it replaces it.
TEST_F(ConstantsWindow, AConstantFileMadeAfterStartUpIsNotEmptiedOrReplacedUnasked) {
    const auto path = scratch.path() / "Setup" / "CONSTANT.DEF";
    std::filesystem::remove(path);
    (void)math.Load(session);
    ASSERT_TRUE(math.ConstantsState.isAbsent());
    session.GlobalConstants.clear();
    const std::string made = "[ZAQ Global Constants]\r\nWing = 4\r\n";
    std::ofstream(path, std::ios::binary) << made;

    auto form = open();
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(readFile(path), made);

    form = open();
    entered = std::pair{std::string("Ratio"), std::string("2.5")};
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);
    messages.queueAnswer(platform::ui::Answer::No);
    messages.queueAnswer(platform::ui::Answer::No);
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_TRUE(messages.requests()[0].text.contains("is there, and it was not read"))
        << messages.requests()[0].text.toStdString();
    EXPECT_EQ(readFile(path), made);
}

TEST_F(ConstantsWindow, ClosingAfterChangesAsksAndAFailedSaveKeepsTheWindowOpen) {
    auto form = open();
    entered = std::pair{std::string("Gain"), std::string("1")};
    QTest::mouseClick(child<QRadioButton>(form.get(), "optOuting"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);
    const std::string dataFile = session.Folders[0].Outings[0].DataFilePath;
    std::filesystem::remove(dataFile);
    messages.queueAnswer(platform::ui::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdCancel"), Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[0].text, "Save Constant Changes ?");
    EXPECT_TRUE(messages.requests()[1].text.startsWith("Error saving outing constants"))
        << messages.requests()[1].text.toStdString();
    // The outing removed since it was read is named, and nothing is made in its place.
    EXPECT_TRUE(messages.requests()[1].text.contains(QString::fromStdString(dataFile)))
        << messages.requests()[1].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(dataFile));
    EXPECT_FALSE(form->Saved());
    EXPECT_TRUE(form->isVisible());
    messages.queueAnswer(platform::ui::Answer::No);
    form->reject();
    EXPECT_FALSE(form->Saved());
    EXPECT_FALSE(form->isVisible());
}

// Saving the outing's constants rewrites its block in place: on a full disk, or when the file at
// the outing's path is not its own, the save fails with the window's message and the file keeps
// every byte it held, the four constants saved before among them.
TEST_F(ConstantsWindow, AFailedSaveOfTheOutingsConstantsLeavesTheFileAsItWas) {
    const auto& outing = session.Folders[0].Outings[0];
    std::vector<std::uint8_t> held;
    ASSERT_TRUE(core::ReadOutingConstantsBlock(outing.DataFilePath, outing.SampleDataEnd, &held).ok());
    ASSERT_TRUE(core::WriteOutingConstantsBlock(outing.DataFilePath, outing.FileMark, outing.SampleDataEnd,
                                                held,
                                                {{"Mass", 610}, {"Spring", 2.5f}, {"Gain", 1}, {"Ratio", 4}})
                    .ok());
    std::ofstream exported(scratch.path() / "many.txt", std::ios::binary);
    exported << "[Export Constants]\r\n";
    std::vector<int> all;
    for (int i = 0; i < 500; ++i) {
        exported << "Constant_" << i << " = " << i << "\r\n";
        all.push_back(i);
    }
    exported.close();
    const auto before = *platform::readFile(outing.DataFilePath);
    const auto standIns = testdata::standInsFor(before);

    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "another outing at its path");
        auto form = open();
        QTest::mouseClick(child<QRadioButton>(form.get(), "optOuting"), Qt::LeftButton);
        EXPECT_EQ(rows(*form), (QStringList{"Mass", "Spring", "Gain", "Ratio"}));
        chosenFile = QString::fromStdString((scratch.path() / "many.txt").string());
        picked = all;
        child<QAction>(form.get(), "mnuImport")->trigger();
        ASSERT_GT(rows(*form).size(), 100);

        const auto& expected = fullDisk ? before : standIns.back().bytes;
        if (!fullDisk) {
            ASSERT_TRUE(platform::writeFileAtomically(outing.DataFilePath, expected).ok());
        }
        const std::size_t seen = messages.requests().size();
        {
            test_support::FileSizeLimit limit(before.size() + 1000);
            QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
        }
        // Another outing at the path is no version of this one: no box offers to replace it.
        ASSERT_EQ(messages.requests().size(), seen + 1);
        const QString said = messages.requests()[seen].text;
        EXPECT_TRUE(said.startsWith("Error saving outing constants")) << said.toStdString();
        if (!fullDisk) {
            EXPECT_TRUE(said.contains("not the outing's data file")) << said.toStdString();
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Saved());
        EXPECT_EQ(*platform::readFile(outing.DataFilePath), expected);
        messages.queueAnswer(platform::ui::Answer::No);
        form->reject();
    }
}

// An unattended run answers every box with its default: Yes to saving, No to replacing a
// constant another program changed meanwhile. The close then ends with the file kept.
TEST_F(ConstantsWindow, ACloseWhoseReplaceIsDeclinedClosesTheWindowAndKeepsTheFile) {
    auto form = open();
    const auto path = scratch.path() / "Setup" / "CONSTANT.DEF";
    const std::string theirs = "[ZAQ Global Constants]\r\nMass = 610\r\n";
    test_support::saveMeanwhile(path, {theirs.begin(), theirs.end()});
    select(*form, {0});
    entered = std::pair{std::string("Mass"), std::string("620")};
    QTest::keyClick(child<QTreeWidget>(form.get(), "lvwConst"), Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdCancel"), Qt::LeftButton);
    ASSERT_GE(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[0].text, "Save Constant Changes ?");
    EXPECT_TRUE(messages.requests()[1].text.contains("Mass, value: the file now holds 610, this window 620"))
        << messages.requests()[1].text.toStdString();
    EXPECT_FALSE(form->isVisible()) << "the window cannot be closed";
    EXPECT_FALSE(form->Saved());
    EXPECT_EQ(readFile(path), theirs);
}

// One save writes two files: the outing's constants first, then the constant file. A change
// another program makes to the outing's block while the box about the constant file is open
// is not written over.
TEST_F(ConstantsWindow, AChangeToTheFirstFileWhileTheBoxAboutTheSecondIsOpenIsKept) {
    auto form = open();
    const auto& outing = session.Folders[0].Outings[0];
    const auto path = scratch.path() / "Setup" / "CONSTANT.DEF";
    const std::string theirs = "[ZAQ Global Constants]\r\nMass = 610\r\n";
    test_support::saveMeanwhile(path, {theirs.begin(), theirs.end()});
    select(*form, {0});
    entered = std::pair{std::string("Mass"), std::string("620")};
    QTest::keyClick(child<QTreeWidget>(form.get(), "lvwConst"), Qt::Key_Return);
    QTest::mouseClick(child<QRadioButton>(form.get(), "optOuting"), Qt::LeftButton);
    entered = std::pair{std::string("Gain"), std::string("4")};
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);

    const auto theirBlock = core::EncodeOutingConstantsBlock({{"Gain", 9.0f}});
    platform::ui::ScopedMessageHandler answering([&](const platform::ui::MessageRequest& request) {
        // While the box about the constant file is open, another program saves the outing's
        // constants.
        EXPECT_TRUE(request.text.contains(QString::fromStdString(path.string())))
            << request.text.toStdString();
        EXPECT_TRUE(platform::writeFileAt(outing.DataFilePath,
                                          static_cast<std::uint64_t>(outing.SampleDataEnd - 1), theirBlock)
                        .ok());
        return platform::ui::MessageReply{platform::ui::Answer::Yes, std::nullopt};
    });
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdOK"), Qt::LeftButton);
    auto block = core::ReadOutingConstantsBlock(outing.DataFilePath, outing.SampleDataEnd);
    ASSERT_TRUE(block.ok() && block->has_value());
    ASSERT_EQ((**block).size(), 1u);
    EXPECT_EQ((**block)[0].Value, 9.0f) << "the other program's block was written over";
    // Yes wrote the window's value of the constant the box named.
    EXPECT_EQ(readFile(path), "[ZAQ Global Constants]\r\nMass = 620\r\n");
}

TEST_F(ConstantsWindow, ClipboardCopyCutPasteAndCopyToGlobal) {
    auto form = open();
    select(*form, {0, 2});
    child<QAction>(form.get(), "mnuCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Mass\t600\r\nSpeed_Gain\t3\r\n");
    QTest::mouseClick(child<QRadioButton>(form.get(), "optOuting"), Qt::LeftButton);
    // Releasing a button over the list enables Paste while the clipboard holds text.
    auto* viewport = child<QTreeWidget>(form.get(), "lvwConst")->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 5));
    child<QAction>(form.get(), "mnuPaste")->trigger();
    EXPECT_EQ(rows(*form), (QStringList{"Mass", "Speed_Gain"}));
    // An outing value copied to the global list reaches every namesake, after the question.
    QApplication::clipboard()->setText("Mass\t650\r\n");
    child<QAction>(form.get(), "mnuPaste")->trigger();
    messages.queueAnswer(platform::ui::Answer::Yes);
    child<QAction>(form.get(), "mnuCopyToGlobal")->trigger();
    EXPECT_EQ(messages.requests().back().text, "Copy Outing Constants to Global ?");
    EXPECT_EQ(form->editor().Global[0].Value, "650");
    select(*form, {0});
    child<QAction>(form.get(), "mnuCut")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Mass\t650\r\n");
    EXPECT_EQ(rows(*form), (QStringList{"Speed_Gain"}));
}

TEST_F(ConstantsWindow, SortedRowsStillCutExactlyTheSelectedConstants) {
    auto form = open();
    auto* header = child<QTreeWidget>(form.get(), "lvwConst")->header();
    // The first click on a header sorts by it, descending; each further click reverses.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(rows(*form), (QStringList{"Spring", "Speed_Gain", "Mass"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(rows(*form, 1), (QStringList{"2", "3", "600"}));
    select(*form, {0, 2});
    child<QAction>(form.get(), "mnuCut")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Spring\t2\r\nMass\t600\r\n");
    EXPECT_EQ(form->editor().Global, (std::vector<shared::math::ConstantRecord>{{"Speed_Gain", "3"}}));
    // Sorting stays on for every later rebuild of the rows.
    entered = std::pair{std::string("Alpha"), std::string("1")};
    QTest::mouseClick(child<QPushButton>(form.get(), "cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(rows(*form, 1), (QStringList{"1", "3"}));
}

TEST_F(ConstantsWindow, ExportImportAndPrintTheShownList) {
    auto form = open();
    chosenFile = QString::fromStdString((scratch.path() / "chosen.txt").string());
    picked = std::vector<int>{2, 0};
    child<QAction>(form.get(), "mnuExport")->trigger();
    EXPECT_EQ(pickerNames, (std::vector<std::string>{"Mass", "Spring", "Speed_Gain"}));
    EXPECT_EQ(readFile(scratch.path() / "chosen.txt"),
              "[Export Constants]\r\nSpeed_Gain = 3\r\nMass = 600\r\n");

    // Imported into the outing list: both are added; again into the global list, Mass asks.
    QTest::mouseClick(child<QRadioButton>(form.get(), "optOuting"), Qt::LeftButton);
    picked = std::vector<int>{0, 1};
    child<QAction>(form.get(), "mnuImport")->trigger();
    EXPECT_EQ(rows(*form), (QStringList{"Speed_Gain", "Mass"}));
    QTest::mouseClick(child<QRadioButton>(form.get(), "optGlobal"), Qt::LeftButton);
    messages.queueAnswer(platform::ui::Answer::No);
    picked = std::vector<int>{1};
    child<QAction>(form.get(), "mnuImport")->trigger();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "Channel  \"Mass\"  exists. Overwrite existing constant ?");
    EXPECT_EQ(fileTitles, (std::vector<QString>{"Export Constant", "Import Constant", "Import Constant"}));

    std::ofstream(scratch.path() / "bad.txt") << "[Export Math Channels]\r\nA = 1\r\n";
    chosenFile = QString::fromStdString((scratch.path() / "bad.txt").string());
    child<QAction>(form.get(), "mnuImport")->trigger();
    EXPECT_EQ(messages.requests().back().text, "Invalid constant file");

    // The list prints in stored order under the constant file's name.
    child<QTreeWidget>(form.get(), "lvwConst")->sortItems(0, Qt::AscendingOrder);
    child<QAction>(form.get(), "mnuPrint")->trigger();
    const auto texts = printer.texts();
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(texts[1], "CONSTANT.DEF");
    EXPECT_EQ(texts[4], "Mass = 600");
    EXPECT_EQ(texts[5], "Spring = 2");
}

}  // namespace
}  // namespace analysis::math
