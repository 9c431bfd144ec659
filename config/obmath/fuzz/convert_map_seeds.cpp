// Seeds of the conversion map target: entries as the conversion and "Edit Convert" write
// them, one without a comma, one with an empty name and names that differ in trailing blanks.
#include <string>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using namespace std::string_literals;
    corpus.add("written.map", "Time\0Elapsed Time, 0.01\0Spd\0Speed,0.05\0"s);
    corpus.add("no-comma.map", "Time\0Elapsed Time\0"s);
    corpus.add("empty-name.map", "\0Speed,0.1\0"s);
    corpus.add("trailing-blanks.map", "Speed  \0Speed,0.1\0Speed\0Other, 1\0"s);
}

}  // namespace fuzzing
