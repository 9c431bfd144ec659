#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "analysis/mainwindow/action_table.h"
#include "config/mainwindow/main_window_rows.h"
#include "logpull/main_frame_rows.h"
#include "tools/helpfile/help_file.h"
#include "tools/helpfile/help_menus.h"

namespace {

using platform::ActionKind;
using platform::ActionRow;

std::map<std::string, std::string> pagesByName() {
    std::map<std::string, std::string> pages;
    for (const auto& p : suitehelp::SuiteHelpPages()) pages[p.path.substr(1)] = p.text;
    return pages;
}

const ActionRow* menuNamed(std::span<const ActionRow> rows, std::string_view name) {
    for (const ActionRow& r : rows)
        if (r.Kind == ActionKind::Menu && r.Name == name) return &r;
    return nullptr;
}

// Whether the user sees the entry on the menu bar: it and every menu above it shown.
bool onMenuBar(std::span<const ActionRow> rows, const ActionRow& entry) {
    if (entry.Hidden || entry.BasicHidden) return false;
    const ActionRow* menu = menuNamed(rows, entry.Parent);
    if (!menu) return false;
    for (; menu; menu = menuNamed(rows, menu->Parent))
        if (menu->Hidden || menu->BasicHidden) return false;
    return true;
}

// The main windows' pages list every entry of their menu bars with its shortcut, straight from
// the tables the menus are built from, and leave out what the window never shows.
TEST(HelpPages, TheMainWindowPagesListEveryMenuEntryWithItsShortcut) {
    const auto pages = pagesByName();
    struct Case {
        const char* page;
        std::span<const ActionRow> rows;
        const char* hiddenEntry;  // none where the window hides no entry
        int entries;              // at least
    };
    for (const Case& c : {Case{"analysis.html", analysis::mainwindow::mainWindowRows(), "Memory Report", 30},
                          Case{"config.html", config::mainWindowRows(), "Power Options", 30},
                          Case{"logpull.html", logpull::mainFrameRows(), nullptr, 25}}) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(pages.count(c.page));
        const std::string& html = pages.at(c.page);
        int listed = 0;
        for (const ActionRow& r : c.rows) {
            if (r.Kind != ActionKind::Entry || !onMenuBar(c.rows, r)) continue;
            const std::string caption = suitehelp::menuCaption(r.Caption);
            std::string expected = "<li>" + caption;
            if (!r.Shortcut.empty()) expected += " <kbd>" + std::string(r.Shortcut) + "</kbd>";
            EXPECT_NE(html.find(expected), std::string::npos) << expected;
            ++listed;
        }
        EXPECT_GE(listed, c.entries);
        if (c.hiddenEntry) {
            EXPECT_EQ(html.find("<li>" + std::string(c.hiddenEntry)), std::string::npos);
        }
    }
    // The analysis program's basic edition: its disabled entries are marked so.
    EXPECT_NE(pages.at("analysis.html").find("<li>Create New Map <i>(not available in this edition)</i>"),
              std::string::npos);
    EXPECT_NE(pages.at("analysis.html").find("<kbd>Ctrl+T</kbd></td><td>View &gt; Time Plot</td>"),
              std::string::npos);
    // Logpull's entries that wait for the access code say so, not that the edition lacks them.
    EXPECT_NE(pages.at("logpull.html").find("<kbd>Ctrl+D</kbd></td><td>Logger &gt; Download</td>"),
              std::string::npos);
    EXPECT_NE(pages.at("logpull.html").find("<li>Read Hex File <i>(after the access code)</i>"),
              std::string::npos);
    // The windows' pop-up menus come from the same table.
    EXPECT_NE(pages.at("timegraph.html").find("<li>Next Channel</li>"), std::string::npos);
    EXPECT_NE(pages.at("outingtree.html").find("<li>Add Next Lap</li>"), std::string::npos);
}

// Every page is reached from the contents, and every link between pages leads to a page.
TEST(HelpPages, TheContentsReachEveryPageAndNoLinkIsDead) {
    const auto pages = pagesByName();
    const std::regex link("href=\"([^\"#:]+)\"");
    for (const auto& [name, html] : pages) {
        SCOPED_TRACE(name);
        for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator();
             ++it)
            EXPECT_TRUE(pages.count((*it)[1].str())) << (*it)[1].str();
        if (!name.ends_with(".html") || name == "index.html") continue;
        EXPECT_NE(pages.at("index.html").find("href=\"" + name + "\""), std::string::npos);
        EXPECT_GT(html.size(), 500u);
    }
    // The tasks a new user looks for each have their words on some page.
    std::string all;
    for (const auto& [name, html] : pages) all += html;
    for (const char* task : {"Open an outing", "Move the cursor", "Zoom", "Compare laps", "Build a track map",
                             "Make a report", "Download a logger", "Set up channels", "Calibrate"})
        EXPECT_NE(all.find(task), std::string::npos) << task;
}

}  // namespace
