// The calibration browser's tree built from a setup folder and a libs folder.

#include "config/mainwindow/calibration_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/mainwindow/library_files.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/car_convert.h"
#include "shared/car_files.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace config::mainwindow;

// Cars 1 and 3 are in place before each test; the gap at 2 makes a car's number differ from its
// position in the tree. The libs folder starts empty.
struct CalibrationTree : ::testing::Test {
    void SetUp() override {
        std::filesystem::create_directories(libs());
        writeCar(1, "Red", "Ann", "Oil Press");
        writeCar(3, "Blue", "Bo", "Water");
    }
    std::filesystem::path setup() const { return dir.path() / "Setup"; }
    std::filesystem::path libs() const { return dir.path() / "Libs"; }
    void writeCar(int n, std::string_view car, std::string_view driver, std::string_view channel0) {
        std::filesystem::create_directories(setup());
        testdata::CarFileWriter writer;
        writer.names(driver, "Track", car).tagId(0, channel0).tagId(18, "Damper FL");
        ASSERT_TRUE(writer.write(shared::carFilePath(setup(), n)).ok());
    }
    void writeCalLibrary(const char* name, std::vector<std::string> entries) {
        CalLibrary library{LibraryHeader::make(LibraryKind::Calibration, "8.0.22", "Mine"), {}, {}};
        for (const auto& entryName : entries) {
            CalLibraryEntry entry;
            platform::storeText(entry.Name, entryName);
            library.Entries.push_back(entry);
        }
        // The call is qualified because this member has the same name as the function that writes
        // the file; unqualified, the lookup would stop at the member.
        ASSERT_TRUE(config::mainwindow::writeCalLibrary(libs() / name, library).ok());
    }
    // The libs path is passed with trailing blanks, which the loader has to drop: the library test
    // compares paths without them.
    CalTree build() const { return LoadTreeData(setup(), libs().string() + "  "); }

    test_support::ScratchDir dir;
};

TEST_F(CalibrationTree, CarsWithTheirGroupsAndChannels) {
    // Empty names leave the separators standing in the caption, and the two-digit number gives the
    // tag CAR:009.
    writeCar(10, "", "", "");
    const auto tree = build();
    EXPECT_TRUE(tree.error.empty()) << tree.error;
    EXPECT_EQ(tree.root.caption, "Calibrations");
    EXPECT_EQ(tree.root.tag, "");
    ASSERT_EQ(tree.root.children.size(), 2u);
    const auto& cars = tree.root.children[0];
    EXPECT_EQ(cars.tag, "CAR");
    EXPECT_TRUE(cars.expanded);
    ASSERT_EQ(cars.children.size(), 3u);
    const struct {
        const char* caption;
        const char* tag;
    } expected[] = {
        {"Car 01 - Red - Ann", "CAR:000"}, {"Car 03 - Blue - Bo", "CAR:002"}, {"Car 10 -  - ", "CAR:009"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].tag);
        EXPECT_EQ(cars.children[i].caption, expected[i].caption);
        // Tags count from zero by car number, not by position: car 3 is the second child but has
        // the tag CAR:002.
        EXPECT_EQ(cars.children[i].tag, expected[i].tag);
        EXPECT_EQ(cars.children[i].picture, CalTreePicture::Car);
    }
    const auto& car1 = cars.children[0];
    ASSERT_EQ(car1.children.size(), 6u);
    EXPECT_EQ(car1.children[0].caption, "Internal");
    // The first and last groups share this caption, so a caption alone does not identify a group.
    EXPECT_EQ(car1.children[5].caption, "Internal");
    EXPECT_EQ(car1.children[1].caption, "JBX1");
    EXPECT_EQ(car1.children[0].children.front().caption, "Battery - Oil Press");
    EXPECT_EQ(car1.children[0].children.front().tag, "CAR:000:000:000");
    EXPECT_EQ(car1.children[1].children.front().caption, "JBX 1.1 - Damper FL");
    // Car, group and channel, each counted from zero in three digits: channel 18 is the first one
    // in group 1.
    EXPECT_EQ(car1.children[1].children.front().tag, "CAR:000:001:018");
    std::size_t channels = 0;
    for (const auto& group : car1.children) channels += group.children.size();
    EXPECT_EQ(channels, 64u);
    EXPECT_EQ(car1.children[5].children.back().line, 63u);
    // Groups run from 0 to 5; the first index past them gives an empty name.
    EXPECT_EQ(GetGroupName(6), "");
}

TEST_F(CalibrationTree, LibrariesKeepTheirFilePositionsAsTags) {
    // A setup library first in the file list, then a calibration library of two entries and
    // one of none.
    ASSERT_TRUE(createLibrary(libs() / "A.LIB", LibraryKind::Setup, "8.0.22", "Setups").ok());
    writeCalLibrary("B.LIB", {"Oil Press", "Water"});
    writeCalLibrary("C.LIB", {});
    const auto tree = build();
    const auto& libsNode = tree.root.children[1];
    EXPECT_EQ(libsNode.caption, "Libs");
    // A.LIB gets no node here but still takes position 0 in the file list, so B.LIB is LIB:001 and
    // C.LIB is LIB:002. Numbering only the libraries shown would give 000 and 001.
    ASSERT_EQ(libsNode.children.size(), 2u);
    const auto& b = libsNode.children[0];
    EXPECT_EQ(b.caption, "B.LIB - Mine");
    EXPECT_EQ(b.tag, "LIB:001");
    ASSERT_EQ(b.children.size(), 2u);
    EXPECT_EQ(b.children[1].caption, "Water");
    EXPECT_EQ(b.children[1].tag, "LIB:001:001");
    ASSERT_TRUE(b.children[1].calibrationOf.has_value());
    EXPECT_EQ(b.children[1].calibrationOf->library, libs() / "B.LIB");
    EXPECT_EQ(libsNode.children[1].tag, "LIB:002");
    EXPECT_TRUE(libsNode.children[1].children.empty());
}

// A car file of the older layout is converted on reading, so its names come from where that
// layout keeps them; a damaged car file stops the tree with the reason.
TEST_F(CalibrationTree, CarFilesAreReadThroughTheSharedLoader) {
    auto old = testdata::oldCarImage("7.0.0");
    ASSERT_TRUE(platform::writeFileAtomically(shared::carFilePath(setup(), 2).string(), old).ok());
    // Converting the same image directly gives the names to expect, without spelling them out in
    // the test.
    const auto converted = shared::ConvertOldCarFile(old).value();
    auto tree = build();
    ASSERT_TRUE(tree.error.empty()) << tree.error;
    // Car 2 now fills the gap between cars 1 and 3, so it sits at index 1.
    const auto& car2 = tree.root.children[0].children[1];
    EXPECT_EQ(car2.caption, "Car 02 - " + platform::fetchText(converted.CarName) + " - " +
                                platform::fetchText(converted.DriverName));

    auto shortCar = platform::readFile(shared::carFilePath(setup(), 1).string()).value();
    // Car 3 is overwritten with the first 100 bytes of car 1's file, too few for a car record.
    shortCar.resize(100);
    ASSERT_TRUE(platform::writeFileAtomically(shared::carFilePath(setup(), 3).string(), shortCar).ok());
    tree = build();
    EXPECT_NE(tree.error.find("@LCU3.Cal"), std::string::npos) << tree.error;
    // Cars 1 and 2 were added before the read of car 3 failed and stay in the tree; the Libs node,
    // which would follow them, is not added.
    EXPECT_EQ(tree.root.children[0].children.size(), 2u);
    EXPECT_EQ(tree.root.children.size(), 1u);
}

}  // namespace
