#include "shared/car_file_fields.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"

namespace {

using shared::CarConfig;
using shared::CarFileField;

const CarFileField& fieldNamed(const std::vector<CarFileField>& fields, const std::string& name) {
    static const CarFileField none{};
    for (const auto& f : fields)
        if (f.record + ", " + f.name == name) return f;
    ADD_FAILURE() << "no field " << name;
    return none;
}

// Every byte of the image belongs to one field: a save that keeps the fields it did not change
// keeps every byte it did not change.
TEST(CarFileFields, CoverTheImageOnceInStoredOrder) {
    const auto fields = shared::carFileFields(CarConfig{}, "car 1");
    std::size_t next = 0;
    for (const auto& f : fields) {
        ASSERT_EQ(f.offset, next) << f.name;
        ASSERT_GT(f.length, 0u) << f.name;
        next = f.offset + f.length;
    }
    EXPECT_EQ(next, CarConfig::kSize);
}

// A field is found where the record keeps it, named by the channel's tag id, and its value is
// shown as the box shows it.
TEST(CarFileFields, NameAndShowWhatTheRecordHolds) {
    CarConfig record{};
    platform::storeText(record.TagIds[4], "Brake Press");
    record.AnalogCalibrations[4].ZeroOffset = -60.0f;
    record.AnalogCalibrations[4].PointCount = 1;
    record.AnalogCalibrations[4].RawPoints = {0, 1023};
    record.AnalogCalibrations[4].EngPoints = {0.0f, 123.4567f};
    record.PowerOffDelay = 250;
    platform::storeText(record.TrackName, "Sebring");
    const auto fields = shared::carFileFields(record, "car 1");
    const auto image = record.toBytes();
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Brake Press, zero offset", "-60"},
        {"Brake Press, calibration points", "2 points: 0 = 0, 1023 = 123.4567"},
        {"analog channel 5, zero offset", "0"},
        {"car 1, power off delay", "250"},
        {"car 1, track name", "Sebring"},
        {"car 1, driver name", "a blank"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shared::carFieldValueText(fieldNamed(fields, c.name), image), c.shown) << c.name;
}

// Only the fields the window changed are laid over the record as it now stands; one changed
// there too is named with both values, and laid over only when the user confirmed it as shown.
TEST(CarFileFields, TakeOnlyTheFieldsChanged) {
    CarConfig base{};
    platform::storeText(base.TagIds[1], "Brake Press");
    base.AnalogCalibrations[1].ZeroOffset = -60.0f;
    CarConfig mine = base;
    mine.AnalogCalibrations[1].EngPoints[0] = 5.0f;  // the user's change
    mine.PowerOffDelay = 60;                         // and one the other side made too
    CarConfig theirs = base;
    theirs.AnalogCalibrations[0].ZeroOffset = 10.0f;  // another program's
    theirs.AnalogCalibrations[1].ZeroOffset = 10.0f;
    theirs.PowerOffDelay = 30;

    CarConfig target = theirs;
    const auto both = shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].name, "car 1");
    EXPECT_EQ(both[0].field, "power off delay");
    EXPECT_EQ(both[0].nowText, "30");
    EXPECT_EQ(both[0].windowText, "60");
    EXPECT_EQ(target.toBytes(), theirs.toBytes()) << "nothing laid while a field is asked";

    const auto yes = platform::WriteIntent::Own.confirming(both);
    EXPECT_TRUE(shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, target, yes).empty());
    EXPECT_EQ(target.AnalogCalibrations[0].ZeroOffset, 10.0f);
    EXPECT_EQ(target.AnalogCalibrations[1].ZeroOffset, 10.0f);
    EXPECT_EQ(target.AnalogCalibrations[1].EngPoints[0], 5.0f);
    EXPECT_EQ(target.PowerOffDelay, 60);

    // Changed alike on both sides: nothing to ask.
    CarConfig alike = mine;
    EXPECT_TRUE(shared::takeChangedFields("@LCU1.Cal", "car 1", base, mine, alike).empty());
}

}  // namespace
