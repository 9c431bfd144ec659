/*
 * Copies the serial output channels and baud divisor between the car record and a working copy,
 * and builds the display rows from that copy.
 */
#include "config/features/serial_outputs.h"

#include "platform/core/number_rules.h"

namespace config::features {

SerialOutputs loadSerialOutputs(const shared::CarConfig& record) {
    return {record.SerialOutChannels, record.SerialOutPort};
}

void storeSerialOutputs(const SerialOutputs& outputs, shared::CarConfig& record) {
    record.SerialOutChannels = outputs.Channels;
    record.SerialOutPort = outputs.BaudDivisor;
}

std::vector<EntryRow> serialOutputRows(const SerialOutputs& outputs, const shared::CarChannelTable& car) {
    std::vector<EntryRow> rows;
    for (std::int16_t stored : outputs.Channels) {
        EntryRow row = channelRow(car, stored);
        // Replaces the row's columns with the id that channelRow found, so id 7 shows as "007".
        row.Columns = {platform::Format(row.Id, "000")};
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace config::features
