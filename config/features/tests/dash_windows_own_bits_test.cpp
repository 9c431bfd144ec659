// The dash windows write what the user set, at the bits it owns: a word the window shows only in
// part (a code no option carries, a bit no legend stands for, a channel the list lacks, packed
// precisions that no longer match the channels) stays as stored when the user left it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "config/features/ui/frmDisplay.h"
#include "config/features/ui/frmSteering.h"
#include "shared/car_config.h"
#include "shared/channel_lists.h"
#include "shared/ui/tests/channel_forms_fixture.h"
#include "tools/testsupport/child.h"

namespace config::features::test {
namespace {

using shared::ui::test::ChannelForms;
using test_support::child;

using DashWindowsOwnBits = ChannelForms;

TEST_F(DashWindowsOwnBits, OkWithNothingTouchedKeepsWhatTheWindowShowsOnlyInPart) {
    struct Case {
        const char* name;
        std::function<void(shared::CarConfig&)> stored;
        std::function<void()> okOnWindow;
    };
    const auto standard = [this] {
        ui::frmDisplay w(ctx);
        child<QPushButton>(w, "cmdOK")->click();
    };
    const auto wheel = [this] {
        ui::frmSteering w(ctx);
        child<QPushButton>(w, "cmdOK")->click();
    };
    // A record the standard dash shows whole (High, 13000 RPM, a shift point on the scale, an
    // offered gear channel): each case stores one value it shows only in part.
    const auto plain = [this] {
        shared::CarConfig r{};
        r.DisplayIntensity = 11;
        r.MaxRpmCode = 70;
        r.ShiftPointer = 70;
        r.GearChannel = static_cast<std::int16_t>(shared::availableChannelItems(car).front().Data);
        return r;
    };
    const Case cases[] = {
        {"Standard Dash, codes the steering wheel stores",
         [](shared::CarConfig& r) {
             r.NeutralLamp = 8;        // shown as "&Red"
             r.DisplayIntensity = 15;  // shown as "High"
         },
         standard},
        {"Standard Dash, a Max RPM beyond its list and a gear channel not offered",
         [](shared::CarConfig& r) {
             r.MaxRpmCode = 5;
             r.GearChannel = 900;
         },
         standard},
        {"Standard Dash, time format bits besides the one shown",
         [](shared::CarConfig& r) { r.TimeFormat = 0x0101; }, standard},
        {"Standard Dash, legend bits of no legend",
         [](shared::CarConfig& r) { r.Annunciators[2] = static_cast<std::int16_t>(8 | 0x8000); }, standard},
        {"Steering Wheel, precisions packed from other channels",
         [](shared::CarConfig& r) {
             r.DashScreens[0][0] = 10;
             r.DashPrecision[0][0] = 0x77;
         },
         wheel},
    };
    car.Entries[10].DashPrecisionDigits = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = plain();
        c.stored(record);
        const auto before = record.toBytes();
        c.okOnWindow();
        EXPECT_EQ(record.toBytes(), before);
    }
}

TEST_F(DashWindowsOwnBits, ALegendClickWritesTheLegendsOfItsGroupAndNoOtherBit) {
    struct Case {
        std::int16_t stored;
        const char* legend;  // clicked
        std::int16_t written;
    };
    const Case cases[] = {
        // Oil P lit in the first group and bit 3, which no legend stands for.
        {1 | 8, "lbl1(1)", 2 | 8},
        // Bit 15 (no legend) and Oil P of the second group; BATT of the fourth lit.
        {static_cast<std::int16_t>(0x8000 | 16), "lbl4(2)", static_cast<std::int16_t>(0x8000 | 16 | 0x4000)},
        // LAPS lit and the two bits above it, of no legend: LAPS goes out alone.
        {static_cast<std::int16_t>(512 | 1024 | 2048), "lbl3(1)", static_cast<std::int16_t>(1024 | 2048)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        record = shared::CarConfig{};
        record.Annunciators[0] = c.stored;
        record.Annunciators[1] = c.stored;
        ui::frmDisplay w(ctx);
        w.show();
        QTest::mouseClick(child<QLabel>(w, c.legend), Qt::LeftButton);
        child<QPushButton>(w, "cmdOK")->click();
        EXPECT_EQ(record.Annunciators[0], c.written);
        EXPECT_EQ(record.Annunciators[1], c.stored);  // a page not clicked
    }
}

}  // namespace
}  // namespace config::features::test
