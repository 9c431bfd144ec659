// The live raw value exchange with the download program and the logger check.
#include <gtest/gtest.h>

#include "shared/live_value.h"
#include "platform/core/settings_store.h"
#include "shared/car_registration.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

TEST(LiveValue, AnswersAndPanes) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("s.db"));
    ASSERT_TRUE(store.ok());
    auto& s = **store;
    EXPECT_EQ(shared::GetChannelValue(s), -1);
    struct Case {
        const char* answer;
        std::int32_t held;
    };
    const Case cases[] = {{"2048", 2048}, {"70000", 4464},     {"-1", -1},
                          {"12abc", -1},  {"99999999999", -1}, {"-5", 65531}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(s.saveString(shared::kLiveSection, shared::kChannelValueName, c.answer).ok());
        EXPECT_EQ(shared::GetChannelValue(s), c.held);
    }
    EXPECT_EQ(shared::bitsPaneText(2048), "Bits : 2048");
    EXPECT_EQ(shared::milliVoltsPaneText(2048), "mV : 2500");
    EXPECT_EQ(shared::milliVoltsPaneText(-1), "mV : -1");
    EXPECT_EQ(shared::connectionPaneText(true, 100), "Manual ADC");
    EXPECT_EQ(shared::connectionPaneText(false, -1), "Not Connected");
    EXPECT_EQ(shared::connectionPaneText(false, 0), "Connected");

    shared::requestLiveValue(s, 7);
    EXPECT_EQ(s.getString(shared::kLiveSection, shared::kChannelIdName), "7");
    shared::resetLiveAnswer(s);
    EXPECT_EQ(shared::GetChannelValue(s), -1);

    shared::saveCalibrationOptions(s, {true, false});
    EXPECT_EQ(s.getString(shared::kCalOptionsSection, shared::kManualAdcName), "True");
    const auto o = shared::loadCalibrationOptions(s);
    EXPECT_TRUE(o.ManualAdc);
    EXPECT_FALSE(o.MilliVolts);
}

TEST(LiveValue, LoggerOfAnotherCarOrOfNoneIsAMismatch) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("s.db"));
    auto& s = **store;
    ASSERT_TRUE(s.saveString(shared::lcuSection(2), "Serial", "1111").ok());
    ASSERT_TRUE(s.saveString(shared::lcuSection(3), "Serial", "2222").ok());
    ASSERT_TRUE(s.saveString(shared::kLiveSection, shared::kCurrentLcuName, "2222").ok());
    EXPECT_TRUE(shared::loggerMismatch(s, 2));
    EXPECT_FALSE(shared::loggerMismatch(s, 3));
    ASSERT_TRUE(s.saveString(shared::kLiveSection, shared::kCurrentLcuName, "5555").ok());
    EXPECT_TRUE(shared::loggerMismatch(s, 3));
}

}  // namespace
