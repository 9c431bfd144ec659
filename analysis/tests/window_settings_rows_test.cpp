// The settings rows the analysis program's windows write, on the sample install, reached through
// the program's menus: a window left with nothing changed writes no row, a row another program
// changed meanwhile stands, and one change writes only its own row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "analysis/analysis_program.h"
#include "analysis/laps/ui/frmQualifying.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/math/ui/frmConstants.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_rows.h"

namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::string>;

// The rows of the sections that start with one of `prefixes` ("Analysis\Groups|").
Rows rowsOf(const Rows& rows, const std::vector<std::string>& prefixes) {
    Rows out;
    for (const auto& row : rows) {
        for (const auto& prefix : prefixes) {
            if (row.rfind(prefix, 0) == 0) {
                out.push_back(row);
                break;
            }
        }
    }
    return out;
}

template <class T>
T& control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return *c;
}

void click(QWidget& window, const char* name) { control<QPushButton>(window, name).click(); }

class WindowSettingsRows : public analysis_test::AnalysisOnTheSample {
protected:
    void SetUp() override {
        // A group stored under a name longer than the program keeps.
        start([](platform::SettingsStore& store) {
            ASSERT_TRUE(store.saveString("Analysis\\Groups", kLongGroup, "RPM,Throttle,"));
        });
        auto other = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(other.ok());
        otherProgram = std::move(*other);
    }

    // Opens a window through the main window's menu entry and runs `inside` on it while it is
    // open (as a modal dialog).
    void openAndRun(const char* command, const std::function<void(QDialog&)>& inside) {
        AnalysisOnTheSample::openAndRun(command, nullptr, inside);
    }

    void exitProgram() {
        program->main().close();
        QCoreApplication::processEvents();
    }

    static constexpr const char* kLongGroup = "Suspension travel front";
    std::unique_ptr<platform::SettingsStore> otherProgram;
};

// Add Channel(s): OK with nothing changed keeps the section as it stands, with a group another
// program added while the window was open and the long name; a group saved there adds its row.
TEST_F(WindowSettingsRows, AddChannelsWritesOnlyTheGroupSavedThere) {
    Rows meanwhile;
    openAndRun("mnuAddChannels", [&](QDialog& w) {
        ASSERT_TRUE(otherProgram->saveString("Analysis\\Groups", "Tyres", "LF Temp,"));
        meanwhile = test_support::settingsRows(settingsPath);
        click(w, "cmdOK");
    });
    EXPECT_EQ(test_support::settingsRows(settingsPath), meanwhile);

    openAndRun("mnuAddChannels", [&](QDialog& w) {
        auto& channels = control<QListWidget>(w, "lstChannel");
        ASSERT_GT(channels.count(), 0);
        channels.item(0)->setSelected(true);
        auto name = test_support::onNextDialog<QDialog>([](QDialog& d) {
            control<QComboBox>(d, "cboGroup").setEditText("Brakes");
            click(d, "cmdOK");
        });
        click(w, "cmdSave");
        name.wait();
        click(w, "cmdOK");
    });
    const Rows after = test_support::settingsRows(settingsPath);
    const Rows added = [&] {
        Rows out;
        for (const auto& row : after)
            if (std::find(meanwhile.begin(), meanwhile.end(), row) == meanwhile.end()) out.push_back(row);
        return out;
    }();
    ASSERT_EQ(added.size(), 1u) << testing::PrintToString(added);
    EXPECT_EQ(added[0].rfind("Analysis\\Groups|Brakes", 0), 0u) << added[0];
    EXPECT_EQ(rowsOf(after, {"Analysis\\Groups|"}).size(),
              rowsOf(meanwhile, {"Analysis\\Groups|"}).size() + 1);
}

// Options > OK with nothing changed writes no row: no floppy folder, no window layout.
TEST_F(WindowSettingsRows, OptionsOKWithNothingChangedWritesNoRow) {
    const Rows before = test_support::settingsRows(settingsPath);
    openAndRun("mnuOptions", [](QDialog& w) { click(w, "cmdOK"); });
    EXPECT_EQ(test_support::settingsRows(settingsPath), before);
}

// The channel table, Channel Properties and the Log Book opened and closed without a move: the
// program's exit writes no row of their layouts, and a layout row another program changed
// meanwhile stands.
TEST_F(WindowSettingsRows, WindowsClosedWithoutAMoveWriteNoLayoutRow) {
    const std::vector<std::string> layouts{"Analysis\\ChannelData|", "Analysis\\Properties|",
                                           "Analysis\\LogBook\\F0|"};
    openAndRun("mnuChlData", [](QDialog& w) { control<QAction>(w, "mnuClose").trigger(); });
    auto& main = program->main();
    QMdiArea* mdi = main.mdiArea();
    ASSERT_NE(mdi, nullptr);
    const auto closeFrameOf = [&](const char* form) {
        for (QMdiSubWindow* frame : mdi->subWindowList()) {
            if (frame->widget() && frame->widget()->objectName() == form) {
                frame->close();
                QCoreApplication::processEvents();
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(main.actions().trigger("mnuChannelProperties"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(closeFrameOf("frmChlProperties"));
    ASSERT_TRUE(main.actions().trigger("mnuLogBook"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(closeFrameOf("frmLogbook"));
    ASSERT_TRUE(otherProgram->saveString("Analysis\\Properties", "Top", "1234"));
    const Rows before = rowsOf(test_support::settingsRows(settingsPath), layouts);
    exitProgram();
    EXPECT_EQ(rowsOf(test_support::settingsRows(settingsPath), layouts), before);
    EXPECT_EQ(otherProgram->getString("Analysis\\Properties", "Top"), "1234");
}

// File > Exit with the channel table open closed the folder windows and left the program running
// behind the table. The table closes first, its place is kept, and the program is told to end.
TEST_F(WindowSettingsRows, ExitWithTheChannelTableOpenClosesItAndEndsTheProgram) {
    auto& main = program->main();
    QSignalSpy ended(&main, &analysis::mainwindow::ui::frmMDIForm::closed);
    bool tableClosed = false;
    openAndRun("mnuChlData", [&](QDialog& table) {
        ASSERT_TRUE(main.actions().trigger("mnuExit"));
        tableClosed = !table.isVisible();
    });
    EXPECT_TRUE(tableClosed);
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(ended.count(), 1);
}

// Exit while Define Constants stayed open after its save failed ended the program, and the edits
// kept there were gone. Exit now asks first: No keeps the program and the window with its edits;
// Yes ends it.
TEST_F(WindowSettingsRows, ExitAsksFirstWhenDefineConstantsKeepsEditsItCouldNotSave) {
    auto& main = program->main();
    QSignalSpy ended(&main, &analysis::mainwindow::ui::frmMDIForm::closed);
    openAndRun("mnuDefineConst", [&](QDialog& window) {
        auto* constants = dynamic_cast<analysis::math::ui::frmConstants*>(&window);
        ASSERT_NE(constants, nullptr) << window.objectName().toStdString();
        constants->dialogs.enterConstant = [](QWidget*, const std::string&, const std::string&) {
            return std::optional<std::pair<std::string, std::string>>{{"Gain", "1"}};
        };
        control<QRadioButton>(window, "optOuting").click();
        click(window, "cmdAdd");
        // The outing is gone from its place: its constants cannot be saved there.
        fs::remove(main.session().currentFolder().Outings[0].DataFilePath);
        const auto asked = messages.requests().size();
        // Unanswered questions take their default: save (which fails), then keep the program.
        ASSERT_TRUE(main.actions().trigger("mnuExit"));
        ASSERT_EQ(messages.requests().size(), asked + 3);
        EXPECT_EQ(messages.requests()[asked].text, "Save Constant Changes ?");
        const auto& question = messages.requests()[asked + 2];
        EXPECT_EQ(question.title, "Exit");
        EXPECT_TRUE(question.text.contains("Define Constants")) << question.text.toStdString();
        EXPECT_EQ(question.buttons, platform::ui::Buttons::YesNo);
        EXPECT_EQ(question.defaultButton, platform::ui::DefaultButton::Second);
        EXPECT_TRUE(window.isVisible()) << "the window keeps its edits";
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(ended.count(), 0);

        messages.queueAnswer(platform::ui::Answer::Yes);
        messages.queueAnswer(platform::ui::Answer::Ok);
        messages.queueAnswer(platform::ui::Answer::Yes);
        ASSERT_TRUE(main.actions().trigger("mnuExit"));
        EXPECT_FALSE(main.isVisible());
        EXPECT_EQ(ended.count(), 1);
        // The program would end here; the test closes the window it left.
        messages.queueAnswer(platform::ui::Answer::No);
        window.reject();
    });
}

// Current Calibration opened and left on the channel it opened on asks for no live value.
TEST_F(WindowSettingsRows, CalibrationWindowAsksForNoLiveValueUntilAChannelIsPicked) {
    const Rows before = test_support::settingsRows(settingsPath);
    openAndRun("mnuCalEdit", [](QDialog& w) { w.reject(); });
    EXPECT_EQ(test_support::settingsRows(settingsPath), before);
}

// Group Names: OK with nothing changed leaves the descriptor file as it is; a name changed there
// is written alone, and a group name another program changed meanwhile stands.
TEST_F(WindowSettingsRows, GroupNamesWritesOnlyTheNameChangedThere) {
    const fs::path file = fs::path(home) / "Setup" / "CHANNEL.DSC";
    const auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto nameAt = [](const std::vector<char>& bytes, int group) {
        return std::string(bytes.begin() + 24 + 16 * group, bytes.begin() + 24 + 16 * (group + 1));
    };
    const auto editGroupNames = [&](const std::function<void(QDialog&)>& inside) {
        openAndRun("mnuChlData", [&](QDialog& table) {
            auto names = test_support::onNextDialog<QDialog>([&](QDialog& d) {
                inside(d);
                if (d.isVisible()) d.reject();
            });
            control<QAction>(table, "mnuGroupNames").trigger();
            names.wait();
            control<QAction>(table, "mnuClose").trigger();
        });
    };
    const auto before = read();
    const auto time = fs::last_write_time(file);
    editGroupNames([](QDialog& d) { click(d, "cmdOK"); });
    EXPECT_TRUE(read() == before);
    EXPECT_TRUE(fs::last_write_time(file) == time) << "written over with its own bytes";

    std::string otherName = "Meanwhile";
    otherName.resize(16, ' ');
    editGroupNames([&](QDialog& d) {
        // Another program renames the second group while the window is open.
        auto changed = read();
        std::copy(otherName.begin(), otherName.end(), changed.begin() + 24 + 16);
        test_support::saveMeanwhile(file, std::vector<std::uint8_t>(changed.begin(), changed.end()));
        auto& names = control<QComboBox>(d, "cboGroup");
        names.setCurrentIndex(0);
        names.setEditText("Mine");
        click(d, "cmdOK");
    });
    const auto after = read();
    std::string mine = "Mine";
    mine.resize(16, ' ');
    EXPECT_EQ(nameAt(after, 0), mine);
    EXPECT_EQ(nameAt(after, 1), otherName);
    for (int g = 2; g < 10; ++g) EXPECT_EQ(nameAt(after, g), nameAt(before, g));
    EXPECT_EQ(after.size(), before.size());

    // The same name changed meanwhile: the one box names the file, the group and both names; No
    // (the default) writes nothing, so the other program's name stands.
    editGroupNames([&](QDialog& d) {
        auto changed = read();
        std::copy(otherName.begin(), otherName.end(), changed.begin() + 24);
        test_support::saveMeanwhile(file, std::vector<std::uint8_t>(changed.begin(), changed.end()));
        auto& names = control<QComboBox>(d, "cboGroup");
        names.setCurrentIndex(0);
        names.setEditText("Mine again");
        messages.queueAnswer(platform::ui::Answer::No);
        click(d, "cmdOK");
    });
    ASSERT_FALSE(messages.requests().empty());
    const std::string asked = messages.requests().back().text.toStdString();
    EXPECT_NE(asked.find(file.string()), std::string::npos) << asked;
    // The group by its number, with the name the file now holds and the one typed here.
    const std::string theirs(platform::trimRight(otherName));
    EXPECT_NE(asked.find("group 0, name: the file now holds " + theirs + ", this window Mine again"),
              std::string::npos)
        << asked;
    EXPECT_EQ(messages.requests().back().buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(nameAt(read(), 0), otherName);
}

// The windows whose OK or close saves settings values the user set there (Options: the floppy
// folder; Qualifying Mode: the user distances) weigh them against the values as stored when the
// window opened, over the settings as they stand. Another program's change of another value of
// the section, before the window opened or while it is open, stands without a box; the same value
// changed on both sides is asked, naming it and both values: Yes writes the window's value, No
// writes nothing and leaves the window open with the user's value.
TEST_F(WindowSettingsRows, SettingsWindowsMergeTheirValuesWithAnotherProgramsChange) {
    using platform::ui::Answer;
    struct Window {
        const char* command;
        const char* section;
        const char* valueA;  // a value the window leaves as it shows it
        const char* valueB;  // the value the user sets there
        const char* wordsB;  // B as a box names it: the window and its caption there
        const char* readA;
        const char* readB;
        const char* otherA;     // what another program sets A to
        const char* otherB;     // and B
        const char* setB;       // what the user sets B to
        const char* closeWith;  // the button that saves
        bool cancelSaves;       // Cancel saves too (and asks again)
        std::function<void(QDialog&, const char*)> set;
        std::function<std::string(QDialog&)> held;  // the user's B as the open window holds it
    };
    const Window options{
        "mnuOptions",
        "Paths",
        "DataDirectory",
        "FloppyDirectory",
        "Options, Floppy Folder",
        "/data/read",
        "/media/read",
        "/data/other",
        "/media/other",
        "/media/set",
        "cmdOK",
        false,
        [](QDialog& w, const char* value) { control<QLineEdit>(w, "txtFloppy").setText(value); },
        [](QDialog& w) { return control<QLineEdit>(w, "txtFloppy").text().toStdString(); }};
    const Window qualifying{"mnuQualifyMode",
                            "Analysis\\UserOptions\\Segments",
                            "S0",
                            "S1",
                            "Qualifying Mode, User Distance 2",
                            "100",
                            "200",
                            "150",
                            "250",
                            "300",
                            "cmdCancel",
                            true,
                            [](QDialog& w, const char* value) {
                                control<QRadioButton>(w, "optDistance").click();
                                auto distances = test_support::onNextDialog<QDialog>([&](QDialog& d) {
                                    test_support::typeOver(&control<QLineEdit>(d, "txtDistance(1)"), value);
                                    click(d, "cmdOK");
                                });
                                click(w, "cmdDistance");
                                EXPECT_TRUE(distances.wait());
                            },
                            [](QDialog& w) {
                                const auto& window = dynamic_cast<analysis::laps::ui::frmQualifying&>(w);
                                return platform::cstr(window.userDistances()[1]);
                            }};
    enum class When { Before, Meanwhile };
    const struct {
        const char* name;
        const Window* window;
        When when;
        bool sameValue;  // another program changes B, else A
        Answer answer;
    } cases[] = {
        {"Options: another value, before it opens", &options, When::Before, false, {}},
        {"Options: another value, while it is open", &options, When::Meanwhile, false, {}},
        {"Options: the same value: Yes", &options, When::Meanwhile, true, Answer::Yes},
        {"Options: the same value: No", &options, When::Meanwhile, true, Answer::No},
        {"Qualifying Mode: another value, before it opens", &qualifying, When::Before, false, {}},
        {"Qualifying Mode: another value, while it is open", &qualifying, When::Meanwhile, false, {}},
        {"Qualifying Mode: the same value: Yes", &qualifying, When::Meanwhile, true, Answer::Yes},
        {"Qualifying Mode: the same value: No", &qualifying, When::Meanwhile, true, Answer::No},
    };
    // The basic edition keeps Qualifying Mode's entry disabled (the loaded program sets that).
    program->main().actions().setEnabled("mnuQualifyMode", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Window& w = *c.window;
        ASSERT_TRUE(otherProgram->saveString(w.section, w.valueA, w.readA));
        ASSERT_TRUE(otherProgram->saveString(w.section, w.valueB, w.readB));
        const char* changed = c.sameValue ? w.valueB : w.valueA;
        const std::string elsewhere = c.sameValue ? w.otherB : w.otherA;
        if (c.when == When::Before) {
            ASSERT_TRUE(otherProgram->saveString(w.section, changed, elsewhere));
        }
        const bool asked = c.sameValue;
        const bool no = asked && c.answer == Answer::No;
        const auto questions = messages.requests().size();
        openAndRun(w.command, [&](QDialog& window) {
            if (c.when == When::Meanwhile) {
                ASSERT_TRUE(otherProgram->saveString(w.section, changed, elsewhere));
            }
            w.set(window, w.setB);
            const Rows meanwhile = test_support::settingsRows(settingsPath);
            if (asked) messages.queueAnswer(c.answer);
            click(window, w.closeWith);
            ASSERT_EQ(messages.requests().size(), questions + (asked ? 1u : 0u));
            if (asked) {
                const std::string said = messages.requests().back().text.toStdString();
                EXPECT_NE(said.find(std::string(w.wordsB) + ": the file now holds " + elsewhere +
                                    ", this window " + w.setB),
                          std::string::npos)
                    << said;
            }
            EXPECT_EQ(window.isVisible(), no);
            if (no) {
                EXPECT_EQ(test_support::settingsRows(settingsPath), meanwhile) << "No writes nothing";
                EXPECT_EQ(w.held(window), w.setB) << "the window keeps the user's value";
                // Closed in the end (with Yes where Cancel saves too) for the next case.
                if (w.cancelSaves) messages.queueAnswer(Answer::Yes);
                window.reject();
            }
        });
        EXPECT_EQ(otherProgram->getString(w.section, w.valueA), c.sameValue ? w.readA : elsewhere);
        if (!no) {
            EXPECT_EQ(otherProgram->getString(w.section, w.valueB), w.setB);
        }
    }
}

}  // namespace
