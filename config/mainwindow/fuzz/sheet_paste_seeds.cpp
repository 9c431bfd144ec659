// Seeds of the sheet paste target: a filled-in sheet copied whole by the sheet itself, a value
// column alone, a block with LF and CR LF line ends and short rows, values out of their ranges,
// text that is no number in a number row, and text with NUL characters, which the sheet shows
// without its trailing ones. Each starts with the selection's four bytes.
#include <string>
#include <vector>

#include "config/mainwindow/setup_sheet.h"
#include "platform/core/cp1252.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {
namespace {

std::string selection(int top, int left, int rows, int columns) {
    return {static_cast<char>(top), static_cast<char>(left), static_cast<char>(rows - 1),
            static_cast<char>(columns - 1)};
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    using namespace config::mainwindow;
    shared::CarConfig record{};
    platform::storeText(record.DriverName, "Ann Driver");
    platform::storeText(record.TrackName, "Ash Hill");
    record.TrackLength = 2500;
    record.SetupConditions.Temperature = 2250;
    record.SetupConditions.Barometer = 2992;
    const auto shown = UpdateProperties2(record);
    std::vector<std::vector<std::string>> whole;
    std::vector<std::vector<std::string>> values;
    for (int r = 0; r < kSheetRows; ++r) {
        whole.push_back({shown.names[r], shown.values[r]});
        values.push_back({shown.values[r]});
    }
    corpus.add("whole-sheet.txt", selection(0, 0, kSheetRows, 2) + cellsText(whole));
    corpus.add("value-column.txt", selection(0, 1, kSheetRows, 1) + cellsText(values));
    corpus.add("line-ends.txt", selection(1, 0, 4, 2) + "Track\tOak Park\nLength\r\n\t9999\rDriver\tB\tC\r");
    corpus.add("out-of-range.txt", selection(11, 1, 8, 1) + "1E+9\r-1E+9\r99999\r-99999\r1E+40\r\r\r");
    corpus.add("not-numbers.txt", selection(2, 1, 1, 1) + "two thousand");
    corpus.add("nul-characters.txt", selection(11, 1, 8, 1) + std::string("\0\0\0-1\xFF"
                                                                          "E+9\b9\0\0\r\r",
                                                                          15));
}

}  // namespace fuzzing
