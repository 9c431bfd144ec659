// The engine log book's texts from an outing opened out of a data file made by the test-data
// writer: every label, the time and distance lines, and the times in hours, minutes and seconds.

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "analysis/core/outing_open.h"
#include "analysis/logbook/logbook_texts.h"
#include "platform/core/cp1252.h"
#include "shared/engine_logbook.h"
#include "platform/core/number_rules.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::logbook {
namespace {

using Total = shared::EngineLogbookTotal;
using Counter = shared::EngineLogbookCounter;

// The table covers both signs, values beyond 32 bits and each side of the hour limit. The lowest
// 32-bit value has no positive 32-bit counterpart: its magnitude of 2,147,483,648 ms gives 596
// hours, 31 minutes and 23.648 s, rounded to 23.65.
TEST(ConvertTime, HoursMinutesAndSecondsWithoutTheSign) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {3'723'450, "1:02:03.45"},
        {-61'000, "0:01:01.00"},
        {0, "0:00:00.00"},
        {9'000'000, "2:30:00.00"},
        {std::numeric_limits<std::int32_t>::min(), "596:31:23.65"},
        {3'000'000'000, "833:20:00.00"},
        {32'767LL * 3'600'000, "32767:00:00.00"},
        {32'768LL * 3'600'000, ""},  // the hours no longer fit into 16 bits
        {-32'768LL * 3'600'000, ""},
    };
    for (const auto& c : cases) {
        // Names the failing input, since the loop's expectation is the same line for each case.
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(ConvertTime(c.ms), c.text);
    }
}

// Builds the session by opening a real data file, so the tests also cover the copying of header
// fields into the outing record, not just the formatting.
class LogbookTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Descriptors 0 to 19 exist; the tests on channel names depend on that count.
        ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(20).write(dir.path() / "CHANNEL.DSC").ok());
        session.SetupDirectory = dir.str();
    }

    /// Opens a data file whose header carries the log book that `edit` writes.
    const core::OutingRecord& open(const std::function<void(shared::CarConfig&)>& edit, int folder = 0) {
        // The single logged channel only makes a valid outing; what the tests check comes from the
        // header that edit changes.
        testdata::LoggerDataWriter w;
        w.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(100, 7))).loggedTime(1000).edit(edit);
        // A fresh number for each call, so a test that opens several files in a loop writes each
        // under its own name.
        const std::string path = dir.file("RUN" + std::to_string(++m_files) + ".DAT");
        EXPECT_TRUE(w.write(path).ok());
        // Folder and outing are set before the open, because they decide the slot that is filled
        // and then returned.
        session.CurrentFolder = static_cast<std::int16_t>(folder);
        session.CurrentOuting = 0;
        EXPECT_TRUE(core::OpenOutingFile(session, path, services).Opened);
        // A reference into the session, not a copy, so it must not be used after the session is
        // gone.
        return session.currentFolder().Outings[0];
    }

    test_support::ScratchDir dir;
    core::AnalysisSession session;
    core::OutingOpenServices services;

private:
    int m_files = 0;
};

// Gives nearly every field its own value, so that a label filled from the wrong field shows up.
TEST_F(LogbookTextsTest, FillsEveryLabelFromTheHeaderFields) {
    const std::uint64_t started = platform::windowsFileTime({2026, 3, 14, 15, 9, 26, 0});
    const auto& outing = open([&](shared::CarConfig& h) {
        platform::storeText(h.EngineName, "V8 RACE");
        h.EngineNumber = 42;
        h.EngineLogbookTotals[Total::kRunTimeS] = 9000;
        h.EngineLogbookTotals[Total::kFullLoadTimeS] = 600;
        // The 64-bit file time is split into two signed words here, and DisplayTexts joins them
        // again.
        h.EngineLogbookTotals[Total::kStartTimeLow] = static_cast<std::int32_t>(started & 0xFFFFFFFF);
        h.EngineLogbookTotals[Total::kStartTimeHigh] = static_cast<std::int32_t>(started >> 32);
        h.EngineLogbookTotals[Total::kTotalRevs] = 123456;
        h.EngineLogbookWord = 13250;
        // 500,000 and the 28,000 below add up to 528,000 counts, which at 5280 a mile is 100.00
        // miles.
        h.HeadLong12 = 500'000;
        h.EngineLogbookTotals[Total::kDistanceSecond] = 28'000;
        h.LogbookEntries[0] = {1, 5, 95.5f};
        h.LogbookEntries[1] = {0, 7, 8.25f};
        // The order is total time, longest time, then the bits of the maximum: 3,723,450 ms
        // appears as Total and 61,000 ms as Longest.
        h.EngineLogbookCounters[0] = {3'723'450, 61'000, std::bit_cast<std::int32_t>(123.4f)};
        // A negative maximum sets the top bit of the word, and the sign must survive the way back
        // to a float.
        h.EngineLogbookCounters[1] = {0, 0, std::bit_cast<std::int32_t>(-2.5f)};
    });
    const LogbookTexts t = DisplayTexts(session);
    EXPECT_EQ(t.Caption, "Engine Logbook (1)");
    EXPECT_EQ(t.Name, "Name : V8 RACE  -  Serial : 0042");
    EXPECT_EQ(t.Start, "Start : Saturday, 14 March 2026  03:09:26 PM");
    // Without this, two empty dates would let the next comparison pass.
    ASSERT_FALSE(outing.LongDateText.empty());
    EXPECT_EQ(t.End, "Stop : " + outing.LongDateText);
    EXPECT_EQ(t.Rows[0].Channel, "Channel 5");
    EXPECT_EQ(t.Rows[0].Limit, "<  95.50");
    EXPECT_EQ(t.Rows[0].Maximum, " 123.4");
    EXPECT_EQ(t.Rows[0].Longest, "0:01:01.00");
    EXPECT_EQ(t.Rows[0].Total, "1:02:03.45");
    EXPECT_EQ(t.Rows[1].Channel, "Channel 7");
    EXPECT_EQ(t.Rows[1].Limit, ">  8.250");
    EXPECT_EQ(t.Rows[1].Maximum, "-2.500");
    EXPECT_EQ(t.Time, "Engine has run for 2:30:00.00 minutes (0:10:00.00 under full load)");
    EXPECT_EQ(t.Distance, "Engine has run for 100.00 miles, Total Revs : 123456, Max RPM : 13250");
}

TEST_F(LogbookTextsTest, TheUnitsFlagChoosesKilometresByItsDivisor) {
    for (const std::int16_t units : {0, 1, 2, 3}) {
        SCOPED_TRACE(units);
        open([units](shared::CarConfig& h) {
            h.UnitsFlags = units;
            h.HeadLong12 = 528'000;
            h.EngineLogbookTotals[Total::kTotalRevs] = 7;
            h.EngineLogbookWord = 0xFFFF;  // a signed word
        });
        EXPECT_EQ(DisplayTexts(session).Distance,
                  (units & 1) != 0 ? "Engine has run for 330.00 km, Total Revs : 7, Max RPM : -1"
                                   : "Engine has run for 100.00 miles, Total Revs : 7, Max RPM : -1");
    }
}

// Uses values that are valid 32-bit fields in the header but whose product or sum is not.
TEST_F(LogbookTextsTest, LongRunTimesAndDistancesStayWhole) {
    // 3,000,000 s is 3,000,000,000 ms, beyond the 32-bit range; so is the distance sum.
    open([](shared::CarConfig& h) {
        h.EngineLogbookTotals[Total::kRunTimeS] = 3'000'000;
        h.EngineLogbookTotals[Total::kFullLoadTimeS] = std::numeric_limits<std::int32_t>::max();
        h.HeadLong12 = 2'000'000'000;
        h.EngineLogbookTotals[Total::kDistanceSecond] = 2'000'000'000;
    });
    const LogbookTexts t = DisplayTexts(session);
    // 2,147,483,647 s are 596,523 hours: more than the hours of a time text hold.
    EXPECT_EQ(t.Time, "Engine has run for 833:20:00.00 minutes ( under full load)");
    // 4,000,000,000 counts divided by 5280 is 757,575.757..., rounded to two decimals.
    EXPECT_EQ(t.Distance, "Engine has run for 757575.76 miles, Total Revs : 0, Max RPM : 0");
}

// Tries both ends of the table: 20 and -1 name no descriptor, while 19 is the last one that does.
TEST_F(LogbookTextsTest, AnEntryNamingNoDescriptorLeavesItsNameEmptyAndTheRestFilled) {
    open([](shared::CarConfig& h) {
        h.LogbookEntries[2] = {0, 20, 1.0f};  // one past the last descriptor
        h.LogbookEntries[3] = {0, -1, 1.0f};
        h.LogbookEntries[4] = {0, 19, 1.0f};
        // Belongs to the entry with channel -1: its total of 2000 ms must still show although its
        // name is empty.
        h.EngineLogbookCounters[3] = {2000, 1000, 0};
        h.EngineLogbookTotals[Total::kRunTimeS] = 60;
    });
    const LogbookTexts t = DisplayTexts(session);
    EXPECT_EQ(t.Rows[2].Channel, "");
    EXPECT_EQ(t.Rows[3].Channel, "");
    EXPECT_EQ(t.Rows[3].Total, "0:00:02.00");
    EXPECT_EQ(t.Rows[4].Channel, "Channel 19");
    EXPECT_EQ(t.Time, "Engine has run for 0:01:00.00 minutes (0:00:00.00 under full load)");
}

TEST_F(LogbookTextsTest, TheCaptionCountsFoldersFromOne) {
    // The last argument is the folder's index from zero, so 15 must read as 16.
    open([](shared::CarConfig&) {}, 15);
    EXPECT_EQ(DisplayTexts(session).Caption, "Engine Logbook (16)");
}

}  // namespace
}  // namespace analysis::logbook
