// The main window's tick, which follows other programs' saves, never waits for one: its ticks
// beside another program's save held part way on a car it does not show make no call that waits
// (counted, whatever the machine's load), keep what it last read of that car, and show the car as
// saved once the save ends. Ticks beside files no program changes read none of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <malloc.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QStatusBar>

#include "config/mainwindow/tests/started_config.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/obmath/onboard_constants_editor.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_stamp.h"
#include "platform/core/bounded_call.h"
#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/tyre_sensors.h"
#include "shared/ui/frmCfgTree.h"
#include "tools/testsupport/blocking_calls.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_opens.h"
#include "tools/testsupport/held_save.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settled_file.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Car 1's file with another car name.
Bytes carNamed(const std::string& setup, const char* name) {
    auto record = shared::CarConfig::fromBytes(*platform::readFile(shared::carFilePath(setup, 1).string()));
    EXPECT_TRUE(record);
    platform::storeText(record->CarName, name);
    return record->toBytes();
}

// How many ticks run while the other program's save stands: those of a user's idle minute would
// find the same.
constexpr int kHeldTicks = 5;

QStringList carList(const config::frmMDIForm& main) {
    QStringList entries;
    auto* list = main.carTree()->findChild<QComboBox*>("cboCar");
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

TEST(ConfigIdleTicks, AnotherProgramsSaveHeldOnACarNotShownNeverHoldsTheTick) {
    struct Case {
        const char* name;
        // Holds the other program's save of car 7 (`car7`), writing `bytes`, part way.
        std::function<std::unique_ptr<test_support::HeldSave>(const std::string& setup, const Bytes& bytes)>
            hold;
    };
    const Case cases[] = {
        {"written in place",
         [](const std::string& setup, const Bytes& bytes) {
             return test_support::HeldSave::inPlace(shared::carFilePath(setup, 7).string(), bytes);
         }},
        {"saved with the descriptor file",
         [](const std::string& setup, const Bytes& bytes) {
             const std::string descriptors = shared::ChannelDescriptorPath(setup);
             auto changed = *platform::readFile(descriptors);
             changed.back() ^= 1;
             return test_support::HeldSave::paired(descriptors, changed,
                                                   shared::carFilePath(setup, 7).string(), bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        platform::ui::ScopedMessageHandler messages;
        std::unique_ptr<config::frmMDIForm> main;
        ASSERT_TRUE(config_test::startConfig(dir, main));
        const std::size_t saidAtStart = messages.requests().size();  // the start's own words
        const std::string setup = dir.file("SetupDirectory");
        ASSERT_TRUE(
            platform::writeFileAtomically(shared::carFilePath(setup, 7).string(), carNamed(setup, "GT7")));
        main->Timer1_Timer();
        const QString car7 = carList(*main).filter("Car 07").value(0);
        ASSERT_TRUE(car7.contains("GT7")) << carList(*main).join("; ").toStdString();

        auto held = c.hold(setup, carNamed(setup, "GT7 Evo"));
        ASSERT_TRUE(held);
        // While the held save stands the tick waits for nothing: no sleep, no lock another holds.
        for (int tick = 0; tick < kHeldTicks; ++tick) {
            const test_support::BlockingCalls waits;
            main->Timer1_Timer();
            EXPECT_EQ(waits.count(), 0) << "tick " << tick << ": " << waits.said();
        }
        EXPECT_EQ(carList(*main).filter("Car 07").value(0), car7) << "what was last read of car 7 stands";

        // Once the save ended, the window's next tick shows the car as it was saved.
        ASSERT_TRUE(held->finish());
        main->Timer1_Timer();
        EXPECT_TRUE(carList(*main).filter("Car 07").value(0).contains("GT7 Evo"))
            << carList(*main).join("; ").toStdString();
        for (std::size_t i = saidAtStart; i < messages.requests().size(); ++i)
            ADD_FAILURE() << "said: " << messages.requests()[i].title.toStdString() << ": "
                          << messages.requests()[i].text.toStdString();
    }
}

// config started with every file it follows there: the descriptor file, the car file, the math
// definitions, the car's constants and the tyre-sensor registration (`followed`).
void startWithFollowedFiles(test_support::ScratchDir& dir, std::unique_ptr<config::frmMDIForm>& main,
                            std::vector<std::string>& followed) {
    // The math definitions and the car's constants, as the program finds them at its start.
    const auto mathFiles = [&] {
        const auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
        ASSERT_TRUE(platform::writeFileAtomically(dir.file("MathDirectory/OBMATH.DEF"),
                                                  text("[Onboard Math Definitions]\r\nFirst[000] = 1\r\n")));
        ASSERT_TRUE(platform::writeFileAtomically(dir.file("MathDirectory/OBCONST1.DEF"),
                                                  text("[Onboard Constant Definitions]\r\nGain = 2\r\n")));
    };
    ASSERT_TRUE(config_test::startConfig(dir, main, mathFiles));
    auto& session = main->session();
    const std::string setup = session.Paths.SetupDirectory;
    // The tyre-sensor registration, once read, is followed as well.
    auto made = platform::FileState::absent(shared::TmsRegistrationPath(setup));
    ASSERT_TRUE(shared::WriteTmsRegistration(shared::TmsRegistration{}, made));
    session.TyreSensorsState = shared::ReadTmsRegistration(setup, session.TyreSensors);
    ASSERT_TRUE(session.TyreSensorsState.isLoaded()) << session.TyreSensorsState.describe();
    followed = {shared::ChannelDescriptorPath(setup), session.Cars.currentCarFilePath().string(),
                session.OnboardMathState.path, session.CarConstantsState.path, session.TyreSensorsState.path};
    for (const std::string& path : followed) ASSERT_TRUE(platform::fileStampOf(path)) << path;
}

TEST(ConfigIdleTicks, ATickReadsNoFileWhoseStampStands) {
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<config::frmMDIForm> main;
    std::vector<std::string> followed;
    ASSERT_NO_FATAL_FAILURE(startWithFollowedFiles(dir, main, followed));
    auto& session = main->session();
    const std::string setup = session.Paths.SetupDirectory;
    // The files as they stand had settled before a tick looked at them: from then on their
    // stamps stand for them.
    ASSERT_TRUE(test_support::waitUntilSettled(followed));
    main->Timer1_Timer();
    test_support::FileOpens opens({setup, session.Paths.MathDirectory});
    ASSERT_TRUE(opens.watching(2));
    for (int tick = 0; tick < 30; ++tick) main->Timer1_Timer();
    for (const std::string& file : opens.opened()) ADD_FAILURE() << "read at an idle tick: " << file;

    // A file another program saved is read again, once.
    ASSERT_TRUE(platform::writeFileAtomically(session.OnboardMathState.path,
                                              *platform::readFile(session.OnboardMathState.path)));
    ASSERT_TRUE(test_support::waitUntilSettled({session.OnboardMathState.path}));
    (void)opens.opened();  // the save's own
    for (int tick = 0; tick < 5; ++tick) main->Timer1_Timer();
    const auto read = opens.opened();
    EXPECT_FALSE(read.empty());
    for (const std::string& file : read)
        EXPECT_EQ(std::filesystem::path(file).filename(),
                  std::filesystem::path(session.OnboardMathState.path).filename());
}

// What config shows of the files it follows: the car list, the loaded car, and whether each copy
// stands as read.
struct Shown {
    QStringList cars;
    std::string carName;
    std::vector<std::string> states;
    bool operator==(const Shown&) const = default;
};

Shown shownOf(config::frmMDIForm& main) {
    auto& session = main.session();
    Shown shown{carList(main), platform::fetchText(session.Cars.record().CarName), {}};
    const std::vector<const platform::FileState*> states = {
        &session.Channels.descriptors().State, &session.OnboardMathState, &session.CarConstantsState,
        &session.TyreSensorsState, &session.Cars.carFileState()};
    for (const platform::FileState* state : states) shown.states.push_back(state->describe());
    return shown;
}

// A folder holding followed files stands on a share whose server stopped answering: config's
// ticks look at the files off the window's thread, so the window goes on answering; every copy
// stays as it was (none taken as changed, missing or unusable), the status bar names the share
// once, and the words go once the share answers again (let go, the folder is there as before).
TEST(ConfigIdleTicks, FollowedFilesOnASilentShareHoldNoTickAndTheShareIsSaidUntilItAnswers) {
    struct Case {
        const char* name;
        // The folder that goes silent.
        std::function<std::string(const config::ConfigSession&)> folder;
    };
    const Case cases[] = {
        {"the setup folder: descriptors, car files, tyre sensors",
         [](const config::ConfigSession& s) { return s.Paths.SetupDirectory; }},
        {"the math folder: definitions and the car's constants",
         [](const config::ConfigSession& s) { return s.Paths.MathDirectory; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        platform::ui::ScopedMessageHandler messages;
        std::unique_ptr<config::frmMDIForm> main;
        std::vector<std::string> followed;
        ASSERT_NO_FATAL_FAILURE(startWithFollowedFiles(dir, main, followed));
        ASSERT_TRUE(test_support::waitUntilSettled(followed));
        main->Timer1_Timer();
        const std::size_t saidAtStart = messages.requests().size();  // the start's own words
        const Shown before = shownOf(*main);
        ASSERT_FALSE(before.cars.isEmpty());
        const std::string folder = c.folder(main->session());

        auto made = test_support::SilentShare::mount(folder, std::chrono::seconds(20));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        auto share = std::move(std::get<0>(made));
        QStringList said;
        QObject::connect(main->statusBar(), &QStatusBar::messageChanged, main.get(),
                         [&](const QString& message) { said << message; });
        for (int tick = 0; tick < 3; ++tick) main->Timer1_Timer();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        const QString words =
            QString::fromStdString(std::string("The share ") + test_support::SilentShare::kSource +
                                   " mounted at " + folder + " is not answering.");
        EXPECT_EQ(said, QStringList{words});
        EXPECT_EQ(main->statusBar()->currentMessage(), words);
        EXPECT_TRUE(shownOf(*main) == before) << "a copy changed while its share was silent";

        share.reset();  // let go and taken away: the folder answers again, its files as they were
        bool answers = false;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !answers && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(5)))
            answers = !platform::stillWaiting(folder);
        ASSERT_TRUE(answers);
        main->Timer1_Timer();
        EXPECT_TRUE(main->statusBar()->currentMessage().isEmpty())
            << main->statusBar()->currentMessage().toStdString();
        EXPECT_TRUE(shownOf(*main) == before);
        EXPECT_EQ(messages.requests().size(), saidAtStart) << "no box";
    }
}

// Another program saved a followed file, and the share holding it stopped answering between config's
// look at its stamp and the read that follows it (a share that answers the look and not the read):
// the window goes on answering, the copy stays as it was, and the status bar names the share; once
// the share answers again, the next tick reads the file and the copy takes the save.
TEST(ConfigIdleTicks, AFileWhoseShareStopsAnsweringAfterItsLookIsReadOnceTheShareAnswers) {
    struct Case {
        const char* name;
        // The file, as the session names it.
        std::function<std::string(const config::ConfigSession&)> file;
        // Another program's save of it.
        std::function<Bytes(const config::ConfigSession&, Bytes)> save;
        // Whether the copy holds that save.
        std::function<bool(const config::ConfigSession&)> taken;
    };
    const auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    const Case cases[] = {
        {"the descriptor file",
         [](const config::ConfigSession& s) { return shared::ChannelDescriptorPath(s.Paths.SetupDirectory); },
         [](const config::ConfigSession&, Bytes bytes) {
             const std::string name = "Theirs";
             std::copy(name.begin(), name.end(),
                       bytes.begin() + static_cast<long>(shared::descriptorOffset(0)));
             return bytes;
         },
         [](const config::ConfigSession& s) {
             return platform::fetchText(s.Channels.descriptors().Descriptors[0].ChannelName)
                 .starts_with("Theirs");
         }},
        {"the car file", [](const config::ConfigSession& s) { return s.Cars.currentCarFilePath().string(); },
         [](const config::ConfigSession&, Bytes bytes) {
             auto record = shared::CarConfig::fromBytes(bytes);
             platform::storeText(record->CarName, "Theirs");
             return record->toBytes();
         },
         [](const config::ConfigSession& s) {
             return platform::fetchText(s.Cars.record().CarName) == "Theirs";
         }},
        {"the math definitions", [](const config::ConfigSession& s) { return s.OnboardMathState.path; },
         [&](const config::ConfigSession&, Bytes) {
             return text("[Onboard Math Definitions]\r\nTheirs[000] = 1\r\n");
         },
         [](const config::ConfigSession& s) {
             return s.OnboardMath.names == std::vector<std::string>{"Theirs"};
         }},
        {"the car's constants", [](const config::ConfigSession& s) { return s.CarConstantsState.path; },
         [&](const config::ConfigSession&, Bytes) {
             return text("[Onboard Constant Definitions]\r\nTheirs = 2\r\n");
         },
         [](const config::ConfigSession& s) {
             return !s.CarConstants.empty() && s.CarConstants[0].name == "Theirs";
         }},
        {"the global constants", [](const config::ConfigSession& s) { return s.GlobalConstants.state.path; },
         [&](const config::ConfigSession&, Bytes) {
             return text("[ZAQ Global Constants]\r\nTheirs = 2\r\n");
         },
         [](const config::ConfigSession& s) {
             return !s.GlobalConstants.constants.empty() && s.GlobalConstants.constants[0].name == "Theirs";
         }},
        {"the tyre-sensor registration",
         [](const config::ConfigSession& s) { return s.TyreSensorsState.path; },
         [](const config::ConfigSession&, Bytes bytes) {
             bytes[shared::TmsHeader::kSize] = 0x12;
             return bytes;
         },
         [](const config::ConfigSession& s) { return s.TyreSensors.Blocks[0][0].SensorId[0] == 0x12; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        platform::ui::ScopedMessageHandler messages;
        std::unique_ptr<config::frmMDIForm> main;
        std::vector<std::string> followed;
        ASSERT_NO_FATAL_FAILURE(startWithFollowedFiles(dir, main, followed));
        auto& session = main->session();
        // The global constants as the constants window read them: followed from then on.
        const std::string constants = session.Paths.SetupDirectory + "/CONSTANT.DEF";
        ASSERT_TRUE(platform::writeFileAtomically(constants, text("[ZAQ Global Constants]\r\nGain = 2\r\n")));
        session.GlobalConstants = config::ReadGlobalConstants(session.Paths.SetupDirectory);
        ASSERT_TRUE(session.GlobalConstants.state.isLoaded());
        followed.push_back(constants);
        ASSERT_TRUE(test_support::waitUntilSettled(followed));
        main->Timer1_Timer();
        const std::size_t saidAtStart = messages.requests().size();  // the start's own words
        const std::string file = c.file(session);
        ASSERT_TRUE(platform::writeFileAtomically(file, c.save(session, *platform::readFile(file))));
        ASSERT_FALSE(c.taken(session));

        auto made = test_support::SilentShare::mountAnsweringStamps(file, std::chrono::seconds(20));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        auto share = std::move(std::get<0>(made));
        ASSERT_TRUE(platform::fileStampOf(file)) << "the share answers a look at the file's stamp";
        QStringList said;
        QObject::connect(main->statusBar(), &QStatusBar::messageChanged, main.get(),
                         [&](const QString& message) { said << message; });
        for (int tick = 0; tick < 3; ++tick) main->Timer1_Timer();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        const QString words =
            QString::fromStdString(std::string("The share ") + test_support::SilentShare::kSource +
                                   " mounted at " + file + " is not answering.");
        EXPECT_EQ(said, QStringList{words});
        EXPECT_FALSE(c.taken(session)) << "the copy took a file not read";

        share.reset();  // let go and taken away: the file answers again, as the other program saved it
        bool answers = false;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !answers && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(5)))
            answers = !platform::stillWaiting(platform::fileSystemKeyOf(file));
        ASSERT_TRUE(answers);
        main->Timer1_Timer();
        EXPECT_NE(main->statusBar()->currentMessage(), words) << "the share is still said";
        EXPECT_TRUE(c.taken(session)) << "the file was not read once its share answered";
        EXPECT_EQ(messages.requests().size(), saidAtStart) << "no box";
    }
}

// Files stamped an hour ahead of the clock (a file server whose clock runs ahead, a copy from a
// machine with a wrong clock) never settle by their times: an idle config reads them at its first
// two ticks at most, and at none after.
TEST(ConfigIdleTicks, FilesStampedAheadAreReadAtNoTickAfterTheSecond) {
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<config::frmMDIForm> main;
    std::vector<std::string> followed;
    ASSERT_NO_FATAL_FAILURE(startWithFollowedFiles(dir, main, followed));
    ASSERT_TRUE(test_support::stampAhead(followed, std::chrono::hours(1)));
    main->Timer1_Timer();
    test_support::waitASecond();  // the next tick comes seconds later
    main->Timer1_Timer();
    test_support::FileOpens opens(
        {main->session().Paths.SetupDirectory, main->session().Paths.MathDirectory});
    ASSERT_TRUE(opens.watching(2));
    for (int tick = 0; tick < 30; ++tick) main->Timer1_Timer();
    for (const std::string& file : opens.opened()) ADD_FAILURE() << "read at an idle tick: " << file;
}

// The global constants and the tyre-sensor registration, cut short by another program: their
// follows took the cut file for one that could not be read now and read it at every tick. Each is
// now read at the first two ticks at most, said once, and read at no tick after while it stands.
TEST(ConfigIdleTicks, ACutGlobalConstantsFileAndACutTmsFileAreReadAtNoTickAfterTheSecond) {
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<config::frmMDIForm> main;
    std::vector<std::string> followed;
    ASSERT_NO_FATAL_FAILURE(startWithFollowedFiles(dir, main, followed));
    auto& session = main->session();
    const std::string setup = session.Paths.SetupDirectory;
    // The global constants as the constants window read them.
    const std::string constants = setup + "/CONSTANT.DEF";
    const std::string text = "[ZAQ Global Constants]\r\nGain = 2\r\n";
    ASSERT_TRUE(platform::writeFileAtomically(constants, Bytes(text.begin(), text.end())));
    session.GlobalConstants = config::ReadGlobalConstants(setup);
    ASSERT_TRUE(session.GlobalConstants.state.isLoaded());
    const std::string tyreSensors = session.TyreSensorsState.path;
    const Bytes sensors = *platform::readFile(tyreSensors);
    ASSERT_TRUE(test_support::waitUntilSettled({constants, tyreSensors}));
    main->Timer1_Timer();

    QStringList said;
    QObject::connect(main->statusBar(), &QStatusBar::messageChanged, main.get(), [&](const QString& message) {
        if (message.contains("cannot be used")) said << message;
    });
    test_support::saveMeanwhile(constants, Bytes(text.begin(), text.begin() + 8));
    test_support::saveMeanwhile(tyreSensors, Bytes(sensors.begin(), sensors.begin() + sensors.size() / 2));
    main->Timer1_Timer();
    test_support::waitASecond();  // the next tick comes seconds later
    main->Timer1_Timer();
    test_support::FileOpens opens({setup, session.Paths.MathDirectory});
    ASSERT_TRUE(opens.watching(2));
    for (int tick = 0; tick < 30; ++tick) main->Timer1_Timer();
    for (const std::string& file : opens.opened()) ADD_FAILURE() << "read at an idle tick: " << file;
    for (const char* name : {"CONSTANT.DEF", "TMSREG.DEF"})
        EXPECT_EQ(said.filter(QString(name) + " cannot be used").size(), 1)
            << name << ": " << said.join("\n").toStdString();
}

// What the heap holds now, in bytes.
std::size_t heapInUse() { return mallinfo2().uordblks; }

// Another program saves the car file and the descriptor file twenty times a second all day: what
// config keeps of each change it takes in goes with the next one.
TEST(ConfigIdleTicks, WhatTheFollowKeepsStaysFlatHoweverManySavesItTakesIn) {
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<config::frmMDIForm> main;
    ASSERT_TRUE(config_test::startConfig(dir, main));
    const std::string setup = main->session().Paths.SetupDirectory;
    const std::string car = main->session().Cars.currentCarFilePath().string();
    const std::string descriptors = shared::ChannelDescriptorPath(setup);
    const Bytes carBytes = *platform::readFile(car);
    const Bytes descriptorBytes = *platform::readFile(descriptors);
    int taken = 0;
    const auto saveAndTick = [&](int round) {
        // Each save changes what the program shows: the car's name, a channel's units.
        auto record = shared::CarConfig::fromBytes(carBytes);
        platform::storeText(record->CarName, ("Car " + std::to_string(round)).c_str());
        ASSERT_TRUE(platform::writeFileAtomically(car, record->toBytes()));
        Bytes changed = descriptorBytes;
        changed.back() = static_cast<unsigned char>('a' + round % 26);
        ASSERT_TRUE(platform::writeFileAtomically(descriptors, changed));
        main->Timer1_Timer();
        // What the event loop would do between ticks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (main->session().Cars.record().CarName == record->CarName) ++taken;
    };
    for (int round = 0; round < 100; ++round) ASSERT_NO_FATAL_FAILURE(saveAndTick(round));
    const std::size_t before = heapInUse();
    for (int round = 100; round < 1100; ++round) ASSERT_NO_FATAL_FAILURE(saveAndTick(round));
    const std::size_t after = heapInUse();
    EXPECT_EQ(taken, 1100) << "every save was taken in";
    EXPECT_LT(after, before + 1024 * 1024)
        << "the heap grew by " << (static_cast<double>(after) - static_cast<double>(before)) / 1000.0
        << " KB over 1,000 saves taken in";
}

// Another program renames a channel of the car: the status bar says what the car's channel did. A
// channel found by its place (engine speed, id 64) takes the new name; an analog input, found by
// its name, keeps its own.
TEST(ConfigIdleTicks, ARenameIsSaidAsTheCarsChannelTookIt) {
    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<config::frmMDIForm> main;
    ASSERT_TRUE(config_test::startConfig(dir, main));
    auto& session = main->session();
    const std::string setup = session.Paths.SetupDirectory;
    struct Case {
        const char* name;
        std::int16_t id;
        bool taken;
    };
    const Case cases[] = {{"engine speed", 64, true}, {"an analog input", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& entry = session.Channels.carChannels().Entries[static_cast<std::size_t>(c.id)];
        const std::int16_t index = entry.DescriptorIndex;
        ASSERT_GE(index, 0);
        const std::string name = platform::fetchText(entry.ChannelName);
        const std::string renamed = "Renamed " + std::to_string(c.id);
        auto bytes = *platform::readFile(shared::ChannelDescriptorPath(setup));
        const auto at = static_cast<long>(shared::descriptorOffset(index));
        std::string field = renamed;
        field.resize(shared::ChannelDescriptor{}.ChannelName.size(), ' ');
        std::copy(field.begin(), field.end(), bytes.begin() + at);
        test_support::saveMeanwhile(shared::ChannelDescriptorPath(setup), bytes);
        main->Timer1_Timer();
        const std::string shown = platform::fetchText(
            session.Channels.carChannels().Entries[static_cast<std::size_t>(c.id)].ChannelName);
        const std::string said = main->statusBar()->currentMessage().toStdString();
        const std::string start = "Another program renamed " + name + " to " + renamed + " in CHANNEL.DSC: ";
        if (c.taken) {
            EXPECT_EQ(shown, renamed);
            EXPECT_EQ(said, start + "it is " + renamed + " here too.");
        } else {
            EXPECT_EQ(shown, name);
            EXPECT_EQ(said, start + name + " keeps its settings here and cannot store them there.");
        }
    }
}

}  // namespace
