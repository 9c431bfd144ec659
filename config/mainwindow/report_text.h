#pragma once
// What the printed configuration reports share: numbers printed as numbers, channel names by
// id, and the line that ends a report cut short.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/text_page.h"
#include "shared/channel_descriptors.h"

namespace config::mainwindow {

/// A number printed as a number: a blank before a value that is not negative, one behind.
template <class T>
std::string printedNumber(T value) {
    return platform::strNumber(value) + " ";
}

/// A fixed-width text field as printed: trailing blanks removed.
template <std::size_t N>
std::string fieldText(const std::array<char, N>& field) {
    return platform::fetchText(std::span<const char>(field.data(), N));
}

/// The name of channel id `id` of the car channel table, trailing blanks removed; none for an
/// id outside the table.
std::optional<std::string> channelNameOf(const shared::CarChannelTable& car, int id);

/// Why a report stops at a channel id outside the table.
std::string badChannelReason(int id, std::string_view where);

/// One item at a column of a report row.
struct ColumnText {
    int column;
    std::string_view text;
};
/// Prints items at their columns, in order: a row of headings or of values.
void printColumns(platform::ui::TextPage& page, std::initializer_list<ColumnText> items);

/// Prints the line that ends a cut report, at column 5 of a line of its own.
void printIncomplete(platform::ui::TextPage& page, std::string_view reason);

}  // namespace config::mainwindow
