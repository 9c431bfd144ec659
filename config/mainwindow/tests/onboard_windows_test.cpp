// The on-board math, constants and data conversion windows opened from the main window's rows
// by name (the basic edition hides their entries), and what their commands write.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "config/mainwindow/car_updates.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/obmath/onboard_math_compiler.h"
#include "config/obmath/convert_map.h"
#include "config/obmath/ui/frmConvert.h"
#include "config/obmath/ui/frmEditConvert.h"
#include "config/obmath/ui/frmOBConstants.h"
#include "config/obmath/ui/frmNewOBMath.h"
#include "config/obmath/ui/frmOBMath.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/frmMessage.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

struct OnboardWindows : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        ASSERT_TRUE(test_support::giveEveryFolder(*store, dir));
        ASSERT_TRUE(store->saveString("Config\\Hardware", "Level", "4").ok());
    }
    std::unique_ptr<config::frmMDIForm> start() {
        settings = store.get();
        auto window = std::make_unique<config::frmMDIForm>(std::move(store));
        EXPECT_TRUE(test_support::holdTick(*window));  // the test runs the tick
        EXPECT_TRUE(window->start());
        return window;
    }
    std::vector<std::uint8_t> car(int n) const {
        return platform::readFile(shared::carFilePath(dir.file("SetupDirectory"), n).string()).value();
    }
    static float single(const std::vector<std::uint8_t>& b, std::size_t at) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(
            b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24)));
    }
    std::string text(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// The entry of a window's menu as the user sees it, by the menu's and the entry's captions.
    static QAction* menuEntry(const QWidget& window, const QString& menu, const QString& entry) {
        for (QMenu* m : window.findChildren<QMenu*>()) {
            if (m->title() != menu) continue;
            emit m->aboutToShow();
            for (QAction* a : m->actions()) {
                if (a->text() == entry) return a;
            }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << menu.toStdString();
        return nullptr;
    }
    /// The name of a channel descriptor as the file holds it now.
    std::string storedDescriptorName(std::int16_t index) const {
        shared::ChannelDescriptorTable table;
        EXPECT_TRUE(shared::ReadChannelDescriptors(dir.file("SetupDirectory"), table).ok());
        return platform::fetchText(table.Descriptors.at(static_cast<std::size_t>(index)).ChannelName);
    }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<platform::SettingsStore> store;
    platform::SettingsStore* settings = nullptr;
};

TEST_F(OnboardWindows, OnboardMathRowOpensTheEditorAndItsSaveCompilesIntoTheCarFile) {
    auto main = start();
    // The basic edition hides the entry; the row still runs the window by name.
    auto* entry = main->findChild<QAction*>("mnuOnboardMath");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isVisible());
    std::vector<QString> opened;
    main->runDialog = [&](QDialog& dialog) {
        opened.push_back(dialog.objectName());
        auto& window = dynamic_cast<config::frmOBMath&>(dialog);
        EXPECT_EQ(window.findChild<QPlainTextEdit*>("txtMath")->isEnabled(), false);
        EXPECT_TRUE(window.createChannel("Boost Ratio"));
        window.findChild<QPlainTextEdit*>("txtMath")->setPlainText("2*3+2");
        EXPECT_TRUE(window.SaveMathChanges());
        return 0;
    };
    main->actions().trigger("mnuDisplay");
    EXPECT_TRUE(main->actions().trigger("mnuOnboardMath"));
    EXPECT_EQ(opened, std::vector<QString>{"frmOBMath"});
    EXPECT_EQ(text(dir.file("MathDirectory") + "/OBMATH.DEF"),
              "[Onboard Math Definitions]\r\nBoost_Ratio[000] = 2 * 3 + 2\r\n");
    const auto b = car(1);
    EXPECT_EQ(b[0x1200], 1);
    EXPECT_EQ(b[0x1201], 5);
    EXPECT_EQ(single(b, 0x1600), 2.0f);
    EXPECT_EQ(single(b, 0x1604), 3.0f);
    // The reloaded car has the new math channel.
    EXPECT_TRUE(main->channels().available(192));
    EXPECT_EQ(main->onboardMath().names, std::vector<std::string>{"Boost_Ratio"});
}

TEST_F(OnboardWindows, ConstantsRowSavesBothFilesAndTheValuesReachTheCarFile) {
    auto main = start();
    main->runDialog = [&](QDialog& dialog) {
        auto& window = dynamic_cast<config::frmOBConstants&>(dialog);
        EXPECT_EQ(window.windowTitle(), "Define Constants (1)");
        window.editor().add("Wheelbase", "2.75");
        window.showList(false);
        window.editor().add("Gain", "0.5");
        EXPECT_TRUE(window.SaveChanges());
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuConstants"));
    EXPECT_EQ(text(dir.file("SetupDirectory") + "/CONSTANT.DEF"),
              "[ZAQ Global Constants]\r\nWheelbase = 2.75\r\n");
    EXPECT_EQ(text(dir.file("MathDirectory") + "/OBCONST1.DEF"),
              "[Onboard Constant Definitions]\r\nGain = 0.5\r\n");
    EXPECT_EQ(single(car(1), 0x1680), 0.5f);
    ASSERT_EQ(main->carConstants().size(), 1u);
}

// Each list is merged by name into its file as it stands. Another program's change to another
// constant stands without a box; the same constant changed there and here is asked about, naming
// it and both values, and Yes writes only it. One save writes two files: a change another program
// makes to the first while the box about the second is open is kept, and nothing is written over it.
TEST_F(OnboardWindows, EachAnswerCoversExactlyWhatItsBoxShowed) {
    const std::string global = dir.file("SetupDirectory") + "/CONSTANT.DEF";
    const std::string onboard = dir.file("MathDirectory") + "/OBCONST1.DEF";
    const auto put = [](const std::string& path, const std::string& text) {
        test_support::saveMeanwhile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    put(global, "[ZAQ Global Constants]\r\nWheel Circumference = 2\r\nWheelbase = 2.75\r\n");
    put(onboard, "[Onboard Constant Definitions]\r\nGain = 0.5\r\nTrim = 1\r\n");
    const std::string theirOnboard = "[Onboard Constant Definitions]\r\nGain = 0.9\r\nTrim = 4\r\n";
    auto main = start();
    bool saved = false;
    main->runDialog = [&](QDialog& dialog) {
        auto& window = dynamic_cast<config::frmOBConstants&>(dialog);
        window.editor().global[1].value = "2.85";  // Wheelbase
        window.editor().add("Track", "1.2");
        window.showList(false);
        window.editor().onboard[1].value = "4";  // Trim, as the other program sets it too
        window.editor().add("Offset", "3");
        put(global, "[ZAQ Global Constants]\r\nWheel Circumference = 2.1\r\nWheelbase = 2.80\r\n");
        put(onboard, "[Onboard Constant Definitions]\r\nGain = 0.7\r\nTrim = 4\r\n");
        platform::ui::ScopedMessageHandler boxes([&](const platform::ui::MessageRequest& request) {
            // The other program saves the onboard constants while the box about the global ones is open.
            if (request.text.contains(QString::fromStdString(global)))
                put(onboard, theirOnboard + "Offset = 3\r\n");
            return platform::ui::MessageReply{platform::ui::Answer::Yes, {}};
        });
        saved = window.SaveChanges();
        EXPECT_EQ(boxes.requests().size(), 1u);
        if (boxes.requests().empty()) return 0;
        const QString said = boxes.requests()[0].text;
        for (const char* part : {"Wheelbase", "2.80", "2.85"})
            EXPECT_TRUE(said.contains(part)) << said.toStdString();
        EXPECT_FALSE(said.contains("Wheel Circumference")) << said.toStdString();
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuConstants"));
    EXPECT_TRUE(saved);
    // Gain and Trim as the other program left them (Trim changed alike on both sides), Offset added.
    EXPECT_EQ(text(onboard), theirOnboard + "Offset = 3\r\n");
    EXPECT_EQ(text(global),
              "[ZAQ Global Constants]\r\nWheel Circumference = 2.1\r\nWheelbase = 2.85\r\nTrack = 1.2\r\n");
}

// A save merges the math channels at the field into "OBMATH.DEF" as it stands, a channel known
// by its name (its bracketed number is its place, which moves when one before it goes). Another
// program changes one channel, before the window opened or while it is open, and the window
// changes another: both stand and no box asks. Both change the same channel: the box names it and
// both math strings, Yes writes only it, No writes nothing and leaves the window open as edited.
TEST_F(OnboardWindows, EachMathSaveWritesOnlyWhatItsWindowChanged) {
    const std::string path = dir.file("MathDirectory") + "/OBMATH.DEF";
    const std::string heading = "[Onboard Math Definitions]\r\n";
    const std::string read = heading + "Boost[000] = 2 * 3\r\nRate[001] = 4\r\nTrim[002] = 1\r\n";
    using platform::ui::Answer;
    const struct {
        const char* name;
        bool beforeOpen;     // the other program saved before the window opened, else while it is open
        const char* theirs;  // what it saved, behind the heading
        int channel;         // the channel the window edits
        const char* math;    // its new math string
        std::optional<Answer> answer;  // the box's answer where one asks
        const char* file;              // the file in the end, behind the heading
    } cases[] = {
        {"another channel there, before the window opened",
         true,
         "Boost[000] = 2 * 5\r\nRate[001] = 4\r\nTrim[002] = 1\r\n",
         1,
         "4 * 2",
         {},
         "Boost[000] = 2 * 5\r\nRate[001] = 4 * 2\r\nTrim[002] = 1\r\n"},
        {"another channel there, while the window is open",
         false,
         "Boost[000] = 2 * 5\r\nRate[001] = 4\r\nTrim[002] = 1\r\n",
         1,
         "4 * 2",
         {},
         "Boost[000] = 2 * 5\r\nRate[001] = 4 * 2\r\nTrim[002] = 1\r\n"},
        {"the channel before it deleted there",
         false,
         "Rate[000] = 4\r\nTrim[001] = 1\r\n",
         1,
         "4 * 2",
         {},
         "Rate[000] = 4 * 2\r\nTrim[001] = 1\r\n"},
        {"the same channel there and here, Yes", false,
         "Boost[000] = 2 * 5\r\nRate[001] = 4\r\nTrim[002] = 9\r\n", 0, "2 * 7", Answer::Yes,
         "Boost[000] = 2 * 7\r\nRate[001] = 4\r\nTrim[002] = 9\r\n"},
        {"the same channel there and here, No", false,
         "Boost[000] = 2 * 5\r\nRate[001] = 4\r\nTrim[002] = 9\r\n", 0, "2 * 7", Answer::No,
         "Boost[000] = 2 * 5\r\nRate[001] = 4\r\nTrim[002] = 9\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(dir.file("MathDirectory"));
        std::ofstream(path, std::ios::binary) << read;
        if (!store) {
            auto opened = platform::SettingsStore::open(dir.file("settings.db"));
            ASSERT_TRUE(opened.ok());
            store = std::move(*opened);
        }
        auto main = start();
        const std::string theirs = heading + c.theirs;
        const auto save = [&] {
            test_support::saveMeanwhile(path, std::vector<std::uint8_t>(theirs.begin(), theirs.end()));
        };
        if (c.beforeOpen) save();
        const std::size_t seen = messages.requests().size();
        main->runDialog = [&](QDialog& dialog) {
            auto& window = dynamic_cast<config::frmOBMath&>(dialog);
            window.show();
            for (int k = 0; k < c.channel; ++k) menuEntry(window, "&Channels", "&Next Channel")->trigger();
            auto* math = window.findChild<QPlainTextEdit*>("txtMath");
            math->setFocus();
            QTest::keySequence(math, QKeySequence::SelectAll);
            QTest::keyClicks(math, c.math);
            if (!c.beforeOpen) save();
            if (c.answer) messages.queueAnswer(*c.answer);
            menuEntry(window, "&File", "&Save Changes")->trigger();
            EXPECT_EQ(window.isVisible(), c.answer == Answer::No);
            EXPECT_EQ(math->toPlainText().toStdString(), c.math);
            if (window.isVisible()) {
                messages.queueAnswer(Answer::No);  // "Save Math Changes ?"
                window.close();
            }
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger("mnuOnboardMath"));
        EXPECT_EQ(text(path), heading + c.file);
        if (!c.answer) {
            EXPECT_EQ(messages.requests().size(), seen) << messages.requests().back().text.toStdString();
        } else {
            ASSERT_GE(messages.requests().size(), seen + 1);
            const QString said = messages.requests()[seen].text;
            EXPECT_TRUE(said.contains("Boost, math string: the file now holds 2 * 5, this window 2 * 7"))
                << said.toStdString();
            EXPECT_FALSE(said.contains("Trim")) << said.toStdString();
        }
        // The program's copy follows the file it wrote.
        if (c.answer != Answer::No) {
            EXPECT_EQ(main->onboardMath().lines,
                      config::ReadMathFile(dir.file("MathDirectory")).definitions.lines);
        }
        main->close();
    }
}

// The car's constants are merged by name into OBCONST1.DEF as it stands. Another program sets Trim
// (1 -> 4), after the program read it and before the window opened (the program's copy of the file
// then older than the file), or while the window is open; the window sets Gain: both stand, and no box asks.
// The window sets Trim too: the box names it and both values; Yes writes only it, Gain as the file holds it;
// No writes nothing, the save is not done (the window stays open) and the window keeps the user's value.
// A file both sides made (none was there when the window opened, and each makes the car's first
// constants) merges the same way over an empty list: it used to ask to replace the whole file, and Yes
// dropped the other program's constant without naming it.
TEST_F(OnboardWindows, CarConstantsEachAnswerCoversExactlyWhatItsBoxShowed) {
    using platform::ui::Answer;
    const std::string onboard = dir.file("MathDirectory") + "/OBCONST1.DEF";
    const std::string asRead = "[Onboard Constant Definitions]\r\nGain = 0.5\r\nTrim = 1\r\n";
    const std::string theirs = "[Onboard Constant Definitions]\r\nGain = 0.5\r\nTrim = 4\r\n";
    const std::string madeThere = "[Onboard Constant Definitions]\r\nTrim = 4\r\n";
    const struct {
        const char* name;
        bool made;             // none had the file when the window opened; the other program makes it
        bool beforeOpen;       // the other program saved before the window opened, else while it is open
        const char* constant;  // the constant the window sets, or makes where the list has none of it
        const char* value;
        std::optional<Answer> asked;  // the answer to the box, none where no box may ask
        const char* file;             // the car's constant file in the end
    } cases[] = {
        {"another constant, saved before the window opened", false, true, "Gain", "0.7", std::nullopt,
         "[Onboard Constant Definitions]\r\nGain = 0.7\r\nTrim = 4\r\n"},
        {"another constant, saved while the window is open", false, false, "Gain", "0.7", std::nullopt,
         "[Onboard Constant Definitions]\r\nGain = 0.7\r\nTrim = 4\r\n"},
        {"the same constant, saved before the window opened, Yes", false, true, "Trim", "5", Answer::Yes,
         "[Onboard Constant Definitions]\r\nGain = 0.5\r\nTrim = 5\r\n"},
        {"the same constant, saved while the window is open, Yes", false, false, "Trim", "5", Answer::Yes,
         "[Onboard Constant Definitions]\r\nGain = 0.5\r\nTrim = 5\r\n"},
        {"the same constant, saved while the window is open, No", false, false, "Trim", "5", Answer::No,
         theirs.c_str()},
        {"a file made on both sides, another constant", true, false, "Gain", "0.7", std::nullopt,
         "[Onboard Constant Definitions]\r\nTrim = 4\r\nGain = 0.7\r\n"},
        {"a file made on both sides, the same constant, Yes", true, false, "Trim", "5", Answer::Yes,
         "[Onboard Constant Definitions]\r\nTrim = 5\r\n"},
        {"a file made on both sides, the same constant, No", true, false, "Trim", "5", Answer::No,
         madeThere.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!store) {
            auto opened = platform::SettingsStore::open(dir.file("settings.db"));
            ASSERT_TRUE(opened.ok());
            store = std::move(*opened);
        }
        std::filesystem::remove(onboard);
        if (!c.made) test_support::saveMeanwhile(onboard, {asRead.begin(), asRead.end()});
        const std::string& other = c.made ? madeThere : theirs;
        auto main = start();
        if (c.beforeOpen) test_support::saveMeanwhile(onboard, {other.begin(), other.end()});
        bool saved = false;
        std::string kept;
        std::vector<QString> said;
        main->runDialog = [&](QDialog& dialog) {
            auto& window = dynamic_cast<config::frmOBConstants&>(dialog);
            window.showList(false);
            if (!c.beforeOpen) test_support::saveMeanwhile(onboard, {other.begin(), other.end()});
            auto& list = window.editor().onboard;
            const auto findConstant = [&] {
                const auto it = std::find_if(list.begin(), list.end(),
                                             [&](const auto& k) { return k.name == c.constant; });
                return it == list.end() ? nullptr : &*it;
            };
            if (auto* constant = findConstant())
                constant->value = c.value;
            else
                window.editor().add(c.constant, c.value);
            platform::ui::ScopedMessageHandler boxes([&](const platform::ui::MessageRequest& request) {
                said.push_back(request.text);
                return platform::ui::MessageReply{c.asked.value_or(Answer::Yes), {}};
            });
            saved = window.SaveChanges();
            kept = findConstant() ? findConstant()->value : "";
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger("mnuConstants"));
        EXPECT_EQ(text(onboard), c.file);
        EXPECT_EQ(saved, c.asked != Answer::No);
        if (!c.asked) {
            EXPECT_TRUE(said.empty()) << said.front().toStdString();
            continue;
        }
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].toStdString(),
                  "In the file " + onboard +
                      ", another program changed what this window changed too:\n\nTrim, "
                      "value: the file now holds 4, this window 5\n\nWrite this window's value?");
        if (c.asked == Answer::No) {
            EXPECT_EQ(kept, "5") << "the window keeps the user's value";
        }
    }
}

// The compiled math in every car file is made from the definitions and constants as their saves
// merged them, never from the window's copy: another program changes one math channel and compiles
// it into the car files (or adds a constant, which moves the others' places), and changes a field
// of car 1; the window changes another channel, the same channel (Yes), or a constant. Each
// car file then holds the code of the merged definitions, with the constants' merged places and
// values, and the other program's field.
TEST_F(OnboardWindows, EveryCarsCompiledMathIsMadeFromTheMergedDefinitionsAndConstants) {
    const std::string math = dir.file("MathDirectory") + "/OBMATH.DEF";
    const std::string constants = dir.file("MathDirectory") + "/OBCONST1.DEF";
    const std::string heading = "[Onboard Math Definitions]\r\n";
    const std::string constantHeading = "[Onboard Constant Definitions]\r\n";
    const auto put = [](const std::string& path, const std::string& text) {
        test_support::saveMeanwhile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    // Compiles definitions against the constants as another copy of the program does, into every car.
    const auto compileIntoCars = [&](const std::vector<std::string>& strings,
                                     std::vector<std::string> names) {
        const auto compiled = config::CompileAllMath(strings, std::vector<std::string>(1024), names);
        ASSERT_TRUE(config::mainwindow::writeMathToCars(dir.file("SetupDirectory"), compiled).ok());
    };
    // A first run of the program makes the set-up folder's files.
    start()->close();
    using platform::ui::Answer;
    constexpr std::uint16_t kTimes = 0x1013;
    const struct {
        const char* name;
        const char* theirMath;       // behind the heading; none: not changed
        const char* theirConstants;  // behind the heading; none: not changed
        int channel;                 // the math channel the window sets, or -1: the constant Gain
        const char* mine;            // its math string, or Gain's value
        std::optional<Answer> answer;
        std::vector<std::vector<std::uint16_t>> code;  // Boost's and Rate's tokens in the end
        std::vector<float> literals;
        std::vector<float> values;  // the constant values in the end
    } cases[] = {
        {"another channel there",
         "Boost[000] = 2 * 5\r\nRate[001] = Trim * 4\r\n",
         nullptr,
         1,
         "Trim * 7",
         std::nullopt,
         {{0x0400, 0x0401, kTimes}, {0x0801, 0x0402, kTimes}},
         {2, 5, 7},
         {0.5f, 1}},
        {"the same channel there, Yes",
         "Boost[000] = 2 * 5\r\nRate[001] = Trim * 4\r\n",
         nullptr,
         0,
         "2 * 7",
         Answer::Yes,
         {{0x0400, 0x0401, kTimes}, {0x0801, 0x0402, kTimes}},
         {2, 7, 4},
         {0.5f, 1}},
        {"a constant added there before the others",
         nullptr,
         "Bias = 9\r\nGain = 0.5\r\nTrim = 1\r\n",
         -1,
         "0.7",
         std::nullopt,
         {{0x0400, 0x0401, kTimes}, {0x0802, 0x0402, kTimes}},
         {2, 3, 4},
         {9, 0.7f, 1}},
    };
    for (const auto& c : cases)
        for (const bool beforeOpen : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (beforeOpen ? ", before the window opened" : ", while it is open"));
            std::filesystem::create_directories(dir.file("MathDirectory"));
            put(math, heading + "Boost[000] = 2 * 3\r\nRate[001] = Trim * 4\r\n");
            put(constants, constantHeading + "Gain = 0.5\r\nTrim = 1\r\n");
            for (int n : {1, 2}) {
                ASSERT_TRUE(testdata::CarFileWriter()
                                .names("Mine", "", "")
                                .write(shared::carFilePath(dir.file("SetupDirectory"), n))
                                .ok());
            }
            compileIntoCars({"2 * 3", "%001 * 4"}, {"Gain", "Trim"});
            if (!store) {
                auto opened = platform::SettingsStore::open(dir.file("settings.db"));
                ASSERT_TRUE(opened.ok());
                store = std::move(*opened);
            }
            auto main = start();
            // Another program's save, once the program read the files: its definitions or constants,
            // its compile into every car, and a field of car 1 of its own.
            const auto theirs = [&] {
                if (c.theirMath) {
                    put(math, heading + c.theirMath);
                    compileIntoCars({"2 * 5", "%001 * 4"}, {"Gain", "Trim"});
                }
                if (c.theirConstants) put(constants, constantHeading + c.theirConstants);
                auto one = shared::CarConfig::fromBytes(car(1)).value();
                platform::storeText(one.DriverName, "Theirs");
                test_support::saveMeanwhile(shared::carFilePath(dir.file("SetupDirectory"), 1),
                                            one.toBytes());
            };
            if (beforeOpen) theirs();
            std::vector<QString> said;
            main->runDialog = [&](QDialog& dialog) {
                platform::ui::ScopedMessageHandler boxes([&](const platform::ui::MessageRequest& request) {
                    said.push_back(request.text);
                    return platform::ui::MessageReply{c.answer.value_or(Answer::Yes), {}};
                });
                if (auto* window = dynamic_cast<config::frmOBConstants*>(&dialog)) {
                    window->showList(false);
                    if (!beforeOpen) theirs();
                    window->editor().onboard.at(0).value = c.mine;
                    EXPECT_TRUE(window->SaveChanges());
                    return 0;
                }
                auto& window = dynamic_cast<config::frmOBMath&>(dialog);
                window.show();
                for (int k = 0; k < c.channel; ++k)
                    menuEntry(window, "&Channels", "&Next Channel")->trigger();
                auto* edit = window.findChild<QPlainTextEdit*>("txtMath");
                edit->setFocus();
                QTest::keySequence(edit, QKeySequence::SelectAll);
                QTest::keyClicks(edit, c.mine);
                if (!beforeOpen) theirs();
                menuEntry(window, "&File", "&Save Changes")->trigger();
                EXPECT_FALSE(window.isVisible()) << "saved and closed";
                return 0;
            };
            EXPECT_TRUE(main->actions().trigger(c.channel < 0 ? "mnuConstants" : "mnuOnboardMath"));
            main->close();
            EXPECT_EQ(said.size(), c.answer ? 1u : 0u) << (said.empty() ? "" : said.front().toStdString());
            for (int n : {1, 2}) {
                SCOPED_TRACE("car " + std::to_string(n));
                const auto b = car(n);
                for (std::size_t i = 0; i < c.code.size(); ++i) {
                    const std::size_t at = 0x1200 + 32 * i;
                    EXPECT_EQ(b[at], 1) << "channel " << i;
                    ASSERT_EQ(b[at + 1], c.code[i].size()) << "channel " << i;
                    for (std::size_t g = 0; g < c.code[i].size(); ++g)
                        EXPECT_EQ(b[at + 2 + 2 * g] | (b[at + 3 + 2 * g] << 8), c.code[i][g])
                            << i << ", " << g;
                }
                for (std::size_t k = 0; k < c.literals.size(); ++k)
                    EXPECT_EQ(single(b, 0x1600 + 4 * k), c.literals[k]);
                if (c.channel < 0) {
                    for (std::size_t k = 0; k < c.values.size(); ++k)
                        EXPECT_EQ(single(b, 0x1680 + 4 * k), c.values[k]) << "constant " << k;
                }
            }
            EXPECT_EQ(platform::fetchText(shared::CarConfig::fromBytes(car(1)).value().DriverName), "Theirs");
        }
}

// A save of the on-board math cut short by a kill left the definitions new and every car file's
// compiled math old, nothing said, and the next upload sent the old factor. Now a car opened whose
// compiled math or constant values are not what its saved files make gets them made again, said
// once; a car file that agrees is left byte for byte.
TEST_F(OnboardWindows, ACarFileWhoseMathMissedTheLastSaveIsMadeAgainWhenOpened) {
    start()->close();  // the first run makes the set-up folder's files
    const auto put = [](const std::string& path, const std::string& text) {
        test_support::saveMeanwhile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    std::filesystem::create_directories(dir.file("MathDirectory"));
    put(dir.file("MathDirectory") + "/OBMATH.DEF", "[Onboard Math Definitions]\r\nBoost[000] = 2 * Gain\r\n");
    put(dir.file("MathDirectory") + "/OBCONST1.DEF", "[Onboard Constant Definitions]\r\nGain = 0.5\r\n");
    const auto reopen = [&] {
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
    };
    const auto remadeSaid = [&](std::size_t from) {
        std::vector<std::string> said;
        for (std::size_t k = from; k < messages.requests().size(); ++k) {
            const std::string text = messages.requests()[k].text.toStdString();
            if (text.find("on-board math in the car file") != std::string::npos) said.push_back(text);
        }
        return said;
    };
    reopen();
    const std::size_t before = messages.requests().size();
    start()->close();
    const auto said = remadeSaid(before);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(shared::carFilePath(dir.file("SetupDirectory"), 1).string()), std::string::npos)
        << said[0];
    EXPECT_NE(said[0].find("It is made again from them."), std::string::npos) << said[0];
    const auto b = car(1);
    EXPECT_EQ(b[0x1200], 1);
    EXPECT_EQ(b[0x1201], 3);
    EXPECT_EQ(b[0x1202] | b[0x1203] << 8, 0x0400);  // literal 0: 2
    EXPECT_EQ(b[0x1204] | b[0x1205] << 8, 0x0800);  // constant 0: Gain
    EXPECT_EQ(single(b, 0x1600), 2.0f);
    EXPECT_EQ(single(b, 0x1680), 0.5f);

    // Opened again: the car agrees with its files, nothing is said or written.
    const auto time = std::filesystem::last_write_time(shared::carFilePath(dir.file("SetupDirectory"), 1));
    reopen();
    const std::size_t again = messages.requests().size();
    start()->close();
    EXPECT_TRUE(remadeSaid(again).empty());
    EXPECT_EQ(car(1), b);
    EXPECT_TRUE(std::filesystem::last_write_time(shared::carFilePath(dir.file("SetupDirectory"), 1)) == time);
}

// More than 64 global constants cannot be copied over a car's 64.
TEST_F(OnboardWindows, CopyToOnboardRefusesMoreConstantsThanACarHolds) {
    std::vector<config::OnboardConstant> globals;
    for (int i = 0; i < 65; ++i) globals.push_back({"C" + std::to_string(i), std::to_string(i)});
    config::frmOBConstants window({}, globals, {{"Old", "1"}});
    window.CopyToOnboard();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Constants");
    EXPECT_EQ(window.editor().onboard.size(), 1u);
    globals.resize(64);
    globals[3].value = "book.xlsx!A1";
    config::frmOBConstants fits({}, globals, {});
    fits.CopyToOnboard();
    ASSERT_EQ(fits.editor().onboard.size(), 64u);
    EXPECT_EQ(fits.editor().onboard[3].value, "0");
}

TEST_F(OnboardWindows, TesmarExportConvertsTheChosenFileAskingForUnknownColumns) {
    auto main = start();
    const std::string path = dir.file("DataDirectory") + "/RUN.ASC";
    {
        std::ofstream out(path, std::ios::binary);
        out << "1,\r\n2,\r\nx\r\n0.0,\r\n1.0,\r\nComment,\r\nCar,\r\nTrack,\r\nElapsed Time,Oil,\r\nunits\r\n";
        for (int i = 0; i < 10; ++i) out << "0." << i << "," << i * 10 << "\r\n";
        out << "END\r\n";  // no row: the data ends before it, and the user is told where
    }
    main->asciiFileChooser = [&](QWidget*, const QString&) {
        return QStringList{QString::fromStdString(path)};
    };
    std::vector<std::string> asked;
    main->runDialog = [&](QDialog& dialog) {
        auto& select = dynamic_cast<config::frmConvert&>(dialog);
        asked.push_back(select.findChild<QLineEdit*>("txtChannel")->text().toStdString());
        select.findChild<QListWidget*>("lstChannels")->setCurrentRow(0);  // [New Definition]
        select.findChild<QPushButton*>("cmdOK")->click();
        return 0;
    };
    const std::size_t shownBefore = messages.requests().size();
    QAction* entry = menuEntry(*main, "Convert &Data", "Tesmar &Export");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(asked, (std::vector<std::string>{"Elapsed Time", "Oil"}));
    EXPECT_TRUE(std::filesystem::exists(dir.file("DataDirectory") + "/RUN.CNV"));
    EXPECT_EQ(settings->getString(config::kConvertSection, "Oil"), "Oil, 0.1");
    ASSERT_EQ(messages.requests().size(), shownBefore + 1);
    EXPECT_EQ(messages.requests().back().title, "Convert");
    EXPECT_EQ(messages.requests().back().text,
              "Line 21 is not a row of the data; the rows before it are converted:\nEND");

    // "Select Channel" closed by its close box is Cancel: no output, no map entry.
    std::filesystem::remove(dir.file("DataDirectory") + "/RUN.CNV");
    ASSERT_TRUE(settings->deleteValue(config::kConvertSection, "Oil").ok());
    main->runDialog = [&](QDialog& dialog) {
        dialog.show();
        dialog.close();
        EXPECT_EQ(dynamic_cast<config::frmConvert&>(dialog).choice().kind,
                  config::ColumnChoice::Kind::Cancel);
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuTesmarExport"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("DataDirectory") + "/RUN.CNV"));
    EXPECT_FALSE(settings->find(config::kConvertSection, "Oil"));
}

// The channel the user chooses for a column the conversion map does not know is written over the
// map as it stands, weighed against the column's value as the conversion read it before asking:
// another program's mapping of another column meanwhile stands, and one of the same column alike
// needs no box; one of the same column, unalike, is asked, naming it and both texts: Yes writes
// the user's, No leaves the other program's while the file is converted as the user answered.
TEST_F(OnboardWindows, TheChannelChosenForAColumnIsWeighedAgainstAnotherProgramsMapping) {
    enum class Row { OtherColumn, Alike, UnalikeYes, UnalikeNo };
    const struct {
        const char* name;
        Row row;
    } cases[] = {
        {"another program maps Spd meanwhile, the user Oil", Row::OtherColumn},
        {"another program maps Oil alike meanwhile", Row::Alike},
        {"another program maps Oil otherwise meanwhile: Yes", Row::UnalikeYes},
        {"another program maps Oil otherwise meanwhile: No", Row::UnalikeNo},
    };
    using Values = std::vector<std::pair<std::string, std::string>>;
    const std::string section(config::kConvertSection);
    auto main = start();
    const std::string path = dir.file("DataDirectory") + "/RUN.ASC";
    {
        std::ofstream out(path, std::ios::binary);
        out << "1,\r\n2,\r\nx\r\n0.0,\r\n1.0,\r\nComment,\r\nCar,\r\nTrack,\r\nElapsed Time,Oil,\r\nunits\r\n";
        for (int i = 0; i < 10; ++i) out << "0." << i << "," << i * 10 << "\r\n";
    }
    main->asciiFileChooser = [&](QWidget*, const QString&) {
        return QStringList{QString::fromStdString(path)};
    };
    // A first conversion makes the channels "Elapsed Time" and "Oil" ([New Definition]).
    main->runDialog = [&](QDialog& dialog) {
        dialog.findChild<QListWidget*>("lstChannels")->setCurrentRow(0);
        dialog.findChild<QPushButton*>("cmdOK")->click();
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuTesmarExport"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = platform::SettingsStore::open(settings->path());
        ASSERT_TRUE(opened.ok());
        platform::SettingsStore& other = **opened;
        ASSERT_TRUE(other.deleteSection(section));
        ASSERT_TRUE(other.saveString(section, "Elapsed Time", "Elapsed Time, 0.01"));
        std::filesystem::remove(dir.file("DataDirectory") + "/RUN.CNV");
        const bool asked = c.row == Row::UnalikeYes || c.row == Row::UnalikeNo;
        platform::ui::ScopedMessageHandler answers;
        if (asked)
            answers.queueAnswer(c.row == Row::UnalikeYes ? platform::ui::Answer::Yes
                                                         : platform::ui::Answer::No);
        main->runDialog = [&](QDialog& dialog) {
            auto& select = dynamic_cast<config::frmConvert&>(dialog);
            EXPECT_EQ(select.findChild<QLineEdit*>("txtChannel")->text(), "Oil");
            const char* spd = c.row == Row::OtherColumn ? "Speed, 0.05" : nullptr;
            const char* oil = c.row == Row::Alike ? "Oil, 0.1" : asked ? "Oil Temp, 0.5" : nullptr;
            if (spd) {
                EXPECT_TRUE(other.saveString(section, "Spd", spd));
            }
            if (oil) {
                EXPECT_TRUE(other.saveString(section, "Oil", oil));
            }
            EXPECT_EQ(select.findChild<QListWidget*>("lstChannels")->currentItem()->text(), "Oil");
            select.findChild<QPushButton*>("cmdOK")->click();
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger("mnuTesmarExport"));
        std::vector<QString> said;
        for (const auto& m : answers.requests())
            if (m.text.contains(QString::fromStdString(section))) said.push_back(m.text);
        if (asked) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].contains(QString::fromStdString(
                section + ", Oil: the file now holds Oil Temp, 0.5, this window Oil, 0.1")))
                << said[0].toStdString();
        } else {
            EXPECT_TRUE(said.empty()) << said.front().toStdString();
        }
        EXPECT_TRUE(std::filesystem::exists(dir.file("DataDirectory") + "/RUN.CNV"))
            << "converted as answered";
        Values expected{{"Elapsed Time", "Elapsed Time, 0.01"},
                        {"Oil", c.row == Row::UnalikeNo ? "Oil Temp, 0.5" : "Oil, 0.1"}};
        if (c.row == Row::OtherColumn) expected.insert(expected.begin() + 1, {"Spd", "Speed, 0.05"});
        EXPECT_EQ(other.getAllSettings(section), expected);
    }
}

TEST_F(OnboardWindows, EditConvertSavesTheWholeMapInOneChange) {
    auto main = start();
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Spd", "Speed", 0.05f).ok());
    main->runDialog = [&](QDialog& dialog) {
        auto& edit = dynamic_cast<config::frmEditConvert&>(dialog);
        EXPECT_EQ(edit.entries().size(), 2u);
        edit.DeleteRecord(0);
        EXPECT_TRUE(edit.changed());
        EXPECT_TRUE(edit.SaveChanges());
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuEditConvert"));
    const auto values = settings->getAllSettings(config::kConvertSection);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "Spd");
    EXPECT_EQ(values[0].second, "Speed, 0.05");
}

// An entry of "Edit Convert" opened in "Convert Names" and cancelled, or OK'd with none of its
// controls edited (the focus passed through them all), is no edit: the window closes with no
// question and the settings file keeps its bytes. A control the user edited is the user's even where
// it was typed back to the text it showed: the entry is asked about at close and saved.
TEST_F(OnboardWindows, ConvertNamesChangesTheMapOnlyForAnEntryTheUserEdited) {
    const struct {
        const char* name;
        bool ok;                         // else Escape, as Cancel
        std::vector<const char*> typed;  // each typed over the descriptor's box in turn
        const char* stored;              // nothing: the file keeps its bytes
    } cases[] = {
        {"cancelled", false, {}, nullptr},
        {"cancelled after a typing", false, {"Oil"}, nullptr},
        {"OK'd with the focus passed through every control", true, {}, nullptr},
        {"OK'd with another channel typed", true, {"Oil"}, "Oil,0.05"},
        {"OK'd with the channel typed and typed back", true, {"Oil", "Speed"}, "Speed,0.05"},
    };
    const std::string section(config::kConvertSection);
    auto main = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings->deleteSection(section));
        ASSERT_TRUE(settings->saveString(section, "Spd", "Speed, 0.05"));
        const auto before = platform::readFile(settings->path());
        ASSERT_TRUE(before) << settings->path();
        const bool edits = c.ok && !c.typed.empty();
        const std::size_t shownBefore = messages.requests().size();
        if (edits) messages.queueAnswer(platform::ui::Answer::Yes);  // "Save Convert Changes ?"
        main->runDialog = [&](QDialog& dialog) {
            auto& edit = dynamic_cast<config::frmEditConvert&>(dialog);
            edit.runDialog = [&](QDialog& names) {
                names.show();
                auto* box = names.findChild<QLineEdit*>("txtZAQ");
                for (const char* text : c.typed) {
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, text);
                }
                // Tab from the first box through every control back to it.
                names.findChild<QLineEdit*>("txtName")->setFocus();
                for (int i = 0; i < 6; ++i)
                    QTest::keyClick(names.focusWidget() ? names.focusWidget() : &names, Qt::Key_Tab);
                if (c.ok)
                    names.findChild<QPushButton*>("cmdOK")->click();
                else
                    QTest::keyClick(&names, Qt::Key_Escape);
                return 0;
            };
            edit.EditConvert();
            EXPECT_EQ(edit.changed(), edits);
            dialog.show();
            dialog.close();  // its close box
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger("mnuEditConvert"));
        const std::size_t asked = messages.requests().size() - shownBefore;
        EXPECT_EQ(asked, edits ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(settings->getString(section, "Spd"), c.stored);
        } else {
            const auto after = platform::readFile(settings->path());
            ASSERT_TRUE(after);
            EXPECT_TRUE(*after == *before) << "the settings file changed";
        }
    }
}

// "Edit Convert" saves over the map as it stands, against the entries as the window read them:
// another program's change to another entry (before the window opened or while it is open)
// stands without a box, and an entry it changed too is asked, naming it and both texts: Yes
// writes only it, No writes nothing and leaves the window open as edited.
TEST_F(OnboardWindows, EditConvertMergesTheMapAtTheEntry) {
    enum class Row { ABefore, AMeanwhile, BothYes, BothNo };
    const struct {
        const char* name;
        Row row;
    } cases[] = {
        {"another program changes Time before the window opens, the window removes Spd", Row::ABefore},
        {"another program changes Time while the window is open", Row::AMeanwhile},
        {"another program changes Time and Spd while it is open: Yes", Row::BothYes},
        {"another program changes Time and Spd while it is open: No", Row::BothNo},
    };
    using Values = std::vector<std::pair<std::string, std::string>>;
    const std::string section(config::kConvertSection);
    auto main = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = platform::SettingsStore::open(settings->path());
        ASSERT_TRUE(opened.ok());
        platform::SettingsStore& other = **opened;
        ASSERT_TRUE(other.deleteSection(section));
        // Time is stored spelt otherwise than the window would write it.
        ASSERT_TRUE(other.saveString(section, "Time", "Elapsed Time"));
        ASSERT_TRUE(other.saveString(section, "Spd", "Speed, 0.05"));
        if (c.row == Row::ABefore) {
            ASSERT_TRUE(other.saveString(section, "Time", "Lap Time, 0.01"));
        }
        const bool asked = c.row == Row::BothYes || c.row == Row::BothNo;
        const std::size_t shownBefore = messages.requests().size();
        if (asked)
            messages.queueAnswer(c.row == Row::BothYes ? platform::ui::Answer::Yes
                                                       : platform::ui::Answer::No);
        bool saved = false, stillEdited = false;
        main->runDialog = [&](QDialog& dialog) {
            auto& edit = dynamic_cast<config::frmEditConvert&>(dialog);
            if (c.row != Row::ABefore) {
                EXPECT_TRUE(other.saveString(section, "Time", "Lap Time, 0.01"));
            }
            if (asked) {
                EXPECT_TRUE(other.saveString(section, "Spd", "Speed, 0.1"));
            }
            edit.DeleteRecord(1);  // Spd
            saved = edit.SaveChanges();
            stillEdited = edit.changed() && edit.entries().size() == 1u;
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger("mnuEditConvert"));
        const auto said = std::vector(messages.requests().begin() + static_cast<std::ptrdiff_t>(shownBefore),
                                      messages.requests().end());
        if (asked) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].text.contains(QString::fromStdString(
                section + ", Spd: the file now holds Speed, 0.1, this window nothing")))
                << said[0].text.toStdString();
            EXPECT_FALSE(said[0].text.contains("Time")) << "only the entry changed on both sides is asked";
        } else {
            EXPECT_TRUE(said.empty()) << said.front().text.toStdString();
        }
        EXPECT_EQ(saved, c.row != Row::BothNo);
        EXPECT_EQ(stillEdited, c.row == Row::BothNo) << "No leaves the window as edited";
        const Values expected = c.row == Row::BothNo
                                    ? Values{{"Time", "Lap Time, 0.01"}, {"Spd", "Speed, 0.1"}}
                                    : Values{{"Time", "Lap Time, 0.01"}};
        EXPECT_EQ(other.getAllSettings(section), expected);
    }
}

// "Create New Channel" asks "New Math Channel" for the name, which shows the id the channel will
// take; the new id is named in the car channel table and the descriptor file at once and the
// Channels list offers it. An imported channel is named there too, but offered only after a
// save. Both stay named when the window then closes without saving.
TEST_F(OnboardWindows, NewAndImportedMathChannelsAreNamedInTheCarTableAndTheDescriptorFileAtOnce) {
    auto main = start();
    const std::string exportFile = dir.file("SetupDirectory") + "/MATH.TXT";
    {
        std::ofstream out(exportFile, std::ios::binary);
        out << "[Export Math Channels]\r\nBoost = 2 * 3\r\n";
    }
    std::vector<std::string> labels;
    main->runDialog = [&](QDialog& dialog) {
        auto& window = dynamic_cast<config::frmOBMath&>(dialog);
        window.runDialog = [&](QDialog& inner) {
            if (auto* naming = dynamic_cast<config::frmNewOBMath*>(&inner)) {
                EXPECT_EQ(naming->windowTitle(), "New Math Channel");
                labels.push_back(inner.findChild<QLabel*>("lblID")->text().toStdString());
                auto* name = inner.findChild<QLineEdit*>("txtDataIn");
                EXPECT_EQ(name->text(), "New Function");
                EXPECT_EQ(name->selectedText(), "New Function");
                name->setText("X");
                inner.findChild<QPushButton*>("cmdOK")->click();
                EXPECT_FALSE(naming->confirmed());  // refused: the dialog stays
                EXPECT_EQ(messages.requests().back().title, "New math");
                name->setText("Oil Temp Of The Left Bank");
                EXPECT_EQ(inner.findChild<QLineEdit*>("txtID")->text(), "Oil Temp Of The ");
                name->setText("Oil Temp");
                inner.findChild<QPushButton*>("cmdOK")->click();
                EXPECT_TRUE(naming->confirmed());
                return 0;
            }
            inner.findChild<QListWidget*>("lstChannels")->selectAll();  // the import's picker
            inner.findChild<QPushButton*>("cmdOK")->click();
            return 0;
        };
        window.chooseFile = [&](const QString&, const QString&, bool) {
            return QString::fromStdString(exportFile);
        };
        menuEntry(window, "&Channels", "&Create New Channel")->trigger();
        auto* offered = window.findChild<QListWidget*>("lstFunction0");
        EXPECT_FALSE(offered->findItems("Oil_Temp", Qt::MatchStartsWith).isEmpty());
        menuEntry(window, "&File", "&Import")->trigger();
        EXPECT_TRUE(offered->findItems("Boost", Qt::MatchStartsWith).isEmpty());
        EXPECT_EQ(window.editor().working.size(), 2u);
        messages.queueAnswer(platform::ui::Answer::No);  // "Save Math Changes ?"
        window.close();
        EXPECT_FALSE(window.mathSaved());
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuOnboardMath"));
    EXPECT_EQ(labels, std::vector<std::string>{"ID : 000-192"});
    const auto& car = main->channels().carChannels();
    const auto& created = car.Entries[192];
    EXPECT_EQ(platform::fetchText(created.ChannelName), "Oil_Temp");
    EXPECT_EQ(created.DataLength, 4);
    EXPECT_NE(created.Available, 0);
    EXPECT_EQ(storedDescriptorName(created.DescriptorIndex), "Oil_Temp");
    const auto& imported = car.Entries[193];
    EXPECT_EQ(platform::fetchText(imported.ChannelName), "Boost");
    EXPECT_EQ(imported.DataLength, 4);
    EXPECT_EQ(imported.Available, 0);
    EXPECT_EQ(storedDescriptorName(imported.DescriptorIndex), "Boost");
    EXPECT_TRUE(main->onboardMath().names.empty());  // nothing saved
}

// A new math channel's name goes into the descriptor file as it stands while the window stands:
// the other program's units of the id's descriptor stand, and the other name it gave the id meanwhile
// is asked about. Yes writes the new name over it; No leaves the other program's name in the file
// and nothing of the refused name in the car channel table.
TEST_F(OnboardWindows, ANewMathChannelIsNamedOverAnotherProgramsSaveAskingAboutTheNameBothGave) {
    auto main = start();
    const std::string descriptors = shared::ChannelDescriptorPath(dir.file("SetupDirectory"));
    const std::int16_t index = main->channels().carChannels().Entries[192].DescriptorIndex;
    // Another program names the id and gives every descriptor other units.
    const auto otherProgramSaves = [&] {
        ASSERT_TRUE(testdata::changeEveryDescriptorUnits(descriptors, "theirs").ok());
        auto bytes = platform::readFile(descriptors).value();
        shared::ChannelDescriptor named{};
        platform::storeText(named.ChannelName, "Their_Oil");
        const auto at = static_cast<std::size_t>(256 + 128 * index);
        ASSERT_GE(bytes.size(), at + named.ChannelName.size());
        std::copy_n(reinterpret_cast<const std::uint8_t*>(named.ChannelName.data()), named.ChannelName.size(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at));
        test_support::restoreFile(descriptors, bytes);
    };
    for (const auto answer : {platform::ui::Answer::No, platform::ui::Answer::Yes}) {
        SCOPED_TRACE(answer == platform::ui::Answer::Yes ? "Yes" : "No");
        main->runDialog = [&](QDialog& dialog) {
            auto& window = dynamic_cast<config::frmOBMath&>(dialog);
            window.runDialog = [&](QDialog& inner) {
                inner.findChild<QLineEdit*>("txtDataIn")->setText("Oil Temp");
                otherProgramSaves();
                messages.queueAnswer(answer);  // the other program's name of the id
                inner.findChild<QPushButton*>("cmdOK")->click();
                return 0;
            };
            menuEntry(window, "&Channels", "&Create New Channel")->trigger();
            messages.queueAnswer(platform::ui::Answer::No);  // "Save Math Changes ?"
            window.close();
            return 0;
        };
        const std::size_t before = messages.requests().size();
        EXPECT_TRUE(main->actions().trigger("mnuOnboardMath"));
        ASSERT_GT(messages.requests().size(), before);
        EXPECT_EQ(messages.requests()[before].buttons, platform::ui::Buttons::YesNo);
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors(dir.file("SetupDirectory"), table).ok());
        const auto& stored = table.Descriptors.at(static_cast<std::size_t>(index));
        const std::string kept = answer == platform::ui::Answer::Yes ? "Oil_Temp" : "Their_Oil";
        EXPECT_EQ(platform::fetchText(stored.ChannelName), kept);
        EXPECT_EQ(platform::fetchText(stored.ChannelUnits), "theirs");
        // No leaves nothing of the refused name in the car channel table: it follows the file's.
        const std::string entry =
            platform::fetchText(main->channels().carChannels().Entries[192].ChannelName);
        EXPECT_EQ(entry == "Oil_Temp", answer == platform::ui::Answer::Yes) << entry;
    }
}

// "&Help" > "&About" of the on-board math, constants and conversion map editors shows the
// program's one About box.
TEST_F(OnboardWindows, EditorsHelpMenusShowTheProgramsAboutBox) {
    auto main = start();
    for (const char* row : {"mnuOnboardMath", "mnuConstants", "mnuEditConvert"}) {
        SCOPED_TRACE(row);
        QString shown;
        main->runDialog = [&](QDialog& window) {
            QAction* about = menuEntry(window, "&Help", "&About");
            if (!about) return 0;
            QTimer::singleShot(0, [&] {
                if (QWidget* box = QApplication::activeModalWidget()) {
                    shown = box->objectName() + ": " + box->windowTitle();
                    box->close();
                }
            });
            about->trigger();
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger(row));
        EXPECT_EQ(shown, "frmAbout: About Configuration");
    }
}

// Every list of these windows sorts on a heading click by one rule: the clicked column, the
// direction in force turned over whichever heading was clicked before, the first click
// descending.
TEST_F(OnboardWindows, HeadingClicksTurnTheSortDirectionOverInEveryList) {
    {
        std::ofstream out(dir.file("SetupDirectory") + "/CONSTANT.DEF", std::ios::binary);
        out << "[ZAQ Global Constants]\r\nBravo = 1\r\nAlpha = 3\r\nCharlie = 2\r\n";
    }
    auto main = start();
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Spd", "Speed", 0.05f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Oil", "Oil Temp", 0.1f).ok());
    struct Case {
        const char* row;
        const char* list;
        bool namesDiffer;  // the first column holds different texts
    };
    const Case cases[] = {{"mnuEditConvert", "lvwConvert", true},
                          {"mnuConstants", "lvwConst", true},
                          {"mnuLogTable", "lvwRates", true},
                          {"mnuTelltales", "lvwTell", false}};
    const auto texts = [](const QTreeWidget& list, int column) {
        std::vector<QString> out;
        for (int i = 0; i < list.topLevelItemCount(); ++i) out.push_back(list.topLevelItem(i)->text(column));
        return out;
    };
    const auto sortedAs = [](const std::vector<QString>& v, Qt::SortOrder order) {
        return std::is_sorted(v.begin(), v.end(), [order](const QString& a, const QString& b) {
            return order == Qt::AscendingOrder ? a.compare(b) < 0 : a.compare(b) > 0;
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        bool seen = false;
        main->runDialog = [&](QDialog& window) {
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));  // the tab pages laid out
            auto* list = window.findChild<QTreeWidget*>(c.list);
            if (!list) return 0;
            seen = true;
            QHeaderView* header = list->header();
            const auto click = [&](int column) {
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
            };
            EXPECT_GE(list->topLevelItemCount(), 3);
            if (c.namesDiffer) {
                const auto names = texts(*list, 0);
                EXPECT_NE(*std::min_element(names.begin(), names.end()),
                          *std::max_element(names.begin(), names.end()));
            }
            const std::vector<std::pair<int, Qt::SortOrder>> clicks{{0, Qt::DescendingOrder},
                                                                    {0, Qt::AscendingOrder},
                                                                    {1, Qt::DescendingOrder},
                                                                    {0, Qt::AscendingOrder}};
            for (const auto& [column, order] : clicks) {
                click(column);
                const auto shown = texts(*list, column);
                EXPECT_TRUE(sortedAs(shown, order))
                    << "column " << column << " first " << shown.front().toStdString();
            }
            window.hide();
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger(c.row));
        EXPECT_TRUE(seen);
    }
}

// Paste takes name TAB value CR LF pairs, or, without a TAB, name, value and a comma each;
// a value with nothing behind it ends the paste with nothing taken.
TEST_F(OnboardWindows, ConstantsPasteTakesTabbedOrCommaSeparatedPairs) {
    auto main = start();
    struct Case {
        const char* clipboard;
        std::vector<config::OnboardConstant> taken;
    };
    const Case cases[] = {
        {"Gain\t2\r\nRatio\t0.5\r\n", {{"Gain", "2"}, {"Ratio", "0.5"}}},
        {"Gain,2, Ratio,0.5, ", {{"Gain", "2"}, {"Ratio", "0.5"}}},
        {"Gain,2,\nRatio,0.5,\n", {{"Gain", "2"}, {"Ratio", "0.5"}}},
        {"Gain,2", {}},
        {"Gain\t2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        main->runDialog = [&](QDialog& dialog) {
            auto& window = dynamic_cast<config::frmOBConstants&>(dialog);
            QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
            QAction* paste = nullptr;
            for (QMenu* m : window.findChildren<QMenu*>()) {
                for (QAction* a : m->actions()) {
                    if (a->text() == "&Paste") paste = a;
                }
            }
            EXPECT_NE(paste, nullptr);
            if (paste) paste->trigger();
            const auto& global = window.editor().global;
            EXPECT_EQ(global.size(), c.taken.size());
            for (std::size_t i = 0; i < std::min(global.size(), c.taken.size()); ++i) {
                EXPECT_EQ(platform::trimRight(global[i].name), c.taken[i].name);
                EXPECT_EQ(global[i].value, c.taken[i].value);
            }
            window.editor().changes = false;
            return 0;
        };
        EXPECT_TRUE(main->actions().trigger("mnuConstants"));
    }
}

// Cancel in the conversion's progress window ends the file: no converted file is written, an
// earlier one of the same name stays as it was, and no temporary file is left behind.
TEST_F(OnboardWindows, CancellingTheConversionsProgressLeavesNoOutput) {
    auto main = start();
    const std::string data = dir.file("DataDirectory");
    {
        std::ofstream out(data + "/RUN.ASC", std::ios::binary);
        out << "1,\r\n2,\r\nx\r\n0.0,\r\n50.0,\r\nComment,\r\nCar,\r\nTrack,\r\nElapsed Time,Speed,\r\nunits,kmh\r\n";
        for (int i = 0; i < 500; ++i) out << i / 10 << "." << i % 10 << "," << i % 7 << "\r\n";
        std::ofstream earlier(data + "/RUN.CNV", std::ios::binary);
        earlier << "earlier";
    }
    main->asciiFileChooser = [&](QWidget*, const QString&) {
        return QStringList{QString::fromStdString(data + "/RUN.ASC")};
    };
    const std::size_t shownBefore = messages.requests().size();
    main->runDialog = [&](QDialog& dialog) {  // "Select Channel": a new definition
        dialog.findChild<QListWidget*>("lstChannels")->setCurrentRow(0);
        dialog.findChild<QPushButton*>("cmdOK")->click();
        return 0;
    };
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<shared::ui::frmMessage*>(w);
            if (!progress || !progress->isVisible()) continue;
            if (auto* cancel = progress->findChild<QPushButton*>("cmdCancel")) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                cancelled = true;
            }
        }
    });
    EXPECT_TRUE(main->actions().trigger("mnuTesmarExport"));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(text(data + "/RUN.CNV"), "earlier");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"RUN.ASC", "RUN.CNV"}));
    for (std::size_t i = shownBefore; i < messages.requests().size(); ++i)
        ADD_FAILURE() << messages.requests()[i].title.toStdString() << ": "
                      << messages.requests()[i].text.toStdString();
}

}  // namespace
