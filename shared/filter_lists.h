#pragma once
// The lists of the channel filter dialogs of both GUI programs, and the one meaning of the
// descriptor's kernel field: the kernel length in points (M), which the outing data core's
// filters read. The dialogs show the list and store the length of the chosen item.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shared {

inline constexpr std::array<std::string_view, 6> kFilterTypeItems = {"None",      "Smooth",    "Low-pass",
                                                                     "High-pass", "Band-pass", "Band-reject"};
inline constexpr std::array<std::string_view, 4> kFilterWindowItems = {"Hamming", "Blackman", "Raised Cosine",
                                                                       "Rectangular"};
inline constexpr std::array<std::int16_t, 7> kKernelLengths = {10, 20, 40, 60, 80, 100, 200};

inline constexpr const char* kDigitalFiltersTitle = "Digital Filters";

/// What the filter dialogs of the two programs do differently: the points list of the smoothing
/// filter, and whether the cut-off limits compare the typed number rounded to whole hertz.
struct FilterDialogRules {
    std::span<const std::int16_t> SmoothPoints;
    bool WholeHertzLimits = false;
};
inline constexpr std::array<std::int16_t, 8> kSetupSmoothPoints = {1, 2, 3, 4, 5, 10, 15, 20};
inline constexpr std::array<std::int16_t, 11> kOutingSmoothPoints = {1, 2, 3, 4, 5, 10, 15, 20, 50, 100, 200};
/// The configuration program's dialog over a channel descriptor.
inline constexpr FilterDialogRules kSetupFilterRules{kSetupSmoothPoints, true};
/// The analysis program's dialog over the channels of the loaded outings.
inline constexpr FilterDialogRules kOutingFilterRules{kOutingSmoothPoints, false};

/// The list position of a number in a list of numbers; 0 for a number not in the list.
std::int16_t itemOfNumber(std::span<const std::int16_t> items, std::int16_t number);
/// The number at a list position; the first number for a position outside the list.
std::int16_t numberOfItem(std::span<const std::int16_t> items, std::int16_t item);
/// The list position of a stored filter type (0..5) or window (0..3); 0 for any other value.
std::int16_t typeItemOf(std::int16_t filterType);
std::int16_t windowItemOf(std::int16_t filterWindow);

/// The list position of a stored kernel length; 0 ("10") for a length not in the list.
std::int16_t kernelItemOfLength(std::int16_t kernelLength);
/// The kernel length of a list position (positions outside the list give 10).
std::int16_t kernelLengthOfItem(std::int16_t item);

/// The controls of a filter dialog that a filter type (list position) enables: the window and
/// kernel lists for the windowed-sinc types, the points list for Smooth, and the cut-off boxes
/// each type uses.
struct FilterControls {
    bool Window = false;
    bool Kernel = false;
    bool Points = false;
    bool Low = false;
    bool High = false;
};
FilterControls filterControlsOf(std::int16_t typeItem);

/// Highest cut-off a 16-bit field of hundredths of a hertz holds: 327.67 Hz.
inline constexpr std::int16_t kMaxCutoffHundredths = 32767;
/// What a dialog says when OK stored a cut-off above that as 327.67 Hz.
inline constexpr const char* kCutoffClampedText =
    "Cut-off frequencies above 327.67 Hz cannot be stored: 327.67 Hz is used";

/// The six filter settings as a channel stores them (the kernel as its length in points).
struct FilterValues {
    std::int16_t Type = 0;
    std::int16_t Window = 0;
    std::int16_t KernelLength = 0;
    std::int16_t SmoothPoints = 0;
    std::int16_t LowCutoff = 0;
    std::int16_t HighCutoff = 0;
};

/// What a filter dialog's controls hold: list positions, and the cut-offs in hertz as typed.
struct FilterForm {
    std::int16_t TypeItem = 0;
    std::int16_t WindowItem = 0;
    std::int16_t KernelItem = 0;
    std::int16_t PointsItem = 0;
    std::string LowText;
    std::string HighText;
};

/// The form a dialog opens with: a value without a list entry shows the list's first entry.
FilterForm filterFormOf(const FilterDialogRules& rules, const FilterValues& values);

/// The hertz text of a stored cut-off in hundredths: 1250 gives "12.5", 0 gives "0".
std::string cutoffText(std::int16_t hundredths);

/// A cut-off box left: the text to show instead, or nothing when the typed text stands. Below
/// 0.1 Hz shows "0.1", above 500 Hz "500"; with `WholeHertzLimits` the typed number is first
/// rounded to whole hertz (halves to even), so 0.3 shows "0.1" and 500.4 stands.
std::optional<std::string> cutoffOnLeave(const FilterDialogRules& rules, std::string_view text);

/// A typed cut-off in stored hundredths (halves to even); above what the field holds it is
/// stored as kMaxCutoffHundredths and `Clamped` is set.
struct StoredCutoff {
    std::int16_t Hundredths = 0;
    bool Clamped = false;
};
StoredCutoff storedCutoff(std::string_view text);

}  // namespace shared
