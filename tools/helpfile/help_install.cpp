// Both forms of the suite's help written into one folder, as the programs look for them.
#include <span>
#include <string>
#include <system_error>

#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "tools/helpfile/help_file.h"

namespace suitehelp {

namespace fs = std::filesystem;

platform::Status WriteSuiteHelp(const fs::path& folder) {
    const fs::path html = folder / fs::path(kHelpFileName).stem();
    std::error_code ec;
    fs::create_directories(html, ec);
    if (ec) return platform::Status::fail(platform::ErrorCode::Io, "Unable to create " + html.string());
    const std::vector<HelpPage> pages = SuiteHelpPages();
    for (const HelpPage& p : pages) {
        if (!p.path.ends_with(".html")) continue;  // the sitemaps serve the compiled help only
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(p.text.data()), p.text.size());
        if (auto s = platform::replaceAsAsked((html / p.path.substr(1)).string(), bytes); !s)
            return s.error();
    }
    const auto help = BuildHelpFile(pages, "/index.html", "Quorvane help", "/toc.hhc");
    if (auto s = platform::replaceAsAsked((folder / kHelpFileName).string(), help); !s) return s.error();
    return platform::Status::success();
}

}  // namespace suitehelp
