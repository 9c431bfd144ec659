// The math definition file, the constant file and the outing constants block as the analysis
// program reads them, in each form a reader meets (as read, changed since by another program,
// holding more than the reader keeps, without its heading), through each way the editors
// close (OK, Save Changes, close), with and without an edit: nothing changed writes nothing,
// an edit goes over the file as it stands where another program changed something else, and
// asks in a box naming the file before it replaces what is not the version read or writes over
// what another program changed too.
// Every file of the install and every settings row is compared before and after.
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/core/outing_constants_block.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/frmConstants.h"
#include "analysis/math/ui/frmEditMath.h"
#include "analysis/math/ui/math_windows.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/settings_rows.h"

namespace analysis::math {
namespace {

namespace fs = std::filesystem;
using test_support::ReadForm;

enum class File { MathDefinitions, GlobalConstants, OutingConstants };
using Step = test_support::EditorStep;
using Row = test_support::ReadFormRow<File>;

std::string nameOf(const ::testing::TestParamInfo<Row>& info) {
    const char* files[] = {"MathDefinitions", "GlobalConstants", "OutingConstants"};
    const Row& r = info.param;
    return test_support::readFormRowName(files[static_cast<int>(r.file)], r.form, r.step, r.edit);
}

// The math editor has no OK button: Save Changes is its OK.
std::vector<Row> rows() {
    return test_support::readFormRows({File::MathDefinitions, File::GlobalConstants, File::OutingConstants},
                                      File::MathDefinitions);
}

class MathReadForms : public analysis::test::SampleMainWindow, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        const Row& row = GetParam();
        const std::string longName(40, 'L');
        std::string math = "[ZAQ Math Channels]\r\nRatio[000] = System Speed * Gain\r\n";
        std::string constants = "[ZAQ Global Constants]\r\n; gains set at the test day\r\nGain=2\r\n";
        if (row.form == ReadForm::MoreThanKept) {
            if (row.file == File::MathDefinitions) math += longName + "[001] = 2\r\n";
            if (row.file == File::GlobalConstants) constants += longName + " = 3\r\n";
        }
        if (row.form == ReadForm::NoHeading) {
            if (row.file == File::MathDefinitions) math = math.substr(math.find('\n') + 1);
            if (row.file == File::GlobalConstants) constants = constants.substr(constants.find('\n') + 1);
        }
        std::ofstream(home + "/Setup/MATHCHL.DEF", std::ios::binary) << math;
        std::ofstream(home + "/Setup/CONSTANT.DEF", std::ios::binary) << constants;
        ASSERT_NO_FATAL_FAILURE(makeMain());
        ui::registerMathChannels(*main, math_, show);
        ASSERT_TRUE(main->MDIForm_Load());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        if (row.file == File::OutingConstants) writeBlock(row.form);
    }

    const core::OutingRecord& outing() { return main->session().currentFolder().Outings[0]; }
    std::string path() {
        switch (GetParam().file) {
        case File::MathDefinitions: return home + "/Setup/MATHCHL.DEF";
        case File::GlobalConstants: return home + "/Setup/CONSTANT.DEF";
        case File::OutingConstants: return outing().DataFilePath;
        }
        return {};
    }

    // The outing's block as the form has it, written in place behind its samples by another
    // program (a block of more constants than a constants list holds is none the window writes).
    void writeBlock(ReadForm form) {
        std::vector<core::OutingConstantEntry> entries{{"Gain", 2.5f}};
        if (form == ReadForm::MoreThanKept)
            for (int i = 0; i < 520; ++i) entries.push_back({"C" + std::to_string(i), float(i)});
        ASSERT_TRUE(platform::writeFileAt(outing().DataFilePath,
                                          static_cast<std::uint64_t>(outing().SampleDataEnd - 1),
                                          core::EncodeOutingConstantsBlock(entries))
                        .ok());
        if (form == ReadForm::NoHeading) {
            std::fstream file(outing().DataFilePath, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(outing().SampleDataEnd - 1);
            file << "V4.10 Lap Notes";  // no constants block title
        }
    }

    // Another program saves the file after it was read.
    void saveMeanwhile() {
        auto bytes = *platform::readFile(path());
        if (GetParam().file == File::OutingConstants) {
            bytes.back() ^= 0x55;
        } else {
            const std::string more = "Other = 1\r\n";
            bytes.insert(bytes.end(), more.begin(), more.end());
        }
        test_support::saveMeanwhile(path(), bytes);
    }

    test_support::FolderSnapshot snapshot() { return test_support::snapshotFolder(home); }
    std::vector<std::string> settings() { return test_support::settingsRows(m_scratch.file("settings.db")); }

    // Messages that name the file, leaving out the boxes that ask to replace it (or to write into
    // it where it was read in part).
    int saidOfFile() {
        int n = 0;
        for (const auto& r : requests)
            n += r.text.contains(QString::fromStdString(path())) && r.buttons != platform::ui::Buttons::YesNo;
        return n;
    }
    int replaceBoxes() {
        int n = 0;
        for (const auto& r : requests)
            n += r.text.contains(QString::fromStdString(path())) && r.buttons == platform::ui::Buttons::YesNo;
        return n;
    }

    std::vector<platform::ui::MessageRequest> requests;
    // The answer to "Save ... Changes ?": Yes the first time a close asks, No after it.
    bool saveOnClose = true;
    platform::ui::ScopedMessageHandler messages{[this](const platform::ui::MessageRequest& r) {
        requests.push_back(r);
        platform::ui::MessageReply reply;
        if (r.text.endsWith("Changes ?")) {
            reply.answer = saveOnClose ? platform::ui::Answer::Yes : platform::ui::Answer::No;
            saveOnClose = false;
        } else if (r.buttons == platform::ui::Buttons::YesNo) {
            reply.answer = platform::ui::Answer::No;  // never replace, never read again
        }
        return reply;
    }};
    MathChannels math_;
    ui::MathWindowShow show{[this](ui::frmEditMath& editor) { runMath(editor); },
                            [this](ui::frmConstants& editor) { runConstants(editor); }};

    void beforeStep() {
        if (GetParam().form == ReadForm::ChangedSinceRead) saveMeanwhile();
        before = snapshot();
        beforeSettings = settings();
        saidBefore = saidOfFile();
    }

    void runMath(ui::frmEditMath& editor) {
        beforeStep();
        const Row& row = GetParam();
        if (row.edit) {
            const std::string exported = m_scratch.file("export.txt");
            std::ofstream(exported, std::ios::binary) << "[Export Math Channels]\r\nAdded = 2\r\n";
            editor.dialogs.chooseFile = [exported](QWidget*, const shared::ui::SetupFileDialog&) {
                return QString::fromStdString(exported);
            };
            editor.dialogs.pickNames = [](QWidget*, const std::vector<std::string>&) {
                return std::optional<std::vector<int>>{{0}};
            };
            editor.importMath();
        }
        if (row.step == Step::Save) editor.findChild<QAction*>("mnuSave")->trigger();
        if (row.step == Step::Close) editor.reject();
        if (editor.isVisible() || row.step == Step::Close) {
            saveOnClose = false;
            editor.reject();
        }
    }

    void runConstants(ui::frmConstants& editor) {
        const Row& row = GetParam();
        if (row.file == File::OutingConstants) editor.setOutingMode(true);
        beforeStep();
        if (row.edit) {
            if (editor.editor().OutingMode ? editor.editor().Outing.empty()
                                           : editor.editor().Global.empty()) {
                editor.dialogs.enterConstant = [](QWidget*, const std::string&, const std::string&) {
                    return std::optional<std::pair<std::string, std::string>>{{"Added", "4"}};
                };
                editor.AddConstant();
            } else {
                editor.DeleteConstant(0);
            }
        }
        if (row.step == Step::OK) QTest::mouseClick(editor.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        if (row.step == Step::Save) editor.findChild<QAction*>("mnuSave")->trigger();
        if (row.step == Step::Close) editor.reject();
        if (editor.isVisible()) {
            saveOnClose = false;
            editor.reject();
        }
    }

    test_support::FolderSnapshot before;
    std::vector<std::string> beforeSettings;
    int saidBefore = 0;
};

TEST_P(MathReadForms, NothingChangedWritesNothingAndAnEditGoesOnlyOverTheVersionRead) {
    const Row& row = GetParam();
    const bool unusual = row.form == ReadForm::MoreThanKept || row.form == ReadForm::NoHeading;
    ASSERT_TRUE(
        main->actions().trigger(row.file == File::MathDefinitions ? "mnuDefineMath" : "mnuDefineConst"));
    // A file read in part or not a file of its kind is said once, naming it, as it is read.
    EXPECT_EQ(saidBefore, unusual ? 1 : 0);
    EXPECT_EQ(saidOfFile(), saidBefore);

    const auto after = snapshot();
    const std::string file = fs::relative(path(), home).string();
    // The math definitions are merged at the field into the file as it stands: another program's
    // change to what the window did not change stands, and nothing is asked.
    const bool merged = row.file == File::MathDefinitions && row.form == ReadForm::ChangedSinceRead;
    if (row.edit && (row.form == ReadForm::NothingChanged || merged)) {
        // The version read is replaced without a question; nothing else but the descriptor
        // a new math channel gets.
        EXPECT_EQ(replaceBoxes(), 0);
        EXPECT_TRUE(after.at(file) != before.at(file)) << file << " was not written";
        if (merged) {
            const auto text = platform::readFile(path());
            ASSERT_TRUE(text.ok());
            EXPECT_EQ(
                std::string(text->begin(), text->end()),
                "[ZAQ Math Channels]\r\nRatio[000] = System Speed * Gain\r\nOther = 1\r\nAdded[002] = 2\r\n");
        }
        for (const auto& [name, entry] : after) {
            if (name == file || name.rfind("Setup/CHANNEL.DSC", 0) == 0) continue;
            EXPECT_TRUE(before.count(name) && entry == before.at(name)) << name << " was written";
        }
    } else if (row.edit && row.form == ReadForm::ChangedSinceRead && row.file == File::GlobalConstants) {
        // The user's removal is merged by name into the file as it stands: the constant another
        // program added stays beside it, and no box asks.
        EXPECT_EQ(replaceBoxes(), 0);
        const auto text = platform::readFile(path());
        ASSERT_TRUE(text.ok());
        const std::string now(text->begin(), text->end());
        EXPECT_EQ(now, "[ZAQ Global Constants]\r\n; gains set at the test day\r\nOther = 1\r\n");
        for (const auto& [name, entry] : after) {
            if (name == file) continue;
            EXPECT_TRUE(before.count(name) && entry == before.at(name)) << name << " was written";
        }
    } else {
        // Nothing changed, or the user did not agree to write over what is not the version read:
        // a file read in part or of another kind, or (the outing's block) the very constant the
        // user removed, changed by another program meanwhile.
        EXPECT_EQ(replaceBoxes(), row.edit ? 1 : 0);
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);
    }
    EXPECT_EQ(settings(), beforeSettings);
}

INSTANTIATE_TEST_SUITE_P(EveryFileFormAndStep, MathReadForms, ::testing::ValuesIn(rows()), nameOf);

}  // namespace
}  // namespace analysis::math
