#pragma once
// The configuration main window's commands as one action table: its seven menus, the car
// tree's two context menus ("Cars" and "Setups", never on the menu bar) and the toolbar
// "Toolbar1", one row each, with what the basic edition hides or disables. Entries whose
// window the program does not have yet have no handler, so they show disabled.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/action_table.h"

namespace config {

class ConfigSession;

inline constexpr std::string_view kToolbar = "Toolbar1";

/// The rows in menu order, then the toolbar's buttons.
std::span<const platform::ActionRow> mainWindowRows();

/// "mnuLevel1" to "mnuLevel5": the "&System Level" entry of a level.
std::string levelEntry(int level);
/// "mnuTms0", "mnuTms1", "mnuTms2", "mnuTms4": the "TMS Type" entry of a type.
std::string tmsEntry(std::int16_t type);

/// The marks a menu sets as it opens, from the session: the current level in "&Logger"; the
/// units and the on-board math entries in "&Display"; the TMS type in "&Channels".
void bindMenuMarks(platform::ActionTable& actions, const ConfigSession& session);
/// The marks of "&System Level" after level `level` was chosen: that entry alone checked.
void showLevelMarks(platform::ActionTable& actions, int level);
/// The marks of "&System Units": "&Metric" or "&Imperial" checked.
void showUnitMarks(platform::ActionTable& actions, bool metric);

}  // namespace config
