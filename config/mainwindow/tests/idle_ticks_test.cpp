// The main window's tick, which follows other programs' saves, never waits for one: its ticks
// beside another program's save held part way on a car it does not show make no call that waits
// (counted, whatever the machine's load), keep what it last read of that car, and show the car as
// saved once the save ends.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QComboBox>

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
#include "tools/testsupport/blocking_calls.h"
#include "tools/testsupport/held_save.h"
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

}  // namespace
