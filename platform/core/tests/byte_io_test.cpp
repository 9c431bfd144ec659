#include "platform/core/byte_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every field width, starting at every position of a short buffer: the bytes inside read
// little-endian, those past the end as zeros, and a field that runs past the end marks the
// overrun while the position moves on by the field's whole width.
TEST(ByteReader, ReadsFieldsLittleEndianAndZerosPastTheEnd) {
    const Bytes bytes{0x01, 0x82, 0x03, 0xF4, 0x05, 0x86, 0x07, 0xA8, 0x09, 0x9A};
    for (std::size_t start = 0; start <= bytes.size() + 1; ++start) {
        for (const std::size_t width : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " at " << start);
            std::uint64_t expected = 0;
            for (std::size_t i = 0; i < width; ++i) {
                if (start + i < bytes.size())
                    expected |= static_cast<std::uint64_t>(bytes[start + i]) << (8 * i);
            }
            platform::ByteReader in(bytes, start);
            std::uint64_t got = 0;
            switch (width) {
            case 1: got = in.u8(); break;
            case 2: got = in.u16(); break;
            case 4: got = in.u32(); break;
            default: got = in.u64(); break;
            }
            EXPECT_EQ(got, expected);
            EXPECT_EQ(in.pos(), start + width);
            EXPECT_EQ(in.overrun(), start + width > bytes.size());

            platform::ByteReader text(bytes, start);
            const auto chars = text.chars<4>();
            for (std::size_t i = 0; i < chars.size(); ++i) {
                EXPECT_EQ(static_cast<std::uint8_t>(chars[i]),
                          start + i < bytes.size() ? bytes[start + i] : 0);
            }
            EXPECT_EQ(text.overrun(), start + 4 > bytes.size());
        }
    }
    platform::ByteReader signedFields(bytes, 1);
    EXPECT_EQ(signedFields.i16(), 0x0382);
    EXPECT_EQ(signedFields.i32(), 0x078605F4);
    EXPECT_EQ(signedFields.i8(), -88);       // 0xA8
    EXPECT_EQ(signedFields.i16(), -0x65F7);  // 0x9A09
    EXPECT_FALSE(signedFields.overrun());
}

}  // namespace
