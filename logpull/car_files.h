#pragma once
// The car file of a logger: the registration whose "Serial" holds the logger's serial
// number names the car, else car 1. Only a car with nothing at all at its file's path falls
// back to car 1's file; a file that is there but cannot be used (a link to nothing, a folder,
// a FIFO, cut short) is that car's file all the same, named with the reason, and nothing is
// sent to the logger or zeroed from it. What a car file is, is the suite's one rule (config's).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"

namespace logpull {

/// The car record of the logger on line and what reading its car file came to.
struct CarFile {
    shared::CarConfig record{};
    /// Loaded (with the version read) only when the record holds the whole file.
    platform::FileState state;
    /// The bytes the file holds after the record, which every write carries through.
    std::vector<std::uint8_t> tail;
    /// The car the file is of (1 to 10); 0 where it is not known.
    int number = 0;
    /// What was last said of a car file that could not be read (carFileFault without a lead):
    /// the load that follows a download at connect does not say it a second time.
    std::string faultSaid;
};

/// The path of a serial number's car file. Fails, naming the setting and why, when the setup
/// folder or a registration could not be read: car 1's file is no stand-in for a car that may
/// be registered for this logger.
platform::Result<std::string> FindCarFile(const platform::SettingsStore& store, std::uint16_t serial);
/// The car whose file FindCarFile gives.
platform::Result<int> FindCar(const platform::SettingsStore& store, std::uint16_t serial);

/// Reads the car file of a serial number by the suite's one car file reader. Only when the file
/// is a car image this suite reads is the record replaced whole (an image of the older layout
/// converted), `tail` (when given) given the bytes after it, and the state Loaded with the
/// version of the whole file (read in part for the older layout, which only config writes
/// anew); otherwise the record is left as it was and the state says what is at the path (Absent
/// or Unusable, with the reason), or, when the path could not be found, is Unusable with no
/// path and the setting that could not be read as the reason.
platform::FileState ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial,
                                shared::CarConfig& record, std::vector<std::uint8_t>* tail = nullptr);
/// As above into a car file's record and state.
bool ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial, CarFile& car);
/// As above, with the setup folder's file calls made off the calling thread and waited for up to
/// the bound (shared/share_answer.h): nothing, the car file as it was, when the share holding the
/// setup folder did not answer in time; `silent` then says so, naming the folder and the share
/// ("The setup folder /mnt/team/Setup cannot be reached: the share ... is not answering.").
std::optional<bool> ReadCarFileWithin(const platform::SettingsStore& store, std::uint16_t serial,
                                      CarFile& car, std::string& silent);
/// FindCarFile with the setup folder looked at off the calling thread within the bound: nothing
/// when its share did not answer in time, `silent` then naming the folder and the share.
std::optional<platform::Result<std::string>> FindCarFileWithin(const platform::SettingsStore& store,
                                                               std::uint16_t serial, std::string& silent);
/// The car file at `path` as it stands now, read by the same rule.
CarFile ReadCarFileAt(const std::string& path);

/// The lines that say why a car file could not be read: a lead line, then the file and the
/// reason.
std::string carFileFault(const std::string& lead, const platform::FileState& state);

/// Replaces the car file the record was read from with the record's 16,384 bytes and the tail, only over
/// the version read unless the user confirmed the write (`intent`); the old file stays whole
/// when writing fails. The state then records the version written.
platform::Status WriteCarFile(CarFile& car, platform::WriteIntent intent);
/// As above off the calling thread within the bound: nothing when the setup folder's share did not
/// answer in time (or an earlier write of the file has not ended), `silent` then saying so and,
/// where the write may still land, that the car file may yet be written.
std::optional<platform::Status> WriteCarFileWithin(CarFile& car, platform::WriteIntent intent,
                                                   std::string& silent);

}  // namespace logpull
