// What a program that has nothing new to save asks of the disk: nothing. A save of a setting the
// file holds already is no commit and no flush (a timer saving the same value at each tick would
// flush at each tick); and a read made on a window's thread under NoWaitForOthers meets another
// program's save held part way without waiting for it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/result.h"
#include "platform/core/settings_store.h"
#include "platform/core/tests/folder_trace.h"
#include "tools/testsupport/blocking_calls.h"
#include "tools/testsupport/held_save.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

constexpr const char* kSection = "Logpull\\ChannelData";

// Each save, in turn, in a traced child: whether the settings file was flushed while it ran.
struct SettingSave {
    const char* name;
    std::function<bool(platform::SettingsStore&)> save;
    bool flushes;
};

TEST(IdleSaves, ASaveOfTheValueTheFileHoldsIsNoCommitAndNoFlush) {
    test_support::ScratchDir dir;
    const std::string folder = dir.file("settings");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/settings.db";
    {
        auto made = platform::SettingsStore::open(path);
        ASSERT_TRUE(made) << made.message();
        ASSERT_TRUE((*made)->saveString(kSection, "ChannelValue", "-1"));
        ASSERT_TRUE((*made)->saveInt(kSection, "Count", 5));
    }
    using Store = platform::SettingsStore;
    const std::vector<SettingSave> saves{
        {"the value held, as a notice",
         [](Store& s) {
             Store::Deliberate notice(s);
             return s.saveString(kSection, "ChannelValue", "-1").ok();
         },
         false},
        {"the value held, again", [](Store& s) { return s.saveString(kSection, "ChannelValue", "-1").ok(); },
         false},
        {"the value held, by a name in another case",
         [](Store& s) { return s.saveString("logpull\\channeldata", "channelvalue", "-1").ok(); }, false},
        {"the number held", [](Store& s) { return s.saveInt(kSection, "Count", 5).ok(); }, false},
        {"the number held, as text", [](Store& s) { return s.saveString(kSection, "Count", "5").ok(); },
         false},
        {"the value held, set by the user",
         [](Store& s) {
             Store::Deliberate userSet(s, Store::Deliberate::Kind::UserSet);
             return s.saveString(kSection, "ChannelValue", "-1").ok();
         },
         false},
        {"the value held, at a close",
         [](Store& s) {
             Store::ChangesOnly close(s);
             return s.saveString(kSection, "ChannelValue", "-1").ok();
         },
         false},
        {"another value", [](Store& s) { return s.saveString(kSection, "ChannelValue", "812").ok(); }, true},
        {"that value again", [](Store& s) { return s.saveString(kSection, "ChannelValue", "812").ok(); },
         false},
        // Another text of the same number is another value: a text setting keeps its own digits.
        {"the number held, in other digits",
         [](Store& s) { return s.saveString(kSection, "Count", "05").ok(); }, true},
        {"a value not there yet", [](Store& s) { return s.saveString(kSection, "CurrentLCU", "42").ok(); },
         true},
    };
    std::string whyNot;
    const auto trace = folder_trace::traceFolder(
        folder,
        [&] {
            auto store = platform::SettingsStore::open(path);
            if (!store) return false;
            folder_trace::mark();
            for (const SettingSave& save : saves) {
                if (!save.save(**store)) return false;
                folder_trace::mark();
            }
            return true;
        },
        whyNot);
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace && trace->workDone) << "the saves failed";

    // The steps between two marks are those of one save.
    std::vector<std::vector<std::string>> stepsOf;
    for (const std::string& step : trace->steps) {
        if (step == "mark") {
            stepsOf.emplace_back();
        } else if (!stepsOf.empty()) {
            stepsOf.back().push_back(step);
        }
    }
    ASSERT_EQ(stepsOf.size(), saves.size() + 1);
    for (std::size_t i = 0; i < saves.size(); ++i) {
        SCOPED_TRACE(saves[i].name);
        std::string flushed;
        bool wrote = false;
        for (const std::string& step : stepsOf[i]) {
            if (step.starts_with("flushed")) flushed += step + "; ";
            if (step.starts_with("wrote") || step.starts_with("made")) wrote = true;
        }
        EXPECT_EQ(!flushed.empty(), saves[i].flushes) << flushed;
        EXPECT_EQ(wrote, saves[i].flushes);
    }
    auto store = platform::SettingsStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ((*store)->getString(kSection, "ChannelValue"), "812");
    EXPECT_EQ((*store)->getString(kSection, "Count"), "05");
    EXPECT_EQ((*store)->getString(kSection, "CurrentLCU"), "42");
}

// Under NoWaitForOthers a read that meets another program's save held part way (its journal in
// use) fails at once, as a wait that ran out; without it the read waits for that save.
TEST(IdleSaves, AReadThatMustNotWaitMeetsAHeldSaveAndFailsAtOnce) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<test_support::HeldSave>(const std::string& file,
                                                              const std::string& other)>
            hold;
    };
    const Case cases[] = {
        {"written in place",
         [](const std::string& file, const std::string&) {
             return test_support::HeldSave::inPlace(file, std::vector<unsigned char>(64, 'n'));
         }},
        {"replaced with another file",
         [](const std::string& file, const std::string& other) {
             return test_support::HeldSave::paired(file, std::vector<unsigned char>(64, 'n'), other,
                                                   std::vector<unsigned char>(8, 'n'));
         }},
        {"replaced after another file",
         [](const std::string& file, const std::string& other) {
             return test_support::HeldSave::paired(other, std::vector<unsigned char>(8, 'n'), file,
                                                   std::vector<unsigned char>(64, 'n'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const std::string file = dir.file("CAR.CAL");
        const std::string other = dir.file("CHANNEL.DSC");
        ASSERT_TRUE(platform::writeFileAtomically(file, std::vector<std::uint8_t>(64, 'o')));
        ASSERT_TRUE(platform::writeFileAtomically(other, std::vector<std::uint8_t>(8, 'o')));
        auto held = c.hold(file, other);
        ASSERT_TRUE(held);
        {
            const platform::NoWaitForOthers noWait;
            const test_support::BlockingCalls waits;
            auto read = platform::readFile(file);
            if (read) {
                // The file of a paired save not yet replaced is whole as it stands.
                EXPECT_EQ(*read, std::vector<std::uint8_t>(64, 'o'));
            } else {
                EXPECT_EQ(read.code(), platform::ErrorCode::Timeout) << read.message();
            }
            EXPECT_EQ(waits.count(), 0) << "at once: no sleep, no lock another holds; " << waits.said();
        }
        ASSERT_TRUE(held->finish());
        auto read = platform::readFile(file);
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(*read, std::vector<std::uint8_t>(64, 'n'));
    }
}

}  // namespace
