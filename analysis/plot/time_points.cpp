#include "analysis/plot/time_points.h"

#include "analysis/plot/tiles.h"
#include "platform/core/number_rules.h"
#include "platform/ui/twips.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUORVANE_TIME_POINTS_AVX2 1
#endif

namespace analysis::plot {

namespace {

constexpr double kTwo52 = 4503599627370496.0;

// A place in twips as a pixel: rounded half to even, then divided by the twips a pixel,
// truncated towards zero. Adding and taking away 2^52 rounds a non-negative double below 2^52
// to a whole number, halves to even, by the arithmetic's own rounding; anything else (a place
// that is not a number) goes through roundHalfEven itself.
std::int32_t pixelOfPlace(float twips) {
    const double t = twips;
    const auto rounded = t >= 0.0 && t < 2147483647.0 ? static_cast<std::int32_t>((t + kTwo52) - kTwo52)
                                                      : static_cast<std::int32_t>(platform::roundHalfEven(t));
    return rounded / platform::ui::kTwipsPerPixel;
}

platform::ui::PixelPoint placeOne(const float* samples, const TimePlacing& p, std::int64_t i) {
    auto x = static_cast<float>((static_cast<double>(i) - p.FirstPos) * p.PerSample + kPlotLeft);
    auto y = static_cast<float>(p.Bottom - (static_cast<double>(samples[i]) - p.ScaleMinimum) * p.Factor);
    KeepInsidePlot(x, y, p.Baseline, p.Right);
    return {pixelOfPlace(x), pixelOfPlace(y)};
}

// The samples a step apart each lie on a cache line of their own, fresh from the read: the
// loads are asked for some steps ahead, so that they do not wait one after another.
constexpr std::int64_t kAhead = 16;

#ifdef QUORVANE_TIME_POINTS_AVX2

// A float rounded from each double, back as a double.
__attribute__((target("avx2"))) inline __m256d throughFloat(__m256d v) {
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(v));
}

// `v` where `v > limit` is false (a value that is no number included), else `replacement`.
__attribute__((target("avx2"))) inline __m256d notAbove(__m256d v, __m256d limit, __m256d replacement) {
    return _mm256_blendv_pd(v, replacement, _mm256_cmp_pd(v, limit, _CMP_GT_OQ));
}

// `v` where `v < limit` is false, else `replacement`.
__attribute__((target("avx2"))) inline __m256d notBelow(__m256d v, __m256d limit, __m256d replacement) {
    return _mm256_blendv_pd(v, replacement, _mm256_cmp_pd(v, limit, _CMP_LT_OQ));
}

// pixelOfPlace of four places, each a float held as a double; 0 for a place outside
// [0, 2^31 - 1), which no place kept inside the plot is, so that the caller does it one by one.
// A whole number w below 2^31 divided by 15 in doubles and truncated is w / 15: the quotient
// is exact when 15 divides w, and at least 1/15 from a whole number otherwise.
__attribute__((target("avx2"))) inline __m128i pixelsOf(__m256d t) {
    const __m256d two52 = _mm256_set1_pd(kTwo52);
    const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(t, _mm256_setzero_pd(), _CMP_GE_OQ),
                                          _mm256_cmp_pd(t, _mm256_set1_pd(2147483647.0), _CMP_LT_OQ));
    const __m256d whole = _mm256_sub_pd(_mm256_add_pd(t, two52), two52);
    const __m256d pixels = _mm256_div_pd(whole, _mm256_set1_pd(platform::ui::kTwipsPerPixel));
    return _mm256_cvttpd_epi32(_mm256_and_pd(pixels, inRange));
}

__attribute__((target("avx2"))) void placeAvx2(const float* samples, const TimePlacing& p,
                                               platform::ui::PixelPoint* out) {
    const std::int64_t count = p.Count;
    const __m256d firstPos = _mm256_set1_pd(p.FirstPos);
    const __m256d perSample = _mm256_set1_pd(p.PerSample);
    const __m256d left = _mm256_set1_pd(kPlotLeft);
    const __m256d top = _mm256_set1_pd(kPlotTop);
    const __m256d factor = _mm256_set1_pd(p.Factor);
    const __m256d scaleMinimum = _mm256_set1_pd(p.ScaleMinimum);
    const __m256d bottom = _mm256_set1_pd(p.Bottom);
    const __m256d baseline = _mm256_set1_pd(p.Baseline);
    const __m256d baselineAsFloat = _mm256_set1_pd(static_cast<float>(p.Baseline));
    const __m256d right = _mm256_set1_pd(p.Right);
    const __m256d rightAsFloat = _mm256_set1_pd(static_cast<float>(p.Right));
    const __m128i steps = _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(p.Step));
    std::int64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const std::int64_t i = p.First + k * p.Step;
        if (k + kAhead < count) {
            for (std::int64_t a = 0; a < 4; ++a) __builtin_prefetch(samples + i + (kAhead + a) * p.Step);
        }
        const __m128i index = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(i)), steps);
        const __m256d values = _mm256_cvtps_pd(_mm_i32gather_ps(samples, index, 4));
        __m256d x = throughFloat(_mm256_add_pd(
            _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtepi32_pd(index), firstPos), perSample), left));
        __m256d y =
            throughFloat(_mm256_sub_pd(bottom, _mm256_mul_pd(_mm256_sub_pd(values, scaleMinimum), factor)));
        y = notBelow(notAbove(y, baseline, baselineAsFloat), top, top);
        x = notBelow(notAbove(x, right, rightAsFloat), left, left);
        const __m128i px = pixelsOf(x);
        const __m128i py = pixelsOf(y);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi32(px, py));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2), _mm_unpackhi_epi32(px, py));
        // A pixel of 0 is a place that was not a number: placed one by one.
        const __m128i none =
            _mm_or_si128(_mm_cmpeq_epi32(px, _mm_setzero_si128()), _mm_cmpeq_epi32(py, _mm_setzero_si128()));
        if (!_mm_testz_si128(none, none)) {
            for (std::int64_t a = 0; a < 4; ++a) out[k + a] = placeOne(samples, p, i + a * p.Step);
        }
    }
    for (; k < count; ++k) out[k] = placeOne(samples, p, p.First + k * p.Step);
}

#endif

}  // namespace

void KeepInsidePlot(float& x, float& y, double baseline, double right) {
    if (y > baseline) y = static_cast<float>(baseline);
    if (y < kPlotTop) y = kPlotTop;
    if (x > right) x = static_cast<float>(right);
    if (x < kPlotLeft) x = kPlotLeft;
}

void PlaceTimePointsOneByOne(const float* samples, const TimePlacing& p, platform::ui::PixelPoint* out) {
    const std::int64_t count = p.Count;
    std::int64_t i = p.First;
    for (std::int64_t k = 0; k < count; ++k, i += p.Step) {
        if (k + kAhead < count) __builtin_prefetch(samples + i + kAhead * p.Step);
        out[k] = placeOne(samples, p, i);
    }
}

void PlaceTimePoints(const float* samples, const TimePlacing& p, platform::ui::PixelPoint* out) {
#ifdef QUORVANE_TIME_POINTS_AVX2
    if (__builtin_cpu_supports("avx2")) {
        placeAvx2(samples, p, out);
        return;
    }
#endif
    PlaceTimePointsOneByOne(samples, p, out);
}

}  // namespace analysis::plot
