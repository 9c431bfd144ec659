// The boxes of the analysis program that store one value the user gives (a folder's name, a
// histogram's bins): each is checked as every window is. Left as it opened (OK over the value shown,
// focus passed through its box) it writes nothing; another program's save while it stands stays
// after that OK, every settings row and every file as that program left them, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/reports/report_definitions.h"
#include "analysis/track/ui/frmTrackReport.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/tests/window_tables.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/channel_descriptors.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/settings_rows.h"

namespace {

using analysis_test::AnalysisOnTheSample;

// How a box is asked: the message facade's input box (left as opened: OK over the text shown), its
// Yes/No question (left as opened: dismissed, No), or a window of its own.
enum class Asked { Input, Question, Window };

// A box and the row of the action tables that opens it.
struct BoxRow {
    const char* name;
    const char* command;
    bool popup;              // a row of the plot windows' pop-up menus
    const char* opensFirst;  // the window the pop-up belongs to
    Asked asked;
    const char* inWindow = nullptr;  // the entry of the window `command` opens that opens the box
};

const std::vector<BoxRow>& boxRows() {
    static const std::vector<BoxRow> rows = {
        {"Edit Name", "mnuEditFolder", false, nullptr, Asked::Input},
        {"Histogram Bins", "mnuHistoBins", true, "mnuHistogram", Asked::Window},
        {"Insert Beacon", "mnuInsertBeacon", false, nullptr, Asked::Question},
        {"Channel Table > Group Names", "mnuChlData", false, nullptr, Asked::Window, "mnuGroupNames"},
    };
    return rows;
}

class BoxesThatWrite : public AnalysisOnTheSample {
protected:
    struct Stored {
        std::vector<std::string> rows;
        test_support::FolderSnapshot files;
        bool operator==(const Stored&) const = default;
    };
    Stored stored() const {
        return {test_support::settingsRows(settingsPath), test_support::snapshotFolder(home)};
    }

    // Another program stores another text in every value of the program's folder sections, and
    // renames every channel group of the channel descriptor file.
    void anotherProgramSaves() const {
        const std::string setup = home + "/Setup";
        shared::ChannelDescriptorTable dsc;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup, dsc).ok());
        for (std::string& group : dsc.GroupNames) group = group.substr(0, 14) + "1";
        ASSERT_TRUE(shared::WriteChannelGroups(setup, dsc).ok());
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        for (const std::string& row : test_support::settingsRows(settingsPath)) {
            const std::string section = row.substr(0, row.find('|'));
            if (section.rfind("Analysis\\UserOptions\\F", 0) != 0) continue;
            const std::string rest = row.substr(section.size() + 1);
            const std::string name = rest.substr(0, rest.find('|'));
            const std::string text = (*store)->getString(section, name);
            std::string theirs = text + "1";
            if (!text.empty() && text.find_first_not_of("-0123456789") == std::string::npos)
                theirs = std::to_string(std::stoll(text) + 1);
            ASSERT_TRUE((*store)->saveString(section, name, theirs));
        }
    }

    // Opens the row's box and runs `meanwhile` while it stands, then leaves it as it opened: OK over
    // the value shown, focus passed through its box first.
    void leftAsOpened(const BoxRow& row, const std::function<void()>& meanwhile) {
        answered(row, meanwhile, platform::ui::Answer::No);
    }

    // As leftAsOpened; a question is answered `answer`.
    void answered(const BoxRow& row, const std::function<void()>& meanwhile, platform::ui::Answer answer) {
        auto& main = program->main();
        // The graph cursor stands in the outing, past its first second.
        main.session().currentFolder().CursorTime = 5000;
        if (row.opensFirst) {
            main.actions().setEnabled(row.opensFirst, true);
            ASSERT_TRUE(main.actions().trigger(row.opensFirst)) << row.opensFirst;
            QCoreApplication::processEvents();
        }
        platform::ActionTable& table =
            row.popup ? analysis::mainwindow::ui::PopupMenus(main).actions() : main.actions();
        table.setEnabled(row.command, true);
        if (row.asked != Asked::Window) {
            using Kind = platform::ui::MessageRequest::Kind;
            const Kind kind = row.asked == Asked::Input ? Kind::Input : Kind::Message;
            bool asked = false;
            platform::ui::ScopedMessageHandler answers([&](const platform::ui::MessageRequest& r) {
                if (r.kind != kind || (kind == Kind::Message && r.buttons != platform::ui::Buttons::YesNo))
                    return platform::ui::MessageReply{};
                asked = true;
                meanwhile();
                if (kind == Kind::Input)
                    return platform::ui::MessageReply{platform::ui::Answer::Ok, r.defaultText};
                return platform::ui::MessageReply{answer, {}};
            });
            ASSERT_TRUE(table.trigger(row.command)) << row.command;
            EXPECT_TRUE(asked) << row.command;
            return;
        }
        const auto untouchedOk = [&](QDialog& w) {
            for (auto* box : w.findChildren<QLineEdit*>()) {
                box->setFocus(Qt::TabFocusReason);
                box->clearFocus();
            }
            meanwhile();
            auto* ok = w.findChild<QPushButton*>("cmdOK");
            ASSERT_NE(ok, nullptr);
            ok->click();
        };
        bool opened = false;
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& w) {
            if (!row.inWindow) {
                opened = true;
                untouchedOk(w);
                return;
            }
            auto* entry = w.findChild<QAction*>(row.inWindow);
            ASSERT_NE(entry, nullptr) << row.inWindow;
            auto box = test_support::onNextDialog<QDialog>([&](QDialog& b) {
                opened = true;
                untouchedOk(b);
                if (b.isVisible()) b.reject();
            });
            entry->trigger();
            EXPECT_TRUE(box.wait());
            w.reject();
        });
        ASSERT_TRUE(table.trigger(row.command)) << row.command;
        EXPECT_TRUE(watch.wait());
        EXPECT_TRUE(opened) << row.name;
        QCoreApplication::processEvents();
    }
};

TEST_F(BoxesThatWrite, LeftAsItOpenedABoxWritesNothingAndAnotherProgramsSaveStays) {
    for (const BoxRow& row : boxRows()) {
        SCOPED_TRACE(row.name);
        {
            const Stored before = stored();
            leftAsOpened(row, [] {});
            EXPECT_TRUE(stored() == before) << "OK over the value shown wrote:"
                                            << test_support::snapshotDifference(before.files, stored().files);
        }
        {
            Stored theirs;
            leftAsOpened(row, [&] {
                anotherProgramSaves();
                theirs = stored();
            });
            program->main().Timer1_Timer();
            const Stored now = stored();
            std::string rows;
            for (const auto& r : now.rows)
                if (std::find(theirs.rows.begin(), theirs.rows.end(), r) == theirs.rows.end())
                    rows += "\n  " + r;
            EXPECT_TRUE(now == theirs) << "another program's save was written over:" << rows
                                       << test_support::snapshotDifference(theirs.files, now.files);
        }
    }
}

// Yes to Insert Beacon writes the beacons of the outing into its data file and nothing else: another
// program's save made while the question stood stays in every settings row and every other file.
TEST_F(BoxesThatWrite, InsertBeaconWritesOnlyTheOutingsDataFile) {
    const auto row = *std::find_if(boxRows().begin(), boxRows().end(),
                                   [](const BoxRow& r) { return r.asked == Asked::Question; });
    const auto& outing = program->main().session().currentFolder().Outings[0];
    const std::string dataFile = std::filesystem::path(outing.DataFilePath).lexically_relative(home).string();
    const auto lapsBefore = outing.LapCount;
    Stored theirs;
    answered(
        row,
        [&] {
            anotherProgramSaves();
            theirs = stored();
        },
        platform::ui::Answer::Yes);
    program->main().Timer1_Timer();
    const Stored now = stored();
    EXPECT_EQ(program->main().session().currentFolder().Outings[0].LapCount, lapsBefore + 1);
    EXPECT_TRUE(now.rows == theirs.rows) << "another program's settings were written over";
    EXPECT_NE(now.files.at(dataFile), theirs.files.at(dataFile)) << "the beacon was not written";
    auto others = now.files;
    auto theirOthers = theirs.files;
    others.erase(dataFile);
    theirOthers.erase(dataFile);
    EXPECT_TRUE(others == theirOthers) << test_support::snapshotDifference(theirOthers, others);
}

// Math Scalings, opened in Define Math Channels for a new channel whose name the channel descriptor
// file lacks: its OK appends that channel's descriptor and writes nothing else. Another program's
// save made while it stood stays: every settings row, every other file, and in the descriptor file
// their group names and every descriptor as they left them.
TEST_F(BoxesThatWrite, MathScalingsAppendsItsDescriptorAndKeepsAnotherProgramsSave) {
    const std::string setup = home + "/Setup";
    const std::string dscFile =
        "Setup/" + std::filesystem::path(shared::ChannelDescriptorPath(setup)).filename().string();
    Stored theirs;
    shared::ChannelDescriptorTable theirTable;
    ASSERT_TRUE(newMathScales("Brake Bias Calc", [&](QDialog& w) {
        for (auto* box : w.findChildren<QLineEdit*>()) {
            box->setFocus(Qt::TabFocusReason);
            box->clearFocus();
        }
        anotherProgramSaves();
        theirs = stored();
        EXPECT_TRUE(shared::ReadChannelDescriptors(setup, theirTable).ok());
        w.findChild<QPushButton*>("cmdOK")->click();
    }));
    program->main().Timer1_Timer();
    const Stored now = stored();
    EXPECT_TRUE(now.rows == theirs.rows) << "another program's settings were written over";
    auto others = now.files;
    auto theirOthers = theirs.files;
    others.erase(dscFile);
    theirOthers.erase(dscFile);
    EXPECT_TRUE(others == theirOthers) << test_support::snapshotDifference(theirOthers, others);
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup, table).ok());
    EXPECT_EQ(table.GroupNames, theirTable.GroupNames);
    ASSERT_EQ(table.Descriptors.size(), theirTable.Descriptors.size() + 1);
    for (std::size_t i = 0; i < theirTable.Descriptors.size(); ++i)
        EXPECT_TRUE(table.Descriptors[i] == theirTable.Descriptors[i])
            << "another program's descriptor written over: "
            << platform::fetchText(theirTable.Descriptors[i].ChannelName);
    EXPECT_EQ(platform::fetchText(table.Descriptors.back().ChannelName), "Brake_Bias_Calc");
}

// The report editor, opened inside Report Setup on a stored report: OK over the report as it
// opened, then Report Setup's OK, write nothing, the reserved word no control shows kept as
// stored; another program's save made while the editor stood stays byte for byte.
TEST_F(BoxesThatWrite, TheReportEditorLeftAsItOpenedWritesNothing) {
    using analysis::reports::kReportFileHeaderSize;
    using analysis::reports::ReportDefinition;
    // Stores `value` in the reserved word (offset 0x2A) of report `n` of the file.
    const auto storeReserved = [this](std::size_t n, char value) {
        std::fstream file(home + "/Reports/" + std::string(analysis::reports::kReportDefinitionFileName),
                          std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.is_open());
        file.seekp(static_cast<std::streamoff>(kReportFileHeaderSize + n * ReportDefinition::kSize + 0x2A));
        file.put(value);
        ASSERT_TRUE(file.good());
    };
    program->main().close();
    program.reset();
    start([&](platform::SettingsStore&) { storeReserved(0, 7); });
    for (const bool meanwhile : {false, true}) {
        SCOPED_TRACE(meanwhile ? "another program saves while it stands" : "nothing else happens");
        const Stored before = stored();
        Stored theirs = before;
        bool edited = false;
        openAndRun("mnuReportSetup", "frmReportSetup", [&](QDialog& setup) {
            auto* list = setup.findChild<QTreeWidget*>("lvwReports");
            ASSERT_NE(list, nullptr);
            ASSERT_GT(list->topLevelItemCount(), 0);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                auto editor = test_support::onNextDialog<QDialog>([&](QDialog& w) {
                    edited = true;
                    for (auto* box : w.findChildren<QLineEdit*>()) {
                        box->setFocus(Qt::TabFocusReason);
                        box->clearFocus();
                    }
                    if (meanwhile) {
                        anotherProgramSaves();
                        storeReserved(0, static_cast<char>(8 + i));
                        theirs = stored();
                    }
                    w.findChild<QPushButton*>("cmdOK")->click();
                });
                QTreeWidgetItem* item = list->topLevelItem(i);
                list->setCurrentItem(item);
                emit list->itemClicked(item, 0);
                QMetaObject::invokeMethod(setup.findChild<QAbstractButton*>("cmdEdit"), "click");
                EXPECT_TRUE(editor.wait());
            }
            setup.findChild<QPushButton*>("cmdOK")->click();
        });
        EXPECT_TRUE(edited);
        program->main().Timer1_Timer();
        const Stored now = stored();
        EXPECT_TRUE(now == theirs) << "the untouched editor's OK wrote:"
                                   << test_support::snapshotDifference(theirs.files, now.files);
    }
}

// The track report window, opened through Excel Reports on the sample's "Corner Speeds": its pop-up
// menu's "&Save Setup" keeps the label places in the report's definition for the run. Given on the
// report as it opened it writes nothing; another program's save made while the report stood stays
// in every settings row and every file, byte for byte; the place of a label the user dragged is
// kept in the definition, the label is where the user put it when the report opens again, and
// still no file or setting is written.
class TrackReportSaveSetup : public BoxesThatWrite {
protected:
    using frmTrackReport = analysis::track::ui::frmTrackReport;

    frmTrackReport* openCornerSpeeds() { return analysis_test::openCornerSpeeds(program->main()); }

    // A right click on the picture, then `entry` of the pop-up menu that opens, clicked.
    static void popUp(frmTrackReport& window, const char* entry) {
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions()) {
                if (action->objectName() != entry) continue;
                clicked = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            if (menu->isVisible()) menu->close();
        });
        const QPoint at = window.picTrack->rect().center();
        QTest::mouseRelease(window.picTrack, Qt::RightButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_TRUE(clicked) << "the pop-up menu has no " << entry;
    }

    // Another program saves what the report shows besides: the band values of the track reports
    // and the reserved word of the first report definition.
    void anotherProgramSavesTheReports() const {
        anotherProgramSaves();
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Analysis\\TrackReport", "BandData2", "95"));
        std::fstream file(home + "/Reports/" + std::string(analysis::reports::kReportDefinitionFileName),
                          std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.is_open());
        file.seekp(static_cast<std::streamoff>(analysis::reports::kReportFileHeaderSize + 0x2A));
        file.put(9);
        ASSERT_TRUE(file.good());
    }

    static void close(frmTrackReport& window) {
        QWidget* frame = window.parentWidget() ? window.parentWidget() : &window;
        frame->close();
        QCoreApplication::processEvents();
    }
};

TEST_F(TrackReportSaveSetup, LeftAsItOpenedItWritesNothingAndAnotherProgramsSaveStays) {
    for (const bool meanwhile : {false, true}) {
        SCOPED_TRACE(meanwhile ? "another program saves while the report stands" : "nothing else happens");
        frmTrackReport* window = openCornerSpeeds();
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->lblData.empty());
        Stored theirs = stored();
        if (meanwhile) {
            anotherProgramSavesTheReports();
            theirs = stored();
        }
        popUp(*window, "mnuTrackSave");
        program->main().Timer1_Timer();
        close(*window);
        program->main().Timer1_Timer();
        const Stored now = stored();
        EXPECT_TRUE(now == theirs) << "Save Setup wrote:"
                                   << test_support::snapshotDifference(theirs.files, now.files);
    }
}

TEST_F(TrackReportSaveSetup, ALabelTheUserDraggedIsKeptWhereTheUserPutItAndNothingIsWritten) {
    frmTrackReport* window = openCornerSpeeds();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->lblData.empty());
    const Stored before = stored();
    // The first label dragged 40 pixels right and 30 down.
    QLabel* label = window->lblData[0];
    const QPoint from = label->pos();
    const QPoint grab(2, 2);
    QTest::mousePress(label, Qt::LeftButton, {}, grab);
    QTest::mouseRelease(label, Qt::LeftButton, {}, grab + QPoint(40, 30));
    const QPoint dropped = label->pos();
    ASSERT_EQ(dropped, from + QPoint(40, 30));
    const auto& placed = window->labels().LabelPos[0];
    EXPECT_FALSE(window->definition().LabelPositionsFlag);
    popUp(*window, "mnuTrackSave");
    // The definition holds the label's place, in the report's units.
    EXPECT_TRUE(window->definition().LabelPositionsFlag);
    EXPECT_EQ(window->definition().SavedLabelX[0], placed.LabelX);
    EXPECT_EQ(window->definition().SavedLabelY[0], placed.LabelY);
    close(*window);
    window = openCornerSpeeds();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->lblData.empty());
    EXPECT_LE((window->lblData[0]->pos() - dropped).manhattanLength(), 1)
        << "the label the user placed came back at " << window->lblData[0]->x() << ","
        << window->lblData[0]->y() << ", not " << dropped.x() << "," << dropped.y();
    program->main().Timer1_Timer();
    const Stored now = stored();
    EXPECT_TRUE(now == before) << "Save Setup wrote:"
                               << test_support::snapshotDifference(before.files, now.files);
}

}  // namespace

std::vector<analysis_test::TableWindow> analysis_test::boxTableWindows() {
    std::vector<TableWindow> windows;
    for (const BoxRow& row : boxRows()) {
        if (row.asked != Asked::Window) continue;
        // OK over the value shown; a box opened from the window is OK'd, then the window closed.
        const auto ok = [](QDialog& w) {
            if (auto* button = w.findChild<QPushButton*>("cmdOK")) button->click();
            if (w.isVisible()) w.reject();
        };
        const char* inWindow = row.inWindow;
        windows.push_back({row.name, row.command, row.popup, row.opensFirst ? row.opensFirst : "",
                           [ok, inWindow](QDialog& w) {
                               if (!inWindow) return ok(w);
                               auto box = test_support::onNextDialog<QDialog>(ok);
                               w.findChild<QAction*>(inWindow)->trigger();
                               EXPECT_TRUE(box.wait());
                               w.reject();
                           }});
    }
    // Math Scalings, as MathScalingsAppendsItsDescriptorAndKeepsAnotherProgramsSave opens it: Define
    // Math's New for a channel the descriptor file lacks, the name OK'd, Math Scalings OK'd.
    windows.push_back({"Math Scalings", "mnuDefineMath", false, "", [](QDialog& editMath) {
                           std::unique_ptr<test_support::NextDialogWatch> scales;
                           auto naming = test_support::onNextDialog<QDialog>([&](QDialog& newMath) {
                               newMath.findChild<QLineEdit*>("txtDataIn")->setText("Brake Bias Calc");
                               scales = std::make_unique<test_support::NextDialogWatch>([](QWidget& w) {
                                   if (w.objectName() != "frmMathScales") return false;
                                   w.findChild<QPushButton*>("cmdOK")->click();
                                   return true;
                               });
                               newMath.findChild<QPushButton*>("cmdOK")->click();
                           });
                           editMath.findChild<QAction*>("mnuDefineNew")->trigger();
                           EXPECT_TRUE(naming.wait());
                           if (scales) {
                               EXPECT_TRUE(scales->wait());
                           }
                       }});
    // The bit editor, opened from Bit Settings' list of bits by a double click on a bit, OK'd over
    // the bit as it shows it; Bit Settings then cancelled.
    windows.push_back(
        {"Bit Settings > Bit Editor", "mnuBitSettings", true, "mnuBitIndicator", [](QDialog& setup) {
             auto* bits = setup.findChild<QTreeWidget*>("lvwBits");
             ASSERT_NE(bits, nullptr);
             ASSERT_GT(bits->topLevelItemCount(), 0);
             bits->setCurrentItem(bits->topLevelItem(0));
             auto edit = test_support::onNextDialog<QDialog>(
                 [](QDialog& w) { w.findChild<QPushButton*>("cmdOK")->click(); });
             const QRect at = bits->visualItemRect(bits->topLevelItem(0));
             QTest::mouseClick(bits->viewport(), Qt::LeftButton, {}, at.center());
             QTest::mouseDClick(bits->viewport(), Qt::LeftButton, {}, at.center());
             EXPECT_TRUE(edit.wait());
             setup.reject();
         }});
    return windows;
}
