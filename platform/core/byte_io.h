#pragma once
// Little-endian reading and writing of packed records, messages and samples. Every stored
// record and every wire format goes through these: integers are assembled with shifts and
// floats through bit_cast, so the layout never depends on the host or on struct packing.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

/// The little-endian value of type T (integer or floating point) at p, which must hold
/// sizeof(T) bytes; for loops over a buffer whose length was checked once.
template <std::size_t N>
using UnsignedOfSize = std::conditional_t<
    N == 1, std::uint8_t,
    std::conditional_t<N == 2, std::uint16_t, std::conditional_t<N == 4, std::uint32_t, std::uint64_t>>>;

template <typename T>
T loadLittle(const std::uint8_t* p) {
    using U = UnsignedOfSize<sizeof(T)>;
    // Shifts by constants, so the compiler makes one load of them on a little-endian host.
    const U v = [p]<std::size_t... I>(std::index_sequence<I...>) {
        return static_cast<U>((U{0} | ... | static_cast<U>(static_cast<U>(p[I]) << (8 * I))));
    }
    (std::make_index_sequence<sizeof(T)>{});
    return std::bit_cast<T>(v);
}

/// Reads fields in order from a byte span; reads past the end yield zeros and set overrun().
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t pos = 0)
        : m_bytes(bytes), m_pos(pos) {}

    std::size_t pos() const { return m_pos; }
    void seek(std::size_t pos) { m_pos = pos; }
    void skip(std::size_t n) { m_pos += n; }
    std::size_t size() const { return m_bytes.size(); }
    std::size_t remaining() const { return m_pos < m_bytes.size() ? m_bytes.size() - m_pos : 0; }
    bool overrun() const { return m_overrun; }
    /// The next n bytes when the span holds all of them, else null; the position stays.
    const std::uint8_t* inside(std::size_t n) const {
        return m_pos < m_bytes.size() && m_bytes.size() - m_pos >= n ? m_bytes.data() + m_pos : nullptr;
    }

    /// The next field of type T (integer or floating point).
    template <typename T>
    T next() {
        return std::bit_cast<T>(static_cast<UnsignedOfSize<sizeof(T)>>(take<sizeof(T)>()));
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(take<1>()); }
    std::int8_t i8() { return static_cast<std::int8_t>(take<1>()); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take<2>()); }
    std::int16_t i16() { return static_cast<std::int16_t>(take<2>()); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take<4>()); }
    std::int32_t i32() { return static_cast<std::int32_t>(take<4>()); }
    std::uint64_t u64() { return take<8>(); }
    std::int64_t i64() { return static_cast<std::int64_t>(take<8>()); }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    /// An unsigned field of 0 to 8 bytes.
    std::uint64_t unsignedOf(std::size_t n) { return take(static_cast<int>(n)); }

    template <std::size_t N>
    std::array<char, N> chars() {
        std::array<char, N> out{};
        bytes(std::span(reinterpret_cast<std::uint8_t*>(out.data()), N));
        return out;
    }
    template <std::size_t N>
    std::array<std::uint8_t, N> bytes() {
        std::array<std::uint8_t, N> out{};
        bytes(out);
        return out;
    }
    void bytes(std::span<std::uint8_t> out) {
        const std::size_t inside = std::min(remaining(), out.size());
        if (inside > 0) std::memcpy(out.data(), m_bytes.data() + m_pos, inside);
        m_pos += inside;
        for (auto& c : out.subspan(inside)) c = u8();  // beyond the end: zeros, and overrun is set
    }

private:
    // A field of N bytes: one whose bytes all lie inside is assembled by shifts the compiler
    // unrolls (and joins into one load), as every record and sample field is read this way.
    template <std::size_t N>
    std::uint64_t take() {
        if (m_pos < m_bytes.size() && m_bytes.size() - m_pos >= N) {
            const std::uint8_t* p = m_bytes.data() + m_pos;
            m_pos += N;
            return loadLittle<UnsignedOfSize<N>>(p);
        }
        return take(static_cast<int>(N));
    }

    std::uint64_t take(int n) {
        std::uint64_t v = 0;
        const auto count = static_cast<std::size_t>(n);
        if (m_pos < m_bytes.size() && m_bytes.size() - m_pos >= count) {
            // The whole field lies inside: no test per byte.
            const std::uint8_t* p = m_bytes.data() + m_pos;
            for (std::size_t i = 0; i < count; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
            m_pos += count;
            return v;
        }
        for (int i = 0; i < n; ++i) {
            std::uint64_t b = 0;
            if (m_pos < m_bytes.size()) {
                b = m_bytes[m_pos];
            } else {
                m_overrun = true;
            }
            ++m_pos;
            v |= b << (8 * i);
        }
        return v;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos;
    bool m_overrun = false;
};

/// Writes fields at a position of a byte buffer, growing it as needed.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out, std::size_t pos = 0) : m_out(out), m_pos(pos) {}

    std::size_t pos() const { return m_pos; }
    void seek(std::size_t pos) { m_pos = pos; }

    void u8(std::uint8_t v) { put(v, 1); }
    void i8(std::int8_t v) { put(static_cast<std::uint8_t>(v), 1); }
    void u16(std::uint16_t v) { put(v, 2); }
    void i16(std::int16_t v) { put(static_cast<std::uint16_t>(v), 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    void i64(std::int64_t v) { put(static_cast<std::uint64_t>(v), 8); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }

    template <std::size_t N>
    void chars(const std::array<char, N>& a) {
        for (char c : a) u8(static_cast<std::uint8_t>(c));
    }
    void bytes(std::span<const std::uint8_t> b) {
        for (auto c : b) u8(c);
    }
    void zeros(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) u8(0);
    }

private:
    void put(std::uint64_t v, int n) {
        if (m_out.size() < m_pos + static_cast<std::size_t>(n))
            m_out.resize(m_pos + static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i)
            m_out[m_pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        m_pos += static_cast<std::size_t>(n);
    }

    std::vector<std::uint8_t>& m_out;
    std::size_t m_pos;
};

}  // namespace platform
