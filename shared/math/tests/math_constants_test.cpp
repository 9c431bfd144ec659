// The constant file "CONSTANT.DEF" and the rule that resolves linked values.
#include "shared/math/math_constants.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/math/tests/setup_folder.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/save_race.h"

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
            SaveGlobalConstants(setup(), {{"Gain", "-1"}}, {}, read, platform::WriteIntent::Own).ok());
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

// A save of the constants over the file as another program left it: the same constants write
// nothing (the file keeps its entry and time); a file changed since it was read, or replaced by one
// of another kind, is not written over unasked and is written once the user confirmed.
TEST_F(ConstantFile, ASaveGoesOnlyOverTheFileAsRead) {
    const std::string mine = "[ZAQ Global Constants]\r\nMass = 600\r\n";
    struct Case {
        const char* name;
        const char* meanwhile;  // what another program saved; none: nothing
        std::vector<ConstantRecord> saved;
        platform::ErrorCode refusedAs;  // None: written (or nothing to write)
        const char* holds;              // the file afterwards
    } cases[] = {
        {"the same constants, nothing meanwhile",
         nullptr,
         {{"Mass", "600"}},
         platform::ErrorCode::None,
         "[ZAQ Global Constants]\r\nMass = 600\r\n"},
        {"a change, nothing meanwhile",
         nullptr,
         {{"Mass", "610"}},
         platform::ErrorCode::None,
         "[ZAQ Global Constants]\r\nMass = 610\r\n"},
        {"a change, the file saved meanwhile",
         "[ZAQ Global Constants]\r\nMass = 700\r\n",
         {{"Mass", "610"}},
         platform::ErrorCode::Changed,
         "[ZAQ Global Constants]\r\nMass = 700\r\n"},
        {"a change, the file replaced by another kind: never written over",
         "MZ\x01\x02",
         {{"Mass", "610"}},
         platform::ErrorCode::Refused,
         "MZ\x01\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("CONSTANT.DEF", mine);
        ConstantsLoad load = LoadGlobalConstants(setup());
        if (c.meanwhile)
            test_support::saveMeanwhile(
                dir / "CONSTANT.DEF",
                std::vector<std::uint8_t>(c.meanwhile, c.meanwhile + std::strlen(c.meanwhile)));
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        std::filesystem::last_write_time(dir / "CONSTANT.DEF", old);
        platform::FileState state = load.State;
        const auto saved =
            SaveGlobalConstants(setup(), c.saved, load.Layout, state, platform::WriteIntent::Own);
        EXPECT_EQ(saved.code(), c.refusedAs) << saved.message();
        EXPECT_EQ(read("CONSTANT.DEF"), c.holds);
        if (std::string(c.holds) != "[ZAQ Global Constants]\r\nMass = 610\r\n") {
            EXPECT_EQ(std::filesystem::last_write_time(dir / "CONSTANT.DEF"), old);
        }
        if (saved.code() == platform::ErrorCode::Changed) {
            ASSERT_TRUE(SaveGlobalConstants(setup(), c.saved, load.Layout, state,
                                            platform::WriteIntent::Own.confirming(saved.error())));
            EXPECT_EQ(read("CONSTANT.DEF"), "[ZAQ Global Constants]\r\nMass = 610\r\n");
        }
    }
}

// A save of the constants races another writer that lands at a random moment during it (the load,
// the change and the save): another save of the suite, and a program writing the way another copy
// of the suite does. Each save is written before the other's or refused as changed, never lost.
TEST_F(ConstantFile, NoSaveIsLostToAnotherWriterLandingDuringIt) {
    const auto valueOf = [this](const std::string& name) {
        const ConstantsLoad load = LoadGlobalConstants(setup());
        for (const ConstantRecord& c : load.Constants)
            if (c.Name == name) return c.Value;
        return std::string();
    };
    const auto saveAs = [this](const std::string& name) {
        return [this, name](int n) {
            ConstantsLoad load = LoadGlobalConstants(setup());
            for (ConstantRecord& c : load.Constants)
                if (c.Name == name) c.Value = std::to_string(n);
            const auto saved = SaveGlobalConstants(setup(), load.Constants, load.Layout, load.State,
                                                   platform::WriteIntent::Own);
            if (!saved) {
                EXPECT_EQ(saved.code(), platform::ErrorCode::Changed) << saved.message();
            }
            return saved.ok();
        };
    };
    const auto anotherCopysSave = [this](int n) {
        auto lock = platform::lockForWriting((dir / "CONSTANT.DEF").string());
        EXPECT_TRUE(lock.ok());
        std::string text = read("CONSTANT.DEF");
        const std::size_t at = text.find("Theirs = ");
        text = text.substr(0, at) + "Theirs = " + std::to_string(n) + "\r\n";
        EXPECT_TRUE(platform::writeFileAtomically(
                        (dir / "CONSTANT.DEF").string(),
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                        .ok());
        return true;
    };
    // Odd rounds race another save of the suite, even ones a writer as another copy writes.
    const auto other = [&, anotherSave = saveAs("Theirs")](int n) {
        return n % 2 ? anotherSave(n) : anotherCopysSave(n);
    };
    write("CONSTANT.DEF", "[ZAQ Global Constants]\r\nMine = 0\r\nTheirs = 0\r\n");
    const test_support::SaveRace race{saveAs("Mine"), other,
                                      [&](int n) { return valueOf("Mine") == std::to_string(n); },
                                      [&](int n) { return valueOf("Theirs") == std::to_string(n); }};
    EXPECT_EQ(test_support::runSaveRace(race, 200, 3000), "");
}

}  // namespace
}  // namespace shared::math
