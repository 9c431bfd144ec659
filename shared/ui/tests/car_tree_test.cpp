#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/car_tree_settings.h"
#include "shared/dialog_values.h"
#include "shared/folder_paths.h"
#include "shared/telemetry_packets.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/frmCfgTree.h"
#include "shared/ui/frmCreateCar.h"
#include "shared/ui/frmCurrentCar.h"
#include "shared/ui/frmLCUPaths.h"
#include "shared/ui/setup_files.h"
#include "shared/ui/tests/fake_car_tree_host.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/user_input.h"

namespace {

using namespace shared;

struct CarTreeFixture : ::testing::Test {
    void SetUp() override { test_support::guiApp(); }
    void cars(std::initializer_list<int> numbers) {
        for (int n : numbers) test_support::writeCarFile(dir, n, ("GT" + std::to_string(n)).c_str(), "Ann");
    }
    test_support::ScratchDir dir;
    test_support::FakeCarTreeHost host{dir};
};

TEST_F(CarTreeFixture, CarListAndCarNumbers) {
    cars({1, 2, 5});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    auto* list = tree.findChild<QComboBox*>("cboCar");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemData(0).toInt(), 0);
    EXPECT_EQ(list->itemData(1).toInt(), 1);
    EXPECT_EQ(list->itemData(2).toInt(), 4);
    EXPECT_EQ(list->itemText(2), "Car 05 - GT5 - Ann");
    EXPECT_EQ(tree.NextAvailableCar(), 3);
    EXPECT_EQ(tree.GetCurrentCar(), 1);
    EXPECT_EQ(host.panes[1], "Current Car : 001");
    EXPECT_TRUE(host.carStore().carLoaded());
    auto* view = tree.findChild<QTreeWidget*>("tvwChannels");
    auto* root = view->topLevelItem(0);
    EXPECT_EQ(root->text(0), "My Setups");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 16);
    EXPECT_EQ(root->child(0)->child(8)->text(0), "Analog Cals ..");
    EXPECT_EQ(root->child(1)->text(0), "Support");
}

// Another program adds a car (its Add New Car writes the car's file) and renames one: the list
// follows at the next tick, the current car stays selected and loaded as it was, nothing is said.
TEST_F(CarTreeFixture, TheCarListFollowsCarsAnotherProgramAdded) {
    cars({1, 2});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    tree.selectCarEntry(1);
    ASSERT_EQ(host.currentCar(), 2);
    auto* list = tree.findChild<QComboBox*>("cboCar");
    const auto loaded = host.carStore().record().toBytes();
    platform::ui::ScopedMessageHandler messages;
    tree.followCarList();
    EXPECT_EQ(list->count(), 2) << "nothing changed, nothing to follow";
    test_support::writeCarFile(dir, 3, "GT3", "Bob");
    test_support::writeCarFile(dir, 1, "GT1 Evo", "Ann");
    tree.followCarList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "Car 01 - GT1 Evo - Ann");
    EXPECT_EQ(list->itemText(2), "Car 03 - GT3 - Bob");
    EXPECT_EQ(list->itemData(2).toInt(), 2);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(host.currentCar(), 2);
    EXPECT_EQ(host.carStore().record().toBytes(), loaded) << "the current car is not loaded again";
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(CarTreeFixture, MissingCurrentCarShowsOnlyTheBranches) {
    cars({2});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    EXPECT_EQ(tree.findChild<QComboBox*>("cboCar")->currentIndex(), -1);
    auto* root = tree.findChild<QTreeWidget*>("tvwChannels")->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Support");
}

// A car file that cannot be loaded (here a logging-table count of 1000) is left out of the
// list, and the user is told which file and why.
TEST_F(CarTreeFixture, ACarFileThatCannotBeLoadedIsNamedWithItsReason) {
    cars({1, 2});
    const auto bad = carFilePath(dir.str(), 1).string();
    const std::uint8_t count[] = {0xE8, 0x03};  // 0x0900 logging-table count 1000
    ASSERT_TRUE(platform::writeFileAt(bad, 0x0900, count).ok());
    ui::frmCfgTree tree(host);
    platform::ui::ScopedMessageHandler messages;
    tree.LoadCarData();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "File Open");
    EXPECT_TRUE(messages.requests()[0].text.contains(
        QString::fromStdString("Invalid logging table count 1000 in " + bad)))
        << messages.requests()[0].text.toStdString();
    EXPECT_EQ(tree.findChild<QComboBox*>("cboCar")->count(), 1);
}

TEST_F(CarTreeFixture, DeletingCars) {
    cars({1, 2, 4});
    host.m_current = 4;
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    {
        platform::ui::ScopedMessageHandler messages;
        messages.queueAnswer(platform::ui::Answer::Yes);
        tree.DeleteCurrentCar();
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].title, "Delete Car");
        EXPECT_EQ(messages.requests()[0].text, "OK to delete the Current Car");
    }
    EXPECT_FALSE(std::filesystem::exists(carFilePath(dir.str(), 4)));
    EXPECT_EQ(host.currentCar(), 1);
    EXPECT_EQ(host.settings().getString("Config\\LCUs\\CurrentCar", "CurrentCar"), "1");
    platform::ui::ScopedMessageHandler messages;
    tree.DeleteCurrentCar();  // car 1 cannot be deleted, and nothing is asked
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_TRUE(std::filesystem::exists(carFilePath(dir.str(), 1)));
}

TEST_F(CarTreeFixture, CopyAndPasteThroughTheSetupsMenu) {
    cars({1, 2});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    tree.nodeClick("CAR:000");
    host.menuChoice = 1;  // "&Copy"
    tree.rightButtonUp({});
    EXPECT_FALSE(host.lastPasteEnabled);
    EXPECT_EQ(tree.clipboard().ClipboardItemType, 0);
    tree.nodeClick("CAR:001");
    host.menuChoice = -1;
    tree.rightButtonUp({});
    EXPECT_FALSE(host.lastPasteEnabled);

    // Paste the outing data of car 1 into car 2, which is saved.
    tree.selectCarEntry(1);
    EXPECT_EQ(host.currentCar(), 2);
    tree.nodeClick("CAR:000");
    host.menuChoice = 2;
    tree.rightButtonUp({});
    EXPECT_TRUE(host.lastPasteEnabled);
    auto bytes = platform::readFile(carFilePath(dir.str(), 2).string());
    ASSERT_TRUE(bytes.ok());
    auto saved = CarConfig::fromBytes(*bytes);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(platform::fetchText(saved->CarName), "GT1");

    tree.nodeClick("CAR:015");
    host.menuChoice = 1;
    tree.rightButtonUp({});
    EXPECT_EQ(tree.clipboard().ClipboardItemType, -1);
    host.menuChoice = 0;  // "&Open"
    tree.nodeClick("CAR:007");
    tree.rightButtonUp({});
    EXPECT_EQ(host.opened, 7);
}

// After a click on "Outing Data", the highlight moves by keys to "Logging Table": Enter opens
// that one. Every setup item can be chosen.
TEST_F(CarTreeFixture, EnterOpensTheHighlightedItem) {
    cars({1});
    ui::frmCfgTree tree(host);
    tree.show();
    tree.LoadCarData();
    auto* view = tree.findChild<QTreeWidget*>("tvwChannels");
    QTreeWidgetItem* carNode = view->topLevelItem(0)->child(0);
    ASSERT_EQ(carNode->childCount(), 16);
    for (int item = 0; item < carNode->childCount(); ++item) EXPECT_FALSE(carNode->child(item)->isDisabled());
    // A click on "Outing Data".
    view->setCurrentItem(carNode->child(0));
    tree.nodeClick("CAR:000");
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentItem(), carNode->child(1));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(host.opened, static_cast<int>(SetupItem::LoggingTable));
}

// Another program's save of the current car is followed: the tree is built again with the car's new
// name, and the item the keys highlighted stays highlighted, so Enter still opens it.
TEST_F(CarTreeFixture, AFollowedSaveKeepsTheHighlightedItemForEnter) {
    cars({1});
    ui::frmCfgTree tree(host);
    tree.show();
    tree.LoadCarData();
    auto* view = tree.findChild<QTreeWidget*>("tvwChannels");
    view->setCurrentItem(view->topLevelItem(0)->child(0)->child(0));
    tree.nodeClick("CAR:000");
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentItem()->text(0).toStdString(), "Logging Table");
    test_support::writeCarFile(dir, 1, "GT1 Evo", "Ann");
    ASSERT_EQ(host.carStore().followCarFile(host.carStore().carFileNow()()), std::optional<bool>(true));
    tree.LoadTreeData();  // as the main window's tick does after a followed save
    QTreeWidgetItem* carNode = view->topLevelItem(0)->child(0);
    EXPECT_EQ(carNode->text(0).toStdString(), "Car 01 - GT1 Evo - Ann");
    ASSERT_NE(view->currentItem(), nullptr);
    EXPECT_EQ(view->currentItem(), carNode->child(1));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(host.opened, static_cast<int>(SetupItem::LoggingTable));
    // Another car's tree starts with no item highlighted.
    cars({2});
    tree.LoadCarData();
    tree.selectCarEntry(1);
    EXPECT_EQ(view->currentItem(), nullptr);
}

// A car file that is there and cannot be used (a link to a share that is offline, a folder, a
// FIFO, bytes that are no car image) keeps its number: the car list names it with the reason,
// Add New Car takes the next free number and never copies a car over it, and a save of the
// program's own doing does not write over it; asked to, the user may refuse and nothing is
// written. Once the share is back, the car is listed and loads, and its file is as it was.
TEST_F(CarTreeFixture, ACarFileThereThatCannotBeUsedKeepsItsNumberAndIsNamed) {
    cars({1, 2});
    const std::filesystem::path two = carFilePath(dir.str(), 2);
    const auto good = *platform::readFile(two.string());
    const auto one = *platform::readFile(carFilePath(dir.str(), 1).string());
    // The setup folder's files, without the settings store the fake host keeps beside them.
    const auto setupFiles = [&] {
        auto files = test_support::snapshotFolder(dir.path());
        std::erase_if(files, [](const auto& entry) { return entry.first.rfind("settings.db", 0) == 0; });
        return files;
    };
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        const test_support::MadeFileForm made(two, c, good);
        if (!made) continue;
        const auto before = setupFiles();
        host.m_current = 2;
        platform::ui::ScopedMessageHandler messages([](const platform::ui::MessageRequest&) {
            return platform::ui::MessageReply{platform::ui::Answer::No, {}};
        });
        ui::frmCfgTree tree(host);
        tree.LoadCarData();
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].title, "File Open");
        EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromStdString(two.string())))
            << messages.requests()[0].text.toStdString();
        EXPECT_EQ(tree.findChild<QComboBox*>("cboCar")->count(), 1);
        EXPECT_EQ(tree.NextAvailableCar(), 3);
        tree.LoadCarData();
        EXPECT_EQ(messages.requests().size(), 1u) << "said once, not at each refresh of the list";

        // The current car's file loads only through the car list; loaded directly it is named,
        // no car counts as loaded, and a save is refused naming the file: the setup in memory is
        // not car 2's, so no box offers to write it there.
        host.LoadCarFile();
        ASSERT_EQ(messages.requests().size(), 2u);
        EXPECT_TRUE(messages.requests()[1].text.contains(QString::fromStdString(two.string())));
        EXPECT_TRUE(host.carStore().carFileState().isUnusable());
        EXPECT_FALSE(host.carStore().carLoaded());
        host.SaveCarFile();
        ASSERT_EQ(messages.requests().size(), 3u);
        EXPECT_EQ(messages.requests()[2].buttons, platform::ui::Buttons::OkOnly);
        EXPECT_EQ(messages.requests()[2].title, "Save File");
        EXPECT_TRUE(messages.requests()[2].text.contains(QString::fromStdString(two.string())));
        auto after = setupFiles();
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);

        DialogAccepted2 = kFalse;
        ui::frmCreateCar dialog(host, tree);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(DialogAccepted2, kTrue);
        EXPECT_EQ(*platform::readFile(carFilePath(dir.str(), 3).string()), one) << "car 1 copied as car 3";
        std::filesystem::remove(carFilePath(dir.str(), 3));
        after = setupFiles();
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);

        test_support::restoreFile(two, good);  // the share is back
        tree.LoadCarData();
        EXPECT_EQ(tree.findChild<QComboBox*>("cboCar")->count(), 2);
        EXPECT_TRUE(host.carStore().carFileState().isLoaded());
        EXPECT_EQ(host.carStore().currentCarFilePath(), two);
        EXPECT_EQ(*platform::readFile(two.string()), good);
    }
}

TEST_F(CarTreeFixture, CreateCarCopiesTheCurrentCarAsTemplate) {
    cars({1, 2, 4});
    host.m_current = 2;
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    DialogAccepted2 = kFalse;
    ui::frmCreateCar dialog(host, tree);
    dialog.show();
    EXPECT_EQ(dialog.templateCar(), 2);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(DialogAccepted2, kTrue);
    auto copy = platform::readFile(carFilePath(dir.str(), 3).string());
    auto original = platform::readFile(carFilePath(dir.str(), 2).string());
    ASSERT_TRUE(copy.ok() && original.ok());
    EXPECT_EQ(*copy, *original);
    EXPECT_EQ(host.currentCar(), 2);
}

// Saves car n's radio list in the setup folder's packet file, as the telemetry window does.
void saveRadioList(const test_support::ScratchDir& dir, std::int16_t car, std::int16_t firstChannel) {
    TelemetryPacketTable table;
    (void)ReadTelemetryPackets(dir.str(), car, table);
    table.Elements[0] = {firstChannel, 3, 2};
    table.Elements[1] = {static_cast<std::int16_t>(firstChannel + 1), 6, 2};
    ASSERT_TRUE(WriteTelemetryPackets(dir.str(), car, table, ChannelDescriptorTable{}).ok());
}

// Add New Car copied the template's car file, its radio frames and channel count with it, but
// gave the new car no packet list: its Telemetry Setup showed every channel off, and OK emptied
// the car's radio set-up. Now the new car takes the template's list; a template without one, or
// a setup file, leaves the new car without one too, never with a list an earlier car of that
// number left behind.
TEST_F(CarTreeFixture, AddNewCarGivesTheNewCarTheTemplatesRadioList) {
    const std::filesystem::path packets = std::filesystem::path(dir.str()) / "MTELEM.DSC";
    struct Case {
        const char* name;
        bool fromSetupFile;
        std::optional<std::int16_t> listOfCar1;   // its first channel, when car 1 has a list
        std::optional<std::int16_t> leftForCar2;  // a list an earlier car 2 left
        std::optional<std::int16_t> car2Gets;     // the first channel of the new car's list
    };
    const Case cases[] = {
        {"the template's list", false, 5, {}, 5},
        {"the template's list over an earlier car's", false, 5, 40, 5},
        {"a template without a list, an earlier car's there", false, {}, 40, {}},
        {"a setup file, an earlier car's list there", true, 5, 40, {}},
        {"no packet file", false, {}, {}, {}},
    };
    cars({1});
    const auto setupFile = std::filesystem::path(dir.str()) / "TEST.STP";
    std::filesystem::copy_file(carFilePath(dir.str(), 1), setupFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(packets);
        std::filesystem::remove(carFilePath(dir.str(), 2));
        if (c.listOfCar1) saveRadioList(dir, 1, *c.listOfCar1);
        if (c.leftForCar2) saveRadioList(dir, 2, *c.leftForCar2);
        const bool hadFile = std::filesystem::exists(packets);
        ui::frmCfgTree tree(host);
        tree.LoadCarData();
        platform::ui::ScopedMessageHandler messages;
        DialogAccepted2 = kFalse;
        ui::frmCreateCar dialog(host, tree);
        dialog.setupFileDialog = [&](const std::string&) { return setupFile.string(); };
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(c.fromSetupFile ? "cmdImport" : "cmdOK"),
                          Qt::LeftButton);
        EXPECT_EQ(DialogAccepted2, kTrue);
        EXPECT_TRUE(messages.requests().empty());
        ASSERT_TRUE(std::filesystem::exists(carFilePath(dir.str(), 2)));
        EXPECT_EQ(std::filesystem::exists(packets), hadFile);

        TelemetryPacketTable car2;
        auto held = ReadTelemetryPackets(dir.str(), 2, car2);
        ASSERT_TRUE(held.ok()) << held.message();
        EXPECT_EQ(*held, c.car2Gets ? 256u : 0u);
        if (c.car2Gets) {
            EXPECT_EQ(car2.Elements[0].ChannelId, *c.car2Gets);
        }
        if (c.listOfCar1) {
            TelemetryPacketTable car1;
            ASSERT_TRUE(ReadTelemetryPackets(dir.str(), 1, car1).ok());
            EXPECT_EQ(car1.Elements[0].ChannelId, *c.listOfCar1) << "the template keeps its list";
        }
    }
}

// The car tree's paste of "Telemetry" gives the current car the list of the car it was copied
// from, as the file holds that list at the paste.
TEST_F(CarTreeFixture, PastingTelemetryGivesTheCarTheSourcesListAsItIsNow) {
    cars({1, 2});
    saveRadioList(dir, 1, 5);
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    tree.nodeClick("CAR:011");
    host.menuChoice = 1;  // "&Copy"
    tree.rightButtonUp({});
    saveRadioList(dir, 1, 9);  // car 1's list changed after the copy

    tree.selectCarEntry(1);
    ASSERT_EQ(host.currentCar(), 2);
    tree.nodeClick("CAR:011");
    host.menuChoice = 2;  // "&Paste"
    platform::ui::ScopedMessageHandler messages;
    tree.rightButtonUp({});
    EXPECT_TRUE(messages.requests().empty());
    TelemetryPacketTable car2;
    auto held = ReadTelemetryPackets(dir.str(), 2, car2);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, 256u);
    EXPECT_EQ(car2.Elements[0].ChannelId, 9);
}

TEST_F(CarTreeFixture, CreateCarHeaderClicksReverseTheOrder) {
    cars({1, 2, 4});
    ui::frmCfgTree tree(host);
    ui::frmCreateCar dialog(host, tree);
    dialog.show();
    auto* list = dialog.findChild<QTreeWidget*>("lvwCreate");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "001  ");
    const QPoint carColumn(list->header()->sectionPosition(0) + 5, list->header()->height() / 2);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, carColumn);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "004  ");
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, carColumn);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "001  ");
}

TEST_F(CarTreeFixture, CreateCarRefusalsAndCancelledImport) {
    cars({1});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    {
        ui::frmCreateCar dialog(host, tree);
        dialog.setupFileDialog = [](const std::string&) { return std::string(); };
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdImport"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(std::filesystem::exists(carFilePath(dir.str(), 2)));
    }
    cars({2, 3, 4, 5, 6, 7, 8, 9, 10});
    platform::ui::ScopedMessageHandler messages;
    ui::frmCreateCar dialog(host, tree);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Add New Car");
    EXPECT_EQ(messages.requests()[0].text, "Maximum number of cars already defined");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(CarTreeFixture, CurrentCarDialogChoosesByPosition) {
    cars({1, 3, 7});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    ui::frmCurrentCar dialog(host, tree);
    dialog.show();
    auto* view = dialog.findChild<QTreeWidget*>("tvwChannels");
    auto* root = view->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    auto* ok = dialog.findChild<QPushButton*>("cmdOK");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(root).center());
    EXPECT_FALSE(ok->isEnabled());
    view->scrollToItem(root->child(2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(root->child(2)).center());
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(host.currentCar(), 7);
    EXPECT_EQ(host.panes[1], "Current Car : 007");
}

// Set Current Car left open while another configuration program adds a car: the new car is
// listed, the car highlighted stays so, and choosing the new car makes it current.
TEST_F(CarTreeFixture, SetCurrentCarFollowsCarsAnotherProgramAdded) {
    cars({1, 3});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    ui::frmCurrentCar dialog(host, tree);
    dialog.show();
    auto* view = dialog.findChild<QTreeWidget*>("tvwChannels");
    ASSERT_EQ(view->topLevelItem(0)->childCount(), 2);
    ASSERT_NE(view->currentItem(), nullptr);
    const QString highlighted = view->currentItem()->text(0);
    test_support::writeCarFile(dir, 7, "GT7", "Eve");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->topLevelItem(0)->childCount() == 3; }, 15000))
        << "the list follows the car files";
    auto* root = view->topLevelItem(0);
    ASSERT_NE(view->currentItem(), nullptr);
    EXPECT_EQ(view->currentItem()->text(0), highlighted) << "the car highlighted stays so";
    EXPECT_EQ(root->child(2)->text(0), "Car 07 - GT7 - Eve");
    view->scrollToItem(root->child(2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(root->child(2)).center());
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(host.currentCar(), 7);
}

// A click on one car, a keyboard move to the next: Enter (or OK) takes the car highlighted.
TEST_F(CarTreeFixture, TheCarDialogsTakeTheCarTheKeyboardMovedTo) {
    cars({1, 3, 7});
    ui::frmCfgTree tree(host);
    tree.LoadCarData();
    {
        ui::frmCurrentCar dialog(host, tree);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* view = dialog.findChild<QTreeWidget*>("tvwChannels");
        auto* root = view->topLevelItem(0);
        ASSERT_EQ(root->childCount(), 3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualItemRect(root->child(0)).center());
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(host.currentCar(), 3);
    }
    {
        ui::frmCreateCar dialog(host, tree);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* view = dialog.findChild<QTreeWidget*>("lvwCreate");
        ASSERT_NE(view, nullptr);
        ASSERT_GE(view->topLevelItemCount(), 3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualItemRect(view->topLevelItem(0)).center());
        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_EQ(dialog.templateCar(), view->topLevelItem(1)->data(0, Qt::UserRole).toInt());
    }
}

// Sends one mouse event of the left button to a widget, at a height inside it.
void mouseOn(QWidget* w, QEvent::Type type, int y, Qt::MouseButtons held) {
    const QPointF local(10, y);
    QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST_F(CarTreeFixture, TheSplitterBarFollowsTheDragAndSetsTheDivider) {
    cars({1});
    ui::frmCfgTree tree(host);
    tree.resize(300, 600);  // 9000 twips high
    tree.show();
    tree.LoadCarData();
    auto* bar = tree.findChild<QWidget*>("picSplit");
    const int start = bar->y();
    const double divider = tree.vDivider();

    // Pressed and released where it is: the split stays.
    mouseOn(bar, QEvent::MouseButtonPress, 1, Qt::LeftButton);
    mouseOn(bar, QEvent::MouseButtonRelease, 1, Qt::NoButton);
    EXPECT_EQ(bar->y(), start);
    EXPECT_NEAR(tree.vDivider(), divider, 1e-6);

    // The bar moves with the pointer while the button is held, and the split follows it.
    mouseOn(bar, QEvent::MouseButtonPress, 1, Qt::LeftButton);
    mouseOn(bar, QEvent::MouseMove, 61, Qt::LeftButton);
    EXPECT_EQ(bar->y(), start + 60);
    mouseOn(bar, QEvent::MouseButtonRelease, 1, Qt::NoButton);
    EXPECT_EQ(bar->y(), start + 60);
    EXPECT_NEAR(tree.vDivider(), divider + 60.0 * 15 / 9000, 1e-6);

    // Released near the top of the tree: the split is kept and the bar goes back.
    const int before = bar->y();
    const int treeTop = tree.findChild<QWidget*>("tvwChannels")->y();
    mouseOn(bar, QEvent::MouseButtonPress, 1, Qt::LeftButton);
    mouseOn(bar, QEvent::MouseMove, 1 + treeTop + 10 - before, Qt::LeftButton);
    EXPECT_EQ(bar->y(), treeTop + 10);
    mouseOn(bar, QEvent::MouseButtonRelease, 1, Qt::NoButton);
    EXPECT_EQ(bar->y(), before);
}

struct LcuFixture : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
    }
    test_support::ScratchDir dir;
    std::unique_ptr<platform::SettingsStore> store;
};

TEST_F(LcuFixture, DuplicateSerialsAreRefusedBeforeAnythingIsWritten) {
    platform::ui::ScopedMessageHandler messages;
    ui::frmLCUPaths dialog(*store, dir.str(), {});
    dialog.show();
    test_support::typeOver(dialog.serialBox(0), "12");
    test_support::typeOver(dialog.serialBox(3), "012");
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Register");
    EXPECT_EQ(messages.requests()[0].text, "Duplicate serial number found in registration");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(store->find("Config\\LCUs\\Serial1", "Serial").has_value());
}

TEST_F(LcuFixture, SerialFormatAndFolderPrompt) {
    platform::ui::ScopedMessageHandler messages;
    // The folder chooser gives a folder that exists: it offers to create a missing one itself.
    const std::string chosen = dir.str() + "/chosen/folder";
    std::filesystem::create_directories(chosen);
    ui::frmLCUPaths dialog(*store, dir.str(), [chosen] { return chosen; });
    dialog.show();
    EXPECT_EQ(dialog.serialBox(0)->text(), "000");
    test_support::typeOver(dialog.serialBox(0), "7");
    dialog.txtLCU_LostFocus(0);
    EXPECT_EQ(dialog.serialBox(0)->text(), "007");

    // Leaving a box with a folder that does not exist asks nothing: OK asks.
    const std::string missing = dir.str() + "/new/one";
    test_support::typeOver(dialog.pathBox(2), QString::fromStdString(missing));
    dialog.txtPath_LostFocus(2);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(dialog.pathBox(2)->text().toStdString(), missing);

    dialog.txtPath_GotFocus(4);
    EXPECT_EQ(dialog.rememberedRow(), 4);
    dialog.cmdBrowse_Click();
    EXPECT_EQ(dialog.pathBox(4)->text().toStdString(), chosen);

    messages.queueAnswer(platform::ui::Answer::Yes);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Create");
    EXPECT_EQ(messages.requests()[0].text.toStdString(), missing + " - Not found : OK to create");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(missing));
    EXPECT_EQ(store->getString("Config\\LCUs\\Serial1", "Serial"), "7");
    EXPECT_EQ(store->getString("Config\\LCUs\\Serial3", "Download"), missing);
    EXPECT_EQ(store->getString("Config\\LCUs\\Serial5", "Download"), chosen);
}

// A folder typed into a box and confirmed with Enter (so the box never lost the focus) was stored
// without a word, and the download program then wrote that logger's files into the data folder.
// Now OK asks to create a typed folder that does not exist: Yes creates it and stores it; No keeps
// the box as typed and a folder that cannot be created empties it, and the window stays open with
// nothing stored, for the user to see.
TEST_F(LcuFixture, OkWithATypedFolderThatDoesNotExistAsksToCreateIt) {
    std::filesystem::create_directories(dir.file("Car1"));
    std::ofstream(dir.file("AFile")) << "not a folder";
    struct Case {
        const char* name;
        std::string typed;
        std::optional<platform::ui::Answer> answer;  // none: nothing asked
        bool stored;                                 // the window closed, the folder stored
    };
    const Case cases[] = {
        {"an existing folder", dir.file("Car1"), std::nullopt, true},
        {"a new folder, Yes", dir.file("Stick/Cars/01"), platform::ui::Answer::Yes, true},
        {"a new folder, No", dir.file("Share/01"), platform::ui::Answer::No, false},
        {"a folder that cannot be created, Yes", dir.file("AFile/01"), platform::ui::Answer::Yes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->deleteSection("Config\\LCUs\\Serial1"));
        platform::ui::ScopedMessageHandler messages;
        ui::frmLCUPaths dialog(*store, dir.str(), {});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* box = dialog.pathBox(0);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(c.typed));
        if (c.answer) messages.queueAnswer(*c.answer);
        QTest::keyClick(box, Qt::Key_Return);

        if (c.answer) {
            ASSERT_EQ(messages.requests().size(), 1u);
            EXPECT_EQ(messages.requests()[0].title, "Create");
            EXPECT_EQ(messages.requests()[0].text.toStdString(), c.typed + " - Not found : OK to create");
        } else {
            EXPECT_TRUE(messages.requests().empty());
        }
        EXPECT_EQ(dialog.isVisible(), !c.stored);
        EXPECT_EQ(std::filesystem::is_directory(c.typed), c.stored);
        if (c.stored) {
            EXPECT_EQ(store->getString("Config\\LCUs\\Serial1", "Download"), c.typed);
            // The file system it stands on as the user chose it, for a download to refuse another.
            const std::string fileSystem = store->getString("Config\\LCUs\\Serial1", "Download File System");
            EXPECT_FALSE(fileSystem.empty());
            EXPECT_EQ(fileSystem, shared::fileSystemOf(c.typed));
        } else {
            const bool no = c.answer == platform::ui::Answer::No;
            EXPECT_EQ(box->text().toStdString(), no ? c.typed : "");
            EXPECT_FALSE(store->find("Config\\LCUs\\Serial1", "Download").has_value());
        }
    }
}

// The question came when the folder box lost the focus: the click on OK that took the focus away
// was used up by the box, so a second OK was needed, and Cancel asked too, Yes its default. Now
// the window asks at OK alone: one click on OK asks once and stores, Cancel asks nothing.
TEST_F(LcuFixture, OneClickOnOkAsksOnceAndCancelAsksNothing) {
    for (const char* button : {"cmdCancel", "cmdOK"}) {
        SCOPED_TRACE(button);
        const bool ok = std::string(button) == "cmdOK";
        const std::string typed = dir.file(std::string("Stick/") + button);
        platform::ui::ScopedMessageHandler messages;
        ui::frmLCUPaths dialog(*store, dir.str(), {});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* box = dialog.pathBox(1);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(typed));
        if (ok) messages.queueAnswer(platform::ui::Answer::Yes);
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(messages.requests().size(), ok ? 1u : 0u);
        if (ok) {
            EXPECT_EQ(messages.requests()[0].text.toStdString(), typed + " - Not found : OK to create");
        }
        EXPECT_EQ(std::filesystem::is_directory(typed), ok);
        EXPECT_EQ(store->find("Config\\LCUs\\Serial2", "Download").has_value(), ok);
    }
}

// A registered folder that went away (a stick not plugged in, a share not mounted) showed as the
// car's download folder, while the download program wrote into the data folder. The box now says
// so; what is stored stays.
TEST_F(LcuFixture, ARegisteredFolderThatDoesNotExistIsMarkedWithWhereDownloadsGo) {
    std::filesystem::create_directories(dir.file("Car2"));
    const std::string data = dir.file("Sample");
    struct Case {
        int car;
        std::string download;
        std::string tip;
    };
    const Case cases[] = {
        {1, dir.file("Stick/01"),
         dir.file("Stick/01") + " - Not found : this logger's data files are downloaded into " + data},
        {2, dir.file("Car2"), ""},
        {3, "", ""},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(
            store->saveString("Config\\LCUs\\Serial" + std::to_string(c.car), "Download", c.download));
    ui::frmLCUPaths dialog(*store, data, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        EXPECT_EQ(dialog.pathBox(c.car - 1)->text().toStdString(), c.download);
        EXPECT_EQ(dialog.pathBox(c.car - 1)->toolTip().toStdString(), c.tip);
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(store->getString("Config\\LCUs\\Serial1", "Download"), dir.file("Stick/01"));
}

// A registration saved before the file system of its folder was kept, set again to the same folder
// and OK: the file system was not kept, since the folder had not changed, and a download took the
// empty mount point of a share not mounted. It is kept now; nothing else of the registration is
// written.
TEST_F(LcuFixture, OkWithTheSameFolderKeepsItsFileSystemWhereNoneIsKept) {
    std::filesystem::create_directories(dir.file("Car1"));
    ASSERT_TRUE(store->saveString("Config\\LCUs\\Serial1", "Serial", "7"));
    ASSERT_TRUE(store->saveString("Config\\LCUs\\Serial1", "Download", dir.file("Car1")));
    ui::frmLCUPaths dialog(*store, dir.str(), {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    test_support::typeOver(dialog.pathBox(0), QString::fromStdString(dir.file("Car1")));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    const auto rows = store->getAllSettings("Config\\LCUs\\Serial1");
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(store->getString("Config\\LCUs\\Serial1", "Download File System"),
              shared::fileSystemOf(dir.file("Car1")));
    for (int car = 2; car <= 10; ++car)
        EXPECT_TRUE(store->getAllSettings("Config\\LCUs\\Serial" + std::to_string(car)).empty()) << car;
}

// OK wrote all ten rows: with nothing changed every car's folder was written as the data folder
// and cars without a logger got "Serial" 0; a serial number another program registered while
// the window was open was put back. Now only what the user changed there is written.
TEST_F(LcuFixture, OkWritesOnlyWhatTheUserChanged) {
    ASSERT_TRUE(store->saveString("Config\\LCUs\\Serial1", "Serial", "1"));
    {
        ui::frmLCUPaths dialog(*store, dir.str(), {});
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        const auto rows = store->getAllSettings("Config\\LCUs\\Serial1");
        EXPECT_EQ(rows.size(), 1u);
        for (int car = 2; car <= 10; ++car)
            EXPECT_TRUE(store->getAllSettings("Config\\LCUs\\Serial" + std::to_string(car)).empty()) << car;
    }
    ui::frmLCUPaths dialog(*store, dir.str(), {});
    dialog.show();
    ASSERT_TRUE(store->saveString("Config\\LCUs\\Serial2", "Serial", "7"));  // another program, meanwhile
    test_support::typeOver(dialog.serialBox(2), "9");
    dialog.txtLCU_LostFocus(2);
    test_support::typeOver(dialog.serialBox(0), "1");  // the same number as shown ("001")
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(store->getString("Config\\LCUs\\Serial2", "Serial"), "7");
    EXPECT_EQ(store->getString("Config\\LCUs\\Serial3", "Serial"), "9");
    EXPECT_FALSE(store->find("Config\\LCUs\\Serial3", "Download"));
    EXPECT_EQ(store->getAllSettings("Config\\LCUs\\Serial1").size(), 1u);
}

}  // namespace
