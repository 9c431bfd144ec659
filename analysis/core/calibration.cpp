#include "analysis/core/calibration.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/core/byte_io.h"
#include "platform/core/vector_clones.h"

namespace analysis::core {
namespace {

using Kind = CalibrationPlan::Kind;

// A conversion whose value leaves the float range yields 0 for that sample. The range is tested
// on the bits (magnitude not above FLT_MAX, which also rules out NaN), so the test raises no
// floating-point exception and a run of samples converts side by side.
float toFloat(double v) {
    constexpr std::uint64_t kMagnitude = 0x7FFF'FFFF'FFFF'FFFFu;
    constexpr std::uint64_t kLimit = std::bit_cast<std::uint64_t>(static_cast<double>(FLT_MAX));
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t keep = (bits & kMagnitude) <= kLimit ? ~std::uint64_t{0} : 0;
    return static_cast<float>(std::bit_cast<double>(bits & keep));
}

bool digitalTypeDivides(std::int16_t digitalType) { return (digitalType & (2 | 8)) != 0; }

Kind analogKind(std::int16_t method) {
    switch (static_cast<CalibrationMethod>(method)) {
    case CalibrationMethod::Interpolation: return Kind::Interpolation;
    case CalibrationMethod::Linear:
    case CalibrationMethod::ScaleOffset: return Kind::Linear;
    case CalibrationMethod::Quadratic: return Kind::Quadratic;
    case CalibrationMethod::TableWithHold: return Kind::TableWithHold;
    }
    return Kind::Zero;
}

Kind systemKind(const OutingRecord& outing, int id) {
    const bool oldVersion = outing.OldVersion != kFalse;
    if (id >= 64 && id <= 69) {
        const auto type = outing.DigitalChannels[static_cast<std::size_t>(id - 64)].DigitalType;
        return digitalTypeDivides(type) && !oldVersion ? Kind::Divide10 : Kind::Identity;
    }
    if (id == 83 || id == 84) {
        const auto type = outing.DigitalChannels[static_cast<std::size_t>(id - 77)].DigitalType;
        return digitalTypeDivides(type) ? Kind::Divide10 : Kind::Identity;
    }
    if (id >= 73 && id <= 78) return oldVersion ? Kind::Identity : Kind::Divide10;
    if (id == 80 || id == 81 || (id >= 96 && id <= 107)) return Kind::Divide100;
    if (id == 82 || (id >= 85 && id <= 93)) return Kind::Divide10;
    return Kind::Identity;
}

float interpolate(const CalibrationPlan& p, double x) {
    const int m = p.lastPoint;
    if (x <= p.raw[0]) return p.zeroOffset + p.eng[0];
    if (x >= p.raw[static_cast<std::size_t>(m)]) return p.zeroOffset + p.eng[static_cast<std::size_t>(m)];
    for (int j = 0; j < m; ++j) {
        const auto k = static_cast<std::size_t>(j);
        if (x <= p.raw[k + 1]) {
            const double rise = static_cast<float>(p.eng[k + 1] - p.eng[k]);
            const double run = static_cast<double>(p.raw[k + 1]) - p.raw[k];
            return toFloat((x - p.raw[k]) * rise / run + p.eng[k] + p.zeroOffset);
        }
    }
    return 0.0f;
}

float holdTable(const CalibrationPlan& p, double x) {
    for (int j = 0; j < p.lastPoint; ++j) {
        const auto k = static_cast<std::size_t>(j);
        if (x <= p.raw[k + 1]) return p.eng[k] + p.zeroOffset;
    }
    return p.eng[static_cast<std::size_t>(p.lastPoint)] + p.zeroOffset;
}

template <typename F>
void convertEach(std::span<const double> raw, std::span<float> out, F f) {
    for (std::size_t i = 0; i < raw.size(); ++i) out[i] = f(raw[i]);
}

// float(x b + c) + zo for a run of samples, tested as a whole for the float range afterwards: a
// sum beyond the float range, or NaN, rounds to a float of the magnitude of FLT_MAX or above (or
// NaN), so a run whose floats all lie below FLT_MAX had every sum within range, and its values
// are those of toFloat. False when one float may not be: the caller converts that run again.
QUORVANE_VECTOR_CLONES
bool linearRunWithinRange(const double* raw, double b, double c, float zo, float* out, std::size_t n) {
    constexpr std::int32_t kLimit = std::bit_cast<std::int32_t>(FLT_MAX);
    std::int32_t largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto f = static_cast<float>(raw[i] * b + c);
        largest = std::max(largest, std::bit_cast<std::int32_t>(f) & 0x7FFF'FFFF);
        out[i] = f + zo;
    }
    return largest < kLimit;
}

// toFloat(x b + c) + zo of each sample, run by run: the plain conversion with one test of the
// range a run, and the sample by sample test only in a run that fails it.
void convertLinear(std::span<const double> raw, std::span<float> out, double b, double c, float zo) {
    constexpr std::size_t kRun = 1024;
    for (std::size_t from = 0; from < raw.size(); from += kRun) {
        const std::size_t n = std::min(kRun, raw.size() - from);
        if (!linearRunWithinRange(raw.data() + from, b, c, zo, out.data() + from, n)) {
            convertEach(raw.subspan(from, n), out.subspan(from, n),
                        [b, c, zo](double x) { return toFloat(x * b + c) + zo; });
        }
    }
}

// Every conversion over a run of samples; id 70 needs at least two of them.
QUORVANE_VECTOR_CLONES
void convertRun(const CalibrationPlan& p, std::span<const double> raw, std::span<float> out) {
    switch (p.kind) {
    // An 8-byte raw value can lie beyond the float range even where nothing is calibrated.
    case Kind::Identity: convertEach(raw, out, [](double x) { return toFloat(x); }); break;
    case Kind::Divide10: convertEach(raw, out, [](double x) { return toFloat(x / 10.0); }); break;
    case Kind::Divide100: convertEach(raw, out, [](double x) { return toFloat(x / 100.0); }); break;
    case Kind::Zero: convertEach(raw, out, [](double) { return 0.0f; }); break;
    // x b + c and b x + c are the same product and sum; adding -0 leaves every float as it is.
    case Kind::ScaleOffset: convertLinear(raw, out, p.b, p.c, -0.0f); break;
    case Kind::ScaleOffsetUnsignedWord: {
        const double b = p.b, c = p.c;
        convertEach(raw, out, [b, c](double x) {
            double w = std::nearbyint(x);
            if (w < 0) w += 65536.0;
            return toFloat(w * b + c);
        });
        break;
    }
    case Kind::Linear: convertLinear(raw, out, p.b, p.c, p.zeroOffset); break;
    case Kind::Quadratic: {
        const double a = p.a, b = p.b, c = p.c;
        const float zo = p.zeroOffset;
        convertEach(raw, out, [a, b, c, zo](double x) { return toFloat(a * x * x + b * x + c) + zo; });
        break;
    }
    case Kind::Interpolation: convertEach(raw, out, [&p](double x) { return interpolate(p, x); }); break;
    case Kind::TableWithHold: convertEach(raw, out, [&p](double x) { return holdTable(p, x); }); break;
    case Kind::Distance: {
        const double x0 = raw[0];
        const double g = static_cast<float>((raw[1] - x0) * p.fraction);
        const double d = p.correction;
        convertEach(raw, out, [x0, g, d](double x) {
            return toFloat(x0 + static_cast<double>(static_cast<float>((x - x0) * d)) + g);
        });
        break;
    }
    }
}

}  // namespace

std::int16_t CalibrationChannelId(const OutingRecord& outing, std::int16_t id) {
    if (id >= 112 && id <= 127) return outing.TellTales[static_cast<std::size_t>(id - 112)].ChannelId;
    return id;
}

platform::Result<CalibrationPlan> PlanCalibration(const OutingRecord& outing, std::int16_t lap,
                                                  std::int16_t channel) {
    using R = platform::Result<CalibrationPlan>;
    if (channel < 0 || static_cast<std::size_t>(channel) >= outing.Channels.size()) {
        return R::fail(platform::ErrorCode::OutOfRange, "no such channel");
    }
    const ChannelRecord& rec = outing.Channels[static_cast<std::size_t>(channel)];
    CalibrationPlan plan;
    plan.a = rec.CoefficientA;
    plan.b = rec.CoefficientB;
    plan.c = rec.CoefficientC;
    plan.zeroOffset = rec.ZeroOffset;
    plan.lastPoint = rec.LastPointIndex;
    plan.raw = rec.RawPoints;
    plan.eng = rec.EngineeringPoints;
    const int id = CalibrationChannelId(outing, rec.ChannelId);
    if (id >= 0 && id <= 63) {
        plan.kind = analogKind(rec.CalibrationMethod);
        const bool usesPoints = plan.kind == Kind::Interpolation || plan.kind == Kind::TableWithHold;
        if (usesPoints && (plan.lastPoint < 0 || plan.lastPoint > 12)) {
            return R::fail(platform::ErrorCode::OutOfRange, "calibration point index outside 0..12");
        }
    } else if (id == 70) {
        if (lap < 0 || static_cast<std::size_t>(lap) >= outing.Laps.size()) {
            return R::fail(platform::ErrorCode::OutOfRange, "no such lap");
        }
        const LapRecord& lr = outing.Laps[static_cast<std::size_t>(lap)];
        plan.kind = Kind::Distance;
        plan.correction = lr.DistanceCorrection;
        const double pos = static_cast<double>(lr.BeaconTime) * static_cast<double>(rec.SampleRate);
        plan.fraction = static_cast<float>(pos - std::floor(pos));
    } else if ((id >= 128 && id <= 191) || (id >= 224 && id <= 255)) {
        const bool fuelUsed = channel == outing.specialChannel(ChannelType::FuelUsed);
        plan.kind = id <= 191 && fuelUsed ? Kind::ScaleOffsetUnsignedWord : Kind::ScaleOffset;
    } else {
        plan.kind = systemKind(outing, id);
    }
    return plan;
}

platform::Status CalibrateInto(const CalibrationPlan& p, std::span<const double> raw, std::span<float> out) {
    if (p.kind == Kind::Distance && raw.size() < 2) {
        return platform::Status::fail(platform::ErrorCode::OutOfRange,
                                      "too few samples to correct a distance");
    }
    convertRun(p, raw, out);
    return platform::Status::success();
}

namespace {

QUORVANE_VECTOR_CLONES
void linearInt16(const std::uint8_t* bytes, double b, double c, float zo, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const double x = platform::loadLittle<std::int16_t>(bytes + 2 * i);
        out[i] = toFloat(b * x + c) + zo;
    }
}

// The same where no sum can leave the float range: toFloat keeps every value, and the loop
// spares its test.
QUORVANE_VECTOR_CLONES
void linearInt16InRange(const std::uint8_t* bytes, double b, double c, float zo, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const double x = platform::loadLittle<std::int16_t>(bytes + 2 * i);
        out[i] = static_cast<float>(b * x + c) + zo;
    }
}

// True when b x + c lies within the float range for every 16-bit x: both coefficients finite,
// and the largest magnitude the sum can reach, with the rounding of the product and the sum,
// well below FLT_MAX.
bool int16SumsWithinFloatRange(double b, double c) {
    return std::isfinite(b) && std::isfinite(c) && std::fabs(b) * 32768.0 + std::fabs(c) <= FLT_MAX / 2;
}

}  // namespace

bool CalibrateLinearInt16Into(const CalibrationPlan& p, std::span<const std::uint8_t> bytes,
                              std::span<float> out) {
    if (p.kind != Kind::Linear || bytes.size() < 2 * out.size()) return false;
    if (int16SumsWithinFloatRange(p.b, p.c)) {
        linearInt16InRange(bytes.data(), p.b, p.c, p.zeroOffset, out.data(), out.size());
    } else {
        linearInt16(bytes.data(), p.b, p.c, p.zeroOffset, out.data(), out.size());
    }
    return true;
}

platform::Result<std::vector<float>> ApplyCalibration(const OutingRecord& outing, std::int16_t lap,
                                                      std::int16_t channel, std::span<const double> raw) {
    auto plan = PlanCalibration(outing, lap, channel);
    if (!plan) return plan.error();
    if (raw.empty())
        return platform::Result<std::vector<float>>::fail(platform::ErrorCode::OutOfRange, "no samples");
    std::vector<float> out(raw.size());
    if (auto st = CalibrateInto(*plan, raw, out); !st) return st.error();
    return out;
}

}  // namespace analysis::core
