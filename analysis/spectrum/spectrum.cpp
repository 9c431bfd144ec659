#include "analysis/spectrum/spectrum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>

#include "analysis/core/record_access.h"
#include "platform/core/number_rules.h"

namespace analysis::spectrum {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The hot loops are built for baseline x86-64, AVX2 and AVX-512; none fuses a multiply into an
// add, so each build gives the same bits.
// The butterfly loops read and write four quarters of one array that never overlap; GCC is told
// so, as it cannot see it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define SPECTRUM_CLONES __attribute__((target_clones("default", "avx2", "avx512f")))
#else
#define SPECTRUM_CLONES
#endif
#if defined(__GNUC__) && !defined(__clang__)
#define SPECTRUM_NO_OVERLAP _Pragma("GCC ivdep")
#else
#define SPECTRUM_NO_OVERLAP
#endif

// pi / 2 in three parts, the first two of 33 bits, so that q times them is exact for q <= 2.
constexpr double kPio2Part1 = 1.57079632673412561417e+00;
constexpr double kPio2Part2 = 6.07710050630396597660e-11;
constexpr double kPio2Tail = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Minimax polynomials of sin and cos on [-pi/4, pi/4], within an ulp of a double.
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;

// The tables: cos(a) and -sin(a) of a = -2 pi k / N, formed in double and rounded to floats.
// The double values come from one polynomial step per entry in place of the library's cos and
// sin; they lie within an ulp of the library's, and the floats they round to are the same for
// every entry of every length (checked entry by entry in the tests).
SPECTRUM_CLONES
void fillTables(std::int32_t length, float* cosine, float* sine) {
    const std::int32_t half = length / 2;
    // The first quarter turn and its end are computed; the second quarter follows from the
    // first, cos(t + pi/2) = -sin(t) and sin(t + pi/2) = cos(t), which gives the same floats.
    const std::int32_t computed = length < 4 ? half : length / 4 + 1;
    // In chunks through doubles, which keeps the polynomial loop free of narrowing stores.
    constexpr std::int32_t kChunk = 256;
    double cosines[kChunk];
    double sines[kChunk];
    // N is a power of two: times 1/N is the same exact scaling as divided by N, and far quicker.
    const double perLength = 1.0 / length;
    for (std::int32_t from = 0; from < computed; from += kChunk) {
        const std::int32_t count = std::min(kChunk, computed - from);
        for (std::int32_t j = 0; j < count; ++j) {
            const double a = -kTwoPi * (from + j) * perLength;
            const double t = -a;  // 0 <= t < pi: cos(a) = cos(t), -sin(a) = sin(t)
            // t is not negative: truncation is the floor.
            const double q = static_cast<double>(static_cast<std::int32_t>(t * kTwoOverPi + 0.5));
            const double r = ((t - q * kPio2Part1) - q * kPio2Part2) - q * kPio2Tail;
            const double z = r * r;
            const double sinR = r + r * z * (kS1 + z * (kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)))));
            const double hz = 0.5 * z;
            const double w = 1.0 - hz;
            const double cosR = w + (((1.0 - w) - hz) +
                                     z * z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6))))));
            // The quadrant's sine and cosine by weights of 0 and 1, exact, so the loop has no branch.
            const double second = q == 1 ? 1.0 : 0.0;
            const double third = q == 2 ? 1.0 : 0.0;
            const double sinSign = 1.0 - 2.0 * third;
            const double cosSign = 1.0 - 2.0 * (second + third);
            sines[j] = (second * cosR + (1.0 - second) * sinR) * sinSign;
            cosines[j] = (second * sinR + (1.0 - second) * cosR) * cosSign;
        }
        for (std::int32_t j = 0; j < count; ++j) {
            cosine[from + j] = static_cast<float>(cosines[j]);
            sine[from + j] = static_cast<float>(sines[j]);
        }
    }
    for (std::int32_t k = computed; k < half; ++k) {
        cosine[k] = -sine[k - length / 4];
        sine[k] = cosine[k - length / 4];
    }
}

// The difference u - v times the twiddle (c, s): the products of two floats are exact in double,
// so the twiddled difference is rounded once, to a float, whatever the machine fuses.
struct Twiddled {
    float Re;
    float Im;
};
inline Twiddled twiddled(float dr, float di, double c, double s) {
    return {static_cast<float>(static_cast<double>(dr) * c - static_cast<double>(di) * s),
            static_cast<float>(static_cast<double>(dr) * s + static_cast<double>(di) * c)};
}

// One stage in place over groups of 2h: the difference times the twiddle to the lower half of
// each group, the sum to the upper half.
SPECTRUM_CLONES
void singleStage(float* re, float* im, const double* twRe, const double* twIm, std::int32_t h,
                 std::int32_t groups) {
    for (std::int32_t g = 0; g < groups; ++g) {
        float* lowRe = re + 2 * h * g;
        float* lowIm = im + 2 * h * g;
        float* highRe = lowRe + h;
        float* highIm = lowIm + h;
        SPECTRUM_NO_OVERLAP
        for (std::int32_t i = 0; i < h; ++i) {
            const float ur = lowRe[i];
            const float ui = lowIm[i];
            const float vr = highRe[i];
            const float vi = highIm[i];
            const Twiddled d = twiddled(ur - vr, ui - vi, twRe[i], twIm[i]);
            lowRe[i] = d.Re;
            lowIm[i] = d.Im;
            highRe[i] = ur + vr;
            highIm[i] = ui + vi;
        }
    }
}

// Two stages at once, in place: in each group of 2h, the elements i, h/2 + i, h + i and
// 3h/2 + i (i below h/2) go through the first stage's two butterflies and then the second's
// two, each computed as a single stage computes it, so the bits are those of two passes.
// `first` holds the first stage's twiddles for 0 to h - 1, `second` the second's for 0 to h/2 - 1.
SPECTRUM_CLONES
void stagePair(float* re, float* im, const double* firstRe, const double* firstIm, const double* secondRe,
               const double* secondIm, std::int32_t h, std::int32_t groups) {
    const std::int32_t q = h / 2;
    for (std::int32_t g = 0; g < groups; ++g) {
        float* r0 = re + 2 * h * g;
        float* i0 = im + 2 * h * g;
        float* r1 = r0 + q;
        float* i1 = i0 + q;
        float* r2 = r0 + h;
        float* i2 = i0 + h;
        float* r3 = r2 + q;
        float* i3 = i2 + q;
        SPECTRUM_NO_OVERLAP
        for (std::int32_t i = 0; i < q; ++i) {
            const float x0r = r0[i], x0i = i0[i], x1r = r1[i], x1i = i1[i];
            const float x2r = r2[i], x2i = i2[i], x3r = r3[i], x3i = i3[i];
            const Twiddled y0 = twiddled(x0r - x2r, x0i - x2i, firstRe[i], firstIm[i]);
            const Twiddled y1 = twiddled(x1r - x3r, x1i - x3i, firstRe[q + i], firstIm[q + i]);
            const float y2r = x0r + x2r, y2i = x0i + x2i;
            const float y3r = x1r + x3r, y3i = x1i + x3i;
            const Twiddled z0 = twiddled(y0.Re - y1.Re, y0.Im - y1.Im, secondRe[i], secondIm[i]);
            const Twiddled z2 = twiddled(y2r - y3r, y2i - y3i, secondRe[i], secondIm[i]);
            r0[i] = z0.Re;
            i0[i] = z0.Im;
            r1[i] = y0.Re + y1.Re;
            i1[i] = y0.Im + y1.Im;
            r2[i] = z2.Re;
            i2[i] = z2.Im;
            r3[i] = y2r + y3r;
            i3[i] = y2i + y3i;
        }
    }
}

// The same two stages for short groups (h below 32), with the loops the other way round: for
// each i, whose twiddles every group shares, across the groups, so that the inner loop is
// long. The bits are those of stagePair.
SPECTRUM_CLONES
void stagePairAcross(float* re, float* im, const double* firstRe, const double* firstIm,
                     const double* secondRe, const double* secondIm, std::int32_t h, std::int32_t groups) {
    const std::int32_t q = h / 2;
    const std::int32_t stride = 2 * h;
    for (std::int32_t i = 0; i < q; ++i) {
        const double c0 = firstRe[i], s0 = firstIm[i];
        const double c1 = firstRe[q + i], s1 = firstIm[q + i];
        const double c2 = secondRe[i], s2 = secondIm[i];
        float* r0 = re + i;
        float* i0 = im + i;
        SPECTRUM_NO_OVERLAP
        for (std::int32_t g = 0; g < groups; ++g) {
            const std::int32_t p = g * stride;
            const float x0r = r0[p], x0i = i0[p], x1r = r0[p + q], x1i = i0[p + q];
            const float x2r = r0[p + h], x2i = i0[p + h], x3r = r0[p + h + q], x3i = i0[p + h + q];
            const Twiddled y0 = twiddled(x0r - x2r, x0i - x2i, c0, s0);
            const Twiddled y1 = twiddled(x1r - x3r, x1i - x3i, c1, s1);
            const float y2r = x0r + x2r, y2i = x0i + x2i;
            const float y3r = x1r + x3r, y3i = x1i + x3i;
            const Twiddled z0 = twiddled(y0.Re - y1.Re, y0.Im - y1.Im, c2, s2);
            const Twiddled z2 = twiddled(y2r - y3r, y2i - y3i, c2, s2);
            r0[p] = z0.Re;
            i0[p] = z0.Im;
            r0[p + q] = y0.Re + y1.Re;
            i0[p + q] = y0.Im + y1.Im;
            r0[p + h] = z2.Re;
            i0[p + h] = z2.Im;
            r0[p + h + q] = y2r + y3r;
            i0[p + h + q] = y2i + y3i;
        }
    }
}

// The last two stages (groups of 4 and of 2) over every block of four, whose twiddles are the
// same in every block: w(0) and w(N/4) for the first, w(0) for the second.
SPECTRUM_CLONES
void lastStagePair(float* re, float* im, std::int32_t length, float c0, float s0, float c1, float s1) {
    for (std::int32_t p = 0; p < length; p += 4) {
        const float x0r = re[p], x0i = im[p], x1r = re[p + 1], x1i = im[p + 1];
        const float x2r = re[p + 2], x2i = im[p + 2], x3r = re[p + 3], x3i = im[p + 3];
        const Twiddled y0 = twiddled(x0r - x2r, x0i - x2i, c0, s0);
        const Twiddled y1 = twiddled(x1r - x3r, x1i - x3i, c1, s1);
        const float y2r = x0r + x2r, y2i = x0i + x2i;
        const float y3r = x1r + x3r, y3i = x1i + x3i;
        const Twiddled z0 = twiddled(y0.Re - y1.Re, y0.Im - y1.Im, c0, s0);
        const Twiddled z2 = twiddled(y2r - y3r, y2i - y3i, c0, s0);
        re[p] = z0.Re;
        im[p] = z0.Im;
        re[p + 1] = y0.Re + y1.Re;
        im[p + 1] = y0.Im + y1.Im;
        re[p + 2] = z2.Re;
        im[p + 2] = z2.Im;
        re[p + 3] = y2r + y3r;
        im[p + 3] = y2i + y3i;
    }
}

// The bytes reversed, bit by bit.
constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
        table[b] = static_cast<std::uint8_t>(r);
    }
    return table;
}();

// The lowest `bits` (1 to 16) bits of k in reverse order.
inline std::uint32_t reversedBits(std::uint32_t k, int bits) {
    const std::uint32_t sixteen =
        (static_cast<std::uint32_t>(kReversedBytes[k & 0xFF]) << 8) | kReversedBytes[(k >> 8) & 0xFF];
    return sixteen >> (16 - bits);
}

// Every `stride`-th entry of the tables, as doubles side by side: a stage's twiddles.
SPECTRUM_CLONES
void gatherTwiddles(const float* cosine, const float* sine, std::int32_t count, std::int32_t stride,
                    double* toRe, double* toIm) {
    for (std::int32_t i = 0; i < count; ++i) {
        toRe[i] = cosine[i * stride];
        toIm[i] = sine[i * stride];
    }
}

// Where the outputs are put in order, so many floats past the start of the tables: the data's
// places and theirs then never lie a multiple of 4 KB apart, which would stall the reads behind
// the writes.
constexpr std::int32_t kOrderedSkew = 40;

// Element 2j of (re, im) to position j with its lowest `bits` bits reversed, for j below 2^bits.
// Tile by tile, 16 by 16, for longer transforms: j's top four bits and its lowest four swap
// places reversed, so a tile reads 16 runs of 16 and writes 16 runs of 16, and the scattered
// places a plain loop would write, far apart in memory, stay few at a time.
void putInOrder(const float* re, const float* im, int bits, float* toRe, float* toIm) {
    constexpr int kTileBits = 4;
    constexpr std::uint32_t kTile = 1u << kTileBits;
    const std::uint32_t count = 1u << bits;
    if (bits < 2 * kTileBits) {
        for (std::uint32_t j = 0; j < count; ++j) {
            const std::uint32_t k = bits == 0 ? 0 : reversedBits(j, bits);
            toRe[k] = re[2 * j];
            toIm[k] = im[2 * j];
        }
        return;
    }
    const int middleBits = bits - 2 * kTileBits;
    const int topShift = bits - kTileBits;
    for (std::uint32_t m = 0; m < (1u << middleBits); ++m) {
        const std::uint32_t middle = m << kTileBits;
        const std::uint32_t middleReversed = (middleBits == 0 ? 0 : reversedBits(m, middleBits)) << kTileBits;
        for (std::uint32_t a = 0; a < kTile; ++a) {
            const std::uint32_t from = (a << topShift) | middle;
            const std::uint32_t to = middleReversed | reversedBits(a, kTileBits);
            for (std::uint32_t c = 0; c < kTile; ++c) {
                const std::uint32_t k = (reversedBits(c, kTileBits) << topShift) | to;
                toRe[k] = re[2 * (from | c)];
                toIm[k] = im[2 * (from | c)];
            }
        }
    }
}

// Magnitudes of the first N/2 outputs, already in order, scaled by 1/N.
SPECTRUM_CLONES
void magnitudes(const float* re, const float* im, std::int32_t half, std::int32_t length, float* out) {
    // N is a power of two: times 1/N is the same exact scaling as divided by N.
    const double scale = 1.0 / length;
    for (std::int32_t k = 0; k < half; ++k) {
        const auto a = static_cast<float>(static_cast<double>(re[k]) * scale);
        const auto b = static_cast<float>(static_cast<double>(im[k]) * scale);
        out[k] = static_cast<float>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
    }
}

}  // namespace

std::int32_t fftLengthFor(std::int64_t span) {
    if (span > kMaxFftLength) return kMaxFftLength;
    std::int32_t n = 2;
    while (n < kMaxFftLength && 2LL * n <= span) n *= 2;
    return n;
}

void twiddleTables(std::int32_t length, std::span<float> cosine, std::span<float> sine) {
    fillTables(length, cosine.data(), sine.data());
}

namespace {

// The spectrum of x into out, with the tables built for the call, or copied from tables made
// ahead when they are given.
void spectrumInto(std::span<const float> x, std::span<float> out, std::span<const float> cosineAhead,
                  std::span<const float> sineAhead) {
    const auto length = static_cast<std::int32_t>(x.size());
    const std::int32_t half = length / 2;
    const int stages = std::countr_zero(static_cast<std::uint32_t>(length));
    // The data, worked on in place; the tables; a stage pair's twiddles gathered side by side.
    // One block, not zero-filled (every element is written before it is read): a stage pair's
    // twiddles as doubles, the type they are multiplied in; the data, worked on in place; the
    // tables.
    const auto doubles = static_cast<std::size_t>(3 * half);
    const auto floats = static_cast<std::size_t>(2 * length + 2 * half + 2 * kOrderedSkew);
    const std::unique_ptr<std::byte[]> block(
        new std::byte[doubles * sizeof(double) + floats * sizeof(float)]);
    auto* firstRe = reinterpret_cast<double*>(block.get());
    double* firstIm = firstRe + half;
    double* secondRe = firstIm + half;
    double* secondIm = secondRe + half / 2;
    auto* re = reinterpret_cast<float*>(block.get() + doubles * sizeof(double));
    float* im = re + length;
    float* cosine = im + length;
    float* sine = cosine + half;
    std::copy(x.begin(), x.end(), re);
    std::fill(im, im + length, 0.0f);
    if (cosineAhead.empty()) {
        fillTables(length, cosine, sine);
    } else {
        std::copy_n(cosineAhead.begin(), half, cosine);
        std::copy_n(sineAhead.begin(), half, sine);
    }
    const auto gather = [&](double* toRe, double* toIm, std::int32_t count, std::int32_t stride) {
        gatherTwiddles(cosine, sine, count, stride, toRe, toIm);
    };
    int s = 1;
    if (stages % 2 != 0) {
        // An odd count of stages: the first alone.
        gather(firstRe, firstIm, half, 1);
        singleStage(re, im, firstRe, firstIm, half, 1);
        s = 2;
    }
    for (; s + 1 <= stages; s += 2) {
        const std::int32_t h = length >> s;
        const std::int32_t groups = std::int32_t{1} << (s - 1);
        if (h == 2) {
            lastStagePair(re, im, length, cosine[0], sine[0], cosine[groups], sine[groups]);
            break;
        }
        gather(firstRe, firstIm, h, groups);
        gather(secondRe, secondIm, h / 2, 2 * groups);
        if (h < 32) {
            stagePairAcross(re, im, firstRe, firstIm, secondRe, secondIm, h, groups);
        } else {
            stagePair(re, im, firstRe, firstIm, secondRe, secondIm, h, groups);
        }
    }
    // Output k is the element at k with its lowest log2 N bits reversed: for k below N/2 that is
    // an even element, 2j, whose k is j with its lowest log2 N - 1 bits reversed. They are put in
    // order in the space of the tables, which are done with.
    float* orderedRe = cosine + kOrderedSkew;
    float* orderedIm = orderedRe + half + kOrderedSkew;
    putInOrder(re, im, stages - 1, orderedRe, orderedIm);
    magnitudes(orderedRe, orderedIm, half, length, out.data());
    out[static_cast<std::size_t>(half)] = 0;
}

}  // namespace

void amplitudeSpectrum(std::span<const float> x, std::span<float> out) { spectrumInto(x, out, {}, {}); }

void amplitudeSpectrumWithTables(std::span<const float> x, std::span<const float> cosine,
                                 std::span<const float> sine, std::span<float> out) {
    spectrumInto(x, out, cosine, sine);
}

std::vector<float> amplitudeSpectrum(std::span<const float> x) {
    std::vector<float> out(x.size() / 2 + 1);
    amplitudeSpectrum(x, out);
    return out;
}

float spectrumPlace(std::int32_t element, std::int32_t length, double rateHz) {
    return static_cast<float>((element + 1) * (2.0 * rateHz / length));
}

std::int64_t spectrumElementAt(double halfHertz, std::int32_t length, double rateHz) {
    const double k = platform::roundHalfEven(halfHertz * length / (2.0 * rateHz)) - 1;
    if (!std::isfinite(k)) return -1;
    return static_cast<std::int64_t>(std::clamp(k, -1.0, 1e15));
}

void CalcFreqData(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                  const core::TimeZoom& drawnZoom) {
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return;
    core::LapChannelRecord* record = core::lapChannelAt(*outing, lap, channel);
    core::ChannelRecord* channelRecord = core::channelAt(*outing, channel);
    if (!record || !channelRecord) return;
    if (folder.TimeZoomRange.Start != drawnZoom.Start || folder.TimeZoomRange.End != drawnZoom.End)
        record->SpectrumValid = core::kFalse;
    if (record->SpectrumValid != 0) return;
    const core::SampleArray& samples = record->Samples;
    if (samples.empty()) return;
    const double rate = channelRecord->SampleRate;
    const double s0 = platform::roundHalfEven(rate * folder.TimeZoomRange.Start);
    const double s1 = platform::roundHalfEven(rate * folder.TimeZoomRange.End);
    if (!std::isfinite(s0) || !std::isfinite(s1)) return;
    const double span = std::min(s1, static_cast<double>(samples.upperBound())) - s0;
    const std::int32_t length = fftLengthFor(static_cast<std::int64_t>(std::clamp(span, -1.0, 1e9)));
    record->Spectrum.assign(static_cast<std::size_t>(length / 2 + 1), 0.0f);
    // Samples before the lap's first or after its last are a failure: the zeros stay, stale.
    if (s0 < 0 || s0 + length - 1 > samples.upperBound()) return;
    const auto first = static_cast<std::size_t>(s0);
    amplitudeSpectrum(samples.view().subspan(first, static_cast<std::size_t>(length)), record->Spectrum);
    record->SpectrumValid = core::kTrue;
}

}  // namespace analysis::spectrum
