// The logging table window on the sample install while another program changes the car file's
// logging table (another configuration program on the same set-up folder), before the window
// opened or while it is open. A channel changed there and another here: both stand with no box.
// The same channel changed on both sides: the box names the channel and both rates as the window
// lists them, and Yes writes the user's rate of that channel alone. Either way the table the logger
// reads is made from the merged channels: in id order, its count the channels on.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/features/logging_table.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/frmLogTable.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/file_forms.h"

namespace logging_table_meanwhile {

using namespace config_sample_windows;

constexpr std::uint8_t k100Hz = 3, k50Hz = 4, k20Hz = 5, kOff = 255;
constexpr std::int16_t kThrottle = 3, kBrakePress = 4, kRpm = 64, kGyro = 129;

struct Rate {
    std::int16_t id;
    std::uint8_t rate;
};

class LoggingTableMeanwhile : public ConfigWindowsOnTheSample {
protected:
    fs::path carFile() const { return shared::carFilePath(m_home / "Setup", 1); }
    shared::CarConfig fileRecord() const {
        return shared::CarConfig::fromBytes(platform::readFile(carFile().string()).value()).value();
    }
    // Another program's logging table window sets channels' rates and saves: the table made again
    // in id order, each channel with its sample bytes.
    void theySet(const std::vector<Rate>& rates) const {
        shared::CarConfig record = fileRecord();
        config::features::RateTable table = config::features::loggingRatesFromRecord(record);
        std::vector<std::uint8_t> sampleBytes(table.size(), 2);
        for (std::int16_t k = 0; k < record.LoggingTableCount; ++k) {
            const auto& e = record.LoggingTable[static_cast<std::size_t>(k)];
            sampleBytes[static_cast<std::size_t>(e.ChannelId)] = e.SampleBytes;
        }
        for (const Rate& r : rates) table[static_cast<std::size_t>(r.id)] = r.rate;
        std::size_t n = 0;
        for (std::size_t id = 0; id < table.size(); ++id) {
            if (table[id] >= 10) continue;
            auto& entry = record.LoggingTable[n++];
            entry.ChannelId = static_cast<std::int16_t>(id);
            entry.RateCode = table[id];
            entry.SampleBytes = sampleBytes[id];
        }
        record.LoggingTableCount = static_cast<std::int16_t>(n);
        test_support::saveMeanwhile(carFile(), record.toBytes());
    }
    // What the logger reads: the channels of the table's first count entries, with their rates.
    static std::vector<std::pair<std::int16_t, std::uint8_t>> logged(const shared::CarConfig& record) {
        std::vector<std::pair<std::int16_t, std::uint8_t>> out;
        for (std::int16_t k = 0; k < record.LoggingTableCount; ++k) {
            const auto& e = record.LoggingTable[static_cast<std::size_t>(k)];
            out.emplace_back(e.ChannelId, e.RateCode);
        }
        return out;
    }
};

TEST_F(LoggingTableMeanwhile, AChannelChangedThereAndAnotherHereBothStandAndTheSameOneIsAsked) {
    const struct {
        const char* name;
        std::vector<Rate> theirs;
        Rate mine;
        const char* asked;  // none: no box
    } cases[] = {
        {"another channel", {{kBrakePress, k50Hz}}, {kThrottle, k20Hz}, nullptr},
        {"another channel switched off there", {{kGyro, kOff}}, {kThrottle, k20Hz}, nullptr},
        {"another channel switched off here", {{kBrakePress, k50Hz}}, {kGyro, kOff}, nullptr},
        {"the same channel",
         {{kBrakePress, k50Hz}, {kGyro, kOff}},
         {kBrakePress, k20Hz},
         "Brake Press, logging rate: the file now holds 50 Hz, this window 20 Hz"},
        {"the same channel, switched off there",
         {{kRpm, kOff}},
         {kRpm, k20Hz},
         "RPM, logging rate: the file now holds Off, this window 20 Hz"},
    };
    const auto sample = platform::readFile(carFile().string()).value();
    for (const auto& c : cases) {
        for (const bool beforeOpened : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (beforeOpened ? ", before it opened" : ", while it is open"));
            test_support::restoreFile(carFile(), sample);
            const shared::CarConfig read = fileRecord();
            platform::ui::ScopedMessageHandler messages;
            messages.queueAnswer(platform::ui::Answer::Yes);
            bool closed = false;
            runConfig([&](config::frmMDIForm& main) {
                if (beforeOpened) theySet(c.theirs);
                throughWindow(main, menu("mnuLogTable"), [&](QWidget& w) {
                    auto& window = as<config::features::ui::frmLogTable>(w);
                    if (!beforeOpened) theySet(c.theirs);
                    window.list()->selectTag(c.mine.id);
                    window.applyRate(c.mine.rate);
                    window.cmdOK_Click();
                    closed = !window.isVisible();
                    if (!closed) window.reject();
                });
            });
            EXPECT_TRUE(closed) << "saved and closed";
            // Theirs, then mine over it: what the table must hold.
            config::features::RateTable expected = config::features::loggingRatesFromRecord(read);
            for (const Rate& r : c.theirs) expected[static_cast<std::size_t>(r.id)] = r.rate;
            expected[static_cast<std::size_t>(c.mine.id)] = c.mine.rate;
            std::vector<std::pair<std::int16_t, std::uint8_t>> table;
            for (std::size_t id = 0; id < expected.size(); ++id)
                if (expected[id] < 10) table.emplace_back(static_cast<std::int16_t>(id), expected[id]);
            const shared::CarConfig now = fileRecord();
            EXPECT_EQ(logged(now), table);
            for (std::int16_t k = 0; k < now.LoggingTableCount; ++k)
                EXPECT_EQ(now.LoggingTable[static_cast<std::size_t>(k)].SampleBytes,
                          now.LoggingTable[static_cast<std::size_t>(k)].ChannelId == 70 ? 4 : 2)
                    << "entry " << k;
            if (!c.asked) {
                for (const auto& m : messages.requests())
                    ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
                continue;
            }
            ASSERT_EQ(messages.requests().size(), 1u);
            const std::string text = messages.requests().front().text.toStdString();
            EXPECT_NE(text.find(c.asked), std::string::npos) << text;
            EXPECT_NE(text.find(carFile().string()), std::string::npos) << text;
        }
    }
}

// Another program switched on channels up to the 128 the logger logs, the user one more: the save
// would leave a table of 129, which the logger cannot log. The window, which shows the other
// program's channels as the file holds them at OK, refuses it by its own rule and says so; the file
// stays as the other program left it, and the window stays open with the user's rate.
TEST_F(LoggingTableMeanwhile, AMergeBeyondTheLoggersLimitIsRefusedAndSaid) {
    constexpr std::uint8_t k1Hz = 9;
    platform::ui::ScopedMessageHandler messages;
    std::vector<std::uint8_t> theirs;
    bool open = false;
    QString shownRate;
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(main, menu("mnuLogTable"), [&](QWidget& w) {
            auto& window = as<config::features::ui::frmLogTable>(w);
            const shared::CarConfig read = fileRecord();
            std::vector<Rate> more;
            for (std::int16_t id = 300; read.LoggingTableCount + static_cast<int>(more.size()) < 128; ++id)
                more.push_back({id, k1Hz});
            theySet(more);
            theirs = platform::readFile(carFile().string()).value();
            ASSERT_EQ(fileRecord().LoggingTableCount, 128);
            // A channel of the list the car does not log yet, on at 100 a second.
            const auto rates = config::features::loggingRatesFromRecord(read);
            int mine = -1;
            for (int row = 0; row < window.list()->topLevelItemCount() && mine < 0; ++row) {
                const int id = window.list()->tagOf(row);
                if (id >= 0 && rates[static_cast<std::size_t>(id)] >= 10 &&
                    config::features::loggingRateAllowed(static_cast<std::int16_t>(id), k100Hz, read))
                    mine = id;
            }
            ASSERT_GE(mine, 0);
            window.list()->selectTag(mine);
            window.applyRate(k100Hz);
            window.cmdOK_Click();
            open = window.isVisible();
            for (int row = 0; row < window.list()->topLevelItemCount(); ++row)
                if (window.list()->tagOf(row) == mine) shownRate = window.list()->topLevelItem(row)->text(1);
            window.reject();
        });
    });
    EXPECT_EQ(platform::readFile(carFile().string()).value(), theirs) << "nothing written";
    EXPECT_TRUE(open) << "the window stays open";
    EXPECT_EQ(shownRate, "100") << "with the user's rate";
    ASSERT_EQ(messages.requests().size(), 1u);
    const std::string said = messages.requests().front().text.toStdString();
    EXPECT_NE(said.find("Maximum of 128 logged channels exceeded (129 are on)"), std::string::npos) << said;
}

}  // namespace logging_table_meanwhile
