/*
 * Works out the texts, item numbers and sizes the car window shows, from arguments alone and with
 * no state kept between calls. Tags made by itemNodeTag are taken apart again by itemTypeFromTag,
 * which relies on fixed character positions. In the same way buildDetailRows and headingSection
 * share row numbers, and computeCarTreeLayout and dividerAfterDrag share kTreeGap, so a change to
 * one of a pair has to be carried into the other.
 */
#include "shared/car_tree_logic.h"
#include "platform/core/cp1252.h"

#include <cmath>
#include <cstdio>

namespace shared {

std::array<std::string, kSetupItemCount> LoadSetupNames() {
    return {"Outing Data",      "Logging Table",  "System Alarms",    "Dash Setup",     "Tell-Tales",
            "Qualifying Mode",  "Engine Logbook", "Fuel Calibration", "Analog Cals ..", "ECU Calibrations",
            "Digital Channels", "Telemetry",      "Communications",   "Power",          "TMS",
            "Constants"};
}

std::array<std::string, kSupportItemCount> supportItemNames() {
    return {"Onboard Math", "LCU Registration", "Channel Definitions"};
}

std::string itemNodeTag(std::string_view parentTag, int item) {
    char digits[8];
    // The padding to three digits keeps a tag under a three-character parent at seven characters,
    // the length itemTypeFromTag expects.
    std::snprintf(digits, sizeof digits, "%03d", item);
    return std::string(parentTag) + ":" + digits;
}

std::optional<std::int16_t> itemTypeFromTag(std::string_view tag) {
    if (tag.size() == 3) return static_cast<std::int16_t>(-1);
    // Seven characters are a parent and an item; eleven add one more level, and the item is still
    // read from positions 4 to 6, so "CAR:003:012" gives 3.
    if (tag.size() != 7 && tag.size() != 11) return std::nullopt;
    int value = 0;
    for (char c : tag.substr(4, 3)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return static_cast<std::int16_t>(value);
}

int GetImageIndex(int item) { return item >= 0 && item < kSetupItemCount ? 5 + item : 3; }

std::string carEntryText(int car, std::string_view carName, std::string_view driverName) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", car);
    return "Car " + std::string(digits) + " - " + std::string(platform::trim(carName)) + " - " +
           std::string(platform::trim(driverName));
}

std::int16_t NextAvailableCar(const CarPresence& present) {
    for (int n = 1; n <= kCarCount; ++n) {
        if (!present[static_cast<std::size_t>(n - 1)]) return static_cast<std::int16_t>(n);
    }
    return -1;
}

std::int16_t GetCurrentCar(const CarPresence& present) {
    for (int n = 1; n <= kCarCount; ++n) {
        if (present[static_cast<std::size_t>(n - 1)]) return static_cast<std::int16_t>(n);
    }
    return -1;
}

bool pasteAllowed(std::int16_t clipboardItemType, std::int16_t selectedItemType) {
    // The test against 0 is needed because branches have type -1: two equal values of -1 must not
    // allow a paste.
    return clipboardItemType >= 0 && clipboardItemType == selectedItemType;
}

bool carDeletable(int car) { return car != 1; }

std::string currentCarPaneText(int car) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", car);
    return std::string("Current Car : ") + digits;
}

DetailRows buildDetailRows(const DetailsSource& s) {
    // Rows not filled below stay empty strings.
    DetailRows rows;
    const auto trimmed = [](std::string_view v) { return std::string(platform::trim(v)); };
    rows.label[0] = " +   File";
    rows.label[1] = "File";
    rows.value[1] = "@LCU" + std::to_string(s.car) + ".Cal";
    rows.label[2] = "Date";
    rows.value[2] = s.fileDate;
    rows.label[3] = "Version";
    rows.value[3] = platform::trimRight(s.fileVersion);
    rows.label[4] = "Def Type";
    rows.value[4] = s.dscVersion;
    rows.label[5] = " +   Details";
    rows.label[6] = "Driver";
    rows.value[6] = trimmed(s.driver);
    rows.label[7] = "Chassis";
    rows.value[7] = trimmed(s.chassis);
    rows.label[8] = "Track";
    rows.value[8] = trimmed(s.track);
    rows.label[9] = "Comment 1";
    rows.value[9] = trimmed(s.comment1);
    rows.label[10] = "Comment 2";
    rows.value[10] = trimmed(s.comment2);
    return rows;
}

std::optional<std::pair<int, int>> headingSection(int row) {
    if (row == kFileHeadingRow) return std::pair{1, 4};
    if (row == kDetailsHeadingRow) return std::pair{6, 11};
    return std::nullopt;
}

CarTreeLayout computeCarTreeLayout(const CarTreeLayoutInput& in) {
    CarTreeLayout out;
    out.treeWidth = in.windowWidth - 125;
    out.listWidth = out.treeWidth;
    out.gridWidth = in.windowWidth - 125;
    // Rounding rather than truncating lets a divider from dividerAfterDrag land on the same twip
    // again. Height 10000, divider 0.6 and list height 1000 give a tree height of 4940 and a
    // gridTop of 5940.
    out.treeHeight = static_cast<int>(std::lrint(in.windowHeight * in.vDivider)) - in.listHeight - kTreeGap;
    out.gridTop = out.treeHeight + in.listHeight;
    out.gridHeight = in.windowHeight - out.treeHeight - in.treeTop - 800;
    out.gridColumn1 = out.gridWidth - in.gridLeft - 1500;
    out.splitTop = out.gridTop;
    out.splitWidth = in.windowWidth - 50;
    return out;
}

std::optional<double> dividerAfterDrag(int barTop, int treeTop, int windowHeight) {
    if (windowHeight <= 0) return std::nullopt;
    if (barTop > treeTop + 250 && windowHeight - 1250 > barTop) {
        // Adding kTreeGap undoes its subtraction in computeCarTreeLayout: a bar at 5940 in a
        // height of 10000 gives 0.6.
        return static_cast<double>(barTop + kTreeGap) / windowHeight;
    }
    return std::nullopt;
}

}  // namespace shared
