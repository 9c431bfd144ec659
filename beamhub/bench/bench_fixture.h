#pragma once
// A radio server set up in a folder of its own for the benchmarks: settings store, setup
// folder with a car of 40 channels in 8 frame layouts, a pseudo-terminal for the radio and
// datagrams to one loopback port.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "beamhub/radio_server.h"
#include "platform/serial/pseudo_terminal.h"
#include "tools/testsupport/scratch_dir.h"

namespace beamhub::bench {

inline constexpr int kLayouts = 8;
inline constexpr int kChannelsPerLayout = 5;

/// 8 layouts of five channels: analog (2 bytes), ECU (2), digital (1), math (4), GPS (4).
inline shared::CarConfig benchCar() {
    shared::CarConfig car;
    for (auto& layout : car.TelemetryFrames) layout.fill(0xFFFF);
    for (int f = 0; f < kLayouts; ++f) {
        auto& layout = car.TelemetryFrames[static_cast<std::size_t>(f)];
        layout[0] = static_cast<std::uint16_t>(f | 0x0800);
        layout[1] = static_cast<std::uint16_t>((128 + f) | 0x0800);
        layout[2] = static_cast<std::uint16_t>((64 + f % 6) | 0x0400);
        layout[3] = static_cast<std::uint16_t>((192 + f) | 0x1000);
        layout[4] = static_cast<std::uint16_t>((256 + f) | 0x1000);
        car.AnalogCalibrations[static_cast<std::size_t>(f)].CalMethod = 1;
        car.AnalogCalibrations[static_cast<std::size_t>(f)].CoeffB = 0.01f;
        car.EcuCalibrations[static_cast<std::size_t>(f)].Scale = 1.0f;
    }
    car.TelemetryChannelCount = kLayouts * kChannelsPerLayout - 2;  // digital ids repeat
    return car;
}

class ServerFolder {
public:
    explicit ServerFolder(std::uint16_t port) {
        auto store = platform::SettingsStore::open((m_dir / "settings.db").string());
        m_store = std::move(*store);
        auto pty = platform::PseudoTerminal::open();
        m_pty.emplace(std::move(*pty));
        save("Telemetry\\Multicast", "Default", "Yes");
        save("Telemetry\\Multicast", "Address", "127.0.0.1");
        save("Telemetry\\Multicast", "Port", std::to_string(port));
        save("Telemetry\\ComSettings", "Port", m_pty->slavePath());
        save("Telemetry\\ComSettings", "Baud", "115200");
        save("Paths", "SetupDirectory", m_dir.string());
        const auto image = benchCar().toBytes();
        std::ofstream(m_dir / "@LCU1.cal", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        std::ofstream(m_dir / "CHANNEL.DSC", std::ios::binary) << std::string(256 + 128 * 300, ' ');
    }
    /// False when a setting could not be written.
    bool ok() const { return m_ok; }
    platform::SettingsStore& store() { return *m_store; }
    platform::PseudoTerminal& radio() { return *m_pty; }

private:
    void save(std::string_view section, std::string_view name, const std::string& value) {
        if (!m_store->saveString(section, name, value)) m_ok = false;
    }

    bool m_ok = true;
    test_support::ScratchDir m_scratch;
    std::filesystem::path m_dir = m_scratch.path();
    std::unique_ptr<platform::SettingsStore> m_store;
    std::optional<platform::PseudoTerminal> m_pty;
};

}  // namespace beamhub::bench
