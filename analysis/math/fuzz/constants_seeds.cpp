// Seeds of the constant target: a constant file as the editors write it, with a link value;
// lines split by commas and quotes (a quoted name holding a comma beside another item); a line
// whose "=" comes first or last; a quoted item whose name is blanks alone; an export file; and clipboard text
// in the tab and the comma form, one of them without its last terminator.
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    corpus.add("constant.def",
               "[ZAQ Global Constants]\r\nMass = 600\r\nRatio = 2.5\r\nLive = app|topic!item\r\n");
    corpus.add("items.def", "[ZAQ Global Constants]\r\nA = 1,B = 2\r\n\"C = 3, 4\"\r\n= 5\r\nEmpty =\r\n");
    corpus.add("no-last-line-end.def", "[ZAQ Global Constants]\r\nGain = 2\r\nRatio = 3");
    corpus.add("ctrl-z.def", "[ZAQ Global Constants]\r\nGain = 2\r\nRatio = 3\x1a");
    corpus.add("behind-ctrl-z.def", "[ZAQ Global Constants]\r\nGain = 2\x1a\x1a\x1bRatio = 3\r\n");
    corpus.add("no-heading.def", "Gain = 2\r\n; a note\r\nRatio = 3\r\n");
    corpus.add("notes.def",
               "[ZAQ Global Constants]\r\n; tyres\r\nGain=2\r\n\r\nRatio = 3, ; late\r\n; end\r\n");
    corpus.add("blank-name.def", "[ZAQ Global Constants]\r\nGain = 2\r\n\"  = 5\"\r\nRatio = 3\r\n");
    corpus.add("quoted-comma-name.def", "[ZAQ Global Constants]\r\n\"Wing, front = 2\", Gain = 3\r\n");
    corpus.add("garbage.def", std::string("\0\x01\x02Mass = 600\r\n", 15));
    corpus.add("empty.def", "");
    corpus.add("export.txt", "[Export Constants]\r\nMass = 600\r\nGain = -1\r\n");
    corpus.add("tabs.txt", "Mass\t600\r\nGain\t-1\r\nLast\t7");
    corpus.add("commas.txt", "a,1, b,2,");
}

}  // namespace fuzzing
