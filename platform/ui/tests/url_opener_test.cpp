// The desktop's opener decides whether a link opened: its exit status is the answer, and a
// desktop without one opens nothing, without a word on the terminal.

#include "platform/ui/url_opener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QTest>
#include <QtGlobal>

#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// A plain global, since qInstallMessageHandler takes a bare function pointer that can capture no
// fixture; SetUp clears it so one test's messages don't fail the next.
QStringList seenMessages;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text) { seenMessages.append(text); }

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        // The old PATH is copied before setenv replaces it, for TearDown to put back. With only
        // the scratch directory on it, a lookup by name finds just the scripts a test writes.
        if (const char* path = std::getenv("PATH")) m_path = path;
        ::setenv("PATH", bin.str().c_str(), 1);
        seenMessages.clear();
        m_previousHandler = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override {
        qInstallMessageHandler(m_previousHandler);
        ::setenv("PATH", m_path.c_str(), 1);
    }
    // A desktop opener that notes the link it was given and ends with `exitCode`.
    void opener(const char* name, int exitCode) {
        const auto script = bin.path() / name;
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // before it can be run. Writing the same name again replaces the earlier script.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (bin.path() / "asked").string()
                              << "'\nexit " << exitCode << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::string asked() const {
        std::ifstream in(bin.path() / "asked");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test_support::ScratchDir bin;
    std::string m_path;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(UrlOpenerTest, TheOpenersExitStatusSaysWhetherTheLinkOpened) {
    const QUrl page = QUrl::fromLocalFile("/opt/help/Vantrel2/index.html");
    const struct {
        const char* name;
        int exitCode;
        bool opened;
    } cases[] = {{"opened", 0, true}, {"no browser", 3, false}, {"failed", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opener("xdg-open", c.exitCode);
        EXPECT_EQ(platform::ui::openUrl(page), c.opened);
        EXPECT_EQ(asked(), "file:///opt/help/Vantrel2/index.html");
        bool heard = false;
        // Starts as the wrong answer, so the last check passes only if the callback delivered the
        // right one.
        bool answer = !c.opened;
        platform::ui::openUrl(page, [&](bool opened) {
            heard = true;
            answer = opened;
        });
        EXPECT_FALSE(heard);  // the opener has not ended yet
        // qWaitFor processes events while it polls, giving the callback up to ten seconds to
        // arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard; }, 10000));
        EXPECT_EQ(answer, c.opened);
    }
    EXPECT_TRUE(seenMessages.isEmpty()) << seenMessages.join('\n').toStdString();
}

TEST_F(UrlOpenerTest, AMailLinkGoesToTheMailOpenerAndNothingOpensWithoutAnOpener) {
    const QUrl mail("mailto:support@example.com?subject=Analysis");
    EXPECT_FALSE(platform::ui::openUrl(mail));  // no opener at all
    EXPECT_FALSE(platform::ui::openUrl(QUrl::fromLocalFile("/opt/help/index.html")));
    // With no xdg-email yet, a mail link falls back to xdg-open.
    opener("xdg-open", 0);
    EXPECT_TRUE(platform::ui::openUrl(mail));
    // The xdg-open script still exits 0, so the false below shows that the mail opener's failure
    // is final and not retried through xdg-open.
    opener("xdg-email", 3);  // a desktop with no mail program
    EXPECT_FALSE(platform::ui::openUrl(mail));
    EXPECT_EQ(asked(), "mailto:support@example.com?subject=Analysis");
    EXPECT_TRUE(seenMessages.isEmpty()) << seenMessages.join('\n').toStdString();
}

}  // namespace
