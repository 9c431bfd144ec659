// A setup folder on a share that went away while the configuration program ran leaves its mount
// point: a folder that is there and empty. A window's save then said what the write layer found in
// its place ("it holds 0 bytes, fewer than the 16384 of a car image", "Cannot open ..."). Now each
// window says that the setup folder cannot be reached, naming it and the car file that is not
// there, and that nothing was saved; nothing is made in the empty folder, and once the share is
// back the save goes through.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmMRTelem.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"

namespace {

using namespace config_sample_windows;
namespace fs = std::filesystem;

void toggle(QWidget& w, const char* name) {
    auto* box = w.findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    box->toggle();
}

// Power Options shows the delay or, at some system levels, the excitation masks.
void changePower(QWidget& w) {
    if (auto* delay = w.findChild<QComboBox*>("cboPower"))
        return delay->setCurrentIndex((delay->currentIndex() + 1) % delay->count());
    toggle(w, "chkExcite(1)");
}

void changeTelemetry(QWidget& w) { chooseNewChannel(as<config::features::ui::frmMRTelem>(w)); }

// The change, then OK; a window left open by a save not made is closed.
Step thenOk(std::function<void(QWidget&)> change) {
    return [change = std::move(change)](QWidget& w) {
        change(w);
        pressOk(w);
        if (w.isVisible()) static_cast<QDialog&>(w).reject();
    };
}

class SetupFolderGone : public ConfigWindowsOnTheSample {
protected:
    fs::path setup() const { return m_home / "Setup"; }
    fs::path away() const { return m_home / "Share"; }
    // The share unmounted: its files gone, the mount point left.
    void unmount() {
        fs::create_directory(away());
        for (const auto& entry : fs::directory_iterator(setup()))
            fs::rename(entry.path(), away() / entry.path().filename());
    }
    void mountAgain() {
        for (const auto& entry : fs::directory_iterator(away()))
            fs::rename(entry.path(), setup() / entry.path().filename());
        fs::remove(away());
    }
};

TEST_F(SetupFolderGone, EachWindowSaysTheSetupFolderCannotBeReached) {
    const struct {
        const char* name;
        Opener open;
        std::function<void(QWidget&)> change;
    } cases[] = {
        {"Power Options", treeItem(shared::SetupItem::Power), changePower},
        {"Logging Table", menu("mnuLogTable"), [](QWidget& w) { toggle(w, "chkCyclic"); }},
        {"Engine Logbook", menu("mnuLogbook"), [](QWidget& w) { typeInto(w, "txtNumber", "77"); }},
        {"Telemetry Setup", treeItem(shared::SetupItem::Telemetry), changeTelemetry},
        {"Digital Inputs", menu("mnuDigital"), [](QWidget& w) { typeInto(w, "txtTeeth(0)", "8"); }},
        {"TMS Registration", treeItem(shared::SetupItem::Tms),
         [](QWidget& w) { typeInto(w, "txtPressure", "30"); }},
    };
    const std::string said = "The setup folder " + setup().string() + " cannot be reached: the car file " +
                             shared::carFilePath(setup(), 1).filename().string() +
                             " is not there.\nNothing was saved.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            // The share goes away while the window is open.
            throughWindow(main, c.open, thenOk([&](QWidget& w) {
                              unmount();
                              c.change(w);
                          }));
            EXPECT_TRUE(fs::is_empty(setup())) << "nothing is made in the mount point";
            mountAgain();
        });
        std::string texts;
        for (const auto& m : messages.requests())
            texts += "\n" + m.title.toStdString() + ": " + m.text.toStdString();
        ASSERT_EQ(messages.requests().size(), 1u) << texts;
        EXPECT_EQ(messages.requests()[0].title.toStdString(), "Save File");
        EXPECT_EQ(messages.requests()[0].text.toStdString(), said);
    }
    // Back again, the save goes through.
    platform::ui::ScopedMessageHandler messages;
    const auto before = platform::readFile(shared::carFilePath(setup(), 1).string());
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(main, menu("mnuLogbook"), thenOk([](QWidget& w) { typeInto(w, "txtNumber", "77"); }));
    });
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_NE(platform::readFile(shared::carFilePath(setup(), 1).string()).value(), before.value());
}

// Opened on the empty mount point, the windows that read a file of their own there say that the
// setup folder cannot be reached, not that the file is missing or blank.
TEST_F(SetupFolderGone, WindowsOpenedOnItSaySoOnce) {
    const struct {
        const char* name;
        Opener open;
        const char* title;
    } cases[] = {
        {"Telemetry Setup", treeItem(shared::SetupItem::Telemetry), "Telemetry"},
        {"TMS Registration", treeItem(shared::SetupItem::Tms), "TMS Registration"},
    };
    const std::string said = "The setup folder " + setup().string() + " cannot be reached: the car file " +
                             shared::carFilePath(setup(), 1).filename().string() + " is not there.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            unmount();
            throughWindow(main, c.open, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
            mountAgain();
        });
        std::string texts;
        for (const auto& m : messages.requests())
            texts += "\n" + m.title.toStdString() + ": " + m.text.toStdString();
        ASSERT_EQ(messages.requests().size(), 1u) << texts;
        EXPECT_EQ(messages.requests()[0].title.toStdString(), c.title);
        EXPECT_TRUE(messages.requests()[0].text.toStdString().starts_with(said)) << texts;
        EXPECT_EQ(messages.requests()[0].text.toStdString().find("missing"), std::string::npos) << texts;
    }
}

}  // namespace
