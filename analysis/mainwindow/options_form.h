#pragma once
// The rules of the options dialog that are not widgets: its lists, and the reading of a
// margin box.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace analysis::mainwindow {

inline constexpr std::array<int, 4> kZoomChoices{10, 25, 50, 75};
inline constexpr std::array<int, 5> kScrollChoices{5, 10, 25, 50, 75};
inline constexpr std::int32_t kMinMargin = 100;
inline constexpr std::int32_t kMaxMargin = 5000;

/// The index of the first choice equal to the value; nothing when none is.
template <std::size_t N>
std::optional<int> choiceIndex(const std::array<int, N>& choices, float value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<float>(choices[i]) == value) return static_cast<int>(i);
    }
    return std::nullopt;
}

/// The number at the start of a margin box when it lies in 100..5000; nothing otherwise (the
/// box then shows the stored margin again).
std::optional<double> checkedMargin(std::string_view text);
/// The margin OK stores: the absolute value of the number at the start of the text, rounded
/// to the nearest whole number (halves to even).
std::int32_t storedMargin(std::string_view text);

}  // namespace analysis::mainwindow
