#pragma once
// The fields of the car configuration image as a save compares them: each names what the user
// sees ("Brake Press, zero offset"), where its bytes lie and how its value is shown. A window's
// save writes the fields it changed and keeps the file's bytes of every other one; the fields
// cover every byte of the image once, in stored order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "shared/car_config.h"

namespace shared {

/// How a field's bytes are shown.
enum class CarFieldKind {
    Int16,              // little-endian i16 values
    UInt16,             // little-endian u16 values
    Int32,              // little-endian i32 values
    Float,              // little-endian f32 values
    Text,               // text, blanks and NULs at the end not shown
    Bytes,              // hex pairs
    CalibrationPoints,  // an analog calibration's point count, raw points and engineering points
};

struct CarFileField {
    std::string name;  // "Brake Press, zero offset"
    std::size_t offset = 0;
    std::size_t length = 0;
    CarFieldKind kind = CarFieldKind::Bytes;
};

/// The fields of the image, in stored order; analog channels are named by the tag ids `names`
/// holds ("analog channel 5" where it holds none).
std::vector<CarFileField> carFileFields(const CarConfig& names);

/// A field's value in an image, as a box shows it ("-60", "bar", "3 points: 0 = 0, 512 = 50,
/// 1023 = 100").
std::string carFieldValueText(const CarFileField& field, std::span<const std::uint8_t> image);

/// Whether an image holds other bytes in the field than another.
bool carFieldDiffers(const CarFileField& field, std::span<const std::uint8_t> one,
                     std::span<const std::uint8_t> other);

/// A field changed on both sides to different values: as a box names it, and where it lies.
struct CarFieldConflict {
    std::string name;    // "Brake Press, zero offset"
    std::string theirs;  // the value the other side holds now ("10")
    std::string mine;    // the window's value ("0")
    std::size_t offset = 0;
    std::vector<std::uint8_t> theirsBytes;  // the other side's bytes of the field
};

/// Whether a field changed on both sides is laid over all the same: the user said Yes to the
/// other side's value `theirs` of it.
using OverBoth = std::function<bool(const CarFileField& field, std::span<const std::uint8_t> theirs)>;

/// Lays the fields a window changed (those where `mine` differs from `base`, the record it opened
/// on) over `target`; every other field of `target` stays as it is. A changed field that `target`
/// holds a third value in (changed there too) is laid over only where `overBoth` says so; the
/// others are left as `target` holds them and returned.
std::vector<CarFieldConflict> takeChangedFields(const CarConfig& base, const CarConfig& mine, CarConfig& target,
                                                const OverBoth& overBoth = {});
/// The same, laying every field changed on both sides over too (the user said Yes to all).
void takeChangedFieldsOverBoth(const CarConfig& base, const CarConfig& mine, CarConfig& target);

}  // namespace shared
