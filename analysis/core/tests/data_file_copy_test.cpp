// A data file read whole into memory on a worker: what it gives is what opening the file gives, and
// a share that gives nothing within the bound is given up without the caller waiting on it.

#include "analysis/core/data_file_copy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/silent_share.h"

namespace analysis::core {
namespace {

using namespace std::chrono_literals;
using State = DataFileCopy::State;

// Waits on the copy as a window's loop would, a tick at a time, until it no longer reads.
State readOut(DataFileCopy& copy) {
    State state = State::Reading;
    while ((state = copy.waitFor(20ms)) == State::Reading) {}
    return state;
}

std::vector<std::uint8_t> bytesOf(const DataFileOpening& opening) {
    auto read = platform::readFileAt(opening.File, opening.Name, 0, 1u << 24, platform::ShortRead::Keep);
    EXPECT_TRUE(read.ok());
    return read ? *read : std::vector<std::uint8_t>{};
}

// The copy gives what OpenDataFile gives: the bytes of a file over many parts, the name a file
// found under another case opens by, and the very refusal of a file that cannot be opened.
TEST(DataFileCopyTest, GivesWhatOpeningTheFileGives) {
    test_support::ScratchDir dir;
    std::vector<std::uint8_t> bytes(3 * DataFileCopy::kPartBytes + 17);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    std::ofstream(dir.file("RUN7.DAT"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::filesystem::create_directory(dir.file("Folder.DAT"));
    for (const std::string name : {"RUN7.DAT", "run7.dat", "MISSING.DAT", "Folder.DAT"}) {
        SCOPED_TRACE(name);
        const DataFileOpening opened = OpenDataFile(dir.file(name));
        DataFileCopy copy(dir.file(name));
        ASSERT_EQ(readOut(copy), State::Read);
        const DataFileOpening copied = copy.take();
        EXPECT_EQ(copied.Name, opened.Name);
        EXPECT_EQ(copied.Length, opened.Length);
        ASSERT_EQ(copied.Refusal.has_value(), opened.Refusal.has_value());
        if (opened.Refusal) {
            EXPECT_EQ(copied.Refusal->Title, opened.Refusal->Title);
            EXPECT_EQ(copied.Refusal->Text, opened.Refusal->Text);
            continue;
        }
        EXPECT_EQ(bytesOf(copied), bytes);
        EXPECT_EQ(copy.progress().Read, bytes.size());
    }
}

// An older outing's date is the time its file was last written: a load from a reading made before
// takes it from that reading, with no second look at the path (which may stand on a share).
TEST(DataFileCopyTest, AnOlderOutingsDateComesFromTheReading) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN7.DAT");
    std::ofstream(path) << "data";
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(30));
    std::array<char, 8> version{};
    platform::storeText(version, "6.1.5");
    const std::string fromPath = DefaultOutingDateText(path, version, 0, 0, false);
    ASSERT_FALSE(fromPath.empty());
    DataFileCopy copy(path);
    ASSERT_EQ(readOut(copy), State::Read);
    const DataFileOpening opened = copy.take();
    std::filesystem::remove(path);
    const OpenedDataFileScope readFrom(path, opened);
    EXPECT_EQ(DefaultOutingDateText(path, version, 0, 0, false), fromPath);
}

// A share whose server stopped answering: the copy is given up once nothing came within the bound,
// and a second one into the same share is given up at once, no new worker waiting on it.
TEST(DataFileCopyTest, ASilentShareIsGivenUpPastTheBound) {
    test_support::ScratchDir dir;
    auto made = test_support::SilentShare::mount(dir.file("Share"), std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    DataFileCopy first(dir.file("Share/RUN7.DAT"));
    EXPECT_EQ(readOut(first), State::NotAnswering);
    DataFileCopy second(dir.file("Share/RUN8.DAT"));
    EXPECT_EQ(second.waitFor(0ms), State::NotAnswering);
    EXPECT_FALSE(share->letGo()) << "the copy waited on the share";
}

}  // namespace
}  // namespace analysis::core
