// The setup sheet window of an outing and the main window's command that opens it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/setupsheet/tests/sheet_fixture.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/setupsheet/ui/frmSetup.h"
#include "analysis/setupsheet/ui/setup_sheet_command.h"
#include "platform/ui/message_box.h"
#include "shared/ui/print_job.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/read_only_file.h"
#include "platform/core/raw_write.h"

namespace analysis::setupsheet::ui {
namespace {

using setupsheet_test::fileBytes;
using setupsheet_test::runSheetOuting;
using setupsheet_test::wordAt;

// Gives each test its own scratch folder with a fresh RUN.DAT and an outing record that matches
// it. Tests either go through the main window's command or build frmSetup directly from the
// record, which gets past the command's own checks. Message boxes are caught by `boxes`, so the
// tests can count them and read their texts.
class SetupSheetWindow : public ::testing::Test {
protected:
    // The application object has to exist before the clipboard is used. Emptying the clipboard
    // keeps text from an earlier test from enabling Paste.
    void SetUp() override {
        test_support::guiApp();
        QApplication::clipboard()->clear();
        path = dir.file("RUN.DAT");
        ASSERT_TRUE(runSheetOuting().write(path).ok());
        outing.DataFilePath = path;
        // Worked out from the same header and the real file size, so the file passes the mark
        // check until a test damages it.
        outing.FileMark = core::MarkOf(runSheetOuting().header(), fileBytes(path).size());
        platform::storeText(outing.DataVersion, "8.1.0");
        outing.Loaded = core::kTrue;
    }

    /// The main window with the command bound and the outing in slot 0 of folder 0; the
    /// session's shared header holds another outing's header, as an earlier open left it.
    std::unique_ptr<mainwindow::ui::frmMDIForm> mainWindow() {
        auto main = analysis::test::makeMainWindow(dir.file("settings.db"));
        if (!main) return main;
        registerSetupSheet(*main);
        auto& s = main->session();
        s.CurrentFolder = 0;
        s.CurrentOuting = 0;
        s.Folders[0].Outings[0] = outing;
        s.LoadedHeader =
            runSheetOuting()
                .edit([](shared::CarConfig& h) { platform::storeText(h.DriverName, "Someone Else"); })
                .header();
        return main;
    }

    /// Runs the command and `drive` on the sheet it opens modally; false, with a failure, when
    /// no sheet opens.
    bool runCommand(mainwindow::ui::frmMDIForm& main, const std::function<void(frmSetup&)>& drive) {
        // Set up before the command is triggered: the sheet is modal, so the trigger does not
        // return until the sheet has closed.
        auto sheet = test_support::onNextDialog<frmSetup>([&](frmSetup& shown) {
            drive(shown);
            // A sheet that `drive` left open would keep the modal loop, and with it the test, from
            // ending.
            if (shown.isVisible()) shown.reject();
        });
        EXPECT_TRUE(main.actions().trigger("mnuEditSetup"));
        return sheet.wait();
    }
    /// Runs the command where it must refuse; true when no sheet opened. A sheet that opens all
    /// the same gets `drive`, as the user would go on.
    bool refusesCommand(mainwindow::ui::frmMDIForm& main, const std::function<void(frmSetup&)>& drive) {
        // The probe runs only inside a sheet's own event loop, and ends with this call.
        bool opened = false;
        // A timer of 0 ms fires as soon as an event loop runs. If the command refuses, no sheet
        // runs one, and the timer is destroyed unfired at the end of this function.
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (auto* sheet = qobject_cast<frmSetup*>(QApplication::activeModalWidget())) {
                opened = true;
                drive(*sheet);
                // Closes a sheet that should not have opened, so the test fails on its result and
                // does not hang.
                if (sheet->isVisible()) sheet->reject();
            }
        });
        probe.start(0);
        EXPECT_TRUE(main.actions().trigger("mnuEditSetup"));
        return !opened;
    }

    // Leaves the editor open with the new text in it; the caller decides whether Return, Escape or
    // OK comes next.
    static void typeInto(frmSetup& sheet, int row, const QString& text) {
        sheet.grdProperties_Click(row);
        ASSERT_TRUE(sheet.editor()->isVisible());
        test_support::typeOver(sheet.editor(), text);
    }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler boxes;
    std::string path;
    core::OutingRecord outing;
};

// Outing slot 1 was never filled, so making it current stands for having no outing. The command
// stays enabled all the same and answers with a message box.
TEST_F(SetupSheetWindow, TheCommandRefusesWithoutAnOutingAndShowsTheSheetOfTheCurrentOne) {
    auto main = mainWindow();
    EXPECT_TRUE(main->actions().isEnabled("mnuEditSetup"));
    main->session().CurrentOuting = 1;
    EXPECT_TRUE(refusesCommand(*main, [](frmSetup&) {}));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].title.toStdString(), "Setup Sheet");
    EXPECT_EQ(boxes.requests()[0].text.toStdString(), "No Outing Loaded");

    main->session().CurrentOuting = 0;
    const bool opened = runCommand(*main, [](frmSetup& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Setup Sheet");
        const QString info = sheet.findChild<QLabel*>("lblInfo")->text();
        EXPECT_TRUE(info.startsWith("RUN.DAT - ")) << info.toStdString();
        EXPECT_TRUE(info.endsWith(" - 8.1.0")) << info.toStdString();
        EXPECT_EQ(sheet.grid()->rowCount(), 33);
        // The session's shared header names "Someone Else" as driver, so this name shows that the
        // sheet read the outing's own file.
        EXPECT_EQ(sheet.grid()->item(3, 1)->text().toStdString(), "Ann Driver");
        EXPECT_EQ(sheet.grid()->item(13, 1)->text().toStdString(), "22.5");
        EXPECT_TRUE(sheet.findChild<QPushButton*>("cmdOK")->isEnabled());
    });
    EXPECT_TRUE(opened);
    // Still the one box from the refusal; opening the sheet added none.
    EXPECT_EQ(boxes.requests().size(), 1u);
}

// Covers both ways an edit gets in: one confirmed with Return, and one still in the open editor
// when OK is pressed.
TEST_F(SetupSheetWindow, OkStoresTheEditsIntoTheHeaderAndKeepsTheSamples) {
    auto main = mainWindow();
    const auto before = fileBytes(path);
    // Kept to show at the end that the sheet works on its own copy and leaves the session's header
    // alone.
    const auto shared = main->session().LoadedHeader.toBytes();
    ASSERT_TRUE(runCommand(*main, [](frmSetup& sheet) {
        typeInto(sheet, 13, "18");
        // Return closes only the editor, and its text goes into the grid cell while the sheet
        // stays open.
        QTest::keyClick(sheet.editor(), Qt::Key_Return);
        EXPECT_FALSE(sheet.editor()->isVisible());
        EXPECT_EQ(sheet.grid()->item(13, 1)->text().toStdString(), "18");
        typeInto(sheet, 3, "  Bo Racer");  // still open when OK is pressed
        sheet.cmdOK_Click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }));
    EXPECT_TRUE(boxes.requests().empty());
    const auto after = fileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // Temperature is stored in hundredths, so 18 becomes 1800.
    EXPECT_EQ(wordAt(after, 0x3BA0), 1800);
    // The leading blanks are trimmed and the 8 letters are padded with 8 blanks to fill the
    // 16-byte field.
    EXPECT_EQ(std::string(after.begin() + 0x118, after.begin() + 0x128), "Bo Racer        ");
    // Only the two fields changed; the samples stay, and the session's header is not the sheet's.
    auto expected = before;
    // Takes just the 16 driver bytes and the 2 temperature bytes from the new file, so a change to
    // any other byte makes the comparison below fail.
    std::copy(after.begin() + 0x118, after.begin() + 0x128, expected.begin() + 0x118);
    std::copy(after.begin() + 0x3BA0, after.begin() + 0x3BA2, expected.begin() + 0x3BA0);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(main->session().LoadedHeader.toBytes(), shared);
}

// Guards against a write that rebuilds fields from their shown texts: with nothing edited, every
// byte has to come back the same.
TEST_F(SetupSheetWindow, OkWithoutEditsWritesBackTheHeaderAsItWas) {
    const auto before = fileBytes(path);
    frmSetup sheet(outing, 500);
    sheet.cmdOK_Click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(fileBytes(path), before);
}

// A header read short, one of another kind of file, or another outing's put at the path never
// lets OK write: the sheet does not open, and neither the session's header (another outing's) nor anything
// else reaches the file.
TEST_F(SetupSheetWindow, AHeaderNotReadWholeWithALoggersMagicIsNeverWritten) {
    // Each case damages the file in a way that a different check has to catch: the length, the
    // magic, or the outing's mark.
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"truncated", [](std::vector<std::uint8_t>& b) { b.resize(shared::CarConfig::kSize - 384); }},
        {"wrong magic",
         [](std::vector<std::uint8_t>& b) { std::copy_n("ZAQ Track Header", 16, b.begin() + 0x100); }},
        {"another outing", [](std::vector<std::uint8_t>& b) { b[0x04] ^= 0x01; }},  // its logger serial
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a good file each time, because the end of the loop body writes the outing
        // anew.
        auto bytes = fileBytes(path);
        c.damage(bytes);
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes).ok());
        auto main = mainWindow();
        // The box count runs on over the cases, so each case compares with the count just before
        // its own step.
        const std::size_t shown = boxes.requests().size();
        // If a sheet did open, pressing OK in it would show whether the damaged file gets written.
        EXPECT_TRUE(refusesCommand(*main, [](frmSetup& sheet) { sheet.cmdOK_Click(); }));
        ASSERT_EQ(boxes.requests().size(), shown + 1);
        EXPECT_EQ(boxes.requests().back().title.toStdString(), "Setup Sheet");
        // rfind with position 0 matches only at the start of the text, so this is a test for the
        // prefix; the reason behind it differs from case to case.
        EXPECT_EQ(boxes.requests().back().text.toStdString().rfind("Error processing data file header", 0),
                  0u);
        EXPECT_EQ(fileBytes(path), bytes);

        // Second barrier: built without the command, the sheet must itself notice that it has no
        // valid header.
        frmSetup sheet(outing, 500);
        EXPECT_FALSE(sheet.headerRead());
        EXPECT_FALSE(sheet.findChild<QPushButton*>("cmdOK")->isEnabled());
        // Called directly, since a disabled button would swallow a click. The handler has to
        // refuse on its own.
        sheet.cmdOK_Click();
        EXPECT_EQ(fileBytes(path), bytes);
        // SetUp runs once per test and not per case, so the good file has to be put back here.
        ASSERT_TRUE(runSheetOuting().write(path).ok());
    }
}

// A write that fails is reported and the sheet stays open with the user's values; the data file
// keeps what it held, and a file gone meanwhile is not made again.
TEST_F(SetupSheetWindow, AFailedWriteIsReportedAndTheSheetStaysOpen) {
    const struct {
        const char* name;
        bool readOnly;
    } cases[] = {{"removed", false}, {"read-only", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the file back for the second case, as the first one removes it.
        ASSERT_TRUE(runSheetOuting().write(path).ok());
        const auto before = fileBytes(path);
        frmSetup sheet(outing, 500);
        sheet.show();
        typeInto(sheet, 13, "18");
        // The file is locked or removed only after the sheet has read it and an edit is waiting,
        // so the failure falls on the write.
        std::unique_ptr<test_support::ReadOnlyFile> locked;
        if (c.readOnly) {
            locked = std::make_unique<test_support::ReadOnlyFile>(path);
            // Some accounts, such as root, may write to a read-only file. No failure can be
            // provoked then, so the case is skipped.
            if (!locked->refuses()) GTEST_SKIP() << "this process may write a read-only file";
        } else {
            std::filesystem::remove(path);
        }
        const std::size_t shown = boxes.requests().size();
        sheet.cmdOK_Click();
        ASSERT_EQ(boxes.requests().size(), shown + 1);
        EXPECT_EQ(boxes.requests().back().title.toStdString(), "Setup Sheet");
        EXPECT_EQ(boxes.requests().back().text.toStdString().rfind("Unable to write file " + path, 0), 0u)
            << boxes.requests().back().text.toStdString();
        // The sheet must not close on a failed write, or the user's typed values would be lost
        // with it.
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.grid()->item(13, 1)->text().toStdString(), "18");
        if (c.readOnly) {
            EXPECT_EQ(fileBytes(path), before);
        } else {
            // A write that created the file would leave a header without its samples.
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        sheet.reject();
    }
}

// Clicking a heading folds or unfolds the rows down to the next heading. Rows 10, 19 and 28 are
// the headings Weather, Time Slip and Tires.
TEST_F(SetupSheetWindow, HeadingsFoldTheirOwnSectionAndEscapeClosesWithoutWriting) {
    const auto before = fileBytes(path);
    frmSetup sheet(outing, 500);
    sheet.show();
    sheet.grdProperties_Click(10);
    for (int row = 11; row <= 18; ++row) EXPECT_TRUE(sheet.grid()->isRowHidden(row)) << row;
    // 9 and 19 are the rows just outside the folded section, and 20 and 29 belong to later ones.
    for (int row : {9, 19, 20, 29}) EXPECT_FALSE(sheet.grid()->isRowHidden(row)) << row;
    EXPECT_FALSE(sheet.editor()->isVisible());
    sheet.grdProperties_Click(28);
    for (int row = 29; row <= 32; ++row) EXPECT_TRUE(sheet.grid()->isRowHidden(row)) << row;
    sheet.grdProperties_Click(10);
    for (int row = 11; row <= 18; ++row) EXPECT_FALSE(sheet.grid()->isRowHidden(row)) << row;
    // Unfolding Weather leaves Tires folded, so each section keeps its own state.
    EXPECT_TRUE(sheet.grid()->isRowHidden(30));

    // The editor opens over the value with one blank behind it.
    sheet.grdProperties_Click(21);
    EXPECT_EQ(sheet.editor()->text().toStdString(), "1.234 ");
    EXPECT_EQ(sheet.grid()->currentRow(), 21);
    test_support::typeOver(sheet.editor(), "0.5");
    // Unlike Return, Escape in the editor closes the whole sheet and drops the typed text.
    QTest::keyClick(sheet.editor(), Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(path), before);
}

// Follows one block out to the clipboard and another one in, and checks that pasting alone leaves
// the file as it is.
TEST_F(SetupSheetWindow, BlocksOfCellsAreCopiedAndPasted) {
    frmSetup sheet(outing, 500);
    auto* grid = sheet.grid();
    // Action 0 of the edit menu is Copy and action 1 is Paste; the test relies on that order.
    auto* paste = sheet.editMenu()->actions()[1];
    EXPECT_FALSE(paste->isEnabled());
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 4, 1), true);
    // NoUpdate moves the current cell without touching the selection made on the line before.
    grid->setCurrentCell(1, 1, QItemSelectionModel::NoUpdate);
    int popups = 0;
    // Stands in for the real popup, which would wait for the user, and picks Copy at once.
    sheet.popupEditMenu = [&](QMenu& menu, const QPoint&) {
        ++popups;
        EXPECT_FALSE(menu.actions()[1]->isEnabled());  // nothing on the clipboard yet
        menu.actions()[0]->trigger();                  // "&Copy"
    };
    sheet.grdProperties_MouseUp(Qt::LeftButton, {});
    EXPECT_EQ(popups, 1);
    // Columns are parted by a tab and rows by a bare carriage return, with none after the last
    // row.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Track\tAsh Hill\rTrack Length\t2.5\rDriver\tAnn Driver\rChassis\tRed");
    // Copying shrinks the selection to one row, which is why the next mouse release brings up no
    // menu.
    EXPECT_EQ(grid->selectedRanges().front().rowCount(), 1);
    // A selection within one row pops nothing up.
    sheet.grdProperties_MouseUp(Qt::LeftButton, {});
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(paste->isEnabled());

    // Rows end in carriage return and line feed here, while Copy writes only the former, so Paste
    // has to take both.
    QApplication::clipboard()->setText("Mara\r\n3.5");
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(3, 1, 4, 1), true);
    sheet.mnuPaste_Click();
    EXPECT_EQ(grid->item(3, 1)->text().toStdString(), "Mara");
    EXPECT_EQ(grid->item(4, 1)->text().toStdString(), "3.5");
    // The row below the pasted block keeps its text. The number is negative because the field is
    // shown as a signed 16-bit word: 40000 - 65536 = -25536.
    EXPECT_EQ(grid->item(5, 1)->text().toStdString(), "-25536");
    // Pasted values are only texts until OK stores them.
    const auto driverOnDisk = [this] {
        // Reads the file anew at each call, so the check before OK and the one after see what is
        // on disk at that moment.
        const auto bytes = fileBytes(path);
        return std::string(bytes.begin() + 0x118, bytes.begin() + 0x128);
    };
    EXPECT_EQ(driverOnDisk(), "Ann Driver      ");
    sheet.cmdOK_Click();
    EXPECT_EQ(driverOnDisk(), "Mara            ");
}

TEST_F(SetupSheetWindow, PrintingWithoutAPrinterWritesTheChosenPdf) {
    const std::string pdf = dir.file("sheet.pdf");
    auto previous = shared::ui::choosePdfPath;
    // Replaces the file dialog, which would otherwise wait for a user.
    shared::ui::choosePdfPath = [&](QWidget*, const QString&) { return QString::fromStdString(pdf); };
    frmSetup sheet(outing, 500);
    sheet.cmdPrint_Click();
    // Put back before any check or skip can leave the test, because the replacement refers to the
    // local `pdf`.
    shared::ui::choosePdfPath = previous;
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    // file_size throws when the file is missing, so this also fails if no PDF was made.
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    EXPECT_TRUE(boxes.requests().empty());
}

}  // namespace
}  // namespace analysis::setupsheet::ui
