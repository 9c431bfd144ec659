// The on-board math, constants and data conversion windows opened from the main window's rows
// by name (the basic edition hides their entries), and what their commands write.

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/obmath/convert_map.h"
#include "config/obmath/ui/frmConvert.h"
#include "config/obmath/ui/frmEditConvert.h"
#include "config/obmath/ui/frmOBConstants.h"
#include "config/obmath/ui/frmOBMath.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

struct OnboardWindows : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        for (const char* name :
             {"HexDirectory", "DataDirectory", "SetupDirectory", "TrackDirectory", "ReportDirectory",
              "MapDirectory", "LibsDirectory", "PathDirectory", "MathDirectory", "TelemDirectory"}) {
            std::filesystem::create_directories(dir.file(name));
            ASSERT_TRUE(store->saveString("Paths", name, dir.file(name)).ok());
        }
        ASSERT_TRUE(store->saveString("Config\\Hardware", "Level", "4").ok());
    }
    std::unique_ptr<config::frmMDIForm> start() {
        settings = store.get();
        auto window = std::make_unique<config::frmMDIForm>(std::move(store));
        EXPECT_TRUE(window->start());
        return window;
    }
    std::vector<std::uint8_t> car(int n) const {
        return platform::readFile(shared::carFilePath(dir.file("SetupDirectory"), n).string()).value();
    }
    static float single(const std::vector<std::uint8_t>& b, std::size_t at) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(
            b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24)));
    }
    std::string text(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<platform::SettingsStore> store;
    platform::SettingsStore* settings = nullptr;
};

TEST_F(OnboardWindows, OnboardMathRowOpensTheEditorAndItsSaveCompilesIntoTheCarFile) {
    auto main = start();
    // The basic edition hides the entry; the row still runs the window by name.
    auto* entry = main->findChild<QAction*>("mnuOnboardMath");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isVisible());
    std::vector<QString> opened;
    main->runDialog = [&](QDialog& dialog) {
        opened.push_back(dialog.objectName());
        auto& window = dynamic_cast<config::frmOBMath&>(dialog);
        EXPECT_EQ(window.findChild<QPlainTextEdit*>("txtMath")->isEnabled(), false);
        EXPECT_TRUE(window.createChannel("Boost Ratio"));
        window.findChild<QPlainTextEdit*>("txtMath")->setPlainText("2*3+2");
        EXPECT_TRUE(window.SaveMathChanges());
        return 0;
    };
    main->actions().trigger("mnuDisplay");
    EXPECT_TRUE(main->actions().trigger("mnuOnboardMath"));
    EXPECT_EQ(opened, std::vector<QString>{"frmOBMath"});
    EXPECT_EQ(text(dir.file("MathDirectory") + "/OBMATH.DEF"),
              "[Onboard Math Definitions]\r\nBoost_Ratio[000] = 2 * 3 + 2\r\n");
    const auto b = car(1);
    EXPECT_EQ(b[0x1200], 1);
    EXPECT_EQ(b[0x1201], 5);
    EXPECT_EQ(single(b, 0x1600), 2.0f);
    EXPECT_EQ(single(b, 0x1604), 3.0f);
    // The reloaded car has the new math channel.
    EXPECT_TRUE(main->channels().available(192));
    EXPECT_EQ(main->onboardMath().names, std::vector<std::string>{"Boost_Ratio"});
}

TEST_F(OnboardWindows, ConstantsRowSavesBothFilesAndTheValuesReachTheCarFile) {
    auto main = start();
    main->runDialog = [&](QDialog& dialog) {
        auto& window = dynamic_cast<config::frmOBConstants&>(dialog);
        EXPECT_EQ(window.windowTitle(), "Define Constants (1)");
        window.editor().add("Wheelbase", "2.75");
        window.showList(false);
        window.editor().add("Gain", "0.5");
        EXPECT_TRUE(window.SaveChanges());
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuConstants"));
    EXPECT_EQ(text(dir.file("SetupDirectory") + "/CONSTANT.DEF"),
              "[ZAQ Global Constants]\r\nWheelbase = 2.75\r\n");
    EXPECT_EQ(text(dir.file("MathDirectory") + "/OBCONST1.DEF"),
              "[Onboard Constant Definitions]\r\nGain = 0.5\r\n");
    EXPECT_EQ(single(car(1), 0x1680), 0.5f);
    ASSERT_EQ(main->carConstants().size(), 1u);
}

// More than 64 global constants cannot be copied over a car's 64.
TEST_F(OnboardWindows, CopyToOnboardRefusesMoreConstantsThanACarHolds) {
    std::vector<config::OnboardConstant> globals;
    for (int i = 0; i < 65; ++i) globals.push_back({"C" + std::to_string(i), std::to_string(i)});
    config::frmOBConstants window({}, globals, {{"Old", "1"}});
    window.CopyToOnboard();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Constants");
    EXPECT_EQ(window.editor().onboard.size(), 1u);
    globals.resize(64);
    globals[3].value = "book.xlsx!A1";
    config::frmOBConstants fits({}, globals, {});
    fits.CopyToOnboard();
    ASSERT_EQ(fits.editor().onboard.size(), 64u);
    EXPECT_EQ(fits.editor().onboard[3].value, "0");
}

TEST_F(OnboardWindows, TesmarExportConvertsTheChosenFileAskingForUnknownColumns) {
    auto main = start();
    const std::string path = dir.file("DataDirectory") + "/RUN.ASC";
    {
        std::ofstream out(path, std::ios::binary);
        out << "1,\r\n2,\r\nx\r\n0.0,\r\n1.0,\r\nComment,\r\nCar,\r\nTrack,\r\nElapsed Time,Oil,\r\nunits\r\n";
        for (int i = 0; i < 10; ++i) out << "0." << i << "," << i * 10 << "\r\n";
    }
    main->asciiFileChooser = [&](QWidget*, const QString&) {
        return QStringList{QString::fromStdString(path)};
    };
    std::vector<std::string> asked;
    main->runDialog = [&](QDialog& dialog) {
        auto& select = dynamic_cast<config::frmConvert&>(dialog);
        asked.push_back(select.findChild<QLineEdit*>("txtChannel")->text().toStdString());
        select.findChild<QListWidget*>("lstChannels")->setCurrentRow(0);  // [New Definition]
        select.findChild<QPushButton*>("cmdOK")->click();
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuTesmarExport"));
    EXPECT_EQ(asked, (std::vector<std::string>{"Elapsed Time", "Oil"}));
    EXPECT_TRUE(std::filesystem::exists(dir.file("DataDirectory") + "/RUN.CNV"));
    EXPECT_EQ(settings->getString(config::kConvertSection, "Oil"), "Oil, 0.1");

    // "Select Channel" closed by its close box is Cancel: no output, no map entry.
    std::filesystem::remove(dir.file("DataDirectory") + "/RUN.CNV");
    ASSERT_TRUE(settings->deleteValue(config::kConvertSection, "Oil").ok());
    main->runDialog = [&](QDialog& dialog) {
        dialog.show();
        dialog.close();
        EXPECT_EQ(dynamic_cast<config::frmConvert&>(dialog).choice().kind,
                  config::ColumnChoice::Kind::Cancel);
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuTesmarExport"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("DataDirectory") + "/RUN.CNV"));
    EXPECT_FALSE(settings->find(config::kConvertSection, "Oil"));
}

TEST_F(OnboardWindows, EditConvertSavesTheWholeMapInOneChange) {
    auto main = start();
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.01f).ok());
    ASSERT_TRUE(config::WriteConvertEntry(*settings, "Spd", "Speed", 0.05f).ok());
    main->runDialog = [&](QDialog& dialog) {
        auto& edit = dynamic_cast<config::frmEditConvert&>(dialog);
        EXPECT_EQ(edit.entries().size(), 2u);
        edit.DeleteRecord(0);
        EXPECT_TRUE(edit.changed());
        EXPECT_TRUE(edit.SaveChanges());
        return 0;
    };
    EXPECT_TRUE(main->actions().trigger("mnuEditConvert"));
    const auto values = settings->getAllSettings(config::kConvertSection);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "Spd");
    EXPECT_EQ(values[0].second, "Speed, 0.05");
}

}  // namespace
