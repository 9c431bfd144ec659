/*
 * Checks how channel ids map to a class, a label, an availability flag and a type, and how raw
 * readings become engineering units. The id tests run tables of cases placed on both sides of
 * range boundaries, so a limit moved by one shows up. The availability tests call
 * SetAvailableChannels repeatedly on one table, so a later call also has to undo what an earlier
 * one switched on, and the order of steps matters. The unit tests fill calibration records in a
 * fixture's car configuration and compare floats exactly, which makes rounding part of what they
 * check.
 */
#include "shared/channel_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/cp1252.h"

namespace {

// Both bounds are inclusive and index Entries directly, so they must lie within the table. The
// flag counts as set only at exactly -1. Ids come back in ascending order, which lets the result
// be compared with range().
std::vector<int> availableIds(const shared::CarChannelTable& car, int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        if (car.Entries[static_cast<std::size_t>(id)].Available == -1) ids.push_back(id);
    return ids;
}

// Inclusive at both ends; a last below first gives an empty list.
std::vector<int> range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// Ids outside the named ranges, such as -1 and 352, fall back to class 5, the same class as 192 to
// 255, so class 5 alone does not prove that an id is valid.
TEST(ChannelClass, ClassesByIdRange) {
    const struct {
        std::int16_t id;
        std::int16_t cls;
    } cases[] = {
        {-1, 5},  {0, 1},   {63, 1},  {64, 2},  {111, 2}, {112, 3}, {127, 3}, {128, 4},  {191, 4},
        {192, 5}, {255, 5}, {256, 6}, {287, 6}, {288, 7}, {351, 7}, {352, 5}, {1023, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(shared::ChannelClass(c.id), c.cls);
    }
}

// Card 2 is split in two: ids 15 to 17 are its inputs 1 to 3, the JBX inputs take 18 to 49, and
// input 4 resumes at 50. Id 352 still has a label, PCU64, although ChannelClass no longer counts
// it with 288 to 351.
TEST(GetInputName, LabelsByIdRange) {
    const struct {
        std::int16_t id;
        const char* name;
    } cases[] = {
        {0, "Battery"},   {1, "Lateral G"}, {2, "Box Temp"},  {3, "LCU.1"},     {6, "LCU.4"},
        {7, "Card 1.1"},  {14, "Card 1.8"}, {15, "Card 2.1"}, {17, "Card 2.3"}, {18, "JBX 1.1"},
        {25, "JBX 1.8"},  {26, "JBX 2.1"},  {33, "JBX 2.8"},  {34, "JBX 3.1"},  {41, "JBX 3.8"},
        {42, "JBX 4.1"},  {49, "JBX 4.8"},  {50, "Card 2.4"}, {54, "Card 2.8"}, {55, "Card 3.1"},
        {62, "Card 3.8"}, {63, "Long G"},   {64, ""},         {127, ""},        {128, "ECU.0"},
        {191, "ECU.63"},  {192, "OBM0"},    {207, "OBM15"},   {208, "Exp.0"},   {255, "Exp.47"},
        {256, "GPS0"},    {287, "GPS31"},   {288, "PCU0"},    {352, "PCU64"},   {353, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(shared::GetInputName(c.id), c.name);
    }
}

TEST(RateHz, SamplesASecondByCode) {
    const float expected[] = {1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};
    for (std::int16_t code = 0; code < 10; ++code) EXPECT_EQ(shared::RateHz(code), expected[code]) << code;
    // A code outside 0 to 9 gives a rate of zero, so a caller that divides by the rate has to
    // check for it first.
    EXPECT_EQ(shared::RateHz(255), 0.0f);
    EXPECT_EQ(shared::RateHz(10), 0.0f);
    EXPECT_EQ(shared::RateHz(-1), 0.0f);
}

TEST(SetAvailableChannels, EcuExpansionChannelsFollowTheCount) {
    shared::CarChannelTable car;
    shared::AvailabilityOptions o;
    // The first 64 channels fill ids 128 to 191 and the rest continue at 224: 80 - 64 = 16
    // channels, so the last one is 239. Ids 192 to 223 stay out of this count.
    o.EcuChannelCount = 80;
    shared::SetAvailableChannels(car, o);
    EXPECT_EQ(availableIds(car, 128, 255), [] {
        auto ids = range(128, 191);
        for (int id = 224; id <= 239; ++id) ids.push_back(id);
        return ids;
    }());

    o.EcuChannelCount = 96;
    shared::SetAvailableChannels(car, o);
    EXPECT_EQ(availableIds(car, 224, 255), range(224, 255));
    o.EcuChannelCount = 500;  // a damaged setting never reaches past the expansion ids
    shared::SetAvailableChannels(car, o);
    // The window runs on to 300 so that a count spilling past id 255 would be seen.
    EXPECT_EQ(availableIds(car, 224, 300), range(224, 255));

    o.HideEcuChannels = true;
    shared::SetAvailableChannels(car, o);
    // The count is still 500 and the table still holds the flags of the previous call, so hiding
    // has to override the one and clear the other.
    EXPECT_TRUE(availableIds(car, 128, 255).empty());
}

TEST(SetAvailableChannels, IdsBySystemLevel) {
    // The ids from 64 up that level 1 offers. Id 95 is left out on purpose: it first appears in
    // the level 3 check.
    const auto always = [] {
        auto ids = range(64, 82);
        ids.push_back(93);
        ids.push_back(94);
        for (int id = 96; id <= 107; ++id) ids.push_back(id);
        return ids;
    }();
    shared::CarChannelTable car;
    shared::AvailabilityOptions o;
    o.HideEcuChannels = true;
    o.OnboardMathCount = 3;

    o.Level = 1;
    shared::SetAvailableChannels(car, o);
    EXPECT_EQ(availableIds(car, 0, 63), range(0, 12));
    EXPECT_EQ(availableIds(car, 64, 127), always);

    o.Level = 2;
    shared::SetAvailableChannels(car, o);
    EXPECT_EQ(availableIds(car, 0, 63), range(0, 33));
    EXPECT_EQ(availableIds(car, 112, 127), range(112, 127));
    // OnboardMathCount is 3 here, yet no id from 192 is offered at level 2: the count takes effect
    // only from a higher level. The window stops at 1022, so 1023 is not judged.
    EXPECT_TRUE(availableIds(car, 192, 1022).empty());

    o.Level = 3;
    shared::SetAvailableChannels(car, o);
    auto level3Analog = range(0, 50);
    level3Analog.push_back(63);
    EXPECT_EQ(availableIds(car, 0, 63), level3Analog);
    EXPECT_EQ(availableIds(car, 83, 95), std::vector<int>({93, 94, 95}));
    EXPECT_EQ(availableIds(car, 108, 127), range(108, 127));
    // Three onboard maths give 192, 193 and 194.
    EXPECT_EQ(availableIds(car, 192, 223), range(192, 194));
    EXPECT_EQ(availableIds(car, 256, 287), range(256, 279));
    EXPECT_EQ(availableIds(car, 288, 351), range(288, 339));

    o.Level = 4;
    o.OnboardMathCount = 40;
    shared::SetAvailableChannels(car, o);
    EXPECT_EQ(availableIds(car, 0, 63), range(0, 63));
    EXPECT_EQ(availableIds(car, 83, 95), range(83, 95));
    // A count of 40 is cut to the 32 ids from 192 to 223. The next ids belong to the ECU expansion
    // channels, which are hidden here.
    EXPECT_EQ(availableIds(car, 192, 255), range(192, 223));

    // Levels do not simply add ids: level 5 has fewer than level 4. The same table is used again,
    // so ids such as 18 to 49 and 108 to 127, set by the previous call, must be switched off.
    o.Level = 5;
    shared::SetAvailableChannels(car, o);
    auto qv4 = range(0, 17);
    for (int id = 50; id <= 59; ++id) qv4.push_back(id);
    EXPECT_EQ(availableIds(car, 0, 63), qv4);
    EXPECT_TRUE(availableIds(car, 108, 127).empty());
    EXPECT_EQ(availableIds(car, 1000, 1023), std::vector<int>({1023}));
}

TEST(SetAvailableChannels, NamesTheLoggerValues) {
    shared::CarChannelTable car;
    // A name already in place shows that the call replaces it rather than filling only blank
    // names.
    platform::storeText(car.Entries[107].ChannelName, "Outputs");
    shared::SetAvailableChannels(car, {});
    EXPECT_EQ(platform::fetchText(car.Entries[93].ChannelName), "Odometer");
    EXPECT_EQ(platform::fetchText(car.Entries[95].ChannelName), "Internal Distance");
    EXPECT_EQ(platform::fetchText(car.Entries[107].ChannelName), "Auxillary Outputs");
    EXPECT_EQ(platform::fetchText(car.Entries[111].ChannelName), "TMS_ID4");
}

// Trailing blanks do not count, but a leading blank does: " RPM" gets type 0, as does "RPM2",
// whose extra character makes it another name.
TEST(SetChannelTypes, TypeByNameWithoutRegardToCase) {
    shared::CarChannelTable car;
    const struct {
        std::size_t id;
        const char* name;
        std::int16_t type;
    } cases[] = {
        {0, "fuel", 3},          {1, "Lateral G   ", 1}, {2, "ecu lat g", 1}, {3, "gps_long", 15},
        {4, "Box Serial #", 9},  {5, "RPM2", 0},         {6, " RPM", 0},      {7, "All-Fuel", 3},
        {8, "Lap Distance", 12}, {9, "throttle", 13},
    };
    for (const auto& c : cases) platform::storeText(car.Entries[c.id].ChannelName, c.name);
    // An entry without a name but with an old type shows that the type is reset to 0, not left
    // standing.
    car.Entries[10].ChannelType = 7;
    shared::SetChannelTypes(car);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(car.Entries[c.id].ChannelType, c.type);
    }
    EXPECT_EQ(car.Entries[10].ChannelType, 0);
    // Ignoring case must not rewrite the stored name.
    EXPECT_EQ(platform::fetchText(car.Entries[0].ChannelName), "fuel");
}

// GoogleTest builds a new fixture for each test, so calibrations set in one test do not reach the
// next.
class ChannelToUnitsTest : public ::testing::Test {
protected:
    std::unique_ptr<shared::CarConfig> m_car = std::make_unique<shared::CarConfig>();
    shared::AnalogCalibration& analog(std::size_t i) { return m_car->AnalogCalibrations[i]; }
    float units(std::int16_t id, std::int32_t raw) const { return shared::ChannelToUnits(*m_car, id, raw); }
};

TEST_F(ChannelToUnitsTest, InterpolatedTable) {
    auto& cal = analog(5);
    cal.CalMethod = 0;
    // PointCount is the index of the last point, not the number of points: 1 means two points and
    // one segment.
    cal.PointCount = 1;
    cal.RawPoints = {0, 1000};
    cal.EngPoints = {0.0f, 100.0f};
    cal.ZeroOffset = 2.0f;
    // Halfway between the points gives 50, and the zero offset of 2 makes 52. Outside the table
    // the end value is held rather than extended, and the offset is still added: -10 gives 0 + 2.
    EXPECT_EQ(units(5, 500), 52.0f);
    EXPECT_EQ(units(5, -10), 2.0f);
    EXPECT_EQ(units(5, 2000), 102.0f);
    EXPECT_EQ(units(5, 250), 27.0f);
}

TEST_F(ChannelToUnitsTest, SteppedTableTakesTheLowerStepOnAPoint) {
    auto& cal = analog(6);
    cal.CalMethod = 4;
    cal.PointCount = 2;
    cal.RawPoints = {0, 100, 200};
    cal.EngPoints = {1.0f, 2.0f, 3.0f};
    cal.ZeroOffset = 0.5f;
    // A step is taken only once the raw value exceeds its point: 100 still reads 1.0 + 0.5, while
    // 101 reads 2.0 + 0.5. Below the first point the first value is held.
    EXPECT_EQ(units(6, 100), 1.5f);
    EXPECT_EQ(units(6, 101), 2.5f);
    EXPECT_EQ(units(6, 200), 2.5f);
    EXPECT_EQ(units(6, 201), 3.5f);
    EXPECT_EQ(units(6, -50), 1.5f);
}

TEST_F(ChannelToUnitsTest, LinearQuadraticAndUnknownMethods) {
    analog(1) = {};
    analog(1).CalMethod = 1;
    analog(1).CoeffB = 0.5f;
    analog(1).CoeffC = 1.0f;
    analog(1).ZeroOffset = -0.25f;
    // 0.5 x 10 + 1 - 0.25 = 5.75.
    EXPECT_EQ(units(1, 10), 5.75f);
    analog(2).CalMethod = 2;
    analog(2).CoeffA = 2.0f;
    analog(2).CoeffB = 1.0f;
    analog(2).CoeffC = 3.0f;
    // 2 x 9 - 3 + 3 = 18; a negative raw value shows that the sign survives in the linear term.
    EXPECT_EQ(units(2, -3), 18.0f);
    analog(3).CalMethod = 3;
    EXPECT_EQ(units(3, 10), 0.0f);
}

TEST_F(ChannelToUnitsTest, DamagedTableGivesZero) {
    auto& cal = analog(7);
    cal.CalMethod = 0;
    cal.PointCount = 20;  // beyond the 13 points of a record
    // Every point holds 9, so a lookup that used the table in spite of its bad count would not
    // give 0.
    cal.EngPoints.fill(9.0f);
    EXPECT_EQ(units(7, 1), 0.0f);
    cal.PointCount = -1;
    EXPECT_EQ(units(7, 1), 0.0f);
    cal.PointCount = 1;
    cal.CalMethod = 1;
    // 3.0e38 x 1000 does not fit a float; the result has to be 0, not infinity.
    cal.CoeffB = 3.0e38f;
    EXPECT_EQ(units(7, 1000), 0.0f);  // beyond a 32-bit float
}

TEST_F(ChannelToUnitsTest, DigitalInputsAndLoggerValues) {
    // The type shares its field with a trigger flag. Id 64 must still be scaled in tenths, 1234 to
    // 123.4, so the flag has to be ignored when the type is read.
    m_car->DigitalChannels[0].DigitalType = 2 | 256;  // System Speed, first trigger edge
    m_car->DigitalChannels[1].DigitalType = 4;        // RPM
    m_car->DigitalChannels[7].DigitalType = 8;        // Speed
    const struct {
        std::int16_t id;
        std::int32_t raw;
        float value;
    } cases[] = {
        {64, 1234, 123.4f}, {65, 1234, 1234.0f}, {83, 1234, 1234.0f}, {84, 55, 5.5f},   {71, 7, 7.0f},
        {94, 3, 3.0f},      {95, 3, 3.0f},       {120, 9, 9.0f},      {200, -4, -4.0f}, {73, 25, 2.5f},
        {82, 25, 2.5f},     {93, 25, 2.5f},      {80, 250, 2.5f},     {111, 250, 2.5f}, {70, 99, 0.0f},
        {256, 99, 0.0f},    {-1, 99, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(units(c.id, c.raw), c.value);
    }
}

TEST_F(ChannelToUnitsTest, EcuAndExpansionChannelsAreLinear) {
    m_car->EcuCalibrations[2] = {};
    m_car->EcuCalibrations[2].Scale = 0.5f;
    m_car->EcuCalibrations[2].Offset = -3.0f;
    m_car->ExpansionCalibrations[31].Scale = 0.25f;
    m_car->ExpansionCalibrations[31].Offset = 40.0f;
    // Calibrations are indexed from the start of their id range: 130 - 128 = 2 and 255 - 224 = 31.
    // The first gives 7 x 0.5 - 3 = 0.5.
    EXPECT_EQ(units(130, 7), 0.5f);
    EXPECT_EQ(units(255, -8), 38.0f);
}

TEST_F(ChannelToUnitsTest, LinearChannelsRoundToAFloatOnce) {
    // -1279 x 0.1f - 40 = -167.9000019...: the nearest float is -167.90000916; rounding the
    // product to a float first would give -167.89999390.
    m_car->EcuCalibrations[5].Scale = 0.1f;
    m_car->EcuCalibrations[5].Offset = -40.0f;
    m_car->ExpansionCalibrations[3].Scale = 0.1f;
    m_car->ExpansionCalibrations[3].Offset = -40.0f;
    for (const std::int16_t id : {std::int16_t{133}, std::int16_t{227}}) {
        SCOPED_TRACE(id);
        // The two candidate results are neighbouring floats, so a comparison with a tolerance
        // would accept the wrong one.
        EXPECT_EQ(units(id, -1279), -167.90000916f);
    }
    m_car->EcuCalibrations[5].Scale = 3.0e38f;
    EXPECT_EQ(units(133, 1000), 0.0f);  // beyond a 32-bit float
}

TEST(ChannelMasks, EcuChannelsWithoutLoggingAreHiddenBelowSupervisor) {
    auto car = std::make_unique<shared::CarConfig>();
    // Index 1 is id 129, so 129 is logged while 130 keeps the default.
    car->EcuCalibrations[1].LogEnable = 1;
    EXPECT_FALSE(shared::IsChannelUnmasked(*car, 130));
    EXPECT_TRUE(shared::IsChannelUnmasked(*car, 129));
    EXPECT_TRUE(shared::IsChannelUnmasked(*car, 50));
    EXPECT_FALSE(shared::IsChannelVisible(*car, 130, 2));
    EXPECT_TRUE(shared::IsChannelVisible(*car, 130, 3));
    EXPECT_TRUE(shared::IsChannelVisible(*car, 129, 0));
    // Expansion ids are not subject to the logging mask, so 224 shows even at level 0.
    EXPECT_TRUE(shared::IsChannelVisible(*car, 224, 0));
}

TEST(PickChannelColor, CancelOrFailureKeepsTheCurrentColour) {
    std::int16_t seenOption = 0;
    EXPECT_EQ(shared::PickChannelColor(4, 2,
                                       [&](std::int16_t option) {
                                           seenOption = option;
                                           return std::int16_t{11};
                                       }),
              11);
    EXPECT_EQ(seenOption, 2);
    EXPECT_EQ(shared::PickChannelColor(4, 0, [](std::int16_t) { return std::int16_t{-1}; }), 4);
    // An exception from the picker must not leave the call; it counts as no choice, like the -1
    // above.
    EXPECT_EQ(shared::PickChannelColor(
                  4, 0, [](std::int16_t) -> std::int16_t { throw std::runtime_error("dialog failed"); }),
              4);
}

}  // namespace
