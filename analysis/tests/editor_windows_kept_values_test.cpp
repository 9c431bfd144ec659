// The analysis program's windows on the sample install keep every value the user did not change:
// two outings of one car hold copies of one descriptor, and a store from one is no other
// program's change to the other; a calibration point only looked at is written back to the last
// bit (never as the text shown); the digital filter dialog left as filled plants nothing, and a
// filter set through Edit Channel is stored in the channel's descriptor.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/dialogs/ui/frmFileLoad.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "shared/car_field_io.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/frmCalibration.h"
#include "shared/ui/frmDataIn.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/qstring_print.h"

namespace {

namespace fs = std::filesystem;

template <class T>
T& control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return *c;
}

class EditorWindowsKeepValues : public analysis_test::AnalysisOnTheSample {
protected:
    std::string dsc() const { return shared::ChannelDescriptorPath(home + "/Setup"); }
    analysis::core::AnalysisSession& session() { return program->main().session(); }
    const analysis::core::OutingRecord& outing() {
        return session().currentFolder().Outings[static_cast<std::size_t>(session().CurrentOuting)];
    }
    shared::ChannelDescriptorTable descriptorsOnDisk() const {
        shared::ChannelDescriptorTable table;
        EXPECT_TRUE(shared::ReadChannelDescriptors(home + "/Setup", table).ok());
        return table;
    }
    std::vector<std::string> said() const {
        std::vector<std::string> all;
        for (const auto& m : messages.requests())
            all.push_back(m.title.toStdString() + ": " + m.text.toStdString());
        return all;
    }

    // Channel Table > Edit Channel on the table's first channel, `inside` run on the editor.
    void editFirstChannel(const std::function<void(QDialog&)>& inside) {
        openAndRun("mnuChlData", "frmChlData",
                   [&](QDialog& table) { analysis_test::editChannelOfTable(table, 0, inside); });
    }
    // The program closed and started again on the same install and settings.
    void restart() {
        program->main().close();
        program.reset();
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        program.emplace(std::move(*store));
        ASSERT_TRUE(test_support::holdTick(program->main()));  // the test runs the tick
        ASSERT_TRUE(program->main().MDIForm_Load());
        program->main().show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(session().currentFolder().Outings[0].Loaded) << "the sample outing did not reopen";
    }
    static void typeUpperAndOk(QDialog& editor, const QString& upper) {
        control<QLineEdit>(editor, "txtscale(1)").setText(upper);
        control<QPushButton>(editor, "cmdOK").click();
    }
};

// Two outings of one car: the sample outing and a copy of it, added through the outing dialog.
// The same channel edited in the second, then in the first: no box blaming another program, and
// the second edit stands. The first's copy of the descriptor was not refreshed by the store from
// the second, so its base still held the value before it, and the second edit was asked about.
TEST_F(EditorWindowsKeepValues, TwoOutingsOfOneCarStoreOneChannelWithNoBox) {
    const fs::path copies = fs::path(dir.path()) / "copies";
    fs::create_directories(copies);
    fs::copy_file(outing().DataFilePath, copies / "RUN2.DAT");
    auto picked = test_support::onNextDialog<analysis::dialogs::ui::frmFileLoad>(
        [&](analysis::dialogs::ui::frmFileLoad& dialog) {
            dialog.setFolder(copies.string());
            auto& list = control<QTreeWidget>(dialog, "lvwData");
            ASSERT_EQ(list.topLevelItemCount(), 1);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              list.visualItemRect(list.topLevelItem(0)).center());
            QTest::mouseClick(&control<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
    ASSERT_TRUE(program->main().actions().trigger("mnuAddOutings"));
    ASSERT_TRUE(picked.wait());
    ASSERT_TRUE(session().currentFolder().Outings[1].Loaded);
    ASSERT_EQ(session().CurrentOuting, 1) << "the outing added is the current one";

    editFirstChannel([](QDialog& editor) { typeUpperAndOk(editor, "611"); });
    // The user picks the first outing again.
    session().CurrentOuting = 0;
    session().currentFolder().CurrentOuting = 0;
    bool open = true;
    editFirstChannel([&](QDialog& editor) {
        typeUpperAndOk(editor, "622");
        open = editor.isVisible();
    });
    EXPECT_TRUE(said().empty()) << said().front();
    EXPECT_FALSE(open) << "saved and closed";
    int at611 = 0, at622 = 0;
    for (const auto& d : descriptorsOnDisk().Descriptors) {
        at611 += d.UpperScale == 611.0f;
        at622 += d.UpperScale == 622.0f;
    }
    EXPECT_EQ(at611, 0);
    EXPECT_EQ(at622, 1);
}

// Current Calibration: the first point of the table set to 123.4567 and saved; opened again, the point shown
// as "123.5" is picked, Edit Value, and both boxes left with OK (its value and its bits), and saved: the
// outing's file is not written, and the point keeps its value to the last bit. It used to be written as
// 123.5.
TEST_F(EditorWindowsKeepValues, CurrentCalibrationKeepsAPointOnlyLookedAt) {
    const std::string path = outing().DataFilePath;
    const auto sample = platform::readFile(path).value();
    const auto asCalibration = [](QDialog& w) { return qobject_cast<shared::ui::frmCalibration*>(&w); };
    openAndRun("mnuCalEdit", "frmCalibration", [&](QDialog& w) {
        auto* window = asCalibration(w);
        ASSERT_NE(window, nullptr);
        window->selectPoint(0);
        window->askValue = [](const std::string& prompt, float start) {
            return std::optional<float>(prompt.find("Y Value") != std::string::npos ? 123.4567f : start);
        };
        window->EditCalValue();
        control<QAction>(w, "mnuSave").trigger();
    });
    ASSERT_TRUE(said().empty()) << said().front();
    const auto written = platform::readFile(path).value();
    ASSERT_NE(written, sample) << "the point typed is saved";

    std::vector<QString> shown;
    openAndRun("mnuCalEdit", "frmCalibration", [&](QDialog& w) {
        auto& points = control<QTreeWidget>(w, "lvwCalibration");
        QTreeWidgetItem* point = points.topLevelItem(0);
        ASSERT_NE(point, nullptr) << points.topLevelItemCount() << " points shown of "
                                  << w.windowTitle().toStdString();
        // The boxes the point opens (its value, and its bits where no live value is held) are
        // each left as filled, with OK, as they come.
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            auto* box = qobject_cast<shared::ui::frmDataIn*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool()) return;
            box->setProperty("answered", true);
            shown.push_back(control<QLineEdit>(*box, "txtDataIn").text());
            QTest::mouseClick(&control<QPushButton>(*box, "cmdOK"), Qt::LeftButton);
        });
        boxes.start(20);
        points.scrollToItem(point);
        QTest::mouseClick(points.viewport(), Qt::LeftButton, {}, points.visualItemRect(point).center());
        control<QAction>(w, "mnuEdit").trigger();  // Calibrate > Edit Value
        boxes.stop();
        control<QAction>(w, "mnuSave").trigger();
    });
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "123.5") << "the point is shown rounded";
    EXPECT_TRUE(said().empty()) << said().front();
    EXPECT_EQ(platform::readFile(path).value(), written) << "nothing written";
}

// Channel Table > Edit Channel > Digital Filters, OK with nothing changed, then OK of the editor:
// nothing planted (the smoothing and kernel the dialog cannot show stay), the descriptor file is
// not written. A filter type chosen there is stored in the channel's descriptor at the editor's
// OK, and the editor shows it after the program is started again.
TEST_F(EditorWindowsKeepValues, DigitalFiltersThroughEditChannel) {
    QString chosen;  // the filter the editor shows once Digital Filters closed
    const auto filterThenOk = [&](const std::function<void(QDialog&)>& inFilters) {
        editFirstChannel([&](QDialog& editor) {
            auto watch = test_support::onNextDialog<QDialog>([&](QDialog& filters) {
                EXPECT_EQ(filters.windowTitle(), "Digital Filters");
                inFilters(filters);
                QTest::mouseClick(&control<QPushButton>(filters, "cmdOK"), Qt::LeftButton);
            });
            QTest::mouseClick(&control<QPushButton>(editor, "cmdFilter"), Qt::LeftButton);
            EXPECT_TRUE(watch.wait());
            chosen = control<QLabel>(editor, "lblFilter").text();
            control<QPushButton>(editor, "cmdOK").click();
        });
    };
    const auto before = platform::readFile(dsc()).value();
    filterThenOk([](QDialog&) {});
    EXPECT_TRUE(said().empty()) << said().front();
    EXPECT_EQ(platform::readFile(dsc()).value(), before) << "nothing written";
    const QString unfiltered = chosen;

    filterThenOk([](QDialog& filters) { control<QComboBox>(filters, "cboType").setCurrentIndex(2); });
    EXPECT_TRUE(said().empty()) << said().front();
    // One descriptor written: its filter type is the one chosen, every other field as it was.
    const auto after = platform::readFile(dsc()).value();
    ASSERT_EQ(after.size(), before.size());
    int written = 0;
    constexpr std::size_t kSize = shared::ChannelDescriptor::kSize;
    for (std::int64_t k = 0; shared::descriptorOffset(k) + kSize <= after.size(); ++k) {
        const auto at = static_cast<std::size_t>(shared::descriptorOffset(k));
        const auto now = std::span<const std::uint8_t>(after).subspan(at, kSize);
        const auto then = std::span<const std::uint8_t>(before).subspan(at, kSize);
        if (std::equal(now.begin(), now.end(), then.begin())) continue;
        ++written;
        const auto stored = shared::readRecord<shared::ChannelDescriptor>(now);
        auto was = shared::readRecord<shared::ChannelDescriptor>(then);
        EXPECT_NE(stored.FilterType, was.FilterType) << "the filter is in the descriptor file";
        was.FilterType = stored.FilterType;
        std::vector<std::uint8_t> expected(kSize);
        shared::writeRecord(expected, 0, was);
        EXPECT_TRUE(std::equal(now.begin(), now.end(), expected.begin())) << "the filter type alone";
    }
    EXPECT_EQ(written, 1);

    // Started again, Edit Channel shows the filter chosen.
    const QString stored = chosen;
    EXPECT_NE(stored, unfiltered);
    restart();
    editFirstChannel(
        [&](QDialog& editor) { EXPECT_EQ(control<QLabel>(editor, "lblFilter").text(), stored); });
}

}  // namespace
