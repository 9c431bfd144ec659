// Seeds of the calibration library target: a sheet with two calibrations, one with more
// points than a channel holds, and a sheet whose count cell holds no number.
#include <string>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    std::string sheet = ",\n,Library\n,2.1\n,\n,2\n";
    for (int row = 6; row <= 11; ++row) sheet += "\n";
    sheet += ",Oil Press,,,Fuel Press\n,P-1,,,P-2\n,0-10,,,0-5\n,bar,,,bar\n,1,,,3\n,2,,,15\n\n\n";
    for (int j = 0; j < 15; ++j)
        sheet += "," + std::to_string(j * 250) + "," + std::to_string(j) + ",," + std::to_string(j * 200) +
                 "," + std::to_string(j) + "\n";
    corpus.add("two-calibrations.csv", sheet);
    corpus.add("count-not-a-number.csv", std::string(",\n,Library\n,1\n,\n,many\n"));
}

}  // namespace fuzzing
