#pragma once
// The suite's help file "Vantrel2.chm", which the configuration and analysis programs look for
// in the install folder: a compiled HTML help file holding this suite's own help pages.
//
// Compiled HTML help layout written here (little-endian; only the uncompressed content
// section is used, which readers take when a file has no compressed section):
//   0x00  ITSF header, 0x60 bytes: version 3, two header sections, content offset
//   0x60  header section 0, 0x18 bytes: the file size
//   0x78  header section 1, the directory: ITSP header (0x54 bytes) and one 4,096-byte
//         PMGL chunk listing every file (name, section 0, offset, length), sorted by name
//   then  content section 0: the files back to back
// "/#SYSTEM" names the contents file, the default topic and the title.

#include <cstdint>
#include <string>
#include <vector>

namespace sampledata {

inline constexpr const char* kHelpFileName = "Vantrel2.chm";

struct HelpPage {
    std::string path;  // "/index.html"
    std::string text;
};

/// The suite's help pages: contents, one page per program and component, the sitemap.
std::vector<HelpPage> SuiteHelpPages();

/// The bytes of a compiled HTML help file holding the pages, with `defaultTopic` shown first.
std::vector<std::uint8_t> BuildHelpFile(const std::vector<HelpPage>& pages, const std::string& defaultTopic,
                                        const std::string& title, const std::string& contentsFile);

}  // namespace sampledata
