#pragma once
// Converting one Tesmar ASCII data file into a converted data file beside it. Each column is
// mapped to a channel descriptor and a sample period through the conversion map; a column the
// map does not know is put to the user, whose answer goes into the map at once. The column
// mapped to "Elapsed Time" gives the row interval and the laps; every other mapped column is
// resampled from the row interval to its own period.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/channel_descriptors.h"

namespace platform {
class SettingsStore;
}

namespace config {

/// The user's answer for a column the map does not know.
struct ColumnChoice {
    enum class Kind { Descriptor, NewDefinition, Skip, Cancel };
    Kind kind = Kind::Cancel;
    std::int32_t descriptorIndex = 0;
    int rateCode = 6;
};

/// What a conversion works with.
struct ConversionServices {
    platform::SettingsStore& settings;
    shared::ChannelDescriptorTable& descriptors;
    std::string setupDirectory;
    std::string programVersion;
    /// Asked for each unmapped column, by name.
    std::function<ColumnChoice(const std::string& column)> chooseColumn;
    /// The progress window: a text, and the bar's value 0..21 (-1 leaves it); false stops the
    /// conversion without output.
    std::function<bool(const std::string& text, int value)> progress;
    /// Makes the write of a column's mapping the user chose, asking where another program mapped
    /// the column meanwhile (the write refused naming the value changed on both sides): the status
    /// of the last write, nothing where the user said No. Without it the write is made once.
    std::function<std::optional<platform::Status>(
        const std::function<platform::Status(const platform::WriteIntent&)>&)>
        saveAsking;
};

struct ConversionOutcome {
    bool written = false;
    std::string outputPath;
    /// Messages to show under kConvertTitle, in order; a converted file may come with notes
    /// (channels left out, a line after the rows that ended the data).
    std::vector<std::string> messages;
};

inline constexpr std::string_view kNoElapsedTimeText = "Cannot convert data without Elapsed Time channel";
/// The reason after "Error converting file" when no column is converted.
inline constexpr std::string_view kNoChannelToConvertText =
    "No channel to convert: every column but Elapsed Time is skipped, or mapped to a channel that is "
    "not converted";

ConversionOutcome ConvertAsciiFile(const std::string& path, ConversionServices& services);

/// Appends a channel descriptor named after a column (its defaults for a converted channel)
/// to the descriptor file and reads the file again; the new descriptor's index.
platform::Result<std::int32_t> AddColumnDescriptor(ConversionServices& services, std::string_view column);

}  // namespace config
