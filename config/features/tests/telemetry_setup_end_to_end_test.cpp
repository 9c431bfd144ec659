// Telemetry set up in the configuration program's telemetry window is what the radio server
// sends: the window's OK writes the car file's frame layouts, the real beamhub program reads
// them, and a client of libSkyfeed.so receives exactly the channels chosen, with their values.

#include <gtest/gtest.h>

#include <bit>

#include "beamhub/tests/test_support.h"
#include "config/features/ui/frmMRTelem.h"
#include "platform/core/cp1252.h"
#include "platform/serial/pseudo_terminal.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/radio_frame.h"
#include "skyfeed/tests/telem_test_support.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/program_process.h"

namespace {

using namespace skyfeed::testing;

TEST(TelemetrySetupEndToEnd, ChannelsChosenInTheTelemetryWindowReachASkyfeedClient) {
    test_support::guiApp();
    platform::ui::ScopedMessageHandler messages;
    beamhub::testing::SetupFolder setup;
    auto store = beamhub::testing::openStore(setup.dir);
    setup.descriptors(beamhub::testing::descriptorFile(100, {{70, "RPM", "rpm"}}));
    auto car = beamhub::testing::emptyCar();
    car.AnalogCalibrations[5].CalMethod = 1;  // linear, half a unit a count
    car.AnalogCalibrations[5].CoeffB = 0.5f;
    setup.car(1, car);

    // The configuration program's side: the car loaded, channels 5 (2 bytes, 100 a second), 70
    // (2 bytes, 50 a second) and 200 (4 bytes, once a second) chosen in the window, then OK.
    shared::CarStore cars("8.0.22");
    ASSERT_TRUE(cars.LoadCarFile(setup.path(), 1).ok());
    shared::CarChannelTable channels;
    for (auto [id, bytes, name] :
         {std::tuple{5, 2, "ID005"}, {70, 2, "RPM"}, {90, 1, "Gear"}, {200, 4, "ID200"}}) {
        auto& e = channels.Entries[static_cast<std::size_t>(id)];
        platform::storeText(e.ChannelName, name);
        e.DataLength = static_cast<std::int16_t>(bytes);
        e.Available = -1;
    }
    shared::ChannelDescriptorTable descriptors;
    shared::ui::ChannelContext ctx;
    ctx.settings = store.get();
    ctx.record = &cars.record();
    ctx.descriptors = &descriptors;
    ctx.car = &channels;
    ctx.setupDirectory = setup.path();
    ctx.currentCar = 1;
    ctx.accessLevel = 3;
    ctx.saveCarFile = [&] { return cars.SaveCarFile().ok(); };
    {
        config::features::ui::frmMRTelem window(ctx);
        const std::pair<std::int16_t, std::uint8_t> chosen[] = {{5, 3}, {70, 4}, {200, 9}};
        for (auto [id, code] : chosen) {
            window.selectChannels({id});
            window.applyRate(code);
        }
        EXPECT_EQ(window.channelsText(), "03");
        window.cmdOK_Click();
    }
    EXPECT_TRUE(messages.requests().empty());

    // The radio server's side, on a pseudo-terminal, sending to a loopback port.
    auto opened = platform::PseudoTerminal::open();
    ASSERT_TRUE(opened.ok());
    platform::PseudoTerminal pty(std::move(*opened));
    const std::uint16_t port = test_support::freeUdpPort();
    beamhub::testing::sendToLoopback(*store, port);
    ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Port", pty.slavePath()).ok());
    ASSERT_TRUE(store->saveString("Telemetry\\ComSettings", "Baud", "19200").ok());
    ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", setup.path()).ok());

    RegisteredSkyfeed skyfeed;
    platform::com::Module sinkModule;
    auto telem = skyfeed.create();
    ASSERT_TRUE(telem);
    auto sink = connectSink(sinkModule, telem.object.get());
    platform::com::VARIANT_BOOL joined = 0;
    ASSERT_EQ(telem->JoinMulticast("", port, &joined), platform::com::S_OK);
    ASSERT_EQ(joined, platform::com::VARIANT_TRUE);

    test_support::ProgramProcess server(BEAMHUB_PROGRAM, setup.path(),
                                        (setup.dir.path() / "settings.db").string());
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(sink->waitFor(1, 0)) << server.errorText();
    EXPECT_EQ(sink->changes[0].labels, (std::vector<std::string>{"ID005", "RPM", "ID200"}));
    EXPECT_EQ(sink->changes[0].ids, (std::vector<std::int16_t>{5, 70, 200}));

    // Frame 0 carries all three: 2 bytes of channel 5, 2 of channel 70, 4 of channel 200.
    std::array<std::uint8_t, 16> payload{0xC8, 0x00, 0x64, 0x19};
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(3.25f);
    for (int i = 0; i < 4; ++i)
        payload[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    ASSERT_TRUE(pty.write(shared::EncodeRadioFrame(0, payload)).ok());
    EXPECT_TRUE(sink->waitForData([](const std::vector<float>& v) {
        return v.size() == 3 && v[0] == 100.0f && v[1] == 6500.0f && v[2] == 3.25f;
    })) << server.errorText();
}

}  // namespace
