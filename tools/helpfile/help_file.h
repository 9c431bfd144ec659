#pragma once
// The suite's help in its two forms, from one set of pages: the help file "Vantrel2.chm" that
// the configuration and analysis programs look for (a compiled HTML help file), and beside it
// the folder "Vantrel2" with the same pages as HTML, which the programs' help entries open in
// the desktop's browser or their own help window: "index.html" (contents), "keywords.html"
// (index), "search.html", and a page per window.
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
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace suitehelp {

inline constexpr const char* kHelpFileName = "Vantrel2.chm";

struct HelpPage {
    std::string path;  // "/index.html"
    std::string text;
};

/// The suite's help pages: contents, a page per window (its menus and keys written from the
/// programs' action tables), the components' page, the index and the search page, and the
/// compiled help's table of contents (a sitemap, "/toc.hhc").
std::vector<HelpPage> SuiteHelpPages();

/// The bytes of a compiled HTML help file holding the pages, with `defaultTopic` shown first.
std::vector<std::uint8_t> BuildHelpFile(const std::vector<HelpPage>& pages, const std::string& defaultTopic,
                                        const std::string& title, const std::string& contentsFile);

/// Writes the help file and the folder of HTML pages beside it into `folder` (made when
/// missing), each file through a temporary file and a rename. An existing help is replaced.
platform::Status WriteSuiteHelp(const std::filesystem::path& folder);

}  // namespace suitehelp
