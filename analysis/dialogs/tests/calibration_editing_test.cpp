// "C&urrent Calibration": the calibration editor over a loaded outing's analog channels, what
// follows a save, a cancel and a failed store, and its refusals.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/dialogs/ui/calibration_editors.h"
#include "shared/ui/frmCalibration.h"
#include "dialog_fixture.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::dialogs::ui {
namespace {

using shared::ui::frmCalibration;

// Starts each test with RUN.DAT loaded in slot 0 of folder 0. Tests drive the editor from a
// callback while the command runs, then compare three places: the outing's records, the bytes of
// the file and the host's redraw count.
class CalibrationEditing : public test::DialogFixture {
protected:
    void SetUp() override {
        // The application object has to exist before any widget is made.
        test_support::guiApp();
        DialogFixture::SetUp();
        path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(0, 0, path));
    }

    /// Opens the editor, lets `drive` work in it once it shows, and returns the command's result.
    bool edit(const std::function<void(frmCalibration&)>& drive) {
        // The callback is registered first because OpenCalEditWindow returns its result only after
        // the editor has been driven and closed. The later wait confirms that the editor really
        // showed.
        auto shown = test_support::onNextDialog<frmCalibration>(drive);
        const bool stored = OpenCalEditWindow(host, nullptr);
        EXPECT_TRUE(shown.wait());
        return stored;
    }
    /// Sets the shown channel's zero offset as "Channel &Offset" does.
    static void setOffset(frmCalibration& editor, float value) {
        // Replaces the editor's value prompt with a fixed answer, so no input dialog opens.
        editor.askValue = [value](const std::string&, float) { return std::optional<float>(value); };
        editor.channelOffset();
    }
    static float zeroOffsetInFile(const std::string& file, std::size_t id) {
        // Calibration records are 100 bytes each from 0x2000, with the offset at byte 2: id 4 is
        // read at 8192 + 400 + 2 = 8594.
        auto bytes = platform::readFileAt(file, 0x2000 + 100 * id + 2, 4);
        std::uint32_t w = 0;
        // Assembles a little-endian float from its top byte down: 1.5f is 0x3FC00000, stored as 00
        // 00 C0 3F, so 3F is taken first.
        for (int i = 3; i >= 0; --i) w = (w << 8) | (*bytes)[static_cast<std::size_t>(i)];
        return std::bit_cast<float>(w);
    }

    std::string path;
    // Collects the message boxes shown and supplies the queued answers. Requests add up over a
    // test, so tests with several cases compare against a count taken beforehand.
    platform::ui::ScopedMessageHandler messages;
};

// The editor draws its graph as it opens; it stayed blank until something redrew it.
TEST_F(CalibrationEditing, TheEditorsGraphIsDrawnAsItOpens) {
    // These starting values fail the checks at the end if the callback never gets as far as
    // measuring the image.
    int blue = -1, width = 0;
    EXPECT_FALSE(edit([&](frmCalibration& editor) {
        auto* graph = editor.findChild<QWidget*>("picCalGraph");
        ASSERT_NE(graph, nullptr);
        const QImage image = graph->grab().toImage();
        width = image.width();
        blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Thresholds instead of one exact colour let slightly blended line pixels count as
                // blue too.
                if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
            }
        editor.exitWindow();
    }));
    EXPECT_GT(width, 300);
    // One line a single pixel high gives at most `width` blue pixels, so passing needs more than
    // that one line.
    EXPECT_GT(blue, width);  // the axes and the grid
}

TEST_F(CalibrationEditing, TheEditorShowsTheFirstChannelWithoutTheLoggerCommands) {
    EXPECT_FALSE(edit([](frmCalibration& editor) {
        EXPECT_EQ(editor.windowTitle(), "Calibration : Oil Temp - ID(003)");
        EXPECT_FALSE(editor.findChild<QAction*>("mnuParameters")->isEnabled());
        EXPECT_FALSE(editor.timer2()->isActive());
        // Only the outing's channels are stepped through.
        editor.previousChannel();
        // Stepping back from the first channel stays on it.
        EXPECT_EQ(editor.shownChannel(), 3);
        editor.nextChannel();
        editor.nextChannel();
        editor.nextChannel();
        // Three steps from 3 pass 4, reach 5 and stay there; wrapping round would have ended on 3
        // again.
        EXPECT_EQ(editor.shownChannel(), 5);
        editor.exitWindow();
    }));
    EXPECT_EQ(host.redraws, 0);
}

TEST_F(CalibrationEditing, SavedChangesReachTheOutingAndItsFileAndRedrawTheFolder) {
    const auto before = platform::readFile(path);
    // The samples are marked valid by hand so that the kFalse found after the save proves the
    // store cleared them.
    for (auto& lap : outing().Laps)
        for (auto& lc : lap.Channels) lc.SamplesValid = core::kTrue;
    EXPECT_TRUE(edit([](frmCalibration& editor) {
        // One step moves from id 3 to id 4, which is Channels[1] in the outing and record 4 in the
        // file.
        editor.nextChannel();
        setOffset(editor, 1.5f);
        editor.saveChanges();
    }));
    EXPECT_EQ(host.redraws, 1);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(outing().Channels[1].ZeroOffset, 1.5f);
    EXPECT_EQ(zeroOffsetInFile(path, 4), 1.5f);
    EXPECT_EQ(outing().Laps[0].Channels[0].SamplesValid, core::kFalse);
    // The record is overwritten in place, so the file neither grows nor shrinks.
    EXPECT_EQ(platform::readFile(path)->size(), before->size());
}

TEST_F(CalibrationEditing, ChangesNotSavedWriteNothing) {
    // Read before the editor opens, so the later comparison covers every byte of the file and not
    // just the offset.
    const auto before = platform::readFile(path);
    // Closing after a change asks first; No keeps the file as it was.
    messages.queueAnswer(platform::ui::Answer::No);
    EXPECT_FALSE(edit([](frmCalibration& editor) {
        setOffset(editor, 2.0f);
        editor.exitWindow();
    }));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "Save Calibration Changes ?");
    EXPECT_EQ(*platform::readFile(path), *before);
    EXPECT_EQ(outing().Channels[0].ZeroOffset, 0.0f);
    EXPECT_EQ(host.redraws, 0);
}

TEST_F(CalibrationEditing, AFailedStoreIsReportedAndTheEditsAreKept) {
    EXPECT_FALSE(edit([this](frmCalibration& editor) {
        setOffset(editor, 3.0f);
        // Removed only once the editor is open with an edit, so it is the store that fails and not
        // the opening.
        std::filesystem::remove(path);
        editor.saveChanges();
        // The window stays open with the edit; closing it then asks again.
        EXPECT_TRUE(editor.isVisible());
        // Queued after the failed save, so the answer is there for the question on closing and not
        // for the failure report.
        messages.queueAnswer(platform::ui::Answer::No);
        editor.exitWindow();
    }));
    // The order matters: first the failure report from the save, then the question from closing
    // with the edit still unsaved.
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[0].title, "Edit calibrations");
    EXPECT_EQ(messages.requests()[0].text, "Error updating calibrations");
    EXPECT_EQ(messages.requests()[1].text, "Save Calibration Changes ?");
    // The failed store must not create a new file at the path.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(host.redraws, 0);
    // The editor opens on the edit again, to be saved once the file is back.
    EXPECT_EQ(outing().Channels[0].ZeroOffset, 3.0f);
}

// Save Changes writes before the window closes: where another program changed the same offset
// meanwhile, the box names it; No keeps the window open with the edit (and the file's value), and
// a second Save Changes with Yes writes the edit.
TEST_F(CalibrationEditing, NoToAnotherProgramsChangeKeepsTheEditorOpenWithTheEdit) {
    // Stays at -1 when the window has closed, so the single check for 4 covers both that the
    // editor is open and that it still shows the same channel.
    int shownAfterNo = -1;
    float offsetAfterNo = 0;
    EXPECT_TRUE(edit([&](frmCalibration& editor) {
        editor.nextChannel();
        setOffset(editor, 1.5f);
        // Another program moves the same offset.
        const auto other = std::bit_cast<std::array<std::uint8_t, 4>>(2.5f);
        // Writes straight to the offset of id 4, the bytes zeroOffsetInFile reads, without the
        // loaded outing knowing. 2.5 differs from the edit's 1.5, so the file tells whose value
        // won.
        ASSERT_TRUE(platform::writeFileAt(path, 0x2000 + 100 * 4 + 2, other));
        messages.queueAnswer(platform::ui::Answer::No);
        editor.saveChanges();
        shownAfterNo = editor.isVisible() ? editor.shownChannel() : -1;
        // Read between the two saves, because the second one overwrites the other program's value.
        offsetAfterNo = zeroOffsetInFile(path, 4);
        messages.queueAnswer(platform::ui::Answer::Yes);
        editor.saveChanges();
    }));
    EXPECT_EQ(shownAfterNo, 4);
    EXPECT_EQ(offsetAfterNo, 2.5f);
    // One question for each save. Closing after the accepted save asks nothing more.
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_TRUE(messages.requests()[0].text.contains("changed")) << messages.requests()[0].text.toStdString();
    EXPECT_EQ(zeroOffsetInFile(path, 4), 1.5f);
    EXPECT_EQ(outing().Channels[1].ZeroOffset, 1.5f);
    // Only the save that was written redraws; the one answered with No does not.
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(CalibrationEditing, RefusalsComeBeforeTheEditor) {
    testdata::LoggerDataWriter ecuOnly;
    // Id 130 is an ECU channel, so this outing has channels but no analog ones.
    ecuOnly.channel(130, 3, 2, testdata::samplesI16(std::vector<int>(300, 40))).loggedTime(3000);
    ASSERT_TRUE(ecuOnly.write(dir.path() / "ECU.DAT").ok());
    testdata::LoggerDataWriter converted;
    converted.channel(3, 3, 4, testdata::samplesF32(std::vector<float>(300, 1.0f)))
        .loggedTime(3000)
        .converted();
    ASSERT_TRUE(converted.write(dir.path() / "CONV.CNV").ok());
    struct Case {
        int folder;
        const char* file;
        const char* text;
        const char* title;
    };
    // Each case has a folder of its own, away from the outing that SetUp loaded into folder 0. The
    // null file leaves its folder without an outing.
    const Case cases[] = {
        {1, nullptr, "No Outing Loaded", "Calibrations"},
        {2, "ECU.DAT", "No Analog Calibrations", "Calibrations"},
        {3, "CONV.CNV", "Cannot edit calibration for a converted file", "Edit ECU Calibration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The command works on the session's current folder and outing, so both are pointed at the
        // case first.
        host.m_session.CurrentFolder = static_cast<std::int16_t>(c.folder);
        host.m_session.CurrentOuting = 0;
        if (c.file) {
            ASSERT_TRUE(openInto(c.folder, 0, dir.file(c.file)));
        }
        // Requests from earlier cases are still listed, so exactly one more is expected.
        const std::size_t shown = messages.requests().size();
        EXPECT_FALSE(OpenCalEditWindow(host, nullptr));
        ASSERT_EQ(messages.requests().size(), shown + 1);
        EXPECT_EQ(messages.requests().back().text, c.text);
        EXPECT_EQ(messages.requests().back().title, c.title);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(host.redraws, 0);
}

// The scale and offset editors follow the same steps around their own dialogs.
TEST_F(CalibrationEditing, ScaleAndOffsetEditsAreStoredRedrawnOrKeptOnFailure) {
    testdata::LoggerDataWriter w;
    const auto block = testdata::samplesI16(std::vector<int>(300, 40));
    // Channel index 0 is analog, 1 is ECU and 2 is expansion; the cases below pick 1 and 2 by
    // these positions.
    w.channel(3, 3, 2, block).channel(130, 3, 2, block).channel(226, 3, 2, block).loggedTime(3000);
    ASSERT_TRUE(w.write(dir.path() / "ECU.DAT").ok());
    const std::string file = dir.file("ECU.DAT");
    struct Case {
        const char* name;
        bool (*open)(mainwindow::FolderHost&, QWidget*);
        std::size_t channel;
        std::size_t scaleAt;
    };
    // The last value is the file offset of the scale's four bytes: 0x3C00 + 32 = 0x3C20 for ECU
    // and 0x3A00 + 16 = 0x3A10 for expansion.
    const Case cases[] = {
        {"ECU", OpenECUEditWindow, 1, 0x3C00 + 16 * 2},
        {"expansion", OpenExpEditWindow, 2, 0x3A00 + 8 * 2},
    };
    // Types a scale and closes with OK or by rejecting, then returns the command's result. Both
    // editors share the box and button names, so one driver serves both.
    const auto run = [this](const Case& c, const char* scale, bool ok) {
        auto shown = test_support::onNextDialog<CalibrationEditor>([scale, ok](CalibrationEditor& editor) {
            auto* box = editor.findChild<QLineEdit*>("txtScale");
            test_support::typeOver(box, scale);
            // Sent by hand so that the box handles losing focus before the dialog is closed.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(box, &out);
            if (ok) {
                editor.findChild<QPushButton*>("cmdOK")->click();
            } else {
                editor.reject();
            }
        });
        return c.open(host, nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case removes the file at its end, so it is written afresh here.
        ASSERT_TRUE(w.write(file).ok());
        ASSERT_TRUE(openInto(0, 0, file));
        // The host's counter runs on across the cases, so each one measures from its own start.
        const int redraws = host.redraws;
        const auto before = platform::readFile(file);

        // Rejecting after typing 7 must leave both the file and the record as they were.
        EXPECT_FALSE(run(c, "7", false));
        EXPECT_EQ(*platform::readFile(file), *before);
        EXPECT_EQ(outing().Channels[c.channel].CoefficientB, 0.0f);

        EXPECT_TRUE(run(c, "2.5", true));
        EXPECT_EQ(host.redraws, redraws + 1);
        // The float is little-endian, so bytes 3 and 2 hold its upper half.
        const auto scale = platform::readFileAt(file, c.scaleAt, 4);
        EXPECT_EQ((*scale)[3], 0x40);  // 2.5f = 0x40200000
        EXPECT_EQ((*scale)[2], 0x20);

        // With the file gone the store fails and reports, yet the record keeps the new scale of 4.
        std::filesystem::remove(file);
        const std::size_t shown = messages.requests().size();
        EXPECT_FALSE(run(c, "4", true));
        ASSERT_EQ(messages.requests().size(), shown + 1);
        EXPECT_EQ(messages.requests().back().title, "ECU calibrations");
        EXPECT_EQ(messages.requests().back().text, "Error updating calibrations");
        EXPECT_EQ(host.redraws, redraws + 1);
        EXPECT_EQ(outing().Channels[c.channel].CoefficientB, 4.0f);
    }
}

// The editors show a scale to seven digits: a click into the box and OK wrote the text back, so
// a scale of 0.0048828125 became 0.004882812 in the outing and its file. A box left as filled now
// keeps the value stored.
TEST_F(CalibrationEditing, AScaleLeftAsFilledKeepsItsStoredValue) {
    testdata::LoggerDataWriter w;
    const auto block = testdata::samplesI16(std::vector<int>(300, 40));
    w.channel(3, 3, 2, block).channel(130, 3, 2, block).channel(226, 3, 2, block).loggedTime(3000);
    const std::string file = dir.file("ECU.DAT");
    struct Case {
        const char* name;
        bool (*open)(mainwindow::FolderHost&, QWidget*);
        std::size_t channel;
    };
    const Case cases[] = {{"ECU", OpenECUEditWindow, 1}, {"expansion", OpenExpEditWindow, 2}};
    // Equals 5/1024, which a float holds exactly, but it has eight significant digits, so text of
    // seven cannot carry it.
    const float stored = 0.0048828125f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w.write(file).ok());
        ASSERT_TRUE(openInto(0, 0, file));
        // Set in the record only, after the file was loaded. The file does not hold this value, so
        // writing it would show in the byte comparison below.
        outing().Channels[c.channel].CoefficientB = stored;
        const auto before = platform::readFile(file);
        auto shown = test_support::onNextDialog<CalibrationEditor>([](CalibrationEditor& editor) {
            auto* box = editor.findChild<QLineEdit*>("txtScale");
            box->setFocus();
            // Leaves the box without typing, which runs its focus handling on text the user never
            // changed.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(box, &out);
            box->setFocus();
            editor.findChild<QPushButton*>("cmdOK")->click();
        });
        // OK counts as success even when there was nothing to write.
        EXPECT_TRUE(c.open(host, nullptr));
        EXPECT_EQ(outing().Channels[c.channel].CoefficientB, stored);
        // Nothing changed: nothing written.
        EXPECT_EQ(*platform::readFile(file), *before);
    }
}

}  // namespace
}  // namespace analysis::dialogs::ui
