#pragma once
// Copying setup items (named groups of fields of the car configuration record) between cars
// and setup libraries, in all four directions. Car files are read through the shared car file
// loader (an older layout is converted, a bad file refused) and written whole through a
// temporary file and rename; every failure is reported with the file and the reason.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_config.h"

namespace config::mainwindow {

inline constexpr int kSetupItemCount = 17;
inline constexpr int kTelemetrySetupItem = 13;
inline constexpr int kAnalogCalsItem = 10;
inline constexpr std::string_view kCopySetupTitle = "Copy Setup";
inline constexpr std::string_view kSameSourceText = "Source and Destination cannot be the same";
inline constexpr std::string_view kNoDestinationLibraryText = "No destination library found";
inline constexpr std::string_view kNoSourceLibraryText = "No source library found";

/// The 17 setup item names, item number = position.
const std::array<std::string_view, kSetupItemCount>& setupItemNames();

/// Copies one item's fields from `source` to `destination`. A logging table count outside
/// 0..128 in the source is refused and leaves the destination as it was.
platform::Status CopySelectedSetup(int item, const shared::CarConfig& source, shared::CarConfig& destination);

/// The items listed for a source: 0..16 except "Telemetry Setup", and except "Analog Cals .."
/// while analog channels are hidden; a library lists only the items its index holds.
std::vector<int> listedSetupItems(bool hideAnalogs, const std::vector<bool>& held = {});

/// One side of a copy: a car (1..10) of the setup folder or a library file.
struct CopyEnd {
    enum class Type { Car, Library } type = Type::Car;
    int car = 0;
    std::filesystem::path library;
};

/// A library path that is empty or names no file.
bool libraryFileMissing(const std::filesystem::path& path);
/// Two paths that name the same file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);
/// A refusal with the copy window's text.
platform::Error copyRefusal(std::string_view text);

/// Reads car n's file through the shared car file loader (older layouts converted).
platform::Result<shared::CarConfig> readCarForCopy(const std::filesystem::path& setupDirectory, int car);
/// Writes a record into car n's file whole through a temporary file and rename; the bytes after
/// its image stay, and only a car file that is there and is a car image is written.
platform::Status writeCarForCopy(const std::filesystem::path& setupDirectory, int car,
                                 const shared::CarConfig& record);

/// Runs the copy of `items` from source to destination. Refusals come back as Refused with
/// the window's text; other failures name the file and the reason, and nothing is written
/// unless every item copied.
platform::Status CopySetup(const std::filesystem::path& setupDirectory, const CopyEnd& source,
                           const CopyEnd& destination, const std::vector<int>& items);

}  // namespace config::mainwindow
