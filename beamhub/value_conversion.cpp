#include "beamhub/value_conversion.h"

#include <algorithm>
#include <bit>

namespace beamhub {
namespace {

constexpr std::uint32_t kFirstTelltaleId = 112;
constexpr std::uint32_t kLastTelltaleId = 127;
// Digital inputs of type "System Speed" or "Speed" report tenths.
constexpr std::int16_t kTenthsTypeMask = 0x0A;

float tenths(std::uint32_t raw) { return static_cast<float>(raw / 10.0); }
float hundredths(std::uint32_t raw) { return static_cast<float>(raw / 100.0); }

float digitalValue(const shared::CarConfig& car, std::size_t input, std::uint32_t raw) {
    return (car.DigitalChannels[input].DigitalType & kTenthsTypeMask) ? tenths(raw) : static_cast<float>(raw);
}

// 16-bit two's complement hundredths carried in an unsigned field.
float signedHundredths(std::uint32_t raw) {
    if (raw <= 0x7FFF) return hundredths(raw);
    return static_cast<float>(-((65536.0 - raw) / 100.0));
}

// The ECU and expansion tables: raw x scale + offset worked out in double precision and
// rounded to a float once, as every other result.
float linear(float scale, float offset, double raw) { return static_cast<float>(raw * scale + offset); }

float ecuValue(const shared::CarConfig& car, std::uint32_t id, std::uint32_t raw) {
    const auto& cal = car.EcuCalibrations[id - 128];
    // Channels 157 and 162 carry signed 16-bit values: a negative value is scaled as such
    // and keeps the offset's sign.
    if ((id == 157 || id == 162) && raw > 0x7FFF) {
        return linear(cal.Scale, cal.Offset, static_cast<double>(static_cast<std::int64_t>(raw) - 65536));
    }
    return linear(cal.Scale, cal.Offset, static_cast<double>(raw));
}

}  // namespace

// The download program converts analog values too (logpull's ConvertChannelValue), on purpose
// apart: each follows its own program's arithmetic. This one takes the whole 32-bit raw value
// and works the interpolation and linear methods in double precision (the quadratic from a
// 32-bit square); the download program takes the low 16 bits and works those methods in float.
// Their results can differ in the last bits, and both are relied on, so each stays as it is.
float ConvertAnalogValue(const shared::AnalogCalibration& cal, std::uint32_t raw) {
    using shared::CalibrationMethod;
    // PointCount comes from the file: keep it inside the 13 table points.
    const int n =
        std::clamp<int>(cal.PointCount, 0, static_cast<int>(shared::AnalogCalibration::kPoints) - 1);
    auto r = [&](int k) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(cal.RawPoints[k])); };
    auto e = [&](int k) { return cal.EngPoints[k]; };
    float result = 0.0f;
    switch (static_cast<CalibrationMethod>(cal.CalMethod)) {
    case CalibrationMethod::Interpolation:
        if (raw <= r(0)) {
            result = e(0);
        } else if (raw >= r(n)) {
            result = e(n);
        } else {
            int k = 0;
            while (k < n && !(r(k) < raw && raw <= r(k + 1))) ++k;
            if (k == n) return 0.0f;
            const float rise = e(k + 1) - e(k);
            const double slope = static_cast<double>(rise) / (static_cast<double>(r(k + 1)) - r(k));
            result = static_cast<float>(e(k) + slope * (static_cast<double>(raw) - r(k)));
        }
        break;
    case CalibrationMethod::Linear:
    case CalibrationMethod::ScaleOffset:
        result = static_cast<float>(static_cast<double>(raw) * cal.CoeffB + cal.CoeffC);
        break;
    case CalibrationMethod::Quadratic: {
        const std::uint32_t square = raw * raw;
        result = static_cast<float>(static_cast<double>(cal.CoeffA) * square +
                                    static_cast<double>(cal.CoeffB) * raw + cal.CoeffC);
        break;
    }
    case CalibrationMethod::TableWithHold:
        if (raw >= r(n)) {
            result = e(n);
        } else {
            int k = 0;
            while (k < n && !(raw < r(k + 1))) ++k;
            if (k == n) return 0.0f;
            result = e(k);
        }
        break;
    default: return 0.0f;
    }
    return result + cal.ZeroOffset;
}

float ConvertRawValue(const shared::CarConfig& car, std::uint32_t raw, std::uint32_t id) {
    if (id >= kFirstTelltaleId && id <= kLastTelltaleId) {
        id = static_cast<std::uint16_t>(car.Telltales[id - kFirstTelltaleId].ChannelId);
    }
    if (id <= 63) return ConvertAnalogValue(car.AnalogCalibrations[id], raw);
    if (id <= 69) return digitalValue(car, id - 64, raw);
    if (id <= 72) return static_cast<float>(raw);
    if (id <= 78) return tenths(raw);
    if (id == 79) return static_cast<float>(raw);
    if (id <= 81) return hundredths(raw);
    if (id == 82) return tenths(raw);
    if (id == 83) return digitalValue(car, 6, raw);
    if (id == 84) return digitalValue(car, 7, raw);
    if (id <= 93) return tenths(raw);
    if (id <= 95) return static_cast<float>(raw);
    if (id == 98 || id == 100) return signedHundredths(raw);
    if (id <= 107) return hundredths(raw);
    if (id <= 127) return static_cast<float>(raw);
    if (id <= 191) return ecuValue(car, id, raw);
    if (id <= 223) return std::bit_cast<float>(raw);
    if (id <= 255) {
        const auto& cal = car.ExpansionCalibrations[id - 224];
        return linear(cal.Scale, cal.Offset, static_cast<double>(raw));
    }
    return static_cast<float>(static_cast<std::int32_t>(raw));
}

}  // namespace beamhub
