// The analysis program's windows that store a channel's settings in its descriptor, on the
// sample install, while another program (config) changes the descriptor file: OK with nothing
// changed keeps the other program's change; the user's change to another field of the record the
// other program changed (before the window opened, or while it is open) stands beside it with no
// box; the user's change to the very field the other program changed asks the one box naming the
// file, the field and both values, No writes nothing and leaves the window open as edited, and Yes
// writes that field alone.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/channel_descriptors.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/next_dialog.h"

namespace {

void pressOK(QDialog& window) {
    auto* ok = window.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr) << window.objectName().toStdString() << " has no OK";
    ok->click();
}

class EditorWindowsChangedMeanwhile : public analysis_test::AnalysisOnTheSample {
protected:
    std::string dsc() const { return shared::ChannelDescriptorPath(home + "/Setup"); }
    std::string unitsNow() const { return "bar" + std::to_string(m_round); }

    // Config stores new units in every descriptor through the suite's record write.
    void otherProgramChangesEveryUnit() {
        ++m_round;
        ASSERT_TRUE(testdata::changeEveryDescriptorUnits(dsc(), unitsNow()).ok());
    }
    // Every descriptor but one the user's change went to holds the other program's units; with
    // `everyUnit`, that one too.
    int recordsScaledTo(float upper, bool everyUnit = false) {
        shared::ChannelDescriptorTable table;
        EXPECT_TRUE(shared::ReadChannelDescriptors(home + "/Setup", table).ok());
        int scaled = 0;
        for (std::size_t k = 0; k < table.Descriptors.size(); ++k) {
            if (table.Descriptors[k].UpperScale == upper) {
                ++scaled;
                if (!everyUnit) continue;
            }
            EXPECT_EQ(platform::fetchText(table.Descriptors[k].ChannelUnits), unitsNow())
                << "descriptor " << k;
        }
        return scaled;
    }
    int m_round = 0;
};

struct StoringWindow {
    const char* name;
    const char* command;
    const char* windowName;
    // Reaches the window that stores the descriptor from the one the command opens, and runs
    // `inside` on it.
    std::function<void(QDialog&, const std::function<void(QDialog&)>&)> reach;
    // Makes the user's change there: an upper scale stored as the channel's default.
    std::function<void(QDialog&, const QString&)> change;
};

const std::vector<StoringWindow>& storingWindows() {
    static const std::vector<StoringWindow> windows = {
        {"Channel Table > Edit Channel", "mnuChlData", "frmChlData",
         [](QDialog& table, const std::function<void(QDialog&)>& inside) {
             analysis_test::editChannelOfTable(table, 0, inside);
         },
         [](QDialog& w, const QString& upper) { w.findChild<QLineEdit*>("txtscale(1)")->setText(upper); }},
        {"Channel Scalings (Make Global)", "mnuChannelScalings", "frmScaleEdit",
         [](QDialog& w, const std::function<void(QDialog&)>& inside) { inside(w); },
         [](QDialog& w, const QString& upper) {
             w.findChild<QCheckBox*>("chkAuto")->setChecked(false);
             w.findChild<QLineEdit*>("txtscale(1)")->setText(upper);
             w.findChild<QCheckBox*>("chkGlobal")->setChecked(true);
         }},
    };
    return windows;
}

TEST_F(EditorWindowsChangedMeanwhile, OkWithNothingChangedKeepsTheOtherProgramsChange) {
    for (const StoringWindow& c : storingWindows()) {
        SCOPED_TRACE(c.name);
        const std::size_t messagesBefore = messages.requests().size();
        openAndRun(c.command, c.windowName, [&](QDialog& w) {
            c.reach(w, [&](QDialog& d) {
                otherProgramChangesEveryUnit();
                if (std::string(c.windowName) == "frmScaleEdit")
                    d.findChild<QCheckBox*>("chkGlobal")->setChecked(true);
                pressOK(d);
            });
        });
        EXPECT_EQ(recordsScaledTo(777.0f), 0);
        EXPECT_EQ(messages.requests().size(), messagesBefore);
    }
}

TEST_F(EditorWindowsChangedMeanwhile, TheUsersChangeToAnotherFieldStandsBesideTheOtherProgramsWithNoBox) {
    float upper = 600.0f;
    for (const StoringWindow& c : storingWindows()) {
        for (const bool beforeOpened : {true, false}) {
            upper += 11.0f;
            SCOPED_TRACE(std::string(c.name) + (beforeOpened ? ", before it opened" : ", while it is open"));
            const std::size_t messagesBefore = messages.requests().size();
            if (beforeOpened) otherProgramChangesEveryUnit();
            openAndRun(c.command, c.windowName, [&](QDialog& w) {
                c.reach(w, [&](QDialog& d) {
                    if (!beforeOpened) otherProgramChangesEveryUnit();
                    c.change(d, QString::number(upper));
                    pressOK(d);
                    if (d.isVisible()) d.reject();
                });
            });
            EXPECT_EQ(messages.requests().size(), messagesBefore) << "no box";
            EXPECT_EQ(recordsScaledTo(upper, true), 1) << "the user's field beside the other program's";
        }
    }
}

TEST_F(EditorWindowsChangedMeanwhile, TheUsersChangeToAFieldChangedMeanwhileIsAskedNamingIt) {
    float upper = 700.0f;
    float theirUpper = 554.0f;
    for (const StoringWindow& c : storingWindows()) {
        upper += 77.0f;
        for (const auto answer : {platform::ui::Answer::No, platform::ui::Answer::Yes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == platform::ui::Answer::No ? ", No" : ", Yes"));
            otherProgramChangesEveryUnit();
            // Unlike the values of the rounds before, which the program may have followed already.
            theirUpper += 1.0f;
            const std::size_t messagesBefore = messages.requests().size();
            messages.queueAnswer(answer);
            std::vector<std::uint8_t> theirs;
            bool open = false;
            QString shownAfter;
            openAndRun(c.command, c.windowName, [&](QDialog& w) {
                c.reach(w, [&](QDialog& d) {
                    ASSERT_TRUE(testdata::changeEveryDescriptorUpperScale(dsc(), theirUpper).ok());
                    theirs = platform::readFile(dsc()).value();
                    c.change(d, QString::number(upper));
                    pressOK(d);
                    open = d.isVisible();
                    shownAfter = d.findChild<QLineEdit*>("txtscale(1)")->text();
                    if (d.isVisible()) d.reject();
                });
            });
            ASSERT_EQ(messages.requests().size(), messagesBefore + 1);
            const std::string asked = messages.requests().back().text.toStdString();
            EXPECT_NE(asked.find(dsc()), std::string::npos) << asked;
            EXPECT_NE(
                asked.find(", upper scale: the file now holds " + QString::number(theirUpper).toStdString() +
                           ", this window " + QString::number(upper).toStdString()),
                std::string::npos)
                << asked;
            EXPECT_EQ(asked.find("units"), std::string::npos)
                << "only the field changed on both sides: " << asked;
            if (answer == platform::ui::Answer::No) {
                EXPECT_EQ(platform::readFile(dsc()).value(), theirs) << "No writes nothing";
                EXPECT_EQ(recordsScaledTo(upper, true), 0);
                EXPECT_TRUE(open) << "No leaves the window open";
                EXPECT_EQ(shownAfter, QString::number(upper)) << "with the user's value";
            } else {
                EXPECT_EQ(recordsScaledTo(upper, true), 1) << "Yes writes the user's field alone";
                EXPECT_FALSE(open) << "saved and closed";
            }
        }
    }
}

}  // namespace
