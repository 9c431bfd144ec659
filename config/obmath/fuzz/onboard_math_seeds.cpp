// Seeds of the on-board math target: a definition file, a constant file, a definition file
// with more lines than there are channels, quoted items that run on, names of 32 characters
// outside ASCII (two bytes each in UTF-8), a file cut inside a definition, a car's full 64
// constants and one more, files of neither kind, and inputs a save once failed on.
#include <string>

#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    corpus.add("definitions.def", std::string("[Onboard Math Definitions]\r\nBoost[002] = Map * 1.5\r\n"
                                              "Ratio[003] = Speed / (Rpm + 1)\r\n"));
    corpus.add("constants.def",
               std::string("[Onboard Constant Definitions]\r\nGain = 2\r\nOffset = -0.5\r\n"));
    std::string many = "[Onboard Math Definitions]\r\n";
    for (int j = 0; j < 40; ++j) many += "C" + std::to_string(j) + "[" + std::to_string(j) + "] = 1,";
    corpus.add("forty-definitions.def", many);
    // The last line without its line end, and a Ctrl-Z that ends the text.
    corpus.add("no-last-line-end.def", "[Onboard Math Definitions]\r\nRear[000] = Speed\r\nFront[001] = 2");
    corpus.add("ctrl-z.def", "[Onboard Constant Definitions]\r\nGain = 2\r\nRatio = 3\x1a");
    corpus.add("constant-notes.def",
               "[Onboard Constant Definitions]\r\n; front\r\nC2=5\r\n\r\nGain = 2\r\n; end");
    corpus.add("constant-no-heading.def", "Gain = 2\r\nRatio = 3\r\n");
    // A car's full 64 constants, as the constants editor saves them, and one more than it holds.
    for (const int count : {64, 65}) {
        std::string constants = "[Onboard Constant Definitions]\r\n";
        for (int k = 0; k < count; ++k)
            constants += "K" + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
        corpus.add("constants-" + std::to_string(count) + ".def", constants);
    }
    // Files that cannot be used: bytes no text holds, nothing at all.
    corpus.add("garbage.def", std::string("[Onboard Math Definitions]\r\n\0\x7f\x01X[000] = 1\r\n", 36));
    corpus.add("empty.def", "");
    corpus.add("open-quote.def", std::string("[Onboard Math Definitions]\n\"Name[000] = 1, 2\nX[001]"));
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += '\xE9';
    corpus.add("accented-names.def",
               "[Onboard Math Definitions]\r\n" + accented + "[000] = 1\r\n\xC4\xD6\xDC[001] = 2\r\n");
    corpus.add("cut-inside-a-definition.def", "[Onboard Math Definitions]\r\nRear[000] = Speed\r\nGai");
    corpus.add("no-heading.def", std::string("Boost[002] = Map\r\n"));
    // Items a save writes back only quoted: one running over a line end, one with leading blanks,
    // namesakes, and a note between the channels.
    corpus.add("quoted-items.def",
               "[Onboard Math Definitions]\r\n\"M[000] = 1\r\nN[001] = 2\",Q[002] = 3\r\n"
               "; note\r\n\"  Sp[003] = 5\"\r\nQ[004] = 4\r\n");
    corpus.add("empty.def", std::string());
    // Inputs a save once failed on: a name holding "=" (read back with another math string once
    // the first channel was changed), and a quoted item over a bare LF, kept byte for byte.
    corpus.add("equals-in-a-name.def",
               std::string("[Onboard Math Definitions]Onboard Constant Definitions]\r\nK0 = 0\r\nK1 = 1\r\n"
                           "K2 = 2\r\nK3 = 3") +
                   std::string(16, '\x95') + "Onboard Math DefinitienBoost[002] \"=' Map\rs]\r\n" +
                   std::string(9, '\xe9') + "Sin" + std::string(9, '\xe9') + std::string(29, '\x95') +
                   " 2\",Q[002] = 3\r\n; note\r\n\"  Sp[003] = 5\"\r\nQ[004] = 4\r\n");
    corpus.add("quoted-over-a-bare-lf.def",
               "[Onboard Math Definitions]\r\nA[000] = 1\r\n\"B] = \"\"[001] = 2\nC\"\nD[002] = 3");
    // A name of blanks alone, which a save wrote as none.
    corpus.add("blank-name.def",
               std::string("[Onboard Math Defi.\r\n; no\x8c\xa4\r\n\" [Onboard Math "
                           "DefinitionMins]\r\n= Taned\r\nF") +
                   std::string(10, '\x90') + " Sp[0]5 3= 5\"\r\nVefi.02] = 3\r\n; no\x8c\xa4" +
                   "\r\n\"  Sp[0]0 3= 5\"" + std::string(29, '\x90') + "ront[001] = 2\r\nV[e4\r\n");
}

}  // namespace fuzzing
