// The main window's tick, which follows other programs' saves, never waits for one: config left
// idle for 30 s beside another program's save held part way on a car it does not show stays
// responsive, keeps what it last read of that car, and shows the car as saved once the save ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTest>
#include <QTimer>

#include "config/mainwindow/tests/started_config.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/frmCfgTree.h"
#include "tools/testsupport/held_save.h"
#include "tools/testsupport/processor_wait.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Car 1's file with another car name.
Bytes carNamed(const std::string& setup, const char* name) {
    auto record = shared::CarConfig::fromBytes(*platform::readFile(shared::carFilePath(setup, 1).string()));
    EXPECT_TRUE(record);
    platform::storeText(record->CarName, name);
    return record->toBytes();
}

// How long the other program's save stands while config is left idle: many of its two-second ticks.
constexpr std::chrono::seconds kHeldSpell{30};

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
        // The held save stands for 30 s while config is left idle: its own timer runs the tick (timed
        // here, the time this thread waited for a processor on this busy machine left out), and
        // no tick lasts longer than 50 ms.
        std::chrono::steady_clock::duration longest{};
        int ticks = 0;
        auto* timer = main->findChild<QTimer*>("Timer1");
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(
            QObject::disconnect(timer, &QTimer::timeout, main.get(), &config::frmMDIForm::Timer1_Timer));
        QObject::connect(timer, &QTimer::timeout, main.get(), [&] {
            const auto start = std::chrono::steady_clock::now();
            const auto queuedBefore = test_support::waitedForAProcessor();
            main->Timer1_Timer();
            const auto queued = test_support::waitedForAProcessor() - queuedBefore;
            longest = std::max(longest, std::chrono::steady_clock::now() - start - queued);
            ++ticks;
        });
        QEventLoop idle;
        QTimer::singleShot(kHeldSpell, &idle, &QEventLoop::quit);
        idle.exec();
        EXPECT_GE(ticks, 10);
        EXPECT_LT(longest, std::chrono::milliseconds(50))
            << ticks << " ticks, the longest "
            << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
        EXPECT_EQ(carList(*main).filter("Car 07").value(0), car7) << "what was last read of car 7 stands";

        // Once the save ended, the window's own tick shows the car as it was saved.
        ASSERT_TRUE(held->finish());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return carList(*main).filter("Car 07").value(0).contains("GT7 Evo"); }, 10000))
            << carList(*main).join("; ").toStdString();
        for (std::size_t i = saidAtStart; i < messages.requests().size(); ++i)
            ADD_FAILURE() << "said: " << messages.requests()[i].title.toStdString() << ": "
                          << messages.requests()[i].text.toStdString();
    }
}

}  // namespace
