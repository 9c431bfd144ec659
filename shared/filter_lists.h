#pragma once
// The lists of the channel filter dialogs of both GUI programs, and the one meaning of the
// descriptor's kernel field: the kernel length in points (M), which the outing data core's
// filters read. The dialogs show the list and store the length of the chosen item.

#include <array>
#include <cstdint>
#include <string_view>

namespace shared {

inline constexpr std::array<std::string_view, 6> kFilterTypeItems = {"None",      "Smooth",    "Low-pass",
                                                                     "High-pass", "Band-pass", "Band-reject"};
inline constexpr std::array<std::string_view, 4> kFilterWindowItems = {"Hamming", "Blackman", "Raised Cosine",
                                                                       "Rectangular"};
inline constexpr std::array<std::int16_t, 7> kKernelLengths = {10, 20, 40, 60, 80, 100, 200};
inline constexpr std::array<std::int16_t, 8> kSmoothPointItems = {1, 2, 3, 4, 5, 10, 15, 20};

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

}  // namespace shared
