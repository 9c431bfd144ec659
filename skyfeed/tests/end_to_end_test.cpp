// The whole telemetry path on this machine: radio frames written into a pseudo-terminal,
// the real beamhub program reading them with a private settings store and car file, and a
// client of libSkyfeed.so receiving the events.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "shared/radio_frame.h"
#include "beamhub/tests/test_support.h"
#include "platform/serial/pseudo_terminal.h"
#include "skyfeed/tests/telem_test_support.h"

extern char** environ;

namespace {

using namespace skyfeed::testing;
using beamhub::testing::descriptorFile;
using beamhub::testing::emptyCar;
using beamhub::testing::kFourBytes;
using beamhub::testing::kOneByte;
using beamhub::testing::kTwoBytes;
using skyfeed::ITelem;

// A program started for the test, ended and reaped when the test is done.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& env,
                 const std::string& errorFile) {
        // The given values replace inherited ones of the same name.
        std::vector<std::string> envText = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('=') + 1);
            const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& v) {
                return v.compare(0, name.size(), name) == 0;
            });
            if (!replaced) envText.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string arg0 = program;
        char* argv[] = {arg0.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    /// Asks the program to end, as a logout or `kill` does.
    void terminate() { ::kill(m_pid, SIGTERM); }
    /// Waits a bounded time for the program to end by itself.
    bool waitExit(std::chrono::milliseconds limit, int& exitCode) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
};

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Another program writes when it gets to it: its output is read until it holds `text`, or the
// time is up; what it holds at the end is given either way.
std::string waitForText(const std::filesystem::path& path, const std::string& text,
                        std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string said = readText(path);
    while (said.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        said = readText(path);
    }
    return said;
}

shared::CarConfig carWithChannels(int extraChannel) {
    auto car = emptyCar();
    car.AnalogCalibrations[5].CalMethod = 1;
    car.AnalogCalibrations[5].CoeffB = 0.5f;
    car.TelemetryFrames[0] = {5 | kTwoBytes, 70 | kTwoBytes, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                              0xFFFF,        0xFFFF,         0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    car.TelemetryFrames[1][0] = 200 | kFourBytes;
    car.TelemetryChannelCount = 3;
    if (extraChannel >= 0) {
        car.TelemetryFrames[1][1] = static_cast<std::uint16_t>(extraChannel | kOneByte);
        car.TelemetryChannelCount = 4;
    }
    return car;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef BEAMHUB_PROGRAM
        GTEST_SKIP() << "the radio server is built only with the programs";
#endif
        store = beamhub::testing::openStore(setup.dir);
        auto opened = platform::PseudoTerminal::open();
        ASSERT_TRUE(opened.ok());
        pty.emplace(std::move(*opened));
        port = test_support::freeUdpPort();
        beamhub::testing::sendToLoopback(*store, port);
        ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", pty->slavePath()).ok());
        ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Baud", "38400").ok());
        ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", setup.path()).ok());
        setup.car(1, carWithChannels(-1));
        setup.descriptors(descriptorFile(100, {{70, "RPM", "rpm"}, {90, "Gear", ""}}));
    }

    std::unique_ptr<ChildProcess> startServer(const std::string& errorName) {
#ifdef BEAMHUB_PROGRAM
        return std::make_unique<ChildProcess>(
            BEAMHUB_PROGRAM,
            std::vector<std::string>{"QUORVANE_SETTINGS=" + (setup.dir.path() / "settings.db").string(),
                                     "QT_QPA_PLATFORM=offscreen"},
            (setup.dir.path() / errorName).string());
#else
        (void)errorName;
        return nullptr;
#endif
    }

    void writeFrame(std::uint8_t index, const std::array<std::uint8_t, 16>& payload) {
        ASSERT_TRUE(pty->write(shared::EncodeRadioFrame(index, payload)).ok());
    }

    /// A receiver object with a recording sink, joined to the port the server sends to.
    void joinReceiver() {
        skyfeed.emplace();
        telem = skyfeed->create();
        ASSERT_TRUE(telem);
        sink = connectSink(sinkModule, telem.object.get());
        platform::com::VARIANT_BOOL joined = 0;
        ASSERT_EQ(telem->JoinMulticast("", port, &joined), platform::com::S_OK);
        ASSERT_EQ(joined, platform::com::VARIANT_TRUE);
    }

    beamhub::testing::SetupFolder setup;
    std::unique_ptr<platform::SettingsStore> store;
    std::optional<platform::PseudoTerminal> pty;
    std::uint16_t port = 0;
    // The receiver goes before the registration and the module that made it.
    std::optional<RegisteredSkyfeed> skyfeed;
    platform::com::Module sinkModule;
    platform::com::Instance<ITelem> telem;
    platform::com::ComPtr<RecordingSink> sink;
};

TEST_F(EndToEnd, FramesBecomeEventsAndAConfigStampChangeBringsNewDescriptions) {
    ASSERT_NO_FATAL_FAILURE(joinReceiver());

    auto server = startServer("beamhub.err");
    ASSERT_TRUE(sink->waitFor(1, 0)) << readText(setup.dir.path() / "beamhub.err");
    ASSERT_EQ(sink->changes[0].labels, (std::vector<std::string>{"ID005", "RPM", "ID200"}));
    EXPECT_EQ(sink->changes[0].units[1], "rpm");

    // Garbage on the line and on the network first; neither side may stop.
    const std::array<std::uint8_t, 16> payload0 = {0xC8, 0x00, 0x64, 0x19};
    auto bad = shared::EncodeRadioFrame(0, payload0);
    bad[19] ^= 0x55;
    ASSERT_TRUE(pty->write(bad).ok());
    // The server reads 20 bytes at a time, so the noise keeps to that size.
    std::vector<std::uint8_t> noise = {0x3A, 0x3A, 0x11, 0x40, 0x00, 0x3A, 0x11, 0x20};
    noise.resize(shared::kFrameSize, 0x00);
    ASSERT_TRUE(pty->write(noise).ok());
    test_support::UdpSender garbage(port);
    garbage.send({});
    garbage.send({2, 0, 0});
    garbage.send(std::vector<std::uint8_t>(8 + 50 * 300, 0x41));

    writeFrame(0, payload0);
    std::array<std::uint8_t, 16> payload1{};
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(3.25f);
    for (int i = 0; i < 4; ++i) payload1[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    writeFrame(1, payload1);
    EXPECT_TRUE(sink->waitForData([](const std::vector<float>& v) {
        return v.size() == 3 && v[0] == 100.0f && v[1] == 6500.0f && v[2] == 3.25f;
    })) << "values of frames 0 and 1 together";
    float rpm = 0.0f;
    ASSERT_EQ(telem->ReadChannelById(70, &rpm), platform::com::S_OK);
    EXPECT_EQ(rpm, 6500.0f);

    // A configuration upload: the new car carries channel 90 as well.
    setup.car(1, carWithChannels(90));
    ASSERT_TRUE(store->saveInt("Logpull\\ChannelData", "ConfigStamp", 1).ok());
    writeFrame(0, payload0);  // the change is seen after these 20 bytes
    ASSERT_TRUE(sink->waitFor(2, 0)) << readText(setup.dir.path() / "beamhub.err");
    EXPECT_EQ(sink->changes[1].labels, (std::vector<std::string>{"ID005", "RPM", "Gear", "ID200"}));
    std::array<std::uint8_t, 16> payload2 = payload1;
    payload2[4] = 4;
    writeFrame(1, payload2);
    // Channel 90 reads tenths; the slots are now 5, 70, 90, 200.
    ASSERT_TRUE(sink->waitForData(
        [](const std::vector<float>& v) { return v.size() == 4 && v[2] == 0.4f && v[3] == 3.25f; }));
    float gear = 0.0f;
    ASSERT_EQ(telem->ReadChannelByName("GEAR", &gear), platform::com::S_OK);
    EXPECT_EQ(gear, 0.4f);
}

TEST_F(EndToEnd, ASecondCopyOfTheServerRefusesToStart) {
    auto first = startServer("first.err");
    // The first copy is up once its start-up line reached standard error.
    const std::string firstSaid = waitForText(setup.dir.path() / "first.err", "notification area");
    ASSERT_NE(firstSaid.find("notification area"), std::string::npos) << firstSaid;
    auto second = startServer("second.err");
    int code = -1;
    ASSERT_TRUE(second->waitExit(20s, code));
    EXPECT_EQ(code, 0);
    EXPECT_NE(
        readText(setup.dir.path() / "second.err").find("Another instance of the server is already running."),
        std::string::npos);
    EXPECT_FALSE(first->waitExit(100ms, code)) << "the first copy keeps running";
}

// A lock that cannot be made (here its file would lie in a folder that does not exist) is no
// second copy: the server says why, naming the file, and serves.
TEST_F(EndToEnd, ALockThatCannotBeMadeIsSaidAndTheServerServes) {
    ASSERT_NO_FATAL_FAILURE(joinReceiver());
    const auto lockPath = setup.dir.path() / "settings.db.beamhub.lock";
    std::filesystem::create_symlink(setup.dir.path() / "gone" / "beamhub.lock", lockPath);
    auto server = startServer("beamhub.err");
    ASSERT_TRUE(sink->waitFor(1, 0)) << readText(setup.dir.path() / "beamhub.err");
    // The server serves first and says its notice after: its output is read until it comes.
    const std::string notice = "Cannot open the lock file " + lockPath.string() + ": it is a link to " +
                               (setup.dir.path() / "gone" / "beamhub.lock").string() +
                               ", which cannot be reached (No such file or directory).";
    const std::string said = waitForText(setup.dir.path() / "beamhub.err", notice);
    EXPECT_NE(said.find(notice), std::string::npos) << said;
    EXPECT_EQ(said.find("Another instance"), std::string::npos) << said;
}

// A termination request (logout, kill, a service manager) ends the serving server within
// seconds, as its "Exit" does: exit code 0, not death by the signal.
TEST_F(EndToEnd, ATerminationRequestEndsTheServingServerPromptly) {
    ASSERT_NO_FATAL_FAILURE(joinReceiver());
    auto server = startServer("beamhub.err");
    ASSERT_TRUE(sink->waitFor(1, 0)) << readText(setup.dir.path() / "beamhub.err");

    server->terminate();
    int code = -1;
    ASSERT_TRUE(server->waitExit(5s, code)) << readText(setup.dir.path() / "beamhub.err");
    EXPECT_EQ(code, 0);
}

// A receiver left running across a restart of the server, whose car now sends as many channels
// but other ones: the new run's descriptions are taken, so its values are shown under their own
// names and not under the last run's.
TEST_F(EndToEnd, AReceiverLeftRunningTakesTheChannelsOfARestartedServer) {
    ASSERT_NO_FATAL_FAILURE(joinReceiver());
    {
        auto first = startServer("first.err");
        ASSERT_TRUE(sink->waitFor(1, 0)) << readText(setup.dir.path() / "first.err");
        ASSERT_EQ(sink->changes[0].labels, (std::vector<std::string>{"ID005", "RPM", "ID200"}));
        first->terminate();
        int code = -1;
        ASSERT_TRUE(first->waitExit(5s, code)) << readText(setup.dir.path() / "first.err");
    }
    // Channel 90 where channel 70 was: three channels again.
    auto car = carWithChannels(-1);
    car.TelemetryFrames[0][1] = 90 | kTwoBytes;
    setup.car(1, car);
    auto second = startServer("second.err");
    ASSERT_TRUE(sink->waitFor(2, 0)) << readText(setup.dir.path() / "second.err");
    EXPECT_EQ(sink->changes[1].labels, (std::vector<std::string>{"ID005", "Gear", "ID200"}));
    std::array<std::uint8_t, 16> payload0 = {0xC8, 0x00, 0x04, 0x00};
    writeFrame(0, payload0);
    writeFrame(1, {});
    ASSERT_TRUE(sink->waitForData([](const std::vector<float>& v) { return v.size() == 3 && v[1] == 0.4f; }));
    float gear = 0.0f;
    ASSERT_EQ(telem->ReadChannelByName("GEAR", &gear), platform::com::S_OK);
    EXPECT_EQ(gear, 0.4f);
}

}  // namespace
