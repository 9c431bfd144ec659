// The outing properties window and the logger memory report, offscreen, and the main window
// entries that open them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmMemory.h"
#include "analysis/mainwindow/ui/frmProperties.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "main_window_fixture.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace analysis::mainwindow::ui {
namespace {

class OutingWindowsTest : public test::MainWindowFixture {
protected:
    /// Opens a file into the main window's folder 0 at a slot.
    void openInForm(int slot, const std::string& path) {
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = static_cast<std::int16_t>(slot);
        ASSERT_TRUE(form->OpenOutingFile(path));
    }

    /// Writes a file logging channel 7 only, by another driver.
    std::string writeOther(const std::string& name) {
        testdata::LoggerDataWriter w;
        w.channel(7, 3, 2, testdata::samplesI16(std::vector<int>(300, 1)))
            .loggedTime(3000)
            .edit([](shared::CarConfig& h) { platform::storeText(h.DriverName, "Other"); });
        EXPECT_TRUE(w.write(dir.path() / name).ok());
        return dir.file(name);
    }

    /// Runs `check` on the modal dialog of type T that the entry opens, then closes it.
    template <typename T>
    void inDialogOf(const char* entry, const std::function<void(T&)>& check) {
        auto shown = test_support::onNextDialog<T>([&](T& dialog) {
            check(dialog);
            dialog.reject();
        });
        form->actions().setEnabled(entry, true);
        ASSERT_TRUE(form->actions().trigger(entry));
        EXPECT_TRUE(shown.wait());
    }

    platform::ui::ScopedMessageHandler boxes;
};

TEST_F(OutingWindowsTest, TheMemoryReportListsTheCurrentOutingsLoggingTable) {
    openInForm(0, writeOuting("OWN.DAT"));
    openInForm(1, writeOther("OTHER.DAT"));  // read last, so the program's header record is its
    form->session().CurrentOuting = 0;
    inDialogOf<frmMemory>("mnuMemoryReport", [](frmMemory& report) {
        EXPECT_EQ(report.windowTitle(), "Memory");
        for (int i = 0; i < kMemoryColumns; ++i) {
            auto* heading = report.findChild<QLabel*>(QString("Label1(%1)").arg(i));
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->text().toStdString(), kMemoryHeadings[static_cast<std::size_t>(i)]);
        }
        ASSERT_EQ(report.rows().size(), 2u);
        EXPECT_EQ(report.rows()[0][0], "3");
        EXPECT_EQ(report.rows()[1][0], "4");
        // Drawn again at every size, on a white ground.
        report.resize(300, 200);
        EXPECT_EQ(report.surface().BackColor(), platform::ui::kWhite);
    });
}

TEST_F(OutingWindowsTest, TheOutingPopupShowsTheCurrentOutingsProperties) {
    const std::string own = writeOuting("OWN00001.DAT");
    openInForm(0, writeOther("OTHER001.DAT"));
    openInForm(1, own);
    inDialogOf<frmProperties>("mnuOutingProperties", [](frmProperties& p) {
        EXPECT_EQ(p.windowTitle(), "File Properties");
        EXPECT_EQ(p.findChild<QLabel*>("lblName")->text(), "OWN00001.DAT");
        EXPECT_NE(p.findChild<QLabel*>("lblDriver")->text().trimmed(), "Other");
        EXPECT_FALSE(p.findChild<QLabel*>("lblLCU")->text().isEmpty());
    });
}

TEST_F(OutingWindowsTest, ThePropertiesWindowShowsTheFileItIsGivenAndClosesOnEachButton) {
    openInForm(0, writeOuting("OWN00001.DAT"));
    const std::string other = writeOther("OTHER001.DAT");
    for (const char* how : {"cmdOK", "cmdCancel", "Escape"}) {
        SCOPED_TRACE(how);
        frmProperties p(form->session(), other, {});
        p.show();
        EXPECT_EQ(p.findChild<QLabel*>("lblName")->text(), "OTHER001.DAT");
        EXPECT_EQ(p.findChild<QLabel*>("lblDriver")->text(), "Other           ");
        if (std::string(how) == "Escape") {
            QTest::keyClick(&p, Qt::Key_Escape);
        } else {
            p.findChild<QPushButton*>(how)->click();
        }
        EXPECT_FALSE(p.isVisible());
    }
    // A path too short for a folder fills the name only.
    frmProperties shortPath(form->session(), "/d/AB12.DAT", {});
    EXPECT_EQ(shortPath.findChild<QLabel*>("lblName")->text(), "/d/AB12.DAT");
    EXPECT_TRUE(shortPath.findChild<QLabel*>("lblLocation")->text().isEmpty());
}

// The properties of a file on a share whose server stopped answering: the file is compared with the
// current outing's and its header read off the window's thread, so the window goes on; it shows the
// file's name and folder alone and says the share is not answering, naming it.
TEST_F(OutingWindowsTest, ThePropertiesOfAFileOnASilentShareAreSaidAndTheWindowGoesOn) {
    openInForm(0, writeOuting("OWN00001.DAT"));
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const std::string onShare = shareFolder + "/OTHER001.DAT";
    platform::ui::ScopedMessageHandler messages;
    frmProperties p(form->session(), onShare, {});
    p.show();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    EXPECT_EQ(p.findChild<QLabel*>("lblName")->text(), "OTHER001.DAT");
    EXPECT_TRUE(p.findChild<QLabel*>("lblDriver")->text().isEmpty());
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "The file " + onShare + " cannot be reached: the share " + test_support::SilentShare::kSource +
                  " mounted at " + shareFolder + " is not answering.");
    EXPECT_EQ(messages.requests()[0].title, "File Properties");
}

// The captions and values stood on the window over the tab strip: "Name :" overlapped the tab
// "General". Now every field stands on the tab's page, inside it and clear of the tab.
TEST_F(OutingWindowsTest, ThePropertiesFieldsStandOnTheTabsPageClearOfTheTab) {
    openInForm(0, writeOuting("OWN00001.DAT"));
    frmProperties p(form->session(), writeOther("OTHER001.DAT"), {});
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    auto* tabs = p.findChild<QTabWidget*>("TabStrip1");
    ASSERT_NE(tabs, nullptr);
    QWidget* page = tabs->widget(0);
    const QRect pageRect(page->mapTo(&p, QPoint(0, 0)), page->size());
    const QRect tabRect(tabs->tabBar()->mapTo(&p, QPoint(0, 0)), tabs->tabBar()->size());
    const auto labels = p.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 24);
    for (const QLabel* label : labels) {
        SCOPED_TRACE(label->text().toStdString() + " " + label->objectName().toStdString());
        const QRect at(label->mapTo(&p, QPoint(0, 0)), label->size());
        EXPECT_TRUE(pageRect.contains(at)) << "outside the page";
        EXPECT_FALSE(tabRect.intersects(at)) << "over the tab";
    }
}

}  // namespace
}  // namespace analysis::mainwindow::ui
