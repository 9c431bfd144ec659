// The suite's help pages, the one source of both forms of the help.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tools/helpfile/help_file.h"

namespace suitehelp {
namespace {

struct Topic {
    const char* file;
    const char* title;
    const char* keywords;  // the index entries of the page, separated by "|"
    const char* body;
};

const Topic kTopics[] = {
    {"config.html", "config: the configuration program",
     "car files|cars|channels|calibrations|loggers, registering",
     "<p>Keeps one car file per car (up to ten cars, <code>@LCU1.Cal</code> .. <code>@LCU10.Cal</code> "
     "in the "
     "Setup folder) and the channel descriptor file <code>CHANNEL.DSC</code> that every program reads.</p>"
     "<ul><li>The car tree on the left lists the cars; open an item with a double-click, Enter or "
     "File &gt; Open.</li>"
     "<li>Register the serial number of each car's logger with Register LCU(s).</li>"
     "<li>Channels, calibrations, logging rates, alarms, displays and telemetry frames are kept in the car "
     "file; every change is saved at once.</li>"
     "<li>The folder settings (Data, Setup, Track, ...) are saved when the program closes.</li></ul>"},
    {"logpull.html", "Logpull: the logger download program", "download|logger|USB|firmware|monitor",
     "<p>Talks to the logger over USB.</p>"
     "<ul><li>Logger &gt; Download writes the logged outing into a data file (<code>.DAT</code>) in the data "
     "folder.</li>"
     "<li>Upload sends the car's configuration to the logger; the monitor shows live channel values, "
     "calibrated with the car file's calibrations.</li>"
     "<li>Firmware hex files are checked line by line before an upload.</li></ul>"},
    {"analysis.html", "analysis: the analysis program", "outings|laps|math channels|graphs|data files",
     "<p>Opens data files into folders of overlaid outings and shows them as time and distance graphs, "
     "spectra, histograms, track maps and reports. Laps come from the beacon times of each outing; math "
     "channels are computed from the logged channels.</p>"
     "<p>A data file whose header claims more logged time than its samples hold is refused with "
     "\"Error processing data file header\".</p>"},
    {"beamhub.html", "beamhub: the telemetry radio server", "telemetry|radio|serial port|multicast",
     "<p>Reads radio frames from the receiver on a serial port (setting Telemetry\\ComSettings, Port and "
     "Baud) and sends the channel values as UDP datagrams (setting Telemetry\\Multicast: Default Yes sends "
     "to the group in Address, otherwise broadcasts; Port). Which channels a frame carries comes from the "
     "current car's telemetry frames.</p>"
     "<p>It shows an icon in the notification area (About, Exit) and runs without a display as well.</p>"},
    {"components.html", "Skyfeed and Pipewell: components for other programs",
     "components|Skyfeed|Pipewell|TCP data link",
     "<p><code>libSkyfeed.so</code> receives the telemetry datagrams and keeps the latest value of every "
     "channel; clients read values by channel id or name, or take its events.</p>"
     "<p><code>libPipewell.so</code> sends and listens for tagged data messages over TCP.</p>"
     "<p>Both have a plain C interface beside their component interface, for clients in any language.</p>"},
};

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + title +
           "</title></head>\n<body><h1>" + title + "</h1>\n" + body +
           "\n<p><a href=\"index.html\">Contents</a> | <a href=\"keywords.html\">Index</a> | "
           "<a href=\"search.html\">Search</a></p></body></html>\n";
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t bar; (bar = list.find('|', from)) != std::string::npos; from = bar + 1)
        parts.push_back(list.substr(from, bar - from));
    parts.push_back(list.substr(from));
    return parts;
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The index: every keyword of every page, in alphabetical order, each with its pages.
std::string keywordsBody() {
    std::map<std::string, std::vector<const Topic*>> byKeyword;
    for (const auto& t : kTopics) {
        for (const std::string& k : split(t.keywords)) byKeyword[k].push_back(&t);
    }
    std::vector<std::string> keys;
    for (const auto& entry : byKeyword) keys.push_back(entry.first);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string& a, const std::string& b) { return lowerCase(a) < lowerCase(b); });
    std::string body = "<ul>\n";
    for (const std::string& k : keys) {
        body += "<li>" + k + ":";
        for (const Topic* t : byKeyword[k])
            body += std::string(" <a href=\"") + t->file + "\">" + t->title + "</a>";
        body += "</li>\n";
    }
    return body + "</ul>";
}

// A page's keywords as words to search.
std::string words(std::string keywords) {
    std::replace(keywords.begin(), keywords.end(), '|', ' ');
    return keywords;
}

// The page's text without its markup, for the search page.
std::string plainText(const std::string& html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

// A text as a script string: quotes, backslashes and "<" escaped, so no text ends the script.
std::string scriptString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '<') {
            out += "\\x3c";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// The search page: a box whose words are looked up in every page's text as they are typed.
std::string searchBody() {
    std::string pages = "[";
    for (const auto& t : kTopics) {
        pages += std::string("[") + scriptString(t.file) + "," + scriptString(t.title) + "," +
                 scriptString(plainText(words(t.keywords) + " " + t.body)) + "],\n";
    }
    pages += "]";
    return "<p><input id=\"words\" type=\"search\" size=\"40\" placeholder=\"Words to look for\" "
           "autofocus></p>\n<ul id=\"found\"></ul>\n<script>\nconst pages = " +
           pages +
           ";\nconst box = document.getElementById(\"words\");\n"
           "const found = document.getElementById(\"found\");\n"
           "function look() {\n"
           "  const words = box.value.toLowerCase().split(/\\s+/).filter(w => w.length > 0);\n"
           "  found.innerHTML = \"\";\n"
           "  for (const [file, title, text] of pages) {\n"
           "    const haystack = (title + \" \" + text).toLowerCase();\n"
           "    if (words.length === 0 || words.every(w => haystack.includes(w))) {\n"
           "      const item = document.createElement(\"li\");\n"
           "      const link = document.createElement(\"a\");\n"
           "      link.href = file;\n"
           "      link.textContent = title;\n"
           "      item.appendChild(link);\n"
           "      found.appendChild(item);\n"
           "    }\n"
           "  }\n"
           "}\n"
           "box.addEventListener(\"input\", look);\n"
           "look();\n"
           "</script>";
}

std::string sitemapEntry(const std::string& name, const std::string& local) {
    return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
}

}  // namespace

std::vector<HelpPage> SuiteHelpPages() {
    std::string contents =
        "<p>The Quorvane suite configures the data loggers of up to ten cars, downloads the logged outings, "
        "relays live radio telemetry to the pit computers and analyses the logged data.</p>\n<ul>\n";
    std::string sitemap = "<HTML><BODY><UL>\n" + sitemapEntry("Contents", "index.html");
    std::vector<HelpPage> pages;
    for (const auto& t : kTopics) {
        contents += std::string("<li><a href=\"") + t.file + "\">" + t.title + "</a></li>\n";
        sitemap += sitemapEntry(t.title, t.file);
        pages.push_back({std::string("/") + t.file, page(t.title, t.body)});
    }
    contents +=
        "</ul>\n<p>Files and settings: the install folder holds Data (downloaded outings, Telem inside it), "
        "Setup (car files, channel descriptors), Track, Maps, Libs, Math, Reports and Sample; the programs "
        "share one settings store per user.</p>";
    pages.push_back({"/index.html", page("Quorvane help", contents)});
    pages.push_back({"/keywords.html", page("Index", keywordsBody())});
    pages.push_back({"/search.html", page("Search", searchBody())});
    sitemap += sitemapEntry("Index", "keywords.html") + sitemapEntry("Search", "search.html");
    pages.push_back({"/toc.hhc", sitemap + "</UL></BODY></HTML>\n"});
    return pages;
}

}  // namespace suitehelp
