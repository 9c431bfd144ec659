#pragma once
// Copy and paste of one setup item between cars in the car tree. Each item carries a fixed
// set of fields of the car configuration record; copying puts them into a clipboard record,
// pasting puts them into the loaded record of the (possibly other) current car.

#include <cstdint>

#include "shared/car_config.h"

namespace shared {

/// Copies the fields of setup item `item` (0..15) from one record into another. False, with
/// nothing copied, for "Constants" and any number outside 0..14.
bool copySetupItemFields(int item, const CarConfig& from, CarConfig& to);

/// The 16-bit wrap-around sum of all 512 telemetry frame slots.
std::int16_t telemetryCheckOf(const CarConfig& record);

struct SetupClipboard {
    CarConfig ClipboardRecord{};
    std::int16_t ClipboardItemType = -1;  // the item held, -1 for none
    std::int16_t ClipboardSourceCar = 0;  // the car a "Telemetry" item was copied from

    /// Copies item `item` of the loaded record of car `currentCar`; "Constants" and unknown
    /// items empty the clipboard.
    void CopyThisSetup(std::int16_t item, const CarConfig& loaded, int currentCar);
    /// Pastes the held item into the loaded record when it is `item`; false otherwise.
    /// A pasted "Telemetry" item also takes a check value that matches its frames.
    bool PasteThisSetup(std::int16_t item, CarConfig& loaded) const;
};

}  // namespace shared
