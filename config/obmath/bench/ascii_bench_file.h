#pragma once
// The ASCII data file the conversion benchmark converts, and the setup it is converted with:
// rows of a time and 11 channels at 1 kHz, laps of 90 s, in the layout the ASCII reader
// reads (eight header lines, the column names, a units line, the rows); every column mapped in
// the settings to a descriptor of its name. Shared with the conversion's tests, which read a
// small one as the benchmark's.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "config/obmath/convert_map.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "shared/channel_descriptors.h"
#include "tools/testsupport/scratch_dir.h"

namespace config::bench {

inline constexpr int kAsciiColumns = 12;

struct AsciiBenchFile {
    test_support::ScratchDir dir;
    std::string path = (dir.path() / "BIG.ASC").string();
    std::size_t rows = 0;
    std::unique_ptr<platform::SettingsStore> settings;
    shared::ChannelDescriptorTable descriptors;

    /// A file of at least `bodyBytes` bytes of rows; ok() false when it could not be written.
    explicit AsciiBenchFile(std::size_t bodyBytes) {
        std::string names = "Time";
        for (int c = 1; c < kAsciiColumns; ++c) names += ",Ch" + std::to_string(c);
        std::string body;
        char field[32];
        while (body.size() < bodyBytes) {
            std::snprintf(field, sizeof field, "%.3f", static_cast<double>(rows % 90000) / 1000.0);
            body += field;
            for (int c = 1; c < kAsciiColumns; ++c) {
                std::snprintf(
                    field, sizeof field, ",%.4f",
                    static_cast<double>((rows * 7 + static_cast<std::size_t>(c) * 13) % 10000) / 7.0);
                body += field;
            }
            body += "\r\n";
            ++rows;
        }
        std::ofstream out(path, std::ios::binary);
        out << "1,\r\n1,\r\nx\r\n0.000,\r\n"
            << static_cast<double>(rows) / 1000.0 << ",\r\nBench,\r\nCar,\r\nTrack,\r\n"
            << names << ",\r\nunits\r\n"
            << body;
        m_ok = static_cast<bool>(out.flush());
        auto store = platform::SettingsStore::open((dir.path() / "settings.db").string());
        if (!store) {
            m_ok = false;
            return;
        }
        settings = std::move(*store);
        m_ok = m_ok && WriteConvertEntry(*settings, "Time", "Elapsed Time", 0.001f);
        for (int c = 0; c < kAsciiColumns; ++c) {
            shared::ChannelDescriptor d{};
            platform::storeText(d.ChannelName,
                                c == 0 ? std::string("Elapsed Time") : "Ch" + std::to_string(c));
            descriptors.Descriptors.push_back(d);
            if (c > 0)
                m_ok = m_ok && WriteConvertEntry(*settings, "Ch" + std::to_string(c),
                                                 "Ch" + std::to_string(c), 0.01f);
        }
    }

    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
};

}  // namespace config::bench
