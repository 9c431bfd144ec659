// Seeds of the ASCII conversion target: a file that converts (laps, two channels at their own
// rates), one without an Elapsed Time column, one with fewer rows than its times promise, one
// whose names never end, quoted names with the plus-minus sign, and an empty file.
#include <cstdio>
#include <string>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

std::string header(const char* end) {
    return std::string("1,\r\n2,\r\nx\r\n0.0,\r\n") + end + ",\r\nComment,\r\nCar,\r\nTrack,\r\n";
}

std::string rows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f,%d,%d\r\n", (i % 50) * 0.01, i, i * 2);
        text += line;
    }
    return text;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    corpus.add("converts.asc", header("1.0") + "Time,Speed,Dist,\r\ns,km/h,m\r\n" + rows(100));
    corpus.add("no-elapsed-time.asc", header("1.0") + "Speed,Dist,\r\nunits\r\n" + rows(100));
    corpus.add("short.asc", header("9.0") + "Time,Speed,Dist,\r\nunits\r\n" + rows(100));
    corpus.add("endless-names.asc", header("1.0") + "Time,Speed,Dist");
    corpus.add("quoted.asc", header("1.0") + "\"Time\",\"Speed\",\"\xB1\"\r\n" + rows(100));
    corpus.add("empty.asc", std::string());
}

}  // namespace fuzzing
