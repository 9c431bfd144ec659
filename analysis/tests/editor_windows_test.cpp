// The editor windows of the analysis program on the sample install, reached through the
// program's menus: OK with nothing changed writes no file and no settings row, and a save after
// one change changes that field alone. One table holds every window that writes a file or a
// setting, and every row of the program's action tables (menus, toolbar, pop-ups) is either one
// of them or said to open no such window: a row added later joins the table or fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

#include "analysis/analysis_program.h"
#include "analysis/core/laps.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "analysis/tests/window_tables.h"
#include "analysis/mainwindow/action_table.h"
#include "analysis/mainwindow/channel_groups.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/math/math_definitions.h"
#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/track/ui/frmTrackReport.h"
#include "analysis/track/ui/frmTrackSplits.h"
#include "analysis/xy3d/ui/xy_window.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/format_helpers.h"
#include "shared/palette.h"
#include "shared/filter_lists.h"
#include "shared/format_helpers.h"
#include "shared/math/math_constants.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/user_input.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace {

namespace fs = std::filesystem;

// A file the change may alter, and the bytes of it that may differ ([from, to)).
struct AllowedChange {
    const char* file;
    std::size_t from;
    std::size_t to;
};

// A settings value a window shows in a control: another program saves `theirs` while the window
// stands, the window shows it after the main window's tick, and the user sets the control back to
// the value it first showed (types it, picks it, clicks it).
struct SetBack {
    const char* box = nullptr;  // the control: a box, a list or a check box; none: no such value
    const char* section = nullptr;
    const char* name = nullptr;
    const char* theirs = nullptr;
    const char* stored = nullptr;  // stored before the window opens, where the sample holds none
    const char* shown = nullptr;   // how the control shows `theirs`, where not as stored (then
                                   // `stored` is the value first shown, as stored)
    bool byOK = false;             // kept by the window's OK where its case leaves it another way
    // The buttons of the window clicked in turn, the last opening the inner window that holds the
    // control, shows it as it opens and keeps it by its OK; none: the control is the window's.
    std::vector<const char*> opens = {};
};

struct EditorCase {
    const char* name;
    const char* command;     // the row of the action tables that opens the window
    const char* windowName;  // its form; none: whichever form the row opens
    // One change made in the window before OK; none: the case only presses OK.
    std::function<void(QDialog&)> change;
    std::vector<AllowedChange> changed;  // what that change alone may write
    // A button of the window that opens a dialog of its own, which is OK'd before the window.
    const char* inner = nullptr;
    // How the window is left with nothing changed when not by its OK.
    std::function<void(QDialog&)> leave = {};
    std::vector<SetBack> setBacks = {};  // each value it shows that another program may save
    // A row run first: the folder window whose pop-up menu holds the command.
    const char* opensFirst = nullptr;
    bool popup = false;  // the command is a row of the plot pop-up menus
    // A folder window opened first another way than by a row, whose pop-up menu holds the command,
    // and its carrying out of the choice the row hands back (the track report's menu codes).
    std::function<void(analysis::mainwindow::ui::frmMDIForm&)> opensWindow = {};
    std::function<void(analysis::mainwindow::ui::frmMDIForm&)> carriesOut = {};
};

// Excel Reports, the sample's track report "Corner Speeds" opened: the folder's track report window.
void openCornerSpeeds(analysis::mainwindow::ui::frmMDIForm& main) {
    ASSERT_NE(analysis_test::openCornerSpeeds(main), nullptr);
}

// The track report window carries out the code its pop-up menu's entry handed back.
void trackReportCarriesOut(analysis::mainwindow::ui::frmMDIForm& main) {
    auto* report = dynamic_cast<analysis::track::ui::frmTrackReport*>(
        main.folderWindow(analysis::mainwindow::WindowKind::TrackReport));
    ASSERT_NE(report, nullptr);
    report->menuChoice(main.session().PopupChoice);
}

// The frequency plot opened and the pointer moved over its graph, which makes it the active graph
// (Scalings then edits its value axis).
void pointAtFrequencyPlot(analysis::mainwindow::ui::frmMDIForm& main) {
    main.actions().setEnabled("mnuFrequencyPlot", true);
    ASSERT_TRUE(main.actions().trigger("mnuFrequencyPlot"));
    QCoreApplication::processEvents();
    QWidget* window = main.folderWindow(analysis::mainwindow::WindowKind::Frequency);
    ASSERT_NE(window, nullptr);
    auto* graph = window->findChild<QWidget*>("picGraph");
    ASSERT_NE(graph, nullptr);
    const QPointF at = QRectF(graph->rect()).center();
    QMouseEvent move(QEvent::MouseMove, at, graph->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(graph, &move);
}

void pressOK(QDialog& window) {
    auto* ok = window.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr) << window.objectName().toStdString() << " has no OK";
    ok->click();
}

// OKs the next dialog that `open` opens.
void okNextDialog(const std::function<void()>& open) {
    bool opened = false;
    auto watch = test_support::onNextDialog<QDialog>([&](QDialog& d) {
        opened = true;
        pressOK(d);
        if (d.isVisible()) d.reject();
    });
    open();
    watch.wait();
    EXPECT_TRUE(opened);
}

// Leaves a window that has no OK the way its close does.
void rejectIt(QDialog& window) { window.reject(); }

template <class T>
T& control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return *c;
}

// The colour a swatch (a label that shows a colour, no text) draws in its middle, as the user sees
// it.
QColor swatchColour(const QLabel& swatch) {
    // Grabbing draws the swatch into an image and changes nothing of it.
    QLabel& drawn = const_cast<QLabel&>(swatch);
    return drawn.grab().toImage().pixelColor(swatch.width() / 2, swatch.height() / 2);
}

// The colours swatches showed, under the words a box names them by: the colour the user sets a
// swatch back to is one it showed.
std::map<std::string, QColor>& coloursShown() {
    static std::map<std::string, QColor> shown;
    return shown;
}

// What a control shows, as a box names its value: a box's text, a list's entry, a check box's mark,
// the mark of a list's first row, a list's selected entry, a swatch's colour.
std::string shownIn(const QWidget& c) {
    const auto mark = [](bool on) { return std::string(on ? "True" : "False"); };
    if (auto* swatch = qobject_cast<const QLabel*>(&c); swatch && swatch->text().isEmpty()) {
        const QColor colour = swatchColour(*swatch);
        std::string words = shared::GetColorName(platform::ui::fromQColor(colour));
        coloursShown()[words] = colour;
        return words;
    }
    if (auto* box = qobject_cast<const QLineEdit*>(&c)) return box->text().toStdString();
    if (auto* list = qobject_cast<const QComboBox*>(&c)) return list->currentText().toStdString();
    if (auto* button = qobject_cast<const QAbstractButton*>(&c)) return mark(button->isChecked());
    if (auto* rows = qobject_cast<const QTreeWidget*>(&c); rows && rows->topLevelItemCount() > 0)
        return mark(rows->topLevelItem(0)->checkState(0) == Qt::Checked);
    if (auto* entries = qobject_cast<const QListWidget*>(&c))
        return entries->currentItem() ? entries->currentItem()->text().toStdString() : std::string();
    ADD_FAILURE() << c.objectName().toStdString() << " is no box, list, check box, list of marks or swatch";
    return {};
}

// The user clicks a swatch and picks the colour `words` name (one a swatch showed) in the colour
// box it opens: its colour typed in the box's HTML field, then OK.
void pickSwatchColour(QLabel& swatch, const std::string& words) {
    const auto colour = coloursShown().find(words);
    ASSERT_NE(colour, coloursShown().end()) << words << " is no colour a swatch showed";
    bool opened = false;
    auto watch = test_support::onNextDialog<QColorDialog>([&](QColorDialog& box) {
        opened = true;
        QLineEdit* html = nullptr;
        for (QLabel* caption : box.findChildren<QLabel*>())
            if (caption->text().contains("HTML")) html = qobject_cast<QLineEdit*>(caption->buddy());
        ASSERT_NE(html, nullptr) << "the colour box has no HTML field";
        html->setFocus();
        test_support::typeOver(html, colour->second.name());
        auto* buttons = box.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseClick(&swatch, Qt::LeftButton, {}, swatch.rect().center());
    watch.wait();
    EXPECT_TRUE(opened) << "a click on the swatch asks for its colour";
    QCoreApplication::processEvents();
    EXPECT_EQ(shownIn(swatch), words);
}

// The user sets the control to show `value` (as shownIn gives it) as the user does: typed over,
// picked, clicked, the row's mark set with the space bar, an entry clicked and picked with Enter,
// a swatch clicked and its colour picked.
void setAsTheUserDoes(QWidget& c, const std::string& value) {
    c.setFocus();
    if (auto* swatch = qobject_cast<QLabel*>(&c); swatch && swatch->text().isEmpty())
        return pickSwatchColour(*swatch, value);
    if (auto* box = qobject_cast<QLineEdit*>(&c))
        return test_support::typeOver(box, QString::fromStdString(value));
    if (auto* list = qobject_cast<QComboBox*>(&c)) {
        const int at = list->findText(QString::fromStdString(value));
        ASSERT_GE(at, 0) << value << " is no entry of " << c.objectName().toStdString();
        return test_support::pick(list, at);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&c))
        return test_support::clickTo(button, value == "True");
    if (auto* rows = qobject_cast<QTreeWidget*>(&c); rows && rows->topLevelItemCount() > 0) {
        rows->setCurrentItem(rows->topLevelItem(0));
        if (shownIn(c) != value) QTest::keyClick(rows, Qt::Key_Space);
        EXPECT_EQ(shownIn(c), value) << "the space bar sets the row's mark";
        return;
    }
    if (auto* entries = qobject_cast<QListWidget*>(&c)) {
        // A click on the entry, then Enter picks it.
        const auto found = entries->findItems(QString::fromStdString(value), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << value << " is no entry of " << c.objectName().toStdString();
        entries->scrollToItem(found.front());
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                          entries->visualItemRect(found.front()).center());
        EXPECT_EQ(shownIn(c), value);
        QTest::keyClick(entries, Qt::Key_Return);
        return;
    }
    ADD_FAILURE() << c.objectName().toStdString() << " is no box, list, check box, list of marks or swatch";
}

// Shows the page of a tabbed window that holds `c`, as the user's click on its tab does.
void showPageOf(QDialog& window, QWidget& c) {
    auto* tabs = window.findChild<QTabBar*>("tbsOptions");
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->count() && !c.isVisibleTo(&window); ++i) tabs->setCurrentIndex(i);
}

// Where a window shows a value, and the user's setting of it there: a control named by its object
// name (shown and set as shownIn and setAsTheUserDoes give it), or a row of a setup sheet's grid,
// clicked and typed over in its editor.
struct ValueAt {
    std::function<std::string(QDialog&)> shown;
    std::function<void(QDialog&, const std::string&)> set;

    ValueAt(const char* name)  // NOLINT(google-explicit-constructor): a control is the usual place
        : shown([name](QDialog& w) {
              auto& c = control<QWidget>(w, name);
              showPageOf(w, c);
              return shownIn(c);
          }),
          set([name](QDialog& w, const std::string& value) {
              auto& c = control<QWidget>(w, name);
              showPageOf(w, c);
              setAsTheUserDoes(c, value);
          }) {}
    static ValueAt sheetRow(int row) {
        ValueAt at("");
        at.shown = [row](QDialog& w) {
            return control<QTableWidget>(w, "grdProperties").item(row, 1)->text().toStdString();
        };
        at.set = [row](QDialog& w, const std::string& value) {
            auto& grid = control<QTableWidget>(w, "grdProperties");
            const QRect cell = grid.visualItemRect(grid.item(row, 1));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            auto& editor = control<QLineEdit>(w, "txtEdit");
            editor.setFocus();
            test_support::typeOver(&editor, QString::fromStdString(value));
            QTest::keyClick(&editor, Qt::Key_Return);
        };
        return at;
    }
    // Split point `k` of the split editor: its distance from the lap start as the list holds it.
    // The user picks it on the map (a right click picks the split, the cursor at the point
    // clicked) and edits it from the map's pop-up, typing the distance.
    static ValueAt split(std::size_t k) {
        ValueAt at("");
        at.shown = [k](QDialog& w) {
            auto* editor = dynamic_cast<analysis::track::ui::frmTrackSplits*>(&w);
            if (editor == nullptr) ADD_FAILURE() << w.objectName().toStdString() << " is no split editor";
            const auto splits = editor ? editor->shownSplits() : std::vector<std::int32_t>{};
            return k < splits.size() ? std::to_string(splits[k]) : std::string();
        };
        at.set = [k](QDialog& w, const std::string& value) {
            auto* editor = dynamic_cast<analysis::track::ui::frmTrackSplits*>(&w);
            ASSERT_NE(editor, nullptr);
            editor->SelectedSplit = static_cast<std::int16_t>(k);
            editor->SplitCursorPoint = 1;
            auto entry = test_support::onNextDialog<QDialog>([&value](QDialog& asked) {
                auto& box = control<QLineEdit>(asked, "txtDataIn");
                box.setFocus();
                test_support::typeOver(&box, QString::fromStdString(value));
                control<QPushButton>(asked, "cmdOK").click();
            });
            editor->mnuSplits->actions().front()->trigger();  // the pop-up's "&Edit"
            EXPECT_TRUE(entry.wait());
        };
        return at;
    }
    // The laps of the beacon window, a line each as its list shows them. The user clicks a lap
    // split since into two and deletes the boundary, top down, until the list holds the laps wanted.
    static ValueAt lapList() {
        ValueAt at("");
        at.shown = [](QDialog& w) {
            auto& laps = control<QListWidget>(w, "lstLaps");
            QStringList lines;
            for (int row = 0; row < laps.count(); ++row) lines << laps.item(row)->text();
            return lines.join('\n').toStdString();
        };
        at.set = [](QDialog& w, const std::string& value) {
            auto& laps = control<QListWidget>(w, "lstLaps");
            const QStringList wanted = QString::fromStdString(value).split('\n');
            int row = 0;
            while (row < laps.count() && laps.count() > wanted.size()) {
                if (row < wanted.size() && laps.item(row)->text() == wanted[row]) {
                    ++row;
                    continue;
                }
                const int before = laps.count();
                QTest::mouseClick(laps.viewport(), Qt::LeftButton, {},
                                  laps.visualItemRect(laps.item(row)).center());
                control<QPushButton>(w, "cmdDelete").click();
                ASSERT_LT(laps.count(), before) << "Delete joins the lap clicked with the next";
            }
        };
        return at;
    }
};

constexpr const char* kOuting = "Data/SAMPLE01.DAT";
constexpr const char* kTrack = "Track/SAMPLE.MAP";
// The calibration of the first expansion channel (id 224) in the outing's header: scale, offset.
constexpr std::size_t kExpansionCalibration = 0x3A00;

const std::vector<EditorCase>& editorCases() {
    static const std::vector<EditorCase> cases = {
        {"Insert/Delete Beacon",
         "mnuEditBeacon(1)",
         "frmInsertBeacon",
         [](QDialog& w) {
             // Laps 2 and 3 become one: the beacon count and the table move.
             auto& laps = control<QListWidget>(w, "lstLaps");
             laps.setCurrentRow(1);
             control<QPushButton>(w, "cmdDelete").click();
         },
         {{kOuting, 0x4A, 0x4C}, {kOuting, 0x500, 0x900}}},
        {"Shift Beacon", "mnuEditBeacon(0)", "frmShiftBeacon", {}, {}},
        {"Hide Laps", "mnuHideLaps", "frmLapHide", {}, {}},
        {"Group Laps",
         "mnuGroupLaps",
         "frmGroupLaps",
         {},
         {},
         nullptr,
         {},
         {{"txtLaps", "Analysis\\UserOptions\\F0", "GroupLaps", "7"},
          {"chkGlobal", "Analysis\\UserOptions\\F0", "LapsDisplayed", "3", "255", "False"}}},
        {"Track Data",
         "mnuTrackData",
         "frmTrackData",
         [](QDialog& w) { test_support::typeOver(&control<QLineEdit>(w, "txtComment"), "Dry, 24 C"); },
         // The comment: 32 characters after the lap display flag and the length.
         {{kTrack, 0x450 + 6, 0x450 + 38}},
         nullptr,
         {},
         {{"txtMinLap", "Analysis\\Track\\F0", "MinimumLaptime", "42", "15", "42.00"}}},
        {"Setup Sheet",
         "mnuEditSetup",
         "frmSetup",
         [](QDialog& w) {
             ValueAt::sheetRow(12).set(w, "NW 5");  // Wind
         },
         {{kOuting, 0x3B98, 0x3BA0}}},
        {"Outing Information",
         "mnuEditOuting",
         "frmComments",
         [](QDialog& w) { test_support::typeOver(&control<QLineEdit>(w, "txtComment(0)"), "New rear wing"); },
         {{kOuting, 0x140, 0x160}}},
        {"Set Lap Color", "mnuSetLapColor", "frmChlColor", {}, {}},
        {"Channel Color", "mnuChannelColor", "frmChlColor", {}, {}},
        {"Zero Channels", "mnuZeroChannels", "frmCalOffset", {}, {}},
        {"Channel Parameters",
         "mnuChannelParameters",
         "frmChlParameters",
         {},
         {},
         nullptr,
         {},
         {{"chkHoriz", "Analysis\\UserOptions", "HorizontalGrid", "True", "False"},
          {"chkVert", "Analysis\\UserOptions", "VerticalGrid", "False", "True"}}},
        {"Channel Scalings", "mnuChannelScalings", "frmScaleEdit", {}, {}},
        {"Channel Events", "mnuEvents", "frmEventEdit", {}, {}},
        {"Remove Scalings", "mnuRemoveScalings", "frmScaleRemove", {}, {}},
        {"Channel Table",
         "mnuChlData",
         "frmChlData",
         {},
         {},
         nullptr,
         [](QDialog& w) {
             // The channel editor OK'd on the first channel, then the table closed.
             auto& list = control<QTreeWidget>(w, "lvwData");
             list.setCurrentItem(list.topLevelItem(0));
             okNextDialog([&w] { control<QAction>(w, "mnuEditChannel").trigger(); });
             control<QAction>(w, "mnuClose").trigger();
         }},
        {"Digital Filter", "mnuChannelScalings", "frmScaleEdit", {}, {}, "cmdFilter"},
        {"Options",
         "mnuOptions",
         "frmOptions",
         {},
         {},
         nullptr,
         {},
         {{"txtMargins2", "Analysis\\Print", "PrintTopLegend", "850"}}},
        {"Report Setup",
         "mnuReportSetup",
         "frmReportSetup",
         {},
         {},
         nullptr,
         {},
         {{"txtReport", "Analysis\\Reports", "Template", "/data/reports/theirs.xlsx",
           "/data/reports/mine.xlsx"}}},
        // The first colour: 0x654321 stored, 0x123456 saved by another program meanwhile.
        {"Color Palette",
         "mnuColorPalette",
         "frmEditPalette",
         {},
         {},
         nullptr,
         {},
         {{"lblColor_0", "Analysis\\UserOptions\\Palette", "Color00", "1193046", "6636321", "086.052.018"}}},
        // Its OK exports the sections to a file the user names; Cancel saves the distances too.
        {"Qualifying Mode",
         "mnuQualifyMode",
         "frmQualifying",
         {},
         {},
         nullptr,
         [](QDialog& w) { control<QPushButton>(w, "cmdCancel").click(); },
         {{"txtDistance(0)",
           "Analysis\\UserOptions\\Segments",
           "S0",
           "300",
           "250",
           nullptr,
           false,
           {"optDistance", "cmdDistance"}}}},
        {"Define Constants", "mnuDefineConst", "frmConstants", {}, {}},
        {"Define Math Channels", "mnuDefineMath", "frmEditMath", {}, {}, nullptr, rejectIt},
        {"Enter/Edit Splits", "mnuEditSplits", "frmTrackSplits", {}, {}, nullptr, rejectIt},
        // Its OK saves the windows as a macro: the name set back is kept by it.
        {"Save Macro",
         "mnuSaveState",
         "frmSaveMacro",
         {},
         {},
         nullptr,
         rejectIt,
         {{"txtMacro", "Analysis\\Macro1", "Name", "Theirs", "Mine", nullptr, true}}},
        {"Current Calibration", "mnuCalEdit", "frmCalibration", {}, {}, nullptr, rejectIt},
        {"ECU Calibration", "mnuECUCal(0)", "frmEditECUCal", {}, {}},
        {"Expansion Calibration", "mnuECUCal(1)", "frmEditExpCal", {}, {}},
        {"Add Channel(s)", "mnuAddChannels", "frmChlSelect", {}, {}},
        {"Trace Color", "mnuTraceColor", "frmChlColor", {}, {}},
        {"Outing Properties", "mnuOutingProperties", "frmProperties", {}, {}},
        {"Histogram Y Scale",
         "mnuHistoScale",
         "frmHistoScale",
         {},
         {},
         nullptr,
         {},
         {{"txtDataIn", "Analysis\\UserOptions\\F0", "HistoScale", "37", "100", "37.00"},
          {"chkAuto", "Analysis\\UserOptions", "HistoAutoScale", "True", "False"}},
         "mnuHistogram",
         true},
        {"Bit Settings",
         "mnuBitSettings",
         "frmBitSetup",
         {},
         {},
         nullptr,
         {},
         {{"lvwBits", "Analysis\\Indicators\\F0", "Active\\B0", "False"}},
         "mnuBitIndicator",
         true},
        // The channel picks of the plot pop-ups, saved as picked: left without a pick.
        {"XY Axis Channel",
         "mnuXYAxis",
         "frmChannels",
         {},
         {},
         nullptr,
         rejectIt,
         {{"lstChannels", "Analysis\\UserOptions\\F0", "AxisXYChannel", "RPM             ",
           "Throttle        ", "RPM"}},
         "mnuXYPlots",
         true},
        {"3D X Axis",
         "mnuAxes(0)",
         "frmChannels",
         {},
         {},
         nullptr,
         rejectIt,
         {{"lstChannels", "Analysis\\UserOptions\\F0", "AxisX3DChannel", "Throttle        ",
           "RPM             ", "Throttle"}},
         "mnu3DPlot",
         true},
        {"3D Y Axis",
         "mnuAxes(1)",
         "frmChannels",
         {},
         {},
         nullptr,
         rejectIt,
         {{"lstChannels", "Analysis\\UserOptions\\F0", "AxisY3DChannel", "Throttle        ",
           "RPM             ", "Throttle"}},
         "mnu3DPlot",
         true},
        {"3D Z Axis",
         "mnuAxes(2)",
         "frmChannels",
         {},
         {},
         nullptr,
         rejectIt,
         {{"lstChannels", "Analysis\\UserOptions\\F0", "AxisZ3DChannel", "Throttle        ",
           "RPM             ", "Throttle"}},
         "mnu3DPlot",
         true},
        // Reached from the track report window's pop-up, the report opened through Excel Reports.
        {"Edit Bands",
         "mnuTrackEditBands",
         "frmEditBands",
         {},
         {},
         nullptr,
         {},
         {{"txtData(1)", "Analysis\\TrackReport", "BandData2", "95", "100", " 95.00"}},
         nullptr,
         false,
         openCornerSpeeds,
         trackReportCarriesOut},
        {"Indicator Channel",
         "mnuSelectChannel",
         "frmChannels",
         {},
         {},
         nullptr,
         rejectIt,
         {{"lstChannels", "Analysis\\Indicators\\F0", "IndicatorChannel", "Throttle        ",
           "RPM             ", "Throttle"}},
         "mnuBitIndicator",
         true},
        // Scalings with the frequency plot the active graph: its value axis. Last, as the plot stays
        // the active graph for whatever row runs after it in the same run.
        {"FFT Scalings",
         "mnuChannelScalings",
         "frmFFTEdit",
         {},
         {},
         nullptr,
         {},
         {},
         nullptr,
         false,
         pointAtFrequencyPlot},
    };
    return cases;
}

// The window left as its case leaves it with nothing changed: its inner dialog OK'd, then its OK.
void leaveAsTheTableDoes(const EditorCase& c, QDialog& w) {
    if (c.leave) return c.leave(w);
    if (c.inner) okNextDialog([&] { control<QPushButton>(w, c.inner).click(); });
    pressOK(w);
}

// Where two snapshots differ outside what a change may write; empty when nowhere.
std::string unexpectedChanges(const test_support::FolderSnapshot& before,
                              const test_support::FolderSnapshot& after,
                              const std::vector<AllowedChange>& allowed) {
    std::string out;
    for (const auto& [name, entry] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == entry) continue;
        if (old == before.end() || old->second.size() != entry.size()) {
            out += name + " added or resized; ";
            continue;
        }
        // "file: " and the bytes: a change at byte i of the file is at i + 6 of the entry.
        constexpr std::size_t kPrefix = 6;
        for (std::size_t i = kPrefix; i < entry.size(); ++i) {
            if (entry[i] == old->second[i]) continue;
            const std::size_t at = i - kPrefix;
            bool ok = false;
            for (const AllowedChange& a : allowed) ok = ok || (name == a.file && at >= a.from && at < a.to);
            if (!ok) {
                out += name + " byte " + std::to_string(at) + "; ";
                break;
            }
        }
    }
    for (const auto& [name, entry] : before)
        if (!after.contains(name)) out += name + " removed; ";
    return out;
}

// The modification time of every file below a folder but the settings store's, which the
// rows stand for.
std::map<std::string, fs::file_time_type> fileTimes(const fs::path& folder) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && !name.starts_with("settings.db"))
            times[name] = entry.last_write_time();
    }
    return times;
}

class EditorWindows : public analysis_test::AnalysisOnTheSample {
protected:
    void SetUp() override {
        // An hour back, so that a write shows in a file's time whatever the clock's step.
        start([this](platform::SettingsStore&) {
            for (const auto& [name, time] : fileTimes(home))
                fs::last_write_time(home + "/" + name, time - std::chrono::hours(1));
        });
        // The XY plot's pop-up entries, as the program binds them once its main window loaded.
        if (program) {
            analysis::xy3d::ui::bindXYPlotMenu(program->main(),
                                               analysis::mainwindow::ui::PopupMenus(program->main()));
        }
    }

    // Opens the case's window through its row (after the window its pop-up belongs to) and runs
    // `inside` on it while it stands; a window left open is cancelled.
    void openAndRun(const EditorCase& c, const std::function<void(QDialog&)>& inside) {
        auto& main = program->main();
        if (c.opensFirst) {
            main.actions().setEnabled(c.opensFirst, true);
            ASSERT_TRUE(main.actions().trigger(c.opensFirst)) << c.opensFirst;
            QCoreApplication::processEvents();
        }
        if (c.opensWindow) {
            ASSERT_NO_FATAL_FAILURE(c.opensWindow(main));
        }
        platform::ActionTable& table =
            c.popup ? analysis::mainwindow::ui::PopupMenus(main).actions() : main.actions();
        // The basic edition's disabled entries open their windows too.
        table.setEnabled(c.command, true);
        bool opened = false;
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& w) {
            opened = true;
            if (c.windowName) {
                EXPECT_EQ(w.objectName().toStdString(), c.windowName);
            }
            inside(w);
            if (w.isVisible()) w.reject();  // OK refused: the case fails, the run goes on
        });
        ASSERT_TRUE(table.trigger(c.command)) << c.command;
        if (c.carriesOut) c.carriesOut(main);
        watch.wait();
        ASSERT_TRUE(opened) << c.command;
        QCoreApplication::processEvents();
    }
};

TEST_F(EditorWindows, OKWithNothingChangedWritesNothingAndOneChangeWritesOnlyItsField) {
    for (const EditorCase& c : editorCases()) {
        SCOPED_TRACE(c.name);
        const auto filesBefore = test_support::snapshotFolder(home);
        const auto rowsBefore = test_support::settingsRows(settingsPath);
        const std::size_t messagesBefore = messages.requests().size();
        const auto timesBefore = fileTimes(home);

        openAndRun(c, [&c](QDialog& w) { leaveAsTheTableDoes(c, w); });
        const auto filesAfter = test_support::snapshotFolder(home);
        EXPECT_TRUE(filesAfter == filesBefore) << test_support::snapshotDifference(filesBefore, filesAfter);
        EXPECT_EQ(test_support::settingsRows(settingsPath), rowsBefore);
        for (const auto& [name, time] : fileTimes(home))
            EXPECT_TRUE(time == timesBefore.at(name)) << name << " was written over with its own bytes";
        EXPECT_EQ(messages.requests().size(), messagesBefore)
            << messages.requests().back().text.toStdString();

        if (!c.change) continue;
        openAndRun(c, [&c](QDialog& w) {
            c.change(w);
            pressOK(w);
        });
        const auto filesChanged = test_support::snapshotFolder(home);
        EXPECT_FALSE(filesChanged == filesBefore) << "the change was not saved";
        EXPECT_EQ(unexpectedChanges(filesBefore, filesChanged, c.changed), "");
        EXPECT_EQ(test_support::settingsRows(settingsPath), rowsBefore);
        EXPECT_EQ(messages.requests().size(), messagesBefore)
            << messages.requests().back().text.toStdString();
    }
}

namespace every_window {

// Why a row of the action tables is not one of the windows that write: it opens none, or one that
// writes nothing, or asks through a box of the message facade (tested where its command is).
constexpr const char* kMoves = "moves the view: zoom, scroll, lap, channel, layout";
constexpr const char* kFolderContent = "adds, replaces or deletes folders, outings, laps or channels";
constexpr const char* kToggle = "a check mark saved at its click (SettingsConfirmedTest)";
constexpr const char* kView = "opens a folder window, which keeps only its place (WindowSettingsRows)";
constexpr const char* kExport = "an export or report: writes only a new file the user names in a save box";
constexpr const char* kHelp = "help, mail or about";
constexpr const char* kCommand = "a command of the run without a window of its own";
constexpr const char* kElsewhere = "a window that writes, reached from a window of its own (its tests)";
constexpr const char* kBox =
    "a box that stores the one value given there, checked as every window (BoxesThatWrite)";

struct OtherRow {
    const char* row;  // a row, or the start of the names of a row family ("mnuChlMacro(")
    const char* why;
};

const std::vector<OtherRow>& rowsOfNoWindowThatWrites() {
    static const std::vector<OtherRow> rows = {
        {"mnuAddOutings", kFolderContent},
        {"mnuReplaceOutings", kFolderContent},
        {"mnuUserExport", kExport},
        {"mnuSubset", kExport},
        {"mnuReferenceLap", kExport},
        {"mnuExportCalFile", kExport},
        {"mnuPassword", "User Login sets the access level of the run"},
        {"mnuAddNewFolder", kFolderContent},
        {"mnuPrintSetup", "chooses the printer of the run"},
        {"mnuPrint", kExport},
        {"mnuExit", kCommand},
        {"mnuGraph", kView},
        {"mnuDistance", kView},
        {"mnuFrequencyPlot", kView},
        {"mnuEntireOuting", kToggle},
        {"mnuXYPlots", kView},
        {"mnuHistogram", kView},
        {"mnuContourMap", kView},
        {"mnu3DPlot", kView},
        {"mnuBitIndicator", kView},
        {"mnuNumericData", kView},
        {"mnuShowTrack", kView},
        {"mnuMeasure", kView},
        {"mnuEventMarkers", kToggle},
        {"mnuLogBook", kView},
        {"mnuMacroToolbar", kToggle},
        {"mnuCurrentTrack", "loads a track map chosen in a file box"},
        {"mnuNewMap", kElsewhere},
        {"mnuUnloadTrack", kCommand},
        {"mnuEditBeacon(2)", kCommand},
        {"mnuHideFolder", kView},
        {"mnuAddFolders", kFolderContent},
        {"mnuDeleteFolders", kFolderContent},
        {"mnuAddOut", kFolderContent},
        {"mnuReplaceOut", kFolderContent},
        {"mnuReplaceAllOutings", kFolderContent},
        {"mnuDeleteCurrentOut", kFolderContent},
        {"mnuNextLap", kMoves},
        {"mnuPreviousLap", kMoves},
        {"mnuAddLaps", kFolderContent},
        {"mnuReplaceCurrentLap", kFolderContent},
        {"mnuDeleteCurrentLap", kFolderContent},
        {"mnuReplaceCurrent", kFolderContent},
        {"mnuAddGlobalCh", kFolderContent},
        {"mnuReplaceAllCh", kFolderContent},
        {"mnuReplaceGlobalCh", kFolderContent},
        {"mnuDeleteCurrent", kFolderContent},
        {"mnuDeleteGlobalCh", kFolderContent},
        {"mnuOnNewData", kToggle},
        {"mnuOnTelemetryData", kToggle},
        {"mnuTileGraphs", kToggle},
        {"mnuUndoLast", kMoves},
        {"mnuScrollGraph(", kMoves},
        {"mnuZoomGraph(", kMoves},
        {"mnuGoto(", kMoves},
        {"mnuGotoMinMax(", kMoves},
        {"mnuInsertBeacon", kBox},
        {"mnuSelectDatumLap", kFolderContent},
        {"mnuReport", kExport},
        {"mnuCloseReports", kCommand},
        {"mnuMemoryReport", kView},
        {"mnuCascade", kMoves},
        {"mnuTileHorizontal", kMoves},
        {"mnuTileVertical", kMoves},
        {"mnuRefreshWindows", kMoves},
        {"mnuContents", kHelp},
        {"mnuIndex", kHelp},
        {"mnuSearch", kHelp},
        {"mnuEmailSupport", kHelp},
        {"mnuAbout", kHelp},
        {"mnuChlMacro(", kFolderContent},
        {"mnuEditFolder", kBox},
        {"mnuAddFolder", kFolderContent},
        {"mnuDeleteFolder", kFolderContent},
        {"mnuSelectDatum", kFolderContent},
        {"mnuDatumLap", kFolderContent},
        {"mnuKillDatum", kFolderContent},
        {"mnuAddOuting", kFolderContent},
        {"mnuReplaceOuting", kFolderContent},
        {"mnuAddGlobalOuting", kFolderContent},
        {"mnuReplaceGlobalOuting", kFolderContent},
        {"mnuOutingColor", "a colour of the outing for the run"},
        {"mnuUndoOutingColor", kCommand},
        {"mnuOutingHidden", kMoves},
        {"mnuDeleteOuting", kFolderContent},
        {"mnuAddLap", kFolderContent},
        {"mnuReplaceLap", kFolderContent},
        {"mnuAddNextLap", kFolderContent},
        {"mnuAddPreviousLap", kFolderContent},
        {"mnuReplaceNextLap", kFolderContent},
        {"mnuReplacePrevious", kFolderContent},
        {"mnuUndoLapColor", kCommand},
        {"mnuDeleteLap", kFolderContent},
        {"mnuAddChannel", kFolderContent},
        {"mnuReplaceChannel", kFolderContent},
        {"mnuAddGlobal", kFolderContent},
        {"mnuReplaceAllChannels", kFolderContent},
        {"mnuReplaceGlobal", kFolderContent},
        {"mnuChannelProperties", "Channel Properties: a folder window that follows (OpenWindowsFollow)"},
        {"mnuDeleteChannel", kFolderContent},
        {"mnuDeleteGlobal", kFolderContent},
        {"mnuAxisChannel(", kMoves},
        {"mnuAxisDelete", kFolderContent},
        {"mnuPrintTrack", kExport},
        {"mnuCopyTracktoClip", kCommand},
        {"mnuCloseTrack", kView},
        {"mnuTrackSave", "keeps the label places in the track report's definition; writes no file"},
        {"mnuTRHiddenLabels", kCommand},
        {"mnuTRLabelPos", kCommand},
        {"mnuTrackBands", kToggle},
        {"mnuTrackClose", kView},
        {"mnuTRHide", kCommand},
        {"Toolbar1(3)", kFolderContent},
        {"Toolbar1(10)", kView},
        {"Toolbar1(16)", kToggle},
        {"Toolbar1(20)", kView},
        {"NewGraph(", kView},
        {"mnuXYLineFit", kToggle},
        {"mnuXYCurveFit", kToggle},
        {"mnuXYConnect", kToggle},
        {"mnuGridLines", kToggle},
        {"mnuPaintGrid", kToggle},
        {"mnuActiveSlice", kToggle},
        {"mnu3DConnect", kToggle},
        {"mnuHistoChannel(", kMoves},
        {"mnuHistoBins", kBox},
        {"mnuHistoTime", kToggle},
        {"mnuHistoTotal", kToggle},
        {"mnuHistoDelete", kFolderContent},
        {"mnuClose", kView},
    };
    return rows;
}

// Rows that open the very window another row opens (a pop-up's entry of a menu's command).
const std::map<std::string, std::string>& sameWindowAs() {
    static const std::map<std::string, std::string> rows = {
        {"mnuScalings", "mnuChannelScalings"},
        {"mnuAxisScale", "mnuChannelScalings"},
        {"mnuHistoScalings", "mnuChannelScalings"},
        {"mnuParameters", "mnuChannelParameters"},
        {"mnuAxisParameters", "mnuChannelParameters"},
        {"mnuHistoParameters", "mnuChannelParameters"},
        {"mnuAxisColor", "mnuChannelColor"},
        {"mnuHistoColor", "mnuChannelColor"},
        {"mnuAxisEvents", "mnuEvents"},
    };
    return rows;
}

struct Walked {
    const platform::ActionRow* row;
    bool popup;
};

// Every row of the program's action tables that runs something: menu entries, toolbar buttons,
// drop-down entries and pop-up entries.
std::vector<Walked> everyRow() {
    std::vector<Walked> rows;
    const auto take = [&](std::span<const platform::ActionRow> table, bool popup) {
        for (const platform::ActionRow& r : table) {
            if (r.Name.empty() || r.Kind == platform::ActionKind::Menu ||
                r.Kind == platform::ActionKind::Separator)
                continue;
            rows.push_back({&r, popup});
        }
    };
    take(analysis::mainwindow::mainWindowRows(), false);
    take(analysis::mainwindow::plotPopupRows(), true);
    return rows;
}

const EditorCase* writerOf(std::string_view row) {
    for (const EditorCase& c : editorCases())
        if (row == c.command) return &c;
    return nullptr;
}

const OtherRow* otherOf(std::string_view row) {
    for (const OtherRow& o : rowsOfNoWindowThatWrites()) {
        const std::string_view name(o.row);
        if (row == name || (name.back() == '(' && row.starts_with(name))) return &o;
    }
    return nullptr;
}

// What another program may change, as it stands: the settings rows, and each file below the
// install folder with its bytes, its time and the file it is (a file replaced is another).
struct Stored {
    std::vector<std::string> rows;
    test_support::FolderSnapshot files;
    std::map<std::string, fs::file_time_type> times;
    std::map<std::string, ino_t> nodes;
};

std::map<std::string, ino_t> fileNodes(const fs::path& folder) {
    std::map<std::string, ino_t> nodes;
    for (const auto& [name, time] : fileTimes(folder)) {
        struct stat st {};
        if (::stat((folder / name).c_str(), &st) == 0) nodes[name] = st.st_ino;
    }
    return nodes;
}

// Where two states differ, for a readable failure; empty when they do not.
std::string differences(const Stored& before, const Stored& after) {
    std::string out;
    if (after.rows != before.rows) {
        for (const auto& row : after.rows)
            if (std::find(before.rows.begin(), before.rows.end(), row) == before.rows.end())
                out += "settings row " + row + " written; ";
        for (const auto& row : before.rows)
            if (std::find(after.rows.begin(), after.rows.end(), row) == after.rows.end())
                out += "settings row " + row + " gone; ";
    }
    if (after.files != before.files)
        out += test_support::snapshotDifference(before.files, after.files) + "; ";
    for (const auto& [name, time] : after.times) {
        const auto was = before.times.find(name);
        if (was != before.times.end() && was->second != time) out += name + " written over; ";
    }
    for (const auto& [name, node] : after.nodes) {
        const auto was = before.nodes.find(name);
        if (was != before.nodes.end() && was->second != node) out += name + " replaced; ";
    }
    return out;
}

// The stored text another program puts in place of `text`: another value of the same kind.
std::string anotherValue(const std::string& text) {
    if (text == "True") return "False";
    if (text == "False") return "True";
    if (!text.empty() && text.find_first_not_of("-0123456789") == std::string::npos && text != "-")
        return std::to_string(std::stoll(text) + 1);
    return text + "1";
}

// A stored text no control can show for `text`'s kind: no Boolean, no number.
std::string unshowable(const std::string& text) {
    if (text == "True" || text == "False") return "Perhaps";
    if (!text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos) return "n/a";
    return text;
}

// A value of a file below the install folder a window shows: another program saves the file with
// another value while the window stands, and the user types the value first shown back (with
// what else the window needs to store it in the file).
struct FileSetBack {
    const char* window;  // the name of a window of the table
    ValueAt at;
    std::function<void(QDialog&)> alsoSet;
    // Another program's save of the file, below the install folder `home`.
    std::function<platform::Status(const std::string& home)> theirs;
    // Whether the file below `home` holds the value the box showed.
    std::function<bool(const std::string& home, const QString& shown)> holds;
    // The window's command (a button or an entry) that opens the inner window holding the value,
    // which is OK'd there; `alsoSet` then acts in the window, left as its case leaves it. None:
    // the value is the window's.
    const char* opens = nullptr;
    // What the file below `home` holds before the window opens, where the sample holds no value.
    std::function<platform::Status(const std::string& home)> stored = {};
    // The entry that keeps the value, where the window has no OK.
    const char* keeps = nullptr;
    // The button that keeps the window's values.
    const char* ok = "cmdOK";
};

// Whether a descriptor of the channel descriptor file below `home` satisfies `is`.
std::function<bool(const std::string&, const QString&)> inDescriptors(
    std::function<bool(const shared::ChannelDescriptor&, const QString& shown)> is) {
    return [is = std::move(is)](const std::string& home, const QString& shown) {
        shared::ChannelDescriptorTable file;
        if (!shared::ReadChannelDescriptors(home + "/Setup", file).ok()) return false;
        return std::any_of(file.Descriptors.begin(), file.Descriptors.end(),
                           [&](const shared::ChannelDescriptor& d) { return is(d, shown); });
    };
}

// A text field of `size` bytes at `at` of the file `name` below the install folder: another
// program stores `theirs` in it, blank padded; and whether it holds the text shown.
std::function<platform::Status(const std::string&)> textSavedMeanwhile(const char* name, std::size_t at,
                                                                       std::size_t size, std::string theirs) {
    return [=](const std::string& home) {
        const fs::path file = fs::path(home) / name;
        auto bytes = platform::readFile(file.string());
        if (!bytes || bytes->size() < at + size)
            return platform::Status::fail(platform::ErrorCode::Io, "cannot read " + file.string());
        std::string text = theirs;
        text.resize(size, ' ');
        std::copy(text.begin(), text.end(), bytes->begin() + static_cast<std::ptrdiff_t>(at));
        test_support::saveMeanwhile(file, *bytes);
        return platform::Status{};
    };
}
std::function<bool(const std::string&, const QString&)> textHeld(const char* name, std::size_t at,
                                                                 std::size_t size) {
    return [=](const std::string& home, const QString& shown) {
        auto bytes = platform::readFile((fs::path(home) / name).string());
        if (!bytes || bytes->size() < at + size) return false;
        std::string held(bytes->begin() + static_cast<std::ptrdiff_t>(at),
                         bytes->begin() + static_cast<std::ptrdiff_t>(at + size));
        while (!held.empty() && (held.back() == ' ' || held.back() == '\0')) held.pop_back();
        return held == shown.trimmed().toStdString();
    };
}

// A number (a 32-bit float) at `at` of the file `name` below the install folder: another program
// stores `theirs` in it; and whether it holds the number shown, as a box words it.
std::function<platform::Status(const std::string&)> numberSavedMeanwhile(const char* name, std::size_t at,
                                                                         float theirs) {
    return [=](const std::string& home) {
        const fs::path file = fs::path(home) / name;
        auto bytes = platform::readFile(file.string());
        if (!bytes || bytes->size() < at + 4)
            return platform::Status::fail(platform::ErrorCode::Io, "cannot read " + file.string());
        platform::ByteWriter(*bytes, at).f32(theirs);
        test_support::saveMeanwhile(file, *bytes);
        return platform::Status{};
    };
}
std::function<bool(const std::string&, const QString&)> numberHeld(const char* name, std::size_t at) {
    return [=](const std::string& home, const QString& shown) {
        auto bytes = platform::readFile((fs::path(home) / name).string());
        if (!bytes || bytes->size() < at + 4) return false;
        return platform::cstr(platform::ByteReader(*bytes, at).f32()) == shown.toStdString();
    };
}

// A whole number (32 bits) at `at` of the file `name` below the install folder: another program
// moves it by `by`; and whether it holds the number shown.
std::function<platform::Status(const std::string&)> wholeMovedMeanwhile(const char* name, std::size_t at,
                                                                        std::int32_t by) {
    return [=](const std::string& home) {
        const fs::path file = fs::path(home) / name;
        auto bytes = platform::readFile(file.string());
        if (!bytes || bytes->size() < at + 4)
            return platform::Status::fail(platform::ErrorCode::Io, "cannot read " + file.string());
        const std::int32_t was = platform::ByteReader(*bytes, at).i32();
        platform::ByteWriter(*bytes, at).i32(was + by);
        test_support::saveMeanwhile(file, *bytes);
        return platform::Status{};
    };
}
std::function<bool(const std::string&, const QString&)> wholeHeld(const char* name, std::size_t at) {
    return [=](const std::string& home, const QString& shown) {
        auto bytes = platform::readFile((fs::path(home) / name).string());
        if (!bytes || bytes->size() < at + 4) return false;
        return std::to_string(platform::ByteReader(*bytes, at).i32()) == shown.toStdString();
    };
}

// The math definition file below the install folder holding one definition of `expression`;
// and whether it holds the expression shown.
std::function<platform::Status(const std::string&)> mathDefined(std::string expression) {
    return [=](const std::string& home) {
        const std::string text = std::string(analysis::math::kMathHeading) + "\r\n" +
                                 analysis::math::BuildDefinitionLine("Double_RPM", 0, expression) + "\r\n";
        test_support::saveMeanwhile(analysis::math::MathDefinitionPath(home + "/Setup"),
                                    std::vector<std::uint8_t>(text.begin(), text.end()));
        return platform::Status{};
    };
}
bool mathHeld(const std::string& home, const QString& shown) {
    analysis::math::MathLoad read = analysis::math::LoadMathChannels(home + "/Setup");
    if (analysis::math::ParseMathChannels(read.Table)) return false;
    return std::any_of(
        read.Table.Records.begin(), read.Table.Records.end(),
        [&](const analysis::math::MathDefinition& d) { return d.Expression == shown.toStdString(); });
}

// The math string of the definition shown, typed over as the user does.
ValueAt mathString() {
    ValueAt at("");
    at.shown = [](QDialog& w) { return control<QPlainTextEdit>(w, "txtMath").toPlainText().toStdString(); };
    at.set = [](QDialog& w, const std::string& value) {
        auto& box = control<QPlainTextEdit>(w, "txtMath");
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, QString::fromStdString(value));
    };
    return at;
}

// Another program's save of the constant file below the install folder with every global
// constant's value `value`; and whether a constant there holds the value shown.
std::function<platform::Status(const std::string&)> constantsSaved(std::string value) {
    return [=](const std::string& home) {
        shared::math::ConstantsLoad read = shared::math::LoadGlobalConstants(home + "/Setup");
        std::string text = std::string(shared::math::kConstantHeading) + "\r\n";
        for (const auto& c : read.Constants) text += c.Name + " = " + value + "\r\n";
        test_support::saveMeanwhile(shared::math::ConstantFilePath(home + "/Setup"),
                                    std::vector<std::uint8_t>(text.begin(), text.end()));
        return platform::Status{};
    };
}
bool constantHeld(const std::string& home, const QString& shown) {
    const shared::math::ConstantsLoad read = shared::math::LoadGlobalConstants(home + "/Setup");
    return std::any_of(read.Constants.begin(), read.Constants.end(),
                       [&](const shared::math::ConstantRecord& c) { return c.Value == shown.toStdString(); });
}

// The value of the first constant listed, entered as the user does: its row clicked, Edit, the
// value typed over in the entry dialog and OK'd.
ValueAt firstConstant() {
    ValueAt at("");
    at.shown = [](QDialog& w) {
        return control<QTreeWidget>(w, "lvwConst").topLevelItem(0)->text(1).toStdString();
    };
    at.set = [](QDialog& w, const std::string& value) {
        auto& list = control<QTreeWidget>(w, "lvwConst");
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.topLevelItem(0)).center());
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& entry) {
            test_support::typeOver(&control<QLineEdit>(entry, "txtLink"), QString::fromStdString(value));
            pressOK(entry);
            if (entry.isVisible()) entry.reject();
        });
        control<QPushButton>(w, "cmdEdit").click();
        watch.wait();
    };
    return at;
}

// The channel list of the group "Engine": shown as the channels its entry selects when clicked,
// set as the user does, the channels clicked (Ctrl held after the first) and saved over the group
// picked by its name in the Save's dialog.
constexpr const char* kGroup = "Engine";
ValueAt engineGroup() {
    ValueAt at("");
    at.shown = [](QDialog& w) {
        auto& groups = control<QListWidget>(w, "lstGroup");
        const auto found = groups.findItems(kGroup, Qt::MatchStartsWith);
        if (found.isEmpty()) return std::string("no group ") + kGroup;
        QTest::mouseClick(groups.viewport(), Qt::LeftButton, {},
                          groups.visualItemRect(found.front()).center());
        QStringList chosen;
        auto& channels = control<QListWidget>(w, "lstChannel");
        for (int i = 0; i < channels.count(); ++i)
            if (channels.item(i)->isSelected()) chosen.push_back(channels.item(i)->text().trimmed());
        return chosen.join(",").toStdString();
    };
    at.set = [](QDialog& w, const std::string& value) {
        auto& channels = control<QListWidget>(w, "lstChannel");
        Qt::KeyboardModifiers held = {};
        for (const QString& name : QString::fromStdString(value).split(',')) {
            const auto found = channels.findItems(name, Qt::MatchStartsWith);
            ASSERT_FALSE(found.isEmpty()) << name.toStdString();
            channels.scrollToItem(found.front());
            QTest::mouseClick(channels.viewport(), Qt::LeftButton, held,
                              channels.visualItemRect(found.front()).center());
            held = Qt::ControlModifier;
        }
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& name) {
            auto& names = control<QComboBox>(name, "cboGroup");
            test_support::pick(&names, names.findText(kGroup, Qt::MatchStartsWith));
            pressOK(name);
            if (name.isVisible()) name.reject();
        });
        control<QPushButton>(w, "cmdSave").click();
        watch.wait();
    };
    return at;
}
// The settings store beside the install folder `home` (as the fixture places them).
std::string settingsBeside(const std::string& home) {
    return (fs::path(home).parent_path() / "settings.db").string();
}
std::string engineGroupName() {
    return analysis::mainwindow::fixedText(kGroup, analysis::mainwindow::kGroupNameLength);
}
platform::Status engineGroupSaved(const std::string& home) {
    auto store = platform::SettingsStore::open(settingsBeside(home));
    if (!store.ok()) return store.error();
    return (*store)->saveString("Analysis\\Groups", engineGroupName(), "RPM,");
}
bool engineGroupHeld(const std::string& home, const QString& shown) {
    auto store = platform::SettingsStore::open(settingsBeside(home));
    if (!store.ok()) return false;
    QString held = QString::fromStdString((*store)->getString("Analysis\\Groups", engineGroupName()));
    if (held.endsWith(',')) held.chop(1);
    return held == shown;
}

// The value of the first point of the analog channel shown (a calibration of the data file's
// header, at 0x2000 + 100 x its id, its values from +34): shown in the list; set as the user does,
// the point clicked, Edit Value, the value typed over and OK'd.
ValueAt firstPoint() {
    ValueAt at("");
    at.shown = [](QDialog& w) {
        const QTreeWidgetItem* row = control<QTreeWidget>(w, "lvwCalibration").topLevelItem(0);
        return row ? row->text(1).toStdString() : std::string("no point");
    };
    at.set = [](QDialog& w, const std::string& value) {
        auto& points = control<QTreeWidget>(w, "lvwCalibration");
        QTest::mouseClick(points.viewport(), Qt::LeftButton, {},
                          points.visualItemRect(points.topLevelItem(0)).center());
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& entry) {
            test_support::typeOver(&control<QLineEdit>(entry, "txtDataIn"), QString::fromStdString(value));
            pressOK(entry);
            if (entry.isVisible()) entry.reject();
        });
        control<QAction>(w, "mnuEdit").trigger();
        watch.wait();
    };
    return at;
}
constexpr std::size_t kAnalogCalibrations = 0x2000;
std::function<platform::Status(const std::string&)> firstPointsSaved(float theirs) {
    return [=](const std::string& home) {
        const fs::path file = fs::path(home) / kOuting;
        auto bytes = platform::readFile(file.string());
        if (!bytes || bytes->size() < kAnalogCalibrations + 6400)
            return platform::Status::fail(platform::ErrorCode::Io, "cannot read " + file.string());
        for (std::size_t id = 0; id < 64; ++id)
            platform::ByteWriter(*bytes, kAnalogCalibrations + 100 * id + 34).f32(theirs);
        test_support::saveMeanwhile(file, *bytes);
        return platform::Status{};
    };
}
bool firstPointHeld(const std::string& home, const QString& shown) {
    auto bytes = platform::readFile((fs::path(home) / kOuting).string());
    if (!bytes || bytes->size() < kAnalogCalibrations + 6400) return false;
    for (std::size_t id = 0; id < 64; ++id)
        if (shared::FormatValue(platform::ByteReader(*bytes, kAnalogCalibrations + 100 * id + 34).f32()) ==
            shown.toStdString())
            return true;
    return false;
}

// Another program splits the second lap of the outing in two at its middle.
platform::Status secondLapSplitMeanwhile(const std::string& home) {
    const fs::path file = fs::path(home) / kOuting;
    auto bytes = platform::readFile(file.string());
    if (!bytes) return bytes.error();
    auto h = shared::CarConfig::fromBytes(*bytes);
    if (!h || h->BeaconCount < 2 || h->BeaconCount >= static_cast<std::int16_t>(h->BeaconTimes.size()))
        return platform::Status::fail(platform::ErrorCode::BadFormat, "no second lap in " + file.string());
    auto& times = h->BeaconTimes;
    const auto count = static_cast<std::size_t>(h->BeaconCount);
    std::copy_backward(times.begin() + 1, times.begin() + static_cast<std::ptrdiff_t>(count),
                       times.begin() + static_cast<std::ptrdiff_t>(count) + 1);
    times[1] = times[0] + (times[2] - times[0]) / 2;
    ++h->BeaconCount;
    const auto header = h->toBytes();
    std::copy(header.begin(), header.end(), bytes->begin());
    test_support::saveMeanwhile(file, *bytes);
    return platform::Status{};
}

// Whether the beacon table of the outing below `home` gives the lap times the list shows.
bool lapsHeld(const std::string& home, const QString& shown) {
    auto bytes = platform::readFile((fs::path(home) / kOuting).string());
    if (!bytes) return false;
    const auto h = shared::CarConfig::fromBytes(*bytes);
    if (!h) return false;
    analysis::core::BeaconTable table{h->LoggedTime, h->WrapTime, h->BeaconCount, h->BeaconTimes};
    const auto starts = analysis::core::LapStartsFromBeacons(table, h->WrapCount, true);
    const QStringList lines = shown.split('\n');
    if (!starts || starts->size() != static_cast<std::size_t>(lines.size()) + 1) return false;
    for (std::size_t i = 0; i + 1 < starts->size(); ++i) {
        const std::string time = shared::FormatMinutesSeconds((*starts)[i + 1] - (*starts)[i]);
        if (!lines[static_cast<int>(i)].trimmed().endsWith(QString::fromStdString(" " + time))) return false;
    }
    return true;
}

const std::vector<FileSetBack>& fileSetBacks() {
    static const std::vector<FileSetBack> values = {
        {"Channel Scalings", "txtscale(1)",
         [](QDialog& w) {
             test_support::clickTo(w.findChild<QCheckBox*>("chkAuto"), false);
             test_support::clickTo(w.findChild<QCheckBox*>("chkGlobal"), true);
         },
         [](const std::string& home) {
             return testdata::changeEveryDescriptorUpperScale(shared::ChannelDescriptorPath(home + "/Setup"),
                                                              777.0f);
         },
         inDescriptors([](const shared::ChannelDescriptor& d, const QString& shown) {
             return d.UpperScale == shown.toFloat();
         })},
        {"Outing Information", "txtComment(0)", [](QDialog&) {},
         textSavedMeanwhile(kOuting, 0x140, 32, "Theirs"), textHeld(kOuting, 0x140, 32)},
        // The comment: 32 characters after the lap display flag and the length.
        {"Track Data", "txtComment", [](QDialog&) {}, textSavedMeanwhile(kTrack, 0x450 + 6, 32, "Theirs"),
         textHeld(kTrack, 0x450 + 6, 32)},
        {"Channel Events", "txtEventLimit",
         [](QDialog& w) {
             test_support::clickTo(w.findChild<QCheckBox*>("chkEvent"), true);
             test_support::clickTo(w.findChild<QCheckBox*>("chkGlobal"), true);
         },
         [](const std::string& home) {
             std::vector<std::uint8_t> limit(4);
             platform::ByteWriter(limit).f32(777.0f);
             return testdata::changeEveryDescriptorField(shared::ChannelDescriptorPath(home + "/Setup"), 80,
                                                         limit);
         },
         inDescriptors([](const shared::ChannelDescriptor& d, const QString& shown) {
             return d.EventLimit == shown.toFloat();
         })},
        // The wind: 8 characters.
        {"Setup Sheet", ValueAt::sheetRow(12), [](QDialog&) {},
         textSavedMeanwhile(kOuting, 0x3B98, 8, "SE 9"), textHeld(kOuting, 0x3B98, 8)},
        // The units of the channel the table's editor opens on, kept in its descriptor.
        {"Channel Table", "txtChlUnits", [](QDialog&) {},
         [](const std::string& home) {
             return testdata::changeEveryDescriptorUnits(shared::ChannelDescriptorPath(home + "/Setup"),
                                                         "theirs");
         },
         inDescriptors([](const shared::ChannelDescriptor& d, const QString& shown) {
             return platform::fetchText(d.ChannelUnits) == shown.trimmed().toStdString();
         }),
         "mnuEditChannel"},
        // The filter type of the channel, kept in its descriptor by the scalings' Make Global.
        {"Digital Filter", "cboType",
         [](QDialog& w) { test_support::clickTo(w.findChild<QCheckBox*>("chkGlobal"), true); },
         [](const std::string& home) {
             std::vector<std::uint8_t> type(2);
             platform::ByteWriter(type).i16(3);
             return testdata::changeEveryDescriptorField(shared::ChannelDescriptorPath(home + "/Setup"), 94,
                                                         type);
         },
         inDescriptors([](const shared::ChannelDescriptor& d, const QString& shown) {
             const auto& types = shared::kFilterTypeItems;
             return d.FilterType >= 0 && static_cast<std::size_t>(d.FilterType) < std::size(types) &&
                    types[static_cast<std::size_t>(d.FilterType)] == shown.toStdString();
         }),
         "cmdFilter"},
        // The spectrum's upper scale of the channel, kept in its descriptor by Make Global.
        {"FFT Scalings", "txtFFTscale(1)",
         [](QDialog& w) {
             test_support::clickTo(w.findChild<QCheckBox*>("chkFFTAuto"), false);
             test_support::clickTo(w.findChild<QCheckBox*>("chkGlobal"), true);
         },
         [](const std::string& home) {
             std::vector<std::uint8_t> scale(4);
             platform::ByteWriter(scale).f32(777.0f);
             return testdata::changeEveryDescriptorField(shared::ChannelDescriptorPath(home + "/Setup"), 114,
                                                         scale);
         },
         inDescriptors([](const shared::ChannelDescriptor& d, const QString& shown) {
             return d.FftScaleMax == shown.toFloat();
         })},
        {"Define Math Channels", mathString(), [](QDialog&) {}, mathDefined("RPM * 3"), mathHeld, nullptr,
         mathDefined("RPM * 2"), "mnuSave"},
        {"Define Constants", firstConstant(), [](QDialog&) {}, constantsSaved("7.5"), constantHeld},
        {"Add Channel(s)", engineGroup(), [](QDialog&) {}, engineGroupSaved, engineGroupHeld},
        {"Current Calibration",
         firstPoint(),
         [](QDialog&) {},
         firstPointsSaved(777.0f),
         firstPointHeld,
         nullptr,
         {},
         "mnuSave"},
        // The scale of the first engine control unit channel (id 128).
        {"ECU Calibration", "txtScale", [](QDialog&) {}, numberSavedMeanwhile(kOuting, 0x3C00, 777.0f),
         numberHeld(kOuting, 0x3C00)},
        // The scale of the first expansion channel (id 224).
        {"Expansion Calibration", "txtScale", [](QDialog&) {},
         numberSavedMeanwhile(kOuting, kExpansionCalibration, 777.0f),
         numberHeld(kOuting, kExpansionCalibration)},
        // The first split point of the track map: the split table's entry 1, moved a little.
        {"Enter/Edit Splits",
         ValueAt::split(1),
         [](QDialog&) {},
         wholeMovedMeanwhile(kTrack, 0x250 + 4, 1),
         wholeHeld(kTrack, 0x250 + 4),
         nullptr,
         {},
         nullptr,
         "cmdSave"},
        {"Insert/Delete Beacon", ValueAt::lapList(), [](QDialog&) {}, secondLapSplitMeanwhile, lapsHeld},
    };
    return values;
}

// Why a window that writes a file shows no value another program may save, so that no value of
// it can be set back after such a save.
const std::map<std::string, std::string>& windowsShowingNoSavedValue() {
    static const std::map<std::string, std::string> windows = {
        {"Outing Properties", "a read-only summary of the outing: nothing is saved"},
        {"Shift Beacon", "its boxes take the shift the user types, no stored value"},
        {"Zero Channels", "its box takes the reading wanted at the cursor, no stored value"},
        {"Remove Scalings", "a command that puts the descriptors' scalings back: it shows no value"},
        {"Hide Laps",
         "its ticks mark laps of the open outing for this run's reports: no file or setting "
         "holds them"},
        {"Set Lap Color",
         "the picker opens on colour 0 whatever the lap has, and the lap's colour lasts "
         "only while the outing stays open: no file or setting holds it"},
        // The colour picked with "Set as channel default" is written over another program's save
        // (SetAsChannelDefaultWritesThePickedColourOverAnotherProgramsSave).
        {"Channel Color",
         "the picker opens on colour 0 with its default unticked whatever the descriptor "
         "file holds: no control shows a stored value"},
        {"Trace Color",
         "the picker opens on colour 0 with its default unticked whatever the descriptor "
         "file holds: no control shows a stored value"},
    };
    return windows;
}

const EditorCase* caseNamed(std::string_view name) {
    for (const EditorCase& c : editorCases())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace every_window

class EveryWindowThatWrites : public EditorWindows {
protected:
    void SetUp() override {
        // The sample car's yaw rate sensor logged through the engine control unit's expansion
        // (channel 224), as a data file holds such a channel: its logging table entry, with its
        // samples, and its calibration; the outing opens with it.
        ASSERT_TRUE(sampledata::writeSampleInstall(home));
        const fs::path outing = fs::path(home) / kOuting;
        auto bytes = platform::readFile(outing.string());
        ASSERT_TRUE(bytes.ok());
        constexpr std::size_t kLoggingTable = 0xA00, kEntry = 12, kEntries = 0x900;
        const std::size_t count = platform::ByteReader(*bytes, kEntries).u16();
        bool found = false;
        for (std::size_t k = 0; k < count && !found; ++k) {
            const std::size_t at = kLoggingTable + k * kEntry;
            if (platform::ByteReader(*bytes, at).i16() != 129) continue;
            platform::ByteWriter(*bytes, at).i16(224);
            found = true;
        }
        ASSERT_TRUE(found) << "the sample logs no yaw rate";
        platform::ByteWriter(*bytes, kExpansionCalibration).f32(0.5f);
        test_support::saveMeanwhile(outing, *bytes);
        EditorWindows::SetUp();
    }

    every_window::Stored stored() const {
        return {test_support::settingsRows(settingsPath), test_support::snapshotFolder(home), fileTimes(home),
                every_window::fileNodes(home)};
    }
    // Each value of the program's own sections, as another program's store holds it.
    std::vector<std::tuple<std::string, std::string, std::string>> analysisValues() const {
        std::vector<std::tuple<std::string, std::string, std::string>> values;
        auto store = platform::SettingsStore::open(settingsPath);
        EXPECT_TRUE(store.ok());
        if (!store.ok()) return values;
        std::vector<std::string> sections;
        for (const std::string& row : test_support::settingsRows(settingsPath)) {
            const std::string section = row.substr(0, row.find('|'));
            if (!section.starts_with("Analysis\\")) continue;
            if (std::find(sections.begin(), sections.end(), section) == sections.end())
                sections.push_back(section);
        }
        for (const std::string& section : sections)
            for (const auto& [name, text] : (*store)->getAllSettings(section))
                values.emplace_back(section, name, text);
        return values;
    }
    // Another program stores `to(text)` in every value of the program's sections.
    void anotherProgramStores(const std::function<std::string(const std::string&)>& to) {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        for (const auto& [section, name, text] : analysisValues()) {
            const std::string theirs = to(text);
            if (theirs == text) continue;
            ASSERT_TRUE((*store)->saveString(section, name, theirs));
        }
    }
    // Another program saves every file below the install folder (the descriptor file with other
    // units, the others as they were) and every value of the program's settings.
    void anotherProgramSavesEverything() {
        ++m_round;
        ASSERT_TRUE(testdata::changeEveryDescriptorUnits(shared::ChannelDescriptorPath(home + "/Setup"),
                                                         "u" + std::to_string(m_round))
                        .ok());
        for (const auto& [name, time] : fileTimes(home)) {
            const fs::path file = fs::path(home) / name;
            if (file.filename() == "CHANNEL.DSC") continue;
            auto bytes = platform::readFile(file.string());
            if (bytes) test_support::saveMeanwhile(file, *bytes);
        }
        anotherProgramStores(every_window::anotherValue);
    }

    // The window left as its case leaves it unchanged: its inner dialog OK'd, then its OK.
    static void leaveUnchanged(const EditorCase& c, QDialog& w) { leaveAsTheTableDoes(c, w); }
    static void tabThrough(QDialog& w) { test_support::tabThrough(w); }

    int m_round = 0;
};

// Every row of the action tables is a window that writes, in the table, or says why it is none.
TEST_F(EveryWindowThatWrites, EveryRowOfTheActionTablesIsInTheTable) {
    for (const every_window::Walked& w : every_window::everyRow()) {
        const std::string_view name = w.row->Name;
        std::string row(name);
        if (!w.row->Runs.empty()) row = std::string(w.row->Runs);
        if (auto same = every_window::sameWindowAs().find(row); same != every_window::sameWindowAs().end())
            row = same->second;
        const bool writer = every_window::writerOf(row) != nullptr;
        const bool other = every_window::otherOf(row) != nullptr;
        EXPECT_TRUE(writer || other) << name
                                     << ": a row in no table: a window that writes joins the table of "
                                        "windows, any other row says why it writes nothing";
        EXPECT_FALSE(writer && other) << name << " is in both tables";
    }
    // And each window of the table is opened by a row.
    for (const EditorCase& c : editorCases()) {
        bool found = false;
        for (const every_window::Walked& w : every_window::everyRow())
            found = found || w.row->Name == c.command;
        EXPECT_TRUE(found) << c.name << ": " << c.command << " is no row";
    }
}

// For each window that writes: Tab through every control and OK writes nothing; OK over values no
// control can show writes nothing; another program's save while it stands stays after an
// untouched OK; the value first shown, typed back after another program's save, is written (or
// asked naming both values, and written on Yes).
TEST_F(EveryWindowThatWrites, WritesWhatTheUserDidAndNothingElse) {
    for (const EditorCase& c : editorCases()) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("Tab through every control, then OK");
            const every_window::Stored before = stored();
            openAndRun(c, [&](QDialog& w) {
                tabThrough(w);
                leaveUnchanged(c, w);
            });
            EXPECT_EQ(every_window::differences(before, stored()), "");
        }
        {
            SCOPED_TRACE("OK over settings no control can show");
            const auto kept = analysisValues();
            anotherProgramStores(every_window::unshowable);
            const every_window::Stored before = stored();
            openAndRun(c, [&](QDialog& w) { leaveUnchanged(c, w); });
            EXPECT_EQ(every_window::differences(before, stored()), "");
            // The values as they were, for the next checks.
            auto store = platform::SettingsStore::open(settingsPath);
            ASSERT_TRUE(store.ok());
            for (const auto& [section, name, text] : kept)
                ASSERT_TRUE((*store)->saveString(section, name, text));
        }
        {
            SCOPED_TRACE("another program's save while it stands, OK untouched");
            every_window::Stored theirs;
            openAndRun(c, [&](QDialog& w) {
                anotherProgramSavesEverything();
                theirs = stored();
                program->main().Timer1_Timer();
                leaveUnchanged(c, w);
            });
            EXPECT_EQ(every_window::differences(theirs, stored()), "");
        }
        for (const SetBack& v : c.setBacks) {
            SCOPED_TRACE(std::string("the value first shown typed back after another program's save: ") +
                         v.box);
            std::string first;
            if (v.stored) {
                auto store = platform::SettingsStore::open(settingsPath);
                ASSERT_TRUE(store.ok());
                ASSERT_TRUE((*store)->saveString(v.section, v.name, v.stored));
            }
            const std::size_t asked = messages.requests().size();
            messages.queueAnswer(platform::ui::Answer::Yes);
            const std::string theirsShown = v.shown ? v.shown : v.theirs;
            // Runs `act` on the control: in the window, or in its inner window, then OK'd or left.
            const auto onControl = [&v](QDialog& w, const std::function<void(QWidget&)>& act, bool keep) {
                if (v.opens.empty()) {
                    auto& shownBy = control<QWidget>(w, v.box);
                    showPageOf(w, shownBy);
                    return act(shownBy);
                }
                bool opened = false;
                auto watch = test_support::onNextDialog<QDialog>([&](QDialog& inner) {
                    opened = true;
                    act(control<QWidget>(inner, v.box));
                    if (keep) pressOK(inner);
                    if (inner.isVisible()) inner.reject();
                });
                for (const char* button : v.opens) {
                    if (button == v.opens.back()) break;
                    test_support::clickTo(&control<QAbstractButton>(w, button), true);
                }
                control<QAbstractButton>(w, v.opens.back()).click();
                watch.wait();
                EXPECT_TRUE(opened) << v.opens.back();
            };
            openAndRun(c, [&](QDialog& w) {
                onControl(
                    w, [&](QWidget& shownBy) { first = shownIn(shownBy); }, false);
                {
                    auto store = platform::SettingsStore::open(settingsPath);
                    ASSERT_TRUE(store.ok());
                    ASSERT_TRUE((*store)->saveString(v.section, v.name, v.theirs));
                }
                ASSERT_NE(first, theirsShown);
                program->main().Timer1_Timer();
                onControl(
                    w,
                    [&](QWidget& shownBy) {
                        EXPECT_EQ(shownIn(shownBy), theirsShown)
                            << "another program's save shows while the window stands";
                        setAsTheUserDoes(shownBy, first);
                    },
                    true);
                if (v.byOK) return pressOK(w);
                leaveUnchanged(c, w);
            });
            auto store = platform::SettingsStore::open(settingsPath);
            ASSERT_TRUE(store.ok());
            EXPECT_EQ((*store)->getString(v.section, v.name), v.shown && v.stored ? v.stored : first)
                << "never dropped silently";
            if (messages.requests().size() > asked) {
                const std::string said = messages.requests().back().text.toStdString();
                EXPECT_NE(said.find(theirsShown), std::string::npos) << said;
                EXPECT_NE(said.find(first), std::string::npos) << said;
            } else {
                // The answer queued for a box that was not asked goes to none of the next cases.
                (void)platform::ui::msgBox("not asked", platform::ui::Buttons::YesNo);
            }
        }
    }
}

// The same for a value of a file: the value first shown, typed back after
// another program's save, is written (or asked naming both values, and written on Yes).
TEST_F(EveryWindowThatWrites, TheValueFirstShownTypedBackIntoAFileWindowIsWritten) {
    for (const every_window::FileSetBack& v : every_window::fileSetBacks()) {
        const EditorCase* c = every_window::caseNamed(v.window);
        ASSERT_NE(c, nullptr) << v.window << " is no window of the table";
        SCOPED_TRACE(c->name);
        std::string first;
        const std::size_t asked = messages.requests().size();
        messages.queueAnswer(platform::ui::Answer::Yes);
        // Another program's save while the window holding the value stands, and the value typed
        // back there.
        const auto setBack = [&](QDialog& holder, QDialog& w) {
            first = v.at.shown(holder);
            ASSERT_TRUE(v.theirs(home).ok());
            program->main().Timer1_Timer();
            if (&holder == &w) v.alsoSet(w);
            EXPECT_NE(v.at.shown(holder), first) << "another program's save shows while the window stands";
            v.at.set(holder, first);
        };
        if (v.stored) {
            ASSERT_TRUE(v.stored(home).ok());
        }
        openAndRun(*c, [&](QDialog& w) {
            if (!v.opens) {
                setBack(w, w);
                if (v.keeps) return control<QAction>(w, v.keeps).trigger();
                return control<QPushButton>(w, v.ok).click();
            }
            bool opened = false;
            auto watch = test_support::onNextDialog<QDialog>([&](QDialog& inner) {
                opened = true;
                setBack(inner, w);
                pressOK(inner);
                if (inner.isVisible()) inner.reject();
            });
            if (auto* button = w.findChild<QAbstractButton*>(v.opens))
                button->click();
            else
                control<QAction>(w, v.opens).trigger();
            watch.wait();
            EXPECT_TRUE(opened) << v.opens;
            v.alsoSet(w);
            leaveUnchanged(*c, w);
        });
        EXPECT_TRUE(v.holds(home, QString::fromStdString(first))) << "never dropped silently: " << first;
        if (messages.requests().size() > asked) {
            const std::string said = messages.requests().back().text.toStdString();
            EXPECT_NE(said.find(first), std::string::npos) << said;
        } else {
            (void)platform::ui::msgBox("not asked", platform::ui::Buttons::YesNo);
        }
    }
}

// Every window that writes checks a value set back after another program's save: a settings value
// (its row's set-back) or a file value (a file set-back), or says why it shows no value another
// program may save.
TEST(EveryWindowThatWritesTable, EveryWindowChecksAValueSetBackOrSaysWhyItShowsNone) {
    for (const EditorCase& c : editorCases()) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const bool settings = !c.setBacks.empty();
        const bool file =
            std::any_of(every_window::fileSetBacks().begin(), every_window::fileSetBacks().end(),
                        [&](const every_window::FileSetBack& v) { return name == v.window; });
        const bool none = every_window::windowsShowingNoSavedValue().contains(name);
        EXPECT_TRUE(settings || file || none)
            << name
            << ": a window that writes sets a value back after another program's save, or says why it "
               "shows no value another program may save";
        EXPECT_FALSE(none && (settings || file)) << name << " sets a value back, yet says it shows none";
    }
    // Each entry names a window of the table.
    for (const auto& [name, why] : every_window::windowsShowingNoSavedValue())
        EXPECT_NE(every_window::caseNamed(name), nullptr) << name << " is no window of the table";
    for (const every_window::FileSetBack& v : every_window::fileSetBacks())
        EXPECT_NE(every_window::caseNamed(v.window), nullptr) << v.window << " is no window of the table";
}

}  // namespace

std::vector<analysis_test::TableWindow> analysis_test::editorTableWindows() {
    std::vector<TableWindow> windows;
    for (const EditorCase& c : editorCases()) {
        windows.push_back({c.name, c.command, c.popup, c.opensFirst ? c.opensFirst : "",
                           [&c](QDialog& w) { leaveAsTheTableDoes(c, w); }, c.opensWindow, c.carriesOut});
        // The inner windows that hold a value it sets back: its buttons clicked in turn (enabled as
        // the stored value the case puts first has them), the inner window OK'd.
        for (const SetBack& v : c.setBacks) {
            if (v.opens.empty()) continue;
            windows.push_back({std::string(c.name) + " > " + v.box, c.command, c.popup,
                               c.opensFirst ? c.opensFirst : "",
                               [&c, &v](QDialog& w) {
                                   for (const char* name : v.opens) {
                                       auto& button = control<QAbstractButton>(w, name);
                                       button.setEnabled(true);
                                       if (name == v.opens.back())
                                           okNextDialog([&button] { button.click(); });
                                       else
                                           button.click();
                                   }
                                   leaveAsTheTableDoes(c, w);
                               },
                               c.opensWindow, c.carriesOut});
        }
    }
    return windows;
}
