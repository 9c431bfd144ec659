#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QObject>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <fstream>

#include "platform/ui/message_box.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/ui/help_and_mail.h"
#include "shared/ui/name_check.h"
#include "shared/ui/printer_setup.h"
#include "tools/testsupport/gui_app.h"

// Records the links the desktop is asked to open, in place of the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QString& scheme) : m_scheme(scheme) {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QString m_scheme;
};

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

TEST_F(HelpFileTest, PresentHelpFileIsOpenedThroughTheDesktop) {
    std::ofstream(home.file("Vantrel2.chm")) << "help";
    auto help = shared::ui::SetHelpFile("Data Analysis");
    ASSERT_TRUE(help.has_value());
    EXPECT_TRUE(messages.requests().empty());

    UrlRecorder desktop("file");
    EXPECT_TRUE(shared::ui::OpenHelpFile(*help));
    ASSERT_EQ(desktop.urls.size(), 1);
    EXPECT_EQ(desktop.urls[0].toLocalFile().toStdString(), home.file("Vantrel2.chm"));
}

TEST(SupportEmail, OpensAMailWithTheSubject) {
    test_support::guiApp();
    UrlRecorder desktop("mailto");
    shared::ui::OpenSupportEmail(nullptr, "help@example.org");
    ASSERT_EQ(desktop.urls.size(), 1);
    const QUrl& url = desktop.urls[0];
    EXPECT_EQ(url.path(), "help@example.org");
    QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "support files");
    EXPECT_TRUE(query.hasQueryItem("Body"));
    EXPECT_EQ(query.queryItemValue("Body"), "");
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

// Answers the next modal dialog as soon as it shows.
void answerModal(bool accept) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, accept] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            accept ? dialog->accept() : dialog->reject();
        }
    });
    timer->start(10);
}

TEST(PrinterSetup, CancelIsAFailureAndOkIsSuccess) {
    test_support::guiApp();
    QPrinter printer;
    answerModal(false);
    EXPECT_FALSE(shared::ui::ShowPrinterSetup(printer));
    answerModal(true);
    EXPECT_TRUE(shared::ui::ShowPrinterSetup(printer));
}

}  // namespace

#include "help_and_printer_test.moc"
