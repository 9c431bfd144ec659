// Two copies of the configuration program on one car of the sample install, each with its own
// Telemetry Setup: what each sets is a channel's rate, and a save merges the rates channel by
// channel over the set-up as the files hold it, then makes the frames, their checksum, the channel
// count and the packet list from the merged rates. So another copy's rate of another channel
// stands beside the user's with no box, and the car file, the packet file and the radio server's
// channel list agree; a channel both set to other rates is asked about by its name with both rates
// as the list shows them, and Yes writes that one channel's rate alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "beamhub/channel_configuration.h"
#include "config/features/telemetry_merge.h"
#include "config/features/tests/config_on_the_sample.h"
#include "config/features/ui/frmMRTelem.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "config/mainwindow/config_values.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/telemetry_packets.h"
#include "shared/ui/setup_files.h"
#include "tools/testsupport/next_dialog.h"

namespace telemetry_window_merge {

namespace fs = std::filesystem;
using config::features::ui::frmMRTelem;
using Rates = std::map<std::int16_t, std::uint8_t>;  // channel id -> rate code of the channels sent

// The sample sends Throttle (3), Brake Press (4) and RPM (64) at 10 a second (rate code 6).
constexpr std::int16_t kThrottle = 3;
constexpr std::int16_t kBrakePress = 4;
constexpr std::int16_t kRpm = 64;
constexpr std::int16_t kSystemSpeed = 65;
constexpr std::uint8_t k20Hz = 5;
constexpr std::uint8_t k10Hz = 6;
constexpr std::uint8_t k5Hz = 7;
constexpr std::uint8_t k2Hz = 8;

// Another copy of the configuration program on the same set-up folder: its own car store and
// descriptors, and its own Telemetry Setup window over them.
class OtherConfig {
public:
    OtherConfig(const shared::ui::ChannelContext& like, const fs::path& setup)
        : m_cars(config::versionText()) {
        EXPECT_TRUE(m_cars.LoadCarFile(setup, 1).ok());
        m_descriptors = *like.descriptors;
        m_ctx = like;
        m_ctx.cars = &m_cars;
        m_ctx.record = &m_cars.record();
        m_ctx.descriptors = &m_descriptors;
        m_ctx.saveCarFile = [this] { return shared::ui::SaveCarFile(m_cars); };
    }
    // Sets the rates in its window and presses OK.
    void sets(const Rates& rates) {
        frmMRTelem window(m_ctx);
        for (const auto& [id, code] : rates) {
            window.selectChannels({id});
            window.applyRate(code);
        }
        window.cmdOK_Click();
        EXPECT_EQ(window.result(), QDialog::Accepted) << "the other copy saved";
    }

private:
    shared::CarStore m_cars;
    shared::ChannelDescriptorTable m_descriptors;
    shared::ui::ChannelContext m_ctx;
};

class TelemetryMergedChannelByChannel : public config_test::ConfigOnTheSample {
protected:
    fs::path setup() const { return m_home / "Setup"; }

    // The car's set-up as the packet file holds it: the rates of the channels in its list.
    Rates listed(std::int16_t count) const {
        shared::TelemetryPacketTable table;
        EXPECT_TRUE(shared::ReadTelemetryPackets(setup().string(), 1, table).ok());
        Rates rates;
        for (std::int16_t k = 0; k < count; ++k) {
            const auto& e = table.Elements[static_cast<std::size_t>(k)];
            rates[e.ChannelId] = e.RateCode;
        }
        return rates;
    }

    // The packet file, the car file and the radio server's channel list hold one set-up: `expected`.
    void expectOneSetUp(const Rates& expected, const shared::CarChannelTable& channels) {
        auto record =
            shared::CarConfig::fromBytes(*platform::readFile(shared::carFilePath(setup(), 1).string()));
        ASSERT_TRUE(record.ok());
        EXPECT_EQ(record->TelemetryChannelCount, static_cast<std::int16_t>(expected.size())) << "the count";
        EXPECT_EQ(listed(record->TelemetryChannelCount), expected) << "the packet file's list";
        // The frames are those the expected rates pack into, their checksum theirs.
        config::features::RateTable rates(shared::kChannelIdCount, config::features::kRateOff);
        for (const auto& [id, code] : expected) rates[static_cast<std::size_t>(id)] = code;
        const auto packing = config::features::packTelemetry(rates, channels);
        ASSERT_TRUE(packing.AllPlaced);
        const auto layouts = config::features::telemetryLayouts(packing.Slots, channels);
        EXPECT_EQ(record->TelemetryFrames, layouts) << "the frames";
        EXPECT_EQ(record->TelemetryCheck, config::features::GetTelemCRC(layouts)) << "the checksum";
        // The radio server sends the channels of the list, and no other.
        beamhub::ChannelConfiguration server;
        ASSERT_TRUE(server.LoadChannelConfiguration(setup().string(), 1, true).ok());
        std::vector<std::int16_t> sent;
        for (const auto& d : server.DescriptionsBySlot()) sent.push_back(d.ChanId);
        std::vector<std::int16_t> ids;
        for (const auto& [id, code] : expected) ids.push_back(id);
        EXPECT_EQ(sent, ids) << "the radio server's channel list";
        EXPECT_EQ(server.channelCount(), expected.size());
        // The frames send each channel at its rate, and the window opened again shows the rates.
        EXPECT_EQ(config::features::telemetryRatesFromFrames(*record, channels), rates)
            << "the frames' rates";
        runConfig([&](config::frmMDIForm& main) {
            telemetryWindow(main, [&](frmMRTelem& window) {
                EXPECT_EQ(window.rates(), rates) << "the rates the window shows";
                window.reject();
            });
        });
    }

    // The car file and the packet file as the sample installed them (kept the first time).
    void backToTheSample() {
        const std::string carFile = shared::carFilePath(setup(), 1).string();
        const std::string packetFile = shared::TelemetryPacketPath(setup().string());
        if (m_installed.empty()) {
            m_installed = {*platform::readFile(carFile), *platform::readFile(packetFile)};
            return;
        }
        ASSERT_TRUE(platform::writeFileAtomically(carFile, m_installed[0]).ok());
        ASSERT_TRUE(platform::writeFileAtomically(packetFile, m_installed[1]).ok());
    }
    std::vector<std::vector<std::uint8_t>> m_installed;

    // Opens the program's Telemetry Setup and runs `step` on it.
    static void telemetryWindow(config::frmMDIForm& main, const std::function<void(frmMRTelem&)>& step) {
        auto watch = test_support::onNextDialog<frmMRTelem>(step);
        main.openSetupItem(shared::SetupItem::Telemetry);
        EXPECT_TRUE(watch.wait());
    }
};

TEST_F(TelemetryMergedChannelByChannel, AnotherCopysRateStandsAndOnlyAChannelSetOnBothSidesIsAsked) {
    enum class When { BeforeTheWindowOpened, WhileItIsOpen };
    const struct {
        const char* name;
        When when;
        Rates theirs;                                // what the other copy sets
        Rates mine;                                  // what the user sets in the program's window
        std::optional<platform::ui::Answer> answer;  // none: no box
        const char* asked;                           // the line of the box
        Rates after;                                 // the set-up both files hold after
    } rows[] = {
        {"another channel's rate, set before the window opened",
         When::BeforeTheWindowOpened,
         {{kBrakePress, k20Hz}},
         {{kThrottle, k20Hz}},
         std::nullopt,
         "",
         {{kThrottle, k20Hz}, {kBrakePress, k20Hz}, {kRpm, k10Hz}}},
        {"another channel's rate, set while the window is open",
         When::WhileItIsOpen,
         {{kBrakePress, k20Hz}},
         {{kThrottle, k20Hz}},
         std::nullopt,
         "",
         {{kThrottle, k20Hz}, {kBrakePress, k20Hz}, {kRpm, k10Hz}}},
        {"a channel added there, another switched off here",
         When::WhileItIsOpen,
         {{kSystemSpeed, k5Hz}},
         {{kRpm, config::features::kRateOff}},
         std::nullopt,
         "",
         {{kThrottle, k10Hz}, {kBrakePress, k10Hz}, {kSystemSpeed, k5Hz}}},
        {"the same channel set on both sides, No",
         When::WhileItIsOpen,
         {{kThrottle, k20Hz}, {kBrakePress, k20Hz}},
         {{kThrottle, k5Hz}, {kRpm, k20Hz}},
         platform::ui::Answer::No,
         "Throttle, telemetry rate: the file now holds 20 Hz, this window 5 Hz",
         {{kThrottle, k20Hz}, {kBrakePress, k20Hz}, {kRpm, k10Hz}}},
        {"the same channel set on both sides, Yes",
         When::WhileItIsOpen,
         {{kThrottle, k20Hz}, {kBrakePress, k20Hz}},
         {{kThrottle, k5Hz}, {kRpm, k20Hz}},
         platform::ui::Answer::Yes,
         "Throttle, telemetry rate: the file now holds 20 Hz, this window 5 Hz",
         {{kThrottle, k5Hz}, {kBrakePress, k20Hz}, {kRpm, k20Hz}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        backToTheSample();
        platform::ui::ScopedMessageHandler messages;
        if (row.answer) messages.queueAnswer(*row.answer);
        shared::CarChannelTable channels;
        runConfig([&](config::frmMDIForm& main) {
            const auto ctx = main.channelContext();
            channels = *ctx.car;
            if (row.when == When::BeforeTheWindowOpened) OtherConfig(ctx, setup()).sets(row.theirs);
            telemetryWindow(main, [&](frmMRTelem& window) {
                if (row.when == When::WhileItIsOpen) OtherConfig(ctx, setup()).sets(row.theirs);
                for (const auto& [id, code] : row.mine) {
                    window.selectChannels({id});
                    window.applyRate(code);
                }
                window.cmdOK_Click();
                const bool declined = row.answer == platform::ui::Answer::No;
                EXPECT_EQ(window.result() == QDialog::Accepted, !declined);
                if (declined) {
                    EXPECT_EQ(window.rates()[kThrottle], k5Hz) << "the window keeps the user's rates";
                    window.reject();
                }
            });
        });
        std::string said;
        for (const auto& m : messages.requests())
            said += m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        ASSERT_EQ(messages.requests().size(), row.answer ? 1u : 0u) << said;
        if (row.answer) {
            const std::string text = messages.requests()[0].text.toStdString();
            EXPECT_EQ(messages.requests()[0].title, "Telemetry");
            EXPECT_NE(text.find(shared::TelemetryPacketPath(setup().string())), std::string::npos) << text;
            EXPECT_NE(text.find(std::string("\n\n") + row.asked + "\n\n"), std::string::npos) << text;
            EXPECT_EQ(text.find("Brake Press"), std::string::npos) << "only the channel set on both sides";
            EXPECT_EQ(text.find("RPM"), std::string::npos) << text;
        }
        expectOneSetUp(row.after, channels);
    }
}

// Yes to the box goes over the channel as the box showed it, and only that: another copy's save
// while the box is open stands, its rate of another channel with no box, and a rate of the same
// channel it set again is asked about again, showing that rate.
TEST_F(TelemetryMergedChannelByChannel, ASaveWhileTheBoxIsOpenIsAskedAboutInTurn) {
    const struct {
        const char* name;
        Rates whileAsked;                // what the other copy sets while the first box is open
        std::vector<std::string> asked;  // what each box said of the channels
        Rates after;
    } rows[] = {
        {"another channel",
         {{kBrakePress, k5Hz}},
         {"Throttle, telemetry rate: the file now holds 20 Hz, this window 5 Hz"},
         {{kThrottle, k5Hz}, {kBrakePress, k5Hz}, {kRpm, k10Hz}}},
        {"the same channel again",
         {{kThrottle, k2Hz}},
         {"Throttle, telemetry rate: the file now holds 20 Hz, this window 5 Hz",
          "Throttle, telemetry rate: the file now holds 2 Hz, this window 5 Hz"},
         {{kThrottle, k5Hz}, {kBrakePress, k10Hz}, {kRpm, k10Hz}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        backToTheSample();
        shared::CarChannelTable channels;
        std::vector<std::string> said;
        runConfig([&](config::frmMDIForm& main) {
            const auto ctx = main.channelContext();
            channels = *ctx.car;
            platform::ui::ScopedMessageHandler messages([&](const platform::ui::MessageRequest& request) {
                said.push_back(request.text.toStdString());
                if (said.size() == 1) OtherConfig(ctx, setup()).sets(row.whileAsked);
                return platform::ui::MessageReply{platform::ui::Answer::Yes, std::nullopt};
            });
            telemetryWindow(main, [&](frmMRTelem& window) {
                OtherConfig(ctx, setup()).sets({{kThrottle, k20Hz}});
                window.selectChannels({kThrottle});
                window.applyRate(k5Hz);
                window.cmdOK_Click();
                EXPECT_EQ(window.result(), QDialog::Accepted);
            });
        });
        ASSERT_EQ(said.size(), row.asked.size());
        for (std::size_t k = 0; k < said.size(); ++k)
            EXPECT_NE(said[k].find("\n\n" + row.asked[k] + "\n\n"), std::string::npos) << said[k];
        expectOneSetUp(row.after, channels);
    }
}

}  // namespace telemetry_window_merge
