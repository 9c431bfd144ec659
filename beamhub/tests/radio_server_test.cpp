#include "beamhub/radio_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include "beamhub/bench/bench_fixture.h"
#include "beamhub/tests/test_support.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/serial/pseudo_terminal.h"
#include "tools/testsupport/file_forms.h"

namespace {

using beamhub::RadioServer;
using namespace beamhub::testing;
using namespace std::chrono_literals;

// Messages the server reports, from any thread.
class MessageLog {
public:
    beamhub::MessageReporter reporter() {
        return [this](std::string_view text) {
            std::lock_guard lock(m_mutex);
            m_texts.emplace_back(text);
            m_changed.notify_all();
        };
    }
    std::vector<std::string> texts() {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }
    bool waitFor(std::string_view text, std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(
            lock, limit, [&] { return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end(); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_texts;
};

// Three channels in layout 0: analog 5 (2 bytes, raw x 2), 70 (2 bytes), math 200 (float).
shared::CarConfig threeChannelCar() {
    auto car = emptyCar();
    car.AnalogCalibrations[5].CalMethod = 1;
    car.AnalogCalibrations[5].CoeffB = 2.0f;
    car.TelemetryFrames[0][0] = 5 | kTwoBytes;
    car.TelemetryFrames[0][1] = 70 | kTwoBytes;
    car.TelemetryFrames[0][2] = 200 | kFourBytes;
    car.TelemetryChannelCount = 3;
    return car;
}

// Each message's first line: the box's own text, before the file and the reason.
std::vector<std::string> firstLines(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.substr(0, t.find("\n\n")));
    return out;
}

const std::array<std::uint8_t, 16> kPayload = {0x10, 0x00, 0x64, 0x19, 0x00, 0x00, 0x80, 0x3F};

class RadioServerTest : public ::testing::Test {
public:
    void SetUp() override {
        store = openStore(setup.dir);
        auto opened = platform::PseudoTerminal::open();
        ASSERT_TRUE(opened.ok());
        pty.emplace(std::move(*opened));
        sendToLoopback(*store, listener.port());
        ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", pty->slavePath()).ok());
        ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Baud", "19200").ok());
        ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", setup.path()).ok());
        setup.car(1, threeChannelCar());
        setup.descriptors(descriptorFile(80, {{70, "RPM", "rpm"}}));
    }

    platform::Result<std::unique_ptr<RadioServer>> start() {
        return RadioServer::Start(*store, messages.reporter(), notices.reporter());
    }

    void writeFrame(const std::array<std::uint8_t, 20>& frame) { ASSERT_TRUE(pty->write(frame).ok()); }

    SetupFolder setup;
    std::unique_ptr<platform::SettingsStore> store;
    std::optional<platform::PseudoTerminal> pty;
    test_support::UdpReceiver listener;
    MessageLog messages;  // failures that end the start-up
    MessageLog notices;   // what the server serves past
};

TEST_F(RadioServerTest, StartUpFailuresShowTheirMessages) {
    struct Case {
        const char* name;
        std::function<void(RadioServerTest&)> spoil;
        std::vector<std::string_view> texts;
    };
    const Case cases[] = {
        {"no multicast settings",
         [](RadioServerTest& t) { ASSERT_TRUE(t.store->deleteSection("Telemetry\\Multicast").ok()); },
         {beamhub::kSetupMulticastFailed}},
        {"a multicast port that names none",
         [](RadioServerTest& t) {
             ASSERT_TRUE(t.store->saveString("Telemetry\\Multicast", "Port", "abc").ok());
         },
         {beamhub::kSetupMulticastFailed}},
        {"no such port",
         [](RadioServerTest& t) {
             ASSERT_TRUE(t.store->saveString("Telemetry\\ComSettings", "Port", "/dev/quorvane-none").ok());
         },
         {beamhub::kOpenPortFailed, beamhub::kSetupPortFailed}},
        {"baud rate the port cannot take",
         [](RadioServerTest& t) {
             ASSERT_TRUE(t.store->saveString("Telemetry\\ComSettings", "Baud", "12345").ok());
         },
         {beamhub::kSetupPortFailed}},
        {"no car file",
         [](RadioServerTest& t) { std::filesystem::remove(t.setup.dir.path() / "@LCU1.cal"); },
         {beamhub::kLoadCarFileFailed}},
        {"no channel descriptor file",
         [](RadioServerTest& t) { std::filesystem::remove(t.setup.dir.path() / "CHANNEL.DSC"); },
         {beamhub::kOpenDescriptorsFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RadioServerTest::SetUp();
        MessageLog log;
        c.spoil(*this);
        auto server = RadioServer::Start(*store, log.reporter(), log.reporter());
        EXPECT_FALSE(server.ok());
        EXPECT_EQ(firstLines(log.texts()), std::vector<std::string>(c.texts.begin(), c.texts.end()));
    }
}

// A car file or channel descriptor file that is there but cannot be used ended the start with
// the bare box text, or (car 2's file on an offline share) served car 1's set-up without a word.
// Now the box names the file and why, nothing in the setup folder changes, and once the file
// is mended the next start serves and ends normally.
TEST_F(RadioServerTest, AnUnusableFileIsNamedWithItsReasonAndTheNextStartServes) {
    struct Target {
        const char* file;
        std::string_view text;
        std::vector<test_support::FileForm> readable;  // forms that are files of their kind all the same
    };
    // Garbage is no car image or descriptor file, and a car file cut short no car image: the
    // readers the whole suite shares refuse them. A descriptor file cut at a descriptor's end
    // is one of fewer descriptors.
    const Target targets[] = {
        {"@LCU2.cal", beamhub::kLoadCarFileFailed, {}},
        {"CHANNEL.DSC", beamhub::kOpenDescriptorsFailed, {test_support::FileForm::CutShort}},
    };
    // The setup folder's files, without the settings store that the tests keep beside them.
    auto setupFiles = [this] {
        auto files = test_support::snapshotFolder(setup.dir.path());
        std::erase_if(files, [](const auto& entry) { return entry.first.starts_with("settings.db"); });
        return files;
    };
    for (const auto& target : targets) {
        for (const auto& c : test_support::unusableFileForms()) {
            SCOPED_TRACE(std::string(target.file) + ", " + c.name);
            RadioServerTest::SetUp();
            ASSERT_TRUE(store->saveString("Config\\LCUs\\CurrentCar", "CurrentCar", "2").ok());
            setup.car(2, threeChannelCar());
            const auto path = setup.dir.path() / target.file;
            const auto good = *platform::readFile(path.string());
            const test_support::MadeFileForm made(path, c, good, {pty->slavePath()});
            if (!made) continue;
            const auto before = setupFiles();
            MessageLog log;
            auto failed = RadioServer::Start(*store, log.reporter(), log.reporter());
            const bool readable =
                std::find(target.readable.begin(), target.readable.end(), c.form) != target.readable.end();
            if (readable) {
                EXPECT_TRUE(failed.ok()) << failed.message();
                failed = platform::Error{platform::ErrorCode::Io, "read as it stands"};
            } else {
                EXPECT_FALSE(failed.ok());
                const auto texts = log.texts();
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(firstLines(texts), std::vector<std::string>{std::string(target.text)});
                EXPECT_NE(texts[0].find(path.string()), std::string::npos) << texts[0];
                EXPECT_GT(texts[0].size(), target.text.size() + 2 + path.string().size() + 2) << "a reason";
            }
            EXPECT_EQ(test_support::snapshotDifference(before, setupFiles()), "");

            // The way back: the file is mended; the next start serves car 2 and ends normally.
            test_support::restoreFile(path, good);
            MessageLog quiet;
            auto server = RadioServer::Start(*store, quiet.reporter(), quiet.reporter());
            ASSERT_TRUE(server.ok()) << server.message();
            (*server)->startReceiving();
            auto first = listener.next();
            ASSERT_TRUE(first);
            EXPECT_STREQ(shared::ReadChannelDescription(*first, 1).Label.data(), "RPM");
            (*server).reset();
            EXPECT_TRUE(quiet.texts().empty());
        }
    }
}

// A descriptor file with a byte after its last whole descriptor (an editor's Ctrl-Z) is served
// with its whole descriptors, and said once as a notice after the first descriptions went out:
// said at the start-up, its box once held the server before it sent anything.
TEST_F(RadioServerTest, ADescriptorFileReadInPartIsServedAndSaid) {
    auto bytes = descriptorFile(80, {{70, "RPM", "rpm"}});
    bytes.push_back(0x1A);
    setup.descriptors(bytes);
    auto server = start();
    ASSERT_TRUE(server.ok()) << server.message();
    EXPECT_TRUE(notices.texts().empty()) << "nothing is said before the server serves";
    (*server)->startReceiving();
    auto first = listener.next();
    ASSERT_TRUE(first);
    EXPECT_STREQ(shared::ReadChannelDescription(*first, 1).Label.data(), "RPM");
    const std::string dsc = (setup.dir.path() / "CHANNEL.DSC").string();
    const std::string said =
        "The file " + dsc +
        " holds more than was read: 1 byte after its last whole descriptor (80 descriptors)";
    ASSERT_TRUE(notices.waitFor(said));
    EXPECT_EQ(notices.texts(), std::vector<std::string>{said});
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(RadioServerTest, SendsDescriptionsAndThenTheValuesOfEachGoodFrame) {
    auto server = start();
    ASSERT_TRUE(server.ok()) << server.message();
    (*server)->startReceiving();
    auto first = listener.next();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 158u);
    EXPECT_EQ(shared::ReadDatagramHeader(*first)->Type, 2);
    // The run's own sequence value, which the values carry too.
    const std::int32_t sequence = shared::ReadDatagramHeader(*first)->Sequence;
    EXPECT_STREQ(shared::ReadChannelDescription(*first, 1).Label.data(), "RPM");

    auto bad = shared::EncodeRadioFrame(0, kPayload);
    bad[19] ^= 0xFF;
    auto good = shared::EncodeRadioFrame(0, kPayload);
    auto index32 = good;
    index32[2] = 32;
    writeFrame(bad);
    ASSERT_TRUE(pty->write(std::span(good).first(7)).ok());
    ASSERT_TRUE(pty->write(std::span(good).subspan(7)).ok());
    writeFrame(index32);

    auto values = listener.next();
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 20u);
    platform::ByteReader r(*values);
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.i32(), sequence);
    EXPECT_EQ(r.f32(), 32.0f);
    EXPECT_EQ(r.f32(), 6500.0f);
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_FALSE(listener.next(300)) << "the garbled frames send nothing";
    EXPECT_EQ((*server)->goodFrames(), 1u);
}

TEST_F(RadioServerTest, ReloadsAfterTheNextReadWhenTheConfigStampChanges) {
    auto server = start();
    ASSERT_TRUE(server.ok()) << server.message();
    (*server)->startReceiving();
    const auto first = listener.next();
    ASSERT_TRUE(first);
    const std::int32_t sequence = shared::ReadDatagramHeader(*first)->Sequence;
    // Let one frame through, and wait until the thread has polled the settings after it and
    // begun the second read.
    writeFrame(shared::EncodeRadioFrame(0, kPayload));
    ASSERT_TRUE(listener.next());
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while ((*server)->readsStarted() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ((*server)->readsStarted(), 2u);

    auto car = threeChannelCar();
    car.TelemetryFrames[0][3] = 80 | kTwoBytes;
    car.TelemetryChannelCount = 4;
    setup.car(1, car);
    ASSERT_TRUE(store->saveInt("Logpull\\ChannelData", "ConfigStamp", 7).ok());
    EXPECT_FALSE(listener.next(300)) << "nothing while the radio is silent";

    // The change is seen only once 20 more bytes have arrived; that frame still goes out
    // under the old configuration.
    writeFrame(shared::EncodeRadioFrame(0, kPayload));
    auto old = listener.next();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->size(), 20u);
    EXPECT_EQ(shared::ReadDatagramHeader(*old)->Sequence, sequence);
    auto descriptions = listener.next();
    ASSERT_TRUE(descriptions);
    EXPECT_EQ(descriptions->size(), 208u);
    EXPECT_EQ(shared::ReadDatagramHeader(*descriptions)->Sequence, sequence + 1);

    writeFrame(shared::EncodeRadioFrame(0, kPayload));
    auto fresh = listener.next();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 24u);
    EXPECT_EQ(shared::ReadDatagramHeader(*fresh)->Sequence, sequence + 1);
    EXPECT_EQ((*server)->reloads(), 1u);
}

TEST_F(RadioServerTest, ReportsALostPortAndOpensItAgain) {
    auto server = start();
    ASSERT_TRUE(server.ok()) << server.message();
    (*server)->startReceiving();
    ASSERT_TRUE(listener.next());

    pty->close();
    ASSERT_TRUE(notices.waitFor(beamhub::kReadPortFailed));

    auto replacement = platform::PseudoTerminal::open();
    ASSERT_TRUE(replacement.ok());
    ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", replacement->slavePath()).ok());
    // Frames sent before the port is open again may be lost; keep sending, a bounded number.
    std::optional<std::vector<std::uint8_t>> values;
    for (int attempt = 0; attempt < 40 && !values; ++attempt) {
        ASSERT_TRUE(replacement->write(shared::EncodeRadioFrame(0, kPayload)).ok());
        values = listener.next(200);
    }
    ASSERT_TRUE(values);
    EXPECT_EQ(values->size(), 20u);
    EXPECT_EQ(notices.texts().size(), 1u) << "one message for the lost port";
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(RadioServerTest, RepeatsTheDescriptionsEveryFiveSecondsWhileFramesArrive) {
    auto server = start();
    ASSERT_TRUE(server.ok()) << server.message();
    const auto started = std::chrono::steady_clock::now();
    (*server)->startReceiving();
    const auto first = listener.next();
    ASSERT_TRUE(first);
    // Each value datagram is answered with the next frame, until the descriptions come again.
    std::optional<std::vector<std::uint8_t>> repeat;
    const auto deadline = started + 10s;
    while (!repeat && std::chrono::steady_clock::now() < deadline) {
        writeFrame(shared::EncodeRadioFrame(0, kPayload));
        auto d = listener.next();
        ASSERT_TRUE(d);
        if (shared::ReadDatagramHeader(*d)->Type == 2) repeat = d;
    }
    ASSERT_TRUE(repeat);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(repeat->size(), 158u);
    EXPECT_EQ(shared::ReadDatagramHeader(*repeat)->Sequence, shared::ReadDatagramHeader(*first)->Sequence)
        << "a repeat keeps the sequence value";
    auto values = listener.next();
    ASSERT_TRUE(values);
    EXPECT_EQ(shared::ReadDatagramHeader(*values)->Type, 1) << "the repeat goes just before a value datagram";
}

TEST_F(RadioServerTest, StopsWhileTheRadioIsSilent) {
    auto server = start();
    ASSERT_TRUE(server.ok()) << server.message();
    (*server)->startReceiving();
    ASSERT_TRUE(listener.next());
    (*server)->stop();
    EXPECT_FALSE(listener.next(200));
}

// The folder the radio server's benchmarks set up is one the server reads and serves: its car
// file, its channel descriptors and its settings, read as a start-up reads them.
TEST(RadioServerBenchmarkFolder, IsReadAndServedAsTheServerReadsItsOwn) {
    test_support::UdpReceiver listener;
    beamhub::bench::ServerFolder folder(listener.port());
    ASSERT_TRUE(folder.ok());
    beamhub::ChannelConfiguration config;
    const auto loaded = config.LoadChannelConfiguration(beamhub::ReadSetupFolder(folder.store()), 1, true);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    MessageLog messages;
    auto server = RadioServer::Start(folder.store(), messages.reporter(), messages.reporter());
    ASSERT_TRUE(server.ok()) << server.message();
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
    (*server)->startReceiving();
    ASSERT_TRUE(folder.radio().write(shared::EncodeRadioFrame(0, kPayload)).ok());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((*server)->goodFrames() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ((*server)->goodFrames(), 1u);
}

}  // namespace
