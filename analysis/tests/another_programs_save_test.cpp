// The analysis program on the sample install while another program (config) saves the channel
// descriptor file: within a few seconds, with no restart, the windows opened next show what the
// file holds (Edit Channel, Channel Properties), the open numeric panel and graph are drawn with
// it, and a value the user sets back to what the window showed before is written. A channel whose
// descriptor the other program renamed is not followed, and a scale set for it is refused naming
// both names. Options and Report Setup open on the settings as they stand.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "analysis/dialogs/ui/frmChlProperties.h"
#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/surface_view.h"
#include "shared/channel_descriptors.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/held_tick.h"

namespace {

using analysis::mainwindow::WindowKind;

class AnotherProgramsSave : public analysis_test::AnalysisOnTheSample {
protected:
    std::string setup() const { return home + "/Setup"; }
    std::string dsc() const { return shared::ChannelDescriptorPath(setup()); }
    analysis::core::AnalysisSession& session() { return program->main().session(); }
    const analysis::core::ChannelRecord& firstChannel() {
        const auto& outing =
            session().currentFolder().Outings[static_cast<std::size_t>(session().CurrentOuting)];
        return outing.Channels.at(0);
    }
    shared::ChannelDescriptor onDisk(std::int16_t index) const {
        shared::ChannelDescriptorTable table;
        EXPECT_TRUE(shared::ReadChannelDescriptors(setup(), table).ok());
        return table.Descriptors.at(static_cast<std::size_t>(index));
    }
    // Whether the first channel's copy of its descriptor is the file's now: the follow ran.
    bool followed() {
        const auto& record = firstChannel();
        shared::ChannelDescriptorTable table;
        if (!shared::ReadChannelDescriptors(setup(), table).ok()) return false;
        return record.DescriptorAsRead == shared::descriptorBytesAsRead(table, record.DescriptorIndex);
    }
    // Channel Table > Edit Channel on the first channel, `inside` run on the editor.
    void editFirstChannel(const std::function<void(QDialog&)>& inside) {
        openAndRun("mnuChlData", "frmChlData",
                   [&](QDialog& table) { analysis_test::editChannelOfTable(table, 0, inside); });
    }
    static QString box(QDialog& editor, const char* name) {
        auto* b = editor.findChild<QLineEdit*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b ? b->text() : QString();
    }
    std::vector<std::string> said() const {
        std::vector<std::string> all;
        for (const auto& m : messages.requests()) all.push_back(m.text.toStdString());
        return all;
    }
    QImage graphPicture() {
        QWidget* graph = program->main().folderWindow(WindowKind::Graph);
        auto* view = graph ? graph->findChild<platform::ui::SurfaceView*>("picGraph") : nullptr;
        return view ? view->surface().image().copy() : QImage();
    }
};

// A value another program saves in the first channel's descriptor, as Edit Channel shows it.
struct SavedThere {
    const char* what;
    const char* box;  // Edit Channel's box of the value
    std::function<platform::Status(const std::string& dsc)> save;
    std::function<bool(const QString& shown)> showsTheirs;
    // Whether a descriptor holds the value a box shows.
    std::function<bool(const shared::ChannelDescriptor&, const QString& shown)> holds;
    bool drawn;  // the open graph draws it (the axis's units)
};

TEST_F(AnotherProgramsSave, TheNextWindowShowsTheFilesValueAndTheValueSetBackIsWritten) {
    const SavedThere cases[] = {
        {"units", "txtChlUnits",
         [](const std::string& f) { return testdata::changeEveryDescriptorUnits(f, "psi"); },
         [](const QString& shown) { return shown.trimmed() == "psi"; },
         [](const shared::ChannelDescriptor& d, const QString& shown) {
             return platform::fetchText(d.ChannelUnits) == shown.trimmed().toStdString();
         },
         true},
        {"upper scale", "txtscale(1)",
         [](const std::string& f) { return testdata::changeEveryDescriptorUpperScale(f, 777.0f); },
         [](const QString& shown) { return shown.toDouble() == 777.0; },
         [](const shared::ChannelDescriptor& d, const QString& shown) {
             return d.UpperScale == shown.toFloat();
         },
         false},
    };
    // The numeric panel open over the shown traces, its headings with their units.
    ASSERT_TRUE(program->main().actions().trigger("mnuNumericData"));
    auto* numeric = program->main().folderWindow(WindowKind::Numeric);
    ASSERT_NE(numeric, nullptr);
    auto* headings = numeric->findChild<QListWidget*>("lstData");
    ASSERT_NE(headings, nullptr);
    ASSERT_GT(headings->count(), 0);
    const auto heading = [&] { return headings->count() > 0 ? headings->item(0)->text() : QString(); };
    ASSERT_FALSE(heading().contains("(psi)")) << heading().toStdString();

    for (const SavedThere& c : cases) {
        SCOPED_TRACE(c.what);
        QString before;
        editFirstChannel([&](QDialog& editor) { before = box(editor, c.box); });
        ASSERT_FALSE(c.showsTheirs(before));
        const QImage drawnBefore = graphPicture();

        ASSERT_TRUE(c.save(dsc()).ok());
        ASSERT_TRUE(test_support::runTick(program->main()));
        ASSERT_TRUE(followed()) << "the follow timer ran";
        QCoreApplication::processEvents();

        // The open graph was drawn again over what the file holds now: its axis carries the units.
        const QImage drawnAfter = graphPicture();
        if (c.drawn) {
            EXPECT_NE(drawnAfter, drawnBefore) << "the graph was drawn again";
        }
        program->main().RedrawFolderWindows();
        EXPECT_EQ(graphPicture(), drawnAfter) << "as the channels stand now";

        // The window opened now shows the file's value; the user sets back the value it showed
        // before, and OK writes it with no box.
        const std::size_t boxes = messages.requests().size();
        bool open = true;
        editFirstChannel([&](QDialog& editor) {
            EXPECT_TRUE(c.showsTheirs(box(editor, c.box))) << box(editor, c.box).toStdString();
            editor.findChild<QLineEdit*>(c.box)->setText(before);
            editor.findChild<QPushButton*>("cmdOK")->click();
            open = editor.isVisible();
        });
        EXPECT_FALSE(open) << "saved and closed";
        EXPECT_EQ(messages.requests().size(), boxes) << said().back();
        const std::int16_t index = firstChannel().DescriptorIndex;
        EXPECT_TRUE(c.holds(onDisk(index), before)) << "the value set back is written";
        EXPECT_FALSE(c.holds(onDisk(static_cast<std::int16_t>(index + 1)), before))
            << "another descriptor keeps the other program's value";
    }
    // The numeric panel's headings carry the units the other program saved.
    EXPECT_TRUE(heading().contains("(psi)")) << heading().toStdString();

    // Channel Properties opened now shows the file's units of the first channel.
    ASSERT_TRUE(testdata::changeEveryDescriptorUnits(dsc(), "kPa").ok());
    ASSERT_TRUE(test_support::runTick(program->main()));
    ASSERT_TRUE(followed()) << "the follow timer ran";
    program->main().actions().trigger("mnuChannelProperties");
    analysis::dialogs::ui::frmChlProperties* properties = nullptr;
    for (QMdiSubWindow* w : program->main().mdiArea()->subWindowList()) {
        if (auto* p = qobject_cast<analysis::dialogs::ui::frmChlProperties*>(w->widget())) properties = p;
    }
    ASSERT_NE(properties, nullptr);
    auto* grid = properties->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    QString units = "(no Units row)";
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 0) && grid->item(r, 0)->text() == "Units") units = grid->item(r, 1)->text();
    }
    EXPECT_EQ(units.trimmed(), "kPa");
}

// Another program saves a setting a window shows after the program read it: the window opened then
// shows the settings' value; the user sets the one the program held before, and OK writes it.
TEST_F(AnotherProgramsSave, SettingsWindowsOpenOnTheSettingsAnotherProgramSaved) {
    struct SettingWindow {
        const char* what;
        const char* command;
        const char* section;
        const char* name;
        std::function<std::string()> held;  // the program's value before the other program's save
        std::function<std::string(const std::string& held)> theirs;
        std::function<QString(QDialog&)> shown;
        std::function<void(QDialog&, const std::string&)> set;
    };
    const SettingWindow windows[] = {
        {"Options, the scroll step", "mnuOptions", "Analysis\\UserOptions", "ScrollPercent",
         [&] { return std::to_string(static_cast<int>(session().Options.ScrollPercent)); },
         [](const std::string& held) { return std::string(held == "75" ? "5" : "75"); },
         [](QDialog& w) { return w.findChild<QComboBox*>("cboScroll")->currentText(); },
         [](QDialog& w, const std::string& value) {
             auto* scroll = w.findChild<QComboBox*>("cboScroll");
             scroll->setCurrentIndex(scroll->findText(QString::fromStdString(value)));
         }},
        {"Report Setup, the template", "mnuReportSetup", "Analysis\\Reports", "Template",
         [&] { return session().Options.Template; },
         [](const std::string& held) { return held + "-theirs.xlsx"; },
         [](QDialog& w) { return w.findChild<QLineEdit*>("txtReport")->text(); },
         [](QDialog& w, const std::string& value) {
             w.findChild<QLineEdit*>("txtReport")->setText(QString::fromStdString(value));
         }},
    };
    auto opened = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(opened.ok());
    platform::SettingsStore& other = **opened;
    for (const SettingWindow& c : windows) {
        SCOPED_TRACE(c.what);
        const std::string held = c.held();
        const std::string theirs = c.theirs(held);
        ASSERT_TRUE(other.saveString(c.section, c.name, theirs));
        QString shown;
        bool open = true;
        openAndRun(c.command, nullptr, [&](QDialog& w) {
            shown = c.shown(w);
            c.set(w, held);
            w.findChild<QPushButton*>("cmdOK")->click();
            open = w.isVisible();
        });
        EXPECT_EQ(shown.toStdString(), theirs) << "the window shows the settings' value";
        EXPECT_FALSE(open);
        EXPECT_TRUE(said().empty()) << said().front();
        EXPECT_EQ(other.getString(c.section, c.name), held) << "the value set back is written";
    }
}

// Another program renames the first channel's descriptor in place (before Edit Channel opens, and
// while it is open): the channel does not take that descriptor's settings, and a scale set for it
// is refused, naming both names, with nothing written.
TEST_F(AnotherProgramsSave, AScaleForAChannelRenamedThereIsRefusedNamingBothNames) {
    const std::int16_t index = firstChannel().DescriptorIndex;
    const std::string name = platform::fetchText(onDisk(index).ChannelName);
    int round = 0;
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "while the window is open" : "before the window opens");
        const std::string renamed = "Renamed " + std::to_string(++round);
        const auto rename = [&] {
            shared::ChannelDescriptorTable table;
            ASSERT_TRUE(shared::ReadChannelDescriptors(setup(), table).ok());
            shared::ChannelDescriptor d = table.Descriptors.at(static_cast<std::size_t>(index));
            const std::string known = platform::fetchText(d.ChannelName);
            platform::storeText(d.ChannelName, renamed);
            d.UpperScale = 333.0f;
            ASSERT_TRUE(shared::UpdateChannelDescriptor(setup(), table, d, known).ok());
        };
        if (!whileOpen) {
            rename();
            ASSERT_TRUE(test_support::runTick(program->main()));
            ASSERT_EQ(platform::fetchText(
                          session().Descriptors.Descriptors.at(static_cast<std::size_t>(index)).ChannelName),
                      renamed);
        }
        const auto theirs = platform::readFile(dsc()).value();
        const std::size_t boxes = messages.requests().size();
        bool open = false;
        editFirstChannel([&](QDialog& editor) {
            EXPECT_NE(box(editor, "txtscale(1)").toDouble(), 333.0)
                << "the renamed descriptor is not followed";
            if (whileOpen) rename();
            editor.findChild<QLineEdit*>("txtscale(1)")->setText("444");
            editor.findChild<QPushButton*>("cmdOK")->click();
            open = editor.isVisible();
        });
        ASSERT_GT(messages.requests().size(), boxes);
        const std::string refused = messages.requests().back().text.toStdString();
        EXPECT_NE(refused.find("holds " + renamed + ", not " + name), std::string::npos) << refused;
        if (!whileOpen) {
            EXPECT_EQ(platform::readFile(dsc()).value(), theirs) << "nothing written";
        }
        EXPECT_EQ(onDisk(index).UpperScale, 333.0f);
        EXPECT_EQ(platform::fetchText(onDisk(index).ChannelName), renamed);
        EXPECT_TRUE(open) << "the window stays open, as edited";
    }
}

}  // namespace
