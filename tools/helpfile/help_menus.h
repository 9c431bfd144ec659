#pragma once
// The menus-and-keys sections of the help pages, written from the programs' own action tables
// (the rows their menus, toolbars and pop-up menus are built from), so a page lists exactly the
// entries and shortcuts the window shows.

#include <span>
#include <string>
#include <string_view>

#include "platform/core/action_table.h"

namespace suitehelp {

/// A caption as the user reads it: access-key marks removed ("&&" stays one "&"), HTML-escaped.
std::string menuCaption(std::string_view caption);

/// The window's menu bar: each shown top-level menu with its entries, submenus and shortcuts;
/// entries the basic edition disables are marked so, and those the window's design disables
/// with `lockedNote` (by default as the basic edition's).
std::string menuBarSection(std::span<const platform::ActionRow> rows, std::string_view lockedNote = {});

/// One pop-up menu (a hidden top-level menu of the table) with its entries.
std::string popupMenuSection(std::span<const platform::ActionRow> rows, std::string_view menu,
                             std::string_view where);

/// The tips of a toolbar's buttons, left to right.
std::string toolbarSection(std::span<const platform::ActionRow> rows, std::string_view toolbar);

/// Every shortcut of the shown menus, with the entry it runs ("Ctrl+T: View &gt; Time Plot").
std::string shortcutSection(std::span<const platform::ActionRow> rows);

}  // namespace suitehelp
