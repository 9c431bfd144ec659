#pragma once
// What the printed configuration reports share: numbers printed as numbers, channel names by
// id, and the line that ends a report cut short.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/number_rules.h"
#include "platform/ui/text_page.h"
#include "shared/channel_descriptors.h"

namespace config::mainwindow {

/// A number printed as a number: a blank before a value that is not negative, one behind.
template <class T>
std::string printedNumber(T value) {
    return platform::strNumber(value) + " ";
}

/// The name of channel id `id` of the car channel table, trailing blanks removed; none for an
/// id outside the table.
std::optional<std::string> channelNameOf(const shared::CarChannelTable& car, int id);

/// Why a report stops at a channel id outside the table.
std::string badChannelReason(int id, std::string_view where);

/// Prints the line that ends a cut report, at column 5 of a line of its own.
void printIncomplete(platform::ui::TextPage& page, std::string_view reason);

}  // namespace config::mainwindow
