#include "platform/ui/thin_polyline.h"

#include <climits>
#include <cstdlib>
#include <utility>

namespace platform::ui {

namespace {

// The direction a segment was stepped in; a turn back along the same axis flips the axis' bits.
enum Direction : int {
    kNoDirection = 0,
    kTopToBottom = 0x1,
    kBottomToTop = 0x2,
    kVerticalMask = 0x3,
    kLeftToRight = 0x4,
    kRightToLeft = 0x8,
    kHorizontalMask = 0xc,
};

struct Pixel {
    int x = INT_MIN;
    int y = INT_MIN;
};

// 16.16 fixed-point quotient of two 26.6 lengths, truncated towards zero.
int fixedDiv(int x, int y) { return static_cast<int>(static_cast<long long>(x) * 65536 / y); }

class Stroker {
public:
    Stroker(const PixelRows& rows, std::uint32_t pixel) : m_rows(rows), m_pixel(pixel) {}

    // One segment between two points of whole pixels, in 26.6 fixed point. Between such points a
    // segment always steps at least one pixel along its major axis.
    void segment(int x1, int y1, int x2, int y2) {
        const int dx = std::abs(x2 - x1);
        const int dy = std::abs(y2 - y1);
        if (dx < dy) {
            step<true>(x1, y1, x2, y2);
        } else if (dx > 0) {
            step<false>(y1, x1, y2, x2);
        }
    }

private:
    // Steps along the major axis `m` (y when `vertical`), placing the minor coordinate `n`.
    template <bool vertical>
    void step(int n1, int m1, int n2, int m2) {
        constexpr int kForward = vertical ? kTopToBottom : kLeftToRight;
        constexpr int kBackward = vertical ? kBottomToTop : kRightToLeft;
        constexpr int kMask = vertical ? kVerticalMask : kHorizontalMask;
        int dir = kForward;
        bool swapped = false;
        if (m1 > m2) {
            swapped = true;
            std::swap(m1, m2);
            std::swap(n1, n2);
            dir = kBackward;
        }
        const int inc = fixedDiv(n2 - n1, m2 - m1);
        int n = n1 * (1 << 10);
        // A turn back along the same axis reaches half a pixel back over the turning point.
        if ((m_lastDir ^ kMask) == dir) {
            if (swapped) {
                m2 += 32;
            } else {
                m1 -= 32;
                n -= inc >> 1;
            }
        }

        int m = (m1 + 32) >> 6;
        int ms = (m2 + 32) >> 6;
        const int round = inc > 0 ? 32 : 0;
        n += ((m * (1 << 6)) + round - m1) * inc >> 6;
        Pixel first = at<vertical>(m, n >> 16);
        Pixel last = at<vertical>(ms - 1, (n + (ms - m - 1) * inc) >> 16);
        if (swapped) std::swap(first, last);

        const bool axisAligned = std::abs(inc) < (1 << 14);
        if (m_lastPixel.x > INT_MIN) {
            if (first.x == m_lastPixel.x && first.y == m_lastPixel.y) {
                // The pixel the last segment ended on is not set twice. (Between whole pixels a
                // segment stepped backwards never begins on it.)
                if (!swapped) {
                    ++m;
                    n += inc;
                }
            } else if (m_lastDir != dir &&
                       (((axisAligned && m_lastAxisAligned) && m_lastPixel.x != first.x &&
                         m_lastPixel.y != first.y) ||
                        (std::abs(m_lastPixel.x - first.x) > 1 || std::abs(m_lastPixel.y - first.y) > 1))) {
                // A turn that would leave a gap gets the missing pixel.
                if (swapped) {
                    ++ms;
                } else {
                    --m;
                    n -= inc;
                }
            }
        }
        m_lastDir = dir;
        m_lastAxisAligned = axisAligned;
        do {
            if constexpr (vertical) {
                set(n >> 16, m);
            } else {
                set(m, n >> 16);
            }
            n += inc;
        } while (++m < ms);
        m_lastPixel = last;
    }

    template <bool vertical>
    static Pixel at(int major, int minor) {
        return vertical ? Pixel{minor, major} : Pixel{major, minor};
    }
    void set(int x, int y) {
        if (x < 0 || x >= m_rows.width || y < 0 || y >= m_rows.height) return;
        m_rows.pixels[static_cast<std::ptrdiff_t>(y) * m_rows.stride + x] = m_pixel;
    }

    PixelRows m_rows;
    std::uint32_t m_pixel;
    Pixel m_lastPixel;
    int m_lastDir = kNoDirection;
    bool m_lastAxisAligned = false;
};

}  // namespace

bool drawsAsPainter(const PixelRows& rows, std::span<const PixelPoint> points) {
    // Beyond 16,384 pixels the 16.16 fixed-point steps would overflow.
    constexpr int kMaxPixels = 1 << 14;
    if (rows.width > kMaxPixels || rows.height > kMaxPixels) return false;
    if (points.size() < 2 || points.size() > 0xffff) return false;
    if (points.front() == points.back()) return false;
    for (const PixelPoint& p : points) {
        if (p.x < 0 || p.x >= rows.width || p.y < 0 || p.y >= rows.height) return false;
    }
    return true;
}

void drawThinPolyline(const PixelRows& rows, std::span<const PixelPoint> points, std::uint32_t pixel) {
    Stroker stroker(rows, pixel);
    const std::size_t n = points.size();
    for (std::size_t k = 1; k < n; ++k) {
        const PixelPoint from = points[k - 1];
        const PixelPoint to = points[k];
        stroker.segment(from.x * 64, from.y * 64, to.x * 64, to.y * 64);
    }
}

}  // namespace platform::ui
