/*
 * Answers questions about a channel id from fixed id ranges: labels, sample rates, visibility and
 * the conversion of raw values into units. The car configuration is only read;
 * SetAvailableChannels and SetChannelTypes write into the channel table. SetChannelTypes works
 * from the stored names, so it has to run again after names change, including those
 * SetAvailableChannels writes. Converted values pass through toUnits, which turns an unusable
 * result into 0.
 */
#include "shared/channel_ids.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <utility>

#include "platform/core/cp1252.h"

namespace shared {

namespace {

std::string label(const char* prefix, int number) { return prefix + std::to_string(number); }

// Both ends are inclusive and clipped to the table. A last below first writes nothing, and
// SetAvailableChannels relies on that for counts that leave a range empty.
void setRange(CarChannelTable& car, int first, int last, std::int16_t value) {
    for (int id = std::max(first, 0); id <= last && id < static_cast<int>(car.Entries.size()); ++id)
        car.Entries[static_cast<std::size_t>(id)].Available = value;
}

// A computed value as the 32-bit float the caller gets; 0 when it is not a finite float.
float toUnits(double value) {
    // Tested before the cast, because converting a double beyond the float range is undefined
    // behaviour. isfinite also catches NaN, which the size comparison would let through.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(value);
}

// PointCount is the index of the last point, not the number of points: 2 means points 0, 1 and 2.
// It is checked before the method is chosen, so a value out of range gives 0 for Linear and
// Quadratic too, which use no points. The table methods take the first segment whose upper end
// reaches x and so need ascending raw points.
float analogUnits(const AnalogCalibration& cal, std::int32_t x) {
    if (cal.PointCount < 0 || cal.PointCount >= static_cast<std::int16_t>(cal.RawPoints.size())) return 0.0f;
    const auto n = static_cast<std::size_t>(cal.PointCount);
    const auto& r = cal.RawPoints;
    const auto& e = cal.EngPoints;
    const double z = cal.ZeroOffset;
    const double xd = x;
    switch (static_cast<CalibrationMethod>(cal.CalMethod)) {
    case CalibrationMethod::Interpolation:
        // Beyond the end points the end values hold, with no extrapolation. Between them, raw
        // points 0, 100, 200 with values 0, 10, 30 and no offset turn x = 150 into (150 - 100) *
        // 20 / 100 + 10 = 20.
        if (x <= r[0]) return toUnits(e[0] + z);
        if (x >= r[n]) return toUnits(e[n] + z);
        for (std::size_t i = 0; i < n; ++i) {
            if (r[i + 1] >= x) {
                const double span = static_cast<double>(r[i + 1]) - r[i];
                if (span == 0.0) return 0.0f;
                return toUnits((xd - r[i]) * static_cast<double>(e[i + 1] - e[i]) / span + e[i] + z);
            }
        }
        return 0.0f;
    case CalibrationMethod::Linear: return toUnits(xd * cal.CoeffB + cal.CoeffC + z);
    case CalibrationMethod::Quadratic:
        return toUnits(xd * xd * cal.CoeffA + xd * cal.CoeffB + cal.CoeffC + z);
    case CalibrationMethod::TableWithHold:  // a raw value on a point takes the lower step
        // With raw points 0, 100, 200, x = 100 still gives e[0] and 101 gives e[1]; below the
        // first point e[0] holds as well.
        for (std::size_t i = 0; i < n; ++i) {
            if (r[i + 1] >= x) return toUnits(e[i] + z);
        }
        if (x > r[n]) return toUnits(e[n] + z);
        return 0.0f;
    default: return 0.0f;
    }
}

// Engineering value of the linear ECU and expansion tables. A 32-bit raw value times a
// float scale is worked in double precision and rounded to a float once, as the analog
// methods are.
float linearUnits(float scale, float offset, std::int32_t x) {
    return toUnits(static_cast<double>(x) * scale + offset);
}

bool ecuLoggingOff(const CarConfig& car, std::int16_t id) {
    // The range test must stay first: it keeps the index within 0..63 and makes ids of other
    // groups count as not masked.
    return id >= 128 && id <= 191 && car.EcuCalibrations[static_cast<std::size_t>(id - 128)].LogEnable == 0;
}

}  // namespace

std::int16_t ChannelClass(std::int16_t id) {
    if (id >= 0 && id <= 63) return 1;
    if (id >= 64 && id <= 111) return 2;
    if (id >= 112 && id <= 127) return 3;
    if (id >= 128 && id <= 191) return 4;
    if (id >= 256 && id <= 287) return 6;
    if (id >= 288 && id <= 351) return 7;
    return 5;
}

std::string PlaceholderChannelName(std::int16_t id) {
    char name[16];
    std::snprintf(name, sizeof(name), "ID%3.3d", static_cast<int>(id));
    return name;
}

std::string GetInputName(std::int16_t id) {
    if (id == 0) return "Battery";
    if (id == 1) return "Lateral G";
    if (id == 2) return "Box Temp";
    if (id >= 3 && id <= 6) return label("LCU.", id - 2);
    if (id >= 7 && id <= 14) return label("Card 1.", id - 6);
    if (id >= 15 && id <= 17) return label("Card 2.", id - 14);
    if (id >= 18 && id <= 49) {
        // Ids 18..49 are four boxes of eight inputs: id 30 gives box 1 and 30 - 17 - 8 = 5, so
        // "JBX 2.5".
        const int box = (id - 18) / 8;
        return label(("JBX " + std::to_string(box + 1) + ".").c_str(), id - 17 - 8 * box);
    }
    // Card 2 is split over two id ranges: 15..17 are its inputs 1..3, and 50..54 continue with
    // 4..8.
    if (id >= 50 && id <= 54) return label("Card 2.", id - 46);
    if (id >= 55 && id <= 62) return label("Card 3.", id - 54);
    if (id == 63) return "Long G";
    if (id >= 128 && id <= 191) return label("ECU.", id - 128);
    if (id >= 192 && id <= 207) return label("OBM", id - 192);
    if (id >= 208 && id <= 255) return label("Exp.", id - 208);
    if (id >= 256 && id <= 287) return label("GPS", id - 256);
    if (id >= 288 && id <= 352) return label("PCU", id - 288);
    return {};
}

float RateHz(std::int16_t rateCode) {
    static constexpr float kRates[] = {1000.0f, 500.0f, 200.0f, 100.0f, 50.0f,
                                       20.0f,   10.0f,  5.0f,   2.0f,   1.0f};
    return rateCode >= 0 && rateCode <= 9 ? kRates[rateCode] : 0.0f;
}

bool IsChannelUnmasked(const CarConfig& car, std::int16_t id) { return !ecuLoggingOff(car, id); }

bool IsChannelVisible(const CarConfig& car, std::int16_t id, std::int16_t accessLevel) {
    return accessLevel >= 3 || !ecuLoggingOff(car, id);
}

void SetAvailableChannels(CarChannelTable& car, const AvailabilityOptions& o) {
    constexpr std::int16_t on = -1;
    // Clearing comes first, since the ranges below only switch entries on; ids dropped by changed
    // options would otherwise stay available.
    setRange(car, 0, 1023, 0);
    setRange(car, 64, 82, on);
    setRange(car, 93, 94, on);
    setRange(car, 96, 107, on);
    if (!o.HideEcuChannels) {
        setRange(car, 128, 191, on);
        // Expansion channels beyond the first 64 ECU channels; the ids end at 255.
        setRange(car, 224, std::min(224 + (o.EcuChannelCount - 65), 255), on);
    }
    static constexpr std::pair<int, const char*> kLoggerValues[] = {
        {93, "Odometer"},   {94, "Current Alarm"},      {95, "Internal Distance"},
        {103, "Stopwatch"}, {104, "Predictive Time"},   {105, "Instant MPG"},
        {106, "Lap Fuel"},  {107, "Auxillary Outputs"}, {108, "TMS_ID1"},
        {109, "TMS_ID2"},   {110, "TMS_ID3"},           {111, "TMS_ID4"},
    };
    // The names are stored at every level, also for entries that stay unavailable, and replace the
    // name that was there.
    for (const auto& [id, name] : kLoggerValues)
        platform::storeText(car.Entries[static_cast<std::size_t>(id)].ChannelName, name);

    // On-board math channels are 192..223.
    const int lastMath = 192 + std::min<int>(o.OnboardMathCount, 32) - 1;
    switch (o.Level) {
    case 1: setRange(car, 0, 12, on); break;
    case 2:
        setRange(car, 0, 33, on);
        setRange(car, 112, 127, on);
        break;
    case 3:
    case 4:
        setRange(car, 0, o.Level == 3 ? 50 : 63, on);
        if (o.Level == 3) setRange(car, 63, 63, on);
        if (o.Level == 4) setRange(car, 83, 92, on);
        setRange(car, 95, 95, on);
        setRange(car, 108, 127, on);
        setRange(car, 192, lastMath, on);
        setRange(car, 256, 279, on);
        setRange(car, 288, 339, on);
        break;
    case 5:
        setRange(car, 0, 17, on);
        setRange(car, 50, 59, on);
        break;
    // Other levels keep just the ranges set before the switch, plus 1023 below.
    default: break;
    }
    // Id 1023 is the "[Not Selected]" entry of the channel pickers, so it exists at every level.
    setRange(car, 1023, 1023, on);
}

std::int16_t ChannelTypeOfName(std::string_view name) {
    static constexpr std::pair<std::string_view, std::int16_t> kTypes[] = {
        {"LATERAL G", 1},     {"ECU LAT G", 1},  {"ACCEL LAT", 1},    {"DISTANCE", 2},     {"FUEL USED", 3},
        {"FUEL", 3},          {"ALL-FUEL", 3},   {"GYRO", 4},         {"SYSTEM SPEED", 5}, {"LAP COUNT", 6},
        {"LAP TIME", 7},      {"SPLIT TIME", 8}, {"BOX SERIAL #", 9}, {"RPM", 10},         {"MPG", 11},
        {"LAP DISTANCE", 12}, {"THROTTLE", 13},  {"GPS_LAT", 14},     {"GPS_LONG", 15},    {"GPS_ALT", 16},
    };
    const std::string upper = platform::upperCase(platform::trimRight(name));
    // Whole names are compared, so "Fuel " gives 3 but "Fuel 2" gives 0. Names added to the table
    // must be upper case to match.
    for (const auto& [typeName, code] : kTypes) {
        if (typeName == upper) return code;
    }
    return 0;
}

void SetChannelTypes(CarChannelTable& car) {
    for (auto& entry : car.Entries)
        entry.ChannelType = ChannelTypeOfName(platform::fetchText(entry.ChannelName));
}

float ChannelToUnits(const CarConfig& car, std::int16_t id, std::int32_t x) {
    if (id >= 0 && id <= 63) return analogUnits(car.AnalogCalibrations[static_cast<std::size_t>(id)], x);
    const auto digitalInput = [&](std::size_t input) {
        // "System Speed" (bit 1) and "Speed" (bit 3) count in tenths.
        const bool speed = (car.DigitalChannels[input].DigitalType & (2 | 8)) != 0;
        return speed ? toUnits(x / 10.0) : toUnits(x);
    };
    if (id >= 64 && id <= 69) return digitalInput(static_cast<std::size_t>(id - 64));
    // Ids 83 and 84 are digital inputs 6 and 7, continuing 0..5 at ids 64..69.
    if (id == 83 || id == 84) return digitalInput(static_cast<std::size_t>(id - 77));
    if (id == 71 || id == 72 || id == 79 || id == 94 || id == 95 || (id >= 112 && id <= 127) ||
        (id >= 192 && id <= 223))
        return toUnits(x);
    if ((id >= 73 && id <= 78) || id == 82 || (id >= 85 && id <= 93)) return toUnits(x / 10.0);
    if (id == 80 || id == 81 || (id >= 96 && id <= 111)) return toUnits(x / 100.0);
    if (id >= 128 && id <= 191) {
        const auto& cal = car.EcuCalibrations[static_cast<std::size_t>(id - 128)];
        return linearUnits(cal.Scale, cal.Offset, x);
    }
    if (id >= 224 && id <= 255) {
        const auto& cal = car.ExpansionCalibrations[static_cast<std::size_t>(id - 224)];
        return linearUnits(cal.Scale, cal.Offset, x);
    }
    // Left over are id 70, negative ids and everything from 256 up, GPS and PCU included.
    return 0.0f;
}

std::int16_t PickChannelColor(std::int16_t currentIndex, std::int16_t option,
                              const std::function<std::int16_t(std::int16_t option)>& showDialog) {
    if (!showDialog) return currentIndex;
    try {
        const std::int16_t chosen = showDialog(option);
        // Any value but -1 is passed on unchecked, so showDialog must return a valid palette
        // index.
        return chosen == -1 ? currentIndex : chosen;
    } catch (const std::exception&) {
        return currentIndex;
    }
}

}  // namespace shared
