#pragma once
// The rules behind the "Setup Folder" window: node tags of the car tree, the setup and
// support items, car numbers, the entries of the car list, the details grid and the
// layout of the window with its splitter bar. Sizes are in twips.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace shared {

inline constexpr int kCarCount = 10;
inline constexpr int kSetupItemCount = 16;
inline constexpr int kSupportItemCount = 3;

/// The setup items under the car node, in tree order.
enum class SetupItem : std::int16_t {
    OutingData = 0,
    LoggingTable,
    SystemAlarms,
    DashSetup,
    TellTales,
    QualifyingMode,
    EngineLogbook,
    FuelCalibration,
    AnalogCals,
    EcuCalibrations,
    DigitalChannels,
    Telemetry,
    Communications,
    Power,
    Tms,
    Constants,
};

/// The items under "Support".
enum class SupportItem : std::int16_t { OnboardMath = 0, LcuRegistration, ChannelDefinitions };

/// Which car files exist, index 0 for car 1.
using CarPresence = std::array<bool, kCarCount>;

/// The names of the 16 setup items.
std::array<std::string, kSetupItemCount> LoadSetupNames();
/// The names of the three support items.
std::array<std::string, kSupportItemCount> supportItemNames();

inline constexpr std::string_view kCarTag = "CAR";
inline constexpr std::string_view kSupportTag = "SUP";

/// The tag of item `item` under the node tagged `parentTag`: "CAR:003".
std::string itemNodeTag(std::string_view parentTag, int item);

/// The item type a click on a node with this tag selects: -1 for a branch ("CAR", "SUP"), the
/// item number for an item node, nothing (leave it unchanged) for the root and other tags.
std::optional<std::int16_t> itemTypeFromTag(std::string_view tag);

/// Image of a setup item: 5 + item for 0..15, 3 otherwise.
int GetImageIndex(int item);

/// "Car 03 - <car name> - <driver>": the text of a car in the car list and the car node.
std::string carEntryText(int car, std::string_view carName, std::string_view driverName);

/// The lowest car number whose file does not exist, -1 when all ten exist.
std::int16_t NextAvailableCar(const CarPresence& present);
/// The lowest car number whose file exists, -1 when none exists.
std::int16_t GetCurrentCar(const CarPresence& present);

/// Whether "&Paste" is offered on an item: only when the clipboard holds that item.
bool pasteAllowed(std::int16_t clipboardItemType, std::int16_t selectedItemType);
/// Whether a car may be deleted: never car 1.
bool carDeletable(int car);

/// "Current Car : 004": the status pane text of the current car.
std::string currentCarPaneText(int car);

/// Rows of the details grid.
inline constexpr int kDetailRowCount = 31;
inline constexpr int kFileHeadingRow = 0;
inline constexpr int kDetailsHeadingRow = 5;
inline constexpr std::uint32_t kHeadingColour = 14737632;  // red, green and blue 224

struct DetailsSource {
    int car = 1;
    std::string fileDate;     // last-modified date and time of the car file
    std::string fileVersion;  // as stored, blanks trimmed by the caller or not
    std::string dscVersion;
    std::string driver, chassis, track, comment1, comment2;
};
struct DetailRows {
    std::array<std::string, kDetailRowCount> label;
    std::array<std::string, kDetailRowCount> value;
};
DetailRows buildDetailRows(const DetailsSource& source);
/// The rows a click on a heading row folds or unfolds (first, last), nothing for other rows.
std::optional<std::pair<int, int>> headingSection(int row);

/// The space between the tree and the splitter bar below it.
inline constexpr int kTreeGap = 60;

/// Layout of the "Setup Folder" window for a given client size.
struct CarTreeLayoutInput {
    int windowWidth = 0;
    int windowHeight = 0;
    double vDivider = 0.6;
    int listHeight = 0;  // height of the car list above the tree
    int treeTop = 0;
    int gridLeft = 0;
};
struct CarTreeLayout {
    int treeWidth = 0, treeHeight = 0;
    int listWidth = 0;
    int gridTop = 0, gridWidth = 0, gridHeight = 0;
    int gridColumn0 = 1500, gridColumn1 = 0;
    int splitLeft = 25, splitTop = 0, splitWidth = 0, splitHeight = 35;
};
CarTreeLayout computeCarTreeLayout(const CarTreeLayoutInput& in);

/// The divider after the splitter bar was released at `barTop`, or nothing when the bar lies
/// within 250 twips of the tree's top or 1250 twips of the window's bottom. It is the one
/// that lays the bar out at `barTop` again, so releasing the bar where it is keeps the split.
std::optional<double> dividerAfterDrag(int barTop, int treeTop, int windowHeight);

}  // namespace shared
