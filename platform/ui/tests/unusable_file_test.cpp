#include "platform/ui/unusable_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/field_merge.h"
#include "platform/core/file_util.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::FileState;

// The box before a save the user asked for takes the file's state again when it opens: a file
// put right since it was found unusable is not said to be unusable for the old reason, one that
// is still unusable is said with the reason it has now, and a file that is still the version read
// needs no box at all.
TEST(ReplaceQuestion, TakesTheFilesStateAgainWhenTheBoxOpens) {
    test_support::ScratchDir scratch;
    const fs::path file = scratch.path() / "CONSTANT.DEF";
    const Bytes good(30, 'k');
    const QString replacement = QStringLiteral("the constants shown");
    struct Case {
        const char* name;
        FileState (*atRead)(const fs::path& file, const Bytes& good);
        void (*meanwhile)(const fs::path& file, const Bytes& good);
        std::vector<const char*> says;  // empty: no box
        std::vector<const char*> saysNot;
    } cases[] = {
        {"unusable when read, put right since",
         [](const fs::path& f, const Bytes&) {
             return FileState::unusable(f.string(), "it is a link to nothing");
         },
         [](const fs::path& f, const Bytes& g) { test_support::restoreFile(f, g); },
         {"could not be read when it was opened (it is a link to nothing)",
          "Replace it with the constants shown?"},
         {"could not be read:\n"}},
        {"unusable when read, unusable now for another reason",
         [](const fs::path& f, const Bytes&) {
             return FileState::unusable(f.string(), "it is a link to nothing");
         },
         [](const fs::path& f, const Bytes& g) {
             ASSERT_FALSE(test_support::makeFileForm(f, test_support::FileForm::Folder, g));
         },
         {"could not be read:\n"},
         {"link to nothing"}},
        {"read and still the version read",
         [](const fs::path& f, const Bytes& g) {
             test_support::restoreFile(f, g);
             return FileState::read(f.string(), g);
         },
         [](const fs::path&, const Bytes&) {},
         {},
         {}},
        {"read, saved by another program since",
         [](const fs::path& f, const Bytes& g) {
             test_support::restoreFile(f, g);
             return FileState::read(f.string(), g);
         },
         [](const fs::path& f, const Bytes&) { test_support::saveMeanwhile(f, Bytes(31, 'z')); },
         {"changed since it was read"},
         {}},
        {"read only in part",
         [](const fs::path& f, const Bytes& g) {
             test_support::restoreFile(f, g);
             auto state = FileState::read(f.string(), g);
             state.keptOnlyPart("8 of its 40 definitions");
             return state;
         },
         [](const fs::path&, const Bytes&) {},
         {"holds more than was read: 8 of its 40 definitions"},
         {}},
        {"not there when looked for, made since",
         [](const fs::path& f, const Bytes&) { return FileState::absent(f.string()); },
         [](const fs::path& f, const Bytes& g) { test_support::restoreFile(f, g); },
         {"is there, and it was not read"},
         {}},
        {"not there when looked for, still not there",
         [](const fs::path& f, const Bytes&) { return FileState::absent(f.string()); },
         [](const fs::path&, const Bytes&) {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(file, ignored);
        const FileState state = c.atRead(file, good);
        c.meanwhile(file, good);
        const std::string question = platform::ui::replaceQuestion(state, replacement).toStdString();
        if (c.says.empty()) {
            EXPECT_EQ(question, "");
        }
        for (const char* text : c.says) EXPECT_NE(question.find(text), std::string::npos) << question;
        for (const char* text : c.saysNot) EXPECT_EQ(question.find(text), std::string::npos) << question;
        if (!c.says.empty()) {
            EXPECT_NE(question.find(file.string()), std::string::npos) << question;
        }
    }
}

// Where the caller has its own reader, the box asks it: a file that reads but holds more than
// the reader keeps is said so, though no read before found anything wrong.
TEST(ReplaceQuestion, AsksTheCallersReaderWhereItHasOne) {
    test_support::ScratchDir scratch;
    const fs::path file = scratch.path() / "OBMATH.DEF";
    test_support::restoreFile(file, Bytes(12, 'm'));
    const FileState read = FileState::absent(file.string());
    const auto reread = [](const std::string& path) {
        auto state = FileState::read(path, *platform::readFile(path));
        state.keptOnlyPart("2 names longer than their field");
        return state;
    };
    const std::string question =
        platform::ui::replaceQuestion(read, QStringLiteral("the definitions"), reread).toStdString();
    EXPECT_NE(question.find("holds more than can be read: 2 names longer than their field"),
              std::string::npos)
        << question;
}

// What the box gives the write: nothing asked leaves the write the program's own, so it checks the
// version read when it is made; Yes confirms; a link that leads nowhere cannot be replaced whatever
// the user answers, so the box says why and offers no Yes.
TEST(AskToReplace, GivesTheWriteWhatTheUserWasAsked) {
    test_support::ScratchDir scratch;
    const fs::path file = scratch.path() / "CAR01.CAL";
    const Bytes good(24, 'c');
    using platform::ui::Answer;
    using platform::ui::Buttons;
    struct Case {
        const char* name;
        void (*meanwhile)(const fs::path& file);
        std::optional<Buttons> box;  // none: no box
        Answer answer;
        enum { Nothing, Own, ConfirmingTheFile } gives;
        const char* says;
    } cases[] = {
        {"still the version read", [](const fs::path&) {}, std::nullopt, Answer::Ok, Case::Own, ""},
        {"changed since, Yes", [](const fs::path& f) { test_support::saveMeanwhile(f, Bytes(24, 'x')); },
         Buttons::YesNo, Answer::Yes, Case::ConfirmingTheFile, "changed since it was read"},
        {"changed since, No", [](const fs::path& f) { test_support::saveMeanwhile(f, Bytes(24, 'x')); },
         Buttons::YesNo, Answer::No, Case::Nothing, "changed since it was read"},
        {"a link to nothing now",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink("/nonexistent-share/CAR01.CAL", f);
         },
         Buttons::OkOnly, Answer::Ok, Case::Nothing,
         "cannot be replaced: it is a link to /nonexistent-share/CAR01.CAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(file, ignored);
        test_support::restoreFile(file, good);
        const FileState read = FileState::read(file.string(), good);
        c.meanwhile(file);
        platform::ui::ScopedMessageHandler boxes;
        boxes.queueAnswer(c.answer);
        const auto intent = platform::ui::askToReplace(read, QStringLiteral("the car's setup"), "Save");
        ASSERT_EQ(intent.has_value(), c.gives != Case::Nothing);
        if (intent) {
            EXPECT_EQ(intent->isOwn(), c.gives == Case::Own);
            // Yes covers the file as the box showed it, and only that.
            EXPECT_EQ(intent->confirmed(platform::FileChange::Kind::File, file.string()) != nullptr,
                      c.gives == Case::ConfirmingTheFile);
        }
        ASSERT_EQ(boxes.requests().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes.requests()[0].buttons, *c.box);
            EXPECT_NE(boxes.requests()[0].text.toStdString().find(c.says), std::string::npos)
                << boxes.requests()[0].text.toStdString();
        }
    }
}

// A write of records into a file read only in part keeps what was not read: the box says so,
// rather than that replacing the file loses it.
TEST(AskToReplace, AWriteIntoAFileReadInPartSaysWhatStays) {
    test_support::ScratchDir scratch;
    const fs::path file = scratch.path() / "CHANNEL.DSC";
    const Bytes good(24, 'c');
    test_support::restoreFile(file, good);
    FileState read = FileState::read(file.string(), good);
    read.keptOnlyPart("1 byte after its last whole descriptor");
    for (const auto answer : {platform::ui::Answer::Yes, platform::ui::Answer::No}) {
        platform::ui::ScopedMessageHandler boxes;
        boxes.queueAnswer(answer);
        const auto intent =
            platform::ui::askToWriteIntoPartRead(read, QStringLiteral("your settings"), "Save");
        ASSERT_EQ(intent.has_value(), answer == platform::ui::Answer::Yes);
        if (intent) {
            // The answer waives the part-read refusal, and nothing else.
            EXPECT_NE(intent->confirmed(platform::FileChange::Kind::PartRead, file.string()), nullptr);
            EXPECT_EQ(intent->confirmedChanges().size(), 1u);
        }
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text.toStdString(),
                  "The file " + file.string() +
                      " holds more than was read: 1 byte after its last whole descriptor. That stays in the "
                      "file as it is.\n\nWrite your settings into it?");
        EXPECT_EQ(boxes.requests()[0].buttons, platform::ui::Buttons::YesNo);
    }
}

// A save merged at the field asks only about what changed on both sides, as the merge found it:
// a field changed on both sides, one line each naming the record, the field and both values; a
// record another program removed that the window changed, said to be gone from the file, Yes
// writing the window's back; a record the window removes that changed there, as any record
// changed since it was read. Yes confirms exactly what the box showed, and the merge then writes
// the window's records; No writes nothing.
TEST(AskToReplace, WhatChangedOnBothSidesIsNamedAsTheMergeFoundIt) {
    using platform::Record;
    const std::string path = "/setup/CHANNEL.DSC";
    const auto units = [](std::string key, std::string name, std::string value) {
        return Record{std::move(key), std::move(name), {{"units", Bytes(value.begin(), value.end())}}};
    };
    const Record brakeRead = units("4", "descriptor 4 (Brake Press)", "kPa");
    const Record brakeMine = units("4", "descriptor 4 (Brake Press)", "bar");
    const Record brakeTheirs = units("4", "descriptor 4 (Brake Press)", "psi");
    const Record oilRead = units("5", "descriptor 5 (Oil Temp)", "C");
    const Record oilMine = units("5", "descriptor 5 (Oil Temp)", "F");
    const Record oilTheirs = units("5", "descriptor 5 (Oil Temp)", "K");
    const std::string asked =
        "In the file " + path + ", another program changed what this window changed too:\n\n";
    const struct {
        const char* name;
        std::vector<Record> base, window, file;
        std::string box;
    } cases[] = {
        {"a field changed on both sides",
         {brakeRead},
         {brakeMine},
         {brakeTheirs},
         asked + "descriptor 4 (Brake Press), units: the file now holds psi, this window bar\n\nWrite this "
                 "window's value?"},
        {"a record removed there that this window changed",
         {brakeRead},
         {brakeMine},
         {},
         "In the file " + path +
             ", another program removed descriptor 4 (Brake Press), which this window changed: the file no "
             "longer holds it.\n\nWrite it back as this window holds it?"},
        {"a field changed on both sides and a record removed there",
         {brakeRead, oilRead},
         {brakeMine, oilMine},
         {oilTheirs},
         asked + "descriptor 5 (Oil Temp), units: the file now holds K, this window F\n"
                 "descriptor 4 (Brake Press): another program removed it, the file no longer holds it\n\n"
                 "Write this window's values?"},
        {"two records removed there that this window changed",
         {brakeRead, oilRead},
         {brakeMine, oilMine},
         {},
         asked + "descriptor 4 (Brake Press): another program removed it, the file no longer holds it\n"
                 "descriptor 5 (Oil Temp): another program removed it, the file no longer holds it\n\n"
                 "Write them back as this window holds them?"},
        {"a record this window removes, changed there",
         {brakeRead},
         {},
         {brakeTheirs},
         "In the file " + path +
             ", descriptor 4 (Brake Press) changed since it was read.\n\nReplace it with your settings?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merge = platform::mergeFields(path, c.base, c.window, c.file);
        ASSERT_FALSE(merge.asked.empty());
        const platform::Error refused = platform::changedError(path, merge.asked);
        for (const auto answer : {platform::ui::Answer::Yes, platform::ui::Answer::No}) {
            platform::ui::ScopedMessageHandler boxes;
            boxes.queueAnswer(answer);
            const auto intent =
                platform::ui::askToReplace(refused, QStringLiteral("your settings"), "Save File");
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_EQ(boxes.requests()[0].text.toStdString(), c.box);
            EXPECT_EQ(boxes.requests()[0].buttons, platform::ui::Buttons::YesNo);
            ASSERT_EQ(intent.has_value(), answer == platform::ui::Answer::Yes);
            if (!intent) continue;
            EXPECT_EQ(intent->confirmedChanges(), merge.asked);
            const auto confirmed = platform::mergeFields(path, c.base, c.window, c.file, *intent);
            EXPECT_TRUE(confirmed.asked.empty());
            // The records the file no longer held come after the file's own.
            auto merged = confirmed.merged;
            std::sort(merged.begin(), merged.end(),
                      [](const Record& a, const Record& b) { return a.key < b.key; });
            EXPECT_EQ(merged, c.window) << "Yes writes the window's records as it holds them";
        }
    }
}

}  // namespace
