// The radio server's run: it serves before anyone answers a notice of its start-up, and a
// settings file another program holds is waited for, not taken for missing settings.

#include "beamhub/ui/beamhub_program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "beamhub/tests/test_support.h"
#include "platform/serial/pseudo_terminal.h"
#include "shared/radio_frame.h"
#include "platform/ui/message_box.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/versioned_write.h"
#include "tools/testsupport/flush_log.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/settings_holder.h"

namespace {

using namespace beamhub::testing;

// Settings of one car whose server sends to a loopback listener, in a settings store of its own
// (which the run also takes its one-copy lock beside).
struct ServerRig {
    ServerRig() {
        auto store = openStore(setup.dir);
        auto opened = platform::PseudoTerminal::open();
        EXPECT_TRUE(opened.ok());
        if (opened.ok()) pty.emplace(std::move(*opened));
        sendToLoopback(*store, listener.port());
        EXPECT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", pty ? pty->slavePath() : "").ok());
        EXPECT_TRUE(store->saveString("Paths", "SetupDirectory", setup.path()).ok());
        setup.car(1, car());
        setup.descriptors(descriptorFile(80, {{70, "RPM", "rpm"}}));
    }
    static shared::CarConfig car() {
        auto car = emptyCar();
        car.TelemetryFrames[0][0] = 70 | kTwoBytes;
        car.TelemetryChannelCount = 1;
        return car;
    }
    std::string storePath() const { return (setup.dir.path() / "settings.db").string(); }

    SetupFolder setup;
    std::optional<platform::PseudoTerminal> pty;
    test_support::UdpReceiver listener;
};

class BeamhubProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        if (const char* old = std::getenv("QUORVANE_SETTINGS")) m_oldSettings = old;
        freshRig();
    }
    void TearDown() override {
        if (m_oldSettings)
            ::setenv("QUORVANE_SETTINGS", m_oldSettings->c_str(), 1);
        else
            ::unsetenv("QUORVANE_SETTINGS");
    }
    /// A rig of its own, whose store the run then uses.
    void freshRig() {
        rig.reset();
        rig.emplace();
        ::setenv("QUORVANE_SETTINGS", storePath().c_str(), 1);
    }
    std::string storePath() const { return rig->storePath(); }

    std::optional<ServerRig> rig;

private:
    std::optional<std::string> m_oldSettings;
};

// A notice of the start-up once stood in a box that waited for its answer before the server
// started: unanswered, nothing was sent. Now the server sends while the notice stands.
TEST_F(BeamhubProgramTest, ServesWhileAStartUpNoticeStandsUnanswered) {
    // The one-copy lock cannot be made through a link into a folder that is not there.
    const std::string lockPath = storePath() + ".beamhub.lock";
    std::filesystem::create_symlink(rig->setup.dir.path() / "gone" / "beamhub.lock", lockPath);
    std::vector<platform::ui::MessageRequest> shown;
    bool sentWhileShown = false;
    platform::ui::ScopedMessageHandler handler([&](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        // A user who has not answered yet: what the listener hears meanwhile.
        if (shown.size() == 1) sentWhileShown = rig->listener.next(3000).has_value();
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
    EXPECT_TRUE(rig->listener.next(3000).has_value()) << "it sends where the settings say";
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
        auto store = openStore(rig->setup.dir);
        ASSERT_TRUE(store->saveString("Telemetry\\Multicast", "Port", "abc").ok());
    }
    const std::string log = (rig->setup.dir.path() / "messages.log").string();
    test_support::ProgramProcess program(BEAMHUB_PROGRAM, rig->setup.path(), storePath());
    program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    ASSERT_TRUE(program.start());
    EXPECT_EQ(program.waitForExit(20000), 1) << "a start-up that failed ends as a failure";
    const auto logged = platform::readFile(log);
    ASSERT_TRUE(logged.ok()) << "nothing was logged: " << program.errorText();
    const std::string text(logged->begin(), logged->end());
    EXPECT_NE(text.find("beamhub: Application failed to setup multicast server."), std::string::npos) << text;
    EXPECT_NE(text.find("\"Port\" of Telemetry\\Multicast holds \"abc\""), std::string::npos) << text;
#endif
}

// A car file that cannot be loaded ended the server with status 0, as if it had ended as asked:
// a service manager or a script saw no failure. Now it ends with status 1, the file said.
TEST_F(BeamhubProgramTest, ACarFileThatCannotBeLoadedEndsTheServerAsAFailure) {
#ifndef BEAMHUB_PROGRAM
    GTEST_SKIP() << "the radio server is built only with the programs";
#else
    const auto carPath = rig->setup.dir.path() / "@LCU1.cal";
    writeBytes(carPath, std::vector<std::uint8_t>(100, 0x41));
    const std::string log = (rig->setup.dir.path() / "messages.log").string();
    test_support::ProgramProcess program(BEAMHUB_PROGRAM, rig->setup.path(), storePath());
    program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    ASSERT_TRUE(program.start());
    EXPECT_EQ(program.waitForExit(20000), 1) << program.errorText();
    const auto logged = platform::readFile(log);
    ASSERT_TRUE(logged.ok()) << "nothing was logged: " << program.errorText();
    const std::string text(logged->begin(), logged->end());
    EXPECT_NE(text.find(carPath.string()), std::string::npos) << text;
#endif
}

// A file put back after a save that did not finish was said on standard error only: an unattended
// run's message log did not hold it. Now it is said as the server's other notices are, in both.
TEST_F(BeamhubProgramTest, AFilePutBackIsSaidInTheMessageLogToo) {
#ifndef BEAMHUB_PROGRAM
    GTEST_SKIP() << "the radio server is built only with the programs";
#else
    // A save of the descriptor file with the car file, ended before its journal went.
    const std::string descriptors = rig->setup.dir.file("CHANNEL.DSC");
    const std::string car = rig->setup.dir.file("@LCU1.cal");
    const pid_t child = ::fork();
    if (child == 0) {
        platform::internal::setPairedSaveStepHook([](platform::internal::PairedSaveStep step) {
            if (step == platform::internal::PairedSaveStep::BothWritten) ::kill(::getpid(), SIGKILL);
        });
        auto saving = ServerRig::car();
        platform::storeText(saving.DriverName, "Driver 2");
        bool saved = false;
        {
            platform::PairedSave pair(descriptors, car);
            saved = platform::replaceFile(platform::FileState::picked(descriptors),
                                          descriptorFile(80, {{70, "RPM2", "rpm"}}))
                        .ok() &&
                    platform::replaceFile(platform::FileState::picked(car), saving.toBytes()).ok();
        }
        ::_exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended by itself";
    const std::string log = (rig->setup.dir.path() / "messages.log").string();
    test_support::ProgramProcess program(BEAMHUB_PROGRAM, rig->setup.path(), storePath());
    program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    ASSERT_TRUE(program.start());
    const std::string putBack =
        "were put back as they stood before a save of both that did not reach the disk";
    EXPECT_TRUE(program.waitForError(putBack)) << program.errorText();
    std::string logged;
    EXPECT_TRUE(test_support::waitUntil(
        [&] {
            const auto bytes = platform::readFile(log);
            logged = bytes ? std::string(bytes->begin(), bytes->end()) : std::string{};
            return logged.find("beamhub: The files ") != std::string::npos &&
                   logged.find(putBack) != std::string::npos;
        },
        20000))
        << logged;
    EXPECT_TRUE(program.terminateAndWait(20000));
#endif
}

// Datagrams the listener hears, counted on a thread of their own so that nothing the GUI thread
// does (a box it shows) holds the count up.
class DatagramCount {
public:
    explicit DatagramCount(test_support::UdpReceiver& listener)
        : m_thread([this, &listener](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  if (listener.next(50)) ++m_count;
              }
          }) {}
    std::uint64_t count() const { return m_count.load(); }

private:
    std::atomic<std::uint64_t> m_count{0};
    std::jthread m_thread;
};

// The box a run shows with this text, standing on the screen.
QMessageBox* standingBox(const std::string& text) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->text().toStdString().find(text) != std::string::npos) return box;
    }
    return nullptr;
}

// With a screen, nobody answering and no message log, a notice of the server stood in a box that
// waited for its answer ("CHANNEL.DSC holds more than was read": one datagram in ten seconds), with
// the error icon. Now each notice stands beside the serving, with the warning icon: the datagrams
// go on while it is up and unanswered.
TEST_F(BeamhubProgramTest, DatagramsFlowWhileEachNoticeStandsUnanswered) {
    const auto bumpStamp = [](ServerRig& r, int stamp) {
        auto store = openStore(r.setup.dir);
        ASSERT_TRUE(store->saveInt("Logpull\\ChannelData", "ConfigStamp", stamp).ok());
    };
    const auto readInPart = [](ServerRig& r) {
        auto bytes = descriptorFile(80, {{70, "RPM", "rpm"}});
        bytes.push_back(0x1A);
        r.setup.descriptors(bytes);
    };
    std::optional<test_support::SettingsHolder> holder;
    struct Case {
        const char* name;
        std::function<void(ServerRig&)> before;   // before the start
        std::function<void(ServerRig&)> serving;  // once it serves
        std::function<std::string(ServerRig&)> notice;
    };
    const Case cases[] = {
        {"a descriptor file read in part",
         readInPart,
         {},
         [](ServerRig&) { return std::string("holds more than was read"); }},
        {"a lock file that cannot be made",
         [](ServerRig& r) {
             std::filesystem::create_symlink(r.setup.dir.path() / "gone" / "beamhub.lock",
                                             r.storePath() + ".beamhub.lock");
         },
         {},
         [](ServerRig& r) { return r.storePath() + ".beamhub.lock"; }},
        {"a settings file another program held at the start",
         [&](ServerRig& r) {
             holder.emplace(r.storePath(), test_support::SettingsHolder::Hold::Everything);
             ASSERT_TRUE(holder->held());
         },
         [&](ServerRig&) { holder.reset(); },
         [](ServerRig& r) { return beamhub::ui::heldSettingsNotice(r.storePath()); }},
        {"a reload whose car file is cut short",
         {},
         [&](ServerRig& r) {
             writeBytes(r.setup.dir.path() / "@LCU1.cal", std::vector<std::uint8_t>(100, 0));
             bumpStamp(r, 1);
         },
         [](ServerRig&) { return std::string(beamhub::kLoadCarFileFailed); }},
        {"a reload whose descriptor file is read in part",
         {},
         [&](ServerRig& r) {
             readInPart(r);
             bumpStamp(r, 1);
         },
         [](ServerRig&) { return std::string("holds more than was read"); }},
        {"a lost port",
         {},
         [](ServerRig& r) {
             r.pty->close();
             auto replacement = platform::PseudoTerminal::open();
             ASSERT_TRUE(replacement.ok());
             r.pty.emplace(std::move(*replacement));
             auto store = openStore(r.setup.dir);
             ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", r.pty->slavePath()).ok());
         },
         [](ServerRig&) { return std::string(beamhub::kReadPortFailed); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshRig();
        ServerRig& r = *rig;
        if (c.before) {
            ASSERT_NO_FATAL_FAILURE(c.before(r));
        }
        // A box that waits for its answer is one nobody gives here: it is noted and closed, so
        // that the test ends.
        std::vector<std::string> waited;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                waited.push_back(modal->text().toStdString());
                modal->close();
            }
        });
        watchdog.start(100);
        DatagramCount heard(r.listener);
        // The radio keeps sending: a frame every 20 ms while the test waits.
        const auto feedUntil = [&](const std::function<bool()>& done, int timeoutMs) {
            const std::array<std::uint8_t, 16> payload{0x64, 0x19};
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                if (r.pty) (void)r.pty->write(shared::EncodeRadioFrame(0, payload));
                QTest::qWait(20);
            }
            return done();
        };
        {
            beamhub::ui::BeamhubProgram program(r.storePath(), {}, true);
            ASSERT_TRUE(program.start());
            if (c.serving) {
                if (!holder) {
                    ASSERT_TRUE(feedUntil([&] { return heard.count() > 0; }, 20000));
                }
                ASSERT_NO_FATAL_FAILURE(c.serving(r));
            }
            const std::string text = c.notice(r);
            QMessageBox* box = nullptr;
            ASSERT_TRUE(feedUntil([&] { return (box = standingBox(text)) != nullptr; }, 20000))
                << "no notice \"" << text << "\"; boxes that waited: " << ::testing::PrintToString(waited);
            const QPointer<QMessageBox> shown(box);
            const std::uint64_t atNotice = heard.count();
            EXPECT_TRUE(feedUntil([&] { return heard.count() >= atNotice + 10; }, 20000))
                << heard.count() - atNotice << " datagrams while the notice stood";
            ASSERT_TRUE(shown && shown->isVisible()) << "nobody answered it";
            EXPECT_EQ(shown->icon(), QMessageBox::Warning);
            EXPECT_EQ(shown->windowModality(), Qt::NonModal);
            EXPECT_EQ(shown->windowTitle(), "beamhub");
            EXPECT_TRUE(program.serving());
            EXPECT_TRUE(waited.empty())
                << "boxes that waited for an answer: " << ::testing::PrintToString(waited);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMessageBox*>(w)) w->close();
            }
        }
        holder.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Serving the radio feeder's frames with nothing else to do, the server writes and flushes
// nothing: it only reads its settings (at each frame) and sends datagrams. Ten seconds cover
// fifty frames and ten of its retry timer's periods.
TEST_F(BeamhubProgramTest, ServingTheRadioFeederItWritesAndFlushesNothing) {
#if !defined(BEAMHUB_PROGRAM) || !defined(RADIOFEEDER_PROGRAM)
    GTEST_SKIP() << "the radio server and the feeder are built only with the programs";
#else
    QProcess feeder;
    feeder.start(RADIOFEEDER_PROGRAM, {"--pty", "--frames", "100000", "--interval-ms", "200"});
    ASSERT_TRUE(feeder.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return feeder.canReadLine(); }, 5000));
    const std::string port = feeder.readLine().trimmed().toStdString();
    {
        auto store = openStore(rig->setup.dir);
        ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", port).ok());
    }
    const std::string flushes = (rig->setup.dir.path() / "flushes.log").string();
    const test_support::FlushLog log(flushes);
    test_support::ProgramProcess program(BEAMHUB_PROGRAM, rig->setup.path(), storePath());
    for (const auto& [name, value] : log.environment())
        program.setEnv(QString::fromStdString(name), QString::fromStdString(value));
    ASSERT_TRUE(program.start());
    // Serving: the feeder's frames go out as datagrams.
    ASSERT_TRUE(rig->listener.next(10000).has_value()) << program.errorText();
    ASSERT_TRUE(rig->listener.next(3000).has_value()) << program.errorText();
    EXPECT_EQ(test_support::whatAnIdleProgramDid(log, {storePath(), storePath() + "-wal"}), "");
    EXPECT_TRUE(rig->listener.next(3000).has_value()) << "still serving";
    EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();
    feeder.kill();
    feeder.waitForFinished(5000);
#endif
}

}  // namespace
