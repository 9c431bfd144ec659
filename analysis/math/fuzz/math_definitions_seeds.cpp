// Seeds of the math definition target: definition files as the editor writes them, with
// functions, operators, nested math channels, constants and parentheses; lines split by
// commas and quotes; an id the parser cannot read; an expression too deep for the compiler;
// and a math export file.
#include <string>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    corpus.add("editor.def",
               "[ZAQ Math Channels]\r\n"
               "Ratio[000] = RPM / Speed * 2.5\r\n"
               "Lap_Delta[001] =  Delta ( Elapsed Time )\r\n"
               "Nested[002] = Ratio - Mass + ( Speed ^ 2 ) % 3\r\n"
               "Window[003] =  Avg ( RPM ) >= 5 & Speed != 0 | Link\r\n");
    corpus.add("items.def",
               "[ZAQ Math Channels]\r\nSpeed,Diff[001] = 2\r\n\"Q[002] = 1, 2\"\r\n[005] = 2\r\n");
    corpus.add("bad-id.def", "[ZAQ Math Channels]\r\nBad]x[ = 1\r\nGear[99999999] = 1\r\n");
    // Items a save writes back only quoted: one running over a line end, one with leading blanks,
    // and namesakes.
    corpus.add("quoted-items.def",
               "[ZAQ Math Channels]\r\n\"M[000] = 1\r\nN[001] = 2\",Q[002] = 3\r\n"
               "\"  Sp[003] = 5\"\r\nQ[004] = 4\r\nOil = 2\r\n");
    std::string deep = "[ZAQ Math Channels]\r\nDeep[000] = ";
    for (int i = 0; i < 200; ++i) deep += "( RPM + ";
    deep += "1";
    for (int i = 0; i < 200; ++i) deep += " )";
    corpus.add("deep.def", deep + "\r\n");
    // The last line without its line end, a Ctrl-Z that ends the text (with bytes behind it).
    corpus.add("no-last-line-end.def", "[ZAQ Math Channels]\r\nRatio[000] = RPM / Speed\r\nGain[001] = 2");
    corpus.add("ctrl-z.def", "[ZAQ Math Channels]\r\nRatio[000] = RPM / Speed\r\n\x1a\x1a");
    corpus.add("behind-ctrl-z.def", "[ZAQ Math Channels]\r\nRatio[000] = 2\x1aGain[001] = 3\r\n");
    // Files that cannot be used: no heading, bytes no text holds, nothing at all.
    corpus.add("no-heading.def", "Ratio[000] = RPM / Speed\r\nOil = 2\r\n");
    corpus.add("garbage.def", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[000] = 1\r\n", 26));
    corpus.add("empty.def", "");
    corpus.add("export.txt", "[Export Math Channels]\r\nRatio = RPM / Speed\r\nGain = 2 * Mass\r\n");
    // Inputs a save once failed on: an item open to the file's end, which a line end put behind
    // it changed, and a bare LF inside a quoted item, which became CR LF.
    std::string open = "[ZAQ Math Channels]\r\nDeep[000] = ";
    for (int i = 0; i < 5; ++i) open += "( RPM + ";
    open += "([ZAQ Math C";
    for (int i = 0; i < 13; ++i) open += " RPM + (";
    open += " RP% + (";
    for (int i = 0; i < 5; ++i) open += " RPM + (";
    open +=
        " R[ZAQ Math Channels]M\n-M[000] = 1\r\nN[001] = 2\",Q[002] = 3hannels]\r\n"
        "Ratio[000] = RPM / Speed * 2.5\r\nLap_Delme )\r\nNested[002] = Ratio - Mass + ( Sp\r\n"
        "\"  Sp[003] = 5\"\r\nQ[004] = 4\r\nOil = 2ls]\r\n\"M[000] = 1\r\nN[eed ^ 2 ) % 3\r\nWindow001] = ";
    corpus.add("open-to-the-end.def", open);
    corpus.add("quoted-over-a-bare-lf.def",
               "[ZAQ Math Channels]\r\nA[000] = 1\r\n\"B] = \"\"[001] = 2\nC\"\nD[002] = 3\r\n");
    // A definition on the heading line, which a save once moved below it.
    corpus.add("definition-on-the-heading-line.def",
               std::string("[Expoxx,xxxxxxxxxxxxr [ZAQ Math Channels]\r\nRaeed * 2.5\r\nLap_DelMath "
                           "Ch(annels]ta[001] =  \rDelta 001] =  Delta ( Elapsed\xe8Time )\r\nNeste\nRatio = "
                           "RPannels]\r\nRatio0[0 2 * Mad[002] = ap_Delta[001\nRatio "));
}

}  // namespace fuzzing
