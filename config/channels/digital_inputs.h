#pragma once
// The digital (pulse) inputs of a car: per input its name, type, trigger edge, teeth and tyre
// size, as the two digital dialogs show and store them, and the system speed word.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/channel_lists.h"
#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/digital_input_words.h"

namespace config::channels {

using shared::kDigitalTypeNames;
inline constexpr std::int16_t kSystemRpmBit = 0;
inline constexpr std::int16_t kSystemSpeedBit = 1;

inline constexpr std::string_view kDigitalTitle = "Digital Inputs";
inline constexpr std::string_view kTeethLimitText = "The number of teeth must lie between 1 and 32767.";

/// One row of a digital dialog: which record and channel it edits and which types it offers.
struct DigitalRowLayout {
    std::int16_t Record = 0;
    std::int16_t ChannelId = 64;
    std::int16_t FirstBit = 0;  // list item i is type bit FirstBit + i
    bool Speeds = true;         // counts for the one-of-a-kind rules and may show teeth and tyre
};

/// frmDigital4 (levels 3 and 4): ids 64..69, 83, 84 with all types; frmDigital: 64..69,
/// rows 4 and 5 offering "Pulse Count", "Fuel Used" and "Reserved" only.
std::vector<DigitalRowLayout> digitalRowLayouts(bool eightInputs);
/// "ID64:".
std::string digitalRowLabel(const DigitalRowLayout& layout);
/// The type names a row's list holds.
std::vector<std::string_view> digitalTypeItems(const DigitalRowLayout& layout);

struct DigitalRow {
    std::string Name;
    std::int16_t TypeItem = -1;  // -1: no type selected
    std::string Teeth;
    std::string Diameter;
    std::int16_t TriggerItem = 0;  // 0 "Rising", 1 "Falling"
};

/// The type bit of a row's item; -1 for none.
std::int16_t typeBitOfItem(const DigitalRowLayout& layout, std::int16_t item);

/// The diameter shown for a stored circumference in millimetres: "0.00" of inches or millimetres.
std::string diameterText(std::int16_t storedCircumference, bool metric);
/// The stored circumference of a typed diameter (rounded, at most 65535).
std::int16_t circumferenceOf(std::string_view diameter, bool metric);
/// "Tire Dia. (in)" or "Tire Dia. (mm)".
std::string diameterHeading(bool metric);

DigitalRow loadDigitalRow(const DigitalRowLayout& layout, const shared::CarConfig& record,
                          const shared::CarChannelTable& car);

/// Which of a row's boxes its type shows.
struct DigitalBoxes {
    bool Teeth = false;
    bool Diameter = false;
};
DigitalBoxes digitalBoxes(const DigitalRowLayout& layout, std::int16_t item);

/// The teeth box left: a number above 0 written plainly; otherwise the stored teeth. A
/// number beyond 32767 does not fit the field: the stored teeth come back and `refused` is set.
struct TeethEntry {
    std::string Text;
    bool Refused = false;
};
TeethEntry teethOnLeave(std::string_view text, std::int16_t storedTeeth);
/// The diameter box left: a number above 0 written plainly, else "1".
std::string diameterOnLeave(std::string_view text);

/// "System Speed" is offered unless a row has the type "System Speed".
bool systemSpeedButtonEnabled(const std::vector<DigitalRowLayout>& layouts,
                              const std::vector<DigitalRow>& rows);

/// OK's checks: one "System RPM" and one "System Speed" at most, teeth that fit their field.
/// The refusal's text and title are in the error.
struct DigitalRefusal {
    std::string Title;
    std::string Text;
};
platform::Result<bool> checkDigitalRows(const std::vector<DigitalRowLayout>& layouts,
                                        const std::vector<DigitalRow>& rows, DigitalRefusal& refusal);

/// Which values of a row the user set (typed, chose), whatever they hold now.
struct DigitalEdits {
    bool Name = false;
    bool Type = false;
    bool Teeth = false;
    bool Diameter = false;
    bool Trigger = false;
};
/// OK: the records and the channel names (the caller writes the descriptors and the car file).
/// Only the values the user set are stored, each on its own, over the record as it now stands:
/// the name, the type (the type word's low byte), the trigger edge (its high byte), the teeth and
/// the tyre diameter. Every other value keeps the stored one: a type word with no edge bit or
/// both, a diameter its text shows rounded. An input given a type triggers on the edge shown
/// where its word held none, or both.
void storeDigitalRows(const std::vector<DigitalRowLayout>& layouts, const std::vector<DigitalRow>& rows,
                      const std::vector<DigitalEdits>& edits, shared::CarConfig& record,
                      shared::CarChannelTable& car);
/// The tyre diameter a box shows of a stored circumference, with its unit ("25.06 in").
std::string diameterWithUnit(std::int16_t storedCircumference, bool metric);

/// The system speed dialog. A stored ECU channel the list does not offer (its logging off, or
/// hidden at the access level) is listed first as "name - ID(130)" and kept.
struct SystemSpeedFields {
    std::array<std::string, 8> Captions;
    std::array<bool, 4> Inputs{};
    std::int16_t Mode = 2;  // 0 Minimum, 1 Maximum, 2 Average, 3 ECU Channel
    std::vector<shared::PickItem> EcuItems;
    int EcuItem = 0;
    bool EcuListEnabled = false;  // also false for "None Defined"
    bool NoneDefined = false;
};
SystemSpeedFields loadSystemSpeed(const shared::CarConfig& record, const shared::CarChannelTable& car,
                                  std::int16_t accessLevel);
/// Whether the ECU list is open for a mode.
bool ecuListEnabled(const SystemSpeedFields& f, std::int16_t mode);
/// Which controls of the system speed dialog the user set.
struct SystemSpeedEdits {
    std::array<bool, 4> Inputs{};
    bool Mode = false;
    bool EcuChannel = false;
};
/// OK: the values the user set, at the bits they own (an input its bit 8 + k, the mode bits 0 to
/// 3 one set); every other bit of the word and a channel not chosen stay as stored.
void storeSystemSpeed(shared::CarConfig& record, const SystemSpeedFields& f, const SystemSpeedEdits& edits);

}  // namespace config::channels
