// The suite's help pages, as the help file of the sample install holds them.
#include <string>
#include <vector>

#include "tools/sampledata/help_file.h"

namespace sampledata {
namespace {

// One help page of the suite. The file name has no leading slash because it serves as a relative
// link; SuiteHelpPages adds the slash for the page's path.
struct Topic {
    const char* file;
    const char* title;
    const char* body;
};

// The order here is the order of the contents list and of the sitemap. Bodies and titles go into
// the HTML unescaped, so characters such as > must already be written as entities, as in "File
// &gt; Open".
const Topic kTopics[] = {
    {"config.html", "config: the configuration program",
     "<p>Keeps one car file per car (up to ten cars, <code>@LCU1.Cal</code> .. <code>@LCU10.Cal</code> "
     "in the "
     "Setup folder) and the channel descriptor file <code>CHANNEL.DSC</code> that every program reads.</p>"
     "<ul><li>The car tree on the left lists the cars; open an item with a double-click, Enter or "
     "File &gt; Open.</li>"
     "<li>Register the serial number of each car's logger with Register LCU(s).</li>"
     "<li>Channels, calibrations, logging rates, alarms, displays and telemetry frames are kept in the car "
     "file; every change is saved at once.</li>"
     "<li>The folder settings (Data, Setup, Track, ...) are saved when the program closes.</li></ul>"},
    {"logpull.html", "Logpull: the logger download program",
     "<p>Talks to the logger over USB.</p>"
     "<ul><li>Logger &gt; Download writes the logged outing into a data file (<code>.DAT</code>) in the data "
     "folder.</li>"
     "<li>Upload sends the car's configuration to the logger; the monitor shows live channel values, "
     "calibrated with the car file's calibrations.</li>"
     "<li>Firmware hex files are checked line by line before an upload.</li></ul>"},
    {"analysis.html", "analysis: the analysis program",
     "<p>Opens data files into folders of overlaid outings and shows them as time and distance graphs, "
     "spectra, histograms, track maps and reports. Laps come from the beacon times of each outing; math "
     "channels are computed from the logged channels.</p>"
     "<p>A data file whose header claims more logged time than its samples hold is refused with "
     "\"Error processing data file header\".</p>"},
    {"beamhub.html", "beamhub: the telemetry radio server",
     "<p>Reads radio frames from the receiver on a serial port (setting Telemetry\\ComSettings, Port and "
     "Baud) and sends the channel values as UDP datagrams (setting Telemetry\\Multicast: Default Yes sends "
     "to the group in Address, otherwise broadcasts; Port). Which channels a frame carries comes from the "
     "current car's telemetry frames.</p>"
     "<p>It shows an icon in the notification area (About, Exit) and runs without a display as well.</p>"},
    {"components.html", "Skyfeed and Pipewell: components for other programs",
     "<p><code>libSkyfeed.so</code> receives the telemetry datagrams and keeps the latest value of every "
     "channel; clients read values by channel id or name, or take its events.</p>"
     "<p><code>libPipewell.so</code> sends and listens for tagged data messages over TCP.</p>"
     "<p>Both have a plain C interface beside their component interface, for clients in any language.</p>"},
};

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + title +
           "</title></head>\n<body><h1>" + title + "</h1>\n" + body +
           "\n<p><a href=\"index.html\">Contents</a></p></body></html>\n";
}

// Both values land inside double-quoted attributes without escaping, so a double quote in either
// would end the attribute early.
std::string sitemapEntry(const std::string& name, const std::string& local) {
    return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
}

}  // namespace

// Builds the contents list, the sitemap and the topic pages in one pass over kTopics, so a topic
// added to the table shows up in all three. The five topics give seven entries: their pages in
// table order, then the contents page and the sitemap. The result is not sorted by path:
// "/logpull.html" comes before "/analysis.html".
std::vector<HelpPage> SuiteHelpPages() {
    std::string contents =
        "<p>The Quorvane suite configures the data loggers of up to ten cars, downloads the logged outings, "
        "relays live radio telemetry to the pit computers and analyses the logged data.</p>\n<ul>\n";
    // The contents page has no row in kTopics, so its sitemap entry is added by hand, ahead of the
    // topics.
    std::string sitemap = "<HTML><BODY><UL>\n" + sitemapEntry("Contents", "index.html");
    std::vector<HelpPage> pages;
    for (const auto& t : kTopics) {
        contents += std::string("<li><a href=\"") + t.file + "\">" + t.title + "</a></li>\n";
        sitemap += sitemapEntry(t.title, t.file);
        // The link to "config.html" above and the path "/config.html" here name the same page;
        // changing only one of them breaks the link.
        pages.push_back({std::string("/") + t.file, page(t.title, t.body)});
    }
    contents +=
        "</ul>\n<p>Files and settings: the install folder holds Data (downloaded outings, Telem inside it), "
        "Setup (car files, channel descriptors), Track, Maps, Libs, Math, Reports and Sample; the programs "
        "share one settings store per user.</p>";
    // Added after the loop because its list of links is complete only then.
    pages.push_back({"/index.html", page("Quorvane help", contents)});
    // The sitemap skips page(), since it has its own outer tags: the ones opened before the loop
    // are closed here.
    pages.push_back({"/toc.hhc", sitemap + "</UL></BODY></HTML>\n"});
    return pages;
}

}  // namespace sampledata
