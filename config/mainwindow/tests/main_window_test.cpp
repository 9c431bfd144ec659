// The configuration main window started on a private setup folder: what start-up loads and
// shows, the commands of its menus and the outing data dialog.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "shared/ui/frmCalibration.h"
#include "shared/ui/help_window.h"
#include "config/channels/ui/frmChlData.h"
#include "config/features/ui/feature_list.h"
#include "config/features/ui/frmAlarmEdit.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmChlTelltale.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmShiftLamps.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/ui/frmTelltales.h"
#include "config/mainwindow/fresh_install.h"
#include "config/mainwindow/library_files.h"
#include "config/mainwindow/ui/frmCalTree.h"
#include "config/mainwindow/ui/frmCopyCals.h"
#include "config/mainwindow/ui/frmCopySetup.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/frmSetup.h"
#include "config/mainwindow/ui/frmTrackData.h"
#include "config/mainwindow/ui/print_job.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/settings_problems.h"
#include "platform/ui/twips.h"
#include "platform/ui/url_opener.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/folder_paths.h"
#include "shared/login.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_holder.h"
#include "shared/car_tree_settings.h"
#include "shared/ui/frmCfgTree.h"
#include "tools/helpfile/help_file.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/user_input.h"
#include "tools/testsupport/qstring_print.h"

namespace {

using platform::ui::Answer;

QString q(const std::string& s) { return QString::fromStdString(s); }

bool hasPdfToText() { return std::system("command -v pdftotext > /dev/null 2>&1") == 0; }

// While it stands, a print writes the PDF `path` where the user would have chosen a file.
struct ChosenPdf {
    explicit ChosenPdf(std::string pdf) : path(std::move(pdf)), previous(config::choosePdfPath) {
        config::choosePdfPath = [file = path](QWidget*, const QString&) { return q(file); };
    }
    ~ChosenPdf() { config::choosePdfPath = previous; }
    ChosenPdf(const ChosenPdf&) = delete;
    ChosenPdf& operator=(const ChosenPdf&) = delete;
    // The text of the PDF written, as pdftotext lays it out.
    void text(std::string& out) const {
        ASSERT_TRUE(std::filesystem::exists(path));
        const std::string txt = path + ".txt";
        ASSERT_EQ(std::system(("pdftotext -layout '" + path + "' '" + txt + "'").c_str()), 0);
        std::ifstream in(txt);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string path;
    decltype(config::choosePdfPath) previous;
};

}  // namespace

namespace {

shared::CarConfig readCar(const std::string& setup, int car) {
    auto bytes = platform::readFile(shared::carFilePath(setup, car).string());
    EXPECT_TRUE(bytes.ok());
    auto record = shared::CarConfig::fromBytes(*bytes);
    EXPECT_TRUE(record.ok());
    return *record;
}

struct MainWindow : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        // Every folder of the program in the test's own folder.
        ASSERT_TRUE(test_support::giveEveryFolder(*store, dir));
    }
    std::string folder(const char* name) const { return dir.file(name); }
    void setting(const char* section, const char* name, const char* value) {
        ASSERT_TRUE(store->saveString(section, name, value).ok());
    }
    void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Builds and loads the main window; the store passes to it.
    std::unique_ptr<config::frmMDIForm> start() {
        settings = store.get();
        auto window = std::make_unique<config::frmMDIForm>(std::move(store));
        EXPECT_TRUE(test_support::holdTick(*window));  // the test runs the tick
        EXPECT_TRUE(window->start());
        return window;
    }
    // The program started again after a run closed: the settings as that run left them.
    std::unique_ptr<config::frmMDIForm> startAgain() {
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        EXPECT_TRUE(opened.ok());
        store = std::move(*opened);
        return start();
    }
    std::string descriptorFile() const { return folder("SetupDirectory") + "/CHANNEL.DSC"; }
    // Another program names group `group` of the descriptor file `name`, over its bytes in place.
    void theyNameGroup(int group, const char* name) const {
        std::array<char, 16> stored{};
        platform::storeText(stored, name);
        ASSERT_TRUE(platform::writeFileAt(descriptorFile(), 24 + 16 * group,
                                          std::vector<std::uint8_t>(stored.begin(), stored.end()))
                        .ok());
    }
    // Group Names opened from Channel Data, driven by `step` once it shows.
    void throughGroupNames(config::frmMDIForm& main, const std::function<void(QWidget&)>& step) {
        main.runDialog = [&](QDialog& dialog) {
            auto& data = dynamic_cast<config::channels::ui::frmChlData&>(dialog);
            auto names = test_support::onNextDialog([&](QWidget& window) { step(window); });
            data.editGroupNames();
            EXPECT_TRUE(names.wait());
            return 0;
        };
        action(main, "mnuChannelData")->trigger();
    }
    QAction* action(config::frmMDIForm& w, const char* name) {
        auto* found = w.findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    std::vector<platform::ui::MessageRequest> messagesTitled(const QString& title) const {
        std::vector<platform::ui::MessageRequest> found;
        for (const auto& r : messages.requests()) {
            if (r.title == title) found.push_back(r);
        }
        return found;
    }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<platform::SettingsStore> store;
    platform::SettingsStore* settings = nullptr;
};

TEST_F(MainWindow, StartsOnAFreshSetupFolderWithCaptionPanesAndTheBasicEdition) {
    auto main = start();
    EXPECT_EQ(main->windowTitle(), "Vantrel 2 - Config - (8.0.22)");
    EXPECT_TRUE(std::filesystem::exists(folder("SetupDirectory") + "/CHANNEL.DSC"));
    EXPECT_TRUE(main->carStore().carLoaded());
    EXPECT_EQ(main->statusPane(1), "Current Car : 001");
    EXPECT_EQ(main->statusPane(2), q("Def : " + main->dscVersion()));
    EXPECT_EQ(main->statusPane(3), "Level : 5.0");
    EXPECT_EQ(main->statusPane(4), "Access : Anyone");
    EXPECT_EQ(main->carTree()->windowTitle(), "Setup Folder");

    for (const char* hidden : {"mnuImport", "mnuSaveAs", "mnuChangePassword"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(action(*main, hidden)->isVisible());
    }
    // No setup file in the libs folder: "&Import" stays disabled.
    EXPECT_FALSE(action(*main, "mnuImportSetup")->isEnabled());
    EXPECT_TRUE(action(*main, "mnuSaveSetup")->isEnabled());
    EXPECT_FALSE(action(*main, "mnuECUChannels")->isChecked());
    EXPECT_TRUE(messagesTitled("Load Math").empty());
}

// A termination request closes the window while a start-up message waits (the help warning
// first, the math file's later): what was not loaded yet is never written back, and the
// start-up goes no further. The window shows only once it is loaded.
TEST_F(MainWindow, ClosedDuringStartUpWritesNothingBack) {
    const std::string setup = folder("SetupDirectory");
    writeFile(folder("MathDirectory") + "/OBMATH.DEF", "Boost[000] = Map\r\n");
    for (const char* title : {"Load Help", "Load Math"}) {
        SCOPED_TRACE(title);
        std::filesystem::remove(setup + "/CHANNEL.DSC");
        std::filesystem::remove(shared::carFilePath(setup, 1));
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        const auto pathsBefore = (*opened)->getAllSettings("Paths");
        config::frmMDIForm window(std::move(*opened));
        bool shownDuringLoad = false;
        platform::ui::ScopedMessageHandler interrupt([&](const platform::ui::MessageRequest& request) {
            shownDuringLoad = shownDuringLoad || window.isVisible();
            if (request.title == title) window.close();
            return platform::ui::MessageReply{Answer::Ok, {}};
        });
        EXPECT_FALSE(window.start());
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(shownDuringLoad);
        EXPECT_EQ(window.settings().getAllSettings("Paths"), pathsBefore);
        for (const char* section : {"Config\\Hardware", "Config\\LCUs\\CurrentCar", "Config\\Setups"}) {
            EXPECT_TRUE(window.settings().getAllSettings(section).empty()) << section;
        }
        if (std::string(title) == "Load Help") {
            EXPECT_FALSE(std::filesystem::exists(setup + "/CHANNEL.DSC")) << "the start-up stopped";
        }
    }
}

// The Help menu's entries open the help's HTML pages (contents, index, search) in the desktop's
// browser (or, where there is none, in the program's own help window), and "&E-mail Support" a
// mail link; when nothing on the desktop opens that, a message says so.
TEST_F(MainWindow, TheHelpEntriesOpenTheHelpPagesAndSayWhenNothingOpensThem) {
    const std::string previousHome = platform::installRoot();
    ::setenv("QUORVANE_HOME", dir.str().c_str(), 1);
    ASSERT_TRUE(suitehelp::WriteSuiteHelp(dir.path()));
    auto main = start();
    ::setenv("QUORVANE_HOME", previousHome.c_str(), 1);
    EXPECT_TRUE(messagesTitled("Load Help").empty());

    platform::ui::ScopedUrlOpener desktop;
    struct Case {
        const char* entry;
        const char* page;
    };
    for (const Case& c : {Case{"mnuContents", "index.html"}, Case{"mnuIndex", "keywords.html"},
                          Case{"mnuSearch", "search.html"}}) {
        SCOPED_TRACE(c.entry);
        action(*main, c.entry)->trigger();
        ASSERT_FALSE(desktop.urls().empty());
        EXPECT_EQ(desktop.urls().back(), QUrl::fromLocalFile(q(dir.file(std::string("Vantrel2/") + c.page))));
    }
    action(*main, "mnuEmail")->trigger();
    EXPECT_EQ(desktop.urls().back().scheme(), "mailto");
    EXPECT_TRUE(messagesTitled("Help").empty());

    // No browser: the program's own help window, at its search.
    desktop.setOpens(false);
    action(*main, "mnuSearch")->trigger();
    EXPECT_TRUE(messagesTitled("Help").empty());
    shared::ui::HelpWindow* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<shared::ui::HelpWindow*>(w); h && h->isVisible()) help = h;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->pagesFolder(), q(dir.file("Vantrel2")));
    EXPECT_TRUE(help->findChild<QTextBrowser*>("txtPage")->toPlainText().contains("Search"));
    help->close();
    action(*main, "mnuEmail")->trigger();
    EXPECT_EQ(messagesTitled("E-mail Support").size(), 1u);
}

TEST(FreshInstall, AFolderValueNamingNoFolderIsNeverWrittenTo) {
    test_support::ScratchDir dir;
    std::ofstream(dir.file("Setup")) << "a file, not a folder";
    for (const std::string& setup : {std::string(), dir.file("Setup"), dir.file("Missing/Setup")}) {
        SCOPED_TRACE(setup);
        const auto st = config::prepareFreshInstall(setup, "8.0.22");
        EXPECT_FALSE(st.ok());
        EXPECT_FALSE(std::filesystem::exists(shared::FolderFile(setup, "CHANNEL.DSC")));
    }
    std::filesystem::create_directories(dir.file("Fresh"));
    EXPECT_TRUE(config::prepareFreshInstall(dir.file("Fresh"), "8.0.22").ok());
    EXPECT_TRUE(std::filesystem::exists(dir.file("Fresh") + "/CHANNEL.DSC"));
}

TEST_F(MainWindow, WindowMenuTilesSideBySideAndListsTheWindows) {
    auto main = start();
    main->resize(900, 700);
    auto* area = main->findChild<QMdiArea*>("mdiArea");
    ASSERT_NE(area, nullptr);
    auto* other = area->addSubWindow(new QWidget);
    other->setWindowTitle("Calibration");
    other->show();
    auto* menu = main->findChild<QMenu*>("mnuWindow");
    ASSERT_NE(menu, nullptr);
    auto entry = [menu](const QString& text) {
        for (QAction* a : menu->actions()) {
            if (a->text() == text) return a;
        }
        ADD_FAILURE() << text.toStdString();
        return static_cast<QAction*>(nullptr);
    };
    entry("Tile &Vertical")->trigger();
    const auto windows = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->geometry().top(), 0);
    EXPECT_EQ(windows[1]->geometry().top(), 0);
    EXPECT_EQ(windows[0]->geometry().right() + 1, windows[1]->geometry().left());
    EXPECT_EQ(windows[0]->height(), area->viewport()->height());
    entry("Tile &Horizontal")->trigger();
    EXPECT_EQ(windows[0]->geometry().bottom() + 1, windows[1]->geometry().top());
    EXPECT_EQ(windows[0]->width(), area->viewport()->width());

    auto* list = main->findChild<QMenu*>("mnuWindowList");
    ASSERT_NE(list, nullptr);
    emit list->aboutToShow();
    ASSERT_EQ(list->actions().size(), 2);
    EXPECT_EQ(list->actions()[1]->text(), "&2 Calibration");
    list->actions()[0]->trigger();
    EXPECT_EQ(area->activeSubWindow(), windows[0]);
}

// The main window and its child windows carry the suite's icon, not the toolkit's.
TEST_F(MainWindow, ItsChildWindowsCarryTheSuitesIcon) {
    auto main = start();
    auto* area = main->findChild<QMdiArea*>("mdiArea");
    ASSERT_NE(area, nullptr);
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage suite = picture(platform::ui::suiteIcon());
    ASSERT_FALSE(suite.isNull());
    EXPECT_EQ(picture(main->windowIcon()), suite);
    const auto children = area->subWindowList();
    ASSERT_FALSE(children.empty());  // the setup folder
    for (const QMdiSubWindow* child : children) EXPECT_EQ(picture(child->windowIcon()), suite);
}

// Every item of the car tree opens its editor: the sixteen setup items and the three support
// items can all be chosen.
TEST_F(MainWindow, CarTreeOffersEveryItem) {
    auto main = start();
    auto* view = main->carTree()->findChild<QTreeWidget*>("tvwChannels");
    ASSERT_NE(view, nullptr);
    auto disabledChildren = [](QTreeWidgetItem* node) {
        std::vector<int> disabled;
        for (int i = 0; i < node->childCount(); ++i) {
            if (node->child(i)->isDisabled()) disabled.push_back(i);
        }
        return disabled;
    };
    QTreeWidgetItem* root = view->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 16);
    EXPECT_EQ(root->child(1)->childCount(), 3);
    EXPECT_EQ(disabledChildren(root->child(0)), std::vector<int>{});
    EXPECT_EQ(disabledChildren(root->child(1)), std::vector<int>{});
}

// At close the Setup Folder window's place goes back over the settings as they stand, merged at
// the value against what this run read: another program's change to a value the window kept
// stands, and so does its change to a value the window changed too, since no box asks at a close
// (it was put back to this program's value, unseen). A resize in between changes the remembered
// values only: it wrote all eight at once, putting this run's values back over another program's.
TEST_F(MainWindow, AClosePutsTheSetupFolderWindowsPlaceOverTheSettingsAsTheyStand) {
    const struct {
        const char* name;
        const char* changedThere;  // by another program while config is open
        bool resized;              // the window made wider, not moved sideways
    } cases[] = {
        {"another program moved it down, the window moved sideways", "Top", false},
        {"another program moved it sideways too", "Left", false},
        {"another program moved it down, the window made wider", "Top", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!store) {
            auto opened = platform::SettingsStore::open(dir.file("settings.db"));
            ASSERT_TRUE(opened.ok());
            store = std::move(*opened);
        }
        setting("Config\\Setups", "Top", "0");
        setting("Config\\Setups", "Left", "150");
        setting("Config\\Setups", "State", "0");
        auto main = start();
        QWidget* frame = main->carTree()->parentWidget();
        ASSERT_NE(frame, nullptr);
        auto other = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE((*other)->saveString("Config\\Setups", c.changedThere, "4321"));
        if (c.resized) {
            frame->resize(frame->width() + 40, frame->height());
        } else {
            frame->move(frame->x() + 40, frame->y());
        }
        const std::string left = std::to_string(platform::ui::pixelsToTwips(frame->x()));
        const std::string width = std::to_string(platform::ui::pixelsToTwips(frame->width()));
        ASSERT_EQ(frame->y(), 0) << "the window opened where it was";
        const bool leftThere = std::string_view(c.changedThere) == "Left";
        if (c.resized) {
            EXPECT_EQ((*other)->getString("Config\\Setups", "Top"), "4321")
                << "nothing written before the close";
        }
        main->close();
        EXPECT_EQ((*other)->getString("Config\\Setups", "Left"), leftThere   ? "4321"
                                                                 : c.resized ? "150"
                                                                             : left);
        EXPECT_EQ((*other)->getString("Config\\Setups", "Top"), leftThere ? "0" : "4321");
        // The first close records the width where none was stored; a later one keeps it.
        EXPECT_EQ((*other)->getString("Config\\Setups", "Width"), width);
    }
}

// The Setup Folder window's place, as its close writes it, holds only what the window changed:
// values it could not read stay as stored, and a run that neither moved nor sized the window
// leaves every value as the last run stored it.
TEST_F(MainWindow, ACloseWritesOnlyThePlaceValuesTheWindowChanged) {
    constexpr const char* kSection = "Config\\Setups";
    const char* names[] = {"Top", "Left", "Height", "Width", "State", "vDivider", "Active", "hDivider"};
    const struct {
        const char* name;
        std::array<const char*, 8> stored;
    } cases[] = {
        {"values it cannot read", {"n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "Perhaps", "n/a"}},
        {"a place between the screen's pixels", {"100", "157", "9000", "4250", "0", "0.6", "True", "0.85"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!store) {
            auto opened = platform::SettingsStore::open(dir.file("settings.db"));
            ASSERT_TRUE(opened.ok());
            store = std::move(*opened);
        }
        for (std::size_t k = 0; k < std::size(names); ++k) setting(kSection, names[k], c.stored[k]);
        const auto stored = store->getAllSettings(kSection);
        auto main = start();
        main->close();
        main.reset();
        auto other = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(other.ok());
        EXPECT_EQ((*other)->getAllSettings(kSection), stored);
    }
}

// A right click on a setup item pops up "Setups" with "&Open" enabled, whatever the item.
TEST_F(MainWindow, SetupsMenuEnablesOpenForEveryItem) {
    auto main = start();
    using shared::SetupItem;
    for (SetupItem item : {SetupItem::OutingData, SetupItem::LoggingTable, SetupItem::AnalogCals,
                           SetupItem::Tms, SetupItem::Constants}) {
        SCOPED_TRACE(static_cast<int>(item));
        bool popped = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            popped = true;
            EXPECT_EQ(menu->objectName(), "mnuSetupS");
            EXPECT_EQ(menu->actions().at(0)->text(), "&Open");
            EXPECT_TRUE(menu->actions().at(0)->isEnabled());
            menu->close();
        });
        char tag[16];
        std::snprintf(tag, sizeof(tag), "CAR:%03d", static_cast<int>(item));
        main->carTree()->nodeClick(tag);
        main->carTree()->rightButtonUp(main->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(popped);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The basic edition hides "&Onboard Math" and "&Constants": the car tree's "Onboard Math"
// (under "Support") and "Constants" (under the car) open their editors, by a double click and
// by Enter on the tree the user sees.
TEST_F(MainWindow, CarTreeOpensTheOnboardMathAndConstantsEditors) {
    auto main = start();
    main->show();
    auto* view = main->carTree()->findChild<QTreeWidget*>("tvwChannels");
    ASSERT_NE(view, nullptr);
    QTreeWidgetItem* root = view->topLevelItem(0);
    struct Case {
        QTreeWidgetItem* node;
        const char* text;
        const char* editor;
    };
    const Case cases[] = {{root->child(1)->child(0), "Onboard Math", "frmOBMath"},
                          {root->child(0)->child(15), "Constants", "frmOBConstants"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(c.node->text(0), c.text);
        std::vector<QString> opened;
        main->runDialog = [&](QDialog& dialog) { return opened.push_back(dialog.objectName()), 0; };
        view->scrollToItem(c.node);
        const QPoint at = view->visualItemRect(c.node).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(opened, std::vector<QString>{c.editor}) << "double click";
        opened.clear();
        view->setCurrentItem(c.node);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(opened, std::vector<QString>{c.editor}) << "Enter";
    }
}

TEST_F(MainWindow, EndsWithoutAChannelDescriptorFile) {
    // Not a fresh install: a car file is there, but neither descriptor file.
    shared::CarConfig car{};
    ASSERT_TRUE(platform::writeFileAtomically(shared::carFilePath(folder("SetupDirectory"), 1).string(),
                                              car.toBytes())
                    .ok());
    config::frmMDIForm window(std::move(store));
    EXPECT_FALSE(window.MDIForm_Load());
    const auto read = messagesTitled("Read Channels");
    const auto convert = messagesTitled("Convert Definitions");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, "Error: Channel descriptor file not found");
    ASSERT_EQ(convert.size(), 1u);
    EXPECT_EQ(convert[0].text, "Can't create file : CHANNEL.DSC");
    EXPECT_EQ(window.carTree(), nullptr);
}

// A channel descriptor file that is there and cannot be used (a link to a share that is
// offline, a folder, a FIFO, bytes that are no descriptor file, one of too few descriptors) is
// named with the reason under "Read Channels", is never converted anew from the old definition
// file beside it, and the program ends writing nothing in the setup folder, even when the share
// comes back while the message is shown. Started again on the mended file, it runs and closes,
// and every file of the setup folder is as it was.
TEST_F(MainWindow, ADescriptorFileThatCannotBeUsedEndsTheStartAndIsKept) {
    const std::string setup = folder("SetupDirectory");
    ASSERT_TRUE(config::prepareFreshInstall(setup, "8.0.22").ok());
    const std::filesystem::path dsc = setup + "/CHANNEL.DSC";
    const auto good = *platform::readFile(dsc.string());
    ASSERT_TRUE(platform::writeFileAtomically(setup + "/CHANNEL.DEF", good).ok());
    const auto goodFolder = test_support::snapshotFolder(setup);
    store.reset();
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        const test_support::MadeFileForm made(dsc, c, good);
        if (!made) continue;
        {
            auto opened = platform::SettingsStore::open(dir.file("settings.db"));
            ASSERT_TRUE(opened.ok());
            config::frmMDIForm window(std::move(*opened));
            std::vector<platform::ui::MessageRequest> shown;
            platform::ui::ScopedMessageHandler handler([&](const platform::ui::MessageRequest& request) {
                if (request.title == "Load Help") return platform::ui::MessageReply{Answer::Ok, {}};
                shown.push_back(request);
                test_support::restoreFile(dsc, good);  // the share comes back while the box shows
                return platform::ui::MessageReply{Answer::Ok, {}};
            });
            EXPECT_FALSE(window.start());
            EXPECT_EQ(window.carTree(), nullptr);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "Read Channels");
            const std::string text = shown[0].text.toStdString();
            EXPECT_TRUE(text.starts_with(testdata::unusableDescriptorFileText(dsc))) << text;
            const auto after = test_support::snapshotFolder(setup);
            EXPECT_TRUE(after == goodFolder) << test_support::snapshotDifference(goodFolder, after);
        }
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        config::frmMDIForm window(std::move(*opened));
        ASSERT_TRUE(window.start());
        EXPECT_TRUE(window.carStore().carLoaded());
        window.close();
        const auto after = test_support::snapshotFolder(setup);
        EXPECT_TRUE(after == goodFolder) << test_support::snapshotDifference(goodFolder, after);
    }
}

// A folder whose descriptor file and car 1's file are both links to a share that is offline is
// no fresh install: nothing is made over the links, and the program ends naming the file.
TEST_F(MainWindow, LinksToAShareThatIsOfflineAreNoFreshInstall) {
    const std::string setup = folder("SetupDirectory");
    for (const std::string name : {"CHANNEL.DSC", "@LCU1.Cal"})
        ASSERT_FALSE(
            test_support::makeFileForm(setup + "/" + name, test_support::FileForm::LinkToNothing, {}));
    const auto before = test_support::snapshotFolder(setup);
    EXPECT_FALSE(config::isFreshInstall(setup));
    config::frmMDIForm window(std::move(store));
    EXPECT_FALSE(window.MDIForm_Load());
    const auto after = test_support::snapshotFolder(setup);
    EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);
    const auto read = messagesTitled("Read Channels");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].text.contains("link to /nonexistent-share/")) << read[0].text.toStdString();
    EXPECT_TRUE(messagesTitled("Convert Definitions").empty());
}

// A setup folder that is a link to a share that is offline gave four boxes, none saying so
// (a folder that could not be made, "not a folder", a descriptor file not found without its
// path, a file that could not be created). Now one box names the folder and why, the program
// ends, and nothing is made there or beside the link.
TEST_F(MainWindow, ASetupFolderThatCannotBeReachedIsSaidOnceAndNothingIsMade) {
    const std::string setup = folder("SetupDirectory");
    std::filesystem::remove_all(setup);
    ASSERT_FALSE(test_support::makeFileForm(setup, test_support::FileForm::LinkToNothing, {}));
    // The test's folder, without the settings store kept in it.
    const auto files = [this] {
        auto found = test_support::snapshotFolder(dir.path());
        std::erase_if(found, [](const auto& entry) { return entry.first.starts_with("settings.db"); });
        return found;
    };
    const auto before = files();
    config::frmMDIForm window(std::move(store));
    EXPECT_FALSE(window.MDIForm_Load());
    std::vector<platform::ui::MessageRequest> shown;
    for (const auto& r : messages.requests()) {
        if (r.title != "Load Help") shown.push_back(r);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Load Configuration");
    EXPECT_TRUE(shown[0].text.startsWith(q("The setup folder " + setup +
                                           " cannot be reached: it is a link to "
                                           "/nonexistent-share/")))
        << shown[0].text.toStdString();
    EXPECT_EQ(window.carTree(), nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(setup));
    EXPECT_EQ(test_support::snapshotDifference(before, files()), "");
}

// In a run that started while another program held the settings, the car the user picked was
// neither saved nor said: the radio server went on serving the old car and the next start opened
// it. While the settings are held the pick is said at once; once they are free it is saved, also
// when it is the car read as the default at the start.
TEST_F(MainWindow, TheCarPickedInARunOnHeldSettingsIsSavedOrSaid) {
    setting("Config\\LCUs\\CurrentCar", "CurrentCar", "3");
    const std::string path = dir.file("settings.db");
    store.reset();
    test_support::SettingsHolder holder(path, test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    auto opened = platform::SettingsStore::open(path);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE((*opened)->startedOnDefaults());
    EXPECT_EQ(shared::loadCurrentCar(**opened), 1);  // what the run starts on
    platform::ui::showSettingsProblems(**opened, "Config");
    config::frmMDIForm window(std::move(*opened));
    const std::size_t before = messages.requests().size();
    window.setCurrentCar(2);
    ASSERT_EQ(messages.requests().size(), before + 1);
    EXPECT_EQ(
        messages.requests().back().text.toStdString(),
        "The settings file " + path + " is held by another program: what was set now could not be saved.");
    holder.release();
    window.setCurrentCar(1);
    auto reader = platform::SettingsStore::open(path);
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ((*reader)->getString("Config\\LCUs\\CurrentCar", "CurrentCar"), "1");
    EXPECT_EQ(messages.requests().size(), before + 1);
}

// The car picked in the Setup Folder window is the user's setting, weighed against what this run
// read (or last wrote): another program's pick before config started is what config starts on,
// and a pick of the same car meanwhile stands without a box; a pick of another car meanwhile is
// asked about, naming both: Yes writes config's pick, No leaves the other program's stored while
// config goes on with the car the user picked.
TEST_F(MainWindow, ThePickedCarIsWeighedAgainstAnotherProgramsPick) {
    {
        auto first = start();  // the fresh install makes car 1; cars 2 and 3 are its copies
        for (int car : {2, 3})
            std::filesystem::copy_file(shared::carFilePath(folder("SetupDirectory"), 1),
                                       shared::carFilePath(folder("SetupDirectory"), car));
    }
    enum class When { Before, Meanwhile };
    const struct {
        const char* name;
        When when;
        const char* other;  // the car another program picks
        std::optional<Answer> answer;
        const char* stored;  // after config's pick of car 3
    } cases[] = {
        {"another program picked car 2 before config started", When::Before, "2", {}, "3"},
        {"another program picked car 3 too, meanwhile", When::Meanwhile, "3", {}, "3"},
        {"another program picked car 2 meanwhile: Yes", When::Meanwhile, "2", Answer::Yes, "3"},
        {"another program picked car 2 meanwhile: No", When::Meanwhile, "2", Answer::No, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        auto other = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(other.ok());
        setting("Config\\LCUs\\CurrentCar", "CurrentCar", "1");
        if (c.when == When::Before) {
            ASSERT_TRUE((*other)->saveString("Config\\LCUs\\CurrentCar", "CurrentCar", c.other));
        }
        auto main = start();
        EXPECT_EQ(main->currentCar(), c.when == When::Before ? 2 : 1);
        if (c.when == When::Meanwhile) {
            ASSERT_TRUE((*other)->saveString("Config\\LCUs\\CurrentCar", "CurrentCar", c.other));
        }
        platform::ui::ScopedMessageHandler answers;
        if (c.answer) answers.queueAnswer(*c.answer);
        auto* cars = main->carTree()->findChild<QComboBox*>("cboCar");
        ASSERT_EQ(cars->count(), 3);
        QTest::keyClick(cars, Qt::Key_End);  // car 3
        std::vector<QString> said;
        for (const auto& m : answers.requests()) said.push_back(m.text);
        ASSERT_EQ(said.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_TRUE(
                said[0].contains("Config\\LCUs\\CurrentCar, CurrentCar: the file now holds 2, this window 3"))
                << said[0].toStdString();
            EXPECT_EQ(answers.requests()[0].title, "Current Car");
        }
        EXPECT_EQ((*other)->getString("Config\\LCUs\\CurrentCar", "CurrentCar"), c.stored);
        EXPECT_EQ(main->currentCar(), 3) << "config goes on with the car the user picked";
        EXPECT_EQ(main->statusPane(1), "Current Car : 003");
    }
}

// A car file of the older layout is converted as the program starts and written anew, the file as
// it was kept beside it: said once, naming both, so a conversion the user did not expect can be
// undone. The next start converts nothing and says nothing.
TEST_F(MainWindow, ACarFileOfTheOlderLayoutIsConvertedWithTheOldFileKeptAndSaidOnce) {
    const std::string setup = folder("SetupDirectory");
    start()->close();
    std::vector<std::uint8_t> old = testdata::oldCarImage("7.1.0");
    const std::string car = shared::carFilePath(setup, 1).string();
    writeFile(car, std::string(old.begin(), old.end()));
    startAgain()->close();
    const auto said = messagesTitled("File Open");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].icon, platform::ui::Icon::Information);
    const std::string copy = shared::olderLayoutCopyPath(car).string();
    EXPECT_TRUE(said[0].text.contains(q(car))) << said[0].text.toStdString();
    EXPECT_TRUE(said[0].text.contains(q(copy))) << said[0].text.toStdString();
    EXPECT_EQ(platform::readFile(copy).value(), old);
    EXPECT_EQ(platform::readFile(car).value().size(), shared::CarConfig::kSize);

    startAgain()->close();
    EXPECT_EQ(messagesTitled("File Open").size(), 1u);
    EXPECT_EQ(platform::readFile(copy).value(), old);
}

// A setup folder the user may only read is reached: the program starts and reads it, and a write
// refused there is said, naming the file and why; nothing in the folder changes.
TEST_F(MainWindow, ASetupFolderThatMayOnlyBeReadIsReadAndARefusedWriteIsSaid) {
    start()->close();
    const std::string setup = folder("SetupDirectory");
    test_support::runEachCaseThatCanBeMade({"a setup folder that may only be read"}, [&](std::size_t) {
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        EXPECT_TRUE(opened.ok());
        store = std::move(*opened);
        std::string whyNot;
        // Root writes into any folder: the refusal is the ordinary user's.
        const auto user = test_support::actAsOrdinaryUser(whyNot);
        if (!user) return whyNot;
        namespace fs = std::filesystem;
        fs::permissions(setup, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const auto before = test_support::snapshotFolder(setup);
        const std::size_t seen = messages.requests().size();
        auto main = start();
        EXPECT_NE(main->carTree(), nullptr);
        EXPECT_TRUE(main->carStore().carLoaded());
        for (std::size_t i = seen; i < messages.requests().size(); ++i)
            if (messages.requests()[i].title != "Load Help")
                ADD_FAILURE() << messages.requests()[i].title.toStdString() << ": "
                              << messages.requests()[i].text.toStdString();
        platform::storeText(main->carStore().record().DriverName, "Other");
        main->SaveCarFile();
        const auto saves = messagesTitled("Save File");
        EXPECT_EQ(saves.size(), 1u);
        if (!saves.empty()) {
            const std::string said = saves.back().text.toStdString();
            EXPECT_NE(said.find(shared::carFilePath(setup, 1).string()), std::string::npos) << said;
            EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
        }
        main.reset();
        EXPECT_EQ(test_support::snapshotDifference(before, test_support::snapshotFolder(setup)), "");
        fs::permissions(setup, fs::perms::owner_all);
        return std::string();
    });
}

// After a failed load the record in memory is the previous car's while the current car is the
// failed one: the editors refuse as with no car loaded, and a save writes nothing into the
// failed car's file, never the previous car's setup.
TEST_F(MainWindow, AfterAFailedLoadNoEditorOpensAndNoSaveWritesTheFailedCarsFile) {
    auto main = start();
    ASSERT_TRUE(main->carStore().carLoaded());
    const std::string carThree = shared::carFilePath(folder("SetupDirectory"), 3).string();
    writeFile(carThree, std::string(100, 'x'));
    main->setCurrentCar(3);
    main->LoadCarFile();
    EXPECT_FALSE(main->carStore().carLoaded());
    EXPECT_EQ(main->carStore().recordCar(), 1);
    const auto before = test_support::snapshotFolder(folder("SetupDirectory"));
    action(*main, "mnuOutingData")->trigger();
    const auto refusals = messagesTitled("Track Data");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].text, "No Config File Loaded");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    main->SaveCarFile();
    const auto saves = messagesTitled("Save File");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].text.contains(q(carThree))) << saves[0].text.toStdString();
    EXPECT_FALSE(saves[0].text.contains("the car setup being edited"));
    const auto after = test_support::snapshotFolder(folder("SetupDirectory"));
    EXPECT_EQ(test_support::snapshotDifference(before, after), "");
}

TEST_F(MainWindow, ASetupFileInTheLibsFolderEnablesBothImportEntries) {
    writeFile(folder("LibsDirectory") + "/Spare.stp", "x");
    auto main = start();
    // The File menu's entry is hidden in this edition; Qt reports a hidden action disabled.
    EXPECT_TRUE(action(*main, "mnuImportSetup")->isEnabled());
}

TEST_F(MainWindow, HideEcuChannelsToggle) {
    setting("Config\\Hardware", "ECUChannels", "True");
    auto main = start();
    auto* hide = action(*main, "mnuECUChannels");
    EXPECT_EQ(hide->text(), "&Hide ECU Channels");
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(main->channels().available(128));
    hide->trigger();
    EXPECT_FALSE(hide->isChecked());
    EXPECT_TRUE(main->channels().available(128));
    main->close();
    EXPECT_EQ(settings->getString("Config\\Hardware", "ECUChannels"), "False");
}

// A hardware setting picked from the menus is saved as it is picked, merged at the value: another
// program's change of another setting stands without a box; one of the same setting is asked
// about, naming it and both values, and No keeps what the file holds and the window's own value.
// The close writes none of them.
TEST_F(MainWindow, AHardwareSettingIsSavedAsItIsPicked) {
    struct Case {
        const char* entry;
        const char* name;
        const char* picked;
        const char* others;  // another program's value of the same setting
    };
    const Case cases[] = {
        {"mnuLevel3", "Level", "3", "2"},
        {"mnuECUChannels", "ECUChannels", "True", "False "},
        {nullptr, "DefaultDash", "0", "2"},  // the Standard Dash of the setup tree's dash entry
    };
    for (const Case& c : cases) {
        for (const bool same : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (same ? ", the same setting" : ", another setting"));
            auto opened = platform::SettingsStore::open(dir.file("settings.db"));
            ASSERT_TRUE(opened.ok());
            store = std::move(*opened);
            ASSERT_TRUE(store->deleteSection("Config\\Hardware").ok());
            auto other = platform::SettingsStore::open(dir.file("settings.db"));
            ASSERT_TRUE(other.ok());
            auto main = start();
            main->runDialog = [](QDialog&) { return 0; };
            // Another program changes a setting meanwhile.
            const char* otherName = same ? c.name : "HideAnalogs";
            ASSERT_TRUE((*other)->saveString("Config\\Hardware", otherName, same ? c.others : "True").ok());
            const std::size_t before = messages.requests().size();
            if (same) messages.queueAnswer(Answer::No);
            if (c.entry) {
                main->actions().setEnabled(c.entry, true);  // off in the basic edition
                ASSERT_TRUE(main->actions().trigger(c.entry));
            } else {
                main->DashSetup(0);
            }
            if (!same) {
                EXPECT_EQ(messages.requests().size(), before);
                EXPECT_EQ((*other)->getString("Config\\Hardware", c.name), c.picked);
                EXPECT_EQ((*other)->getString("Config\\Hardware", "HideAnalogs"), "True");
            } else {
                ASSERT_EQ(messages.requests().size(), before + 1);
                const QString asked = messages.requests().back().text;
                EXPECT_TRUE(asked.contains(
                    QString("%1: the file now holds %2, this window %3").arg(c.name, c.others, c.picked)))
                    << asked.toStdString();
                EXPECT_EQ((*other)->getString("Config\\Hardware", c.name), c.others);
            }
            // The close writes back none of them.
            ASSERT_TRUE((*other)->saveString("Config\\Hardware", c.name, "1").ok());
            main->close();
            main.reset();
            EXPECT_EQ((*other)->getString("Config\\Hardware", c.name), "1");
        }
    }
}

TEST_F(MainWindow, ReadsTheOnboardMathNamesBeforeTheCarIsLoaded) {
    setting("Config\\Hardware", "Level", "4");
    writeFile(folder("MathDirectory") + "/OBMATH.DEF",
              "[Onboard Math Definitions]\r\nBoost[000] = Map * 1.5\r\n\r\nRear[001] = Speed\r\n");
    auto main = start();
    ASSERT_EQ(main->onboardMath().names.size(), 2u);
    EXPECT_EQ(main->onboardMath().names[0], "Boost");
    EXPECT_EQ(main->onboardMath().names[1], "Rear");
    // Two definitions: math channels 192 and 193 exist on a level 4 system, 194 does not.
    EXPECT_TRUE(main->channels().available(192));
    EXPECT_TRUE(main->channels().available(193));
    EXPECT_FALSE(main->channels().available(194));
    EXPECT_EQ(main->statusPane(3), "Level : 4.0");
    EXPECT_TRUE(messagesTitled("Load Math").empty());
}

// A definition file cut inside a definition (or holding a line written by hand) gives no
// channel from that line: no math channel is named "Undefined" and no descriptor is renamed
// at start; the line is said once with the file and where it stands, and the file is kept.
TEST_F(MainWindow, ALineThatIsNoDefinitionNamesNoChannelAndIsSaid) {
    const std::string math = folder("MathDirectory") + "/OBMATH.DEF";
    const std::string whole = "[Onboard Math Definitions]\r\nBoost[000] = Map * 1.5\r\nRear[001] = Speed\r\n";
    writeFile(math, whole);
    start()->close();
    const std::string dsc = descriptorFile();
    const auto descriptors = platform::readFile(dsc);
    ASSERT_TRUE(descriptors.ok());

    struct Case {
        const char* name;
        std::string text;
        const char* said;
    } cases[] = {
        {"cut inside the third definition", whole + "Gai", "line 4 (\"Gai\")"},
        {"a line without its position", whole + "NoName = 2\r\n", "line 4 (\"NoName = 2\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(math, c.text);
        const std::size_t seen = messagesTitled("Load Math").size();
        auto main = startAgain();
        ASSERT_EQ(main->onboardMath().names.size(), 2u);
        EXPECT_EQ(main->onboardMath().names[1], "Rear");
        EXPECT_FALSE(main->channels().available(194));
        EXPECT_EQ(platform::readFile(dsc).value(), descriptors.value());
        const auto said = messagesTitled("Load Math");
        ASSERT_EQ(said.size(), seen + 1);
        EXPECT_TRUE(said.back().text.contains(q(math))) << said.back().text.toStdString();
        EXPECT_TRUE(said.back().text.contains(c.said)) << said.back().text.toStdString();
        main->close();
        EXPECT_EQ(platform::readFile(math).value(), std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
    }
}

TEST_F(MainWindow, LoadingACarReadsItsOnboardConstants) {
    writeFile(folder("MathDirectory") + "/OBCONST1.DEF", "[Onboard Constant Definitions]\r\nGain = 2\r\n");
    auto main = start();
    ASSERT_EQ(main->carConstants().size(), 1u);
    EXPECT_EQ(main->carConstants()[0].value, "2");
}

TEST_F(MainWindow, AMathFileWithoutItsHeadingIsReportedAndStartUpGoesOn) {
    writeFile(folder("MathDirectory") + "/OBMATH.DEF", "Boost[000] = Map\r\n");
    auto main = start();
    const auto math = messagesTitled("Load Math");
    ASSERT_EQ(math.size(), 1u);
    EXPECT_EQ(math[0].text.toStdString(),
              "Invalid Math definitions file\nThe file " + folder("MathDirectory") +
                  "/OBMATH.DEF cannot be used: its first line does not hold \"Onboard Math\".");
    EXPECT_EQ(math[0].icon, platform::ui::Icon::Exclamation);
    EXPECT_TRUE(main->onboardMath().names.empty());
    EXPECT_TRUE(main->carStore().carLoaded());
}

TEST_F(MainWindow, GuardedCommandsRefuseWhileNoCarIsLoaded) {
    setting("Config\\LCUs\\CurrentCar", "CurrentCar", "3");  // car 3 has no file
    auto main = start();
    EXPECT_FALSE(main->carStore().carLoaded());
    action(*main, "mnuOutingData")->trigger();
    const auto refusals = messagesTitled("Track Data");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].text, "No Config File Loaded");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindow, LoginLevelIsShownInTheStatusBar) {
    shared::AccessLevel = 0;
    auto main = start();
    auto modal = test_support::onNextDialog([](QWidget& login) {
        EXPECT_EQ(login.windowTitle(), "User Login");
        test_support::pick(login.findChild<QComboBox*>("cboName"), 3);
        auto* password = login.findChild<QLineEdit*>("txtPassword");
        QTest::keyClicks(password, "qwelbrix");
        QTest::keyClick(password, Qt::Key_Return);
    });
    action(*main, "mnuLogin")->trigger();
    EXPECT_EQ(main->statusPane(4), "Access : Supervisor");
    auto logout = test_support::onNextDialog([](QWidget& login) {
        QTest::mouseClick(login.findChild<QPushButton*>("cmdLogOut"), Qt::LeftButton);
    });
    action(*main, "mnuLogin")->trigger();
    EXPECT_EQ(shared::AccessLevel, 0);
    EXPECT_EQ(main->statusPane(4), "Access : Anyone");
}

TEST_F(MainWindow, SetupFileExportAndImportFromTheCarsMenu) {
    auto main = start();
    const std::string exported = folder("LibsDirectory") + "/Race.STP";
    main->setupFileChooser = [&](QWidget*, const shared::ui::SetupFileDialog& d) {
        EXPECT_EQ(d.title, "Export Setup");
        EXPECT_EQ(d.filter, "Setup Files (*.STP)");
        return q(exported);
    };
    action(*main, "mnuSaveSetup")->trigger();
    auto carFile = platform::readFile(shared::carFilePath(folder("SetupDirectory"), 1).string());
    auto setupFile = platform::readFile(exported);
    ASSERT_TRUE(carFile.ok() && setupFile.ok());
    EXPECT_EQ(*setupFile, *carFile);
    EXPECT_TRUE(action(*main, "mnuImportSetup")->isEnabled());

    // Another car's setup replaces the current car file; the car list shows its names.
    shared::CarConfig other = readCar(folder("SetupDirectory"), 1);
    platform::storeText(other.CarName, "GT7");
    platform::storeText(other.DriverName, "Ann");
    const std::string imported = folder("LibsDirectory") + "/Other.STP";
    ASSERT_TRUE(platform::writeFileAtomically(imported, other.toBytes()).ok());
    main->setupFileChooser = [&](QWidget*, const shared::ui::SetupFileDialog& d) {
        EXPECT_EQ(d.title, "Import Setup");
        return q(imported);
    };
    action(*main, "mnuImportSetup")->trigger();
    EXPECT_EQ(platform::fetchText(readCar(folder("SetupDirectory"), 1).CarName), "GT7");
    EXPECT_EQ(platform::fetchText(main->carStore().record().CarName), "GT7");
    EXPECT_EQ(main->carTree()->findChild<QComboBox*>("cboCar")->itemText(0), "Car 01 - GT7 - Ann");

    // A cancelled dialog writes nothing.
    main->setupFileChooser = [](QWidget*, const shared::ui::SetupFileDialog&) { return QString(); };
    std::filesystem::remove(exported);
    action(*main, "mnuSaveSetup")->trigger();
    EXPECT_FALSE(std::filesystem::exists(exported));
}

struct OutingData : MainWindow {
    void SetUp() override {
        MainWindow::SetUp();
        main = start();
        auto& record = main->carStore().record();
        platform::storeText(record.DriverName, "Ann Driver");
        record.TrackLength = 3700;
        record.BeaconMask = 15;
    }
    QLineEdit* box(config::frmTrackData& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    // Types into a box and leaves it with Tab, as the user would.
    void typeAndLeave(config::frmTrackData& d, const char* name, const char* text) {
        QLineEdit* edit = box(d, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    std::unique_ptr<config::frmMDIForm> main;
};

TEST_F(OutingData, ShowsTheLoadedCarAndLimitsTheBoxesAsTheyAreLeft) {
    config::frmTrackData dialog(*main);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Outing Data (1)");
    EXPECT_EQ(box(dialog, "txtDriver")->text(), "Ann Driver");
    EXPECT_EQ(box(dialog, "txtDriver")->selectedText(), "Ann Driver");
    EXPECT_EQ(box(dialog, "txtLength")->text(), " 3.700");
    EXPECT_EQ(box(dialog, "txtMask")->text(), " 1.500");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblLength")->text(), "&Track Length (mile) :");

    typeAndLeave(dialog, "txtDriver", "A driver name longer than sixteen");
    EXPECT_EQ(box(dialog, "txtDriver")->text(), "A driver name lo");
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"txtMask", "0.5", " 0.750"},
        {"txtMask", "30", " 25.00"},
        {"txtLength", "0", " 3.700"},
        {"txtLength", "65.535", " 65.54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        typeAndLeave(dialog, c.box, c.typed);
        EXPECT_EQ(box(dialog, c.box)->text(), c.shown);
    }
}

TEST_F(OutingData, OkStoresSavesAndRefreshesTheCarList) {
    config::frmTrackData dialog(*main);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    typeAndLeave(dialog, "txtCar", "GT3");
    typeAndLeave(dialog, "txtMask", "1.23");
    typeAndLeave(dialog, "txtLength", "70");
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());

    const auto saved = readCar(folder("SetupDirectory"), 1);
    EXPECT_EQ(platform::fetchText(saved.CarName), "GT3");
    EXPECT_EQ(platform::fetchText(saved.DriverName), "Ann Driver");
    EXPECT_EQ(saved.BeaconMask, 12);
    EXPECT_EQ(saved.TrackLength, -1);  // 65535 as an unsigned word
    EXPECT_EQ(main->carTree()->findChild<QComboBox*>("cboCar")->itemText(0), "Car 01 - GT3 - Ann Driver");
}

// An ordinary user whose settings folder cannot be written (a read-only settings file is a state
// the suite supports) saves the car file, their own, and hears of no lock or settings file.
TEST_F(OutingData, AnOrdinaryUserSavesWithoutAWritableSettingsFolder) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    test_support::giveToUser(folder("SetupDirectory"), *user);
    // The program's settings, which every part of it finds by the environment, in a folder the
    // user may not write.
    const std::string sandboxSettings = std::getenv("QUORVANE_SETTINGS");
    ::setenv("QUORVANE_SETTINGS", dir.file("settings.db").c_str(), 1);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const std::size_t seen = messages.requests().size();
    {
        test_support::ActingAsUser acting(*user);
        ASSERT_TRUE(acting.acting());
        config::frmTrackData dialog(*main);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        typeAndLeave(dialog, "txtCar", "GT3");
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
    ::chmod(dir.path().c_str(), 0755);
    ::setenv("QUORVANE_SETTINGS", sandboxSettings.c_str(), 1);
    EXPECT_EQ(messages.requests().size(), seen) << messages.requests().back().text.toStdString();
    EXPECT_EQ(platform::fetchText(readCar(folder("SetupDirectory"), 1).CarName), "GT3");
}

TEST_F(OutingData, EscapeStoresNothingAndTheMetricLabel) {
    main->carStore().record().UnitsFlags = 1;
    const auto before = platform::readFile(shared::carFilePath(folder("SetupDirectory"), 1).string());
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("lblLength")->text(), "&Track Length (km) :");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("txtLength")->text(), " 3.700");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("txtCar"), "X");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    action(*main, "mnuOutingData")->trigger();
    EXPECT_EQ(platform::fetchText(main->carStore().record().DriverName), "Ann Driver");
    EXPECT_EQ(platform::fetchText(main->carStore().record().CarName), "");
    const auto after = platform::readFile(shared::carFilePath(folder("SetupDirectory"), 1).string());
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(*after, *before);
}

// The channel commands: the calibration window's accepted changes reach the car file and the
// descriptor file, a renamed analog channel is linked by name, and every window is reachable.
TEST_F(MainWindow, CalibrationChangesAreStoredAndRenamedChannelsLinkedByName) {
    auto main = start();
    auto ctx = main->channelContext();
    const auto& table = *ctx.descriptors;
    const std::size_t count = table.Descriptors.size();
    const std::string existing = platform::fetchText(table.Descriptors[300].ChannelName);
    std::string lowered = existing;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    std::vector<QString> opened;
    auto rename = [&](std::size_t id, const std::string& name, bool save) {
        main->runDialog = [&, id, name, save](QDialog& dialog) {
            opened.push_back(dialog.objectName());
            auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
            EXPECT_NE(window, nullptr);
            platform::storeText(ctx.car->Entries[id].ChannelName, name);
            window->pickChannel = [id] { return static_cast<std::int16_t>(id); };
            window->selectChannel();
            window->setMethod(4);
            if (save) {
                window->saveChanges();
            } else {
                messages.queueAnswer(Answer::No);
                window->exitWindow();
            }
            return 0;
        };
        action(*main, "mnuEditCal")->trigger();
    };

    rename(5, "Throttle Position Sensor A", false);
    EXPECT_EQ(readCar(folder("SetupDirectory"), 1).AnalogCalibrations[5].CalMethod, 0);
    EXPECT_EQ(main->carStore().record().AnalogCalibrations[5].CalMethod, 0);

    rename(5, lowered, true);
    auto saved = readCar(folder("SetupDirectory"), 1);
    EXPECT_EQ(saved.AnalogCalibrations[5].CalMethod, 4);
    EXPECT_EQ(platform::fetchText(saved.TagIds[5]), existing.substr(0, 16));
    EXPECT_EQ(ctx.car->Entries[5].DescriptorIndex, 300);
    EXPECT_EQ(table.Descriptors.size(), count);

    rename(6, "Throttle Position Sensor A", true);
    EXPECT_EQ(table.Descriptors.size(), count + 1);
    EXPECT_EQ(platform::fetchText(table.Descriptors.back().ChannelName), "Throttle Position Sensor A");
    EXPECT_EQ(table.Descriptors.back().DataLength, 2);
    EXPECT_EQ(platform::fetchText(readCar(folder("SetupDirectory"), 1).TagIds[6]), "Throttle Positio");

    main->runDialog = [&](QDialog& dialog) { return opened.push_back(dialog.objectName()), 0; };
    opened.clear();
    for (const char* name : {"mnuChannelData", "mnuECUCal", "mnuExpCal", "mnuDigital", "mnuFuelCal"}) {
        action(*main, name)->trigger();
    }
    main->openSupportItem(shared::SupportItem::ChannelDefinitions);
    main->openSetupItem(shared::SetupItem::AnalogCals);
    main->openSetupItem(shared::SetupItem::DigitalChannels);
    EXPECT_EQ(opened, (std::vector<QString>{"frmChlData", "frmECUCal", "frmExpCal", "frmDigital",
                                            "frmFuelCal", "frmChlData", "frmCalibration", "frmDigital"}));
    EXPECT_FALSE(action(*main, "mnuExpCal")->isVisible());
}

// A renamed channel is compared and linked by its name upper-cased as Windows-1252 text: a name
// that differs from a descriptor's only in the case of its accented letters links to that
// descriptor, and no second descriptor is appended for it.
TEST_F(MainWindow, ARenamedChannelLinksToTheDescriptorWhateverTheCaseOfItsAccentedLetters) {
    auto main = start();
    auto ctx = main->channelContext();
    auto& table = *ctx.descriptors;
    platform::storeText(table.Descriptors[301].ChannelName, "\xC3\x96ldruck vorne");  // Öldruck vorne
    const std::size_t count = table.Descriptors.size();
    main->runDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (!window) return 0;
        platform::storeText(ctx.car->Entries[7].ChannelName, "\xC3\xB6LDRUCK VORNE");  // öLDRUCK VORNE
        window->pickChannel = [] { return std::int16_t{7}; };
        window->selectChannel();
        window->setMethod(4);
        window->saveChanges();
        return 0;
    };
    action(*main, "mnuEditCal")->trigger();
    EXPECT_EQ(ctx.car->Entries[7].DescriptorIndex, 301);
    EXPECT_EQ(table.Descriptors.size(), count);
    EXPECT_EQ(platform::fetchText(ctx.car->Entries[7].ChannelName), "\xC3\x96ldruck vorne");
}

// Channels > "&Edit Calibration " opens the calibration window with its graph drawn as it
// shows; it stayed blank until something redrew it.
TEST_F(MainWindow, TheCalibrationWindowShowsItsGraphAtOnce) {
    auto main = start();
    int blue = -1, width = 0;
    main->runDialog = [&](QDialog& dialog) {
        dialog.show();
        auto* graph = dialog.findChild<QWidget*>("picCalGraph");
        EXPECT_NE(graph, nullptr);
        if (!graph) return 0;
        const QImage image = graph->grab().toImage();
        width = image.width();
        blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
            }
        dialog.hide();
        return 0;
    };
    action(*main, "mnuEditCal")->trigger();
    EXPECT_GT(width, 300);
    EXPECT_GT(blue, width);  // the axes and the grid
}

// When the new name's record cannot be appended, the old code wrote the renamed entry over the
// channel's old record, which other inputs may share; now that channel keeps its definition.
TEST_F(MainWindow, ARenameWhoseRecordCannotBeAppendedKeepsTheOldDefinition) {
    auto main = start();
    auto ctx = main->channelContext();
    const std::string dsc = descriptorFile();
    const auto old = *ctx.car;
    const std::int16_t oldIndex = old.Entries[6].DescriptorIndex;
    const std::string oldName =
        platform::fetchText(ctx.descriptors->Descriptors[static_cast<std::size_t>(oldIndex)].ChannelName);
    const auto oldTag = main->carStore().record().TagIds[6];
    main->runDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<shared::ui::frmCalibration*>(&dialog);
        platform::storeText(ctx.car->Entries[6].ChannelName, "A Name Nobody Has");
        // The descriptor file can no longer be written.
        std::filesystem::rename(dsc, dsc + ".away");
        std::filesystem::create_directory(dsc);
        window->saveChanges();
        return 0;
    };
    action(*main, "mnuEditCal")->trigger();
    std::filesystem::remove(dsc);
    std::filesystem::rename(dsc + ".away", dsc);

    EXPECT_FALSE(messagesTitled("Save File").empty());
    EXPECT_EQ(platform::fetchText(ctx.car->Entries[6].ChannelName), oldName);
    EXPECT_EQ(ctx.car->Entries[6].DescriptorIndex, oldIndex);
    EXPECT_EQ(main->carStore().record().TagIds[6], oldTag);
    shared::ChannelDescriptorTable onDisk;
    ASSERT_TRUE(shared::ReadChannelDescriptors(folder("SetupDirectory"), onDisk).ok());
    EXPECT_EQ(platform::fetchText(onDisk.Descriptors[static_cast<std::size_t>(oldIndex)].ChannelName),
              oldName);
}

}  // namespace

namespace {

config::frmSetup* asSheet(QWidget* dialog) {
    auto* sheet = qobject_cast<config::frmSetup*>(dialog);
    EXPECT_NE(sheet, nullptr);
    return sheet;
}

void typeInto(config::frmSetup& sheet, int row, const QString& text) {
    sheet.grdProperties_Click(row);
    ASSERT_TRUE(sheet.editor()->isVisible());
    test_support::typeOver(sheet.editor(), text);
}

TEST_F(MainWindow, SetupSheetStoresAnEditStillOpenWhenOkIsPressed) {
    auto main = start();
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        auto* sheet = asSheet(&dialog);
        EXPECT_EQ(sheet->windowTitle(), "Setup Sheet (1)");
        typeInto(*sheet, 13, "21.125");
        typeInto(*sheet, 1, " Silverline");  // still open when OK is pressed
        sheet->cmdOK_Click();
    });
    action(*main, "mnuSetupSheet")->trigger();
    const auto car = readCar(folder("SetupDirectory"), 1);
    EXPECT_EQ(platform::fetchText(car.TrackName), "Silverline");
    const auto image = car.toBytes();
    EXPECT_EQ(image[0x3BA0] | (image[0x3BA1] << 8), 2112);
}

TEST_F(MainWindow, SetupSheetNamesAnOutOfRangeRowAndStaysOpen) {
    auto main = start();
    const auto before = platform::readFile(shared::carFilePath(folder("SetupDirectory"), 1).string()).value();
    bool stayedOpen = false;
    auto modal = test_support::onNextDialog([&](QWidget& dialog) {
        auto* sheet = asSheet(&dialog);
        typeInto(*sheet, 3, "New Driver");
        typeInto(*sheet, 22, "33");
        sheet->cmdOK_Click();
        stayedOpen = sheet->isVisible();
        EXPECT_EQ(sheet->grid()->currentRow(), 22);
        // "LCU #" opens no editor.
        sheet->grdProperties_Click(config::mainwindow::kLcuNumberRow);
        EXPECT_FALSE(sheet->editor()->isVisible());
        sheet->reject();
    });
    action(*main, "mnuSetupSheet")->trigger();
    EXPECT_TRUE(stayedOpen);
    const auto shown = messagesTitled("Setup Sheet");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "\"Reaction Time\" must lie from -32.768 to 32.767");
    EXPECT_EQ(platform::readFile(shared::carFilePath(folder("SetupDirectory"), 1).string()).value(), before);
}

TEST_F(MainWindow, SetupSheetSectionRowsFoldTheirRows) {
    auto main = start();
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        auto* sheet = asSheet(&dialog);
        sheet->grdProperties_Click(10);
        for (int row = 11; row <= 19; ++row) EXPECT_TRUE(sheet->grid()->isRowHidden(row)) << row;
        EXPECT_FALSE(sheet->grid()->isRowHidden(21));
        EXPECT_FALSE(sheet->editor()->isVisible());
        sheet->grdProperties_Click(10);
        EXPECT_FALSE(sheet->grid()->isRowHidden(15));
        sheet->reject();
    });
    // The toolbar opens the sheet too.
    auto* button = main->findChild<QAction*>("tbrSetupSheet");
    ASSERT_NE(button, nullptr);
    button->trigger();
}

TEST_F(MainWindow, SetupSheetPrintsToAChosenPdf) {
    if (!hasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    auto main = start();
    const ChosenPdf pdf(dir.file("sheet.pdf"));
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        auto* sheet = asSheet(&dialog);
        typeInto(*sheet, 1, "Not yet saved");
        sheet->commitEdit();
        sheet->cmdPrint_Click();
        sheet->reject();
    });
    action(*main, "mnuSetupSheet")->trigger();
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    std::string text;
    ASSERT_NO_FATAL_FAILURE(pdf.text(text));
    EXPECT_NE(text.find("Setup Sheet :"), std::string::npos) << text;
    EXPECT_NE(text.find("Car : 1"), std::string::npos);
    EXPECT_NE(text.find("Reaction Time"), std::string::npos);
    EXPECT_NE(text.find("Tire Pressure"), std::string::npos);
    EXPECT_EQ(text.find("Not yet saved"), std::string::npos);
}

// Every command of the menus and the toolbar is there: shown and working, hidden by the
// basic edition, or disabled while its window is still to come.
TEST_F(MainWindow, EveryCommandIsPresentHiddenOrWaitingForItsWindow) {
    auto main = start();
    enum State { Works, Hidden, Waiting, Disabled };
    const struct {
        const char* name;
        State state;
    } commands[] = {
        {"mnuPrintSetup", Works},
        {"mnuPrint", Works},
        {"mnuCopyCals", Works},
        {"mnuCarsCopySetups", Works},
        {"mnuCarsCopyCals", Works},
        {"mnuContents", Works},
        {"mnuIndex", Works},
        {"mnuSearch", Works},
        {"mnuEmail", Works},
        {"mnuLevel5", Works},
        {"mnuImperial", Works},
        {"tbrPrintConfig", Works},
        {"mnuConvert", Hidden},
        {"mnuTelltales", Hidden},
        {"mnuQualifying", Hidden},
        {"mnuPower", Hidden},
        {"mnuAlarms", Hidden},
        {"mnuOnboardMath", Hidden},
        {"mnuConstants", Hidden},
        {"mnuExpCal", Hidden},
        {"mnuCopySetups", Hidden},
        {"mnuTmsRegister", Hidden},
        {"mnuTelemetry", Hidden},
        {"mnuLcuTx", Hidden},
        {"mnuLcuRx", Hidden},
        {"mnuLogTable", Works},
        {"mnuLogbook", Works},
        {"mnuOutputs", Works},
        {"mnuOscilloscope", Works},
        {"tbrLoggingTable", Works},
        {"tbrOscilloscope", Works},
        {"mnuLevel1", Disabled},
        {"mnuLevel4", Disabled},
        {"mnuMetric", Disabled},
        {"tbrDashSetup", Disabled},
        {"tbrSystemAlarms", Disabled},
        {"tbrECUCalibration", Disabled},
        {"tbrOnboardMath", Disabled},
        {"tbrConstants", Disabled},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QAction* item = c.name == std::string("mnuConvert") || c.name == std::string("mnuTmsType")
                            ? main->findChild<QMenu*>(c.name)->menuAction()
                            : action(*main, c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isVisible(), c.state != Hidden);
        if (c.state != Hidden) {
            EXPECT_EQ(item->isEnabled(), c.state == Works);
        }
    }
    EXPECT_TRUE(action(*main, "mnuImperial")->isChecked());
    // The Display menu keeps the on-board math entries disabled at level 5.
    emit main->findChild<QMenu*>("mnuDisplay")->aboutToShow();
    EXPECT_FALSE(action(*main, "mnuOnboardMath")->isEnabled());
}

// What the user sees in the menu bar and the toolbar after start-up: the basic edition's
// menus, with shortcuts, separators and the entries that cannot be chosen.
std::vector<std::string> shownEntries(const QList<QAction*>& actions, const std::string& indent = {}) {
    std::vector<std::string> texts;
    for (QAction* a : actions) {
        if (!a->isVisible()) continue;
        if (a->isSeparator()) {
            texts.push_back(indent + "-");
            continue;
        }
        std::string text = indent + a->text().toStdString();
        if (!a->shortcut().isEmpty()) text += "\t" + a->shortcut().toString().toStdString();
        if (!a->isEnabled()) text += " (disabled)";
        if (a->isCheckable() && a->isChecked()) text += " (checked)";
        texts.push_back(text);
        if (QMenu* sub = a->menu()) {
            for (auto& entry : shownEntries(sub->actions(), indent + "  ")) texts.push_back(entry);
        }
    }
    return texts;
}

TEST_F(MainWindow, MenuBarAndToolbarShowTheBasicEdition) {
    auto main = start();
    const std::vector<std::string> menus{
        "&File",
        "  &Add New Car",
        "  Set &Current Car",
        "  -",
        "  &Register LCU(s)\tCtrl+R",
        "  -",
        "  User &Login",
        "  -",
        "  Print &Setup",
        "  &Print\tCtrl+P",
        "  -",
        "  E&xit\tCtrl+Q",
        "&Logger",
        "  Logging &Table\tCtrl+L",
        "  -",
        "  Outing &Data",
        "  S&etup Sheet\tCtrl+S",
        "  -",
        "  Engine &Logbook\tCtrl+E",
        "  -",
        "  &System Level",
        "    Level I (disabled)",
        "    Level II (disabled)",
        "    Level III (disabled)",
        "    Level IV (disabled)",
        "    &QV4",
        "  &Hide ECU Channels",
        "&Display",
        "  &Dash Setup (disabled)",
        "    Standard Dash (disabled)",
        "    Steering Wheel (disabled)",
        "  -",
        "  Color &Palette",
        "  -",
        "  &Fuel Calibration",
        "  -",
        "  &System Units",
        "    &Imperial (checked)",
        "    &Metric (disabled)",
        "&Channels",
        "  Channel &Data",
        "  &Edit Calibration \tCtrl+C",
        "  -",
        "  &ECU Calibration",
        "  Digital &Inputs\tCtrl+D",
        "  -",
        "  Auxillary &Outputs",
        "  -",
        "  Copy/Save &Cals ...",
        "  Calibration &Browser",
        "C&omms",
        "  View &Oscilloscope\tCtrl+O",
        "&Window",
        "  &Cascade",
        "  Tile &Horizontal",
        "  Tile &Vertical",
        "  &Arrange Icons",
        "  -",
        "  Window &List",
        "&Help",
        "  &Contents ..\tF1",
        "  &Index ..",
        "  &Search ..",
        "  -",
        "  &E-mail Support",
        "  -",
        "  A&bout Config",
    };
    EXPECT_EQ(shownEntries(main->menuBar()->actions()), menus);

    auto* toolbar = main->findChild<QToolBar*>("Toolbar1");
    ASSERT_NE(toolbar, nullptr);
    const std::vector<std::string> buttons{
        "-",
        "Register LCU(s)",
        "Current Car",
        "Setup Sheet",
        "Print Config",
        "-",
        "Logging Table",
        "Outing Data",
        "Fuel Calibration",
        "Dash Setup (disabled)",
        "System Alarms (disabled)",
        "-",
        "Channel Data",
        "Edit Calibration",
        "Digital Inputs",
        "ECU Calibration (disabled)",
        "-",
        "Onboard Math (disabled)",
        "Constants (disabled)",
        "Oscilloscope",
    };
    EXPECT_EQ(shownEntries(toolbar->actions()), buttons);

    // The car tree's context menus, as it pops them up.
    EXPECT_EQ(shownEntries(main->carsMenu()->actions()),
              (std::vector<std::string>{"&Add New Car", "Set &Current Car", "-", "Copy Set&ups",
                                        "C&opy Calibrations", "-", "&Import (disabled)", "&Save Setup As",
                                        "-", "&Delete"}));
    EXPECT_EQ(main->carsMenu()->defaultAction()->text(), "Set &Current Car");
    EXPECT_EQ(main->setupsMenu()->defaultAction()->text(), "&Open");
}

// The commands run by name as their entries do; the menus the user opens show the result.
TEST_F(MainWindow, CommandsRunByNameAndTheMenusShowTheirMarks) {
    auto main = start();
    auto& actions = main->actions();
    EXPECT_FALSE(actions.trigger("mnuLevel4"));  // the basic edition leaves only "&QV4"
    EXPECT_EQ(main->statusPane(3), "Level : 5.0");
    ASSERT_TRUE(actions.trigger("mnuECUChannels"));
    EXPECT_TRUE(main->hardware().ECUChannels);
    EXPECT_TRUE(action(*main, "mnuECUChannels")->isChecked());
    ASSERT_TRUE(actions.trigger("mnuECUChannels"));
    EXPECT_FALSE(action(*main, "mnuECUChannels")->isChecked());

    ASSERT_TRUE(actions.trigger("mnuTms2"));  // "Halden F1"
    EXPECT_EQ(readCar(folder("SetupDirectory"), 1).TmsType, 2);
    main->SystemLevel(1);
    QMenu* logger = main->menu("mnuLogger");
    emit logger->aboutToShow();
    EXPECT_TRUE(action(*main, "mnuLevel2")->isChecked());
    EXPECT_FALSE(action(*main, "mnuLevel5")->isChecked());
    EXPECT_EQ(main->statusPane(3), "Level : 2.0");

    // Ctrl+P prints as "&Print" does, with the menus closed.
    int printed = 0;
    actions.bind("mnuPrint", [&printed] { ++printed; });
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1);
    ASSERT_TRUE(actions.trigger("tbrPrintConfig"));  // the button runs the entry's command
    EXPECT_EQ(printed, 2);
}

// Another program's save of the channel descriptor file (analysis's units, its group names)
// reaches the tables config's channel windows open on and the Group Names list at the main window's
// tick.
TEST_F(MainWindow, TheChannelTablesFollowAnotherProgramsSaveOfTheDescriptorFile) {
    auto main = start();
    const std::string dsc = descriptorFile();
    const auto field = [](const char* text) {
        std::array<char, 16> stored{};
        platform::storeText(stored, text);
        return std::vector<std::uint8_t>(stored.begin(), stored.end());
    };
    const auto units = [&main] {
        return platform::fetchText(main->channels().carChannels().Entries.at(70).ChannelUnits);
    };
    const auto group = [&main] { return main->session().Channels.descriptors().GroupNames[2]; };
    ASSERT_NE(units(), "psi");
    ASSERT_TRUE(platform::writeFileAt(dsc, shared::descriptorOffset(70) + 32, field("psi")).ok());
    theyNameGroup(2, "Brakes");
    ASSERT_TRUE(test_support::runTick(*main));
    EXPECT_EQ(units(), "psi");
    EXPECT_EQ(group(), "Brakes");
}

// Group Names: the user names groups 2 and 3; another program named group 2 before OK, and names
// group 3 while the box about group 2 is open. Each answer covers the groups its box named: Yes
// writes group 2, No leaves group 3 as the other program named it, and the window stays open with
// the name typed for group 3. Yes and then No used to write neither, and the window closed.
TEST_F(MainWindow, EachGroupNamesAnswerCoversTheGroupsItsBoxNamed) {
    auto main = start();
    std::vector<std::string> said;
    platform::ui::ScopedMessageHandler boxes([&](const platform::ui::MessageRequest& request) {
        said.push_back(request.text.toStdString());
        if (said.size() > 1) return platform::ui::MessageReply{Answer::No, {}};
        theyNameGroup(3, "Chassis There");
        return platform::ui::MessageReply{Answer::Yes, {}};
    });
    bool stillOpen = false;
    QString typed;
    throughGroupNames(*main, [&](QWidget& window) {
        auto* groups = window.findChild<QComboBox*>("cboGroup");
        groups->setItemText(2, "Brakes Here");
        groups->setItemText(3, "Chassis Here");
        theyNameGroup(2, "Brakes There");
        QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        stillOpen = window.isVisible();
        typed = groups->itemText(3);
        window.close();
    });
    shared::ChannelDescriptorTable file;
    ASSERT_TRUE(shared::ReadChannelDescriptors(folder("SetupDirectory"), file).ok());
    EXPECT_EQ(file.GroupNames[2], "Brakes Here");
    EXPECT_EQ(file.GroupNames[3], "Chassis There");
    ASSERT_EQ(said.size(), 2u);
    // Each box names its group and both names as the window shows them.
    EXPECT_NE(said[0].find("group 2, name: the file now holds Brakes There, this window Brakes Here"),
              std::string::npos)
        << said[0];
    EXPECT_EQ(said[0].find("group 3"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("group 3, name: the file now holds Chassis There, this window Chassis Here"),
              std::string::npos)
        << said[1];
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(typed, "Chassis Here");
}

// Group Names after a Yes and a No: OK again in the same window asks again about the group said No
// to, naming both names; a No again leaves the other program's name in the file. It used to write
// the refused name with no box.
TEST_F(MainWindow, ANoToAGroupNameIsAskedAgainAtTheNextOk) {
    auto main = start();
    std::vector<std::string> said;
    platform::ui::ScopedMessageHandler boxes([&](const platform::ui::MessageRequest& request) {
        said.push_back(request.text.toStdString());
        return platform::ui::MessageReply{said.size() == 1 ? Answer::Yes : Answer::No, {}};
    });
    throughGroupNames(*main, [&](QWidget& window) {
        auto* groups = window.findChild<QComboBox*>("cboGroup");
        groups->setItemText(2, "Brakes Here");
        groups->setItemText(3, "Chassis Here");
        theyNameGroup(2, "Brakes There");
        theyNameGroup(3, "Chassis There");
        QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(said.size(), 2u);
        QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        window.close();
    });
    shared::ChannelDescriptorTable file;
    ASSERT_TRUE(shared::ReadChannelDescriptors(folder("SetupDirectory"), file).ok());
    EXPECT_EQ(file.GroupNames[2], "Brakes Here");
    EXPECT_EQ(file.GroupNames[3], "Chassis There");
    ASSERT_EQ(said.size(), 3u);
    EXPECT_NE(said[2].find("group 3, name: the file now holds Chassis There, this window Chassis Here"),
              std::string::npos)
        << said[2];
}

TEST_F(MainWindow, SystemLevelUnitsAndTmsTypeAreStored) {
    auto main = start();
    main->SystemLevel(3);
    EXPECT_EQ(main->statusPane(3), "Level : 4.0");
    EXPECT_TRUE(action(*main, "mnuLevel4")->isChecked());
    EXPECT_FALSE(action(*main, "mnuLevel5")->isChecked());
    action(*main, "mnuLevel5")->trigger();
    EXPECT_EQ(main->statusPane(3), "Level : 5.0");
    EXPECT_FALSE(action(*main, "mnuLevel4")->isChecked());

    main->SystemUnits(true);
    EXPECT_EQ(readCar(folder("SetupDirectory"), 1).UnitsFlags, 1);
    action(*main, "mnuImperial")->trigger();
    EXPECT_EQ(readCar(folder("SetupDirectory"), 1).UnitsFlags, 0);

    action(*main, "mnuTms4")->trigger();  // "Duvo CAN"
    EXPECT_EQ(readCar(folder("SetupDirectory"), 1).TmsType, 4);
    auto* channelsMenu = main->findChild<QMenu*>("mnuChannels");
    emit channelsMenu->aboutToShow();
    EXPECT_TRUE(action(*main, "mnuTms4")->isChecked());
    // 3 is no TMS type: the marks stay as they were.
    main->carStore().record().TmsType = 3;
    emit channelsMenu->aboutToShow();
    EXPECT_TRUE(action(*main, "mnuTms4")->isChecked());
    EXPECT_FALSE(action(*main, "mnuTms0")->isChecked());
}

// The Setup Folder's details show the car file as it stands: a save through a menu entry
// stamps this program's version and a new date, and the details show both at once.
TEST_F(MainWindow, SetupFolderDetailsFollowTheSavedCarFile) {
    auto main = start();
    const auto path = shared::carFilePath(folder("SetupDirectory"), 1);
    auto older = readCar(folder("SetupDirectory"), 1);
    platform::storeText(older.FileVersion, "8.0.9");
    ASSERT_TRUE(platform::writeFileAtomically(path.string(), older.toBytes()).ok());
    std::filesystem::last_write_time(path,
                                     std::filesystem::last_write_time(path) - std::chrono::hours(24 * 400));
    main->carTree()->LoadCarData();

    auto* details = main->carTree()->findChild<QTableWidget*>("grdDetails");
    ASSERT_NE(details, nullptr);
    auto fileDate = [&] {
        return QFileInfo(q(path.string())).lastModified().toString("dd/MM/yyyy hh:mm:ss");
    };
    const QString oldDate = fileDate();
    EXPECT_EQ(details->item(2, 0)->text(), "Date");
    EXPECT_EQ(details->item(2, 1)->text(), oldDate);
    EXPECT_EQ(details->item(3, 1)->text(), "8.0.9");

    // A save follows a change of the car.
    platform::storeText(main->carStore().record().DriverName, "Saved here");
    action(*main, "mnuImperial")->trigger();
    EXPECT_NE(fileDate(), oldDate);
    EXPECT_EQ(details->item(2, 1)->text(), fileDate());
    EXPECT_EQ(details->item(3, 1)->text(), q(main->carStore().programVersion()));
    EXPECT_NE(details->item(3, 1)->text(), "8.0.9");
}

TEST_F(MainWindow, PrintWritesTheSetupListingToAChosenPdf) {
    if (!hasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    auto main = start();
    main->carStore().record().MaxRpmCode = 300;
    platform::storeText(main->carStore().record().DriverName, "Pat Quill");
    const ChosenPdf pdf(dir.file("listing.pdf"));
    action(*main, "mnuPrint")->trigger();
    std::string text;
    ASSERT_NO_FATAL_FAILURE(pdf.text(text));
    for (const char* shown :
         {"File :", "@LCU1.Cal", "Setup :", "Pat Quill", "Max RPM", "36000", "Telltales :"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }
    EXPECT_EQ(text.find("listing incomplete"), std::string::npos);
}

// Copy Setups from the car tree's menu: the cars on both sides, the items of the source, a
// copy from one car to another, and a copy onto the same car refused.
TEST_F(MainWindow, CopySetupsBetweenCars) {
    const std::string setup = folder("SetupDirectory");
    auto main = start();
    std::filesystem::copy_file(shared::carFilePath(setup, 1), shared::carFilePath(setup, 2));
    main->carStore().record().StartRPM = 4321;
    main->SaveCarFile();
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        auto* window = qobject_cast<config::frmCopySetup*>(&dialog);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Copy Setups");
        ASSERT_EQ(window->choiceBox(config::CopyWindow::Source)->count(), 2);
        EXPECT_EQ(window->choiceBox(config::CopyWindow::Source)->itemText(0).left(9), "Car 01 - ");
        EXPECT_EQ(window->items()->count(), 16);
        window->HideCalibrations();
        EXPECT_EQ(window->items()->count(), 15);
        window->HideCalibrations();
        EXPECT_FALSE(window->copyButton()->isEnabled());
        window->items()->item(1)->setSelected(true);  // "Enable Conditions"
        EXPECT_EQ(window->items()->item(1)->text(), "Enable Conditions");
        EXPECT_TRUE(window->copyButton()->isEnabled());
        // Car 1 onto car 1 is refused and keeps the selection.
        window->CopySetup();
        EXPECT_TRUE(window->items()->item(1)->isSelected());
        test_support::pick(window->choiceBox(config::CopyWindow::Destination), 1);
        window->CopySetup();
        EXPECT_FALSE(window->items()->item(1)->isSelected());
        EXPECT_FALSE(window->copyButton()->isEnabled());
        window->Close();
    });
    main->findChild<QAction*>("mnuCarsCopySetups")->trigger();
    const auto refused = messagesTitled("Copy Setup");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].text, "Source and Destination cannot be the same");
    EXPECT_EQ(readCar(setup, 2).StartRPM, 4321);
}

// Copy Calibrations: a new library, a car's channel saved into it, and the library's entry
// printed on its own page.
TEST_F(MainWindow, CopyCalibrationsIntoANewLibraryAndPrintThem) {
    const std::string libs = folder("LibsDirectory");
    auto main = start();
    main->carStore().record().AnalogCalibrations[3].ZeroOffset = 1.5f;
    main->SaveCarFile();
    main->setupFileChooser = [&](QWidget*, const shared::ui::SetupFileDialog& d) {
        EXPECT_EQ(d.title, "Save Library");
        EXPECT_EQ(d.filter, "Cal Library (*.LIB)");
        return q(libs + "/Sensors.LIB");
    };
    messages.queueInput(QString("Team sensors"));
    const std::string pdf = dir.file("cals.pdf");
    auto previous = config::choosePdfPath;
    config::choosePdfPath = [&](QWidget*, const QString&) { return q(pdf); };
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        auto* window = qobject_cast<config::frmCopyCals*>(&dialog);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->sourceList()->count(), 64);
        EXPECT_FALSE(window->destinationList()->isVisible());
        window->CreateLibrary();
        auto* destType = window->typeBox(config::CopyWindow::Destination);
        test_support::pick(destType, 1);
        emit destType->activated(1);
        ASSERT_EQ(window->choiceBox(config::CopyWindow::Destination)->count(), 1);
        EXPECT_EQ(window->choiceBox(config::CopyWindow::Destination)->itemText(0),
                  "Sensors.LIB - Team sensors");
        window->sourceList()->item(3)->setSelected(true);
        window->CopyCalibration();
        EXPECT_FALSE(window->copyButton()->isEnabled());
        // The library as source lists its one entry; print it.
        auto* sourceType = window->typeBox(config::CopyWindow::Source);
        test_support::pick(sourceType, 1);
        emit sourceType->activated(1);
        ASSERT_EQ(window->sourceList()->count(), 1);
        window->sourceList()->item(0)->setSelected(true);
        window->PrintCopyCals();
        window->Close();
    });
    main->findChild<QAction*>("mnuCopyCals")->trigger();
    config::choosePdfPath = previous;
    auto library = config::mainwindow::readCalLibrary(libs + "/Sensors.LIB");
    ASSERT_TRUE(library.ok()) << library.message();
    ASSERT_EQ(library->Entries.size(), 1u);
    EXPECT_EQ(library->Entries[0].ChannelNumber, 3);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_TRUE(std::filesystem::exists(pdf));
    }
}

// The calibration browser opens from the Channels menu as a window of its own, names the
// clicked node in its status bar, prints a channel's calibration, and its placement is
// written at exit.
TEST_F(MainWindow, CalibrationBrowserShowsCarsAndPrintsAChannel) {
    const std::string setup = folder("SetupDirectory");
    auto main = start();
    std::filesystem::copy_file(shared::carFilePath(setup, 1), shared::carFilePath(setup, 2));
    action(*main, "mnuCalBrowser")->trigger();
    auto* browser = main->calibrationBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isWindow());
    EXPECT_EQ(browser->windowTitle(), "Copy/Save Calibrations");
    EXPECT_EQ(browser->statusText(), "Setup");
    auto* car2 = browser->nodeOfTag("CAR:001");
    ASSERT_NE(car2, nullptr);
    EXPECT_EQ(car2->childCount(), 6);
    browser->tvwChannels_NodeClick(car2);
    EXPECT_EQ(browser->statusText(), car2->text(0));
    auto* print = browser->findChild<QAction*>("mnuPrint");
    browser->tree()->setCurrentItem(car2);
    EXPECT_FALSE(print->isEnabled());
    browser->tree()->setCurrentItem(browser->nodeOfTag("CAR:001:000:003"));
    EXPECT_TRUE(print->isEnabled());
    const std::string pdf = dir.file("channel.pdf");
    auto previous = config::choosePdfPath;
    config::choosePdfPath = [&](QWidget*, const QString&) { return q(pdf); };
    print->trigger();
    config::choosePdfPath = previous;
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_TRUE(std::filesystem::exists(pdf));
    }
    browser->setGeometry(60, 70, 500, 400);
    main->close();
    EXPECT_EQ(settings->getString("Config\\Cals", "Left"), "900");
    EXPECT_EQ(settings->getString("Config\\Cals", "Width"), "7500");
}

// Cells of the setup sheet go to the clipboard as tab- and return-separated text and come
// back into a selection from its top-left cell; the Edit menu pops up over two or more rows.
TEST_F(MainWindow, SetupSheetCopiesAndPastesCells) {
    auto main = start();
    platform::storeText(main->carStore().record().TrackName, "Ash Hill");
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        auto* sheet = asSheet(&dialog);
        auto* grid = sheet->grid();
        auto* paste = sheet->editMenu()->actions()[1];
        EXPECT_FALSE(paste->isEnabled());
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
        grid->setCurrentCell(1, 1, QItemSelectionModel::NoUpdate);
        int popups = 0;
        sheet->popupEditMenu = [&](QMenu& menu, const QPoint&) {
            ++popups;
            menu.actions()[0]->trigger();  // "&Copy"
        };
        sheet->grdProperties_MouseUp(Qt::LeftButton, {});
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(QApplication::clipboard()->text(), "Track\tAsh Hill\rTrack Length\t0");
        EXPECT_EQ(grid->selectedRanges().front().rowCount(), 1);
        // One row never pops the menu up; the release finds text on the clipboard.
        sheet->grdProperties_MouseUp(Qt::LeftButton, {});
        EXPECT_EQ(popups, 1);
        EXPECT_TRUE(paste->isEnabled());

        QApplication::clipboard()->setText("Mara\tx\r\nChassis 7\ty\r\nbeyond");
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(3, 1, 4, 1), true);
        sheet->mnuPaste_Click();
        EXPECT_EQ(grid->item(3, 1)->text(), "Mara");
        EXPECT_EQ(grid->item(4, 1)->text(), "Chassis 7");
        EXPECT_EQ(grid->item(5, 1)->text(), "0");
        sheet->cmdOK_Click();
    });
    action(*main, "mnuSetupSheet")->trigger();
    const auto car = readCar(folder("SetupDirectory"), 1);
    EXPECT_EQ(platform::fetchText(car.DriverName), "Mara");
    EXPECT_EQ(platform::fetchText(car.CarName), "Chassis");  // 8 characters
}

// The channel data window's print commands print the channel reports of the main window.
TEST_F(MainWindow, ChannelDataPrintsTheChannelReports) {
    if (!hasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    auto main = start();
    const ChosenPdf pdf(dir.file("ids.pdf"));
    main->runDialog = [](QDialog& dialog) {
        auto* window = qobject_cast<config::channels::ui::frmChlData*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (window && window->printReport) window->printReport(2);
        return 0;
    };
    action(*main, "mnuChannelData")->trigger();
    std::string text;
    ASSERT_NO_FATAL_FAILURE(pdf.text(text));
    for (const char* shown : {"Analog ID's", "Input", "Pin", "Battery"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }
}

// The many-channels box shows the destination's list; one channel's calibration then goes
// into the chosen channels of the same car and nowhere else.
TEST_F(MainWindow, CopyCalibrationsIntoManyChannelsOfOneCar) {
    const std::string setup = folder("SetupDirectory");
    auto main = start();
    main->carStore().record().AnalogCalibrations[3].ZeroOffset = 2.25f;
    main->SaveCarFile();
    const auto before = readCar(setup, 1);
    auto modal = test_support::onNextDialog([](QWidget& dialog) {
        auto* window = qobject_cast<config::frmCopyCals*>(&dialog);
        ASSERT_NE(window, nullptr);
        test_support::clickTo(window->manyChannels(), true);
        EXPECT_FALSE(window->destinationList()->isHidden());
        ASSERT_EQ(window->destinationList()->count(), 64);
        window->sourceList()->item(3)->setSelected(true);
        window->destinationList()->item(7)->setSelected(true);
        window->destinationList()->item(9)->setSelected(true);
        window->CopyCalibration();
        EXPECT_TRUE(window->destinationList()->selectedItems().isEmpty());
        test_support::clickTo(window->manyChannels(), false);
        EXPECT_TRUE(window->destinationList()->isHidden());
        window->Close();
    });
    action(*main, "mnuCopyCals")->trigger();
    const auto after = readCar(setup, 1);
    for (std::size_t k = 0; k < 64; ++k) {
        SCOPED_TRACE(k);
        const float expected = k == 7 || k == 9 ? 2.25f : before.AnalogCalibrations[k].ZeroOffset;
        EXPECT_EQ(after.AnalogCalibrations[k].ZeroOffset, expected);
    }
    // The window's close reloaded the car.
    EXPECT_EQ(main->carStore().record().AnalogCalibrations[9].ZeroOffset, 2.25f);
}

// The logger feature windows open from the menus and the toolbar the user sees, and from the
// car tree; those the basic edition hides or disables open through the window's commands.
TEST_F(MainWindow, FeatureWindowsOpenFromTheirMenusToolbarAndCarTree) {
    auto main = start();
    std::vector<QString> opened;
    main->runDialog = [&](QDialog& dialog) { return opened.push_back(dialog.objectName()), 0; };
    QMenu* comms = main->findChild<QMenu*>("mnuComms");
    ASSERT_NE(comms, nullptr);
    QAction* scope = nullptr;
    for (QAction* a : comms->actions()) {
        if (a->text() == "View &Oscilloscope") scope = a;
    }
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(scope->isVisible() && scope->isEnabled());
    scope->trigger();
    action(*main, "tbrOscilloscope")->trigger();
    action(*main, "mnuOutputs")->trigger();
    main->openSetupItem(shared::SetupItem::TellTales);
    main->openSetupItem(shared::SetupItem::Power);
    main->session().Hardware.DefaultDash = 0;
    main->openSetupItem(shared::SetupItem::DashSetup);
    main->DashSetup(1);
    EXPECT_EQ(main->session().Hardware.DefaultDash, 1);
    main->openSetupItem(shared::SetupItem::DashSetup);
    main->DashSetup(0);
    main->session().Hardware.Level = 3;
    main->OpenPowerWindow();
    EXPECT_EQ(opened, (std::vector<QString>{"frmOscilloscope", "frmOscilloscope", "frmOutputs",
                                            "frmTelltales", "frmPower", "frmDisplay", "frmSteering",
                                            "frmSteering", "frmDisplay", "frmPower4"}));
    EXPECT_FALSE(action(*main, "mnuTelltales")->isVisible());
    EXPECT_FALSE(action(*main, "mnuPower")->isVisible());
    EXPECT_FALSE(action(*main, "tbrDashSetup")->isEnabled());
}

namespace fui = config::features::ui;

// Opens the editor of a list row as the user does: a click on the row, then a double click on
// it or Enter.
void openRow(QTreeWidget* list, int row, bool withEnter) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (withEnter)
        QTest::keyClick(list, Qt::Key_Return);
    else
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList rowTexts(const QTreeWidget* list, int row) { return fui::rowTexts(list, row); }

// The list windows open their one-entry editor on the row the user picks. The editor works on
// the list's copy: its OK shows in the list, the list's Cancel drops it, the list's OK writes
// it into the car file.
struct EntryListCase {
    const char* name;
    std::function<void(config::frmMDIForm&)> open;
    std::function<void(QDialog&)> editEntry;  // runs in the editor, then presses its OK
    int row;
    QStringList shown;                                     // the row's texts from its third column
    std::function<bool(const shared::CarConfig&)> stored;  // the edit is in this record
};

TEST_F(MainWindow, FeatureListsEditTheChosenEntryAndTheirCancelDropsTheEdit) {
    const std::vector<EntryListCase> cases = {
        {"tell-tales from the car tree",
         [](config::frmMDIForm& w) { w.openSetupItem(shared::SetupItem::TellTales); },
         [](QDialog& d) {
             auto& editor = dynamic_cast<fui::frmChlTelltale&>(d);
             test_support::clickTo(editor.maximumOption(), true);
             test_support::clickTo(editor.rpmBoxQualified(), true);
             test_support::typeOver(editor.rpmBox(), "6500");
             test_support::clickTo(editor.enableBox(), true);
         },
         3, QStringList{"Max", "Yes", " 6500", "On"},
         [](const shared::CarConfig& r) {
             return (r.Telltales[3].Flags & 0xC1) == 0xC1 && r.Telltales[3].RpmValue == 6500;
         }},
        {"outputs from the Channels menu",
         [this](config::frmMDIForm& w) { action(w, "mnuOutputs")->trigger(); },
         [](QDialog& d) {
             auto& editor = dynamic_cast<fui::frmOutputEdit&>(d);
             test_support::typeOver(editor.thresholdBox(), "2.5");
             test_support::clickTo(editor.conditionOption(1), true);
             test_support::pick(editor.outputList(), 1);
             test_support::clickTo(editor.enableBox(), true);
         },
         1, QStringList{"Aux 2", " 2.500", " 0.000", "Under", "On"},
         [](const shared::CarConfig& r) {
             return r.Outputs[1].Threshold == 2.5f && r.Outputs[1].Flags == (512 | 128 | 1);
         }},
        {"alarms from the car tree",
         [](config::frmMDIForm& w) { w.openSetupItem(shared::SetupItem::SystemAlarms); },
         [](QDialog& d) {
             test_support::typeOver(d.findChild<QLineEdit*>("txtMessage"), "hot");
             test_support::clickTo(d.findChild<QRadioButton*>("optCondition(1)"), true);
             test_support::clickTo(d.findChild<QCheckBox*>("chkEnable"), true);
         },
         2, QStringList{" 0.000", " 0.000", " - ", " 0.000", "Under", "On"},
         [](const shared::CarConfig& r) {
             return platform::fetchText(r.Alarms[2].Message) == "HOT" && r.Alarms[2].Flags == (128 | 1);
         }},
    };
    auto main = start();
    const std::string setup = folder("SetupDirectory");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = main->carStore().record().toBytes();
        bool pressOk = false;
        int edits = 0;
        main->runDialog = [&](QDialog& dialog) {
            dialog.show();
            auto* list = dialog.findChild<QTreeWidget*>();
            EXPECT_NE(list, nullptr);
            if (!list) return 0;
            auto editor = test_support::onNextDialog<QDialog>([&](QDialog& d) {
                ++edits;
                c.editEntry(d);
                QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            });
            openRow(list, c.row, pressOk);
            EXPECT_TRUE(editor.wait());
            EXPECT_EQ(rowTexts(list, c.row).mid(2), c.shown);
            QTest::mouseClick(dialog.findChild<QPushButton*>(pressOk ? "cmdOK" : "cmdCancel"),
                              Qt::LeftButton);
            return 0;
        };
        c.open(*main);
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(main->carStore().record().toBytes(), before);
        EXPECT_FALSE(c.stored(readCar(setup, 1)));
        pressOk = true;
        c.open(*main);
        EXPECT_EQ(edits, 2);
        EXPECT_TRUE(c.stored(main->carStore().record()));
        EXPECT_TRUE(c.stored(readCar(setup, 1)));
    }
}

// A click on one entry, arrow keys down, Enter: every list window opens its editor on the entry
// highlighted, the editor's caption names that entry, and the change made there lands in it and
// nowhere else.
struct KeyboardCase {
    const char* name;
    std::function<void(config::frmMDIForm&)> open;
    bool sensors;  // the entries are sensor places, named by their index
    int clicked;   // the row clicked
    int downs;     // Down presses after it
    std::function<void(QDialog&)> change;
};

void typeInto(QDialog& d, const char* box, const char* text) {
    auto* edit = d.findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    edit->selectAll();
    QTest::keyClicks(edit, text);  // typed, as the user does: the box is the user's
}

void chooseAnotherRate(QDialog& d) {
    for (int k = 1; k < 11; ++k) {
        auto* option = d.findChild<QRadioButton*>(QString("optRates(%1)").arg(k));
        if (!option || !option->isEnabled() || option->isChecked()) continue;
        option->click();
        return;
    }
    ADD_FAILURE() << "no other rate to choose";
}

TEST_F(MainWindow, EnterEditsTheHighlightedEntryInEveryListWindow) {
    using shared::SetupItem;
    const auto item = [](SetupItem i) { return [i](config::frmMDIForm& w) { w.openSetupItem(i); }; };
    const std::vector<KeyboardCase> cases = {
        {"Engine Logbook", item(SetupItem::EngineLogbook), false, 1, 2,
         [](QDialog& d) { typeInto(d, "txtLimit", "123"); }},
        {"System Alarms", item(SetupItem::SystemAlarms), false, 1, 2,
         [](QDialog& d) { typeInto(d, "txtMessage", "HOT"); }},
        {"Tell-tales", item(SetupItem::TellTales), false, 1, 2,
         [](QDialog& d) { typeInto(d, "txtRPM", "6500"); }},
        {"TMS Registration", item(SetupItem::Tms), true, 1, 2,
         [](QDialog& d) { typeInto(d, "txtID(0)", "12"); }},
        {"Auxiliary Outputs", [this](config::frmMDIForm& w) { action(w, "mnuOutputs")->trigger(); }, false, 0,
         1, [](QDialog& d) { typeInto(d, "txtThreshold", "2.5"); }},
        {"LCU TX Setup", item(SetupItem::Communications), false, 1, 2,
         [](QDialog& d) {
             auto* list = d.findChild<QListWidget*>("lstChannels");
             ASSERT_NE(list, nullptr);
             list->setCurrentRow(list->currentRow() == 0 ? 1 : 0);
         }},
        {"Logging Table", item(SetupItem::LoggingTable), false, 1, 2, chooseAnotherRate},
        {"Telemetry Setup", item(SetupItem::Telemetry), false, 1, 2, chooseAnotherRate},
    };
    auto main = start();
    // Each entry on a channel of its own, so that a caption or a row tells one entry from another.
    auto& record = main->carStore().record();
    for (std::size_t i = 0; i < record.Alarms.size(); ++i)
        record.Alarms[i].ChannelId = static_cast<std::int16_t>(i);
    for (std::size_t i = 0; i < record.Telltales.size(); ++i)
        record.Telltales[i].ChannelId = static_cast<std::int16_t>(i);
    for (std::size_t i = 0; i < record.LogbookEntries.size(); ++i)
        record.LogbookEntries[i].ChannelId = static_cast<std::int16_t>(i);
    for (std::size_t i = 0; i < record.Outputs.size(); ++i)
        record.Outputs[i].ChannelId = static_cast<std::int16_t>(i);
    for (std::size_t i = 0; i < record.SerialOutChannels.size(); ++i)
        record.SerialOutChannels[i] = static_cast<std::int16_t>(i);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int edits = 0;
        main->runDialog = [&](QDialog& dialog) {
            dialog.show();
            auto* list = dialog.findChild<QTreeWidget*>();
            EXPECT_NE(list, nullptr);
            if (!list || list->topLevelItemCount() <= c.clicked + c.downs) {
                ADD_FAILURE() << "too few rows";
                return 0;
            }
            const int highlighted = c.clicked + c.downs;
            const QStringList clickedBefore = rowTexts(list, c.clicked);
            const QStringList highlightedBefore = rowTexts(list, highlighted);
            const QString entry = c.sensors ? "Index " + highlightedBefore[0] : highlightedBefore[0];
            QTreeWidgetItem* item = list->topLevelItem(c.clicked);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            for (int k = 0; k < c.downs; ++k) QTest::keyClick(list, Qt::Key_Down);
            auto editor = test_support::onNextDialog<QDialog>([&](QDialog& d) {
                ++edits;
                EXPECT_TRUE(d.windowTitle().contains(" : " + entry + " - car 1"))
                    << d.windowTitle().toStdString();
                c.change(d);
                QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            });
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_TRUE(editor.wait());
            EXPECT_NE(rowTexts(list, highlighted), highlightedBefore);
            EXPECT_EQ(rowTexts(list, c.clicked), clickedBefore);
            QTest::mouseClick(dialog.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            return 0;
        };
        c.open(*main);
        EXPECT_EQ(edits, 1);
    }
}

// The steering-wheel dash opens the shift lamp table over its own working thresholds (its
// Cancel drops them, its OK writes them with the rest of the dash) and, from "&Alarms", the
// system alarms window.
TEST_F(MainWindow, SteeringWheelOpensTheShiftLampTableAndTheSystemAlarms) {
    auto main = start();
    const std::string setup = folder("SetupDirectory");
    main->session().Hardware.DefaultDash = 1;
    const auto before = main->carStore().record().ShiftLamps;
    std::vector<QString> opened;
    main->runDialog = [&](QDialog& dialog) {
        opened.push_back(dialog.objectName());
        auto* wheel = qobject_cast<fui::frmSteering*>(&dialog);
        if (!wheel) return 0;
        wheel->show();
        auto typed = test_support::onNextDialog<fui::frmShiftLamps>([](fui::frmShiftLamps& table) {
            table.grid()->item(2, 0)->setText("9100");
            QTest::mouseClick(table.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        wheel->menuAction("mnuShiftLamps")->trigger();
        EXPECT_TRUE(typed.wait());
        EXPECT_EQ(wheel->working().ShiftLamps[0][2], 9100);
        auto dropped = test_support::onNextDialog<fui::frmShiftLamps>([](fui::frmShiftLamps& table) {
            EXPECT_EQ(table.grid()->item(2, 0)->text(), "9100");
            table.grid()->item(2, 0)->setText("1");
            QTest::mouseClick(table.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        });
        wheel->menuAction("mnuShiftLamps")->trigger();
        EXPECT_TRUE(dropped.wait());
        EXPECT_EQ(wheel->working().ShiftLamps[0][2], 9100);
        EXPECT_EQ(main->carStore().record().ShiftLamps, before);
        wheel->menuAction("mnuAlarms")->trigger();
        QTest::mouseClick(wheel->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        return 0;
    };
    main->openSetupItem(shared::SetupItem::DashSetup);
    EXPECT_EQ(opened, (std::vector<QString>{"frmSteering", "frmAlarms"}));
    EXPECT_EQ(readCar(setup, 1).ShiftLamps[0][2], 9100);
}

}  // namespace
