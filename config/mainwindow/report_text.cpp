/*
 * Looks up channel names for the printed reports and puts rows and the cut-off line on the page.
 */
#include "config/mainwindow/report_text.h"

#include <span>

#include "platform/core/cp1252.h"

namespace config::mainwindow {

std::optional<std::string> channelNameOf(const shared::CarChannelTable& car, int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= car.Entries.size()) return std::nullopt;
    const auto& name = car.Entries[static_cast<std::size_t>(id)].ChannelName;
    return platform::fetchText(std::span<const char>(name.data(), name.size()));
}

// The range in the text is fixed while channelNameOf tests the table's real size, so the two must
// change together. Id 1024 in "the alarms" gives "channel id 1024 in the alarms lies outside 0 to
// 1023".
std::string badChannelReason(int id, std::string_view where) {
    return "channel id " + std::to_string(id) + " in " + std::string(where) + " lies outside 0 to 1023";
}

void printColumns(platform::ui::TextPage& page, std::initializer_list<ColumnText> items) {
    for (const auto& item : items) page.at(item.column, item.text);
}

void printIncomplete(platform::ui::TextPage& page, std::string_view reason) {
    page.endLine();
    page.at(5, "listing incomplete: " + std::string(reason));
    page.endLine();
}

}  // namespace config::mainwindow
