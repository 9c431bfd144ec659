/*
 * Supplies two callbacks that turn a car file field into display text. Both fetch the record or
 * channel table through the given functions at each call, so they follow a newly loaded car. The
 * value callback tries its cases in order and returns nullopt where it has no words of its own for
 * a field.
 */
#include "config/mainwindow/car_field_words.h"

#include <algorithm>
#include <utility>

#include "config/channels/digital_inputs.h"
#include "config/features/aux_outputs.h"
#include "config/features/power_options.h"
#include "config/features/system_alarms.h"
#include "config/features/telemetry_network.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"
#include "shared/channel_lists.h"

namespace config {

shared::CarFieldWords carFieldWords(std::function<const shared::CarConfig&()> record,
                                    std::function<const shared::CarChannelTable&()> channels) {
    shared::CarFieldWords words;
    words.channelName = [channels = std::move(channels)](int channelId) -> std::string {
        const auto& entries = channels().Entries;
        // A number outside the table gives an empty name, which the bar graph case below treats as
        // having no name.
        if (channelId < 0 || static_cast<std::size_t>(channelId) >= entries.size()) return {};
        return shared::trimmedName(entries[static_cast<std::size_t>(channelId)]);
    };
    // `name` is a copy of the callback set just above, so that assignment must come first.
    // Capturing copies rather than `words` itself lets the closure outlive this function.
    words.value = [record = std::move(record), name = words.channelName](
                      const shared::CarFileField& field,
                      std::span<const std::uint8_t> bytes) -> std::optional<std::string> {
        // A bar graph's scale as its window shows it.
        if (bytes.size() == 4 && field.name.find("bar graph, ") != std::string::npos &&
            field.name.find(" scale") != std::string::npos)
            return std::string(platform::trim(shared::FormatValue(platform::ByteReader(bytes).f32())));
        // The cases below all read one 16-bit word, so a field of another size ends here.
        if (bytes.size() != 2) return std::nullopt;
        const auto word = platform::ByteReader(bytes).i16();
        if (field.kind == shared::CarFieldKind::AlarmFlags) return features::alarmSettingsText(word);
        if (field.kind == shared::CarFieldKind::OutputFlags) return features::outputSettingsText(word);
        if (field.recordKey == "setup" && field.name == "power off delay")
            return features::powerDelayText(word);
        // The telemetry rate as Port Settings lists it; a divisor no option shows stays a number.
        if (field.recordKey == "setup" && field.name == "telemetry port") {
            // Divisors and captions are parallel arrays: the index found in the first picks the
            // text in the second, so their order must match.
            const auto& divisors = features::kBaudDivisors;
            const auto at = std::find(divisors.begin(), divisors.end(), word);
            if (at != divisors.end())
                return std::string(features::kBaudCaptions[static_cast<std::size_t>(at - divisors.begin())]);
        }
        // A channel with an empty name falls through to nullopt instead of showing blank text.
        if (field.name.ends_with("bar graph, channel")) {
            if (auto channel = name(word); !channel.empty()) return channel;
        }
        // Bit 0 of the car's UnitsFlags selects the unit, read when the text is made.
        if (field.channelId >= 64 && field.name == "tyre diameter")
            return channels::diameterWithUnit(word, (record().UnitsFlags & 1) != 0);
        return std::nullopt;
    };
    return words;
}

}  // namespace config
