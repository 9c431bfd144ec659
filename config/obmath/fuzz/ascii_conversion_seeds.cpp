// Seeds of the ASCII conversion target: a file that converts (laps, two channels at their own
// rates), one without an Elapsed Time column, one with fewer rows than its times promise, one
// whose names never end, quoted names with the plus-minus sign, an empty file, times too large
// for milliseconds, rows running past the end time, lines after the rows that end them, blank
// lines among the rows, and a file whose only mapped column is the time.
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
    // Times beyond 32-bit milliseconds: in a row (once rounded past the range of an int) and
    // as the end time.
    corpus.add(
        "huge-time.asc",
        header("1.0") + "Time,Speed,Dist,\r\ns,km/h,m\r\n0,1,2\r\n0.17e17,3,4\r\n0.01,5,6\r\n" + rows(100));
    corpus.add("huge-end-time.asc", header("0.17e17") + "Time,Speed,Dist,\r\ns,km/h,m\r\n" + rows(100));
    corpus.add("rows-past-end.asc",
               header("0.5") + "Time,Speed,Dist,\r\ns,km/h,m\r\n" + rows(100) + "\r\n\r\n");
    const std::string converts = header("1.0") + "Time,Speed,Dist,\r\ns,km/h,m\r\n" + rows(100);
    corpus.add("trailing-end.asc", converts + "END\r\n");
    corpus.add("trailing-blank-lines-then-end.asc", converts + "\r\n \r\nEND");
    corpus.add("trailing-zeros.asc", converts + "0,0,0\r\n");
    corpus.add("cut-off-last-row.asc", converts + rows(130).substr(rows(100).size()) + "0.30,1");
    corpus.add("more-rows-then-end.asc", converts + rows(130).substr(rows(100).size()) + "END\r\n");
    const std::string names = header("1.0") + "Time,Speed,Dist,\r\ns,km/h,m\r\n";
    const std::string firstRow = rows(1);
    corpus.add("blank-lines-among-rows.asc", names + rows(40) + "\r\n\r\n" +
                                                 rows(70).substr(rows(40).size()) + " \t\r\n" +
                                                 rows(100).substr(rows(70).size()));
    corpus.add("blank-line-between-rows-1-and-2.asc",
               names + "\r\n" + firstRow + "\r\n" + rows(100).substr(firstRow.size()));
    corpus.add("only-time.asc", header("6.0") + "Time,\r\ns\r\n" + rows(300));
}

}  // namespace fuzzing
