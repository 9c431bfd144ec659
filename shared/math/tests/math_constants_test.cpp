// The constant file "CONSTANT.DEF" and the rule that resolves linked values.
#include "shared/math/math_constants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shared/math/tests/setup_folder.h"

namespace shared::math {
namespace {

using ConstantFile = SetupFolder;

TEST_F(ConstantFile, FailedSavesAreReportedAndLeaveTheOldFile) {
    // A setup folder that is a file: nothing can be written there.
    write("NOTAFOLDER", "x");
    platform::FileState none;
    EXPECT_FALSE(SaveGlobalConstants((dir / "NOTAFOLDER").string(), {{"Gain", "-1"}}, {}, none,
                                     platform::WriteIntent::Own)
                     .ok());

    write("CONSTANT.DEF", "[ZAQ Global Constants]\r\nRatio = 2.5\r\n");
    // A folder that refuses writing (unless the tests run with rights that ignore it).
    ::chmod(dir.c_str(), 0500);
    if (::access(dir.c_str(), W_OK) != 0) {
        platform::FileState read;
        EXPECT_FALSE(
            SaveGlobalConstants(setup(), {{"Gain", "-1"}}, {}, read, platform::WriteIntent::Confirmed).ok());
    }
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(read("CONSTANT.DEF"), "[ZAQ Global Constants]\r\nRatio = 2.5\r\n");
}

TEST_F(ConstantFile, GlobalConstantsLoadAndSave) {
    write("CONSTANT.DEF",
          "[ZAQ Global Constants]\r\nMass = 600\r\nPi=3.1416\r\n=5\r\nEmpty=\r\nSplit = 1,5\r\n"
          "Link = App|Topic!Item\r\n");
    ConstantsLoad load = LoadGlobalConstants(setup());
    const std::vector<ConstantRecord> expected = {
        {"Mass", "600"}, {"Pi", "3.1416"}, {"Empty", ""}, {"Split", "1"}, {"Link", "App|Topic!Item"}};
    EXPECT_EQ(load.Constants, expected);
    EXPECT_TRUE(load.Messages.empty());

    ASSERT_TRUE(SaveGlobalConstants(setup(), {{"Ratio", "2.5"}, {"Gain", " -1 "}}, {}, load.State,
                                    platform::WriteIntent::Own)
                    .ok());
    EXPECT_EQ(read("CONSTANT.DEF"), "[ZAQ Global Constants]\r\nRatio = 2.5\r\nGain =  -1 \r\n");
    ASSERT_TRUE(SaveGlobalConstants(setup(), {}, {}, load.State, platform::WriteIntent::Own).ok());
    EXPECT_EQ(read("CONSTANT.DEF"), "[ZAQ Global Constants]\r\n");
    EXPECT_TRUE(LoadGlobalConstants((dir / "missing").string()).Constants.empty());
}

TEST_F(ConstantFile, OneLimitForLoadingConstants) {
    // 513 constants load whole; the old reader stopped at 511.
    std::string text = "[ZAQ Global Constants]\r\n";
    for (int k = 0; k < 513; ++k) text += "C" + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
    write("CONSTANT.DEF", text);
    ConstantsLoad whole = LoadGlobalConstants(setup());
    EXPECT_EQ(whole.Constants.size(), 513u);
    EXPECT_FALSE(whole.State.isPartial());
    write("CONSTANT.DEF", text + "More = 1\r\n");
    ConstantsLoad cut = LoadGlobalConstants(setup());
    EXPECT_EQ(cut.Constants.size(), 513u);
    EXPECT_TRUE(cut.State.isPartial());
    ASSERT_EQ(cut.Messages.size(), 1u);
    EXPECT_EQ(cut.Messages[0].Title, "Load Constants");
    EXPECT_NE(cut.Messages[0].Text.find("the last 1 of its 514 constants"), std::string::npos)
        << cut.Messages[0].Text;
}

// A link is asked of the resolver whenever its value is needed, so every compile sees the
// linked value as it is then.
TEST(ConstantLinks, ALinkAsksItsResolverOnEveryCallAndDefaultsToZero) {
    struct Counting : ConstantLinkResolver {
        int calls = 0;
        std::string Fetch(std::string_view topic, std::string_view item) override {
            ++calls;
            return topic == "App|Topic" && item == "Item" ? std::to_string(10 * calls) : "wrong";
        }
    };
    auto resolver = std::make_shared<Counting>();
    const ConstantLinks links(resolver);
    EXPECT_EQ(links.ResolveConstantLink(" App|Topic!Item"), "10");
    EXPECT_EQ(links.ResolveConstantLink(" App|Topic!Item"), "20");
    EXPECT_EQ(links.ResolveConstantLink("!notalink"), "!notalink");
    EXPECT_EQ(links.ResolveConstantLink("2.5"), "2.5");
    EXPECT_EQ(resolver->calls, 2);
    EXPECT_EQ(ConstantLinks{}.ResolveConstantLink("App|Topic!Item"), "0.0");
}

}  // namespace
}  // namespace shared::math
