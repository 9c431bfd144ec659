// Seeds of the ASCII conversion target: a file that converts (laps, two channels at their own
// rates), one without an Elapsed Time column, one with fewer rows than its times promise, one
// whose names never end, quoted names with the plus-minus sign, an empty file, times too large
// for milliseconds, rows running past the end time, lines after the rows that end them, blank
// lines among the rows, a file whose only mapped column is the time, blank lines among and
// after the header lines, and rows that end in the delimiter or hold a field more or less than
// the columns.
#include <cstdio>
#include <string>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

namespace {

std::string header(const char* end) {
    return std::string("1,\r\n2,\r\nx\r\n0.0,\r\n") + end + ",\r\nComment,\r\nCar,\r\nTrack,\r\n";
}

std::string rows(int count, const char* end = "\r\n") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f,%d,%d%s", (i % 50) * 0.01, i, i * 2, end);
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
    // Blank lines where header lines stand, as line 3 (not used), and where the names begin.
    const std::string namesAndRows = "Time,Speed,Dist,\r\ns,km/h,m\r\n" + rows(100);
    const std::string lines = header("1.0");
    corpus.add("blank-first-line.asc", "\r\n" + lines + namesAndRows);
    corpus.add("blank-line-after-line-4.asc", lines.substr(0, lines.find("1.0,")) + " \t\r\n" +
                                                  lines.substr(lines.find("1.0,")) + namesAndRows);
    corpus.add("blank-line-3.asc",
               "1,\r\n2,\r\n\r\n0.0,\r\n1.0,\r\nComment,\r\nCar,\r\nTrack,\r\n" + namesAndRows);
    corpus.add("blank-line-before-names.asc", lines + "\r\n" + namesAndRows);
    // Rows closed by a comma, as the names line is; rows with a field more or less.
    corpus.add("rows-ending-in-commas.asc", names + rows(100, ",\r\n"));
    corpus.add("rows-ending-in-commas-past-end.asc", names + rows(130, ",\r\n"));
    corpus.add("row-with-a-field-more.asc",
               names + rows(40) + "0.40,40,80,7\r\n" + rows(100).substr(rows(41).size()));
    corpus.add("row-with-a-field-less.asc",
               names + rows(40) + "0.40,40\r\n" + rows(100).substr(rows(41).size()));
    corpus.add("row-past-end-with-a-field-more.asc", converts + "0.00,100,200,7\r\n");
    corpus.add("row-with-an-open-quote.asc",
               names + rows(40) + "0.40,\"40,80\r\n" + rows(100).substr(rows(41).size()));
}

}  // namespace fuzzing
