// Unattended runs: every message box goes to the named log as "title: text" on one line and is
// answered with its first button; an input box gets its default text.

#include "platform/ui/unattended_messages.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace platform::ui;

TEST(UnattendedMessagesTest, LogsEachBoxAndAnswersItsFirstButton) {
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
        EXPECT_EQ(inputBox("Name", "New Folder", "Qualifying"), QStringLiteral("Qualifying"));
    }
    qunsetenv("QUORVANE_MESSAGE_LOG");

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("Save: Overwrite the file? It exists.\nNew Folder: Name\n"));
}

}  // namespace
