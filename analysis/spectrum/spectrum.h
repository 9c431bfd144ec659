#pragma once
// The amplitude spectrum of a trace over the folder's time window: an iterative radix-2
// transform in 32-bit floats, whose butterflies put the difference in the lower half of each
// group and the sum in the upper half, so that after the bit-reversed reading element k holds
// X(k + 1), the bin of (k + 1) * R / N hertz. Element N/2 is kept as a zero after the data.

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/core/outing_records.h"

namespace analysis::spectrum {

/// The longest transform; a longer span uses its first 16,384 samples.
inline constexpr std::int32_t kMaxFftLength = 16384;

/// The transform length for a span of `span` samples: the largest power of two not above it,
/// 2 for spans below 4, 16,384 at most.
std::int32_t fftLengthFor(std::int64_t span);

/// The spectrum of x (its length N a power of two from 2 to 16,384) into `out` (N/2 + 1
/// elements): element k = |X(k + 1)| / N for k below N/2, and 0 at N/2. The cosine and sine
/// tables are built for each call.
void amplitudeSpectrum(std::span<const float> x, std::span<float> out);
std::vector<float> amplitudeSpectrum(std::span<const float> x);
/// The same spectrum, the same bits, with the tables of `twiddleTables` for x's length made
/// ahead: the transform alone, for a caller that computes many spectra of one length.
void amplitudeSpectrumWithTables(std::span<const float> x, std::span<const float> cosine,
                                 std::span<const float> sine, std::span<float> out);

/// The cosine and sine tables of a transform of length N: cos(-2 pi k / N) and -sin(-2 pi k / N)
/// for k below N/2, each from the double value rounded to a float.
void twiddleTables(std::int32_t length, std::span<float> cosine, std::span<float> sine);

/// The frequency, in half-hertz units, of element `element` of a spectrum of a transform of
/// `length` points over samples taken `rateHz` times a second: 2 (k + 1) R / N.
float spectrumPlace(std::int32_t element, std::int32_t length, double rateHz);
/// The element nearest a frequency in half-hertz units, N f / (2 R) - 1 rounded; it may lie
/// outside the spectrum (below 0 under the first bin, N/2 and above past the last).
std::int64_t spectrumElementAt(double halfHertz, std::int32_t length, double rateHz);
/// The transform length of a stored spectrum (N/2 + 1 elements); 0 for none.
inline std::int32_t lengthOfSpectrum(const std::vector<float>& spectrum) {
    return spectrum.size() < 2 ? 0 : static_cast<std::int32_t>(2 * (spectrum.size() - 1));
}

/// Computes, or keeps, the spectrum of one trace of the folder over its time window into the
/// trace's lap channel record. `drawnZoom` is the time window of the frequency window's last
/// redraw: a different window makes the spectrum stale. The samples must be ready. A failure
/// (samples missing or ending before the transform's last sample) leaves the flag clear.
void CalcFreqData(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                  const core::TimeZoom& drawnZoom);

}  // namespace analysis::spectrum
