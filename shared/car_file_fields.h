#pragma once
// The fields of the car configuration image as a save compares them: each names what the user
// sees ("Brake Press, zero offset"), where its bytes lie and how its value is shown. A window's
// save writes the fields it changed and keeps the file's bytes of every other one; the fields
// cover every byte of the image once, in stored order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/field_merge.h"
#include "shared/car_config.h"
#include "shared/logging_table_records.h"

namespace shared {

/// How a field's bytes are shown.
enum class CarFieldKind {
    Int16,              // little-endian i16 values
    UInt16,             // little-endian u16 values
    UInt8,              // byte values
    Int32,              // little-endian i32 values
    Float,              // little-endian f32 values
    Text,               // text, blanks and NULs at the end not shown
    Bytes,              // hex pairs
    CalibrationPoints,  // an analog calibration's point count, raw points and engineering points
    LoggingTable,       // the logging table and its count: merged as a record per channel
    CompiledMath,       // made from the on-board math definitions whenever they are saved: never merged
    DigitalType,        // the low byte of a digital input's type word: the type's name
    TriggerEdge,        // the high byte of a digital input's type word: "Rising" or "Falling"
    Channel,            // a little-endian i16 channel id: the channel's name where the words give it
    AlarmFlags,         // an alarm's flag word (condition, options, lamps): a number unless worded
    OutputFlags,        // an auxiliary output's flag word (condition, state, output): a number unless worded
    LogbookMode,        // a log book entry's mode word: "Under" (bit 0 set) or "Over"
    MaskTime,           // a little-endian i16 of milliseconds, shown in seconds ("1.5 s")
};

struct CarFileField {
    std::string recordKey;  // the record the field belongs to: "setup", or "analog channel 5"
    std::string record;     // as a box names it: "car 1", or the channel's name ("Brake Press")
    std::string name;       // "zero offset"
    std::size_t offset = 0;
    std::size_t length = 0;
    CarFieldKind kind = CarFieldKind::Bytes;
    /// The channel whose record holds the field (an analog channel's calibration, a digital
    /// input's settings); -1 for the setup's fields.
    int channelId = -1;
};

/// How the program's windows word the car file's fields in a box: the name of a digital input's
/// record (its channel's name, "RPM"), and a value as its window shows it ("After 30 Secs"). Either
/// may give nothing, and the field keeps its own words.
struct CarFieldWords {
    std::function<std::string(int channelId)> channelName;
    std::function<std::optional<std::string>(const CarFileField& field, std::span<const std::uint8_t> bytes)>
        value;
};
/// The fields' records named by `words`.
void wordCarFileFields(std::vector<CarFileField>& fields, const CarFieldWords& words);

/// The fields of the image, in stored order: an analog channel's tag id and calibration fields are
/// a record of their own, named by the tag id `names` holds ("analog channel 5" where it holds
/// none); each digital input's teeth, tyre diameter, type and trigger edge a record of their own
/// ("digital input 2", or as CarFieldWords name it); the others one record named `setupName` ("car 1"). Each
/// field is named by the members of CarConfig that hold it, and lies where the record's field list
/// (CarConfig::visit) stores them.
std::vector<CarFileField> carFileFields(const CarConfig& names, const std::string& setupName);

/// Those of the fields that hold other bytes in image `one` than in `other`, in stored order. A
/// merge at the field needs no others: a field the window left as it was keeps the file's bytes.
/// The compiled on-board math is never one of them: what the file holds of it stands, made from
/// the definitions as they were last saved.
std::vector<CarFileField> changedCarFileFields(const CarConfig& names, const std::string& setupName,
                                               std::span<const std::uint8_t> one,
                                               std::span<const std::uint8_t> other);

/// The fields of the logging table entry at `offset` of the image ("channel id", "rate code", ...).
/// A save of the car file merges the table by channel (logging_table_records.h); a data file's
/// header, which the logger wrote, shows an entry's fields one by one.
std::vector<CarFileField> loggingEntryFields(std::size_t offset);

/// A field's value in an image, as a box shows it ("-60", "bar", "3 points: 0 = 0, 512 = 50,
/// 1023 = 100").
std::string carFieldValueText(const CarFileField& field, std::span<const std::uint8_t> image);

/// Whether an image holds other bytes in the field than another.
bool carFieldDiffers(const CarFileField& field, std::span<const std::uint8_t> one,
                     std::span<const std::uint8_t> other);

/// The image as records of keyed fields, for a save merged at the field (platform::mergeFields). An
/// analog channel's record is told by its tag id: one renamed there is another channel's now.
std::vector<platform::Record> carFileRecords(std::span<const std::uint8_t> image,
                                             const std::vector<CarFileField>& fields);
/// The records' fields laid over an image.
void layCarFileRecords(std::span<const platform::Record> records, const std::vector<CarFileField>& fields,
                       std::vector<std::uint8_t>& image);
/// Why merged records break a rule of the image that the window's own records keep (a logging
/// table of more than the 128 channels the logger logs), or nothing.
std::optional<std::string> carFileRuleBroken(std::span<const platform::Record> merged,
                                             std::span<const platform::Record> window);
/// How a box shows the value of one of those fields (as `words` show it, where they do).
platform::ShowField carFieldShow(const std::vector<CarFileField>& fields, const CarFieldWords& words = {});

/// Lays the fields a window changed (`mine` against `base`, the record it opened on) over `target`
/// (the record as it stands), merged at the field as a save is: every field the window did not
/// change stays as `target` holds it. Where `target` holds a third value in a changed field that
/// `intent` does not confirm, nothing is laid and those fields are returned, as the file at `path`
/// would be asked about. A record whose identity changed in `target` (a channel renamed there) is
/// not laid, and `refused` (where given) says so.
std::vector<platform::FileChange> takeChangedFields(
    const std::string& path, const std::string& setupName, const CarConfig& base, const CarConfig& mine,
    CarConfig& target, const platform::WriteIntent& intent = platform::WriteIntent::Own,
    const CarFieldWords& words = {}, std::optional<platform::Error>* refused = nullptr);

}  // namespace shared
