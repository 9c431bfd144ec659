#include "shared/logging_table_records.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using shared::CarConfig;
namespace fs = std::filesystem;

constexpr std::uint8_t k1000Hz = 0, k500Hz = 1, k100Hz = 3, k50Hz = 4, k20Hz = 5, k10Hz = 6, k1Hz = 9,
                       kOff = 255;

// A channel's place in a logging table: its id, rate code and sample bytes.
struct Logged {
    std::int16_t id;
    std::uint8_t rate;
    std::uint8_t bytes = 2;
    bool operator==(const Logged&) const = default;
};

void putTable(CarConfig& c, const std::vector<Logged>& table) {
    for (std::size_t k = 0; k < table.size(); ++k) {
        c.LoggingTable[k].ChannelId = table[k].id;
        c.LoggingTable[k].RateCode = table[k].rate;
        c.LoggingTable[k].SampleBytes = table[k].bytes;
    }
    c.LoggingTableCount = static_cast<std::int16_t>(table.size());
}

std::vector<Logged> tableOf(const CarConfig& c) {
    std::vector<Logged> table;
    for (std::int16_t k = 0; k < c.LoggingTableCount; ++k) {
        const auto& e = c.LoggingTable[static_cast<std::size_t>(k)];
        table.push_back({e.ChannelId, e.RateCode, e.SampleBytes});
    }
    return table;
}

// Sets a channel's rate in a table kept in id order, as the logging table window's OK does; off
// takes it out.
void setRate(CarConfig& c, std::int16_t id, std::uint8_t rate) {
    auto table = tableOf(c);
    std::erase_if(table, [id](const Logged& l) { return l.id == id; });
    if (rate != kOff) table.push_back({id, rate});
    std::sort(table.begin(), table.end(), [](const Logged& a, const Logged& b) { return a.id < b.id; });
    putTable(c, table);
}

class LoggingTableRecords : public ::testing::Test {
protected:
    test_support::ScratchDir dir;
    fs::path carFile() const { return dir.path() / shared::carFileName(1); }
    CarConfig fileRecord() const {
        return CarConfig::fromBytes(platform::readFile(carFile().string()).value()).value();
    }
    // Car 1: Throttle, Brake Press and RPM at 100 a second; each place's memory words set, as the
    // configuration sent to the logger laid them out.
    void writeCar() const {
        ASSERT_TRUE(testdata::CarFileWriter()
                        .tagId(3, "Throttle")
                        .tagId(4, "Brake Press")
                        .edit([](CarConfig& c) {
                            putTable(c, {{3, k100Hz}, {4, k100Hz}, {64, k100Hz}});
                            for (std::size_t k = 0; k < 8; ++k) c.LoggingTable[k].StartPage = 100 + k;
                            c.Reserved1000[20] = 'R';
                        })
                        .write(carFile())
                        .ok());
    }
    void theyChange(const std::function<void(CarConfig&)>& change) const {
        CarConfig record = fileRecord();
        change(record);
        test_support::saveMeanwhile(carFile(), record.toBytes());
    }
};

// Another program changes one channel of the table, the user another: both stand, nothing is
// asked, and the table is made again from the merged channels: in id order, its count the channels
// on, each place's memory words and the text behind the table as the file held them.
TEST_F(LoggingTableRecords, AChannelChangedOnEachSideStandsAndTheTableIsMadeAgain) {
    const struct {
        const char* name;
        std::function<void(CarConfig&)> theirs, mine;
        std::vector<Logged> table;
    } cases[] = {
        {"rates of two channels",
         [](CarConfig& c) { setRate(c, 4, k50Hz); },
         [](CarConfig& c) { setRate(c, 3, k20Hz); },
         {{3, k20Hz}, {4, k50Hz}, {64, k100Hz}}},
        {"one switched on there, one off here",
         [](CarConfig& c) { setRate(c, 10, k10Hz); },
         [](CarConfig& c) { setRate(c, 64, kOff); },
         {{3, k100Hz}, {4, k100Hz}, {10, k10Hz}}},
        {"one switched off there, one on here",
         [](CarConfig& c) { setRate(c, 4, kOff); },
         [](CarConfig& c) { setRate(c, 70, k10Hz); },
         {{3, k100Hz}, {64, k100Hz}, {70, k10Hz}}},
        {"the last switched off here, one on there",
         [](CarConfig& c) { setRate(c, 2, k50Hz); },
         [](CarConfig& c) { setRate(c, 64, kOff); },
         {{2, k50Hz}, {3, k100Hz}, {4, k100Hz}}},
        {"the same change on both sides",
         [](CarConfig& c) { setRate(c, 4, k50Hz); },
         [](CarConfig& c) { setRate(c, 4, k50Hz); },
         {{3, k100Hz}, {4, k50Hz}, {64, k100Hz}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCar();
        shared::CarStore store("9.0.0");
        ASSERT_TRUE(store.LoadCarFile(dir.path(), 1).ok());
        theyChange(c.theirs);
        c.mine(store.record());
        EXPECT_TRUE(store.fieldsChangedBothSides().empty());
        ASSERT_TRUE(store.SaveCarFile().ok());
        const CarConfig now = fileRecord();
        EXPECT_EQ(tableOf(now), c.table);
        for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(now.LoggingTable[k].StartPage, 100 + k) << k;
        EXPECT_EQ(now.Reserved1000[20], 'R');
        EXPECT_EQ(tableOf(store.record()), c.table) << "the program's record follows the file";
    }
}

// The same channel changed on both sides: the box names it as the program's windows list it and
// both rates as the logging table window lists them; Yes writes the user's rate of that channel alone, and
// the table is made again around it.
TEST_F(LoggingTableRecords, TheSameChannelChangedOnBothSidesIsAskedByNameAndRate) {
    const struct {
        const char* name;
        std::function<void(CarConfig&)> theirs, mine;
        std::string asked;
        std::vector<Logged> table;
    } cases[] = {
        {"two rates",
         [](CarConfig& c) {
             setRate(c, 4, k50Hz);
             setRate(c, 10, k10Hz);
         },
         [](CarConfig& c) { setRate(c, 4, k20Hz); },
         "Brake Press, logging rate: 50 Hz / 20 Hz",
         {{3, k100Hz}, {4, k20Hz}, {10, k10Hz}, {64, k100Hz}}},
        {"switched off there",
         [](CarConfig& c) { setRate(c, 4, kOff); },
         [](CarConfig& c) { setRate(c, 4, k1000Hz); },
         "Brake Press, logging rate: Off / 1000 Hz",
         {{3, k100Hz}, {4, k1000Hz}, {64, k100Hz}}},
        {"switched off here",
         [](CarConfig& c) { setRate(c, 64, k50Hz); },
         [](CarConfig& c) { setRate(c, 64, kOff); },
         "RPM, logging rate: 50 Hz / Off",
         {{3, k100Hz}, {4, k100Hz}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCar();
        shared::CarStore store("9.0.0");
        // The program names RPM from its channel table; the analog channels go by their tag ids.
        store.setFieldWords({[](int id) { return id == 64 ? std::string("RPM") : std::string(); }, {}});
        ASSERT_TRUE(store.LoadCarFile(dir.path(), 1).ok());
        theyChange(c.theirs);
        c.mine(store.record());
        const auto asked = store.fieldsChangedBothSides();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(
            asked[0].name + ", " + asked[0].field + ": " + asked[0].nowText + " / " + asked[0].windowText,
            c.asked);
        const auto theirs = platform::readFile(carFile().string()).value();
        const auto refused = store.SaveCarFile();
        ASSERT_EQ(refused.code(), platform::ErrorCode::Changed);
        EXPECT_EQ(platform::readFile(carFile().string()).value(), theirs) << "nothing written unasked";
        ASSERT_TRUE(store.SaveCarFile(platform::WriteIntent::Own.confirming(refused.error())).ok());
        EXPECT_EQ(tableOf(fileRecord()), c.table);
    }
}

// A merge that would break the logger's limits is refused and said, and nothing is written: each
// side switched on channels within the limits, together beyond them. A table the window itself
// leaves beyond them (a file from elsewhere) is the window's own to write.
TEST_F(LoggingTableRecords, AMergeBeyondTheLoggersLimitsIsRefusedAndSaid) {
    const auto on = [](std::int16_t from, std::int16_t count, std::uint8_t rate) {
        return [=](CarConfig& c) {
            for (std::int16_t id = from; id < from + count; ++id) setRate(c, id, rate);
        };
    };
    const auto none = [](CarConfig&) {};
    const struct {
        const char* name;
        std::function<void(CarConfig&)> base, theirs, mine;
        const char* said;  // none: written
    } cases[] = {
        {"129 channels", on(100, 124, k1Hz), on(300, 1, k1Hz), on(301, 1, k1Hz),
         "would log 129 channels, and the logger logs no more than 128"},
        {"12,300 samples a second", none, on(10, 12, k500Hz), on(30, 12, k500Hz),
         "would log 12300 samples a second, and the logger logs no more than 12000"},
        {"11 channels at 1000 Hz", none, on(10, 5, k1000Hz), on(30, 6, k1000Hz),
         "would log 11 channels at 1000 Hz, and the logger logs no more than 8"},
        {"the window's own table beyond them", on(10, 9, k1000Hz), on(300, 1, k1Hz), on(301, 1, k1Hz),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCar();
        theyChange(c.base);
        shared::CarStore store("9.0.0");
        ASSERT_TRUE(store.LoadCarFile(dir.path(), 1).ok());
        theyChange(c.theirs);
        c.mine(store.record());
        EXPECT_TRUE(store.fieldsChangedBothSides().empty());
        const auto theirs = platform::readFile(carFile().string()).value();
        const auto saved = store.SaveCarFile();
        if (!c.said) {
            EXPECT_TRUE(saved.ok()) << saved.message();
            continue;
        }
        EXPECT_EQ(saved.code(), platform::ErrorCode::Refused);
        EXPECT_NE(saved.message().find(c.said), std::string::npos) << saved.message();
        EXPECT_NE(saved.message().find(carFile().string()), std::string::npos) << saved.message();
        EXPECT_EQ(platform::readFile(carFile().string()).value(), theirs) << "nothing written";
    }
}

}  // namespace
