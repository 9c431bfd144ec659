/*
 * Moves digital input settings between the car record and the text and list positions the dialogs
 * show. digitalRowLayouts fixes which record, channel and type bits a row stands for, and the
 * other row functions take that layout, so layouts, rows and edits are matched by index. Rows are
 * loaded, adjusted as boxes are left, checked by checkDigitalRows and then stored. The system
 * speed functions follow the same load and store path for their own word and channel. Storing
 * touches only values flagged as edited, so stored data the dialog cannot show exactly survives.
 */
#include "config/channels/digital_inputs.h"

#include <algorithm>
#include <cmath>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace config::channels {

namespace {

constexpr double kPi = 3.141592;
constexpr double kMmPerInch = 25.4;

}  // namespace

std::vector<DigitalRowLayout> digitalRowLayouts(bool eightInputs) {
    std::vector<DigitalRowLayout> layouts;
    for (std::int16_t r = 0; r < 6; ++r) {
        // With six inputs, rows 4 and 5 (ids 68 and 69) start their type list at bit 5 and stay
        // out of the speed and RPM rules.
        const bool limited = !eightInputs && r >= 4;
        layouts.push_back(
            {r, static_cast<std::int16_t>(64 + r), static_cast<std::int16_t>(limited ? 5 : 0), !limited});
    }
    // The last two records break the 64 + record pattern, so a channel id has to be taken from the
    // layout, not computed.
    if (eightInputs) {
        layouts.push_back({6, 83, 0, true});
        layouts.push_back({7, 84, 0, true});
    }
    return layouts;
}

std::string digitalRowLabel(const DigitalRowLayout& layout) {
    return "ID" + std::to_string(layout.ChannelId) + ":";
}

std::vector<std::string_view> digitalTypeItems(const DigitalRowLayout& layout) {
    return {kDigitalTypeNames.begin() + layout.FirstBit, kDigitalTypeNames.end()};
}

// With FirstBit 5, item 1 is bit 6, while item 3 would be bit 8, outside the type byte, and gives
// -1.
std::int16_t typeBitOfItem(const DigitalRowLayout& layout, std::int16_t item) {
    if (item < 0 || layout.FirstBit + item > 7) return -1;
    return static_cast<std::int16_t>(layout.FirstBit + item);
}

std::string diameterText(std::int16_t storedCircumference, bool metric) {
    // The signed field holds an unsigned number of millimetres, so large tyres are stored as
    // negative values. A stored 2000 shows as 636.62 in millimetres, or 2000 / 25.4 / 3.141592 =
    // 25.06 in inches.
    const double circ = shared::WordToUnsigned(storedCircumference);
    return platform::Format(metric ? circ / kPi : circ / kMmPerInch / kPi, "0.00");
}

std::int16_t circumferenceOf(std::string_view diameter, bool metric) {
    const double d = platform::Val(diameter);
    return shared::UnsignedToWord(metric ? d * kPi : d * kMmPerInch * kPi);
}

std::string diameterHeading(bool metric) { return metric ? "Tire Dia. (mm)" : "Tire Dia. (in)"; }

DigitalRow loadDigitalRow(const DigitalRowLayout& layout, const shared::CarConfig& record,
                          const shared::CarChannelTable& car) {
    const auto& d = record.DigitalChannels[static_cast<std::size_t>(layout.Record)];
    const bool metric = (record.UnitsFlags & 1) != 0;
    DigitalRow row;
    row.Name = trimmedName(car.Entries[static_cast<std::size_t>(layout.ChannelId)]);
    const auto word = static_cast<std::uint16_t>(d.DigitalType);
    const int bit = shared::digitalTypeBit(static_cast<std::uint8_t>(word & 0xFF));
    // A type the row's list does not hold, such as bit 1 in a row starting at bit 5, shows as no
    // selection. It stays in the record unless the user sets the type.
    if (bit >= 0)
        row.TypeItem = bit >= layout.FirstBit ? static_cast<std::int16_t>(bit - layout.FirstBit) : -1;
    row.Teeth = std::to_string(d.Teeth);
    row.Diameter = diameterText(d.TyreCircumference, metric);
    row.TriggerItem =
        static_cast<std::int16_t>(shared::triggerEdgeItem(static_cast<std::uint8_t>(word >> 8)));
    return row;
}

DigitalBoxes digitalBoxes(const DigitalRowLayout& layout, std::int16_t item) {
    if (!layout.Speeds) return {};
    switch (typeBitOfItem(layout, item)) {
    case 0:
    case 2: return {true, false};
    case 1:
    case 3: return {true, true};
    default: return {};
    }
}

TeethEntry teethOnLeave(std::string_view text, std::int16_t storedTeeth) {
    const double v = platform::Val(text);
    // Written as a negation so that a value that is not a number would also fall back to the
    // stored teeth.
    if (!(v > 0)) return {std::to_string(storedTeeth), false};
    // The limit applies to the rounded number: 32767.4 is accepted and stored later as 32767,
    // while 32767.6 would round to 32768 and is refused.
    if (platform::roundHalfEven(v) > 32767.0) return {std::to_string(storedTeeth), true};
    return {platform::cstr(v), false};
}

std::string diameterOnLeave(std::string_view text) {
    const double v = platform::Val(text);
    return v > 0 ? platform::cstr(v) : "1";
}

bool systemSpeedButtonEnabled(const std::vector<DigitalRowLayout>& layouts,
                              const std::vector<DigitalRow>& rows) {
    for (std::size_t i = 0; i < layouts.size() && i < rows.size(); ++i) {
        if (layouts[i].Speeds && typeBitOfItem(layouts[i], rows[i].TypeItem) == kSystemSpeedBit) return false;
    }
    return true;
}

platform::Result<bool> checkDigitalRows(const std::vector<DigitalRowLayout>& layouts,
                                        const std::vector<DigitalRow>& rows, DigitalRefusal& refusal) {
    int rpm = 0, speed = 0;
    // Here rows must hold an entry for each layout, since only the layouts bound the loop.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (!layouts[i].Speeds) continue;
        const auto bit = typeBitOfItem(layouts[i], rows[i].TypeItem);
        rpm += bit == kSystemRpmBit;
        speed += bit == kSystemSpeedBit;
    }
    auto refuse = [&](std::string title, std::string text) {
        // The refusal has to be filled first, because the error returned next takes its text from
        // it.
        refusal = {std::move(title), std::move(text)};
        return platform::Result<bool>::fail(platform::ErrorCode::Refused, refusal.Text);
    };
    if (rpm >= 2) return refuse("System RPM", "Only one  'System RPM'  type allowed");
    if (speed >= 2) return refuse("System Speed", "Only one  'System Speed'  type allowed");
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        // Rounded the same way as in storeDigitalRows, so the value checked is the value stored.
        // Rows without speed types are checked too.
        const double teeth = platform::roundHalfEven(platform::Val(rows[i].Teeth));
        if (teeth > 32767.0 || teeth < -32768.0) {
            return refuse(std::string(kDigitalTitle),
                          digitalRowLabel(layouts[i]) + " " + std::string(kTeethLimitText));
        }
    }
    return true;
}

void storeDigitalRows(const std::vector<DigitalRowLayout>& layouts, const std::vector<DigitalRow>& rows,
                      const std::vector<DigitalEdits>& edits, shared::CarConfig& record,
                      shared::CarChannelTable& car) {
    const bool metric = (record.UnitsFlags & 1) != 0;
    for (std::size_t i = 0; i < layouts.size() && i < rows.size() && i < edits.size(); ++i) {
        const DigitalRow& now = rows[i];
        const DigitalEdits& set = edits[i];
        auto& d = record.DigitalChannels[static_cast<std::size_t>(layouts[i].Record)];
        auto word = static_cast<std::uint16_t>(d.DigitalType);
        // Taken from the stored word before any edit: true when exactly one of the two edge bits
        // is set.
        const bool singleEdge = (word & 0x300) == 0x100 || (word & 0x300) == 0x200;
        if (set.Type) {
            const auto bit = typeBitOfItem(layouts[i], now.TypeItem);
            // Replaces the low byte as a whole, so one type bit at most remains; no selection
            // clears it.
            word = static_cast<std::uint16_t>((word & 0xFF00) | (bit >= 0 ? 1 << bit : 0));
        }
        // For a stored 0x0300 given type item 1 in a row starting at bit 0, with "Falling" shown,
        // the word goes to 0x0302 and then 0x0202. A stored 0x0102 given item 0 becomes 0x0101,
        // its edge kept.
        if (set.Trigger || (set.Type && !singleEdge))
            word =
                static_cast<std::uint16_t>((word & ~0x300 & 0xFFFF) | (now.TriggerItem == 1 ? 0x200 : 0x100));
        d.DigitalType = static_cast<std::int16_t>(word);
        if (set.Diameter) d.TyreCircumference = circumferenceOf(now.Diameter, metric);
        // The clamp keeps the conversion to 16 bits defined even for rows that did not pass
        // checkDigitalRows.
        if (set.Teeth)
            d.Teeth = static_cast<std::int16_t>(
                std::clamp(platform::roundHalfEven(platform::Val(now.Teeth)), -32768.0, 32767.0));
        if (set.Name) {
            auto& entry = car.Entries[static_cast<std::size_t>(layouts[i].ChannelId)];
            platform::storeText(entry.ChannelName, now.Name);
        }
    }
}

std::string diameterWithUnit(std::int16_t storedCircumference, bool metric) {
    return diameterText(storedCircumference, metric) + (metric ? " mm" : " in");
}

SystemSpeedFields loadSystemSpeed(const shared::CarConfig& record, const shared::CarChannelTable& car,
                                  std::int16_t accessLevel) {
    SystemSpeedFields f;
    for (int k = 0; k < 6; ++k) {
        f.Captions[static_cast<std::size_t>(k)] =
            shared::ShortenText(fullName(car.Entries[static_cast<std::size_t>(64 + k)]), 14);
    }
    f.Captions[6] = "Digital 8";
    f.Captions[7] = "Digital 7";
    const auto word = static_cast<std::uint16_t>(record.SystemSpeedMode);
    for (int k = 0; k < 4; ++k) f.Inputs[static_cast<std::size_t>(k)] = (word >> (8 + k)) & 1;
    // Without a break the highest set bit wins: 0x09 gives mode 3. With no bit set the default,
    // Average, stays.
    for (int bit = 0; bit < 4; ++bit) {
        if ((word >> bit) & 1) f.Mode = static_cast<std::int16_t>(bit);
    }
    f.EcuItems = visibleChannelItems(record, car, accessLevel, 128, 191);
    const std::int16_t stored = record.SystemSpeedChannel;
    const bool offered = shared::itemOfData(f.EcuItems, stored, -1) >= 0;
    // A stored channel the list does not offer is shown as it is held, and kept.
    if (!offered && stored != 0) {
        const auto k = static_cast<std::size_t>(stored);
        const std::string name = stored > 0 && k < car.Entries.size() ? trimmedName(car.Entries[k]) : "";
        // Must be read before the insert below, which leaves the list non-empty. If the stored
        // channel is the sole item, the list is shown but stays closed even in mode 3.
        f.NoneDefined = f.EcuItems.empty();
        f.EcuItems.insert(f.EcuItems.begin(),
                          {name + " - ID(" + platform::Format(stored, "000") + ")", stored});
        f.EcuItem = 0;
    } else if (f.EcuItems.empty()) {
        f.NoneDefined = true;
        f.EcuItems.push_back({"None Defined", 0});
        f.EcuItem = 0;
    } else {
        // A stored 0 that is not in the list selects the first item for display only; the record
        // changes only if the user picks a channel.
        f.EcuItem = shared::itemOfData(f.EcuItems, stored, 0);
    }
    // Comes last because it depends on both the mode and NoneDefined.
    f.EcuListEnabled = ecuListEnabled(f, f.Mode);
    return f;
}

bool ecuListEnabled(const SystemSpeedFields& f, std::int16_t mode) { return mode == 3 && !f.NoneDefined; }

void storeSystemSpeed(shared::CarConfig& record, const SystemSpeedFields& f, const SystemSpeedEdits& edits) {
    auto word = static_cast<std::uint16_t>(record.SystemSpeedMode);
    for (std::size_t k = 0; k < 4; ++k) {
        if (!edits.Inputs[k]) continue;
        // Input k owns bit 8 + k, so input 2 sets or clears 0x0400 alone.
        const auto bit = static_cast<std::uint16_t>(1u << (8 + k));
        word = static_cast<std::uint16_t>(f.Inputs[k] ? word | bit : word & ~bit);
    }
    // The low four bits are cleared before one is set, so mode 3 leaves 0x0008 there. The clamp
    // keeps the shifted bit inside those four.
    if (edits.Mode)
        word = static_cast<std::uint16_t>((word & ~0x000Fu) | (1u << std::clamp<int>(f.Mode, 0, 3)));
    record.SystemSpeedMode = static_cast<std::int16_t>(word);
    if (edits.EcuChannel && f.EcuItem >= 0 && static_cast<std::size_t>(f.EcuItem) < f.EcuItems.size())
        record.SystemSpeedChannel = f.EcuItems[static_cast<std::size_t>(f.EcuItem)].Data;
}

}  // namespace config::channels
