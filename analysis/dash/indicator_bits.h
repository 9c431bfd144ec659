#pragma once
// The bit indicator's rules: which bits get a lamp, which sample the cursor reads, the value as
// a whole number and which lamps it lights. The window (ui/frmBitIndicator) only shows them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/core/options.h"

namespace analysis::dash {

/// The bit number of each lamp from the top: bit 0 always, then each enabled bit of 1 to 15 in
/// ascending order.
std::vector<int> indicatorLampBits(
    const std::array<core::BitIndicatorEntry, core::kBitIndicatorEntries>& bits);

/// The sample the cursor reads: rate (samples per ms) x cursor (ms), rounded down. None below
/// 1 or at the lap's last sample and beyond, and when the product is no whole 32-bit number.
std::optional<std::int32_t> indicatorSampleIndex(float rate, float cursorMs, std::size_t sampleCount);

/// A sample as a whole 32-bit number, halves to even; none when it does not fit.
std::optional<std::int32_t> indicatorWord(float sample);

/// Whether a bit (0 to 15) is set in the word's two's-complement bits.
bool indicatorBitOn(std::int32_t word, int bit);

/// What DrawIndicators shows: the button's caption, and the word at the cursor when the lamps
/// are to change.
struct IndicatorReading {
    std::string Caption;
    std::optional<std::int32_t> Word;
};

/// Reads the current folder's indicator channel at its time cursor in the current outing slot
/// and that outing's current lap, making the lap's samples ready first.
IndicatorReading ReadIndicator(core::AnalysisSession& session);

}  // namespace analysis::dash
