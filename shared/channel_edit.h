#pragma once
// The twin channel definition editors over one car channel table entry: "Edit Channel"
// (frmChlEdit, any channel, written to the descriptor file at OK) and "Channel Parameters"
// (frmCalEdit, an analog channel of the calibration window, kept in memory).

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/channel_descriptors.h"

namespace shared {

enum class ChannelEditor { ChlEdit, CalEdit };

struct ChannelEditFields {
    std::string Name;
    std::string Units;
    std::int16_t GroupItem = -1;  // -1: no group selected
    std::string Lower;
    std::string Upper;
    bool Auto = false;
    std::string ScreenMin;
    std::string ScreenMax;
    std::int16_t ColourIndex = 0;
    std::int16_t DecimalsItem = -1;
    std::int16_t PrecisionItem = -1;
    std::int16_t LengthItem = 1;  // "1", "2", "4", "8"
};

/// "Edit Channel - ID007" or "Channel Parameters - ID(007)".
std::string channelEditorCaption(ChannelEditor editor, std::int16_t id);
/// Whether the name box is open: always in frmCalEdit; in frmChlEdit at levels 2 and 3,
/// from id 128 on at level 1, and for ids above 288 at every level.
bool channelNameEditable(ChannelEditor editor, std::int16_t accessLevel, std::int16_t id);
/// Whether frmChlEdit's length list is open (levels 2 and 3).
bool channelLengthEditable(std::int16_t accessLevel);

ChannelEditFields loadChannelEditFields(const shared::ChannelDescriptor& entry, std::size_t groupCount);

/// The ID box: the first 16 characters of the name.
std::string tagIdOfName(std::string_view name);
/// A screen percentage box left: below 0 shows FormatValue(0), above 100 FormatValue(100).
std::string screenPercentOnLeave(std::string_view text);

/// OK: the fields into the entry in the editors' order; frmChlEdit clears the security
/// flag and stores the chosen length, frmCalEdit stores length 2.
void storeChannelEditFields(shared::ChannelDescriptor& entry, const ChannelEditFields& fields,
                            ChannelEditor editor);

}  // namespace shared
