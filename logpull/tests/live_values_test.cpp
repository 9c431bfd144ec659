/*
 * Checks how live channel values are fetched from the emulated logger, one as text through
 * AnswerLiveValue and a list through RequestChannelSamples. Each test goes on line first, which
 * also empties the request log, so what the log then holds comes from the call under test.
 */
#include <gtest/gtest.h>

#include "logpull/live_values.h"
#include "logpull/tests/engine_fixture.h"

namespace logpull::test {
namespace {

using loggersim::LoggedRequest;
using platform::usb::wire::Operation;

using LiveValues = EngineFixture;

TEST_F(LiveValues, AnalogChannelIsAskedForAndAnsweredUnsigned) {
    logger.setLiveValue(12, 3000);
    goOnLine();
    EXPECT_EQ(AnswerLiveValue(*device, "12"), "3000");
    EXPECT_EQ(logger.requests(), (std::vector<LoggedRequest>{{Operation::Control, 0x40, 'F', 0xF710, 0, 0},
                                                             {Operation::BulkWrite, 0, 0, 0, 0, 64},
                                                             {Operation::Control, 0xC0, 'G', 0, 0, 64}}));
}

TEST_F(LiveValues, OtherIdsAreAnsweredWithoutAskingTheLogger) {
    goOnLine();
    for (const char* text : {"2", "64", "speed", "-1", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AnswerLiveValue(*device, text), "-1");
    }
    EXPECT_TRUE(logger.requests().empty());
}

TEST_F(LiveValues, AFailedAnswerGivesMinusOneAndDropsTheLink) {
    goOnLine();
    // The count runs from the next request, so 3 hits the 'G' read, after the 'F' request and the
    // bulk write have gone through.
    logger.injectFault(loggersim::Outcome::Refused, 3);
    EXPECT_EQ(AnswerLiveValue(*device, "5"), "-1");
    EXPECT_FALSE(device->onLine());
}

TEST_F(LiveValues, MonitorAsksInGroupsOfSixteenIncludingAnEmptyLastGroup) {
    for (std::uint16_t id = 0; id < 16; ++id)
        logger.setLiveValue(static_cast<std::uint16_t>(100 + id), id * 10u);
    goOnLine();
    std::vector<std::uint16_t> ids(16);
    for (std::uint16_t i = 0; i < 16; ++i) ids[i] = static_cast<std::uint16_t>(100 + i);
    std::vector<std::uint32_t> samples;
    ASSERT_TRUE(RequestChannelSamples(*device, ids, samples));
    ASSERT_EQ(samples.size(), 16u);
    EXPECT_EQ(samples[15], 150u);
    // Sixteen ids fill one group exactly, yet a second, empty group still follows, giving 2 x 3
    // requests.
    EXPECT_EQ(logger.requests().size(), 6u);  // two groups of 'F', bulk write, 'G'

    logger.injectFault(loggersim::Outcome::Refused, 3);
    // Three sevens stand in for older samples: a failed call must leave the caller's vector
    // untouched, size included.
    samples.assign(3, 7);
    EXPECT_FALSE(RequestChannelSamples(*device, ids, samples));
    EXPECT_EQ(samples, std::vector<std::uint32_t>(3, 7));
}

}  // namespace
}  // namespace logpull::test
