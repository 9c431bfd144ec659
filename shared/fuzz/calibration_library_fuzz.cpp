// A calibration library sheet, given as comma-separated cells, as the import reads it.
#include <cstdint>
#include <string_view>

#include "shared/calibration_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto sheet = shared::workbook::parseCsv(text);
    (void)shared::libraryCaption(sheet);
    const auto library = shared::ReadLibrarySheet(sheet);
    for (std::size_t i : shared::listedCalibrations(library.Calibrations, "")) {
        shared::AnalogCalibration cal;
        (void)shared::applyLibraryCalibration(cal, library.Calibrations[i]);
    }
    return 0;
}
