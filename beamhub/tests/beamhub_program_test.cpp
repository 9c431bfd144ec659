// The radio server's run: it serves before anyone answers a notice of its start-up, and a
// settings file another program holds is waited for, not taken for missing settings.

#include "beamhub/ui/beamhub_program.h"

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "beamhub/tests/test_support.h"
#include "platform/serial/pseudo_terminal.h"
#include "platform/ui/message_box.h"
#include "platform/core/file_util.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/settings_holder.h"

namespace {

using namespace beamhub::testing;

// Settings of one car whose server sends to a loopback listener, in a settings store of its own
// (which the run also takes its one-copy lock beside).
class BeamhubProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        if (const char* old = std::getenv("QUORVANE_SETTINGS")) m_oldSettings = old;
        ::setenv("QUORVANE_SETTINGS", storePath().c_str(), 1);
        auto store = openStore(setup.dir);
        auto opened = platform::PseudoTerminal::open();
        ASSERT_TRUE(opened.ok());
        pty.emplace(std::move(*opened));
        sendToLoopback(*store, listener.port());
        ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", pty->slavePath()).ok());
        ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", setup.path()).ok());
        auto car = emptyCar();
        car.TelemetryFrames[0][0] = 70 | kTwoBytes;
        car.TelemetryChannelCount = 1;
        setup.car(1, car);
        setup.descriptors(descriptorFile(80, {{70, "RPM", "rpm"}}));
    }
    void TearDown() override {
        if (m_oldSettings)
            ::setenv("QUORVANE_SETTINGS", m_oldSettings->c_str(), 1);
        else
            ::unsetenv("QUORVANE_SETTINGS");
    }
    std::string storePath() const { return (setup.dir.path() / "settings.db").string(); }

    SetupFolder setup;
    std::optional<platform::PseudoTerminal> pty;
    test_support::UdpReceiver listener;

private:
    std::optional<std::string> m_oldSettings;
};

// A notice of the start-up once stood in a box that waited for its answer before the server
// started: unanswered, nothing was sent. Now the server sends while the notice stands.
TEST_F(BeamhubProgramTest, ServesWhileAStartUpNoticeStandsUnanswered) {
    // The one-copy lock cannot be made through a link into a folder that is not there.
    const std::string lockPath = storePath() + ".beamhub.lock";
    std::filesystem::create_symlink(setup.dir.path() / "gone" / "beamhub.lock", lockPath);
    std::vector<platform::ui::MessageRequest> shown;
    bool sentWhileShown = false;
    platform::ui::ScopedMessageHandler handler([&](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        // A user who has not answered yet: what the listener hears meanwhile.
        if (shown.size() == 1) sentWhileShown = listener.next(3000).has_value();
        return platform::ui::MessageReply{};
    });
    beamhub::ui::BeamhubProgram program(storePath(), {}, true);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    EXPECT_TRUE(sentWhileShown) << "the server sends before its notice is answered";
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(lockPath))) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].title, "beamhub");
    EXPECT_TRUE(program.serving());
}

// Started while another program held the settings file, the server ended with "Application
// failed to setup multicast server." and never came back. Now it says what it waits for and
// serves once the file is free.
TEST_F(BeamhubProgramTest, WaitsForAHeldSettingsFileAndServesOnceItIsFree) {
    std::vector<platform::ui::MessageRequest> shown;
    platform::ui::ScopedMessageHandler handler([&](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        return platform::ui::MessageReply{};
    });
    test_support::SettingsHolder holder(storePath(), test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    beamhub::ui::BeamhubProgram program(storePath(), {}, true);
    ASSERT_TRUE(program.start()) << "a held settings file does not end the server";
    EXPECT_FALSE(program.serving());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.toStdString(), beamhub::ui::heldSettingsNotice(storePath()));

    holder.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.serving(); }, 15000));
    EXPECT_TRUE(listener.next(3000).has_value()) << "it sends where the settings say";
    EXPECT_EQ(shown.size(), 1u) << "nothing more is said";
}

// The radio server ignored the message log of an unattended run: its boxes went to a screen, or
// nowhere at all where there is none. Now every box is logged there, as in the other programs; a
// multicast port that names no port is said with the setting and its value.
TEST_F(BeamhubProgramTest, AnUnattendedRunLogsItsBoxesAndAPortThatNamesNoneIsSaid) {
#ifndef BEAMHUB_PROGRAM
    GTEST_SKIP() << "the radio server is built only with the programs";
#else
    {
        auto store = openStore(setup.dir);
        ASSERT_TRUE(store->saveString("Telemetry\\Multicast", "Port", "abc").ok());
    }
    const std::string log = (setup.dir.path() / "messages.log").string();
    test_support::ProgramProcess program(BEAMHUB_PROGRAM, setup.path(), storePath());
    program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    ASSERT_TRUE(program.start());
    EXPECT_EQ(program.waitForExit(20000), 0);
    const auto logged = platform::readFile(log);
    ASSERT_TRUE(logged.ok()) << "nothing was logged: " << program.errorText();
    const std::string text(logged->begin(), logged->end());
    EXPECT_NE(text.find("beamhub: Application failed to setup multicast server."), std::string::npos) << text;
    EXPECT_NE(text.find("\"Port\" of Telemetry\\Multicast holds \"abc\""), std::string::npos) << text;
#endif
}

}  // namespace
