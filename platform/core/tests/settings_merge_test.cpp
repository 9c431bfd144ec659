#include "platform/core/settings_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/settings_store.h"
#include "tools/testsupport/scratch_dir.h"

namespace platform {
namespace {

using Text = std::optional<std::string>;

// One value of a section as the window read it (base), as the window holds it now, and as another
// program left it meanwhile (file): what is stored after the save, and the line the box would ask.
TEST(SettingsMerge, AWindowsSaveIsMergedAtTheValue) {
    const std::string asked = "Logpull\\Settings, Left: the file now holds ";
    const struct {
        const char* name;
        Text base, window, file;
        Text stored;      // after the save, no box answered
        std::string ask;  // the line asked about, or empty where nothing is
    } cases[] = {
        {"changed there only", "1", "1", "2", "2", {}},
        {"changed here only", "1", "3", "1", "3", {}},
        {"changed alike", "1", "3", "3", "3", {}},
        {"changed on both sides", "1", "3", "2", "2", asked + "2, this window 3"},
        {"removed here", "1", {}, "1", {}, {}},
        {"removed here, changed there", "1", {}, "2", "2", asked + "2, this window nothing"},
        {"changed here, removed there", "1", "3", {}, {}, asked + "nothing, this window 3"},
        {"made here", {}, "3", {}, "3", {}},
        {"made on both sides, unalike", {}, "3", "2", "2", asked + "2, this window 3"},
        {"emptied here, changed there", "1", "", "2", "2", asked + "2, this window an empty text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const std::string path = (dir.path() / "settings.db").string();
        auto other = SettingsStore::open(path);
        ASSERT_TRUE(other.ok());
        const auto put = [&](const Text& value) {
            if (value) {
                ASSERT_TRUE((*other)->saveString("Logpull\\Settings", "Left", *value));
            } else {
                ASSERT_TRUE((*other)->deleteValue("Logpull\\Settings", "Left"));
            }
        };
        put(c.base);
        ASSERT_TRUE((*other)->saveString("Logpull\\Settings", "Top", "5"));
        auto program = SettingsStore::open(path);
        ASSERT_TRUE(program.ok());
        const SettingsValues base{"Logpull\\Settings", {{"Left", c.base}, {"Top", "5"}}};
        SettingsValues window = base;
        window.set("LEFT", c.window);  // names compare without regard to case
        put(c.file);
        ASSERT_TRUE((*other)->saveString("Logpull\\Settings", "Top", "6"));  // another value, there only

        const Status saved = saveSettingsMerged(**program, std::span(&base, 1), std::span(&window, 1));
        EXPECT_EQ((*other)->find("Logpull\\Settings", "Left"), c.ask.empty() ? c.stored : c.file);
        EXPECT_EQ((*other)->getString("Logpull\\Settings", "Top"), "6");
        EXPECT_EQ((*other)->getAllSettings("Logpull\\Settings").size(),
                  1u + ((c.ask.empty() ? c.stored : c.file) ? 1 : 0))
            << "one row for the value, whatever the case of its name";
        if (c.ask.empty()) {
            EXPECT_TRUE(saved.ok()) << saved.error().message;
            continue;
        }
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.code(), ErrorCode::Changed);
        ASSERT_EQ(saved.error().changes.size(), 1u);
        const FileChange& change = saved.error().changes[0];
        EXPECT_EQ(change.path, path);
        EXPECT_EQ(change.name + ", " + change.field + ": the file now holds " + change.nowText +
                      ", this window " + change.windowText,
                  c.ask);
        // Yes: the window's value of exactly that goes over what the box showed.
        const WriteIntent yes = WriteIntent::Own.confirming(saved.error());
        ASSERT_TRUE(saveSettingsMerged(**program, std::span(&base, 1), std::span(&window, 1), yes).ok());
        EXPECT_EQ((*other)->find("Logpull\\Settings", "Left"), c.window);
        EXPECT_EQ((*other)->getString("Logpull\\Settings", "Top"), "6");
        // A change made after the box is asked about in turn.
        ASSERT_TRUE((*other)->saveString("Logpull\\Settings", "Left", "9"));
        EXPECT_EQ(saveSettingsMerged(**program, std::span(&base, 1), std::span(&window, 1), yes).code(),
                  ErrorCode::Changed);
        EXPECT_EQ((*other)->getString("Logpull\\Settings", "Left"), "9");
    }
}

}  // namespace
}  // namespace platform
