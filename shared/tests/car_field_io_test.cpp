#include "shared/car_field_io.h"
#include "shared/stored_span.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Inner {
    std::int16_t A = 0;
    float B = 0.0f;
    std::array<char, 3> Text{};
    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.A, s.B, s.Text);
    }
};

struct Outer {
    std::uint8_t X = 0;
    std::array<Inner, 2> Inners{};
    std::int32_t Y = 0;
    std::array<std::int16_t, 3> Z{};
    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.X, s.Inners, s.Y, s.Z);
    }
};
constexpr std::size_t kOuterSize = 1 + 2 * (2 + 4 + 3) + 4 + 6;
static_assert(shared::storedSize<Outer>() == kOuterSize);

Bytes imageOf(const Outer& record) {
    Bytes out;
    shared::writeRecord(out, 0, record);
    return out;
}

Bytes pattern() {
    Bytes bytes(kOuterSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x81 + 7 * i);
    return bytes;
}

// The fields come out little-endian from where the record stores them.
TEST(FieldReader, ReadsNestedRecordsLittleEndianInStoredOrder) {
    const Bytes bytes = pattern();
    const Outer r = shared::readRecord<Outer>(bytes);
    EXPECT_EQ(r.X, bytes[0]);
    EXPECT_EQ(static_cast<std::uint16_t>(r.Inners[0].A), bytes[1] | bytes[2] << 8);
    EXPECT_EQ(static_cast<std::uint8_t>(r.Inners[1].Text[2]), bytes[18]);
    const std::uint32_t y =
        bytes[19] | bytes[20] << 8 | bytes[21] << 16 | static_cast<std::uint32_t>(bytes[22]) << 24;
    EXPECT_EQ(static_cast<std::uint32_t>(r.Y), y);
    EXPECT_EQ(static_cast<std::uint16_t>(r.Z[2]), bytes[27] | bytes[28] << 8);
    EXPECT_EQ(imageOf(r), bytes);
}

// A record cut short at every length reads what the bytes hold and zeros past them, exactly as
// the same bytes padded with zeros read whole; the reader marks the overrun and moves past the
// record.
TEST(FieldReader, ARecordCutShortReadsAsItsBytesPaddedWithZeros) {
    const Bytes bytes = pattern();
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const Bytes held(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        Bytes padded = held;
        padded.resize(kOuterSize, 0);

        platform::ByteReader in(held);
        shared::FieldReader reader(in);
        Outer r;
        reader(r);
        EXPECT_EQ(imageOf(r), padded);
        EXPECT_EQ(in.pos(), kOuterSize);
        EXPECT_EQ(in.overrun(), cut < kOuterSize);
    }
}

// A field, an entry of one and a field of an entry's record are found where the reader takes
// them, whatever the record's layout in memory (Outer is padded there, not when stored); a part
// of another object is none of the record's.
TEST(StoredSpanOf, FindsEachPartWhereTheReaderTakesIt) {
    const Outer r{};
    using Span = shared::StoredSpan;
    EXPECT_EQ(shared::storedSpanOf(r, r), (Span{0, kOuterSize}));
    EXPECT_EQ(shared::storedSpanOf(r, r.X), (Span{0, 1}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Inners), (Span{1, 18}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Inners[0]), (Span{1, 9}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Inners[1]), (Span{10, 9}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Inners[1].B), (Span{12, 4}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Inners[1].Text), (Span{16, 3}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Inners[1].Text[2]), (Span{18, 1}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Y), (Span{19, 4}));
    EXPECT_EQ(shared::storedSpanOf(r, r.Z[2]), (Span{27, 2}));

    const Outer other{};
    EXPECT_FALSE(shared::storedSpanOf(r, other.Y));
    const std::int32_t loose = 0;
    EXPECT_FALSE(shared::storedSpanOf(r, loose));
}

}  // namespace
