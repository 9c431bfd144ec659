#include "tools/testdata/stand_in_files.h"

#include <algorithm>

#include "shared/car_config.h"
#include "tools/testdata/logger_data_writer.h"

namespace testdata {

std::vector<StandInFile> standInsFor(const std::vector<std::uint8_t>& outing) {
    std::string text;
    while (text.size() < 20000) text += "Lap 1, 1:32.504, dry\r\n";
    const std::size_t head = std::min(outing.size(), shared::CarConfig::kSize);
    LoggerDataWriter other;
    other.channel(3, 3, 2, samplesI16(std::vector<int>(500, 1))).tagId(3, "Oil Temp").loggedTime(5000);
    return {
        {"a text file", {text.begin(), text.end()}},
        {"the car file the outing was logged with",
         {outing.begin(), outing.begin() + static_cast<long>(head)}},
        {"another outing", other.bytes()},
    };
}

}  // namespace testdata
