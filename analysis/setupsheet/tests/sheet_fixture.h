#pragma once
// A logger data file for the setup sheet's tests: a run sheet filled in, one channel's
// samples behind the header, written into a scratch folder.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/car_config.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace setupsheet_test {

inline testdata::LoggerDataWriter runSheetOuting() {
    return testdata::LoggerDataWriter()
        .channel(3, 3, 2, testdata::samplesI16({10, 20, 30, 40, 50, 60}))
        .loggedTime(60)
        .edit([](shared::CarConfig& h) {
            platform::storeText(h.DriverName, "Ann Driver");
            platform::storeText(h.TrackName, "Ash Hill");
            platform::storeText(h.CarName, "Red");
            platform::storeText(h.EngineName, "V8 Big");
            platform::storeText(h.Comment1, "Dry run");
            platform::storeText(h.SetupConditions.Conditions, "Sunny");
            platform::storeText(h.SetupConditions.Wind, "NW 5");
            platform::storeText(h.SetupCar.Lane, "Left");
            h.TrackLength = 2500;
            h.LoggerSerial = 40000;
            h.EngineNumber = 17;
            h.SetupConditions.Temperature = 2250;
            h.SetupConditions.RelHumidity = 4510;
            h.SetupConditions.Barometer = 2992;
            h.SetupConditions.Correction = -5;
            h.SetupConditions.DensityAltitude = 1200;
            h.SetupConditions.Adr = 987;
            h.SetupCar.ReactionTime = 1234;
            h.SetupCar.EighthEt = 6500;
            h.SetupCar.SetNumber = 7;
            h.SetupCar.TirePressure = 125;
        });
}

/// The 16-bit word at a byte offset of a file or image.
inline std::int16_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    platform::ByteReader in(bytes, offset);
    return in.i16();
}

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
    auto read = platform::readFile(path);
    return read ? *read : std::vector<std::uint8_t>{};
}

}  // namespace setupsheet_test
