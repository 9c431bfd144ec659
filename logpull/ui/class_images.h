#pragma once
// The seven 16 x 16 channel class images of the monitor windows, in image-list order:
// analog, digital and internal, ECU, tell-tale, on-board math and expansion, GPS, PCU.

#include <QIcon>

#include <array>

namespace logpull::ui {

inline constexpr int kClassImages = 7;

/// Builds the images; a GUI application must exist.
std::array<QIcon, kClassImages> buildClassImages();

}  // namespace logpull::ui
