#pragma once
// The converted data file of an ASCII data file: a logger data file whose logger serial number
// is 9999, so that its readers take every sample as a 4-byte float in engineering units. The
// 16,384-byte data file header (a car configuration record) carries the laps as beacon times
// and one logging-table entry per converted channel; the samples of the channels follow it
// back to back in table order.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/obmath/ascii_input.h"
#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/logger_memory.h"

namespace config {

inline constexpr std::uint16_t kConvertedSerialNumber = 9999;
inline constexpr std::string_view kHeaderErrorText = "Error creating file header";
/// The longest session a converted file can hold: its times are 32-bit milliseconds.
inline constexpr double kLongestConvertedSeconds = std::numeric_limits<std::int32_t>::max() / 1000.0;
/// The most samples a converted file can address: 4 bytes each behind the header's page, in
/// pages of a 16-bit page number.
inline constexpr std::uint64_t kMostConvertedSamples =
    (std::uint64_t{shared::kMemoryPageSize} * 0x10000 - shared::kMemoryPageSize - 1) / 4;

/// One converted channel: the descriptor it is mapped to and its resampled values.
struct ConvertedColumn {
    std::string name;  // the descriptor's name
    std::int32_t descriptorIndex = 0;
    float period = 0.0f;  // seconds
    std::vector<float> samples;
};

/// The rate code whose period equals `period` exactly in single precision; 6 for any other.
int RateCodeOfPeriod(float period);
/// The period of rate codes 1 to 9; 0.1 for any other code.
float PeriodOfRateCode(int rateCode);

/// The output of an input path: the same name beside it, with the extension "CNV".
std::string convertedPath(std::string_view inputPath);

/// The times of the rows: the seconds between two rows, and the seconds the data covers.
struct RowTimes {
    double interval = 0.0;
    double duration = 0.0;
};

/// The header of the converted file. Laps come from the falls of the Elapsed Time values
/// (seconds within the lap, one a row): each fall closes a lap where the row that falls
/// begins, the next lap's first (so laps join without a gap), and the end of the data closes
/// the last. Times that do not fit 32-bit milliseconds fail with kHeaderErrorText. Descriptors 0..2
/// and 64..256 keep their channel ids; every other column takes the next free analog id 3..63 and names it.
/// Columns for which no analog id is left are taken out of `columns` and named in `refused`. More than 255
/// laps, or more than 127 channels, fail with kHeaderErrorText.
platform::Result<shared::CarConfig> WriteConvertedHeader(const AsciiHeader& ascii,
                                                         std::span<const float> elapsed, RowTimes times,
                                                         std::vector<ConvertedColumn>& columns,
                                                         std::string_view programVersion,
                                                         std::vector<std::string>& refused);

/// Writes the header and the samples through a temporary file that replaces `path` at the end;
/// a failure leaves an existing file as it was.
platform::Status writeConvertedFile(const std::string& path, const shared::CarConfig& header,
                                    const std::vector<ConvertedColumn>& columns);

}  // namespace config
