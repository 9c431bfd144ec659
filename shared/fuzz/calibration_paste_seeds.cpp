// Seeds of the calibration paste target: a calibration copied by the window itself, pairs with
// commas, thirteen and fourteen pairs, the last separator missing, a raw count out of range, a
// value beyond a 32-bit float, and text without a pair.
#include <string>

#include "shared/calibration_points.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    shared::AnalogCalibration cal{};
    const short raws[] = {0, 410, 1200, 2400, 4095};
    const float values[] = {-0.5f, 0.0f, 12.25f, 100.0f, 3.4e38f};
    for (int k = 0; k < 5; ++k) {
        cal.RawPoints[k] = raws[k];
        cal.EngPoints[k] = values[k];
    }
    corpus.add("copied.txt", shared::calibrationText(cal, 4));
    corpus.add("commas.txt", std::string("0 , 0 , 2048 , 50.5 , 4095 , 100"));
    std::string thirteen;
    for (int k = 0; k < 13; ++k) thirteen += std::to_string(k * 300) + "\t" + std::to_string(k) + ".5\r";
    corpus.add("thirteen.txt", thirteen);
    corpus.add("fourteen.txt", thirteen + "4000\t1\r");
    corpus.add("no-last-separator.txt", std::string("100\t1\r200\t2"));
    corpus.add("raw-out-of-range.txt", std::string("4096\t1\r"));
    corpus.add("value-beyond-float.txt", std::string("100\t1E+39\r"));
    corpus.add("no-pair.txt", std::string("just text"));
}

}  // namespace fuzzing
