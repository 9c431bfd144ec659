/*
 * Checks how carFieldWords turns the raw bytes of a setup field into the text shown for it, using
 * field descriptions taken from an empty car record.
 */
#include "config/mainwindow/car_field_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using shared::CarConfig;

// The box words the setup record's coded values as the windows list them; a code no list holds
// is left to be shown as the number it is.
TEST(CarFieldWords, SetupCodesReadAsTheirWindowsListThem) {
    CarConfig record{};
    shared::CarChannelTable channels;
    const auto words = config::carFieldWords([&]() -> const CarConfig& { return record; },
                                             [&]() -> const shared::CarChannelTable& { return channels; });
    const auto fields = shared::carFileFields(record, "car 1");
    // Matches on the record key as well as the name, so a field of that name in another record is
    // not taken. The pointer refers into fields, which must outlive it.
    const auto fieldNamed = [&](const std::string& name) -> const shared::CarFileField* {
        for (const auto& f : fields)
            if (f.recordKey == "setup" && f.name == name) return &f;
        return nullptr;
    };
    const struct {
        const char* field;
        std::int16_t word;
        std::optional<std::string> shown;
    } cases[] = {
        {"telemetry port", 36, "19200"},
        {"telemetry port", 12, "57600"},
        {"telemetry port", 37, std::nullopt},
        {"power off delay", 30, "After 30 Secs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.word));
        const auto* field = fieldNamed(c.field);
        ASSERT_NE(field, nullptr);
        // The word is split low byte first, as the field's bytes are expected: 36 becomes 0x24,
        // 0x00.
        const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(c.word & 0xFF),
                                              static_cast<std::uint8_t>((c.word >> 8) & 0xFF)};
        EXPECT_EQ(words.value(*field, bytes), c.shown);
    }
}

}  // namespace
