// Unattended runs: every message box goes to the named log as "title: text" on one line and is
// answered with its default button, as Enter would answer it; an input box gets its default text.

#include "platform/ui/unattended_messages.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/core/file_util.h"
#include "platform/ui/unusable_file.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace platform::ui;

QString logged(const QString& log) {
    QFile file(log);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(UnattendedMessagesTest, LogsEachBoxAndAnswersItsDefaultButton) {
    test_support::guiApp();
    const test_support::ScratchDir dir;
    qunsetenv("QUORVANE_MESSAGE_LOG");
    EXPECT_EQ(unattendedMessageLog(), nullptr);

    const QString log = QString::fromStdString(dir.file("messages.log"));
    qputenv("QUORVANE_MESSAGE_LOG", log.toLocal8Bit());
    {
        const auto unattended = unattendedMessageLog();
        ASSERT_NE(unattended, nullptr);
        EXPECT_EQ(msgBox("Overwrite the file?\n  It exists.", Buttons::YesNoCancel, Icon::Question, "Save"),
                  Answer::Yes);
        EXPECT_EQ(msgBox("Delete it?", Buttons::YesNo, Icon::Question, "Delete", DefaultButton::Second),
                  Answer::No);
        EXPECT_EQ(msgBox("Go on?", Buttons::AbortRetryIgnore, Icon::None, "Copy", DefaultButton::Third),
                  Answer::Ignore);
        EXPECT_EQ(inputBox("Name", "New Folder", "Qualifying"), QStringLiteral("Qualifying"));
    }
    qunsetenv("QUORVANE_MESSAGE_LOG");
    EXPECT_EQ(logged(log), QStringLiteral("Save: Overwrite the file? It exists.\nDelete: Delete it?\n"
                                          "Copy: Go on?\nNew Folder: Name\n"));
}

// An unattended run that would replace a file it could not use asks first, and the question's
// default answer, No, keeps the file: nobody is there to confirm it.
TEST(UnattendedMessagesTest, AnUnattendedRunKeepsAFileItWouldHaveToAskToReplace) {
    test_support::guiApp();
    const test_support::ScratchDir dir;
    const std::string file = dir.file("CONSTANT.DEF");
    const std::vector<std::uint8_t> garbage{0x01, 0x02, 0x7f};
    test_support::restoreFile(file, garbage);
    const auto state = platform::FileState::unusable(file, "its heading is missing");

    const QString log = QString::fromStdString(dir.file("messages.log"));
    qputenv("QUORVANE_MESSAGE_LOG", log.toLocal8Bit());
    {
        const auto unattended = unattendedMessageLog();
        ASSERT_NE(unattended, nullptr);
        EXPECT_EQ(askToReplace(state, "the constants", "Save Constants"), std::nullopt);
    }
    qunsetenv("QUORVANE_MESSAGE_LOG");
    EXPECT_EQ(*platform::readFile(file), garbage);
    EXPECT_TRUE(logged(log).startsWith("Save Constants: The file " + QString::fromStdString(file)))
        << logged(log).toStdString();
}

}  // namespace
