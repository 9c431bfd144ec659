// The monitor and memory windows and the small dialogs, over an emulated logger, offscreen.

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <QListWidget>

#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "analysis/core/outing_open.h"
#include "logpull/tests/program_fixture.h"
#include "logpull/ui/CAddressView.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "logpull/ui/dialogs.h"
#include "platform/core/cp1252.h"
#include "shared/car_config.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/file_forms.h"

namespace logpull::ui {
namespace {

using namespace logpull::ui::test;

/// A text typed into a dialog field and the message that refuses it.
struct Refusal {
    const char* text;
    const char* message;
};

class ViewsTest : public MainFrameTest {
protected:
    /// Types each text into the field and presses OK; each is refused with its message.
    void expectRefused(QDialog& dialog, QLineEdit& field, std::initializer_list<Refusal> refusals) {
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.text);
            field.setText(r.text);
            dialog.accept();
            ASSERT_FALSE(messages.requests().empty());
            EXPECT_EQ(messages.requests().back().text, r.message);
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        }
    }
    std::vector<loggersim::LoggedRequest> requestsOf(char letter) const {
        std::vector<loggersim::LoggedRequest> found;
        for (const auto& r : logger.requests()) {
            if (r.request == letter) found.push_back(r);
        }
        return found;
    }
    CAddressView* openMemoryView() {
        CChildFrame* f = frame->openMemoryView();
        return f ? qobject_cast<CAddressView*>(f->view()) : nullptr;
    }
};

TEST_F(ViewsTest, WriteDataSendsTheAsciiCodeOfTheLoggersTextToEachSelectedRow) {
    frame->onTimer();
    CAddressView* view = openMemoryView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->activeChildFrame()->view(), view);
    view->topLevelItem(0)->setSelected(true);
    view->topLevelItem(2)->setSelected(true);
    logger.clearRequests();
    withNextDialog([](QDialog* dialog) {
        dialog->findChild<QRadioButton*>("opt1036")->setChecked(true);
        dialog->findChild<QLineEdit*>("edt1035")->setText(QStringLiteral("\u00E9"));  // 0xE9 in the logger
        dialog->accept();
    });
    view->OnWriteData();
    const auto writes = requestsOf('D');
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].value, 0x8000);
    EXPECT_EQ(writes[1].value, 0x8002);
    EXPECT_EQ(writes[0].index, 0xFFE9);  // sign-extended
    EXPECT_EQ(writes[1].index, 0xFFE9);

    // The next Write Data opens in the format chosen last, with a blank as data.
    bool ascii = false;
    QString data;
    withNextDialog([&](QDialog* dialog) {
        ascii = dialog->findChild<QRadioButton*>("opt1036")->isChecked();
        data = dialog->findChild<QLineEdit*>("edt1035")->text();
        dialog->reject();
    });
    view->OnWriteData();
    EXPECT_TRUE(ascii);
    EXPECT_EQ(data, " ");
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ViewsTest, AddressWindowPagesWithTheArrowKeysAndRefusesABadRange) {
    frame->show();
    CAddressView* view = openMemoryView();
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 5, 5));
    CAddressDlg* dlg = view->addressWindow();
    ASSERT_NE(dlg, nullptr);
    auto* address = dlg->findChild<QLineEdit*>("edt1032");
    auto* range = dlg->findChild<QLineEdit*>("edt1033");
    EXPECT_EQ(address->text(), "8000");
    EXPECT_EQ(range->text(), "16");

    QTest::keyClick(address, Qt::Key_Up);
    EXPECT_EQ(view->startAddress(), 0x8010);
    EXPECT_EQ(address->text(), "8010");
    QTest::keyClick(address, Qt::Key_Down);
    QTest::keyClick(address, Qt::Key_Down);
    EXPECT_EQ(view->startAddress(), 0x7FF0);

    expectRefused(*dlg, *range,
                  {{"abc", "Please enter an integer."},
                   {"65", "Please enter an integer between 1 and 64."},
                   {"0", "Please enter an integer between 1 and 64."}});
    EXPECT_EQ(view->range(), 16);
    range->setText("8");
    address->setText("FFFC");
    dlg->accept();
    EXPECT_EQ(view->startAddress(), 0xFFFC);
    EXPECT_EQ(view->topLevelItemCount(), 4);  // up to 0xFFFF only
    EXPECT_TRUE(dlg->isVisible());

    // The address window follows its memory window into and out of the minimised state.
    CChildFrame* memoryFrame = frame->activeChildFrame();
    memoryFrame->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([dlg] { return !dlg->isVisible(); }));
    memoryFrame->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([dlg] { return dlg->isVisible(); }));
}

TEST_F(ViewsTest, InitializeLcuRefusesTextAndNumbersOutOfRange) {
    CInitLcuDlg dlg(frame.get());
    auto* edit = dlg.findChild<QLineEdit*>("edt1026");
    EXPECT_EQ(edit->text(), "0");
    expectRefused(dlg, *edit,
                  {{"12a", "Please enter an integer."},
                   {"65536", "Please enter an integer between 0 and 65535."},
                   {"-1", "Please enter an integer between 0 and 65535."}});
    edit->setText(" 4321 ");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.loggerNumber(), 4321);
}

TEST_F(ViewsTest, LcuConfigurationShowsTheLoggersTextInItsCodePage) {
    const std::string id = "ZAQ\xC9LCU         ";  // 0xC9 is É in the logger's code page
    logger.writeHeader(0x100, std::vector<std::uint8_t>(id.begin(), id.end()));
    frame->onTimer();
    QString shown;
    withNextDialog([&shown](QDialog* dialog) {
        shown = dialog->findChild<QLabel*>("txt1015")->text();
        dialog->accept();
    });
    for (QAction* a : frame->findChildren<QAction*>()) {
        if (a->text() == "&LCU Configuration") a->trigger();
    }
    EXPECT_EQ(shown, QStringLiteral("ZAQ\u00C9LCU"));
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ViewsTest, MonitorRowsCarryTheirChannelClassImage) {
    CMonitorView* view = onLineMonitor({3, 120, 200});
    const int expected[] = {0, 3, 4};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view->topLevelItem(row)->icon(0).cacheKey(), app->classImage(expected[row]).cacheKey());
    }
    // Wide enough for the image and "003" whole, not "0…".
    EXPECT_EQ(view->topLevelItem(0)->text(0), "003");
    // The style's item layout: a margin either side of the image and of the text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int image = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    EXPECT_GE(view->columnWidth(0), image + view->fontMetrics().horizontalAdvance("003") + 4 * margin);
}

TEST_F(ViewsTest, CtrlSInTheProgressWindowStopsTheDownload) {
    const fs::path data = dir / "Data";
    fs::create_directories(data);
    ASSERT_TRUE(app->settings().saveString(s::kPaths, s::kDataDirectory, data.string()));
    const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 3, 2}, {5, 3, 2}}};
    logger.configureTable(table);
    logger.logOuting(1000);
    frame->onTimer();
    bool pressed = false;
    // Runs in the message pump after the first region: the progress window is open then.
    QTimer::singleShot(0, [&pressed] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "ProgressDlg" || !w->isVisible()) continue;
            EXPECT_NE(w->findChild<QLabel*>("ico135"), nullptr);
            QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
            pressed = true;
        }
    });
    app->DownloadOuting();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(fs::is_empty(data));
    EXPECT_FALSE(app->settings().find(s::kDownload, s::kNew).has_value());
    EXPECT_EQ(logger.headerCopy().LoggedTime, 1000);  // the logger keeps its data
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ViewsTest, ZeroingTakesTheShownValueAndRaisesTheNoticeOnlyOnceTheCarFileIsWritten) {
    // Analog input 3 reads a constant 12.345 shown with two decimals.
    shared::CarConfig car{};
    const std::string tag = "OILP            ";
    std::copy(tag.begin(), tag.end(), car.TagIds[3].begin());
    car.AnalogCalibrations[3].CalMethod = 1;
    car.AnalogCalibrations[3].CoeffC = 12.345f;
    const auto carBytes = testdata::stampedAsCarFile(car).toBytes();
    const fs::path carFile = dir / "Setup" / "@LCU1.cal";
    std::ofstream(carFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(carBytes.data()), static_cast<std::streamsize>(carBytes.size()));
    testdata::DescriptorSpec oilPressure;
    oilPressure.name = "OILP";
    oilPressure.decimals = 2;
    ASSERT_TRUE(
        testdata::DescriptorFileWriter().descriptor(oilPressure).write(dir / "Setup" / "CHANNEL.DSC").ok());
    CMonitorView* view = onLineMonitor({3});
    view->refresh();
    ASSERT_EQ(view->topLevelItem(0)->text(2), "12.35");
    ASSERT_EQ(view->topLevelItem(0)->text(1), "OILP");

    answerDialog("0", true);
    view->OnZeroAllChannels();
    auto storedOffset = [&carFile] {
        std::ifstream in(carFile, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return shared::CarConfig::fromBytes(bytes).value().AnalogCalibrations[3].ZeroOffset;
    };
    EXPECT_EQ(storedOffset(), -12.35f);  // the shown 12.35, not 12.345
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kZeroFlag), "TRUE");
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().text, "LCU configuration successfully updated.");

    // A car file that is no car file now (a folder) is not written: it is named with the reason, no
    // notice is raised and nothing is sent.
    ASSERT_TRUE(app->settings().saveString(s::kChannelData, s::kZeroFlag, "FALSE"));
    fs::remove(carFile);
    fs::create_directory(carFile);
    logger.clearRequests();
    const std::size_t earlier = messages.requests().size();
    answerDialog("0", true);
    view->OnZeroAllChannels();
    ASSERT_EQ(messages.requests().size(), earlier + 1);
    EXPECT_TRUE(messages.requests().back().text.startsWith("Could not write calibration file\n"));
    EXPECT_TRUE(messages.requests().back().text.contains(QString::fromStdString(carFile.string())));
    EXPECT_TRUE(fs::is_directory(carFile));
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kZeroFlag), "FALSE");
    EXPECT_TRUE(requestsOf('F').empty());
}

// Zero All Channels wrote the whole car record read when the logger came on line, so a driver
// name another program saved meanwhile went back. Now only the offsets go into the car file as it
// stands, merged at the field: the other program's change stays (another channel's offset too:
// both stand, no box), and an offset it changed too is asked about, naming the channel and both
// offsets.
struct ZeroingMeanwhileCase {
    const char* name;
    float otherOffset;  // the offset the other program saves with its driver
    std::optional<platform::ui::Answer> box;
    float stored;                  // the offset of channel 3 in the file afterwards
    std::size_t otherChannel = 3;  // the channel whose offset the other program moves
};

void PrintTo(const ZeroingMeanwhileCase& c, std::ostream* out) { *out << c.name; }

class ZeroingMeanwhile : public ViewsTest, public ::testing::WithParamInterface<ZeroingMeanwhileCase> {};

TEST_P(ZeroingMeanwhile, WritesOnlyTheOffsetsIntoTheCarFileAsItIsNow) {
    const auto& c = GetParam();
    shared::CarConfig car{};
    const std::string tag = "OILP            ";
    std::copy(tag.begin(), tag.end(), car.TagIds[3].begin());
    car.AnalogCalibrations[3].CalMethod = 1;
    car.AnalogCalibrations[3].CoeffC = 12.345f;
    const fs::path carFile = dir / "Setup" / "@LCU1.cal";
    test_support::saveMeanwhile(carFile, testdata::stampedAsCarFile(car).toBytes());
    testdata::DescriptorSpec oilPressure;
    oilPressure.name = "OILP";
    oilPressure.decimals = 2;
    ASSERT_TRUE(
        testdata::DescriptorFileWriter().descriptor(oilPressure).write(dir / "Setup" / "CHANNEL.DSC").ok());
    auto onDisk = [&carFile] {
        return shared::CarConfig::fromBytes(*platform::readFile(carFile.string())).value();
    };
    CMonitorView* view = onLineMonitor({3});
    view->refresh();
    ASSERT_EQ(view->topLevelItem(0)->text(2), "12.35");

    auto other = onDisk();
    platform::storeText(other.DriverName, "ShellV9");
    other.AnalogCalibrations[c.otherChannel].ZeroOffset = c.otherOffset;
    test_support::saveMeanwhile(carFile, other.toBytes());
    if (c.box) messages.queueAnswer(*c.box);
    answerDialog("0", true);
    view->OnZeroAllChannels();
    const bool asked =
        !messages.requests().empty() &&
        messages.requests()[0].text.contains("OILP, zero offset: the file now holds 2, this window -12.35");
    EXPECT_EQ(asked, c.box.has_value())
        << (messages.requests().empty() ? std::string() : messages.requests()[0].text.toStdString());
    const auto after = onDisk();
    EXPECT_EQ(platform::fetchText(after.DriverName), "ShellV9");
    EXPECT_EQ(after.AnalogCalibrations[3].ZeroOffset, c.stored);
    EXPECT_EQ(after.AnalogCalibrations[c.otherChannel].ZeroOffset,
              c.otherChannel == 3 ? c.stored : c.otherOffset);
    // The notice is raised only for offsets written.
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kZeroFlag) == "TRUE",
              c.stored != c.otherOffset || c.otherChannel != 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroingMeanwhile,
    ::testing::Values(
        ZeroingMeanwhileCase{"OnlyTheDriverChanged", 0.0f, std::nullopt, -12.35f},
        ZeroingMeanwhileCase{"TheZeroedOffsetChangedTooNo", 2.0f, platform::ui::Answer::No, 2.0f},
        ZeroingMeanwhileCase{"TheZeroedOffsetChangedTooYes", 2.0f, platform::ui::Answer::Yes, -12.35f},
        ZeroingMeanwhileCase{"AnotherChannelsOffsetChanged", 2.0f, std::nullopt, -12.35f, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A monitor left open kept the car record read when the logger came on line: with another
// program's offset saved meanwhile, a channel it showed reading 0 was zeroed to its own offset,
// nothing was written and nothing said, and the channel read what the other program's offset gave.
// Now the values follow the file at the monitor's tick, and a channel zeroed is the user's even
// where its offset does not move: a file that changed it since the values were shown is asked.
TEST_F(ViewsTest, ZeroingFollowsAnotherProgramsSaveOrAsksAboutIt) {
    struct Case {
        const char* name;
        bool saved;                               // another program saves offset -10 (reading 2)
        bool ticked;                              // the monitor's tick came after that save
        std::optional<platform::ui::Answer> box;  // the box about the offset, when one is asked
        float stored;                             // the offset in the file afterwards
        bool notice;
    };
    const Case cases[] = {
        {"nobody else saved: the channel reads 0 already", false, true, std::nullopt, -12.0f, false},
        {"the window followed the save", true, true, std::nullopt, -12.0f, true},
        {"saved after the values were shown, kept", true, false, platform::ui::Answer::Yes, -12.0f, true},
        {"saved after the values were shown, not kept", true, false, platform::ui::Answer::No, -10.0f, false},
    };
    const fs::path carFile = dir / "Setup" / "@LCU1.cal";
    testdata::DescriptorSpec oilPressure;
    oilPressure.name = "OILP";
    oilPressure.decimals = 2;
    ASSERT_TRUE(
        testdata::DescriptorFileWriter().descriptor(oilPressure).write(dir / "Setup" / "CHANNEL.DSC").ok());
    auto onDisk = [&carFile] {
        return shared::CarConfig::fromBytes(*platform::readFile(carFile.string())).value();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Analog input 3 reads a constant 12 less its offset of -12: 0.00.
        shared::CarConfig car{};
        const std::string tag = "OILP            ";
        std::copy(tag.begin(), tag.end(), car.TagIds[3].begin());
        car.AnalogCalibrations[3].CalMethod = 1;
        car.AnalogCalibrations[3].CoeffC = 12.0f;
        car.AnalogCalibrations[3].ZeroOffset = -12.0f;
        test_support::saveMeanwhile(carFile, testdata::stampedAsCarFile(car).toBytes());
        frame = std::make_unique<CMainFrame>(*app);
        ASSERT_TRUE(app->settings().saveString(s::kChannelData, s::kZeroFlag, "FALSE"));
        CMonitorView* view = onLineMonitor({3});
        app->RefreshCalibration();
        view->refresh();
        ASSERT_EQ(view->topLevelItem(0)->text(2), "0.00");
        if (c.saved) {
            auto other = onDisk();
            other.AnalogCalibrations[3].ZeroOffset = -10.0f;
            test_support::saveMeanwhile(carFile, other.toBytes());
        }
        if (c.ticked) view->refresh();
        EXPECT_EQ(view->topLevelItem(0)->text(2), c.saved && c.ticked ? "2.00" : "0.00");
        const std::size_t earlier = messages.requests().size();
        if (c.box) messages.queueAnswer(*c.box);
        answerDialog("0", true);
        view->OnZeroAllChannels();
        const auto& said = messages.requests();
        const bool asked =
            said.size() > earlier &&
            said[earlier].text.contains("OILP, zero offset: the file now holds -10, this window -12");
        EXPECT_EQ(asked, c.box.has_value())
            << (said.size() > earlier ? said[earlier].text.toStdString() : "");
        EXPECT_EQ(onDisk().AnalogCalibrations[3].ZeroOffset, c.stored);
        EXPECT_EQ(app->settings().getString(s::kChannelData, s::kZeroFlag) == "TRUE", c.notice);
    }
}

// The run command's monitor: on the sample install, against the sample car's logger playing
// its outing live, a monitor of the car's logged channels names each as the analysis program
// names it in the sample outing, shows values that move through the lap, and opens at a size
// that shows its columns and rows.
TEST(SampleMonitor, NamesTheCarsChannelsShowsTheLapPlayingAndOpensLargeEnoughToRead) {
    test_support::guiApp();
    platform::ui::ScopedMessageHandler messages;
    test_support::ScratchDir scratch;
    const fs::path home = scratch.path() / "home";
    ASSERT_TRUE(sampledata::writeSampleInstall(home).ok());
    auto store = platform::SettingsStore::open((scratch.path() / "settings.db").string());
    ASSERT_TRUE(store);
    ASSERT_TRUE(sampledata::writeSampleSettings(*store.value(), "").ok());
    ASSERT_TRUE(store.value()->saveString(s::kPaths, s::kSetupDirectory, (home / "Setup").string()));

    const sampledata::SampleOuting outing = sampledata::sampleOuting();
    loggersim::Logger logger(sampledata::kSampleLoggerSerial, 2);
    logger.holdOuting(outing.header, outing.blocks);
    logger.playLive(logger.heldOuting());
    CLogpullApp app(std::move(store.value()),
                    std::make_unique<CUsbDevice>(std::make_unique<loggersim::InProcessLink>(logger)));
    CMainFrame frame(app);
    frame.resize(900, 700);
    frame.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.onTimer();
    frame.onTimer();
    ASSERT_EQ(app.definitions().generation, 1u)
        << (messages.requests().empty() ? std::string() : messages.requests().back().text.toStdString());

    // The names the analysis program gives the sample outing's channels, by channel id.
    analysis::core::AnalysisSession session;
    session.SetupDirectory = (home / "Setup").string();
    analysis::core::OutingOpenServices services;
    ASSERT_TRUE(
        analysis::core::OpenOutingFile(session, (home / "Data" / "SAMPLE01.DAT").string(), services).Opened);
    const analysis::core::OutingRecord& opened = session.Folders[0].Outings[0];
    std::map<std::uint16_t, std::string> names;
    for (std::int16_t c = 0; c < opened.LoggedChannelCount; ++c) {
        const auto& channel = opened.Channels[static_cast<std::size_t>(c)];
        names[static_cast<std::uint16_t>(channel.ChannelId)] = platform::fetchText(channel.ChannelName);
    }
    // The channels the car logs that the monitor offers, checked in "Active Channels".
    std::set<std::uint16_t> wanted;
    for (std::int16_t k = 0; k < outing.header.LoggingTableCount; ++k) {
        const auto id =
            static_cast<std::uint32_t>(outing.header.LoggingTable[static_cast<std::size_t>(k)].ChannelId);
        const auto& offered = app.availableChannels();
        if (std::find(offered.begin(), offered.end(), id) != offered.end())
            wanted.insert(static_cast<std::uint16_t>(id));
    }
    ASSERT_GE(wanted.size(), 3u);

    CChildFrame* window = frame.openMonitor();
    auto* view = qobject_cast<CMonitorView*>(window->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    int columns = 0;
    for (int c = 0; c < 5; ++c) columns += view->columnWidth(c);
    EXPECT_GE(view->viewport()->width(), columns) << "the five columns whole";
    withNextDialog([&wanted](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("lst1044");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) {
            const auto id = static_cast<std::uint16_t>(list->item(i)->data(Qt::UserRole).toUInt());
            if (wanted.count(id)) list->item(i)->setCheckState(Qt::Checked);
        }
        dialog->accept();
    });
    view->OnEditChannels();
    ASSERT_EQ(view->topLevelItemCount(), static_cast<int>(wanted.size()));
    QTest::qWait(20);
    const QRect last = view->visualItemRect(view->topLevelItem(view->topLevelItemCount() - 1));
    EXPECT_LE(last.bottom(), view->viewport()->height()) << "every row shows";

    std::map<int, std::set<QString>> seen;
    for (int moment = 0; moment < 40; ++moment) {
        logger.tick(1700);
        view->refresh();
        for (int row = 0; row < view->topLevelItemCount(); ++row)
            seen[row].insert(view->topLevelItem(row)->text(2));
    }
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        const auto id = static_cast<std::uint16_t>(view->topLevelItem(row)->text(0).toUInt());
        SCOPED_TRACE(id);
        ASSERT_TRUE(names.count(id));
        EXPECT_EQ(view->topLevelItem(row)->text(1).toStdString(), names[id]);
        EXPECT_GT(seen[row].size(), 1u) << "the value moves through the lap";
        const bool allZero = std::all_of(seen[row].begin(), seen[row].end(),
                                         [](const QString& v) { return v.toDouble() == 0.0; });
        EXPECT_FALSE(allZero);
    }
    EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
}  // namespace logpull::ui
