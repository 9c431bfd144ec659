/*
 * Pins down the link message format: the encoded bytes, the length limits of a header and the
 * reading of a tag field.
 */
#include "pipewell/link_message.h"

#include <gtest/gtest.h>

namespace pipewell {
namespace {

TEST(LinkMessage, TagAndDataMakeTheDocumentedBytes) {
    const std::uint8_t data[] = {1, 2, 3};
    // Both lengths come first, as 4-byte little-endian numbers. The tag length counts the closing
    // NUL, so "abc" gives 4.
    EXPECT_EQ(encodeLinkMessage("abc", data),
              (std::vector<std::uint8_t>{4, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 1, 2, 3}));
    const std::uint8_t one[] = {9};
    // An empty tag still takes one byte, its NUL.
    EXPECT_EQ(encodeLinkMessage("", one), (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0, 9}));
}

TEST(LinkMessage, HeaderLimitsAreThoseOfTheListener) {
    // The accepted ranges are 1 to 80 for the tag and 1 to 4096 for the data, tried at both edges
    // and just outside.
    const struct {
        std::int32_t tag, data;
        bool ok;
    } cases[] = {
        {1, 1, true},     {80, 4096, true}, {0, 1, false},  {1, 0, false},         {81, 1, false},
        {1, 4097, false}, {-1, 1, false},   {1, -5, false}, {INT32_MIN, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + "/" + std::to_string(c.data));
        EXPECT_EQ(withinLinkLimits(LinkHeader{c.tag, c.data}), c.ok);
    }
    // Lengths are signed: four 0xFF bytes read as -1, and 00 10 00 00 is 0x1000, or 4096.
    const std::uint8_t bytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x00, 0x00};
    const LinkHeader h = decodeLinkHeader(bytes);
    EXPECT_EQ(h.tagLength, -1);
    EXPECT_EQ(h.dataLength, 4096);
}

TEST(LinkMessage, TagFieldEndsAtItsFirstNulAndNeedsOne) {
    const std::uint8_t plain[] = {'a', 'b', 0};
    const std::uint8_t early[] = {'a', 0, 'c', 0};
    // Without a NUL the field yields no tag at all, which differs from an empty tag.
    const std::uint8_t none[] = {'a', 'b', 'c'};
    EXPECT_EQ(tagOfField(plain), "ab");
    EXPECT_EQ(tagOfField(early), "a");
    EXPECT_FALSE(tagOfField(none));
}

}  // namespace
}  // namespace pipewell
