/*
 * Exercises how rows of LCU serials and download paths are compared, formatted, saved and loaded,
 * and how nested folders are made. The disk tests each work in a scratch folder of their own, so
 * none depends on what another stored. The storage test runs one store through default, change,
 * save and second load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/settings_store.h"
#include "shared/car_registration.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Rows past the given serials get "000", which never counts as a duplicate. The list must not be
// longer than the rows, because the index is not checked while they are filled.
shared::LcuRows rowsWithSerials(std::initializer_list<const char*> serials) {
    shared::LcuRows rows;
    std::size_t r = 0;
    for (const char* s : serials) rows[r++].serial = s;
    for (; r < rows.size(); ++r) rows[r].serial = "000";
    return rows;
}

// Serials compare by number, so "12" and "012" clash, while zero and text without a number clash
// with nothing.
TEST(LcuRegistration, DuplicateSerialNumbers) {
    struct Case {
        std::initializer_list<const char*> serials;
        bool duplicate;
    } cases[] = {
        {{"12", "012"}, true},      {{"000", "0"}, false},      {{"12", "13", "x", "12"}, true},
        {{"40000", "40000"}, true}, {{"40000", "7232"}, false},  // 40000 does not wrap onto another serial
        {{"abc", "0"}, false},      {{"5", "6", "7"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.serials.begin());
        EXPECT_EQ(shared::hasDuplicateSerial(rowsWithSerials(c.serials)), c.duplicate);
    }
}

TEST(LcuRegistration, SerialBoxFormat) {
    EXPECT_EQ(shared::formatSerialText("7"), "007");
    EXPECT_EQ(shared::formatSerialText("1234"), "1234");
    EXPECT_EQ(shared::formatSerialText(" 12 "), "012");
    EXPECT_EQ(shared::formatSerialText("12a"), "12a");
    EXPECT_EQ(shared::formatSerialText(""), "");
}

TEST(LcuRegistration, LoadAndSave) {
    test_support::ScratchDir dir;
    auto opened = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(opened.ok());
    auto& store = **opened;

    auto rows = shared::loadLcuRows(store, "/data");
    EXPECT_EQ(rows[0].serial, "000");
    EXPECT_EQ(rows[9].path, "/data");

    // Row n is stored under key n + 1, and its serial as a plain number: "007" becomes "7".
    rows[0].serial = "007";
    rows[1].serial = "no number";
    rows[2].path = "";
    ASSERT_TRUE(shared::saveLcuRows(store, rows).ok());
    EXPECT_EQ(store.getString("Config\\LCUs\\Serial1", "Serial"), "7");
    EXPECT_EQ(store.getString("Config\\LCUs\\Serial2", "Serial"), "0");
    // The default "unset" tells a stored empty path from one that was never stored.
    EXPECT_EQ(store.getString("Config\\LCUs\\Serial3", "Download", "unset"), "");
    EXPECT_EQ(store.getString("Config\\LCUs\\Serial10", "Download"), "/data");

    auto again = shared::loadLcuRows(store, "/other");
    EXPECT_EQ(again[0].serial, "007");
    EXPECT_EQ(again[2].path, "");
}

TEST(FolderCreation, CreatesEveryMissingLevel) {
    test_support::ScratchDir dir;
    const std::string target = dir.str() + "/one/two/three";
    ASSERT_TRUE(shared::createFolderPath(target).ok());
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_TRUE(shared::createFolderPath(target).ok());

    // A file in the way cannot become a folder.
    std::filesystem::create_directories(dir.str() + "/f");
    { std::ofstream(dir.str() + "/f/file") << "x"; }
    EXPECT_FALSE(shared::createFolderPath(dir.str() + "/f/file/sub").ok());
    EXPECT_FALSE(shared::createFolderPath("").ok());
}

}  // namespace
