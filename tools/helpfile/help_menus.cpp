/*
 * Turns action table rows into HTML lists, tables and sentences for the help pages. The rows form
 * a tree by name: a row's Parent holds the Name of the menu above it, so lists are built by
 * walking down from a menu and paths by walking up from an entry. Captions are escaped by
 * menuCaption, while shortcuts and the caller's notes go in as given. Nothing is kept between
 * calls.
 */
#include "tools/helpfile/help_menus.h"

#include <vector>

namespace suitehelp {
namespace {

using platform::ActionKind;
using platform::ActionRow;

// A name that belongs to no menu row gives null, which ends the upward walks in pathOf and
// shortcutSection. The first match wins.
const ActionRow* rowNamed(std::span<const ActionRow> rows, std::string_view name) {
    for (const ActionRow& r : rows)
        if (r.Kind == ActionKind::Menu && r.Name == name) return &r;
    return nullptr;
}

bool shown(const ActionRow& r) { return !r.Hidden && !r.BasicHidden; }

constexpr std::string_view kNotInEdition = "not available in this edition";

// The entries of a menu as a nested list; separators and hidden rows are left out.
// `lockedNote` marks the entries the window's design disables; empty: as the basic edition's.
std::string entriesOf(std::span<const ActionRow> rows, std::string_view menu,
                      std::string_view lockedNote = {}) {
    std::string html;
    for (const ActionRow& r : rows) {
        if (r.Parent != menu || r.Kind == ActionKind::Separator || !shown(r)) continue;
        html += "<li>" + menuCaption(r.Caption);
        if (!r.Shortcut.empty()) html += " <kbd>" + std::string(r.Shortcut) + "</kbd>";
        // BasicOff is tested first, so an entry with both flags gets the edition note even when
        // lockedNote is given.
        if (r.BasicOff)
            html += " <i>(" + std::string(kNotInEdition) + ")</i>";
        else if (r.DesignDisabled)
            html += " <i>(" + std::string(lockedNote.empty() ? kNotInEdition : lockedNote) + ")</i>";
        if (r.Kind == ActionKind::Menu) {
            // The recursion ends at a menu with no shown entries; its empty result is taken for
            // the list of open windows.
            const std::string inner = entriesOf(rows, r.Name, lockedNote);
            html += inner.empty() ? std::string(" (the list of open windows)") : "\n<ul>\n" + inner + "</ul>";
        }
        html += "</li>\n";
    }
    return html;
}

// "View > Time Plot": the menu path of an entry.
std::string pathOf(std::span<const ActionRow> rows, const ActionRow& entry) {
    std::string path = menuCaption(entry.Caption);
    // Each step puts one more caption in front, so the path is built from the entry upwards and
    // reads from the top menu down.
    for (const ActionRow* parent = rowNamed(rows, entry.Parent); parent;
         parent = rowNamed(rows, parent->Parent))
        path = menuCaption(parent->Caption) + " &gt; " + path;
    return path;
}

}  // namespace

std::string menuCaption(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '&') {
            // A doubled mark gives one escaped ampersand and skips its twin. A single mark is
            // dropped, also at the end of the caption: "&Save" gives "Save".
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += "&amp;";
                ++i;
            }
            continue;
        }
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string menuBarSection(std::span<const ActionRow> rows, std::string_view lockedNote) {
    std::string html = "<ul>\n";
    for (const ActionRow& r : rows) {
        if (r.Kind != ActionKind::Menu || !r.Parent.empty() || !shown(r)) continue;
        html += "<li><b>" + menuCaption(r.Caption) + "</b>\n<ul>\n" + entriesOf(rows, r.Name, lockedNote) +
                "</ul></li>\n";
    }
    return html + "</ul>\n";
}

std::string popupMenuSection(std::span<const ActionRow> rows, std::string_view menu, std::string_view where) {
    return "<p>" + std::string(where) + ":</p>\n<ul>\n" + entriesOf(rows, menu) + "</ul>\n";
}

std::string toolbarSection(std::span<const ActionRow> rows, std::string_view toolbar) {
    std::vector<std::string> tips;
    for (const ActionRow& r : rows)
        if (r.Kind == ActionKind::Button && r.Parent == toolbar && shown(r))
            tips.push_back(menuCaption(r.Caption));
    std::string html = "<p>The toolbar's buttons, left to right (their tips): ";
    for (std::size_t i = 0; i < tips.size(); ++i) html += (i ? ", " : "") + tips[i];
    return html + ".</p>\n";
}

std::string shortcutSection(std::span<const ActionRow> rows) {
    std::string html = "<table>\n";
    for (const ActionRow& r : rows) {
        if (r.Shortcut.empty() || !shown(r) || r.Kind == ActionKind::Separator) continue;
        // Only entries of the menu bar: each menu above the entry is shown.
        bool onMenuBar = true;
        const ActionRow* top = nullptr;
        // top stays null for a row whose parent is no menu, and such a row is left out below. One
        // hidden menu anywhere on the way up is enough to leave the row out as well.
        for (const ActionRow* p = rowNamed(rows, r.Parent); p; p = rowNamed(rows, p->Parent)) {
            onMenuBar = onMenuBar && shown(*p);
            top = p;
        }
        if (!onMenuBar || !top) continue;
        html +=
            "<tr><td><kbd>" + std::string(r.Shortcut) + "</kbd></td><td>" + pathOf(rows, r) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace suitehelp
