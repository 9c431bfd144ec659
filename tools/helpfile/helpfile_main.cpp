// helpfile <folder>: writes the suite's help (the help file and its HTML pages) into the folder.
// The build runs it for the install; the sample install writes the same help.
#include <iostream>

#include "tools/helpfile/help_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: helpfile <folder>\n";
        return 2;
    }
    if (auto s = suitehelp::WriteSuiteHelp(argv[1]); !s) {
        std::cerr << "helpfile: " << s.message() << "\n";
        return 1;
    }
    return 0;
}
