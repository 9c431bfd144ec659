// The real boxes on a screen 1,000 pixels tall: a box over a save that asks about every entry of a
// large table keeps its buttons on the screen, its text scrolling in a pane; a short box is as it
// always was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/core/field_merge.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace {

// The offscreen platform of this test program shows one screen of 1,280 by 1,000 pixels, with
// window frames, before the application is made.
struct ThousandPixelScreen {
    ThousandPixelScreen() {
        char path[] = "/tmp/quorvane-screen-XXXXXX.json";
        const int fd = ::mkstemps(path, 5);
        if (fd < 0) return;
        const std::string config =
            R"({"windowFrameMargins": true, "screens": [{"name": "screen", "x": 0, "y": 0, )"
            R"("width": 1280, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        const bool written = ::write(fd, config.data(), config.size()) == static_cast<ssize_t>(config.size());
        ::close(fd);
        if (written) ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + std::string(path)).c_str(), 1);
        m_path = path;
    }
    ~ThousandPixelScreen() {
        if (!m_path.empty()) std::remove(m_path.c_str());
    }
    std::string m_path;
};
const ThousandPixelScreen screen;

// A table of `entries` records of seven fields each (as a logging table entry has), every field
// changed on both sides.
platform::Error everyFieldChanged(int entries) {
    std::vector<platform::FileChange> changes;
    for (int k = 0; k < entries; ++k) {
        for (const char* field : {"channel", "rate", "sample size", "region start offset",
                                  "region start page", "write offset", "write page"}) {
            platform::FileChange change;
            change.kind = platform::FileChange::Kind::Field;
            change.path = "/setup/@LCU1.Cal";
            change.name = "logging table entry " + std::to_string(k + 1);
            change.field = field;
            change.nowText = "100 Hz";
            change.windowText = "50 Hz";
            changes.push_back(std::move(change));
        }
    }
    return platform::changedError("/setup/@LCU1.Cal", std::move(changes));
}

TEST(MessageBoxOnTheScreen, ABoxOverTheLargestTableKeepsItsButtonsOnTheScreen) {
    test_support::guiApp();
    QScreen* shown = QGuiApplication::primaryScreen();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->geometry().height(), 1000) << "the screen of this test";
    const QRect available = shown->availableGeometry();
    const struct {
        const char* name;
        int entries;
        bool scrolls;
    } cases[] = {
        {"one entry", 1, false},
        {"a whole logging table", 256, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Error refused = everyFieldChanged(c.entries);
        bool seen = false;
        QString seenText;
        auto watch = test_support::onNextDialog<QMessageBox>([&](QMessageBox& box) {
            seen = true;
            const QRect frame = box.frameGeometry();
            EXPECT_TRUE(available.contains(frame)) << frame.height() << " px tall at " << frame.y();
            for (auto* button : {box.button(QMessageBox::Yes), box.button(QMessageBox::No)}) {
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(button->isVisible());
                const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
                EXPECT_TRUE(available.contains(onScreen)) << button->text().toStdString();
            }
            auto* pane = box.findChild<QScrollArea*>("scrText");
            EXPECT_EQ(pane != nullptr, c.scrolls);
            if (pane) {
                auto* text = box.findChild<QLabel*>("lblScrollingText");
                ASSERT_NE(text, nullptr);
                seenText = text->text();
                EXPECT_TRUE(pane->isVisible());
                EXPECT_GT(pane->verticalScrollBar()->maximum(), 0) << "the text scrolls";
                EXPECT_LT(pane->height(), text->height());
            } else {
                seenText = box.text();
            }
            EXPECT_EQ(box.text(), seenText) << "the box keeps its text";
            box.button(QMessageBox::Yes)->click();
        });
        const auto intent =
            platform::ui::askToReplace(refused, QStringLiteral("the logging table"), "Logging Table");
        EXPECT_TRUE(watch.wait());
        EXPECT_TRUE(seen);
        ASSERT_TRUE(intent.has_value()) << "Yes";
        EXPECT_EQ(intent->confirmedChanges().size(), refused.changes.size());
        // Every line of the question is in the box.
        EXPECT_TRUE(seenText.contains("logging table entry " + QString::number(c.entries) +
                                      ", write page: the file now holds 100 Hz, this window 50 Hz"));
        EXPECT_TRUE(seenText.endsWith("Write this window's values?"));
    }
}

}  // namespace
