// The on-board math file, a car's constant file and the constant file as the configuration
// program reads them, in each form a reader meets (as read, changed since by another program,
// holding more than the reader keeps, without its heading), through each way their windows
// close (OK, Save Changes, close), with and without an edit: nothing changed writes nothing (no
// car file either), an edit of a constant file is merged by name into the file as it stands
// where another program changed another constant, and an edit replaces what is not the version
// read only once the user agrees in a box naming the file; the math channels are merged at the
// field the same way. Every file of the install and every settings row
// is compared before and after.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/obmath/ui/frmOBConstants.h"
#include "config/obmath/ui/frmOBMath.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_rows.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadForm;

enum class File { OnboardMath, CarConstants, GlobalConstants };
using Step = test_support::EditorStep;
using Row = test_support::ReadFormRow<File>;

std::string nameOf(const ::testing::TestParamInfo<Row>& info) {
    const char* files[] = {"OnboardMath", "CarConstants", "GlobalConstants"};
    const Row& r = info.param;
    return test_support::readFormRowName(files[static_cast<int>(r.file)], r.form, r.step, r.edit);
}

// The math window has no OK button: Save Changes is its OK.
std::vector<Row> rows() {
    return test_support::readFormRows({File::OnboardMath, File::CarConstants, File::GlobalConstants},
                                      File::OnboardMath);
}

// The text of a file in the form: `heading`, then `lines`, with what the form adds.
std::string fileText(ReadForm form, const std::string& heading, std::string lines, const std::string& more) {
    if (form == ReadForm::MoreThanKept) lines += more;
    return (form == ReadForm::NoHeading ? std::string() : heading + "\r\n") + lines;
}

class OnboardReadForms : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE(test_support::giveEveryFolder(**opened, dir));
        ASSERT_TRUE((*opened)->saveString("Config\\Hardware", "Level", "4").ok());

        const Row& row = GetParam();
        const ReadForm f = row.file == File::OnboardMath ? row.form : ReadForm::NothingChanged;
        const ReadForm c = row.file == File::CarConstants ? row.form : ReadForm::NothingChanged;
        const ReadForm g = row.file == File::GlobalConstants ? row.form : ReadForm::NothingChanged;
        std::string forty;
        for (int i = 2; i < 40; ++i) forty += "M" + std::to_string(i) + "[" + std::to_string(i) + "] = 2\r\n";
        std::string seventy;
        for (int i = 0; i < 70; ++i) seventy += "K" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
        write(dir.file("MathDirectory") + "/OBMATH.DEF",
              fileText(f, "[Onboard Math Definitions]", "Boost[000] = 2 * 3\r\nRate[001] = 4\r\n", forty));
        write(dir.file("MathDirectory") + "/OBCONST1.DEF",
              fileText(c, "[Onboard Constant Definitions]", "; set at the test day\r\nC2=5\r\nGain = 2\r\n",
                       seventy));
        write(dir.file("SetupDirectory") + "/CONSTANT.DEF",
              fileText(g, "[ZAQ Global Constants]", "Mass = 600\r\n; front\r\nRatio=2.5\r\n",
                       std::string(40, 'L') + " = 3\r\n"));

        main = std::make_unique<config::frmMDIForm>(std::move(*opened));
        ASSERT_TRUE(test_support::holdTick(*main));  // the test runs the tick
        ASSERT_TRUE(main->start());
        // The car the first start makes carries no compiled math: its being made from the files is
        // said of the car file, not of these files' forms.
        std::erase_if(requests, [](const platform::ui::MessageRequest& r) {
            return r.text.contains("on-board math in the car file");
        });
        // What start-up read: the math file and the car's constants.
        if (row.form == ReadForm::ChangedSinceRead && row.file != File::GlobalConstants) saveMeanwhile();
    }
    void TearDown() override {
        if (main) main->close();
        main.reset();
    }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string path() const {
        switch (GetParam().file) {
        case File::OnboardMath: return dir.file("MathDirectory") + "/OBMATH.DEF";
        case File::CarConstants: return dir.file("MathDirectory") + "/OBCONST1.DEF";
        case File::GlobalConstants: return dir.file("SetupDirectory") + "/CONSTANT.DEF";
        }
        return {};
    }
    void saveMeanwhile() {
        auto bytes = *platform::readFile(path());
        const std::string more = "Other = 1\r\n";
        bytes.insert(bytes.end(), more.begin(), more.end());
        test_support::saveMeanwhile(path(), bytes);
    }
    test_support::FolderSnapshot snapshot() const {
        auto all = test_support::snapshotFolder(dir.path());
        std::erase_if(all, [](const auto& entry) { return entry.first.rfind("settings.db", 0) == 0; });
        return all;
    }
    std::vector<std::string> settings() const { return test_support::settingsRows(dir.file("settings.db")); }
    int saidOfFile() const {
        int n = 0;
        for (const auto& r : requests)
            n += r.text.contains(QString::fromStdString(path())) && r.buttons != platform::ui::Buttons::YesNo;
        return n;
    }
    // The boxes asking whether the file may be replaced, or written into where it was read in part.
    int replaceBoxes() const {
        int n = 0;
        for (const auto& r : requests)
            n += r.text.contains(QString::fromStdString(path())) && r.buttons == platform::ui::Buttons::YesNo;
        return n;
    }
    static QAction* saveEntry(QWidget& window) {
        for (QMenu* m : window.findChildren<QMenu*>()) {
            for (QAction* a : m->actions())
                if (a->text() == "&Save Changes") return a;
        }
        ADD_FAILURE() << "no Save Changes";
        return nullptr;
    }

    void beforeStep() {
        if (GetParam().form == ReadForm::ChangedSinceRead && GetParam().file == File::GlobalConstants)
            saveMeanwhile();
        before = snapshot();
        beforeSettings = settings();
        saidBefore = saidOfFile();
    }
    void step(QDialog& window) {
        const Row& row = GetParam();
        if (row.step == Step::OK) QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        if (row.step == Step::Save) saveEntry(window)->trigger();
        if (row.step == Step::Close) window.close();
        if (window.isVisible()) {
            saveOnClose = false;
            window.close();
        }
    }
    int run(QDialog& dialog) {
        const Row& row = GetParam();
        dialog.show();
        if (auto* math = dynamic_cast<config::frmOBMath*>(&dialog)) {
            beforeStep();
            if (row.edit) {
                if (math->editor().working.empty()) {
                    math->createChannel("Added");
                } else {
                    math->deleteChannel();
                }
            }
        } else if (auto* constants = dynamic_cast<config::frmOBConstants*>(&dialog)) {
            beforeStep();
            constants->showList(row.file == File::GlobalConstants);
            if (row.edit) {
                auto& editor = constants->editor();
                if (editor.shown().empty()) {
                    editor.add("Added", "4");
                } else {
                    editor.removeAt({0});
                }
            }
        }
        step(dialog);
        return 0;
    }

    test_support::ScratchDir dir;
    std::unique_ptr<config::frmMDIForm> main;
    std::vector<platform::ui::MessageRequest> requests;
    bool saveOnClose = true;
    platform::ui::ScopedMessageHandler messages{[this](const platform::ui::MessageRequest& r) {
        requests.push_back(r);
        platform::ui::MessageReply reply;
        if (r.text.endsWith("Changes ?")) {
            reply.answer = saveOnClose ? platform::ui::Answer::Yes : platform::ui::Answer::No;
            saveOnClose = false;
        } else if (r.buttons == platform::ui::Buttons::YesNo) {
            reply.answer = platform::ui::Answer::No;  // never replace
        }
        return reply;
    }};
    test_support::FolderSnapshot before;
    std::vector<std::string> beforeSettings;
    int saidBefore = 0;
};

TEST_P(OnboardReadForms, NothingChangedWritesNothingAndAnEditGoesOnlyOverTheVersionRead) {
    const Row& row = GetParam();
    const bool unusual = row.form == ReadForm::MoreThanKept || row.form == ReadForm::NoHeading;
    main->runDialog = [this](QDialog& dialog) { return run(dialog); };
    ASSERT_TRUE(main->actions().trigger(row.file == File::OnboardMath ? "mnuOnboardMath" : "mnuConstants"));
    // A file read in part or not a file of its kind is said once, naming it, as it is read.
    EXPECT_EQ(saidBefore, unusual ? 1 : 0);
    EXPECT_EQ(saidOfFile(), saidBefore);

    auto after = snapshot();
    const std::string file = fs::relative(path(), dir.path()).string();
    // Naming a new math channel writes its descriptor at once, saved or not.
    const auto descriptorOfNew = [&](const std::string& name) {
        return row.edit && row.file == File::OnboardMath && name.rfind("SetupDirectory/CHANNEL.DSC", 0) == 0;
    };
    // The math channels are merged at the field into the file as it stands: another program's
    // change to what the window did not change stands, and nothing is asked.
    const bool merged = row.file == File::OnboardMath && row.form == ReadForm::ChangedSinceRead;
    if (row.edit && (row.form == ReadForm::NothingChanged || merged)) {
        // The version read is replaced without a question; the car files take what changed for
        // them, and nothing else is written.
        EXPECT_EQ(replaceBoxes(), 0);
        EXPECT_TRUE(after.at(file) != before.at(file)) << file << " was not written";
        if (merged) {
            const auto text = platform::readFile(path());
            ASSERT_TRUE(text.ok());
            EXPECT_EQ(std::string(text->begin(), text->end()),
                      "[Onboard Math Definitions]\r\nRate[000] = 4\r\nOther = 1\r\n");
        }
        for (const auto& [name, entry] : after) {
            const bool carFile = name.find("LCU") != std::string::npos;
            if (name == file || descriptorOfNew(name) || (carFile && row.file != File::GlobalConstants))
                continue;
            EXPECT_TRUE(before.count(name) && entry == before.at(name)) << name << " was written";
        }
    } else if (row.edit && row.form == ReadForm::ChangedSinceRead && row.file != File::OnboardMath) {
        // The user's removal of the first constant is merged by name into the file as it stands:
        // the constant another program added stays beside it, no box asks, and the car files take
        // what changed for them.
        EXPECT_EQ(replaceBoxes(), 0);
        const auto bytes = platform::readFile(path());
        ASSERT_TRUE(bytes.ok());
        const std::string now(bytes->begin(), bytes->end());
        EXPECT_EQ(now,
                  row.file == File::CarConstants
                      ? "[Onboard Constant Definitions]\r\n; set at the test day\r\nGain = 2\r\nOther = 1\r\n"
                      : "[ZAQ Global Constants]\r\n; front\r\nRatio=2.5\r\nOther = 1\r\n");
        for (const auto& [name, entry] : after) {
            const bool carFile = name.find("LCU") != std::string::npos;
            if (name == file || (carFile && row.file == File::CarConstants)) continue;
            EXPECT_TRUE(before.count(name) && entry == before.at(name)) << name << " was written";
        }
    } else {
        // Nothing changed, or the user did not agree to replace what is not the version read.
        EXPECT_EQ(replaceBoxes(), row.edit ? 1 : 0);
        std::erase_if(after, [&](const auto& entry) { return descriptorOfNew(entry.first); });
        std::erase_if(before, [&](const auto& entry) { return descriptorOfNew(entry.first); });
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);
    }
    EXPECT_EQ(settings(), beforeSettings);
}

INSTANTIATE_TEST_SUITE_P(EveryFileFormAndStep, OnboardReadForms, ::testing::ValuesIn(rows()), nameOf);

}  // namespace
