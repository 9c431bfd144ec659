#pragma once
// One list of fields serves reading, writing and sizing of a packed record. A record type
// names its fields once, in stored order, in a static member
//     template <class V, class S> static void visit(V& v, S& s) { v(s.A, s.B, ...); }
// and the three visitors below walk it. Because reader and writer walk the same list, an
// image read and written again is byte-identical, and the sizer lets the stored size of
// every record be checked at compile time.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/core/byte_io.h"

namespace shared {

template <class T>
constexpr std::size_t storedSize();

/// A record's visit() names all its fields in one call; this walks them one by one through the
/// visitor's own one-field calls. A visitor derives from it and brings its call in with
/// `using FieldByField<Visitor>::operator();`.
template <class Visitor>
class FieldByField {
public:
    template <class A, class B, class... Rest>
    constexpr void operator()(A&& a, B&& b, Rest&&... rest) {
        auto& self = static_cast<Visitor&>(*this);
        self(a);
        self(b);
        (self(rest), ...);
    }
};

/// Whether a field is a std::array (of values, records or arrays).
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

namespace detail {

/// Bytes known to hold a whole record: its fields are taken without a test each.
class InsideBytes {
public:
    explicit InsideBytes(const std::uint8_t* p) : m_p(p) {}

    template <class T>
    T next() {
        const T v = platform::loadLittle<T>(m_p);
        m_p += sizeof(T);
        return v;
    }
    void bytes(std::span<std::uint8_t> out) {
        std::memcpy(out.data(), m_p, out.size());
        m_p += out.size();
    }

private:
    const std::uint8_t* m_p;
};

/// Fills a record field by field from a source of little-endian fields.
template <class Source>
class BasicFieldReader : public FieldByField<BasicFieldReader<Source>> {
public:
    explicit BasicFieldReader(Source& in) : m_in(in) {}

    void operator()(std::uint8_t& x) { x = m_in.template next<std::uint8_t>(); }
    void operator()(char& x) { x = static_cast<char>(m_in.template next<std::uint8_t>()); }
    void operator()(std::int16_t& x) { x = m_in.template next<std::int16_t>(); }
    void operator()(std::uint16_t& x) { x = m_in.template next<std::uint16_t>(); }
    void operator()(std::int32_t& x) { x = m_in.template next<std::int32_t>(); }
    void operator()(float& x) { x = m_in.template next<float>(); }
    template <class T, std::size_t N>
    void operator()(std::array<T, N>& a) {
        for (auto& e : a) (*this)(e);
    }
    // Text and byte fields are taken whole.
    template <std::size_t N>
    void operator()(std::array<char, N>& a) {
        m_in.bytes(std::span(reinterpret_cast<std::uint8_t*>(a.data()), N));
    }
    template <std::size_t N>
    void operator()(std::array<std::uint8_t, N>& a) {
        m_in.bytes(a);
    }
    template <class T>
    requires requires(BasicFieldReader& v, T& t) { T::visit(v, t); }
    void operator()(T& t) {
        if constexpr (std::is_same_v<Source, platform::ByteReader>) {
            // A record the reader holds whole is read without a test per field.
            constexpr std::size_t size = storedSize<T>();
            if (const std::uint8_t* whole = m_in.inside(size)) {
                InsideBytes bytes(whole);
                BasicFieldReader<InsideBytes> inside(bytes);
                inside(t);
                m_in.skip(size);
                return;
            }
        }
        T::visit(*this, t);
    }
    using FieldByField<BasicFieldReader>::operator();

private:
    Source& m_in;
};

}  // namespace detail

/// Fills a record field by field from a ByteReader; a record cut short reads zeros past the
/// end and sets overrun().
using FieldReader = detail::BasicFieldReader<platform::ByteReader>;

namespace detail {

/// Bytes known to have room for a whole record: its fields are put without a test each.
class InsidePlace {
public:
    explicit InsidePlace(std::uint8_t* p) : m_p(p) {}

    void u8(std::uint8_t v) { *m_p++ = v; }
    void i16(std::int16_t v) { put(static_cast<std::uint16_t>(v)); }
    void u16(std::uint16_t v) { put(v); }
    void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v)); }
    void f32(float v) { put(std::bit_cast<std::uint32_t>(v)); }
    void bytes(std::span<const std::uint8_t> b) {
        std::memcpy(m_p, b.data(), b.size());
        m_p += b.size();
    }

private:
    template <class U>
    void put(U v) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(m_p, &v, sizeof(U));
        } else {
            for (std::size_t i = 0; i < sizeof(U); ++i) m_p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        m_p += sizeof(U);
    }

    std::uint8_t* m_p;
};

/// Writes a record field by field into a sink of little-endian fields.
template <class Sink>
class BasicFieldWriter : public FieldByField<BasicFieldWriter<Sink>> {
public:
    explicit BasicFieldWriter(Sink& out) : m_out(out) {}

    void operator()(const std::uint8_t& x) { m_out.u8(x); }
    void operator()(const char& x) { m_out.u8(static_cast<std::uint8_t>(x)); }
    void operator()(const std::int16_t& x) { m_out.i16(x); }
    void operator()(const std::uint16_t& x) { m_out.u16(x); }
    void operator()(const std::int32_t& x) { m_out.i32(x); }
    void operator()(const float& x) { m_out.f32(x); }
    template <class T, std::size_t N>
    void operator()(const std::array<T, N>& a) {
        for (const auto& e : a) (*this)(e);
    }
    // Text and byte fields are put whole.
    template <std::size_t N>
    void operator()(const std::array<char, N>& a) {
        m_out.bytes(std::span(reinterpret_cast<const std::uint8_t*>(a.data()), N));
    }
    template <std::size_t N>
    void operator()(const std::array<std::uint8_t, N>& a) {
        m_out.bytes(a);
    }
    template <class T>
    requires requires(BasicFieldWriter& v, const T& t) { T::visit(v, t); }
    void operator()(const T& t) { T::visit(*this, t); }
    using FieldByField<BasicFieldWriter>::operator();

private:
    Sink& m_out;
};

}  // namespace detail

/// Writes a record field by field through a ByteWriter.
using FieldWriter = detail::BasicFieldWriter<platform::ByteWriter>;

/// Counts the stored bytes of a record; usable in constant expressions.
class FieldSizer : public FieldByField<FieldSizer> {
public:
    constexpr std::size_t size() const { return m_size; }

    constexpr void operator()(const std::uint8_t&) { m_size += 1; }
    constexpr void operator()(const char&) { m_size += 1; }
    constexpr void operator()(const std::int16_t&) { m_size += 2; }
    constexpr void operator()(const std::uint16_t&) { m_size += 2; }
    constexpr void operator()(const std::int32_t&) { m_size += 4; }
    constexpr void operator()(const float&) { m_size += 4; }
    template <class T, std::size_t N>
    constexpr void operator()(const std::array<T, N>&) {
        FieldSizer one;
        one(T{});
        m_size += N * one.size();
    }
    template <class T>
    requires requires(FieldSizer& v, const T& t) { T::visit(v, t); }
    constexpr void operator()(const T& t) { T::visit(*this, t); }
    using FieldByField<FieldSizer>::operator();

private:
    std::size_t m_size = 0;
};

/// The stored size of a record type, from its field list.
template <class T>
constexpr std::size_t storedSize() {
    FieldSizer sizer;
    sizer(T{});
    return sizer.size();
}

/// A record read from the start of a byte span (missing bytes read as zero).
template <class T>
T readRecord(std::span<const std::uint8_t> bytes) {
    T record{};
    platform::ByteReader in(bytes);
    FieldReader reader(in);
    reader(record);
    return record;
}

/// A record written into a byte buffer at a position.
template <class T>
void writeRecord(std::vector<std::uint8_t>& out, std::size_t pos, const T& record) {
    // Room for the whole record first: its fields then go in place, growing nothing.
    constexpr std::size_t size = storedSize<T>();
    if (out.size() < pos + size) out.resize(pos + size, 0);
    detail::InsidePlace place(out.data() + pos);
    detail::BasicFieldWriter<detail::InsidePlace> writer(place);
    writer(record);
}

}  // namespace shared
