// The live raw value exchange with the download program and the logger check.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/settings_store.h"
#include "platform/core/tests/folder_trace.h"
#include "shared/car_registration.h"
#include "shared/live_value.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Follows one store through an exchange: no answer yet, answers of several forms, the pane texts
// made from them, then a request, a reset and the options.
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
    // Answers keep their low 16 bits: 70000 - 65536 = 4464, and -5 becomes 65531. The exception is
    // -1, which stays as the mark for no answer instead of becoming 65535. Text that isn't wholly
    // a number, or too large for 32 bits, also counts as no answer.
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
    // Manual ADC takes precedence over the reading. Otherwise only the -1 mark is tested here as
    // not connected; 0 is a real reading.
    EXPECT_EQ(shared::connectionPaneText(true, 100), "Manual ADC");
    EXPECT_EQ(shared::connectionPaneText(false, -1), "Not Connected");
    EXPECT_EQ(shared::connectionPaneText(false, 0), "Connected");

    shared::requestLiveValue(s, 7);
    EXPECT_EQ(s.getString(shared::kLiveSection, shared::kChannelIdName), "7");
    // The loop above left "-5" stored, which reads as 65531, so the -1 below can only come from
    // the reset.
    shared::resetLiveAnswer(s);
    EXPECT_EQ(shared::GetChannelValue(s), -1);

    // One option on and one off, so that swapping the two on saving or loading would show.
    shared::saveCalibrationOptions(s, {true, false});
    EXPECT_EQ(s.getString(shared::kCalOptionsSection, shared::kManualAdcName), "True");
    const auto o = shared::loadCalibrationOptions(s);
    EXPECT_TRUE(o.ManualAdc);
    EXPECT_FALSE(o.MilliVolts);
}

// The connected logger's serial is compared with the one registered for the car asked about.
// Serial 2222 belongs to car 3, so car 2 mismatches although the logger is a registered one; 5555
// belongs to neither.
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

// A request stands only while a window asks: the window withdraws its own as it closes (another
// window's request for another channel stands), and config's start withdraws one a run left.
TEST(LiveValue, ARequestStandsOnlyWhileAWindowAsks) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("s.db"));
    ASSERT_TRUE(store.ok());
    auto& s = **store;
    // The default "absent" tells a missing setting from a withdrawn request, which stays stored as
    // "-1".
    const auto id = [&] { return s.getString(shared::kLiveSection, shared::kChannelIdName, "absent"); };
    shared::requestLiveValue(s, 12);
    shared::withdrawLiveValue(s, 13);
    EXPECT_EQ(id(), "12") << "another window's request stands";
    shared::withdrawLiveValue(s, 12);
    EXPECT_EQ(id(), "-1");
    struct Case {
        const char* left;
        const char* afterStart;
    };
    // The start clears 3, 12 and 63 but leaves 0 and 64 as they stand, so it doesn't simply
    // overwrite whatever is stored.
    const Case cases[] = {{"12", "-1"}, {"3", "-1"}, {"63", "-1"}, {"0", "0"}, {"64", "64"}, {"-1", "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_TRUE(s.saveString(shared::kLiveSection, shared::kChannelIdName, c.left).ok());
        shared::withdrawLeftLiveValue(s);
        EXPECT_EQ(id(), c.afterStart);
    }
}

// The download program answers a live value at each tick while it moves: each answer is committed
// for the asking window, which reads it at once, and none is flushed to disk.
TEST(LiveValue, AnAnswerIsReadAtOnceAndNeverFlushed) {
    test_support::ScratchDir dir;
    const std::string folder = dir.str();
    const std::string db = dir.file("s.db");
    std::string whyNot;
    // The whole scratch folder is traced, so flushes of files the store keeps beside its database
    // count too.
    const auto trace = folder_trace::traceFolder(
        folder,
        [&] {
            auto store = platform::SettingsStore::open(db);
            // A second connection stands in for the asking window: it sees an answer only once the
            // first connection has committed it.
            auto reader = platform::SettingsStore::open(db);
            if (!store.ok() || !reader.ok()) return false;
            shared::requestLiveValue(**store, 3);
            // The marks enclose the answers alone. Opening the store and making the request come
            // before the first one, so flushes they cause aren't counted.
            folder_trace::mark();
            bool seen = true;
            for (int reading = 0; reading < 20; ++reading) {
                const std::string answer = std::to_string(2000 + reading);
                shared::answerLiveValue(**store, answer);
                // Each reading has its own value, 2000 to 2019, so a stale answer can't pass for
                // the new one. One miss keeps the result false to the end.
                seen = seen && shared::GetChannelValue(**reader) == 2000 + reading;
            }
            folder_trace::mark();
            return seen;
        },
        whyNot);
    // Skips only when the trace gives a reason for not running; a missing trace without a reason
    // fails on the next line.
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace);
    EXPECT_TRUE(trace->workDone) << "each answer is read at once by another connection";
    // Flush counts at the first instant seen after each mark. Being optional, they tell a mark
    // that never appeared from a count of zero.
    std::optional<std::size_t> atFirst, atSecond;
    for (const auto& instant : trace->instants) {
        if (instant.marks == 1 && !atFirst) atFirst = instant.flushes;
        if (instant.marks == 2 && !atSecond) atSecond = instant.flushes;
    }
    ASSERT_TRUE(atFirst && atSecond);
    // The counts are running totals, so equal ones mean that no flush fell between the marks.
    EXPECT_EQ(*atSecond, *atFirst) << "flushes made while answering";
}

}  // namespace
