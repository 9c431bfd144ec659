// Opening an outing written in the older header layout through the main window: the "Convert
// Outing" alert asks, OK rewrites the header, a tick also keeps the choice in the user options
// before the file is rewritten, and Escape writes nothing while the outing still opens.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_image_file.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAlert.h"
#include "main_window_fixture.h"

namespace analysis::mainwindow::ui {
namespace {

using shared::ui::ss;

enum class Answer { OK, OKTicked, Escape };

// Answers every alert as it shows, keeping its caption and text; `whileShown` is another program's
// doing while the alert waits on the user.
class AlertAnswers : public QObject {
public:
    struct Shown {
        std::string caption, text;
    };

    AlertAnswers(Answer answer, std::function<void()> whileShown = {})
        : m_answer(answer), m_whileShown(std::move(whileShown)) {
        qApp->installEventFilter(this);
    }
    ~AlertAnswers() override { qApp->removeEventFilter(this); }

    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* alert = event->type() == QEvent::Show ? qobject_cast<shared::ui::frmAlert*>(watched) : nullptr;
        if (!alert) return false;
        shown.push_back({ss(alert->windowTitle()), ss(alert->findChild<QLabel*>("lblAlert")->text())});
        if (m_whileShown) m_whileShown();
        // Answered once the alert's own loop runs.
        QMetaObject::invokeMethod(
            alert,
            [alert, answer = m_answer] {
                if (answer == Answer::Escape) {
                    QTest::keyClick(alert, Qt::Key_Escape);
                    return;
                }
                alert->findChild<QCheckBox*>("chkDont")->setChecked(answer == Answer::OKTicked);
                alert->findChild<QPushButton*>("cmdOK")->click();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    Answer m_answer;
    std::function<void()> m_whileShown;
};

class OutingConvertTest : public test::MainWindowFixture {
protected:
    // A data file whose header has the older layout: version 7.3, the logging entry's head as
    // channel byte, bytes per sample and rate code.
    std::string writeOlderOuting(const std::string& name) {
        testdata::LoggerDataWriter w;
        w.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(300, 7)))
            .loggedTime(3000)
            .edit([](shared::CarConfig& c) {
                platform::storeText(c.FileVersion, "7.3");
                c.LoggingTable[0].ChannelId = static_cast<std::int16_t>(3 | (2 << 8));
                c.LoggingTable[0].RateCode = 3;
                c.LoggingTable[0].SampleBytes = 0;
            });
        EXPECT_TRUE(w.write(dir.path() / name).ok());
        return dir.file(name);
    }

    bool openInto(int slot, const std::string& path) {
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = static_cast<std::int16_t>(slot);
        return form->OpenOutingFile(path);
    }

    const core::OutingRecord& outing(int slot) const {
        return form->session().Folders[0].Outings[static_cast<std::size_t>(slot)];
    }

    // The value as another program reads the settings now.
    std::optional<std::string> stored(const std::string& name) const {
        auto now = platform::SettingsStore::open(dir.file("settings.db"));
        EXPECT_TRUE(now.ok());
        return now.ok() ? (*now)->find(analysisSection("UserOptions"), name) : std::nullopt;
    }
};

TEST_F(OutingConvertTest, TheAlertAsksAndItsAnswerDecidesWhatIsWritten) {
    const std::string trueText(platform::boolSettingText(true));
    struct Case {
        const char* name;
        Answer answer;
        bool rewritten;
        bool alwaysConvert;
    } cases[] = {
        {"OK", Answer::OK, true, false},
        {"Escape", Answer::Escape, false, false},
        // Last: from then on the program converts without asking.
        {"OK with the box ticked", Answer::OKTicked, true, true},
    };
    // A box the open shows is kept here, not waited on: none is expected.
    platform::ui::ScopedMessageHandler boxes;
    const auto saidNothing = [&boxes] {
        std::string said;
        for (const auto& m : boxes.requests())
            said += m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        return said;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "OLD" + std::to_string(n) + ".DAT";
        const std::string path = writeOlderOuting(name);
        const auto before = platform::readFile(path);
        ASSERT_TRUE(before.ok());
        const std::string otherStatusBar = "Other" + std::to_string(n);
        // Another program's change of another option while the alert waits: the settings are not
        // held meanwhile, and the save of the choice leaves that option as it stored it.
        AlertAnswers answers(c.answer, [this, &otherStatusBar] {
            ASSERT_TRUE(store->saveString(analysisSection("UserOptions"), "StatusBar", otherStatusBar).ok());
        });
        ASSERT_TRUE(openInto(n, path));
        EXPECT_EQ(saidNothing(), "");
        ASSERT_EQ(answers.shown.size(), 1u);
        EXPECT_EQ(answers.shown[0].caption, "Convert Outing");
        EXPECT_EQ(answers.shown[0].text, "Convert " + name + " Outing to 8.0 format ?");

        // The outing opens converted whatever the answer.
        EXPECT_EQ(outing(n).Loaded, core::kTrue);
        EXPECT_EQ(platform::fetchText(outing(n).DataVersion), form->session().ProgramVersion);
        EXPECT_EQ(outing(n).Channels[0].ChannelId, 3);
        EXPECT_EQ(outing(n).Channels[0].BytesPerSample, 2);

        auto onDisk = shared::readCarImage(path);
        ASSERT_TRUE(onDisk.ok());
        if (c.rewritten) {
            EXPECT_EQ(platform::fetchText(onDisk->FileVersion), form->session().ProgramVersion);
            EXPECT_EQ(onDisk->LoggingTable[0].ChannelId, 3);
        } else {
            EXPECT_EQ(*platform::readFile(path), *before);
        }
        EXPECT_EQ(form->session().AlwaysConvert, c.alwaysConvert);
        EXPECT_EQ(stored("AlwaysConvert") == trueText, c.alwaysConvert);
        EXPECT_EQ(stored("StatusBar"), otherStatusBar);
        ++n;
    }

    // The choice kept: the next older outing is rewritten without asking.
    AlertAnswers answers(Answer::Escape);
    const std::string path = writeOlderOuting("NEXT.DAT");
    ASSERT_TRUE(openInto(n, path));
    EXPECT_EQ(saidNothing(), "");
    EXPECT_TRUE(answers.shown.empty());
    auto onDisk = shared::readCarImage(path);
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(platform::fetchText(onDisk->FileVersion), form->session().ProgramVersion);
}

}  // namespace
}  // namespace analysis::mainwindow::ui
