// The suite's help pages, the one source of both forms of the help.
#include <algorithm>
#include <cctype>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "analysis/mainwindow/action_table.h"
#include "config/mainwindow/main_window_rows.h"
#include "logpull/main_frame_rows.h"
#include "tools/helpfile/help_file.h"
#include "tools/helpfile/help_menus.h"

namespace suitehelp {
namespace {

using Rows = std::span<const platform::ActionRow>;

// One help page before it is wrapped in HTML. SuiteHelpPages turns each topic into a page, a
// contents line and a sitemap entry, and keywordsBody and searchBody read the same list, so a new
// topic reaches them all by being added in topics().
struct Topic {
    // A bare name without a slash, used as it stands in links; SuiteHelpPages puts "/" in front
    // for the page's path. It must be unique, differ from index.html, keywords.html and
    // search.html, and end in ".html", or WriteSuiteHelp leaves the page out of the HTML folder.
    std::string file;
    // Goes unescaped into the heading, the links and a quoted attribute of the sitemap, so it must
    // be ready for HTML and hold no double quote.
    std::string title;
    // Only the bar separates, so an entry may hold a comma, as "laps, colours" does. Spell an
    // entry the same on two pages to list both pages under it.
    std::string keywords;  // the index entries of the page, separated by "|"
    // HTML that page() sets between the heading and the footer links. plainText also strips it for
    // the search page, so a "<" or ">" meant as text must be written as an entity.
    std::string body;
};

// The menus and keys of the analysis program's windows, from its action table.
Rows analysisRows() { return analysis::mainwindow::mainWindowRows(); }

// The rows must come from keyRow, already joined; this adds only the heading and the table around
// them.
std::string keysSection(const std::string& rows) {
    return "<h2>Keys and mouse</h2>\n<table>\n" + rows + "</table>\n";
}

// Both texts go in unescaped, so a caller with a special character must write it as an entity.
std::string keyRow(const std::string& keys, const std::string& what) {
    return "<tr><td><kbd>" + keys + "</kbd></td><td>" + what + "</td></tr>\n";
}

// Builds the list in the order the contents page and the sitemap show it; moving a push_back moves
// the page in both. Menus, toolbars and shortcut tables are generated from the action tables, but
// the menu paths and keys named in the running text are typed by hand and have to be changed
// together with the tables.
std::vector<Topic> topics() {
    // The three tables are only read while the topics are built. What is needed from them is
    // copied into the body strings, so a topic holds no reference to a row.
    const Rows a = analysisRows();
    const Rows c = config::mainWindowRows();
    const Rows l = logpull::mainFrameRows();
    std::vector<Topic> t;

    // Neighbouring literals are joined by the language, while each + needs a std::string on one
    // side; that is why the plus signs stand only next to the calls. With no note given to
    // menuBarSection, entries disabled by edition or by design read "not available in this
    // edition". The toolbar name must equal the Parent of its buttons; a name that matches none
    // gives a sentence without buttons, not an error.
    t.push_back(
        {"analysis.html", "analysis: the main window",
         "outings|laps|folders|data files|opening an outing|comparing laps|toolbar|analysis",
         "<p>The analysis program opens logged outings (data files, <code>.DAT</code>) into folders and "
         "shows them in graph, track and report windows. Each folder is a tab along the top of the main "
         "window with its own outings, laps, channels, zoom and cursor; the windows of a folder all follow "
         "the same cursor. The program remembers its folders and windows when it closes and opens them "
         "again at the next start.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Open an outing.</b> File &gt; Add Outing(s) (or the toolbar's Add Outing) shows the "
         "outings of the data folder with their date, driver, track and laps; choose one or more and "
         "press OK. Replace Outing puts the chosen outing in place of the current one. An outing that "
         "Logpull downloads into the folder that takes new data (Data &gt; Auto Update &gt; On New Data) "
         "replaces that folder's outing by itself.</p>\n"
         "<p><b>Compare laps.</b> Each outing shows one lap at a time, its current lap. Data &gt; Laps "
         "&gt; Add Lap(s) overlays further laps of the same or another outing, Next Lap and Previous Lap "
         "step through the laps, and the outing tree's lap menu adds the next or previous lap in one "
         "click. View &gt; Entire Outing shows the whole outing instead of one lap; a double click on the "
         "time graph then picks the lap under the cursor.</p>\n"
         "<p><b>Choose channels.</b> Data &gt; Channels &gt; Add Channel(s) adds channels to the graph of "
         "the current outing, Add Global to every outing of the folder; a channel dragged from the outing "
         "tree onto a graph is shown there too.</p>\n"
         "<p><b>Zoom and move the cursor</b>: see <a href=\"timegraph.html\">the time graph</a>.</p>\n"
         "<p><b>Windows.</b> View opens the time, distance and numeric windows, and Track Window the track "
         "map; Window &gt; Tile Horizontally and Tile Vertically lay out the open windows, and Window "
         "&gt; Save Macro keeps a layout to open again.</p>\n"
         "<h2>Menus</h2>\n" +
             suitehelp::menuBarSection(a) + "<h2>Toolbar</h2>\n" + suitehelp::toolbarSection(a, "Toolbar1") +
             "<h2>Shortcut keys</h2>\n" + suitehelp::shortcutSection(a)});

    // Each pop-up is found by comparing its name with the Parent of the rows. The comparison is
    // exact and case counts, so a misspelt name gives an empty list under its caption without any
    // error. The menus appear in the order of these calls, not in the order of the table.
    t.push_back(
        {"outingtree.html", "analysis: the outing tree",
         "outing tree|folders|datum|laps, colours|channels, adding|properties",
         "<p>The outing tree lists the folder's outings, each with its laps and channels, and beside them "
         "the channels that can be added. Right-click an item for its menu; drag a channel onto a graph to "
         "show it there. Data &gt; Hide File Folder (F5) hides and shows the tree.</p>\n"
         "<h2>Pop-up menus</h2>\n" +
             suitehelp::popupMenuSection(a, "mnuFolder", "On the folder") +
             suitehelp::popupMenuSection(a, "mnuDatum", "On the datum (the reference lap)") +
             suitehelp::popupMenuSection(a, "mnuOuting", "On an outing") +
             suitehelp::popupMenuSection(a, "mnuLap", "On a lap") +
             suitehelp::popupMenuSection(a, "mnuChannel", "On a channel")});

    // The cursor steps of 1, 10 and 100 samples stand twice, in the running text and in the key
    // table below it, so change both together. Other pages link to this file name: the main window
    // page and the distance page refer here for zoom and cursor, and a rename has to follow into
    // their links.
    t.push_back(
        {"timegraph.html", "analysis: the time graph",
         "time graph|cursor|zoom|scroll|axis|minimum and maximum|statistics line",
         "<p>The time graph draws the shown channels of the folder's outings against time, each channel "
         "on its own axis, with a vertical cursor whose values show in the read-out strip and the numerics "
         "panel beside the graph. The statistics line gives the lap time and the current channel's "
         "minimum, maximum, average and deviation inside the zoom window.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Move the cursor</b> by moving the mouse over the plot, or with the arrow keys: one sample "
         "of the current channel a press, ten with Ctrl, a hundred with Shift. Data &gt; Zoom &gt; Move "
         "to Minimum and Move to Maximum put it on the current channel's extremes. The track map's cross "
         "and the distance graph's cursor follow.</p>\n"
         "<p><b>Zoom</b> by holding the left button at the cursor and dragging to the right: the tinted "
         "span becomes the new window when the button is let go. Enter zooms in about the cursor, "
         "Shift+Enter zooms out, Ctrl+W (Zoom All) shows the whole lap and Ctrl+U undoes the last zoom. Clicks left "
         "or right of the plot, Ctrl+L and Ctrl+R scroll; Home and End go to the start and end of the "
         "lap.</p>\n"
         "<p><b>Choose the current channel</b> with Up and Down; the right button on an axis opens "
         "the menu below.</p>\n" +
             keysSection(keyRow("Left, Right", "cursor one sample (Ctrl: 10, Shift: 100)") +
                         keyRow("Up, Down", "previous, next channel") +
                         keyRow("Enter / Shift+Enter", "zoom in at the cursor / zoom out") +
                         keyRow("Home, End", "start, end of the lap") +
                         keyRow("drag right of the cursor", "zoom to the dragged span") +
                         keyRow("right button", "the zoom menu over the plot, the axis menu over an axis")) +
             "<h2>Pop-up menus</h2>\n" +
             suitehelp::popupMenuSection(a, "mnuCurrentAxis", "On a channel's axis") +
             suitehelp::popupMenuSection(a, "mnuZoomTools", "Over the plot (also Data &gt; Zoom)")});

    // This page refers to the time graph for the cursor, zoom and keys and adds only what differs,
    // the arrow keys stepping distance units. A change to the keys on that page therefore speaks
    // for this one too. The keyword "corners" is shared with the track map page, so the index
    // lists both under it.
    t.push_back(
        {"distance.html", "analysis: the distance graph",
         "distance graph|corners|distance channel|lap distance",
         "<p>The distance graph draws the same channels against the distance from the start of the lap, "
         "so laps of different speed line up corner by corner. It needs the outing's Distance channel; "
         "without one it says \"No distance data\". The track map's corners are marked along the top. "
         "The cursor, zoom and keys work as on the <a href=\"timegraph.html\">time graph</a>, the arrow "
         "keys stepping whole distance units. View &gt; Distance Plot (Ctrl+D) opens it.</p>"});

    // The remark about the full edition is fixed text, while edition marks in a generated menu
    // come from the rows. Only the pop-up menu is generated here; the Track menu entries named in
    // the text are listed with their marks on the main window page.
    t.push_back(
        {"trackmap.html", "analysis: the track map",
         "track map|corners|track builder|building a track map|current track",
         "<p>The track map draws the circuit of the folder's track with its numbered corners and a cross "
         "where the car is at the cursor. Click a point of the track to move the graphs' cursor there. "
         "View &gt; Track Window opens and closes it.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Build a track map.</b> Track &gt; Create New Map builds a map from one lap: its "
         "lateral acceleration or yaw rate along the distance, or its GPS positions. Choose the outing "
         "and lap, let the builder draw the line, name the corners and save it into the Track folder; Track &gt; Set Current Track makes a saved "
         "map the folder's track. These entries belong to the full edition.</p>\n"
         "<p><b>Splits and track data.</b> Track &gt; Enter/Edit Splits places the split points of the "
         "lap along the map; Track &gt; Track Data shows the track's name and length.</p>\n"
         "<h2>Pop-up menu</h2>\n" +
             suitehelp::popupMenuSection(a, "mnuTrackMap", "Right button on the map")});

    // The two pop-up names differ only in the last digit. Names are compared whole, so the first
    // does not also pick up the entries of the second.
    t.push_back(
        {"reports.html", "analysis: reports",
         "reports|lap report|track report|spreadsheet|Excel reports|making a report",
         "<p>Reports put the values of the folder's laps into tables and spreadsheet workbooks.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Make a report.</b> Reports &gt; Setup defines reports: a lap report (one row per lap, a "
         "column per channel and statistic) or a graphic track report (values at the corners of the "
         "track map). Reports &gt; Excel Reports (Ctrl+A) lists the defined reports; choose one and Open "
         "it. The report window can save the workbook as a <code>.xlsx</code> file or open it in the "
         "desktop's spreadsheet program. Reports &gt; Hide Laps leaves chosen laps out.</p>\n"
         "<h2>Pop-up menus of the track report</h2>\n" +
             suitehelp::popupMenuSection(a, "mnuTrackReport", "Right button on the report") +
             suitehelp::popupMenuSection(a, "mnuTrackReport2", "Right button on a label")});

    // The whole body is typed text with no generated part, so a renamed menu entry does not reach
    // this page by itself.
    t.push_back(
        {"math.html", "analysis: math channels and constants",
         "math channels|constants|define math|expressions",
         "<p>Edit &gt; Define Math Channels opens the editor of the math channels: each has a name and an "
         "expression over logged channels, functions, operators and constants, picked from the four "
         "lists below the expression. Save compiles them for every loaded outing. Edit &gt; Define "
         "Constants keeps the named constants that expressions use.</p>"});

    // Also typed text throughout. Its keyword "track data" leads here, although the entry Track
    // Data itself is described on the track map page.
    t.push_back(
        {"setupsheet.html", "analysis: outing information and setup sheet",
         "setup sheet|outing info|comments|driver|track data",
         "<p>Edit &gt; Outing Info (Ctrl+O) shows and edits the outing's header: driver, track, session "
         "and comments. Track &gt; Setup sheet shows the car's setup as it was logged with the outing; "
         "Edit &gt; Channel Properties and Current Calibration show how each channel was logged and "
         "calibrated.</p>"});

    // The limit of ten cars stands here as words and as the file names 1 to 10, and once more in
    // the opening sentence of the contents page; the three must agree. Menus come from the
    // configuration program's table here, so the toolbar and pop-up names are looked up in that
    // table and not in the analysis one, even where the name is the same.
    t.push_back(
        {"config.html", "config: the main window",
         "car files|cars|channels|calibrations|loggers, registering|logging table|config",
         "<p>The configuration program keeps one car file per car (up to ten cars, <code>@LCU1.Cal</code> "
         ".. <code>@LCU10.Cal</code> in the Setup folder) and the channel descriptor file "
         "<code>CHANNEL.DSC</code> that every program reads. The car tree on the left lists the cars and "
         "their setups; open an item with a double-click, Enter or the Setups menu's Open. Every change is "
         "saved into the car file at once; the folder settings are saved when the program closes.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Set up channels.</b> Channels &gt; Channel Data lists the car's channels with their "
         "input, name and units; Logger &gt; Logging Table (Ctrl+L) chooses which channels the logger "
         "records and at what rate.</p>\n"
         "<p><b>Calibrate.</b> Channels &gt; Edit Calibration (Ctrl+C) opens a channel's calibration: "
         "its points from input to value, typed in, pasted, imported from a library or read live from "
         "the logger.</p>\n"
         "<p><b>Register a logger.</b> File &gt; Register LCU(s) (Ctrl+R) ties each car to its logger's "
         "serial number, so Logpull knows which car a logger belongs to.</p>\n"
         "<h2>Menus</h2>\n" +
             suitehelp::menuBarSection(c) + "<h2>Toolbar</h2>\n" + suitehelp::toolbarSection(c, "Toolbar1") +
             "<h2>Shortcut keys</h2>\n" + suitehelp::shortcutSection(c) +
             "<h2>Pop-up menus of the car tree</h2>\n" +
             suitehelp::popupMenuSection(c, "mnuCars", "On a car") +
             suitehelp::popupMenuSection(c, "mnuSetupS", "On a setup")});

    // The keys here are those of the calibration window and differ from the main window's: Ctrl+L
    // selects a channel here but opens the logging table there. They are typed by hand, since the
    // page takes nothing from an action table.
    t.push_back(
        {"calibration.html", "config: the calibration window",
         "calibrations|calibrating a channel|calibration points|live values",
         "<p>Channels &gt; Edit Calibration (Ctrl+C) opens the calibration of one analog channel: the "
         "calibration points (input in bits, the value it stands for) in the list on the left, the curve "
         "through them on the graph, the kind of fit under the graph and, in the status bar, the "
         "channel's id, the live input in bits and millivolts, its offset, the fit and whether a logger "
         "is connected.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Choose the channel</b> with the \"...\" button beside its name or Channel &gt; Select "
         "Channel (Ctrl+L); Next Channel (Ctrl+N) and Previous Channel (Ctrl+B) step through the "
         "available analog channels.</p>\n"
         "<p><b>Calibrate.</b> Calibrate &gt; Insert Value (Ctrl+Ins, or Space or Insert in the list) "
         "adds a point: it asks for the value in units, then takes the logger's live input where a "
         "logger is connected, or asks for the input in bits. Enter (or Ctrl+E) edits the chosen point "
         "and Delete removes it. Calibrate &gt; Calibration Type chooses interpolation between the "
         "points, a straight line or a curve fitted to them, a table with hold, or scale and "
         "offset.</p>\n"
         "<p><b>Reuse calibrations.</b> File &gt; Copy Calibration and Paste Calibration move points "
         "between channels or from a spreadsheet; File &gt; Import reads them from a calibration "
         "library. File &gt; Save Changes (Ctrl+S) writes them into the car file.</p>"});

    // The page ends at Send Config, which the Logpull page describes from the other side: the
    // table is saved in the car file here and reaches the logger only through that step. Keep the
    // two descriptions in agreement.
    t.push_back(
        {"loggingtable.html", "config: the logging table",
         "logging table|sample rates|logging conditions|channels, logging",
         "<p>Logger &gt; Logging Table (Ctrl+L) sets what the car's logger records. The Channels tab "
         "lists each channel with its sample rate and id; give a channel a rate to log it. The Setup "
         "frame beside the list counts the channels on and shows the memory they take and the minutes "
         "of logging that fit.</p>\n"
         "<p>The Enable tab sets when logging starts (RPM above, or speed above, a value) and stops (RPM "
         "and speed below), a switch that starts it, the pit stop beacon and cyclic logging.</p>\n"
         "<p>OK saves the table into the car file; Logpull's Logger &gt; Send Config then gives it to "
         "the logger.</p>"});

    // Links to the calibration and logging table pages by file name, in the order the work is
    // done: name the channel, calibrate it, give it a rate. Nothing checks the links, so renaming
    // either file means changing them here.
    t.push_back(
        {"channeldata.html", "config: channel data",
         "channel data|channel names|units|groups|channel descriptors|setting up channels",
         "<p>Channels &gt; Channel Data lists the channels the suite knows (the channel descriptor file "
         "<code>CHANNEL.DSC</code>) with their names, units, scales, filters, colours and ids. "
         "Double-click a channel, or choose Edit Channel from the list's menu, to change its name, units "
         "and display settings; the menu also renames the channel groups and prints the "
         "definitions.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Set up channels.</b> Name the channel and give its units here, calibrate it in the "
         "<a href=\"calibration.html\">calibration window</a>, then switch it on at a rate in the "
         "<a href=\"loggingtable.html\">logging table</a>.</p>"});

    // Shares "live values" with the calibration page and "monitor" with the Logpull page, so each
    // of these index entries leads to two pages. The window's pop-up menu is typed out here, not
    // generated from the rows.
    t.push_back(
        {"monitor.html", "Logpull: the monitor window", "monitor|live values|active channels|zero channels",
         "<p>Window &gt; New Window (Ctrl+N) opens a monitor of the connected logger's live channel "
         "values, calibrated with the car file's calibrations. Right-click the window for its menu: "
         "Window Name, Set Font, Edit Channels (the Active Channels dialog, where the channels to "
         "watch are ticked), Zero All Channels and Close. File &gt; Save keeps the monitor windows in a "
         "workspace file that File &gt; Open brings back.</p>"});

    // The note handed to menuBarSection replaces the usual edition text: an entry disabled by
    // design reads "(after the access code)", which is what "marked so below" in the text points
    // to. An entry with BasicOff set still gets the edition text. Of the topics, this one alone
    // reads the Logpull table, and it asks for no toolbar.
    t.push_back(
        {"logpull.html", "Logpull: the logger download program",
         "download|logger|USB|firmware|monitor|downloading a logger|Logpull",
         "<p>Logpull talks to the logger over USB.</p>\n"
         "<h2>Common tasks</h2>\n"
         "<p><b>Download a logger.</b> Connect the logger and choose Logger &gt; Download (Ctrl+D): the "
         "logged outing is written as a data file (<code>.DAT</code>) into the data folder, where the "
         "analysis program picks it up. Logger &gt; Auto Download downloads whenever a logger "
         "connects.</p>\n"
         "<p><b>Send a configuration.</b> Logger &gt; Send Config (Ctrl+C) sends the car file's logging "
         "table, calibrations and settings to the logger; the next outing is logged with them.</p>\n"
         "<p><b>Watch live values.</b> Window &gt; New Window (Ctrl+N) opens a monitor of the logger's "
         "channels, calibrated with the car file's calibrations. File &gt; LCU Configuration (Ctrl+L) "
         "shows what the logger holds.</p>\n"
         "<p>Firmware hex files (Syscon &gt; Load Hex File) are checked line by line before an "
         "upload.</p>\n"
         "<p>The status bar shows the prompt of the menu entry under the mouse, then whether a logger is on line, its "
         "number, its memory status and its clock. File &gt; Password takes the access code that "
         "enables the entries marked so below. The Window menu lists the open monitor and memory "
         "windows below its arrangements.</p>\n"
         "<h2>Menus</h2>\n" +
             suitehelp::menuBarSection(l, "after the access code") + "<h2>Shortcut keys</h2>\n" +
             suitehelp::shortcutSection(l)});

    // The doubled backslash in the source is one backslash on the page, as in
    // Telemetry\ComSettings. scriptString doubles it again when the text goes into the search
    // page.
    t.push_back(
        {"beamhub.html", "beamhub: the telemetry radio server", "telemetry|radio|serial port|multicast",
         "<p>Reads radio frames from the receiver on a serial port (setting Telemetry\\ComSettings, Port "
         "and Baud) and sends the channel values as UDP datagrams (setting Telemetry\\Multicast: Default "
         "Yes sends to the group in Address, otherwise broadcasts; Port). Which channels a frame carries "
         "comes from the current car's telemetry frames.</p>"
         "<p>It shows an icon in the notification area (About, Exit) and runs without a display as "
         "well.</p>"});

    // Keywords that start with a capital, such as "Skyfeed", are still filed among the lower-case
    // ones, because keywordsBody sorts without regard to case.
    t.push_back(
        {"components.html", "Skyfeed and Pipewell: components for other programs",
         "components|Skyfeed|Pipewell|TCP data link",
         "<p><code>libSkyfeed.so</code> receives the telemetry datagrams and keeps the latest value of "
         "every channel; clients read values by channel id or name, or take its events.</p>"
         "<p><code>libPipewell.so</code> sends and listens for tagged data messages over TCP.</p>"
         "<p>Both have a plain C interface beside their component interface, for clients in any "
         "language.</p>"});
    return t;
}

// Wraps a body in the frame shared by the topics, the contents, the index and the search page. The
// title is used twice, for the browser and as the heading, and neither it nor the body is escaped.
std::string page(const std::string& title, const std::string& body) {
    // The strings are copied byte for byte without conversion, so any character outside ASCII must
    // be stored in windows-1252 to match this charset. The footer links are relative and work
    // because the pages lie in one folder.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + title +
           "</title></head>\n<body><h1>" + title + "</h1>\n" + body +
           "\n<p><a href=\"index.html\">Contents</a> | <a href=\"keywords.html\">Index</a> | "
           "<a href=\"search.html\">Search</a></p></body></html>\n";
}

// Cuts at each bar and keeps empty parts: "a||b" gives three parts, and an empty list gives one
// empty part. A bar at the end of a topic's keywords would therefore put an empty entry into the
// index.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    // bar is set by the condition before the body uses it. For "cars|USB" the first pass finds the
    // bar at 4, takes "cars" and moves from to 5; the next search finds nothing.
    for (std::size_t bar; (bar = list.find('|', from)) != std::string::npos; from = bar + 1)
        parts.push_back(list.substr(from, bar - from));
    // The last part has no bar after it, so it is added here; in the example above this is "USB".
    parts.push_back(list.substr(from));
    return parts;
}

std::string lowerCase(std::string s) {
    // The cast matters for bytes above 127: where char is signed they would be negative, and
    // tolower is not defined for such values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The index: every keyword of every page, in alphabetical order, each with its pages.
std::string keywordsBody(const std::vector<Topic>& topicList) {
    // The map merges equal keywords and holds pointers into topicList, so the list must not be
    // changed or moved while the index is built. Keywords that differ in case stay separate keys.
    std::map<std::string, std::vector<const Topic*>> byKeyword;
    for (const auto& t : topicList) {
        // Pages are added in topic order, so "corners" lists the distance graph before the track
        // map. A keyword repeated within one topic would list that page twice.
        for (const std::string& k : split(t.keywords)) byKeyword[k].push_back(&t);
    }
    std::vector<std::string> keys;
    for (const auto& entry : byKeyword) keys.push_back(entry.first);
    // The map orders by byte value, which puts "USB" ahead of every lower-case keyword. Sorting
    // the lower-cased text moves it between "units" and "zero channels", and the stable sort keeps
    // the map's order for keywords that differ only in case.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string& a, const std::string& b) { return lowerCase(a) < lowerCase(b); });
    std::string body = "<ul>\n";
    for (const std::string& k : keys) {
        body += "<li>" + k + ":";
        // The subscript would insert a missing key, but k was taken from this map, so nothing is
        // added. Keyword, file and title go into the HTML as they stand.
        for (const Topic* t : byKeyword[k]) body += " <a href=\"" + t->file + "\">" + t->title + "</a>";
        body += "</li>\n";
    }
    return body + "</ul>";
}

// A page's keywords as words to search.
std::string words(std::string keywords) {
    // Works on its own copy, so the topic keeps the bars that split needs. "cursor|zoom" becomes
    // "cursor zoom".
    std::replace(keywords.begin(), keywords.end(), '|', ' ');
    return keywords;
}

// The page's text without its markup, for the search page.
std::string plainText(const std::string& html) {
    std::string out;
    // The state carries over from character to character, so a tag may span several lines. Tags
    // leave no space behind and entities are kept as written: "<b>Zoom</b> by" becomes "Zoom by".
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
std::string searchBody(const std::vector<Topic>& topicList) {
    std::string pages = "[";
    for (const auto& t : topicList) {
        // The keywords stand in front of the body, with a space between, so that the last keyword
        // and the first word of the text do not run together. They are added before the tags are
        // stripped, so both parts go through plainText. The comma after the last page is allowed
        // in a script array.
        pages += "[" + scriptString(t.file) + "," + scriptString(t.title) + "," +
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

// Gives one line of the compiled help's table of contents. The list item is left open, as HTML
// allows, and both texts stand inside double quotes, so neither may hold one.
std::string sitemapEntry(const std::string& name, const std::string& local) {
    return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
}

}  // namespace

// Gathers the pages from a single topic list, so the contents, the index, the search page and the
// sitemap name the same files. With 16 topics the result has 20 pages: the topics, the three pages
// about them and the sitemap. BuildHelpFile looks for no particular order, since it sorts its own
// copy by path.
std::vector<HelpPage> SuiteHelpPages() {
    std::string contents =
        "<p>The Quorvane suite configures the data loggers of up to ten cars, downloads the logged outings, "
        "relays live radio telemetry to the pit computers and analyses the logged data.</p>\n<ul>\n";
    // The sitemap grows beside the contents in the loop below and is closed only when it is stored
    // at the end. Its file names have no leading slash, unlike the paths in pages.
    std::string sitemap = "<HTML><BODY><UL>\n" + sitemapEntry("Contents", "index.html");
    // Each page costs the compiled help one directory entry, and BuildHelpFile throws when the
    // entries take more than 4,074 bytes: a chunk of 4,096 less 20 for its head and 2 for the
    // count. Many more topics, or long file names, use this room up.
    std::vector<HelpPage> pages;
    // Built once and kept to the end of the function, because the index and the search page read
    // it again after the loop.
    const std::vector<Topic> topicList = topics();
    for (const auto& t : topicList) {
        contents += "<li><a href=\"" + t.file + "\">" + t.title + "</a></li>\n";
        sitemap += sitemapEntry(t.title, t.file);
        // The leading slash is the form of path the compiled help stores; WriteSuiteHelp cuts it
        // off with substr(1) to get the file name in the HTML folder.
        pages.push_back({"/" + t.file, page(t.title, t.body)});
    }
    contents +=
        "</ul>\n<p>Files and settings: the install folder holds Data (downloaded outings, Telem inside it), "
        "Setup (car files, channel descriptors), Track, Maps, Libs, Math, Reports and Sample; the programs "
        "share one settings store per user.</p>";
    // This path is the default topic WriteSuiteHelp passes to BuildHelpFile, so the two must be
    // changed together. The footer of each page links to it as well.
    pages.push_back({"/index.html", page("Quorvane help", contents)});
    pages.push_back({"/keywords.html", page("Index", keywordsBody(topicList))});
    pages.push_back({"/search.html", page("Search", searchBody(topicList))});
    // Index and Search come last in the sitemap. The contents page does not list them, since its
    // own footer already links to both.
    sitemap += sitemapEntry("Index", "keywords.html") + sitemapEntry("Search", "search.html");
    // The ending ".hhc" keeps this file out of the HTML folder, where only ".html" pages are
    // written. The path must equal the contents file that WriteSuiteHelp names to BuildHelpFile,
    // which records it in "/#SYSTEM". It is not wrapped by page(), because the sitemap is a
    // complete document of its own.
    pages.push_back({"/toc.hhc", sitemap + "</UL></BODY></HTML>\n"});
    return pages;
}

}  // namespace suitehelp
