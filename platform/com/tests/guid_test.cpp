/*
 * Checks that the braced registry form of a GUID is read into its numeric fields and written back
 * in upper case, and that other texts are refused.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

namespace platform::com {
namespace {

TEST(Guid, RegistryFormRoundTripsInUpperCase) {
    const auto g = parseGuid("{790a8912-7e97-4347-9508-2a6b9f962e7c}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x790A8912u);
    EXPECT_EQ(g->data2, 0x7E97u);
    EXPECT_EQ(g->data3, 0x4347u);
    EXPECT_EQ(g->data4[0], 0x95u);
    EXPECT_EQ(g->data4[7], 0x7Cu);
    EXPECT_EQ(toString(*g), "{790A8912-7E97-4347-9508-2A6B9F962E7C}");
}

TEST(Guid, MalformedTextsAreRejected) {
    // After the empty text: no braces, one digit short, G as a digit, a plus for a hyphen, and a
    // class name.
    const char* bad[] = {
        "",
        "790A8912-7E97-4347-9508-2A6B9F962E7C",
        "{790A8912-7E97-4347-9508-2A6B9F962E7}",
        "{790A8912-7E97-4347-9508-2A6B9F962E7G}",
        "{790A8912+7E97-4347-9508-2A6B9F962E7C}",
        "Pipewell.ZaqDataSender",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseGuid(text));
    }
}

}  // namespace
}  // namespace platform::com
