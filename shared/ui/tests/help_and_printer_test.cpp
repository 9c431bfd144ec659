#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdlib.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QObject>
#include <QPrinter>
#include <QUrl>
#include <QUrlQuery>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/ui/help_and_mail.h"
#include "shared/ui/help_window.h"
#include "shared/ui/name_check.h"
#include "shared/ui/printer_setup.h"
#include "tools/helpfile/help_file.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace {

struct HelpFileTest : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        ::setenv("QUORVANE_HOME", home.str().c_str(), 1);
    }
    test_support::ScratchDir home;
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(HelpFileTest, MissingHelpFileWarnsOnce) {
    EXPECT_FALSE(shared::ui::SetHelpFile("Configuration").has_value());
    ASSERT_EQ(messages.requests().size(), 1u);
    const auto& shown = messages.requests()[0];
    EXPECT_EQ(shown.title, "Load Help");
    EXPECT_EQ(shown.text, "Warning : No HTML Help file found");
    EXPECT_EQ(shown.icon, platform::ui::Icon::Exclamation);
}

// The help entries open the HTML pages beside the help file through the desktop; a page that
// is missing, or a desktop where nothing opens it, gets a message instead of nothing.
TEST_F(HelpFileTest, TheHelpOpensAtItsPagesOrSaysWhyNot) {
    ASSERT_TRUE(suitehelp::WriteSuiteHelp(home.path()));
    auto help = shared::ui::SetHelpFile("Data Analysis");
    ASSERT_TRUE(help.has_value());
    EXPECT_TRUE(messages.requests().empty());

    platform::ui::ScopedUrlOpener desktop;
    struct Case {
        shared::ui::HelpTopic topic;
        const char* page;
    };
    for (const Case& c : {Case{shared::ui::HelpTopic::Contents, "index.html"},
                          Case{shared::ui::HelpTopic::Index, "keywords.html"},
                          Case{shared::ui::HelpTopic::Search, "search.html"}}) {
        SCOPED_TRACE(c.page);
        EXPECT_TRUE(shared::ui::OpenHelpPage(*help, c.topic));
        ASSERT_FALSE(desktop.urls().empty());
        EXPECT_EQ(desktop.urls().back().toLocalFile().toStdString(),
                  home.file(std::string("Vantrel2/") + c.page));
    }
    EXPECT_TRUE(messages.requests().empty());

    desktop.setOpens(true);
    std::filesystem::remove_all(home.file("Vantrel2"));
    const auto asked = desktop.urls().size();
    EXPECT_FALSE(shared::ui::OpenHelpPage(*help, shared::ui::HelpTopic::Contents));
    EXPECT_EQ(desktop.urls().size(), asked);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text,
              "Unable to find the help page " + QString::fromStdString(home.file("Vantrel2/index.html")));
}

shared::ui::HelpWindow* shownHelpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* help = qobject_cast<shared::ui::HelpWindow*>(w);
        if (help && help->isVisible()) return help;
    }
    return nullptr;
}

// Where no browser is set up, the help opens in the program's own window over the same pages:
// contents, links with Back and Forward, and the search over every page's words.
TEST_F(HelpFileTest, WithoutABrowserTheHelpOpensInItsOwnWindow) {
    ASSERT_TRUE(suitehelp::WriteSuiteHelp(home.path()));
    auto help = shared::ui::SetHelpFile("Data Analysis");
    ASSERT_TRUE(help.has_value());
    platform::ui::ScopedUrlOpener desktop(false);

    EXPECT_TRUE(shared::ui::OpenHelpPage(*help, shared::ui::HelpTopic::Contents));
    EXPECT_TRUE(messages.requests().empty());
    shared::ui::HelpWindow* window = shownHelpWindow();
    ASSERT_NE(window, nullptr);
    auto* page = window->findChild<QTextBrowser*>("txtPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->source().toLocalFile().toStdString(), home.file("Vantrel2/index.html"));
    EXPECT_EQ(page->documentTitle(), "Quorvane help");

    // The contents list holds the pages that the contents page links to; choosing one shows it.
    auto* contents = window->findChild<QListWidget*>("lstContents");
    ASSERT_NE(contents, nullptr);
    const auto titled = contents->findItems("analysis", Qt::MatchStartsWith);
    ASSERT_FALSE(titled.isEmpty());
    contents->setCurrentItem(titled[0]);
    emit contents->itemActivated(titled[0]);
    EXPECT_EQ(page->source().fileName(), "analysis.html");
    auto* back = window->findChild<QToolButton*>("cmdBack");
    auto* forward = window->findChild<QToolButton*>("cmdForward");
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(page->source().fileName(), "index.html");
    ASSERT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(page->source().fileName(), "analysis.html");

    // Index opens in the same window; Search lists the pages holding the words typed.
    EXPECT_TRUE(shared::ui::OpenHelpPage(*help, shared::ui::HelpTopic::Index));
    EXPECT_EQ(shownHelpWindow(), window);
    EXPECT_EQ(page->source().fileName(), "keywords.html");
    EXPECT_TRUE(shared::ui::OpenHelpPage(*help, shared::ui::HelpTopic::Search));
    auto* words = window->findChild<QLineEdit*>("txtSearch");
    ASSERT_NE(words, nullptr);
    words->setText("multicast");
    QTest::keyClick(words, Qt::Key_Return);
    EXPECT_TRUE(page->toPlainText().contains("beamhub")) << page->toPlainText().toStdString();
    EXPECT_FALSE(page->toPlainText().contains("Logpull")) << page->toPlainText().toStdString();
    // The "Search" link at the foot of every page leads to the same search, not to a page
    // whose script this window cannot run.
    window->showPage("analysis.html");
    page->setSource(QUrl("search.html"));
    EXPECT_TRUE(page->toPlainText().startsWith("Search")) << page->toPlainText().toStdString();
    EXPECT_TRUE(page->toPlainText().contains("beamhub")) << page->toPlainText().toStdString();
    // A search is a step of the history like a link: Back returns to the page it was made from,
    // with the pages before it still in reach, and Forward to the search with its words.
    window->showPage("keywords.html");
    words->setText("telemetry");
    QTest::keyClick(words, Qt::Key_Return);
    EXPECT_TRUE(page->toPlainText().startsWith("Search")) << page->toPlainText().toStdString();
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(page->source().fileName(), "keywords.html");
    EXPECT_TRUE(back->isEnabled());
    words->clear();
    ASSERT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_TRUE(page->toPlainText().contains("telemetry")) << page->toPlainText().toStdString();
    EXPECT_EQ(words->text(), "telemetry");
    EXPECT_TRUE(messages.requests().empty());
    window->close();
}

// The desktop's openers as a desktop installs them on the search path: each records the link it
// was given and ends as told (a desktop whose opener finds no browser or mail program ends with a
// failure).
void installOpeners(const test_support::ScratchDir& bin, int exitCode) {
    for (const char* name : {"xdg-open", "xdg-email"}) {
        const std::string path = bin.file(name);
        std::ofstream(path) << "#!/bin/sh\necho \"$1\" >> '" << bin.file("opened") << "'\nexit " << exitCode
                            << "\n";
        ::chmod(path.c_str(), 0755);
    }
}

// The desktop's opener decides whether it can open a link, and says so by how it ends: where it
// opens them, the support mail and the help pages go to it; where it ends with a failure (no
// browser or mail program behind it), or there is no opener on the search path at all, the help
// opens in the program's own window and the support mail says why not.
TEST_F(HelpFileTest, TheDesktopOpensWhatItCanWhateverIsOnTheSearchPath) {
    ASSERT_TRUE(suitehelp::WriteSuiteHelp(home.path()));
    auto help = shared::ui::SetHelpFile("Data Analysis");
    ASSERT_TRUE(help.has_value());
    const std::string oldPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    struct Case {
        const char* name;
        std::optional<int> openerExit;  // none: no opener on the search path
    } cases[] = {
        {"the desktop opens links", 0}, {"the opener finds nothing to open them", 3}, {"no opener", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir bin;
        if (c.openerExit) installOpeners(bin, *c.openerExit);
        ::setenv("PATH", bin.str().c_str(), 1);
        const bool desktopOpens = c.openerExit == 0;
        const std::size_t said = messages.requests().size();
        EXPECT_EQ(shared::ui::OpenSupportEmail(nullptr, "help@example.org"), desktopOpens);
        EXPECT_TRUE(shared::ui::OpenHelpPage(*help, shared::ui::HelpTopic::Contents));
        ::setenv("PATH", oldPath.c_str(), 1);
        shared::ui::HelpWindow* window = shownHelpWindow();
        std::ifstream in(bin.file("opened"));
        std::vector<std::string> opened;
        for (std::string line; std::getline(in, line);) opened.push_back(line);
        if (c.openerExit) {
            ASSERT_EQ(opened.size(), 2u);
            EXPECT_EQ(opened[0].rfind("mailto:help@example.org", 0), 0u) << opened[0];
            EXPECT_EQ(QUrl(QString::fromStdString(opened[1])).toLocalFile().toStdString(),
                      home.file("Vantrel2/index.html"));
        }
        if (desktopOpens) {
            EXPECT_EQ(messages.requests().size(), said);
            EXPECT_EQ(window, nullptr);
        } else {
            ASSERT_EQ(messages.requests().size(), said + 1);
            EXPECT_EQ(messages.requests().back().title, "E-mail Support");
            ASSERT_NE(window, nullptr);
            window->close();
        }
    }
}

TEST(SupportEmail, OpensAMailWithTheSubjectOrSaysWhyNot) {
    test_support::guiApp();
    platform::ui::ScopedMessageHandler messages;
    platform::ui::ScopedUrlOpener desktop;
    EXPECT_TRUE(shared::ui::OpenSupportEmail(nullptr, "help@example.org"));
    ASSERT_EQ(desktop.urls().size(), 1);
    const QUrl& url = desktop.urls()[0];
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "help@example.org");
    QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "support files");
    EXPECT_TRUE(query.hasQueryItem("Body"));
    EXPECT_EQ(query.queryItemValue("Body"), "");
    EXPECT_TRUE(messages.requests().empty());

    desktop.setOpens(false);
    EXPECT_FALSE(shared::ui::OpenSupportEmail(nullptr, "help@example.org"));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "E-mail Support");
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Unable to open a new mail to help@example.org"));
}

TEST(NameCheck, IllegalCharacterIsRefusedWithOneMessage) {
    test_support::guiApp();
    platform::ui::ScopedMessageHandler messages;
    EXPECT_TRUE(shared::ui::HasIllegalCharacters("Oil Temp'"));
    EXPECT_FALSE(shared::ui::HasIllegalCharacters("Oil-Temp.2"));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Check String");
    EXPECT_EQ(messages.requests()[0].text, "Illegal character in channel name");
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);
}

TEST(PrinterSetup, CancelIsAFailureAndOkIsSuccess) {
    test_support::guiApp();
    QPrinter printer;
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        auto answer = test_support::onNextDialog<QDialog>(
            [accept](QDialog& dialog) { accept ? dialog.accept() : dialog.reject(); });
        EXPECT_EQ(shared::ui::ShowPrinterSetup(printer), accept);
    }
}

}  // namespace
